// CSV of 100,000 rows of 10 columns: the string grid's export and import
// beside a plain Qt reading of the same file (QTextStream lines split at ","
// into a QStandardItemModel). The saves of CSV and of the own cell list at
// 10,000 and 100,000 rows (the argument; CSV also at 600,000 in a large
// run) beside a QTextStream writing the same texts into the same lines:
// once through a QSaveFile, which syncs and renames as the grid's save
// does, once into a plain QFile; and the cell texts alone as the grid's
// save route gives them. The saves count their page faults and their
// processor time in their own code and in the kernel's, and the CSV saves
// check the file they leave against the peer's lines. The file side
// of the 10,000-row save alone, against a QSaveFile of the same bytes, and
// what each guarantee of it costs.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QFile>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

using bench::GridCols;
using bench::GridRows;

struct TBenchTextGrid {
    TBenchTextGrid()
    {
        bench::EnsureApplication();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(800);
        Form->SetClientHeight(600);
        Grid = new TExStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetColCount(GridCols);
    }
    void Fill(Integer Rows = GridRows)
    {
        Grid->SetRowCount(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < GridCols; ++C)
                Grid->SetCells(C, R, bench::GridText(C, R));
    }

    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid = nullptr;
};

// The CSV file of the filled grid, written once.
const String& CsvFile()
{
    static QTemporaryDir Dir;
    static const String File = [] {
        const String Name = Dir.filePath(QStringLiteral("grid.csv"));
        TBenchTextGrid B;
        B.Fill();
        B.Grid->SaveToCSV(Name);
        return Name;
    }();
    return File;
}

// The grid without fixed cells, so that its files hold exactly the texts.
struct TBenchSaveGrid : TBenchTextGrid {
    explicit TBenchSaveGrid(Integer Rows)
    {
        bench::GridTexts(Rows);
        Grid->SetFixedRows(0);
        Grid->SetFixedCols(0);
        Fill(Rows);
        File = Dir.filePath(QStringLiteral("out.txt"));
    }
    QTemporaryDir Dir;
    String File;
};

// The CSV saves' sizes: a large run adds LargestCsvRows. 1,000,000 rows
// would make 99 MB, more than the grid reads back, and the save refuses
// such a file; 600,000 rows make 59.5 MB.
constexpr Integer LargestCsvRows = 600000;

void CsvSizes(benchmark::internal::Benchmark* Case)
{
    Case->Arg(10000)->Arg(GridRows);
    if (bench::LargeRunsWanted())
        Case->Arg(LargestCsvRows);
}

// What the process used so far: its page faults (a save that holds its
// file's bytes in a block of 32 MB or more, which the heap maps apart and
// gives back, faults in fresh pages at every run) and its processor time
// in its own code and in the kernel's (writing the pages, syncing).
struct TUsage {
    long Faults = 0;
    double UserMs = 0, SystemMs = 0;
};

double Milliseconds(const timeval& T) { return double(T.tv_sec) * 1e3 + double(T.tv_usec) / 1e3; }

TUsage UsageNow()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return {Usage.ru_minflt, Milliseconds(Usage.ru_utime), Milliseconds(Usage.ru_stime)};
}

// The faults and the processor time since Before, a run.
void ReportUsage(benchmark::State& State, const TUsage& Before)
{
    const TUsage Now = UsageNow();
    const double Runs = double(State.iterations());
    State.counters["faults_per_run"] = double(Now.Faults - Before.Faults) / Runs;
    State.counters["user_ms"] = (Now.UserMs - Before.UserMs) / Runs;
    State.counters["system_ms"] = (Now.SystemMs - Before.SystemMs) / Runs;
}

// The bytes both CSV saves of Rows rows must leave: the peer's lines.
QByteArray ExpectedCsv(Integer Rows);

// Fails the run when File does not hold Expected.
void CheckSaved(benchmark::State& State, const String& File, const QByteArray& Expected)
{
    if (ReadFileBytes(File) != Expected)
        State.SkipWithError("the saved file differs from the lines expected");
}

void BM_GridSaveCSV(benchmark::State& State)
{
    TBenchSaveGrid B(Integer(State.range(0)));
    const TUsage Before = UsageNow();
    for (auto _ : State)
        B.Grid->SaveToCSV(B.File);
    ReportUsage(State, Before);
    CheckSaved(State, B.File, ExpectedCsv(Integer(State.range(0))));
}
BENCHMARK(BM_GridSaveCSV)->Apply(CsvSizes)->Unit(benchmark::kMillisecond);

