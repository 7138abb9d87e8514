// Printing a grid into PDF files read back with the poppler tools, the
// preview into a bitmap, the print settings and the painting routines.
#include "ExGridPrintFixture.h"

#include <utility>

// Checks the settings a new grid holds; Make is not called here, so FixedHeight and UseFixedHeight
// are still untouched.
TEST_F(ExGridPrintTest, NewSettingsHoldEveryDefault)
{
    EXPECT_EQ(PS()->Borders(), pbSingle);
    EXPECT_TRUE(PS()->Centered());
    EXPECT_EQ(PS()->DateFormat(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(PS()->PageNumSep(), QStringLiteral("/"));
    EXPECT_EQ(PS()->FitToPage(), fpNever);
    EXPECT_EQ(PS()->Orientation(), poPortrait);
    EXPECT_TRUE(PS()->UseDisplayFont());
    EXPECT_FALSE(PS()->FixedCellsAlways());
    EXPECT_EQ(PS()->BorderColor(), clBlack);
    EXPECT_EQ(PS()->BorderStyle(), psSolid);
    // The time, date, page number and title positions all start off.
    for (TPrintPosition P : {PS()->Time(), PS()->Date(), PS()->PageNr(), PS()->Title()})
        EXPECT_EQ(P, ppNone);
    // Every size, spacing and offset starts at zero; FixedHeight is zero only because this test
    // skips Make, which sets it to 100.
    for (Integer V : {PS()->FooterSize(), PS()->HeaderSize(), PS()->LeftSize(), PS()->RightSize(),
                      PS()->ColumnSpacing(), PS()->RowSpacing(), PS()->TitleSpacing(), PS()->FixedWidth(),
                      PS()->FixedHeight(), PS()->PageNumberOffset(), PS()->MaxPagesOffset()})
        EXPECT_EQ(V, 0);
}

// After Assign, PS holds the same font name and header size as Other, but in its own font objects:
// renaming Other's font later leaves PS's font as it was. Borders is copied, while
// FixedCellsAlways keeps its default, as this test expects.
TEST_F(ExGridPrintTest, AssignCopiesFontContentsNotReferences)
{
    TPrintSettings Other(nullptr);
    Other.Font()->SetName(QStringLiteral("Courier"));
    Other.HeaderFont()->SetSize(17);
    Other.TitleLines()->Add(QStringLiteral("T"));
    Other.SetFixedCellsAlways(true);
    Other.SetBorders(pbAround);
    PS()->Assign(&Other);
    EXPECT_EQ(PS()->Font()->Name(), QStringLiteral("Courier"));
    EXPECT_EQ(PS()->HeaderFont()->Size(), 17);
    EXPECT_NE(PS()->Font(), Other.Font());
    EXPECT_EQ(PS()->Borders(), pbAround);
    EXPECT_FALSE(PS()->FixedCellsAlways());
    Other.Font()->SetName(QStringLiteral("Other"));
    EXPECT_EQ(PS()->Font()->Name(), QStringLiteral("Courier"));
    EXPECT_EQ(PS()->TitleLines()->Count(), 1);
}

// Sixty rows of 10 mm fill three pages. PageTexts gathers the text OnPrintGetPageNum sees for each
// page, "page/total" with the default "/" separator.
TEST_F(ExGridPrintTest, PageNumbersOfAThreePagePrint)
{
    Make(3, 60);
    PS()->SetPageNr(ppBottomRight);
    G.Print();
    ASSERT_EQ(Pages(), 3);
    EXPECT_EQ(PageTexts, (std::vector<String>{"1/3", "2/3", "3/3"}));
    EXPECT_TRUE(Text(2).contains(QStringLiteral("2/3")));
    EXPECT_EQ(G.PrintPageNum(), 3);

    PageTexts.clear();
    // The offset shifts only the shown number: with 10, the first page reads 11 while the total
    // stays 3.
    PS()->SetPageNumberOffset(10);
    G.Print();
    EXPECT_EQ(PageTexts.front(), QStringLiteral("11/3"));
    EXPECT_TRUE(Text(1).contains(QStringLiteral("11/3")));

    PageTexts.clear();
    PS()->SetPageNumberOffset(0);
    // An empty separator drops the total and leaves the bare page numbers.
    PS()->SetPageNumSep(String());
    G.Print();
    EXPECT_EQ(PageTexts, (std::vector<String>{"1", "2", "3"}));
}

// Column 0 gets 300 and the three data columns 1500 each. Each data column ends up in a band, and
// so on a page, of its own, and the page texts take the two-number form shown.
TEST_F(ExGridPrintTest, ColumnBandsNumberTheirPagesAndRepeatFixedColumns)
{
    Make(4, 3);
    PS()->SetPageNr(ppTopLeft);
    PS()->SetRepeatFixedCols(true);
    G.OnPrintSetColumnWidth = [](TObject*, Integer ACol, Integer& Width) { Width = ACol == 0 ? 300 : 1500; };
    G.Print();
    ASSERT_EQ(Pages(), 3);
    EXPECT_EQ(PageTexts, (std::vector<String>{"1-1", "1-2", "1-3"}));
    // With RepeatFixedCols, every page holds the fixed column's "0,2" and the data column whose
    // index is the page number, so page 2 holds column 2.
    for (int Page = 1; Page <= 3; ++Page) {
        EXPECT_TRUE(Text(Page).contains(QStringLiteral("0,2"))) << Page;
        EXPECT_TRUE(Text(Page).contains(QStringLiteral("%1,2").arg(Page))) << Page;
    }
}

// Column 1, at 5000, is wider than the printable width. It gets page 2 to itself, and column 2
// moves on to page 3.
TEST_F(ExGridPrintTest, AColumnWiderThanThePageGetsABandOfItsOwn)
{
    Make(3, 2);
    G.OnPrintSetColumnWidth = [](TObject*, Integer ACol, Integer& Width) { Width = ACol == 1 ? 5000 : 200; };
    G.Print();
    EXPECT_EQ(Pages(), 3);
    EXPECT_TRUE(Text(2).contains(QStringLiteral("1,1")));
    EXPECT_FALSE(Text(2).contains(QStringLiteral("2,1")));
}

// The fixed row's text "1,0" is checked on every page with RepeatFixedRows, and its absence from
// page 2 without it.
TEST_F(ExGridPrintTest, FixedRowsRepeatOnEveryPage)
{
    Make(3, 60);
    PS()->SetRepeatFixedRows(true);
    G.Print();
    const int N = Pages();
    ASSERT_GE(N, 3);
    for (int Page = 1; Page <= N; ++Page)
        EXPECT_TRUE(Text(Page).contains(QStringLiteral("1,0"))) << Page;
    PS()->SetRepeatFixedRows(false);
    G.Print();
    EXPECT_FALSE(Text(2).contains(QStringLiteral("1,0")));
}

// For each border setting, a horizontal probe crosses the middle of cell (1, 2). At Indents[2] it
// meets the line between columns 1 and 2, and at Indents[0] the left outer edge. DarkNear allows
// two pixels either way for the line's place. pbAround draws only the outer frame.
TEST_F(ExGridPrintTest, LinesFollowTheBorderSetting)
{
    Make(3, 4);
    const Integer RowPitch = Pitch();
    struct Case {
        TPrintBorders Borders;
        bool Inner;
        bool Outer;
    };
    for (const Case& C : {Case{pbSingle, true, true}, Case{pbNoborder, false, false}, Case{pbAround, false, true}}) {
        PS()->SetBorders(C.Borders);
        G.Print();
        const QImage I = Image(1);
        ASSERT_FALSE(I.isNull());
        const int Y = CellMiddle(1, 2, RowPitch).y();
        EXPECT_EQ(DarkNear(I, QPoint(Pixel(G.Indents[2], 0).x(), Y), 2), C.Inner) << C.Borders;
        EXPECT_EQ(DarkNear(I, QPoint(Pixel(G.Indents[0], 0).x(), Y), 2), C.Outer) << C.Borders;
    }
}

// The check box cell's text is emptied, so any ink found near its left edge comes from the box.
TEST_F(ExGridPrintTest, CellColourAndCheckBoxArePrinted)
{
    Make(3, 4);
    G.SetColors(1, 1, clRed);
    G.SetCells(2, 2, String());
    G.AddCheckBox(2, 2, true, false);
    PS()->SetPrintGraphics(true);
    G.Print();
    const QImage I = Image(1);
    const Integer RowPitch = Pitch();
    const QPoint Red = CellMiddle(1, 1, RowPitch);
    // Probing 5 pixels above the middle of cell (1, 1) keeps clear of its "1,1" glyphs, so the
    // pixel shows the red background.
    EXPECT_EQ(QColor(I.pixel(Red.x(), Red.y() - 5)), QColor(255, 0, 0));
    // Some ink of the box at the left of the check box cell.
    const QPoint Box = Pixel(G.Indents[2] + 40, -2 * RowPitch - RowPitch / 2);
    int Ink = 0;
    // Counts the pixels darker than 200 in a 31 by 17 window centred 40 logical units right of
    // column 2's left edge.
    for (int X = Box.x() - 15; X <= Box.x() + 15; ++X)
        for (int Y = Box.y() - 8; Y <= Box.y() + 8; ++Y)
            Ink += qGray(I.pixel(X, Y)) < 200;
    EXPECT_GT(Ink, 10);
}

TEST_F(ExGridPrintTest, EventsNarrowStopAndBreakPages)
{
    Make(3, 60);
    // OnPrintStart sees the counted total of 3 and narrows the range to page 2 alone. That page
    // holds row 30.
    G.OnPrintStart = [](TObject*, Integer NrOfPages, Integer& From, Integer& To) {
        EXPECT_EQ(NrOfPages, 3);
        From = 2;
        To = 2;
    };
    G.Print();
    EXPECT_EQ(Pages(), 1);
    EXPECT_TRUE(Text(1).contains(QStringLiteral("1,30")));

    G.OnPrintStart = nullptr;
    // Cancelling when asked at page 1 leaves a one-page file.
    G.OnPrintCancel = [](TObject*, Integer PageNr, bool& Cancel) { Cancel = PageNr == 1; };
    G.Print();
    EXPECT_EQ(Pages(), 1);

    G.OnPrintCancel = nullptr;
    G.SetRowCount(6);
    // In a grid cut to 6 rows, OnPrintNewPage forces a break before row 3, so page 2 starts with
    // row 3.
    G.OnPrintNewPage = [](TObject*, Integer ARow, bool& NewPage) { NewPage = ARow == 3; };
    G.Print();
    EXPECT_EQ(Pages(), 2);
    EXPECT_TRUE(Text(2).contains(QStringLiteral("1,3")));
}

// A print into a file that fails part-way (an event raises on page 2) puts
// nothing in place: the old file keeps its bytes and the printer is free;
// the next print that ends replaces it whole.
TEST_F(ExGridPrintTest, APrintThatFailsPartWayKeepsTheOldFile)
{
    // The inner block closes the QFile, so the old bytes are on disk before printing starts.
    Make(3, 60);
    {
        QFile Old(File);
        ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
        Old.write("the user's old document");
    }
    G.OnPrintPage = [](TObject*, TCanvas*, Integer PageNr, Integer, Integer) {
        if (PageNr == 2)
            throw EPrinter(QStringLiteral("page 2 refused"));
    };
    // The exception from page 2 reaches the caller. The printer is no longer printing afterwards,
    // and the file still holds exactly the old bytes.
    EXPECT_THROW(G.Print(), EPrinter);
    EXPECT_FALSE(Printer()->Printing());
    QFile Kept(File);
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(Kept.readAll(), QByteArray("the user's old document"));
    Kept.close();

    // With the hook cleared, a whole print replaces the old file with all three pages.
    G.OnPrintPage = nullptr;
    G.Print();
    EXPECT_EQ(Pages(), 3);
}

// The drawing run measures the grid as OnPrintStart left it, also where it
// could take the counting run's measures.
TEST_F(ExGridPrintTest, ACellChangedWhenPrintingStartsIsMeasuredForTheDrawing)
{
    Make(3, 4);
    TBitmap B;
    B.SetSize(794, 1123);
    for (const bool Preview : {true, false}) {
        // Resets the cell each round, because the previous round's OnPrintStart left it holding 30
        // W's.
        G.SetCells(1, 2, QStringLiteral("1,2"));
        G.OnPrintStart = nullptr;
        Preview ? G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123)) : G.Print();
        // The width measured for the short text becomes the baseline. After OnPrintStart widens
        // the cell, the drawing run must measure again, so the width grows past three times this.
        const Integer Narrow = G.MaxWidths[1];
        G.OnPrintStart = [this](TObject*, Integer, Integer&, Integer&) {
            G.SetCells(1, 2, QString(30, QLatin1Char('W')));
        };
        Preview ? G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123)) : G.Print();
        EXPECT_GT(G.MaxWidths[1], 3 * Narrow) << Preview;
    }
}

