// Pointer movement over the grid: hover feedback, header selection drags,
// fixed-border sizing, the grid's own row and column move, select zones,
// link hover, hint cancelling and the sizing hint; and the pointer leaving.
#include "grid/control/ExGrid.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid_Balloon.h"
#include "rtl/Forms.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The fill handle's size at the selection's bottom-right corner.
constexpr Integer FillHandleSize = 6;
// The width of the in-cell scroll bar.
constexpr Integer CellScrollBarWidth = 17;
// A border is hit within this distance.
constexpr Integer BorderHitDistance = 3;
// The sizing hint is measured within this width.
constexpr Integer SizingHintMaxWidth = 200;
// Mini-HTML text kind of GetCellTextKind.
constexpr Integer HTMLTextKind = 1;

// A point counts as a cell only when both coordinates are non-negative, so (-1,-1) serves as the
// "none" value that the hover, hint, button and link fields below are reset to.
bool IsValidPoint(TPoint P)
{
    return P.X >= 0 && P.Y >= 0;
}

} // namespace

// Handles one pointer move. It takes a selection snapshot, then applies hover feedback, header
// drags and fixed-border sizing. It may hand off to a modal drag and return. Otherwise it runs the
// state-specific move and zone work, the cursor choice, hint cancelling, the base handler and the
// sizing hint. It fires the selection event last, so a move reports at most one change.
void TExStringGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // A drag selects a range then, it does not edit.
    if (FMouseDownMove && FMouseActions->RangeSelectAndEdit() && Options().Contains(goEditing) && !EditorMode())
        SetOptions(Options() - goEditing);
    // Taken before this handler or the base class can alter the selection; it is compared with the
    // final selection so DoSelectionChanged fires only on a real change.
    const TGridRect Sel0 = Selection();
    if (FSelectionRectangle && FGridState == gsSelecting)
        FSizeSelection = Selection();
    Integer ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    const TPoint P(X, Y);
    if (!IsDesigning())
        HoverFeedback(ACol, ARow, P);
    // Set by HeaderSelectionDrag when it scrolled one row up; SetSelectZone then keeps the row
    // zone even though the pointer is over a fixed row.
    bool ScrolledUp = false;
    HeaderSelectionDrag(ACol, ARow, Y, ScrolledUp);
    FixedBorderSizing(ACol, ARow, X, Y);
    // Computed before the drag check so the drag start is told whether the pointer is on the fill
    // handle.
    const bool InResizer = InFillHandle(P);
    // The drag runs modally; the button is up when it returns.
    if (!IsDesigning() && OleDragStart(ACol, ARow, X, Y, InResizer))
        return;
    // True once some step has chosen a cursor for this move; if none did, FOldCursor is restored
    // below.
    bool CursorSet = false;
    if (!IsDesigning()) {
        if (FGridState == gsColSizing)
            ColSized = true;
        if (FGridState == gsRowSizing)
            Rowsized = true;
        // The OnColumnMove or OnRowMove handler can veto the move by clearing Allow, which drops
        // back to the normal state and ends the focus block opened by OwnMoveStep.
        if (FGridState == gsColMoving || FGridState == gsRowMoving) {
            bool Allow = true;
            const auto& Ask = FGridState == gsColMoving ? OnColumnMove : OnRowMove;
            if (Ask)
                Ask(this, Movecell, Allow);
            if (!Allow) {
                FGridState = gsNormal;
                EndFocusBlock();
            }
        }
        // The grid's own move step needs enhanced moving, more than one row, a pointer that has
        // left the click point and no fixed-border sizing in progress.
        if ((FGridState == gsColMoving || FGridState == gsRowMoving) && RowCount() > 1 &&
            P != TPoint(Clickposx, Clickposy) && FEnhRowColMove && !FSizingFixed && !FSizingFixedR)
            OwnMoveStep(ACol, ARow, P);
        CursorSet = SetSelectZone(ACol, ARow, X, InResizer, ScrolledUp);
    }
    // LinkHover is the left operand so it runs on every move, even when a select zone already set
    // the cursor.
    CursorSet = LinkHover(X, Y) || CursorSet;
    if (!CursorSet && Cursor() != FOldCursor) {
        // Invokedchange is set before each cursor change made in this file, as in SetSelectZone
        // and LinkHover.
        Invokedchange = true;
        TControl::SetCursor(FOldCursor);
    }
    CancelHints(ACol, ARow);
    // During rectangle selection only a changed selection is invalidated, and FMoveSelection
    // remembers what was last invalidated.
    if (FGridState == gsSelecting && FSelectionRectangle && Selection() != FMoveSelection) {
        const TGridRect S = Selection();
        InvalidateGridRect(TRect(S.Left, S.Top, S.Right, S.Bottom));
        FMoveSelection = S;
    }
    TBaseGrid::MouseMove(Shift, X, Y);
    // With keep-horizontal-scroll and the button held, the left column saved in FOldKeepLeftCol is
    // put back after the base handler, except while moving columns, where MoveAutoScroll scrolls
    // on purpose.
    if (FNavigation->KeepHorizScroll() && FMouseKeepDown && FGridState != gsColMoving) {
        StartUpdate();
        SetLeftCol(FOldKeepLeftCol);
        ResetUpdate();
    }
    SizingEventsAndHint(X, Y);
    // With enhanced moving on, the client widget is repainted synchronously on every move.
    if (FEnhRowColMove && ClientWidget())
        ClientWidget()->repaint();
    const TGridRect S = Selection();
    if (S != Sel0)
        DoSelectionChanged(S.Left, S.Top, S.Right, S.Bottom);
}

