// The colour cube and the colour spectrum panels.
#include "grid/dropdown/ExColorPickerDropDown.h"

#include "grid/dropdown/DropDownResources.h"

#include <cmath>

namespace {

// The cube's colours, row by row (7, 8, ... 13, ... 8, 7 cells).
constexpr std::array<Cardinal, TExColorCubePanel::CellCount> CubeColors = {
    0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,
    0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333,
    0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666,
    0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066,
    0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399, 0xFF0099,
    0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF00CC,
    0xCC0099,
    0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF, 0xFF00FF,
    0xCC00CC, 0x660066,
    0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC,
    0x800080,
    0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC, 0x990099,
    0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,
    0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066,
    0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099,
    0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5};

// The cube has 13 rows that grow from 7 to 13 cells and shrink back to 7, 127 cells in all.
constexpr Integer CubeRows = 13;
constexpr TColor Grey = TColor(0x808080);
// Side of the square spectrum picture in pixels; the hue and lightness scales of SpectrumColor and
// the spectrum panel's layout both depend on it.
constexpr Integer SpectrumSize = 128;

// A pointed-top hexagon of half width B and quarter height A round (CX, CY).
void DrawHexagon(TCanvas* ACanvas, Integer CX, Integer CY, Integer A, Integer B)
{
    // Vertices run clockwise from the upper left; the vertical sides are 2A tall and the points
    // sit 2A above and below the centre, so the shape spans 4A high and 2B wide.
    ACanvas->Polygon({TPoint(CX - B, CY - A), TPoint(CX, CY - 2 * A), TPoint(CX + B, CY - A), TPoint(CX + B, CY + A),
                      TPoint(CX, CY + 2 * A), TPoint(CX - B, CY + A)});
}

// Halves up, as the spectrum picture rounds.
Byte SpectrumChannel(double V)
{
    // Rounds by adding one half and flooring: V = 0.5 gives floor(128.0) = 128, and V = 1 gives
    // 255.
    return Byte(std::floor(255.0 * V + 0.5));
}

// The spectrum picture, computed once.
TBitmap* SpectrumBitmap()
{
    // A function-local static builds the bitmap on the first call only, so every spectrum panel
    // shares this one picture and its 128 × 128 pixels are computed once.
    static TBitmap* const Bitmap = [] {
        auto* B = new TBitmap(SpectrumSize, SpectrumSize);
        QImage& Pixels = B->Image();
        for (Integer Y = 0; Y < SpectrumSize; ++Y)
            for (Integer X = 0; X < SpectrumSize; ++X) {
                const TColor C = SpectrumColor(X, Y);
                // setPixel takes a qRgb value, so the channels are unpacked from the TColor and
                // repacked rather than the number being stored as it is.
                Pixels.setPixel(X, Y, qRgb(GetRValue(C), GetGValue(C), GetBValue(C)));
            }
        return B;
    }();
    return Bitmap;
}

} // namespace

// Maps a pixel to an HSL colour at full saturation, with hue running along X and lightness running
// down Y.
TColor SpectrumColor(Integer X, Integer Y)
{
    // X = 0 gives hue 0 and X = 64 gives hue 180; since X stays below 128, the hue stays below
    // 360.
    const double H = 360.0 * X / SpectrumSize;
    // Lightness is 1 on the top row, which gives white, and 0 on row 127, which gives black.
    const double L = 1.0 - double(Y) / (SpectrumSize - 1);
    // C is the chroma: zero at L = 0 or L = 1 and largest at L = 0.5.
    const double C = 1.0 - std::fabs(2.0 * L - 1.0);
    const double Sector = H / 60.0;
    const double Xc = C * (1.0 - std::fabs(std::fmod(Sector, 2.0) - 1.0));
    const double M = L - C / 2.0;
    double R = 0, G = 0, B = 0;
    // The 60-degree sector picks which channels get C and Xc; X below 128 keeps the sector at 5 or
    // less, so default covers sector 5. Example: X = 0, Y = 63 gives L ≈ 0.504, C ≈ 0.992, Xc = 0
    // and M ≈ 0.008, so the colour is (255, 2, 2).
    switch (Integer(Sector)) {
    case 0: R = C, G = Xc; break;
    case 1: R = Xc, G = C; break;
    case 2: G = C, B = Xc; break;
    case 3: G = Xc, B = C; break;
    case 4: R = Xc, B = C; break;
    default: R = C, B = Xc; break;
    }
    return RGB(SpectrumChannel(R + M), SpectrumChannel(G + M), SpectrumChannel(B + M));
}

