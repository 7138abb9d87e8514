// The string grid: the keyboard while the grid itself has the focus (no
// editor open), Tab between the cells that may take the focus, rows
// appended, inserted and deleted by key, and select-all.
#include "grid/control/ExGrid.h"

#include "grid/base/ExUtil.h"
#include "rtl/Forms.h"

#include <QGuiApplication>

#include <set>
#include <utility>

namespace {

bool IsArrowKey(Word Key)
{
    return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
}

// PgUp .. Down in key-code order: PgUp, PgDn, End, Home, Left, Up, Right, Down.
bool IsNavigationKey(Word Key)
{
    return Key >= VK_PRIOR && Key <= VK_DOWN;
}

bool IsEditKey(Word Key)
{
    return Key == VK_RETURN || Key == VK_F2;
}

bool HasHTMLControl(const String& Text)
{
    // Matches "<CONTROL" anywhere in the text, in any letter case.
    return Text.contains(QStringLiteral("<CONTROL"), Qt::CaseInsensitive);
}

// Runs its function when the scope ends, also by an exception.
template <class F>
class TKeysAtExit {
public:
    // Copying is deleted so that the function runs exactly once, from the one object that owns it.
    explicit TKeysAtExit(F Fn) : FFn(std::move(Fn)) {}
    TKeysAtExit(const TKeysAtExit&) = delete;
    TKeysAtExit& operator=(const TKeysAtExit&) = delete;
    ~TKeysAtExit() { FFn(); }

private:
    F FFn;
};

} // namespace

// ---------------------------------------------------------------- small operations

Integer TExStringGrid::FirstDataCol() const
{
    // Column 0 holds the node buttons of a grid without fixed columns.
    const Integer FC = TBaseGrid::FixedCols();
    // Example: with no fixed columns and FNumNodes 3 the first data column is 1; with 2 fixed
    // columns it is 2 whatever the node count.
    return FC == 0 && FNumNodes > 0 ? 1 : FC;
}

// Counts the columns among the last FFixedRightCols of all columns, hidden ones included, that are
// not hidden. Example: 10 columns in all, 2 fixed on the right, column 9 hidden gives 1. The max
// with 0 keeps the start from going negative when there are more right fixed columns than columns.
Integer TExStringGrid::VisibleFixedRightCols()
{
    if (FNumHidden == 0)
        return FFixedRightCols;
    Integer Shown = 0;
    const Integer All = AllColCount();
    for (Integer C = std::max<Integer>(All - FFixedRightCols, 0); C < All; ++C)
        if (!IsHiddenColumn(C))
            ++Shown;
    return Shown;
}

bool TExStringGrid::CanFocusCell(Integer ACol, Integer ARow)
{
    // Editing counts as on where the grid took goEditing off for a
    // read-only current cell.
    bool Result = EditingOn() ? IsEditable(ACol, ARow) : !IsFixed(ACol, ARow);
    // The handler may overrule the computed answer. It is asked on every probe, so FirstFocusCol
    // and LastFocusCol can call it once for each column they test.
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, Result);
    return Result;
}

Integer TExStringGrid::FirstFocusCol(Integer ARow)
{
    // Returns -1 when no column in the row can take the focus, and callers check for that before
    // using the result.
    for (Integer C = 0; C < ColCount(); ++C)
        if (CanFocusCell(C, ARow))
            return C;
    return -1;
}

Integer TExStringGrid::LastFocusCol(Integer ARow)
{
    for (Integer C = ColCount() - 1; C >= 0; --C)
        if (CanFocusCell(C, ARow))
            return C;
    return -1;
}

void TExStringGrid::GotoFirstRow()
{
    // Moves only if at least one row lies below the fixed rows. With 1 fixed row and RowCount 1,
    // nothing happens.
    if (TBaseGrid::FixedRows() < RowCount())
        SetRow(TBaseGrid::FixedRows());
}

bool TExStringGrid::IsLastDataRow()
{
    // The last data row is either the row just above the fixed footers or, with a floating footer
    // shown, the row above the grid's last row. Example: RowCount 10 and FFixedFooters 1 gives row
    // 8.
    return Row() + 1 == RowCount() - FFixedFooters || (FFloatingFooter->Visible() && Row() + 2 == RowCount());
}

void TExStringGrid::EditorKeyDown(Word&, TShiftState) {}

void TExStringGrid::EditorWMKeyDown(TWMKey&) {}

void TExStringGrid::EditorFormulaMode(bool) {}

// As defined here this leaves Allow true, so SelectAllByKey goes on unless an override changes it.
void TExStringGrid::BeforeSelectAll(bool&) {}

TShiftState TExStringGrid::KeyShiftState()
{
    // AltGr is no Alt: it types characters.
    TShiftState S = KeyboardStateToShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
    if (QGuiApplication::keyboardModifiers() & Qt::GroupSwitchModifier)
        S.Exclude(ssAlt);
    return S;
}

