// The string grid: in-place editing. Which editor a cell gets, showing and
// placing it over the cell, writing its value back, the combo item list,
// the rules by which a cell may be entered and edited, and the editors'
// event relays.
#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_DropDownEditors.h"
#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_RichEdit.h"

#include "rtl/Forms.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// Common controls 6.0, as the library's file version answers here.
constexpr Integer ComCtlVersion = 6 * 65536;

// True for the kinds typed into the grid's own in-place text edit; CanEditShow lets the base grid
// show that edit for these, and hands every other kind to ShowEditControl.
bool IsTextEditor(TEditorType E)
{
    switch (E) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital: case edMixedCase:
    case edPassword: case edLowerCase: case edUpperCase: case edValidChars: case edPositiveFloat:
        return true;
    default:
        return false;
    }
}

// The four kinds that share the single FEditSpin; ShowEditControl, EditorShownValue and
// HideEditControl all branch on this test.
bool IsSpinKind(TEditorType E)
{
    return E == edSpinEdit || E == edFloatSpinEdit || E == edTimeSpinEdit || E == edDateSpinEdit;
}

// The kinds that share EditBtn; only edMaskEditBtn gets a mask when shown.
bool IsEditBtnKind(TEditorType E)
{
    return E == edEditBtn || E == edNumericEditBtn || E == edFloatEditBtn || E == edMaskEditBtn;
}

// The kinds that share UnitEditBtn, whose value is its text plus a unit ID.
bool IsUnitBtnKind(TEditorType E)
{
    return E == edUnitEditBtn || E == edNumericUnitEditBtn || E == edFloatUnitEditBtn;
}

// A date, a blank and a time, or a date alone; the date as the date
// editors read one (TryTextToDate).
bool TryTextToDateTime(const String& S, TDateTime& Value)
{
    // Only the first blank splits date from time, so "1.2.2020 10:30" gives the date "1.2.2020"
    // and the time "10:30"; any further blanks stay in the time part, which TryStrToTime then has
    // to accept.
    const String T = S.trimmed();
    const qsizetype Blank = T.indexOf(u' ');
    if (Blank < 0)
        return TryTextToDate(T, Value);
    TDateTime D = 0, Time = 0;
    if (!TryTextToDate(T.left(Blank), D) || !TryStrToTime(T.mid(Blank + 1), Time))
        return false;
    // A date before the zero day is negative, and its time adds to its size, not its value: D = -2
    // with Time = 0.25 gives -2.25, where a plain sum would give -1.75.
    Value = D + (D < 0 ? -Time : Time);
    return true;
}

// The date and time picker's value as its cell holds it: what it shows,
// no seconds a change of which it would not show.
String DateAndTimeCellText(TDateTime Value)
{
    // Short date, one blank, short time: the same format on both sides of a compare, so two values
    // that differ only in seconds give the same text.
    return FormatDateTime(FormatSettings.ShortDateFormat + QStringLiteral(" ") + FormatSettings.ShortTimeFormat, Value);
}

// The date and time the picker shows, read without DateTime(): that sets
// the time part's time into the date part, which ends the date field being
// typed (a day's first digit waiting for its second was lost).
TDateTime ShownDateAndTime(const TExDateTimePicker* Picker)
{
    // Truncating drops any time part Date() carries, so only Time() supplies it and it is not
    // counted twice.
    return std::trunc(Picker->Date()) + Picker->Time();
}

// The drop-down calendar as the picker asks: week numbers, today marked
// (the circle), at its minimum size plus 2 pixels each way. The platform's
// calendar has no today line.
void StyleDropDownCalendar(TGridDatePicker* Picker)
{
    QCalendarWidget* Calendar = Picker->DateTimeEdit()->calendarWidget();
    // With no calendar widget there is nothing to style and the picker stays as it is.
    if (!Calendar)
        return;
    Calendar->setVerticalHeaderFormat(Picker->Weeknumbers ? QCalendarWidget::ISOWeekNumbers
                                                          : QCalendarWidget::NoVerticalHeader);
    // Today marked in bold unless the circle is off; the line under the
    // days, showing today's date, unless the today line is off.
    QTextCharFormat Today;
    // The format is set for today's date only; other dates keep the calendar's default look.
    Today.setFontWeight(Picker->ShowTodayCircle ? QFont::Bold : QFont::Normal);
    Calendar->setDateTextFormat(QDate::currentDate(), Today);
    const QSize Minimum = Calendar->minimumSizeHint();
    // The calendar's top-level pop-up window is resized, not the widget itself, so the frame
    // around it grows by the same 2 pixels.
    Calendar->window()->resize(Minimum + QSize(2, 2));
}

} // namespace

// Every date and date-and-time branch of ShowEditControl and HideEditControl checks this; when it
// is false those kinds show no editor and write nothing. 6 * 65536 is 393216, so it starts true.
bool DoDatePicker = ComCtlVersion > 262213;

bool IsGridTextEditor(TEditorType E)
{
    return IsTextEditor(E);
}

// Asks GetVisualProperties for the cell as it is painted and keeps only three results: the font
// and horizontal alignment, copied out only when their pointers are given, and the brush colour,
// returned for the editor's background.
TColor CellEditorLook(TExStringGrid* Grid, Integer ACol, Integer ARow, TFont* Font, TAlignment* HA)
{
    TGridDrawState State;
    TBrush Brush;
    TFont CellFont;
    TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
    TAlignment Align = taLeftJustify;
    TVAlignment VAlign = vtaTop;
    bool WW = Grid->WordWrap();
    TCellGradientDirection GD = GradientVertical;
    Grid->GetVisualProperties(ACol, ARow, State, false, false, true, &Brush, ColorTo, MirrorColor, MirrorColorTo,
                              &CellFont, Align, VAlign, WW, GD);
    if (Font)
        Font->Assign(&CellFont);
    if (HA)
        *HA = Align;
    return Brush.Color();
}

// ---------------------------------------------------------------- the shared editors

// A shared editor waits hidden and disabled in the grid until it is
// presented; a grid made for designing has none.
template <class T>
T* TExStringGrid::SharedEditor(T*& Field)
{
    // Creates the editor only on the first call and only when FWindowObjects is set; otherwise it
    // returns null, which the getters below test before they configure anything.
    if (!Field && FWindowObjects) {
        Field = new T(this);
        Field->SetParent(this);
        Field->SetVisible(false);
        Field->SetEnabled(false);
    }
    return Field;
}

TGridCombo* TExStringGrid::GetComboEdit()
{
    // Testing EditCombo before the call limits the look setup to the call that creates the combo;
    // later calls only return it.
    if (!EditCombo && SharedEditor(EditCombo)) {
        EditCombo->SetIsWinXP(FEditorsWinXP);
        EditCombo->SetIsVista(FIsWinVista && FIsComCtl6);
    }
    return EditCombo;
}

TGridCheckBox* TExStringGrid::GetCheckEdit()
{
    return SharedEditor(EditCheck);
}

TGridEditBtn* TExStringGrid::GetEditBtn()
{
    // Caption, border and look are set once, when the shared button editor is created.
    if (!EditBtn && SharedEditor(EditBtn)) {
        EditBtn->SetButtonCaption(QStringLiteral("..."));
        EditBtn->SetBorderStyle(bsNone);
        EditBtn->SetIsWinXP(FEditorsWinXP);
    }
    return EditBtn;
}