// ---------------------------------------------------------------- TExCustomColorSelectorPanel

TExCustomColorSelectorPanel::TExCustomColorSelectorPanel(TComponent* AOwner) : TCustomControl(AOwner) {}

void TExCustomColorSelectorPanel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // After the base handling, every mouse release on the panel raises the hide request.
    TCustomControl::MouseUp(Button, Shift, X, Y);
    ShouldHide();
}

void TExCustomColorSelectorPanel::ShouldHide()
{
    // OnShouldHide is optional; with no handler set, nothing happens.
    if (OnShouldHide)
        OnShouldHide(this);
}

void TExCustomColorSelectorPanel::SetPanelSize(Integer AHeight, Integer AWidth)
{
    // Height comes first here, the reverse of SetBounds; the panel keeps its position.
    SetBounds(Left(), Top(), AWidth, AHeight);
}

// ---------------------------------------------------------------- TExColorCubePanel

TExColorCubePanel::TExColorCubePanel(TComponent* AOwner) : TExCustomColorSelectorPanel(AOwner)
{
    // Cells are laid out before hints are switched on; SetShowRGBHint also turns on the control's
    // own hint display.
    InitCells();
    SetShowRGBHint(true);
}

void TExColorCubePanel::InitCells()
{
    // Cells have half width 6 and quarter height 3, so each hexagon is 12 by 12 and neighbours in
    // a row sit 12 apart.
    FCubeSize = TPoint(6, 3);
    Integer Cell = 1;
    // Cells are numbered from 1 in FCubeCells, so slot 0 stays unused and -1 can stand for no
    // cell.
    for (Integer Row = 1; Row <= CubeRows; ++Row) {
        // Row 1 has 7 cells, row 7 has 13, row 8 has 12 and row 13 has 7. Row starts step from x
        // 55 to 19 and back to 55 by 6, half a cell, while y = 20 + 10 × (row − 1) ends at 140,
        // which packs the rows as a honeycomb. Row 7 spans x 19 to 163.
        const Integer Count = Row <= 7 ? 6 + Row : 20 - Row;
        Integer X = Row <= 7 ? 55 - 6 * (Row - 1) : 19 + 6 * (Row - 7);
        const Integer Y = 20 + 10 * (Row - 1);
        // Cell number Cell takes CubeColors[Cell − 1], because the colour array starts at 0 while
        // the cells start at 1.
        for (Integer I = 0; I < Count; ++I, ++Cell, X += 2 * FCubeSize.X)
            FCubeCells[std::size_t(Cell)] = {TPoint(X, Y), TColor(CubeColors[std::size_t(Cell - 1)])};
    }
}

void TExColorCubePanel::ResetHotCell()
{
    // Drops the hot highlight and restores the 182-wide, 160-tall size that holds all the rows.
    FHotIndex = -1;
    SetPanelSize(160, 182);
}

void TExColorCubePanel::SetSelectedColor(TColor Value)
{
    FSelectedColor = Value;
    FSelectedIndex = -1;
    // The first cell with exactly this colour becomes selected; a colour not in the cube is still
    // stored, but FSelectedIndex stays -1.
    for (Integer I = 1; I <= CellCount && FSelectedIndex < 0; ++I)
        if (FCubeCells[std::size_t(I)].Color == Value)
            FSelectedIndex = I;
}

void TExColorCubePanel::SetShowRGBHint(bool Value)
{
    FShowRGBHint = Value;
    SetShowHint(Value);
}

