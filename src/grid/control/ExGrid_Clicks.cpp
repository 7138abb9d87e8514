// The string grid: double click, right button, the press hook that every
// base press runs, and the editors of fixed cells.
#include "grid/control/ExGrid.h"

#include "grid/control/ExGrid_Editors.h"
#include "grid/control/ExGrid_Settings.h"
#include "rtl/Forms.h"

#include <QEventLoop>
#include <QMenu>

#include <cstdlib>

namespace {

bool InRect(const TRect& R, Integer X, Integer Y)
{
    // Right and bottom edges are excluded.
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// The grid's own row or column move shows one of these cursors.
bool OwnMoveCursor()
{
    return Screen->Cursor() == crDrag || Screen->Cursor() == crNoDrop;
}

} // namespace

// ---------------------------------------------------------------- double click

void TExStringGrid::WMLButtonDblClk(TWMMouse& Message)
{
    const Integer X = Message.XPos;
    const Integer Y = Message.YPos;
    Integer ACol = -1;
    Integer ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // FForceSel stays true only during this handler; every path below sets it back to false.
    if (FMouseActions->RangeSelectAndEdit() && !IsClickControlCell(RealColIndex(ACol), ARow))
        FForceSel = true;
    // A point outside every cell: with FFixedRowAlways, the base handler takes it. Otherwise it is
    // treated as the last column of row 0, so a click past the last header can still fit that
    // column.
    if (ACol == -1) {
        if (FFixedRowAlways) {
            TBaseGrid::WMLButtonDblClk(Message);
            FForceSel = false;
            return;
        }
        ACol = ColCount() - 1;
        ARow = 0;
    }
    if (FitColumnOnBorder(Message, ACol, ARow))
        return;
    const Integer RealCol = RealColIndex(ACol);
    const TPoint Pt(X, Y);
    // Double clicks on a cell's button or expand box end here, without OnDblClickCell.
    if ((HasButton(RealCol, ARow) && PtInRect(GetButtonRect(ACol, ARow), Pt)) ||
        (HasExpand(RealCol, ARow) && PtInRect(GetExpandRect(ACol, ARow), Pt))) {
        FForceSel = false;
        return;
    }
    // Click-control cells get the base handling only, with no OnDblClickCell and no editing.
    if (IsClickControlCell(RealCol, ARow)) {
        TBaseGrid::WMLButtonDblClk(Message);
        FForceSel = false;
        return;
    }
    TBaseGrid::WMLButtonDblClk(Message);
    // The cell is looked up again, so the event and the editing see the cell under the point after
    // the base handler has run.
    MouseToCell(X, Y, ACol, ARow);
    if (OnDblClickCell)
        OnDblClickCell(this, ARow, ACol);
    EditOnDoubleClick(ACol, ARow);
    FForceSel = false;
    // A fixed cell whose editing is set to fceDblClick opens its editor.
    const bool FixedRowEdit = ARow >= 0 && ARow < TBaseGrid::FixedRows() &&
                              FMouseActions->FixedRowsEdit() == fceDblClick;
    const bool FixedColEdit = ACol >= 0 && ACol < TBaseGrid::FixedCols() &&
                              FMouseActions->FixedColsEdit() == fceDblClick;
    if (FixedRowEdit || FixedColEdit)
        StartFixedCellEdit(ACol, ARow);
}

// A double click within 4 pixels of a header border fits the column on
// its left (the left border) or this one (the right border).
bool TExStringGrid::FitColumnOnBorder(TWMMouse& Message, Integer ACol, Integer ARow)
{
    // Only header rows, with column sizing and AutoSizeColOnDblClick on. Example: left border at
    // 100 and X at 102 gives a distance of 2, under 4, so the column to the left is fitted, unless
    // that column is fixed. In that case the right border is tried next.
    if (ARow < 0 || ARow >= TBaseGrid::FixedRows() || !Options().Contains(goColSizing) ||
        !FMouseActions->AutoSizeColOnDblClick())
        return false;
    const TRect R = CellRect(ACol, ARow);
    const Integer X = Message.XPos;
    Integer Fit = -1;
    if (std::abs(X - R.Left) < 4) {
        FDblClk = true;
        if (ACol - 1 >= TBaseGrid::FixedCols())
            Fit = ACol - 1;
    }
    if (Fit < 0 && std::abs(X - R.Right) < 4 && ACol >= TBaseGrid::FixedCols()) {
        FDblClk = true;
        Fit = ACol;
    }
    if (Fit < 0)
        return false;
    // OnColumnSize may veto the fit. The click is consumed and passed to the base handler either
    // way.
    bool Allow = true;
    if (OnColumnSize)
        OnColumnSize(this, Fit, Allow);
    if (Allow) {
        AutoSizeCol(Fit, 0);
        if (OnEndColumnSize)
            OnEndColumnSize(this, Fit);
    }
    FForceSel = false;
    TBaseGrid::WMLButtonDblClk(Message);
    return true;
}

// Editing on double click, and range selection with editing.
void TExStringGrid::EditOnDoubleClick(Integer ACol, Integer ARow)
{
    if (ACol < 0 || ARow < 0)
        return;
    // IsEditable counts range-select-and-edit as editing on. It is switched on only for this check
    // and then restored, so editing on double click works with goEditing off.
    if (FMouseActions->EditOnDblClickOnly()) {
        const bool Range = FMouseActions->RangeSelectAndEdit();
        FMouseActions->SetRangeSelectAndEdit(true);
        if (IsEditable(RealColIndex(ACol), ARow)) {
            SetOptions(Options() + goEditing);
            FOldCol = ACol;
            FOldRow = ARow;
            ShowInplaceEdit();
        }
        FMouseActions->SetRangeSelectAndEdit(Range);
        return;
    }
    // The press is sent 4 pixels inside the top-left corner of the merge's base cell, with
    // goEditing already on.
    if (FMouseActions->RangeSelectAndEdit() && IsEditable(RealColIndex(ACol), ARow)) {
        SetOptions(Options() + goEditing);
        const TPoint B = BaseCell(ACol, ARow);
        const TRect R = CellRect(B.X, B.Y);
        MouseDown(mbLeft, {}, R.Left + 4, R.Top + 4);
    }
}

// ---------------------------------------------------------------- right button

void TExStringGrid::WMRButtonDown(TWMMouse& Message)
{
    TBaseGrid::WMRButtonDown(Message);
    const Integer X = Message.XPos;
    const Integer Y = Message.YPos;
    Integer ACol = -1;
    Integer ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    const bool Valid = ACol >= 0 && ARow >= 0;
    // Selection moves only for a valid non-fixed cell. Under disjunct cell selection, a cell that
    // is already selected keeps the selection as it is.
    if (FMouseActions->SelectOnRightClick() && Valid && !IsFixed(ACol, ARow) &&
        (!FMouseActions->DisjunctCellSelect() || !IsSelected(ACol, ARow)))
        SelectOnRightPress(ACol, ARow, X, Y, KeysToShiftState(Message.Keys));
    if (OnRightClickCell)
        OnRightClickCell(this, ARow, ACol);
    // With URL showing and editing, a right click on a cell whose text has a URL scheme opens its
    // editor.
    if (Valid && FURLShow && FURLEdit && HasURLScheme(Cells(RealColIndex(ACol), ARow))) {
        SetCol(ACol);
        SetRow(ARow);
        ShowEditor();
    }
}

void TExStringGrid::SelectOnRightPress(Integer ACol, Integer ARow, Integer X, Integer Y, TShiftState Shift)
{
    if (!IsClickControlCell(RealColIndex(ACol), ARow)) {
        // With a right-click handler, the cell only gets focus. Without one, a full left press and
        // release go through the press hooks.
        if (OnRightClickCell) {
            FocusCell(ACol, ARow);
        } else {
            // A whole left click through the hooks, without OnClickCell.
            MouseDown(mbLeft, {}, X, Y);
            MouseUp(mbLeft, {}, X, Y);
        }
    }
    // A selected cell keeps the selection; only OnSelectCell is called.
    if (IsSelected(ACol, ARow)) {
        bool CanSelect = true;
        if (OnSelectCell)
            OnSelectCell(this, ACol, ARow, CanSelect);
    } else {
        // With KeepHorizScroll, the left column is restored inside an update, so moving to the
        // cell does not scroll sideways.
        const bool KeepLeft = FNavigation->KeepHorizScroll();
        const Integer OldLeft = LeftCol();
        if (KeepLeft)
            BeginUpdate();
        const TPoint B = BaseCell(ACol, ARow);
        MoveColRow(B.X, B.Y, true, true);
        if (KeepLeft) {
            SetLeftCol(OldLeft);
            EndUpdate();
        }
    }
    if (!FMouseActions->DisjunctRowSelect())
        return;
    // Ctrl, or DisjunctRowSelectNoCtrl, toggles the row's flag.
    if (Shift.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl()) {
        SetRowSelect(ARow, !RowSelect(ARow));
        return;
    }
    // With a menu for many selected rows, a press on one of them keeps them all.
    if (RowSelectCount() > 1 && PopupMenu() && RowSelect(ARow))
        return;
    // Otherwise only this row stays flagged.
    ClearRowSelect();
    SetRowSelect(ARow, true);
}

void TExStringGrid::WMRButtonUp(TWMMouse& Message)
{
    const bool OwnMove = FGridState == gsRowMoving || FGridState == gsColMoving;
    // While the grid is moving a row or column itself with enhanced moving, the right-button
    // release is swallowed.
    if (OwnMoveCursor() && OwnMove && FEnhRowColMove) {
        Message.Result = 0;
        return;
    }
    TBaseGrid::WMRButtonUp(Message);
}

// ---------------------------------------------------------------- the press hook

void TExStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    Integer ACol = -1;
    Integer ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // The steps run in order, and each press hook may consume the press.
    if (RangeEditPress(Button, Shift, X, Y, ACol, ARow))
        return;
    const bool Valid = ACol >= 0 && ARow >= 0;
    const TRect R = Valid ? CellRect(ACol, ARow) : TRect(0, 0, 0, 0);
    if (Valid && FixedDropDownPress(ACol, ARow, R, X))
        return;
    if (Valid && IsHoverFixedCell(ACol, ARow) && FControlLook->FixedGradientDownTo() != clNone &&
        ARow == TBaseGrid::FixedRows() - 1)
        RepaintCell(ACol, ARow);
    // FEditStart is true only while the base handler runs.
    FEditStart = true;
    TBaseGrid::MouseDown(Button, Shift, X, Y);
    FEditStart = false;
    if (Shift.Contains(ssShift) && FSelectionRectangle) {
        const TGridRect S = Selection();
        RepaintRect(TRect(S.Left, S.Top, S.Right, S.Bottom));
    }
    // In a fixed cell, a consumed fixed-edit press also skips the sync step.
    if (Valid && (ACol < TBaseGrid::FixedCols() || ARow < TBaseGrid::FixedRows()) &&
        FixedEditPress(Button, ACol, ARow, R, X, Y))
        return;
    // The synced grid follows the current column or row, as its settings say.
    if (TStringGrid* Sync = FSyncGrid->Grid()) {
        if (FSyncGrid->SelectionColumn())
            Sync->SetCol(Col());
        if (FSyncGrid->SelectionRow())
            Sync->SetRow(Row());
    }
}

