// Sequences of row, hide, node, group and filter calls on a 4 x 8 grid of
// numbers whose arguments the grid once took to a write before its row
// table: each leaves the rows consistent after every call, every row's
// values as the model of the rows has them, and every row's cells together;
// the row store refuses a row outside the grid, and rows beyond the grid's
// end are not hidden and do not come back.
#include "ExGridOnForm.h"

#include "common/GridRowCheck.h"

#include <algorithm>
#include <map>

namespace ex_grid_row_sequences_test {

namespace {

using gridrowcheck::TCall;

struct TStep {
    const char* Name;
    TCall Kind;
    std::function<void(TExStringGrid&)> Run;
};

struct TSequence {
    const char* Name;
    std::vector<TStep> Steps;
};

TStep Group(Integer C) { return {"Group", TCall::Grouped, [C](TExStringGrid& G) { G.Group(C); }}; }
TStep HideRows(Integer From, Integer To)
{
    return {"HideRows", TCall::InPlace, [=](TExStringGrid& G) { G.HideRows(From, To); }};
}
TStep HideRowList(std::vector<Integer> Rows)
{
    return {"HideRowList", TCall::InPlace, [=](TExStringGrid& G) {
                TIntList List(0, 0);
                for (const Integer R : Rows)
                    List.Add(R);
                G.HideRowList(&List);
            }};
}
TStep RowCount(Integer Count)
{
    return {"SetRowCount", TCall::Changing, [=](TExStringGrid& G) { G.SetRowCount(Count); }};
}
TStep InsertRows(Integer At, Integer Count)
{
    return {"InsertRows", TCall::Changing, [=](TExStringGrid& G) { G.InsertRows(At, Count); }};
}
TStep Node(Integer R, Integer Span) { return {"AddNode", TCall::InPlace, [=](TExStringGrid& G) { G.AddNode(R, Span); }}; }
TStep Contract(Integer R) { return {"ContractNode", TCall::InPlace, [=](TExStringGrid& G) { G.ContractNode(R); }}; }
TStep Expand(Integer R) { return {"ExpandNode", TCall::InPlace, [=](TExStringGrid& G) { G.ExpandNode(R); }}; }
const TStep ContractAll{"ContractAll", TCall::InPlace, [](TExStringGrid& G) { G.ContractAll(); }};
const TStep ExpandAll{"ExpandAll", TCall::InPlace, [](TExStringGrid& G) { G.ExpandAll(); }};
const TStep UnGroup{"UnGroup", TCall::UnGrouped, [](TExStringGrid& G) { G.UnGroup(); }};
const TStep UnHideRowsAll{"UnHideRowsAll", TCall::InPlace, [](TExStringGrid& G) { G.UnHideRowsAll(); }};
const TStep RemoveAllFilters{"RemoveAllFilters", TCall::InPlace, [](TExStringGrid& G) { G.RemoveAllFilters(); }};

TStep Filter(Integer C, const char* Condition)
{
    return {"Filter", TCall::InPlace, [=](TExStringGrid& G) {
                TFilterData* F = G.Filter()->Add();
                F->SetColumn(SmallInt(C));
                F->SetCondition(QString::fromLatin1(Condition));
                G.SetFilterActive(true);
            }};
}

// The row each real row came from, shown or hidden: a row is known by two
// or more of its cells carrying its tag (a group's header holds one).
QStringList KeptRows(TExStringGrid& G)
{
    QStringList Kept;
    for (Integer R = 0; R < G.AllRowCount(); ++R) {
        std::map<QString, int> Tags;
        for (Integer C = 0; C < G.AllColCount(); ++C) {
            const QString Text = G.AllCells(C, R);
            if (Text.contains(u'.'))
                ++Tags[Text.section(u'.', 0, 0)];
        }
        for (const auto& [Tag, Count] : Tags)
            if (Count >= 2)
                Kept << Tag;
    }
    Kept.sort();
    return Kept;
}

// Every real row's cells in real order, hidden rows included.
QStringList RealListing(TExStringGrid& G)
{
    QStringList Rows;
    for (Integer R = 0; R < G.AllRowCount(); ++R) {
        QStringList Cells;
        for (Integer C = 0; C < G.AllColCount(); ++C)
            Cells << G.AllCells(C, R);
        Rows << Cells.join(u'|');
    }
    return Rows;
}

class ExGridRowSequencesTest : public ::testing::TestWithParam<TSequence> {
protected:
    ExGridRowSequencesTest()
    {
        G.SetColCount(4);
        G.SetRowCount(8);
        gridrowcheck::TagCells(G);
    }

