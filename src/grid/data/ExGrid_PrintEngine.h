#pragma once
// The grid's print engine: lays out columns, bands and pages in tenths of a
// millimetre (the canvas in its metric mode) and, in the drawing modes,
// draws headers, footers, cells and lines.
#include "grid/control/ExGrid.h"
#include "grid/control/ExGrid_Graphic.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum TPrintMode : Integer { pmPreview = 0, pmPrint = 1, pmCountPrinter = 2, pmCountPreview = 3 };
enum TPrintChoice { pcAll, pcSelectedRows, pcSelectedCols };

namespace grid_print {
// Cell texts break at CR, CR LF or LF; only the first line counts unless
// MultiLine.
QStringList TextLines(const String& Text, bool MultiLine);

// The canvas in device units for the routines that draw in pixels (the
// mini-HTML renderer, rich text, radio groups, progress bars): the
// rectangle and the font's height converted, both put back at the end.
class TDeviceScope {
public:
    TDeviceScope(TCanvas* Canvas, const TRect& Logical);
    ~TDeviceScope();
    TDeviceScope(const TDeviceScope&) = delete;
    TDeviceScope& operator=(const TDeviceScope&) = delete;

    const TRect& Rect() const { return FRect; }

private:
    TCanvas* FCanvas;
    Integer FHeight;
    TRect FRect;
    Integer FMode = MM_TEXT;
};
} // namespace grid_print

// Column widths and row extents from one measuring pass over the cells; the
// counting pass hands them to the drawing pass of the same print, which then
// measures cells again only for rows laid out at a fit-to-page scale.
struct TPrintMeasures {
    bool Measured = false;
    // Before fit to page and the width event; by column.
    std::vector<Integer> Widths;
    // The largest cell height of each row at the unscaled print font, from
    // the pass that measured the widths; empty when that pass measured none.
    std::vector<Integer> RowExtents;
};

class TGridPrintEngine {
public:
    // NewPage starts the next printed page (printing only). Measures, when
    // given, holds or receives the measuring pass's results.
    TGridPrintEngine(TExStringGrid* Grid, TCanvas* Canvas, TPrintMode Mode, TPrintChoice Choice,
                     std::function<void()> NewPage = {}, TPrintMeasures* Measures = nullptr);
    // The number of pages laid out.
    Integer Run();

    // The print and preview operations of the grid.
    static void PrintOnPrinter(TExStringGrid* Grid, const TGridRect& Rect, TPrintChoice Choice);
    static void Preview(TExStringGrid* Grid, TCanvas* Canvas, TRect Display, const TGridRect& Rect,
                        TPrintChoice Choice);
    static void DrawPage(TExStringGrid* Grid, TCanvas* Canvas, TRect DrawRect, const TGridRect& Rect);

private:
    // The kinds of cell text (as the grid tells them apart).
    static constexpr Integer PlainCellText = 0;
    static constexpr Integer HTMLCellText = 1;
    static constexpr Integer RichCellText = 2;
    static constexpr Integer FormulaCellText = 3;

    struct TBand {
        Integer First = 0;
        Integer Last = 0;
        bool RepeatFixed = false;
    };
    struct TPageText {
        String Text;
        std::vector<String> Extra;
    };

