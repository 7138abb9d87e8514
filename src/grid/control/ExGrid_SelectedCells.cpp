// The string grid: the programmatic side of the selection. Setting the
// rectangle, asking whether a cell is selected, listing and counting the
// selected cells, rows and columns, and the selection as text.
#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_RichEdit.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A cell is packed into one integer, with the row in the high 16 bits and the low 16 bits of the
// column below it. Column 3, row 2 gives 0x00020003. Only the column's low 16 bits are kept.
Integer CellKey(Integer ACol, Integer ARow)
{
    return Integer(quint32(ARow) << 16 | (quint32(ACol) & 0xFFFF));
}

TGridCoord KeyCell(Integer Key)
{
    // The column is read back from the low 16 bits, and the row by shifting the key right by 16.
    return TGridCoord{Integer(quint32(Key) & 0xFFFF), Key >> 16};
}

} // namespace

void TExStringGrid::SelectCells(Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow)
{
    SetSelection(TGridRect{FromCol, FromRow, ToCol, ToRow});
}

String TExStringGrid::SelectedCellText(Integer ACol, Integer ARow)
{
    // The cell is read at its real column. Text containing "{\" is treated as rich text and
    // replaced by the plain text the rich edit produces from it.
    const Integer RealCol = RealColIndex(ACol);
    String Text = Cells(RealCol, ARow);
    if (Text.contains(QStringLiteral("{\\"))) {
        CellToRich(RealCol, ARow, RichEdit());
        Text = RichEdit()->Text();
    }
    // Quoted as the clipboard copy quotes, so a drop reads the cell back.
    return ClipboardCellText(Text, FExcelClipboardFormat);
}

String TExStringGrid::SelectedText()
{
    TGridRect R = Selection();
    // With row selection and OleEntireRows, every column is taken, the fixed ones included.
    if (Options().Contains(goRowSelect) && FDragDropSettings->OleEntireRows()) {
        R.Left = 0;
        R.Right = ColCount() - 1;
    }
    String Result;
    // A rectangle with Left past Right yields an empty string.
    if (R.Left > R.Right)
        return Result;
    bool FirstRow = true;
    // Cells are joined by tabs and rows by CRLF. Cells a, b in one row and c, d in the next give
    // "a\tb\r\nc\td".
    auto AddRow = [&](Integer ARow) {
        if (!FirstRow)
            Result += QStringLiteral("\r\n");
        FirstRow = false;
        for (Integer C = R.Left; C <= R.Right; ++C) {
            if (C > R.Left)
                Result += QChar(u'\t');
            Result += SelectedCellText(C, ARow);
        }
    };
    // In disjunct row mode, every non-fixed row whose flag is set is taken. The flag is looked up
    // at the real row when persistent, while the text comes from the display row.
    if (FMouseActions->DisjunctRowSelect()) {
        const bool Persistent = FMouseActions->RowSelectPersistent();
        for (Integer Row = TBaseGrid::FixedRows(); Row < RowCount(); ++Row)
            if (RowSelect(Persistent ? RealRowIndex(Row) : Row))
                AddRow(Row);
    } else {
        for (Integer Row = R.Top; Row <= R.Bottom; ++Row)
            AddRow(Row);
    }
    return Result;
}

bool TExStringGrid::IsSelected(Integer ACol, Integer ARow)
{
    // Fixed cells never count as selected. The modes are tried in order: disjunct cells, disjunct
    // rows, disjunct columns, then the selection rectangle.
    if (ARow < TBaseGrid::FixedRows() || ACol < TBaseGrid::FixedCols())
        return false;
    if (FMouseActions->DisjunctCellSelect())
        return FSelectedCells->HasValue(CellKey(ACol, ARow));
    if (FMouseActions->DisjunctRowSelect())
        return RowSelect(FMouseActions->RowSelectPersistent() ? RealRowIndex(ARow) : ARow);
    if (FMouseActions->DisjunctColSelect())
        return ColSelect(ACol);
    const TGridRect S = Selection();
    return S.Left <= ACol && ACol <= S.Right && S.Top <= ARow && ARow <= S.Bottom;
}

bool TExStringGrid::SelectedCells(Integer i, Integer j)
{
    // Unlike IsSelected, this does not exclude fixed cells. It also accepts a rectangle given in
    // either direction, through min and max.
    if (FMouseActions->DisjunctCellSelect())
        return FSelectedCells->HasValue(CellKey(i, j));
    const TGridRect S = Selection();
    return std::min(S.Left, S.Right) <= i && i <= std::max(S.Left, S.Right) && std::min(S.Top, S.Bottom) <= j &&
           j <= std::max(S.Top, S.Bottom);
}