TGridUnitEditBtn* TExStringGrid::GetUnitEditBtn()
{
    if (!UnitEditBtn && SharedEditor(UnitEditBtn)) {
        UnitEditBtn->SetButtonCaption(QStringLiteral("..."));
        UnitEditBtn->SetBorderStyle(bsNone);
        // A unit picked in the editor is passed on to the grid's UnitChanged.
        UnitEditBtn->OnUnitChanged = [this](TObject* Sender, const String& NewUnit) { UnitChanged(Sender, NewUnit); };
    }
    return UnitEditBtn;
}

TGridButton* TExStringGrid::GetGridButton()
{
    // The click goes to GridButtonClick, which raises OnButtonClick for the current cell.
    if (!GridButton && SharedEditor(GridButton))
        GridButton->OnClick = [this](TObject* Sender) { GridButtonClick(Sender); };
    return GridButton;
}

TGridSpin* TExStringGrid::GetSpinEdit()
{
    // Created on first use without the FWindowObjects test, and given FIsWinXP rather than
    // FEditorsWinXP.
    if (!FEditSpin) {
        FEditSpin = new TGridSpin(this);
        FEditSpin->SetParent(this);
        FEditSpin->SetEnabled(false);
        FEditSpin->SetVisible(false);
        FEditSpin->SetBorderStyle(bsNone);
        FEditSpin->SetIsWinXP(FIsWinXP);
    }
    return FEditSpin;
}

TGridDatePicker* TExStringGrid::GetDatePicker()
{
    if (!FEditDate) {
        FEditDate = new TGridDatePicker(this);
        FEditDate->SetParent(this);
        FEditDate->SetEnabled(false);
        FEditDate->SetVisible(false);
        // Close-up, drop-down and change go to the grid's relays below; the drop-down relay styles
        // the calendar each time it opens.
        FEditDate->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
        FEditDate->OnDropDown = [this](TObject* Sender) { DatePickerDropDown(Sender); };
        FEditDate->OnChange = [this](TObject* Sender) { DatePickerChange(Sender); };
    }
    return FEditDate;
}

TGridDateTimePicker* TExStringGrid::GetDateAndTimePicker()
{
    if (!FEditDateTime) {
        FEditDateTime = new TGridDateTimePicker(this);
        FEditDateTime->SetParent(this);
        FEditDateTime->SetVisible(false);
        FEditDateTime->SetEnabled(false);
        // Auto-tab moves the typing from one date or time field to the next once a field is full.
        FEditDateTime->SetAutoTab(true);
        // Shares the date picker's close-up relay; it has no drop-down relay, so its calendar gets
        // no styling.
        FEditDateTime->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
        FEditDateTime->OnChange = [this](TObject* Sender) { DateTimePickerChange(Sender); };
    }
    return FEditDateTime;
}

// ---------------------------------------------------------------- choosing the editor

Integer TExStringGrid::GetEditLimit()
{
    // Used as the maximum length of the button and unit editors.
    return FMaxEditLength;
}

TInplaceEdit* TExStringGrid::CreateEditor()
{
    // TextEditorValue casts the in-place editor back to TExInplaceEdit to read its cell value.
    return new TExInplaceEdit(this);
}

bool TExStringGrid::CanEditShow()
{
    // A fixed row held while no data row is shown is the current row then.
    if (FValidating || Row() < FFixedRowsHeld)
        return false;
    bool Result = TBaseGrid::CanEditShow();
    // When designing, the base answer stands and no editor kind is chosen.
    if (IsDesigning())
        return Result;
    // A merged cell is edited through its base (top-left) cell, so the editor kind and
    // click-control test use that cell.
    const TPoint B = BaseCell(RealColIndex(Col()), Row());
    // Click-control cells never open an editor unless a special editor is already running.
    if (Result && !FSpecialEditor && IsClickControlCell(B.X, B.Y))
        return false;
    // The runtime asks again while the editor shows; the edit began once.
    if (InplaceEditor() && InplaceEditor()->Visible())
        return Result;
    bool Opened = false;
    // Only the first ask of an edit reaches here: the cell's text is cached in FCellCache, the
    // kind starts as FDefaultEditor, and GetCellEditor may change it; edNone refuses the edit
    // outright.
    if (Result && !FSpecialEditor) {
        FNoEditChange = true;
        GetCurrentCell(FCellCache);
        FEditControlType = FDefaultEditor;
        GetCellEditor(B.X, B.Y, FEditControlType);
        if (FEditControlType == edNone)
            return false;
        FEditMode = true;
        Opened = true;
        StoreOldCellText(Col(), Row());
        // Text kinds let the base grid show its own edit; any other kind shows its control here
        // and answers false, so the base edit stays hidden under it.
        if (IsTextEditor(FEditControlType)) {
            FShowEditProcess = true;
        } else {
            const TPoint D = BaseCell(Col(), Row());
            ShowEditControl(D.X, D.Y);
            FEntered = true;
            Result = false;
        }
    }
    if (Result) {
        FEntered = true;
        FEditing = true;
    }
    // The focus window is shown only when this call started an edit.
    if (Opened && FFocusHelper->Enabled() && FFocusWindow)
        FFocusWindow->SetVisible(true);
    return Result;
}

// ---------------------------------------------------------------- showing an editor

