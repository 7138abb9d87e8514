// The IO-Link window on eight ports configured from the largest published
// device description: showing it (decode, load, port rows, the first
// port's pages) and clicking through the eight ports; beside it the core
// alone (Create_Channels + Load_Configuration), and a QStandardItemModel in
// a QTableView filled with the same cells.
#include "BenchSupport.h"
#include "ProjectScope.h"

#include "iolink/UIO_Link_Set_Access_Form.h"
#include "shellcore/ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString WindowBenchShared() { return QStringLiteral(CFG_SHARED_DATA_DIR "/iodd"); }

// Picks the biggest "*.xml" in the shared folder, skipping the standard definitions whatever their
// case. Size starts at -1, so even a zero-byte file wins over nothing. Ties keep the first one
// listed. The result is an empty string when only standard definitions, or no files, are present.
QString WindowBenchLargestDescription()
{
    QString Largest;
    qint64 Size = -1;
    for (const QFileInfo& Info : QDir(WindowBenchShared()).entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (Info.fileName().startsWith(QLatin1String("IODD-StandardDefinitions"), Qt::CaseInsensitive))
            continue;
        if (Info.size() > Size) {
            Size = Info.size();
            Largest = Info.absoluteFilePath();
        }
    }
    return Largest;
}

// Core channels are indexed 0 to 7. The port grid is clicked on rows 1 to 8.
constexpr Integer Ports = 8;

// A configuration of eight ports from the largest description, saved once,
// and the window over it; null window when there is no description.
struct TWindowBenchSetup {
    // Any failure, whether no description, a refused insert or a failed save, returns early with
    // Window left null. Every benchmark then skips.
    TWindowBenchSetup()
    {
        const QString Description = WindowBenchLargestDescription();
        if (Description.isEmpty())
            return;
        bench::EnsureApplication();
        Load_Lang_English();
        // Holding the scope while saving puts the configuration into the temporary Project folder.
        // The benchmarks later load it from there.
        const bench::TProjectScope Scope = Use();
        TIO_Link_Set_Access_Core Core;
        Core.Create_Channels();
        for (Integer Port = 0; Port < Ports; ++Port) {
            if (!Core.Insert_IODD_File(Port, Description))
                return;
            // Set only after the description was inserted on that port.
            Core.Channels[std::size_t(Port)]->Pin4Mode = QStringLiteral("IO-Link");
        }
        if (!Core.Save_Configuration())
            return;
        Window = std::make_unique<TFIO_Link_Set_Access>(nullptr);
        Window->DoCreate();
        // A do-nothing handler, so the window's messages cost nothing during timing.
        Window->Core.OnMessage = [](TIOLink_MsgKind, const String&) {};
    }

    // The configuration's folder, for the time a benchmark runs.
    bench::TProjectScope Use() const { return bench::TProjectScope(Project.path(), WindowBenchShared() + u'/'); }

    // Declared before Window, so the window is destroyed while the folder still exists.
    QTemporaryDir Project;
    std::unique_ptr<TFIO_Link_Set_Access> Window;
};

TWindowBenchSetup& WindowSetup()
{
    return bench::Once<TWindowBenchSetup>();
}

// Marks the benchmark skipped and returns null when there is no window. Callers must return at
// once on null.
TFIO_Link_Set_Access* BenchWindow(benchmark::State& State)
{
    TFIO_Link_Set_Access* W = WindowSetup().Window.get();
    if (!W)
        State.SkipWithError("no device descriptions in ../shared/data/iodd");
    return W;
}

// Every cell of the port grid and of the pages of the port shown.
std::vector<std::vector<String>> Shown_Cells(TFIO_Link_Set_Access* W)
{
    std::vector<std::vector<String>> Rows;
    for (TExStringGrid* Grid : {static_cast<TExStringGrid*>(W->ECG_IODD), static_cast<TExStringGrid*>(W->ESG_Var),
                                static_cast<TExStringGrid*>(W->ECG_ProcessDataIn),
                                static_cast<TExStringGrid*>(W->ECG_ProcessDataOut),
                                static_cast<TExStringGrid*>(W->ECG_IO_Options),
                                static_cast<TExStringGrid*>(W->ECG_Events)})
        for (Integer R = 0; R < Grid->RowCount(); ++R) {
            std::vector<String> Row;
            for (Integer C = 0; C < Grid->AllColCount(); ++C)
                Row.push_back(Grid->AllCells(C, R));
            Rows.push_back(std::move(Row));
        }
    return Rows;
}

