/*
 * Paints the grid's colour arithmetic, gradients, in-cell buttons, progress indicators, cell
 * shapes, keyed bitmaps and error underlines onto a TCanvas. Helpers in the anonymous namespace
 * set a pen and brush of one solid colour and fill rectangles, inclusive pixel runs or polygons,
 * and the public routines are built from them. FillGradientButtonFace and PaintProgressPiece hand
 * their gradients to DrawGradient. The in-cell buttons try the bound visual-style functions when
 * Look is 0, fall back to classic frame controls, and paint from a TColorTones tone when Look is
 * 3. No state is kept between calls beyond what each routine leaves set on the canvas.
 */
#include "grid/base/ExUtil.h"
#include "grid/base/GridResources.h"
#include "grid/base/ExXPVS.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace {

// Rounds, then clamps to 0..255 before narrowing, so an overshoot such as 300.2 becomes 255 and
// -0.6 becomes 0 instead of wrapping round.
Byte ClampedColorByte(double Value) { return Byte(std::clamp<Int64>(Round(Value), 0, 255)); }

// Each byte of From moved by Fraction of the way to To.
TColor BlendColorBytes(TColor From, TColor To, Integer Numerator, Integer Denominator)
{
    // Moves each byte Numerator/Denominator of the way from A to B. For example, A 0, B 200,
    // Numerator 1 and Denominator 4 give 50.
    const auto Step = [&](Byte A, Byte B) { return ClampedColorByte(A + double(Numerator) * (B - A) / Denominator); };
    return RGB(Step(GetRValue(From), GetRValue(To)), Step(GetGValue(From), GetGValue(To)),
               Step(GetBValue(From), GetBValue(To)));
}

// Pen and brush get the same colour and the pen width 1, so a FillRect, Rectangle or Polygon drawn
// next has no outline in another colour.
void UseSolidPenAndBrush(TCanvas* Canvas, TColor Color)
{
    Canvas->Pen()->SetColor(Color);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
}

// The shared fill of most routines; an empty rectangle draws nothing and leaves the canvas
// untouched.
void PaintSolidArea(TCanvas* Canvas, const TRect& R, TColor Color)
{
    if (IsRectEmpty(R))
        return;
    UseSolidPenAndBrush(Canvas, Color);
    Canvas->FillRect(R);
}

// The pixels X1..X2, Y1..Y2 (inclusive), as single lines and dots are given.
void PaintPixelRun(TCanvas* Canvas, TColor Color, Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    // Turns inclusive coordinates into the exclusive right and bottom a fill expects: (3,5)..(3,5)
    // becomes Rect(3,5,4,6), a single pixel. A run with X2 < X1 or Y2 < Y1 is empty and draws
    // nothing.
    PaintSolidArea(Canvas, Rect(X1, Y1, X2 + 1, Y2 + 1), Color);
}

// The polygon's edge and interior share one colour.
void PaintSolidPolygon(TCanvas* Canvas, const std::vector<TPoint>& Points, TColor Color)
{
    UseSolidPenAndBrush(Canvas, Color);
    Canvas->Polygon(Points);
}

// State 0 and any value outside 1..3 take the Background tone.
const TColorTone& ButtonToneOfState(const TColorTones& Tones, Integer State)
{
    switch (State) {
    case 1: return Tones.Hover;
    case 2: return Tones.Selected;
    case 3: return Tones.Disabled;
    default: return Tones.Background;
    }
}

// The part drawn by the bound visual-style functions; false when they give
// nothing (no style in use), so the caller draws the classic face.
bool DrawThemedButtonPart(TCanvas* Canvas, HWND Wnd, const char* ClassName, Integer Part, Integer State, const TRect& R)
{
    // Without the bound functions the caller's classic drawing is used.
    if (!ThemeAPIBound)
        return false;
    // The handle is opened for each part and closed right after drawing, so none outlives the
    // call.
    const HTHEME Theme = ThemeAPI.OpenThemeData(Wnd, QString::fromLatin1(ClassName));
    if (!Theme)
        return false;
    const HRESULT Result = ThemeAPI.DrawThemeBackground(Theme, Canvas, Part, State, R, nullptr);
    ThemeAPI.CloseThemeData(Theme);
    // Only S_OK counts as drawn; any other result, even a success code, sends the caller to its
    // fallback.
    return Result == S_OK;
}

// Look 2 adds the flat flag; state 0 or any other value adds no state flag.
UINT ClassicButtonFlags(Integer State, Integer Look)
{
    UINT Flags = Look == 2 ? UINT(DFCS_FLAT) : 0;
    if (State == 1)
        Flags |= DFCS_HOT;
    else if (State == 2)
        Flags |= DFCS_PUSHED;
    else if (State == 3)
        Flags |= DFCS_INACTIVE;
    return Flags;
}

void DrawClassicButton(TCanvas* Canvas, TRect R, UINT Type, UINT Flags)
{
    DrawFrameControl(Canvas, R, Type, Flags);
}

// The face fill of DrawGradientButton: solid, one gradient, or two halves.
void FillGradientButtonFace(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                    TColor MirrorColorTo)
{
    // Without ColorTo the face is solid even when mirror colours are given. The mirrored face
    // splits at half height: a 21-row face with Top 0 gives Middle 10, so the halves are 10 and 11
    // rows.
    if (ColorTo == clNone) {
        PaintSolidArea(Canvas, R, Color);
    } else if (MirrorColor == clNone) {
        DrawGradient(Canvas, Color, ColorTo, false, R, 16);
    } else {
        const Integer Middle = R.Top + R.Height() / 2;
        DrawGradient(Canvas, Color, ColorTo, false, Rect(R.Left, R.Top, R.Right, Middle), 16);
        DrawGradient(Canvas, MirrorColor, MirrorColorTo, false, Rect(R.Left, Middle, R.Right, R.Bottom), 16);
    }
}

