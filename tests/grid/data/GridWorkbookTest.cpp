// Workbooks into the grid: sheet names, the used range with and without
// fixed cells, value texts, and the messages of bad files; the date texts
// of every short date form (GridWorkbookDates).
#include "GridTextTestSupport.h"

#include "common/OfficeFiles.h"
#include "common/RunSeed.h"
#include "common/ScopedFormatSettings.h"
#include "common/TestPaths.h"
#include "grid/data/ExGrid_Office.h"
#include "rtl/Forms.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <random>

namespace {

class GridWorkbookTest : public GridTextTest {
protected:
    String Sample()
    {
        const String File = Path("sample.xlsx");
        officefiles::MakeSampleWorkbook(File);
        officefiles::AddErrorCell(File);
        return File;
    }
    // Screen cursor after the action, which may fail.
    template <typename Action> TCursor CursorAfter(Action&& Do)
    {
        Screen->SetCursor(crDefault);
        RaisedMessage(Do);
        return Screen->Cursor();
    }
};

} // namespace

TEST_F(GridWorkbookTest, SheetNamesInWorkbookOrder)
{
    const std::unique_ptr<TStringList> Names = G.GetXLSSheets(Sample());
    EXPECT_EQ(Names->Text(), "First\r\nData\r\nLast\r\n");
}

TEST_F(GridWorkbookTest, UsedRangeWithSavedFixedCellsLoadsAtTheOrigin)
{
    Put({{"old"}});
    G.SetSaveFixedCells(true);
    G.LoadFromXLS(Sample());
    ASSERT_EQ(G.ColCount(), 3);
    ASSERT_EQ(G.RowCount(), 3);
    const QStringList Rows = Texts();
    EXPECT_EQ(Rows[0], "Text|42.5|True");
    EXPECT_EQ(Rows[1], "second|" + DateToStr(45366) + "|");
    EXPECT_EQ(Rows[2], "False|-7|");
}

TEST_F(GridWorkbookTest, UsedRangeAfterOneFixedRowAndColumn)
{
    Put({{"k", "k", "k", "k", "k"}, {"k", "k", "k", "k", "keep"}});
    G.SetFixedRows(1);
    G.SetFixedCols(1);
    G.SetSaveFixedCells(false);
    G.SetColCount(4);
    G.SetRowCount(4);
    G.SetCells(3, 3, "error cell keeps this");
    G.LoadFromXLS(Sample());
    EXPECT_EQ(G.ColCount(), 4);
    EXPECT_EQ(G.RowCount(), 4);
    EXPECT_EQ(G.FixedCols(), 1);
    EXPECT_EQ(G.FixedRows(), 1);
    const QStringList Rows = Texts();
    EXPECT_EQ(Rows[1], "k|Text|42.5|True");
    EXPECT_EQ(Rows[2], "|second|" + DateToStr(45366) + "|");
    EXPECT_EQ(Rows[3], "|False|-7|error cell keeps this");
}

TEST_F(GridWorkbookTest, NamedSheetSingleCellAndUnknownSheet)
{
    G.SetSaveFixedCells(true);
    const String File = Sample();
    G.LoadFromXLSSheet(File, "Last");
    EXPECT_EQ(G.ColCount(), 1);
    EXPECT_EQ(G.RowCount(), 1);
    EXPECT_EQ(G.Cells(0, 0), "single");
    EXPECT_EQ(RaisedMessage([&] { G.LoadFromXLSSheet(File, "Nowhere"); }), "Excel worksheet Nowhere not found");
    EXPECT_EQ(G.Cells(0, 0), "single");
}

// A sheet is read by the name it was written by: writing found "Data" for
// "data", and so does reading, as openpyxl sees the one sheet written.
TEST_F(GridWorkbookTest, ASheetWrittenByANameIsReadBackByIt)
{
    G.SetSaveFixedCells(true);
    const String File = Sample();
    Put({{"written", "2"}});
    G.SaveToXLSSheet(File, "data");
    EXPECT_EQ(G.GetXLSSheets(File)->Text(), "First\r\nData\r\nLast\r\n");
    Put({{"x"}});
    G.LoadFromXLSSheet(File, "data");
    EXPECT_EQ(G.Cells(0, 0), "written");
    EXPECT_EQ(G.Cells(1, 0), "2");
    G.LoadFromXLSSheet(File, "LAST");
    EXPECT_EQ(Texts(), QStringList{"single"});
    QString Read;
    const QString Why = officefiles::ReadWithOpenpyxl(
        File, "print(book.sheetnames, book['Data']['A1'].value, book['Data']['B1'].value)", Read);
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    EXPECT_EQ(Read, "['First', 'Data', 'Last'] written 2\n");
}

