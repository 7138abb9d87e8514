// A workbook package's sheet of numbers (10 columns; 20,000 rows, and
// 150,000 where large runs are wanted), written by the grid's own export,
// read in three pairs; and a sheet of mixed cells (texts, shared, beside
// numbers of every form: exponents, negative, 15 to 17 digits), the import
// into the grid beside expat reading the sheet and its shared texts.
//
// Processor time: the package reader (expat behind TXmlPartReader) handing
// every cell to a sink that counts them (`WorkbookReadSheet`) beside two
// peers that inflate the same sheet part with libzip: libxml2's stream
// reader (xmlTextReader, `WorkbookReadSheetPeer`) and expat called
// directly with handlers of its own (`WorkbookReadSheetExpat`), each taking
// every cell's address, type and style and its value as a number.
//
// The whole import as a user waits for it: the grid loading the sheet, its
// fill included (`GridLoadWorkbook`), beside libxml2's stream reader
// putting every cell's value text into a QStandardItemModel of the sheet's
// size (`ItemModelImportWorkbookPeer`).
//
// Memory: the grid loading the workbook (`GridLoadWorkbook`) beside the
// grid loading the same cells from a CSV file (`GridLoadCsvOfWorkbook`),
// each in a child process of its own, the free heap given back before and
// after (bench::ResidentUseOf): peak_mb is the load's peak resident size
// less the resident size before it (the grid's cells included),
// mem_beyond_grid_mb the peak less the resident size after it (what the
// load needed beyond what the grid keeps), peak_data_mb the peak with the
// files' pages (the code) mapped in before, as the program has them.
//
// Generated sheets, their parts written here, of 10,000, 100,000 and
// 1,000,000 cells (`.../mixed/CELLS`: two integers, two decimals, two
// shared texts, two inline texts, two dates in a date style a row; and the
// bad inputs `dates`, `shared`, `inline`, every cell of one kind): the
// grid's import (`GridLoadSheet`) beside libzip and expat reading the
// styles, the shared texts and the sheet and keeping every cell as the
// text the grid shows (`ExpatKeepSheet`; checked cell for cell against
// the grid's once, as the sheet is written), and the CSV import of the
// same cells (`GridLoadSheetCsv`); each run on a heap given back to the
// system, its page faults counted (page_faults). The whole program's peak:
// cfgtool importing the mixed sheet (`ProgramLoadSheet`) beside its import
// of the CSV file (`ProgramLoadSheetCsv`), each in a process of its own
// beside a process of the program importing nothing, which the import's
// share is counted from: a user's first import, the libraries it opens
// and the code it runs counted as the program holds them.
#include "BenchSupport.h"
#include "HeadlessGrid.h"

#include "grid/control/ExGrid.h"
#include "platform/WorkbookReader.h"
#include "peer/WorkbookAnchor.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QStandardItemModel>

#include <expat.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr Integer WorkbookCols = 10;

// The text of a mixed sheet's cell: a shared text in every other column,
// numbers of several forms in the others.
String MixedCell(Integer Col, Integer Row)
{
    const double N = double(Row * WorkbookCols + Col);
    switch (Col) {
    case 0: return FloatToStr(N + 0.25);
    case 2: return FloatToStr(-N / 7);
    case 4: return FloatToStr(N * 1e-9);
    case 6: return FloatToStr(1e17 + N * 1e3);
    case 8: return FloatToStr(N);
    default: return QStringLiteral("text %1 of row %2").arg(Col).arg(Row % 1000);
    }
}

// One size's workbook and CSV file of the same cells, written once.
struct TWorkbookSource {
    TWorkbookSource(Integer ARows, bool AMixed) : Rows(ARows), Mixed(AMixed)
    {
        bench::THeadlessGrid Source;
        TExStringGrid& G = *Source.Grid;
        G.SetColCount(WorkbookCols);
        G.SetRowCount(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < WorkbookCols; ++C)
                G.SetCells(C, R, Mixed ? MixedCell(C, R) : FloatToStr(double(R * WorkbookCols + C) + 0.25));
        G.SaveToXLS(Workbook());
        G.SaveToCSV(Csv());
    }
    String Workbook() const { return Folder.filePath(QStringLiteral("sheet.xlsx")); }
    String Csv() const { return Folder.filePath(QStringLiteral("sheet.csv")); }

    Integer Rows;
    bool Mixed;
    QTemporaryDir Folder;
};

const TWorkbookSource& SourceOf(Integer Rows, bool Mixed = false)
{
    bench::EnsureApplication();
    auto& Current = bench::Once<std::unique_ptr<TWorkbookSource>>();
    if (!Current || Current->Rows != Rows || Current->Mixed != Mixed) {
        Current.reset();
        Current = std::make_unique<TWorkbookSource>(Rows, Mixed);
    }
    return *Current;
}

void Sizes(benchmark::internal::Benchmark* Case)
{
    Case->Arg(bench::GridRows / 5);
    if (bench::LargeRunsWanted())
        Case->Arg(bench::GridRows)->Arg(150000);
}

struct TCountingSink : platform::IWorkbookSheetSink {
    void Range(const platform::TCellRange&) override {}
    void Cell(const platform::TWorkbookCell& Cell) override
    {
        ++Cells;
        Sum += Cell.Number;
    }
    qint64 Cells = 0;
    double Sum = 0;
};

