/*
 * Turns an enhanced metafile into one the converter can play, and prepends default device state to
 * it. PlayableEmf walks the records from offset 0. It rejects the file on a bad record size or on
 * a known record shorter than its kind's fixed part, drops text given as glyph numbers and keeps
 * the rest, then at EOF rewrites the header's byte count, record count and description fields.
 * WithDeviceDefaults inserts records right after the header that select a white brush, a black pen
 * and a default font, and set black text on an opaque white background, then corrects the header's
 * counts. FindEmfRecordKind binary-searches the kinds table, whose order is checked at compile
 * time.
 */
#include "rtl/EmfRecords.h"

#include "rtl/Graphics.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

enum : quint32 {
    EmrEof = 14, EmrSetBkMode = 18, EmrSetTextColor = 24, EmrSetBkColor = 25, EmrSelectObject = 37,
    EmrExtCreateFontIndirectW = 82
};
// Stock objects, marked by the high bit, which SELECTOBJECT can select without creating them
// first.
enum : quint32 { WhiteBrush = 0x80000000, BlackPen = 0x80000007 };
constexpr quint32 Opaque = 2;
constexpr int FaceNameChars = 32;
constexpr Integer EmfHeaderSize = 88;
// Offsets into the 88-byte header record: total bytes, record count, 16-bit handle count,
// description length and description offset.
constexpr Integer HeaderBytesAt = 48;
constexpr Integer HeaderRecordsAt = 52;
constexpr Integer HeaderHandlesAt = 56;
constexpr Integer HeaderDescriptionCharsAt = 60;
constexpr Integer HeaderDescriptionAt = 64;
// Text option flags; the rectangle they drop is 16 bytes long.
constexpr quint32 EtoGlyphIndex = 0x10;
constexpr quint32 EtoNoRect = 0x100;
constexpr Integer TextRectangleSize = 16;

