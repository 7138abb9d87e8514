// Focus, sizing, zoom and the mouse wheel of the string grid.
// Suites: ExGridFocus, ExGridSizing, ExGridSizingEvents, ExGridZoom,
// ExGridWheel, ExGridPan (the middle button).
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/control/ExGrid_Settings.h"
#include "rtl/Forms.h"
#include "rtl/StdCtrls.h"
#include "rtl/Windows.h"

#include <QWheelEvent>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_focus_wheel_test {

namespace {

// Re-exports the protected CalcSizingState as public so the sizing test can ask which border drag
// a point would start, without a real mouse press.
class TFocusGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::CalcSizingState;
};

// Gives the grid 4 columns, 20 rows and editing, plus an edit box below it on the same form that
// can take the focus away, so tests can move focus out of the grid and back in.
struct TFocusForm : TGridOnForm<TFocusGrid> {
    TFocusForm()
    {
        Other = new TEdit(Form.get());
        Other->SetParent(Form.get());
        Other->SetBounds(0, 285, 100, 14);
        Grid->SetColCount(4);
        Grid->SetRowCount(20);
        Grid->SetOptions(Grid->Options() + goEditing);
    }
    void FocusAway()
    {
        Other->SetFocus();
        // Lets the queued focus change be delivered before the test reads the grid's state.
        QApplication::processEvents();
    }
    void FocusGrid()
    {
        Grid->SetFocus();
        QApplication::processEvents();
    }
    // Shown with AlwaysEdit on cell (1, 2), the text editor made by a first
    // showing (it is made then), and the focus elsewhere.
    void ShowForAlwaysEdit()
    {
        Show();
        Grid->Navigation()->SetAlwaysEdit(true);
        Grid->SetCol(1);
        Grid->SetRow(2);
        FocusGrid();
        // Opening and closing the editor once leaves the test with the editor made but EditorMode
        // false.
        Grid->ShowInplaceEdit();
        Grid->HideInplaceEdit();
        // Ends with the focus outside the grid so a later FocusGrid is a real focus entry.
        FocusAway();
    }
    // One wheel event on the grid's client area; negative turns toward the user.
    void Wheel(int Delta, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        // Sends the event to the client widget, where the grid takes its mouse input.
        QWidget* Client = Grid->ClientWidget();
        const QPointF P(50, 50);
        // The angle delta is in Qt's units, where 120 is one notch; the pixel delta stays empty so
        // only the angle counts.
        QWheelEvent E(P, Client->mapToGlobal(P), QPoint(), QPoint(0, Delta), Qt::NoButton, Mods, Qt::NoScrollPhase,
                      false);
        // sendEvent delivers at once, so the grid has handled the wheel when Wheel returns.
        QApplication::sendEvent(Client, &E);
    }
    TEdit* Other = nullptr;
};

// Reads every column's width in order, so a whole layout can be compared before and after a call.
std::vector<Integer> Widths(TExStringGrid* G)
{
    std::vector<Integer> W;
    for (Integer C = 0; C < G->ColCount(); ++C)
        W.push_back(G->ColWidths(C));
    return W;
}

std::vector<Integer> Heights(TExStringGrid* G)
{
    std::vector<Integer> H;
    for (Integer R = 0; R < G->RowCount(); ++R)
        H.push_back(G->RowHeights(R));
    return H;
}

} // namespace

// ---------------------------------------------------------------- focus

TEST(ExGridFocus, CellsThatMayNotBeEditedKeepTheEditorClosed)
{
    TFocusForm F;
    F.ShowForAlwaysEdit();
    // Refusing every cell means focus entry under AlwaysEdit must not open the editor.
    F.Grid->OnCanEditCell = [](TObject*, Integer, Integer, bool& CanEdit) { CanEdit = false; };
    F.FocusGrid();
    EXPECT_FALSE(F.Grid->EditorMode());
}

// ---------------------------------------------------------------- sizing

