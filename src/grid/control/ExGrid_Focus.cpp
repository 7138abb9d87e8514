// The string grid gaining and losing the focus, following its window's size
// (synchronised and stretched columns), refusing sizes through its events,
// reacting to scrolling and zooming all widths and heights at once.
#include "grid/control/ExGrid.h"

#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_RichEdit.h"
#include "grid/control/ExGrid_Settings.h"

#include <cmath>

namespace {

constexpr Integer ZoomLimit = 10;
// The sizing events look at the cell this far left of and above the pointer.
constexpr Integer SizingLookBack = 6;

} // namespace

// ---------------------------------------------------------------- focus

void TExStringGrid::DoEnter()
{
    // While FBlockFocus is set, entering does nothing: the base entry handling is skipped and no
    // old cell text is stored.
    if (FBlockFocus)
        return;
    // The current cell is not selected again on entry: that set the editing
    // state from the cell the focus arrives on before a click or FocusCell
    // moved on, and edits of the column grids then reached the wrong field.
    try {
        // The current cell's text is stored as the old text on both paths. If the base entry
        // throws, it is stored before rethrowing, so the cell the focus lands on is always
        // recorded.
        TBaseGrid::DoEnter();
    } catch (...) {
        StoreOldCellText(Col(), Row());
        throw;
    }
    StoreOldCellText(Col(), Row());
}

void TExStringGrid::DoExit()
{
    // While FBlockKill is set, leaving is ignored entirely: FSelChange survives and the base exit
    // handling does not run.
    if (FBlockKill)
        return;
    // A selection changed while disjunct row selection is active is turned into a row selection
    // before the focus leaves. FSelChange is then cleared, so the next exit does not convert it
    // again.
    if (FSelChange && FMouseActions->DisjunctRowSelect())
        SelectionToRowSelect(false);
    FSelChange = false;
    TBaseGrid::DoExit();
}

bool TExStringGrid::FocusCellInView()
{
    // The upper bounds are inclusive, so the partly visible column or row just past the last fully
    // visible one still counts. For example, with LeftCol 2 and VisibleColCount 5, columns 2 to 7
    // pass.
    return Col() >= LeftCol() && Col() <= LeftCol() + VisibleColCount() && Row() >= TopRow() &&
           Row() <= TopRow() + VisibleRowCount();
}

void TExStringGrid::WMSetFocus(TMessage& Message)
{
    // While InvokedFocusChange is set, even the base focus handling is skipped.
    if (InvokedFocusChange)
        return;
    TBaseGrid::WMSetFocus(Message);
    const Integer RealCol = RealColIndex(Col());
    // A cell with a check box never opens an editor on focus, and no merged-cell repaint happens.
    if (HasCheckBox(RealCol, Row()))
        return;
    if (FInplaceRichEdit && FInplaceRichEdit->Visible())
        HideInplaceEdit();
    // While a row or column is being moved, the editor is not opened, so the drag is not
    // interrupted.
    const bool Moving = FGridState == gsRowMoving || FGridState == gsColMoving;
    // The open point of the design: the question starts from an editable
    // cell, so only the cell's own answer keeps the editor closed.
    bool CanEdit = true;
    if (TInplaceEdit* Editor = InplaceEditor()) {
        // For WM_SETFOCUS, WParam is the window that lost the focus. When that is the inplace
        // editor itself, the focus is coming back from it, and the editor is not reopened.
        const bool FromEditor = Message.WParam != 0 && reinterpret_cast<HWND>(Message.WParam) == Editor->Handle();
        if (!FromEditor && !Moving && FNavigation->AlwaysEdit() && QueryCellEditor(RealCol, Row()) == edNormal) {
            CanEditCell(RealCol, Row(), CanEdit);
            if (FocusCellInView() && CanEdit) {
                // Setting Result to 0 and returning early skips the merged-cell repaint below,
                // because the editor now covers the cell.
                ShowInplaceEdit();
                Message.Result = 0;
                return;
            }
        }
    } else if (FNavigation->AlwaysEdit()) {
        // With no editor created yet, only combo box cells open one here. They do so only when
        // direct editing is off and the drop-down button is not permanently shown.
        CanEditCell(RealCol, Row(), CanEdit);
        if (FocusCellInView() && CanEdit && !FMouseActions->DirectEdit() &&
            !FControlLook->DropDownAlwaysVisible() && HasComboBox(RealCol, Row()))
            ShowInplaceEdit();
    }
    if (IsMergedCell(Col(), Row()))
        RepaintCell(Col(), Row());
}

