// The reader of a package part's XML (TXmlPartReader): a part reads as a
// namespace-aware XML 1.0 reader reads it (lxml the oracle where it is
// installed), elements and attributes are matched by their namespace,
// every kind of damage is refused naming the part, a token of many
// pieces reads whole, UTF-16 decodes across the pieces, and a huge name
// costs little and is quoted short; a part reads in every encoding on the
// list (PartEncodings) as openpyxl and lxml read it, and the same wherever
// its pieces split, and held whole in pieces as read as a stream; a walk
// of a part hands on its events as read, stops where its handler raises
// and pauses where asked; the tags of a part's text are found with their
// places and their attributes as written (XmlTagScanTest);
// PartEncodingsTest: the documents list the encodings.
#include "platform/OfficePackage.h"

#include "platform/TextCodec.h"
#include "platform/WorkbookReader.h"

#include "common/CostLimits.h"
#include "common/OfficeFiles.h"
#include "common/RunSeed.h"
#include "common/TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <zlib.h>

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

const char* const MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A UTF-16 unit of either byte order.
QByteArray Unit(char16_t U, bool BigEndian)
{
    const char High = char(U >> 8), Low = char(U & 0xFF);
    return BigEndian ? QByteArray(1, High) + Low : QByteArray(1, Low) + High;
}

class OfficePackageTest : public ::testing::Test {
protected:
    QString WritePart(const QByteArray& Xml)
    {
        const QString File = FDir.filePath(QStringLiteral("part.zip"));
        officefiles::WritePackage(File, {officefiles::WholePart("x.xml", Xml)});
        return File;
    }
    TPartRead Read(const QByteArray& Xml) { return ReadFile(WritePart(Xml)); }
    // Held: the part read whole first, held in pieces of that many bytes.
    TPartRead ReadFile(const QString& File, const TXmlPartBounds& Bounds = {}, qsizetype Held = 0)
    {
        const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
        TXmlPartReader Reader = Held > 0 ? TXmlPartReader(Package, "x.xml", Package.ReadPieces("x.xml", Held), Bounds)
                                         : TXmlPartReader(Package, "x.xml", Bounds);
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

// Whether lxml reads each of Parts, by a Python that has it (the system's
// first); empty when none has it.
std::vector<bool> ReadByLxml(const std::vector<QByteArray>& Parts)
{
    QByteArray Input;
    for (const QByteArray& Part : Parts)
        Input += Part.toHex() + '\n';
    for (const QString& Python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess Process;
        Process.start(Python, {QStringLiteral("-c"),
                               QStringLiteral("import sys\nfrom lxml import etree\n"
                                              "for line in sys.stdin:\n"
                                              "    try:\n"
                                              "        etree.fromstring(bytes.fromhex(line.strip()))\n"
                                              "        print(1)\n"
                                              "    except etree.XMLSyntaxError:\n"
                                              "        print(0)\n")});
        Process.write(Input);
        Process.closeWriteChannel();
        if (!Process.waitForFinished(60000) || Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != 0)
            continue;
        std::vector<bool> Read;
        for (const QByteArray& Line : Process.readAllStandardOutput().split('\n'))
            if (!Line.isEmpty())
                Read.push_back(Line == "1");
        return Read;
    }
    return {};
}

// A workbook whose every part declares the encoding by Name and whose
// sheet's A1 (an inline text) and B1 (the one shared text) hold Text;
// Encode makes each part's text (its declaration first) bytes.
void WriteEncodedWorkbook(const QString& File, const QString& Text,
                          const std::function<QByteArray(const QString& Xml)>& Encode)
{
    officefiles::TBookTexts Book;
    Book.SheetData = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") + Text +
                     QStringLiteral("</t></is></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>");
    Book.Shared = {QStringLiteral("<t>") + Text + QStringLiteral("</t>")};
    officefiles::WriteWorkbookOfTexts(File, Book, [&](const std::string&, const QString& Xml) { return Encode(Xml); });
}

// What openpyxl and lxml read of each workbook: openpyxl A1 and B1 of the
// active sheet, lxml the text of the sheet part's first "t"; each as
// UTF-8, nullopt where the reader refuses. Empty when Python lacks either.
struct TOtherReading {
    std::optional<QByteArray> OpenpyxlA1, OpenpyxlB1, Lxml;
};
std::vector<TOtherReading> ReadByOpenpyxlAndLxml(const QStringList& Files)
{
    const std::optional<QByteArray> Printed = officefiles::RunPython(
        QStringLiteral("import sys, zipfile, warnings, openpyxl\nfrom lxml import etree\n"
                       "warnings.simplefilter('ignore')\n"
                       "def hexed(f):\n"
                       "    try:\n"
                       "        return 'x' + f().encode().hex()\n"
                       "    except Exception:\n"
                       "        return '-'\n"
                       "for f in sys.argv[1:]:\n"
                       "    book = []\n"
                       "    def cell(c):\n"
                       "        if not book:\n"
                       "            book.append(openpyxl.load_workbook(f).active)\n"
                       "        return str(book[0][c].value)\n"
                       "    part = lambda: zipfile.ZipFile(f).read('xl/worksheets/sheet1.xml')\n"
                       "    print(hexed(lambda: cell('A1')), hexed(lambda: cell('B1')),\n"
                       "          hexed(lambda: etree.fromstring(part()).findtext('.//{%1}t')))\n")
            .arg(QLatin1String(MainNs)),
        Files);
    if (!Printed)
        return {};
    std::vector<TOtherReading> Readings;
    for (const QByteArray& Line : Printed->split('\n')) {
        const QList<QByteArray> Fields = Line.split(' ');
        if (Fields.size() != 3)
            continue;
        const auto Value = [](const QByteArray& Field) {
            return Field == "-" ? std::nullopt : std::optional<QByteArray>(QByteArray::fromHex(Field.mid(1)));
        };
        Readings.push_back({Value(Fields[0]), Value(Fields[1]), Value(Fields[2])});
    }
    return Readings;
}

} // namespace

TEST_F(OfficePackageTest, ReferencesCDataCommentsAndLineEndsReadAsXmlSaysTheyRead)
{
    const TPartRead Read = this->Read(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- head -->"
        "<r a=\"1&amp;2&#x41;&#66;\" b='tab\there\r\nline'>"
        "<c>t&lt;&gt;&quot;&apos;</c><c><![CDATA[<&>]]> and <i>inner</i></c><?pi data?><!-- - -->"
        "<c>one\r\ntwo\rthree\n</c><c/><c>\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80</c><c>&#000000000065;</c></r>\n");
    EXPECT_EQ(Read.A, "1&2AB");
    EXPECT_EQ(Read.B, "tab here line");
    EXPECT_EQ(Read.Texts, (QStringList{"t<>\"'", "<&> and inner", "one\ntwo\nthree\n", "",
                                       QString::fromUtf16(u"\u00C4\u20AC\U0001F600"), "A"}));
}

// The shapes a reader of its own got wrong, each read as a namespace-aware
// XML 1.0 reader reads it: bytes that are no UTF-8 in a name (cut short,
// overlong, a surrogate), a prefix never declared, a name without prefix
// before its colon, content after the root, a declaration without its
// version or of a version lxml does not read (which expat reads, in the
// encoding declared: a write into such a book went back in another one),
// a lone surrogate in UTF-16; leading zeros in a reference, an
// element and an attribute of a namespace of their own. Where lxml is
// installed it reads each the same way, also parts in the encodings of
// the list (UTF-8, also declared "UTF8", UTF-16, ISO-8859-1, US-ASCII, the
// code pages); a document type and an encoding off the list, which lxml
// reads, are refused by the rule of the parts of a package.
TEST_F(OfficePackageTest, EveryShapeReadsAsANamespaceAwareReaderReadsIt)
{
    const auto Lone = [](bool Big, std::initializer_list<char16_t> Units) {
        QByteArray Bytes = officefiles::InUtf16(QStringLiteral("<r>"), Big, true);
        for (const char16_t U : Units)
            Bytes += Unit(U, Big);
        return Bytes + officefiles::InUtf16(QStringLiteral("</r>"), Big, true).mid(2);
    };
    const struct {
        const char* What;
        QByteArray Xml;
        bool Reads;
        bool ByPackageRule;
    } Cases[] = {
        {"a byte that is no UTF-8 in a name", "<x\xFF/>", false, false},
        {"an overlong form in a name", "<x\xC0\xAE/>", false, false},
        {"a surrogate in a name", "<x\xED\xA0\x80/>", false, false},
        {"an overlong form in a text", "<r>\xC0\xAF</r>", false, false},
        {"a surrogate in a value", "<r a=\"\xED\xA0\x80\"/>", false, false},
        {"a prefix never declared", "<r><q:c/></r>", false, false},
        {"a colon without a prefix", "<r><:c/></r>", false, false},
        {"two colons", "<a:b:c xmlns:a=\"urn:a\"/>", false, false},
        {"an attribute of an empty local name", "<r xmlns:x=\"urn:x\" x:=\"1\"/>", false, false},
        {"one attribute twice by its namespace", "<r xmlns:a=\"urn:a\" xmlns:b=\"urn:a\" a:x=\"1\" b:x=\"2\"/>", false, false},
        {"a prefix bound to nothing", "<r xmlns:p=\"\"/>", false, false},
        {"text after the root", "<r/>x", false, false},
        {"an element after the root", "<r/><r/>", false, false},
        {"a declaration without its version", "<?xml encoding=\"UTF-8\"?><r/>", false, false},
        {"version 0.0 in a code page", "<?xml version=\"0.0\" encoding=\"TIS-620\"?><r>\xCA</r>", false, false},
        {"version 2.0", "<?xml version=\"2.0\"?><r/>", false, false},
        {"version 1 without its point", "<?xml version=\"1\"?><r/>", false, false},
        {"version 1.5", "<?xml version=\"1.5\" encoding=\"ISO-8859-1\"?><r>\xE4</r>", true, false},
        {"version 0.0 in UTF-16", officefiles::InUtf16(QStringLiteral("<?xml version=\"0.0\" encoding=\"UTF-16\"?><r/>"), false, true),
         false, false},
        {"a lone high surrogate, UTF-16LE", Lone(false, {0xD83D, u'A'}), false, false},
        {"a lone high surrogate, UTF-16BE", Lone(true, {0xD83D, u'A'}), false, false},
        {"a lone low surrogate, UTF-16LE", Lone(false, {0xDE00}), false, false},
        {"a high surrogate last, UTF-16BE", Lone(true, {u'A', 0xD83D}), false, false},
        {"a reference of many leading zeros", "<r>&#000000000065;</r>", true, false},
        {"an element of another namespace", "<r xmlns:f=\"urn:f\"><f:si>x</f:si></r>", true, false},
        {"an attribute of another namespace", "<r xmlns:x=\"urn:x\" x:t=\"s\" t=\"n\"/>", true, false},
        {"comments and instructions after the root", "<r/><!-- c --><?pi x?>\n", true, false},
        {"a pair of surrogates, UTF-16LE", Lone(false, {0xD83D, 0xDE00}), true, false},
        {"a document type", "<!DOCTYPE r><r/>", false, true},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE4</r>", true, false},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"us-ascii\"?><r/>", true, false},
        {"a byte beyond US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>\xE4</r>", false, false},
        {"UTF8 without its dash", "<?xml version=\"1.0\" encoding=\"UTF8\"?><r>\xF0\x9F\x98\x80</r>", true, false},
        {"utf8 in small letters", "<?xml version='1.0' encoding='utf8' standalone='yes'?>\n<r/>", true, false},
        {"UTF8 holding no UTF-8", "<?xml version=\"1.0\" encoding=\"UTF8\"?><r>\xE4</r>", false, false},
        {"Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x80</r>", true, false},
        {"a byte Windows-1252 leaves undefined", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x81</r>", false, false},
        {"latin1", "<?xml version=\"1.0\" encoding=\"latin1\"?><r>\xE4</r>", true, false},
        {"a UTF-8 mark before a code page declared", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"KOI8-R\"?><r>\xE4</r>", true, false},
        {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>", false, true},
    };
    std::vector<QByteArray> Parts;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const QString Message = Refusal(Case.Xml);
        EXPECT_EQ(Message.isEmpty(), Case.Reads) << Message.toStdString();
        if (!Case.ByPackageRule)
            Parts.push_back(Case.Xml);
    }
    const std::vector<bool> Lxml = ReadByLxml(Parts);
    if (Lxml.empty())
        GTEST_SKIP() << "Python's lxml (python3-lxml) is not installed: the shapes are not compared with it";
    ASSERT_EQ(Lxml.size(), Parts.size());
    size_t I = 0;
    for (const auto& Case : Cases)
        if (!Case.ByPackageRule)
            EXPECT_EQ(Lxml[I++], Case.Reads) << Case.What;
}

// An element or attribute is the workbook's by its namespace, the
// transitional or the strict one, whatever its prefix; one of another
// namespace, or of none, is not, though its local name be the same. "r:"
// asks for the relationships namespace, as the part binds it.
TEST_F(OfficePackageTest, ElementsAndAttributesAreMatchedByNamespace)
{
    const TOfficePackage Package(
        WritePart(QByteArray("<x:r xmlns:x=\"") + MainNs +
                  "\" xmlns:f=\"urn:f\" xmlns:o=\"http://purl.oclc.org/ooxml/officeDocument/relationships\""
                  " a=\"1\" f:t=\"s\" o:id=\"rId7\" f:id=\"no\">"
                  "<f:c/><x:c/><c xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"/><c/>"
                  "<Relationship xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/></x:r>"),
        TOfficePackage::TMode::pmRead);
    TXmlPartReader Reader(Package, "x.xml");
    ASSERT_TRUE(Reader.NextWithin(-1));
    EXPECT_TRUE(Reader.IsNamed("r"));
    EXPECT_EQ(Reader.Attribute("a"), "1");
    EXPECT_FALSE(Reader.HasAttribute("t"));
    EXPECT_FALSE(Reader.HasAttribute("id"));
    EXPECT_EQ(Reader.Attribute("r:id"), "rId7");
    EXPECT_FALSE(Reader.HasAttribute("x"));
    EXPECT_FALSE(Reader.HasAttribute("xmlns"));
    std::vector<bool> Named;
    while (Reader.NextWithin(0)) {
        EXPECT_EQ(Reader.Depth(), 1);
        Named.push_back(Reader.IsNamed("c") || Reader.IsNamed("Relationship"));
    }
    EXPECT_EQ(Named, (std::vector<bool>{false, true, true, false, true}));
}

// An element or attribute is found by its whole name and by no other:
// generated names of 1 to 12 bytes (short ones are kept apart from long
// ones), of letters that make many of them the start of others, some of
// two bytes ("\u00E9"), each asked for by every name of the part.
TEST_F(OfficePackageTest, ElementsAndAttributesAreFoundByTheirWholeNameAlone)
{
    std::mt19937 Random(RunSeed("OfficePackageTest.ElementsAndAttributesAreFoundByTheirWholeNameAlone"));
    const auto Name = [&] {
        static const char* const Letters[] = {"a", "b", "\xC3\xA9"};
        QByteArray Made;
        for (int Size = 1 + int(Random() % 12); Made.size() < Size;)
            Made += Letters[Random() % 3];
        return Made;
    };
    std::vector<QByteArray> Names;
    for (int I = 0; I < 60; ++I)
        Names.push_back(Name());
    QByteArray Xml = QByteArray("<r xmlns=\"") + MainNs + "\">";
    for (size_t I = 0; I < Names.size(); ++I)
        Xml += "<" + Names[I] + " " + Names[(I + 1) % Names.size()] + "=\"" + QByteArray::number(qulonglong(I)) + "\"/>";
    const TOfficePackage Package(WritePart(Xml + "</r>"), TOfficePackage::TMode::pmRead);
    TXmlPartReader Reader(Package, "x.xml");
    ASSERT_TRUE(Reader.NextWithin(-1));
    for (size_t I = 0; I < Names.size(); ++I) {
        ASSERT_TRUE(Reader.NextWithin(0));
        for (const QByteArray& Asked : Names) {
            EXPECT_EQ(Reader.IsNamed(Asked.constData()), Asked == Names[I]) << Asked.toStdString() << " of " << I;
            const bool Held = Asked == Names[(I + 1) % Names.size()];
            EXPECT_EQ(Reader.AttributeUtf8(Asked.constData()), Held ? QByteArray::number(qulonglong(I)) : QByteArray())
                << Asked.toStdString() << " of " << I;
        }
    }
}

// A part in UTF-16 (by its byte-order mark) reads as its UTF-8 twin; a
// UTF-8 mark is no text.
TEST_F(OfficePackageTest, Utf16PartsAndMarkedUtf8PartsRead)
{
    const QString Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\u00C4\"><c>\u20AC x</c></r>");
    for (const bool Big : {false, true}) {
        const TPartRead Read = this->Read(officefiles::InUtf16(Xml, Big, true));
        EXPECT_EQ(Read.A, QString::fromUtf16(u"\u00C4")) << Big;
        EXPECT_EQ(Read.Texts, QStringList{QString::fromUtf16(u"\u20AC x")}) << Big;
    }
    EXPECT_EQ(Read("\xEF\xBB\xBF<r><c>x</c></r>").Texts, QStringList{"x"});
}

