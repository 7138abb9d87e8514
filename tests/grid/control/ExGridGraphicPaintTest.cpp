// Drawing cell graphics on a canvas over an image: check boxes of every
// control style, radio groups, their placement in the cell, ratings,
// progress bars, buttons and rotated text. The Qt style is fixed so that
// pixels compare.
#include "ExGridTestForm.h"

#include "common/ScopedThemes.h"
#include "grid/base/GridResources.h"

#include <QApplication>
#include <QImage>
#include <QStyleFactory>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_graphic_paint_test {

namespace {

// The default size covers the fixture's grid of 100-pixel columns and 22-pixel rows.
QImage WhiteImage(int W = 600, int H = 400)
{
    QImage I(W, H, QImage::Format_RGB32);
    I.fill(Qt::white);
    return I;
}

QRgb Rgb(TColor C)
{
    // ColorToRGB turns system colours such as clBtnFace into plain RGB before they are compared
    // with QImage pixels.
    const TColor R = ColorToRGB(C);
    return qRgb(GetRValue(R), GetGValue(R), GetBValue(R));
}

QImage ResourceImage(const char* Name)
{
    // Registers the grid's resources before the Qt resource path is read. RGB32 makes the pixel
    // values comparable with the drawn images.
    Init_Grid_Resources();
    return QImage(QStringLiteral(":/bitmaps/%1.png").arg(QLatin1String(Name))).convertToFormat(QImage::Format_RGB32);
}

// Whether the glyph stands at (X, Y) of the image: every pixel but those of
// its transparent colour (the bottom-left one).
bool ShowsGlyph(const QImage& I, const QImage& Glyph, int X, int Y)
{
    // Pixels of the glyph's key colour are skipped, so anything may show through where the glyph
    // is transparent.
    const QRgb Key = Glyph.pixel(0, Glyph.height() - 1);
    for (int GY = 0; GY < Glyph.height(); ++GY)
        for (int GX = 0; GX < Glyph.width(); ++GX)
            if (Glyph.pixel(GX, GY) != Key && I.pixel(X + GX, Y + GY) != Glyph.pixel(GX, GY))
                return false;
    return true;
}

} // namespace

class ExGridGraphicPaintTest : public ::testing::Test {
protected:
    ExGridGraphicPaintTest()
    {
        // Fusion is selected before any drawing, so theme-drawn parts look the same on every
        // machine.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        G->SetColCount(5);
        G->SetRowCount(6);
        G->SetDefaultRowHeight(22);
        for (Integer C = 0; C < 5; ++C)
            G->SetColWidths(C, 100);
    }

    // The check box drawn alone at (2, 2) of a 20 x 20 image.
    QImage Check(TGridControlStyle Style, bool Checked, bool Enabled = true)
    {
        QImage I = WhiteImage(20, 20);
        TCanvas C(&I);
        // A 15 x 15 box at (2, 2) of the image.
        G->DrawCheck(&C, TRect(2, 2, 17, 17), Checked, cbUnchecked, false, Style, false, Enabled);
        return I;
    }

    // The cell's graphic drawn into the cell's rectangle of a grid-sized image.
    QImage Cell(Integer ACol, Integer ARow, Integer GW, Integer GH, Integer TW = 0, TAlignment HA = taLeftJustify)
    {
        QImage I = WhiteImage();
        TCanvas C(&I);
        // Only the graphic is drawn. GW and GH are its size, and TW and HA give the width and
        // alignment of the cell's text, which the placement has to leave room for.
        G->DrawCellGraphic(&C, ACol, ARow, TGridDrawState(), G->CellRect(ACol, ARow), G->GetCellGraphic(ACol, ARow),
                           GW, GH, TW, HA, vtaTop);
        return I;
    }

    TExGridForm F;
    TTestExGrid* G = F.Grid;
};

