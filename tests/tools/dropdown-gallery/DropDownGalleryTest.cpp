// The examples of the dropdown-gallery demo driven as a user tries them by
// hand: keys to the widget with the focus, clicks on a shown window.
#include "dropdown-gallery/Gallery.h"

#include "common/RunSeed.h"
#include "common/ShowForm.h"
#include "grid/control/ExGridEditTestSupport.h"
#include "grid/control/ExGridMouse.h"
#include "grid/control/ExGrid_DropDownEditors.h"
#include "grid/dropdown/ExTimePickerDropDown.h"

#include <QLineEdit>

#include <functional>
#include <random>
#include <vector>

namespace dropdown_gallery_test {

class DropDownGalleryTest : public ::testing::Test {
protected:
    DropDownGalleryTest()
    {
        G.Form = Form.get();
        AddTimeExamples(G);
        Grid = AddGridEditorsExample(G);
        Form->SetClientWidth(G.Width());
        Form->SetClientHeight(G.Height());
        ShowWithFocus(Form.get(), Grid);
    }

    // F2, Alt+Down and Down in the colour cell of a row: its list open, the
    // first entry ("Black") highlighted and shown in the editor.
    void HighlightTheFirstColour(Integer Row)
    {
        OpenCellEditor(Grid, ColourCol, Row);
        KeyToFocus(Qt::Key_Down, Qt::AltModifier);
        TGridColorDropDown* Picker = Grid->GetColorPickerDropDown();
        ASSERT_TRUE(Picker->DroppedDown());
        KeyToFocus(Qt::Key_Down);
        ASSERT_TRUE(Picker->DroppedDown());
        ASSERT_EQ(Picker->SelectedColor(), clBlack);
    }
    // The active window as the window manager makes it at a click: the
    // pop-up, active while open, loses the activation first.
    void Activate(QWidget* Window) const
    {
        QApplication::setActiveWindow(Grid->GetColorPickerDropDown()->DropDownForm()->Handle());
        QApplication::setActiveWindow(Window);
        QApplication::processEvents();
    }
    void ClickCell(Integer ACol, Integer ARow) const
    {
        const TGridMouse Mouse{Grid};
        Mouse.Click(Mouse.At(ACol, ARow, 10, 5));
        QApplication::processEvents();
    }

    // A click at the place of Edit's text before character Place (the
    // caret elsewhere first); the caret it gives.
    static Integer ClickAt(QLineEdit* Edit, Integer Place)
    {
        Edit->setCursorPosition(Place);
        const QPoint At = Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        Edit->setCursorPosition(Place == 0 ? 8 : 0);
        QTest::mouseClick(Edit, Qt::LeftButton, {}, At);
        QApplication::processEvents();
        return Edit->cursorPosition();
    }

    // The grid's drop-down editor that shows, or null.
    TExCustomDropDown* ShownDropDown() const
    {
        for (int I = 0; I < Grid->ComponentCount(); ++I)
            if (auto* E = dynamic_cast<TExCustomDropDown*>(Grid->Components(I)); E && E->Visible())
                return E;
        return nullptr;
    }

