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
// load needed beyond what the grid keeps).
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

// The part fed to expat in libzip's pieces of 64 KB; false when expat
// refuses it.
bool ParseWithExpat(zip_file_t* Part, void* User, XML_StartElementHandler Start, XML_EndElementHandler End,
                    XML_CharacterDataHandler Text)
{
    XML_Parser Parser = XML_ParserCreateNS(nullptr, '|');
    XML_SetUserData(Parser, User);
    XML_SetElementHandler(Parser, Start, End);
    XML_SetCharacterDataHandler(Parser, Text);
    bool Parsed = true;
    for (bool Final = false; !Final && Parsed;) {
        constexpr int Piece = 64 * 1024;
        void* Buffer = XML_GetBuffer(Parser, Piece);
        const zip_int64_t Got = zip_fread(Part, Buffer, Piece);
        Final = Got <= 0;
        Parsed = XML_ParseBuffer(Parser, int(std::max<zip_int64_t>(Got, 0)), Final) == XML_STATUS_OK;
    }
    XML_ParserFree(Parser);
    return Parsed;
}

void BM_WorkbookReadSheetExpat(benchmark::State& State)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)));
    for (auto _ : State) {
        TSheetPart Sheet(Source, State);
        if (!Sheet.Part)
            break;
        TExpatCells Cells;
        if (!ParseWithExpat(Sheet.Part, &Cells, TExpatCells::OnStart, TExpatCells::OnEnd, TExpatCells::OnText))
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
        if (!SharedPart || !ParseWithExpat(SharedPart, &Shared, TExpatSharedTexts::OnStart, TExpatSharedTexts::OnEnd,
                                           TExpatSharedTexts::OnText))
            State.SkipWithError("expat refused the shared texts");
        if (SharedPart)
            zip_fclose(SharedPart);
        TExpatCells Cells;
        Cells.Shared = &Shared.Texts;
        if (!ParseWithExpat(Sheet.Part, &Cells, TExpatCells::OnStart, TExpatCells::OnEnd, TExpatCells::OnText))
            State.SkipWithError("expat refused the sheet");
        if (Cells.Cells != Source.Rows * WorkbookCols || Cells.Texts != Source.Rows * WorkbookCols / 2)
            State.SkipWithError("expat did not read every cell");
        benchmark::DoNotOptimize(Cells.Sum);
    }
    State.counters["cells"] = double(Source.Rows * WorkbookCols);
}
BENCHMARK(BM_WorkbookReadSheetExpatMixed)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// What Load needs, in megabytes (bench::ResidentUseOf), measured in a child
// process: -1 each when it cannot be measured.
bench::TResidentUse MemoryOfLoad(const std::function<void(TExStringGrid&)>& Load)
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

void GridLoad(benchmark::State& State, const std::function<void(TExStringGrid&, const TWorkbookSource&)>& Load,
              bool Mixed = false)
{
    const TWorkbookSource& Source = SourceOf(Integer(State.range(0)), Mixed);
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
    const bench::TResidentUse Use = MemoryOfLoad([&](TExStringGrid& G) { Load(G, Source); });
    State.counters["mem_beyond_grid_mb"] = Use.BeyondKept;
    State.counters["peak_mb"] = Use.Peak;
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

} // namespace