TEST_F(ExGridGraphicPaintTest, EachControlStyleGivesItsPicture)
{
    EXPECT_TRUE(ShowsGlyph(Check(csWinXP, true), ResourceImage("ESGCHK05"), 2, 2));
    // Each style and state pair shows its own resource glyph. The third argument false draws a
    // disabled box.
    EXPECT_TRUE(ShowsGlyph(Check(csWinXP, false, false), ResourceImage("ESGCHK08"), 2, 2));
    EXPECT_TRUE(ShowsGlyph(Check(csQVX, true), ResourceImage("ESGCHK01"), 2, 2));
    EXPECT_TRUE(ShowsGlyph(Check(csQVX, false), ResourceImage("ESGCHK02"), 2, 2));
    // Disabled boxes look enabled with CheckAlwaysActive.
    G->ControlLook()->SetCheckAlwaysActive(true);
    EXPECT_TRUE(ShowsGlyph(Check(csQVX, true, false), ResourceImage("ESGCHK01"), 2, 2));
    G->ControlLook()->SetCheckAlwaysActive(false);

    TBitmap On, Off;
    On.LoadFromResourceName("metrocheckon");
    Off.LoadFromResourceName("metrocheckoff");
    // csGlyph draws the ControlLook glyphs. They are loaded from the same resources as the
    // reference images, so they compare equal.
    G->ControlLook()->SetCheckedGlyph(&On);
    G->ControlLook()->SetUnCheckedGlyph(&Off);
    EXPECT_TRUE(ShowsGlyph(Check(csGlyph, true), ResourceImage("metrocheckon"), 2, 2));
    EXPECT_TRUE(ShowsGlyph(Check(csGlyph, false), ResourceImage("metrocheckoff"), 2, 2));

    // Borland: a face-coloured box with its mark in ControlLook.Color.
    G->ControlLook()->SetColor(clRed);
    const QImage Borland = Check(csBorland, true);
    // (10, 5) lies on the box face and (4, 14) on the mark. An unchecked box shows face colour at
    // the mark's place.
    EXPECT_EQ(Borland.pixel(10, 5), Rgb(clBtnFace));
    EXPECT_EQ(Borland.pixel(4, 14), Rgb(clRed));
    EXPECT_EQ(Check(csBorland, false).pixel(4, 14), Rgb(clBtnFace));

    // Classic: a checked box differs from an unchecked one, flat from 3-D.
    EXPECT_NE(Check(csClassic, true), Check(csClassic, false));
    EXPECT_NE(Check(csFlat, true), Check(csClassic, true));
}

TEST_F(ExGridGraphicPaintTest, ThemedCheckWithoutVisualStylesIsTheClassicBox)
{
    const QImage Themed = Check(csTheme, true);
    EXPECT_NE(Themed, WhiteImage(20, 20));
    // Visual styles stay off until the end of the scope. csTheme then falls back to the classic
    // box.
    TScopedThemesOff Off;
    EXPECT_EQ(Check(csTheme, true), Check(csClassic, true));
    EXPECT_NE(Check(csTheme, true), Check(csTheme, false));
}

TEST_F(ExGridGraphicPaintTest, CheckBoxInARightAlignedCell)
{
    G->ControlLook()->SetControlStyle(csWinXP);
    G->AddCheckBox(1, 1, true, false);
    const TRect R = G->CellRect(1, 1);
    // Without editing the box is drawn disabled.
    EXPECT_TRUE(ShowsGlyph(Cell(1, 1, 15, 15), ResourceImage("ESGCHK07"), R.Left + 2, R.Top + 2));
    G->SetOptions(G->Options() + goEditing);
    const QImage Glyph = ResourceImage("ESGCHK05");
    // Without text at the right edge: the cell inset by XYOffset - 1, then 1 more.
    const QImage Alone = Cell(1, 1, 15, 15, 0, taRightJustify);
    // The glyph's left edge is R.Right - 1, less the 15-pixel box, less one more pixel.
    EXPECT_TRUE(ShowsGlyph(Alone, Glyph, R.Right - 1 - 15 - 1, R.Top + 2));
    // With 40 pixels of text the box stands left of it.
    const QImage WithText = Cell(1, 1, 15, 15, 40, taRightJustify);
    // 40 pixels of text plus a 2-pixel gap move the box a further 42 pixels left.
    EXPECT_TRUE(ShowsGlyph(WithText, Glyph, R.Right - 1 - 42 - 15 - 1, R.Top + 2));
    // Left aligned: at the left edge.
    EXPECT_TRUE(ShowsGlyph(Cell(1, 1, 15, 15, 40, taLeftJustify), Glyph, R.Left + 2, R.Top + 2));
}

