// The string grid's cell access by real row and its row operations against
// a QStandardItemModel of the same cells, 100,000 rows of 10 columns with
// 1,000 rows hidden, spread over the grid: reading every cell by real row
// (hidden rows included), then removing 1,000 rows in the middle and
// inserting 1,000 there again (the reads come first, while every cell
// still holds its text).
//
// Removing rows one at a time (RemoveRows(R, 1)) from a grid with three
// rows in ten hidden, spread over it, by index (HideRows, ten rows in every
// thirty) or by a filter (the rows whose first cell ends in 1, 4 or 7),
// against the same grid with none hidden and against a QStandardItemModel
// under a QSortFilterProxyModel that filters the same rows out, whose
// source row behind the proxy's row is removed (arguments: the rows, the
// calls, a tenth of the rows, and the span: the calls remove the shown row
// (i * 7919) modulo the rows shown, or with a span of 1,000 modulo 1,000
// counted from the last row shown up, where no row store moves more than
// the thousand rows after it). The grid, or the model and its proxy, is
// made and its rows hidden untimed before each run, and each run checks
// the rows it left.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

using bench::GridCols;
using bench::GridRows;

constexpr Integer HiddenRows = 1000;
constexpr Integer BlockRows = 1000;
constexpr Integer Middle = GridRows / 2;

struct TRowsBenchGrid : bench::TTextGrid<TExStringGrid> {
    TRowsBenchGrid() : TTextGrid(GridRows, 0)
    {
        Fill(0, GridRows);
        for (Integer R = GridRows - GridRows / HiddenRows / 2; R > 0; R -= GridRows / HiddenRows)
            Grid->HideRows(R, R);
    }
};

struct TRowsBenchModel {
    TRowsBenchModel() : Model(GridRows, GridCols)
    {
        bench::FillModel(Model, GridRows);
    }

    QStandardItemModel Model;
};

TRowsBenchGrid& RowsGrid()
{
    return bench::Once<TRowsBenchGrid>();
}

TRowsBenchModel& RowsModel()
{
    return bench::Once<TRowsBenchModel>();
}

void BM_ExGridAllCellsByRealRow(benchmark::State& State)
{
    TExStringGrid& G = *RowsGrid().Grid;
    const Integer Rows = G.AllRowCount();
    for (auto _ : State) {
        Int64 Length = 0;
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                Length += G.AllCells(C, R).size();
        benchmark::DoNotOptimize(Length);
    }
    State.counters["rows"] = Rows;
}
BENCHMARK(BM_ExGridAllCellsByRealRow)->Unit(benchmark::kMillisecond);

void BM_ModelDataEveryCell(benchmark::State& State)
{
    QStandardItemModel& M = RowsModel().Model;
    const int Rows = M.rowCount();
    for (auto _ : State) {
        Int64 Length = 0;
        for (int R = 0; R < Rows; ++R)
            for (int C = 0; C < GridCols; ++C)
                Length += M.data(M.index(R, C)).toString().size();
        benchmark::DoNotOptimize(Length);
    }
    State.counters["rows"] = Rows;
}
BENCHMARK(BM_ModelDataEveryCell)->Unit(benchmark::kMillisecond);

void BM_ExGridRemoveInsertRows(benchmark::State& State)
{
    TExStringGrid& G = *RowsGrid().Grid;
    const Integer Rows = G.RowCount();
    for (auto _ : State) {
        G.RemoveRows(Middle, BlockRows);
        G.InsertRows(Middle, BlockRows, true);
        benchmark::DoNotOptimize(G.RowCount());
    }
    if (G.RowCount() != Rows || G.NumHiddenRows() != HiddenRows)
        State.SkipWithError("rows not in step");
    State.counters["hidden"] = G.NumHiddenRows();
}
BENCHMARK(BM_ExGridRemoveInsertRows)->Unit(benchmark::kMillisecond);

void BM_ModelRemoveInsertRows(benchmark::State& State)
{
    QStandardItemModel& M = RowsModel().Model;
    for (auto _ : State) {
        M.removeRows(Middle, BlockRows);
        M.insertRows(Middle, BlockRows);
        benchmark::DoNotOptimize(M.rowCount());
    }
    if (M.rowCount() != GridRows)
        State.SkipWithError("rows not in step");
}
BENCHMARK(BM_ModelRemoveInsertRows)->Unit(benchmark::kMillisecond);

enum class THiddenBy { hbNone, hbIndex, hbFilter };

// Prime, so that the removals walk the rows before one place comes again.
constexpr Integer RemoveStride = 7919;

// The shown row call I removes of Shown rows, anywhere or in the last Span.
Integer RemovedRow(Integer I, Integer Shown, Integer Span)
{
    if (Span <= 0 || Span >= Shown)
        return Integer(Int64(I) * RemoveStride % Shown);
    return Shown - 1 - Integer(Int64(I) * RemoveStride % Span);
}

