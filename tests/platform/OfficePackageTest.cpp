// The reader of a package part's XML (TXmlPartReader): what XML 1.0 lets
// a part hold reads as it says, every kind of damage is refused naming the
// part, and a token of many pieces reads whole.
#include "platform/OfficePackage.h"

#include "common/OfficeFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace office_package_test {

using namespace platform;

namespace {

// What a reader takes from a part: its root's attributes "a" and "b" and
// the text of each element in the root.
struct TPartRead {
    QString A;
    QString B;
    QStringList Texts;
};

class OfficePackageTest : public ::testing::Test {
protected:
    QString WritePart(const QByteArray& Xml)
    {
        const QString File = FDir.filePath(QStringLiteral("part.zip"));
        officefiles::WritePackage(File, {officefiles::WholePart("x.xml", Xml)});
        return File;
    }
    TPartRead Read(const QByteArray& Xml)
    {
        const TOfficePackage Package(WritePart(Xml), TOfficePackage::TMode::pmRead);
        TXmlPartReader Reader(Package, "x.xml");
        TPartRead Read;
        if (!Reader.NextWithin(-1))
            return Read;
        Read.A = Reader.Attribute("a");
        Read.B = Reader.Attribute("b");
        while (Reader.NextWithin(0))
            Read.Texts << Reader.ElementText();
        // On to the part's end, where the readers stop at the root's.
        while (Reader.NextWithin(-1)) {
        }
        return Read;
    }
    // The message of the refusal to read Xml whole; empty when it reads.
    QString Refusal(const QByteArray& Xml)
    {
        try {
            Read(Xml);
            return QString();
        } catch (const EOfficeFileError& E) {
            return E.Message();
        }
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(OfficePackageTest, ReferencesCDataCommentsAndLineEndsReadAsXmlSaysTheyRead)
{
    const TPartRead Read = this->Read(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- head -->"
        "<r a=\"1&amp;2&#x41;&#66;\" b='tab\there\r\nline'>"
        "<c>t&lt;&gt;&quot;&apos;</c><c><![CDATA[<&>]]> and <i>inner</i></c><?pi data?><!-- - -->"
        "<c>one\r\ntwo\rthree\n</c><c/><c>\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80</c></r>\n");
    EXPECT_EQ(Read.A, "1&2AB");
    EXPECT_EQ(Read.B, "tab here line");
    EXPECT_EQ(Read.Texts, (QStringList{"t<>\"'", "<&> and inner", "one\ntwo\nthree\n", "",
                                       QString::fromUtf16(u"\u00C4\u20AC\U0001F600")}));
}

TEST_F(OfficePackageTest, NamesCompareWithoutPrefixNamespaceDeclarationsAreNoAttributes)
{
    const TOfficePackage Package(WritePart("<x:r xmlns:x=\"urn:x\" xmlns=\"urn:d\" x:a=\"1\"><x:c/></x:r>"),
                                 TOfficePackage::TMode::pmRead);
    TXmlPartReader Reader(Package, "x.xml");
    ASSERT_TRUE(Reader.NextWithin(-1));
    EXPECT_TRUE(Reader.IsNamed("r"));
    EXPECT_EQ(Reader.Attribute("a"), "1");
    EXPECT_FALSE(Reader.HasAttribute("x"));
    EXPECT_FALSE(Reader.HasAttribute("xmlns"));
    ASSERT_TRUE(Reader.NextWithin(0));
    EXPECT_TRUE(Reader.IsNamed("c"));
    EXPECT_EQ(Reader.Depth(), 1);
    EXPECT_FALSE(Reader.NextWithin(0));
}

// A part in UTF-16 (by its byte-order mark) reads as its UTF-8 twin; a
// UTF-8 mark is no text.
TEST_F(OfficePackageTest, Utf16PartsAndMarkedUtf8PartsRead)
{
    const QString Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00C4\"><c>\u20AC x</c></r>");
    for (const bool Big : {false, true}) {
        QByteArray Bytes = Big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar C : Xml) {
            const char High = char(C.unicode() >> 8), Low = char(C.unicode() & 0xFF);
            Bytes.append(Big ? High : Low).append(Big ? Low : High);
        }
        const TPartRead Read = this->Read(Bytes);
        EXPECT_EQ(Read.A, QString::fromUtf16(u"\u00C4")) << Big;
        EXPECT_EQ(Read.Texts, QStringList{QString::fromUtf16(u"\u20AC x")}) << Big;
    }
    EXPECT_EQ(Read("\xEF\xBB\xBF<r><c>x</c></r>").Texts, QStringList{"x"});
}

// A text and an attribute of megabytes, over many of the pieces a part is
// inflated in, read whole; so does a part of many small elements.
TEST_F(OfficePackageTest, TokensOverManyPiecesReadWhole)
{
    const QByteArray Long = QByteArray("0123456789&amp;").repeated(100000);
    const QString Expected = QString::fromLatin1(QByteArray("0123456789&").repeated(100000));
    const TPartRead Read = this->Read("<r a=\"" + Long + "\"><c>" + Long + "</c>" +
                                      QByteArray("<c>x</c>").repeated(50000) + "</r>");
    EXPECT_EQ(Read.A, Expected);
    ASSERT_EQ(Read.Texts.size(), 50001);
    EXPECT_EQ(Read.Texts.first(), Expected);
    EXPECT_EQ(Read.Texts.last(), "x");
}

// Every kind of damage is refused naming the part and what is wrong; a
// document type and an encoding beyond UTF-8 and UTF-16 are refused by
// name.
TEST_F(OfficePackageTest, DamageIsRefusedNamingThePart)
{
    const std::pair<QByteArray, const char*> Cases[] = {
        {"", "holds no element"},
        {"   ", "holds no element"},
        {"<r><c>", "ends inside <c>"},
        {"<r><c></d></r>", "the end tag </d> does not close <c>"},
        {"<r/></r>", "closes nothing"},
        {"<r a=\"1\" a=\"2\"/>", "attribute twice"},
        {"<r a=\"1\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" a=\"2\"/>", "attribute twice"},
        {"<r a=1/>", "without its value in quotes"},
        {"<r a=\"1\"b=\"2\"/>", "without a blank before it"},
        {"<r a=\"<\"/>", "holds \"<\""},
        {"<r>\x01</r>", "the character U+0001"},
        {"<r>\xEF\xBF\xBF</r>", "the character U+FFFF"},
        {"<r>\xC3</r>", "not UTF-8"},
        {"<r>\xC0\xAF</r>", "not UTF-8"},
        {"<r>\xED\xA0\x80</r>", "not UTF-8"},
        {"<r>&foo;</r>", "begins no reference"},
        {"<r>a & b</r>", "begins no reference"},
        {"<r>&#1;</r>", "begins no reference"},
        {"<r>&#x110000;</r>", "begins no reference"},
        {"<r>]]></r>", "\"]]>\""},
        {"<r/>x", "text after its root element"},
        {"x<r/>", "text outside its root element"},
        {"<r/><r/>", "an element after its root element"},
        {"<r><!-- a -- b --></r>", "\"--\" inside a comment"},
        {" <?xml version=\"1.0\"?><r/>", "declaration does not stand first"},
        {"<r><1/></r>", "begins no element"},
        {"<r><![CDATA[x</r>", "ends inside <r>"},
        {"<![CDATA[x]]><r/>", "CDATA section outside"},
        {"<!ELEMENT r ANY><r/>", "declaration XML does not know"},
        {"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "declares a document type"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>", "is in the encoding ISO-8859-1"},
        {QByteArray("<a>").repeated(257), "nests elements more than 256 deep"},
        {"<r" + QByteArray(" a=\"\"").repeated(1025) + "/>", "of more than 1024 attributes"},
    };
    for (const auto& [Xml, Reason] : Cases) {
        SCOPED_TRACE(Xml.toStdString());
        const QString Message = Refusal(Xml);
        EXPECT_TRUE(Message.startsWith(FDir.filePath(QStringLiteral("part.zip")) + QStringLiteral(": part x.xml ")))
            << Message.toStdString();
        EXPECT_TRUE(Message.contains(QLatin1String(Reason))) << Message.toStdString();
    }
}

} // namespace office_package_test
