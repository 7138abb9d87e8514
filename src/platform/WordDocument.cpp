/*
 * Writes a word-processing package holding one table, or adds a table to the body of an existing
 * package's word/document.xml. A new document is built as a pugixml tree and written through
 * TOfficePackage. For an existing one, TBodyScan streams the part with QXmlStreamReader and turns
 * the reader's UTF-16 offsets into byte offsets through TUtf8Offsets, yielding a TBodyPlace.
 * NewContent renders the caption, table and any trailing paragraph with TWordBuilder, using the
 * body's own prefix. AppendToDocument then splices those bytes in at that offset, so every other
 * byte of the part is left as it was.
 */
#include "platform/WordDocument.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <sstream>

namespace platform {

namespace {

const char* const WordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

const char* const ContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

// The package relationship that names word/document.xml as the main part.
const char* const PackageRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

[[noreturn]] void DocumentFail(const String& FileName, const String& Reason)
{
    throw EOfficeFileError(FileName + QStringLiteral(": ") + Reason);
}

// Drops what XML 1.0 text cannot hold: units below 0x20 other than tab, and U+FFFE and U+FFFF. LF
// is dropped too, so callers must split lines before this.
std::string Utf8WithoutControls(const String& Text)
{
    String Safe;
    for (const QChar C : Text)
        if ((C.unicode() >= 0x20 || C == u'\t') && C.unicode() != 0xFFFE && C.unicode() != 0xFFFF)
            Safe += C;
    return Safe.toStdString();
}

// Builds paragraphs and tables with the "w" prefix of the document body.
class TWordBuilder {
public:
    explicit TWordBuilder(std::string Prefix) : FPrefix(std::move(Prefix)) {}

