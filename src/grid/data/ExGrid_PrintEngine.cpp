// The print engine: metrics, column widths, fit to page, column bands,
// pages with repeated fixed rows, header and footer items, cells and lines.
#include "grid/data/ExGrid_PrintEngine.h"

#include "grid/base/ExUtil.h"
#include "grid/control/ExGrid_Graphic.h"
#include "rtl/SysUtils.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace grid_print {

// Cell texts break at CR, CR LF or LF.
QStringList TextLines(const String& Text, bool MultiLine)
{
    // Most cells hold one line: no pattern search for them.
    if (std::none_of(Text.begin(), Text.end(), [](QChar C) { return C == u'\r' || C == u'\n'; }))
        return {Text};
    // The pattern is static, so it is built only once. CR LF is listed before a lone CR, so
    // "a\r\nb" splits into two lines rather than three.
    static const QRegularExpression Breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList Lines = Text.split(Breaks);
    // Without multi-line cells, only the text before the first break is kept.
    if (!MultiLine)
        return {Lines.front()};
    return Lines;
}

// ppNone and any other position outside these three are not top positions; IsBottomPosition
// follows the same rule.
bool IsTopPosition(TPrintPosition P) { return P == ppTopLeft || P == ppTopRight || P == ppTopCenter; }
bool IsBottomPosition(TPrintPosition P) { return P == ppBottomLeft || P == ppBottomRight || P == ppBottomCenter; }
// Only the two left positions put new items in front, in AddItem.
bool IsLeftPosition(TPrintPosition P) { return P == ppTopLeft || P == ppBottomLeft; }

// Whether two fonts shape a text alike (their colours aside).
bool SameShapes(const TFont& A, const TFont& B)
{
    // Compares every attribute but colour. AddToBatch starts a new font run only when this returns
    // false, because one font measures a whole run.
    return A.Name() == B.Name() && A.Height() == B.Height() && A.Style() == B.Style() && A.Pitch() == B.Pitch() &&
           A.PixelsPerInch() == B.PixelsPerInch() && A.Charset() == B.Charset() &&
           A.Orientation() == B.Orientation();
}

// Adds Item to the text of its position: in front at the left positions,
// behind at the others, joined with one blank.
void AddItem(String& Text, TPrintPosition Position, const String& Item)
{
    // With "Page 1" as Text and "12:00" as Item, ppTopLeft gives "12:00 Page 1" and ppTopRight
    // gives "Page 1 12:00". An empty Text still gets the blank.
    Text = IsLeftPosition(Position) ? Item + QLatin1Char(' ') + Text : Text + QLatin1Char(' ') + Item;
}

} // namespace grid_print

using namespace grid_print;

// Keeps the old map mode and font height for the destructor. It maps the logical rectangle to
// device units and measures the font height in device units as the LPtoDP distance between y 0 and
// y FHeight. Then it switches to MM_TEXT with that height, so pixel-based drawing code sees the
// same font size.
TDeviceScope::TDeviceScope(TCanvas* Canvas, const TRect& Logical)
    : FCanvas(Canvas), FHeight(Canvas->Font()->Height()), FRect(Canvas->LPtoDP(Logical))
{
    const Integer Device = Canvas->LPtoDP(TPoint(0, 0)).Y - Canvas->LPtoDP(TPoint(0, FHeight)).Y;
    FMode = Canvas->SetMapMode(MM_TEXT);
    // A height that maps to zero becomes 1, or -1 for a negative height, so the font never gets
    // height 0.
    Canvas->Font()->SetHeight(Device != 0 ? Device : (FHeight < 0 ? -1 : 1));
}

TDeviceScope::~TDeviceScope()
{
    // Restoring the map mode and then the height undoes both changes made by the constructor.
    FCanvas->SetMapMode(FMode);
    FCanvas->Font()->SetHeight(FHeight);
}

// Measures come from the caller's TPrintMeasures when one is given, otherwise from the engine's
// own. A given one that is already Measured makes MeasureColumns reuse its widths.
TGridPrintEngine::TGridPrintEngine(TExStringGrid* Grid, TCanvas* Canvas, TPrintMode Mode, TPrintChoice Choice,
                                   std::function<void()> NewPage, TPrintMeasures* Measures)
    : FGrid(Grid), FCanvas(Canvas), FMode(Mode), FChoice(Choice), FNewPage(std::move(NewPage)),
      FMeasures(Measures ? Measures : &FOwnMeasures), FSettings(Grid->PrintSettings())
{
}

Integer TGridPrintEngine::Run()
{
    // Metrics and page size must come first, because measuring uses FL and the fonts. Measuring,
    // fitting and banding must come before printing, which reads MaxWidths and Indents.
    TakeMetrics();
    TakePageSize();
    // Both arrays hold at least 512 entries and at least FPrintRect.Right + 2, so writing
    // Indents[Last + 1] stays in range.
    const Integer Columns = std::max(512, FGrid->ColCount() + FGrid->NumHiddenColumns() + 1);
    FGrid->MaxWidths.assign(std::size_t(std::max(Columns, FGrid->FPrintRect.Right + 2)), 0);
    FGrid->Indents.assign(FGrid->MaxWidths.size(), 0);
    // Each printed column adds ColumnSpacing + 20 to its width; with fixed widths there is no
    // spacing.
    FSpacing = FSettings->UseFixedWidth() ? 0 : FSettings->ColumnSpacing() + 20;
    MeasureColumns();
    FitToPage();
    MakeBands();
    // The fit factor is given to the grid while pages are printed and reset to 1 afterwards.
    // CellsHeight checks it to decide whether the stored extents still apply.
    FGrid->Fontscalefactor = FScale;
    for (std::size_t I = 0; I < FBands.size() && !FCancelled; ++I)
        PrintBand(FBands[I], Integer(I) + 1);
    FGrid->Fontscalefactor = 1.0;
    // Returns the count of pages laid out, including pages outside the requested range.
    return FPageNr;
}

bool TGridPrintEngine::InRange(Integer Page) const
{
    return Page >= FGrid->FPrintPageFrom && Page <= FGrid->FPrintPageTo;
}

// A screen length in tenths of a millimetre.
Integer TGridPrintEngine::Scaled(Integer Pixels) const { return Integer(std::lround(Pixels * FL)); }

// ---------------------------------------------------------------- metrics and page

