// The helpers the workbook writer's tests share (WorkbookWriterTestSupport.h).
#include "WorkbookWriterTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

namespace workbook_writer_test {

// The elements of a part read namespace-aware: "{uri}local" each, with its
// attributes "name=value" in order.
QStringList ElementsOf(const QByteArray& Xml)
{
    QStringList Elements;
    QXmlStreamReader Reader(Xml);
    while (!Reader.atEnd())
        if (Reader.readNext() == QXmlStreamReader::StartElement) {
            // An element with no namespace reads as "{}local", while an attribute with no
            // namespace gets no braces at all.
            QString Element = u'{' + Reader.namespaceUri().toString() + u'}' + Reader.name().toString();
            for (const QXmlStreamAttribute& A : Reader.attributes())
                Element += u' ' + (A.namespaceUri().isEmpty() ? QString() : u'{' + A.namespaceUri().toString() + u'}') +
                           A.name().toString() + u'=' + A.value().toString();
            Elements << Element;
        }
    // A malformed part records a test failure but still returns the elements read up to the error.
    EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
    return Elements;
}

// Opens File with the project's reader and keys each cell by sheet name, then by A1 place built
// from Place.first as column and Place.second as row, as "kind number text". The number uses 17
// significant digits so a double survives the round trip: 0.1 shows as "0.10000000000000001".
TBookRead ReadByOurReader(const QString& File)
{
    TBookRead Read;
    try {
        const std::unique_ptr<IWorkbookReader> Reader = OpenWorkbook(File);
        Read.Names = Reader->SheetNames();
        for (int Sheet = 0; Sheet < Read.Names.size(); ++Sheet)
            for (const auto& [Place, Cell] : officefiles::SheetCells(*Reader, Sheet))
                Read.Cells[Read.Names[Sheet]][ColumnLetters(Place.first) + QString::number(Place.second)] =
                    QStringLiteral("%1 %2 %3").arg(int(Cell.Kind)).arg(Cell.Number, 0, 'g', 17).arg(Cell.Text);
    } catch (const EOfficeFileError& E) {
        // Names and cells read before the throw stay in Read, next to the refusal message.
        Read.Refused = E.Message();
    }
    return Read;
}

// Each workbook as openpyxl reads it, in one run (a formula as its text,
// or as its stored result where DataOnly); empty without it.
std::vector<TBookRead> ReadByOpenpyxl(const QStringList& Files, bool DataOnly)
{
    // The script takes the mode as argv[1] and the files from argv[2:], and prints one JSON line
    // per file in order, so each entry of Reads lines up with its file. Values are Python reprs:
    // text a becomes 'a' and number 1 becomes 1. Empty cells are left out.
    const std::optional<QByteArray> Printed = officefiles::RunPython(
        QStringLiteral("import sys, json, warnings, openpyxl\nwarnings.simplefilter('ignore')\n"
                       "for f in sys.argv[2:]:\n"
                       "    try:\n"
                       "        book = openpyxl.load_workbook(f, data_only=sys.argv[1] == 'values')\n"
                       "        read = {'names': book.sheetnames, 'cells': {s.title: {c.coordinate: repr(c.value)\n"
                       "                for row in s.iter_rows() for c in row if c.value is not None}\n"
                       "                for s in book.worksheets}}\n"
                       "    except Exception as e:\n"
                       "        read = {'refused': repr(e)}\n"
                       "    print(json.dumps(read))\n"),
        QStringList{DataOnly ? QStringLiteral("values") : QStringLiteral("formulas")} + Files);
    std::vector<TBookRead> Reads;
    // When the run yields nothing, value_or gives an empty array and the result is empty. Blank
    // lines are skipped, including the one after the last newline.
    for (const QByteArray& Line : Printed.value_or(QByteArray()).split('\n')) {
        if (Line.isEmpty())
            continue;
        // A line that is not a JSON object parses to an empty object and still adds an entry with
        // nothing in it.
        const QJsonObject Object = QJsonDocument::fromJson(Line).object();
        TBookRead& Read = Reads.emplace_back();
        if (Object.contains(QStringLiteral("refused")))
            Read.Refused = Object.value(QStringLiteral("refused")).toString();
        for (const QJsonValue Name : Object.value(QStringLiteral("names")).toArray())
            Read.Names << Name.toString();
        const QJsonObject Sheets = Object.value(QStringLiteral("cells")).toObject();
        for (auto Sheet = Sheets.begin(); Sheet != Sheets.end(); ++Sheet) {
            const QJsonObject Cells = Sheet.value().toObject();
            for (auto Cell = Cells.begin(); Cell != Cells.end(); ++Cell)
                Read.Cells[Sheet.key()][Cell.key()] = Cell.value().toString();
        }
    }
    return Reads;
}

// Each workbook as LibreOffice shows it, in one run (the names of its
// sheets in no order); empty with the reason in Why.
std::vector<TBookRead> ShownByLibreOffice(const QStringList& Files, const QString& OutDir, QString& Why,
                                          bool Recalculated)
{
    const officefiles::TShownSheets Shown = officefiles::ShownByLibreOffice(Files, OutDir, Why, Recalculated);
    std::vector<TBookRead> Reads;
    if (Shown.empty())
        return Reads;
    for (const QString& File : Files) {
        TBookRead& Read = Reads.emplace_back();
        const auto Book = Shown.find(QFileInfo(File).completeBaseName());
        if (Book == Shown.end()) {
            // A file absent from LibreOffice's output still gets an entry, so the results stay
            // index-aligned with Files.
            Read.Refused = QStringLiteral("not shown");
            continue;
        }
        for (const auto& [Sheet, Rows] : Book->second) {
            Read.Names << Sheet;
            // Rows and columns are zero-based here, so Row 0, Col 0 becomes column 1, row 1. Empty
            // texts are skipped, in the same way openpyxl's None cells are left out.
            for (size_t Row = 0; Row < Rows.size(); ++Row)
                for (qsizetype Col = 0; Col < Rows[Row].size(); ++Col)
                    if (!Rows[Row][Col].isEmpty())
                        Read.Cells[Sheet][ColumnLetters(int(Col) + 1) + QString::number(Row + 1)] = Rows[Row][Col];
        }
    }
    return Reads;
}

// The first old sheet or cell After does not read as Before read it, but
// the places Written of the sheet Sheet; empty when none. Ordered: the old
// sheets come first in their order.
QString FirstChange(const TBookRead& Before, const TBookRead& After, const QString& Sheet, const QStringList& Written,
                    bool Ordered)
{
    if (After.Refused)
        return QStringLiteral("refused: ") + *After.Refused;
    // When Ordered, each old sheet must keep its index, though new sheets may follow. Before [A,B]
    // against After [B,A] reports "sheet A lost". Otherwise a sheet only has to be present.
    for (qsizetype I = 0; I < Before.Names.size(); ++I)
        if (Ordered ? I >= After.Names.size() || After.Names[I] != Before.Names[I] : !After.Names.contains(Before.Names[I]))
            return QStringLiteral("sheet ") + Before.Names[I] + QStringLiteral(" lost");
    for (const QString& Name : Before.Names) {
        const auto Old = Before.Cells.find(Name);
        const auto New = After.Cells.find(Name);
        // These are copies because the written places are erased from them below.
        std::map<QString, QString> Was = Old == Before.Cells.end() ? std::map<QString, QString>() : Old->second;
        std::map<QString, QString> Is = New == After.Cells.end() ? std::map<QString, QString>() : New->second;
        // Places the test wrote on its own sheet are dropped from both sides, so only changes it
        // did not make are reported.
        if (Name == Sheet)
            for (const QString& Place : Written) {
                Was.erase(Place);
                Is.erase(Place);
            }
        if (Was != Is)
            for (const auto& [Place, Value] : Was.size() >= Is.size() ? Was : Is)
                if (Was[Place] != Is[Place])
                    return QStringLiteral("%1!%2 was \"%3\", is \"%4\"").arg(Name, Place, Was[Place], Is[Place]);
    }
    return QString();
}

// A number or a text of the model as ReadByOurReader gives it.
QString AsOurReaderReadsIt(const QString& Value)
{
    // toInt accepts only whole-number text. "42" gives "kind 42 " with empty text, which matches
    // ReadByOurReader, since %g prints 42 as "42". "4.5" or "abc" are treated as text with number
    // 0.
    bool Number = false;
    Value.toInt(&Number);
    return Number ? QStringLiteral("%1 %2 ").arg(int(TWorkbookValueKind::wvNumber)).arg(Value)
                  : QStringLiteral("%1 0 %2").arg(int(TWorkbookValueKind::wvText)).arg(Value);
}

// What a reader read at Sheet!Place; empty for nothing.
QString ReadAt(const TBookRead& Read, const QString& Sheet, const QString& Place)
{
    const auto Cells = Read.Cells.find(Sheet);
    if (Cells == Read.Cells.end())
        return QString();
    const auto Cell = Cells->second.find(Place);
    return Cell == Cells->second.end() ? QString() : Cell->second;
}

// Builds an A1-style place from a column number as ColumnLetters takes it and a row number.
QString Place(int Col, int Row)
{
    return ColumnLetters(Col) + QString::number(Row);
}

// Returns the whole file as lowercase hex. A file that cannot be opened and an empty file both
// give an empty string.
QString FileBytes(const QString& File)
{
    QFile Read(File);
    return Read.open(QIODevice::ReadOnly) ? QString::fromLatin1(Read.readAll().toHex()) : QString();
}

// A book of one sheet "Data" of the rows given ("<row ...>...</row>").
void WriteOneSheetBook(const QString& File, const QString& Rows)
{
    // Each part text from WorkbookPackageTexts is encoded as UTF-8 and kept whole, then all parts
    // are written as one package.
    std::vector<officefiles::TPartPieces> Pieces;
    for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("Data"), Rows}}))
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    officefiles::WritePackage(File, Pieces);
}

// The SpreadsheetML main namespace, for comparing with ElementsOf output in the form "{" +
// SpreadsheetMain + "}row".
const QString SpreadsheetMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

} // namespace workbook_writer_test
