// Grids: keyboard, mouse, wheel, sizing and moving by dragging.
#include "rtl/Grids.h"

#include <QApplication>

#include <algorithm>

namespace {

// Timer of the grid window that scrolls while a drag leaves the cells.
constexpr UINT_PTR GridsDragTimer = 1;
// Period of the drag timer in milliseconds. While a selection or a move drag leaves the cells,
// each tick scrolls at most one column and one row (ScrollForDrag).
constexpr UINT GridsDragInterval = 60;
// One wheel notch. DoMouseWheel turns the wheel delta it gathers into one step per this amount, so
// finer wheels step only once their deltas add up to it.
constexpr Integer GridsWheelDelta = 120;

} // namespace

// ---------------------------------------------------------------- keyboard

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift)
{
    // When the base call leaves Key at 0, the grid does nothing more with the key.
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0)
        return;
    const bool Ctrl = Shift.Contains(ssCtrl);
    const bool RowSelect = FOptions.Contains(goRowSelect);
    // At least 1, so PageUp and PageDown still move when no whole row is visible.
    const Integer Page = std::max(VisibleRowCount(), 1);
    // The cursor and the view are changed on copies. They are clamped and applied only after the
    // switch.
    TGridCoord Cur = FCurrent;
    TGridCoord TopLeft = FTopLeft;
    bool Move = true;
    // Shift extends the selection only with goRangeSelect. It is passed negated to MoveColRow at
    // the end.
    bool Extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect);
    switch (Key) {
    case VK_UP:
    case VK_DOWN:
        if (Ctrl)
            return;
        Cur.Y += Key == VK_UP ? -1 : 1;
        break;
    case VK_LEFT:
    case VK_RIGHT: {
        const Integer Step = Key == VK_LEFT ? -1 : 1;
        // In row-select mode Left and Right scroll the view by one column and leave the current
        // cell alone (Move is false).
        if (RowSelect) {
            if (Ctrl)
                return;
            TopLeft.X += Step;
            Move = false;
        } else if (Ctrl) {
            // Ctrl jumps to the first or last visible column. For example, with TopLeft.X 3 and 5
            // visible columns, Ctrl+Right gives column 7.
            Cur.X = Key == VK_LEFT ? FTopLeft.X : FTopLeft.X + std::max(VisibleColCount(), 1) - 1;
        } else {
            Cur.X += Step;
        }
        break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        const Integer Step = Key == VK_PRIOR ? -Page : Page;
        if (Ctrl) {
            // Ctrl goes to the first or last visible row. Otherwise the cursor and the top row
            // move together, so the cursor keeps its place on screen.
            Cur.Y = Key == VK_PRIOR ? FTopLeft.Y : FTopLeft.Y + Page - 1;
        } else {
            Cur.Y += Step;
            TopLeft.Y += Step;
        }
        break;
    }
    case VK_HOME:
    case VK_END: {
        const bool Home = Key == VK_HOME;
        // Ctrl or row-select moves the row to the first non-fixed or the last row. Without
        // row-select the column moves too, so plain Home and End change only the column.
        if (Ctrl || RowSelect)
            Cur.Y = Home ? FFixedRows : FRowCount - 1;
        if (!RowSelect)
            Cur.X = Home ? FFixedCols : FColCount - 1;
        break;
    }
    case VK_TAB:
        if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt))
            return;
        Cur = NextTabCell(Shift.Contains(ssShift));
        // Shift picks the tab direction here and must not also extend the selection.
        Extend = false;
        break;
    case VK_F2:
        if (FOptions.Contains(goEditing))
            SetEditorMode(true);
        return;
    case VK_ESCAPE:
        // Leaves the editor with the text the cell had when it opened.
        if (EditorShowing()) {
            FInplaceEdit->SetText(FEditOriginal);
            // With goAlwaysShowEditor the editor stays open with its restored text selected.
            if (FOptions.Contains(goAlwaysShowEditor))
                FInplaceEdit->SelectAll();
            else
                HideEditor();
        }
        return;
    default:
        return;
    }
    // The view moved only for row-select Left and Right or for paging.
    if (TopLeft != FTopLeft) {
        const TGridCoord Max = MaxTopLeft();
        // The bounds never pull back a view that already lies past MaxTopLeft. It may only move
        // toward it. For example, with Max.Y 10 and top row 12, PageUp by 5 gives 7, but PageDown
        // gives max(10, 12), so it stays 12.
        const Integer MaxLeft = std::max(Max.X, FTopLeft.X);
        const Integer MaxTop = std::max(Max.Y, std::min(FTopLeft.Y, TopLeft.Y));
        MoveTopLeft(std::clamp(TopLeft.X, FFixedCols, MaxLeft), std::clamp(TopLeft.Y, FFixedRows, MaxTop));
    }
    if (!Move)
        return;
    // In row-select mode the column is pinned to the first non-fixed one.
    Cur.X = RowSelect ? FFixedCols : std::clamp(Cur.X, FFixedCols, FColCount - 1);
    Cur.Y = std::clamp(Cur.Y, FFixedRows, FRowCount - 1);
    if (Cur != FCurrent)
        MoveColRow(Cur.X, Cur.Y, !Extend, true);
}

