// The string grid: the left button press. One ordered decision tree; the
// first branch that applies acts and most end the press there. Only the
// last branches hand the press to the base grid, which runs MouseDown.
#include "grid/control/ExGrid.h"

#include "grid/control/ExGrid_Settings.h"

#include <cmath>

namespace {

// Half-open test: Left and Top count as inside, Right and Bottom do not, so for a rect spanning
// 100..164 the point X=164 is outside.
bool InRect(const TRect& R, Integer X, Integer Y)
{
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

} // namespace

// One press: the cell, its zone and the settings, step by step.
class TLeftPress {
public:
    // X, Y and Keys are copied once here, so when MergedPoint later moves Message.XPos/YPos only
    // the base grid's handler sees the moved point; every test in this class keeps the real
    // pointer position.
    TLeftPress(TExStringGrid& AGrid, TWMMouse& AMessage)
        : G(AGrid), Message(AMessage), X(AMessage.XPos), Y(AMessage.YPos),
          Keys(KeysToShiftState(AMessage.Keys))
    {
    }

    // Runs the branches in a fixed order; each branch relies on the fields the earlier steps
    // filled (cell, base cell, CR, RealCol, CanEdit).
    void Run();

private:
    // Each answers true when the press ends there.
    bool FillHandle();
    bool ClickAllowed();
    bool ResizeZone();
    void ResetState();
    void ClickedBorderCell();
    bool OutsideCells();
    bool FixedBorderSizing();
    bool FixedRowBorderSizing();
    void PushFixedCell();
    bool CellZones();
    bool NodeGlyph();
    bool OleDragCandidate();
    bool Rating();
    bool CellButton(bool Expand);
    void MergedPoint();
    bool DisjunctSelection();
    void HeaderSelections();
    bool CheckBoxOrRadio();
    void CheckAll(bool State);
    void PrepareDirectEdit();
    void BasePress();
    bool NearCellEdge() const;
    void DirectEdit();
    void RunBasePress();
    void Focus();
    void RaiseMouseDown(TShiftState Shift);
    void RaiseClickCell();
    bool IsNormalCell() const;
    // Both helpers ask TBaseGrid's FixedRows/FixedCols through a qualified call, so any override
    // in the derived grid plays no part here.
    bool InFixedRows(Integer R) const { return R < G.TBaseGrid::FixedRows(); }
    bool InFixedCols(Integer C) const { return C < G.TBaseGrid::FixedCols(); }
    // Keeps one modifier only, with Alt before Shift before Ctrl: Alt+Ctrl gives {ssAlt},
    // Shift+Ctrl gives {ssShift}.
    TShiftState SingleShift() const;

