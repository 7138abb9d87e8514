// XML files: loading and its errors, encodings, saving and atomic replace,
// and the published device descriptions read through the layer.
#include "platform/XmlDoc.h"

#include "common/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace xml_file_test {

using namespace xml;

namespace {

// A file that cannot be opened is reported but does not stop the test; the caller's comparison
// then fails on what was read.
QByteArray ReadBytes(const QString& FileName)
{
    QFile file(FileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return file.readAll();
}

// A failed ASSERT here returns only from this helper, not from the test.
void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << FileName.toStdString();
    ASSERT_EQ(file.write(Bytes), Bytes.size());
}

// Gives the message of the EXMLError that Action throws, or a marker text when it throws nothing;
// any other exception passes through.
String Raised(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EXMLError& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

QStringList Entries(const QString& Folder)
{
    // Hidden and system entries are listed too, and . and .. are left out, so a leftover temporary
    // file shows whatever its name.
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Lowers the file size limit for a while, as a full disk would stop a write.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes)
    {
        // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of
        // ending the process; the old handler and limit are kept for the destructor.
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &FOld);
        rlimit limit = FOld;
        limit.rlim_cur = Bytes;
        // Only the soft limit is lowered; Active tells whether setrlimit took it, and the test
        // asserts that before it relies on the limit.
        FActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        // The limit is restored before the handler, so the signal's default action never applies
        // while the low limit is in force.
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    bool Active() const { return FActive; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
    bool FActive = false;
};

// One line per node, walked by index through the layer.
void LayerSignature(const TXMLNode& Node, QStringList& Out)
{
    // Walks by Child(i) and AttributeName(a), so the index access is what gets compared with the
    // parser; each line holds the type number, the name, name=value for each attribute, and the
    // text for nodes that are not elements.
    for (int i = 0; i < Node.ChildCount(); ++i) {
        const TXMLNode child = Node.Child(i);
        QString line = QString::number(int(child.NodeType())) + QLatin1Char(' ') + child.NodeName();
        for (int a = 0; a < child.AttributeCount(); ++a)
            line += QLatin1Char(' ') + child.AttributeName(a) + QLatin1Char('=') +
                    *child.Attribute(child.AttributeName(a));
        // An element adds no text, since its children's texts already stand on their own lines.
        if (child.NodeType() != TNodeType::ntElement)
            line += QLatin1Char(' ') + child.Text();
        Out.append(line);
        // Depth first: a node's descendants follow its own line, in the same order ParserSignature
        // walks.
        LayerSignature(child, Out);
    }
}

// The same, from the parser alone.
void ParserSignature(pugi::xml_node Node, QStringList& Out)
{
    // Indexed by pugixml's node_type: the names the layer gives to unnamed nodes, such as "#text"
    // for PCDATA at 3 and "#comment" at 5; elements, processing instructions and declarations take
    // their own names instead.
    static const char* const names[] = {"", "#document", "", "#text", "#cdata-section", "#comment", "", "", ""};
    for (pugi::xml_node child = Node.first_child(); child; child = child.next_sibling()) {
        const bool named = child.type() == pugi::node_element || child.type() == pugi::node_pi ||
                           child.type() == pugi::node_declaration;
        // The parser numbers its node types in the layer's order.
        QString line = QString::number(int(child.type())) + QLatin1Char(' ') +
                       QString::fromUtf8(named ? child.name() : names[child.type()]);
        for (pugi::xml_attribute attr = child.first_attribute(); attr; attr = attr.next_attribute())
            line += QLatin1Char(' ') + QString::fromUtf8(attr.name()) + QLatin1Char('=') +
                    QString::fromUtf8(attr.value());
        if (child.type() != pugi::node_element)
            line += QLatin1Char(' ') + QString::fromUtf8(child.value());
        Out.append(line);
        ParserSignature(child, Out);
    }
}

} // namespace

TEST(XmlFile, LoadErrorsNameTheFileAndThePosition)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings fixture also gives the text of the truncated case below.
    const QByteArray settings = ReadBytes(testpaths::Fixture(QStringLiteral("xml/settings-prolog.xml")));
    ASSERT_FALSE(settings.isEmpty());
    // A folder under an .xml name, to check the message for a path that is not a file.
    QDir(dir.path()).mkdir(QStringLiteral("folder.xml"));