void TGridPrintEngine::UseFont(TFont* Font)
{
    // The size is mapped through the grid before Assign overwrites the canvas font. The mapped
    // value then replaces the assigned height.
    const Integer Height = FGrid->MapFontHeight(Font->Size());
    FCanvas->Font()->Assign(Font);
    FCanvas->Font()->SetHeight(Height);
}

void TGridPrintEngine::TakeMetrics()
{
    // FL converts a 96-dpi screen pixel into tenths of a millimetre: 254 / 96 is about 2.646, so a
    // 100-pixel column becomes 265 units.
    FL = 254.0 / 96;
    FGrid->Fontscalefactor = 1.0;
    UseFont(FSettings->HeaderFont());
    FHeaderLine = FCanvas->TextHeight(QStringLiteral("gh"));
    UseFont(FSettings->FooterFont());
    FFooterLine = FCanvas->TextHeight(QStringLiteral("gh"));
    UseFont(FSettings->Font());
    FTextLine = FCanvas->TextHeight(QStringLiteral("gh"));
    // FPad is an eighth of the body line height (5 for a line of 40). It pads rows, the header and
    // footer, and the outline's bottom edge.
    FPad = FTextLine / 8;
}

void TGridPrintEngine::TakePageSize()
{
    TRect Page;
    switch (FMode) {
    // Printing takes the page from the canvas clip rectangle. Counting builds it from the preview
    // rectangle, with its bottom negated so the page runs down into negative y. Other modes map
    // the preview rectangle to logical units.
    case pmPrint: Page = FCanvas->ClipRect(); break;
    case pmCountPrinter:
        Page = TRect(0, 0, FGrid->PrevRect.Width(), -FGrid->PrevRect.Bottom);
        break;
    default: Page = FCanvas->DPtoLP(FGrid->PrevRect); break;
    }
    FWidth = Page.Right - Page.Left;
    FBottom = Page.Bottom;
    // The page rectangle is published on the grid; its bottom keeps the page's y sign.
    FGrid->FPrintPageRect = TRect(0, 0, FWidth, FBottom);
}

// ---------------------------------------------------------------- columns

bool TGridPrintEngine::ColPrinted(Integer Col)
{
    // Every column prints unless the choice is pcSelectedCols, and disjunct row selection also
    // prints every column.
    if (FChoice != pcSelectedCols || FGrid->MouseActions()->DisjunctRowSelect())
        return true;
    // With FixedCellsAlways, fixed columns print even when they lie outside the selection.
    if (Col < FGrid->FixedCols() && FSettings->FixedCellsAlways())
        return true;
    const TGridRect Sel = FGrid->Selection();
    return Col >= Sel.Left && Col <= Sel.Right;
}

bool TGridPrintEngine::RowPrinted(Integer Row)
{
    if (FChoice != pcSelectedRows)
        return true;
    if (Row < FGrid->FixedRows() && FSettings->FixedCellsAlways())
        return true;
    // With disjunct row selection, each row is asked for separately; otherwise the selection's row
    // range decides.
    if (FGrid->MouseActions()->DisjunctRowSelect())
        return FGrid->RowSelect(Row);
    const TGridRect Sel = FGrid->Selection();
    return Row >= Sel.Top && Row <= Sel.Bottom;
}

// One pass over the cells: each measured cell gives its width to its column
// and its height to its row, so that row heights need no second measuring.
void TGridPrintEngine::MeasureColumns()
{
    const TGridRect& R = FGrid->FPrintRect;
    // A shared measure that is already filled skips the whole pass. Its RowExtents stay as that
    // earlier pass left them.
    if (FMeasures->Measured) {
        FGrid->MaxWidths = FMeasures->Widths;
        return;
    }
    // Cells are measured only when neither screen widths nor fixed widths are used. Otherwise
    // RowExtents stays empty, and RowMeasured returns false for every row.
    const bool Measure = !FSettings->NoAutoSize() && !FSettings->UseFixedWidth();
    std::vector<Integer>& Extents = FMeasures->RowExtents;
    Extents.assign(Measure ? std::size_t(R.Bottom) + 1 : 0, 0);
    for (Integer C = R.Left; C <= R.Right; ++C) {
        if (!ColPrinted(C))
            continue;
        Integer Width = 0;
        // NoAutoSize keeps the screen column width, converted to tenths of a millimetre.
        if (FSettings->NoAutoSize()) {
            Width = Scaled(FGrid->ColWidths(C));
        } else {
            const Integer Real = FGrid->RealColIndex(C);
            auto MeasureRow = [&](Integer Row) {
                // Cells merged across columns give no width, across rows no height.
                const TPoint Span = FGrid->CellSpan(Real, Row);
                // With fixed widths, each cell not merged across columns raises the column to
                // FixedWidth.
                if (!Measure) {
                    if (Span.X == 0)
                        Width = std::max(Width, FSettings->FixedWidth());
                    return;
                }
                // A cell merged both ways gives neither width nor height, so it is skipped without
                // being measured.
                if (Span.X > 0 && Span.Y > 0)
                    return;
                TCellParts Parts;
                CellParts(C, Row, Parts);
                // Simple cells are queued for MeasureBatch, which sets a font once per run of
                // same-shaped fonts rather than once per cell.
                if (Batchable(C, Row, Parts)) {
                    AddToBatch(Row, Parts, Span);
                    return;
                }
                UseFont(&Parts.Look.Font);
                const TPoint Size = PartsExtent(C, Row, Parts);
                if (Span.X == 0)
                    Width = std::max(Width, Size.X);
                if (Span.Y == 0)
                    Extents[std::size_t(Row)] = std::max(Extents[std::size_t(Row)], Size.Y);
            };
            for (Integer Row = R.Top; Row <= R.Bottom; ++Row)
                MeasureRow(Row);
            // Fixed rows above the range repeat on every page, so they are measured too and count
            // toward the widths and their own extents.
            if (FSettings->RepeatFixedRows())
                for (Integer Row = 0; Row < std::min(FGrid->FixedRows(), R.Top); ++Row)
                    MeasureRow(Row);
            // The queued cells of this column are measured now, before Width is stored.
            MeasureBatch(Width, Extents);
        }
        FGrid->MaxWidths[std::size_t(C)] = Width;
    }
    // The widths are saved so a later run sharing these measures can skip the pass.
    FMeasures->Widths.assign(FGrid->MaxWidths.begin(), FGrid->MaxWidths.end());
    FMeasures->Measured = true;
}

