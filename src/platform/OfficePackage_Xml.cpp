// The reader of a package part's XML (TXmlPartReader), on expat: the part
// is handed to the parser a piece at a time as it inflates, and what the
// parser reports is queued as events the caller pulls. The parser is
// suspended once a queue's worth has come, so the queue stays small
// whatever a piece holds; damage is raised once the caller has taken
// every event before it, as a reader of the stream meets it.
#include "platform/OfficePackage.h"

#include "platform/TextCodec.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// What the open elements and the attributes of one cost is bounded: the
// parts a workbook is read from nest a dozen deep and give an element a
// few dozen attributes, and a part of 64 MB could otherwise open millions.
constexpr int MaxDepth = 256;
constexpr size_t MaxAttributes = 1024;
// A tag, comment or processing instruction stays in the parser until it
// ends, and the parser scans what it holds again with every piece: beyond
// TXmlPartBounds::MaxMarkupBytes a part is refused (a name of megabytes is
// no name a workbook has).
// The parser is suspended once this many events, or bytes of them, wait.
constexpr size_t QueueEvents = 4096;
constexpr qsizetype QueueBytes = 256 * 1024;

// Expat gives a name in a namespace as its URI, this character and its
// local name; XML allows the character nowhere, so no URI holds it.
constexpr XML_Char NamespaceSeparator = '\x01';

// The namespaces the reader tells apart.
enum class TSpace : quint8 { xsNone, xsMain, xsRelationships, xsOther };

// The main namespaces of the parts a workbook is read from, in the
// transitional and the strict form, and those of its relationship
// attributes ("r:id").
constexpr std::pair<std::string_view, TSpace> KnownNamespaces[] = {
    {"http://schemas.openxmlformats.org/spreadsheetml/2006/main", TSpace::xsMain},
    {"http://purl.oclc.org/ooxml/spreadsheetml/main", TSpace::xsMain},
    {"http://schemas.openxmlformats.org/package/2006/relationships", TSpace::xsMain},
    {"http://schemas.openxmlformats.org/officeDocument/2006/relationships", TSpace::xsRelationships},
    {"http://purl.oclc.org/ooxml/officeDocument/relationships", TSpace::xsRelationships},
};

// A name as expat gives it: its namespace and its local name.
struct TSplitName {
    TSpace Space = TSpace::xsNone;
    QByteArrayView Local;
};

TSplitName SplitName(const XML_Char* Name)
{
    const char* Separator = std::strchr(Name, NamespaceSeparator);
    if (!Separator)
        return {TSpace::xsNone, QByteArrayView(Name)};
    const std::string_view Uri(Name, size_t(Separator - Name));
    TSpace Space = TSpace::xsOther;
    for (const auto& [Known, Kind] : KnownNamespaces)
        if (Uri == Known)
            Space = Kind;
    return {Space, QByteArrayView(Separator + 1)};
}

// A name the callers ask for: "r:" for the relationships namespace.
TSplitName WantedName(const char* Name)
{
    if (std::strncmp(Name, "r:", 2) == 0)
        return {TSpace::xsRelationships, QByteArrayView(Name + 2)};
    return {TSpace::xsNone, QByteArrayView(Name)};
}

