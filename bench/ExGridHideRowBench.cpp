// HideRow one call a row against QTableView::setRowHidden of the same rows,
// both on a shown 800 x 600 offscreen form over 10 columns of texts
// (arguments: the rows, then the calls). The rows hidden are spread over
// the grid in mixed order (row i * HideStride modulo the rows, i from 1 on),
// each a real row, as the view takes a model row. `HideRowEach` and
// `SetRowHiddenEach` time the calls alone, the events they leave handled
// after the timing; the `Painted` pair times the calls and the handling of
// those events (the repaint they ask for), as a user waits for both. The
// grid's rows come back by UnHideRowsAll and the view's by setRowHidden
// (false) of each, untimed. Each run checks every shown row's texts
// against the rows it hid. The `Run` pairs hide rows in order instead
// (arguments: the rows, the step, 1 from the top or 0 from the bottom):
// every row (step 1) or every tenth, from the first or from the last.
// The `Random` pairs hide every row or every tenth in an order drawn once
// (a fixed seed, the same for both), the `ShowRandom` pairs show them
// again one call a row in another such order, the rows hidden untimed
// before (the grid's by HideRow from the bottom up).
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using bench::GridCols;
using bench::GridText;

// Prime, so that it walks every row of 10,000 or 100,000 before one comes
// again.
constexpr Integer HideStride = 7919;

std::vector<Integer> RowsToHide(Integer Rows, Integer Calls)
{
    std::vector<Integer> Hide;
    Hide.reserve(std::size_t(Calls));
    for (Integer I = 1; I <= Calls; ++I)
        Hide.push_back(Integer(Int64(I) * HideStride % Rows));
    return Hide;
}

// Every Step-th row, from the first row down or from the last row up.
std::vector<Integer> RowsInOrder(Integer Rows, Integer Step, bool FromTop)
{
    std::vector<Integer> Hide;
    for (Integer R = 0; R < Rows; R += Step)
        Hide.push_back(R);
    if (!FromTop)
        std::reverse(Hide.begin(), Hide.end());
    return Hide;
}

// Every Step-th row in an order drawn from Seed.
std::vector<Integer> RowsAtRandom(Integer Rows, Integer Step, unsigned Seed)
{
    std::vector<Integer> Hide = RowsInOrder(Rows, Step, true);
    std::shuffle(Hide.begin(), Hide.end(), std::mt19937(Seed));
    return Hide;
}

constexpr unsigned HideSeed = 153;
constexpr unsigned ShowSeed = 351;

// The third argument: below 0 mixed order, 1 from the top, 0 from the
// bottom, 2 at random.
std::vector<Integer> RowsOfCase(const benchmark::State& State)
{
    const auto Rows = Integer(State.range(0));
    const auto Step = Integer(State.range(1));
    if (State.range(2) < 0)
        return RowsToHide(Rows, Step);
    if (State.range(2) == 2)
        return RowsAtRandom(Rows, Step, HideSeed);
    return RowsInOrder(Rows, Step, State.range(2) == 1);
}

// The rows left shown, ascending.
std::vector<Integer> RowsLeft(Integer Rows, std::vector<Integer> Hidden)
{
    std::sort(Hidden.begin(), Hidden.end());
    std::vector<Integer> Left;
    Left.reserve(std::size_t(Rows));
    for (Integer R = 0; R < Rows; ++R)
        if (!std::binary_search(Hidden.begin(), Hidden.end(), R))
            Left.push_back(R);
    return Left;
}

// Until no event is left: a pass posts more (the view's delayed layout asks
// for a repaint), and an event left over would spare the next timed calls
// the waking of the event loop that the first repaint they ask for costs.
void HandleEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
}

struct THideRowGrid : bench::TTextGrid<TExStringGrid> {
    explicit THideRowGrid(Integer Rows) : TTextGrid(Rows, 0)
    {
        Fill(0, Rows);
        Form->Show();
        QTest::qWaitForWindowExposed(Form->Handle());
    }

    // Whether display row D shows text row Real in its first and last
    // column.
    bool Shows(Integer D, Integer Real) const
    {
        return Grid->Cells(0, D) == GridText(0, Real) && Grid->Cells(GridCols - 1, D) == GridText(GridCols - 1, Real);
    }
};