// Ten rows in every thirty hidden by index, or the rows a filter of the
// first column's last digit (1, 4 or 7) takes.
struct TRemovalGrid : bench::TTextGrid<TExStringGrid> {
    TRemovalGrid(Integer Rows, THiddenBy How) : TTextGrid(Rows, 0)
    {
        Fill(0, Rows);
        if (How == THiddenBy::hbIndex) {
            for (Integer R = Rows - 30 + 10; R >= 0; R -= 30)
                Grid->HideRows(R, R + 9);
        } else if (How == THiddenBy::hbFilter) {
            TFilterData* F = Grid->Filter()->Add();
            F->SetColumn(0);
            F->SetCondition(QStringLiteral("!*1C0&!*4C0&!*7C0"));
            Grid->SetFilterActive(true);
        }
    }
};

void RemoveRowsOneByOne(benchmark::State& State, THiddenBy How)
{
    const auto Rows = Integer(State.range(0));
    const auto Calls = Integer(State.range(1));
    const auto Span = Integer(State.range(2));
    bench::GridTexts(Rows);
    bool Kept = true;
    Integer Hidden = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Subject = std::make_unique<TRemovalGrid>(Rows, How);
        TExStringGrid& G = *Subject->Grid;
        Hidden = G.NumHiddenRows();
        const Integer Shown = G.RowCount();
        State.ResumeTiming();
        for (Integer I = 1; I <= Calls; ++I)
            G.RemoveRows(RemovedRow(I, G.RowCount(), Span), 1);
        State.PauseTiming();
        Kept = Kept && G.RowCount() == Shown - Calls && G.NumHiddenRows() == Hidden &&
               G.AllRowCount() == Rows - Calls;
        Subject.reset();
        State.ResumeTiming();
    }
    if (!Kept)
        State.SkipWithError("rows not in step");
    State.counters["hidden"] = Hidden;
}

void BM_ExGridRemoveRowEachHiddenByIndex(benchmark::State& State)
{
    RemoveRowsOneByOne(State, THiddenBy::hbIndex);
}

void BM_ExGridRemoveRowEachFiltered(benchmark::State& State)
{
    RemoveRowsOneByOne(State, THiddenBy::hbFilter);
}

void BM_ExGridRemoveRowEachNoneHidden(benchmark::State& State)
{
    RemoveRowsOneByOne(State, THiddenBy::hbNone);
}

// The peer's proxy: the rows the grid's filter takes are filtered out, by
// the text of their first cell.
class TRemovalProxy : public QSortFilterProxyModel {
protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex&) const override
    {
        const QString Text = sourceModel()->index(SourceRow, 0).data().toString();
        return !(Text.endsWith(QLatin1String("1C0")) || Text.endsWith(QLatin1String("4C0")) ||
                 Text.endsWith(QLatin1String("7C0")));
    }
};

struct TRemovalModel {
    explicit TRemovalModel(Integer Rows) : Model(Rows, GridCols)
    {
        bench::GridTexts(Rows);
        bench::FillModel(Model, Rows);
        Proxy.setSourceModel(&Model);
        Proxy.rowCount();
    }

    QStandardItemModel Model;
    TRemovalProxy Proxy;
};

void BM_ProxyModelRemoveRowEach(benchmark::State& State)
{
    const auto Rows = Integer(State.range(0));
    const auto Calls = Integer(State.range(1));
    const auto Span = Integer(State.range(2));
    bench::EnsureApplication();
    bool Kept = true;
    int Hidden = 0;
    for (auto _ : State) {
        State.PauseTiming();
        auto Subject = std::make_unique<TRemovalModel>(Rows);
        QSortFilterProxyModel& P = Subject->Proxy;
        const int Shown = P.rowCount();
        Hidden = int(Rows) - Shown;
        State.ResumeTiming();
        for (Integer I = 1; I <= Calls; ++I) {
            const int Row = int(RemovedRow(I, P.rowCount(), Span));
            Subject->Model.removeRow(P.mapToSource(P.index(Row, 0)).row());
        }
        State.PauseTiming();
        Kept = Kept && P.rowCount() == Shown - int(Calls) && Subject->Model.rowCount() == int(Rows - Calls);
        Subject.reset();
        State.ResumeTiming();
    }
    if (!Kept)
        State.SkipWithError("rows not in step");
    State.counters["hidden"] = Hidden;
}

// A tenth of the rows removed, at 10,000 and 100,000 rows, anywhere and
// in the last 1,000 rows.
void RemovalCounts(benchmark::internal::Benchmark* Case)
{
    for (const Integer Span : {0, 1000})
        for (const Integer Rows : {Integer(10000), GridRows})
            Case->Args({Rows, Rows / 10, Span});
}

BENCHMARK(BM_ExGridRemoveRowEachHiddenByIndex)->Apply(RemovalCounts)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridRemoveRowEachFiltered)->Apply(RemovalCounts)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExGridRemoveRowEachNoneHidden)->Apply(RemovalCounts)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyModelRemoveRowEach)->Apply(RemovalCounts)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
