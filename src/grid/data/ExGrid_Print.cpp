// Printing and preview of the grid, and the small routines the grid's
// painting shares with them (margins, line counts, rotated text, scaling).
#include "grid/control/ExGrid.h"

#include "grid/data/ExGrid_PrintEngine.h"
#include "rtl/Printers.h"

#include <climits>
#include <numbers>
#include <cmath>

namespace grid_print {

// The inclusive range of every cell, the fixed ones too: a grid of 5 columns and 3 rows gives
// Right 4 and Bottom 2.
TGridRect WholeGrid(TExStringGrid* Grid)
{
    TGridRect R;
    R.Left = 0;
    R.Top = 0;
    R.Right = Grid->ColCount() - 1;
    R.Bottom = Grid->RowCount() - 1;
    return R;
}

// The canvas in the metric mode for the life of the scope.
class TMetricScope {
public:
    // SetMapMode hands back the mode before, which the destructor sets again. MM_LOMETRIC counts
    // 0.1 mm per logical unit.
    explicit TMetricScope(TCanvas* Canvas) : FCanvas(Canvas), FOld(Canvas->SetMapMode(MM_LOMETRIC)) {}
    ~TMetricScope() { FCanvas->SetMapMode(FOld); }
    TMetricScope(const TMetricScope&) = delete;
    TMetricScope& operator=(const TMetricScope&) = delete;

private:
    TCanvas* FCanvas;
    Integer FOld;
};

// Tells the grid the end of an export also when printing fails.
class TExportScope {
public:
    // Start is sent when the scope is made and done when it ends, so an early return or an
    // exception still sends done.
    explicit TExportScope(std::function<void(Integer)> Notify) : FNotify(std::move(Notify))
    {
        FNotify(esExportStart);
    }
    ~TExportScope() { FNotify(esExportDone); }
    TExportScope(const TExportScope&) = delete;
    TExportScope& operator=(const TExportScope&) = delete;

private:
    std::function<void(Integer)> FNotify;
};

// A printer's resolution that is unknown counts as the screen's.
Integer KnownDpi(Integer Dpi) { return Dpi > 0 ? Dpi : 96; }

} // namespace grid_print

using namespace grid_print;

void TGridPrintEngine::PrintOnPrinter(TExStringGrid* Grid, const TGridRect& Rect, TPrintChoice Choice)
{
    // This is made first, so every way out of the method below sends done.
    const TExportScope Export([Grid](Integer State) { Grid->ExportNotification(State, -1); });
    Grid->FPrintRect = Rect;
    TPrinter* Pr = Printer();
    TPrintSettings* PS = Grid->PrintSettings();
    if (!PS->UseDefaultOrientation())
        Pr->SetOrientation(PS->Orientation());
    // The page in tenths of a millimetre: 254 per inch, divided by the resolution. For example,
    // 4960 pixels at 600 dpi gives 254 / 600 * 4960 ≈ 2099.7, which rounds to 2100.
    Grid->PrevRect = TRect(0, 0, Integer(std::lround(254.0 / KnownDpi(Pr->PixelsPerInchX()) * Pr->PageWidth())),
                           Integer(std::lround(254.0 / KnownDpi(Pr->PixelsPerInchY()) * Pr->PageHeight())));
    Pr->SetTitle(PS->JobName());
    Pr->BeginDoc();
    // Under fast print no pass counts the pages, so Pages stays INT_MAX and the range runs 1 ..
    // INT_MAX unless the event narrows it.
    Integer Pages = INT_MAX;
    TPrintMeasures Measures;
    try {
        if (!Grid->FFastPrint) {
            const TMetricScope Metric(Pr->Canvas());
            Grid->FPrintPageFrom = 1;
            Grid->FPrintPageTo = INT_MAX;
            // The counting pass on the printer's own canvas fills Measures for the printing pass
            // to reuse.
            Pages = TGridPrintEngine(Grid, Pr->Canvas(), pmCountPrinter, Choice, {}, &Measures).Run();
        }
        Grid->FPrintPageFrom = 1;
        Grid->FPrintPageTo = Pages;
        Grid->FPrintPageNum = Pages;
        if (Grid->OnPrintStart) {
            // The event may change the grid: the printout measures it again.
            Measures = TPrintMeasures();
            // The job begun above is abandoned while the event runs. The event gets the page count
            // and may change the range, and the job is begun anew only when printing goes on.
            Pr->Abort();
            Grid->OnPrintStart(Grid, Pages, Grid->FPrintPageFrom, Grid->FPrintPageTo);
            // A range with a zero end, or ending before it starts, prints nothing; the export
            // scope still sends done.
            if (Grid->FPrintPageFrom == 0 || Grid->FPrintPageTo == 0 || Grid->FPrintPageTo < Grid->FPrintPageFrom)
                return;
            Pr->BeginDoc();
        }
        // Under fast print the number passed on is the last page asked for, which is INT_MAX when
        // no event set it.
        Grid->FPrintPageNum = Grid->FFastPrint ? Grid->FPrintPageTo : Pages;
        {
            const TMetricScope Metric(Pr->Canvas());
            // The engine is handed NewPage so it can start each further printer page. The metric
            // scope ends before EndDoc.
            TGridPrintEngine(Grid, Pr->Canvas(), pmPrint, Choice, [Pr] { Pr->NewPage(); }, &Measures).Run();
        }
        Pr->EndDoc();
    } catch (...) {
        // The printer gets the pages printed so far; a file printed into
        // keeps its old bytes, since a printout cut short is no document.
        if (Pr->PrintsToFile())
            Pr->Abort();
        else if (Pr->Printing())
            Pr->EndDoc();
        // The error goes on to the caller once the job is closed or abandoned.
        throw;
    }
}

