// The grid's support objects: integer and sort lists, hosted controls, file
// pictures, line lists, arrow and focus windows, the alpha mask and blur.
// Suites: IntList, SortIndexList, ControlList, FilePicture, FileStringList,
// ArrowWindow, GridFocusWindow, GridAlphaMask, RoundRectMask, BlurBitmap.
#include "grid/base/ExObj.h"

#include "common/TestPaths.h"

#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"

#include <QDir>
#include <QRegion>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Copies the items into a vector so gtest can compare and print a whole list at once.
std::vector<Integer> IntListValues(const TIntList& L)
{
    std::vector<Integer> V;
    for (Integer I = 0; I < L.Count(); ++I)
        V.push_back(L.Items(I));
    return V;
}

} // namespace

TEST(IntList, ReportsEachChangeForItsCellAndReadsAndWritesCommaText)
{
    // The two constructor values come back as the column and row of every OnChange, as the (3, 7)
    // pair checked below shows.
    TIntList L(3, 7);
    std::vector<std::pair<Integer, Integer>> Events;
    L.OnChange = [&](TObject* Sender, Integer C, Integer R) {
        EXPECT_EQ(Sender, &L);
        Events.emplace_back(C, R);
    };
    // Each Add raises OnChange, but Insert does not, so three items leave two events.
    L.Add(3);
    L.Add(10);
    L.Insert(2, -1);
    EXPECT_EQ(Events.size(), 2u);
    EXPECT_EQ(Events.back(), std::make_pair(3, 7));
    // StrValue joins the items with commas in list order, so the -1 inserted at index 2 comes
    // last.
    EXPECT_EQ(L.StrValue(), "3,10,-1");
    EXPECT_TRUE(L.HasValue(-1));

    // Replacing an item raises an event, and deleting a value that is absent raises none: the
    // count goes from 2 to 3 only.
    L.SetItems(1, 11);
    L.DeleteValue(42);
    EXPECT_EQ(Events.size(), 3u);
    // Deleting a present value removes it and raises an event, leaving 11 and -1.
    L.DeleteValue(3);
    EXPECT_EQ(IntListValues(L), (std::vector<Integer>{11, -1}));
    EXPECT_EQ(Events.size(), 4u);

    Events.clear();
    // Loading "4,5" replaces the list and raises one event per item read: two here.
    L.SetStrValue(QStringLiteral("4,5"));
    EXPECT_EQ(IntListValues(L), (std::vector<Integer>{4, 5}));
    EXPECT_EQ(Events.size(), 2u);
    // A space separates items as well as a comma, and quotes around a number are dropped.
    L.SetStrValue(QStringLiteral("7 \"8\""));
    EXPECT_EQ(IntListValues(L), (std::vector<Integer>{7, 8}));
    L.SetStrValue(String());
    EXPECT_EQ(L.StrValue(), "");

    // The items before a bad one stay.
    EXPECT_THROW(L.SetStrValue(QStringLiteral("1,2,x,4")), EConvertError);
    EXPECT_EQ(IntListValues(L), (std::vector<Integer>{1, 2}));
}

TEST(SortIndexList, KeepsColumnsAndDirectionsAndTheirTextForm)
{
    TSortIndexList L;
    Integer Events = 0;
    L.OnChange = [&](TObject*, Integer, Integer) { ++Events; };
    // SaveToString writes each entry as u or d for the direction followed by the column, joined by
    // semicolons.
    L.AddIndex(2, true);
    L.AddIndex(5, false);
    EXPECT_EQ(L.SaveToString(), "u2;d5");
    // The descending column 5 is held as one integer with its top bit set, so SortColumns and
    // SortDirections unpack the two halves.
    EXPECT_EQ(L.Items(1), Integer(0x80000005u));
    EXPECT_EQ(L.FindIndex(5), 1);
    EXPECT_EQ(L.FindIndex(3), -1);
    EXPECT_FALSE(L.SortDirections(1));

    Events = 0;
    // Toggling a column that is not in the list changes nothing and raises no event. Toggling
    // column 5 flips it to ascending and raises one event.
    L.ToggleIndex(9);
    EXPECT_EQ(Events, 0);
    L.ToggleIndex(5);
    EXPECT_EQ(Events, 1);
    EXPECT_TRUE(L.SortDirections(1));
    // Direction and column of an entry are set separately: entry 0 becomes column 12, descending.
    L.SetSortDirections(0, false);
    L.SetSortColumns(0, 12);
    EXPECT_EQ(L.SortColumns(0), 12);
    EXPECT_FALSE(L.SortDirections(0));

    // The x entry and the empty tail after the last semicolon are skipped, leaving two entries.
    L.LoadFromString(QStringLiteral("u2;x;d3;"));
    EXPECT_EQ(L.Count(), 2);
    EXPECT_EQ(L.SortColumns(0), 2);
    EXPECT_TRUE(L.SortDirections(0));
    EXPECT_EQ(L.SortColumns(1), 3);
    EXPECT_FALSE(L.SortDirections(1));
    EXPECT_EQ(L.FindIndex(3), 1);

    // Columns that are no number are skipped; a column beyond 16 bits
    // comes back as itself.
    L.LoadFromString(QStringLiteral("uz;d;u7x;U4"));
    // uz, d and u7x are dropped, and the upper-case U is not read as ascending: column 4 comes
    // back as d4.
    EXPECT_EQ(L.SaveToString(), "d4");
    L.Clear();
    L.AddIndex(70000, false);
    EXPECT_EQ(L.SaveToString(), "d70000");
    L.LoadFromString(L.SaveToString());
    EXPECT_EQ(L.SortColumns(0), 70000);
    // An empty string empties the list.
    L.LoadFromString(String());
    EXPECT_EQ(L.Count(), 0);
}

