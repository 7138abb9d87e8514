// Grouping the rows of the string grid: header, data and summary rows,
// their looks, the per-group values, and taking the grouping apart again.
// Suites: ExGridGroupTest; ExGridGroupHiddenRowsTest; ExGridGroupKeptRowsTest.
#include "grid/control/ExGridTestForm.h"

#include "common/GridRowWatch.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One fixed row and column; each data row "a|b|c" fills columns 1 to 3.
class ExGridGroupTest : public ::testing::Test {
protected:
    void Rows(const QStringList& Data)
    {
        G.SetColCount(4);
        G.SetRowCount(Data.size() + 1);
        G.SetFixedRows(1);
        G.SetFixedCols(1);
        for (Integer C = 1; C < 4; ++C)
            G.SetCells(C, 0, QStringLiteral("H%1").arg(C));
        for (Integer R = 0; R < Data.size(); ++R) {
            const QStringList Cells = Data[R].split(u'|');
            for (Integer C = 0; C < Cells.size(); ++C)
                G.SetCells(C + 1, R + 1, Cells[C]);
        }
    }
    // Each row below the fixed one: "N<span>:<column 1>", "S" for a
    // summary row, else the texts of columns 1 .. ColCount-1 joined by "|".
    String Layout()
    {
        QStringList Out;
        for (Integer R = 1; R < G.RowCount(); ++R) {
            if (G.IsNode(R)) {
                Out << QStringLiteral("N%1:%2").arg(G.GetNodeSpan(R)).arg(G.Cells(1, R));
            } else if (G.IsSummary(R)) {
                Out << QStringLiteral("S");
            } else {
                QStringList Cells;
                for (Integer C = 1; C < G.ColCount(); ++C)
                    Cells << G.Cells(C, R);
                Out << Cells.join(u'|');
            }
        }
        return Out.join(u' ');
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
};

} // namespace

TEST_F(ExGridGroupTest, HeadersSpanTheirGroupsAndSummariesCloseThem)
{
    Rows({"A|1|p", "B|2|q", "A|3|r"});
    G.Grouping()->SetSummary(true);
    Watch.TakeRows();
    G.Group(1);
    Watch.Kept(gridrowcheck::TCall::Grouped, "Group");
    EXPECT_EQ(G.GroupColumn(), 1);
    EXPECT_EQ(G.ColCount(), 3);
    // The header text shows in column 1 once the grouping column is gone.
    EXPECT_EQ(Layout(), "N3:A 1|p 3|r S N2:B 2|q S");
    EXPECT_EQ(G.Cells(1, 0), "H2");
}

TEST_F(ExGridGroupTest, OneValueOneGroupAndCaseMakesGroups)
{
    Rows({"x|1|", "x|2|", "x|3|"});
    G.Group(1);
    EXPECT_EQ(Layout(), "N4:x 1| 2| 3|");
    G.UnGroup();
    Rows({"a|1|", "A|2|", "a|3|"});
    G.Group(1);
    EXPECT_EQ(G.RowCount(), 6);
    EXPECT_TRUE(G.IsNode(1));
    EXPECT_NE(G.Cells(1, 1), G.Cells(1, G.GetNodeSpan(1) + 1));
}

TEST_F(ExGridGroupTest, GroupingAnInnerColumn)
{
    Rows({"1|K|p", "2|L|q"});
    G.Group(2);
    EXPECT_EQ(Layout(), "N2:K 1|p N2:L 2|q");
}

TEST_F(ExGridGroupTest, HeaderAndSummaryLooks)
{
    Rows({"A|1|", "B|2|"});
    TGrouping& Look = *G.Grouping();
    Look.SetSummary(true);
    Look.SetHeaderColor(clRed);
    Look.SetHeaderTextColor(clWhite);
    Look.SetSummaryColor(clYellow);
    G.Group(1);
    EXPECT_EQ(G.Colors(2, 1), clRed);
    EXPECT_EQ(G.Colors(2, 3), clYellow);
    EXPECT_FALSE(G.IsMergedCell(1, 1));
    G.UnGroup();
    Look.SetMergeHeader(true);
    Look.SetMergeSummary(true);
    G.Group(1);
    EXPECT_EQ(Layout(), "N2:A 1| S N2:B 2| S");
    for (Integer R : {1, 3, 4, 6}) {
        EXPECT_TRUE(G.IsMergedCell(1, R)) << R;
        EXPECT_EQ(G.CellSpan(1, R).X, G.ColCount() - 2) << R;
    }
    EXPECT_EQ(G.Colors(1, 1), clRed);
    EXPECT_EQ(G.Colors(1, 3), clYellow);
    EXPECT_FALSE(G.IsMergedCell(1, 2));
}

