// The grid as a table in word-processor documents: new, at a bookmark and
// at the end, with texts, line breaks and alignments.
#include "GridTextTestSupport.h"

#include "platform/OfficePackage.h"

#include <pugixml.hpp>

namespace {

// Every test starts from a 2 x 2 grid whose second row holds a two-line cell, plus an alignment
// hook.
class GridDocumentTest : public GridTextTest {
protected:
    void SetUp() override
    {
        Put({{"Name", "Value"}, {"two\r\nlines", "42"}});
        // Only row 1 gets an alignment: centre in column 0, right in column 1. Row 0 keeps the
        // default, which Cells shows as an empty jc value.
        G.OnGetAlignment = [](TObject*, Integer ARow, Integer ACol, TAlignment& H, TVAlignment&) {
            if (ARow == 1)
                H = ACol == 1 ? taRightJustify : taCenter;
        };
    }
    static pugi::xml_document Body(const String& File)
    {
        // Reads the package's main part and parses it. A parse failure fails the test and still
        // returns the document.
        const QByteArray Xml =
            platform::TOfficePackage(File, platform::TOfficePackage::TMode::pmRead).Read("word/document.xml");
        pugi::xml_document Doc;
        EXPECT_TRUE(Doc.load_buffer(Xml.constData(), size_t(Xml.size())));
        return Doc;
    }
    // The body's children by name, a table as "tbl", a paragraph by its text.
    static QStringList Outline(const pugi::xml_document& Doc)
    {
        QStringList Items;
        // The document element is w:document, and its w:body children are listed in order.
        for (pugi::xml_node N : Doc.document_element().child("w:body").children()) {
            const std::string Name = N.name();
            // Only the first run's text is taken, so an empty paragraph gives "p:".
            Items << (Name == "w:p" ? "p:" + QString::fromUtf8(N.child("w:r").child("w:t").text().get())
                                    : QString::fromStdString(Name));
        }
        return Items;
    }
    // The table's cells as "text/alignment", rows joined by "|".
    static QStringList Cells(const pugi::xml_document& Doc)
    {
        QStringList Rows;
        // Only the first w:tbl in the body is read.
        for (pugi::xml_node Tr : Doc.document_element().child("w:body").child("w:tbl").children("w:tr")) {
            QStringList Row;
            for (pugi::xml_node Tc : Tr.children("w:tc")) {
                const pugi::xml_node P = Tc.child("w:p");
                QStringList Lines;
                // Each w:t of the first run is one line, so "two\r\nlines" is expected as two
                // texts, "two/lines".
                for (pugi::xml_node T : P.child("w:r").children("w:t"))
                    Lines << QString::fromUtf8(T.text().get());
                // A paragraph without w:jc gives an empty value after "@".
                Row << Lines.join(u'/') + u'@' + QString::fromUtf8(P.child("w:pPr").child("w:jc").attribute("w:val").value());
            }
            Rows << Row.join(u'|');
        }
        return Rows;
    }
    // A document with paragraphs "before", a bookmark "here" in "mark" and "after".
    String Existing()
    {
        const String File = Path("old.docx");
        // SaveToDOC first makes a valid package; officefilesEdit then replaces only its document
        // part.
        G.SaveToDOC(File);
        officefilesEdit(File);
        return File;
    }
    static void officefilesEdit(const String& File)
    {
        // Opens the package for editing and writes three paragraphs, with the bookmark "here" in
        // the second, followed by section properties. Commit writes the package.
        platform::TOfficePackage P(File, platform::TOfficePackage::TMode::pmEdit);
        P.Write("word/document.xml",
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                "<w:p><w:r><w:t>before</w:t></w:r></w:p>"
                "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"here\"/><w:r><w:t>mark</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
                "<w:p><w:r><w:t>after</w:t></w:r></w:p><w:sectPr/></w:body></w:document>");
        P.Commit();
    }
};

} // namespace