// ---------------------------------------------------------------- hover

void TExStringGrid::HoverFeedback(Integer ACol, Integer ARow, TPoint P)
{
    const bool Valid = ACol >= 0 && ARow >= 0;
    if (Valid) {
        // The previous hover row may be -1 or past RowCount after rows were removed, so it is
        // range-checked before repainting.
        if (FHoverRow && ARow != FHoverRowIdx) {
            const Integer Old = std::exchange(FHoverRowIdx, ARow);
            RepaintRow(ARow);
            if (Old >= 0 && Old < RowCount())
                RepaintRow(Old);
        }
        HoverCellScrollBar(ACol, ARow);
    }
    // std::exchange stores the new cell and returns the old one, so the old and then the new cell
    // are repainted; RepaintIfFixedZone drops any that are not fixed.
    if (FHoverFixedCells != hfNone && !FNoMouseLeave && FHoverFixedCell != TPoint(ACol, ARow)) {
        RepaintIfFixedZone(std::exchange(FHoverFixedCell, TPoint(ACol, ARow)));
        RepaintIfFixedZone(FHoverFixedCell);
    }
    // In list-view look the hot fixed cell is tracked the same way, repainting the previous one
    // only when it was set.
    if (FLook == glListView && FHotFixedCell != TPoint(ACol, ARow)) {
        if (IsValidPoint(FHotFixedCell))
            RepaintIfFixedZone(FHotFixedCell);
        FHotFixedCell = TPoint(ACol, ARow);
        RepaintIfFixedZone(FHotFixedCell);
    }
    HoverButtons(ACol, ARow, P);
}

// Repaints a cell only if it lies inside the grid and its row is at most FixedRows or its column
// is at most FixedCols. With one fixed row and one fixed column, (5,1) is repainted and (5,3) is
// not.
void TExStringGrid::RepaintIfFixedZone(TPoint Cell)
{
    if (!IsValidPoint(Cell) || Cell.X >= ColCount() || Cell.Y >= RowCount())
        return;
    if (Cell.Y <= TBaseGrid::FixedRows() || Cell.X <= TBaseGrid::FixedCols())
        RepaintCell(Cell.X, Cell.Y);
}

