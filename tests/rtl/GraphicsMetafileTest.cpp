// Windows metafiles: WMF and EMF pictures written record by record
// (common/MetafileFiles.h), loaded through TPicture and drawn scaled.
// Suites: GraphicsMetafile; GraphicsMetafileCache (one image a size for
// the same bytes).
#include "rtl/EmfRecords.h"
#include "rtl/Graphics.h"

#include "ImageCacheTest.h"
#include "common/CostLimits.h"
#include "common/LimitFields.h"
#include "common/MetafileFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

using namespace metafilefiles;

QImage Drawn(TGraphic* G, Integer Width, Integer Height)
{
    TBitmap B(Width, Height);
    B.Canvas()->StretchDraw(TRect(0, 0, Width, Height), G);
    B.Canvas()->Release();
    return B.ToImage();
}

bool AnyDark(const QImage& I, QRect Area)
{
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (qGray(I.pixel(X, Y)) < 96)
                return true;
    return false;
}

} // namespace

TEST(GraphicsMetafile, APlaceableWmfDrawsItsRecordsScaledIntoTheRectangle)
{
    TPicture Picture;
    Picture.LoadFromBytes(SamplePicture());
    auto* M = dynamic_cast<TMetafile*>(Picture.Graphic());
    ASSERT_NE(M, nullptr);
    EXPECT_FALSE(M->Enhanced());
    EXPECT_EQ(M->Width(), 96);
    EXPECT_EQ(M->Height(), 48);
    for (const int Scale : {1, 2}) {
        const QImage I = Drawn(M, 96 * Scale, 48 * Scale);
        EXPECT_EQ(I.pixelColor(30 * Scale, 20 * Scale), QColor(255, 0, 0)) << Scale;
        EXPECT_EQ(I.pixelColor(72 * Scale, 20 * Scale), QColor(0, 0, 255)) << Scale;
        EXPECT_EQ(I.pixelColor(95 * Scale, 1 * Scale), QColor(255, 255, 255)) << "outside the ellipse";
        EXPECT_EQ(I.pixelColor(20 * Scale, 45 * Scale), QColor(0, 255, 0)) << "the bitmap's first pixel";
        EXPECT_EQ(I.pixelColor(70 * Scale, 45 * Scale), QColor(255, 255, 0)) << "its second";
        EXPECT_TRUE(AnyDark(I, QRect(2 * Scale, 2 * Scale, 20 * Scale, 12 * Scale))) << "the text";
    }
    EXPECT_EQ(M->ToImage().size(), QSize(96, 48));
    EXPECT_EQ(M->SaveToBytes(), SamplePicture()) << "kept as read";
}

TEST(GraphicsMetafile, AStandardWmfTakesItsSizeFromTheWindowExtent)
{
    TWmfWriter W;
    W.Record(0x020B, {0, 0});  // window origin
    W.Record(0x020C, {20, 40}); // window extent: y, x
    Brush(W, clLime);
    NullPen(W);
    W.Record(0x012D, {0});
    W.Record(0x012D, {1});
    W.Record(0x041B, {20, 40, 0, 0});
    TPicture Picture;
    Picture.LoadFromBytes(W.Standard());
    ASSERT_EQ(Picture.Width(), 40);
    ASSERT_EQ(Picture.Height(), 20);
    EXPECT_EQ(Drawn(Picture.Graphic(), 40, 20).pixelColor(10, 10), QColor(0, 255, 0));
}

