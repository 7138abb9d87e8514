// The string grid: counts, fixed rows and columns, default sizes and
// alignment, moving rows and columns, stretching, the reactions to sizing,
// the save range and the used cells.
#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <algorithm>
#include <utility>

namespace {

// Sets a flag for the life of the guard.
class TFlagGuard {
public:
    explicit TFlagGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

} // namespace

// ---------------------------------------------------------------- counts

// Every row of a new count is a row. The floating footer's row leaves the
// store and comes back as the new last row, no row written over: it stays
// the last real row, the data rows past a lower count going out of the
// real rows (rows hidden after them move up), those of a higher count
// coming after the last data row (rows hidden after it move down).
void TExStringGrid::SetRowCount(Integer Value)
{
    if (Value != RowCount())
        FNoRowShown = false;
    const Integer OldCount = RowCount();
    const bool Footer = FFloatingFooter->Visible() && std::max(Value, 1) != OldCount;
    TStringGrid::TSlotRow FooterRow;
    std::vector<Integer> Past;
    Integer Landing = 0;
    if (Footer) {
        for (Integer D = std::max(Value, 1) - 1; D < OldCount - 1; ++D)
            Past.push_back(RealRowIndex(D));
        Landing = OldCount > 1 ? RealRowIndex(OldCount - 2) + 1 : 0;
        FooterRow = TakeSlotRow(OldCount - 1);
        DeleteSlotRows(OldCount - 1, 1);
    }
    TBaseGrid::SetRowCount(Value);
    if (FFixedRowAlways && FFixedRowsMin < RowCount())
        ApplyFixedRows(FFixedRowsMin);
    GiveBackFixedRows();
    FMaxRowCount = std::max(FMaxRowCount, Value);
    FNormalRowCount = Value;
    UpdateFooter();
    UpdateVScrollProportional();
    UpdateHScrollProportional();
    UpdateScrollBarAlways(false);
    if (Footer) {
        InsertSlotRows(RowCount() - 1, 1);
        PlaceSlotRow(RowCount() - 1, std::move(FooterRow));
        if (Past.empty())
            FGridItems->RowsInserted(Landing, RowCount() - OldCount);
        else
            RenumberAfterRemoval(Past);
        CalcFooter(-1);
    }
}

void TExStringGrid::SetColCount(Integer Value)
{
    TBaseGrid::SetColCount(Value);
    if (FFixedColAlways && FFixedColsMin < ColCount())
        SetFixedCols(FFixedColsMin);
    FMaxColCount = std::max(FMaxColCount, Value);
    UpdateFooter();
    SetBounds(Left(), Top(), Width(), Height());
    UpdateHScrollProportional();
    UpdateVScrollProportional();
    UpdateScrollBarAlways(false);
}

Integer TExStringGrid::FixedRows() const
{
    const Integer Stored = TBaseGrid::FixedRows();
    return Stored == 0 && FFixedRowAlways ? 1 : Stored;
}

void TExStringGrid::SetFixedCount(bool Rows, Integer Asked)
{
    const bool Always = Rows ? FFixedRowAlways : FFixedColAlways;
    const Integer Count = Rows ? RowCount() : ColCount();
    const Integer Stored = Always && Asked >= Count ? Count - 1 : Asked;
    if (Rows)
        TBaseGrid::SetFixedRows(Stored);
    else
        TBaseGrid::SetFixedCols(Stored);
    if (!ComponentState().Contains(csLoading))
        (Rows ? FFixedRowsMin : FFixedColsMin) = Asked;
}

// An asked count is also the one the filter levels give back as they are
// taken away: asked while a narrowing shows no data row, it is kept (with
// FixedRowAlways, which narrowing sets) for when the rows come back.
void TExStringGrid::SetFixedRows(Integer Value)
{
    ApplyFixedRows(Value);
    if (FFilterFixedRows >= 0)
        FFilterFixedRows = Value;
}

// A count the base grid refuses leaves the held one as it was.
void TExStringGrid::ApplyFixedRows(Integer Value)
{
    SetFixedCount(true, Value);
    FFixedRowsHeld = 0;
}

// The one place where the count falls below the fixed rows. Rows taken
// out, whichever call took them, leave the count held, and SetRowCount
// gives it back as they come back; a lower count written by the grid's
// user lowers it as the base grid does, but not the count last asked for:
// with FixedRowAlways, set then or later (narrowing sets it), that one
// comes back with the rows.
void TExStringGrid::FixedRowsLowered(Integer Before)
{
    FFixedRowsHeld = FTakingRows ? std::max(FFixedRowsHeld, Before) : 0;
}

void TExStringGrid::TakeRowsFromCount(Integer Value, bool InPlace)
{
    const bool Taking = std::exchange(FTakingRows, true);
    try {
        InPlace ? SetRowCountInPlace(Value) : SetRowCount(Value);
    } catch (...) {
        FTakingRows = Taking;
        throw;
    }
    FTakingRows = Taking;
}

Integer TExStringGrid::BelowHeldFixedRows(Integer ARow) const
{
    return HoldsFixedRows() ? std::max(ARow, std::min(FFixedRowsHeld, ShownRowCount())) : ARow;
}

void TExStringGrid::GiveBackFixedRows()
{
    if (FFixedRowsHeld == 0)
        return;
    const Integer Carried = std::min(FFixedRowsHeld, RowCount() - 1);
    if (Carried > TBaseGrid::FixedRows())
        TBaseGrid::SetFixedRows(Carried);
    if (Carried == FFixedRowsHeld)
        FFixedRowsHeld = 0;
}

// The count given back is the one asked, also where the rows cannot carry
// it yet: FixedRowAlways, set later, brings that one back.
void TExStringGrid::SetFixedRowsHeld(Integer Count)
{
    const bool Carried = FFixedRowAlways || Count < RowCount();
    ApplyFixedRows(Carried ? Count : RowCount() - 1);
    if (Carried)
        return;
    FFixedRowsHeld = Count;
    if (!ComponentState().Contains(csLoading))
        FFixedRowsMin = Count;
}

Integer TExStringGrid::KeptFixedRows() const
{
    return std::max(TBaseGrid::FixedRows(), FFixedRowsHeld);
}

Integer TExStringGrid::FixedCols() const
{
    const Integer Stored = TBaseGrid::FixedCols();
    return Stored == 0 && FFixedColAlways ? 1 : Stored;
}

void TExStringGrid::SetFixedCols(Integer Value)
{
    SetFixedCount(false, Value);
}

void TExStringGrid::SetFixedFooters(Integer Value)
{
    FFixedFooters = Value;
    Invalidate();
}

void TExStringGrid::SetFixedRightCols(Integer Value)
{
    FFixedRightCols = Value;
    Invalidate();
}

// ---------------------------------------------------------------- sizes and alignment

void TExStringGrid::SetFixedRowHeight(Integer Value)
{
    FFixedRowHeight = Value;
    if (ComponentState().Contains(csLoading))
        return;
    if (Value == DefaultRowHeight()) {
        SetDefaultRowHeight(DefaultRowHeight());
        return;
    }
    for (Integer R = 0; R < TBaseGrid::FixedRows(); ++R)
        SetRowHeights(R, Value);
}

void TExStringGrid::SetFixedColWidth(Integer Value)
{
    if (ComponentState().Contains(csLoading) || Value == DefaultColWidth())
        return;
    for (Integer C = 0; C < TBaseGrid::FixedCols(); ++C)
        SetColWidths(C, Value);
}

void TExStringGrid::SetDefaultRowHeight(Integer Value)
{
    TBaseGrid::SetDefaultRowHeight(Value);
    if (IsDesigning())
        FFixedRowHeight = Value;
    FFloatingFooter->SetHeight(Value);
    if (FFloatingFooter->Visible())
        FFooterPanel->SetHeight(Value);
}

void TExStringGrid::SetDefaultAlignment(TAlignment Value)
{
    SetAndInvalidate(FDefaultAlignment, Value);
}

void TExStringGrid::SetWordWrap(bool Value)
{
    FWordWrapEx = Value;
    TBaseGrid::SetWordWrap(Value);
    if (FUpdateCount == 0)
        Invalidate();
}

void TExStringGrid::SetVAlignment(TVAlignment Value)
{
    FVAlignment = Value;
    // The text-drawing flags: top, vertical centre, bottom.
    FVAlign = Value == vtaCenter ? 4 : Value == vtaBottom ? 8 : 0;
    if (FUpdateCount == 0)
        Invalidate();
}

void TExStringGrid::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value && !ComponentState().Contains(csLoading))
        AutoSizeColumns(false, 10);
}