// The rectangle of the bar between two lengths from its start (from the
// bottom for a vertical bar).
TRect ProgressBarPart(const TRect& Inner, bool Vertical, Integer From, Integer To)
{
    // A vertical bar grows up from the bottom: with Inner.Bottom 100, From 0 and To 30 give the
    // rows 70..99.
    return Vertical ? Rect(Inner.Left, Inner.Bottom - To, Inner.Right, Inner.Bottom - From)
                    : Rect(Inner.Left + From, Inner.Top, Inner.Left + To, Inner.Bottom);
}

// One level's start colour and the end colour of its gradient.
struct TProgressLevelColors {
    TColor Color;
    TColor ColorTo;
};

// Level 3 and any other value take the Level3 colours.
TProgressLevelColors ProgressLevelColors(const TProgressAppearance& A, Integer Level)
{
    switch (Level) {
    case 0: return {A.Level0Color, A.Level0ColorTo};
    case 1: return {A.Level1Color, A.Level1ColorTo};
    case 2: return {A.Level2Color, A.Level2ColorTo};
    default: return {A.Level3Color, A.Level3ColorTo};
    }
}

// Clamps the percentage to 0..100 before scaling, so 40 percent of 45 pixels is 18.
Integer ProgressPixels(Integer Percent, Integer Length)
{
    return Integer(Round(std::clamp(Percent, 0, 100) * Length / 100.0));
}

// The level whose colours the pixel at Pixel of a bar of Length pixels
// takes: a stacked bar changes level at the thresholds along the bar, others
// take one level by the percentage (the last one when complete).
Integer ProgressLevelOfPixel(const TProgressAppearance& A, Integer Percentage, Integer Length, Integer Pixel)
{
    // With Level1Perc 30, Level2Perc 70 and Length 100, pixels 0..29 take level 0, 30..69 level 1
    // and the rest level 2. A stacked bar never takes level 3.
    if (A.Stacked)
        return Pixel < ProgressPixels(A.Level1Perc, Length) ? 0 : Pixel < ProgressPixels(A.Level2Perc, Length) ? 1 : 2;
    // With thresholds 30 and 70, a bar at 50 percent takes level 1, one at 99 level 2, and only
    // 100 takes level 3.
    if (Percentage < A.Level1Perc)
        return 0;
    if (Percentage < A.Level2Perc)
        return 1;
    return Percentage < 100 ? 2 : 3;
}

// A piece of the bar across its thickness: a gradient from the level colour
// to its end colour, mirrored from the middle for blocks, or solid.
void PaintProgressPiece(TCanvas* Canvas, const TRect& R, bool Vertical, TProgressLevelColors Level,
                   const TProgressAppearance& A, bool Mirrored)
{
    // Without ShowGradient or an end colour the piece is solid.
    if (!A.ShowGradient || Level.ColorTo == clNone) {
        PaintSolidArea(Canvas, R, Level.Color);
        return;
    }
    if (!Mirrored) {
        DrawGradient(Canvas, Level.Color, Level.ColorTo, Vertical, R, A.Steps);
        return;
    }
    // The split runs across the bar's thickness. The first half goes from the end colour to the
    // level colour and the second half back out, so the level colour meets in the middle.
    TRect First = R, Second = R;
    if (Vertical)
        First.Right = Second.Left = R.Left + R.Width() / 2;
    else
        First.Bottom = Second.Top = R.Top + R.Height() / 2;
    DrawGradient(Canvas, Level.ColorTo, Level.Color, Vertical, First, A.Steps);
    DrawGradient(Canvas, Level.Color, Level.ColorTo, Vertical, Second, A.Steps);
}

// Converts degrees to radians. 0 degrees points right, and because screen y grows downward,
// growing angles turn clockwise; -90 is twelve o'clock.
TPoint ShapePolarPoint(double CX, double CY, double RX, double RY, double Degrees)
{
    const double A = Degrees * std::numbers::pi / 180;
    return TPoint(Integer(Round(CX + RX * std::cos(A))), Integer(Round(CY + RY * std::sin(A))));
}

// Ten points from twelve o'clock on, every 36 degrees, alternating between
// the outer radius and a third of it.
std::vector<TPoint> ShapeStarPoints(const TRect& Box)
{
    // The centre and radii are kept as doubles so odd sizes are not truncated before rounding. A
    // box 0..20 has its centre at 10.
    const double CX = Box.Left + Box.Width() / 2.0, CY = Box.Top + Box.Height() / 2.0;
    const double RX = Box.Width() / 2.0, RY = Box.Height() / 2.0;
    std::vector<TPoint> Points;
    for (Integer I = 0; I < 10; ++I) {
        // Even points are tips on the outer radius; odd points are the inner corners at a third of
        // it.
        const double Scale = I % 2 == 0 ? 1.0 : 1.0 / 3;
        Points.push_back(ShapePolarPoint(CX, CY, RX * Scale, RY * Scale, -90 + 36 * I));
    }
    return Points;
}

// A block arrow pointing up in the box, turned for the other directions.
std::vector<TPoint> ShapeArrowPoints(const TRect& Box, TCellShape Shape)
{
    // X2 and Y2 are the last pixels inside the box. The shaft is half the box wide, the head spans
    // the whole box, and the tip-to-centre half is head. For example, width 20 gives CX 9 and a
    // shaft over 4..14.
    const Integer X1 = Box.Left, Y1 = Box.Top, X2 = Box.Right - 1, Y2 = Box.Bottom - 1;
    const Integer CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
    const Integer HalfShaftW = Box.Width() / 4, HalfShaftH = Box.Height() / 4;
    switch (Shape) {
    case csArrowUp:
        return {{CX, Y1}, {X2, CY}, {CX + HalfShaftW, CY}, {CX + HalfShaftW, Y2},
                {CX - HalfShaftW, Y2}, {CX - HalfShaftW, CY}, {X1, CY}};
    case csArrowDown:
        return {{CX, Y2}, {X1, CY}, {CX - HalfShaftW, CY}, {CX - HalfShaftW, Y1},
                {CX + HalfShaftW, Y1}, {CX + HalfShaftW, CY}, {X2, CY}};
    case csArrowLeft:
        return {{X1, CY}, {CX, Y1}, {CX, CY - HalfShaftH}, {X2, CY - HalfShaftH},
                {X2, CY + HalfShaftH}, {CX, CY + HalfShaftH}, {CX, Y2}};
    default:
        return {{X2, CY}, {CX, Y2}, {CX, CY + HalfShaftH}, {X1, CY + HalfShaftH},
                {X1, CY - HalfShaftH}, {CX, CY - HalfShaftH}, {CX, Y1}};
    }
}

