// The grid's own text editor: character and paste filters by editor kind,
// lookup completion, validation when the user leaves the cell, the walk to
// neighbouring cells at the text's edges, and the clipboard and change
// events.
#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid_Editors.h"

#include "rtl/Clipbrd.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <utility>

namespace {

bool IsControlKey(char16_t K)
{
    return K == 8 || K == 9 || K == 13 || K == 27;
}

bool IsDigit(char16_t K)
{
    return K >= u'0' && K <= u'9';
}

// The kinds in which Enter types a new line with LineFeedOnEnter.
bool TakesLineFeed(TEditorType Kind)
{
    switch (Kind) {
    case edNormal: case edCapital: case edMixedCase: case edLowerCase: case edUpperCase: case edValidChars:
        return true;
    default:
        return false;
    }
}

} // namespace

// Sets Beep on every path so the caller sounds only on refusal. A minus passes only with the caret
// at position 0 and no minus in the text yet, so "-12" can be typed but "1-2" and "--1" cannot.
bool AcceptNumericChar(Char Key, const String& Text, Integer SelStart, const String&, bool Positive, bool& Beep)
{
    const char16_t K = Key.unicode();
    Beep = false;
    if (IsControlKey(K) || IsDigit(K))
        return true;
    if (!Positive && K == u'-' && !Text.contains(u'-') && SelStart == 0)
        return true;
    Beep = true;
    return false;
}

bool AcceptFloatChar(Char Key, const String& Text, Integer SelStart, const String& SelText, bool Positive,
                     bool Ctrl, bool& Beep)
{
    const char16_t K = Key.unicode();
    Beep = false;
    if (IsControlKey(K) || IsDigit(K))
        return true;
    if (K == FormatSettings.DecimalSeparator.unicode())
        return !Text.contains(Key) || SelText.contains(Key);
    if (K == FormatSettings.ThousandSeparator.unicode())
        return false;
    if (K == u'-' && !Positive) {
        // Example: caret at 0 in "12" gives "-12". With "-4" fully selected a typed minus is also
        // taken, because it replaces the selected one.
        const bool Ok = (SelStart == 0 && !Text.contains(u'-')) || SelText.contains(u'-');
        Beep = !Ok;
        return Ok;
    }
    if (K == u',' || K == u'.' || K == u'-')
        return true;
    // Any other character passes only while Ctrl is held, and it never beeps.
    return Ctrl;
}

// Checks the whole text as it would look after the paste, not just the clipboard part. The case
// kinds rewrite Text in place and always accept. edValidChars requires every character to appear
// in ValidChars. Kinds not listed, edCapital among them, accept the text unchanged.
bool AcceptPastedText(TEditorType Kind, const String& ValidChars, String& Text)
{
    switch (Kind) {
    case edNumeric:
        return GetNumberKind(Text) == 0;
    case edPositiveNumeric:
        return GetNumberKind(Text) == 0 && !Text.contains(u'-');
    case edFloat:
        return GetNumberKind(Text) < 2;
    case edPositiveFloat:
        return GetNumberKind(Text) < 2 && !Text.contains(u'-');
    case edMixedCase:
        Text = ToMixedCase(Text);
        return true;
    case edLowerCase:
        Text = Text.toLower();
        return true;
    case edUpperCase:
        Text = Text.toUpper();
        return true;
    case edValidChars:
        for (const QChar C : Text)
            if (!ValidChars.contains(C))
                return false;
        return true;
    default:
        return true;
    }
}

// Clip is filled before either handler runs, so OnClipboardBeforePasteCell can rewrite it by
// reference for the current Col and Row. That handler runs only if OnClipboardPaste left Allow
// set, and either handler can veto the paste.
bool ClipboardTextToPaste(TExStringGrid* Grid, TObject* Editor, String& Clip)
{
    if (!Clipboard()->HasFormat(CF_TEXT))
        return false;
    Clip = Clipboard()->AsText();
    bool Allow = true;
    if (Grid->OnClipboardPaste)
        Grid->OnClipboardPaste(Editor, Allow);
    if (Allow && Grid->OnClipboardBeforePasteCell)
        Grid->OnClipboardBeforePasteCell(Editor, Grid->Col(), Grid->Row(), Clip, Allow);
    return Allow;
}