// The fixed part of each kind as the format lays it out: the type and size,
// then the fields before the first one of variable length (a region's data,
// a bitmap, points, text, a palette's entries, a comment's data).
constexpr std::array<TEmfRecordKind, 119> Kinds{{
    {1, "HEADER", 88},
    {2, "POLYBEZIER", 28},
    {3, "POLYGON", 28},
    {4, "POLYLINE", 28},
    {5, "POLYBEZIERTO", 28},
    {6, "POLYLINETO", 28},
    {7, "POLYPOLYLINE", 32},
    {8, "POLYPOLYGON", 32},
    {9, "SETWINDOWEXTEX", 16},
    {10, "SETWINDOWORGEX", 16},
    {11, "SETVIEWPORTEXTEX", 16},
    {12, "SETVIEWPORTORGEX", 16},
    {13, "SETBRUSHORGEX", 16},
    {14, "EOF", 20},
    {15, "SETPIXELV", 20},
    {16, "SETMAPPERFLAGS", 12},
    {17, "SETMAPMODE", 12},
    {18, "SETBKMODE", 12},
    {19, "SETPOLYFILLMODE", 12},
    {20, "SETROP2", 12},
    {21, "SETSTRETCHBLTMODE", 12},
    {22, "SETTEXTALIGN", 12},
    {23, "SETCOLORADJUSTMENT", 32},
    {24, "SETTEXTCOLOR", 12},
    {25, "SETBKCOLOR", 12},
    {26, "OFFSETCLIPRGN", 16},
    {27, "MOVETOEX", 16},
    {28, "SETMETARGN", 8},
    {29, "EXCLUDECLIPRECT", 24},
    {30, "INTERSECTCLIPRECT", 24},
    {31, "SCALEVIEWPORTEXTEX", 24},
    {32, "SCALEWINDOWEXTEX", 24},
    {33, "SAVEDC", 8},
    {34, "RESTOREDC", 12},
    {35, "SETWORLDTRANSFORM", 32},
    {36, "MODIFYWORLDTRANSFORM", 36},
    {37, "SELECTOBJECT", 12},
    {38, "CREATEPEN", 28},
    {39, "CREATEBRUSHINDIRECT", 24},
    {40, "DELETEOBJECT", 12},
    {41, "ANGLEARC", 28},
    {42, "ELLIPSE", 24},
    {43, "RECTANGLE", 24},
    {44, "ROUNDRECT", 32},
    {45, "ARC", 40},
    {46, "CHORD", 40},
    {47, "PIE", 40},
    {48, "SELECTPALETTE", 12},
    {49, "CREATEPALETTE", 16},
    {50, "SETPALETTEENTRIES", 20},
    {51, "RESIZEPALETTE", 16},
    {52, "REALIZEPALETTE", 8},
    {53, "EXTFLOODFILL", 24},
    {54, "LINETO", 16},
    {55, "ARCTO", 40},
    {56, "POLYDRAW", 28},
    {57, "SETARCDIRECTION", 12},
    {58, "SETMITERLIMIT", 12},
    {59, "BEGINPATH", 8},
    {60, "ENDPATH", 8},
    {61, "CLOSEFIGURE", 8},
    {62, "FILLPATH", 24},
    {63, "STROKEANDFILLPATH", 24},
    {64, "STROKEPATH", 24},
    {65, "FLATTENPATH", 8},
    {66, "WIDENPATH", 8},
    {67, "SELECTCLIPPATH", 12},
    {68, "ABORTPATH", 8},
    {70, "COMMENT", 12},
    {71, "FILLRGN", 32},
    {72, "FRAMERGN", 40},
    {73, "INVERTRGN", 28},
    {74, "PAINTRGN", 28},
    {75, "EXTSELECTCLIPRGN", 16},
    {76, "BITBLT", 100},
    {77, "STRETCHBLT", 108},
    {78, "MASKBLT", 128},
    {79, "PLGBLT", 140},
    {80, "SETDIBITSTODEVICE", 76},
    {81, "STRETCHDIBITS", 80},
    {82, "EXTCREATEFONTINDIRECTW", 104},
    {83, "EXTTEXTOUTA", 76, 52},
    {84, "EXTTEXTOUTW", 76, 52},
    {85, "POLYBEZIER16", 28},
    {86, "POLYGON16", 28},
    {87, "POLYLINE16", 28},
    {88, "POLYBEZIERTO16", 28},
    {89, "POLYLINETO16", 28},
    {90, "POLYPOLYLINE16", 32},
    {91, "POLYPOLYGON16", 32},
    {92, "POLYDRAW16", 28},
    {93, "CREATEMONOBRUSH", 32},
    {94, "CREATEDIBPATTERNBRUSHPT", 32},
    {95, "EXTCREATEPEN", 52},
    {96, "POLYTEXTOUTA", 40},
    {97, "POLYTEXTOUTW", 40},
    {98, "SETICMMODE", 12},
    {99, "CREATECOLORSPACE", 340},
    {100, "SETCOLORSPACE", 12},
    {101, "DELETECOLORSPACE", 12},
    {102, "GLSRECORD", 12},
    {103, "GLSBOUNDEDRECORD", 28},
    {104, "PIXELFORMAT", 48},
    {105, "DRAWESCAPE", 16},
    {106, "EXTESCAPE", 16},
    {108, "SMALLTEXTOUT", 52, 20},
    {109, "FORCEUFIMAPPING", 16},
    {110, "NAMEDESCAPE", 20},
    {111, "COLORCORRECTPALETTE", 24},
    {112, "SETICMPROFILEA", 20},
    {113, "SETICMPROFILEW", 20},
    {114, "ALPHABLEND", 108},
    {115, "SETLAYOUT", 12},
    {116, "TRANSPARENTBLT", 108},
    {118, "GRADIENTFILL", 36},
    {119, "SETLINKEDUFIS", 12},
    {120, "SETTEXTJUSTIFICATION", 16},
    {121, "COLORMATCHTOTARGETW", 24},
    {122, "CREATECOLORSPACEW", 608},
}};

