// Rows hidden and shown one call at a time in bursts, cells written between
// them, the events handled after each burst only (as a script or a search
// does its calls): after each burst the grid shows the rows the calls
// named, in their order, with their texts; its scroll bars, their place
// and the first row are those of a grid made directly with those rows
// (never hidden or shown); and the screen holds what the grid paints anew
// (grabbed). The bars are read from the widgets Qt shows. The
// columns are as wide as to put the horizontal bar on the edge of needing
// the vertical one, the rows near as many as fit, so that the bars come
// and go; the view is scrolled now and then. CFG_TEST_SEED repeats a run, CFG_TEST_BURSTS sets the number of
// bursts (60 by default).
#include "ExGridTestForm.h"

#include "common/RunSeed.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

namespace ex_grid_hide_show_burst_test {

namespace {

constexpr Integer Rows = 40;
constexpr Integer Cols = 4;

QString Text(Integer C, Integer Real)
{
    return QStringLiteral("%1:%2").arg(Real * 13 % 101).arg(C);
}

// A real row's height: a few stand out.
Integer HeightOf(Integer Real)
{
    return Real % 7 == 3 ? 31 : Real % 11 == 5 ? 12 : 20;
}

struct TBars {
    bool Vert = false, Horz = false;
    int VertValue = 0, HorzValue = 0;
};

TBars BarsOf(TExStringGrid& G)
{
    TBars B;
    for (QScrollBar* Bar : G.Handle()->findChildren<QScrollBar*>()) {
        if (!Bar->isVisible())
            continue;
        (Bar->orientation() == Qt::Vertical ? B.Vert : B.Horz) = true;
        (Bar->orientation() == Qt::Vertical ? B.VertValue : B.HorzValue) = Bar->value();
    }
    return B;
}

void Shape(TExStringGrid& G, Integer ColWidth)
{
    G.SetBounds(0, 0, 360, 260);
    G.SetColCount(Cols);
    for (Integer C = 0; C < Cols; ++C)
        G.SetColWidths(C, ColWidth);
}

int Bursts()
{
    const char* Given = std::getenv("CFG_TEST_BURSTS");
    return Given ? std::max(std::atoi(Given), 1) : 60;
}

class ExGridHideShowBurstTest : public ::testing::Test {
protected:
    ExGridHideShowBurstTest()
    {
        for (TExGridForm* F : {&Subject, &Reference}) {
            F->Form->Show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(F->Form->Handle()));
        }
    }

    // The reference grid made anew with the rows shown, in their order.
    void MakeReference(const std::vector<Integer>& Shown, Integer ColWidth)
    {
        TExStringGrid& R = *Reference.Grid;
        Shape(R, ColWidth);
        R.SetRowCount(Integer(Shown.size()));
        for (Integer D = 0; D < R.RowCount(); ++D) {
            R.SetRowHeights(D, HeightOf(Shown[std::size_t(D)]));
            for (Integer C = 0; C < Cols; ++C)
                R.SetCells(C, D, Text(C, Shown[std::size_t(D)]));
        }
        R.SetTopRow(G.TopRow());
        QApplication::processEvents();
    }

