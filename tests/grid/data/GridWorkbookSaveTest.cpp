// The grid into workbooks: new ones of many columns, a sheet added to or
// overwritten in an existing workbook, texts kept as texts.
#include "GridTextTestSupport.h"

#include "common/OfficeFiles.h"
#include "platform/WorkbookReader.h"

#include <map>

namespace {

class GridWorkbookSaveTest : public GridTextTest {
protected:
    // Cols x Rows cells "c<col>r<row>".
    void Fill(Integer Cols, Integer Rows)
    {
        G.SetFixedRows(0);
        G.SetFixedCols(0);
        G.SetColCount(Cols);
        G.SetRowCount(Rows);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < Cols; ++C)
                G.SetCells(C, R, QStringLiteral("c%1r%2").arg(C).arg(R));
    }
    static String Dimension(const String& File, const String& Sheet)
    {
        auto Reader = platform::OpenWorkbook(File);
        const platform::TCellRange R = officefiles::UsedRange(*Reader, int(Reader->SheetNames().indexOf(Sheet)));
        return platform::ColumnLetters(R.FirstCol) + QString::number(R.FirstRow) + u':' +
               platform::ColumnLetters(R.LastCol) + QString::number(R.LastRow);
    }
    // The sheet's cells as "A1=text" row by row.
    static QStringList SheetTexts(const String& File, const String& Sheet)
    {
        auto Reader = platform::OpenWorkbook(File);
        std::map<std::pair<int, int>, QString> ByRow;
        for (const auto& [Place, Cell] : officefiles::SheetCells(*Reader, int(Reader->SheetNames().indexOf(Sheet))))
            ByRow[{Cell.Row, Cell.Col}] = platform::ColumnLetters(Cell.Col) + QString::number(Cell.Row) + u'=' +
                                          (Cell.Kind == platform::TWorkbookValueKind::wvText ? Cell.Text
                                                                                              : QString::number(Cell.Number));
        QStringList Texts;
        for (const auto& [Place, Text] : ByRow)
            Texts << Text;
        return Texts;
    }
};

} // namespace

TEST_F(GridWorkbookSaveTest, ColumnLettersOfTheWrittenRange)
{
    const std::pair<Integer, const char*> Cases[] = {{30, "A1:AD2"}, {52, "A1:AZ2"}, {703, "A1:AAA2"}};
    for (const auto& [Cols, Range] : Cases) {
        Fill(Cols, 2);
        G.SaveToXLS(Path("wide.xlsx"), true);
        EXPECT_EQ(Dimension(Path("wide.xlsx"), "Sheet1"), Range);
    }
    G.SetSaveFixedCells(true);
    G.LoadFromXLS(Path("wide.xlsx"));
    EXPECT_EQ(G.Cells(702, 1), "c702r1");
}

TEST_F(GridWorkbookSaveTest, TextsStayTextsAndCarriageReturnsGo)
{
    Put({{"007", "a\r\nb"}, {"", "1.5"}});
    G.SetSaveFixedCells(true);
    G.SaveToXLS(Path("t.xlsx"));
    EXPECT_EQ(SheetTexts(Path("t.xlsx"), "Sheet1"), (QStringList{"A1=007", "B1=a\nb", "B2=1.5"}));
    G.LoadFromXLS(Path("t.xlsx"));
    EXPECT_EQ(Texts(), (QStringList{"007|a\nb", "|1.5"}));
}

