// The string grid: the left button release. It ends whatever the press
// started, raises the mouse-up events of check boxes and radio groups and
// turns a click on the header's sort row into a sort.
#include "grid/control/ExGrid.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/Forms.h"

#include <algorithm>

// Carries one left-button release: the mouse position and shift state are captured once, and the
// cell found under the mouse is shared by every step that Run calls in turn. It holds references
// to the grid and the message, so it is built and used within a single WMLButtonUp call.
class TLeftRelease {
public:
    // The shift state is converted from the message's key flags here, so every step sees the same
    // keys even if they change during event handlers.
    TLeftRelease(TExStringGrid& AGrid, TWMMouse& AMessage)
        : G(AGrid), Message(AMessage), X(AMessage.XPos), Y(AMessage.YPos),
          Keys(KeysToShiftState(AMessage.Keys))
    {
    }

    // The order matters: press state is cleared and drags are ended before any event is raised,
    // and the base grid's release runs only after the grid's own column or row move has been
    // ended.
    void Run();

private:
    void ResetState();
    void EndFixedSizing();
    // Answers true when the release was on a cell's button.
    bool EndPushedButton();
    bool OnCellButton() const;
    void FixedClick();
    // Answers true when the release ends there.
    bool EndSelectionClick();
    void EndDisjunctRows();
    void SelectNodeGroup();
    void EndDisjunctCols();
    void EndOwnMove();
    void EndFillHandle();
    void ControlMouseUp();
    bool IsSortClick();
    void Sort();
    void SortByIndex();
    void SortSingle();
    bool Valid() const { return ACol >= 0 && ARow >= 0; }
    bool InFixedRows(Integer R) const { return R >= 0 && R < G.TBaseGrid::FixedRows(); }
    bool InFixedCols(Integer C) const { return C >= 0 && C < G.TBaseGrid::FixedCols(); }

    TExStringGrid& G;
    TWMMouse& Message;
    Integer X;
    Integer Y;
    TShiftState Keys;
    // ACol and ARow stay -1 until Run calls MouseToCell; EndFixedSizing runs before that and uses
    // only X and Y.
    Integer ACol = -1;
    Integer ARow = -1;
    // RealCol is set only once the release has passed the fixed-column and sort-settings checks,
    // just before ControlMouseUp.
    Integer RealCol = -1;
    // Set by EndDisjunctRows and read after the base release, so that an unselected row does not
    // count as a selection change.
    bool Deselected = false;
    // Set by EndOwnMove; IsSortClick then refuses to sort on the same release.
    bool Moved = false;
};

void TLeftRelease::Run()
{
    ResetState();
    EndFixedSizing();
    if (G.FFixedCellPushed) {
        G.FFixedCellPushed = false;
        G.InvalidateClientRect(G.FPushedFixedCell);
    }
    // ACol and ARow remain -1 when the release is outside any cell, and Valid() then fails every
    // later cell step.
    G.MouseToCell(X, Y, ACol, ARow);
    EndPushedButton();
    if (G.FScrollHintShow && (G.IsDesigning() || G.FHintShowSizing)) {
        if (G.FScrollHintWnd)
            G.FScrollHintWnd->ReleaseHandle();
        G.FScrollHintShow = false;
    }
    // A release on a cell's button or expand area ends here: no OnClick, no selection change and
    // no sort follow.
    if (OnCellButton())
        return;
    FixedClick();
    if (G.FGridState == gsSelecting) {
        G.FGridState = gsNormal;
        G.Click();
    }
    // Only a Ctrl toggle of an OLE-draggable disjunct row ends the release here; every other
    // selection click continues.
    if (EndSelectionClick())
        return;
    EndDisjunctRows();
    SelectNodeGroup();
    EndDisjunctCols();
    EndOwnMove();
    G.TBaseGrid::WMLButtonUp(Message);
    // DoSelectionChanged sets FSelChange, so a row that was only unselected clears it again.
    if (Deselected)
        G.FSelChange = false;
    if (G.FGridState == gsSelecting)
        G.FGridState = gsNormal;
    EndFillHandle();
    // A release that sized or moved a column in the base release, or that fell outside the cells,
    // raises no control events and does not sort.
    if (G.ColMoveFlg || G.ColSizeFlg || !Valid())
        return;
    if (InFixedCols(ACol) && !G.FSortSettings->FixedCols())
        return;
    RealCol = G.RealColIndex(ACol);
    ControlMouseUp();
    // The release that ends a double click neither sorts nor raises control mouse-up events; the
    // flag is consumed here.
    if (G.FDblClk) {
        G.FDblClk = false;
        return;
    }
    if (!IsSortClick())
        return;
    // Columns listed in FIgnoreColumns start with DoSort false, and OnCanSort may change the
    // decision either way; a refused sort still repaints the clicked header cell.
    bool DoSort = !G.FIgnoreColumns->HasValue(RealCol);
    if (G.OnCanSort)
        G.OnCanSort(&G, RealCol, DoSort);
    if (DoSort)
        Sort();
    else
        G.RepaintCell(G.DisplColIndex(RealCol), G.FSortSettings->Row());
}

