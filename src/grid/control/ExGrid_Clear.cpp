// The string grid: clearing, trimming, colouring, merging and splitting
// ranges of cells; removing duplicate, checked and (un)selected rows and
// columns; finding a cell by its text.
#include "grid/control/ExGrid.h"

#include <QSet>

#include <algorithm>

namespace {

// The grid's update lock for the bracket's life, also when an exception passes.
class TUpdateBracket {
public:
    // BeginUpdate in the constructor is paired with EndUpdate in the destructor, so every exit
    // from the enclosing scope ends the update once.
    explicit TUpdateBracket(TExStringGrid* AGrid) : FGrid(AGrid) { FGrid->BeginUpdate(); }
    ~TUpdateBracket() { FGrid->EndUpdate(); }
    // Copying is deleted so no second bracket can call EndUpdate a second time for the same
    // BeginUpdate.
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    // Not owned; the grid must outlive the bracket.
    TExStringGrid* FGrid;
};

} // namespace

// ---------------------------------------------------------------- clearing

void TExStringGrid::FreeCellSlot(Integer ACol, Integer ARow)
{
    // ClearRect uses this to free a cell's graphic and its properties when FNilObjects is off.
    FreeOwnGraphic(ACol, ARow);
    FreeCellProperties(ACol, ARow);
}

// The texts are cleared in the row taken out of the store, without a
// repaint a cell: one repaint of the grid follows when any text went. The
// editor's cell is cleared as an edit clears it, so the editor follows.
bool TExStringGrid::ClearRowTexts(Integer ARow, Integer ACol1, Integer ACol2)
{
    // The row is taken out of the store and put back at the end. The loop has no early exit, so
    // PutSlotRow is always reached.
    TSlotRow Line = TakeSlotRow(ARow);
    bool Cleared = false;
    bool EditorCell = false;
    for (Integer I = ACol1; I <= ACol2; ++I) {
        const Integer C = FSaveHiddenCells ? RealColIndex(I) : I;
        // Columns beyond TotalColCount or the row's slot count, and cells that are already empty,
        // are skipped and do not count as cleared.
        if (C >= TotalColCount() || std::size_t(C) >= Line.size() || Line[std::size_t(C)].Text.isEmpty())
            continue;
        Cleared = true;
        // The current cell counts as cleared but keeps its text in Line. It is cleared through
        // SetGridCell once the row is back in the store.
        if (C == Col() && ARow == Row()) {
            EditorCell = true;
            continue;
        }
        Line[std::size_t(C)].Text = String();
        if (C != I)
            RepaintCell(I, ARow);
    }
    PutSlotRow(ARow, std::move(Line));
    if (EditorCell)
        SetGridCell(Col(), ARow, String());
    return Cleared;
}

void TExStringGrid::ClearRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2)
{
    // The rectangle is clamped to the grid. Example: ClearRect(-1, -1, 100, 100) on a grid of 5
    // columns and 10 rows works on columns 0..4 and rows 0..9.
    const Integer FirstCol = std::max(ACol1, 0);
    const Integer LastCol = std::min(ACol2, TotalColCount() - 1);
    bool Cleared = false;
    for (Integer R = std::max(ARow1, 0); R <= std::min(ARow2, RowCount() - 1); ++R) {
        // A grid that never made cell properties has none to free.
        if (!FClearTextOnly && FHasCellProps)
            for (Integer I = FirstCol; I <= LastCol; ++I) {
                const Integer C = FSaveHiddenCells ? RealColIndex(I) : I;
                if (C >= TotalColCount() || !HasCellProperties(C, R))
                    continue;
                // With FNilObjects, the cell's object pointer is set to null instead of the cell's
                // graphic and properties being freed.
                if (FNilObjects)
                    SetGridObject(C, R, nullptr);
                else
                    FreeCellSlot(C, R);
            }
        // During destruction only properties are freed; the texts are left. The call comes first
        // in the expression so that it runs for every row; written the other way round, the
        // short-circuit would skip every row after the first one that cleared.
        if (!FDestroying)
            Cleared = ClearRowTexts(R, FirstCol, LastCol) || Cleared;
    }
    if (Cleared)
        Invalidate();
    // Hidden rows and cleared-text-only cells may still hold properties.
    if (ACol1 <= 0 && ARow1 <= 0 && ACol2 >= TotalColCount() - 1 && ARow2 >= RowCount() - 1 && !FClearTextOnly &&
        NumHiddenRows() == 0)
        FHasCellProps = false;
    // The handler gets the rectangle as requested, unclamped, with its columns mapped to real
    // columns.
    if (!FDestroying && !FBlockCellChange)
        DoCellsChanged(TRect(RealColIndex(ACol1), ARow1, RealColIndex(ACol2), ARow2));
}

