// Printed single-line texts at the grid's text offset with their ellipsis,
// word-wrapped texts in columns of fixed width, and the graphics kinds
// printed with PrintGraphics staying in their cells.
#include "ExGridPrintFixture.h"

#include "grid/base/ExUtil.h"
#include "rtl/ImgList.h"

#include <functional>
#include <map>
#include <optional>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_print_text_test {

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
    int CountColour(const QRect& Box, QColor Colour)
    {
        const QImage I = Image(1);
        int N = 0;
        for (int Y = Box.top(); Y <= Box.bottom(); ++Y)
            for (int X = Box.left(); X <= Box.right(); ++X) {
                const QColor P(I.pixel(X, Y));
                N += std::abs(P.red() - Colour.red()) < 40 && std::abs(P.green() - Colour.green()) < 40 &&
                     std::abs(P.blue() - Colour.blue()) < 40;
            }
        return N;
    }
};

// Screen pixels of the text offset as pixels of the probed page.
int ProbePixels(int ScreenPixels) { return int(std::lround(ScreenPixels * 254.0 / 96 / 2)); }

TBitmap* FilledBitmap(TBitmap& B, Integer Size, TColor Colour)
{
    B.SetSize(Size, Size);
    B.Canvas()->Brush()->SetColor(Colour);
    B.Canvas()->FillRect(TRect(0, 0, Size, Size));
    return &B;
}

// A cell object that fills what it is given.
class TLimeCell : public TPersistent, public IGridCellInterface {
public:
    TSize GetSize() const override { return TSize(12, 12); }
    void Draw(TCanvas* Canvas, const TRect& R, TExStringGrid*, bool, Integer, Integer) override
    {
        FillRectColor(Canvas, R, clLime);
    }
};

} // namespace