void CaretToMouse(TCustomEdit* Edit)
{
    // The mouse position is converted to client coordinates, and a point outside the client area
    // leaves the caret where it is.
    const TPoint P = Edit->ScreenToClient(Mouse->CursorPos());
    if (P.X < 0 || P.Y < 0 || P.X >= Edit->Width() || P.Y >= Edit->Height())
        return;
    // EM_CHARFROMPOS takes x in the low word and y in the high word, each as a signed 16-bit
    // value.
    const Integer Pos = Integer(Edit->Perform(EM_CHARFROMPOS, 0, LPARAM(Word(SmallInt(P.X))) | (LPARAM(Word(SmallInt(P.Y))) << 16)));
    Edit->SetSelStart(Pos);
    Edit->SetSelLength(0);
}

String PasteInto(const String& Text, Integer SelStart, Integer SelLength, String Clip)
{
    // Strips one trailing CRLF only when it is the clip's only CRLF, so a copied single line
    // "abc\r\n" pastes as "abc" while "a\r\nb\r\n" keeps its break.
    if (Clip.endsWith(QStringLiteral("\r\n")) && Clip.indexOf(QStringLiteral("\r\n")) == Clip.length() - 2)
        Clip.chop(2);
    // Replaces the selection with the clip: "hello" with SelStart 1, SelLength 3 and Clip "XY"
    // gives "hXYo".
    return Text.left(SelStart) + Clip + Text.mid(SelStart + SelLength);
}

// ---------------------------------------------------------------- TExInplaceEdit

TExInplaceEdit::TExInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner), FGrid(static_cast<TExStringGrid*>(AOwner))
{
}

void TExInplaceEdit::CreateWnd()
{
    // The length limit and wrapping are read from the grid each time the window is created, which
    // is why SetVAlign and SetWordWrap recreate it. GotKey and Workmode are reset so that lookup
    // completion is active in the new window.
    TInplaceEdit::CreateWnd();
    FLengthLimit = FGrid->MaxEditLength();
    FWordWrap = FGrid->WordWrap();
    SetLineWrap(FWordWrap);
    GotKey = false;
    Workmode = true;
}

bool TExInplaceEdit::MultiLineWanted() const
{
    // Every kind except edPassword may hold several lines, and TypeLineBreak types nothing when
    // MultiLine is off.
    return FGrid->FEditControlType != edPassword;
}

bool TExInplaceEdit::CaretOnEdgeLine(bool Last) const
{
    // Without the underlying text edit, every line counts as an edge line, so Up and Down always
    // leave the cell.
    const QPlainTextEdit* P = TextEdit();
    if (!P)
        return true;
    QTextCursor C = P->textCursor();
    // textCursor returns a copy, so this trial move leaves the real caret alone. movePosition
    // fails only when no line lies above or below.
    return !C.movePosition(Last ? QTextCursor::Down : QTextCursor::Up);
}

void TExInplaceEdit::TypeLineBreak()
{
    if (MultiLine())
        SetSelText(QStringLiteral("\r\n"));
}

void TExInplaceEdit::SetVAlign(bool Value)
{
    FValign = Value;
    RecreateWnd();
}

void TExInplaceEdit::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    RecreateWnd();
}

void TExInplaceEdit::UpdateContents()
{
    // Suppresses OnEditChange, which Change checks, while the base class loads the cell text.
    FGrid->FNoEditChange = true;
    TInplaceEdit::UpdateContents();
    FGrid->FNoEditChange = false;
    // The column and row are recorded so that CMExit reports editing done on this cell even after
    // the grid has moved.
    FColE = FGrid->Col();
    FRowE = FGrid->Row();
    const Integer RealC = FGrid->RealColIndex(FColE);
    bool Password = FGrid->FEditControlType == edPassword;
    // Uses the grid's PasswordChar, or '*' when that is zero. Every other kind clears the password
    // character.
    SetPasswordChar(Password ? (FGrid->PasswordChar() != Char(0) ? FGrid->PasswordChar() : Char(u'*')) : Char(0));
    TAlignment HA = taLeftJustify;
    // CellEditorLook returns the colour and may write the alignment into HA, which stays
    // left-justified otherwise.
    SetColor(CellEditorLook(FGrid, FColE, FRowE, Font(), &HA));
    SetAlignment(HA);
    FGrid->DoGetEditorProp(RealC, FRowE, nullptr);
}

