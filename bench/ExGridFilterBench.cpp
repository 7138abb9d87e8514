// Filtering 100,000 data rows of 10 columns in the string grid against Qt's
// filter proxy over a QStandardItemModel of the same cells: a text
// condition ("*ab*", no case) on a column of random words and a number
// condition (">500000") on a column of numbers such as "48213.75", each
// switched on and back off. The proxy filters the text column with
// setFilterWildcard and the number column with a filterAcceptsRow that
// compares the item's double; each change is followed by rowCount().
// The first filter, on 10,000 and 100,000 rows, and the number column's on
// 1,000,000 where large runs are wanted (the argument; the first rows of
// the same cells): each run switches the filter on in a grid filled anew
// and sets it in a proxy made anew over the model (both untimed), so that
// the filter timed is the grid's, and the proxy's, first; and each run
// starts from a heap whose free memory went back to the system, as a new
// process's heap has none, so that the memory the filter takes is fresh.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <random>

namespace {

constexpr Integer Cols = 10;
constexpr Integer DataRows = bench::GridRows;
constexpr Integer TextCol = 2;
constexpr Integer NumberCol = 5;
constexpr double NumberLimit = 500000;

// The cells of one data row: random words in TextCol, random numbers with
// two decimals in NumberCol, "R<row>C<col>" elsewhere; the same every run.
// Rows beyond DataRows are drawn on when a large case asks, after them, so
// the first rows are the same at every size.
struct TFilterBenchData {
    TFilterBenchData() { Grow(DataRows); }
    void Grow(Integer Rows)
    {
        Words.reserve(std::size_t(Rows));
        Numbers.reserve(std::size_t(Rows));
        for (Integer R = Integer(Words.size()); R < Rows; ++R) {
            String Word;
            for (int I = Length(Random); I > 0; --I)
                Word += QChar(u'a' + Letter(Random));
            Words.push_back(Word);
            Numbers.push_back(Cents(Random) / 100.0);
        }
    }
    String Cell(Integer C, Integer R) const
    {
        if (C == TextCol)
            return Words[std::size_t(R)];
        if (C == NumberCol)
            return QString::number(Numbers[std::size_t(R)], 'f', 2);
        return QStringLiteral("R%1C%2").arg(R).arg(C);
    }

    std::mt19937 Random{20261211};
    std::uniform_int_distribution<int> Letter{0, 25}, Length{4, 10}, Cents{0, 99999999};
    std::vector<String> Words;
    std::vector<double> Numbers;
};

// The cells of at least Rows rows.
const TFilterBenchData& Data(Integer Rows = DataRows)
{
    static TFilterBenchData D;
    D.Grow(Rows);
    return D;
}

struct TFilterGrid {
    explicit TFilterGrid(Integer Rows = DataRows)
    {
        bench::EnsureApplication();
        Form = std::make_unique<TForm>(nullptr);
        Grid = new TExStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetColCount(Cols);
        Grid->SetRowCount(Rows + 1);
        const TFilterBenchData& Cells = Data(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < Cols; ++C)
                Grid->SetCells(C, R + 1, Cells.Cell(C, R));
    }

    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid = nullptr;
};

TExStringGrid& FilterGrid()
{
    return *bench::Once<TFilterGrid>().Grid;
}

// The text column, without case.
class TTextProxy : public QSortFilterProxyModel {
public:
    TTextProxy()
    {
        setFilterKeyColumn(TextCol);
        setFilterCaseSensitivity(Qt::CaseInsensitive);
    }
};

// Rows pass while the number filter is off, or when the number is above the limit.
class TNumberProxy : public QSortFilterProxyModel {
public:
    void SetActive(bool Value)
    {
        Active = Value;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int SourceRow, const QModelIndex&) const override
    {
        return !Active || sourceModel()->index(SourceRow, NumberCol).data().toDouble() > NumberLimit;
    }

private:
    bool Active = false;
};

struct TFilterModel {
    explicit TFilterModel(Integer Rows) : Model(Rows, Cols)
    {
        const TFilterBenchData& Cells = Data(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < Cols; ++C) {
                auto* Item = new QStandardItem;
                if (C == NumberCol)
                    Item->setData(Cells.Numbers[std::size_t(R)], Qt::DisplayRole);
                else
                    Item->setText(Cells.Cell(C, R));
                Model.setItem(R, C, Item);
            }
        TextProxy.setSourceModel(&Model);
        NumberProxy.setSourceModel(&Model);
    }