bool TGridPrintEngine::RowMeasured(Integer Row) const
{
    // Empty extents mean no measuring pass ran, so no row counts as measured.
    if (FMeasures->RowExtents.empty())
        return false;
    const TGridRect& R = FGrid->FPrintRect;
    if (Row >= R.Top && Row <= R.Bottom)
        return true;
    return FSettings->RepeatFixedRows() && Row < std::min(FGrid->FixedRows(), R.Top);
}

void TGridPrintEngine::FitToPage()
{
    FScale = 1.0;
    if (FSettings->FitToPage() == fpNever)
        return;
    const TGridRect& R = FGrid->FPrintRect;
    Integer Total = 0;
    for (Integer C = R.Left; C <= R.Right; ++C)
        if (ColPrinted(C))
            Total += FGrid->MaxWidths[std::size_t(C)] + FSpacing;
    // Spacing counts every column in the range, while Total counts printed ones only. When Total
    // equals Spacing (for example, all columns printed with zero widths), nothing is scaled.
    const Integer Spacing = (R.Right - R.Left + 1) * FSpacing;
    if (Total == Spacing)
        return;
    // K is the room left for content divided by the content width. For a page of 2000, margins of
    // 100 each, three columns at spacing 40 (120) and widths summing to 1200, K = (2000 - 200 -
    // 120) / 1200 = 1.4.
    double K = double(FWidth - FSettings->RightSize() - FSettings->LeftSize() - Spacing) / (Total - Spacing);
    if (K <= 0)
        return;
    // Shrink never grows the columns and grow never shrinks them. Custom asks OnFitToPage, which
    // may change K or refuse it.
    if (FSettings->FitToPage() == fpShrink && K > 1)
        K = 1;
    if (FSettings->FitToPage() == fpGrow && K < 1)
        K = 1;
    if (FSettings->FitToPage() == fpCustom && K != 1 && FGrid->OnFitToPage) {
        bool Allow = true;
        FGrid->OnFitToPage(FGrid, K, Allow);
        if (!Allow)
            K = 1;
    }
    // Widths are scaled and truncated; the spacing is not scaled. FScale keeps the factor for the
    // fonts.
    if (K != 1)
        for (Integer C = R.Left; C <= R.Right; ++C)
            FGrid->MaxWidths[std::size_t(C)] = Integer(FGrid->MaxWidths[std::size_t(C)] * K);
    FScale = K;
}

// Bands of columns that fit the page width; each holds at least one column.
void TGridPrintEngine::MakeBands()
{
    const TGridRect& R = FGrid->FPrintRect;
    // The event may change each width once, before banding and placement read the widths.
    for (Integer C = R.Left; C <= R.Right; ++C)
        if (FGrid->OnPrintSetColumnWidth)
            FGrid->OnPrintSetColumnWidth(FGrid, C, FGrid->MaxWidths[std::size_t(C)]);
    const Integer Fixed = FGrid->FixedCols();
    Integer Col = R.Left;
    while (Col <= R.Right) {
        TBand Band;
        // A band repeats the fixed columns when: there are fixed columns, the setting asks for it,
        // the band starts past them, and it is not a first band that already contains them.
        Band.RepeatFixed = Fixed > 0 && FSettings->RepeatFixedCols() && !(FBands.empty() && R.Left <= Fixed) &&
                           Col >= Fixed;
        Integer Used = 0;
        if (Band.RepeatFixed)
            for (Integer C = 0; C < Fixed; ++C)
                Used += FGrid->MaxWidths[std::size_t(C)] + FSpacing;
        Band.First = Col;
        Band.Last = Col;
        // The band's first column is always taken, even when it is wider than the page, so the
        // loop always moves on.
        Used += FGrid->MaxWidths[std::size_t(Col)] + FSpacing;
        while (Band.Last < R.Right) {
            const Integer Next = Band.Last + 1;
            // Unprinted columns cost no width, so they always join the band.
            const Integer Width = ColPrinted(Next) ? FGrid->MaxWidths[std::size_t(Next)] + FSpacing : 0;
            // The bound is the page width minus the right margin only.
            if (Used + Width > FWidth - FSettings->RightSize())
                break;
            Used += Width;
            Band.Last = Next;
        }
        FBands.push_back(Band);
        Col = Band.Last + 1;
    }
}

void TGridPrintEngine::PlaceBand(const TBand& Band)
{
    // Writes each column's left x into Indents and the run's right edge into Indents[Last + 1]. An
    // unprinted column shares the x of the next one, so it has zero width.
    auto Edges = [&](Integer First, Integer Last, Integer X) {
        for (Integer C = First; C <= Last; ++C) {
            FGrid->Indents[std::size_t(C)] = X;
            if (ColPrinted(C))
                X += FGrid->MaxWidths[std::size_t(C)] + FSpacing;
        }
        FGrid->Indents[std::size_t(Last) + 1] = X;
        return X;
    };
    FRepeatWidth = 0;
    if (Band.RepeatFixed)
        for (Integer C = 0; C < FGrid->FixedCols(); ++C)
            FRepeatWidth += FGrid->MaxWidths[std::size_t(C)] + FSpacing;
    Integer Own = 0;
    for (Integer C = Band.First; C <= Band.Last; ++C)
        if (ColPrinted(C))
            Own += FGrid->MaxWidths[std::size_t(C)] + FSpacing;
    const Integer Total = FRepeatWidth + Own;
    Integer Start = FSettings->LeftSize();
    // Centring ignores LeftSize; a band wider than the page starts at 0.
    if (FSettings->Centered())
        Start = Total < FWidth ? (FWidth - Total) / 2 : 0;
    if (Band.RepeatFixed)
        Edges(0, FGrid->FixedCols() - 1, Start);
    // The band's own columns start right after the repeated fixed columns.
    Edges(Band.First, Band.Last, Start + FRepeatWidth);
    FGrid->FPrintPageWidth = Total;
    FGrid->FPrintColStart = Band.First;
    FGrid->FPrintColEnd = Band.Last;
}

// ---------------------------------------------------------------- header and footer