std::vector<TPoint> ShapePolygon(const TRect& Box, TCellShape Shape)
{
    const Integer X1 = Box.Left, Y1 = Box.Top, X2 = Box.Right - 1, Y2 = Box.Bottom - 1;
    const Integer CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2;
    switch (Shape) {
    case csTriangleLeft: return {{X2, Y1}, {X2, Y2}, {X1, CY}};
    case csTriangleRight: return {{X1, Y1}, {X1, Y2}, {X2, CY}};
    case csTriangleUp: return {{X1, Y2}, {X2, Y2}, {CX, Y1}};
    case csTriangleDown: return {{X1, Y1}, {X2, Y1}, {CX, Y2}};
    case csDiamond: return {{CX, Y1}, {X2, CY}, {CX, Y2}, {X1, CY}};
    case csStar: return ShapeStarPoints(Box);
    case csHalfStar: {
        // Twelve o'clock, then the left side down to six o'clock.
        const std::vector<TPoint> Star = ShapeStarPoints(Box);
        // Closing the polygon from six o'clock back to twelve o'clock makes the vertical centre
        // line the half star's right edge, since Star[0] and Star[5] share CX.
        return {Star[0], Star[9], Star[8], Star[7], Star[6], Star[5]};
    }
    default: return ShapeArrowPoints(Box, Shape);
    }
}

// Where the text of an error mark starts in a single-line edit.
constexpr Integer ErrorEditMargin = 2;

} // namespace

// ---------------------------------------------------------------------------
// Colour arithmetic

Cardinal AlignmentDrawFlags(TAlignment HA, TVAlignment VA)
{
    // Left and top alignment add nothing, because DT_LEFT and DT_TOP are 0.
    Cardinal Flags = 0;
    if (HA == taRightJustify)
        Flags |= DT_RIGHT;
    else if (HA == taCenter)
        Flags |= DT_CENTER;
    if (VA == vtaCenter)
        Flags |= DT_VCENTER;
    else if (VA == vtaBottom)
        Flags |= DT_BOTTOM;
    return Flags;
}

TColor HalveColor(TColor Color)
{
    // A system colour is resolved to its RGB first.
    const TColor C = ColorToRGB(Color);
    // Integer division truncates, so 255 becomes 127.
    return RGB(GetRValue(C) / 2, GetGValue(C) / 2, GetBValue(C) / 2);
}

TColor ScaleColorPercent(TColor Color, Integer Percent)
{
    const TColor C = ColorToRGB(Color);
    // A Percent of -50 turns 200 into 100; +50 would give 300, which is clamped to 255; -100 gives
    // 0.
    const auto Scale = [Percent](Byte B) { return ClampedColorByte(B + B * double(Percent) / 100); };
    return RGB(Scale(GetRValue(C)), Scale(GetGValue(C)), Scale(GetBValue(C)));
}

TColor GradientColorAt(TColor Color, TColor ColorTo, Integer Min, Integer Max, Integer Position)
{
    // Equal bounds return early, which also keeps the division below from being by zero.
    if (ColorTo == clNone || Max == Min)
        return Color;
    const TColor From = ColorToRGB(Color), To = ColorToRGB(ColorTo);
    // Position scales the per-unit step directly, and Min enters only through the span. For
    // example, 0 to 255 over Min 0, Max 10 at Position 4 gives 102.
    const auto Step = [&](Byte A, Byte B) { return ClampedColorByte(A + double(B - A) / (Max - Min) * Position); };
    return RGB(Step(GetRValue(From), GetRValue(To)), Step(GetGValue(From), GetGValue(To)),
               Step(GetBValue(From), GetBValue(To)));
}

// ---------------------------------------------------------------------------
// Gradients

void FillGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, Integer Steps, TRect R, bool Horizontal)
{
    // A null canvas draws nothing.
    if (!Canvas)
        return;
    // Steps of 0 or below count as 1, which also guards the divisions below.
    Steps = std::max(Steps, 1);
    // Each band is drawn one pixel longer than its share, so pulling the far edge in keeps the
    // last band inside R. For example, width 100 and 4 steps give an extent of 99, D 24.75, Band
    // 26 and offsets 0, 25, 50 and 74, so the last band ends at exactly 100.
    if (Horizontal)
        R.Right -= 1;
    else
        R.Bottom -= 1;
    const double Extent = Horizontal ? R.Width() : R.Height();
    const double D = Extent / Steps;
    const TColor From = ColorToRGB(FromColor);
    const TColor To = ColorToRGB(ToColor);
    // Band N takes N/Steps of the way, so the last band stops short of ToColor. For example, 0 to
    // 255 over 4 steps gives 0, 64, 128 and 191.
    const auto Step = [&](Byte F, Byte T, Integer N) { return ClampedColorByte(F + Round(double(N) * (T - F) / Steps)); };
    // Rounding the offsets could leave one-pixel gaps between bands; the extra pixel overlaps each
    // band with the next.
    const Integer Band = Integer(Round(D)) + 1;
    for (Integer N = 0; N < Steps; ++N) {
        UseSolidPenAndBrush(Canvas, RGB(Step(GetRValue(From), GetRValue(To), N), Step(GetGValue(From), GetGValue(To), N),
                                        Step(GetBValue(From), GetBValue(To), N)));
        const Integer O = Integer(Round(N * D) & 0xFFFF);
        // Pen and brush are one colour: the band is the rectangle filled,
        // also when it is one pixel thin.
        if (Horizontal)
            Canvas->FillRect(TRect(R.Left + O, R.Top, R.Left + O + Band, R.Bottom));
        else
            Canvas->FillRect(TRect(R.Left, R.Top + O, R.Right, R.Top + O + Band));
    }
}