    QStandardItemModel Model;
    TTextProxy TextProxy;
    TNumberProxy NumberProxy;
};

TFilterModel& FilterModel(Integer Rows = DataRows)
{
    return bench::OnceOfSize<TFilterModel>(Rows);
}

void SetCondition(TExStringGrid& G, Integer Column, const String& Condition)
{
    G.Filter()->Clear();
    TFilterData* F = G.Filter()->Add();
    F->SetColumn(SmallInt(Column));
    F->SetCondition(Condition);
    F->SetCaseSensitive(false);
}

void RunGridFilter(benchmark::State& State, Integer Column, const String& Condition)
{
    TExStringGrid& G = FilterGrid();
    SetCondition(G, Column, Condition);
    Integer Shown = 0;
    for (auto _ : State) {
        G.SetFilterActive(true);
        Shown = G.RowCount() - 1;
        G.SetFilterActive(false);
        benchmark::DoNotOptimize(G.RowCount());
    }
    State.counters["shown"] = Shown;
    if (G.RowCount() != DataRows + 1 || G.Cells(TextCol, 7) != Data().Cell(TextCol, 6))
        State.SkipWithError("rows not restored");
}

void BM_ExGridFilterText(benchmark::State& State)
{
    RunGridFilter(State, TextCol, QStringLiteral("*ab*"));
}
BENCHMARK(BM_ExGridFilterText)->Unit(benchmark::kMillisecond);

void BM_ProxyFilterWildcardText(benchmark::State& State)
{
    QSortFilterProxyModel& P = FilterModel().TextProxy;
    int Shown = 0;
    for (auto _ : State) {
        P.setFilterWildcard(QStringLiteral("*ab*"));
        Shown = P.rowCount();
        P.setFilterWildcard(QString());
        benchmark::DoNotOptimize(P.rowCount());
    }
    State.counters["shown"] = Shown;
}
BENCHMARK(BM_ProxyFilterWildcardText)->Unit(benchmark::kMillisecond);

void BM_ExGridFilterNumber(benchmark::State& State)
{
    RunGridFilter(State, NumberCol, QStringLiteral(">500000"));
}
BENCHMARK(BM_ExGridFilterNumber)->Unit(benchmark::kMillisecond);

void BM_ProxyFilterNumber(benchmark::State& State)
{
    TNumberProxy& P = FilterModel().NumberProxy;
    int Shown = 0;
    for (auto _ : State) {
        P.SetActive(true);
        Shown = P.rowCount();
        P.SetActive(false);
        benchmark::DoNotOptimize(P.rowCount());
    }
    State.counters["shown"] = Shown;
}
BENCHMARK(BM_ProxyFilterNumber)->Unit(benchmark::kMillisecond);

// Pages the process was given so far (minor faults).
long PagesTaken()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_minflt;
}

// The pages a run's filter took, on average.
void CountPages(benchmark::State& State, long Pages)
{
    State.counters["pages"] = benchmark::Counter(double(Pages), benchmark::Counter::kAvgIterations);
}

void RunGridFirstFilter(benchmark::State& State, Integer Column, const String& Condition)
{
    Integer Shown = 0;
    long Pages = 0;
    for (auto _ : State) {
        State.PauseTiming();
        malloc_trim(0);
        auto Fresh = std::make_unique<TFilterGrid>(Integer(State.range(0)));
        SetCondition(*Fresh->Grid, Column, Condition);
        const long Before = PagesTaken();
        State.ResumeTiming();
        Fresh->Grid->SetFilterActive(true);
        Shown = Fresh->Grid->RowCount() - 1;
        State.PauseTiming();
        Pages += PagesTaken() - Before;
        Fresh.reset();
        State.ResumeTiming();
    }
    State.counters["shown"] = Shown;
    CountPages(State, Pages);
}

// A proxy over the kept model, made untimed; Set switches its filter on.
template <class TProxy>
void RunProxyFirstFilter(benchmark::State& State, const std::function<void(TProxy&)>& Set)
{
    QStandardItemModel& M = FilterModel(Integer(State.range(0))).Model;
    int Shown = 0;
    long Pages = 0;
    for (auto _ : State) {
        State.PauseTiming();
        malloc_trim(0);
        auto P = std::make_unique<TProxy>();
        P->setSourceModel(&M);
        const long Before = PagesTaken();
        State.ResumeTiming();
        Set(*P);
        Shown = P->rowCount();
        State.PauseTiming();
        Pages += PagesTaken() - Before;
        P.reset();
        State.ResumeTiming();
    }
    State.counters["shown"] = Shown;
    CountPages(State, Pages);
}

void BM_ExGridFirstFilterText(benchmark::State& State)
{
    RunGridFirstFilter(State, TextCol, QStringLiteral("*ab*"));
}
BENCHMARK(BM_ExGridFirstFilterText)->Arg(10000)->Arg(DataRows)->Unit(benchmark::kMillisecond);

void BM_ProxyFirstFilterWildcardText(benchmark::State& State)
{
    RunProxyFirstFilter<TTextProxy>(State, [](TTextProxy& P) { P.setFilterWildcard(QStringLiteral("*ab*")); });
}
BENCHMARK(BM_ProxyFirstFilterWildcardText)->Arg(10000)->Arg(DataRows)->Unit(benchmark::kMillisecond);

void BM_ExGridFirstFilterNumber(benchmark::State& State)
{
    RunGridFirstFilter(State, NumberCol, QStringLiteral(">500000"));
}
BENCHMARK(BM_ExGridFirstFilterNumber)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ProxyFirstFilterNumber(benchmark::State& State)
{
    RunProxyFirstFilter<TNumberProxy>(State, [](TNumberProxy& P) { P.SetActive(true); });
}
BENCHMARK(BM_ProxyFirstFilterNumber)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

} // namespace