void BM_IOLinkWindow_Show_8_Ports(benchmark::State& State)
{
    TFIO_Link_Set_Access* W = BenchWindow(State);
    if (!W)
        return;
    // The project scope is held across the loop, so every showing reads the saved configuration.
    const bench::TProjectScope Scope = WindowSetup().Use();
    for (auto _ : State) {
        W->Show();
        benchmark::DoNotOptimize(W->ESG_Var->RowCount());
        // Hiding is untimed, so each iteration measures a full showing from the hidden state.
        State.PauseTiming();
        W->Hide();
        State.ResumeTiming();
    }
    // Read once after the loop, from the state the last showing left.
    State.counters["variable_rows"] = double(W->ESG_Var->RowCount() - 1);
}

void BM_IOLinkWindow_Click_8_Ports(benchmark::State& State)
{
    TFIO_Link_Set_Access* W = BenchWindow(State);
    if (!W)
        return;
    const bench::TProjectScope Scope = WindowSetup().Use();
    // Shown once, untimed. Each iteration clicks column 0 of all eight port rows in turn.
    W->Show();
    for (auto _ : State) {
        for (Integer Row = 1; Row <= Ports; ++Row)
            W->ECG_IODDClickCell(W->ECG_IODD, Row, 0);
        benchmark::DoNotOptimize(W->ESG_Var->RowCount());
    }
    W->Hide();
}

void BM_IOLinkCore_Load_8_Ports(benchmark::State& State)
{
    if (!BenchWindow(State))
        return;
    const bench::TProjectScope Scope = WindowSetup().Use();
    for (auto _ : State) {
        // A new core each iteration, so every load starts from empty channels.
        TIO_Link_Set_Access_Core Core;
        Core.OnMessage = [](TIOLink_MsgKind, const String&) {};
        Core.Create_Channels();
        benchmark::DoNotOptimize(Core.Load_Configuration());
    }
}

// The same cells as a showing of the window, in a model shown in a view.
void BM_QTableView_Same_Cells(benchmark::State& State)
{
    TFIO_Link_Set_Access* W = BenchWindow(State);
    if (!W)
        return;
    const bench::TProjectScope Scope = WindowSetup().Use();
    W->Show();
    // Cells come from one showing of the first port.
    const std::vector<std::vector<String>> Cells = Shown_Cells(W);
    W->Hide();
    // The widest row sets the model's column count. Narrower rows leave their trailing cells
    // empty.
    std::size_t Cols = 0;
    for (const auto& Row : Cells)
        Cols = std::max(Cols, Row.size());
    QTableView View;
    View.resize(1270, 700);
    View.show();
    for (auto _ : State) {
        // The model is parented to the view. The previous iteration's model is deleted only after
        // setModel has replaced it.
        auto* Model = new QStandardItemModel(int(Cells.size()), int(Cols), &View);
        for (std::size_t R = 0; R < Cells.size(); ++R)
            for (std::size_t C = 0; C < Cells[R].size(); ++C)
                Model->setItem(int(R), int(C), new QStandardItem(Cells[R][C]));
        QAbstractItemModel* Old = View.model();
        View.setModel(Model);
        delete Old;
        // Work queued by the switch, such as repainting the shown view, falls inside the timing.
        QApplication::processEvents();
    }
    // Counts the whole rectangle, for example 40 rows with a widest row of 12 give 480, empty
    // cells included.
    State.counters["cells"] = double(Cells.size() * Cols);
}

BENCHMARK(BM_IOLinkWindow_Show_8_Ports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IOLinkWindow_Click_8_Ports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IOLinkCore_Load_8_Ports)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTableView_Same_Cells)->Unit(benchmark::kMillisecond);

} // namespace