void TExStringGrid::RaiseKeyDown(Word& Key, TShiftState Shift)
{
    // The handler gets Key by reference, but every caller in this file passes a local copy, so a
    // key the handler changes is not seen by the caller.
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

bool TExStringGrid::CurrentCellHasHTMLControl()
{
    const String& Text = Cells(RealColIndex(Col()), Row());
    // Only text of kind 1 under the FEnableHTML setting is searched for a control tag. The cell is
    // read through its real column index.
    return GetCellTextKind(Text, FEnableHTML) == 1 && HasHTMLControl(Text);
}

// ---------------------------------------------------------------- key down

void TExStringGrid::WMKeyDown(TWMKey& Message)
{
    const TShiftState Shift = KeyShiftState();
    const bool Ctrl = Shift.Contains(ssCtrl);
    // CharCode carries the virtual key here. The base handler reads it again, so zeroing it hides
    // the key from the base.
    const Word Key = Message.CharCode;
    // A zero CharCode leaves the base nothing to act on, and Result 1 marks the message as
    // handled.
    auto Consume = [&Message] {
        Message.CharCode = 0;
        Message.Result = 1;
    };
    auto RaiseAndConsume = [&] {
        Word K = Key;
        RaiseKeyDown(K, Shift);
        Consume();
    };

    // Snapshot of the selection. NotifySelectionChanged compares against it, so a change made by
    // any later step raises the selection event once.
    FMoveSelection = Selection();
    const Integer OldLeftCol = LeftCol();
    // True only for PgUp, PgDn, Up or Down in row-select mode while the view is scrolled right of
    // the fixed columns. When this holds, the left column is put back after the base handling, so
    // vertical paging does not reset the horizontal scroll.
    const bool KeepHoriz = (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) &&
                           Options().Contains(goRowSelect) && LeftCol() != TBaseGrid::FixedCols() &&
                           FNavigation->KeepHorizScroll();

    // In scroll-only mode the navigation keys move only the view. The method returns before any
    // other step, so the current cell stays where it is.
    if (FNavigation->MoveScrollOnly() && ScrollOnlyByKey(Key)) {
        Message.Result = 1;
        return;
    }
    // IsEditable is asked with RangeSelectAndEdit forced on, and the saved setting is put back
    // right after. If the cell is editable, editing is switched on so that Enter or F2 can open
    // the editor.
    if (FMouseActions->EditOnDblClickOnly() && IsEditKey(Key) && !Options().Contains(goEditing)) {
        const bool Saved = FMouseActions->RangeSelectAndEdit();
        FMouseActions->SetRangeSelectAndEdit(true);
        const bool Editable = IsEditable(Col(), Row());
        FMouseActions->SetRangeSelectAndEdit(Saved);
        if (Editable)
            SetOptions(Options() + TGridOptions{goEditing});
    }
    // Enter or F2 opens the editor on an editable cell. On a cell that is not editable, the key is
    // reported to OnKeyDown and then swallowed.
    if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing) && IsEditKey(Key)) {
        if (!IsEditable(Col(), Row())) {
            RaiseAndConsume();
            return;
        }
        SetOptions(Options() + TGridOptions{goEditing});
        ShowInplaceEdit();
    }
    // This does not return, so the later steps still see Ctrl+F.
    if (Ctrl && Key == 'F' && FSearchFooter->Visible() && SearchPanel()->EditControl()->CanFocus())
        SearchPanel()->EditControl()->SetFocus();
    if (IsEditKey(Key)) {
        if (Options().Contains(goEditing) && !IsEditable(Col(), Row())) {
            RaiseAndConsume();
            return;
        }
        // A cell holding an HTML control takes Enter and F2 itself: the key is marked handled
        // without reaching OnKeyDown or the base.
        if (CurrentCellHasHTMLControl()) {
            Message.Result = 1;
            return;
        }
    }
    // When the form previews keys, Enter on a cell that is not editable goes to the base so the
    // form can see it. Otherwise it is reported and consumed.
    if (Key == VK_RETURN && !IsEditable(Col(), Row())) {
        TCustomForm* Form = GetParentForm(this);
        if (Form && Form->KeyPreview())
            TBaseGrid::WMKeyDown(Message);
        else
            RaiseAndConsume();
        return;
    }
    // Enter or Space on a clickable cell acts like a click. Space also drives check boxes and
    // radios, while Enter drives only buttons.
    if ((Key == VK_RETURN || Key == VK_SPACE) && IsClickControlCell(RealColIndex(Col()), Row()))
        PressClickControlByKey(Key == VK_SPACE);
    // Result 0 after a handled Home or End, and the base never sees the key.
    if ((Key == VK_HOME || Key == VK_END) && HomeEndByKey(Key, Shift, KeepHoriz, OldLeftCol)) {
        Message.Result = 0;
        return;
    }
    // Right expands and Left collapses a node whose current cell is merged. Processing then
    // continues, so the base still moves the cursor.
    if ((Key == VK_RIGHT || Key == VK_LEFT) && IsNode(Row()) && IsMergedCell(RealColIndex(Col()), Row())) {
        if (Key == VK_RIGHT)
            ExpandNode(RealRowIndex(Row()));
        else
            ContractNode(RealRowIndex(Row()));
    }
    if ((Key == VK_LEFT || Key == VK_RIGHT) && RowSelectScroll(Key, Ctrl, Shift)) {
        Message.Result = 0;
        return;
    }
    // Tab returns before the base handling, so the base never moves the cell for Tab.
    if (Key == VK_TAB && Options().Contains(goTabs)) {
        TabToNextCell(Shift.Contains(ssShift));
        NotifySelectionChanged();
        return;
    }
    // After a jump over fixed cells, CharCode is zeroed so the base does not move again. The local
    // Key is unchanged, so the append check below still sees the arrow.
    if (FNavigation->SkipFixedCells() && IsArrowKey(Key) && SkipFixedCellsByKey(Key)) {
        Word K = Key;
        RaiseKeyDown(K, Shift);
        Message.CharCode = 0;
    }
    // Runs before the base handling, so the base's own Down move then sees the added row.
    if (Key == VK_DOWN && IsLastDataRow() && FNavigation->AppendOnArrowDown())
        AutoAddRow();
    if (Selection() != FMoveSelection && FSelectionRectangle) {
        RepaintRect(SelectionRect(Selection()));
        FMoveSelection = Selection();
    }
    // A false return means RunBaseKeyDown consumed the key, so the selection event and the
    // after-steps are skipped.
    if (!RunBaseKeyDown(Message, Shift, KeepHoriz, OldLeftCol))
        return;
    AfterBaseKeyDown(Key, Shift);
}

bool TExStringGrid::RunBaseKeyDown(TWMKey& Message, TShiftState Shift, bool KeepHoriz, Integer OldLeftCol)
{
    const Word Key = Message.CharCode;
    const bool Footer = FSearchFooter->Visible();
    const Integer OldTop = TopRow();
    // True when the view is scrolled to the bottom while the search footer shows. Example:
    // RowCount 20 and 8 visible rows need TopRow 12 or more.
    const bool AtLastTop = Footer && TopRow() >= RowCount() - VisibleRowCount();
    const bool LastRow = Row() == RowCount() - 1;
    // At the bottom of the last row, Down, Right on the last column and Left on the first data
    // column would push rows under the search footer. They are handled here instead: Down scrolls
    // the rows above the footer, and the base is skipped.
    if (AtLastTop && LastRow) {
        const bool EdgeKey = Key == VK_DOWN || (Key == VK_RIGHT && Col() == ColCount() - 1) ||
                             (Key == VK_LEFT && Col() == TBaseGrid::FixedCols());
        if (EdgeKey) {
            if (Key == VK_DOWN)
                ScrollAboveSearchFooter();
            Message.Result = 1;
            Word K = Key;
            RaiseKeyDown(K, Shift);
            return false;
        }
    }
    // Any key other than Shift, Alt or a navigation key.
    const bool OtherKey = Key != VK_SHIFT && Key != VK_MENU && !IsNavigationKey(Key);
    // Painting is suspended while the base handles keys whose scroll is put back afterwards, so
    // the intermediate scroll position is never drawn.
    const bool Bracket = (Footer && LastRow && (Key == VK_NEXT || Key == VK_END || IsArrowKey(Key))) ||
                         (Footer && OtherKey) || KeepHoriz;
    if (Bracket)
        BeginUpdate();
    // The restore also runs if the base handler throws. Top row and left column are set back
    // before EndUpdate, so only the final position is painted.
    TKeysAtExit Close([&] {
        if (Footer && AtLastTop && OtherKey)
            SetTopRow(OldTop);
        if (KeepHoriz)
            SetLeftCol(OldLeftCol);
        if (Bracket)
            EndUpdate();
    });
    TBaseGrid::WMKeyDown(Message);
    return true;
}

