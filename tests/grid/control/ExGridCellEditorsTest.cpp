// The shared cell editors driven with keys and the wheel, by kind.
#include "ExGridEditTestSupport.h"
#include "ExGridMouse.h"
#include "common/ScopedFormatSettings.h"
#include "common/ScopedLocale.h"
#include "common/TypedDates.h"

#include "rtl/Clipbrd.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLineEdit>

namespace {

class ExGridCellEditorsTest : public ExGridEditTest {
protected:
    ~ExGridCellEditorsTest() override
    {
        FormatSettings.DecimalSeparator = u'.';
        FormatSettings.ThousandSeparator = u',';
    }
    // Cell (2, 1) holding "10:11:12", opened with an editor of Kind whose
    // text is replaced by Typed; the editor's line edit, null when it has
    // none.
    QLineEdit* RetypeTimeCell(TEditorType Kind, const char* Typed)
    {
        EditorsByColumn({{2, Kind}});
        Grid->MoveToCell(1, 1);
        Grid->SetCells(2, 1, QStringLiteral("10:11:12"));
        Open(2, 1);
        auto* Edit = qobject_cast<QLineEdit*>(Focus());
        if (!Edit)
            return nullptr;
        Edit->selectAll();
        Key(Qt::Key_Delete);
        Edit->setCursorPosition(0);
        Type(QString::fromLatin1(Typed));
        return Edit;
    }
    void ComboItems(std::initializer_list<const char*> Items)
    {
        std::vector<String> List;
        for (const char* Item : Items)
            List.push_back(QString::fromLatin1(Item));
        Grid->OnGetEditorProp = [this, List](TObject*, Integer, Integer, TEditLink*) {
            Grid->ClearComboString();
            for (const String& Item : List)
                Grid->AddComboString(Item);
        };
    }
};

// ---------------------------------------------------------------- spin

TEST_F(ExGridCellEditorsTest, SpinUpAndDownStepTheValueAndNeverMoveTheRow)
{
    EditorsByColumn({{2, edSpinEdit}});
    Grid->SetCells(2, 2, QStringLiteral("5"));
    Open(2, 2);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid->SpinEdit()->Value(), 6);
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_TRUE(Grid->SpinEdit()->Visible());
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(2, 2), "6");
    EXPECT_FALSE(Grid->SpinEdit()->Visible());
}

// Home and End in the spin: the range's end for integers and floats
// (Value := MaxValue, FloatValue := MaxFloatValue; End the minimum), shown
// until Enter stores it, then OnSpinClick with UpDown false for every spin
// type, then the caret moves as in any edit. (They moved the caret only.)
// A float is stored in the cell's float format.
TEST_F(ExGridCellEditorsTest, SpinHomeAndEndSetTheRangesEndsAndReportAClick)
{
    const struct {
        TEditorType Kind;
        const char* Text;
        const char* Home; // shown
        const char* End;
        const char* HomeStored;
        const char* EndStored;
    } Cases[] = {{edSpinEdit, "57", "100", "0", "100", "0"},
                 {edFloatSpinEdit, "5.25", "100", "0", "100.00", "0.00"},
                 {edTimeSpinEdit, "10:11:12", "10:11:12", "10:11:12", "10:11:12", "10:11:12"},
                 {edDateSpinEdit, "12/03/2026", "12/03/2026", "12/03/2026", "12/03/2026", "12/03/2026"}};
    std::vector<std::pair<Integer, bool>> Clicks;
    Grid->OnSpinClick = [&](TObject*, Integer, Integer, Integer AValue, bool UpDown) {
        Clicks.emplace_back(AValue, UpDown);
    };
    for (const auto& C : Cases) {
        for (const bool Home : {true, false}) {
            const String Shown = QString::fromLatin1(Home ? C.Home : C.End);
            SCOPED_TRACE(std::string(C.Text) + (Home ? " Home" : " End"));
            EditorsByColumn({{2, C.Kind}});
            Grid->SetCells(2, 1, QString::fromLatin1(C.Text));
            Open(2, 1);
            Clicks.clear();
            Key(Home ? Qt::Key_Home : Qt::Key_End);
            EXPECT_EQ(Grid->SpinEdit()->Text(), Shown) << "shown before Enter";
            EXPECT_EQ(Grid->SpinEdit()->SelStart(), Home ? 0 : Shown.length());
            ASSERT_EQ(Clicks.size(), 1u);
            EXPECT_FALSE(Clicks[0].second);
            if (C.Kind == edSpinEdit || C.Kind == edFloatSpinEdit)
                EXPECT_EQ(Clicks[0].first, Home ? 100 : 0);
            Key(Qt::Key_Return);
            EXPECT_FALSE(Grid->SpinEdit()->Visible());
            EXPECT_EQ(Grid->Cells(2, 1), QString::fromLatin1(Home ? C.HomeStored : C.EndStored));
        }
    }
}

// ---------------------------------------------------------------- time

// The time editors refuse a text that is not a time on Enter, Tab and a
// click on another cell alike: the cell keeps its time, and Enter and Tab
// leave the editor open with it. A time is taken; an empty cell left as
// it was stays empty.
TEST_F(ExGridCellEditorsTest, TimeEditorsRefuseATextThatIsNoTime)
{
    enum TEnd { enEnter, enTab, enClick };
    const TGridMouse Mouse{Grid};
    for (const TEditorType Kind : {edTimeSpinEdit, edTimePickerDropDown}) {
        for (const char* Typed : {"99:99:99", "ab:cd", "25:00:00", "12:34:56"}) {
            for (const TEnd End : {enEnter, enTab, enClick}) {
                const bool Time = std::string(Typed) == "12:34:56";
                SCOPED_TRACE(GetEnumName(Kind).toStdString() + " " + Typed + " " +
                             (End == enEnter ? "Enter" : End == enTab ? "Tab" : "click"));
                QLineEdit* Edit = RetypeTimeCell(Kind, Typed);
                ASSERT_NE(Edit, nullptr);
                if (End == enClick)
                    Mouse.Click(Mouse.At(4, 3, 10, 5));
                else
                    Key(End == enEnter ? Qt::Key_Return : Qt::Key_Tab);
                EXPECT_EQ(Grid->Cells(2, 1), Time ? QStringLiteral("12:34:56") : QStringLiteral("10:11:12"));
                if (!Time && End != enClick) {
                    EXPECT_TRUE(Grid->EditorMode());
                    EXPECT_EQ(Edit->text(), QStringLiteral("10:11:12"));
                    Key(Qt::Key_Escape);
                }
                EXPECT_FALSE(Grid->EditorMode());
            }
        }
        // An empty cell opened and left as it is.
        SCOPED_TRACE(GetEnumName(Kind).toStdString() + " empty");
        Grid->SetCells(2, 2, String());
        Open(2, 2);
        Key(Qt::Key_Return);
        EXPECT_EQ(Grid->Cells(2, 2), String());
        EXPECT_FALSE(Grid->EditorMode());
    }
}