// The texts every export takes, through the grid's save route (formatting,
// shown text, mini-HTML and rich-text checks, OnSaveCell), without a file:
// the part of a save that is not the writer's.
void BM_GridSaveCellTexts(benchmark::State& State)
{
    TBenchSaveGrid B(Integer(State.range(0)));
    for (auto _ : State)
        for (Integer R = 0; R < B.Grid->RowCount(); ++R)
            for (Integer C = 0; C < GridCols; ++C)
                benchmark::DoNotOptimize(B.Grid->GetSaveCell(C, R));
}
BENCHMARK(BM_GridSaveCellTexts)->Apply(CsvSizes)->Unit(benchmark::kMillisecond);

// The same lines as the grid's CSV of these texts (none needs quotes).
void WriteCsvLines(QTextStream& Out, Integer Rows)
{
    for (Integer R = 0; R < Rows; ++R) {
        for (Integer C = 0; C < GridCols; ++C) {
            if (C > 0)
                Out << ',';
            Out << bench::GridText(C, R);
        }
        Out << "\r\n";
    }
}

// The own cell list of these texts: counts, widths, one line a cell.
void WriteCellListLines(QTextStream& Out, Integer Rows)
{
    Out << GridCols << ',' << Rows << "\r\n";
    for (Integer C = 0; C < GridCols; ++C)
        Out << "cw " << C << ",64\r\n";
    for (Integer R = 0; R < Rows; ++R)
        for (Integer C = 0; C < GridCols; ++C)
            Out << C << ',' << R << ',' << bench::GridText(C, R) << "\r\n";
}

QByteArray ExpectedCsv(Integer Rows)
{
    QByteArray Bytes;
    QTextStream Out(&Bytes);
    WriteCsvLines(Out, Rows);
    Out.flush();
    return Bytes;
}

// The lines through a QTextStream into a QSaveFile (Synced: written beside
// the file, synced and renamed over it) or into a plain QFile.
template <void (*Lines)(QTextStream&, Integer), bool Synced>
void BM_QtSave(benchmark::State& State)
{
    bench::GridTexts(Integer(State.range(0)));
    QTemporaryDir Dir;
    const String File = Dir.filePath(QStringLiteral("out.txt"));
    const TUsage Before = UsageNow();
    for (auto _ : State) {
        std::unique_ptr<QFileDevice> F;
        if constexpr (Synced)
            F = std::make_unique<QSaveFile>(File);
        else
            F = std::make_unique<QFile>(File);
        F->open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream Out(F.get());
        Lines(Out, Integer(State.range(0)));
        Out.flush();
        if constexpr (Synced)
            benchmark::DoNotOptimize(static_cast<QSaveFile&>(*F).commit());
    }
    ReportUsage(State, Before);
    if constexpr (Lines == WriteCsvLines)
        CheckSaved(State, File, ExpectedCsv(Integer(State.range(0))));
}

BENCHMARK(BM_QtSave<WriteCsvLines, true>)->Name("BM_QtSaveCSV")->Apply(CsvSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSave<WriteCsvLines, false>)->Name("BM_QtWriteCSV")->Apply(CsvSizes)->Unit(benchmark::kMillisecond);

// The bytes of the 10,000-row CSV, as the grid saves them.
const QByteArray& SmallCsvBytes()
{
    static const QByteArray Bytes = [] {
        TBenchSaveGrid B(10000);
        B.Grid->SaveToCSV(B.File);
        return ReadFileBytes(B.File);
    }();
    return Bytes;
}

// A folder holding the argument's number of other files.
struct TBenchFolder {
    explicit TBenchFolder(Integer Others)
    {
        for (Integer I = 0; I < Others; ++I)
            QFile(Dir.filePath(QStringLiteral("other%1.xml").arg(I))).open(QIODevice::WriteOnly);
        File = Dir.filePath(QStringLiteral("out.txt"));
    }
    QTemporaryDir Dir;
    String File;
};