void DrawGradient(TCanvas* Canvas, TColor Color, TColor ColorTo, bool Horizontal, TRect R, Integer Steps)
{
    // A zero height or a width of zero or less draws nothing. A reversed top and bottom are
    // swapped below, but a reversed left and right are not.
    if (!Canvas || R.Top == R.Bottom || R.Right <= R.Left)
        return;
    if (R.Top > R.Bottom)
        std::swap(R.Top, R.Bottom);
    // With one colour clNone, the other fills R.
    if (Color == clNone || ColorTo == clNone) {
        PaintSolidArea(Canvas, R, Color == clNone ? ColorTo : Color);
        return;
    }
    const TColor From = ColorToRGB(Color), To = ColorToRGB(ColorTo);
    // Extent is one less than the pixels across, and Steps is kept to 1..Extent. For example, 17
    // rows and 16 steps give Band 1.0 and pieces 2 rows long starting at rows 0..16, each cut at
    // R.Bottom. The colours run from exactly Color (I 0) to exactly ColorTo (I 16).
    const Integer Extent = (Horizontal ? R.Width() : R.Height()) - 1;
    Steps = Max(1, Min(Steps, Extent));
    const double Band = double(Extent) / Steps;
    // Pieces are one pixel longer than their share so truncated starts leave no gaps; the Min
    // below keeps each piece within R.
    const Integer Length = Integer(Trunc(Band + 1));
    for (Integer I = 0; I <= Steps; ++I) {
        const Integer Start = Integer(Trunc(I * Band));
        const TRect Piece = Horizontal
                                ? Rect(R.Left + Start, R.Top, Min(R.Left + Start + Length, R.Right), R.Bottom)
                                : Rect(R.Left, R.Top + Start, R.Right, Min(R.Top + Start + Length, R.Bottom));
        PaintSolidArea(Canvas, Piece, BlendColorBytes(From, To, I, Steps));
    }
}

void DrawGradientBackground(TCanvas* Canvas, TRect R, TColor Color, bool Fill, bool SidesOnly, TColor BorderColor,
                            TCellGradientDirection Direction, TColor MirrorColorTo, TColor MirrorColor,
                            TColor ColorTo)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    // Only GradientHorizontal runs left to right; every other direction runs top to bottom.
    const bool Horizontal = Direction == GradientHorizontal;
    if (Fill && Color != clNone) {
        if (MirrorColor == clNone && ColorTo == clNone) {
            PaintSolidArea(Canvas, Rect(R.Left, R.Top, R.Right, R.Bottom + 1), Color);
        } else if (MirrorColor == clNone) {
            DrawGradient(Canvas, Color, ColorTo, Horizontal, R, 128);
        } else {
            // The mirrored halves split along the gradient's own direction: left and right for a
            // horizontal gradient, top and bottom otherwise.
            TRect First = R, Second = R;
            if (Horizontal)
                First.Right = Second.Left = R.Left + R.Width() / 2;
            else
                First.Bottom = Second.Top = R.Top + R.Height() / 2;
            DrawGradient(Canvas, Color, ColorTo, Horizontal, First, 128);
            DrawGradient(Canvas, MirrorColor, MirrorColorTo, Horizontal, Second, 128);
        }
    }
    // Without a border colour only the fill is drawn.
    if (BorderColor == clNone)
        return;
    if (SidesOnly) {
        // SidesOnly draws the leftmost and rightmost columns inside R over its full height.
        PaintPixelRun(Canvas, BorderColor, R.Left, R.Top, R.Left, R.Bottom - 1);
        PaintPixelRun(Canvas, BorderColor, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
    } else {
        // FrameRect draws with the brush colour, which UseSolidPenAndBrush has just set.
        UseSolidPenAndBrush(Canvas, BorderColor);
        Canvas->FrameRect(R);
    }
}