struct THideRowView {
    explicit THideRowView(Integer Rows) : Model(Rows, GridCols)
    {
        bench::EnsureApplication();
        bench::GridTexts(Rows);
        bench::FillModel(Model, Rows);
        View.setModel(&Model);
        View.resize(800, 600);
        View.show();
        QTest::qWaitForWindowExposed(&View);
    }

    QStandardItemModel Model;
    QTableView View;
};

// The events handled inside the timing, or after it; out of line, so that
// an instruction count can take it alone (callgrind's --toggle-collect).
[[gnu::noinline]] void HandleEventsTimed(benchmark::State& State, bool Timed)
{
    if (!Timed)
        State.PauseTiming();
    HandleEvents();
    if (Timed)
        State.PauseTiming();
}

void HideRowEach(benchmark::State& State, bool Painted)
{
    const auto Rows = Integer(State.range(0));
    const std::vector<Integer> Hide = RowsOfCase(State);
    const std::vector<Integer> Left = RowsLeft(Rows, Hide);
    THideRowGrid& Subject = bench::OnceOfSize<THideRowGrid>(Rows);
    TExStringGrid& G = *Subject.Grid;
    bool Kept = true;
    for (auto _ : State) {
        for (const Integer R : Hide)
            G.HideRow(R);
        HandleEventsTimed(State, Painted);
        Kept = Kept && G.ShownRowCount() == Integer(Left.size()) && G.NumHiddenRows() == Integer(Hide.size());
        for (Integer D = 0; Kept && D < G.ShownRowCount(); ++D)
            Kept = G.RealRowIndex(D) == Left[std::size_t(D)] && Subject.Shows(D, Left[std::size_t(D)]);
        G.UnHideRowsAll();
        for (Integer D = 0; Kept && D < Rows; ++D)
            Kept = Subject.Shows(D, D);
        HandleEvents();
        State.ResumeTiming();
    }
    if (!Kept || G.RowCount() != Rows)
        State.SkipWithError("rows not in their places");
}

void SetRowHiddenEach(benchmark::State& State, bool Painted)
{
    const auto Rows = Integer(State.range(0));
    const std::vector<Integer> Hide = RowsOfCase(State);
    THideRowView& Subject = bench::OnceOfSize<THideRowView>(Rows);
    QTableView& V = Subject.View;
    bool Kept = true;
    for (auto _ : State) {
        for (const Integer R : Hide)
            V.setRowHidden(R, true);
        HandleEventsTimed(State, Painted);
        Kept = Kept && V.verticalHeader()->hiddenSectionCount() == Integer(Hide.size());
        for (const Integer R : Hide)
            V.setRowHidden(R, false);
        HandleEvents();
        Kept = Kept && V.verticalHeader()->hiddenSectionCount() == 0;
        State.ResumeTiming();
    }
    if (!Kept || Subject.Model.rowCount() != Rows)
        State.SkipWithError("rows not hidden and shown as asked");
}

// The rows of the case hidden untimed, then shown again one call a row in
// another random order.
void ShowRowEach(benchmark::State& State, bool Painted)
{
    const auto Rows = Integer(State.range(0));
    const auto Step = Integer(State.range(1));
    const std::vector<Integer> Hidden = RowsInOrder(Rows, Step, false);
    const std::vector<Integer> Show = RowsAtRandom(Rows, Step, ShowSeed);
    THideRowGrid& Subject = bench::OnceOfSize<THideRowGrid>(Rows);
    TExStringGrid& G = *Subject.Grid;
    bool Kept = true;
    for (auto _ : State) {
        State.PauseTiming();
        for (const Integer R : Hidden)
            G.HideRow(R);
        HandleEvents();
        Kept = Kept && G.NumHiddenRows() == Integer(Hidden.size());
        State.ResumeTiming();
        for (const Integer R : Show)
            G.UnHideRow(R);
        HandleEventsTimed(State, Painted);
        Kept = Kept && G.NumHiddenRows() == 0 && G.RowCount() == Rows;
        for (Integer D = 0; Kept && D < Rows; ++D)
            Kept = Subject.Shows(D, D);
        HandleEvents();
        State.ResumeTiming();
    }
    if (!Kept)
        State.SkipWithError("rows not in their places");
}

