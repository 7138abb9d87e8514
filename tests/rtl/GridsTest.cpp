// The grid's model: counts, cells, moves, geometry and index errors.
#include "GridsTestForm.h"

#include "common/RunSeed.h"
#include "rtl/SysUtils.h"

#include <QScreen>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

// One row of the table below: Name is passed to SCOPED_TRACE so a failing entry can be told apart,
// and Call makes one out-of-range access on the grid.
struct TRaisingCall {
    const char* Name;
    std::function<void(TTestGrid&)> Call;
};

// Each call in the table uses an index of -1 or exactly the count, so each is one step outside the
// valid range. Each must throw EInvalidGridOperation with the fixed message and leave the counts,
// the current cell, the top row and the marker cell as they were.
TEST(GridsTest, IndexesOutsideTheGridRaiseTheGridIndexErrorAndChangeNothing)
{
    // 5 columns and 4 rows: valid columns are 0..4 and valid rows are 0..3.
    TGridsForm F(5, 4);
    TTestGrid& G = *F.Grid;
    // A marker text that shows whether a failing call wrote anything before it threw.
    G.SetCells(1, 1, QStringLiteral("kept"));
    const std::vector<TRaisingCall> Calls = {
        {"Cells col -1", [](TTestGrid& G) { G.Cells(-1, 0); }},
        {"Cells col = count", [](TTestGrid& G) { G.Cells(5, 0); }},
        {"Cells row = count", [](TTestGrid& G) { G.Cells(0, 4); }},
        {"SetCells row -1", [](TTestGrid& G) { G.SetCells(0, -1, QStringLiteral("x")); }},
        {"Objects", [](TTestGrid& G) { G.Objects(5, 3); }},
        {"SetObjects", [](TTestGrid& G) { G.SetObjects(0, 4, &G); }},
        {"ColWidths", [](TTestGrid& G) { G.ColWidths(5); }},
        {"SetRowHeights", [](TTestGrid& G) { G.SetRowHeights(-1, 10); }},
        {"SetCol", [](TTestGrid& G) { G.SetCol(5); }},
        {"SetRow", [](TTestGrid& G) { G.SetRow(-1); }},
        {"SetTopRow into the fixed rows", [](TTestGrid& G) { G.SetTopRow(0); }},
        {"SetLeftCol past the end", [](TTestGrid& G) { G.SetLeftCol(5); }},
        {"Cols", [](TTestGrid& G) { G.Cols(5); }},
        {"Rows", [](TTestGrid& G) { G.Rows(-1); }},
        {"Cols entry", [](TTestGrid& G) { G.Cols(1)->Strings(4); }},
        {"MoveColumn", [](TTestGrid& G) { G.MoveColumn(1, 5); }},
        {"MoveRow", [](TTestGrid& G) { G.MoveRow(-1, 2); }},
        {"DeleteRow", [](TTestGrid& G) { G.DeleteRow(4); }},
        {"MoveColRow", [](TTestGrid& G) { G.MoveColRow(0, 4, true, true); }},
        {"SetFixedCols negative", [](TTestGrid& G) { G.SetFixedCols(-1); }},
    };
    // An exception of any other type is not caught here, so it leaves the loop and fails the whole
    // test.
    for (const TRaisingCall& C : Calls) {
        SCOPED_TRACE(C.Name);
        try {
            C.Call(G);
            // This is reached only when the call returned normally instead of throwing.
            ADD_FAILURE() << "no exception";
        } catch (const EInvalidGridOperation& E) {
            EXPECT_EQ(E.Message(), QStringLiteral("Grid index out of range"));
        }
        // The expected values are the state right after construction: one fixed column and one
        // fixed row, so the current cell and the top row start at 1.
        EXPECT_EQ(G.ColCount(), 5);
        EXPECT_EQ(G.RowCount(), 4);
        EXPECT_EQ(G.Col(), 1);
        EXPECT_EQ(G.Row(), 1);
        EXPECT_EQ(G.TopRow(), 1);
        EXPECT_EQ(G.Cells(1, 1), QStringLiteral("kept"));
    }
}

// A fixed count must stay below its count. Raising the fixed rows pushes the current cell and the
// top row past them. Lowering a count to or below the fixed count pulls the fixed count down and
// records each lowering.
TEST(GridsTest, FixedCountsStayBelowTheCounts)
{
    TGridsForm F(5, 4);
    TTestGrid& G = *F.Grid;
    // 4 fixed rows out of 4 rows would leave no scrollable row, so the call throws and FixedRows
    // stays 1.
    EXPECT_THROW(G.SetFixedRows(4), EInvalidGridOperation);
    EXPECT_THROW(G.SetFixedCols(5), EInvalidGridOperation);
    EXPECT_EQ(G.FixedRows(), 1);
    // Three fixed rows out of four leave only row 3 scrollable, so Row and TopRow both move to 3.
    G.SetFixedRows(3);
    EXPECT_EQ(G.Row(), 3) << "the current cell leaves the fixed rows";
    EXPECT_EQ(G.TopRow(), 3);
    // A count at or below the fixed count lowers the fixed count, and the
    // grid is told the count each lowering took; a count that leaves the
    // fixed rows, or one of columns, tells nothing.
    G.SetRowCount(6);
    G.SetColCount(2);
    EXPECT_TRUE(G.FixedRowsLowerings.empty());
    // 2 rows with 3 fixed: the fixed count drops to 1, which is one below the count, and the
    // lowering (3, 1) is recorded.
    G.SetRowCount(2);
    EXPECT_EQ(G.FixedRows(), 1);
    EXPECT_EQ(G.Row(), 1);
    // A count of 0 becomes 1. The fixed rows drop from 1 to 0, so the current row can be row 0.
    G.SetRowCount(0);
    EXPECT_EQ(G.RowCount(), 1);
    EXPECT_EQ(G.FixedRows(), 0);
    EXPECT_EQ(G.Row(), 0);
    // The last recorded size change is (2, 2), the same as the 2 columns and 2 rows the grid held
    // before this call.
    EXPECT_EQ(G.SizeChanges.back(), std::make_pair(Integer(2), Integer(2)));
    using TLowering = std::pair<Integer, Integer>;
    EXPECT_EQ(G.FixedRowsLowerings, std::vector<TLowering>({{3, 1}, {1, 0}}));
}

