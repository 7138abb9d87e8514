// What the print engine puts into a cell: its text by kind (plain, rotated,
// mini-HTML, rich text), the graphic with PrintGraphics, and the height of a
// cell merged over several rows.
#include "grid/data/ExGrid_PrintEngine.h"

#include "grid/base/EsgHTMLE.h"
#include "grid/base/ExUtil.h"
#include "rtl/Printers.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace grid_print_cells {

// True for the four check-box cell kinds. PlaceGraphic combines it with ctRadioButton so that a
// box in a cell without text follows the cell's alignment. DrawGraphicKind sends the same four
// kinds to DrawCheckBox.
bool IsPrintedBox(TCellType Kind)
{
    return Kind == ctCheckBox || Kind == ctDataCheckBox || Kind == ctVirtCheckBox || Kind == ctRowCheckBox;
}

} // namespace grid_print_cells

using namespace grid_print;
using namespace grid_print_cells;

// ---------------------------------------------------------------- units

Double TGridPrintEngine::DeviceScale() const { return FCanvas->PixelsPerInchX() / 96.0; }

// Turns a device length into tenths of a millimetre: 254 tenths per inch, divided by the
// horizontal dots per inch. At 600 dpi, 300 dots give lround(300 * 254 / 600) = 127.
Integer TGridPrintEngine::LogicalWidth(Integer DeviceLength) const
{
    return Integer(std::lround(DeviceLength * 254.0 / FCanvas->PixelsPerInchX()));
}

// Same conversion for vertical lengths, using the vertical resolution, so a device whose two
// resolutions differ still maps each axis correctly.
Integer TGridPrintEngine::LogicalHeight(Integer DeviceLength) const
{
    return Integer(std::lround(DeviceLength * 254.0 / FCanvas->PixelsPerInchY()));
}

// ---------------------------------------------------------------- texts and their extents

String TGridPrintEngine::PrintText(Integer Real, Integer Row, Integer& Kind)
{
    // The formatted text decides the kind first, with mini-HTML recognised only when the grid
    // enables it.
    String Text = FGrid->GetFormattedCell(Real, Row);
    Kind = GetCellTextKind(Text, FGrid->EnableHTML());
    // A formula cell is read again through GetCompareCell, and that text is classified afresh, so
    // its kind can become plain, HTML or rich.
    if (Kind == FormulaCellText) {
        Text = FGrid->GetCompareCell(Real, Row);
        Kind = GetCellTextKind(Text, FGrid->EnableHTML());
    }
    return Text;
}

QStringList TGridPrintEngine::PrintLines(const String& Text, Integer Kind)
{
    // Only the first line survives unless the grid's Multilinecells setting is non-empty (see
    // TextLines).
    QStringList Lines = TextLines(Text, !FGrid->Multilinecells().isEmpty());
    // URL schemes are stripped only from plain text, and only when URLs are shown but not in full.
    // HTML and rich text lines are left unchanged.
    if (FGrid->URLShow() && !FGrid->URLFull() && Kind == PlainCellText)
        for (String& Line : Lines)
            StripURLScheme(Line);
    return Lines;
}