// With RangeSelectAndEdit a second click on the current cell edits it and
// Shift extends the range instead of editing.
bool TExStringGrid::RangeEditPress(TMouseButton Button, TShiftState Shift, Integer X, Integer Y, Integer ACol,
                                   Integer ARow)
{
    if (!FMouseActions->RangeSelectAndEdit() || Button != mbLeft || FMouseActions->EditOnDblClickOnly())
        return false;
    const bool Current = ACol == Col() && ARow == Row();
    // A second click on the current cell turns editing on and opens the editor.
    if (Current && !Options().Contains(goEditing) && IsEditable(RealColIndex(ACol), ARow)) {
        SetOptions(Options() + goEditing);
        TBaseGrid::MouseDown(Button, Shift, X, Y);
        ShowInplaceEdit();
        return true;
    }
    // A Shift click elsewhere turns editing off, so the range extends instead of editing.
    if (!Current && Options().Contains(goEditing) && Shift.Contains(ssShift)) {
        SetOptions(Options() - goEditing);
        TBaseGrid::MouseDown(Button, Shift, X, Y);
        return true;
    }
    return false;
}

// The drop-down button of a hover fixed cell pops its menu up and waits
// until it closes.
bool TExStringGrid::FixedDropDownPress(Integer ACol, Integer ARow, const TRect& R, Integer X)
{
    // The button area is the rightmost 16 pixels, 2 pixels shorter with column sizing on. Example:
    // R.Right 200 with sizing accepts X from 185 to 197.
    const Integer Right = Options().Contains(goColSizing) ? R.Right - 2 : R.Right;
    if (!(R.Right - 16 < X && X < Right) || !IsHoverFixedCell(ACol, ARow) || !FControlLook->FixedDropDownButton())
        return false;
    FDropDownDown = true;
    bool Keep = false;
    TPopupMenu* Menu = FFixedDropDownMenu;
    // With neither a menu nor a handler, the press goes on to the other steps.
    if (!Menu && !OnFixedDropDownClick)
        return false;
    FNoMouseLeave = true;
    // The menu's tag carries the column.
    if (Menu)
        Menu->SetTag(ACol);
    if (OnFixedDropDownClick)
        OnFixedDropDownClick(this, ACol, ARow, Menu, Keep);
    if (Menu) {
        FMouseDownMove = false;
        FHoverFixedCell = TPoint(ACol, ARow);
        RepaintCell(ACol, ARow);
        const TPoint P = ClientToScreen(TPoint(R.Right - 16, R.Bottom));
        Menu->Popup(P.X, P.Y);
        // A local event loop runs until the menu starts to hide, so this call returns only after
        // the menu closes.
        if (QMenu* Shown = Menu->PopupWidget()) {
            QEventLoop Loop;
            QObject::connect(Shown, &QMenu::aboutToHide, &Loop, &QEventLoop::quit);
            Loop.exec();
        }
        FHoverFixedCell = TPoint(-1, -1);
        RepaintCell(ACol, ARow);
    }
    // The handler's Keep value decides FNoMouseLeave afterwards.
    FNoMouseLeave = Keep;
    return true;
}

