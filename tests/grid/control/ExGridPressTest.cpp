// The left press: check boxes, clicks, ratings, radio groups and the
// editor opened by a press, driven by real mouse events.
#include "ExGridMouse.h"
#include "ExGridOnForm.h"

#include "grid/control/ExCGrid.h"

#include <QStringList>

namespace {

// A column grid: row header, two text columns, a "Y"/"N" check-box column.
struct TCheckGrid : TGridOnForm<TExColumnGrid> {
    // Events are logged with the current row at the time they fire, so the tests can see whether
    // the row had moved yet.
    TCheckGrid()
    {
        Grid->SetColCount(4);
        Grid->SetRowCount(5);
        Grid->SetOptions(Grid->Options() + goEditing);
        TGridColumnItem* Check = Grid->Columns()->Items(3);
        Check->SetEditor(edDataCheckBox);
        Check->SetCheckTrue(QStringLiteral("Y"));
        Check->SetCheckFalse(QStringLiteral("N"));
        for (Integer R = 1; R < 5; ++R)
            Grid->SetCells(3, R, QStringLiteral("N"));
        Grid->OnCheckBoxChange = [this](TObject*, Integer C, Integer R, bool S) {
            Log << QStringLiteral("change %1 %2 %3 current %4").arg(C).arg(R).arg(S).arg(Grid->Row());
        };
        Grid->OnCheckBoxClick = [this](TObject*, Integer C, Integer R, bool S) {
            Log << QStringLiteral("click %1 %2 %3 current %4").arg(C).arg(R).arg(S).arg(Grid->Row());
        };
        Grid->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { Log << "down"; };
        Grid->OnClick = [this](TObject*) { Log << "onclick"; };
        Show();
    }
    TGridMouse Mouse{Grid};
    QStringList Log;
};

} // namespace

TEST(ExGridPress, CheckBoxPressTogglesAndRaisesInOrder)
{
    TCheckGrid F;
    F.Mouse.Click(F.Mouse.At(3, 2, 30, 8));
    EXPECT_EQ(F.Grid->Cells(3, 2), "Y");
    // The change fires while row 1 is still current, the click fires after the row has moved to 2,
    // and then come OnMouseDown and OnClick.
    EXPECT_EQ(F.Log, QStringList({"change 3 2 1 current 1", "click 3 2 1 current 2", "down", "onclick"}));
}

TEST(ExGridPress, CheckBoxEventsTellRealAndDisplayColumns)
{
    TCheckGrid F;
    // Hiding column 1 shifts the display columns. The change reports the real column 3, while the
    // click reports display column 2.
    F.Grid->HideColumn(1);
    // The check-box column shows as display column 2.
    F.Mouse.Click(F.Mouse.At(2, 3, 5, 5));
    EXPECT_EQ(F.Grid->Cells(3, 3), "Y");
    ASSERT_GE(F.Log.size(), 2);
    EXPECT_TRUE(F.Log[0].startsWith("change 3 3 1"));
    EXPECT_TRUE(F.Log[1].startsWith("click 2 3 1"));
}

TEST(ExGridPress, CheckBoxesNeedEditingOrAlwaysActive)
{
    TCheckGrid F;
    // Without goEditing the press only selects the cell. CheckAlwaysActive then lets a press
    // toggle the box anyway.
    F.Grid->SetOptions(F.Grid->Options() - goEditing);
    F.Mouse.Click(F.Mouse.At(3, 2, 30, 8));
    EXPECT_EQ(F.Grid->Cells(3, 2), "N");
    EXPECT_TRUE(F.Log.filter("change").isEmpty());
    EXPECT_EQ(F.Grid->Row(), 2);  // selected as any cell

    F.Grid->ControlLook()->SetCheckAlwaysActive(true);
    F.Mouse.Click(F.Mouse.At(3, 3, 30, 8));
    EXPECT_EQ(F.Grid->Cells(3, 3), "Y");
}