void BM_WorkbookReadSheet(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        TCountingSink Sink;
        auto Reader = platform::OpenWorkbook(Source.Workbook());
        Reader->ReadSheet(Reader->ActiveSheet(), Sink);
        if (Sink.Cells != Source.Rows * WorkbookCols)
            State.SkipWithError("the reader did not hand on every cell");
        benchmark::DoNotOptimize(Sink.Sum);
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_WorkbookReadSheet)->Apply(Sizes)->Unit(benchmark::kMillisecond);

int ReadFromZip(void* Context, char* Buffer, int Length)
{
    return int(zip_fread(static_cast<zip_file_t*>(Context), Buffer, zip_uint64_t(Length)));
}

bool AttributeInto(xmlTextReaderPtr Reader, const char* Name, std::string& Value)
{
    xmlChar* Text = xmlTextReaderGetAttribute(Reader, BAD_CAST Name);
    Value = Text ? reinterpret_cast<const char*>(Text) : "";
    xmlFree(Text);
    return Text != nullptr;
}

// The sheet part of the workbook opened by libzip; null (the run skipped)
// when it does not open.
struct TSheetPart {
    TSheetPart(const TWorkbookSource& Source, benchmark::State& State)
    {
        int Error = 0;
        Zip = zip_open(QFile::encodeName(Source.Workbook()).constData(), ZIP_RDONLY, &Error);
        Part = Zip ? zip_fopen(Zip, "xl/worksheets/sheet1.xml", 0) : nullptr;
        if (!Part)
            State.SkipWithError("the sheet part does not open");
    }
    ~TSheetPart()
    {
        if (Part)
            zip_fclose(Part);
        if (Zip)
            zip_close(Zip);
    }
    zip_t* Zip = nullptr;
    zip_file_t* Part = nullptr;
};

// libxml2's stream reader over the sheet part, each cell's address, type
// and style taken and its value text handed to Value with its place.
template <typename TValue> qint64 ReadCellsWithLibxml2(TSheetPart& Sheet, TValue&& Value)
{
    xmlTextReaderPtr Reader = xmlReaderForIO(ReadFromZip, nullptr, Sheet.Part, nullptr, nullptr, 0);
    qint64 Cells = 0;
    bool InValue = false;
    std::string Address, Type, Style;
    while (xmlTextReaderRead(Reader) == 1) {
        const int Kind = xmlTextReaderNodeType(Reader);
        const char* Name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(Reader));
        if (Kind == XML_READER_TYPE_ELEMENT && std::strcmp(Name, "c") == 0) {
            AttributeInto(Reader, "r", Address);
            AttributeInto(Reader, "t", Type);
            AttributeInto(Reader, "s", Style);
        } else if (Kind == XML_READER_TYPE_ELEMENT && std::strcmp(Name, "v") == 0) {
            InValue = !xmlTextReaderIsEmptyElement(Reader);
        } else if (Kind == XML_READER_TYPE_TEXT && InValue) {
            Value(Address, reinterpret_cast<const char*>(xmlTextReaderConstValue(Reader)));
            ++Cells;
            InValue = false;
        }
    }
    xmlFreeTextReader(Reader);
    return Cells;
}

// The peer: the sheet part inflated by libzip into libxml2's stream reader,
// every cell's address, type and style taken and its value read as a number.
void BM_WorkbookReadSheetPeer(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        TSheetPart Sheet(Source, State);
        if (!Sheet.Part)
            break;
        double Sum = 0;
        const qint64 Cells =
            ReadCellsWithLibxml2(Sheet, [&](const std::string&, const char* Text) { Sum += std::strtod(Text, nullptr); });
        if (Cells != Source.Rows * WorkbookCols)
            State.SkipWithError("the peer did not read every cell");
        benchmark::DoNotOptimize(Sum);
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_WorkbookReadSheetPeer)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Expat called directly: handlers that take each cell's attributes and its
// value's text, the part fed to the parser in libzip's pieces.
struct TExpatCells {
    static void OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
    {
        auto& S = *static_cast<TExpatCells*>(User);
        const char* Local = std::strrchr(Name, '|');
        Local = Local ? Local + 1 : Name;
        if (std::strcmp(Local, "c") == 0) {
            S.Type.clear();
            for (; *Attributes; Attributes += 2) {
                const char* Attribute = Attributes[0];
                if (std::strcmp(Attribute, "r") == 0)
                    S.Address = Attributes[1];
                else if (std::strcmp(Attribute, "t") == 0)
                    S.Type = Attributes[1];
                else if (std::strcmp(Attribute, "s") == 0)
                    S.Style = Attributes[1];
            }
        } else if (std::strcmp(Local, "v") == 0) {
            S.InValue = true;
            S.Value.clear();
        }
    }
    static void OnEnd(void* User, const XML_Char* Name)
    {
        auto& S = *static_cast<TExpatCells*>(User);
        if (!S.InValue)
            return;
        S.InValue = false;
        if (S.Shared && S.Type == "s") {
            const size_t Index = size_t(std::strtoul(S.Value.c_str(), nullptr, 10));
            S.Sum += Index < S.Shared->size() ? double((*S.Shared)[Index].size()) : 0;
            ++S.Texts;
        } else {
            S.Sum += std::strtod(S.Value.c_str(), nullptr);
        }
        ++S.Cells;
        (void)Name;
    }
    static void OnText(void* User, const XML_Char* Text, int Size)
    {
        auto& S = *static_cast<TExpatCells*>(User);
        if (S.InValue)
            S.Value.append(Text, size_t(Size));
    }
    std::string Address, Type, Style, Value;
    bool InValue = false;
    qint64 Cells = 0;
    double Sum = 0;
    // The shared texts, for a sheet of mixed cells; the cells that took one.
    const std::vector<std::string>* Shared = nullptr;
    qint64 Texts = 0;
};

