// Pictures: JPEG, PNG, GIF, bitmaps and icons loaded, saved and converted;
// encoded pictures decoded once, when first drawn.
// Suites: GraphicsPicturesTest, GraphicsPicturesCache.

#include "rtl/Graphics.h"

#include "ImageCacheTest.h"

#include "common/LimitFields.h"
#include "common/TestPaths.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace graphics_pictures_test {

namespace {

// A small picture with smooth areas, hard edges and odd dimensions.
void MakeSample(TBitmap& B)
{
    // Other tests depend on these numbers. Points (5,5) and (9,8) fall in the red rectangle from
    // 4..16 x 4..14. Points (25,15) and (26,15) fall in the white one from 20..33 x 10..20, which
    // the PNG test makes transparent.
    B.SetSize(37, 23);
    TCanvas* C = B.Canvas();
    // The horizontal gradient covers the whole picture first. The two rectangles are then drawn
    // over it, so they give flat areas with hard edges against a smooth background.
    GradientFillRect(C, Rect(0, 0, 37, 23), RGB(20, 60, 200), RGB(230, 200, 40), gdHorizontal);
    C->Brush()->SetColor(RGB(200, 30, 30));
    C->FillRect(Rect(4, 4, 16, 14));
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect(20, 10, 33, 20));
}

// Mean absolute difference per channel of two equally sized images.
double MeanDifference(const QImage& A, const QImage& B)
{
    // A's size sets the loops, so callers pass images of equal size. Three channel differences are
    // summed for each pixel.
    double Sum = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
            Sum += std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q));
        }
    // Dividing by three channels times the pixel count gives the mean per channel. For example, a
    // 1 x 1 pair that differs by 6 in red alone gives 6 / 3 = 2.0.
    return Sum / (3.0 * A.width() * A.height());
}

// The sample saved as a picture of that class.
template <class TFormat>
QByteArray SampleFile()
{
    // The sample bitmap is assigned to a picture of class TFormat, which is then saved. Its bytes
    // are what that class writes for these pixels.
    TBitmap Sample;
    MakeSample(Sample);
    TFormat Format;
    Format.Assign(&Sample);
    return Format.SaveToBytes();
}

// If the file fails to open, the failure is reported and readAll gives empty bytes, so the calling
// test goes on with empty data.
QByteArray FileBytes(const QString& Path)
{
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::ReadOnly)) << Path.toStdString();
    return F.readAll();
}

QByteArray IcoBytes()
{
    // The picture is 24 x 16, so swapped sides would show. It is opaque except for pixel (0,0),
    // whose alpha 0 is what later makes the icon Transparent and is checked after a round trip.
    QImage Img(24, 16, QImage::Format_ARGB32);
    Img.fill(qRgba(0, 128, 255, 255));
    Img.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QByteArray Out;
    QBuffer Buf(&Out);
    Buf.open(QIODevice::WriteOnly);
    QImageWriter W(&Buf, "ICO");
    EXPECT_TRUE(W.write(Img)) << W.errorString().toStdString();
    return Out;
}

} // namespace

TEST(GraphicsPicturesTest, JpegRoundTripKeepsSizeAndNearlyThePixels)
{
    TBitmap Sample;
    MakeSample(Sample);
    TJPEGImage Jpeg;
    Jpeg.Assign(&Sample);
    // Quality 95 keeps the mean difference under 6 and the flat areas within 6 steps. The lower
    // quality below is only compared by file size.
    Jpeg.SetCompressionQuality(95);
    const QByteArray Data = Jpeg.SaveToBytes();
    ASSERT_GT(Data.size(), 100);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(uchar(Data[0]), 0xFF);
    EXPECT_EQ(uchar(Data[1]), 0xD8);

    TJPEGImage Back;
    Back.LoadFromBytes(Data);
    EXPECT_EQ(Back.Width(), 37);
    EXPECT_EQ(Back.Height(), 23);
    EXPECT_FALSE(Back.Grayscale());
    EXPECT_LT(MeanDifference(Back.ToImage(), Sample.ToImage()), 6.0);
    // Inside the flat areas the colours come back within a few steps.
    for (const QPoint& At : {QPoint(9, 8), QPoint(26, 15)}) {
        const QRgb Was = Sample.ToImage().pixel(At);
        const QRgb Is = Back.ToImage().pixel(At);
        EXPECT_NEAR(qRed(Is), qRed(Was), 6);
        EXPECT_NEAR(qGreen(Is), qGreen(Was), 6);
        EXPECT_NEAR(qBlue(Is), qBlue(Was), 6);
    }
    // Unchanged data is written back as it was read.
    EXPECT_EQ(Back.SaveToBytes(), Data);

    // A lower quality gives a smaller file of the same picture.
    Back.SetCompressionQuality(20);
    const QByteArray Small = Back.SaveToBytes();
    EXPECT_LT(Small.size(), Data.size());
    TJPEGImage Coarse;
    Coarse.LoadFromBytes(Small);
    EXPECT_EQ(Coarse.Width(), 37);
}