// A read-only current cell only suspends editing: one press on a check box
// of another row toggles it, as in any other editable cell.
TEST(ExGridPress, OnePressTogglesACheckBoxAfterAReadOnlyCell)
{
    TCheckGrid F;
    // Selecting a cell of the read-only column takes goEditing out of Options. The press on row 4
    // then toggles on the first press and puts goEditing back.
    F.Grid->Columns()->Items(1)->SetReadOnly(true);
    F.Mouse.Click(F.Mouse.At(1, 2, 10, 8));
    ASSERT_EQ(F.Grid->Row(), 2);
    ASSERT_FALSE(F.Grid->Options().Contains(goEditing));
    F.Log.clear();
    F.Mouse.Click(F.Mouse.At(3, 4, 30, 8));
    EXPECT_EQ(F.Grid->Cells(3, 4), "Y");
    EXPECT_EQ(F.Log, QStringList({"change 3 4 1 current 2", "click 3 4 1 current 4", "down", "onclick"}));
    EXPECT_TRUE(F.Grid->Options().Contains(goEditing));
}

TEST(ExGridPress, CheckAllCheckInFixedRowSetsTheColumn)
{
    TGridOnForm<TExStringGrid> F;
    F.Grid->SetColCount(3);
    F.Grid->SetRowCount(5);
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    // The box in the fixed row, once pressed, sets every box of the column, its own included.
    F.Grid->MouseActions()->SetCheckAllCheck(true);
    for (Integer R = 0; R < 5; ++R)
        F.Grid->AddCheckBox(2, R, false, false);
    F.Show();
    TGridMouse M{F.Grid};
    M.Click(M.At(2, 0, 5, 5));
    for (Integer R = 0; R < 5; ++R) {
        bool State = false;
        ASSERT_TRUE(F.Grid->GetCheckBoxState(2, R, State));
        EXPECT_TRUE(State) << R;
    }
}

namespace {

struct TClickGrid : TGridOnForm<TExStringGrid> {
    TClickGrid()
    {
        Grid->SetColCount(5);
        Grid->SetRowCount(6);
        Grid->SetDefaultColWidth(64);
        // The handler's arguments come row first, so the log reads "row,column".
        Grid->OnClickCell = [this](TObject*, Integer R, Integer C) { Clicks << QStringLiteral("%1,%2").arg(R).arg(C); };
        Show();
    }
    TGridMouse Mouse{Grid};
    QStringList Clicks;
};

} // namespace

TEST(ExGridPress, ClickCellComesRowFirst)
{
    TClickGrid F;
    F.Mouse.Click(F.Mouse.At(3, 2, 20, 5));
    EXPECT_EQ(F.Clicks, QStringList{"2,3"});
    EXPECT_EQ(F.Grid->Col(), 3);
    EXPECT_EQ(F.Grid->Row(), 2);
}

TEST(ExGridPress, NoClickCellNearHeaderBorderWithColumnSizing)
{
    TClickGrid F;
    // Three pixels left of the header's right border is the sizing zone and raises no cell click.
    // Twenty pixels in from the left is an ordinary click on (0,2).
    F.Grid->SetOptions(F.Grid->Options() + goColSizing);
    const TRect R = F.Grid->CellRect(2, 0);
    F.Mouse.Click(QPoint(R.Right - 3, R.Top + 5));
    EXPECT_TRUE(F.Clicks.isEmpty());
    F.Mouse.Click(QPoint(R.Left + 20, R.Top + 5));
    EXPECT_EQ(F.Clicks, QStringList{"0,2"});
}

