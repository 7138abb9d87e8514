// Sequences of row, hide, node, group and filter calls on a 4 x 8 grid of
// numbers whose arguments the grid once took to a write before its row
// table: each leaves the rows consistent after every call, every row's
// values as the model of the rows has them, and every row's cells together;
// the row store refuses a row outside the grid, and rows beyond the grid's
// end are not hidden and do not come back. Each structural call does what
// the model's effect of it names, and no neighbouring effect.
// Suites: ExGridRowSequencesTest, ExGridRowStoreTest, ExGridRowsBeyondTheEndTest,
// ExGridRowEffectsTest (each call's effect).
#include "ExGridOnForm.h"

#include "common/GridRowCheck.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace ex_grid_row_sequences_test {

namespace {

using gridrowcheck::TCall;
using gridrowcheck::TRowEffect;

struct TStep {
    const char* Name;
    // What the call does to the rows' values: its kind, or its effect.
    gridrowcheck::TExpected Kind;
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
    return {"SetRowCount", TRowEffect::Counted(Count), [=](TExStringGrid& G) { G.SetRowCount(Count); }};
}
TStep InsertRows(Integer At, Integer Count)
{
    return {"InsertRows", TRowEffect::Inserted(At, Count), [=](TExStringGrid& G) { G.InsertRows(At, Count); }};
}
TStep Node(Integer R, Integer Span) { return {"AddNode", TCall::InPlace, [=](TExStringGrid& G) { G.AddNode(R, Span); }}; }
TStep Contract(Integer R) { return {"ContractNode", TCall::InPlace, [=](TExStringGrid& G) { G.ContractNode(R); }}; }
TStep Expand(Integer R) { return {"ExpandNode", TCall::InPlace, [=](TExStringGrid& G) { G.ExpandNode(R); }}; }
const TStep ContractAll{"ContractAll", TCall::InPlace, [](TExStringGrid& G) { G.ContractAll(); }};
const TStep ExpandAll{"ExpandAll", TCall::InPlace, [](TExStringGrid& G) { G.ExpandAll(); }};
const TStep UnGroup{"UnGroup", TCall::UnGrouped, [](TExStringGrid& G) { G.UnGroup(); }};
const TStep UnHideRowsAll{"UnHideRowsAll", TCall::InPlace, [](TExStringGrid& G) { G.UnHideRowsAll(); }};
const TStep Summary{"Summary", TCall::InPlace, [](TExStringGrid& G) { G.Grouping()->SetSummary(true); }};
// Over the last row, no row hidden after it: no row moves or changes.
const TStep ShowFooter{"ShowFooter", TCall::InPlace, [](TExStringGrid& G) { G.FloatingFooter()->SetVisible(true); }};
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
        TSequence{"ContractHiddenThenExpand", {Node(1, 4), HideRows(2, 3), ContractAll, HideRows(5, 6), ExpandAll}},
        // The floating footer shown over the closing summary row, which
        // stays its row when the grouping goes.
        TSequence{"SummaryGroupFooterUnGroup", {Summary, Group(2), ShowFooter, UnGroup}}),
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

// Every row removed under two fixed footer rows leaves the selection
// hidden outside the cells; rows back by a new count, a removal takes its
// row, not refusing with the stale cell.
TEST_F(ExGridRowSequencesTest, ARemovalAfterTheSelectionWasHiddenTakesItsRow)
{
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetFixedFooters(2);
    G.RemoveRows(0, 8);
    G.SetRowCount(5);
    gridrowcheck::TRowModel Model(G);
    EXPECT_NO_THROW(G.RemoveRows(1, 1));
    EXPECT_EQ(Model.After(TRowEffect::Removed(1, 1)), QStringList());
    EXPECT_EQ(G.RowCount(), 4);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
}

// Two columns swapped while rows are hidden and rows are kept beyond a
// lowered count: every row's two cells change places, so the rows shown
// again and brought back have their cells in their columns.
TEST_F(ExGridRowSequencesTest, SwappedColumnsTakeTheHiddenAndKeptRowsAlong)
{
    G.HideRows(2, 3);
    G.SetRowCount(5);
    G.SwapColumns(1, 2);
    G.SetRowCount(6);
    G.UnHideRowsAll();
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 2), AllEight);
    for (Integer R = 0; R < G.RowCount(); ++R) {
        EXPECT_EQ(G.Cells(1, R), QStringLiteral("%1.2").arg(R)) << R;
        EXPECT_EQ(G.Cells(2, R), QStringLiteral("%1.1").arg(R)) << R;
    }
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