TEST_F(ExGridPrintTextTest, ALineTooLongForItsScreenWidthEndsInAnEllipsis)
{
    MakeCell(QStringLiteral("Temperature of the second channel"));
    G.SetColWidths(1, 60);
    PS()->SetNoAutoSize(true);
    // Word wrap would break the line instead.
    G.SetWordWrap(false);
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
    // A wrapped text is not placed by the offset.
    G.SetWordWrap(false);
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

// A column of fixed width breaks long texts into lines where word wrap is on:
// the grid's, or the per-cell hook's where it answers for a cell.
TEST_F(ExGridPrintTextTest, WordWrapBreaksLongTextsInTheirScreenWidth)
{
    const String Temperature = QStringLiteral("Temperature of the second channel");
    const String Pressure = QStringLiteral("Pressure at the outlet valve");
    MakeCell(Temperature);
    G.SetRowCount(3);
    G.SetCells(1, 2, Pressure);
    G.SetColWidths(1, 60);
    PS()->SetNoAutoSize(true);
    PS()->SetUseFixedHeight(false);
    std::map<Integer, Integer> Heights;
    G.OnPrintSetRowHeight = [&](TObject*, Integer ARow, Integer& Height) { Heights[ARow] = Height; };
    std::optional<bool> HookAnswer;
    G.OnGetWordWrap = [&](TObject*, Integer ACol, Integer ARow, bool& WordWrap) {
        if (ACol == 1 && ARow == 1 && HookAnswer)
            WordWrap = *HookAnswer;
    };

    struct Case {
        const char* Name;
        bool GridWraps;
        std::optional<bool> Hook; // its answer for (1, 1)
        bool TemperatureWrapped;
        bool PressureWrapped;
    };
    const Case Cases[] = {
        {"grid wraps", true, std::nullopt, true, true},
        {"grid wraps, hook not for one cell", true, false, false, true},
        {"grid does not wrap", false, std::nullopt, false, false},
        {"grid does not wrap, hook for one cell", false, true, true, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        G.SetWordWrap(C.GridWraps);
        HookAnswer = C.Hook;
        Heights.clear();
        G.Print();
        const QString T = Text(1);
        // Row 0 is empty: one line high.
        ASSERT_GT(Heights[0], 0);
        const auto Check = [&](const String& Long, Integer Row, bool Wrapped) {
            const QString Last = Long.section(u' ', -1);
            EXPECT_TRUE(T.contains(Last)) << T.toStdString();
            if (Wrapped) {
                EXPECT_FALSE(T.contains(Long)) << T.toStdString();
                EXPECT_GE(Heights[Row], 2 * Heights[0]) << Row;
            } else {
                EXPECT_TRUE(T.contains(Long)) << T.toStdString();
                EXPECT_LT(Heights[Row], Heights[0] * 3 / 2) << Row;
            }
        };
        Check(Temperature, 1, C.TemperatureWrapped);
        Check(Pressure, 2, C.PressureWrapped);
    }
}

TEST_F(ExGridPrintTextTest, GraphicsArePrintedInsideTheirCells)
{
    QTemporaryDir Files;
    const QString PictureFile = Files.filePath(QStringLiteral("magenta.png"));
    TBitmap Magenta;
    ASSERT_TRUE(FilledBitmap(Magenta, 16, clFuchsia)->ToImage().save(PictureFile, "PNG"));
    TFilePicture Picture;
    Picture.SetFilename(PictureFile);
    TImageList Images(nullptr, 16, 16);
    TBitmap Red, Blue;
    Images.Add(FilledBitmap(Red, 16, clRed), nullptr);
    Images.Add(FilledBitmap(Blue, 16, clBlue), nullptr);
    G.SetGridImages(&Images);
    TLimeCell Lime;

    struct Case {
        const char* Kind;
        std::function<void()> Add;
        std::function<void()> Remove;
        std::vector<QColor> Colours; // each seen in the cell
    };
    const std::vector<Case> Cases = {
        {"ctProgressPie", [&] { G.AddProgressPie(1, 1, clRed, 50); }, [&] { G.RemoveProgressPie(1, 1); },
         {QColor(255, 0, 0)}},
        {"ctInterface", [&] { G.AddInterfacedCell(1, 1, &Lime); }, [&] { G.RemoveInterfacedCell(1, 1); },
         {QColor(0, 255, 0)}},
        {"ctImages",
         [&] {
             G.AddMultiImage(1, 1, 0, haLeft, vaTop);
             G.GetCellImages(1, 1)->Add(0);
             G.GetCellImages(1, 1)->Add(1);
         },
         [&] { G.RemoveMultiImage(1, 1); }, {QColor(255, 0, 0), QColor(0, 0, 255)}},
        {"ctFilePicture", [&] { G.AddFilePicture(1, 1, &Picture, false, noStretch, 0, haLeft, vaTop); },
         [&] { G.RemoveFilePicture(1, 1); }, {QColor(255, 0, 255)}},
        {"ctRadioButton", [&] { G.AddRadioButton(1, 1, true); }, [&] { G.RemoveRadioButton(1, 1); }, {}},
    };
    MakeCell(String());
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Kind);
        C.Add();
        PS()->SetPrintGraphics(false);
        EXPECT_TRUE(PrintedInk().isEmpty());
        PS()->SetPrintGraphics(true);
        const QRect Ink = PrintedInk();
        const QRect Cell = CellBox();
        ASSERT_FALSE(Ink.isEmpty());
        EXPECT_TRUE(Cell.adjusted(-1, -1, 1, 1).contains(Ink))
            << Ink.left() << "," << Ink.top() << " " << Ink.width() << "x" << Ink.height() << " in " << Cell.left()
            << "," << Cell.top() << " " << Cell.width() << "x" << Cell.height();
        for (const QColor& Colour : C.Colours)
            EXPECT_GT(CountColour(Cell, Colour), 40) << Colour.name().toStdString();
        C.Remove();
    }
    G.SetGridImages(nullptr);
}

} // namespace ex_grid_print_text_test
