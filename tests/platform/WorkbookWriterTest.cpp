// A sheet added to an existing workbook goes in in the workbook's own
// namespaces: strict or transitional, whatever prefixes its parts bind,
// and reads back, with every sheet it had, by our reader and by xmllint.
#include "platform/WorkbookWriter.h"

#include "common/OfficeFiles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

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

} // namespace workbook_writer_test
