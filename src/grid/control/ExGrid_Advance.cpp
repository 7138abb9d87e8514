// The string grid: moving on to the next cell after Enter, the grid's key
// press (Escape, Enter, incremental search).
#include "grid/base/EsgHTMLE.h"
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_Editors.h"

#include <set>
#include <utility>

Integer TExStringGrid::LastDataCol() const
{
    // The last column holding data, with the columns fixed on the right left out; e.g. 10 columns
    // with 2 fixed on the right gives 7.
    return ColCount() - FFixedRightCols - 1;
}

Integer TExStringGrid::LastDataRow() const
{
    // The last row holding data, with the footer rows left out; e.g. 20 rows with 1 footer gives
    // 18.
    return RowCount() - FFixedFooters - 1;
}

// One step of the advance; false when the operation ends here (a new row
// whose cells are all read-only).
bool TExStringGrid::StepAdvance(Integer& ACol, Integer& ARow, bool Forward)
{
    // Span.X counts the extra columns a merged cell covers, and a negative value counts as 0, so a
    // forward step clears the whole merge; e.g. a cell at column 3 spanning 2 more moves to column
    // 6.
    const TPoint Span = CellSpan(RealColIndex(ACol), ARow);
    const Integer SpanX = std::max<Integer>(Span.X, 0);
    const TAdvanceDirection Dir = FNavigation->AdvanceDirection();
    const Integer FixedR = TBaseGrid::FixedRows();
    if (Forward && (Dir == adLeftRight || Dir == adLeftRightInRow)) {
        if (ACol + SpanX < LastDataCol()) {
            ACol += SpanX + 1;
        } else if (Dir == adLeftRightInRow) {
            // In-row mode never leaves the row: without looping the column stays on the last data
            // column.
            if (FNavigation->AdvanceOnEnterLoop())
                ACol = FirstDataCol();
        } else if (ARow != LastDataRow()) {
            ++ARow;
            ACol = FirstDataCol();
        } else if (FNavigation->AdvanceInsert()) {
            bool CanAdd = true;
            // The handler may refuse the new row; the column goes back to the first data column
            // either way, and the row stays when refused.
            DoCanAddRow(CanAdd);
            ACol = FirstDataCol();
            if (CanAdd) {
                AddRow();
                ++ARow;
                if (OnAutoAddRow)
                    OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
                bool AnyEditable = false;
                for (Integer C = TBaseGrid::FixedCols(); C < ColCount() && !AnyEditable; ++C)
                    AnyEditable = IsEditable(C, ARow);
                // A new row with no editable cell ends the advance with false, so
                // AdvanceToNextCell returns without selecting anything.
                if (!AnyEditable)
                    return false;
            }
        } else if (FNavigation->AdvanceOnEnterLoop()) {
            ARow = FixedR;
            ACol = FirstDataCol();
        }
    } else if (Forward) {
        if (ARow != LastDataRow()) {
            ++ARow;
        } else if (Dir == adTopBottomInCol) {
            ARow = FixedR;
        } else if (ACol + 1 != ColCount() - FFixedRightCols) {
            ARow = FixedR;
            ++ACol;
            if (ACol >= ColCount())
                ACol = FirstDataCol();
        } else if (FNavigation->AdvanceInsert()) {
            SetColCount(ColCount() + 1);
            ACol += SpanX + 1;
            ARow = FixedR;
            if (OnAutoInsertCol)
                OnAutoInsertCol(this, ColCount() - FFixedRightCols - 1);
            Invalidate();
        } else {
            ARow = FixedR;
            ACol = FirstDataCol();
            Invalidate();
        }
    } else if (Dir == adLeftRight) {
        if (ACol > FirstDataCol()) {
            --ACol;
        } else {
            ACol = ColCount() - FFixedRightCols - 1;
            // From the first data column it wraps to the last data column of the row above, and
            // from the top data row to the last data row.
            ARow = ARow <= FixedR ? LastDataRow() : ARow - 1;
        }
    } else if (Dir == adTopBottom) {
        if (ARow > FixedR) {
            --ARow;
        } else {
            ARow = LastDataRow();
            ACol = ACol <= FirstDataCol() ? ColCount() - FFixedRightCols - 1 : ACol - 1;
        }
    }
    return true;
}