void TLeftRelease::ResetState()
{
    // Set again by the base release when it sizes or moves a column.
    G.ColMoveFlg = G.ColSizeFlg = false;
    // These are cleared on every release, whatever the press started, so a lost press cannot leave
    // the grid in a dragging or selecting mode.
    G.FMouseDown = G.FMouseKeepDown = false;
    G.FMouseSelectMode = msNormal;
    if (G.FCtrlDown) {
        G.FCtrlDown = false;
        // FCtrlXY.X holds a real column, so it is mapped to its display column before repainting.
        G.RepaintCell(G.DisplColIndex(G.FCtrlXY.X), G.FCtrlXY.Y);
    }
    G.FMouseDownMove = false;
    // The list-view look marks pressed header cells, so the header row and the first fixed column
    // are repainted.
    if (G.FLook == glListView) {
        G.InvalidateRow(0);
        if (G.TBaseGrid::FixedCols() > 0)
            G.InvalidateCol(0);
    }
    G.FMouseSelectStart = -1;
    if (!G.IsDesigning())
        G.HideArrows({G.ArwU, G.ArwD, G.ArwL, G.ArwR});
}

// The dragged border of a fixed column or row; never below 0.
void TLeftRelease::EndFixedSizing()
{
    if (G.FSizingFixed) {
        G.FSizeFixed = G.FSizingFixed = false;
        G.DrawColumnMoveLine(G.FSizeFixedX);
        const Integer C = G.FSizingFixedCol;
        // A width is computed from the left edge of column C: with widths 64 and 64 before column
        // 2, a release at X = 200 gives 200 - 128 = 72. A release at X = 100 would give -28, which
        // is clamped to 0.
        if (C >= 0 && C < G.ColCount()) {
            Integer Before = 0;
            for (Integer I = 0; I < C; ++I)
                Before += G.ColWidths(I);
            Integer W = std::max<Integer>(X - Before, 0);
            G.SetColWidths(C, W);
            if (G.OnEndColumnSize)
                G.OnEndColumnSize(&G, C);
            if (G.OnUpdateColumnSize) {
                const Integer Set = W;
                // OnUpdateColumnSize may change W. The width is set again only when the handler
                // changed it, still clamped at 0.
                G.OnUpdateColumnSize(&G, C, W);
                if (W != Set)
                    G.SetColWidths(C, std::max<Integer>(W, 0));
            }
        }
    }
    if (G.FSizingFixedR) {
        G.FSizeFixedR = G.FSizingFixedR = false;
        G.DrawRowMoveLine(G.FSizeFixedY);
        const Integer R = G.FSizingFixedRow;
        if (R >= 0 && R < G.RowCount()) {
            Integer Before = 0;
            for (Integer I = 0; I < R; ++I)
                Before += G.RowHeights(I);
            // Rows follow the same rule, with Y against the heights above the row; there is no
            // update event for rows.
            G.SetRowHeights(R, std::max<Integer>(Y - Before, 0));
            if (G.OnEndRowSize)
                G.OnEndRowSize(&G, R);
        }
    }
}