void TExStringGrid::PresentEditor(TWinControl* Editor, TRect R, TColor C, Integer ACol, Integer ARow)
{
    // Bounds are one pixel smaller than the cell each way, so the grid lines stay visible;
    // OnGetEditorProp runs after the editor is placed and coloured, so a handler can override
    // both, and the start character is posted only after the focus has moved.
    FEditMode = true;
    Editor->SetBounds(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
    Editor->SetVisible(true);
    Editor->SetEnabled(true);
    Editor->SetColor(C);
    DoGetEditorProp(RealColIndex(ACol), ARow, nullptr);
    if (Editor->CanFocus())
        Editor->SetFocus();
    PostStartChar(Editor);
    EditCtrl = Editor;
}

void TExStringGrid::PostStartChar(TWinControl* Editor)
{
    // Char(0) means no key started the edit. The character is posted, not sent, so it reaches the
    // editor after the current handling, once the editor has the focus.
    if (FStartEditChar != Char(0))
        PostMessage(Editor->Handle(), WM_CHAR, WPARAM(FStartEditChar.unicode()), 0);
}

void TExStringGrid::ShowEditControl(Integer ACol, Integer ARow)
{
    // What filling and showing the editor make of the cell's text is no
    // change of the user's.
    FEditorFilling = true;
    FEditorTouched = false;
    FEditorSettled = false;
    FLiveWritten = false;
    FEditing = true;
    FSpecialEditor = true;
    FEditActive = true;
    TRect R = CellRect(ACol, ARow);
    // Under right-to-left the editor starts one pixel further right.
    if (UseRightToLeftAlignment())
        R.Left += 1;
    const Integer W = R.Width() - 1;
    const Integer H = R.Height() - 1;
    const Integer RealC = RealColIndex(ACol);
    const TColor C = CellEditorLook(this, ACol, ARow, nullptr);
    EditCtrl = nullptr;
    // Only a custom editor keeps the result of the last validation.
    if (FEditControlType != edCustom)
        FLastValidation = true;
    const String Text = GetEditText(ACol, ARow);
    bool NamedItem = false;
    switch (FEditControlType) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
        ShowSpinEditor(R, Text);
        const String Filled = FEditSpin->Text();
        // The six bounds in one tuple, so one compare catches a change to any of them.
        const auto Range = [Spin = FEditSpin] {
            return std::tuple(Spin->MinValue(), Spin->MaxValue(), Spin->MinFloatValue(), Spin->MaxFloatValue(),
                              Spin->MinDateValue(), Spin->MaxDateValue());
        };
        const auto Before = Range();
        PresentEditor(FEditSpin, R, C, ACol, ARow);
        // The range OnGetEditorProp gives is the one the cell's value is
        // shown in, at the first opening as at every later one.
        if (Range() != Before && FEditSpin->Text() == Filled) {
            // The selection survives the refill: all text stays selected, otherwise the caret
            // start is kept but cut to the new length (start 5, new text "12.5" of length 4, caret
            // at 4).
            const bool AllSelected = FEditSpin->SelLength() == FEditSpin->Text().length();
            const Integer Start = FEditSpin->SelStart();
            SpinValueFromCell(Text);
            if (AllSelected)
                FEditSpin->SelectAll();
            else
                FEditSpin->SetSelStart(std::min<Integer>(Start, FEditSpin->Text().length()));
        }
        break;
    }
    case edComboEdit:
    case edComboList:
        // True when the list shows an item other than the cell's text; it becomes FEditorTouched
        // below, so Enter stores that item even when the user changed nothing.
        NamedItem = ShowComboEditor(R, ACol, ARow, Text);
        break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
    case edMaskEditBtn: {
        TGridEditBtn* Editor = GetEditBtn();
        Editor->ReCreate();
        // The editor is shared, so the other button kinds get an empty mask, clearing one left by
        // a mask cell.
        Editor->SetEditMask(FEditControlType == edMaskEditBtn ? GetEditMask(ACol, ARow) : String());
        Editor->SetText(Text);
        Editor->SetMaxLength(GetEditLimit());
        PresentEditor(Editor, R, C, ACol, ARow);
        break;
    }
    // The check box skips PresentEditor: no cell colour, no CanFocus test, and EditCtrl is not
    // set. It always starts unchecked, and HideEditControl writes nothing back for it.
    case edCheckBox: {
        TGridCheckBox* Editor = GetCheckEdit();
        Editor->ReCreate();
        FEditMode = true;
        Editor->SetBounds(R.Left, R.Top, W, H);
        Editor->SetCaption(Text);
        Editor->SetState(cbUnchecked);
        Editor->SetVisible(true);
        Editor->SetEnabled(true);
        DoGetEditorProp(RealC, ARow, nullptr);
        Editor->SetFocus();
        PostStartChar(Editor);
        break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
        // With DoDatePicker false these kinds show nothing and EditCtrl stays null.
        if (DoDatePicker) {
            ShowDatePicker(R, Text);
            PresentEditor(FEditDate, R, C, ACol, ARow);
            // The height is forced to the cell's after presenting, smaller or larger.
            if (FEditDate->Height() != H)
                FEditDate->SetHeight(H);
            if (FMouseActions->DirectDateDrop())
                SendMessage(FEditDate->Handle(), WM_KEYDOWN, VK_F4, 0);
        }
        break;
    case edDateTimeEdit:
        if (DoDatePicker) {
            TGridDateTimePicker* Picker = GetDateAndTimePicker();
            TDateTime Value = 0;
            // A cell text that is no date and time opens the picker at the current moment.
            if (!TryTextToDateTime(Text, Value))
                Value = Now();
            FOriginalDateTime = Value;
            Picker->SetKind(dkDateTime);
            Picker->SetDateTime(Value);
            PresentEditor(Picker, R, C, ACol, ARow);
            WatchCalendarPresses(Picker);
            // The date-and-time picker is only ever made taller to fit the cell, never shorter.
            if (Picker->Height() < H)
                Picker->SetHeight(H);
        }
        break;
    case edButton: {
        TGridButton* Editor = GetGridButton();
        Editor->ReCreate();
        Editor->SetCaption(Text);
        PresentEditor(Editor, R, C, ACol, ARow);
        // Set after PresentEditor so it wins: one pixel beyond the cell on every side, covering
        // the grid lines (a cell 100 wide gives W = 99, and the button is 101 wide from Left - 1).
        Editor->SetBounds(R.Left - 1, R.Top - 1, W + 2, H + 2);
        break;
    }
    case edUnitEditBtn:
    case edNumericUnitEditBtn:
    case edFloatUnitEditBtn: {
        TGridUnitEditBtn* Editor = GetUnitEditBtn();
        Editor->ReCreate();
        Editor->SetMaxLength(GetEditLimit());
        // Unit and text are cleared first, so nothing from the previous cell remains when the new
        // text and unit are parsed.
        Editor->SetUnitID(String());
        Editor->SetText(String());
        Editor->SetTextAndUnit(Text);
        PresentEditor(Editor, R, C, ACol, ARow);
        break;
    }
    case edCustom:
        ShowCustomEditor(R, ACol, ARow, C);
        break;
    case edRichEdit:
        ShowRichEditor(R, ACol, ARow, C);
        break;
    default:
        // Any other kind opens a drop-down editor only if it belongs to that family; an unknown
        // kind shows nothing.
        if (IsDropDownEditor(FEditControlType))
            StartCellEditor(R, ACol, ARow, C);
        break;
    }
    // The start character is cleared once posted, so it is typed only once.
    FStartEditChar = Char(0);
    // The baseline EditorChanged compares against, taken once every fill, OnGetEditorProp and the
    // start character are done.
    FEditorFilled = EditorShownValue();
    FEditorLastShown = FEditorFilled;
    FEditorTouched = NamedItem;
    FEditorFilling = false;
    // A click on a spin arrow of the cell opened it: that step is the user's.
    if (IsSpinKind(FEditControlType) && FEditSpin) {
        if (FSpinUpClick)
            FEditSpin->UpClick(FEditSpin);
        if (FSpinDnClick)
            FEditSpin->DownClick(FEditSpin);
    }
}

// A comparable string of what the current kind's editor shows, used only to tell a change from
// none; an editor not yet created gives an empty string.
String TExStringGrid::EditorShownValue()
{
    const TEditorType Kind = FEditControlType;
    // A character no value holds parts the value from its check state.
    const QChar Apart(1);
    // Checked adds nothing, unchecked adds the separator, so a value that only loses its check
    // still compares different.
    const auto CheckMark = [Apart](bool Checked) { return Checked ? String() : String(Apart); };
    if (IsSpinKind(Kind))
        return FEditSpin ? FEditSpin->Text() : String();
    if (Kind == edComboEdit || Kind == edComboList)
        return EditCombo ? EditCombo->Text() : String();
    if (IsEditBtnKind(Kind))
        return EditBtn ? EditBtn->Text() : String();
    if (IsUnitBtnKind(Kind))
        return UnitEditBtn ? UnitEditBtn->Text() + Apart + UnitEditBtn->UnitID() : String();
    if ((Kind == edDateEdit || Kind == edDateEditUpDown || Kind == edTimeEdit) && FEditDate)
        return FEditDate->Text() + CheckMark(FEditDate->Checked());
    if (Kind == edDateTimeEdit && FEditDateTime)
        return DateAndTimeCellText(ShownDateAndTime(FEditDateTime)) + CheckMark(FEditDateTime->Checked());
    if (Kind == edCustom)
        return FEditLink ? FEditLink->GetEditorValue() : String();
    if (Kind == edRichEdit)
        return FInplaceRichEdit ? RichToString(FInplaceRichEdit) : String();
    if (IsDropDownEditor(Kind))
        return DropDownEditorValue();
    // The check box and the button write nothing back.
    return String();
}