// The time editors at the bounds of a time of day, typed and ended with
// Enter: a time is taken; any other text is refused, the cell keeps its time
// and the editor stays open with it. The empty text passes where the time
// spin allows an empty value, and empties the cell.
TEST_F(ExGridCellEditorsTest, TimeEditorsTakeTimesToTheirBoundsAndTheEmptyTextWhereAllowed)
{
    const struct {
        TEditorType Kind;
        bool AllowEmpty;
        const char* Typed;
        const char* Taken; // nullptr: refused
    } Cases[] = {
        {edTimeSpinEdit, false, "00:00:00", "00:00:00"},
        {edTimeSpinEdit, false, "23:59:59", "23:59:59"},
        {edTimeSpinEdit, false, "24:00:00", nullptr},
        {edTimeSpinEdit, false, "23:60", nullptr},
        {edTimeSpinEdit, false, "7:5", "7:5"},
        {edTimeSpinEdit, false, "", nullptr},
        {edTimeSpinEdit, true, "", ""},
        {edTimeSpinEdit, true, "23:59", "23:59"},
        {edTimeSpinEdit, true, "24:00:00", nullptr},
        {edTimeSpinEdit, true, "99:99", nullptr},
        {edTimeSpinEdit, true, ":", nullptr},
        {edTimePickerDropDown, false, "00:00:00", "00:00:00"},
        {edTimePickerDropDown, false, "23:59:59", "23:59:59"},
        {edTimePickerDropDown, false, "24:00:00", nullptr},
        {edTimePickerDropDown, false, "23:60", nullptr},
        {edTimePickerDropDown, false, "", nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(GetEnumName(C.Kind).toStdString() + (C.AllowEmpty ? " allowing empty " : " ") + "\"" + C.Typed +
                     "\"");
        Grid->SpinEdit()->SetAllowEmptyValue(C.AllowEmpty);
        QLineEdit* Edit = RetypeTimeCell(C.Kind, C.Typed);
        ASSERT_NE(Edit, nullptr);
        Key(Qt::Key_Return);
        if (C.Taken) {
            EXPECT_EQ(Grid->Cells(2, 1), QString::fromLatin1(C.Taken));
            EXPECT_FALSE(Grid->EditorMode());
        } else {
            EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("10:11:12"));
            EXPECT_TRUE(Grid->EditorMode());
            EXPECT_EQ(Edit->text(), QStringLiteral("10:11:12"));
            Key(Qt::Key_Escape);
        }
    }
}

// A time of day the time spin cell takes as typed, and the same time put
// into a time picker cell by its digits while the user's locale writes
// times with ".", is read to the same value by every reader of a stored
// time: the spin's value, the time picker opened on the cell and the sort
// by time (which places it between the second before and the second after
// it).
TEST_F(ExGridCellEditorsTest, ATimeTheSpinTakesIsReadAlikeByEveryReader)
{
    const TDateTime Second = EncodeTime(0, 0, 1, 0);
    const auto Canonical = [](TDateTime T) { return FormatDateTime(QStringLiteral("hh:nn:ss"), T); };
    Grid->OnGetFormat = [](TObject*, Integer, TSortStyle& Style, String&, String&) { Style = ssTime; };
    const auto ExpectReadAlike = [&](TDateTime Expected) {
        const String Stored = Grid->Cells(2, 1);
        EditorsByColumn({{2, edTimeSpinEdit}});
        Open(2, 1);
        EXPECT_NEAR(Grid->SpinEdit()->TimeValue(), Expected, Second / 10) << "the spin's value";
        Key(Qt::Key_Escape);

        EditorsByColumn({{2, edTimeEdit}});
        Open(2, 1);
        const TDateTime Shown = Grid->DateTimePicker()->DateTime();
        EXPECT_NEAR(Shown - std::trunc(Shown), Expected, Second / 10) << "the time picker";
        Key(Qt::Key_Escape);

        std::vector<String> Sorted;
        if (Expected >= Second)
            Sorted.push_back(Canonical(Expected - Second));
        Sorted.push_back(Stored);
        if (Expected + Second < 1)
            Sorted.push_back(Canonical(Expected + Second));
        Grid->SetRowCount(Integer(Sorted.size()) + 1);
        for (std::size_t I = 0; I < Sorted.size(); ++I)
            Grid->SetCells(2, Integer(I) + 1, Sorted[Sorted.size() - 1 - I]);
        Grid->Sort(2, sdAscending);
        for (std::size_t I = 0; I < Sorted.size(); ++I)
            EXPECT_EQ(Grid->Cells(2, Integer(I) + 1), Sorted[I]) << "the sort, row " << I + 1;
        Grid->SetRowCount(6);
    };
    for (const char* Typed : {"7:5", "07:05", "7:05:09", "0:00", "00:00:01", "23:59:59", "23:59", " 9:30", "9:30 ",
                              "9 : 30", "09 :30: 00", "12:00"}) {
        SCOPED_TRACE(std::string("\"") + Typed + "\"");
        TDateTime Expected = 0;
        ASSERT_TRUE(TryReadTimeOfDay(QString::fromLatin1(Typed), FormatSettings.TimeSeparator, ttsOptional, Expected));
        ASSERT_NE(RetypeTimeCell(edTimeSpinEdit, Typed), nullptr);
        Key(Qt::Key_Return);
        ASSERT_FALSE(Grid->EditorMode()) << "the spin refused it";
        ExpectReadAlike(Expected);

        SCOPED_TRACE("the time picker under a locale writing \".\"");
        {
            const TScopedLocale Dots(TScopedLocale::TimesWithDots());
            const String Digits = Canonical(Expected).remove(u':');
            ASSERT_NE(RetypeTimeCell(edTimePickerDropDown, qPrintable(Digits)), nullptr);
            Key(Qt::Key_Return);
        }
        ASSERT_FALSE(Grid->EditorMode()) << "the picker refused it";
        ExpectReadAlike(Expected);
    }
}

// ---------------------------------------------------------------- combo

TEST_F(ExGridCellEditorsTest, ListComboClosesOnLeftAndTheGridMovesLeft)
{
    EditorsByColumn({{2, edComboList}});
    ComboItems({"one", "two", "three"});
    Open(2, 1);
    ASSERT_TRUE(Grid->Combobox()->Visible());
    Key(Qt::Key_PageDown);
    EXPECT_TRUE(Grid->Combobox()->Visible());
    Key(Qt::Key_Left);
    EXPECT_FALSE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Col(), 1);
}

TEST_F(ExGridCellEditorsTest, EditableComboWithoutUpDownLeavesOnDown)
{
    EditorsByColumn({{2, edComboEdit}});
    Grid->Navigation()->SetComboGetUpDown(false);
    Open(2, 1);
    Grid->Combobox()->SetText("x");
    Key(Qt::Key_Down);
    EXPECT_FALSE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Row(), 2);
    EXPECT_EQ(Grid->Cells(2, 1), "x");
}

TEST_F(ExGridCellEditorsTest, EditableComboRightOfAHiddenColumnShowsItsOwnCell)
{
    EditorsByColumn({{2, edComboEdit}, {3, edComboEdit}});
    Grid->SetCells(1, 1, QStringLiteral("hidden"));
    Grid->SetCells(3, 1, QStringLiteral("mine"));
    Grid->HideColumn(1);
    Open(2, 1);
    ASSERT_TRUE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Combobox()->Text(), "mine");
    Grid->Combobox()->SetText("new");
    Key(Qt::Key_Return);
    EXPECT_EQ(Grid->Cells(3, 1), "new");
    EXPECT_EQ(Grid->Cells(1, 1), "hidden");
}

TEST_F(ExGridCellEditorsTest, ComboLookupCompletesWithTheWholeItem)
{
    EditorsByColumn({{2, edComboEdit}});
    const String Long = QStringLiteral("Abacus") + String(300, u'x');
    Grid->SetLookup(true);
    Grid->OnGetEditorProp = [&](TObject*, Integer, Integer, TEditLink*) {
        Grid->ClearComboString();
        Grid->AddComboString("Apple");
        Grid->AddComboString(Long);
    };
    Grid->SetCells(2, 1, String());
    Open(2, 1);
    Type("ab");
    const String Expected = QStringLiteral("ab") + Long.mid(2);
    EXPECT_EQ(Grid->Combobox()->Text(), Expected);
    EXPECT_EQ(Grid->Combobox()->SelLength(), Long.length() - 2);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Grid->Combobox()->Text(), "ab");
}