void TExStringGrid::ClearRows(Integer RowIndex, Integer RCount)
{
    // An empty grid or a count of zero or less does nothing. Example: ClearRows(3, 2) clears rows
    // 3 and 4 across all columns.
    if (RowCount() == 0 || ColCount() == 0 || RCount <= 0)
        return;
    ClearRect(0, RowIndex, AllColCount() - 1, RowIndex + RCount - 1);
}

void TExStringGrid::ClearCols(Integer ColIndex, Integer CCount)
{
    ClearRect(ColIndex, 0, ColIndex + CCount - 1, RowCount() - 1);
}

void TExStringGrid::ClearNormalRows(Integer RowIndex, Integer RCount)
{
    // Leaves out the fixed columns at both ends. Fixed rows inside the span are still cleared.
    ClearRect(TBaseGrid::FixedCols(), RowIndex, AllColCount() - FFixedRightCols - 1, RowIndex + RCount - 1);
}

void TExStringGrid::ClearNormalCols(Integer ColIndex, Integer CCount)
{
    // Leaves out the fixed rows at the top and the footers at the bottom.
    ClearRect(ColIndex, TBaseGrid::FixedRows(), ColIndex + CCount - 1, RowCount() - FFixedFooters - 1);
}

void TExStringGrid::ClearNormalCells()
{
    // Nodes are found in column 0, as IsNode shows. That column falls inside the cleared range
    // only when there are no fixed columns, and in that case the nodes are removed first.
    if (TBaseGrid::FixedCols() == 0 && HasNodes())
        RemoveAllNodes();
    ClearRect(TBaseGrid::FixedCols(), TBaseGrid::FixedRows(), AllColCount() - FFixedRightCols - 1,
              RowCount() - FFixedFooters - 1);
}

void TExStringGrid::Clear()
{
    // Node removal is skipped while the grid is being destroyed.
    if (!FDestroying && HasNodes())
        RemoveAllNodes();
    ClearRect(0, 0, AllColCount() - 1, RowCount() - 1);
    SearchInc.clear();
    // An extra repaint is done when FNumHidden is above zero.
    if (FNumHidden > 0)
        Invalidate();
}

// The saved cells' objects are freed with them.
void TExStringGrid::ClearAll()
{
    // After Clear, every row kept in FGridItems has its slot objects freed and is emptied.
    // std::exchange nulls each slot before freeing, so no slot keeps a freed pointer.
    Clear();
    FGridItems->ForEachRow([this](TStringGrid::TSlotRow& Row) {
        for (auto& Slot : Row)
            FreeCellObject(std::exchange(Slot.Object, nullptr));
        Row.clear();
    });
}

void TExStringGrid::ClearSelection()
{
    // With disjunct row selection, each flagged row is cleared across all columns. FlagRow maps
    // the grid row to its flag index.
    if (FMouseActions->DisjunctRowSelect()) {
        for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R)
            if (RowSelect(FlagRow(R)))
                ClearRows(R, 1);
        return;
    }
    // With disjunct column selection, each flagged column is cleared over all rows. Otherwise the
    // selection rectangle is cleared.
    if (FMouseActions->DisjunctColSelect()) {
        for (Integer C = TBaseGrid::FixedCols(); C < ColCount(); ++C)
            if (ColSelect(C))
                ClearCols(C, 1);
        return;
    }
    const TGridRect S = Selection();
    ClearRect(S.Left, S.Top, S.Right, S.Bottom);
}

