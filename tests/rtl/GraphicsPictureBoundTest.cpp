// The bounds of raster pictures: one of more pixels than a picture may
// have is refused when loaded, by its header, naming its size and the
// bound; one larger than the shared images' bound is decoded at the size
// it is kept at, its colours the means of the pixels it stands for.
#include "rtl/Graphics.h"

#include "ImageCacheTest.h"

#include "common/CostLimits.h"
#include "common/PictureFiles.h"
#include "common/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace graphics_picture_bound_test {

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);

bool RightHalf(quint32 X, quint32 Width) { return X >= Width / 2; }

QByteArray HalvesPng(quint32 Width, quint32 Height, bool Interlaced = false)
{
    return picturefiles::TwoColourPng(
        Width, Height, Red, Blue, [Width](quint32 X) { return RightHalf(X, Width); }, Interlaced);
}

QImage HalvesImage(int Width, int Height, QImage::Format Format = QImage::Format_RGB32)
{
    QImage Image(Width, Height, Format);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Image.setPixel(X, Y, RightHalf(quint32(X), quint32(Width)) ? Blue : Red);
    return Image;
}

QByteArray Encoded(const QImage& Image, const char* Format)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    EXPECT_TRUE(Writer.write(Image)) << Writer.errorString().toStdString();
    return Bytes;
}

// Bytes with the 16-bit word at Offset set to Value, in the byte order given.
QByteArray WithWord(QByteArray Bytes, qsizetype Offset, quint16 Value, bool BigEndian)
{
    if (BigEndian)
        qToBigEndian(Value, Bytes.data() + Offset);
    else
        qToLittleEndian(Value, Bytes.data() + Offset);
    return Bytes;
}

// A small JPEG whose frame header claims Width x Height.
QByteArray JpegClaiming(quint16 Width, quint16 Height)
{
    const QByteArray Small = Encoded(HalvesImage(16, 16), "JPEG");
    const qsizetype Frame = Small.indexOf("\xFF\xC0");
    EXPECT_GT(Frame, 0);
    // Marker, length, precision, then height and width.
    return WithWord(WithWord(Small, Frame + 5, Height, true), Frame + 7, Width, true);
}

// The fixture GIF with its logical screen and its first frame claiming
// Width x Height.
QByteArray GifClaiming(quint16 Width, quint16 Height)
{
    QFile File(testpaths::Fixture(QStringLiteral("pictures/small.gif")));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    QByteArray Gif = WithWord(WithWord(File.readAll(), 6, Width, false), 8, Height, false);
    // Past the screen's colour table and the extensions (their blocks of
    // sub-blocks) to the first image descriptor.
    qsizetype At = 13 + (uchar(Gif[10]) & 0x80 ? 3 << ((uchar(Gif[10]) & 7) + 1) : 0);
    while (At < Gif.size() && Gif[At] == '!') {
        At += 2;
        while (At < Gif.size() && Gif[At] != 0)
            At += uchar(Gif[At]) + 1;
        ++At;
    }
    EXPECT_EQ(Gif.at(At), ',');
    return WithWord(WithWord(Gif, At + 5, Width, false), At + 7, Height, false);
}

// The headers of a 24-bit BMP of Width x Height, without its pixels.
QByteArray BmpClaiming(quint32 Width, quint32 Height)
{
    QByteArray Bmp(54, '\0');
    Bmp[0] = 'B';
    Bmp[1] = 'M';
    qToLittleEndian(quint32(54) + Width * Height * 3, Bmp.data() + 2);
    qToLittleEndian(quint32(54), Bmp.data() + 10);
    qToLittleEndian(quint32(40), Bmp.data() + 14);
    qToLittleEndian(Width, Bmp.data() + 18);
    qToLittleEndian(Height, Bmp.data() + 22);
    qToLittleEndian(quint16(1), Bmp.data() + 26);
    qToLittleEndian(quint16(24), Bmp.data() + 28);
    return Bmp;
}

// A JPEG picture whose decoding a test calls as a drawing does.
class TJpegDecoding : public TJPEGImage {
public:
    QImage DecodedAt(TSize Size) const { return Decode(Data(), Size); }
};

// Bytes written to a new file in Dir.
String Written(const QTemporaryDir& Dir, const char* Name, const QByteArray& Bytes)
{
    const String Path = Dir.filePath(QLatin1String(Name));
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return Path;
}

