// Printed single-line texts at the grid's text offset with their ellipsis.
#include "ExGridPrintFixture.h"

namespace {

class ExGridPrintTextTest : public ExGridPrintTest {
protected:
    // Two by two cells of 10 mm rows without lines; only (1, 1) holds Text.
    void MakeCell(const String& Text)
    {
        G.SetColCount(2);
        G.SetRowCount(2);
        G.SetFixedCols(0);
        G.SetFixedRows(0);
        G.SetCells(1, 1, Text);
        PS()->SetBorders(pbNoborder);
        PS()->SetUseFixedHeight(true);
        PS()->SetFixedHeight(100);
    }
    // Cell (1, 1) of the first page in pixels.
    QRect CellBox()
    {
        const Integer RowPitch = Pitch();
        return QRect(Pixel(G.Indents[1], -RowPitch), Pixel(G.Indents[2], -2 * RowPitch));
    }
    // The box around the pixels of the first page that are not white.
    QRect PrintedInk()
    {
        G.Print();
        const QImage I = Image(1);
        QRect Box;
        for (int Y = 0; Y < I.height(); ++Y)
            for (int X = 0; X < I.width(); ++X)
                if (qGray(I.pixel(X, Y)) < 230)
                    Box |= QRect(X, Y, 1, 1);
        return Box;
    }
};

// Screen pixels of the text offset as pixels of the probed page.
int ProbePixels(int ScreenPixels) { return int(std::lround(ScreenPixels * 254.0 / 96 / 2)); }

} // namespace

TEST_F(ExGridPrintTextTest, ALineTooLongForItsScreenWidthEndsInAnEllipsis)
{
    MakeCell(QStringLiteral("Temperature of the second channel"));
    G.SetColWidths(1, 60);
    PS()->SetNoAutoSize(true);
    G.Print();
    EXPECT_FALSE(Text(1).contains(QStringLiteral("...")));

    G.SetEnhTextSize(true);
    const QRect Ink = PrintedInk();
    const QString T = Text(1);
    EXPECT_TRUE(T.contains(QStringLiteral("Tem"))) << T.toStdString();
    EXPECT_TRUE(T.contains(QStringLiteral("..."))) << T.toStdString();
    EXPECT_FALSE(T.contains(QStringLiteral("channel"))) << T.toStdString();
    ASSERT_FALSE(Ink.isEmpty());
    EXPECT_TRUE(CellBox().contains(Ink)) << Ink.x() << "," << Ink.width();

    // A line that fits is printed whole; measured columns always fit.
    G.SetCells(1, 1, QStringLiteral("Temp"));
    G.Print();
    EXPECT_FALSE(Text(1).contains(QStringLiteral("...")));
    G.SetCells(1, 1, QStringLiteral("Temperature of the second channel"));
    PS()->SetNoAutoSize(false);
    G.Print();
    EXPECT_TRUE(Text(1).contains(QStringLiteral("channel")));
}

TEST_F(ExGridPrintTextTest, TheTextOffsetPlacesASingleLine)
{
    MakeCell(QStringLiteral("HH"));
    G.SetColWidths(1, 120);
    PS()->SetNoAutoSize(true);
    G.SetEnhTextSize(true);
    G.SetXYOffset(TPoint(2, 2));
    const QRect Near = PrintedInk();
    G.SetXYOffset(TPoint(30, 20));
    const QRect Far = PrintedInk();
    ASSERT_FALSE(Near.isEmpty());
    ASSERT_FALSE(Far.isEmpty());
    EXPECT_NEAR(Far.left() - Near.left(), ProbePixels(28), 2);
    EXPECT_NEAR(Far.top() - Near.top(), ProbePixels(18), 2);

    // Right-aligned text keeps the offset from the right edge unless the
    // offset holds at the top and left only.
    G.CellProperties(1, 1)->SetAlignment(taRightJustify);
    G.CellProperties(1, 1)->SetWordWrap(false);
    const QRect Right = PrintedInk();
    G.SetXYOffsetTopLeftOnly(true);
    const QRect Edge = PrintedInk();
    ASSERT_FALSE(Right.isEmpty());
    EXPECT_NEAR(Edge.right() - Right.right(), ProbePixels(30), 2);
    EXPECT_LE(Edge.right(), CellBox().right());
}