TEST_F(ExGridGraphicPaintTest, RadioGroupMarksTheItemEqualToTheCellText)
{
    G->ControlLook()->SetControlStyle(csWinXP);
    TStringList Items;
    Items.Add("a");
    Items.Add("b");
    const QImage On = ResourceImage("ESGRAD05"), Off = ResourceImage("ESGRAD06");
    const auto Draw = [&](const String& CellText) {
        G->SetCells(1, 1, CellText);
        QImage I = WhiteImage(200, 60);
        TCanvas C(&I);
        // Item lines are drawn from the top of the rectangle, one per H16 pixels.
        G->DrawRadioGroup(&C, TRect(0, 0, 200, 60), false, 1.0, csWinXP, 1, 1, false, &Items, false, false, -1, 2);
        return I;
    };
    QImage Probe = WhiteImage(10, 10);
    // A line is the larger of 16 pixels and the default font's text height.
    const Integer H16 = std::max(16, TCanvas(&Probe).TextHeight("gh"));
    QImage I = Draw("b");
    // Cell text "b" matches the second item. "c" matches neither, so both are drawn off.
    EXPECT_TRUE(ShowsGlyph(I, Off, 2, 2));
    EXPECT_TRUE(ShowsGlyph(I, On, 2, 2 + H16));
    I = Draw("c");
    EXPECT_TRUE(ShowsGlyph(I, Off, 2, 2));
    EXPECT_TRUE(ShowsGlyph(I, Off, 2, 2 + H16));
}

TEST_F(ExGridGraphicPaintTest, RatingsRoundToHalfStars)
{
    G->AddRating(1, 1, 5, clRed, clSilver);
    const TRect R = G->CellRect(1, 1);
    // haFull from the inset cell; vaTop one pixel down.
    const Integer X0 = R.Left + 1, Y0 = R.Top + 2;
    const struct {
        const char* Value;
        int Full, Half;
    } Cases[] = {{"3.5", 3, 1}, {"3.74", 3, 1}, {"3.75", 4, 0}, {"x", 0, 0}, {"9", 5, 0}};
    for (const auto& C : Cases) {
        G->SetCells(1, 1, C.Value);
        const QImage I = Cell(1, 1, 90, 16);
        for (int Star = 0; Star < 5; ++Star) {
            // Stars are 18 pixels apart. Pixel 5 samples a star's left half and pixel 11 its right
            // half, so a half star is red on the left only.
            const int X = X0 + 18 * Star;
            const bool Full = Star < C.Full, Half = Star == C.Full && C.Half;
            EXPECT_EQ(I.pixel(X + 5, Y0 + 9), Rgb(Full || Half ? clRed : clSilver)) << C.Value << " " << Star;
            EXPECT_EQ(I.pixel(X + 11, Y0 + 9), Rgb(Full ? clRed : clSilver)) << C.Value << " " << Star;
        }
    }
}

TEST_F(ExGridGraphicPaintTest, ThemedProgressIsClampedToItsRange)
{
    G->ControlLook()->SetControlStyle(csTheme);
    G->ControlLook()->SetProgressXP(true);
    G->AddProgress(1, 1, clRed, clBlue);
    const auto Draw = [&](const char* Value) {
        G->SetCells(1, 1, Value);
        return Cell(1, 1, 0, 0);
    };
    const QImage Full = Draw("100"), Empty = Draw("0");
    EXPECT_NE(Full, Empty);
    // Out-of-range values draw like their bounds: 150 as 100, and -5 or a non-number as 0.
    EXPECT_EQ(Draw("150"), Full);
    EXPECT_EQ(Draw("-5"), Empty);
    EXPECT_EQ(Draw("no number"), Empty);
}

