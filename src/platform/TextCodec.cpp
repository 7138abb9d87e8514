// Text codecs and text files: the code pages the system's files are in
// (ANSI, OEM, the numbered ones of legacy workbooks, those a workbook's
// parts declare), encodings by the names XML gives them, the Unicode
// forms, and the writer every text export builds its bytes with.
//
// Which library does which part:
// - iconv (glibc) knows the code pages. One of one byte a character is
//   read and written through a table of its 256 characters, made once by
//   giving iconv each byte alone (SingleByteCodePage, the one such loop);
//   one of several bytes a character (TCodePageDecoder of Shift_JIS ...)
//   goes through iconv's stream. iconv also tells what libxml2's readers
//   take a text for (TNamedEncoder::Holds).
// - Qt's converters (ICU on this system) know encodings by name: the XML
//   reader's and the XML export's (IsKnownEncoding, DecodeNamed,
//   TNamedEncoder).
// - Our own code: UTF-8 checked and written, UTF-16 of either order, byte-
//   order marks, message texts, TTextWriter.
#include "platform/TextCodec.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

#include <iconv.h>

namespace textcodec {

namespace {

constexpr const char* kUtf16Host = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor per direction and thread: iconv_t keeps state
// and must not be shared between threads.
class TIconv {
public:
    ~TIconv() { iconv_close(FHandle); }
    // nullptr when iconv knows no such conversion.
    static std::unique_ptr<TIconv> Open(const char* To, const char* From)
    {
        const iconv_t Handle = iconv_open(To, From);
        return Handle == reinterpret_cast<iconv_t>(-1) ? nullptr : std::unique_ptr<TIconv>(new TIconv(Handle));
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    // Converts until the input ends or a byte sequence cannot be converted;
    // returns errno of the stop, 0 when the input is used up.
    int Convert(char*& In, size_t& InLeft, char*& Out, size_t& OutLeft)
    {
        if (iconv(FHandle, &In, &InLeft, &Out, &OutLeft) != static_cast<size_t>(-1))
            return 0;
        return errno;
    }
    void Reset() { iconv(FHandle, nullptr, nullptr, nullptr, nullptr); }
    iconv_t Handle() const { return FHandle; }
    // Whether Bytes convert whole into Text (a decoder into kUtf16Host).
    bool DecodesTo(const QByteArray& Bytes, QStringView Text)
    {
        Reset();
        String Decoded(Bytes.size() + 2, QChar());
        char* In = const_cast<char*>(Bytes.constData());
        size_t InLeft = size_t(Bytes.size());
        char* Out = reinterpret_cast<char*>(Decoded.data());
        size_t OutLeft = size_t(Decoded.size()) * 2;
        if (Convert(In, InLeft, Out, OutLeft) != 0 || InLeft != 0)
            return false;
        Decoded.resize(Decoded.size() - qsizetype(OutLeft / 2));
        return QStringView(Decoded) == Text;
    }

private:
    explicit TIconv(iconv_t Handle) : FHandle(Handle) {}

    iconv_t FHandle;
};

String DecodeUtf16(const char* Data, qsizetype Size, bool BigEndian)
{
    const qsizetype units = Size / 2;
    String result(units + Size % 2, Qt::Uninitialized);
    QChar* out = result.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(Data);
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned hi = bytes[2 * i + (BigEndian ? 0 : 1)];
        const unsigned lo = bytes[2 * i + (BigEndian ? 1 : 0)];
        out[i] = QChar(static_cast<char16_t>(hi << 8 | lo));
    }
    if (Size % 2)
        out[units] = QChar(QChar::ReplacementCharacter);
    return result;
}

QByteArray EncodeUtf16(const String& Text, bool BigEndian)
{
    QByteArray result(Text.size() * 2, Qt::Uninitialized);
    char* out = result.data();
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        *out++ = static_cast<char>(BigEndian ? u >> 8 : u & 0xFF);
        *out++ = static_cast<char>(BigEndian ? u & 0xFF : u >> 8);
    }
    return result;
}

String ErrnoText(int Error) { return qt_error_string(Error); }

// The character of each byte of a code page of one byte a character, a
// byte it leaves undefined as the character of the same number, as the
// platform's best-fit tables read it; nullopt for a code page of another
// kind (or one with a character beyond the BMP).
using TByteCharacters = std::array<char16_t, 256>;
std::optional<TByteCharacters> ByteCharacters(const char* Codeset)
{
    const std::optional<std::array<int, 256>> Characters = SingleByteCodePage(Codeset);
    if (!Characters)
        return std::nullopt;
    TByteCharacters Units{};
    for (int Byte = 0; Byte < 256; ++Byte) {
        const int C = (*Characters)[size_t(Byte)];
        if (C > 0xFFFF)
            return std::nullopt;
        Units[size_t(Byte)] = C < 0 ? char16_t(Byte) : char16_t(C);
    }
    return Units;
}

// The ANSI and OEM code pages, each a table of its bytes' characters and
// the inverse (the byte of every BMP character it holds, 0 for none;
// U+0000 is byte 0 and tested apart), so that a text is written as it is
// read and an undefined byte read back to its own number writes that byte.
using TByteTable = std::array<unsigned char, 0x10000>;
struct TCodePageTables {
    TByteCharacters Characters;
    TByteTable Bytes;
};

TCodePageTables MakeTables(const char* Codeset)
{
    const std::optional<TByteCharacters> Characters = ByteCharacters(Codeset);
    if (!Characters)
        throw EConvertError(QStringLiteral("No converter knows the code page %1").arg(QLatin1String(Codeset)));
    TCodePageTables Tables{*Characters, {}};
    for (int B = 0; B < 256; ++B)
        Tables.Bytes[(*Characters)[size_t(B)]] = static_cast<unsigned char>(B);
    return Tables;
}

// The table of a code page; null for the Unicode forms.
const TCodePageTables* CodePageTables(TTextEncoding Encoding)
{
    if (Encoding == TTextEncoding::teAnsi) {
        static const TCodePageTables Ansi = MakeTables("WINDOWS-1252");
        return &Ansi;
    }
    if (Encoding == TTextEncoding::teOem) {
        static const TCodePageTables Oem = MakeTables("CP850");
        return &Oem;
    }
    return nullptr;
}

const unsigned char* ByteTable(TTextEncoding Encoding)
{
    const TCodePageTables* Tables = CodePageTables(Encoding);
    return Tables ? Tables->Bytes.data() : nullptr;
}

String DecodeCodePage(QByteArrayView Bytes, const TByteCharacters& Characters)
{
    String Result(Bytes.size(), Qt::Uninitialized);
    char16_t* Out = reinterpret_cast<char16_t*>(Result.data());
    for (const char Byte : Bytes)
        *Out++ = Characters[quint8(Byte)];
    return Result;
}

QByteArray EncodeCodePage(QStringView Text, TTextEncoding Encoding)
{
    TTextWriter Writer(Encoding, false);
    Writer.Write(Text);
    return Writer.Bytes().toByteArray();
}

char* Utf8Of(char32_t Code, char* Out)
{
    if (Code < 0x80) {
        *Out++ = char(Code);
    } else if (Code < 0x800) {
        *Out++ = char(0xC0 | Code >> 6);
        *Out++ = char(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        *Out++ = char(0xE0 | Code >> 12);
        *Out++ = char(0x80 | (Code >> 6 & 0x3F));
        *Out++ = char(0x80 | (Code & 0x3F));
    } else {
        *Out++ = char(0xF0 | Code >> 18);
        *Out++ = char(0x80 | (Code >> 12 & 0x3F));
        *Out++ = char(0x80 | (Code >> 6 & 0x3F));
        *Out++ = char(0x80 | (Code & 0x3F));
    }
    return Out;
}

} // namespace

bool IsCodePage(TTextEncoding Encoding)
{
    return Encoding == TTextEncoding::teAnsi || Encoding == TTextEncoding::teOem;
}

String AnsiToString(const QByteArray& Bytes)
{
    return DecodeCodePage(Bytes, CodePageTables(TTextEncoding::teAnsi)->Characters);
}

QByteArray StringToAnsi(const String& Text)
{
    return EncodeCodePage(Text, TTextEncoding::teAnsi);
}

String OemToString(const QByteArray& Bytes)
{
    return DecodeCodePage(Bytes, CodePageTables(TTextEncoding::teOem)->Characters);
}

QByteArray StringToOem(const String& Text)
{
    return EncodeCodePage(Text, TTextEncoding::teOem);
}

namespace {

// iconv's name of a code page number.
QByteArray CodePageCodeset(int CodePage)
{
    switch (CodePage) {
    case 367: return "ASCII";
    case 10000:
    case 32768: return "MACINTOSH";
    case 32769: return "CP1252";
    case 1200: return "UTF-16LE";
    case 65001: return "UTF-8";
    default: return "CP" + QByteArray::number(CodePage);
    }
}

} // namespace

struct TCodePageDecoder::TState {
    iconv_t Codec;
    // The character of each byte, for a code page of one byte a character.
    std::optional<TByteCharacters> Bytes;
};

TCodePageDecoder::TCodePageDecoder(int CodePage)
{
    const QByteArray Codeset = CodePageCodeset(CodePage);
    const iconv_t Codec = iconv_open(kUtf16Host, Codeset.constData());
    if (Codec == reinterpret_cast<iconv_t>(-1))
        throw EConvertError(QStringLiteral("No converter from code page %1: %2").arg(CodePage).arg(ErrnoText(errno)));
    FState.reset(new TState{Codec, ByteCharacters(Codeset.constData())});
}

TCodePageDecoder::~TCodePageDecoder()
{
    iconv_close(FState->Codec);
}

String TCodePageDecoder::Decode(QByteArrayView Bytes)
{
    if (FState->Bytes)
        return DecodeCodePage(Bytes, *FState->Bytes);
    // No code page gives more than one UTF-16 unit a byte; room for two.
    String Result(Bytes.size() * 2, Qt::Uninitialized);
    iconv(FState->Codec, nullptr, nullptr, nullptr, nullptr);
    char* In = const_cast<char*>(Bytes.data());
    size_t InLeft = size_t(Bytes.size());
    char* Out = reinterpret_cast<char*>(Result.data());
    size_t OutLeft = size_t(Result.size()) * 2;
    while (InLeft > 0 && OutLeft >= 2) {
        if (iconv(FState->Codec, &In, &InLeft, &Out, &OutLeft) != size_t(-1))
            break;
        if (errno == E2BIG)
            break;
        // Undefined, or cut short at the end: one replacement, on from the next byte.
        const char16_t Replacement = QChar::ReplacementCharacter;
        std::memcpy(Out, &Replacement, sizeof Replacement);
        Out += sizeof Replacement;
        OutLeft -= sizeof Replacement;
        ++In;
        --InLeft;
        iconv(FState->Codec, nullptr, nullptr, nullptr, nullptr);
    }
    Result.truncate((Out - reinterpret_cast<char*>(Result.data())) / 2);
    return Result;
}

std::optional<std::array<int, 256>> SingleByteCodePage(const char* Name)
{
    const std::unique_ptr<TIconv> Codec = TIconv::Open("UTF-32LE", Name);
    if (!Codec)
        return std::nullopt;
    std::array<int, 256> Characters{};
    for (int Code = 0; Code < 256; ++Code) {
        char Byte = char(Code);
        unsigned char Units[16] = {};
        char* In = &Byte;
        size_t InLeft = 1;
        char* Out = reinterpret_cast<char*>(Units);
        size_t OutLeft = sizeof Units;
        Codec->Reset();
        const int Error = Codec->Convert(In, InLeft, Out, OutLeft);
        if (Error == EILSEQ && OutLeft == sizeof Units) {
            Characters[size_t(Code)] = -1;
            continue;
        }
        // What a code page holds back comes out only when it is flushed.
        char* FlushOut = Out;
        size_t FlushLeft = OutLeft;
        if (Error != 0 || iconv(Codec->Handle(), nullptr, nullptr, &FlushOut, &FlushLeft) == size_t(-1) ||
            FlushLeft != OutLeft || OutLeft != sizeof Units - 4)
            return std::nullopt;
        Characters[size_t(Code)] = int(Units[0] | Units[1] << 8 | Units[2] << 16 | quint32(Units[3]) << 24);
    }
    return Characters;
}

// ------------------------------------------------------ encodings by name

namespace {

// Qt's own name of one of its built-in encodings; nullopt for the names
// only ICU knows.
std::optional<QStringConverter::Encoding> BuiltInEncoding(QByteArrayView Name)
{
    return QStringConverter::encodingForName(Name.toByteArray().constData());
}

bool IsMachineEncoding(QByteArrayView Name)
{
    return BuiltInEncoding(Name) == QStringConverter::System;
}

[[noreturn]] void RaiseUnknownEncoding(QByteArrayView Name)
{
    throw EConvertError(QStringLiteral("No converter knows the encoding \"%1\"").arg(QLatin1String(Name)));
}

// The converter that reads a text named Name: ISO-8859-1 is read as
// Windows-1252, what files that name it hold in practice (the two differ
// only in 0x80-0x9F, where ISO-8859-1 has control codes).
QByteArray ReadingCodec(QByteArrayView Name)
{
    return BuiltInEncoding(Name) == QStringConverter::Latin1 ? QByteArray("windows-1252") : Name.toByteArray();
}

// The byte order a Unicode form names; big-endian where it names none.
bool IsLittleEndianForm(QByteArrayView Name)
{
    const auto Form = BuiltInEncoding(Name);
    return Form == QStringConverter::Utf16LE || Form == QStringConverter::Utf32LE;
}

quint32 UnitAt(const unsigned char* P, int Size, bool LittleEndian)
{
    quint32 Unit = 0;
    for (int K = 0; K < Size; ++K)
        Unit |= quint32(P[LittleEndian ? K : Size - 1 - K]) << (8 * K);
    return Unit;
}

// Whether Bytes are whole UTF-16 units, each surrogate in its pair.
bool IsValidUtf16(QByteArrayView Bytes, bool LittleEndian)
{
    if (Bytes.size() % 2)
        return false;
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    bool High = false;
    for (qsizetype I = 0; I < Bytes.size(); I += 2) {
        const char16_t Unit = char16_t(UnitAt(P + I, 2, LittleEndian));
        if (QChar::isLowSurrogate(Unit) != High)
            return false;
        High = QChar::isHighSurrogate(Unit);
    }
    return !High;
}

// Whether Bytes are whole UTF-32 units, each a Unicode scalar value.
bool IsValidUtf32(QByteArrayView Bytes, bool LittleEndian)
{
    if (Bytes.size() % 4)
        return false;
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    for (qsizetype I = 0; I < Bytes.size(); I += 4) {
        const quint32 Code = UnitAt(P + I, 4, LittleEndian);
        if (Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
            return false;
    }
    return true;
}

// The converter of a Unicode form with its byte order named.
QStringConverter::Encoding OrderedForm(const QByteArray& Family, bool LittleEndian)
{
    if (Family == "UTF-16")
        return LittleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
    return LittleEndian ? QStringConverter::Utf32LE : QStringConverter::Utf32BE;
}

// Whether Text is whole UTF-16: no lone surrogate.
bool IsWholeUtf16(QStringView Text)
{
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (!Text[I].isSurrogate())
            continue;
        if (!Text[I].isHighSurrogate() || I + 1 == Text.size() || !Text[I + 1].isLowSurrogate())
            return false;
        ++I;
    }
    return true;
}

} // namespace

bool IsKnownEncoding(QByteArrayView Name)
{
    return !Name.isEmpty() && !IsMachineEncoding(Name) && QStringDecoder(Name.toByteArray().constData()).isValid();
}

std::optional<std::array<int, 256>> LibxmlCodePage(QByteArrayView Name)
{
    const QByteArray Codeset = Name.toByteArray();
    if (TIconv::Open("UTF-32LE", Codeset.constData()))
        return SingleByteCodePage(Codeset.constData());
    if (!IsKnownEncoding(Name))
        return std::nullopt;
    // Every byte at once: a code page of one byte a character gives one
    // unit each, U+FFFD where it leaves the byte undefined.
    QByteArray All(256, Qt::Uninitialized);
    for (int Code = 0; Code < 256; ++Code)
        All[Code] = char(Code);
    const String Text = QStringDecoder(Codeset.constData(), QStringDecoder::Flag::Stateless)(All);
    if (Text.size() != All.size())
        return std::nullopt;
    std::array<int, 256> Characters{};
    for (int Code = 0; Code < 256; ++Code) {
        const QChar C = Text[Code];
        if (C.isSurrogate())
            return std::nullopt;
        Characters[size_t(Code)] = C == QChar::ReplacementCharacter ? -1 : C.unicode();
    }
    return Characters;
}

QByteArray UnicodeFamily(QByteArrayView Name)
{
    switch (BuiltInEncoding(Name).value_or(QStringConverter::System)) {
    case QStringConverter::Utf8: return "UTF-8";
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE: return "UTF-16";
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE: return "UTF-32";
    default: return QByteArray();
    }
}

std::optional<String> DecodeNamed(QByteArrayView Bytes, QByteArrayView Name)
{
    if (!IsKnownEncoding(Name))
        RaiseUnknownEncoding(Name);
    const QByteArray Family = UnicodeFamily(Name);
    if (Family == "UTF-16" || Family == "UTF-32") {
        // Qt's own converters of these forms let a lone surrogate or a code
        // beyond Unicode pass; checked here.
        const bool LittleEndian = IsLittleEndianForm(Name);
        if (!(Family == "UTF-16" ? IsValidUtf16(Bytes, LittleEndian) : IsValidUtf32(Bytes, LittleEndian)))
            return std::nullopt;
        QStringDecoder Decoder(OrderedForm(Family, LittleEndian),
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return String(Decoder(Bytes));
    }
    // Stateless: a sequence cut short at the end is an error too.
    QStringDecoder Decoder(ReadingCodec(Name).constData(),
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    String Text = Decoder(Bytes);
    if (Decoder.hasError())
        return std::nullopt;
    return Text;
}

struct TNamedEncoder::TState {
    // The file's stream, and a pair that tries a text alone.
    QStringEncoder Stream;
    QStringEncoder Probe;
    QStringDecoder ProbeBack;
    bool Unicode;
    // The encoding as the readers on iconv take it (libxml2's: lxml,
    // xmllint); nullptr when iconv does not know the name, and they read
    // no such file.
    std::unique_ptr<TIconv> OtherReaders;
};

namespace {

QStringEncoder StreamEncoder(QByteArrayView Name)
{
    const auto Form = BuiltInEncoding(Name);
    if (Form == QStringConverter::Utf16)
        return QStringEncoder(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    if (Form == QStringConverter::Utf32)
        return QStringEncoder(QStringConverter::Utf32BE);
    return QStringEncoder(Name.toByteArray().constData());
}

} // namespace

TNamedEncoder::TNamedEncoder(QByteArrayView Name)
{
    if (!IsKnownEncoding(Name))
        RaiseUnknownEncoding(Name);
    // The probe reads back as the reader reads: what it would take for
    // another character is not held.
    FState.reset(new TState{StreamEncoder(Name),
                            QStringEncoder(Name.toByteArray().constData(), QStringEncoder::Flag::Stateless),
                            QStringDecoder(ReadingCodec(Name).constData(), QStringDecoder::Flag::Stateless),
                            !UnicodeFamily(Name).isEmpty(), TIconv::Open(kUtf16Host, Name.toByteArray().constData())});
}

TNamedEncoder::~TNamedEncoder() = default;

bool TNamedEncoder::Holds(QStringView Text)
{
    if (FState->Unicode || Text.isEmpty())
        return IsWholeUtf16(Text);
    // What reads back as it was is held; a character the encoding lacks
    // comes back as its substitute. Bytes that readers read otherwise, as
    // Shift_JIS's 0x5C and 0x7E (a backslash and a tilde here, a yen sign and an
    // overline on iconv), hold nothing either.
    const QByteArray Bytes = FState->Probe(Text);
    return QStringView(String(FState->ProbeBack(Bytes))) == Text &&
           (!FState->OtherReaders || FState->OtherReaders->DecodesTo(Bytes, Text));
}

QByteArray TNamedEncoder::Encode(QStringView Text) { return FState->Stream(Text); }

std::optional<TTextEncoding> DetectBom(const QByteArray& Bytes, int* BomLength)
{
    int length = 0;
    std::optional<TTextEncoding> found;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        found = TTextEncoding::teUtf8;
        length = 3;
    } else if (Bytes.startsWith("\xFF\xFE")) {
        found = TTextEncoding::teUtf16LE;
        length = 2;
    } else if (Bytes.startsWith("\xFE\xFF")) {
        found = TTextEncoding::teUtf16BE;
        length = 2;
    }
    if (BomLength)
        *BomLength = length;
    return found;
}

namespace {

enum class TUtf8Scan { Invalid, Ascii, MultiByte };

// The character of the UTF-8 sequence at P and its length in bytes;
// length 0 where P begins no valid sequence.
struct TUtf8Char {
    char32_t Code;
    int Length;
};

TUtf8Char Utf8CharAt(const unsigned char* P, const unsigned char* End)
{
    const unsigned Lead = *P;
    if (Lead < 0x80)
        return {Lead, 1};
    int More = 0;
    char32_t Code = 0, Least = 0;
    if ((Lead & 0xE0) == 0xC0) {
        More = 1, Code = Lead & 0x1F, Least = 0x80;
    } else if ((Lead & 0xF0) == 0xE0) {
        More = 2, Code = Lead & 0x0F, Least = 0x800;
    } else if ((Lead & 0xF8) == 0xF0) {
        More = 3, Code = Lead & 0x07, Least = 0x10000;
    } else {
        return {0, 0};
    }
    if (End - P <= More)
        return {0, 0};
    for (int K = 1; K <= More; ++K) {
        if ((P[K] & 0xC0) != 0x80)
            return {0, 0};
        Code = Code << 6 | (P[K] & 0x3F);
    }
    // Overlong forms, surrogates and codes beyond Unicode are no UTF-8.
    if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return {0, 0};
    return {Code, More + 1};
}

// Eight bytes at a time while they are ASCII, the usual run of a file.
TUtf8Scan ScanUtf8(QByteArrayView Bytes)
{
    bool MultiByte = false;
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    const auto* const End = P + Bytes.size();
    while (P < End) {
        quint64 Eight;
        if (End - P >= 8 && (std::memcpy(&Eight, P, 8), (Eight & 0x8080808080808080ULL) == 0)) {
            P += 8;
            continue;
        }
        const TUtf8Char Char = Utf8CharAt(P, End);
        if (Char.Length == 0)
            return TUtf8Scan::Invalid;
        MultiByte = MultiByte || Char.Length > 1;
        P += Char.Length;
    }
    return MultiByte ? TUtf8Scan::MultiByte : TUtf8Scan::Ascii;
}

bool IsMessageBlank(char32_t C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

// A control character shows as its code.
bool IsShownAsCode(char32_t C) { return C < 0x20 || (C >= 0x7F && C < 0xA0); }

} // namespace

bool IsValidUtf8(QByteArrayView Bytes) { return ScanUtf8(Bytes) != TUtf8Scan::Invalid; }

String MessageText(QByteArrayView Bytes)
{
    constexpr qsizetype Most = 300;
    const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
    const auto* const End = P + Bytes.size();
    String Out;
    bool Blank = false;
    while (P < End) {
        const TUtf8Char Char = Utf8CharAt(P, End);
        P += std::max(Char.Length, 1);
        if (Char.Length > 0 && IsMessageBlank(Char.Code)) {
            Blank = !Out.isEmpty();
            continue;
        }
        const uint Code = Char.Length ? uint(Char.Code) : P[-1];
        String Piece = Blank ? QStringLiteral(" ") : String();
        if (Char.Length == 0 || IsShownAsCode(Code))
            Piece += QStringLiteral("\\x") + QString::number(Code, 16).toUpper().rightJustified(2, u'0');
        else
            Piece += QString::fromUcs4(&Char.Code, 1);
        if (Out.size() + Piece.size() > Most)
            return Out + QStringLiteral("...");
        Out += Piece;
        Blank = false;
    }
    return Out;
}

bool IsUtf8WithoutMark(QByteArrayView Bytes) { return ScanUtf8(Bytes) == TUtf8Scan::MultiByte; }

TTextEncoding DetectEncoding(const QByteArray& Bytes)
{
    if (const auto bom = DetectBom(Bytes))
        return *bom;
    return IsUtf8WithoutMark(Bytes) ? TTextEncoding::teUtf8 : TTextEncoding::teAnsi;
}

String DecodeText(const QByteArray& Bytes, bool BomlessIsUtf8)
{
    const auto bom = DetectBom(Bytes);
    return DecodeAs(Bytes, bom ? *bom : (BomlessIsUtf8 ? TTextEncoding::teUtf8 : TTextEncoding::teAnsi));
}

String DecodeAs(const QByteArray& Bytes, TTextEncoding Encoding)
{
    int bomLength = 0;
    if (DetectBom(Bytes, &bomLength) != Encoding)
        bomLength = 0;
    const char* data = Bytes.constData() + bomLength;
    const qsizetype size = Bytes.size() - bomLength;
    switch (Encoding) {
    case TTextEncoding::teAnsi:
        return AnsiToString(Bytes);
    case TTextEncoding::teOem:
        return OemToString(Bytes);
    case TTextEncoding::teUtf8:
        return String::fromUtf8(data, size);
    case TTextEncoding::teUtf16LE:
        return DecodeUtf16(data, size, false);
    case TTextEncoding::teUtf16BE:
        return DecodeUtf16(data, size, true);
    }
    return String();
}

QByteArray EncodeText(const String& Text, TTextEncoding Encoding, bool WithBom)
{
    switch (Encoding) {
    case TTextEncoding::teAnsi:
        return StringToAnsi(Text);
    case TTextEncoding::teOem:
        return StringToOem(Text);
    case TTextEncoding::teUtf8:
        return (WithBom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + Text.toUtf8();
    case TTextEncoding::teUtf16LE:
        return (WithBom ? QByteArray("\xFF\xFE") : QByteArray()) + EncodeUtf16(Text, false);
    case TTextEncoding::teUtf16BE:
        return (WithBom ? QByteArray("\xFE\xFF") : QByteArray()) + EncodeUtf16(Text, true);
    }
    return QByteArray();
}

namespace {

// The length of Text's leading run of ASCII, looked at eight units at a
// time (a whole run of eight is one test), so a rounded-down length.
qsizetype AsciiLead(const QChar* Text, qsizetype Size)
{
    qsizetype I = 0;
    for (; I + 8 <= Size; I += 8) {
        char16_t Any = 0;
        for (int K = 0; K < 8; ++K)
            Any |= Text[I + K].unicode();
        if (Any >= 0x80)
            break;
    }
    return I;
}

} // namespace

bool HoldsEveryCharacter(QStringView Text, TTextEncoding Encoding)
{
    const unsigned char* Table = ByteTable(Encoding);
    if (!Table)
        return true;
    for (const QChar C : Text.sliced(AsciiLead(Text.data(), Text.size())))
        if (C.unicode() >= 0x80 && Table[C.unicode()] == 0)
            return false;
    return true;
}

// ---------------------------------------------------------------- TTextWriter

TTextWriter::TTextWriter(TTextEncoding Encoding, bool WithBom) : FEncoding(Encoding), FTable(ByteTable(Encoding))
{
    if (WithBom && !IsCodePage(Encoding))
        FBytes = EncodeText(String(), Encoding, true);
    FSize = FBytes.size();
}

namespace {

// What a writer holds of a file before it passes the bytes on.
constexpr qsizetype FilePieceBytes = qsizetype(1) << 20;

} // namespace

char* TTextWriter::Grow(qsizetype Count)
{
    if (FFile) {
        PassOn();
        if (FBytes.size() >= Count)
            return FBytes.data();
    }
    // Grown as reserve grows it (exactly, in doublings), then all of it made
    // room: growing the size itself lets the array round it up and costs a
    // copy more often.
    FBytes.reserve(std::max(FSize + Count, 2 * FBytes.capacity()));
    FBytes.resize(FBytes.capacity());
    return FBytes.data() + FSize;
}

char* TTextWriter::WritePending(char* Out, QStringView& Text)
{
    const char16_t High = std::exchange(FPending, 0);
    if (!Text.isEmpty() && Text.front().isLowSurrogate()) {
        const char32_t Code = QChar::surrogateToUcs4(High, Text.front().unicode());
        Text = Text.sliced(1);
        if (FEncoding == TTextEncoding::teUtf8)
            return Utf8Of(Code, Out);
    }
    *Out++ = '?';
    return Out;
}

char* TTextWriter::WriteSingleByte(char* Out, QStringView Text)
{
    const qsizetype N = Text.size();
    const QChar* In = Text.data();
    const qsizetype Lead = AsciiLead(In, N);
    for (qsizetype I = 0; I < Lead; ++I)
        Out[I] = char(In[I].unicode());
    Out += Lead;
    for (qsizetype I = Lead; I < N; ++I) {
        const char16_t C = In[I].unicode();
        if (C < 0x80 || FTable[C] != 0) {
            *Out++ = C < 0x80 ? char(C) : char(FTable[C]);
            continue;
        }
        if (QChar::isHighSurrogate(C)) {
            if (I + 1 == N) {
                FPending = C;
                break;
            }
            if (In[I + 1].isLowSurrogate())
                ++I;
        }
        *Out++ = '?';
    }
    return Out;
}

char* TTextWriter::WriteUtf8(char* Out, QStringView Text)
{
    const qsizetype N = Text.size();
    const QChar* In = Text.data();
    for (qsizetype I = 0; I < N; ++I) {
        const char16_t C = In[I].unicode();
        if (C < 0x80) {
            *Out++ = char(C);
        } else if (!QChar::isSurrogate(C)) {
            Out = Utf8Of(C, Out);
        } else if (QChar::isHighSurrogate(C) && I + 1 == N) {
            FPending = C;
        } else if (QChar::isHighSurrogate(C) && In[I + 1].isLowSurrogate()) {
            Out = Utf8Of(QChar::surrogateToUcs4(C, In[I + 1].unicode()), Out);
            ++I;
        } else {
            *Out++ = '?';   // a lone surrogate, as QString::toUtf8 writes it
        }
    }
    return Out;
}

char* TTextWriter::WriteUtf16(char* Out, QStringView Text) const
{
    const bool BigEndian = FEncoding == TTextEncoding::teUtf16BE;
    if (BigEndian == (Q_BYTE_ORDER == Q_BIG_ENDIAN)) {
        std::memcpy(Out, Text.data(), std::size_t(Text.size()) * 2);
        return Out + Text.size() * 2;
    }
    for (const QChar C : Text) {
        const char High = char(C.unicode() >> 8), Low = char(C.unicode() & 0xFF);
        *Out++ = BigEndian ? High : Low;
        *Out++ = BigEndian ? Low : High;
    }
    return Out;
}

void TTextWriter::Write(QStringView Text)
{
    if (Text.isEmpty())
        return;
    // At most three bytes a unit, four for a pair, and a pending character.
    char* Out = Room(Text.size() * 3 + 4);
    if (FPending)
        Out = WritePending(Out, Text);
    if (FTable)
        Out = WriteSingleByte(Out, Text);
    else if (FEncoding == TTextEncoding::teUtf8)
        Out = WriteUtf8(Out, Text);
    else
        Out = WriteUtf16(Out, Text);
    Used(Out);
}

void TTextWriter::WriteAscii(QLatin1StringView Text)
{
    char* Out = Room(Text.size() * (Wide() ? 2 : 1) + 4);
    if (FPending) {
        QStringView None;
        Out = WritePending(Out, None);
    }
    if (!Wide()) {
        std::memcpy(Out, Text.data(), std::size_t(Text.size()));
        Out += Text.size();
    } else {
        const bool BigEndian = FEncoding == TTextEncoding::teUtf16BE;
        for (const char C : Text) {
            *Out++ = BigEndian ? '\0' : C;
            *Out++ = BigEndian ? C : '\0';
        }
    }
    Used(Out);
}

namespace {

// Eight units checked and narrowed at a time, in the processor's vectors
// (the compiler's vector types).
using TUnits8 = unsigned short __attribute__((vector_size(16)));
using TBytes8 = unsigned char __attribute__((vector_size(8)));
using TWords2 = quint64 __attribute__((vector_size(16)));

// The stops, each in every lane of a block.
class TStopLanes {
public:
    explicit TStopLanes(const TStopChars& Stops)
    {
        for (std::size_t I = 0; I < Stops.size(); ++I) {
            const unsigned short S = Stops[I];
            FLanes[I] = TUnits8{S, S, S, S, S, S, S, S};
        }
    }
    // Units as Bytes; whether one of them is beyond ASCII or a stop.
    bool Narrow(const TUnits8& Units, TBytes8& Bytes) const
    {
        const TUnits8 Stop = TUnits8((Units & 0xFF80) != 0) | TUnits8(Units == FLanes[0]) |
                             TUnits8(Units == FLanes[1]) | TUnits8(Units == FLanes[2]) | TUnits8(Units == FLanes[3]);
        Bytes = __builtin_convertvector(Units, TBytes8);
        quint64 Halves[2];
        std::memcpy(Halves, &Stop, sizeof Halves);
        return (Halves[0] | Halves[1]) != 0;
    }
    // The 8 units at In as bytes at Out.
    bool NarrowBlock(const char16_t* In, char* Out) const
    {
        TUnits8 Units;
        std::memcpy(&Units, In, sizeof Units);
        TBytes8 Bytes;
        const bool Stop = Narrow(Units, Bytes);
        std::memcpy(Out, &Bytes, sizeof Bytes);
        return Stop;
    }
    // The 4 to 8 units at In as bytes at Out: the first four and the last
    // four in one block, overlapping when fewer than eight.
    bool NarrowShort(const char16_t* In, qsizetype N, char* Out) const
    {
        quint64 First, Last;
        std::memcpy(&First, In, 8);
        std::memcpy(&Last, In + N - 4, 8);
        TBytes8 Bytes;
        const TUnits8 Units = TUnits8(TWords2{First, Last});
        const bool Stop = Narrow(Units, Bytes);
        std::memcpy(Out, &Bytes, 4);
        std::memcpy(Out + N - 4, reinterpret_cast<const char*>(&Bytes) + 4, 4);
        return Stop;
    }

private:
    std::array<TUnits8, std::tuple_size_v<TStopChars>> FLanes;
};

// The N units at In as bytes at Out; true when one of them is beyond ASCII
// or one of Stops. A last block that does not fit ends at the end of the
// text, overlapping the one before, so nothing beyond the text is read.
bool NarrowStops(const char16_t* In, qsizetype N, char* Out, const TStopChars& Stops)
{
    if (N < 4) {
        bool Stop = false;
        for (qsizetype I = 0; I < N; ++I) {
            const char16_t C = In[I];
            Stop |= C >= 0x80 || std::find(Stops.begin(), Stops.end(), C) != Stops.end();
            Out[I] = char(C);
        }
        return Stop;
    }
    const TStopLanes Lanes(Stops);
    if (N <= 8)
        return Lanes.NarrowShort(In, N, Out);
    bool Stop = false;
    for (qsizetype I = 0; I + 8 < N; I += 8)
        Stop |= Lanes.NarrowBlock(In + I, Out + I);
    return Stop | Lanes.NarrowBlock(In + N - 8, Out + N - 8);
}

} // namespace

bool TTextWriter::WriteAsciiWithout(QStringView Text, const TStopChars& Stops)
{
    if (FPending)
        return false;
    const qsizetype N = Text.size();
    // The bytes go into the room as the units are checked; they count only
    // once the whole text passed.
    char* Out = Room(N * (Wide() ? 2 : 1));
    if (NarrowStops(Text.utf16(), N, Out, Stops))
        return false;
    Used(Wide() ? WriteUtf16(Out, Text) : Out + N);
    return true;
}

void TTextWriter::WriteNumber(qint64 Value)
{
    char Digits[24];
    const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
    WriteAscii(QLatin1StringView(Digits, Result.ptr - Digits));
}

void TTextWriter::WriteBytes(QByteArrayView Bytes)
{
    if (Bytes.isEmpty())
        return;
    std::memcpy(Room(Bytes.size()), Bytes.data(), std::size_t(Bytes.size()));
    FSize += Bytes.size();
}

void TTextWriter::EndLine()
{
    if (FLineEnd != TLineEnd::leLF)
        WriteChar(u'\r');
    if (FLineEnd != TLineEnd::leCR)
        WriteChar(u'\n');
}

QByteArrayView TTextWriter::Bytes()
{
    if (FPending) {
        QStringView None;
        Used(WritePending(Room(1), None));
    }
    return QByteArrayView(FBytes.constData(), FSize);
}

void TTextWriter::SaveToFile(const String& FileName) { WriteFileAtomically(FileName, Bytes()); }

void TTextWriter::PassOn()
{
    if (FSize == 0)
        return;
    (*FFile)(QByteArrayView(FBytes.constData(), FSize));
    FSaved += FSize;
    FSize = 0;
}

void TTextWriter::SaveToFile(const String& FileName, const std::function<void()>& Produce)
{
    WriteFileAtomically(FileName, [&](const TFilePieceWriter& Write) {
        if (FBytes.size() < FilePieceBytes) {
            FBytes.reserve(FilePieceBytes);
            FBytes.resize(FBytes.capacity());
        }
        FFile = &Write;
        // The writer is done with the file however Produce ends.
        const auto Done = qScopeGuard([this] { FFile = nullptr; });
        Produce();
        Bytes();
        PassOn();
    });
}

void WriteTextLines(const String& FileName, const QStringList& Lines, TTextEncoding Encoding,
                    bool WithBom)
{
    TTextWriter Writer(Encoding, WithBom);
    for (const String& Line : Lines)
        Writer.WriteLine(Line);
    Writer.SaveToFile(FileName);
}

QStringList SplitTextLines(const String& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QStringList ReadTextLines(const String& FileName, bool BomlessIsUtf8)
{
    return SplitTextLines(DecodeText(ReadFileBytes(FileName), BomlessIsUtf8));
}

QStringList ReadDetectedTextLines(const String& FileName)
{
    const QByteArray Bytes = ReadFileBytes(FileName);
    return SplitTextLines(DecodeAs(Bytes, DetectEncoding(Bytes)));
}

} // namespace textcodec