String TExStringGrid::TextEditorValue()
{
    // The in-place editor's text goes through CellValue when it is a TExInplaceEdit; otherwise the
    // raw text is used.
    auto* Editor = dynamic_cast<TExInplaceEdit*>(InplaceEditor());
    return Editor ? Editor->CellValue(Editor->Text()) : InplaceEditor()->Text();
}

void TExStringGrid::EditorValueChanged()
{
    // Ignored when no special editor runs, while filling, and once the value is settled
    // (cancelled, or kept by validation).
    if (!FSpecialEditor || FEditorFilling || FEditorSettled)
        return;
    const String Shown = EditorShownValue();
    // Only a real difference from the last value seen counts: a change event that leaves the same
    // value does not mark the editor touched.
    if (Shown != FEditorLastShown)
        FEditorTouched = true;
    FEditorLastShown = Shown;
}

void TExStringGrid::EditorValueSet()
{
    // Unlike EditorValueChanged, any set counts as a change, even one that sets the same value;
    // the last value seen is updated even while filling.
    if (FSpecialEditor && !FEditorFilling && !FEditorSettled)
        FEditorTouched = true;
    FEditorLastShown = EditorShownValue();
}

void TExStringGrid::EditorPopupOpens()
{
    // A snapshot taken as the pop-up opens, for EditorPopupCancelled to return to.
    FEditorShownAtPopup = EditorShownValue();
    FEditorTouchedAtPopup = FEditorTouched;
}

void TExStringGrid::EditorPopupCancelled()
{
    // Browsing a list and cancelling it undoes its touch only if the value shown is back to the
    // one at opening; otherwise the cancelled pop-up still counts as a change.
    if (!FSpecialEditor || FEditorSettled || EditorShownValue() != FEditorShownAtPopup)
        return;
    FEditorTouched = FEditorTouchedAtPopup;
    FEditorLastShown = FEditorShownAtPopup;
}

bool TExStringGrid::EditorChanged()
{
    // Touched, or showing something other than the baseline; false while no special editor runs or
    // once settled. HideEditControl writes only when this is true.
    return FSpecialEditor && !FEditorSettled && (FEditorTouched || EditorShownValue() != FEditorFilled);
}

void TExStringGrid::EditorShowsCellValue()
{
    // A new baseline: the editor now counts as showing the cell's value, and any value written
    // live is put back.
    FEditorFilled = EditorShownValue();
    FEditorLastShown = FEditorFilled;
    FEditorTouched = false;
    RestoreLiveWrittenCell();
}

void TExStringGrid::CancelEditorValue()
{
    // Settled makes EditorChanged false, so HideEditControl writes nothing afterwards.
    FEditorSettled = true;
    RestoreLiveWrittenCell();
}

void TExStringGrid::RestoreLiveWrittenCell()
{
    // The exchange clears the flag, so the original text is put back at most once.
    if (!std::exchange(FLiveWritten, false))
        return;
    // The cell is checked against the current row and column counts before it is written.
    if (FLiveCell.Y < RowCount() && FLiveCell.X < AllColCount())
        EditorToCell(FLiveCell.X, FLiveCell.Y, FLiveOriginal);
}

bool TExStringGrid::ValidateEditorText(const String& Text)
{
    // A changed editor's text becomes the current cell's value and is validated as such.
    if (EditorChanged()) {
        SetCurrentCell(Text);
        return ValidateCell(Text);
    }
    // What the editor shows of an unchanged cell (its first item, today,
    // a number in range) is not the cell's value: the cell's own text is
    // checked and kept.
    FEditorSettled = true;
    String Current;
    GetCurrentCell(Current);
    const bool Valid = ValidateCell(Current);
    if (!Valid)
        FEditorSettled = false;
    return Valid;
}

// The rectangle is not used; the spin is placed by PresentEditor.
void TExStringGrid::ShowSpinEditor(TRect, const String& Text)
{
    TGridSpin* Spin = GetSpinEdit();
    Spin->ReCreate();
    Spin->SetExcelStyleDecimalSeparator(FExcelStyleDecimalSeparator);
    SpinValueFromCell(Text);
}

void TExStringGrid::SpinValueFromCell(const String& Text)
{
    TGridSpin* Spin = FEditSpin;
    switch (FEditControlType) {
    case edSpinEdit:
        Spin->SetSpinType(sptNormal);
        // Unreadable integer text shows 0.
        Spin->SetValue(StrToIntDef(Text.trimmed(), 0));
        break;
    case edFloatSpinEdit: {
        double V = 0;
        // The text goes through PlainNumberText first; anything it cannot read still shows 0.
        if (!TryStrToFloat(PlainNumberText(Text), V))
            V = 0;
        Spin->SetSpinType(sptFloat);
        Spin->SetFloatValue(V);
        break;
    }
    case edTimeSpinEdit:
        Spin->SetSpinType(sptTime);
        // A time spin takes the cell's text as it is.
        Spin->SetText(Text);
        break;
    default: {
        TDateTime D = 0;
        // The date spin takes any kind not handled above; an empty or unreadable cell shows today.
        if (Text.isEmpty() || !TryTextToDate(Text, D))
            D = Now();
        Spin->SetSpinType(sptDate);
        Spin->SetDateValue(D);
        break;
    }
    }
}

// The combo is the cell's height: here its list is a window of its own,
// below the cell (above where the screen has no room), DropDownCount rows
// high, not part of the combo's height.
bool TExStringGrid::ShowComboEditor(TRect R, Integer ACol, Integer ARow, const String& Text)
{
    TGridCombo* Combo = GetComboEdit();
    // Zero size here; PresentEditor gives the combo its real bounds.
    Combo->SetBounds(R.Left, R.Top, 0, 0);
    Combo->SetDroppedDown(false);
    Combo->SetEditable(FEditControlType == edComboEdit);
    Combo->SetDropDownCount(FControlLook->DropDownCount());
    const bool FlatLook = FLook == glSoft || FLook == glQVX || FLook == glXP || FLook == glListView ||
                          FLook == glVista || FLook == glWin7 || FLook == glOffice2007;
    Combo->SetFlat(FlatLook);
    Combo->SetEtched(FlatLook);
    // The combo keeps its own colour rather than the cell's.
    PresentEditor(Combo, R, Combo->Color(), ACol, ARow);
    bool Chosen = false;
    Integer First = -1;
    if (FEditControlType == edComboEdit) {
        Combo->ShowValue(Text);
        // A combo edit whose cell text is no item, while FComboIdx is set, shows the item at
        // FComboIdx instead; that item then counts as the user's value.
        Chosen = FComboIdx != -1 && Combo->Items()->IndexOf(Text) < 0;
        if (Chosen)
            Combo->SetItemIndex(FComboIdx);
        Combo->SetMaxLength(FMaxComboLength);
    } else {
        // A list combo looks its cell up by the stored cell text, not the edit text.
        const String Cell = Cells(RealColIndex(ACol), ARow);
        First = ShowListItemForCell(Combo, Cell, Text);
        // What the list shows is what Enter stores: an item other than
        // the cell's text is a value of its own.
        Chosen = Combo->Text() != Cell;
    }
    if (FNavigation->AutoComboDropSize())
        Combo->SizeDropDownWidth();
    else if (Combo->DropWidth() > 0)
        Combo->SetDropWidth(Combo->DropWidth());
    // Taken after the item is shown, so the combo knows which item it was filled with.
    Combo->NoteFilledItem();
    if (FMouseActions->DirectComboDrop() || FControlLook->DropDownAlwaysVisible())
        Combo->DropWithTheEditor();
    if (FMouseActions->DirectEdit() && FMouseActions->DirectComboDrop())
        DoSelectionChanged(Col(), Row(), Col(), Row());
    if (Combo->Focused())
        Combo->PlaceCaret();
    // First is only 0 or more when the list fell back to an item for a cell with none; the
    // handlers hear of it as if that item had been chosen.
    if (First >= 0) {
        const String Item = Combo->Items()->Strings(First);
        if (OnComboChange)
            OnComboChange(this, ACol, ARow, First, Item);
        if (OnComboObjectChange)
            OnComboObjectChange(this, ACol, ARow, First, Item, Combo->Items()->Objects(First));
    }
    return Chosen;
}