Integer TExColorCubePanel::CellAtPos(Integer X, Integer Y) const
{
    // A point hits a cell when it lies within a circle of radius FCubeSize.X (6) round the centre,
    // not the hexagon itself; where two circles overlap, the lower-numbered cell wins.
    const Integer R2 = FCubeSize.X * FCubeSize.X;
    for (Integer I = 1; I <= CellCount; ++I) {
        const TPoint& C = FCubeCells[std::size_t(I)].Centre;
        if ((C.X - X) * (C.X - X) + (C.Y - Y) * (C.Y - Y) <= R2)
            return I;
    }
    return -1;
}

void TExColorCubePanel::Paint()
{
    TExCustomColorSelectorPanel::Paint();
    DrawCells(Canvas());
}

void TExColorCubePanel::DrawCells(TCanvas* ACanvas)
{
    for (Integer I = 1; I <= CellCount; ++I)
        DrawCell(ACanvas, I);
}

void TExColorCubePanel::DrawCell(TCanvas* ACanvas, Integer Index)
{
    if (Index < 1 || Index > CellCount)
        return;
    const TCubeCell& Cell = FCubeCells[std::size_t(Index)];
    ACanvas->Pen()->SetColor(Cell.Color);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(Cell.Color);
    DrawHexagon(ACanvas, Cell.Centre.X, Cell.Centre.Y, FCubeSize.Y, FCubeSize.X);
    // The frame is two hexagon outlines, an outer one in the given colour and a white one inside
    // it; the brush is cleared so the cell's fill stays visible.
    const auto Frame = [&](TColor Outer) {
        ACanvas->Brush()->SetStyle(bsClear);
        ACanvas->Pen()->SetColor(Outer);
        DrawHexagon(ACanvas, Cell.Centre.X, Cell.Centre.Y, 3, 5);
        ACanvas->Pen()->SetColor(clWhite);
        DrawHexagon(ACanvas, Cell.Centre.X, Cell.Centre.Y, 2, 4);
    };
    // The selected frame is drawn after the hot one, so a cell that is both hot and selected shows
    // the black frame.
    if (Index == FHotIndex)
        Frame(clRed);
    if (Index == FSelectedIndex)
        Frame(clBlack);
}

void TExColorCubePanel::ShowRGBHintOf(Integer Index)
{
    if (!FShowRGBHint)
        return;
    if (Index < 0) {
        SetHint(String());
    } else {
        // Index comes from CellAtPos here, so it lies in 1..CellCount.
        const TColor C = FCubeCells[std::size_t(Index)].Color;
        SetHint(QStringLiteral("Red: %1,  Green: %2,  Blue: %3").arg(GetRValue(C)).arg(GetGValue(C)).arg(GetBValue(C)));
    }
    // CancelHint withdraws the hint on display, so the text for the previous cell does not linger.
    Application->CancelHint();
}

void TExColorCubePanel::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TExCustomColorSelectorPanel::MouseMove(Shift, X, Y);
    const Integer Cell = CellAtPos(X, Y);
    // Leaving every cell clears only the hint; FHotIndex and its red frame stay until another cell
    // is entered or ResetHotCell runs.
    if (Cell < 0) {
        ShowRGBHintOf(-1);
        return;
    }
    // Moving inside one cell changes nothing, which avoids a repaint and a hint reset on every
    // mouse move.
    if (Cell == FHotIndex)
        return;
    FHotIndex = Cell;
    Invalidate();
    ShowRGBHintOf(Cell);
}

void TExColorCubePanel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
    const Integer Cell = CellAtPos(X, Y);
    if (Cell < 0)
        return;
    // Selection happens on press; the release that follows reaches the base MouseUp, which raises
    // the hide request.
    SelectColor(FCubeCells[std::size_t(Cell)].Color, Cell);
    if (OnSelect)
        OnSelect(this);
}

void TExColorCubePanel::SelectColor(TColor Color, Integer Index)
{
    FSelectedIndex = Index;
    FSelectedColor = Color;
    Invalidate();
}

// ---------------------------------------------------------------- TExColorSpectrumPanel

