#include "PackageXmlFuzzBody.h"

#include "ZipPackage.h"

#include "platform/OfficePackage.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace fuzzbodies {

namespace {

void PackageFuzzExpect(bool Holds, const char* What)
{
    if (Holds)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", What);
    std::abort();
}

// A zip package of one part "x.xml" holding Bytes, stored: what the reader
// of the part gets is the input itself, with no file written to disk
// beyond it; its checksum wrong when asked.
QByteArray PackageOfOnePart(const QByteArray& Bytes, bool WrongChecksum)
{
    const auto Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Bytes.constData()), uInt(Bytes.size())));
    return ZipPackage({{"x.xml", 0, Bytes, quint32(Bytes.size()), Crc ^ (WrongChecksum ? 0x80000001u : 0u)}});
}

QString WriteOnePartPackage(const QByteArray& Bytes, bool WrongChecksum)
{
    // Removed when the run ends.
    static const QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("in.zip"));
    QFile Out(File);
    PackageFuzzExpect(Out.open(QIODevice::WriteOnly | QIODevice::Truncate) && Out.write(PackageOfOnePart(Bytes, WrongChecksum)) >= 0,
                      "the package cannot be written");
    return File;
}

void ExpectPackageUtf8(QByteArrayView Bytes, const char* What)
{
    PackageFuzzExpect(textcodec::IsValidUtf8(Bytes), What);
}

// The namespaces whose elements the reader takes for the workbook's and the
// package's, and those of the relationship attributes ("r:id").
bool IsMainNamespace(QStringView Uri)
{
    return Uri == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           Uri == u"http://purl.oclc.org/ooxml/spreadsheetml/main" ||
           Uri == u"http://schemas.openxmlformats.org/package/2006/relationships";
}
bool IsRelationshipsNamespace(QStringView Uri)
{
    return Uri == u"http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
           Uri == u"http://purl.oclc.org/ooxml/officeDocument/relationships";
}

// The names the readers ask for; "r:id" is the relationships' attribute.
constexpr const char* ElementNames[] = {"workbook", "sheets", "sheet", "worksheet", "sheetData", "row", "c",
                                        "v", "is", "t", "r", "f", "sst", "si", "Relationships", "Relationship"};
constexpr const char* AttributeNames[] = {"r", "t", "s", "r:id", "name", "Id", "Target", "ref"};
// Elements whose text the readers take whole, the elements in them too.
bool IsTakenWhole(const platform::TXmlPartReader& Xml)
{
    return Xml.IsNamed("t") || Xml.IsNamed("v") || Xml.IsNamed("is") || Xml.IsNamed("f");
}
// Elements the readers walk into by their depth; the children of others
// are met by the walk outside them.
bool IsWalkedInto(const platform::TXmlPartReader& Xml)
{
    for (const char* Name : {"workbook", "sheets", "worksheet", "sheetData", "row", "c", "sst", "si", "r", "Relationships"})
        if (Xml.IsNamed(Name))
            return true;
    return false;
}

// An element as a second namespace-aware reader (Qt's) sees it.
struct TSeenElement {
    int Depth;
    bool Main;
    QByteArray Local;
    // The values of AttributeNames, null where absent.
    std::vector<QByteArray> Attributes;
};

QByteArray SeenAttribute(const QXmlStreamAttributes& Attributes, const char* Name)
{
    const bool Relationship = std::strncmp(Name, "r:", 2) == 0;
    const QLatin1StringView Local(Relationship ? Name + 2 : Name);
    for (const QXmlStreamAttribute& A : Attributes)
        if (A.name() == Local && (Relationship ? IsRelationshipsNamespace(A.namespaceUri()) : A.namespaceUri().isEmpty()))
            return A.value().isEmpty() ? QByteArray("") : A.value().toUtf8();
    return QByteArray();
}

// Whether Qt's reader takes the part's encoding as the package reader
// does: without a declared encoding, or one of the Unicode forms,
// ISO-8859-1 or US-ASCII. Its converters map some bytes of the other code
// pages otherwise than iconv, and a declared code page after a UTF-8 mark,
// which the package reader reads on in as lxml does, it reads as UTF-8.
bool QtTakesTheEncoding(const QByteArray& Bytes)
{
    const qsizetype End = Bytes.indexOf('>');
    const QByteArray Head = Bytes.left(End < 0 ? 256 : End);
    const qsizetype At = Head.indexOf("encoding");
    if (At < 0)
        return true;
    const qsizetype Open = Head.indexOf('"', At) >= 0 ? Head.indexOf('"', At) : Head.indexOf('\'', At);
    const qsizetype Close = Open < 0 ? -1 : Head.indexOf(Head[Open], Open + 1);
    if (Close < 0)
        return true;
    const QByteArray Name = Head.mid(Open + 1, Close - Open - 1).toUpper();
    const bool Unicode = Name == "UTF-8" || Name == "UTF8" || Name.startsWith("UTF-16");
    return Unicode || (!Bytes.startsWith("\xEF\xBB\xBF") && (Name == "ISO-8859-1" || Name == "US-ASCII"));
}

