// Generated sequences of row calls on grids with fixed footer rows, the
// floating footer (calculating a column, or not; shown from the start or
// later over whichever row is last) and grouping (with summary rows or
// not), every cell named (gridrowcheck::KeyCells): after every call the rows stay
// consistent, each structural call does what the model of the rows says,
// and the contract of the rows holds (every row's cells together and in
// their columns, the footer's row last and unchanged); at the end, every
// grouping, filter and hiding taken back, each row that was not removed is
// there whole. CFG_ROW_SEQUENCES sequences run (40 unless set; the
// campaign runs 600), the seed printed (CFG_TEST_SEED repeats a run).
// Suites: ExGridRowContract.
#include "ExGridOnForm.h"

#include "common/GridRowCheck.h"
#include "common/RunSeed.h"

#include <functional>
#include <map>
#include <numeric>
#include <random>

namespace ex_grid_row_contract_test {

namespace {

using gridrowcheck::TCall;
using gridrowcheck::TExpected;
using gridrowcheck::TRowEffect;

constexpr int Cols = 4;

int SequencesToRun()
{
    const int Asked = qEnvironmentVariableIntValue("CFG_ROW_SEQUENCES");
    return Asked > 0 ? Asked : 40;
}

// One generated grid and the calls made on it.
class TSequence {
public:
    explicit TSequence(std::mt19937& Random) : FRandom(Random)
    {
        G.SetColCount(Cols);
        G.SetRowCount(8 + Pick(5));
        G.SetFixedRows(Pick(3));
        G.SetFixedCols(Pick(2));
        gridrowcheck::KeyCells(G);
        const int Footer = Pick(3);
        if (Footer > 0) {
            G.FloatingFooter()->SetVisible(true);
            if (Footer == 2) {
                G.FloatingFooter()->SetColumnCalc(FCalculated, acSUM);
            } else
                FCalculated = -1;
            FShape << (Footer == 2 ? "floating footer summing column 2" : "floating footer");
        }
        if (const int Fixed = Pick(3); Fixed > 0) {
            G.SetFixedFooters(Fixed);
            FShape << QStringLiteral("%1 fixed footer rows").arg(Fixed);
        }
        if (Pick(2)) {
            G.Grouping()->SetSummary(true);
            FShape << "groups with summary rows";
        }
        FShape << QStringLiteral("%1 rows, %2 fixed").arg(G.RowCount()).arg(G.FixedRows());
        FModel = std::make_unique<gridrowcheck::TRowModel>(G);
    }

    // One call drawn at random, then every check.
    void Step()
    {
        const int Rows = G.RowCount();
        const int A = Pick(Rows + 2) - 1, B = Pick(Rows + 2) - 1, N = 1 + Pick(3);
        switch (Pick(18)) {
        case 0: Call(QStringLiteral("InsertRows(%1, %2)").arg(A).arg(N), TRowEffect::Inserted(A, N, true),
                     [=](TExStringGrid& Grid) { Grid.InsertRows(A, N, true); });
            break;
        case 1: Call(QStringLiteral("RemoveRows(%1, %2)").arg(A).arg(N), TRowEffect::Removed(A, N),
                     [=](TExStringGrid& Grid) { Grid.RemoveRows(A, N); });
            break;
        case 2: case 3:
            Call(QStringLiteral("MoveRows(%1, %2, %3)").arg(A).arg(B).arg(N), TRowEffect::MovedBlock(A, B, N),
                 [=](TExStringGrid& Grid) { Grid.MoveRows(A, B, N); });
            break;
        case 4: Call(QStringLiteral("MoveRow(%1, %2)").arg(A).arg(B), TRowEffect::Moved(A, B),
                     [=](TExStringGrid& Grid) { Grid.MoveRow(A, B); });
            break;
        case 5: Call(QStringLiteral("SwapRows(%1, %2)").arg(A).arg(B), TRowEffect::Swapped(A, B),
                     [=](TExStringGrid& Grid) { Grid.SwapRows(A, B); });
            break;
        case 6: {
            const int Count = 2 + Pick(Rows + 4);
            Call(QStringLiteral("SetRowCount(%1)").arg(Count), TRowEffect::Counted(Count),
                 [=](TExStringGrid& Grid) { Grid.SetRowCount(Count); });
            break;
        }
        case 7: Call(QStringLiteral("AddRow"), TRowEffect::Added(), [](TExStringGrid& Grid) { Grid.AddRow(); });
            break;
        case 8: case 9: Group(Pick(Cols)); break;
        case 10: UnGroup(); break;
        case 11: Call(QStringLiteral("HideRows(%1, %2)").arg(A).arg(A + N - 1), TCall::InPlace,
                      [=](TExStringGrid& Grid) { Grid.HideRows(A, A + N - 1); });
            break;
        case 12: Call(QStringLiteral("UnHideRowsAll"), TCall::InPlace,
                      [](TExStringGrid& Grid) { Grid.UnHideRowsAll(); });
            break;
        case 13: {
            const int C = Pick(Cols);
            Call(QStringLiteral("QSort(%1)").arg(C), TCall::Sorted, [=](TExStringGrid& Grid) {
                Grid.SortSettings()->SetColumn(C);
                Grid.QSort();
            });
            break;
        }
        case 14: Call(QStringLiteral("Filter"), TCall::InPlace, [](TExStringGrid& Grid) {
                TFilterData* F = Grid.Filter()->Add();
                F->SetColumn(1);
                F->SetCondition(QStringLiteral("!k1"));
                Grid.SetFilterActive(true);
            });
            break;
        case 15: Call(QStringLiteral("RemoveAllFilters"), TCall::InPlace,
                      [](TExStringGrid& Grid) { Grid.RemoveAllFilters(); });
            break;
        default: ShowFooter(); break;
        }
    }