// One scroll bar control is moved onto the hovered cell if that cell has one; otherwise it is
// hidden. FScrollCol and FScrollRow record the cell it serves.
void TExStringGrid::HoverCellScrollBar(Integer ACol, Integer ARow)
{
    if (!FScrollBar)
        return;
    if (!HasScrollBar(ACol, ARow)) {
        FScrollBar->SetVisible(false);
        return;
    }
    FScrollCol = ACol;
    FScrollRow = ARow;
    const TRect R = CellRect(ACol, ARow);
    FScrollBar->SetPosition(GetScrollPosition(ACol, ARow));
    const TScrollProp Prop = GetScrollProp(ACol, ARow);
    // When the page covers the whole range nothing needs scrolling, so the bar is left as it is.
    if (Prop.PageSize >= Prop.Range)
        return;
    const Integer Top = R.Top + GridLineWidth();
    const Integer Left = R.Right - CellScrollBarWidth - GridLineWidth();
    // A bar already visible at this cell's place is not rebuilt on each pixel of movement.
    if (FScrollBar->Visible() && FScrollBar->Top() == Top && FScrollBar->Left() == R.Right - FScrollBar->Width() - GridLineWidth())
        return;
    FScrollBar->SetPageSize(Prop.PageSize);
    FScrollBar->SetMin(0);
    FScrollBar->SetMax(Prop.Range);
    // The bar hugs the cell's right edge inside the grid lines. With cell Top 20, Bottom 40, Right
    // 200 and line width 1, the bounds are Left 182, Top 21, width 17, height 18.
    FScrollBar->SetBounds(Left, Top, CellScrollBarWidth, R.Bottom - R.Top - 2 * GridLineWidth());
    // Position is applied again after the new range and page size.
    FScrollBar->SetPosition(GetScrollPosition(ACol, ARow));
    FScrollBar->SetVisible(true);
}

// FHoverButton holds the one cell whose button or expand glyph is under the pointer. On a change
// the old and new cells are repainted; on leaving, the old one is repainted and reset to (-1,-1).
void TExStringGrid::HoverButtons(Integer ACol, Integer ARow, TPoint P)
{
    const bool Valid = ACol >= 0 && ARow >= 0;
    const bool OnButton = Valid && ((HasButton(ACol, ARow) && PtInRect(GetButtonRect(ACol, ARow), P)) ||
                                    (HasExpand(ACol, ARow) && PtInRect(GetExpandRect(ACol, ARow), P)));
    if (OnButton) {
        if (FHoverButton != TPoint(ACol, ARow)) {
            if (IsValidPoint(FHoverButton))
                RepaintCell(FHoverButton.X, FHoverButton.Y);
            RepaintCell(ACol, ARow);
            FHoverButton = TPoint(ACol, ARow);
        }
    } else if (IsValidPoint(FHoverButton)) {
        RepaintCell(FHoverButton.X, FHoverButton.Y);
        FHoverButton = TPoint(-1, -1);
    }
}

// ---------------------------------------------------------------- header drags and fixed borders

void TExStringGrid::HeaderSelectionDrag(Integer ACol, Integer ARow, Integer Y, bool& ScrolledUp)
{
    // -1 means no header drag is running; otherwise S is the row or column where the drag began.
    if (FMouseSelectStart == -1)
        return;
    const Integer S = FMouseSelectStart;
    const Integer FR = TBaseGrid::FixedRows();
    const Integer FC = TBaseGrid::FixedCols();
    // A row drag selects all columns from the first non-fixed one, with rows between the start and
    // the pointer. From row 5, pointing at row 8 gives rows 5–8, and pointing at row 3 gives rows
    // 3–5.
    if (FMouseActions->RowSelect() && FMouseSelectMode == msRow) {
        if (ARow >= FR && ARow <= RowCount() - FFixedFooters) {
            const Integer A = std::max(FR, ARow);
            SetSelection(S < ARow ? TGridRect{FC, S, ColCount() - 1, A} : TGridRect{FC, A, ColCount() - 1, S});
            if (FSelectionRectangle && Selection() != FSizeSelection) {
                RepaintRect(TRect(LeftCol(), Selection().Top, LeftCol() + VisibleColCount(), Selection().Bottom));
                FSizeSelection = Selection();
            }
        }
        // Auto-scroll moves one row per move event: down within 4 pixels of the bottom edge, up
        // when above row 0's height while scrollable rows are hidden above.
        if (Y > Height() - 4) {
            SetTopRow(TopRow() + 1);
        } else if (FR > 0 && RowCount() > 0 && Y < RowHeights(0) && TopRow() > FR) {
            SetTopRow(TopRow() - 1);
            ScrolledUp = true;
        }
    }
    // A column drag works likewise over all rows from the first non-fixed one, and needs the
    // pointer over a column.
    if (FMouseActions->ColSelect() && FMouseSelectMode == msColumn && ACol >= 0) {
        const Integer A = std::max(FC, ACol);
        SetSelection(S < ACol ? TGridRect{S, FR, A, RowCount() - 1} : TGridRect{A, FR, S, RowCount() - 1});
        if (FSelectionRectangle && Selection() != FSizeSelection)
            RepaintRect(TRect(Selection().Left, TopRow(), Selection().Right, TopRow() + VisibleRowCount()));
        FSizeSelection = Selection();
    }
}