TEST_F(ExGridCellEditorsTest, ComboWheelStopsAtBothEndsAndRaisesOnlyOnChange)
{
    EditorsByColumn({{2, edComboList}});
    ComboItems({"one", "two"});
    Integer Changes = 0;
    Grid->OnComboChange = [&](TObject*, Integer, Integer, Integer, const String&) { ++Changes; };
    Grid->SetCells(2, 1, QStringLiteral("one"));
    Open(2, 1);
    TGridCombo* Combo = Grid->Combobox();
    const QPoint At(5, 5);
    QWheelEvent Down(At, Combo->Handle()->mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    for (int I = 0; I < 3; ++I)
        QApplication::sendEvent(Combo->Handle(), &Down);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Changes, 1);
    QWheelEvent Up(At, Combo->Handle()->mapToGlobal(At), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    for (int I = 0; I < 3; ++I)
        QApplication::sendEvent(Combo->Handle(), &Up);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Changes, 2);
}

TEST_F(ExGridCellEditorsTest, SizeDropDownWidthAddsMoreForAScrollingList)
{
    TGridCombo* Combo = Grid->Combobox();
    Combo->SetWidth(20);
    const String Item(30, u'W');
    const Integer T = QFontMetrics(Grid->Font()->ToQFont()).horizontalAdvance(Item);
    Combo->Items()->Add(Item);
    Combo->SetDropDownCount(8);
    Combo->SizeDropDownWidth();
    EXPECT_EQ(Combo->DropWidth(), T + 8);
    for (int I = 0; I < 9; ++I)
        Combo->Items()->Add("a");
    Combo->SizeDropDownWidth();
    EXPECT_EQ(Combo->DropWidth(), T + 25);
}

// ---------------------------------------------------------------- edit with button

TEST_F(ExGridCellEditorsTest, NumericButtonEditorBeepsOnALateMinusAndATypedCtrlV)
{
    EditorsByColumn({{2, edNumericEditBtn}});
    Grid->SetCells(2, 1, String());
    Open(2, 1);
    const Integer Beeps = MessageBeepCount();
    Type("1-");
    EXPECT_EQ(Grid->BtnEdit()->Text(), "1");
    EXPECT_EQ(MessageBeepCount() - Beeps, 1);
    Clipboard()->SetAsText("2");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(MessageBeepCount() - Beeps, 2);
    EXPECT_EQ(Grid->BtnEdit()->Text(), "1");
}

TEST_F(ExGridCellEditorsTest, FloatButtonEditorDropsASecondSeparatorUnlessSelected)
{
    EditorsByColumn({{2, edFloatEditBtn}});
    Grid->SetCells(2, 1, String());
    Open(2, 1);
    const Integer Beeps = MessageBeepCount();
    Type("1.5.");
    EXPECT_EQ(Grid->BtnEdit()->Text(), "1.5");
    EXPECT_EQ(MessageBeepCount(), Beeps);
    Grid->BtnEdit()->SetSelStart(1);
    Grid->BtnEdit()->SetSelLength(1);
    Type(".");
    EXPECT_EQ(Grid->BtnEdit()->Text(), "1.5");
    EXPECT_EQ(Grid->BtnEdit()->SelStart(), 2);
}

TEST_F(ExGridCellEditorsTest, ButtonEditorPasteFollowsTheFiltersAndTheReadOnlyState)
{
    EditorsByColumn({{2, edNumericEditBtn}});
    Grid->SetCells(2, 1, String());
    Open(2, 1);
    Clipboard()->SetAsText("abc");
    Grid->BtnEdit()->PasteFromClipboard();
    EXPECT_EQ(Grid->BtnEdit()->Text(), "");
    Clipboard()->SetAsText("42");
    Grid->BtnEdit()->SetReadOnly(true);
    Grid->BtnEdit()->PasteFromClipboard();
    EXPECT_EQ(Grid->BtnEdit()->Text(), "");
    Grid->BtnEdit()->SetReadOnly(false);
    Grid->BtnEdit()->PasteFromClipboard();
    EXPECT_EQ(Grid->BtnEdit()->Text(), "42");
    EXPECT_EQ(Grid->Cells(2, 1), "42");
}

// ---------------------------------------------------------------- Tab

// Tab out of the combo, the date picker and the button editor
// (TabOutOfEditor), where the cell is validated: with goTabs the editor
// closes, the value stays in the cell and the next cell (Shift+Tab the one
// before) is current; with a validation handler but without goTabs the
// Tab goes on to the grid, which hands it to the form: the focus moves to
// the next control.
TEST_F(ExGridCellEditorsTest, TabOutOfAComboADatePickerOrAButtonEditorFollowsGoTabs)
{
    TEdit* Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 385, 50, 14);
    const String Day = DateToStr(EncodeDate(2026, 8, 15));
    for (const TEditorType Kind : {edComboEdit, edDateEdit, edEditBtn}) {
        SCOPED_TRACE(GetEnumName(Kind).toStdString());
        EditorsByColumn({{2, Kind}});
        Grid->SetCells(2, 1, Day);
        Grid->SetOptions(Grid->Options() + TGridOptions{goTabs});
        for (const bool Back : {false, true}) {
            Open(2, 1);
            ASSERT_TRUE(Grid->EditorMode());
            Key(Back ? Qt::Key_Backtab : Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(Grid->Col(), Back ? 1 : 3);
            EXPECT_EQ(Grid->Cells(2, 1), Day);
            if (Grid->EditorMode())
                Key(Qt::Key_Escape);
        }
        Grid->SetOptions(Grid->Options() - TGridOptions{goTabs});
        Grid->OnCellValidate = [](TObject*, Integer, Integer, String&, bool&) {};
        Open(2, 1);
        ASSERT_TRUE(Grid->EditorMode());
        Key(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(Other->Focused());
        EXPECT_FALSE(Grid->EditorMode());
        EXPECT_EQ(Grid->Col(), 2);
        EXPECT_EQ(Grid->Cells(2, 1), Day);
        Grid->OnCellValidate = nullptr;
        Grid->SetFocus();
        Grid->MoveToCell(1, 1);
    }
}

// ---------------------------------------------------------------- pickers

TEST_F(ExGridCellEditorsTest, DatePickerEscapeOnATextThatIsNoDateShowsToday)
{
    EditorsByColumn({{2, edDateEdit}});
    Grid->SetCells(2, 1, QStringLiteral("abc"));
    Open(2, 1);
    TGridDatePicker* Picker = Grid->DateTimePicker();
    ASSERT_TRUE(Picker->Visible());
    Picker->SetDate(EncodeDate(2001, 2, 3));
    Key(Qt::Key_Escape);
    EXPECT_EQ(std::trunc(Picker->Date()), std::trunc(Date()));
    EXPECT_FALSE(Picker->Visible());
}

TEST_F(ExGridCellEditorsTest, DateAndTimePickerEscapeRestoresTheDateAndKeepsTheTime)
{
    EditorsByColumn({{2, edDateTimeEdit}});
    const TDateTime Start = EncodeDate(2022, 3, 4) + EncodeTime(10, 0, 0, 0);
    Grid->SetCells(2, 1, FormatDateTime(FormatSettings.ShortDateFormat + " " + FormatSettings.ShortTimeFormat, Start));
    Open(2, 1);
    TGridDateTimePicker* Picker = Grid->DateAndTimePicker();
    ASSERT_TRUE(Picker->Visible());
    Picker->SetDateTime(EncodeDate(2023, 5, 6) + EncodeTime(11, 30, 0, 0));
    Key(Qt::Key_Escape);
    const TDateTime Now = Picker->DateTime();
    EXPECT_EQ(std::trunc(Now), EncodeDate(2022, 3, 4));
    EXPECT_NEAR(Now - std::trunc(Now), EncodeTime(11, 30, 0, 0), 1e-6);
    EXPECT_FALSE(Picker->Visible());
}

// ---------------------------------------------------------------- validation and focus

TEST_F(ExGridCellEditorsTest, FailedValidationOnEnterKeepsTheEditorOpen)
{
    EditorsByColumn({{2, edComboEdit}});
    Grid->Navigation()->SetAdvanceOnEnter(true);
    Grid->OnCellValidate = [](TObject*, Integer, Integer, String& Value, bool& Valid) { Valid = Value != "bad"; };
    Open(2, 1);
    Grid->Combobox()->SetText("bad");
    Key(Qt::Key_Return);
    EXPECT_TRUE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Col(), 2);
    Grid->Combobox()->SetText("ok");
    Key(Qt::Key_Return);
    EXPECT_FALSE(Grid->Combobox()->Visible());
    EXPECT_EQ(Grid->Cells(2, 1), "ok");
    EXPECT_EQ(Grid->Col(), 3);
}