TEST_F(ExGridPrintTest, SelectedRowsKeepTheFixedRowWithFixedCellsAlways)
{
    Make(3, 60);
    PS()->SetRepeatFixedRows(true);
    PS()->SetFixedCellsAlways(true);
    // Rows 40 to 45 of columns 1 and 2 are selected. With FixedCellsAlways, the fixed row 0 prints
    // with them on one page.
    TGridRect Sel;
    Sel.Left = 1;
    Sel.Right = 2;
    Sel.Top = 40;
    Sel.Bottom = 45;
    G.SetSelection(Sel);
    G.PrintSelectedRows();
    ASSERT_EQ(Pages(), 1);
    const QString T = Text(1);
    EXPECT_TRUE(T.contains(QStringLiteral("1,0")));
    EXPECT_TRUE(T.contains(QStringLiteral("1,42")));
    // The trailing space keeps "1,5" from also matching the text of longer row numbers; 46 is the
    // first row past the selection.
    EXPECT_FALSE(T.contains(QStringLiteral("1,5 ")));
    EXPECT_FALSE(T.contains(QStringLiteral("1,46")));
}

TEST_F(ExGridPrintTest, FastPrintSkipsTheCountingButPrintsEveryPage)
{
    Make(3, 60);
    Integer Told = -1;
    G.OnPrintStart = [&](TObject*, Integer NrOfPages, Integer&, Integer&) { Told = NrOfPages; };
    // FFastPrint skips the counting run, so the total told to OnPrintStart is above the three
    // pages actually printed.
    G.FFastPrint = true;
    G.Print();
    EXPECT_EQ(Pages(), 3);
    EXPECT_GT(Told, 3);
}