void TExStringGrid::SetSelectedCells(Integer i, Integer j, bool Value)
{
    const Integer Key = CellKey(i, j);
    // Only a change is stored, and only a change repaints the cell.
    if (Value == FSelectedCells->HasValue(Key))
        return;
    if (Value)
        FSelectedCells->Add(Key);
    else
        FSelectedCells->DeleteValue(Key);
    RepaintCell(i, j);
}

TGridCoord TExStringGrid::SelectedCell(Integer i)
{
    // i indexes FSelectedCells in its own order. Outside disjunct cell mode, that list is filled
    // by GetSelectedCellsCount.
    return KeyCell(FSelectedCells->Items(i));
}

Integer TExStringGrid::GetSelectedCellsCount()
{
    if (FMouseActions->DisjunctCellSelect())
        return FSelectedCells->Count();
    // Outside disjunct cell mode, the list is rebuilt from the rectangle, so any entries set by
    // SetSelectedCells are dropped.
    FSelectedCells->Clear();
    const TGridRect S = Selection();
    // A one-cell rectangle records the current cell (Col, Row) rather than the rectangle's corner.
    if (S.Left == S.Right && S.Top == S.Bottom) {
        FSelectedCells->Add(CellKey(Col(), Row()));
        return 1;
    }
    // Cells are added column by column; a 2 by 3 rectangle adds 6 keys, the first three from its
    // left column.
    for (Integer C = S.Left; C <= S.Right; ++C)
        for (Integer R = S.Top; R <= S.Bottom; ++R)
            FSelectedCells->Add(CellKey(C, R));
    return FSelectedCells->Count();
}

Integer TExStringGrid::GetSelectedRowCount()
{
    if (FMouseActions->DisjunctRowSelect())
        return FSelectedRows->Count();
    TGridRect S = Selection();
    // Rows under the fixed footers are cut off the bottom first.
    S.Bottom = std::min(S.Bottom, RowCount() - FFixedFooters - 1);
    const Integer Rows = std::abs(S.Top - S.Bottom) + 1;
    const Integer Left = RealColIndex(S.Left);
    // When the top-left cell is merged and the selection ends inside its span, the span's height
    // counts. A span with Y = 2 from row 3 and Bottom 3 gives 3. A merged bottom-left cell adds
    // its span instead.
    if (IsMergedCell(Left, S.Top)) {
        const Integer Extra = CellSpan(Left, S.Top).Y;
        return S.Bottom < S.Top + Extra ? Extra + 1 : Rows;
    }
    if (IsMergedCell(Left, S.Bottom))
        return Rows + CellSpan(Left, S.Bottom).Y;
    return Rows;
}

Integer TExStringGrid::GetSelectedColCount()
{
    if (FMouseActions->DisjunctColSelect())
        return ColSelectCount();
    const TGridRect S = Selection();
    const Integer Left = RealColIndex(S.Left);
    const Integer Right = RealColIndex(S.Right);
    // Only the selection's top row is checked. With the left cell merged, a selection ending
    // inside its span counts the span's width. Otherwise a merged right cell adds its span's
    // width.
    if (IsMergedCell(Left, S.Top)) {
        const Integer Extra = CellSpan(Left, S.Top).X;
        if (S.Right < S.Left + Extra)
            return Extra + 1;
    } else if (IsMergedCell(Right, S.Top)) {
        return std::abs(S.Left - S.Right) + 1 + CellSpan(Right, S.Top).X;
    }
    return std::abs(S.Left - S.Right) + 1;
}

Integer TExStringGrid::SelectedRow(Integer i)
{
    // In disjunct mode the i-th entry of FSelectedRows is returned, in the order rows were added.
    // Otherwise rows are counted down from the top. With Top 4 and Bottom 6, i from 0 to 2 gives 4
    // to 6, and i = 3 gives -1.
    if (FMouseActions->DisjunctRowSelect())
        return i >= 0 && i < FSelectedRows->Count() ? FSelectedRows->Items(i) : -1;
    const TGridRect S = Selection();
    const Integer Top = std::min(S.Top, S.Bottom);
    return i >= 0 && Top + i <= std::max(S.Top, S.Bottom) ? Top + i : -1;
}

void TExStringGrid::ClearSelectedCells()
{
    const Integer C = TBaseGrid::FixedCols();
    const Integer R = TBaseGrid::FixedRows();
    // The selection collapses onto the first non-fixed cell.
    SetSelection(TGridRect{C, R, C, R});
    FSelectedCells->Clear();
    Invalidate();
}

void TExStringGrid::ClearModifiedRows()
{
    FModifiedRows->Clear();
    Invalidate();
}

void TExStringGrid::InvalidateGridRect(TRect R)
{
    TRect Area;
    // R holds cell indices; the area is the union of the top-left and bottom-right cells' pixel
    // rectangles.
    UnionRect(Area, CellRect(R.Left, R.Top), CellRect(R.Right, R.Bottom));
    InvalidateClientRect(Area);
}