// Fixed cells edited by a left or right click; with sizing on, a left
// press near a border is left to the sizing.
bool TExStringGrid::FixedEditPress(TMouseButton Button, Integer ACol, Integer ARow, const TRect& R, Integer X,
                                   Integer Y)
{
    const bool InFixedRow = ARow < TBaseGrid::FixedRows();
    const bool InFixedCol = ACol < TBaseGrid::FixedCols();
    // With sizing on, only the part inset 4 pixels from each edge starts an edit. The outer part
    // is left to sizing, but the press still counts as consumed.
    auto Inner = [&](bool Sizing) {
        return !Sizing || InRect(TRect(R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4), X, Y);
    };
    if (Button == mbLeft && FMouseActions->FixedRowsEdit() == fceLeftClick && InFixedRow) {
        if (Inner(Options().Contains(goColSizing)))
            StartFixedCellEdit(ACol, ARow);
        return true;
    }
    if (Button == mbLeft && FMouseActions->FixedColsEdit() == fceLeftClick && InFixedCol) {
        if (Inner(Options().Contains(goRowSizing)))
            StartFixedCellEdit(ACol, ARow);
        return true;
    }
    if (Button == mbRight && ((FMouseActions->FixedRowsEdit() == fceRightClick && InFixedRow) ||
                              (FMouseActions->FixedColsEdit() == fceRightClick && InFixedCol))) {
        StartFixedCellEdit(ACol, ARow);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- fixed-cell editors

void TExStringGrid::FixedCellEditorsNeeded()
{
    // Both editors are created once, together, and only with FWindowObjects.
    if (EditTrans || !FWindowObjects)
        return;
    EditTrans = new TGridTransEdit(this);
    EditTrans->SetParent(this);
    ComboTrans = new TGridTransCombo(this);
    ComboTrans->SetParent(this);
}

void TExStringGrid::StartFixedCellEdit(Integer ACol, Integer ARow)
{
    FixedCellEditorsNeeded();
    // An open editor must stop first. If it refuses, no new edit starts.
    if (EditTrans->Visible() && !EditTrans->StopEdit())
        return;
    if (ComboTrans->Visible() && !ComboTrans->StopEdit())
        return;
    bool CanEdit = true;
    // OnCanEditCell receives the row before the column and can cancel the edit.
    if (OnCanEditCell)
        OnCanEditCell(this, ARow, ACol, CanEdit);
    if (!CanEdit)
        return;
    FFixedColEdit = ACol;
    FFixedRowEdit = ARow;
    // Column 0 takes the fixed columns' editor, any other the fixed rows'.
    TGridFixedCellEditor Kind = ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
    // The combo items are reset from FixedComboValues before DoFixedEdit receives the list and the
    // editor kind.
    ComboTrans->Items()->Assign(FMouseActions->FixedComboValues());
    DoFixedEdit(ACol, ARow, Kind, ComboTrans->Items());
    TRect R = CellRect(ACol, ARow);
    // The editor sits 1 pixel inside the cell on each side.
    R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    const Integer RealCol = RealColIndex(ACol);
    const String Text = Cells(RealCol, ARow);
    if (Kind == fceEdit) {
        EditTrans->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
        // OnChange is set again on each start, reporting against the fixed cell stored above.
        EditTrans->OnChange = [this](TObject*) { FixedEditChanged(EditTrans->Text()); };
        OpenFixedEditor(EditTrans, Text, RealCol, ARow);
        return;
    }
    // The combo is 1 pixel larger on the left and top than the edit. fceComboEdit gives an
    // editable drop-down; any other kind gives a list only.
    ComboTrans->SetBounds(R.Left - 1, R.Top - 1, R.Right - R.Left + 1, R.Bottom - R.Top);
    ComboTrans->SetStyle(Kind == fceComboEdit ? csDropDown : csDropDownList);
    ComboTrans->OnChange = [this](TObject*) { FixedEditChanged(ComboTrans->Text()); };
    OpenFixedEditor(ComboTrans, Text, RealCol, ARow);
}

void TExStringGrid::FixedEditChanged(const String& Text)
{
    // Reports the fixed cell being edited, column first, rather than the grid's current cell.
    if (OnEditChange)
        OnEditChange(this, FFixedColEdit, FFixedRowEdit, Text);
}

// The text is set before the editor is shown. FCol holds the real column.
template <class TEditor>
void TExStringGrid::OpenFixedEditor(TEditor* Editor, const String& Text, Integer RealCol, Integer ARow)
{
    Editor->SetText(Text);
    Editor->FCol = RealCol;
    Editor->FRow = ARow;
    Editor->SetVisible(true);
    // Focus is given only when the editor can take it.
    if (Editor->CanFocus())
        Editor->SetFocus();
}
