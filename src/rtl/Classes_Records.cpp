// The object-record writer and reader of the framework's component streams.
#include "rtl/Classes.h"

#include "rtl/AnsiCodePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Every record opens with these four bytes. The reader's BeginRecord rejects a record whose first
// bytes differ.
constexpr QByteArrayView RecordSignature("TPF0");

} // namespace

// ---------------------------------------------------------------------------
// 80-bit extended precision

std::array<Byte, 10> DoubleToExtended(double Value)
{
    // Packs a double into the 10-byte little-endian x87 extended layout. Eight mantissa bytes
    // carry an explicit leading bit, then come the sign and a 15-bit exponent. A zero of either
    // sign leaves both mantissa and exponent at 0.
    std::array<Byte, 10> Bytes{};
    UInt64 Mantissa = 0;
    unsigned Exponent = 0;
    const bool Negative = std::signbit(Value);
    if (std::isnan(Value)) {
        // NaN uses the all-ones exponent with the top two mantissa bits set. The payload of the
        // double is not kept.
        Exponent = 0x7FFF;
        Mantissa = 0xC000000000000000ull;
    } else if (std::isinf(Value)) {
        // Infinity uses the all-ones exponent with only the explicit leading bit set.
        Exponent = 0x7FFF;
        Mantissa = 0x8000000000000000ull;
    } else if (Value != 0) {
        // Value = Fraction * 2^E with Fraction in [0.5, 1): the leading bit of
        // the 64-bit mantissa stands for 2^(E - 1).
        int E = 0;
        const double Fraction = std::frexp(std::fabs(Value), &E);
        // Fraction has at most 53 significant bits, so scaling it by 2^64 gives an integer in
        // [2^63, 2^64) that fits exactly. Worked: 1.0 gives Fraction 0.5 and E = 1, so Mantissa is
        // 0x8000000000000000 and Exponent is 16383, the bias. Bytes 7, 8 and 9 are then 0x80, 0xFF
        // and 0x3F, and the rest are zero.
        Mantissa = UInt64(std::ldexp(Fraction, 64));
        Exponent = unsigned(E - 1 + 16383);
    }
    for (int I = 0; I < 8; ++I)
        Bytes[I] = Byte(Mantissa >> (8 * I));
    // The sign takes the top bit of the last two bytes.
    const unsigned SignAndExponent = (Negative ? 0x8000u : 0u) | Exponent;
    Bytes[8] = Byte(SignAndExponent);
    Bytes[9] = Byte(SignAndExponent >> 8);
    return Bytes;
}