// "UTF8", which expat does not know, names UTF-8 to other readers.
bool IsUtf8WithoutDash(QByteArrayView Encoding)
{
    return Encoding.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// The encodings expat reads by itself, by the names it knows them by (in
// any case), and "UTF8".
bool IsPackageEncoding(QByteArrayView Encoding)
{
    for (const char* Known : {"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "ISO-8859-1", "US-ASCII"})
        if (Encoding.compare(Known, Qt::CaseInsensitive) == 0)
            return true;
    return IsUtf8WithoutDash(Encoding);
}

// A part's UTF-16 checked as it comes, which expat leaves to its reader:
// every surrogate must be one of a pair (expat takes a lone high one and
// the unit after it for a character), also where a pair, or the first
// unit, is split between two pieces.
class TUtf16Check {
public:
    // Where in the piece the unit that shows a lone surrogate begins (0
    // when it began in the piece before); -1 when there is none.
    qsizetype Take(const char* Bytes, qsizetype Size)
    {
        for (qsizetype I = 0; I < Size && (!FOrderKnown || FBigEndian); ++I) {
            if (!FHalf) {
                FHalf = uchar(Bytes[I]) | 0x100;
                continue;
            }
            const uchar First = uchar(FHalf & 0xFF), Second = uchar(Bytes[I]);
            FHalf = 0;
            if (!FOrderKnown && !KnowOrder(First, Second))
                return -1;
            const char16_t Unit = *FBigEndian ? char16_t(First << 8 | Second) : char16_t(Second << 8 | First);
            const bool High = Unit >= 0xD800 && Unit <= 0xDBFF;
            const bool Low = Unit >= 0xDC00 && Unit <= 0xDFFF;
            if (Low != FAfterHigh)
                return std::max<qsizetype>(0, I - 1);
            FAfterHigh = High;
        }
        return -1;
    }
    // False when the part ends after a high surrogate.
    bool End() const { return !FAfterHigh; }

private:
    // The byte order as expat detects it from the first two bytes: a mark,
    // or a zero byte beside the first "<"; false for a part in UTF-8.
    bool KnowOrder(uchar B0, uchar B1)
    {
        FOrderKnown = true;
        if ((B0 == 0xFE && B1 == 0xFF) || (B0 == 0 && B1 != 0))
            FBigEndian = true;
        else if ((B0 == 0xFF && B1 == 0xFE) || (B0 != 0 && B1 == 0))
            FBigEndian = false;
        return FBigEndian.has_value();
    }

    bool FOrderKnown = false;
    // nullopt for a part in UTF-8.
    std::optional<bool> FBigEndian;
    // A byte of a unit the piece ended in, with bit 8 set.
    unsigned FHalf = 0;
    bool FAfterHigh = false;
};

enum class TEventKind : quint8 { ekStart, ekEnd, ekText };

// What the parser reported, its texts in the queue's bytes.
struct TEvent {
    TEventKind Kind;
    TSpace Space;
    quint32 FirstAttribute;
    quint32 Attributes;
    qsizetype At;    // the local name, or the text
    qsizetype Size;
};

struct TAttributeAt {
    TSpace Space;
    qsizetype Name;
    qsizetype NameSize;
    qsizetype Value;
    qsizetype ValueSize;
};

} // namespace

struct TXmlPartReader::TState {
    TState(const TOfficePackage& APackage, const std::string& APart, const TXmlPartBounds& ABounds)
        : Package(APackage), Part(APart), Bounds(ABounds), Pieces(APackage, APart)
    {
    }
    ~TState()
    {
        if (Parser)
            XML_ParserFree(Parser);
    }

    const TOfficePackage& Package;
    std::string Part;
    TXmlPartBounds Bounds;
    TPartPieces Pieces;
    XML_Parser Parser = nullptr;
    // The pieces fed up to the one holding the first ">", which ends a
    // declaration: read again by a parser told the part is UTF-8 when it
    // declares "UTF8"; dropped once the declaration is past.
    QByteArray Head;
    bool HeadWhole = false;
    bool DeclaredUtf8WithoutDash = false;
    TUtf16Check Utf16;
    // A lone surrogate stands after the bytes fed: refused once the parser
    // has taken them, unless it finds damage before it.
    bool LoneSurrogateNext = false;
    qint64 Fed = 0;
    bool FinalFed = false;
    bool Suspended = false;
    bool Finished = false;
    // What the parser found wrong, raised once the events before it are
    // taken: the words after "part P ".
    std::optional<String> Damage;
    // The local names of the elements the parser has open.
    std::vector<std::string> ParserOpen;
    int ParserDepth = -1;

    std::vector<TEvent> Events;
    std::vector<TAttributeAt> Attributes;
    QByteArray Bytes;
    size_t Next = 0;
    // The start the caller stands on, an index into Events.
    size_t Current = 0;
    bool HasCurrent = false;
    int Depth = -1;
    bool RootEnded = false;
    QByteArray Scratch;

    QByteArrayView View(qsizetype At, qsizetype Size) const { return QByteArrayView(Bytes).sliced(At, Size); }
    qsizetype Keep(QByteArrayView Text)
    {
        const qsizetype At = Bytes.size();
        Bytes.append(Text);
        return At;
    }

    void Refuse(const String& What)
    {
        if (Damage)
            return;
        Damage = What;
        XML_ParsingStatus Status;
        XML_GetParsingStatus(Parser, &Status);
        if (Status.parsing != XML_FINISHED)
            XML_StopParser(Parser, XML_FALSE);
    }
    void SuspendWhenFull()
    {
        if (Events.size() - Next < QueueEvents && Bytes.size() < QueueBytes)
            return;
        XML_ParsingStatus Status;
        XML_GetParsingStatus(Parser, &Status);
        if (Status.parsing == XML_PARSING)
            XML_StopParser(Parser, XML_TRUE);
    }

    static void OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes);
    static void OnEnd(void* User, const XML_Char* Name);
    static void OnText(void* User, const XML_Char* Text, int Size);
    static void OnDeclaration(void* User, const XML_Char* Version, const XML_Char* Encoding, int Standalone);
    static void OnDocumentType(void* User, const XML_Char* Name, const XML_Char* SystemId, const XML_Char* PublicId,
                               int HasInternalSubset);

    void CreateParser(const XML_Char* Encoding);
    void KeepHead(QByteArrayView Piece);
    void ReadAgainAsUtf8();
    void Feed();
    void TakeStatus(XML_Status Status);
    String ParserDamage() const;
    // Makes an event wait; false at the part's end. Raises the damage found
    // once every event before it is taken.
    bool Fill(const TXmlPartReader& Reader);
};

void TXmlPartReader::TState::OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    if (S.ParserDepth + 1 >= MaxDepth)
        return S.Refuse(QStringLiteral("nests elements more than %1 deep").arg(MaxDepth));
    size_t Count = 0;
    while (Attributes[2 * Count])
        if (++Count > MaxAttributes)
            return S.Refuse(QStringLiteral("holds an element of more than %1 attributes").arg(MaxAttributes));
    const TSplitName Split = SplitName(Name);
    TEvent Event{TEventKind::ekStart, Split.Space, quint32(S.Attributes.size()), quint32(Count), S.Keep(Split.Local),
                 Split.Local.size()};
    for (size_t I = 0; I < Count; ++I) {
        const TSplitName Attribute = SplitName(Attributes[2 * I]);
        const QByteArrayView Value(Attributes[2 * I + 1]);
        const qsizetype NameAt = S.Keep(Attribute.Local);
        S.Attributes.push_back({Attribute.Space, NameAt, Attribute.Local.size(), S.Keep(Value), Value.size()});
    }
    S.Events.push_back(Event);
    if (size_t(++S.ParserDepth) >= S.ParserOpen.size())
        S.ParserOpen.emplace_back();
    S.ParserOpen[size_t(S.ParserDepth)].assign(Split.Local.data(), size_t(Split.Local.size()));
    S.SuspendWhenFull();
}