// The face covers the columns Left .. Right - 1 and the rows Top ..
// Bottom - 2, the last row being left to the grid line.
void DrawGradientButton(TCanvas* Canvas, TColor Color, TColor ColorTo, TColor MirrorColor, TColor MirrorColorTo,
                        TColor HighlightColor, TColor ShadowColor, TColor BorderColor, TColor CornerColor,
                        TColor OuterCornerColor, TRect R, Integer Kind)
{
    // X2 is the last column and Y2 the row above the last, as the comment above describes. A face
    // under four pixels either way draws nothing.
    const Integer X1 = R.Left, Y1 = R.Top, X2 = R.Right - 1, Y2 = R.Bottom - 2;
    if (!Canvas || X2 - X1 < 3 || Y2 - Y1 < 3)
        return;
    // Kind 3, or any value outside 0..2, draws neither side.
    const bool LeftSide = Kind == 0 || Kind == 1, RightSide = Kind == 0 || Kind == 2;
    // InL and InR are the face's first and last columns inside the side lines; Middle is where a
    // side's highlight turns into its shadow.
    const Integer InL = X1 + (LeftSide ? 1 : 0), InR = X2 - (RightSide ? 1 : 0), Middle = Y1 + (Y2 - Y1) / 2;
    // The face fills rows Y1 + 1 .. Y2 - 1, between the top and bottom border rows.
    FillGradientButtonFace(Canvas, Rect(InL, Y1 + 1, InR + 1, Y2), Color, ColorTo, MirrorColor, MirrorColorTo);

    PaintPixelRun(Canvas, HighlightColor, InL, Y1 + 1, InR, Y1 + 1);
    PaintPixelRun(Canvas, ShadowColor, InL, Y2 - 1, InR, Y2 - 1);
    // The top and bottom border rows stop two pixels short of a drawn side; the corner pixels
    // below round that gap.
    const Integer EdgeL = X1 + (LeftSide ? 2 : 0), EdgeR = X2 - (RightSide ? 2 : 0);
    PaintPixelRun(Canvas, BorderColor, EdgeL, Y1, EdgeR, Y1);
    PaintPixelRun(Canvas, BorderColor, EdgeL, Y2, EdgeR, Y2);
    // Left and right are handled alike, each as its outer border column and the inner column next
    // to it.
    for (const auto& [Drawn, Outer, Inner] : {std::tuple{LeftSide, X1, X1 + 1}, std::tuple{RightSide, X2, X2 - 1}}) {
        if (!Drawn)
            continue;
        // The inner column is highlighted down to Middle and shaded from Middle on; the shadow,
        // drawn second, takes the Middle pixel.
        PaintPixelRun(Canvas, HighlightColor, Inner, Y1 + 1, Inner, Middle);
        PaintPixelRun(Canvas, ShadowColor, Inner, Middle, Inner, Y2 - 1);
        // The outer column leaves two rows free at each end for the corner pixels.
        PaintPixelRun(Canvas, BorderColor, Outer, Y1 + 2, Outer, Y2 - 2);
        for (const auto& [Edge, Next] : {std::pair{Y1, Y1 + 1}, std::pair{Y2, Y2 - 1}}) {
            // Each corner gets three pixels in CornerColor around its very corner pixel, which
            // takes OuterCornerColor.
            for (const TPoint& P : {TPoint(Inner, Edge), TPoint(Outer, Next), TPoint(Inner, Next)})
                PaintPixelRun(Canvas, CornerColor, P.X, P.Y, P.X, P.Y);
            PaintPixelRun(Canvas, OuterCornerColor, Outer, Edge, Outer, Edge);
        }
    }
}

// ---------------------------------------------------------------------------
// In-cell buttons

void DrawComboButton(TCanvas* Canvas, HWND Wnd, TRect R, Integer State, Integer Look, const TColorTones& Tones)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    // 17 pixels at the right, one pixel in at top and bottom, then moved 2 left: R.Right 100 gives
    // the columns 81..97.
    TRect Area(R.Right - 17, R.Top + 1, R.Right, R.Bottom - 1);
    OffsetRect(Area, -2, 0);
    // The themed arrow only tells disabled from normal; hot and pressed look normal.
    if (Look == 0 && DrawThemedButtonPart(Canvas, Wnd, "combobox", CP_DROPDOWNBUTTON,
                                    State == 3 ? CBXS_DISABLED : CBXS_NORMAL, Area))
        return;
    if (Look == 3) {
        // Own colours use a button 3 pixels narrower, with a one-pixel separator line just inside
        // its left edge.
        Area.Left += 3;
        PaintSolidArea(Canvas, Area, ButtonToneOfState(Tones, State).BrushColor);
        PaintPixelRun(Canvas, Tones.Background.BorderColor, Area.Left + 1, Area.Top, Area.Left + 1, Area.Bottom - 1);
        // A triangle 7 pixels wide at row Top + 8, pointing down to row Top + 11.
        PaintSolidPolygon(Canvas, {{Area.Left + 5, Area.Top + 8}, {Area.Left + 11, Area.Top + 8},
                              {Area.Left + 8, Area.Top + 11}},
                     Tones.Background.TextColor);
        return;
    }
    // Only the flat and inactive flags pass, so a classic combo arrow never shows hot or pushed.
    const UINT Flags = ClassicButtonFlags(State, Look) & (DFCS_FLAT | DFCS_INACTIVE);
    DrawClassicButton(Canvas, Area, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | Flags);
}

void DrawButtonFace(TCanvas* Canvas, HWND Wnd, TRect R, Integer State, Integer Look, const TColorTones& Tones)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    // The state is clamped before indexing, so values below 0 look normal and values above 3 look
    // disabled.
    constexpr Integer ThemedStates[] = {PBS_NORMAL, PBS_HOT, PBS_PRESSED, PBS_DISABLED};
    const Integer ThemedState = ThemedStates[std::clamp(State, 0, 3)];
    if (Look == 0 && DrawThemedButtonPart(Canvas, Wnd, "button", BP_PUSHBUTTON, ThemedState, R))
        return;
    if (Look == 3) {
        // Only the pen colour is set, so the rectangle's outline keeps the canvas's current pen
        // style and width.
        const TColorTone& Tone = ButtonToneOfState(Tones, State);
        Canvas->Pen()->SetColor(Tone.BorderColor);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Tone.BrushColor);
        Canvas->Rectangle(R);
        return;
    }
    DrawClassicButton(Canvas, R, DFC_BUTTON, DFCS_BUTTONPUSH | ClassicButtonFlags(State, Look));
}