// Size of a plain or rich text in logical units. Every branch except the fixed-width wrap branch
// adds the graphic's width G.X to the text width. The caller merges in the graphic's height.
TPoint TGridPrintEngine::PlainExtent(Integer Col, Integer Row, const String& Text, Integer Kind, TPoint G, bool WW)
{
    const Integer Real = FGrid->RealColIndex(Col);
    // An empty text is measured as "gh", so an empty cell still counts one line high.
    const String Shown = Text.isEmpty() ? QStringLiteral("gh") : Text;
    Integer Angle = 0;
    const bool Rotated = FGrid->IsRotated(Real, Row, Angle);
    // Wrapped text in a fixed-width column is measured with DrawText's calculate mode, and the
    // height is what DrawText returns. The width bound is the column's measured width, or 65535
    // for a cell merged across columns.
    if (WW && FSettings->NoAutoSize() && !Rotated) {
        const bool AcrossColumns = FGrid->CellSpan(Real, Row).X > 0;
        TRect R(0, 0, AcrossColumns ? 65535 : FGrid->MaxWidths[std::size_t(Col)], 0);
        return TPoint(R.Width(), DrawText(FCanvas, Shown, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX));
    }
    // The orientation is changed only for measuring and is restored before returning, so later
    // output on the canvas is not turned.
    const Integer OldOrientation = FCanvas->Font()->Orientation();
    if (Rotated)
        FCanvas->Font()->SetOrientation(RotatedOrientation(Angle));
    const QStringList Lines = PrintLines(Shown, Kind);
    Integer Widest = 0;
    for (const String& Line : Lines)
        Widest = std::max(Widest, FCanvas->TextWidth(Line));
    const Integer Width = Widest + G.X;
    // Height is the line count times the "gh" height: two lines at a height of 40 give 80.
    const Integer Height = Integer(Lines.size()) * FCanvas->TextHeight(QStringLiteral("gh"));
    FCanvas->Font()->SetOrientation(OldOrientation);
    if (!Rotated)
        return TPoint(Width, Height);
    // A rotated text's extent is the bounding box of the turned rectangle. At 90 degrees, cos is 0
    // and sin is 1, so a box 300 wide and 40 high becomes 40 wide and 300 high. The vertical term
    // uses Widest, without G.X.
    const Double Rad = Angle * std::numbers::pi / 180.0;
    const auto Part = [](Double V) { return Integer(std::abs(std::lround(V))); };
    return TPoint(Part(std::cos(Rad) * Width) + Part(std::sin(Rad) * Height),
                  Part(std::sin(Rad) * Widest) + Part(std::cos(Rad) * Height));
}

// Lays the mini-HTML out in device units and converts the size back to logical units. With
// NoAutoSize the layout width is the column width plus 12, so the text wraps as it does in the
// column. Otherwise 65535 leaves the width practically unbounded.
TPoint TGridPrintEngine::HTMLExtent(const String& Text, Integer Col)
{
    const Integer Limit = FSettings->NoAutoSize() ? FGrid->ColWidths(Col) + 12 : 65535;
    TSize Size;
    {
        // The scope puts the canvas into device units only for this block. Map mode and font
        // height are restored before the size is converted.
        const TDeviceScope Device(FCanvas, TRect());
        Size = RenderHTML(Text, TRect(0, 0, Limit, 65535), true);
    }
    return TPoint(LogicalWidth(Size.cx), LogicalHeight(Size.cy) - Integer(std::lround(FPad * FL)));
}

TSize TGridPrintEngine::RenderHTML(const String& Text, const TRect& DeviceRect, bool Measure)
{
    // Outputs of DrawHTMLText that printing does not use; only XSize and YSize are read back.
    String Anchor, Strip, FocusAnchor, AnchorHint, CID, CV, CT;
    Integer XSize = 0, YSize = 0, Links = 0, MouseLink = 0;
    TRect HoverRect, CtrlRect;
    // Measure set to true only lays the text out and reports XSize and YSize; false draws it.
    // DeviceScale passes the device-to-96-dpi ratio for scaling.
    DrawHTMLText(FCanvas, Text, DeviceRect, FGrid->GetGridImages(), DeviceRect.Left, DeviceRect.Top, -1, -1, 0, false,
                 Measure, true, false, false, false, !FGrid->EnhTextSize(), false, DeviceScale(), FGrid->URLColor(),
                 clNone, clNone, clGray, Anchor, Strip, FocusAnchor, AnchorHint, XSize, YSize, Links, MouseLink,
                 HoverRect, CtrlRect, CID, CV, CT, FGrid->ImageCache(), FGrid->PictureContainer(), nullptr, 0);
    return TSize(XSize, YSize);
}

// ---------------------------------------------------------------- drawing texts

