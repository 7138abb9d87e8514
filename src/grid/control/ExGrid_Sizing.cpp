// The string grid: fitting columns and rows to their cells, sharing the
// width among the columns, sizing the window to its cells, numbering and
// swapping columns and rows.
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_RowNumbers.h"

#include "grid/base/ExUtil.h"
#include "rtl/Windows.h"

#include <algorithm>
#include <cmath>

namespace {

// The four cell types a row fit sizes to the default row height, whatever their text and graphic
// measure.
bool IsCheckLike(TCellType Type)
{
    return Type == ctCheckBox || Type == ctDataCheckBox || Type == ctVirtCheckBox || Type == ctRadioButton;
}

// The first and one past the last display row a column fit measures.
std::pair<Integer, Integer> MeasuredRows(TAutoSizeRows Rows, Integer FixedRows, Integer RowCount, Integer Footers)
{
    // With arNormal only the data rows between the fixed rows and the footers are measured, e.g.
    // FixedRows 1, RowCount 10, Footers 2 gives {1, 8}, rows 1 to 7; arFixed measures only the
    // fixed rows and any other setting measures every row.
    switch (Rows) {
    case arNormal: return {FixedRows, RowCount - Footers};
    case arFixed: return {0, FixedRows};
    default: return {0, RowCount};
    }
}

// Round with halves to the even neighbour.
Integer RoundEven(double Value)
{
    // With the default to-nearest rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return Integer(std::nearbyint(Value));
}

} // namespace

// ---------------------------------------------------------------- columns

// The room one cell's graphic and text take in a column fit.
Integer TExStringGrid::FittedCellWidth(Integer ACol, Integer ARow)
{
    // ACol is the display column; graphic and text are looked up by the real column C, and
    // MeasureCellText gets both indices.
    const Integer C = RealColIndex(ACol);
    const Integer GraphicWidth = GetCellGraphicSize(C, ARow).X;
    // A full-width graphic sets the width alone, less both grid lines, the X offset and 2; the
    // text is not added.
    if (TCellGraphic* G = GetCellGraphic(C, ARow); G && G->CellHAlign() == haFull)
        return GraphicWidth - 2 * GridLineWidth() - FXYOffset.X - 2;
    // Otherwise graphic and text sit side by side, and fixed room is added for a drop-down button
    // (16), a filter button (12, only when a filter list is produced) and the sort indicator (10,
    // only in the sorted column).
    Integer W = GraphicWidth + MeasureCellText(C, ACol, ARow, false, false).cx;
    if (FControlLook->DropDownAlwaysVisible() && HasComboBox(C, ARow))
        W += 16;
    if (FFilterDropDownAuto && ARow == FFilterRow) {
        // The list only tests whether GetFilterList yields one; its contents are dropped.
        TStringList List;
        if (GetFilterList(C, &List))
            W += 12;
    }
    if (HasSortIndicator(C, ARow) && C == FSortSettings->Column())
        W += 10;
    return W;
}

void TExStringGrid::AutoSizeColInternal(Integer ACol, bool GrowOnly)
{
    const auto [First, Last] = MeasuredRows(FColumnSize->Rows(), FixedRows(), RowCount(), FFixedFooters);
    Integer Widest = 0;
    // Horizontally merged cells are passed over, so a long merged text does not widen one column.
    for (Integer R = First; R < Last; ++R)
        if (!IsXMergedCell(RealColIndex(ACol), R))
            Widest = std::max(Widest, FittedCellWidth(ACol, R));
    // E.g. a widest cell of 80 with a margin of 4 and grid lines of 1 gives 80 + 4 + 2 + 2 = 88.
    Integer Width = Widest + HorzCellMargin() + 2 * GridLineWidth() + 2;
    // In grow-only mode a column is never narrowed.
    if (GrowOnly && Width <= ColWidths(ACol))
        return;
    // The handler may change Width through its reference before the width is clamped to the min
    // and max.
    UpdateAutoColumnSize(ACol, Width);
    SetColWidths(ACol, LimitToRange(Width, FMinColWidth, FMaxColWidth));
}

void TExStringGrid::AutoSizeCol(Integer ACol, Integer Padding)
{
    // The padding is added after the fit, even when a grow-only fit left the width unchanged, so
    // each call adds it again.
    AutoSizeColInternal(ACol, FSizeGrowOnly);
    if (Padding != 0)
        SetColWidths(ACol, LimitToRange(ColWidths(ACol) + Padding, FMinColWidth, FMaxColWidth));
}