TEST(GraphicsPicturesTest, GrayscaleJpeg)
{
    TBitmap Sample;
    MakeSample(Sample);
    TJPEGImage Jpeg;
    Jpeg.Assign(&Sample);
    Jpeg.SetGrayscale(true);
    TJPEGImage Back;
    Back.LoadFromBytes(Jpeg.SaveToBytes());
    EXPECT_TRUE(Back.Grayscale());
    const QImage Img = Back.ToImage();
    // Every fifth column of row 7 crosses the gradient and the red rectangle. In a grey picture
    // each of these pixels must have equal channels.
    for (int X = 0; X < Img.width(); X += 5) {
        const QRgb P = Img.pixel(X, 7);
        EXPECT_EQ(qRed(P), qGreen(P));
        EXPECT_EQ(qGreen(P), qBlue(P));
    }
}

TEST(GraphicsPicturesTest, PngRoundTripIsExactAndKeepsAlpha)
{
    TBitmap Sample;
    MakeSample(Sample);
    TPngImage Png;
    Png.Assign(&Sample);
    TPngImage Back;
    Back.LoadFromBytes(Png.SaveToBytes());
    EXPECT_EQ(Back.Width(), 37);
    EXPECT_EQ(Back.Height(), 23);
    EXPECT_FALSE(Back.Transparent());
    // PNG is lossless, so the mean difference must be exactly zero, not merely small.
    EXPECT_EQ(MeanDifference(Back.ToImage(), Sample.ToImage()), 0.0);

    // A transparent bitmap's key colour becomes alpha 0.
    Sample.SetTransparentColor(clWhite);
    // White is the key colour, so the white rectangle turns to alpha 0 while the red one stays
    // opaque and keeps its exact colour.
    Sample.SetTransparent(true);
    TPngImage Keyed;
    Keyed.Assign(&Sample);
    TPngImage KeyedBack;
    KeyedBack.LoadFromBytes(Keyed.SaveToBytes());
    EXPECT_TRUE(KeyedBack.Transparent());
    EXPECT_EQ(qAlpha(KeyedBack.ToImage().pixel(25, 15)), 0);
    EXPECT_EQ(qAlpha(KeyedBack.ToImage().pixel(5, 5)), 255);
    EXPECT_EQ(QColor(KeyedBack.ToImage().pixel(5, 5)), QColor(200, 30, 30));

    // Drawn onto a canvas the transparent part shows what is below.
    TBitmap Under;
    Under.SetSize(37, 23);
    // Lime does not occur in the sample, so a lime pixel after drawing can only come from the
    // background showing through.
    Under.Canvas()->Brush()->SetColor(clLime);
    Under.Canvas()->FillRect(Rect(0, 0, 37, 23));
    Under.Canvas()->Draw(0, 0, &KeyedBack);
    EXPECT_EQ(Under.Canvas()->Pixels(25, 15), clLime);
    EXPECT_EQ(Under.Canvas()->Pixels(5, 5), RGB(200, 30, 30));
}

TEST(GraphicsPicturesTest, BitmapFileRoundTripAndResize)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath(QStringLiteral("sample.bmp"));
    TBitmap Sample;
    MakeSample(Sample);
    Sample.SaveToFile(Path);
    TBitmap Back;
    Back.LoadFromFile(Path);
    EXPECT_EQ(Back.Width(), 37);
    EXPECT_EQ(MeanDifference(Back.ToImage(), Sample.ToImage()), 0.0);

    // Growing keeps the pixels at the top left; the new area is white.
    Back.SetSize(40, 25);
    EXPECT_EQ(Back.Canvas()->Pixels(5, 5), RGB(200, 30, 30));
    EXPECT_EQ(Back.Canvas()->Pixels(39, 24), clWhite);
    EXPECT_EQ(Back.Canvas()->Pixels(36, 22), Sample.Canvas()->Pixels(36, 22));
    // A zero width empties the bitmap even though the height is 5.
    Back.SetSize(0, 5);
    EXPECT_TRUE(Back.Empty());
}