Integer TExStringGrid::ShowListItemForCell(TGridCombo* Combo, const String& Cell, const String& EditText)
{
    TStrings* Items = Combo->Items();
    // Traced: items {"A","B"}, FComboIdx -1, cell "" and edit text "" give ForNoItem true,
    // ByEditText -1 and Item 0, so "A" is shown and 0 returned; an edit text of "B" shows item 1
    // and returns -1.
    Integer Item = Items->IndexOf(Cell);
    const bool ForNoItem = Item < 0 && FComboIdx == -1;
    const Integer ByEditText = ForNoItem ? Items->IndexOf(EditText) : -1;
    if (Item < 0)
        Item = ForNoItem ? std::max<Integer>(ByEditText, 0) : FComboIdx;
    // An empty list, or an FComboIdx outside it, shows the cell's text as it is.
    if (Item < 0 || Item >= Items->Count()) {
        Combo->ShowValue(Cell);
        return -1;
    }
    Combo->ShowItem(Item);
    // A cell found in the list, or placed by FComboIdx, is shown without being counted as chosen.
    if (!ForNoItem)
        return -1;
    Combo->ItemChosen();
    // Only the fallback to the first item is reported back; a match by edit text is not.
    return ByEditText < 0 ? Item : -1;
}

void TExStringGrid::ShowDatePicker(TRect, const String& Text)
{
    TGridDatePicker* Picker = GetDatePicker();
    Picker->SetParent(this);
    Picker->ReCreate();
    const bool Time = FEditControlType == edTimeEdit;
    TDateTime Value = Now();
    if (!Text.isEmpty()) {
        TDateTime Read = 0;
        bool IsDate = false;
        // A custom conversion applies to dates only and starts from now with IsDate true, so a
        // handler that does nothing opens the picker at now.
        if (OnCustomStrToDate && !Time) {
            Read = Now();
            IsDate = true;
            OnCustomStrToDate(this, Text, Read, IsDate);
        } else {
            IsDate = Time ? TryStrToTime(Text, Read) : TryTextToDateTime(Text, Read);
        }
        if (IsDate && !Time) {
            // A zero bound means none. A date above MaxDate opens one day below it, one on or
            // below MinDate one day above it (MaxDate 45000 and a read 45010 give 44999).
            if (Picker->MaxDate() != 0 && Read > Picker->MaxDate())
                Read = Picker->MaxDate() - 1;
            if (Picker->MinDate() != 0 && Read <= Picker->MinDate())
                Read = Picker->MinDate() + 1;
        }
        if (IsDate)
            Value = Read;
    }
    Picker->SetKind(Time ? dtkTime : dtkDate);
    Picker->SetDateMode(FEditControlType == edDateEditUpDown ? dmUpDown : dmComboBox);
    Picker->SetDateTime(Value);
}

void TExStringGrid::ShowRichEditor(TRect R, Integer ACol, Integer ARow, TColor C)
{
    TExRichEdit* Editor = GetInplaceRichEdit();
    Editor->ReCreate();
    Editor->SetParent(this);
    Editor->SetBorderStyle(bsNone);
    CellToRich(RealColIndex(ACol), ARow, Editor);
    // Select-all runs before the editor is presented and gets the focus.
    if (FNavigation->EditSelectAll())
        Editor->SelectAll();
    PresentEditor(Editor, R, C, ACol, ARow);
    // Done after PresentEditor so the client rectangle is the final one; the text keeps a 2-pixel
    // margin on each side.
    TRect Text = Editor->ClientRect();
    InflateRect(Text, -2, -2);
    Editor->Perform(EM_SETRECT, 0, LPARAM(&Text));
}

void TExStringGrid::ShowCustomEditor(TRect R, Integer ACol, Integer ARow, TColor C)
{
    // Without an edit link nothing is shown and EditCtrl stays null.
    if (!FEditLink)
        return;
    FEditMode = true;
    FEditLink->Attach(this, TPoint(ACol, ARow));
    // A pop-up editor is built inside the pop-up form, at its origin and the pop-up's size; an
    // inline one sits in the grid over the whole cell rectangle.
    if (FEditLink->EditStyle() == esPopup) {
        FEditLink->ShowPopupForm(R);
        FEditLink->CreateEditor(FEditLink->PopupForm());
        FEditLink->SetRect(TRect(0, 0, FEditLink->PopupWidth(), FEditLink->PopupHeight()));
    } else {
        FEditLink->CreateEditor(this);
        FEditLink->SetRect(R);
    }
    FEditLink->SetVisible(true);
    TFont CellFont;
    CellEditorLook(this, ACol, ARow, &CellFont);
    FEditLink->SetCellProps(C, &CellFont);
    FEditLink->SetProperties();
    // OnGetEditorProp gets the link itself, after the cell's colour and font are set and before
    // the value is, so a handler can set up the editor before it shows the value.
    DoGetEditorProp(RealColIndex(ACol), ARow, FEditLink);
    FEditLink->SetEditorValue(GetEditText(ACol, ARow));
    FEditLink->SetFocus(true);
    FEditActive = true;
    EditCtrl = FEditLink->GetEditControl();
    // The start character goes only to an editor that has a control to receive it.
    if (EditCtrl)
        PostStartChar(EditCtrl);
}

// ---------------------------------------------------------------- committing

String TExStringGrid::SpinCellText(Integer ACol, Integer ARow)
{
    TGridSpin* Spin = FEditSpin;
    // With empty values allowed, a blank spin clears the cell instead of storing a number.
    if (Spin->AllowEmptyValue() && Trim(Spin->Text()).isEmpty())
        return String();
    switch (FEditControlType) {
    case edSpinEdit: return IntToStr(Spin->Value());
    case edFloatSpinEdit: {
        bool IsFloat = true;
        String Pattern = FFloatFormat;
        // FFloatFormat is the default; GetFloatFormat may replace the pattern for this cell.
        GetFloatFormat(ACol, ARow, IsFloat, Pattern);
        return Format(Pattern, {Spin->FloatValue()});
    }
    case edTimeSpinEdit: return Spin->Text();
    default: {
        // A text the spin cannot read is the cell's own (TGridSpin::TakesText).
        TDateTime Read;
        return TryStrToTypedDate(Spin->Text(), Read) ? DateToStr(Spin->DateValue()) : Spin->Text();
    }
    }
}

