// A string grid with a picture in every row, scrolled through once, at
// 3,000 and 30,000 rows: one picture column of 60 x 40 pixel cells on an
// offscreen form whose client shows 15 rows, each cell its own picture
// holding its own copy of one 176-byte EMF (56 x 36 pixels: a save of the
// state, a brush, an ellipse), or of that EMF's image as a PNG or a BMP.
// The scroll puts each screen of rows at the top in turn and repaints at
// once; each iteration checks, untimed, that the last top row's picture was
// drawn. Each reports its memory against the same grid before it was ever
// drawn, in the same run: the heap in use counted from before the grid was
// made (never_drawn_MB, scrolled_MB).
// - BM_ExGridEmfScrollOnce: EMFs, converted when drawn into the shared
//   images (one for all, as the bytes are the same).
// - BM_ExGridPngScrollOnce: PNGs, decoded when drawn into the shared images.
// - BM_ExGridBmpScrollOnce, the peer of both for the time: BMPs, whose
//   pixels each cell holds from the start, drawn as they are.
// - BM_ExGridEmfScrollOnceDistinct: the same as the first with another
//   brush colour in every row, so that no two cells share an image: the
//   images drawn pass the bound of the images kept.
// - BM_ExGridPngCellsMade against its peer BM_ExGridEmfCellsMade (and
//   BM_ExGridBmpCellsMade): the making of that grid alone, every picture
//   loaded.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr Integer PictureRowHeight = 40;
constexpr Integer PictureColWidth = 60;
constexpr Integer RowsInView = 15;

// Header, SaveDC, CreateBrushIndirect, SelectObject, Ellipse and EOF.
const QByteArray& EmfBytes()
{
    static const QByteArray Bytes = QByteArray::fromHex(
        "0100000058000000000000000000000037000000230000000000000000000000ca050000b803000020454d4600000100"
        "b000000005000000020000000000000000000000000000008007000038040000fc0100001e0100002100000008000000"
        "270000001800000001000000000000004080c00000000000250000000c000000010000002a0000001800000004000000"
        "0200000034000000220000000e00000014000000000000000000000014000000");
    return Bytes;
}

// The EMF drawn at its own size, as PNG bytes.
const QByteArray& PngBytes()
{
    static const QByteArray Bytes = [] {
        TMetafile Emf;
        Emf.LoadFromBytes(EmfBytes());
        TPngImage Png;
        TBitmap Drawn(Emf.Width(), Emf.Height());
        Drawn.Canvas()->Draw(0, 0, &Emf);
        Png.Assign(&Drawn);
        return Png.SaveToBytes();
    }();
    return Bytes;
}

// The same pixels as BMP bytes.
const QByteArray& BmpBytes()
{
    static const QByteArray Bytes = [] {
        TPngImage Png;
        Png.LoadFromBytes(PngBytes());
        TBitmap Bmp;
        Bmp.Assign(&Png);
        return Bmp.SaveToBytes();
    }();
    return Bytes;
}

// The heap in use, blocks mapped apart included (glibc).
double HeapUsed()
{
    const struct mallinfo2 M = mallinfo2();
    return double(M.uordblks + M.hblkhd);
}

struct TPictureGrid {
    TPictureGrid(Integer Rows, const std::function<QByteArray(Integer)>& PictureOfRow)
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(200);
        Form->SetClientHeight(PictureRowHeight * RowsInView);
        Grid = new TExStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 200, PictureRowHeight * RowsInView);
        Grid->SetColCount(2);
        Grid->SetRowCount(Rows);
        Grid->SetFixedRows(0);
        Grid->SetFixedCols(0);
        Grid->SetDefaultRowHeight(PictureRowHeight);
        Grid->SetColWidths(1, PictureColWidth);
        for (Integer R = 0; R < Rows; ++R)
            Grid->CreatePicture(1, R, false, noStretch, 0, haLeft, vaTop)->LoadFromBytes(PictureOfRow(R));
    }

    void Show()
    {
        Form->Show();
        QTest::qWaitForWindowExposed(Form->Handle());
    }

    void ScrollOnce()
    {
        for (Integer Top = 0; Top < Grid->RowCount(); Top += RowsInView) {
            Grid->SetTopRow(Top);
            Grid->ClientWidget()->repaint();
        }
    }

    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid = nullptr;
};

// The picture of the top row was drawn: the middle of its ellipse has the
// brush's colour.
bool TopPictureDrawn(TExStringGrid& G, const QColor& Brush)
{
    const TRect Cell = G.CellRect(1, G.TopRow());
    const QImage Shot = G.ClientWidget()->grab().toImage();
    return Shot.pixelColor(Cell.Left + 28, Cell.Top + 18) == Brush;
}

