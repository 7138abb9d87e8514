// Inserting and removing rows and columns: what each operation keeps in
// step, on a grid with hidden rows before, between and after the rows it
// touches.
// Suites: ExGridRowOps, ExGridRowOpsTest; ExGridColOpsTest (columns).
#include "ExGridTestForm.h"

#include "common/GridRowWatch.h"

#include <QStringList>

#include <functional>

namespace {

// Real rows r0 .. r11 ("r<n>" in column 0); real rows 2, 5 and 9 hidden, so
// the display rows are r0 r1 r3 r4 r6 r7 r8 r10 r11. Display row d is
// 20 + d high; display row 3 (r4) is marked modified; two edits are hosted
// in column 2 of r4 and r8. The current row is display row 4 (r6).
struct TRowsFixture {
    // Builds the grid described above; each test gets a new instance, so no changes are shared
    // between tests.
    TRowsFixture()
    {
        G.SetColCount(3);
        G.SetRowCount(12);
        G.SetFixedRows(1);
        G.SetFixedCols(1);
        for (Integer R = 0; R < 12; ++R)
            G.SetCells(0, R, QStringLiteral("r%1").arg(R));
        // Hiding the highest row first means rows 5 and 2 are still at the same index whether
        // HideRow counts display rows or real rows.
        for (const Integer R : {9, 5, 2})
            G.HideRow(R);
        // D walks the 9 display rows, so the heights run from 20 for r0 to 28 for r11.
        for (Integer D = 0; D < G.RowCount(); ++D)
            G.SetRowHeights(D, 20 + D);
        G.ShowModified()->SetEnabled(true);
        G.SetRowModified(3, true);
        EditA = new TEdit(F.Form.get());
        EditB = new TEdit(F.Form.get());
        // Display row 3 is r4 and display row 6 is r8, so EditA sits in r4 and EditB in r8.
        G.SetCellControls(2, 3, EditA);
        G.SetCellControls(2, 6, EditB);
        G.SetRow(4);
        // Changed keeps only the last cells-changed rectangle. RowMoves counts OnRowMoved, which
        // none of the operations here may fire.
        G.OnCellsChanged = [this](TObject*, TRect R) { Changed = R; };
        G.OnRowMoved = [this](TObject*, Integer, Integer) { ++RowMoves; };
    }