void TExStringGrid::CommitSpinEditor(Integer ACol, Integer ARow)
{
    // SpinCellText gets the real column for its format lookup; EditorToCell maps it back to the
    // displayed column itself.
    const Integer RealC = RealColIndex(ACol);
    EditorToCell(RealC, ARow, SpinCellText(RealC, ARow));
}

void TExStringGrid::HideEditControl(Integer ACol, Integer ARow)
{
    // While the grid is being destroyed nothing is closed or written.
    if (FDestroying || ComponentState().Contains(csDestroying))
        return;
    // An open drop-down closes first, as a click outside it closes it: no
    // key reaches it once its edit is over.
    if (IsDropDownEditor(FEditControlType))
        CloseDropDownOf(FEditControlType);
    // The one rule of every kind: an editor nobody changed writes nothing,
    // so the cell keeps its text byte for byte.
    const bool Write = EditorChanged();
    // The grid leaves editing before the editor goes: the focus the editor
    // hands back would open the cell's editor again, over the value being
    // written (a move from the program's code closes it this way).
    HideEditor();
    FSpecialEditor = false;
    // While set, EditorLostFocus ignores the focus leaving an editor as it is hidden here, so the
    // hide does not start again inside itself.
    FBlockKill = true;
    FStartEditChar = Char(0);
    const Integer RealC = RealColIndex(ACol);
    // A close on an editor not created does nothing.
    auto Close = [](TWinControl* Editor) {
        if (!Editor)
            return;
        Editor->SetEnabled(false);
        Editor->SetVisible(false);
    };
    const TEditorType Kind = FEditControlType;
    if (IsSpinKind(Kind) && FEditSpin) {
        // It shows, as it closes, the value its cell takes.
        if (Write)
            FEditSpin->ShowStoredValue();
        Close(FEditSpin);
        if (Write)
            CommitSpinEditor(ACol, ARow);
    } else if (Kind == edComboEdit || Kind == edComboList) {
        Close(EditCombo);
        // The combo and button kinds also need FEditMode still on.
        if (FEditMode && Write)
            EditorToCell(RealC, ARow, GetComboEdit()->Text());
    } else if (IsEditBtnKind(Kind)) {
        Close(EditBtn);
        if (FEditMode && Write)
            EditorToCell(RealC, ARow, GetEditBtn()->Text());
    } else if (Kind == edCheckBox) {
        Close(EditCheck);
    } else if ((Kind == edDateEdit || Kind == edDateEditUpDown) && FEditDate && DoDatePicker) {
        Close(FEditDate);
        // Typed fields that make no date leave the cell as it was.
        const bool Typed = FEditDate->EndTyping();
        if (Write)
            EditorToCell(RealC, ARow, !Typed ? FCellCache : FEditDate->Checked() ? FEditDate->Text() : String());
    } else if (Kind == edTimeEdit && FEditDate && DoDatePicker) {
        Close(FEditDate);
        const bool Typed = FEditDate->EndTyping();
        // The long time format is swapped for the picker's own format just for TimeToStr, then
        // restored, so other callers are not affected.
        const String Saved = FormatSettings.LongTimeFormat;
        if (!FEditDate->Format().isEmpty())
            FormatSettings.LongTimeFormat = FEditDate->Format();
        const String Value = TimeToStr(FEditDate->Time());
        FormatSettings.LongTimeFormat = Saved;
        if (Write)
            EditorToCell(RealC, ARow, Typed ? Value : FCellCache);
    } else if (Kind == edButton) {
        Close(GridButton);
    } else if (IsUnitBtnKind(Kind)) {
        Close(UnitEditBtn);
        if (Write)
            EditorToCell(RealC, ARow, GetUnitEditBtn()->Text() + GetUnitEditBtn()->UnitID());
    } else if (Kind == edCustom) {
        if (FControlLook->DropDownAlwaysVisible())
            FEditControlType = QueryCellEditor(RealC, ARow);
        if (FEditLink) {
            if (Write)
                EditorToCell(RealC, ARow, FEditLink->GetEditorValue());
            // A pop-up editor is not hidden here; both styles get their window procedure restored.
            if (FEditLink->EditStyle() != esPopup)
                FEditLink->SetVisible(false);
            FEditLink->RestoreWinProc();
        }
    } else if (Kind == edRichEdit && FInplaceRichEdit) {
        Close(FInplaceRichEdit);
        if (Write)
            EditorToCell(RealC, ARow, RichToString(FInplaceRichEdit));
    } else if (IsDropDownEditor(Kind)) {
        // The drop-down family writes, or does not, through EndCellEditor with the same decision.
        EndCellEditor(ACol, ARow, Write);
    } else if (Kind == edDateTimeEdit && FEditDateTime && DoDatePicker) {
        Close(FEditDateTime);
        const bool Typed = FEditDateTime->EndTyping();
        const String Value = FEditDateTime->Checked() ? DateAndTimeCellText(FEditDateTime->DateTime()) : String();
        if (Write)
            EditorToCell(RealC, ARow, Typed ? Value : FCellCache);
    }
    // Cleared for the next edit, after every write has been decided.
    FEditorSettled = false;
    FEditMode = false;
    // OnEditingDone-style handling runs only for an edit that really started, and not for the
    // normal kind.
    if (FEditControlType != edNormal && FEditActive)
        DoEditingDone(RealC, ARow);
    FBlockKill = false;
    FEditActive = false;
    EditCtrl = nullptr;
}

void TExStringGrid::EditorLostFocus()
{
    // A focus loss closes the edit unless HideEditControl is already hiding it, or the grid is
    // going away.
    if (!FBlockKill && !FDestroying && !ComponentState().Contains(csDestroying))
        HideInplaceEdit();
}

void TExStringGrid::HideCellEdit()
{
    HideEditControl(Col(), Row());
}

void TExStringGrid::ShowCellEdit()
{
    // Sent to the grid itself, the same way as pressing F2.
    SendMessage(Handle(), WM_KEYDOWN, VK_F2, 0);
}

void TExStringGrid::EditorToCell(Integer ACol, Integer ARow, const String& Value)
{
    // The edit text is set at the displayed column and the cell at the real one, edit text first.
    SetEditText(DisplColIndex(ACol), ARow, Value);
    SetCells(ACol, ARow, Value);
}

void TExStringGrid::RestoreCurrentCell()
{
    const Integer RealC = RealColIndex(Col());
    // The text cached when the cell was entered goes back into the cell, and the edit text is read
    // again from it.
    SetCells(RealC, Row(), FCellCache);
    SetEditText(Col(), Row(), Cells(RealC, Row()));
}

// ---------------------------------------------------------------- the combo item list

void TExStringGrid::ClearComboString()
{
    // One list serves every combo cell; changing it affects whichever cell opens the combo next.
    GetComboEdit()->Items()->Clear();
}

void TExStringGrid::AddComboString(const String& S)
{
    GetComboEdit()->Items()->Add(S);
}

void TExStringGrid::AddComboStringObject(const String& S, TObject* AObject)
{
    GetComboEdit()->Items()->AddObject(S, AObject);
}

bool TExStringGrid::RemoveComboString(const String& S)
{
    // Only the first entry equal to S is removed; false when there is none.
    const Integer Idx = GetComboEdit()->Items()->IndexOf(S);
    if (Idx < 0)
        return false;
    GetComboEdit()->Items()->Delete(Idx);
    return true;
}