void TExStringGrid::FixedBorderSizing(Integer ACol, Integer ARow, Integer X, Integer Y)
{
    const bool OnCell = ACol >= 0 && ARow >= 0 && !IsDesigning();
    // Walks the fixed columns or rows, adding each size plus one pixel for the grid line. It hits
    // when Pos is within BorderHitDistance of any fixed cell's end. Widths 64 and 40 put borders
    // at 64 and 105, so X=103 hits.
    auto OnBorder = [OnCell](Integer Count, Integer Pos, const std::function<Integer(Integer)>& Size) {
        Integer Sum = 0;
        bool Hit = false;
        for (Integer I = 0; I < Count; ++I) {
            if (std::abs(Sum + Size(I) - Pos) < BorderHitDistance && OnCell)
                Hit = true;
            Sum += Size(I) + 1;
        }
        return Hit;
    };
    // FSizeFixed marks the pointer being over a sizable fixed border. FSizingFixed marks a sizing
    // drag in progress, during which the line is drawn at the stored position, then at the new X,
    // and the new X is stored.
    FSizeFixed = OnBorder(TBaseGrid::FixedCols(), X, [this](Integer I) { return ColWidths(I); }) &&
                 FMouseActions->SizeFixedCol();
    if (FSizingFixed) {
        DrawColumnMoveLine(FSizeFixedX);
        FSizeFixedX = X;
        DrawColumnMoveLine(X);
    }
    FSizeFixedR = OnBorder(TBaseGrid::FixedRows(), Y, [this](Integer I) { return RowHeights(I); }) &&
                  FMouseActions->SizeFixedRow();
    if (FSizingFixedR) {
        DrawRowMoveLine(FSizeFixedY);
        FSizeFixedY = Y;
        DrawRowMoveLine(Y);
    }
}

// The fill handle is a FillHandleSize square at the bottom corner of the selection's last cell. It
// sits at the right, or at the left in right-to-left layout. Cell (100,40)-(180,60) gives handle
// (174,54)-(180,60).
bool TExStringGrid::InFillHandle(TPoint P)
{
    if (!FSelectionResizer || !FSelectionRectangle)
        return false;
    TRect R = CellRect(Selection().Right, Selection().Bottom);
    R.Top = R.Bottom - FillHandleSize;
    if (UseRightToLeftAlignment())
        R.Right = R.Left + FillHandleSize;
    else
        R.Left = R.Right - FillHandleSize;
    return PtInRect(R, P);
}

// ---------------------------------------------------------------- the grid's own move