TEST(ControlList, FindsControlsByCellAndWindowAndFreesOnlyItsItems)
{
    TForm Form(nullptr);
    auto* Edit = new TEdit(&Form);
    Edit->SetParent(&Form);
    auto* Label = new TLabel(&Form);
    {
        TControlList L;
        // Entries are keyed by column then row, and the same cell can appear twice.
        L.AddControl(1, 2, Label);
        L.AddControl(3, 4, Edit);
        L.AddControl(3, 4, Label);
        // For the duplicated cell (3, 4), ControlIndex returns the first match, the Edit at index
        // 1; (4, 3) is a different cell.
        EXPECT_EQ(L.ControlIndex(3, 4), 1);
        EXPECT_EQ(L.ControlIndex(4, 3), -1);
        EXPECT_EQ(L.Control(0)->Control(), Label);
        // HasHandle matches only the handles of listed controls, so the form's own handle is not
        // found.
        EXPECT_TRUE(L.HasHandle(Edit->Handle()));
        EXPECT_FALSE(L.HasHandle(Form.Handle()));
        // RemoveControl drops the entry at index 1, the Edit, so its handle is no longer found
        // even though the control still exists.
        L.RemoveControl(1);
        EXPECT_EQ(L.Count(), 2);
        EXPECT_FALSE(L.HasHandle(Edit->Handle()));
    }
    // The controls outlive the list.
    Edit->SetText(QStringLiteral("alive"));
    EXPECT_EQ(Edit->Text(), "alive");
    EXPECT_EQ(Form.ComponentCount(), 2);
}

TEST(FilePicture, TakesTheSizeFromTheFileAndDrawsWhatIsThere)
{
    QTemporaryDir Dir;
    const String Name = Dir.filePath(QStringLiteral("cell.bmp"));
    TBitmap Source(6, 4);
    Source.Canvas()->Brush()->SetColor(clRed);
    Source.Canvas()->FillRect(TRect(0, 0, 6, 4));
    Source.SaveToFile(Name);

    TFilePicture P;
    // Setting a filename loads the file at once and takes its 6×4 size.
    P.SetFilename(Name);
    EXPECT_EQ(P.Width(), 6);
    EXPECT_EQ(P.Height(), 4);

    TBitmap Target(12, 8);
    // The picture is drawn over the whole 12×8 rectangle, so even the last pixel comes out red.
    P.DrawPicture(Target.Canvas(), TRect(0, 0, 12, 8));
    EXPECT_EQ(Target.Canvas()->Pixels(11, 7), clRed);

    TFilePicture Copy;
    // Assign copies the filename and the size; a plain bitmap as the source throws EConvertError.
    Copy.Assign(&P);
    EXPECT_EQ(Copy.Filename(), Name);
    EXPECT_EQ(Copy.Height(), 4);
    TBitmap Foreign;
    EXPECT_THROW(Copy.Assign(&Foreign), EConvertError);

    // A file gone since: drawing goes on without it; naming it fails.
    QFile::remove(Name);
    TBitmap Blank(12, 8);
    P.DrawPicture(Blank.Canvas(), TRect(0, 0, 12, 8));
    // The file is gone, so nothing is drawn and the new bitmap keeps its white fill.
    EXPECT_EQ(Blank.Canvas()->Pixels(11, 7), clWhite);
    EXPECT_THROW(P.SetFilename(Name), EFOpenError);
    // An empty filename is accepted and resets the size to 0.
    P.SetFilename(String());
    EXPECT_EQ(P.Width(), 0);
}