void TXmlPartReader::TState::OnEnd(void* User, const XML_Char*)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    S.Events.push_back({TEventKind::ekEnd, TSpace::xsNone, 0, 0, 0, 0});
    --S.ParserDepth;
    S.SuspendWhenFull();
}

// Text joins the text just before it.
void TXmlPartReader::TState::OnText(void* User, const XML_Char* Text, int Size)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    if (S.Events.size() > S.Next && S.Events.back().Kind == TEventKind::ekText) {
        S.Bytes.append(Text, Size);
        S.Events.back().Size += Size;
    } else {
        S.Events.push_back({TEventKind::ekText, TSpace::xsNone, 0, 0, S.Keep(QByteArrayView(Text, Size)), Size});
    }
    S.SuspendWhenFull();
}

void TXmlPartReader::TState::OnDeclaration(void* User, const XML_Char*, const XML_Char* Encoding, int)
{
    TState& S = *static_cast<TState*>(User);
    if (Encoding && IsUtf8WithoutDash(QByteArrayView(Encoding)) && !S.DeclaredUtf8WithoutDash) {
        // Expat refuses the name: the part is read again as UTF-8.
        S.DeclaredUtf8WithoutDash = true;
        XML_StopParser(S.Parser, XML_FALSE);
    } else if (Encoding && !IsPackageEncoding(QByteArrayView(Encoding))) {
        S.Refuse(QStringLiteral("is in the encoding %1; the parts of a package are in UTF-8 or UTF-16")
                     .arg(textcodec::MessageText(QByteArrayView(Encoding))));
    }
}