void TGridPrintEngine::Preview(TExStringGrid* Grid, TCanvas* Canvas, TRect Display, const TGridRect& Rect,
                               TPrintChoice Choice)
{
    // The flag set below is cleared again on every way out, so it holds only while the page is
    // drawn.
    const TExportScope Export([Grid](Integer State) {
        Grid->ExportNotification(State, -1);
        Grid->FIsPrintPreview = false;
    });
    Grid->FPrintRect = Rect;
    Grid->PrevRect = Display;
    const TMetricScope Metric(Canvas);
    // The range set by SetPreviewPage is kept here, since the counting pass needs 1 .. INT_MAX,
    // and it is set again after that pass.
    const Integer From = Grid->FPrintPageFrom, To = Grid->FPrintPageTo;
    TPrintMeasures Measures;
    if (!Grid->FFastPrint) {
        Grid->FPrintPageFrom = 1;
        Grid->FPrintPageTo = INT_MAX;
        Grid->FPrintPageNum = TGridPrintEngine(Grid, Canvas, pmCountPreview, Choice, {}, &Measures).Run();
    }
    Grid->FPrintPageFrom = From;
    Grid->FPrintPageTo = To;
    Grid->FIsPrintPreview = true;
    // First and Last are locals: what the event sets there only decides whether anything is drawn,
    // and is not stored in the grid.
    Integer First = 1, Last = Grid->FPrintPageNum;
    if (Grid->OnPrintStart) {
        // The event may change the grid: the page is measured again.
        Measures = TPrintMeasures();
        Grid->OnPrintStart(Grid, Grid->FPrintPageNum, First, Last);
    }
    if (First == 0 || Last == 0 || Last < First)
        return;
    TGridPrintEngine(Grid, Canvas, pmPreview, Choice, {}, &Measures).Run();
}

// One page with no counting pass, no export notice and no OnPrintStart; the page range is 1 .. 1.
void TGridPrintEngine::DrawPage(TExStringGrid* Grid, TCanvas* Canvas, TRect DrawRect, const TGridRect& Rect)
{
    Grid->FPrintRect = Rect;
    Grid->PrevRect = DrawRect;
    Grid->FPrintPageFrom = 1;
    Grid->FPrintPageTo = 1;
    Grid->FPrintPageNum = 1;
    const TMetricScope Metric(Canvas);
    TGridPrintEngine(Grid, Canvas, pmPrint, pcAll).Run();
}

// ---------------------------------------------------------------- the grid's operations

void TExStringGrid::Print() { TGridPrintEngine::PrintOnPrinter(this, WholeGrid(this), pcAll); }

void TExStringGrid::PrintRect(const TGridRect& Gridrect) { TGridPrintEngine::PrintOnPrinter(this, Gridrect, pcAll); }

void TExStringGrid::PrintSelection() { TGridPrintEngine::PrintOnPrinter(this, Selection(), pcAll); }

void TExStringGrid::PrintSelectedRows() { TGridPrintEngine::PrintOnPrinter(this, WholeGrid(this), pcSelectedRows); }

void TExStringGrid::PrintSelectedCols() { TGridPrintEngine::PrintOnPrinter(this, WholeGrid(this), pcSelectedCols); }

void TExStringGrid::PrintPreview(TCanvas* Canvas, TRect Displayrect)
{
    TGridPrintEngine::Preview(this, Canvas, Displayrect, WholeGrid(this), pcAll);
}

void TExStringGrid::PrintPreviewRect(TCanvas* Canvas, TRect Displayrect, const TGridRect& Gridrect)
{
    TGridPrintEngine::Preview(this, Canvas, Displayrect, Gridrect, pcAll);
}

void TExStringGrid::PrintPreviewSelection(TCanvas* Canvas, TRect Displayrect)
{
    TGridPrintEngine::Preview(this, Canvas, Displayrect, Selection(), pcAll);
}

void TExStringGrid::PrintPreviewSelectedRows(TCanvas* Canvas, TRect Displayrect)
{
    TGridPrintEngine::Preview(this, Canvas, Displayrect, WholeGrid(this), pcSelectedRows);
}