void TExStringGrid::SetFlat(bool Value)
{
    FFlat = Value;
    if (!ComponentState().Contains(csLoading))
        Invalidate();
}

void TExStringGrid::SetCol(Integer Value)
{
    TBaseGrid::SetCol(Value);
    TStringGrid* Synced = FSyncGrid->Grid();
    if (Synced && FSyncGrid->SelectionColumn())
        Synced->SetCol(Value);
}

// ---------------------------------------------------------------- moving

void TExStringGrid::MoveColumn(Integer FromIndex, Integer ToIndex)
{
    if (FColumnOrder->Count() == 0)
        SetColumnOrder();
    TBaseGrid::MoveColumn(FromIndex, ToIndex);
    for (Integer I = 0; I < FControlList->Count(); ++I) {
        TControlItem* Item = FControlList->Control(I);
        Item->SetX(MovedIndex(Item->X(), FromIndex, ToIndex));
    }
    CellControlsUpdate(false);
}

void TExStringGrid::MoveRow(Integer FromIndex, Integer ToIndex)
{
    if (IsFooterRowTarget(FromIndex) || IsFooterRowTarget(ToIndex))
        return;
    TBaseGrid::MoveRow(FromIndex, ToIndex);
    for (Integer I = 0; I < FControlList->Count(); ++I) {
        TControlItem* Item = FControlList->Control(I);
        Item->SetY(MovedIndex(Item->Y(), FromIndex, ToIndex));
    }
    CellControlsUpdate(false);
}