    // Every grouping, filter and hiding taken back.
    void TakeBack()
    {
        UnGroup();
        Call(QStringLiteral("RemoveAllFilters"), TCall::InPlace, [](TExStringGrid& Grid) { Grid.RemoveAllFilters(); });
        Call(QStringLiteral("UnHideRowsAll"), TCall::InPlace, [](TExStringGrid& Grid) { Grid.UnHideRowsAll(); });
    }

    // Each row that names a row in two cells holds that row's cells, all
    // of them, as they were named (the footer's row its calculated cell
    // aside); no row twice.
    QStringList WholeRows()
    {
        QStringList Out;
        std::map<int, int> Seen;
        const std::vector<gridrowcheck::TRowImage> Images = gridrowcheck::RowImages(G);
        for (std::size_t I = 0; I < Images.size(); ++I) {
            const gridrowcheck::TRowImage& Row = Images[I];
            // A row of the groups' text alone (a row that came while the
            // rows were grouped) names a row once; a row of the grid names
            // its row in its first and last cells.
            int Of = -1;
            int Names = 0;
            for (const QString& Text : Row.Cells)
                if (const auto Name = gridrowcheck::NameOf(Text, Cols); Name && Name->Row >= 0) {
                    Of = Name->Row;
                    ++Names;
                }
            if (Names < 2)
                continue;
            if (++Seen[Of] > 1)
                Out << QStringLiteral("row %1 is there twice").arg(Of);
            const bool Footer = I + 1 == Images.size() && G.FloatingFooter()->Visible();
            for (int C = 0; C < Cols; ++C) {
                const bool Calculated = Footer && C == FCalculated;
                const QString Named = gridrowcheck::KeyText(Of, C, Cols);
                if (!Calculated && Row.Cells.value(C) != Named)
                    Out << QStringLiteral("row %1 holds %2 in column %3, not %4")
                               .arg(Of)
                               .arg(Row.Cells.value(C), QString::number(C), Named);
            }
        }
        return Out;
    }

    QStringList Faults() const { return FFaults; }
    QString Story() const
    {
        return FShape.join(QStringLiteral(", ")) + QStringLiteral(": ") + FCalls.join(QStringLiteral("; "));
    }

private:
    int Pick(int Count) { return int(std::uniform_int_distribution<int>(0, Count - 1)(FRandom)); }

    // The floating footer shown over whichever row is last now (a header
    // or summary row too), calculating nothing; rows hidden after that row
    // are numbered before it, which the model does not follow.
    void ShowFooter()
    {
        if (G.FloatingFooter()->Visible())
            return;
        FCalculated = -1;
        Call(QStringLiteral("ShowFooter"), TCall::Changing,
             [](TExStringGrid& Grid) { Grid.FloatingFooter()->SetVisible(true); });
    }