    struct Case {
        const char* Name;
        std::optional<QByteArray> Bytes;   // none: not written
        const char* Says;
    };
    const Case cases[] = {
        {"missing.xml", std::nullopt, "not found"},
        {"folder.xml", std::nullopt, "folder"},
        {"empty.xml", QByteArray(), "is empty"},
        {"blank.xml", QByteArray("\r\n  \r\n"), "no root element at line 3, column 1"},
        {"malformed.xml", QByteArray("<Conf_Settings>\r\n<lastlang><language>x</lastlang>\r\n</Conf_Settings>"),
         "start-end tags mismatch at line 2, column "},
        {"truncated.xml", settings.left(settings.indexOf("</lastlang>") + 5), "at line 8, column "},
        {"two-roots.xml", QByteArray("<a/>\n<b/>"), "more than one root element at line 2, column 1"},
        {"text-after.xml", QByteArray("<a/>\n\n  junk"), "text outside the root element at line 3, column 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = dir.filePath(QString::fromLatin1(c.Name));
        // missing.xml and folder.xml are not written.
        if (c.Bytes)
            WriteBytes(name, *c.Bytes);
        TXMLDocument doc;
        // Loaded first, so the checks below show that a failed load empties the document rather
        // than keeping <old/>.
        doc.LoadFromString(QStringLiteral("<old/>"));
        const String message = Raised([&] { doc.LoadFromFile(name); });
        // The message must name the file in quotes.
        EXPECT_TRUE(message.contains(QLatin1Char('"') + name + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.Says))) << message.toStdString();
        EXPECT_TRUE(doc.DocumentElement().IsNull());
        // FileName stays empty after a failed load.
        EXPECT_TRUE(doc.FileName().isEmpty());
    }
}

