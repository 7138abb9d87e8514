// A picture an HTML cell names that is refused for its size (past the
// pixel bound, or a JPEG in several scans past the coefficients it may
// hold): its place is drawn as an empty frame of the tag's size, laid out
// as the picture would be, and the refusal is reported once per picture
// through the application, however often it is drawn. The pictures are a
// few hundred KB each and never decoded.
#include "grid/base/EsgHTMLE.h"
#include "grid/base/PictureContainer.h"
#include "grid/control/ExGridTestForm.h"

#include "common/EmfRecordSamples.h"
#include "common/MetafileFiles.h"
#include "common/PictureFiles.h"
#include "common/RunSeed.h"
#include "rtl/EmfRecords.h"
#include "rtl/Forms.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace esg_htmle_refused_picture_test {

namespace {

constexpr TColor Paper = 0x030201;
constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
// The frame of a refused picture's place.
constexpr QRgb Grey = qRgb(128, 128, 128);

void WriteBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

// A PNG of Width x Height pixels, left half red, right half blue.
void WritePng(const QString& Path, quint32 Width, quint32 Height)
{
    WriteBytes(Path, picturefiles::TwoColourPng(Width, Height, Red, Blue, [Width](quint32 X) { return X >= Width / 2; }));
}

// The exceptions the application reports while it lives, reports still
// waiting in the event loop delivered when they are read.
class TReports {
public:
    TReports() : FSaved(Application->OnException)
    {
        Application->OnException = [this](TObject* Sender, Exception* E) {
            FMessages << E->Message();
            FSenders.push_back(Sender);
            FOfSize += dynamic_cast<EGraphicTooLarge*>(E) != nullptr;
        };
    }
    ~TReports()
    {
        QCoreApplication::processEvents();
        Application->OnException = FSaved;
    }
    TReports(const TReports&) = delete;
    TReports& operator=(const TReports&) = delete;

    const QStringList& Messages()
    {
        QCoreApplication::processEvents();
        return FMessages;
    }
    const std::vector<TObject*>& Senders()
    {
        QCoreApplication::processEvents();
        return FSenders;
    }
    // How many were refusals of a picture's size.
    int OfSize()
    {
        QCoreApplication::processEvents();
        return FOfSize;
    }

private:
    TExceptionEvent FSaved;
    QStringList FMessages;
    std::vector<TObject*> FSenders;
    int FOfSize = 0;
};

// The bounding box of Colour's pixels in R of Image, and how many there are.
struct TColourBox {
    TRect Box = TRect(0, 0, 0, 0);
    int Count = 0;
};
TColourBox BoxOf(const QImage& Image, QRgb Colour, const TRect& R)
{
    TColourBox Found{TRect(R.Right, R.Bottom, R.Left, R.Top), 0};
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            if (Image.pixel(X, Y) == Colour) {
                ++Found.Count;
                Found.Box = TRect(std::min(Found.Box.Left, X), std::min(Found.Box.Top, Y),
                                  std::max(Found.Box.Right, X + 1), std::max(Found.Box.Bottom, Y + 1));
            }
    return Found.Count ? Found : TColourBox();
}

// One frame of W x H pixels: its outline and nothing inside.
void ExpectFrame(const TColourBox& Frame, Integer W, Integer H)
{
    EXPECT_EQ(Frame.Box.Width(), W);
    EXPECT_EQ(Frame.Box.Height(), H);
    EXPECT_EQ(Frame.Count, 2 * W + 2 * H - 4);
}

// DrawHTMLText on a sheet of 220 x 120 pixels into (0, 0, 200, 100), the
// pictures loaded for URLs in Cache as the grid keeps them; measures only
// with Measure. The size of the text laid out.
TSize DrawHTML(TBitmap& Sheet, const String& S, THTMLPictureCache& Cache, bool Measure = false)
{
    String AnchorVal, StripVal, FocusAnchor, AnchorHint, CID, CV, CT;
    Integer XSize = 0, YSize = 0, Links = 0, MouseLink = 0;
    TRect HoverRect, CtrlRect;
    DrawHTMLText(Sheet.Canvas(), S, TRect(0, 0, 200, 100), nullptr, -1, -1, -1, -1, 1, false, Measure, false, false,
                 false, false, true, false, 1.0, clBlue, clNone, clNone, clBlack, AnchorVal, StripVal, FocusAnchor,
                 AnchorHint, XSize, YSize, Links, MouseLink, HoverRect, CtrlRect, CID, CV, CT, &Cache, nullptr,
                 nullptr, 0);
    return TSize(XSize, YSize);
}

void Clear(TBitmap& Sheet)
{
    Sheet.SetSize(220, 120);
    Sheet.Canvas()->Brush()->SetColor(Paper);
    Sheet.Canvas()->FillRect(TRect(0, 0, 220, 120));
    Sheet.Canvas()->Brush()->SetStyle(bsClear);
    Sheet.Canvas()->Font()->SetColor(clBlack);
}

QImage Pixels(TBitmap& Sheet)
{
    Sheet.Canvas()->Release();
    return Sheet.ToImage();
}

} // namespace

