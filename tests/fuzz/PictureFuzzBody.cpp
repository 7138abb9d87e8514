/*
 * Loads one input as a PNG and as a JPEG through the shared picture classes and draws each picture
 * that loads into bitmaps, calling Finding when a size, the picture's pixels or the shared image
 * cache breaks its bound. PictureDraw sets the cache limit before any load, so every draw runs
 * under the small bound. WritePictureSeeds is separate: Ramps and RampPng make synthetic pixels,
 * Written encodes a QImage in memory through Qt's writer, and Put saves each seed under "picture-"
 * in the folder.
 */
#include "PictureFuzzBody.h"

#include "FuzzFinding.h"

#include "common/PictureFiles.h"
#include "rtl/Graphics.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <functional>
#include <memory>

namespace fuzzbodies {

namespace {

// Small enough that a picture of more than 64 x 64 pixels is kept at a
// reduced size (a quarter of the bound), so the scaled decoding runs.
constexpr std::size_t ImagesBound = 64 * 1024;
// Pictures of at most this many pixels are drawn at their own size too.
constexpr Int64 SmallPixels = 256 * 256;

// Stretches G over a new bitmap of the given size; a bitmap that comes out of the drawing at
// another size is a finding.
void DrawInto(TGraphic& G, int Width, int Height)
{
    TBitmap B(Width, Height);
    B.Canvas()->StretchDraw(TRect(0, 0, Width, Height), &G);
    B.Canvas()->Release();
    if (B.ToImage().size() != QSize(Width, Height))
        Finding("the drawing changed the bitmap's size");
}

void LoadAndDraw(TGraphic& G, const QByteArray& Bytes)
{
    // Only EInvalidGraphic is caught, as the expected end for bytes that are no picture of this
    // format; any other exception leaves the function.
    try {
        G.LoadFromBytes(Bytes);
    } catch (const EInvalidGraphic&) {
        return;
    }
    // Computed in Int64 so the product cannot overflow int: 65536 x 65536 is 2^32.
    const Int64 Pixels = Int64(G.Width()) * G.Height();
    if (G.Width() <= 0 || G.Height() <= 0 || Pixels > TGraphic::MaxPicturePixels)
        Finding("a picture loaded with a size out of bounds");
    // Every loaded picture is drawn scaled to 16 x 12; only those of at most SmallPixels, such as
    // 256 x 256 = 65536, are also drawn at their own size.
    DrawInto(G, 16, 12);
    if (Pixels <= SmallPixels) {
        DrawInto(G, G.Width(), G.Height());
        const QImage Own = G.ToImage();
        // A null image passes; only a non-null one must match the reported width and height.
        if (!Own.isNull() && Own.size() != QSize(G.Width(), G.Height()))
            Finding("the picture's pixels are not of its size");
    }
    // Checked after the draws, against the limit PictureDraw set.
    if (TGraphic::ImageCache().Bytes > ImagesBound)
        Finding("the shared picture images passed their bound");
}

// Set, when given, adjusts the writer (progressive or optimized JPEG) before the image is written
// into Bytes.
QByteArray Written(const QImage& Image, const char* Format, const std::function<void(QImageWriter&)>& Set = {})
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (Set)
        Set(Writer);
    Writer.write(Image);
    return Bytes;
}

// A small picture of colour ramps and a half-transparent corner.
QImage Ramps(QImage::Format Format)
{
    // Built in ARGB32, then converted, so each format starts from the same ramps; pixel (22, 16),
    // for one, is 242, 240, 228 and opaque, since the half-transparent corner covers only x and y
    // below 8.
    QImage Image(23, 17, QImage::Format_ARGB32);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Image.setPixel(X, Y, qRgba(X * 11, Y * 15, (X + Y) * 6, X < 8 && Y < 8 ? 128 : 255));
    return Image.convertToFormat(Format);
}

// A PNG of 19 x 13 pixels of Channels samples of Depth bits (8 or 16) each,
// ramps of their positions.
QByteArray RampPng(char ColourType, int Channels, int Depth, bool Interlaced)
{
    // Depth 8 or 16 gives 1 or 2 bytes a sample; each row starts with a zero byte (PNG's "none"
    // filter), and values wrap through char, so X 18, Y 12, C 1 gives 358, stored as 102.
    const int SampleBytes = Depth / 8;
    return picturefiles::PngOf(19, 13, char(Depth), ColourType, Interlaced, QByteArray(),
                               [=](quint32 Y, quint32 X0, quint32 StepX) {
                                   QByteArray Line(1, '\0');
                                   for (quint32 X = X0; X < 19; X += StepX)
                                       for (int C = 0; C < Channels * SampleBytes; ++C)
                                           Line += char(X * 13 + Y * 7 + quint32(C) * 40);
                                   return Line;
                               });
}

void Put(const QString& Folder, const char* Name, const QByteArray& Bytes)
{
    // A file that cannot be opened is passed over, leaving fewer seeds.
    QFile File(Folder + QStringLiteral("/picture-") + QLatin1String(Name));
    if (File.open(QIODevice::WriteOnly))
        File.write(Bytes);
}

} // namespace