void TExStringGrid::AutoSizeColumns(bool DoFixedCols, Integer Padding)
{
    // The fixed columns on both sides are fitted only when DoFixedCols is set.
    const Integer First = DoFixedCols ? 0 : FixedCols();
    const Integer Last = DoFixedCols ? ColCount() : ColCount() - FFixedRightCols;
    for (Integer C = First; C < Last; ++C)
        AutoSizeCol(C, Padding);
}

void FitRowNumberColumn(TExStringGrid& Grid, Integer LeastWidth)
{
    // Column 0 is fitted to its cells, then widened to LeastWidth if narrower; it is never
    // narrowed below it.
    Grid.AutoSizeCol(0);
    Grid.SetColWidths(0, std::max(Grid.ColWidths(0), LeastWidth));
}

// ---------------------------------------------------------------- rows

// The height one cell's text and graphic take in a row fit.
Integer TExStringGrid::FittedCellHeight(Integer ACol, Integer ARow, Integer Padding)
{
    const Integer C = RealColIndex(ACol);
    // A merged cell counts once, at its base cell.
    if (IsMergedNonBaseCell(C, ARow))
        return 0;
    // Text is measured wrapped when the grid wraps words.
    Integer T = MeasureCellText(C, ACol, ARow, WordWrap(), false).cy;
    TCellGraphic* G = GetCellGraphic(C, ARow);
    if (!G)
        return T;
    Integer H = GetCellGraphicSizeEx(C, ARow, Padding).Y;
    // A full-height graphic adds nothing when there is text; with no text the cell counts as a
    // default-height row.
    if (G->CellVAlign() == vaFull)
        H = T != 0 ? 0 : DefaultRowHeight();
    else if ((G->CellType() == ctDataCheckBox || G->CellType() == ctVirtCheckBox) && H > 0)
        T = 0;
    // Check boxes and radio buttons always give the default row height; other cells stack text
    // above graphic.
    return IsCheckLike(G->CellType()) ? DefaultRowHeight() : T + H;
}

void TExStringGrid::AutoSizeRowInternal(Integer ARow, bool GrowOnly, Integer Padding)
{
    Integer Tallest = 0;
    for (Integer C = 0; C < ColCount(); ++C)
        if (!IsYMergedCell(RealColIndex(C), ARow) && !FIgnoreColumns->HasValue(RealColIndex(C)))
            Tallest = std::max(Tallest, FittedCellHeight(C, ARow, Padding));
    Integer Height = Tallest + VertCellMargin() + 2 * GridLineWidth();
    // One more pixel at top and bottom when the offset applies only at the top-left.
    if (FXYOffsetTopLeftOnly)
        Height += 2;
    if (GrowOnly && Height <= RowHeights(ARow))
        return;
    // Taken before the height changes, so the editor is moved only when this very change pushes
    // rows out of view.
    const bool AllVisible = VisibleRowCount() == RowCount();
    SetRowHeights(ARow, LimitToRange(Height, FMinRowHeight, FMaxRowHeight));
    // A row grown while typing that pushes rows out of view: the editor
    // follows its cell, caret at the end.
    if (AllVisible && EditorMode() && FSizeWhileTyping->Height() && VisibleRowCount() != RowCount()) {
        ShowInplaceEdit();
        if (TInplaceEdit* Editor = InplaceEditor())
            Editor->SetSelStart(Editor->Text().length());
    }
}

void TExStringGrid::AutoSizeRow(Integer ARow, Integer Padding)
{
    AutoSizeRowInternal(ARow, FSizeGrowOnly, Padding);
    if (Padding != 0)
        SetRowHeights(ARow, LimitToRange(RowHeights(ARow) + Padding, FMinRowHeight, FMaxRowHeight));
}

Integer TExStringGrid::MaxLinesInRow(Integer ARow)
{
    // With no multi-line cells every row is one line and no cell is scanned.
    if (FMultilinecells.isEmpty())
        return 1;
    Integer Lines = 1;
    for (Integer C = 0; C < ColCount(); ++C)
        Lines = std::max(Lines, CountLines(Cells(RealColIndex(C), ARow), true));
    return Lines;
}

