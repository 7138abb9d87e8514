// Writing ten rows into a workbook of 120,000 old cells (30,000 rows:
// numbers, inline texts and two shared-formula columns with their stored
// results; a tenth of that in the smoke run) through WriteWorkbookSheet,
// which reads the old book, edits its sheet, keeps every result no written
// cell can change and reads the book written back to check every old cell
// (`WorkbookWriteInto`), beside its peer on the same book in the same run:
// the same cells imported through the reader and exported to a new book
// by WriteNewWorkbook, which checks its cells too (`WorkbookImportExport`).
// The copy of the old book each write starts from is made outside the
// timing. peak_mb: the peak resident size of one call beyond the size
// before it, after a first call (libraries opened, the free heap given
// back: bench::ResidentUseOf).
// Instructions: callgrind over one filter each (docs/performance.md).
#include "BenchSupport.h"

#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int WriteBookRows = int(bench::FixedSize(30000, 3000));

// The sheet "Data": A a number, B an inline text, C the shared formula
// =A1*2 and D =C1+A1, each with its result.
QByteArray WriteBenchSheet()
{
    QByteArray Xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:D" +
                     QByteArray::number(WriteBookRows) + "\"/><sheetData>";
    for (int Row = 1; Row <= WriteBookRows; ++Row) {
        const QByteArray R = QByteArray::number(Row);
        const bool First = Row == 1;
        Xml += "<row r=\"" + R + "\"><c r=\"A" + R + "\"><v>" + R + "</v></c><c r=\"B" + R + "\" t=\"inlineStr\"><is><t>text " +
               R + "</t></is></c><c r=\"C" + R + "\"><f t=\"shared\" si=\"0\"" +
               (First ? " ref=\"C1:C" + QByteArray::number(WriteBookRows) + "\">A1*2</f>" : QByteArray("/>")) + "<v>" +
               QByteArray::number(2 * Row) + "</v></c><c r=\"D" + R + "\"><f t=\"shared\" si=\"1\"" +
               (First ? " ref=\"D1:D" + QByteArray::number(WriteBookRows) + "\">C1+A1</f>" : QByteArray("/>")) + "<v>" +
               QByteArray::number(3 * Row) + "</v></c></row>";
    }
    return Xml + "</sheetData></worksheet>";
}

struct TWriteBook {
    TWriteBook()
    {
        const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        const QByteArray Office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        const QByteArray Rels = "http://schemas.openxmlformats.org/package/2006/relationships";
        platform::TOfficePackage Package(Old(), platform::TOfficePackage::TMode::pmCreate);
        Package.Write("[Content_Types].xml",
                      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                      "<Override PartName=\"/xl/workbook.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
        Package.Write("_rels/.rels", "<Relationships xmlns=\"" + Rels + "\"><Relationship Id=\"rId1\" Type=\"" + Office +
                                         "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
        Package.Write("xl/workbook.xml", "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Office +
                                             "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        Package.Write("xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"" + Rels + "\"><Relationship Id=\"rId1\" Type=\"" +
                                                        Office + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
        Package.Write("xl/worksheets/sheet1.xml", WriteBenchSheet());
        Package.Commit();
    }
    String Old() const { return Folder.filePath(QStringLiteral("old.xlsx")); }
    String Work() const { return Folder.filePath(QStringLiteral("work.xlsx")); }
    String Exported() const { return Folder.filePath(QStringLiteral("exported.xlsx")); }
    QTemporaryDir Folder;
};

const TWriteBook& WriteBook()
{
    return bench::Once<TWriteBook>();
}

// Ten rows over A1:D10: the first cells of both shared formulas.
const platform::TTextRows& TenRows()
{
    static const platform::TTextRows Rows = [] {
        platform::TTextRows Made;
        for (int Row = 0; Row < 10; ++Row)
            Made.push_back({QString::number(Row * 7), QStringLiteral("new %1").arg(Row), QStringLiteral("x"), QString::number(Row)});
        return Made;
    }();
    return Rows;
}

void WriteInto(const TWriteBook& Book)
{
    platform::WriteWorkbookSheet(Book.Work(), QStringLiteral("Data"), TenRows());
}

void CopyOld(const TWriteBook& Book)
{
    QFile::remove(Book.Work());
    QFile::copy(Book.Old(), Book.Work());
}

// Every cell of the sheet as its text, a number as the grid shows it.
platform::TTextRows ImportCells(const String& File)
{
    platform::TTextRows Rows;
    const auto Reader = platform::OpenWorkbook(File);
    platform::TSheetVisitor Visitor;
    Visitor.OnCell = [&](const platform::TWorkbookCell& Cell) {
        if (Rows.size() < size_t(Cell.Row))
            Rows.resize(size_t(Cell.Row));
        auto& Row = Rows[size_t(Cell.Row - 1)];
        if (Row.size() < size_t(Cell.Col))
            Row.resize(size_t(Cell.Col));
        Row[size_t(Cell.Col - 1)] = Cell.Kind == platform::TWorkbookValueKind::wvNumber ? platform::WorkbookNumberText(Cell) : Cell.Text;
    };
    Reader->ReadSheet(0, Visitor);
    return Rows;
}

void ImportExport(const TWriteBook& Book)
{
    platform::WriteNewWorkbook(Book.Exported(), ImportCells(Book.Old()), QStringLiteral("Data"));
}

void PeakCounter(benchmark::State& State, const std::function<void()>& Run)
{
    State.counters["peak_mb"] = bench::ResidentUseOf(Run).Peak / (1024.0 * 1024.0);
    State.counters["cells"] = 4.0 * WriteBookRows;
}

void BM_WorkbookWriteInto(benchmark::State& State)
{
    const TWriteBook& Book = WriteBook();
    CopyOld(Book);
    WriteInto(Book);
    CopyOld(Book);
    PeakCounter(State, [&] { WriteInto(Book); });
    for (auto _ : State) {
        State.PauseTiming();
        CopyOld(Book);
        State.ResumeTiming();
        WriteInto(Book);
    }
}
BENCHMARK(BM_WorkbookWriteInto)->Unit(benchmark::kMillisecond);

void BM_WorkbookImportExport(benchmark::State& State)
{
    const TWriteBook& Book = WriteBook();
    ImportExport(Book);
    PeakCounter(State, [&] { ImportExport(Book); });
    for (auto _ : State)
        ImportExport(Book);
}
BENCHMARK(BM_WorkbookImportExport)->Unit(benchmark::kMillisecond);

} // namespace
