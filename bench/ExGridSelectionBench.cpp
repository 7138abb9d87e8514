// The string grid's selection as text against joining the same texts read
// from a QStandardItemModel: 100,000 rows of 10 columns, all selected, cells
// joined by tabs and rows by CR LF.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace {

using bench::GridCols;
using bench::GridRows;

void BM_ExGridSelectedText(benchmark::State& State)
{
    bench::TTextGrid<TExStringGrid> B(GridRows, 0);
    TExStringGrid* Grid = B.Grid;
    Grid->SetFixedCols(0);
    B.Fill(0, GridRows);
    Grid->SelectCells(0, 0, GridCols - 1, GridRows - 1);
    qsizetype Length = 0;
    for (auto _ : State) {
        const String Text = Grid->SelectedText();
        Length = Text.size();
        benchmark::DoNotOptimize(Text.constData());
    }
    State.counters["chars"] = double(Length);
}
BENCHMARK(BM_ExGridSelectedText)->Unit(benchmark::kMillisecond);

// The same join as SelectedText, over the model's display texts.
String ModelText(const QStandardItemModel& Model)
{
    String Text;
    for (int R = 0; R < Model.rowCount(); ++R) {
        if (R > 0)
            Text += QStringLiteral("\r\n");
        for (int C = 0; C < Model.columnCount(); ++C) {
            if (C > 0)
                Text += QChar(u'\t');
            Text += Model.data(Model.index(R, C)).toString();
        }
    }
    return Text;
}

void BM_ModelJoinedText(benchmark::State& State)
{
    bench::EnsureApplication();
    QStandardItemModel Model(GridRows, GridCols);
    bench::FillModel(Model, GridRows);
    qsizetype Length = 0;
    for (auto _ : State) {
        const String Text = ModelText(Model);
        Length = Text.size();
        benchmark::DoNotOptimize(Text.constData());
    }
    State.counters["chars"] = double(Length);
}
BENCHMARK(BM_ModelJoinedText)->Unit(benchmark::kMillisecond);

} // namespace