void DrawSpinButtons(TCanvas* Canvas, HWND Wnd, TRect R, Integer State, Integer Look, const TColorTones& Tones)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    // 15 pixels at the right, moved up and left by 1.
    TRect Area(R.Right - 15, R.Top, R.Right, R.Bottom);
    OffsetRect(Area, -1, -1);
    // The down half starts one row below Middle, leaving one row between the halves. For example,
    // an Area of rows 0..19 gives Up 0..9 and Down 11..19.
    const Integer Middle = Area.Top + Area.Height() / 2;
    const TRect Up(Area.Left, Area.Top, Area.Right, Middle), Down(Area.Left, Middle + 1, Area.Right, Area.Bottom);
    const Integer ThemedState = State == 3 ? UPS_DISABLED : UPS_NORMAL;
    // Whether the down part draws does not matter; only a failed up part sends both halves to the
    // other looks.
    if (Look == 0 && DrawThemedButtonPart(Canvas, Wnd, "spin", SPNP_UP, ThemedState, Up)) {
        DrawThemedButtonPart(Canvas, Wnd, "spin", SPNP_DOWN, ThemedState, Down);
        return;
    }
    if (Look == 3) {
        const TColorTone& Tone = ButtonToneOfState(Tones, State);
        for (const TRect& Half : {Up, Down})
            PaintSolidArea(Canvas, Half, Tone.BrushColor);
        const Integer CX = Area.Left + Area.Width() / 2;
        const Integer UpY = Up.Top + Up.Height() / 2, DownY = Down.Top + Down.Height() / 2;
        // The up arrow's tip is two rows above the half's middle, and the down arrow's tip two
        // rows below it.
        PaintSolidPolygon(Canvas, {{CX - 3, UpY + 1}, {CX + 3, UpY + 1}, {CX, UpY - 2}}, Tone.TextColor);
        PaintSolidPolygon(Canvas, {{CX - 3, DownY - 1}, {CX + 3, DownY - 1}, {CX, DownY + 2}}, Tone.TextColor);
        return;
    }
    const UINT Flags = ClassicButtonFlags(State, Look) & (DFCS_FLAT | DFCS_INACTIVE);
    DrawClassicButton(Canvas, Up, DFC_SCROLL, DFCS_SCROLLUP | Flags);
    DrawClassicButton(Canvas, Down, DFC_SCROLL, DFCS_SCROLLDOWN | Flags);
}

void DrawDropDownArrow(TCanvas* Canvas, Integer X, Integer Y, TColor Color)
{
    if (Canvas)
        PaintSolidPolygon(Canvas, {{X - 3, Y}, {X + 3, Y}, {X, Y + 3}}, Color);
}

void FillRectColor(TCanvas* Canvas, const TRect& R, TColor Color)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    // Unlike PaintSolidArea, this leaves the pen as it was.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(R);
}

// ---------------------------------------------------------------------------
// Progress

void DrawProgressBar(TCanvas* Canvas, TRect R, TColor FillColor, bool TextAtBottom, TColor BorderColor,
                     const String& ValueFormat, double Maximum, double Minimum, Integer InsetY, Integer InsetX,
                     double Value, TColor RestTextColor, TColor RestColor, TColor FillTextColor)
{
    // A NaN or infinite value draws nothing.
    if (!Canvas || !std::isfinite(Value))
        return;
    InflateRect(R, -InsetX, -InsetY);
    if (IsRectEmpty(R))
        return;
    // The brush colour on entry is kept for the outermost frame.
    const TColor PreviousBrush = Canvas->Brush()->Color();
    String Text;
    Int64 Percentage;
    if (ValueFormat.isEmpty()) {
        // Without a format the value itself is the percentage: 42.6 shows "43%" and fills 43
        // percent.
        Text = IntToStr(Round(Value)) + QLatin1Char('%');
        // Clamping to -1..101 before rounding keeps huge values within Int64; the clamp below then
        // brings them to 0..100.
        Percentage = Round(std::clamp(Value, -1.0, 101.0));
    } else {
        // A "d" or "u" anywhere in the format, as in "%d items", makes the value rounded before
        // formatting.
        const bool Whole = ValueFormat.contains(QLatin1Char('d')) || ValueFormat.contains(QLatin1Char('u'));
        // A format that fails leaves no text, but the bar is still drawn.
        if (!(Whole ? TryFormat(ValueFormat, {Round(Value)}, Text) : TryFormat(ValueFormat, {Value}, Text)))
            Text.clear();
        // With Minimum 0, Maximum 200 and Value 50 the bar fills 25 percent.
        Percentage = Maximum == Minimum ? (Value >= Maximum ? 100 : 0)
                                        : Round(std::clamp((Value - Minimum) * 100 / (Maximum - Minimum), -1.0, 101.0));
    }
    Percentage = std::clamp<Int64>(Percentage, 0, 100);

    // 25 percent of a width of 80 puts FillRight 20 pixels in.
    const Integer FillRight = R.Left + Integer(Percentage * R.Width() / 100);
    // The text is centred on the whole bar and drawn at the same point in both parts, each clipped
    // to its part, so it changes colour where the fill ends.
    const Integer X = R.Left + (R.Width() - Canvas->TextWidth(Text)) / 2;
    const Integer TextHeight = Canvas->TextHeight(Text);
    // With TextAtBottom, Y is where a centred text's bottom would lie.
    const Integer Y = R.Top + (TextAtBottom ? (R.Height() + TextHeight) / 2 : (R.Height() - TextHeight) / 2);
    const std::tuple<TRect, TColor, TColor> Parts[] = {
        {Rect(R.Left, R.Top, FillRight, R.Bottom), FillColor, FillTextColor},
        {Rect(FillRight, R.Top, R.Right, R.Bottom), RestColor, RestTextColor},
    };
    for (const auto& [Part, Color, TextColor] : Parts) {
        if (IsRectEmpty(Part))
            continue;
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Color);
        Canvas->Font()->SetColor(TextColor);
        Canvas->TextRect(Part, X, Y, Text);
    }
    // A border frame one pixel outside the inset rectangle, then a second frame one further out in
    // the brush colour from entry.
    TRect Frame = R;
    InflateRect(Frame, 1, 1);
    Canvas->Brush()->SetStyle(bsSolid);
    if (BorderColor != clNone) {
        Canvas->Brush()->SetColor(BorderColor);
        Canvas->FrameRect(Frame);
    }
    InflateRect(Frame, 1, 1);
    Canvas->Brush()->SetColor(PreviousBrush);
    Canvas->FrameRect(Frame);
}