TEST(ExGridPress, CanClickCellRefusingStopsEverything)
{
    TClickGrid F;
    bool Down = false;
    F.Grid->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { Down = true; };
    // A refused press raises neither OnClickCell nor OnMouseDown, and the current cell stays at
    // (1,1).
    F.Grid->OnCanClickCell = [](TObject*, Integer, Integer, bool& Allow) { Allow = false; };
    F.Mouse.Click(F.Mouse.At(3, 4, 20, 5));
    EXPECT_TRUE(F.Clicks.isEmpty());
    EXPECT_FALSE(Down);
    EXPECT_EQ(F.Grid->Col(), 1);
    EXPECT_EQ(F.Grid->Row(), 1);
}

TEST(ExGridPress, RatingTakesHalfStepsFromThePressPoint)
{
    TClickGrid F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    F.Grid->AddRating(2, 3, 5, clYellow, clSilver);
    // A press 40 pixels into the five-star cell sets the value to 2.0.
    F.Mouse.Click(F.Mouse.At(2, 3, 40, 5));
    EXPECT_DOUBLE_EQ(F.Grid->Floats(2, 3), 2.0);
}

TEST(ExGridPress, RadioGroupBoundaryHitsNoOption)
{
    TClickGrid F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    F.Grid->SetColWidths(2, 200);
    TStringList Options;
    Options.Add(QStringLiteral("A"));
    Options.Add(QStringLiteral("B"));
    F.Grid->AddRadio(2, 2, 1, 0, &Options);
    Integer Hits = -1;
    F.Grid->OnRadioClick = [&](TObject*, Integer, Integer, Integer I) { Hits = I; };
    // The first option ends at its text width plus the spacing (16 with
    // the themed style).
    F.Grid->Canvas()->Font()->Assign(F.Grid->Font());
    // The x given to ClickRadioGroup is compared with this boundary. Exactly on it, no option is
    // hit (-1). Three pixels past it, option 1 is hit and becomes the radio index. A real press 3
    // pixels into the cell picks option 0.
    const Integer Boundary = F.Grid->Canvas()->TextWidth(QStringLiteral("A")) + 16;
    const TRect R = F.Grid->CellRect(2, 2);
    F.Grid->ClickRadioGroup(2, 2, Boundary, 5);
    EXPECT_EQ(Hits, -1);
    F.Grid->ClickRadioGroup(2, 2, Boundary + 3, 5);
    EXPECT_EQ(Hits, 1);
    Integer Idx = -1;
    F.Grid->GetRadioIdx(2, 2, Idx);
    EXPECT_EQ(Idx, 1);
    F.Mouse.Click(QPoint(R.Left + 3, R.Top + 5));
    EXPECT_EQ(Hits, 0);
}

TEST(ExGridPress, SecondPressOnCurrentCellOpensItsEditor)
{
    TClickGrid F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    // The first press only makes the cell current. The second press, on the current cell, opens
    // the editor.
    F.Mouse.Click(F.Mouse.At(2, 2, 20, 5));
    EXPECT_FALSE(F.Grid->EditorMode());
    F.Mouse.Click(F.Mouse.At(2, 2, 20, 5));
    EXPECT_TRUE(F.Grid->EditorMode());
}

TEST(ExGridPress, DirectEditOpensOnTheFirstPress)
{
    TClickGrid F;
    F.Grid->SetOptions(F.Grid->Options() + goEditing);
    F.Grid->MouseActions()->SetDirectEdit(true);
    F.Mouse.Click(F.Mouse.At(3, 4, 20, 5));
    EXPECT_EQ(F.Grid->Col(), 3);
    EXPECT_EQ(F.Grid->Row(), 4);
    EXPECT_TRUE(F.Grid->EditorMode());
}

TEST(ExGridPress, PressesOutsideTheCellsSelectNothing)
{
    TClickGrid F;
    F.Grid->SetColCount(2);
    F.Grid->SetRowCount(2);
    // With two 64-pixel columns the point lies far outside the cells, so nothing is clicked and
    // row 1 stays current.
    F.Mouse.Click(QPoint(400, 250));
    EXPECT_TRUE(F.Clicks.isEmpty());
    EXPECT_EQ(F.Grid->Row(), 1);
}
