// Expanding and contracting every node of the string grid against a
// QTreeView over a QStandardItemModel of the same tree, at 10,000 and
// 100,000 rows of 10 columns (argument: the rows): a node every 10 rows,
// spanning its own row and the 9 below it, against a model of one parent
// a node with its 9 rows as children. ExpandAll starts from every node
// contracted (ContractAll, untimed) against expandAll from collapseAll;
// ContractAll starts from every node expanded against collapseAll from
// expandAll. Each run checks the rows it left.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::GridCols;
using bench::ModelRow;

constexpr Integer NodeRows = 10;

struct TNodeGrid : bench::TTextGrid<TExStringGrid> {
    explicit TNodeGrid(Integer Rows) : TTextGrid(Rows, 0)
    {
        Fill(0, Rows);
        for (Integer R = 0; R < Rows; R += NodeRows)
            Grid->AddNode(R, NodeRows);
    }
};

struct TNodeTree {
    explicit TNodeTree(Integer Rows)
    {
        bench::EnsureApplication();
        bench::GridTexts(Rows);
        for (Integer R = 0; R < Rows; R += NodeRows) {
            QList<QStandardItem*> Parent = ModelRow(R);
            for (Integer Child = R + 1; Child < R + NodeRows; ++Child)
                Parent.front()->appendRow(ModelRow(Child));
            Model.appendRow(Parent);
        }
        View = std::make_unique<QTreeView>();
        View->resize(800, 600);
        View->setModel(&Model);
    }

    QStandardItemModel Model;
    std::unique_ptr<QTreeView> View;
};

// Shown rows after ExpandAll (every row) or ContractAll (the node rows).
void CheckGridRows(benchmark::State& State, const TExStringGrid& G, Integer Shown)
{
    if (G.RowCount() != Shown)
        State.SkipWithError("the grid does not show the rows it should");
    State.counters["shown"] = G.RowCount();
}

void BM_ExGridExpandAll(benchmark::State& State)
{
    const auto Rows = Integer(State.range(0));
    TExStringGrid& G = *bench::OnceOfSize<TNodeGrid>(Rows).Grid;
    for (auto _ : State) {
        State.PauseTiming();
        G.ContractAll();
        State.ResumeTiming();
        G.ExpandAll();
    }
    CheckGridRows(State, G, Rows);
}
BENCHMARK(BM_ExGridExpandAll)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_TreeViewExpandAll(benchmark::State& State)
{
    TNodeTree& T = bench::OnceOfSize<TNodeTree>(Integer(State.range(0)));
    for (auto _ : State) {
        State.PauseTiming();
        T.View->collapseAll();
        State.ResumeTiming();
        T.View->expandAll();
    }
    if (!T.View->isExpanded(T.Model.index(T.Model.rowCount() - 1, 0)))
        State.SkipWithError("the last parent is not expanded");
}
BENCHMARK(BM_TreeViewExpandAll)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_ExGridContractAll(benchmark::State& State)
{
    const auto Rows = Integer(State.range(0));
    TExStringGrid& G = *bench::OnceOfSize<TNodeGrid>(Rows).Grid;
    for (auto _ : State) {
        State.PauseTiming();
        G.ExpandAll();
        State.ResumeTiming();
        G.ContractAll();
    }
    CheckGridRows(State, G, Rows / NodeRows);
}
BENCHMARK(BM_ExGridContractAll)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_TreeViewCollapseAll(benchmark::State& State)
{
    TNodeTree& T = bench::OnceOfSize<TNodeTree>(Integer(State.range(0)));
    for (auto _ : State) {
        State.PauseTiming();
        T.View->expandAll();
        State.ResumeTiming();
        T.View->collapseAll();
    }
    if (T.View->isExpanded(T.Model.index(0, 0)))
        State.SkipWithError("the first parent is still expanded");
}
BENCHMARK(BM_TreeViewCollapseAll)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

} // namespace
