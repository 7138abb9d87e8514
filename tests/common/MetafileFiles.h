#pragma once
// Windows metafiles written record by record: the WMF and EMF pictures the
// metafile tests draw, and the seeds of the metafile fuzz target.
#include "rtl/Graphics.h"

#include <QByteArray>
#include <QString>

#include <bit>
#include <initializer_list>
#include <vector>

namespace metafilefiles {

// A WMF built record by record.
class TWmfWriter {
public:
    void Record(quint16 Function, std::initializer_list<qint16> Params)
    {
        QByteArray Payload;
        for (const qint16 P : Params)
            Put16(Payload, quint16(P));
        RecordBytes(Function, Payload);
    }
    // Payload is padded to whole words.
    void RecordBytes(quint16 Function, QByteArray Payload)
    {
        if (Payload.size() % 2)
            Payload.append('\0');
        Put32(Records, quint32(3 + Payload.size() / 2));
        Put16(Records, Function);
        Records.append(Payload);
    }
    void Colour(QByteArray& B, TColor C) const { Put32(B, quint32(C)); }
    // TextOut of Str from (X, Y).
    void TextOut(qint16 X, qint16 Y, QByteArray Str)
    {
        QByteArray Text;
        Put16(Text, quint16(Str.size()));
        if (Str.size() % 2)
            Str.append('\0');
        Text.append(Str);
        Put16(Text, quint16(Y));
        Put16(Text, quint16(X));
        RecordBytes(0x0521, Text);
    }
    // The placeable header over Frame at Inch units an inch, then the file.
    QByteArray Placeable(TRect Frame, int Inch) const
    {
        QByteArray B;
        Put32(B, 0x9AC6CDD7);
        Put16(B, 0);
        for (const Integer V : {Frame.Left, Frame.Top, Frame.Right, Frame.Bottom})
            Put16(B, quint16(V));
        Put16(B, quint16(Inch));
        Put32(B, 0);
        Put16(B, 0);
        return B + Standard();
    }
    QByteArray Standard() const
    {
        QByteArray B;
        for (const quint16 W : {1, 9, 0x300})
            Put16(B, W);
        Put32(B, quint32(9 + Records.size() / 2 + 3));
        Put16(B, 8);
        Put32(B, 64);
        Put16(B, 0);
        QByteArray End;
        Put32(End, 3);
        Put16(End, 0);
        return B + Records + End;
    }
    static void Put16(QByteArray& B, quint16 V)
    {
        B.append(char(V & 0xFF));
        B.append(char(V >> 8));
    }
    static void Put32(QByteArray& B, quint32 V)
    {
        Put16(B, quint16(V & 0xFFFF));
        Put16(B, quint16(V >> 16));
    }

