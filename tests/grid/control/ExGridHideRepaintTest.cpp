// A row hidden on a shown grid asks for the repaint of what changed only.
// Random hides (in view and out of it, above and below the current row,
// the view scrolled, rows of other heights, merged cells above), each
// followed by the events it leaves: the screen then holds what a repaint
// of the whole grid paints; a row hidden below the view repaints no cell.
#include "ExGridTestForm.h"

#include <QRandomGenerator>

#include <cstdio>

namespace ex_grid_hide_repaint_test {

namespace {

// A shown grid of rows that tell themselves apart on the screen.
class ExGridHideRepaintTest : public ::testing::Test {
protected:
    ExGridHideRepaintTest()
    {
        G.SetColCount(4);
        G.SetRowCount(60);
        for (Integer R = 0; R < G.RowCount(); ++R)
            for (Integer C = 0; C < G.ColCount(); ++C)
                G.SetCells(C, R, QStringLiteral("%1-%2").arg(R * 7 % 97).arg(C));
        Form.Form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.Form->Handle()));
        QApplication::processEvents();
    }

    TExGridForm Form;
    TTestExGrid& G = *Form.Grid;
};

TEST_F(ExGridHideRepaintTest, WhatAHideLeavesOnTheScreenIsWhatARepaintOfTheWholeGridPaints)
{
    const quint32 Seed = 136;
    std::printf("ExGridHideRepaintTest: seed %u\n", Seed);
    QRandomGenerator Random(Seed);
    G.SetRowHeights(5, 40);
    G.SetRowHeights(9, 12);
    for (int Step = 0; Step < 24; ++Step) {
        QString Did;
        if (Step == 12) {
            G.MergeCells(1, G.FixedRows() + 2, 2, 3);
            Did = QStringLiteral("merged; ");
        }
        const Integer Top = G.FixedRows() + Integer(Random.bounded(std::max(G.RowCount() - G.FixedRows() - 12, 1)));
        G.SetTopRow(std::min(Top, G.RowCount() - 1));
        G.SetRow(G.FixedRows() + Integer(Random.bounded(G.RowCount() - G.FixedRows())));
        QApplication::processEvents();
        // Near the view most of the time, anywhere else now and then.
        const Integer Near = G.RealRowIndex(G.TopRow()) + Integer(Random.bounded(16)) - 2;
        const Integer Hidden = Random.bounded(4) == 0 ? Integer(Random.bounded(G.AllRowCount())) : Near;
        G.HideRow(Hidden);
        QApplication::processEvents();
        const QImage Left = Form.OnScreen();
        G.Invalidate();
        QApplication::processEvents();
        ASSERT_EQ(Left, Form.OnScreen()) << "seed " << Seed << ", step " << Step << ": " << Did.toStdString() << "HideRow("
                                  << Hidden << ") with row " << G.Row() << " current and row " << G.TopRow()
                                  << " at the top left a screen a whole repaint changes";
    }
}

TEST_F(ExGridHideRepaintTest, ARowHiddenBelowTheViewRepaintsNoCell)
{
    Integer Painted = 0;
    G.OnGetCellColor = [&](TObject*, Integer, Integer, TGridDrawState, TBrush*, TFont*) { ++Painted; };
    G.SetTopRow(G.FixedRows());
    G.SetRow(G.FixedRows());
    QApplication::processEvents();
    Painted = 0;
    G.HideRow(50);
    QApplication::processEvents();
    EXPECT_EQ(Painted, 0);
    // One in view is repainted.
    G.HideRow(G.RealRowIndex(G.FixedRows() + 5));
    QApplication::processEvents();
    EXPECT_GT(Painted, 0);
}

} // namespace

} // namespace ex_grid_hide_repaint_test