// Reads back the same ten-byte layout. The 64 mantissa bits round to a double's 53. Exponents
// beyond a double's range come out from ldexp as infinity or underflow toward zero.
double ExtendedToDouble(const Byte* Bytes)
{
    UInt64 Mantissa = 0;
    for (int I = 0; I < 8; ++I)
        Mantissa |= UInt64(Bytes[I]) << (8 * I);
    const unsigned SignAndExponent = unsigned(Bytes[8]) | (unsigned(Bytes[9]) << 8);
    const bool Negative = (SignAndExponent & 0x8000u) != 0;
    const int Exponent = int(SignAndExponent & 0x7FFFu);
    double Value = 0;
    if (Exponent == 0x7FFF) {
        // Shifting out the explicit leading bit decides the case: a zero remainder means infinity,
        // and any other bits mean NaN. The sign is applied after this, so -infinity survives.
        Value = (Mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::quiet_NaN();
    } else if (Mantissa != 0) {
        // Denormals (exponent 0) count as exponent 1 without a leading bit.
        const int E = (Exponent == 0 ? 1 : Exponent) - 16383;
        // The mantissa is read as an integer, so it stands 63 binary places above its real scale.
        // Worked: the extended 1.0 (Mantissa 2^63, Exponent 16383) gives ldexp(2^63, 0 - 63),
        // which is 1.
        Value = std::ldexp(double(Mantissa), E - 63);
    }
    // A zero with the sign bit set comes back as -0.0.
    return Negative ? -Value : Value;
}

// ---------------------------------------------------------------------------
// TObjectRecordWriter

using namespace ObjectRecordBytes;

namespace {

// The type and the length of a string: one byte for type 6, four for the
// others.
qsizetype StringHeadSize(TValueType Type) { return Type == vaString ? 2 : 5; }

// Writes the type byte, then the length. The length is one byte for vaString, so at most 255, and
// four little-endian bytes otherwise. Callers switch to vaLString at 256 and over.
char* PutStringHead(char* Out, TValueType Type, qsizetype Size)
{
    Out = PutByte(Out, Type);
    return Type == vaString ? PutByte(Out, Byte(Size)) : PutLittleEndian(Out, std::uint32_t(Size));
}

} // namespace

namespace {

// The room a record takes beyond a field that does not fit: most records
// are whole in it.
constexpr qsizetype RecordRoom = 256;

} // namespace

TObjectRecordWriter::~TObjectRecordWriter()
{
    // If a record is still open, its spare room is trimmed when the writer goes away.
    Settle();
}

// Reserves Count bytes at FEnd and returns where they start. Outside a record, FEnd follows FOut's
// size. Inside one, FOut is sized RecordRoom bytes past the field, and Settle trims that slack
// off. Capacity at least doubles when it must grow, so a returned pointer is good only until the
// next call that can grow FOut.
char* TObjectRecordWriter::Widen(qsizetype Count)
{
    if (!FInRecord)
        FEnd = FOut.size();
    const qsizetype Size = FEnd + Count + (FInRecord ? RecordRoom : 0);
    if (FOut.capacity() < Size)
        FOut.reserve(std::max(Size, 2 * FOut.capacity()));
    FOut.resize(Size);
    char* At = FOut.data() + FEnd;
    FEnd += Count;
    return At;
}

// Cuts FOut back to the bytes actually written and leaves record mode. Outside a record it changes
// nothing.
void TObjectRecordWriter::Settle()
{
    if (FInRecord)
        FOut.resize(FEnd);
    FInRecord = false;
}

template <typename T>
void TObjectRecordWriter::WriteLittleEndian(T Value)
{
    // PutLittleEndian puts the low byte first.
    PutLittleEndian(Room(qsizetype(sizeof(T))), Value);
}

void TObjectRecordWriter::WriteRaw(QByteArrayView Bytes) { PutBytes(Room(Bytes.size()), Bytes); }

void TObjectRecordWriter::WriteByte(Byte Value) { PutByte(Room(1), Value); }

void TObjectRecordWriter::BeginRecord(QByteArrayView ClassName)
{
    // A record still open is settled first, so its spare room does not end up between the two
    // records.
    Settle();
    FEnd = FOut.size();
    FInRecord = true;
    char* Out = Room(RecordSignature.size() + NameSize(ClassName) + 1);
    // The signature, class name and a zero byte are reserved in one piece. The zero is the empty
    // second name that the reader's BeginRecord reads and drops.
    PutByte(PutName(PutBytes(Out, RecordSignature), ClassName), 0);
}

void TObjectRecordWriter::EndRecord()
{
    // Two zero bytes close the record. The reader's NextProperty takes the first as the empty name
    // that ends the properties, and requires the second to be zero.
    PutByte(PutByte(Room(2), 0), 0);
    Settle();
}


void TObjectRecordWriter::WriteStringValue(const String& Value)
{
    // Text that is not plain ASCII goes out as UTF-16 when UTF-8 would take at least two bytes a
    // character, and as UTF-8 otherwise. Worked: "é" is 2 UTF-8 bytes for 1 unit, so it goes wide;
    // "ab é" is 5 bytes for 4 units, so it goes as UTF-8. Empty text also reaches this point and
    // goes out as a wide string of zero units.
    if (WriteAsciiString(Value))
        return;
    const QByteArray Utf8 = Value.toUtf8();
    if (Utf8.size() >= 2 * Value.size()) {
        WriteByte(vaWString);
        // The count is in UTF-16 code units, followed by each unit low byte first, which is the
        // form ReadStringOfType rebuilds.
        WriteLittleEndian(std::uint32_t(Value.size()));
        for (const QChar C : Value)
            WriteLittleEndian(std::uint16_t(C.unicode()));
        return;
    }
    const bool Ascii = std::all_of(Utf8.begin(), Utf8.end(), [](char C) { return Byte(C) < 128; });
    const TValueType Type = Ascii ? (Utf8.size() >= 256 ? vaLString : vaString) : vaUTF8String;
    // The head and the UTF-8 bytes are reserved in one step.
    PutBytes(PutStringHead(Room(StringHeadSize(Type) + Utf8.size()), Type, Utf8.size()), Utf8);
}

// Most texts are ASCII: their bytes go in without a UTF-8 copy. False, with
// nothing written, for any other text.
bool TObjectRecordWriter::WriteAsciiString(const String& Value)
{
    const qsizetype Size = Value.size();
    // Empty text is refused, so WriteStringValue writes it instead.
    if (Size == 0)
        return false;
    const TValueType Type = Size >= 256 ? vaLString : vaString;
    // The head and the whole body are reserved and the head is written before the text is checked,
    // so pure ASCII takes a single pass.
    char* Out = PutStringHead(Room(StringHeadSize(Type) + Size), Type, Size);
    for (const QChar C : Value) {
        if (C.unicode() >= 0x80) {
            // The head and the bytes put so far are taken back.
            FEnd -= StringHeadSize(Type) + Size;
            // Outside a record, the reserved bytes are cut off FOut as well. Inside one, they stay
            // as spare room past FEnd, where the next field writes over them or Settle drops them.
            if (!FInRecord)
                FOut.truncate(FEnd);
            return false;
        }
        *Out++ = char(C.unicode());
    }
    return true;
}


void TObjectRecordWriter::WriteIdent(QByteArrayView Name, QByteArrayView Ident)
{
    // The property name comes first, then vaIdent and the identifier, which is the order ReadIdent
    // expects after the name.
    WriteName(Name);
    WriteByte(vaIdent);
    WriteName(Ident);
}

void TObjectRecordWriter::WriteSet(QByteArrayView Name, const std::vector<QByteArray>& Elements)
{
    // Each element is written as a name. The closing zero byte is the empty name at which ReadSet
    // stops.
    WriteName(Name);
    WriteByte(vaSet);
    for (const QByteArray& Element : Elements)
        WriteName(Element);
    WriteByte(0);
}

void TObjectRecordWriter::WriteBinary(QByteArrayView Name, QByteArrayView Data)
{
    WriteName(Name);
    WriteByte(vaBinary);
    // A four-byte length precedes the raw bytes; ReadBinary reads them back the same way.
    WriteLittleEndian(std::uint32_t(Data.size()));
    WriteRaw(Data);
}

void TObjectRecordWriter::WriteFloat(QByteArrayView Name, double Value)
{
    WriteName(Name);
    WriteByte(vaExtended);
    // The value follows as the ten bytes of DoubleToExtended.
    const std::array<Byte, 10> Bytes = DoubleToExtended(Value);
    WriteRaw(QByteArrayView(Bytes.data(), qsizetype(Bytes.size())));
}

void TObjectRecordWriter::WriteStringList(QByteArrayView Name, const QStringList& Items)
{
    WriteName(Name);
    WriteByte(vaList);
    // Each item carries its own type byte through WriteStringValue. ReadStringList stops at the
    // closing vaNull.
    for (const String& Item : Items)
        WriteStringValue(Item);
    WriteByte(vaNull);
}

void TObjectRecordWriter::BeginCollection(QByteArrayView Name)
{
    WriteName(Name);
    // Once this is written, the reader's NextItem expects vaList before each item and vaNull at
    // the end.
    WriteByte(vaCollection);
}

// ---------------------------------------------------------------------------
// TObjectRecordReader

void TObjectRecordReader::InvalidFormat()
{
    // Thrown for any byte that breaks the record format.
    throw EReadError(QStringLiteral("Invalid stream format"));
}

void TObjectRecordReader::ReadPastEnd()
{
    // Thrown when the data ends before the bytes that a read needs.
    throw EReadError(QStringLiteral("Stream read error"));
}

void TObjectRecordReader::BeyondView(qsizetype Count) const
{
    // When Count bytes still lie within Remaining(), TViewEnd is thrown so that the shortfall is
    // told apart from a true end. Otherwise it returns, and the caller goes on to ReadPastEnd.
    if (Count >= 0 && Count <= Remaining())
        throw TViewEnd();
}

template <typename T>
T TObjectRecordReader::ReadLittleEndian()
{
    if (qsizetype(sizeof(T)) > FData.size() - FPos) {
        BeyondView(qsizetype(sizeof(T)));
        ReadPastEnd();
    }
    using U = std::make_unsigned_t<T>;
    // Bits are assembled in the unsigned type so no shift reaches a sign bit. The cast back yields
    // the signed value: a vaInt8 byte 0xFF reads as -1.
    U Bits = 0;
    for (std::size_t I = 0; I < sizeof(T); ++I)
        Bits |= U(Byte(FData[FPos + qsizetype(I)])) << (8 * I);
    FPos += qsizetype(sizeof(T));
    return T(Bits);
}

QByteArrayView TObjectRecordReader::BeginRecord()
{
    // Fewer bytes than the signature left in the whole are read too, and
    // differ from it.
    const QByteArrayView Signature = ReadBytes(std::min(RecordSignature.size(), Remaining()));
    if (Signature.size() != RecordSignature.size() ||
        std::memcmp(Signature.data(), RecordSignature.data(), std::size_t(RecordSignature.size())) != 0)
        InvalidFormat();
    // The returned view points into FData and owns nothing. The empty name after it is read and
    // dropped.
    const QByteArrayView ClassName = ReadShortName();
    ReadShortName();
    return ClassName;
}

bool TObjectRecordReader::NextProperty(QByteArrayView& Name)
{
    Name = ReadShortName();
    // Only an empty name ends the properties; after it, the next byte must be zero.
    if (!Name.isEmpty())
        return true;
    if (ReadByte() != 0)  // records carry no children
        InvalidFormat();
    return false;
}

TValueType TObjectRecordReader::NextValueType() const
{
    if (FPos >= FData.size()) {
        BeyondView(1);
        ReadPastEnd();
    }
    // Peeks at the type byte without moving FPos, so the Read call that follows still finds it.
    return TValueType(Byte(FData[FPos]));
}

void TObjectRecordReader::Expect(TValueType Type)
{
    // Consumes the type byte and refuses any other type.
    if (ReadByte() != Type)
        InvalidFormat();
}

Int64 TObjectRecordReader::ReadInteger()
{
    // Each width is sign-extended to Int64.
    switch (ReadByte()) {
    case vaInt8:
        return ReadLittleEndian<std::int8_t>();
    case vaInt16:
        return ReadLittleEndian<std::int16_t>();
    case vaInt32:
        return ReadLittleEndian<std::int32_t>();
    case vaInt64:
        return ReadLittleEndian<std::int64_t>();
    default:
        InvalidFormat();
    }
}

bool TObjectRecordReader::ReadBoolean()
{
    const Byte Type = ReadByte();
    // Only the two boolean type bytes are accepted; the value lies in the type itself.
    if (Type != vaFalse && Type != vaTrue)
        InvalidFormat();
    return Type == vaTrue;
}

QByteArrayView TObjectRecordReader::StringBytes(TValueType Type)
{
    // Returns the raw body of a string whose type byte was already consumed. The length is one
    // byte for vaString (0–255) and four bytes for the long, UTF-8 and wide forms.
    switch (Type) {
    case vaString:
        return ReadBytes(ReadByte());
    case vaLString:
    case vaUTF8String:
        return ReadBytes(ReadLittleEndian<std::uint32_t>());
    case vaWString: {
        const qsizetype Units = ReadLittleEndian<std::uint32_t>();
        // A unit count larger than half the bytes left is refused as bad format before it is
        // doubled into a byte count.
        if (Units > Remaining() / 2)
            InvalidFormat();
        return ReadBytes(Units * 2);
    }
    default:
        InvalidFormat();
    }
}

String TObjectRecordReader::ReadStringOfType(TValueType Type)
{
    const QByteArrayView Bytes = StringBytes(Type);
    // vaString and vaLString bodies are decoded through the ANSI code page; the others by their
    // encoding.
    switch (Type) {
    case vaUTF8String:
        return QString::fromUtf8(Bytes);
    case vaWString: {
        const qsizetype Units = Bytes.size() / 2;
        String Text(Units, Qt::Uninitialized);
        for (qsizetype I = 0; I < Units; ++I)
            Text[I] = QChar(char16_t(Byte(Bytes[2 * I]) | (Byte(Bytes[2 * I + 1]) << 8)));
        return Text;
    }
    default:
        return AnsiBytesToString(Bytes);
    }
}

void TObjectRecordReader::SkipString()
{
    // Consumes a string of any type without decoding it.
    StringBytes(TValueType(ReadByte()));
}

String TObjectRecordReader::ReadString()
{
    return ReadStringOfType(TValueType(ReadByte()));
}

QByteArrayView TObjectRecordReader::ReadIdent()
{
    Expect(vaIdent);
    return ReadShortName();
}

std::vector<QByteArrayView> TObjectRecordReader::ReadSet()
{
    Expect(vaSet);
    std::vector<QByteArrayView> Elements;
    // The empty name that closes the set ends the loop.
    for (QByteArrayView Element = ReadShortName(); !Element.isEmpty(); Element = ReadShortName())
        Elements.push_back(Element);
    return Elements;
}

QByteArrayView TObjectRecordReader::ReadBinary()
{
    Expect(vaBinary);
    return ReadBytes(ReadLittleEndian<std::uint32_t>());
}

double TObjectRecordReader::ReadFloat()
{
    Expect(vaExtended);
    const QByteArrayView Bytes = ReadBytes(10);
    // Exactly ten bytes are read for the extended value.
    return ExtendedToDouble(reinterpret_cast<const Byte*>(Bytes.data()));
}

QStringList TObjectRecordReader::ReadStringList()
{
    Expect(vaList);
    QStringList Items;
    // Every byte other than vaNull is taken as the type of the next string.
    for (Byte Type = ReadByte(); Type != vaNull; Type = ReadByte())
        Items.append(ReadStringOfType(TValueType(Type)));
    return Items;
}

void TObjectRecordReader::BeginCollection()
{
    Expect(vaCollection);
}

bool TObjectRecordReader::NextItem()
{
    const Byte Type = ReadByte();
    // vaList opens an item, vaNull closes the collection, and anything else is bad format.
    if (Type != vaList && Type != vaNull)
        InvalidFormat();
    return Type == vaList;
}

bool TObjectRecordReader::NextItemProperty(QByteArrayView& Name)
{
    // An empty name ends an item's properties. Unlike in NextProperty, no zero byte follows it.
    Name = ReadShortName();
    return !Name.isEmpty();
}