    QByteArray Records;
};

// A brush of Colour in the next object slot.
inline void Brush(TWmfWriter& W, TColor Colour)
{
    QByteArray B;
    TWmfWriter::Put16(B, 0);
    W.Colour(B, Colour);
    TWmfWriter::Put16(B, 0);
    W.RecordBytes(0x02FC, B);
}

// No outline: a null pen in the next slot.
inline void NullPen(TWmfWriter& W)
{
    QByteArray B;
    for (const quint16 V : {5, 0, 0})
        TWmfWriter::Put16(B, V);
    W.Colour(B, clBlack);
    W.RecordBytes(0x02FA, B);
}

// A picture of 96 x 48 pixels (1000 x 500 units at 1000 an inch): the left
// half red, a blue ellipse in the right half, "Hi" in black at the top left
// and a bitmap of a green and a yellow pixel along the bottom.
inline QByteArray SamplePicture()
{
    TWmfWriter W;
    Brush(W, clRed);  // 0
    NullPen(W);       // 1
    Brush(W, clBlue); // 2
    W.Record(0x012D, {0});
    W.Record(0x012D, {1});
    W.Record(0x041B, {500, 500, 0, 0});
    W.Record(0x012D, {2});
    W.Record(0x0418, {500, 1000, 0, 500});
    QByteArray Font; // 150 units high (14 pixels), normal weight, "Arial"
    for (const int V : {-150, 0, 0, 0, 400, 0, 0, 0, 0})
        TWmfWriter::Put16(Font, quint16(V));
    Font.append(QByteArray("Arial").leftJustified(32, '\0'));
    W.RecordBytes(0x02FB, Font); // 3
    W.Record(0x012D, {3});
    W.Record(0x0102, {1});    // transparent text
    W.Record(0x0209, {0, 0}); // black text
    W.TextOut(20, 20, "Hi");
    // StretchDIB: a 2 x 1 bitmap of 24 bits over (0, 400) .. (1000, 500).
    QByteArray Dib;
    TWmfWriter::Put32(Dib, 0x00CC0020);
    for (const quint16 V : {0, 1, 2, 0, 0, 100, 1000, 400, 0})
        TWmfWriter::Put16(Dib, V);
    TWmfWriter::Put32(Dib, 40);
    TWmfWriter::Put32(Dib, 2);
    TWmfWriter::Put32(Dib, 1);
    TWmfWriter::Put16(Dib, 1);
    TWmfWriter::Put16(Dib, 24);
    for (int I = 0; I < 6; ++I)
        TWmfWriter::Put32(Dib, 0);
    Dib.append(QByteArray::fromHex("00ff00" "00ffff" "0000")); // blue, green, red order; padded row
    W.RecordBytes(0x0F43, Dib);
    return W.Placeable(TRect(0, 0, 1000, 500), 1000);
}

// An EMF built record by record, its picture W x H pixels at 96 an inch.
class TEmfWriter {
public:
    void Record(quint32 Type, std::initializer_list<qint32> Params)
    {
        TWmfWriter::Put32(Records, Type);
        TWmfWriter::Put32(Records, quint32(8 + 4 * Params.size()));
        for (const qint32 P : Params)
            TWmfWriter::Put32(Records, quint32(P));
    }
    void RecordBytes(quint32 Type, const QByteArray& Payload)
    {
        TWmfWriter::Put32(Records, Type);
        TWmfWriter::Put32(Records, quint32(8 + Payload.size()));
        Records.append(Payload);
    }
    // A solid brush in handle Index, selected.
    void Brush(int Index, TColor Colour)
    {
        Record(39, {Index, 0, qint32(Colour), 0});
        Record(37, {Index});
    }
    void NullPen() { Record(37, {qint32(0x80000008)}); }
    // Text from (X, Y) in an 18-pixel bold face; GlyphNumbers marks the
    // characters as glyph numbers of the font.
    void Text(int X, int Y, const QString& Str, bool GlyphNumbers = false)
    {
        QByteArray Font;
        for (const qint32 V : {3, -18, 0, 0, 0, 700})
            TWmfWriter::Put32(Font, quint32(V));
        Font.append(8, '\0');
        const QString Face = QStringLiteral("DejaVu Sans");
        for (int I = 0; I < 32; ++I)
            TWmfWriter::Put16(Font, I < Face.size() ? Face[I].unicode() : 0);
        RecordBytes(82, Font);
        Record(37, {3});
        QByteArray Units;
        for (const QChar C : Str)
            TWmfWriter::Put16(Units, C.unicode());
        TextOut(84, X, Y, int(Str.size()), Units, GlyphNumbers ? 0x10 : 0);
    }
    // ExtTextOutA: text of one byte a character from (X, Y).
    void TextA(int X, int Y, const QByteArray& Str, qint32 Options = 0) { TextOut(83, X, Y, int(Str.size()), Str, Options); }
    // An ExtTextOut record of Chars characters in Bytes, each 14 pixels on.
    void TextOut(quint32 Type, int X, int Y, int Chars, const QByteArray& Bytes, qint32 Options)
    {
        const int StringAt = 76;
        const int DxAt = StringAt + ((int(Bytes.size()) + 3) & ~3);
        QByteArray T;
        for (const qint32 V : {0, 0, -1, -1, 1, 0, 0, X, Y, Chars, StringAt, Options, 0, 0, -1, -1, DxAt})
            TWmfWriter::Put32(T, quint32(V));
        T.append(Bytes);
        T.append(DxAt - StringAt - int(Bytes.size()), '\0');
        for (int I = 0; I < Chars; ++I)
            TWmfWriter::Put32(T, 14);
        RecordBytes(Type, T);
    }
    QByteArray File(int W, int H) const
    {
        QByteArray End;
        for (const quint32 V : {14u, 20u, 0u, 0u, 20u})
            TWmfWriter::Put32(End, V);
        QByteArray B;
        for (const qint32 V : {1, 88, 0, 0, W - 1, H - 1, 0, 0, W * 2540 / 96, H * 2540 / 96, 0x464D4520, 0x10000,
                               88 + int(Records.size() + End.size()), 0})
            TWmfWriter::Put32(B, quint32(V));
        TWmfWriter::Put16(B, 4);
        TWmfWriter::Put16(B, 0);
        for (const qint32 V : {0, 0, 0, 1920, 1080, 508, 286})
            TWmfWriter::Put32(B, quint32(V));
        return B + Records + End;
    }