// FindEmfRecordKind's lower_bound needs the table in ascending type order, so adding a kind out of
// order stops the build; the third number, where given, is the byte offset of a text record's
// options.
static_assert(std::is_sorted(Kinds.begin(), Kinds.end(),
                             [](const TEmfRecordKind& A, const TEmfRecordKind& B) { return A.Type < B.Type; }));

quint32 U32(QByteArrayView Data, qsizetype At)
{
    // Answers 0 for any read that does not fit in Data, including a negative offset, so short
    // records and reads at the end of the data need no separate check.
    return At >= 0 && At + 4 <= Data.size() ? qFromLittleEndian<quint32>(Data.data() + At) : 0;
}

enum class TRecordUse { Handed, LeftOut, Damaged };

// What becomes of Record, of a kind the format defines: a record shorter
// than its kind's fixed part is damage; text given as glyph numbers is
// left out.
TRecordUse RecordUse(const TEmfRecordKind& Kind, QByteArrayView Record)
{
    // EXTTEXTOUTW needs 76 bytes, or 60 with EtoNoRect; a 60-byte record with both flags is left
    // out, while a 60-byte record without EtoNoRect is damage.
    Integer Fixed = Kind.FixedSize;
    if (Kind.OptionsAt > 0) {
        // Read past a short record's end they are 0: the whole fixed part.
        const quint32 Options = U32(Record, Kind.OptionsAt);
        if (Options & EtoNoRect)
            Fixed -= TextRectangleSize;
        if (Record.size() >= Fixed && (Options & EtoGlyphIndex))
            return TRecordUse::LeftOut;
    }
    return Record.size() >= Fixed ? TRecordUse::Handed : TRecordUse::Damaged;
}

void PutU32(QByteArray& Data, qsizetype At, quint32 Value)
{
    // No bounds check: At + 4 must lie within Data.
    qToLittleEndian(Value, Data.data() + At);
}

void AppendU32(QByteArray& Data, quint32 Value)
{
    char Bytes[4];
    qToLittleEndian(Value, Bytes);
    Data.append(Bytes, 4);
}

void AppendRecord(QByteArray& Data, quint32 Type, std::initializer_list<quint32> Fields)
{
    AppendU32(Data, Type);
    // The size counts the type and size words, so SELECTOBJECT with one field is 12 bytes,
    // matching its kind's fixed size.
    AppendU32(Data, quint32(8 + 4 * Fields.size()));
    for (const quint32 Field : Fields)
        AppendU32(Data, Field);
}

// The default font made in Handle: a LOGFONTW of the default height and
// weight, the default character set and the runtime's default face.
void AppendDefaultFont(QByteArray& Data, quint32 Handle)
{
    QByteArray Font;
    // Height, width, escapement, orientation and weight; a negative LOGFONT height asks for a
    // character height rather than a cell height.
    for (const qint32 Field : {-MetafileDefaultFontHeight, 0, 0, 0, MetafileDefaultFontWeight})
        AppendU32(Font, quint32(Field));
    // Italic, underline, strike-out, character set, precisions, quality,
    // pitch and family.
    Font.append(QByteArray::fromHex("0000000100000000"));
    // At most 31 units, so at least one of the 32 face slots stays zero and ends the name.
    const String Face = TFont().Name().left(FaceNameChars - 1);
    for (int I = 0; I < FaceNameChars; ++I) {
        const char16_t Unit = I < Face.size() ? Face[I].unicode() : u'\0';
        Font.append(char(Unit & 0xFF));
        Font.append(char(Unit >> 8));
    }
    AppendU32(Data, EmrExtCreateFontIndirectW);
    // 8 bytes of type and size, 4 of handle and 92 of LOGFONTW make 104, the table's fixed size
    // for this kind.
    AppendU32(Data, quint32(12 + Font.size()));
    AppendU32(Data, Handle);
    Data.append(Font);
}

} // namespace

