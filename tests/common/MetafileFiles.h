#pragma once
// Windows metafiles written record by record: the WMF and EMF pictures the
// metafile tests draw, and the seeds of the metafile fuzz target.
#include "rtl/Graphics.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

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
    QByteArray Text;
    TWmfWriter::Put16(Text, 2);
    Text.append("Hi");
    TWmfWriter::Put16(Text, 20);  // y
    TWmfWriter::Put16(Text, 20);  // x
    W.RecordBytes(0x0521, Text);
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
        const int StringAt = 76;
        const int Chars = int(Str.size());
        const int DxAt = StringAt + ((2 * Chars + 3) & ~3);
        QByteArray T;
        for (const qint32 V : {0, 0, -1, -1, 1, 0, 0, X, Y, Chars, StringAt, GlyphNumbers ? 0x10 : 0, 0, 0, -1, -1, DxAt})
            TWmfWriter::Put32(T, quint32(V));
        for (const QChar C : Str)
            TWmfWriter::Put16(T, C.unicode());
        T.append(DxAt - StringAt - 2 * Chars, '\0');
        for (int I = 0; I < Chars; ++I)
            TWmfWriter::Put32(T, 14);
        RecordBytes(84, T);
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

} // namespace metafilefiles
