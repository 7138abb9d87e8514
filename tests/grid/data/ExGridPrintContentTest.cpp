// What printed cells hold besides plain text: mini-HTML, rotated text, link
// texts, pictures and other graphics, cells merged over several rows; and
// the column grid's scaling.
// Suites: ExGridPrintContentTest; ExColumnGridScaleTest.
#include "ExGridPrintFixture.h"

#include "grid/control/ExCGrid.h"
#include "rtl/ImgList.h"

#include <QBuffer>

namespace {

// Helpers that measure a printed page as an image: the box around its ink, counts of pixels near a
// colour, and a cell's pixel box built from the column indents and a fixed row pitch.
class ExGridPrintContentTest : public ExGridPrintTest {
protected:
    // Two by two cells without texts or lines, but the one at (1, 1).
    void MakeOne(const String& Text)
    {
        G.SetColCount(2);
        G.SetRowCount(2);
        G.SetFixedCols(0);
        G.SetFixedRows(0);
        G.SetCells(1, 1, Text);
        PS()->SetBorders(pbNoborder);
    }
    // The box around the ink of a page, in pixels.
    static QRect Ink(const QImage& I)
    {
        // |= grows the box to the union of dark pixels. A blank page leaves the box empty, which
        // the tests check with isEmpty.
        QRect Box;
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = 0; X < I.width(); ++X)
                if (Dark(I, QPoint(X, Y)))
                    Box |= QRect(X, Y, 1, 1);
        return Box;
    }
    // The pixels of the colour inside the box of the first page.
    int CountColour(const QRect& Box, QColor Colour)
    {
        const QImage I = Image(1);
        int N = 0;
        // The bounds are inclusive, matching QRect's right() and bottom().
        for (int Y = Box.top(); Y <= Box.bottom(); ++Y)
            for (int X = Box.left(); X <= Box.right(); ++X)
                N += ColourNear(QColor(I.pixel(X, Y)), Colour);
        return N;
    }
    static bool ColourNear(QColor A, QColor B)
    {
        // Each channel may differ by up to 39, so anti-aliased shades still count; (230, 20, 20)
        // is near pure red.
        return std::abs(A.red() - B.red()) < 40 && std::abs(A.green() - B.green()) < 40 &&
               std::abs(A.blue() - B.blue()) < 40;
    }
    // Cell (C, R) of the first page in pixels, with rows of Pitch.
    QRect CellBox(Integer C, Integer R, Integer RowPitch)
    {
        // Rows run downward as negative logical y: with a pitch of 50, row 3 spans -150 to -200.
        // Shrinking the box by 2 pixels on each side keeps grid lines out of it.
        const QPoint TopLeft = Pixel(G.Indents[C], -R * RowPitch);
        const QPoint BottomRight = Pixel(G.Indents[C + 1], -(R + 1) * RowPitch);
        return QRect(TopLeft, BottomRight).adjusted(2, 2, -2, -2);
    }
};

// Makes B a square of Size filled with one colour and returns its address, so calls can pass it
// straight on. B must outlive every use of that pointer.
TBitmap* FilledBitmap(TBitmap& B, Integer Size, TColor Colour)
{
    B.SetSize(Size, Size);
    B.Canvas()->Brush()->SetColor(Colour);
    B.Canvas()->FillRect(TRect(0, 0, Size, Size));
    return &B;
}

} // namespace

