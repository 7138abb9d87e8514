// Reading workbooks (`platform/WorkbookReader.h`), both kinds. The cases, by
// theme (each group in file order; the legacy and the damage cases alternate
// in the middle of the file):
// - cell addresses: WorkbookAddressTest.*;
// - packages (.xlsx): SheetsActiveSheetAndUsedRange, ValuesByKind,
//   RunsInlineStrings..., CellsBeyondTheDimensionAreRead, RepeatedAndUnordered...,
//   IsoDateCells..., TextsOfAPlainTextAndRuns..., EscapesAreDecoded...,
//   FormulasWithoutStoredResultReadEmpty, DatesOfThe1904System...,
//   OnlyTheWorkbooksNamespacesAreReadInEitherForm,
//   SharedTextsReadAsWrittenInWhateverOrder... (generated);
// - dates and durations of both kinds as xlwt, openpyxl and LibreOffice
//   write them: DatesToTheLastDay... (two), DateCellsHoldingNoDate...,
//   DurationsReadAsTheyShow...;
// - legacy workbooks (.xls, BIFF8 and BIFF5): LegacyBiffWorkbook,
//   LegacyBooleans..., LegacyFormulaResults... (two), LegacySheetsWithASecondExtent...,
//   LegacySharedTexts..., CompoundFilesWithSeveralWorkbookEntries...,
//   OlderLegacyFormats..., LegacyChartSubstreams..., LegacyWorkbooksOpen...,
//   Biff5WorkbookReadsInItsCodePage, ALegacyWorkbookReadsWhateverItsRootEntryIsNamed,
//   Biff5BytesTheCodePageLeavesUndefined...;
// - damaged legacy records refused by name (fixtures under
//   tests/fixtures/grid/regress): DamagedLegacyRecordsAreRefusedByName,
//   EveryRecordTheReaderActsOnIsNamedInItsDamage, EveryDamagedSharedText...,
//   EveryCountedStringOption...;
// - either kind: BadInputRaisesNamingTheFile, NoWorkbookAndMissingFile,
//   WorkbooksMadeToCost... (a child process within bounds),
//   DimensionClaimingMoreThanTheCap..., CellsAreHandedOnAsTheSheetIsRead.
// Elsewhere: the number formats alone in WorkbookFormatTest.cpp, the
// package's XML parts in OfficePackageTest.cpp, writing in
// WorkbookWriter_CellsTest.cpp, WorkbookWriter_KeptTest.cpp and
// WorkbookWriter_PackageTest.cpp.
#include "platform/WorkbookReader.h"

#include "platform/WorkbookCells.h"

#include "platform/TextCodec.h"

#include "common/CostLimits.h"
#include "common/OfficeFiles.h"
#include "common/RunSeed.h"
#include "common/TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace workbook_reader_test {

using namespace platform;

namespace {

using TCellMap = officefiles::TSheetCells;

TCellMap ReadAll(IWorkbookReader& Reader, int Sheet)
{
    return officefiles::SheetCells(Reader, Sheet);
}

TCellRange UsedRange(IWorkbookReader& Reader, int Sheet)
{
    return officefiles::UsedRange(Reader, Sheet);
}

// The byte in Bytes of the header of the legacy record of that type whose
// data begins with Begin.
qsizetype RecordAt(const QByteArray& Bytes, quint16 Type, const QByteArray& Begin)
{
    const QByteArray Head(reinterpret_cast<const char*>(&Type), 2);
    for (qsizetype At = Bytes.indexOf(Head); At >= 0; At = Bytes.indexOf(Head, At + 1))
        if (Bytes.mid(At + 4, Begin.size()) == Begin)
            return At;
    ADD_FAILURE() << "no such record";
    return qsizetype(0);
}

// The length of the record whose header is at At.
void SetRecordLength(QByteArray& Bytes, qsizetype At, quint16 Length)
{
    Bytes[At + 2] = char(Length & 0xFF);
    Bytes[At + 3] = char(Length >> 8);
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    QString Path(const QString& Name) const { return FDir.filePath(Name); }
    QString Sample()
    {
        const QString File = Path(QStringLiteral("sample.xlsx"));
        officefiles::MakeSampleWorkbook(File);
        return File;
    }
    // The file From, changed by Edit, written as Name.
    QString Patched(const char* Name, const QString& From, const std::function<void(QByteArray&)>& Edit) const
    {
        QFile In(From);
        EXPECT_TRUE(In.open(QIODevice::ReadOnly));
        QByteArray Bytes = In.readAll();
        Edit(Bytes);
        const QString File = Path(QString::fromLatin1(Name));
        QFile Out(File);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(Bytes);
        return File;
    }
    // The message the workbook is refused with; empty when it reads.
    static std::string Refusal(const QString& File)
    {
        try {
            auto Reader = OpenWorkbook(File);
            ReadAll(*Reader, 0);
        } catch (const EOfficeFileError& E) {
            return E.Message().toStdString();
        }
        return std::string();
    }
    QTemporaryDir FDir;
};

} // namespace

TEST(WorkbookAddressTest, ColumnLettersAreBijectiveBase26)
{
    const std::pair<int, const char*> Cases[] = {{1, "A"},   {26, "Z"},    {27, "AA"},   {30, "AD"},  {52, "AZ"},
                                                 {53, "BA"}, {702, "ZZ"},  {703, "AAA"}, {16384, "XFD"}};
    for (const auto& [Col, Letters] : Cases) {
        EXPECT_EQ(ColumnLetters(Col), QString::fromLatin1(Letters));
        EXPECT_EQ(ColumnNumber(QString::fromLatin1(Letters)), Col) << Letters;
    }
    EXPECT_EQ(ColumnNumber(u"XFE"), 0);
    EXPECT_EQ(ColumnNumber(u"A1"), 0);
    EXPECT_EQ(ColumnNumber(u""), 0);
}

// A sheet's name finds it as the spreadsheet application compares names:
// the exact one first, else one differing only in case.
TEST(WorkbookAddressTest, ASheetIsFoundByItsNameThenWithoutRegardToCase)
{
    const QStringList Names = {"Data", "data", QString::fromUtf8("ΣΑΣ"), "Last"};
    const std::pair<const char*, int> Cases[] = {
        {"Data", 0}, {"data", 1}, {"DATA", 0}, {"dAtA", 0}, {"σας", 2}, {"LAST", 3}, {"Las", -1}, {"", -1}};
    for (const auto& [Name, Index] : Cases)
        EXPECT_EQ(FindSheet(Names, QString::fromUtf8(Name)), Index) << Name;
}

TEST(WorkbookAddressTest, CellAddressesWithAndWithoutDollars)
{
    int Col = 0, Row = 0;
    ASSERT_TRUE(ParseCellAddress(u"$AAA$12", Col, Row));
    EXPECT_EQ(Col, 703);
    EXPECT_EQ(Row, 12);
    ASSERT_TRUE(ParseCellAddress(u"b2", Col, Row));
    EXPECT_EQ(Col, 2);
    EXPECT_EQ(Row, 2);
    for (const char16_t* Bad : {u"", u"B", u"12", u"B0", u"B2x", u"B1048577", u"$", u"B-2"})
        EXPECT_FALSE(ParseCellAddress(Bad, Col, Row)) << QString::fromUtf16(Bad).toStdString();
}

TEST_F(WorkbookReaderTest, SheetsActiveSheetAndUsedRange)
{
    auto Reader = OpenWorkbook(Sample());
    EXPECT_EQ(Reader->SheetNames(), (QStringList{"First", "Data", "Last"}));
    EXPECT_EQ(Reader->ActiveSheet(), 1);
    const TCellRange Range = UsedRange(*Reader, 1);
    EXPECT_EQ(Range.FirstCol, 2);
    EXPECT_EQ(Range.FirstRow, 2);
    EXPECT_EQ(Range.LastCol, 4);
    EXPECT_EQ(Range.LastRow, 4);
}

TEST_F(WorkbookReaderTest, ValuesByKind)
{
    const QString File = Sample();
    officefiles::AddErrorCell(File);
    auto Reader = OpenWorkbook(File);
    const TCellMap Cells = ReadAll(*Reader, 1);
    EXPECT_EQ(Cells.at({2, 2}).Text, "Text");
    EXPECT_EQ(Cells.at({3, 2}).Kind, TWorkbookValueKind::wvNumber);
    EXPECT_EQ(Cells.at({3, 2}).Number, 42.5);
    EXPECT_EQ(Cells.at({4, 2}).Kind, TWorkbookValueKind::wvBoolean);
    EXPECT_EQ(Cells.at({4, 2}).Number, 1);
    EXPECT_EQ(Cells.at({3, 3}).Kind, TWorkbookValueKind::wvDate);
    EXPECT_EQ(Cells.at({3, 3}).Number, 45366); // 2024-03-15
    EXPECT_EQ(Cells.count({4, 3}), 0u);
    EXPECT_EQ(Cells.at({2, 4}).Number, 0);
    EXPECT_EQ(Cells.at({4, 4}).Kind, TWorkbookValueKind::wvError);
}

TEST_F(WorkbookReaderTest, RunsInlineStringsFormulaResultsAndMissingDimension)
{
    const QString File = Sample();
    officefiles::EditPart(File, "xl/worksheets/sheet1.xml", [](const QByteArray&) {
        return QByteArray(
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"3\"><c r=\"E3\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
            "<c r=\"F3\" t=\"str\"><f>A1</f><v>cached</v></c><c r=\"G3\"><f>1+1</f><v>2</v></c></row>"
            "</sheetData></worksheet>");
    });
    auto Reader = OpenWorkbook(File);
    const TCellRange Range = UsedRange(*Reader, 0);
    EXPECT_EQ(ColumnLetters(Range.FirstCol) + QString::number(Range.FirstRow), "E3");
    EXPECT_EQ(ColumnLetters(Range.LastCol) + QString::number(Range.LastRow), "G3");
    const TCellMap Cells = ReadAll(*Reader, 0);
    EXPECT_EQ(Cells.at({5, 3}).Text, "inline");
    EXPECT_EQ(Cells.at({6, 3}).Text, "cached");
    EXPECT_EQ(Cells.at({7, 3}).Number, 2);
}

// The cells of column-separated LibreOffice output of the file's active
// sheet, by place; empty when LibreOffice is not installed (Why says so).
std::map<std::pair<int, int>, QString> CellsAsLibreOfficeShowsThem(const QString& File, const QString& Dir, QString& Why)
{
    std::map<std::pair<int, int>, QString> Cells;
    const QString Csv = officefiles::ConvertWithLibreOffice(File, QStringLiteral("csv"), Dir, Why);
    if (Csv.isEmpty())
        return Cells;
    QFile In(Csv);
    if (!In.open(QIODevice::ReadOnly))
        return Cells;
    const QStringList Lines = QString::fromUtf8(In.readAll()).split(u'\n');
    for (int Row = 0; Row < int(Lines.size()); ++Row) {
        const QStringList Fields = Lines[Row].trimmed().split(u',');
        for (int Col = 0; Col < int(Fields.size()); ++Col)
            if (!Fields[Col].isEmpty())
                Cells[{Col + 1, Row + 1}] = Fields[Col];
    }
    return Cells;
}

// A sheet whose dimension names less than it holds: every cell there is
// reads, as openpyxl and LibreOffice read it.
TEST_F(WorkbookReaderTest, CellsBeyondTheDimensionAreRead)
{
    const QString File = Path(QStringLiteral("beyond.xlsx"));
    QString Why = officefiles::WriteOpenpyxlWorkbook(
        File, QStringLiteral("sheet['A1'] = 'first'\nsheet['C2'] = 2.5\nsheet['E9'] = 'last'"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    officefiles::EditPart(File, "xl/worksheets/sheet1.xml", [](QByteArray X) {
        return X.replace("<dimension ref=\"A1:E9\"/>", "<dimension ref=\"A1:B2\"/>");
    });
    auto Reader = OpenWorkbook(File);
    const TCellRange Range = UsedRange(*Reader, 0);
    EXPECT_EQ(ColumnLetters(Range.FirstCol) + QString::number(Range.FirstRow), "A1");
    EXPECT_EQ(ColumnLetters(Range.LastCol) + QString::number(Range.LastRow), "E9");
    QStringList Ours;
    for (const auto& [Place, Cell] : ReadAll(*Reader, 0))
        Ours << ColumnLetters(Place.first) + QString::number(Place.second) + u' ' +
                    (Cell.Kind == TWorkbookValueKind::wvNumber ? QString::number(Cell.Number) : Cell.Text);
    QString Printed;
    ASSERT_TRUE(officefiles::ReadWithOpenpyxl(File, QStringLiteral("for row in sheet.iter_rows():\n"
                                                                   "    for c in row:\n"
                                                                   "        if c.value is not None: print(c.coordinate, c.value)\n"),
                                              Printed)
                    .isEmpty());
    EXPECT_EQ(Ours, Printed.trimmed().split(u'\n'));
    EXPECT_EQ(Ours, (QStringList{"A1 first", "C2 2.5", "E9 last"}));
    const auto Shown = CellsAsLibreOfficeShowsThem(File, FDir.path(), Why);
    if (Shown.empty())
        GTEST_SKIP() << Why.toStdString();
    EXPECT_EQ(Shown, (std::map<std::pair<int, int>, QString>{{{1, 1}, "first"}, {{3, 2}, "2.5"}, {{5, 9}, "last"}}));
}

// A place given twice keeps the cell given first (also when it comes
// thousands of times), as the grid keeps it; a cell before the corner the
// dimension gave begins the sheet anew, its range grown to that cell.
TEST_F(WorkbookReaderTest, RepeatedAndUnorderedCellsTheFirstOfAPlaceKeptARangeBegunAnew)
{
    const QString File = Sample();
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        const QByteArray Again = "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>again</t></is></c></row>";
        return X.replace("</sheetData>", Again.repeated(10000) + "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>");
    });
    auto Reader = OpenWorkbook(File);
    QStringList Ranges;
    int CellsInLastRange = 0;
    TSheetVisitor Visitor;
    Visitor.OnRange = [&](const TCellRange& Range) {
        Ranges << ColumnLetters(Range.FirstCol) + QString::number(Range.FirstRow) + u':' + ColumnLetters(Range.LastCol) +
                      QString::number(Range.LastRow);
        CellsInLastRange = 0;
    };
    Visitor.OnCell = [&](const TWorkbookCell&) { ++CellsInLastRange; };
    Reader->ReadSheet(1, Visitor);
    EXPECT_EQ(Ranges, (QStringList{"B2:D4", "A1:D4"}));
    EXPECT_EQ(CellsInLastRange, 7 + 10000 + 1);
    const TCellMap Cells = ReadAll(*Reader, 1);
    EXPECT_EQ(Cells.size(), 8u);
    EXPECT_EQ(Cells.at({2, 3}).Text, "second");
    EXPECT_EQ(Cells.at({1, 1}).Number, 7);
}