// A target inside the block or right after it moves nothing, nor does a
// block holding the floating footer's row, which stays the last row.
void TExStringGrid::MoveRows(Integer FromIndex, Integer ToIndex, Integer Count)
{
    if (FromIndex == ToIndex || Count == 0)
        return;
    if (FromIndex < 0 || Count < 0 || FromIndex + Count > RowCount() || ToIndex < 0 || ToIndex > RowCount())
        GridIndexError();
    if ((ToIndex >= FromIndex && ToIndex <= FromIndex + Count) ||
        (FooterRowShown() && FromIndex + Count == RowCount()))
        return;
    std::vector<TStringGrid::TSlotRow> Lines;
    for (Integer R = FromIndex; R < FromIndex + Count; ++R)
        Lines.push_back(TakeSlotRow(R));
    // RemoveRowsEx leaves the heights at their display rows: they are
    // moved here, with their rows.
    std::vector<Integer> Heights = RowHeightList();
    const std::vector<Integer> Moved(Heights.begin() + FromIndex, Heights.begin() + FromIndex + Count);
    Heights.erase(Heights.begin() + FromIndex, Heights.begin() + FromIndex + Count);
    RemoveRowsEx(FromIndex, Count);
    // The block goes where asked, among held fixed rows too: it is moved,
    // not new. Past the data rows it goes after them, above a shown
    // footer's row, where the insertion puts its rows.
    const Integer At = RowInsertionPlace(ToIndex < FromIndex ? ToIndex : ToIndex - Count);
    InsertRowsInternal(At, Count, true);
    for (Integer I = 0; I < Count; ++I)
        PlaceSlotRow(At + I, std::move(Lines[std::size_t(I)]));
    Heights.insert(Heights.begin() + At, Moved.begin(), Moved.end());
    SetRowHeightList(Heights);
    // The insertion summed empty rows.
    CalcFooter(-1);
}

