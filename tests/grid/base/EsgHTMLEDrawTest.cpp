/*
 * Checks DrawHTMLText by drawing into a bitmap filled with a paper colour and reading the result
 * back. A test compares whole images, measures bounding boxes and counts of pixels of a colour, or
 * reads the sizes, plain text, links and control fields the call writes back. HtmlCall holds every
 * argument at a neutral default plus the output fields. Each test changes only what it checks and
 * calls Run, or Measure and HitTest, which set their flag for one run and clear it again. Sheet
 * gives each drawing a fresh canvas, so two Drawn images differ only where the texts draw
 * differently.
 */
#include "grid/base/EsgHTMLE.h"
#include "grid/base/PictureContainer.h"

#include "rtl/Themes.h"

#include "rtl/ImgList.h"

#include <QBuffer>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// The colour each Sheet is filled with; Ink treats every pixel of any other colour as drawn.
constexpr TColor Paper = 0x030201;

// One call of DrawHTMLText with the arguments a test does not care about
// at their neutral values; the results stay for the test to read.
struct HtmlCall {
    // Tests that do not set R draw into 200 x 100. TagAndModeEffects takes its right edge, 200, as
    // the start of right-to-left text.
    TRect R = TRect(0, 0, 200, 100);
    Integer XPos = -1;
    Integer YPos = -1;
    Integer FocusLink = -1;
    bool CheckHotSpot = false;
    bool CheckHeight = false;
    bool WordWrap = true;
    TPictureContainer* Container = nullptr;
    TImageList* Images = nullptr;
    Integer HoverLink = -1;
    Integer ShadowOffset = 1;
    bool Print = false;
    bool Blink = false;
    bool HoverStyle = false;
    double ResFactor = 1.0;
    TColor HoverColor = clNone;
    TColor HoverFontColor = clNone;
    TColor ShadowColor = clGray;
    Integer BiDiMode = 0;

    // Outputs: DrawHTMLText writes these through its reference parameters, and they stay in place
    // for the test to read after Run.
    String AnchorVal, StripVal, FocusAnchor, AnchorHint, CID, CV, CT;
    Integer XSize = 0, YSize = 0, HyperLinks = 0, MouseLink = 0;
    TRect HoverRect, CtrlRect;

    // Returns DrawHTMLText's own result, which the tests read as "hit" only when CheckHotSpot is
    // set.
    bool Run(TCanvas* C, const String& S)
    {
        return DrawHTMLText(C, S, R, Images, XPos, YPos, FocusLink, HoverLink, ShadowOffset, CheckHotSpot,
                            CheckHeight, Print, false, Blink, HoverStyle, WordWrap, false, ResFactor, clBlue,
                            HoverColor, HoverFontColor, ShadowColor, AnchorVal, StripVal, FocusAnchor, AnchorHint,
                            XSize, YSize, HyperLinks, MouseLink, HoverRect, CtrlRect, CID, CV, CT, nullptr, Container,
                            nullptr, BiDiMode);
    }
    // Measures without drawing.
    void Measure(TCanvas* C, const String& S)
    {
        // Clears the flag again after the run, so the next Run on the same HtmlCall draws instead
        // of only measuring.
        CheckHeight = true;
        Run(C, S);
        CheckHeight = false;
    }
    // Hit-tests the point.
    bool HitTest(TCanvas* C, const String& S, Integer X, Integer Y)
    {
        // The point stays set after the call. A later Run therefore still carries it, but without
        // CheckHotSpot.
        XPos = X;
        YPos = Y;
        CheckHotSpot = true;
        const bool Hit = Run(C, S);
        CheckHotSpot = false;
        return Hit;
    }
};