void DrawProgressPie(TCanvas* Canvas, TRect R, TColor Color, bool, Integer Percentage)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    Percentage = std::clamp(Percentage, 0, 100);
    // The centre of R, from which the end point and the radius lines are drawn.
    const Integer CX = R.Left + R.Width() / 2, CY = R.Top + R.Height() / 2;
    // The filled share as an angle: 25 percent is a quarter turn.
    const double Angle = Percentage / 100.0 * 2 * std::numbers::pi;
    // The end point lies on the ellipse's edge or just past it. At 50 percent the sine is 0 and
    // the cosine -1, so the end is straight below the centre.
    const Integer EndX = CX + Integer(Round((R.Width() + 1) / 2.0 * std::sin(Angle)));
    const Integer EndY = CY - Integer(Round((R.Height() + 1) / 2.0 * std::cos(Angle)));
    Canvas->Pen()->SetColor(clGray);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Ellipse(R);
    if (Percentage > 0) {
        // Clockwise from twelve o'clock is counter-clockwise from the end back to it.
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Color);
        Canvas->Pie(R.Left, R.Top, R.Right, R.Bottom, EndX, EndY, CX, R.Top);
    }
    // The twelve o'clock radius and the radius to the end point are always drawn; at 0 percent
    // they fall on one line.
    Canvas->MoveTo(CX, R.Top);
    Canvas->LineTo(CX, CY);
    Canvas->LineTo(EndX, EndY);
}

void DrawProgressXP(TCanvas* Canvas, TRect R, Integer Percentage, const TProgressAppearance& A)
{
    if (!Canvas || IsRectEmpty(R))
        return;
    Percentage = std::clamp(Percentage, 0, 100);
    TRect Inner = R;
    // A border is framed in BorderColor and the bar drawn one pixel inside it.
    if (A.ShowBorder) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(A.BorderColor);
        Canvas->FrameRect(R);
        InflateRect(Inner, -1, -1);
    }
    if (IsRectEmpty(Inner))
        return;
    // The whole inside takes the incomplete colour first, and the filled pieces are painted over
    // it.
    PaintSolidArea(Canvas, Inner, A.UnCompleteColor);
    // A square is drawn as a horizontal bar.
    const bool Vertical = R.Height() > R.Width();
    const Integer Length = Vertical ? Inner.Height() : Inner.Width();
    const Integer Filled = ProgressPixels(Percentage, Length);
    // A piece takes the level of its first pixel, so a piece never changes colour partway; a
    // smooth stacked bar is therefore cut at the thresholds.
    const auto PaintPiece = [&](Integer From, Integer To, bool Block) {
        PaintProgressPiece(Canvas, ProgressBarPart(Inner, Vertical, From, To), Vertical,
                           ProgressLevelColors(A, ProgressLevelOfPixel(A, Percentage, Length, From)), A, Block);
    };
    if (A.CompletionSmooth) {
        // For example, Length 100, thresholds 30 and 70 and Filled 80 give the edges 0, 30, 70 and
        // 80, three pieces. A threshold at or before the previous edge, or at or past the fill,
        // adds no edge, so no piece is empty.
        std::vector<Integer> Edges{0};
        if (A.Stacked)
            for (Integer Threshold : {A.Level1Perc, A.Level2Perc})
                if (ProgressPixels(Threshold, Length) > Edges.back() && ProgressPixels(Threshold, Length) < Filled)
                    Edges.push_back(ProgressPixels(Threshold, Length));
        Edges.push_back(Filled);
        for (size_t I = 0; I + 1 < Edges.size(); ++I)
            PaintPiece(Edges[I], Edges[I + 1], false);
    } else if (Filled > 9) {
        // Blocks of 7 pixels every 9 from 2 pixels in, and a shorter last one.
        Integer Start = 2;
        // For example, Filled 34 gives blocks 2..8, 11..17 and 20..26, Start 29, and a last piece
        // 29..32. With Filled 30 the remainder of 1 pixel adds nothing.
        for (; Start + 7 <= Filled; Start += 9)
            PaintPiece(Start, Start + 7, true);
        if (Filled - Start > 2)
            PaintPiece(Start, Filled - 1, true);
    }

    if (!A.ShowPercentage)
        return;
    // The appearance's font is set on the canvas and stays there.
    if (A.Font)
        Canvas->SetFont(A.Font);
    const String Text = IntToStr(Percentage) + QLatin1Char('%');
    const Integer X = Inner.Left + (Inner.Width() - Canvas->TextWidth(Text)) / 2;
    const Integer Y = Inner.Top + (Inner.Height() - Canvas->TextHeight(Text)) / 2;
    // The font's own colour after SetFont colours the text over the unfilled part and is restored
    // at the end.
    const TColor RestColor = Canvas->Font()->Color();
    Canvas->Brush()->SetStyle(bsClear);
    const std::pair<TRect, TColor> Parts[] = {{ProgressBarPart(Inner, Vertical, 0, Filled), A.CompleteFontColor},
                                              {ProgressBarPart(Inner, Vertical, Filled, Length), RestColor}};
    for (const auto& [Part, Color] : Parts) {
        if (IsRectEmpty(Part))
            continue;
        Canvas->Font()->SetColor(Color);
        Canvas->TextRect(Part, X, Y, Text);
    }
    Canvas->Font()->SetColor(RestColor);
}

void DrawRangeIndicator(TCanvas* Canvas, TRect R, Integer Value, TColor PositiveColor, TColor NegativeColor,
                        bool ShowValue, Integer Range)
{
    if (!Canvas)
        return;
    // The indicator is drawn 2 pixels inside R.
    InflateRect(R, -2, -2);
    if (IsRectEmpty(R) || Range <= 0)
        return;
    Value = std::clamp(Value, -Range, Range);
    const Integer Half = R.Width() / 2, Centre = R.Left + Half;
    // The product is taken in 64 bits. For example, Value 50, Range 100 and Half 40 give a bar 20
    // pixels right of centre; Value -100 gives 40 pixels to the left.
    const Integer Bar = Integer(Int64(Value) * Half / Range);
    const TRect Piece = Bar >= 0 ? Rect(Centre, R.Top, Centre + Bar, R.Bottom)
                                 : Rect(Centre + Bar, R.Top, Centre, R.Bottom);
    // A value of 0 gives an empty piece and draws no bar.
    if (!IsRectEmpty(Piece)) {
        UseSolidPenAndBrush(Canvas, Bar >= 0 ? PositiveColor : NegativeColor);
        Canvas->Rectangle(Piece);
    }
    if (ShowValue)
        Canvas->Brush()->SetStyle(bsClear);
}