TEST(GraphicsMetafile, DamagedAndForeignDataAreHandledSafely)
{
    // A record longer than the data ends the playing; what came before stays.
    QByteArray Cut = SamplePicture();
    Cut.chop(40);
    TMetafile M;
    M.LoadFromBytes(Cut);
    const QImage I = Drawn(&M, 96, 48);
    EXPECT_EQ(I.pixelColor(30, 20), QColor(255, 0, 0));

    // An enhanced metafile is kept as read and draws nothing.
    QByteArray Emf(88, '\0');
    Emf[0] = 1;
    Emf.replace(40, 4, " EMF");
    TPicture Picture;
    Picture.LoadFromBytes(Emf);
    auto* E = dynamic_cast<TMetafile*>(Picture.Graphic());
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->Enhanced());
    EXPECT_EQ(E->Width(), 0);
    EXPECT_EQ(E->SaveToBytes(), Emf);

    // Bytes that are no metafile are kept and draw nothing; a file named as
    // a metafile that holds them is refused.
    M.LoadFromBytes(QByteArray("not a metafile"));
    EXPECT_EQ(M.Width(), 0);
    EXPECT_EQ(Drawn(&M, 10, 10).pixelColor(5, 5), QColor(255, 255, 255));
    QTemporaryDir Dir;
    const String Name = Dir.filePath(QStringLiteral("bad.wmf"));
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("not a metafile either");
    F.close();
    EXPECT_THROW(Picture.LoadFromFile(Name), EInvalidGraphic);
}