void TGridPrintEngine::TakeHeaderFooterSpace()
{
    const TPrintPosition Items[] = {FSettings->Time(), FSettings->Date(), FSettings->PageNr(), FSettings->Title()};
    const bool Top = std::any_of(std::begin(Items), std::end(Items), IsTopPosition);
    const bool Bottom = std::any_of(std::begin(Items), std::end(Items), IsBottomPosition);
    FHTMLTitle = HTMLTitle();
    // Extra title lines count only when the title comes as plain TitleLines; the first line shares
    // its position's line.
    const Integer ExtraLines = FSettings->TitleText().isEmpty() && FHTMLTitle.isEmpty()
                                   ? std::max(0, FSettings->TitleLines()->Count() - 1)
                                   : 0;
    FHTMLTitleWidth = 0;
    FHTMLTitleHeight = FHTMLTitle.isEmpty() ? 0 : MeasureHTMLTitle();
    // An HTML title reserves its height plus the header or footer size again.
    const Integer TopBlock = FHTMLTitle.isEmpty() ? 0 : FHTMLTitleHeight + FSettings->HeaderSize();
    const Integer BottomBlock = FHTMLTitle.isEmpty() ? 0 : FHTMLTitleHeight + FSettings->FooterSize();
    FHeaderSpace = FSettings->HeaderSize();
    // The header reserves HeaderSize. When any item sits at the top it adds a pad and a header
    // line, plus the extra title lines and the HTML block when the title is at the top.
    if (Top)
        FHeaderSpace += FPad + FHeaderLine +
                        (IsTopPosition(FSettings->Title()) ? ExtraLines * FHeaderLine + TopBlock : 0);
    // The footer always reserves one line. When any item sits at the bottom it reserves two lines
    // and two pads: with a pad of 5, a line of 40 and a FooterSize of 50, that is 95 or 140.
    FFooterSpace = FPad + FFooterLine + FSettings->FooterSize();
    if (Bottom)
        FFooterSpace = 2 * FPad + 2 * FFooterLine + FSettings->FooterSize() +
                       (IsBottomPosition(FSettings->Title()) ? ExtraLines * FFooterLine + BottomBlock : 0);
}

// The title lines when they form mini-HTML (they are then drawn as one block).
String TGridPrintEngine::HTMLTitle() const
{
    // No title, an explicit TitleText, or no title lines means there is no HTML title.
    if (FSettings->Title() == ppNone || !FSettings->TitleText().isEmpty() || FSettings->TitleLines()->Count() == 0)
        return String();
    const String Text = FSettings->TitleLines()->Text();
    return GetCellTextKind(Text, true) == HTMLCellText ? Text : String();
}

// The block's rectangle, Height high from Top down: between the page
// margins while it is measured, then placed as the title's position says.
TRect TGridPrintEngine::TitleBlockRect(Integer Top, Integer Height) const
{
    const TPrintPosition Pos = FSettings->Title();
    Integer Left = FSettings->LeftSize();
    // While measuring, FHTMLTitleWidth is 0, so the block spans the margins. Afterwards, right and
    // centre positions move only its left edge; the right edge stays at the right margin. The 20
    // matches the inset of right-aligned items.
    if (FHTMLTitleWidth > 0 && (Pos == ppTopRight || Pos == ppBottomRight))
        Left = FWidth - FSettings->RightSize() - 20 - FHTMLTitleWidth;
    else if (FHTMLTitleWidth > 0 && (Pos == ppTopCenter || Pos == ppBottomCenter))
        Left = (FWidth - FHTMLTitleWidth) / 2;
    return TRect(Left, Top, FWidth - FSettings->RightSize(), Top - Height);
}

Integer TGridPrintEngine::MeasureHTMLTitle()
{
    UseFont(IsTopPosition(FSettings->Title()) ? FSettings->HeaderFont() : FSettings->FooterFont());
    // -FBottom as the height lets the layout use the page's full height.
    const TRect Block = TitleBlockRect(0, -FBottom);
    TSize Size;
    {
        const TDeviceScope Device(FCanvas, Block);
        Size = RenderHTML(FHTMLTitle, Device.Rect(), true);
    }
    // The width is kept for TitleBlockRect's placement; the height goes to the space calculation.
    FHTMLTitleWidth = LogicalWidth(Size.cx);
    return LogicalHeight(Size.cy);
}

// Under the header line at the top, above the footer lines at the bottom.
void TGridPrintEngine::DrawHTMLTitle()
{
    const bool Top = IsTopPosition(FSettings->Title());
    UseFont(Top ? FSettings->HeaderFont() : FSettings->FooterFont());
    // At the top, the block begins below the header line and a pad, with HeaderSize counted twice
    // as in TopBlock. At the bottom, its top lies FHTMLTitleHeight above the footer lines.
    const Integer Y = Top ? -(FSettings->HeaderSize() + FHeaderLine + FPad + FSettings->HeaderSize())
                          : FBottom + 2 * FPad + 2 * FFooterLine + FSettings->FooterSize() + FHTMLTitleHeight;
    const TDeviceScope Device(FCanvas, TitleBlockRect(Y, FHTMLTitleHeight));
    RenderHTML(FHTMLTitle, Device.Rect(), false);
}

String TGridPrintEngine::PageNumberText(Integer PageInBand, Integer BandNr)
{
    String Text;
    // With several bands the number reads page-in-band, then band (for example "3-2"). Otherwise
    // it is the running page plus PageNumberOffset. The separator and FPrintPageNum plus
    // MaxPagesOffset follow when that number exceeds 1.
    if (FBands.size() > 1) {
        Text = QStringLiteral("%1-%2").arg(PageInBand).arg(BandNr);
    } else {
        Text = QString::number(FPageNr + FSettings->PageNumberOffset());
        if (!FSettings->PageNumSep().isEmpty() && FGrid->FPrintPageNum > 1)
            Text += FSettings->PageNumSep() + QString::number(FGrid->FPrintPageNum + FSettings->MaxPagesOffset());
    }
    // The grid's hook may rewrite the finished text.
    FGrid->DoPrintGetPageNum(FPageNr, BandNr, Text);
    return Text;
}

