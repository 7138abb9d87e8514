// The string grid's binary cell block at 10,000, 100,000 and 1,000,000
// rows of 10 columns ("R12345C6" texts): the whole grid saved into a
// memory stream and that block loaded into another grid (which the
// full-grid block clears and sizes first), each beside its peer, a
// QDataStream writing the same texts from a plain table and reading them
// back into one. The sizes run one after the other, each with its own
// source, so that only one size is held at a time; peak_rss_mb is the
// process's peak and means something when one case runs alone
// (--benchmark_filter).
#include "BenchSupport.h"
#include "HeadlessGrid.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QBuffer>
#include <QDataStream>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

using bench::GridCols;

// One size's texts, the grid holding them, its block and the peer's bytes,
// made outside the timing; a new size frees the one before.
struct TSizedSource {
    explicit TSizedSource(Integer ARows) : Rows(ARows)
    {
        Texts.reserve(std::size_t(Rows) * GridCols);
        char Buffer[32];
        for (Integer R = 1; R <= Rows; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                Texts.push_back(QString::fromLatin1(Buffer, std::snprintf(Buffer, sizeof Buffer, "R%dC%d", R, C)));
        Grid.Grid->SetColCount(GridCols);
        Grid.Grid->SetRowCount(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                Grid.Grid->SetCells(C, R, Texts[std::size_t(R) * GridCols + C]);
        Grid.Grid->SaveToBinStream(&Block);
        QBuffer Out(&PeerBytes);
        Out.open(QIODevice::WriteOnly);
        QDataStream S(&Out);
        S << qint32(Rows) << qint32(GridCols);
        for (const QString& Text : Texts)
            S << Text;
    }

    Integer Rows;
    std::vector<QString> Texts;
    bench::THeadlessGrid Grid;
    TMemoryStream Block;
    QByteArray PeerBytes;
};

TSizedSource& SourceOf(Integer Rows)
{
    // Held through Once after the application, so that its grid goes first.
    bench::EnsureApplication();
    auto& Current = bench::Once<std::unique_ptr<TSizedSource>>();
    if (!Current || Current->Rows != Rows) {
        Current.reset();
        Current = std::make_unique<TSizedSource>(Rows);
    }
    return *Current;
}

void ReportPeak(benchmark::State& State)
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    State.counters["peak_rss_mb"] = double(Usage.ru_maxrss) / 1024;
}

void BM_GridBinSave(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    Int64 Bytes = 0;
    for (auto _ : State) {
        TMemoryStream Stream;
        Source.Grid.Grid->SaveToBinStream(&Stream);
        Bytes = Stream.Size();
        benchmark::DoNotOptimize(Bytes);
    }
    State.counters["bytes_per_cell"] = double(Bytes) / double(Source.Rows * GridCols);
    ReportPeak(State);
}

void BM_QtDataStreamSave(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        QByteArray Bytes;
        QBuffer Out(&Bytes);
        Out.open(QIODevice::WriteOnly);
        QDataStream S(&Out);
        S << qint32(Source.Rows) << qint32(GridCols);
        for (const QString& Text : Source.Texts)
            S << Text;
        benchmark::DoNotOptimize(Bytes.size());
    }
    ReportPeak(State);
}

void BM_GridBinLoad(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    bench::THeadlessGrid Target;
    for (auto _ : State) {
        Source.Block.SetPosition(0);
        Target.Grid->LoadFromBinStream(&Source.Block);
    }
    if (Target.Grid->Cells(GridCols - 1, Source.Rows - 1) != Source.Texts.back())
        State.SkipWithError("the block did not load");
    ReportPeak(State);
}

void BM_QtDataStreamLoad(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    std::vector<QString> Table;
    for (auto _ : State) {
        QBuffer In(&Source.PeerBytes);
        In.open(QIODevice::ReadOnly);
        QDataStream S(&In);
        qint32 Rows = 0, Cols = 0;
        S >> Rows >> Cols;
        Table.assign(std::size_t(Rows) * std::size_t(Cols), QString());
        for (QString& Text : Table)
            S >> Text;
    }
    if (Table.back() != Source.Texts.back())
        State.SkipWithError("the texts did not load");
    ReportPeak(State);
}

// Each size whole before the next: the grid and its peer, save then load.
void RegisterSize(Integer Rows, int Iterations)
{
    const std::pair<const char*, void (*)(benchmark::State&)> Cases[] = {
        {"BM_GridBinSave", BM_GridBinSave},
        {"BM_QtDataStreamSave", BM_QtDataStreamSave},
        {"BM_GridBinLoad", BM_GridBinLoad},
        {"BM_QtDataStreamLoad", BM_QtDataStreamLoad},
    };
    for (const auto& [Name, Run] : Cases)
        benchmark::RegisterBenchmark(Name, Run)->Arg(Rows)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
}

const bool Registered = [] {
    RegisterSize(10000, 20);
    RegisterSize(100000, 5);
    RegisterSize(1000000, 3);
    return true;
}();

} // namespace
