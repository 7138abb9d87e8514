// The reader of a package part's XML (TXmlPartReader), on expat: the part
// is handed to the parser a piece at a time as it inflates, and what the
// parser reports is queued as events the caller pulls, or handed straight
// to the caller's handler (a walk, for the parts of many elements). The
// parser is suspended once a queue's worth has come, so the queue stays
// small whatever a piece holds; damage is raised once the caller has
// taken every event before it, as a reader of the stream meets it.
#include "platform/OfficePackage.h"

#include "platform/TextCodec.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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
// The parser is suspended once this many events, or bytes of them, wait:
// about what the first-level cache holds, so that the caller reads the
// events back while they are still in it (importing 100,000 cells, 1,024
// events missed that cache 1.7 M times against 1.1 M; 256 added as many
// misses of the instruction cache as they saved).
constexpr size_t QueueEvents = 512;
constexpr qsizetype QueueBytes = 32 * 1024;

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

// A local name: a few letters, measured in place.
QByteArrayView LocalNameAt(const char* Local)
{
    qsizetype Size = 0;
    while (Local[Size])
        ++Size;
    return QByteArrayView(Local, Size);
}

// A name as expat gives it, scanned in place (attributes' names are a few
// letters, mostly without a namespace); Known is the index in
// KnownNamespaces of the namespace found last.
TSplitName SplitName(const XML_Char* Name, size_t& Known)
{
    const char* Separator = Name;
    while (*Separator && *Separator != NamespaceSeparator)
        ++Separator;
    if (!*Separator)
        return {TSpace::xsNone, QByteArrayView(Name, Separator - Name)};
    const std::string_view Uri(Name, size_t(Separator - Name));
    TSpace Space = TSpace::xsOther;
    for (size_t I = 0; I < std::size(KnownNamespaces); ++I)
        if (Uri == KnownNamespaces[I].first) {
            Space = KnownNamespaces[I].second;
            Known = I;
            break;
        }
    return {Space, LocalNameAt(Separator + 1)};
}

// Where Name's local name begins when Name is in the namespace found last
// (Space set to it); null otherwise.
const char* LocalInLikelySpace(const XML_Char* Name, size_t Known, TSpace& Space)
{
    const auto& [Likely, LikelySpace] = KnownNamespaces[Known];
    if (std::strncmp(Name, Likely.data(), Likely.size()) != 0 || Name[Likely.size()] != NamespaceSeparator)
        return nullptr;
    Space = LikelySpace;
    return Name + Likely.size() + 1;
}

// An element's name: in the namespace found last, nearly always.
TSplitName SplitElementName(const XML_Char* Name, size_t& Known)
{
    TSpace Space = TSpace::xsNone;
    if (const char* Local = LocalInLikelySpace(Name, Known, Space))
        return {Space, LocalNameAt(Local)};
    return SplitName(Name, Known);
}

// Whether the Size bytes at Bytes are Name, compared in place: the names
// the callers ask for again and again are a few letters.
bool IsNameAt(const char* Bytes, qsizetype Size, const char* Name)
{
    // A name holds no NUL: a shorter Name differs at its end.
    for (qsizetype I = 0; I < Size; ++I)
        if (Bytes[I] != Name[I])
            return false;
    return Name[Size] == '\0';
}

// The names of nearly every element and attribute of a part are short: one
// of up to 8 bytes is kept as a number, its bytes packed in order (a name
// holds no NUL, so the number is the name), not copied into the queue.
constexpr qsizetype PackedNameBytes = 8;

qsizetype PackedName(QByteArrayView Name)
{
    quint64 Packed = 0;
    for (qsizetype I = 0; I < Name.size(); ++I)
        Packed |= quint64(quint8(Name[I])) << (8 * I);
    return qsizetype(Packed);
}

QByteArray UnpackedName(qsizetype Packed, qsizetype Size)
{
    QByteArray Name(Size, Qt::Uninitialized);
    for (qsizetype I = 0; I < Size; ++I)
        Name[I] = char(quint64(Packed) >> (8 * I));
    return Name;
}

// Whether Name is the name packed in Packed, of Size bytes.
bool IsPackedName(qsizetype Packed, qsizetype Size, const char* Name)
{
    for (qsizetype I = 0; I < Size; ++I)
        if (quint8(Name[I]) != quint8(quint64(Packed) >> (8 * I)))
            return false;
    return Name[Size] == '\0';
}

// The encodings each of openpyxl (Python's codecs and expat), lxml and
// LibreOffice (libxml2, on iconv and ICU) reads alike, every byte of a code
// page the same character. "UTF8", which Python takes for a code page of
// one byte, lxml and LibreOffice take for UTF-8. Left out: the encodings
// openpyxl does not read (those of several bytes a character, UTF-32,
// EBCDIC) and those the three read otherwise by their usual names:
// Windows-1255 and Windows-1258, whose letters wait for their marks in
// iconv and not in Python, and Mac Roman and Mac Cyrillic, some of whose
// characters iconv has elsewhere. The Unicode forms are known by their
// names as they are, in any case. A code page's names are those of
// Python's names of it that libxml2 takes for the same characters, each
// in a spelling it takes ("cp-gr", which iconv knows, not "cp_gr", which
// ICU reads otherwise); a name is matched as Python compares names
// (NameKey: in any case, a run of '-' and '_' one separator), and a
// spelling read when libxml2 also takes it for that code page
// (LibxmlReadsAs): iconv knows "ISO-8859-16" and "ISO_8859-16" but not
// "ISO_8859_16", which ICU does not know at all.
constexpr TPartEncoding Encodings[] = {
    {"UTF-8", "UTF8 "},
    {"UTF-16", "UTF-16BE UTF-16LE "},
    {"US-ASCII", "ascii ansi_x3.4_1968 ansi_x3.4_1986 ansi_x3_4_1968 cp367 csascii ibm367 iso646_us iso_646.irv_1991 "
                 "iso_ir_6 us us_ascii "},
    {"ISO-8859-1", "latin_1 latin1 l1 iso8859_1 iso_8859_1 iso_8859_1_1987 iso_ir_100 ibm819 cp819 csisolatin1 "},
    {"ISO-8859-2", "latin2 l2 iso8859_2 iso_8859_2 iso_8859_2_1987 iso_ir_101 csisolatin2 "},
    {"ISO-8859-3", "latin3 l3 iso8859_3 iso_8859_3 iso_8859_3_1988 iso_ir_109 csisolatin3 "},
    {"ISO-8859-4", "latin4 l4 iso8859_4 iso_8859_4 iso_8859_4_1988 iso_ir_110 csisolatin4 "},
    {"ISO-8859-5", "cyrillic iso8859_5 iso_8859_5 iso_8859_5_1988 iso_ir_144 csisolatincyrillic "},
    {"ISO-8859-6", "arabic iso8859_6 iso_8859_6 iso_8859_6_1987 iso_ir_127 ecma_114 asmo_708 csisolatinarabic "},
    {"ISO-8859-7", "greek greek8 iso8859_7 iso_8859_7 iso_8859_7_1987 iso_ir_126 elot_928 ecma_118 csisolatingreek "},
    {"ISO-8859-8", "hebrew iso8859_8 iso_8859_8 iso_8859_8_1988 iso_ir_138 csisolatinhebrew "},
    {"ISO-8859-9", "latin5 l5 iso8859_9 iso_8859_9 iso_8859_9_1989 iso_ir_148 csisolatin5 "},
    {"ISO-8859-10", "latin6 l6 iso8859_10 iso_8859_10 iso_8859_10_1992 iso_ir_157 csisolatin6 "},
    {"ISO-8859-11", "iso8859_11 iso_8859_11 iso_8859_11_2001 "},
    {"ISO-8859-13", "latin7 l7 iso8859_13 iso_8859_13 "},
    {"ISO-8859-14", "latin8 l8 iso8859_14 iso_8859_14 iso_8859_14_1998 iso_ir_199 iso_celtic "},
    {"ISO-8859-15", "latin9 l9 iso8859_15 iso_8859_15 "},
    {"ISO-8859-16", "latin10 l10 iso8859-16 iso_8859-16 iso-ir-226 "},
    {"windows-1250", "cp1250 "},
    {"windows-1251", "cp1251 "},
    {"windows-1252", "cp1252 "},
    {"windows-1253", "cp1253 "},
    {"windows-1254", "cp1254 "},
    {"windows-1256", "cp1256 "},
    {"windows-1257", "cp1257 "},
    {"cp874", ""},
    {"KOI8-R", "cskoi8r "},
    {"KOI8-U", ""},
    {"KOI8-T", ""},
    {"PT154", ""},
    {"RK1048", "strk1048-2002 "},
    {"IBM437", "cp437 cspc8codepage437 "},
    {"cp737", ""},
    {"IBM775", "cp775 cspc775baltic "},
    {"IBM850", "cp850 cspc850multilingual "},
    {"IBM852", "cp852 cspcp852 "},
    {"IBM855", "cp855 csibm855 "},
    {"IBM857", "cp857 csibm857 "},
    {"IBM858", "cp858 "},
    {"IBM860", "cp860 csibm860 "},
    {"IBM861", "cp861 "},
    {"IBM862", "cp862 cspc862latinhebrew "},
    {"IBM863", "cp863 csibm863 "},
    {"IBM865", "cp865 csibm865 "},
    {"IBM866", "cp866 csibm866 "},
    {"IBM869", "cp869 cp-gr csibm869 "},
    {"cp1125", "ruscii "},
    {"TIS-620", "tis620 iso-ir-166 "},
    {"hp-roman8", "roman8 r8 "},
    {"maccentraleurope", ""},
};