    // A paragraph with Text as runs split at line breaks (CR LF, LF or a
    // lone CR, each one break), aligned.
    pugi::xml_node Paragraph(pugi::xml_node Parent, pugi::xml_node Before, const String& Text,
                             TDocAlignment Alignment = TDocAlignment::daLeft) const
    {
        // A null Before appends at the end of Parent; otherwise the paragraph is inserted in front
        // of Before.
        pugi::xml_node P = Before ? Parent.insert_child_before(Name("p").c_str(), Before) : Parent.append_child(Name("p").c_str());
        // Left is the default alignment, so no paragraph properties are written for it.
        if (Alignment != TDocAlignment::daLeft)
            P.append_child(Name("pPr").c_str()).append_child(Name("jc").c_str()).append_attribute(Name("val").c_str()) =
                Alignment == TDocAlignment::daRight ? "right" : "center";
        // Empty text gives a paragraph with no run. NewContent relies on this for the paragraph it
        // puts after a table.
        if (Text.isEmpty())
            return P;
        pugi::xml_node Run = P.append_child(Name("r").c_str());
        // CR LF is replaced before lone CRs; otherwise it would count as two breaks. For example,
        // "a\r\nb\rc" becomes "a\nb\nc": three lines in one run, joined by two w:br.
        const QStringList Lines = String(Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n').split(u'\n');
        for (qsizetype I = 0; I < Lines.size(); ++I) {
            if (I > 0)
                Run.append_child(Name("br").c_str());
            pugi::xml_node T = Run.append_child(Name("t").c_str());
            // Without xml:space="preserve", leading and trailing spaces of a line may be dropped
            // by readers. The xml prefix is fixed, so it takes no body prefix.
            T.append_attribute("xml:space") = "preserve";
            T.text() = Utf8WithoutControls(Lines[I]).c_str();
        }
        return P;
    }

    pugi::xml_node Table(pugi::xml_node Parent, pugi::xml_node Before, const TDocTable& Rows) const
    {
        pugi::xml_node Tbl = Before ? Parent.insert_child_before(Name("tbl").c_str(), Before) : Parent.append_child(Name("tbl").c_str());
        pugi::xml_node Pr = Tbl.append_child(Name("tblPr").c_str());
        pugi::xml_node Width = Pr.append_child(Name("tblW").c_str());
        // A width of 0 with type auto leaves column widths to the reader.
        Width.append_attribute(Name("w").c_str()) = 0;
        Width.append_attribute(Name("type").c_str()) = "auto";
        pugi::xml_node Grid = Tbl.append_child(Name("tblGrid").c_str());
        // The grid has as many columns as the first row; later rows get exactly the cells they
        // hold.
        const size_t Cols = Rows.empty() ? 0 : Rows.front().size();
        for (size_t C = 0; C < Cols; ++C)
            Grid.append_child(Name("gridCol").c_str());
        for (const auto& Row : Rows) {
            pugi::xml_node Tr = Tbl.append_child(Name("tr").c_str());
            for (const TDocCell& Cell : Row)
                Paragraph(Tr.append_child(Name("tc").c_str()), pugi::xml_node(), Cell.Text, Cell.Alignment);
        }
        return Tbl;
    }

private:
    // Prefix "w:" gives "w:p". An empty prefix gives unprefixed names for a body in a default
    // namespace.
    std::string Name(const char* Local) const { return FPrefix + Local; }
    std::string FPrefix;
};

// Where a document part takes the new content. The part is read as a
// stream: a tree of a whole part costs many times its bytes, and the bytes
// around the new content stay as they were.
struct TBodyPlace {
    std::string Prefix;       // of the body's elements ("w:")
    // Set when the body's end is read. For an empty body it points at the "/" of "/>".
    qsizetype At = -1;        // the byte the content goes before
    bool NeedsParagraph = false;
    // "<w:body/>": its "/>", at At, becomes the end of a start tag, the
    // content and an end tag.
    bool EmptyBody = false;
    // The body's qualified name, e.g. "w:body", used to write its end tag.
    QByteArray BodyName;
};

// Byte offsets of the UTF-16 offsets the stream reader gives, asked in
// rising order.
class TUtf8Offsets {
public:
    explicit TUtf8Offsets(const QByteArray& Bytes) : FBytes(Bytes)
    {
        // Units are counted from after a UTF-8 byte order mark, so its three bytes are skipped up
        // front.
        if (Bytes.startsWith("\xEF\xBB\xBF"))
            FByte = 3;
    }
    qsizetype ByteAt(qint64 Unit)
    {
        // The walk only moves forward, which is why offsets must be asked in rising order.
        while (FUnit < Unit && FByte < FBytes.size()) {
            const uchar Lead = uchar(FBytes[FByte]);
            // The lead byte gives the sequence length. A four-byte sequence is two UTF-16 units:
            // 0xC3 takes 2 bytes for 1 unit, while 0xF0 takes 4 bytes for 2 units.
            const int Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
            // Clamped, so a truncated sequence at the end cannot step past the data.
            FByte = std::min(FBytes.size(), FByte + Length);
            FUnit += Length == 4 ? 2 : 1;
        }
        return FByte;
    }

private:
    const QByteArray& FBytes;
    qsizetype FByte = 0;
    qint64 FUnit = 0;
};

bool IsUtf8Xml(const QByteArray& Bytes, const QXmlStreamReader& Xml)
{
    // A UTF-16 byte order mark, or a zero byte among the first two bytes, means a wide encoding.
    // The byte offsets TUtf8Offsets computes would be wrong for it.
    const bool Wide = Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF") ||
                      (Bytes.size() > 1 && (Bytes[0] == '\0' || Bytes[1] == '\0'));
    return !Wide && (Xml.documentEncoding().isEmpty() ||
                     Xml.documentEncoding().compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0);
}

bool IsElement(const QXmlStreamReader& Xml, const char* Name)
{
    return Xml.name() == QLatin1StringView(Name);
}

// Reads a document part as a stream for the place of new content: after
// the element of the body holding Bookmark's start (or the start itself),
// else before the body's final section properties, else at the body's end.
// A table at the end or before the section properties gets a paragraph
// after it.
class TBodyScan {
public:
    TBodyScan(const QByteArray& Part, const String& Bookmark) : FPart(Part), FBookmark(Bookmark), FXml(Part), FOffsets(Part)
    {
        FXml.setNamespaceProcessing(false);
    }
    // Raises naming the file and the part when the part is no document.
    TBodyPlace Place(const String& FileName, const std::string& PartName);

private:
    // False at a root that is no document.
    bool StartElement();
    void EndElement();
    bool StartsBookmark() const;
    // Where the tag the reader has just read begins.
    qsizetype TagStart() { return FPart.lastIndexOf('<', FOffsets.ByteAt(FXml.characterOffset()) - 1); }