namespace {

// Days since 1899-12-30 of a date and time as LibreOffice's CSV shows it
// ("2026-12-13 14:15:00", "2026-12-13", "14:15:00").
double ShownDays(const QString& Shown)
{
    if (Shown.contains(u'-') && Shown.contains(u':'))
        return double(QDate(1899, 12, 30).daysTo(QDate::fromString(Shown.left(10), Qt::ISODate))) +
               QTime(0, 0).secsTo(QTime::fromString(Shown.mid(11), QStringLiteral("HH:mm:ss"))) / 86400.0;
    if (Shown.contains(u'-'))
        return double(QDate(1899, 12, 30).daysTo(QDate::fromString(Shown, Qt::ISODate)));
    return QTime(0, 0).secsTo(QTime::fromString(Shown, QStringLiteral("HH:mm:ss"))) / 86400.0;
}

} // namespace

// Cells of type "d" hold ISO dates (openpyxl writes them so with
// iso_dates): each reads as the date, date and time or time of day it is,
// as LibreOffice shows it; a text that is no ISO date, or a day before
// 1899-12-30, stays text.
TEST_F(WorkbookReaderTest, IsoDateCellsReadAsTheDatesTheyAre)
{
    const QString File = Path(QStringLiteral("iso.xlsx"));
    QString Why = officefiles::WriteOpenpyxlWorkbook(
        File, QStringLiteral("import datetime as dt\nbook.iso_dates = True\n"
                             "sheet['A1'] = dt.datetime(2026, 12, 13, 14, 15, 0)\n"
                             "sheet['A2'] = dt.date(2026, 12, 13)\n"
                             "sheet['A3'] = dt.time(14, 15, 0)\n"
                             "sheet['A4'] = dt.datetime(2026, 12, 13, 14, 15, 0, 250000)\n"
                             "sheet['A5'] = dt.date(1900, 1, 1)\n"
                             "sheet['A6'] = dt.datetime(9999, 12, 31, 23, 59, 59)\n"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    const QByteArray Written = [&] {
        const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
        return Package.Read("xl/worksheets/sheet1.xml");
    }();
    ASSERT_TRUE(Written.contains("t=\"d\"><v>2026-12-13T14:15:00</v>")) << Written.toStdString();
    const double Day = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 13)));
    const double At1415 = (14 * 3600 + 15 * 60) / 86400.0;
    const std::vector<double> Days = {Day + At1415, Day, At1415, Day + At1415 + 0.25 / 86400, 2,
                                      double(QDate(1899, 12, 30).daysTo(QDate(9999, 12, 31))) + 86399 / 86400.0};
    const TCellMap Cells = ReadAll(*OpenWorkbook(File), 0);
    for (int Row = 1; Row <= int(Days.size()); ++Row) {
        SCOPED_TRACE(Row);
        ASSERT_EQ(Cells.count({1, Row}), 1u);
        EXPECT_EQ(Cells.at({1, Row}).Kind, TWorkbookValueKind::wvDate);
        EXPECT_NEAR(Cells.at({1, Row}).Number, Days[size_t(Row - 1)], 1e-9);
    }

    // The last instant of 9999 stays in 9999 (rounded to the millisecond it
    // would be 10000-01-01, which the grid showed as "00/00/0000").
    const std::pair<const char*, double> Written2[] = {
        {"2026-12-13T14:15:00Z", Day + At1415}, {"14:15", At1415}, {"1899-12-30", 0},
        {"9999-12-31T23:59:59.9999999", WorkbookLastDayNumber},
    };
    const char* const Texts[] = {"1850-01-01", "2026-02-30", "13.12.2026", "T", "2026-12-13T25:00"};
    officefiles::EditPart(File, "xl/worksheets/sheet1.xml", [&](QByteArray X) {
        QByteArray Row = "<row r=\"10\">";
        int Col = 0;
        for (const auto& [Value, Days] : Written2)
            Row += "<c r=\"" + ColumnLetters(++Col).toLatin1() + "10\" t=\"d\"><v>" + Value + "</v></c>";
        for (const char* Value : Texts)
            Row += "<c r=\"" + ColumnLetters(++Col).toLatin1() + "10\" t=\"d\"><v>" + Value + "</v></c>";
        return X.replace("</sheetData>", Row + "</row></sheetData>");
    });
    const TCellMap Edited = ReadAll(*OpenWorkbook(File), 0);
    int Col = 0;
    for (const auto& [Value, Days] : Written2) {
        SCOPED_TRACE(Value);
        EXPECT_EQ(Edited.at({++Col, 10}).Kind, TWorkbookValueKind::wvDate);
        EXPECT_NEAR(Edited.at({Col, 10}).Number, Days, 1e-9);
    }
    for (const char* Value : Texts) {
        SCOPED_TRACE(Value);
        EXPECT_EQ(Edited.at({++Col, 10}).Kind, TWorkbookValueKind::wvText);
        EXPECT_EQ(Edited.at({Col, 10}).Text, QString::fromLatin1(Value));
    }

    const auto Shown = CellsAsLibreOfficeShowsThem(File, FDir.path(), Why);
    if (Shown.empty())
        GTEST_SKIP() << Why.toStdString();
    for (int Row = 1; Row <= int(Days.size()); ++Row) {
        SCOPED_TRACE(Row);
        ASSERT_EQ(Shown.count({1, Row}), 1u);
        EXPECT_NEAR(ShownDays(Shown.at({1, Row})), std::round(Days[size_t(Row - 1)] * 86400) / 86400, 1.0 / 86400);
    }
}

namespace {

// Column A of the first sheet of each book as openpyxl and as xlrd read
// it, one line each a book: "openpyxl" or "xlrd", then each cell's text in
// hex (the empty text as "-"), or "refused"; nullopt without them.
std::optional<QByteArray> ColumnAAsOpenpyxlAndXlrdReadIt(const QStringList& Files)
{
    return officefiles::RunPython(QStringLiteral("import sys, warnings, openpyxl, xlrd\nwarnings.simplefilter('ignore')\n"
                                                 "def shown(texts):\n"
                                                 "    return ' '.join(t.encode().hex() or '-' for t in texts)\n"
                                                 "for f in sys.argv[1:]:\n"
                                                 "    try:\n"
                                                 "        s = openpyxl.load_workbook(f).worksheets[0]\n"
                                                 "        print('openpyxl', shown(str(r[0].value) for r in s.iter_rows()))\n"
                                                 "    except Exception:\n"
                                                 "        print('openpyxl refused')\n"
                                                 "    try:\n"
                                                 "        s = xlrd.open_workbook(f).sheet_by_index(0)\n"
                                                 "        print('xlrd', shown(str(v) for v in s.col_values(0)))\n"
                                                 "    except Exception:\n"
                                                 "        print('xlrd refused')\n"),
                                  Files);
}

// Texts as ColumnAAsOpenpyxlAndXlrdReadIt prints them.
QByteArray ShownInHex(const QStringList& Texts)
{
    QByteArrayList Shown;
    for (const QString& Text : Texts)
        Shown << (Text.isEmpty() ? QByteArray("-") : Text.toUtf8().toHex());
    return Shown.join(' ');
}

} // namespace

// A shared text and an inline one of a plain text followed by runs read
// whole, the plain text and each run's text in their order, phonetic runs
// and their properties left out: as openpyxl and xlrd read them, in every
// shape the schema allows (a plain text, then runs, then phonetic runs).
// Before, a plain text followed by runs read as the plain text alone,
// without a word.
TEST_F(WorkbookReaderTest, TextsOfAPlainTextAndRunsReadWholeAsOpenpyxlAndXlrdReadThem)
{
    const std::pair<const char*, const char*> Shapes[] = {
        {"<t>tval</t><r><t>rval1</t></r><r><t>rval2</t></r>", "tvalrval1rval2"},
        {"<r><t>Te</t></r><r><rPr><b/></rPr><t>xt!</t></r>", "Text!"},
        {"<t>plain</t>", "plain"},
        {"<t>x</t><rPh sb=\"0\" eb=\"1\"><t>ph</t></rPh>", "x"},
        {"<t>a</t><r><t>b</t></r><rPh sb=\"0\" eb=\"1\"><t>ph</t></rPh><phoneticPr fontId=\"1\"/>", "ab"},
        {"<t xml:space=\"preserve\">le ad </t><r><rPr><i/></rPr><t xml:space=\"preserve\"> run</t></r>", "le ad  run"},
        {"<t/><r><t>only</t></r>", "only"},
        {"<t>one</t><r><t>&#x20AC;&amp;</t></r>", "one\u20AC&"},
    };
    officefiles::TBookTexts Book;
    QStringList Expected;
    for (int I = 0; I < int(std::size(Shapes)); ++I) {
        Book.Shared << QLatin1String(Shapes[I].first);
        Book.SheetData += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>%2</v></c></row>").arg(I + 1).arg(I);
        Expected << QString::fromUtf8(Shapes[I].second);
    }
    const int Inline = int(Expected.size());
    for (int I = 0; I < int(std::size(Shapes)); ++I) {
        Book.SheetData += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is>%2</is></c></row>")
                              .arg(Inline + I + 1)
                              .arg(QLatin1String(Shapes[I].first));
        Expected << QString::fromUtf8(Shapes[I].second);
    }
    const QString File = Path(QStringLiteral("runs.xlsx"));
    officefiles::WriteWorkbookOfTexts(File, Book, [](const std::string&, const QString& Xml) { return Xml.toUtf8(); });
    auto Reader = OpenWorkbook(File);
    const TCellMap Cells = ReadAll(*Reader, 0);
    QStringList Read;
    for (int Row = 1; Row <= int(Expected.size()); ++Row)
        Read << (Cells.count({1, Row}) ? Cells.at({1, Row}).Text : QStringLiteral("(none)"));
    EXPECT_EQ(Read, Expected);

    const std::optional<QByteArray> Others = ColumnAAsOpenpyxlAndXlrdReadIt({File});
    if (!Others)
        GTEST_SKIP() << "python3-openpyxl or python3-xlrd is not installed: the texts are not compared with theirs";
    EXPECT_EQ(Others->trimmed().toStdString(), ("openpyxl " + ShownInHex(Expected) + "\nxlrd " + ShownInHex(Expected)).toStdString());
}

// The escapes of characters XML cannot hold ("_xHHHH_", a literal one
// kept by "_x005F_", the hex digits in either case) decoded in shared and
// inline strings and formula texts, every escape in sheet names, as
// LibreOffice decodes them; "_x00e9_" stays in a cell's text, as
// LibreOffice and openpyxl show it; a malformed one stays as it is.
TEST_F(WorkbookReaderTest, EscapesAreDecodedMalformedOnesKept)
{
    const std::tuple<const char*, const char16_t*, const char16_t*> Cases[] = {
        {"Zeile1_x000b_Zeile2", u"Zeile1\vZeile2", u"Zeile1\vZeile2"},
        {"_x005F_x000D_", u"_x000D_", u"_x000D_"},
        {"__x0041__x000a_", u"__x0041_\n", u"_A\n"},
        {"_x00e9_ _x00E9_ _x005f_", u"_x00e9_ _x00E9_ _", u"\u00E9 \u00E9 _"},
        {"_xD83D__xDE00_", u"\U0001F600", u"\U0001F600"},
        {"a_x00G1_b", u"a_x00G1_b", u"a_x00G1_b"},
        {"_x12_", u"_x12_", u"_x12_"},
        {"_X0041_ _x0041", u"_X0041_ _x0041", u"_X0041_ _x0041"},
    };
    for (const auto& [Written, Read, Name] : Cases) {
        SCOPED_TRACE(Written);
        const QString File = Sample();
        const QByteArray Text(Written);
        officefiles::EditPart(File, "xl/sharedStrings.xml", [&](QByteArray X) { return X.replace("<t>Text</t>", "<t>" + Text + "</t>"); });
        officefiles::EditPart(File, officefiles::DataSheetPart, [&](QByteArray X) {
            X.replace("<dimension ref=\"B2:D4\"/>", "<dimension ref=\"B2:F4\"/>");
            return X.insert(X.indexOf("</row>", X.indexOf("<row r=\"2\"")),
                            "<c r=\"E2\" t=\"inlineStr\"><is><t>" + Text + "</t></is></c>"
                            "<c r=\"F2\" t=\"str\"><f>B2</f><v>" + Text + "</v></c>");
        });
        officefiles::EditPart(File, "xl/workbook.xml", [&](QByteArray X) { return X.replace("name=\"Last\"", "name=\"" + Text + "\""); });
        auto Reader = OpenWorkbook(File);
        const TCellMap Cells = ReadAll(*Reader, 1);
        const QString Expected = QString::fromUtf16(Read);
        EXPECT_EQ(Cells.at({2, 2}).Text, Expected);
        EXPECT_EQ(Cells.at({5, 2}).Text, Expected);
        EXPECT_EQ(Cells.at({6, 2}).Text, Expected);
        EXPECT_EQ(Reader->SheetNames().at(2), QString::fromUtf16(Name));
    }
}

