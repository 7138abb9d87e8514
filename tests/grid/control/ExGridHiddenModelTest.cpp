// Random sequences of hides, shows, filters, filter levels taken back,
// removals and insertions on a small grid, each call checked against a
// plain model of the rows: a list in real order of each row's key, digit,
// height and whether it is hidden, at which level. After every call every
// real row holds its own cells and hidden state (AllCells, IsHiddenRow),
// the shown rows are the model's in order both ways (Cells, RealRowIndex,
// DisplRowIndex) with their heights, and the rows are consistent
// (gridrowcheck::Faults). The second test mixes in runs: rows hidden one
// by one from a place up or down the grid, and rows inserted one at a
// time at one place, written only when the run is over (the store holds
// the empty rows inserted before each insert); the third mixes in moves
// and sorts of the shown rows, which leave the hidden rows where they are.
// The fourth hides and shows single rows in random order on 3,000 rows
// among the other calls, so that the store's rows, the heights and the
// hidden rows' list go over to blocks, split and join (TGapVector). The
// seed is printed; CFG_HIDDEN_MODEL_SEED and CFG_HIDDEN_MODEL_RUNS run
// other and longer sequences by hand.
#include "ExGridTestForm.h"

#include "common/GridRowCheck.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace ex_grid_hidden_model_test {

namespace {

constexpr Integer KeyCol = 0;
constexpr Integer DigitCol = 1;

struct TModelRow {
    QString Key;
    int Digit = 0;
    bool Hidden = false;
    // The filter level it was hidden at; 0 for a row hidden by index.
    int Level = 0;
    int Height = 0;

    TModelRow HiddenAt(int ALevel) const { return {Key, Digit, true, ALevel, Height}; }
};

// The grid's rows as the hiding rules have them, by real row.
class THiddenModel {
public:
    std::vector<TModelRow> Rows;
    int FilterLevel = 0;
    bool FilterActive = false;

    int Shown() const
    {
        return int(std::count_if(Rows.begin(), Rows.end(), [](const TModelRow& R) { return !R.Hidden; }));
    }
    // The real row of shown row D; the row count for one past the last.
    int RealOfShown(int D) const
    {
        for (int R = 0; R < int(Rows.size()); ++R)
            if (!Rows[std::size_t(R)].Hidden && D-- == 0)
                return R;
        return int(Rows.size());
    }
    void HideRows(int From, int To)
    {
        for (int R = std::max(From, 0); R <= std::min(To, int(Rows.size()) - 1); ++R)
            if (!Rows[std::size_t(R)].Hidden)
                Rows[std::size_t(R)] = Rows[std::size_t(R)].HiddenAt(0);
    }
    // Only when From is hidden, every hidden row of the range, at any level.
    void UnHideRows(int From, int To)
    {
        if (From < 0 || From >= int(Rows.size()) || !Rows[std::size_t(From)].Hidden)
            return;
        for (int R = From; R <= std::min(To, int(Rows.size()) - 1); ++R)
            Rows[std::size_t(R)].Hidden = false;
    }
    void UnHideAll()
    {
        for (TModelRow& R : Rows)
            R.Hidden = false;
    }
    // The shown rows whose digit fails the condition go as one level.
    void Filter(bool Above, int Limit)
    {
        for (TModelRow& R : Rows)
            if (!R.Hidden && !(Above ? R.Digit > Limit : R.Digit < Limit))
                R = R.HiddenAt(FilterLevel);
        ++FilterLevel;
    }
    // The rows of the last level come back.
    void UnHideLastLevel()
    {
        if (FilterLevel == 0)
            return;
        for (TModelRow& R : Rows)
            if (R.Hidden && R.Level == FilterLevel - 1)
                R.Hidden = false;
    }
    void RemoveShown(int At, int Count)
    {
        const int Shown = this->Shown();
        if (At < 0 || At >= Shown || Count <= 0)
            return;
        Count = std::min(Count, Shown - At);
        std::vector<TModelRow> Kept;
        int D = 0;
        for (const TModelRow& R : Rows) {
            const bool Gone = !R.Hidden && D >= At && D < At + Count;
            D += R.Hidden ? 0 : 1;
            if (!Gone)
                Kept.push_back(R);
        }
        Rows = std::move(Kept);
    }
    // Before shown row At, after the hidden rows before it; at the end for
    // one past the last shown row.
    void InsertBeforeShown(int At, const std::vector<TModelRow>& New)
    {
        const int Real = RealOfShown(std::clamp(At, 0, Shown()));
        Rows.insert(Rows.begin() + Real, New.begin(), New.end());
    }
    // The block of Count shown rows from From goes before shown row To as
    // counted before the move: out of the rows, and in again as inserted.
    void MoveShownBlock(int From, int To, int Count)
    {
        std::vector<TModelRow> Block;
        for (int D = From; D < From + Count; ++D)
            Block.push_back(Rows[std::size_t(RealOfShown(D))]);
        RemoveShown(From, Count);
        InsertBeforeShown(To < From ? To : To - Count, Block);
    }
    // The shown rows take the order Reorder gives them, in the places of
    // shown rows: the hidden rows stay where they are.
    void ReorderShown(const std::function<void(std::vector<TModelRow>&)>& Reorder)
    {
        std::vector<TModelRow> Shown;
        for (const TModelRow& R : Rows)
            if (!R.Hidden)
                Shown.push_back(R);
        Reorder(Shown);
        auto Next = Shown.begin();
        for (TModelRow& R : Rows)
            if (!R.Hidden)
                R = *Next++;
    }
};

class ExGridHiddenModelTest : public ::testing::Test {
protected:
    // A new grid of Rows rows of new keys and random digits, and the model
    // alike.
    void Start(int Rows)
    {
        F = std::make_unique<TExGridForm>();
        TTestExGrid& G = Grid();
        G.SetColCount(3);
        G.SetFixedCols(0);
        G.SetFixedRows(0);
        G.SetRowCount(Rows);
        M = {};
        for (int R = 0; R < Rows; ++R) {
            M.Rows.push_back(NewRow());
            Write(R, M.Rows.back());
        }
    }

