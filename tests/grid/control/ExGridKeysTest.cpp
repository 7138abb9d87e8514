// The grid's keyboard driven by real key events on a form: the gates of the
// navigation settings, wrapping, Home and End, rows by key, the keypad
// separator, Tab to the parent and Tab in a grid where nothing takes the focus.
// Suites: ExGridKeysTest; ExGridKeysColumnGridTest (the column grid).
#include "ExGridOnForm.h"

#include "grid/control/ExCGrid.h"
#include "rtl/StdCtrls.h"

#include <QtTest/QTest>

#include <vector>

namespace {

class TKeysGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::AutoAddRow;
    using TExStringGrid::FirstFocusCol;
    using TExStringGrid::LastFocusCol;
};

// 5 x 6: one fixed column, one fixed row, data cells (1..4, 1..5).
class ExGridKeysTest : public ::testing::Test {
protected:
    // Builds the 5 x 6 grid, fills every cell including the fixed ones, and puts an edit below it
    // before the form shows, so the form has a second control for Tab to reach; the grid has the
    // focus when the constructor returns.
    ExGridKeysTest()
    {
        Grid = F.Grid;
        Grid->SetColCount(5);
        Grid->SetRowCount(6);
        Grid->SetFixedCols(1);
        Grid->SetFixedRows(1);
        Fill();
        // The control that takes the focus when Tab leaves the grid: the Tab tests check
        // Other->Focused() to see that the grid handed the key on.
        Other = new TEdit(F.Form.get());
        Other->SetParent(F.Form.get());
        Other->SetBounds(0, 300, 100, 22);
        ShowWithFocus(F.Form.get(), Grid);
    }

    // Cells "c,r".
    void Fill()
    {
        // Rows and columns from 0, so the fixed row and column get texts too; cell (2,3) reads
        // "2,3", which lets the row-moving tests see where each row went.
        for (Integer R = 0; R < Grid->RowCount(); ++R)
            for (Integer C = 0; C < Grid->ColCount(); ++C)
                Grid->SetCells(C, R, QStringLiteral("%1,%2").arg(C).arg(R));
    }
    // A column's texts from row 0 down, joined by spaces: column 2 of a freshly filled grid gives
    // "2,0 2,1 2,2 2,3 2,4 2,5".
    String Column(Integer C) const
    {
        QStringList Texts;
        for (Integer R = 0; R < Grid->RowCount(); ++R)
            Texts << Grid->Cells(C, R);
        return Texts.join(u' ');
    }
    // Sent to the focused widget, not to the grid, because an in-place editor or the edit below
    // may hold the focus; processing events afterwards lets focus moves and posted updates land
    // before the test looks.
    void Key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), K, Mods);
        QApplication::processEvents();
    }
    // The grid gets the focus back, since an earlier case or key may have left it in an editor or
    // in Other, and Key goes wherever the focus is.
    void At(Integer C, Integer R)
    {
        Grid->MoveToCell(C, R);
        Grid->SetFocus();
        QApplication::processEvents();
    }
    TPoint Current() const { return TPoint(Grid->Col(), Grid->Row()); }
    // Adds or removes the one option and keeps the rest, so a loop can switch an option per case
    // without undoing another.
    void SetOption(TGridOption O, bool On)
    {
        Grid->SetOptions(On ? Grid->Options() + TGridOptions{O} : Grid->Options() - TGridOptions{O});
    }

    TGridOnForm<TKeysGrid> F;
    TKeysGrid* Grid = nullptr;
    TEdit* Other = nullptr;
};

// No Navigation switch is set here, so Insert, Delete, Ctrl+C and Ctrl+V must change neither the
// rows nor column 2 and call none of the five handlers; Events collects the name of each handler
// that runs.
TEST_F(ExGridKeysTest, DefaultNavigationLeavesRowAndClipboardKeysAlone)
{
    QStringList Events;
    Grid->OnClipboardCopy = [&](TObject*, bool&) { Events << "copy"; };
    Grid->OnClipboardPaste = [&](TObject*, bool&) { Events << "paste"; };
    Grid->OnClipboardCut = [&](TObject*, bool&) { Events << "cut"; };
    Grid->OnCanInsertRow = [&](TObject*, Integer, bool&) { Events << "insert"; };
    Grid->OnCanDeleteRow = [&](TObject*, Integer, bool&) { Events << "delete"; };
    At(2, 3);
    const String Before = Column(2);
    Key(Qt::Key_Insert);
    Key(Qt::Key_Delete);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Grid->RowCount(), 6);
    EXPECT_EQ(Column(2), Before);
    EXPECT_TRUE(Events.isEmpty()) << Events.join(u',').toStdString();
}

