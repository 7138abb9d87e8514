// The string grid: the disjunct row flags and the selection counts.
#include "grid/control/ExGrid.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>
#include <cstdlib>

namespace {

void* FlagOf(bool Value)
{
    // The flag lists hold pointers, so a flag is any non-null pointer. 1 stands for set and null
    // for clear.
    return Value ? reinterpret_cast<void*>(std::intptr_t(1)) : nullptr;
}

// A cell scrolled out of view has an empty rectangle.
bool IsEmptyRect(const TRect& R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

void GrowFlags(TList* Flags, Integer Count)
{
    // Padding uses null, that is clear flags, so Items is valid up to Count - 1. The list never
    // shrinks.
    while (Flags->Count() < Count)
        Flags->Add(nullptr);
}

} // namespace

bool TExStringGrid::RowSelect(Integer ARow)
{
    const bool Persistent = FMouseActions->RowSelectPersistent();
    // A negative row has no flag, persistent or not.
    if (ARow < 0 && Persistent)
        return false;
    // Without persistence, any row outside 0 to AllRowCount - 1 raises EExGridError.
    if (!Persistent && (ARow < 0 || ARow >= AllRowCount()))
        throw EExGridError(QStringLiteral("Invalid row %1 accessed").arg(ARow));
    if (FMouseActions->DisjunctRowSelect()) {
        // Reading a flag also grows the list to cover the row.
        GrowFlags(FRowSelect.get(), ARow + 1);
        return FRowSelect->Items(ARow) != nullptr;
    }
    const TGridRect S = Selection();
    // Outside disjunct mode, the row's place between the rectangle's top and bottom decides, in
    // either direction.
    return ARow >= std::min(S.Top, S.Bottom) && ARow <= std::max(S.Top, S.Bottom);
}

void TExStringGrid::SetRowSelect(Integer ARow, bool Value)
{
    // A negative row always raises. A row past AllRowCount raises only while the grid has
    // non-fixed rows.
    if (ARow < 0 || (ARow >= AllRowCount() && TBaseGrid::FixedRows() < RowCount()))
        throw EExGridError(QStringLiteral("Invalid row accessed"));
    const bool Was = ARow < FRowSelect->Count() && FRowSelect->Items(ARow) != nullptr;
    // The handler is asked when the row has no flag yet or the value changes. A veto returns
    // before anything is stored or raised.
    if ((ARow >= FRowSelect->Count() || Was != Value) && OnRowDisjunctSelect) {
        bool Allow = true;
        OnRowDisjunctSelect(this, ARow, Value, Allow);
        if (!Allow)
            return;
    }
    GrowFlags(FRowSelect.get(), ARow + 1);
    if (Was != Value)
        RepaintRow(ARow);
    FRowSelect->SetItems(ARow, FlagOf(Value));
    // FSelectedRows keeps each selected non-fixed row once; clearing a flag removes the row from
    // it.
    if (Value && ARow >= TBaseGrid::FixedRows() && !FSelectedRows->HasValue(ARow))
        FSelectedRows->Add(ARow);
    if (!Value)
        FSelectedRows->DeleteValue(ARow);
    // OnRowDisjunctSelected fires after every accepted write, including one that leaves the flag
    // as it was.
    if (OnRowDisjunctSelected)
        OnRowDisjunctSelected(this, ARow);
}

Integer TExStringGrid::RowSelectCount()
{
    if (!FMouseActions->DisjunctRowSelect()) {
        const TGridRect S = Selection();
        return std::abs(S.Bottom - S.Top) + 1;
    }
    Integer Count = 0;
    // Flags stored past AllRowCount are not counted.
    for (Integer R = 0; R < std::min<Integer>(FRowSelect->Count(), AllRowCount()); ++R)
        Count += FRowSelect->Items(R) != nullptr ? 1 : 0;
    return Count;
}

void TExStringGrid::RepaintRow(Integer ARow)
{
    if (!HandleAllocated() || ARow < 0 || ARow >= RowCount())
        return;
    // The area runs from column 0 to the last visible column, capped at the grid's last column.
    // The larger right edge is taken, in case the last cell's rectangle is empty.
    const Integer LastCol = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
    const TRect First = CellRect(0, ARow);
    const TRect Last = CellRect(LastCol, ARow);
    InvalidateClientRect(TRect(First.Left, First.Top, std::max(First.Right, Last.Right), First.Bottom));
}

void TExStringGrid::RepaintCol(Integer ACol)
{
    if (!HandleAllocated() || ACol < 0 || ACol >= ColCount())
        return;
    // Columns use the same scheme, from the top visible row down to the last visible row.
    const Integer LastRow = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
    const TRect First = CellRect(ACol, TopRow());
    const TRect Last = CellRect(ACol, LastRow);
    InvalidateClientRect(TRect(First.Left, First.Top, First.Right, std::max(First.Bottom, Last.Bottom)));
}

void TExStringGrid::SetSelection(const TGridRect& Value)
{
    TBaseGrid::SetSelection(Value);
    // With the active-cell show on, row 0 and column 0 are invalidated whole so their marks follow
    // the new selection.
    if (FActiveCellShow) {
        InvalidateRow(0);
        InvalidateCol(0);
    }
    if (ActiveRowShow())
        RepaintRow(Value.Bottom);
}

void TExStringGrid::SelectRange(Integer FromCol, Integer ToCol, Integer FromRow, Integer ToRow)
{
    // The current cell goes to the To corner first. SetSelection comes last, so the given
    // rectangle is what remains.
    SetRow(ToRow);
    SetCol(ToCol);
    SetSelection(TGridRect{FromCol, FromRow, ToCol, ToRow});
}

// ---------------------------------------------------------------- the current cell

void TExStringGrid::SetRow(Integer Value)
{
    // A current column out of range is first replaced by the first non-fixed column at the new
    // row.
    if (Col() < 0 || Col() >= ColCount())
        MoveToCell(TBaseGrid::FixedCols(), Value);
    TBaseGrid::SetRow(Value);
    // OnRowUpdate gets the previously reported row and the new one. FOldRowSel is updated only
    // together with that report.
    if (Row() != FOldRowSel && OnRowUpdate) {
        OnRowUpdate(this, FOldRowSel, Row());
        FOldRowSel = Row();
    }
    // In disjunct row mode the rectangle's rows are flagged, while rows already flagged outside it
    // stay.
    if (FMouseActions->DisjunctRowSelect())
        SelectionToRowSelect(false);
    if (TStringGrid* Synced = FSyncGrid->Grid(); Synced && FSyncGrid->SelectionRow())
        Synced->SetRow(Value);
    // Moving to the last row while the search footer shows scrolls that row above the search
    // panel.
    if (Value == RowCount() - 1 && FSearchFooter->Visible())
        ScrollAboveSearchFooter();
}

void TExStringGrid::SetTopRow(Integer Value)
{
    // Values outside the fixed rows to the last row are ignored.
    if (Value >= TBaseGrid::FixedRows() && Value <= RowCount() - 1)
        TBaseGrid::SetTopRow(Value);
}

void TExStringGrid::GotoCell(Integer ACol, Integer ARow)
{
    SetRow(ARow);
    SetCol(ACol);
}

void TExStringGrid::EditCell(Integer ACol, Integer ARow)
{
    if (CanFocus())
        SetFocus();
    GotoCell(ACol, ARow);
    ShowInplaceEdit();
}

void TExStringGrid::FocusCell(Integer ACol, Integer ARow)
{
    // Unlike MoveToCell, this only collapses the selection to the cell and leaves focus handling
    // aside.
    SetSelection(TGridRect{ACol, ARow, ACol, ARow});
}

void TExStringGrid::MoveToCell(Integer ACol, Integer ARow)
{
    TBaseGrid::FocusCell(ACol, ARow, true);
}

void TExStringGrid::UpdateEditMode()
{
    SelectCell(Col(), Row());
}

// ---------------------------------------------------------------- the selection

void TExStringGrid::HideSelection()
{
    FOldSelection = Selection();
    // The selection moves to (ColCount, RowCount), one past the last cell, so it covers no cell.
    SetSelection(TGridRect{ColCount(), RowCount(), ColCount(), RowCount()});
    FSelHidden = true;
}

void TExStringGrid::UnHideSelection()
{
    FSelHidden = false;
    // The saved selection comes back only if its top and left still lie inside the grid.
    if (FOldSelection.Top < RowCount() && FOldSelection.Left < ColCount()) {
        SetSelection(FOldSelection);
        return;
    }
    const Integer FR = TBaseGrid::FixedRows();
    const Integer FC = TBaseGrid::FixedCols();
    // Otherwise the first non-fixed cell is used, or index 0 when the ...Always switch is on and
    // every row or column is fixed.
    const Integer Top = FFixedRowAlways && FR == RowCount() ? 0 : FR;
    const Integer Left = FFixedColAlways && FC == ColCount() ? 0 : FC;
    SetSelection(TGridRect{Left, Top, Left, Top});
}

Integer TExStringGrid::FlagRow(Integer ARow) const
{
    return FMouseActions->RowSelectPersistent() ? RealRowIndex(ARow) : ARow;
}

void TExStringGrid::SelectRows(Integer RowIndex, Integer RCount)
{
    // The count is clipped to the rows left: with RowCount 10, RowIndex 8 and RCount 5, rows 8 and
    // 9 are taken.
    RCount = std::min(RCount, RowCount() - RowIndex);
    if (!FMouseActions->DisjunctRowSelect()) {
        // In rectangle mode the selection spans every non-fixed column.
        SetSelection(TGridRect{TBaseGrid::FixedCols(), RowIndex, ColCount() - 1, RowIndex + RCount - 1});
    } else {
        for (Integer R = RowIndex; R < RowIndex + RCount; ++R)
            if (const Integer T = FlagRow(R); T < RowCount())
                SetRowSelect(T, true);
    }
    // Column 0 is repainted when the row indicator has content.
    if (!FRowIndicator->Empty())
        RepaintCol(0);
    FSelChange = false;
}

void TExStringGrid::UnSelectRows(Integer RowIndex, Integer RCount)
{
    // Outside disjunct row mode nothing is unselected; only FSelChange is cleared.
    if (FMouseActions->DisjunctRowSelect())
        for (Integer R = RowIndex; R < RowIndex + RCount; ++R)
            if (const Integer T = FlagRow(R); T >= 0 && T < RowCount())
                SetRowSelect(T, false);
    FSelChange = false;
}

void TExStringGrid::SelectCols(Integer ColIndex, Integer CCount)
{
    if (!FMouseActions->DisjunctColSelect()) {
        // In rectangle mode the columns span every non-fixed row.
        SetSelection(TGridRect{ColIndex, TBaseGrid::FixedRows(), ColIndex + CCount - 1, RowCount() - 1});
        return;
    }
    // The range is clipped to columns 0 through ColCount - 1.
    for (Integer C = std::max<Integer>(ColIndex, 0); C < std::min(ColIndex + CCount, ColCount()); ++C)
        SetColSelect(C, true);
}

void TExStringGrid::UnSelectCols(Integer ColIndex, Integer CCount)
{
    if (FMouseActions->DisjunctColSelect())
        for (Integer C = std::max<Integer>(ColIndex, 0); C < std::min(ColIndex + CCount, ColCount()); ++C)
            SetColSelect(C, false);
}

void TExStringGrid::CheckColumnIndex(Integer ACol) const
{
    // Every column flag access goes through this check, so a bad index raises before the list
    // grows.
    if (ACol < 0 || ACol >= ColCount())
        throw EExGridError(QStringLiteral("Invalid column accessed"));
}

bool TExStringGrid::ColSelect(Integer ACol)
{
    CheckColumnIndex(ACol);
    GrowFlags(FColSelect.get(), ACol + 1);
    return FColSelect->Items(ACol) != nullptr;
}

// Unlike rows, columns raise no event, and a write that changes nothing returns at once.
void TExStringGrid::SetColSelect(Integer ACol, bool Value)
{
    CheckColumnIndex(ACol);
    GrowFlags(FColSelect.get(), ACol + 1);
    if ((FColSelect->Items(ACol) != nullptr) == Value)
        return;
    FColSelect->SetItems(ACol, FlagOf(Value));
    RepaintCol(ACol);
}

void TExStringGrid::ClearRowSelect()
{
    // Only set rows are cleared and repainted.
    for (Integer R = 0; R < FRowSelect->Count(); ++R)
        if (FRowSelect->Items(R)) {
            FRowSelect->SetItems(R, nullptr);
            RepaintRow(R);
        }
    // FSelectedRows is emptied too, keeping it in step with the flags.
    FSelectedRows->Clear();
}

void TExStringGrid::ClearColSelect()
{
    for (Integer C = 0; C < FColSelect->Count(); ++C)
        if (FColSelect->Items(C)) {
            FColSelect->SetItems(C, nullptr);
            RepaintCol(C);
        }
}

Integer TExStringGrid::ColSelectCount()
{
    if (!FMouseActions->DisjunctColSelect()) {
        const TGridRect S = Selection();
        // In rectangle mode the count is Right - Left + 1.
        return S.Right - S.Left + 1;
    }
    Integer Count = 0;
    for (Integer C = 0; C < FColSelect->Count(); ++C)
        Count += FColSelect->Items(C) != nullptr ? 1 : 0;
    return Count;
}

void TExStringGrid::SelectionToRowSelect(bool All)
{
    const TGridRect S = Selection();
    // Rows under the fixed footers are never flagged as inside.
    const Integer Bottom = std::min(S.Bottom, RowCount() - FFixedFooters - 1);
    for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R) {
        const bool Inside = R >= S.Top && R <= Bottom;
        // With All, rows outside the rectangle are cleared as well. Without it, only rows inside
        // are written.
        if (All || Inside)
            SetRowSelect(FlagRow(R), Inside);
    }
    // With hidden rows, display and real rows differ, so the whole grid is invalidated.
    if (NumHiddenRows() > 0)
        Invalidate();
}