void TGridPrintEngine::DrawCellText(Integer Col, Integer Row, const TRect& R, TFont* Font, TAlignment HA,
                                    TVAlignment VA, bool WW)
{
    // Col is the displayed column; cell data is always addressed through the real column index.
    const Integer Real = FGrid->RealColIndex(Col);
    Integer Kind = PlainCellText;
    const String Text = PrintText(Real, Row, Kind);
    // An empty text returns before the font or brush is touched.
    if (Text.isEmpty())
        return;
    UseFont(Font);
    // A clear brush leaves the fill that FillCell already painted visible behind the glyphs.
    FCanvas->Brush()->SetStyle(bsClear);
    Integer Angle = 0;
    // Text kinds are tried in order: HTML, rich text, rotated, wrapped in a fixed-width column,
    // then plain lines.
    if (Kind == HTMLCellText) {
        DrawHTMLCell(R, Text);
    } else if (Kind == RichCellText) {
        DrawRichCell(Real, Row, R);
    } else if (FGrid->IsRotated(Real, Row, Angle)) {
        DrawRotatedText(R, Angle, Text, HA, VA);
    } else if (WW && FSettings->NoAutoSize()) {
        // Half a "g" width is the side margin. It is added on the left unless the text is
        // right-aligned, and on the right unless it is left-aligned. The left side always gets 2
        // screen pixels more.
        const Integer M = FCanvas->TextWidth(QStringLiteral("g")) / 2;
        TRect T = R;
        T.Left += Integer(std::lround(2 * FL));
        if (HA != taRightJustify)
            T.Left += M;
        if (HA != taLeftJustify)
            T.Right -= M;
        DrawText(FCanvas, Text, T, DT_WORDBREAK | DT_NOPREFIX);
    } else {
        const QStringList Lines = PrintLines(Text, Kind);
        // A single line with EnhTextSize in a fixed-width column uses DrawOffsetLine. Every other
        // plain text is drawn line by line.
        if (Lines.size() == 1 && FGrid->EnhTextSize() && FSettings->NoAutoSize())
            DrawOffsetLine(R, Lines.front(), HA, VA);
        else
            DrawTextLines(Real, Row, R, Lines, HA, VA);
    }
}

// The column keeps its screen width here, so a line may not fit: it sits at
// the grid's text offset and ends in an ellipsis, as on screen.
void TGridPrintEngine::DrawOffsetLine(const TRect& R, const String& Line, TAlignment HA, TVAlignment VA)
{
    // The grid's offset is in screen pixels; FL converts it to tenths of a millimetre.
    const Integer X = Integer(std::lround(FGrid->XYOffset().X * FL));
    const Integer Y = Integer(std::lround(FGrid->XYOffset().Y * FL));
    TRect T = R;
    T.Left += X;
    // y counts upward here, so subtracting Y moves the top edge down into the cell.
    T.Top -= Y;
    // The right edge is inset by the same X unless the grid applies its offset only at the top
    // left.
    if (!FGrid->XYOffsetTopLeftOnly())
        T.Right -= X;
    Cardinal Flags = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    Flags |= AlignmentDrawFlags(HA, VA);
    DrawText(FCanvas, Line, T, Flags);
}

void TGridPrintEngine::DrawTextLines(Integer Real, Integer Row, const TRect& R, const QStringList& Lines,
                                     TAlignment HA, TVAlignment VA)
{
    // Half a "g" width is the margin from the aligned side; centred lines ignore it.
    const Integer M = FCanvas->TextWidth(QStringLiteral("g")) / 2;
    const Integer LineH = FCanvas->TextHeight(QStringLiteral("gh")) + FSettings->RowSpacing();
    // Line pitch is the "gh" height plus an eighth of the spaced height. At a height of 40 with no
    // spacing that is 40 + 5 = 45.
    const Integer Pitch = LineH + LineH / 8 - FSettings->RowSpacing();
    const Integer Used = Integer(Lines.size()) * Pitch;
    // Room is the cell height minus the padding at both ends; since the top is the larger y, Top -
    // Bottom is positive.
    const Integer Room = R.Top - R.Bottom - 2 * FPad;
    Integer Y = R.Top - FPad;
    // A merged cell keeps its lines at the top.
    const bool Merged = FGrid->CellSpan(Real, Row).Y > 0;
    // Centring lowers the first line by half the free room. With room 100 and two lines at pitch
    // 45, Y drops by (100 - 90) / 2 = 5. Text that overflows moves upward instead and is cut by
    // the clip.
    if (VA == vtaCenter && !Merged)
        Y -= (Room - Used) / 2;
    else if (VA == vtaBottom && !Merged)
        Y -= Room - Used;
    // Lines are clipped to the cell so that overflow never reaches neighbouring cells; the saved
    // clip is restored after the loop.
    FCanvas->SaveClipping();
    FCanvas->IntersectClipRect(R);
    for (const String& Line : Lines) {
        const Integer W = FCanvas->TextWidth(Line);
        Integer X = R.Left + M;
        if (HA == taRightJustify)
            X = R.Right - M - W;
        else if (HA == taCenter)
            X = R.Left + (R.Width() - W) / 2;
        FCanvas->TextOut(X, Y, Line);
        Y -= Pitch;
    }
    FCanvas->RestoreClipping();
}