// Every number cell shows the text FloatToStr gives for its number, as it
// did before numbers took the short route where their written text is
// already that form: odd texts (exponents, a negative zero, 15 to 17
// significant digits, places where FloatToStr writes an exponent) beside
// shared texts, Booleans and a date, in both decimal separators.
TEST_F(GridWorkbookTest, NumbersShowFloatToStrsTextHoweverTheSheetWritesThem)
{
    const char* const Numbers[] = {"0", "-0", "0.0", "1.5", "-2.25", "1.50", "1E20", "1.5E-5", "-2.25E+3",
                                   "0.0001", "0.00001", "123456789012345", "1234567890123456", "12345678901234567",
                                   "0.1234567890123456", "0.30000000000000004", "100000000000000", "1000000000000000",
                                   "4.9E-324", "1.7976931348623157E308", "45366.75", "-0.5", "007", "3.0E0"};
    const String File = Sample();
    QByteArray Row;
    for (size_t I = 0; I < std::size(Numbers); ++I)
        Row += "<c r=\"" + platform::ColumnLetters(int(I) + 1).toLatin1() + "1\"><v>" + Numbers[I] + "</v></c>";
    Row += "<c r=\"Y1\" t=\"b\"><v>1</v></c><c r=\"Z1\" t=\"inlineStr\"><is><t>text</t></is></c>";
    officefiles::EditPart(File, officefiles::DataSheetPart, [&](const QByteArray&) {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">" +
               Row + "</row></sheetData></worksheet>";
    });
    G.SetSaveFixedCells(true);
    TScopedFormatSettings Settings;
    for (const QChar Separator : {QChar(u'.'), QChar(u',')}) {
        Settings->DecimalSeparator = Separator;
        G.LoadFromXLSSheet(File, "Data");
        ASSERT_EQ(G.ColCount(), 26);
        for (size_t I = 0; I < std::size(Numbers); ++I)
            EXPECT_EQ(G.Cells(Integer(I), 0), FloatToStr(QByteArray(Numbers[I]).toDouble())) << Numbers[I];
        EXPECT_EQ(G.Cells(24, 0), "True");
        EXPECT_EQ(G.Cells(25, 0), "text");
    }
    EXPECT_EQ(G.Cells(0, 0), "0");
    EXPECT_EQ(G.Cells(1, 0), "0");
    EXPECT_EQ(G.Cells(3, 0), "1,5");
    EXPECT_EQ(G.Cells(7, 0), "1,5E-5");
}

TEST_F(GridWorkbookTest, LegacyWorkbookLoads)
{
    G.SetSaveFixedCells(true);
    G.LoadFromXLS(testpaths::Fixture("office/legacy.xls"));
    EXPECT_EQ(Texts(), (QStringList{"Name|12.5", QString::fromUtf8("Ölfilter|") + DateToStr(45366)}));
}

// The same cells saved as a legacy workbook and as a workbook package
// load as the same texts: booleans spelled alike, error cells keeping
// what the grid held.
TEST_F(GridWorkbookTest, LegacyAndPackageWorkbooksLoadTheSameTexts)
{
    const String Legacy = Path("same.xls");
    const QString Why = officefiles::WriteLegacyWorkbook(
        Legacy, "sheet.write(0, 0, True)\nsheet.write(0, 1, False)\nsheet.write(0, 2, 7)\nsheet.write(0, 3, 'x')\n"
                "sheet.row(0).set_cell_error(4, '#DIV/0!')");
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    const String Package = Path("same.xlsx");
    lxw_workbook* Book = workbook_new(QFile::encodeName(Package).constData());
    lxw_worksheet* Sheet = workbook_add_worksheet(Book, "S");
    worksheet_write_boolean(Sheet, 0, 0, 1, nullptr);
    worksheet_write_boolean(Sheet, 0, 1, 0, nullptr);
    worksheet_write_number(Sheet, 0, 2, 7, nullptr);
    worksheet_write_string(Sheet, 0, 3, "x", nullptr);
    ASSERT_EQ(workbook_close(Book), LXW_NO_ERROR);
    officefiles::EditPart(Package, "xl/worksheets/sheet1.xml", [](QByteArray X) {
        X.replace("<dimension ref=\"A1:D1\"/>", "<dimension ref=\"A1:E1\"/>");
        return X.replace("</row>", "<c r=\"E1\" t=\"e\"><v>#DIV/0!</v></c></row>");
    });
    for (const String& File : {Legacy, Package}) {
        SCOPED_TRACE(File.toStdString());
        Put({{"", "", "", "", "kept"}});
        G.SetSaveFixedCells(true);
        G.LoadFromXLS(File);
        EXPECT_EQ(Texts(), QStringList{"True|False|7|x|kept"});
    }
}

// Dates to 9999-12-31 load as the days they are in legacy workbooks too
// (not 30/12/1899 or 01/11/9999), and a date cell whose number is no date
// keeps its number (not "00/00/0000").
TEST_F(GridWorkbookTest, LateDatesAndDateCellsHoldingNoDateLoadAsTheyShow)
{
    const auto Day = [](int Year, int Month, int Date) { return double(QDate(1899, 12, 30).daysTo(QDate(Year, Month, Date))); };
    const QStringList Expected = {
        DateToStr(Day(2100, 3, 1)) + "|2958466",
        DateToStr(Day(9999, 12, 31)) + "|99999999",
        DateToStr(Day(2101, 1, 1)) + "|1E308",
        DateTimeToStr(Day(9999, 12, 31) + 86399 / 86400.0) + "|-1",
    };
    const char* Values = "import datetime as dt\n"
                         "rows = [(dt.date(2100, 3, 1), 2958466), (dt.date(9999, 12, 31), 99999999),\n"
                         "        (dt.date(2101, 1, 1), 1e308), (dt.datetime(9999, 12, 31, 23, 59, 59), -1)]\n";
    const String Legacy = Path("late.xls");
    const String Package = Path("late.xlsx");
    const QString Why =
        officefiles::WriteLegacyWorkbook(Legacy, QString::fromLatin1(Values) +
                                                     "date = xlwt.easyxf(num_format_str='DD/MM/YYYY')\n"
                                                     "stamp = xlwt.easyxf(num_format_str='DD/MM/YYYY HH:MM:SS')\n"
                                                     "for r, (a, b) in enumerate(rows):\n"
                                                     "    sheet.write(r, 0, a, stamp if isinstance(a, dt.datetime) else date)\n"
                                                     "    sheet.write(r, 1, b, date)") +
        officefiles::WriteOpenpyxlWorkbook(Package, QString::fromLatin1(Values) +
                                                        "for r, (a, b) in enumerate(rows):\n"
                                                        "    sheet.cell(row=r + 1, column=1, value=a)\n"
                                                        "    sheet.cell(row=r + 1, column=2, value=b).number_format = 'dd/mm/yyyy'");
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    for (const String& File : {Legacy, Package}) {
        SCOPED_TRACE(File.toStdString());
        G.SetSaveFixedCells(true);
        G.LoadFromXLS(File);
        EXPECT_EQ(Texts(), Expected);
    }
}

