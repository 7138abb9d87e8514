#pragma once
// A record of every EMF kind the format defines (rtl/EmfRecords.h) as a
// writer makes it, and a picture around each: the committed seeds of the
// metafile fuzz target (tests/fixtures/pictures/emf-kinds), so that its
// mutations start from every kind the converter reads.
#include "common/MetafileFiles.h"
#include "rtl/EmfRecords.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <initializer_list>
#include <vector>

namespace metafilefiles {

// The fields of a record after its type and size.
class TEmfFields {
public:
    TEmfFields& Ints(std::initializer_list<qint32> Values)
    {
        for (const qint32 V : Values)
            TWmfWriter::Put32(Bytes, quint32(V));
        return *this;
    }
    TEmfFields& Shorts(std::initializer_list<qint16> Values)
    {
        for (const qint16 V : Values)
            TWmfWriter::Put16(Bytes, quint16(V));
        return *this;
    }
    TEmfFields& Floats(std::initializer_list<float> Values)
    {
        PutTransform(Bytes, Values);
        return *this;
    }
    TEmfFields& Raw(const QByteArray& Values)
    {
        Bytes += Values;
        return *this;
    }
    // Zero bytes up to the next multiple of four.
    TEmfFields& Pad()
    {
        Bytes.append((4 - Bytes.size() % 4) % 4, '\0');
        return *this;
    }
    TEmfFields& Zeros(int Count)
    {
        Bytes.append(Count, '\0');
        return *this;
    }