    // Keys of one length, so that any text order sorts them alike.
    TModelRow NewRow()
    {
        return {QStringLiteral("k%1").arg(NextKey++, 4, 10, QLatin1Char('0')), int(Random.bounded(10)), false, 0,
                Pick(12, 40)};
    }

    TTestExGrid& Grid() { return *F->Grid; }

    void Write(int Displ, const TModelRow& Row)
    {
        TTestExGrid& G = Grid();
        G.SetCells(KeyCol, Displ, Row.Key);
        G.SetCells(DigitCol, Displ, QString::number(Row.Digit));
        G.SetCells(2, Displ, Row.Key + QStringLiteral(".2"));
        G.SetRowHeights(Displ, Row.Height);
    }

    int Pick(int From, int To) { return From + int(Random.bounded(To - From + 1)); }

    // One random call on the grid and the model; its name and arguments.
    QString Step()
    {
        TTestExGrid& G = Grid();
        const int All = int(M.Rows.size());
        const int Shown = M.Shown();
        switch (Random.bounded(12)) {
        case 0:
        case 1: {
            const int R = Pick(-1, All);
            G.HideRow(R);
            M.HideRows(R, R);
            return QStringLiteral("HideRow(%1)").arg(R);
        }
        case 2: {
            const int From = Pick(-1, All), To = From + Pick(-1, 4);
            G.HideRows(From, To);
            if (From <= To)
                M.HideRows(From, To);
            return QStringLiteral("HideRows(%1, %2)").arg(From).arg(To);
        }
        case 3: {
            const int R = Pick(-1, All);
            G.UnHideRow(R);
            M.UnHideRows(R, R);
            return QStringLiteral("UnHideRow(%1)").arg(R);
        }
        case 4: {
            const int From = Pick(-1, All), To = From + Pick(0, 5);
            G.UnHideRows(From, To);
            M.UnHideRows(From, To);
            return QStringLiteral("UnHideRows(%1, %2)").arg(From).arg(To);
        }
        case 5:
            if (Random.bounded(4) != 0)
                return QStringLiteral("(none)");
            G.UnHideRowsAll();
            M.UnHideAll();
            return QStringLiteral("UnHideRowsAll");
        case 6: {
            const bool Above = Random.bounded(2) == 0;
            const int Limit = Pick(0, 9);
            const QString Condition = (Above ? QStringLiteral(">%1") : QStringLiteral("<%1")).arg(Limit);
            G.Filter()->Clear();
            TFilterData* F = G.Filter()->Add();
            F->SetColumn(SmallInt(DigitCol));
            F->SetCondition(Condition);
            G.SetFilterActive(true);
            if (!M.FilterActive)
                M.Filter(Above, Limit);
            M.FilterActive = true;
            return QStringLiteral("filter %1 on").arg(Condition);
        }
        case 7:
            G.SetFilterActive(false);
            if (M.FilterActive)
                M.UnHideLastLevel();
            M.FilterActive = false;
            return QStringLiteral("filter off");
        case 8:
            G.RemoveLastFilter();
            M.UnHideLastLevel();
            M.FilterLevel = std::max(M.FilterLevel - 1, 0);
            return QStringLiteral("RemoveLastFilter");
        case 9:
        case 10: {
            const int At = Pick(-1, Shown);
            const int Count = Pick(-1, 3);
            // A removal leaves a shown row: a grid left without any is
            // another case (the row check's effects cover it).
            if (Shown > 0 && At == 0 && Count >= Shown)
                return QStringLiteral("(none)");
            G.RemoveRows(At, Count);
            M.RemoveShown(At, Count);
            return QStringLiteral("RemoveRows(%1, %2)").arg(At).arg(Count);
        }
        default: {
            const int At = Pick(0, Shown);
            const int Count = Pick(1, 3);
            std::vector<TModelRow> New;
            for (int I = 0; I < Count; ++I)
                New.push_back(NewRow());
            G.InsertRows(At, Count, true);
            for (int I = 0; I < Count; ++I)
                Write(At + I, New[std::size_t(I)]);
            M.InsertBeforeShown(At, New);
            return QStringLiteral("InsertRows(%1, %2)").arg(At).arg(Count);
        }
        }
    }