void BM_WorkbookReadSheetExpat(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        TSheetPart Sheet(Source, State);
        if (!Sheet.Part)
            break;
        TExpatCells Cells;
        if (!anchor::ParseWithExpat(Sheet.Part, &Cells, TExpatCells::OnStart, TExpatCells::OnEnd, TExpatCells::OnText))
            State.SkipWithError("expat refused the sheet");
        if (Cells.Cells != Source.Rows * WorkbookCols)
            State.SkipWithError("expat did not read every cell");
        benchmark::DoNotOptimize(Cells.Sum);
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_WorkbookReadSheetExpat)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The shared texts of a package's part, each "si"'s text, by expat.
struct TExpatSharedTexts {
    static void OnStart(void* User, const XML_Char* Name, const XML_Char**)
    {
        auto& S = *static_cast<TExpatSharedTexts*>(User);
        const char* Local = std::strrchr(Name, '|');
        Local = Local ? Local + 1 : Name;
        if (std::strcmp(Local, "si") == 0)
            S.Texts.emplace_back();
        S.InText = std::strcmp(Local, "t") == 0;
    }
    static void OnEnd(void* User, const XML_Char*) { static_cast<TExpatSharedTexts*>(User)->InText = false; }
    static void OnText(void* User, const XML_Char* Text, int Size)
    {
        auto& S = *static_cast<TExpatSharedTexts*>(User);
        if (S.InText && !S.Texts.empty())
            S.Texts.back().append(Text, size_t(Size));
    }
    std::vector<std::string> Texts;
    bool InText = false;
};

// The peer of the mixed import: libzip and expat reading the shared
// texts, then every cell of the sheet, a shared text's cell taking its
// text, a number's its value.
void BM_WorkbookReadSheetExpatMixed(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)), true);
    for (auto _ : State) {
        TSheetPart Sheet(Source, State);
        if (!Sheet.Part)
            break;
        TExpatSharedTexts Shared;
        zip_file_t* SharedPart = zip_fopen(Sheet.Zip, "xl/sharedStrings.xml", 0);
        if (!SharedPart || !anchor::ParseWithExpat(SharedPart, &Shared, TExpatSharedTexts::OnStart, TExpatSharedTexts::OnEnd,
                                           TExpatSharedTexts::OnText))
            State.SkipWithError("expat refused the shared texts");
        if (SharedPart)
            zip_fclose(SharedPart);
        TExpatCells Cells;
        Cells.Shared = &Shared.Texts;
        if (!anchor::ParseWithExpat(Sheet.Part, &Cells, TExpatCells::OnStart, TExpatCells::OnEnd, TExpatCells::OnText))
            State.SkipWithError("expat refused the sheet");
        if (Cells.Cells != Source.Rows * WorkbookCols || Cells.Texts != Source.Rows * WorkbookCols / 2)
            State.SkipWithError("expat did not read every cell");
        benchmark::DoNotOptimize(Cells.Sum);
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_WorkbookReadSheetExpatMixed)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// Maps in every page of the files the process has mapped (its code, the
// libraries'), as the parent has them: a child process faults them in
// anew as its code runs, several pages a fault, which no run of the
// program pays for more than once.
void MapFilePages()
{
    std::FILE* Maps = std::fopen("/proc/self/maps", "r");
    if (!Maps)
        return;
    char Line[4096];
    while (std::fgets(Line, sizeof Line, Maps)) {
        unsigned long Start = 0, End = 0;
        char Path[4096] = "";
        if (std::sscanf(Line, "%lx-%lx %*s %*s %*s %*s %4095s", &Start, &End, Path) == 3 && Path[0] == '/')
            madvise(reinterpret_cast<void*>(Start), End - Start, MADV_POPULATE_READ);
    }
    std::fclose(Maps);
}

// What Load needs, in megabytes (bench::ResidentUseOf), measured in a child
// process, the files' pages mapped in before when CodeMapped: -1 each when
// it cannot be measured.
bench::TResidentUse MemoryOfLoad(const std::function<void(TExStringGrid&)>& Load, bool CodeMapped = false)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return {};
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        bench::TResidentUse Use;
        {
            bench::THeadlessGrid Target;
            if (CodeMapped)
                MapFilePages();
            Use = bench::ResidentUseOf([&] { Load(*Target.Grid); });
            for (double* Bytes : {&Use.Peak, &Use.BeyondKept})
                if (*Bytes >= 0)
                    *Bytes /= 1024 * 1024;
        }
        const bool Written = write(Pipe[1], &Use, sizeof Use) == sizeof Use;
        _exit(Written ? 0 : 1);
    }
    close(Pipe[1]);
    bench::TResidentUse Use;
    if (Child < 0 || read(Pipe[0], &Use, sizeof Use) != sizeof Use)
        Use = {};
    close(Pipe[0]);
    if (Child > 0)
        waitpid(Child, nullptr, 0);
    return Use;
}

// The page faults of the timed work (the minor ones: pages first touched),
// counted around it, for each run on average.
struct TPageFaults {
    static long Now()
    {
        rusage Usage{};
        getrusage(RUSAGE_SELF, &Usage);
        return Usage.ru_minflt + Usage.ru_majflt;
    }
    void Begin() { Started = Now(); }
    void End() { Total += Now() - Started; }
    double PerRun(const benchmark::State& State) const
    {
        return State.iterations() > 0 ? double(Total) / double(State.iterations()) : 0;
    }
    long Started = 0;
    long Total = 0;
};

