// Package parts whose declared size is beyond the inflate limit are refused
// before anything is inflated, and no part is read beyond the size it
// declares: the packages keep their small data and only declare the sizes,
// or are written by the test with parts of hundreds of megabytes that
// deflate to a few hundred kilobytes.
#include "GridTextTestSupport.h"

#include "common/OfficeFiles.h"

#include <QFileInfo>

namespace {

const quint32 JustAboveTheLimit = quint32(platform::OfficeMaxPartBytes + 1);
const String BeyondTheLimit = QStringLiteral("inflates beyond %1 bytes").arg(platform::OfficeMaxPartBytes);

class GridOfficeLimitTest : public GridTextTest {
protected:
    void SetUp() override { Put({{"a", "b"}}); }
    // The sample workbook, its "Data" sheet part written afresh by libzip
    // declaring Size.
    String WorkbookDeclaring(quint32 Size)
    {
        const String File = Path("sample.xlsx");
        officefiles::MakeSampleWorkbook(File);
        officefiles::EditPart(File, officefiles::DataSheetPart, [](const QByteArray& Xml) { return Xml; });
        officefiles::DeclarePartSize(File, officefiles::DataSheetPart, Size);
        return File;
    }
};

} // namespace

TEST_F(GridOfficeLimitTest, SheetDeclaredBeyondTheLimitIsRefused)
{
    const String File = WorkbookDeclaring(JustAboveTheLimit);
    const String Message = RaisedMessage([&] { G.LoadFromXLSSheet(File, "Data"); });
    EXPECT_TRUE(Message.startsWith("Incorrect XLS file " + File)) << Message.toStdString();
    EXPECT_TRUE(Message.contains(BeyondTheLimit)) << Message.toStdString();
    EXPECT_EQ(Texts(), QStringList{"a|b"});
}

// Read whole, the part would load; it is read up to the declared 40 bytes
// and one more, which tells that it holds more than it declares: damage,
// refused before any cell (cut at 40 bytes, it was no well-formed XML).
TEST_F(GridOfficeLimitTest, SheetIsReadOnlyUpToItsDeclaredSize)
{
    const String File = WorkbookDeclaring(40);
    const String Message = RaisedMessage([&] { G.LoadFromXLSSheet(File, "Data"); });
    EXPECT_EQ(Message, "Incorrect XLS file " + File + ": part " + QString::fromStdString(officefiles::DataSheetPart) +
                           " is damaged (it holds more bytes than it declares); nothing of the sheet was read");
    EXPECT_EQ(Texts(), QStringList{"a|b"});
}

TEST_F(GridOfficeLimitTest, DocumentDeclaredBeyondTheLimitIsLeftAsItWas)
{
    const String File = Path("old.docx");
    G.SaveToDOC(File);
    officefiles::DeclarePartSize(File, "word/document.xml", JustAboveTheLimit);
    const QByteArray Before = ReadFileBytes(File);
    const String Message = RaisedMessage([&] { G.AppendToDoc(File, ""); });
    EXPECT_TRUE(Message.contains(File)) << Message.toStdString();
    EXPECT_TRUE(Message.contains(BeyondTheLimit)) << Message.toStdString();
    EXPECT_EQ(ReadFileBytes(File), Before);
}

// A sheet of 250,000,000 bytes of empty cells deflates to about 250 KB; its
// tree took 4.4 GB and half a minute. It is refused before it is inflated.
TEST_F(GridOfficeLimitTest, SmallPackageWithAQuarterGigabyteSheetIsRefusedNamingThePart)
{
    const String Sample = Path("sample.xlsx");
    officefiles::MakeSampleWorkbook(Sample);
    std::vector<officefiles::TPartPieces> Parts = officefiles::PackageParts(Sample);
    for (officefiles::TPartPieces& Part : Parts)
        if (Part.Name == officefiles::DataSheetPart)
            Part = officefiles::RepeatedPart(Part.Name,
                                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                             "<sheetData><row r=\"1\">",
                                             "<c/>", 62500000, "</row></sheetData></worksheet>");
    const String File = Path("bomb.xlsx");
    officefiles::WritePackage(File, Parts);
    ASSERT_LT(QFileInfo(File).size(), 300 * 1024);
    const String Message = RaisedMessage([&] { G.LoadFromXLSSheet(File, "Data"); });
    EXPECT_TRUE(Message.startsWith("Incorrect XLS file " + File)) << Message.toStdString();
    EXPECT_TRUE(Message.contains("part xl/worksheets/sheet2.xml " + BeyondTheLimit)) << Message.toStdString();
    EXPECT_EQ(Texts(), QStringList{"a|b"});
    // The other sheets read.
    G.LoadFromXLSSheet(File, "First");
    EXPECT_EQ(Texts(), QStringList{"one"});
}

// A document of 40 million empty paragraphs (240 MB, about 240 KB as a
// package) took 3.7 GB to append to; it is refused and left as it was.
TEST_F(GridOfficeLimitTest, AppendingToADocumentOfFortyMillionParagraphsIsRefusedAndTheFileKept)
{
    const String File = Path("bomb.docx");
    const String Old = Path("old.docx");
    G.SaveToDOC(Old);
    std::vector<officefiles::TPartPieces> Parts = officefiles::PackageParts(Old);
    for (officefiles::TPartPieces& Part : Parts)
        if (Part.Name == "word/document.xml")
            Part = officefiles::RepeatedPart(Part.Name,
                                             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                             "<w:body>",
                                             "<w:p/>", 40000000, "<w:sectPr/></w:body></w:document>");
    officefiles::WritePackage(File, Parts);
    ASSERT_LT(QFileInfo(File).size(), 400 * 1024);
    const QByteArray Before = ReadFileBytes(File);
    const String Message = RaisedMessage([&] { G.AppendToDoc(File, ""); });
    EXPECT_TRUE(Message.startsWith("Document not written: " + File)) << Message.toStdString();
    EXPECT_TRUE(Message.contains("part word/document.xml " + BeyondTheLimit)) << Message.toStdString();
    EXPECT_EQ(ReadFileBytes(File), Before);
}