// Any two cells, except that a calculation kind of the calculating footer
// stays in its row: a cell holding one changes places only with another
// cell of that row, and none comes into the row from another.
void TExStringGrid::SwapCells(TGridCoord FromCell, TGridCoord ToCell)
{
    if (MovesFooterCalculation(FromCell, ToCell))
        return;
    ExchangeGridCells(FromCell.X, FromCell.Y, ToCell.X, ToCell.Y);
}

bool TExStringGrid::MovesFooterCalculation(TGridCoord FromCell, TGridCoord ToCell) const
{
    if (IsFooterRowTarget(FromCell.Y) == IsFooterRowTarget(ToCell.Y) || !FFloatingFooter->EnableCalculation())
        return false;
    const auto Calculates = [this](TGridCoord Cell) {
        const auto* Props = dynamic_cast<const TCellProperties*>(SlotObject(Cell.X, Cell.Y));
        return Props && Props->CalcType() != acNONE;
    };
    return Calculates(FromCell) || Calculates(ToCell);
}

void TExStringGrid::AppendRow()
{
    SetRowCount(RowCount() + 1);
}

void TExStringGrid::DoCanAddRow(bool& CanAdd)
{
    if (OnCanAddRow)
        OnCanAddRow(this, CanAdd);
}

void TExStringGrid::DoCanInsertRow(Integer ARow, bool& CanInsert)
{
    if (OnCanInsertRow)
        OnCanInsertRow(this, ARow, CanInsert);
}

// ---------------------------------------------------------------- removing rows