TEST_F(ExGridGroupTest, GroupCountAndSumIntoHeadersOrSummaries)
{
    Rows({"A|1|", "A|x|", "B|1|", "B|2|", "B|3|", "C|5|"});
    G.Group(1);
    // Column 1 now holds the numbers.
    G.GroupCount(1);
    EXPECT_EQ(Layout(), "N3:2 1| x| N4:3 1| 2| 3| N2:1 5|");
    G.ContractNode(4);
    G.GroupSum(1);
    EXPECT_EQ(G.Floats(1, 1), 1);  // 1 + x
    EXPECT_EQ(G.Cells(1, 4), "3");   // contracted: left as it was
    G.UnGroup();
    G.Grouping()->SetSummary(true);
    Rows({"A|1|", "A|x|", "A|2|", "B|4|"});
    G.Group(1);
    G.GroupSum(1);
    EXPECT_EQ(G.Floats(1, 5), 3);
    EXPECT_EQ(G.Floats(1, 8), 4);
    G.GroupCount(1);
    EXPECT_EQ(G.Cells(1, 5), "3");
    EXPECT_EQ(G.Cells(1, 8), "1");
}

TEST_F(ExGridGroupTest, GroupValuesOfEveryMethod)
{
    Rows({"A|2|", "A|4|", "A|4|"});
    G.Group(1);
    const struct {
        Integer Method;
        Double Value;
    } Cases[] = {{1, 10}, {2, 10.0 / 3}, {3, 2}, {4, 4}, {5, 3}, {6, 0}, {7, 2}, {8, std::sqrt(8.0 / 9)}};
    G.SetFloatFormat("%.6f");
    for (const auto& Case : Cases) {
        G.GroupCalc(1, Case.Method);
        EXPECT_NEAR(G.Floats(1, 1), Case.Value, 1e-5) << Case.Method;
    }
    G.OnGroupCalc = [](TObject*, Integer, Integer FromRow, Integer ToRow, Double& Res) { Res = FromRow * 10 + ToRow; };
    G.GroupCustomCalc(1);
    EXPECT_NEAR(G.Floats(1, 1), 24, 1e-9);
    G.SetCells(1, 1, "kept");
    G.GroupCalc(1, 9);
    G.GroupCalc(7, 1);
    EXPECT_EQ(G.Cells(1, 1), "kept");
}

TEST_F(ExGridGroupTest, UnGroupRestoresTheColumnAndRemovesTheGroupRows)
{
    Rows({"B|1|p", "A|2|q", "B|3|r"});
    G.SetFixedFooters(0);
    G.SetRowCount(5);
    G.SetFixedFooters(1);
    G.SetCells(1, 4, "foot");
    G.SetColWidths(1, 77);
    G.Grouping()->SetSummary(true);
    G.Grouping()->SetHeaderColor(clRed);
    Watch.TakeRows();
    G.Group(1);
    Watch.Kept(gridrowcheck::TCall::Grouped, "Group");
    G.UnGroup();
    Watch.Kept(gridrowcheck::TCall::UnGrouped, "UnGroup");
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.ColWidths(1), 77);
    EXPECT_EQ(G.Cells(1, 0), "H1");
    EXPECT_EQ(G.Cells(1, G.RowCount() - 1), "foot");
    // Sorted by the grouping.
    EXPECT_EQ(Layout(), "A|2|q B|1|p B|3|r foot||");
    for (Integer R = 0; R < G.RowCount(); ++R)
        EXPECT_NE(G.Colors(2, R), clRed) << R;
}