    // The footer's row loses the grouped column with every row, and gets
    // it back (its own text, or the footer's where a header or summary row
    // became it) with the grouping taken away; grouped anew, it is
    // regrouped, which the contract does not follow.
    void Group(int C)
    {
        std::vector<int> Columns(std::size_t(G.AllColCount()));
        std::iota(Columns.begin(), Columns.end(), 0);
        const bool Acts = G.CanGroup(C);
        if (Acts && !FModel->Grouped())
            Columns.erase(Columns.begin() + C);
        Call(QStringLiteral("Group(%1)").arg(C), TCall::Grouped, [=](TExStringGrid& Grid) { Grid.Group(C); },
             Acts && FModel->Grouped(), Acts ? Columns : std::vector<int>{}, true);
    }
    void UnGroup()
    {
        std::vector<int> Columns;
        if (G.GroupColumn() >= 0) {
            for (int C = 0; C < G.AllColCount(); ++C)
                Columns.push_back(C);
            Columns.insert(Columns.begin() + G.GroupColumn(), -1);
        }
        Call(QStringLiteral("UnGroup"), TCall::UnGrouped, [](TExStringGrid& Grid) { Grid.UnGroup(); }, false, Columns,
             true);
    }

    // Ungroups: the call may take a grouping away.
    void Call(const QString& Name, const TExpected& Expected, const std::function<void(TExStringGrid&)>& Run,
              bool WritesFooter = false, const std::vector<int>& Columns = {}, bool Ungroups = false)
    {
        FCalls << Name;
        FContract.Before();
        const gridrowcheck::TFooterGroupRow FooterGroupRow(G, Ungroups && FModel->Grouped());
        try {
            Run(G);
        } catch (const Exception&) {
            // Refused: the model's effect of a call out of range is nothing.
        }
        const std::vector<gridrowcheck::TCellAt> Anyhow = FooterGroupRow.After();
        QStringList Now = gridrowcheck::Faults(G) + FModel->After(Expected);
        Now += FContract.After(WritesFooter, Columns, Anyhow);
        if (std::vector<gridrowcheck::TCellWrite> Names = gridrowcheck::Unname(G, Anyhow, Cols); !Names.empty())
            Now += FModel->After(TRowEffect::Written(std::move(Names)));
        for (const QString& Fault : Now)
            FFaults << Name + QStringLiteral(": ") + Fault;
        KeyNewRows();
    }

    // A row that came empty gets a key of its own (no name), so that no two
    // rows look alike to the model; not while grouped, where a new row
    // could be taken for a header.
    void KeyNewRows()
    {
        if (FModel->Grouped())
            return;
        std::vector<gridrowcheck::TCellWrite> Keys;
        for (Integer R = 0; R < G.ShownRowCount(); ++R)
            if (G.GridCells(0, R).isEmpty()) {
                Keys.push_back({0, int(G.RealRowIndex(R)), QStringLiteral("new%1").arg(++FKeys)});
                G.SetGridCells(0, R, Keys.back().Text);
            }
        if (!Keys.empty())
            for (const QString& Fault : FModel->After(TRowEffect::Written(std::move(Keys))))
                FFaults << QStringLiteral("keys: ") + Fault;
    }

    std::mt19937& FRandom;
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    gridrowcheck::TRowContract FContract{G, Cols};
    std::unique_ptr<gridrowcheck::TRowModel> FModel;
    int FKeys = 0;
    // The column the footer calculates: its row's cell there holds the sum
    // (kept as text where grouping takes the column out and brings it back).
    int FCalculated = 2;
    QStringList FShape;
    QStringList FCalls;
    QStringList FFaults;
};

} // namespace

TEST(ExGridRowContract, GeneratedSequencesUnderFootersAndGroupsKeepEveryRowsCells)
{
    std::mt19937 Random(RunSeed("ExGridRowContract.GeneratedSequencesUnderFootersAndGroupsKeepEveryRowsCells"));
    const int Sequences = SequencesToRun();
    for (int S = 0; S < Sequences; ++S) {
        TSequence Sequence(Random);
        for (int I = 0; I < 25 && Sequence.Faults().isEmpty(); ++I)
            Sequence.Step();
        if (Sequence.Faults().isEmpty())
            Sequence.TakeBack();
        const QStringList Faults =
            Sequence.Faults() + (Sequence.Faults().isEmpty() ? Sequence.WholeRows() : QStringList());
        ASSERT_TRUE(Faults.isEmpty()) << "sequence " << S << ": " << qPrintable(Sequence.Story()) << "\n"
                                      << qPrintable(Faults.join(u'\n'));
    }
}

} // namespace ex_grid_row_contract_test