void SetRowShownEach(benchmark::State& State, bool Painted)
{
    const auto Rows = Integer(State.range(0));
    const auto Step = Integer(State.range(1));
    const std::vector<Integer> Hidden = RowsInOrder(Rows, Step, false);
    const std::vector<Integer> Show = RowsAtRandom(Rows, Step, ShowSeed);
    THideRowView& Subject = bench::OnceOfSize<THideRowView>(Rows);
    QTableView& V = Subject.View;
    bool Kept = true;
    for (auto _ : State) {
        State.PauseTiming();
        for (const Integer R : Hidden)
            V.setRowHidden(R, true);
        HandleEvents();
        Kept = Kept && V.verticalHeader()->hiddenSectionCount() == Integer(Hidden.size());
        State.ResumeTiming();
        for (const Integer R : Show)
            V.setRowHidden(R, false);
        HandleEventsTimed(State, Painted);
        Kept = Kept && V.verticalHeader()->hiddenSectionCount() == 0;
        State.ResumeTiming();
    }
    if (!Kept || Subject.Model.rowCount() != Rows)
        State.SkipWithError("rows not hidden and shown as asked");
}

// The calls at two counts a size, so that the growth in the calls shows.
void HideCounts(benchmark::internal::Benchmark* Case)
{
    for (const Integer Rows : {Integer(1000), Integer(10000), bench::GridRows})
        for (const Integer Calls : {Rows / 100, Rows / 10})
            Case->Args({Rows, Calls, -1});
}

// Every row and every tenth, from the top and from the bottom.
void HideRuns(benchmark::internal::Benchmark* Case)
{
    for (const Integer Step : {1, 10})
        for (const Integer FromTop : {0, 1})
            for (const Integer Rows : {Integer(10000), bench::GridRows})
                Case->Args({Rows, Step, FromTop});
}

// Every row and every tenth at random, at three sizes.
void RandomRuns(benchmark::internal::Benchmark* Case)
{
    for (const Integer Step : {1, 10})
        for (const Integer Rows : {Integer(1000), Integer(10000), bench::GridRows})
            Case->Args({Rows, Step, 2});
}

void BM_ExGridHideRowEach(benchmark::State& State) { HideRowEach(State, false); }
void BM_TableViewSetRowHiddenEach(benchmark::State& State) { SetRowHiddenEach(State, false); }
void BM_ExGridHideRowEachPainted(benchmark::State& State) { HideRowEach(State, true); }
void BM_TableViewSetRowHiddenEachPainted(benchmark::State& State) { SetRowHiddenEach(State, true); }

BENCHMARK(BM_ExGridHideRowEach)->Apply(HideCounts)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowHiddenEach)->Apply(HideCounts)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridHideRowEachPainted)->Apply(HideCounts)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowHiddenEachPainted)->Apply(HideCounts)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ExGridHideRowRun(benchmark::State& State) { HideRowEach(State, false); }
void BM_TableViewSetRowHiddenRun(benchmark::State& State) { SetRowHiddenEach(State, false); }
void BM_ExGridHideRowRunPainted(benchmark::State& State) { HideRowEach(State, true); }
void BM_TableViewSetRowHiddenRunPainted(benchmark::State& State) { SetRowHiddenEach(State, true); }

BENCHMARK(BM_ExGridHideRowRun)->Apply(HideRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowHiddenRun)->Apply(HideRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridHideRowRunPainted)->Apply(HideRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowHiddenRunPainted)->Apply(HideRuns)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ExGridHideRowRandom(benchmark::State& State) { HideRowEach(State, false); }
void BM_TableViewSetRowHiddenRandom(benchmark::State& State) { SetRowHiddenEach(State, false); }
void BM_ExGridHideRowRandomPainted(benchmark::State& State) { HideRowEach(State, true); }
void BM_TableViewSetRowHiddenRandomPainted(benchmark::State& State) { SetRowHiddenEach(State, true); }
void BM_ExGridUnHideRowRandom(benchmark::State& State) { ShowRowEach(State, false); }
void BM_TableViewSetRowShownRandom(benchmark::State& State) { SetRowShownEach(State, false); }
void BM_ExGridUnHideRowRandomPainted(benchmark::State& State) { ShowRowEach(State, true); }
void BM_TableViewSetRowShownRandomPainted(benchmark::State& State) { SetRowShownEach(State, true); }

BENCHMARK(BM_ExGridHideRowRandom)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowHiddenRandom)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridHideRowRandomPainted)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowHiddenRandomPainted)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridUnHideRowRandom)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowShownRandom)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridUnHideRowRandomPainted)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewSetRowShownRandomPainted)->Apply(RandomRuns)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