TEST_F(ExGridGraphicPaintTest, XPProgressWithEqualBounds)
{
    G->AddExProgress(1, 1, 0, 100);
    G->SetCells(1, 1, "0");
    const QImage Empty = Cell(1, 1, 0, 0);
    G->SetCells(1, 1, "100");
    const QImage Full = Cell(1, 1, 0, 0);
    // Replaces the bar with one whose bounds are equal. A value below the bound draws empty, the
    // bound itself draws full, and a non-number draws empty.
    G->AddExProgress(1, 1, 50, 50);
    G->SetCells(1, 1, "10");
    EXPECT_EQ(Cell(1, 1, 0, 0), Empty);
    G->SetCells(1, 1, "50");
    EXPECT_EQ(Cell(1, 1, 0, 0), Full);
    G->SetCells(1, 1, "abc");
    EXPECT_EQ(Cell(1, 1, 0, 0), Empty);
}

TEST_F(ExGridGraphicPaintTest, DataImagesOutsideTheListDrawNothing)
{
    TImageList Images(nullptr, 16, 16);
    TBitmap Red;
    Red.SetWidth(16);
    Red.SetHeight(16);
    Red.Canvas()->Brush()->SetColor(clRed);
    Red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    // With a single image, only index 0 exists.
    Images.Add(&Red, nullptr);
    G->SetGridImages(&Images);
    G->AddDataImage(1, 1, 0, haLeft, vaTop);
    const TRect R = G->CellRect(1, 1);
    EXPECT_EQ(Cell(1, 1, 16, 16).pixel(R.Left + 8, R.Top + 8), Rgb(clRed));
    for (const char* Text : {"-1", "1"}) {
        G->SetCells(1, 1, Text);
        // Indexes -1 and 1 fall outside the one-image list, so nothing is drawn.
        EXPECT_EQ(Cell(1, 1, 16, 16), WhiteImage()) << Text;
    }
    // A text that is no number reads as 0 while painting.
    G->SetCells(1, 1, "text");
    EXPECT_EQ(Cell(1, 1, 16, 16).pixel(R.Left + 8, R.Top + 8), Rgb(clRed));
    // Detaches the list before the local Images is destroyed.
    G->SetGridImages(nullptr);
}

TEST_F(ExGridGraphicPaintTest, GraphicsStayInsideTheirCell)
{
    G->AddShape(1, 1, csRectangle, clRed, clRed, haLeft, vaTop);
    const TRect R = G->CellRect(1, 1);
    // The shape asks for 400 x 300 pixels in a 100 x 22 cell, and no pixel may land outside the
    // cell.
    const QImage I = Cell(1, 1, 400, 300);
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
            if (I.pixel(X, Y) != qRgb(255, 255, 255)) {
                ASSERT_TRUE(PtInRect(R, TPoint(X, Y))) << X << "," << Y;
            }
}

TEST_F(ExGridGraphicPaintTest, ButtonsStoreTheirOffsetAndExpandDrawsAChevron)
{
    G->AddButton(1, 1, 60, 18, "Go", haLeft, vaTop);
    // The image is discarded: drawing is what stores the button's offset into CellValue.
    Cell(1, 1, 60, 18);
    // Placed one pixel inside the cell inset by XYOffset - 1.
    EXPECT_EQ(Integer(G->GetCellGraphic(1, 1)->CellValue()), (2 << 16) | 2);
    const TRect Cell1 = G->CellRect(1, 1);
    EXPECT_EQ(G->GetButtonRect(1, 1), TRect(Cell1.Left + 2, Cell1.Top + 2, Cell1.Left + 62, Cell1.Top + 20));

    G->AddExpand(2, 1, 60);
    const TRect R = G->CellRect(2, 1);
    const QImage I = Cell(2, 1, 13, 13);
    // The inset cell's right edge less 7 is the chevron's tip.
    EXPECT_EQ(I.pixel(R.Right - 1 - 7, R.Top + 1 + 5), qRgb(0, 0, 0));
}