// A bitmap whose header declares more rows than its record holds bits for
// (2 x 16,777,215 of 24 bits over one row, as the fuzz target found it:
// 134 MB and seconds a drawing) is left out, within a heap of 32 MB; run
// coded, likewise beyond what its bytes can code; the shapes beside it
// draw.
TEST(GraphicsMetafile, ABitmapDeclaringMoreRowsThanItHoldsIsLeftOut)
{
    const auto WithBitmap = [](quint32 Height, quint32 Compression) {
        TWmfWriter W;
        W.Record(0x020B, {0, 0});
        W.Record(0x020C, {20, 40});
        Brush(W, clRed);
        NullPen(W);
        W.Record(0x012D, {0});
        W.Record(0x012D, {1});
        W.Record(0x041B, {20, 20, 0, 0});
        QByteArray Dib;
        TWmfWriter::Put32(Dib, 0x00CC0020);
        for (const quint16 V : {0, 1, 2, 0, 0, 20, 20, 0, 20})
            TWmfWriter::Put16(Dib, V);
        for (const quint32 V : {40u, 2u, Height})
            TWmfWriter::Put32(Dib, V);
        TWmfWriter::Put16(Dib, 1);
        TWmfWriter::Put16(Dib, Compression ? 8 : 24);
        for (const quint32 V : {Compression, 0u, 0u, 0u, Compression ? 1u : 0u, 0u})
            TWmfWriter::Put32(Dib, V);
        if (Compression)
            TWmfWriter::Put32(Dib, 0x00FF00); // the one colour: green
        Dib.append(QByteArray::fromHex(Compression ? "0200" "0001" : "00ff00" "00ff00" "0000"));
        W.RecordBytes(0x0F43, Dib);
        return W.Standard();
    };
    const struct {
        const char* What;
        quint32 Height;
        quint32 Compression;
        bool Drawn;
    } Cases[] = {
        {"one row, held", 1, 0, true},
        {"16,777,215 rows over one", 0xFFFFFF, 0, false},
        {"run coded, 16,777,215 rows over four bytes", 0xFFFFFF, 1, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        const QByteArray Bytes = WithBitmap(Case.Height, Case.Compression);
        const costlimits::TChildOutcome Outcome = costlimits::RunWithinLimits(
            [&]() -> std::string {
                TMetafile M;
                M.LoadFromBytes(Bytes);
                const QImage I = Drawn(&M, 40, 20);
                if (I.pixelColor(10, 10) != QColor(255, 0, 0))
                    return "the rectangle beside the bitmap is not drawn";
                if (Case.Drawn && I.pixelColor(30, 10) != QColor(0, 255, 0))
                    return "the bitmap is not drawn";
                return {};
            },
            20, 32);
        EXPECT_TRUE(Outcome.Done()) << costlimits::Describe(Outcome);
    }
}

// A palette, the two pattern brushes and a region each take a place in the
// object table and change nothing when selected: the brush after them is
// found at its own slot, and a slot freed is the next one taken.
TEST(GraphicsMetafile, ObjectsTheWmfPlayerDrawsNothingWithKeepTheirPlaces)
{
    TMetafile M;
    M.LoadFromBytes(WmfOfObjectsNotDrawnWith());
    ASSERT_EQ(TSize(M.Width(), M.Height()), TSize(200, 100));
    const QImage I = Drawn(&M, 200, 100);
    EXPECT_EQ(I.pixelColor(20, 80), QColor(255, 0, 0)) << "the brush selected before them";
    EXPECT_EQ(I.pixelColor(180, 80), QColor(0, 0, 255)) << "the brush after them, at slot 5";
    EXPECT_EQ(I.pixelColor(100, 50), QColor(0, 255, 0)) << "the brush made in the palette's freed slot";
}

TEST(GraphicsMetafile, AWmfFileLoadsByItsContent)
{
    QTemporaryDir Dir;
    const String Name = Dir.filePath(QStringLiteral("picture.bin"));
    QFile F(Name);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(SamplePicture());
    F.close();
    TPicture Picture;
    Picture.LoadFromFile(Name);
    ASSERT_NE(dynamic_cast<TMetafile*>(Picture.Graphic()), nullptr);
    EXPECT_EQ(Picture.Width(), 96);
}

TEST(GraphicsMetafile, AnEmfDrawsItsShapesScaledIntoTheRectangle)
{
    TPicture Picture;
    Picture.LoadFromBytes(SampleEmf());
    auto* E = dynamic_cast<TMetafile*>(Picture.Graphic());
    ASSERT_NE(E, nullptr);
    EXPECT_TRUE(E->Enhanced());
    EXPECT_EQ(TSize(E->Width(), E->Height()), TSize(100, 50));
    const struct {
        int X, Y;
        QColor Colour;
    } Points[] = {{20, 25, Qt::red},  {55, 25, Qt::blue}, {85, 35, QColor(0, 255, 0)},
                  {2, 2, Qt::white},   {42, 8, Qt::white}, {78, 10, Qt::white}, {20, 48, Qt::white}};
    for (const int Scale : {1, 2}) {
        const QImage I = Drawn(E, 100 * Scale, 50 * Scale);
        for (const auto& P : Points)
            EXPECT_EQ(I.pixelColor(P.X * Scale, P.Y * Scale), P.Colour) << Scale << " at " << P.X << "," << P.Y;
    }
    EXPECT_EQ(E->ToImage().size(), QSize(100, 50));
}

TEST(GraphicsMetafile, AnEmfDrawsItsTextAndLeavesGlyphNumbersOut)
{
    TEmfWriter Plain;
    Plain.Text(10, 10, QStringLiteral("HH"));
    TMetafile M;
    M.LoadFromBytes(Plain.File(100, 50));
    const QImage I = Drawn(&M, 100, 50);
    EXPECT_TRUE(AnyDark(I, QRect(8, 8, 30, 30)));
    EXPECT_FALSE(AnyDark(I, QRect(50, 0, 50, 50)));

    // Text as glyph numbers is not drawn; what surrounds it is, and the
    // text of the program is drawn as before.
    TEmfWriter Glyphs;
    Glyphs.NullPen();
    Glyphs.Brush(1, clRed);
    Glyphs.Record(43, {60, 5, 95, 45});
    Glyphs.Text(10, 10, QStringLiteral("HH"), true);
    M.LoadFromBytes(Glyphs.File(100, 50));
    const QImage G = Drawn(&M, 100, 50);
    EXPECT_FALSE(AnyDark(G, QRect(0, 0, 55, 50)));
    EXPECT_EQ(G.pixelColor(80, 25), QColor(255, 0, 0));
    TBitmap B(60, 30);
    B.Canvas()->Font()->SetName(QStringLiteral("DejaVu Sans"));
    B.Canvas()->TextOut(2, 2, QStringLiteral("HH"));
    EXPECT_TRUE(AnyDark(B.ToImage(), QRect(0, 0, 60, 30)));
}

// The text of a WMF is ANSI, Windows-1252: the euro sign, typographic
// quotes and a dash (bytes 0x80 to 0x9F) draw as those characters, as the
// canvas draws them in the same face, height and place.
TEST(GraphicsMetafile, WmfTextIsWindows1252)
{
    TWmfWriter W;
    QByteArray Font; // 18 units high, normal weight
    for (const int V : {-18, 0, 0, 0, 400, 0, 0, 0, 0})
        TWmfWriter::Put16(Font, quint16(V));
    Font.append(QByteArray("DejaVu Sans").leftJustified(32, '\0'));
    W.RecordBytes(0x02FB, Font);
    W.Record(0x012D, {0});
    W.Record(0x0102, {1});    // transparent text
    W.Record(0x0209, {0, 0}); // black text
    W.TextOut(10, 10, QByteArray("\x80 \x93x\x94 \x96"));
    TMetafile M;
    M.LoadFromBytes(W.Placeable(TRect(0, 0, 120, 40), 96));
    const QImage Played = Drawn(&M, 120, 40);

    TBitmap B(120, 40);
    B.Canvas()->Font()->SetName(QStringLiteral("DejaVu Sans"));
    B.Canvas()->Font()->SetHeight(-18);
    B.Canvas()->Brush()->SetStyle(bsClear);
    B.Canvas()->TextOut(10, 10, QStringLiteral(u"\u20AC \u201Cx\u201D \u2013"));
    B.Canvas()->Release();
    const QImage Expected = B.ToImage();
    ASSERT_TRUE(AnyDark(Expected, QRect(0, 0, 120, 40)));
    EXPECT_EQ(Played.convertToFormat(QImage::Format_RGB32), Expected.convertToFormat(QImage::Format_RGB32));
}

namespace {

// A canvas as a cell's drawing may leave it: a black brush, a thick red pen
// combining by exclusive-or, a large bold red face of another family.
void LeaveDrawnWith(TCanvas* C)
{
    C->Brush()->SetColor(clBlack);
    C->Brush()->SetStyle(bsSolid);
    C->Pen()->SetColor(clRed);
    C->Pen()->SetWidth(5);
    C->Pen()->SetMode(pmXor);
    C->Font()->SetName(QStringLiteral("DejaVu Serif"));
    C->Font()->SetHeight(-40);
    C->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
    C->Font()->SetColor(clRed);
}

QImage DrawnAfter(TGraphic* G, bool Used)
{
    TBitmap B(160, 60);
    if (Used)
        LeaveDrawnWith(B.Canvas());
    B.Canvas()->StretchDraw(TRect(0, 0, 160, 60), G);
    B.Canvas()->Release();
    return B.ToImage().convertToFormat(QImage::Format_RGB32);
}

// The darkest grey of the pixels of Area.
int Darkest(const QImage& I, QRect Area)
{
    int Least = 255;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            Least = std::min(Least, qGray(I.pixel(X, Y)));
    return Least;
}

} // namespace

// A WMF and an EMF that select no object draw with the device context's
// stock objects: the shapes as black outlines filled white (the EMF's were
// black blocks), the text black in the default font (the EMF's had no
// size, the WMF's took the canvas's face); and the picture is the same on
// a fresh canvas and on one left with another brush, pen and font.
TEST(GraphicsMetafile, AMetafileStartsWithTheDeviceContextsStockObjects)
{
    const struct {
        const char* Name;
        QByteArray Bytes;
    } Pictures[] = {{"WMF", WmfOfStockObjects()}, {"EMF", EmfOfStockObjects()}};
    for (const auto& P : Pictures) {
        SCOPED_TRACE(P.Name);
        TMetafile M;
        M.LoadFromBytes(P.Bytes);
        ASSERT_EQ(TSize(M.Width(), M.Height()), TSize(160, 60));
        const QImage Fresh = DrawnAfter(&M, false);
        for (const QPoint Inside : {QPoint(25, 25), QPoint(10, 10), QPoint(75, 25), QPoint(75, 10)})
            EXPECT_EQ(QColor(Fresh.pixel(Inside)).name().toStdString(), "#ffffff") << Inside.x() << "," << Inside.y();
        // Each outline is dark where it crosses the shape's middle lines
        // (the EMF's is smoothed over two pixels).
        for (const QRect Edge : {QRect(3, 23, 5, 5), QRect(43, 23, 5, 5), QRect(23, 3, 5, 5), QRect(23, 43, 5, 5),
                                 QRect(53, 23, 5, 5), QRect(93, 23, 5, 5), QRect(73, 3, 5, 5), QRect(73, 43, 5, 5)})
            EXPECT_LT(Darkest(Fresh, Edge), 160) << Edge.x() << "," << Edge.y();
        EXPECT_LT(Darkest(Fresh, QRect(100, 5, 60, 40)), 96) << "the text";
        EXPECT_GT(Darkest(Fresh, QRect(100, 48, 60, 12)), 200) << "below the text of the default height";
        EXPECT_TRUE(DrawnAfter(&M, true) == Fresh) << "drawn otherwise on a canvas left with other tools";
    }
}

TEST(GraphicsMetafile, ADamagedEmfDrawsNothing)
{
    const QByteArray Good = SampleEmf();
    const auto WithU32 = [&Good](int At, quint32 Value) {
        QByteArray B = Good;
        QByteArray V;
        TWmfWriter::Put32(V, Value);
        B.replace(At, 4, V);
        return B;
    };
    const struct {
        const char* What;
        QByteArray Bytes;
    } Cases[] = {
        {"no end record", Good.left(Good.size() - 20)},
        {"cut inside a record", Good.left(100)},
        {"a record longer than the file", WithU32(88 + 4, 0x7FFFFFF0)},
        {"a record of no size", WithU32(88 + 4, 0)},
        {"a record size off the 4-byte grid", WithU32(88 + 4, 14)},
        {"a header shorter than its fields", WithU32(4, 8)},
    };
    for (const auto& C : Cases) {
        TMetafile M;
        M.LoadFromBytes(C.Bytes);
        const QImage I = Drawn(&M, 100, 50);
        EXPECT_FALSE(AnyDark(I, QRect(0, 0, 100, 50))) << C.What;
        EXPECT_EQ(I.pixelColor(20, 25), QColor(Qt::white)) << C.What;
    }
}

namespace {

// The fields of an EMF its drawing reads itself: the header's type, size,
// frame, signature and description, and each record's type, size and (text)
// options; the rest is the converter's.
std::vector<qsizetype> EmfFieldsReadByItsCheck(const QByteArray& Emf)
{
    std::vector<qsizetype> Offsets{0, 4, 24, 28, 32, 36, 40, 60, 64};
    for (qsizetype At = 88; At + 8 <= Emf.size();) {
        const TEmfRecordKind* Kind = FindEmfRecordKind(qFromLittleEndian<quint32>(Emf.constData() + At));
        Offsets.push_back(At);
        Offsets.push_back(At + 4);
        if (Kind && Kind->OptionsAt > 0)
            Offsets.push_back(At + Kind->OptionsAt);
        At += qFromLittleEndian<quint32>(Emf.constData() + At + 4);
    }
    return Offsets;
}

// The WMF: a blit whose bitmap declares a header of 2^31 - 1 bytes.
QByteArray WmfOfAHugeBitmapHeader()
{
    TWmfWriter W;
    QByteArray BitBlt;
    TWmfWriter::Put32(BitBlt, 0x00CC0020);
    for (const quint16 V : {0, 0, 1, 1, 0, 0})
        TWmfWriter::Put16(BitBlt, V);
    TWmfWriter::Put32(BitBlt, 0x7FFFFFFF);
    W.RecordBytes(0x0940, BitBlt);
    return W.Standard();
}

// A poly-polygon of 8,200 polygons each declaring 65,535 points: their
// offsets sum past 2^31 though each count fits 16 bits.
QByteArray WmfOfPolygonCountsPastTheLimit()
{
    TWmfWriter W;
    QByteArray Counts;
    TWmfWriter::Put16(Counts, 8200);
    for (int I = 0; I < 8200; ++I)
        TWmfWriter::Put16(Counts, 0xFFFF);
    W.RecordBytes(0x0538, Counts);
    return W.Standard();
}

} // namespace

// Every field of WMFs with each record the player reads (every shape and
// text, the three bitmap blits, a placeable header), and the fields of
// EMFs their check reads, set one at a time to values about the limits of
// 16 and 32 bits: each loads and draws without a bounds check overflowing
// (the sanitizers end the test at one); and a poly-polygon whose point
// counts sum past 2^31. Before, a WMF whose bitmap declared a header of
// 2^31 - 1 bytes overflowed the check every record's read goes through,
// and the poly-polygon the offset of its points.
TEST(GraphicsMetafile, FieldsAboutTheIntegerLimitsReadWithoutOverflow)
{
    const auto LoadAndDraw = [](const QByteArray& Bytes) {
        TMetafile M;
        M.LoadFromBytes(Bytes);
        EXPECT_GE(M.Width(), 0);
        EXPECT_GE(M.Height(), 0);
        Drawn(&M, 24, 12);
    };
    LoadAndDraw(WmfOfPolygonCountsPastTheLimit());
    int Files = 0;
    for (const QByteArray& Wmf :
         {WmfOfAHugeBitmapHeader(), SamplePicture(), WmfOfEveryRecord(), WmfOfBlits(), WmfOfObjectsNotDrawnWith()})
        Files += limitfields::ForEachLimitField(Wmf, limitfields::EveryOffset(Wmf, 2), false, LoadAndDraw);
    for (const QByteArray& Emf : {SampleEmf(), EmfOfRecordKinds(), EmfOfTextAndTransforms()})
        Files += limitfields::ForEachLimitField(Emf, EmfFieldsReadByItsCheck(Emf), false, LoadAndDraw);
    EXPECT_GT(Files, 3000);
}

namespace {

// SampleEmf with its first brush (the rectangle at the left) in Colour.
QByteArray SampleEmfWithLeftColour(TColor Colour)
{
    QByteArray B = SampleEmf();
    const int BrushColourAt = 88 + 12 + 16; // after the header and the pen's selection
    QByteArray V;
    TWmfWriter::Put32(V, quint32(Colour));
    B.replace(BrushColourAt, 4, V);
    return B;
}

class GraphicsMetafileCache : public ImageCacheTest {};

} // namespace

TEST_F(GraphicsMetafileCache, MetafilesOfTheSameBytesShareOneImageASize)
{
    const QByteArray Bytes = SampleEmf();
    TMetafile A, B;
    A.LoadFromBytes(Bytes);
    B.LoadFromBytes(QByteArray(Bytes.constData(), Bytes.size()));
    const Int64 Start = Conversions();
    for (TMetafile* M : {&A, &B, &A})
        EXPECT_EQ(Drawn(M, 100, 50).pixelColor(20, 25), QColor(Qt::red));
    EXPECT_EQ(Conversions(), Start + 1);
    EXPECT_EQ(TGraphic::ImageCache().Images, 1u);
    const std::size_t OneImage = TGraphic::ImageCache().Bytes;
    EXPECT_GE(OneImage, 100u * 50 * 4);
    EXPECT_LT(OneImage, 2u * 100 * 50 * 4);

    // Another size is another image, shared in turn.
    EXPECT_EQ(Drawn(&B, 200, 100).pixelColor(40, 50), QColor(Qt::red));
    EXPECT_EQ(Drawn(&A, 200, 100).pixelColor(40, 50), QColor(Qt::red));
    EXPECT_EQ(Conversions(), Start + 2);
    EXPECT_EQ(TGraphic::ImageCache().Images, 2u);

    // A copy made through the picture shares them too.
    TPicture Picture;
    Picture.LoadFromBytes(Bytes);
    TPicture Copy;
    Copy.Assign(&Picture);
    EXPECT_EQ(Drawn(Copy.Graphic(), 100, 50).pixelColor(20, 25), QColor(Qt::red));
    EXPECT_EQ(Conversions(), Start + 2);
}

TEST_F(GraphicsMetafileCache, TheLeastRecentlyDrawnImageGoesPastTheBound)
{
    TMetafile M;
    M.LoadFromBytes(SampleEmf());
    // Room for two of the images below, not for three.
    TGraphic::SetImageCacheLimit(2 * 100 * 54 * 4 + 2048);
    const struct {
        int Height;
        bool Converted;
        std::size_t Kept;
    } Steps[] = {
        {50, true, 1}, {52, true, 2}, {50, false, 2}, // 50 drawn last: 52 is the least recent
        {54, true, 2},                                // 52 goes
        {50, false, 2}, {54, false, 2}, {52, true, 2}, // 52 again; 50 goes
        {50, true, 2},
    };
    for (const auto& S : Steps) {
        const Int64 Before = Conversions();
        const QImage I = Drawn(&M, 100, S.Height);
        EXPECT_EQ(I.pixelColor(20, S.Height / 2), QColor(Qt::red)) << S.Height;
        EXPECT_EQ(Conversions() - Before, S.Converted ? 1 : 0) << S.Height;
        EXPECT_EQ(TGraphic::ImageCache().Images, S.Kept) << S.Height;
        EXPECT_LE(TGraphic::ImageCache().Bytes, std::size_t(2 * 100 * 54 * 4 + 2048));
    }

    // A lower bound lets the least recent go at once.
    TGraphic::SetImageCacheLimit(100 * 54 * 4 + 1024);
    EXPECT_EQ(TGraphic::ImageCache().Images, 1u);
    const Int64 Before = Conversions();
    Drawn(&M, 100, 50);
    EXPECT_EQ(Conversions(), Before) << "the most recently drawn stays";
}

// A picture drawn larger than the bound is made once, at the largest size of
// its shape that takes a quarter of the bound, and scaled when drawn: painting it
// again makes nothing, and the other pictures keep their room. Stretched
// over 4,000 x 2,000 pixels, or drawn at its size when its frame claims
// 100,000 x 100,000 hundredths of a millimetre (3,780 pixels a side).
TEST_F(GraphicsMetafileCache, APictureDrawnLargerThanTheBoundIsMadeOnceAndScaled)
{
    constexpr std::size_t Bound = 1024 * 1024;
    TGraphic::SetImageCacheLimit(Bound);
    QByteArray HugeFrame = SampleEmf();
    QByteArray Side;
    TWmfWriter::Put32(Side, 100000);
    HugeFrame.replace(32, 4, Side);
    HugeFrame.replace(36, 4, Side);
    TMetafile Small, Stretched, Huge;
    Small.LoadFromBytes(SampleEmf());
    Stretched.LoadFromBytes(SampleEmfWithLeftColour(clYellow));
    Huge.LoadFromBytes(HugeFrame);
    ASSERT_EQ(TSize(Huge.Width(), Huge.Height()), TSize(3780, 3780));
    for (int Pass = 0; Pass < 3; ++Pass) {
        SCOPED_TRACE(Pass);
        const Int64 Before = Conversions();
        // The middle of the yellow rectangle, (20, 25) of 100 x 50, at (40, 40)
        // of the view.
        TBitmap View(100, 100);
        View.Canvas()->StretchDraw(TRect(-760, -960, 3240, 1040), &Stretched);
        View.Canvas()->Release();
        EXPECT_EQ(View.ToImage().pixelColor(40, 40), QColor(Qt::yellow));
        TBitmap HugeView(100, 100);
        HugeView.Canvas()->Draw(0, 0, &Huge);
        HugeView.Canvas()->Release();
        EXPECT_EQ(Drawn(&Small, 100, 50).pixelColor(20, 25), QColor(Qt::red));
        EXPECT_EQ(Conversions() - Before, Pass == 0 ? 3 : 0);
        EXPECT_EQ(TGraphic::ImageCache().Images, 3u);
        EXPECT_LE(TGraphic::ImageCache().Bytes, Bound);
    }
}

TEST_F(GraphicsMetafileCache, AChangedPictureIsNotDrawnFromTheImageOfTheOldOne)
{
    TMetafile M, Kept;
    M.LoadFromBytes(SampleEmf());
    Kept.LoadFromBytes(SampleEmf());
    EXPECT_EQ(Drawn(&M, 100, 50).pixelColor(20, 25), QColor(Qt::red));

    M.LoadFromBytes(SampleEmfWithLeftColour(clYellow));
    EXPECT_EQ(Drawn(&M, 100, 50).pixelColor(20, 25), QColor(Qt::yellow)) << "loaded again";

    TMetafile Source;
    Source.LoadFromBytes(SampleEmfWithLeftColour(clFuchsia));
    M.Assign(&Source);
    EXPECT_EQ(Drawn(&M, 100, 50).pixelColor(20, 25), QColor(Qt::magenta)) << "assigned";

    EXPECT_EQ(Drawn(&Kept, 100, 50).pixelColor(20, 25), QColor(Qt::red)) << "the old picture's own image";
    EXPECT_EQ(TGraphic::ImageCache().Images, 3u);
}