// Every data row of a grouped grid removed, then more footer rows asked
// than rows shown: taking the grouping apart finds no row between the fixed
// and the footer rows and gives the column back.
TEST_F(ExGridGroupTest, UnGroupUnderMoreFooterRowsThanRowsShown)
{
    Rows({"B|1|p", "A|2|q", "B|3|r"});
    G.Group(2);
    G.RemoveRows(G.FixedRows(), G.RowCount() - G.FixedRows());
    G.SetFixedFooters(G.RowCount() + 1);
    G.UnGroup();
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.Cells(1, 0), "H1");
    EXPECT_EQ(G.Cells(2, 0), "H2");
    EXPECT_EQ(gridrowcheck::Faults(G).join(u';').toStdString(), "");
}

TEST_F(ExGridGroupTest, TheGroupColumnSetter)
{
    Rows({"A|1|", "B|2|"});
    G.SetGroupColumn(0);
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(G.RowCount(), 3);
    G.SetGroupColumn(2);
    EXPECT_EQ(G.GroupColumn(), 2);
    EXPECT_EQ(G.RowCount(), 5);
    G.SetGroupColumn(1);  // regroups on another column
    EXPECT_EQ(G.GroupColumn(), 1);
    EXPECT_EQ(Layout(), "N2:A 1| N2:B 2|");
    G.SetGroupColumn(-1);
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(Layout(), "A|1| B|2|");
    // Fixed columns and grids without data rows are left alone.
    G.Group(0);
    EXPECT_EQ(G.GroupColumn(), -1);
    G.UnGroup();
    EXPECT_EQ(Layout(), "A|1| B|2|");
}

TEST_F(ExGridGroupTest, ColumnZeroWithoutFixedColumnsComesBack)
{
    Rows({"A|1|", "B|2|"});
    G.SetFixedCols(0);
    G.SetCells(0, 1, "k");
    G.SetCells(0, 2, "j");
    Watch.TakeRows();
    G.Group(0);
    Watch.Kept(gridrowcheck::TCall::Grouped, "Group");
    EXPECT_EQ(G.GroupColumn(), 0);
    EXPECT_EQ(G.ColCount(), 3);
    EXPECT_TRUE(G.IsNode(1));
    G.UnGroup();
    Watch.Kept(gridrowcheck::TCall::UnGrouped, "UnGroup");
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.RowCount(), 3);
    EXPECT_EQ(G.Cells(0, 1), "j");
    EXPECT_EQ(G.Cells(1, 1), "B");
    EXPECT_FALSE(G.IsNode(1));
}

TEST_F(ExGridGroupTest, SubGroupsInsideGroupsComeApartAsTheyWere)
{
    Rows({"A|x|1", "A|x|2", "A|y|3", "B|x|4"});
    G.SetColWidths(1, 55);
    Watch.TakeRows();
    G.Group(1);
    Watch.Kept(gridrowcheck::TCall::Grouped, "Group");
    const String Grouped = Layout();
    ASSERT_EQ(Grouped, "N4:A x|1 x|2 y|3 N2:B x|4");
    G.SubGroup(1);
    // Sub-headers carry the value in the next column; the column is emptied.
    EXPECT_EQ(Layout(), "N6:A N3: |1 |2 N2: |3 N3:B N2: |4");
    EXPECT_EQ(G.Cells(2, 2), "x");
    EXPECT_EQ(G.Cells(2, 5), "y");
    // The grouping keeps its own column.
    EXPECT_EQ(G.GroupColumn(), 1);
    G.SubUnGroup(1);
    EXPECT_EQ(Layout(), Grouped);
    G.UnGroup();
    EXPECT_EQ(Layout(), "A|x|1 A|x|2 A|y|3 B|x|4");
    EXPECT_EQ(G.ColWidths(1), 55);
    EXPECT_EQ(G.Cells(1, 0), "H1");
}

TEST_F(ExGridGroupTest, ASubGroupLeavesTheFooterRowsAlone)
{
    Rows({"x|1|", "x|2|", "y|3|", "sum|6|"});
    G.SetFixedFooters(1);
    G.Grouping()->SetSummary(true);
    G.SubGroup(1);
    EXPECT_EQ(G.GroupColumn(), 1);
    EXPECT_EQ(Layout(), "N3: |1| |2| N2: |3| S sum|6|");
    EXPECT_EQ(G.Cells(2, 1), "x");
    G.SubUnGroup(1);
    EXPECT_EQ(Layout(), "x|1| x|2| y|3| S sum|6|");
}