void TExStringGrid::WMKillFocus(TMessage& Message)
{
    if (FBlockKill) {
        // Result 1 marks the message as handled, and the base kill-focus handling is skipped.
        Message.Result = 1;
        return;
    }
    TBaseGrid::WMKillFocus(Message);
    if (IsMergedCell(Col(), Row()))
        RepaintCell(Col(), Row());
    // FCtrlXY holds a real column index. It is converted back to a display column so the cell
    // painted while Ctrl was held is redrawn without that state.
    if (FCtrlDown) {
        FCtrlDown = false;
        RepaintCell(DisplColIndex(FCtrlXY.X), FCtrlXY.Y);
    }
}

// ---------------------------------------------------------------- sizing

void TExStringGrid::InitOrigColSizes()
{
    // The widths and the grid width are snapshotted together. SynchColumnWidths always scales from
    // this snapshot, not from the current widths, so repeated resizes do not pile up rounding.
    FOrigColSizes->Clear();
    for (Integer C = 0; C < ColCount(); ++C)
        FOrigColSizes->Add(ColWidths(C));
    FOldSize = Width();
}

void TExStringGrid::SetIntegralHeight(bool Value)
{
    FIntegralHeight = Value;
    // The current bounds are applied again so sizing runs with the new FIntegralHeight.
    SetBounds(Left(), Top(), Width(), Height());
}

void TExStringGrid::SynchColumnWidths(Integer W)
{
    HideInplaceEdit();
    // The factor is new width over snapshot width, with 2 added to W for a single border. For
    // example, a 100-pixel column, FOldSize 400, W 500 and no border give F 1.25 and a width of
    // 125.
    const Double F = BorderStyle() == bsSingle ? Double(W + 2) / FOldSize : Double(W) / FOldSize;
    const bool NormalOnly = FColumnSize->SynchNormalCellsOnly();
    const Integer First = NormalOnly ? TBaseGrid::FixedCols() : 0;
    // In normal-cells-only mode, the left fixed columns and the FFixedRightCols right fixed
    // columns keep their widths. Columns beyond the snapshot are skipped.
    const Integer Last = NormalOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
    for (Integer C = First; C <= Last; ++C)
        if (C < FOrigColSizes->Count())
            // Halves go to the even width.
            SetColWidths(C, Integer(std::nearbyint(FOrigColSizes->Items(C) * F)));
}

bool TExStringGrid::StretchOnSize()
{
    // No stretching happens unless Stretch is on and the scroll bars are not forced, or are forced
    // only vertically.
    if (!FColumnSize->Stretch() || (FScrollBarAlways != saNone && FScrollBarAlways != saVert))
        return false;
    Integer S = FColumnSize->StretchColumn();
    // A stretch column of -1 means the last column.
    if (S == -1)
        S = ColCount() - 1;
    Integer Sum = 0;
    for (Integer C = 0; C < ColCount(); ++C)
        if (C != S)
            Sum += ColWidths(C);
    bool Stretched = false;
    // The other columns' widths are summed. For example, 50+60+70 = 180 in a 300-pixel grid leaves
    // room, so the stretch column fills the rest.
    if (Sum < Width()) {
        StretchColumn(FColumnSize->StretchColumn());
        Stretched = true;
    }
    // Forced scroll bars or a stretch column outside the grid leave the bars as they are.
    if (FScrollBarAlways != saNone || S < 0 || S >= ColCount())
        return Stretched;
    const TScrollStyle Bars = ScrollBars();
    if (Bars == ssHorizontal || Bars == ssBoth)
        ShowScrollBar(SB_HORZ, ClientWidth() < Sum + ColWidths(S));
    if (Bars == ssVertical || Bars == ssBoth)
        ShowScrollBar(SB_VERT, VisibleRowCount() < RowCount() - TBaseGrid::FixedRows());
    return Stretched;
}

void TExStringGrid::UpdateBarsAfterSize()
{
    // The runtime has no flat scroll bars; only the window's bars remain.
    FDisableSize = true;
    const TScrollStyle Bars = ScrollBars();
    if (Bars != ssHorizontal && Bars != ssBoth)
        ShowScrollBar(SB_HORZ, false);
    if (Bars != ssVertical && Bars != ssBoth)
        ShowScrollBar(SB_VERT, false);
    FDisableSize = false;
}