// A refusal names what the picture is (its kind and size, or what it would
// hold), the bound it passes and the file.
void ExpectRefusalNames(const EInvalidGraphic& E, const char* What, const String& Bound, const String& Path)
{
    EXPECT_TRUE(E.Message().contains(QLatin1String(What))) << E.what();
    EXPECT_TRUE(E.Message().contains(Bound)) << E.what();
    EXPECT_TRUE(E.Message().contains(Path)) << E.what();
}

class GraphicsPictureBound : public ImageCacheTest {
protected:
    // G drawn at its size on white.
    static QImage Drawn(TGraphic* G)
    {
        TBitmap B(G->Width(), G->Height());
        B.Canvas()->StretchDraw(TRect(0, 0, G->Width(), G->Height()), G);
        B.Canvas()->Release();
        return B.ToImage();
    }
};

} // namespace

// A picture of more pixels than the bound (one of 20,000 x 20,000 pixels
// in a PNG of a few hundred KB took 3.2 GB and half a minute when first
// drawn) is refused when loaded, before a pixel is decoded: the message
// names the file, the picture's size and the bound, and the picture stays
// empty.
TEST_F(GraphicsPictureBound, APicturePastThePixelBoundIsRefusedWhenLoaded)
{
    QTemporaryDir Dir;
    const struct {
        const char* File;
        QByteArray Bytes;
        const char* Size;
    } Cases[] = {
        {"huge.png", HalvesPng(20000, 20000), "PNG picture of 20000 x 20000 pixels"},
        {"a-row-too-many.png", HalvesPng(8192, 8193), "PNG picture of 8192 x 8193 pixels"},
        {"interlaced.png", HalvesPng(9000, 9000, true), "PNG picture of 9000 x 9000 pixels"},
        {"huge.jpg", JpegClaiming(20000, 20000), "JPEG picture of 20000 x 20000 pixels"},
        {"huge.gif", GifClaiming(20000, 20000), "GIF picture of 20000 x 20000 pixels"},
        {"huge.bmp", BmpClaiming(9000, 9000), "Bitmap picture of 9000 x 9000 pixels"},
    };
    const String Bound = QStringLiteral("more than the %1 pixels a picture may have").arg(TGraphic::MaxPicturePixels);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        const String Path = Written(Dir, Case.File, Case.Bytes);
        TPicture Picture;
        try {
            Picture.LoadFromFile(Path);
            ADD_FAILURE() << "loaded, " << Picture.Width() << " x " << Picture.Height();
        } catch (const EInvalidGraphic& E) {
            ExpectRefusalNames(E, Case.Size, Bound, Path);
        }
        EXPECT_EQ(Picture.Graphic(), nullptr);
        EXPECT_EQ(TGraphic::ImageCache().Images, 0u);
    }
}

// Larger than the shared images' bound, a PNG (interlaced or not) and a
// JPEG are decoded at the size they are kept at, a quarter of the bound:
// each of its pixels the mean of those it stands for, so the halves keep
// their colours and alternate columns come out as their mean. The image
// is made once, when the picture is first drawn; its own pixels are still
// there to be had whole.
TEST_F(GraphicsPictureBound, APictureLargerThanTheImagesBoundIsDecodedAtTheSizeKept)
{
    constexpr std::size_t Bound = 64 * 1024;
    TGraphic::SetImageCacheLimit(Bound);
    const auto Alternate = [](quint32 X) { return X % 2 == 1; };
    const struct {
        const char* Name;
        std::function<std::unique_ptr<TGraphic>()> Make;
        QByteArray Bytes;
        QRgb Left, Right;
        int Tolerance;
    } Cases[] = {
        {"PNG", [] { return std::make_unique<TPngImage>(); }, HalvesPng(400, 300), Red, Blue, 0},
        {"interlaced PNG", [] { return std::make_unique<TPngImage>(); }, HalvesPng(400, 300, true), Red, Blue, 0},
        {"PNG of one row", [] { return std::make_unique<TPngImage>(); }, HalvesPng(40000, 1, true), Red, Blue, 0},
        {"PNG of alternate columns", [] { return std::make_unique<TPngImage>(); },
         picturefiles::TwoColourPng(400, 300, Red, Blue, Alternate), qRgb(128, 0, 128), qRgb(128, 0, 128), 45},
        {"JPEG", [] { return std::make_unique<TJPEGImage>(); }, Encoded(HalvesImage(400, 300), "JPEG"), Red, Blue,
         24},
    };
    const auto Near = [](QRgb A, QRgb B, int Tolerance) {
        return std::abs(qRed(A) - qRed(B)) <= Tolerance && std::abs(qGreen(A) - qGreen(B)) <= Tolerance &&
               std::abs(qBlue(A) - qBlue(B)) <= Tolerance;
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TGraphic::ClearImageCache();
        const Int64 Before = Conversions();
        std::unique_ptr<TGraphic> Picture = Case.Make();
        Picture->LoadFromBytes(Case.Bytes);
        const QImage Image = Drawn(Picture.get());
        EXPECT_EQ(Conversions(), Before + 1);
        EXPECT_LE(TGraphic::ImageCache().Bytes, Bound / 4 + 256);
        const int Y = Image.height() / 2;
        EXPECT_TRUE(Near(Image.pixel(Image.width() / 4, Y), Case.Left, Case.Tolerance))
            << std::hex << Image.pixel(Image.width() / 4, Y);
        EXPECT_TRUE(Near(Image.pixel(Image.width() * 3 / 4, Y), Case.Right, Case.Tolerance))
            << std::hex << Image.pixel(Image.width() * 3 / 4, Y);
        Drawn(Picture.get());
        EXPECT_EQ(Conversions(), Before + 1);
        EXPECT_EQ(Picture->ToImage().size(), QSize(Picture->Width(), Picture->Height()));
    }
}