TEST_F(ExGridKeysTest, ClipboardShortcutsReachTheirEvents)
{
    // With this switch each of the six chords below gives exactly one event, two chords per event.
    Grid->Navigation()->SetAllowClipboardShortCuts(true);
    struct TCase {
        Qt::Key K;
        Qt::KeyboardModifiers Mods;
        const char* Event;
    };
    const std::vector<TCase> Cases = {
        {Qt::Key_C, Qt::ControlModifier, "copy"},       {Qt::Key_Insert, Qt::ControlModifier, "copy"},
        {Qt::Key_V, Qt::ControlModifier, "paste"},      {Qt::Key_Insert, Qt::ShiftModifier, "paste"},
        {Qt::Key_X, Qt::ControlModifier, "cut"},        {Qt::Key_Delete, Qt::ShiftModifier, "cut"},
    };
    for (const TCase& C : Cases) {
        QStringList Events;
        // Rebound on every pass: the lambdas hold a reference to this pass's Events, which ends
        // with the pass, so a handler from the pass before would write to a list no longer there.
        Grid->OnClipboardCopy = [&](TObject*, bool&) { Events << "copy"; };
        Grid->OnClipboardPaste = [&](TObject*, bool&) { Events << "paste"; };
        Grid->OnClipboardCut = [&](TObject*, bool&) { Events << "cut"; };
        At(2, 2);
        Key(C.K, C.Mods);
        EXPECT_EQ(Events, QStringList{C.Event}) << C.Event;
    }
}

TEST_F(ExGridKeysTest, CtrlASelectsAllOnlyInRangeOrRowSelectMode)
{
    struct TCase {
        bool Range;
        bool RowSel;
        bool SelectsAll;
    };
    // Both options are set on every pass, so each case starts from its own pair: with neither, the
    // selection stays on (2,2); with either, Ctrl+A selects the data cells 1,1 to 4,5 and puts the
    // cursor on their last corner.
    for (const TCase& C : {TCase{false, false, false}, TCase{true, false, true}, TCase{false, true, true}}) {
        SetOption(goRangeSelect, C.Range);
        SetOption(goRowSelect, C.RowSel);
        At(2, 2);
        Key(Qt::Key_A, Qt::ControlModifier);
        const TGridRect S = Grid->Selection();
        if (C.SelectsAll) {
            EXPECT_EQ(S, (TGridRect{1, 1, 4, 5})) << C.Range << C.RowSel;
            EXPECT_EQ(Current(), TPoint(4, 5));
        } else {
            EXPECT_EQ(S, (TGridRect{2, 2, 2, 2}));
        }
    }
}

TEST_F(ExGridKeysTest, EnterOnAReadOnlyCellIsConsumedUnlessTheFormPreviewsKeys)
{
    Integer FormDowns = 0;
    Integer GridDowns = 0;
    QList<Integer> Presses;
    // Adding a bool counts 1 per Return, so other keys leave the counts alone.
    F.Form->OnKeyDown = [&](TObject*, Word& K, TShiftState) { FormDowns += K == VK_RETURN; };
    Grid->OnKeyDown = [&](TObject*, Word& K, TShiftState) { GridDowns += K == VK_RETURN; };
    Grid->OnKeyPress = [&](TObject*, Char& K) { Presses << K.unicode(); };
    At(2, 2);
    // On the read-only cell Return is consumed: the grid's OnKeyDown sees it, the form's does not,
    // and the cursor stays.
    Key(Qt::Key_Return);
    EXPECT_EQ(FormDowns, 0);
    EXPECT_EQ(GridDowns, 1);
    EXPECT_EQ(Current(), TPoint(2, 2));
    // The character still reaches the grid's key press.
    EXPECT_EQ(Presses, QList<Integer>{13});

    // With KeyPreview the form's OnKeyDown runs as well, and the grid's count reaching 2 shows the
    // grid still gets the key.
    F.Form->SetKeyPreview(true);
    Key(Qt::Key_Return);
    EXPECT_EQ(FormDowns, 1);
    EXPECT_EQ(GridDowns, 2);
}