TEST(ExGridSizingEvents, ColumnAndRowSizeRefusalsCancelTheBorderDrag)
{
    TFocusForm F;
    F.Grid->SetOptions(F.Grid->Options() + goColSizing + goRowSizing);
    F.Show();
    const TRect Header = F.Grid->CellRect(1, 0);
    TGridState State = gsNormal;
    Integer Index = 0, Pos = 0, Ofs = 0;
    // The point is column 1's right border at y 5, inside the fixed row; with no handler set this
    // starts a column drag.
    F.Grid->CalcSizingState(Header.Right, 5, State, Index, Pos, Ofs);
    ASSERT_EQ(State, gsColSizing);

    Integer Asked = -1;
    F.Grid->OnColumnSize = [&](TObject*, Integer ACol, bool& Allow) {
        Asked = ACol;
        Allow = false;
    };
    // The same point again, now that the handler refuses: the state falls back to gsNormal, and
    // the handler was asked about column 1.
    F.Grid->CalcSizingState(Header.Right, 5, State, Index, Pos, Ofs);
    EXPECT_EQ(State, gsNormal);
    EXPECT_EQ(Asked, 1);

    const TRect RowHead = F.Grid->CellRect(0, 2);
    // x 5 lies in the fixed column, and y is the bottom border of row 2.
    F.Grid->CalcSizingState(5, RowHead.Bottom, State, Index, Pos, Ofs);
    ASSERT_EQ(State, gsRowSizing);
    F.Grid->OnRowSize = [&](TObject*, Integer ARow, bool& Allow) {
        Asked = ARow;
        Allow = false;
    };
    F.Grid->CalcSizingState(5, RowHead.Bottom, State, Index, Pos, Ofs);
    EXPECT_EQ(State, gsNormal);
    EXPECT_EQ(Asked, 2);
}

TEST(ExGridSizing, StretchingOnResizeRaisesOnGridResize)
{
    TFocusForm F;
    F.Grid->SetRowCount(3);
    F.Show();
    F.Grid->ColumnSize()->SetStretch(true);
    Integer Resized = 0;
    F.Grid->OnGridResize = [&](TObject*) { ++Resized; };
    // A single resize must raise OnGridResize exactly once.
    F.Grid->SetBounds(0, 0, 400, 200);
    EXPECT_EQ(Resized, 1);
    // The stretched last column gets what the other three leave of the client width, less one;
    // those three all have column 0's width here.
    EXPECT_EQ(F.Grid->ColWidths(3), F.Grid->ClientWidth() - 3 * F.Grid->ColWidths(0) - 1);
}

// ---------------------------------------------------------------- zoom

TEST(ExGridZoom, PlusThenMinusRestoresMinusThenPlusGrowsTinyColumns)
{
    TFocusForm F;
    F.Grid->SetRowCount(4);
    // Width 2 is tiny and width 0 is a hidden column, the two cases the zoom must treat apart.
    F.Grid->SetColWidths(1, 2);
    F.Grid->SetColWidths(2, 0);
    const auto W0 = Widths(F.Grid);
    const auto H0 = Heights(F.Grid);

    F.Grid->Zoom(3);
    EXPECT_EQ(F.Grid->ZoomFactor(), 3);
    F.Grid->Zoom(-3);
    EXPECT_EQ(Widths(F.Grid), W0);
    EXPECT_EQ(Heights(F.Grid), H0);

    // Zooming out and back in from 0 grows the width-2 column to 5. The zero width stays 0, an
    // ordinary column comes back unchanged, and the factor returns to 0.
    F.Grid->Zoom(-3);
    F.Grid->Zoom(3);
    const auto W = Widths(F.Grid);
    EXPECT_EQ(W[1], 5);
    EXPECT_EQ(W[2], 0);
    EXPECT_EQ(W[3], W0[3]);
    EXPECT_EQ(F.Grid->ZoomFactor(), 0);
}

TEST(ExGridZoom, StepsBeyondTenAreIgnoredWhole)
{
    TFocusForm F;
    F.Grid->Zoom(8);
    const auto W = Widths(F.Grid);
    // 8 plus 3 would pass ten, so the whole step is dropped rather than clamped, and the widths
    // stay as they were.
    F.Grid->Zoom(3);
    EXPECT_EQ(F.Grid->ZoomFactor(), 8);
    EXPECT_EQ(Widths(F.Grid), W);
    // 8 minus 19 would give -11, so it is dropped too; 8 plus 2 lands exactly on 10 and is taken.
    F.Grid->Zoom(-19);
    EXPECT_EQ(F.Grid->ZoomFactor(), 8);
    F.Grid->Zoom(2);
    EXPECT_EQ(F.Grid->ZoomFactor(), 10);
}

// ---------------------------------------------------------------- wheel