QByteArray TPlayableEmf::WithDeviceDefaults() const
{
    // The state goes right after the header and before the file's own records, so anything the
    // file selects or sets overrides it.
    const qsizetype HeaderSize = U32(FBytes, 4);
    QByteArray State;
    AppendRecord(State, EmrSelectObject, {WhiteBrush});
    AppendRecord(State, EmrSelectObject, {BlackPen});
    quint32 Records = 2;
    // The file's own objects take the handles below its count.
    const quint32 FontHandle = std::max<quint32>(qFromLittleEndian<quint16>(FBytes.constData() + HeaderHandlesAt), 1);
    // At 0xFFFF the count plus one would not fit in 16 bits, so no font is added.
    const bool Font = FontHandle < 0xFFFF;
    if (Font) {
        AppendDefaultFont(State, FontHandle);
        AppendRecord(State, EmrSelectObject, {FontHandle});
        Records += 2;
    }
    AppendRecord(State, EmrSetTextColor, {quint32(clBlack)});
    AppendRecord(State, EmrSetBkColor, {quint32(clWhite)});
    AppendRecord(State, EmrSetBkMode, {Opaque});
    Records += 3;
    QByteArray Emf = FBytes.left(HeaderSize) + State + FBytes.mid(HeaderSize);
    PutU32(Emf, HeaderBytesAt, quint32(Emf.size()));
    // The record count grows by 5, or by 7 with the font.
    PutU32(Emf, HeaderRecordsAt, U32(FBytes, HeaderRecordsAt) + Records);
    if (Font)
        qToLittleEndian(quint16(FontHandle + 1), Emf.data() + HeaderHandlesAt);
    return Emf;
}

std::span<const TEmfRecordKind> EmfRecordKinds()
{
    return Kinds;
}

const TEmfRecordKind* FindEmfRecordKind(quint32 Type)
{
    const auto* Found = std::lower_bound(Kinds.begin(), Kinds.end(), Type,
                                         [](const TEmfRecordKind& K, quint32 T) { return K.Type < T; });
    // Types with no entry in the table give nullptr.
    return Found != Kinds.end() && Found->Type == Type ? Found : nullptr;
}

std::optional<TPlayableEmf> PlayableEmf(const QByteArray& Data)
{
    if (!TMetafile::IsEnhancedMetafile(Data))
        return std::nullopt;
    QByteArray Emf;
    quint32 Records = 0;
    // Each step advances by a size of at least 8 that fits the remaining data, so the walk reaches
    // EOF or the end of the data, where the size reads as 0 and the file is rejected.
    for (qsizetype At = 0;;) {
        const quint32 Type = U32(Data, At);
        const quint32 Size = U32(Data, At + 4);
        // Rejects a size under 8, one not a multiple of 4, one running past the data, and a first
        // record shorter than a full header; the subtraction is never negative because At never
        // exceeds the data size.
        if (Size < 8 || Size % 4 || Size > quint64(Data.size() - At) || (At == 0 && Size < EmfHeaderSize))
            return std::nullopt;
        const QByteArrayView Record(Data.constData() + At, qsizetype(Size));
        const TEmfRecordKind* Kind = FindEmfRecordKind(Type);
        // Records of unknown types are kept as they are.
        const TRecordUse Use = Kind ? RecordUse(*Kind, Record) : TRecordUse::Handed;
        if (Use == TRecordUse::Damaged)
            return std::nullopt;
        // Only kept records are counted; the header record, at least 88 bytes and with no options,
        // is always kept first, so the header writes below land inside Emf.
        if (Use == TRecordUse::Handed) {
            Emf.append(Record);
            ++Records;
        }
        At += qsizetype(Size);
        // Anything after the EOF record is ignored; the EOF record itself is kept.
        if (Type == EmrEof) {
            PutU32(Emf, HeaderBytesAt, quint32(Emf.size()));
            PutU32(Emf, HeaderRecordsAt, Records);
            // The converter reads the description up to its terminating
            // zero wherever its offset points, past the data too, and draws
            // nothing of it.
            PutU32(Emf, HeaderDescriptionCharsAt, 0);
            PutU32(Emf, HeaderDescriptionAt, 0);
            return TPlayableEmf(Emf);
        }
    }
}