TEST_F(ExGridKeysTest, TabMovesOnlyWithGoTabs)
{
    At(2, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), TPoint(2, 2));
    EXPECT_TRUE(Other->Focused());

    SetOption(goTabs, true);
    At(2, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), TPoint(3, 2));
    // Shift+Tab arrives as Key_Backtab with Shift, which is what is sent here.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Current(), TPoint(2, 2));
    // From the last data column Tab goes to the first data column of the next row, and the focus
    // stays in the grid.
    At(4, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), TPoint(1, 3));
    EXPECT_TRUE(Grid->Focused());
}

// Tab past a line's end moved to the next line's first cell without
// scrolling it into view: an editor opened there had no size.
TEST_F(ExGridKeysTest, TabToTheNextLineBringsItsFirstCellIntoView)
{
    SetOption(goTabs, true);
    // With columns of 200 pixels the grid scrolls to show column 4; the assertion checks that the
    // case really starts scrolled, else LeftCol 1 afterwards would prove nothing.
    Grid->SetDefaultColWidth(200);
    At(4, 2);
    ASSERT_GT(Grid->LeftCol(), 1);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), TPoint(1, 3));
    EXPECT_EQ(Grid->LeftCol(), 1);
    // A positive width from CellRect is taken as the cell being in view, where an editor can get a
    // size; Shift+Tab back checks the same at the end of the line before.
    EXPECT_GT(Grid->CellRect(1, 3).Width(), 0);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Current(), TPoint(4, 2));
    EXPECT_GT(Grid->CellRect(4, 2).Width(), 0);
}

TEST_F(ExGridKeysTest, CursorAdvanceWrapsAtTheEdges)
{
    struct TCase {
        TCursorAdvance Mode;
        TPoint From;
        Qt::Key K;
        TPoint To;
    };
    // The cases trace the edges of the data cells 1..4 by 1..5: caDefault stops at column 4;
    // caSnake carries Right from (4,2) to the start of row 3 and Left back, and Up from (3,1) goes
    // to the last row of the column before, (2,5); caLoop wraps within the row or the column, and
    // (2,3) down to (2,4) shows an ordinary move.
    const std::vector<TCase> Cases = {
        {caDefault, {4, 2}, Qt::Key_Right, {4, 2}},
        {caSnake, {4, 2}, Qt::Key_Right, {1, 3}},
        // In the last data row Right wraps within the row.
        {caSnake, {4, 5}, Qt::Key_Right, {1, 5}},
        {caSnake, {1, 3}, Qt::Key_Left, {4, 2}},
        {caSnake, {3, 1}, Qt::Key_Up, {2, 5}},
        {caLoop, {4, 2}, Qt::Key_Right, {1, 2}},
        {caLoop, {2, 5}, Qt::Key_Down, {2, 1}},
        {caLoop, {2, 3}, Qt::Key_Down, {2, 4}},
        {caLoop, {2, 1}, Qt::Key_Up, {2, 5}},
    };
    for (const TCase& C : Cases) {
        Grid->Navigation()->SetCursorAdvance(C.Mode);
        At(C.From.X, C.From.Y);
        Key(C.K);
        EXPECT_EQ(Current(), C.To) << int(C.Mode) << " from " << C.From.X << "," << C.From.Y;
    }
}

TEST_F(ExGridKeysTest, HomeAndEndByHomeEndKey)
{
    struct TCase {
        THomeEndAction Action;
        Qt::Key K;
        Qt::KeyboardModifiers Mods;
        TPoint To;
    };
    // From (3,3): heFirstLastColumn keeps the row, heFirstLastRow keeps the column,
    // heFirstLastCell goes to a corner of the data cells, and Ctrl+Home with the column setting
    // goes to (1,1); no fixed cell is a target.
    const std::vector<TCase> Cases = {
        {heFirstLastColumn, Qt::Key_Home, Qt::NoModifier, {1, 3}},
        {heFirstLastColumn, Qt::Key_End, Qt::NoModifier, {4, 3}},
        {heFirstLastColumn, Qt::Key_Home, Qt::ControlModifier, {1, 1}},
        {heFirstLastRow, Qt::Key_Home, Qt::NoModifier, {3, 1}},
        {heFirstLastRow, Qt::Key_End, Qt::NoModifier, {3, 5}},
        {heFirstLastCell, Qt::Key_Home, Qt::NoModifier, {1, 1}},
        {heFirstLastCell, Qt::Key_End, Qt::NoModifier, {4, 5}},
    };
    for (const TCase& C : Cases) {
        Grid->Navigation()->SetHomeEndKey(C.Action);
        At(3, 3);
        Key(C.K, C.Mods);
        EXPECT_EQ(Current(), C.To) << int(C.Action) << " " << C.K;
    }
}