// Escapes of every kind of character, their hex digits in capitals, small
// letters and both, in shared and inline texts and in a sheet's name, read
// as LibreOffice reads them (and so as openpyxl, where the two agree): a
// cell's text decodes those of characters XML cannot hold and of "_", and
// keeps "_x00e9_" and "_x0041_" as they stand (they read as "é" and "A"
// before); a name decodes every one.
TEST_F(WorkbookReaderTest, EscapesReadAsLibreOfficeAndOpenpyxlReadThem)
{
    // Tab, line breaks and NUL are left out: a CSV of LibreOffice's does not
    // carry them apart from its rows and cells.
    std::vector<int> Units{0x41, 0x5F, 0x7F, 0xA0, 0xE9, 0x1F60, 0xFFFD, 0xFFFE, 0xFFFF};
    for (int Unit = 1; Unit < 0x20; ++Unit)
        if (Unit != 0x09 && Unit != 0x0A && Unit != 0x0D)
            Units.push_back(Unit);
    QStringList Written;
    for (const int Unit : Units) {
        const QString Hex = QString::number(Unit, 16).rightJustified(4, u'0');
        QString Mixed = Hex;
        for (qsizetype I = 0; I < Mixed.size(); I += 2)
            Mixed[I] = Mixed[I].toUpper();
        for (const QString& Digits : {Hex.toUpper(), Hex, Mixed})
            if (!Written.contains(QStringLiteral("a_x%1_b").arg(Digits)))
                Written << QStringLiteral("a_x%1_b").arg(Digits);
    }
    Written << QStringLiteral("_x005F_x0041_") << QStringLiteral("_x005f_x0001_") << QStringLiteral("_x0001_x0041_");
    officefiles::TBookTexts Book;
    Book.SheetName = QStringLiteral("S_x0041__x00e9_");
    for (qsizetype Row = 1; Row <= Written.size(); ++Row) {
        Book.Shared << QStringLiteral("<t>%1</t>").arg(Written[Row - 1]);
        Book.SheetData += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"s\"><v>%2</v></c><c r=\"B%1\" t=\"inlineStr\"><is><t>%3</t>"
                                         "</is></c></row>")
                              .arg(Row)
                              .arg(Row - 1)
                              .arg(Written[Row - 1]);
    }
    const QString File = Path(QStringLiteral("escapes.xlsx"));
    officefiles::WriteWorkbookOfTexts(File, Book, [](const std::string&, const QString& Xml) { return Xml.toUtf8(); });
    auto Reader = OpenWorkbook(File);
    ASSERT_EQ(Reader->SheetNames(), QStringList{QStringLiteral("SA\u00E9")});
    const TCellMap Ours = ReadAll(*Reader, 0);
    for (qsizetype Row = 1; Row <= Written.size(); ++Row)
        ASSERT_EQ(Ours.at({1, int(Row)}).Text, Ours.at({2, int(Row)}).Text) << Written[Row - 1].toStdString();
    EXPECT_EQ(Ours.at({1, 1}).Text, QStringLiteral("a_x0041_b"));

    QStringList NotRun;
    QString Why;
    const officefiles::TShownSheets Shown = officefiles::ShownByLibreOffice({File}, Path(QStringLiteral("office")), Why);
    if (Shown.empty())
        NotRun << Why;
    for (const auto& [Base, Sheets] : Shown) {
        ASSERT_EQ(Sheets.size(), 1u);
        EXPECT_EQ(Sheets.begin()->first, QStringLiteral("SA\u00E9"));
        const std::vector<QStringList>& Rows = Sheets.begin()->second;
        ASSERT_EQ(qsizetype(Rows.size()), Written.size());
        for (qsizetype Row = 1; Row <= Written.size(); ++Row)
            for (int Col = 1; Col <= 2; ++Col)
                EXPECT_EQ(Ours.at({Col, int(Row)}).Text, Rows[size_t(Row - 1)].value(Col - 1))
                    << Written[Row - 1].toStdString() << " in column " << Col;
    }
    const std::optional<QByteArray> Openpyxl = officefiles::RunPython(
        QStringLiteral("import sys, json, openpyxl\n"
                       "s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                       "print(json.dumps([[c.value for c in r] for r in s.iter_rows()]))\n"),
        {File});
    if (!Openpyxl)
        NotRun << QStringLiteral("python3-openpyxl is not installed: the texts are not read by it");
    // openpyxl decodes "_x005F_" in shared texts alone.
    const QJsonArray Theirs = QJsonDocument::fromJson(Openpyxl.value_or("[]")).array();
    for (qsizetype Row = 1; Row <= Theirs.size() && !Shown.empty(); ++Row)
        for (int Col = 1; Col <= 2; ++Col) {
            const QString Office = Shown.begin()->second.begin()->second[size_t(Row - 1)].value(Col - 1);
            const QString Read = Theirs[Row - 1].toArray()[Col - 1].toString();
            if (Read == Office)
                EXPECT_EQ(Ours.at({Col, int(Row)}).Text, Read);
        }
    if (!NotRun.isEmpty())
        GTEST_SKIP() << NotRun.join(QStringLiteral("; ")).toStdString();
}

