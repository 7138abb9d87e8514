// The string grid's sort against Qt's sort proxy, 1,000, 10,000 and
// 100,000 data rows of 10 columns, and 1,000,000 in a large run (the
// argument; the first rows of the same data) made from a fixed seed before
// any timing: column 0 holds words of eight letters, column 1 numbers such
// as "48213.75", the others short words. The grid sorts with its default
// settings (the automatic style); the proxy sorts a QStandardItemModel of
// the same cells, the number column as items holding the double. Each grid
// run starts from the same unsorted order (put back untimed), each proxy
// run is a fresh proxy of which only sort() is timed.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

using bench::GridCols;
using bench::GridRows;

constexpr Integer TextColumn = 0;
constexpr Integer NumberColumn = 1;

// The rows come from one random sequence: the first GridRows made at first
// use, the rows beyond only when a large case asks, continuing the sequence,
// so every size sorts the first rows of the same data.
class TSortData {
public:
    const String& Text(Integer C, Integer R) const { return Texts[std::size_t(R * GridCols + C)]; }
    double Number(Integer R) const { return Numbers[std::size_t(R)]; }

    void MakeRows(Integer Rows)
    {
        if (Integer(Numbers.size()) >= Rows)
            return;
        Texts.reserve(std::size_t(Rows * GridCols));
        Numbers.reserve(std::size_t(Rows));
        for (Integer R = Integer(Numbers.size()); R < Rows; ++R) {
            for (Integer C = 0; C < GridCols; ++C) {
                if (C == NumberColumn) {
                    Numbers.push_back(Cents(Random) / 100.0);
                    Texts.push_back(QString::number(Numbers.back(), 'f', 2));
                } else {
                    Texts.push_back(Word(C == TextColumn ? 8 : 4));
                }
            }
        }
    }

private:
    String Word(int Length)
    {
        String W(Length, u' ');
        for (int I = 0; I < Length; ++I)
            W[I] = QChar(Letter(Random));
        return W;
    }

    std::mt19937 Random{20261211};
    std::uniform_int_distribution<int> Letter{'a', 'z'};
    std::uniform_int_distribution<int> Cents{0, 99999999};
    std::vector<String> Texts;
    std::vector<double> Numbers;
};

// The data of at least Rows rows (never fewer than GridRows).
const TSortData& Data(Integer Rows = GridRows)
{
    static TSortData D;
    D.MakeRows(std::max(Rows, GridRows));
    return D;
}

// A header row and the data rows below it.
struct TSortGrid {
    explicit TSortGrid(Integer Rows)
    {
        bench::EnsureApplication();
        const TSortData& D = Data(Rows);
        Form = std::make_unique<TForm>(nullptr);
        Grid = new TExStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetColCount(GridCols);
        Grid->SetRowCount(Rows + 1);
        Grid->SetFixedRows(1);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                Grid->SetCells(C, R + 1, D.Text(C, R));
    }

    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid = nullptr;
};

struct TSortModel {
    explicit TSortModel(Integer Rows) : Model(Rows, GridCols)
    {
        const TSortData& D = Data(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < GridCols; ++C) {
                auto* Item = new QStandardItem;
                if (C == NumberColumn)
                    Item->setData(D.Number(R), Qt::DisplayRole);
                else
                    Item->setText(D.Text(C, R));
                Model.setItem(R, C, Item);
            }
    }

    QStandardItemModel Model;
};

bool SortedAscending(TExStringGrid& G, Integer Col, bool Numbers)
{
    for (Integer R = 2; R < G.RowCount(); ++R) {
        const String A = G.Cells(Col, R - 1), B = G.Cells(Col, R);
        if (Numbers ? A.toDouble() > B.toDouble() : A > B)
            return false;
    }
    return true;
}

void GridSort(benchmark::State& State, Integer Col)
{
    const Integer Rows = Integer(State.range(0));
    TExStringGrid& G = *bench::OnceOfSize<TSortGrid>(Rows).Grid;
    G.InitSortXRef();
    const Int64 ComparesBefore = G.Compares;
    for (auto _ : State) {
        G.Sort(Col, sdAscending);
        State.PauseTiming();
        const bool Sorted = SortedAscending(G, Col, Col == NumberColumn);
        G.QUnSort();
        State.ResumeTiming();
        if (!Sorted)
            State.SkipWithError("rows not sorted");
    }
    if (G.Cells(TextColumn, 1) != Data().Text(TextColumn, 0))
        State.SkipWithError("unsorted order not restored");
    // The comparisons a sort makes over n log2 n: flat where the sort's
    // work grows as n log n, whatever the caches do to its time.
    const double Compares = double(G.Compares - ComparesBefore) / double(State.iterations());
    State.counters["compares_per_nlogn"] = Compares / (double(Rows) * std::log2(double(Rows)));
}

void ProxySort(benchmark::State& State, Integer Col)
{
    QStandardItemModel& M = bench::OnceOfSize<TSortModel>(Integer(State.range(0))).Model;
    for (auto _ : State) {
        State.PauseTiming();
        auto Proxy = std::make_unique<QSortFilterProxyModel>();
        Proxy->setSourceModel(&M);
        State.ResumeTiming();
        Proxy->sort(Col, Qt::AscendingOrder);
        State.PauseTiming();
        benchmark::DoNotOptimize(Proxy->rowCount());
        Proxy.reset();
        State.ResumeTiming();
    }
}

void BM_ExGridSortTextColumn(benchmark::State& State)
{
    GridSort(State, TextColumn);
}
BENCHMARK(BM_ExGridSortTextColumn)->Arg(1000)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ProxySortTextColumn(benchmark::State& State)
{
    ProxySort(State, TextColumn);
}
BENCHMARK(BM_ProxySortTextColumn)->Arg(1000)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ExGridSortNumberColumn(benchmark::State& State)
{
    GridSort(State, NumberColumn);
}
BENCHMARK(BM_ExGridSortNumberColumn)->Arg(1000)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ProxySortNumberColumn(benchmark::State& State)
{
    ProxySort(State, NumberColumn);
}
BENCHMARK(BM_ProxySortNumberColumn)->Arg(1000)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

} // namespace