void TGridPrintEngine::DrawHeaderFooter(Integer PageInBand, Integer BandNr)
{
    // Texts of ppTopLeft .. ppBottomCenter.
    String Texts[7];
    // One timestamp serves both time and date, so the two always agree.
    const TDateTime Stamp = Now();
    auto Add = [&](TPrintPosition P, const String& Item) {
        if (P != ppNone)
            AddItem(Texts[P], P, Item);
    };
    Add(FSettings->Time(), FormatDateTime(QStringLiteral("hh:nn"), Stamp));
    Add(FSettings->Date(), FormatDateTime(FSettings->DateFormat(), Stamp));
    // Prefix and suffix are joined with blanks even when they are empty.
    Add(FSettings->PageNr(), FSettings->PagePrefix() + QLatin1Char(' ') + PageNumberText(PageInBand, BandNr) +
                                 QLatin1Char(' ') + FSettings->PageSuffix());
    const TPrintPosition TitlePos = FSettings->Title();
    std::vector<String> MoreLines;
    if (TitlePos != ppNone) {
        if (!FSettings->TitleText().isEmpty()) {
            Add(TitlePos, FSettings->TitleText());
        } else if (FSettings->TitleLines()->Count() > 0 && FHTMLTitle.isEmpty()) {
            const String First = FSettings->TitleLines()->Strings(0);
            // A position that is still empty takes the line as it is, avoiding AddItem's extra
            // blank.
            if (Texts[TitlePos].isEmpty())
                Texts[TitlePos] = First;
            else
                Add(TitlePos, First);
            for (Integer I = 1; I < FSettings->TitleLines()->Count(); ++I)
                MoreLines.push_back(FSettings->TitleLines()->Strings(I));
        }
    }
    FCanvas->Brush()->SetStyle(bsClear);
    if (!FHTMLTitle.isEmpty())
        DrawHTMLTitle();
    // Texts is indexed by the position's value, from ppTopLeft through ppBottomCenter.
    for (Integer P = ppTopLeft; P <= ppBottomCenter; ++P) {
        if (Texts[P].isEmpty())
            continue;
        const auto Pos = TPrintPosition(P);
        const bool Top = IsTopPosition(Pos);
        UseFont(Top ? FSettings->HeaderFont() : FSettings->FooterFont());
        const Integer Line = Top ? FHeaderLine : FFooterLine;
        std::vector<String> Lines{Texts[P]};
        if (Pos == TitlePos)
            Lines.insert(Lines.end(), MoreLines.begin(), MoreLines.end());
        // Top lines start at -HeaderSize and step down one line each. Bottom lines start above the
        // page bottom and step up, so extra footer lines stack above the first.
        Integer Y = Top ? -FSettings->HeaderSize() : FBottom + FFooterLine + FPad + FSettings->FooterSize();
        for (const String& Text : Lines) {
            const Integer W = FCanvas->TextWidth(Text);
            Integer X = FSettings->LeftSize();
            // Right-aligned items end 20 units (2 mm) inside the right margin.
            if (Pos == ppTopRight || Pos == ppBottomRight)
                X = FWidth - FSettings->RightSize() - 20 - W;
            else if (Pos == ppTopCenter || Pos == ppBottomCenter)
                X = (FWidth - W) / 2;
            FCanvas->TextOut(X, Y, Text);
            Y += Top ? -Line : Line;
        }
    }
}

// ---------------------------------------------------------------- pages

void TGridPrintEngine::PrintBand(const TBand& Band, Integer BandNr)
{
    // Placement and header and footer space are worked out once per band, before its pages.
    PlaceBand(Band);
    TakeHeaderFooterSpace();
    Integer Row = FGrid->FPrintRect.Top;
    Integer PageInBand = 0;
    while (Row <= FGrid->FPrintRect.Bottom && !FCancelled) {
        ++PageInBand;
        // PrintPage advances Row; a false result means printing was cancelled or the last
        // requested page is done.
        if (!PrintPage(Band, BandNr, PageInBand, Row))
            break;
    }
}

// Lays out (and in range draws) one page from Row on; Row moves past the
// rows placed. False when printing stops.
bool TGridPrintEngine::PrintPage(const TBand& Band, Integer BandNr, Integer PageInBand, Integer& Row)
{
    // Every page is counted, drawn or not, so page numbers and InRange see its place in the whole
    // print.
    ++FPageNr;
    const bool Draw = Drawing() && InRange(FPageNr);
    if (Draw) {
        // FNewPage runs before every drawn page except the first.
        if (FPrintedPages > 0 && FNewPage)
            FNewPage();
        ++FPrintedPages;
        if (FGrid->OnPrintPage)
            FGrid->OnPrintPage(FGrid, FCanvas, FPageNr, FWidth, -FBottom);
        DrawHeaderFooter(PageInBand, BandNr);
    }
    // Rows start below the header space and the title spacing, with y going down.
    Integer Y = -FHeaderSpace - FSettings->TitleSpacing();
    const Integer Fixed = FGrid->FixedRows();
    const TGridRect& R = FGrid->FPrintRect;
    // Fixed rows repeat unless this is the band's first page and the range begins at row 0 within
    // them, where they print as ordinary rows. Only fixed rows above the current Row repeat.
    const bool Repeat = FSettings->RepeatFixedRows() && Fixed > 0 && (Row != 0 || PageInBand > 1 || R.Top >= Fixed);
    auto Place = [&](Integer Which) {
        if (Draw)
            PrintRow(Band, Which, Y);
        Y -= PrintedRowHeight(Which);
    };
    if (Repeat)
        for (Integer F = 0; F < Fixed && F < Row; ++F)
            if (RowPrinted(F))
                Place(F);
    // The lowest y a row may reach: the footer space above the page bottom.
    const Integer Limit = FBottom + FFooterSpace;
    // Rows of a part of the grid are told as selected rows.
    const bool Part = R.Top > Fixed || R.Bottom < FGrid->RowCount() - 1;
    Integer Placed = 0;
    while (Row <= R.Bottom) {
        // Every row is announced to the grid's export notification, including rows that are
        // skipped.
        FGrid->ExportNotification(Part ? esExportSelRow : esExportNewRow, Row);
        if (!RowPrinted(Row)) {
            ++Row;
            continue;
        }
        // The first row of a page is placed even when it is taller than
        // the page, so that every page moves on.
        if (Placed > 0 && Y - RowHeight(Row) <= Limit)
            break;
        Place(Row);
        ++Placed;
        ++Row;
        bool NewPage = false;
        // The event may force a page break after this row; it is not asked after the last row.
        if (FGrid->OnPrintNewPage && Row <= R.Bottom)
            FGrid->OnPrintNewPage(FGrid, Row, NewPage);
        if (NewPage)
            break;
    }
    // The y below the last placed row is kept, also on pages that are only counted.
    FLastBottom = Y;
    if (Draw) {
        DrawOuterLines(Band, Y);
        if (FGrid->OnPrintPageDone)
            FGrid->OnPrintPageDone(FGrid, FCanvas, FPageNr, FWidth, -FBottom);
        if (FGrid->OnPrintCancel) {
            FGrid->OnPrintCancel(FGrid, FPageNr, FCancelled);
            if (FCancelled)
                return false;
        }
    }
    // Drawing stops after the last page asked for.
    return !(Drawing() && FPageNr >= FGrid->FPrintPageTo);
}