// Characters beyond the BMP in a UTF-16 part of several of the pieces it
// is inflated in, some pairs split between two pieces, read
// whole in both byte orders (a piece's half of a pair was "?" before).
TEST_F(OfficePackageTest, Utf16PairsSplitBetweenPiecesReadWhole)
{
    const QString Faces = QString::fromUtf16(u"\U0001F600").repeated(40000);
    for (const bool Big : {false, true}) {
        const TPartRead Read = this->Read(officefiles::InUtf16(QStringLiteral("<r><c>") + Faces + QStringLiteral("</c></r>"), Big, true));
        ASSERT_EQ(Read.Texts.size(), 1) << Big;
        EXPECT_EQ(Read.Texts.first().size(), Faces.size()) << Big;
        EXPECT_EQ(Read.Texts.first(), Faces) << Big;
        // A lone high surrogate where a piece ends, a letter beginning the next.
        QByteArray Lone = officefiles::InUtf16(QStringLiteral("<r><c>"), Big, true);
        while (Lone.size() < 4 * TXmlPartBounds().PieceBytes - 2)
            Lone += Unit(u'x', Big);
        Lone += Unit(0xD83D, Big) + Unit(u'A', Big) + officefiles::InUtf16(QStringLiteral("</c></r>"), Big, true).mid(2);
        EXPECT_TRUE(Refusal(Lone).contains(QLatin1String("lone surrogate"))) << Big;
        // Damage before a lone surrogate of the same piece is the damage
        // met first, as it is where the two fall into pieces of their own;
        // the elements before both are read.
        const QByteArray Both = officefiles::InUtf16(QStringLiteral("<r><c>x</c><1/>"), Big, true) + Unit(0xDE00, Big) +
                                officefiles::InUtf16(QStringLiteral("</r>"), Big, true).mid(2);
        EXPECT_TRUE(Refusal(Both).contains(QLatin1String("invalid token inside <r>"))) << Big;
    }
}

// A text and an attribute of megabytes, over many of the pieces a part is
// inflated in, read whole; so does a part of many small elements, and a
// text of more than the 4 MiB a tag may hold.
TEST_F(OfficePackageTest, TokensOverManyPiecesReadWhole)
{
    const QByteArray Long = QByteArray("0123456789&amp;").repeated(100000);
    const QString Expected = QString::fromLatin1(QByteArray("0123456789&").repeated(100000));
    const QByteArray Text = QByteArray("text ").repeated(2000000);
    const TPartRead Read = this->Read("<r a=\"" + Long + "\"><c>" + Long + "</c>" +
                                      QByteArray("<c>x</c>").repeated(50000) + "<c>" + Text + "</c></r>");
    EXPECT_EQ(Read.A, Expected);
    ASSERT_EQ(Read.Texts.size(), 50002);
    EXPECT_EQ(Read.Texts.first(), Expected);
    EXPECT_EQ(Read.Texts[50000], "x");
    EXPECT_EQ(Read.Texts.last(), QString::fromLatin1(Text));
}

