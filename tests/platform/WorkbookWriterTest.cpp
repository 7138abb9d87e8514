// A sheet added to an existing workbook goes in in the workbook's own
// namespaces: strict or transitional, whatever prefixes its parts bind,
// and reads back, with every sheet it had, by our reader and by xmllint.
#include "platform/WorkbookWriter.h"

#include "common/OfficeFiles.h"
#include "common/RunSeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cstdio>
#include <future>
#include <numeric>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

namespace workbook_writer_test {

using namespace platform;

namespace {

const char* const ContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

// The elements of a part read namespace-aware: "{uri}local" each, with its
// attributes "name=value" in order.
QStringList ElementsOf(const QByteArray& Xml)
{
    QStringList Elements;
    QXmlStreamReader Reader(Xml);
    while (!Reader.atEnd())
        if (Reader.readNext() == QXmlStreamReader::StartElement) {
            QString Element = u'{' + Reader.namespaceUri().toString() + u'}' + Reader.name().toString();
            for (const QXmlStreamAttribute& A : Reader.attributes())
                Element += u' ' + (A.namespaceUri().isEmpty() ? QString() : u'{' + A.namespaceUri().toString() + u'}') +
                           A.name().toString() + u'=' + A.value().toString();
            Elements << Element;
        }
    EXPECT_FALSE(Reader.hasError()) << Reader.errorString().toStdString();
    return Elements;
}

const char* const NoXmllint = "xmllint (Debian package libxml2-utils) is not installed: the parts are not read by it";

bool HaveXmllint()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
}

// xmllint's complaint about each part of the package; empty when every
// part is well-formed, or when xmllint is not installed (HaveXmllint).
QString XmllintComplaints(const QString& File)
{
    const QString Lint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (Lint.isEmpty())
        return QString();
    QString Complaints;
    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
    for (const std::string& Part : Package.PartNames()) {
        QProcess Process;
        Process.start(Lint, {QStringLiteral("--noout"), QStringLiteral("-")});
        Process.write(Package.Read(Part));
        Process.closeWriteChannel();
        if (!Process.waitForFinished(30000) || Process.exitCode() != 0)
            Complaints += QString::fromStdString(Part) + QStringLiteral(": ") + QString::fromLocal8Bit(Process.readAllStandardError());
    }
    return Complaints;
}

class WorkbookWriterTest : public ::testing::Test {
protected:
    // The strict workbooks of the fixture script; empty with the reason.
    QString StrictWorkbook(const char* Name, QString& Why)
    {
        Why = officefiles::RunFixtureScript(QStringLiteral("office/make_strict_workbook.py"), {FDir.path()});
        return Why.isEmpty() ? FDir.filePath(QLatin1String(Name)) : QString();
    }
    QTemporaryDir FDir;
};

} // namespace