TEST(FileStringList, ReadsAndWritesLineByLine)
{
    TFileStringList L;
    // Write adds to the current line and WriteLn finishes it, so a, b and c form the line "abc"
    // and d the second line.
    L.Write(QStringLiteral("a"));
    L.Write(QStringLiteral("b"));
    L.WriteLn(QStringLiteral("c"));
    L.WriteLn(QStringLiteral("d"));
    EXPECT_EQ(L.Count(), 2);
    // Reset moves reading back to the first line; Eof turns true once the last line has been read.
    L.Reset();
    String S;
    L.ReadLn(S);
    EXPECT_EQ(S, "abc");
    EXPECT_FALSE(L.Eof());
    L.ReadLn(S);
    EXPECT_EQ(S, "d");
    EXPECT_TRUE(L.Eof());
    // Reading past the last line throws EStringListError.
    EXPECT_THROW(L.ReadLn(S), EStringListError);
}

TEST(ArrowWindow, IsAnArrowShapedPopupOfItsOwner)
{
    TForm Form(nullptr);
    // Each expected outline is a polygon in the window's own coordinates. It is compared as a
    // winding-filled region with the mask the window sets.
    const std::vector<std::pair<TArrowDirection, QPolygon>> Cases = {
        {arrUp, QPolygon({{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}})},
        {arrDown, QPolygon({{3, 0}, {7, 0}, {7, 4}, {9, 4}, {5, 8}, {1, 4}, {3, 4}})},
        {arrLeft, QPolygon({{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}})},
        {arrRight, QPolygon({{0, 5}, {4, 10}, {4, 7}, {8, 7}, {8, 3}, {4, 3}, {4, 0}})},
    };
    for (const auto& [Dir, Outline] : Cases) {
        // Each arrow is owned by and parented to the form, lime, hidden at first, yet its handle
        // is a top-level window shaped by the mask.
        auto* A = new TArrowWindow(&Form, Dir);
        EXPECT_EQ(A->Owner(), &Form);
        EXPECT_EQ(A->Parent(), &Form);
        EXPECT_EQ(A->Color(), clLime);
        EXPECT_FALSE(A->Visible());
        EXPECT_TRUE(A->Handle()->isWindow());
        EXPECT_EQ(A->Handle()->mask(), QRegion(Outline, Qt::WindingFill));
    }
    // The up arrow's tip column and not its corners.
    const QRegion Up = static_cast<TArrowWindow*>(Form.Components(0))->Handle()->mask();
    EXPECT_TRUE(Up.contains(QPoint(5, 1)));
    EXPECT_TRUE(Up.contains(QPoint(4, 8)));
    EXPECT_FALSE(Up.contains(QPoint(0, 8)));
}