void TCustomGrid::KeyPress(Char& Key)
{
    TCustomControl::KeyPress(Key);
    // Enter toggles the editor unless it is always shown. Key is zeroed so nothing after the grid
    // handles it.
    if (Key == QChar(13) && FOptions.Contains(goEditing) && !FOptions.Contains(goAlwaysShowEditor)) {
        if (FEditorMode)
            HideEditor();
        else
            ShowEditor();
        Key = QChar(0);
    }
}

void TCustomGrid::WMChar(TWMKey& Message)
{
    const char16_t Ch = char16_t(Message.CharCode);
    // Backspace and every printable character except DEL (127) open the editor with that
    // character. Other control characters go to the base.
    if (FOptions.Contains(goEditing) && !EditorShowing() && (Ch == 8 || (Ch >= 32 && Ch != 127)))
        ShowEditorChar(QChar(Ch));
    else
        TCustomControl::WMChar(Message);
}

void TCustomGrid::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Arrows are always kept. Tab is kept only with goTabs, and characters only with goEditing.
    // The widget lets Tab move the focus away unless DLGC_WANTTAB is set.
    Message.Result = DLGC_WANTARROWS;
    if (FOptions.Contains(goTabs))
        Message.Result |= DLGC_WANTTAB;
    if (FOptions.Contains(goEditing))
        Message.Result |= DLGC_WANTCHARS;
}

void TCustomGrid::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::WMKillFocus(TMessage& Message)
{
    TCustomControl::WMKillFocus(Message);
    InvalidateGrid();
}

// ---------------------------------------------------------------- mouse