// Every text reads back as it was, into a new workbook or a sheet of one:
// blanks, characters beyond the BMP, and characters XML cannot hold (as
// the format's escapes, a literal escape text kept by its own escape).
// The new workbook is read back before it replaces the file; openpyxl
// reads the texts it can hold as they were.
TEST_F(GridWorkbookSaveTest, EveryTextReadsBackAsWritten)
{
    Put({{"   ", "\t", "a\x01" "b", "\xF0\x9F\x98\x80 x ", "Zeile1\x0BZeile2", "_x005F_x0041_"},
         {"_x000D_", " lead", "", "\xEF\xBF\xBE", "_x0041_ _x00G1_ _x12_", ""}});
    const QStringList Written = Texts();
    G.SetSaveFixedCells(true);
    G.SaveToXLS(Path("b.xlsx"));
    G.SaveToXLSSheet(Path("s.xlsx"), "S");
    G.SaveToXLSSheet(Path("s.xlsx"), "S");
    for (const char* File : {"b.xlsx", "s.xlsx"}) {
        SCOPED_TRACE(File);
        Put({{"x"}});
        G.LoadFromXLS(Path(File));
        EXPECT_EQ(Texts(), Written);
    }
    QString Read;
    const QString Why = officefiles::ReadWithOpenpyxl(
        Path("b.xlsx"), "print('|'.join(str(sheet.cell(row=r, column=c).value) for r, c in ((1, 1), (1, 4), (2, 1), (2, 5))))",
        Read);
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    EXPECT_EQ(Read, QString::fromUtf8("   |\xF0\x9F\x98\x80 x |_x000D_|_x0041_ _x00G1_ _x12_\n"));
}

// A text a spreadsheet can sum is written as a number; openpyxl and the
// reader see a number, and every other text (leading zeros, a "+",
// separators, 16 digits, a form FloatToStr would not give back) stays a
// text as it was. A number in a cell whose format shows a date stays a
// text, or it would read back as a date.
TEST_F(GridWorkbookSaveTest, PlainNumbersAreNumbersOtherTextsStayTexts)
{
    const char* Numbers[] = {"1.5", "-2", "0", "0.1", "123456789012345", "1E20", "-1.25E-5"};
    const char* Texts[] = {"007", "+3", "1,000", "1 000", "1234567890123456", "1.50", ".5", "-0",
                           "1e20", " 5", "5 ", "NAN", "INF", "0x10", "1.5.1", "abc"};
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetRowCount(2);
    G.SetColCount(Integer(std::size(Texts)));
    for (Integer C = 0; C < Integer(std::size(Numbers)); ++C)
        G.SetCells(C, 0, QString::fromLatin1(Numbers[C]));
    for (Integer C = 0; C < Integer(std::size(Texts)); ++C)
        G.SetCells(C, 1, QString::fromLatin1(Texts[C]));
    const String New = Path("n.xlsx");
    G.SaveToXLS(New);
    const String Book = Path("book.xlsx");
    officefiles::MakeSampleWorkbook(Book);
    G.SaveToXLSSheet(Book, "Data");
    G.SaveToXLSSheet(Book, "Added");
    // Row 1 numbers and row 2 texts, each reading back as it was.
    for (const auto& [File, Sheet] : {std::pair(New, "Sheet1"), std::pair(Book, "Data"), std::pair(Book, "Added")}) {
        SCOPED_TRACE(Sheet);
        auto Reader = platform::OpenWorkbook(File);
        officefiles::TSheetCells Read = officefiles::SheetCells(*Reader, int(Reader->SheetNames().indexOf(Sheet)));
        for (const int Row : {1, 2})
            for (size_t I = 0; I < (Row == 1 ? std::size(Numbers) : std::size(Texts)); ++I) {
                const QString Text = QString::fromLatin1(Row == 1 ? Numbers[I] : Texts[I]);
                SCOPED_TRACE(Text.toStdString());
                const platform::TWorkbookCell& Cell = Read[{int(I) + 1, Row}];
                EXPECT_EQ(Cell.Kind, Row == 1 ? platform::TWorkbookValueKind::wvNumber : platform::TWorkbookValueKind::wvText);
                EXPECT_EQ(Row == 1 ? FloatToStr(Cell.Number) : Cell.Text, Text);
            }
    }

    // C3 of the sample shows a date, C2 a number.
    const String Dated = Path("dated.xlsx");
    officefiles::MakeSampleWorkbook(Dated);
    Put({{"", "", ""}, {"", "", "5"}, {"", "", "5"}});
    G.SaveToXLSSheet(Dated, "Data");
    auto Reader = platform::OpenWorkbook(Dated);
    std::map<int, platform::TWorkbookCell> ColumnC;
    for (const auto& [Place, Cell] : officefiles::SheetCells(*Reader, 1))
        if (Cell.Col == 3)
            ColumnC[Cell.Row] = Cell;
    EXPECT_EQ(ColumnC[2].Kind, platform::TWorkbookValueKind::wvNumber);
    EXPECT_EQ(ColumnC[3].Kind, platform::TWorkbookValueKind::wvText);
    EXPECT_EQ(ColumnC[3].Text, "5");

    QString Types;
    const QString Why = officefiles::ReadWithOpenpyxl(
        New, "print('\\n'.join(type(c.value).__name__ + '=' + str(c.value) for row in sheet.iter_rows() for c in row))",
        Types);
    if (!Why.isEmpty())
        GTEST_SKIP() << Why.toStdString();
    QStringList Expected = {"float=1.5", "int=-2", "int=0", "float=0.1", "int=123456789012345", "float=1e+20", "float=-1.25e-05"};
    while (Expected.size() < qsizetype(std::size(Texts)))
        Expected << "NoneType=None";
    for (const char* Text : Texts)
        Expected << QStringLiteral("str=") + QString::fromLatin1(Text);
    EXPECT_EQ(Types.split(u'\n', Qt::SkipEmptyParts), Expected);
}

