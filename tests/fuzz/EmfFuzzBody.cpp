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
}

} // namespace fuzzbodies