void TExStringGrid::OwnMoveStep(Integer ACol, Integer ARow, TPoint P)
{
    // Ok starts true and can be cleared by the moving handler, which switches the cursor to
    // no-drop. The focus block opened here is ended in MouseMove when the move is vetoed.
    bool Ok = true;
    StartFocusBlock();
    const bool Cols = FGridState == gsColMoving;
    const bool ShowCells = FDragDropSettings->ShowCells();
    // Only a non-fixed column can be moved. The button shows its row-0 caption, read through
    // RealColIndex, with the column's width and the hovered row's height.
    if (Cols && Movecell >= TBaseGrid::FixedCols() && ARow >= 0) {
        // The cell snapshot is made once per move and reused by later steps while MoveForm exists.
        if (ShowCells && !MoveForm)
            MoveForm = SelectionToForm(TGridRect{Movecell, 0, Movecell, TopRow() + VisibleRowCount() - TBaseGrid::FixedRows()});
        MoveButton->SetCaption(Cells(RealColIndex(Movecell), 0));
        MoveButton->SetWidth(ColWidths(Movecell));
        MoveButton->SetHeight(RowHeights(ARow));
    } else if (!Cols && Movecell >= TBaseGrid::FixedRows() && ACol >= 0) {
        if (ShowCells && !MoveForm)
            MoveForm = SelectionToForm(TGridRect{0, Movecell, VisibleColCount() + LeftCol() - TBaseGrid::FixedCols(), Movecell});
        MoveButton->SetCaption(Cells(0, Movecell));
        MoveButton->SetHeight(RowHeights(Movecell));
        MoveButton->SetWidth(ColWidths(ACol));
    }
    // MoveOfsX/MoveOfsY keep the grab point's offset, so the image follows the pointer in screen
    // coordinates.
    const TPoint Pt = ClientToScreen(TPoint(P.X - MoveOfsX, P.Y - MoveOfsY));
    if (ShowCells && MoveForm) {
        // In right-to-left layout the form is shifted left by its width less column 0's width.
        MoveForm->SetLeft(UseRightToLeftAlignment() ? Pt.X + ColWidths(0) - MoveForm->Width() : Pt.X);
        MoveForm->SetTop(Pt.Y);
        MoveForm->Show();
    } else {
        MoveButton->SetLeft(Pt.X);
        MoveButton->SetTop(Pt.Y);
    }
    PlaceMoveArrows(ACol, ARow);
    // The moving handler gets the moved index and the current target column or row.
    auto& Ask = Cols ? OnColumnMoving : OnRowMoving;
    if (Ask)
        Ask(this, Movecell, Cols ? ACol : ARow, Ok);
    MoveAutoScroll(P.X, P.Y);
    // Without the cell image, the button is shown on the first step and focus goes to the parent
    // when it can take it.
    if (!ShowCells && !MoveButton->Visible()) {
        MoveButton->SetVisible(true);
        if (Parent() && Parent()->CanFocus())
            Parent()->SetFocus();
    }
    MoveButton->SetEnabled(true);
    Screen->SetCursor(Ok ? crDrag : crNoDrop);
}

// Arrows are placed for the target index stored by the previous call, then the stored index
// becomes the current cell. The other axis's index is set to 0.
void TExStringGrid::PlaceMoveArrows(Integer ACol, Integer ARow)
{
    ArrowsNeeded();
    if (FGridState == gsColMoving) {
        const Integer D = FMoveColInd;
        const bool Shown = D >= TBaseGrid::FixedCols() && ACol >= 0 && D - LeftCol() < VisibleColCount();
        if (Shown) {
            const TRect R = CellRect(D, 0);
            const TPoint TopLeft = ClientToScreen(TPoint(R.Left, R.Top));
            const TPoint BottomRight = ClientToScreen(TPoint(R.Right, R.Bottom));
            // Arrows mark the target's left edge when it lies before the moved column and its
            // right edge otherwise, 5 pixels off centre; with left 300 and target 3 before 5, X is
            // 295.
            const Integer X = D < Movecell ? TopLeft.X - 5 : TopLeft.X + ColWidths(D) - 5;
            ArwU->SetLeft(X);
            ArwU->SetTop(BottomRight.Y);
            ArwD->SetLeft(X);
            ArwD->SetTop(TopLeft.Y - 8);
        }
        ArwU->SetVisible(Shown);
        ArwD->SetVisible(Shown);
        FMoveColInd = ACol;
        FMoveRowInd = 0;
        return;
    }
    const Integer D = FMoveRowInd;
    // When the target is the fixed last-row footer, the row arrows keep their visibility and
    // position.
    const bool FooterRow = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow &&
                           D == RowCount() - 1;
    if (!FooterRow) {
        const bool Shown = D >= TBaseGrid::FixedRows() && D - TopRow() < VisibleRowCount() && ARow >= 0;
        if (Shown) {
            const TRect R = CellRect(0, D);
            const TPoint TopLeft = ClientToScreen(TPoint(R.Left, R.Top));
            const TPoint BottomRight = ClientToScreen(TPoint(R.Right, R.Bottom));
            const Integer Top = D < Movecell ? TopLeft.Y - 5 : TopLeft.Y - 5 + RowHeights(D);
            ArwL->SetLeft(TopLeft.X - 10);
            ArwL->SetTop(Top);
            ArwR->SetLeft(BottomRight.X);
            ArwR->SetTop(Top);
        }
        ArwL->SetVisible(Shown);
        ArwR->SetVisible(Shown);
    }
    FMoveColInd = 0;
    FMoveRowInd = ARow;
}