// ---------------------------------------------------------------- trimming and colouring

void TExStringGrid::TrimRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2)
{
    // Clamped like ClearRect. A cell is written only when trimming changed it, so unchanged cells
    // cause no SetCells call.
    for (Integer R = std::max(ARow1, 0); R <= std::min(ARow2, RowCount() - 1); ++R)
        for (Integer I = std::max(ACol1, 0); I <= std::min(ACol2, TotalColCount() - 1); ++I) {
            const Integer C = FSaveHiddenCells ? RealColIndex(I) : I;
            const String Text = Cells(C, R);
            const String Trimmed = Trim(Text);
            if (Trimmed != Text)
                SetCells(C, R, Trimmed);
        }
}

void TExStringGrid::TrimColumn(Integer ACol)
{
    TrimRect(ACol, 0, ACol, RowCount() - 1);
}

void TExStringGrid::TrimRow(Integer ARow)
{
    // Limited by ColCount, where TrimRect itself allows up to TotalColCount.
    TrimRect(0, ARow, ColCount() - 1, ARow);
}

void TExStringGrid::TrimAll()
{
    TrimRect(0, 0, ColCount() - 1, RowCount() - 1);
}

void TExStringGrid::ColorRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2, TColor AColor)
{
    // The bounds are used as given, with no clamping.
    for (Integer C = ACol1; C <= ACol2; ++C)
        for (Integer R = ARow1; R <= ARow2; ++R)
            SetColors(C, R, AColor);
}

// ---------------------------------------------------------------- merging and splitting

void TExStringGrid::MergeCols(Integer ColIndex1, Integer ColIndex2, const String& Separator)
{
    // From the first non-fixed row on, column 2's text is appended to column 1's after the
    // separator and the result trimmed. Example: "John", " ", "Smith" gives "John Smith"; with an
    // empty column 2 it gives "John". Fixed rows keep column 1's text. Column 2 is removed
    // afterwards.
    for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R)
        SetCells(ColIndex1, R, Trim(Cells(ColIndex1, R) + Separator + Cells(ColIndex2, R)));
    RemoveCols(ColIndex2, 1);
}

// Runs of equal texts down the column become merged cells; without
// MainMerge a run also needs its rows merged alike in the other columns.
void TExStringGrid::MergeColumnCells(Integer ColIndex, bool MainMerge)
{
    // Footer rows take no part in merging.
    const Integer End = RowCount() - FFixedFooters;
    auto MergeRun = [&](Integer First, Integer Length) {
        // A run of one cell is left unmerged.
        if (Length >= 2)
            MergeCells(ColIndex, First, 1, Length);
    };
    Integer First = TBaseGrid::FixedRows();
    for (Integer R = First + 1; R < End; ++R) {
        // Example: with one fixed row and texts A, A, B in rows 1 to 3, row 2 extends the run. Row
        // 3 breaks it and merges rows 1 and 2. The closing call after the loop sees a run of one
        // at row 3 and does nothing.
        const bool Extends =
            Cells(ColIndex, R) == Cells(ColIndex, R - 1) && (MainMerge || RowSpanIdentical(R - 1, R));
        if (Extends)
            continue;
        MergeRun(First, R - First);
        First = R;
    }
    MergeRun(First, End - First);
}

void TExStringGrid::MergeRowCells(Integer RowIndex, bool MainMerge)
{
    // The same run logic as MergeColumnCells, along the row, stopping before the fixed right
    // columns.
    const Integer End = ColCount() - FFixedRightCols;
    auto MergeRun = [&](Integer First, Integer Length) {
        if (Length >= 2)
            MergeCells(First, RowIndex, Length, 1);
    };
    Integer First = TBaseGrid::FixedCols();
    for (Integer C = First + 1; C < End; ++C) {
        const bool Extends =
            Cells(C, RowIndex) == Cells(C - 1, RowIndex) && (MainMerge || ColSpanIdentical(C - 1, C));
        if (Extends)
            continue;
        MergeRun(First, C - First);
        First = C;
    }
    MergeRun(First, End - First);
}