namespace {

// Parts of every kind of damage, each with the words its refusal holds.
std::vector<std::pair<QByteArray, const char*>> DamagedParts()
{
    QByteArray ManyAttributes = "<r";
    for (int I = 0; I <= 1024; ++I)
        ManyAttributes += " a" + QByteArray::number(I) + "=\"\"";
    ManyAttributes += "/>";
    return {
        {"", "(line 1, column 1: no element found)"},
        {"   ", "no element found"},
        {"<r><c>", "no element found inside <c>"},
        // The element open named whatever its name's length, after longer
        // and shorter ones closed.
        {"<worksheet><numFmtId>", "no element found inside <numFmtId>"},
        {"<worksheet><sheetData>", "no element found inside <sheetData>"},
        {"<worksheet><sheetData></sheetData><c>", "no element found inside <c>"},
        {"<worksheet><sheetData><c></c></sheetData><dimension>", "no element found inside <dimension>"},
        {"<worksheet><sheetData><row></sheetData>", "mismatched tag inside <row>"},
        {"<r><c></d></r>", "(line 1, column 9: mismatched tag inside <c>)"},
        {"<r/></r>", "(junk after document element, whose closing tag is at line 1, column 1)"},
        {"<r a=\"1\" a=\"2\"/>", "duplicate attribute"},
        {"<r a=\"1\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" a=\"2\"/>", "duplicate attribute"},
        {"<r a=1/>", "invalid token"},
        {"<r a=\"1\"b=\"2\"/>", "invalid token"},
        {"<r a=\"<\"/>", "invalid token"},
        {"<r>\x01</r>", "invalid token"},
        {"<r>\xEF\xBF\xBF</r>", "invalid token"},
        {"<r>\xC3</r>", "inside <r>"},
        {"<r>\xC0\xAF</r>", "invalid token"},
        {"<r>\xED\xA0\x80</r>", "invalid token"},
        {"<r>&foo;</r>", "undefined entity"},
        {"<r>a & b</r>", "invalid token"},
        {"<r>&#1;</r>", "reference to invalid character number"},
        {"<r>&#x110000;</r>", "reference to invalid character number"},
        {"<r>]]></r>", "invalid token"},
        {"<r/>x", "(junk after document element, whose closing tag is at line 1, column 1)"},
        {"x<r/>", "invalid token"},
        {"<r/><r/>", "junk after document element"},
        {"<r/>xr/<>", "(junk after document element, whose closing tag is at line 1, column 1)"},
        {"<r>\n<c/></r >x", "(junk after document element, whose closing tag is at line 2, column 5)"},
        {"<r>\n</r>\n<!-- a -- b -->", "(junk after document element, whose closing tag is at line 2, column 1)"},
        {"<r><!-- a -- b --></r>", "invalid token"},
        {" <?xml version=\"1.0\"?><r/>", "XML or text declaration not at start of entity"},
        {"<r><1/></r>", "invalid token"},
        {"<r><![CDATA[x</r>", "inside <r>"},
        {"<![CDATA[x]]><r/>", "syntax error"},
        {"<!ELEMENT r ANY><r/>", "syntax error"},
        {"<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", "declares a document type, which the parts of a package do not"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r/>",
         "is in the encoding Shift_JIS, which is not read; the parts of a package are read in UTF-8, UTF-16, "},
        {"<?xml version=\"1.0\" encoding=\"UTF-8X\"?><r/>", "is in the encoding UTF-8X, which is not read"},
        {"<?xml version=\"1.0\" encoding=\"" + QByteArray("Ab1.").repeated(100) + "\"?><r/>",
         "is in the encoding Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1.Ab1...., which is not read"},
        {QByteArray("<a>").repeated(257), "nests elements more than 256 deep"},
        {ManyAttributes, "holds an element of more than 1024 attributes"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\x81</r>", "invalid token inside <r>"},
    };
}

} // namespace

// Every kind of damage is refused naming the part, where it is and what is
// wrong, in a few lines besides the list of the encodings read that the
// refusal of one off it ends with; a document type and an encoding off the
// list are refused by name, a long name cut. An encoding's name of 400
// characters was quoted to 300 of them, then the list of encodings read.
TEST_F(OfficePackageTest, DamageIsRefusedNamingThePart)
{
    const auto Cases = DamagedParts();
    const QString Start = FDir.filePath(QStringLiteral("part.zip")) + QStringLiteral(": part x.xml ");
    QStringList Read;
    for (const TPartEncoding& Encoding : PartEncodings())
        Read << QLatin1String(Encoding.Name);
    const QString List = Read.join(QStringLiteral(", "));
    for (const auto& [Xml, Reason] : Cases) {
        SCOPED_TRACE(Xml.left(80).toStdString());
        const QString Message = Refusal(Xml);
        EXPECT_TRUE(Message.startsWith(Start)) << Message.toStdString();
        EXPECT_TRUE(Message.contains(QLatin1String(Reason))) << Message.toStdString();
        EXPECT_LT(Message.size() - Start.size() - (Message.endsWith(List) ? List.size() : 0), 200) << Message.toStdString();
    }
}

// A part whose bytes fail the checksum or the size its headers declare is
// damaged however it is read: whole, as a stream to its end, inflated to
// check it, and opened to edit. Read only up to the size declared, libzip
// compared nothing and the wrong bytes read as sound.
TEST_F(OfficePackageTest, APartThatFailsItsChecksumIsDamagedHoweverItIsRead)
{
    const QByteArray Xml = "<r><c>12345</c><c>alpha</c></r>";
    const QString File = FDir.filePath(QStringLiteral("part.zip"));
    const std::pair<const char*, std::function<void()>> Damages[] = {
        {"(CRC error)", [&] { officefiles::DeclarePartCrc(File, "x.xml", 0x12345678); }},
        {"(it holds more bytes than it declares)",
         [&] { officefiles::DeclarePartSize(File, "x.xml", quint32(Xml.size() - 1)); }},
        {"(", [&] { officefiles::DeclarePartSize(File, "x.xml", quint32(Xml.size() + 1)); }},
    };
    const std::pair<const char*, std::function<void()>> Reads[] = {
        {"whole", [&] { TOfficePackage(File, TOfficePackage::TMode::pmRead).Read("x.xml"); }},
        {"as a stream", [&] { ReadFile(File); }},
        {"checked", [&] { TOfficePackage(File, TOfficePackage::TMode::pmRead).CheckPart("x.xml"); }},
        {"held in pieces", [&] { ReadFile(File, {}, 5); }},
        {"to edit", [&] { TOfficePackage(File, TOfficePackage::TMode::pmEdit); }},
    };
    for (const auto& [Reason, Damage] : Damages) {
        for (const auto& [How, ReadIt] : Reads) {
            SCOPED_TRACE(std::string(Reason) + ", " + How);
            WritePart(Xml);
            ReadIt();
            Damage();
            QString Message;
            try {
                ReadIt();
            } catch (const EOfficeFileError& E) {
                Message = E.Message();
            }
            EXPECT_TRUE(Message.startsWith(File + QStringLiteral(": part x.xml is damaged ") + QLatin1String(Reason)))
                << Message.toStdString();
        }
    }
}

// A part whose checksum or declared size fails is damaged whatever else is
// wrong with it, however it is fed: each part of every kind of damage and
// sound ones, read whole, in pieces of 1 to 16 bytes, under a markup bound
// of 8 bytes and refused by its reader after its root's start. Before, a
// part the parser refused in the first piece it was fed read as "not
// well-formed XML" whole and as damaged in small pieces.
TEST_F(OfficePackageTest, APartThatFailsItsChecksumIsDamagedWhateverElseIsWrongWithIt)
{
    std::vector<QByteArray> Parts{"<r/>", "<r><c>12345</c><c>alpha</c></r>",
                                  "<r>" + QByteArray("<c a=\"long value\">x</c>").repeated(40) + "</r>"};
    for (const auto& Damaged : DamagedParts())
        Parts.push_back(Damaged.first);
    const QString File = FDir.filePath(QStringLiteral("part.zip"));
    const auto Crc = [](const QByteArray& Xml) {
        return quint32(crc32(0, reinterpret_cast<const Bytef*>(Xml.constData()), uInt(Xml.size())));
    };
    const std::pair<const char*, std::function<void(const QByteArray&)>> Damages[] = {
        {"(CRC error)", [&](const QByteArray& Xml) { officefiles::DeclarePartCrc(File, "x.xml", ~Crc(Xml)); }},
        {"(", [&](const QByteArray& Xml) { officefiles::DeclarePartSize(File, "x.xml", quint32(Xml.size() + 1)); }},
        {"(", [&](const QByteArray& Xml) {
             if (!Xml.isEmpty())
                 officefiles::DeclarePartSize(File, "x.xml", quint32(Xml.size() - 1));
             else
                 officefiles::DeclarePartCrc(File, "x.xml", 1);
         }},
    };
    const auto Message = [](const std::function<void()>& Read) {
        try {
            Read();
        } catch (const EOfficeFileError& E) {
            return E.Message();
        }
        return QStringLiteral("read as sound");
    };
    // Each part and damage in pieces of another size, so that the table
    // meets every size from 1 to 16.
    qsizetype Piece = 0;
    for (const QByteArray& Xml : Parts) {
        for (const auto& [Reason, Damage] : Damages) {
            WritePart(Xml);
            Damage(Xml);
            const QString Expected = File + QStringLiteral(": part x.xml is damaged ") + QLatin1String(Reason);
            Piece = Piece % 16 + 1;
            const std::pair<std::string, TXmlPartBounds> Feeds[] = {
                {"whole", {}},
                {"in pieces of " + std::to_string(Piece), {Piece, TXmlPartBounds().MaxMarkupBytes}},
                {"under a markup bound", {Piece, 8}}};
            for (const auto& Feed : Feeds) {
                SCOPED_TRACE(Xml.left(60).toStdString() + ", " + Reason + ", " + Feed.first);
                const QString Got = Message([&] { ReadFile(File, Feed.second); });
                EXPECT_TRUE(Got.startsWith(Expected)) << Got.toStdString();
            }
            SCOPED_TRACE(Xml.left(60).toStdString() + ", " + Reason + ", refused by its reader");
            const QString Got = Message([&] {
                const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
                TXmlPartReader Reader(Package, "x.xml");
                if (Reader.NextWithin(-1))
                    Reader.Refuse(QStringLiteral("is refused by its reader"));
            });
            EXPECT_TRUE(Got.startsWith(Expected)) << Got.toStdString();
        }
    }
}

// A part that ends inside a name of 60 MiB cost 829 MB and 20 s and put
// the whole name (63 MB) into its message: it is refused once the markup
// the parser holds passes 4 MiB, within 10 s of processor time and a heap
// grown by 64 MB, its message short. A name of 3 MiB left open at the
// part's end is quoted short too.
TEST_F(OfficePackageTest, AHugeNameCostsLittleAndIsQuotedShort)
{
    const struct {
        const char* What;
        QByteArray Head;
        qint64 NameBytes;
        QByteArray Tail;
        const char* Reason;
    } Cases[] = {
        {"ends inside a name of 60 MiB", "<r><", qint64(60) << 20, "", "longer than 4194304 bytes"},
        {"a name of 60 MiB", "<r><", qint64(60) << 20, "/></r>", "longer than 4194304 bytes"},
        {"a name of 3 MiB left open", "<", qint64(3) << 20, "><", "inside <nnnn"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const QString File = FDir.filePath(QStringLiteral("name.zip"));
        officefiles::WritePackage(File, {officefiles::RepeatedPart("x.xml", Case.Head, "n", Case.NameBytes, Case.Tail)});
        const costlimits::TChildOutcome Outcome = costlimits::RunWithinLimits(
            [&]() -> std::string {
                try {
                    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
                    CheckXmlPart(Package, "x.xml");
                    return "was read";
                } catch (const EOfficeFileError& E) {
                    if (E.Message().size() > 600 || !E.Message().startsWith(File + QStringLiteral(": part x.xml ")) ||
                        !E.Message().contains(QLatin1String(Case.Reason)))
                        return E.Message().left(600).toStdString();
                    return {};
                }
            },
            10, 64);
        EXPECT_TRUE(Outcome.Done()) << costlimits::Describe(Outcome);
    }
}

// A workbook whose parts declare any name of an encoding on the list, in
// a spelling the reader takes (its case and separators generated, the
// seed printed), and hold every character it has beyond ASCII, reads
// those characters, as lxml and openpyxl read them ("UTF8", which Python
// takes for a code page, by lxml only). Before, every one but UTF-8,
// UTF-16, ISO-8859-1 and US-ASCII by expat's own names was refused as "in
// no encoding of a package", "latin1" and "cp1252" too.
TEST_F(OfficePackageTest, PartsReadInEveryListedEncodingAsOpenpyxlAndLxmlReadThem)
{
    std::mt19937 Random = officefiles::EncodingRandom("spellings");
    struct TCase {
        QByteArray Name;
        QString Text;
        QString File;
    };
    std::vector<TCase> Cases;
    for (const TPartEncoding& Encoding : PartEncodings()) {
        const QString Every = officefiles::EveryCharacterOf(Encoding);
        for (const QByteArray& Listed : officefiles::EncodingNames(Encoding)) {
            const QList<QByteArray> Spellings = officefiles::ReadSpellings(Listed, Encoding, Random);
            if (Spellings.isEmpty()) {
                ADD_FAILURE() << Listed.toStdString() << " is read in no spelling";
                continue;
            }
            const QByteArray Name = Spellings[qsizetype(Random() % quint32(Spellings.size()))];
            const QString File = FDir.filePath(QStringLiteral("enc-%1.xlsx").arg(Cases.size()));
            WriteEncodedWorkbook(File, Every, [&](const QString& Xml) { return officefiles::DeclaredIn(Xml, Encoding, Name); });
            Cases.push_back({Name, Every, File});
        }
    }
    QStringList Files;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name.toStdString());
        Files << Case.File;
        try {
            auto Reader = OpenWorkbook(Case.File);
            const officefiles::TSheetCells Cells = officefiles::SheetCells(*Reader, 0);
            ASSERT_EQ(Cells.size(), 2u);
            EXPECT_EQ(Cells.at({1, 1}).Text, Case.Text);
            EXPECT_EQ(Cells.at({2, 1}).Text, Case.Text);
        } catch (const EOfficeFileError& E) {
            ADD_FAILURE() << E.Message().toStdString();
        }
    }
    const std::vector<TOtherReading> Other = ReadByOpenpyxlAndLxml(Files);
    if (Other.empty())
        GTEST_SKIP() << "python3-openpyxl or python3-lxml is not installed: the encodings are not compared with them";
    ASSERT_EQ(Other.size(), Cases.size());
    for (size_t I = 0; I < Cases.size(); ++I) {
        SCOPED_TRACE(Cases[I].Name.toStdString());
        const QByteArray Expected = Cases[I].Text.toUtf8();
        EXPECT_EQ(Other[I].Lxml, Expected);
        if (Cases[I].Name.toUpper() != "UTF8") {
            EXPECT_EQ(Other[I].OpenpyxlA1, Expected);
            EXPECT_EQ(Other[I].OpenpyxlB1, Expected);
        }
    }
}

