// The grid's support objects: integer and sort lists, hosted controls, file
// pictures, line lists, the arrow and focus windows and the alpha mask with
// its rounded rectangle and blur.
#include "grid/base/ExObj.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- TIntList

namespace {

// The integer is stored in the pointer slot itself, widened through intptr_t; GetInteger narrows
// it back, so every Integer value comes back unchanged.
void* IntListItem(Integer Value)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(Value));
}

} // namespace

// The handler gets the list's FCol and FRow so it can tell which cell's list changed; with no
// handler set nothing happens.
void TIntList::Changed()
{
    if (OnChange)
        OnChange(this, FCol, FRow);
}

void TIntList::Add(Integer Value)
{
    TList::Add(IntListItem(Value));
    Changed();
}

void TIntList::Delete(Integer Index)
{
    TList::Delete(Index);
    Changed();
}

void TIntList::Insert(Integer Index, Integer Value)
{
    TList::Insert(Index, IntListItem(Value));
}

Integer TIntList::GetInteger(Integer Index) const
{
    return Integer(reinterpret_cast<std::intptr_t>(TList::Items(Index)));
}

void TIntList::SetInteger(Integer Index, Integer Value)
{
    TList::SetItems(Index, IntListItem(Value));
    Changed();
}

// A linear scan that returns the first match, so with duplicate values DeleteValue removes only
// the earliest one; -1 when the value is absent.
Integer TIntList::IndexOf(Integer Value) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (GetInteger(I) == Value)
            return I;
    return -1;
}

void TIntList::DeleteValue(Integer Value)
{
    const Integer I = IndexOf(Value);
    if (I >= 0)
        Delete(I);
}

bool TIntList::HasValue(Integer Value) const
{
    return IndexOf(Value) >= 0;
}

// The values 3, 7 and 12 give "3,7,12", the form SetStrValue reads back.
String TIntList::GetStrValue() const
{
    QStringList Items;
    for (Integer I = 0; I < Count(); ++I)
        Items << IntToStr(GetInteger(I));
    return Items.join(u',');
}

// The list is cleared and then filled through Add, so OnChange fires once for each item read.
void TIntList::SetStrValue(const String& Value)
{
    TStringList Items;
    Items.SetCommaText(Value);
    Clear();
    for (Integer I = 0; I < Items.Count(); ++I)
        Add(StrToInt(Items.Strings(I)));
}

// ---------------------------------------------------------------- TSortIndexList

namespace {

// Each entry keeps the column in the low 31 bits and the direction in the top bit, set for
// descending: column 5 descending is stored as 0x80000005.
constexpr Integer SortDescendingBit = Integer(0x80000000u);
constexpr Integer SortColumnBits = 0x7FFFFFFF;

} // namespace

void TSortIndexList::AddIndex(Integer ColumnIndex, bool Ascending)
{
    Add(Ascending ? ColumnIndex : ColumnIndex | SortDescendingBit);
}

// Only the column part is compared, so a column is found whichever way it sorts.
Integer TSortIndexList::FindIndex(Integer ColumnIndex) const
{
    for (Integer I = 0; I < Count(); ++I)
        if (GetSortColumns(I) == ColumnIndex)
            return I;
    return -1;
}

// Flips only the direction bit; a column not in the list is left alone.
void TSortIndexList::ToggleIndex(Integer ColumnIndex)
{
    const Integer I = FindIndex(ColumnIndex);
    if (I >= 0)
        SetItems(I, Items(I) ^ SortDescendingBit);
}

Integer TSortIndexList::GetSortColumns(Integer i) const
{
    return Items(i) & SortColumnBits;
}

void TSortIndexList::SetSortColumns(Integer i, Integer Value)
{
    // Keeps the entry's direction bit and replaces only its column.
    SetItems(i, (Items(i) & SortDescendingBit) | (Value & SortColumnBits));
}

bool TSortIndexList::SortDirections(Integer i) const
{
    // True means ascending, that is, the top bit is clear.
    return (Items(i) & SortDescendingBit) == 0;
}

void TSortIndexList::SetSortDirections(Integer i, bool Value)
{
    SetItems(i, Value ? Items(i) & SortColumnBits : Items(i) | SortDescendingBit);
}

String TSortIndexList::SaveToString() const
{
    // All 31 column bits: a column beyond 65535 must load back as itself.
    QStringList Entries;
    for (Integer I = 0; I < Count(); ++I)
        Entries << (SortDirections(I) ? u'u' : u'd') + IntToStr(GetSortColumns(I));
    return Entries.join(u';');
}