TEST_F(ExGridPrintTest, ARowTallerThanThePageIsPrintedCut)
{
    Make(2, 4);
    // Each row, the fixed one included, is 500 mm high, taller than a page. So each of the four
    // rows gets a page of its own, cut, and row 2 lands on page 3.
    PS()->SetFixedHeight(5000);
    G.Print();
    EXPECT_EQ(Pages(), 4);
    EXPECT_TRUE(Text(3).contains(QStringLiteral("1,2")));
}

TEST_F(ExGridPrintTest, FitToPageShrinkAndGrowKeepTheirDirection)
{
    Make(3, 2);
    G.Print();
    // Keeps the measured widths of the three columns as the natural widths.
    const std::vector<Integer> Natural(G.MaxWidths.begin(), G.MaxWidths.begin() + 3);
    // A grid that already fits: fpShrink leaves its widths alone, while fpAlways widens them to
    // fill the page.
    PS()->SetFitToPage(fpShrink);
    G.Print();
    EXPECT_EQ(std::vector<Integer>(G.MaxWidths.begin(), G.MaxWidths.begin() + 3), Natural);
    PS()->SetFitToPage(fpAlways);
    G.Print();
    EXPECT_GT(G.MaxWidths[1], Natural[1]);

    // Make rebuilds the same grid with 30 columns of 40 W's each, far wider than the page. fpGrow
    // leaves it alone, while fpAlways narrows it onto one page.
    Make(30, 2);
    for (Integer C = 0; C < 30; ++C)
        G.SetCells(C, 1, QString(40, QLatin1Char('W')));
    PS()->SetFitToPage(fpNever);
    G.Print();
    const Integer Wide = G.MaxWidths[5];
    PS()->SetFitToPage(fpGrow);
    G.Print();
    EXPECT_EQ(G.MaxWidths[5], Wide);
    PS()->SetFitToPage(fpAlways);
    G.Print();
    EXPECT_LT(G.MaxWidths[5], Wide);
    EXPECT_EQ(Pages(), 1);
}