// The canvas turns text counter-clockwise as seen in every mapping mode, so
// the cell's angle is the font's; a printer driver that turns it the other
// way gets the mirrored angle when the grid asks for the fix.
Integer TGridPrintEngine::RotatedOrientation(Integer Angle) const
{
    // Font orientation is given in tenths of a degree: 45 becomes 450, or -450 when mirrored.
    // Mirroring needs real printing (pmPrint), PrinterDriverFix, and a printer whose
    // OrientationCapability is not 270.
    const bool Mirrored = FMode == pmPrint && FGrid->PrinterDriverFix() && Printer()->OrientationCapability() != 270;
    return Mirrored ? -10 * Angle : 10 * Angle;
}

void TGridPrintEngine::DrawRotatedText(const TRect& R, Integer Angle, const String& Text, TAlignment HA,
                                       TVAlignment VA)
{
    // The placement counts y downward: it works on the cell seen that way.
    TRect Start(R.Left, -R.Top, R.Right, -R.Bottom);
    // The grid computes the text's start point into Start, with y flipped. Start is read back
    // afterwards, and its top is negated again for TextOut.
    FGrid->DrawRotatedText(FCanvas, Start, Angle, HA, VA, Text);
    // The old orientation is restored after TextOut, so later text on the canvas is not turned.
    const Integer OldOrientation = FCanvas->Font()->Orientation();
    FCanvas->Font()->SetOrientation(RotatedOrientation(Angle));
    FCanvas->SaveClipping();
    FCanvas->IntersectClipRect(R);
    FCanvas->TextOut(Start.Left, -Start.Top, Text);
    FCanvas->RestoreClipping();
    FCanvas->Font()->SetOrientation(OldOrientation);
}

void TGridPrintEngine::DrawHTMLCell(const TRect& R, const String& Text)
{
    // The clip is set in logical units before the device scope starts. The scope ends before the
    // clip is restored, so map mode and font height are back first.
    FCanvas->SaveClipping();
    FCanvas->IntersectClipRect(R);
    {
        const TDeviceScope Device(FCanvas, R);
        RenderHTML(Text, Device.Rect(), false);
    }
    FCanvas->RestoreClipping();
}

void TGridPrintEngine::DrawRichCell(Integer Real, Integer Row, const TRect& R)
{
    FCanvas->SaveClipping();
    FCanvas->IntersectClipRect(R);
    {
        const TDeviceScope Device(FCanvas, R);
        // The grid draws the rich text itself, into the cell's device rectangle.
        FGrid->DrawRichCell(Real, Row, Device.Rect(), FCanvas);
    }
    FCanvas->RestoreClipping();
}

// ---------------------------------------------------------------- merged rows

// The cell spans the printed heights of the rows of its range.
Integer TGridPrintEngine::MergedHeight(Integer Real, Integer Row, Integer Height)
{
    // Span is the number of extra rows below Row. Rows beyond the print range's bottom, and rows
    // not printed, add nothing. For example, a height of 60 plus two printed rows of 50 and 70
    // gives 180.
    const Integer Span = FGrid->CellSpan(Real, Row).Y;
    Integer Total = Height;
    for (Integer R = Row + 1; R <= Row + Span && R <= FGrid->FPrintRect.Bottom; ++R)
        if (RowPrinted(R))
            Total += PrintedRowHeight(R);
    return Total;
}

// ---------------------------------------------------------------- graphics