TEST_F(ExGridPrintContentTest, MiniHTMLCellsPrintTheirTextWithoutTags)
{
    MakeOne(QStringLiteral("<b>bold</b> and <i>more</i>"));
    // With EnableHTML the tags are parsed, so the page text holds the words but not the tags.
    G.SetEnableHTML(true);
    G.Print();
    const QString T = Text(1);
    for (const char* Word : {"bold", "and", "more"})
        EXPECT_TRUE(T.contains(QLatin1String(Word))) << T.toStdString();
    EXPECT_FALSE(T.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(T.contains(QStringLiteral("</i>")));
    // The column is measured by the renderer: wide enough for the text.
    const QRect Box = Ink(Image(1));
    // Indents[2] is the right edge of column 1; ink ending there means the column fits the
    // rendered text.
    EXPECT_LE(Box.right(), Pixel(G.Indents[2], 0).x());

    // With HTML off, the tags print as literal text.
    G.SetEnableHTML(false);
    G.Print();
    EXPECT_TRUE(Text(1).contains(QStringLiteral("<b>bold</b>")));
}

TEST_F(ExGridPrintContentTest, APreviewDrawsMiniHTMLInsideItsCell)
{
    MakeOne(QStringLiteral("<FONT COLOR=\"#ff0000\">WWWW</FONT>"));
    G.SetEnableHTML(true);
    TBitmap B;
    // 794 x 1123 pixels is A4 at 96 dpi.
    B.SetSize(794, 1123);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(TRect(0, 0, 794, 1123));
    G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123));
    // Under MM_LOMETRIC the indents map to device pixels. The map mode is set back to MM_TEXT
    // before the image is read.
    B.Canvas()->SetMapMode(MM_LOMETRIC);
    const TPoint Left = B.Canvas()->LPtoDP(TPoint(G.Indents[1], 0));
    const TPoint Right = B.Canvas()->LPtoDP(TPoint(G.Indents[2], 0));
    B.Canvas()->SetMapMode(MM_TEXT);
    const QImage I = B.ToImage();
    QRect Red;
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
            if (ColourNear(QColor(I.pixel(X, Y)), QColor(255, 0, 0)))
                Red |= QRect(X, Y, 1, 1);
    ASSERT_FALSE(Red.isEmpty());
    // All red ink must lie between column 1's two edges.
    EXPECT_GE(Red.left(), Left.X);
    EXPECT_LE(Red.right(), Right.X);
}

TEST_F(ExGridPrintContentTest, RichTextCellsPrintTheirText)
{
    // Rich text prints its words without its control words.
    MakeOne(QStringLiteral("{\\rtf1\\ansi Plain {\\b rich} words}"));
    G.Print();
    const QString T = Text(1);
    EXPECT_TRUE(T.contains(QStringLiteral("rich"))) << T.toStdString();
    EXPECT_TRUE(T.contains(QStringLiteral("words")));
    EXPECT_FALSE(T.contains(QStringLiteral("rtf1")));
}

TEST_F(ExGridPrintContentTest, AMiniHTMLTitleIsOneBlockAboveTheRows)
{
    Make(3, 3);
    PS()->SetTitle(ppTopLeft);
    // Two title lines with mini-HTML: both print without tags and above the line holding "1,0".
    PS()->TitleLines()->Add(QStringLiteral("<b>Report</b> of"));
    PS()->TitleLines()->Add(QStringLiteral("<i>the gateway</i>"));
    G.Print();
    const QStringList Lines = Text(1).split(QLatin1Char('\n'));
    const auto LineOf = [&](const QString& Word) {
        for (int I = 0; I < Lines.size(); ++I)
            if (Lines[I].contains(Word))
                return I;
        return -1;
    };
    EXPECT_GE(LineOf(QStringLiteral("Report")), 0) << Text(1).toStdString();
    EXPECT_GE(LineOf(QStringLiteral("gateway")), 0);
    EXPECT_EQ(LineOf(QStringLiteral("<")), -1);
    EXPECT_LT(LineOf(QStringLiteral("gateway")), LineOf(QStringLiteral("1,0")));
}

TEST_F(ExGridPrintContentTest, RotatedTextIsPrintedTurnedInsideItsCell)
{
    MakeOne(QStringLiteral("Turned text"));
    G.Print();
    const QRect Flat = Ink(Image(1));
    ASSERT_FALSE(Flat.isEmpty());
    // Flat text is more than twice as wide as high, and after a 90 degree turn the ratio flips.
    EXPECT_GT(Flat.width(), 2 * Flat.height());

    G.AddRotated(1, 1, 90, QStringLiteral("Turned text"));
    G.Print();
    const QRect Turned = Ink(Image(1));
    ASSERT_FALSE(Turned.isEmpty());
    EXPECT_GT(Turned.height(), 2 * Turned.width());
    // The turned text stays within column 1's edges.
    EXPECT_GE(Turned.left(), Pixel(G.Indents[1], 0).x());
    EXPECT_LE(Turned.right(), Pixel(G.Indents[2], 0).x());
    // The row grew to the turned text's length.
    EXPECT_NEAR(Turned.height(), Flat.width(), Flat.width() / 5);
}