    // A row hidden or a hidden row shown, anywhere, mostly; now and then
    // another call.
    QString ScatterStep()
    {
        TTestExGrid& G = Grid();
        const int All = int(M.Rows.size());
        std::vector<int> Hidden;
        for (int R = 0; R < All; ++R)
            if (M.Rows[std::size_t(R)].Hidden)
                Hidden.push_back(R);
        switch (Random.bounded(8)) {
        case 0:
        case 1:
        case 2: {
            const int R = Pick(0, All - 1);
            G.HideRow(R);
            M.HideRows(R, R);
            return QStringLiteral("HideRow(%1)").arg(R);
        }
        case 3:
        case 4:
        case 5: {
            if (Hidden.empty())
                return QStringLiteral("(none)");
            const int R = Hidden[std::size_t(Pick(0, int(Hidden.size()) - 1))];
            G.UnHideRow(R);
            M.UnHideRows(R, R);
            return QStringLiteral("UnHideRow(%1)").arg(R);
        }
        default:
            return Step();
        }
    }

    // Rows hidden one by one from a place towards the top or the bottom,
    // every Stride-th row; or rows inserted one at a time at one place.
    QString RunStep()
    {
        TTestExGrid& G = Grid();
        const int All = int(M.Rows.size());
        if (Random.bounded(2) == 0) {
            const int Stride = Pick(1, 3) * (Random.bounded(2) == 0 ? 1 : -1);
            const int From = Pick(0, std::max(All - 1, 0));
            const int Calls = Pick(1, 8);
            for (int I = 0, R = From; I < Calls && R >= 0 && R < All; ++I, R += Stride) {
                G.HideRow(R);
                M.HideRows(R, R);
            }
            return QStringLiteral("HideRow from %1 by %2, %3 calls").arg(From).arg(Stride).arg(Calls);
        }
        const int At = Pick(0, M.Shown());
        const int Count = Pick(1, 6);
        for (int I = 0; I < Count; ++I) {
            G.InsertRows(At, 1, true);
            M.InsertBeforeShown(At, {NewRow()});
        }
        for (int I = 0; I < Count; ++I)
            Write(At + I, M.Rows[std::size_t(M.RealOfShown(At + I))]);
        return QStringLiteral("InsertRows(%1, 1) %2 times").arg(At).arg(Count);
    }