    const QByteArray& FPart;
    String FBookmark;
    QXmlStreamReader FXml;
    TUtf8Offsets FOffsets;
    TBodyPlace FPlace;
    // Starts at -1 so the root is depth 0, the body 1 and the body's children 2.
    int FDepth = -1;
    bool FInBody = false;
    bool FBodySeen = false;
    // The byte just after the body's start tag. The body's end reading the same offset means the
    // body was written "<w:body/>".
    qsizetype FBodyTagEnd = -1;
    bool FAnchorSeen = false;
    // Start of the first body child after the child where the bookmark start was seen.
    qsizetype FAfterAnchor = -1;
    bool FAfterAnchorIsSection = false;
    // Start of the latest body child; once the scan ends, that of the last one.
    qsizetype FLastChild = -1;
    bool FLastChildIsSection = false;
};

TBodyPlace TBodyScan::Place(const String& FileName, const std::string& PartName)
{
    const String Part = String::fromStdString(PartName);
    // Stops early when StartElement finds a root other than document. FBodySeen is then still
    // false, so the part is refused below.
    for (bool Document = true; Document && !FXml.atEnd();) {
        const QXmlStreamReader::TokenType Token = FXml.readNext();
        if (Token == QXmlStreamReader::StartDocument && !IsUtf8Xml(FPart, FXml))
            DocumentFail(FileName, QStringLiteral("part %1 is not UTF-8").arg(Part));
        // Refused here, in the user's document, not later in what is written.
        if (Token == QXmlStreamReader::DTD)
            DocumentFail(FileName, QStringLiteral("part %1 of the document declares a document type, which the parts "
                                                  "of a package do not; the file was not changed")
                                       .arg(Part));
        if (Token == QXmlStreamReader::StartElement)
            Document = StartElement();
        else if (Token == QXmlStreamReader::EndElement)
            EndElement();
    }
    if (FXml.hasError())
        DocumentFail(FileName, QStringLiteral("part %1 is not well-formed XML (%2)").arg(Part, FXml.errorString()));
    if (!FBodySeen)
        DocumentFail(FileName, QStringLiteral("the package holds no document body"));
    // If the bookmark is in the body's last child, FAfterAnchor stays -1 and the else branch
    // places the content at the body's end. A following sectPr needs a paragraph so the table does
    // not sit directly before it.
    if (FAnchorSeen && FAfterAnchor >= 0) {
        FPlace.At = FAfterAnchor;
        FPlace.NeedsParagraph = FAfterAnchorIsSection;
    } else if (!FAnchorSeen && FLastChildIsSection) {
        FPlace.At = FLastChild;
        FPlace.NeedsParagraph = true;
    } else {
        // At is left where EndElement put it, at the body's end tag or its "/>".
        FPlace.NeedsParagraph = true;
    }
    return FPlace;
}

bool TBodyScan::StartElement()
{
    ++FDepth;
    if (FDepth == 0 && !IsElement(FXml, "document"))
        return false;
    // Only the first body under the root counts; a later one is treated as any other element.
    if (FDepth == 1 && !FBodySeen && IsElement(FXml, "body")) {
        FBodySeen = FInBody = true;
        FPlace.BodyName = FXml.qualifiedName().toUtf8();
        // "w:body" gives "w:". With no colon, lastIndexOf returns -1, so the prefix is empty.
        FPlace.Prefix = FPlace.BodyName.left(FPlace.BodyName.lastIndexOf(':') + 1).toStdString();
        FBodyTagEnd = FOffsets.ByteAt(FXml.characterOffset());
    } else if (FInBody && FDepth == 2) {
        FLastChild = TagStart();
        FLastChildIsSection = IsElement(FXml, "sectPr");
        // Checked before FAnchorSeen is updated below, so the child holding the bookmark start is
        // never taken as the one after it.
        if (FAnchorSeen && FAfterAnchor < 0) {
            FAfterAnchor = FLastChild;
            FAfterAnchorIsSection = FLastChildIsSection;
        }
    }
    FAnchorSeen = FAnchorSeen || (FInBody && FDepth >= 2 && StartsBookmark());
    return true;
}

void TBodyScan::EndElement()
{
    if (FInBody && FDepth == 1) {
        FInBody = false;
        const qsizetype End = FOffsets.ByteAt(FXml.characterOffset());
        // For "<w:body/>", At = End - 2 lands on "/". Otherwise At is where "</w:body>" begins.
        FPlace.EmptyBody = End == FBodyTagEnd;
        FPlace.At = FPlace.EmptyBody ? End - 2 : TagStart();
    }
    --FDepth;
}

bool TBodyScan::StartsBookmark() const
{
    // An empty bookmark never matches, so the content goes to the default place.
    if (FBookmark.isEmpty() || !IsElement(FXml, "bookmarkStart"))
        return false;
    const QXmlStreamAttributes Attributes = FXml.attributes();
    const QXmlStreamAttribute* Name = StreamAttributeNamed(Attributes, "name");
    return Name && Name->value() == FBookmark;
}

// The caption, the table and the paragraph after it as the body's
// elements, with its prefix.
QByteArray NewContent(const TBodyPlace& Place, const TDocTable& Table, const String& Caption)
{
    pugi::xml_document Scratch;
    // The holder exists only to collect the nodes; each child is printed alone, so it never
    // reaches the output.
    const pugi::xml_node Holder = Scratch.append_child("holder");
    const TWordBuilder Build(Place.Prefix);
    if (!Caption.isEmpty())
        Build.Paragraph(Holder, pugi::xml_node(), Caption);
    Build.Table(Holder, pugi::xml_node(), Table);
    if (Place.NeedsParagraph)
        Build.Paragraph(Holder, pugi::xml_node(), String());
    std::ostringstream Out;
    for (const pugi::xml_node& Node : Holder.children())
        Node.print(Out, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string Text = Out.str();
    return QByteArray(Text.data(), qsizetype(Text.size()));
}

} // namespace

void WriteNewDocument(const String& FileName, const TDocTable& Table, const String& Caption)
{
    pugi::xml_document Doc;
    pugi::xml_node Root = Doc.append_child("w:document");
    Root.append_attribute("xmlns:w") = WordNs;
    pugi::xml_node Body = Root.append_child("w:body");
    const TWordBuilder Build("w:");
    // No empty paragraph is needed after the table: the caption paragraph follows it even when the
    // caption is empty.
    Build.Table(Body, pugi::xml_node(), Table);
    Build.Paragraph(Body, pugi::xml_node(), Caption);
    Body.append_child("w:sectPr");
    TOfficePackage Package(FileName, TOfficePackage::TMode::pmCreate);
    Package.Write("[Content_Types].xml", ContentTypes);
    Package.Write("_rels/.rels", PackageRels);
    Package.WriteXml("word/document.xml", Doc);
    Package.Commit();
}

void AppendToDocument(const String& FileName, const TDocTable& Table, const String& Caption, const String& Bookmark)
{
    // Checked before the package is opened, so a file that is no ZIP gets this message.
    if (!HasZipSignature(FileName))
        DocumentFail(FileName, QStringLiteral("the file cannot be read as an Office Open XML document"));
    TOfficePackage Package(FileName, TOfficePackage::TMode::pmEdit);
    const std::string PartName = "word/document.xml";
    const QByteArray Part = Package.Read(PartName);
    const TBodyPlace Place = TBodyScan(Part, Bookmark).Place(FileName, PartName);
    const QByteArray Content = NewContent(Place, Table, Caption);
    // For "…<w:body/></w:document>", Edited keeps "…<w:body" and then gets ">", the content,
    // "</w:body>" and "</w:document>". The 4 reserved bytes are ">", "</" and ">".
    QByteArray Edited = Part.left(Place.At);
    Edited.reserve(Part.size() + Content.size() + Place.BodyName.size() + 4);
    if (Place.EmptyBody)
        Edited += ">" + Content + "</" + Place.BodyName + ">" + Part.mid(Place.At + 2);
    else
        Edited += Content + Part.mid(Place.At);
    Package.Write(PartName, Edited);
    // The check reopens the written file read-only and verifies its document part.
    Package.CommitChecked(QStringLiteral("document"), [&](const String& Written) {
        CheckXmlPart(TOfficePackage(Written, TOfficePackage::TMode::pmRead), PartName);
    });
}

} // namespace platform