TEST(GraphicsPicturesTest, WidthThenHeightOnAnEmptyBitmapGivesBoth)
{
    TBitmap B;
    // A width alone allocates nothing, so the bitmap stays empty but remembers 16. The height then
    // gives a 16 x 12 bitmap of white pixels.
    B.SetWidth(16);
    EXPECT_TRUE(B.Empty());
    EXPECT_EQ(B.Width(), 16);
    B.SetHeight(12);
    ASSERT_FALSE(B.Empty());
    EXPECT_EQ(B.Width(), 16);
    EXPECT_EQ(B.Height(), 12);
    EXPECT_EQ(B.Canvas()->Pixels(15, 11), clWhite);
}

TEST(GraphicsPicturesTest, BadPictureDataRaisesAClearError)
{
    TBitmap Sample;
    MakeSample(Sample);
    TJPEGImage Jpeg;
    Jpeg.Assign(&Sample);
    const QByteArray JpegData = Jpeg.SaveToBytes();
    TPngImage Png;
    Png.Assign(&Sample);
    const QByteArray PngData = Png.SaveToBytes();
    const QByteArray BmpData = Sample.SaveToBytes();
    const QByteArray GifData = FileBytes(testpaths::Fixture(QStringLiteral("pictures/small.gif")));
    const QByteArray IcoData = IcoBytes();

    // From From onward each byte is overwritten with 0x5A XOR its index. The leading bytes stay,
    // so the file still starts as its kind: two for the JPEG marker, eight for the PNG signature,
    // four for the icon.
    auto Garbled = [](QByteArray D, int From) {
        for (int I = From; I < D.size(); ++I)
            D[I] = char(0x5A ^ I);
        return D;
    };
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TGraphic>()> Make;
        QByteArray Data;
        const char* Message;
    };
    const auto J = [] { return std::make_unique<TJPEGImage>(); };
    const auto P = [] { return std::make_unique<TPngImage>(); };
    const auto B = [] { return std::make_unique<TBitmap>(); };
    const auto G = [] { return std::make_unique<TGIFImage>(); };
    const auto I = [] { return std::make_unique<TIcon>(); };
    // Each case loads into a graphic of the named class. It expects EInvalidGraphic whose message
    // names that class's kind, whether the data is cut short, garbled, empty or of another kind.
    const std::vector<Case> Cases = {
        {"truncated JPEG", J, JpegData.left(JpegData.size() / 2), "JPEG"},
        {"JPEG with a garbled header", J, Garbled(JpegData, 2), "JPEG"},
        {"empty JPEG", J, QByteArray(), "JPEG"},
        {"PNG data as JPEG", J, PngData, "JPEG"},
        {"truncated PNG", P, PngData.left(PngData.size() - 20), "PNG"},
        {"PNG with garbled chunks", P, Garbled(PngData, 8), "PNG"},
        {"PNG signature only", P, PngData.left(8), "PNG"},
        {"JPEG data as PNG", P, JpegData, "PNG"},
        {"truncated bitmap", B, BmpData.left(30), "Bitmap"},
        {"PNG data as bitmap", B, PngData, "Bitmap"},
        {"truncated GIF", G, GifData.left(12), "GIF"},
        {"garbled icon", I, Garbled(IcoData, 4), "Icon"},
    };
    for (const Case& C : Cases) {
        std::unique_ptr<TGraphic> Graphic = C.Make();
        try {
            Graphic->LoadFromBytes(C.Data);
            ADD_FAILURE() << C.Name << ": no error";
        } catch (const EInvalidGraphic& E) {
            EXPECT_TRUE(E.Message().contains(QLatin1String(C.Message))) << C.Name << ": " << E.what();
        }
        // A refused load leaves the graphic empty, not half filled.
        EXPECT_TRUE(Graphic->Empty()) << C.Name;
    }
}