bool IsUtf8(const TPartEncoding& Encoding)
{
    return std::strcmp(Encoding.Name, "UTF-8") == 0;
}

bool IsUtf16(const TPartEncoding& Encoding)
{
    return std::strcmp(Encoding.Name, "UTF-16") == 0;
}

bool IsUnicodeForm(const TPartEncoding& Encoding)
{
    return IsUtf8(Encoding) || IsUtf16(Encoding);
}

// Whether one of an encoding's names, its registered one first, Matches.
template <typename F> bool AnyName(const TPartEncoding& Encoding, F&& Matches)
{
    if (Matches(QByteArrayView(Encoding.Name)))
        return true;
    for (QByteArrayView Aliases(Encoding.Aliases); !Aliases.isEmpty();) {
        const qsizetype Blank = Aliases.indexOf(' ');
        if (Matches(Aliases.first(Blank)))
            return true;
        Aliases = Aliases.sliced(Blank + 1);
    }
    return false;
}

// A name as Python compares encodings' names: in any case, each run of
// characters other than letters, digits and '.' one '_', none at the ends.
QByteArray NameKey(QByteArrayView Name)
{
    QByteArray Key;
    bool Separated = false;
    for (const char C : Name) {
        const bool Kept = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '.';
        if (!Kept) {
            Separated = true;
            continue;
        }
        if (std::exchange(Separated, false) && !Key.isEmpty())
            Key += '_';
        Key += C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C;
    }
    return Key;
}

// The characters of a code page on the list as the reader decodes them:
// as libxml2 takes its registered name (iconv's table, or ICU's for a name
// only ICU knows, as "maccentraleurope"), found once; null where neither
// knows it.
const std::array<int, 256>* CodePageCharacters(const TPartEncoding& Encoding)
{
    static std::array<std::once_flag, std::size(Encodings)> Found;
    static std::array<std::optional<std::array<int, 256>>, std::size(Encodings)> Known;
    const size_t Index = size_t(&Encoding - Encodings);
    std::call_once(Found[Index], [&] { Known[Index] = textcodec::LibxmlCodePage(Encoding.Name); });
    return Known[Index] ? &*Known[Index] : nullptr;
}

// Whether the readers on libxml2 take Name for the code page: each
// character it defines the same.
bool LibxmlReadsAs(QByteArrayView Name, const TPartEncoding& Encoding)
{
    const std::optional<std::array<int, 256>> Theirs = textcodec::LibxmlCodePage(Name);
    const std::array<int, 256>* Ours = CodePageCharacters(Encoding);
    if (!Theirs || !Ours)
        return false;
    for (size_t Byte = 0; Byte < Ours->size(); ++Byte)
        if ((*Ours)[Byte] >= 0 && (*Theirs)[Byte] != (*Ours)[Byte])
            return false;
    return true;
}

// The code page of a name, as all three readers take it; null for none.
const TPartEncoding* FindCodePage(QByteArrayView Name)
{
    const QByteArray Key = NameKey(Name);
    for (const TPartEncoding& Encoding : Encodings)
        if (!IsUnicodeForm(Encoding) && AnyName(Encoding, [&](QByteArrayView Alias) { return NameKey(Alias) == Key; }))
            return LibxmlReadsAs(Name, Encoding) ? &Encoding : nullptr;
    return nullptr;
}

// A declared encoding's name, cut short: the refusal lists every encoding
// read after it. XML's names of encodings are ASCII, so a cut splits none
// of their characters.
String QuotedEncoding(QByteArrayView Name)
{
    constexpr qsizetype Most = 64;
    if (Name.size() <= Most)
        return textcodec::MessageText(Name);
    return textcodec::MessageText(Name.first(Most)) + QStringLiteral("...");
}

// The refusal of an encoding off the list, which it names.
String NotReadEncoding(QByteArrayView Name)
{
    QStringList Names;
    for (const TPartEncoding& Encoding : Encodings)
        Names << QLatin1StringView(Encoding.Name);
    return QStringLiteral("is in the encoding %1, which is not read; the parts of a package are read in %2")
        .arg(QuotedEncoding(Name), Names.join(QStringLiteral(", ")));
}

// How far the first bytes of a part tell its encoding.
enum class THeadKind { hkUnknown, hkNoDeclaration, hkUtf16, hkDeclaration };

// The declaration of a part begins it, after a UTF-8 mark; in UTF-16 (by
// its mark, or a zero byte beside the first "<") it is expat's to read.
// Known once the bytes show there is none, or its ">" has come (no value
// of a declaration holds one): then Declaration is its bytes.
THeadKind HeadKind(QByteArrayView Head, QByteArrayView& Declaration)
{
    const QByteArrayView Mark("\xEF\xBB\xBF");
    if (Head.size() < Mark.size() && Mark.startsWith(Head))
        return THeadKind::hkUnknown;
    const qsizetype Start = Head.startsWith(Mark) ? Mark.size() : 0;
    const QByteArrayView Rest = Head.sliced(Start);
    if (Start == 0 && Rest.size() < 2)
        return THeadKind::hkUnknown;
    if (Start == 0 && (Rest.startsWith("\xFE\xFF") || Rest.startsWith("\xFF\xFE") || Rest[0] == 0 || Rest[1] == 0))
        return THeadKind::hkUtf16;
    // "<?xml" and a blank, or a processing instruction of another name.
    const QByteArrayView Open("<?xml");
    if (Rest.size() <= Open.size())
        return Open.startsWith(Rest) || Rest.startsWith(Open) ? THeadKind::hkUnknown : THeadKind::hkNoDeclaration;
    if (!Rest.startsWith(Open) || !QByteArrayView(" \t\r\n").contains(Rest[Open.size()]))
        return THeadKind::hkNoDeclaration;
    const qsizetype End = Rest.indexOf('>');
    if (End < 0)
        return THeadKind::hkUnknown;
    Declaration = Rest.first(End + 1);
    return THeadKind::hkDeclaration;
}