TEST_F(ExGridPrintTest, ColumnsBeyondFiveHundredAndTwelvePrint)
{
    // Six hundred columns: MaxWidths must hold entries past 512, and column 599 gets a measured
    // and a printed width. FFastPrint spares the counting run.
    Make(600, 2);
    G.FFastPrint = true;
    G.Print();
    ASSERT_GE(G.MaxWidths.size(), 601u);
    EXPECT_GT(G.MaxWidths[599], 0);
    EXPECT_GT(G.GetPrintColWidth(599), 0);
    EXPECT_GT(Pages(), 10);
}

TEST_F(ExGridPrintTest, PreviewDrawsThePreviewPage)
{
    Make(3, 60);
    G.SetColors(1, 1, clRed);
    std::vector<Integer> Drawn;
    // Drawn records every page OnPrintPage sees, to show which pages a preview draws.
    G.OnPrintPage = [&](TObject*, TCanvas*, Integer PageNr, Integer, Integer) { Drawn.push_back(PageNr); };
    TBitmap B;
    B.SetSize(794, 1123);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(TRect(0, 0, 794, 1123));
    G.SetPreviewPage(1);
    // A preview draws only the preview page, yet it still counts all three pages.
    G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123));
    EXPECT_EQ(Drawn, std::vector<Integer>{1});
    EXPECT_EQ(G.PrintPageNum(), 3);
    const Integer RowPitch = Pitch();
    // The preview leaves the bitmap's canvas in MM_TEXT. The map mode is switched only long enough
    // to turn the logical point into pixels. The point is 1 mm below the middle of cell (1, 1), so
    // it lands on background rather than on the glyphs.
    EXPECT_EQ(B.Canvas()->MapMode(), MM_TEXT);
    B.Canvas()->SetMapMode(MM_LOMETRIC);
    const TPoint Red = B.Canvas()->LPtoDP(TPoint((G.Indents[1] + G.Indents[2]) / 2, -RowPitch - RowPitch / 2 - 10));
    B.Canvas()->SetMapMode(MM_TEXT);
    EXPECT_EQ(B.Canvas()->Pixels(Red.X, Red.Y), clRed);

    Drawn.clear();
    G.SetPreviewPage(2);
    G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123));
    EXPECT_EQ(Drawn, std::vector<Integer>{2});

    Drawn.clear();
    // PrintDraw draws page 1, even though the preview page is now 2.
    G.PrintDraw(B.Canvas(), TRect(0, 0, 794, 1123));
    EXPECT_EQ(Drawn, std::vector<Integer>{1});
}

