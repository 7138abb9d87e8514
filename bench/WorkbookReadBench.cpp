// A workbook package's sheet of numbers (10 columns; 20,000 rows, and
// 150,000 where large runs are wanted), written by the grid's own export,
// read in three pairs.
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
// grid loading the same cells from a CSV file (`GridLoadCsvOfWorkbook`).
// mem_beyond_grid_mb is what the load needed beyond what the grid keeps:
// in a child process of its own, the peak resident size during the load
// less the resident size after it, the free heap given back before and
// after (bench::ResidentBeyondKept).
#include "BenchSupport.h"
#include "HeadlessGrid.h"

#include "grid/control/ExGrid.h"
#include "platform/WorkbookReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QStandardItemModel>

#include <expat.h>
#include <libxml/xmlreader.h>
#include <zip.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr Integer WorkbookCols = 10;

// One size's workbook and CSV file of the same cells, written once.
struct TWorkbookSource {
    explicit TWorkbookSource(Integer ARows) : Rows(ARows)
    {
        bench::THeadlessGrid Source;
        TExStringGrid& G = *Source.Grid;
        G.SetColCount(WorkbookCols);
        G.SetRowCount(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < WorkbookCols; ++C)
                G.SetCells(C, R, FloatToStr(double(R * WorkbookCols + C) + 0.25));
        G.SaveToXLS(Workbook());
        G.SaveToCSV(Csv());
    }
    String Workbook() const { return Folder.filePath(QStringLiteral("sheet.xlsx")); }
    String Csv() const { return Folder.filePath(QStringLiteral("sheet.csv")); }

    Integer Rows;
    QTemporaryDir Folder;
};

const TWorkbookSource& SourceOf(Integer Rows)
{
    bench::EnsureApplication();
    auto& Current = bench::Once<std::unique_ptr<TWorkbookSource>>();
    if (!Current || Current->Rows != Rows) {
        Current.reset();
        Current = std::make_unique<TWorkbookSource>(Rows);
    }
    return *Current;
}

void Sizes(benchmark::internal::Benchmark* Case)
{
    Case->Arg(bench::GridRows / 5);
    if (bench::LargeRunsWanted())
        Case->Arg(150000);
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
        S.Sum += std::strtod(S.Value.c_str(), nullptr);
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
};

void BM_WorkbookReadSheetExpat(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        TSheetPart Sheet(Source, State);
        if (!Sheet.Part)
            break;
        TExpatCells Cells;
        XML_Parser Parser = XML_ParserCreateNS(nullptr, '|');
        XML_SetUserData(Parser, &Cells);
        XML_SetElementHandler(Parser, TExpatCells::OnStart, TExpatCells::OnEnd);
        XML_SetCharacterDataHandler(Parser, TExpatCells::OnText);
        for (bool Final = false; !Final;) {
            constexpr int Piece = 64 * 1024;
            void* Buffer = XML_GetBuffer(Parser, Piece);
            const zip_int64_t Got = zip_fread(Sheet.Part, Buffer, Piece);
            Final = Got <= 0;
            if (XML_ParseBuffer(Parser, int(std::max<zip_int64_t>(Got, 0)), Final) != XML_STATUS_OK)
                State.SkipWithError("expat refused the sheet");
        }
        XML_ParserFree(Parser);
        if (Cells.Cells != Source.Rows * WorkbookCols)
            State.SkipWithError("expat did not read every cell");
        benchmark::DoNotOptimize(Cells.Sum);
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_WorkbookReadSheetExpat)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// What Load needs beyond what the grid keeps, in megabytes, measured in a
// child process: -1 when it cannot be measured.
double MemoryBeyondGrid(const std::function<void(TExStringGrid&)>& Load)
{
    int Pipe[2];
    if (pipe(Pipe) != 0)
        return -1;
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        double Beyond = -1;
        {
            bench::THeadlessGrid Target;
            const double Bytes = bench::ResidentBeyondKept([&] { Load(*Target.Grid); });
            if (Bytes >= 0)
                Beyond = Bytes / (1024 * 1024);
        }
        const bool Written = write(Pipe[1], &Beyond, sizeof Beyond) == sizeof Beyond;
        _exit(Written ? 0 : 1);
    }
    close(Pipe[1]);
    double Beyond = -1;
    if (Child < 0 || read(Pipe[0], &Beyond, sizeof Beyond) != sizeof Beyond)
        Beyond = -1;
    close(Pipe[0]);
    if (Child > 0)
        waitpid(Child, nullptr, 0);
    return Beyond;
}

void GridLoad(benchmark::State& State, const std::function<void(TExStringGrid&, const TWorkbookSource&)>& Load)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        State.PauseTiming();
        auto Target = std::make_unique<bench::THeadlessGrid>();
        State.ResumeTiming();
        Load(*Target->Grid, Source);
        if (Target->Grid->RowCount() != Source.Rows || Target->Grid->ColCount() != WorkbookCols)
            State.SkipWithError("the grid did not load every cell");
        State.PauseTiming();
        Target.reset();
        State.ResumeTiming();
    }
    State.counters["mem_beyond_grid_mb"] = MemoryBeyondGrid([&](TExStringGrid& G) { Load(G, Source); });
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

} // namespace