bool TExStringGrid::SetComboSelectionString(const String& S)
{
    const Integer Idx = GetComboEdit()->Items()->IndexOf(S);
    if (Idx < 0)
        return false;
    // FComboIdx chooses the item a combo shows for a cell whose text is no item.
    FComboIdx = Idx;
    return true;
}

void TExStringGrid::SetComboSelection(Integer Idx)
{
    // Not range-checked here; ShowListItemForCell shows the cell's text for an index outside the
    // list.
    FComboIdx = Idx;
}

Integer TExStringGrid::GetComboCount()
{
    return GetComboEdit()->Items()->Count();
}

Integer TExStringGrid::GetComboIndex(Integer ACol, Integer ARow)
{
    // The handlers run first, so they can load this cell's list before the lookup; -1 when the
    // text is not an item.
    DoGetEditorProp(ACol, ARow, nullptr);
    return GetComboEdit()->Items()->IndexOf(Cells(ACol, ARow));
}

void TExStringGrid::SetComboIndex(Integer ACol, Integer ARow, Integer Value)
{
    DoGetEditorProp(ACol, ARow, nullptr);
    // Indexes outside the list are ignored and the cell keeps its text.
    if (Value >= 0 && Value < GetComboEdit()->Items()->Count())
        SetCells(ACol, ARow, GetComboEdit()->Items()->Strings(Value));
}

// ---------------------------------------------------------------- event relays

void TExStringGrid::DateTimePickerChange(TObject*)
{
    // The change is tracked before the user's handler runs.
    EditorValueChanged();
    if (OnDateTimeChange && FEditDateTime)
        OnDateTimeChange(this, Col(), Row(), FEditDateTime->DateTime());
}

void TExStringGrid::DatePickerChange(TObject*)
{
    EditorValueChanged();
    // Only reported when OnEditChange is set; the value is the time text for a time picker,
    // otherwise the date text.
    if (!OnEditChange || !FEditDate)
        return;
    const bool Time = FEditDate->Kind() == dtkTime;
    OnEditChange(this, Col(), Row(), Time ? TimeToStr(FEditDate->Time()) : DateToStr(FEditDate->Date()));
}

void TExStringGrid::WatchCalendarPresses(TDateTimePicker* Picker)
{
    // Only a picker with a calendar pop-up is watched.
    QCalendarWidget* Calendar = Picker->DateTimeEdit()->calendarPopup() ? Picker->DateTimeEdit()->calendarWidget()
                                                                         : nullptr;
    if (!Calendar)
        return;
    // A press outside the open calendar closes its window, and WM_CANCELMODE ends the mouse
    // capture the calendar held.
    WatchPopupPresses(Calendar->window(), Picker->Handle(), [this, Calendar] {
        Calendar->window()->close();
        // The calendar held the mouse: a drag of the press that opened it ends.
        Perform(WM_CANCELMODE, 0, 0);
    });
}

void TExStringGrid::DatePickerCloseUp(TObject*)
{
    // The handler gets the row before the column.
    if (OnDatePickerCloseUp)
        OnDatePickerCloseUp(this, Row(), Col());
    // With DirectDateClose, closing the calendar also ends the edit.
    if (FMouseActions->DirectDateClose())
        HideInplaceEdit();
}

void TExStringGrid::DatePickerDropDown(TObject*)
{
    if (FEditDate) {
        // Styled each time it opens, so property changes made since the last opening apply.
        StyleDropDownCalendar(FEditDate);
        WatchCalendarPresses(FEditDate);
    }
    if (OnDatePickerDropDown)
        OnDatePickerDropDown(this, Row(), Col());
}

void TExStringGrid::GridButtonClick(TObject*)
{
    if (OnButtonClick)
        OnButtonClick(this, Col(), Row());
}

void TExStringGrid::DoGetEditorProp(Integer ACol, Integer ARow, TEditLink* AEditLink)
{
    if (OnGetEditorProp)
        OnGetEditorProp(this, ACol, ARow, AEditLink);
    // The second handler gets the row before the column, and no edit link.
    if (OnGetEditorPropInt)
        OnGetEditorPropInt(this, ARow, ACol);
}

bool TExStringGrid::DoCellChanging(Integer OldRow, Integer OldCol, Integer NewRow, Integer NewCol)
{
    // All three handlers share one Allow, so a later one can overrule an earlier one; a move of
    // row only asks OnRowChanging, then OnCellChanging.
    bool Allow = true;
    if (OldRow != NewRow && OnRowChanging)
        OnRowChanging(this, OldRow, NewRow, Allow);
    if (OldCol != NewCol && OnColChanging)
        OnColChanging(this, OldCol, NewCol, Allow);
    // FDisableChange silences only the cell handler, not the row and column ones.
    if ((OldRow != NewRow || OldCol != NewCol) && !FDisableChange && OnCellChanging)
        OnCellChanging(this, OldRow, OldCol, NewRow, NewCol, Allow);
    return Allow;
}

bool TExStringGrid::CanShowFixedDropDown(Integer ACol, Integer ARow)
{
    // Allowed unless the handler says otherwise.
    bool Allow = true;
    if (OnCanShowFixedDropDown)
        OnCanShowFixedDropDown(this, ACol, ARow, Allow);
    return Allow;
}

void TExStringGrid::DisableEditing()
{
    SetOptions(Options() - TGridOptions{goEditing});
}

bool TExStringGrid::IsDesigning()
{
    return ComponentState().Contains(csDesigning);
}

void TExStringGrid::InvalidateGrid()
{
    Invalidate();
}

void TExStringGrid::DoStartBlockFocus()
{
    if (OnStartBlockFocus)
        OnStartBlockFocus(this);
}

void TExStringGrid::DoEndBlockFocus()
{
    if (OnEndBlockFocus)
        OnEndBlockFocus(this);
}

void TExStringGrid::StartFocusBlock()
{
    FFocusBlocked = true;
    DoStartBlockFocus();
}

void TExStringGrid::EndFocusBlock()
{
    // The exchange makes the end event fire only for a block that was started; a second
    // EndFocusBlock is silent.
    if (std::exchange(FFocusBlocked, false))
        DoEndBlockFocus();
}

// ---------------------------------------------------------------- entering a cell