// A declaration's bytes, from "<?xml" to its ">", read as XML's grammar
// has them: the version, then perhaps the encoding and whether it stands
// alone, each a name, "=" and a quoted value, blanks between.
class TDeclaration {
public:
    explicit TDeclaration(QByteArrayView Bytes) : F(Bytes) {}
    // Whether the bytes are a declaration; Encoding its name, null without one.
    bool Read(QByteArrayView& Encoding)
    {
        Encoding = QByteArrayView();
        if (!Take("<?xml") || !Blanks() || !Take("version") || !Value(AnyVersion))
            return false;
        FVersion = Got;
        const qsizetype Before = At;
        if (Blanks() && Take("encoding")) {
            if (!Value(Name))
                return false;
            Encoding = Got;
        } else {
            At = Before;
        }
        const qsizetype BeforeStandalone = At;
        if (Blanks() && Take("standalone")) {
            if (!Value(YesOrNo))
                return false;
        } else {
            At = BeforeStandalone;
        }
        Blanks();
        return Take("?>") && At == F.size();
    }

    // The version, as Read found it.
    QByteArrayView Version() const { return FVersion; }

private:
    // A version expat takes (it reads every one in XML 1.0), which lxml
    // and LibreOffice may refuse (IsReadXmlVersion).
    static bool AnyVersion(QByteArrayView V)
    {
        return std::all_of(V.begin(), V.end(), [](char C) {
            return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '.' || C == '_' || C == '-';
        });
    }
    static bool Name(QByteArrayView V)
    {
        const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); };
        return !V.isEmpty() && Letter(V[0]) && std::all_of(V.begin(), V.end(), [&](char C) {
            return Letter(C) || (C >= '0' && C <= '9') || C == '.' || C == '_' || C == '-';
        });
    }
    static bool YesOrNo(QByteArrayView V) { return V == "yes" || V == "no"; }

    bool Take(const char* Word)
    {
        if (!F.sliced(At).startsWith(Word))
            return false;
        At += qsizetype(std::strlen(Word));
        return true;
    }
    // At least one blank.
    bool Blanks()
    {
        const qsizetype Start = At;
        while (At < F.size() && IsXmlBlank(F[At]))
            ++At;
        return At > Start;
    }
    // Blanks, "=", blanks and a quoted value that Valid takes, into Got.
    bool Value(bool (*Valid)(QByteArrayView))
    {
        Blanks();
        if (!Take("="))
            return false;
        Blanks();
        if (At >= F.size() || (F[At] != '"' && F[At] != '\''))
            return false;
        const qsizetype Close = F.indexOf(F[At], At + 1);
        if (Close < 0)
            return false;
        Got = F.sliced(At + 1, Close - At - 1);
        At = Close + 1;
        return Valid(Got);
    }

    QByteArrayView F;
    qsizetype At = 0;
    QByteArrayView Got;
    QByteArrayView FVersion;
};

// A version lxml and LibreOffice read a part of: "1." and digits. Expat
// reads any, in the encoding the declaration names, where they refuse the
// part.
bool IsReadXmlVersion(QByteArrayView V)
{
    return V.startsWith("1.") && std::all_of(V.begin() + 2, V.end(), [](char C) { return C >= '0' && C <= '9'; });
}

String NotReadVersion(QByteArrayView Version)
{
    return QStringLiteral("declares the XML version %1, which is not read").arg(textcodec::MessageText(Version.toByteArray()));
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
    bool BigEndian() const { return FBigEndian.value_or(false); }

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

// What the parser reported, its texts in the queue's bytes, its names as
// KeepName keeps them. Of a start's attributes only those a caller can ask
// for are kept (without namespace, or of the relationships one).
struct TEvent {
    TEventKind Kind;
    TSpace Space;
    quint32 FirstAttribute;
    quint32 Attributes;
    qsizetype At;    // the local name, or where the text begins
    qsizetype Size;
};

struct TAttributeAt {
    TSpace Space;
    qsizetype Name;  // as KeepName keeps it
    qsizetype NameSize;
    qsizetype Value;
    qsizetype ValueSize;
};

} // namespace

struct TXmlPartReader::TState {
    TState(const TOfficePackage& APackage, const std::string& APart, const TXmlPartBounds& ABounds)
        : Package(APackage), Part(APart), Bounds(ABounds)
    {
        Pieces.emplace(APackage, APart);
    }
    TState(const TOfficePackage& APackage, const std::string& APart, std::vector<QByteArray> AHeld,
           const TXmlPartBounds& ABounds)
        : Package(APackage), Part(APart), Bounds(ABounds), Held(std::move(AHeld))
    {
        for (const QByteArray& Piece : Held)
            HeldLeft += Piece.size();
    }
    ~TState()
    {
        if (Parser)
            XML_ParserFree(Parser);
    }

    const TOfficePackage& Package;
    std::string Part;
    TXmlPartBounds Bounds;
    // The part as it inflates, or its bytes read whole before, in pieces
    // let go as they are taken.
    std::optional<TPartPieces> Pieces;
    std::vector<QByteArray> Held;
    size_t HeldPiece = 0;
    qsizetype HeldAt = 0;
    qint64 HeldLeft = 0;
    XML_Parser Parser = nullptr;
    // Whether the part's first bytes were read and its encoding set.
    bool EncodingSettled = false;
    bool Utf16Part = false;
    // The encoding the part declares, and whether a byte-order mark began it.
    const TPartEncoding* Declared = nullptr;
    bool Marked = false;
    // Where the part's text goes as the parser reads it, in UTF-8
    // (ReadPartText); null when it is not kept.
    QByteArray* Text = nullptr;
    TUtf16Check Utf16;
    // A lone surrogate stands after the bytes fed: refused once the parser
    // has taken them, unless it finds damage before it.
    bool LoneSurrogateNext = false;
    qint64 Fed = 0;
    // The parser was told that the bytes fed end the part, or all of it
    // that is read (before a lone surrogate).
    bool FinalFed = false;
    bool Suspended = false;
    bool Finished = false;
    // What the parser found wrong, raised once the events before it are
    // taken: the words after "part P ".
    std::optional<String> Damage;
    // The local names of the elements the parser has open by their depth,
    // each packed (PackedName) or where ParserOpenLong holds it, and its
    // size.
    std::array<std::pair<qsizetype, qsizetype>, MaxDepth> ParserOpen;
    std::string ParserOpenLong;
    int ParserDepth = -1;
    // The namespace of the last name split (SplitName).
    size_t KnownSpace = 0;
    // Where the tag that opens the root begins, and the one that closes it
    // (the same for an empty-element tag), once the parser has read it.
    std::pair<XML_Size, XML_Size> RootOpenedAt;
    std::optional<std::pair<XML_Size, XML_Size>> RootClosedAt;

    // The queue: every event in Events, their names and texts in Bytes
    // (kept with their capacity from one filling to the next).
    std::vector<TEvent> Events;
    std::vector<TAttributeAt> Attributes;
    std::string Bytes;
    size_t Next = 0;
    // The start the caller stands on, an index into Events.
    size_t Current = 0;
    bool HasCurrent = false;
    int Depth = -1;
    bool RootEnded = false;
    // An element's text gathered from several events, or kept past a
    // filling of the queue.
    QByteArray Scratch;
    // A walk's handler, which takes the events in place of the queue;
    // whether it asked for a pause, and what it raised.
    IXmlPartHandler* Handler = nullptr;
    bool PauseAsked = false;
    std::exception_ptr Thrown;

