#include "EmfFuzzBody.h"

#include "common/MetafileFiles.h"
#include "rtl/Graphics.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace fuzzbodies {

void EmfDraw(const QByteArray& Bytes)
{
    TMetafile M;
    M.LoadFromBytes(Bytes);
    if (M.Width() < 0 || M.Height() < 0) {
        std::fprintf(stderr, "fuzz finding: a negative size\n");
        std::abort();
    }
    const bool Metafile = TMetafile::IsWindowsMetafile(Bytes) || TMetafile::IsEnhancedMetafile(Bytes);
    for (const Integer Side : {37, 120}) {
        TBitmap B(Side, Side / 2);
        B.Canvas()->StretchDraw(TRect(0, 0, Side, Side / 2), &M);
        const QImage I = B.ToImage();
        if (!Metafile && I != TBitmap(Side, Side / 2).ToImage()) {
            std::fprintf(stderr, "fuzz finding: bytes that are no metafile drew something\n");
            std::abort();
        }
    }
}

namespace {

using namespace metafilefiles;

// A standard WMF of 200 x 100 units: the window set, a pen, lines, every
// shape and text record the player draws, the device context saved and
// restored around them.
QByteArray WmfOfEveryRecord()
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
QByteArray EmfWithText()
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
QByteArray TwoPixelDib()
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
QByteArray WmfOfBlits()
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

// An EMF record of the bitmap kinds: BitBlt, StretchBlt and StretchDIBits,
// each its header and bitmap after the fields; Fields counts the 32-bit
// words after the bounds up to the bitmap's offsets, which come last but
// the ones given in After.
QByteArray EmfBlit(quint32 Type, std::initializer_list<qint32> Fields, std::initializer_list<qint32> After = {})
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
QByteArray EmfOfRecordKinds()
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

void WriteSeed(const QString& Folder, const QString& Name, const QByteArray& Bytes)
{
    QFile File(QDir(Folder).filePath(Name));
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "cannot write the seed %s\n", qPrintable(File.fileName()));
        std::abort();
    }
}

} // namespace

void WriteMetafileSeeds(const QString& Folder)
{
    WriteSeed(Folder, QStringLiteral("emf-placeable.wmf"), SamplePicture());
    WriteSeed(Folder, QStringLiteral("emf-every-record.wmf"), WmfOfEveryRecord());
    WriteSeed(Folder, QStringLiteral("emf-shapes.emf"), SampleEmf());
    WriteSeed(Folder, QStringLiteral("emf-text.emf"), EmfWithText());
    WriteSeed(Folder, QStringLiteral("emf-blits.wmf"), WmfOfBlits());
    WriteSeed(Folder, QStringLiteral("emf-record-kinds.emf"), EmfOfRecordKinds());
}

} // namespace fuzzbodies