void TExStringGrid::DecideEditing(Integer ACol, Integer ARow)
{
    const Integer C = RealColIndex(ACol);
    // Either the grid's own edit mode or a special editor counts as an open editor.
    const bool EditorOpen = FEditMode || EditorMode();
    auto CloseEditor = [this] {
        if (FSpecialEditor)
            HideEditControl(Col(), Row());
        if (EditorMode())
            HideEditor();
    };
    if (IsClickControlCell(C, ARow)) {
        bool Editable = true;
        CanEditCell(C, ARow, Editable);
        // FEditDisable records a click-control cell that refuses editing while editing is on,
        // unless it is already set.
        if (!FEditDisable)
            FEditDisable = !Editable && EditingOn();
        // An editable click-control cell turns goEditing on, unless rows are selected whole; the
        // open editor is left as it is.
        if (Editable && !Options().Contains(goEditing) && !Options().Contains(goRowSelect)) {
            FEditChange = true;
            SetOptions(Options() + TGridOptions{goEditing});
        }
        return;
    }
    // FEditDisable marks goEditing as removed by this method, so it still counts as on and a later
    // editable cell turns it back on.
    bool Editable = Options().Contains(goEditing) || FEditDisable;
    CanEditCell(C, ARow, Editable);
    if (FMouseActions->DirectEdit() && HasNoEditor(C, ARow))
        Editable = false;
    if (FMouseActions->EditOnDblClickOnly())
        Editable = false;
    if (Editable) {
        FEditDisable = false;
        if (!Options().Contains(goEditing)) {
            // The old text is stored only when no editor is open, so an open edit keeps the text
            // it started from.
            if (!EditorOpen)
                StoreOldCellText(ACol, ARow);
            TGridOptions O = Options();
            // With RangeSelectAndEdit, editing replaces row selection.
            if (FMouseActions->RangeSelectAndEdit())
                O.Exclude(goRowSelect);
            O.Include(goEditing);
            // FEditChange is set before SetOptions, so the option change is known to come from
            // here.
            FEditChange = true;
            SetOptions(O);
        }
        return;
    }
    // A cell that may not be edited closes any editor, then turns goEditing off and notes that in
    // FEditDisable.
    CloseEditor();
    if (Options().Contains(goEditing)) {
        FEditChange = true;
        SetOptions(Options() - TGridOptions{goEditing});
        FEditMode = false;
        SetEditorMode(false);
        FEditDisable = true;
    }
}

void TExStringGrid::RepaintRowIndicators(Integer OldRow, Integer NewRow)
{
    // Only with a row indicator and a fixed column, whose cells in column 0 are repainted for both
    // rows.
    if (FRowIndicator->Empty() || TBaseGrid::FixedCols() == 0)
        return;
    RepaintCell(0, OldRow);
    RepaintCell(0, NewRow);
}

bool TExStringGrid::ScrollAboveFooters(Integer ARow)
{
    const Integer FixedR = TBaseGrid::FixedRows();
    auto HiddenBelow = [this, ARow](Integer Covered) {
        const TRect R = CellRect(0, ARow);
        return !IsRectEmpty(R) && R.Bottom > ClientHeight() - Covered;
    };
    auto ScrollOne = [this] {
        if (TopRow() < RowCount() - 1)
            SetTopRow(TopRow() + 1);
    };
    if (FFloatingFooter->Visible()) {
        if (FFloatingFooter->FooterStyle() == fsFixedLastRow) {
            // A row below the visible ones becomes the lowest visible row (FixedR 1, 10 visible
            // rows, ARow 25 gives top row 16).
            if (ARow >= TopRow() + VisibleRowCount())
                SetTopRow(std::max(FixedR, ARow + FixedR - VisibleRowCount()));
            // One more row is scrolled when the fixed last row covers the target row's bottom.
            if (HiddenBelow(RowHeights(RowCount() - 1)))
                ScrollOne();
            // The last row is the footer itself, so it cannot be selected.
            if (ARow == RowCount() - 1)
                return false;
        } else {
            UpdateFooter();
            if (HiddenBelow(FFloatingFooter->Height()))
                ScrollOne();
        }
    }
    if (FSearchFooter->Visible()) {
        Integer Before = -1;
        // Scrolls row by row until the search panel no longer covers the row; the loop stops when
        // the top row no longer moves, at the end of the grid.
        while (HiddenBelow(SearchPanel()->Height()) && TopRow() != Before) {
            Before = TopRow();
            ScrollOne();
        }
    }
    return true;
}

bool TExStringGrid::SelectCell(Integer ACol, Integer ARow)
{
    // Set during the merged-cell redirect below, so the nested selects go through.
    if (FForceSel) {
        RepaintRowIndicators(Row(), ARow);
        return true;
    }
    if (!Parent())
        return true;
    // Read before anything moves; it becomes FCellCache once the cell is selected.
    FEditText = GetEditText(ACol, ARow);
    if (!ScrollAboveFooters(ARow))
        return false;
    if (ACol < 0 || ARow < 0)
        return false;
    const Integer RealC = RealColIndex(ACol);
    // A merged cell other than the base moves the selection to its base cell and refuses this
    // select; FForceSel is lowered even if the move throws.
    if (IsMergedNonBaseCell(RealC, ARow) && !Options().Contains(goRangeSelect)) {
        const TPoint B = BaseCell(RealC, ARow);
        FForceSel = true;
        try {
            SetCol(DisplColIndex(B.X));
            TBaseGrid::SetRow(B.Y);
        } catch (...) {
            FForceSel = false;
            throw;
        }
        FForceSel = false;
        RepaintCell(DisplColIndex(B.X), B.Y);
        if (FMouseActions->DirectEdit())
            ShowInplaceEdit();
        return false;
    }
    // A disabled row cannot be selected when disabled rows are skipped.
    if (ARow < RowCount() && FUseEnabledRows && FNavigation->SkipDisabledRows() && !RowEnabled(ARow))
        return false;
    DecideEditing(ACol, ARow);
    bool Result = false;
    // A special editor holds the edit when its control exists and the grid's text edit does not
    // have the focus.
    const bool OtherEditorOpen = FSpecialEditor && EditCtrl && !(InplaceEditor() && InplaceEditor()->Focused());
    if (!OtherEditorOpen) {
        // An open text edit is validated before another cell becomes current.
        if (FEditing && InplaceEditor() && InplaceEditor()->Visible() && !ValidateCell(TextEditorValue()))
            return false;
        const bool Allow = DoCellChanging(Row(), Col(), ARow, ACol);
        if (IsFixedCell(RealC, ARow) || !Allow)
            Result = Allow && Options().Contains(goRowSelect);
        else
            Result = TBaseGrid::SelectCell(ACol, ARow);
    } else {
        // Validation can change FCellCache, so it is put back when the move is refused.
        const String Cached = FCellCache;
        const bool Valid = ValidateEditorText(EditCtrl->Text());
        const bool Allow = DoCellChanging(Row(), Col(), ARow, ACol);
        // The base select runs only when the value is valid and every handler allows the move.
        Result = Valid && Allow && TBaseGrid::SelectCell(ACol, ARow);
        if (!Result) {
            FCellCache = Cached;
            return false;
        }
        // Col() and Row() are still the cell being left, so the editor writes its value there.
        HideEditControl(Col(), Row());
    }
    if (Result)
        AfterCellSelected(ACol, ARow);
    return Result;
}

void TExStringGrid::AfterCellSelected(Integer ACol, Integer ARow)
{
    RepaintRowIndicators(Row(), ARow);
    if (FISelect)
        FISelect->SelectionChanged(ACol, ARow);
    if (FActiveCellShow)
        RepaintActiveCellHeaders(Col(), Row(), ACol, ARow);
    if (ActiveRowShow()) {
        RepaintRow(Row());
        RepaintRow(ARow);
    }
    // Reported only when the row changes and the grid is not loading.
    if (!ComponentState().Contains(csLoading) && ARow != FOldRowSel) {
        if (OnRowUpdate)
            OnRowUpdate(this, FOldRowSel, ARow);
        FOldRowSel = ARow;
    }
    // The previous selection's rectangle and hooked borders go.
    if (FSelectionRectangle || OnGetCellBorder)
        for (Integer R = Selection().Top; R <= Selection().Bottom; ++R)
            RepaintRow(R);
    // The new cell's text, read before any scrolling, is the text a restore puts back.
    FCellCache = FEditText;
}