    static constexpr Integer ColourCol = 7;
    // The time pickers' error box for a time past the clock, answered and
    // kept.
    TScriptedDialogs Dialogs;
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TGallery G;
    TExStringGrid* Grid = nullptr;
};

// The "Time picker" holding 10:25:40, a click at each place of its text,
// a time typed and Enter. A time typed field by field from among the hour
// digits is taken as typed, the fields it leaves out 0; from elsewhere it
// is refused and 10:25:40 kept ("23:59:59" typed between the hour digits
// gave 12:35:59, the digits spread over the fields from the caret on).
// Digits alone are typed over the text from the caret, or refused when
// they began inside a field and ran on past it, or past the last field
// ("0815" gave 10:25:08 from the seconds).
TEST_F(DropDownGalleryTest, AWholeTimeTypedFromAnyPlaceIsTakenAsTypedOrRefused)
{
    auto* Picker = static_cast<TExTimePickerDropDown*>(G.Examples.at(QStringLiteral("timepicker")));
    QLineEdit* Edit = Picker->LineEdit();
    const TDateTime Old = EncodeTime(10, 25, 40, 0);
    // Typed at the caret a click at Place gives; Enter.
    const auto TypeAt = [&](Integer Place, const char* Typed) {
        Picker->SetTime(Old);
        const Integer Caret = ClickAt(Edit, Place);
        EXPECT_TRUE(Picker->Focused());
        QTest::keyClicks(Edit, QString::fromLatin1(Typed));
        KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(Picker->RawText(), Picker->FormatTimeText(Picker->Time()));
        return Caret;
    };
    const auto Text = [](TDateTime T) { return FormatDateTime(QStringLiteral("hh:nn:ss"), T); };
    const std::pair<const char*, TDateTime> Whole[] = {{"23:59:59", EncodeTime(23, 59, 59, 0)},
                                                       {"7:5:9", EncodeTime(7, 5, 9, 0)},
                                                       {"12:30", EncodeTime(12, 30, 0, 0)},
                                                       {"00:00:01", EncodeTime(0, 0, 1, 0)},
                                                       {"25:00:00", Old},
                                                       {"1:2:3:4", Old}};
    for (const auto& [Typed, Stored] : Whole)
        for (Integer Place = 0; Place <= 8; ++Place) {
            SCOPED_TRACE(std::string(Typed) + " at " + std::to_string(Place));
            const Integer Caret = TypeAt(Place, Typed);
            EXPECT_EQ(Text(Picker->Time()), Text(Caret <= 1 ? Stored : Old)) << "caret " << Caret;
        }
    const struct {
        const char* Typed;
        Integer Place;
        TDateTime Stored;
    } Digits[] = {{"0815", 1, Old},
                  {"0815", 6, Old},
                  {"235959", 3, Old},
                  {"235959", 0, EncodeTime(23, 59, 59, 0)},
                  {"1", 4, EncodeTime(10, 21, 40, 0)},
                  {"9", 1, EncodeTime(19, 25, 40, 0)},
                  {"30", 3, EncodeTime(10, 30, 40, 0)}};
    for (const auto& D : Digits) {
        SCOPED_TRACE(std::string(D.Typed) + " at " + std::to_string(D.Place));
        EXPECT_EQ(TypeAt(D.Place, D.Typed), D.Place);
        EXPECT_EQ(Text(Picker->Time()), Text(D.Stored));
    }
}

// The "Time picker" holding 10:25:40: whatever is typed from whatever
// place, the text it shows when Enter is pressed is what Enter stores when
// it is a time; the old time comes back otherwise ("9:5" from the minutes
// showed 09:55:40 and stored 09:05:00, "12" after the first hour digit
// showed 11:25:40 and kept 10:25:40).
TEST_F(DropDownGalleryTest, WhatTheTimePickerShowsAtEnterIsWhatEnterStores)
{
    auto* Picker = static_cast<TExTimePickerDropDown*>(G.Examples.at(QStringLiteral("timepicker")));
    QLineEdit* Edit = Picker->LineEdit();
    const TDateTime Old = EncodeTime(10, 25, 40, 0);
    for (const char* Typed : {"9:5", "12", "9:59", "1:2", "7:5:9", "0815", "235959", "1:2:3:4", "99", "5:"}) {
        for (Integer Place = 0; Place <= 8; ++Place) {
            SCOPED_TRACE(std::string(Typed) + " at " + std::to_string(Place));
            Picker->SetTime(Old);
            ClickAt(Edit, Place);
            QTest::keyClicks(Edit, QString::fromLatin1(Typed));
            const String Shown = Picker->RawText();
            KeyToFocus(Qt::Key_Return);
            const String Stored = Picker->FormatTimeText(Picker->Time());
            EXPECT_EQ(Stored.toStdString(), (Picker->IsTimeText(Shown) ? Shown : Picker->FormatTimeText(Old)).toStdString()) << "shown";
            EXPECT_EQ(Picker->RawText(), Stored);
        }
    }
}

// The calculator's column refuses values above 1,000 on every way out of
// its editor: after Enter, Tab or a click on another cell, and after Escape
// then, the cell holds the value it had. A value up to 1,000 is stored as
// the calculator shows it; Escape alone gives the cell's value back.
// Values of 0 to 2,000 (seed printed) and the limit's neighbours. (5000
// typed was stored as 1000.00, the limit the column offered in its place.)
TEST_F(DropDownGalleryTest, TheCalculatorColumnRefusesValuesAboveTheLimitHoweverItsEditorIsLeft)
{
    constexpr Integer CalculatorCol = 3;
    const String Old = QStringLiteral("25.00");
    std::mt19937 Random(RunSeed("DropDownGalleryTest.TheCalculatorColumnRefusesValuesAboveTheLimitHoweverItsEditorIsLeft"));
    std::vector<int> Values = {999, 1000, 1001, 5000, 0};
    for (int I = 0; I < 3; ++I)
        Values.push_back(int(Random() % 2001));
    enum TWay { wEnter, wTab, wClick, wEscape };
    for (const int Value : Values) {
        for (const TWay Way : {wEnter, wTab, wClick, wEscape}) {
            SCOPED_TRACE(std::to_string(Value) + " way " + std::to_string(Way));
            Grid->SetCells(CalculatorCol, 2, Old);
            ClickCell(1, 1);
            OpenCellEditor(Grid, CalculatorCol, 2);
            ASSERT_EQ(ShownDropDown(), Grid->GetCalculatorDropDown());
            QTest::keyClicks(QApplication::focusWidget(), QString::number(Value));
            QApplication::processEvents();
            if (Way == wClick)
                ClickCell(5, 4);
            else
                KeyToFocus(Way == wEnter ? Qt::Key_Return : Way == wTab ? Qt::Key_Tab : Qt::Key_Escape);
            const bool Kept = Value > 1000 || Way == wEscape;
            EXPECT_EQ(Grid->Cells(CalculatorCol, 2), Kept ? Old : QString::number(Value) + QStringLiteral(".00"));
            KeyToFocus(Qt::Key_Escape);
            EXPECT_EQ(Grid->Cells(CalculatorCol, 2), Kept ? Old : QString::number(Value) + QStringLiteral(".00"))
                << "after Escape";
        }
    }
}

// The colour cell with its list open and "Black" highlighted: Escape (twice,
// as the user pressed it), a click on another cell and a click on the
// desktop close the list and keep the cell's colour; Enter takes black.
TEST_F(DropDownGalleryTest, TheColourCellKeepsItsColourUnlessEnterTakesTheHighlightedOne)
{
    struct TWay {
        const char* Name;
        std::function<void()> Leave;
        bool Takes;
    };
    const TWay Ways[] = {
        {"Escape Escape", [] {
             KeyToFocus(Qt::Key_Escape);
             KeyToFocus(Qt::Key_Escape);
         }, false},
        {"a click on another cell", [this] {
             Activate(Form->Handle());
             ClickCell(2, 1);
         }, false},
        {"a click on the desktop", [this] {
             Activate(nullptr);
             QApplication::setActiveWindow(Form->Handle());
             KeyToFocus(Qt::Key_Return);
         }, false},
        {"Enter", [] { KeyToFocus(Qt::Key_Return); }, true},
    };
    for (const Integer Row : {2, 4}) {
        for (const TWay& W : Ways) {
            SCOPED_TRACE(std::to_string(Row) + " " + W.Name);
            const TColor Before = Grid->Colors(ColourCol, Row);
            ASSERT_NE(Before, clBlack);
            HighlightTheFirstColour(Row);
            W.Leave();
            EXPECT_FALSE(Grid->GetColorPickerDropDown()->DroppedDown());
            EXPECT_FALSE(Grid->GetColorPickerDropDown()->Visible());
            EXPECT_EQ(Grid->Colors(ColourCol, Row), W.Takes ? clBlack : Before);
            Grid->SetColors(ColourCol, Row, Before);
        }
    }
}

// The gallery's list cells (detail, multi-column, colour, image, grid)
// under the same keys: F2, Alt+Down, Down (a highlight moved), Escape,
// Escape give back the cell's text and colour.
TEST_F(DropDownGalleryTest, EveryListCellKeepsItsValueWhenItsOpenListIsEscaped)
{
    for (Integer Col = 5; Col < Grid->ColCount(); ++Col) {
        SCOPED_TRACE(Grid->Cells(Col, 0).toStdString());
        const String Text = Grid->Cells(Col, 3);
        const TColor Colour = Grid->Colors(Col, 3);
        OpenCellEditor(Grid, Col, 3);
        TExCustomDropDown* Editor = ShownDropDown();
        ASSERT_TRUE(Editor);
        KeyToFocus(Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(Editor->DroppedDown());
        KeyToFocus(Qt::Key_Down);
        KeyToFocus(Qt::Key_Escape);
        KeyToFocus(Qt::Key_Escape);
        EXPECT_FALSE(Editor->Visible());
        EXPECT_EQ(Grid->Cells(Col, 3), Text);
        EXPECT_EQ(Grid->Colors(Col, 3), Colour);
    }
}

} // namespace dropdown_gallery_test
