// The printer unit over QPrinter.
#include "rtl/Printers.h"

#include "rtl/SysUtils.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

// The default printer prints at high resolution; all the work is done by the private constructor
// below.
TPrinter::TPrinter() : TPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// The canvas starts with no device. BeginDoc attaches the printer to it, and so does Canvas()
// outside a document.
TPrinter::TPrinter(std::unique_ptr<QPrinter> Device)
    : FDevice(std::move(Device)), FCanvas(std::make_unique<TCanvas>())
{
}

TPrinter::~TPrinter()
{
    // A document still running is abandoned, not ended. Its painter is released and nothing is
    // saved.
    if (FPrinting)
        Abort();
}

std::unique_ptr<TPrinter> TPrinter::CreatePdf(const String& FileName, double MarginMm, Integer Dpi)
{
    // The document is made in memory and put in place whole as it ends, so
    // a failure or a kill on the way leaves the old file.
    auto Memory = std::make_unique<TMemoryFile>(FileName);
    auto Device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    Device->setOutputFormat(QPrinter::PdfFormat);
    Device->setOutputFileName(Memory->Path());
    Device->setResolution(Dpi);
    Device->setPageSize(QPageSize(QPageSize::A4));
    Device->setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
    // The constructor is private, so make_unique cannot reach it. Setting FFile is what makes
    // PrintsToFile true and lets EndDoc save.
    std::unique_ptr<TPrinter> Printer(new TPrinter(std::move(Device)));
    Printer->FFile = std::move(Memory);
    return Printer;
}

TPrinterOrientation TPrinter::Orientation() const
{
    return FDevice->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    if (FPrinting)
        throw EPrinter(QStringLiteral("Printing in progress"));
    FDevice->setPageOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

String TPrinter::Title() const { return FDevice->docName(); }

void TPrinter::SetTitle(const String& Value) { FDevice->setDocName(Value); }

void TPrinter::BeginDoc()
{
    if (FPrinting)
        throw EPrinter(QStringLiteral("Printing in progress"));
    // The device must be set before Painter() is asked for. When no painter comes, FPrinting stays
    // false, so EndDoc and NewPage still refuse.
    FCanvas->SetDevice(FDevice.get());
    // The painter opens the document.
    if (!FCanvas->Painter())
        throw EPrinter(QStringLiteral("Printer is not ready"));
    FPrinting = true;
    FAborted = false;
    // Page 1 is counted at once because the first page is ready without a NewPage call.
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    if (!FPrinting)
        throw EPrinter(QStringLiteral("Printer is not printing"));
    FDevice->newPage();
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!FPrinting)
        throw EPrinter(QStringLiteral("Printer is not printing"));
    // The painter is released before the error state is checked, because the job only fails or
    // succeeds as it ends. FPrinting is cleared before any throw, so a failed document can be
    // followed by a new BeginDoc.
    FCanvas->Release();
    FCanvas->SetDevice(nullptr);
    FPrinting = false;
    if (FDevice->printerState() == QPrinter::Error)
        throw EPrinter(QStringLiteral("The printer failed"));
    // A file is saved only after the printer reported no error.
    if (FFile)
        FFile->Save("%%EOF\n");
}

void TPrinter::Abort()
{
    // Outside a document nothing changes, and Aborted keeps its last value.
    if (!FPrinting)
        return;
    FDevice->abort();
    FCanvas->Release();
    FCanvas->SetDevice(nullptr);
    FPrinting = false;
    FAborted = true;
}

TCanvas* TPrinter::Canvas()
{
    // Outside a document the canvas is attached to the device so that text can be measured. While
    // printing, it stays on the document's painter.
    if (!FPrinting)
        FCanvas->SetDevice(FDevice.get());
    return FCanvas.get();
}

Integer TPrinter::PageWidth() const { return FDevice->width(); }
Integer TPrinter::PageHeight() const { return FDevice->height(); }
Integer TPrinter::PixelsPerInchX() const { return FDevice->logicalDpiX(); }
Integer TPrinter::PixelsPerInchY() const { return FDevice->logicalDpiY(); }

namespace {

std::unique_ptr<TPrinter>& CurrentPrinter()
{
    // Held in a function-local static, so it is made on the first call and lives until exit.
    static std::unique_ptr<TPrinter> Current;
    return Current;
}

} // namespace

TPrinter* Printer()
{
    std::unique_ptr<TPrinter>& Current = CurrentPrinter();
    if (!Current)
        Current = std::make_unique<TPrinter>();
    return Current.get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value)
{
    // The old printer is moved out first. When Value is nullptr the slot stays empty, and the next
    // Printer() call makes a default one.
    std::unique_ptr<TPrinter> Old = std::move(CurrentPrinter());
    CurrentPrinter() = std::move(Value);
    return Old;
}