TEST(XmlFile, SavedFileIsUtf8WithoutMarkDeclarationOrIndentation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("Pantovisor.xml"));
    TXMLDocument doc;
    TXMLNode root = doc.AppendElement(QStringLiteral("Conf_Settings"));
    // Letters beyond ASCII show the bytes: ç is C3 A7 and € is E2 82 AC in UTF-8, with no
    // byte-order mark before the root.
    root.AppendElement(QStringLiteral("lastlang")).AppendElement(QStringLiteral("language")).SetText(String::fromUtf8("Français €"));
    doc.AppendComment(QStringLiteral("SW_VERSION = 1.003"));

    doc.SaveToFile(name);
    EXPECT_EQ(ReadBytes(name).toStdString(),
              "<Conf_Settings><lastlang><language>Fran\xC3\xA7" "ais \xE2\x82\xAC</language></lastlang>"
              "</Conf_Settings><!--SW_VERSION = 1.003-->");
    // A successful save records the name in FileName.
    EXPECT_EQ(doc.FileName(), name);

    // With Declaration but no Indent, the declaration stands directly before the root, with no
    // line break.
    doc.SaveToFile(name, {.Declaration = true, .Indent = false});
    EXPECT_TRUE(ReadBytes(name).startsWith("<?xml version=\"1.0\"?><Conf_Settings>"));

    TXMLDocument empty;
    // A document without a root is refused, and no file is created, not even an empty one.
    EXPECT_TRUE(Raised([&] { empty.SaveToFile(dir.filePath(QStringLiteral("none.xml"))); }).contains(QLatin1String("root")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.xml"))));
}

TEST(XmlFile, CommentsBeforeAndAfterTheRootSurviveSaveAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TXMLDocument doc;
    doc.LoadFromFile(testpaths::Fixture(QStringLiteral("xml/settings-prolog.xml")));
    EXPECT_EQ(doc.DocumentElement().FindChild("lastlang").FindChild("language").Text(), QStringLiteral("Deutsch"));

    const QString copy = dir.filePath(QStringLiteral("copy.xml"));
    doc.SaveToFile(copy);
    TXMLDocument again;
    again.LoadFromFile(copy);
    EXPECT_EQ(again.FileName(), copy);
    EXPECT_EQ(again.SaveToString(), doc.SaveToString());
    const TXMLNode top = again.Node();
    // The fixture has six top-level nodes: the declaration first, the hand-written comment at 2,
    // the root at 4 and the trailing comment at 5.
    ASSERT_EQ(top.ChildCount(), 6);
    EXPECT_EQ(top.Child(0).NodeType(), TNodeType::ntDeclaration);
    EXPECT_EQ(top.Child(2).Text(), QStringLiteral(" written by hand "));
    EXPECT_EQ(top.Child(4), again.DocumentElement());
    EXPECT_EQ(top.Child(5).NodeType(), TNodeType::ntComment);
    EXPECT_EQ(top.Child(5).Text(), QStringLiteral("SW_VERSION = 1.003"));
    // Text inside the root keeps its blanks through the save and load.
    EXPECT_EQ(again.DocumentElement().Child(1).Text(), QStringLiteral(" options "));
}

TEST(XmlFile, FailedSaveLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray oldBytes("<IOLink_SetAccess version=\"old\"/><!--SW_VERSION = 1.003-->");
    TXMLDocument doc;
    TXMLNode root = doc.AppendElement(QStringLiteral("IOLink_SetAccess"));
    // 2000 channels make the new file larger than 8192 bytes, twice the 4096-byte limit set below,
    // so the disk-full case fails partway through its write.
    for (int i = 0; i < 2000; ++i)
        root.AppendElement(QStringLiteral("Channel")).SetAttribute(QStringLiteral("Name"), QStringLiteral("channel %1").arg(i));
    const QByteArray newBytes = doc.SaveToBytes({});
    ASSERT_GT(newBytes.size(), 8192);

    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString existing = dir.filePath(QStringLiteral("sub/IOLink_SetAccess.xml"));
    // A name that leaves no room for the temporary file's longer name.
    const QString longName = dir.filePath(QStringLiteral("sub/") + QString(250, QLatin1Char('n')) + QStringLiteral(".xml"));
    // A folder under the target's name, so the save must not replace it.
    QDir(dir.path()).mkdir(QStringLiteral("sub/folder.xml"));

    struct Case {
        const char* Name;
        QString Target;
    };
    const Case cases[] = {
        {"folder missing", dir.filePath(QStringLiteral("missing/IOLink_SetAccess.xml"))},
        {"target is a folder", dir.filePath(QStringLiteral("sub/folder.xml"))},
        {"temporary file cannot be created", longName},
        {"disk full while writing", existing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the old bytes in existing, and also in the target when its folder
        // exists and it is not itself a folder.
        WriteBytes(existing, oldBytes);
        if (QFileInfo(c.Target).dir().exists() && !QFileInfo(c.Target).isDir())
            WriteBytes(c.Target, oldBytes);
        // The entries of sub before the save; a file that the failed save leaves there shows up as
        // a difference.
        const QStringList before = Entries(dir.filePath(QStringLiteral("sub")));

        String message;
        // Only the disk-full case lowers the limit, and the limit object ends with its block, so
        // the successful save at the end writes without it.
        if (std::string(c.Name) == "disk full while writing") {
            TFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Active());
            message = Raised([&] { doc.SaveToFile(c.Target); });
        } else {
            message = Raised([&] { doc.SaveToFile(c.Target); });
        }

        EXPECT_TRUE(message.contains(QLatin1Char('"') + c.Target + QLatin1Char('"'))) << message.toStdString();
        EXPECT_EQ(Entries(dir.filePath(QStringLiteral("sub"))), before) << "a temporary file was left behind";
        EXPECT_EQ(ReadBytes(existing), oldBytes);
        // Where the target is a file, it keeps the old bytes: the failed save did not replace it.
        if (QFileInfo(c.Target).isFile()) {
            EXPECT_EQ(ReadBytes(c.Target), oldBytes);
        }
        // The document was never saved, and no failed attempt sets FileName.
        EXPECT_EQ(doc.FileName(), QString());
    }

    // And the same save succeeds where it can.
    doc.SaveToFile(existing);
    EXPECT_EQ(ReadBytes(existing), newBytes);
}

TEST(XmlFile, EncodingsAreDecodedAndTheDeclarationNamesUtf8)
{
    const char* const fixtures[] = {
        "xml/utf8-bom.xml", "xml/utf16le-bom.xml", "xml/utf16be-bom.xml", "xml/windows-1252.xml", "xml/iso-8859-1.xml",
    };
    for (const char* fixture : fixtures) {
        SCOPED_TRACE(fixture);
        TXMLDocument doc;
        // Each fixture holds the same texts in a different encoding, and each must read as the
        // same characters.
        doc.LoadFromFile(testpaths::Fixture(QString::fromLatin1(fixture)));
        const TXMLNode texts = doc.DocumentElement();
        EXPECT_EQ(texts.NodeName(), QStringLiteral("Texts"));
        EXPECT_EQ(texts.FindChild("Text").Attribute("value"), String::fromUtf16(u"\u20AC \u00E4\u00DF \u0160 \u0178"));
        EXPECT_EQ(texts.FindChild("Name").Text(), String::fromUtf16(u"Gr\u00FC\u00DFe \u201Ax\u2018"));
        const String saved = doc.SaveToString();
        // The saved text starts with a declaration naming UTF-8, whatever the encoding of the file
        // it was loaded from.
        EXPECT_TRUE(saved.startsWith(QLatin1String(R"(<?xml version="1.0" encoding="UTF-8"?><Texts>)")))
            << saved.toStdString();
    }
}

// A file in the encoding it declares reads as its characters, whatever
// the encoding (the names Qt's converters know, aliases too); one that
// declares none reads as UTF-8 where its bytes are, else as Windows-1252;
// 16- and 32-bit forms by their mark or their first bytes.
TEST(XmlFile, EveryEncodingReadsAsItsCharacters)
{
    // The text stands once in an attribute and once as element text, so both are decoded; its
    // bytes are given as they are in the named encoding.
    const auto In = [](const char* Encoding, const QByteArray& Text) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"") + Encoding + "\"?>\r\n<r v=\"" + Text + "\">" + Text +
               "</r>";
    };
    // The whole document, declaration included, is encoded in a 16- or 32-bit form with an
    // optional mark in front; ä and a code point above 0xFFFF test both a single unit and a pair.
    const auto Wide = [](const char* Form, const QByteArray& Mark, const char* Encoding) {
        QStringEncoder Encoder(Form);
        return Mark + QByteArray(Encoder(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><r v=\"\u00E4\U0001F600\">"
                                                        "\u00E4\U0001F600</r>")
                                             .arg(QLatin1String(Encoding))));
    };
    // In "ISO-8859-1 as Windows-1252" byte 0x80 must read as €, the character Windows-1252 puts
    // there; in "undeclared Windows-1252" byte 0xE4 followed by "lte" is not UTF-8, so the file is
    // read as Windows-1252.
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char16_t* Text;
    } Cases[] = {
        {"ISO-8859-2", In("ISO-8859-2", "\xB9\xE8"), u"\u0161\u010D"},
        {"ISO-8859-7", In("ISO-8859-7", "\xE1\xC8"), u"\u03B1\u0398"},
        {"ISO-8859-15", In("ISO-8859-15", "K\xE4lte \xA4 \xBD"), u"K\u00E4lte \u20AC \u0153"},
        {"windows-1250", In("windows-1250", "\x9A\x8E"), u"\u0161\u017D"},
        {"windows-1251", In("windows-1251", "\xC6\xE6"), u"\u0416\u0436"},
        {"KOI8-R", In("KOI8-R", "\xF6\xD6"), u"\u0416\u0436"},
        {"Shift_JIS", In("Shift_JIS", "\x82\xA0\x93\xFA"), u"\u3042\u65E5"},
        {"GB2312", In("GB2312", "\xD6\xD0\xCE\xC4"), u"\u4E2D\u6587"},
        {"an alias", In("latin2", "\xB9"), u"\u0161"},
        {"ISO-8859-1 as Windows-1252", In("ISO-8859-1", "\x80\xE4"), u"\u20AC\u00E4"},
        {"undeclared Windows-1252", "<r v=\"Temperatur K\xE4lte \x80\">Temperatur K\xE4lte \x80</r>",
         u"Temperatur K\u00E4lte \u20AC"},
        {"undeclared UTF-8", "<?xml version=\"1.0\"?><r v=\"\xC3\xA4\">\xC3\xA4</r>", u"\u00E4"},
        {"UTF-16LE without mark", Wide("UTF-16LE", "", "UTF-16"), u"\u00E4\U0001F600"},
        {"UTF-16BE with mark", Wide("UTF-16BE", "\xFE\xFF", "UTF-16BE"), u"\u00E4\U0001F600"},
        {"UTF-32BE without mark", Wide("UTF-32BE", "", "UTF-32"), u"\u00E4\U0001F600"},
        {"UTF-32LE with mark", Wide("UTF-32LE", QByteArray("\xFF\xFE\0\0", 4), "UTF-32LE"), u"\u00E4\U0001F600"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("table.xml"));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The same file name is rewritten for each case and loaded into a fresh document.
        WriteBytes(file, Case.Bytes);
        TXMLDocument doc;
        doc.LoadFromFile(file);
        EXPECT_EQ(doc.DocumentElement().Attribute("v"), String::fromUtf16(Case.Text));
        EXPECT_EQ(doc.DocumentElement().Text(), String::fromUtf16(Case.Text));
    }
}