TEST_F(ExGridCellEditorsTest, EveryEditorStoresItsValueWhenItLosesTheFocus)
{
    TEdit* Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 385, 50, 14);
    struct TCase {
        TEditorType Kind;
        std::function<void()> Change;
        String Stored;
    };
    const TCase Cases[] = {
        {edComboEdit, [&] { Grid->Combobox()->SetText("c"); }, "c"},
        {edEditBtn, [&] { Grid->BtnEdit()->SetText("e"); }, "e"},
        {edSpinEdit, [&] { Grid->SpinEdit()->SetValue(9); }, "9"},
        {edUnitEditBtn, [&] { Grid->BtnUnitEdit()->SetText("5"); }, "5"},
    };
    for (const TCase& C : Cases) {
        EditorsByColumn({{2, C.Kind}});
        Open(2, 1);
        C.Change();
        Other->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(Grid->Cells(2, 1), C.Stored) << GetEnumName(C.Kind).toStdString();
        EXPECT_FALSE(Grid->EditMode()) << GetEnumName(C.Kind).toStdString();
    }
}

// The spin, date picker and button editors left by a click on another cell
// or by the focus going to another control raise OnCellValidate as the text
// and list editors (the first rows) do: an accepted value goes into the
// cell; a refused one does not, and a click leaves the cursor on the cell.
TEST_F(ExGridCellEditorsTest, LeavingASpinDateOrButtonEditorValidatesItsValue)
{
    TEdit* Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 385, 50, 14);
    const String Day = DateToStr(EncodeDate(2001, 2, 3));
    struct TCase {
        TEditorType Kind;
        String Cell;
        std::function<void()> Change;
        std::function<String()> Text;
        std::function<bool()> Open;
    };
    const TCase Cases[] = {
        {edNormal, "c", [] { Type("d"); }, [&] { return Grid->InplaceEditor()->Text(); },
         [&] { return Grid->InplaceEditor()->Visible(); }},
        {edComboEdit, "c", [] { Type("d"); }, [&] { return Grid->Combobox()->Text(); },
         [&] { return Grid->Combobox()->Visible(); }},
        {edSpinEdit, "5", [] { Key(Qt::Key_Up); }, [&] { return Grid->SpinEdit()->Text(); },
         [&] { return Grid->SpinEdit()->Visible(); }},
        {edDateEdit, Day, [] { Key(Qt::Key_Up); }, [&] { return Grid->DateTimePicker()->Text(); },
         [&] { return Grid->DateTimePicker()->Visible(); }},
        {edEditBtn, "e", [] { Type("f"); }, [&] { return Grid->BtnEdit()->Text(); },
         [&] { return Grid->BtnEdit()->Visible(); }},
        {edUnitEditBtn, "5", [] { Type("7"); }, [&] { return Grid->BtnUnitEdit()->TextAndUnit(); },
         [&] { return Grid->BtnUnitEdit()->Visible(); }},
    };
    const TGridMouse Mouse{Grid};
    for (const TCase& C : Cases) {
        for (const bool ByClick : {true, false}) {
            for (const bool Accept : {true, false}) {
                SCOPED_TRACE(GetEnumName(C.Kind).toStdString() + (ByClick ? " click" : " control") +
                             (Accept ? " accepted" : " refused"));
                EditorsByColumn({{2, C.Kind}});
                Grid->MoveToCell(1, 1);
                Grid->SetCells(2, 1, C.Cell);
                QStringList Validated;
                Grid->OnCellValidate = [&](TObject*, Integer ACol, Integer ARow, String& Value, bool& Valid) {
                    Validated << QStringLiteral("%1,%2 %3").arg(ACol).arg(ARow).arg(Value);
                    Valid = Accept;
                };
                Open(2, 1);
                ASSERT_TRUE(C.Open());
                C.Change();
                const String Value = C.Text();
                ASSERT_NE(Value, C.Cell);
                if (ByClick)
                    Mouse.Click(Mouse.At(4, 3, 10, 5));
                else
                    Other->SetFocus();
                QApplication::processEvents();
                EXPECT_EQ(Validated.value(0), QStringLiteral("2,1 ") + Value);
                EXPECT_EQ(Grid->Cells(2, 1), Accept ? Value : C.Cell);
                if (ByClick) {
                    EXPECT_EQ(Grid->Col(), Accept ? 4 : 2);
                    EXPECT_EQ(Grid->Row(), Accept ? 3 : 1);
                } else {
                    EXPECT_FALSE(C.Open());
                }
                Grid->OnCellValidate = nullptr;
                Grid->SetFocus();
                Key(Qt::Key_Escape);
            }
        }
    }
}

TEST_F(ExGridCellEditorsTest, FreeingTheGridWithAnEditorOpenLeavesNothingBehind)
{
    EditorsByColumn({{2, edComboList}});
    ComboItems({"one"});
    Open(2, 1);
    ASSERT_TRUE(Grid->Combobox()->Visible());
    delete Grid;
    Grid = nullptr;
    QApplication::processEvents();
    EXPECT_EQ(Form->ControlCount(), 0);
}

TEST_F(ExGridCellEditorsTest, ARaisingValidationHandlerLeavesNoEditorOpen)
{
    EditorsByColumn({{2, edEditBtn}});
    Grid->OnCellValidate = [](TObject*, Integer, Integer, String&, bool&) { throw Exception("no"); };
    Open(2, 1);
    Grid->BtnEdit()->SetText("x");
    EXPECT_THROW(Grid->ValidateCell("x"), Exception);
    Grid->HideInplaceEdit();
    EXPECT_FALSE(Grid->BtnEdit()->Visible());
    EXPECT_FALSE(Grid->EditMode());
}

// ---------------------------------------------------------------- caret, picker modes, field advance