    // The grid as the screen holds it, and as it paints when grabbed (no
    // repaint asked for: the widget paints anew into the grab).
    QImage OnScreen() const
    {
        QWidget* W = G.Handle();
        const QRect Place(W->mapTo(W->window(), QPoint(0, 0)), W->size());
        return Subject.OnScreen().copy(Place).convertToFormat(QImage::Format_RGB32);
    }
    QImage PaintedAnew() const { return G.Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    TExGridForm Subject;
    TExGridForm Reference;
    TTestExGrid& G = *Subject.Grid;
};

TEST_F(ExGridHideShowBurstTest, EachBurstLeavesTheRowsNamedTheBarsOfAGridMadeWithThemAndTheScreenOfTheGridPaintedAnew)
{
    const unsigned Seed = RunSeed("ExGridHideShowBurstTest");
    std::mt19937 Random(Seed);
    const auto Below = [&](Integer N) { return Integer(std::uniform_int_distribution<Integer>(0, N - 1)(Random)); };
    // The client is about 356 wide: four columns of 84 to 90 put the
    // horizontal bar just short of or just past the room the vertical one
    // leaves.
    Integer ColWidth = 86;
    Shape(G, ColWidth);
    G.SetRowCount(Rows);
    for (Integer R = 0; R < Rows; ++R) {
        G.SetRowHeights(R, HeightOf(R));
        for (Integer C = 0; C < Cols; ++C)
            G.SetCells(C, R, Text(C, R));
    }
    QApplication::processEvents();
    std::set<Integer> Hidden;
    const int Count = Bursts();
    for (int Burst = 0; Burst < Count; ++Burst) {
        QString Did;
        if (Below(4) == 0) {
            ColWidth = 84 + Below(7);
            for (Integer C = 0; C < Cols; ++C)
                G.SetColWidths(C, ColWidth);
            Did += QStringLiteral("widths %1; ").arg(ColWidth);
        }
        if (Below(2) == 0) {
            G.SetTopRow(G.FixedRows() + Below(G.RowCount() - G.FixedRows()));
            Did += QStringLiteral("top row %1; ").arg(G.TopRow());
        }
        // Hides alone, shows alone or both: a burst of one kind leaves
        // only the repaints that kind asks for.
        const Integer Kind = Below(3);
        const Integer Calls = 1 + Below(8);
        for (Integer Call = 0; Call < Calls; ++Call) {
            // Hide more than show while few are hidden, so that the count
            // crosses the rows that fit both ways.
            const bool Show = !Hidden.empty() &&
                              (Kind == 0 || (Kind == 2 && Below(Rows) < Integer(Hidden.size()) + 4));
            if (Show) {
                auto It = Hidden.begin();
                std::advance(It, Below(Integer(Hidden.size())));
                const Integer Real = *It;
                Hidden.erase(It);
                G.UnHideRow(Real);
                Did += QStringLiteral("UnHideRow(%1) ").arg(Real);
            } else if (Integer(Hidden.size()) < Rows - 2) {
                // The fixed row stays.
                Integer Real = 1 + Below(Rows - 1);
                while (Hidden.count(Real) > 0)
                    Real = 1 + Real % (Rows - 1);
                Hidden.insert(Real);
                G.HideRow(Real);
                Did += QStringLiteral("HideRow(%1) ").arg(Real);
            }
            if (Below(3) == 0) {
                const Integer D = G.TopRow() + Below(8);
                if (D < G.RowCount()) {
                    const Integer Real = G.RealRowIndex(D);
                    G.SetCells(1, D, Text(1, Real));
                    Did += QStringLiteral("written %1; ").arg(D);
                }
            }
        }
        QApplication::processEvents();
        const std::string Trace = "seed " + std::to_string(Seed) + ", burst " + std::to_string(Burst) + ": " +
                                  Did.toStdString();

        std::vector<Integer> Shown;
        for (Integer R = 0; R < Rows; ++R)
            if (Hidden.count(R) == 0)
                Shown.push_back(R);
        ASSERT_EQ(G.RowCount(), Integer(Shown.size())) << Trace;
        for (Integer D = 0; D < G.RowCount(); ++D) {
            const Integer Real = Shown[std::size_t(D)];
            ASSERT_EQ(G.RealRowIndex(D), Real) << Trace << " display row " << D;
            ASSERT_EQ(G.Cells(Cols - 1, D), Text(Cols - 1, Real)) << Trace << " display row " << D;
            ASSERT_EQ(G.RowHeights(D), HeightOf(Real)) << Trace << " display row " << D;
        }

        MakeReference(Shown, ColWidth);
        const TBars Ours = BarsOf(G);
        const TBars Made = BarsOf(*Reference.Grid);
        ASSERT_EQ(Ours.Vert, Made.Vert) << Trace << " the vertical bar";
        ASSERT_EQ(Ours.Horz, Made.Horz) << Trace << " the horizontal bar";
        ASSERT_EQ(Reference.Grid->TopRow(), G.TopRow()) << Trace << " the first row a grid of these rows allows";
        ASSERT_EQ(Ours.VertValue, Made.VertValue) << Trace << " the vertical bar's place";
        ASSERT_EQ(G.VisibleRowCount(), Reference.Grid->VisibleRowCount()) << Trace;

        ASSERT_EQ(OnScreen(), PaintedAnew()) << Trace << " left a screen other than the grid painted anew";
    }
}

} // namespace

} // namespace ex_grid_hide_show_burst_test
