// Windows metafiles: WMF and EMF pictures written record by record here,
// loaded through TPicture and drawn scaled.
#include "rtl/Graphics.h"

#include "ImageCacheTest.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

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
void Brush(TWmfWriter& W, TColor Colour)
{
    QByteArray B;
    TWmfWriter::Put16(B, 0);
    W.Colour(B, Colour);
    TWmfWriter::Put16(B, 0);
    W.RecordBytes(0x02FC, B);
}

// No outline: a null pen in the next slot.
void NullPen(TWmfWriter& W)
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
QByteArray SamplePicture()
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
QByteArray SampleEmf()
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
    const QByteArray Ansi("\x80 \x93x\x94 \x96");
    QByteArray Text;
    TWmfWriter::Put16(Text, quint16(Ansi.size()));
    Text.append(Ansi);
    if (Text.size() % 2)
        Text.append('\0');
    TWmfWriter::Put16(Text, 10); // y
    TWmfWriter::Put16(Text, 10); // x
    W.RecordBytes(0x0521, Text);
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