// Lowering a count only hides cells, and raising it shows them again. DeleteRow and DeleteColumn
// remove the stored cells, so raising the count afterwards brings back empty lines.
TEST(GridsTest, CellsBeyondTheCountsReturnButDeletedLinesDoNot)
{
    TGridsForm F(5, 10);
    TTestGrid& G = *F.Grid;
    for (Integer R = 0; R < 10; ++R)
        G.SetCells(2, R, QStringLiteral("r%1").arg(R));
    G.SetCells(4, 9, QStringLiteral("corner"));

    // Row 8 is past the new count of 5, so reading it throws. The text stays stored and comes back
    // at 110.
    G.SetRowCount(5);
    EXPECT_THROW(G.Cells(2, 8), EInvalidGridOperation);
    G.SetRowCount(10);
    EXPECT_EQ(G.Cells(2, 8), QStringLiteral("r8"));

    // Rows 4..9 shift up by one: "r4" is now at row 3 and "r9" at row 8.
    G.DeleteRow(3);
    EXPECT_EQ(G.RowCount(), 9);
    EXPECT_EQ(G.Cells(2, 3), QStringLiteral("r4"));
    EXPECT_EQ(G.Cells(2, 8), QStringLiteral("r9"));
    G.SetRowCount(10);
    // The row re-added at 9 is empty, because the old last row moved to 8 and was not copied.
    EXPECT_EQ(G.Cells(2, 9), QString()) << "a deleted row stays deleted";

    // The corner text went from (4,9) to (4,8) when the row was deleted, and now goes to (3,8)
    // when the column is deleted.
    G.DeleteColumn(2);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.Cells(3, 8), QStringLiteral("corner"));
    // Column 4 comes back with an empty cell in every row, including row 8 where "corner" used to
    // be.
    G.SetColCount(5);
    for (Integer R = 0; R < 10; ++R)
        EXPECT_EQ(G.Cells(4, R), QString()) << R;
}

// With 100000 rows, only the written cells hold anything. The text and the object of a cell are
// separate: an object at (0,0) gives no text, and clearing an object at 140 keeps its cell's text.
TEST(GridsTest, EachCellHoldsOneTextAndOneObject)
{
    TGridsForm F(5, 100000);
    TTestGrid& G = *F.Grid;
    TObject A, B;
    G.SetCells(3, 99999, QStringLiteral("last"));
    G.SetObjects(3, 99999, &A);
    G.SetObjects(0, 0, &B);
    EXPECT_EQ(G.Cells(3, 99999), QStringLiteral("last"));
    EXPECT_EQ(G.Objects(3, 99999), &A);
    EXPECT_EQ(G.Objects(0, 0), &B);
    EXPECT_EQ(G.Cells(0, 0), QString());
    EXPECT_EQ(G.Objects(3, 99998), nullptr);
    G.SetObjects(3, 99999, nullptr);
    EXPECT_EQ(G.Cells(3, 99999), QStringLiteral("last"));
}

// Cols and Rows return string lists tied to the grid, so writing through them writes cells. Their
// length always equals the other count, so inserting or deleting entries throws, while Clear only
// empties the texts.
TEST(GridsTest, ColumnsAndRowsReadAndWriteTheCellsAsStringLists)
{
    TGridsForm F(4, 5);
    TTestGrid& G = *F.Grid;
    G.SetCells(1, 2, QStringLiteral("a"));
    // The column list has one entry per row (5), and the row list has one entry per column (4).
    TStrings* Col = G.Cols(1);
    TStrings* Row = G.Rows(2);
    EXPECT_EQ(Col->Count(), 5);
    EXPECT_EQ(Row->Count(), 4);
    EXPECT_EQ(Col->Strings(2), QStringLiteral("a"));
    EXPECT_EQ(Row->Strings(1), QStringLiteral("a"));
    Row->SetStrings(3, QStringLiteral("b"));
    EXPECT_EQ(G.Cells(3, 2), QStringLiteral("b"));

    // "x,,z" gives three entries, the middle one empty. Only 3 of the column's 5 rows are given,
    // and the expected cells show that the rest end up empty.
    TStringList L;
    L.SetCommaText(QStringLiteral("x,,z"));
    G.SetCols(1, &L);
    const QStringList Expected{QStringLiteral("x"), QString(), QStringLiteral("z"), QString(), QString()};
    for (Integer R = 0; R < 5; ++R)
        EXPECT_EQ(G.Cells(1, R), Expected[R]) << R;

    // The list's length is the grid's.
    L.SetCommaText(QStringLiteral("1,2,3,4,5"));
    // 5 entries are too many for a row of 4 columns, so the call throws. A shorter list is
    // accepted, as at 160.
    EXPECT_THROW(G.SetRows(0, &L), EInvalidGridOperation);
    EXPECT_THROW(Col->Insert(0, QStringLiteral("i")), EInvalidGridOperation);
    EXPECT_THROW(Col->Delete(0), EInvalidGridOperation);
    EXPECT_EQ(G.RowCount(), 5);
    // Clear empties every cell of column 1 but keeps the row count at 5.
    Col->Clear();
    EXPECT_EQ(G.Cells(1, 0), QString());
    EXPECT_EQ(G.Cells(1, 2), QString());
}

