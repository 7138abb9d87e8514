// The writer's package (WorkbookWriter_Package.cpp, WorkbookWriter.cpp): a
// sheet added to an existing workbook goes in in the workbook's own
// namespaces, strict or transitional, whatever prefixes its parts bind,
// under an id no sheet has; every part goes back in the form it was read
// in; a package the writer cannot read alike is refused; and every sheet
// it had reads back, by our reader, by openpyxl and by xmllint. Suite:
// WorkbookWriterTest.
#include "WorkbookWriterTestSupport.h"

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

namespace {

const char* const ContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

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
