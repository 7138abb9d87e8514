// The classic frame drawing of the system, drawn by hand in the fixed system
// colour table, and the metrics the drawing code asks for.
#include "rtl/Windows.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>

namespace {

// A solid brush is set on every call, whatever style the caller left; an empty rectangle draws
// nothing and leaves the brush as it was.
void FillIn(TCanvas* Canvas, const TRect& R, TColor Color)
{
    if (IsRectEmpty(R))
        return;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(R);
}

// Same empty-rectangle rule and solid brush as FillIn, but only the one-pixel outline of R is
// drawn.
void FrameIn(TCanvas* Canvas, const TRect& R, TColor Color)
{
    if (IsRectEmpty(R))
        return;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FrameRect(R);
}

// Light goes on the left and top sides, Dark on the right and bottom, as DrawEdgeRing uses them.
struct TEdgeColors {
    TColor Light;
    TColor Dark;
};

// One ring of the sides asked for; R becomes what is inside it.
void DrawEdgeRing(TCanvas* Canvas, TRect& R, UINT Sides, TEdgeColors Colors)
{
    // Light sides are filled before dark ones, so the top-right and bottom-left corner pixels end
    // up Dark when both sides meet there.
    if (Sides & BF_LEFT)
        FillIn(Canvas, Rect(R.Left, R.Top, R.Left + 1, R.Bottom), Colors.Light);
    if (Sides & BF_TOP)
        FillIn(Canvas, Rect(R.Left, R.Top, R.Right, R.Top + 1), Colors.Light);
    if (Sides & BF_RIGHT)
        FillIn(Canvas, Rect(R.Right - 1, R.Top, R.Right, R.Bottom), Colors.Dark);
    if (Sides & BF_BOTTOM)
        FillIn(Canvas, Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom), Colors.Dark);
    // Only the sides drawn are taken in: Sides of left and top on (0,0,10,10) leaves (1,1,10,10).
    R = Rect(R.Left + ((Sides & BF_LEFT) ? 1 : 0), R.Top + ((Sides & BF_TOP) ? 1 : 0),
             R.Right - ((Sides & BF_RIGHT) ? 1 : 0), R.Bottom - ((Sides & BF_BOTTOM) ? 1 : 0));
}

// Flat puts one shadow colour on every side; raised outer is light top-left and dark bottom-right;
// otherwise the ring is sunken, shadow top-left and highlight bottom-right. BF_SOFT changes only
// the light colour.
TEdgeColors OuterColors(UINT Edge, UINT Flags)
{
    if (Flags & BF_FLAT)
        return {clBtnShadow, clBtnShadow};
    if (Edge & BDR_RAISEDOUTER)
        return {(Flags & BF_SOFT) ? clBtnHighlight : cl3DLight, cl3DDkShadow};
    return {clBtnShadow, clBtnHighlight};
}

// Mirrors OuterColors for the ring inside it: flat is all button face, and a sunken inner ring
// uses the dark shadow top-left.
TEdgeColors InnerColors(UINT Edge, UINT Flags)
{
    if (Flags & BF_FLAT)
        return {clBtnFace, clBtnFace};
    if (Edge & BDR_RAISEDINNER)
        return {(Flags & BF_SOFT) ? cl3DLight : clBtnHighlight, clBtnShadow};
    return {cl3DDkShadow, cl3DLight};
}

// Odd leftovers go right and bottom: a 20 by 13 rectangle gives a 13-pixel square 3 pixels in from
// the left and 4 from the right.
TRect CentredSquare(const TRect& R)
{
    const Integer Side = Min(R.Width(), R.Height());
    return Bounds(R.Left + (R.Width() - Side) / 2, R.Top + (R.Height() - Side) / 2, Side, Side);
}