void TExStringGrid::SelectionToColSelect(bool All)
{
    const TGridRect S = Selection();
    for (Integer C = TBaseGrid::FixedCols(); C < ColCount(); ++C) {
        // Columns follow the same rule as rows but have no footer limit.
        const bool Inside = C >= S.Left && C <= S.Right;
        if (All || Inside)
            SetColSelect(C, Inside);
    }
}

// ---------------------------------------------------------------- modified and enabled rows

Integer TExStringGrid::ModifiedRowCount()
{
    Integer Count = 0;
    // Only entries equal to 1 count as modified.
    for (Integer R = 0; R < FModifiedRows->Count(); ++R)
        Count += FModifiedRows->Items(R) == 1 ? 1 : 0;
    return Count;
}

bool TExStringGrid::RowModified(Integer ARow)
{
    return ARow >= 0 && ARow < FModifiedRows->Count() && FModifiedRows->Items(ARow) == 1;
}

void TExStringGrid::SetRowModified(Integer ARow, bool Value)
{
    if (ARow < 0)
        return;
    // Rows up to ARow are padded with 0 (unmodified) before the store.
    while (FModifiedRows->Count() <= ARow)
        FModifiedRows->Add(0);
    FModifiedRows->SetItems(ARow, Value ? 1 : 0);
    // The mark is drawn in column 0, so only that cell is repainted.
    RepaintCell(0, ARow);
}