void TSortIndexList::LoadFromString(const String& s)
{
    Clear();
    for (const String& Item : s.split(u';')) {
        Integer Column = 0;
        // Entries shorter than two characters, or whose column is not a number, are skipped; any
        // first character other than 'u' reads as descending.
        if (Item.size() < 2 || !TryStrToInt(Item.mid(1), Column))
            continue;
        // The mask keeps a negative or oversized number from setting the direction bit.
        AddIndex(Column & SortColumnBits, Item.at(0) == u'u');
    }
}

// ---------------------------------------------------------------- TControlList

TControlList::~TControlList()
{
    // Removing from the end frees each item without shifting the indexes still to be visited.
    while (Count() > 0)
        RemoveControl(Count() - 1);
}

void TControlList::AddControl(Integer X, Integer Y, TControl* AObject)
{
    // The list owns the new TControlItem, which RemoveControl and the destructor delete.
    Add(new TControlItem(X, Y, AObject));
}

TControlItem* TControlList::GetControl(Integer i) const
{
    return static_cast<TControlItem*>(Items(i));
}

Integer TControlList::ControlIndex(Integer X, Integer Y) const
{
    // Only an item placed at exactly X and Y matches; the first one found wins.
    for (Integer I = 0; I < Count(); ++I)
        if (GetControl(I)->X() == X && GetControl(I)->Y() == Y)
            return I;
    return -1;
}

void TControlList::RemoveControl(Integer i)
{
    delete GetControl(i);
    Delete(i);
}