namespace {

// What the grid shows of a date cell's day number by the general
// formatting: a time of day, a date, or both.
String GeneralDateText(double Days)
{
    if (Days >= 0 && Days < 1)
        return TimeToStr(Days);
    return Days == std::floor(Days) ? DateToStr(Days) : DateTimeToStr(Days);
}

} // namespace

// A date cell's text, written from its parts where the short date form is
// made of day, month and year numbers, separators and quoted texts, is
// the general formatting's: generated short date forms (those numbers, the
// letters of names, times and nested forms, quotes, other characters,
// letters beyond ASCII that read as a form's letters in upper case),
// separators, and days from 1899-12-31 to 9999-12-31, whole, with a time,
// and times of day.
TEST(GridWorkbookDates, DateTextsAreTheGeneralFormattingsInEveryShortDateForm)
{
    const char16_t* const Pieces[] = {u"d", u"dd", u"m", u"mm", u"y", u"yy", u"yyy", u"yyyy", u"yyyyy", u"D", u"MM",
                                      u"YYYY", u"dD", u"/", u"-", u".", u":", u" ", u"'d m'", u"\"y", u"e", u"x",
                                      u"ddd", u"mmm", u"dddd", u"ddddd", u"hh", u"nn", u"ss", u"z", u"am/pm", u"c",
                                      u"t", u"\u017F", u"\u0131", u"\u00E9"};
    std::mt19937 Random(RunSeed("GridWorkbookDates.DateTextsAreTheGeneralFormattingsInEveryShortDateForm"));
    const auto Pick = [&](unsigned Count) { return Random() % Count; };
    TScopedFormatSettings Settings;
    int Taken = 0;
    for (int Form = 0; Form < 400; ++Form) {
        String Short;
        for (unsigned Count = 1 + Pick(6); Count > 0; --Count)
            Short += QString::fromUtf16(Pieces[Pick(std::size(Pieces))]);
        Settings->ShortDateFormat = Short;
        Settings->DateSeparator = QStringLiteral("/-.")[Pick(3)];
        Settings->TimeSeparator = QStringLiteral(":.")[Pick(2)];
        const TWorkbookDateTexts Dates;
        for (int Day = 0; Day < 100; ++Day) {
            double Days = double(1 + Pick(2958465));
            if (Day % 4 == 1)
                Days += double(Pick(86400)) / 86400;
            else if (Day % 4 == 2)
                Days = double(Pick(86400)) / 86400;
            ASSERT_EQ(Dates.Text(Days), GeneralDateText(Days)) << Short.toStdString() << " at " << Days;
        }
        for (const double Edge : {0.0, 1.0, 60.0, 61.0, 2958465.0, 2958465.5})
            ASSERT_EQ(Dates.Text(Edge), GeneralDateText(Edge)) << Short.toStdString() << " at " << Edge;
        Taken += !Short.contains(u'h') && !Short.contains(u'c');
    }
    EXPECT_GT(Taken, 100);
}

