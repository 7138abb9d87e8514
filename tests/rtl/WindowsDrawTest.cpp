// The classic frame drawing, pixel by pixel, and the metrics.
#include "rtl/Windows.h"

#include <QApplication>
#include <QStyle>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace windows_draw_test {

namespace {

// A bitmap in a colour of its own ('?') to draw on; Map() names the system
// colours of the classic look one character a pixel.
class Paper {
public:
    // Fills the whole bitmap with RGB(1, 2, 3), which Map() names '.', so a pixel that no drawing
    // call touches reads '.' and any colour missing from the table reads '?'.
    Paper(int W, int H)
    {
        B.SetSize(W, H);
        C()->Brush()->SetColor(RGB(1, 2, 3));
        C()->FillRect(Rect(0, 0, W, H));
    }
    TCanvas* C() { return B.Canvas(); }

    // Each pixel is looked up by exact colour. The table is static, so the system colours are
    // resolved once, on the first call. If two entries resolve to the same colour, the map keeps
    // the first one listed.
    std::vector<std::string> Map()
    {
        static const std::map<TColor, char> Names = {
            {ColorToRGB(clBtnHighlight), 'W'}, {ColorToRGB(cl3DLight), 'L'}, {ColorToRGB(clBtnFace), 'F'},
            {ColorToRGB(clBtnShadow), 'S'},    {ColorToRGB(cl3DDkShadow), 'D'}, {RGB(0, 0, 0), 'K'},
            {RGB(1, 2, 3), '.'}};
        std::vector<std::string> Rows;
        // Rows are Y and characters are X, so a picture is indexed as Picture[row][column].
        for (int Y = 0; Y < B.Height(); ++Y) {
            std::string Row;
            for (int X = 0; X < B.Width(); ++X) {
                const auto It = Names.find(C()->Pixels(X, Y));
                Row += It == Names.end() ? '?' : It->second;
            }
            Rows.push_back(Row);
        }
        return Rows;
    }

    TBitmap B;
};

using Picture = std::vector<std::string>;

// The map of a frame control drawn over the whole of a W x H paper.
Picture FrameControl(int W, int H, UINT Type, UINT State)
{
    // The frame control fills the whole paper, so a picture's size equals W x H.
    Paper P(W, H);
    TRect R(0, 0, W, H);
    DrawFrameControl(P.C(), R, Type, State);
    return P.Map();
}

} // namespace

TEST(WindowsDraw, EdgesAreLightAtTheTopLeftAndDarkAtTheBottomRight)
{
    struct Case {
        const char* Name;
        UINT Edge, Flags;
        Picture Expected;
    };
    // Every picture is 5 rows of 6 characters, matching Paper(6, 5). In "raised", the outer ring
    // is light at top-left and dark shadow at bottom-right, and the inner ring is highlight and
    // shadow. Without BF_MIDDLE the 2 x 1 inside stays '.', while BF_SOFT swaps the top-left pair
    // to highlight and light.
    const Case Cases[] = {
        {"raised soft button", EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE,
         {"WWWWWD", "WLLLSD", "WLFFSD", "WSSSSD", "DDDDDD"}},
        {"raised", EDGE_RAISED, BF_RECT, {"LLLLLD", "LWWWSD", "LW..SD", "LSSSSD", "DDDDDD"}},
        {"sunken", EDGE_SUNKEN, BF_RECT | BF_MIDDLE, {"SSSSSW", "SDDDLW", "SDFFLW", "SLLLLW", "WWWWWW"}},
        {"flat", EDGE_RAISED, BF_RECT | BF_FLAT, {"SSSSSS", "SFFFFS", "SF..FS", "SFFFFS", "SSSSSS"}},
        {"left and top only", BDR_SUNKENOUTER, BF_LEFT | BF_TOP, {"SSSSSS", "S.....", "S.....", "S.....", "S....."}},
    };
    for (const Case& C : Cases) {
        Paper P(6, 5);
        TRect R(0, 0, 6, 5);
        // A drawn edge reports success, and the picture is compared per case with its name
        // attached to any failure.
        EXPECT_TRUE(DrawEdge(P.C(), R, C.Edge, C.Flags));
        EXPECT_EQ(P.Map(), C.Expected) << C.Name;
        EXPECT_EQ(R, TRect(0, 0, 6, 5)) << "without BF_ADJUST the rectangle stays";
    }
}