void TExStringGrid::SizeRowToLines(Integer ARow, Integer Lines, Integer Padding)
{
    // The font of the first column after the fixed ones, or of the last column when all columns
    // are fixed.
    const Integer C = std::min(FixedCols(), ColCount() - 1);
    TGridDrawState State;
    GetFontProperties(C, RealColIndex(C), ARow, State, Canvas()->Font(), Canvas()->Brush(), true);
    // A sample with an ascender and a descender gives the full line height.
    const Integer H = Canvas()->TextHeight(QStringLiteral("gh"));
    // Each line gets an eighth more, e.g. H 16 gives 18 a line; 3 lines with padding 4 give 58
    // before the clamp.
    SetRowHeights(ARow, LimitToRange(Padding + Lines * (H + H / 8), FMinRowHeight, FMaxRowHeight));
}

void TExStringGrid::AutoSizeRows(bool DoFixedRows, Integer Padding)
{
    // An empty grid sends no export notifications.
    if (RowCount() == 0)
        return;
    const Integer First = DoFixedRows ? 0 : FixedRows();
    // Start, one notice a row and done bracket the loop, so a progress listener sees each row.
    ExportNotification(esExportStart, First);
    for (Integer R = First; R < RowCount(); ++R) {
        ExportNotification(esExportNextRow, R);
        // Wrapped text is measured cell by cell; otherwise the height follows the line count
        // alone.
        if (WordWrap()) {
            AutoSizeRow(R, 0);
            if (Padding != 0)
                SetRowHeights(R, LimitToRange(RowHeights(R) + Padding, FMinRowHeight, FMaxRowHeight));
        } else {
            SizeRowToLines(R, MaxLinesInRow(R), Padding);
        }
    }
    // The scroll bars are updated once, after every row is sized.
    UpdateVScrollProportional();
    UpdateScrollBarAlways(false);
    ExportNotification(esExportDone, -1);
}

// ---------------------------------------------------------------- cells

// A cell's text and graphic are measured in the same (real) column.
void TExStringGrid::AutoSizeCells(bool DoFixedCells, Integer PaddingX, Integer PaddingY)
{
    const Integer FirstCol = DoFixedCells ? 0 : FixedCols();
    const Integer FirstRow = DoFixedCells ? 0 : FixedRows();
    // Updates are held until all cells are measured, so each width change does not repaint.
    BeginUpdate();
    for (Integer C = FirstCol; C < ColCount(); ++C) {
        const Integer RC = RealColIndex(C);
        // Grow-only starts from the current width so the column never narrows; otherwise the first
        // cell measured sets the width and the column can shrink.
        Integer Widest = FSizeGrowOnly ? ColWidths(C) : 0;
        for (Integer R = FirstRow; R < RowCount(); ++R) {
            const TSize Text = MeasureCellText(RC, C, R, false, false);
            const TPoint Graphic = GetCellGraphicSize(RC, R);
            // Unlike a column fit, no margins or grid lines are added, only the padding and offset
            // given.
            const Integer W = Text.cx + Graphic.X + PaddingX + FXYOffset.X;
            const Integer H = Text.cy + Graphic.Y + PaddingY + FXYOffset.Y;
            if (!IsXMergedCell(RC, R) && W > Widest) {
                // The limited value must still exceed the widest so far, so a cell capped at the
                // maximum never lowers the width.
                if (const Integer Limited = LimitToRange(W, FMinColWidth, FMaxColWidth); Limited > Widest) {
                    SetColWidths(C, Limited);
                    Widest = Limited;
                }
            }
            // Rows only ever grow here, whether or not grow-only is set.
            if (!IsYMergedCell(RC, R) && H > RowHeights(R)) {
                if (const Integer Limited = LimitToRange(H, FMinRowHeight, FMaxRowHeight); Limited > RowHeights(R))
                    SetRowHeights(R, Limited);
            }
        }
    }
    EndUpdate();
}

// ---------------------------------------------------------------- sharing the width