// Each case moves one column or row and checks three things: each cell's text and size now belong
// to the old line given by Order, the current line follows the same shift, and exactly one moved
// event with (From, To) fires.
TEST(GridsTest, MovingColumnsAndRowsCarriesCellsSizesAndTheCurrentCell)
{
    struct Case {
        bool Rows;
        Integer From, To;
        // Example: moving column 1 to 4 gives {2, 3, 4, 1, 5}, so the old column 1 sits at
        // position 4 and columns 2..4 have shifted left.
        std::vector<Integer> Order; // old index now at each position 1..5
        // The current line follows the shift. In the case moving column 4 to 2, current column 3
        // becomes 4. In the case moving row 2 to 5, current row 4 becomes 3.
        Integer CurrentBefore, CurrentAfter;
    };
    const std::vector<Case> Cases = {
        {false, 1, 4, {2, 3, 4, 1, 5}, 1, 4},
        {false, 4, 2, {1, 4, 2, 3, 5}, 3, 4},
        {false, 5, 1, {5, 1, 2, 3, 4}, 2, 3},
        {true, 2, 5, {1, 3, 4, 5, 2}, 4, 3},
        {true, 3, 1, {3, 1, 2, 4, 5}, 3, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << (C.Rows ? "row " : "column ") << C.From << " to " << C.To);
        TGridsForm F(6, 6);
        TTestGrid& G = *F.Grid;
        std::vector<std::pair<Integer, Integer>> Moved;
        (C.Rows ? G.OnRowMoved : G.OnColumnMoved) = [&](TObject*, Integer From, Integer To) {
            Moved.emplace_back(From, To);
        };
        for (Integer I = 1; I <= 5; ++I) {
            if (C.Rows) {
                G.SetCells(1, I, QStringLiteral("L%1").arg(I));
                G.SetRowHeights(I, 10 + I);
            } else {
                G.SetCells(I, 1, QStringLiteral("L%1").arg(I));
                G.SetColWidths(I, 10 + I);
            }
        }
        if (C.Rows)
            G.SetRow(C.CurrentBefore);
        else
            G.SetCol(C.CurrentBefore);
        if (C.Rows)
            G.MoveRow(C.From, C.To);
        else
            G.MoveColumn(C.From, C.To);
        for (Integer I = 1; I <= 5; ++I) {
            const Integer Old = C.Order[std::size_t(I - 1)];
            EXPECT_EQ(C.Rows ? G.Cells(1, I) : G.Cells(I, 1), QStringLiteral("L%1").arg(Old)) << I;
            EXPECT_EQ(C.Rows ? G.RowHeights(I) : G.ColWidths(I), 10 + Old) << I;
        }
        EXPECT_EQ(C.Rows ? G.Row() : G.Col(), C.CurrentAfter);
        EXPECT_EQ(Moved, (std::vector<std::pair<Integer, Integer>>{{C.From, C.To}}));
    }
}

// Where a column (row) starts, worked out from the sizes: fixed ones from
// the left, scrollable ones from the end of the fixed ones at the first in
// view; -1 for scrolled-out ones.
Integer ExpectedStart(const std::vector<Integer>& Sizes, Integer Fixed, Integer First, Integer Line, Integer Index)
{
    Integer P = 0;
    if (Index < Fixed) {
        for (Integer I = 0; I < Index; ++I)
            P += Sizes[std::size_t(I)] + Line;
        return P;
    }
    if (Index < First)
        return -1;
    for (Integer I = 0; I < Fixed; ++I)
        P += Sizes[std::size_t(I)] + Line;
    for (Integer I = First; I < Index; ++I)
        P += Sizes[std::size_t(I)] + Line;
    return P;
}

// Rows and columns have different sizes so that a wrong sum shows up. The cases cover line widths
// 0, 1 and 3, zero to three fixed columns, and views scrolled to the middle and close to the end
// (top row 994 of 1000).
TEST(GridsTest, CellRectAndMouseToCellAgreeWhenScrolledAndForFixedCells)
{
    struct Case {
        Integer Line, FixedCols, FixedRows, LeftCol, TopRow;
    };
    const std::vector<Case> Cases = {
        {1, 1, 1, 1, 1}, {1, 1, 1, 4, 300}, {0, 2, 1, 5, 17}, {3, 0, 0, 2, 999 - 5}, {1, 3, 2, 7, 2},
    };
    TGridsForm F(10, 1000);
    // The form is shown, and events are processed at 276, so that the viewport has its real size
    // before the client rect is compared with it.
    F.Show();
    TTestGrid& G = *F.Grid;
    std::vector<Integer> Widths, Heights;
    for (Integer C = 0; C < 10; ++C)
        Widths.push_back(30 + 7 * C);
    for (Integer R = 0; R < 1000; ++R)
        Heights.push_back(18 + R % 5);
    for (Integer C = 0; C < 10; ++C)
        G.SetColWidths(C, Widths[std::size_t(C)]);
    for (Integer R = 0; R < 1000; ++R)
        G.SetRowHeights(R, Heights[std::size_t(R)]);
    for (const Case& K : Cases) {
        SCOPED_TRACE(testing::Message() << "line " << K.Line << " fixed " << K.FixedCols << "/" << K.FixedRows
                                        << " left " << K.LeftCol << " top " << K.TopRow);
        G.SetGridLineWidth(K.Line);
        G.SetFixedCols(K.FixedCols);
        G.SetFixedRows(K.FixedRows);
        G.SetLeftCol(K.LeftCol);
        G.SetTopRow(K.TopRow);
        ASSERT_EQ(G.LeftCol(), K.LeftCol);
        ASSERT_EQ(G.TopRow(), K.TopRow);
        QApplication::processEvents();
        const TRect Client = G.ClientRect();
        ASSERT_EQ(Client.Width(), G.Viewport()->width());
        ASSERT_EQ(Client.Height(), G.Viewport()->height());

        // Every column and row starts where the sizes put it.
        for (Integer C = 0; C < 10; ++C) {
            const Integer X = ExpectedStart(Widths, K.FixedCols, K.LeftCol, K.Line, C);
            const TRect R = G.CellRect(C, K.TopRow);
            // A column that starts at or past the right edge gets an empty rect. A column cut by
            // the edge still reports its full width.
            if (X < 0 || X >= Client.Right) {
                EXPECT_TRUE(IsRectEmpty(R)) << "column " << C;
                continue;
            }
            EXPECT_EQ(R.Left, X) << "column " << C;
            EXPECT_EQ(R.Width(), Widths[std::size_t(C)]) << "column " << C;
        }
        for (Integer Row = 0; Row < 1000; ++Row) {
            const Integer Y = ExpectedStart(Heights, K.FixedRows, K.TopRow, K.Line, Row);
            const TRect R = G.CellRect(K.LeftCol, Row);
            if (Y < 0 || Y >= Client.Bottom) {
                EXPECT_TRUE(IsRectEmpty(R)) << "row " << Row;
                continue;
            }
            EXPECT_EQ(R.Top, Y) << "row " << Row;
            EXPECT_EQ(R.Height(), Heights[std::size_t(Row)]) << "row " << Row;
        }

        // Every client pixel lies in the cell MouseToCell names, or in the
        // line after it.
        const Integer ColsEnd = ExpectedStart(Widths, K.FixedCols, K.LeftCol, K.Line, 9) + Widths[9] + K.Line;
        const Integer RowsEnd = ExpectedStart(Heights, K.FixedRows, K.TopRow, K.Line, 999) + Heights[999] + K.Line;
        // Sweeping along the top of the top row keeps every probe inside that one row.
        const Integer Y0 = G.CellRect(K.LeftCol, K.TopRow).Top;
        for (Integer X = 0; X < Client.Right; ++X) {
            Integer C, R;
            G.MouseToCell(X, Y0, C, R);
            if (C < 0) {
                EXPECT_GE(X, ColsEnd) << "x " << X;
                continue;
            }
            const TRect Cell = G.CellRect(C, R);
            EXPECT_EQ(R, K.TopRow);
            // A probe counts as a hit on a cell if it lies in the cell or in the K.Line pixels of
            // grid line that follow it.
            EXPECT_TRUE(X >= Cell.Left && X < Cell.Right + K.Line) << "x " << X << " in column " << C;
        }
        const Integer X0 = G.CellRect(K.LeftCol, K.TopRow).Left;
        for (Integer Y = 0; Y < Client.Bottom; ++Y) {
            Integer C, R;
            G.MouseToCell(X0, Y, C, R);
            if (R < 0) {
                EXPECT_GE(Y, RowsEnd) << "y " << Y;
                continue;
            }
            const TRect Cell = G.CellRect(C, R);
            EXPECT_TRUE(Y >= Cell.Top && Y < Cell.Bottom + K.Line) << "y " << Y << " in row " << R;
        }
        Integer C, R;
        // x = -1 is left of the client area, and y = Client.Bottom is the first pixel below it;
        // both give -1.
        G.MouseToCell(-1, Y0, C, R);
        EXPECT_EQ(C, -1);
        G.MouseToCell(X0, Client.Bottom, C, R);
        EXPECT_EQ(R, -1);
    }
}

