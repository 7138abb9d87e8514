// The size a cell's text needs: plain lines, wrapped text, mini-HTML, rich
// text and rotated cells, compared with the same font's metrics.
#include "ExGridTestForm.h"

#include "grid/control/ExGrid_RichEdit.h"

#include <cmath>
#include <numbers>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_measure_test {

namespace {

// Fixture for measuring cell text. The expected sizes come from a private font and canvas that
// take the grid's font, so each comparison uses the metrics the grid measures with.
class ExGridMeasureTest : public ::testing::Test {
protected:
    ExGridMeasureTest()
    {
        G.SetColCount(4);
        G.SetRowCount(5);
        // Column 1 is 200 pixels wide; the wrapped-text test subtracts its margins from this
        // width.
        G.SetColWidths(1, 200);
        G.SetRowHeights(1, 60);
    }

    // The width of Text in the grid's font, bold when asked.
    Integer Width(const String& Text, bool Bold = false)
    {
        // Metrics is reset from the grid's font on every call, so a bold request from an earlier
        // call does not carry over.
        Metrics.Assign(G.Font());
        if (Bold)
            Metrics.SetStyle(TFontStyles{fsBold});
        return Face().TextWidth(Text);
    }
    Integer LineHeight()
    {
        Metrics.Assign(G.Font());
        // "gh" has both an ascender and a descender, so its height is a full line.
        return Face().TextHeight("gh");
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;

private:
    // Each measurement copies Metrics into the canvas font first, so Width and LineHeight always
    // measure with the font they just set.
    TCanvas& Face()
    {
        Canvas.Font()->Assign(&Metrics);
        return Canvas;
    }
    TFont Metrics;
    TCanvas Canvas;
};

} // namespace

TEST_F(ExGridMeasureTest, PlainTextMeasuresItsWidestLineByTheLineHeight)
{
    G.SetCells(1, 1, "Hello");
    EXPECT_EQ(G.GetCellTextSize(1, 1, false, false), TSize(Width("Hello"), LineHeight()));
    G.SetCells(1, 1, "a\rlonger");
    // With multi-line cells off, the text after the \r is not measured at all.
    EXPECT_EQ(G.GetCellTextSize(1, 1, false, false), TSize(Width("a"), LineHeight())) << "first line only";
    G.SetMultilinecells("1");
    // With multi-line cells on, the cell is as wide as its widest line, "longer", and as high as
    // two lines.
    EXPECT_EQ(G.GetCellTextSize(1, 1, false, false), TSize(Width("longer"), 2 * LineHeight()));
    G.SetCells(1, 2, "http://example.org");
    G.SetURLShow(true);
    // URLShow alone measures the address without its scheme. URLFull measures it whole.
    EXPECT_EQ(G.GetCellTextSize(1, 2, false, false).cx, Width("example.org")) << "without its scheme";
    G.SetURLFull(true);
    EXPECT_EQ(G.GetCellTextSize(1, 2, false, false).cx, Width("http://example.org"));
}

TEST_F(ExGridMeasureTest, WrappedTextStaysWithinTheCell)
{
    G.SetCells(1, 1, "one two three four five six seven eight nine ten eleven twelve");
    const TSize Wrapped = G.GetCellTextSize(1, 1, true, false);
    // 200 - 4 - 4 = 192 is the widest the wrapped text may be.
    EXPECT_LE(Wrapped.cx, 200 - 4 - 4);
    EXPECT_GT(Wrapped.cy, LineHeight()) << "more than one line";
    const TSize WithButton = G.GetCellTextSize(1, 1, true, true);
    // The button takes another 17 pixels, leaving 175. The narrower width can only keep the line
    // count the same or add lines.
    EXPECT_LE(WithButton.cx, 200 - 4 - 4 - 17);
    EXPECT_GE(WithButton.cy, Wrapped.cy);
}

TEST_F(ExGridMeasureTest, MiniHTMLIsMeasuredWithoutItsTags)
{
    G.SetCells(1, 1, "<b>Hi</b>");
    const TSize HTML = G.GetCellTextSize(1, 1, false, false);
    // The tags are dropped and "Hi" is measured in bold. The size must still be smaller than the
    // raw tag text.
    EXPECT_GE(HTML.cx, Width("Hi", true) + 2);
    EXPECT_LT(HTML.cx, Width("<b>Hi</b>"));
    G.SetEnableHTML(false);
    // With HTML off, the tags are measured as ordinary characters.
    EXPECT_EQ(G.GetCellTextSize(1, 1, false, false).cx, Width("<b>Hi</b>"));
}

TEST_F(ExGridMeasureTest, RichTextMeasuresItsTextThroughTheRichEditor)
{
    G.SetCells(1, 1, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator x;}\\f0\\fs20 Caf\\'e9 \\{x\\}\\par next}");
    const TSize Size = G.GetCellTextSize(1, 1, false, false);
    // The rich text carries its own font table, so the width only has to reach half of the grid
    // font's width.
    EXPECT_GE(Size.cx, Width(QStringLiteral("Caf\u00e9 {x}")) / 2);
    // Two paragraphs must give at least three quarters of two grid lines.
    EXPECT_GE(Size.cy, 2 * LineHeight() * 3 / 4) << "both paragraphs";
    // The rich editor holds the plain text: the hex escape becomes é, the escaped braces become
    // literal braces, and \par becomes CRLF.
    EXPECT_EQ(G.RichEdit()->Text(), QStringLiteral("Caf\u00e9 {x}\r\nnext"));
}

TEST_F(ExGridMeasureTest, ARotatedCellMeasuresItsTurnedBox)
{
    G.SetCells(1, 1, "Rotated text");
    const TSize Upright = G.GetCellTextSize(1, 1, false, false);
    const Integer W = Upright.cx;
    const Integer H = Upright.cy;
    TCellGraphic* Turn = G.CreateCellGraphic(1, 1);
    // Each angle expects the box around the turned W×H rectangle: |W cos| + |H sin| wide and |W
    // sin| + |H cos| high, plus 12.
    for (Integer Angle : {0, 90, 180, 270, 45, 30}) {
        SCOPED_TRACE(Angle);
        Turn->SetAngle(SmallInt(Angle));
        const double S = std::sin(Angle * std::numbers::pi / 180);
        const double C = std::cos(Angle * std::numbers::pi / 180);
        // Each term is rounded before its sign is dropped, so the cosines at 180 and 270 degrees
        // still add positive sizes.
        const auto R = [](double V) { return Integer(std::abs(Round(V))); };
        const TSize Expected(R(W * C) + R(H * S) + 12, R(W * S) + R(H * C) + 12);
        EXPECT_EQ(G.GetCellTextSize(1, 1, false, false), Expected);
    }
    Turn->SetAngle(90);
    // At 90 degrees sin is 1 and cos is 0, so width and height swap: H + 12 by W + 12.
    EXPECT_EQ(G.GetCellTextSize(1, 1, false, false), TSize(H + 12, W + 12));
    Turn->SetAngle(45);
    EXPECT_GT(G.GetCellTextSize(1, 1, false, false).cx, W / 2) << "the box grows, never shrinks to the margin";
}

TEST_F(ExGridMeasureTest, TheCheckBoxOfARightAlignedCellSitsLeftOfItsText)
{
    // Precise checking makes only the box itself a hit, which lets the edge points below decide
    // the result.
    G.MouseActions()->SetPreciseCheckBoxCheck(true);
    G.SetCells(1, 1, "Label");
    G.AddCheckBox(1, 1, false, false);
    G.CellProperties(1, 1)->SetAlignment(taRightJustify);
    const TRect R = G.CellRect(1, 1);
    const Integer S = G.ControlLook()->CheckSize();
    // Right alignment puts the text against the right edge and the box S + 2 pixels to the left of
    // it.
    const Integer Left = R.Right - S - 2 - Width("Label");
    EXPECT_TRUE(G.IsInCheckBox(1, 1, Left, R.Top + 2));
    EXPECT_TRUE(G.IsInCheckBox(1, 1, Left + S - 1, R.Top + 2));
    // Left and Left + S - 1 are inside the box; Left + S and Left - 1 are not, so the box is
    // exactly S pixels wide.
    EXPECT_FALSE(G.IsInCheckBox(1, 1, Left + S, R.Top + 2));
    EXPECT_FALSE(G.IsInCheckBox(1, 1, Left - 1, R.Top + 2));
}

} // namespace ex_grid_measure_test