void TExStringGrid::MoveAutoScroll(Integer X, Integer Y)
{
    // While not everything fits, each move scrolls one column or row once the pointer is over the
    // fixed area or past the far edge.
    if (FGridState == gsColMoving && VisibleColCount() < ColCount()) {
        if (X < FixedColsWidth() && LeftCol() > TBaseGrid::FixedCols()) {
            SetLeftCol(LeftCol() - 1);
            Repaint();
        } else if (X > Width() && LeftCol() + VisibleColCount() < ColCount()) {
            SetLeftCol(LeftCol() + 1);
            Repaint();
        }
    } else if (FGridState == gsRowMoving && VisibleRowCount() < RowCount()) {
        if (Y < FixedRowsHeight() && TopRow() > TBaseGrid::FixedRows()) {
            SetTopRow(TopRow() - 1);
            Repaint();
        } else if (Y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
            SetTopRow(TopRow() + 1);
            Repaint();
        }
    }
}

// ---------------------------------------------------------------- select zones and links

bool TExStringGrid::SetSelectZone(Integer ACol, Integer ARow, Integer X, bool InResizer, bool ScrolledUp)
{
    // Reset on every move to resize or normal; a header zone then overrides it. Top-left corner
    // gives all, fixed row gives column, fixed column gives row, with sizing borders and node
    // glyphs excluded.
    FMouseSelectMode = InResizer ? msResize : msNormal;
    const Integer FR = TBaseGrid::FixedRows();
    const Integer FC = TBaseGrid::FixedCols();
    const bool Valid = ACol >= 0 && ARow >= 0;
    // With a fixed last-row footer K is 2, so the footer row is excluded: with RowCount 10, rows
    // up to 8 qualify.
    const Integer K = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow ? 2 : 1;
    TMouseSelectMode Zone = msNormal;
    if (Valid && ARow < FR && ACol < FC && FMouseActions->AllSelect())
        Zone = msAll;
    else if (Valid && ARow < FR && ACol >= FC && FMouseActions->ColSelect() && !IsSizingPos(X, 0))
        Zone = msColumn;
    else if (Valid && ACol < FC && ARow <= RowCount() - K && (ARow >= FR || ScrolledUp) && FMouseActions->RowSelect() &&
             !IsSizingPos(X, 0) && !IsInNodeGlyph(ARow, X))
        Zone = msRow;
    if (Zone == msNormal)
        return false;
    FMouseSelectMode = Zone;
    // Returning true stops MouseMove from restoring FOldCursor.
    Invokedchange = true;
    return true;
}