void TExStringGrid::SplitColumnCells(Integer ColIndex)
{
    Integer R = 0;
    // Starts at row 0, so fixed rows are split too. A merge starting on the last normal row is not
    // examined.
    while (R < RowCount() - FFixedFooters - 1) {
        if (!IsYMergedCell(ColIndex, R)) {
            ++R;
            continue;
        }
        // The span counts the extra rows beyond the first. Example: a span of 2 at row 3 covers
        // rows 3 to 5, so the scan resumes at row 6.
        const Integer Extra = CellSpan(ColIndex, R).Y;
        SplitCells(ColIndex, R);
        R += Extra + 1;
    }
}

void TExStringGrid::SplitRowCells(Integer RowIndex)
{
    Integer C = 0;
    while (C < ColCount() - FFixedRightCols - 1) {
        if (!IsMergedCell(C, RowIndex)) {
            ++C;
            continue;
        }
        // The same stepping as SplitColumnCells, using the horizontal span.
        const Integer Extra = CellSpan(C, RowIndex).X;
        SplitCells(C, RowIndex);
        C += Extra + 1;
    }
}

void TExStringGrid::SplitAllCells()
{
    // Only the base cell of each merge is split, so each merged range is split once.
    for (Integer R = 0; R < RowCount(); ++R)
        for (Integer C = 0; C < ColCount(); ++C)
            if (IsMergedCell(C, R) && IsBaseCell(C, R))
                SplitCells(C, R);
}

// ---------------------------------------------------------------- removing by content

void TExStringGrid::RemoveDuplicates(Integer ACol, bool DoCase)
{
    // The first occurrence of each value is kept. Without DoCase, the comparison ignores case by
    // upper-casing both sides.
    const Integer C = RealColIndex(ACol);
    TUpdateBracket Update(this);
    QSet<String> Seen;
    Integer R = TBaseGrid::FixedRows();
    while (R < RowCount() - FFixedFooters) {
        const String Value = DoCase ? Cells(C, R) : Cells(C, R).toUpper();
        if (Seen.contains(Value)) {
            // R is not advanced, because the next row moves up into R.
            FreeAndRemoveRows(R, 1);
            continue;
        }
        Seen.insert(Value);
        ++R;
    }
}

// ARow of the check box is a real row.
void TExStringGrid::RemoveCheckedRows(Integer CheckBoxColumn, bool RemoveChecked)
{
    TUpdateBracket Update(this);
    // Walks from the bottom so that removing a row does not shift rows still to be checked. Fixed
    // rows are never removed.
    for (Integer R = RowCount() - 1; R >= TBaseGrid::FixedRows(); --R)
        if (IsChecked(CheckBoxColumn, RealRowIndex(R)) == RemoveChecked)
            RemoveRows(R, 1);
}

// ---------------------------------------------------------------- removing and hiding by selection

// Rows are collected first and hidden from the bottom up, so that no
// hiding shifts a row (or its flag) still to be looked at.
void TExStringGrid::HideRowsBottomUp(const std::vector<Integer>& Rows)
{
    TUpdateBracket Update(this);
    for (auto R = Rows.rbegin(); R != Rows.rend(); ++R) {
        // HideRows takes real row indices, so each display row is mapped just before it is hidden.
        const Integer Real = RealRowIndex(*R);
        HideRows(Real, Real);
    }
}

void TExStringGrid::RemoveSelectedRows()
{
    TUpdateBracket Update(this);
    if (FMouseActions->DisjunctRowSelect()) {
        std::vector<Integer> Rows;
        // Footer rows are never collected.
        for (Integer R = TBaseGrid::FixedRows(); R < RowCount() - FFixedFooters; ++R)
            if (RowSelect(FlagRow(R)))
                Rows.push_back(R);
        FreeAndRemoveRowSet(Rows);
        // The row flags are dropped, since the flagged rows are gone.
        ClearRowSelect();
        return;
    }
    const TGridRect S = Selection();
    std::vector<Integer> Rows;
    // Top and Bottom may come in either order.
    for (Integer R = std::min(S.Top, S.Bottom); R <= std::max(S.Top, S.Bottom); ++R)
        Rows.push_back(R);
    FreeAndRemoveRowSet(Rows);
}