// A PNG of 12,000 x 6,000 pixels takes the place the tag gives it, scaled
// by its own shape where only one side is given, and its own size where
// none is; the text after it follows its place. Drawn, measured and drawn
// again, it is reported once, with its size, the bound and the file; a
// missing file takes no room and is not reported.
TEST(EsgHTMLERefusedPicture, TheEngineLaysOutTheTagsPlaceAndReportsTheRefusalOnce)
{
    QTemporaryDir Dir;
    const QString Huge = Dir.filePath(QStringLiteral("wide.png"));
    WritePng(Huge, 12000, 6000);
    const String Src = QStringLiteral("file://") + Huge;
    const String Missing = QStringLiteral("file://") + Dir.filePath(QStringLiteral("none.png"));
    TReports Reports;
    THTMLPictureCache Cache;
    const TRect Whole(0, 0, 220, 120);
    // Where the renderer starts a line.
    constexpr Integer TextLeft = 1;
    TBitmap Sheet;
    Clear(Sheet);
    const Integer TextWidth = DrawHTML(Sheet, QStringLiteral("ab"), Cache, true).cx;
    ASSERT_GT(TextWidth, 0);

    const struct {
        const char* Size;
        Integer Width, Height;
    } Cases[] = {
        {"WIDTH=\"40\" HEIGHT=\"30\"", 40, 30},
        {"WIDTH=\"40\"", 40, 20},
        {"HEIGHT=\"30\"", 60, 30},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Size);
        const String S = QStringLiteral("<IMG src=\"%1\" %2>ab").arg(Src, QLatin1String(Case.Size));
        EXPECT_EQ(DrawHTML(Sheet, S, Cache, true).cx, Case.Width + TextWidth);
        Clear(Sheet);
        DrawHTML(Sheet, S, Cache);
        const QImage Drawn = Pixels(Sheet);
        const TColourBox Frame = BoxOf(Drawn, Grey, Whole);
        ExpectFrame(Frame, Case.Width, Case.Height);
        EXPECT_EQ(Frame.Box.TopLeft(), TPoint(TextLeft, 0));
        // The text starts where the frame ends.
        EXPECT_GE(BoxOf(Drawn, qRgb(0, 0, 0), Whole).Box.Left, TextLeft + Case.Width);
    }
    // Without a size, its own: the frame's top and left edges run to the
    // sheet's edges.
    const String Own = QStringLiteral("<IMG src=\"%1\">").arg(Src);
    EXPECT_EQ(DrawHTML(Sheet, Own, Cache, true), TSize(12000, 6000));
    Clear(Sheet);
    DrawHTML(Sheet, Own, Cache);
    const TColourBox Edges = BoxOf(Pixels(Sheet), Grey, Whole);
    EXPECT_EQ(Edges.Box, TRect(TextLeft, 0, 220, 120));
    EXPECT_EQ(Edges.Count, (220 - TextLeft) + 120 - 1);

    EXPECT_EQ(DrawHTML(Sheet, QStringLiteral("<IMG src=\"%1\" WIDTH=\"40\">ab").arg(Missing), Cache, true).cx,
              TextWidth);
    ASSERT_EQ(Reports.Messages().size(), 1) << Reports.Messages().join(u'\n').toStdString();
    EXPECT_EQ(Reports.OfSize(), 1);
    const String Message = Reports.Messages().front();
    EXPECT_TRUE(Message.startsWith(
        QStringLiteral("PNG picture of 12000 x 6000 pixels: more than the 67108864 pixels a picture may have")))
        << Message.toStdString();
    EXPECT_TRUE(Message.contains(Huge)) << Message.toStdString();
}