// Load into a new grid, which must then hold Rows rows of WorkbookCols
// columns; its memory measured after the timed runs. With FreshHeap the
// free heap goes back to the system before each run, so that each run
// touches its memory first, as an import into a program that has not
// imported before.
void GridLoad(benchmark::State& State, Integer Rows, const std::function<void(TExStringGrid&)>& Load,
              bool FreshHeap = false)
{
    TPageFaults Faults;
    for (auto _ : State) {
        State.PauseTiming();
        auto Target = std::make_unique<bench::THeadlessGrid>();
        if (FreshHeap)
            malloc_trim(0);
        State.ResumeTiming();
        Faults.Begin();
        Load(*Target->Grid);
        Faults.End();
        if (Target->Grid->RowCount() != Rows || Target->Grid->ColCount() != WorkbookCols)
            State.SkipWithError("the grid did not load every cell");
        State.PauseTiming();
        Target.reset();
        State.ResumeTiming();
    }
    State.counters["page_faults"] = Faults.PerRun(State);
    const bench::TResidentUse Use = MemoryOfLoad(Load);
    State.counters["mem_beyond_grid_mb"] = Use.BeyondKept;
    State.counters["peak_mb"] = Use.Peak;
    State.counters["peak_data_mb"] = MemoryOfLoad(Load, true).Peak;
}

void GridLoad(benchmark::State& State, const std::function<void(TExStringGrid&, const TWorkbookSource&)>& Load,
              bool Mixed = false)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)), Mixed);
    GridLoad(State, Source.Rows, [&](TExStringGrid& G) { Load(G, Source); });
}

void BM_GridLoadWorkbook(benchmark::State& State)
{
    GridLoad(State, [](TExStringGrid& G, const TWorkbookSource& Source) { G.LoadFromXLS(Source.Workbook()); });
}
BENCHMARK(BM_GridLoadWorkbook)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The peer of the whole import (`GridLoadWorkbook`): libxml2's stream
// reader putting every cell's value text into a QStandardItemModel of the
// sheet's size, at the place its address names.
void BM_ItemModelImportWorkbookPeer(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        State.PauseTiming();
        auto Model = std::make_unique<QStandardItemModel>();
        State.ResumeTiming();
        TSheetPart Sheet(Source, State);
        if (!Sheet.Part)
            break;
        Model->setRowCount(int(Source.Rows));
        Model->setColumnCount(int(WorkbookCols));
        const qint64 Cells = ReadCellsWithLibxml2(Sheet, [&](const std::string& Address, const char* Text) {
            int Col = 0, Row = 0;
            if (platform::ParseCellAddress(QByteArrayView(Address.data(), qsizetype(Address.size())), Col, Row))
                Model->setItem(Row - 1, Col - 1, new QStandardItem(QString::fromUtf8(Text)));
        });
        if (Cells != Source.Rows * WorkbookCols || !Model->item(int(Source.Rows) - 1, int(WorkbookCols) - 1))
            State.SkipWithError("the peer did not read every cell");
        State.PauseTiming();
        Model.reset();
        State.ResumeTiming();
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_ItemModelImportWorkbookPeer)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_GridLoadCsvOfWorkbook(benchmark::State& State)
{
    GridLoad(State, [](TExStringGrid& G, const TWorkbookSource& Source) { G.LoadFromCSV(Source.Csv()); });
}
BENCHMARK(BM_GridLoadCsvOfWorkbook)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The same pair on the sheet of mixed cells: what the workbook import
// costs beyond the CSV import of the same cells is set beside
// `WorkbookReadSheetExpatMixed`.
void BM_GridLoadWorkbookMixed(benchmark::State& State)
{
    GridLoad(State, [](TExStringGrid& G, const TWorkbookSource& Source) { G.LoadFromXLS(Source.Workbook()); }, true);
}
BENCHMARK(BM_GridLoadWorkbookMixed)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_GridLoadCsvOfWorkbookMixed(benchmark::State& State)
{
    GridLoad(State, [](TExStringGrid& G, const TWorkbookSource& Source) { G.LoadFromCSV(Source.Csv()); }, true);
}
BENCHMARK(BM_GridLoadCsvOfWorkbookMixed)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- generated sheets
//
// Sheets as spreadsheet programs write them, their parts written here (the
// grid's own export writes no inline texts and no date styles): the mixed
// sheet of 10 columns (two integers, two decimals, two shared texts, one
// repeated and one of its row, two inline texts, two dates in a
// "yyyy-mm-dd" style), and the bad inputs of one kind in every cell (dates,
// distinct shared texts, inline texts). Sizes count cells.

enum class TSheetKind { skMixed, skDates, skSharedTexts, skInlineTexts };

constexpr int MixedRepeatedTexts = 100;
// Serial 61 is 1900-03-01; the dates of the sheet of dates go up two days
// a cell (a million cells end in the year 7375).
constexpr qint64 FirstDateSerial = 61;