// No option is changed here: Shift+End from (2,3) widens the selection along its row to the last
// data column, (4,3).
TEST_F(ExGridKeysTest, ShiftEndExtendsTheSelectionToTheLastColumn)
{
    At(2, 3);
    Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Grid->Selection(), (TGridRect{2, 3, 4, 3}));
}

TEST_F(ExGridKeysTest, CursorMoveRowsMovesTheSelectedRowWithCtrlUpDown)
{
    // Ctrl+Down swaps row 2 with row 3, so (2,3) holds "2,2" and the cursor goes with the moved
    // row; Ctrl+Up swaps them back.
    Grid->Navigation()->SetCursorMoveRows(true);
    At(2, 2);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Grid->Cells(2, 3), "2,2");
    EXPECT_EQ(Grid->Cells(2, 2), "2,3");
    EXPECT_EQ(Grid->Row(), 3);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Grid->Cells(2, 2), "2,2");
    EXPECT_EQ(Grid->Row(), 2);
    // Without the switch Ctrl+Down moves nothing.
    Grid->Navigation()->SetCursorMoveRows(false);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Grid->Cells(2, 2), "2,2");
}

// A selection of two rows, made with Shift+Down: Ctrl+Down and Ctrl+Up
// move both rows one place, the selection with them (over every column
// after the fixed one); at the first data row Ctrl+Up moves nothing. A
// Delete after the keys takes a row the user picked.
TEST_F(ExGridKeysTest, CursorMoveRowsMovesASelectionOfTwoRowsOnePlace)
{
    Grid->Navigation()->SetCursorMoveRows(true);
    Grid->Navigation()->SetAllowDeleteRow(true);
    // Range selection lets Shift+Down widen the selection to rows 2 and 3 before the rows move.
    SetOption(goRangeSelect, true);
    At(2, 2);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(Grid->Selection(), (TGridRect{2, 2, 2, 3}));
    struct TStep {
        Qt::Key K;
        const char* Column;
        TGridRect Selection;
    };
    // Traced: rows 2 and 3 go down one, row 4 takes their place at 2, and the selection spans
    // columns 1..4, rows 3..4; Up returns them; Up again puts them at rows 1..2 with row 1 below
    // them at 3; the last Up, at the first data row, changes nothing.
    const TStep Steps[] = {
        {Qt::Key_Down, "2,0 2,1 2,4 2,2 2,3 2,5", {1, 3, 4, 4}},
        {Qt::Key_Up, "2,0 2,1 2,2 2,3 2,4 2,5", {1, 2, 4, 3}},
        {Qt::Key_Up, "2,0 2,2 2,3 2,1 2,4 2,5", {1, 1, 4, 2}},
        {Qt::Key_Up, "2,0 2,2 2,3 2,1 2,4 2,5", {1, 1, 4, 2}},
    };
    for (const TStep& S : Steps) {
        Key(S.K, Qt::ControlModifier);
        EXPECT_EQ(Column(2), S.Column);
        EXPECT_EQ(Grid->Selection(), S.Selection);
    }
    // Delete takes one of the two selected rows, so either "2,2" or "2,3" is gone and both results
    // pass; the row count drops from 6 to 5.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Grid->RowCount(), 5);
    const String Left = Column(2);
    EXPECT_TRUE(Left == "2,0 2,3 2,1 2,4 2,5" || Left == "2,0 2,2 2,1 2,4 2,5") << Left.toStdString();
}

