// The print settings of "set PrintSettings.NAME VALUE" and the "print"
// command of grid-run: the grid printed into a PDF file or one preview page
// drawn into a PNG image.
#include "Command.h"
#include "GridScript.h"
#include "TextLines.h"

#include "grid/control/ExGrid.h"
#include "rtl/GraphicsNames.h"
#include "rtl/Printers.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRect>

#include <cmath>
#include <map>

namespace cfgtool {

namespace {

using TPrintSetting = std::function<void(TPrintSettings& Settings, const QString& Value)>;

// Binds a setter and a parser into one TPrintSetting that parses Value and then calls the setter.
// A TScriptError from the parser (as OrientationValue throws) reaches SetPrintSetting, which adds
// the setting's name.
template <typename T, typename Parse>
TPrintSetting Setting(void (TPrintSettings::*Set)(const T&), Parse ParseValue)
{
    return [Set, ParseValue](TPrintSettings& Settings, const QString& Value) { (Settings.*Set)(ParseValue(Value)); };
}

// These helpers pick the parser from the setter's value type.
TPrintSetting BoolSetting(void (TPrintSettings::*Set)(const bool&)) { return Setting(Set, BoolValue); }

TPrintSetting IntSetting(void (TPrintSettings::*Set)(const Integer&)) { return Setting(Set, IntValue); }

TPrintSetting TextSetting(void (TPrintSettings::*Set)(const String&)) { return Setting(Set, UnescapeText); }

template <typename Enum>
TPrintSetting EnumSetting(void (TPrintSettings::*Set)(const Enum&))
{
    // Parses the enum by its value name.
    return Setting(Set, EnumValue<Enum>);
}

// The printer's orientation by its value name.
TPrinterOrientation OrientationValue(const QString& Text)
{
    // Only the two exact names are accepted; anything else throws TScriptError.
    if (Text == QLatin1String("poPortrait"))
        return poPortrait;
    if (Text == QLatin1String("poLandscape"))
        return poLandscape;
    throw TScriptError{QStringLiteral("not a value of TPrinterOrientation: \"%1\"").arg(Text)};
}

// The published values of TPrintSettings of a simple type.
const std::map<QString, TPrintSetting>& PrintSettingTable()
{
    using P = TPrintSettings;
    // Built once on first use. Names are exact and case-sensitive; a name outside the table is
    // refused by SetPrintSetting.
    static const std::map<QString, TPrintSetting> Table = {
        {QStringLiteral("FooterSize"), IntSetting(&P::SetFooterSize)},
        {QStringLiteral("HeaderSize"), IntSetting(&P::SetHeaderSize)},
        {QStringLiteral("Time"), EnumSetting(&P::SetTime)},
        {QStringLiteral("Date"), EnumSetting(&P::SetDate)},
        {QStringLiteral("DateFormat"), TextSetting(&P::SetDateFormat)},
        {QStringLiteral("PageNr"), EnumSetting(&P::SetPageNr)},
        {QStringLiteral("Title"), EnumSetting(&P::SetTitle)},
        {QStringLiteral("TitleText"), TextSetting(&P::SetTitleText)},
        {QStringLiteral("Borders"), EnumSetting(&P::SetBorders)},
        {QStringLiteral("BorderStyle"), EnumSetting(&P::SetBorderStyle)},
        {QStringLiteral("BorderColor"), Setting(&P::SetBorderColor, ColorValue)},
        {QStringLiteral("Centered"), BoolSetting(&P::SetCentered)},
        {QStringLiteral("RepeatFixedRows"), BoolSetting(&P::SetRepeatFixedRows)},
        {QStringLiteral("RepeatFixedCols"), BoolSetting(&P::SetRepeatFixedCols)},
        {QStringLiteral("LeftSize"), IntSetting(&P::SetLeftSize)},
        {QStringLiteral("RightSize"), IntSetting(&P::SetRightSize)},
        {QStringLiteral("ColumnSpacing"), IntSetting(&P::SetColumnSpacing)},
        {QStringLiteral("RowSpacing"), IntSetting(&P::SetRowSpacing)},
        {QStringLiteral("TitleSpacing"), IntSetting(&P::SetTitleSpacing)},
        {QStringLiteral("Orientation"), Setting(&P::SetOrientation, OrientationValue)},
        {QStringLiteral("PagePrefix"), TextSetting(&P::SetPagePrefix)},
        {QStringLiteral("PageSuffix"), TextSetting(&P::SetPageSuffix)},
        {QStringLiteral("PageNumberOffset"), IntSetting(&P::SetPageNumberOffset)},
        {QStringLiteral("MaxPagesOffset"), IntSetting(&P::SetMaxPagesOffset)},
        {QStringLiteral("FixedWidth"), IntSetting(&P::SetFixedWidth)},
        {QStringLiteral("FixedHeight"), IntSetting(&P::SetFixedHeight)},
        {QStringLiteral("UseFixedHeight"), BoolSetting(&P::SetUseFixedHeight)},
        {QStringLiteral("UseFixedWidth"), BoolSetting(&P::SetUseFixedWidth)},
        {QStringLiteral("FitToPage"), EnumSetting(&P::SetFitToPage)},
        {QStringLiteral("JobName"), TextSetting(&P::SetJobName)},
        {QStringLiteral("PageNumSep"), TextSetting(&P::SetPageNumSep)},
        {QStringLiteral("NoAutoSize"), BoolSetting(&P::SetNoAutoSize)},
        {QStringLiteral("NoAutoSizeRow"), BoolSetting(&P::SetNoAutoSizeRow)},
        {QStringLiteral("PrintGraphics"), BoolSetting(&P::SetPrintGraphics)},
        {QStringLiteral("UseDisplayFont"), BoolSetting(&P::SetUseDisplayFont)},
        {QStringLiteral("UseDefaultOrientation"), BoolSetting(&P::SetUseDefaultOrientation)},
    };
    return Table;
}

// The PDF printer's page margins and resolution, which its preview shares;
// its paper is A4.
constexpr double PageMarginMm = 10;
// The same resolution serves the PDF and the preview bitmap, so text measures alike and pages
// break at the same rows.
constexpr Integer PrintDpi = 300;
// The PNG's resolution: A4 (210 x 297 mm) becomes 794 x 1123 pixels.
constexpr Integer ScreenDpi = 96;

// The PDF printer in place for the life of the scope.
class TPdfPrinterScope {
public:
    // Installs a PDF printer writing File and keeps the printer SetPrinter hands back.
    explicit TPdfPrinterScope(const QString& File)
        : FOld(SetPrinter(TPrinter::CreatePdf(File, PageMarginMm, PrintDpi)))
    {
    }
    // Restores the earlier printer, also when Grid.Print throws.
    ~TPdfPrinterScope() { SetPrinter(std::move(FOld)); }
    // Not copyable, so the earlier printer is restored exactly once.
    TPdfPrinterScope(const TPdfPrinterScope&) = delete;
    TPdfPrinterScope& operator=(const TPdfPrinterScope&) = delete;

private:
    std::unique_ptr<TPrinter> FOld;
};

void PrintPdf(TExStringGrid& Grid, const QString& File)
{
    const TPdfPrinterScope Pdf(File);
    Grid.Print();
    // Read while the scope still holds the PDF printer; after it ends, Printer() is the earlier
    // one again.
    Out(QStringLiteral("pages: %1").arg(Printer()->PageNumber()));
}

// The PDF printer's page in the orientation the print gives it.
QPageLayout PrintedPage(TExStringGrid& Grid)
{
    const TPrintSettings* Settings = Grid.PrintSettings();
    // Landscape only when UseDefaultOrientation is off and Orientation is poLandscape; every other
    // case is portrait.
    const bool Landscape = !Settings->UseDefaultOrientation() && Settings->Orientation() == poLandscape;
    return QPageLayout(QPageSize(QPageSize::A4), Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(PageMarginMm, PageMarginMm, PageMarginMm, PageMarginMm), QPageLayout::Millimeter);
}

// Millimetres in dots at Dpi, to the nearest.
QRect InDots(const QRectF& Mm, Integer Dpi)
{
    // mm * Dpi / 25.4, rounded: a 190 mm width is 2244 dots at 300 dpi and 718 pixels at 96.
    const auto Dots = [Dpi](qreal V) { return int(std::lround(V * Dpi / 25.4)); };
    // The size is rounded apart from the position, so the right edge can be off by one from
    // rounding it directly.
    return QRect(QPoint(Dots(Mm.left()), Dots(Mm.top())), QSize(Dots(Mm.width()), Dots(Mm.height())));
}

// The preview of a page drawn as the print draws it: its printable area at
// the printer's resolution (the text measures as printed, so the pages
// break alike), then scaled into its margins on the paper at the screen's.
void PreviewPng(TExStringGrid& Grid, const QString& File, Integer Page)
{
    // Pages count from 1; a page below that is refused before anything is drawn.
    if (Page < 1)
        throw EConvertError(QStringLiteral("page %1 does not exist").arg(Page));
    const QPageLayout Layout = PrintedPage(Grid);
    // The printable area at 300 dpi: portrait A4 with 10 mm margins is 190 x 277 mm, or 2244 x
    // 3272 dots.
    const QSize Dots = InDots(Layout.paintRect(QPageLayout::Millimeter), PrintDpi).size();
    TBitmap Printed;
    Printed.SetSize(Dots.width(), Dots.height());
    // 300 / 0.0254 gives 11811 dots per metre, so the bitmap reports 300 dpi to whatever measures
    // text on it.
    const int DotsPerMeter = int(std::lround(PrintDpi / 0.0254));
    Printed.Image().setDotsPerMeterX(DotsPerMeter);
    Printed.Image().setDotsPerMeterY(DotsPerMeter);
    // White paper under the preview, since PrintPreview draws onto the canvas as it finds it.
    Printed.Canvas()->Brush()->SetColor(clWhite);
    Printed.Canvas()->FillRect(Rect(0, 0, Dots.width(), Dots.height()));
    // The page must be chosen before PrintPreview draws.
    Grid.SetPreviewPage(Page);
    Grid.PrintPreview(Printed.Canvas(), Rect(0, 0, Dots.width(), Dots.height()));
    // The page count is read after PrintPreview has run; a page past it is refused before any file
    // is written.
    if (Page > Grid.PrintPageNum())
        throw EConvertError(
            QStringLiteral("page %1 does not exist, the preview has %2").arg(Page).arg(Grid.PrintPageNum()));
    // The full sheet at screen resolution, white where the margins are.
    QImage Paper(InDots(Layout.fullRect(QPageLayout::Millimeter), ScreenDpi).size(), QImage::Format_RGB32);
    Paper.fill(Qt::white);
    QPainter Painter(&Paper);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scales the 300-dpi bitmap into the paint rect at 96 dpi (portrait: 2244 x 3272 into 718 x
    // 1047 at (38,38)); smooth transformation keeps the reduced text readable.
    Painter.drawImage(InDots(Layout.paintRect(QPageLayout::Millimeter), ScreenDpi), Printed.ToImage());
    Painter.end();
    SaveImageToFile(Paper, File, "PNG");
}

} // namespace

// An unknown name throws EConvertError. A value's TScriptError comes back as EConvertError
// prefixed "PrintSettings.NAME:"; other exceptions pass through unchanged.
void SetPrintSetting(TExStringGrid& Grid, const QString& Name, const QString& Value)
{
    const auto Found = PrintSettingTable().find(Name);
    if (Found == PrintSettingTable().end())
        throw EConvertError(QStringLiteral("unknown print setting \"%1\"").arg(Name));
    try {
        Found->second(*Grid.PrintSettings(), Value);
    } catch (const TScriptError& E) {
        throw EConvertError(QStringLiteral("PrintSettings.%1: %2").arg(Name, E.Message));
    }
}

const std::vector<TFormatOption>& PrintOptions()
{
    // --page is the only option print accepts.
    static const std::vector<TFormatOption> Options = {{QStringLiteral("--page"), true}};
    return Options;
}

void PrintGrid(TExStringGrid& Grid, const QString& File, const TFormatOptions& Options)
{
    // Extensions are matched case-insensitively. .png previews one page (1 unless --page gives
    // another); .pdf prints every page and refuses --page; any other extension is refused.
    const bool Pdf = File.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (File.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        PreviewPng(Grid, File, Options.Number(QStringLiteral("--page"), 1));
    else if (!Pdf)
        throw EConvertError(QStringLiteral("cannot print to \"%1\": the file must end with .pdf or .png").arg(File));
    else if (Options.Has(QStringLiteral("--page")))
        throw EConvertError(QStringLiteral("--page is for a PNG preview; a PDF file holds every page"));
    else
        PrintPdf(Grid, File);
}

} // namespace cfgtool