namespace {

// A code page of one byte a character as Python has it: its codec's
// name, its other names (aliases and codec modules, as Python compares
// them), each byte's character (-1 where undefined), and the code page on
// the list it is, if any.
struct TPythonCodePage {
    QByteArray Codec;
    QList<QByteArray> Names;
    std::array<int, 256> Characters{};
    const TPartEncoding* Listed = nullptr;
};

// Every code page of one byte a character that Python reads, ASCII where
// ASCII is (EBCDIC and the like are none of XML's), and those of the list;
// empty without Python.
std::vector<TPythonCodePage> PythonCodePages()
{
    QStringList Listed;
    for (const TPartEncoding& Encoding : PartEncodings())
        if (!QByteArray(Encoding.Name).startsWith("UTF"))
            Listed << QLatin1String(Encoding.Name);
    const std::optional<QByteArray> Printed = officefiles::RunPython(
        QStringLiteral("import sys, codecs, encodings, encodings.aliases, importlib, pkgutil\n"
                       "def codec(n):\n"
                       "    try:\n"
                       "        return codecs.lookup(n).name\n"
                       "    except LookupError:\n"
                       "        return None\n"
                       "def one_byte(m):\n"
                       "    try:\n"
                       "        t = getattr(importlib.import_module('encodings.' + m), 'decoding_table', None)\n"
                       "    except Exception:\n"
                       "        return False\n"
                       "    return isinstance(t, str) and len(t) == 256 and all(t[b] == chr(b) for b in range(128))\n"
                       "def char(own, b):\n"
                       "    try:\n"
                       "        c = bytes([b]).decode(own)\n"
                       "    except Exception:\n"
                       "        return -1\n"
                       "    return ord(c) if len(c) == 1 else -1\n"
                       "listed = {codec(n): n for n in sys.argv[1:]}\n"
                       "found = set(listed) | {codec(m) for _, m, _ in pkgutil.iter_modules(encodings.__path__) if one_byte(m)}\n"
                       "for own in sorted(found - {None}):\n"
                       "    names = {n for k, v in encodings.aliases.aliases.items() if codec(v) == own for n in (k, v)}\n"
                       "    print(own, listed.get(own, '-'), ' '.join(str(char(own, b)) for b in range(256)),\n"
                       "          ' '.join(sorted(names | {own})), sep='|')\n"),
        Listed);
    std::vector<TPythonCodePage> Pages;
    for (const QByteArray& Line : Printed.value_or(QByteArray()).split('\n')) {
        const QList<QByteArray> Fields = Line.split('|');
        if (Fields.size() != 4)
            continue;
        TPythonCodePage& Page = Pages.emplace_back();
        Page.Codec = Fields[0];
        for (const TPartEncoding& Encoding : PartEncodings())
            if (Fields[1] == Encoding.Name)
                Page.Listed = &Encoding;
        const QList<QByteArray> Characters = Fields[2].split(' ');
        for (size_t Byte = 0; Byte < Page.Characters.size() && qsizetype(Byte) < Characters.size(); ++Byte)
            Page.Characters[Byte] = Characters[qsizetype(Byte)].toInt();
        Page.Names = Fields[3].split(' ');
    }
    return Pages;
}

// The characters of a code page a test compares the readers in: each one
// above the C1 controls (which no writer puts into a cell) and DEL (ICU's
// tables of the IBM code pages, which lxml reads some names by, hold it at
// another byte), after an "x".
QString ComparedCharacters(const std::array<int, 256>& Characters)
{
    QString Text = QStringLiteral("x");
    for (int Byte = 0x7F; Byte < 0x100; ++Byte)
        if (const int C = Characters[size_t(Byte)]; C >= 0xA0 || C == 0x7F)
            Text += QChar(char16_t(C));
    return Text;
}

// The code pages left out whole, though each byte reads alike by some
// spellings of their names: by their usual names (iconv's, which lxml and
// LibreOffice read them by) a text reads otherwise than Python reads it.
// Windows-1255 and Windows-1258: iconv holds a letter back for a mark
// after it and joins them; Mac Roman and Mac Cyrillic: iconv has a
// character elsewhere. Each by its codec, the name, and the bytes.
struct TLeftOutWhole {
    const char* Codec;
    const char* Name;
    QByteArray Bytes;
};
const TLeftOutWhole LeftOutWhole[] = {
    {"cp1255", "windows-1255", "\xE0\xC8"},
    {"cp1258", "windows-1258", "a\xCC"},
    {"mac-roman", "macintosh", "\xC6"},
    {"mac-cyrillic", "maccyrillic", "\xFF"},
};

// Whether Python's expat (openpyxl's sheets and shared texts) and lxml
// (its workbook part) read each part as the text after its "x"; empty
// without them.
std::vector<bool> ReadAlikeByPythonAndLxml(const std::vector<std::pair<QByteArray, QString>>& Parts)
{
    QByteArray Input;
    for (const auto& [Part, Text] : Parts)
        Input += Part.toHex() + ' ' + Text.toUtf8().toHex() + '\n';
    const std::optional<QByteArray> Printed =
        officefiles::RunPython(QStringLiteral("import sys, xml.parsers.expat\nfrom lxml import etree\n"
                                              "def expat(part):\n"
                                              "    got = []\n"
                                              "    p = xml.parsers.expat.ParserCreate()\n"
                                              "    p.CharacterDataHandler = got.append\n"
                                              "    p.Parse(part, True)\n"
                                              "    return ''.join(got)\n"
                                              "def read(f, part):\n"
                                              "    try:\n"
                                              "        return f(part)\n"
                                              "    except Exception:\n"
                                              "        return None\n"
                                              "for line in sys.stdin:\n"
                                              "    part, text = (bytes.fromhex(w) for w in line.split())\n"
                                              "    want = text.decode()\n"
                                              "    both = read(expat, part) == want and "
                                              "read(lambda p: etree.fromstring(p).findtext('t'), part) == want\n"
                                              "    print(int(both))\n"),
                               {}, Input);
    std::vector<bool> Read;
    for (const QByteArray& Line : Printed.value_or(QByteArray()).split('\n'))
        if (!Line.isEmpty())
            Read.push_back(Line == "1");
    return Read;
}

// Spellings of a name a declaration may give, generated: every letter in
// a random case and its separators '-' or '_' at random; without its
// separators; with one more between a letter and a digit; with a '-'
// after it. Only names XML allows. The suite takes the first and one of
// the others at random, CFG_ENCODING_SPELLINGS=all every one.
QList<QByteArray> SpellingsAround(const QByteArray& Name, std::mt19937& Random)
{
    QByteArray Joined = Name;
    Joined.replace('-', "").replace('_', "");
    QByteArray Split = Name;
    for (qsizetype I = 1; I < Split.size(); ++I)
        if (std::isalpha(uchar(Split[I - 1])) && std::isdigit(uchar(Split[I]))) {
            Split.insert(I, Random() & 1 ? '-' : '_');
            break;
        }
    QList<QByteArray> Forms{Joined, Split, Name + '-'};
    if (qEnvironmentVariable("CFG_ENCODING_SPELLINGS") != u"all")
        Forms = {Forms[qsizetype(Random() % 3)]};
    QList<QByteArray> Spellings;
    for (const QByteArray& Form : QList<QByteArray>{Name} + Forms) {
        const QByteArray Spelling = officefiles::Spelled(Form, Random(), Random);
        if (!Spelling.isEmpty() && std::isalpha(uchar(Spelling[0])) && !Spellings.contains(Spelling))
            Spellings << Spelling;
    }
    return Spellings;
}

} // namespace