TEST_F(ExGridGraphicPaintTest, CommentTriangleInTheTopRightCorner)
{
    G->AddColorComment(1, 1, "c", clLime);
    // A colour value is stored in the comment's CellAngle field.
    G->GetCellGraphic(1, 1)->SetCellAngle(Integer(clBlack));
    const TRect R = G->CellRect(1, 1);
    const QImage I = Cell(1, 1, 0, 0);
    // (Right - 4, Top + 2) lies inside the corner triangle, and (Right - 10, Top + 10) outside it.
    EXPECT_EQ(I.pixel(R.Right - 4, R.Top + 2), Rgb(clLime));
    EXPECT_EQ(I.pixel(R.Right - 10, R.Top + 10), qRgb(255, 255, 255));
    G->ControlLook()->SetCommentColor(clNone);
    // With CommentColor clNone nothing is drawn, even though this comment has its own colour.
    EXPECT_EQ(Cell(1, 1, 0, 0), WhiteImage());
}

TEST_F(ExGridGraphicPaintTest, RotatedCells)
{
    G->SetRotated(1, 1, -90);
    // Angles are kept in 0 .. 359: -90 becomes 270 and 450 becomes 90.
    EXPECT_EQ(G->GetCellGraphic(1, 1)->CellAngle(), 270);
    G->SetRotated(1, 1, 450);
    EXPECT_EQ(G->GetCellGraphic(1, 1)->CellAngle(), 90);
    G->AddRotated(2, 1, 45, "turned");
    EXPECT_EQ(G->GetCellType(2, 1), ctRotated);
    // AddRotated also sets the cell's text.
    EXPECT_EQ(G->Cells(2, 1), "turned");
    EXPECT_NE(Cell(2, 1, 0, 0), WhiteImage());
    G->RemoveRotated(2, 1);
    EXPECT_EQ(G->GetCellGraphic(2, 1), nullptr);
}

TEST_F(ExGridGraphicPaintTest, RotatedTextStartPoint)
{
    QImage I = WhiteImage(10, 10);
    TCanvas C(&I);
    const Integer W = C.TextWidth("abcw"), H = C.TextHeight("abcw");
    TRect R(0, 0, 200, 100);
    G->DrawRotatedText(&C, R, 0, taLeftJustify, vtaTop, "abc");
    // On return, R holds the start point: 2 pixels in from the edges named by the alignment. Right
    // and bottom alignment start at 198 - W and 98 - H, with W and H measured on "abcw".
    EXPECT_EQ(R.Left, 2);
    EXPECT_EQ(R.Top, 2);
    R = TRect(0, 0, 200, 100);
    G->DrawRotatedText(&C, R, 0, taRightJustify, vtaBottom, "abc");
    EXPECT_EQ(R.Left, 198 - W);
    EXPECT_EQ(R.Top, 98 - H);
    // Turned upwards the text starts at the bottom of its box.
    R = TRect(0, 0, 200, 100);
    G->DrawRotatedText(&C, R, 90, taLeftJustify, vtaTop, "abc");
    EXPECT_EQ(R.Left, 2);
    EXPECT_EQ(R.Top, 2 + W);
}

TEST_F(ExGridGraphicPaintTest, CellMarginsAndPercentClamp)
{
    G->SetXYOffset(TPoint(3, 4));
    // Without TopLeftOnly the margin counts the offset on both sides, so (3, 4) gives 6 and 8.
    // With it, the margin is 3 and 4.
    EXPECT_EQ(G->HorzCellMargin(), 6);
    EXPECT_EQ(G->VertCellMargin(), 8);
    G->SetXYOffsetTopLeftOnly(true);
    EXPECT_EQ(G->HorzCellMargin(), 3);
    EXPECT_EQ(G->VertCellMargin(), 4);
    // ClampPercent keeps values within 0 .. 100.
    EXPECT_EQ(ClampPercent(150), 100);
    EXPECT_EQ(ClampPercent(-5), 0);
    EXPECT_EQ(ClampPercent(42), 42);
}

namespace {

// Node rows of the first level: indented by one step.
class TNodeGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    // The indent is the node indent for every column.
    Integer GetCellIndent(Integer) override { return CellNode()->NodeIndent(); }
};

} // namespace