void TExStringGrid::AfterBaseKeyDown(Word Key, TShiftState Shift)
{
    const bool Ctrl = Shift.Contains(ssCtrl);
    const bool ShiftDown = Shift.Contains(ssShift);
    const bool Alt = Shift.Contains(ssAlt);
    // After the base has moved onto the last row, the rows are scrolled clear of the search
    // footer.
    if (FSearchFooter->Visible() && Row() == RowCount() - 1 &&
        (Key == VK_NEXT || Key == VK_END || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DOWN))
        ScrollAboveSearchFooter();
    // With persistent disjunct row selection the flags are kept by real row index; otherwise the
    // displayed row is used.
    const Integer SelRow = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent()
                               ? RealRowIndex(Row())
                               : Row();
    // A clipboard shortcut ends the method, including the selection notification below.
    if (FNavigation->AllowClipboardShortCuts() && ClipboardByKey(Key, Ctrl, ShiftDown))
        return;
    if (Key == VK_INSERT && !Ctrl && !ShiftDown && !Alt && FNavigation->AllowInsertRow())
        InsertRowByKey();
    // Ctrl+A always returns here, even when neither row nor range selection is on and nothing is
    // selected.
    if (Ctrl && Key == 'A') {
        if (Options().Contains(goRowSelect) || Options().Contains(goRangeSelect))
            SelectAllByKey();
        return;
    }
    if (IsNavigationKey(Key))
        DisjunctFlagsByKey(Ctrl, ShiftDown, SelRow);
    if (Key == VK_SPACE) {
        if (FMouseActions->DisjunctRowSelect())
            SetRowSelect(SelRow, !RowSelect(SelRow));
        if (FMouseActions->DisjunctColSelect())
            SetColSelect(Col(), !ColSelect(Col()));
    }
    // Delete needs at least one row beyond the kept fixed rows and the fixed footers. Example:
    // RowCount 3, 1 kept fixed row and 1 footer leaves 1, so the row can be deleted.
    if (Key == VK_DELETE && !Alt && FNavigation->AllowDeleteRow() &&
        RowCount() - KeptFixedRows() - FFixedFooters > 0)
        DeleteRowByKey();
    if (IsEditKey(Key)) {
        // The text before editing is stored so that a later comparison can tell whether the edit
        // changed it.
        StoreOldCellText(Col(), Row());
        if (CurrentCellHasHTMLControl())
            EditHTMLControl(Col(), Row(), String());
    }
    NotifySelectionChanged();
}

void TExStringGrid::NotifySelectionChanged()
{
    const TGridRect S = Selection();
    // The event fires only when the selection differs from the snapshot. The snapshot is then
    // updated, so a repeated call does not fire it again.
    if (S == FMoveSelection)
        return;
    DoSelectionChanged(S.Left, S.Top, S.Right, S.Bottom);
    FMoveSelection = S;
}

TRect TExStringGrid::SelectionRect(const TGridRect& S)
{
    // Copies the four grid bounds unchanged into a rectangle.
    return TRect(S.Left, S.Top, S.Right, S.Bottom);
}

bool TExStringGrid::ScrollOnlyByKey(Word Key)
{
    const Integer Visible = VisibleRowCount();
    const Integer FR = TBaseGrid::FixedRows();
    switch (Key) {
    case VK_PRIOR:
        // Example: TopRow 25, 10 visible rows and 1 fixed row gives top row 15; from TopRow 8 it
        // goes to row 1, because 8 is not above 11.
        SetTopRow(TopRow() > Visible + FR ? TopRow() - Visible : FR);
        // Each of the six keys returns true even when the view cannot move, so the key is
        // swallowed. Other keys fall through to normal handling.
        return true;
    case VK_NEXT:
        if (TopRow() + Visible < RowCount())
            SetTopRow(TopRow() + Visible);
        return true;
    case VK_END:
        // Example: RowCount 50 with 10 visible rows puts row 40 at the top.
        SetTopRow(RowCount() - Visible);
        return true;
    case VK_HOME:
        SetTopRow(FR);
        return true;
    case VK_UP:
        if (TopRow() > FR)
            SetTopRow(TopRow() - 1);
        return true;
    case VK_DOWN:
        if (TopRow() + Visible < RowCount())
            SetTopRow(TopRow() + 1);
        return true;
    default:
        return false;
    }
}

void TExStringGrid::PressClickControlByKey(bool Space)
{
    const Integer C = RealColIndex(Col());
    const Integer R = Row();
    // Starts from the grid's editing state; the CanEditCell handlers may change the answer.
    bool Allowed = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
    CanEditCell(C, R, Allowed);
    const TCellType Kind = GetCellType(C, R);
    if (Space && (Kind == ctCheckBox || Kind == ctDataCheckBox || Kind == ctVirtCheckBox ||
                  Kind == ctRowCheckBox)) {
        // A check box can be toggled when editing is allowed or when its look keeps it always
        // active. The modified flag and click event follow only if DoToggleCheckBox reports a
        // toggle.
        if ((Allowed || FControlLook->CheckAlwaysActive()) && DoToggleCheckBox(C, R, true)) {
            if (FShowModified->Enabled()) {
                SetRowModified(R, true);
                RepaintCell(0, R);
            }
            // The event gets the displayed column, while the toggle used the real column C.
            DoCheckBoxClick(Col(), R, IsChecked(C, R));
        }
    } else if (Space && Kind == ctRadio) {
        if (Allowed || FControlLook->RadioAlwaysActive()) {
            SelectNextRadio(C, R, true);
            Integer Idx = -1;
            // Idx stays -1 if GetRadioIdx does not set it.
            GetRadioIdx(C, R, Idx);
            if (OnRadioClick)
                OnRadioClick(this, Col(), R, Idx);
        }
    } else if (Space && Kind == ctRadioButton) {
        if (Allowed || FControlLook->RadioAlwaysActive()) {
            SetRadioButtonColumnIndex(C, R);
            if (OnRadioButtonClick)
                OnRadioButtonClick(this, Col(), R, true);
        }
    } else if (Kind == ctButton || Kind == ctBitButton) {
        if (Allowed)
            DoButtonClick(Col(), R);
    }
    // Repainted whatever the cell type, so a refused press still redraws the cell.
    RepaintCell(Col(), R);
}