TEST_F(ExGridPrintTest, PaintingRoutines)
{
    // An offset of (3, 5) counts on both sides, so the margins are 6 and 10. With TopLeftOnly,
    // they drop to the single offsets.
    G.SetXYOffset(TPoint(3, 5));
    EXPECT_EQ(G.HorzCellMargin(), 6);
    EXPECT_EQ(G.VertCellMargin(), 10);
    G.SetXYOffsetTopLeftOnly(true);
    EXPECT_EQ(G.HorzCellMargin(), 3);
    EXPECT_EQ(G.VertCellMargin(), 5);

    G.SetColCount(3);
    G.SetRowCount(2);
    G.SetCells(0, 1, QStringLiteral("a"));
    G.SetCells(1, 1, QStringLiteral("a\rb\rc"));
    G.SetCells(2, 1, QStringLiteral("a\rb"));
    G.SetMultilinecells(QStringLiteral("\r"));
    // With "\r" as the line separator, the row's longest cell, "a\rb\rc", gives 3 lines. With an
    // empty separator, every cell counts as one line.
    EXPECT_EQ(G.MaxLinesInRow(1), 3);
    G.SetMultilinecells(String());
    EXPECT_EQ(G.MaxLinesInRow(1), 1);

    // Points map to 0.1 mm units as negative heights: 10 * 254 / 72 = 35.3 gives -35. MapFontSize
    // goes back: -35 * 72 / 254 = -9.9 comes out as -9.
    EXPECT_EQ(G.MapFontHeight(10), -35);
    EXPECT_EQ(G.MapFontHeight(72), -254);
    EXPECT_EQ(TExStringGrid::MapFontSize(254), 72);
    EXPECT_EQ(TExStringGrid::MapFontSize(-35), -9);
}