// Every element of the part as Qt's reader sees it; nullopt when it
// refuses the part (it reads some parts expat refuses, and the other way
// round: only what both read is compared) or takes its encoding otherwise.
std::optional<std::vector<TSeenElement>> ElementsSeenByQt(const QByteArray& Bytes)
{
    if (!QtTakesTheEncoding(Bytes))
        return std::nullopt;
    std::vector<TSeenElement> Elements;
    QXmlStreamReader Xml(Bytes);
    int Depth = -1;
    while (!Xml.atEnd()) {
        const auto Token = Xml.readNext();
        if (Token == QXmlStreamReader::StartElement) {
            TSeenElement& E = Elements.emplace_back(
                TSeenElement{++Depth, IsMainNamespace(Xml.namespaceUri()), Xml.name().toUtf8(), {}});
            for (const char* Name : AttributeNames)
                E.Attributes.push_back(SeenAttribute(Xml.attributes(), Name));
        } else if (Token == QXmlStreamReader::EndElement) {
            --Depth;
        } else if (Token == QXmlStreamReader::DTD || Token == QXmlStreamReader::EntityReference) {
            return std::nullopt;
        }
    }
    if (Xml.hasError())
        return std::nullopt;
    return Elements;
}

// One walk of the part: what it met, in order, and how it ended.
struct TPartWalk {
    QByteArray Log;
    QString Refusal;
};

// Walks the part as the readers do: into an element by NextWithin of its
// depth, or past its children by NextWithin of the depth outside it, the
// texts of some taken whole; every element's names asked for by namespace
// and compared with Qt's reader where it read the part.
class TPartWalker {
public:
    TPartWalker(platform::TXmlPartReader& Xml, const std::vector<TSeenElement>* Seen) : FXml(Xml), FSeen(Seen) {}

    void Walk(int Parent)
    {
        while (FXml.NextWithin(Parent)) {
            PackageFuzzExpect(FXml.Depth() > Parent, "an element met outside the one walked");
            PackageFuzzExpect(FXml.Depth() < 256, "an element deeper than the reader's bound");
            const QByteArray Names = ElementNamesAsked();
            FLog += '<' + QByteArray::number(FXml.Depth()) + Names;
            if (IsTakenWhole(FXml)) {
                const int Depth = FXml.Depth();
                const QByteArrayView Text = FXml.ElementUtf8();
                ExpectPackageUtf8(Text, "a text that is no UTF-8");
                FLog += '"' + Text.toByteArray() + '"';
                SkipSeenWithin(Depth);
            } else if (IsWalkedInto(FXml)) {
                Walk(FXml.Depth());
            }
        }
    }
    QByteArray Log() const { return FLog; }

private:
    // The names the element answers to and its attributes, into the log,
    // each compared with what Qt's reader saw.
    QByteArray ElementNamesAsked()
    {
        const TSeenElement* Seen = nullptr;
        if (FSeen) {
            PackageFuzzExpect(FNext < FSeen->size(), "an element the other reader did not see");
            Seen = &(*FSeen)[FNext++];
            PackageFuzzExpect(Seen->Depth == FXml.Depth(), "an element at another depth than the other reader's");
            PackageFuzzExpect(FXml.IsNamed(Seen->Local.constData()) == Seen->Main,
                              "a name taken against its namespace");
        }
        QByteArray Names;
        for (const char* Name : ElementNames) {
            const bool Named = FXml.IsNamed(Name);
            PackageFuzzExpect(!Seen || Named == (Seen->Main && Seen->Local == Name), "a name taken against its namespace");
            if (Named)
                Names += Name;
        }
        for (size_t I = 0; I < std::size(AttributeNames); ++I) {
            const QByteArrayView Value = FXml.AttributeUtf8(AttributeNames[I]);
            ExpectPackageUtf8(Value, "an attribute that is no UTF-8");
            PackageFuzzExpect(FXml.HasAttribute(AttributeNames[I]) == !Value.isNull(), "an attribute both there and not");
            PackageFuzzExpect(!Seen || Value.isNull() == Seen->Attributes[I].isNull(),
                              "an attribute the other reader sees otherwise");
            PackageFuzzExpect(!Seen || Value.isNull() || Value == Seen->Attributes[I],
                              "an attribute's value the other reader reads otherwise");
            if (!Value.isNull())
                Names += ' ' + QByteArray(AttributeNames[I]) + '=' + Value.toByteArray();
        }
        return Names;
    }
    void SkipSeenWithin(int Depth)
    {
        while (FSeen && FNext < FSeen->size() && (*FSeen)[FNext].Depth > Depth)
            ++FNext;
    }