TEST_F(ExGridCellEditorsTest, EditableComboOpenedByAClickPutsTheCaretUnderTheMouse)
{
    EditorsByColumn({{2, edComboEdit}});
    Grid->Navigation()->SetEditSelectAll(false);
    Grid->SetCells(2, 1, QStringLiteral("abcdef"));
    // Placed once so that the point under "abc" is known.
    Open(2, 1);
    QLineEdit* Edit = Grid->Combobox()->ComboBox()->lineEdit();
    ASSERT_TRUE(Edit);
    EXPECT_EQ(Edit->cursorPosition(), 6);
    EXPECT_FALSE(Edit->hasSelectedText());
    // The first point whose character position is 3.
    QPoint AtThree;
    for (int X = 0; X < Edit->width() && AtThree.isNull(); ++X)
        if (Edit->cursorPositionAt(QPoint(X, Edit->height() / 2)) == 3)
            AtThree = Edit->mapToGlobal(QPoint(X, Edit->height() / 2));
    ASSERT_FALSE(AtThree.isNull());
    Grid->HideInplaceEdit();
    QCursor::setPos(AtThree);
    Grid->LButFlg = true;
    Open(2, 1);
    EXPECT_EQ(Edit->cursorPosition(), 3);
    EXPECT_FALSE(Grid->LButFlg);
}

TEST_F(ExGridCellEditorsTest, DatePickerModeFollowsTheKind)
{
    EditorsByColumn({{2, edDateEdit}, {3, edDateEditUpDown}});
    Open(3, 1);
    TGridDatePicker* Picker = Grid->DateTimePicker();
    ASSERT_TRUE(Picker->Visible());
    EXPECT_EQ(Picker->DateMode(), dmUpDown);
    EXPECT_FALSE(Picker->DateTimeEdit()->calendarPopup());
    Grid->HideInplaceEdit();
    Open(2, 1);
    EXPECT_EQ(Picker->DateMode(), dmComboBox);
    EXPECT_TRUE(Picker->DateTimeEdit()->calendarPopup());
}

TEST_F(ExGridCellEditorsTest, DropDownCalendarShowsWeekNumbersTodayAndItsMinimumSize)
{
    EditorsByColumn({{2, edDateEdit}});
    QList<Integer> Dropped;
    Grid->OnDatePickerDropDown = [&Dropped](TObject*, Integer ARow, Integer ACol) { Dropped << ARow << ACol; };
    Open(2, 1);
    TGridDatePicker* Picker = Grid->DateTimePicker();
    QCalendarWidget* Calendar = Picker->DateTimeEdit()->calendarWidget();
    ASSERT_TRUE(Calendar);
    struct TCase {
        bool WeekNumbers, Circle;
        QCalendarWidget::VerticalHeaderFormat Header;
        int Weight;
    } const Cases[] = {{true, true, QCalendarWidget::ISOWeekNumbers, QFont::Bold},
                       {false, false, QCalendarWidget::NoVerticalHeader, QFont::Normal}};
    for (const TCase& C : Cases) {
        Picker->Weeknumbers = C.WeekNumbers;
        Picker->ShowTodayCircle = C.Circle;
        Grid->DatePickerDropDown(Picker);
        EXPECT_EQ(Calendar->verticalHeaderFormat(), C.Header);
        EXPECT_EQ(Calendar->dateTextFormat(QDate::currentDate()).fontWeight(), C.Weight);
        EXPECT_EQ(Calendar->window()->size(), Calendar->minimumSizeHint() + QSize(2, 2));
    }
    EXPECT_EQ(Dropped, (QList<Integer>{1, 2, 1, 2}));
}

// ---------------------------------------------------------------- dates

// A date typed into each date editor over "12/03/2026" and ended with
// Enter. A day or month that can take a second digit waits for it, a full
// one moves on, a separator ends a field (or is taken by the move before
// it), a year of two digits takes its century: the date typed is stored.
// One that does not exist, or a time, is refused: the cell keeps its date
// and the editor stays open with it.
TEST_F(ExGridCellEditorsTest, DateEditorsStoreTheTypedDateOrKeepTheOldOne)
{
    struct TCase {
        const char* Typed;
        const char* Stored; // null: refused
    };
    const TCase Cases[] = {
        {"15/08/2026", "15/08/2026"}, {"25122026", "25/12/2026"}, {"1/5/2026", "01/05/2026"},
        {"20/07/2026", "20/07/2026"}, {"7.8.2026", "07/08/2026"}, {"31-12-2026", "31/12/2026"},
        {"29/02/2028", "29/02/2028"}, {"15/08/26", "15/08/2026"}, {"31/02/2026", nullptr},
        {"31/04/2026", nullptr},      {"35/08/2026", nullptr},    {"15/13/2026", nullptr},
        {"00/08/2026", nullptr},      {"29/02/2027", nullptr},
        // A time is no date: ":" ends no field of one.
        {"25:61", nullptr},           {"23:59:59", nullptr},      {"15:08/2026", nullptr},
    };
    for (const TEditorType Kind : {edDateEdit, edDateEditUpDown, edDateSpinEdit, edDateTimeEdit}) {
        EditorsByColumn({{2, Kind}});
        // The date and time cell keeps its time of day.
        const String Time = Kind == edDateTimeEdit ? QStringLiteral(" 10:30") : String();
        for (const TCase& C : Cases) {
            SCOPED_TRACE(GetEnumName(Kind).toStdString() + " " + C.Typed);
            Grid->SetCells(2, 1, QStringLiteral("12/03/2026") + Time);
            Open(2, 1);
            ASSERT_TRUE(Grid->EditorMode());
            Type(QString::fromLatin1(C.Typed));
            Key(Qt::Key_Return);
            if (C.Stored) {
                EXPECT_EQ(Grid->Cells(2, 1), QString::fromLatin1(C.Stored) + Time);
                EXPECT_FALSE(Grid->EditorMode());
                continue;
            }
            EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("12/03/2026") + Time);
            ASSERT_TRUE(Grid->EditorMode());
            EXPECT_TRUE(Focus()->window() == Form->Handle()) << "the editor stays";
            Key(Qt::Key_Escape);
            EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("12/03/2026") + Time);
        }
    }
}