    QByteArrayView View(qsizetype At, qsizetype Size) const { return QByteArrayView(Bytes.data() + At, Size); }
    qsizetype Keep(const char* Text, qsizetype Size)
    {
        const qsizetype At = qsizetype(Bytes.size());
        Bytes.append(Text, size_t(Size));
        return At;
    }
    // A name packed, or a longer one kept in the queue's bytes.
    qsizetype KeepName(QByteArrayView Name)
    {
        return Name.size() <= PackedNameBytes ? PackedName(Name) : Keep(Name.data(), Name.size());
    }
    bool IsKeptName(qsizetype At, qsizetype Size, const char* Name) const
    {
        return Size <= PackedNameBytes ? IsPackedName(At, Size, Name) : IsNameAt(Bytes.data() + At, Size, Name);
    }
    // The element the parser opened at ParserDepth, its name as KeepName
    // kept it.
    void OpenInParser(QByteArrayView Local, qsizetype Kept)
    {
        if (Local.size() > PackedNameBytes)
            Kept = KeepOpenLongName(Local);
        ParserOpen[size_t(ParserDepth)] = {Kept, Local.size()};
    }
    [[gnu::noinline]] qsizetype KeepOpenLongName(QByteArrayView Local)
    {
        const qsizetype At = qsizetype(ParserOpenLong.size());
        ParserOpenLong.append(Local.data(), size_t(Local.size()));
        return At;
    }
    // Whether the parser opens an element at ParserDepth + 1; false when
    // that is refused (too deep, too many attributes).
    [[gnu::always_inline]] bool MayOpen(const XML_Char** Attributes)
    {
        if (ParserDepth + 1 >= MaxDepth)
            return RefuseTooDeep();
        for (size_t Count = 0; Attributes[2 * Count];)
            if (++Count > MaxAttributes)
                return RefuseTooManyAttributes();
        if (++ParserDepth == 0)
            OpenRoot();
        return true;
    }
    // What is rare is kept out of the way of every element's start and end.
    [[gnu::noinline]] bool RefuseTooDeep()
    {
        Refuse(QStringLiteral("nests elements more than %1 deep").arg(MaxDepth));
        return false;
    }
    [[gnu::noinline]] bool RefuseTooManyAttributes()
    {
        Refuse(QStringLiteral("holds an element of more than %1 attributes").arg(MaxAttributes));
        return false;
    }
    [[gnu::noinline]] void OpenRoot()
    {
        RootOpenedAt = {XML_GetCurrentLineNumber(Parser), XML_GetCurrentColumnNumber(Parser)};
    }
    // The element the parser closes at ParserDepth.
    [[gnu::always_inline]] void CloseInParser()
    {
        if (ParserOpen[size_t(ParserDepth)].second > PackedNameBytes)
            CloseLongName();
        if (--ParserDepth < 0)
            CloseRoot();
    }
    [[gnu::noinline]] void CloseLongName() { ParserOpenLong.resize(size_t(ParserOpen[size_t(ParserDepth)].first)); }
    // Expat reports the end of an empty-element tag where the tag ends.
    [[gnu::noinline]] void CloseRoot()
    {
        RootClosedAt = XML_GetCurrentByteCount(Parser) == 0
                           ? RootOpenedAt
                           : std::pair{XML_GetCurrentLineNumber(Parser), XML_GetCurrentColumnNumber(Parser)};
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
    // The markup or text the parser reports now, into Text.
    void KeepText()
    {
        if (Text)
            XML_DefaultCurrent(Parser);
    }
    TPartForm Form() const
    {
        if (Utf16Part)
            return {FindPartEncoding("UTF-16"), Marked, Utf16.BigEndian()};
        return {Declared ? Declared : FindPartEncoding("UTF-8"), Marked, false};
    }
    void SuspendWhenFull()
    {
        if (Events.size() - Next >= QueueEvents || qsizetype(Bytes.size()) >= QueueBytes)
            StopParser(true);
    }
    void StopParser(bool Resumable)
    {
        XML_ParsingStatus Status;
        XML_GetParsingStatus(Parser, &Status);
        if (Status.parsing == XML_PARSING)
            XML_StopParser(Parser, Resumable ? XML_TRUE : XML_FALSE);
    }
    // A call of the walk's handler; what it raises stops the parser and is
    // raised again once the parser has returned.
    template <typename TCall> void Hand(TCall&& Call)
    {
        // The parser may report a little more once stopped.
        if (Thrown)
            return;
        try {
            Call(*Handler);
        } catch (...) {
            Caught();
        }
    }
    [[gnu::noinline]] void Caught()
    {
        Thrown = std::current_exception();
        StopParser(false);
    }
    void QueueStart(const TSplitName& Split, const XML_Char** Attributes, qsizetype Local);

    static void OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes);
    static void OnEnd(void* User, const XML_Char* Name);
    static void OnText(void* User, const XML_Char* Text, int Size);
    // A walk's: the events handed on as they come.
    static void OnWalkStart(void* User, const XML_Char* Name, const XML_Char** Attributes);
    static void OnWalkEnd(void* User, const XML_Char* Name);
    static void OnWalkText(void* User, const XML_Char* Text, int Size);
    void BeginWalk(IXmlPartHandler& AHandler);
    // The name split, and packed as PackedName packs it where it is short.
    TSplitName WalkName(const XML_Char* Name, qsizetype& Packed);
    static void OnDeclaration(void* User, const XML_Char* Version, const XML_Char* Encoding, int Standalone);
    static void OnDocumentType(void* User, const XML_Char* Name, const XML_Char* SystemId, const XML_Char* PublicId,
                               int HasInternalSubset);
    static int OnUnknownEncoding(void* User, const XML_Char* Name, XML_Encoding* Info);
    // What no other handler takes (comments, blanks between the tags ...),
    // and what the others pass on (KeepText).
    static void OnDefault(void* User, const XML_Char* Text, int Size);

    void CreateParser();
    // Takes the next piece's bytes, checked for a lone surrogate: how many
    // go to the parser.
    qsizetype TakePiece(char* Buffer, qsizetype Size);
    // Up to Size of the held bytes, each piece let go once taken whole.
    qsizetype TakeHeld(char* Buffer, qsizetype Size);
    void FeedHead();
    void SettleEncoding(QByteArrayView Declaration);
    void Feed();
    void TakeStatus(XML_Status Status);
    String ParserDamage() const;
    // Makes an event wait; false at the part's end. Raises the damage found
    // once every event before it is taken.
    bool Fill(const TXmlPartReader& Reader) { return Next < Events.size() || Refill(Reader); }
    bool Refill(const TXmlPartReader& Reader);
    // The parser on by one step; false at the part's end. Raises the
    // damage found.
    bool Advance(const TXmlPartReader& Reader);
};

void TXmlPartReader::TState::OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    S.KeepText();
    if (!S.MayOpen(Attributes))
        return;
    const TSplitName Split = SplitElementName(Name, S.KnownSpace);
    const qsizetype Local = S.KeepName(Split.Local);
    S.QueueStart(Split, Attributes, Local);
    S.OpenInParser(Split.Local, Local);
    S.SuspendWhenFull();
}