// A single border sets the viewport in by one pixel on each side: it sits at (1,1) and is 2 pixels
// narrower than the grid, not counting a vertical bar. With no border it fills the grid. The loop
// ends on bsSingle to check that switching back works.
TEST(GridsTest, TheBorderAndHiddenColumnsShapeTheClientArea)
{
    TGridsForm F(6, 4);
    F.Show();
    TTestGrid& G = *F.Grid;
    EXPECT_EQ(G.BorderStyle(), bsSingle);
    for (TBorderStyle B : {bsSingle, bsNone, bsSingle}) {
        G.SetBorderStyle(B);
        QApplication::processEvents();
        const TRect Client = G.ClientRect();
        EXPECT_EQ(Client.Width(), G.Viewport()->width());
        EXPECT_EQ(Client.Height(), G.Viewport()->height());
        EXPECT_EQ(G.Viewport()->pos(), QPoint(B == bsSingle ? 1 : 0, B == bsSingle ? 1 : 0));
        EXPECT_EQ(G.Width() - Client.Width() - (G.ScrollBarVisible(SB_VERT) ? G.VertBar()->width() : 0),
                  B == bsSingle ? 2 : 0);
    }

    // A negative width hides a column: no space, no line, no hits.
    G.SetColWidths(2, -1);
    EXPECT_TRUE(IsRectEmpty(G.CellRect(2, 1)));
    EXPECT_EQ(G.CellRect(3, 1).Left, G.CellRect(1, 1).Right + 1);
    // Probes along y = 30 must never name the hidden column.
    for (Integer X = 0; X < G.ClientRect().Right; ++X)
        EXPECT_NE(G.MouseCoord(X, 30).X, 2) << X;
}

// Cells that fill the area without bars exactly fit it again after both
// bars came: each bar narrows the other axis, so that both bars would
// stand as well as none, and no bar is what the cells need.
TEST(GridsTest, BothBarsGoWhenTheCellsFitTheAreaWithoutThem)
{
    TGridsForm F(4, 4);
    F.Show();
    TTestGrid& G = *F.Grid;
    ASSERT_FALSE(G.ScrollBarVisible(SB_VERT) || G.ScrollBarVisible(SB_HORZ));
    const TRect Bare = G.ClientRect();
    const Integer Line = G.GridLineWidth();
    // Three columns and three rows of their lines, the last column and row
    // to the area's edge.
    for (Integer I = 0; I < 3; ++I) {
        G.SetColWidths(I, 60);
        G.SetRowHeights(I, 40);
    }
    G.SetColWidths(3, Bare.Width() - 3 * (60 + Line));
    G.SetRowHeights(3, Bare.Height() - 3 * (40 + Line));
    ASSERT_FALSE(G.ScrollBarVisible(SB_VERT) || G.ScrollBarVisible(SB_HORZ));
    // The area is pushed over in two ways: by adding a fifth column and row, or by growing the
    // last ones by one pixel. Each way is then undone, and both bars must go and the client rect
    // must be Bare again.
    for (const bool ByCount : {true, false}) {
        if (ByCount) {
            G.SetColCount(5);
            G.SetRowCount(5);
        } else {
            G.SetColWidths(3, G.ColWidths(3) + 1);
            G.SetRowHeights(3, G.RowHeights(3) + 1);
        }
        ASSERT_TRUE(G.ScrollBarVisible(SB_VERT) && G.ScrollBarVisible(SB_HORZ)) << ByCount;
        if (ByCount) {
            G.SetColCount(4);
            G.SetRowCount(4);
        } else {
            G.SetColWidths(3, G.ColWidths(3) - 1);
            G.SetRowHeights(3, G.RowHeights(3) - 1);
        }
        EXPECT_FALSE(G.ScrollBarVisible(SB_VERT)) << ByCount;
        EXPECT_FALSE(G.ScrollBarVisible(SB_HORZ)) << ByCount;
        EXPECT_EQ(G.ClientRect(), Bare) << ByCount;
    }
}