// A date typed into the date spin, which puts the separator after a full
// field itself: the keys are read in the short date format's field order
// (once a separator was typed a field ends only at its last digit), or as
// an ISO date where four digits and "-" begin them. What the spin shows
// when Enter is pressed is what Enter stores; a text of no date in that
// order is refused, the old date kept and the editor left open with it
// ("7.30" was stored as 07/03/2000, "2026-12-31" refused). Day and month
// without the year are this year's, typed as pasted ("15/08/" was refused
// where "15/08" pasted was taken).
TEST_F(ExGridCellEditorsTest, TheDateSpinStoresWhatItShowsReadInTheFormatsOrderOrAsISO)
{
    struct TCase {
        const char* Typed;
        const char* Shown; // when Enter is pressed
        const char* Stored; // null: refused
    };
    const struct {
        const char* Format;
        const char* Old;
        std::vector<TCase> Cases;
    } Formats[] = {
        {"dd/mm/yyyy",
         "15/08/2026",
         {
             {"2026-12-31", "2026-12-31", "31/12/2026"},
             {"2026-1-5", "2026-1-5", "05/01/2026"},
             {"2026-2.28", "2026-2-28", "28/02/2026"},
             {"31/12/2026", "31/12/2026", "31/12/2026"},
             {"1.12.2026", "1/12/2026", "01/12/2026"},
             {"31/12/20", "31/12/20", "31/12/2020"},
             {"2026", "20/2/6", "20/02/2006"}, // digits alone fill the fields in order
             {"12/31/2026", "12/31/2026", nullptr},
             {"7.30", "7/30/", nullptr},
             {"2026/12/31", "20/2/6/12/31", nullptr},
             {"2026-02-30", "2026-02-30", nullptr},
             {"15/08/2026/1", "15/08/2026/1", nullptr},
             {"7//2026", "7//2026", nullptr},
             // Partial dates: without its year a date is this year's
             // (YYYY), as it is pasted; without its day or month none.
             {"1508", "15/08/", "15/08/YYYY"},
             {"2026-12", "2026-12-", nullptr},
             {"31/", "31/", nullptr},
         }},
        {"mm/dd/yyyy",
         "08/15/2026",
         {
             {"12/31/2026", "12/31/2026", "12/31/2026"},
             {"2026-12-31", "2026-12-31", "12/31/2026"},
             {"31/12/2026", "3/1/12/2026", nullptr},
             {"7.30", "7/30/", "07/30/YYYY"},
         }},
    };
    TScopedFormatSettings Settings;
    Settings->DateSeparator = u'/';
    EditorsByColumn({{2, edDateSpinEdit}});
    for (const auto& F : Formats) {
        Settings->ShortDateFormat = QString::fromLatin1(F.Format);
        const String Old = QString::fromLatin1(F.Old);
        for (const TCase& C : F.Cases) {
            SCOPED_TRACE(std::string(F.Format) + " " + C.Typed);
            Grid->SetCells(2, 1, Old);
            Open(2, 1);
            ASSERT_TRUE(Grid->SpinEdit()->Visible());
            Type(QString::fromLatin1(C.Typed));
            EXPECT_EQ(Grid->SpinEdit()->Text(), QString::fromLatin1(C.Shown));
            Key(Qt::Key_Return);
            const String ThisYear = FormatDateTime(QStringLiteral("yyyy"), Date());
            EXPECT_EQ(Grid->Cells(2, 1), C.Stored ? QString::fromLatin1(C.Stored).replace("YYYY", ThisYear) : Old);
            EXPECT_EQ(Grid->SpinEdit()->Visible(), !C.Stored);
            if (!C.Stored) {
                EXPECT_EQ(Grid->SpinEdit()->Text(), Old);
                Key(Qt::Key_Escape);
            }
        }
    }
}

// One reader of dates for every date editor, typed or pasted: eight digits
// in the short date format's field order, else as YYYYMMDD, and ISO; what
// the editor shows is what Enter stores, and a text of no date is refused
// with the old date kept. ("20260304" typed into the picker showed
// 20/02/0004 and stored 20/02/2004; the spin refused it.)
TEST_F(ExGridCellEditorsTest, EveryDateEditorReadsTheSameFormsTypedOrPasted)
{
    const String Old = QStringLiteral("12/03/2026");
    const std::pair<const char*, const char*> Forms[] = {
        {"20260304", "04/03/2026"}, {"20261231", "31/12/2026"}, {"25122026", "25/12/2026"},
        {"01022026", "01/02/2026"}, {"2026-03-04", "04/03/2026"}, {"99999999", nullptr},
        {"20261331", nullptr},      {"202603041", nullptr},
    };
    const auto Shown = [this](TEditorType Kind) {
        return Kind == edDateSpinEdit ? Grid->SpinEdit()->Text() : Grid->DateTimePicker()->Text();
    };
    for (const bool Pasted : {false, true}) {
        for (const TEditorType Kind : {edDateEdit, edDateEditUpDown, edDateSpinEdit}) {
            EditorsByColumn({{2, Kind}});
            for (const auto& [Form, Stored] : Forms) {
                SCOPED_TRACE(GetEnumName(Kind).toStdString() + (Pasted ? " pasted " : " typed ") + Form);
                Grid->SetCells(2, 1, Old);
                Open(2, 1);
                ASSERT_TRUE(Grid->EditorMode());
                if (Pasted) {
                    Clipboard()->SetAsText(QString::fromLatin1(Form));
                    Key(Qt::Key_A, Qt::ControlModifier);
                    const Integer Beeps = MessageBeepCount();
                    Key(Qt::Key_V, Qt::ControlModifier);
                    EXPECT_EQ(MessageBeepCount() - Beeps, Stored ? 0 : 1);
                } else {
                    Type(QString::fromLatin1(Form));
                }
                // The spin shows a pasted form and a typed ISO date as they
                // came (Enter writes them in the short form), eight typed
                // digits as the date once the eighth is in.
                const bool AsCame = Kind == edDateSpinEdit && (Pasted || std::strchr(Form, '-'));
                if (Stored && !AsCame)
                    EXPECT_EQ(Shown(Kind), QString::fromLatin1(Stored)) << "shown before Enter";
                Key(Qt::Key_Return);
                EXPECT_EQ(Grid->Cells(2, 1), Stored ? QString::fromLatin1(Stored) : Old);
                // A paste of no date is refused as it comes (a beep), a typed
                // one on Enter, which keeps the editor open.
                const bool Open = Grid->EditorMode();
                EXPECT_EQ(Open, !Stored && !Pasted);
                if (Open)
                    Key(Qt::Key_Escape);
            }
        }
    }
}