TEST_F(ExGridGraphicPaintTest, NodeGlyphsLeftOfTheIndent)
{
    TForm Form(nullptr);
    // A grid of its own, because the indent override is needed. The tree lines are off, so only
    // the node glyph is drawn.
    auto* Grid = new TNodeGrid(&Form);
    Grid->SetParent(&Form);
    Grid->SetRowCount(4);
    Grid->SetDefaultRowHeight(22);
    Grid->CellNode()->SetShowTree(false);
    TCellGraphic Node;
    // A standalone node graphic, where CellBoolean marks the node as collapsed.
    Node.SetCellType(ctNode);
    const auto Draw = [&](TNodeType Type, bool Collapsed) {
        Grid->CellNode()->SetNodeType(Type);
        Node.SetCellBoolean(Collapsed);
        QImage I = WhiteImage();
        TCanvas C(&I);
        C.Brush()->SetColor(clWhite);
        Grid->DrawCellGraphic(&C, 0, 1, TGridDrawState(), Grid->CellRect(0, 1), &Node, 0, 0, 0, taLeftJustify,
                              vtaTop);
        return I;
    };
    const TRect R = Grid->CellRect(0, 1);
    // Indent 12: the glyph box starts at 12 - 6 - 4 + 4 from the cell's left.
    const int X = R.Left + 6;
    // The 10-pixel XP glyph is centred vertically in the row.
    EXPECT_TRUE(ShowsGlyph(Draw(cnXP, true), ResourceImage("XPNODEC"), X, R.Top + (R.Height() - 10) / 2));
    EXPECT_TRUE(ShowsGlyph(Draw(cnXP, false), ResourceImage("XPNODEO"), X, R.Top + (R.Height() - 10) / 2));
    // Flat: a minus, and the plus bar when collapsed, in NodeColor.
    Grid->CellNode()->SetNodeColor(clRed);
    const int T = R.Top + (R.Height() - 8) / 2;
    const QImage Open = Draw(cnFlat, false), Closed = Draw(cnFlat, true);
    // The flat glyph is 8 pixels. Its centre (4, 4) lies on the minus bar, which is always red.
    // (4, 2) lies on the plus's vertical bar, red only when collapsed and silver otherwise.
    EXPECT_EQ(Open.pixel(X + 4, T + 4), Rgb(clRed));
    EXPECT_EQ(Open.pixel(X + 4, T + 2), Rgb(clSilver));
    EXPECT_EQ(Closed.pixel(X + 4, T + 2), Rgb(clRed));
}

TEST_F(ExGridGraphicPaintTest, AButtonUnderTheMouseIsDrawnHot)
{
    TColorTones Tones;
    // Three distinct brush colours, so the face pixel tells which state was drawn.
    Tones.Background = {RGB(200, 200, 200), clBlack, clBlack};
    Tones.Hover = {RGB(255, 200, 0), clBlack, clBlack};
    Tones.Selected = {RGB(0, 100, 255), clBlack, clBlack};
    G->SetColorTones(Tones);
    // Without this, the button in a non-editing grid would get the disabled look.
    G->ControlLook()->SetNoDisabledButtonLook(true);
    G->AddButton(1, 1, 60, 18, "", haLeft, vaTop);
    const TRect R = G->CellRect(1, 1);
    const auto Face = [&] { return Cell(1, 1, 60, 18).pixel(R.Left + 20, R.Top + 10); };
    EXPECT_EQ(Face(), Rgb(Tones.Background.BrushColor));
    // FHoverButton names the cell under the mouse.
    G->FHoverButton = TPoint(1, 1);
    EXPECT_EQ(Face(), Rgb(Tones.Hover.BrushColor));
    // Pressed wins over hot; another cell's hover leaves it alone.
    G->PushButton(1, 1, true);
    EXPECT_EQ(Face(), Rgb(Tones.Selected.BrushColor));
    G->PushButton(1, 1, false);
    G->FHoverButton = TPoint(2, 1);
    EXPECT_EQ(Face(), Rgb(Tones.Background.BrushColor));
}

namespace {

// A cell object that fills what it is given and remembers how it was asked.
class TFillingInterface : public TPersistent, public IGridCellInterface {
public:
    explicit TFillingInterface(bool Under = false) : FUnder(Under) {}
    TSize GetSize() const override { return TSize(0, 0); }
    // Whether the object is drawn before the cell's text is chosen at construction.
    bool DrawUnderText() const override { return FUnder; }
    void Draw(TCanvas* Canvas, const TRect& R, TExStringGrid* Grid, bool Selected, Integer ARow, Integer ACol) override
    {
        // Fills the given rectangle lime and records every argument, so the case can check how the
        // grid called it.
        FillRectColor(Canvas, R, clLime);
        Drawn = R;
        Owner = Grid;
        WasSelected = Selected;
        Where = TPoint(ACol, ARow);
        ++Draws;
    }