void TGridPrintEngine::DrawGraphic(Integer Col, Integer Row, const TRect& Cell, TRect& TextRect, TAlignment HA,
                                   TColor Back)
{
    const Integer Real = FGrid->RealColIndex(Col);
    // With PrintGraphics off, no graphic is fetched and the function returns at once.
    TCellGraphic* G = FSettings->PrintGraphics() ? FGrid->GetCellGraphic(Real, Row) : nullptr;
    // ctRotated is not drawn as a graphic; rotated text goes through DrawCellText.
    if (!G || G->CellType() == ctRotated)
        return;
    const TPoint Size = GraphicSize(Col, Row);
    // The raw cell text decides whether a check box or radio button may follow the cell's
    // alignment.
    const bool HasText = !FGrid->Cells(Real, Row).isEmpty();
    const TRect P = PlaceGraphic(G, Size, Cell, HA, HasText, TextRect);
    FCanvas->SaveClipping();
    FCanvas->IntersectClipRect(Cell);
    // A background that cannot be painted becomes white. This is the colour StretchOnto fills
    // behind images.
    DrawGraphicKind(Real, Row, G, P, Cell, IsPaintableColor(Back) ? Back : clWhite);
    FCanvas->RestoreClipping();
}

// The cell counts y upward: its top is the larger value.
TRect TGridPrintEngine::PlaceGraphic(const TCellGraphic* G, TPoint Size, const TRect& Cell, TAlignment HA,
                                     bool HasText, TRect& TextRect) const
{
    // The graphic's own alignment is used by default. A box or radio button without text takes
    // right or centre alignment from the cell instead.
    TCellHAlign H = G->CellHAlign();
    if ((IsPrintedBox(G->CellType()) || G->CellType() == ctRadioButton) && !HasText) {
        if (HA == taRightJustify)
            H = haRight;
        else if (HA == taCenter)
            H = haCenter;
    }
    // P starts as the whole cell; each switch then narrows one axis, and haFull or vaFull keeps
    // that axis whole.
    TRect P = Cell;
    switch (H) {
    case haLeft:
    case haBeforeText:
        P.Left = Cell.Left + Integer(std::lround(FL));
        P.Right = P.Left + Size.X;
        // A left graphic pushes the text's left edge right by its width, but never past the text's
        // right edge.
        TextRect.Left = std::min(TextRect.Left + Size.X, TextRect.Right);
        break;
    case haRight:
    case haAfterText:
        P.Left = Cell.Right - Size.X;
        // A right graphic pulls the text's right edge in by its width, but never past the text's
        // left edge.
        TextRect.Right = std::max(TextRect.Right - Size.X, TextRect.Left);
        break;
    case haCenter:
        P.Left = Cell.Left + (Cell.Width() - Size.X) / 2;
        P.Right = P.Left + Size.X;
        break;
    case haFull: break;
    }
    // The cell's top is the larger y, so this height is positive.
    const Integer Height = Cell.Top - Cell.Bottom;
    switch (G->CellVAlign()) {
    case vaTop: P.Bottom = Cell.Top - Size.Y; break;
    case vaBottom: P.Top = Cell.Bottom + Size.Y; break;
    case vaCenter:
        // Centred vertically: in a cell 100 high, a graphic 40 high has its top 30 below the
        // cell's top.
        P.Top = Cell.Top - (Height - Size.Y) / 2;
        P.Bottom = P.Top - Size.Y;
        break;
    case vaUnderText:
        P.Top = Cell.Bottom + Size.Y;
        // A graphic under the text raises the text's bottom edge by the graphic's height, at most
        // up to the text's top.
        TextRect.Bottom = std::min(TextRect.Bottom + Size.Y, TextRect.Top);
        break;
    case vaAboveText:
        P.Bottom = Cell.Top - Size.Y;
        // A graphic above the text lowers the text's top edge, at most down to the text's bottom.
        TextRect.Top = std::max(TextRect.Top - Size.Y, TextRect.Bottom);
        break;
    case vaFull: break;
    }
    return P;
}

