// The grid's print engine: a string grid of one fixed header row and 10
// columns of "R12345C6" texts at their default widths, default print
// settings. Count: the page-counting pass that every preview runs first,
// over 100,000 data rows laid out on an A4 page (794 x 1123 pixels at 96
// dots per inch). Preview: the whole preview of page 1 (that pass, then the
// page drawn) into a white bitmap of that size. Pdf: 2,000 data rows printed
// into a PDF file (A4, 10 mm margins, 600 dots per inch).
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"
#include "grid/data/ExGrid_PrintEngine.h"

#include "rtl/Forms.h"
#include "rtl/Printers.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr Integer PreviewWidth = 794;
constexpr Integer PreviewHeight = 1123;
constexpr Integer PdfRows = 2000;

struct TPrintGrid {
    explicit TPrintGrid(Integer DataRows)
    {
        bench::EnsureApplication();
        bench::GridTexts();
        Form = std::make_unique<TForm>(nullptr);
        Grid = new TExStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetColCount(bench::GridCols);
        Grid->SetRowCount(DataRows + 1);
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(1);
        for (Integer C = 0; C < bench::GridCols; ++C)
            Grid->SetCells(C, 0, QStringLiteral("Column %1").arg(C));
        for (Integer R = 0; R < DataRows; ++R)
            for (Integer C = 0; C < bench::GridCols; ++C)
                Grid->SetCells(C, R + 1, bench::GridText(C, R));
        Paper.SetSize(PreviewWidth, PreviewHeight);
    }

    void Preview()
    {
        Paper.Canvas()->Brush()->SetColor(clWhite);
        Paper.Canvas()->FillRect(Rect(0, 0, PreviewWidth, PreviewHeight));
        Grid->SetPreviewPage(1);
        Grid->PrintPreview(Paper.Canvas(), Rect(0, 0, PreviewWidth, PreviewHeight));
    }

    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid = nullptr;
    TBitmap Paper;
};

TPrintGrid& LargeGrid()
{
    return bench::Once<TPrintGrid>(bench::GridRows);
}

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
    TPrintGrid& G = LargeGrid();
    for (auto _ : State)
        G.Preview();
    State.counters["pages"] = double(G.Grid->PrintPageNum());
}
BENCHMARK(BM_GridPrintPreviewPage)->Unit(benchmark::kMillisecond);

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