// Every cell of a generated sheet loads as its value shows: numbers in
// every form a package may write them (FloatToStr's text of the number),
// shared texts among thousands (repeated near and far), inline texts with
// escapes and underscores, Booleans, dates, times and dates with a time in
// a date style, serials beyond the last day or on the day that never was,
// and empty places; under two short date forms.
TEST_F(GridWorkbookTest, EveryCellOfAGeneratedSheetLoadsAsItsValueShows)
{
    std::mt19937 Random(RunSeed("GridWorkbookTest.EveryCellOfAGeneratedSheetLoadsAsItsValueShows"));
    const auto Pick = [&](unsigned Count) { return Random() % Count; };
    // Texts of pieces that make no escape where they meet, each piece as
    // it is written and as it reads.
    const std::pair<const char*, const char16_t*> TextPieces[] = {
        {"no", u"no"}, {"zz", u"zz"}, {"_", u"_"}, {"_x", u"_x"}, {"_x0041_", u"_x0041_"}, {"_x005F_x0042_", u"_x0042_"},
        {"\xC3\xA9", u"\u00E9"}, {"&amp;", u"&"}, {"&lt;", u"<"}, {"1", u"1"}};
    const auto MakeText = [&](QString& Written, QString& Read) {
        for (unsigned Count = 1 + Pick(5); Count > 0; --Count) {
            const auto& [Xml, Shown] = TextPieces[Pick(std::size(TextPieces))];
            Written += QString::fromUtf8(Xml);
            Read += QString::fromUtf16(Shown);
        }
    };
    officefiles::TBookTexts Book;
    Book.Styles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts>"
                  "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/></cellXfs>";
    QStringList SharedRead;
    for (int I = 0; I < 3000; ++I) {
        QString Written, Read;
        MakeText(Written, Read);
        Book.Shared << "<t>" + Written + "</t>";
        SharedRead << Read + QString::number(I);
        Book.Shared.last().insert(Book.Shared.last().size() - 4, QString::number(I));
    }
    constexpr int Rows = 300, Cols = 12;
    // The cell's expected text, made by the general routines when it is
    // loaded (a date's text depends on the settings then).
    std::vector<std::function<String()>> Expected(size_t(Rows * Cols), [] { return String(); });
    for (int Row = 1; Row <= Rows; ++Row) {
        Book.SheetData += QStringLiteral("<row r=\"%1\">").arg(Row);
        for (int Col = 1; Col <= Cols; ++Col) {
            const QString Ref = platform::ColumnLetters(Col) + QString::number(Row);
            std::function<String()>& Want = Expected[size_t((Row - 1) * Cols + Col - 1)];
            char Number[64];
            // The range's corners hold a cell: the sheet has no dimension.
            const bool Corner = (Row == 1 && Col == 1) || (Row == Rows && Col == Cols);
            switch (Corner ? 3 : Pick(7)) {
            case 0: {
                const char* const Forms[] = {"%.*g", "%.*E", "%.*f"};
                const double Value = std::ldexp(double(Random()) / 4294967296.0 - 0.5, int(Pick(120)) - 60);
                std::snprintf(Number, sizeof Number, Forms[Pick(3)], int(Pick(18)), Value);
                Book.SheetData += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(Ref, QString::fromLatin1(Number));
                Want = [Value = std::strtod(Number, nullptr)] { return FloatToStr(Value); };
                break;
            }
            case 1: {
                // Near indices again and again, and any of the table.
                const int Index = Pick(2) ? int(Pick(50)) + Row % 7 : int(Pick(3000));
                Book.SheetData += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>").arg(Ref).arg(Index);
                Want = [Text = SharedRead[Index]] { return Text; };
                break;
            }
            case 2: {
                QString Written, Read;
                MakeText(Written, Read);
                Book.SheetData += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(Ref, Written);
                Want = [Read] { return Read; };
                break;
            }
            case 3: {
                const bool True = Pick(2);
                Book.SheetData += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(Ref).arg(int(True));
                Want = [True] { return String(True ? "True" : "False"); };
                break;
            }
            case 4: {
                // Whole days, days with a time, times of day, the day that
                // never was (serials from 60 to 61: a number) and serials
                // past 9999-12-31.
                const unsigned Kind = Pick(5);
                double Serial = Kind == 3 ? 60 + double(Pick(86400)) / 86400
                                          : Kind == 4 ? 2958466 + Pick(1000) : 1 + Pick(2958465);
                if (Kind == 1)
                    Serial += double(Pick(86399)) / 86400;
                else if (Kind == 2)
                    Serial = double(Pick(86400)) / 86400;
                std::snprintf(Number, sizeof Number, "%.17g", Serial);
                Book.SheetData += QStringLiteral("<c r=\"%1\" s=\"1\"><v>%2</v></c>").arg(Ref, QString::fromLatin1(Number));
                const bool IsDay = Serial < 60 || (Serial >= 61 && Serial < 2958466);
                const double Days = Serial < 60 && Serial >= 1 ? Serial + 1 : Serial;
                Want = [Days, Serial, IsDay] { return IsDay ? GeneralDateText(Days) : FloatToStr(Serial); };
                break;
            }
            default:
                break;
            }
        }
        Book.SheetData += "</row>";
    }
    const String File = Path("generated.xlsx");
    officefiles::WriteWorkbookOfTexts(File, Book, [](const std::string&, const QString& Xml) { return Xml.toUtf8(); });
    TScopedFormatSettings Settings;
    for (const char* Short : {"dd/mm/yyyy", "yyyy-m-d"}) {
        Settings->ShortDateFormat = Short;
        G.SetSaveFixedCells(true);
        G.LoadFromXLS(File);
        ASSERT_EQ(G.RowCount(), Rows);
        ASSERT_EQ(G.ColCount(), Cols);
        for (int Row = 0; Row < Rows; ++Row)
            for (int Col = 0; Col < Cols; ++Col)
                ASSERT_EQ(G.Cells(Col, Row), Expected[size_t(Row * Cols + Col)]())
                    << platform::ColumnLetters(Col + 1).toStdString() << Row + 1 << " under " << Short;
    }
}

// An ISO date cell in the last instant of 9999, more places than a
// millisecond, loads as that day (it rounded into 10000 and showed
// "00/00/0000").
TEST_F(GridWorkbookTest, IsoDateOfTheLastInstantOf9999LoadsIn9999)
{
    const String File = Path("iso.xlsx");
    officefiles::MakeSampleWorkbook(File);
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        X.replace("<dimension ref=\"B2:D4\"/>", "<dimension ref=\"B2:E4\"/>");
        return X.insert(X.indexOf("</row>"), "<c r=\"E2\" t=\"d\"><v>9999-12-31T23:59:59.9999999</v></c>");
    });
    G.SetSaveFixedCells(true);
    G.LoadFromXLS(File);
    EXPECT_EQ(G.Cells(3, 0), DateTimeToStr(double(QDate(1899, 12, 30).daysTo(QDate(9999, 12, 31))) + 86399 / 86400.0));
}