void TExStringGrid::AutoFitColumns(bool DoFixedCells)
{
    // A vertical bar is counted when it is forced or when the rows do not all fit.
    const bool VertBar = FScrollBarAlways == saVert ||
                         (ScrollBars() != ssNone && VisibleRowCount() + FixedRows() < RowCount());
    const Integer SB = VertBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // A single border takes 4 pixels in 3D and 2 flat.
    const Integer BW = BorderStyle() == bsSingle ? (Ctl3D() ? 4 : 2) : 0;
    const Integer First = DoFixedCells ? 0 : FixedCols();
    const Integer Last = DoFixedCells ? ColCount() : ColCount() - FFixedRightCols;
    Integer Avail = Width();
    // Columns outside the range keep their widths and take their room from the control width.
    for (Integer C = 0; C < ColCount(); ++C)
        if (C < First || C >= Last)
            Avail -= ColWidths(C);
    Integer Lines = 0;
    // One grid line for each scrollable column, plus one pixel for each fixed column when fixed
    // cells are included.
    if (Options().Contains(goVertLine))
        Lines = GridLineWidth() * (ColCount() - FixedCols() - FFixedRightCols);
    if (DoFixedCells && Options().Contains(goFixedVertLine))
        Lines += FixedCols() + FFixedRightCols;
    if (ColCount() < 2) {
        // A single column fills the width less the bar and 5, border not counted.
        SetColWidths(0, Width() - SB - 5);
    } else {
        Integer Sum = 0;
        for (Integer C = First; C < Last; ++C)
            Sum += ColWidths(C);
        // Already filling the room: nothing is redistributed, and the leftover step below is
        // skipped too.
        if (Sum == Avail - SB - BW)
            return;
        const Integer Count = Last - First;
        if (Sum <= 0) {
            // No widths to go by: equal shares.
            for (Integer C = First; C < Last; ++C)
                SetColWidths(C, Count > 0 ? (Avail - SB - BW - Lines) / Count : 0);
        } else {
            // Widths scale in proportion: e.g. room 300 and widths 100 and 50 give F 2, Total 300,
            // G 2, so 200 and 100.
            const double F = double(Avail - SB - BW - Lines) / Sum;
            Integer Total = 0;
            for (Integer C = First; C < Last; ++C)
                Total += RoundEven(ColWidths(C) * F);
            const double G = double(Total) / Sum;
            for (Integer C = First; C < Last; ++C)
                SetColWidths(C, RoundEven(ColWidths(C) * G));
        }
    }
    Integer Sum = 0;
    for (Integer C = First; C < Last; ++C)
        Sum += ColWidths(C);
    // The grid lines are not subtracted here, so the leftover also takes their room.
    Integer Rest = Avail - (SB + BW + Sum);
    const Integer N = Last - First;
    // A leftover larger than the column count is shared evenly, e.g. 7 over 3 columns adds 2 each
    // and leaves 1.
    if (N > 1 && N < Rest) {
        for (Integer C = First; C < Last; ++C)
            SetColWidths(C, ColWidths(C) + Rest / N);
        Rest %= N;
    }
    // With no column in range there is no widest column to take the leftover.
    if (N <= 0)
        return;
    Integer Widest = First;
    for (Integer C = First + 1; C < Last; ++C)
        if (ColWidths(C) > ColWidths(Widest))
            Widest = C;
    // The leftover, which may be negative, goes to the widest column, the first of equal ones.
    SetColWidths(Widest, ColWidths(Widest) + Rest);
}

void TExStringGrid::SizeToCols()
{
    Integer Sum = 0;
    for (Integer C = 0; C < ColCount(); ++C)
        Sum += ColWidths(C);
    // The client width becomes the sum of the widths; grid lines are not added.
    SetClientWidth(Sum);
}

void TExStringGrid::SizeToRows()
{
    Integer Sum = 0;
    for (Integer R = 0; R < RowCount(); ++R)
        Sum += RowHeights(R);
    SetClientHeight(Sum);
}

void TExStringGrid::SizeToCells()
{
    const TScrollStyle Bars = ScrollBars();
    // Bars are off while sizing, so the client area is measured without them, then restored.
    SetScrollBars(ssNone);
    SizeToCols();
    SizeToRows();
    SetScrollBars(Bars);
}

// ---------------------------------------------------------------- numbering

void TExStringGrid::AutoNumberCol(Integer ACol)
{
    if (RowCount() == 0)
        return;
    // The last data row, before the footers.
    const Integer Last = RowCount() - FFixedFooters - 1;
    // Numbers count from the first data row, so with FixedRows 1 and start 2 the first number
    // written is 3, in row 3; earlier rows are left as they are.
    for (Integer P = FixedRows() + FAutoNumberStart; P <= Last; ++P) {
        const Integer Number = P - FixedRows() + 1 + FAutoNumberOffset;
        // Descending mirrors a position within the data rows, e.g. FixedRows 1 and Last 5: number
        // 1 goes to row 5.
        const Integer Target = FAutoNumberDirection == sdAscending ? P : FixedRows() + (Last - P);
        SetInts(ACol, Target, Number);
    }
}