bool TLeftRelease::EndPushedButton()
{
    const TPoint P = G.FPushedCellButton;
    // A missing pushed button is marked by (-1, -1). The method returns true whenever a button was
    // pushed, whether or not a click was raised.
    if (P.X < 0 || P.Y < 0)
        return false;
    const bool PushedFixed = InFixedCols(P.X) || InFixedRows(P.Y);
    const bool NoDisabledLook = G.FControlLook->NoDisabledButtonLook();
    // Editability is judged on the cell under the release, not on the pushed cell. Without a valid
    // cell, or with NoDisabledButtonLook, it falls back to goEditing.
    bool Enabled = G.Options().Contains(goEditing);
    if (Valid() && !NoDisabledLook)
        Enabled = G.IsCellEditable(G.RealColIndex(ACol), ARow);
    if (Enabled || NoDisabledLook || PushedFixed) {
        // Buttons on node rows are not released through PushButton.
        if (!G.IsNode(P.Y))
            G.PushButton(P.X, P.Y, false);
        if (Valid()) {
            const TPoint B = G.BaseCell(ACol, ARow);
            const TPoint Pt(X, Y);
            const bool OnButton = PtInRect(G.GetButtonRect(B.X, B.Y), Pt);
            // Fixed columns shown as buttons and any pushed fixed row raise the click wherever the
            // release lands; other cells need the release inside the button's rect of its base
            // cell.
            if (OnButton || (G.FFixedAsButtons && InFixedCols(P.X)) || InFixedRows(P.Y))
                G.DoButtonClick(P.X, P.Y);
            // The state is toggled before DoExpandClick, so the handler reads the new state.
            if (G.HasExpand(G.RealColIndex(B.X), B.Y) && PtInRect(G.GetExpandRect(B.X, B.Y), Pt)) {
                G.ToggleExpand(G.RealColIndex(P.X), P.Y);
                G.DoExpandClick(P.X, P.Y);
            }
        }
    }
    // The pushed button is cleared even when it was disabled, so a later release cannot click it
    // again.
    G.FPushedCellButton = TPoint(-1, -1);
    return true;
}

bool TLeftRelease::OnCellButton() const
{
    if (!Valid())
        return false;
    const Integer Real = G.RealColIndex(ACol);
    const TPoint Pt(X, Y);
    // The real column decides whether the cell has a button, but the rects are computed from the
    // display column.
    return (G.HasButton(Real, ARow) && PtInRect(G.GetButtonRect(ACol, ARow), Pt)) ||
           (G.HasExpand(Real, ARow) && PtInRect(G.GetExpandRect(ACol, ARow), Pt));
}

// OnClick of a fixed cell, unless the release ends a border drag.
void TLeftRelease::FixedClick()
{
    TGridState State;
    Integer Index, Pos, Ofs;
    G.CalcSizingState(X, Y, State, Index, Pos, Ofs);
    // On a fixed row, a release where CalcSizingState reports column sizing counts as the end of a
    // border drag and raises no OnClick.
    const bool SizingCursor = InFixedRows(ARow) && ACol >= 0 && G.Options().Contains(goColSizing) &&
                              State == gsColSizing;
    if (G.OnClick && G.FDoOnClick && !SizingCursor && (InFixedRows(ARow) || InFixedCols(ACol)))
        G.OnClick(&G);
    // FDoOnClick is set by the press and is consumed by any release, so one press raises at most
    // one OnClick.
    G.FDoOnClick = false;
}

// An OLE drag candidate released before it moved is a click.
bool TLeftRelease::EndSelectionClick()
{
    if (!G.FSelectionClick)
        return false;
    G.FSelectionClick = false;
    if (!Valid() || InFixedRows(ARow) || InFixedCols(ACol))
        return false;
    TMouseActions* MA = G.FMouseActions.get();
    const bool Ole = G.FDragDropSettings->OleDropSource();
    // DisjunctRowSelectNoCtrl makes every click behave as if Ctrl were held.
    const bool Ctrl = Keys.Contains(ssCtrl) || MA->DisjunctRowSelectNoCtrl();
    if (MA->DisjunctRowSelect() && Ole && !Ctrl)
        G.ClearRowSelect();
    if (MA->DisjunctRowSelect() && Ole && Ctrl) {
        // The row's flag is flipped, and OnMouseUp is raised here with Ctrl alone because the base
        // release does not run after the return.
        G.SetRowSelect(ARow, !G.RowSelect(ARow));
        if (G.OnMouseUp)
            G.OnMouseUp(&G, mbLeft, TShiftState{ssCtrl}, X, Y);
        return true;
    }
    const bool Indicator = !G.FRowIndicator->Empty() && G.TBaseGrid::FixedCols() > 0;
    // The indicator column is repainted both before and after the selection moves, so both the old
    // and the new current row are redrawn.
    if (Indicator)
        G.RepaintCell(0, G.Row());
    if (G.Options().Contains(goRowSelect))
        G.SetSelection(TGridRect{G.TBaseGrid::FixedCols(), ARow, G.ColCount() - 1, ARow});
    else
        G.SetSelection(TGridRect{ACol, ARow, ACol, ARow});
    if (Indicator)
        G.RepaintCell(0, G.Row());
    return false;
}