// A place given twice loads the cell given first (also when it comes
// thousands of times), and a cell before the corner the dimension gave
// loads in its place, the grid's origin moved to it.
TEST_F(GridWorkbookTest, RepeatedAndUnorderedCellsLoadTheFirstOfAPlaceInItsPlace)
{
    const String File = Path("unordered.xlsx");
    officefiles::MakeSampleWorkbook(File);
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        const QByteArray Again = "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>again</t></is></c></row>";
        return X.replace("</sheetData>", Again.repeated(10000) + "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>");
    });
    Put({{"old", "old", "old", "old", "old"}});
    G.SetSaveFixedCells(true);
    G.LoadFromXLSSheet(File, "Data");
    EXPECT_EQ(Texts(), (QStringList{"7|||", "|Text|42.5|True", "|second|" + DateToStr(45366) + "|", "|False|-7|"}));
}

// Sheets whose cells lie beyond or before their dimension, or that have
// none (as writers that stream their sheets leave it "A1"), load every
// cell in its place and the places between empty; an error cell beyond
// the dimension keeps what the grid held there.
TEST_F(GridWorkbookTest, CellsBeyondOrBeforeTheDimensionLoadInTheirPlaces)
{
    const QByteArray Cells = "<row r=\"1\"><c r=\"C1\"><v>1</v></c></row>"
                             "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"D2\" t=\"e\"><v>#N/A</v></c></row>"
                             "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>";
    const std::pair<const char*, QByteArray> Dimensions[] = {
        {"dimension A1", "<dimension ref=\"A1\"/>"},
        {"no dimension", ""},
        {"dimension after the first cell", "<dimension ref=\"C1:D3\"/>"},
        {"dimension of one row", "<dimension ref=\"A1:D1\"/>"},
    };
    for (const auto& [Name, Dimension] : Dimensions) {
        SCOPED_TRACE(Name);
        const String File = Path("beyond.xlsx");
        officefiles::MakeSampleWorkbook(File);
        officefiles::EditPart(File, officefiles::DataSheetPart, [&, Dimension = Dimension](const QByteArray& X) {
            return X.left(X.indexOf("<dimension")) + Dimension + "<sheetData>" + Cells + X.mid(X.indexOf("</sheetData>"));
        });
        Put({{"k", "k", "k", "k"}, {"k", "k", "k", "kept"}, {"k", "k", "k", "k"}});
        G.SetSaveFixedCells(true);
        G.LoadFromXLSSheet(File, "Data");
        EXPECT_EQ(Texts(), (QStringList{"||1|", "|2||kept", "3|||"}));
    }
}

// A dimension that claims the whole sheet over one cell at A1 and an
// empty row element at row 1,048,576 (as a spreadsheet program writes for
// a comment in the last cell) loads the cell, which the cap refused whole.
TEST_F(GridWorkbookTest, DimensionClaimingTheWholeSheetLoadsTheCellsPresent)
{
    const String File = Path("comment.xlsx");
    officefiles::MakeSampleWorkbook(File);
    officefiles::EditPart(File, officefiles::DataSheetPart, [](const QByteArray& X) {
        return X.left(X.indexOf("<dimension")) +
               "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"
               "<row r=\"1048576\" spans=\"16384:16384\"/>" +
               X.mid(X.indexOf("</sheetData>"));
    });
    Put({{"a", "b"}});
    G.SetSaveFixedCells(true);
    G.LoadFromXLSSheet(File, "Data");
    EXPECT_EQ(Texts(), QStringList{"7"});
}

// A legacy workbook loads its active sheet, as a workbook package does.
TEST_F(GridWorkbookTest, LegacyWorkbookLoadsItsActiveSheet)
{
    const String File = Path("active.xls");
    const QString Why = officefiles::WriteLegacyWorkbook(
        File, "sheet.write(0, 0, 'first')\nbook.add_sheet('Two').write(0, 0, 'second')\nbook.active_sheet = 1");
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    G.SetSaveFixedCells(true);
    G.LoadFromXLS(File);
    EXPECT_EQ(Texts(), QStringList{"second"});
}

// An elapsed time loads as the text a spreadsheet shows, a time of day
// beyond the first day as its time (not as a date in 1899), from a
// workbook package and a legacy workbook alike.
TEST_F(GridWorkbookTest, DurationsAndTimesOfDayLoadAsASpreadsheetShowsThem)
{
    const String Package = Path("spans.xlsx");
    const String Legacy = Path("spans.xls");
    const QString Why =
        officefiles::WriteOpenpyxlWorkbook(Package, "for i, f in enumerate(['[h]:mm:ss', 'h:mm:ss']):\n"
                                                    "    sheet.cell(row=1, column=i + 1, value=1.5034722222222223).number_format = f") +
        officefiles::WriteLegacyWorkbook(Legacy, "for i, f in enumerate(['[h]:mm:ss', 'h:mm:ss']):\n"
                                                 "    sheet.write(0, i, 1.5034722222222223, xlwt.easyxf(num_format_str=f))");
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    for (const String& File : {Package, Legacy}) {
        SCOPED_TRACE(File.toStdString());
        G.SetSaveFixedCells(true);
        G.LoadFromXLS(File);
        EXPECT_EQ(Texts(), QStringList{"36:05:00|" + TimeToStr((12 * 3600 + 5 * 60) / 86400.0)});
    }
}