// Of a start's attributes only those a caller can ask for are kept.
void TXmlPartReader::TState::QueueStart(const TSplitName& Split, const XML_Char** Given, qsizetype Local)
{
    const quint32 First = quint32(Attributes.size());
    for (size_t I = 0; Given[2 * I]; ++I) {
        const TSplitName Attribute = SplitName(Given[2 * I], KnownSpace);
        if (Attribute.Space != TSpace::xsNone && Attribute.Space != TSpace::xsRelationships)
            continue;
        const char* Value = Given[2 * I + 1];
        const qsizetype ValueSize = qsizetype(std::strlen(Value));
        const qsizetype NameAt = KeepName(Attribute.Local);
        Attributes.push_back({Attribute.Space, NameAt, Attribute.Local.size(), Keep(Value, ValueSize), ValueSize});
    }
    Events.push_back({TEventKind::ekStart, Split.Space, First, quint32(Attributes.size()) - First, Local, Split.Local.size()});
}

void TXmlPartReader::TState::OnEnd(void* User, const XML_Char*)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    S.KeepText();
    S.CloseInParser();
    S.Events.push_back({TEventKind::ekEnd, TSpace::xsNone, 0, 0, 0, 0});
    S.SuspendWhenFull();
}

// Text joins the text just before it.
void TXmlPartReader::TState::OnText(void* User, const XML_Char* Text, int Size)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    S.KeepText();
    if (S.Events.size() > S.Next && S.Events.back().Kind == TEventKind::ekText) {
        S.Bytes.append(Text, Size);
        S.Events.back().Size += Size;
    } else {
        S.Events.push_back({TEventKind::ekText, TSpace::xsNone, 0, 0, S.Keep(Text, Size), Size});
    }
    S.SuspendWhenFull();
}

// A walk's handlers take the queue's place; a walk's part holds no text
// kept (ReadPartText reads by NextWithin).
void TXmlPartReader::TState::BeginWalk(IXmlPartHandler& AHandler)
{
    if (!Handler) {
        XML_SetElementHandler(Parser, OnWalkStart, OnWalkEnd);
        XML_SetCharacterDataHandler(Parser, OnWalkText);
    }
    Handler = &AHandler;
}

// An element's name split as SplitElementName splits it, its local name
// measured and packed in one pass.
TSplitName TXmlPartReader::TState::WalkName(const XML_Char* Name, qsizetype& Packed)
{
    TSpace Space = TSpace::xsNone;
    const char* Local = LocalInLikelySpace(Name, KnownSpace, Space);
    if (!Local) {
        const TSplitName Split = SplitName(Name, KnownSpace);
        Space = Split.Space;
        Local = Split.Local.data();
    }
    quint64 Bytes = 0;
    qsizetype Size = 0;
    for (; Local[Size]; ++Size)
        if (Size < PackedNameBytes)
            Bytes |= quint64(quint8(Local[Size])) << (8 * Size);
    Packed = qsizetype(Bytes);
    return {Space, QByteArrayView(Local, Size)};
}

void TXmlPartReader::TState::OnWalkStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage || !S.MayOpen(Attributes))
        return;
    qsizetype Packed = 0;
    const TSplitName Split = S.WalkName(Name, Packed);
    S.OpenInParser(Split.Local, Packed);
    const TXmlStart Element(Split.Space == TSpace::xsMain, Split.Local, Attributes);
    S.Hand([&](IXmlPartHandler& Handler) { Handler.Start(S.ParserDepth, Element); });
}

void TXmlPartReader::TState::OnWalkEnd(void* User, const XML_Char*)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Damage)
        return;
    S.CloseInParser();
    S.Hand([&](IXmlPartHandler& Handler) { Handler.End(S.ParserDepth + 1); });
}

void TXmlPartReader::TState::OnWalkText(void* User, const XML_Char* Text, int Size)
{
    TState& S = *static_cast<TState*>(User);
    if (!S.Damage)
        S.Hand([&](IXmlPartHandler& Handler) { Handler.Text(QByteArrayView(Text, Size)); });
}

// The declaration of a part in bytes of one was read before (FeedHead);
// here the one of a part in UTF-16, as expat reads it: in UTF-16 it
// declares UTF-16.
void TXmlPartReader::TState::OnDeclaration(void* User, const XML_Char* Version, const XML_Char* Encoding, int)
{
    TState& S = *static_cast<TState*>(User);
    S.KeepText();
    if (Version && !IsReadXmlVersion(QByteArrayView(Version)))
        S.Refuse(NotReadVersion(QByteArrayView(Version)));
    if (!Encoding)
        return;
    const TPartEncoding* Declared = FindPartEncoding(QByteArrayView(Encoding));
    if (!Declared)
        S.Refuse(NotReadEncoding(QByteArrayView(Encoding)));
    else if (S.Utf16Part && !IsUtf16(*Declared))
        S.Refuse(QStringLiteral("is in UTF-16 but declares the encoding %1").arg(QuotedEncoding(QByteArrayView(Encoding))));
}

void TXmlPartReader::TState::OnDefault(void* User, const XML_Char* Text, int Size)
{
    TState& S = *static_cast<TState*>(User);
    if (S.Text && !S.Damage)
        S.Text->append(Text, Size);
}

void TXmlPartReader::TState::OnDocumentType(void* User, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    static_cast<TState*>(User)->Refuse(QStringLiteral("declares a document type, which the parts of a package do not"));
}

// An encoding of one byte a character that expat does not know by the
// name declared, each byte its character through iconv; a byte the code
// page leaves undefined is an invalid token, as the other readers refuse
// it. Expat reads on in it after the declaration, also after a UTF-8 mark,
// as they do.
int TXmlPartReader::TState::OnUnknownEncoding(void* User, const XML_Char* Name, XML_Encoding* Info)
{
    TState& S = *static_cast<TState*>(User);
    const TPartEncoding* Encoding = FindPartEncoding(QByteArrayView(Name));
    if (S.Damage || !Encoding || IsUtf8(*Encoding) || IsUtf16(*Encoding))
        return XML_STATUS_ERROR;
    const std::array<int, 256>* Characters = CodePageCharacters(*Encoding);
    if (!Characters)
        return XML_STATUS_ERROR;
    std::copy(Characters->begin(), Characters->end(), Info->map);
    Info->data = nullptr;
    Info->convert = nullptr;
    Info->release = nullptr;
    return XML_STATUS_OK;
}

