// Clearing, trimming, merging and splitting ranges of cells, and removing
// or hiding rows and columns by content and selection.
#include "ExGridTestForm.h"

#include <QtTest/QTest>

namespace {

class ExGridClearTest : public ::testing::Test {
protected:
    // Fill writes "column,row" into every cell, for example "2,1", which is what the expected
    // texts below rely on.
    ExGridClearTest()
    {
        G.SetColCount(4);
        G.SetRowCount(6);
        F.Fill();
    }
    // Writes the texts down column C starting at row 1, so fixed row 0 keeps its filled text.
    void SetColumn(Integer C, const QStringList& Texts)
    {
        for (Integer R = 0; R < Texts.size(); ++R)
            G.SetCells(C, R + 1, Texts[R]);
    }
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

TEST_F(ExGridClearTest, ClearRectOverTheWholeGridFreesEveryPropertiesObject)
{
    G.SetColors(1, 1, clRed);
    G.AddCheckBox(2, 2, true, false);
    G.AddProgress(3, 3, clRed, clWhite);
    TRect Changed;
    G.OnCellsChanged = [&](TObject*, TRect R) { Changed = R; };
    // The colour, check box and progress properties all go, and the change event reports the
    // cleared corners inclusively: columns 0 to 3, rows 0 to 5.
    G.ClearRect(0, 0, G.ColCount() - 1, G.RowCount() - 1);
    for (Integer R = 0; R < G.RowCount(); ++R)
        for (Integer C = 0; C < G.ColCount(); ++C) {
            EXPECT_FALSE(G.HasCellProperties(C, R));
            EXPECT_EQ(G.Cells(C, R), "");
        }
    EXPECT_EQ(Changed, TRect(0, 0, 3, 5));
}

// A clear repaints the shown grid; the open editor follows its cell when
// that is cleared and keeps what is typed when it is not.
TEST_F(ExGridClearTest, AClearRepaintsAndTheEditorFollowsOnlyItsOwnCell)
{
    G.SetOptions(G.Options() + TGridOptions{goEditing});
    ShowWithFocus(F.Form.get(), &G);
    G.MoveToCell(1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(G.InplaceEditor() && G.InplaceEditor()->Visible());
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    QApplication::processEvents();
    // The paint count is read after events are processed, so only paints caused by the clear are
    // compared.
    const Integer Paints = G.Paints;
    G.ClearRect(2, 2, 3, 3);
    QApplication::processEvents();
    EXPECT_GT(G.Paints, Paints);
    EXPECT_EQ(G.Cells(3, 3), "");
    // The cleared block excludes the editor's cell 1,1, so the text being typed is kept; the next
    // clear covers 1,1 and empties the editor.
    EXPECT_EQ(G.InplaceEditor()->Text(), "1,1typed");
    G.ClearRect(0, 0, 1, 1);
    EXPECT_EQ(G.InplaceEditor()->Text(), "");
    EXPECT_EQ(G.Cells(2, 2), "");
    EXPECT_EQ(G.Cells(2, 1), "2,1");
}

TEST_F(ExGridClearTest, ClearTextOnlyKeepsColoursAndCheckBoxes)
{
    G.SetColors(1, 1, clRed);
    G.AddCheckBox(2, 2, true, false);
    G.SetClearTextOnly(true);
    // Clears only data cells: fixed row 0 keeps "1,0", and with text-only clearing the colour and
    // check box survive.
    G.ClearNormalCells();
    EXPECT_EQ(G.Colors(1, 1), clRed);
    EXPECT_TRUE(G.HasCheckBox(2, 2));
    EXPECT_EQ(G.Cells(1, 1), "");
    EXPECT_EQ(G.Cells(1, 0), "1,0");
}

TEST_F(ExGridClearTest, ClearAllLeavesHiddenRowsHiddenAndEmpty)
{
    G.SetColors(1, 3, clRed);
    G.HideRow(3);
    G.ClearAll();
    EXPECT_TRUE(G.IsHiddenRow(3));
    // ClearAll also empties the hidden row, read through AllCells by real row. After unhiding, its
    // colour is gone too.
    EXPECT_EQ(G.AllCells(1, 3), "");
    EXPECT_EQ(G.Cells(1, 1), "");
    G.UnHideRow(3);
    EXPECT_EQ(G.Cells(2, 3), "");
    EXPECT_EQ(G.Colors(1, 3), clNone);
}

TEST_F(ExGridClearTest, ClearRowsColsAndSelectionReachTheirCells)
{
    G.HideColumn(2);
    // Row 1 is emptied even in the hidden column 2. The Normal variants spare the fixed parts:
    // column 0 keeps "0,2", and row 0 keeps "1,0".
    G.ClearRows(1, 1);
    EXPECT_EQ(G.AllCells(2, 1), "");
    EXPECT_EQ(G.Cells(0, 2), "0,2");
    G.ClearNormalRows(2, 1);
    EXPECT_EQ(G.Cells(0, 2), "0,2");
    EXPECT_EQ(G.Cells(3, 2), "");
    G.ClearCols(0, 1);
    EXPECT_EQ(G.Cells(0, 4), "");
    G.ClearNormalCols(1, 1);
    EXPECT_EQ(G.Cells(1, 0), "1,0");
    EXPECT_EQ(G.Cells(1, 4), "");
    G.UnHideColumn(2);
    // The rectangle is column 3, rows 4 to 5, so 3,5 is cleared and 3,3 is not.
    G.SetSelection(TGridRect{3, 4, 3, 5});
    G.ClearSelection();
    EXPECT_EQ(G.Cells(3, 5), "");
    EXPECT_EQ(G.Cells(3, 3), "3,3");
}

TEST_F(ExGridClearTest, TrimAndColorRect)
{
    G.SetCells(1, 1, QStringLiteral("  a b \t"));
    G.SetCells(2, 3, QStringLiteral("\x01x "));
    // Blanks, tabs and the control character are trimmed from both ends; the inner blank of "a b"
    // stays.
    G.TrimAll();
    EXPECT_EQ(G.Cells(1, 1), "a b");
    EXPECT_EQ(G.Cells(2, 3), "x");
    // The colour rectangle includes both corners, 1,1 and 2,2; column 3 lies outside it.
    G.ColorRect(1, 1, 2, 2, clLime);
    EXPECT_EQ(G.Colors(2, 2), clLime);
    EXPECT_EQ(G.Colors(3, 2), clNone);
}

TEST_F(ExGridClearTest, MergeColumnCellsMergesRunsOfEqualTexts)
{
    SetColumn(1, {"a", "a", "b", "b", "b"});
    // Runs of equal text merge from their first row: "a a" gives span (0,1) at row 1, "b b b"
    // gives span (0,2) at row 3, and row 5 is a non-base member.
    G.MergeColumnCells(1, true);
    EXPECT_TRUE(G.IsBaseCell(1, 1));
    EXPECT_EQ(G.CellSpan(1, 1), TPoint(0, 1));
    EXPECT_EQ(G.CellSpan(1, 3), TPoint(0, 2));
    EXPECT_TRUE(G.IsMergedNonBaseCell(1, 5));
    // A dependent column merges only inside the main column's runs.
    SetColumn(2, {"x", "x", "x", "y", "y"});
    // Column 2's "x" run covers rows 1 to 3, but column 1's run boundary after row 2 cuts it,
    // leaving rows 1 to 2 merged and row 3 alone; "y y" on rows 4 to 5 merges.
    G.MergeColumnCells(2, false);
    EXPECT_EQ(G.CellSpan(2, 1), TPoint(0, 1));
    EXPECT_FALSE(G.IsMergedCell(2, 3));
    EXPECT_EQ(G.CellSpan(2, 4), TPoint(0, 1));
    G.SplitColumnCells(1);
    EXPECT_FALSE(G.IsMergedCell(1, 4));
    G.SplitAllCells();
    EXPECT_FALSE(G.IsMergedCell(2, 5));
}

TEST_F(ExGridClearTest, MergeRowCellsAndMergeCols)
{
    G.SetCells(1, 2, QStringLiteral("q"));
    G.SetCells(2, 2, QStringLiteral("q"));
    G.MergeRowCells(2, true);
    EXPECT_EQ(G.CellSpan(1, 2), TPoint(1, 0));
    G.SplitRowCells(2);
    EXPECT_FALSE(G.IsMergedCell(1, 2));
    // Column 3's text is joined onto column 1's with the separator, and column 3 is removed, so 4
    // columns become 3; fixed row 0 keeps column 1's own text.
    G.MergeCols(1, 3, QStringLiteral("-"));
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_EQ(G.Cells(1, 1), "1,1-3,1");
    EXPECT_EQ(G.Cells(1, 0), "1,0");
}

TEST_F(ExGridClearTest, RemoveDuplicatesWithAndWithoutLetterCase)
{
    SetColumn(1, {"abc", "ABC", "x", "abc", "y"});
    // The first occurrence stays and later repeats are removed. Case-sensitive mode keeps "ABC";
    // the second pass drops it.
    G.RemoveDuplicates(1, true);
    EXPECT_EQ(F.Column(1), "1,0 abc ABC x y");
    G.RemoveDuplicates(1, false);
    EXPECT_EQ(F.Column(1), "1,0 abc x y");
}

TEST_F(ExGridClearTest, RemoveCheckedRowsByRealRow)
{
    G.AddCheckBoxColumn(1, false, false);
    G.SetCheckBoxState(1, 2, true);
    G.SetCheckBoxState(1, 4, true);
    G.HideRow(3);
    // Checked rows 2 and 4 are removed while hidden row 3 survives. It now sits at real row 2,
    // which is why unhiding row 2 shows "0,3".
    G.RemoveCheckedRows(1, true);
    EXPECT_EQ(F.Column(0), "0,0 0,1 0,5");
    G.UnHideRow(2);
    EXPECT_EQ(F.Column(0), "0,0 0,1 0,3 0,5");
}

TEST_F(ExGridClearTest, RemoveAndHideRowsBySelection)
{
    G.MouseActions()->SetDisjunctRowSelect(true);
    G.SetRowSelect(2, true);
    G.SetRowSelect(4, true);
    G.HideUnSelectedRows();
    EXPECT_EQ(F.Column(0), "0,0 0,2 0,4");
    G.UnHideRowsAll();
    G.RemoveSelectedRows();
    EXPECT_EQ(F.Column(0), "0,0 0,1 0,3 0,5");
    G.MouseActions()->SetDisjunctRowSelect(false);
    // The rectangle's top row 3 lies below its bottom row 2, yet rows 2 and 3 of the four
    // remaining rows are still removed.
    G.SetSelection(TGridRect{1, 3, 1, 2});
    G.RemoveSelectedRows();
    EXPECT_EQ(F.Column(0), "0,0 0,1");
}

TEST_F(ExGridClearTest, RemoveUnSelectedColsKeepsAHiddenColumnsData)
{
    G.SetColCount(6);
    F.Fill();
    G.HideColumn(5);
    G.SetSelection(TGridRect{2, 1, 3, 1});
    // Only the selected columns 2 and 3 and fixed column 0 stay visible. The hidden column 5 is
    // kept, with its data, as hidden real column 3, so the total is 4.
    G.RemoveUnSelectedCols();
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_EQ(G.AllColCount(), 4);
    EXPECT_EQ(G.Cells(1, 1), "2,1");
    EXPECT_EQ(G.Cells(2, 1), "3,1");
    EXPECT_TRUE(G.IsHiddenColumn(3));
    EXPECT_EQ(G.AllCells(3, 1), "5,1");
}

TEST_F(ExGridClearTest, RemoveSelectedColsByDisjunctSelection)
{
    G.MouseActions()->SetDisjunctColSelect(true);
    G.SetColSelect(1, true);
    G.SetColSelect(3, true);
    // Disjunctly selected columns 1 and 3 go, and old column 2 moves to index 1.
    G.RemoveSelectedCols();
    EXPECT_EQ(G.ColCount(), 2);
    EXPECT_EQ(G.Cells(1, 1), "2,1");
}

TEST_F(ExGridClearTest, IsCellFindsTheFirstExactMatchInRowOrder)
{
    G.SetCells(3, 1, QStringLiteral("Key"));
    G.SetCells(1, 2, QStringLiteral("Key"));
    Integer C = -1, R = -1;
    // Matching is exact and case-sensitive, and a miss leaves C and R unchanged. Cells are scanned
    // row by row, so 3,1 is found before 1,2.
    EXPECT_FALSE(G.IsCell(QStringLiteral("key"), C, R));
    EXPECT_EQ(C, -1);
    EXPECT_TRUE(G.IsCell(QStringLiteral("Key"), C, R));
    EXPECT_EQ(TPoint(C, R), TPoint(3, 1));
    // Text beginning with "|\" is reported as wide; plain text is not.
    G.SetCells(2, 2, QStringLiteral("|\\wide"));
    EXPECT_TRUE(G.IsWideCell(2, 2));
    EXPECT_FALSE(G.IsWideCell(1, 2));
}

} // namespace