// While the redraw is switched off the screen keeps what it showed, what
// the grid asked to repaint meanwhile waiting; switched on, it shows it.
TEST(GridsTest, RedrawCanBeSwitchedOffAndOn)
{
    TGridsForm F(3, 3);
    F.Show();
    TTestGrid& G = *F.Grid;
    QApplication::processEvents();
    // Reads the top-level window's pixels from the screen, so the comparison shows what was
    // actually painted rather than what the grid holds.
    const auto OnScreen = [&F] {
        QWindow* Window = F.Form->Handle()->windowHandle();
        return Window->screen()->grabWindow(Window->winId()).toImage();
    };
    const QImage Before = OnScreen();
    // While redraw is off, the widened column 0 must not reach the screen. It appears only after
    // redraw is switched back on at 422.
    G.Perform(WM_SETREDRAW, 0);
    G.SetColWidths(0, 150);
    QApplication::processEvents();
    EXPECT_EQ(OnScreen(), Before);
    G.Perform(WM_SETREDRAW, 1);
    QApplication::processEvents();
    EXPECT_NE(OnScreen(), Before);
}

// VisibleRowCount counts whole rows from TopRow. The last one counted is fully visible and the
// next is not, unless the rows have run out, in which case Top + V is exactly 1000. Columns are
// checked the same way from LeftCol.
TEST(GridsTest, VisibleCountsAreTheWholeScrollableLinesInView)
{
    TGridsForm F(10, 1000);
    F.Show();
    TTestGrid& G = *F.Grid;
    for (Integer Top : {1, 500, 990}) {
        G.SetTopRow(Top);
        const Integer V = G.VisibleRowCount();
        EXPECT_GT(V, 0);
        EXPECT_TRUE(G.FullyVisible(1, Top + V - 1)) << Top;
        if (Top + V < 1000)
            EXPECT_FALSE(G.FullyVisible(1, Top + V)) << Top;
        else
            EXPECT_EQ(Top + V, 1000);
    }
    const Integer V = G.VisibleColCount();
    EXPECT_TRUE(G.FullyVisible(G.LeftCol() + V - 1, 0));
    EXPECT_FALSE(G.FullyVisible(G.LeftCol() + V, 0));
}

// The layout read from a plain list of row heights, as the grid's view
// must show it: a negative height takes no space and no line.
struct THeightsModel {
    std::vector<Integer> Heights;
    Integer Line = 1;
    Integer Fixed = 1;

    Integer Ext(Integer Row) const
    {
        const Integer H = Heights[std::size_t(Row)];
        return H < 0 ? 0 : H + Line;
    }
    Integer FixedExtent() const
    {
        Integer P = 0;
        for (Integer R = 0; R < Fixed; ++R)
            P += Ext(R);
        return P;
    }
    Integer MaxFirst(Integer Client) const
    {
        const Integer Last = Integer(Heights.size()) - 1;
        // With at most one row after the fixed ones, nothing can scroll.
        if (Last <= Fixed)
            return Fixed;
        const Integer Avail = Client - FixedExtent();
        Integer Used = std::max(Heights.back(), 0);
        Integer First = Last;
        while (First > Fixed && Used + Ext(First - 1) <= Avail)
            Used += Ext(--First);
        return First;
    }
    // Counts rows from Top whose bottom, not counting the line, lies within Client, and stops at
    // the first that does not. With the heights above and client 90, rows 1 and 2 end at 51 and
    // 82, and row 3 would end at 113, so the count is 2.
    Integer VisibleCount(Integer Top, Integer Client) const
    {
        Integer P = FixedExtent();
        Integer R = Top;
        while (R < Integer(Heights.size()) && P + std::max(Heights[std::size_t(R)], 0) <= Client)
            P += Ext(R++);
        return R - Top;
    }
    // The row's top in view, or -1 where it starts at or past the client's end.
    Integer Top(Integer Top, Integer Row, Integer Client) const
    {
        Integer P = FixedExtent();
        for (Integer R = Top; R < Row; ++R)
            P += Ext(R);
        return P < Client ? P : -1;
    }
};

// Up to three distinct places in [1, Count), ascending.
template <class Below>
std::vector<Integer> SomePlaces(Below& Draw, Integer Count)
{
    std::vector<Integer> Places;
    for (Integer K = Draw(3) + 1; K > 0; --K)
        Places.push_back(Draw(Count - 1) + 1);
    std::sort(Places.begin(), Places.end());
    Places.erase(std::unique(Places.begin(), Places.end()), Places.end());
    return Places;
}

// Puts a space before each place, ready to follow a word in the step log.
std::string PlacesText(const std::vector<Integer>& Places)
{
    std::string Text;
    for (const Integer P : Places)
        Text += " " + std::to_string(P);
    return Text;
}

