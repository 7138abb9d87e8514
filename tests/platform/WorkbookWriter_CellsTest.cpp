// The writer's edit of a sheet's text (WorkbookWriter_Cells.cpp): each
// text goes into the cell every reader reads at its place, a sheet of many
// pieces goes back in its form, an array or data table is written whole
// or refused, and a shared formula whose first cell is written is carried
// to the next with its text as readers read it. Suite: WorkbookWriterTest.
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

// A shared formula whose first cell is written is carried to the next
// cell with its text and attributes as readers read them, so the book
// reads as before but the cells written: a text that holds a comment with
// a ">" in it, a CDATA section and a line end written as CR LF (the
// comment left out, the line end one LF; before, the text was cut at the
// comment's ">" and kept its CR), and a group ("si") whose value holds a
// tab, which readers read as a blank (before, the carried group kept its
// tab, its other cells fell out of it, and both writes were refused after
// writing).
TEST_F(WorkbookWriterTest, ASharedFormulaIsCarriedWithItsTextAsReadersReadIt)
{
    const struct {
        const char* Name;
        QString Group;
        QString Text;
        QString Formula;
    } Cases[] = {
        {"text of a comment, CDATA and CR LF", QStringLiteral("0"), QStringLiteral("A1<!-- x>y -->*<![CDATA[2]]>+\r\n1"),
         QStringLiteral("*2+\\n1")},
        {"group of a tab", QStringLiteral("0\t"), QStringLiteral("A1*2"), QStringLiteral("*2")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = FDir.filePath(QStringLiteral("carried-%1.xlsx").arg(&Case - Cases));
        QString Rows;
        for (int Row = 1; Row <= 3; ++Row)
            Rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\">%2<v>%3</v></c></row>")
                        .arg(Row)
                        .arg(Row == 1 ? QStringLiteral("<f t=\"shared\" ref=\"B1:B3\" si=\"%1\">%2</f>").arg(Case.Group, Case.Text)
                                      : QStringLiteral("<f t=\"shared\" si=\"%1\"/>").arg(Case.Group))
                        .arg(2 * Row + 1);
        WriteOneSheetBook(File, Rows);
        const TBookRead Before = ReadByOurReader(File);
        try {
            WriteWorkbookSheet(File, QStringLiteral("Data"), {{QStringLiteral("5"), QStringLiteral("6")}});
        } catch (const EOfficeFileError& E) {
            ADD_FAILURE() << E.Message().toStdString();
            continue;
        }
        EXPECT_EQ(FirstChange(Before, ReadByOurReader(File), QStringLiteral("Data"), {QStringLiteral("A1"), QStringLiteral("B1")}, true)
                      .toStdString(),
                  "");
        const std::vector<TBookRead> Formulas = ReadByOpenpyxl({File});
        if (Formulas.empty())
            GTEST_SKIP() << "python3-openpyxl is not installed: the workbook is not read by it";
        EXPECT_EQ(ReadAt(Formulas[0], QStringLiteral("Data"), QStringLiteral("B2")), QStringLiteral("'=A2") + Case.Formula + u'\'');
        EXPECT_EQ(ReadAt(Formulas[0], QStringLiteral("Data"), QStringLiteral("B3")), QStringLiteral("'=A3") + Case.Formula + u'\'');
    }
}

} // namespace workbook_writer_test