// On a shown grid, HTML cells name a PNG of 9,000 x 9,000 pixels (twice)
// and a JPEG of 8,000 x 8,000 pixels in several scans: each cell shows an
// empty frame of the tag's 32 x 24 pixels where the picture would be, and
// after several paints each picture was reported once.
TEST(EsgHTMLERefusedPicture, AShownGridDrawsTheFramesAndReportsEachPictureOnce)
{
    QTemporaryDir Dir;
    const QString Png = Dir.filePath(QStringLiteral("square.png"));
    const QString Jpeg = Dir.filePath(QStringLiteral("scans.jpg"));
    WritePng(Png, 9000, 9000);
    WriteBytes(Jpeg, picturefiles::OneColourJpeg(8000, 8000, 3, true));
    TReports Reports;
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    G.SetColCount(3);
    G.SetRowCount(2);
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    G.SetDefaultColWidth(80);
    G.SetDefaultRowHeight(40);
    // In the second row: the current cell is the first row's.
    for (const auto& [Col, File] : {std::pair(0, Png), std::pair(1, Png), std::pair(2, Jpeg)})
        G.SetCells(Col, 1, QStringLiteral("<IMG src=\"file://%1\" WIDTH=\"32\" HEIGHT=\"24\">").arg(File));
    ShowWithFocus(F.Form.get(), &G);

    const Integer PaintsBefore = G.Paints;
    QImage Shot;
    for (int Paint = 0; Paint < 3; ++Paint) {
        G.Repaint();
        Shot = G.ClientWidget()->grab().toImage();
        QCoreApplication::processEvents();
    }
    EXPECT_GE(G.Paints - PaintsBefore, 3);
    for (Integer Col = 0; Col < 3; ++Col) {
        SCOPED_TRACE(Col);
        ExpectFrame(BoxOf(Shot, Grey, G.CellRect(Col, 1)), 32, 24);
    }
    const QStringList& Messages = Reports.Messages();
    ASSERT_EQ(Messages.size(), 2) << Messages.join(u'\n').toStdString();
    EXPECT_EQ(Reports.OfSize(), 2);
    EXPECT_EQ(Reports.Senders(), std::vector<TObject*>(2, &G));
    EXPECT_EQ(Messages.filter(QStringLiteral("PNG picture of 9000 x 9000 pixels")).filter(Png).size(), 1)
        << Messages.join(u'\n').toStdString();
    EXPECT_EQ(Messages.filter(QStringLiteral("JPEG picture of 8000 x 8000 pixels in several scans")).filter(Jpeg).size(),
              1)
        << Messages.join(u'\n').toStdString();
}

namespace {

// Whether a pixel of R in Image is as dark as text.
bool AnyDark(const QImage& Image, const TRect& R)
{
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X)
            if (qGray(Image.pixel(X, Y)) < 100)
                return true;
    return false;
}

} // namespace