TEST(GridFocusWindow, IsAnEmptyRedTopMostToolWindowThatTakesNoInput)
{
    TGridFocusWindow W(nullptr);
    EXPECT_EQ(W.Color(), clRed);
    EXPECT_EQ(W.Width(), 0);
    QWidget* H = W.Handle();
    EXPECT_TRUE(H->isWindow());
    const Qt::WindowFlags F = H->windowFlags();
    EXPECT_TRUE(F.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(F.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(F.testFlag(Qt::WindowDoesNotAcceptFocus));
    // Masking out the hint flags leaves the window type itself, which must be a tool window.
    EXPECT_EQ(F & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(H->focusPolicy(), Qt::NoFocus);
}

// ---------------------------------------------------------------- alpha mask and blur

namespace {

std::unique_ptr<TBitmap> FilledBitmap(Integer W, Integer H, TColor Color, TPixelFormat Format = pf24bit)
{
    auto B = std::make_unique<TBitmap>(W, H);
    // The pixel format is set before the fill, so the fill is stored in that format.
    B->SetPixelFormat(Format);
    B->Canvas()->Brush()->SetColor(Color);
    B->Canvas()->FillRect(TRect(0, 0, W, H));
    return B;
}

QRgb PixelOf(TBitmap& B, int X, int Y)
{
    return B.Image().pixel(X, Y);
}

} // namespace

TEST(GridAlphaMask, PremultipliesTheBitmapByTheMasksRedBytes)
{
    TGridAlphaMask M;
    EXPECT_EQ(M.PixelFormat(), pf32bit);
    EXPECT_EQ(M.Opacity(), 255);
    auto White = FilledBitmap(4, 2, clWhite);
    auto Mask = FilledBitmap(3, 1, clBlack);
    // Only the mask's red byte becomes alpha: 128, then 255, then 0 for the pixel whose green and
    // blue are 255.
    Mask->Canvas()->SetPixels(0, 0, RGB(128, 7, 7));
    Mask->Canvas()->SetPixels(1, 0, RGB(255, 0, 0));
    Mask->Canvas()->SetPixels(2, 0, RGB(0, 255, 255));
    // The result takes the bitmap's 4×2 size. The mask is only 3×1, so column 3 and the whole
    // second row get alpha 0.
    M.MergeMask(Mask.get(), White.get(), clNone);
    ASSERT_EQ(M.Width(), 4);
    ASSERT_EQ(M.Height(), 2);
    const uchar* Row = M.Image().constScanLine(0);
    // Each pixel's bytes are read as blue, green, red, alpha. A white source premultiplied by
    // alpha gives three colour bytes equal to the alpha.
    const int Expected[][2] = {{128, 128}, {255, 255}, {0, 0}, {0, 0}};
    for (int X = 0; X < 4; ++X) {
        SCOPED_TRACE(X);
        EXPECT_EQ(Row[X * 4 + 0], Expected[X][0]);
        EXPECT_EQ(Row[X * 4 + 1], Expected[X][0]);
        EXPECT_EQ(Row[X * 4 + 2], Expected[X][0]);
        EXPECT_EQ(Row[X * 4 + 3], Expected[X][1]);
    }
    // Beyond the mask's rows the alpha is 0 too.
    EXPECT_EQ(qAlpha(PixelOf(M, 0, 1)), 0);

    // Colours scale with the alpha; a bitmap that is not 24-bit does nothing.
    auto Coloured = FilledBitmap(1, 1, RGB(200, 100, 51));
    auto Half = FilledBitmap(1, 1, RGB(128, 0, 0));
    M.MergeMask(Half.get(), Coloured.get(), clNone);
    // Each channel becomes value × alpha / 255, rounded: 200×128/255 ≈ 100.4 → 100, 100×128/255 ≈
    // 50.2 → 50, and 51×128/255 ≈ 25.6 → 26.
    EXPECT_EQ(PixelOf(M, 0, 0), qRgba(100, 50, 26, 128));
    auto Deep = FilledBitmap(5, 5, clWhite, pf32bit);
    // A 32-bit source is rejected silently, so the mask keeps the 1-pixel result of the previous
    // merge.
    M.MergeMask(Half.get(), Deep.get(), clNone);
    EXPECT_EQ(M.Width(), 1);
}

TEST(GridAlphaMask, AssignsFromASmallerMaskOnlyWhatItHas)
{
    auto Red = FilledBitmap(2, 1, clRed);
    auto Full = FilledBitmap(2, 1, RGB(255, 0, 0));
    TGridAlphaMask Small;
    // Small holds two opaque red pixels; Big is merged with a black mask, so all its pixels are
    // transparent black.
    Small.MergeMask(Full.get(), Red.get(), clNone);
    Small.SetOpacity(230);

    TGridAlphaMask Big;
    auto White = FilledBitmap(3, 2, clWhite);
    auto None = FilledBitmap(3, 2, clBlack);
    Big.MergeMask(None.get(), White.get(), clNone);
    // Assign takes the opacity and lays Small's 2×1 pixels over Big's top-left. Big keeps its 3×2
    // size, and the pixels Small lacks keep their zero.
    Big.Assign(&Small);
    EXPECT_EQ(Big.Opacity(), 230);
    EXPECT_EQ(Big.Width(), 3);
    EXPECT_EQ(PixelOf(Big, 1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(PixelOf(Big, 2, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(PixelOf(Big, 0, 1), qRgba(0, 0, 0, 0));

    // Any other bitmap is copied as a bitmap and becomes 32-bit.
    Big.Assign(White.get());
    EXPECT_EQ(Big.Height(), 2);
    EXPECT_EQ(Big.PixelFormat(), pf32bit);
}

TEST(BlurBitmap, KernelSizesFollowTheRadius)
{
    struct TCase {
        Double Radius;
        Integer Size;
    };
    // The radius-to-size pairs are the expected table; radius 0.5 still gives one weight on each
    // side of the centre.
    for (const TCase C : {TCase{1, 2}, TCase{3, 8}, TCase{0.5, 1}, TCase{10, 9}}) {
        SCOPED_TRACE(C.Radius);
        const TBlurKernel K = MakeBlurKernel(C.Radius);
        EXPECT_EQ(K.Size, C.Size);
        // The kernel has Size weights on each side plus the centre. The weights must sum to 1 and
        // match at both ends.
        ASSERT_EQ(K.Weights.size(), std::size_t(2 * C.Size + 1));
        Double Sum = 0;
        for (Single W : K.Weights)
            Sum += W;
        EXPECT_NEAR(Sum, 1.0, 1e-6);
        EXPECT_FLOAT_EQ(K.Weights.front(), K.Weights.back());
    }
}

TEST(BlurBitmap, SpreadsALineByTheKernelAndKeepsUniformAreas)
{
    // A white column in a black strip spreads two pixels each way at radius 1.
    auto Strip = FilledBitmap(9, 1, clBlack);
    Strip->Canvas()->SetPixels(4, 0, clWhite);
    BlurBitmap(Strip.get(), 1);
    const TBlurKernel K = MakeBlurKernel(1);
    for (int X = 0; X < 9; ++X) {
        SCOPED_TRACE(X);
        const int Distance = std::abs(X - 4);
        // The centre weight sits at index Size, which is 2 for radius 1, so distance d reads index
        // 2 + d. Each level is 255 × weight, truncated.
        const int Expected = Distance > 2 ? 0 : int(std::trunc(255.0 * K.Weights[std::size_t(2 + Distance)]));
        EXPECT_EQ(qRed(PixelOf(*Strip, X, 0)), Expected);
        EXPECT_EQ(qBlue(PixelOf(*Strip, X, 0)), Expected);
    }

    // Full levels stay full, none stay none.
    auto White = FilledBitmap(50, 50, clWhite);
    // A uniform white or black area must keep exactly 255 or 0 everywhere, edges and corners
    // included.
    BlurBitmap(White.get(), 3);
    auto Black = FilledBitmap(50, 50, clBlack);
    BlurBitmap(Black.get(), 3);
    for (int P : {0, 15, 25, 49}) {
        EXPECT_EQ(PixelOf(*White, P, 49 - P), qRgb(255, 255, 255));
        EXPECT_EQ(PixelOf(*Black, P, P), qRgb(0, 0, 0));
    }
}

TEST(BlurBitmap, RefusesOtherThan24BitAndIgnoresRadiiUpToZero)
{
    auto Deep = FilledBitmap(4, 4, clWhite, pf32bit);
    try {
        // A 32-bit bitmap is refused with this message, and its pixel format stays 32-bit.
        BlurBitmap(Deep.get(), 2);
        FAIL() << "no exception";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Blur only works for 24-bit bitmaps");
    }
    EXPECT_EQ(Deep->PixelFormat(), pf32bit);

    // A radius of zero or below leaves the single white dot and its black neighbour untouched.
    for (Double Radius : {0.0, -1.0}) {
        auto Dot = FilledBitmap(5, 5, clBlack);
        Dot->Canvas()->SetPixels(2, 2, clWhite);
        BlurBitmap(Dot.get(), Radius);
        EXPECT_EQ(Dot->Canvas()->Pixels(2, 2), clWhite);
        EXPECT_EQ(Dot->Canvas()->Pixels(1, 2), clBlack);
    }
}

TEST(RoundRectMask, DrawsAWhiteOutlineOrShapeOnBlack)
{
    TBitmap Outline;
    // With a nonzero fourth argument only the outline is white: the border column is black, x = 5
    // is white and the centre is black. The result is 24-bit and 60 wide.
    CreateRoundRectMask(&Outline, 60, 40, 4, 5, 0);
    EXPECT_EQ(Outline.PixelFormat(), pf24bit);
    EXPECT_EQ(Outline.Width(), 60);
    EXPECT_EQ(Outline.Canvas()->Pixels(0, 20), clBlack);
    EXPECT_EQ(Outline.Canvas()->Pixels(5, 20), clWhite);
    EXPECT_EQ(Outline.Canvas()->Pixels(30, 20), clBlack);

    TBitmap Shape;
    // With a zero fourth argument the shape is filled white, while the column at x = 1 stays
    // black.
    CreateRoundRectMask(&Shape, 60, 40, 0, 5, 0);
    EXPECT_EQ(Shape.Canvas()->Pixels(30, 20), clWhite);
    EXPECT_EQ(Shape.Canvas()->Pixels(1, 20), clBlack);

    // The focus glow: blurred, so the edge fades into the black.
    TBitmap Glow;
    // A nonzero last argument blurs the mask, so the pixel at x = 2 lies strictly between black
    // and white.
    CreateRoundRectMask(&Glow, 60, 40, 4, 5, 3);
    const int Edge = GetRValue(Glow.Canvas()->Pixels(2, 20));
    EXPECT_GT(Edge, 0);
    EXPECT_LT(Edge, 255);
}