    TRect Drawn;
    TExStringGrid* Owner = nullptr;
    bool WasSelected = false;
    TPoint Where{-1, -1};
    int Draws = 0;

private:
    bool FUnder;
};

} // namespace

TEST_F(ExGridGraphicPaintTest, AnInterfacedCellDrawsItselfIntoTheCell)
{
    TFillingInterface Object;
    G->AddInterfacedCell(2, 3, &Object);
    QImage I = WhiteImage();
    TCanvas C(&I);
    const TRect R = G->CellRect(2, 3);
    G->DrawCellGraphic(&C, 2, 3, TGridDrawState{gdSelected}, R, G->GetCellGraphic(2, 3), R.Width(), R.Height(), 0,
                       taLeftJustify, vtaTop);
    EXPECT_EQ(Object.Draws, 1);
    EXPECT_EQ(Object.Owner, G);
    EXPECT_TRUE(Object.WasSelected);
    EXPECT_EQ(Object.Where, TPoint(2, 3));
    // The cell inset by XYOffset - 1, then one more pixel at the top and left.
    const TPoint O = G->XYOffset();
    // With XYOffset O, the rectangle is Left + O.X - 2, Top + O.Y - 2, Right - O.X + 1, Bottom -
    // O.Y + 1.
    EXPECT_EQ(Object.Drawn, TRect(R.Left + O.X - 2, R.Top + O.Y - 2, R.Right - O.X + 1, R.Bottom - O.Y + 1));
    EXPECT_EQ(I.pixel(R.Left + 10, R.Top + 10), Rgb(clLime));
}

TEST_F(ExGridGraphicPaintTest, ARotatedHeaderOfTheSortedColumnShowsTheSortMark)
{
    // Row 0 becomes the header, and column 2 is shown as the sorted one.
    G->SetFixedRows(1);
    G->AddRotated(2, 0, 90, "");
    G->AddRotated(3, 0, 90, "");
    G->SortSettings()->SetShow(true);
    G->SortSettings()->SetColumn(2);
    const auto MarkAt = [&](Integer ACol) {
        const TRect R = G->CellRect(ACol, 0);
        const QImage I = Cell(ACol, 0, 0, 0);
        // Around (right - 10, top + 8) of the cell inset by XYOffset - 1.
        const TPoint O = G->XYOffset();
        const Integer X = R.Right - O.X + 1 - 10, Y = R.Top + O.Y - 1 + 8;
        // Counts gray pixels in an 11 x 11 square around where the sort mark sits.
        int Gray = 0;
        for (int DY = -5; DY <= 5; ++DY)
            for (int DX = -5; DX <= 5; ++DX)
                Gray += I.pixel(X + DX, Y + DY) == Rgb(clGray);
        return Gray;
    };
    // Only the sorted column's rotated header shows the mark.
    EXPECT_GT(MarkAt(2), 4);
    EXPECT_EQ(MarkAt(3), 0);
}

TEST_F(ExGridGraphicPaintTest, InRightToLeftModeACheckBoxMovesByTheCellMargin)
{
    G->SetXYOffset(TPoint(3, 2));
    // In full right-to-left mode, the box moves right by XYOffset.X (3). Reading-only
    // right-to-left leaves it at (2, 2).
    G->SetBiDiMode(bdRightToLeft);
    const QImage I = Check(csWinXP, true);
    EXPECT_TRUE(ShowsGlyph(I, ResourceImage("ESGCHK05"), 2 + 3, 2));
    EXPECT_FALSE(ShowsGlyph(I, ResourceImage("ESGCHK05"), 2, 2));
    G->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_TRUE(ShowsGlyph(Check(csWinXP, true), ResourceImage("ESGCHK05"), 2, 2));
}

} // namespace ex_grid_graphic_paint_test