bool TExStringGrid::RowEnabled(Integer ARow)
{
    // The list holds 1 for disabled rows, so negative rows and rows without an entry are enabled.
    return ARow < 0 || ARow >= FEnabledRows->Count() || FEnabledRows->Items(ARow) == 0;
}

// The current row moves away only when it is disabled.
void TExStringGrid::SetRowEnabled(Integer ARow, bool Value)
{
    if (ARow < 0)
        return;
    // The first other enabled non-fixed row becomes current. If there is none, the current row
    // stays.
    if (ARow == Row() && !Value)
        for (Integer R = TBaseGrid::FixedRows(); R < RowCount(); ++R)
            if (R != ARow && RowEnabled(R)) {
                SetRow(R);
                break;
            }
    // Once any row's state is written, the grid is told to consult the enabled-row list.
    FUseEnabledRows = true;
    while (FEnabledRows->Count() <= ARow)
        FEnabledRows->Add(0);
    FEnabledRows->SetItems(ARow, Value ? 0 : 1);
    RepaintRow(ARow);
}

// ---------------------------------------------------------------- repainting and scrolling

void TExStringGrid::RepaintRect(TRect R)
{
    // Any negative coordinate, or a missing window handle, repaints nothing.
    if (R.Left < 0 || R.Top < 0 || R.Right < 0 || R.Bottom < 0 || !HandleAllocated())
        return;
    const TRect First = CellRect(R.Left, R.Top);
    // The right column is capped at the end of the visible columns.
    const TRect Last = CellRect(std::min(TBaseGrid::FixedCols() + VisibleColCount(), R.Right), R.Bottom);
    // A corner cell out of view has no rectangle to unite, so the whole grid is invalidated
    // instead.
    if (IsEmptyRect(First) || IsEmptyRect(Last)) {
        Invalidate();
        return;
    }
    InvalidateClientRect(TRect(std::min(First.Left, Last.Left), std::min(First.Top, Last.Top),
                               std::max(First.Right, Last.Right), std::max(First.Bottom, Last.Bottom)));
}