Integer TGridPrintEngine::PrintRow(const TBand& Band, Integer Row, Integer Y)
{
    // Every cell starts from the row's printed height; merged cells extend it in PrintCell.
    const Integer Height = PrintedRowHeight(Row);
    // Cells merged across columns are cut at this x, the right edge of the band.
    const Integer BandRight = FGrid->Indents[std::size_t(Band.Last) + 1];
    if (Band.RepeatFixed)
        for (Integer C = 0; C < FGrid->FixedCols(); ++C)
            if (ColPrinted(C))
                PrintCell(C, Row, Y, Height, C == 0, BandRight);
    bool First = true;
    for (Integer C = Band.First; C <= Band.Last; ++C) {
        if (!ColPrinted(C))
            continue;
        PrintCell(C, Row, Y, Height, First, BandRight);
        First = false;
    }
    return Height;
}

void TGridPrintEngine::DrawOuterLines(const TBand& Band, Integer LastY)
{
    const TPrintBorders B = FSettings->Borders();
    // The outline starts at the repeated fixed columns when there are any, otherwise at the band's
    // first column.
    const Integer Left = Band.RepeatFixed ? FGrid->Indents[0] : FGrid->Indents[std::size_t(Band.First)];
    const Integer Right = FGrid->Indents[std::size_t(Band.Last) + 1];
    const Integer Top = -(FHeaderSpace + FSettings->TitleSpacing());
    // The bottom edge lies half a pad below the last row.
    const Integer Bottom = LastY + FPad / 2;
    FCanvas->Pen()->SetColor(clBlack);
    FCanvas->Pen()->SetStyle(FSettings->BorderStyle());
    // Double borders get a pen of 10, every other style a pen of 2.
    FCanvas->Pen()->SetWidth(B == pbDouble ? 10 : 2);
    if (B == pbAround || B == pbAroundVertical || B == pbAroundHorizontal) {
        FCanvas->Brush()->SetStyle(bsClear);
        FCanvas->Rectangle(Left, Top, Right, Bottom);
    }
    if (B == pbDouble || B == pbHorizontal || B == pbAroundHorizontal) {
        FCanvas->MoveTo(Left, Bottom);
        FCanvas->LineTo(Right, Bottom);
    }
    // These vertical rules are drawn only at the edges of the repeated fixed columns, including
    // the edge after the last one.
    if ((B == pbDouble || B == pbVertical || B == pbAroundVertical) && Band.RepeatFixed) {
        for (Integer C = 0; C <= FGrid->FixedCols(); ++C) {
            FCanvas->MoveTo(FGrid->Indents[std::size_t(C)], Top);
            FCanvas->LineTo(FGrid->Indents[std::size_t(C)], Bottom);
        }
    }
}

// ---------------------------------------------------------------- rows and cells

Integer TGridPrintEngine::RowHeight(Integer Row)
{
    // A one-entry cache: asking again for the same row returns the stored height without
    // measuring.
    if (Row == FCachedRow)
        return FCachedHeight;
    Integer Height = 0;
    if (FSettings->NoAutoSizeRow()) {
        // The screen height converted to tenths of a millimetre, less 4.
        Height = Scaled(FGrid->RowHeights(Row)) - 4;
    } else if (FSettings->UseFixedHeight()) {
        Height = FSettings->FixedHeight();
    } else {
        Height = CellsHeight(Row);
        // An eighth is added as line spacing: 80 becomes 90. The event sees and may change the
        // result.
        Height += Height / 8;
        if (FGrid->OnPrintSetRowHeight)
            FGrid->OnPrintSetRowHeight(FGrid, Row, Height);
    }
    FCachedRow = Row;
    FCachedHeight = Height;
    return Height;
}

Integer TGridPrintEngine::CellsHeight(Integer Row)
{
    // The measuring pass measured at the unscaled font.
    if (FGrid->Fontscalefactor == 1.0 && RowMeasured(Row))
        return FMeasures->RowExtents[std::size_t(Row)];
    // For scaled fonts, or rows outside the pass, every printed cell not merged across rows is
    // measured again.
    Integer Height = 0;
    const TGridRect& R = FGrid->FPrintRect;
    for (Integer C = R.Left; C <= R.Right; ++C)
        if (ColPrinted(C) && FGrid->CellSpan(FGrid->RealColIndex(C), Row).Y == 0)
            Height = std::max(Height, CellExtent(C, Row).Y);
    return Height;
}

bool TGridPrintEngine::Batchable(Integer Col, Integer Row, const TCellParts& Parts)
{
    Integer Angle = 0;
    // Only cells that reduce to plain lines in one font are batched. So there must be no custom
    // size event, no HTML, no wrapping in a fixed-width column, and no rotation.
    return !FGrid->OnCustomCellSize && Parts.Kind != HTMLCellText && !(Parts.Look.WW && FSettings->NoAutoSize()) &&
           !FGrid->IsRotated(FGrid->RealColIndex(Col), Row, Angle);
}