// HTML cells in rows of 22 pixels, each an image of 16 x 16 pixels before
// a text: an EMF of a square outline selecting no object draws it, white
// inside; pictures that give nothing to draw (an EMF with a record of size
// 0, one of size 8, whose next records are read off their places, one cut
// inside its first record, and bytes no decoder reads, their size from the
// tag) show the grey empty frame of their place; the text beside each
// shows in the row. A picture that does not draw is not reported. (The
// square was a black block; the damaged EMFs left their place empty.)
TEST(EsgHTMLERefusedPicture, APictureThatDoesNotDrawShowsItsFrameAndTheTextBesideIt)
{
    metafilefiles::TEmfWriter Square;
    Square.Record(43, {2, 2, 14, 14});
    const QByteArray Good = Square.File(16, 16);
    const auto WithSize = [&Good](quint32 Size) {
        QByteArray B = Good;
        B.replace(88 + 4, 4, QByteArray::fromRawData(reinterpret_cast<const char*>(&Size), 4));
        return B;
    };
    QTemporaryDir Dir;
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Size;
    } Pictures[] = {
        {"good.emf", Good, ""},
        {"size0.emf", WithSize(0), ""},
        {"size8.emf", WithSize(8), ""},
        {"cut.emf", Good.left(100), ""},
        {"unread.png", QByteArray("no picture at all"), " WIDTH=\"16\" HEIGHT=\"16\""},
    };
    TReports Reports;
    TExGridForm F;
    TTestExGrid& G = *F.Grid;
    G.SetBounds(0, 0, 560, 100);
    G.SetColCount(5);
    G.SetRowCount(2);
    G.SetFixedCols(0);
    G.SetFixedRows(0);
    G.SetDefaultColWidth(100);
    G.SetDefaultRowHeight(22);
    // Cells of a colour apart from the square's inside.
    G.SetColor(TColor(0xC0FFFF));
    for (Integer Col = 0; Col < 5; ++Col) {
        const QString File = Dir.filePath(QString::fromLatin1(Pictures[Col].Name));
        WriteBytes(File, Pictures[Col].Bytes);
        G.SetCells(Col, 1, QStringLiteral("<IMG src=\"file://%1\"%2>Text").arg(File, QLatin1String(Pictures[Col].Size)));
    }
    ShowWithFocus(F.Form.get(), &G);
    G.Repaint();
    const QImage Shot = G.ClientWidget()->grab().toImage();
    QCoreApplication::processEvents();
    for (Integer Col = 0; Col < 5; ++Col) {
        SCOPED_TRACE(Pictures[Col].Name);
        const TRect Cell = G.CellRect(Col, 1);
        const TColourBox Frame = BoxOf(Shot, Grey, Cell);
        TRect Place;
        if (Col == 0) {
            const TColourBox White = BoxOf(Shot, qRgb(255, 255, 255), Cell);
            ASSERT_GT(White.Count, 0);
            // The square's inside is white, its outline around it dark.
            Place = TRect(White.Box.Left - 3, White.Box.Top - 3, White.Box.Left + 13, White.Box.Top + 13);
            EXPECT_TRUE(AnyDark(Shot, TRect(Place.Left + 1, Place.Top + 7, Place.Left + 4, Place.Top + 9)));
            EXPECT_EQ(QColor(Shot.pixel(Place.Left + 8, Place.Top + 8)).name().toStdString(), "#ffffff");
            EXPECT_EQ(Frame.Count, 0);
        } else {
            ExpectFrame(Frame, 16, 16);
            Place = Frame.Box;
        }
        EXPECT_TRUE(PtInRect(Cell, Place.TopLeft()) && Place.Bottom <= Cell.Bottom);
        EXPECT_TRUE(AnyDark(Shot, TRect(Place.Right + 1, Cell.Top, Cell.Right, Cell.Bottom))) << "the text";
    }
    EXPECT_TRUE(Reports.Messages().isEmpty()) << Reports.Messages().join(u'\n').toStdString();
}

