// Package parts whose declared size is beyond the inflate limit are refused
// before anything is inflated, and no part is read beyond the size it
// declares: the packages keep their small data and only declare the sizes.
#include "GridTextTestSupport.h"

#include "common/OfficeFiles.h"

namespace {

const quint32 JustAboveTheLimit = quint32(platform::OfficeMaxPartBytes + 1);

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
    EXPECT_TRUE(Message.contains("inflates beyond 268435456 bytes")) << Message.toStdString();
    EXPECT_EQ(Texts(), QStringList{"a|b"});
}

// Read whole, the part would load; cut at the declared 40 bytes it is no
// well-formed XML.
TEST_F(GridOfficeLimitTest, SheetIsReadOnlyUpToItsDeclaredSize)
{
    const String File = WorkbookDeclaring(40);
    const String Message = RaisedMessage([&] { G.LoadFromXLSSheet(File, "Data"); });
    EXPECT_TRUE(Message.startsWith("Incorrect XLS file " + File)) << Message.toStdString();
    EXPECT_TRUE(Message.contains("not well-formed")) << Message.toStdString();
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
    EXPECT_TRUE(Message.contains("inflates beyond 268435456 bytes")) << Message.toStdString();
    EXPECT_EQ(ReadFileBytes(File), Before);
}