// A true return means the key was fully handled: the caller sets Result 0 and skips the base.
bool TExStringGrid::HomeEndByKey(Word Key, TShiftState Shift, bool KeepHoriz, Integer OldLeftCol)
{
    const bool Ctrl = Shift.Contains(ssCtrl);
    const bool ShiftDown = Shift.Contains(ssShift);
    const bool Home = Key == VK_HOME;
    const THomeEndAction Action = FNavigation->HomeEndKey();
    const Integer FR = TBaseGrid::FixedRows();
    const Integer FC = TBaseGrid::FixedCols();
    // True when the grid shows only its always-present fixed row, with no data row to move to.
    const bool OnlyFixed = FFixedRowAlways && RowCount() == 1;
    auto Finish = [&] {
        Word K = Key;
        RaiseKeyDown(K, Shift);
        if (KeepHoriz)
            SetLeftCol(OldLeftCol);
    };
    // With Ctrl, only Home under heFirstLastColumn is handled: it goes to the first row, the first
    // focusable column and the left edge. Ctrl+End and the other modes fall through to the base.
    if (Ctrl) {
        if (!Home || Action != heFirstLastColumn || FR >= RowCount())
            return false;
        SetRow(FR);
        const Integer First = FirstFocusCol(FR);
        if (First >= 0)
            SetCol(First);
        SelectBaseCell();
        // The min guards a grid with one column, where FirstDataCol could return 1.
        SetLeftCol(std::min(FirstDataCol(), ColCount() - 1));
        Finish();
        return true;
    }
    switch (Action) {
    case heFirstLastCell:
        // Example: with 1 fixed column and 1 fixed row, Home goes to cell (1,1); End goes to the
        // last column of the last row, footers included.
        SetCol(Home ? FC : ColCount() - 1);
        SetRow(Home ? FR : RowCount() - 1);
        SelectBaseCell();
        Finish();
        return true;
    case heFirstLastRow: {
        if (OnlyFixed)
            return false;
        const Integer OldRow = Row();
        const bool Floating = FFloatingFooter->Visible();
        Integer Target = FR;
        // With a floating footer the last row is the footer, so End targets the row above it:
        // RowCount 12 gives row 10. Otherwise, with 2 fixed footers, RowCount 12 gives row 9. A
        // floating footer with only 2 rows uses the second formula.
        if (!Home)
            Target = Floating && RowCount() > 2 ? RowCount() - 2 : RowCount() - FFixedFooters - 1;
        if (!Home && FFixedFooters > 0 && !Floating)
            SetTopRow(RowCount() - VisibleRowCount());
        SetRow(Target);
        SelectBaseCell();
        // With Shift, the selection becomes whole rows from the old row to the target, in either
        // order.
        if (ShiftDown)
            SetSelection(TGridRect{FC, std::min(OldRow, Target), ColCount() - 1, std::max(OldRow, Target)});
        // Disjunct row flags are rebuilt from the new selection, so rows flagged before are
        // cleared.
        if (FMouseActions->DisjunctRowSelect()) {
            ClearRowSelect();
            const TGridRect S = Selection();
            for (Integer R = S.Top; R <= S.Bottom; ++R)
                SetRowSelect(R, true);
        }
        if (!Home && Floating)
            SetTopRow(RowCount() - VisibleRowCount());
        Finish();
        return true;
    }
    case heFirstLastColumn:
        if (Options().Contains(goRowSelect))
            return false;
        if (OnlyFixed)
            return false;
        if (ShiftDown) {
            // For End, the edge excludes the right fixed columns. Example: ColCount 10 with 1
            // fixed right column gives edge 8.
            const Integer Edge = Home ? FC : ColCount() - FFixedRightCols - 1;
            SetSelection(TGridRect{std::min(Col(), Edge), Row(), std::max(Col(), Edge), Row()});
            RepaintRect(TRect(0, Row(), ColCount() - 1, Row()));
        } else if (Home) {
            const Integer First = FirstFocusCol(Row());
            if (First >= 0)
                SetCol(First);
            SetLeftCol(std::min(FirstDataCol(), ColCount() - 1));
            SelectBaseCell();
        } else {
            SetCol(ColCount() - 1);
            // Scrolls so the last columns fill the view. Example: ColCount 20, 6 visible and 1
            // fixed column gives left column 14.
            SetLeftCol(std::max(ColCount() - VisibleColCount(), FC));
            SelectBaseCell();
        }
        {
            // The handler is told here without the KeepHoriz restore used by Finish.
            Word K = Key;
            RaiseKeyDown(K, Shift);
        }
        return true;
    }
    return false;
}

bool TExStringGrid::RowSelectScroll(Word Key, bool Ctrl, TShiftState Shift)
{
    // Applies only in row-select mode, on a row that is not a node, and when the scrollable
    // columns exceed the visible ones. Example: ColCount 12, 1 fixed and 5 visible gives 11 > 5.
    if (!Options().Contains(goRowSelect) || IsNode(Row()) || ColCount() - TBaseGrid::FixedCols() <= VisibleColCount())
        return false;
    const bool LeftRight = FNavigation->LeftRightRowSelect();
    if (LeftRight && !Ctrl)
        return false;
    const Integer Step = Key == VK_LEFT ? -1 : 1;
    const Integer Target = LeftCol() + Step;
    // The left column stays between the fixed columns and the last start that still fills the
    // view. With the example above that range is 1 to 7.
    if (Target >= TBaseGrid::FixedCols() && Target <= ColCount() - VisibleColCount())
        SetLeftCol(Target);
    // With LeftRightRowSelect, Ctrl+Left or Ctrl+Right scrolls here and still returns false, so
    // the base also gets the key.
    if (LeftRight)
        return false;
    Word K = Key;
    RaiseKeyDown(K, Shift);
    return true;
}