bool TExStringGrid::LinkHover(Integer X, Integer Y)
{
    Integer ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // The cell is found again here so the check stays independent of the caller's indices.
    const bool Inside = ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
    const String Text = Inside ? Cells(RealColIndex(ACol), ARow) : String();
    const bool HTML = Inside && GetCellTextKind(Text, FEnableHTML) == HTMLTextKind;
    bool CursorSet = false;
    // Plain text with a URL scheme gets the hand cursor; mini-HTML text is hit-tested instead.
    if (Inside && FURLShow && !HTML && HasURLScheme(Text)) {
        CursorSet = true;
        Invokedchange = true;
        TControl::SetCursor(crHandPoint);
    }
    String Anchor, AnchorHint;
    if (HTML) {
        TRect R;
        Integer Pos = 0;
        PrepareHTMLHitTest(ACol, ARow, R, Pos);
        // Y is shifted by the offset from PrepareHTMLHitTest before the hit test.
        Y += Pos;
        TCanvas* C = Canvas();
        String Strip, FocusAnchor, CID, CV, CT;
        Integer XSize = 0, YSize = 0, Links = 0, MouseLink = -1;
        TRect HoverRect, CtrlRect;
        // Given the pointer position, this fills Anchor, AnchorHint and MouseLink, which the code
        // below uses.
        DrawHTMLText(C, Text, R, GridImages(), X, Y, -1, -1, 0, true, false, false, false, false, false, !FEnhTextSize,
                     false, 1.0, FURLColor, clNone, clNone, clGray, Anchor, Strip, FocusAnchor, AnchorHint, XSize, YSize,
                     Links, MouseLink, HoverRect, CtrlRect, CID, CV, CT, FImageCache.get(), FContainer, nullptr, 0);
        // Underline-on-hover repaints the previous cell when the pointer changed cells or a link
        // was hovered. It repaints this cell unless it is the same cell with no link before or
        // now.
        if (FURLUnderlineOnHover) {
            const TPoint Prev = FHoverCell;
            const bool OtherCell = IsValidPoint(Prev) && Prev != TPoint(ACol, ARow);
            if (OtherCell || FHoverLink != -1) {
                if (IsValidPoint(Prev))
                    RepaintCell(Prev.X, Prev.Y);
                FHoverCell = TPoint(ACol, ARow);
            }
            if (!(Prev == TPoint(ACol, ARow) && FHoverLink == -1 && MouseLink == -1)) {
                FHoverCell = TPoint(ACol, ARow);
                FHoverLink = MouseLink;
                RepaintCell(ACol, ARow);
            }
        }
    } else if (FURLUnderlineOnHover && ((IsValidPoint(FHoverCell) && FHoverCell != TPoint(ACol, ARow)) || FHoverLink != -1)) {
        // Leaving mini-HTML text clears the hover link and repaints the last hovered cell.
        FHoverLink = -1;
        if (IsValidPoint(FHoverCell))
            RepaintCell(FHoverCell.X, FHoverCell.Y);
        FHoverCell = TPoint(-1, -1);
    }
    if (!Anchor.isEmpty()) {
        // OnAnchorHint is asked only when the markup gave no hint. A shown hint is cancelled only
        // when an earlier hint existed and the anchor changed.
        if (AnchorHint.isEmpty() && OnAnchorHint)
            OnAnchorHint(this, ARow, ACol, AnchorHint);
        if (AnchorHint != FLastAnchorHint && !FLastAnchorHint.isEmpty() && Anchor != FAnchor) {
            FLastAnchorHint = AnchorHint;
            Application->CancelHint();
        }
        CursorSet = true;
        Invokedchange = true;
        TControl::SetCursor(crHandPoint);
        // OnAnchorEnter fires once per anchor change, with FAnchor remembering the current one.
        if (Anchor != FAnchor) {
            if (OnAnchorEnter)
                OnAnchorEnter(this, ARow, ACol, Anchor);
            FAnchor = Anchor;
        }
    } else if (!FAnchor.isEmpty()) {
        // Leaving the last anchor, also onto a cell without mini-HTML.
        if (OnAnchorExit)
            OnAnchorExit(this, ARow, ACol, Anchor);
        // Clearing FAnchor makes OnAnchorExit fire once per exit.
        FAnchor.clear();
    }
    return CursorSet;
}

// ---------------------------------------------------------------- hints and sizing

void TExStringGrid::CancelHints(Integer ACol, Integer ARow)
{
    // The hint is compared by base cell, and leaving it cancels the hint. HintMouseEnter re-arms
    // the hint for the new cell.
    const TPoint Base = ACol >= 0 && ARow >= 0 ? BaseCell(ACol, ARow) : TPoint(-1, -1);
    if (IsValidPoint(FLastHintPos) && FLastHintPos != Base) {
        // The hint of the cell left goes; the cell now under the pointer
        // gets its own after the pause.
        Application->CancelHint();
        FLastHintPos = TPoint(-1, -1);
        Application->HintMouseEnter(this);
    }
    // The balloon tooltip is hidden as soon as the base cell under the pointer differs from the
    // one it was shown for.
    if (FBalloonSettings->Enable() && FLastBalloonPos.X >= -1 && FLastBalloonPos.Y >= -1 && Base != FLastBalloonPos) {
        if (FHToolTip)
            FHToolTip->SetVisible(false);
        FLastBalloonPos = TPoint(-1, -1);
    }
}