// A code page is read by every spelling of its names that openpyxl
// (Python's expat and codecs) and lxml both read as it, and by no other:
// every code page of one byte a character Python has, the list's or not,
// spellings generated from its names on the list and Python's (case, '-'
// or '_', a separator more or less, one at the end; the seed printed), each
// part holding each of the code page's characters (ComparedCharacters, as
// Python has them) read by the reader and by the two. So the list holds
// every code page the two read alike on every byte. Before, "latin-1",
// "iso8859-15", "latin9", "windows_1252", "koi8_r" and "cp874" were
// refused, which both read, and so were cp737, cp775, cp858, cp1125,
// KOI8-T, PT154, RK1048 and Mac Central European, which all three read
// alike (LibreOffice: EveryCodePageOnTheListReadsAsLibreOfficeReadsItOnEveryByte).
TEST_F(OfficePackageTest, EverySpellingOfACodePageTheOtherReadersReadAlikeIsReadAndNoOther)
{
    const std::vector<TPythonCodePage> Pages = PythonCodePages();
    if (Pages.empty())
        GTEST_SKIP() << "python3 is not installed: the spellings are not compared with its readers";
    std::mt19937 Random = officefiles::EncodingRandom("spellings");
    struct TCase {
        QByteArray Spelling;
        bool Read;
        bool LeftOut;
    };
    std::vector<TCase> Cases;
    std::vector<std::pair<QByteArray, QString>> Parts;
    std::vector<officefiles::TPartPieces> Package;
    for (const TPythonCodePage& Page : Pages) {
        QList<QByteArray> Names = Page.Names;
        if (Page.Listed)
            Names = officefiles::EncodingNames(*Page.Listed) + Names;
        const bool LeftOut = std::any_of(std::begin(LeftOutWhole), std::end(LeftOutWhole),
                                         [&](const TLeftOutWhole& Whole) { return Page.Codec == Whole.Codec; });
        const QString Text = ComparedCharacters(Page.Characters);
        QSet<QByteArray> Seen;
        for (const QByteArray& Name : Names)
            for (const QByteArray& Spelling : SpellingsAround(Name, Random)) {
                if (Seen.contains(Spelling))
                    continue;
                Seen.insert(Spelling);
                const QString Xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QLatin1String(Spelling) +
                                    QStringLiteral("\"?><r><t>") + Text + QStringLiteral("</t></r>");
                const QByteArray Part = officefiles::InCodePage(Xml, Page.Characters);
                Package.push_back(officefiles::WholePart("p" + std::to_string(Cases.size()) + ".xml", Part));
                Cases.push_back({Spelling, false, LeftOut});
                Parts.emplace_back(Part, Text);
            }
    }
    // Each spelling a part of one package, read by the reader.
    const QString File = FDir.filePath(QStringLiteral("spellings.zip"));
    officefiles::WritePackage(File, Package);
    const TOfficePackage Spelt(File, TOfficePackage::TMode::pmRead);
    for (size_t I = 0; I < Cases.size(); ++I)
        try {
            TXmlPartReader Reader(Spelt, Package[I].Name);
            Cases[I].Read = Reader.NextWithin(-1) && Reader.NextWithin(0) && Reader.ElementText() == Parts[I].second;
            while (Reader.NextWithin(-1)) {
            }
        } catch (const EOfficeFileError&) {
            Cases[I].Read = false;
        }
    const std::vector<bool> Other = ReadAlikeByPythonAndLxml(Parts);
    if (Other.empty())
        GTEST_SKIP() << "python3-lxml is not installed: the spellings are not compared with its reader";
    ASSERT_EQ(Other.size(), Cases.size());
    size_t Read = 0;
    for (size_t I = 0; I < Cases.size(); ++I) {
        if (Cases[I].LeftOut)
            EXPECT_FALSE(Cases[I].Read) << Cases[I].Spelling.toStdString() << " of a code page left out is read";
        else
            EXPECT_EQ(Cases[I].Read, Other[I]) << Cases[I].Spelling.toStdString() << (Other[I] ? " is read by both" : " is not");
        Read += Cases[I].Read;
    }
    std::printf("%zu code pages, %zu spellings, %zu of them read\n", Pages.size(), Cases.size(), Read);
    for (const char* Named : {"latin-1", "iso8859-15", "latin9", "windows_1252", "koi8_r", "cp874", "cp737", "ibm775", "cp858",
                              "cp1125", "KOI8-T", "pt154", "rk1048", "MacCentralEurope"})
        EXPECT_NE(FindPartEncoding(Named), nullptr) << Named;
    // Why those are left out: their text reads otherwise.
    std::vector<std::pair<QByteArray, QString>> Marked;
    for (const TLeftOutWhole& Whole : LeftOutWhole) {
        const auto Page = std::find_if(Pages.begin(), Pages.end(), [&](const TPythonCodePage& P) { return P.Codec == Whole.Codec; });
        ASSERT_NE(Page, Pages.end()) << Whole.Codec;
        QString Text;
        for (const char Byte : Whole.Bytes)
            Text += QChar(char16_t(Page->Characters[quint8(Byte)]));
        Marked.emplace_back("<?xml version=\"1.0\" encoding=\"" + QByteArray(Whole.Name) + "\"?><r><t>" + Whole.Bytes + "</t></r>",
                            Text);
    }
    EXPECT_EQ(ReadAlikeByPythonAndLxml(Marked), std::vector<bool>(std::size(LeftOutWhole), false));
}

namespace {

// A workbook of one sheet per code page of the list, each sheet's part in
// it declared by its registered name: from A1 down a cell for each of the
// bytes given, the sheets named "S1" on.
void WriteCodePageBook(const QString& File, const std::vector<std::pair<const TPartEncoding*, QByteArray>>& Sheets)
{
    std::vector<std::pair<QString, QString>> Rows;
    for (const auto& [Encoding, Bytes] : Sheets) {
        QString Cells;
        for (qsizetype Row = 1; Row <= Bytes.size(); ++Row)
            Cells += QStringLiteral("<row r=\"%1\"><c r=\"A%1\" t=\"inlineStr\"><is><t>%2</t></is></c></row>")
                         .arg(Row)
                         .arg(QChar(char16_t(quint8(Bytes[Row - 1]))));
        Rows.emplace_back(QStringLiteral("S%1").arg(Rows.size() + 1), Cells);
    }
    // Each part's text is ASCII but the bytes of the cells, there as the
    // characters of their numbers: written as ISO-8859-1, they are those bytes.
    std::vector<officefiles::TPartPieces> Parts;
    size_t Sheet = 0;
    for (const auto& [Part, Text] : officefiles::WorkbookPackageTexts(Rows)) {
        const char* Encoding = Part.starts_with("xl/worksheets/") ? Sheets[Sheet++].first->Name : "UTF-8";
        Parts.push_back(officefiles::WholePart(Part, "<?xml version=\"1.0\" encoding=\"" + QByteArray(Encoding) + "\"?>" +
                                                         Text.toLatin1()));
    }
    officefiles::WritePackage(File, Parts);
}

} // namespace