// Nothing is replaced: a name no converter knows, bytes that are not of
// the encoding, a mark or first bytes against the declaration are refused
// with the file and the encoding named.
TEST(XmlFile, AnEncodingThatCannotBeReadIsRefusedByName)
{
    // Puts a zero byte after each ASCII byte, the UTF-16LE form of that text, with no mark.
    const auto Utf16LE = [](const char* Ascii) {
        QByteArray Units;
        for (const char* C = Ascii; *C; ++C)
            Units += QByteArray(1, *C) + '\0';
        return Units;
    };
    // The file declared UTF-16 is one-byte ASCII text, and the seven-byte file after the UTF-16LE
    // mark ends on half a unit; neither matches the encoding it names.
    const struct {
        QByteArray Bytes;
        const char* Named;
    } Cases[] = {
        {"<?xml version=\"1.0\" encoding=\"X-NO-SUCH\"?><r/>", "\"X-NO-SUCH\", which no converter here knows"},
        {"<?xml version=\"1.0\" encoding=\"Locale\"?><r/>", "\"Locale\", which no converter here knows"},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x82</r>", "not Shift_JIS, the encoding it declares"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-7\"?><r>\xAE</r>", "not ISO-8859-7, the encoding it declares"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>K\xE4lte</r>", "not UTF-8, the encoding it declares"},
        {"\xEF\xBB\xBF<r>K\xE4lte</r>", "not UTF-8, the encoding its byte-order mark names"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", "not UTF-16, the encoding it declares"},
        {QByteArray("\xFF\xFE<\0r\0/", 7), "not UTF-16LE, the encoding its byte-order mark names"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r/>",
         "begins with the byte-order mark of UTF-8 but declares the encoding \"ISO-8859-15\""},
        {"\xFF\xFE" + Utf16LE("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"),
         "begins with the byte-order mark of UTF-16LE but declares the encoding \"UTF-8\""},
        {Utf16LE("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><r/>"),
         "begins as UTF-16LE but declares the encoding \"UTF-16BE\""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("table.xml"));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Named);
        WriteBytes(file, Case.Bytes);
        TXMLDocument doc;
        const String message = Raised([&] { doc.LoadFromFile(file); });
        // The message begins with the file named in quotes.
        EXPECT_TRUE(message.startsWith(QStringLiteral("XML file \"%1\" ").arg(file))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(Case.Named))) << message.toStdString();
        EXPECT_TRUE(doc.DocumentElement().IsNull());
        // The file is only read: its bytes are the same after the refusal.
        EXPECT_EQ(ReadBytes(file), Case.Bytes);
    }
}

