// Tree nodes over rows: levels, contracting and expanding through hidden
// rows, nesting, rows inserted and removed under nodes, the glyph hit test
// and grouped check boxes.
// Suites: ExGridNodesTest; ExGridExpandAll.
#include "ExGridRowsHeld.h"
#include "ExGridTestForm.h"

#include "common/GridRowWatch.h"

#include "rtl/StdCtrls.h"

namespace {

// Rows Fixed A B C D E F ... in column 1, one fixed row.
class ExGridNodesTest : public ::testing::Test {
protected:
    // Row 0 holds "Fixed" and rows 1 to Rows - 1 hold A, B, C and on in column 1, so a shown row
    // can be identified by its letter.
    explicit ExGridNodesTest(Integer Rows = 7)
    {
        G.SetColCount(3);
        G.SetRowCount(Rows);
        G.SetFixedRows(1);
        G.SetCells(1, 0, QStringLiteral("Fixed"));
        for (Integer R = 1; R < Rows; ++R)
            G.SetCells(1, R, QString(QChar(u'A' + R - 1)));
    }
    // The expected strings join the rows with single spaces, so an empty cell shows up as a double
    // space.
    String Shown() const { return F.Column(1); }
    // One level per row, read from column 0's cell properties, with 0 for rows that have none.
    String Levels()
    {
        QStringList L;
        for (Integer R = 0; R < G.RowCount(); ++R)
            L << QString::number(G.HasCellProperties(0, R) ? G.CellProperties(0, R)->NodeLevel() : 0);
        return L.join(u' ');
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
};

using gridrowcheck::TCall;

} // namespace

TEST_F(ExGridNodesTest, AddNodeSetsLevelsAndSpanAndContractingHidesItsRows)
{
    G.SetCol(0);
    Watch.TakeRows();
    G.AddNode(2, 3);
    Watch.Kept(TCall::InPlace, "AddNode");
    // AddNode(2, 3) covers rows 2, 3 and 4, all at level 1.
    EXPECT_EQ(Levels(), "0 0 1 1 1 0 0");
    EXPECT_EQ(G.GetNodeSpan(2), 3);
    EXPECT_EQ(G.GetNodeLevel(2), 1);
    // A row inside a node but not its node row reports -1 for both level and span.
    EXPECT_EQ(G.GetNodeLevel(3), -1);
    EXPECT_EQ(G.GetNodeSpan(3), -1);
    EXPECT_EQ(G.FNumNodes, 1);
    // Adding the node moves the current column off column 0, from 0 to 1.
    EXPECT_EQ(G.Col(), 1);
    EXPECT_FALSE(G.GetNodeState(2));

    G.ContractNode(2);
    Watch.Kept(TCall::InPlace, "ContractNode");
    // The span counts the node row, so contracting it hides only rows 3 and 4: 7 - 2 = 5 rows.
    EXPECT_EQ(G.RowCount(), 5);
    EXPECT_TRUE(G.GetNodeState(2));
    EXPECT_EQ(Shown(), "Fixed A B E F");
    G.ExpandNode(2);
    Watch.Kept(TCall::InPlace, "ExpandNode");
    EXPECT_EQ(G.RowCount(), 7);
    EXPECT_FALSE(G.GetNodeState(2));
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    EXPECT_EQ(Levels(), "0 0 1 1 1 0 0");
}

TEST_F(ExGridNodesTest, ANodeEndingOnTheLastRowAndASpanOfZero)
{
    G.AddNode(4, 3);
    G.ContractNode(4);
    // The span of 3 ends on the last row, 6, and contracting hides E and F.
    EXPECT_EQ(Shown(), "Fixed A B C D");
    G.ExpandNode(4);
    EXPECT_EQ(Shown(), "Fixed A B C D E F");

    // Span 0 reaches the next node row.
    G.AddNode(1, 0);
    G.ContractNode(1);
    // Span 0 runs up to the next node row, 4, so B and C are hidden.
    EXPECT_EQ(Shown(), "Fixed A D E F");
    // SetNodeState false expands the node; true contracts it again.
    G.SetNodeState(1, false);
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    G.SetNodeState(1, true);
    EXPECT_TRUE(G.GetNodeState(1));
}

TEST_F(ExGridNodesTest, ExpandOneContractsTheOtherExpandedNodes)
{
    G.AddNode(1, 2);
    G.AddNode(3, 2);
    G.AddNode(5, 2);
    G.ContractNode(1);
    G.CellNode()->SetExpandOne(true);
    G.ExpandNode(1);
    EXPECT_FALSE(G.GetNodeState(1));
    // Expanding node 1 with ExpandOne set contracts node 3 (C) and node 5 (E). GetNodeState takes
    // the shown rows, where C and E are now rows 3 and 4.
    EXPECT_EQ(Shown(), "Fixed A B C E");
    EXPECT_TRUE(G.GetNodeState(3));
    EXPECT_TRUE(G.GetNodeState(4));
}

TEST_F(ExGridNodesTest, ContractingAnOuterNodeOverAContractedInnerOneAndExpandingItShowsAll)
{
    Watch.TakeRows();
    G.AddNode(1, 5);
    G.AddNode(2, 3);
    EXPECT_EQ(Levels(), "0 1 2 2 2 1 0");
    G.ContractNode(2);
    EXPECT_EQ(Shown(), "Fixed A B E F");
    G.ContractNode(1);
    Watch.Kept(TCall::InPlace, "ContractNode");
    // Contracting the outer node hides everything down to F, the inner node's rows included.
    EXPECT_EQ(Shown(), "Fixed A F");
    G.ExpandNode(1);
    Watch.Kept(TCall::InPlace, "ExpandNode");
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    // The inner node comes back expanded after the outer one opens.
    EXPECT_FALSE(G.GetNodeState(2));
    EXPECT_EQ(Levels(), "0 1 2 2 2 1 0");
}

TEST_F(ExGridNodesTest, ParentRows)
{
    EXPECT_EQ(G.GetParentRow(3), -1);  // without nodes
    G.AddNode(1, 5);
    G.AddNode(2, 3);
    struct {
        Integer Row, Parent;
    } Cases[] = {{6, -1}, {0, -1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 1}};
    for (const auto& C : Cases)
        EXPECT_EQ(G.GetParentRow(C.Row), C.Parent) << C.Row;
    // Contracted, the outer node's rows below it are gone from the display.
    G.ContractNode(1);
    // Contracted, shown row 2 is F, which lies outside any node.
    EXPECT_EQ(G.GetParentRow(2), -1);
    EXPECT_EQ(G.GetParentRow(1), 1);
}

TEST_F(ExGridNodesTest, InsertChildRowGrowsEveryEnclosingNode)
{
    G.AddNode(1, 5);
    G.AddNode(2, 3);
    // Adds an empty child row below C, at row 4. Both enclosing spans grow by one, 3 to 4 and 5 to
    // 6, and the new row takes level 2.
    G.InsertChildRow(3, 1);
    EXPECT_EQ(Shown(), "Fixed A B C  D E F");
    EXPECT_EQ(G.GetNodeSpan(2), 4);
    EXPECT_EQ(G.GetSubNodeCount(2), 1);
    EXPECT_EQ(G.GetNodeSpan(1), 6);
    EXPECT_EQ(G.GetSubNodeCount(1), 1);
    EXPECT_EQ(G.CellProperties(0, 4)->NodeLevel(), 2);
    // The grown spans contract and expand whole.
    G.ContractNode(1);
    EXPECT_EQ(Shown(), "Fixed A F");
    G.ExpandNode(1);
    EXPECT_EQ(Shown(), "Fixed A B C  D E F");

    // Removing the child row takes both spans back to 3 and 5.
    G.RemoveChildRow(4);
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    EXPECT_EQ(G.GetNodeSpan(2), 3);
    EXPECT_EQ(G.GetNodeSpan(1), 5);
}

TEST_F(ExGridNodesTest, AHeaderChildTakesTheNodeRowsTexts)
{
    G.AddNode(2, 2);
    G.SetCells(2, 2, QStringLiteral("x"));
    // The empty row goes in at row 2, which stays the node with span 3. B moves to row 3 with its
    // "x" and level 1.
    G.InsertChildRow(2, 0);
    EXPECT_EQ(Shown(), "Fixed A  B C D E F");
    EXPECT_EQ(G.Cells(2, 3), "x");
    EXPECT_TRUE(G.IsNode(2));
    EXPECT_EQ(G.GetNodeSpan(2), 3);
    EXPECT_EQ(G.CellProperties(0, 3)->NodeLevel(), 1);
}

TEST_F(ExGridNodesTest, RowsInsertedBeforeAContractedNodeKeepItsHiddenRows)
{
    G.AddNode(4, 2);
    G.ContractNode(4);
    // Inserting a row before node D moves the node to row 5, and its hidden row E stays hidden.
    G.InsertNormalRow(2);
    EXPECT_EQ(Shown(), "Fixed A  B C D F");
    G.ExpandNode(5);
    EXPECT_EQ(Shown(), "Fixed A  B C D E F");
    G.RemoveNormalRow(2);
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
}

TEST_F(ExGridNodesTest, ContractAllAndExpandAll)
{
    Watch.TakeRows();
    G.AddNode(1, 3);
    G.AddNode(2, 2);
    G.AddNode(4, 3);
    G.ContractAll();
    Watch.Kept(TCall::InPlace, "ContractAll");
    // Contracting all nodes leaves A, and D as node 4's row. The nested node 2 is hidden inside
    // node 1.
    EXPECT_EQ(Shown(), "Fixed A D");
    EXPECT_TRUE(G.GetNodeState(1));
    EXPECT_TRUE(G.GetNodeState(2));  // D, the display row 2 now
    G.ExpandAll();
    Watch.Kept(TCall::InPlace, "ExpandAll");
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    // After ExpandAll no hidden rows remain.
    EXPECT_EQ(G.NumHiddenRows(), 0);
    EXPECT_FALSE(G.GetNodeState(1));
    EXPECT_FALSE(G.GetNodeState(2));
}

TEST_F(ExGridNodesTest, RemovingNodesExpandsThemAndLowersTheirLevels)
{
    Watch.TakeRows();
    G.AddNode(1, 5);
    G.AddNode(2, 2);
    G.ContractNode(2);
    // Removing the contracted node first shows its rows. Its rows drop to level 1 under the outer
    // node.
    G.RemoveNode(2);
    Watch.Kept(TCall::InPlace, "RemoveNode");
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    EXPECT_EQ(Levels(), "0 1 1 1 1 1 0");
    EXPECT_FALSE(G.IsNode(2));
    EXPECT_EQ(G.FNumNodes, 1);
    G.ContractNode(1);
    // Removing all nodes also expands the contracted outer node and sets every level to 0.
    G.RemoveAllNodes();
    Watch.Kept(TCall::InPlace, "RemoveAllNodes");
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    EXPECT_EQ(Levels(), "0 0 0 0 0 0 0");
    EXPECT_FALSE(G.HasNodes());
}

TEST_F(ExGridNodesTest, BadInputLeavesTheGridWhole)
{
    // Rows that are no nodes, spans beyond the rows, rows outside the grid.
    G.ContractNode(3);
    G.ExpandNode(3);
    G.RemoveNode(3);
    G.SetNodeSpan(3, 4);
    G.UpdateSubNodeCount(3, 1);
    EXPECT_EQ(G.GetSubNodeCount(3), 0);
    // A node row outside the grid is ignored. A span past the last row ends at row 6, so
    // contracting hides only F.
    G.AddNode(40, 2);
    G.AddNode(5, 40);
    G.ContractNode(5);
    EXPECT_EQ(Shown(), "Fixed A B C D E");
    G.RemoveChildRow(99);
    EXPECT_EQ(G.GetParentRow(99), -1);
    // Contracting inside a filter level.
    TIntList Filtered(0, 0);
    Filtered.Add(2);
    // Adds a filter level that hides row 2 under the nodes.
    G.HideRowList(&Filtered);
    G.AddNode(1, 3);
    G.ContractNode(1);
    G.ExpandAll();
    // Clearing every hidden row, the filter level included, brings all 7 rows back.
    G.UnHideRowsAll();
    EXPECT_EQ(Shown(), "Fixed A B C D E F");
    EXPECT_EQ(G.NumHiddenRows(), 0);
}

TEST_F(ExGridNodesTest, SpanTypesForTreeLines)
{
    G.AddNode(1, 3);
    // The footer row matters for the last span type, checked below.
    G.SetFixedFooters(1);
    EXPECT_EQ(G.GetNodeSpanType(1), 0);
    EXPECT_EQ(G.GetNodeSpanType(2), 2);  // C is as deep
    EXPECT_EQ(G.GetNodeSpanType(3), 1);  // D is shallower
    EXPECT_EQ(G.GetNodeSpanType(5), 1);  // the footer row follows
}

TEST_F(ExGridNodesTest, NodeGlyphHitTest)
{
    G.AddNode(1, 2);
    G.CellNode()->SetNodeType(cnXP);
    G.CellNode()->SetNodeIndent(12);
    for (Integer X = 0; X <= 20; ++X)
        EXPECT_EQ(G.IsInNodeGlyph(1, X), X >= 5 && X <= 15) << X;
    G.CellNode()->SetNodeType(cn3D);
    EXPECT_TRUE(G.IsInNodeGlyph(1, 1));
    EXPECT_FALSE(G.IsInNodeGlyph(1, 18));
    G.MouseActions()->SetPreciseNodeClick(false);
    // Without precise node clicks, any x in the node row counts as a glyph hit.
    EXPECT_TRUE(G.IsInNodeGlyph(1, 500));
}

TEST_F(ExGridNodesTest, GroupedCheckBoxes)
{
    G.Grouping()->SetAutoCheckGroup(true);
    G.AddNode(1, 3);
    // The node row takes a tri-state box; its rows take plain boxes.
    G.AddCheckBox(2, 1, cbUnchecked);
    G.AddCheckBox(2, 2, false, false);
    G.AddCheckBox(2, 3, false, false);
    // A node's box sets the boxes of its rows.
    G.ToggleCheckBox(2, 1);
    TCheckBoxState State = cbUnchecked;
    G.GetCheckBoxState(2, 1, State);
    EXPECT_EQ(State, cbChecked);
    EXPECT_TRUE(G.IsChecked(2, 2));
    EXPECT_TRUE(G.IsChecked(2, 3));
    // A child's box sets the node's tri-state box.
    G.ToggleCheckBox(2, 2);
    G.GetCheckBoxState(2, 1, State);
    // With one child unchecked and one checked, the node shows grayed; with both unchecked it
    // shows unchecked.
    EXPECT_EQ(State, cbGrayed);
    G.ToggleCheckBox(2, 3);
    G.GetCheckBoxState(2, 1, State);
    EXPECT_EQ(State, cbUnchecked);
    // Contracted, its hidden rows follow it too.
    G.ContractNode(1);
    // Toggling the contracted node's box checks its hidden rows too.
    G.ToggleCheckBox(2, 1);
    EXPECT_TRUE(G.IsChecked(2, 2));
    EXPECT_TRUE(G.IsChecked(2, 3));
}

TEST_F(ExGridNodesTest, WithoutAutoCheckGroupANodeBoxIsAlone)
{
    G.AddNode(1, 3);
    G.AddCheckBox(2, 1, cbUnchecked);
    G.AddCheckBox(2, 2, false, false);
    G.ToggleCheckBox(2, 1);
    TCheckBoxState State = cbUnchecked;
    G.GetCheckBoxState(2, 1, State);
    // Without grouping, one toggle takes the node's box from unchecked to grayed and leaves the
    // child as it was.
    EXPECT_EQ(State, cbGrayed);
    EXPECT_FALSE(G.IsChecked(2, 2));
}

namespace {

// 16 rows of 4 columns holding "<row>.<column>", one fixed row, each row as
// high as 20 + its row.
void FillNodeGrid(TExStringGrid& G)
{
    G.SetColCount(4);
    G.SetRowCount(16);
    G.SetFixedRows(1);
    for (Integer R = 0; R < 16; ++R) {
        for (Integer C = 0; C < 4; ++C)
            G.SetCells(C, R, QStringLiteral("%1.%2").arg(R).arg(C));
        // Every row has a height of its own, so rows that come back in the wrong place show up in
        // the comparison.
        G.SetRowHeights(R, 20 + R);
    }
}

// Each contracted node shown, from the top, expanded on its own: ExpandAll
// as it went node by node.
void ExpandEachNode(TExStringGrid& G)
{
    // Walks the shown rows and expands each contracted node by its real row. Expansion adds rows
    // below R, so nested nodes that come into view are reached later in the same loop.
    for (Integer R = G.FixedRows(); R < G.RowCount(); ++R)
        if (G.GetNodeState(R))
            G.ExpandNode(G.RealRowIndex(R));
}

// A named setup that runs the same way on both grids.
struct TExpandCase {
    const char* Name;
    std::function<void(TExStringGrid&)> Setup;
};

} // namespace

// The rows of every contracted node come back in one pass: the same rows,
// values, heights, marks and flags, the same rows left hidden and the same
// current row as expanding the nodes one by one.
TEST(ExGridExpandAll, BringsBackWhatExpandingEachNodeInTurnBringsBack)
{
    const std::vector<TExpandCase> Cases = {
        {"nested, inner contracted first",
         [](TExStringGrid& G) {
             G.AddNode(1, 8);
             G.AddNode(2, 3);
             G.AddNode(6, 2);
             G.ContractNode(2);
             G.ContractNode(6);
             G.ContractNode(1);
         }},
        {"nested, the inner contracted in an expanded outer",
         [](TExStringGrid& G) {
             G.AddNode(1, 8);
             G.AddNode(2, 3);
             G.AddNode(10, 4);
             G.ContractNode(2);
             G.ContractNode(10);
         }},
        {"span 0 over a row shown again",
         [](TExStringGrid& G) {
             G.AddNode(1, 0);
             G.AddNode(7, 0);
             G.ContractNode(1);
             // Shows row 4 again inside the contracted span-0 node.
             G.UnHideRow(4);
             G.ContractNode(7);
         }},
        {"rows hidden by index beside, after and over nodes",
         [](TExStringGrid& G) {
             G.AddNode(2, 3);
             G.AddNode(8, 4);
             G.AddNode(13, 2);
             G.HideRow(6);
             G.ContractNode(2);
             G.ContractNode(8);
             G.HideRow(12);
             G.ContractNode(13);
             // Hides the contracted node's own row by index.
             G.HideRow(13);
         }},
        {"contracted by list, one expanded, a filter level over the rest",
         [](TExStringGrid& G) {
             G.AddNode(1, 4);
             G.AddNode(5, 4);
             G.AddNode(9, 5);
             G.ContractAll();
             G.ExpandNode(5);
             TIntList Filtered(0, 0);
             Filtered.Add(4);
             // The filter level hides row 4, node 5's row, over the contracted nodes.
             G.HideRowList(&Filtered);
         }},
        {"the floating footer row stays last",
         [](TExStringGrid& G) {
             G.FloatingFooter()->SetVisible(true);
             G.AddNode(3, 3);
             G.AddNode(10, 5);
             G.ContractNode(10);
             G.ContractNode(3);
         }},
        {"the floating footer on a contracted last node",
         [](TExStringGrid& G) {
             G.AddNode(3, 3);
             G.AddNode(12, 4);
             G.ContractNode(3);
             G.ContractNode(12);
             G.FloatingFooter()->SetVisible(true);
         }},
        {"row selection keeps the current and top row",
         [](TExStringGrid& G) {
             G.SetOptions(G.Options() + goRowSelect);
             G.AddNode(2, 5);
             G.AddNode(9, 3);
             G.SetRow(12);
             G.SetTopRow(3);
             G.ContractNode(9);
             G.ContractNode(2);
         }},
        {"disabled rows keep their flags",
         [](TExStringGrid& G) {
             G.SetRowEnabled(3, false);
             G.SetRowEnabled(11, false);
             G.AddNode(2, 3);
             G.AddNode(9, 4);
             G.ContractNode(9);
             G.ContractNode(2);
         }},
    };
    for (const TExpandCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TExGridForm OnePass, NodeByNode;
        FillNodeGrid(*OnePass.Grid);
        FillNodeGrid(*NodeByNode.Grid);
        Case.Setup(*OnePass.Grid);
        Case.Setup(*NodeByNode.Grid);
        // Both grids start the same, so any later difference comes from ExpandAll versus expanding
        // node by node.
        ASSERT_EQ(RowsHeld(*OnePass.Grid), RowsHeld(*NodeByNode.Grid));
        // Each case must have hidden rows, so that expansion actually has work to do.
        ASSERT_GT(OnePass.Grid->NumHiddenRows(), 0);
        OnePass.Grid->ExpandAll();
        ExpandEachNode(*NodeByNode.Grid);
        EXPECT_EQ(RowsHeld(*OnePass.Grid), RowsHeld(*NodeByNode.Grid));
        // The one-pass grid must also pass gridrowcheck::Faults with nothing reported.
        EXPECT_EQ(gridrowcheck::Faults(*OnePass.Grid), QStringList());
    }
}

// A control hosted in column 1 of a node's first row comes back over its
// cell, as the node's own expansion puts it.
TEST(ExGridExpandAll, ShowsTheControlOfANodesFirstRowAgain)
{
    TExGridForm OnePass, NodeByNode;
    for (TExGridForm* F : {&OnePass, &NodeByNode}) {
        FillNodeGrid(*F->Grid);
        // Row 3 lies inside node 2's span of 4, so contracting the node hides the control's row.
        F->Grid->SetCellControls(1, 3, new TEdit(F->Form.get()));
        F->Grid->AddNode(2, 4);
        F->Grid->ContractNode(2);
        ASSERT_FALSE(F->Grid->CellControls(1, 3) && F->Grid->CellControls(1, 3)->Visible());
    }
    OnePass.Grid->ExpandAll();
    ExpandEachNode(*NodeByNode.Grid);
    TControl* Shown = OnePass.Grid->CellControls(1, 3);
    TControl* Expected = NodeByNode.Grid->CellControls(1, 3);
    ASSERT_NE(Shown, nullptr);
    ASSERT_NE(Expected, nullptr);
    EXPECT_TRUE(Shown->Visible());
    EXPECT_EQ(Shown->Visible(), Expected->Visible());
    // The control must be visible and have the same bounds as after node-by-node expansion.
    EXPECT_EQ(Shown->BoundsRect(), Expected->BoundsRect());
    EXPECT_EQ(RowsHeld(*OnePass.Grid), RowsHeld(*NodeByNode.Grid));
}