// Every code page on the list reads each byte as LibreOffice reads it: a
// workbook of a sheet for each code page, a cell for each byte from 0x7F
// on that it holds a character at, in its registered name; and a sheet of
// the bytes it leaves undefined, which our reader refuses and LibreOffice
// shows nothing of but control characters (it shows a sheet it cannot
// read empty). With the spellings' test above, what all three read alike
// on every byte. Before, cp737, cp775, cp858, cp1125, KOI8-T, PT154,
// RK1048 and Mac Central European were refused, which all three read
// alike.
TEST_F(OfficePackageTest, EveryCodePageOnTheListReadsAsLibreOfficeReadsItOnEveryByte)
{
    std::vector<std::pair<const TPartEncoding*, QByteArray>> Sheets;
    std::vector<bool> Undefined;
    for (const TPartEncoding& Encoding : PartEncodings()) {
        if (QByteArray(Encoding.Name).startsWith("UTF"))
            continue;
        const std::optional<std::array<int, 256>> Characters = textcodec::LibxmlCodePage(Encoding.Name);
        ASSERT_TRUE(Characters) << Encoding.Name;
        QByteArray Bytes[2];  // held, left undefined
        for (int Byte = 0x7F; Byte < 0x100; ++Byte)
            Bytes[(*Characters)[size_t(Byte)] < 0] += char(Byte);
        for (int Left = 0; Left < 2; ++Left)
            if (!Bytes[Left].isEmpty()) {
                Sheets.emplace_back(&Encoding, Bytes[Left]);
                Undefined.push_back(Left);
            }
    }
    const QString File = FDir.filePath(QStringLiteral("codepages.xlsx"));
    WriteCodePageBook(File, Sheets);
    const auto Reader = OpenWorkbook(File);
    std::vector<QStringList> Ours(Sheets.size());
    for (size_t I = 0; I < Sheets.size(); ++I) {
        SCOPED_TRACE(std::string(Sheets[I].first->Name) + (Undefined[I] ? ", undefined bytes" : ""));
        try {
            for (const auto& [Place, Cell] : officefiles::SheetCells(*Reader, int(I)))
                Ours[I] << Cell.Text;
            EXPECT_FALSE(Undefined[I]) << "read";
            EXPECT_EQ(Ours[I].size(), Sheets[I].second.size());
        } catch (const EOfficeFileError& E) {
            EXPECT_TRUE(Undefined[I]) << E.Message().toStdString();
        }
    }
    QString Why;
    const officefiles::TShownSheets Shown = officefiles::ShownByLibreOffice({File}, FDir.filePath(QStringLiteral("office")), Why);
    if (Shown.empty())
        GTEST_SKIP() << Why.toStdString();
    const auto& Book = Shown.at(QStringLiteral("codepages"));
    for (size_t I = 0; I < Sheets.size(); ++I) {
        SCOPED_TRACE(std::string(Sheets[I].first->Name) + (Undefined[I] ? ", undefined bytes" : ""));
        QStringList Office;
        if (const auto Sheet = Book.find(QStringLiteral("S%1").arg(I + 1)); Sheet != Book.end())
            for (const QStringList& Row : Sheet->second)
                Office << Row.value(0);
        if (!Undefined[I]) {
            EXPECT_EQ(Office, Ours[I]);
            continue;
        }
        for (const QString& Text : Office)
            for (const QChar C : Text)
                EXPECT_TRUE(C.unicode() >= 0x80 && C.unicode() < 0xA0) << "LibreOffice shows U+" << std::hex << int(C.unicode());
    }
}

// Two bytes of each code page on the list read as the characters its
// published table gives them: the tests that read every character of a
// code page write it by the table the reader reads most code pages with,
// so that without Python to compare with a wrong table read back as
// written. A code page added to the list without its row here fails.
TEST_F(OfficePackageTest, EachCodePageReadsTwoOfItsBytesAsItsPublishedTableHasThem)
{
    const struct {
        const char* Name;
        const char* Bytes;
        const char16_t* Characters;
    } Cases[] = {
        {"ISO-8859-1", "\xA4\xD0", u"\u00A4\u00D0"},
        {"ISO-8859-2", "\xA1\xA2", u"\u0104\u02D8"},
        {"ISO-8859-3", "\xA1\xA2", u"\u0126\u02D8"},
        {"ISO-8859-4", "\xA1\xA2", u"\u0104\u0138"},
        {"ISO-8859-5", "\xA1\xA2", u"\u0401\u0402"},
        {"ISO-8859-6", "\xAC\xBB", u"\u060C\u061B"},
        {"ISO-8859-7", "\xA1\xA2", u"\u2018\u2019"},
        {"ISO-8859-8", "\xAA\xBA", u"\u00D7\u00F7"},
        {"ISO-8859-9", "\xD0\xDD", u"\u011E\u0130"},
        {"ISO-8859-10", "\xA1\xA2", u"\u0104\u0112"},
        {"ISO-8859-11", "\xA1\xA2", u"\u0E01\u0E02"},
        {"ISO-8859-13", "\xA1\xA5", u"\u201D\u201E"},
        {"ISO-8859-14", "\xA1\xA2", u"\u1E02\u1E03"},
        {"ISO-8859-15", "\xA4\xA6", u"\u20AC\u0160"},
        {"ISO-8859-16", "\xA1\xA2", u"\u0104\u0105"},
        {"windows-1250", "\x80\x8C", u"\u20AC\u015A"},
        {"windows-1251", "\x80\x81", u"\u0402\u0403"},
        {"windows-1252", "\x83\x8E", u"\u0192\u017D"},
        {"windows-1253", "\x80\xA1", u"\u20AC\u0385"},
        {"windows-1254", "\x80\xD0", u"\u20AC\u011E"},
        {"windows-1256", "\x80\x81", u"\u20AC\u067E"},
        {"windows-1257", "\x80\x8D", u"\u20AC\u00A8"},
        {"cp874", "\x80\xA1", u"\u20AC\u0E01"},
        {"KOI8-R", "\x80\xA4", u"\u2500\u2553"},
        {"KOI8-U", "\x80\xA4", u"\u2500\u0454"},
        {"KOI8-T", "\x80\x81", u"\u049B\u0493"},
        {"PT154", "\x80\x81", u"\u0496\u0492"},
        {"RK1048", "\x80\xAA", u"\u0402\u0492"},
        {"cp737", "\x80\x81", u"\u0391\u0392"},
        {"IBM775", "\x80\x81", u"\u0106\u00FC"},
        {"IBM437", "\x80\x9D", u"\u00C7\u00A5"},
        {"IBM850", "\x80\xD0", u"\u00C7\u00F0"},
        {"IBM852", "\x80\x85", u"\u00C7\u016F"},
        {"IBM855", "\x80\x81", u"\u0452\u0402"},
        {"IBM857", "\x80\x8D", u"\u00C7\u0131"},
        {"IBM858", "\x80\xD5", u"\u00C7\u20AC"},
        {"IBM860", "\x80\x84", u"\u00C7\u00E3"},
        {"IBM861", "\x80\x8B", u"\u00C7\u00D0"},
        {"IBM862", "\x80\x81", u"\u05D0\u05D1"},
        {"IBM863", "\x80\x84", u"\u00C7\u00C2"},
        {"IBM865", "\x80\xAF", u"\u00C7\u00A4"},
        {"IBM866", "\x80\x81", u"\u0410\u0411"},
        {"IBM869", "\x86\x88", u"\u0386\u00B7"},
        {"cp1125", "\x80\xF2", u"\u0410\u0490"},
        {"TIS-620", "\xA1\xA2", u"\u0E01\u0E02"},
        {"hp-roman8", "\xA1\xA2", u"\u00C0\u00C2"},
        {"maccentraleurope", "\x80\x81", u"\u00C4\u0100"},
    };
    QSet<QByteArray> Named;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Named.insert(Case.Name);
        const QByteArray Part = "<?xml version=\"1.0\" encoding=\"" + QByteArray(Case.Name) + "\"?><r><t>" +
                                QByteArray(Case.Bytes) + "</t></r>";
        EXPECT_EQ(Read(Part).Texts, QStringList{QString::fromUtf16(Case.Characters)});
    }
    for (const TPartEncoding& Encoding : PartEncodings()) {
        const QByteArray Name = Encoding.Name;
        EXPECT_TRUE(Named.contains(Name) || Name.startsWith("UTF") || Name == "US-ASCII") << Name.toStdString();
    }
}

// An encoding off the list is refused naming it and the encodings read:
// those openpyxl refuses (of several bytes a character, UTF-7, a name no
// one knows) and Windows-1258, which lxml reads composed and openpyxl not.
// A name that is none of XML's ("ISO_8859-1:1987") makes the declaration
// malformed, which the parser refuses.
TEST_F(OfficePackageTest, EncodingsOffTheListAreRefusedByNameAsOtherReadersRefuseThem)
{
    const struct {
        const char* Name;
        const char* Text;  // its bytes as Python's codec of the name writes them
    } Cases[] = {
        {"Shift_JIS", "\x93\xfa\x96\x7b"}, {"EUC-JP", "\xc6\xfc\xcb\xdc"}, {"GB2312", "\xc8\xd5\xb1\xbe"},
        {"Big5", "\xa4\xe9\xa5\xbb"},      {"UTF-7", "+ZeVnLA-"},           {"windows-1258", "o\xcc"},
        {"x-unknown", "\xe9"},
    };
    QStringList Files;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString File = FDir.filePath(QStringLiteral("off-%1.xlsx").arg(Files.size()));
        // The text's bytes as they are, in place of the "@".
        WriteEncodedWorkbook(File, QStringLiteral("@"), [&](const QString& Xml) {
            return (QStringLiteral("<?xml version=\"1.0\" encoding=\"") + QLatin1String(Case.Name) +
                    QStringLiteral("\"?>") + Xml)
                .toUtf8()
                .replace('@', Case.Text);
        });
        Files << File;
        QString Message;
        try {
            auto Reader = OpenWorkbook(File);
            officefiles::SheetCells(*Reader, 0);
        } catch (const EOfficeFileError& E) {
            Message = E.Message();
        }
        EXPECT_TRUE(Message.startsWith(File + QStringLiteral(": part _rels/.rels is in the encoding ") +
                                       QLatin1String(Case.Name) +
                                       QStringLiteral(", which is not read; the parts of a package are read in UTF-8, "
                                                      "UTF-16, US-ASCII, ISO-8859-1, ISO-8859-2")))
            << Message.toStdString();
    }
    EXPECT_TRUE(Refusal("<?xml version=\"1.0\" encoding=\"ISO_8859-1:1987\"?><r/>").contains(QLatin1String("not well-formed")));
    const std::vector<TOtherReading> Other = ReadByOpenpyxlAndLxml(Files);
    if (Other.empty())
        GTEST_SKIP() << "python3-openpyxl or python3-lxml is not installed: the refusals are not compared with theirs";
    ASSERT_EQ(Other.size(), std::size(Cases));
    for (size_t I = 0; I < std::size(Cases); ++I) {
        SCOPED_TRACE(Cases[I].Name);
        if (std::strcmp(Cases[I].Name, "windows-1258") == 0) {
            ASSERT_TRUE(Other[I].OpenpyxlA1 && Other[I].Lxml);
            EXPECT_NE(*Other[I].OpenpyxlA1, *Other[I].Lxml);
        } else {
            EXPECT_FALSE(Other[I].OpenpyxlA1.has_value());
        }
    }
}

