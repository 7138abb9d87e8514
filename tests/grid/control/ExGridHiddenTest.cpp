// Hidden columns and rows, and the conversions between real and display
// indices, on small fixtures.
// Suites: ExGridHiddenTest (columns), ExGridRowsTest (rows), ExGridHideRowEach,
// ExGridUnHideRows, ExGridUnHideRowsAll, ExGridConversions.
#include "ExGridRowsHeld.h"
#include "ExGridTestForm.h"

#include "common/GridRowWatch.h"

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_hidden_test {

namespace {

using gridrowcheck::TCall;

class ExGridHiddenTest : public ::testing::Test {
protected:
    ExGridHiddenTest()
    {
        G.SetColCount(5);
        G.SetRowCount(6);
        F.Fill();
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
};

// Rows A B C D (one per row, column 1), no fixed rows.
class ExGridRowsTest : public ::testing::Test {
protected:
    ExGridRowsTest()
    {
        G.SetRowCount(4);
        G.SetFixedRows(0);
        const char* Names[] = {"A", "B", "C", "D"};
        for (Integer R = 0; R < 4; ++R) {
            G.SetCells(1, R, QString::fromLatin1(Names[R]));
            G.SetRowHeights(R, 20 + R);
        }
    }
    String Heights() const
    {
        QStringList H;
        for (Integer R = 0; R < G.RowCount(); ++R)
            H << QString::number(G.RowHeights(R));
        return H.join(u' ');
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
};

} // namespace

TEST_F(ExGridHiddenTest, HidingAColumnShortensTheDisplayOnly)
{
    G.SetColWidths(3, 77);
    G.HideColumn(2);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.AllColCount(), 5);
    EXPECT_EQ(G.NumHiddenColumns(), 1);
    EXPECT_EQ(G.RealColIndex(2), 3);
    EXPECT_EQ(G.DisplColIndex(3), 2);
    EXPECT_EQ(G.ColWidths(2), 77);
    EXPECT_TRUE(G.IsHiddenColumn(2));
    EXPECT_EQ(G.Cells(2, 1), "2,1");
    EXPECT_EQ(G.Cells(4, 1), "4,1");
    // Hiding it again, or an index outside the hideable range, changes nothing.
    G.HideColumn(2);
    G.HideColumns(-3, -1);
    G.HideColumn(600);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_FALSE(G.IsHiddenColumn(600));
    EXPECT_FALSE(G.IsHiddenColumn(-1));
}

TEST_F(ExGridHiddenTest, TheLastShownColumnIsNeverHidden)
{
    G.HideColumns(0, 4);
    EXPECT_EQ(G.ColCount(), 1);
    EXPECT_EQ(G.NumHiddenColumns(), 4);
    EXPECT_EQ(G.RealColIndex(0), 4);
}

TEST_F(ExGridHiddenTest, HidingTheCurrentLastColumnMovesColLeftFirst)
{
    G.SetCol(4);
    G.HideColumn(4);
    EXPECT_EQ(G.Col(), 3);
    EXPECT_EQ(G.ColCount(), 4);
}

TEST_F(ExGridHiddenTest, ShowingAColumnPutsBackItsWidthAtItsPlace)
{
    const Integer Widths[] = {30, 40, 50, 60, 70};
    for (Integer C = 0; C < 5; ++C)
        G.SetColWidths(C, Widths[C]);
    G.HideColumn(1);
    G.HideColumn(3);
    EXPECT_EQ(G.ColWidths(1), 50);
    EXPECT_EQ(G.ColWidths(2), 70);
    G.UnHideColumn(1);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.ColWidths(1), 40);
    EXPECT_EQ(G.ColWidths(2), 50);
    G.UnHideColumnsAll();
    for (Integer C = 0; C < 5; ++C)
        EXPECT_EQ(G.ColWidths(C), Widths[C]) << C;
    EXPECT_EQ(G.NumHiddenColumns(), 0);
}

// Columns from 512 on never hide but count as shown.
TEST_F(ExGridHiddenTest, ColumnsBeyondTheHideableRangeKeepTheirPlace)
{
    G.SetColCount(520);
    G.HideColumn(2);
    EXPECT_EQ(G.RealColIndex(2), 3);
    EXPECT_EQ(G.RealColIndex(510), 511);
    EXPECT_EQ(G.RealColIndex(511), 512);
    EXPECT_EQ(G.RealColIndex(518), 519);
    EXPECT_EQ(G.DisplColIndex(512), 511);
    G.SetCells(G.RealColIndex(515), 1, QStringLiteral("far"));
    EXPECT_EQ(G.Cells(516, 1), "far");
    EXPECT_NE(G.Cells(0, 1), "far");
}

TEST_F(ExGridRowsTest, HidingARowKeepsItAsideWithItsCellsAndObjects)
{
    G.CellProperties(1, 1)->SetBrushColor(clRed);
    auto* Graphic = new TCellGraphic();
    G.SetGraphicObjects(2, 1, Graphic);
    Watch.TakeRows();
    G.HideRow(1);
    Watch.Kept(TCall::InPlace, "HideRow");
    EXPECT_EQ(G.RowCount(), 3);
    EXPECT_EQ(G.AllRowCount(), 4);
    EXPECT_EQ(F.Column(1), "A C D");
    EXPECT_TRUE(G.IsHiddenRow(1));
    EXPECT_EQ(G.RealRowIndex(1), 2);
    EXPECT_EQ(G.DisplRowIndex(2), 1);
    EXPECT_EQ(G.RealRowIndex(G.RowCount()), G.AllRowCount());
    EXPECT_EQ(G.AllCells(1, 1), "B");
    EXPECT_EQ(G.AllCells(1, 2), "C");
    EXPECT_EQ(Heights(), "20 22 23");

    G.UnHideRow(1);
    Watch.Kept(TCall::InPlace, "UnHideRow");
    EXPECT_EQ(F.Column(1), "A B C D");
    EXPECT_EQ(Heights(), "20 21 22 23");
    EXPECT_EQ(G.Colors(1, 1), clRed);
    EXPECT_EQ(G.GraphicObjects(2, 1), Graphic);
    EXPECT_EQ(G.NumHiddenRows(), 0);
    // A row that is not hidden: nothing happens.
    G.UnHideRow(2);
    G.UnHideRow(99);
    Watch.Kept(TCall::InPlace, "UnHideRow of shown rows");
    EXPECT_EQ(F.Column(1), "A B C D");
}

TEST_F(ExGridRowsTest, HideRowsOverPartlyHiddenRangesKeepsEveryRowsCells)
{
    Watch.TakeRows();
    G.HideRow(2);
    G.HideRows(1, 3);
    Watch.Kept(TCall::InPlace, "HideRows");
    EXPECT_EQ(F.Column(1), "A");
    EXPECT_EQ(G.NumHiddenRows(), 3);
    // Rows that do not exist are passed over.
    G.HideRows(7, 9);
    EXPECT_EQ(G.NumHiddenRows(), 3);
    G.UnHideRows(1, 3);
    Watch.Kept(TCall::InPlace, "UnHideRows");
    EXPECT_EQ(F.Column(1), "A B C D");
    EXPECT_EQ(Heights(), "20 21 22 23");
}

TEST_F(ExGridRowsTest, UnHideRowsWhoseFirstRowIsShownDoesNothing)
{
    G.HideRow(2);
    G.UnHideRows(1, 3);
    EXPECT_EQ(F.Column(1), "A B D");
    G.UnHideRowsAll();
    EXPECT_EQ(F.Column(1), "A B C D");
}

TEST_F(ExGridRowsTest, UnHideRowsAllBringsBackSeparateRuns)
{
    Watch.TakeRows();
    G.HideRow(0);
    G.HideRow(2);
    G.HideRow(3);
    Watch.Kept(TCall::InPlace, "HideRow");
    EXPECT_EQ(F.Column(1), "B");
    EXPECT_EQ(G.RealRowIndex(0), 1);
    G.UnHideRowsAll();
    Watch.Kept(TCall::InPlace, "UnHideRowsAll");
    EXPECT_EQ(F.Column(1), "A B C D");
    EXPECT_EQ(Heights(), "20 21 22 23");
}

TEST_F(ExGridRowsTest, HideRowsExKeepsTheHeight)
{
    Watch.TakeRows();
    G.HideRowsEx(1, 2);
    Watch.Kept(TCall::InPlace, "HideRowsEx");
    EXPECT_EQ(F.Column(1), "A D");
    G.UnHideRows(1, 2);
    Watch.Kept(TCall::InPlace, "UnHideRows");
    EXPECT_EQ(F.Column(1), "A B C D");
    EXPECT_EQ(Heights(), "20 21 22 23");
}

TEST_F(ExGridRowsTest, TwoListLevelsUndoneOneByOne)
{
    G.SetRowCount(6);
    G.SetCells(1, 4, QStringLiteral("E"));
    G.SetCells(1, 5, QStringLiteral("F"));
    G.SetRowHeights(4, 24);
    G.SetRowHeights(5, 25);
    Watch.TakeRows();
    TIntList First(0, 0), Second(0, 0);
    First.Add(2);
    First.Add(4);
    G.HideRowList(&First);
    EXPECT_EQ(F.Column(1), "A B D F");
    Second.Add(0);
    Second.Add(3);
    G.HideRowList(&Second);
    Watch.Kept(TCall::InPlace, "HideRowList");
    EXPECT_EQ(F.Column(1), "B D");
    EXPECT_EQ(G.FilterLevel(), 2);

    G.UnHideRowList();
    G.SetFilterLevel(G.FilterLevel() - 1);
    Watch.Kept(TCall::InPlace, "UnHideRowList");
    EXPECT_EQ(F.Column(1), "A B D F");
    G.UnHideRowList();
    G.SetFilterLevel(G.FilterLevel() - 1);
    Watch.Kept(TCall::InPlace, "UnHideRowList");
    EXPECT_EQ(F.Column(1), "A B C D E F");
    EXPECT_EQ(Heights(), "20 21 22 23 24 25");
    EXPECT_EQ(G.NumHiddenRows(), 0);
}

// At level 0 no row is hidden by list: rows hidden by index stay hidden.
TEST_F(ExGridRowsTest, UnHideRowListAtLevelZeroLosesNothing)
{
    G.HideRow(1);
    G.UnHideRowList();
    EXPECT_EQ(G.NumHiddenRows(), 1);
    EXPECT_EQ(F.Column(1), "A C D");
    G.UnHideRow(1);
    EXPECT_EQ(F.Column(1), "A B C D");
}

TEST_F(ExGridRowsTest, ListFormOfIsHiddenRow)
{
    G.HideRow(1);
    G.HideRow(3);
    TIntList* List = nullptr;
    std::vector<bool> Hidden;
    for (Integer R = 0; R < G.AllRowCount(); ++R)
        Hidden.push_back(G.IsHiddenRow(R, List));
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->Count(), 2);
    delete List;
    EXPECT_EQ(Hidden, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ExGridRowsTest, AllCellsWritesHiddenAndShownRows)
{
    G.HideRow(2);
    G.SetAllCells(1, 2, QStringLiteral("c"));
    G.SetAllCells(3, 3, QStringLiteral("d3"));
    EXPECT_EQ(G.AllCells(1, 2), "c");
    EXPECT_EQ(G.Cells(3, 2), "d3");
    EXPECT_EQ(G.AllCells(1, -1), "");
    G.UnHideRow(2);
    EXPECT_EQ(G.Cells(1, 2), "c");
}

// The sorted index answers as the walk over all rows does, also for the
// row after the last, which expanding a node on the last rows asks for.
TEST(ExGridConversions, AnswerAsTheWalkOverAllRows)
{
    const std::vector<std::vector<Integer>> Patterns = {
        {0}, {29}, {3, 4, 5}, {0, 1, 2, 10, 11, 20, 28, 29}, {1, 3, 5, 7, 9, 11, 13},
    };
    for (const auto& Hidden : Patterns) {
        TExGridForm F;
        TTestExGrid& G = *F.Grid;
        G.SetRowCount(30);
        for (auto It = Hidden.rbegin(); It != Hidden.rend(); ++It)
            G.HideRow(*It);
        auto IsHidden = [&](Integer R) { return std::find(Hidden.begin(), Hidden.end(), R) != Hidden.end(); };
        ASSERT_EQ(G.RowCount(), 30 - Integer(Hidden.size()));
        for (Integer D = 0; D <= G.RowCount(); ++D) {
            Integer R = 0, Shown = 0;
            for (;; ++R)
                if (!IsHidden(R) && Shown++ == D)
                    break;
            EXPECT_EQ(G.RealRowIndex(D), R) << D;
        }
        EXPECT_EQ(G.RealRowIndex(G.RowCount()), G.AllRowCount());
        for (Integer R = 0; R < G.AllRowCount(); ++R) {
            const Integer Below = Integer(std::count_if(Hidden.begin(), Hidden.end(), [R](Integer H) { return H < R; }));
            EXPECT_EQ(G.DisplRowIndex(R), R - Below) << R;
            EXPECT_EQ(G.IsHiddenRow(R), IsHidden(R)) << R;
        }
    }
}

// At list level 1 the rows hidden by index (level 0) come back as well.
TEST_F(ExGridRowsTest, UnHideRowListAtLevelOneBringsBackRowsHiddenByIndex)
{
    G.SetRowCount(5);
    G.SetCells(1, 4, QStringLiteral("E"));
    G.HideRow(3);
    TIntList List(0, 0);
    List.Add(0);
    G.HideRowList(&List);
    EXPECT_EQ(F.Column(1), "B C E");
    G.UnHideRowList();
    EXPECT_EQ(F.Column(1), "A B C D E");
    EXPECT_EQ(G.NumHiddenRows(), 0);
}

// The floating footer's row stays the last row: rows hidden after it come
// back before it. Shown, the footer makes its row the last real row, so
// that its sums run over every row before it: the rows hidden after it are
// real rows 1 and 2 then.
TEST_F(ExGridRowsTest, RowsHiddenAfterTheFooterRowComeBackBeforeIt)
{
    G.HideRows(2, 3);
    G.FloatingFooter()->SetVisible(true);
    EXPECT_EQ(G.RealRowIndex(1), 3);
    EXPECT_EQ(G.AllCells(1, 1), "C");
    EXPECT_EQ(G.AllCells(1, 2), "D");
    G.UnHideRows(1, 2);
    EXPECT_EQ(F.Column(1), "A C D B");
    EXPECT_EQ(Heights(), "20 22 23 21");
}

namespace {

// 12 rows of 3 columns, each row as high as 20 + its row, its own colour in
// column 2, every fourth row from row 1 disabled.
void FillTwelveRows(TExGridForm& F)
{
    TTestExGrid& G = *F.Grid;
    G.SetColCount(3);
    G.SetRowCount(12);
    F.Fill();
    for (Integer R = 0; R < 12; ++R) {
        G.SetRowHeights(R, 20 + R);
        G.SetColors(2, R, TColor(R));
        G.SetRowEnabled(R, R % 4 != 1);
    }
}

// Hidden by index from the bottom up, then Listed (display rows) by list.
void HideByIndexThenByList(TExStringGrid& G, const std::vector<Integer>& Hidden, const std::vector<Integer>& Listed)
{
    for (auto R = Hidden.rbegin(); R != Hidden.rend(); ++R)
        G.HideRow(*R);
    TIntList List(0, 0);
    for (const Integer R : Listed)
        List.Add(R);
    G.HideRowList(&List);
}

} // namespace

// A range whose hidden rows lie apart comes back in one pass: the same
// rows, values, heights and rows left hidden as showing its hidden rows one
// by one from the top; a range whose first row is shown, nothing.
TEST(ExGridUnHideRows, OnePassEqualsOneRowAtATime)
{
    struct TCase {
        const char* Name;
        std::vector<Integer> Hidden;  // by index, from the bottom up
        std::vector<Integer> Listed;  // by list afterwards, display rows
        Integer From, To;
    };
    const std::vector<TCase> Cases = {
        {"runs apart inside the range", {2, 3, 5, 6, 9}, {}, 2, 9},
        {"rows after the range stay hidden", {2, 4, 10}, {}, 2, 5},
        {"the first and the last row", {0, 11}, {}, 0, 11},
        {"rows hidden by list among them", {1, 7}, {2, 5}, 1, 8},
        {"a range beyond the rows", {8, 9, 10, 11}, {}, 8, 40},
        {"the first row shown", {3, 4}, {}, 2, 6},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TExGridForm OnePass, RowByRow;
        for (TExGridForm* F : {&OnePass, &RowByRow}) {
            FillTwelveRows(*F);
            HideByIndexThenByList(*F->Grid, Case.Hidden, Case.Listed);
        }
        TTestExGrid& Rows = *RowByRow.Grid;
        if (Rows.IsHiddenRow(Case.From))
            for (Integer R = Case.From; R <= Case.To; ++R)
                if (Rows.IsHiddenRow(R))
                    Rows.UnHideRow(R);
        OnePass.Grid->UnHideRows(Case.From, Case.To);
        EXPECT_EQ(RowsHeld(*OnePass.Grid), RowsHeld(Rows));
        EXPECT_EQ(gridrowcheck::Faults(*OnePass.Grid), QStringList());
    }
}

// Every hidden row comes back in one pass: the same rows, values, heights
// and flags as bringing back each run of the collection in turn with
// UnHideRows, from its first item on.
TEST(ExGridUnHideRowsAll, OnePassEqualsEachRunInTurn)
{
    struct TCase {
        const char* Name;
        std::function<void(TExStringGrid&)> Hide;
    };
    const std::vector<TCase> Cases = {
        {"runs apart", [](TExStringGrid& G) { HideByIndexThenByList(G, {0, 2, 3, 5, 6, 9, 11}, {}); }},
        {"rows hidden by list among them", [](TExStringGrid& G) { HideByIndexThenByList(G, {1, 7}, {2, 5}); }},
        {"a collection out of order",
         [](TExStringGrid& G) {
             G.HideRowsEx(9, 10);
             G.HideRowsEx(2, 3);
             G.HideRow(6);
         }},
        {"the floating footer's row stays last",
         [](TExStringGrid& G) {
             HideByIndexThenByList(G, {3, 4, 10}, {});
             G.FloatingFooter()->SetVisible(true);
         }},
        {"rows hidden beyond a lowered count",
         [](TExStringGrid& G) {
             HideByIndexThenByList(G, {1, 9, 10}, {});
             G.SetRowCount(6);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TExGridForm OnePass, EachRun;
        for (TExGridForm* F : {&OnePass, &EachRun}) {
            FillTwelveRows(*F);
            Case.Hide(*F->Grid);
        }
        TTestExGrid& Runs = *EachRun.Grid;
        while (Runs.GridItems()->Count() > 0) {
            const int Before = Runs.GridItems()->Count();
            const Integer From = Runs.GridItems()->Items(0)->Idx();
            Integer To = From;
            while (To - From + 1 < Before && Runs.GridItems()->Items(To - From + 1)->Idx() == To + 1)
                ++To;
            Runs.UnHideRows(From, To);
            ASSERT_LT(Runs.GridItems()->Count(), Before);
        }
        ASSERT_GT(OnePass.Grid->NumHiddenRows(), 0);
        OnePass.Grid->UnHideRowsAll();
        EXPECT_EQ(OnePass.Grid->NumHiddenRows(), 0);
        EXPECT_EQ(RowsHeld(*OnePass.Grid), RowsHeld(Runs));
        EXPECT_EQ(gridrowcheck::Faults(*OnePass.Grid), QStringList());
    }
}

// Rows hidden one by one in mixed order (row i * 7 of 40, i from 1 on),
// also the fixed row and among rows a filter hid, on a shown grid, then
// shown again one by one in the reverse order or all at once. After every
// call each row keeps its values, height, colour and place, the rows hidden
// by index stay sorted by real row, and the viewport Qt lays out is the
// client area the grid works out (a scroll bar that goes or comes lays it
// out anew); at the end the grid holds all it held before.
TEST(ExGridHideRowEach, MixedOrderKeepsEveryRowAndItAllComesBack)
{
    constexpr Integer Rows = 40;
    constexpr Integer Stride = 7;
    struct TCase {
        const char* Name;
        Integer Fixed;
        std::vector<Integer> Listed;  // hidden by list first
        Integer Count;                // rows hidden one by one
        bool AllAtOnce;               // shown again by UnHideRowsAll
    };
    const std::vector<TCase> Cases = {
        {"a third of the rows, shown again one by one", 1, {}, 13, false},
        {"every row, the fixed one too, shown again at once", 1, {}, Rows, true},
        {"every row, shown again one by one", 0, {}, Rows, false},
        {"among rows a filter hid", 1, {3, 8, 20, 21}, 25, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TExGridForm F;
        TTestExGrid& G = *F.Grid;
        G.SetColCount(3);
        G.SetRowCount(Rows);
        G.SetFixedRows(Case.Fixed);
        F.Fill();
        for (Integer R = 0; R < Rows; ++R) {
            G.SetRowHeights(R, 20 + R);
            G.SetColors(2, R, TColor(R));
        }
        ShowWithFocus(F.Form.get(), &G);
        // At the top: with every row gone the current row goes there.
        G.SetRow(Case.Fixed);
        G.SetTopRow(Case.Fixed);
        const std::string Before = RowsHeld(G);
        const Integer BarWidth = G.ClientWidget()->width();
        TGridRowWatch Watch(G);
        Watch.TakeRows();
        const auto Check = [&](const char* What, Integer Row) {
            SCOPED_TRACE(testing::Message() << What << " " << Row);
            Watch.Kept(TCall::InPlace, What);
            for (Integer D = 0; D < G.ShownRowCount(); ++D) {
                const Integer Real = G.RealRowIndex(D);
                EXPECT_EQ(G.RowHeights(D), 20 + Real) << D;
                EXPECT_EQ(G.Colors(2, D), TColor(Real)) << D;
            }
            if (G.FilterLevel() == 0)
                for (int I = 1; I < G.GridItems()->Count(); ++I)
                    EXPECT_LT(G.GridItems()->Items(I - 1)->Idx(), G.GridItems()->Items(I)->Idx()) << I;
            EXPECT_EQ(G.ClientWidget()->width(), G.ClientWidth());
        };

        TIntList Listed(0, 0);
        for (const Integer R : Case.Listed)
            Listed.Add(R);
        if (!Case.Listed.empty()) {
            G.HideRowList(&Listed);
            Check("HideRowList", -1);
        }
        std::vector<Integer> Hidden;
        for (Integer I = 1; I <= Case.Count; ++I) {
            const Integer R = I * Stride % Rows;
            const bool ByList = std::count(Case.Listed.begin(), Case.Listed.end(), R) > 0;
            EXPECT_EQ(G.IsHiddenRow(R), ByList) << R;
            G.HideRow(R);
            EXPECT_TRUE(G.IsHiddenRow(R)) << R;
            if (!ByList)
                Hidden.push_back(R);
            Check("HideRow", R);
        }
        EXPECT_EQ(G.AllRowCount(), Rows);
        if (Case.Count == Rows)
            EXPECT_GT(G.ClientWidget()->width(), BarWidth) << "no rows, no scroll bar";

        if (Case.AllAtOnce) {
            G.UnHideRowsAll();
            Check("UnHideRowsAll", -1);
        } else {
            for (auto R = Hidden.rbegin(); R != Hidden.rend(); ++R) {
                G.UnHideRow(*R);
                EXPECT_FALSE(G.IsHiddenRow(*R)) << *R;
                Check("UnHideRow", *R);
            }
        }
        if (!Case.Listed.empty()) {
            G.UnHideRowList();
            G.SetFilterLevel(G.FilterLevel() - 1);
            Check("UnHideRowList", -1);
        }
        EXPECT_EQ(G.NumHiddenRows(), 0);
        EXPECT_EQ(G.FixedRows(), Case.Fixed);
        EXPECT_EQ(G.ClientWidget()->width(), BarWidth);
        EXPECT_EQ(RowsHeld(G), Before);
    }
}

} // namespace ex_grid_hidden_test