// LibreOffice reads what the grid wrote as it was: the numbers as numbers
// (its CSV quotes texts only), every text, escapes included, as the text.
TEST_F(GridWorkbookSaveTest, LibreOfficeReadsNumbersAndTextsAsWritten)
{
    if (QStandardPaths::findExecutable("libreoffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    Put({{"1.5", "-2", "42", "007", "+3", "1234567890123456"},
         {"Zeile1\x0BZeile2", " lead", "_x0041_", "_x005F_x0041_", "_x00G1_", "x"}});
    G.SetSaveFixedCells(true);
    G.SaveToXLS(Path("ours.xlsx"));
    QString Why;
    // Comma, double quotes, UTF-8, English numbers, every text quoted, as shown.
    const QString Converted = officefiles::ConvertWithLibreOffice(
        Path("ours.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,true,false,true", Dir.path(), Why);
    ASSERT_FALSE(Converted.isEmpty()) << Why.toStdString();
    QStringList Lines = QString::fromUtf8(ReadFileBytes(Converted)).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(Lines, (QStringList{"1.5,-2,42,\"007\",\"+3\",\"1234567890123456\"",
                                  "\"Zeile1\x0BZeile2\",\" lead\",\"_x0041_\",\"_x005F_x0041_\",\"_x00G1_\",\"x\""}));
}

// A sheet name holding a literal escape text is written escaped, read
// back as it was and found again; one holding a character XML cannot hold
// is refused by name.
TEST_F(GridWorkbookSaveTest, SheetNamesKeepTheirEscapeTexts)
{
    Put({{"a"}});
    const String File = Path("names.xlsx");
    G.SaveToXLSSheet(File, "S_x0041_");
    G.SaveToXLSSheet(File, "T_x0041_");
    G.SaveToXLSSheet(File, "T_x0041_");
    EXPECT_EQ(platform::OpenWorkbook(File)->SheetNames(), (QStringList{"S_x0041_", "T_x0041_"}));
    const String Message = RaisedMessage([&] { G.SaveToXLSSheet(File, QStringLiteral("S\x01")); });
    EXPECT_EQ(Message, QStringLiteral("Invalid worksheet name \"S\x01\": a sheet name holds no control character"));
}

TEST_F(GridWorkbookSaveTest, NewSheetKeepsTheOtherSheets)
{
    const String File = Path("book.xlsx");
    officefiles::MakeSampleWorkbook(File);
    const QStringList DataBefore = SheetTexts(File, "Data");
    const QByteArray StylesBefore = platform::TOfficePackage(File, platform::TOfficePackage::TMode::pmRead).Read("xl/styles.xml");
    Put({{"x", "y"}, {"z", "w"}});
    G.SaveToXLSSheet(File, "Added");
    auto Reader = platform::OpenWorkbook(File);
    EXPECT_EQ(Reader->SheetNames(), (QStringList{"First", "Data", "Last", "Added"}));
    EXPECT_EQ(SheetTexts(File, "Added"), (QStringList{"A1=x", "B1=y", "A2=z", "B2=w"}));
    EXPECT_EQ(SheetTexts(File, "Data"), DataBefore);
    EXPECT_EQ(SheetTexts(File, "First"), QStringList{"A1=one"});
    EXPECT_EQ(platform::TOfficePackage(File, platform::TOfficePackage::TMode::pmRead).Read("xl/styles.xml"), StylesBefore);
}

TEST_F(GridWorkbookSaveTest, ExistingSheetIsOverwrittenInTheRangeOnly)
{
    const String File = Path("book.xlsx");
    officefiles::MakeSampleWorkbook(File);
    Put({{"p", "q"}, {"r", ""}});
    G.SaveToXLSSheet(File, "Data");
    EXPECT_EQ(SheetTexts(File, "Data"),
              (QStringList{"A1=p", "B1=q", "A2=r", "C2=42.5", "D2=1", "B3=second", "C3=45366", "B4=0", "C4=-7"}));
    EXPECT_EQ(Dimension(File, "Data"), "A1:D4");
}

TEST_F(GridWorkbookSaveTest, OverwrittenFormulaDropsTheCalculationChain)
{
    const String File = Path("book.xlsx");
    officefiles::MakeSampleWorkbook(File);
    officefiles::EditPart(File, officefiles::DataSheetPart, [](QByteArray X) {
        return X.replace("<c r=\"C4\"><v>-7</v></c>", "<c r=\"C4\"><f>C2*2</f><v>85</v></c>");
    });
    ASSERT_TRUE(platform::TOfficePackage(File, platform::TOfficePackage::TMode::pmRead).Read(officefiles::DataSheetPart).contains("<f>"));
    {
        platform::TOfficePackage P(File, platform::TOfficePackage::TMode::pmEdit);
        P.Write("xl/calcChain.xml", "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"C4\" i=\"2\"/></calcChain>");
        P.Commit();
    }
    officefiles::EditPart(File, "xl/_rels/workbook.xml.rels", [](QByteArray X) {
        return X.replace("</Relationships>", "<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" Target=\"calcChain.xml\"/></Relationships>");
    });
    Put({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}});
    G.SaveToXLSSheet(File, "Data");
    platform::TOfficePackage P(File, platform::TOfficePackage::TMode::pmRead);
    EXPECT_FALSE(P.Has("xl/calcChain.xml"));
    EXPECT_FALSE(P.Read("xl/_rels/workbook.xml.rels").contains("calcChain"));
    EXPECT_TRUE(SheetTexts(File, "Data").contains("C4=l"));
}