// Rows' heights put in, taken out, moved and written in runs at one place
// and anywhere, rows added and dropped at the end, columns widened and
// narrowed, so that the heights' free room lies before, inside and after
// the rows in view and the last rows, and the bars come and go: the rows
// in view, their tops, the last first row (the bar's bottom) and both bars
// agree with plain lists after every step. The grid keeps what its walks
// found while the sizes they read stay: every kind of edit is among the
// steps.
TEST(GridsTest, TheViewsWalksAgreeWithAPlainListOfHeightsWhereverTheListsRoomLies)
{
    std::mt19937 Random(RunSeed("TheViewsWalksAgreeWithAPlainListOfHeights"));
    // N must be positive. The result lies in [0, N).
    const auto Below = [&](Integer N) { return Integer(Random() % unsigned(N)); };
    // -1 hides a row and 0 gives a row with no height. Both are needed so the model's handling of
    // hidden and empty rows gets exercised.
    const std::vector<Integer> Sizes = {-1, 0, 3, 17, 24, 40, 90};
    const auto Size = [&] { return Sizes[std::size_t(Below(Integer(Sizes.size())))]; };
    TGridsForm F(4, 120);
    F.Show();
    TTestGrid& G = *F.Grid;
    THeightsModel M;
    M.Line = G.GridLineWidth();
    // Every row, fixed row 0 included, gets a random height that the grid and the model M both
    // hold.
    for (Integer R = 0; R < G.RowCount(); ++R) {
        M.Heights.push_back(Size());
        G.SetRowHeights(R, M.Heights.back());
    }
    THeightsModel Cols;
    Cols.Line = G.GridLineWidth();
    for (Integer C = 0; C < G.ColCount(); ++C)
        Cols.Heights.push_back(G.ColWidths(C));
    const std::vector<Integer> Widths = {20, 64, 150};
    Integer Place = 0;
    std::string Steps;
    for (int Step = 0; Step < 2500; ++Step) {
        const auto Count = Integer(M.Heights.size());
        // Runs at one place walk by at most one row a step.
        Place = Below(4) == 0 ? Below(Count) : std::clamp(Place + Below(3) - 1, 1, Count - 1);
        // One step in five is not a layout step and goes to the default branch, which only
        // scrolls. Clamped marks steps whose result must not leave TopRow past MaxFirst.
        const bool Layout = Below(5) != 0;
        bool Clamped = Layout;
        switch (Layout ? Below(8) : 8) {
        case 0: {
            const Integer H = Size();
            G.SetRowCount(Count + 1);
            G.OpenRowHeights(Place, 1, H);
            M.Heights.insert(M.Heights.begin() + Place, H);
            Steps += "open " + std::to_string(Place) + "; ";
            break;
        }
        case 1:
            // A continue here skips the checks after the switch for this step. Keeping more than
            // 40 rows leaves room to scroll.
            if (Count <= 40)
                continue;
            G.EraseRowHeights({Place});
            G.SetRowCount(Count - 1);
            M.Heights.erase(M.Heights.begin() + Place);
            Steps += "erase " + std::to_string(Place) + "; ";
            break;
        case 2: {
            // From the last row, a layout change clamps the view to the
            // last first row exactly.
            G.SetTopRow(Count - 1);
            // The new height always differs from the old one (24 becomes 3, anything else becomes
            // 24), so the write changes the layout.
            const Integer H = M.Heights[std::size_t(Place)] == 24 ? 3 : 24;
            G.SetRowHeights(Place, H);
            M.Heights[std::size_t(Place)] = H;
            Steps += "write " + std::to_string(Place) + " from the end; ";
            ASSERT_EQ(G.TopRow(), M.MaxFirst(G.ClientRect().Height())) << Steps;
            break;
        }
        case 3: {
            // As rows hidden and shown again: taken out, the count lowered,
            // put back at other places, the count raised.
            if (Count <= 40)
                continue;
            const std::vector<Integer> Out = SomePlaces(Below, Count);
            // The heights come back in the order of Out. The model puts Taken[I] back at In[I],
            // which checks that order.
            std::vector<Integer> Taken = G.TakeRowHeights(Out);
            G.SetRowCount(Count - Integer(Out.size()));
            // Erasing from the highest index down keeps the lower indices valid.
            for (auto R = Out.rbegin(); R != Out.rend(); ++R)
                M.Heights.erase(M.Heights.begin() + *R);
            std::vector<Integer> In;
            // In is drawn again until it has as many places as Out, so every taken height is put
            // back.
            while (In.size() != Out.size())
                In = SomePlaces(Below, Count);
            for (std::size_t I = 0; I < In.size(); ++I)
                M.Heights.insert(M.Heights.begin() + In[I], Taken[I]);
            G.PutRowHeights(std::move(Taken), In);
            G.SetRowCount(Count);
            Steps += "take" + PlacesText(Out) + " put" + PlacesText(In) + "; ";
            break;
        }
        case 4: {
            const Integer To = Below(Count - 1) + 1;
            G.MoveRow(Place, To);
            // A move lays out the bars but leaves the view where it was.
            Clamped = false;
            const Integer H = M.Heights[std::size_t(Place)];
            M.Heights.erase(M.Heights.begin() + Place);
            M.Heights.insert(M.Heights.begin() + To, H);
            Steps += "move " + std::to_string(Place) + " to " + std::to_string(To) + "; ";
            break;
        }
        case 5: {
            // Rows added or dropped at the end.
            const Integer NewCount = std::max(Count + Below(5) - 2, 41);
            G.SetRowCount(NewCount);
            // The same count lays nothing out.
            Clamped = NewCount != Count;
            M.Heights.resize(std::size_t(NewCount), G.DefaultRowHeight());
            Steps += "count " + std::to_string(NewCount) + "; ";
            break;
        }
        case 6: {
            const Integer C = Below(G.ColCount());
            const Integer W = Widths[std::size_t(Below(Integer(Widths.size())))];
            // The same width lays nothing out.
            Clamped = G.ColWidths(C) != W;
            G.SetColWidths(C, W);
            Cols.Heights[std::size_t(C)] = W;
            Steps += "width " + std::to_string(C) + " " + std::to_string(W) + "; ";
            break;
        }
        case 7:
            // The bar's bottom is the last first row.
            G.Perform(WM_VSCROLL, SB_BOTTOM);
            Steps += "bottom; ";
            ASSERT_EQ(G.TopRow(), M.MaxFirst(G.ClientRect().Height())) << Steps;
            break;
        default:
            // Place can be 0, the fixed row, so the lowest value used is 1.
            G.SetTopRow(std::max(Place, 1));
            Steps += "top " + std::to_string(G.TopRow()) + "; ";
        }
        // The horizontal bar is shown exactly when the columns can scroll past the fixed ones
        // within the current client width.
        ASSERT_EQ(G.ScrollBarVisible(SB_HORZ), Cols.MaxFirst(G.ClientRect().Width()) > Cols.Fixed) << Steps;
        const Integer Client = G.ClientRect().Height();
        const Integer Top = G.TopRow();
        ASSERT_EQ(G.RowCount(), Integer(M.Heights.size())) << Steps;
        // Only steps that changed the layout are held to the bound. A direct SetTopRow or a move
        // can leave the view elsewhere.
        if (Clamped)
            ASSERT_LE(Top, M.MaxFirst(Client)) << Steps;
        ASSERT_EQ(G.ScrollBarVisible(SB_VERT), M.MaxFirst(Client) > M.Fixed) << Steps;
        ASSERT_EQ(G.VisibleRowCount(), M.VisibleCount(Top, Client)) << Steps;
        // Checks up to 30 rows from the top. A row at or past the client's end must have an empty
        // rect, and a hidden row's top is not checked.
        for (Integer R = Top; R < std::min(Top + 30, G.RowCount()); ++R) {
            const Integer Y = M.Top(Top, R, Client);
            const TRect Cell = G.CellRect(0, R);
            if (Y < 0)
                ASSERT_TRUE(IsRectEmpty(Cell)) << "row " << R << " after " << Steps;
            else if (M.Heights[std::size_t(R)] >= 0)
                ASSERT_EQ(Cell.Top, Y) << "row " << R << " after " << Steps;
        }
    }
}