TEST(ExGridWheel, ScrollsOnlyWithWaScrollAndNothingWhenDisabled)
{
    TFocusForm F;
    F.Show();
    F.Grid->MouseActions()->SetWheelIncrement(1);
    F.Grid->MouseActions()->SetWheelAction(waScroll);
    F.Grid->SetRow(2);
    // waScroll moves the view, not the selection: Row stays 2 while TopRow becomes 2.
    F.Wheel(-120);
    EXPECT_EQ(F.Grid->Row(), 2);
    EXPECT_EQ(F.Grid->TopRow(), 2);

    // With the wheel disabled even waMoveSelection must move neither the row nor the view.
    F.Grid->SetEnableWheel(false);
    F.Grid->MouseActions()->SetWheelAction(waMoveSelection);
    F.Wheel(-120);
    EXPECT_EQ(F.Grid->Row(), 2);
    EXPECT_EQ(F.Grid->TopRow(), 2);
}

TEST(ExGridWheel, AWheelTheParentTakesNeverReachesTheGridsSteps)
{
    TFocusForm F;
    F.Show();
    F.FocusGrid();
    F.Grid->MouseActions()->SetWheelIncrement(1);
    Integer Offered = 0;
    // The form claims the wheel through Handled. Ctrl would otherwise zoom, so the zoom factor
    // staying 0 shows the grid never ran its step. The form may be offered the event more than
    // once.
    F.Form->OnMouseWheel = [&](TObject*, TShiftState, Integer, TPoint, bool& Handled) {
        ++Offered;
        Handled = true;
    };
    F.Wheel(-120, Qt::ControlModifier);
    EXPECT_GE(Offered, 1);
    EXPECT_EQ(F.Grid->ZoomFactor(), 0);
}

TEST(ExGridFocus, AlwaysEditOpensTheEditorOnFocusButNotOnACheckBox)
{
    TFocusForm F;
    F.ShowForAlwaysEdit();
    ASSERT_FALSE(F.Grid->EditorMode());

    // With AlwaysEdit, focus entering the grid opens the editor on the current cell.
    F.FocusGrid();
    EXPECT_TRUE(F.Grid->EditorMode());

    F.Grid->HideInplaceEdit();
    F.FocusAway();
    F.Grid->SetRow(3);
    // Puts a check box on the current cell (1, 3); focus entry must then leave the editor closed.
    F.Grid->AddCheckBox(1, 3, false, false);
    F.FocusGrid();
    EXPECT_FALSE(F.Grid->EditorMode());
}

TEST(ExGridSizing, SynchronisedWidthsScaleByTheSizeFactorHalvesToEven)
{
    TFocusForm F;
    F.Show();
    const std::vector<Integer> Start{10, 13, 15, 64};
    for (Integer C = 0; C < 4; ++C)
        F.Grid->SetColWidths(C, Start[C]);
    F.Grid->InitOrigColSizes();
    ASSERT_EQ(F.Grid->FOldSize, 480);
    // No scroll bar takes its share of the client width.
    F.Grid->SetScrollBars(ssNone);
    F.Grid->ColumnSize()->SetSynchWithGrid(true);
    // The client area of a single-bordered grid is 2 pixels narrower:
    // (238 + 2) / 480 halves every remembered width.
    F.Grid->SetBounds(0, 0, 240, 280);
    // Halving 10, 13, 15 and 64 gives 5, 6.5, 7.5 and 32. The halves round to even, so 6.5 becomes
    // 6 and 7.5 becomes 8.
    EXPECT_EQ(Widths(F.Grid), (std::vector<Integer>{5, 6, 8, 32}));
}

TEST(ExGridWheel, ANotchMovesTheRowByTheIncrementOrTheLinesPerNotch)
{
    // Increment 0 means the step is the system's lines per notch, which the grid must have cached.
    for (const Integer Increment : {1, 2, 0}) {
        TFocusForm F;
        F.Show();
        F.Grid->MouseActions()->SetWheelIncrement(Increment);
        const Integer Step = Increment > 0 ? Increment : QApplication::wheelScrollLines();
        ASSERT_EQ(F.Grid->FWheelScrollLines, QApplication::wheelScrollLines());
        F.Grid->SetRow(5);
        // -120 is one notch toward the user and moves the row down by Step; the +120 notch brings
        // it back to 5.
        F.Wheel(-120);
        EXPECT_EQ(F.Grid->Row(), 5 + Step) << Increment;
        F.Wheel(120);
        EXPECT_EQ(F.Grid->Row(), 5) << Increment;
    }
}