TEST_F(ExGridPrintContentTest, LinksPrintWithoutTheirSchemeUnlessShownInFull)
{
    MakeOne(QStringLiteral("http://example.org/a"));
    G.SetURLShow(true);
    G.Print();
    EXPECT_TRUE(Text(1).contains(QStringLiteral("example.org/a")));
    EXPECT_FALSE(Text(1).contains(QStringLiteral("http:")));
    G.SetURLFull(true);
    G.Print();
    EXPECT_TRUE(Text(1).contains(QStringLiteral("http://example.org/a")));
}

TEST_F(ExGridPrintContentTest, ACellMergedOverThreeRowsFillsTheirHeight)
{
    Make(3, 6);
    // Screen rows far lower than the printed ones.
    for (Integer R = 0; R < 6; ++R)
        G.SetRowHeights(R, 12);
    // Only cell (1, 1) is red, and rows are set far shorter on screen than in print.
    G.SetColors(1, 1, clRed);
    const Integer RowPitch = Pitch();
    G.Print();
    // Unmerged, row 3 of column 1 holds no red.
    EXPECT_EQ(CountColour(CellBox(1, 3, RowPitch), QColor(255, 0, 0)), 0);

    // Merged over rows 1 to 3, the red covers more than half of row 3's box but does not reach row
    // 4.
    G.MergeCells(1, 1, 1, 3);
    G.Print();
    const QRect Third = CellBox(1, 3, RowPitch);
    EXPECT_GT(CountColour(Third, QColor(255, 0, 0)), Third.width() * Third.height() / 2);
    EXPECT_EQ(CountColour(CellBox(1, 4, RowPitch), QColor(255, 0, 0)), 0);
    // No line between the merged rows.
    const QImage I = Image(1);
    // Column 1's middle at the boundary between rows 1 and 2. This pixel and the one below it must
    // both be red, meaning no grid line was drawn between the merged rows.
    const QPoint Between = Pixel((G.Indents[1] + G.Indents[2]) / 2, -2 * RowPitch);
    EXPECT_TRUE(ColourNear(QColor(I.pixel(Between)), QColor(255, 0, 0)));
    EXPECT_TRUE(ColourNear(QColor(I.pixel(Between + QPoint(0, 1))), QColor(255, 0, 0)));
}

TEST_F(ExGridPrintContentTest, PicturesAndIconsArePrintedWithPrintGraphics)
{
    Make(3, 3);
    TBitmap Red;
    G.AddBitmap(1, 1, FilledBitmap(Red, 16, clRed), false, haLeft, vaTop);
    TBitmap Blue;
    FilledBitmap(Blue, 16, clBlue);
    QByteArray Ico;
    // The blue bitmap is saved as ICO bytes into memory and loaded back as an icon.
    QBuffer Buffer(&Ico);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Blue.ToImage().save(&Buffer, "ICO"));
    TIcon Icon;
    Icon.LoadFromBytes(Ico);
    G.AddIcon(2, 1, &Icon, haLeft, vaTop);
    const Integer RowPitch = Pitch();

    G.Print();
    // Without PrintGraphics the bitmap is left out of the print.
    EXPECT_EQ(CountColour(CellBox(1, 1, RowPitch), QColor(255, 0, 0)), 0);

    PS()->SetPrintGraphics(true);
    G.Print();
    // 16 screen pixels are 4.2 mm: about 21 x 21 probe pixels.
    EXPECT_GT(CountColour(CellBox(1, 1, RowPitch), QColor(255, 0, 0)), 300);
    EXPECT_GT(CountColour(CellBox(2, 1, RowPitch), QColor(0, 0, 255)), 300);
}

TEST_F(ExGridPrintContentTest, ImageListEntriesAndPicturesArePrinted)
{
    Make(4, 3);
    // The list holds 16 x 16 entries: index 0 is red and index 1 is green.
    TImageList Images(nullptr, 16, 16);
    TBitmap Red, Green, Yellow;
    Images.Add(FilledBitmap(Red, 16, clRed), nullptr);
    Images.Add(FilledBitmap(Green, 16, clLime), nullptr);
    G.SetGridImages(&Images);
    G.AddImageIdx(1, 1, 0, haLeft, vaTop);
    // A data image shows the entry its text names.
    G.SetCells(2, 1, QStringLiteral("1"));
    G.AddDataImage(2, 1, 0, haLeft, vaTop);
    TPicture Picture;
    Picture.SetGraphic(FilledBitmap(Yellow, 16, clYellow));
    G.AddPicture(3, 1, &Picture, false, noStretch, 0, haLeft, vaTop);
    PS()->SetPrintGraphics(true);
    G.Print();
    const Integer RowPitch = Pitch();
    struct Case {
        Integer Col;
        QColor Colour;
    };
    // clLime is checked as (0, 255, 0) and clYellow as (255, 255, 0).
    for (const Case& C : {Case{1, QColor(255, 0, 0)}, Case{2, QColor(0, 255, 0)}, Case{3, QColor(255, 255, 0)}})
        EXPECT_GT(CountColour(CellBox(C.Col, 1, RowPitch), C.Colour), 300) << C.Col;
    // Images is a local object, so the grid's pointer to it is cleared before it goes away.
    G.SetGridImages(nullptr);
}