    // A move of one shown row or a block of them, or a sort of the shown
    // rows by key.
    QString ReorderStep()
    {
        TTestExGrid& G = Grid();
        const int Shown = M.Shown();
        if (Shown < 2)
            return QStringLiteral("(none)");
        switch (Random.bounded(3)) {
        case 0: {
            const int From = Pick(0, Shown - 1), To = Pick(0, Shown - 1);
            G.MoveRow(From, To);
            M.ReorderShown([&](std::vector<TModelRow>& Rows) {
                const TModelRow Moved = Rows[std::size_t(From)];
                Rows.erase(Rows.begin() + From);
                Rows.insert(Rows.begin() + To, Moved);
            });
            return QStringLiteral("MoveRow(%1, %2)").arg(From).arg(To);
        }
        case 1: {
            const int From = Pick(0, Shown - 1), Count = Pick(1, Shown - From), To = Pick(0, Shown);
            G.MoveRows(From, To, Count);
            if (To < From || To > From + Count)
                M.MoveShownBlock(From, To, Count);
            return QStringLiteral("MoveRows(%1, %2, %3)").arg(From).arg(To).arg(Count);
        }
        default: {
            const bool Up = Random.bounded(2) == 0;
            G.Sort(KeyCol, Up ? sdAscending : sdDescending);
            M.ReorderShown([&](std::vector<TModelRow>& Rows) {
                std::sort(Rows.begin(), Rows.end(),
                          [&](const TModelRow& A, const TModelRow& B) { return Up ? A.Key < B.Key : B.Key < A.Key; });
            });
            return QStringLiteral("Sort(key, %1)").arg(Up ? "ascending" : "descending");
        }
        }
    }

    // How a sequence runs: on a grid of LeastRows to MostRows rows, with
    // Scattered of them hidden one by one at random first, Steps steps,
    // checked against the model after every CheckEvery-th and the last.
    struct TSequences {
        int Runs;
        int LeastRows = 1;
        int MostRows = 24;
        int Scattered = 0;
        int Steps = 50;
        int CheckEvery = 1;
    };

    // Sequences of steps from Next; the cells by real row at the end.
    void CheckSequences(const std::function<QString()>& Next, const TSequences& How)
    {
        const quint32 First = Seed();
        std::printf("ExGridHiddenModelTest: seed %u, %d sequences (CFG_HIDDEN_MODEL_SEED, CFG_HIDDEN_MODEL_RUNS)\n",
                    First, How.Runs);
        RecordProperty("seed", int(First));
        for (int Run = 0; Run < How.Runs; ++Run) {
            Random.seed(First + quint32(Run));
            Start(Pick(How.LeastRows, How.MostRows));
            QStringList Done;
            if (How.Scattered > 0) {
                for (int I = 0; I < How.Scattered; ++I) {
                    const int R = Pick(0, int(M.Rows.size()) - 1);
                    Grid().HideRow(R);
                    M.HideRows(R, R);
                }
                Done << QStringLiteral("HideRow of %1 rows at random").arg(How.Scattered);
                ASSERT_TRUE(Same(First + quint32(Run), Done));
            }
            for (int S = 0; S < How.Steps; ++S) {
                Done << Next();
                if ((S + 1) % How.CheckEvery == 0 || S + 1 == How.Steps)
                    ASSERT_TRUE(Same(First + quint32(Run), Done));
            }
            const QStringList Faults = CellsByRealRow();
            ASSERT_TRUE(Faults.isEmpty()) << "seed " << First + quint32(Run) << ":\n"
                                          << Faults.join(u'\n').toStdString();
        }
    }

    // Whether the grid holds what the model does after the steps Done.
    testing::AssertionResult Same(quint32 RunSeed, const QStringList& Done)
    {
        const QStringList Faults = Differences();
        if (Faults.isEmpty())
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "seed " << RunSeed << ", after "
                                           << Done.join(QStringLiteral("; ")).toStdString() << ":\n"
                                           << Faults.join(u'\n').toStdString();
    }

