// Workbooks into the grid: sheet names, the used range with and without
// fixed cells, value texts, and the messages of bad files.
#include "GridTextTestSupport.h"

#include "common/OfficeFiles.h"
#include "common/TestPaths.h"
#include "rtl/Forms.h"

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

TEST_F(GridWorkbookTest, TooLargeRangeIsRefusedBeforeTheGridChanges)
{
    Put({{"a", "b"}});
    const String File = Sample();
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        return X.replace("<dimension ref=\"B2:D4\"/>", "<dimension ref=\"A1:J1000001\"/>");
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