// ---------------------------------------------------------------------------
// Shapes, bitmaps, error marks

void DrawCellShape(TCanvas* Canvas, Integer X, Integer Y, Integer Width, Integer Height, TCellShape Shape,
                   TColor PenColor, TColor BrushColor)
{
    // A width or height of 0 or less draws nothing.
    if (!Canvas || Width <= 0 || Height <= 0)
        return;
    // These shapes take the shorter side at the same top-left: 30 by 20 becomes 20 by 20.
    if (Shape == csCircle || Shape == csSquare || Shape == csRoundSquare)
        Width = Height = Min(Width, Height);
    TRect Box = Bounds(X, Y, Width, Height);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(PenColor);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(BrushColor);
    // The middle pixel of the box, with the right and bottom taken as the last pixels inside it.
    const TPoint Centre((Box.Left + Box.Right - 1) / 2, (Box.Top + Box.Bottom - 1) / 2);
    switch (Shape) {
    case csRectangle:
        // A rectangle is drawn one pixel inside its box, a square fills its box.
        InflateRect(Box, -1, -1);
        Canvas->Rectangle(Box);
        break;
    case csSquare: Canvas->Rectangle(Box); break;
    case csCircle:
    case csEllips: Canvas->Ellipse(Box); break;
    case csRoundRect:
    // Both round shapes use 10 by 10 corner ellipses.
    case csRoundSquare: Canvas->RoundRect(Box, 10, 10); break;
    case csLineVert:
        Canvas->MoveTo(Centre.X, Box.Top);
        Canvas->LineTo(Centre.X, Box.Bottom);
        break;
    case csLineHorz:
        Canvas->MoveTo(Box.Left, Centre.Y);
        Canvas->LineTo(Box.Right, Centre.Y);
        break;
    case csTriangleLeft: case csTriangleRight: case csTriangleUp: case csTriangleDown: case csDiamond:
    case csStar: case csHalfStar: case csArrowUp: case csArrowDown: case csArrowLeft: case csArrowRight:
        Canvas->Polygon(ShapePolygon(Box, Shape));
        break;
    }
}

void DrawTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, TColor BackgroundColor, const TRect& R)
{
    if (!Canvas || !Bitmap || Bitmap->Empty())
        return;
    // RGB32 gives each scan line one QRgb per pixel, so pixels are compared and replaced as whole
    // words.
    QImage Pixels = Bitmap->ToImage().convertToFormat(QImage::Format_RGB32);
    // Every pixel exactly the top-left pixel's colour is replaced, wherever it lies in the bitmap.
    const QRgb Key = Pixels.pixel(0, 0);
    const QRgb Background = ColorToQColor(ColorToRGB(BackgroundColor)).rgb();
    for (int Y = 0; Y < Pixels.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Pixels.scanLine(Y));
        std::replace(Line, Line + Pixels.width(), Key, Background);
    }
    // The keyed pixels go to the canvas through a temporary bitmap.
    TBitmap Work;
    Work.SetImage(Pixels);
    Canvas->Draw(R.Left, R.Top, &Work);
}

void DrawTransparentResBitmap(TCanvas* Canvas, TColor BackgroundColor, const TRect& R, const String& ResName)
{
    // The grid's resources are set up before each load.
    Init_Grid_Resources();
    TBitmap Bitmap;
    try {
        Bitmap.LoadFromResourceName(ResName);
    } catch (const EResNotFound&) {
        return;
    }
    DrawTransparentBitmap(Canvas, &Bitmap, BackgroundColor, R);
}

void DrawErrorUnderline(TControl* Parent, TCanvas* Canvas, const String& Text, Integer ErrPos, Integer ErrLen,
                        Integer Offset, const TRect& R)
{
    // ErrPos is 1-based; a position or length below 1 draws nothing.
    if (!Canvas || ErrPos < 1 || ErrLen < 1)
        return;
    // Measured in Parent's font, as the edit shows the text; without Parent the canvas font is
    // used.
    const QFontMetrics Metrics((Parent ? Parent->Font() : Canvas->Font())->ToQFont());
    const Integer Length = Integer(Text.size());
    const auto CharX = [&](Integer Index) {
        // The x of a character index is the left edge plus the margin plus the advance of the text
        // before it; an index past the end is measured at the end.
        return R.Left + ErrorEditMargin + Metrics.horizontalAdvance(Text.left(Min(Index, Length)));
    };
    // Positions past the end of the text lie 4 pixels after it.
    const Integer From = ErrPos - 1 < Length ? CharX(ErrPos - 1) : CharX(Length) + 4;
    // For example, Text "abc", ErrPos 3 and ErrLen 2 run from the third character's left edge to 4
    // pixels past the text.
    const Integer To = ErrPos - 1 + ErrLen <= Length ? CharX(ErrPos - 1 + ErrLen) : CharX(Length) + 4;
    const Integer Base = R.Top + Offset;
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetColor(clRed);
    // The underline is drawn with a 2-pixel red pen.
    Canvas->Pen()->SetWidth(2);
    Canvas->MoveTo(From, Base);
    bool Down = true;
    // Segments every 3 pixels alternate between Base + 3 and Base, starting downward; a span under
    // 3 pixels draws no segment.
    for (Integer X = From + 3; X <= To; X += 3, Down = !Down)
        Canvas->LineTo(X, Down ? Base + 3 : Base);
}