void TGridPrintEngine::AddToBatch(Integer Row, TCellParts& Parts, TPoint Span)
{
    TTextBatch& B = FBatch;
    // A new run starts when the font's shape differs; each run knows its first cell through
    // FirstCell.
    if (B.Runs.empty() || !SameShapes(*B.Runs.back().Font, Parts.Look.Font)) {
        B.Runs.push_back({std::make_unique<TFont>(), B.Cells.size()});
        B.Runs.back().Font->Assign(&Parts.Look.Font);
    }
    // Each cell records where its lines start and, according to its span, whether it gives the
    // column width and the row height.
    B.Cells.push_back({Row, B.Lines.size(), Parts.Graphic, Span.X == 0, Span.Y == 0});
    // Rich text is measured as its plain text, and an empty text as "gh".
    const String Text = Parts.Kind == RichCellText ? RichCellPlainText(Parts.Text) : Parts.Text;
    for (String& Line : PrintLines(Text.isEmpty() ? QStringLiteral("gh") : Text, Parts.Kind))
        B.Lines.push_back(std::move(Line));
}

void TGridPrintEngine::MeasureBatch(Integer& Width, std::vector<Integer>& Extents)
{
    TTextBatch& B = FBatch;
    for (std::size_t R = 0; R < B.Runs.size(); ++R) {
        UseFont(B.Runs[R].Font.get());
        const Integer LineHeight = FCanvas->TextHeight(QStringLiteral("gh"));
        // A run ends where the next run's first cell starts, or at the last cell.
        const std::size_t End = R + 1 < B.Runs.size() ? B.Runs[R + 1].FirstCell : B.Cells.size();
        for (std::size_t I = B.Runs[R].FirstCell; I < End; ++I) {
            const TBatchCell& Cell = B.Cells[I];
            // A cell's lines end where the next cell's lines begin.
            const std::size_t LastLine = I + 1 < B.Cells.size() ? B.Cells[I + 1].FirstLine : B.Lines.size();
            Integer Widest = 0;
            for (std::size_t L = Cell.FirstLine; L < LastLine; ++L)
                Widest = std::max(Widest, FCanvas->TextWidth(B.Lines[L]));
            const Integer Height = Integer(LastLine - Cell.FirstLine) * LineHeight;
            if (Cell.GivesWidth)
                Width = std::max(Width, std::max(Widest + Cell.Graphic.X, Cell.Graphic.X));
            if (Cell.GivesHeight)
                Extents[std::size_t(Cell.Row)] = std::max({Extents[std::size_t(Cell.Row)], Height, Cell.Graphic.Y});
        }
    }
    // The batch is emptied, so the next column starts fresh.
    B.Cells.clear();
    B.Lines.clear();
    B.Runs.clear();
}

void TGridPrintEngine::CellLook(Integer Col, Integer Row, TCellLook& Look)
{
    ResolveLook(Col, Row, Look);
    UseFont(&Look.Font);
}

void TGridPrintEngine::ResolveLook(Integer Col, Integer Row, TCellLook& Look)
{
    TGridDrawState State;
    // Cells in fixed rows or columns are resolved with the fixed state.
    if (Col < FGrid->FixedCols() || Row < FGrid->FixedRows())
        State.Include(gdFixed);
    TColor Mirror = clNone, MirrorTo = clNone;
    TCellGradientDirection Direction = GradientVertical;
    // Word wrap starts from the grid's, as on screen; the cell's properties
    // and the per-cell hook may change it.
    Look.WW = FGrid->TBaseGrid::WordWrap();
    // The grid fills in brush, gradient end colour, font, alignments and wrap; printing ignores
    // the mirror colours and the direction.
    FGrid->GetVisualProperties(Col, Row, State, true, false, true, &Look.Brush, Look.ColorTo, Mirror, MirrorTo,
                               &Look.Font, Look.HA, Look.VA, Look.WW, Direction);
}

TPoint TGridPrintEngine::GraphicSize(Integer Col, Integer Row)
{
    const Integer Real = FGrid->RealColIndex(Col);
    TCellGraphic* G = FSettings->PrintGraphics() ? FGrid->GetCellGraphic(Real, Row) : nullptr;
    if (!G)
        return TPoint(0, 0);
    // A node prints as a 2 mm square.
    if (G->CellType() == ctNode)
        return TPoint(20, 20);
    // Pictures and image lists report their own size; other kinds use the grid's graphic size.
    // Both are screen pixels and are scaled.
    const TPoint Size = PictureSize(G, Real, Row).value_or(FGrid->GetCellGraphicSize(Real, Row));
    return TPoint(Scaled(Size.X), Scaled(Size.Y));
}

// Pictures print whole, also where the screen lays the text over them.
std::optional<TPoint> TGridPrintEngine::PictureSize(const TCellGraphic* G, Integer Real, Integer Row)
{
    switch (G->CellType()) {
    case ctBitmap:
    case ctIcon: {
        // A missing bitmap or icon gives 0 by 0, not the grid's fallback size.
        const auto* Picture = dynamic_cast<const TGraphic*>(G->CellType() == ctBitmap ? G->CellBitmap() : G->CellIcon());
        return Picture ? TPoint(Picture->Width(), Picture->Height()) : TPoint(0, 0);
    }
    case ctImageList:
    case ctDataImage: return FGrid->GridImageSize();
    case ctImages: return FGrid->ImagesSize(G);
    case ctPicture:
    case ctFilePicture: {
        const TPoint Cell = FGrid->CellPixelSize(Real, Row);
        // Picture sizes are asked for the cell's pixel size.
        return G->GetPictureSize(Cell.X, Cell.Y, false);
    }
    default: return std::nullopt;
    }
}

TPoint TGridPrintEngine::CellExtent(Integer Col, Integer Row)
{
    TCellParts Parts;
    CellParts(Col, Row, Parts);
    UseFont(&Parts.Look.Font);
    return PartsExtent(Col, Row, Parts);
}

void TGridPrintEngine::CellParts(Integer Col, Integer Row, TCellParts& Parts)
{
    const Integer Real = FGrid->RealColIndex(Col);
    Parts.Kind = PlainCellText;
    // A cell with a data graphic gets empty text, so only its graphic is measured.
    Parts.Text = HasDataGraphic(FGrid, Real, Row) ? String() : PrintText(Real, Row, Parts.Kind);
    ResolveLook(Col, Row, Parts.Look);
    Parts.Graphic = GraphicSize(Col, Row);
}