class Sheet {
public:
    explicit Sheet(int W = 220, int H = 120)
    {
        // Fills the whole bitmap with Paper, then clears the brush so text is drawn without a
        // background unless a tag fills one. The font starts black.
        B.SetSize(W, H);
        C()->Brush()->SetColor(Paper);
        C()->FillRect(TRect(0, 0, W, H));
        C()->Brush()->SetStyle(bsClear);
        C()->Font()->SetColor(clBlack);
    }
    TCanvas* C() { return B.Canvas(); }
    QImage Image()
    {
        C()->Release();
        return B.ToImage();
    }
    // The bounding box of the pixels that are not paper; empty when none.
    TRect Ink() { return Box([](TColor Pixel) { return Pixel != Paper; }); }
    // The bounding box of the pixels of columns From .. To - 1 for which Is
    // holds; empty when none.
    TRect Box(const std::function<bool(TColor)>& Is, int From = 0, int To = INT_MAX)
    {
        const QImage I = Image();
        // Starts inverted, with left and top at the image size and right and bottom at -1, so the
        // first match sets every side. A single matching pixel at (3, 4) gives (3, 4, 4, 5). If
        // nothing matches, Right stays below zero and an empty rectangle is returned.
        TRect Found(I.width(), I.height(), -1, -1);
        // Columns are clamped to [max(From, 0), min(To, width)), so Box(Is, 16) looks only right
        // of x = 16 and Box(Is, 0, 16) only left of it.
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = std::max(From, 0); X < std::min(To, I.width()); ++X)
                if (Is(C()->Pixels(X, Y))) {
                    Found.Left = std::min(Found.Left, X);
                    Found.Top = std::min(Found.Top, Y);
                    Found.Right = std::max(Found.Right, X + 1);
                    Found.Bottom = std::max(Found.Bottom, Y + 1);
                }
        return Found.Right < 0 ? TRect(0, 0, 0, 0) : Found;
    }
    TRect BoxOf(TColor Color, int From = 0, int To = INT_MAX)
    {
        return Box([Color](TColor Pixel) { return Pixel == Color; }, From, To);
    }
    // Counts the pixels of exactly this colour over the whole bitmap.
    int Count(TColor Color)
    {
        int N = 0;
        const QImage I = Image();
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = 0; X < I.width(); ++X)
                N += C()->Pixels(X, Y) == Color;
        return N;
    }
    TBitmap B;
};

// Each call draws on a fresh sheet, so EXPECT_EQ on two results compares only what the two texts
// draw.
QImage Drawn(const String& S, HtmlCall H = HtmlCall())
{
    Sheet P;
    H.Run(P.C(), S);
    return P.Image();
}

TEST(EsgHTMLEDraw, TagsAreRecognisedByTheirLetters)
{
    // Tag letters are matched without regard to case. An unknown tag such as BOLD, and Q, draw
    // nothing. A bare '&' underlines the character after it rather than being shown.
    EXPECT_EQ(Drawn(QStringLiteral("<b>x</b>")), Drawn(QStringLiteral("<B>x</B>")));
    EXPECT_NE(Drawn(QStringLiteral("<b>x</b>")), Drawn(QStringLiteral("x")));
    EXPECT_EQ(Drawn(QStringLiteral("<BOLD>x")), Drawn(QStringLiteral("x")));
    EXPECT_EQ(Drawn(QStringLiteral("a<Q>b</Q>")), Drawn(QStringLiteral("ab")));
    EXPECT_EQ(Drawn(QStringLiteral("A&B")), Drawn(QStringLiteral("A<U>B</U>")));
    EXPECT_NE(Drawn(QStringLiteral("A&B")), Drawn(QStringLiteral("AB")));

    Sheet P;
    HtmlCall H;
    // StripVal is the text without its tags.
    H.Measure(P.C(), QStringLiteral("a<Q>b</Q>"));
    EXPECT_EQ(H.StripVal, QStringLiteral("ab"));
}

TEST(EsgHTMLEDraw, EntitiesShowTheirCharacters)
{
    Sheet P;
    HtmlCall H;
    // Each escaped entity measures as the single character it stands for. A bare "&" adds no
    // width, so "A&B" is as wide as "AB".
    H.Measure(P.C(), QStringLiteral("AT&amp;T"));
    EXPECT_EQ(H.XSize, P.C()->TextWidth(QStringLiteral("AT&T")));
    H.Measure(P.C(), QStringLiteral("a&lt;b"));
    EXPECT_EQ(H.XSize, P.C()->TextWidth(QStringLiteral("a<b")));
    H.Measure(P.C(), QStringLiteral("A&B"));
    EXPECT_EQ(H.XSize, P.C()->TextWidth(QStringLiteral("AB")));
    // Drawn, the escaped ampersand is an ampersand, not an underline.
    EXPECT_NE(Drawn(QStringLiteral("AT&amp;T")), Drawn(QStringLiteral("AT<U>T</U>")));
}

TEST(EsgHTMLEDraw, FontColourAndSize)
{
    Sheet Red;
    HtmlCall H;
    // A quoted colour is applied. An unquoted one is not, and the canvas's own green is used
    // instead.
    H.Run(Red.C(), QStringLiteral("<FONT COLOR=\"#ff0000\">xxx</FONT>"));
    EXPECT_GT(Red.Count(RGB(255, 0, 0)), 0);

    Sheet Unquoted;
    Unquoted.C()->Font()->SetColor(clGreen);
    H.Run(Unquoted.C(), QStringLiteral("<FONT COLOR=#ff0000>xxx</FONT>"));
    EXPECT_EQ(Unquoted.Count(RGB(255, 0, 0)), 0);
    EXPECT_GT(Unquoted.Count(clGreen), 0);

    // SIZE 3 must measure like a 12 point font and SIZE 9 like 9 points. Each pair is checked by
    // setting the plain canvas to that size and comparing widths.
    for (const auto& [Size, Points] : {std::pair{"3", 12}, std::pair{"9", 9}}) {
        Sheet P;
        H.Measure(P.C(), QStringLiteral("<FONT SIZE=\"%1\">Wg</FONT>").arg(QLatin1String(Size)));
        P.C()->Font()->SetSize(Points);
        EXPECT_EQ(H.XSize, P.C()->TextWidth(QStringLiteral("Wg"))) << Size;
    }
}