void TLeftRelease::EndDisjunctRows()
{
    TMouseActions* MA = G.FMouseActions.get();
    // In column 0, a node row's click belongs to its expand toggle and leaves the row flags alone.
    if (!MA->DisjunctRowSelect() || ACol < 0 || (ACol == 0 && G.IsNode(ARow)))
        return;
    if (!(ACol == 0 && MA->HotmailRowSelect()))
        G.SelectionToRowSelect(false);
    // Only data rows are unselected: with RowCount 10, one fixed row and one fixed footer, rows 1
    // to 8 qualify, and only when the press set FDeselectState.
    if (ARow >= G.TBaseGrid::FixedRows() && ARow <= G.RowCount() - G.FFixedFooters - 1 && G.FDeselectState) {
        // Persistent row selection keeps its flags by real row, so a hidden-row offset is applied.
        G.SetRowSelect(MA->RowSelectPersistent() ? G.RealRowIndex(ARow) : ARow, false);
        Deselected = true;
        if (MA->HotmailRowSelect())
            G.RepaintCell(0, 0);
    }
    G.FDeselectState = false;
}

// A click on an expanded node selects its group.
void TLeftRelease::SelectNodeGroup()
{
    // Column 0 is excluded, and so is any node for which GetNodeState is true.
    if (!Valid() || ACol <= 0 || !G.IsNode(ARow) || !G.FGrouping->AutoSelectGroup() || G.GetNodeState(ARow))
        return;
    const Integer Span = G.GetNodeSpan(ARow);
    if (G.FMouseActions->DisjunctRowSelect()) {
        // The loop stops at RowCount, so a span reaching past the last row selects only the rows
        // that exist.
        for (Integer R = ARow + 1; R < ARow + Span && R < G.RowCount(); ++R)
            G.SetRowSelect(G.RealRowIndex(R), true);
        return;
    }
    // A node at row 4 with span 3 selects rows 4 to 6 across all non-fixed columns.
    G.SetSelection(TGridRect{G.TBaseGrid::FixedCols(), ARow, G.ColCount() - 1, ARow + Span - 1});
}

void TLeftRelease::EndDisjunctCols()
{
    if (!G.FMouseActions->DisjunctColSelect())
        return;
    G.SelectionToColSelect(false);
    // Fixed columns on the left and right are never unselected.
    if (ACol >= G.TBaseGrid::FixedCols() && ACol <= G.ColCount() - G.FFixedRightCols - 1 && G.FDeselectState)
        G.SetColSelect(ACol, false);
    G.FDeselectState = false;
}