void TCustomGrid::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                  Integer& SizingOfs)
{
    // Borders are dragged in the fixed cells: column borders in the fixed
    // rows, row borders in the fixed columns.
    State = gsNormal;
    // Outputs are reset, so a point on no border gives gsNormal and index -1.
    Index = -1;
    SizingPos = 0;
    SizingOfs = 0;
    Integer Border = 0;
    // Column borders are tested first. A point in the corner of the fixed cells that lies on both
    // kinds of border sizes the column.
    if (FOptions.Contains(goColSizing) && FFixedRows > 0 && Y >= 0 && Y < AxisFixedExtent(true)) {
        Index = AxisSizingIndex(false, X, Border);
        if (Index >= 0)
            State = gsColSizing;
    }
    if (State == gsNormal && FOptions.Contains(goRowSizing) && FFixedCols > 0 && X >= 0 &&
        X < AxisFixedExtent(false)) {
        Index = AxisSizingIndex(true, Y, Border);
        if (Index >= 0)
            State = gsRowSizing;
    }
    if (State == gsNormal)
        return;
    // SizingOfs keeps the border's distance from the pointer. With the border at 100 and a press
    // at 98, Ofs is 2, and DragTo places the border at 152 when the pointer reaches 150.
    SizingPos = Border;
    SizingOfs = Border - (State == gsColSizing ? X : Y);
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The grid raises Click itself when a selection ends.
    FControlState.Exclude(csClicked);
    // The focus is taken only if neither the grid nor its editor holds it.
    if (!Focused() && !EditorHasFocus() && CanFocus())
        SetFocus();
    if (Button == mbLeft && FGridState == gsNormal) {
        const TGridCoord Cell = MouseCoord(X, Y);
        const bool Normal = Cell.X >= FFixedCols && Cell.Y >= FFixedRows;
        // A double-click only opens the editor, on a non-fixed cell. It starts no drag.
        if (Shift.Contains(ssDouble)) {
            if (Normal && FOptions.Contains(goEditing))
                ShowEditor();
        } else {
            TGridState State;
            Integer Index, Pos, Ofs;
            CalcSizingState(X, Y, State, Index, Pos, Ofs);
            if (State != gsNormal) {
                // The editor is hidden while a border is dragged.
                HideEdit();
                FGridState = State;
                FSizingIndex = Index;
                FSizingPos = Pos;
                FSizingOfs = Ofs;
                InvalidateGrid();
            } else if (Cell.X >= 0 && Cell.Y >= 0) {
                // A press in the fixed rows over a non-fixed column starts a column move. FMovePos
                // starts at the column itself, so a release without moving changes nothing.
                if (Cell.Y < FFixedRows && Cell.X >= FFixedCols && FOptions.Contains(goColMoving)) {
                    FGridState = gsColMoving;
                    FMoveIndex = FMovePos = Cell.X;
                } else if (Cell.X < FFixedCols && Cell.Y >= FFixedRows && FOptions.Contains(goRowMoving)) {
                    FGridState = gsRowMoving;
                    FMoveIndex = FMovePos = Cell.Y;
                } else if (Normal) {
                    // A second press on the current cell opens the editor.
                    if (FOptions.Contains(goEditing) && Cell == FCurrent && !Shift.Contains(ssShift) &&
                        !FOptions.Contains(goRowSelect)) {
                        ShowEditor();
                    } else {
                        MoveColRow(Cell.X, Cell.Y, !(Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect)),
                                   true);
                        FGridState = gsSelecting;
                    }
                }
                // Only move and selection drags reach this point, so sizing never starts the
                // timer.
                if (FGridState != gsNormal)
                    SetTimer(GridsDragTimer, GridsDragInterval);
            }
            // Pressing may have scrolled: the point is worked out again only
            // once the pointer moves.
            FDragPoint = TPoint(X, Y);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::DragTo(Integer X, Integer Y)
{
    switch (FGridState) {
    case gsSelecting: {
        // The target is computed per axis, so a pointer past the cells on one axis still selects
        // along the other.
        const TGridCoord C{AxisDragTarget(false, X), AxisDragTarget(true, Y)};
        // Fixed cells and the current cell are skipped. Without goRangeSelect the drag moves a
        // single current cell.
        if (C.X >= FFixedCols && C.Y >= FFixedRows && C != FCurrent)
            MoveColRow(C.X, C.Y, !FOptions.Contains(goRangeSelect), true);
        break;
    }
    case gsColSizing:
    case gsRowSizing: {
        const bool Rows = FGridState == gsRowSizing;
        // The border stays at least one pixel past the cell's start. With the start at 40 and the
        // pointer plus offset at 20, it is 41, a size of 1.
        const Integer Start = std::max(AxisPos(Rows, FSizingIndex), 0);
        FSizingPos = std::max((Rows ? Y : X) + FSizingOfs, Start + 1);
        InvalidateGrid();
        break;
    }
    case gsColMoving:
    case gsRowMoving: {
        const bool Rows = FGridState == gsRowMoving;
        const Integer Target = AxisDragTarget(Rows, Rows ? Y : X);
        // The grid is repainted only when the drop place changes.
        if (Target != FMovePos) {
            FMovePos = Target;
            InvalidateGrid();
        }
        break;
    }
    default:
        break;
    }
}

void TCustomGrid::CancelLostDrag(bool ButtonDown)
{
    if (FGridState == gsNormal)
        return;
    const QWidget* Popup = QApplication::activePopupWidget();
    // The drag is dropped when the button is no longer held, or when a pop-up of another window is
    // active. WM_CANCELMODE ends it through EndDragState(false).
    if (!ButtonDown || (Popup && Popup != Handle()->window()))
        Perform(WM_CANCELMODE, 0, 0);
}

void TCustomGrid::WMMouseMove(TWMMouse& Message)
{
    CancelLostDrag(Message.Keys & MK_LBUTTON);
    TCustomControl::WMMouseMove(Message);
}

void TCustomGrid::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    // FDragPoint filters repeated positions, so DragTo runs once per distinct point.
    if (FGridState != gsNormal && TPoint(X, Y) != FDragPoint) {
        FDragPoint = TPoint(X, Y);
        DragTo(X, Y);
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::EndDragState(bool Apply)
{
    const TGridState State = FGridState;
    // The state is reset and the timer killed before any size or move is applied, so code those
    // calls run sees no drag going on.
    FGridState = gsNormal;
    KillTimer(GridsDragTimer);
    if (State == gsNormal)
        return;
    InvalidateGrid();
    if (!Apply)
        return;
    switch (State) {
    case gsColSizing:
    case gsRowSizing: {
        const bool Rows = State == gsRowSizing;
        const Integer Start = AxisPos(Rows, FSizingIndex);
        // A negative start means the cell has no position on screen, and then nothing is applied.
        if (Start < 0)
            break;
        const Integer Size = std::max(FSizingPos - Start, 1);
        if (Rows)
            SetRowHeights(FSizingIndex, Size);
        else
            SetColWidths(FSizingIndex, Size);
        break;
    }
    case gsColMoving:
        // A drop into the fixed columns or back at the same place changes nothing.
        if (FMovePos >= FFixedCols && FMovePos != FMoveIndex)
            MoveColumn(FMoveIndex, FMovePos);
        break;
    case gsRowMoving:
        if (FMovePos >= FFixedRows && FMovePos != FMoveIndex)
            MoveRow(FMoveIndex, FMovePos);
        break;
    default:
        break;
    }
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The state is saved because EndDragState resets it. Click follows only a selection, which
    // MouseDown kept the base from raising.
    const TGridState State = FGridState;
    if (State != gsNormal) {
        if (TPoint(X, Y) != FDragPoint)
            DragTo(X, Y);
        EndDragState(true);
        if (State == gsSelecting)
            Click();
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::WMCancelMode(TMessage& Message)
{
    // A cancelled drag is discarded: no size or move is applied.
    EndDragState(false);
    TCustomControl::WMCancelMode(Message);
}

void TCustomGrid::ScrollForDrag(Integer X, Integer Y)
{
    // Outside the scrollable cells the view follows the pointer, one
    // column (row) a tick.
    TGridCoord TopLeft = FTopLeft;
    // Column moves scroll only sideways and row moves only up and down. A selection scrolls both
    // ways.
    const bool Cols = FGridState != gsRowMoving;
    const bool Rows = FGridState != gsColMoving;
    if (Cols) {
        // The pointer over the fixed columns scrolls back, and past the client's right edge it
        // scrolls on.
        if (X < AxisFixedExtent(false))
            --TopLeft.X;
        else if (X >= AxisClient(false))
            ++TopLeft.X;
    }
    if (Rows) {
        if (Y < AxisFixedExtent(true))
            --TopLeft.Y;
        else if (Y >= AxisClient(true))
            ++TopLeft.Y;
    }
    if (TopLeft == FTopLeft)
        return;
    const TGridCoord Max = MaxTopLeft();
    // The upper bounds are at least the fixed counts, so the clamp's bounds stay ordered when all
    // cells fit.
    MoveTopLeft(std::clamp(TopLeft.X, FFixedCols, std::max(Max.X, FFixedCols)),
                std::clamp(TopLeft.Y, FFixedRows, std::max(Max.Y, FFixedRows)));
    // The drag target is worked out again for the cells now under the pointer.
    DragTo(X, Y);
}

void TCustomGrid::WMTimer(TWMTimer& Message)
{
    if (Message.TimerID != GridsDragTimer) {
        TCustomControl::WMTimer(Message);
        return;
    }
    // A negative GetAsyncKeyState means the button is held. A release missed outside the grid
    // cancels the drag.
    CancelLostDrag(GetAsyncKeyState(VK_LBUTTON) < 0);
    // Sizing drags never scroll the view.
    if (FGridState != gsSelecting && FGridState != gsColMoving && FGridState != gsRowMoving)
        return;
    // A timer tick carries no point, so the cursor is read and mapped to client coordinates.
    const TPoint P = ScreenToClient(Mouse->CursorPos());
    ScrollForDrag(P.X, P.Y);
}

// ---------------------------------------------------------------- wheel

bool TCustomGrid::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    bool Result = TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
    // Once the base reports the wheel handled, the grid takes no steps.
    if (Result)
        return true;
    // Whole notches, one step each; what is left waits for the next turn.
    FWheelAccumulator += WheelDelta;
    // Deltas of +40 three times give one step up on the third. A delta of -200 gives one step down
    // and keeps -80.
    while (std::abs(FWheelAccumulator) >= GridsWheelDelta) {
        if (FWheelAccumulator < 0) {
            FWheelAccumulator += GridsWheelDelta;
            Result = DoMouseWheelDown(Shift, MousePos);
        } else {
            FWheelAccumulator -= GridsWheelDelta;
            Result = DoMouseWheelUp(Shift, MousePos);
        }
    }
    // Any nonzero delta counts as handled, even a part notch that took no step.
    return Result || WheelDelta != 0;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, Shift, MousePos, Handled);
    if (!Handled) {
        // The row stops at the last one. If the current row is fixed, it goes to the first
        // non-fixed row.
        if (FCurrent.Y < FRowCount - 1)
            SetRow(std::max(FCurrent.Y + 1, FFixedRows));
        Handled = true;
    }
    return Handled;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, Shift, MousePos, Handled);
    if (!Handled) {
        // The row stops at the first non-fixed row.
        if (FCurrent.Y > FFixedRows)
            SetRow(std::min(FCurrent.Y - 1, FRowCount - 1));
        Handled = true;
    }
    return Handled;
}