TEST(EsgHTMLEDraw, CentredParagraphs)
{
    Sheet P;
    HtmlCall H;
    H.Run(P.C(), QStringLiteral("<P ALIGN=\"CENTER\">xx<BR>xx"));
    const TRect Ink = P.Ink();
    // Centre of the drawn pixels must lie within 3 of 100, the middle of the default 200 wide
    // rectangle.
    const int Centre = (Ink.Left + Ink.Right) / 2;
    EXPECT_NEAR(Centre, 100, 3);
    const Integer LineHeight = P.C()->TextHeight(QStringLiteral("gh"));
    EXPECT_GT(Ink.Bottom, LineHeight);  // the second line is drawn too
    Sheet Second;
    // An empty first line must not move the centred second line, which starts where the second
    // line of the first drawing did.
    H.Run(Second.C(), QStringLiteral("<P ALIGN=\"CENTER\"><BR>xx"));
    EXPECT_EQ(Second.Ink().Left, Ink.Left);
}

TEST(EsgHTMLEDraw, RightAlignedAndIndented)
{
    Sheet P;
    HtmlCall H;
    H.R = TRect(0, 0, 100, 40);
    H.Run(P.C(), QStringLiteral("<P ALIGN=\"RIGHT\">x"));
    const TRect Right = P.Ink();
    // Right aligned text must end within 2 pixels of the rectangle's right edge. INDENT 10 moves
    // it 10 pixels right.
    EXPECT_NEAR(Right.Right, 100, 2);
    Sheet Indented;
    H.Run(Indented.C(), QStringLiteral("<P ALIGN=\"RIGHT\" INDENT=\"10\">x"));
    EXPECT_EQ(Indented.Ink().Left, Right.Left + 10);
}

TEST(EsgHTMLEDraw, EmptyTextAndLineBreaks)
{
    Sheet P;
    HtmlCall H;
    const Integer Gh = P.C()->TextHeight(QStringLiteral("gh"));
    // Empty text is not hit, has no width, no links and no mouse link (-1), but still one line's
    // height.
    EXPECT_FALSE(H.HitTest(P.C(), QString(), 5, 5));
    EXPECT_EQ(H.XSize, 0);
    EXPECT_EQ(H.YSize, Gh);
    EXPECT_EQ(H.HyperLinks, 0);
    EXPECT_EQ(H.MouseLink, -1);

    // Each BR becomes a '\r' in the plain text. A trailing BR adds no line, so two lines measure 2
    // * Gh.
    H.Measure(P.C(), QStringLiteral("x<BR>x<BR>"));
    EXPECT_EQ(H.StripVal, QStringLiteral("x\rx\r"));
    EXPECT_EQ(H.YSize, 2 * Gh);
}

TEST(EsgHTMLEDraw, LinksAndHitTesting)
{
    Sheet P;
    HtmlCall H;
    const String S = QStringLiteral("<A HREF=\"u1\">a</A> <A HREF=\"u2\">b</A>");
    // FocusLink 0 selects the first anchor, u1. The hit test below reports the second anchor as
    // MouseLink 2.
    H.FocusLink = 0;
    H.Run(P.C(), S);
    EXPECT_EQ(H.HyperLinks, 2);
    EXPECT_EQ(H.FocusAnchor, QStringLiteral("u1"));

    // Text starts one pixel into the rectangle. The second link therefore begins at 1 plus the
    // width of "a ", and the point one pixel further in hits it.
    const Integer BLeft = 1 + P.C()->TextWidth(QStringLiteral("a "));
    const Integer Y = P.C()->TextHeight(QStringLiteral("gh")) / 2;
    EXPECT_TRUE(H.HitTest(P.C(), S, BLeft + 1, Y));
    EXPECT_EQ(H.MouseLink, 2);
    EXPECT_EQ(H.AnchorVal, QStringLiteral("u2"));
    EXPECT_EQ(H.HoverRect.Left, BLeft);
    EXPECT_EQ(H.HoverRect.Right, BLeft + P.C()->TextWidth(QStringLiteral("b")));

    HtmlCall Miss;
    // A fresh HtmlCall, so MouseLink -1 comes from this miss and not from the earlier hit.
    EXPECT_FALSE(Miss.HitTest(P.C(), S, 150, Y));
    EXPECT_EQ(Miss.MouseLink, -1);
}