// The grid's own move: the movement left its verdict in the screen cursor.
void TLeftRelease::EndOwnMove()
{
    const TCursor Cursor = Screen->Cursor();
    const TGridState State = G.FGridState;
    // The move handler left crDrag or crNoDrop as the screen cursor. Any other cursor, state or
    // setting means the grid did not start its own move.
    if ((Cursor != crDrag && Cursor != crNoDrop) || (State != gsRowMoving && State != gsColMoving) ||
        !G.FEnhRowColMove)
        return;
    G.EndFocusBlock();
    // The drag image and the cells' picture go with the move.
    if (G.MoveButton) {
        G.MoveButton->SetEnabled(false);
        G.MoveButton->SetVisible(false);
    }
    delete G.MoveForm;
    G.MoveForm = nullptr;
    const bool Allowed = Cursor != crNoDrop;
    Screen->SetCursor(crDefault);
    const Integer From = G.Movecell;
    if (Allowed) {
        // A move only happens onto a different, non-fixed cell; a drop outside the cells, or on
        // the original cell, changes nothing.
        if (State == gsColMoving && From >= 0 && ACol >= 0 && !InFixedCols(ACol) && ACol != From)
            G.MoveColumn(From, ACol);
        else if (State == gsRowMoving && From >= 0 && ARow >= 0 && !InFixedRows(ARow) && ARow != From)
            G.MoveRow(From, ARow);
    } else if (State == gsColMoving) {
        // A refused drop repaints the header row or column to clear its drop marks.
        G.InvalidateRow(0);
    } else {
        G.InvalidateCol(0);
    }
    // The base grid's drag timer.
    G.KillTimer(1);
    G.FGridState = gsNormal;
    // The grid is returned to normal, and Moved keeps this release from being read as a sort click
    // on the header.
    Moved = true;
}

// The fill handle's cells, copied at the press, go into the new selection.
void TLeftRelease::EndFillHandle()
{
    if (!G.FMouseResize)
        return;
    const TGridRect Old = G.FDropSelection;
    const TGridRect New = G.Selection();
    bool Allow = true;
    // OnSelectionResize can veto the paste by clearing Allow.
    if (G.OnSelectionResize)
        G.OnSelectionResize(&G, Old.Right, Old.Bottom, New.Right, New.Bottom, Allow);
    // FEditDisable is held around the paste.
    G.FEditDisable = true;
    if (Allow)
        G.PasteSelectionFromClipboard();
    G.FMouseResize = false;
    G.FEditDisable = false;
    // OnSelectionResized is raised even when the paste was refused.
    if (G.OnSelectionResized)
        G.OnSelectionResized(&G, Old.Right, Old.Bottom, New.Right, New.Bottom);
}

void TLeftRelease::ControlMouseUp()
{
    if (G.HasCheckBox(RealCol, ARow) && G.OnCheckBoxMouseUp) {
        bool State = false;
        // The state reported is read at release time.
        G.GetCheckBoxState(RealCol, ARow, State);
        G.OnCheckBoxMouseUp(&G, RealCol, ARow, State);
    }
    Integer Index = -1;
    if (G.GetRadioIdx(RealCol, ARow, Index) && G.OnRadioMouseUp)
        G.OnRadioMouseUp(&G, RealCol, ARow, Index);
}

// A plain click on the sort row, away from borders and the
// header's buttons, on a grid with something to sort.
bool TLeftRelease::IsSortClick()
{
    const TRect R = G.CellRect(ACol, ARow);
    // With goColSizing, a release in row 0 within 3 pixels of a border is a resize: for a cell
    // spanning 100 to 164, X from 97 to 103 or from 161 to 167 does not sort.
    if (ARow == 0 && G.Options().Contains(goColSizing) && (std::abs(X - R.Left) <= 3 || std::abs(X - R.Right) <= 3))
        return false;
    Integer ClickCol = -1;
    Integer ClickRow = -1;
    // The press must also have been on the sort row, so a drag that starts elsewhere and ends on
    // the header does not sort.
    G.MouseToCell(G.Clickposx, G.Clickposy, ClickCol, ClickRow);
    // The last 16 pixels of the cell hold the header's drop-down or filter button.
    const bool InButtonZone = X > R.Right - 16;
    if (InButtonZone && G.FControlLook->FixedDropDownButton() && G.CanShowFixedDropDown(RealCol, ARow))
        return false;
    if (InButtonZone) {
        TStringList Filter;
        if (G.GetFilterList(RealCol, &Filter) && Filter.Count() > 0)
            return false;
    }
    TSortSettings* S = G.FSortSettings.get();
    // Fewer than 3 rows leaves nothing to order.
    return ARow == S->Row() && ClickRow == S->Row() && G.TBaseGrid::FixedRows() > 0 &&
           !(G.HasCheckBox(RealCol, ARow) && G.IsInCheckBox(RealCol, ARow, X, Y)) && S->Show() && !Moved &&
           G.RowCount() > 2;
}