void TExStringGrid::RemoveUnSelectedRows()
{
    TUpdateBracket Update(this);
    std::vector<Integer> Rows;
    for (Integer R = TBaseGrid::FixedRows(); R < RowCount() - FFixedFooters; ++R)
        if (!RowSelect(FlagRow(R)))
            Rows.push_back(R);
    FreeAndRemoveRowSet(Rows);
    // What remains are the selected rows. With RowSelectPersistent they are all flagged again,
    // from the first non-fixed row to the end; otherwise the flags are cleared.
    if (FMouseActions->RowSelectPersistent())
        SelectRows(TBaseGrid::FixedRows(), RowCount() - TBaseGrid::FixedRows());
    else
        ClearRowSelect();
}

void TExStringGrid::HideSelectedRows()
{
    std::vector<Integer> Rows;
    // Unlike the removing methods, footer rows are included here.
    for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R)
        if (RowSelect(FlagRow(R)))
            Rows.push_back(R);
    HideRowsBottomUp(Rows);
}

void TExStringGrid::HideUnSelectedRows()
{
    std::vector<Integer> Rows;
    for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R)
        if (!RowSelect(FlagRow(R)))
            Rows.push_back(R);
    HideRowsBottomUp(Rows);
}

// From the right, each by its real column, so that hidden columns between
// them keep their cells.
void TExStringGrid::RemoveDisplayCols(const std::vector<Integer>& Cols)
{
    for (auto C = Cols.rbegin(); C != Cols.rend(); ++C) {
        RemoveCols(RealColIndex(*C), 1);
        // The display column's flag is deleted too, so later flags shift along with their columns.
        // The guard skips indices that the flag list does not reach.
        if (FMouseActions->DisjunctColSelect() && *C < FColSelect->Count())
            FColSelect->Delete(*C);
    }
}

// The display columns right of the fixed ones that are (not) selected.
std::vector<Integer> TExStringGrid::ColsBySelection(bool Selected)
{
    const TGridRect S = Selection();
    std::vector<Integer> Cols;
    for (Integer C = TBaseGrid::FixedCols(); C < ColCount(); ++C) {
        // Disjunct column selection decides by the column's flag; otherwise by the selection
        // rectangle, whose Left and Right may come in either order.
        const bool In = FMouseActions->DisjunctColSelect()
                            ? ColSelect(C)
                            : C >= std::min(S.Left, S.Right) && C <= std::max(S.Left, S.Right);
        if (In == Selected)
            Cols.push_back(C);
    }
    return Cols;
}

void TExStringGrid::RemoveSelectedCols()
{
    RemoveDisplayCols(ColsBySelection(true));
}

void TExStringGrid::RemoveUnSelectedCols()
{
    RemoveDisplayCols(ColsBySelection(false));
    // The flags are cleared, since only selected columns remain.
    ClearColSelect();
}

// ---------------------------------------------------------------- finding

bool TExStringGrid::IsCell(const String& SubStr, Integer& ACol, Integer& ARow)
{
    // Compares the whole cell text for equality and stops at the first match, row by row. ACol and
    // ARow are left unchanged when nothing matches.
    for (Integer R = 0; R < RowCount(); ++R)
        for (Integer C = 0; C < ColCount(); ++C)
            if (GetGridCell(C, R) == SubStr) {
                ACol = C;
                ARow = R;
                return true;
            }
    return false;
}

bool TExStringGrid::IsWideCell(Integer ACol, Integer ARow)
{
    // Only the start of the text is checked, for the two-character prefix shown.
    return Cells(ACol, ARow).startsWith(QStringLiteral("|\\"));
}