    // Runs the steps, checking the rows and their values after each.
    void Run(const std::vector<TStep>& Steps)
    {
        gridrowcheck::TRowModel Model(G);
        for (const TStep& Step : Steps) {
            Step.Run(G);
            EXPECT_EQ(gridrowcheck::Faults(G), QStringList()) << "after " << Step.Name;
            const QStringList Values = Model.After(Step.Kind);
            EXPECT_TRUE(Values.isEmpty()) << qPrintable(Values.join(QStringLiteral("; "))) << " after " << Step.Name;
        }
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

const QStringList AllEight = {"0", "1", "2", "3", "4", "5", "6", "7"};

} // namespace

TEST_P(ExGridRowSequencesTest, KeepsEveryRowWholeAndTheRowsConsistent)
{
    Run(GetParam().Steps);
    EXPECT_EQ(KeptRows(G), AllEight);
    G.UnHideRowsAll();
    G.RemoveAllFilters();
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(KeptRows(G), AllEight);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ExGridRowSequencesTest,
    ::testing::Values(
        TSequence{"GroupHideContractExpand", {Group(2), HideRows(1, 6), ContractAll, ExpandAll}},
        TSequence{"GroupHideContractUnGroup", {Group(2), HideRows(1, 6), ContractAll, UnGroup}},
        TSequence{"GroupHideContractGroupAgain", {Group(2), HideRows(1, 6), ContractAll, Group(1)}},
        TSequence{"FilterGroupHideContractExpand", {Filter(3, "<5"), Group(2), HideRows(1, 6), ContractAll, ExpandAll}},
        TSequence{"HideAllNodeHideFilterUnHideAll",
                  {HideRows(0, 10), Node(8, 4), HideRows(0, 10), Filter(3, "<3"), UnHideRowsAll}},
        TSequence{"ContractHiddenThenExpand", {Node(1, 4), HideRows(2, 3), ContractAll, HideRows(5, 6), ExpandAll}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Hiding, contracting and expanding move no row out of its real place: the
// grid by real row is the grouped grid again.
TEST_F(ExGridRowSequencesTest, ContractingAndExpandingAroundHiddenRowsKeepsTheRealOrder)
{
    G.Group(2);
    const QStringList Grouped = RealListing(G);
    Run({HideRows(1, 6), ContractAll, ExpandAll});
    EXPECT_EQ(RealListing(G), Grouped);
    G.UnHideRowsAll();
    EXPECT_EQ(G.NumHiddenRows(), 0);
    EXPECT_EQ(RealListing(G), Grouped);
}

// Rows hidden by index and by a filter keep their own places: taking the
// only filter level away brings back both, in the order they had.
TEST_F(ExGridRowSequencesTest, AFilterOverRowsHiddenByIndexGivesBackEveryRowAtItsPlace)
{
    G.HideRows(2, 3);
    Run({Filter(3, "<5")});
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), QStringList({"0", "1", "4"}));
    G.SetFilterActive(false);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(G.NumHiddenRows(), 0);
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), AllEight);
}

// A row hidden at the end of a grid whose count was lowered since comes
// back inside the grid.
TEST_F(ExGridRowSequencesTest, ARowHiddenBeyondALoweredCountComesBackInsideTheGrid)
{
    G.HideRows(7, 7);
    G.SetRowCount(3);
    G.UnHideRows(7, 7);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), QStringList({"0", "1", "2", "7"}));
}