void TLeftRelease::Sort()
{
    TSortSettings* S = G.FSortSettings.get();
    G.HideInplaceEdit();
    // The cross-reference is rebuilt whenever its count no longer matches RowCount.
    if (G.FSortRowXRef->Count() != G.RowCount())
        G.InitSortXRef();
    // Merged cells are split before sorting and merged again afterwards, so spans never mix sorted
    // rows.
    if (S->AutoColumnMerge())
        G.SplitAllColumnCells();
    // With KeepHorizScroll and row selection, the horizontal scroll position is restored inside a
    // single update.
    const bool KeepLeft = G.FNavigation->KeepHorizScroll() && G.Options().Contains(goRowSelect);
    const Integer OldLeft = G.LeftCol();
    if (KeepLeft)
        G.BeginUpdate();
    const DWORD Start = GetTickCount();
    if (S->IndexShow())
        SortByIndex();
    else
        SortSingle();
    // The unsigned subtraction of tick counts gives the right duration even across a counter wrap.
    G.SortTime = Integer(GetTickCount() - Start);
    if (KeepLeft) {
        G.SetLeftCol(OldLeft);
        G.EndUpdate();
    }
    if (S->AutoColumnMerge())
        G.RemergeColumns();
    if (G.FControlList->Count() > 0)
        G.CellControlsUpdate(true);
    G.DoClickSort(S->Column());
}

// Multi-column: the index key adds or toggles a column; a plain click
// reverses a single sort column, or starts again from this one.
void TLeftRelease::SortByIndex()
{
    TSortSettings* S = G.FSortSettings.get();
    TSortIndexList* L = G.FSortIndexes.get();
    const bool Ascending = S->InitSortDirection() == sdAscending;
    // IndexSortKey selects whether Shift or Ctrl acts as the index key.
    const bool KeyDown = Keys.Contains(S->IndexSortKey() == ikShift ? ssShift : ssCtrl);
    if (KeyDown) {
        if (L->FindIndex(RealCol) < 0)
            L->AddIndex(RealCol, Ascending);
        else
            L->ToggleIndex(RealCol);
    } else if (L->Count() == 1 && L->FindIndex(RealCol) == 0) {
        L->ToggleIndex(RealCol);
    } else {
        L->Clear();
        L->AddIndex(RealCol, Ascending);
    }
    if (G.FNumNodes > 0)
        G.QSortGroupIndexed();
    else
        G.QSortIndexed();
    // The column of the first entry, without its direction bits.
    S->SetColumn(L->Count() > 0 ? L->SortColumns(0) : -1);
}

// Single column: ascending, descending and, with UndoSort, the order from
// before any sort.
void TLeftRelease::SortSingle()
{
    TSortSettings* S = G.FSortSettings.get();
    bool Undo = false;
    // Trace with an ascending initial direction and UndoSort set. The first click on the column
    // sorts ascending. The second finds ascending equal to the initial direction and sorts
    // descending. The third finds descending, sets Undo, restores the unsorted order and clears
    // the column. Grouped grids never undo.
    if (S->Column() == RealCol) {
        Undo = S->Direction() != S->InitSortDirection() && S->UndoSort();
        S->SetDirection(S->Direction() == sdAscending ? sdDescending : sdAscending);
    } else {
        S->SetDirection(S->InitSortDirection());
        S->SetColumn(RealCol);
    }
    if (G.FNumNodes > 0) {
        G.QSortGroup();
    } else if (Undo) {
        G.QUnSort();
        S->SetColumn(-1);
    } else {
        G.QSort();
    }
}

void TExStringGrid::WMLButtonUp(TWMMouse& Message)
{
    // A new release object is built for each message, so no release state carries over from the
    // previous one.
    TLeftRelease(*this, Message).Run();
}

void TExStringGrid::DoClickSort(Integer ACol)
{
    if (OnClickSort)
        OnClickSort(this, ACol);
}

void TExStringGrid::DoButtonClick(Integer ACol, Integer ARow)
{
    if (OnButtonClick)
        OnButtonClick(this, ACol, ARow);
}

// Raised after the toggle: the state it reports is the new one.
void TExStringGrid::DoExpandClick(Integer ACol, Integer ARow)
{
    if (OnExpandClick)
        OnExpandClick(this, ACol, ARow, GetExpandState(RealColIndex(ACol), ARow));
}