namespace {

// The same cells for xlwt and for openpyxl, whose workbook LibreOffice
// saves as a legacy one: texts, numbers, a date, a date and time, a time,
// an elapsed time, Booleans, a text over two records of the file; the
// formulas (with their stored results: a number, a text, a Boolean, an
// error, a date) only in LibreOffice's, as xlwt stores no result.
const char* const XlwtCells =
    "import datetime as dt\n"
    "F = lambda code: xlwt.easyxf(num_format_str=code)\n"
    "sheet.write(0, 0, '\u00d6lfilter \u0394'); sheet.write(0, 1, 12.5); sheet.write(0, 2, 42); sheet.write(0, 3, -7.25)\n"
    "sheet.write(1, 0, dt.date(2024, 3, 15), F('DD/MM/YYYY'))\n"
    "sheet.write(1, 1, dt.datetime(2024, 3, 15, 18, 30), F('DD/MM/YYYY HH:MM:SS'))\n"
    "sheet.write(1, 2, dt.time(18, 30), F('HH:MM:SS')); sheet.write(1, 3, 1.5034722222222223, F('[H]:MM:SS'))\n"
    "sheet.write(2, 0, True); sheet.write(2, 1, False); sheet.write(2, 2, dt.date(1904, 1, 2), F('DD/MM/YYYY'))\n"
    "sheet.write(3, 0, 'x' * 9000)\n"
    "zwei = book.add_sheet('Zwei'); zwei.write(0, 0, 'eins'); zwei.write(1, 1, 'zwei')\n";
const char* const OpenpyxlCells =
    "import datetime as dt\n"
    "def put(ref, value, code=None):\n"
    "    sheet[ref] = value\n"
    "    if code: sheet[ref].number_format = code\n"
    "put('A1', '\u00d6lfilter \u0394'); put('B1', 12.5); put('C1', 42); put('D1', -7.25)\n"
    "put('A2', dt.date(2024, 3, 15), 'DD/MM/YYYY'); put('B2', dt.datetime(2024, 3, 15, 18, 30), 'DD/MM/YYYY HH:MM:SS')\n"
    "put('C2', dt.time(18, 30), 'HH:MM:SS'); put('D2', dt.timedelta(hours=36, minutes=5), '[H]:MM:SS')\n"
    "put('A3', True); put('B3', False); put('C3', '=B1*2'); put('D3', '=\"ab\"&\"cd\"')\n"
    "put('A4', '=B1>10'); put('B4', '=1/0'); put('C4', '=A2+1', 'DD/MM/YYYY'); put('D4', 'x' * 9000)\n"
    "zwei = book.create_sheet('Zwei'); zwei['A1'] = 'eins'; zwei['B2'] = 'zwei'\n";

} // namespace