// The selection is the rectangle between the anchor and the current cell, ordered: anchor (4,6)
// and current (2,3) give columns 2..4 and rows 3..6.
TEST(GridsTest, SelectionIsTheAnchorAndTheCurrentCellOrdered)
{
    TGridsForm F(6, 8);
    TTestGrid& G = *F.Grid;
    G.MoveColRow(4, 6, true, true);
    // Because the anchor is not moved (false), the selection grows from (4,6) instead of
    // collapsing.
    G.MoveColRow(2, 3, false, true);
    EXPECT_EQ(G.Selection(), (TGridRect{2, 3, 4, 6}));
    EXPECT_EQ(G.Col(), 2);

    // A selection outside every cell hides it; nothing is asked or scrolled.
    Integer Asked = 0;
    G.OnSelectCell = [&](TObject*, Integer, Integer, bool&) { ++Asked; };
    // (6,8) is one past the last column (5) and the last row (7). The current cell takes those
    // values without asking OnSelectCell.
    G.SetSelection(TGridRect{6, 8, 6, 8});
    EXPECT_EQ(G.Col(), 6);
    EXPECT_EQ(G.Row(), 8);
    EXPECT_EQ(Asked, 0);
    // Setting one coordinate brings the other back into the grid.
    G.SetRow(4);
    EXPECT_EQ(G.Selection(), (TGridRect{1, 4, 1, 4}));
    EXPECT_EQ(Asked, 1);
    Asked = 0;

    // With goRowSelect, the selection spans the scrollable columns 1..5 of the current row.
    G.SetOptions(G.Options() + goRowSelect);
    G.SetRow(5);
    EXPECT_EQ(G.Selection(), (TGridRect{1, 5, 5, 5}));
    EXPECT_EQ(Asked, 1);

    // A refused cell keeps the current one.
    G.OnSelectCell = [](TObject*, Integer, Integer ARow, bool& CanSelect) { CanSelect = ARow != 2; };
    G.SetRow(2);
    EXPECT_EQ(G.Row(), 5);
}

// The store of 5 columns: row R holds "rR" in column 0 and "cR" in column
// R % 3 + 1, and an object in column 1 when R is even; rows 0 to 5 written.
struct TStoreFixture {
    TStoreFixture() : F(5, 12)
    {
        for (Integer R = 0; R < 6; ++R) {
            G.SetCells(0, R, QStringLiteral("r%1").arg(R));
            G.SetCells(R % 3 + 1, R, QStringLiteral("c%1").arg(R));
            if (R % 2 == 0)
                G.SetObjects(1, R, &Objects[R]);
        }
    }

    // Each row of the store: its cells' texts joined by "|" (an object
    // marked "*" when it is its row's own, "?" when not), "_" when empty;
    // then the extents.
    String Describe()
    {
        QStringList Rows;
        // The loop uses the store's extent, not RowCount, so rows the store does not hold are
        // never shown.
        for (Integer R = 0; R < G.SlotRowExtent(); ++R) {
            QStringList Cells;
            for (Integer C = 0; C < 5; ++C) {
                String Cell = G.SlotText(C, R);
                if (TObject* O = G.SlotObject(C, R))
                    Cell += O == &Objects[G.SlotText(0, R).mid(1).toInt()] ? u'*' : u'?';
                Cells << Cell;
            }
            // Trailing empty cells are dropped, so the strings stay short and an all-empty row
            // shows as "_".
            while (!Cells.isEmpty() && Cells.back().isEmpty())
                Cells.removeLast();
            Rows << (Cells.isEmpty() ? QStringLiteral("_") : Cells.join(u'|'));
        }
        return Rows.join(u' ') + QStringLiteral(" / %1 x %2").arg(G.SlotRowExtent()).arg(G.SlotColExtent());
    }

    TGridsForm F;
    TTestGrid& G = *F.Grid;
    TObject Objects[6];
};