// Above the floating footer's row Ctrl+Down moves no row, of one or two
// selected, nor the selection: the footer's row stays the last.
TEST_F(ExGridKeysTest, CursorMoveRowsMovesNoRowBelowTheFloatingFooter)
{
    Grid->Navigation()->SetCursorMoveRows(true);
    SetOption(goRangeSelect, true);
    // The floating footer is the last row, 5, so from row 4, or rows 3..4, Ctrl+Down would move
    // into it: the column and the selection must stay as they were.
    Grid->FloatingFooter()->SetVisible(true);
    for (const bool Two : {false, true}) {
        At(2, Two ? 3 : 4);
        if (Two)
            Key(Qt::Key_Down, Qt::ShiftModifier);
        const TGridRect Before = Grid->Selection();
        Key(Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(Column(2), "2,0 2,1 2,2 2,3 2,4 2,5") << Two;
        EXPECT_EQ(Grid->Selection(), Before) << Two;
    }
}

TEST_F(ExGridKeysTest, AppendOnArrowDownAsksOnCanAddRow)
{
    Grid->Navigation()->SetAppendOnArrowDown(true);
    bool Allow = false;
    QList<Integer> Added;
    // The handler reads Allow by reference, so flipping it between the two Downs changes the
    // answer without rebinding. Refused, the count stays 6 and OnAutoAddRow is not called;
    // allowed, row 6 is added empty, reported, and the cursor moves onto it.
    Grid->OnCanAddRow = [&](TObject*, bool& CanAdd) { CanAdd = Allow; };
    Grid->OnAutoAddRow = [&](TObject*, Integer ARow) { Added << ARow; };
    At(2, 5);
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid->RowCount(), 6);
    EXPECT_TRUE(Added.isEmpty());

    Allow = true;
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid->RowCount(), 7);
    EXPECT_EQ(Added, QList<Integer>{6});
    EXPECT_EQ(Grid->Cells(2, 6), "");
    EXPECT_EQ(Grid->Row(), 6);
}

TEST_F(ExGridKeysTest, AutoAddRowKeepsTheFixedFooterBelowTheNewRow)
{
    // Row 5 becomes a fixed footer holding "sum"; AutoAddRow, called with the cursor on row 4,
    // puts the new empty row at 5 and the footer at 6, and moves the cursor to the new row.
    Grid->SetFixedFooters(1);
    Grid->SetCells(2, 5, "sum");
    Grid->MoveToCell(2, 4);
    Grid->AutoAddRow();
    EXPECT_EQ(Grid->RowCount(), 7);
    EXPECT_EQ(Grid->Cells(2, 6), "sum");
    EXPECT_EQ(Grid->Cells(2, 5), "");
    EXPECT_EQ(Grid->Cells(2, 4), "2,4");
    EXPECT_EQ(Grid->Row(), 5);
}

TEST_F(ExGridKeysTest, InsertAndDeleteWithTheirSwitchesAndCanEvents)
{
    struct TCase {
        Qt::Key K;
        bool Allow;
        TInsertPosition Position;
        Integer Rows;
        Integer EmptyRow; // -1: none
    };
    // Refused by the can event, neither key changes the row count; allowed, Insert adds an empty
    // row at 3 before or at 4 after and the cursor goes to it, while Delete drops row 3 so (2,3)
    // shows "2,4". EmptyRow -1 skips the empty-row check.
    const std::vector<TCase> Cases = {
        {Qt::Key_Insert, false, pInsertBefore, 6, -1},
        {Qt::Key_Insert, true, pInsertBefore, 7, 3},
        {Qt::Key_Insert, true, pInsertAfter, 7, 4},
        {Qt::Key_Delete, false, pInsertBefore, 6, -1},
        {Qt::Key_Delete, true, pInsertBefore, 5, -1},
    };
    for (const TCase& C : Cases) {
        // The previous case may have added or deleted a row, so the count and texts are put back
        // first.
        Grid->SetRowCount(6);
        Fill();
        Grid->Navigation()->SetAllowInsertRow(true);
        Grid->Navigation()->SetAllowDeleteRow(true);
        Grid->Navigation()->SetInsertPosition(C.Position);
        // The filter is on while each key runs, and the check below reads it after the key.
        Grid->SetFilterActive(true);
        QList<Integer> Asked;
        Grid->OnCanInsertRow = [&](TObject*, Integer ARow, bool& Can) {
            Asked << ARow;
            Can = C.Allow;
        };
        Grid->OnCanDeleteRow = [&](TObject*, Integer ARow, bool& Can) {
            Asked << ARow;
            Can = C.Allow;
        };
        At(2, 3);
        Key(C.K);
        // The can event is asked once, for the cursor's row 3, whether it allows or refuses.
        EXPECT_EQ(Asked, QList<Integer>{3}) << C.K << C.Allow;
        EXPECT_EQ(Grid->RowCount(), C.Rows) << C.K << C.Allow;
        EXPECT_TRUE(Grid->FilterActive()) << "the filter state is restored";
        if (C.EmptyRow >= 0) {
            EXPECT_EQ(Grid->Cells(2, C.EmptyRow), "");
            EXPECT_EQ(Grid->Row(), C.EmptyRow);
        }
        if (C.K == Qt::Key_Delete && C.Allow)
            EXPECT_EQ(Grid->Cells(2, 3), "2,4");
        // Off again before the next case resizes and refills the grid.
        Grid->SetFilterActive(false);
    }
}