TEST(EsgHTMLEDraw, WordWrapAndEllipsis)
{
    Sheet P;
    HtmlCall H;
    const Integer Gh = P.C()->TextHeight(QStringLiteral("gh"));
    // Room for "aaa " plus 3 pixels, so "bbb" wraps to a second line.
    H.R = TRect(0, 0, P.C()->TextWidth(QStringLiteral("aaa ")) + 3, 100);
    H.Measure(P.C(), QStringLiteral("aaa bbb"));
    EXPECT_EQ(H.YSize, 2 * Gh);

    H.WordWrap = false;
    H.Measure(P.C(), QStringLiteral("aaa bbb"));
    EXPECT_EQ(H.YSize, Gh);
    Sheet Cut;
    H.Run(Cut.C(), QStringLiteral("aaa bbb"));
    // Without wrapping the text stays on one line, and no pixel is drawn past the rectangle's
    // right edge.
    EXPECT_LE(Cut.Ink().Right, H.R.Right);

    // A word wider than the rectangle stands alone on its line.
    HtmlCall Long;
    Long.R = TRect(0, 0, P.C()->TextWidth(QStringLiteral("aaa")) + 3, 100);
    // The long word takes a line of its own between "aaa" and "bb", three lines in all.
    Long.Measure(P.C(), QStringLiteral("aaa wwwwwwwwwwww bb"));
    EXPECT_EQ(Long.YSize, 3 * Gh);
}

TEST(EsgHTMLEDraw, CheckHeightMeasuresEveryLineDrawingStopsAtTheBottom)
{
    Sheet P;
    HtmlCall H;
    const Integer Gh = P.C()->TextHeight(QStringLiteral("gh"));
    // Two and a half lines high. Measuring counts all four lines, while drawing stops after the
    // two that fit whole, and so does the height it reports.
    H.R = TRect(0, 0, 200, Gh * 2 + Gh / 2);
    const String S = QStringLiteral("a<BR>b<BR>c<BR>d");
    H.Measure(P.C(), S);
    EXPECT_EQ(H.YSize, 4 * Gh);
    H.Run(P.C(), S);
    EXPECT_EQ(H.YSize, 2 * Gh);
    EXPECT_LE(P.Ink().Bottom, 2 * Gh);
}

// A picture container with one picture of the given file bytes.
struct OnePicture {
    OnePicture(const char* Name, const QByteArray& Data) : Container(nullptr)
    {
        // The item is named in capitals, while the tests ask for it in lower case, as in SRC="pic"
        // and SRC="wmf".
        TPictureItem* Item = Container.Items()->Add();
        Item->SetName(QString::fromLatin1(Name));
        Item->Picture()->LoadFromBytes(Data);
    }
    // One 16 x 16 red PNG named "pic".
    OnePicture() : OnePicture("PIC", RedPng()) { }
    // Encodes a 16 x 16 image filled with red as PNG bytes in memory.
    static QByteArray RedPng()
    {
        QImage Image(16, 16, QImage::Format_ARGB32);
        Image.fill(Qt::red);
        QByteArray Data;
        QBuffer Buffer(&Data);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "PNG");
        return Data;
    }
    TPictureContainer Container;
};

TEST(EsgHTMLEDraw, ImagesScaleToTheirWidthAndTheResolution)
{
    OnePicture Pic;
    Sheet P;
    HtmlCall H;
    H.Container = &Pic.Container;
    // WIDTH 32 doubles the 16 pixel picture, and the height follows to 32 as well.
    const String S = QStringLiteral("<IMG SRC=\"pic\" WIDTH=\"32\">");
    H.Run(P.C(), S);
    EXPECT_EQ(H.XSize, 32);
    EXPECT_EQ(H.YSize, 32);
    const TRect Ink = P.Ink();
    EXPECT_EQ(Ink.Right - Ink.Left, 32);
    EXPECT_EQ(Ink.Bottom - Ink.Top, 32);

    Sheet Fine;
    // At 120 dots per inch the same WIDTH measures 40, which is 32 * 120 / 96.
    Fine.B.Image().setDotsPerMeterX(4724);  // 120 dots per inch
    Fine.B.Image().setDotsPerMeterY(4724);
    H.Measure(Fine.C(), S);
    EXPECT_EQ(H.XSize, 40);
    EXPECT_EQ(H.YSize, 40);
}

// A picture whose data did not decode is 0 x 0: scaling it to a given width
// or height must not divide by its size, and it takes no room.
TEST(EsgHTMLEDraw, APictureWithoutDataTakesNoRoom)
{
    TPictureContainer Container(nullptr);
    Container.Items()->Add()->SetName(QStringLiteral("EMPTY"));
    Sheet P;
    HtmlCall H;
    H.Container = &Container;
    H.Measure(P.C(), QStringLiteral("ab"));
    const Integer TextWidth = H.XSize;
    ASSERT_GT(TextWidth, 0);
    // Whichever size attributes are given, the picture adds no width to the text after it.
    for (const char* Size : {"WIDTH=\"32\"", "HEIGHT=\"32\"", "WIDTH=\"32\" HEIGHT=\"32\""}) {
        SCOPED_TRACE(Size);
        H.Measure(P.C(), QStringLiteral("<IMG SRC=\"empty\" %1>ab").arg(QLatin1String(Size)));
        EXPECT_EQ(H.XSize, TextWidth);
    }
}