TExColorSpectrumPanel::TExColorSpectrumPanel(TComponent* AOwner) : TExCustomColorSelectorPanel(AOwner)
{
    // The picture is a child image at its natural size, and its mouse events are routed to the
    // panel's own handlers.
    FSpectrumImage = new TImage(this);
    FSpectrumImage->SetParent(this);
    FSpectrumImage->SetBounds(0, 0, SpectrumSize, SpectrumSize);
    FSpectrumImage->Picture()->SetBitmap(SpectrumBitmap());
    FSpectrumImage->OnMouseMove = [this](TObject*, TShiftState, Integer X, Integer Y) { SpectrumMouseMove(X, Y); };
    FSpectrumImage->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
        SpectrumMouseDown();
    };
    FSpectrumImage->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { ShouldHide(); };
    InitDropDownResources();
    // The pipette cursor is registered with the screen only while no cursor is set under that id,
    // so later panels reuse the first registration.
    if (!Screen->Cursors(crColorPipette))
        Screen->SetCursors(crColorPipette, LoadCursor(QStringLiteral("QVX_POINTER")));
    FSpectrumImage->SetCursor(crColorPipette);
}

TExColorSpectrumPanel::~TExColorSpectrumPanel()
{
    delete FSpectrumImage;
}

void TExColorSpectrumPanel::SetSelectedColor(TColor Value)
{
    FSelectedColor = Value;
}

void TExColorSpectrumPanel::ArrangePanel()
{
    // The panel becomes 150 wide and 174 tall; the image is centred across that width, (150 − 128)
    // / 2 = 11, with its top at 10 and its bottom at 138.
    SetPanelSize(174, 150);
    FSpectrumImage->SetBounds((Width() - SpectrumSize) / 2, 10, SpectrumSize, SpectrumSize);
    const Integer L = FSpectrumImage->Left();
    const Integer B = FSpectrumImage->Top() + FSpectrumImage->Height();
    // Two 20-high swatches sit 8 below the picture: the selected one on the left (x 10 to 73) and
    // the hot one 4 to its right, reaching one past the picture's right edge (x 77 to 140).
    FSelectedRect = TRect(L - 1, B + 8, L + SpectrumSize / 2 - 2, B + 28);
    FHotRect = TRect(FSelectedRect.Right + 4, B + 8, L + SpectrumSize + 1, B + 28);
    // The hot swatch starts empty until the pointer moves over the picture.
    FHotColor = clNone;
    Invalidate();
}

void TExColorSpectrumPanel::Paint()
{
    TExCustomColorSelectorPanel::Paint();
    TCanvas* C = Canvas();
    const TRect P = FSpectrumImage->BoundsRect();
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(clWhite);
    // Two outlines frame the picture: white just outside it and grey one pixel further out.
    C->Rectangle(P.Left - 1, P.Top - 1, P.Right + 1, P.Bottom + 1);
    C->Pen()->SetColor(Grey);
    C->Rectangle(P.Left - 2, P.Top - 2, P.Right + 2, P.Bottom + 2);
    DrawSwatch(C, FSelectedRect, FSelectedColor);
    DrawSwatch(C, FHotRect, FHotColor);
}

void TExColorSpectrumPanel::DrawSwatch(TCanvas* ACanvas, const TRect& R, TColor Color)
{
    // A grey outline is drawn one pixel outside R, and R itself is then drawn with a white pen.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Pen()->SetColor(Grey);
    ACanvas->Rectangle(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
    ACanvas->Pen()->SetColor(clWhite);
    // No colour leaves the swatch unfilled.
    if (Color != clNone) {
        ACanvas->Brush()->SetStyle(bsSolid);
        ACanvas->Brush()->SetColor(Color);
    }
    ACanvas->Rectangle(R);
}

void TExColorSpectrumPanel::SpectrumMouseMove(Integer X, Integer Y)
{
    // The colour shown at the pointer, read from the picture itself.
    if (X < 0 || Y < 0 || X >= SpectrumSize || Y >= SpectrumSize)
        return;
    // FHotColor is recomputed from the same function that built the bitmap, so it equals the pixel
    // under the pointer; moves outside the picture keep the last colour inside.
    FHotColor = SpectrumColor(X, Y);
    Invalidate();
}

void TExColorSpectrumPanel::SpectrumMouseDown()
{
    // The click takes whatever colour the last move recorded; no position is read here.
    FSelectedColor = FHotColor;
    Invalidate();
    if (OnSelect)
        OnSelect(this);
}