    platform::TXmlPartReader& FXml;
    const std::vector<TSeenElement>* FSeen;
    size_t FNext = 0;
    QByteArray FLog;
};

TPartWalk WalkPart(const QString& File, const platform::TXmlPartBounds& Bounds, const std::vector<TSeenElement>* Seen)
{
    const platform::TOfficePackage Package(File, platform::TOfficePackage::TMode::pmRead);
    platform::TXmlPartReader Xml(Package, "x.xml", Bounds);
    TPartWalker Walker(Xml, Seen);
    try {
        Walker.Walk(-1);
    } catch (const EOfficeFileError& E) {
        PackageFuzzExpect(E.Message().startsWith(File + QStringLiteral(": part x.xml ")), "a refusal that does not name the part");
        PackageFuzzExpect(E.Message().size() < File.size() + 700, "a refusal that quotes at length");
        return {Walker.Log(), E.Message()};
    }
    return {Walker.Log(), QString()};
}

// The same walk as the parser reports the part (TXmlPartReader::Walk):
// every element outside one taken whole logged at its start, the text of
// one taken whole at its end; Pausing: the walk paused at every end and
// taken on again.
class TPushWalker : public platform::IXmlPartHandler {
public:
    TPushWalker(platform::TXmlPartReader& Xml, bool Pausing) : FXml(Xml), FPausing(Pausing) {}

    void Start(int Depth, const platform::TXmlStart& Element) override
    {
        if (FWholeDepth >= 0)
            return;
        FLog += '<' + QByteArray::number(Depth);
        for (const char* Name : ElementNames)
            if (Element.IsNamed(Name))
                FLog += Name;
        for (const char* Name : AttributeNames)
            if (const QByteArrayView Value = Element.AttributeUtf8(Name); !Value.isNull())
                FLog += ' ' + QByteArray(Name) + '=' + Value.toByteArray();
        if (Element.IsNamed("t") || Element.IsNamed("v") || Element.IsNamed("is") || Element.IsNamed("f")) {
            FWholeDepth = Depth;
            FText.clear();
        }
    }
    void End(int Depth) override
    {
        if (Depth == FWholeDepth) {
            FLog += '"' + FText + '"';
            FWholeDepth = -1;
        }
        if (FPausing)
            FXml.Pause();
    }
    void Text(QByteArrayView Utf8) override
    {
        if (FWholeDepth >= 0)
            FText += Utf8;
    }
    QByteArray Log() const { return FLog; }

private:
    platform::TXmlPartReader& FXml;
    bool FPausing;
    int FWholeDepth = -1;
    QByteArray FText;
    QByteArray FLog;
};

TPartWalk PushPart(const QString& File, const platform::TXmlPartBounds& Bounds, bool Pausing)
{
    const platform::TOfficePackage Package(File, platform::TOfficePackage::TMode::pmRead);
    platform::TXmlPartReader Xml(Package, "x.xml", Bounds);
    TPushWalker Walker(Xml, Pausing);
    try {
        while (Xml.Walk(Walker))
            PackageFuzzExpect(Pausing, "a walk paused that was not asked to");
    } catch (const EOfficeFileError& E) {
        return {Walker.Log(), E.Message()};
    }
    return {Walker.Log(), QString()};
}

// The size of the pieces a part is read in again: 1 to 61 bytes by the
// part's checksum, so that every size is met and a mutation changes it,
// and shorter than the part itself from two bytes on, so that a short
// part is split too.
qsizetype PieceSize(const QByteArray& Part)
{
    const auto Crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(Part.constData()), uInt(Part.size())));
    return 1 + qsizetype(Crc % quint32(std::clamp<qsizetype>(Part.size() - 1, 1, 61)));
}