// Rows hidden beyond a lowered count are numbered on from the grid's rows
// when one of them comes back: the other stays hidden as the next real row
// and comes back before it, in their order.
TEST_F(ExGridRowSequencesTest, RowsHiddenBeyondALoweredCountComeBackInTheirOrder)
{
    G.HideRows(5, 5);
    G.HideRows(7, 7);
    G.SetRowCount(3);
    G.UnHideRows(7, 7);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), QStringList({"0", "1", "2", "7"}));
    EXPECT_TRUE(G.IsHiddenRow(3));
    G.UnHideRows(3, 3);
    EXPECT_EQ(gridrowcheck::Faults(G), QStringList());
    EXPECT_EQ(gridrowcheck::ShownOrigins(G, 1), QStringList({"0", "1", "2", "5", "7"}));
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

// Structural calls on the 4 x 8 grid with real rows 2 and 3 hidden: the
// model follows each through the effect it names, and tells a call that
// did something else, here the last step named with a neighbouring effect
// (the wrong row moved, the wrong place, hidden rows that should have
// moved or stayed, kept rows lost).
struct TEffectCase {
    const char* Name;
    std::vector<TStep> Steps;
    TRowEffect Wrong;
};

void PrintTo(const TEffectCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

TStep Step(const char* Name, gridrowcheck::TExpected Kind, std::function<void(TExStringGrid&)> Run)
{
    return {Name, std::move(Kind), std::move(Run)};
}

class ExGridRowEffectsTest : public ::testing::TestWithParam<TEffectCase> {
protected:
    ExGridRowEffectsTest()
    {
        G.SetColCount(4);
        G.SetRowCount(8);
        gridrowcheck::TagCells(G);
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

TEST_P(ExGridRowEffectsTest, EveryCallDoesWhatItsEffectNamesAndNoOther)
{
    const TEffectCase& Case = GetParam();
    G.HideRows(2, 3);
    gridrowcheck::TRowModel Right(G);
    gridrowcheck::TRowModel Wrong(G);
    for (std::size_t I = 0; I < Case.Steps.size(); ++I) {
        const TStep& S = Case.Steps[I];
        S.Run(G);
        EXPECT_EQ(gridrowcheck::Faults(G), QStringList()) << "after " << S.Name;
        const QStringList Values = Right.After(S.Kind);
        EXPECT_TRUE(Values.isEmpty()) << qPrintable(Values.join(QStringLiteral("; "))) << " after " << S.Name;
        const bool Last = I + 1 == Case.Steps.size();
        EXPECT_EQ(Wrong.After(Last ? gridrowcheck::TExpected(Case.Wrong) : S.Kind).isEmpty(), !Last) << S.Name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ExGridRowEffectsTest,
    ::testing::Values(
        TEffectCase{"MoveRow", {Step("MoveRow", TRowEffect::Moved(1, 4), [](auto& G) { G.MoveRow(1, 4); })},
                    TRowEffect::Moved(1, 3)},
        TEffectCase{"MoveRowUp", {Step("MoveRow", TRowEffect::Moved(5, 0), [](auto& G) { G.MoveRow(5, 0); })},
                    TRowEffect::Moved(4, 0)},
        TEffectCase{"MoveRowOutOfRange",
                    {Step("MoveRow", TRowEffect::Moved(1, 9), [](auto& G) { EXPECT_ANY_THROW(G.MoveRow(1, 9)); })},
                    TRowEffect::Moved(1, 5)},
        TEffectCase{"MoveRows",
                    {Step("MoveRows", TRowEffect::MovedBlock(1, 5, 2), [](auto& G) { G.MoveRows(1, 5, 2); })},
                    TRowEffect::MovedBlock(1, 4, 2)},
        TEffectCase{"MoveRowsUp",
                    {Step("MoveRows", TRowEffect::MovedBlock(3, 0, 3), [](auto& G) { G.MoveRows(3, 0, 3); })},
                    TRowEffect::MovedBlock(3, 0, 2)},
        TEffectCase{"SwapRows", {Step("SwapRows", TRowEffect::Swapped(1, 3), [](auto& G) { G.SwapRows(1, 3); })},
                    TRowEffect::Swapped(1, 2)},
        TEffectCase{"InsertRowsHiddenStay",
                    {Step("InsertRows", TRowEffect::Inserted(1, 2), [](auto& G) { G.InsertRows(1, 2); })},
                    TRowEffect::Inserted(1, 2, true)},
        TEffectCase{"InsertRowsHiddenMove",
                    {Step("InsertRows", TRowEffect::Inserted(1, 2, true), [](auto& G) { G.InsertRows(1, 2, true); })},
                    TRowEffect::Inserted(1, 2)},
        TEffectCase{"InsertRowsPlace",
                    {Step("InsertRows", TRowEffect::Inserted(3, 1, true), [](auto& G) { G.InsertRows(3, 1, true); })},
                    TRowEffect::Inserted(4, 1, true)},
        TEffectCase{"AddRow", {Step("AddRow", TRowEffect::Added(), [](auto& G) { G.AddRow(); })},
                    TRowEffect::Inserted(5, 1)},
        TEffectCase{"RemoveRows", {Step("RemoveRows", TRowEffect::Removed(1, 2), [](auto& G) { G.RemoveRows(1, 2); })},
                    TRowEffect::Removed(2, 2)},
        TEffectCase{"RemoveRowsEx",
                    {Step("RemoveRowsEx", TRowEffect::Removed(0, 1), [](auto& G) { G.RemoveRowsEx(0, 1); })},
                    TRowEffect::Removed(1, 1)},
        TEffectCase{"ClearRows", {Step("ClearRows", TRowEffect::Cleared(2, 2), [](auto& G) { G.ClearRows(2, 2); })},
                    TRowEffect::Cleared(3, 2)},
        TEffectCase{"RowCountBringsBackKeptRows",
                    {Step("SetRowCount", TRowEffect::Counted(3), [](auto& G) { G.SetRowCount(3); }),
                     Step("SetRowCount", TRowEffect::Counted(7), [](auto& G) { G.SetRowCount(7); })},
                    TRowEffect::Inserted(3, 4)},
        TEffectCase{"RemovingEveryRowLeavesAKeptOne",
                    {Step("SetRowCount", TRowEffect::Counted(2), [](auto& G) { G.SetRowCount(2); }),
                     Step("RemoveRows", TRowEffect::Removed(0, 2), [](auto& G) { G.RemoveRows(0, 2); })},
                    TRowEffect::Cleared(0, 1)},
        TEffectCase{"InsertInPlaceOfNone",
                    {Step("HideRows", TCall::InPlace, [](auto& G) { G.HideRows(0, 10); }),
                     Step("InsertRows", TRowEffect::Inserted(0, 2, true), [](auto& G) { G.InsertRows(0, 2, true); })},
                    TRowEffect::Inserted(0, 3, true)},
        // The floating footer over the last shown row: a block moved past
        // the data rows lands above the footer's row, a removal reaching it
        // takes the rows before it only.
        TEffectCase{"MoveRowsToTheEndOverTheFooter",
                    {Step("ShowFooter", TCall::Changing, [](auto& G) { G.FloatingFooter()->SetVisible(true); }),
                     Step("MoveRows", TRowEffect::MovedBlock(1, 6, 2), [](auto& G) { G.MoveRows(1, 6, 2); })},
                    TRowEffect::MovedBlock(1, 4, 2)},
        TEffectCase{"RemoveRowsOverTheFooter",
                    {Step("ShowFooter", TCall::Changing, [](auto& G) { G.FloatingFooter()->SetVisible(true); }),
                     Step("RemoveRows", TRowEffect::Removed(3, 4), [](auto& G) { G.RemoveRows(3, 4); })},
                    TRowEffect::Removed(2, 4)},
        TEffectCase{"Written",
                    {Step("SetCells", TRowEffect::Written({{2, 4, "x"}}), [](auto& G) { G.SetCells(2, 2, "x"); })},
                    TRowEffect::Written({{2, 2, "x"}})}),
    [](const auto& Info) { return std::string(Info.param.Name); });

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