void TExStringGrid::WMSize(TWMSize& Message)
{
    if (FSearchFooter->Visible()) {
        // Two heights re-lay the panel out.
        TSearchPanel* Panel = SearchPanel();
        Panel->SetHeight(33);
        Panel->SetHeight(32);
        Panel->SetAlign(alBottom);
    }
    // Without FColumnSize there is no sync or stretch setting, so only the base sizing runs.
    if (!FColumnSize) {
        TBaseGrid::WMSize(Message);
        return;
    }
    if (FOldSize > 0 && FColumnSize->SynchWithGrid())
        SynchColumnWidths(Message.Width);
    const bool Stretched = StretchOnSize();
    // A stretch with no forced bars ends sizing here. OnGridResize is called instead of the base
    // WMSize and the bar updates.
    if (Stretched && FScrollBarAlways == saNone) {
        if (OnGridResize)
            OnGridResize(this);
        return;
    }
    TBaseGrid::WMSize(Message);
    if (FScrollProportional) {
        UpdateVScrollProportional();
        UpdateHScrollProportional();
    }
    // A nested WMSize raised while bars are toggled, or a stretched layout, keeps its bars
    // unchanged.
    if (Stretched || FDisableSize)
        return;
    UpdateBarsAfterSize();
}

void TExStringGrid::CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index, Integer& SizingPos,
                                    Integer& SizingOfs)
{
    TBaseGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs);
    Integer ACol = -1;
    Integer ARow = -1;
    // The cell 6 pixels left of the pointer is the column whose right border is being dragged. For
    // example, a border at x 100 gives x 94, which is inside that column. Only presses in fixed
    // rows ask OnColumnSize.
    MouseToCell(X - SizingLookBack, Y, ACol, ARow);
    if (ARow >= 0 && ARow < TBaseGrid::FixedRows() && ACol >= 0) {
        bool Allow = true;
        if (OnColumnSize)
            OnColumnSize(this, ACol, Allow);
        if (!Allow) {
            State = gsNormal;
            // A refused column size also clears FSizeFixed, besides returning to the normal state.
            FSizeFixed = false;
        }
    }
    // In the same way, the cell 6 pixels above the pointer, inside the fixed columns, names the
    // row for OnRowSize.
    MouseToCell(X, Y - SizingLookBack, ACol, ARow);
    if (ACol >= 0 && ACol < TBaseGrid::FixedCols() && ARow >= 0) {
        bool Allow = true;
        if (OnRowSize)
            OnRowSize(this, ARow, Allow);
        if (!Allow)
            State = gsNormal;
    }
}

// ---------------------------------------------------------------- scrolling

void TExStringGrid::TopLeftChanged()
{
    TBaseGrid::TopLeftChanged();
    // The runtime repaints the whole client area after a scroll, so a fixed
    // background picture needs no repaint of its own.
    if (FSelectionRectangle && Selection().Bottom > Selection().Top)
        Invalidate();
    const TBackGroundDisplay Display = FBackGround->Display();
    // A tiled background, or a gradient with a second colour, is drawn relative to the view, so
    // the whole grid is repainted.
    if (Display == bdTile || ((Display == bdGradientHorz || Display == bdGradientVert) && FBackGround->ColorTo() != clNone))
        Invalidate();
    // Editors other than the normal one are closed when the view scrolls.
    if (FEditMode && FEditControlType != edNormal)
        HideInplaceEdit();
    UpdateFooter();
    CellControlsUpdate(false);
    // The new top-left is remembered as the old one for the next change.
    FOldLeftCol = LeftCol();
    FOldTopRow = TopRow();
    if (IsDesigning())
        Invalidate();
    // The synced grid follows this grid's top row and/or left column, according to its two
    // settings.
    if (TStringGrid* Synced = FSyncGrid->Grid()) {
        if (FSyncGrid->ScrollVertical())
            Synced->SetTopRow(TopRow());
        if (FSyncGrid->ScrollHorizontal())
            Synced->SetLeftCol(LeftCol());
    }
    if (vscrlctrl)
        vscrlctrl->Invalidate();
    if (hscrlctrl)
        hscrlctrl->Invalidate();
}

// ---------------------------------------------------------------- zoom

void TExStringGrid::Zoom(Integer x)
{
    // The cumulative zoom stays within -10 to 10. A step that would leave the range is ignored
    // entirely. For example, a factor of 9 plus 2 is refused, while 9 plus 1 is applied.
    if (FZoomFactor + x > ZoomLimit || FZoomFactor + x < -ZoomLimit)
        return;
    // FScrollLock is held for the whole loop so the many width and height changes are treated as
    // one.
    FScrollLock = true;
    FZoomFactor += x;
    // Hidden columns and rows of size 0 stay hidden. A size that would drop to 0 or below is left
    // unchanged.
    for (Integer C = 0; C < ColCount(); ++C)
        if (ColWidths(C) > 0 && ColWidths(C) + x > 0)
            SetColWidths(C, ColWidths(C) + x);
    for (Integer R = 0; R < RowCount(); ++R)
        if (RowHeights(R) > 0 && RowHeights(R) + x > 0)
            SetRowHeights(R, RowHeights(R) + x);
    FScrollLock = false;
    if (FScrollProportional) {
        UpdateVScrollProportional();
        UpdateHScrollProportional();
    }
}