// What cell Index (row by row) of Kind holds: its element's type and style
// attributes and its inside, appended to Xml after its address.
void AppendCellXml(std::string& Xml, TSheetKind Kind, qint64 Index, qint64 SharedBase)
{
    const qint64 Row = Index / WorkbookCols;
    const auto Value = [&](const char* Attributes, const std::string& Text) {
        Xml += Attributes;
        Xml += "><v>";
        Xml += Text;
        Xml += "</v></c>";
    };
    const auto Inline = [&](const std::string& Text) {
        Xml += " t=\"inlineStr\"><is><t>";
        Xml += Text;
        Xml += "</t></is></c>";
    };
    switch (Kind) {
    case TSheetKind::skDates: return Value(" s=\"1\"", std::to_string(FirstDateSerial + 2 * Index));
    case TSheetKind::skSharedTexts: return Value(" t=\"s\"", std::to_string(Index));
    case TSheetKind::skInlineTexts: return Inline("inline " + std::to_string(Index));
    case TSheetKind::skMixed: break;
    }
    switch (Index % WorkbookCols) {
    case 0: return Value("", std::to_string(Row * 7919 % 1000003));
    case 1: return Value("", std::to_string(-Row * 31));
    case 2: return Value("", std::to_string(Row) + ".25");
    case 3: return Value("", "-" + std::to_string(Row * 3) + ".125");
    case 4: return Value(" t=\"s\"", std::to_string(Row % MixedRepeatedTexts));
    case 5: return Value(" t=\"s\"", std::to_string(SharedBase + Row));
    case 6: return Inline("note " + std::to_string(Row));
    case 7: return Inline("remark " + std::to_string(Row % 977) + " &amp; more");
    case 8: return Value(" s=\"1\"", std::to_string(36526 + Row % 10000));
    default: return Value(" s=\"1\"", std::to_string(45000 + Row * 7 % 3000));
    }
}

// The shared texts a sheet of Kind and Rows rows refers to.
std::string SharedTextsXml(TSheetKind Kind, qint64 Rows)
{
    std::string Items;
    const auto Item = [&](const std::string& Text) { Items += "<si><t>" + Text + "</t></si>"; };
    if (Kind == TSheetKind::skMixed) {
        for (int I = 0; I < MixedRepeatedTexts; ++I)
            Item("category " + std::to_string(I));
        for (qint64 Row = 0; Row < Rows; ++Row)
            Item("item " + std::to_string(Row));
    } else if (Kind == TSheetKind::skSharedTexts) {
        for (qint64 I = 0; I < Rows * WorkbookCols; ++I)
            Item("text " + std::to_string(I));
    }
    return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Items + "</sst>";
}

std::string SheetXml(TSheetKind Kind, qint64 Rows)
{
    std::string Xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<dimension ref=\"A1:" +
                      platform::ColumnLetters(WorkbookCols).toStdString() + std::to_string(Rows) + "\"/><sheetData>";
    for (qint64 Row = 0; Row < Rows; ++Row) {
        Xml += "<row r=\"" + std::to_string(Row + 1) + "\">";
        for (int Col = 0; Col < WorkbookCols; ++Col) {
            Xml += "<c r=\"" + platform::ColumnLetters(Col + 1).toStdString() + std::to_string(Row + 1) + "\"";
            AppendCellXml(Xml, Kind, Row * WorkbookCols + Col, MixedRepeatedTexts);
        }
        Xml += "</row>";
    }
    return Xml + "</sheetData></worksheet>";
}

// The parts of a workbook of one sheet, its styles a general one (0) and a
// date style "yyyy-mm-dd" (1).
std::vector<std::pair<const char*, std::string>> GeneratedParts(TSheetKind Kind, qint64 Rows)
{
    const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string Office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string Rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string Types = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    const auto Relationship = [&](const char* Id, const char* Type, const char* Target) {
        return "<Relationship Id=\"" + std::string(Id) + "\" Type=\"" + Office + "/" + Type + "\" Target=\"" + Target +
               "\"/>";
    };
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + Types + "sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + Types + "worksheet+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + Types + "styles+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + Types + "sharedStrings+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"" + Rels + "\">" +
                            Relationship("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Office +
                                "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"" + Rels + "\">" + Relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
             Relationship("rId2", "styles", "styles.xml") + Relationship("rId3", "sharedStrings", "sharedStrings.xml") +
             "</Relationships>"},
        {"xl/styles.xml",
         "<styleSheet xmlns=\"" + Main +
             "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
             "<fonts count=\"1\"><font/></fonts><fills count=\"1\"><fill/></fills><borders count=\"1\"><border/></borders>"
             "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
             "<xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", SharedTextsXml(Kind, Rows)},
        {"xl/worksheets/sheet1.xml", SheetXml(Kind, Rows)},
    };
}