TEST_F(GridDocumentTest, NewDocumentHoldsTheTableAndTheCaption)
{
    G.SaveToDOC(Path("n.docx"));
    const pugi::xml_document Doc = Body(Path("n.docx"));
    // A new document holds the table, then an empty paragraph, then the section properties.
    EXPECT_EQ(Outline(Doc), (QStringList{"w:tbl", "p:", "w:sectPr"}));
    EXPECT_EQ(Cells(Doc), (QStringList{"Name@|Value@", "two/lines@center|42@right"}));
}

TEST_F(GridDocumentTest, AppendAtABookmarkAndAtTheEnd)
{
    const String File = Existing();
    // The table goes after the paragraph holding the bookmark, before "after".
    G.AppendToDoc(File, "here");
    EXPECT_EQ(Outline(Body(File)), (QStringList{"p:before", "p:mark", "w:tbl", "p:after", "w:sectPr"}));
    EXPECT_EQ(Cells(Body(File)), (QStringList{"Name@|Value@", "two/lines@center|42@right"}));

    // Restores the three-paragraph body, so each append starts from the same document.
    officefilesEdit(File);
    // An unknown bookmark puts the table at the end of the body, before the section properties and
    // followed by an empty paragraph. An empty name does the same.
    G.AppendToDoc(File, "nowhere");
    EXPECT_EQ(Outline(Body(File)), (QStringList{"p:before", "p:mark", "p:after", "w:tbl", "p:", "w:sectPr"}));
    officefilesEdit(File);
    G.AppendToDoc(File, "");
    EXPECT_EQ(Outline(Body(File)), (QStringList{"p:before", "p:mark", "p:after", "w:tbl", "p:", "w:sectPr"}));
}