TEST_F(ExGridPrintContentTest, ProgressBarsNodesAndRadioGroupsArePrinted)
{
    Make(4, 4);
    G.SetCells(1, 1, QStringLiteral("50"));
    G.AddProgress(1, 1, clRed, clWhite);
    G.SetCells(2, 1, String());
    auto Options = std::make_unique<TStringList>();
    Options->Add(QStringLiteral("A"));
    Options->Add(QStringLiteral("B"));
    G.AddRadio(2, 1, 1, 0, Options.get());
    PS()->SetPrintGraphics(true);
    PS()->SetNoAutoSize(true);
    G.Print();
    const Integer RowPitch = Pitch();
    const QRect Bar = CellBox(1, 1, RowPitch);
    // The two halves leave an 8-pixel gap around the middle, so the edge of the fill counts in
    // neither.
    const QRect LeftHalf(Bar.left(), Bar.top(), Bar.width() / 2 - 4, Bar.height());
    const QRect RightHalf(Bar.left() + Bar.width() / 2 + 4, Bar.top(), Bar.width() / 2 - 4, Bar.height());
    // The right half shows red only in the caption over it.
    const int Filled = CountColour(LeftHalf, QColor(255, 0, 0));
    // With the value 50, more than a quarter of the left half is red, while the right half has
    // under a fifth of that amount.
    EXPECT_GT(Filled, LeftHalf.width() * LeftHalf.height() / 4);
    EXPECT_LT(CountColour(RightHalf, QColor(255, 0, 0)), Filled / 5);
    // The options' captions.
    const QString T = Text(1);
    EXPECT_TRUE(T.contains(QStringLiteral("A"))) << T.toStdString();
    EXPECT_TRUE(T.contains(QStringLiteral("B")));

    // The node's square at the left of its empty cell.
    G.SetCells(0, 2, String());
    const auto NodeInk = [&] {
        G.Print();
        const QRect Node = CellBox(0, 2, RowPitch);
        const QImage I = Image(1);
        int Ink = 0;
        // Only the leftmost 12 pixels of the cell are counted, where the node's square is drawn.
        for (int Y = Node.top(); Y <= Node.bottom(); ++Y)
            for (int X = Node.left(); X < Node.left() + 12; ++X)
                Ink += Dark(I, QPoint(X, Y));
        return Ink;
    };
    // Before AddNode the empty cell prints no ink there.
    EXPECT_EQ(NodeInk(), 0);
    G.AddNode(2, 2);
    EXPECT_GT(NodeInk(), 20);
}

TEST(ExColumnGridScaleTest, ScalingPassesThroughTheStringGrid)
{
    TForm Form(nullptr);
    auto* G = new TExColumnGrid(&Form);
    G->SetParent(&Form);
    G->SetColCount(2);
    G->FixedFont()->SetSize(8);
    G->ActiveCellFont()->SetSize(10);
    G->Columns()->Items(1)->Font()->SetSize(12);
    // ChangeScale(3, 2) multiplies font sizes by 3/2: 8 becomes 12, 10 becomes 15, and the
    // column's 12 becomes 18.
    G->ChangeScale(3, 2);
    EXPECT_EQ(G->FixedFont()->Size(), 12);
    EXPECT_EQ(G->ActiveCellFont()->Size(), 15);
    EXPECT_EQ(G->Columns()->Items(1)->Font()->Size(), 18);
    // A factor of 2/2 leaves the sizes as they are.
    G->ChangeScale(2, 2);
    EXPECT_EQ(G->FixedFont()->Size(), 12);
}
