// The cell editors' pop-ups driven as a user drives them, keys and clicks
// given to the window that has them: a key typed while the pop-up has the
// focus, Enter or Tab in an open list after typing, a click on another
// cell while the calendar's year is being typed, a shifted character typed
// in an open list.
#include "ExGridEditTestSupport.h"

#include "grid/control/ExGrid_DropDownEditors.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QToolButton>
#include <QWindow>

namespace {

class ExGridEditorPopupsTest : public ExGridEditTest {
protected:
    // A key as the window system gives it: to the window with the focus
    // (an open pop-up's while it has it).
    static void KeyToFocusWindow(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::keyClick(QGuiApplication::focusWindow(), K, M);
        QApplication::processEvents();
    }
    // A press and release at a global point, given to the window the user
    // sees there: an open pop-up takes it wherever it lands.
    void ClickAt(QPoint Global) const
    {
        QWidget* To = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : Form->Handle();
        QTest::mouseClick(To->windowHandle(), Qt::LeftButton, {}, To->mapFromGlobal(Global));
        QApplication::processEvents();
    }
    QPoint CellPoint(Integer ACol, Integer ARow) const
    {
        const TRect R = Grid->CellRect(ACol, ARow);
        return Grid->ClientWidget()->mapToGlobal(QPoint(R.Left + 10, R.Top + 5));
    }
    bool EditorOpen() const { return Grid->EditorMode() || Grid->FSpecialEditor; }
};

// A character typed while the track bar's pop-up has the focus reaches the
// edit once: "3" shows and is stored. (It was typed twice, "33", which the
// track bar's range took back to 10, and Enter stored 10 over the cell's
// text, whatever the cell held.)
TEST_F(ExGridEditorPopupsTest, ADigitTypedInTheTrackBarsPopupIsTheValueEnterStores)
{
    EditorsByColumn({{2, edTrackbarDropDown}});
    for (const char* Before : {"20260304", "5", ""}) {
        Grid->SetCells(2, 1, QString::fromLatin1(Before));
        Open(2, 1);
        TGridTrackbarDropDown* Track = Grid->TrackbarDropDown();
        KeyToFocusWindow(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(Track->DroppedDown()) << Before;
        ASSERT_NE(QApplication::focusWidget()->window(), Form->Handle()) << "the pop-up has the focus";
        KeyToFocusWindow(Qt::Key_3);
        EXPECT_EQ(Track->GetText(), QStringLiteral("3")) << Before;
        EXPECT_EQ(Track->Position(), 3) << Before;
        KeyToFocusWindow(Qt::Key_Return);
        EXPECT_FALSE(EditorOpen()) << Before;
        EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("3")) << Before;
    }
}

// Text typed into the list drop-down, its list open, and the list left by
// Enter: the cell takes the text, and the editor shows it as it closes.
// (The list closed as a cancel after the commit and showed the text from
// before its opening: "300" over a cell that took "b"; with "x" typed
// before the list opened, "x" over a cell that took "xb".)
TEST_F(ExGridEditorPopupsTest, AListLeftByEnterAfterTypingShowsAsItClosesWhatItsCellTook)
{
    EditorsByColumn({{2, edGridDropDown}});
    String ShownAtClose;
    Grid->OnEditingDone = [&](TObject*) { ShownAtClose = Grid->GridDropDown()->GetText(); };
    for (const char* TypedFirst : {"", "x"}) {
        Grid->SetCells(2, 1, QStringLiteral("300"));
        Open(2, 1);
        Type(QString::fromLatin1(TypedFirst));
        KeyToFocusWindow(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(Grid->GridDropDown()->DroppedDown()) << TypedFirst;
        KeyToFocusWindow(Qt::Key_B);
        ShownAtClose = QStringLiteral("(no end of the edit)");
        KeyToFocusWindow(Qt::Key_Return);
        EXPECT_FALSE(EditorOpen()) << TypedFirst;
        EXPECT_EQ(Grid->Cells(2, 1).toStdString(), std::string(TypedFirst) + "b");
        EXPECT_EQ(ShownAtClose.toStdString(), Grid->Cells(2, 1).toStdString()) << TypedFirst;
    }
}

// A character typed in the open list with Shift held reaches the edit once
// and as typed. (The key went to the edit as its key, which typed it
// unshifted: "a" for "A", "-" for "_"; "%", of no such key, was lost.)
TEST_F(ExGridEditorPopupsTest, AShiftedCharacterTypedInAnOpenListIsTypedOnceAsItIs)
{
    struct TTyped {
        Qt::Key K;
        char Ch;
        Qt::KeyboardModifiers M;
    };
    const TTyped Typed[] = {{Qt::Key_B, 'b', Qt::NoModifier},       {Qt::Key_A, 'A', Qt::ShiftModifier},
                            {Qt::Key_Percent, '%', Qt::ShiftModifier}, {Qt::Key_Underscore, '_', Qt::ShiftModifier},
                            {Qt::Key_Colon, ':', Qt::ShiftModifier},   {Qt::Key_Question, '?', Qt::ShiftModifier},
                            {Qt::Key_Plus, '+', Qt::ShiftModifier},    {Qt::Key_QuoteDbl, '"', Qt::ShiftModifier}};
    for (const TEditorType Kind : {edGridDropDown, edExGridDropDown}) {
        EditorsByColumn({{2, Kind}});
        for (const TTyped& T : Typed) {
            const std::string Name =
                std::string(Kind == edGridDropDown ? "list" : "grid drop-down") + ", typed '" + T.Ch + "'";
            Grid->SetCells(2, 1, QString());
            Open(2, 1);
            auto* Editor = dynamic_cast<TExCustomDropDown*>(Grid->EditCtrl);
            ASSERT_TRUE(Editor) << Name;
            KeyToFocusWindow(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(Editor->DroppedDown()) << Name;
            ASSERT_NE(QApplication::focusWidget()->window(), Form->Handle()) << Name << ": the pop-up has the focus";
            QTest::sendKeyEvent(QTest::Click, QGuiApplication::focusWindow(), T.K, T.Ch, T.M);
            QApplication::processEvents();
            EXPECT_EQ(Editor->GetText().toStdString(), std::string(1, T.Ch)) << Name;
            KeyToFocusWindow(Qt::Key_Escape);
            if (EditorOpen())
                Grid->HideInplaceEdit();
        }
    }
}

// The grid drop-down's list opened over a cell and left by Enter, then
// the edit by Enter: with rows in the list the cell takes the row chosen;
// with none, nothing was chosen and the cell keeps its text. (With no row
// the list's Enter chose "no item", which emptied the edit, and the second
// Enter stored the empty text over the cell.)
TEST_F(ExGridEditorPopupsTest, EnterInAnEmptyGridDropDownListChoosesNothingAndTheCellKeepsItsText)
{
    EditorsByColumn({{2, edExGridDropDown}});
    auto* DropDown = Grid->GetExGridDropDown();
    DropDown->Columns()->Add()->SetHeader(QStringLiteral("Device"));
    for (const bool WithRows : {true, false}) {
        DropDown->Items()->Clear();
        if (WithRows)
            for (const char* Name : {"Valve", "Sensor"})
                DropDown->Items()->Add()->Text()->Add(QString::fromLatin1(Name));
        DropDown->EndUpdate();
        Grid->SetCells(2, 1, QStringLiteral("Pump"));
        Open(2, 1);
        KeyToFocusWindow(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(Grid->ExGridDropDown()->DroppedDown()) << WithRows;
        KeyToFocusWindow(Qt::Key_Return);
        EXPECT_EQ(Grid->ExGridDropDown()->GetText(), WithRows ? QStringLiteral("Valve") : QStringLiteral("Pump"))
            << WithRows;
        KeyToFocusWindow(Qt::Key_Return);
        EXPECT_FALSE(EditorOpen()) << WithRows;
        EXPECT_EQ(Grid->Cells(2, 1), WithRows ? QStringLiteral("Valve") : QStringLiteral("Pump")) << WithRows;
    }
}

// The calendar's year, clicked and so being typed, filters the presses
// outside it for itself: a click on another cell ended the year's typing
// and left the calendar and its edit open, the keys after it going to it.
// The click closes the calendar and ends the edit on the cell clicked, as
// it does while the year is not being typed; the cell keeps its date.
TEST_F(ExGridEditorPopupsTest, AClickOnAnotherCellEndsTheDateEditWhileTheCalendarsYearIsTyped)
{
    EditorsByColumn({{2, edDateEdit}});
    Grid->SetCells(2, 1, QStringLiteral("15/08/2026"));
    for (const bool YearTyped : {false, true}) {
        Open(2, 1);
        TGridDatePicker* Picker = Grid->DateTimePicker();
        KeyToFocusWindow(Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget* Calendar = Picker->DateTimeEdit()->calendarWidget();
        ASSERT_TRUE(Calendar && Calendar->window()->isVisible());
        if (YearTyped) {
            auto* Year = Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
            ASSERT_TRUE(Year);
            ClickAt(Year->mapToGlobal(Year->rect().center()));
            ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget() != Year &&
                        Calendar->isAncestorOf(QApplication::focusWidget()))
                << "the year is being typed";
        }
        // A cell the calendar does not cover.
        QPoint Other;
        Integer OtherCol = 0, OtherRow = 0;
        for (Integer R = 5; R >= 1 && OtherCol == 0; --R)
            for (Integer C = 4; C >= 1 && OtherCol == 0; --C)
                if (!Calendar->window()->geometry().contains(CellPoint(C, R))) {
                    Other = CellPoint(C, R);
                    OtherCol = C;
                    OtherRow = R;
                }
        ASSERT_NE(OtherCol, 0);
        ClickAt(Other);
        EXPECT_FALSE(Calendar->window()->isVisible()) << "year typed " << YearTyped;
        EXPECT_FALSE(EditorOpen()) << "year typed " << YearTyped;
        EXPECT_EQ(Grid->Col(), OtherCol) << "year typed " << YearTyped;
        EXPECT_EQ(Grid->Row(), OtherRow) << "year typed " << YearTyped;
        KeyToFocusWindow(Qt::Key_Down);
        EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("15/08/2026")) << "year typed " << YearTyped;
        if (EditorOpen())
            Grid->HideInplaceEdit();
    }
}

} // namespace