// The rows (saved aside by the caller) leave the display; the hidden rows
// keep their real indices.
void TExStringGrid::RemoveDisplayRows(Integer RowIndex, Integer RCount)
{
    if (RowIndex < 0 || RowIndex >= ShownRowCount() || RCount <= 0)
        return;
    RCount = std::min(RCount, RowCount() - RowIndex);
    RemoveStoreRows(RowIndex, RCount, true);
    if (!FDestroying)
        DoCellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

// ---------------------------------------------------------------- stretching

void TExStringGrid::StretchRightColumn()
{
    StretchColumn(ColCount() - 1);
}

void TExStringGrid::StretchColumn(Integer Index)
{
    if (ComponentState().Contains(csLoading) || FDestroying)
        return;
    // Nothing to stretch comes first, so a stale index cannot raise while
    // stretching is off.
    if (ColCount() == 0 || !FColumnSize->Stretch() || FIsColChanging)
        return;
    if (Index == -1)
        Index = ColCount() - 1;
    if (Index < -1)
        return;
    if (Index >= ColCount())
        throw Exception(QStringLiteral("Stretch column index out of range"));
    TFlagGuard Stretching(FIsColChanging);
    ColchgFlg = false;
    if (ColCount() == 1) {
        SetColWidths(0, ClientWidth());
    } else {
        Integer Others = 0;
        for (Integer C = 0; C < ColCount(); ++C)
            if (C != Index)
                Others += ColWidths(C);
        if (Others < ClientWidth())
            SetColWidths(Index, ClientWidth() - Others - 1);
        else if (LeftCol() == TBaseGrid::FixedCols())
            SetColWidths(Index, DefaultColWidth());
    }
    ColchgFlg = true;
    if (FFloatingFooter->Visible())
        FFooterPanel->SetAlign(alBottom);
}

// ---------------------------------------------------------------- sizing notifications

void TExStringGrid::ScaleOtherSizes(bool Rows, Integer Clicked, Integer ClickedSize)
{
    const Integer Count = Rows ? RowCount() : ColCount();
    const Integer First = Rows ? TBaseGrid::FixedRows() : TBaseGrid::FixedCols();
    const Double Factor = Double(Rows ? RowHeights(Clicked) : ColWidths(Clicked)) / ClickedSize;
    for (Integer I = First; I < Count; ++I) {
        if (I == Clicked)
            continue;
        if (Rows)
            SetRowHeights(I, Integer(Round(RowHeights(I) * Factor)));
        else
            SetColWidths(I, Integer(Round(ColWidths(I) * Factor)));
    }
}

void TExStringGrid::ColWidthsChanged()
{
    // From a width notification a stale stretch column is passed over.
    const Integer StretchCol = FColumnSize ? FColumnSize->StretchColumn() : -1;
    if (ColchgFlg && FColumnSize && StretchCol >= -1 && StretchCol < ColCount())
        StretchColumn(StretchCol);
    TBaseGrid::ColWidthsChanged();
    ColSizeFlg = true;
    const bool UserSized = std::exchange(ColSized, false);
    if (!UserSized) {
        CellControlsUpdate(false);
        return;
    }
    if (FMouseActions->AllColumnSize() && Colclickedsize > 0)
        ScaleOtherSizes(false, Colclicked, Colclickedsize);
    if (OnEndColumnSize)
        OnEndColumnSize(this, Colclicked);
    if (Colclicked >= 0 && Colclicked < ColCount()) {
        Integer W = ColWidths(Colclicked);
        UpdateColumnSize(Colclicked, W);
        if (W != ColWidths(Colclicked))
            SetColWidths(Colclicked, W);
    }
    Colclicked = -1;
    Rowclicked = -1;
    CellControlsUpdate(false);
}

void TExStringGrid::RowHeightsChanged()
{
    TBaseGrid::RowHeightsChanged();
    const bool UserSized = std::exchange(Rowsized, false);
    if (UserSized) {
        if (FMouseActions->AllRowSize() && Rowclickedsize > 0)
            ScaleOtherSizes(true, Rowclicked, Rowclickedsize);
        if (OnEndRowSize)
            OnEndRowSize(this, Rowclicked);
        Colclicked = -1;
        Rowclicked = -1;
    }
    CellControlsUpdate(false);
}

void TExStringGrid::SizeChanged(Integer OldColCount, Integer OldRowCount)
{
    if (!Parent() || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading))
        return;
    const Integer StretchCol = FColumnSize->StretchColumn();
    if (FColumnSize->Stretch() && StretchCol >= -1 && StretchCol < ColCount())
        StretchColumn(StretchCol);
    TBaseGrid::SizeChanged(OldColCount, OldRowCount);
}

void TExStringGrid::UpdateColumnSize(Integer ACol, Integer& AWidth)
{
    if (OnUpdateColumnSize)
        OnUpdateColumnSize(this, ACol, AWidth);
}

void TExStringGrid::UpdateAutoColumnSize(Integer ACol, Integer& AWidth)
{
    if (OnUpdateColumnSize)
        OnUpdateColumnSize(this, ACol, AWidth);
}

void TExStringGrid::ColumnHeadersChanged() {}

// ---------------------------------------------------------------- save range and used cells

Integer TExStringGrid::SaveStartCol() const
{
    return FSaveFixedCells || FSaveFixedCols ? 0 : TBaseGrid::FixedCols();
}

Integer TExStringGrid::SaveStartRow() const
{
    return FSaveFixedCells || FSaveFixedRows ? 0 : TBaseGrid::FixedRows();
}

Integer TExStringGrid::SaveEndCol() const
{
    return FSaveFixedCells || FSaveFixedCols ? ColCount() - 1 : ColCount() - FFixedRightCols - 1;
}

