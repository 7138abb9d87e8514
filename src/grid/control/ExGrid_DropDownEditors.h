#pragma once
// The grid's drop-down cell editors: each drop-down editor tied to the
// string grid that owns it. Enter, Tab, Escape, the arrow and paging keys
// become the grid's commit, validation and navigation; changes go to the
// grid's OnEditChange, typed characters to its OnKeyPress; losing the focus
// ends the grid's editing. One family, written once as TGridDropDownEditor
// over the base editor; each member adds its differences.
// Construct them with NewObject<T>(Grid), as every drop-down editor.
#include "grid/control/ExCustomGridDropDown.h"
#include "grid/control/ExGrid.h"
#include "grid/dropdown/ExCalculatorDropDown.h"
#include "grid/dropdown/ExColorPickerDropDown.h"
#include "grid/dropdown/ExDetailDropDown.h"
#include "grid/dropdown/ExImagePickerDropDown.h"
#include "grid/dropdown/ExMemoDropDown.h"
#include "grid/dropdown/ExMultiColumnDropDown.h"
#include "grid/dropdown/ExTimePickerDropDown.h"
#include "grid/dropdown/ExTrackBarDropDown.h"

// The cell editor kinds that open a drop-down editor of this family.
bool IsDropDownEditor(TEditorType Kind);

// KeysToBase: the keys the family does not take go on to the base editor's
// own key handling (else to the drop-down's); PressesToBase the same for
// typed characters.
template <class TBase, bool KeysToBase, bool PressesToBase>
class TGridDropDownEditor : public TBase {
public:
    // The owner must be the grid (EInvalidCast otherwise).
    explicit TGridDropDownEditor(TComponent* AOwner);

    bool Forced = false;
    bool WorkMode = true;
    TExStringGrid* FGrid = nullptr;

    // The value the editor gives its cell.
    virtual String CellText() const { return this->GetText(); }

protected:
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void DoExit() override;
    void CMWantSpecialKey(TCMWantSpecialKey& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void DoBeforeDropDown() override;
    void DoHideDropDown(bool Cancel) override;

    // The members' differences.
    // The text put back after a commit or an Escape.
    virtual void RestoreText(const String& Value) { this->SetPlainText(Value); }
    virtual bool IsSpecialKey(Word Key, TShiftState Shift) const;
    // The keys that commit through validation before moving on.
    virtual bool CommitKey(Word Key) const { return Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN; }
    virtual void BeforeCommit(Word) {}
    // Enter and Escape claimed as special keys.
    virtual bool ClaimsEnterAndEscape() const { return false; }
    // A mouse-started edit puts the caret at the click.
    virtual bool CaretAtClick() const { return false; }
    // Text can be the cell's value: one it cannot is refused on every way
    // out (Enter, Tab, the move keys, leaving), and the cell keeps its text.
    virtual bool TakesText(const String&) const { return true; }

private:
    void BaseKeyDown(Word& Key, TShiftState Shift);
    void BaseKeyPress(Char& Key);
    // Writes the text into the current cell and validates it; false, with
    // the grid's replacement text shown, when refused.
    bool Commit(bool SelectAll);
    void PlaceCaretAtClick();
    // After a commit: the open pop-up closed, the editor showing the cell.
    void ClosePopupKeepingCell();
    // The focus went into the editor's own pop-up.
    bool InOwnPopup() const;
};

class TGridTrackbarDropDown : public TGridDropDownEditor<TExTrackBarDropDown, false, false> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;
    void DoChange() {}

protected:
    void RestoreText(const String& Value) override { SetText(Value); }
    bool ClaimsEnterAndEscape() const override { return true; }
    bool CaretAtClick() const override { return true; }
};

class TGridMemoDropDown : public TGridDropDownEditor<TExMemoDropDown, false, false> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;

protected:
    bool CaretAtClick() const override { return true; }
};

class TGridCalculatorDropDown : public TGridDropDownEditor<TExCalculatorDropdown, false, true> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;

protected:
    // Enter completes the pending calculation first.
    void BeforeCommit(Word Key) override
    {
        if (Key == VK_RETURN)
            CalcResult();
    }
    bool CaretAtClick() const override { return true; }
};

class TGridTimepickerDropDown : public TGridDropDownEditor<TExTimePickerDropDown, true, false> {
public:
    explicit TGridTimepickerDropDown(TComponent* AOwner);
    // The cell's text has been given to the editor.
    void Filled(const String& Cell_Text)
    {
        FFilledText = GetText();
        FCellText = Cell_Text;
    }
    // The cell keeps its own text (an empty one among them, which the mask
    // shows as its separators) while the editor shows it as given; a time
    // typed field by field is taken as typed.
    String CellText() const override
    {
        const String Text = TypedText();
        return Text == FFilledText ? FCellText : Text;
    }

protected:
    // A time, or the cell's own text.
    bool TakesText(const String& Text) const override
    {
        return !TypingSpoilt() && (Text == FCellText || IsTimeText(Text));
    }
    // The grid judges the typed text.
    void TypedTimeEnds() override {}
    // No error box in the middle of an edit: a beep, the text kept as typed
    // for the user to mend, and the cell's own text kept unless a time is
    // typed (Enter, Tab and leaving refuse any other text).
    void TypedTimePastTheClock() override { MessageBeep(0); }
    void RestoreText(const String& Value) override { ShowTextNotTyped(Value); }

private:
    String FFilledText;
    String FCellText;
};

class TGridDetailPickerDropDown : public TGridDropDownEditor<TExDetailDropDown, true, false> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;
};

class TGridGridDropDown : public TGridDropDownEditor<exmulticolumn::TExMultiColumnDropDown, true, true> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;
};

class TGridExGridDropDown : public TGridDropDownEditor<exgriddropdown::TCustomExGridDropDown, true, true> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;
};

// Only Enter commits; while open, the picker takes every key but Tab,
// Enter and Escape.
class TGridColorDropDown : public TGridDropDownEditor<TExColorPickerDropDown, true, false> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;
    // The cell's colour given to the editor.
    void Filled(TColor CellColor);
    // A cancel (Escape, a click outside the open list) gives back the
    // cell's colour, whatever the list highlighted: the picker alone keeps
    // the colour last moved to when the one it opened with is no entry of
    // its list.
    void DoHideDropDown(bool Cancel) override;

protected:
    bool IsSpecialKey(Word Key, TShiftState Shift) const override;
    bool CommitKey(Word Key) const override { return Key == VK_RETURN; }
    bool ClaimsEnterAndEscape() const override { return true; }

private:
    TColor FCellColor = clNone;
};

class TGridImageDropDown : public TGridDropDownEditor<TExImagePickerDropDown, false, false> {
public:
    using TGridDropDownEditor::TGridDropDownEditor;
};