void TExInplaceEdit::BoundsChanged()
{
    TRect R = FGrid->CellRect(FGrid->Col(), FGrid->Row());
    if (FGrid->UseRightToLeftAlignment())
        R.Left += 1;
    // One pixel is taken off the right and bottom of the cell rectangle, and in right-to-left mode
    // the left edge moves one pixel right.
    SetBounds(R.Left, R.Top, R.Width() - 1, R.Height() - 1);
    TRect Format(3, 3, Width() - 2, Height());
    // EM_SETRECTNP sets the formatting rectangle without a redraw, giving the text 3 pixels of
    // padding on the left and top and 2 on the right.
    Perform(EM_SETRECTNP, 0, LPARAM(&Format));
}

void TExInplaceEdit::Change()
{
    TInplaceEdit::Change();
    // Every programmatic SetText in this file sets FNoEditChange around itself, so only user edits
    // raise OnEditChange.
    if (!FGrid->FNoEditChange && FGrid->OnEditChange)
        FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

// Lookup completion. Workmode is cleared by Backspace and Delete in KeyDown, so deleting does not
// complete again. It uses only the text before the caret and takes the first item whose start
// matches, comparing in upper case unless LookupCaseSensitive is set. Example: typed "ap" with
// item "Apple" gives "apple", with the selection from 2 for 3 characters, so the next keystroke
// overwrites the completed tail. Any text after the caret is dropped.
void TExInplaceEdit::DoChange()
{
    if (!Workmode || SelLength() != 0 || !FGrid->Lookup())
        return;
    TStrings* Items = FGrid->LookupItems();
    if (Items->Count() == 0)
        return;
    const bool Case = FGrid->LookupCaseSensitive();
    const String Typed = Text().left(SelStart());
    if (Typed.isEmpty())
        return;
    const String Prefix = Case ? Typed : Typed.toUpper();
    for (Integer I = 0; I < Items->Count(); ++I) {
        const String Item = Items->Strings(I);
        if (!(Case ? Item : Item.toUpper()).startsWith(Prefix))
            continue;
        // The whole rest of the item, however long.
        SetText(Typed + Item.mid(Typed.length()));
        SetSelStart(Typed.length());
        SetSelLength(Item.length() - Typed.length());
        GotKey = false;
        return;
    }
}

String TExInplaceEdit::CellValue(const String& Typed) const
{
    // An editor whose text was not changed validates the value stored in the cell, not its own
    // display text.
    if (ChangedSinceFilled())
        return Typed;
    String Current;
    FGrid->GetCurrentCell(Current);
    return Current;
}

bool TExInplaceEdit::ValidateOrRestore(const String& T)
{
    // FOldCellText is kept so it can be put back if the value is refused.
    const String OldText = FGrid->FOldCellText;
    const bool Valid = FGrid->ValidateCell(CellValue(T));
    // Showing a refused text must not write it into the cell again.
    String CellText;
    // The cell text is read after validation, and a refusal writes exactly this text back.
    FGrid->GetCurrentCell(CellText);
    FGrid->FNoEditChange = true;
    SetText(FGrid->FNewCellText);
    FGrid->FNoEditChange = false;
    if (Valid)
        return true;
    FGrid->SetCurrentCell(CellText);
    // On refusal the editor stays open, and the text is selected or not according to
    // EditSelectAll.
    if (FGrid->Navigation()->EditSelectAll())
        SelectAll();
    else
        Deselect();
    FGrid->FOldCellText = OldText;
    return false;
}

bool TExInplaceEdit::StoreAndValidate(const String& T)
{
    // CMExit skips its own exit handling while FValidating is set. The catch clears the flag
    // before rethrowing, so an exception from the store cannot leave the editor's exit handling
    // switched off.
    FGrid->FValidating = true;
    try {
        FGrid->SetCurrentCell(CellValue(T));
    } catch (...) {
        FGrid->FValidating = false;
        throw;
    }
    FGrid->FValidating = false;
    if (ValidateOrRestore(T))
        return true;
    // Repaints so that the text restored by ValidateOrRestore shows at once.
    Repaint();
    return false;
}

void TExInplaceEdit::WMKeyDown(TWMKey& Message)
{
    FGrid->EditorWMKeyDown(Message);
    // Key keeps the code even after Message.CharCode is zeroed, because the handling after the
    // base call still needs it.
    Word Key = Message.CharCode;
    // FAltBack makes CMExit skip validation until WMKeyUp sees the matching key-up.
    if (Message.Msg == WM_SYSKEYDOWN && Key == VK_BACK)
        FAltBack = true;
    // Held mouse buttons are removed so they do not count as modifiers.
    const TShiftState Shift = KeyboardStateToShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
    const bool Ctrl = Shift.Contains(ssCtrl);
    const bool ShiftOnly = Shift.Contains(ssShift) && !Ctrl;
    // KeyUp compares against this to walk left only when the caret was already at 0 before the
    // key, not when the key just moved it there.
    FOldSelStart = SelStart();
    TNavigation* Nav = FGrid->Navigation();
    // The same condition for Ctrl+Enter is checked again in KeyDown and WMChar.
    const bool CtrlEnterAllowed = Nav->AllowCtrlEnter() && (FGrid->WordWrap() || !FGrid->Multilinecells().isEmpty());
    bool RowChanges = false;
    if (Key == VK_ESCAPE) {
        FGrid->FNoEditChange = true;
        // The cached text is restored without a change event. The key then still reaches the base
        // handler, past the Alive check.
        SetText(FGrid->FCellCache);
        FGrid->FNoEditChange = false;
        FGrid->HideInplaceEdit();
    } else if (Key == u'A' && Ctrl && !Shift.Contains(ssAlt)) {
        SelectAll();
        Message.CharCode = 0;
        return;
    } else if (Key == VK_RETURN && Ctrl && !CtrlEnterAllowed) {
        Message.CharCode = 0;
        return;
    } else {
        const String T = Text();
        // Tab takes this path only when cell validation exists, since WMGetDlgCode asks for Tab
        // only then. A refusal keeps the editor open. Otherwise the editor hides and the grid
        // moves, through TabToNextCell (Shift goes backward) when goTabs is set, or else by
        // posting the Tab to the grid.
        if (Key == VK_TAB && FGrid->HasCellValidation()) {
            if (!ValidateOrRestore(T)) {
                Message.CharCode = 0;
                return;
            }
            FGrid->HideInplaceEdit();
            Message.CharCode = 0;
            if (FGrid->Options().Contains(goTabs))
                FGrid->TabToNextCell(Shift.Contains(ssShift));
            else
                PostMessage(FGrid->Handle(), WM_KEYDOWN, VK_TAB, 0);
            return;
        }
        // Shift+Left at the start or Shift+Right at the end, with nothing selected, stores the
        // value and returns focus to the grid. The key still goes to the base handler afterwards.
        // Plain arrows walk out in KeyUp instead.
        const bool ShiftWalk = Nav->CursorWalkEditor() && ShiftOnly && SelLength() == 0 &&
                               ((Key == VK_LEFT && SelStart() == 0) || (Key == VK_RIGHT && SelStart() == T.length()));
        if (ShiftWalk) {
            if (!StoreAndValidate(T)) {
                Message.CharCode = 0;
                return;
            }
            FGrid->HideInplaceEdit();
            if (FGrid->CanFocus())
                FGrid->SetFocus();
        }
        // Up on the first line or Down on the last stores and validates the value before the grid
        // changes row. RowChanges then re-selects the row after the move.
        if ((Key == VK_UP && CaretOnEdgeLine(false)) || (Key == VK_DOWN && CaretOnEdgeLine(true))) {
            if (!StoreAndValidate(T)) {
                Message.CharCode = 0;
                return;
            }
            RowChanges = true;
        }
        // FRefusedOnEnter lets KeyPress swallow the carriage return that follows this refused
        // Enter.
        if (Key == VK_RETURN && !Nav->LineFeedOnEnter() && !Ctrl && !ValidateOrRestore(T)) {
            FRefusedOnEnter = true;
            Message.CharCode = 0;
            return;
        }
        if (Key == VK_HOME && !Ctrl && !Shift.Contains(ssShift)) {
            SetSelStart(0);
            SetSelLength(0);
            Message.CharCode = 0;
            return;
        }
        if (Key == VK_END && !Ctrl && !Shift.Contains(ssShift)) {
            // End without modifiers is handled by Deselect and swallowed.
            Deselect();
            Message.CharCode = 0;
            return;
        }
    }
    // The base handler can destroy this editor. The shared flag and the grid pointer are copied
    // first, and no member may be touched once the flag is false.
    const std::shared_ptr<bool> Alive = FAlive;
    TExStringGrid* Grid = FGrid;
    TInplaceEdit::WMKeyDown(Message);
    if (!*Alive)
        return;
    // An allowed Ctrl+Enter types one line break, after the key handling
    // has made room for it (the runtime sends no character for it).
    if (Key == VK_RETURN && Ctrl) {
        TypeLineBreak();
        Message.CharCode = 0;
    }
    // With disjunct row selection, the selection is reset to the row the key moved to.
    if (RowChanges && Grid->MouseActions()->DisjunctRowSelect()) {
        Grid->ClearRowSelect();
        Grid->SetRowSelect(Grid->Row(), true);
    }
}

void TExInplaceEdit::SizeRow(bool ForNewLine)
{
    TExStringGrid* G = FGrid;
    const Integer R = G->Row();
    TColumnSize* Sizes = G->ColumnSize();
    const bool Synch = Sizes->SynchWithGrid();
    // Column-size synchronisation is switched off while the row is sized and restored afterwards.
    Sizes->SetSynchWithGrid(false);
    // With a new line: sized to the row's tallest cell while that still
    // needs more than the text's lines, else to the lines.
    const Integer LineHeight = QFontMetrics(Font()->ToQFont()).height();
    // The CRLF count plus one gives the existing lines, and one more is added for the line being
    // typed. Example: "a\r\nb" gives 3 lines; at a line height of 16 that needs 48, so a tallest
    // cell of 40 sets the height to 54, while a tallest cell of 60 leads to AutoSizeRow.
    const Integer Lines = Integer(Text().count(QStringLiteral("\r\n"))) + 2;
    Integer Tallest = 0;
    for (Integer C = 0; ForNewLine && C < G->ColCount(); ++C)
        Tallest = std::max(Tallest, G->GetCellTextSize(G->RealColIndex(C), R, false, false).cy);
    if (ForNewLine && Lines * LineHeight >= Tallest)
        G->SetRowHeights(R, Lines * LineHeight + 6);
    else
        G->AutoSizeRow(R);
    Sizes->SetSynchWithGrid(Synch);
    if (G->OnEndRowSize)
        G->OnEndRowSize(G, R);
}

void TExInplaceEdit::KeyDown(Word& Key, TShiftState Shift)
{
    // FSelKeyDown is the caret before the key, and KeyUp uses it to walk right only from the end.
    FSelKeyDown = SelStart();
    if (Key == VK_RETURN && !FGrid->Navigation()->AllowCtrlEnter() &&
        (FGrid->WordWrap() || !FGrid->Multilinecells().isEmpty()))
        FGrid->FEditing = false;
    // Backspace and Delete turn lookup completion off, while Enter, Up and Down leave Workmode as
    // it was.
    if (Key == VK_BACK || Key == VK_DELETE)
        Workmode = false;
    else if (Key != VK_RETURN && Key != VK_UP && Key != VK_DOWN)
        Workmode = true;
    // Ctrl+Enter or Shift+Enter grows the row before the new line is typed, when height sizing is
    // on and multi-line cells exist.
    if (Key == VK_RETURN && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) &&
        FGrid->SizeWhileTyping()->Height() && !FGrid->Multilinecells().isEmpty())
        SizeRow(true);
    // Up and Down inside the text move the caret between its lines.
    if ((Key == VK_UP && !CaretOnEdgeLine(false)) || (Key == VK_DOWN && !CaretOnEdgeLine(true))) {
        // Going straight to TCustomMaskEdit skips the grid's EditorKeyDown and TInplaceEdit, so
        // the grid does not change row.
        TCustomMaskEdit::KeyDown(Key, Shift);
        return;
    }
    FGrid->EditorKeyDown(Key, Shift);
    // Left and Right walk out only through the key-up handling.
    if (FGrid->Navigation()->CursorWalkEditor() && (Key == VK_LEFT || Key == VK_RIGHT) &&
        !Shift.Contains(ssShift)) {
        TCustomMaskEdit::KeyDown(Key, Shift);
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TExInplaceEdit::WalkOut(bool Backward)
{
    TExStringGrid* G = FGrid;
    const Integer C = G->Col();
    // A forward step skips spanned columns: at column 3 with a span of 2 the next column is 6. A
    // negative span is treated as 0.
    const Integer Next = Backward ? C - 1 : C + std::max<Integer>(G->CellSpan(G->RealColIndex(C), G->Row()).X, 0) + 1;
    const bool HasNext = Backward ? C > G->FixedCols() : C < G->ColCount() - G->FixedRightCols() - 1;
    // A click-control neighbour is entered directly with SetCol, and only if the value validates.
    // A refusal leaves the editor open.
    if (HasNext && G->IsClickControlCell(G->RealColIndex(Next), G->Row())) {
        if (G->ValidateCell(CellValue(Text()))) {
            G->HideInplaceEdit();
            G->SetCol(Next);
        }
        return;
    }
    // A backward walk validates first. A forward walk goes straight to WalkToNextCell.
    if (Backward && !G->ValidateCell(CellValue(Text())))
        return;
    G->HideInplaceEdit();
    G->WalkToNextCell(C, Backward, false);
}

void TExInplaceEdit::KeyUp(Word& Key, TShiftState Shift)
{
    const bool Walk = FGrid->Navigation()->CursorWalkEditor() && SelLength() == 0 &&
                      !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl);
    if (Walk && Key == VK_LEFT && FOldSelStart == 0 && SelStart() == 0) {
        // Zeroing Key keeps the base class from also handling the arrow.
        Key = 0;
        WalkOut(true);
        return;
    }
    if (Walk && Key == VK_RIGHT && Text().length() == FSelKeyDown && SelStart() == Text().length()) {
        Key = 0;
        WalkOut(false);
        return;
    }
    TInplaceEdit::KeyUp(Key, Shift);
    // FMaskCharTyped is set by KeyPress and cleared here. When the typed character completes the
    // mask, a carriage return goes to the grid as if Enter were pressed.
    if (std::exchange(FMaskCharTyped, false) && FGrid->Navigation()->AdvanceAuto() && MaskComplete()) {
        Char Advance(u'\r');
        FGrid->KeyPress(Advance);
        return;
    }
    DoChange();
    if (FGrid->SizeWhileTyping()->Width())
        FGrid->AutoSizeCol(FGrid->Col());
    if (FGrid->SizeWhileTyping()->Height() && FGrid->WordWrap())
        SizeRow(false);
}

void TExInplaceEdit::WMKeyUp(TWMKey& Message)
{
    // Releasing Alt+Backspace ends the pause in CMExit's validation that WMKeyDown started.
    if (Message.Msg == WM_SYSKEYUP && Message.CharCode == VK_BACK)
        FAltBack = false;
    TInplaceEdit::WMKeyUp(Message);
    const Integer Caret = SelStart();
    if (Caret > 0) {
        // Reports the pixel position of the character before the caret; EM_POSFROMCHAR packs x in
        // the low word and y in the high word as signed values. No report is made with the caret
        // at 0.
        const LRESULT Pos = Perform(EM_POSFROMCHAR, WPARAM(Caret - 1), 0);
        FGrid->EditorKeyUp(Text(), TPoint(SmallInt(Word(Pos)), SmallInt(Word(Pos >> 16))), Caret);
    }
    // Formula mode is on exactly when the text starts with '='.
    FGrid->EditorFormulaMode(Text().startsWith(u'='));
}

bool TExInplaceEdit::FilterChar(Char& Key, bool Ctrl)
{
    const char16_t K = Key.unicode();
    const TEditorType Kind = FGrid->FEditControlType;
    bool Beep = false;
    bool Taken = true;
    switch (Kind) {
    case edNumeric:
    case edPositiveNumeric:
        Taken = AcceptNumericChar(Key, Text(), SelStart(), SelText(), Kind == edPositiveNumeric, Beep);
        break;
    case edFloat:
    case edPositiveFloat:
        Taken = AcceptFloatChar(Key, Text(), SelStart(), SelText(), Kind == edPositiveFloat, Ctrl, Beep);
        break;
    case edCapital:
    case edUpperCase:
        // The case kinds rewrite Key in place, while edMixedCase is recased by WMChar after
        // typing.
        Key = Key.toUpper();
        break;
    case edLowerCase:
        Key = Key.toLower();
        break;
    case edValidChars: {
        const String& Valid = FGrid->ValidChars();
        // With an empty ValidChars, ValidCharSet decides, and only for codes below 256. The two
        // control codes on the next line always pass.
        const bool InSet = Valid.isEmpty() ? K < 256 && FGrid->ValidCharSet().test(K) : Valid.contains(Key);
        Taken = K == 8 || K == 13 || InSet;
        Beep = !Taken;
        break;
    }
    default:
        break;
    }
    if (Beep)
        MessageBeep(0);
    return Taken;
}

void TExInplaceEdit::AdvanceAfterLimit()
{
    TNavigation* Nav = FGrid->Navigation();
    const Integer Max = FGrid->MaxEditLength();
    // Example: with MaxEditLength 4, text "1234" and the caret at 4, a carriage return is sent to
    // the grid.
    if (Nav->AdvanceAuto() && Nav->AdvanceOnEnter() && Max > 0 && Text().length() >= Max && SelLength() == 0 &&
        SelStart() == Text().length()) {
        Char Enter(u'\r');
        FGrid->KeyPress(Enter);
    }
}

void TExInplaceEdit::WMChar(TWMKey& Message)
{
    Char Key(char16_t(Message.CharCode));
    // The high bit of GetKeyState is set while Ctrl is held.
    const bool Ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    TNavigation* Nav = FGrid->Navigation();
    // With ExcelStyleDecimalSeparator set, a '.' whose KeyData has bit 22 set becomes the locale
    // decimal separator.
    if (Key == u'.' && (Message.KeyData & (1 << 22)) && FGrid->ExcelStyleDecimalSeparator())
        Key = FormatSettings.DecimalSeparator;
    // Code 1 with Ctrl is swallowed. Code 10 is swallowed unless Ctrl+Enter is allowed, in which
    // case the line-break check below types it.
    if ((Key.unicode() == 1 && Ctrl) ||
        (Key.unicode() == 10 && !(Nav->AllowCtrlEnter() && (FGrid->WordWrap() || !FGrid->Multilinecells().isEmpty())))) {
        Message.CharCode = 0;
        return;
    }
    const char16_t K = Key.unicode();
    // At the limit with nothing selected, every character except the three listed codes is
    // refused. A selection may still be overtyped.
    if (FLengthLimit > 0 && Text().length() >= FLengthLimit && SelLength() == 0 && K != 8 && K != 27 && K != 13) {
        Message.CharCode = 0;
        return;
    }
    if ((K == 13 && Nav->LineFeedOnEnter() && TakesLineFeed(FGrid->FEditControlType)) || K == 10) {
        TypeLineBreak();
        Message.CharCode = 0;
        return;
    }
    if (!FilterChar(Key, Ctrl)) {
        Message.CharCode = 0;
        return;
    }
    Message.CharCode = Key.unicode();
    const Integer Caret = SelStart();
    // The base handler may change CharCode, so the character it leaves is the one typed.
    TInplaceEdit::WMChar(Message);
    const char16_t Typed = char16_t(Message.CharCode);
    if (Typed < 32 || IsMasked())
        return;
    // The taken character is typed here, so that the text can be looked at
    // after it.
    Message.CharCode = 0;
    SetSelText(String(QChar(Typed)));
    // The whole text is recased, and the caret is put back just after the typed character.
    if (FGrid->FEditControlType == edMixedCase) {
        SetText(ToMixedCase(Text()));
        SetSelStart(Caret + 1);
    }
    AdvanceAfterLimit();
}

void TExInplaceEdit::KeyPress(Char& Key)
{
    // std::exchange clears the flag, so only the one carriage return after a refused Enter is
    // swallowed.
    if (Key == u'\r' && std::exchange(FRefusedOnEnter, false)) {
        Key = Char(0);
        return;
    }
    // When the value is refused, the editor is reloaded with the cell's stored text and the key is
    // swallowed.
    if (Key == u'\r' && !FGrid->Navigation()->LineFeedOnEnter() && !FGrid->ValidateCell(CellValue(Text()))) {
        String Current;
        FGrid->GetCurrentCell(Current);
        SetText(Current);
        Key = Char(0);
        return;
    }
    TInplaceEdit::KeyPress(Key);
    // The masked edit types the character after this; the key-up looks
    // whether it completed the mask.
    FMaskCharTyped = IsMasked() && Key.unicode() >= 32;
}

bool TExInplaceEdit::MaskComplete() const
{
    if (!IsMasked())
        return false;
    // The blank is the mask's last field after two ";"s, "_" by default.
    const QStringList Fields = EditMask().split(u';');
    const QChar Blank = Fields.size() > 2 && !Fields.back().isEmpty() ? Fields.back().at(0) : QChar(u'_');
    const String Shown = EditText();
    // Example: with a shown text of "12/3_" the blank is still present, so the mask is incomplete.
    // It also counts as complete only with the caret at the end and nothing selected.
    return !Shown.contains(Blank) && SelLength() == 0 && SelStart() == Shown.length();
}

void TExInplaceEdit::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TInplaceEdit::WMGetDlgCode(Message);
    // Tab is requested only when cell validation exists, so WMKeyDown can validate before leaving
    // the cell.
    Message.Result |= DLGC_WANTALLKEYS;
    if (FGrid->HasCellValidation())
        Message.Result |= DLGC_WANTTAB;
}