bool TExStringGrid::SkipFixedCellsByKey(Word Key)
{
    Integer DX = 0;
    Integer DY = 0;
    const bool RightToLeft = UseRightToLeftAlignment();
    switch (Key) {
    // Right-to-left layout swaps what Left and Right mean.
    case VK_LEFT: DX = RightToLeft ? 1 : -1; break;
    case VK_RIGHT: DX = RightToLeft ? -1 : 1; break;
    case VK_UP: DY = -1; break;
    // Only arrow keys reach here, so the default case is Down.
    default: DY = 1; break;
    }
    const Integer MinC = TBaseGrid::FixedCols();
    // The walk stays off the right fixed columns and the fixed footers.
    const Integer MaxC = ColCount() - FFixedRightCols - 1;
    const Integer MinR = TBaseGrid::FixedRows();
    const Integer MaxR = RowCount() - FFixedFooters - 1;
    Integer C = Col() + DX;
    Integer R = Row() + DY;
    auto Inside = [&] { return C >= MinC && C <= MaxC && R >= MinR && R <= MaxR; };
    // Acts only when the next cell inside the bounds is fixed. A plain move is left to the base.
    if (!Inside() || !IsFixed(C, R))
        return false;
    const bool WholeRows = DY != 0 && Options().Contains(goRowSelect);
    // In row select a vertical move does not walk: it lands on the next row even if that cell is
    // fixed.
    while (Inside() && IsFixed(C, R) && !WholeRows) {
        C += DX;
        R += DY;
    }
    // Example: from column 2 with columns 3 and 4 fixed, Right lands on column 5 if it is inside
    // the bounds. If the walk leaves the bounds, nothing moves.
    if (!Inside())
        return false;
    SetCol(C);
    SetRow(R);
    return true;
}

bool TExStringGrid::ClipboardByKey(Word Key, bool Ctrl, bool ShiftDown)
{
    // Returns true even when the event refuses, so a refused shortcut is still consumed.
    auto Run = [this](TClipboardEvent& Event, void (TExStringGrid::*Action)()) {
        bool Allow = true;
        if (Event)
            Event(this, Allow);
        if (Allow)
            (this->*Action)();
        return true;
    };
    if (Ctrl && Key == 'X')
        return Run(OnClipboardCut, &TExStringGrid::CutSelectionToClipboard);
    if (Ctrl && Key == 'V')
        return Run(OnClipboardPaste, &TExStringGrid::PasteSelectionFromClipboard);
    if (Ctrl && (Key == VK_INSERT || Key == 'C'))
        return Run(OnClipboardCopy, &TExStringGrid::CopySelectionToClipboard);
    if (ShiftDown && Key == VK_INSERT)
        return Run(OnClipboardPaste, &TExStringGrid::PasteSelectionFromClipboard);
    if (ShiftDown && Key == VK_DELETE)
        return Run(OnClipboardCut, &TExStringGrid::CutSelectionToClipboard);
    return false;
}

void TExStringGrid::DisjunctFlagsByKey(bool Ctrl, bool ShiftDown, Integer SelRow)
{
    const TGridRect S = Selection();
    if (FMouseActions->DisjunctRowSelect()) {
        // A plain navigation key clears the flags and marks only the current line. Ctrl keeps the
        // earlier flags and adds the current one. Shift marks every line of the selection without
        // clearing.
        if (!ShiftDown && !Ctrl)
            ClearRowSelect();
        if (ShiftDown)
            for (Integer R = S.Top; R <= S.Bottom; ++R)
                SetRowSelect(R, true);
        else
            SetRowSelect(SelRow, true);
    }
    if (FMouseActions->DisjunctColSelect()) {
        if (!ShiftDown && !Ctrl)
            ClearColSelect();
        if (ShiftDown)
            for (Integer C = S.Left; C <= S.Right; ++C)
                SetColSelect(C, true);
        else
            SetColSelect(Col(), true);
    }
}

// ---------------------------------------------------------------- rows by key

void TExStringGrid::InsertRowByKey()
{
    bool CanInsert = true;
    // The handler may refuse, and then nothing changes, the filter included.
    DoCanInsertRow(Row(), CanInsert);
    if (!CanInsert)
        return;
    const Integer Real = RealRowIndex(Row());
    const bool Filtered = FFilterActive;
    // With the filter off, the real index addresses the row in the full grid, and the current row
    // is moved there when it exists.
    SetFilterActive(false);
    if (Real < RowCount())
        SetRow(Real);
    const Integer FR = TBaseGrid::FixedRows();
    Integer Inserted = Row();
    Integer Target = Row();
    if (FNavigation->InsertPosition() == pInsertAfter) {
        // When only the fixed rows and one more row exist and the current row is a fixed row, the
        // cursor goes to row 1 instead of the row after.
        if (FFixedRowAlways && RowCount() == FR + 1 && Row() < FR) {
            Target = 1;
        } else {
            Inserted = Row() + 1;
            Target = Inserted;
        }
    }
    // Below the fixed rows a removal or hide holds: they stay the header.
    if (HoldsFixedRows())
        Target = Inserted = BelowHeldFixedRows(Inserted);
    DoInsertRow(Inserted);
    if (OnAutoInsertRow)
        OnAutoInsertRow(this, Inserted);
    SetModified(true);
    // The filter comes back after the insert, and the cursor target is used only if it is still
    // inside the grid.
    SetFilterActive(Filtered);
    if (Target < RowCount())
        SetRow(Target);
    CalcFooter(-1);
}

void TExStringGrid::DeleteRowByKey()
{
    const Integer Real = RealRowIndex(Row());
    const bool Filtered = FFilterActive;
    // The filter is switched off before the handler is asked, so the handler and the deletion use
    // the real index. A refusal restores the filter.
    SetFilterActive(false);
    bool CanDelete = true;
    if (OnCanDeleteRow)
        OnCanDeleteRow(this, Real, CanDelete);
    if (!CanDelete) {
        SetFilterActive(Filtered);
        return;
    }
    DoDeleteRow(Real);
    SetFilterActive(Filtered);
    // With a floating footer, the current row is kept off the footer row, which is the last one
    // after the deletion.
    if (FFloatingFooter->Visible() && Row() == RowCount() - 1 && Row() > TBaseGrid::FixedRows())
        SetRow(Row() - 1);
    // The new current cell's text is stored for later change checks.
    StoreOldCellText(Col(), Row());
    SetModified(true);
    CalcFooter(-1);
}