// The table goes into the document's bytes as they are: a declaration,
// comments, texts beyond ASCII and line ends before and after it stay byte
// for byte ("@" marks where the table goes and is not written).
TEST_F(GridDocumentTest, AppendedTableGoesBetweenTheDocumentsBytesAsTheyAre)
{
    const QByteArray Ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    struct TCase {
        const char* Name;
        QByteArray Document;
        const char* Bookmark;
        const char* Tail;   // what follows the table in the body's outline
    };
    // The cases cover a declaration with comments and multibyte UTF-8, including a commented-out
    // sectPr that must not count; a bookmark directly in the body; a body without sectPr; and a
    // sectPr with children.
    const TCase Cases[] = {
        {"declaration, comments and texts beyond ASCII",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- \xC3\xA4 -->\r\n<w:document " + Ns +
             "><w:body>\r\n <w:p><w:r><w:t>\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80 &lt;w:p&gt;</w:t></w:r></w:p>\r\n"
             " <w:p><w:bookmarkStart w:id=\"0\" w:name=\"here\"/><w:r><w:t>mark</w:t></w:r></w:p>\r\n"
             " @<w:p><w:r><w:t>after</w:t></w:r></w:p><!-- <w:sectPr/> --><w:sectPr/></w:body></w:document>",
         "here", "p:after"},
        {"a bookmark in the body itself",
         "\xEF\xBB\xBF<w:document " + Ns +
             "><w:body><w:bookmarkStart w:id=\"1\" w:name=\"here\"/>@<w:p><w:r><w:t>after</w:t></w:r></w:p>"
             "</w:body></w:document>",
         "here", "p:after"},
        {"no section properties", "<w:document " + Ns + "><w:body><w:p><w:r><w:t>\xC3\xA4</w:t></w:r></w:p>@</w:body></w:document>",
         "", "p:"},
        {"the section properties last", "<w:document " + Ns + "><w:body><w:p/>@<w:sectPr><w:pgSz/></w:sectPr></w:body></w:document>",
         "", "p:"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // "@" marks the spot for the table, and Before + After is the document without it.
        const qsizetype At = Case.Document.indexOf('@');
        const QByteArray Before = Case.Document.left(At);
        const QByteArray After = Case.Document.mid(At + 1);
        const String File = Path("bytes.docx");
        G.SaveToDOC(File);
        {
            platform::TOfficePackage P(File, platform::TOfficePackage::TMode::pmEdit);
            P.Write("word/document.xml", Before + After);
            P.Commit();
        }
        G.AppendToDoc(File, Case.Bookmark);
        const QByteArray Written =
            platform::TOfficePackage(File, platform::TOfficePackage::TMode::pmRead).Read("word/document.xml");
        // The bytes before the table stay as they are, and the table starts right after them. The
        // bytes after it must also be unchanged.
        EXPECT_TRUE(Written.startsWith(Before + "<w:tbl>")) << Written.toStdString();
        EXPECT_TRUE(Written.endsWith(After)) << Written.toStdString();
        const QStringList Outline = GridDocumentTest::Outline(Body(File));
        const qsizetype Table = Outline.indexOf("w:tbl");
        ASSERT_GE(Table, 0) << Outline.join(u',').toStdString();
        // Tail names the body child that must follow the table.
        EXPECT_EQ(Outline.value(Table + 1), QString::fromLatin1(Case.Tail)) << Outline.join(u',').toStdString();
        EXPECT_EQ(Cells(Body(File)), (QStringList{"Name@|Value@", "two/lines@center|42@right"}));
    }
}

// An empty body gets a start and an end tag around the table.
TEST_F(GridDocumentTest, AnEmptyBodyTakesTheTable)
{
    const String File = Path("empty.docx");
    G.SaveToDOC(File);
    {
        platform::TOfficePackage P(File, platform::TOfficePackage::TMode::pmEdit);
        // A self-closing w:body has no end tag, so the append must open one to insert the table.
        P.Write("word/document.xml", "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                     "<w:body /></w:document>");
        P.Commit();
    }
    G.AppendToDoc(File, "");
    // The table and an empty paragraph, with no section properties, since the body had none.
    EXPECT_EQ(Outline(Body(File)), (QStringList{"w:tbl", "p:"}));
    EXPECT_EQ(Cells(Body(File)), (QStringList{"Name@|Value@", "two/lines@center|42@right"}));
}

// A document in another encoding than UTF-8, or no document, is refused and
// left as it was.
TEST_F(GridDocumentTest, ADocumentNotInUtf8OrWithoutBodyIsLeft)
{
    // Each document is paired with the reason the message must contain: a non-UTF-8 declaration, a
    // UTF-16 byte order mark, no w:body, a root other than w:document, and unclosed XML.
    const std::pair<QByteArray, const char*> Cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><w:document xmlns:w=\"w\"><w:body><w:p/></w:body></w:document>",
         "part word/document.xml is not UTF-8"},
        {QByteArray("\xFF\xFE<\0w\0:\0d\0/\0>\0", 14), "part word/document.xml is not UTF-8"},
        {"<w:document xmlns:w=\"w\"><w:text/></w:document>", "the package holds no document body"},
        {"<w:other xmlns:w=\"w\"><w:body/></w:other>", "the package holds no document body"},
        {"<w:document xmlns:w=\"w\"><w:body><w:p></w:body></w:document>", "part word/document.xml is not well-formed XML"},
    };
    for (const auto& [Document, Reason] : Cases) {
        SCOPED_TRACE(Reason);
        const String File = Path("other.docx");
        G.SaveToDOC(File);
        {
            platform::TOfficePackage P(File, platform::TOfficePackage::TMode::pmEdit);
            P.Write("word/document.xml", Document);
            P.Commit();
        }
        // Keeps the package bytes, to prove that the refusal writes nothing.
        const QByteArray Old = ReadFileBytes(File);
        const String Message = RaisedMessage([&] { G.AppendToDoc(File, ""); });
        EXPECT_TRUE(Message.startsWith("Document not written: " + File)) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QString::fromLatin1(Reason))) << Message.toStdString();
        EXPECT_EQ(ReadFileBytes(File), Old);
    }
}

TEST_F(GridDocumentTest, AppendToSomethingElseLeavesIt)
{
    // A file that is no package must also raise a message naming its path, and stay as it was.
    const String File = WriteFile("plain.docx", "plain text");
    EXPECT_TRUE(RaisedMessage([&] { G.AppendToDoc(File, ""); }).contains(File));
    EXPECT_EQ(ReadFileBytes(File), QByteArray("plain text"));
}