TEST(EsgHTMLEDraw, CheckBoxControls)
{
    const String Checked = QStringLiteral("<CONTROL TYPE=\"CHECK\" WIDTH=\"20\" ID=\"c1\" VALUE=\"TRUE\">");
    const String Clear = QStringLiteral("<CONTROL TYPE=\"CHECK\" WIDTH=\"20\" ID=\"c1\" VALUE=\"FALSE\">");
    // Both with and without themes, a checked box must draw differently from a clear one, and a
    // clear one differently from nothing. Themes are switched back on afterwards.
    for (const bool Themed : {true, false}) {
        SetThemesEnabled(Themed);
        EXPECT_NE(Drawn(Checked), Drawn(Clear)) << "themed " << Themed;
        EXPECT_NE(Drawn(Clear), Drawn(QString())) << "themed " << Themed;
    }
    SetThemesEnabled(true);

    Sheet P;
    HtmlCall H;
    const Integer Gh = P.C()->TextHeight(QStringLiteral("gh"));
    // The point lies 5 pixels into the box drawn right after "x". The hit reports "ctrl" as its
    // anchor with the control's ID, VALUE and TYPE.
    EXPECT_TRUE(H.HitTest(P.C(), QStringLiteral("x") + Checked, 1 + P.C()->TextWidth(QStringLiteral("x")) + 5,
                          Gh / 2 + 2));
    EXPECT_EQ(H.AnchorVal, QStringLiteral("ctrl"));
    EXPECT_EQ(H.CID, QStringLiteral("c1"));
    EXPECT_EQ(H.CV, QStringLiteral("TRUE"));
    EXPECT_EQ(H.CT, QStringLiteral("CHECK"));
    EXPECT_GT(H.CtrlRect.Width(), 0);

    HtmlCall NoWidth;
    // A control without WIDTH takes no room: the line is as wide as "xy", the point where it would
    // start is no hit, and no ID is reported.
    const String Bare = QStringLiteral("x<CONTROL TYPE=\"CHECK\" ID=\"c2\">y");
    NoWidth.Measure(P.C(), Bare);
    EXPECT_EQ(NoWidth.XSize, P.C()->TextWidth(QStringLiteral("x")) + P.C()->TextWidth(QStringLiteral("y")));
    EXPECT_FALSE(NoWidth.HitTest(P.C(), Bare, 1 + P.C()->TextWidth(QStringLiteral("x")), Gh / 2));
    EXPECT_TRUE(NoWidth.CID.isEmpty());
}

TEST(EsgHTMLEDraw, CanvasStateIsKept)
{
    Sheet P;
    TCanvas* C = P.C();
    C->Font()->SetName(QStringLiteral("Sans"));
    C->Font()->SetSize(10);
    C->Pen()->SetColor(clMaroon);
    C->Pen()->SetWidth(2);
    C->Brush()->SetColor(clTeal);
    C->Brush()->SetStyle(bsSolid);
    HtmlCall H;
    // Many state-changing tags run in one text. Afterwards the canvas must have its font, pen and
    // brush exactly as they were set before the call.
    H.Run(C, QStringLiteral("<B><I><FONT FACE=\"Serif\" SIZE=\"5\" COLOR=\"clRed\" BGCOLOR=\"clBlue\">x<R A=\"90\">y"
                            "<HR><EW>z<CONTROL TYPE=\"EDIT\" WIDTH=\"30\" VALUE=\"v\"><A HREF=\"h\">q"));
    EXPECT_EQ(C->Font()->Name(), QStringLiteral("Sans"));
    EXPECT_EQ(C->Font()->Size(), 10);
    EXPECT_EQ(C->Font()->Style(), TFontStyles());
    EXPECT_EQ(C->Font()->Color(), clBlack);
    EXPECT_EQ(C->Font()->Orientation(), 0);
    EXPECT_EQ(C->Pen()->Color(), clMaroon);
    EXPECT_EQ(C->Pen()->Width(), 2);
    EXPECT_EQ(C->Brush()->Color(), clTeal);
    EXPECT_EQ(C->Brush()->Style(), bsSolid);
}