TEST(GridsTest, TheStoreMovesWholeRowsWithTheirTextsAndObjects)
{
    const struct {
        const char* Name;
        std::function<void(TTestGrid&)> Operation;
        const char* Store;
    } Cases[] = {
        {"nothing", [](TTestGrid&) {}, "r0|c0* r1||c1 r2|*||c2 r3|c3 r4|*|c4 r5|||c5 / 6 x 4"},
        {"two rows inserted in the middle", [](TTestGrid& G) { G.InsertSlotRows(2, 2); },
         "r0|c0* r1||c1 _ _ r2|*||c2 r3|c3 r4|*|c4 r5|||c5 / 8 x 4"},
        {"rows inserted at the store's end", [](TTestGrid& G) { G.InsertSlotRows(6, 3); },
         "r0|c0* r1||c1 r2|*||c2 r3|c3 r4|*|c4 r5|||c5 / 6 x 4"},
        {"rows inserted where only emptied rows follow",
         [](TTestGrid& G) {
             // Taken rows stay in the store as empty rows, so the extent stays 6.
             G.TakeSlotRow(4);
             G.TakeSlotRow(5);
             G.InsertSlotRows(4, 3);
         },
         "r0|c0* r1||c1 r2|*||c2 r3|c3 _ _ / 6 x 4"},
        {"rows inserted before an emptied row and a full one",
         [](TTestGrid& G) {
             G.TakeSlotRow(4);
             G.InsertSlotRows(4, 2);
         },
         "r0|c0* r1||c1 r2|*||c2 r3|c3 _ _ _ r5|||c5 / 8 x 4"},
        {"a set of rows inserted, twice before one row, once past the end",
         [](TTestGrid& G) { G.InsertSlotRowSet({0, 1, 1, 4, 5, 7}); },
         "_ r0|c0* _ _ r1||c1 r2|*||c2 r3|c3 _ r4|*|c4 _ r5|||c5 / 11 x 4"},
        {"a set of rows inserted where only emptied rows follow",
         [](TTestGrid& G) {
             // Inserting at the emptied last row adds nothing, and the extent stays 6.
             G.TakeSlotRow(5);
             G.InsertSlotRowSet({5, 5});
         },
         "r0|c0* r1||c1 r2|*||c2 r3|c3 r4|*|c4 _ / 6 x 4"},
        {"a set of rows inserted before full rows, emptied rows at the end",
         [](TTestGrid& G) {
             G.TakeSlotRow(5);
             G.InsertSlotRowSet({1});
         },
         "r0|c0* _ r1||c1 r2|*||c2 r3|c3 r4|*|c4 / 6 x 4"},
        {"two rows deleted", [](TTestGrid& G) { G.DeleteSlotRows(1, 2); }, "r0|c0* r3|c3 r4|*|c4 r5|||c5 / 4 x 4"},
        {"a row written after rows were deleted starts empty",
         [](TTestGrid& G) {
             // The row written at 7 is past the 4 rows that remain, so the store grows to 8, with
             // rows 4..6 empty.
             G.DeleteSlotRows(1, 2);
             G.SetCells(2, 7, QStringLiteral("n"));
         },
         "r0|c0* r3|c3 r4|*|c4 r5|||c5 _ _ _ ||n / 8 x 4"},
        {"rows deleted past the end", [](TTestGrid& G) { G.DeleteSlotRows(4, 10); },
         "r0|c0* r1||c1 r2|*||c2 r3|c3 / 4 x 4"},
        {"a set of rows deleted", [](TTestGrid& G) { G.DeleteSlotRowSet({1, 3, 9}); },
         "r0|c0* r2|*||c2 r4|*|c4 r5|||c5 / 4 x 4"},
        {"a row taken and put elsewhere", [](TTestGrid& G) { G.PutSlotRow(4, G.TakeSlotRow(1)); },
         "r0|c0* _ r2|*||c2 r3|c3 r1||c1 r5|||c5 / 6 x 4"},
        {"an empty row put beyond the store", [](TTestGrid& G) { G.PutSlotRow(10, {}); },
         "r0|c0* r1||c1 r2|*||c2 r3|c3 r4|*|c4 r5|||c5 / 6 x 4"},
        {"a row put beyond the store", [](TTestGrid& G) { G.PutSlotRow(8, G.TakeSlotRow(0)); },
         "_ r1||c1 r2|*||c2 r3|c3 r4|*|c4 r5|||c5 _ _ r0|c0* / 9 x 4"},
        {"a row swapped with one beyond the store", [](TTestGrid& G) { G.SwapSlotRows(1, 7); },
         "r0|c0* _ r2|*||c2 r3|c3 r4|*|c4 r5|||c5 _ r1||c1 / 8 x 4"},
        {"a row copied", [](TTestGrid& G) { G.CopySlotRow(2, 0); },
         "r2|*||c2 r1||c1 r2|*||c2 r3|c3 r4|*|c4 r5|||c5 / 6 x 4"},
        {"a row never written copied", [](TTestGrid& G) { G.CopySlotRow(7, 1); },
         "r0|c0* _ r2|*||c2 r3|c3 r4|*|c4 r5|||c5 _ _ / 8 x 4"},
        {"a row moved down", [](TTestGrid& G) { G.MoveRow(1, 4); },
         "r0|c0* r2|*||c2 r3|c3 r4|*|c4 r1||c1 r5|||c5 / 6 x 4"},
        {"a row moved beyond the store", [](TTestGrid& G) { G.MoveRow(2, 8); },
         "r0|c0* r1||c1 r3|c3 r4|*|c4 r5|||c5 _ _ _ r2|*||c2 / 9 x 4"},
        {"a column moved", [](TTestGrid& G) { G.MoveColumn(1, 3); },
         "r0|||c0* r1|c1 r2||c2|* r3|||c3 r4|c4||* r5||c5 / 6 x 4"},
        {"a row deleted", [](TTestGrid& G) { G.DeleteRow(1); },
         "r0|c0* r2|*||c2 r3|c3 r4|*|c4 r5|||c5 _ _ _ _ _ _ _ / 12 x 4"},
    };
    // Each case runs on a fresh fixture and compares the whole store as a string. In the set
    // cases, each index inserts a row before that original row, so a repeated 1 inserts two and an
    // index past the end inserts none. CopySlotRow copies its first row into its second, so
    // copying the unwritten row 7 empties row 1 and grows the extent to 8.
    for (const auto& Case : Cases) {
        TStoreFixture S;
        Case.Operation(S.G);
        EXPECT_EQ(S.Describe().toStdString(), Case.Store) << Case.Name;
    }
}

// Dropping entries by index moves the later ones a block at a time: the
// same entries stay, in their order, for plain and move-only entries alike,
// whatever the indices (none, the first, the last, runs, all); indices
// past the end, below 0 or repeated are passed over.
TEST(GridsTest, EraseIndicesDropsExactlyTheListedEntries)
{
    const struct {
        const char* Name;
        std::vector<Integer> Gone;
        std::vector<int> Left;
    } Cases[] = {
        {"none", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the first", {0}, {1, 2, 3, 4, 5, 6, 7}},
        {"the last", {7}, {0, 1, 2, 3, 4, 5, 6}},
        {"one in the middle", {3}, {0, 1, 2, 4, 5, 6, 7}},
        {"runs and single ones", {1, 2, 4, 6, 7}, {0, 3, 5}},
        {"every one", {0, 1, 2, 3, 4, 5, 6, 7}, {}},
        {"below 0 and past the end", {-1, 2, 8, 20}, {0, 1, 3, 4, 5, 6, 7}},
        {"a repeat", {2, 2, 5}, {0, 1, 3, 4, 6, 7}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<int> Plain(8);
        std::iota(Plain.begin(), Plain.end(), 0);
        EraseIndices(Plain, Case.Gone);
        EXPECT_EQ(Plain, Case.Left);
        std::vector<std::unique_ptr<int>> Owned;
        for (int I = 0; I < 8; ++I)
            Owned.push_back(std::make_unique<int>(I));
        EraseIndices(Owned, Case.Gone);
        std::vector<int> Values;
        for (const auto& Entry : Owned)
            Values.push_back(Entry ? *Entry : -1);
        EXPECT_EQ(Values, Case.Left);
    }
}

} // namespace