void TExStringGrid::AutoNumberRow(Integer ARow)
{
    const Integer Last = ColCount() - FFixedRightCols - 1;
    for (Integer P = FixedCols() + FAutoNumberStart; P <= Last; ++P) {
        const Integer Number = P - FixedCols() + 1 + FAutoNumberOffset;
        // The same mirror across the data columns, e.g. FixedCols 1, ColCount 6, no right fixed
        // columns: position 1 is written to column 5.
        const Integer Target = FAutoNumberDirection == sdAscending ? P : ColCount() + FixedCols() - FFixedRightCols - P - 1;
        SetInts(Target, ARow, Number);
    }
}

// ---------------------------------------------------------------- swapping

// Every row's two cells change places, the hidden rows' and those the
// store keeps beyond the count too, so that a row shown again has its
// cells in their columns.
void TExStringGrid::SwapColumns(Integer ACol1, Integer ACol2)
{
    if (ACol1 == ACol2)
        return;
    // Checked against every column the store holds, which may be more than ColCount.
    if (std::min(ACol1, ACol2) < 0 || std::max(ACol1, ACol2) >= TotalColCount())
        GridIndexError();
    const std::size_t Last = std::size_t(std::max(ACol1, ACol2));
    EditEverySlotRow([&](TStringGrid::TSlotRow& Line) {
        // A slot row too short to reach the lower column holds nothing to swap; one reaching only
        // the lower is grown to hold the higher.
        if (Line.size() <= std::size_t(std::min(ACol1, ACol2)))
            return;
        if (Line.size() <= Last)
            Line.resize(Last + 1);
        std::swap(Line[std::size_t(ACol1)], Line[std::size_t(ACol2)]);
        // Cell property objects are told their new column.
        for (const Integer C : {ACol1, ACol2})
            if (auto* Props = dynamic_cast<TCellProperties*>(Line[std::size_t(C)].Object))
                Props->SetOwnerCol(C);
    });
    // Widths are swapped only when both columns are shown.
    if (ACol1 < ColCount() && ACol2 < ColCount()) {
        const Integer Width1 = ColWidths(ACol1);
        SetColWidths(ACol1, ColWidths(ACol2));
        SetColWidths(ACol2, Width1);
    }
    // The sort column follows its data.
    const Integer SortCol = FSortSettings->Column();
    if (SortCol == ACol1 || SortCol == ACol2)
        FSortSettings->SetColumn(SortCol == ACol1 ? ACol2 : ACol1);
    for (Integer I = 0; I < FControlList->Count(); ++I) {
        TControlItem* Item = FControlList->Control(I);
        // Cell controls move with their columns, then are repositioned only if there are any.
        if (Item->X() == ACol1 || Item->X() == ACol2)
            Item->SetX(Item->X() == ACol1 ? ACol2 : ACol1);
    }
    if (FControlList->Count() > 0)
        CellControlsUpdate(false);
    Invalidate();
}

void TExStringGrid::SwapRows(Integer ARow1, Integer ARow2)
{
    if (ARow1 == ARow2)
        return;
    CheckCoord(0, ARow1);
    CheckCoord(0, ARow2);
    // A footer row is never swapped; the call simply returns.
    if (IsFooterRowTarget(ARow1) || IsFooterRowTarget(ARow2))
        return;
    // Row 1 is saved aside before row 2's content goes into its place, then placed in row 2.
    TStringGrid::TSlotRow First = TakeSlotRow(ARow1);
    PlaceSlotRow(ARow1, TakeSlotRow(ARow2));
    PlaceSlotRow(ARow2, std::move(First));
    // Heights move with their rows.
    const Integer Height1 = RowHeights(ARow1);
    SetRowHeights(ARow1, RowHeights(ARow2));
    SetRowHeights(ARow2, Height1);
    for (Integer I = 0; I < FControlList->Count(); ++I) {
        TControlItem* Item = FControlList->Control(I);
        if (Item->Y() == ARow1 || Item->Y() == ARow2)
            Item->SetY(Item->Y() == ARow1 ? ARow2 : ARow1);
    }
    if (FControlList->Count() > 0)
        CellControlsUpdate(false);
    Invalidate();
}