    bool Drawing() const { return FMode == pmPreview || FMode == pmPrint; }
    bool InRange(Integer Page) const;
    void TakeMetrics();
    void TakePageSize();
    void MeasureColumns();
    // Whether the measuring pass measured Row's cells.
    bool RowMeasured(Integer Row) const;
    void FitToPage();
    void MakeBands();
    void PlaceBand(const TBand& Band);
    void TakeHeaderFooterSpace();
    void PrintBand(const TBand& Band, Integer BandNr);
    bool PrintPage(const TBand& Band, Integer BandNr, Integer PageInBand, Integer& Row);
    Integer PrintRow(const TBand& Band, Integer Row, Integer Y);
    void PrintCell(Integer Col, Integer Row, Integer Y, Integer Height, bool FirstOfRun, Integer BandRight);
    void FillCell(const TRect& R, TBrush* Brush, TColor ColorTo, const TCellBorders& Lines);
    void DrawCellText(Integer Col, Integer Row, const TRect& R, TFont* Font, TAlignment HA, TVAlignment VA, bool WW);
    void DrawTextLines(Integer Real, Integer Row, const TRect& R, const QStringList& Lines, TAlignment HA,
                       TVAlignment VA);
    // One line at the grid's text offset, cut with an ellipsis when too long.
    void DrawOffsetLine(const TRect& R, const String& Line, TAlignment HA, TVAlignment VA);
    void DrawRotatedText(const TRect& R, Integer Angle, const String& Text, TAlignment HA, TVAlignment VA);
    Integer RotatedOrientation(Integer Angle) const;
    void DrawHTMLCell(const TRect& R, const String& Text);
    void DrawRichCell(Integer Real, Integer Row, const TRect& R);
    // Draws (or with Measure only measures) mini-HTML in device units.
    TSize RenderHTML(const String& Text, const TRect& DeviceRect, bool Measure);
    // The text a cell prints (a formula prints its value) and its kind.
    String PrintText(Integer Real, Integer Row, Integer& Kind);
    // The lines a plain text prints: links without their scheme unless the
    // grid shows them in full.
    QStringList PrintLines(const String& Text, Integer Kind);
    TPoint PlainExtent(Integer Col, Integer Row, const String& Text, Integer Kind, TPoint G, bool WW);
    TPoint HTMLExtent(const String& Text, Integer Col);
    // The printed height of a cell merged over several rows.
    Integer MergedHeight(Integer Real, Integer Row, Integer Height);
    void DrawGraphic(Integer Col, Integer Row, const TRect& Cell, TRect& TextRect, TAlignment HA, TColor Back);
    TRect PlaceGraphic(const TCellGraphic* G, TPoint Size, const TRect& Cell, TAlignment HA, bool HasText,
                       TRect& TextRect) const;
    void DrawGraphicKind(Integer Real, Integer Row, TCellGraphic* G, const TRect& P, const TRect& Cell, TColor Back);
    void DrawCheckBox(Integer Real, Integer Row, const TRect& P);
    void DrawNode(const TCellGraphic* G, const TRect& P);
    void DrawImages(TCellGraphic* G, const TRect& P, TColor Back);
    // Draws onto a bitmap of Size filled with Back and stretches it into P.
    void StretchOnto(const TRect& P, TPoint Size, TColor Back, const std::function<void(TCanvas*)>& Draw);
    // Device pixels per screen pixel of the canvas.
    Double DeviceScale() const;
    Integer LogicalWidth(Integer DeviceLength) const;
    Integer LogicalHeight(Integer DeviceLength) const;
    void DrawCellLines(TRect R, const TCellBorders& Lines, bool FirstOfRun);
    void DrawHeaderFooter(Integer PageInBand, Integer BandNr);
    String HTMLTitle() const;
    TRect TitleBlockRect(Integer Top, Integer Height) const;
    Integer MeasureHTMLTitle();
    void DrawHTMLTitle();
    void DrawOuterLines(const TBand& Band, Integer LastY);
    String PageNumberText(Integer PageInBand, Integer BandNr);
    bool RowPrinted(Integer Row);
    bool ColPrinted(Integer Col);
    Integer RowHeight(Integer Row);
    // The largest cell height of Row, cells merged across rows left out.
    Integer CellsHeight(Integer Row);
    Integer PrintedRowHeight(Integer Row) { return 2 * FPad + RowHeight(Row) + FSettings->RowSpacing(); }
    TPoint CellExtent(Integer Col, Integer Row);
    TPoint GraphicSize(Integer Col, Integer Row);
    std::optional<TPoint> PictureSize(const TCellGraphic* G, Integer Real, Integer Row);
    struct TCellLook {
        TBrush Brush;
        TFont Font;
        TColor ColorTo = clNone;
        TAlignment HA = taLeftJustify;
        TVAlignment VA = vtaTop;
        bool WW = false;
    };
    // The cell's print font, brush and alignments; the font goes on the canvas.
    void CellLook(Integer Col, Integer Row, TCellLook& Look);
    // The same, the canvas left as it is.
    void ResolveLook(Integer Col, Integer Row, TCellLook& Look);
    // What a cell's extent comes from, resolved in this order.
    struct TCellParts {
        Integer Kind = PlainCellText;
        String Text;
        TCellLook Look;
        TPoint Graphic;
    };
    void CellParts(Integer Col, Integer Row, TCellParts& Parts);
    // The extent of a cell of these parts; its font on the canvas.
    TPoint PartsExtent(Integer Col, Integer Row, TCellParts& Parts);
    // A column's cells whose extent is their text lines and graphic, measured
    // after the pass that resolved the column's cells, a run of cells of one
    // font at a time: text shaping does not take turns with the looks.
    struct TBatchCell {
        Integer Row = 0;
        std::size_t FirstLine = 0;
        TPoint Graphic;
        bool GivesWidth = false;
        bool GivesHeight = false;
    };
    struct TFontRun {
        std::unique_ptr<TFont> Font;
        std::size_t FirstCell = 0;
    };
    struct TTextBatch {
        std::vector<TBatchCell> Cells;
        // A cell's lines run from its FirstLine to the next cell's.
        std::vector<String> Lines;
        std::vector<TFontRun> Runs;
    };
    bool Batchable(Integer Col, Integer Row, const TCellParts& Parts);
    void AddToBatch(Integer Row, TCellParts& Parts, TPoint Span);
    // Measures the batch into the column's Width and the rows' Extents and
    // empties it.
    void MeasureBatch(Integer& Width, std::vector<Integer>& Extents);
    void UseFont(TFont* Font);
    Integer Scaled(Integer Pixels) const;

    TExStringGrid* FGrid;
    TCanvas* FCanvas;
    TPrintMode FMode;
    TPrintChoice FChoice;
    std::function<void()> FNewPage;
    TPrintMeasures FOwnMeasures;
    TPrintMeasures* FMeasures;
    TPrintSettings* FSettings;
    // Tenths of a millimetre per screen pixel.
    double FL = 254.0 / 96;
    Integer FHeaderLine = 0;
    Integer FFooterLine = 0;
    Integer FTextLine = 0;
    Integer FPad = 0;
    Integer FWidth = 0;
    Integer FBottom = 0;
    Integer FSpacing = 0;
    Integer FHeaderSpace = 0;
    Integer FFooterSpace = 0;
    Integer FRepeatWidth = 0;
    String FHTMLTitle;
    Integer FHTMLTitleWidth = 0;
    Integer FHTMLTitleHeight = 0;
    double FScale = 1.0;
    std::vector<TBand> FBands;
    Integer FPageNr = 0;
    Integer FPrintedPages = 0;
    bool FCancelled = false;
    Integer FCachedRow = -1;
    Integer FCachedHeight = 0;
    Integer FLastBottom = 0;
    TTextBatch FBatch;
};