void TExStringGrid::AdvanceToNextCell(Integer ACol, Integer ARow, bool Force, bool AllowAutoEdit, bool Forward,
                                      bool Continuing, bool ShowEditor)
{
    // Nothing moves unless advance on Enter is on or the caller forces it.
    if (!FNavigation->AdvanceOnEnter() && !Force)
        return;
    if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing))
        SetOptions(Options() + TGridOptions{goEditing});
    // FAECol and FAERow keep the cell the advance began on; a continuing call keeps the earlier
    // origin, which OnCellChanging reports and a looping skip falls back to.
    if (!Continuing) {
        FAECol = ACol;
        FAERow = ARow;
    }
    const Integer StartCol = ACol;
    const Integer StartRow = ARow;
    FStartEditChar = Char(0);
    // Skipping read-only cells is a loop: it stops on the start cell once a
    // position repeats or every data cell has been visited.
    std::set<std::pair<Integer, Integer>> Visited;
    for (;;) {
        if (!StepAdvance(ACol, ARow, Forward))
            return;
        bool Editable = true;
        // CanEditCell takes the real column index while ACol stays a display index.
        CanEditCell(RealColIndex(ACol), ARow, Editable);
        if (Editable) {
            Integer NewRow = ARow;
            Integer NewCol = ACol;
            bool Allow = true;
            // OnAutoAdvance may redirect the target or refuse it; a refusal from it or from
            // OnCellChanging reselects the start cell.
            if (OnAutoAdvance)
                OnAutoAdvance(this, NewCol, NewRow, Allow);
            if (Allow && OnCellChanging)
                OnCellChanging(this, FAERow, FAECol, NewRow, NewCol, Allow);
            if (Allow) {
                // FDisableChange is cleared again even when SetCol or SetRow throws, so the flag
                // cannot stay set after an exception.
                FDisableChange = true;
                try {
                    SetCol(NewCol);
                    SetRow(NewRow);
                } catch (...) {
                    FDisableChange = false;
                    throw;
                }
                FDisableChange = false;
            } else {
                SelectCell(StartCol, StartRow);
            }
            break;
        }
        // At least one cell in each direction; e.g. 5 data columns by 4 data rows gives 20, so a
        // 21st distinct cell or any repeat stops the skipping.
        const Integer DataCells = std::max<Integer>(LastDataCol() - FirstDataCol() + 1, 1) *
                                  std::max<Integer>(LastDataRow() - TBaseGrid::FixedRows() + 1, 1);
        const bool Repeats = !Visited.insert({ACol, ARow}).second || Integer(Visited.size()) > DataCells;
        // Without skipping, the first read-only cell reached is selected anyway.
        if (!FNavigation->AdvanceSkipReadOnlyCells() || Repeats) {
            if (Repeats) {
                ACol = FAECol;
                ARow = FAERow;
            }
            SetCol(ACol);
            SetRow(ARow);
            break;
        }
    }
    if (ShowEditor)
        ShowEditorAfterAdvance(StartCol, StartRow, AllowAutoEdit);
    if (FMouseActions->DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(Row(), true);
    }
}

void TExStringGrid::WalkToNextCell(Integer ACol, bool Backward, bool ShowEditor)
{
    // The walk always runs left to right and is forced past AdvanceOnEnter; the saved direction is
    // put back afterwards.
    const TAdvanceDirection Saved = FNavigation->AdvanceDirection();
    FNavigation->SetAdvanceDirection(adLeftRight);
    AdvanceToNextCell(ACol, Row(), true, true, !Backward, false, ShowEditor);
    FNavigation->SetAdvanceDirection(Saved);
    if (FNavigation->CursorWalkAlwaysEdit())
        ShowInplaceEdit();
}