void TExStringGrid::ScrollInView(Integer ColIndex, Integer RowIndex)
{
    if (ColIndex >= ColCount() || RowIndex >= RowCount())
        return;
    const Integer FC = TBaseGrid::FixedCols();
    const Integer FR = TBaseGrid::FixedRows();
    Integer NewLeft = LeftCol();
    Integer NewTop = TopRow();
    // A column out of view becomes the current column and is centred. With 6 visible columns,
    // column 20 gives a left column of 17, never less than the first non-fixed column.
    if (ColIndex < LeftCol() || ColIndex >= LeftCol() + VisibleColCount()) {
        SetCol(ColIndex);
        NewLeft = std::max(ColIndex - VisibleColCount() / 2, FC);
    }
    if (RowIndex < TopRow() || RowIndex >= TopRow() + VisibleRowCount()) {
        SetRow(RowIndex);
        NewTop = std::max(RowIndex - VisibleRowCount() / 2, FR);
    }
    const bool AllColsFit = FC + VisibleColCount() >= ColCount();
    // The left column is capped at ColCount - VisibleColCount + 1, and is not touched when every
    // column fits.
    if (!AllColsFit)
        SetLeftCol(std::min(NewLeft, ColCount() - VisibleColCount() + 1));
    // When every row fits, the top row is not touched.
    if (FR + VisibleRowCount() >= RowCount())
        return;
    SetTopRow(std::min(NewTop, RowCount() - VisibleRowCount() + 1));
    if (!FSearchFooter->Visible())
        return;
    // The height left above the search panel loses the horizontal scroll bar's extent when the
    // columns do not all fit.
    Integer Available = Height() - SearchPanel()->Height();
    if (!AllColsFit)
        Available -= QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The view scrolls a row at a time until the row's bottom is above the panel, or the row
    // leaves the view.
    while (!IsEmptyRect(CellRect(0, RowIndex)) && CellRect(0, RowIndex).Bottom > Available && TopRow() < RowCount() - 1)
        SetTopRow(TopRow() + 1);
}