void TExStringGrid::SelectAllByKey()
{
    // Example: FirstDataCol 1, 1 kept fixed row, ColCount 6 with 1 right fixed column, and
    // RowCount 10 with 1 footer gives columns 1 to 4 and rows 1 to 8.
    const TGridRect All{FirstDataCol(), KeptFixedRows(), ColCount() - FFixedRightCols - 1,
                        RowCount() - FFixedFooters - 1};
    if (All.Left > All.Right || All.Top > All.Bottom)
        return;
    // The row flags are set before BeforeSelectAll is asked, so a refusal leaves them set.
    if (FMouseActions->DisjunctRowSelect())
        for (Integer R = All.Top; R <= All.Bottom; ++R)
            SetRowSelect(R, true);
    bool Allow = true;
    BeforeSelectAll(Allow);
    if (!Allow)
        return;
    // The current cell goes to the bottom-right corner, the anchor stays
    // at the top-left one.
    MoveToCell(All.Right, All.Bottom);
    SetSelection(All);
}

void TExStringGrid::AutoAddRow()
{
    bool CanAdd = true;
    DoCanAddRow(CanAdd);
    if (!CanAdd)
        return;
    const bool Floating = FFloatingFooter->Visible();
    // A floating footer counts as one footer row.
    const Integer Footers = Floating ? 1 : FFixedFooters;
    AppendRow();
    // The footer rows move down one, so the new row is the last data row.
    const Integer NewRow = RowCount() - Footers - 1;
    for (Integer R = RowCount() - 1; R > NewRow; --R)
        for (Integer C = 0; C < AllColCount(); ++C)
            SetCells(C, R, Cells(C, R - 1));
    ClearRows(NewRow, 1);
    // With footer rows the cursor moves one row down. In WMKeyDown this runs before the base
    // handles Down.
    if (Footers > 0)
        SetRow(Row() + 1);
    if (Floating)
        CalcFooter(-1);
    if (OnAutoAddRow)
        OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
}

// ---------------------------------------------------------------- key down step

void TExStringGrid::KeyDown(Word& Key, TShiftState Shift)
{
    if (QGuiApplication::keyboardModifiers() & Qt::GroupSwitchModifier)
        Shift.Exclude(ssAlt);
    // Records the cell before the base moves, for the wrap and disabled-row steps below.
    FLastKeyCell = TPoint(Col(), Row());
    // Saved because the base handler may change Key.
    const Word Pressed = Key;
    TBaseGrid::KeyDown(Key, Shift);
    if (Shift.Contains(ssCtrl) && FNavigation->CursorMoveRows() && (Pressed == VK_UP || Pressed == VK_DOWN))
        MoveSelectedRowsByKey(Pressed == VK_DOWN);
    if (FNavigation->CursorAdvance() != caDefault && !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift))
        WrapCursorByKey(Pressed);
    // Runs only when the base step left the row unchanged. It then looks further for an enabled
    // row.
    if (FUseEnabledRows && FNavigation->SkipDisabledRows() && (Pressed == VK_UP || Pressed == VK_DOWN) &&
        Row() == FLastKeyCell.Y)
        SkipDisabledRowByKey(Pressed == VK_DOWN);
    // The cursor of the synchronised grid follows, each axis only within that grid's size.
    if (TStringGrid* Sync = FSyncGrid->Grid()) {
        if (FSyncGrid->SelectionColumn() && Col() < Sync->ColCount())
            Sync->SetCol(Col());
        if (FSyncGrid->SelectionRow() && Row() < Sync->RowCount())
            Sync->SetRow(Row());
    }
}

// The selected rows one place down or up, the selection with them; a shown
// footer's row stays the last, so no row moves below it.
void TExStringGrid::MoveSelectedRowsByKey(bool Down)
{
    const TGridRect S = Selection();
    const Integer From = std::min(S.Top, S.Bottom);
    const Integer To = std::max(S.Top, S.Bottom);
    const Integer Count = To - From + 1;
    // Down stops when the block's bottom is the last row, and Up stops when its top is the first
    // data row.
    if (Down ? To >= RowCount() - 1 : From <= TBaseGrid::FixedRows())
        return;
    if (Down && FooterRowShown() && To + 1 == RowCount() - 1)
        return;
    const Integer Step = Down ? 1 : -1;
    if (Count == 1) {
        MoveRow(From, From + Step);
        SetRow(From + Step);
        return;
    }
    // MoveRows puts the block before the row at its target: one down is
    // before the row after the next one.
    MoveRows(From, Down ? To + 2 : From - 1, Count);
    // Example: rows 3 to 5 moved down call MoveRows(3, 7, 3), and the selection becomes rows 4 to
    // 6 across all columns.
    SetSelection(TGridRect{TBaseGrid::FixedCols(), From + Step, ColCount() - 1, To + Step});
}

void TExStringGrid::WrapCursorByKey(Word Key)
{
    // Runs after the base, and wraps only when the cell before the key was on the edge the key
    // pushes against.
    const bool Snake = FNavigation->CursorAdvance() == caSnake;
    const Integer FC = TBaseGrid::FixedCols();
    const Integer FR = TBaseGrid::FixedRows();
    const Integer LastC = ColCount() - FFixedRightCols - 1;
    const Integer LastR = RowCount() - FFixedFooters - 1;
    switch (Key) {
    case VK_LEFT:
        if (FLastKeyCell.X != FC)
            return;
        SetCol(LastC);
        // Snake mode also steps the row. Example: Left from the first data column of row 5 goes to
        // the last data column of row 4.
        if (Snake && Row() > FR)
            SetRow(Row() - 1);
        break;
    case VK_UP:
        if (FLastKeyCell.Y != FR)
            return;
        SetRow(LastR);
        if (Snake && Col() > FC)
            SetCol(Col() - 1);
        break;
    case VK_RIGHT:
        // Right and Down test against the grid's very last column and row, while the wrap targets
        // exclude the right fixed columns and footers.
        if (FLastKeyCell.X != ColCount() - 1)
            return;
        SetCol(FC);
        if (Snake && Row() < LastR)
            SetRow(Row() + 1);
        break;
    case VK_DOWN:
        if (FLastKeyCell.Y != RowCount() - 1)
            return;
        SetRow(FR);
        if (Snake && Col() < LastC)
            SetCol(Col() + 1);
        break;
    default:
        break;
    }
}

void TExStringGrid::SkipDisabledRowByKey(bool Down)
{
    // Moves to the nearest enabled row in the key's direction. Going up stops at the fixed rows.
    // If no row qualifies, the row stays put.
    if (Down) {
        for (Integer R = Row() + 1; R < RowCount(); ++R)
            if (RowEnabled(R)) {
                SetRow(R);
                return;
            }
    } else {
        for (Integer R = Row() - 1; R >= TBaseGrid::FixedRows(); --R)
            if (RowEnabled(R)) {
                SetRow(R);
                return;
            }
    }
}