// A row the store kept beyond a lowered count, never grouped, was hidden
// by a range past the grouped grid's end and held the grouped column still;
// the range hides the grid's rows only, and that row stays out.
TEST_F(ExGridRowSequencesTest, ARowKeptBeyondALoweredCountIsNotHiddenIntoAGroupedGrid)
{
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    Run({ContractAll, HideRows(0, 0), RowCount(0), Group(1), Expand(-1), InsertRows(38, 6), HideRows(0, 10),
         Filter(0, "*.3")});
    G.UnHideRowsAll();
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(G.AllRowCount(), 9);
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 0), QStringList({"0", "-", "1", "-", "-", "-", "-", "-", "-"}));
}

// The store's own row moves, opened for the test.
class TStoreGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    using TStringGrid::CopySlotRow;
    using TStringGrid::PutSlotRow;
    using TStringGrid::SetSlotText;
    using TStringGrid::SwapSlotRows;
};

// The store takes no row outside the grid, whatever the caller computed;
// rows it kept beyond a lowered count stay writable.
TEST(ExGridRowStoreTest, RefusesARowOutsideTheGridBeforeWritingAnything)
{
    TGridOnForm<TStoreGrid> F;
    TStoreGrid& G = *F.Grid;
    G.SetColCount(4);
    G.SetRowCount(8);
    gridrowcheck::TagCells(G);
    const TStringGrid::TSlotRow Line{{QStringLiteral("x"), nullptr}};
    for (const Integer Row : {-1, -2, 8, 100000}) {
        EXPECT_THROW(G.PutSlotRow(Row, Line), EInvalidGridOperation) << Row;
        EXPECT_THROW(G.SetSlotText(1, Row, QStringLiteral("x")), EInvalidGridOperation) << Row;
        EXPECT_THROW(G.SwapSlotRows(1, Row), EInvalidGridOperation) << Row;
        EXPECT_THROW(G.CopySlotRow(Row, 1), EInvalidGridOperation) << Row;
    }
    EXPECT_THROW(G.SetSlotText(-1, 1, QStringLiteral("x")), EInvalidGridOperation);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), AllEight);
    G.SetRowCount(4);
    G.SetSlotText(1, 6, QStringLiteral("kept"));
    G.SetRowCount(8);
    EXPECT_EQ(G.Cells(1, 6), QStringLiteral("kept"));
}

// The grid shows one row while every row is hidden; that row is none: no
// hiding, filter or node takes it, and showing the rows again gives back
// the eight and no more.
class ExGridRowsBeyondTheEndTest : public ExGridRowSequencesTest {};

TEST_P(ExGridRowsBeyondTheEndTest, AreNotHiddenAndNoneComeBack)
{
    Run(GetParam().Steps);
    EXPECT_EQ(G.NumHiddenRows(), 0);
    EXPECT_EQ(G.AllRowCount(), 8);
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), AllEight);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ExGridRowsBeyondTheEndTest,
    ::testing::Values(
        TSequence{"HideAllThenShowAll", {HideRows(0, 10), UnHideRowsAll}},
        TSequence{"HideAllNodeHideFilterShowAll",
                  {HideRows(0, 10), Node(8, 4), HideRows(0, 10), Filter(3, "<3"), UnHideRowsAll}},
        TSequence{"HideAllByListFilterUnfilterAll",
                  {HideRowList({0, 1, 2, 3, 4, 5, 6, 7, 9}), Filter(1, "x"), RemoveAllFilters}},
        TSequence{"HideAllFilterGroupShowAll", {HideRows(0, 7), Filter(1, "x"), Group(2), UnHideRowsAll}},
        TSequence{"ContractANodeOverAllHideTheRestExpand", {Node(0, 8), Contract(0), HideRows(0, 0), ExpandAll,
                                                            UnHideRowsAll}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace ex_grid_row_sequences_test