// The frame of push and scroll buttons. Down (pushed or checked) is a dark
// ring around a shadow ring; flat is one shadow ring, raised thinly while hot.
void DrawButtonFrame(TCanvas* Canvas, const TRect& R, UINT State)
{
    const bool Down = State & (DFCS_PUSHED | DFCS_CHECKED);
    TRect Inside = R;
    // The cases are tried in this order: flat and hot but not down gets a thin raised ring; any
    // other flat state, down included, gets a flat shadow ring; only non-flat states reach the
    // down and raised frames.
    if ((State & DFCS_FLAT) && (State & DFCS_HOT) && !Down) {
        DrawEdge(Canvas, Inside, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    } else if (State & DFCS_FLAT) {
        DrawEdge(Canvas, Inside, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
    } else if (Down) {
        FrameIn(Canvas, Inside, cl3DDkShadow);
        InflateRect(Inside, -1, -1);
        FrameIn(Canvas, Inside, clBtnShadow);
        InflateRect(Inside, -1, -1);
        // After two one-pixel frames the face is 2 pixels in on each side; checked buttons get the
        // lighter fill.
        FillIn(Canvas, Inside, (State & DFCS_CHECKED) ? cl3DLight : clBtnFace);
    } else {
        DrawEdge(Canvas, Inside, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE);
    }
}

// A tick of three-pixel columns: down at 45 degrees for a third of the width,
// then up at 45 degrees.
void DrawCheckMark(TCanvas* Canvas, const TRect& Inside, TColor Color)
{
    // Example: a 13-pixel square at (0,0) gives Margin 2, columns 2 to 10, Drop 2, X1 4 and Y0 5,
    // so columns 2 to 4 start at rows 5, 6, 7, and columns 5 to 10 start at rows 6 down to 1.
    const Integer Margin = Max(1, Inside.Width() / 6);
    const Integer X0 = Inside.Left + Margin, X2 = Inside.Right - 1 - Margin;
    const Integer Drop = (X2 - X0) / 3, X1 = X0 + Drop;
    const Integer Y0 = Inside.Top + (Inside.Height() - 2 * Drop - 3) / 2 + Drop;
    for (Integer X = X0; X <= X2; ++X) {
        const Integer Y = X <= X1 ? Y0 + (X - X0) : Y0 + Drop - (X - X1);
        FillIn(Canvas, Rect(X, Y, X + 1, Y + 3), Color);
    }
}

void DrawCheckBox(TCanvas* Canvas, const TRect& R, UINT State)
{
    // Either branch leaves Inside as the white area: one pixel in for the flat frame, two with
    // EDGE_SUNKEN and BF_ADJUST.
    TRect Inside = CentredSquare(R);
    if (State & DFCS_FLAT) {
        FrameIn(Canvas, Inside, clBtnShadow);
        InflateRect(Inside, -1, -1);
    } else {
        DrawEdge(Canvas, Inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // Pushed or inactive boxes are filled with button face, and an inactive tick is drawn in the
    // shadow colour.
    FillIn(Canvas, Inside, (State & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow);
    if (State & DFCS_CHECKED)
        DrawCheckMark(Canvas, Inside, (State & DFCS_INACTIVE) ? clBtnShadow : clWindowText);
}

// Two half rings: upper left from the top-right corner to the bottom-left
// one (the arc runs counter-clockwise), lower right the other way.
void DrawHalfRings(TCanvas* Canvas, const TRect& R, TEdgeColors Colors)
{
    // Both arcs use the pen the caller set up; only its colour changes here.
    Canvas->Pen()->SetColor(Colors.Light);
    Canvas->Arc(R.Left, R.Top, R.Right, R.Bottom, R.Right, R.Top, R.Left, R.Bottom);
    Canvas->Pen()->SetColor(Colors.Dark);
    Canvas->Arc(R.Left, R.Top, R.Right, R.Bottom, R.Left, R.Bottom, R.Right, R.Top);
}

// Pen and brush get the same colour so the outline does not differ from the fill.
void DrawDisc(TCanvas* Canvas, const TRect& R, TColor Color)
{
    if (IsRectEmpty(R))
        return;
    Canvas->Pen()->SetColor(Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->Ellipse(R);
}

void DrawRadioButton(TCanvas* Canvas, const TRect& R, UINT State)
{
    const TRect Box = CentredSquare(R);
    // Set before any arc or ellipse, since both draw their outline with the pen.
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    const TColor Inside = (State & (DFCS_PUSHED | DFCS_INACTIVE)) ? clBtnFace : clWindow;
    TRect Face = Box;
    // Flat draws a whole shadow disc and covers it with the face one pixel in, leaving a one-pixel
    // ring; otherwise two half-ring pairs leave the face two pixels in.
    if (State & DFCS_FLAT) {
        DrawDisc(Canvas, Box, clBtnShadow);
        InflateRect(Face, -1, -1);
    } else {
        DrawHalfRings(Canvas, Box, {clBtnShadow, clBtnHighlight});
        InflateRect(Face, -1, -1);
        DrawHalfRings(Canvas, Face, {cl3DDkShadow, cl3DLight});
        InflateRect(Face, -1, -1);
    }
    DrawDisc(Canvas, Face, Inside);
    if (State & DFCS_CHECKED) {
        // Example: a 13-pixel box gives Dot 4 and Offset 4, a dot from 4 to 8 measured from the
        // box, whichever ring style was drawn.
        const Integer Dot = Max(2, (Box.Width() + 1) / 3);
        const Integer Offset = (Box.Width() - Dot) / 2;
        DrawDisc(Canvas, Bounds(Box.Left + Offset, Box.Top + Offset, Dot, Dot),
                 (State & DFCS_INACTIVE) ? clBtnShadow : clWindowText);
    }
}

// A filled arrow of Size rows (or columns) pointing as Kind says, centred in R.
void DrawArrow(TCanvas* Canvas, const TRect& R, UINT Kind, TColor Color)
{
    // Example: 16 by 16 gives Size 4, CX 7 and Y0 6; up fills rows 6 to 9 with widths 1, 3, 5, 7
    // around column 7, and down fills the same rows with widths 7 to 1.
    const Integer Size = Max(1, (Min(R.Width(), R.Height()) + 1) / 4);
    const Integer CX = R.Left + (R.Width() - 1) / 2, CY = R.Top + (R.Height() - 1) / 2;
    const Integer X0 = R.Left + (R.Width() - Size) / 2, Y0 = R.Top + (R.Height() - Size) / 2;
    for (Integer I = 0; I < Size; ++I) {
        switch (Kind) {
        case DFCS_SCROLLUP:
            FillIn(Canvas, Rect(CX - I, Y0 + I, CX + I + 1, Y0 + I + 1), Color);
            break;
        case DFCS_SCROLLLEFT:
            FillIn(Canvas, Rect(X0 + I, CY - I, X0 + I + 1, CY + I + 1), Color);
            break;
        case DFCS_SCROLLRIGHT:
            FillIn(Canvas, Rect(X0 + I, CY - (Size - 1 - I), X0 + I + 1, CY + (Size - 1 - I) + 1), Color);
            break;
        // Any kind not named above, combo box included, draws the down arrow.
        default: // down and combo box
            FillIn(Canvas, Rect(CX - (Size - 1 - I), Y0 + I, CX + (Size - 1 - I) + 1, Y0 + I + 1), Color);
            break;
        }
    }
}

void DrawScrollButton(TCanvas* Canvas, const TRect& R, UINT State)
{
    DrawButtonFrame(Canvas, R, State);
    TRect Face = R;
    // A pushed raised button moves its arrow one pixel down and right.
    if ((State & DFCS_PUSHED) && !(State & DFCS_FLAT))
        OffsetRect(Face, 1, 1);
    // The low byte holds the arrow kind compared in DrawArrow.
    const UINT Kind = State & 0xFF;
    // The shadow arrow is drawn second over the shifted highlight copy, so the highlight shows
    // only along its lower right.
    if (State & DFCS_INACTIVE) {
        TRect Emboss = Face;
        OffsetRect(Emboss, 1, 1);
        DrawArrow(Canvas, Emboss, Kind, clBtnHighlight);
        DrawArrow(Canvas, Face, Kind, clBtnShadow);
    } else {
        DrawArrow(Canvas, Face, Kind, clBtnText);
    }
}

} // namespace

// A null canvas fails; an empty rectangle succeeds without drawing.
bool DrawEdge(TCanvas* Canvas, TRect& R, UINT Edge, UINT Flags)
{
    if (!Canvas)
        return false;
    if (IsRectEmpty(R))
        return true;
    TKeepPenAndBrush Keep(Canvas);
    TRect Inside = R;
    // The outer ring is drawn first and the inner ring inside what it leaves, each only on the
    // sides in the BF_RECT bits of Flags.
    if (Edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER))
        DrawEdgeRing(Canvas, Inside, Flags & BF_RECT, OuterColors(Edge, Flags));
    if (Edge & (BDR_RAISEDINNER | BDR_SUNKENINNER))
        DrawEdgeRing(Canvas, Inside, Flags & BF_RECT, InnerColors(Edge, Flags));
    if (Flags & BF_MIDDLE)
        FillIn(Canvas, Inside, clBtnFace);
    // R receives the interior only with BF_ADJUST; otherwise it is left as given.
    if (Flags & BF_ADJUST)
        R = Inside;
    return true;
}

// Other control types return false; within buttons, push is tested before radio and any other kind
// becomes a check box.
bool DrawFrameControl(TCanvas* Canvas, TRect& R, UINT Type, UINT State)
{
    if (!Canvas || (Type != DFC_BUTTON && Type != DFC_SCROLL))
        return false;
    if (IsRectEmpty(R))
        return true;
    TKeepPenAndBrush Keep(Canvas);
    const UINT Kind = State & 0xFF;
    if (Type == DFC_SCROLL)
        DrawScrollButton(Canvas, R, State);
    else if (Kind & DFCS_BUTTONPUSH)
        DrawButtonFrame(Canvas, R, State);
    else if (Kind & DFCS_BUTTONRADIO)
        DrawRadioButton(Canvas, R, State);
    else
        DrawCheckBox(Canvas, R, State);
    // R shrinks by 2 on each side whatever control was drawn.
    if (State & DFCS_ADJUSTRECT)
        InflateRect(R, -2, -2);
    return true;
}

// Border and edge widths match the one-pixel rings of DrawEdge; any index not listed gives 0.
Integer GetSystemMetrics(Integer Index)
{
    switch (Index) {
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    case SM_CXBORDER: case SM_CYBORDER:
        return 1;
    case SM_CXEDGE: case SM_CYEDGE:
        return 2;
    default:
        return 0;
    }
}

// Only the two pixels-per-inch indexes are answered, others give 0.
Integer GetDeviceCaps(TCanvas* Canvas, Integer Index)
{
    if (Index != LOGPIXELSX && Index != LOGPIXELSY)
        return 0;
    const bool X = Index == LOGPIXELSX;
    // Image resolution is in dots per metre: 3780 times 0.0254 rounds to 96.
    if (const QImage* Image = Canvas ? Canvas->DeviceImage() : nullptr)
        return Integer(qRound((X ? Image->dotsPerMeterX() : Image->dotsPerMeterY()) * 0.0254));
    QPainter* Painter = Canvas ? Canvas->Painter() : nullptr;
    QPaintDevice* Device = Painter ? Painter->device() : nullptr;
    // A missing device, widget or pixmap reports 96; other devices report their logical
    // resolution.
    if (!Device || Device->devType() == QInternal::Widget || Device->devType() == QInternal::Pixmap)
        return 96;
    return X ? Device->logicalDpiX() : Device->logicalDpiY();
}