// ---------------------------------------------------------------- characters and key up

void TExStringGrid::WMChar(TWMKey& Message)
{
    // The key code is narrowed to 16 bits.
    Char Ch(char16_t(Message.CharCode));
    const Integer C = RealColIndex(Col());
    // A negative GetKeyState value means Ctrl is down.
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    if (CurrentCellHasHTMLControl()) {
        Message.Result = 1;
        return;
    }
    if (FMouseActions->EditOnDblClickOnly()) {
        // The question starts from "may edit"; the cell's handlers decide.
        bool CanEdit = true;
        CanEditCell(C, Row(), CanEdit);
        if (CanEdit)
            SetOptions(Options() + TGridOptions{goEditing});
    }
    const char16_t K = Ch.unicode();
    // 3, 22 and 24 are the control characters that Ctrl+C, Ctrl+V and Ctrl+X produce. Those
    // shortcuts were handled at key down, so the characters are dropped.
    if (FNavigation->AllowClipboardShortCuts() && Ctrl && (K == 3 || K == 22 || K == 24)) {
        Message.CharCode = 0;
        return;
    }
    const bool ClickCell = IsClickControlCell(C, Row());
    // 9 is Tab and 27 is Escape. OnKeyPress gets a copy, so its change does not reach the editor;
    // the original character starts the edit.
    if (FMouseActions->RangeSelectAndEdit() && !ClickCell && IsEditable(Col(), Row()) && K != 9 && K != 27 && !Ctrl) {
        Char Copy = Ch;
        if (OnKeyPress)
            OnKeyPress(this, Copy);
        FStartEditChar = Ch;
        SetOptions(Options() + TGridOptions{goEditing});
        ScrollInView(Col(), Row());
        TBaseGrid::WMChar(Message);
        return;
    }
    // With bit 22 of KeyData set and the option on, a typed period is replaced by the locale's
    // decimal separator.
    if (K == u'.' && (Message.KeyData & (1 << 22)) && FExcelStyleDecimalSeparator) {
        Ch = FormatSettings.DecimalSeparator;
        Message.CharCode = Ch.unicode();
    }
    bool Handled = false;
    // Enter (13) on a clickable cell goes to the base and is not passed again below.
    if (ClickCell && Ch.unicode() == 13 && FNavigation->AdvanceOnEnter()) {
        TBaseGrid::WMChar(Message);
        Handled = true;
    }
    const char16_t Typed = Ch.unicode();
    // Backspace (8) or a code from 32 to 255 starts editing. Other characters go to the base.
    // OnKeyPress may change the character, and a zero opens no editor.
    if (Options().Contains(goEditing) && Typed != 9 && (Typed == 8 || (Typed >= 32 && Typed <= 255))) {
        if (OnKeyPress)
            OnKeyPress(this, Ch);
        Message.CharCode = Ch.unicode();
        FStartEditChar = Ch;
        if (!ClickCell && Ch.unicode() != 0)
            ShowEditorChar(Ch);
        // The character went to the editor it opened, or nowhere: it types
        // into no editor opened later.
        FStartEditChar = Char(0);
    } else if (!Handled) {
        TBaseGrid::WMChar(Message);
    }
}

void TExStringGrid::KeyUp(Word& Key, TShiftState Shift)
{
    const Word Released = Key;
    // These keys end an incremental search, so its typed prefix is cleared.
    if (IsArrowKey(Key) || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_INSERT ||
        Key == VK_DELETE)
        SearchInc.clear();
    // The selection as it stood before this key, taken before the base handler runs.
    const TGridRect OldSel = FMoveSelection;
    TBaseGrid::KeyUp(Key, Shift);
    const bool TabMove = Released == VK_TAB && Options().Contains(goTabs);
    // In AlwaysEdit mode, arriving on a cell by arrow or Tab opens its editor, except on clickable
    // cells.
    if (FNavigation->AlwaysEdit() && (IsArrowKey(Released) || TabMove) &&
        !IsClickControlCell(RealColIndex(Col()), Row()))
        ShowInplaceEdit();
    if (Released == VK_TAB || IsArrowKey(Released))
        NotifySelectionChanged();
    // Disjunct cell marking applies only while no editor is open.
    if (!FMouseActions->DisjunctCellSelect() || Options().Contains(goEditing))
        return;
    if (Shift.Contains(ssShift) && Released != VK_SPACE)
        ExtendSelectedCellsByKey(OldSel);
    if (Released == VK_SPACE)
        ToggleSelectedCellByKey(Shift.Contains(ssCtrl));
}

void TExStringGrid::ExtendSelectedCellsByKey(const TGridRect& OldSel)
{
    // The old rectangle's marks are cleared, then the new selection is marked except the current
    // cell. Example: extending from (2,2)-(2,2) to (2,2)-(3,3) marks (3,2), (2,3) and (3,3).
    for (Integer R = OldSel.Top; R <= OldSel.Bottom; ++R)
        for (Integer C = OldSel.Left; C <= OldSel.Right; ++C)
            SetSelectedCells(C, R, false);
    const TGridRect S = Selection();
    for (Integer R = S.Top; R <= S.Bottom; ++R)
        for (Integer C = S.Left; C <= S.Right; ++C)
            if (C != Col() || R != Row())
                SetSelectedCells(C, R, true);
}

void TExStringGrid::ToggleSelectedCellByKey(bool Ctrl)
{
    // A merged cell is marked at its base cell, converted back to a displayed column.
    const TPoint B = BaseCell(RealColIndex(Col()), Row());
    const Integer BC = DisplColIndex(B.X);
    if (IsFixed(BC, B.Y))
        return;
    bool CanSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, BC, B.Y, CanSelect);
    if (!CanSelect)
        return;
    // Ctrl toggles only the base cell. Otherwise every mark is cleared, and the base cell plus the
    // current selection are marked.
    if (Ctrl) {
        SetSelectedCells(BC, B.Y, !SelectedCells(BC, B.Y));
    } else {
        ClearSelectedCells();
        SetSelectedCells(BC, B.Y, true);
        const TGridRect S = Selection();
        for (Integer R = S.Top; R <= S.Bottom; ++R)
            for (Integer C = S.Left; C <= S.Right; ++C)
                SetSelectedCells(C, R, true);
    }
    RepaintCell(Col(), Row());
}

// ---------------------------------------------------------------- Tab

bool TExStringGrid::TabAcceptable(Integer ACol, Integer ARow)
{
    // Only the top-left cell of a merged block counts, and only if it can take the focus.
    return IsBaseCell(RealColIndex(ACol), ARow) && CanFocusCell(ACol, ARow);
}

