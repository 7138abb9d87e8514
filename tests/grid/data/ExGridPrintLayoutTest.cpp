// The laid-out pages of grids with rows of mixed heights, wrapped texts,
// hidden rows and several pages: every cell's place on every previewed and
// printed page, held against the layout these grids have always had.
#include "ExGridPrintFixture.h"

#include <QCryptographicHash>

namespace ex_grid_print_layout_test {

namespace {

enum class TLayoutCase { MixedHeights, WrappedTexts, FittedToPage };

struct TLayoutExpectation {
    TLayoutCase Case;
    const char* Name;
    // Pages, and the first row of each page as previewed.
    const char* Breaks;
    // The digest of every cell's rectangle on every page, previewed and printed.
    const char* Digest;
};

void PrintTo(const TLayoutExpectation& E, std::ostream* Out) { *Out << E.Name; }

class ExGridPrintLayoutTest : public ExGridPrintTest,
                              public ::testing::WithParamInterface<TLayoutExpectation> {
protected:
    // 5 columns, one fixed row and column, 150 rows; every seventh row holds
    // two or three lines and every eleventh a long text; rows 20 to 24 hidden.
    void MakeGrid(TLayoutCase Case)
    {
        G.SetColCount(5);
        G.SetRowCount(150);
        G.SetFixedCols(1);
        G.SetFixedRows(1);
        G.SetMultilinecells(QStringLiteral("\r"));
        for (Integer R = 0; R < 150; ++R)
            for (Integer C = 0; C < 5; ++C)
                G.SetCells(C, R, QStringLiteral("%1,%2").arg(C).arg(R));
        for (Integer R = 3; R < 150; R += 7)
            G.SetCells(2, R, R % 2 ? QStringLiteral("two\nlines") : QStringLiteral("three\nshort\nlines"));
        for (Integer R = 5; R < 150; R += 11) {
            G.SetCells(3, R, QStringLiteral("a rather long text that wraps where the column is narrow %1").arg(R));
            G.SetWordWraps(3, R, Case == TLayoutCase::WrappedTexts);
        }
        G.HideRows(20, 24);
        PS()->SetRepeatFixedRows(true);
        PS()->SetPageNr(ppBottomCenter);
        PS()->SetNoAutoSize(Case == TLayoutCase::WrappedTexts);
        if (Case == TLayoutCase::FittedToPage)
            PS()->SetFitToPage(fpAlways);
    }

    // Every cell drawn, as "page col,row left,top,right,bottom" in the
    // canvas's device units.
    void Record()
    {
        G.OnPrintPage = [this](TObject*, TCanvas*, Integer PageNr, Integer, Integer) {
            Page = PageNr;
            Breaks += QStringLiteral(" %1:").arg(PageNr);
            FirstOfPage = true;
        };
        G.OnCustomCellDraw = [this](TObject*, TCanvas*, Integer ACol, Integer ARow, TGridDrawState, TRect R, bool) {
            Cells += QStringLiteral("%1 %2,%3 %4,%5,%6,%7\n")
                         .arg(Page).arg(ACol).arg(ARow).arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom);
            // The first row after the repeated fixed row.
            if (FirstOfPage && ARow > 0) {
                Breaks += QString::number(ARow);
                FirstOfPage = false;
            }
        };
    }

    // Each page previewed on its own, then the whole grid printed.
    void PreviewAndPrint()
    {
        TBitmap B;
        B.SetSize(794, 1123);
        G.SetPreviewPage(1);
        G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123));
        const Integer N = G.PrintPageNum();
        Breaks = QString::number(N);
        Cells.clear();
        for (Integer P = 1; P <= N; ++P) {
            G.SetPreviewPage(P);
            G.PrintPreview(B.Canvas(), TRect(0, 0, 794, 1123));
        }
        Breaks += QStringLiteral(" print");
        G.Print();
    }

    Integer Page = 0;
    bool FirstOfPage = false;
    QString Breaks;
    QString Cells;
};

TEST_P(ExGridPrintLayoutTest, PagesKeepTheirLayout)
{
    const TLayoutExpectation& E = GetParam();
    MakeGrid(E.Case);
    Record();
    PreviewAndPrint();
    EXPECT_EQ(Breaks.toStdString(), E.Breaks);
    EXPECT_EQ(QCryptographicHash::hash(Cells.toUtf8(), QCryptographicHash::Sha1).toHex().toStdString(), E.Digest)
        << Cells.toStdString();
}

// Cells of other fonts in runs and alone, and a rich text: the columns the
// measuring pass measures a run of one font at a time come out as the
// columns measured cell by cell (an OnCustomCellSize hook, which sees each
// cell's canvas, makes the pass measure so).
TEST_F(ExGridPrintLayoutTest, CellsOfOtherFontsLayOutAsMeasuredOneByOne)
{
    const auto Layout = [this] {
        Breaks.clear();
        Cells.clear();
        PreviewAndPrint();
        return Breaks + QLatin1Char('\n') + Cells;
    };
    MakeGrid(TLayoutCase::MixedHeights);
    Record();
    const QString Plain = Layout();
    for (Integer R = 10; R < 30; ++R)
        G.SetFontSizes(1, R, 14);
    for (Integer R = 40; R < 46; ++R)
        G.SetFontStyles(1, R, TFontStyles{fsBold, fsItalic});
    for (Integer R = 2; R < G.RowCount(); R += 3)
        G.SetFontSizes(4, R, 5 + R % 4 * 3);
    G.SetCells(2, 60, QStringLiteral("{\\rtf1\\ansi a rich text that is longer than the others}"));
    const QString InRuns = Layout();
    EXPECT_NE(InRuns, Plain);
    G.OnCustomCellSize = [](TObject*, TCanvas*, Integer, Integer, TPoint&, bool) {};
    EXPECT_EQ(Layout().toStdString(), InRuns.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Grids, ExGridPrintLayoutTest,
    ::testing::Values(TLayoutExpectation{TLayoutCase::MixedHeights, "MixedHeights",
                                         "3 1:1 2:54 3:106 print 1:1 2:51 3:101",
                                         "f785ca409dd6cd8f190c82c5e075e7aa10e544b7"},
                      TLayoutExpectation{TLayoutCase::WrappedTexts, "WrappedTexts",
                                         "4 1:1 2:41 3:79 4:120 print 1:1 2:39 3:77 4:114",
                                         "c3c4423e25e184b4ceb14f3ddadb7ae1e5d3bf1d"},
                      TLayoutExpectation{TLayoutCase::FittedToPage, "FittedToPage",
                                         "4 1:1 2:39 3:75 4:111 print 1:1 2:36 3:71 4:105 5:140",
                                         "6877c9f884d85d83869ce8080df630a12b8cf2cd"}),
    [](const ::testing::TestParamInfo<TLayoutExpectation>& Info) { return std::string(Info.param.Name); });

} // namespace

} // namespace ex_grid_print_layout_test