// The floating footer over the last row and two fixed footer rows asked
// after it: grouping keeps both footer rows below the groups and the count
// of fixed footer rows the grid was given, and taking the grouping away
// gives every row back.
TEST_F(ExGridGroupTest, TwoFixedFooterRowsBesideTheFloatingFooterStayBelowTheGroups)
{
    Rows({"B|1|p", "A|2|q", "B|3|r", "A|4|s", "f|5|t", "g|6|u"});
    G.FloatingFooter()->SetVisible(true);
    G.SetFixedFooters(2);
    Watch.TakeRows();
    G.Group(1);
    Watch.Kept(gridrowcheck::TCall::Grouped, "Group");
    EXPECT_EQ(G.FixedFooters(), 2);
    EXPECT_EQ(Layout(), "N3:A 2|q 4|s N3:B 1|p 3|r 5|t 6|u");
    G.UnGroup();
    Watch.Kept(gridrowcheck::TCall::UnGrouped, "UnGroup");
    EXPECT_EQ(Layout(), "A|2|q A|4|s B|1|p B|3|r f|5|t g|6|u");
}

// Grouped anew where the grouping taken away leaves fewer rows than the
// fixed and footer rows (its header rows stood among the fixed rows): the
// grid is left ungrouped with every row, nothing raises.
TEST_F(ExGridGroupTest, GroupedAnewWhereNoDataRowIsLeftGroupsNothing)
{
    Rows({"A|1|p", "B|2|q", "C|3|r", "f|4|s", "g|5|t"});
    G.SetFixedFooters(2);
    G.Group(1);
    ASSERT_EQ(Layout(), "N2:A 1|p N2:B 2|q N2:C 3|r 4|s 5|t");
    G.SetFixedRows(5);
    EXPECT_NO_THROW(G.Group(2));
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(Layout(), "A|1|p B|2|q C|3|r f|4|s g|5|t");
}

// A grid of five columns whose every cell is its own ("a3" .. "e3"), two
// header rows, six data rows and a fixed footer row, as a grid script once
// ran it: grouped, rows put in, the count lowered below the rows, grouped
// by another column, the count brought back, the grouping taken away.
// Rows the store kept beyond the lowered count come back, each with every
// cell in its column, and each row is there once.
TEST(ExGridGroupKeptRowsTest, RowsKeptBeyondALoweredCountComeBackWithTheirCellsInTheirColumns)
{
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    G.SetColCount(5);
    G.SetRowCount(9);
    G.SetFixedCols(0);
    G.SetFixedRows(2);
    for (Integer R = 0; R < 9; ++R)
        for (Integer C = 0; C < 5; ++C)
            G.SetCells(C, R, QStringLiteral("%1%2").arg(QChar(u'a' + C)).arg(R));
    G.SetFixedFooters(1);
    G.Group(4);
    G.InsertRows(4, 2, true);
    G.SetRowCount(11);
    G.Group(2);
    G.SetRowCount(11);
    G.UnGroup();
    G.SetRowCount(40);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    QStringList Found;
    for (Integer R = 0; R < G.RowCount(); ++R) {
        const QString Key = G.Cells(0, R);
        if (Key.isEmpty())
            continue;
        Found << Key;
        for (Integer C = 1; C < 5; ++C)
            EXPECT_EQ(G.Cells(C, R), QStringLiteral("%1%2").arg(QChar(u'a' + C)).arg(Key.mid(1))) << "row " << R;
    }
    Found.sort();
    EXPECT_EQ(Found, QStringList({"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"}));
}