TPoint TGridPrintEngine::PartsExtent(Integer Col, Integer Row, TCellParts& Parts)
{
    const TPoint G = Parts.Graphic;
    TPoint Size;
    if (Parts.Kind == HTMLCellText) {
        Size = HTMLExtent(Parts.Text, Col);
    } else {
        // Parts.Text is replaced by its plain text, which callers then see.
        if (Parts.Kind == RichCellText)
            Parts.Text = RichCellPlainText(Parts.Text);
        Size = PlainExtent(Col, Row, Parts.Text, Parts.Kind, G, Parts.Look.WW);
    }
    // The extent is always at least as large as the graphic; the event may then change it.
    Size = TPoint(std::max(Size.X, G.X), std::max(Size.Y, G.Y));
    if (FGrid->OnCustomCellSize)
        FGrid->OnCustomCellSize(FGrid, FCanvas, FGrid->RealColIndex(Col), Row, Size, true);
    return Size;
}

void TGridPrintEngine::PrintCell(Integer Col, Integer Row, Integer Y, Integer Height, bool FirstOfRun,
                                 Integer BandRight)
{
    const Integer Real = FGrid->RealColIndex(Col);
    // Only the base cell of a merged range draws; cells covered by it return.
    if (!FGrid->IsBaseCell(Real, Row))
        return;
    const Integer SpanX = FGrid->CellSpan(Real, Row).X;
    // The last spanned column is capped at MaxWidths.size() - 2, so reads stay inside MaxWidths.
    const Integer LastCol = std::min(Col + SpanX, Integer(FGrid->MaxWidths.size()) - 2);
    // R starts zero-wide at the column's indent. The widths and spacing of the spanned columns are
    // added to it, and the result is cut at the band's right edge.
    TRect R(FGrid->Indents[std::size_t(Col)], Y, FGrid->Indents[std::size_t(Col)],
            Y - MergedHeight(Real, Row, Height));
    for (Integer C = Col; C <= LastCol; ++C)
        R.Right += FGrid->MaxWidths[std::size_t(C)] + FSpacing;
    R.Right = std::min(R.Right, BandRight);
    TCellBorders Lines;
    switch (FSettings->Borders()) {
    case pbSingle:
    case pbDouble: Lines = TCellBorders{cbTop, cbLeft, cbRight, cbBottom}; break;
    case pbHorizontal:
    case pbAroundHorizontal: Lines = TCellBorders{cbTop, cbBottom}; break;
    case pbVertical:
    case pbAroundVertical: Lines = TCellBorders{cbLeft, cbRight}; break;
    default: break;
    }
    FCanvas->Pen()->SetWidth(1);
    FCanvas->Pen()->SetStyle(psSolid);
    FCanvas->Pen()->SetColor(FSettings->BorderColor());
    // The grid may change the pen and the set of lines for this cell.
    FGrid->GetCellPrintBorder(Real, Row, FCanvas->Pen(), Lines);
    // A cell reaching below the footer line is cut to its row (a row taller
    // than the page at the line) without its bottom line.
    const Integer Limit = FBottom + FSettings->FooterSize();
    if (R.Bottom < Limit) {
        R.Bottom = std::max(Y - Height, Limit);
        Lines.Exclude(cbBottom);
    }
    TCellLook Look;
    CellLook(Col, Row, Look);
    FillCell(R, &Look.Brush, Look.ColorTo, Lines);
    TRect TextRect = R;
    // The graphic may narrow TextRect, so the text is drawn beside, above or below it.
    DrawGraphic(Col, Row, R, TextRect, Look.HA, Look.Brush.Color());
    if (!HasDataGraphic(FGrid, Real, Row))
        DrawCellText(Col, Row, TextRect, &Look.Font, Look.HA, Look.VA, Look.WW);
    if (FGrid->OnCustomCellDraw) {
        TGridDrawState State;
        // In device units, the font at the size of the print font.
        const TRect Device = FCanvas->LPtoDP(R);
        const Integer Old = FCanvas->SetMapMode(MM_TEXT);
        const Integer Size = FCanvas->Font()->Size();
        // The font size is put back afterwards, as is the map mode.
        FCanvas->Font()->SetSize(FSettings->Font()->Size());
        FGrid->OnCustomCellDraw(FGrid, FCanvas, Real, Row, State, Device, true);
        FCanvas->Font()->SetSize(Size);
        FCanvas->SetMapMode(Old);
    }
    // Lines come last, so fill, graphic and text never cover them.
    DrawCellLines(R, Lines, FirstOfRun);
}

void TGridPrintEngine::FillCell(const TRect& R, TBrush* Brush, TColor ColorTo, const TCellBorders& Lines)
{
    // On sides without a line, the fill is inset by twice the pen width.
    TRect F = R;
    const Integer Pen = 2 * FCanvas->Pen()->Width();
    if (!Lines.Contains(cbLeft))
        F.Left += Pen;
    if (!Lines.Contains(cbTop))
        F.Top -= Pen;
    // A clear brush or a colour that cannot be painted leaves the cell unfilled.
    if (!IsPaintableColor(Brush->Color()) || Brush->Style() == bsClear)
        return;
    // A paintable end colour gives a vertical gradient instead of a solid fill.
    if (IsPaintableColor(ColorTo)) {
        GradientFillRect(FCanvas, F, Brush->Color(), ColorTo, gdVertical);
        return;
    }
    FCanvas->Brush()->Assign(Brush);
    FCanvas->FillRect(F);
}

void TGridPrintEngine::DrawCellLines(TRect R, const TCellBorders& Lines, bool FirstOfRun)
{
    TPen* Pen = FCanvas->Pen();
    // Only real printing scales the pen by FL: width 1 becomes lround(2.646) = 3.
    if (FMode == pmPrint)
        Pen->SetWidth(std::max(1, Integer(std::lround(Pen->Width() * FL))));
    // After the first cell of a run, the left line moves one pen width left, toward the previous
    // cell's right line.
    if (!FirstOfRun)
        R.Left -= Pen->Width();
    auto Line = [&](Integer X1, Integer Y1, Integer X2, Integer Y2) {
        FCanvas->MoveTo(X1, Y1);
        FCanvas->LineTo(X2, Y2);
    };
    if (Lines.Contains(cbLeft))
        Line(R.Left, R.Top, R.Left, R.Bottom);
    if (Lines.Contains(cbRight))
        Line(R.Right, R.Top, R.Right, R.Bottom);
    if (Lines.Contains(cbTop))
        Line(R.Left, R.Top, R.Right, R.Top);
    if (Lines.Contains(cbBottom))
        Line(R.Left, R.Bottom, R.Right, R.Bottom);
}