void TXmlPartReader::TState::OnDocumentType(void* User, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<TState*>(User)->Refuse(QStringLiteral("declares a document type, which the parts of a package do not"));
}

void TXmlPartReader::TState::CreateParser(const XML_Char* Encoding)
{
    Parser = XML_ParserCreateNS(Encoding, NamespaceSeparator);
    if (!Parser)
        throw std::bad_alloc();
    XML_SetUserData(Parser, this);
    XML_SetElementHandler(Parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(Parser, OnText);
    XML_SetXmlDeclHandler(Parser, OnDeclaration);
    XML_SetStartDoctypeDeclHandler(Parser, OnDocumentType);
}

void TXmlPartReader::TState::KeepHead(QByteArrayView Piece)
{
    if (HeadWhole)
        return;
    Head.append(Piece);
    HeadWhole = Piece.contains('>');
}

// A declaration is the first thing in a part, so nothing was reported
// before it: a new parser takes the bytes fed so far from the start.
void TXmlPartReader::TState::ReadAgainAsUtf8()
{
    XML_ParserFree(Parser);
    Parser = nullptr;
    CreateParser("UTF-8");
    const QByteArray Bytes = std::exchange(Head, QByteArray());
    TakeStatus(XML_Parse(Parser, Bytes.constData(), int(Bytes.size()), FinalFed));
}

// The next piece into the parser's buffer; a piece is at least as long as
// the markup the parser holds unfinished, so that it is scanned again a
// few times, not once a piece.
void TXmlPartReader::TState::Feed()
{
    const qint64 Held = Fed > 0 ? Fed - XML_GetCurrentByteIndex(Parser) : 0;
    const qsizetype Size = qsizetype(std::max<qint64>(Bounds.PieceBytes, Held));
    char* Buffer = static_cast<char*>(XML_GetBuffer(Parser, int(Size)));
    if (!Buffer)
        throw std::bad_alloc();
    const qsizetype Got = Pieces.ReadInto(Buffer, Size);
    const qsizetype Lone = Utf16.Take(Buffer, Got);
    LoneSurrogateNext = Lone >= 0 || (Got == 0 && !Utf16.End());
    const qsizetype Parsed = Lone >= 0 ? Lone : Got;
    KeepHead(QByteArrayView(Buffer, Parsed));
    Fed += Parsed;
    FinalFed = Got == 0;
    TakeStatus(XML_ParseBuffer(Parser, int(Parsed), FinalFed && !LoneSurrogateNext));
    if (HeadWhole && !DeclaredUtf8WithoutDash)
        Head = QByteArray();
}

void TXmlPartReader::TState::TakeStatus(XML_Status Status)
{
    Suspended = Status == XML_STATUS_SUSPENDED;
    if (Status == XML_STATUS_ERROR && DeclaredUtf8WithoutDash && !Head.isNull() && !Damage) {
        ReadAgainAsUtf8();
    } else if (Status == XML_STATUS_ERROR) {
        if (!Damage)
            Damage = ParserDamage();
        Finished = true;
    } else if (Status == XML_STATUS_OK && LoneSurrogateNext) {
        Damage = QStringLiteral("is not well-formed XML (it holds a lone surrogate, UTF-16 that does not decode)");
        Finished = true;
    } else if (Status == XML_STATUS_OK && FinalFed) {
        Finished = true;
    } else if (Status == XML_STATUS_OK && Fed - XML_GetCurrentByteIndex(Parser) > Bounds.MaxMarkupBytes) {
        Damage = QStringLiteral("holds a tag, comment or processing instruction longer than %1 bytes (line %2, column %3)")
                     .arg(Bounds.MaxMarkupBytes)
                     .arg(XML_GetCurrentLineNumber(Parser))
                     .arg(XML_GetCurrentColumnNumber(Parser) + 1);
        Finished = true;
    }
}

// Expat's words for what is wrong, where, and the element open there,
// quoted short.
String TXmlPartReader::TState::ParserDamage() const
{
    const XML_Error Code = XML_GetErrorCode(Parser);
    String Reason = Code == XML_ERROR_INVALID_TOKEN ? QStringLiteral("invalid token")
                                                     : String::fromUtf8(XML_ErrorString(Code));
    if (ParserDepth >= 0)
        Reason += QStringLiteral(" inside <%1>").arg(textcodec::MessageText(ParserOpen[size_t(ParserDepth)]));
    return QStringLiteral("is not well-formed XML (line %1, column %2: %3)")
        .arg(XML_GetCurrentLineNumber(Parser))
        .arg(XML_GetCurrentColumnNumber(Parser) + 1)
        .arg(Reason);
}

bool TXmlPartReader::TState::Fill(const TXmlPartReader& Reader)
{
    while (Next >= Events.size()) {
        HasCurrent = false;
        Events.clear();
        Attributes.clear();
        Bytes.resize(0);
        Next = 0;
        if (Damage)
            Reader.Refuse(*Damage);
        if (Finished)
            return false;
        if (Suspended)
            TakeStatus(XML_ResumeParser(Parser));
        else
            Feed();
    }
    return true;
}

TXmlPartReader::TXmlPartReader(const TOfficePackage& Package, const std::string& Part, const TXmlPartBounds& Bounds)
    : F(std::make_unique<TState>(Package, Part, Bounds))
{
    F->CreateParser(nullptr);
}

TXmlPartReader::~TXmlPartReader() = default;

void TXmlPartReader::Refuse(const String& What) const
{
    F->Package.Fail(QStringLiteral("part %1 %2").arg(String::fromStdString(F->Part), What));
}

bool TXmlPartReader::NextWithin(int Parent)
{
    TState& S = *F;
    while (!S.RootEnded && S.Fill(*this)) {
        const TEvent& Event = S.Events[S.Next];
        S.Current = S.Next++;
        if (Event.Kind == TEventKind::ekStart) {
            ++S.Depth;
            S.HasCurrent = true;
            return true;
        }
        if (Event.Kind != TEventKind::ekEnd)
            continue;
        S.RootEnded = --S.Depth < 0;
        if (S.Depth < Parent)
            break;
    }
    S.HasCurrent = false;
    // The rest of the part after its root: only what XML allows there.
    while (S.RootEnded && S.Fill(*this))
        S.Next = S.Events.size();
    return false;
}

int TXmlPartReader::Depth() const
{
    return F->Depth;
}

bool TXmlPartReader::IsNamed(const char* Name) const
{
    if (!F->HasCurrent)
        return false;
    const TEvent& Event = F->Events[F->Current];
    return Event.Space == TSpace::xsMain && F->View(Event.At, Event.Size) == QByteArrayView(Name);
}

QByteArrayView TXmlPartReader::AttributeUtf8(const char* Name) const
{
    if (!F->HasCurrent)
        return QByteArrayView();
    const TSplitName Wanted = WantedName(Name);
    const TEvent& Event = F->Events[F->Current];
    for (quint32 I = Event.FirstAttribute; I < Event.FirstAttribute + Event.Attributes; ++I) {
        const TAttributeAt& A = F->Attributes[I];
        if (A.Space == Wanted.Space && F->View(A.Name, A.NameSize) == Wanted.Local)
            return A.ValueSize > 0 ? F->View(A.Value, A.ValueSize) : QByteArrayView("");
    }
    return QByteArrayView();
}

bool TXmlPartReader::HasAttribute(const char* Name) const
{
    return !AttributeUtf8(Name).isNull();
}

String TXmlPartReader::Attribute(const char* Name) const
{
    return String::fromUtf8(AttributeUtf8(Name));
}

QByteArrayView TXmlPartReader::ElementUtf8()
{
    TState& S = *F;
    const int Depth = S.Depth;
    S.Scratch.resize(0);
    S.HasCurrent = false;
    while (S.Depth >= Depth && S.Fill(*this)) {
        const TEvent& Event = S.Events[S.Next++];
        if (Event.Kind == TEventKind::ekText)
            S.Scratch.append(S.View(Event.At, Event.Size));
        else
            S.Depth += Event.Kind == TEventKind::ekStart ? 1 : -1;
    }
    S.RootEnded = S.Depth < 0;
    return S.Scratch;
}

String TXmlPartReader::ElementText()
{
    return String::fromUtf8(ElementUtf8());
}

} // namespace platform