// A row's bytes and its ellipse's colour.
struct TPictures {
    std::function<QByteArray(Integer)> OfRow;
    std::function<QColor(Integer)> BrushOfRow;
};

void ScrollOnce(benchmark::State& State, const TPictures& Pictures)
{
    TGraphic::ClearImageCache();
    bench::EnsureApplication();
    const Integer Rows = Integer(State.range(0));
    double Before = 0, Made = 0, Scrolled = 0;
    for (auto _ : State) {
        State.PauseTiming();
        Before = HeapUsed();
        auto G = std::make_unique<TPictureGrid>(Rows, Pictures.OfRow);
        Made = HeapUsed();
        G->Show();
        State.ResumeTiming();
        G->ScrollOnce();
        State.PauseTiming();
        Scrolled = HeapUsed();
        const char* Error = G->Grid->TopRow() + RowsInView < Rows ? "not scrolled to the end"
                            : !TopPictureDrawn(*G->Grid, Pictures.BrushOfRow(G->Grid->TopRow()))
                                ? "the pictures were not drawn"
                                : nullptr;
        G.reset();
        State.ResumeTiming();
        if (Error) {
            State.SkipWithError(Error);
            break;
        }
    }
    constexpr double MB = 1024.0 * 1024.0;
    State.counters["never_drawn_MB"] = (Made - Before) / MB;
    State.counters["scrolled_MB"] = (Scrolled - Before) / MB;
}

// Each cell's own bytes, as a file read row by row gives them.
QByteArray OwnCopy(const QByteArray& Bytes)
{
    return QByteArray(Bytes.constData(), Bytes.size());
}

const QColor SampleBrush(0x40, 0x80, 0xC0);

void BM_ExGridEmfScrollOnce(benchmark::State& State)
{
    ScrollOnce(State, {[](Integer) { return OwnCopy(EmfBytes()); }, [](Integer) { return SampleBrush; }});
}
BENCHMARK(BM_ExGridEmfScrollOnce)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExGridPngScrollOnce(benchmark::State& State)
{
    ScrollOnce(State, {[](Integer) { return OwnCopy(PngBytes()); }, [](Integer) { return SampleBrush; }});
}
BENCHMARK(BM_ExGridPngScrollOnce)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExGridBmpScrollOnce(benchmark::State& State)
{
    ScrollOnce(State, {[](Integer) { return OwnCopy(BmpBytes()); }, [](Integer) { return SampleBrush; }});
}
BENCHMARK(BM_ExGridBmpScrollOnce)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Making the grid of the scroll above, each cell's picture loaded from
// its own copy of the bytes.
void CellsMade(benchmark::State& State, const std::function<QByteArray(Integer)>& PictureOfRow)
{
    TGraphic::ClearImageCache();
    bench::EnsureApplication();
    const Integer Rows = Integer(State.range(0));
    for (auto _ : State) {
        auto G = std::make_unique<TPictureGrid>(Rows, PictureOfRow);
        State.PauseTiming();
        G.reset();
        State.ResumeTiming();
    }
}

void BM_ExGridEmfCellsMade(benchmark::State& State)
{
    CellsMade(State, [](Integer) { return OwnCopy(EmfBytes()); });
}
BENCHMARK(BM_ExGridEmfCellsMade)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExGridPngCellsMade(benchmark::State& State)
{
    CellsMade(State, [](Integer) { return OwnCopy(PngBytes()); });
}
BENCHMARK(BM_ExGridPngCellsMade)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExGridBmpCellsMade(benchmark::State& State)
{
    CellsMade(State, [](Integer) { return OwnCopy(BmpBytes()); });
}
BENCHMARK(BM_ExGridBmpCellsMade)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The brush's colour, a COLORREF (red first), in the CreateBrushIndirect
// record; row R's is R.
constexpr int EmfBrushColourAt = 112;

QColor DistinctBrush(Integer R)
{
    return QColor(R & 0xFF, (R >> 8) & 0xFF, (R >> 16) & 0xFF);
}

QByteArray DistinctEmf(Integer R)
{
    QByteArray Bytes = OwnCopy(EmfBytes());
    for (int I = 0; I < 3; ++I)
        Bytes[EmfBrushColourAt + I] = char((R >> (8 * I)) & 0xFF);
    return Bytes;
}

void BM_ExGridEmfScrollOnceDistinct(benchmark::State& State)
{
    ScrollOnce(State, {DistinctEmf, DistinctBrush});
}
BENCHMARK(BM_ExGridEmfScrollOnceDistinct)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