// A declared name is the file's words: its refusal quotes it escaped and
// shortened, so that no control character of the file reaches a message
// box or a console, and a name of 64 KB does not fill either.
TEST(XmlFile, ARefusedEncodingNameIsQuotedEscapedAndShortened)
{
    const QByteArray Long(64 * 1024, 'X');
    // Built from the array's size less its closing zero, so the zero byte inside "UTF\0-8" is kept
    // rather than ending the text.
    const auto Bytes = [](const auto& Literal) { return QByteArray(Literal, qsizetype(sizeof Literal - 1)); };
    // Each control character becomes \x and two hex digits, a CR LF pair becomes one blank, and
    // the 65536-byte name is cut to its first 300 characters followed by "...".
    const struct {
        QByteArray Bytes;
        QString Quoted;
    } Cases[] = {
        {Bytes("<?xml version=\"1.0\" encoding=\"UTF\0-8\"?><r/>"), "\"UTF\\x00-8\", which no converter"},
        {"<?xml version=\"1.0\" encoding=\"\x1B[2J\x07\"?><r/>", "\"\\x1B[2J\\x07\", which no converter"},
        {"<?xml version=\"1.0\" encoding=\"" + Long + "\"?><r/>",
         "\"" + QString(Long.left(300)) + "...\", which no converter"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO\r\n8859\x7F\"?><r/>",
         "declares the encoding \"ISO 8859\\x7F\""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("table.xml"));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Quoted.left(60).toStdString());
        WriteBytes(file, Case.Bytes);
        TXMLDocument doc;
        const String message = Raised([&] { doc.LoadFromFile(file); });
        EXPECT_TRUE(message.contains(Case.Quoted)) << message.left(400).toStdString();
        // No character below 0x20 may reach the message, whether from the quoted name or
        // elsewhere.
        EXPECT_FALSE(std::any_of(message.begin(), message.end(), [](QChar C) { return C.unicode() < 0x20; }));
        // The message stays under 400 characters beyond the file name's length, though the name in
        // the file is 65536 bytes long.
        EXPECT_LT(message.size(), file.size() + 400);
    }
}