TEST(ExGridWheel, CtrlZoomsByTheLinesPerNotch)
{
    TFocusForm F;
    F.Show();
    F.Grid->MouseActions()->SetWheelIncrement(1);
    F.Grid->SetRow(5);
    // Ctrl turns the notch into a zoom by the lines per notch and leaves the selected row where it
    // was.
    F.Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(F.Grid->ZoomFactor(), F.Grid->FWheelScrollLines);
    EXPECT_EQ(F.Grid->Row(), 5);
    F.Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(F.Grid->ZoomFactor(), 0);
}

TEST(ExGridWheel, PartialNotchesAddUp)
{
    TFocusForm F;
    F.Show();
    F.Grid->MouseActions()->SetWheelIncrement(1);
    F.Grid->SetRow(5);
    // Half a notch moves nothing and is kept. The second half completes the notch and moves the
    // row to 6; -360 is three more notches, reaching 9.
    F.Wheel(-60);
    EXPECT_EQ(F.Grid->Row(), 5);
    F.Wheel(-60);
    EXPECT_EQ(F.Grid->Row(), 6);
    F.Wheel(-360);
    EXPECT_EQ(F.Grid->Row(), 9);
}

// ---------------------------------------------------------------- panning

TEST(ExGridPan, TheMiddleButtonPansOneStepPerTickOutsideTheDeadZoneAndAnyPressEndsIt)
{
    TFocusForm F;
    F.Show();
    F.Grid->SetIntelliPan(ipBoth);
    F.Grid->SetCol(1);
    F.Grid->SetRow(2);
    const TCursor Before = Screen->Cursor();
    const TGridMouse M{F.Grid};
    const QPoint Origin(100, 100);
    // A middle-button press starts panning in both directions.
    M.Press(Origin, {}, Qt::MiddleButton);
    ASSERT_TRUE(F.Grid->Panning());
    struct {
        Integer Offset;
        TCursor Cursor;
        Integer Col, Row;
    } Cases[] = {{4, 8000, 1, 2}, {6, 8007, 2, 3}};
    for (const auto& Case : Cases) {
        Mouse->SetCursorPos(F.Grid->ClientToScreen(TPoint(Origin.x() + Case.Offset, Origin.y() + Case.Offset)));
        // A timer message sent by hand drives exactly one pan tick without waiting for the timer.
        F.Grid->Perform(WM_TIMER, 999, 0);
        EXPECT_EQ(Screen->Cursor(), GridResourceCursor(Case.Cursor)) << Case.Offset;
        EXPECT_EQ(TPoint(F.Grid->Col(), F.Grid->Row()), TPoint(Case.Col, Case.Row)) << Case.Offset;
    }
    // Any later press, here the default button, ends panning and restores the cursor that was set
    // before it.
    M.Press(Origin);
    EXPECT_FALSE(F.Grid->Panning());
    EXPECT_EQ(Screen->Cursor(), Before);
    // The release pairs with the press so no button stays down afterwards.
    M.Release(Origin);
}

TEST(ExGridPan, AKeyEndsPanningAndTheTicksStop)
{
    // Escape and an ordinary letter must both end panning.
    for (const int Key : {int(Qt::Key_Escape), int(Qt::Key_A)}) {
        TFocusForm F;
        // The grid must hold the focus so the key reaches it through the focus widget.
        ShowWithFocus(F.Form.get(), F.Grid);
        F.Grid->SetCol(1);
        F.Grid->SetRow(2);
        const TCursor Before = Screen->Cursor();
        const TGridMouse M{F.Grid};
        const QPoint Origin(100, 100);
        M.Press(Origin, {}, Qt::MiddleButton);
        ASSERT_TRUE(F.Grid->Panning());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(Key));
        EXPECT_FALSE(F.Grid->Panning()) << Key;
        EXPECT_EQ(Screen->Cursor(), Before) << Key;
        // The pointer far off the press point moves nothing any more.
        Mouse->SetCursorPos(F.Grid->ClientToScreen(TPoint(Origin.x() + 30, Origin.y() + 30)));
        // A tick after panning has ended must move neither the column nor the row, even with the
        // pointer far from the press point.
        F.Grid->Perform(WM_TIMER, 999, 0);
        EXPECT_EQ(TPoint(F.Grid->Col(), F.Grid->Row()), TPoint(1, 2)) << Key;
    }
}

} // namespace ex_grid_focus_wheel_test