TEST(GraphicsPicturesTest, FileErrorsNameTheFile)
{
    QTemporaryDir Dir;
    const QString Bad = Dir.filePath(QStringLiteral("broken.png"));
    {
        QFile F(Bad);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // A PNG signature followed by text is recognised as PNG but cannot be decoded. The refusal
        // names both the file and the kind.
        F.write("\x89PNG\r\n\x1a\nrest is missing");
    }
    TPicture Pic;
    try {
        Pic.LoadFromFile(Bad);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& E) {
        EXPECT_TRUE(E.Message().contains(Bad)) << E.what();
        EXPECT_TRUE(E.Message().contains(QLatin1String("PNG"))) << E.what();
    }
    TPngImage Png;
    EXPECT_THROW(Png.LoadFromFile(Bad), EInvalidGraphic);
    // A file that cannot be opened raises EFOpenError, not EInvalidGraphic, so callers can tell a
    // missing file from a bad one.
    EXPECT_THROW(Png.LoadFromFile(Dir.filePath(QStringLiteral("missing.png"))), EFOpenError);

    // Plain text has no known signature. With an unknown extension, the refusal names the
    // extension.
    const QString Odd = Dir.filePath(QStringLiteral("notes.xyz"));
    {
        QFile F(Odd);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("plain text");
    }
    try {
        Pic.LoadFromFile(Odd);
        ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& E) {
        EXPECT_TRUE(E.Message().contains(QLatin1String(".xyz"))) << E.what();
    }
}

TEST(GraphicsPicturesTest, PictureChoosesTheClassBySignature)
{
    TBitmap Sample;
    MakeSample(Sample);
    TJPEGImage Jpeg;
    Jpeg.Assign(&Sample);
    TPngImage Png;
    Png.Assign(&Sample);
    struct Case {
        const char* Name;
        QByteArray Data;
        std::function<bool(TGraphic*)> IsExpectedClass;
        int Width;
    };
    const std::vector<Case> Cases = {
        {"JPEG", Jpeg.SaveToBytes(), [](TGraphic* G) { return dynamic_cast<TJPEGImage*>(G) != nullptr; }, 37},
        {"PNG", Png.SaveToBytes(), [](TGraphic* G) { return dynamic_cast<TPngImage*>(G) != nullptr; }, 37},
        {"BMP", Sample.SaveToBytes(), [](TGraphic* G) { return dynamic_cast<TBitmap*>(G) != nullptr; }, 37},
        {"GIF", FileBytes(testpaths::Fixture(QStringLiteral("pictures/small.gif"))),
         [](TGraphic* G) { return dynamic_cast<TGIFImage*>(G) != nullptr; }, 4},
        {"ICO", IcoBytes(), [](TGraphic* G) { return dynamic_cast<TIcon*>(G) != nullptr; }, 24},
    };
    QTemporaryDir Dir;
    for (const Case& C : Cases) {
        int Changes = 0;
        TPicture Pic;
        Pic.OnChange = [&](TObject*) { ++Changes; };
        TMemoryStream Stream;
        Stream.WriteBuffer("xx", 2); // reading starts at the stream's position
        Stream.WriteBuffer(C.Data.constData(), Integer(C.Data.size()));
        // Position 2 skips the "xx" written first. A reader that started at the stream's beginning
        // would find no signature.
        Stream.SetPosition(2);
        Pic.LoadFromStream(&Stream);
        EXPECT_TRUE(C.IsExpectedClass(Pic.Graphic())) << C.Name;
        EXPECT_EQ(Pic.Width(), C.Width) << C.Name;
        // Loading must fire OnChange at least once.
        EXPECT_GT(Changes, 0) << C.Name;

        // A file whose extension lies is read by its content.
        const QString Path = Dir.filePath(QStringLiteral("picture.dat.jpg"));
        QFile F(Path);
        // Every case writes the same path. Truncate drops the earlier, possibly longer contents,
        // so each load sees only its own bytes.
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(C.Data);
        F.close();
        TPicture FromFile;
        FromFile.LoadFromFile(Path);
        EXPECT_TRUE(C.IsExpectedClass(FromFile.Graphic())) << C.Name;
    }
    TPicture Pic;
    // Bytes with no known signature are refused, and the picture is left without a graphic.
    EXPECT_THROW(Pic.LoadFromBytes(QByteArray("not a picture at all")), EInvalidGraphic);
    EXPECT_EQ(Pic.Graphic(), nullptr);
}