TEST_F(ExGridKeysTest, KeypadPointTypesTheUsersSeparator)
{
    // FormatSettings is shared by the whole process, so its separator is saved here and put back
    // at the end.
    const Char Saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u',';
    SetOption(goEditing, true);
    // With the Excel-style switch and a comma separator, the keypad's point starts the editor with
    // ","; Escape closes it before the next cell.
    Grid->SetExcelStyleDecimalSeparator(true);
    At(2, 2);
    Key(Qt::Key_Period, Qt::KeypadModifier);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), ",");
    Key(Qt::Key_Escape);
    // The main keyboard's point stays a point.
    At(3, 2);
    Key(Qt::Key_Period);
    ASSERT_NE(Grid->InplaceEditor(), nullptr);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), ".");
    FormatSettings.DecimalSeparator = Saved;
}

TEST_F(ExGridKeysTest, TabOnTheLastCellHandsTabToTheParent)
{
    SetOption(goTabs, true);
    // At the last data cell (4,5) TabToNextCell returns false, puts the cursor on (1,1) and hands
    // Tab to the parent, so the edit has the focus once events are processed.
    Grid->Navigation()->SetTabToNextAtEnd(true);
    At(4, 5);
    EXPECT_FALSE(Grid->TabToNextCell(false));
    EXPECT_EQ(Current(), TPoint(1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(Other->Focused());
    // Elsewhere Tab stays in the grid.
    At(2, 2);
    EXPECT_TRUE(Grid->TabToNextCell(false));
    EXPECT_EQ(Current(), TPoint(3, 2));
}

TEST_F(ExGridKeysTest, TabWithoutAnyCellThatMayTakeTheFocusReturns)
{
    SetOption(goEditing, true);
    SetOption(goTabs, true);
    Integer Asked = 0;
    // Every cell is refused, so Tab finds nowhere to go: TabToNextCell returns true with either
    // argument and leaves the cursor on (2,2), having asked at least once; with TabToNextAtEnd it
    // returns false, the cursor still not moving.
    Grid->OnCanEditCell = [&](TObject*, Integer, Integer, bool& CanEdit) {
        ++Asked;
        CanEdit = false;
    };
    At(2, 2);
    EXPECT_TRUE(Grid->TabToNextCell(false));
    EXPECT_EQ(Current(), TPoint(2, 2));
    EXPECT_TRUE(Grid->TabToNextCell(true));
    EXPECT_EQ(Current(), TPoint(2, 2));
    EXPECT_GT(Asked, 0);
    Grid->Navigation()->SetTabToNextAtEnd(true);
    EXPECT_FALSE(Grid->TabToNextCell(false));
    EXPECT_EQ(Current(), TPoint(2, 2));
}

TEST_F(ExGridKeysTest, TabSkipsReadOnlyCellsWhileEditing)
{
    SetOption(goEditing, true);
    SetOption(goTabs, true);
    // AdvanceAutoEdit is off, so Tab moves without opening an editor; column 3 refuses editing, so
    // Tab from column 2 lands on column 4.
    Grid->Navigation()->SetAdvanceAutoEdit(false);
    Grid->OnCanEditCell = [](TObject*, Integer, Integer ACol, bool& CanEdit) { CanEdit = ACol != 3; };
    At(2, 2);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Current(), TPoint(4, 2));
}

TEST_F(ExGridKeysTest, SpaceTogglesAnEditableCheckBoxOnly)
{
    Grid->AddCheckBox(2, 2, false, true);
    Grid->AddCheckBox(3, 2, false, true);
    // OnCanEditCell refuses column 3, so Space checks (2,2), leaves (3,2) at CheckFalse, and
    // OnCheckBoxClick runs for column 2 only.
    Grid->OnCanEditCell = [](TObject*, Integer, Integer ACol, bool& CanEdit) { CanEdit = ACol != 3; };
    QList<Integer> Clicked;
    Grid->OnCheckBoxClick = [&](TObject*, Integer ACol, Integer, bool) { Clicked << ACol; };
    SetOption(goEditing, true);
    At(2, 2);
    Key(Qt::Key_Space);
    EXPECT_EQ(Grid->Cells(2, 2), Grid->CheckTrue());
    At(3, 2);
    Key(Qt::Key_Space);
    EXPECT_EQ(Grid->Cells(3, 2), Grid->CheckFalse());
    EXPECT_EQ(Clicked, QList<Integer>{2});
}

TEST_F(ExGridKeysTest, AltGrGivesNoAltInTheShiftState)
{
    QList<bool> AltSeen;
    // Only Down is recorded: Alt alone gives ssAlt, Alt with GroupSwitchModifier, as AltGr is sent
    // here, does not.
    Grid->OnKeyDown = [&](TObject*, Word& K, TShiftState Shift) {
        if (K == VK_DOWN)
            AltSeen << Shift.Contains(ssAlt);
    };
    At(2, 2);
    Key(Qt::Key_Down, Qt::AltModifier);
    Key(Qt::Key_Down, Qt::AltModifier | Qt::GroupSwitchModifier);
    EXPECT_EQ(AltSeen, (QList<bool>{true, false}));
}

TEST_F(ExGridKeysTest, FocusQueriesFollowEditingAndTheSelectCellEvent)
{
    // For row 2 the first and last focus columns are the first and last data columns, 1 and 4.
    EXPECT_EQ(Grid->FirstFocusCol(2), 1);
    EXPECT_EQ(Grid->LastFocusCol(2), 4);
    // Can is and-ed with what the grid passes in, so the handler only narrows the grid's own
    // answer: refusing 1 and 4 leaves 2 and 3.
    Grid->OnSelectCell = [](TObject*, Integer ACol, Integer, bool& Can) { Can = Can && ACol != 1 && ACol != 4; };
    EXPECT_EQ(Grid->FirstFocusCol(2), 2);
    EXPECT_EQ(Grid->LastFocusCol(2), 3);
    // Cleared, so the -1 below comes from OnCanEditCell alone: with editing on and no cell
    // editable neither query finds a column.
    Grid->OnSelectCell = nullptr;
    SetOption(goEditing, true);
    Grid->OnCanEditCell = [](TObject*, Integer, Integer, bool& CanEdit) { CanEdit = false; };
    EXPECT_EQ(Grid->FirstFocusCol(2), -1);
    EXPECT_EQ(Grid->LastFocusCol(2), -1);
}

// A column grid shaped like the port grid: a read-only column between
// editable ones, editing on. Enter reaches OnKeyPress on the read-only cell
// and opens the editor on an editable one.
TEST(ExGridKeysColumnGridTest, EnterReachesOnKeyPress)
{
    // One fixed row and column; column 2 read-only and editing on make (2,1) a read-only and (1,1)
    // an editable data cell.
    TGridOnForm<TExColumnGrid> F;
    TExColumnGrid* Grid = F.Grid;
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    Grid->Columns()->Items(2)->SetReadOnly(true);
    Grid->SetOptions(Grid->Options() + TGridOptions{goEditing});
    QList<Integer> Presses;
    Grid->OnKeyPress = [&](TObject*, Char& K) { Presses << K.unicode(); };
    ShowWithFocus(F.Form.get(), Grid);
    Grid->MoveToCell(2, 1);
    Grid->SetFocus();
    // Return on the read-only cell reaches OnKeyPress as 13 and opens no editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Presses, QList<Integer>{13});
    EXPECT_FALSE(Grid->EditorMode());

    Grid->MoveToCell(1, 1);
    Grid->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible());
}

} // namespace