// The deferrals a part is read with: expat's reparse deferral off and on
// where this build can switch it, else as the library has it.
std::vector<platform::TReparseDeferral> Deferrals()
{
    using platform::TReparseDeferral;
    if (platform::XmlReparseDeferralSwitchable())
        return {TReparseDeferral::rdOff, TReparseDeferral::rdOn};
    return {TReparseDeferral::rdLibrary};
}

// The part read again with Deferral: whole, then handed to the parser in
// pieces of a few bytes (every pair, name and markup split between pieces
// reads the same), then under a markup bound of a few pieces, which the
// part can pass: what was read before the refusal is what the whole read
// gave, and a part that fails its checksum is refused for that whatever
// the bound. The walk under the bound is returned.
TPartWalk ExpectReadAlike(const QString& File, const QByteArray& Bytes, const TPartWalk& Whole, bool WrongChecksum,
                          platform::TReparseDeferral Deferral)
{
    const platform::TXmlPartBounds Bounds;
    const TPartWalk Again = WalkPart(File, {Bounds.PieceBytes, Bounds.MaxMarkupBytes, Deferral}, nullptr);
    PackageFuzzExpect(Again.Refusal == Whole.Refusal && Again.Log == Whole.Log, "a part read otherwise by its deferral");
    const qsizetype Piece = PieceSize(Bytes);
    const TPartWalk Split = WalkPart(File, {Piece, Bounds.MaxMarkupBytes, Deferral}, nullptr);
    PackageFuzzExpect(Split.Refusal == Whole.Refusal, "a part refused otherwise in small pieces");
    PackageFuzzExpect(Split.Log == Whole.Log, "a part read otherwise in small pieces");
    const qint64 MarkupBound = 64 * Piece;
    const TPartWalk Bounded = WalkPart(File, {Piece, MarkupBound, Deferral}, nullptr);
    const bool BoundRefused = Bounded.Refusal.contains(QStringLiteral("longer than %1 bytes").arg(MarkupBound));
    if (WrongChecksum || BoundRefused)
        PackageFuzzExpect(Whole.Log.startsWith(Bounded.Log), "markup refused after another read");
    if (WrongChecksum || !BoundRefused)
        PackageFuzzExpect(Bounded.Refusal == Whole.Refusal, "a part refused otherwise under a markup bound");
    if (!WrongChecksum && !BoundRefused)
        PackageFuzzExpect(Bounded.Log == Whole.Log, "a part read otherwise under a markup bound it stays within");
    return Bounded;
}

} // namespace

void PackageXml(const QByteArray& Bytes)
{
    // One input in seven, by its length, is a part whose checksum fails:
    // however far it reads and whatever else is wrong with it, it is
    // refused as damaged, every element before its end handed on.
    const bool WrongChecksum = Bytes.size() % 7 == 3;
    const QString File = WriteOnePartPackage(Bytes, WrongChecksum);
    const auto Seen = ElementsSeenByQt(Bytes);
    const TPartWalk Whole = WalkPart(File, {}, Seen ? &*Seen : nullptr);
    PackageFuzzExpect(!WrongChecksum || Whole.Refusal.endsWith(QStringLiteral(": part x.xml is damaged (CRC error)")),
                      "a part that fails its checksum not refused as damaged");
    // Walked as the parser reports it, whole, and in small pieces paused at
    // every end: what the walk met and how it ended, as read.
    for (const auto& [Piece, Pausing] : {std::pair(platform::TXmlPartBounds().PieceBytes, false), std::pair(PieceSize(Bytes), true)}) {
        const TPartWalk Pushed = PushPart(File, {Piece, platform::TXmlPartBounds().MaxMarkupBytes}, Pausing);
        PackageFuzzExpect(Pushed.Log == Whole.Log, "a part walked otherwise than read");
        PackageFuzzExpect(Pushed.Refusal == Whole.Refusal, "a part refused otherwise when walked");
    }
    // The bound refuses the same whatever the deferral.
    std::optional<TPartWalk> Bounded;
    for (const platform::TReparseDeferral Deferral : Deferrals()) {
        const TPartWalk Walk = ExpectReadAlike(File, Bytes, Whole, WrongChecksum, Deferral);
        PackageFuzzExpect(!Bounded || (Walk.Log == Bounded->Log && Walk.Refusal == Bounded->Refusal),
                          "a part read otherwise under a markup bound by its deferral");
        Bounded = Walk;
    }
}

} // namespace fuzzbodies