void TExStringGrid::PrintPreviewSelectedCols(TCanvas* Canvas, TRect Displayrect)
{
    TGridPrintEngine::Preview(this, Canvas, Displayrect, WholeGrid(this), pcSelectedCols);
}

void TExStringGrid::PrintDraw(TCanvas* Canvas, TRect DrawRect)
{
    TGridPrintEngine::DrawPage(this, Canvas, DrawRect, WholeGrid(this));
}

void TExStringGrid::PrintDrawRect(TCanvas* Canvas, TRect DrawRect, const TGridRect& Gridrect)
{
    TGridPrintEngine::DrawPage(this, Canvas, DrawRect, Gridrect);
}

void TExStringGrid::SetPreviewPage(Integer Value)
{
    // From and To equal the page, so a preview draws that page alone.
    FPreviewPage = Value;
    FPrintPageFrom = Value;
    FPrintPageTo = Value;
}

void TExStringGrid::DoPrintGetPageNum(Integer PageNum, Integer PageColNum, String& Text)
{
    if (OnPrintGetPageNum)
        OnPrintGetPageNum(this, PageNum, PageColNum, Text);
}

// Points to tenths of a millimetre (254 / 72 a point), times the scale factor, made negative and
// truncated. For example, 10 pt at factor 1 gives 35.27, so the height is -35.
Integer TExStringGrid::MapFontHeight(Integer PointSize) const
{
    return -Integer(std::trunc(PointSize * 254.0 / 72.0 * Fontscalefactor));
}

// The reverse, without the scale factor and truncated: 35 gives 35 * 72 / 254 ≈ 9.92, so the size
// is 9.
Integer TExStringGrid::MapFontSize(Integer Height) { return Integer(std::trunc(Height * 72.0 / 254.0)); }

void TExStringGrid::ChangeScale(Integer M, Integer D)
{
    // Nothing is scaled at design time, at a ratio of one, or when D is 0, since MulDiv divides by
    // D.
    if (IsDesigning() || M == D || D == 0)
        return;
    FixedFont()->SetSize(MulDiv(FixedFont()->Size(), M, D));
    ActiveCellFont()->SetSize(MulDiv(ActiveCellFont()->Size(), M, D));
}

// The start of rotated text by the quadrant of its angle: a, b, c, d are
// the projections of the text's height and width on the two axes.
void TExStringGrid::DrawRotatedText(TCanvas* Canvas, TRect& Rect, Integer Angle, TAlignment HAlign,
                                    TVAlignment VAlign, const String& Text)
{
    // Rect is changed in place: it is inset by 2 on each side, and its Left and Top become the
    // text's start while Right and Bottom keep the inset.
    InflateRect(Rect, -2, -2);
    // The extra 'w' adds a character's room to both measures.
    const Integer W = Canvas->TextWidth(Text + QLatin1Char('w'));
    const Integer H = Canvas->TextHeight(Text + QLatin1Char('w'));
    const double Rad = Angle * std::numbers::pi / 180.0;
    const Integer A = Integer(std::abs(std::cos(Rad) * H));
    const Integer B = Integer(std::abs(std::sin(Rad) * W));
    const Integer C = Integer(std::abs(std::sin(Rad) * H));
    const Integer D = Integer(std::abs(std::cos(Rad) * W));
    const Integer Width = Rect.Width(), Height = Rect.Height();
    const Integer Left = Rect.Left, Right = Rect.Right, Top = Rect.Top, Bottom = Rect.Bottom;
    // Angles up to 90 are quadrant 0 and 91 to 180 are quadrant 1; any angle above 270 is quadrant
    // 3. At 90, A = 0, B = W, C = H and D = 0, so top-aligned text starts at Left, Top + W.
    const Integer Quadrant = Angle <= 90 ? 0 : Angle <= 180 ? 1 : Angle <= 270 ? 2 : 3;
    // Per quadrant: left, right, centre; top, bottom, middle.
    const Integer Xs[4][3] = {{Left, Right - D - C, Left + (Width - C - D) / 2},
                              {Left + D, Right - C, Right - (C + Width - D) / 2},
                              {Left + C + D, Right, Right - (Width - C - D) / 2},
                              {Left + C, Right - D, Left + (C + Width - D) / 2}};
    const Integer Ys[4][3] = {{Top + B, Bottom - A, Top + B - (A + B - Height) / 2},
                              {Top + A + B, Bottom, Top + A + B - (A + B - Height) / 2},
                              {Top + A, Bottom - B, Top + A - (A + B - Height) / 2},
                              {Top, Bottom - A - B, Top - (A + B - Height) / 2}};
    // These choose a column of the tables above: 0 for left or top, 1 for right or bottom, 2 for
    // centre.
    const Integer HKind = HAlign == taRightJustify ? 1 : HAlign == taCenter ? 2 : 0;
    const Integer VKind = VAlign == vtaBottom ? 1 : VAlign == vtaCenter ? 2 : 0;
    Rect.Left = Xs[Quadrant][HKind];
    Rect.Top = Ys[Quadrant][VKind];
}