// A JPEG in several scans (progressive) keeps the coefficients of its whole
// picture while it is decoded, at any size: one whose coefficients pass
// the bound is refused when loaded, by its header, the message naming the
// file, its size, what it would hold and the bound. One in a single scan
// is not held to it, nor one at the bound (grey at the pixel bound).
TEST_F(GraphicsPictureBound, AJpegInSeveralScansPastTheCoefficientBoundIsRefusedWhenLoaded)
{
    QTemporaryDir Dir;
    const struct {
        const char* File;
        QByteArray Bytes;
        const char* Refusal;
    } Cases[] = {
        {"progressive-colour.jpg", picturefiles::OneColourJpeg(8000, 8000, 3, true),
         "JPEG picture of 8000 x 8000 pixels in several scans: decoding it holds 367 MiB"},
        {"progressive-grey-at-the-bound.jpg", picturefiles::OneColourJpeg(8192, 8192, 1, true), nullptr},
        {"baseline-colour.jpg", picturefiles::OneColourJpeg(8000, 8000, 3, false), nullptr},
    };
    const String Bound = QStringLiteral("more than the %1 MiB a picture may hold")
                             .arg(TJPEGImage::MaxCoefficientBytes / (1024 * 1024));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        const String Path = Written(Dir, Case.File, Case.Bytes);
        TPicture Picture;
        try {
            Picture.LoadFromFile(Path);
            EXPECT_EQ(Case.Refusal, nullptr) << "loaded";
        } catch (const EInvalidGraphic& E) {
            ASSERT_NE(Case.Refusal, nullptr) << E.what();
            ExpectRefusalNames(E, Case.Refusal, Bound, Path);
        }
    }
}

// Decoding a progressive JPEG of 8,000 x 8,000 pixels at 16 x 16, as a
// small cell draws it, asked libjpeg for 367 MiB of coefficients; now the
// picture is refused when loaded, within a heap of 48 MB. The same frame
// in one scan still decodes at an eighth of its size within that heap, in
// its colour.
TEST_F(GraphicsPictureBound, ALargeProgressiveJpegCostsLittle)
{
    for (const bool Progressive : {true, false}) {
        SCOPED_TRACE(Progressive ? "progressive" : "baseline");
        const QByteArray Bytes = picturefiles::OneColourJpeg(8000, 8000, 3, Progressive);
        const costlimits::TChildOutcome Outcome = costlimits::RunWithinLimits(
            [&Bytes, Progressive]() -> std::string {
                TJpegDecoding Jpeg;
                try {
                    Jpeg.LoadFromBytes(Bytes);
                } catch (const EInvalidGraphic& E) {
                    return Progressive ? std::string() : E.Message().toStdString();
                }
                const QImage Image = Jpeg.DecodedAt(TSize(16, 16));
                if (Image.size() != QSize(1000, 1000))
                    return "decoded at " + std::to_string(Image.width()) + " x " + std::to_string(Image.height());
                if (Image.pixel(500, 500) != qRgb(128, 128, 128))
                    return "decoded in another colour";
                return Progressive ? "loaded" : "";
            },
            20, 48);
        EXPECT_TRUE(Outcome.Done()) << costlimits::Describe(Outcome);
    }
}

} // namespace graphics_picture_bound_test