namespace {

using gridrowcheck::TCall;

struct TGroupStep {
    const char* Name;
    TCall Kind;
    std::function<void(TExStringGrid&)> Run;
};

const TGroupStep GroupKey{"Group", TCall::Grouped, [](TExStringGrid& G) { G.Group(1); }};
const TGroupStep UnGroup{"UnGroup", TCall::UnGrouped, [](TExStringGrid& G) { G.UnGroup(); }};
const TGroupStep UnHideAll{"UnHideRowsAll", TCall::InPlace, [](TExStringGrid& G) { G.UnHideRowsAll(); }};
const TGroupStep FilterAllOut{"Filter", TCall::InPlace, [](TExStringGrid& G) {
                                  TFilterData* F = G.Filter()->Add();
                                  F->SetColumn(0);
                                  F->SetCondition(QStringLiteral("x"));
                                  G.SetFilterActive(true);
                              }};
TGroupStep Hide(Integer From, Integer To)
{
    return {"HideRows", TCall::InPlace, [=](TExStringGrid& G) { G.HideRows(From, To); }};
}

struct TGroupSequence {
    const char* Name;
    std::vector<TGroupStep> Steps;
};

// Six rows without fixed ones: name, key, value. The key repeats.
class ExGridGroupHiddenRowsTest : public ::testing::TestWithParam<TGroupSequence> {
protected:
    ExGridGroupHiddenRowsTest()
    {
        G.SetColCount(3);
        G.SetRowCount(6);
        G.SetFixedRows(0);
        G.SetFixedCols(0);
        for (Integer R = 0; R < 6; ++R) {
            G.SetCells(0, R, QStringLiteral("r%1").arg(R));
            G.SetCells(1, R, QStringLiteral("k%1").arg(R % 3));
            G.SetCells(2, R, QStringLiteral("v%1").arg(R));
        }
    }
    // Every row's cells, shown rows only, in name order.
    QStringList Rows()
    {
        QStringList Out;
        for (Integer R = 0; R < G.ShownRowCount(); ++R) {
            QStringList Cells;
            for (Integer C = 0; C < G.AllColCount(); ++C)
                Cells << G.Cells(C, R);
            Out << Cells.join(u'|');
        }
        Out.sort();
        return Out;
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    TGridRowWatch Watch{G};
};

} // namespace

// A row hidden at Group, by index or by a filter, belongs to no group: it
// keeps its own key, whether it is shown again before or after UnGroup; a
// grid whose rows are all hidden is not grouped and gains no row.
TEST_P(ExGridGroupHiddenRowsTest, EveryRowKeepsItsOwnKey)
{
    const QStringList Before = Rows();
    Watch.TakeRows();
    for (const TGroupStep& Step : GetParam().Steps) {
        Step.Run(G);
        Watch.Kept(Step.Kind, Step.Name);
    }
    EXPECT_EQ(G.GroupColumn(), -1);
    EXPECT_EQ(G.NumHiddenRows(), 0);
    EXPECT_EQ(Rows().join(u' ').toStdString(), Before.join(u' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ExGridGroupHiddenRowsTest,
    ::testing::Values(TGroupSequence{"HiddenAtTheEndShownBeforeUnGroup", {Hide(4, 5), GroupKey, UnHideAll, UnGroup}},
                      TGroupSequence{"HiddenAtTheEndShownAfterUnGroup", {Hide(4, 5), GroupKey, UnGroup, UnHideAll}},
                      TGroupSequence{"OneHiddenShownBeforeUnGroup", {Hide(1, 1), GroupKey, UnHideAll, UnGroup}},
                      TGroupSequence{"HiddenAtTheStartShownAfterUnGroup", {Hide(0, 2), GroupKey, UnGroup, UnHideAll}},
                      TGroupSequence{"AllFilteredOut", {FilterAllOut, GroupKey, UnHideAll, UnGroup}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Grouped rows keep their own values whatever happens to them while the
// column is out: sorted, hidden by index, contracted, moved.
TEST_F(ExGridGroupTest, GroupedRowsGetTheirOwnValuesBackWhereverTheyWent)
{
    Rows({"A|1|p", "B|2|q", "A|3|r", "C|4|s"});
    Watch.TakeRows();
    G.Group(1);
    Watch.Kept(gridrowcheck::TCall::Grouped, "Group");
    G.SortSettings()->SetColumn(1);
    G.SortSettings()->SetDirection(sdDescending);
    G.QSort();
    Watch.Kept(gridrowcheck::TCall::Sorted, "QSort");
    G.HideRows(2, 3);
    Watch.Kept(gridrowcheck::TCall::InPlace, "HideRows");
    G.UnGroup();
    Watch.Kept(gridrowcheck::TCall::UnGrouped, "UnGroup");
    G.UnHideRowsAll();
    QStringList Rows;
    for (Integer R = 1; R < G.RowCount(); ++R)
        Rows << G.Cells(1, R) + G.Cells(2, R);
    Rows.sort();
    EXPECT_EQ(Rows, QStringList({"A1", "A3", "B2", "C4"}));
}