TEST(GraphicsPicturesTest, PictureBitmapConvertsWithThePixels)
{
    TBitmap Sample;
    MakeSample(Sample);
    TPngImage Png;
    Png.Assign(&Sample);
    TPicture Pic;
    Pic.SetGraphic(&Png);
    ASSERT_NE(Pic.Graphic(), &Png); // the picture keeps its own copy
    // Bitmap() replaces the PNG held by the picture with a bitmap of the same pixels. Afterwards
    // Graphic() returns that bitmap.
    TBitmap* B = Pic.Bitmap();
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(Pic.Graphic(), B);
    EXPECT_EQ(B->Width(), 37);
    EXPECT_EQ(B->Canvas()->Pixels(5, 5), RGB(200, 30, 30));

    // Assigning a picture to a bitmap takes its graphic.
    TBitmap Copy;
    Copy.Assign(&Pic);
    EXPECT_EQ(Copy.Height(), 23);
    // A canvas is not a graphic a bitmap can take over, so assigning one raises EConvertError.
    EXPECT_THROW(Copy.Assign(Copy.Canvas()), EConvertError);
}

TEST(GraphicsPicturesTest, GifFirstFrameWithItsTransparency)
{
    TGIFImage Gif;
    const QByteArray Data = FileBytes(testpaths::Fixture(QStringLiteral("pictures/small.gif")));
    Gif.LoadFromBytes(Data);
    EXPECT_EQ(Gif.Width(), 4);
    EXPECT_EQ(Gif.Height(), 3);
    EXPECT_TRUE(Gif.Transparent());
    const QImage Img = Gif.ToImage();
    EXPECT_EQ(QColor(Img.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(Img.pixel(1, 0)), QColor(0, 255, 0));
    EXPECT_EQ(qAlpha(Img.pixel(3, 0)), 0);
    // The GIF was loaded and not changed, so saving gives back exactly the bytes that were read.
    EXPECT_EQ(Gif.SaveToBytes(), Data);

    TBitmap Under;
    Under.SetSize(4, 3);
    // A black background makes the transparent pixel (3,0) show black, while the opaque pixel
    // (0,0) draws red over it.
    Under.Canvas()->Brush()->SetColor(clBlack);
    Under.Canvas()->FillRect(Rect(0, 0, 4, 3));
    Under.Canvas()->Draw(0, 0, &Gif);
    EXPECT_EQ(Under.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(Under.Canvas()->Pixels(3, 0), clBlack);

    // A GIF made from other pixels cannot be written.
    TGIFImage Empty;
    // A GIF never loaded has no file bytes to write, so it saves as nothing.
    EXPECT_TRUE(Empty.SaveToBytes().isEmpty());
}

TEST(GraphicsPicturesTest, IconRoundTrip)
{
    TIcon Icon;
    Icon.LoadFromBytes(IcoBytes());
    EXPECT_EQ(Icon.Width(), 24);
    EXPECT_EQ(Icon.Height(), 16);
    EXPECT_TRUE(Icon.Transparent());
    TIcon Back;
    Back.LoadFromBytes(Icon.SaveToBytes());
    EXPECT_EQ(Back.Width(), 24);
    // Pixel (0,0) was the only transparent one in IcoBytes. Its alpha must survive saving and
    // loading again.
    EXPECT_EQ(qAlpha(Back.ToImage().pixel(0, 0)), 0);
    EXPECT_EQ(QColor(Back.ToImage().pixel(5, 5)), QColor(0, 128, 255));
}

// The headers of PNG, bitmap and icon files (the PNG's chunk lengths and
// image header, the bitmap's sizes and offsets, the icon's directory), each
// field set one at a time to values about the limits of 16 and 32 bits:
// each loads or is refused as no valid picture, and one loaded draws,
// without a bounds check overflowing (the sanitizers end the test at one).
TEST(GraphicsPicturesTest, HeaderFieldsAboutTheIntegerLimitsAreReadOrRefused)
{
    TBitmap Sample;
    MakeSample(Sample);
    TPngImage Png;
    Png.Assign(&Sample);
    // EInvalidGraphic counts as an acceptable refusal; any other exception leaves the test. A
    // picture that does load is drawn at 16 x 8, so its changed header is also used while
    // decoding.
    const auto LoadAndDraw = [](const QByteArray& Bytes) {
        TPicture Picture;
        try {
            Picture.LoadFromBytes(Bytes);
        } catch (const EInvalidGraphic&) {
            return;
        }
        TBitmap B(16, 8);
        B.Canvas()->StretchDraw(TRect(0, 0, 16, 8), Picture.Graphic());
    };
    const struct {
        QByteArray Bytes;
        qsizetype HeaderBytes;
        qsizetype Step;
        bool BigEndian;
    } Files[] = {{Png.SaveToBytes(), 64, 1, true}, {Sample.SaveToBytes(), 54, 2, false}, {IcoBytes(), 22, 2, false}};
    int Changed = 0;
    for (const auto& F : Files)
        Changed += limitfields::ForEachLimitField(F.Bytes, limitfields::EveryOffset(F.Bytes.left(F.HeaderBytes), F.Step),
                                                  F.BigEndian, LoadAndDraw);
    // The counts that ForEachLimitField returns for the three files are summed and must exceed
    // 500.
    EXPECT_GT(Changed, 500);
}

TEST(GraphicsPicturesTest, BitmapFromTheProgramsResources)
{
    TBitmap B;
    B.LoadFromResourceName(QStringLiteral("TESTGLYPH"));
    EXPECT_EQ(B.Width(), 4);
    EXPECT_EQ(B.Height(), 2);
    EXPECT_EQ(B.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(B.Canvas()->Pixels(2, 0), clBlue);
    EXPECT_EQ(B.TransparentColor(), clFuchsia);
    // A lookup that fails raises EResNotFound and leaves the glyph loaded before it in place,
    // still 4 wide.
    EXPECT_THROW(B.LoadFromResourceName(QStringLiteral("NOSUCHGLYPH")), EResNotFound);
    EXPECT_EQ(B.Width(), 4);
}

TEST(GraphicsPicturesTest, DataGraphicsKeepTheirBytesAndDrawNothing)
{
    // Giving the length explicitly keeps every byte after the first zero, where a C string would
    // stop.
    const QByteArray Data("\x01\x00\x00\x00 any metafile bytes", 24);
    TMetafile Meta;
    Meta.LoadFromBytes(Data);
    TPicture Picture;
    Picture.SetGraphic(&Meta);
    ASSERT_NE(dynamic_cast<TMetafile*>(Picture.Graphic()), nullptr) << "a copy of the same class";
    EXPECT_EQ(Picture.Graphic()->SaveToBytes(), Data);
    // A metafile keeps its bytes but has no size: its width is 0, yet it is not empty.
    EXPECT_EQ(Picture.Width(), 0);
    EXPECT_FALSE(Picture.Graphic()->Empty());
    TWICImage Wic;
    EXPECT_TRUE(Wic.Empty());
    // A TWICImage takes no graphic of another class. The refusal raises EConvertError and leaves
    // it empty.
    EXPECT_THROW(Wic.Assign(&Meta), EConvertError) << "another class is not taken over";
    EXPECT_TRUE(Wic.Empty());
}

namespace {

class GraphicsPicturesCache : public ImageCacheTest {
protected:
    // G drawn at that size on white.
    static QImage DrawnAtItsSize(TGraphic* G, Integer Width, Integer Height)
    {
        TBitmap B(Width, Height);
        B.Canvas()->StretchDraw(TRect(0, 0, Width, Height), G);
        B.Canvas()->Release();
        return B.ToImage();
    }
};

} // namespace

// PNG, JPEG and GIF pictures keep their files' bytes: loaded, they hold no
// pixels; the first drawing decodes them into the shared images, and the
// pictures of the same bytes are drawn from one image.
TEST_F(GraphicsPicturesCache, EncodedPicturesAreDecodedWhenFirstDrawnIntoOneSharedImage)
{
    const QByteArray PngFile = SampleFile<TPngImage>();
    const struct {
        const char* Name;
        QByteArray Data;
    } Cases[] = {
        {"PNG", PngFile},
        {"JPEG", SampleFile<TJPEGImage>()},
        {"GIF", FileBytes(testpaths::Fixture(QStringLiteral("pictures/small.gif")))},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPicture A, B;
        A.LoadFromBytes(C.Data);
        // B gets its own copy of the bytes, so the two pictures share one image only because the
        // contents are equal, not because they point at the same buffer.
        B.LoadFromBytes(QByteArray(C.Data.constData(), C.Data.size()));
        auto* Encoded = dynamic_cast<TEncodedImage*>(A.Graphic());
        ASSERT_NE(Encoded, nullptr);
        EXPECT_FALSE(Encoded->HoldsPixels());
        // The conversion count and the image count are recorded here, so the checks below measure
        // only what these drawings add.
        const Int64 Before = Conversions();
        const std::size_t Images = TGraphic::ImageCache().Images;
        const QImage First = DrawnAtItsSize(A.Graphic(), A.Width(), A.Height());
        EXPECT_EQ(DrawnAtItsSize(B.Graphic(), B.Width(), B.Height()), First);
        EXPECT_EQ(DrawnAtItsSize(A.Graphic(), A.Width(), A.Height()), First);
        // Three drawings of two pictures make one conversion and add one shared image.
        EXPECT_EQ(Conversions(), Before + 1);
        EXPECT_EQ(TGraphic::ImageCache().Images, Images + 1);
        EXPECT_FALSE(Encoded->HoldsPixels());
        // The picture still holds no pixels after drawing, but ToImage still gives an image of its
        // full size.
        EXPECT_EQ(Encoded->ToImage().size(), QSize(A.Width(), A.Height()));
    }
    // The pixels drawn are the file's; a picture made from pixels holds them.
    TBitmap Sample;
    MakeSample(Sample);
    TPngImage Loaded;
    Loaded.LoadFromBytes(PngFile);
    // Drawn at its own 37 x 23, the loaded PNG matches the sample exactly.
    EXPECT_EQ(MeanDifference(DrawnAtItsSize(&Loaded, 37, 23), Sample.ToImage()), 0.0);
    TPngImage Made;
    Made.Assign(&Sample);
    EXPECT_TRUE(Made.HoldsPixels());
}

// A PNG larger than the bound is kept decoded at a quarter of the bound and
// scaled when drawn, so drawing it again decodes nothing; its pixels are
// still read whole.
TEST_F(GraphicsPicturesCache, APngLargerThanTheBoundIsDecodedOnce)
{
    // 100 x 60 pixels at 4 bytes each is 24,000 bytes, which is over 16,384. Kept at a quarter of
    // the bound, the image may take at most 4,096 bytes, plus the 256 allowed in the check below.
    constexpr std::size_t Bound = 16 * 1024;
    TGraphic::SetImageCacheLimit(Bound);
    TBitmap Halves(100, 60);
    Halves.Canvas()->Brush()->SetColor(clRed);
    Halves.Canvas()->FillRect(TRect(0, 0, 50, 60));
    Halves.Canvas()->Brush()->SetColor(clBlue);
    Halves.Canvas()->FillRect(TRect(50, 0, 100, 60));
    TPngImage Png;
    Png.Assign(&Halves);
    TPngImage Loaded;
    Loaded.LoadFromBytes(Png.SaveToBytes());
    // Only the first pass converts. Later passes draw from the same kept image, so they add no
    // conversion and no second image.
    for (int Pass = 0; Pass < 3; ++Pass) {
        SCOPED_TRACE(Pass);
        const Int64 Before = Conversions();
        const QImage Drawn = DrawnAtItsSize(&Loaded, 100, 60);
        // Points (20,30) and (80,30) lie well inside each half. Scaling down and back up leaves
        // them exactly red and blue; only the seam could blend.
        EXPECT_EQ(Drawn.pixelColor(20, 30), QColor(Qt::red));
        EXPECT_EQ(Drawn.pixelColor(80, 30), QColor(Qt::blue));
        EXPECT_EQ(Conversions() - Before, Pass == 0 ? 1 : 0);
        EXPECT_EQ(TGraphic::ImageCache().Images, 1u);
        EXPECT_LE(TGraphic::ImageCache().Bytes, Bound / 4 + 256);
    }
    // Although the drawings use the reduced image, ToImage decodes the full 100 x 60 pixels,
    // identical to the bitmap the PNG was made from.
    EXPECT_EQ(MeanDifference(Loaded.ToImage(), Halves.ToImage()), 0.0);
    EXPECT_EQ(Loaded.ToImage().size(), QSize(100, 60));
}

} // namespace graphics_pictures_test