void TExStringGrid::SizingEventsAndHint(Integer X, Integer Y)
{
    // Sizing counts both the base-class drag and a fixed-border drag.
    const bool ColSizing = FGridState == gsColSizing || FSizingFixed;
    const bool RowSizing = FGridState == gsRowSizing || FSizingFixedR;
    if (!ColSizing && !RowSizing)
        return;
    TPoint Corner;
    Integer Size = 0;
    if (ColSizing) {
        Integer C = Colclicked, Rw = Rowclicked;
        // With no clicked column, the last column in row 0 is measured instead.
        if (C == -1) {
            C = ColCount() - 1;
            Rw = 0;
        }
        const TRect R = GetCellRectEx(C, std::max<Integer>(Rw, 0));
        // The size is the pointer's distance from the cell's left less the click offset, so X=250,
        // left 100 and Clickposdx 5 give 145. For a fixed border the line position is used and the
        // event gets index 0.
        Size = FSizingFixed ? FSizeFixedX : X - R.Left - Clickposdx;
        Corner = FSizingFixed ? GetCellRectEx(0, 0).TopLeft() : R.TopLeft();
        if (OnColumnSizing)
            OnColumnSizing(this, FSizingFixed ? 0 : Colclicked, Size);
    } else {
        Integer Rw = Rowclicked, C = Colclicked;
        if (Rw == -1) {
            Rw = RowCount() - 1;
            C = 0;
        }
        const TRect R = GetCellRectEx(std::max<Integer>(C, 0), Rw);
        Size = FSizingFixedR ? FSizeFixedY : Y - R.Top - Clickposdy;
        Corner = FSizingFixedR ? GetCellRectEx(0, 0).TopLeft() : R.TopLeft();
        if (OnRowSizing)
            OnRowSizing(this, FSizingFixedR ? 0 : Rowclicked, Size);
    }
    // The hint shows only at design time or with FHintShowSizing.
    if (!IsDesigning() && !FHintShowSizing)
        return;
    // For example "cw=<b>145</b>" is measured within 200 pixels and placed at the sized cell's
    // screen corner; FScrollHintShow records that the hint window is up.
    const String Text = QStringLiteral("%1=<b>%2</b>").arg(ColSizing ? QStringLiteral("cw") : QStringLiteral("rh")).arg(Size);
    THTMLHintWindow* Window = ScrollHintWindow();
    TRect R = Window->CalcHintRect(SizingHintMaxWidth, Text, nullptr);
    Window->SetColor(FHintColor);
    const TPoint At = ClientToScreen(Corner);
    OffsetRect(R, At.X, At.Y);
    Window->ActivateHint(R, Text);
    FScrollHintShow = true;
}

// ---------------------------------------------------------------- leave and style

void TExStringGrid::CMMouseLeave(TMessage& Message)
{
    // Selection zone and fixed-border flags are cleared so they do not carry over to the next
    // entry. The hovered fixed cell and hover row are repainted and reset to none.
    TBaseGrid::CMMouseLeave(Message);
    FMouseSelectMode = msNormal;
    FSizeFixed = false;
    FSizeFixedR = false;
    if (!FNoMouseLeave && FHoverFixedCells != hfNone && (FHoverFixedCell.X != -1 || FHoverFixedCell.Y != -1))
        RepaintIfFixedZone(std::exchange(FHoverFixedCell, TPoint(-1, -1)));
    if (FLook == glListView && IsValidPoint(FHotFixedCell))
        RepaintIfFixedZone(FHotFixedCell);
    if (FHoverRow && FHoverRowIdx != -1) {
        const Integer Old = std::exchange(FHoverRowIdx, -1);
        if (Old < RowCount())
            RepaintRow(Old);
    }
}

void TExStringGrid::CMStyleChanged(TMessage&)
{
    // A style change reapplies the style colours.
    ApplyVCLStyleColors();
}