// Legacy workbooks written by xlwt and by LibreOffice, in both date
// systems, and a BIFF5 workbook in code page 1251, load cell for cell as
// LibreOffice shows them: every sheet, the grid's text at each place the
// text LibreOffice writes when it saves the sheet as shown (the formats
// chosen so that both write dates and times alike). Where the two differ
// by design: a Boolean is "True" or "False" in the grid (LibreOffice
// writes those of a legacy workbook as 1 and 0), and an error cell keeps
// what the grid held. (The grid
// loads a sheet's used range at its origin: every sheet here uses A1.)
TEST_F(GridWorkbookTest, LegacyWorkbooksLoadCellForCellAsLibreOfficeShowsThem)
{
    if (QStandardPaths::findExecutable("libreoffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    TScopedFormatSettings Settings;
    Settings->ShortDateFormat = "dd/mm/yyyy";
    Settings->LongTimeFormat = "hh:nn:ss";
    Settings->DateSeparator = u'/';
    Settings->TimeSeparator = u':';
    Settings->DecimalSeparator = u'.';
    QStringList Files;
    QStringList Sources;
    for (const bool Date1904 : {false, true}) {
        const char* System = Date1904 ? "1904" : "1900";
        const String Xlwt = Path((std::string("xlwt") + System + ".xls").c_str());
        const String Source = Path((std::string("office") + System + ".xlsx").c_str());
        const QString Why =
            officefiles::WriteLegacyWorkbook(Xlwt, QStringLiteral("book.dates_1904 = %1\n").arg(Date1904 ? "True" : "False") +
                                                       QString::fromUtf8(XlwtCells)) +
            officefiles::WriteOpenpyxlWorkbook(
                Source, QString::fromUtf8(OpenpyxlCells) +
                            (Date1904 ? "from openpyxl.utils.datetime import CALENDAR_MAC_1904\nbook.epoch = CALENDAR_MAC_1904\n"
                                      : ""));
        if (!Why.isEmpty())
            GTEST_SKIP() << Why.toStdString();
        Files << Xlwt;
        Sources << Source;
    }
    QString Why;
    QDir().mkpath(Path("office"));
    const QStringList Written = officefiles::ConvertAllWithLibreOffice(Sources, "xls", Path("office"), Why);
    ASSERT_EQ(Written.size(), 2) << Why.toStdString();
    Files << Written;
    Files << Path("biff5.xls");
    ASSERT_TRUE(QFile::copy(testpaths::Fixture("office/biff5.xls"), Files.last()));
    // Where the cells hold Booleans: A3 and B3 of the first sheet, A4 (a
    // formula's) in LibreOffice's, A3 in the BIFF5 workbook.
    const auto IsBoolean = [](const String& Base, Integer Sheet, Integer C, Integer R) {
        if (Sheet != 0)
            return false;
        if (Base == "biff5")
            return C == 0 && R == 2;
        return (R == 2 && C < 2) || (Base.startsWith("office") && R == 3 && C == 0);
    };
    QDir().mkpath(Path("shown"));
    const officefiles::TShownSheets Shown = officefiles::ShownByLibreOffice(Files, Path("shown"), Why);
    int Compared = 0;
    for (const String& File : Files) {
        const String Base = QFileInfo(File).completeBaseName();
        SCOPED_TRACE(Base.toStdString());
        ASSERT_EQ(Shown.count(Base), 1u) << Why.toStdString();
        const std::unique_ptr<TStringList> Sheets = G.GetXLSSheets(File);
        ASSERT_EQ(size_t(Sheets->Count()), Shown.at(Base).size());
        for (Integer S = 0; S < Sheets->Count(); ++S) {
            const String Sheet = Sheets->Strings(S);
            SCOPED_TRACE(Sheet.toStdString());
            ASSERT_EQ(Shown.at(Base).count(Sheet), 1u);
            const std::vector<QStringList>& Rows = Shown.at(Base).at(Sheet);
            Put({{"kept", "kept", "kept", "kept", "kept"}, {"kept", "kept", "kept", "kept", "kept"},
                 {"kept", "kept", "kept", "kept", "kept"}, {"kept", "kept", "kept", "kept", "kept"}});
            G.SetSaveFixedCells(true);
            G.LoadFromXLSSheet(File, Sheet);
            for (Integer R = 0; R < std::max<Integer>(G.RowCount(), Integer(Rows.size())); ++R)
                for (Integer C = 0; C < G.ColCount() || (R < Integer(Rows.size()) && C < Rows[size_t(R)].size()); ++C) {
                    String Office = R < Integer(Rows.size()) && C < Rows[size_t(R)].size() ? Rows[size_t(R)][C] : String();
                    if (IsBoolean(Base, S, C, R))
                        Office = Office == "TRUE" || Office == "1"    ? String("True")
                                 : Office == "FALSE" || Office == "0" ? String("False")
                                                                      : "no Boolean: " + Office;
                    else if (Office.startsWith(u'#'))
                        Office = "kept";
                    const String Grid = C < G.ColCount() && R < G.RowCount() ? G.Cells(C, R) : String("(beyond the grid)");
                    EXPECT_EQ(Grid, Office) << "cell " << C << "," << R;
                    Compared += !Office.isEmpty() && Office != "kept";
                }
        }
    }
    EXPECT_GE(Compared, 70);
}

// The grid's CSV of a two-line cell carries the line break as a vertical
// tab; LibreOffice keeps it and writes it into a package as the format's
// escape, which loads as the character, not as its escape text.
TEST_F(GridWorkbookTest, VerticalTabThroughLibreOfficeLoadsAsTheCharacter)
{
    if (QStandardPaths::findExecutable("libreoffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Put({{"Zeile1\r\nZeile2", "plain"}});
    G.SetSaveFixedCells(true);
    G.SaveToCSV(Path("lines.csv"));
    QString Why;
    const QString Converted = officefiles::ConvertWithLibreOffice(Path("lines.csv"), "xlsx", Dir.path(), Why);
    ASSERT_FALSE(Converted.isEmpty()) << Why.toStdString();
    G.LoadFromXLS(Converted);
    EXPECT_EQ(Texts(), QStringList{"Zeile1\x0BZeile2|plain"});
}

TEST_F(GridWorkbookTest, NoWorkbookIsAnIncorrectFileAndTheGridStays)
{
    Put({{"a", "b"}});
    const String Text = WriteFile("note.xlsx", "no workbook");
    const String Message = RaisedMessage([&] { G.LoadFromXLS(Text); });
    EXPECT_TRUE(Message.startsWith("Incorrect XLS file " + Text)) << Message.toStdString();
    EXPECT_TRUE(RaisedMessage([&] { G.GetXLSSheets(Text); }).startsWith("Incorrect XLS file "));
    EXPECT_EQ(Texts(), QStringList{"a|b"});
}

// Cells that span more than the cap, under a dimension that says so too.
TEST_F(GridWorkbookTest, TooLargeRangeIsRefusedBeforeTheGridChanges)
{
    Put({{"a", "b"}});
    const String File = Sample();
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        X.replace("<dimension ref=\"B2:D4\"/>", "<dimension ref=\"A1:J1000001\"/>");
        return X.replace("</sheetData>", "<row r=\"1000001\"><c r=\"J1000001\"><v>1</v></c></row></sheetData>")
            .replace("<sheetData>", "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    });
    EXPECT_TRUE(RaisedMessage([&] { G.LoadFromXLS(File); }).contains("more than 10000000 cells"));
    EXPECT_EQ(Texts(), QStringList{"a|b"});
}

TEST_F(GridWorkbookTest, HourglassEndsAlsoAfterFailures)
{
    const String File = Sample();
    EXPECT_EQ(CursorAfter([&] { G.LoadFromXLS(File); }), crDefault);
    EXPECT_EQ(CursorAfter([&] { G.LoadFromXLSSheet(File, "Nowhere"); }), crDefault);
    EXPECT_EQ(CursorAfter([&] { G.GetXLSSheets(Path("missing.xlsx")); }), crDefault);
}

// Damage part way through a sheet leaves the cells read before it in the
// grid, and the message says so, naming the last cell read; damage before
// the first cell says that nothing was read.
TEST_F(GridWorkbookTest, DamageInASheetSaysWhatWasReadBeforeIt)
{
    const struct {
        const char* Where;
        const char* Before;
        const char* Read;
    } Cases[] = {
        {"after row 3", "<row r=\"4\"", "; the rows before the damage were read, up to cell C3"},
        {"before the first row", "<row r=\"2\"", "; nothing of the sheet was read"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Where);
        Put({{"a", "b"}});
        const String File = Sample();
        officefiles::EditPart(File, officefiles::DataSheetPart, [&](QByteArray X) {
            return X.insert(X.indexOf(Case.Before), "<damage></here>");
        });
        const String Message = RaisedMessage([&] { G.LoadFromXLSSheet(File, "Data"); });
        EXPECT_TRUE(Message.startsWith("Incorrect XLS file " + File + ": part xl/worksheets/sheet2.xml is not well-formed XML ("))
            << Message.toStdString();
        EXPECT_TRUE(Message.endsWith(QLatin1String(Case.Read))) << Message.toStdString();
        EXPECT_EQ(G.Cells(0, 0) == "Text", QByteArray(Case.Before).contains("4")) << G.Cells(0, 0).toStdString();
    }
}

// Every cell of a sheet large enough that the reader's queue fills many
// times, at every place of a cell (numbers of every form, texts of
// markup characters and beyond ASCII, empty places), loads as the grid
// saved it; and a value whose text is longer than the queue holds, and
// one of many pieces of text, load whole.
// The import asks for one repaint, after its cells: a shown grid then
// holds on the screen what a repaint of the whole grid paints, the sheet's
// cells and not the grid's before.
TEST_F(GridWorkbookTest, AnImportIntoAShownGridShowsItsCellsOnTheScreen)
{
    Put({{"old", "old", "old"}, {"old", "old", "old"}});
    F.Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(F.Form->Handle()));
    QApplication::processEvents();
    const QImage Before = F.OnScreen();
    G.SetSaveFixedCells(true);
    G.LoadFromXLS(Sample());
    QApplication::processEvents();
    const QImage Imported = F.OnScreen();
    G.Invalidate();
    QApplication::processEvents();
    EXPECT_EQ(Imported, F.OnScreen());
    EXPECT_NE(Imported, Before);
}

TEST_F(GridWorkbookTest, EveryCellOfALargeSheetLoadsAsItWasSaved)
{
    const auto Text = [](Integer Col, Integer Row) -> String {
        const double N = double(Row * 10 + Col);
        switch (Col) {
        case 0: return FloatToStr(N + 0.25);
        case 1: return FloatToStr(-N / 7);
        case 2: return FloatToStr(N * 1e-9);
        case 3: return FloatToStr(1e17 + N * 1e3);
        case 4: return FloatToStr(N);
        case 5: return Row % 3 == 0 ? String() : QStringLiteral("a<b & \"c\" %1").arg(Row);
        case 6: return QStringLiteral("\u00e9\u4e2d\U0001F600 %1").arg(Row % 97);
        case 7: return FloatToStr(Row % 2 ? N * 1e-300 : N / 3);
        case 8: return FloatToStr(-N * 1e20);
        default: return QStringLiteral(" %1 ").arg(Row);
        }
    };
    constexpr Integer Rows = 4000;
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(10);
    G.SetRowCount(Rows);
    for (Integer R = 0; R < Rows; ++R)
        for (Integer C = 0; C < 10; ++C)
            G.SetCells(C, R, Text(C, R));
    G.SetSaveFixedCells(true);
    const String File = Path("large.xlsx");
    G.SaveToXLS(File);
    Put({{"old"}});
    G.LoadFromXLS(File);
    ASSERT_EQ(G.RowCount(), Rows);
    ASSERT_EQ(G.ColCount(), 10);
    int Wrong = 0;
    for (Integer R = 0; R < Rows; ++R)
        for (Integer C = 0; C < 10; ++C)
            if (G.Cells(C, R) != Text(C, R) && ++Wrong <= 5)
                ADD_FAILURE() << "cell " << C << ", " << R << ": " << G.Cells(C, R).toStdString() << " for "
                              << Text(C, R).toStdString();

    const QByteArray Long = QByteArray("x&amp;\xC3\xA9 ").repeated(40000);
    const String Sheet = Sample();
    officefiles::EditPart(Sheet, officefiles::DataSheetPart, [&](const QByteArray&) {
        QByteArray Cells;
        for (int I = 1; I <= 3000; ++I)
            Cells += "<row r=\"" + QByteArray::number(I) + "\"><c r=\"A" + QByteArray::number(I) + "\"><v>" +
                     QByteArray::number(I) + ".5</v></c></row>";
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + Cells +
               "<row r=\"3001\"><c r=\"A3001\" t=\"str\"><v>" + Long +
               "</v></c><c r=\"B3001\" t=\"str\"><v>1<!-- c -->2<?pi?>3<![CDATA[<4>]]>&#53;</v></c></row>"
               "</sheetData></worksheet>";
    });
    G.LoadFromXLSSheet(Sheet, "Data");
    ASSERT_EQ(G.RowCount(), 3001);
    EXPECT_EQ(G.Cells(0, 2999), "3000" + String(FormatSettings.DecimalSeparator) + "5");
    EXPECT_EQ(G.Cells(0, 3000), QStringLiteral("x&\u00e9 ").repeated(40000));
    EXPECT_EQ(G.Cells(1, 3000), "123<4>5");
}