// The issue's part, and parts in other encodings and shapes of their head,
// read the same (or are refused alike) whatever the size of the pieces the
// parser is handed, every first cut from the first byte to the last. A
// part declaring "UTF8" was refused as "unknown encoding" where its
// declaration fell into two pieces.
TEST_F(OfficePackageTest, APartReadsTheSameWhereverItsPiecesSplit)
{
    const QByteArray Parts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF8\"?><r a=\"\xC3\xA9\"><t>x\xC3\xA9y</t></r>",
        "\xEF\xBB\xBF<?xml version='1.0' encoding = 'utf8'?>\n<r a=\"\xF0\x9F\x98\x80\"><t>\xE2\x82\xAC</t></r>",
        "<?xml version=\"1.0\" encoding=\"latin1\"?><r a=\"\xE9\"><t>x\xE9y</t></r>",
        "<?xml version=\"1.0\" encoding=\"cp1252\" standalone=\"yes\"?><r a=\"\x80\"><t>\x9C</t></r>",
        "<?xml version=\"1.0\"\r\n encoding=\"KOI8-R\"?><r a=\"\xC1\"><t>\xD6</t></r>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\x80\"><t>\xE9</t></r>",
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r a=\"\x93\xfa\"/>",
        "<?xml version=\"1.0\" encoding=\"cp1252\"?><r a=\"\x81\"/>",
        "<?xml-stylesheet href=\"a\"?><r a=\"\xC3\xA9\"/>",
        "<?xml version=\"1.0\"?><r a=\"b\"><t>\xC3\xA9</t></r>",
        "<r a=\"\xC3\xA9\"/>",
        officefiles::InUtf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\xC3\xA9\"><t>\xF0\x9F\x98\x80</t></r>"), false, true),
        officefiles::InUtf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><r a=\"\xC3\xA9\"/>"), true, true).mid(2),
        officefiles::InUtf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"latin1\"?><r/>"), false, true),
        // A broken declaration naming an encoding (the fuzz target's): the
        // parser's refusal in every cut, not the name's in some.
        "<?xml versio<?xml version=\"0n=\"0.0\" encoding=\"Shift_JIS\"?><r/>",
        // Junk after the root (the fuzz target's): the parser names it by
        // where its input was cut ("invalid token" whole, "junk after
        // document element" in pieces of 2 bytes), the reader by the root.
        "<r/>xr/<>",
        "<r>\n</r> <r/>",
        "<r/><!-- a -- b -->",
        "<r/>\n<?pi x?>x",
        officefiles::InUtf16(QStringLiteral("<r/>xr/<>"), false, true),
    };
    for (const QByteArray& Part : Parts) {
        SCOPED_TRACE(QString::fromLatin1(Part.toHex()).toStdString());
        const QString File = WritePart(Part);
        const auto ReadIn = [&](qsizetype Piece) -> std::pair<QStringList, QString> {
            try {
                const TPartRead Read = ReadFile(File, {Piece, TXmlPartBounds().MaxMarkupBytes});
                return {QStringList{Read.A, Read.B} + Read.Texts, QString()};
            } catch (const EOfficeFileError& E) {
                return {QStringList(), E.Message()};
            }
        };
        const auto Whole = ReadIn(TXmlPartBounds().PieceBytes);
        for (qsizetype Piece = 1; Piece <= Part.size(); ++Piece)
            EXPECT_EQ(ReadIn(Piece), Whole) << "pieces of " << Piece;
    }
    // What the whole reads gave: the issue's part reads, a code page too.
    EXPECT_EQ(Read(Parts[0]).Texts, QStringList{QString::fromUtf8("x\xC3\xA9y")});
    EXPECT_EQ(Read(Parts[3]).A, QString::fromUtf8("\xE2\x82\xAC"));
    EXPECT_EQ(Read(Parts[5]).Texts, QStringList{QString::fromUtf8("\xC3\xA9")});
    EXPECT_TRUE(Refusal(Parts[7]).contains(QLatin1String("invalid token"))) << Refusal(Parts[7]).toStdString();
    EXPECT_TRUE(Refusal(Parts[13]).contains(QLatin1String("is in UTF-16 but declares the encoding latin1")))
        << Refusal(Parts[13]).toStdString();
}

// A part read whole and held in pieces (TOfficePackage::ReadPieces), each
// let go as the parser takes it, reads as the part read as a stream,
// whatever the held pieces and the pieces fed to the parser: a character
// of several bytes, a UTF-16 pair, a tag and a text split between them.
TEST_F(OfficePackageTest, APartHeldInPiecesReadsAsItsStream)
{
    const QByteArray Parts[] = {
        "<?xml version=\"1.0\"?><r a=\"\xC3\xA9x\" b=\"&amp;\"><t>one \xF0\x9F\x98\x80</t><t/><t>three</t></r>",
        officefiles::InUtf16(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\xF0\x9F\x98\x80\"><t>\xC3\xA9</t></r>"), true, true),
        "<r a=\"1\"><t>" + QByteArray("x").repeated(300) + "</t><t><![CDATA[<y>]]></t></r>",
    };
    for (const QByteArray& Part : Parts) {
        SCOPED_TRACE(QString::fromLatin1(Part.toHex()).toStdString());
        const QString File = WritePart(Part);
        const TPartRead Stream = ReadFile(File);
        const auto Listed = [](const TPartRead& R) { return QStringList{R.A, R.B} + R.Texts; };
        for (qsizetype Held = 1; Held <= Part.size() + 1; Held += Held < 16 ? 1 : 13)
            for (const qsizetype Fed : {qsizetype(1), qsizetype(7), TXmlPartBounds().PieceBytes})
                EXPECT_EQ(Listed(ReadFile(File, {Fed, TXmlPartBounds().MaxMarkupBytes}, Held)), Listed(Stream))
                    << "held in pieces of " << Held << ", fed in pieces of " << Fed;
    }
}

// Every name the list gives an encoding, as it is spelled there (and in
// the documents), reads as that encoding. "cp_gr" was listed and refused
// (ICU, which libxml2 reads that spelling by, has two of the code page's
// characters elsewhere); "cp-gr", which iconv knows, reads.
TEST(PartEncodingsTest, EveryNameOnTheListReadsAsItsEncoding)
{
    for (const TPartEncoding& Encoding : PartEncodings())
        for (const QByteArray& Name : officefiles::EncodingNames(Encoding))
            EXPECT_EQ(FindPartEncoding(Name), &Encoding) << Name.toStdString() << " of " << Encoding.Name;
}

namespace {

// Every element of a part in order, as its depth and attributes "n" and
// "PartName", as far as it reads, and the refusal it ends with.
struct TPartEvents {
    QStringList Elements;
    QString Refusal;
    bool operator==(const TPartEvents&) const = default;
};

void PrintTo(const TPartEvents& Events, std::ostream* Out)
{
    *Out << Events.Elements.join(u' ').toStdString() << " | " << Events.Refusal.toStdString();
}

TPartEvents ReadEvents(const QString& File, const TXmlPartBounds& Bounds)
{
    TPartEvents Events;
    try {
        const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
        TXmlPartReader Reader(Package, "x.xml", Bounds);
        while (Reader.NextWithin(-1))
            Events.Elements << QString::number(Reader.Depth()) + Reader.Attribute("n") + Reader.Attribute("PartName");
    } catch (const EOfficeFileError& E) {
        Events.Refusal = E.Message();
    }
    return Events;
}

// A part and what it yields: its elements as ReadEvents lists them, and
// the end of its refusal (empty: it reads).
struct TDeferredPart {
    const char* What;
    QByteArray Bytes;
    QStringList Elements;
    QString Refusal;
};

// Parts whose last tags a parser that puts off its reparse held back in
// pieces: the strict workbook's content types (in pieces of 52 bytes, its
// checksum wrong, 6 elements of 7 came before "damaged (CRC error)"), a
// long tag before a short end, a long comment at the end, UTF-16 whose
// lone surrogate cuts a piece short after a long tag, and UTF-16 ending
// in a high surrogate.
std::vector<TDeferredPart> DeferredParts()
{
    const QByteArray Long = QByteArray("x").repeated(200);
    const QString LongText = QString::fromLatin1(Long);
    const QString Lone = QStringLiteral("is not well-formed XML (it holds a lone surrogate, UTF-16 that does not decode)");
    return {
        {"content types",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<ct:Types xmlns:ct=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<ct:Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<ct:Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<ct:Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<ct:Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<ct:Override PartName=\"/xl/sharedStrings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "<ct:Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></ct:Types>",
         {"0", "1", "1", "1/xl/workbook.xml", "1/xl/worksheets/sheet1.xml", "1/xl/sharedStrings.xml", "1/xl/styles.xml"},
         {}},
        {"a long tag, a short end", "<r n=\"r\"><c n=\"a\" v=\"" + Long + "\"/><c n=\"b\"/></r>", {"0r", "1a", "1b"}, {}},
        {"a long comment at the end", "<r n=\"r\"><c n=\"a\"/></r><!--" + Long + "-->", {"0r", "1a"}, {}},
        {"UTF-16, a lone surrogate after a long tag",
         officefiles::InUtf16(QStringLiteral("<r n=\"r\"><c n=\"a\" v=\"") + LongText + QStringLiteral("\"/><c n=\"b\"/>"), false, true) +
             Unit(0xDC00, false) + officefiles::InUtf16(QStringLiteral("</r>"), false, false),
         {"0r", "1a", "1b"},
         Lone},
        {"UTF-16, a high surrogate at the end",
         officefiles::InUtf16(QStringLiteral("<r n=\"r\"><c n=\"a\" v=\"") + LongText + QStringLiteral("\"/><c n=\"b\"/>"), true, true) +
             Unit(0xD83D, true),
         {"0r", "1a", "1b"},
         Lone},
    };
}

// Each part with its checksum right and wrong, read whole and in pieces of
// every size from 1 byte to its length with Deferral: the elements and
// refusal given, the same whole and in pieces; with a wrong checksum every
// element before "damaged (CRC error)".
void ExpectReadAlikeInPieces(const QString& File, TReparseDeferral Deferral)
{
    const auto Crc = [](const QByteArray& Xml) {
        return quint32(crc32(0, reinterpret_cast<const Bytef*>(Xml.constData()), uInt(Xml.size())));
    };
    for (const TDeferredPart& Part : DeferredParts()) {
        for (const bool WrongChecksum : {false, true}) {
            officefiles::WritePackage(File, {officefiles::WholePart("x.xml", Part.Bytes)});
            if (WrongChecksum)
                officefiles::DeclarePartCrc(File, "x.xml", ~Crc(Part.Bytes));
            const QString Refusal = WrongChecksum ? QStringLiteral("is damaged (CRC error)") : Part.Refusal;
            const TPartEvents Expected{Part.Elements, Refusal.isEmpty() ? QString() : File + QStringLiteral(": part x.xml ") + Refusal};
            for (qsizetype Piece = 1; Piece <= Part.Bytes.size() + 1; ++Piece) {
                const qsizetype Bytes = Piece <= Part.Bytes.size() ? Piece : TXmlPartBounds().PieceBytes;
                EXPECT_EQ(ReadEvents(File, {Bytes, TXmlPartBounds().MaxMarkupBytes, Deferral}), Expected)
                    << Part.What << (WrongChecksum ? ", its checksum wrong" : "") << ", in pieces of " << Bytes;
            }
        }
    }
}

} // namespace