bool TControlList::HasHandle(HWND Handle) const
{
    for (Integer I = 0; I < Count(); ++I) {
        // Only controls that are TWinControl have a handle to compare; other controls never match.
        const auto* Win = dynamic_cast<const TWinControl*>(GetControl(I)->Control());
        if (Win && Win->Handle() == Handle)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- TFilePicture

void TFilePicture::Assign(TPersistent* Source)
{
    // The name and the cached size are copied without loading the file again; any other source
    // goes to the base class.
    const auto* S = dynamic_cast<const TFilePicture*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    FFilename = S->FFilename;
    FWidth = S->FWidth;
    FHeight = S->FHeight;
}

void TFilePicture::SetFilename(const String& Value)
{
    FFilename = Value;
    // An empty name sets the size to zero without loading anything; otherwise the picture is
    // loaded only to read its size.
    if (Value.isEmpty()) {
        FWidth = 0;
        FHeight = 0;
        return;
    }
    TPicture Picture;
    Picture.LoadFromFile(Value);
    FWidth = Picture.Width();
    FHeight = Picture.Height();
}

void TFilePicture::DrawPicture(TCanvas* Canvas, const TRect& r) const
{
    // The file is loaded again on each paint and stretched to fill r.
    if (FFilename.isEmpty())
        return;
    // Painting goes on when the file has gone since its name was set.
    TPicture Picture;
    try {
        Picture.LoadFromFile(FFilename);
    } catch (const Exception&) {
        return;
    }
    Canvas->StretchDraw(r, Picture.Graphic());
}

// ---------------------------------------------------------------- TFileStringList

void TFileStringList::Reset()
{
    // Moves reading back to the first line and drops any pending partial line; the stored lines
    // stay.
    fp = 0;
    cache.clear();
}

void TFileStringList::ReadLn(String& s)
{
    // Returns the line at fp and moves fp on, so calls after Reset read the lines in order.
    s = Strings(fp);
    ++fp;
}

void TFileStringList::Write(const String& s)
{
    // Text is held until the next WriteLn: Write("a") then WriteLn("b") adds the one line "ab".
    cache += s;
}

void TFileStringList::WriteLn(const String& s)
{
    Add(cache + s);
    cache.clear();
}

// ---------------------------------------------------------------- TArrowWindow

namespace {

// Polygon points for the window region of a small arrow, at most 11 by 11 pixels; a direction
// outside the four cases gives an empty outline.
std::vector<TPoint> ArrowOutline(TArrowDirection Dir)
{
    switch (Dir) {
    case arrUp:
        return {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
    case arrDown:
        return {{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}};
    case arrLeft:
        return {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}};
    case arrRight:
        return {{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}};
    }
    return {};
}

} // namespace

TArrowWindow::TArrowWindow(TWinControl* AOwner, TArrowDirection Direction)
    : TPanel(AOwner), FDir(Direction), FArrow(ArrowOutline(Direction))
{
    SetColor(DefaultColor);
    SetVisible(false);
    SetPopupWindow(TPopupWindowStyle{});
    SetParent(AOwner);
    // The window's shape is the arrow outline, so Paint can fill the whole client rectangle and
    // only the arrow shows.
    SetWindowRgn(Handle(), FArrow, true);
}

void TArrowWindow::Paint()
{
    TCanvas* C = Canvas();
    // Pen and brush share the window colour, so the rectangle has no visible border.
    C->Brush()->SetColor(Color());
    C->Pen()->SetColor(Color());
    C->Rectangle(ClientRect());
}

// ---------------------------------------------------------------- TGridFocusWindow

TGridFocusWindow::TGridFocusWindow(TComponent* AOwner) : TCustomControl(AOwner)
{
    // Zero size until the grid places it over a cell.
    SetBounds(0, 0, 0, 0);
    SetColor(clRed);
    // The grid control shows it when a cell has the focus.
    SetVisible(false);
    SetPopupWindow(TPopupWindowStyle{true, true, true});
}

// ---------------------------------------------------------------- TGridAlphaMask

TGridAlphaMask::TGridAlphaMask()
{
    SetPixelFormat(pf32bit);
}

void TGridAlphaMask::MergeMask(TBitmap* Mask, TBitmap* Bitmap, TColor)
{
    // Only a 24-bit Bitmap is merged; for any other format the mask is left unchanged. The mask
    // takes Bitmap's size, and each pixel's alpha is the red channel of Mask.
    if (Bitmap->PixelFormat() != pf24bit)
        return;
    SetSize(Bitmap->Width(), Bitmap->Height());
    const QImage& Source = Bitmap->Image();
    const QImage& Alpha = Mask->Image();
    QImage& Target = Image();
    for (int Y = 0; Y < Target.height(); ++Y) {
        const auto* From = reinterpret_cast<const QRgb*>(Source.constScanLine(Y));
        const auto* AlphaLine = Y < Alpha.height() ? reinterpret_cast<const QRgb*>(Alpha.constScanLine(Y)) : nullptr;
        auto* To = reinterpret_cast<QRgb*>(Target.scanLine(Y));
        for (int X = 0; X < Target.width(); ++X) {
            // Pixels beyond Mask's size get alpha 0. Colour channels are premultiplied by alpha:
            // red 200 under alpha 128 becomes Round(200 * 128 / 255) = 100.
            const int A = AlphaLine && X < Alpha.width() ? qRed(AlphaLine[X]) : 0;
            auto Mul = [A](int Channel) { return int(Round(Channel * A / 255.0)); };
            To[X] = qRgba(Mul(qRed(From[X])), Mul(qGreen(From[X])), Mul(qBlue(From[X])), A);
        }
    }
}

void TGridAlphaMask::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TGridAlphaMask*>(Source);
    // Any source other than a TGridAlphaMask is assigned by TBitmap and then set back to 32 bits
    // per pixel.
    if (!S) {
        TBitmap::Assign(Source);
        SetPixelFormat(pf32bit);
        return;
    }
    FOpacity = S->FOpacity;
    const QImage& From = S->Image();
    QImage& To = Image();
    // Only the overlap of both sizes is copied, at 4 bytes per pixel; the target keeps its own
    // size and its pixels outside the overlap.
    const int Rows = std::min(To.height(), From.height());
    const std::size_t Bytes = std::size_t(std::min(To.width(), From.width())) * 4;
    for (int Y = 0; Y < Rows; ++Y)
        std::memcpy(To.scanLine(Y), From.constScanLine(Y), Bytes);
}

// ---------------------------------------------------------------- rounded mask and blur

void CreateRoundRectMask(TBitmap* Bitmap, Integer Width, Integer Height, Integer PenWidth, Integer CornerSize,
                         Double BlurRadius)
{
    // The background is black. A PenWidth of 1 or more draws a white outline with a black inside;
    // 0 or less fills a white shape with a one-pixel outline.
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(Width, Height);
    TCanvas* C = Bitmap->Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBlack);
    C->FillRect(TRect(0, 0, Width, Height));
    // The inset keeps the pen inside the bitmap: a PenWidth of 4 gives 2 + 2 = 4 pixels from each
    // edge.
    const Integer Inset = 2 + PenWidth / 2;
    C->Pen()->SetColor(clWhite);
    C->Pen()->SetWidth(PenWidth >= 1 ? PenWidth : 1);
    C->Brush()->SetColor(PenWidth >= 1 ? clBlack : clWhite);
    C->RoundRect(Inset, Inset, Width - Inset, Height - Inset, CornerSize, CornerSize);
    C->Pen()->SetWidth(1);
    if (BlurRadius > 0)
        BlurBitmap(Bitmap, BlurRadius);
}