// The file side of that save alone, over the file written before, in a
// folder of no and of 10,000 other files (the argument): through the
// program's one writer of files (the folder read for leftovers of an
// interrupted save, the old permissions kept, the file and then its folder
// synced) and through a QSaveFile (the file synced).
void BM_GridReplaceFile(benchmark::State& State)
{
    const QByteArray& Bytes = SmallCsvBytes();
    const TBenchFolder Folder(Integer(State.range(0)));
    for (auto _ : State)
        WriteFileAtomically(Folder.File, Bytes);
}
BENCHMARK(BM_GridReplaceFile)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QtReplaceFile(benchmark::State& State)
{
    const QByteArray& Bytes = SmallCsvBytes();
    const TBenchFolder Folder(Integer(State.range(0)));
    for (auto _ : State) {
        QSaveFile F(Folder.File);
        F.open(QIODevice::WriteOnly);
        F.write(Bytes);
        benchmark::DoNotOptimize(F.commit());
    }
}
BENCHMARK(BM_QtReplaceFile)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// What each guarantee of that replace costs: the bare steps (a new file
// beside the old one, written, synced and renamed over it) and the bare
// steps with one more (the argument): the old file's status and the user's
// right to write it; the folder read for leftovers; the old permissions
// given to the new file; the folder synced after the rename.
enum TReplaceStep { rsBare, rsChecks, rsLeftoverScan, rsPermissions, rsFolderSync };

void BM_ReplaceStep(benchmark::State& State)
{
    const auto Step = TReplaceStep(State.range(0));
    const QByteArray& Bytes = SmallCsvBytes();
    const TBenchFolder Place(0);
    WriteFileAtomically(Place.File, Bytes);
    const QByteArray Folder = QFile::encodeName(Place.Dir.path());
    const QByteArray File = QFile::encodeName(Place.File), Temp = File + ".~step";
    for (auto _ : State) {
        struct stat Old {};
        if (Step == rsChecks &&
            (::stat(File.constData(), &Old) != 0 || ::faccessat(AT_FDCWD, File.constData(), W_OK, AT_EACCESS) != 0))
            return State.SkipWithError("checks failed");
        if (Step == rsLeftoverScan) {
            DIR* D = ::opendir(Folder.constData());
            while (D && ::readdir(D)) {
            }
            if (!D || ::closedir(D) != 0)
                return State.SkipWithError("folder not read");
        }
        const int Fd = ::open(Temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const bool Written = Fd >= 0 && (Step != rsPermissions || ::fchmod(Fd, 0644) == 0) &&
                             ::write(Fd, Bytes.constData(), std::size_t(Bytes.size())) == Bytes.size() &&
                             ::fsync(Fd) == 0;
        if (::close(Fd) != 0 || !Written || ::rename(Temp.constData(), File.constData()) != 0)
            return State.SkipWithError("file not replaced");
        if (Step == rsFolderSync)
            SyncFolder(Place.Dir.path());
    }
}
BENCHMARK(BM_ReplaceStep)->DenseRange(rsBare, rsFolderSync)->Unit(benchmark::kMillisecond);

void BM_GridSaveText(benchmark::State& State)
{
    TBenchSaveGrid B(Integer(State.range(0)));
    for (auto _ : State)
        B.Grid->SaveToFile(B.File);
}
BENCHMARK(BM_GridSaveText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_QtSave<WriteCellListLines, true>)
    ->Name("BM_QtSaveText")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSave<WriteCellListLines, false>)
    ->Name("BM_QtWriteText")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_GridLoadCSV(benchmark::State& State)
{
    const String File = CsvFile();
    for (auto _ : State) {
        State.PauseTiming();
        auto B = std::make_unique<TBenchTextGrid>();
        State.ResumeTiming();
        B->Grid->LoadFromCSV(File);
        benchmark::DoNotOptimize(B->Grid->RowCount());
        State.PauseTiming();
        B.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_GridLoadCSV)->Unit(benchmark::kMillisecond);

void BM_QtReadCSV(benchmark::State& State)
{
    const String File = CsvFile();
    for (auto _ : State) {
        State.PauseTiming();
        auto Model = std::make_unique<QStandardItemModel>(0, GridCols);
        State.ResumeTiming();
        QFile F(File);
        F.open(QIODevice::ReadOnly);
        QTextStream In(&F);
        String Line;
        while (In.readLineInto(&Line)) {
            QList<QStandardItem*> Items;
            for (const String& Field : Line.split(u','))
                Items << new QStandardItem(Field);
            Model->appendRow(Items);
        }
        benchmark::DoNotOptimize(Model->rowCount());
        State.PauseTiming();
        Model.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_QtReadCSV)->Unit(benchmark::kMillisecond);

} // namespace