// A placeable WMF of 16 x 16 pixels that selects a red brush and fills
// itself with it.
static QByteArray RedWmf()
{
    QByteArray B;
    // Appends each 16 bit word low byte first.
    const auto Put = [&B](std::initializer_list<quint16> Words) {
        for (const quint16 W : Words) {
            B.append(char(W & 0xFF));
            B.append(char(W >> 8));
        }
    };
    Put({0xCDD7, 0x9AC6, 0, 0, 0, 16, 16, 96, 0, 0, 0}); // placeable: 16 x 16 at 96 an inch
    Put({1, 9, 0x300, 30, 0, 1, 7, 0, 0});               // header: 30 words, 1 object
    Put({7, 0, 0x02FC, 0, 0x00FF, 0, 0});                // CreateBrushIndirect: solid red
    Put({4, 0, 0x012D, 0});                              // SelectObject 0
    Put({7, 0, 0x041B, 16, 16, 0, 0});                   // Rectangle
    Put({3, 0, 0});                                      // end
    return B;
}

// The text after a metafile picture is drawn as it would be without it:
// the picture's brush does not fill the text's background.
TEST(EsgHTMLEDraw, TextAfterAMetafileKeepsTheCanvasBrush)
{
    OnePicture Pic("WMF", RedWmf());
    Sheet P;
    HtmlCall H;
    H.Container = &Pic.Container;
    // The picture's red must stay within its 16 x 16 box. Only the text after it is looked for to
    // the right of x = 16.
    H.Run(P.C(), QStringLiteral("<IMG SRC=\"wmf\">WWW text"));
    // Red stays inside the picture (its outline is the default black pen).
    const TRect Red = P.BoxOf(clRed);
    EXPECT_GT(Red.Right, 0);
    EXPECT_LE(Red.Right, 16);
    EXPECT_LE(Red.Bottom, 16);
    EXPECT_NE(P.Box([](TColor Pixel) { return Pixel == clBlack; }, 16).Right, 0) << "the text is drawn";
    // After the call the brush style must be the clear one that Sheet set.
    EXPECT_EQ(P.C()->Brush()->Style(), bsClear);
}

TEST(EsgHTMLEDraw, PathologicalTextsReturn)
{
    OnePicture Pic;
    Sheet P;
    // Two hundred nested list items, and a long text of 6250 runs of "word <b>bold</b> ".
    const String Repeated = QStringLiteral("<LI><LI>x").repeated(200);
    const String Long = QStringLiteral("word <b>bold</b> ").repeated(6250);
    const String Cases[] = {
        QStringLiteral("ab<IMG SRC=\"pic\" WIDTH=\"99\">cd<IMG SRC=\"pic\" WIDTH=\"99\">"),
        QStringLiteral("ab<CONTROL TYPE=\"EDIT\" WIDTH=\"99\">cd<CONTROL TYPE=\"EDIT\" WIDTH=\"99\">"),
        Repeated,
        QStringLiteral("a<b"),
        QStringLiteral("<"),
        QStringLiteral("\x01\x02<\x03>") + QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00),
    };
    // Each text is run in a normal, an empty and a 1 x 1 rectangle, with and without CheckHeight.
    // Every run must return a positive height.
    const TRect Rects[] = {TRect(0, 0, 100, 100), TRect(0, 0, 0, 0), TRect(0, 0, 1, 1)};
    for (const String& S : Cases)
        for (const TRect& R : Rects)
            for (const bool CheckHeight : {false, true}) {
                HtmlCall H;
                H.Container = &Pic.Container;
                H.R = R;
                H.CheckHeight = CheckHeight;
                H.Run(P.C(), S);
                EXPECT_GT(H.YSize, 0);
            }
    // A long text is measured whole (every run once in the plain text) and
    // drawn as far as the rectangle goes.
    HtmlCall H;
    H.Measure(P.C(), Long);
    // Measuring must keep the plain text of the whole long text, which is as long as
    // HTMLPlainText's. Its height must exceed 1000 pixels.
    EXPECT_EQ(H.StripVal.size(), HTMLPlainText(Long).size());
    EXPECT_GT(H.YSize, 1000);
    H.WordWrap = false;
    H.Run(P.C(), Long);
    EXPECT_GT(H.YSize, 0);
}