namespace {

// A record of Kind cut to Length bytes, its size field saying so where it
// holds one: the kind's sample record, or random bytes, with a text
// record's options Options where it holds them.
QByteArray CutRecord(const TEmfRecordKind& Kind, quint32 Length, quint32 Options, std::mt19937& Random)
{
    QByteArray R = metafilefiles::EmfRecordSample(Kind.Type);
    if (Random() % 2)
        for (qsizetype I = 8; I < R.size(); ++I)
            R[I] = char(Random() & 0xFF);
    QByteArray Field;
    metafilefiles::TWmfWriter::Put32(Field, Length);
    R.replace(4, 4, Field);
    if (Kind.OptionsAt > 0) {
        Field.clear();
        metafilefiles::TWmfWriter::Put32(Field, Options);
        R.replace(Kind.OptionsAt, 4, Field);
    }
    return R.left(Length);
}

} // namespace

// Every record kind cut at every length below its fixed part (text with
// and without its rectangle, as glyph numbers or not), its fields the
// kind's sample or random, after the square of 16 x 16 pixels: each HTML
// image shows the grey empty frame of its place and the text beside it,
// and none is reported. (A record cut on the 4-byte grid was left out and
// the rest drawn, so a picture of damaged records showed an empty place.)
TEST(EsgHTMLERefusedPicture, AnEmfWithARecordCutBelowItsFixedPartShowsItsFrameAndTheText)
{
    std::mt19937 Random(RunSeed("EsgHTMLERefusedPicture.CutRecords"));
    QTemporaryDir Dir;
    TReports Reports;
    const TRect Whole(0, 0, 220, 120);
    TBitmap Sheet;
    QStringList Failures;
    int Cases = 0;
    for (const TEmfRecordKind& Kind : EmfRecordKinds()) {
        for (const quint32 Options : Kind.OptionsAt > 0 ? std::vector<quint32>{0, 0x100, 0x10, 0x110}
                                                         : std::vector<quint32>{0}) {
            const quint32 Fixed = quint32(Kind.FixedSize) - (Options & 0x100 ? 16 : 0);
            for (quint32 Length = 1; Length < Fixed; ++Length, ++Cases) {
                metafilefiles::TEmfWriter Square;
                Square.Record(43, {2, 2, 14, 14});
                Square.Records += CutRecord(Kind, Length, Options, Random);
                // One name: a file is found in its folder ignoring case.
                const QString File = Dir.filePath(QStringLiteral("cut.emf"));
                WriteBytes(File, Square.File(16, 16));
                THTMLPictureCache Cache;
                Clear(Sheet);
                DrawHTML(Sheet, QStringLiteral("<IMG src=\"file://%1\">Text").arg(File), Cache);
                const QImage Drawn = Pixels(Sheet);
                const TColourBox Frame = BoxOf(Drawn, Grey, Whole);
                const bool Framed = Frame.Box.Width() == 16 && Frame.Box.Height() == 16 && Frame.Count == 60;
                const bool Text = Framed && AnyDark(Drawn, TRect(Frame.Box.Right + 1, 0, 200, 20));
                if (!Framed || !Text)
                    Failures << QStringLiteral("%1 cut to %2 bytes, options %3: %4")
                                    .arg(QLatin1String(Kind.Name))
                                    .arg(Length)
                                    .arg(Options, 0, 16)
                                    .arg(Framed ? QStringLiteral("no text") : QStringLiteral("no frame"));
            }
        }
    }
    EXPECT_GT(Cases, 4800);
    EXPECT_TRUE(Failures.isEmpty()) << Failures.size() << " of " << Cases << " pictures, the first ones:\n"
                                    << Failures.mid(0, 40).join(u'\n').toStdString();
    EXPECT_TRUE(Reports.Messages().isEmpty()) << Reports.Messages().join(u'\n').toStdString();
}

} // namespace esg_htmle_refused_picture_test