    // Collects each GridItems entry's Idx, sorted; the cases compare these with the real positions
    // of the hidden rows.
    std::vector<Integer> HiddenIdx() const
    {
        std::vector<Integer> Idx;
        for (int I = 0; I < G.GridItems()->Count(); ++I)
            Idx.push_back(G.GridItems()->Items(I)->Idx());
        std::sort(Idx.begin(), Idx.end());
        return Idx;
    }
    std::vector<Integer> Heights() const
    {
        std::vector<Integer> H;
        for (Integer D = 0; D < G.RowCount(); ++D)
            H.push_back(G.RowHeights(D));
        return H;
    }
    std::vector<Integer> ModifiedRows()
    {
        std::vector<Integer> Rows;
        for (Integer D = 0; D < G.RowCount(); ++D)
            if (G.RowModified(D))
                Rows.push_back(D);
        return Rows;
    }
    // Real rows of the hosted controls, in the order they were hosted.
    std::vector<Integer> ControlRows()
    {
        std::vector<Integer> Rows;
        for (TEdit* E : {EditA, EditB}) {
            Integer Row = -1;
            // A control's real row is found by mapping each visible real row to its display row; a
            // control no longer in any cell leaves -1.
            for (Integer R = 0; R < G.AllRowCount(); ++R)
                if (!G.IsHiddenRow(R) && G.CellControls(2, G.DisplRowIndex(R)) == E)
                    Row = R;
            Rows.push_back(Row);
        }
        return Rows;
    }
    // Column 0 of every row once all rows are shown again.
    String RowsAfterUnhide()
    {
        // This unhides every row, so it must be the last check made on a fixture.
        G.UnHideRowsAll();
        return F.Column(0);
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
    TEdit* EditA = nullptr;
    TEdit* EditB = nullptr;
    // The -1 rectangle means no cells-changed report has arrived.
    TRect Changed{-1, -1, -1, -1};
    Integer RowMoves = 0;
};

// Lets TEST_F use the fixture's members directly.
class ExGridRowOpsTest : public ::testing::Test, protected TRowsFixture {};

// Row is the expected current display row, Changed the last reported rectangle, and Order column 0
// after unhiding, where an empty entry marks an inserted row.
struct TRowCase {
    const char* Name;
    std::function<void(TExStringGrid&)> Operation;
    std::vector<Integer> Idx;
    std::vector<Integer> Heights;  // 0: the default row height
    Integer Row;
    TRect Changed;
    std::vector<Integer> Modified;
    std::vector<Integer> Controls;  // -1: dropped
    const char* Order;
};

TEST(ExGridRowOps, EachOperationKeepsItsSideDataInStep)
{
    // For example, RemoveRows(3, 3) takes display rows 3 to 5 (r4, r6, r7) together with their
    // heights 23, 24 and 25 and r4's modified flag. Hidden r5 between them survives at real
    // position 4. EditA is dropped and EditB's r8 moves to real row 5. RemoveRowsEx leaves heights
    // and flags where they were.
    const std::vector<TRowCase> Cases = {
        {"RemoveRows over a hidden row", [](TExStringGrid& G) { G.RemoveRows(3, 3); }, {2, 4, 6},
         {20, 21, 22, 26, 27, 28}, 4, TRect(0, 3, 2, 6), {}, {-1, 5}, "r0 r1 r2 r3 r5 r8 r9 r10 r11"},
        {"RemoveRowsEx moves cells only", [](TExStringGrid& G) { G.RemoveRowsEx(3, 3); }, {2, 4, 6},
         {20, 21, 22, 23, 24, 25}, 4, TRect(0, 3, 2, 6), {3}, {-1, 5}, "r0 r1 r2 r3 r5 r8 r9 r10 r11"},
        {"FreeAndRemoveRows", [](TExStringGrid& G) { G.FreeAndRemoveRows(3, 3); }, {2, 4, 6},
         {20, 21, 22, 26, 27, 28}, 4, TRect(0, 3, 2, 6), {3}, {-1, 5}, "r0 r1 r2 r3 r5 r8 r9 r10 r11"},
        {"RemoveRows of the current row", [](TExStringGrid& G) {
             // The current row is r8. Removing display rows 6 to 8 (r8, r10, r11) leaves it on
             // display row 5, the new last row.
             G.SetRow(8);
             G.RemoveRows(6, 3);
         },
         {2, 5, 8},
         {20, 21, 22, 23, 24, 25}, 5, TRect(0, 6, 2, 9), {3}, {4, -1}, "r0 r1 r2 r3 r4 r5 r6 r7 r9"},
        {"InsertRows between hidden rows", [](TExStringGrid& G) { G.InsertRows(3, 2, true); }, {2, 7, 11},
         {20, 21, 22, 0, 0, 23, 24, 25, 26, 27, 28}, 4, TRect(0, 3, 2, 5), {5}, {6, 10},
         "r0 r1 r2 r3   r4 r5 r6 r7 r8 r9 r10 r11"},
        {"AddRow after the last hidden row", [](TExStringGrid& G) { G.AddRow(); }, {2, 5, 9},
         {20, 21, 22, 23, 24, 25, 26, 27, 28, 0}, 4, TRect(0, 9, 2, 9), {3}, {4, 8},
         "r0 r1 r2 r3 r4 r5 r6 r7 r8 r9 r10 r11 "},
    };
    for (const TRowCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRowsFixture Fixture;
        Case.Operation(Fixture.G);
        EXPECT_EQ(Fixture.HiddenIdx(), Case.Idx);
        std::vector<Integer> Expected = Case.Heights;
        // A zero in the case table stands for the grid's default row height.
        for (Integer& H : Expected)
            if (H == 0)
                H = Fixture.G.DefaultRowHeight();
        EXPECT_EQ(Fixture.Heights(), Expected);
        EXPECT_EQ(Fixture.G.Row(), Case.Row);
        EXPECT_EQ(Fixture.Changed, Case.Changed);
        EXPECT_EQ(Fixture.ModifiedRows(), Case.Modified);
        EXPECT_EQ(Fixture.ControlRows(), Case.Controls);
        EXPECT_EQ(Fixture.RowMoves, 0);
        EXPECT_EQ(Fixture.RowsAfterUnhide(), Case.Order);
    }
}

TEST_F(ExGridRowOpsTest, ControlsOfRemovedRowsAreHiddenAndDropped)
{
    // Removing r4 hides EditA and moves EditB, still in r8, from display row 6 to display row 5.
    G.RemoveRows(3, 1);
    EXPECT_FALSE(EditA->Visible());
    EXPECT_EQ(G.CellControls(2, 5), EditB);
}

TEST_F(ExGridRowOpsTest, RemovalsTakeNothingOutsideTheGrid)
{
    const Integer Rows = G.RowCount();
    // Starts before and past the end, plus a zero and a negative count below; none of these may
    // change the grid.
    for (const Integer At : {-1, Rows, Rows + 5}) {
        G.RemoveRows(At, 1);
        G.RemoveRowsEx(At, 1);
        G.DoRemoveRows(At, 1, true);
        G.FreeAndRemoveRows(At, 1);
    }
    G.RemoveRows(2, 0);
    G.RemoveRowsEx(2, -3);
    EXPECT_EQ(G.RowCount(), Rows);
    EXPECT_EQ(F.Column(0), "r0 r1 r3 r4 r6 r7 r8 r10 r11");
}

TEST_F(ExGridRowOpsTest, ACountBeyondTheEndIsCut)
{
    // Starting at display row 7 with a count of 100 removes only rows 7 and 8; the later calls are
    // each cut the same way, to one row.
    G.RemoveRows(G.RowCount() - 2, 100);
    EXPECT_EQ(G.RowCount(), 7);
    G.RemoveRowsEx(G.RowCount() - 1, 100);
    EXPECT_EQ(G.RowCount(), 6);
    G.DoRemoveRows(5, 100, true);
    EXPECT_EQ(G.RowCount(), 5);
    EXPECT_EQ(F.Column(0), "r0 r1 r3 r4 r6");
}

TEST_F(ExGridRowOpsTest, RemovingEveryNormalRowHidesTheSelection)
{
    // Only fixed row r0 is left visible. Hidden r2, r5 and r9 remain and end up at real positions
    // 1, 2 and 3.
    G.RemoveRows(1, G.RowCount() - 1);
    EXPECT_EQ(G.RowCount(), 1);
    EXPECT_EQ(HiddenIdx(), (std::vector<Integer>{1, 2, 3}));
    G.InsertRows(1, 2, true);
    EXPECT_EQ(G.RowCount(), 3);
    // The current row must fall back inside the new, smaller grid.
    EXPECT_LT(G.Row(), G.RowCount());
}

TEST_F(ExGridRowOpsTest, AddRowGoesBeforeTheFloatingFooterRow)
{
    // With every row shown, "sum" goes into r11, which becomes the floating footer row.
    G.UnHideRowsAll();
    G.SetCells(1, G.RowCount() - 1, QStringLiteral("sum"));
    G.FloatingFooter()->SetVisible(true);
    const Integer Rows = G.RowCount();
    // The new empty row goes in before the footer, so "sum" moves down one row and r10 sits two
    // rows above it.
    G.AddRow();
    EXPECT_EQ(G.RowCount(), Rows + 1);
    EXPECT_EQ(G.Cells(1, Rows), "sum");
    EXPECT_EQ(G.Cells(0, Rows - 1), "");
    EXPECT_EQ(G.Cells(0, Rows - 2), "r10");
    // A removal keeps the footer row last, so "sum" moves up with it.
    G.RemoveRows(1, 1);
    EXPECT_EQ(G.Cells(1, Rows - 1), "sum");
}

// Removing by selection takes every row at once; each result must be what
// FreeAndRemoveRows of one row at a time, from the bottom up, leaves: the
// cells, hidden rows, heights, flags, controls, current row, row selection
// and every cells-changed report in its order.
struct TRemovalState {
    // One field for each piece of side data the two ways of removing are compared on.
    std::vector<Integer> Idx, Heights, Modified, Controls, Selected;
    Integer Row = 0, TopRow = 0;
    bool RowSelectOption = false;
    std::vector<TRect> Reports;
    String Order;
};

struct TSelectionRemoval {
    const char* Name;
    std::function<void(TExStringGrid&)> Select;
    std::vector<Integer> Rows;  // display rows the selection removes
    bool Unselected;
    const char* Order;
};

TRemovalState RemoveBySelection(const TSelectionRemoval& Case, bool OneByOne)
{
    // A fresh fixture for each run, so the at-once run and the one-by-one run start from the same
    // grid.
    TRowsFixture X;
    TExStringGrid& G = X.G;
    std::vector<TRect> Reports;
    Case.Select(G);
    // Installed after selecting, so only the removal's own reports are collected.
    G.OnCellsChanged = [&](TObject*, TRect R) { Reports.push_back(R); };
    if (!OneByOne)
        Case.Unselected ? G.RemoveUnSelectedRows() : G.RemoveSelectedRows();
    else {
        // Going bottom up means a removal never shifts rows that are still waiting to be removed.
        for (auto R = Case.Rows.rbegin(); R != Case.Rows.rend(); ++R)
            G.FreeAndRemoveRows(*R, 1);
        // The comparison expects the at-once removal to leave no disjunct row selection behind.
        if (G.MouseActions()->DisjunctRowSelect())
            G.ClearRowSelect();
    }
    TRemovalState S;
    S.Idx = X.HiddenIdx();
    S.Heights = X.Heights();
    S.Modified = X.ModifiedRows();
    S.Controls = X.ControlRows();
    for (Integer D = 0; D < G.RowCount(); ++D)
        if (G.RowSelect(D))
            S.Selected.push_back(D);
    S.Row = G.Row();
    S.TopRow = G.TopRow();
    S.RowSelectOption = G.Options().Contains(goRowSelect);
    S.Reports = Reports;
    S.Order = X.RowsAfterUnhide();
    return S;
}

TEST(ExGridRowOps, RemovingBySelectionEqualsRemovingRowByRow)
{
    // Disjunct turns on disjunct row selection and flags the given display rows.
    auto Disjunct = [](std::vector<Integer> Rows) {
        return [Rows](TExStringGrid& G) {
            G.MouseActions()->SetDisjunctRowSelect(true);
            for (const Integer R : Rows)
                G.SetRowSelect(R, true);
        };
    };
    // Range selects column 1 from Top to Bottom. The EXPECT checks that SetSelection leaves
    // goRowSelect as it was set here.
    auto Range = [](Integer Top, Integer Bottom, bool RowSelect) {
        return [=](TExStringGrid& G) {
            if (RowSelect)
                G.SetOptions(G.Options() + goRowSelect);
            G.SetSelection(TGridRect{1, Top, 1, Bottom});
            EXPECT_EQ(G.Options().Contains(goRowSelect), RowSelect);
        };
    };
    // For example, in "the unselected rows" only display rows 0, 2 and 5 (r0, r3, r7) are kept,
    // and the hidden r2, r5 and r9 reappear when unhidden, giving "r0 r2 r3 r5 r7 r9".
    const std::vector<TSelectionRemoval> Cases = {
        {"disjunct rows around hidden ones", Disjunct({2, 3, 6}), {2, 3, 6}, false,
         "r0 r1 r2 r5 r6 r7 r9 r10 r11"},
        {"disjunct rows with the current and the last row", Disjunct({1, 4, 8}), {1, 4, 8}, false,
         "r0 r2 r3 r4 r5 r7 r8 r9 r10"},
        {"a range given bottom first", Range(6, 3, false), {3, 4, 5, 6}, false, "r0 r1 r2 r3 r5 r9 r10 r11"},
        {"every normal row under row selection", Range(1, 8, true), {1, 2, 3, 4, 5, 6, 7, 8}, false,
         "r0 r2 r5 r9"},
        {"the unselected rows", Disjunct({2, 5}), {1, 3, 4, 6, 7, 8}, true, "r0 r2 r3 r5 r7 r9"},
    };
    for (const TSelectionRemoval& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TRemovalState AtOnce = RemoveBySelection(Case, false);
        const TRemovalState OneByOne = RemoveBySelection(Case, true);
        EXPECT_EQ(AtOnce.Order, Case.Order);
        EXPECT_EQ(AtOnce.Order, OneByOne.Order);
        EXPECT_EQ(AtOnce.Idx, OneByOne.Idx);
        EXPECT_EQ(AtOnce.Heights, OneByOne.Heights);
        EXPECT_EQ(AtOnce.Modified, OneByOne.Modified);
        EXPECT_EQ(AtOnce.Controls, OneByOne.Controls);
        EXPECT_EQ(AtOnce.Selected, OneByOne.Selected);
        EXPECT_EQ(AtOnce.Row, OneByOne.Row);
        EXPECT_EQ(AtOnce.TopRow, OneByOne.TopRow);
        EXPECT_EQ(AtOnce.RowSelectOption, OneByOne.RowSelectOption);
        EXPECT_EQ(AtOnce.Reports, OneByOne.Reports);
        // There is one cells-changed report for each removed row.
        EXPECT_EQ(AtOnce.Reports.size(), Case.Rows.size());
    }
}

// ---------------------------------------------------------------- columns

class ExGridColOpsTest : public ::testing::Test {
protected:
    ExGridColOpsTest()
    {
        G.SetColCount(5);
        G.SetRowCount(4);
        F.Fill();
    }
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
};

TEST_F(ExGridColOpsTest, RemoveColsCutsTheCountAtTheEnd)
{
    // The count is cut at the last column, leaving columns 0 and 1 and their cells unchanged; the
    // calls with start -1 and count 0 then change nothing.
    G.RemoveCols(2, 1000);
    EXPECT_EQ(G.ColCount(), 2);
    EXPECT_EQ(G.Cells(1, 3), "1,3");
    G.RemoveCols(-1, 1);
    G.RemoveCols(0, 0);
    EXPECT_EQ(G.ColCount(), 2);
}

TEST_F(ExGridColOpsTest, RemoveColsShiftsCellsWidthsHiddenColumnsAndControls)
{
    G.SetColWidths(4, 77);
    G.HideColumn(3);
    auto* Left = new TEdit(F.Form.get());
    auto* Right = new TEdit(F.Form.get());
    G.SetCellControls(1, 2, Left);
    G.SetCellControls(4, 2, Right);
    G.HideRow(1);
    // After column 1 is removed, hidden column 3 becomes real column 2, and display column 2 is
    // old column 4 with its width of 77. Left goes out with its column. Right, placed before row 1
    // was hidden, now shows at column 3, display row 1.
    G.RemoveCols(1, 1);
    EXPECT_EQ(G.AllColCount(), 4);
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_TRUE(G.IsHiddenColumn(2));
    EXPECT_EQ(G.AllCells(2, 0), "3,0");
    EXPECT_EQ(G.ColWidths(2), 77);
    EXPECT_FALSE(Left->Visible());
    EXPECT_EQ(G.CellControls(3, 1), Right);
    EXPECT_EQ(G.CellControls(1, 1), nullptr);
    G.UnHideRow(1);
    // The cells of hidden row 1 shifted with the columns as well.
    EXPECT_EQ(G.Cells(1, 1), "2,1");
    EXPECT_EQ(G.Cells(3, 1), "4,1");
}

TEST_F(ExGridColOpsTest, InsertColsOpensEmptyColumnsAlsoInHiddenRows)
{
    G.HideRow(2);
    // Two empty columns open at 1 and the old column 1 moves to 3, in hidden row 2 too, as the
    // check after unhiding shows.
    G.InsertCols(1, 2);
    EXPECT_EQ(G.ColCount(), 7);
    EXPECT_EQ(G.Cells(1, 0), "");
    EXPECT_EQ(G.Cells(3, 0), "1,0");
    EXPECT_EQ(G.ColWidths(1), G.DefaultColWidth());
    G.UnHideRow(2);
    EXPECT_EQ(G.Cells(3, 2), "1,2");
    G.AddColumn();
    EXPECT_EQ(G.ColCount(), 8);
}

// The hidden-column tables stop at the hideable columns: a hidden column
// pushed beyond them is shown, not lost, and nothing is written past them.
TEST_F(ExGridColOpsTest, InsertColsNearTheTableEndShowsAColumnItWouldPushOut)
{
    G.SetColCount(515);
    G.SetCells(510, 1, QStringLiteral("x"));
    G.HideColumn(510);
    // Pushed from 510 to 515, the hidden column comes back shown with its text intact, and
    // NumHiddenColumns drops to 0.
    G.InsertCols(0, 5);
    EXPECT_EQ(G.NumHiddenColumns(), 0);
    EXPECT_EQ(G.AllColCount(), 520);
    EXPECT_EQ(G.Cells(515, 1), "x");
    G.HideColumn(300);
    // Removing two columns before 300 moves its hidden flag down to 298.
    G.RemoveCols(0, 2);
    EXPECT_TRUE(G.IsHiddenColumn(298));
    EXPECT_EQ(G.NumHiddenColumns(), 1);
}

} // namespace