    QByteArray Records;
};

// 100 x 50 pixels: a red rectangle at the left, a blue ellipse in the
// middle, a green triangle at the right.
inline QByteArray SampleEmf()
{
    TEmfWriter E;
    E.NullPen();
    E.Brush(1, clRed);
    E.Record(43, {5, 5, 35, 45});
    E.Brush(2, clBlue);
    E.Record(42, {40, 5, 70, 45});
    E.Brush(1, clLime);
    QByteArray Triangle;
    for (const qint32 V : {75, 5, 95, 45, 3})
        TWmfWriter::Put32(Triangle, quint32(V));
    for (const quint16 V : {75, 45, 95, 45, 85, 5})
        TWmfWriter::Put16(Triangle, V);
    E.RecordBytes(86, Triangle);
    return E.File(100, 50);
}

// Pictures of 160 x 60 pixels drawn with the device context's stock
// objects only (no object selected): a rectangle over (5, 5) .. (45, 45),
// an ellipse over (55, 5) .. (95, 45), and "Hi" from (105, 10).
inline QByteArray WmfOfStockObjects()
{
    TWmfWriter W;
    W.Record(0x041B, {45, 45, 5, 5});  // bottom, right, top, left
    W.Record(0x0418, {45, 95, 5, 55});
    W.TextOut(105, 10, "Hi");
    return W.Placeable(TRect(0, 0, 160, 60), 96);
}

inline QByteArray EmfOfStockObjects()
{
    TEmfWriter E;
    E.Record(43, {5, 5, 45, 45});
    E.Record(42, {55, 5, 95, 45});
    QByteArray Units;
    for (const QChar C : QStringLiteral("Hi"))
        TWmfWriter::Put16(Units, C.unicode());
    E.TextOut(84, 105, 10, 2, Units, 0);
    return E.File(160, 60);
}

// A standard WMF of 200 x 100 units: the window set, a pen, lines, every
// shape and text record the player draws, the device context saved and
// restored around them.
inline QByteArray WmfOfEveryRecord()
{
    TWmfWriter W;
    W.Record(0x020B, {0, 0});     // window origin
    W.Record(0x020C, {100, 200}); // window extent: y, x
    W.Record(0x0106, {2});        // winding fill
    W.Record(0x0201, {0x00FF, 0x0000});
    Brush(W, clYellow);           // 0
    QByteArray Pen;
    for (const quint16 V : {0, 2, 0})
        TWmfWriter::Put16(Pen, V);
    W.Colour(Pen, clNavy);
    W.RecordBytes(0x02FA, Pen);   // 1
    W.Record(0x012D, {0});
    W.Record(0x012D, {1});
    W.Record(0x001E, {});         // SaveDC
    W.Record(0x0214, {5, 5});     // MoveTo y, x
    W.Record(0x0213, {95, 195});  // LineTo
    W.Record(0x0325, {3, 10, 10, 40, 30, 70, 10});          // polyline
    W.Record(0x0324, {4, 80, 10, 120, 10, 120, 40, 80, 40}); // polygon
    W.Record(0x0538, {2, 3, 3, 10, 50, 30, 50, 20, 70, 40, 50, 60, 50, 50, 70});
    W.Record(0x061C, {10, 10, 90, 60, 50, 10});             // round rectangle
    W.Record(0x0817, {60, 70, 60, 130, 90, 130, 50, 70});  // arc
    W.Record(0x081A, {60, 140, 60, 190, 95, 190, 50, 140}); // pie
    W.Record(0x0830, {80, 150, 80, 190, 95, 190, 60, 140}); // chord
    W.Record(0x041F, {0x00FF, 0x0000, 3, 3});              // pixel: colour, y, x
    W.Record(0x0127, {-1});       // RestoreDC
    W.Record(0x012E, {6 | 24});   // centred on the baseline
    W.Record(0x0209, {0x0000, 0x0080});
    QByteArray Text;
    TWmfWriter::Put16(Text, 50);  // y
    TWmfWriter::Put16(Text, 100); // x
    TWmfWriter::Put16(Text, 3);
    TWmfWriter::Put16(Text, 2 | 4); // opaque, clipped
    for (const quint16 V : {60, 40, 140, 60}) // left, top, right, bottom
        TWmfWriter::Put16(Text, V);
    Text.append("Abc");
    Text.append('\0');
    W.RecordBytes(0x0A32, Text);
    W.Record(0x01F0, {1});        // DeleteObject
    return W.Standard();
}

// An EMF of a rectangle and text, one run as glyph numbers.
inline QByteArray EmfWithText()
{
    TEmfWriter E;
    E.NullPen();
    E.Brush(1, clRed);
    E.Record(43, {5, 5, 35, 45});
    E.Text(40, 10, QStringLiteral("Ab \u0394p"));
    E.Text(40, 30, QStringLiteral("\u0021\u0022"), true);
    return E.File(100, 50);
}

// A 2 x 1 bitmap of 24 bits (blue, green; its row padded), as a
// BITMAPINFOHEADER and its bits.
inline QByteArray TwoPixelDib()
{
    QByteArray Dib;
    for (const quint32 V : {40u, 2u, 1u})
        TWmfWriter::Put32(Dib, V);
    TWmfWriter::Put16(Dib, 1);
    TWmfWriter::Put16(Dib, 24);
    for (int I = 0; I < 6; ++I)
        TWmfWriter::Put32(Dib, 0);
    return Dib + QByteArray::fromHex("ff0000" "00ff00" "0000");
}

// A standard WMF of 200 x 100 units of the bitmap blits: DibBitBlt and
// DibStretchBlt with a bitmap and without one (a pattern fill), and
// StretchDIB, beside a rectangle.
inline QByteArray WmfOfBlits()
{
    TWmfWriter W;
    W.Record(0x020B, {0, 0});
    W.Record(0x020C, {100, 200});
    Brush(W, clYellow);
    W.Record(0x012D, {0});
    W.Record(0x041B, {90, 190, 10, 10});
    QByteArray BitBlt;
    TWmfWriter::Put32(BitBlt, 0x00CC0020); // SRCCOPY
    for (const quint16 V : {0, 0, 40, 60, 5, 5}) // source y, x; height, width; destination y, x
        TWmfWriter::Put16(BitBlt, V);
    W.RecordBytes(0x0940, BitBlt + TwoPixelDib());
    QByteArray PatBlt;
    TWmfWriter::Put32(PatBlt, 0x00F00021); // PATCOPY, no bitmap
    for (const quint16 V : {0, 20, 30, 50, 70, 0})
        TWmfWriter::Put16(PatBlt, V);
    W.RecordBytes(0x0940, PatBlt);
    QByteArray StretchBlt;
    TWmfWriter::Put32(StretchBlt, 0x00CC0020);
    for (const quint16 V : {1, 2, 0, 0, 50, 80, 40, 110}) // source height, width, y, x; destination height, width, y, x
        TWmfWriter::Put16(StretchBlt, V);
    W.RecordBytes(0x0B41, StretchBlt + TwoPixelDib());
    QByteArray StretchPattern;
    TWmfWriter::Put32(StretchPattern, 0x00F00021);
    for (const quint16 V : {1, 2, 0, 0, 20, 20, 70, 150, 0})
        TWmfWriter::Put16(StretchPattern, V);
    W.RecordBytes(0x0B41, StretchPattern);
    QByteArray StretchDib;
    TWmfWriter::Put32(StretchDib, 0x00CC0020);
    for (const quint16 V : {0, 1, 2, 0, 0, 30, 40, 60, 150}) // usage, source height, width, y, x; destination
        TWmfWriter::Put16(StretchDib, V);
    W.RecordBytes(0x0F43, StretchDib + TwoPixelDib());
    return W.Standard();
}

// A standard WMF of 200 x 100 units of the objects the player keeps a
// place for but draws nothing with: red brush 0, palette 1, bitmap pattern
// brush 2, pattern brush 3, region 4, blue brush 5. The left half is
// filled with brush 0 after selecting 1 to 4, the right half with 5; then
// 1 is deleted, a lime brush takes its place and fills the middle.
inline QByteArray WmfOfObjectsNotDrawnWith()
{
    TWmfWriter W;
    W.Record(0x020B, {0, 0});
    W.Record(0x020C, {100, 200});
    NullPen(W);                                                          // pen: slot 0 until
    W.Record(0x012D, {0});                                               // selected, then freed
    W.Record(0x01F0, {0});
    Brush(W, clRed);                                                     // 0
    W.RecordBytes(0x00F7, QByteArray::fromHex("00030200" "ff000000" "0000ff00")); // 1: palette of two
    W.RecordBytes(0x0142, QByteArray::fromHex("00000000") + TwoPixelDib());      // 2: bitmap brush
    W.RecordBytes(0x01F9, QByteArray::fromHex("0000" "0800" "0800" "0200" "0101" "00000000")
                              + QByteArray(18, '\0') + QByteArray::fromHex("55aa55aa55aa55aa55aa55aa55aa55aa")); // 3
    W.RecordBytes(0x06FF, QByteArray::fromHex("0000" "0600" "00000000" "2200" "0100" "0000"
                                              "0a000a00" "5a005a00" "0200" "0a00" "5a00" "0a00" "5a00" "0200")); // 4: region
    Brush(W, clBlue);                                                    // 5
    W.Record(0x012D, {0});
    for (const qint16 Slot : {1, 2, 3, 4})
        W.Record(0x012D, {Slot});
    W.Record(0x041B, {100, 100, 0, 0});                                  // rectangle: bottom, right, top, left
    W.Record(0x012D, {5});
    W.Record(0x041B, {100, 200, 0, 100});
    W.Record(0x01F0, {1});
    Brush(W, clLime);                                                    // 1 again
    W.Record(0x012D, {1});
    W.Record(0x041B, {60, 120, 40, 80});
    return W.Standard();
}

// An EMF record of the bitmap kinds: BitBlt, StretchBlt and StretchDIBits,
// each its header and bitmap after the fields; Fields counts the 32-bit
// words after the bounds up to the bitmap's offsets, which come last but
// the ones given in After.
inline QByteArray EmfBlit(quint32 Type, const std::vector<qint32>& Fields, const std::vector<qint32>& After = {})
{
    const QByteArray Dib = TwoPixelDib();
    const int HeaderBytes = 40;
    const int FixedBytes = 8 + 16 + 4 * int(Fields.size()) + 16 + 4 * int(After.size());
    QByteArray Record;
    TWmfWriter::Put32(Record, Type);
    TWmfWriter::Put32(Record, quint32(FixedBytes + Dib.size()));
    for (const qint32 V : {0, 0, 99, 49})
        TWmfWriter::Put32(Record, quint32(V));
    for (const qint32 V : Fields)
        TWmfWriter::Put32(Record, quint32(V));
    for (const qint32 V : {FixedBytes, HeaderBytes, FixedBytes + HeaderBytes, int(Dib.size()) - HeaderBytes})
        TWmfWriter::Put32(Record, quint32(V));
    for (const qint32 V : After)
        TWmfWriter::Put32(Record, quint32(V));
    return Record + Dib;
}

// An EMF of many record kinds: the window and viewport, a pen and a brush
// made and selected, lines, curves, shapes, paths, a clip, the three
// bitmap blits, the device context saved and restored.
inline QByteArray EmfOfRecordKinds()
{
    TEmfWriter E;
    E.Record(9, {200, 100});    // window extent
    E.Record(10, {0, 0});       // window origin
    E.Record(11, {100, 50});    // viewport extent
    E.Record(33, {});           // SaveDC
    E.Record(38, {1, 0, 2, 0, qint32(clNavy)}); // pen 1: solid, 2 wide
    E.Record(37, {1});
    E.Brush(2, clYellow);
    E.Record(27, {5, 5});       // MoveToEx
    E.Record(54, {195, 95});    // LineTo
    E.Record(43, {10, 10, 60, 40});           // rectangle
    E.Record(42, {70, 10, 120, 40});          // ellipse
    E.Record(44, {130, 10, 190, 40, 8, 8});   // round rectangle
    E.Record(45, {10, 50, 60, 90, 60, 70, 10, 70});  // arc
    E.Record(47, {70, 50, 120, 90, 120, 70, 70, 70}); // pie
    E.Record(59, {});           // BeginPath
    E.Record(27, {130, 50});
    E.Record(54, {190, 90});
    E.Record(54, {130, 90});
    E.Record(61, {});           // CloseFigure
    E.Record(60, {});           // EndPath
    E.Record(62, {0, 0, 199, 99}); // FillPath
    QByteArray Polyline;
    for (const qint32 V : {0, 0, 199, 99, 3})
        TWmfWriter::Put32(Polyline, quint32(V));
    for (const quint16 V : {10, 95, 100, 60, 190, 95})
        TWmfWriter::Put16(Polyline, V);
    E.RecordBytes(87, Polyline); // Polyline16
    QByteArray Bezier;
    for (const qint32 V : {0, 0, 199, 99, 4})
        TWmfWriter::Put32(Bezier, quint32(V));
    for (const quint16 V : {10, 10, 60, 90, 140, 10, 190, 90})
        TWmfWriter::Put16(Bezier, V);
    E.RecordBytes(85, Bezier);   // PolyBezier16
    E.Record(30, {20, 20, 180, 80}); // IntersectClipRect
    // BitBlt: destination x, y, width, height; raster operation; source x,
    // y; the source's transform (six floats); background; usage.
    E.RecordBytes(76, EmfBlit(76, {20, 20, 40, 20, 0x00CC0020, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0}).mid(8));
    // StretchBlt: the same, the source's width and height after the bitmap's offsets.
    E.RecordBytes(77, EmfBlit(77, {70, 20, 60, 30, 0x00CC0020, 0, 0, 0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0}, {2, 1}).mid(8));
    // StretchDIBits: destination x, y; source x, y, width, height; the
    // bitmap's offsets; usage, raster operation, destination width, height.
    E.RecordBytes(81, EmfBlit(81, {140, 60, 0, 0, 2, 1}, {0, 0x00CC0020, 50, 30}).mid(8));
    E.Record(34, {-1});         // RestoreDC
    E.Record(40, {1});          // DeleteObject
    return E.File(100, 50);
}

// A transform of six floats (M11, M12, M21, M22, Dx, Dy) as a record's
// words.
inline void PutTransform(QByteArray& B, std::initializer_list<float> Factors)
{
    for (const float F : Factors)
        TWmfWriter::Put32(B, std::bit_cast<quint32>(F));
}

// An EMF of what text and lines take from the device context: map modes,
// world transforms set and modified, text colour, background and
// alignment, ExtTextOutA and ExtTextOutW, an extended pen (geometric,
// dashed by its own style, bevelled joins), a pattern brush of a bitmap and a
// hatched one, and paths stroked, filled and both.
inline QByteArray EmfOfTextAndTransforms()
{
    TEmfWriter E;
    E.Record(17, {8});              // map mode: anisotropic
    E.Record(9, {400, 200});        // window extent
    E.Record(11, {200, 100});       // viewport extent
    E.Record(24, {qint32(clMaroon)}); // text colour
    E.Record(25, {qint32(clAqua)});   // background colour
    E.Record(18, {2});              // opaque background
    E.Record(22, {6 | 24});         // centred on the baseline
    E.TextA(200, 40, "Ansi \xE9t\xE9");
    E.Record(22, {2 | 8});          // right, bottom
    E.TextA(390, 190, "R", 2 | 4);  // opaque, clipped
    QByteArray Set;
    PutTransform(Set, {0.8f, 0.2f, -0.2f, 0.8f, 30.0f, 10.0f});
    E.RecordBytes(35, Set);         // world transform
    QByteArray Modify;
    PutTransform(Modify, {1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 5.0f});
    TWmfWriter::Put32(Modify, 2);   // multiplied on the left
    E.RecordBytes(36, Modify);
    E.Text(20, 20, QStringLiteral("Turned"));
    QByteArray Pen;                 // handle 1, no bitmap
    for (const quint32 V : {1u, 0u, 0u, 0u, 0u, 0x10000u | 7u | 0x1000u, 4u, 0u, quint32(clGreen), 0u, 2u, 6u, 3u})
        TWmfWriter::Put32(Pen, V);
    E.RecordBytes(95, Pen);         // ExtCreatePen: geometric, its own dashes, bevelled joins
    E.Record(37, {1});
    const QByteArray Dib = TwoPixelDib();
    QByteArray Pattern;             // handle 2: the bitmap after six words
    for (const quint32 V : {2u, 0u, 32u, 40u, 72u, quint32(Dib.size() - 40)})
        TWmfWriter::Put32(Pattern, V);
    E.RecordBytes(94, Pattern + Dib); // CreateDIBPatternBrushPt
    E.Record(37, {2});
    E.Record(59, {});               // BeginPath
    E.Record(27, {20, 120});
    E.Record(54, {180, 120});
    E.Record(54, {100, 190});
    E.Record(61, {});               // CloseFigure
    E.Record(60, {});               // EndPath
    E.Record(63, {0, 0, 399, 199}); // StrokeAndFillPath
    E.Record(39, {3, 2, qint32(clNavy), 4}); // handle 3: hatched brush, cross
    E.Record(37, {3});
    E.Record(59, {});
    E.Record(27, {220, 120});
    E.Record(54, {380, 190});
    E.Record(60, {});
    E.Record(64, {0, 0, 399, 199}); // StrokePath
    E.Record(59, {});
    E.Record(43, {250, 20, 380, 90});
    E.Record(60, {});
    E.Record(62, {0, 0, 399, 199}); // FillPath
    QByteArray Reset;
    PutTransform(Reset, {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
    TWmfWriter::Put32(Reset, 1);    // identity
    E.RecordBytes(36, Reset);
    E.Record(17, {1});              // map mode: text
    E.Record(40, {1});
    E.Record(40, {2});
    return E.File(200, 100);
}

} // namespace metafilefiles