void TExStringGrid::TabStep(bool Backward, bool& HandOn)
{
    // TabStep moves one step and sets HandOn when a forward pass wraps past the end. Backward
    // wraps never set it.
    Integer C = Col();
    Integer R = Row();
    const Integer FR = TBaseGrid::FixedRows();
    const Integer First = FirstDataCol();
    const Integer LastC = ColCount() - VisibleFixedRightCols() - 1;
    const Integer LastR = LastDataRow();
    const TPoint Span = CellSpan(RealColIndex(C), R);
    const bool AlongRow = FNavigation->TabAdvanceDirection() == adLeftRight;
    if (Backward && AlongRow) {
        if (C > First) {
            SetCol(C - 1);
            return;
        }
        R = R > FR ? R - 1 : LastR;
        C = LastC;
    } else if (Backward) {
        if (R > FR) {
            SetRow(R - 1);
            return;
        }
        R = LastR;
        C = C > First ? C - 1 : LastC;
    } else if (AlongRow) {
        // Skips the columns a merged cell spans. Example: column 2 spanning 1 extra column, with
        // last column 6, moves to column 4. A negative span counts as 0.
        if (C + std::max<Integer>(Span.X, 0) < LastC) {
            SetCol(C + std::max<Integer>(Span.X, 0) + 1);
            return;
        }
        if (R < LastR) {
            // A refused row change leaves the cursor on the current row.
            if (!AllowTabRowChange(R, C, R + 1))
                return;
            ++R;
        } else {
            TabPastLastCell(R, HandOn);
        }
        C = First;
    } else {
        if (R + std::max<Integer>(Span.Y, 0) < LastR) {
            SetRow(R + std::max<Integer>(Span.Y, 0) + 1);
            return;
        }
        R = FR;
        // In column order, going past the last row returns to the first row of the next column.
        // Past the last column it wraps to the first and hands the focus on.
        if (C < LastC) {
            ++C;
        } else {
            C = First;
            HandOn = true;
        }
    }
    // FocusCell gets a cell clamped inside the grid.
    FocusCell(std::clamp<Integer>(C, 0, ColCount() - 1), std::clamp<Integer>(R, 0, RowCount() - 1));
}

bool TExStringGrid::AllowTabRowChange(Integer OldRow, Integer OldCol, Integer NewRow)
{
    // The changing events are asked only when FForceSel is set.
    if (!FForceSel)
        return true;
    bool Allow = true;
    const Integer First = FirstFocusCol(NewRow);
    const Integer NewCol = First >= 0 ? First : TBaseGrid::FixedCols();
    // Row, cell and column handlers are asked in that order. A refusal skips the later ones, and
    // the target column is the new row's first focusable one.
    if (OnRowChanging)
        OnRowChanging(this, OldRow, NewRow, Allow);
    if (Allow && OnCellChanging)
        OnCellChanging(this, OldRow, OldCol, NewRow, NewCol, Allow);
    if (Allow && OnColChanging)
        OnColChanging(this, OldCol, NewCol, Allow);
    return Allow;
}

void TExStringGrid::TabPastLastCell(Integer& ARow, bool& HandOn)
{
    // The cursor wraps to the first row and the focus is marked to be handed on. A row is added
    // only with AdvanceInsert and without TabToNextAtEnd.
    ARow = TBaseGrid::FixedRows();
    HandOn = true;
    if (FNavigation->TabToNextAtEnd() || !FNavigation->AdvanceInsert())
        return;
    bool CanAdd = true;
    DoCanAddRow(CanAdd);
    if (!CanAdd)
        return;
    // A floating footer gets the new row inserted above it; otherwise the row is appended.
    if (FFloatingFooter->Visible())
        InsertRows(RowCount() - 1, 1);
    else
        SetRowCount(RowCount() + 1);
    ARow = LastDataRow();
    if (OnAutoAddRow)
        OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
}

bool TExStringGrid::HandTabToParent()
{
    if (!Parent() || !FNavigation->TabToNextAtEnd())
        return false;
    // The Tab is posted, so the parent handles it after this call returns.
    PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
    return true;
}

bool TExStringGrid::TabToNextCell(bool Backward)
{
    if (OnKeyDown) {
        Word Key = VK_TAB;
        OnKeyDown(this, Key, Backward ? TShiftState{ssShift} : TShiftState{});
        // A handler that changes the key takes over the Tab.
        if (Key != VK_TAB)
            return true;
    }
    // A Tab arriving from the same cell while one is still in progress is ignored. The guard is
    // reset when the scope ends.
    if (Col() == FLastTabCol && Row() == FLastTabRow)
        return true;
    const Integer StartCol = Col();
    const Integer StartRow = Row();
    FLastTabCol = StartCol;
    FLastTabRow = StartRow;
    TKeysAtExit Forget([this] {
        FLastTabCol = -1;
        FLastTabRow = -1;
    });
    // Every cell is visited at most once per Tab.
    const Integer Cells = std::max<Integer>(ColCount() * RowCount(), 1);
    std::set<std::pair<Integer, Integer>> Visited{{StartCol, StartRow}};
    bool HandOn = false;
    bool Found = false;
    // Stops on the first acceptable cell, on a cell visited before, or after one step for each
    // cell, so a grid with no acceptable cell cannot loop forever.
    for (Integer Steps = 0; Steps <= Cells; ++Steps) {
        TabStep(Backward, HandOn);
        if (TabAcceptable(Col(), Row())) {
            Found = true;
            break;
        }
        if (!Visited.insert({Col(), Row()}).second)
            break;
    }
    // When no cell qualifies, the cursor goes back to the starting cell.
    if (!Found)
        FocusCell(StartCol, StartRow);
    // A step to another line moves without scrolling (FocusCell): an editor
    // opened on a cell out of view had no size, nor had its list.
    if (Found && !FocusCellInView())
        MoveColRow(Col(), Row(), true, true);
    // Focus goes to the parent after a wrap past the end or when no cell qualified, but only if
    // TabToNextAtEnd is set.
    const bool Handed = (HandOn || !Found) && HandTabToParent();
    if (Found && !Handed && FNavigation->AdvanceAutoEdit() && IsEditable(Col(), Row()) &&
        !IsClickControlCell(RealColIndex(Col()), Row()))
        EditCellAt(Col(), Row());
    if (FNavigation->AlwaysEdit() && CanFocus())
        SetFocus();
    // False means the Tab was handed to the parent.
    return !Handed;
}