    QByteArray Bytes;
};

namespace emfsample {

// The fields padded to whole words.
inline QByteArray Record(quint32 Type, TEmfFields F)
{
    F.Pad();
    QByteArray R;
    TWmfWriter::Put32(R, Type);
    TWmfWriter::Put32(R, quint32(8 + F.Bytes.size()));
    return R + F.Bytes;
}

inline TEmfFields Bounds()
{
    return TEmfFields().Ints({0, 0, 199, 99});
}

// Four corners of a rectangle, as 32-bit or 16-bit points.
inline TEmfFields Poly(bool Short)
{
    TEmfFields F = Bounds().Ints({4});
    return Short ? F.Shorts({20, 20, 180, 20, 180, 80, 20, 80}) : F.Ints({20, 20, 180, 20, 180, 80, 20, 80});
}

// Two triangles.
inline TEmfFields PolyPoly(bool Short)
{
    TEmfFields F = Bounds().Ints({2, 6, 3, 3});
    return Short ? F.Shorts({20, 80, 60, 20, 100, 80, 110, 80, 150, 20, 190, 80})
                 : F.Ints({20, 80, 60, 20, 100, 80, 110, 80, 150, 20, 190, 80});
}

// A closed figure: move, two lines, a closing line.
inline TEmfFields PolyDraw(bool Short)
{
    TEmfFields F = Poly(Short);
    return F.Raw(QByteArray::fromHex("06020203"));
}

// One rectangle as region data.
inline QByteArray Region()
{
    return TEmfFields().Ints({32, 1, 1, 16, 10, 10, 190, 90, 10, 10, 190, 90}).Bytes;
}

// A 1-bit DIB of 8 x 2 pixels, its two colours and rows.
inline QByteArray MonoDib()
{
    return TEmfFields().Ints({40, 8, 2}).Shorts({1, 1}).Ints({0, 8, 0, 0, 2, 0, 0, 0x00FFFFFF, 0x55, 0xAA}).Bytes;
}

// Before's fields, then where Dib's header and bits start and how long
// each is, Dib following at Fixed bytes into the record.
inline TEmfFields WithDib(TEmfFields Before, int Fixed, const QByteArray& Dib, int HeaderBytes)
{
    return Before.Ints({Fixed, HeaderBytes, Fixed + HeaderBytes, int(Dib.size()) - HeaderBytes}).Raw(Dib);
}

// An EmrText of Chars characters at (20, 50) whose string starts At bytes
// into its record, the string and its advances after it.
inline TEmfFields Text(TEmfFields Before, int At, const QByteArray& String, int Chars)
{
    const int DxAt = At + ((int(String.size()) + 3) & ~3);
    Before.Ints({20, 50, Chars, At, 0, 0, 0, -1, -1, DxAt}).Raw(String).Pad();
    for (int I = 0; I < Chars; ++I)
        Before.Ints({14});
    return Before;
}

inline QByteArray Utf16(const QString& S)
{
    QByteArray B;
    for (const QChar C : S)
        TWmfWriter::Put16(B, C.unicode());
    return B;
}

// The fields of a logical font of 18 pixels in DejaVu Sans.
inline TEmfFields Font()
{
    return TEmfFields().Ints({3, -18, 0, 0, 0, 400, 0, 0}).Raw(Utf16(QStringLiteral("DejaVu Sans")).leftJustified(64, '\0'));
}

// A colour space whose file name holds 260 characters of CharBytes each.
inline TEmfFields ColourSpace(int CharBytes)
{
    const int Size = 20 + 36 + 12 + 260 * CharBytes;
    return TEmfFields().Ints({1, 0x50534F43, 0x400, Size, 0, 4}).Zeros(36).Ints({0x10000, 0x10000, 0x10000}).Zeros(260 * CharBytes);
}

// The fields of the blits with a source bitmap: destination, operation,
// source and its transform, background, usage.
inline std::vector<qint32> BlitFields()
{
    return {20, 20, 40, 20, 0x00CC0020, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0};
}

} // namespace emfsample

// A record of the kind Type with values a writer gives: inside a picture of
// 200 x 100, objects of the handles 1 to 3, small counts, offsets to the
// variable part that follows.
inline QByteArray EmfRecordSample(quint32 Type)
{
    using namespace emfsample;
    const auto Ints = [Type](std::initializer_list<qint32> V) { return Record(Type, TEmfFields().Ints(V)); };
    switch (Type) {
    case 1: return Record(Type, TEmfFields().Raw(TEmfWriter().File(200, 100).mid(8, 80)));
    case 2: case 3: case 4: case 5: case 6: return Record(Type, Poly(false));
    case 7: case 8: return Record(Type, PolyPoly(false));
    case 9: case 11: return Ints({200, 100});
    case 10: case 12: case 13: case 26: case 27: case 54: case 120: return Ints({10, 5});
    case 14: return Ints({0, 0, 20});
    case 15: return Ints({20, 20, 0x0000FF});
    case 16: case 18: case 57: case 98: case 100: case 101: return Ints({1});
    case 17: return Ints({8});
    case 19: return Ints({2});
    case 20: return Ints({13});
    case 21: return Ints({3});
    case 22: return Ints({6 | 24});
    case 23: return Record(Type, TEmfFields().Shorts({24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0}));
    case 24: return Ints({0x000080});
    case 25: return Ints({0x00FFFF});
    case 28: case 33: case 52: case 59: case 60: case 61: case 65: case 66: case 68: return Ints({});
    case 29: case 30: case 42: case 43: return Ints({20, 10, 180, 90});
    case 31: case 32: return Ints({1, 2, 1, 2});
    case 34: return Ints({-1});
    case 35: return Record(Type, TEmfFields().Floats({1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 5.0f}));
    case 36: return Record(Type, TEmfFields().Floats({0.8f, 0.2f, -0.2f, 0.8f, 10.0f, 0.0f}).Ints({2}));
    case 37: case 40: return Ints({1});
    case 38: return Ints({3, 0, 2, 0, 0x800000});
    case 39: return Ints({3, 2, 0x008000, 5});
    case 41: return Record(Type, TEmfFields().Ints({100, 50, 40}).Floats({30.0f, 120.0f}));
    case 44: return Ints({20, 10, 180, 90, 16, 16});
    case 45: case 46: case 47: case 55: return Ints({20, 10, 180, 90, 180, 50, 20, 50});
    case 48: return Ints({qint32(0x8000000F)});
    case 49: return Record(Type, TEmfFields().Ints({3}).Shorts({0x300, 2}).Ints({0x0000FF, 0x00FF00}));
    case 50: return Ints({3, 0, 2, 0x0000FF, 0x00FF00});
    case 51: return Ints({3, 4});
    case 53: return Ints({100, 50, 0x000000, 1});
    case 56: return Record(Type, PolyDraw(false));
    case 58: return Record(Type, TEmfFields().Floats({10.0f}));
    case 62: case 63: case 64: return Record(Type, Bounds());
    case 67: return Ints({5});
    case 70: return Record(Type, TEmfFields().Ints({8}).Raw("seedtext"));
    case 71: return Record(Type, Bounds().Ints({48, 2}).Raw(Region()));
    case 72: return Record(Type, Bounds().Ints({48, 2, 2, 2}).Raw(Region()));
    case 73: case 74: return Record(Type, Bounds().Ints({48}).Raw(Region()));
    case 75: return Record(Type, TEmfFields().Ints({48, 5}).Raw(Region()));
    case 76: return EmfBlit(Type, BlitFields());
    case 77: return EmfBlit(Type, BlitFields(), {2, 1});
    case 78: return EmfBlit(Type, BlitFields(), {0, 0, 0, 0, 0, 0, 0});
    case 79: return EmfBlit(Type, {20, 20, 180, 30, 40, 90, 0, 0, 2, 1, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0},
                            {0, 0, 0, 0, 0, 0, 0});
    case 80: return EmfBlit(Type, {20, 20, 0, 0, 2, 1}, {0, 0, 1});
    case 81: return EmfBlit(Type, {140, 60, 0, 0, 2, 1}, {0, 0x00CC0020, 50, 30});
    case 82: return Record(Type, Font());
    case 83: return Record(Type, Text(Bounds().Ints({1, 0, 0}), 76, "Ab", 2));
    case 84: return Record(Type, Text(Bounds().Ints({1, 0, 0}), 76, Utf16(QStringLiteral("A\u0394")), 2));
    case 85: case 86: case 87: case 88: case 89: return Record(Type, Poly(true));
    case 90: case 91: return Record(Type, PolyPoly(true));
    case 92: return Record(Type, PolyDraw(true));
    case 93: return Record(Type, WithDib(TEmfFields().Ints({2, 0}), 32, MonoDib(), 48));
    case 94: return Record(Type, WithDib(TEmfFields().Ints({2, 0}), 32, TwoPixelDib(), 40));
    case 95:
        return Record(Type, WithDib(TEmfFields().Ints({1}), 52, QByteArray(), 0)
                                .Ints({0x10000 | 1 | 0x1000, 3, 0, 0x800080, 0, 0}));
    case 96: return Record(Type, Text(Bounds().Ints({1, 0, 0, 1}), 80, "Hi", 2));
    case 97: return Record(Type, Text(Bounds().Ints({1, 0, 0, 1}), 80, Utf16(QStringLiteral("Hi")), 2));
    case 99: return Record(Type, ColourSpace(1));
    case 102: return Record(Type, TEmfFields().Ints({4, 0}));
    case 103: return Record(Type, Bounds().Ints({4, 0}));
    case 104: return Record(Type, TEmfFields().Shorts({40, 1}).Ints({0x25}).Raw(QByteArray::fromHex("0020")).Zeros(30));
    case 105: case 106: return Ints({4097, 4, 0});
    case 108: return Record(Type, TEmfFields().Ints({20, 50, 2, 0x100 | 0x200, 1, 0, 0}).Raw("Hi").Pad());
    case 109: return Ints({1, 0});
    case 110: return Record(Type, TEmfFields().Ints({4097, 4, 4}).Raw("drv").Zeros(5));
    case 111: return Ints({3, 0, 2, 0});
    case 112: return Record(Type, TEmfFields().Ints({0, 4, 0}).Raw("icm"));
    case 113: return Record(Type, TEmfFields().Ints({0, 8, 0}).Raw(Utf16(QStringLiteral("icm"))));
    case 114: return EmfBlit(Type, BlitFields(), {2, 1});
    case 115: return Ints({0});
    case 116: return EmfBlit(Type, BlitFields(), {2, 1});
    case 118:
        return Record(Type, Bounds()
                                .Ints({2, 1, 0})
                                .Ints({10, 10}).Shorts({qint16(0xFF00), 0, 0, 0})
                                .Ints({190, 90}).Shorts({0, 0, qint16(0xFF00), 0})
                                .Ints({0, 1}));
    case 119: return Ints({0, 0, 0});
    case 121: return Ints({1, 0, 0, 0});
    case 122: return Record(Type, ColourSpace(2).Ints({0, 0}));
    default: return QByteArray();
    }
}

// A picture of 200 x 100 pixels: a null pen and a yellow brush (handle 1)
// selected, then the sample record of Kind (the end record is the
// picture's own).
inline QByteArray EmfOfKind(const TEmfRecordKind& Kind)
{
    TEmfWriter E;
    E.NullPen();
    E.Brush(1, clYellow);
    if (Kind.Type != 14)
        E.Records += EmfRecordSample(Kind.Type);
    return E.File(200, 100);
}

// Why Emf, as handed to the converter, breaks its rule: a record of a kind
// the format defines shorter than its kind's fixed part (16 bytes less for
// text without its rectangle), text given as glyph numbers, records that do
// not walk to an end record at the data's end, a header naming a
// description or whose counts of bytes and records are not the picture's.
// Empty when it keeps the rule.
inline QString EmfRecordRuleBroken(const QByteArray& Emf)
{
    const auto U32 = [&Emf](qsizetype At) {
        return At + 4 <= Emf.size() ? qFromLittleEndian<quint32>(Emf.constData() + At) : 0u;
    };
    if (Emf.size() < 88 || U32(0) != 1)
        return QStringLiteral("no header record");
    quint32 Count = 0;
    for (qsizetype At = 0; At < Emf.size(); ++Count) {
        const quint32 Type = U32(At);
        const quint32 Size = U32(At + 4);
        const QString Which = QStringLiteral("record %1 (type %2, %3 bytes)").arg(Count).arg(Type).arg(Size);
        if (Size < 8 || Size % 4 || Size > quint64(Emf.size() - At))
            return Which + QStringLiteral(" leaves the grid of the data");
        if (const TEmfRecordKind* Kind = FindEmfRecordKind(Type)) {
            const quint32 Options = Kind->OptionsAt > 0 ? U32(At + Kind->OptionsAt) : 0;
            if (Options & 0x10)
                return Which + QStringLiteral(" gives glyph numbers");
            const quint32 Fixed = quint32(Kind->FixedSize - ((Options & 0x100) ? 16 : 0));
            if (Size < Fixed || (Kind->OptionsAt > 0 && Size < quint32(Kind->OptionsAt + 4)))
                return Which + QStringLiteral(" is shorter than the %1 bytes of its kind's fixed part").arg(Fixed);
        }
        At += Size;
        if (Type == 14 && At != Emf.size())
            return Which + QStringLiteral(" ends the picture before its data's end");
        if (Type != 14 && At == Emf.size())
            return Which + QStringLiteral(", the last, is no end record");
    }
    if (U32(60) != 0 || U32(64) != 0)
        return QStringLiteral("the header names a description");
    if (U32(48) != quint32(Emf.size()) || U32(52) != Count)
        return QStringLiteral("the header counts %1 bytes and %2 records of %3 and %4")
            .arg(U32(48)).arg(U32(52)).arg(Emf.size()).arg(Count);
    return QString();
}

} // namespace metafilefiles