void TExInplaceEdit::WMCopy(TMessage& Message)
{
    bool Allow = true;
    // OnClipboardCopy can veto the copy by clearing Allow.
    if (FGrid->OnClipboardCopy)
        FGrid->OnClipboardCopy(this, Allow);
    if (Allow)
        TInplaceEdit::WMCopy(Message);
}

void TExInplaceEdit::WMCut(TMessage& Message)
{
    bool Allow = true;
    // OnClipboardCut can veto the cut by clearing Allow.
    if (FGrid->OnClipboardCut)
        FGrid->OnClipboardCut(this, Allow);
    if (Allow)
        TInplaceEdit::WMCut(Message);
}

void TExInplaceEdit::WMPaste(TMessage&)
{
    String Clip;
    // A clip longer than the limit is dropped before any splicing.
    if (!ClipboardTextToPaste(FGrid, this, Clip) || (FLengthLimit > 0 && FLengthLimit < Clip.length()))
        return;
    const Integer Start = SelStart();
    const Integer Length = SelLength();
    String NewText = PasteInto(Text(), Start, Length, Clip);
    // Pasted is the number of characters inserted: with "abc", selection 1 for 1 and "XY", the new
    // text is "aXYc" and Pasted is 2, so the pasted part is selected. With no selection the caret
    // lands at 3.
    const Integer Pasted = NewText.length() - (Text().length() - Length);
    if ((FLengthLimit <= 0 || NewText.length() <= FLengthLimit) &&
        AcceptPastedText(FGrid->FEditControlType, FGrid->ValidChars(), NewText))
        SetText(NewText);
    FGrid->SetCurrentCellEx(Text());
    SetSelStart(Length > 0 ? Start : Start + Pasted);
    SetSelLength(Length > 0 ? Pasted : 0);
    if (FGrid->OnClipboardAfterPasteCell)
        FGrid->OnClipboardAfterPasteCell(this, FGrid->Col(), FGrid->Row(), Text());
}