// A part yields the same elements, and the same refusal, whole and in
// pieces of every size, its checksum right or wrong, with the parser as
// the library has it. Where expat put off its reparse (Debian's security
// update of 2.5), the last tags of a short last piece were held back and
// the checksum read after the last byte refused the part before they came.
TEST_F(OfficePackageTest, APartYieldsTheSameElementsWholeAndInPiecesItsChecksumRightOrWrong)
{
    ExpectReadAlikeInPieces(FDir.filePath(QStringLiteral("part.zip")), TReparseDeferral::rdLibrary);
}

// The same with expat's reparse deferral switched on and off, where this
// build's expat can switch it.
TEST_F(OfficePackageTest, APartYieldsTheSameElementsWithTheReparseDeferralOnAndOff)
{
    if (!XmlReparseDeferralSwitchable())
        GTEST_SKIP() << "this expat cannot switch its reparse deferral (XML_SetReparseDeferralEnabled): "
                        "the parts are read as the library has it only";
    for (const TReparseDeferral Deferral : {TReparseDeferral::rdOn, TReparseDeferral::rdOff}) {
        SCOPED_TRACE(Deferral == TReparseDeferral::rdOn ? "deferral on" : "deferral off");
        ExpectReadAlikeInPieces(FDir.filePath(QStringLiteral("part.zip")), Deferral);
    }
}

// The documents list the encodings read, with their other names, as the
// list the reader checks and its message give them.
TEST(PartEncodingsTest, TheDocumentsListTheEncodingsRead)
{
    QFile Doc(testpaths::Fixture(QStringLiteral("../../docs/grid.md")));
    ASSERT_TRUE(Doc.open(QIODevice::ReadOnly));
    QStringList Rows;
    for (const QByteArray& Line : Doc.readAll().split('\n'))
        if (Line.startsWith("| encoding of a part |") || (!Rows.isEmpty() && Line.startsWith("|")))
            Rows << QString::fromUtf8(Line);
        else if (!Rows.isEmpty())
            break;
    QStringList Listed{QStringLiteral("| encoding of a part | also named |"), QStringLiteral("|---|---|")};
    for (const TPartEncoding& Encoding : PartEncodings())
        Listed << QStringLiteral("| %1 | %2 |").arg(QLatin1String(Encoding.Name),
                                                   QString::fromLatin1(Encoding.Aliases).trimmed().replace(u' ', QStringLiteral(", ")));
    EXPECT_EQ(Rows.join(u'\n').toStdString(), Listed.join(u'\n').toStdString());
}

namespace {

// A walk's events as a log: "<depth:name a=value" at a start (the names
// asked for among "r", "c", "v"; attributes "r", "t" and "r:id"),
// ">depth" at an end, the texts in quotes; it raises at the start of an
// element named RaiseAt, and pauses at every end where Pausing.
class TEventLog : public IXmlPartHandler {
public:
    TEventLog(TXmlPartReader& Xml, bool Pausing = false, const char* RaiseAt = nullptr)
        : FXml(Xml), FPausing(Pausing), FRaiseAt(RaiseAt)
    {
    }
    void Start(int Depth, const TXmlStart& Element) override
    {
        if (FRaiseAt && Element.IsNamed(FRaiseAt))
            throw Exception(QStringLiteral("the handler raised"));
        Log += QStringLiteral("<%1:").arg(Depth);
        for (const char* Name : {"r", "c", "v"})
            if (Element.IsNamed(Name))
                Log += QLatin1String(Name);
        for (const char* Name : {"r", "t", "r:id"})
            if (const QByteArrayView Value = Element.AttributeUtf8(Name); !Value.isNull())
                Log += QStringLiteral(" %1=%2").arg(QLatin1String(Name), String::fromUtf8(Value));
    }
    void End(int Depth) override
    {
        Log += QStringLiteral(">%1").arg(Depth);
        if (FPausing)
            FXml.Pause();
    }
    void Text(QByteArrayView Utf8) override { Log += u'"' + String::fromUtf8(Utf8) + u'"'; }
    QString Log;

private:
    TXmlPartReader& FXml;
    bool FPausing;
    const char* FRaiseAt;
};

} // namespace

// A walk hands on each start with its depth, names and attributes as the
// reader matches them (by namespace; "r:id" by the relationships
// namespace), each end and the texts (a text may come in pieces: joined
// in the log by the quotes between them), the same in pieces of every
// size and paused at every end: the number of pauses is the number of
// ends. Damage is raised once the events before it are handed on.
TEST_F(OfficePackageTest, AWalkHandsOnThePartsEventsAsTheParserReportsThem)
{
    const QByteArray Part = QByteArray("<x:r xmlns:x=\"") + MainNs +
                            "\" xmlns:o=\"urn:other\" xmlns:k=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships\"><x:c r=\"A1\" t=\"s\" k:id=\"rId1\"><x:v>1&amp;<![CDATA[2]]></x:v></x:c>"
                            "<o:c r=\"B1\"/><c x:t=\"n\">z</c></x:r>";
    const QString File = WritePart(Part);
    const auto Joined = [](QString Log) { return Log.remove(QStringLiteral("\"\"")); };
    const QString Expected = QStringLiteral("<0:r<1:c r=A1 t=s r:id=rId1<2:v\"1&2\">2>1<1: r=B1>1<1:\"z\">1>0");
    for (qsizetype Piece = 1; Piece <= Part.size(); ++Piece) {
        SCOPED_TRACE(Piece);
        const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
        TXmlPartReader Whole(Package, "x.xml", TXmlPartBounds{Piece, TXmlPartBounds().MaxMarkupBytes});
        TEventLog Log(Whole);
        EXPECT_FALSE(Whole.Walk(Log));
        EXPECT_EQ(Joined(Log.Log).toStdString(), Expected.toStdString());
        TXmlPartReader Paused(Package, "x.xml", TXmlPartBounds{Piece, TXmlPartBounds().MaxMarkupBytes});
        TEventLog PausedLog(Paused, true);
        int Pauses = 0;
        while (Paused.Walk(PausedLog))
            ++Pauses;
        EXPECT_EQ(Joined(PausedLog.Log), Joined(Log.Log));
        EXPECT_EQ(Pauses, 5);
    }
    const QString Damaged = WritePart("<r><c r=\"A1\"/><c r=\"A2\"></r>");
    const TOfficePackage Package(Damaged, TOfficePackage::TMode::pmRead);
    TXmlPartReader Xml(Package, "x.xml");
    TEventLog Log(Xml);
    try {
        Xml.Walk(Log);
        ADD_FAILURE() << "a part of a mismatched tag walked";
    } catch (const EOfficeFileError& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("mismatched tag inside <c>"))) << E.Message().toStdString();
    }
    EXPECT_EQ(Log.Log.toStdString(), "<0:<1: r=A1>1<1: r=A2");
}

// What a walk's handler raises ends the walk there, raised as it was: no
// event after it is handed on.
TEST_F(OfficePackageTest, AWalkEndsWhereItsHandlerRaises)
{
    const QString File = WritePart(QByteArray("<r xmlns=\"") + MainNs + "\"><c r=\"A1\"/><v/><c r=\"A2\"/></r>");
    const TOfficePackage Package(File, TOfficePackage::TMode::pmRead);
    TXmlPartReader Xml(Package, "x.xml");
    TEventLog Log(Xml, false, "v");
    try {
        Xml.Walk(Log);
        ADD_FAILURE() << "the handler's exception was lost";
    } catch (const EOfficeFileError&) {
        ADD_FAILURE() << "the handler's exception became another";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("the handler raised"));
    }
    EXPECT_EQ(Log.Log.toStdString(), "<0:r<1:c r=A1>1");
}

// The tags of a part's text, as the writer edits it: each start tag (an
// empty element's whole), end tag, with its place in the text and its name
// and attributes as written (namespace declarations among them, either
// quote, blanks and line ends around them), each value as written and as
// XML reads it; comments, processing instructions and CDATA sections are
// no tags, and the texts between the tags come as read. A text whose
// declaration names another encoding is read as the UTF-8 it is.
TEST(XmlTagScanTest, TagsComeWithTheirPlacesAndTheirAttributesAsWrittenAndAsRead)
{
    const QByteArray Text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<x:r xmlns:x='u' a = \"&#65;\tb\">"
                            "<!-- <c> --><?pi >?>\xC3\xA9<c\n r='1' t=\"&lt;\"/><f>a&amp;<![CDATA[<b>]]></f></x:r>";
    TXmlTagScan Scan(Text);
    QStringList Tags;
    TXmlTagScan::TTag Tag;
    while (Scan.Next(Tag)) {
        QString Line = QStringLiteral("%1 %2 %3 [%4]").arg(int(Tag.Kind)).arg(QString::fromUtf8(Tag.Name))
                           .arg(QString::fromUtf8(Text.sliced(Tag.From, Tag.To - Tag.From)), String::fromUtf8(Scan.TextBefore()));
        for (const TXmlTagScan::TAttribute& A : Tag.Attributes)
            Line += QStringLiteral(" %1=%2|%3").arg(String::fromUtf8(A.Name), String::fromUtf8(A.Raw), String::fromUtf8(A.Value));
        Tags << Line;
    }
    EXPECT_EQ(Tags, QStringList({
                        QStringLiteral("0 x:r <x:r xmlns:x='u' a = \"&#65;\tb\"> [] xmlns:x=u|u a=&#65;\tb|A b"),
                        QString::fromUtf8("1 c <c\n r='1' t=\"&lt;\"/> [\xC3\xA9] r=1|1 t=&lt;|<"),
                        QStringLiteral("0 f <f> []"),
                        QStringLiteral("2 f </f> [a&<b>]"),
                        QStringLiteral("2 x:r </x:r> []"),
                    }));
}

} // namespace office_package_test