// A book whose relationships name a styles part it lacks reads without
// formats, as LibreOffice reads it; before, it was refused at its first
// sheet read ("part xl/styles.xml is missing"), so that a book of no
// worksheet read and, once a write had added one, did not.
TEST_F(WorkbookReaderTest, ABookLackingItsStylesPartReadsWithoutFormats)
{
    std::vector<officefiles::TPartPieces> Parts;
    for (const auto& [Name, Xml] : officefiles::WorkbookPackageTexts(
             {{QStringLiteral("S"), QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45366</v></c></row>")}},
             {{QStringLiteral("styles.xml"), QStringLiteral("styles"), QString()}}))
        if (Name != "xl/styles.xml")
            Parts.push_back(officefiles::WholePart(Name, Xml.toUtf8()));
    const QString File = Path(QStringLiteral("no-styles.xlsx"));
    officefiles::WritePackage(File, Parts);
    auto Reader = OpenWorkbook(File);
    const TCellMap Cells = ReadAll(*Reader, 0);
    ASSERT_EQ(Cells.size(), 1u);
    EXPECT_EQ(Cells.at({1, 1}).Kind, TWorkbookValueKind::wvNumber);
    EXPECT_EQ(Cells.at({1, 1}).Number, 45366);
}

TEST_F(WorkbookReaderTest, LegacyBiffWorkbook)
{
    auto Reader = OpenWorkbook(testpaths::Fixture(QStringLiteral("office/legacy.xls")));
    EXPECT_EQ(Reader->SheetNames(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(Reader->ActiveSheet(), 0);
    const TCellRange Range = UsedRange(*Reader, 0);
    EXPECT_EQ(Range.FirstCol, 2);
    EXPECT_EQ(Range.FirstRow, 2);
    EXPECT_EQ(Range.LastCol, 3);
    EXPECT_EQ(Range.LastRow, 3);
    const TCellMap Cells = ReadAll(*Reader, 0);
    EXPECT_EQ(Cells.at({2, 2}).Text, "Name");
    EXPECT_EQ(Cells.at({3, 2}).Number, 12.5);
    EXPECT_EQ(Cells.at({2, 3}).Text, QString::fromUtf8("Ölfilter"));
    EXPECT_EQ(Cells.at({3, 3}).Kind, TWorkbookValueKind::wvDate);
    EXPECT_EQ(Cells.at({3, 3}).Number, 45366);
    EXPECT_EQ(ReadAll(*Reader, 1).size(), 1u);
}

// openpyxl leaves the computing to the spreadsheet: its formulas carry an
// empty stored value. Such a cell reads as empty and the rest as written.
TEST_F(WorkbookReaderTest, FormulasWithoutStoredResultReadEmpty)
{
    const QString File = Path(QStringLiteral("formulas.xlsx"));
    const QString Why = officefiles::WriteOpenpyxlWorkbook(
        File, QStringLiteral("sheet['A1'] = 21\nsheet['B1'] = '=A1*2'\nsheet['C1'] = 'text'\n"
                             "sheet['A2'] = '=SUM(A1:A1)'\nsheet['B2'] = 1.5"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    auto Reader = OpenWorkbook(File);
    const TCellMap Cells = ReadAll(*Reader, 0);
    EXPECT_EQ(Cells.size(), 3u);
    EXPECT_EQ(Cells.at({1, 1}).Number, 21);
    EXPECT_EQ(Cells.at({3, 1}).Text, "text");
    EXPECT_EQ(Cells.at({2, 2}).Number, 1.5);
    EXPECT_EQ(Cells.count({2, 1}), 0u);
    EXPECT_EQ(Cells.count({1, 2}), 0u);
}

// A workbook counting its dates from 1904 gives the same days as one
// counting from 1900.
TEST_F(WorkbookReaderTest, DatesOfThe1904SystemReadAsTheyShow)
{
    const QString File = Path(QStringLiteral("1904.xlsx"));
    const QString Why = officefiles::WriteOpenpyxlWorkbook(
        File, QStringLiteral("import datetime\nfrom openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                             "book.epoch = CALENDAR_MAC_1904\nsheet['A1'] = datetime.date(2024, 3, 15)\n"
                             "sheet['B1'] = datetime.datetime(1904, 1, 2, 12, 0)\nsheet['C1'] = 1000"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    auto Reader = OpenWorkbook(File);
    const TCellMap Cells = ReadAll(*Reader, 0);
    EXPECT_EQ(Cells.at({1, 1}).Kind, TWorkbookValueKind::wvDate);
    EXPECT_EQ(Cells.at({1, 1}).Number, 45366); // 2024-03-15
    EXPECT_EQ(Cells.at({2, 1}).Number, 1463.5);
    EXPECT_EQ(Cells.at({3, 1}).Kind, TWorkbookValueKind::wvNumber);
    EXPECT_EQ(Cells.at({3, 1}).Number, 1000);
}

namespace {

// Days since 1899-12-30, the time of day as the fraction.
double DayNumber(int Year, int Month, int Day, int Seconds = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(Year, Month, Day))) + Seconds / 86400.0;
}

// Writes Values (Python expressions) into column A of a legacy workbook
// (xlwt) or a package (openpyxl) of either date system, dates, date-times
// and times each with a format that shows them; the reason when it
// cannot, else empty.
QString WriteDateWorkbook(const QString& File, bool Legacy, bool Date1904, const QStringList& Values)
{
    const QString List = QStringLiteral("import datetime as dt\nvalues = [") + Values.join(u',') + QStringLiteral("]\n");
    if (Legacy)
        return officefiles::WriteLegacyWorkbook(
            File, List + QStringLiteral("book.dates_1904 = %1\n"
                                        "def shown(v):\n"
                                        "    if isinstance(v, dt.time): return 'HH:MM:SS'\n"
                                        "    if isinstance(v, dt.datetime): return 'YYYY-MM-DD HH:MM:SS'\n"
                                        "    return 'YYYY-MM-DD'\n"
                                        "for i, v in enumerate(values): sheet.write(i, 0, v, xlwt.easyxf(num_format_str=shown(v)))")
                             .arg(Date1904 ? "True" : "False"));
    return officefiles::WriteOpenpyxlWorkbook(
        File, List + QStringLiteral("from openpyxl.utils.datetime import CALENDAR_MAC_1904\n%1"
                                    "for i, v in enumerate(values):\n"
                                    "    sheet.cell(row=i + 1, column=1, value=v)\n"
                                    "    if not isinstance(v, (dt.date, dt.time)): sheet.cell(row=i + 1, column=1).number_format = 'yyyy-mm-dd'")
                         .arg(Date1904 ? "book.epoch = CALENDAR_MAC_1904\n" : ""));
}

// Dates from the first day of a date system to 9999-12-31, with and
// without a time, and times of day: their Python values and day numbers.
struct TDateCases {
    QStringList Values;
    std::vector<double> Days;
};

TDateCases DateCases(bool Date1904)
{
    struct TCase {
        const char* Python;
        double Days;
        bool Before1904;
    };
    const TCase Cases[] = {
        {"dt.date(1900, 1, 1)", DayNumber(1900, 1, 1), true},
        {"dt.date(1900, 2, 28)", DayNumber(1900, 2, 28), true},
        {"dt.date(1900, 3, 1)", DayNumber(1900, 3, 1), true},
        {"dt.date(1904, 1, 1)", DayNumber(1904, 1, 1), false},
        {"dt.datetime(1904, 1, 1, 12, 0, 0)", DayNumber(1904, 1, 1, 43200), false},
        {"dt.date(2024, 3, 15)", DayNumber(2024, 3, 15), false},
        {"dt.date(2100, 2, 28)", DayNumber(2100, 2, 28), false},
        {"dt.date(2100, 3, 1)", DayNumber(2100, 3, 1), false},
        {"dt.datetime(2100, 3, 1, 12, 34, 56)", DayNumber(2100, 3, 1, 45296), false},
        {"dt.date(2101, 1, 1)", DayNumber(2101, 1, 1), false},
        {"dt.date(9999, 12, 31)", DayNumber(9999, 12, 31), false},
        {"dt.datetime(9999, 12, 31, 23, 59, 59)", DayNumber(9999, 12, 31, 86399), false},
        {"dt.time(23, 59, 59)", 86399 / 86400.0, false},
        {"dt.time(0, 0, 1)", 1 / 86400.0, false},
    };
    TDateCases Chosen;
    for (const TCase& Case : Cases)
        if (!Date1904 || !Case.Before1904) {
            Chosen.Values << QString::fromLatin1(Case.Python);
            Chosen.Days.push_back(Case.Days);
        }
    return Chosen;
}

// Column A of the file's first sheet holds the cases' dates, as days.
void ExpectDates(const QString& File, const TDateCases& Cases)
{
    const TCellMap Cells = ReadAll(*OpenWorkbook(File), 0);
    for (int Row = 1; Row <= int(Cases.Days.size()); ++Row) {
        SCOPED_TRACE(Cases.Values[Row - 1].toStdString());
        ASSERT_EQ(Cells.count({1, Row}), 1u);
        EXPECT_EQ(Cells.at({1, Row}).Kind, TWorkbookValueKind::wvDate);
        EXPECT_NEAR(Cells.at({1, Row}).Number, Cases.Days[size_t(Row - 1)], 1e-6);
    }
}

} // namespace

// The dates as xlwt and openpyxl write them read as the days they show.
// (The date texts of the library before went wrong from 2100-03-01 on and
// in the 1904 system; a package of the 1904 system had its times moved by
// 1,462 days and its days before 1900-03-01 read one day early.)
TEST_F(WorkbookReaderTest, DatesToTheLastDayInBothSystemsAsXlwtAndOpenpyxlWriteThem)
{
    for (const bool Legacy : {true, false})
        for (const bool Date1904 : {false, true}) {
            SCOPED_TRACE(std::string(Legacy ? "xlwt" : "openpyxl") + (Date1904 ? ", 1904" : ", 1900"));
            const TDateCases Cases = DateCases(Date1904);
            const QString File = Path(Legacy ? QStringLiteral("dates.xls") : QStringLiteral("dates.xlsx"));
            const QString Why = WriteDateWorkbook(File, Legacy, Date1904, Cases.Values);
            if (!Why.isEmpty())
                GTEST_SKIP() << Why.toStdString();
            ExpectDates(File, Cases);
        }
}

// The same dates in legacy workbooks LibreOffice writes.
TEST_F(WorkbookReaderTest, DatesToTheLastDayInBothSystemsAsLibreOfficeWritesThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    for (const bool Date1904 : {false, true}) {
        SCOPED_TRACE(Date1904 ? "1904" : "1900");
        const TDateCases Cases = DateCases(Date1904);
        const QString Source = Path(Date1904 ? QStringLiteral("dates1904.xlsx") : QStringLiteral("dates1900.xlsx"));
        QString Why = WriteDateWorkbook(Source, false, Date1904, Cases.Values);
        if (!Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        const QString Converted = officefiles::ConvertWithLibreOffice(Source, QStringLiteral("xls"), FDir.path(), Why);
        ASSERT_FALSE(Converted.isEmpty()) << Why.toStdString();
        ExpectDates(Converted, Cases);
    }
}

// A cell whose format shows a date but whose number is no date from the
// system's first day to 9999-12-31 keeps its number: negative, the 1900
// system's 1900-02-29 that never was, 10000-01-01 and beyond, no number.
TEST_F(WorkbookReaderTest, DateCellsHoldingNoDateKeepTheirNumber)
{
    const QStringList Values1900 = {"-1", "60", "2958466", "99999999", "1e308", "float('nan')", "1234.5"};
    const QStringList Values1904 = {"-1", "2957004", "1e308", "float('nan')", "1234.5"};
    for (const bool Legacy : {true, false})
        for (const bool Date1904 : {false, true}) {
            SCOPED_TRACE(std::string(Legacy ? "xlwt" : "openpyxl") + (Date1904 ? ", 1904" : ", 1900"));
            const QStringList& Values = Date1904 ? Values1904 : Values1900;
            const QString File = Path(Legacy ? QStringLiteral("nodates.xls") : QStringLiteral("nodates.xlsx"));
            // openpyxl writes no NaN: the package gets one by hand.
            QStringList Written = Values;
            Written.replaceInStrings(QStringLiteral("float('nan')"), Legacy ? QStringLiteral("float('nan')") : QStringLiteral("424242"));
            const QString Why = WriteDateWorkbook(File, Legacy, Date1904, Written);
            if (!Why.isEmpty())
                GTEST_SKIP() << Why.toStdString();
            if (!Legacy)
                officefiles::EditPart(File, "xl/worksheets/sheet1.xml",
                                      [](QByteArray X) { return X.replace("<v>424242</v>", "<v>NaN</v>"); });
            const TCellMap Cells = ReadAll(*OpenWorkbook(File), 0);
            for (int Row = 1; Row <= int(Values.size()); ++Row) {
                const QString& Value = Values[Row - 1];
                SCOPED_TRACE(Value.toStdString());
                ASSERT_EQ(Cells.count({1, Row}), 1u);
                const TWorkbookCell& Cell = Cells.at({1, Row});
                if (Value == "1234.5") {
                    EXPECT_EQ(Cell.Kind, TWorkbookValueKind::wvDate);
                    continue;
                }
                EXPECT_EQ(Cell.Kind, TWorkbookValueKind::wvNumber);
                if (Value.startsWith(QStringLiteral("float")))
                    EXPECT_TRUE(std::isnan(Cell.Number)) << Cell.Number;
                else
                    EXPECT_EQ(Cell.Number, Value.toDouble());
            }
        }
}

// Booleans and error cells of a legacy workbook read as those of a
// workbook package do, not as integers.
TEST_F(WorkbookReaderTest, LegacyBooleansAndErrorsReadAsInAPackage)
{
    const QString File = Path(QStringLiteral("bools.xls"));
    const QString Why = officefiles::WriteLegacyWorkbook(
        File, QStringLiteral("sheet.write(1, 1, True)\nsheet.write(1, 2, False)\nsheet.write(1, 3, 1)\n"
                             "sheet.write(1, 4, 0)\nsheet.row(2).set_cell_error(1, '#DIV/0!')\n"
                             "book.add_sheet('Two').write(0, 0, True)"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    auto Reader = OpenWorkbook(File);
    const TCellMap Cells = ReadAll(*Reader, 0);
    const std::pair<int, TWorkbookValueKind> Kinds[] = {{2, TWorkbookValueKind::wvBoolean},
                                                        {3, TWorkbookValueKind::wvBoolean},
                                                        {4, TWorkbookValueKind::wvNumber},
                                                        {5, TWorkbookValueKind::wvNumber}};
    for (const auto& [Col, Kind] : Kinds) {
        EXPECT_EQ(Cells.at({Col, 2}).Kind, Kind) << Col;
        EXPECT_EQ(Cells.at({Col, 2}).Number, Col % 2 == 0 ? 1 : 0) << Col;
    }
    EXPECT_EQ(Cells.at({2, 3}).Kind, TWorkbookValueKind::wvError);
    EXPECT_EQ(Cells.at({2, 3}).Text, "#DIV/0!");
    EXPECT_EQ(ReadAll(*Reader, 1).at({1, 1}).Kind, TWorkbookValueKind::wvBoolean);
}

// The stored results of a legacy workbook's formulas: a number, a text in
// the STRING record after the formula, a Boolean, an error, an empty text,
// a date counted from 1904 and a time of day (each as the plain cell
// beside it).
TEST_F(WorkbookReaderTest, LegacyFormulaResultsAnd1904Dates)
{
    auto Reader = OpenWorkbook(testpaths::Fixture(QStringLiteral("office/formulas.xls")));
    const TCellMap Cells = ReadAll(*Reader, 0);
    struct TExpected {
        int Col;
        int Row;
        TWorkbookValueKind Kind;
        double Number;
        const char* Text;
    };
    const TExpected Expected[] = {
        {1, 1, TWorkbookValueKind::wvNumber, 21, ""},          {2, 1, TWorkbookValueKind::wvNumber, 42, ""},
        {3, 1, TWorkbookValueKind::wvText, 0, "Hello World"},  {1, 2, TWorkbookValueKind::wvBoolean, 1, ""},
        {2, 2, TWorkbookValueKind::wvError, 0, "#DIV/0!"},     {3, 2, TWorkbookValueKind::wvText, 0, ""},
        {1, 3, TWorkbookValueKind::wvDate, 45366, ""},         {2, 3, TWorkbookValueKind::wvDate, 45366, ""},
        {1, 4, TWorkbookValueKind::wvDate, 0.75, ""},          {2, 4, TWorkbookValueKind::wvDate, 0.75, ""},
    };
    for (const TExpected& E : Expected) {
        SCOPED_TRACE(ColumnLetters(E.Col).toStdString() + std::to_string(E.Row));
        ASSERT_EQ(Cells.count({E.Col, E.Row}), 1u);
        const TWorkbookCell& Cell = Cells.at({E.Col, E.Row});
        EXPECT_EQ(Cell.Kind, E.Kind);
        EXPECT_EQ(Cell.Number, E.Number);
        EXPECT_EQ(Cell.Text, QString::fromLatin1(E.Text));
    }
}

// LibreOffice computes the formulas of a workbook package and stores their
// results when it saves the legacy format; they read as it computed them.
TEST_F(WorkbookReaderTest, LegacyFormulaResultsAsLibreOfficeStoresThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString Source = Path(QStringLiteral("computed.xlsx"));
    QString Why = officefiles::WriteOpenpyxlWorkbook(
        Source, QStringLiteral("sheet['A1'] = 21\nsheet['B1'] = '=A1*2'\nsheet['C1'] = '=\"ab\"&\"cd\"'\n"
                               "sheet['D1'] = '=A1>20'\nsheet['E1'] = '=1/0'"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    const QString Converted = officefiles::ConvertWithLibreOffice(Source, QStringLiteral("xls"), FDir.path(), Why);
    ASSERT_FALSE(Converted.isEmpty()) << Why.toStdString();
    auto Reader = OpenWorkbook(Converted);
    const TCellMap Cells = ReadAll(*Reader, 0);
    EXPECT_EQ(Cells.at({2, 1}).Number, 42);
    EXPECT_EQ(Cells.at({3, 1}).Text, "abcd");
    EXPECT_EQ(Cells.at({4, 1}).Kind, TWorkbookValueKind::wvBoolean);
    EXPECT_EQ(Cells.at({4, 1}).Number, 1);
    EXPECT_EQ(Cells.at({5, 1}).Text, "#DIV/0!");
}

// Damaged records are refused by name. The first: one option byte of a
// shared text claims a phonetic block, whose size then runs far beyond the
// table (the library that read legacy workbooks before read past its
// buffer and took the program down).
TEST_F(WorkbookReaderTest, DamagedLegacyRecordsAreRefusedByName)
{
    const QString Formulas = testpaths::Fixture(QStringLiteral("office/formulas.xls"));
    const QByteArray FormulaC1("\0\0\2\0", 4);
    struct TCase {
        QString File;
        const char* Reason;
    };
    const TCase Cases[] = {
        {testpaths::Fixture(QStringLiteral("grid/regress/workbook-sst-phonetic-flag")), "shared text 1 is damaged"},
        // Counts of 65,535 characters in records that hold a few (the
        // library before read them past its record buffer).
        {testpaths::Fixture(QStringLiteral("grid/regress/workbook-label-count-beyond-record")),
         "the text cell (LABEL) at byte 1305 of the workbook stream claims more characters than it holds"},
        {testpaths::Fixture(QStringLiteral("grid/regress/workbook-rstring-count-beyond-record")),
         "the text cell (RSTRING) at byte 1323 of the workbook stream claims more characters than it holds"},
        {testpaths::Fixture(QStringLiteral("grid/regress/workbook-format-count-beyond-record")),
         "the number format (FORMAT) at byte 486 of the workbook stream claims more characters than it holds"},
        {testpaths::Fixture(QStringLiteral("grid/regress/workbook-boundsheet-count-beyond-record")),
         "the sheet name (BOUNDSHEET) at byte 970 of the workbook stream claims more characters than it holds"},
                {Patched("missing-string.xls", Formulas,
                 [&](QByteArray& B) { B[RecordAt(B, 0x0207, QByteArray("\x0B\0\0Hello", 8)) + 1] = 0x7F; }),
         "cell C1 of sheet Calc: the text its formula gave is missing"},
        {Patched("cut-string.xls", Formulas,
                 [&](QByteArray& B) { B[RecordAt(B, 0x0207, QByteArray("\x0B\0\0Hello", 8)) + 4] = 0x40; }),
         "cell C1 of sheet Calc: the text its formula gave is cut short"},
        {Patched("cut-formula.xls", Formulas,
                 [&](QByteArray& B) {
                     // The formula's length cut to 4 bytes, the rest left as a record of no known type.
                     const qsizetype At = RecordAt(B, 0x0006, FormulaC1);
                     const quint16 Length = quint16(quint8(B[At + 2]) | quint8(B[At + 3]) << 8);
                     B[At + 2] = 4;
                     B[At + 3] = 0;
                     B[At + 8] = char(0x99);
                     B[At + 9] = char(0x99);
                     B[At + 10] = char(Length - 8);
                     B[At + 11] = 0;
                 }),
         "the formula cell (FORMULA) at byte 1424 of the workbook stream is cut short"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.File.toStdString());
        try {
            auto Reader = OpenWorkbook(Case.File);
            ReadAll(*Reader, 0);
            ADD_FAILURE() << "was read";
        } catch (const EOfficeFileError& E) {
            EXPECT_TRUE(E.Message().startsWith(Case.File)) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(QString::fromLatin1(Case.Reason))) << E.Message().toStdString();
        }
    }
}

// Every record the reader acts on is named in its damage by the reader's
// one table of records, where before all but twelve kinds were "a record":
// each number, put on the WINDOW1 record of formulas.xls (at byte 224 of
// its workbook stream) whose length then runs past the stream's end; a
// number the reader does not act on is named by its number. Then damage
// of kinds named apart before, now by the table: a table of shared texts
// cut short before its count, a stream without its first BOF.
TEST_F(WorkbookReaderTest, EveryRecordTheReaderActsOnIsNamedInItsDamage)
{
    const QString Formulas = testpaths::Fixture(QStringLiteral("office/formulas.xls"));
    const QByteArray Window1("\xE0\x01\x5A\x00", 4);
    const std::pair<quint16, const char*> Kinds[] = {
        {0x0809, "first record of a substream (BOF)"},
        {0x000A, "last record of a substream (EOF)"},
        {0x003C, "continued record (CONTINUE)"},
        {0x002F, "password (FILEPASS)"},
        {0x0042, "code page (CODEPAGE)"},
        {0x0022, "date system (DATEMODE)"},
        {0x003D, "window (WINDOW1)"},
        {0x041E, "number format (FORMAT)"},
        {0x00E0, "cell format (XF)"},
        {0x00FC, "table of shared texts (SST)"},
        {0x0085, "sheet name (BOUNDSHEET)"},
        {0x0203, "number cell (NUMBER)"},
        {0x027E, "number cell (RK)"},
        {0x00BD, "number cells (MULRK)"},
        {0x0204, "text cell (LABEL)"},
        {0x00D6, "text cell (RSTRING)"},
        {0x00FD, "text cell (LABELSST)"},
        {0x0205, "Boolean or error cell (BOOLERR)"},
        {0x0201, "empty cell (BLANK)"},
        {0x00BE, "empty cells (MULBLANK)"},
        {0x0006, "formula cell (FORMULA)"},
        {0x0207, "text of a formula (STRING)"},
        {0x04BC, "shared formula (SHRFMLA)"},
        {0x0221, "array formula (ARRAY)"},
        {0x0236, "data table formula (TABLE)"},
        // The extent of a sheet, which the reader does not use.
        {0x0200, "record 0x0200"},
    };
    for (const auto& [Type, Name] : Kinds) {
        SCOPED_TRACE(Name);
        const QString File = Patched("overlong.xls", Formulas, [&, Type = Type](QByteArray& B) {
            const qsizetype At = RecordAt(B, 0x003D, Window1);
            B[At] = char(Type & 0xFF);
            B[At + 1] = char(Type >> 8);
            SetRecordLength(B, At, 0xFFFF);
        });
        EXPECT_EQ(Refusal(File), File.toStdString() + ": the workbook cannot be read (the " + Name +
                                     " at byte 224 of the workbook stream claims more bytes than the stream has left)");
    }
    // The SST record's length cut to its first field: the count after it
    // left as a record of no known number and no data.
    const QString CutSst = Patched("cut-sst.xls", Formulas, [&](QByteArray& B) {
        SetRecordLength(B, RecordAt(B, 0x00FC, QByteArray(8, '\0')), 4);
    });
    EXPECT_EQ(Refusal(CutSst), CutSst.toStdString() + ": the workbook cannot be read (the table of shared texts "
                                                      "(SST) at byte 1057 of the workbook stream is cut short)");
    // The globals' BOF made a record of no known number.
    const QString NoBof = Patched("no-bof.xls", Formulas, [&](QByteArray& B) {
        const qsizetype At = RecordAt(B, 0x0809, QByteArray("\x00\x06\x05\x00", 4));
        B[At] = 0;
        B[At + 1] = 0;
    });
    EXPECT_EQ(Refusal(NoBof), NoBof.toStdString() + ": the workbook cannot be read (the workbook stream does not "
                                                    "begin with the first record of a substream (BOF))");
}

// A sheet with a second extent (DIMENSIONS record) after its cells, which
// ended the library that read legacy workbooks before, reads the cells
// there are: here the LABEL record of strings.xls became that extent; in
// the fuzz target's input (formulas.xls, its records changed more widely)
// the first row's intact cells.
TEST_F(WorkbookReaderTest, LegacySheetsWithASecondExtentReadTheirCells)
{
    const TCellMap Formulas =
        ReadAll(*OpenWorkbook(testpaths::Fixture(QStringLiteral("grid/regress/workbook-second-dimensions-fuzz"))), 0);
    EXPECT_EQ(Formulas.at({1, 1}).Number, 21);
    EXPECT_EQ(Formulas.at({3, 1}).Text, "Hello World");
    const TCellMap Strings =
        ReadAll(*OpenWorkbook(testpaths::Fixture(QStringLiteral("grid/regress/workbook-second-dimensions"))), 0);
    EXPECT_EQ(Strings.size(), 2u);
    EXPECT_EQ(Strings.at({2, 1}).Text, "Run");
    EXPECT_EQ(Strings.at({1, 2}).Number, 3.5);
}

// Every option byte of the shared texts of a table that runs on in
// CONTINUE records, made to claim runs, a phonetic block or both (or to
// drop the wide flag): each such workbook is refused by name or read,
// and never takes the program down.
TEST_F(WorkbookReaderTest, EveryDamagedSharedTextOptionIsRefusedOrRead)
{
    const QString Source = Path(QStringLiteral("texts.xls"));
    const QString Why = officefiles::WriteLegacyWorkbook(
        Source, QStringLiteral("for i in range(600): sheet.write(i, 0, 's%04d' % i + 'y' * (i % 37) + '\\u0394' * (i % 3))"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    QFile In(Source);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Bytes = In.readAll();
    // The option bytes of the texts in the SST record and the CONTINUE
    // record after it (xlwt writes the stream in one piece).
    const auto U16At = [&](qsizetype At) { return qsizetype(quint8(Bytes[At]) | quint8(Bytes[At + 1]) << 8); };
    const qsizetype Sst = Bytes.indexOf(QByteArray("\xFC\0\x20\x20", 4));
    ASSERT_GT(Sst, 0);
    std::vector<qsizetype> Options;
    qsizetype At = Sst + 4 + 8;
    for (qsizetype End = Sst + 4 + U16At(Sst + 2), Records = 0; Records < 2 && At + 3 <= End;) {
        Options.push_back(At + 2);
        const bool Wide = Bytes[At + 2] & 1;
        qsizetype Chars = U16At(At);
        At += 3;
        while (Chars > 0) {
            const qsizetype Take = std::min(Chars, (End - At) / (Wide ? 2 : 1));
            At += Take * (Wide ? 2 : 1);
            Chars -= Take;
            if (At >= End) {
                ++Records;
                End = At + 4 + U16At(At + 2);
                At += 4 + (Chars > 0 ? 1 : 0);
            }
        }
    }
    ASSERT_GT(Options.size(), 300u);
    int Refused = 0;
    for (const qsizetype Option : Options)
        for (const char Flags : {char(0x04), char(0x08), char(0x0C), char(Bytes[Option] ^ 0x01)}) {
            QByteArray Damaged = Bytes;
            Damaged[Option] = Flags;
            const QString File = Path(QStringLiteral("damaged.xls"));
            QFile Out(File);
            ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            Out.write(Damaged);
            Out.close();
            try {
                auto Reader = OpenWorkbook(File);
                ReadAll(*Reader, 0);
            } catch (const EOfficeFileError& E) {
                EXPECT_TRUE(E.Message().startsWith(File)) << E.Message().toStdString();
                ++Refused;
            }
        }
    EXPECT_GT(Refused, 0);
}

// The option byte of every record that holds a counted string, set to
// each of its 256 values: one that claims two-byte characters, runs or
// an extra block claims more than the record holds and is refused by
// name; any other reads, and the text cell and the format as before.
TEST_F(WorkbookReaderTest, EveryCountedStringOptionIsRefusedWhenItClaimsMoreThanItsRecord)
{
    QFile In(testpaths::Fixture(QStringLiteral("office/strings.xls")));
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    const QByteArray Bytes = In.readAll();
    // The option byte of the record of that type whose data begins with Begin.
    const auto OptionOf = [&](quint16 Type, const QByteArray& Begin, qsizetype Count) {
        const QByteArray Head = QByteArray(reinterpret_cast<const char*>(&Type), 2);
        for (qsizetype At = Bytes.indexOf(Head); At >= 0; At = Bytes.indexOf(Head, At + 1))
            if (Bytes.mid(At + 4, Begin.size()) == Begin)
                return At + 4 + Begin.size() + Count;
        ADD_FAILURE() << "no record " << Type;
        return qsizetype(0);
    };
    const struct {
        const char* Record;
        qsizetype Option;
    } Records[] = {
        {"LABEL", OptionOf(0x0204, QByteArray("\0\0\0\0", 4), 4)},
        {"RSTRING", OptionOf(0x00D6, QByteArray("\0\0\1\0", 4), 4)},
        {"FORMAT", OptionOf(0x041E, QByteArray("\xA5\0\5\0", 4), 0)},
        {"BOUNDSHEET", OptionOf(0x0085, QByteArray(), 7)},
    };
    const QString File = Path(QStringLiteral("option.xls"));
    for (const auto& R : Records)
        for (int Option = 0; Option < 256; ++Option) {
            SCOPED_TRACE(std::string(R.Record) + " option " + std::to_string(Option));
            QByteArray Damaged = Bytes;
            Damaged[R.Option] = char(Option);
            QFile Out(File);
            ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            Out.write(Damaged);
            Out.close();
            const bool ClaimsMore = (Option & 0x0D) != 0;
            try {
                auto Reader = OpenWorkbook(File);
                const TCellMap Cells = ReadAll(*Reader, 0);
                EXPECT_FALSE(ClaimsMore) << "was read";
                EXPECT_EQ(Cells.at({1, 1}).Text, "Label");
                EXPECT_EQ(Cells.at({1, 2}).Number, 3.5);
            } catch (const EOfficeFileError& E) {
                EXPECT_TRUE(ClaimsMore) << E.Message().toStdString();
                EXPECT_TRUE(E.Message().startsWith(File + QStringLiteral(": the workbook cannot be read (the ")))
                    << E.Message().toStdString();
                EXPECT_TRUE(E.Message().contains(QStringLiteral("(%1)").arg(QLatin1String(R.Record))))
                    << E.Message().toStdString();
            }
        }
}

// A shared text reads whole however many of the file's records of 8,224
// bytes it spans, its characters one or two bytes wide, the width changing
// where a record ends (the library before refused or cut one beyond two
// records).
TEST_F(WorkbookReaderTest, LegacySharedTextsOfAnyLengthReadWhole)
{
    struct TCase {
        const char* Name;
        const char* Script;
        const char16_t* Text;  // written with 'x' * Count as Python has it
        int Count;
    };
    const TCase Cases[] = {
        {"16000 one-byte characters in two records", "sheet.write(0, 0, 'x' * 16000)", u"x", 16000},
        {"8000 characters from the second record on",
         "for i in range(120): sheet.write(i + 1, 0, 's%05d' % i + 'y' * 94)\nsheet.write(0, 0, 'z' * 8000)", u"z", 8000},
        {"8000 two-byte characters", "sheet.write(0, 0, '\\u0394' * 8000)", u"\u0394", 8000},
        {"16500 one-byte characters", "sheet.write(0, 0, 'x' * 16500)", u"x", 16500},
        {"12000 characters over three records",
         "for i in range(50): sheet.write(i + 1, 0, 's%05d' % i + 'y' * 94)\nsheet.write(0, 0, 'z' * 12000)", u"z", 12000},
        {"10000 two-byte characters", "sheet.write(0, 0, '\\u0394' * 10000)", u"\u0394", 10000},
        {"32767 one-byte characters, xlwt's most, over four records", "sheet.write(0, 0, 'q' * 32767)", u"q", 32767},
        {"30000 two-byte characters after a one-byte text",
         "sheet.write(1, 0, 'a' * 5000)\nsheet.write(0, 0, '\\u00e9\\u0394' * 15000)", u"\u00e9\u0394", 15000},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Path(QStringLiteral("long.xls"));
        const QString Why = officefiles::WriteLegacyWorkbook(File, QString::fromLatin1(Case.Script));
        if (!Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        const TCellMap Cells = ReadAll(*OpenWorkbook(File), 0);
        EXPECT_EQ(Cells.at({1, 1}).Text, QString::fromUtf16(Case.Text).repeated(Case.Count));
    }
}

// Compound files with several entries a reader could take for the workbook
// stream (tests/fixtures/office/make_stream_layouts.py, the first five kept
// as regression inputs): one rule names the stream, and it is the one read.
// Beside each sound stream lies a damaged one, a LABEL claiming 65,535
// two-byte characters, which the library that read legacy workbooks before
// took in the first five and read past its buffer.
TEST_F(WorkbookReaderTest, CompoundFilesWithSeveralWorkbookEntriesReadTheStreamOfTheOneRule)
{
    const QString Why = officefiles::RunFixtureScript(QStringLiteral("office/make_stream_layouts.py"), {FDir.path()});
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    struct TCase {
        const char* Name;
        const char* Refused;  // the reason, or null when the sound stream reads
        bool Kept;            // among the regression inputs
    };
    const TCase Cases[] = {
        {"workbook-stream-book-before-workbook", nullptr, true},
        {"workbook-stream-two-workbooks", "it holds two streams named Workbook", true},
        {"workbook-stream-storage-named-workbook", nullptr, true},
        {"workbook-stream-name-without-nul", "directory entry 2 has a damaged name", true},
        {"workbook-stream-name-nul-inside", "directory entry 2 has a damaged name", true},
        {"workbook-stream-book-and-workbook", nullptr, false},
        {"workbook-stream-embedded-workbook", nullptr, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Path(QString::fromLatin1(Case.Name));
        try {
            auto Reader = OpenWorkbook(File);
            EXPECT_EQ(Reader->SheetNames(), QStringList{"S"});
            const TCellMap Cells = ReadAll(*Reader, 0);
            EXPECT_EQ(Case.Refused, nullptr) << "was read";
            EXPECT_EQ(Cells.size(), 2u);
            EXPECT_EQ(Cells.at({1, 1}).Text, "sound");
            EXPECT_EQ(Cells.at({2, 1}).Number, 1.5);
        } catch (const EOfficeFileError& E) {
            ASSERT_NE(Case.Refused, nullptr) << E.Message().toStdString();
            EXPECT_EQ(E.Message(), File + QStringLiteral(": the workbook cannot be read (%1)").arg(QLatin1String(Case.Refused)));
        }
        if (Case.Kept) {
            QFile Made(File);
            QFile Kept(testpaths::Fixture(QStringLiteral("grid/regress/") + QLatin1String(Case.Name)));
            ASSERT_TRUE(Made.open(QIODevice::ReadOnly) && Kept.open(QIODevice::ReadOnly));
            EXPECT_TRUE(Made.readAll() == Kept.readAll()) << "the regression input is not what the script writes";
        }
    }
}

// A workbook of the formats before BIFF5 (a bare stream of records, or
// such a stream in a compound file) is refused naming its version, not
// called no workbook.
TEST_F(WorkbookReaderTest, OlderLegacyFormatsAreRefusedNamingTheirVersion)
{
    const auto Bare = [&](const char* Name, QByteArray Bof) {
        const QString File = Path(QString::fromLatin1(Name));
        QFile Out(File);
        EXPECT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Bof + QByteArray("\x0A\0\0\0", 4));
        return File;
    };
    const QString Boxed = Path(QStringLiteral("biff4-boxed.xls"));
    const QString Why = officefiles::WriteWithPython(
        Boxed, QStringLiteral("python3"), QString(),
        QStringLiteral("import sys\nsys.path.insert(0, '%1')\nfrom compound_file import *\n"
                       "stream = bytes.fromhex('090406000004100000000a000000')\n"
                       "open(sys.argv[1], 'wb').write(compound_file([entry('Root Entry', ROOT, child=1), "
                       "entry('Workbook', STREAM, stream)]))\n")
            .arg(testpaths::Fixture(QStringLiteral("office"))),
        QString());
    ASSERT_TRUE(Why.isEmpty()) << Why.toStdString();
    const std::pair<QString, int> Cases[] = {
        {Bare("biff2.xls", QByteArray("\x09\x00\x04\x00\x02\x00\x10\x00", 8)), 2},
        {Bare("biff3.xls", QByteArray("\x09\x02\x06\x00\x00\x00\x10\x00\x00\x00", 10)), 3},
        {Bare("biff4.xls", QByteArray("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10)), 4},
        {Boxed, 4},
    };
    for (const auto& [File, Version] : Cases) {
        SCOPED_TRACE(File.toStdString());
        try {
            OpenWorkbook(File);
            ADD_FAILURE() << "was read";
        } catch (const EOfficeFileError& E) {
            EXPECT_EQ(E.Message(), File + QStringLiteral(": the workbook is in BIFF%1, a format of older spreadsheet "
                                                          "programs, which is not read; saved as a newer workbook "
                                                          "(.xls or .xlsx), it reads")
                                              .arg(Version));
        }
    }
}

// A chart's substream inside a worksheet (its own BOF to EOF, where a
// spreadsheet keeps an embedded chart) is stepped over: what it holds is
// not a cell of the sheet, and the sheet's cells after it read.
TEST_F(WorkbookReaderTest, LegacyChartSubstreamsInASheetAreSteppedOver)
{
    const QString File = Path(QStringLiteral("chart.xls"));
    const QString Why = officefiles::WriteWithPython(
        File, QStringLiteral("python3-xlwt"), QString(),
        QStringLiteral("import struct, sys, xlwt\nsys.path.insert(0, '%1')\nfrom compound_file import *\n"
                       "book = xlwt.Workbook()\nsheet = book.add_sheet('S')\n"
                       "sheet.write(0, 0, 'before')\nsheet.write(1, 0, 'after')\n"
                       "data = bytearray(book.get_biff_data())\n"
                       "at = data.index(struct.pack('<HHHH', 0x00FD, 10, 1, 0))\n"
                       "chart = (struct.pack('<HHHHHHII', 0x0809, 16, 0x0600, 0x0020, 0, 0, 0, 0)\n"
                       "         + struct.pack('<HHHHHd', 0x0203, 14, 5, 5, 0, 9.5) + struct.pack('<HH', 0x000A, 0))\n"
                       "data[at:at] = chart\n"
                       "open(sys.argv[1], 'wb').write(compound_file([entry('Root Entry', ROOT, child=1), "
                       "entry('Workbook', STREAM, bytes(data))]))\n")
            .arg(testpaths::Fixture(QStringLiteral("office"))),
        QString());
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    const TCellMap Cells = ReadAll(*OpenWorkbook(File), 0);
    EXPECT_EQ(Cells.size(), 2u);
    EXPECT_EQ(Cells.at({1, 1}).Text, "before");
    EXPECT_EQ(Cells.at({1, 2}).Text, "after");
}

// A legacy workbook opens at the sheet saved active (the tab of its WINDOW1
// record, counting every sheet), as a workbook package does: xlwt,
// LibreOffice and a BIFF5 workbook with another sheet than the first
// active. A tab beyond the sheets is refused as in a package.
TEST_F(WorkbookReaderTest, LegacyWorkbooksOpenAtTheirActiveSheet)
{
    const QString Xlwt = Path(QStringLiteral("active.xls"));
    QString Why = officefiles::WriteLegacyWorkbook(
        Xlwt, QStringLiteral("book.add_sheet('Two').write(0, 0, 'two')\nbook.add_sheet('Three').write(0, 0, 'three')\n"
                             "book.active_sheet = 2"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    auto Reader = OpenWorkbook(Xlwt);
    EXPECT_EQ(Reader->ActiveSheet(), 2);
    EXPECT_EQ(ReadAll(*Reader, Reader->ActiveSheet()).at({1, 1}).Text, "three");
    EXPECT_EQ(OpenWorkbook(testpaths::Fixture(QStringLiteral("office/biff5.xls")))->ActiveSheet(), 1);

    QFile In(Xlwt);
    ASSERT_TRUE(In.open(QIODevice::ReadOnly));
    QByteArray Bytes = In.readAll();
    const qsizetype Window1 = Bytes.indexOf(QByteArray("\x3D\0\x12\0", 4));
    ASSERT_GT(Window1, 0);
    Bytes[Window1 + 4 + 10] = 7;
    const QString Beyond = Path(QStringLiteral("beyond.xls"));
    QFile Out(Beyond);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    Out.write(Bytes);
    Out.close();
    try {
        OpenWorkbook(Beyond);
        ADD_FAILURE() << "was read";
    } catch (const EOfficeFileError& E) {
        EXPECT_EQ(E.Message(), Beyond + QStringLiteral(": the active sheet 7 points nowhere"));
    }

    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString Source = Path(QStringLiteral("active.xlsx"));
    Why = officefiles::WriteOpenpyxlWorkbook(
        Source, QStringLiteral("sheet['A1'] = 'one'\nbook.create_sheet('Two')['A1'] = 'two'\n"
                               "book.create_sheet('Three')['A1'] = 'three'\nbook.active = 1"));
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    const QString Converted = officefiles::ConvertWithLibreOffice(Source, QStringLiteral("xls"), FDir.path(), Why);
    ASSERT_FALSE(Converted.isEmpty()) << Why.toStdString();
    auto Office = OpenWorkbook(Converted);
    EXPECT_EQ(Office->SheetNames(), (QStringList{"Sheet", "Two", "Three"}));
    EXPECT_EQ(Office->ActiveSheet(), 1);
}

namespace {

// Durations and times of day in column A, as openpyxl writes them (a
// timedelta gets "[hh]:mm:ss"; "[h]:mm:ss" is the built-in format 46).
const char* const DurationCells =
    "import datetime as dt\n"
    "span = 1.5034722222222223\n"
    "cells = [(dt.timedelta(hours=36, minutes=5), None), (span, '[h]:mm:ss'), (span, '[h]:mm'), (span, '[mm]:ss'),\n"
    "         (span, '[h]'), (span, 'h:mm:ss'), (span + 1, 'hh:mm AM/PM'), (dt.time(12, 5), None)]\n"
    "for i, (value, shown) in enumerate(cells):\n"
    "    sheet.cell(row=i + 1, column=1, value=value)\n"
    "    if shown: sheet.cell(row=i + 1, column=1).number_format = shown\n";

// What column A of DurationCells reads as: the elapsed texts, then times
// of day (the day number's fraction, whatever the day).
void ExpectDurations(const TCellMap& Cells)
{
    const char* const Elapsed[] = {"36:05:00", "36:05:00", "36:05", "2165:00", "36"};
    for (int Row = 1; Row <= 5; ++Row) {
        SCOPED_TRACE(Row);
        ASSERT_EQ(Cells.count({1, Row}), 1u);
        EXPECT_EQ(Cells.at({1, Row}).Kind, TWorkbookValueKind::wvDuration);
        EXPECT_EQ(Cells.at({1, Row}).Text, QString::fromLatin1(Elapsed[Row - 1]));
        EXPECT_NEAR(Cells.at({1, Row}).Number, 1.5034722222222223, 1e-9);
    }
    for (int Row = 6; Row <= 8; ++Row) {
        SCOPED_TRACE(Row);
        ASSERT_EQ(Cells.count({1, Row}), 1u);
        EXPECT_EQ(Cells.at({1, Row}).Kind, TWorkbookValueKind::wvDate);
        EXPECT_NEAR(Cells.at({1, Row}).Number, (12 * 3600 + 5 * 60) / 86400.0, 1e-9);
    }
}

} // namespace

// Elapsed times read as the text a spreadsheet shows (36:05:00, not a date
// in 1899) and a time format's value as its time of day, whatever the day,
// in a package and a legacy workbook alike, in both date systems: as
// openpyxl and xlwt write them and as LibreOffice saves the same cells.
TEST_F(WorkbookReaderTest, DurationsReadAsTheyShowTimesAsTheirTimeOfDay)
{
    QStringList Packages;
    for (const bool Date1904 : {false, true}) {
        SCOPED_TRACE(Date1904 ? "1904" : "1900");
        const QString Epoch = Date1904 ? QStringLiteral("from openpyxl.utils.datetime import CALENDAR_MAC_1904\n"
                                                        "book.epoch = CALENDAR_MAC_1904\n")
                                       : QString();
        const QString Package = Path(Date1904 ? QStringLiteral("spans1904.xlsx") : QStringLiteral("spans1900.xlsx"));
        const QString Legacy = Path(QStringLiteral("spans.xls"));
        QString Why = officefiles::WriteOpenpyxlWorkbook(Package, Epoch + QLatin1String(DurationCells));
        Why += officefiles::WriteLegacyWorkbook(
            Legacy, QStringLiteral("import datetime as dt\nbook.dates_1904 = %1\n"
                                   "span = 1.5034722222222223\n"
                                   "cells = [(dt.timedelta(hours=36, minutes=5).total_seconds() / 86400, '[hh]:mm:ss'),\n"
                                   "         (span, '[h]:mm:ss'), (span, '[h]:mm'), (span, '[mm]:ss'), (span, '[h]'),\n"
                                   "         (span, 'h:mm:ss'), (span + 1, 'hh:mm AM/PM'), (dt.time(12, 5), 'h:mm')]\n"
                                   "for i, (value, shown) in enumerate(cells):\n"
                                   "    sheet.write(i, 0, value, xlwt.easyxf(num_format_str=shown))")
                        .arg(Date1904 ? "True" : "False"));
        if (!Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        for (const QString& File : {Package, Legacy}) {
            SCOPED_TRACE(File.toStdString());
            ExpectDurations(ReadAll(*OpenWorkbook(File), 0));
        }
        Packages << Package;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    for (const char* Format : {"xls", "xlsx"}) {
        SCOPED_TRACE(Format);
        const QString Out = Path(QStringLiteral("office-") + QLatin1String(Format));
        QDir().mkpath(Out);
        QString Why;
        const QStringList Converted = officefiles::ConvertAllWithLibreOffice(Packages, QLatin1String(Format), Out, Why);
        ASSERT_EQ(Converted.size(), 2) << Why.toStdString();
        for (const QString& File : Converted) {
            SCOPED_TRACE(File.toStdString());
            ExpectDurations(ReadAll(*OpenWorkbook(File), 0));
        }
    }
}

// A BIFF5 workbook (tests/fixtures/office/make_biff5_xls.py): texts in its
// code page 1251, sheet names too, numbers of each record, dates, a time,
// an elapsed time, a Boolean, an error, formula results (a text in the
// STRING record after it), a text with formatting runs, and a cell with a
// format but no value inside the used range.
TEST_F(WorkbookReaderTest, Biff5WorkbookReadsInItsCodePage)
{
    auto Reader = OpenWorkbook(testpaths::Fixture(QStringLiteral("office/biff5.xls")));
    EXPECT_EQ(Reader->SheetNames(), (QStringList{QString::fromUtf8("Лист"), "Second"}));
    const TCellRange Range = UsedRange(*Reader, 0);
    EXPECT_EQ(ColumnLetters(Range.FirstCol) + QString::number(Range.FirstRow) + u':' + ColumnLetters(Range.LastCol) +
                  QString::number(Range.LastRow),
              "A1:E5");
    const TCellMap Cells = ReadAll(*Reader, 0);
    const double Day = 45366;  // 2024-03-15
    const double Evening = 0.7708333333333334;  // 18:30
    struct TExpected {
        const char* Cell;
        TWorkbookValueKind Kind;
        double Number;
        const char* Text;
    };
    const TExpected Expected[] = {
        {"A1", TWorkbookValueKind::wvText, 0, "Привет, мир"},   {"B1", TWorkbookValueKind::wvNumber, 12.5, ""},
        {"C1", TWorkbookValueKind::wvNumber, 42, ""},            {"D1", TWorkbookValueKind::wvNumber, 1.25, ""},
        {"A2", TWorkbookValueKind::wvDate, Day, ""},             {"B2", TWorkbookValueKind::wvDate, Day + Evening, ""},
        {"C2", TWorkbookValueKind::wvDate, Evening, ""},         {"D2", TWorkbookValueKind::wvDuration, 1.5034722222222223, "36:05:00"},
        {"A3", TWorkbookValueKind::wvBoolean, 1, ""},            {"B3", TWorkbookValueKind::wvError, 0, "#DIV/0!"},
        {"C3", TWorkbookValueKind::wvNumber, 7, ""},             {"D3", TWorkbookValueKind::wvText, 0, "Текст"},
        {"A4", TWorkbookValueKind::wvNumber, 1, ""},             {"B4", TWorkbookValueKind::wvNumber, 2, ""},
        {"C4", TWorkbookValueKind::wvNumber, 3, ""},             {"D4", TWorkbookValueKind::wvText, 0, "Жирный"},
    };
    EXPECT_EQ(Cells.size(), std::size(Expected));
    for (const TExpected& E : Expected) {
        SCOPED_TRACE(E.Cell);
        int Col = 0, Row = 0;
        ASSERT_TRUE(ParseCellAddress(QString::fromLatin1(E.Cell), Col, Row));
        ASSERT_EQ(Cells.count({Col, Row}), 1u);
        const TWorkbookCell& Cell = Cells.at({Col, Row});
        EXPECT_EQ(Cell.Kind, E.Kind);
        EXPECT_NEAR(Cell.Number, E.Number, 1e-9);
        EXPECT_EQ(Cell.Text, QString::fromUtf8(E.Text));
    }
    EXPECT_EQ(ReadAll(*Reader, 1).at({1, 1}).Text, "ok");
}

// A legacy workbook reads whatever the root entry of its compound file
// names itself, as the same workbook with its root named as usual, and as
// xlrd reads it: "R" in 2 bytes without its terminator (as a JavaScript
// spreadsheet library writes BIFF5 files), a name without its NUL, none,
// a length of 3 bytes (which xlrd refuses as no UTF-16 and LibreOffice
// reads), and one of 26,980 bytes past its field (a finding of the fuzz
// target, kept). The root's name carries nothing the reader needs; before,
// each was refused ("directory entry 1 has a damaged name").
TEST_F(WorkbookReaderTest, ALegacyWorkbookReadsWhateverItsRootEntryIsNamed)
{
    const QString Biff5 = testpaths::Fixture(QStringLiteral("office/biff5.xls"));
    const QString Found = testpaths::Fixture(QStringLiteral("grid/regress/workbook-directory-name-length"));
    const QByteArray RootName = QByteArray("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0\0\0", 22);
    // From a file whose directory begins in the sector the header names,
    // of 512 bytes.
    const auto Named = [&](const QString& Name, const QString& From, const QByteArray& Units, quint16 Length) {
        return Patched(Name.toLatin1().constData(), From, [&](QByteArray& B) {
            const qsizetype At = (qFromLittleEndian<quint32>(B.constData() + 0x30) + 1) * 512;
            ASSERT_LT(At + 0x42, B.size());
            B.replace(At, 64, Units.leftJustified(64, '\0'));
            B[At + 0x40] = char(Length & 0xFF);
            B[At + 0x41] = char(Length >> 8);
        });
    };
    struct TCase {
        QString File;
        QString AsUsual;
        bool XlrdReads;
    };
    const TCase Cases[] = {
        {Named("root-R.xls", Biff5, QByteArray("R\0", 2), 2), Biff5, true},
        {Named("root-without-nul.xls", Biff5, RootName.chopped(2), 20), Biff5, true},
        {Named("root-unnamed.xls", Biff5, QByteArray(), 0), Biff5, true},
        {Named("root-odd-length.xls", Biff5, QByteArray("R\0", 2), 3), Biff5, false},
        {Found, Named("found-as-usual.xls", Found, RootName, 22), true},
    };
    const auto Whole = [](const QString& File) {
        QStringList Read;
        const auto Reader = OpenWorkbook(File);
        for (int Sheet = 0; Sheet < Reader->SheetNames().size(); ++Sheet)
            for (const auto& [Place, Cell] : ReadAll(*Reader, Sheet))
                Read << QStringLiteral("%1!%2%3 %4 %5 %6")
                            .arg(Reader->SheetNames()[Sheet], ColumnLetters(Place.first))
                            .arg(Place.second)
                            .arg(int(Cell.Kind))
                            .arg(Cell.Number)
                            .arg(Cell.Text);
        return Read;
    };
    QStringList Files;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.File.toStdString());
        ASSERT_EQ(Refusal(Case.File), "");
        const QStringList Usual = Whole(Case.AsUsual);
        EXPECT_GT(Usual.size(), 2);
        EXPECT_EQ(Whole(Case.File), Usual);
        Files << Case.File << Case.AsUsual;
    }
    const std::optional<QByteArray> Others = ColumnAAsOpenpyxlAndXlrdReadIt(Files);
    if (!Others)
        GTEST_SKIP() << "python3-openpyxl or python3-xlrd is not installed: the workbooks are not compared with xlrd";
    const QByteArrayList Lines = Others->trimmed().split('\n');
    ASSERT_EQ(Lines.size(), 4 * qsizetype(std::size(Cases)));
    for (size_t I = 0; I < std::size(Cases); ++I) {
        const QByteArray& Usual = Lines[qsizetype(4 * I + 3)];
        EXPECT_TRUE(Usual.startsWith("xlrd ") && Usual != "xlrd refused") << Usual.toStdString();
        EXPECT_EQ(Lines[qsizetype(4 * I + 1)], Cases[I].XlrdReads ? Usual : QByteArray("xlrd refused"))
            << Cases[I].File.toStdString();
    }
}

// Elements and attributes of a namespace other than the workbook's are not
// the workbook's, though their local names be: a shared text "f:si" among
// the shared texts (every later text shifted by one before), a cell's
// "x:t" (taken for its type) and "x:r" (taken for its place). A workbook
// of the strict form reads as the transitional one does, its elements
// unprefixed or all prefixed.
TEST_F(WorkbookReaderTest, OnlyTheWorkbooksNamespacesAreReadInEitherForm)
{
    const QString File = Sample();
    officefiles::EditPart(File, "xl/sharedStrings.xml", [](QByteArray X) {
        return X.insert(X.indexOf("<si>"), "<f:si xmlns:f=\"urn:f\"><f:t>not a text</f:t></f:si>");
    });
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        X.replace("<c r=\"C2\"", "<c r=\"C2\" x:t=\"s\" xmlns:x=\"urn:x\"");
        return X.insert(X.indexOf("</row>", X.indexOf("<row r=\"3\"")),
                        "<c x:r=\"Z9\" xmlns:x=\"urn:x\" t=\"inlineStr\"><is><t>placed</t></is></c>");
    });
    auto Reader = OpenWorkbook(File);
    const officefiles::TSheetCells Cells = officefiles::SheetCells(*Reader, 1);
    ASSERT_EQ(Cells.count({2, 2}), 1u);
    EXPECT_EQ(Cells.at({2, 2}).Text, "Text");
    EXPECT_EQ(Cells.at({2, 3}).Text, "second");
    ASSERT_EQ(Cells.count({3, 2}), 1u);
    EXPECT_EQ(Cells.at({3, 2}).Number, 42.5);
    ASSERT_EQ(Cells.count({4, 3}), 1u);
    EXPECT_EQ(Cells.at({4, 3}).Text, "placed");
    EXPECT_EQ(UsedRange(*Reader, 1).LastCol, 4);

    const QString Why = officefiles::RunFixtureScript(QStringLiteral("office/make_strict_workbook.py"), {FDir.path()});
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    for (const char* Strict : {"strict.xlsx", "strict-prefixed.xlsx"}) {
        SCOPED_TRACE(Strict);
        auto StrictReader = OpenWorkbook(Path(QLatin1String(Strict)));
        EXPECT_EQ(StrictReader->SheetNames(), QStringList{"Data"});
        const officefiles::TSheetCells Read = officefiles::SheetCells(*StrictReader, 0);
        ASSERT_EQ(Read.size(), 4u);
        EXPECT_EQ(Read.at({1, 1}).Text, "name");
        EXPECT_EQ(Read.at({2, 1}).Number, 1.5);
        EXPECT_EQ(Read.at({1, 2}).Text, "second");
        EXPECT_EQ(Read.at({2, 2}).Number, 2);
    }
}

// A row, a style and a shared text's index read as whole numbers in any
// form a package may write them, as Qt's readers read them (digits alone
// are read in place): zeros before them, a sign, blanks, more digits than
// a number holds, other characters, none.
TEST_F(WorkbookReaderTest, RowsStylesAndSharedIndicesReadInAnyWrittenForm)
{
    const char* const Forms[] = {"1",   "01",  "0001", "+1",         " 1",         "1 ",
                                 "-1",  "1e0", "0x1",  "2147483649", "4294967297", "99999999999999999999",
                                 "1.0", "",    "\xD9\xA1"};
    const auto Written = [&](const QByteArray& SheetData) {
        officefiles::TBookTexts Book;
        Book.Styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                      "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs>";
        Book.Shared = QStringList{"<t>zero</t>", "<t>one</t>"};
        Book.SheetData = QString::fromUtf8(SheetData);
        const QString File = Path("forms.xlsx");
        officefiles::WriteWorkbookOfTexts(File, Book, [](const std::string&, const QString& Xml) { return Xml.toUtf8(); });
        return File;
    };
    for (const char* Form : Forms) {
        SCOPED_TRACE(Form);
        const QByteArrayView Text(Form);
        const QByteArray Quoted = "\"" + QByteArray(Form) + "\"";
        const TCellMap Styled =
            ReadAll(*OpenWorkbook(Written("<row r=\"1\"><c r=\"A1\" s=" + Quoted + "><v>45000</v></c></row>")), 0);
        EXPECT_EQ(Styled.at({1, 1}).Kind, Text.toInt() == 1 ? TWorkbookValueKind::wvDate : TWorkbookValueKind::wvNumber);

        bool IndexRead = false;
        const qint64 Index = Text.trimmed().toLongLong(&IndexRead);
        const QString Shared = Written("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + QByteArray(Form) + "</v></c></row>");
        const bool Points = Text.isEmpty() || (IndexRead && Index >= 0 && Index <= 1);
        EXPECT_EQ(Refusal(Shared).find("points nowhere") == std::string::npos, Points) << Refusal(Shared);
        if (Points && !Text.isEmpty())
            EXPECT_EQ(ReadAll(*OpenWorkbook(Shared), 0).at({1, 1}).Text, Index == 0 ? "zero" : "one");

        const int Row = Text.toInt();
        const QString Placed = Written("<row r=" + Quoted + "><c><v>7</v></c></row>");
        EXPECT_EQ(Refusal(Placed).find("out of range") != std::string::npos, Row < 1) << Refusal(Placed);
        if (Row >= 1)
            EXPECT_EQ(ReadAll(*OpenWorkbook(Placed), 0).count({1, Row}), 1u);
    }
}

// Shared texts of every shape (empty, long, beyond ASCII and the BMP, of
// runs, repeated under another index, more of them than the reader keeps
// made) read as written, whichever order the cells ask for them in: on
// from the last, far ahead, back to one just made, back to one long gone,
// the same again.
TEST_F(WorkbookReaderTest, SharedTextsReadAsWrittenInWhateverOrderCellsAskForThem)
{
    std::mt19937 Random(RunSeed("WorkbookReaderTest.SharedTextsReadAsWrittenInWhateverOrderCellsAskForThem"));
    const auto Below = [&](int N) { return int(std::uniform_int_distribution<int>(0, N - 1)(Random)); };
    const QStringList Letters = {"a", "b", "X", "Z", " ", "0", "9", "&", "<", ">", "'", "\"",
                                 QStringLiteral("\u00E9"), QStringLiteral("\u0416"), QStringLiteral("\u4E2D"),
                                 QStringLiteral("\U0001F600")};
    const auto Word = [&](int Length) {
        QString Text;
        while (Text.size() < Length)
            Text += Letters[Below(int(Letters.size()))];
        return Text;
    };
    QStringList Items;
    std::vector<QString> Expected;
    for (int I = 0; I < 700; ++I) {
        QString Text;
        switch (Below(6)) {
        case 0: break;
        case 1: Text = Word(1 + Below(8)); break;
        case 2: Text = Word(300 + Below(3000)); break;
        case 3: Text = Expected.empty() ? Word(3) : Expected[size_t(Below(int(Expected.size())))]; break;
        default: Text = Word(2 + Below(40)); break;
        }
        Expected.push_back(Text);
        const qsizetype Split = Below(int(Text.size()) + 1);
        // A surrogate pair stays whole within one run.
        const bool InPair = Split > 0 && Split < Text.size() && Text[Split].isLowSurrogate();
        if (Below(4) == 0 && !InPair)
            Items << QStringLiteral("<r><t>%1</t></r><r><rPr/><t xml:space=\"preserve\">%2</t></r>")
                         .arg(Text.left(Split).toHtmlEscaped(), Text.mid(Split).toHtmlEscaped());
        else
            Items << QStringLiteral("<t>%1</t>").arg(Text.toHtmlEscaped());
    }
    std::vector<int> Asked;
    for (int Next = 0; Asked.size() < 3000;) {
        switch (Below(6)) {
        case 0: Asked.push_back(Below(int(Expected.size()))); break;
        case 1: Asked.push_back(std::max(0, Next - 1 - Below(300))); break;
        case 2: Asked.push_back(Asked.empty() ? 0 : Asked.back()); break;
        case 3: Next = std::min(int(Expected.size()) - 1, Next + Below(400)); [[fallthrough]];
        default: Asked.push_back(Next); Next = (Next + 1) % int(Expected.size()); break;
        }
    }
    constexpr int Cols = 7;
    QString SheetData;
    for (size_t Cell = 0; Cell < Asked.size(); ++Cell) {
        const int Row = int(Cell / Cols) + 1;
        if (Cell % Cols == 0)
            SheetData += (Row > 1 ? QStringLiteral("</row>") : QString()) + QStringLiteral("<row r=\"%1\">").arg(Row);
        SheetData += QStringLiteral("<c r=\"%1%2\" t=\"s\"><v>%3</v></c>")
                         .arg(ColumnLetters(int(Cell % Cols) + 1)).arg(Row).arg(Asked[Cell]);
    }
    officefiles::TBookTexts Book;
    Book.Shared = Items;
    Book.SheetData = SheetData + QStringLiteral("</row>");
    const QString File = Path(QStringLiteral("shared.xlsx"));
    officefiles::WriteWorkbookOfTexts(File, Book, [](const std::string&, const QString& Xml) { return Xml.toUtf8(); });

    const TCellMap Cells = ReadAll(*OpenWorkbook(File), 0);
    ASSERT_EQ(Cells.size(), Asked.size());
    for (size_t Cell = 0; Cell < Asked.size(); ++Cell) {
        const auto Read = Cells.find({int(Cell % Cols) + 1, int(Cell / Cols) + 1});
        ASSERT_NE(Read, Cells.end()) << "cell " << Cell;
        ASSERT_EQ(Read->second.Text, Expected[size_t(Asked[Cell])])
            << "cell " << Cell << " asks for shared text " << Asked[Cell];
    }
}

// Every bad input ends in EOfficeFileError naming the file, never a crash.
TEST_F(WorkbookReaderTest, BadInputRaisesNamingTheFile)
{
    struct TCase {
        const char* Name;
        std::string Part;
        std::function<QByteArray(QByteArray)> Edit;
        const char* Reason;
    };
    const QByteArray Deep = QByteArray("<a>").repeated(200000);
    const TCase Cases[] = {
        {"malformed", officefiles::DataSheetPart, [](QByteArray X) { return X.left(X.size() / 2); }, "not well-formed"},
        {"endless nesting", officefiles::DataSheetPart, [&](QByteArray) { return Deep; }, "sheet Data is no worksheet"},
        {"endless nesting in the cells", officefiles::DataSheetPart,
         [&](QByteArray) {
             return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row><c>" + Deep;
         },
         "nests elements more than 256 deep"},
        {"shared string index", "xl/sharedStrings.xml",
         [](QByteArray X) { return X.left(X.indexOf("<si>")) + "</sst>"; }, "shared string"},
        {"sheet relationship", "xl/workbook.xml", [](QByteArray X) { return X.replace("r:id=\"rId2\"", "r:id=\"rId99\""); },
         "points nowhere"},
        {"active tab", "xl/workbook.xml", [](QByteArray X) { return X.replace("activeTab=\"1\"", "activeTab=\"7\""); },
         "points nowhere"},
        {"huge range", officefiles::DataSheetPart,
         [](QByteArray X) {
             X.replace("<dimension ref=\"B2:D4\"/>", "<dimension ref=\"A1:XFD1000\"/>");
             return X.replace("</sheetData>", "<row r=\"1000\"><c r=\"XFD1000\"><v>1</v></c></row></sheetData>");
         },
         "more than 10000000 cells"},
        {"bad address", officefiles::DataSheetPart, [](QByteArray X) { return X.replace("r=\"C3\"", "r=\"C0\""); },
         "invalid"},
        {"no number", officefiles::DataSheetPart, [](QByteArray X) { return X.replace("<v>42.5</v>", "<v>4x</v>"); },
         "cell C2: value 4x is no number"},
    };
    for (const TCase& Case : Cases) {
        const QString File = Path(QString::fromLatin1(Case.Name) + ".xlsx");
        officefiles::MakeSampleWorkbook(File);
        officefiles::EditPart(File, Case.Part, Case.Edit);
        try {
            auto Reader = OpenWorkbook(File);
            const int Sheet = Reader->ActiveSheet();
            ReadAll(*Reader, Sheet);
            ADD_FAILURE() << Case.Name << " was read";
        } catch (const EOfficeFileError& E) {
            EXPECT_TRUE(E.Message().contains(File)) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(QString::fromLatin1(Case.Reason))) << E.Message().toStdString();
        }
    }
}

TEST_F(WorkbookReaderTest, NoWorkbookAndMissingFile)
{
    const QString Text = Path(QStringLiteral("plain.xlsx"));
    QFile F(Text);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("just text");
    F.close();
    const QString FakeBiff = Path(QStringLiteral("fake.xls"));
    QFile B(FakeBiff);
    ASSERT_TRUE(B.open(QIODevice::WriteOnly));
    B.write(QByteArray("\xD0\xCF\x11\xE0", 4) + QByteArray(600, '\0'));
    B.close();
    for (const QString& File : {Text, FakeBiff, Path(QStringLiteral("missing.xlsx"))}) {
        try {
            OpenWorkbook(File);
            ADD_FAILURE() << File.toStdString();
        } catch (const EOfficeFileError& E) {
            EXPECT_TRUE(E.Message().startsWith(File)) << E.Message().toStdString();
        }
    }
}

// Workbooks made to cost (tests/fixtures/office/make_costly_workbooks.py),
// each read in a child process with 10 s of processor time and a heap that
// may grow by 32 MB. Number formats that put a million digits or a million
// characters into every one of 2,000 cells (2.7 GB, or a minute, before)
// and a legacy format of 32,000 "h" on 20,000 cells (1.3 GB) read as
// General; styles, workbook and relationship parts padded with 1,000,000
// empty elements (a tree of 75 MB each) cost no more than what they hold;
// a workbook part naming more sheets than a workbook may hold, and a
// styles part with more cell formats, are refused naming the part.
TEST_F(WorkbookReaderTest, WorkbooksMadeToCostReadWithinBoundedTimeAndMemoryOrAreRefused)
{
    const QString Why = officefiles::RunFixtureScript(QStringLiteral("office/make_costly_workbooks.py"), {FDir.path()});
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    const struct {
        const char* Name;
        size_t Cells;
        const char* Refusal;
    } Cases[] = {
        {"format-hours.xlsx", 2000, nullptr},
        {"format-literal.xlsx", 2000, nullptr},
        {"format-hours.xls", 20000, nullptr},
        {"styles-padded.xlsx", 2000, nullptr},
        {"workbook-padded.xlsx", 2000, nullptr},
        {"rels-padded.xlsx", 2000, nullptr},
        {"sheets-beyond.xlsx", 0, "part xl/workbook.xml names more than 65536 sheets"},
        {"formats-beyond.xlsx", 0, "part xl/styles.xml holds more than 65536 cell formats"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Path(QStringLiteral("workbook-cost-") + QLatin1String(Case.Name));
        const costlimits::TChildOutcome Outcome = costlimits::RunWithinLimits(
            [&]() -> std::string {
                try {
                    auto Reader = OpenWorkbook(File);
                    const TCellMap Cells = ReadAll(*Reader, 0);
                    if (Case.Refusal)
                        return "was read";
                    if (Cells.size() != Case.Cells)
                        return std::to_string(Cells.size()) + " cells read";
                    for (const auto& [Place, Cell] : Cells)
                        if (Cell.Kind != TWorkbookValueKind::wvNumber || Cell.Number != 1.5)
                            return "cell " + (ColumnLetters(Cell.Col) + QString::number(Cell.Row)).toStdString() +
                                   " reads as " + Cell.Text.left(40).toStdString();
                    return {};
                } catch (const EOfficeFileError& E) {
                    const bool Expected = Case.Refusal && E.Message() == File + QStringLiteral(": ") + QLatin1String(Case.Refusal);
                    return Expected ? std::string() : E.Message().toStdString();
                }
            },
            10, 32);
        EXPECT_TRUE(Outcome.Done()) << costlimits::Describe(Outcome);
    }
}

// A BIFF5 text's bytes that its code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D of Windows-1252) read as the ANSI reader of the XML and
// INI files reads them: the control characters of the same number, not
// U+FFFD; with the CODEPAGE record and without it (1252 then too), in
// cells and sheet names.
TEST_F(WorkbookReaderTest, Biff5BytesTheCodePageLeavesUndefinedReadAsTheAnsiReaderReadsThem)
{
    const QByteArray Bytes("A\x81\x8D\x8F\x90\x9D\x80\xE9", 8);
    for (const bool WithCodePage : {true, false}) {
        SCOPED_TRACE(WithCodePage ? "CODEPAGE 1252" : "no CODEPAGE");
        const QString File = Path(QStringLiteral("undefined.xls"));
        const QString Why = officefiles::WriteWithPython(
            File, QStringLiteral("python3"), QString(),
            QStringLiteral("import struct, sys\nsys.path.insert(0, '%1')\nfrom compound_file import *\n"
                           "def record(kind, data): return struct.pack('<HH', kind, len(data)) + data\n"
                           "text = bytes.fromhex('%2')\n"
                           "def bof(kind): return record(0x0809, struct.pack('<HHHH', 0x0500, kind, 0x0DBB, 0x07CC))\n"
                           "eof = record(0x000A, b'')\n"
                           "sheet = bof(0x0010) + record(0x0204, struct.pack('<HHHH', 0, 0, 0, len(text)) + text) + eof\n"
                           "def globals_stream(start): return bof(0x0005) + (%3) + "
                           "record(0x0085, struct.pack('<IBBB', start, 0, 0, len(text)) + text) + eof\n"
                           "stream = globals_stream(len(globals_stream(0))) + sheet\n"
                           "open(sys.argv[1], 'wb').write(compound_file([entry('Root Entry', ROOT, child=1), "
                           "entry('Book', STREAM, stream)]))\n")
                .arg(testpaths::Fixture(QStringLiteral("office")), QString::fromLatin1(Bytes.toHex()),
                     WithCodePage ? QStringLiteral("record(0x0042, struct.pack('<H', 1252))") : QStringLiteral("b''")),
            QString());
        ASSERT_TRUE(Why.isEmpty()) << Why.toStdString();
        const QString Ansi = textcodec::AnsiToString(Bytes);
        ASSERT_EQ(Ansi, QString::fromUtf16(u"A\u0081\u008D\u008F\u0090\u009D\u20AC\u00E9"));
        auto Reader = OpenWorkbook(File);
        EXPECT_EQ(Reader->SheetNames(), QStringList{Ansi});
        EXPECT_EQ(ReadAll(*Reader, 0).at({1, 1}).Text, Ansi);
    }
}

// A dimension that claims the whole sheet (a spreadsheet program writes
// one for a comment in its last cell) over one cell at A1 and an empty row
// element at row 1,048,576: the range the cells span reads, A1 alone; the
// same where the dimension fits the cap but a cell beyond it would make
// the range pass it. Cells that themselves span more than the cap are
// refused.
TEST_F(WorkbookReaderTest, DimensionClaimingMoreThanTheCapReadsTheRangeOfTheCellsPresent)
{
    const struct {
        const char* Name;
        const char* Dimension;
        const char* Rows;
        const char* Range;
    } Cases[] = {
        {"whole sheet", "A1:XFD1048576", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row><row r=\"1048576\"/>", "A1:A1"},
        {"dimension within the cap, a cell beyond it", "A1:J1000000",
         "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row><row r=\"2\"><c r=\"XFD2\"><v>8</v></c></row>", "A1:XFD2"},
        {"cells beyond the cap", "A1:XFD1048576",
         "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row><row r=\"1000\"><c r=\"XFD1000\"><v>8</v></c></row>", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = Sample();
        officefiles::EditPart(File, officefiles::DataSheetPart, [&](const QByteArray& X) {
            const qsizetype Data = X.indexOf("<sheetData>");
            const qsizetype End = X.indexOf("</sheetData>");
            QByteArray Edited = X.left(Data) + "<sheetData>" + Case.Rows + X.mid(End);
            return Edited.replace("<dimension ref=\"B2:D4\"/>", QByteArray("<dimension ref=\"") + Case.Dimension + "\"/>");
        });
        auto Reader = OpenWorkbook(File);
        try {
            const TCellRange Range = UsedRange(*Reader, 1);
            EXPECT_TRUE(Case.Range) << "was read";
            EXPECT_EQ(ColumnLetters(Range.FirstCol) + QString::number(Range.FirstRow) + u':' +
                          ColumnLetters(Range.LastCol) + QString::number(Range.LastRow),
                      QLatin1String(Case.Range));
            EXPECT_EQ(ReadAll(*Reader, 1).at({1, 1}).Number, 7);
        } catch (const EOfficeFileError& E) {
            EXPECT_FALSE(Case.Range) << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains("more than 10000000 cells")) << E.Message().toStdString();
        }
    }
}

// The cells come as the sheet is read: those before a damage part way
// through are handed on before the damage is found, the range first.
TEST_F(WorkbookReaderTest, CellsAreHandedOnAsTheSheetIsRead)
{
    const QString File = Sample();
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        return X.replace("</sheetData>", "<row r=\"5\"><c r=\"B5\"><v>4x</v></c></row></sheetData>");
    });
    auto Reader = OpenWorkbook(File);
    QStringList Handed;
    TSheetVisitor Visitor;
    Visitor.OnRange = [&](const TCellRange& Range) {
        Handed << ColumnLetters(Range.FirstCol) + QString::number(Range.FirstRow) + u':' + ColumnLetters(Range.LastCol) +
                      QString::number(Range.LastRow);
    };
    Visitor.OnCell = [&](const TWorkbookCell& Cell) { Handed << ColumnLetters(Cell.Col) + QString::number(Cell.Row); };
    try {
        Reader->ReadSheet(1, Visitor);
        ADD_FAILURE() << "was read";
    } catch (const EOfficeFileError& E) {
        EXPECT_TRUE(E.Message().endsWith("cell B5: value 4x is no number")) << E.Message().toStdString();
    }
    EXPECT_EQ(Handed, (QStringList{"B2:D4", "B2", "C2", "D2", "B3", "C3", "B4", "C4", "B2:D5"}));
}

} // namespace workbook_reader_test
