#pragma once
// The string grid's in-place editors: its own text editor TExInplaceEdit
// (ExGrid_InplaceEdit.cpp), the eight shared cell editor controls
// (ExGrid_CellEditors.cpp); the link of edCustom cells is ExGrid_EditLink.h.
#include "grid/base/ESGEdit.h"
#include "grid/base/EsgCombo.h"
#include "grid/base/EsgDateTimePicker.h"
#include "grid/base/ExDateTimePicker.h"
#include "grid/base/esgspin.h"
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_EditLink.h"
#include "rtl/Grids.h"

// ---------------------------------------------------------------------------
// The grid's own text editor.

class TExInplaceEdit : public TInplaceEdit {
public:
    explicit TExInplaceEdit(TComponent* AOwner);

    bool VAlign() const { return FValign; }
    void SetVAlign(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    Integer LengthLimit() const { return FLengthLimit; }
    void SetLengthLimit(Integer Value) { FLengthLimit = Value; }
    // Auto-completion after a key-up.
    void DoChange();

    bool GotKey = false;
    bool Workmode = true;
    // The value to check when the edit ends: the text where it changed,
    // else the cell's own text, which the editor may show otherwise (tags
    // left out).
    String CellValue(const String& Typed) const;

protected:
    void CreateWnd() override;
    void UpdateContents() override;
    // Multi-line but for password cells.
    bool MultiLineWanted() const override;
    void BoundsChanged() override;
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WMKeyDown(TWMKey& Message) override;
    void WMKeyUp(TWMKey& Message) override;
    void WMChar(TWMKey& Message) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void WMPaste(TMessage& Message) override;
    void WMCut(TMessage& Message) override;
    void WMCopy(TMessage& Message) override;
    void WMLButtonDblClk(TWMMouse& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;

private:
    // Validates T; on failure shows the text validation left, selects it
    // (or puts the caret at the end) and restores the grid's old text.
    bool ValidateOrRestore(const String& T);
    // Whether a typed character is taken by the editor kind (Key may change).
    bool FilterChar(Char& Key, bool Ctrl);
    // Walks out of the editor at the text's edge (Left: backward).
    void WalkOut(bool Backward);
    void AdvanceAfterLimit();
    // Whether the caret stands on the first (Last: the last) line of the
    // text; a single-line editor has one line.
    bool CaretOnEdgeLine(bool Last) const;
    // Stores T in the current cell and validates it, the editor showing the
    // text validation left; false (restored as after a failed Tab) when it
    // failed.
    bool StoreAndValidate(const String& T);
    // The row sized to the text while typing; ForNewLine: for the line that
    // Ctrl+Enter or Shift+Enter is about to add.
    void SizeRow(bool ForNewLine);
    // A line break typed at the caret.
    void TypeLineBreak();
    // The edit mask is filled and the caret stands at its end.
    bool MaskComplete() const;

    TExStringGrid* FGrid;
    Integer FSelKeyDown = 0;
    Integer FOldSelStart = 0;
    Integer FLengthLimit = 0;
    bool FValign = false;
    bool FWordWrap = false;
    bool FGotFocus = false;
    Integer FColE = -1;
    Integer FRowE = -1;
    bool FAltBack = false;
    // Enter was refused on key down: its character is not validated again.
    bool FRefusedOnEnter = false;
    bool FMaskCharTyped = false;
};

// ---------------------------------------------------------------------------
// The shared cell editor controls.

class TGridCheckBox : public TCheckBox {
public:
    explicit TGridCheckBox(TComponent* AOwner);
    void ReCreate() { RecreateWnd(); }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;

private:
    TExStringGrid* FGrid;
};

class TGridSpin : public TEsgSpinEdit {
public:
    explicit TGridSpin(TComponent* AOwner);
    void ReCreate()
    {
        FStrayTyped = false;
        RecreateWnd();
    }
    void UpClick(TObject* Sender) override;
    void DownClick(TObject* Sender) override;
    // A step sets the value, whatever the spin showed (a number past the
    // range shows as its end): what it shows then is stored.
    void IncrementStep(bool Page) override;
    void DecrementStep(bool Page) override;
    // The value inside its range, in the form its cell takes it (the
    // integer without leading zeros, the float in the grid's float format,
    // an ISO date in the short date format).
    void ShowStoredValue();

protected:
    void WMKeyDown(TWMKey& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void Change() override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void DoExit() override;

private:
    void DoSpinClick(bool UpDown);
    // Home and End: the range's end (integers and floats), then OnSpinClick
    // with UpDown false for every spin type.
    void SetToLimit(bool Max);
    // A changed value as the cell will hold it (ShowStoredValue).
    void ShowStoredForm();
    // A time spin takes only a time (with or without seconds), a date spin
    // only a date that exists as typed (in the short date format's field
    // order, or ISO), either the text it was opened with or an
    // empty text where it allows an empty value, and neither a text typed
    // with a character it has not (":" in a date); a text it does not take
    // is refused on Enter, Tab and leaving alike.
    bool TakesText(const String& Value) const;
    // Puts the cell's text from when editing began back; the editor stays.
    void RefuseText();
    // A character neither a date nor a time has, typed into a date or time
    // spin: the spin drops it, and the digits after it would read as the
    // next fields.
    bool IsStrayChar(Char Key) const;
    TExStringGrid* FGrid;
    bool FStrayTyped = false;
};

class TGridCombo : public TEsgUnlistedCombo {
public:
    explicit TGridCombo(TComponent* AOwner);
    // Value in the edit field; in a list the item of exactly that text, or
    // Value itself with no item chosen: the cell's text the list shows is
    // what Enter keeps.
    void ShowValue(const String& Value);
    // The item of exactly that text, -1 for none.
    Integer ItemOf(const String& Value) const;
    // Item Index chosen and shown, no text of its own kept.
    void ShowItem(Integer Index);
    // The grid chose the item shown: the list's change runs as for a
    // change of its text.
    void ItemChosen() { Change(); }
    // An edit field without Qt's own completion, which ignores case and
    // turns the text into an item's as the field is left: the grid
    // completes by its Lookup.
    void SetEditable(bool Value);
    // Lookup completion.
    void DoChange();
    void SizeDropDownWidth();
    // The caret of the focused editable combo: at the end (unless the
    // grid selects all) or, when a click opened it, under the mouse.
    void PlaceCaret();

    // The grid drops the list as it opens the editor (DirectComboDrop,
    // DropDownAlwaysVisible): the highlighted item is no choice yet.
    void DropWithTheEditor();
    // The editor filled from its cell shows this item: another one from
    // here on is the user's choice.
    void NoteFilledItem() { FLastItem = ItemIndex(); }

    bool WorkMode = true;
    TNotifyEvent OnReturnKey;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void Change() override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void CMEnter(TMessage& Message) override;
    void DoExit() override;
    void DropDown() override;
    // The user chose an item: a click on one in the open list, Enter in a
    // list the user opened, or another item by the keys; each is stored,
    // the highlighted item too.
    void Select() override;

private:
    friend class TComboListWatch;
    bool IsSpecialKey(Word Key, TShiftState Shift) const;
    bool Editable() const { return Style() != csDropDownList; }
    void RaiseComboChange();
    // Enter and the arrow keys: false when the validation failed.
    bool ValidateKey();
    void CursorWalk(Word Key);
    // The open list's window watched (TComboListWatch).
    void WatchList();
    TExStringGrid* FGrid;
    // The user opened the list (Alt+Down, F4, a click): Enter in it picks.
    bool FListByUser = false;
    bool FDroppingWithEditor = false;
    // A click on an item or Enter in the list before Qt reports the choice.
    bool FPicking = false;
    Integer FLastItem = -1;
};

class TGridDatePicker : public TEsgDateTimePicker {
public:
    explicit TGridDatePicker(TComponent* AOwner);
    void ReCreate() { RecreateWnd(); }

    bool Weeknumbers = false;
    bool ShowToday = true;
    bool ShowTodayCircle = true;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void DoExit() override;
    void PaintOver(TCanvas* Canvas) override;
    // A filled field leads to the next one, whatever AutoTab would say.
    void FieldFilled(bool Last) override;

private:
    // The cell's value back in the picker (unreadable: now).
    void ShowCellValue();
    // Ctrl+V and Shift+Insert: the clipboard's date (or time), or a beep.
    void PasteValue();
    // The typed fields end; a date or time that does not exist (31/02,
    // 25:61) is refused: the cell's value comes back, false. The date keys
    // typed (TypedDateKeys, taken before a key that ends their run) are
    // read as a pasted date is (TryReadTypedDate), and the date read is
    // what shows and is stored.
    bool TakesTypedValue(const String& Keys, const TTypedDateForm& Form);
    bool TakesTypedValue();
    TExStringGrid* FGrid;
};

class TGridDateTimePicker : public TExDateTimePicker {
public:
    explicit TGridDateTimePicker(TComponent* AOwner);

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void DoExit() override;

private:
    // As the date picker's, with the date and time the cell had.
    bool TakesTypedValue();
    TExStringGrid* FGrid;
};

class TGridEditBtn : public TEsgEditBtn {
public:
    explicit TGridEditBtn(TComponent* AOwner);
    void ReCreate() { RecreateWnd(); }
    void DoLookup();

    bool WorkMode = true;
    bool StopEditAfterClick = false;

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WMChar(TWMKey& Message) override;
    void WMPaste(TMessage& Message) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void DblClick() override;
    void Change() override;
    void DoExit() override;

private:
    void BtnClick(TObject* Sender);
    TExStringGrid* FGrid;
    Integer FSelKeyDown = 0;
};

class TGridUnitEditBtn : public TEsgUnitEditBtn {
public:
    explicit TGridUnitEditBtn(TComponent* AOwner);
    void ReCreate() { RecreateWnd(); }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMChar(TWMKey& Message) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void DoExit() override;

private:
    void BtnClick(TObject* Sender);
    TExStringGrid* FGrid;
};

class TGridButton : public TButton {
public:
    explicit TGridButton(TComponent* AOwner);
    void ReCreate() { RecreateWnd(); }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void DoExit() override;

private:
    void ClickThroughGrid();
    void LeaveToGrid();
    TExStringGrid* FGrid;
};

// The editors of fixed cells, shown over a header cell (ExGrid_Items.cpp):
// Enter types nothing; leaving commits through StopEdit, which validates
// with OnCellValidate and keeps the editor open on a refusal.
template <class TBase>
class TFixedCellEditor : public TBase {
public:
    explicit TFixedCellEditor(TComponent* AOwner);
    bool StopEdit();

    Integer FRow = -1;
    Integer FCol = -1;  // real column

protected:
    void KeyPress(Char& Key) override
    {
        if (Key == Char(VK_RETURN))
            Key = Char(0);
        TBase::KeyPress(Key);
    }
    // Hiding the editor on an accepted value moves the focus away again:
    // that exit commits nothing more.
    void DoExit() override
    {
        TBase::DoExit();
        if (!FStopping && TBase::Visible())
            StopEdit();
    }

private:
    TExStringGrid* FGrid;
    bool FStopping = false;
};

// Without a border.
class TGridTransEdit : public TFixedCellEditor<TEdit> {
public:
    explicit TGridTransEdit(TComponent* AOwner);
};

class TGridTransCombo : public TFixedCellEditor<TComboBox> {
public:
    using TFixedCellEditor<TComboBox>::TFixedCellEditor;
};

// The kinds the grid's own text editor edits.
bool IsGridTextEditor(TEditorType E);

// Ctrl+Home and Ctrl+End are the grid's jump keys in the editors with an
// edit field (the field does not take them, and Qt handed them on to the
// grid under the open editor): the edit ends as leaving it ends (the grid
// takes the focus; a changed value is checked and stored, a refused one
// keeps the editor and the grid stays), then the grid jumps. False for
// any other key.
bool LeavesForGridJump(TExStringGrid* Grid, Word Key, TShiftState Shift);

// A press outside Popup, on the window of the Editor that opened it,
// closes the pop-up (Close) and then reaches what is under it: a click on
// another cell ends the edit there (ExGrid_CellEditors.cpp).
void WatchPopupPresses(QWidget* Popup, QWidget* Editor, std::function<void()> Close);

// An editor's look over the cell at display column ACol: the cell's visual
// properties with remapped colours; Font and HA (when given) take the
// cell's font and horizontal alignment. Answers the brush colour.
TColor CellEditorLook(TExStringGrid* Grid, Integer ACol, Integer ARow, TFont* Font, TAlignment* HA = nullptr);

// Typed characters by the numeric and float kinds, shared by the text
// editor and the button editors: whether Key is taken; Beep tells whether
// a refusal sounds.
bool AcceptNumericChar(Char Key, const String& Text, Integer SelStart, const String& SelText, bool Positive,
                       bool& Beep);
bool AcceptFloatChar(Char Key, const String& Text, Integer SelStart, const String& SelText, bool Positive,
                     bool Ctrl, bool& Beep);
// A pasted text for the editor kind: false when refused; Text may be converted.
bool AcceptPastedText(TEditorType Kind, const String& ValidChars, String& Text);
// The clipboard's text, when it holds text and OnClipboardPaste and
// OnClipboardBeforePasteCell (Sender = Editor) allow the paste.
bool ClipboardTextToPaste(TExStringGrid* Grid, TObject* Editor, String& Clip);
// The caret of an editor opened by a mouse click goes to the character
// under the mouse, when the mouse is inside the editor.
void CaretToMouse(TCustomEdit* Edit);
// Text with the clipboard text put in place of the selection; the pasted
// part's start and length.
String PasteInto(const String& Text, Integer SelStart, Integer SelLength, String Clip);