// Builds a normalized Gaussian of at most 21 taps. For radius 1 the normalized weight at distance
// 3 is about 0.0044, and trimming stops at Size 2, giving five taps.
TBlurKernel MakeBlurKernel(Double Radius)
{
    constexpr Integer MaxSize = 10;
    std::vector<Single> W(2 * MaxSize + 1);
    auto Normalize = [&W](Integer Size) {
        Double Sum = 0;
        for (Integer J = -Size; J <= Size; ++J)
            Sum += W[std::size_t(J + MaxSize)];
        for (Integer J = -Size; J <= Size; ++J)
            W[std::size_t(J + MaxSize)] = Single(W[std::size_t(J + MaxSize)] / Sum);
    };
    for (Integer J = -MaxSize; J <= MaxSize; ++J)
        W[std::size_t(J + MaxSize)] = Single(std::exp(-std::pow(J / Radius, 2) / 2));
    Normalize(MaxSize);
    // Leave out the outer weights whose share stays below half a level.
    const Double Threshold = 1.0 / (2 * 255);
    Integer Size = MaxSize;
    Double Tail = 0;
    // Symmetric pairs are trimmed from the outside while their summed share stays under the
    // threshold, and the pair that crosses it is dropped too; Size never goes below 1.
    while (Tail < Threshold && Size > 1) {
        Tail += 2 * Double(W[std::size_t(Size + MaxSize)]);
        --Size;
    }
    // The weights that remain are scaled to sum to 1 again.
    Normalize(Size);
    TBlurKernel K;
    K.Size = Size;
    K.Weights.assign(W.begin() + (MaxSize - Size), W.begin() + (MaxSize + Size + 1));
    return K;
}

namespace {

constexpr Double BlurWeightTolerance = 1.0 / 1024;

// Blurs n pixels (blue, green, red) read and written through Pixel.
template <class PixelAt>
void BlurLine(const TBlurKernel& K, Integer n, PixelAt&& Pixel)
{
    // Sums go to a buffer and are written only after the whole line is done, so every sum reads
    // unblurred neighbours.
    std::vector<QRgb> Result(static_cast<std::size_t>(n));
    for (Integer P = 0; P < n; ++P) {
        Double Sum[3] = {0, 0, 0};
        for (Integer J = -K.Size; J <= K.Size; ++J) {
            // Positions past either end read the edge pixel, so the edges are not darkened.
            const QRgb Src = Pixel(std::clamp(P - J, 0, n - 1));
            const Double Weight = K.Weights[std::size_t(J + K.Size)];
            Sum[0] += Weight * qRed(Src);
            Sum[1] += Weight * qGreen(Src);
            Sum[2] += Weight * qBlue(Src);
        }
        // The float weights sum to 1 only within their rounding: a uniform
        // level must come out as itself, not one below.
        auto Level = [](Double S) {
            S += BlurWeightTolerance;
            return S >= 255 ? 255 : S < 0 ? 0 : int(std::trunc(S));
        };
        Result[std::size_t(P)] = qRgb(Level(Sum[0]), Level(Sum[1]), Level(Sum[2]));
    }
    for (Integer P = 0; P < n; ++P)
        Pixel(P) = Result[std::size_t(P)];
}

// Lines inside the 20-pixel borders copy line 15, as the masks blurred here
// are uniform there.
bool BlurCopiesLine(Integer Index, Integer Count)
{
    return Index > 20 && Index < Count - 20;
}

} // namespace

void BlurBitmap(TBitmap* Bitmap, Double Radius)
{
    // Blurs rows first and columns second, so the column pass reads pixels that are already
    // row-blurred.
    if (Bitmap->PixelFormat() != pf24bit)
        throw Exception(QStringLiteral("Blur only works for 24-bit bitmaps"));
    if (Radius <= 0)
        return;
    const TBlurKernel K = MakeBlurKernel(Radius);
    QImage& Image = Bitmap->Image();
    const Integer W = Image.width();
    const Integer H = Image.height();
    // Each scan line is read as QRgb values, 4 bytes per pixel.
    auto At = [&Image](Integer X, Integer Y) -> QRgb& { return reinterpret_cast<QRgb*>(Image.scanLine(Y))[X]; };
    for (Integer Y = 0; Y < H; ++Y) {
        if (BlurCopiesLine(Y, H))
            std::memcpy(Image.scanLine(Y), Image.constScanLine(15), std::size_t(W) * 4);
        else
            BlurLine(K, W, [&](Integer X) -> QRgb& { return At(X, Y); });
    }
    for (Integer X = 0; X < W; ++X) {
        if (BlurCopiesLine(X, W)) {
            for (Integer Y = 0; Y < H; ++Y)
                At(X, Y) = At(15, Y);
        } else {
            BlurLine(K, H, [&](Integer Y) -> QRgb& { return At(X, Y); });
        }
    }
}