TEST_F(ExGridPrintTest, RotatedTextStartsByQuadrantAndAlignment)
{
    TBitmap B;
    B.SetSize(10, 10);
    B.Canvas()->Font()->SetHeight(-12);
    // W and H are the measured extent of "abw" in a 12-pixel font; the cases place the text start
    // from them.
    const Integer W = B.Canvas()->TextWidth(QStringLiteral("abw"));
    const Integer H = B.Canvas()->TextHeight(QStringLiteral("abw"));
    struct Case {
        Integer Angle;
        TAlignment HA;
        TVAlignment VA;
        Integer Left, Top; // inside the rectangle (2, 2, 198, 198)
    };
    // 90 degrees: a = 0, b = W, c = H, d = 0; 180: a = H, b = 0, c = 0, d = W.
    const Case Cases[] = {
        {0, taLeftJustify, vtaTop, 2, 2},
        {0, taRightJustify, vtaBottom, 198 - W, 198 - H},
        {90, taLeftJustify, vtaTop, 2, 2 + W},
        {90, taCenter, vtaCenter, 2 + (196 - H) / 2, 2 + W - (W - 196) / 2},
        {180, taLeftJustify, vtaTop, 2 + W, 2 + H},
        {180, taRightJustify, vtaBottom, 198, 198},
        {270, taLeftJustify, vtaTop, 2 + H, 2},
        {270, taRightJustify, vtaBottom, 198, 198 - W},
        {360, taLeftJustify, vtaBottom, 2, 198 - H},
    };
    // R is rebuilt each round, since DrawRotatedText moves its Left and Top to where the text
    // starts. The expected points lie in (2, 2, 198, 198), so 196 is the inner size used in the
    // centred case. 360 degrees places text as 0 does.
    for (const Case& C : Cases) {
        TRect R(0, 0, 200, 200);
        G.DrawRotatedText(B.Canvas(), R, C.Angle, C.HA, C.VA, QStringLiteral("ab"));
        EXPECT_EQ(R.Left, C.Left) << C.Angle << " " << C.HA;
        EXPECT_EQ(R.Top, C.Top) << C.Angle << " " << C.VA;
    }
}

namespace {

// Records the row states printing tells.
class TNotedGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    // The (state, row) pairs told during printing, in order.
    std::vector<std::pair<Integer, Integer>> Rows;

protected:
    void ExportNotification(Integer AState, Integer ARow) override
    {
        // Notifications with a negative row are not kept, so only per-row states are checked.
        if (ARow >= 0)
            Rows.emplace_back(AState, ARow);
    }
};

} // namespace

// Each printed row is told as a selected row when only part of the grid is
// printed, else as a new row.
TEST_F(ExGridPrintTest, RowsAreToldAsSelectedRowsOnlyWhenPartOfTheGridPrints)
{
    TForm Form(nullptr);
    auto* N = new TNotedGrid(&Form);
    N->SetParent(&Form);
    N->SetColCount(3);
    N->SetRowCount(5);
    N->SetFixedRows(1);
    struct TCase {
        TGridRect Rect;
        Integer State;
    };
    // Covering every row, or every row below the fixed one, counts as the whole grid, so rows are
    // told as new rows. Starting at row 2 or ending at row 3 prints part of it, so rows are told
    // as selected rows.
    const TCase Cases[] = {
        {TGridRect{0, 0, 2, 4}, esExportNewRow},
        {TGridRect{0, 1, 2, 4}, esExportNewRow},
        {TGridRect{0, 2, 2, 4}, esExportSelRow},
        {TGridRect{0, 0, 2, 3}, esExportSelRow},
    };
    for (const TCase& C : Cases) {
        N->Rows.clear();
        N->PrintRect(C.Rect);
        ASSERT_FALSE(N->Rows.empty()) << C.Rect.Top << "-" << C.Rect.Bottom;
        for (const auto& [State, Row] : N->Rows)
            EXPECT_EQ(State, C.State) << C.Rect.Top << "-" << C.Rect.Bottom << " row " << Row;
        // The last row told is the rectangle's bottom row.
        EXPECT_EQ(N->Rows.back().second, C.Rect.Bottom);
    }
}