void TGridPrintEngine::DrawGraphicKind(Integer Real, Integer Row, TCellGraphic* G, const TRect& P,
                                       const TRect& Cell, TColor Back)
{
    TImageList* Images = FGrid->GetGridImages();
    // Indices outside the image list draw nothing. So a data image whose text is not a number
    // (StrToIntDef gives -1) leaves the cell blank.
    const auto DrawListImage = [&](Integer Index, const TRect& Into) {
        if (Images && Index >= 0 && Index < Images->Count())
            StretchOnto(Into, TPoint(Images->Width(), Images->Height()), Back,
                        [&](TCanvas* C) { Images->Draw(C, 0, 0, Index, true); });
    };
    switch (G->CellType()) {
    case ctBitmap:
        // Only a TBitmap is drawn; any other object held as the cell bitmap leaves the cell blank.
        if (auto* Bitmap = dynamic_cast<TBitmap*>(G->CellBitmap()))
            FCanvas->StretchDraw(P, Bitmap);
        break;
    case ctIcon:
        // The icon's alpha channel does the mask's work: the paper shows
        // through where the icon is transparent.
        FCanvas->StretchDraw(P, G->CellIcon());
        break;
    case ctImageList: DrawListImage(G->CellIndex(), P); break;
    // The image index is the cell's own text.
    case ctDataImage: DrawListImage(StrToIntDef(FGrid->Cells(Real, Row), -1), P); break;
    case ctImages: DrawImages(G, P, Back); break;
    case ctPicture:
        if (auto* Picture = dynamic_cast<TPicture*>(G->CellBitmap()); Picture && Picture->Graphic()) {
            TGraphic* Graphic = Picture->Graphic();
            StretchOnto(P, TPoint(Graphic->Width(), Graphic->Height()), Back,
                        [Graphic](TCanvas* C) { C->Draw(0, 0, Graphic); });
        }
        break;
    case ctFilePicture:
        if (auto* Picture = dynamic_cast<TFilePicture*>(G->CellBitmap()))
            StretchOnto(P, TPoint(Picture->Width(), Picture->Height()), Back, [Picture](TCanvas* C) {
                Picture->DrawPicture(C, TRect(0, 0, Picture->Width(), Picture->Height()));
            });
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: DrawCheckBox(Real, Row, P); break;
    case ctNode: DrawNode(G, P); break;
    case ctRadio:
    case ctRadioButton: {
        // A radio group is drawn over the whole cell, while a single radio button is drawn in its
        // placed rectangle; both are drawn in device units.
        const TDeviceScope Device(FCanvas, G->CellType() == ctRadio ? Cell : P);
        const bool Group = G->CellType() == ctRadio;
        // A single button reports index 0 when CellBoolean is set and -1 otherwise. A group takes
        // its strings, index and angle from the cell and its graphic.
        FGrid->DrawRadioGroup(FCanvas, Device.Rect(), false, DeviceScale(), FGrid->ControlLook()->ControlStyle(),
                              Row, Real, false, Group ? FGrid->GetRadioStrings(Real, Row) : nullptr, false,
                              Group && G->CellBoolean(), Group ? G->CellIndex() : (G->CellBoolean() ? 0 : -1),
                              Group ? G->CellAngle() : 1);
        break;
    }
    case ctProgress: {
        const TDeviceScope Device(FCanvas, Cell);
        FGrid->DrawCellProgress(FCanvas, Real, Row, Device.Rect(), G);
        break;
    }
    case ctProgressPie: {
        // The pie keeps its value itself, as the screen shows it.
        const TDeviceScope Device(FCanvas, P);
        DrawProgressPie(FCanvas, Device.Rect(), TColor(G->CellBitmapValue()), false, G->CellAngle());
        break;
    }
    case ctInterface:
        if (auto* Object = dynamic_cast<IGridCellInterface*>(G->CellBitmap())) {
            // P is converted back to screen pixels with FL, so the object reports its size for
            // that area. That size is the bitmap it draws on, which is then stretched onto P.
            const TPoint Size = FGrid->InterfaceSize(G, TPoint(Integer(P.Width() / FL), Integer((P.Top - P.Bottom) / FL)));
            StretchOnto(P, Size, Back, [&](TCanvas* C) {
                Object->Draw(C, TRect(0, 0, Size.X, Size.Y), FGrid, false, Row, Real);
            });
        }
        break;
    default: break;
    }
}

