// The selection API: the selection as text, selected cells, rows and
// columns and their counts.
#include "ExGridTestForm.h"

namespace {

// Fixture: a 4 x 8 grid with a, b in columns 1 and 2 of row 1 and c, d in the same columns of row
// 2, the block most tests select and read back.
class ExGridSelectedCellsTest : public ::testing::Test {
protected:
    ExGridSelectedCellsTest()
    {
        G.SetColCount(4);
        G.SetRowCount(8);
        G.SetCells(1, 1, QStringLiteral("a"));
        G.SetCells(2, 1, QStringLiteral("b"));
        G.SetCells(1, 2, QStringLiteral("c"));
        G.SetCells(2, 2, QStringLiteral("d"));
    }
    // Compares selected text as Latin-1 bytes, so expectations holding tabs or the \x0B line mark
    // are plain byte literals.
    static QByteArray Bytes(const String& S) { return S.toLatin1(); }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

} // namespace

TEST_F(ExGridSelectedCellsTest, SelectedTextJoinsCellsWithTabsAndRowsWithCrLf)
{
    G.SelectCells(1, 1, 2, 2);
    // Cells of one row are joined by a tab, rows by CR LF: row 1 gives "a\tb", row 2 gives "c\td".
    EXPECT_EQ(Bytes(G.SelectedText()), QByteArray("a\tb\r\nc\td"));
    // The runtime keeps the selection ordered (anchor and current cell).
    G.SelectCells(2, 2, 1, 1);
    EXPECT_EQ(Bytes(G.SelectedText()), QByteArray("a\tb\r\nc\td"));
}

TEST_F(ExGridSelectedCellsTest, SelectedTextTakesDisjunctRowsWithTheSelectionsColumns)
{
    G.SetCells(1, 5, QStringLiteral("e"));
    G.SetCells(2, 5, QStringLiteral("f"));
    G.MouseActions()->SetDisjunctRowSelect(true);
    G.SetRowSelect(2, true);
    G.SetRowSelect(5, true);
    // Only the disjunct rows 2 and 5 are read, each over the selection's columns 1 and 2, so row
    // 1's a and b are left out.
    G.SelectCells(1, 2, 2, 2);
    EXPECT_EQ(G.SelectedText(), "c\td\r\ne\tf");
}

// As the copy quotes it: in quotes, each line break one LF, or in the
// spreadsheet form as #11.
TEST_F(ExGridSelectedCellsTest, AMultiLineCellIsQuotedInEitherForm)
{
    G.SetCells(1, 1, QStringLiteral("x\r\ny"));
    G.SetMultilinecells(QStringLiteral("1"));
    G.SelectCells(1, 1, 1, 1);
    // The cell's CR LF becomes one LF inside the quotes.
    EXPECT_EQ(G.SelectedText(), "\"x\ny\"");
    G.SetExcelClipboardFormat(true);
    EXPECT_EQ(Bytes(G.SelectedText()), QByteArray("\"x\x0By\""));
}

// The dragged text of a multi-line cell holding quotes, read as a drop
// reads it: the cell again.
TEST_F(ExGridSelectedCellsTest, ExcelFormatDoublesTheQuotesOfAMultiLineCell)
{
    const String Cell = QStringLiteral("say \"\"hi\"\"\r\nbye");
    G.SetCells(1, 1, Cell);
    G.SetMultilinecells(QStringLiteral("1"));
    G.SetExcelClipboardFormat(true);
    G.SelectCells(1, 1, 1, 1);
    const String Dragged = G.SelectedText();
    // Each quote in the cell is doubled again, so the two quotes on either side of hi become four.
    EXPECT_EQ(Bytes(Dragged), QByteArray("\"say \"\"\"\"hi\"\"\"\"\x0B" "bye\""));
    G.SelectCells(2, 2, 2, 2);
    // Pasting the dragged text into another cell undoes the quoting and the line mark.
    G.SetSelectionAsText(Dragged);
    EXPECT_EQ(G.Cells(2, 2), Cell);
}

TEST_F(ExGridSelectedCellsTest, SelectedTextReadsRealColumnsWithAColumnHidden)
{
    G.HideColumn(1);
    G.SelectCells(1, 1, 2, 1);
    // With real column 1 hidden, the two shown columns are real columns 2 and 3, so the text
    // starts with b.
    EXPECT_EQ(G.SelectedText(), QStringLiteral("b\t%1").arg(G.Cells(3, 1)));
}

TEST_F(ExGridSelectedCellsTest, ARichTextCellGivesItsPlainText)
{
    G.SetCells(1, 1, QStringLiteral("{\\rtf1\\ansi {\\b bold} text}"));
    G.SelectCells(1, 1, 2, 1);
    // The rich-text markup is dropped and only the plain text "bold text" is kept.
    EXPECT_EQ(G.SelectedText(), "bold text\tb");
}

TEST_F(ExGridSelectedCellsTest, SelectedCellsCountListsTheRectangleColumnByColumn)
{
    G.SelectCells(1, 1, 3, 2);
    ASSERT_EQ(G.SelectedCellsCount(), 6);
    // Six cells, ordered column by column: rows 1 and 2 of column 1, then of columns 2 and 3.
    const std::vector<TGridCoord> Expected{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (Integer I = 0; I < 6; ++I)
        EXPECT_EQ(G.SelectedCell(I), Expected[std::size_t(I)]) << I;
    // Moving the current cell collapses the selection to that one cell, and asking past the count
    // throws.
    G.MoveToCell(2, 3);
    ASSERT_EQ(G.SelectedCellsCount(), 1);
    EXPECT_EQ(G.SelectedCell(0), (TGridCoord{2, 3}));
    EXPECT_THROW(G.SelectedCell(1), EListError);
}

TEST_F(ExGridSelectedCellsTest, DisjunctCellsAreKeptByKeyAndAskedByCell)
{
    G.MouseActions()->SetDisjunctCellSelect(true);
    G.SetSelectedCells(3, 6, true);
    // Selecting the same cell twice keeps one entry, so the count is 2, not 3.
    G.SetSelectedCells(3, 6, true);
    G.SetSelectedCells(2, 1, true);
    EXPECT_EQ(G.SelectedCellsCount(), 2);
    EXPECT_EQ(G.SelectedCell(0), (TGridCoord{3, 6}));
    EXPECT_TRUE(G.IsSelected(2, 1));
    EXPECT_TRUE(G.SelectedCells(3, 6));
    EXPECT_FALSE(G.IsSelected(3, 5));
    G.SetSelectedCells(3, 6, false);
    EXPECT_EQ(G.SelectedCellsCount(), 1);
    G.ClearSelectedCells();
    EXPECT_EQ(G.SelectedCellsCount(), 0);
}

TEST_F(ExGridSelectedCellsTest, IsSelectedAnswersFalseForFixedCellsAndFollowsTheMode)
{
    G.SelectCells(0, 0, 3, 7);
    // Fixed column 0 and fixed row 0 are never selected, even inside the rectangle.
    EXPECT_FALSE(G.IsSelected(0, 3));
    EXPECT_FALSE(G.IsSelected(2, 0));
    EXPECT_TRUE(G.IsSelected(2, 3));
    G.MouseActions()->SetDisjunctColSelect(true);
    G.SetColSelect(3, true);
    EXPECT_TRUE(G.IsSelected(3, 4));
    // In disjunct column mode only column 3 counts, so column 2 is unselected although the
    // rectangle covers it.
    EXPECT_FALSE(G.IsSelected(2, 4));
}

TEST_F(ExGridSelectedCellsTest, SelectedRowsAndTheirCounts)
{
    // Rows given bottom-up (4 to 2) still count 3 and are listed ascending; an index past the
    // count answers -1 instead of throwing.
    G.SelectCells(1, 4, 2, 2);
    EXPECT_EQ(G.SelectedRowCount(), 3);
    EXPECT_EQ(G.SelectedColCount(), 2);
    EXPECT_EQ(G.SelectedRow(0), 2);
    EXPECT_EQ(G.SelectedRow(2), 4);
    EXPECT_EQ(G.SelectedRow(3), -1);
    G.MouseActions()->SetDisjunctRowSelect(true);
    G.SetRowSelect(6, true);
    G.SetRowSelect(3, true);
    EXPECT_EQ(G.SelectedRowCount(), 2);
    // Disjunct rows are listed in the order they were selected, 6 before 3.
    EXPECT_EQ(G.SelectedRow(0), 6);
    EXPECT_EQ(G.SelectedRow(1), 3);
    EXPECT_EQ(G.SelectedRow(2), -1);
}

TEST_F(ExGridSelectedCellsTest, MergedCellsWidenTheRowAndColumnCounts)
{
    G.MergeCells(1, 2, 2, 3);
    G.SelectCells(1, 2, 1, 2);
    // The merged cell covers 2 columns and 3 rows, so selecting its top-left cell alone counts 3
    // rows and 2 columns.
    EXPECT_EQ(G.SelectedRowCount(), 3);
    EXPECT_EQ(G.SelectedColCount(), 2);
    // A merged bottom cell adds its extra rows.
    G.SelectCells(1, 1, 1, 2);
    // Row 1 plus the merged cell's 3 rows gives 4.
    EXPECT_EQ(G.SelectedRowCount(), 4);
}

TEST_F(ExGridSelectedCellsTest, ClearModifiedRowsDropsEveryMark)
{
    G.SetRowModified(2, true);
    G.SetRowModified(5, true);
    ASSERT_EQ(G.ModifiedRowCount(), 2);
    G.ClearModifiedRows();
    EXPECT_EQ(G.ModifiedRowCount(), 0);
}
