// The string grid's hidden rows against Qt's filter proxy, 100,000 rows of
// 10 columns: hiding every second row by list and showing it again,
// showing 1,000 or 10,000 rows hidden apart by index (argument: the rows
// hidden), and converting every display row to its real row with 1,000 rows
// hidden. The proxy filters the same rows out of a QStandardItemModel of
// the same cells, lets them all pass again and maps its rows back to the
// source. Showing every row again, the proxy takes its fast path
// (invalidate(), which drops its mapping and builds it anew), as the grid
// brings every hidden row back in one pass.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

using bench::GridCols;
using bench::GridRows;

constexpr Integer HiddenByIndex = 1000;

bool HiddenByIndexRow(Integer R)
{
    return R % (GridRows / HiddenByIndex) == 1;
}

struct TBenchGrid : bench::TTextGrid<TExStringGrid> {
    TBenchGrid() : TTextGrid(GridRows, 0) { Fill(0, GridRows); }
};

// Rows pass while hiding is off, or when their filter says so.
class TBenchProxy : public QSortFilterProxyModel {
public:
    std::function<bool(int)> Hidden;

    void Refilter() { invalidateFilter(); }
    // The mapping dropped and built anew at the next question.
    void Rebuild() { invalidate(); }

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex&) const override
    {
        return !Hidden || !Hidden(SourceRow);
    }
};

struct TProxiedModel {
    TProxiedModel() : Model(GridRows, GridCols)
    {
        bench::FillModel(Model, GridRows);
        Proxy.setSourceModel(&Model);
    }

    QStandardItemModel Model;
    TBenchProxy Proxy;
};

TBenchGrid& Grid()
{
    return bench::Once<TBenchGrid>();
}

TProxiedModel& ProxiedModel()
{
    return bench::Once<TProxiedModel>();
}

void BM_ExGridHideShowEveryOtherRow(benchmark::State& State)
{
    TExStringGrid& G = *Grid().Grid;
    TIntList Rows(0, 0);
    for (Integer R = 1; R < GridRows; R += 2)
        Rows.Add(R);
    for (auto _ : State) {
        G.HideRowList(&Rows);
        benchmark::DoNotOptimize(G.RowCount());
        G.UnHideRowList();
        G.SetFilterLevel(G.FilterLevel() - 1);
        benchmark::DoNotOptimize(G.RowCount());
    }
    if (G.RowCount() != GridRows || G.Cells(3, 5) != bench::GridText(3, 5))
        State.SkipWithError("rows not restored");
}
BENCHMARK(BM_ExGridHideShowEveryOtherRow)->Unit(benchmark::kMillisecond);

void BM_ProxyFilterEveryOtherRow(benchmark::State& State)
{
    TBenchProxy& P = ProxiedModel().Proxy;
    for (auto _ : State) {
        P.Hidden = [](int R) { return R % 2 == 1; };
        P.Refilter();
        benchmark::DoNotOptimize(P.rowCount());
        P.Hidden = nullptr;
        P.Refilter();
        benchmark::DoNotOptimize(P.rowCount());
    }
    if (P.rowCount() != GridRows)
        State.SkipWithError("rows not restored");
}
BENCHMARK(BM_ProxyFilterEveryOtherRow)->Unit(benchmark::kMillisecond);

// Every Step-th row from row 1 on, as many as the argument asks.
Integer HiddenApartStep(const benchmark::State& State)
{
    return GridRows / Integer(State.range(0));
}

void BM_ExGridUnHideRowsAll(benchmark::State& State)
{
    TExStringGrid& G = *Grid().Grid;
    const Integer Step = HiddenApartStep(State);
    for (auto _ : State) {
        State.PauseTiming();
        for (Integer R = GridRows - Step + 1; R > 0; R -= Step)
            G.HideRow(R);
        State.ResumeTiming();
        G.UnHideRowsAll();
    }
    if (G.RowCount() != GridRows || G.Cells(3, 1) != bench::GridText(3, 1) ||
        G.Cells(3, GridRows - 1) != bench::GridText(3, GridRows - 1))
        State.SkipWithError("rows not restored");
}
// Ten runs: the untimed hiding before each would otherwise make the run long.
BENCHMARK(BM_ExGridUnHideRowsAll)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ProxyShowRowsAll(benchmark::State& State)
{
    TBenchProxy& P = ProxiedModel().Proxy;
    const Integer Step = HiddenApartStep(State);
    for (auto _ : State) {
        State.PauseTiming();
        P.Hidden = [Step](int R) { return R % Step == 1; };
        P.Rebuild();
        benchmark::DoNotOptimize(P.rowCount());
        State.ResumeTiming();
        P.Hidden = nullptr;
        P.Rebuild();
        benchmark::DoNotOptimize(P.rowCount());
    }
    if (P.rowCount() != GridRows)
        State.SkipWithError("rows not restored");
}
BENCHMARK(BM_ProxyShowRowsAll)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_ExGridRealRowIndex(benchmark::State& State)
{
    TExStringGrid& G = *Grid().Grid;
    for (Integer R = GridRows - 1; R >= 0; --R)
        if (HiddenByIndexRow(R))
            G.HideRows(R, R);
    for (auto _ : State) {
        Int64 Sum = 0;
        for (Integer D = 0; D < G.RowCount(); ++D)
            Sum += G.RealRowIndex(D);
        benchmark::DoNotOptimize(Sum);
    }
    State.counters["rows"] = G.RowCount();
    G.UnHideRowsAll();
}
BENCHMARK(BM_ExGridRealRowIndex)->Unit(benchmark::kMillisecond);

void BM_ProxyMapToSource(benchmark::State& State)
{
    TBenchProxy& P = ProxiedModel().Proxy;
    P.Hidden = [](int R) { return HiddenByIndexRow(R); };
    P.Refilter();
    for (auto _ : State) {
        Int64 Sum = 0;
        const int Rows = P.rowCount();
        for (int D = 0; D < Rows; ++D)
            Sum += P.mapToSource(P.index(D, 0)).row();
        benchmark::DoNotOptimize(Sum);
    }
    State.counters["rows"] = P.rowCount();
    P.Hidden = nullptr;
    P.Refilter();
}
BENCHMARK(BM_ProxyMapToSource)->Unit(benchmark::kMillisecond);

} // namespace