void TExStringGrid::ShowEditorAfterAdvance(Integer StartCol, Integer StartRow, bool AllowAutoEdit)
{
    const bool ClickCell = IsClickControlCell(RealColIndex(Col()), Row());
    // The editor opens only when auto-edit is allowed or the new cell is a click control cell, and
    // then only on an editable cell.
    if (!((AllowAutoEdit && FNavigation->AdvanceAutoEdit()) || ClickCell))
        return;
    if (!IsEditable(Col(), Row()))
        return;
    ShowInplaceEdit();
    if (!ClickCell)
        return;
    bool Allow = true;
    if (OnCellChanging)
        OnCellChanging(this, StartRow, StartCol, Row(), Col(), Allow);
    // The start cell's editor kind decides here: unless it is the grid text editor, the editor
    // just shown is hidden again.
    if (!IsGridTextEditor(QueryCellEditor(RealColIndex(StartCol), StartRow)))
        HideInplaceEdit();
}

// ---------------------------------------------------------------- keys

void TExStringGrid::KeyPress(Char& Key)
{
    const char16_t K = Key.unicode();
    // 27 is Escape: the cell text is restored only while editing, and the key reaches OnKeyPress
    // but not the base grid.
    if (K == 27) {
        if (Options().Contains(goEditing) && (FEditMode || EditorMode()))
            RestoreCurrentCell();
        if (OnKeyPress)
            OnKeyPress(this, Key);
        return;
    }
    const Integer C = RealColIndex(Col());
    // 13 is Enter: on a read-only cell with advance off it is consumed once the handler has seen
    // it.
    if (K == 13 && !FNavigation->AdvanceOnEnter() && !IsEditable(Col(), Row())) {
        if (OnKeyPress)
            OnKeyPress(this, Key);
        Key = Char(0);
        return;
    }
    // Enter advances when the grid lacks the focus or sits on a click control cell; FEditMode
    // decides whether the editor reopens afterwards.
    if (K == 13 && (!Focused() || IsClickControlCell(C, Row()))) {
        AdvanceToNextCell(Col(), Row(), false, false, true, false, FEditMode);
        if (!FNavigation->AdvanceAutoEdit()) {
            if (OnKeyPress)
                OnKeyPress(this, Key);
            Key = Char(0);
            return;
        }
        if (IsClickControlCell(C, Row())) {
            if (OnKeyPress)
                OnKeyPress(this, Key);
            if (FNavigation->AdvanceOnEnter())
                ShowInplaceEdit();
            return;
        }
    }
    // Typing searches only when the grid is not in editing mode and auto-goto on sorted data is
    // on.
    if (!Options().Contains(goEditing) && FNavigation->AutoGotoWhenSorted()) {
        if (FNavigation->AutoGotoIncremental()) {
            // 8 is Backspace, which drops the last searched character; any other key is appended.
            if (K == 8)
                SearchInc.chop(1);
            else
                SearchInc += Key;
            FSearchTicks = 0;
        } else {
            SearchInc = String(Key);
        }
        // The search runs on upper-cased text; a miss clears the buffer so the next key starts
        // afresh, and a hit moves to that row.
        const Integer Found = Search(UpperCase(SearchInc));
        if (Found < 0)
            SearchInc.clear();
        else
            SetRow(Found);
    }
    // Every key not returned above still reaches the base grid.
    TBaseGrid::KeyPress(Key);
}

void TExStringGrid::EditHTMLControl(Integer ACol, Integer ARow, const String& ID)
{
    const Integer RealCol = RealColIndex(ACol);
    const String Text = Cells(RealCol, ARow);
    // The ID of the control after ID in the cell's HTML; it is empty when none follows.
    const String Next = GetNextHTMLControlID(Text, ID);
    // No point: the control is found by its ID. One the renderer does not
    // lay out (no WIDTH) cannot be edited.
    const THTMLHit Hit = Next.isEmpty() ? THTMLHit{} : HitTestHTML(Text, ACol, ARow, -1, -1, Next);
    // With no control to edit, the grid takes the focus back instead.
    if (Hit.CID.isEmpty()) {
        if (CanFocus())
            SetFocus();
        return;
    }
    StartHTMLControlEdit(Text, Hit.CT, Hit.CID, Hit.CV, Hit.CtrlRect, ACol, RealCol, ARow);
}
