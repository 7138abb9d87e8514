// The grid's print engine: a string grid of one fixed header row and 10
// columns of "R12345C6" texts at their default widths, default print
// settings. Count: the page-counting pass that every preview runs first,
// over 100,000 data rows laid out on an A4 page (794 x 1123 pixels at 96
// dots per inch). Preview: the whole preview of page 1 (that pass, then the
// page drawn) into a white bitmap of that size, at 10,000 and 100,000 data
// rows (and 1,000,000 in a large run); its peer, Qt only, measures every
// text of the same grid once with QFontMetrics (column widths and row
// heights), counts the pages from the row heights and draws page 1 with
// QPainter into a QImage of that size.
// Pdf: 2,000 data rows printed into a PDF file (A4, 10 mm margins, 600 dots
// per inch).
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"
#include "grid/data/ExGrid_PrintEngine.h"

#include "rtl/Forms.h"
#include "rtl/Printers.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr Integer PreviewWidth = 794;
constexpr Integer PreviewHeight = 1123;
constexpr Integer PdfRows = bench::FixedSize(2000, 200);

struct TPrintGrid : bench::TTextGrid<TExStringGrid> {
    explicit TPrintGrid(Integer DataRows) : TTextGrid(DataRows, 1)
    {
        Grid->SetFixedCols(0);
        for (Integer C = 0; C < bench::GridCols; ++C)
            Grid->SetCells(C, 0, QStringLiteral("Column %1").arg(C));
        Fill(0, DataRows);
        Paper.SetSize(PreviewWidth, PreviewHeight);
    }

    void Preview()
    {
        Paper.Canvas()->Brush()->SetColor(clWhite);
        Paper.Canvas()->FillRect(Rect(0, 0, PreviewWidth, PreviewHeight));
        Grid->SetPreviewPage(1);
        Grid->PrintPreview(Paper.Canvas(), Rect(0, 0, PreviewWidth, PreviewHeight));
    }

    TBitmap Paper;
};

// One grid of each size, freed before the application as Once's objects are.
template <Integer DataRows>
struct TSizedPrintGrid : TPrintGrid {
    TSizedPrintGrid() : TPrintGrid(DataRows) {}
};

TPrintGrid& GridOfSize(Integer DataRows)
{
    if (DataRows == 10000)
        return bench::Once<TSizedPrintGrid<10000>>();
    if (DataRows == bench::LargeRows)
        return bench::OnceLarge<TPrintGrid>();
    return bench::Once<TSizedPrintGrid<bench::GridRows>>();
}

TPrintGrid& LargeGrid() { return GridOfSize(bench::GridRows); }

void BM_GridPrintCountPages(benchmark::State& State)
{
    TPrintGrid& G = LargeGrid();
    // A preview leaves the grid's print rectangle and page in place.
    G.Preview();
    TCanvas* Canvas = G.Paper.Canvas();
    const Integer Old = Canvas->SetMapMode(MM_LOMETRIC);
    Integer Pages = 0;
    for (auto _ : State) {
        Pages = TGridPrintEngine(G.Grid, Canvas, pmCountPreview, pcAll).Run();
        benchmark::DoNotOptimize(Pages);
    }
    Canvas->SetMapMode(Old);
    State.counters["pages"] = double(Pages);
    State.counters["rows/s"] = benchmark::Counter(double(bench::GridRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GridPrintCountPages)->Unit(benchmark::kMillisecond);

void BM_GridPrintPreviewPage(benchmark::State& State)
{
    TPrintGrid& G = GridOfSize(Integer(State.range(0)));
    for (auto _ : State)
        G.Preview();
    State.counters["pages"] = double(G.Grid->PrintPageNum());
}
BENCHMARK(BM_GridPrintPreviewPage)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

// The peer's page: the grid's texts (the header row first), the font the
// grid prints with by default (8 points, 2.8 mm, on a 96 dpi page).
struct TQtPrintPeer {
    explicit TQtPrintPeer(Integer DataRows) : Rows(DataRows + 1)
    {
        bench::EnsureApplication();
        bench::GridTexts(DataRows);
        Font.setFamily(QStringLiteral("Tahoma"));
        Font.setPixelSize(11);
    }
    const String& Text(Integer C, Integer R) const
    {
        static const std::vector<String> Header = [] {
            std::vector<String> H;
            for (Integer C = 0; C < bench::GridCols; ++C)
                H.push_back(QStringLiteral("Column %1").arg(C));
            return H;
        }();
        return R == 0 ? Header[std::size_t(C)] : bench::GridText(C, R - 1);
    }
    // The number of pages; page 1 drawn into Page.
    int Run(QImage& Page)
    {
        const QFontMetrics Metrics(Font, &Page);
        std::vector<int> Widths(std::size_t(bench::GridCols), 0);
        std::vector<int> Heights(std::size_t(Rows), 0);
        for (Integer R = 0; R < Rows; ++R)
            for (Integer C = 0; C < bench::GridCols; ++C) {
                const QRect Box = Metrics.boundingRect(Text(C, R));
                Widths[std::size_t(C)] = std::max(Widths[std::size_t(C)], Box.width() + 8);
                Heights[std::size_t(R)] = std::max(Heights[std::size_t(R)], Box.height() + 4);
            }
        int Pages = 1, Y = 0, FirstPageRows = 0;
        for (Integer R = 0; R < Rows; ++R) {
            if (Y > 0 && Y + Heights[std::size_t(R)] > Page.height()) {
                ++Pages;
                Y = 0;
            }
            if (Pages == 1)
                ++FirstPageRows;
            Y += Heights[std::size_t(R)];
        }
        Page.fill(Qt::white);
        QPainter P(&Page);
        P.setFont(Font);
        Y = 0;
        for (Integer R = 0; R < FirstPageRows; ++R) {
            int X = 0;
            for (Integer C = 0; C < bench::GridCols; ++C) {
                const QRect Cell(X, Y, Widths[std::size_t(C)], Heights[std::size_t(R)]);
                P.drawRect(Cell);
                P.drawText(Cell, Qt::AlignLeft | Qt::AlignVCenter, Text(C, R));
                X += Widths[std::size_t(C)];
            }
            Y += Heights[std::size_t(R)];
        }
        return Pages;
    }

    Integer Rows;
    QFont Font;
};

void BM_QtPrintPreviewPagePeer(benchmark::State& State)
{
    TQtPrintPeer Peer(Integer(State.range(0)));
    QImage Page(PreviewWidth, PreviewHeight, QImage::Format_ARGB32_Premultiplied);
    int Pages = 0;
    for (auto _ : State) {
        Pages = Peer.Run(Page);
        benchmark::DoNotOptimize(Page.constBits());
    }
    State.counters["pages"] = double(Pages);
}
BENCHMARK(BM_QtPrintPreviewPagePeer)->Apply(bench::RowSizes)->Unit(benchmark::kMillisecond);

void BM_GridPrintPdf(benchmark::State& State)
{
    TPrintGrid G(PdfRows);
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("grid.pdf"));
    std::unique_ptr<TPrinter> Old;
    Integer Pages = 0;
    for (auto _ : State) {
        Old = SetPrinter(TPrinter::CreatePdf(File, 10));
        G.Grid->Print();
        Pages = Printer()->PageNumber();
        SetPrinter(std::move(Old));
    }
    State.counters["pages"] = double(Pages);
    State.counters["rows/s"] = benchmark::Counter(double(PdfRows), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GridPrintPdf)->Unit(benchmark::kMillisecond);

} // namespace