// Every date editor stores a day typed into it key by key as it stores it
// pasted: days of 1900 to 2100 and of the picker's range, in each field
// order, written with a separator, as eight digits and with a two-digit
// year where the window holds it, are stored as that day, typed and pasted
// alike; texts with a fault are refused typed and pasted alike, the cell
// keeping its date. ("20120315" typed into the picker was stored as its
// first day, 14/09/1752; "2026030" typed was stored as 20/02/6030 where
// pasted it was refused, "4.3.70" typed became 2070 where pasted it was
// refused.) CFG_TEST_SEED repeats a run, CFG_TEST_DATES sets the number of
// days of each order and editor (3).
TEST_F(ExGridCellEditorsTest, EveryDateEditorStoresADayTypedAsItStoresItPasted)
{
    using namespace typed_dates;
    std::mt19937 Random(RunSeed("ExGridCellEditorsTest.EveryDateEditorStoresADayTypedAsItStoresItPasted"));
    const char* Sample = std::getenv("CFG_TEST_DATES");
    const int DaysEach = Sample ? std::atoi(Sample) : 3;
    TScopedFormatSettings Settings;
    Settings->DateSeparator = u'/';
    const TDateTime OldDay = EncodeDate(2026, 3, 12);
    const TDateTime PickerFirst = EncodeDate(1752, 9, 14);
    const TEditorType Kinds[] = {edDateEdit, edDateEditUpDown, edDateSpinEdit};
    // The cell's text after Text typed or pasted into its open editor and
    // Enter; an editor Enter left open is closed with Escape.
    const auto Stored = [this](TEditorType Kind, const String& Text, bool Pasted) {
        EditorsByColumn({{2, Kind}});
        Grid->SetCells(2, 1, DateToStr(EncodeDate(2026, 3, 12)));
        Open(2, 1);
        EXPECT_TRUE(Grid->EditorMode());
        if (Pasted) {
            Clipboard()->SetAsText(Text);
            Key(Qt::Key_A, Qt::ControlModifier);
            Key(Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(Text);
        }
        Key(Qt::Key_Return);
        if (Grid->EditorMode())
            Key(Qt::Key_Escape);
        return Grid->Cells(2, 1);
    };
    int Failures = 0;
    const auto Check = [&](TEditorType Kind, const String& Text, const String& Expected) {
        for (const bool Pasted : {false, true}) {
            const String Cell = Stored(Kind, Text, Pasted);
            if (Cell != Expected && ++Failures <= 20)
                ADD_FAILURE() << GetEnumName(Kind).toStdString() << (Pasted ? " pasted " : " typed ")
                              << Text.toStdString() << " stored " << Cell.toStdString() << ", not "
                              << Expected.toStdString() << " (" << Settings->ShortDateFormat.toStdString() << ")";
        }
    };
    for (const String& Format : ShortDateFormats()) {
        Settings->ShortDateFormat = Format;
        const String Order = DateFieldOrder(Format);
        const String Old = DateToStr(OldDay);
        for (const TEditorType Kind : Kinds) {
            const bool Picker = Kind != edDateSpinEdit;
            const TDateTime First = Picker ? PickerFirst : TTypedDateForm().First;
            std::uniform_int_distribution<Int64> Century(Int64(EncodeDate(1900, 1, 1)), Int64(EncodeDate(2100, 12, 31)));
            std::uniform_int_distribution<Int64> Range(Int64(First), Int64(TTypedDateForm().Last));
            for (int I = 0; I < DaysEach; ++I) {
                const TDateTime Day = TDateTime(I % 3 == 2 ? Range(Random) : Century(Random));
                if (Day == OldDay)
                    continue;
                for (const String& Text : TextsOfDay(Day, Order, unsigned(Random())))
                    Check(Kind, Text, DateToStr(Day));
                Check(Kind, MalformedText(Day, Order, Random, Picker ? EncodeDate(1700, 6, 15) : 0), Old);
            }
        }
    }
    // The texts the editors read apart: the ISO day in the picker's range,
    // seven digits as typed, two digits of a year by the window.
    Settings->ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    for (const TEditorType Kind : Kinds) {
        if (Kind != edDateSpinEdit)
            Check(Kind, QStringLiteral("20120315"), QStringLiteral("15/03/2012"));
        Check(Kind, QStringLiteral("2026030"), QStringLiteral("20/02/6030"));
        Check(Kind, QStringLiteral("4.3.70"), QStringLiteral("04/03/2070")); // from 2021 to 2119
    }
    EXPECT_EQ(Failures, 0);
}

// The time picker cell's fields alike: an hour of 1 or 2 waits, one of 3
// or more moves on, ":" ends a field; 25:61 is refused, and so is a date,
// "/" ending no field of a time.
TEST_F(ExGridCellEditorsTest, TheTimePickerCellTakesTypedTimesByFields)
{
    EditorsByColumn({{2, edTimeEdit}});
    const std::pair<const char*, const char*> Cases[] = {{"134512", "13:45:12"}, {"7:5:9", "07:05:09"},
                                                         {"9:30:00", "09:30:00"}, {"25:61:00", nullptr},
                                                         {"15/08/26", nullptr},   {"9:30/15", nullptr}};
    for (const auto& [Typed, Stored] : Cases) {
        SCOPED_TRACE(Typed);
        Grid->SetCells(2, 1, QStringLiteral("10:11:12"));
        Open(2, 1);
        Type(QString::fromLatin1(Typed));
        Key(Qt::Key_Return);
        EXPECT_EQ(Grid->Cells(2, 1), QString::fromLatin1(Stored ? Stored : "10:11:12"));
        EXPECT_EQ(Grid->EditorMode(), !Stored);
        if (!Stored)
            Key(Qt::Key_Escape);
    }
}

// A time typed into the time picker cell past the clock, field by field
// as the mask takes the digits: no error box comes up in the middle of the
// edit; a beep, the text stays as typed, and Enter, Tab or a click on
// another cell leaves the cell its time (Enter and Tab keep the editor
// open with it, where a time typed then is taken). The date and time
// pickers' fields take "99" the same way: no error box, and the cell keeps
// its text or takes what the picker showed. (The time picker raised
// "Invalid argument to time encode" at the hour's second digit.)
TEST_F(ExGridCellEditorsTest, ATimeTypedPastTheClockIsRefusedWithoutAnErrorBox)
{
    enum TEnd { enEnter, enTab, enClick };
    const TGridMouse Mouse{Grid};
    const String Old = QStringLiteral("10:11:12");
    const struct {
        const char* Field;
        int Rights; // from Home to the field (Right passes over a separator)
        const char* Typed;
        const char* Shown;
    } Cases[] = {
        {"hour", 0, "99", "99:11:12"},   {"hour", 0, "24", "24:11:12"},   {"minute", 2, "60", "10:60:12"},
        {"minute", 2, "99", "10:99:12"}, {"second", 4, "75", "10:11:75"}, {"second", 4, "60", "10:11:60"},
    };
    EditorsByColumn({{2, edTimePickerDropDown}});
    for (const auto& C : Cases) {
        for (const TEnd End : {enEnter, enTab, enClick}) {
            SCOPED_TRACE(std::string(C.Field) + " " + C.Typed + " " +
                         (End == enEnter ? "Enter" : End == enTab ? "Tab" : "click"));
            Grid->MoveToCell(1, 1);
            Grid->SetCells(2, 1, Old);
            Open(2, 1);
            auto* Edit = qobject_cast<QLineEdit*>(Focus());
            ASSERT_NE(Edit, nullptr);
            Key(Qt::Key_Home);
            for (int I = 0; I < C.Rights; ++I)
                Key(Qt::Key_Right);
            const std::size_t Boxes = Dialogs->Boxes.size();
            const Integer Beeps = MessageBeepCount();
            Type(QString::fromLatin1(C.Typed));
            EXPECT_EQ(Dialogs->Boxes.size(), Boxes) << "an error box came up";
            EXPECT_GT(MessageBeepCount(), Beeps);
            EXPECT_EQ(Edit->text(), QString::fromLatin1(C.Shown));
            if (End == enClick)
                Mouse.Click(Mouse.At(4, 3, 10, 5));
            else
                Key(End == enEnter ? Qt::Key_Return : Qt::Key_Tab);
            EXPECT_EQ(Grid->Cells(2, 1), Old);
            if (End == enClick) {
                EXPECT_FALSE(Grid->EditorMode());
                continue;
            }
            ASSERT_TRUE(Grid->EditorMode());
            EXPECT_EQ(Edit->text(), Old);
            Key(Qt::Key_Home);
            Type(QStringLiteral("083000"));
            Key(Qt::Key_Return);
            EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("08:30:00"));
            EXPECT_FALSE(Grid->EditorMode());
            EXPECT_EQ(Dialogs->Boxes.size(), Boxes);
        }
    }

    // The pickers: "99" into each field the keys reach from Home.
    const TDateTime Day = EncodeDate(2026, 3, 12) + EncodeTime(10, 11, 12, 0);
    const auto DateAndTime = [](TDateTime Value) {
        return FormatDateTime(FormatSettings.ShortDateFormat + u' ' + FormatSettings.ShortTimeFormat, Value);
    };
    // A two-digit year is read by the window as Enter takes it: the cell
    // then holds a date (or time) of its kind, not what the field showed.
    const auto Reads = [](TEditorType Kind, const String& Text) {
        TDateTime Value;
        return Kind == edTimeEdit ? TryStrToTime(Text, Value) : TryStrToDate(Text.section(u' ', 0, 0), Value);
    };
    const struct {
        TEditorType Kind;
        String Text;
    } Pickers[] = {{edDateEdit, DateToStr(Day)},
                   {edDateEditUpDown, DateToStr(Day)},
                   {edTimeEdit, Old},
                   {edDateTimeEdit, DateAndTime(Day)}};
    for (const auto& P : Pickers) {
        EditorsByColumn({{2, P.Kind}});
        for (int Rights = 0; Rights < 4; ++Rights) {
            SCOPED_TRACE(GetEnumName(P.Kind).toStdString() + ", field " + std::to_string(Rights));
            Grid->MoveToCell(1, 1);
            Grid->SetCells(2, 1, P.Text);
            Open(2, 1);
            ASSERT_TRUE(Grid->EditorMode() || Grid->FSpecialEditor);
            Key(Qt::Key_Home);
            for (int I = 0; I < Rights; ++I)
                Key(Qt::Key_Right);
            const std::size_t Boxes = Dialogs->Boxes.size();
            Type(QStringLiteral("99"));
            const String Shown = P.Kind == edDateTimeEdit ? DateAndTime(Grid->DateAndTimePicker()->DateTime())
                                                          : Grid->DateTimePicker()->Text();
            Key(Qt::Key_Return);
            EXPECT_EQ(Dialogs->Boxes.size(), Boxes) << "an error box came up";
            const String Now = Grid->Cells(2, 1);
            EXPECT_TRUE(Now == P.Text || Now == Shown || Reads(P.Kind, Now))
                << "the cell holds \"" << Now.toStdString() << "\", shown \"" << Shown.toStdString() << "\"";
            if (Grid->EditorMode() || Grid->FSpecialEditor)
                Key(Qt::Key_Escape);
        }
    }
}