TEST(XmlFile, PositionsInUtf16FilesCountCharactersAsInUtf8)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString utf16 = testpaths::Fixture(QStringLiteral("xml/utf16le-malformed.xml"));
    const QString utf8 = dir.filePath(QStringLiteral("malformed-utf8.xml"));
    const QByteArray bytes = ReadBytes(utf16);
    // Skips the first two bytes, reads the rest as 16-bit units and writes them as UTF-8: the same
    // characters, in a file where some take a different number of bytes.
    WriteBytes(utf8, QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                        (bytes.size() - 2) / 2).toUtf8());
    TXMLDocument doc;
    const String fromUtf16 = Raised([&] { doc.LoadFromFile(utf16); });
    const String fromUtf8 = Raised([&] { doc.LoadFromFile(utf8); });
    const qsizetype at16 = fromUtf16.indexOf(QLatin1String(" at line 3, column "));
    const qsizetype at8 = fromUtf8.indexOf(QLatin1String(" at line 3, column "));
    ASSERT_GE(at16, 0) << fromUtf16.toStdString();
    ASSERT_GE(at8, 0) << fromUtf8.toStdString();
    EXPECT_EQ(fromUtf16.mid(at16), fromUtf8.mid(at8));
}

TEST(XmlFile, DeviceDescriptionsReadThroughTheLayerAsTheParserSeesThem)
{
    const QString shared = testpaths::SharedData();
    if (shared.isEmpty())
        GTEST_SKIP() << "no published device descriptions beside the project";
    const QFileInfoList files = QDir(shared + QStringLiteral("/iodd")).entryInfoList({QStringLiteral("*.xml")}, QDir::Files);
    if (files.isEmpty())
        GTEST_SKIP() << "no published device descriptions beside the project";
    const String xsi = QString::fromLatin1(XSI_NAMESPACE);

    for (const QFileInfo& file : files) {
        SCOPED_TRACE(file.fileName().toStdString());
        TXMLDocument doc;
        doc.LoadFromFile(file.filePath());
        pugi::xml_document parsed;
        // The flags keep comments, declarations, processing instructions and doctypes as well, the
        // kinds of node the layer keeps, so both signatures list the same nodes.
        ASSERT_TRUE(parsed.load_file(QFile::encodeName(file.filePath()).constData(),
                                     pugi::parse_default | pugi::parse_comments | pugi::parse_declaration |
                                         pugi::parse_pi | pugi::parse_doctype));

        QStringList viaLayer, viaParser;
        LayerSignature(doc.Node(), viaLayer);
        ParserSignature(parsed, viaParser);
        // Sizes are compared first, so a missing node ends this file's check with a short message
        // instead of a long list comparison.
        ASSERT_EQ(viaLayer.size(), viaParser.size());
        EXPECT_EQ(viaLayer, viaParser);

        // Every xsi:type the parser sees, the layer finds by namespace.
        int typedByParser = 0, typedByLayer = 0;
        // The parser counts the elements its query finds with an xsi:type attribute; the layer
        // below counts through AttributeNS by namespace, and the two counts must match.
        for (const pugi::xpath_node& hit : parsed.select_nodes("//*[@xsi:type]"))
            typedByParser += hit.node() ? 1 : 0;
        // Walks by FirstChild and NextSibling rather than by index, so the sibling links get
        // checked here as well.
        std::function<void(const TXMLNode&)> count = [&](const TXMLNode& node) {
            for (TXMLNode child = node.FirstChild(); child; child = child.NextSibling()) {
                if (child.AttributeNS(xsi, QStringLiteral("type")))
                    ++typedByLayer;
                count(child);
            }
        };
        count(doc.DocumentElement());
        EXPECT_EQ(typedByLayer, typedByParser);
        EXPECT_GT(typedByLayer, 0);

        const TXMLNode primary = doc.DocumentElement().FindChild("ExternalTextCollection").FindChild("PrimaryLanguage");
        // xml:lang is found under the fixed xml namespace, which no declaration in the file needs
        // to bind.
        EXPECT_EQ(primary.AttributeNS(XML_NAMESPACE, "lang"), QStringLiteral("en"));

        // Saved and loaded again, the document is the same.
        TXMLDocument again;
        // Saved to a string and loaded again, the tree must give the same signature as the first
        // load.
        again.LoadFromString(doc.SaveToString());
        QStringList reloaded;
        LayerSignature(again.Node(), reloaded);
        EXPECT_EQ(reloaded, viaLayer);
    }
}

} // namespace xml_file_test