    TExStringGrid& G;
    // Held by reference: XPos/YPos and Result written here reach the caller's message.
    TWMMouse& Message;
    Integer X;
    Integer Y;
    TShiftState Keys;
    // Set by MouseToCell (negative outside the cells), then replaced by the merged area's base
    // cell in Run.
    Integer ACol = -1;
    Integer ARow = -1;
    // The pressed cell before the merge correction.
    Integer PressedCol = -1;
    Integer PressedRow = -1;
    // The RealColIndex of ACol; content queries (check box, button, rating) use it, while geometry
    // and selection use ACol.
    Integer RealCol = -1;
    // The selection as it was when the press began, before any branch changed it.
    TGridRect S0{};
    // The rect of the base cell, the reference for every offset and margin test.
    TRect CR{0, 0, 0, 0};
    // True when the pressed cell lies in the base grid's fixed rows or columns; CustomFixed covers
    // cells that IsFixed reports without being in that zone.
    bool FixedZone = false;
    bool CustomFixed = false;
    bool IsNodeRow = false;
    bool CanEdit = false;
    // Found in PrepareDirectEdit and used again by DirectEdit, so the two take the same decision.
    bool HasCombo = false;
    // True only when the press is inside CR and the selection is exactly that one cell.
    bool InCell = false;
    // Set when PrepareDirectEdit removed goEditing; Run then puts the grid back into gsSelecting
    // at the end.
    bool RestoreSelecting = false;
};

void TLeftPress::Run()
{
    // Every press starts with these flags reset, whichever branch ends it.
    G.FDoOnClick = G.FMouseDownMove = G.FMouseKeepDown = true;
    G.FSpinUpClick = G.FSpinDnClick = false;
    G.MouseToCell(X, Y, ACol, ARow);
    // Snapshot taken before any handler touches the selection; FillHandle, ResizeZone,
    // DisjunctSelection and the checks below read it.
    S0 = G.Selection();
    if (FillHandle())
        return;
    // Range-select-and-edit: a press outside S0 turns goEditing off so it selects instead of
    // editing. Example: S0 spans cols 1..3, rows 1..2; a press at (5,1) removes goEditing.
    if (G.Options().Contains(goEditing) && G.FMouseActions->RangeSelectAndEdit() &&
        !(ACol >= S0.Left && ACol <= S0.Right && ARow >= S0.Top && ARow <= S0.Bottom))
        G.SetOptions(G.Options() - goEditing);
    // A veto from OnCanClickCell ends the press with nothing else done; only the fill handle is
    // checked before it.
    if (!ClickAllowed())
        return;
    if (G.FCellSelectorMode) {
        G.CellSelectorClick(ACol, ARow);
        return;
    }
    if (ResizeZone())
        return;
    // Disjunct cell selection without Ctrl drops the collected cells on any press on a non-fixed
    // cell.
    if (G.FMouseActions->DisjunctCellSelect() && !Keys.Contains(ssCtrl) && ACol >= 0 && ARow >= 0 &&
        !G.IsFixed(ACol, ARow)) {
        G.FSelectedCells->Clear();
        G.Invalidate();
    }
    ResetState();
    ClickedBorderCell();
    // Judged on the pressed cell, before the merge correction below.
    FixedZone = ACol >= 0 && ARow >= 0 && (InFixedRows(ARow) || InFixedCols(ACol));
    if (OutsideCells())
        return;
    PressedCol = ACol;
    PressedRow = ARow;
    // The pressed cell is kept in PressedCol/Row; from here on ACol/ARow name the base cell of a
    // merged area.
    const TPoint B = G.BaseCell(ACol, ARow);
    ACol = B.X;
    ARow = B.Y;
    CR = G.CellRect(ACol, ARow);
    if (G.FMouseActions->CaretPositioning())
        G.LButFlg = true;
    // Sizing a fixed border ends the press with no base press at all.
    if (FixedBorderSizing() || FixedRowBorderSizing())
        return;
    if (FixedZone || G.IsFixed(ACol, ARow))
        G.HideInplaceEdit();
    CustomFixed = G.IsFixed(ACol, ARow) && !FixedZone;
    IsNodeRow = G.IsNode(ARow);
    PushFixedCell();
    RealCol = G.RealColIndex(ACol);
    // The order matters: zones first, then rating, then the cell button, then the expand button;
    // the first that claims the press ends it.
    if (CellZones() || Rating() || CellButton(false) || CellButton(true))
        return;
    // Must come before any RunBasePress below so the base grid sees the moved point.
    MergedPoint();
    // Cells past the counts get only the base press.
    if (ACol >= G.ColCount() || ARow >= G.RowCount()) {
        RunBasePress();
        return;
    }
    const bool ClickedValid = G.Colclicked >= 0 && G.Rowclicked >= 0;
    // Clickposdx/dy are offsets from the bottom-right corner of the border cell ClickedBorderCell
    // found; with no such cell the rect is empty and the offsets equal X and Y.
    const TRect Clicked = ClickedValid ? G.CellRect(G.Colclicked, G.Rowclicked) : TRect(0, 0, 0, 0);
    G.Clickposdx = X - Clicked.Right;
    G.Clickposdy = Y - Clicked.Bottom;
    if (DisjunctSelection())
        return;
    if (G.LinkPress(ACol, RealCol, ARow, PressedCol, PressedRow, X, Y))
        return;
    HeaderSelections();
    // A fixed row outside the fixed columns gives the column to move, a fixed column gives the
    // row; the corner and normal cells give -1.
    G.Movecell = -1;
    if (InFixedRows(ARow) && !InFixedCols(ACol))
        G.Movecell = ACol;
    else if (InFixedCols(ACol) && !InFixedRows(ARow))
        G.Movecell = ARow;
    G.MoveOfsX = X - CR.Left;
    G.MoveOfsY = Y - CR.Top;
    // The cell's answer only narrows: a column grid answers from its items
    // alone, and without editing no press edits. Editing counts as on while
    // a read-only current cell has only suspended it, so one press on a
    // check box of another cell toggles it.
    const bool Editing = G.EditingOn();
    CanEdit = Editing;
    G.CanEditCell(RealCol, ARow, CanEdit);
    CanEdit = CanEdit && Editing;
    if (CheckBoxOrRadio())
        return;
    PrepareDirectEdit();
    // Custom fixed cells get the cell click but no base press; the last row is skipped while the
    // floating footer shows it as a fixed last row.
    if (CustomFixed) {
        const bool FooterRow = G.FFloatingFooter->Visible() &&
                               G.FFloatingFooter->FooterStyle() == fsFixedLastRow && ARow == G.RowCount() - 1;
        if (!FooterRow)
            RaiseClickCell();
        return;
    }
    BasePress();
    // A press on a column border in the fixed rows of a sizable grid starts sizing, so no cell
    // click is raised there.
    if (!(InFixedRows(ARow) && G.Options().Contains(goColSizing) && NearCellEdge()))
        RaiseClickCell();
    if (G.OnCellValidate) {
        G.FEntered = false;
        // Stored after the base press, so this is the text of the cell that press made current.
        G.StoreOldCellText(G.Col(), G.Row());
    }
    if (G.IsMergedCell(ACol, ARow) && !G.IsFixed(ACol, ARow) && (InCell || G.FMouseActions->DirectEdit()) && CanEdit)
        G.ShowInplaceEdit();
    // Near the left or right border nothing opens the editor, and RestoreSelecting is not applied
    // either.
    if (NearCellEdge())
        return;
    DirectEdit();
    if (RestoreSelecting)
        G.FGridState = gsSelecting;
}

TShiftState TLeftPress::SingleShift() const
{
    if (Keys.Contains(ssAlt))
        return TShiftState{ssAlt};
    if (Keys.Contains(ssShift))
        return TShiftState{ssShift};
    if (Keys.Contains(ssCtrl))
        return TShiftState{ssCtrl};
    return {};
}

// Only when the grid can take the focus; otherwise the press goes on unfocused.
void TLeftPress::Focus()
{
    if (G.CanFocus())
        G.SetFocus();
}

void TLeftPress::RaiseMouseDown(TShiftState Shift)
{
    if (G.OnMouseDown)
        G.OnMouseDown(&G, mbLeft, Shift, X, Y);
}

void TLeftPress::RaiseClickCell()
{
    if (G.OnClickCell)
        G.OnClickCell(&G, ARow, ACol);
}

bool TLeftPress::IsNormalCell() const
{
    return !InFixedRows(ARow) && !InFixedCols(ACol);
}

void TLeftPress::RunBasePress()
{
    // Calls the base class's handler directly, bypassing this override, with the possibly moved
    // Message.
    G.TBaseGrid::WMLButtonDown(Message);
}

// The selection's fill handle, by position or by the select zone the last
// movement found.
bool TLeftPress::FillHandle()
{
    // Both the resizer and the selection rectangle must be on; otherwise there is no handle to
    // hit.
    if (!G.FSelectionResizer || !G.FSelectionRectangle)
        return false;
    // The handle is a 6-pixel square at the bottom corner of S0's last cell, right in
    // left-to-right mode, left otherwise. Example: cell 100..164 × 40..60 gives H = 158..164 ×
    // 54..60.
    TRect H = G.CellRect(S0.Right, S0.Bottom);
    H.Top = H.Bottom - 6;
    if (G.BiDiMode() != bdLeftToRight)
        H.Right = H.Left + 6;
    else
        H.Left = H.Right - 6;
    if (!InRect(H, X, Y))
        return false;
    // Read before the state changes, while goEditing is still as the grid had it.
    const bool EditingOff = !G.Options().Contains(goEditing) && !G.FMouseActions->RangeSelectAndEdit();
    G.FGridState = gsSelecting;
    G.FDropSelection = S0;
    G.CopySelectionToClipboard();
    G.FMouseResize = true;
    const Integer OldCol = G.Col();
    const Integer OldRow = G.Row();
    // The base press may move the current cell or the selection, so S0 and the old current cell
    // are put back right after.
    if (EditingOff)
        RunBasePress();
    G.SetSelection(S0);
    G.SetCol(OldCol);
    G.SetRow(OldRow);
    // Moves once at the press point, with no keys, so the resize starts at once.
    G.MouseMove({}, X, Y);
    // Only this branch marks the message handled; ResizeZone does not.
    Message.Result = 1;
    return true;
}

bool TLeftPress::ClickAllowed()
{
    bool Allow = true;
    if (G.OnCanClickCell)
        G.OnCanClickCell(&G, ARow, ACol, Allow);
    return Allow;
}

// The same start as the fill handle, chosen by the select mode the last movement set; here only
// goEditing decides whether the base press runs.
bool TLeftPress::ResizeZone()
{
    if (G.FMouseSelectMode != msResize)
        return false;
    G.FGridState = gsSelecting;
    G.FDropSelection = S0;
    G.CopySelectionToClipboard();
    G.FMouseResize = true;
    const Integer OldCol = G.Col();
    const Integer OldRow = G.Row();
    if (!G.Options().Contains(goEditing))
        RunBasePress();
    G.SetSelection(S0);
    G.SetCol(OldCol);
    G.SetRow(OldRow);
    G.MouseMove({}, X, Y);
    return true;
}

void TLeftPress::ResetState()
{
    // Clears the incremental search text, the move indices and the pushed button, and records the
    // scroll position as it was at the press.
    G.SearchInc.clear();
    G.FMoveColInd = G.FMoveRowInd = -1;
    G.FSelectionClick = false;
    G.FPushedCellButton = TPoint(-1, -1);
    G.FOldTopRow = G.TopRow();
    G.FOldKeepLeftCol = G.LeftCol();
}

// The cell whose border the press may drag lies a few pixels left and above.
void TLeftPress::ClickedBorderCell()
{
    // The border the press may drag belongs to the cell up and left of it: row 0 shifts only X by
    // 5, column 0 only Y by 4. Example: column 1 starts at 100; a press at X=103 finds column 0 at
    // 98.
    if (ARow == 0)
        G.MouseToCell(X - 5, Y, G.Colclicked, G.Rowclicked);
    else if (ACol == 0)
        G.MouseToCell(X, Y - 4, G.Colclicked, G.Rowclicked);
    else
        G.MouseToCell(X - 5, Y - 4, G.Colclicked, G.Rowclicked);
    // Sizes are read only for a cell that was found; the shifted point may lie outside every cell.
    if (G.Colclicked >= 0 && G.Rowclicked >= 0) {
        G.Colclickedsize = G.ColWidths(G.Colclicked);
        G.Rowclickedsize = G.RowHeights(G.Rowclicked);
    }
    G.Clickposx = X;
    G.Clickposy = Y;
}

bool TLeftPress::OutsideCells()
{
    if (ACol >= 0 && ARow >= 0)
        return false;
    // Outside every cell the editor closes and the press always ends; the base grid sees it only
    // without FFixedRowAlways.
    G.HideInplaceEdit();
    if (!G.FFixedRowAlways)
        RunBasePress();
    return true;
}

namespace {

// The last fixed line whose far border lies within 2 pixels of Pos, or
// Found when none does.
template <class TSizeOf>
Integer FixedLineEndingAt(Integer Pos, Integer Count, TSizeOf SizeOf, Integer Found)
{
    Integer Sum = 0;
    for (Integer I = 0; I < Count; ++I) {
        if (std::abs(Sum + SizeOf(I) - Pos) < 3)
            Found = I;
        Sum += SizeOf(I) + 1;
    }
    return Found;
}

} // namespace

// The press is on a fixed column's border: the release sets its width.
bool TLeftPress::FixedBorderSizing()
{
    // FSizeFixed is read as set before the press; this branch draws the sizing line and ends the
    // press either way.
    if (!G.FSizeFixed)
        return false;
    G.FSizingFixed = true;
    G.FSizeFixedX = X;
    G.DrawColumnMoveLine(X);
    // While designing, the line chosen earlier stays.
    if (!G.IsDesigning())
        G.FSizingFixedCol = FixedLineEndingAt(X, G.TBaseGrid::FixedCols(), [this](Integer I) { return G.ColWidths(I); },
                                              G.FSizingFixedCol);
    return true;
}

bool TLeftPress::FixedRowBorderSizing()
{
    if (!G.FSizeFixedR)
        return false;
    G.FSizingFixedR = true;
    G.FSizeFixedY = Y;
    G.DrawRowMoveLine(Y);
    if (!G.IsDesigning())
        G.FSizingFixedRow = FixedLineEndingAt(Y, G.TBaseGrid::FixedRows(), [this](Integer I) { return G.RowHeights(I); },
                                              G.FSizingFixedRow);
    return true;
}

// Fixed cells pressed like buttons are painted sunken until the release.
void TLeftPress::PushFixedCell()
{
    // Every condition must hold: a fixed cell, buttons look, both fixed grid lines and 3D; a press
    // on a node glyph is left to the node logic.
    const TGridOptions O = G.Options();
    if (!(FixedZone || CustomFixed) || !G.FFixedAsButtons || !O.Contains(goFixedVertLine) ||
        !O.Contains(goFixedHorzLine) || !G.Ctl3D() || (IsNodeRow && G.IsInNodeGlyph(ARow, X)))
        return;
    G.FPushedFixedCell = CR;
    G.FPushedCellButton = TPoint(ACol, ARow);
    G.FFixedCellPushed = true;
    G.InvalidateClientRect(CR);
    // Cleared so the node checks that follow skip a pushed fixed cell.
    IsNodeRow = false;
}

// Spin buttons, node glyphs, radio groups and the OLE drag start.
bool TLeftPress::CellZones()
{
    // While designing no cell zone reacts.
    if (G.IsDesigning())
        return false;
    // Spin buttons are the rightmost 18 pixels; the lower half spins down. Example: Top 40, Bottom
    // 60 gives 50, so Y=55 is down. Only flags are set; the press goes on.
    if (G.FControlLook->SpinButtonsAlwaysVisible() && G.HasSpinEdit(RealCol, ARow) && X > CR.Right - 18) {
        if (Y > CR.Top + (CR.Bottom - CR.Top) / 2)
            G.FSpinDnClick = true;
        else
            G.FSpinUpClick = true;
    }
    // The glyph in a fixed node row expands or contracts all nodes, then flips the stored flag;
    // the press still goes on.
    if (ACol == 0 && IsNodeRow && InFixedRows(ARow) && G.FMouseActions->NodeAllExpandContract() &&
        G.IsInNodeGlyph(ARow, X)) {
        TCellGraphic* Node = G.GetCellGraphic(0, ARow);
        if (Node->CellBoolean())
            G.ExpandAll();
        else
            G.ContractAll();
        Node->SetCellBoolean(!Node->CellBoolean());
    }
    if (NodeGlyph())
        return true;
    // Radio groups react when editable or always active, and end the press.
    if (G.IsRadio(RealCol, ARow) && (G.IsEditable(RealCol, ARow) || G.FControlLook->RadioAlwaysActive())) {
        G.HideInplaceEdit();
        G.ClickRadioGroup(RealCol, ARow, X - CR.Left, Y - CR.Top);
        Focus();
        return true;
    }
    // Column 0 of a node grid, without row selection or row sizing, raises the events and ends the
    // press with no base press.
    if (ACol == 0 && !InFixedRows(ARow) && G.FNumNodes > 0 && !G.FMouseActions->RowSelect() &&
        !G.Options().Contains(goRowSizing)) {
        RaiseMouseDown(SingleShift());
        RaiseClickCell();
        return true;
    }
    return OleDragCandidate();
}

bool TLeftPress::NodeGlyph()
{
    // Only column 0 of a non-fixed node row, and only on its glyph.
    if (ACol != 0 || !IsNodeRow || InFixedRows(ARow) || !G.IsInNodeGlyph(ARow, X))
        return false;
    RaiseMouseDown(SingleShift());
    RaiseClickCell();
    const Integer RealRow = G.RealRowIndex(ARow);
    bool Allow = true;
    // A true node state means the node is contracted and gets expanded; each direction asks its
    // before-handler first, and a veto skips only the change and its after-handler.
    if (G.GetNodeState(ARow)) {
        if (G.OnBeforeExpandNode)
            G.OnBeforeExpandNode(&G, ARow, RealRow, Allow);
        if (Allow) {
            G.ExpandNode(RealRow);
            if (G.OnExpandNode)
                G.OnExpandNode(&G, ARow, RealRow);
        }
    } else {
        if (G.OnBeforeContractNode)
            G.OnBeforeContractNode(&G, ARow, RealRow, Allow);
        if (Allow) {
            G.ContractNode(RealRow);
            if (G.OnContractNode)
                G.OnContractNode(&G, ARow, RealRow);
        }
    }
    // The current row follows the press only when asked; the press ends either way.
    if (G.FMouseActions->MoveRowOnNodeClick())
        G.SetRow(ARow);
    return true;
}

// A press on the selection may start an OLE drag once the pointer moves.
bool TLeftPress::OleDragCandidate()
{
    // A fixed-row press counts as on the selection unless enhanced row/column moving is on.
    const bool Selected = G.IsSelected(ACol, ARow) || (InFixedRows(ARow) && !G.FEnhRowColMove);
    if (!Selected || G.Options().Contains(goEditing) || G.HasButton(RealCol, ARow) || G.HasCheckBox(RealCol, ARow) ||
        !G.FDragDropSettings->OleDropSource() || InFixedCols(ACol))
        return false;
    // Fixed rows that select columns or all are left to HeaderSelections.
    if (InFixedRows(ARow) && (G.FMouseActions->ColSelect() || G.FMouseActions->AllSelect()))
        return false;
    // With column sizing, the 4 pixels at each border stay for sizing. Example: CR 100..164 lets X
    // 104..160 start a drag.
    const bool Inside = X >= CR.Left + 4 && X <= CR.Right - 4;
    if (G.Options().Contains(goColSizing) && !Inside)
        return false;
    Focus();
    RaiseMouseDown(SingleShift());
    // No base press runs; FSelectionClick marks the press for the drag start on the next move.
    G.FSelectionClick = true;
    RaiseClickCell();
    return true;
}

bool TLeftPress::Rating()
{
    if (!G.HasRating(RealCol, ARow) || !G.IsEditable(RealCol, ARow))
        return false;
    G.HideInplaceEdit();
    // Each 9 pixels adds half a point. Example: an offset of 40 gives trunc(4.44)=4, so 2.0; 50
    // gives 5, so 2.5.
    Double V = std::trunc(Double(X - CR.Left) / 9) / 2;
    bool Allow = true;
    // The handler can veto through Allow; the press ends even then.
    G.DoRatingChange(RealCol, ARow, V, Allow);
    if (Allow) {
        G.SetFloats(RealCol, ARow, V);
        G.RepaintCell(ACol, ARow);
    }
    return true;
}

// A press on a cell's button or expand button pushes it.
bool TLeftPress::CellButton(bool Expand)
{
    // Expand chooses which button is tested.
    if (Expand ? !G.HasExpand(RealCol, ARow) : !G.HasButton(RealCol, ARow))
        return false;
    G.HideInplaceEdit();
    // The cell is selected before the hit test, so a press beside the button still leaves it
    // selected with the editor hidden.
    if (!G.IsFixed(ACol, ARow)) {
        G.FForceSel = true;
        G.SelectCell(ACol, ARow);
        G.FForceSel = false;
    }
    const TRect R = Expand ? G.GetExpandRect(ACol, ARow) : G.GetButtonRect(ACol, ARow);
    if (!InRect(R, X, Y))
        return false;
    // The pointer stays with the grid until the release (the platform's grab).
    G.PushButton(ACol, ARow, true);
    G.FPushedCellButton = TPoint(ACol, ARow);
    RaiseClickCell();
    return true;
}

// The base press of a merged area selects its base cell.
void TLeftPress::MergedPoint()
{
    // Moves the point the base grid sees 2 pixels inside the base cell, so its press selects that
    // cell; skipped for fixed cells and when OnMouseDown is assigned.
    if (!G.IsMergedCell(ACol, ARow) || G.IsFixed(ACol, ARow) || G.OnMouseDown)
        return;
    Message.XPos = SmallInt(CR.Left + 2);
    Message.YPos = SmallInt(CR.Top + 2);
}

bool TLeftPress::DisjunctSelection()
{
    TMouseActions* MA = G.FMouseActions.get();
    // Row selection by the row check box in column 0 is left to CheckBoxOrRadio.
    if (MA->DisjunctRowSelect() && !InFixedRows(ARow) && !(ACol == 0 && MA->HotmailRowSelect())) {
        if (Keys.Contains(ssShift)) {
            RunBasePress();
            // Not ordered: the anchor stays at the old selection's corner.
            G.SetSelection(TGridRect{ACol, ARow, S0.Left, S0.Top});
            return true;
        }
        // With RowSelectPersistent the real row index is stored, so the mark follows sorting; a
        // true answer from RowSelect sets FDeselectState.
        if (Keys.Contains(ssCtrl) || MA->DisjunctRowSelectNoCtrl()) {
            const Integer R = MA->RowSelectPersistent() ? G.RealRowIndex(ARow) : ARow;
            if (G.RowSelect(R))
                G.FDeselectState = true;
        } else {
            G.FMouseDown = true;
            // Alt keeps the rows marked before.
            if (!Keys.Contains(ssAlt))
                G.ClearRowSelect();
        }
    }
    if (MA->DisjunctColSelect() && !InFixedCols(ACol)) {
        if (Keys.Contains(ssCtrl)) {
            if (G.ColSelect(ACol))
                G.FDeselectState = true;
        } else {
            G.FMouseDown = true;
            G.ClearColSelect();
        }
    }
    // Every branch but Shift lets the press go on.
    return false;
}

// The fixed corner selects all, a fixed column whole rows, a fixed row
// whole columns.
void TLeftPress::HeaderSelections()
{
    TMouseActions* MA = G.FMouseActions.get();
    const bool Range = G.Options().Contains(goRangeSelect);
    const Integer FC = G.TBaseGrid::FixedCols();
    const Integer FR = G.TBaseGrid::FixedRows();
    const TGridRect Old = G.Selection();
    auto Repaint = [this] {
        if (G.FActiveCellShow)
            G.Invalidate();
    };
    // The corner selects every non-fixed cell. Example: one fixed row and column in a 10 × 20 grid
    // gives {1,1,9,19}.
    if (InFixedCols(ACol) && InFixedRows(ARow) && MA->AllSelect() && Range && G.FMouseSelectMode == msAll) {
        Focus();
        G.ExportNotification(esExportStart, -1);
        G.ExportNotification(esExportNextRow, G.RowCount() - 1);
        G.ExportNotification(esExportDone, -1);
        G.HideSelection();
        TGridRect R{FC, FR, G.ColCount() - 1, G.RowCount() - 1};
        G.DoSelectAllRect(R);
        G.SetSelection(R);
        G.FSelHidden = false;
        G.DoExit();
        Repaint();
    }
    // Row header: with Shift the old top stays as the anchor, so the rect may run from the pressed
    // row up to it (row 7 back to row 3).
    if (InFixedCols(ACol) && !InFixedRows(ARow) && MA->RowSelect() && Range && G.FMouseSelectMode == msRow) {
        if (G.EditorMode())
            Focus();
        G.HideSelection();
        if (MA->DisjunctCellSelect())
            G.FSelectedCells->Clear();
        const Integer Anchor = Keys.Contains(ssShift) ? Old.Top : ARow;
        G.SetSelection(TGridRect{FC, ARow, G.ColCount() - 1, Anchor});
        G.FSelHidden = false;
        G.DoExit();
        G.FMouseSelectStart = ARow;
        Repaint();
        // With no row indicator column 0 is repainted to show the marked rows.
        if (G.FRowIndicator->Empty())
            G.InvalidateCol(0);
    }
    if (InFixedRows(ARow) && !InFixedCols(ACol) && MA->ColSelect() && Range && G.FMouseSelectMode == msColumn) {
        Focus();
        G.HideSelection();
        if (MA->DisjunctCellSelect())
            G.FSelectedCells->Clear();
        TGridRect R{ACol, FR, ACol, G.RowCount() - 1};
        // Shift extends from the old columns. Example: old 2..4, press on 6 gives 2..6; press on 1
        // gives 1..4.
        if (Keys.Contains(ssShift)) {
            if (ACol < Old.Left)
                R.Right = Old.Right;
            else
                R.Left = Old.Left;
        }
        G.SetSelection(R);
        G.FSelHidden = false;
        G.DoExit();
        G.FMouseSelectStart = ACol;
        Repaint();
    }
}

// Check boxes and radio buttons react to a press anywhere in the
// cell (unless precise) when the cell may be edited or they are always active.
bool TLeftPress::CheckBoxOrRadio()
{
    TMouseActions* MA = G.FMouseActions.get();
    const bool IsRadioButton = G.HasRadioButton(RealCol, ARow);
    // Active when the cell may be edited, when check boxes are always active, or for the row check
    // box in column 0.
    const bool Active = CanEdit || G.FControlLook->CheckAlwaysActive() || (ACol == 0 && MA->HotmailRowSelect());
    if (!Active || !(G.HasCheckBox(RealCol, ARow) || IsRadioButton) || !G.IsInCheckBox(RealCol, ARow, X, Y))
        return false;
    G.HideInplaceEdit();
    Focus();
    const Integer RealRow = G.RealRowIndex(ARow);
    if (IsRadioButton) {
        G.DoRadioButtonClick(RealCol, ARow, true);
        if (G.OnRadioButtonClick)
            G.OnRadioButtonClick(&G, RealCol, ARow, G.IsRadioButtonChecked(RealCol, ARow));
    } else {
        G.DoToggleCheckBox(RealCol, ARow, true);
    }
    // Marks the row modified and repaints its first cell.
    if (G.FShowModified->Enabled()) {
        G.SetRowModified(ARow, true);
        G.RepaintCell(0, ARow);
    }
    // The row check box also selects the row across all non-fixed columns and toggles its mark on
    // the real row.
    if (ACol == 0 && MA->HotmailRowSelect()) {
        G.SetSelection(TGridRect{G.TBaseGrid::FixedCols(), ARow, G.ColCount() - 1, ARow});
        G.SetRowSelect(RealRow, !G.RowSelect(RealRow));
        if (RealRow != ARow)
            G.RepaintCell(0, ARow);
        if (ARow == G.Row() && !G.RowSelect(RealRow)) {
            G.HideSelection();
            G.FSelHidden = false;
        }
    }
    bool State = false;
    // Read after the toggle, so State is the new value.
    G.GetCheckBoxState(RealCol, ARow, State);
    if (!G.FNavigation->AlwaysEdit() && IsNormalCell())
        G.MoveColRow(ACol, ARow, true, true);
    G.DoCheckBoxClick(ACol, ARow, State);
    if (G.FHideFocusRect)
        G.RepaintCell(ACol, ARow);
    // A check box in a fixed row sets every row to its new state.
    if (InFixedRows(ARow) && MA->CheckAllCheck())
        CheckAll(State);
    // Unlike the early branches, the full shift state is passed here.
    RaiseMouseDown(Keys);
    G.Click();
    return true;
}

void TLeftPress::CheckAll(bool State)
{
    // Each non-fixed row; the column index is the pressed base column, mapped to its real index
    // per call.
    for (Integer R = G.TBaseGrid::FixedRows(); R < G.RowCount(); ++R) {
        if (G.FMouseActions->HotmailRowSelect())
            G.SetRowSelect(G.RealRowIndex(R), State);
        else
            G.SetCheckBoxState(G.RealColIndex(ACol), R, State);
    }
    G.Invalidate();
}

// Before the base press: a cell that a single press is to edit closes the
// open editor and takes the focus, and a press beside the one selected cell
// of a range-select-and-edit grid selects without editing.
void TLeftPress::PrepareDirectEdit()
{
    TMouseActions* MA = G.FMouseActions.get();
    // Combo cells count only outside the fixed zone and with the dropdown always shown.
    HasCombo = IsNormalCell() && G.FControlLook->DropDownAlwaysVisible() && G.HasComboBox(RealCol, ARow);
    const bool MayEdit = CanEdit || (MA->EditOnDblClickOnly() && HasCombo);
    const bool Direct = MA->DirectEdit() || (G.FControlLook->DropDownAlwaysVisible() && HasCombo);
    if (IsNormalCell() && MayEdit && Direct) {
        if (MA->EditOnDblClickOnly() && HasCombo)
            G.FEditActive = false;
        G.HideInplaceEdit();
        Focus();
    }
    const TGridRect Sel = G.Selection();
    // Compared with the selection left by HeaderSelections, before the base press.
    InCell = InRect(CR, X, Y) && Sel == TGridRect{ACol, ARow, ACol, ARow};
    // A press on a non-editable cell beside the one selected cell of such a grid selects only; Run
    // later restores gsSelecting.
    if (!InCell && MA->RangeSelectAndEdit() && !G.IsFixed(ACol, ARow) && !CanEdit) {
        RestoreSelecting = true;
        G.SetOptions(G.Options() - goEditing);
    }
}

// The base press, held from scrolling where the settings ask.
void TLeftPress::BasePress()
{
    // Partial: the row just past the visible rows (TopRow 5 with 10 visible rows gives row 15),
    // the column past the visible ones, or the left column while scrolled.
    const bool Partial = ARow == G.TopRow() + G.VisibleRowCount() || ACol == G.LeftCol() + G.VisibleColCount() ||
                         (ACol == G.LeftCol() && G.LeftCol() > G.TBaseGrid::FixedCols());
    // With row select and KeepHorizScroll the left column is put back after the base press, inside
    // one update.
    const bool KeepLeft = G.Options().Contains(goRowSelect) && G.FNavigation->KeepHorizScroll();
    const Integer OldLeft = G.LeftCol();
    const Integer OldTop = G.TopRow();
    if (KeepLeft)
        G.BeginUpdate();
    const bool AlwaysEdit = G.FNavigation->AlwaysEdit();
    // AlwaysEdit is off during the base press unless the selection is hidden, and is restored
    // right after.
    if (!G.FSelHidden)
        G.FNavigation->SetAlwaysEdit(false);
    RunBasePress();
    G.FNavigation->SetAlwaysEdit(AlwaysEdit);
    if (G.FGridState == gsSelecting && Partial && G.FMouseActions->NoAutoRangeScroll())
        G.FGridState = gsNormal;
    // A scroll caused by the press is undone and a release is sent at the same point, X in the low
    // word and Y in the high word, to end the press.
    if (G.TopRow() != OldTop && G.FMouseActions->NoScrollOnPartialRow()) {
        G.SetTopRow(OldTop);
        SendMessage(G.Handle(), WM_LBUTTONUP, Message.Keys,
                    LPARAM(Word(Message.XPos)) | (LPARAM(Word(Message.YPos)) << 16));
    }
    if (KeepLeft) {
        G.SetLeftCol(OldLeft);
        G.EndUpdate();
    }
}

bool TLeftPress::NearCellEdge() const
{
    // Within 4 pixels of either side: CR 100..164 gives X 96..104 or 160..168.
    return std::abs(X - CR.Left) <= 4 || std::abs(X - CR.Right) <= 4;
}

// A single press opens the editor with DirectEdit.
void TLeftPress::DirectEdit()
{
    TMouseActions* MA = G.FMouseActions.get();
    const bool MayEdit = CanEdit || (MA->EditOnDblClickOnly() && HasCombo);
    const bool Direct = MA->DirectEdit() || (G.FControlLook->DropDownAlwaysVisible() && HasCombo);
    // The same MayEdit/Direct test as PrepareDirectEdit, plus no click control in the cell.
    if (!IsNormalCell() || !MayEdit || !Direct || G.IsClickControlCell(RealCol, ARow))
        return;
    if (MA->EditOnDblClickOnly() && HasCombo && !G.Options().Contains(goEditing)) {
        G.SetOptions(G.Options() + goEditing);
        Focus();
    }
    bool Allow = true;
    const Integer OldRow = G.Row();
    const Integer OldCol = G.Col();
    // All three handlers share one Allow, so a veto from any of them stops the editor; later
    // handlers still run.
    if (OldRow != ARow && G.OnRowChanging)
        G.OnRowChanging(&G, OldRow, ARow, Allow);
    if (OldCol != ACol && G.OnColChanging)
        G.OnColChanging(&G, OldCol, ACol, Allow);
    if ((OldRow != ARow || OldCol != ACol) && G.OnCellChanging)
        G.OnCellChanging(&G, OldRow, OldCol, ARow, ACol, Allow);
    if (!Allow)
        return;
    // A pressed cell that is itself a base cell is edited; otherwise the merged area's base cell.
    const bool PressedIsBase = G.IsBaseCell(PressedCol, PressedRow);
    const Integer C = PressedIsBase ? PressedCol : ACol;
    const Integer R = PressedIsBase ? PressedRow : ARow;
    G.SetSelection(TGridRect{C, R, C, R});
    G.StoreOldCellText(C, R);
    G.ShowEditor();
}

void TExStringGrid::WMLButtonDown(TWMMouse& Message)
{
    // A new press object per message; nothing is kept between presses.
    TLeftPress(*this, Message).Run();
}

// Empty here, so the rect passed by the all-select stays as built.
void TExStringGrid::DoSelectAllRect(TGridRect&) {}

// ---------------------------------------------------------------- radio groups

void TExStringGrid::ClickRadioGroup(Integer ACol, Integer ARow, Integer XOffset, Integer YOffset)
{
    // The base cell of a merged area holds the group.
    const TPoint B = BaseCell(ACol, ARow);
    TCellGraphic* Gr = RadioGroup(B.X, B.Y);
    TStrings* Options = GetRadioStrings(B.X, B.Y);
    if (!Gr || !Options)
        return;
    // Loads the cell's brush and font into the canvas, so the text measures below use the cell's
    // font.
    GetCellColor(B.X, B.Y, TGridDrawState(), Canvas()->Brush(), Canvas()->Font());
    const Integer DC = DisplColIndex(B.X);
    // Fixed cells keep the current cell; others make the group's cell current, by its display
    // column.
    if (!IsFixed(B.X, B.Y)) {
        SetCol(DC);
        SetRow(B.Y);
    }
    const TGridControlStyle Style = FControlLook->ControlStyle();
    // Classic and flat styles use the configured radio size, the others 16 pixels.
    const Integer Spacing = Style == csClassic || Style == csFlat ? FControlLook->RadioSize() : 16;
    const bool SideBySide = Gr->CellBoolean();
    const Integer Step = std::max<Integer>(Spacing, Canvas()->TextHeight(QStringLiteral("gh")));
    const Integer Offset = SideBySide ? XOffset : YOffset;
    Integer Sum = 0;
    // Each option covers the span after the one before: its text width plus spacing side by side,
    // otherwise one Step. Example: Step 16, YOffset 20 finds option 1 (16..32); an offset of
    // exactly 16 finds none.
    for (Integer I = 0; I < Options->Count(); ++I) {
        const Integer Prev = Sum;
        Sum += SideBySide ? Canvas()->TextWidth(Options->Strings(I)) + Spacing : Step;
        if (Prev < Offset && Offset < Sum) {
            // An index of -1 keeps the choice as the cell text; otherwise the index is set.
            if (Gr->CellIndex() == -1)
                SetCells(B.X, B.Y, Options->Strings(I));
            else
                Gr->SetCellIndex(I);
            // Written again unchanged: the change notification and the repaint.
            SetCells(B.X, B.Y, Cells(B.X, B.Y));
            SetRadioIdx(B.X, B.Y, I);
            if (OnRadioClick)
                OnRadioClick(this, DC, B.Y, I);
            return;
        }
    }
}

void TExStringGrid::CellSelectorClick(Integer, Integer) {}

void TExStringGrid::DoCheckBoxClick(Integer ACol, Integer ARow, bool State)
{
    // The event gets the base column, not the real one.
    if (OnCheckBoxClick)
        OnCheckBoxClick(this, ACol, ARow, State);
}