// Writes the package with libzip, every part deflated.
void WriteGeneratedWorkbook(const String& FileName, TSheetKind Kind, qint64 Rows)
{
    const auto Parts = GeneratedParts(Kind, Rows);
    int Error = 0;
    zip_t* Zip = zip_open(QFile::encodeName(FileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    if (!Zip)
        throw std::runtime_error("the generated workbook cannot be written");
    for (const auto& [Name, Text] : Parts) {
        zip_source_t* Source = zip_source_buffer(Zip, Text.data(), Text.size(), 0);
        if (!Source || zip_file_add(Zip, Name, Source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(Source);
            zip_discard(Zip);
            throw std::runtime_error("a part of the generated workbook cannot be added");
        }
    }
    if (zip_close(Zip) != 0) {
        zip_discard(Zip);
        throw std::runtime_error("the generated workbook cannot be written");
    }
}

// ---------------------------------------------------------------- the peer that keeps every cell

// What the grid shows of a day number (days since 1899-12-30) of a whole
// day: the short date form "dd/mm/yyyy".
QString PeerDateText(qint64 Days)
{
    using namespace std::chrono;
    const year_month_day Date{sys_days{days{Days - 25569}}};
    const auto Two = [](unsigned N, char16_t* At) {
        At[0] = char16_t(u'0' + N / 10);
        At[1] = char16_t(u'0' + N % 10);
    };
    char16_t Text[10];
    Two(unsigned(Date.day()), Text);
    Text[2] = FormatSettings.DateSeparator.unicode();
    Two(unsigned(Date.month()), Text + 3);
    Text[5] = Text[2];
    const int Year = int(Date.year());
    Two(unsigned(Year / 100), Text + 6);
    Two(unsigned(Year % 100), Text + 8);
    return QString(reinterpret_cast<const QChar*>(Text), 10);
}

// Each "si"'s text as a QString, its "t" elements joined.
struct TPeerSharedTexts {
    static void OnStart(void* User, const XML_Char* Name, const XML_Char**)
    {
        auto& S = *static_cast<TPeerSharedTexts*>(User);
        const char* Local = anchor::LocalOf(Name);
        if (std::strcmp(Local, "si") == 0)
            S.Item.clear();
        S.InText = std::strcmp(Local, "t") == 0;
    }
    static void OnEnd(void* User, const XML_Char* Name)
    {
        auto& S = *static_cast<TPeerSharedTexts*>(User);
        S.InText = false;
        if (std::strcmp(anchor::LocalOf(Name), "si") == 0)
            S.Texts.push_back(QString::fromUtf8(S.Item.data(), qsizetype(S.Item.size())));
    }
    static void OnText(void* User, const XML_Char* Text, int Size)
    {
        auto& S = *static_cast<TPeerSharedTexts*>(User);
        if (S.InText)
            S.Item.append(Text, size_t(Size));
    }
    std::string Item;
    std::vector<QString> Texts;
    bool InText = false;
};

// Every cell of the sheet kept as the text the grid shows, row by row in a
// store of the dimension's size: a shared text's cell shares its text, an
// inline text's and a number's are made of their bytes, a date's is its
// day as the short date form.
struct TPeerSheet : anchor::TSheetCells<TPeerSheet> {
    void Size(int LastCol, int LastRow)
    {
        Cols = LastCol;
        Cells.resize(size_t(LastCol) * size_t(LastRow));
    }
    void KeepCell()
    {
        size_t At = 0;
        if (!PlaceIn(Cols, Cells.size(), At))
            return;
        QString& Cell = Cells[At];
        if (Type == TType::ptShared) {
            const size_t Index = size_t(std::strtoul(Value.c_str(), nullptr, 10));
            Cell = Index < Shared->size() ? (*Shared)[Index] : QString();
        } else if (Type == TType::ptInline) {
            Cell = QString::fromUtf8(Value.data(), qsizetype(Value.size()));
        } else if (const double Serial = std::strtod(Value.c_str(), nullptr); Date && Serial >= 61) {
            Cell = PeerDateText(qint64(Serial));
        } else {
            Cell = QString::fromLatin1(Value.data(), qsizetype(Value.size()));
        }
    }

    const std::vector<QString>* Shared = nullptr;
    int Cols = 0;
    std::vector<QString> Cells;
};

// The peer's whole import: libzip and expat reading the styles, the shared
// texts and the sheet, every cell kept. Empty cells when a part does not
// read.
std::vector<QString> KeepSheetWithExpat(const String& FileName)
{
    int Error = 0;
    zip_t* Zip = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &Error);
    if (!Zip)
        return {};
    anchor::TStyles Styles;
    TPeerSharedTexts Shared;
    TPeerSheet Sheet;
    Sheet.Styles = &Styles;
    Sheet.Shared = &Shared.Texts;
    const bool Read = anchor::ParsePart(Zip, "xl/styles.xml", Styles) &&
                      anchor::ParsePart(Zip, "xl/sharedStrings.xml", Shared) &&
                      anchor::ParsePart(Zip, "xl/worksheets/sheet1.xml", Sheet);
    zip_close(Zip);
    return Read ? std::move(Sheet.Cells) : std::vector<QString>();
}

// ---------------------------------------------------------------- the generated sheets' pairs

// A generated workbook, the CSV file of the same cells, and whether the
// grid's import shows every cell as the peer keeps it (checked once, as the
// sheet is written; the fault named, else empty).
struct TGeneratedSheet {
    TGeneratedSheet(TSheetKind Kind, qint64 Cells) : Rows(Cells / WorkbookCols)
    {
        KeepWhereAsked(Kind, Cells);
        WriteGeneratedWorkbook(Workbook(), Kind, Rows);
        bench::THeadlessGrid Loaded;
        Loaded.Grid->LoadFromXLS(Workbook());
        Loaded.Grid->SaveToCSV(Csv());
        Fault = FirstDifference(*Loaded.Grid, KeepSheetWithExpat(Workbook()));
    }
    String Workbook() const { return Folder.filePath(QStringLiteral("sheet.xlsx")); }
    String Csv() const { return Folder.filePath(QStringLiteral("sheet.csv")); }

    static std::string FirstDifference(TExStringGrid& Grid, const std::vector<QString>& Kept)
    {
        if (Kept.size() != size_t(Grid.RowCount()) * size_t(Grid.ColCount()))
            return "the peer kept " + std::to_string(Kept.size()) + " cells";
        for (Integer Row = 0; Row < Grid.RowCount(); ++Row)
            for (Integer Col = 0; Col < Grid.ColCount(); ++Col)
                if (Grid.Cells(Col, Row) != Kept[size_t(Row * Grid.ColCount() + Col)])
                    return "the peer keeps " + Kept[size_t(Row * Grid.ColCount() + Col)].toStdString() + " where the grid shows " +
                           Grid.Cells(Col, Row).toStdString();
        return {};
    }

    // With CFG_BENCH_KEEP_SHEETS set, the folder stays after the run and
    // its path is printed, for the whole processes measured from outside.
    void KeepWhereAsked(TSheetKind Kind, qint64 Cells)
    {
        if (!std::getenv("CFG_BENCH_KEEP_SHEETS"))
            return;
        Folder.setAutoRemove(false);
        std::fprintf(stderr, "sheet kind %d of %lld cells kept in %s\n", int(Kind), (long long)Cells,
                     qPrintable(Folder.path()));
    }

    qint64 Rows;
    QTemporaryDir Folder;
    std::string Fault;
};

// Every sheet made is kept for the run: the cases of a pair interleave.
const TGeneratedSheet& GeneratedSheet(TSheetKind Kind, qint64 Cells)
{
    bench::EnsureApplication();
    auto& Made = bench::Once<std::map<std::pair<TSheetKind, qint64>, std::unique_ptr<TGeneratedSheet>>>();
    auto& Sheet = Made[{Kind, Cells}];
    if (!Sheet)
        Sheet = std::make_unique<TGeneratedSheet>(Kind, Cells);
    return *Sheet;
}

void CellSizes(benchmark::internal::Benchmark* Case)
{
    Case->Arg(10000)->Arg(100000)->Arg(bench::FixedSize(1000000, 20000));
}

void BM_GridLoadSheet(benchmark::State& State, TSheetKind Kind)
{
    const TGeneratedSheet& Sheet = GeneratedSheet(Kind, State.range(0));
    if (!Sheet.Fault.empty())
        State.SkipWithError(Sheet.Fault.c_str());
    GridLoad(State, Integer(Sheet.Rows), [&](TExStringGrid& G) { G.LoadFromXLS(Sheet.Workbook()); }, true);
}

void BM_GridLoadSheetCsv(benchmark::State& State, TSheetKind Kind)
{
    const TGeneratedSheet& Sheet = GeneratedSheet(Kind, State.range(0));
    GridLoad(State, Integer(Sheet.Rows), [&](TExStringGrid& G) { G.LoadFromCSV(Sheet.Csv()); }, true);
}

// Runs of Keep, each on a heap given back to the system, its page faults
// counted: the cells it kept, each run checked for all of them; what it
// kept let go untimed.
template <typename TKeep> void KeepRuns(benchmark::State& State, const TGeneratedSheet& Sheet, const char* Fault, TKeep&& Keep)
{
    if (!Sheet.Fault.empty())
        State.SkipWithError(Sheet.Fault.c_str());
    TPageFaults Faults;
    for (auto _ : State) {
        State.PauseTiming();
        malloc_trim(0);
        State.ResumeTiming();
        Faults.Begin();
        auto Kept = Keep();
        Faults.End();
        if (Kept.first != size_t(State.range(0)))
            State.SkipWithError(Fault);
        State.PauseTiming();
        Kept = {};
        State.ResumeTiming();
    }
    State.counters["page_faults"] = Faults.PerRun(State);
}

void BM_ExpatKeepSheet(benchmark::State& State, TSheetKind Kind)
{
    const TGeneratedSheet& Sheet = GeneratedSheet(Kind, State.range(0));
    KeepRuns(State, Sheet, "the peer did not keep every cell", [&] {
        std::vector<QString> Kept = KeepSheetWithExpat(Sheet.Workbook());
        return std::pair(Kept.size(), std::move(Kept));
    });
}

// The anchor (peer/WorkbookAnchor.h): the same parts by libzip and expat,
// a number kept as its double, a text in a pool.
void BM_ExpatAnchorSheet(benchmark::State& State, TSheetKind Kind)
{
    const TGeneratedSheet& Sheet = GeneratedSheet(Kind, State.range(0));
    const QByteArray FileName = QFile::encodeName(Sheet.Workbook());
    KeepRuns(State, Sheet, "the anchor did not keep every cell", [&] {
        anchor::TBook Book;
        const size_t Cells = anchor::ReadBook(FileName.constData(), Book) ? Book.Cells.size() : 0;
        return std::pair(Cells, std::move(Book));
    });
}

#define CFG_SHEET_PAIR(Name, Kind)                                                                                     \
    BENCHMARK_CAPTURE(BM_GridLoadSheet, Name, Kind)->Apply(CellSizes)->Unit(benchmark::kMillisecond);                  \
    BENCHMARK_CAPTURE(BM_ExpatKeepSheet, Name, Kind)->Apply(CellSizes)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK_CAPTURE(BM_ExpatAnchorSheet, Name, Kind)->Apply(CellSizes)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(BM_GridLoadSheetCsv, Name, Kind)->Apply(CellSizes)->Unit(benchmark::kMillisecond)
CFG_SHEET_PAIR(mixed, TSheetKind::skMixed);
CFG_SHEET_PAIR(dates, TSheetKind::skDates);
CFG_SHEET_PAIR(shared, TSheetKind::skSharedTexts);
CFG_SHEET_PAIR(inline, TSheetKind::skInlineTexts);
#undef CFG_SHEET_PAIR

// ---------------------------------------------------------------- the whole program's peak

// The program (cfgtool) running a grid script in a process of its own:
// its peak resident size as the kernel counts it and its processor time,
// as GNU time reads them (a process started from this one would count
// this one's peak as its own: the kernel keeps the largest of a process's
// memories, the one it was started with included); PeakMb negative when
// it did not run the script whole.
struct TProgramRun {
    double PeakMb = -1;
    double Seconds = 0;
};

// The program run: this build's cfgtool, or the one CFG_BENCH_PROGRAM
// names (another build's, for two builds measured in turn).
const char* ProgramPath()
{
    const char* Given = std::getenv("CFG_BENCH_PROGRAM");
    return Given && *Given ? Given : CFG_CFGTOOL;
}

TProgramRun RunProgram(const String& Script)
{
    const QByteArray Path = QFile::encodeName(Script);
    const QByteArray Measured = Path + ".time";
    const char* Arguments[] = {"/usr/bin/time", "-f", "%M %U %S", "-o", Measured.constData(), ProgramPath(), "grid-run",
                               Path.constData(), nullptr};
    static char Offscreen[] = "QT_QPA_PLATFORM=offscreen";
    std::vector<char*> Environment;
    for (char** Variable = environ; *Variable; ++Variable)
        if (std::strncmp(*Variable, "QT_QPA_PLATFORM=", 16) != 0)
            Environment.push_back(*Variable);
    Environment.push_back(Offscreen);
    Environment.push_back(nullptr);
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t Child = 0;
    const int Spawned =
        posix_spawn(&Child, Arguments[0], &Actions, nullptr, const_cast<char* const*>(Arguments), Environment.data());
    posix_spawn_file_actions_destroy(&Actions);
    TProgramRun Run;
    int Status = 0;
    if (Spawned != 0 || waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        return Run;
    QFile Times(QFile::decodeName(Measured));
    double Kilobytes = 0, User = 0, System = 0;
    if (!Times.open(QIODevice::ReadOnly) ||
        std::sscanf(Times.readAll().constData(), "%lf %lf %lf", &Kilobytes, &User, &System) != 3)
        return Run;
    Run.PeakMb = Kilobytes / 1024;
    Run.Seconds = User + System;
    return Run;
}

double MedianOf(std::vector<double> Values)
{
    if (Values.empty())
        return -1;
    std::sort(Values.begin(), Values.end());
    const size_t Half = Values.size() / 2;
    return Values.size() % 2 ? Values[Half] : (Values[Half - 1] + Values[Half]) / 2;
}

// A grid script of Lines in the sheet's folder.
String WriteScript(const TGeneratedSheet& Sheet, const String& Name, const String& Lines)
{
    const String Path = Sheet.Folder.filePath(Name);
    QFile Script(Path);
    if (!Script.open(QIODevice::WriteOnly | QIODevice::Truncate) || Script.write(Lines.toUtf8()) < 0)
        throw std::runtime_error("a script cannot be written");
    return Path;
}

// The program importing the sheet's File in Format, and the same program
// running no import, in turn (which first alternating): the whole
// process's peak (process_peak_mb) and the import's share of it
// (import_peak_mb: each run's peak less the peak of the run without the
// import beside it), medians; the time is the importing run's processor
// time.
void ProgramLoad(benchmark::State& State, const TGeneratedSheet& Sheet, const char* Format, const String& File)
{
    const String Without = WriteScript(Sheet, QStringLiteral("none.txt"), QStringLiteral("new 1 1 0 0\n"));
    const String With = WriteScript(Sheet, QStringLiteral("import-%1.txt").arg(QLatin1String(Format)),
                                    QStringLiteral("new 1 1 0 0\nimport %1 %2\n").arg(QLatin1String(Format), File));
    std::vector<double> Peaks, Shares;
    for (auto _ : State) {
        const bool WithoutFirst = Peaks.size() % 2 == 0;
        const TProgramRun First = RunProgram(WithoutFirst ? Without : With);
        const TProgramRun Second = RunProgram(WithoutFirst ? With : Without);
        const TProgramRun& Importing = WithoutFirst ? Second : First;
        const TProgramRun& Plain = WithoutFirst ? First : Second;
        if (Importing.PeakMb < 0 || Plain.PeakMb < 0) {
            State.SkipWithError("the program did not run the script (or GNU time, Debian package time, is missing)");
            break;
        }
        State.SetIterationTime(Importing.Seconds);
        Peaks.push_back(Importing.PeakMb);
        Shares.push_back(Importing.PeakMb - Plain.PeakMb);
    }
    State.counters["process_peak_mb"] = MedianOf(Peaks);
    State.counters["import_peak_mb"] = MedianOf(Shares);
}

void BM_ProgramLoadSheet(benchmark::State& State, TSheetKind Kind)
{
    const TGeneratedSheet& Sheet = GeneratedSheet(Kind, State.range(0));
    ProgramLoad(State, Sheet, "xlsx", Sheet.Workbook());
}

void BM_ProgramLoadSheetCsv(benchmark::State& State, TSheetKind Kind)
{
    const TGeneratedSheet& Sheet = GeneratedSheet(Kind, State.range(0));
    ProgramLoad(State, Sheet, "csv", Sheet.Csv());
}

BENCHMARK_CAPTURE(BM_ProgramLoadSheet, mixed, TSheetKind::skMixed)
    ->Apply(CellSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramLoadSheetCsv, mixed, TSheetKind::skMixed)
    ->Apply(CellSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