// The tags and modes that change where, how large and in what colour text
// and images are drawn, one case each.
TEST(EsgHTMLEDraw, TagAndModeEffects)
{
    Sheet Plain;
    TCanvas* Ref = Plain.C();
    // Widths and line height are measured on a plain canvas with the same font as the drawing
    // sheets.
    const Integer Gh = Ref->TextHeight(QStringLiteral("gh"));
    const auto W = [&](const char* Text) { return Ref->TextWidth(QString::fromUtf8(Text)); };
    const Integer X1 = 1;  // the text starts 1 pixel into the rectangle
    const Integer Edge = HtmlCall().R.Right;
    const auto NotPaper = [](TColor Pixel) { return Pixel != Paper; };
    // Where a lone "x" draws, used as the reference position for shifted or indented text.
    const TRect PlainX = [] {
        Sheet P;
        HtmlCall().Run(P.C(), QStringLiteral("x"));
        return P.Ink();
    }();
    // The global highlight colours are saved here and restored after all cases, so other tests
    // keep their values.
    const TColor OldBackground = HTMLHighlightColor;
    const TColor OldText = HTMLHighlightTextColor;
    SetHTMLHighlightColors(clYellow, clRed);
    const Qt::LayoutDirection Direction = QGuiApplication::layoutDirection();
    // One all-red 16 x 16 image. "IDX:0" in a text refers to it.
    TImageList Images(nullptr, 16, 16);
    TBitmap Red;
    Red.SetSize(16, 16);
    Red.Canvas()->Brush()->SetColor(clRed);
    Red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Images.Add(&Red, nullptr);
    const char* Anchors = "<A HREF=\"a\">aa</A> <A HREF=\"b\">bb</A>";
    // Hovers link 2, which the checks find behind "bb", the second anchor.
    const auto Hover = [](bool Style) {
        return [Style](HtmlCall& H) {
            H.HoverStyle = Style;
            H.HoverLink = 2;
            H.HoverColor = clYellow;
            H.HoverFontColor = clRed;
        };
    };
    // A resolution factor of 2 should scale the image only in print mode.
    const auto ListImage = [&](bool Print) {
        return [&Images, Print](HtmlCall& H) {
            H.Images = &Images;
            H.Print = Print;
            H.ResFactor = 2.0;
        };
    };
    const auto None = [](HtmlCall&) {};

    struct Case {
        const char* What;
        const char* Text;
        std::function<void(HtmlCall&)> Setup;
        std::function<void(Sheet&, const HtmlCall&)> Check;
    };
    const Case Cases[] = {
        {"HI fills behind its text and colours it", "xx<HI>yy</HI>", None,
         [&](Sheet& P, const HtmlCall&) {
             const TRect Back = P.BoxOf(clYellow);
             EXPECT_EQ(Back.Left, X1 + W("xx"));
             EXPECT_EQ(Back.Right, X1 + W("xx") + W("yy"));
             EXPECT_GE(P.BoxOf(clRed).Left, Back.Left);
             EXPECT_LE(P.BoxOf(clBlack).Right, Back.Left);
         }},
        {"SUB lowers its text by a quarter line and adds that below", "<SUB>x</SUB>", None,
         [&](Sheet& P, const HtmlCall& H) {
             // With a line height of 16 the height is 20, and the text is 4 pixels lower than a
             // plain "x".
             EXPECT_EQ(H.YSize, Gh + Gh / 4);
             EXPECT_EQ(P.Ink().Top, PlainX.Top + Gh / 4);
         }},
        {"SUP raises its text by a quarter line above the rest", "x<SUP>x</SUP>", None,
         [&](Sheet& P, const HtmlCall& H) {
             EXPECT_EQ(H.YSize, Gh + Gh / 4);
             const Integer Second = X1 + W("x");
             // The first "x" starts a quarter line lower than the raised second one.
             EXPECT_EQ(P.Box(NotPaper, 0, Second).Top - P.Box(NotPaper, Second).Top, Gh / 4);
         }},
        {"Z hides its text from the drawing, not from the plain text", "a<Z>b</Z>c", None,
         [&](Sheet& P, const HtmlCall& H) {
             EXPECT_EQ(H.StripVal, QStringLiteral("abc"));
             EXPECT_EQ(H.XSize, W("a") + W("c"));
             // Z leaves a gap of no width, so the drawing equals "a" and "c" side by side.
             EXPECT_EQ(P.Image(), Drawn(QStringLiteral("a<Q>c")));
         }},
        {"BLINK off draws in the starting brush colour, none for a clear brush", "<BLINK>xx</BLINK>", None,
         [&](Sheet& P, const HtmlCall&) { EXPECT_EQ(P.Ink(), TRect(0, 0, 0, 0)); }},
        {"BLINK on draws its text", "<BLINK>xx</BLINK>", [](HtmlCall& H) { H.Blink = true; },
         [&](Sheet& P, const HtmlCall&) { EXPECT_EQ(P.Image(), Drawn(QStringLiteral("xx"))); }},
        {"SHAD draws a copy right and down by the offset", "<SHAD>x</SHAD>",
         [](HtmlCall& H) { H.ShadowOffset = 2; },
         [&](Sheet& P, const HtmlCall&) {
             // The text is drawn where a plain "x" is. The gray copy ends 2 pixels further right
             // and lower.
             EXPECT_EQ(P.BoxOf(clBlack), PlainX);
             const TRect Shadow = P.BoxOf(clGray);
             EXPECT_EQ(Shadow.Right, PlainX.Right + 2);
             EXPECT_EQ(Shadow.Bottom, PlainX.Bottom + 2);
         }},
        {"LI indents 12 pixels and puts the bullet before its text", "<UL><LI>x", None,
         [&](Sheet& P, const HtmlCall& H) {
             // UL adds a line of its own before the item, so the height is two lines. The text
             // then sits one line lower and 12 pixels right of a plain "x", with ink before it
             // from the bullet.
             EXPECT_EQ(H.YSize, 2 * Gh);
             EXPECT_EQ(H.XSize, 12 + W("x"));
             const TRect Text = P.Box(NotPaper, X1 + 12);
             EXPECT_EQ(Text.Left, PlainX.Left + 12);
             EXPECT_EQ(Text.Top, PlainX.Top + Gh);
             EXPECT_GT(P.Box(NotPaper, 0, X1 + 12).Width(), 0);
         }},
        {"LI of the second level indents 24 pixels, its bullet 12", "<UL><UL><LI>x", None,
         [&](Sheet& P, const HtmlCall& H) {
             EXPECT_EQ(H.YSize, 3 * Gh);
             EXPECT_EQ(H.XSize, 24 + W("x"));
             EXPECT_EQ(P.Box(NotPaper, X1 + 24).Left, PlainX.Left + 24);
             // At the second level nothing is drawn in the first 12 pixels. The bullet lies
             // between 12 and 24.
             EXPECT_EQ(P.Box(NotPaper, 0, X1 + 12).Width(), 0);
             EXPECT_GT(P.Box(NotPaper, X1 + 12, X1 + 24).Width(), 0);
         }},
        {"hover style styles only the hovered anchor", Anchors, Hover(true),
         [&](Sheet& P, const HtmlCall&) {
             const TRect Back = P.BoxOf(clYellow);
             EXPECT_EQ(Back.Left, X1 + W("aa") + W(" "));
             EXPECT_EQ(Back.Right, X1 + W("aa") + W(" ") + W("bb"));
             EXPECT_GE(P.BoxOf(clRed).Left, Back.Left);
             // The first anchor keeps the link colour blue, and all its blue ends before the
             // hovered anchor's background starts.
             EXPECT_LE(P.BoxOf(clBlue).Right, Back.Left);  // the link colour
         }},
        {"without hover style every anchor is styled", Anchors, Hover(false),
         [&](Sheet& P, const HtmlCall&) {
             // Background starts at the first anchor, and no blue link colour is left.
             EXPECT_EQ(P.BoxOf(clYellow).Left, X1);
             EXPECT_EQ(P.Count(clBlue), 0);
         }},
        {"list images keep their size outside print mode", "<IMG SRC=\"IDX:0\">x", ListImage(false),
         [&](Sheet& P, const HtmlCall& H) {
             EXPECT_EQ(H.XSize, 16 + W("x"));
             EXPECT_EQ(P.BoxOf(clRed), TRect(X1, 0, X1 + 16, 16));
         }},
        {"print mode scales list images by the factor, not their room", "<IMG SRC=\"IDX:0\">x", ListImage(true),
         [&](Sheet& P, const HtmlCall& H) {
             // Drawn 32 x 32 at factor 2, yet measured at 16 wide.
             EXPECT_EQ(H.XSize, 16 + W("x"));
             EXPECT_EQ(P.BoxOf(clRed), TRect(X1, 0, X1 + 32, 32));
         }},
        {"right to left lays runs out leftwards from the right edge", "a<B>b</B>",
         [](HtmlCall& H) {
             H.BiDiMode = 1;
             // Changes the application-wide direction. The loop resets it after every case, so
             // later cases draw left to right.
             QGuiApplication::setLayoutDirection(Qt::RightToLeft);
         },
         [&](Sheet& P, const HtmlCall& H) {
             // "a" is expected to end at the right edge, 200. It must look exactly as "a" alone
             // drawn the same way, with the bold "b" left of it and within 30 pixels of the edge.
             const Integer A = Edge - W("a");
             Sheet Alone;
             // A copy, because H is const and its outputs must stay those of the full text.
             HtmlCall(H).Run(Alone.C(), QStringLiteral("a"));
             EXPECT_EQ(P.Box(NotPaper, A), Alone.Ink());
             EXPECT_GT(P.Box(NotPaper, 0, A).Width(), 0);
             EXPECT_GT(P.Box(NotPaper, 0, A).Left, Edge - 30);
         }},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.What);
        Sheet P;
        HtmlCall H;
        // Every case gets a fresh sheet and call, so nothing set by one case carries into the next
        // except global settings, which are restored below.
        K.Setup(H);
        H.Run(P.C(), QString::fromUtf8(K.Text));
        K.Check(P, H);
        QGuiApplication::setLayoutDirection(Direction);
    }
    SetHTMLHighlightColors(OldBackground, OldText);
}

} // namespace