// ---------------------------------------------------------------- bad cell texts

TEST_F(ExGridCellEditorsTest, CellTextsNotValidForTheKindOpenEditAndClose)
{
    const std::pair<TEditorType, const char*> Cases[] = {
        {edSpinEdit, "x"},      {edFloatSpinEdit, "x"}, {edDateSpinEdit, "abc"}, {edTimeSpinEdit, "abc"},
        {edDateEdit, "abc"},    {edTimeEdit, "abc"},    {edDateTimeEdit, "abc"}, {edComboList, "nope"},
        {edUnitEditBtn, "abc"}, {edNumericEditBtn, "abc"},
    };
    ComboItems({"one"});
    for (const auto& [Kind, Text] : Cases) {
        EditorsByColumn({{2, Kind}});
        Grid->SetCells(2, 1, QString::fromLatin1(Text));
        EXPECT_NO_THROW({
            Open(2, 1);
            Type("12");
            Grid->HideInplaceEdit();
        }) << GetEnumName(Kind).toStdString();
        EXPECT_FALSE(Grid->EditMode()) << GetEnumName(Kind).toStdString();
    }
}

} // namespace

// ---------------------------------------------------------------- left as it was

// An editor opened on a cell (F2, or a click on the current cell) and left
// without a keystroke, by Escape, Enter, Tab, a click on another cell or
// the focus going to another control, leaves every cell's text as it was,
// byte for byte, whatever the cell holds: empty, out of the editor's range,
// no value of its kind, another program's form. (The spins wrote 0 or
// their range's end, the date editors today's date, the calculator its
// reading.) The one value an editor shows of its own is a list's first
// item over a text of none, which it reports as chosen as it opens: that
// is what it stores, left any way but by Escape.
TEST_F(ExGridCellEditorsTest, AnEditorLeftWithoutAKeystrokeLeavesEveryCellAsItWas)
{
    auto* Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(0, 385, 50, 14);
    ComboItems({"BOOL", "INT16", "REAL"});
    const TGridMouse Mouse{Grid};
    const QStringList Contents = {"",
                                  "150",
                                  "-99999999999",
                                  "12abc",
                                  "NOSUCHTYPE",
                                  "not a date",
                                  "2026-03-04",
                                  "4.3.2026",
                                  "31/02/2026",
                                  "25:61",
                                  "1,5",
                                  " 7 ",
                                  "<b>bold</b>",
                                  "two\r\nlines"};
    struct TWay {
        const char* Name;
        std::function<void()> Leave;
    };
    const TWay Ways[] = {
        {"Escape", [] { KeyToFocus(Qt::Key_Escape); }},
        {"Enter", [] { KeyToFocus(Qt::Key_Return); }},
        {"Tab", [] { KeyToFocus(Qt::Key_Tab); }},
        {"a click on another cell", [&] { Mouse.Click(Mouse.At(4, 4, 10, 5)); }},
        {"the focus going to another control", [&] {
             QTest::mouseClick(Other->Handle(), Qt::LeftButton, {}, QPoint(5, 5));
             Other->SetFocus();
             QApplication::processEvents();
         }},
    };
    const auto GridTexts = [this] {
        QStringList Texts;
        for (Integer R = 0; R < Grid->RowCount(); ++R)
            for (Integer C = 0; C < Grid->ColCount(); ++C)
                Texts << Grid->Cells(C, R);
        return Texts;
    };
    QStringList Failures, NotOpened;
    for (const TEditorType Kind : GridEditorKinds()) {
        EditorsByColumn({{2, Kind}});
        for (const String& Content : Contents) {
            for (const bool ByClick : {false, true}) {
                for (const TWay& W : Ways) {
                    // A click opens the editor only where the click is no
                    // way out of it.
                    if (ByClick && std::string(W.Name) != "Enter" && std::string(W.Name) != "a click on another cell")
                        continue;
                    Grid->SetCells(2, 2, Content);
                    const QStringList Before = GridTexts();
                    Grid->MoveToCell(2, 2);
                    Grid->SetFocus();
                    QApplication::processEvents();
                    if (ByClick)
                        Mouse.Click(Mouse.At(2, 2, 10, 5));
                    else
                        KeyToFocus(Qt::Key_F2);
                    const bool Opened = Grid->EditorMode() || Grid->FSpecialEditor;
                    // A case whose editor never opened would hold nothing.
                    if (!Opened)
                        NotOpened << QStringLiteral("%1 \"%2\" by %3")
                                         .arg(GetEnumName(Kind), Content, ByClick ? "a click" : "F2");
                    W.Leave();
                    QStringList Expected = Before;
                    if (Kind == edComboList && Opened && std::string(W.Name) != "Escape")
                        Expected[2 * Grid->ColCount() + 2] = QStringLiteral("BOOL");
                    const QStringList After = GridTexts();
                    const String Where = QStringLiteral("%1 \"%2\" opened by %3%4, left by %5")
                                             .arg(GetEnumName(Kind), Content, ByClick ? "a click" : "F2",
                                                  Opened ? "" : " (nothing opened)", QString::fromLatin1(W.Name));
                    if (After != Expected) {
                        for (qsizetype I = 0; I < Before.size(); ++I)
                            if (After[I] != Expected[I])
                                Failures << QStringLiteral("%1: cell %2,%3 \"%4\" became \"%5\"")
                                                .arg(Where)
                                                .arg(I % Grid->ColCount())
                                                .arg(I / Grid->ColCount())
                                                .arg(Before[I], After[I]);
                    }
                    // Whatever stays open is closed before the next case.
                    if (Grid->EditorMode() || Grid->FSpecialEditor)
                        KeyToFocus(Qt::Key_Escape);
                    if (Grid->EditorMode() || Grid->FSpecialEditor)
                        Grid->HideInplaceEdit();
                    Grid->SetCells(2, 2, QStringLiteral("22"));
                    Grid->SetCells(4, 4, QStringLiteral("44"));
                }
            }
        }
    }
    EXPECT_TRUE(NotOpened.isEmpty()) << NotOpened.size() << " cases opened no editor, the first ones:\n"
                                     << NotOpened.mid(0, 20).join(u'\n').toStdString();
    EXPECT_TRUE(Failures.isEmpty()) << Failures.size() << " cases, the first ones:\n"
                                    << Failures.mid(0, 80).join(u'\n').toStdString();
}