TEST(WindowsDraw, AdjustLeavesTheInsideAndEmptyRectanglesDrawNothing)
{
    Paper P(6, 5);
    TRect R(0, 0, 6, 5);
    // EDGE_SUNKEN has two one-pixel borders, so BF_ADJUST moves each side in by 2: (0 + 2, 0 + 2,
    // 6 - 2, 5 - 2) = (2, 2, 4, 3).
    DrawEdge(P.C(), R, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(R, TRect(2, 2, 4, 3));
    R = TRect(0, 0, 6, 5);
    // One border on the left only moves just Left by one pixel.
    DrawEdge(P.C(), R, BDR_RAISEDINNER, BF_LEFT | BF_ADJUST);
    EXPECT_EQ(R, TRect(1, 0, 6, 5));

    Paper Empty(4, 4);
    // Left and top lie beyond right and bottom. Both calls still return true but leave every pixel
    // '.'.
    TRect Inverted(3, 3, 1, 1);
    EXPECT_TRUE(DrawEdge(Empty.C(), Inverted, EDGE_RAISED, BF_RECT | BF_MIDDLE));
    EXPECT_TRUE(DrawFrameControl(Empty.C(), Inverted, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(Empty.Map(), Picture(4, "...."));
    // A null canvas fails. So does the caption type, whichever rectangle is passed.
    EXPECT_FALSE(DrawEdge(nullptr, R, EDGE_RAISED, BF_RECT));
    EXPECT_FALSE(DrawFrameControl(Empty.C(), R, DFC_CAPTION, 0));
}

TEST(WindowsDraw, DrawingKeepsTheCanvasPenAndBrush)
{
    Paper P(8, 8);
    // The pen and brush get colours the frame drawing does not use. The check box and radio button
    // draw with other colours, and the canvas must still hold these afterwards.
    P.C()->Pen()->SetColor(clRed);
    P.C()->Brush()->SetColor(clBlue);
    TRect R(0, 0, 8, 8);
    DrawFrameControl(P.C(), R, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    DrawFrameControl(P.C(), R, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    EXPECT_EQ(P.C()->Pen()->Color(), clRed);
    EXPECT_EQ(P.C()->Brush()->Color(), clBlue);
}

TEST(WindowsDraw, PushButtonsRaisedPushedFlatAndHot)
{
    struct Case {
        const char* Name;
        UINT State;
        Picture Expected;
    };
    // Pushed draws dark shadow outside and shadow inside. The flat states draw a single one-pixel
    // ring of face inside it: plain flat is shadow all round, and hot turns the top and left to
    // highlight. Adding pushed to flat hot brings back the plain flat look.
    const Case Cases[] = {
        {"normal", 0, {"WWWWWD", "WLLLSD", "WLFFSD", "WSSSSD", "DDDDDD"}},
        {"pushed", DFCS_PUSHED, {"DDDDDD", "DSSSSD", "DSFFSD", "DSSSSD", "DDDDDD"}},
        {"inactive looks normal", DFCS_INACTIVE, {"WWWWWD", "WLLLSD", "WLFFSD", "WSSSSD", "DDDDDD"}},
        {"flat", DFCS_FLAT, {"SSSSSS", "SFFFFS", "SFFFFS", "SFFFFS", "SSSSSS"}},
        {"flat hot", DFCS_FLAT | DFCS_HOT, {"WWWWWS", "WFFFFS", "WFFFFS", "WFFFFS", "SSSSSS"}},
        {"flat hot pushed", DFCS_FLAT | DFCS_HOT | DFCS_PUSHED, {"SSSSSS", "SFFFFS", "SFFFFS", "SFFFFS", "SSSSSS"}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FrameControl(6, 5, DFC_BUTTON, DFCS_BUTTONPUSH | C.State), C.Expected) << C.Name;
    Paper P(6, 5);
    TRect R(0, 0, 6, 5);
    // DFCS_ADJUSTRECT shrinks the rectangle by the two-pixel button edge, just as BF_ADJUST does
    // for a sunken edge.
    DrawFrameControl(P.C(), R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
    EXPECT_EQ(R, TRect(2, 2, 4, 3));
}

TEST(WindowsDraw, CheckBoxIsASunkenWhiteBoxWithATick)
{
    // A 2-pixel sunken edge surrounds a white 9 x 9 box holding a black tick.
    const Picture Expected = {
        "SSSSSSSSSSSSW",
        "SDDDDDDDDDDLW",
        "SDWWWWWWWWWLW",
        "SDWWWWWWWKWLW",
        "SDWWWWWWKKWLW",
        "SDWKWWWKKKWLW",
        "SDWKKWKKKWWLW",
        "SDWKKKKKWWWLW",
        "SDWWKKKWWWWLW",
        "SDWWWKWWWWWLW",
        "SDWWWWWWWWWLW",
        "SLLLLLLLLLLLW",
        "WWWWWWWWWWWWW",
    };
    EXPECT_EQ(FrameControl(13, 13, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED), Expected);

    // Flat gives a single shadow ring, and inactive fills the box with face and draws no tick.
    const Picture Flat = FrameControl(13, 13, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_INACTIVE);
    EXPECT_EQ(Flat[0], std::string(13, 'S'));
    EXPECT_EQ(Flat[6], "SFFFFFFFFFFFS") << "inactive: face colour, no tick";
}

TEST(WindowsDraw, RadioButtonIsARoundSunkenBoxWithADot)
{
    // The ring's top middle is [0][6] and its bottom middle is [12][6]. The corners lie outside
    // the circle.
    const Picture Map = FrameControl(13, 13, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    EXPECT_EQ(Map[0][6], 'S') << "outer ring, upper half: shadow";
    EXPECT_EQ(Map[12][6], 'W') << "outer ring, lower half: highlight";
    EXPECT_EQ(Map[1][6], 'D') << "inner ring, upper half: dark shadow";
    EXPECT_EQ(Map[11][6], 'L') << "inner ring, lower half: light";
    EXPECT_EQ(Map[6][6], 'K') << "the dot";
    EXPECT_EQ(Map[3][6], 'W') << "white inside";
    EXPECT_EQ(Map[0][0], '.') << "the corners stay";

    // Unchecked, the centre stays white.
    EXPECT_EQ(FrameControl(13, 13, DFC_BUTTON, DFCS_BUTTONRADIO)[6][6], 'W');
}

TEST(WindowsDraw, ScrollButtonsCarryAnArrow)
{
    // A raised 9 x 8 button with a down arrow three pixels wide, narrowing to one on the next row.
    const Picture Down = {
        "WWWWWWWWD",
        "WLLLLLLSD",
        "WLFFFFFSD",
        "WLFKKKFSD",
        "WLFFKFFSD",
        "WLFFFFFSD",
        "WSSSSSSSD",
        "DDDDDDDDD",
    };
    EXPECT_EQ(FrameControl(9, 8, DFC_SCROLL, DFCS_SCROLLDOWN), Down);

    const Picture Up = FrameControl(9, 8, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED);
    // The pushed up arrow sits one pixel right and one down from where the normal one would be.
    EXPECT_EQ(Up[4], "DSFFFKFSD") << "pushed: the arrow moves one pixel right and down";
    EXPECT_EQ(Up[5], "DSFFKKKSD");

    const Picture Inactive = FrameControl(9, 8, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
    // The inactive arrow is drawn in shadow, with a highlight copy offset beside it.
    EXPECT_EQ(Inactive[3], "WLFSSSFSD") << "inactive: shadow arrow over a highlight one";
    EXPECT_EQ(Inactive[4], "WLFFSWWSD");
}

TEST(WindowsDraw, MetricsOfScrollBarsBordersAndResolution)
{
    // The scroll bar extents come from the Qt style's pixel metric. The test expects an unknown
    // index such as 9999 to give 0.
    const int Extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_GT(Extent, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), Extent);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), Extent);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(9999), 0);

    TBitmap B(4, 4);
    // Dots per metre are converted to dots per inch and rounded: 11811 × 0.0254 ≈ 299.99 gives
    // 300, and 3780 × 0.0254 ≈ 96.01 gives 96.
    B.Image().setDotsPerMeterX(11811); // 300 dpi
    B.Image().setDotsPerMeterY(3780);  // 96 dpi
    EXPECT_EQ(GetDeviceCaps(B.Canvas(), LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(B.Canvas(), LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(B.Canvas(), 12), 0);

    // A canvas on a painter over a pixmap, rather than on a TBitmap, reports 96 dpi, and so does a
    // null canvas.
    QPixmap Screen(10, 10);
    QPainter Painter(&Screen);
    TCanvas OnScreen(&Painter);
    EXPECT_EQ(GetDeviceCaps(&OnScreen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 96);
}

} // namespace windows_draw_test
