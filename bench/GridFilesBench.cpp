// The string grid's binary cell block at 10,000, 100,000 and 1,000,000
// rows of 10 columns ("R12345C6" texts): the whole grid saved into a
// memory stream and that block loaded into another grid (which the
// full-grid block clears and sizes first), each beside its peer, a
// QDataStream writing the same texts from a plain table and reading them
// back into one. The file pair does the same through a file in a
// temporary folder, as a user saves and loads: the grid's atomic save
// (synced and renamed into place) beside a QFile and beside a QSaveFile,
// which syncs and renames as well. The sizes run one after the other,
// each with its own source, so that only one size is held at a time;
// peak_rss_mb is the process's peak and means something when one case
// runs alone (--benchmark_filter).
#include "BenchSupport.h"
#include "HeadlessGrid.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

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
        WritePeer(Out);
        Grid.Grid->SaveToBinFile(GridFile());
        QFile PeerOut(PeerFile());
        if (!PeerOut.open(QIODevice::WriteOnly) || PeerOut.write(PeerBytes) != PeerBytes.size())
            throw std::runtime_error("the peer's file was not written");
    }

    void WritePeer(QIODevice& Out) const
    {
        QDataStream S(&Out);
        S << qint32(Rows) << qint32(GridCols);
        for (const QString& Text : Texts)
            S << Text;
    }

    QString GridFile() const { return Folder.filePath(QStringLiteral("grid.bin")); }
    QString PeerFile() const { return Folder.filePath(QStringLiteral("peer.bin")); }

    Integer Rows;
    std::vector<QString> Texts;
    bench::THeadlessGrid Grid;
    TMemoryStream Block;
    QByteArray PeerBytes;
    QTemporaryDir Folder;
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

// Both sides of the pair write into room made (and its pages touched) once,
// before the timing, and written over each time: the grid into one memory
// stream emptied before each save (an empty size keeps its room), the peer
// into one byte array. bytes_per_cell is what each writes: the grid's
// format holds more than the peer's length and characters a text.
void BM_GridBinSave(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    TMemoryStream Stream;
    Stream.SetSize(Source.Block.Size());
    for (auto _ : State) {
        Stream.SetSize(0);
        Source.Grid.Grid->SaveToBinStream(&Stream);
        benchmark::DoNotOptimize(Stream.Memory());
    }
    if (Stream.Size() != Source.Block.Size() ||
        std::memcmp(Stream.Memory(), Source.Block.Memory(), std::size_t(Stream.Size())) != 0)
        State.SkipWithError("the block was not written");
    State.counters["bytes_per_cell"] = double(Stream.Size()) / double(Source.Rows * GridCols);
    ReportPeak(State);
}

void BM_QtDataStreamSave(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    QByteArray Bytes(Source.PeerBytes.size(), '\0');
    Bytes.resize(0);
    for (auto _ : State) {
        Bytes.resize(0);
        QBuffer Out(&Bytes);
        Out.open(QIODevice::WriteOnly);
        Source.WritePeer(Out);
        benchmark::DoNotOptimize(Bytes.data());
    }
    if (Bytes != Source.PeerBytes)
        State.SkipWithError("the texts were not written");
    State.counters["bytes_per_cell"] = double(Bytes.size()) / double(Source.Rows * GridCols);
    ReportPeak(State);
}

void BM_GridBinSaveFile(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State)
        Source.Grid.Grid->SaveToBinFile(Source.GridFile());
    ReportPeak(State);
}

// The peer's file replaced as a plain QFile does it: truncated and
// written, not synced.
void BM_QtDataStreamSaveFile(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        QFile Out(Source.PeerFile());
        if (!Out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            State.SkipWithError("the peer's file did not open");
            break;
        }
        Source.WritePeer(Out);
    }
    ReportPeak(State);
}

// The same through a QSaveFile: written beside, synced and renamed over
// the file, the work the grid's save does.
void BM_QtDataStreamSaveSaveFile(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        QSaveFile Out(Source.PeerFile());
        if (!Out.open(QIODevice::WriteOnly)) {
            State.SkipWithError("the peer's file did not open");
            break;
        }
        Source.WritePeer(Out);
        if (!Out.commit()) {
            State.SkipWithError("the peer's file was not saved");
            break;
        }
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

// The peer's texts from In into a plain table.
void ReadPeer(QIODevice& In, std::vector<QString>& Table)
{
    QDataStream S(&In);
    qint32 Rows = 0, Cols = 0;
    S >> Rows >> Cols;
    Table.assign(std::size_t(Rows) * std::size_t(Cols), QString());
    for (QString& Text : Table)
        S >> Text;
}

void BM_QtDataStreamLoad(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    std::vector<QString> Table;
    for (auto _ : State) {
        QBuffer In(&Source.PeerBytes);
        In.open(QIODevice::ReadOnly);
        ReadPeer(In, Table);
    }
    if (Table.back() != Source.Texts.back())
        State.SkipWithError("the texts did not load");
    ReportPeak(State);
}

void BM_GridBinLoadFile(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    bench::THeadlessGrid Target;
    for (auto _ : State)
        Target.Grid->LoadFromBinFile(Source.GridFile());
    if (Target.Grid->Cells(GridCols - 1, Source.Rows - 1) != Source.Texts.back())
        State.SkipWithError("the file did not load");
    ReportPeak(State);
}

void BM_QtDataStreamLoadFile(benchmark::State& State)
{
    TSizedSource& Source = SourceOf(Integer(State.range(0)));
    std::vector<QString> Table;
    for (auto _ : State) {
        QFile In(Source.PeerFile());
        if (!In.open(QIODevice::ReadOnly)) {
            State.SkipWithError("the peer's file did not open");
            return;
        }
        ReadPeer(In, Table);
    }
    if (Table.back() != Source.Texts.back())
        State.SkipWithError("the texts did not load");
    ReportPeak(State);
}

// Each size whole before the next: the grid and its peers, save then load,
// in memory then through files.
void RegisterSize(Integer Rows, int Iterations)
{
    const std::pair<const char*, void (*)(benchmark::State&)> Cases[] = {
        {"BM_GridBinSave", BM_GridBinSave},
        {"BM_QtDataStreamSave", BM_QtDataStreamSave},
        {"BM_GridBinLoad", BM_GridBinLoad},
        {"BM_QtDataStreamLoad", BM_QtDataStreamLoad},
        {"BM_GridBinSaveFile", BM_GridBinSaveFile},
        {"BM_QtDataStreamSaveFile", BM_QtDataStreamSaveFile},
        {"BM_QtDataStreamSaveSaveFile", BM_QtDataStreamSaveSaveFile},
        {"BM_GridBinLoadFile", BM_GridBinLoadFile},
        {"BM_QtDataStreamLoadFile", BM_QtDataStreamLoadFile},
    };
    for (const auto& [Name, Run] : Cases)
        benchmark::RegisterBenchmark(Name, Run)->Arg(Rows)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
}

const bool Registered = [] {
    RegisterSize(10000, 20);
    RegisterSize(bench::GridRows, 5);
    if (bench::LargeRunsWanted())
        RegisterSize(bench::LargeRows, 3);
    return true;
}();

} // namespace