void TExInplaceEdit::WMLButtonDblClk(TWMMouse& Message)
{
    TInplaceEdit::WMLButtonDblClk(Message);
    if (FGrid->OnDblClickCell)
        FGrid->OnDblClickCell(FGrid, FGrid->Row(), FGrid->Col());
}

void TExInplaceEdit::CMEnter(TMessage& Message)
{
    TInplaceEdit::CMEnter(Message);
    // FGotFocus makes CMExit raise editing done once for each time the editor receives focus.
    FGotFocus = true;
    FGrid->FNoEditChange = false;
    FLengthLimit = FGrid->MaxEditLength();
    SetMaxLength(FLengthLimit);
    // A masked editor entered without a mouse click selects the first mask character.
    if (IsMasked() && !FGrid->LButFlg && FGrid->Navigation()->ImproveMaskSel()) {
        SetSelStart(0);
        SetSelLength(1);
        return;
    }
    if (!FGrid->Navigation()->EditSelectAll())
        Deselect();
    if (FGrid->LButFlg) {
        // When entered by a click, the caret goes under the mouse and the click flag is cleared.
        CaretToMouse(this);
        FGrid->LButFlg = false;
    }
}

void TExInplaceEdit::CMExit(TMessage& Message)
{
    FGrid->FStartEditChar = Char(0);
    // With LookupHistory on, the text is added to the lookup items unless an identical item
    // exists.
    if (FGrid->LookupHistory() && FGrid->LookupItems()->IndexOf(Text()) < 0)
        FGrid->LookupItems()->Add(Text());
    FGrid->EditorFormulaMode(false);
    TInplaceEdit::CMExit(Message);
    // A refusal hides the editor only to reopen it on the refused cell.
    if (FAltBack || FGrid->FValidating || FGrid->ComponentState().Contains(csDestroying))
        return;
    // When focus left the grid entirely, the value is validated and the editor is reloaded with
    // the cell's stored text. The result of validation is not used here.
    if (!FGrid->Focused()) {
        FGrid->ValidateCell(CellValue(Text()));
        String Current;
        FGrid->GetCurrentCell(Current);
        SetText(Current);
    }
    FGrid->HideInplaceEdit();
    FGrid->FEditing = false;
    FGrid->FEditMode = false;
    // The position (-1,-1) and caret -1 report that no caret is active.
    FGrid->EditorKeyUp(Text(), TPoint(-1, -1), -1);
    if (FGotFocus) {
        FGotFocus = false;
        // The column and row recorded by UpdateContents are used here, not the grid's current
        // cell.
        FGrid->DoEditingDone(FGrid->RealColIndex(FColE), FRowE);
    }
}