void PictureDraw(const QByteArray& Bytes)
{
    // Set on every call, so the bound holds whatever ran before this input.
    TGraphic::SetImageCacheLimit(ImagesBound);
    TPngImage Png;
    LoadAndDraw(Png, Bytes);
    TJPEGImage Jpeg;
    LoadAndDraw(Jpeg, Bytes);
}

void WritePictureSeeds(const QString& Folder)
{
    // Splits the 40-column pictures at column 20, one colour on each side.
    const auto Halves = [](quint32 X) { return X >= 20; };
    Put(Folder, "palette-1bit.png", picturefiles::TwoColourPng(40, 30, qRgb(255, 0, 0), qRgb(0, 0, 255), Halves));
    Put(Folder, "palette-1bit-interlaced.png",
        picturefiles::TwoColourPng(40, 30, qRgb(255, 0, 0), qRgb(0, 0, 255), Halves, true));
    Put(Folder, "palette-8bit.png", Written(Ramps(QImage::Format_Indexed8), "PNG"));
    Put(Folder, "rgb.png", Written(Ramps(QImage::Format_RGB32), "PNG"));
    Put(Folder, "rgba.png", Written(Ramps(QImage::Format_ARGB32), "PNG"));
    Put(Folder, "rgba-16bit.png", Written(Ramps(QImage::Format_RGBA64), "PNG"));
    Put(Folder, "grey.png", Written(Ramps(QImage::Format_Grayscale8), "PNG"));
    Put(Folder, "grey-16bit.png", Written(Ramps(QImage::Format_Grayscale16), "PNG"));
    // Colour types 4, 6 and 2 are PNG's grey with alpha, RGBA and RGB, matching the channel counts
    // 2, 4 and 3.
    Put(Folder, "grey-alpha.png", RampPng(4, 2, 8, false));
    Put(Folder, "grey-alpha-16bit-interlaced.png", RampPng(4, 2, 16, true));
    Put(Folder, "rgba-interlaced.png", RampPng(6, 4, 8, true));
    Put(Folder, "rgb-16bit-interlaced.png", RampPng(2, 3, 16, true));
    // Larger than the images' bound keeps whole: decoded at a reduced size.
    Put(Folder, "large-interlaced.png",
        picturefiles::TwoColourPng(300, 200, qRgb(0, 128, 0), qRgb(255, 255, 0), Halves, true));
    Put(Folder, "baseline.jpg", Written(Ramps(QImage::Format_RGB32), "JPEG"));
    Put(Folder, "grey.jpg", Written(Ramps(QImage::Format_Grayscale8), "JPEG"));
    Put(Folder, "progressive.jpg",
        Written(Ramps(QImage::Format_RGB32), "JPEG", [](QImageWriter& W) { W.setProgressiveScanWrite(true); }));
    Put(Folder, "optimized.jpg",
        Written(Ramps(QImage::Format_RGB32), "JPEG", [](QImageWriter& W) { W.setOptimizedWrite(true); }));
    // 320 x 240 is 76800 pixels, over SmallPixels, so it is drawn only at 16 x 12.
    Put(Folder, "large.jpg", Written(Ramps(QImage::Format_RGB32).scaled(320, 240), "JPEG"));
    Put(Folder, "one-colour-progressive.jpg", picturefiles::OneColourJpeg(200, 150, 3, true));
    Put(Folder, "one-colour-grey.jpg", picturefiles::OneColourJpeg(64, 48, 1, false));
    Put(Folder, "cmyk.jpg", picturefiles::OneColourJpeg(32, 24, 4, false));
}

} // namespace fuzzbodies