void TExStringGrid::ScrollAboveSearchFooter()
{
    const Integer Panel = SearchPanel()->Height();
    // Nothing is done unless the client is taller than one default row plus the panel.
    if (!FSearchFooter->Visible() || ClientHeight() <= DefaultRowHeight() + Panel)
        return;
    // The last row may reach 2 pixels into the panel.
    const Integer Limit = ClientHeight() - Panel + 2;
    while (CellRect(0, RowCount() - 1).Bottom > Limit && Row() <= RowCount() - 1 && TopRow() < RowCount() - 1) {
        const Integer Before = TopRow();
        TBaseGrid::SetTopRow(Before + 1);
        // The loop stops when the base grid refuses to move the top row.
        if (TopRow() == Before)
            break;
    }
}

bool TExStringGrid::IsLastRowAboveSearchFooter()
{
    return FSearchFooter->Visible() && TopRow() + VisibleRowCount() >= RowCount() - 1 &&
           CellRect(0, RowCount() - 1).Bottom < ClientHeight() - SearchPanel()->Height() + 2;
}

void TExStringGrid::SetSelectionColorMixerFactor(Integer Value)
{
    // Values are clamped to 0 through 100, so 150 is stored as 100. Only a new value repaints.
    Value = std::clamp<Integer>(Value, 0, 100);
    if (Value == FSelectionColorMixerFactor)
        return;
    FSelectionColorMixerFactor = Value;
    Invalidate();
}

void TExStringGrid::SetShowSelection(bool Value)
{
    if (Value == FShowSelection)
        return;
    FShowSelection = Value;
    // Both selection switches are written together.
    FShowSel = Value;
    Invalidate();
}

// ---------------------------------------------------------------- headings and keys

void TExStringGrid::RepaintActiveCellHeaders(Integer OldCol, Integer OldRow, Integer NewCol, Integer NewRow)
{
    // For the old cell and for the new one, the last fixed row's cell above its column is
    // repainted, and so is the last fixed column's cell beside its row.
    for (const TPoint Cell : {TPoint(OldCol, OldRow), TPoint(NewCol, NewRow)}) {
        if (FixedRows() > 0)
            RepaintCell(Cell.X, FixedRows() - 1);
        if (FixedCols() > 0)
            RepaintCell(FixedCols() - 1, Cell.Y);
    }
}

void TExStringGrid::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TBaseGrid::WMGetDlgCode(Message);
    // Asking for DLGC_WANTCHARS makes the dialog manager pass character messages to the grid. It
    // is requested when sorted-goto typing is on or editing is off.
    if (FNavigation->AutoGotoWhenSorted() || !Options().Contains(goEditing))
        Message.Result |= DLGC_WANTCHARS;
}
