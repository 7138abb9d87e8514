// Grouping the string grid and taking the groups apart against a
// QStandardItemModel that does the same with its rows: of 10 columns, the
// second a key that starts a new group every 10 rows (10,000 groups in
// 100,000 rows), already in the key's order. The grid runs Group (which
// sorts on the key, takes the column out, puts a header row above each
// group and makes it a node) and UnGroup (header rows out, column back with
// each row's value); the model moves its rows under 10,000 parent items,
// the key's item going into the parent, and back to the top level, the key
// made again and the parents removed.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using bench::GridCols;

constexpr Integer KeyCol = 1;
constexpr Integer GroupRows = 10;

QString KeyOf(Integer Row)
{
    return QStringLiteral("G%1").arg(Row / GroupRows, 7, 10, QChar(u'0'));
}

struct TGroupBenchGrid : bench::TTextGrid<TExStringGrid> {
    explicit TGroupBenchGrid(Integer Rows) : TTextGrid(Rows, 0)
    {
        Fill(0, Rows);
        for (Integer R = 0; R < Rows; ++R)
            Grid->SetCells(KeyCol, R, KeyOf(R));
    }
};

struct TGroupBenchModel {
    explicit TGroupBenchModel(Integer Rows) : Model(Rows, GridCols)
    {
        bench::GridTexts(Rows);
        bench::FillModel(Model, Rows);
        for (Integer R = 0; R < Rows; ++R)
            Model.item(int(R), KeyCol)->setText(KeyOf(R));
    }

    QStandardItemModel Model;
};

void BM_ExGridGroupUnGroup(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    TExStringGrid& G = *bench::OnceOfSize<TGroupBenchGrid>(Rows).Grid;
    Integer Grouped = 0;
    for (auto _ : State) {
        G.Group(KeyCol);
        Grouped = G.RowCount();
        G.UnGroup();
        benchmark::DoNotOptimize(G.RowCount());
    }
    if (Grouped != Rows + Rows / GroupRows || G.RowCount() != Rows || G.ColCount() != GridCols ||
        G.Cells(KeyCol, Rows - 1) != KeyOf(Rows - 1))
        State.SkipWithError("not grouped and back");
    State.counters["groups"] = double(Rows / GroupRows);
}
BENCHMARK(BM_ExGridGroupUnGroup)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

// The rows under a parent each: taken off the top level from the bottom
// up, each without its key's item, under the parent of its key.
void BuildTree(QStandardItemModel& M)
{
    std::vector<QList<QStandardItem*>> Rows(std::size_t(M.rowCount()));
    for (int R = M.rowCount() - 1; R >= 0; --R)
        Rows[std::size_t(R)] = M.takeRow(R);
    QStandardItem* Parent = nullptr;
    for (QList<QStandardItem*>& Row : Rows) {
        std::unique_ptr<QStandardItem> Key(Row.takeAt(KeyCol));
        if (!Parent || Parent->text() != Key->text()) {
            Parent = new QStandardItem(Key->text());
            M.appendRow(Parent);
        }
        Parent->appendRow(Row);
    }
}

// Every parent's rows back on the top level in their order, the key's item
// made again from the parent's text; the parents go.
void TakeTreeApart(QStandardItemModel& M)
{
    std::vector<QList<QStandardItem*>> Rows;
    for (int P = 0; P < M.rowCount(); ++P) {
        QStandardItem* Parent = M.item(P);
        const std::size_t First = Rows.size();
        for (int R = Parent->rowCount() - 1; R >= 0; --R) {
            Rows.push_back(Parent->takeRow(R));
            Rows.back().insert(KeyCol, new QStandardItem(Parent->text()));
        }
        std::reverse(Rows.begin() + std::ptrdiff_t(First), Rows.end());
    }
    M.removeRows(0, M.rowCount());
    for (QList<QStandardItem*>& Row : Rows)
        M.appendRow(Row);
}

void BM_ModelTreeBuildTakeApart(benchmark::State& State)
{
    const Integer Rows = Integer(State.range(0));
    QStandardItemModel& M = bench::OnceOfSize<TGroupBenchModel>(Rows).Model;
    int Parents = 0;
    for (auto _ : State) {
        BuildTree(M);
        Parents = M.rowCount();
        TakeTreeApart(M);
        benchmark::DoNotOptimize(M.rowCount());
    }
    if (Parents != Rows / GroupRows || M.rowCount() != Rows || M.columnCount() != GridCols ||
        M.item(Rows - 1, KeyCol)->text() != KeyOf(Rows - 1))
        State.SkipWithError("not built and back");
    State.counters["groups"] = double(Rows / GroupRows);
}
BENCHMARK(BM_ModelTreeBuildTakeApart)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

} // namespace