// A sheet added to a workbook of the strict form, its elements unprefixed
// or all prefixed (the content types' root too): the workbook declared
// its relationships prefix a second time before, and every sheet was lost.
// The new sheet's relationship, "r:id" and part are in the strict form,
// the content type's entry in the content types' namespace; both sheets
// read back.
TEST_F(WorkbookWriterTest, ASheetAddedToAStrictWorkbookGoesInInItsNamespaces)
{
    for (const char* Name : {"strict.xlsx", "strict-prefixed.xlsx"}) {
        SCOPED_TRACE(Name);
        QString Why;
        const QString File = StrictWorkbook(Name, Why);
        if (File.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        WriteWorkbookSheet(File, QStringLiteral("Added"), {{QStringLiteral("new"), QStringLiteral("2.5")}});

        auto Reader = OpenWorkbook(File);
        ASSERT_EQ(Reader->SheetNames(), (QStringList{"Data", "Added"}));
        const officefiles::TSheetCells Data = officefiles::SheetCells(*Reader, 0);
        ASSERT_EQ(Data.size(), 4u);
        EXPECT_EQ(Data.at({1, 2}).Text, "second");
        const officefiles::TSheetCells Added = officefiles::SheetCells(*Reader, 1);
        ASSERT_EQ(Added.size(), 2u);
        EXPECT_EQ(Added.at({1, 1}).Text, "new");
        EXPECT_EQ(Added.at({2, 1}).Number, 2.5);
        EXPECT_EQ(XmllintComplaints(File), QString());

        const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
        const QStringList Workbook = ElementsOf(Package.Read("xl/workbook.xml"));
        EXPECT_EQ(Workbook.filter(QStringLiteral("sheet name=")).last(),
                  "{http://purl.oclc.org/ooxml/spreadsheetml/main}sheet name=Added sheetId=2 "
                  "{http://purl.oclc.org/ooxml/officeDocument/relationships}id=rId4");
        EXPECT_TRUE(ElementsOf(Package.Read("xl/_rels/workbook.xml.rels"))
                        .contains("{http://schemas.openxmlformats.org/package/2006/relationships}Relationship Id=rId4 "
                                  "Type=http://purl.oclc.org/ooxml/officeDocument/relationships/worksheet "
                                  "Target=worksheets/sheet2.xml"));
        EXPECT_TRUE(ElementsOf(Package.Read("xl/worksheets/sheet2.xml"))
                        .first()
                        .startsWith("{http://purl.oclc.org/ooxml/spreadsheetml/main}worksheet"));
        EXPECT_TRUE(ElementsOf(Package.Read("[Content_Types].xml"))
                        .contains(u'{' + QLatin1String(ContentTypesNs) +
                                  "}Override PartName=/xl/worksheets/sheet2.xml "
                                  "ContentType=application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    }
    if (!HaveXmllint())
        GTEST_SKIP() << NoXmllint;
}

// A transitional workbook whose content types' root is prefixed: the new
// sheet's entry was an "Override" of no namespace, which no reader takes.
TEST_F(WorkbookWriterTest, ASheetAddedBesidePrefixedContentTypesGetsItsEntryInTheirNamespace)
{
    const QString File = FDir.filePath(QStringLiteral("sample.xlsx"));
    officefiles::MakeSampleWorkbook(File);
    officefiles::EditPart(File, "[Content_Types].xml", [](QByteArray Xml) {
        return Xml.replace("<Types xmlns=", "<ct:Types xmlns:ct=")
            .replace("</Types>", "</ct:Types>")
            .replace("<Default ", "<ct:Default ")
            .replace("<Override ", "<ct:Override ");
    });
    WriteWorkbookSheet(File, QStringLiteral("Added"), {{QStringLiteral("new")}});
    EXPECT_EQ(OpenWorkbook(File)->SheetNames(), (QStringList{"First", "Data", "Last", "Added"}));
    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
    EXPECT_TRUE(ElementsOf(Package.Read("[Content_Types].xml"))
                    .contains(u'{' + QLatin1String(ContentTypesNs) +
                              "}Override PartName=/xl/worksheets/sheet4.xml "
                              "ContentType=application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"));
    EXPECT_TRUE(ElementsOf(Package.Read("xl/_rels/workbook.xml.rels"))
                    .filter(QStringLiteral("Target=worksheets/sheet4.xml"))
                    .first()
                    .contains("Type=http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"));
    EXPECT_EQ(XmllintComplaints(File), QString());
    if (!HaveXmllint())
        GTEST_SKIP() << NoXmllint;
}

// A package holding two parts of one name is refused naming the part by
// the reader and by the writer before anything is written, the file byte
// for byte: libzip reads the first of them, openpyxl and LibreOffice the
// last. Before, the reader read the first without a word and the write
// failed its check as "the workbook written is damaged (File already
// exists)", blaming what it wrote.
TEST_F(WorkbookWriterTest, APackageHoldingTwoPartsOfOneNameIsRefusedForIt)
{
    const QString Sample = FDir.filePath(QStringLiteral("sample.xlsx"));
    officefiles::MakeSampleWorkbook(Sample);
    std::vector<officefiles::TPartPieces> Parts = officefiles::PackageParts(Sample);
    const TOfficePackage Package(Sample, TOfficePackage::TMode::pmRead);
    Parts.push_back(officefiles::WholePart(officefiles::DataSheetPart, Package.Read(officefiles::DataSheetPart).replace("42.5", "7")));
    const QString File = FDir.filePath(QStringLiteral("twice.xlsx"));
    officefiles::WritePackage(File, Parts);
    QFile Before(File);
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    const QByteArray Bytes = Before.readAll();
    const QString Refusal = File + QStringLiteral(": the package holds two parts named xl/worksheets/sheet2.xml");
    const std::pair<const char*, std::function<void()>> Uses[] = {
        {"read", [&] { officefiles::SheetCells(*OpenWorkbook(File), 1); }},
        {"written into", [&] { WriteWorkbookSheet(File, QStringLiteral("Data"), {{QStringLiteral("new")}}); }},
        {"added to", [&] { WriteWorkbookSheet(File, QStringLiteral("Added"), {{QStringLiteral("new")}}); }},
        {"edited", [&] { TOfficePackage(File, TOfficePackage::TMode::pmEdit); }},
    };
    for (const auto& [Use, Run] : Uses) {
        SCOPED_TRACE(Use);
        try {
            Run();
            ADD_FAILURE() << "not refused";
        } catch (const EOfficeFileError& E) {
            EXPECT_EQ(E.Message(), Refusal);
        }
        QFile After(File);
        ASSERT_TRUE(After.open(QIODevice::ReadOnly));
        EXPECT_TRUE(After.readAll() == Bytes);
    }
}

namespace {

// What one reader read of a workbook: why it could not, or its sheets'
// names and each sheet's cells by place ("B2"), each as a text that shows
// what the reader holds.
struct TBookRead {
    std::optional<QString> Refused;
    QStringList Names;
    std::map<QString, std::map<QString, QString>> Cells;
};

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
        Read.Refused = E.Message();
    }
    return Read;
}

// Each workbook as openpyxl reads it, in one run (a formula as its text,
// or as its stored result where DataOnly); empty without it.
std::vector<TBookRead> ReadByOpenpyxl(const QStringList& Files, bool DataOnly = false)
{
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
    for (const QByteArray& Line : Printed.value_or(QByteArray()).split('\n')) {
        if (Line.isEmpty())
            continue;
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
                                          bool Recalculated = false)
{
    const officefiles::TShownSheets Shown = officefiles::ShownByLibreOffice(Files, OutDir, Why, Recalculated);
    std::vector<TBookRead> Reads;
    if (Shown.empty())
        return Reads;
    for (const QString& File : Files) {
        TBookRead& Read = Reads.emplace_back();
        const auto Book = Shown.find(QFileInfo(File).completeBaseName());
        if (Book == Shown.end()) {
            Read.Refused = QStringLiteral("not shown");
            continue;
        }
        for (const auto& [Sheet, Rows] : Book->second) {
            Read.Names << Sheet;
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
    for (qsizetype I = 0; I < Before.Names.size(); ++I)
        if (Ordered ? I >= After.Names.size() || After.Names[I] != Before.Names[I] : !After.Names.contains(Before.Names[I]))
            return QStringLiteral("sheet ") + Before.Names[I] + QStringLiteral(" lost");
    for (const QString& Name : Before.Names) {
        const auto Old = Before.Cells.find(Name);
        const auto New = After.Cells.find(Name);
        std::map<QString, QString> Was = Old == Before.Cells.end() ? std::map<QString, QString>() : Old->second;
        std::map<QString, QString> Is = New == After.Cells.end() ? std::map<QString, QString>() : New->second;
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

// One workbook of the invariant: its encoding, the spelling each part's
// declaration gives it, the sheet's name, and the files before and after
// each write.
struct TBookCase {
    const TPartEncoding* Encoding;
    std::map<std::string, QByteArray> Spellings;
    QString SheetName;
    QString Before, Added, Same;
    // Whether every part is of a name openpyxl reads.
    bool OpenpyxlReads = true;
};

// A text of an encoding's characters that is UTF-8 read in it, where it
// holds the bytes of "été Ünïcödé" in UTF-8 ("Ã©tÃ©" in Windows-1252):
// what a reader that takes the part for UTF-8 turns into other text.
QString Misread(const TPartEncoding& Encoding)
{
    const QByteArray Utf8 = QStringLiteral("été Ünïcödé").toUtf8();
    const std::optional<std::array<int, 256>> Characters = textcodec::LibxmlCodePage(Encoding.Name);
    if (!Characters)
        return QString::fromUtf8("\xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9");
    QString Text;
    for (const char Byte : Utf8) {
        const int C = (*Characters)[quint8(Byte)];
        if (C < 0x20)
            return QStringLiteral("none");
        Text += QChar(char16_t(C));
    }
    return Text;
}

// The book's texts: the sheet named Name holds A1 every character of the
// encoding (inline), B1 and C1 shared texts (the first reversed, one of
// references), A2 the misread text, B2 a number, C2 a line break and a
// tab by references, D1 a Boolean; a comment and blanks between the rows.
officefiles::TBookTexts BookTexts(const TPartEncoding& Encoding, const QString& Name)
{
    const QString Every = officefiles::EveryCharacterOf(Encoding);
    QString Reversed = Every;
    std::reverse(Reversed.begin(), Reversed.end());
    officefiles::TBookTexts Book;
    Book.SheetName = Name;
    Book.Shared = {QStringLiteral("<t>") + (Reversed.front().isLowSurrogate() ? Every : Reversed) + QStringLiteral("</t>"),
                   QStringLiteral("<t>x&#x20AC;y&amp;&lt;</t>")};
    Book.SheetData = QStringLiteral("<!-- kept -->\n  <row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%1</t></is></c>"
                                    "<c r=\"B1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c>"
                                    "<c r=\"D1\" t=\"b\"><v>1</v></c></row>\n  <row r=\"2\"><c r=\"A2\" t=\"inlineStr\">"
                                    "<is><t>%2</t></is></c><c r=\"B2\"><v>42.5</v></c><c r=\"C2\" t=\"inlineStr\"><is>"
                                    "<t xml:space=\"preserve\">a&#13;&#10;b&#9;c</t></is></c></row>\n")
                         .arg(Every, Misread(Encoding));
    return Book;
}

const std::string BookParts[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "[Content_Types].xml", "_rels/.rels"};

// The workbooks of every encoding on the list, the names of each spelled
// as the reader takes them (Random's), each part of a book declaring
// another: as many books of an encoding as it has names for six parts;
// each name of UTF-8 a book, as openpyxl reads no part declaring "UTF8".
// Every second book has a UTF-8 mark before its sheet's declaration (of a
// code page too; not before UTF-16).
std::vector<TBookCase> MakeBooks(const QString& Folder, std::mt19937& Random)
{
    std::vector<TBookCase> Books;
    for (const TPartEncoding& Encoding : PartEncodings()) {
        QList<QByteArray> Spellings;
        for (const QByteArray& Name : officefiles::EncodingNames(Encoding)) {
            const QList<QByteArray> Read = officefiles::ReadSpellings(Name, Encoding, Random);
            if (!Read.isEmpty())
                Spellings << Read[qsizetype(Random() % quint32(Read.size()))];
        }
        const QString Every = officefiles::EveryCharacterOf(Encoding);
        const qsizetype PerBook = QByteArray(Encoding.Name) == "UTF-8" ? 1 : qsizetype(std::size(BookParts));
        for (qsizetype First = 0; First < Spellings.size(); First += PerBook) {
            TBookCase& Book = Books.emplace_back();
            Book.Encoding = &Encoding;
            const qsizetype Index = qsizetype(Books.size());
            Book.SheetName = QStringLiteral("S") + Every.mid(1 + (First / PerBook * 30) % std::max<qsizetype>(1, Every.size() - 1), 30);
            if (Book.SheetName.back().isHighSurrogate())
                Book.SheetName.chop(1);
            const QList<QByteArray> Own = Spellings.mid(First, PerBook);
            for (size_t Part = 0; Part < std::size(BookParts); ++Part)
                Book.Spellings[BookParts[Part]] = Own[qsizetype(Part) % Own.size()];
            for (const auto& [Part, Spelling] : Book.Spellings)
                Book.OpenpyxlReads &= Spelling.toUpper() != "UTF8";
            const bool Marked = Index % 2 && !QByteArray(Encoding.Name).startsWith("UTF-16");
            Book.Before = Folder + QStringLiteral("/book-%1-before.xlsx").arg(Index);
            Book.Added = Folder + QStringLiteral("/book-%1-added.xlsx").arg(Index);
            Book.Same = Folder + QStringLiteral("/book-%1-same.xlsx").arg(Index);
            officefiles::WriteWorkbookOfTexts(Book.Before, BookTexts(Encoding, Book.SheetName),
                                              [&](const std::string& Part, const QString& Xml) {
                                                  const QByteArray Bytes = officefiles::DeclaredIn(Xml, Encoding, Book.Spellings[Part]);
                                                  return Marked && Part == BookParts[0] ? "\xEF\xBB\xBF" + Bytes : Bytes;
                                              });
        }
    }
    return Books;
}

// The writes of the invariant into a copy of the book: a sheet added, and
// the book's sheet written at A1 only; characters the code page lacks
// among them. The first refusal, empty when both were written; a write
// refused must name the part and leave the file as it was.
QString WriteBoth(const TBookCase& Book)
{
    const QString Lacking = QStringLiteral("Ω€😀");
    QString Refusals;
    for (const auto& [File, Sheet, Rows] :
         {std::tuple{Book.Added, QStringLiteral("Added ") + Lacking, TTextRows{{QStringLiteral("new"), QStringLiteral("1.5")}}},
          std::tuple{Book.Same, Book.SheetName, TTextRows{{QStringLiteral("written ") + Lacking}}}}) {
        QFile::copy(Book.Before, File);
        try {
            WriteWorkbookSheet(File, Sheet, Rows);
        } catch (const EOfficeFileError& E) {
            Refusals += E.Message() + u'\n';
            EXPECT_TRUE(E.Message().contains(QStringLiteral(": part "))) << E.Message().toStdString();
            QFile Written(File), Old(Book.Before);
            EXPECT_TRUE(Written.open(QIODevice::ReadOnly) && Old.open(QIODevice::ReadOnly) && Written.readAll() == Old.readAll())
                << "a refused write changed " << File.toStdString();
            QFile::remove(File);
            QFile::copy(Book.Before, File);
        }
    }
    return Refusals;
}

} // namespace

// A sheet written into a workbook whose parts are in any encoding and
// spelling the reader reads, generated (the seed printed; every name of
// every encoding on the list, each part of a book another, a UTF-8 mark
// before every second book's sheet, characters beyond ASCII in the
// sheet's name, shared and inline texts, a text that is UTF-8 read in the
// code page, references): a sheet added, and the book's own sheet written
// at A1 only. Every old cell and sheet reads back as it was by our reader
// and openpyxl, and LibreOffice for a sample (all of them with
// CFG_ENCODING_LIBREOFFICE=all), or the write was refused naming the part
// and the file is as it was. Before, the writer read and wrote the parts
// it keeps as UTF-8: "Ã©tÃ©" in Windows-1252 became "été", and a name or
// text it could not take as UTF-8 made the write "damaged".
TEST_F(WorkbookWriterTest, EveryOldCellReadsBackAfterAWriteIntoABookInAnyEncodingTheReaderReads)
{
    std::mt19937 Random = officefiles::EncodingRandom("workbooks");
    const std::vector<TBookCase> Books = MakeBooks(FDir.path(), Random);
    QStringList Files, Refusals;
    for (const TBookCase& Book : Books) {
        SCOPED_TRACE(Book.Before.toStdString() + " " + Book.Encoding->Name);
        if (const QString Refused = WriteBoth(Book); !Refused.isEmpty())
            Refusals << Refused;
        const TBookRead Before = ReadByOurReader(Book.Before);
        ASSERT_FALSE(Before.Refused) << Before.Refused->toStdString();
        ASSERT_EQ(Before.Names, QStringList{Book.SheetName});
        EXPECT_EQ(FirstChange(Before, ReadByOurReader(Book.Added), QString(), {}, true).toStdString(), "");
        EXPECT_EQ(FirstChange(Before, ReadByOurReader(Book.Same), Book.SheetName, {QStringLiteral("A1")}, true).toStdString(), "");
        Files << Book.Before << Book.Added << Book.Same;
    }
    // The writer writes every encoding it reads back in it.
    EXPECT_EQ(Refusals.join(QString()).toStdString(), "");

    QStringList NotRun;
    const std::vector<TBookRead> Openpyxl = ReadByOpenpyxl(Files);
    if (Openpyxl.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    else
        ASSERT_EQ(Openpyxl.size(), Files.size());
    for (size_t I = 0; I < Books.size() && !Openpyxl.empty(); ++I) {
        const TBookCase& Book = Books[I];
        SCOPED_TRACE(Book.Before.toStdString() + " " + Book.Encoding->Name);
        const TBookRead& Before = Openpyxl[3 * I];
        if (!Book.OpenpyxlReads) {
            EXPECT_TRUE(Before.Refused);
            continue;
        }
        ASSERT_FALSE(Before.Refused) << Before.Refused->toStdString();
        EXPECT_EQ(Before.Names, QStringList{Book.SheetName});
        EXPECT_EQ(FirstChange(Before, Openpyxl[3 * I + 1], QString(), {}, true).toStdString(), "");
        EXPECT_EQ(FirstChange(Before, Openpyxl[3 * I + 2], Book.SheetName, {QStringLiteral("A1")}, true).toStdString(), "");
    }

    // LibreOffice takes seconds a run: a sample of the books in the suite.
    std::vector<size_t> Sample(Books.size());
    std::iota(Sample.begin(), Sample.end(), 0);
    std::shuffle(Sample.begin(), Sample.end(), Random);
    if (qEnvironmentVariable("CFG_ENCODING_LIBREOFFICE") != u"all")
        Sample.resize(std::min<size_t>(Sample.size(), 2));
    QStringList Shown;
    for (const size_t I : Sample)
        Shown << Books[I].Before << Books[I].Added << Books[I].Same;
    QString Why;
    const std::vector<TBookRead> Office = ShownByLibreOffice(Shown, FDir.filePath(QStringLiteral("office")), Why);
    if (Office.empty())
        NotRun << Why;
    for (size_t K = 0; K < Sample.size() && !Office.empty(); ++K) {
        const TBookCase& Book = Books[Sample[K]];
        SCOPED_TRACE(Book.Before.toStdString() + " " + Book.Encoding->Name);
        ASSERT_FALSE(Office[3 * K].Refused) << "LibreOffice shows nothing of it";
        EXPECT_EQ(FirstChange(Office[3 * K], Office[3 * K + 1], QString(), {}, false).toStdString(), "");
        EXPECT_EQ(FirstChange(Office[3 * K], Office[3 * K + 2], Book.SheetName, {QStringLiteral("A1")}, false).toStdString(), "");
    }
    std::printf("%zu workbooks, each written twice; %zu shown by LibreOffice\n", Books.size(), Office.empty() ? 0 : Sample.size());
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

// A sheet of hundreds of kilobytes, which the write hands on compressed a
// piece at a time, goes back in the form it was read in: UTF-16 of either
// order after its mark, a code page and UTF-8 after a UTF-8 mark. Beyond
// the row written its text is the one it had, character for character:
// no piece split a character, and the mark came once.
TEST_F(WorkbookWriterTest, ASheetOfManyPiecesGoesBackInItsFormBeyondTheRowWritten)
{
    const std::string Sheet = "xl/worksheets/sheet1.xml";
    for (const auto& Form : {std::pair{"UTF-16", false}, std::pair{"UTF-16BE", false}, std::pair{"windows-1252", true},
                             std::pair{"UTF-8", true}}) {
        const char* Name = Form.first;
        const bool Marked = Form.second;
        SCOPED_TRACE(Name);
        const TPartEncoding& Encoding = *FindPartEncoding(Name);
        const QString Every = officefiles::EveryCharacterOf(Encoding);
        officefiles::TBookTexts Book;
        Book.SheetName = QStringLiteral("Data");
        for (int Row = 1; Row <= 5000; ++Row)
            Book.SheetData += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>%2 %1</t></is></c></row>").arg(Row).arg(Every);
        const QString File = FDir.filePath(QStringLiteral("%1.xlsx").arg(QLatin1String(Name)));
        officefiles::WriteWorkbookOfTexts(File, Book, [&](const std::string& Part, const QString& Xml) {
            const QByteArray Bytes = officefiles::DeclaredIn(Xml, Encoding, Name);
            return Marked && Part == Sheet ? "\xEF\xBB\xBF" + Bytes : Bytes;
        });
        const TPartText Before = ReadPartText(TOfficePackage(File, TOfficePackage::TMode::pmRead), Sheet);
        // Four pieces of the edit's at least.
        ASSERT_GT(Before.Utf8.size(), 256 << 10);
        WriteWorkbookSheet(File, QStringLiteral("Data"), {{QStringLiteral("written")}});
        const TPartText After = ReadPartText(TOfficePackage(File, TOfficePackage::TMode::pmRead), Sheet);
        EXPECT_EQ(After.Form.Encoding, Before.Form.Encoding);
        EXPECT_EQ(After.Form.Mark, Before.Form.Mark);
        EXPECT_EQ(After.Form.BigEndian, Before.Form.BigEndian);
        const QByteArray Row2 = "<row r=\"2\"";
        ASSERT_GE(After.Utf8.indexOf(Row2), 0);
        EXPECT_TRUE(After.Utf8.sliced(After.Utf8.indexOf(Row2)) == Before.Utf8.sliced(Before.Utf8.indexOf(Row2)));
        EXPECT_EQ(officefiles::SheetCells(*OpenWorkbook(File), 0).at({1, 1}).Text.toStdString(), "written");
    }
}

namespace {

// A book of formulas with their stored results, as a spreadsheet saves
// it: sheet "Data" holds numbers in A1:A<K>, their sum below them,
// B1:B<K> a shared formula doubling each, C1 a text formula; sheet "Other"
// a text in A1 and formulas over Data's cells in B1:B3, one over Data's
// sum. A calculation chain and a calculation element where the case has
// them.
struct TFormulaBook {
    QString File;
    std::vector<int> Numbers;
    bool CalcChain = false;
    bool CalcProperties = false;
    // The write: into "Data", a number from A1 down each; into "Other" a
    // text at A1.
    QString Sheet;
    TTextRows Rows;
};

const QString SpreadsheetMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

void WriteFormulaBook(const TFormulaBook& Book)
{
    const int K = int(Book.Numbers.size());
    const std::vector<int>& A = Book.Numbers;
    const int Sum = std::accumulate(A.begin(), A.end(), 0);
    QString Data;
    for (int R = 1; R <= K; ++R) {
        Data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%2</v></c>").arg(R).arg(A[size_t(R - 1)]);
        Data += R == 1 ? QStringLiteral("<c r=\"B1\"><f t=\"shared\" ref=\"B1:B%1\" si=\"0\">A1*2</f><v>%2</v></c>"
                                        "<c r=\"C1\" t=\"str\"><f>\"n\"&amp;A1</f><v>n%3</v></c>")
                             .arg(K)
                             .arg(2 * A[0])
                             .arg(A[0])
                       : QStringLiteral("<c r=\"B%1\"><f t=\"shared\" si=\"0\"/><v>%2</v></c>").arg(R).arg(2 * A[size_t(R - 1)]);
        Data += QStringLiteral("</row>");
    }
    Data += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><f>SUM(A1:A%2)</f><v>%3</v></c></row>").arg(K + 1).arg(K).arg(Sum);
    const QString Other = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>keep</t></is></c>"
                                         "<c r=\"B1\"><f>Data!A1*2</f><v>%1</v></c></row>"
                                         "<row r=\"2\"><c r=\"B2\"><f>SUM(Data!A1:A%2)</f><v>%3</v></c></row>"
                                         "<row r=\"3\"><c r=\"B3\"><f>Data!A%4+1</f><v>%5</v></c></row>")
                              .arg(2 * A[0])
                              .arg(K)
                              .arg(Sum)
                              .arg(K + 1)
                              .arg(Sum + 1);
    QString Chain = QStringLiteral("<calcChain xmlns=\"%1\"><c r=\"A%2\" i=\"1\"/>").arg(SpreadsheetMain).arg(K + 1);
    for (int R = 1; R <= K; ++R)
        Chain += QStringLiteral("<c r=\"B%1\"/>").arg(R);
    Chain += QStringLiteral("<c r=\"C1\"/><c r=\"B1\" i=\"2\"/><c r=\"B2\"/><c r=\"B3\"/></calcChain>");
    std::vector<officefiles::TBookPart> Parts;
    if (Book.CalcChain)
        Parts.push_back({QStringLiteral("calcChain.xml"), QStringLiteral("calcChain"), Chain});
    std::vector<officefiles::TPartPieces> Pieces;
    for (const auto& [Name, Xml] :
         officefiles::WorkbookPackageTexts({{QStringLiteral("Data"), Data}, {QStringLiteral("Other"), Other}}, Parts,
                                           Book.CalcProperties ? QStringLiteral("<calcPr calcId=\"191029\"/>") : QString()))
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    officefiles::WritePackage(Book.File, Pieces);
}

// Each sheet's cells as a spreadsheet computes them after the write
// ("Data" by place, then "Other"), whole numbers as it shows them.
std::map<QString, std::map<QString, QString>> ComputedCells(const TFormulaBook& Book)
{
    std::vector<int> A = Book.Numbers;
    if (Book.Sheet == u"Data")
        for (size_t R = 0; R < Book.Rows.size(); ++R)
            A[R] = Book.Rows[R][0].toInt();
    const int K = int(A.size());
    const int Sum = std::accumulate(A.begin(), A.end(), 0);
    std::map<QString, std::map<QString, QString>> Cells;
    for (int R = 1; R <= K; ++R) {
        Cells[QStringLiteral("Data")][QStringLiteral("A%1").arg(R)] = QString::number(A[size_t(R - 1)]);
        Cells[QStringLiteral("Data")][QStringLiteral("B%1").arg(R)] = QString::number(2 * A[size_t(R - 1)]);
    }
    Cells[QStringLiteral("Data")][QStringLiteral("C1")] = QStringLiteral("n%1").arg(A[0]);
    Cells[QStringLiteral("Data")][QStringLiteral("A%1").arg(K + 1)] = QString::number(Sum);
    Cells[QStringLiteral("Other")] = {{QStringLiteral("A1"), Book.Sheet == u"Other" ? Book.Rows[0][0] : QStringLiteral("keep")},
                                      {QStringLiteral("B1"), QString::number(2 * A[0])},
                                      {QStringLiteral("B2"), QString::number(Sum)},
                                      {QStringLiteral("B3"), QString::number(Sum + 1)}};
    return Cells;
}

// A number or a text of the model as ReadByOurReader gives it.
QString AsOurReaderReadsIt(const QString& Value)
{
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

// Whether the write drops the stored result of the formula at Sheet!Place:
// a cell it sees is written, or a formula's whose result goes. No formula
// sees Other!A1; in Data, B<r> sees A<r> alone, C1 sees A1, the sum all
// of A, and Other's formulas A1, A1:A<K> and the sum.
bool Dropped(const TFormulaBook& Book, const QString& Sheet, const QString& Place)
{
    if (Book.Sheet != u"Data")
        return false;
    if (Sheet == u"Data" && Place.startsWith(u'B'))
        return Place.mid(1).toInt() <= int(Book.Rows.size());
    return true;
}

// The places of the book's formulas, by sheet.
std::map<QString, QStringList> FormulaPlaces(const TFormulaBook& Book)
{
    const int K = int(Book.Numbers.size());
    QStringList Data{QStringLiteral("C1"), QStringLiteral("A%1").arg(K + 1)};
    for (int R = 1; R <= K; ++R)
        Data << QStringLiteral("B%1").arg(R);
    return {{QStringLiteral("Data"), Data}, {QStringLiteral("Other"), {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3")}}};
}

} // namespace

// A write into a book of formulas drops the stored results a written cell
// can change, the calculation chain with them, and asks for a full
// calculation on load: books generated (the seed printed and settable by
// CFG_TEST_SEED), each with a chain and a calculation element or not,
// written into its sheet of numbers (some of them), where each formula
// that sees a number written, or a result that goes, loses its result
// (a doubled number not written keeps it), or into its other sheet at a
// cell no formula sees, where every formula keeps its result and the
// chain stays. LibreOffice shows
// every formula as it computes it from the cells the write left (the sums
// of the new numbers, across the sheets too); openpyxl reads every formula
// as it was and a stored result only where it was kept; our reader reads
// a formula's cell without its result as empty, and every other cell as
// the model has it. Before the results were dropped, the stale ones
// stayed: LibreOffice, openpyxl and our reader showed them.
TEST_F(WorkbookWriterTest, AWriteDropsTheStoredResultsAWrittenCellCanChangeSoSpreadsheetsComputeTheNewOnes)
{
    std::mt19937 Random(RunSeed("formula books"));
    std::vector<TFormulaBook> Books(8);
    QStringList Files;
    for (size_t I = 0; I < Books.size(); ++I) {
        TFormulaBook& Book = Books[I];
        Book.File = FDir.filePath(QStringLiteral("formulas-%1.xlsx").arg(I));
        Book.Numbers.resize(2 + Random() % 4);
        for (int& Number : Book.Numbers)
            Number = int(Random() % 200) - 100;
        Book.CalcChain = Random() % 2;
        Book.CalcProperties = Random() % 2;
        Book.Sheet = I % 4 == 3 ? QStringLiteral("Other") : QStringLiteral("Data");
        if (Book.Sheet == u"Other")
            Book.Rows = {{QStringLiteral("changed")}};
        else
            for (size_t R = 0, Count = 1 + Random() % Book.Numbers.size(); R < Count; ++R)
                Book.Rows.push_back({QString::number(int(Random() % 1000))});
        WriteFormulaBook(Book);
        WriteWorkbookSheet(Book.File, Book.Sheet, Book.Rows);
        Files << Book.File;
    }
    for (const TFormulaBook& Book : Books) {
        SCOPED_TRACE(Book.File.toStdString());
        const std::map<QString, QStringList> Formulas = FormulaPlaces(Book);
        const TBookRead Ours = ReadByOurReader(Book.File);
        ASSERT_FALSE(Ours.Refused) << Ours.Refused->toStdString();
        for (const auto& [Sheet, Cells] : ComputedCells(Book))
            for (const auto& [Place, Value] : Cells) {
                const QString Read = ReadAt(Ours, Sheet, Place);
                if (Formulas.at(Sheet).contains(Place) && Dropped(Book, Sheet, Place))
                    EXPECT_EQ(Read, QString()) << Sheet.toStdString() << "!" << Place.toStdString();
                else
                    EXPECT_EQ(Read, AsOurReaderReadsIt(Value)) << Sheet.toStdString() << "!" << Place.toStdString();
            }
        // The chain goes and a full calculation is asked for where a
        // result went.
        const bool AnyDropped = Book.Sheet == u"Data";
        const bool Chain = Book.CalcChain && !AnyDropped;
        const TOfficePackage Package(Book.File, TOfficePackage::TMode::pmRead);
        EXPECT_EQ(Package.Has("xl/calcChain.xml"), Chain);
        EXPECT_EQ(Package.Read("[Content_Types].xml").contains("calcChain"), Chain);
        EXPECT_EQ(Package.Read("xl/_rels/workbook.xml.rels").contains("calcChain"), Chain);
        const QString CalcId = Book.CalcProperties ? QStringLiteral(" calcId=191029") : QString();
        const QString Calculation = u'{' + SpreadsheetMain + QStringLiteral("}calcPr") + CalcId +
                                    (AnyDropped ? QStringLiteral(" fullCalcOnLoad=1") : QString());
        EXPECT_EQ(ElementsOf(Package.Read("xl/workbook.xml")).filter(QStringLiteral("calcPr")),
                  AnyDropped || Book.CalcProperties ? QStringList{Calculation} : QStringList());
    }

    QStringList NotRun;
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Files, true);
    const std::vector<TBookRead> Formulas = ReadByOpenpyxl(Files);
    if (Values.empty() || Formulas.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    for (size_t I = 0; I < Values.size() && I < Formulas.size(); ++I) {
        const TFormulaBook& Book = Books[I];
        SCOPED_TRACE(Book.File.toStdString());
        ASSERT_FALSE(Values[I].Refused || Formulas[I].Refused);
        const int K = int(Book.Numbers.size());
        for (const auto& [Sheet, Places] : FormulaPlaces(Book))
            for (const QString& Place : Places) {
                const QString Value = ComputedCells(Book).at(Sheet).at(Place);
                EXPECT_EQ(ReadAt(Values[I], Sheet, Place),
                          Dropped(Book, Sheet, Place) ? QString() : Place == u"C1" ? u'\'' + Value + u'\'' : Value)
                    << Sheet.toStdString() << "!" << Place.toStdString();
                EXPECT_TRUE(ReadAt(Formulas[I], Sheet, Place).startsWith(QStringLiteral("'="))) << Place.toStdString();
            }
        EXPECT_EQ(ReadAt(Formulas[I], QStringLiteral("Data"), QStringLiteral("A%1").arg(K + 1)), QStringLiteral("'=SUM(A1:A%1)'").arg(K));
        EXPECT_EQ(ReadAt(Formulas[I], QStringLiteral("Other"), QStringLiteral("B2")), QStringLiteral("'=SUM(Data!A1:A%1)'").arg(K));
        EXPECT_EQ(ReadAt(Formulas[I], QStringLiteral("Data"), QStringLiteral("C1")), QStringLiteral("'=\"n\"&A1'"));
    }

    QString Why;
    const std::vector<TBookRead> Office = ShownByLibreOffice(Files, FDir.filePath(QStringLiteral("office")), Why);
    if (Office.empty())
        NotRun << Why;
    for (size_t I = 0; I < Office.size(); ++I) {
        SCOPED_TRACE(Books[I].File.toStdString());
        ASSERT_FALSE(Office[I].Refused) << "LibreOffice shows nothing of it";
        EXPECT_EQ(Office[I].Cells, ComputedCells(Books[I]));
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

// Sheets whose cells stand where readers find them otherwise than a walk of
// the rows would (a cell addressed to another row than its row element,
// two rows of one number, two cells of one place, elements of no
// namespace or another one, which readers pass over with what they hold)
// and a relationship id given twice
// (readers take the first): a write into A1:B1 goes into the cells our
// reader reads there (another cell of the place, which other readers may
// take, goes), so our reader, openpyxl and LibreOffice read the texts
// written and every other cell as before. Before, the writer took the
// row elements and the first relationship as they stood, and the write
// was refused as "damaged (cell A1 does not read back as written)", and
// our reader took the last relationship of an id, which the others do
// not read.
TEST_F(WorkbookWriterTest, ATextGoesIntoTheCellEveryReaderReadsAtItsPlace)
{
    struct TShape {
        const char* Name;
        QString Rows;
        bool RelationshipTwice = false;
    };
    const TShape Shapes[] = {
        {"a cell of another row", "<row r=\"1\"><c r=\"A2\"><v>5</v></c><c r=\"C1\"><v>7</v></c></row>"},
        {"two rows of one number", "<row r=\"1\"><c r=\"A1\"><v>5</v></c></row><row r=\"1\"><c r=\"B1\"><v>6</v></c><c r=\"C1\"><v>7</v></c></row>"},
        {"two cells of one place", "<row r=\"1\"><c r=\"A1\"><v>5</v></c><c r=\"A1\"><v>6</v></c><c r=\"C1\"><v>7</v></c></row>"},
        {"a cell of no namespace", "<row r=\"1\"><c xmlns=\"\" r=\"A1\"><v>5</v></c><c r=\"C1\"><v>7</v></c></row>"},
        {"a row of no namespace", "<row xmlns=\"\" r=\"1\"><c r=\"A1\"><v>5</v></c></row><row r=\"2\"><c r=\"C2\"><v>7</v></c></row>"},
        {"a row of another namespace holding a cell of the book's",
         "<o:row xmlns:o=\"urn:other\" r=\"1\"><c r=\"A1\"><v>5</v></c></o:row><row r=\"2\"><c r=\"C2\"><v>7</v></c></row>"},
        {"a relationship id given twice", "<row r=\"1\"><c r=\"A1\"><v>5</v></c><c r=\"C1\"><v>7</v></c></row>", true},
    };
    const TTextRows Rows{{QStringLiteral("w"), QStringLiteral("x")}};
    QStringList Files;
    std::vector<TBookRead> Before;
    for (const TShape& Shape : Shapes) {
        SCOPED_TRACE(Shape.Name);
        std::vector<officefiles::TPartPieces> Parts;
        for (auto [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("S"), Shape.Rows}})) {
            if (Name == "xl/_rels/workbook.xml.rels" && Shape.RelationshipTwice)
                Xml.replace(QStringLiteral("</Relationships>"),
                            QStringLiteral("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                           "relationships/worksheet\" Target=\"worksheets/sheet9.xml\"/></Relationships>"));
            Parts.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
        }
        const QString File = FDir.filePath(QStringLiteral("shape-%1.xlsx").arg(Files.size()));
        officefiles::WritePackage(File, Parts);
        Before.push_back(ReadByOurReader(File));
        ASSERT_FALSE(Before.back().Refused) << Before.back().Refused->toStdString();
        WriteWorkbookSheet(File, QStringLiteral("S"), Rows);
        const TBookRead After = ReadByOurReader(File);
        EXPECT_EQ(FirstChange(Before.back(), After, QStringLiteral("S"), {QStringLiteral("A1"), QStringLiteral("B1")}, true).toStdString(), "");
        EXPECT_EQ(ReadAt(After, QStringLiteral("S"), QStringLiteral("A1")), AsOurReaderReadsIt(QStringLiteral("w")));
        EXPECT_EQ(ReadAt(After, QStringLiteral("S"), QStringLiteral("B1")), AsOurReaderReadsIt(QStringLiteral("x")));
        Files << File;
    }
    QStringList NotRun;
    const std::vector<TBookRead> Openpyxl = ReadByOpenpyxl(Files);
    if (Openpyxl.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    QString Why;
    const std::vector<TBookRead> Office = ShownByLibreOffice(Files, FDir.filePath(QStringLiteral("office")), Why);
    if (Office.empty())
        NotRun << Why;
    for (size_t I = 0; I < std::size(Shapes); ++I) {
        SCOPED_TRACE(Shapes[I].Name);
        for (const auto& [Reader, Read, Quote] : {std::tuple("openpyxl", &Openpyxl, QStringLiteral("'")), std::tuple("LibreOffice", &Office, QString())}) {
            if (Read->empty())
                continue;
            const TBookRead& Shown = (*Read)[I];
            ASSERT_FALSE(Shown.Refused) << Reader;
            EXPECT_EQ(ReadAt(Shown, QStringLiteral("S"), QStringLiteral("A1")), Quote + u'w' + Quote) << Reader;
            EXPECT_EQ(ReadAt(Shown, QStringLiteral("S"), QStringLiteral("B1")), Quote + u'x' + Quote) << Reader;
            const QString Seven = Shapes[I].Rows.contains(QStringLiteral("\"C2\"")) ? QStringLiteral("C2") : QStringLiteral("C1");
            EXPECT_EQ(ReadAt(Shown, QStringLiteral("S"), Seven), QStringLiteral("7")) << Reader;
        }
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

namespace {

// A book of the table of formula shapes: the cells whose stored results a
// write into its sheet "Data" and one into a new sheet drop, as the rule
// gives them (a formula that sees a cell written or a result that goes,
// one whose cells its text cannot tell, and the cells of its array that
// hold a result alone).
struct TShapeBook {
    QString File;
    QStringList DroppedByData;
    QStringList DroppedByNew;
};

// The writes of the table: over A1:C1 of "Data" (its first shared or
// filled formula's first cell), and a new sheet.
const TTextRows DataRows{{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")}};
const TTextRows NewRows{{QStringLiteral("new"), QStringLiteral("1.5")}};
const QStringList DataPlaces{QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1")};

// The table's books in Folder: by hand in the shape a spreadsheet saves
// them (tests/fixtures/office/make_formula_workbooks.py), those of them
// LibreOffice saves again in its own shape, and one openpyxl writes (no
// stored results); the reasons for those that cannot be made in Why.
std::vector<TShapeBook> ShapeBooks(const QString& Folder, QStringList& Why)
{
    const QString Made = officefiles::RunFixtureScript(QStringLiteral("office/make_formula_workbooks.py"), {Folder});
    if (!Made.isEmpty()) {
        Why << Made;
        return {};
    }
    // Over A1:C1 of Data: B1 (=A1*2) and C1 are written; B2:B4 see A2:A4
    // alone; the data table sees its formula H1 (=F1*10) and inputs G2:G4.
    std::vector<TShapeBook> Books = {
        {QStringLiteral("formulas-shared"), {"Data!D1", "Data!E1"}, {}},
        {QStringLiteral("formulas-array"), {"Data!D1", "Data!D2", "Data!E1"}, {}},
        {QStringLiteral("formulas-sheets"), {"Other!B1", "Third!B1", "Span!B1"}, {}},
        {QStringLiteral("formulas-names"), {"Other!B1", "Other!B2"}, {"Other!B2"}},
        {QStringLiteral("formulas-table"), {}, {}},
    };
    QStringList Again;
    for (TShapeBook& Book : Books) {
        Book.File = Folder + u'/' + Book.File + QStringLiteral(".xlsx");
        if (!Book.File.contains(QStringLiteral("shared")))
            Again << Book.File;
    }
    QString NotSaved;
    const QStringList Saved = officefiles::ConvertAllWithLibreOffice(Again, QStringLiteral("xlsx"), Folder + QStringLiteral("/lo"), NotSaved);
    if (Saved.size() != Again.size())
        Why << NotSaved;
    for (const QString& File : Saved) {
        const auto Hand = std::find_if(Books.begin(), Books.end(),
                                       [&](const TShapeBook& Book) { return QFileInfo(Book.File).fileName() == QFileInfo(File).fileName(); });
        TShapeBook Book = *Hand;
        Book.File = Folder + QStringLiteral("/lo-") + QFileInfo(File).fileName();
        QFile::copy(File, Book.File);
        Books.push_back(Book);
    }
    const QString Openpyxl = Folder + QStringLiteral("/openpyxl-book.xlsx");
    const QString NotWritten = officefiles::WriteOpenpyxlWorkbook(
        Openpyxl, QStringLiteral("from openpyxl.workbook.defined_name import DefinedName\n"
                                 "sheet.title = 'Data'\n"
                                 "for r in range(1, 5):\n"
                                 "    sheet['A%d' % r] = r\n"
                                 "    sheet['B%d' % r] = '=A%d*2' % r\n"
                                 "sheet['D1'] = '=A1:A2*10'\n"
                                 "sheet.formula_attributes['D1'] = {'t': 'array', 'ref': 'D1:D2'}\n"
                                 "other = book.create_sheet('Other')\n"
                                 "other['A1'] = 7; other['B1'] = '=Data!A1*2'; other['B2'] = '=SUM(Data:Other!A1)'\n"
                                 "book.create_sheet('Named')['B1'] = '=Rate*2'\n"
                                 "calm = book.create_sheet('Calm'); calm['A1'] = 5; calm['B1'] = '=A1*3'\n"
                                 "book.defined_names.append(DefinedName('Rate', attr_text='Data!$A$1'))\n"));
    if (NotWritten.isEmpty())
        Books.push_back({Openpyxl, {"Data!D1", "Data!D2", "Other!B1", "Other!B2", "Named!B1"}, {}});
    else
        Why << NotWritten;
    return Books;
}

// What a reader read of a book before a write, as it reads it after the
// write drops the stored results of the cells Dropped ("Data!D1"): their
// results gone, but the formulas' texts where a reader gives them
// (FormulaTexts: openpyxl's "'=A1*2'").
TBookRead WithoutDroppedResults(TBookRead Read, const QStringList& Dropped, bool FormulaTexts)
{
    for (const QString& Cell : Dropped) {
        const QString Sheet = Cell.section(u'!', 0, 0), Place = Cell.section(u'!', 1);
        std::map<QString, QString>& Cells = Read.Cells[Sheet];
        if (!FormulaTexts || !Cells[Place].startsWith(QStringLiteral("'=")))
            Cells.erase(Place);
    }
    return Read;
}

// The calculation parts of a package: its chain's part, and the
// workbook's calculation element as read namespace-aware.
QString CalculationOf(const QString& File)
{
    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
    return (Package.Has("xl/calcChain.xml") ? QStringLiteral("chain; ") : QStringLiteral("no chain; ")) +
           ElementsOf(Package.Read("xl/workbook.xml")).filter(QStringLiteral("calcPr")).join(u' ');
}

} // namespace

// A table of books of every formula shape (shared formulas, of one column
// and two, arrays, data tables, formulas across sheets and spans of them,
// through a defined name and INDIRECT), made by hand as a spreadsheet
// saves them, saved again by LibreOffice, and written by openpyxl; each
// written into its sheet "Data" over A1:C1 (over the first cell of a
// shared formula and one of two columns) and into a new sheet. Every
// formula outside the cells written keeps its text as openpyxl gives it
// (a shared formula's cells theirs, moved); our reader and openpyxl read
// every stored result no written cell can change as before, and none of
// the cells the rule drops; LibreOffice shows what it computes when it
// computes every formula (no stale result); the calculation chain goes
// and a full calculation is asked for only where a result was dropped or
// a formula written over.
// Before, a shared formula whose first cell was written lost its text
// (openpyxl read "=", LibreOffice nothing), and every result of the book
// was dropped.
TEST_F(WorkbookWriterTest, BooksOfEveryFormulaShapeKeepTheirFormulasAndTheResultsNoWrittenCellCanChange)
{
    QStringList NotRun;
    const std::vector<TShapeBook> Books = ShapeBooks(FDir.path(), NotRun);
    if (Books.empty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
    struct TCase {
        const TShapeBook* Book;
        QString Before;
        QString Written;
        QString Sheet;
        QStringList Dropped;
    };
    std::vector<TCase> Cases;
    for (const TShapeBook& Book : Books)
        for (const bool IntoData : {true, false}) {
            const QString Written = QString(Book.File).replace(QStringLiteral(".xlsx"), IntoData ? QStringLiteral("-data.xlsx")
                                                                                                  : QStringLiteral("-new.xlsx"));
            QFile::copy(Book.File, Written);
            const QString Sheet = IntoData ? QStringLiteral("Data") : QStringLiteral("New");
            WriteWorkbookSheet(Written, Sheet, IntoData ? DataRows : NewRows);
            Cases.push_back({&Book, Book.File, Written, Sheet, IntoData ? Book.DroppedByData : Book.DroppedByNew});
        }
    QStringList Before, Written;
    for (const TCase& Case : Cases) {
        Before << Case.Before;
        Written << Case.Written;
    }
    const auto Place = [](const TCase& Case) { return Case.Sheet == u"Data" ? DataPlaces : QStringList(); };

    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Written.toStdString());
        const TBookRead Expected = WithoutDroppedResults(ReadByOurReader(Case.Before), Case.Dropped, false);
        const TBookRead After = ReadByOurReader(Case.Written);
        EXPECT_EQ(FirstChange(Expected, After, QStringLiteral("Data"), Place(Case), true).toStdString(), "");
        EXPECT_EQ(After.Names.size(), Expected.Names.size() + (Case.Sheet == u"New" ? 1 : 0));
        // Every book's Data!B1 is a formula, which a write into Data
        // takes away.
        const QString Calculation = CalculationOf(Case.Written);
        if (Case.Dropped.isEmpty() && Case.Sheet != u"Data")
            EXPECT_EQ(Calculation, CalculationOf(Case.Before));
        else
            EXPECT_TRUE(Calculation.startsWith(QStringLiteral("no chain; ")) && Calculation.endsWith(QStringLiteral("fullCalcOnLoad=1")))
                << Calculation.toStdString();
    }

    const std::vector<TBookRead> FormulasBefore = ReadByOpenpyxl(Before), FormulasAfter = ReadByOpenpyxl(Written);
    const std::vector<TBookRead> ValuesBefore = ReadByOpenpyxl(Before, true), ValuesAfter = ReadByOpenpyxl(Written, true);
    if (FormulasAfter.empty() || ValuesAfter.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    for (size_t I = 0; I < Cases.size() && !FormulasAfter.empty() && !ValuesAfter.empty(); ++I) {
        const TCase& Case = Cases[I];
        SCOPED_TRACE(Case.Written.toStdString());
        ASSERT_FALSE(FormulasBefore[I].Refused || FormulasAfter[I].Refused || ValuesBefore[I].Refused || ValuesAfter[I].Refused);
        const TBookRead Texts = WithoutDroppedResults(FormulasBefore[I], Case.Dropped, true);
        EXPECT_EQ(FirstChange(Texts, FormulasAfter[I], QStringLiteral("Data"), Place(Case), true).toStdString(), "");
        const TBookRead Expected = WithoutDroppedResults(ValuesBefore[I], Case.Dropped, false);
        EXPECT_EQ(FirstChange(Expected, ValuesAfter[I], QStringLiteral("Data"), Place(Case), true).toStdString(), "");
    }

    // LibreOffice shows the results a book stores, computing only some
    // formulas anew: shown so and computed whole, every sheet reads alike.
    // It shows a data table's cells only when it computes every formula.
    // The two runs, each of a profile of its own, side by side.
    QString Why, WhyNotComputed;
    std::future<std::vector<TBookRead>> ComputedLater = std::async(std::launch::async, [&] {
        return ShownByLibreOffice(Written, FDir.filePath(QStringLiteral("computed")), WhyNotComputed, true);
    });
    const std::vector<TBookRead> Shown = ShownByLibreOffice(Written, FDir.filePath(QStringLiteral("shown")), Why);
    const std::vector<TBookRead> Computed = ComputedLater.get();
    if (Shown.empty() || Computed.empty())
        NotRun << (Why.isEmpty() ? WhyNotComputed : Why);
    for (size_t I = 0; I < Cases.size() && !Shown.empty() && !Computed.empty(); ++I) {
        SCOPED_TRACE(Cases[I].Written.toStdString());
        ASSERT_FALSE(Shown[I].Refused || Computed[I].Refused);
        TBookRead Stored = Shown[I];
        if (Cases[I].Book->File.endsWith(QStringLiteral("/formulas-table.xlsx"))) {
            EXPECT_EQ(Computed[I].Cells.at(QStringLiteral("Data")).at(QStringLiteral("H4")), QStringLiteral("30"));
            for (const char* Place : {"H2", "H3", "H4"})
                Stored.Cells[QStringLiteral("Data")][QLatin1String(Place)] = Computed[I].Cells.at(QStringLiteral("Data")).at(QLatin1String(Place));
        }
        EXPECT_EQ(FirstChange(Computed[I], Stored, QString(), {}, false).toStdString(), "");
        EXPECT_EQ(FirstChange(Stored, Computed[I], QString(), {}, false).toStdString(), "");
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

namespace {

QString Place(int Col, int Row)
{
    return ColumnLetters(Col) + QString::number(Row);
}

QString FileBytes(const QString& File)
{
    QFile Read(File);
    return Read.open(QIODevice::ReadOnly) ? QString::fromLatin1(Read.readAll().toHex()) : QString();
}

// A book of one sheet "Data" of the rows given ("<row ...>...</row>").
void WriteOneSheetBook(const QString& File, const QString& Rows)
{
    std::vector<officefiles::TPartPieces> Pieces;
    for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("Data"), Rows}}))
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    officefiles::WritePackage(File, Pieces);
}

} // namespace

// An array formula (B1:B3, {=A1:A3*2}) and a data table (B2:B3, its
// formula in B1, its inputs in A2:A3) written over in part, by a grid's
// rows from A1 (over the range's first cell, over its middle alone with
// rows of two lengths, over both) are refused naming the range, the book
// byte for byte as it was; written over whole, they hold the texts
// written. Before, a write over the first cell went through and emptied
// the rest of the range, the formula gone.
TEST_F(WorkbookWriterTest, AWriteOverPartOfAnArrayOrADataTableIsRefusedAndOverAllOfItWritten)
{
    const QString Array = QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c>%2</row>");
    QString ArrayRows;
    for (int Row = 1; Row <= 3; ++Row)
        ArrayRows += Array.arg(Row).arg(Row == 1 ? QStringLiteral("<c r=\"B1\"><f t=\"array\" ref=\"B1:B3\">A1:A3*2</f><v>2</v></c>")
                                                 : QStringLiteral("<c r=\"B%1\"><v>%2</v></c>").arg(Row).arg(2 * Row));
    const QString TableRows =
        QStringLiteral("<row r=\"1\"><c r=\"B1\"><f>C1*10</f><v>20</v></c><c r=\"C1\"><v>2</v></c></row>"
                       "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><f t=\"dataTable\" ref=\"B2:B3\" dt2D=\"0\" dtr=\"0\" "
                       "r1=\"C1\"/><v>10</v></c></row>"
                       "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><v>30</v></c></row>");
    const TTextRows FirstCell{{QStringLiteral("x"), QStringLiteral("y")}};
    const TTextRows Middle{{QStringLiteral("x")}, {QStringLiteral("x"), QStringLiteral("y")}};
    const TTextRows Both{{QStringLiteral("x"), QStringLiteral("y")}, {QStringLiteral("x"), QStringLiteral("y")}};
    const TTextRows Whole{{QStringLiteral("a"), QStringLiteral("b1")}, {QStringLiteral("a"), QStringLiteral("b2")},
                          {QStringLiteral("a"), QStringLiteral("b3")}};
    struct TCase {
        const char* Name;
        QString Rows;
        QString Range;
        TTextRows Written;
        bool Refused;
    };
    const TCase Cases[] = {
        {"array-first", ArrayRows, QStringLiteral("(B1:B3)"), FirstCell, true},
        {"array-middle", ArrayRows, QStringLiteral("(B1:B3)"), Middle, true},
        {"array-both", ArrayRows, QStringLiteral("(B1:B3)"), Both, true},
        {"array-whole", ArrayRows, QStringLiteral("(B1:B3)"), Whole, false},
        {"table-first", TableRows, QStringLiteral("(B2:B3)"), Both, true},
        {"table-middle", TableRows, QStringLiteral("(B2:B3)"), TTextRows{{}, {}, {QStringLiteral("x"), QStringLiteral("y")}}, true},
        {"table-whole", TableRows, QStringLiteral("(B2:B3)"), Whole, false},
    };
    QStringList Written;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = FDir.filePath(QLatin1String(Case.Name) + QStringLiteral(".xlsx"));
        WriteOneSheetBook(File, Case.Rows);
        const QString Before = FileBytes(File);
        try {
            WriteWorkbookSheet(File, QStringLiteral("Data"), Case.Written);
            EXPECT_FALSE(Case.Refused) << "written over part of the range";
            Written << File;
        } catch (const EOfficeFileError& E) {
            EXPECT_TRUE(Case.Refused) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(Case.Range)) << E.Message().toStdString();
            EXPECT_TRUE(FileBytes(File) == Before) << "a refused write changed the book";
        }
        if (Case.Refused)
            continue;
        const TBookRead Read = ReadByOurReader(File);
        ASSERT_FALSE(Read.Refused);
        for (int Row = 1; Row <= 3; ++Row)
            EXPECT_EQ(ReadAt(Read, QStringLiteral("Data"), Place(2, Row)), AsOurReaderReadsIt(QStringLiteral("b%1").arg(Row)));
    }
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Written, true);
    if (Values.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbooks are not read by it";
    for (size_t I = 0; I < Values.size(); ++I)
        for (int Row = 1; Row <= 3; ++Row)
            EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Data"), Place(2, Row)), QStringLiteral("'b%1'").arg(Row)) << Written[qsizetype(I)].toStdString();
}

// The books of the issue: sheet "Old" holds A1 3, A2 =A1*2 (6), A3
// ="t"&A1 (t3) and B1 a formula whose cells cannot be told from its own
// text alone or at all (=SUM(Nm) with the name Nm = Old!$A$1, =TODAY()>0,
// =INDIRECT("A1")). A write into a new sheet that no formula names keeps
// A2 6 and A3 t3 for our reader and openpyxl; B1 keeps its result where
// its name resolves to a cell not written, and drops it where it cannot
// be told. Before, every result of the sheet went.
TEST_F(WorkbookWriterTest, AWriteIntoANewSheetKeepsTheResultsBesideAFormulaOfUnknownReach)
{
    struct TCase {
        const char* Name;
        QString Formula;
        QString Names;
        bool Kept;
    };
    const TCase Cases[] = {
        {"named", QStringLiteral("<f>SUM(Nm)</f><v>3</v>"), QStringLiteral("<definedNames><definedName name=\"Nm\">Old!$A$1</definedName></definedNames>"), true},
        {"volatile", QStringLiteral("<f>TODAY()&gt;0</f><v>1</v>"), QString(), false},
        {"indirect", QStringLiteral("<f>INDIRECT(\"A1\")</f><v>3</v>"), QString(), false},
    };
    QStringList Files;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = FDir.filePath(QLatin1String(Case.Name) + QStringLiteral(".xlsx"));
        const QString Rows = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>3</v></c><c r=\"B1\"%1>%2</c></row>"
                                            "<row r=\"2\"><c r=\"A2\"><f>A1*2</f><v>6</v></c></row>"
                                            "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>\"t\"&amp;A1</f><v>t3</v></c></row>")
                                 .arg(Case.Formula.contains(QStringLiteral("TODAY")) ? QStringLiteral(" t=\"b\"") : QString(), Case.Formula);
        std::vector<officefiles::TPartPieces> Pieces;
        for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("Old"), Rows}}, {}, Case.Names))
            Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
        officefiles::WritePackage(File, Pieces);
        WriteWorkbookSheet(File, QStringLiteral("New"), {{QStringLiteral("new")}});
        const TBookRead Read = ReadByOurReader(File);
        ASSERT_FALSE(Read.Refused) << Read.Refused->toStdString();
        EXPECT_EQ(ReadAt(Read, QStringLiteral("Old"), QStringLiteral("A2")), AsOurReaderReadsIt(QStringLiteral("6")));
        EXPECT_EQ(ReadAt(Read, QStringLiteral("Old"), QStringLiteral("A3")), AsOurReaderReadsIt(QStringLiteral("t3")));
        EXPECT_EQ(ReadAt(Read, QStringLiteral("Old"), QStringLiteral("B1")).isEmpty(), !Case.Kept);
        Files << File;
    }
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Files, true);
    if (Values.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbooks are not read by it";
    for (size_t I = 0; I < Values.size(); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Old"), QStringLiteral("A2")), QStringLiteral("6"));
        EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Old"), QStringLiteral("A3")), QStringLiteral("'t3'"));
        EXPECT_EQ(ReadAt(Values[I], QStringLiteral("Old"), QStringLiteral("B1")).isEmpty(), !Cases[I].Kept);
    }
}

// A damaged book the reader takes: a third sheet "Calm" is listed with
// the id of the calculation chain's relationship, and the reader leaves
// it out as no worksheet. A write into "Data" that drops results works:
// every sheet reads as it did, Calm still left out, the chain kept for
// it. Before, the chain went and the write was refused after writing, its
// words blaming the book written ("sheet Calm points nowhere").
TEST_F(WorkbookWriterTest, ABookWhoseSheetPointsAtTheCalculationChainIsWrittenIntoAsItReads)
{
    const QString File = FDir.filePath(QStringLiteral("calm.xlsx"));
    const QString Data = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>A1*2</f><v>2</v></c></row>");
    const QString Other = QStringLiteral("<row r=\"1\"><c r=\"A1\"><f>Data!A1+1</f><v>2</v></c><c r=\"B1\"><v>7</v></c></row>");
    const officefiles::TBookPart Chain{QStringLiteral("calcChain.xml"), QStringLiteral("calcChain"),
                                       QStringLiteral("<calcChain xmlns=\"%1\"><c r=\"B1\" i=\"1\"/><c r=\"A1\" i=\"2\"/></calcChain>")
                                           .arg(SpreadsheetMain)};
    std::vector<officefiles::TPartPieces> Pieces;
    for (auto [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("Data"), Data}, {QStringLiteral("Other"), Other}}, {Chain})) {
        if (Name == "xl/workbook.xml")
            Xml.replace(QStringLiteral("</sheets>"), QStringLiteral("<sheet name=\"Calm\" sheetId=\"3\" r:id=\"rId3\"/></sheets>"));
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    }
    officefiles::WritePackage(File, Pieces);
    const TBookRead Before = ReadByOurReader(File);
    ASSERT_FALSE(Before.Refused) << Before.Refused->toStdString();
    ASSERT_EQ(Before.Names, (QStringList{QStringLiteral("Data"), QStringLiteral("Other")}));
    try {
        WriteWorkbookSheet(File, QStringLiteral("Data"), {{QStringLiteral("5")}});
    } catch (const EOfficeFileError& E) {
        FAIL() << E.Message().toStdString();
    }
    TBookRead Expected = Before;
    Expected.Cells[QStringLiteral("Data")].erase(QStringLiteral("B1"));
    Expected.Cells[QStringLiteral("Other")].erase(QStringLiteral("A1"));
    const TBookRead After = ReadByOurReader(File);
    EXPECT_EQ(FirstChange(Expected, After, QStringLiteral("Data"), {QStringLiteral("A1")}, true).toStdString(), "");
    EXPECT_EQ(After.Names, Before.Names);
    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
    EXPECT_TRUE(Package.Has("xl/calcChain.xml"));
}

namespace {

// The sheets of the generated books; a write may add "New" after them.
const QStringList GenSheets{QStringLiteral("Data"), QStringLiteral("Other"), QStringLiteral("Calm")};

// A formula of a generated book as its generator knows it, apart from the
// writer's reading of its text: its cell and element, the cells its
// results stand in (an array's or a data table's range), the cells it is
// computed from by sheet, or that they cannot be told (it finds them at
// run time or changes by itself), and its value in each cell of Own.
struct TGenFormula {
    int Sheet;
    int Col;
    int Row;
    QString Element;
    TCellRange Own;
    std::vector<std::pair<int, TCellRange>> From;
    bool Unknown = false;
    std::vector<QString> Values;
    bool Text = false;
};

struct TGenBook {
    QString Before;
    // Each sheet's numbers by (column, row).
    std::vector<std::map<std::pair<int, int>, int>> Numbers;
    std::vector<TGenFormula> Formulas;
    QString Names;
};

TCellRange Cells(int FirstCol, int FirstRow, int LastCol, int LastRow)
{
    TCellRange Range;
    Range.Include(FirstCol, FirstRow);
    Range.Include(LastCol, LastRow);
    return Range;
}

QString RangeRef(const TCellRange& Range)
{
    return Place(Range.FirstCol, Range.FirstRow) + u':' + Place(Range.LastCol, Range.LastRow);
}

QString SheetRef(int Sheet, bool Quoted)
{
    return Quoted ? u'\'' + GenSheets[Sheet] + QStringLiteral("'!") : GenSheets[Sheet] + u'!';
}

// A book of every formula shape, placed at random (Random's): on each
// sheet numbers in A1:A6, and from column B on a shape a column (a data
// table three): a cell's own formula, a sum of a range, a text, a formula
// over another sheet (quoted or not), over a span of sheets, through a
// defined name, a volatile one, INDIRECT, a chain over an earlier formula
// of any sheet, a shared formula down four rows, an array of two cells, a
// data table of one input (Data's first an array, Other's a data table).
// Values are worked out here from the numbers.
TGenBook GenerateBook(std::mt19937& Random, const QString& File)
{
    TGenBook Book;
    Book.Before = File;
    Book.Numbers.resize(size_t(GenSheets.size()));
    std::map<std::tuple<int, int, int>, int> Value;
    for (int Sheet = 0; Sheet < GenSheets.size(); ++Sheet)
        for (int Row = 1; Row <= 6; ++Row)
            Value[{Sheet, 1, Row}] = Book.Numbers[size_t(Sheet)][{1, Row}] = int(Random() % 41) - 20;
    const auto A = [&](int Sheet, int Row) { return Value.at({Sheet, 1, Row}); };
    const auto Cell = [](int Col, int Row) { return TCellRange{Col, Row, Col, Row}; };
    const auto Add = [&](TGenFormula Formula, const std::vector<int>& Numbers) {
        for (size_t I = 0; I < Numbers.size(); ++I)
            Formula.Values.push_back(QString::number(Numbers[I]));
        for (int Row = Formula.Own.FirstRow, I = 0; Row <= Formula.Own.LastRow; ++Row, ++I)
            if (!Formula.Text)
                Value[{Formula.Sheet, Formula.Col, Row}] = Numbers[size_t(I)];
        Book.Formulas.push_back(std::move(Formula));
    };
    int NameCount = 0;
    for (int Sheet = 0; Sheet < GenSheets.size(); ++Sheet)
        for (int Col = 2; Col <= 8;) {
            const int Row = 1 + int(Random() % 5), Other = (Sheet + 1 + int(Random() % 2)) % 3;
            // Data begins with an array, Other with a data table.
            const int Shape = Col == 2 && Sheet < 2 ? 10 + Sheet : int(Random() % 12);
            TGenFormula F{Sheet, Col, Row, QString(), Cell(Col, Row), {}, false, {}, false};
            const auto Element = [](const QString& Text) { return QStringLiteral("<f>%1</f>").arg(Text.toHtmlEscaped()); };
            switch (Shape) {
            case 0:
                F.Element = Element(QStringLiteral("A%1*2").arg(Row));
                F.From = {{Sheet, Cell(1, Row)}};
                Add(F, {2 * A(Sheet, Row)});
                break;
            case 1:
                F.Element = Element(QStringLiteral("SUM(A%1:A%2)").arg(Row).arg(Row + 1));
                F.From = {{Sheet, Cells(1, Row, 1, Row + 1)}};
                Add(F, {A(Sheet, Row) + A(Sheet, Row + 1)});
                break;
            case 2:
                F.Element = Element(QStringLiteral("\"t\"&A%1").arg(Row));
                F.From = {{Sheet, Cell(1, Row)}};
                F.Text = true;
                F.Values = {QStringLiteral("t%1").arg(A(Sheet, Row))};
                Book.Formulas.push_back(F);
                break;
            case 3:
                F.Element = Element(SheetRef(Other, Random() % 2) + QStringLiteral("A%1+1").arg(Row));
                F.From = {{Other, Cell(1, Row)}};
                Add(F, {A(Other, Row) + 1});
                break;
            case 4:
                F.Element = Element(QStringLiteral("SUM(Data:Other!A%1)").arg(Row));
                F.From = {{0, Cell(1, Row)}, {1, Cell(1, Row)}};
                Add(F, {A(0, Row) + A(1, Row)});
                break;
            case 5: {
                const QString Name = QStringLiteral("Nm%1").arg(++NameCount);
                Book.Names += QStringLiteral("<definedName name=\"%1\">%2$A$%3</definedName>").arg(Name, SheetRef(Other, false)).arg(Row);
                F.Element = Element(Name + QStringLiteral("*2"));
                F.From = {{Other, Cell(1, Row)}};
                Add(F, {2 * A(Other, Row)});
                break;
            }
            case 6:
                F.Element = Element(QStringLiteral("NOW()*0+A%1").arg(Row));
                F.Unknown = true;
                Add(F, {A(Sheet, Row)});
                break;
            case 7:
                F.Element = Element(QStringLiteral("INDIRECT(\"A%1\")").arg(Row));
                F.Unknown = true;
                Add(F, {A(Sheet, Row)});
                break;
            case 8: {
                std::vector<const TGenFormula*> Earlier;
                for (const TGenFormula& Formula : Book.Formulas)
                    if (!Formula.Text)
                        Earlier.push_back(&Formula);
                if (Earlier.empty())
                    continue;
                const TGenFormula& Seen = *Earlier[Random() % Earlier.size()];
                F.Element = Element((Seen.Sheet == Sheet ? QString() : SheetRef(Seen.Sheet, false)) + Place(Seen.Col, Seen.Row) +
                                    QStringLiteral("+1"));
                F.From = {{Seen.Sheet, Cell(Seen.Col, Seen.Row)}};
                Add(F, {Value.at({Seen.Sheet, Seen.Col, Seen.Row}) + 1});
                break;
            }
            case 9:
                for (int R = 1; R <= 4; ++R) {
                    TGenFormula Cell4{Sheet, Col, R, QString(), Cell(Col, R), {{Sheet, Cell(1, R)}}, false, {}, false};
                    Cell4.Element = R == 1 ? QStringLiteral("<f t=\"shared\" ref=\"%1\" si=\"%2\">A1*3</f>")
                                                 .arg(RangeRef(Cells(Col, 1, Col, 4)))
                                                 .arg(Sheet * 10 + Col)
                                           : QStringLiteral("<f t=\"shared\" si=\"%1\"/>").arg(Sheet * 10 + Col);
                    Add(Cell4, {3 * A(Sheet, R)});
                }
                break;
            case 10:
                F.Own = Cells(Col, Row, Col, Row + 1);
                F.Element = QStringLiteral("<f t=\"array\" ref=\"%1\">A%2:A%3*10</f>").arg(RangeRef(F.Own)).arg(Row).arg(Row + 1);
                F.From = {{Sheet, Cells(1, Row, 1, Row + 1)}};
                Add(F, {10 * A(Sheet, Row), 10 * A(Sheet, Row + 1)});
                break;
            case 11: {
                // The input cell at Col row 1, the inputs down the next
                // column, the formula and the table in the one after.
                if (Col + 2 > 8)
                    continue;
                Value[{Sheet, Col, 1}] = Book.Numbers[size_t(Sheet)][{Col, 1}] = 2;
                for (int R = 2; R <= 4; ++R)
                    Value[{Sheet, Col + 1, R}] = Book.Numbers[size_t(Sheet)][{Col + 1, R}] = R - 1;
                TGenFormula Top{Sheet, Col + 2, 1, Element(Place(Col, 1) + QStringLiteral("*10")), Cell(Col + 2, 1),
                                {{Sheet, Cell(Col, 1)}}, false, {}, false};
                Add(Top, {20});
                TGenFormula Table{Sheet, Col + 2, 2, QString(), Cells(Col + 2, 2, Col + 2, 4),
                                  {{Sheet, Cell(Col + 2, 1)}, {Sheet, Cells(Col + 1, 2, Col + 1, 4)}, {Sheet, Cell(Col, 1)}}, false, {}, false};
                Table.Element = QStringLiteral("<f t=\"dataTable\" ref=\"%1\" dt2D=\"0\" dtr=\"0\" r1=\"%2\"/>")
                                    .arg(RangeRef(Table.Own), Place(Col, 1));
                Add(Table, {10, 20, 30});
                Col += 2;
                break;
            }
            }
            ++Col;
        }
    return Book;
}

// The book's package, each formula with its stored values.
void WriteGenBook(const TGenBook& Book)
{
    std::vector<std::map<std::pair<int, int>, QString>> Cells(size_t(GenSheets.size()));
    for (size_t Sheet = 0; Sheet < Book.Numbers.size(); ++Sheet)
        for (const auto& [At, Number] : Book.Numbers[Sheet])
            Cells[Sheet][{At.second, At.first}] = QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(Place(At.first, At.second)).arg(Number);
    for (const TGenFormula& F : Book.Formulas)
        for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
            Cells[size_t(F.Sheet)][{Row, F.Col}] = QStringLiteral("<c r=\"%1\"%2>%3<v>%4</v></c>")
                                                       .arg(Place(F.Col, Row), F.Text ? QStringLiteral(" t=\"str\"") : QString(),
                                                            Row == F.Row ? F.Element : QString(), F.Values[size_t(Row - F.Own.FirstRow)]);
    std::vector<std::pair<QString, QString>> Sheets;
    for (int Sheet = 0; Sheet < GenSheets.size(); ++Sheet) {
        QString Rows;
        int Open = 0;
        for (const auto& [At, Xml] : Cells[size_t(Sheet)]) {
            if (At.first != Open)
                Rows += (Open ? QStringLiteral("</row>") : QString()) + QStringLiteral("<row r=\"%1\">").arg(At.first);
            Open = At.first;
            Rows += Xml;
        }
        Sheets.emplace_back(GenSheets[Sheet], Rows + QStringLiteral("</row>"));
    }
    std::vector<officefiles::TPartPieces> Pieces;
    for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts(
             Sheets, {}, Book.Names.isEmpty() ? QString() : QStringLiteral("<definedNames>%1</definedNames>").arg(Book.Names)))
        Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    officefiles::WritePackage(Book.Before, Pieces);
}

// A write of the table: into a sheet (its index; GenSheets.size() for
// "New", added) rows from A1 of numbers and empty texts, of one length or
// ragged.
struct TGenWrite {
    const TGenBook* Book;
    int Sheet;
    TTextRows Rows;
    QString File;
};

TTextRows GenerateRows(std::mt19937& Random)
{
    const int Count = 1 + int(Random() % 7), Width = 1 + int(Random() % 9);
    const bool Ragged = Random() % 3 == 0;
    TTextRows Rows{size_t(Count)};
    for (auto& Row : Rows)
        for (int Col = 0, Length = Ragged ? int(Random() % (Width + 1)) : Width; Col < Length; ++Col)
            Row.push_back(Random() % 6 == 0 ? QString() : QString::number(int(Random() % 100) - 50));
    return Rows;
}

bool IsWritten(const TGenWrite& Write, int Sheet, int Col, int Row)
{
    return Sheet == Write.Sheet && size_t(Row - 1) < Write.Rows.size() && size_t(Col - 1) < Write.Rows[size_t(Row - 1)].size();
}

// Whether the write covers some of an array's or a data table's cells
// but not all.
bool CoversInPart(const TGenWrite& Write)
{
    for (const TGenFormula& F : Write.Book->Formulas) {
        int Covered = 0;
        for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
            Covered += IsWritten(Write, F.Sheet, F.Col, Row);
        if (Covered > 0 && Covered < F.Own.LastRow - F.Own.FirstRow + 1)
            return true;
    }
    return false;
}

// The rule as a user states it, over what the generator knows: a
// formula's results can change where it cannot tell its cells, or where
// a cell it is computed from is written or holds a result that can
// change; followed until none joins. By formula, in the book's order.
std::vector<bool> CanChange(const TGenWrite& Write)
{
    const std::vector<TGenFormula>& Formulas = Write.Book->Formulas;
    std::vector<bool> Changes(Formulas.size());
    std::set<std::tuple<int, int, int>> Changed;
    for (size_t Row = 0; Row < Write.Rows.size(); ++Row)
        for (size_t Col = 0; Col < Write.Rows[Row].size(); ++Col)
            Changed.insert({Write.Sheet, int(Col) + 1, int(Row) + 1});
    for (bool Joined = true; Joined;) {
        Joined = false;
        for (size_t I = 0; I < Formulas.size(); ++I) {
            const TGenFormula& F = Formulas[I];
            bool Sees = F.Unknown;
            for (const auto& [Sheet, Range] : F.From)
                for (int Col = Range.FirstCol; Col <= Range.LastCol; ++Col)
                    for (int Row = Range.FirstRow; Row <= Range.LastRow; ++Row)
                        Sees |= Changed.count({Sheet, Col, Row}) > 0;
            if (Changes[I] || !Sees)
                continue;
            Changes[I] = Joined = true;
            for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
                Changed.insert({F.Sheet, F.Col, Row});
        }
    }
    return Changes;
}

} // namespace

// A table of generated books of every formula shape (the seed printed,
// CFG_TEST_SEED), each written into at random ranges from A1 (of one
// length or ragged) in two of its sheets, into a new sheet, and over the
// first cell of one of its arrays or data tables. A write
// over part of an array or a data table is refused, the book as it was;
// after any other, every stored result our reader still reads is the one
// LibreOffice computes when it computes every formula of the book
// written, openpyxl reads the same, and a result is kept exactly where no
// written cell can change it by the rule (a model of its words over what
// the generator knows of each formula, not of its text): never one that
// can change, never one dropped that cannot. The books before the write
// read in LibreOffice as the generator computed them.
TEST_F(WorkbookWriterTest, EveryKeptResultIsTheOneLibreOfficeComputesAndNoneAWrittenCellCanChange)
{
    std::mt19937 Random(RunSeed("WorkbookWriterTest.EveryKeptResultIsTheOneLibreOfficeComputes"));
    std::vector<TGenBook> Books;
    for (int I = 0; I < 6; ++I) {
        Books.push_back(GenerateBook(Random, FDir.filePath(QStringLiteral("gen%1-before.xlsx").arg(I))));
        WriteGenBook(Books.back());
    }
    std::vector<TGenWrite> Writes;
    QStringList Files, Befores;
    int Refused = 0;
    for (const TGenBook& Book : Books) {
        Befores << Book.Before;
        // Over the first cell of a range, which the rows cover to its
        // column down to its first row.
        std::vector<const TGenFormula*> Ranged;
        for (const TGenFormula& F : Book.Formulas)
            if (F.Own.CellCount() > 1)
                Ranged.push_back(&F);
        const TGenFormula& Over = *Ranged[Random() % Ranged.size()];
        const TTextRows OverFirst(size_t(Over.Own.FirstRow), std::vector<QString>(size_t(Over.Col), QStringLiteral("1")));
        for (const auto& [Sheet, Rows] : {std::pair(0, GenerateRows(Random)), std::pair(1 + int(Random() % 2), GenerateRows(Random)),
                                          std::pair(int(GenSheets.size()), TTextRows{{QStringLiteral("new"), QStringLiteral("1.5")}}),
                                          std::pair(Over.Sheet, OverFirst)}) {
            TGenWrite Write{&Book, Sheet, Rows, QString(Book.Before).replace(QStringLiteral("before"), QStringLiteral("w%1").arg(Files.size() + Refused))};
            QFile::copy(Book.Before, Write.File);
            const QString Name = Sheet < GenSheets.size() ? GenSheets[Sheet] : QStringLiteral("New");
            try {
                WriteWorkbookSheet(Write.File, Name, Write.Rows);
                EXPECT_FALSE(CoversInPart(Write)) << Write.File.toStdString() << ": written over part of a range";
                Writes.push_back(Write);
                Files << Write.File;
            } catch (const EOfficeFileError& E) {
                EXPECT_TRUE(CoversInPart(Write)) << E.Message().toStdString();
                EXPECT_TRUE(FileBytes(Write.File) == FileBytes(Book.Before)) << "a refused write changed the book";
                ++Refused;
            }
        }
    }
    int Kept = 0, Dropped = 0;
    const auto ForEachResult = [&](const TGenWrite& Write, auto&& Check) {
        const std::vector<bool> Changes = CanChange(Write);
        for (size_t I = 0; I < Write.Book->Formulas.size(); ++I) {
            const TGenFormula& F = Write.Book->Formulas[I];
            for (int Row = F.Own.FirstRow; Row <= F.Own.LastRow; ++Row)
                if (!IsWritten(Write, F.Sheet, F.Col, Row))
                    Check(GenSheets[F.Sheet], Place(F.Col, Row), F.Values[size_t(Row - F.Own.FirstRow)], F.Text, bool(Changes[I]));
        }
    };
    for (const TGenWrite& Write : Writes) {
        SCOPED_TRACE(Write.File.toStdString());
        const TBookRead Ours = ReadByOurReader(Write.File);
        ASSERT_FALSE(Ours.Refused) << Ours.Refused->toStdString();
        ForEachResult(Write, [&](const QString& Sheet, const QString& At, const QString& Value, bool, bool Changes) {
            EXPECT_EQ(ReadAt(Ours, Sheet, At), Changes ? QString() : AsOurReaderReadsIt(Value))
                << Sheet.toStdString() << "!" << At.toStdString() << (Changes ? " can change" : " cannot change");
            (Changes ? Dropped : Kept) += 1;
        });
    }
    std::printf("%zu writes (%d refused), %d results kept, %d dropped\n", Writes.size() + size_t(Refused), Refused, Kept, Dropped);
    EXPECT_GT(Refused, 0);
    EXPECT_GT(Kept, 0);
    EXPECT_GT(Dropped, 0);

    QStringList NotRun;
    const std::vector<TBookRead> Values = ReadByOpenpyxl(Files, true);
    if (Values.empty())
        NotRun << QStringLiteral("python3-openpyxl is not installed: the workbooks are not read by it");
    for (size_t I = 0; I < Values.size(); ++I) {
        SCOPED_TRACE(Writes[I].File.toStdString());
        ASSERT_FALSE(Values[I].Refused);
        ForEachResult(Writes[I], [&](const QString& Sheet, const QString& At, const QString& Value, bool Text, bool Changes) {
            EXPECT_EQ(ReadAt(Values[I], Sheet, At), Changes ? QString() : Text ? u'\'' + Value + u'\'' : Value)
                << Sheet.toStdString() << "!" << At.toStdString();
        });
    }
    QString Why;
    const std::vector<TBookRead> Computed = ShownByLibreOffice(Befores + Files, FDir.filePath(QStringLiteral("computed")), Why, true);
    if (Computed.empty())
        NotRun << Why;
    for (size_t I = 0; I < Computed.size(); ++I) {
        ASSERT_FALSE(Computed[I].Refused) << "LibreOffice shows nothing of it";
        if (I < Books.size()) {
            SCOPED_TRACE(Books[I].Before.toStdString());
            ForEachResult(TGenWrite{&Books[I], -1, {}, QString()}, [&](const QString& Sheet, const QString& At, const QString& Value, bool, bool) {
                EXPECT_EQ(ReadAt(Computed[I], Sheet, At), Value) << Sheet.toStdString() << "!" << At.toStdString();
            });
            continue;
        }
        const TGenWrite& Write = Writes[I - Books.size()];
        SCOPED_TRACE(Write.File.toStdString());
        const TBookRead Ours = ReadByOurReader(Write.File);
        ForEachResult(Write, [&](const QString& Sheet, const QString& At, const QString&, bool, bool) {
            const QString Read = ReadAt(Ours, Sheet, At);
            if (!Read.isEmpty())
                EXPECT_EQ(AsOurReaderReadsIt(ReadAt(Computed[I], Sheet, At)), Read) << Sheet.toStdString() << "!" << At.toStdString();
        });
    }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

// A shared formula whose first cell is written and whose text holds a
// comment with a ">" in it, a CDATA section and a line end written as CR
// LF: the cell that takes the text gets it as readers read it (the
// comment left out, the line end one LF), so the book reads as before
// but the cells written. Before, the text was cut at the comment's ">"
// and kept its CR, and the write was refused after writing.
TEST_F(WorkbookWriterTest, ASharedFormulaIsCarriedWithItsTextAsReadersReadIt)
{
    const QString File = FDir.filePath(QStringLiteral("carried.xlsx"));
    QString Rows;
    for (int Row = 1; Row <= 3; ++Row)
        Rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\">%2<v>%3</v></c></row>")
                    .arg(Row)
                    .arg(Row == 1 ? QStringLiteral("<f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1<!-- x>y -->*<![CDATA[2]]>+\r\n1</f>")
                                  : QStringLiteral("<f t=\"shared\" si=\"0\"/>"))
                    .arg(2 * Row + 1);
    WriteOneSheetBook(File, Rows);
    const TBookRead Before = ReadByOurReader(File);
    try {
        WriteWorkbookSheet(File, QStringLiteral("Data"), {{QStringLiteral("5"), QStringLiteral("6")}});
    } catch (const EOfficeFileError& E) {
        FAIL() << E.Message().toStdString();
    }
    EXPECT_EQ(FirstChange(Before, ReadByOurReader(File), QStringLiteral("Data"), {QStringLiteral("A1"), QStringLiteral("B1")}, true)
                  .toStdString(),
              "");
    const std::vector<TBookRead> Formulas = ReadByOpenpyxl({File});
    if (Formulas.empty())
        GTEST_SKIP() << "python3-openpyxl is not installed: the workbook is not read by it";
    EXPECT_EQ(ReadAt(Formulas[0], QStringLiteral("Data"), QStringLiteral("B2")), QStringLiteral("'=A2*2+\\n1'"));
    EXPECT_EQ(ReadAt(Formulas[0], QStringLiteral("Data"), QStringLiteral("B3")), QStringLiteral("'=A3*2+\\n1'"));
}

// A sheet added takes the id one past the largest of the sheets listed,
// or where that is the largest a sheet can have, the smallest none has.
// Before, an id of 2147483647 overflowed into a negative one.
TEST_F(WorkbookWriterTest, ASheetAddedTakesAnIdNoSheetHas)
{
    for (const auto& [Ids, Expected] : {std::pair(QStringList{"3", "7"}, QStringLiteral("8")),
                                        std::pair(QStringList{"2147483647", "1"}, QStringLiteral("2147483648")),
                                        std::pair(QStringList{"4294967295", "1"}, QStringLiteral("2"))}) {
        SCOPED_TRACE(Ids.join(u' ').toStdString());
        const QString File = FDir.filePath(QStringLiteral("ids.xlsx"));
        QFile::remove(File);
        std::vector<officefiles::TPartPieces> Pieces;
        for (auto [Name, Xml] : officefiles::WorkbookPackageTexts({{QStringLiteral("One"), QString()}, {QStringLiteral("Two"), QString()}})) {
            if (Name == "xl/workbook.xml") {
                Xml.replace(QStringLiteral("sheetId=\"1\""), QStringLiteral("sheetId=\"%1\"").arg(Ids[0]))
                    .replace(QStringLiteral("sheetId=\"2\""), QStringLiteral("sheetId=\"%1\"").arg(Ids[1]));
            }
            Pieces.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
        }
        officefiles::WritePackage(File, Pieces);
        WriteWorkbookSheet(File, QStringLiteral("Added"), {{QStringLiteral("x")}});
        const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
        const QStringList Sheets = ElementsOf(Package.Read("xl/workbook.xml")).filter(QStringLiteral("name=Added"));
        ASSERT_EQ(Sheets.size(), 1);
        EXPECT_TRUE(Sheets[0].contains(QStringLiteral(" sheetId=") + Expected)) << Sheets[0].toStdString();
    }
}

} // namespace workbook_writer_test