TEST_F(GridWorkbookSaveTest, RefusedNamesAndUnreadableFilesLeaveTheFile)
{
    Put({{"a"}});
    const QByteArray Old("not a workbook");
    const String File = WriteFile("old.xlsx", Old);
    const String Message = RaisedMessage([&] { G.SaveToXLSSheet(File, "S"); });
    EXPECT_TRUE(Message.contains(File)) << Message.toStdString();
    EXPECT_EQ(ReadFileBytes(File), Old);
    for (const char* Bad : {"", "a:b", "x/y", "[1]", "what?", "0123456789012345678901234567890x"})
        EXPECT_FALSE(RaisedMessage([&] { G.SaveToXLSSheet(Path("new.xlsx"), QString::fromLatin1(Bad)); }).isEmpty()) << Bad;
    EXPECT_FALSE(QFile::exists(Path("new.xlsx")));
    G.SaveToXLSSheet(Path("new.xlsx"), "Fine");
    EXPECT_EQ(platform::OpenWorkbook(Path("new.xlsx"))->SheetNames(), QStringList{"Fine"});
}

TEST_F(GridWorkbookSaveTest, UnwritableFolderRaisesNamingTheFile)
{
    Put({{"a"}});
    const String File = Path("no/such/folder/x.xlsx");
    EXPECT_TRUE(RaisedMessage([&] { G.SaveToXLS(File); }).contains(File));
}