void TXmlPartReader::TState::CreateParser()
{
    Parser = XML_ParserCreateNS(nullptr, NamespaceSeparator);
    if (!Parser)
        throw std::bad_alloc();
    XML_SetUserData(Parser, this);
    XML_SetElementHandler(Parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(Parser, OnText);
    XML_SetXmlDeclHandler(Parser, OnDeclaration);
    XML_SetStartDoctypeDeclHandler(Parser, OnDocumentType);
    XML_SetUnknownEncodingHandler(Parser, OnUnknownEncoding, this);
#ifdef CFG_EXPAT_REPARSE_DEFERRAL
    if (Bounds.Deferral != TReparseDeferral::rdLibrary)
        XML_SetReparseDeferralEnabled(Parser, Bounds.Deferral == TReparseDeferral::rdOn ? XML_TRUE : XML_FALSE);
#endif
}

bool XmlReparseDeferralSwitchable()
{
#ifdef CFG_EXPAT_REPARSE_DEFERRAL
    return true;
#else
    return false;
#endif
}

// The piece that ends the part, or what stands before a lone surrogate,
// goes to the parser as the last (its final call): a parser that puts off
// parsing a short piece again until more bytes come (expat's reparse
// deferral) would otherwise hold back its last tags, and they are handed
// on before the part's checksum is read at its end (Fill).
qsizetype TXmlPartReader::TState::TakePiece(char* Buffer, qsizetype Size)
{
    const qsizetype Got = Pieces ? Pieces->ReadInto(Buffer, Size) : TakeHeld(Buffer, Size);
    const bool Taken = Pieces ? Pieces->Left() == 0 : HeldLeft == 0;
    const qsizetype Lone = Utf16.Take(Buffer, Got);
    LoneSurrogateNext = Lone >= 0 || (Taken && !Utf16.End());
    FinalFed = Taken || LoneSurrogateNext;
    return Lone >= 0 ? Lone : Got;
}

qsizetype TXmlPartReader::TState::TakeHeld(char* Buffer, qsizetype Size)
{
    qsizetype Got = 0;
    while (Got < Size && HeldPiece < Held.size()) {
        QByteArray& Piece = Held[HeldPiece];
        const qsizetype Taken = std::min(Size - Got, Piece.size() - HeldAt);
        std::memcpy(Buffer + Got, Piece.constData() + HeldAt, size_t(Taken));
        Got += Taken;
        HeldAt += Taken;
        HeldLeft -= Taken;
        if (HeldAt == Piece.size()) {
            Piece = QByteArray();
            ++HeldPiece;
            HeldAt = 0;
        }
    }
    return Got;
}

// The first pieces are gathered until they show the part's declaration
// whole, or that it has none, and only then go to the parser, told the
// encoding declared: so the part reads the same wherever its pieces split.
// A declaration longer than a tag may be is left to the parser, which
// refuses it.
void TXmlPartReader::TState::FeedHead()
{
    QByteArray Head;
    QByteArrayView Declaration;
    while (HeadKind(Head, Declaration) == THeadKind::hkUnknown && Head.size() <= Bounds.MaxMarkupBytes) {
        const qsizetype At = Head.size();
        Head.resize(At + Bounds.PieceBytes);
        Head.resize(At + TakePiece(Head.data() + At, Bounds.PieceBytes));
        if (FinalFed || LoneSurrogateNext)
            break;
    }
    EncodingSettled = true;
    const THeadKind Kind = HeadKind(Head, Declaration);
    Utf16Part = Kind == THeadKind::hkUtf16;
    Marked = Head.startsWith("\xEF\xBB\xBF") || (Utf16Part && (Head.startsWith("\xFE\xFF") || Head.startsWith("\xFF\xFE")));
    if (Kind == THeadKind::hkDeclaration)
        SettleEncoding(Declaration);
    if (Damage) {
        Finished = true;
        return;
    }
    Fed += Head.size();
    TakeStatus(XML_Parse(Parser, Head.constData(), int(Head.size()), FinalFed));
}

// An encoding off the list is refused by its name. UTF-8 by another name
// ("UTF8"), which expat does not know and could take only as a code page
// of characters up to U+FFFF, is told to the parser before it begins; the
// others expat reads by itself, or through OnUnknownEncoding.
void TXmlPartReader::TState::SettleEncoding(QByteArrayView Declaration)
{
    QByteArrayView Name;
    // A malformed declaration is the parser's to refuse.
    TDeclaration Read(Declaration);
    if (!Read.Read(Name))
        return;
    if (!IsReadXmlVersion(Read.Version())) {
        Damage = NotReadVersion(Read.Version());
        return;
    }
    if (Name.isNull())
        return;
    const TPartEncoding* Encoding = FindPartEncoding(Name);
    Declared = Encoding;
    if (!Encoding)
        Damage = NotReadEncoding(Name);
    else if (IsUtf8(*Encoding) && XML_SetEncoding(Parser, Encoding->Name) != XML_STATUS_OK)
        throw std::bad_alloc();
}

// The next piece into the parser's buffer; a piece is at least as long as
// the markup the parser holds unfinished, so that it is scanned again a
// few times, not once a piece.
void TXmlPartReader::TState::Feed()
{
    if (!EncodingSettled)
        return FeedHead();
    const qint64 Held = Fed - XML_GetCurrentByteIndex(Parser);
    const qsizetype Size = qsizetype(std::max<qint64>(Bounds.PieceBytes, Held));
    char* Buffer = static_cast<char*>(XML_GetBuffer(Parser, int(Size)));
    if (!Buffer)
        throw std::bad_alloc();
    const qsizetype Parsed = TakePiece(Buffer, Size);
    Fed += Parsed;
    TakeStatus(XML_ParseBuffer(Parser, int(Parsed), FinalFed));
}

namespace {

// What the parser refuses only in a final call, where the bytes end
// early: before a lone surrogate that is the surrogate's damage.
bool EndsEarly(XML_Error Code)
{
    return Code == XML_ERROR_NO_ELEMENTS || Code == XML_ERROR_UNCLOSED_TOKEN || Code == XML_ERROR_PARTIAL_CHAR ||
           Code == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

} // namespace

void TXmlPartReader::TState::TakeStatus(XML_Status Status)
{
    Suspended = Status == XML_STATUS_SUSPENDED;
    if (Suspended)
        return;
    if (LoneSurrogateNext && !Damage && (Status == XML_STATUS_OK || EndsEarly(XML_GetErrorCode(Parser)))) {
        Damage = QStringLiteral("is not well-formed XML (it holds a lone surrogate, UTF-16 that does not decode)");
        Finished = true;
    } else if (Status == XML_STATUS_ERROR) {
        if (!Damage)
            Damage = ParserDamage();
        Finished = true;
    } else if (FinalFed) {
        Finished = true;
    } else if (Fed - XML_GetCurrentByteIndex(Parser) > Bounds.MaxMarkupBytes) {
        Damage = QStringLiteral("holds a tag, comment or processing instruction longer than %1 bytes (line %2, column %3)")
                     .arg(Bounds.MaxMarkupBytes)
                     .arg(XML_GetCurrentLineNumber(Parser))
                     .arg(XML_GetCurrentColumnNumber(Parser) + 1);
        Finished = true;
    }
}

// Expat's words for what is wrong, where, and the element open there,
// quoted short. After the root, expat names what it finds by where its
// input was cut ("<r/>xr/<>" an invalid token whole, junk in pieces of
// two bytes): there the damage is told by where the root closes, the same
// however the part is fed.
String TXmlPartReader::TState::ParserDamage() const
{
    if (RootClosedAt)
        return QStringLiteral("is not well-formed XML (junk after document element, whose closing tag is at line %1, column %2)")
            .arg(RootClosedAt->first)
            .arg(RootClosedAt->second + 1);
    const XML_Error Code = XML_GetErrorCode(Parser);
    String Reason = Code == XML_ERROR_INVALID_TOKEN ? QStringLiteral("invalid token")
                                                     : String::fromUtf8(XML_ErrorString(Code));
    if (ParserDepth >= 0) {
        const auto [At, Size] = ParserOpen[size_t(ParserDepth)];
        const QByteArray Name = Size <= PackedNameBytes ? UnpackedName(At, Size) : QByteArray(ParserOpenLong.data() + At, Size);
        Reason += QStringLiteral(" inside <%1>").arg(textcodec::MessageText(Name));
    }
    return QStringLiteral("is not well-formed XML (line %1, column %2: %3)")
        .arg(XML_GetCurrentLineNumber(Parser))
        .arg(XML_GetCurrentColumnNumber(Parser) + 1)
        .arg(Reason);
}

bool TXmlPartReader::TState::Refill(const TXmlPartReader& Reader)
{
    while (Next >= Events.size()) {
        HasCurrent = false;
        Events.clear();
        Attributes.clear();
        Bytes.clear();
        Next = 0;
        if (!Advance(Reader))
            return false;
    }
    return true;
}

bool TXmlPartReader::TState::Advance(const TXmlPartReader& Reader)
{
    if (Damage)
        Reader.Refuse(*Damage);
    if (Finished) {
        // A part read as it inflates is sound only once its end passed
        // the checksum.
        if (Pieces)
            Pieces->ReadToEnd();
        return false;
    }
    if (Suspended)
        TakeStatus(XML_ResumeParser(Parser));
    else
        Feed();
    return true;
}

std::span<const TPartEncoding> PartEncodings()
{
    return Encodings;
}

// The Unicode forms by their names in any case; the code pages as the
// readers take a name, each found once a thread (the last few names kept:
// a part's name is looked at three times, a workbook's parts name one or
// two).
const TPartEncoding* FindPartEncoding(QByteArrayView Name)
{
    for (const TPartEncoding& Encoding : Encodings)
        if (IsUnicodeForm(Encoding) &&
            AnyName(Encoding, [&](QByteArrayView Known) { return Name.compare(Known, Qt::CaseInsensitive) == 0; }))
            return &Encoding;
    constexpr size_t Kept = 8;
    thread_local std::vector<std::pair<QByteArray, const TPartEncoding*>> Found;
    for (const auto& [Known, Encoding] : Found)
        if (Known == Name)
            return Encoding;
    const TPartEncoding* Encoding = FindCodePage(Name);
    if (Found.size() == Kept)
        Found.erase(Found.begin());
    Found.emplace_back(Name.toByteArray(), Encoding);
    return Encoding;
}

TXmlPartReader::TXmlPartReader(const TOfficePackage& Package, const std::string& Part, const TXmlPartBounds& Bounds)
    : F(std::make_unique<TState>(Package, Part, Bounds))
{
    F->CreateParser();
}

TXmlPartReader::TXmlPartReader(const TOfficePackage& Package, const std::string& Part, QByteArray Bytes,
                               const TXmlPartBounds& Bounds)
    : TXmlPartReader(Package, Part, std::vector<QByteArray>{std::move(Bytes)}, Bounds)
{
}

TXmlPartReader::TXmlPartReader(const TOfficePackage& Package, const std::string& Part,
                               std::vector<QByteArray> Pieces, const TXmlPartBounds& Bounds)
    : F(std::make_unique<TState>(Package, Part, std::move(Pieces), Bounds))
{
    F->CreateParser();
}

TXmlPartReader::~TXmlPartReader() = default;

// A part that fails its checksum is damaged whatever else is wrong with
// it: its end is read before it is refused for anything, so the refusal
// does not depend on how far the parser got in the pieces it was fed.
void TXmlPartReader::Refuse(const String& What) const
{
    if (F->Pieces)
        F->Pieces->ReadToEnd();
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

bool TXmlPartReader::Walk(IXmlPartHandler& Handler)
{
    TState& S = *F;
    S.BeginWalk(Handler);
    for (;;) {
        if (S.Thrown)
            std::rethrow_exception(std::exchange(S.Thrown, nullptr));
        if (std::exchange(S.PauseAsked, false))
            return true;
        if (!S.Advance(*this))
            return false;
    }
}

void TXmlPartReader::Pause()
{
    F->PauseAsked = true;
    F->StopParser(true);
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
    return Event.Space == TSpace::xsMain && F->IsKeptName(Event.At, Event.Size, Name);
}

// "r:" names the relationships namespace, whatever prefix the part binds.
QByteArrayView TXmlStart::RelationshipAttribute(const char* Local) const
{
    for (const char* const* A = FAttributes; *A; A += 2) {
        size_t Known = 0;
        const TSplitName Split = SplitName(A[0], Known);
        if (Split.Space == TSpace::xsRelationships && IsNameAt(Split.Local.data(), Split.Local.size(), Local))
            return QByteArrayView(A[1], qsizetype(std::strlen(A[1])));
    }
    return QByteArrayView();
}

QByteArrayView TXmlPartReader::AttributeUtf8(const char* Name) const
{
    if (!F->HasCurrent)
        return QByteArrayView();
    // "r:" names the relationships namespace.
    const bool Relationship = Name[0] == 'r' && Name[1] == ':';
    const TSpace Space = Relationship ? TSpace::xsRelationships : TSpace::xsNone;
    const char* Local = Relationship ? Name + 2 : Name;
    const TEvent& Event = F->Events[F->Current];
    const char* Bytes = F->Bytes.data();
    for (quint32 I = Event.FirstAttribute; I < Event.FirstAttribute + Event.Attributes; ++I) {
        const TAttributeAt& A = F->Attributes[I];
        if (A.Space == Space && F->IsKeptName(A.Name, A.NameSize, Local))
            return A.ValueSize > 0 ? QByteArrayView(Bytes + A.Value, A.ValueSize) : QByteArrayView("");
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

// The text of one event (most elements hold one) is given where the
// queue holds it, copied only where more text follows or the queue is
// filled anew before the element's end.
QByteArrayView TXmlPartReader::ElementUtf8()
{
    TState& S = *F;
    const int Depth = S.Depth;
    S.HasCurrent = false;
    QByteArrayView Text("");
    bool InScratch = false;
    const auto ToScratch = [&] {
        if (!std::exchange(InScratch, true)) {
            S.Scratch.resize(0);
            S.Scratch.append(Text);
        }
    };
    while (S.Depth >= Depth) {
        if (S.Next >= S.Events.size())
            ToScratch();
        if (!S.Fill(*this))
            break;
        const TEvent& Event = S.Events[S.Next++];
        if (Event.Kind != TEventKind::ekText) {
            S.Depth += Event.Kind == TEventKind::ekStart ? 1 : -1;
        } else if (InScratch || !Text.isEmpty()) {
            ToScratch();
            S.Scratch.append(S.View(Event.At, Event.Size));
        } else {
            Text = S.View(Event.At, Event.Size);
        }
    }
    S.RootEnded = S.Depth < 0;
    return InScratch ? QByteArrayView(S.Scratch) : Text;
}

String TXmlPartReader::ElementText()
{
    return String::fromUtf8(ElementUtf8());
}

TPartText ReadPartText(const TOfficePackage& Package, const std::string& Part)
{
    TPartText Text;
    TXmlPartReader Reader(Package, Part, Package.Read(Part));
    Reader.F->Text = &Text.Utf8;
    XML_SetDefaultHandler(Reader.F->Parser, TXmlPartReader::TState::OnDefault);
    while (Reader.NextWithin(-1)) {
    }
    Text.Form = Reader.F->Form();
    return Text;
}

// ---------------------------------------------------------------- the tags of a part's text

// The same parser, without namespaces (the scan hands on the declarations
// as the attributes they are written as), told the text is UTF-8 whatever
// its declaration says: the part's text was made UTF-8 when it was read.
// It is suspended at each tag, which Next takes on; an empty-element tag
// is one tag, the end the parser reports for it none.
struct TXmlTagScan::TState {
    explicit TState(QByteArrayView AText) : Text(AText)
    {
        Parser = XML_ParserCreate("UTF-8");
        if (!Parser)
            throw std::bad_alloc();
        XML_SetUserData(Parser, this);
        XML_SetElementHandler(Parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(Parser, OnText);
        XML_SetStartDoctypeDeclHandler(Parser, OnDocumentType);
    }
    ~TState() { XML_ParserFree(Parser); }

    static void OnStart(void* User, const XML_Char* Name, const XML_Char** Attributes)
    {
        TState& S = *static_cast<TState*>(User);
        TTag& Tag = *S.Target;
        Tag.From = qsizetype(XML_GetCurrentByteIndex(S.Parser));
        Tag.To = Tag.From + XML_GetCurrentByteCount(S.Parser);
        Tag.Kind = S.Text[Tag.To - 2] == '/' ? TTag::tkEmpty : TTag::tkStart;
        Tag.Name = S.Text.sliced(Tag.From + 1, qsizetype(std::strlen(Name)));
        S.TakeAttributes(Tag, Attributes);
        S.EmptyOpen = Tag.Kind == TTag::tkEmpty;
        S.Deliver();
    }
    static void OnEnd(void* User, const XML_Char* Name)
    {
        TState& S = *static_cast<TState*>(User);
        if (std::exchange(S.EmptyOpen, false))
            return;
        TTag& Tag = *S.Target;
        Tag.Kind = TTag::tkEnd;
        Tag.From = qsizetype(XML_GetCurrentByteIndex(S.Parser));
        Tag.To = Tag.From + XML_GetCurrentByteCount(S.Parser);
        Tag.Name = S.Text.sliced(Tag.From + 2, qsizetype(std::strlen(Name)));
        Tag.Attributes.clear();
        S.Deliver();
    }
    static void OnText(void* User, const XML_Char* Text, int Size)
    {
        static_cast<TState*>(User)->Pending.append(Text, Size);
    }
    static void OnDocumentType(void* User, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        XML_StopParser(static_cast<TState*>(User)->Parser, XML_FALSE);
    }

    // The attributes as the parser gives them, in the order written, each
    // found in the tag's text after the one before it: its name, blanks,
    // "=", blanks and its value between its quotes.
    void TakeAttributes(TTag& Tag, const XML_Char** Given)
    {
        Tag.Attributes.clear();
        Tag.Decoded.clear();
        qsizetype At = Tag.From + 1 + Tag.Name.size();
        const auto SkipBlanks = [&] {
            while (IsXmlBlank(Text[At]))
                ++At;
        };
        std::vector<std::pair<qsizetype, qsizetype>> DecodedAt;
        for (; *Given; Given += 2) {
            SkipBlanks();
            const qsizetype NameSize = qsizetype(std::strlen(Given[0]));
            const QByteArrayView AttributeName = Text.sliced(At, NameSize);
            At += NameSize;
            SkipBlanks();
            ++At;  // "="
            SkipBlanks();
            const qsizetype Close = Text.indexOf(Text[At], At + 1);
            const QByteArrayView Raw = Text.sliced(At + 1, Close - At - 1);
            At = Close + 1;
            const QByteArrayView Value(Given[1], qsizetype(std::strlen(Given[1])));
            if (Value == Raw) {
                Tag.Attributes.push_back({AttributeName, Raw, Raw});
            } else {
                DecodedAt.emplace_back(Tag.Attributes.size(), Tag.Decoded.size());
                Tag.Decoded.append(Value);
                Tag.Attributes.push_back({AttributeName, Raw, QByteArrayView()});
            }
        }
        for (size_t I = 0; I < DecodedAt.size(); ++I) {
            const auto [Index, Start] = DecodedAt[I];
            const qsizetype End = I + 1 < DecodedAt.size() ? DecodedAt[I + 1].second : Tag.Decoded.size();
            Tag.Attributes[size_t(Index)].Value = QByteArrayView(Tag.Decoded).sliced(Start, End - Start);
        }
    }
    void Deliver()
    {
        Before.swap(Pending);
        Pending.clear();
        Delivered = true;
        XML_StopParser(Parser, XML_TRUE);
    }
    // The next piece of the text to the parser, or the parser on where it
    // was suspended.
    XML_Status Advance()
    {
        if (Suspended)
            return XML_ResumeParser(Parser);
        constexpr qsizetype PieceBytes = qsizetype(64) << 10;
        const qsizetype Size = std::min(PieceBytes, Text.size() - Fed);
        void* Buffer = XML_GetBuffer(Parser, int(Size));
        if (!Buffer)
            throw std::bad_alloc();
        std::memcpy(Buffer, Text.data() + Fed, size_t(Size));
        Fed += Size;
        FinalFed = Fed == Text.size();
        return XML_ParseBuffer(Parser, int(Size), FinalFed);
    }

    QByteArrayView Text;
    XML_Parser Parser = nullptr;
    qsizetype Fed = 0;
    bool FinalFed = false;
    bool Suspended = false;
    bool Finished = false;
    bool EmptyOpen = false;
    TTag* Target = nullptr;
    bool Delivered = false;
    // The text since the last tag, and before it.
    QByteArray Pending;
    QByteArray Before;
};

TXmlTagScan::TXmlTagScan(QByteArrayView Utf8) : F(std::make_unique<TState>(Utf8)) {}

TXmlTagScan::~TXmlTagScan() = default;

bool TXmlTagScan::Next(TTag& Tag)
{
    TState& S = *F;
    S.Target = &Tag;
    S.Delivered = false;
    while (!S.Delivered && !S.Finished) {
        const XML_Status Status = S.Advance();
        S.Suspended = Status == XML_STATUS_SUSPENDED;
        if (Status == XML_STATUS_ERROR)
            throw EOfficeFileError(QStringLiteral("the part's text is not well-formed XML (line %1: %2)")
                                       .arg(XML_GetCurrentLineNumber(S.Parser))
                                       .arg(String::fromUtf8(XML_ErrorString(XML_GetErrorCode(S.Parser)))));
        S.Finished = Status == XML_STATUS_OK && S.FinalFed;
    }
    return S.Delivered;
}

QByteArrayView TXmlTagScan::TextBefore() const
{
    return F->Before;
}

namespace {

// A character a code page lacks goes in as a reference: the writers put
// new characters only into texts and attribute values, where XML reads
// one as the character.
void AppendInCodePage(QByteArray& Bytes, const String& Text, const std::array<int, 256>& Characters)
{
    std::map<char32_t, char> ByteOf;
    for (int Byte = 255; Byte >= 0; --Byte)
        if (Characters[size_t(Byte)] >= 0)
            ByteOf[char32_t(Characters[size_t(Byte)])] = char(Byte);
    for (const char32_t C : Text.toUcs4()) {
        const auto Found = ByteOf.find(C);
        if (Found != ByteOf.end())
            Bytes += Found->second;
        else
            Bytes += "&#" + QByteArray::number(quint32(C)) + ';';
    }
}

} // namespace

QByteArray EncodePartText(QByteArrayView Utf8, const TPartForm& Form)
{
    const TPartEncoding& Encoding = Form.Encoding ? *Form.Encoding : *FindPartEncoding("UTF-8");
    if (IsUtf16(Encoding)) {
        const String Text = String::fromUtf8(Utf8);
        QByteArray Bytes = Form.Mark ? QByteArray(Form.BigEndian ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
        for (const QChar C : Text) {
            const char High = char(C.unicode() >> 8), Low = char(C.unicode() & 0xFF);
            Bytes.append(Form.BigEndian ? High : Low).append(Form.BigEndian ? Low : High);
        }
        return Bytes;
    }
    QByteArray Bytes = Form.Mark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    if (IsUtf8(Encoding))
        return Bytes + Utf8.toByteArray();
    const std::array<int, 256>* Characters = CodePageCharacters(Encoding);
    if (!Characters)
        throw EConvertError(QStringLiteral("No converter knows the code page %1").arg(QLatin1String(Encoding.Name)));
    AppendInCodePage(Bytes, String::fromUtf8(Utf8), *Characters);
    return Bytes;
}

} // namespace platform