    // What differs between the grid and the model, one line each. Hidden
    // rows are read as they stand (ForEachHidden): reading them by AllCells
    // would make items of the rows a filter keeps as a list.
    QStringList Differences()
    {
        TTestExGrid& G = Grid();
        QStringList Faults = gridrowcheck::Faults(G);
        const int All = int(M.Rows.size());
        const int Shown = M.Shown();
        if (G.TotalRowCount() != All || G.ShownRowCount() != Shown || G.NumHiddenRows() != All - Shown)
            return Faults << QStringLiteral("rows %1 shown %2 hidden %3, the model %4, %5, %6")
                                 .arg(G.TotalRowCount())
                                 .arg(G.ShownRowCount())
                                 .arg(G.NumHiddenRows())
                                 .arg(All)
                                 .arg(Shown)
                                 .arg(All - Shown);
        std::map<int, QString> Hidden;
        G.GridItems()->ForEachHidden([&](Integer Idx, Integer Level, Integer, const TStringGrid::TSlotRow* Cells) {
            QStringList Texts{QString::number(Level)};
            for (Integer C = 0; C < 3; ++C)
                Texts << (Cells && std::size_t(C) < Cells->size() ? (*Cells)[std::size_t(C)].Text : QString());
            Hidden[Idx] = Texts.join(u'|');
        });
        int D = 0;
        for (int R = 0; R < All; ++R) {
            const TModelRow& Row = M.Rows[std::size_t(R)];
            const QString Texts = Row.Key + u'|' + QString::number(Row.Digit) + u'|' + Row.Key + QStringLiteral(".2");
            if (G.IsHiddenRow(R) != Row.Hidden)
                Faults << QStringLiteral("real row %1 (%2) %3").arg(R).arg(Row.Key, Row.Hidden ? "is shown" : "is hidden");
            if (Row.Hidden) {
                const QString Wanted = QString::number(Row.Level) + u'|' + Texts;
                if (Hidden[R] != Wanted)
                    Faults << QStringLiteral("hidden row %1 holds level|cells %2, not %3").arg(R).arg(Hidden[R], Wanted);
                continue;
            }
            const QString Cells = G.Cells(KeyCol, D) + u'|' + G.Cells(DigitCol, D) + u'|' + G.Cells(2, D);
            if (Cells != Texts || G.RealRowIndex(D) != R || G.DisplRowIndex(R) != D)
                Faults << QStringLiteral("shown row %1 holds %2 as real row %3, not %4 as %5")
                              .arg(D)
                              .arg(Cells)
                              .arg(G.RealRowIndex(D))
                              .arg(Texts)
                              .arg(R);
            if (G.RowHeights(D) != Row.Height)
                Faults << QStringLiteral("shown row %1 (%2) is %3 high, not %4")
                              .arg(D)
                              .arg(Row.Key)
                              .arg(G.RowHeights(D))
                              .arg(Row.Height);
            ++D;
        }
        return Faults;
    }

    // Every real row's cells by AllCells, which makes items of listed rows.
    QStringList CellsByRealRow()
    {
        TTestExGrid& G = Grid();
        QStringList Faults;
        for (int R = 0; R < int(M.Rows.size()); ++R) {
            const TModelRow& Row = M.Rows[std::size_t(R)];
            if (G.AllCells(KeyCol, R) != Row.Key || G.AllCells(DigitCol, R) != QString::number(Row.Digit))
                Faults << QStringLiteral("AllCells of real row %1: %2, not %3").arg(R).arg(G.AllCells(KeyCol, R), Row.Key);
        }
        return Faults;
    }

    quint32 Seed() const
    {
        bool Ok = false;
        const quint32 Given = qEnvironmentVariable("CFG_HIDDEN_MODEL_SEED").toUInt(&Ok);
        return Ok ? Given : 136;
    }
    // Default runs, or as many as CFG_HIDDEN_MODEL_RUNS asks.
    static int Runs(int Default)
    {
        bool Ok = false;
        const int Given = qEnvironmentVariable("CFG_HIDDEN_MODEL_RUNS").toInt(&Ok);
        return Ok && Given > 0 ? Given : Default;
    }

    std::unique_ptr<TExGridForm> F;
    THiddenModel M;
    QRandomGenerator Random;
    int NextKey = 0;
};

TEST_F(ExGridHiddenModelTest, EveryRowKeepsItsCellsAndHiddenStateThroughRandomSequences)
{
    CheckSequences([this] { return Step(); }, {Runs(120)});
}

TEST_F(ExGridHiddenModelTest, RunsOfHidesUpOrDownAndInsertsAtOnePlaceKeepEveryRow)
{
    CheckSequences([this] { return Random.bounded(5) < 3 ? RunStep() : Step(); }, {Runs(120)});
}

TEST_F(ExGridHiddenModelTest, MovesAndSortsAmongHiddenRowsKeepEveryRowAndHeight)
{
    CheckSequences([this] {
        const quint32 Kind = Random.bounded(6);
        return Kind < 2 ? ReorderStep() : Kind < 4 ? RunStep() : Step();
    }, {Runs(120)});
}

TEST_F(ExGridHiddenModelTest, RowsHiddenAndShownOneByOneInRandomOrderOnThousandsOfRowsKeepEveryRow)
{
    // 1,200 of 3,000 rows hidden at random, then a row hidden or shown
    // anywhere, mostly; each tenth step checked, as a check reads every row.
    CheckSequences([this] { return ScatterStep(); },
                   {.Runs = Runs(2), .LeastRows = 3000, .MostRows = 3000, .Scattered = 1200, .Steps = 250, .CheckEvery = 10});
}

} // namespace

} // namespace ex_grid_hidden_model_test