// Draws each listed image at its scaled size, starting at P's top left. With CellBoolean set the
// images run to the right; otherwise they stack downward. An invalid index leaves a gap but still
// advances.
void TGridPrintEngine::DrawImages(TCellGraphic* G, const TRect& P, TColor Back)
{
    TImageList* Images = FGrid->GetGridImages();
    auto* List = dynamic_cast<TIntList*>(G->CellBitmap());
    if (!Images || !List)
        return;
    const TPoint Size(Scaled(Images->Width()), Scaled(Images->Height()));
    // y counts upward, so the first image's bottom edge is the top minus its height.
    TRect At(P.Left, P.Top, P.Left + Size.X, P.Top - Size.Y);
    for (Integer I = 0; I < List->Count(); ++I) {
        const Integer Index = List->Items(I);
        if (Index >= 0 && Index < Images->Count())
            StretchOnto(At, TPoint(Images->Width(), Images->Height()), Back,
                        [&](TCanvas* C) { Images->Draw(C, 0, 0, Index, true); });
        if (G->CellBoolean())
            OffsetRect(At, Size.X, 0);
        else
            OffsetRect(At, 0, -Size.Y);
    }
}

// The platform's check box, flat when the grid's controls are.
void TGridPrintEngine::DrawCheckBox(Integer Real, Integer Row, const TRect& P)
{
    bool Checked = false;
    FGrid->GetCheckBoxState(Real, Row, Checked);
    QPainter* Painter = FCanvas->Painter();
    // Without a QPainter behind the canvas, nothing is drawn.
    if (!Painter)
        return;
    QStyleOptionButton Option;
    // The style draws in device pixels, so P is mapped through LPtoDP first.
    Option.rect = ToQRect(FCanvas->LPtoDP(P));
    Option.state = QStyle::State_Enabled | (Checked ? QStyle::State_On : QStyle::State_Off);
    if (FGrid->ControlLook()->ControlStyle() == csFlat)
        Option.features = QStyleOptionButton::Flat;
    // Saving and restoring keeps the style's pen and brush changes away from the canvas's own
    // drawing.
    Painter->save();
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Option, Painter);
    Painter->restore();
}

// A 2 mm square with a minus sign, a plus sign while the node is contracted.
void TGridPrintEngine::DrawNode(const TCellGraphic* G, const TRect& P)
{
    TCellNode* N = FGrid->CellNode();
    // Side and the 4-unit insets of the signs are logical units, so the node keeps the same size
    // whatever the cell size.
    const Integer L = P.Left, T = P.Top, Side = 20;
    FCanvas->Pen()->SetColor(N->NodeColor());
    // The pen and brush set here stay on the canvas after the call.
    FCanvas->Pen()->SetWidth(2);
    FCanvas->Brush()->SetStyle(bsSolid);
    FCanvas->Brush()->SetColor(N->Color());
    FCanvas->Rectangle(L, T, L + Side, T - Side);
    FCanvas->MoveTo(L + 4, T - Side / 2);
    FCanvas->LineTo(L + Side - 4, T - Side / 2);
    if (G->CellBoolean()) {
        FCanvas->MoveTo(L + Side / 2, T - 4);
        FCanvas->LineTo(L + Side / 2, T - Side + 4);
    }
}

// Composes a graphic on an off-screen 24-bit bitmap at its natural Size, then stretches it onto P.
// The bitmap is first filled with Back, so transparent parts show that colour. A zero or negative
// size draws nothing.
void TGridPrintEngine::StretchOnto(const TRect& P, TPoint Size, TColor Back,
                                   const std::function<void(TCanvas*)>& Draw)
{
    if (Size.X <= 0 || Size.Y <= 0)
        return;
    TBitmap B;
    B.SetPixelFormat(pf24bit);
    B.SetSize(Size.X, Size.Y);
    B.Canvas()->Brush()->SetColor(Back);
    B.Canvas()->FillRect(TRect(0, 0, Size.X, Size.Y));
    Draw(B.Canvas());
    B.Canvas()->Release();
    FCanvas->StretchDraw(P, &B);
}