Integer TExStringGrid::SaveEndRow() const
{
    return FSaveFixedCells || FSaveFixedRows ? RowCount() - 1 : RowCount() - FFixedFooters - 1;
}

Integer TExStringGrid::SaveColCount() const
{
    return FSaveFixedCells || FSaveFixedCols ? ColCount() : ColCount() - TBaseGrid::FixedCols() - FFixedRightCols;
}

Integer TExStringGrid::SaveRowCount() const
{
    return FSaveFixedCells || FSaveFixedRows ? RowCount() : RowCount() - TBaseGrid::FixedRows() - FFixedFooters;
}

void TExStringGrid::GetUsedCells(TGridRect& R)
{
    Integer MinCol = ColCount() - 1, MinRow = RowCount() - 1, MaxCol = 0, MaxRow = 0;
    bool Any = false;
    for (Integer Row = 0; Row < RowCount(); ++Row)
        for (Integer C = 0; C < ColCount(); ++C) {
            if (Cells(C, Row).isEmpty())
                continue;
            Any = true;
            MinCol = std::min(MinCol, C);
            MinRow = std::min(MinRow, Row);
            MaxCol = std::max(MaxCol, C);
            MaxRow = std::max(MaxRow, Row);
        }
    R = Any ? TGridRect{MinCol, MinRow, MaxCol, MaxRow} : TGridRect{0, 0, 0, 0};
}

bool TExStringGrid::IsIgnoredColumn(Integer ACol) const
{
    return FIgnoreColumns->HasValue(ACol);
}

TCustomForm* TExStringGrid::GetParentForm(TControl* AControl) const
{
    for (TControl* C = AControl; C; C = C->Parent())
        if (auto* Form = dynamic_cast<TCustomForm*>(C))
            return Form;
    return nullptr;
}

bool TExStringGrid::IsSizingPos(Integer X, Integer Y) const
{
    Integer C = -1, R = -1;
    MouseToCell(X, Y, C, R);
    if (C < 0 || R < 0)
        return false;
    const TRect Rect = TBaseGrid::CellRect(C, R);
    if (R <= TBaseGrid::FixedRows() && Options().Contains(goColSizing) &&
        (X - Rect.Left < 4 || Rect.Right - X < 4))
        return true;
    return C <= TBaseGrid::FixedCols() && Options().Contains(goRowSizing) &&
           (Y - Rect.Top < 4 || Rect.Bottom - Y < 4);
}

// ---------------------------------------------------------------- components and notifiers

void TExStringGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove) {
        if (AComponent == FGridImages)
            FGridImages = nullptr;
        if (AComponent == FContainer)
            FContainer = nullptr;
        if (AComponent == FCellChecker)
            FCellChecker = nullptr;
        if (AComponent == FFixedDropDownMenu)
            FFixedDropDownMenu = nullptr;
        if (!ComponentState().Contains(csDestroying) && FSyncGrid && AComponent == FSyncGrid->Grid())
            FSyncGrid->SetGrid(nullptr);
    }
    TBaseGrid::Notification(AComponent, Operation);
}

void TExStringGrid::RegisterNotifier(TGridChangeNotifier* ANotifier)
{
    if (FNotifierList->IndexOf(ANotifier) < 0)
        FNotifierList->Add(ANotifier);
}

void TExStringGrid::UnRegisterNotifier(TGridChangeNotifier* ANotifier)
{
    FNotifierList->Remove(ANotifier);
}

void TExStringGrid::DoCellsChanged(TRect R)
{
    NotifyCellsChanged(R);
    CalcFooter(-1);
}

void TExStringGrid::NotifyCellsChanged(TRect R)
{
    if (OnCellsChanged)
        OnCellsChanged(this, R);
    for (Integer I = 0; I < FNotifierList->Count(); ++I)
        static_cast<TGridChangeNotifier*>(FNotifierList->Items(I))->CellsChanged(R);
}
