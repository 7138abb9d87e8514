// The string grid: inserting and removing rows and columns. Each operation
// keeps the grid's side data in step with the moved cells: hidden rows'
// real indices, heights, the per-row flags, hosted controls, the footer row
// and the current cell. Whole rows move in the store without copying cells.
//
// Removals trust nothing: a row index outside the grid or a count of 0 or
// less removes nothing, and a count beyond the end is cut, as is one that
// reaches a shown footer's row of the fixed-last-row style. A removal moves
// every hidden row and hosted control up by the removed rows before it, an
// insertion moves those at or after the first new row down.
#include "grid/control/ExGrid.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

bool ClampRowRemoval(Integer Rows, Integer RowIndex, Integer& RCount)
{
    if (RowIndex < 0 || RowIndex >= Rows || RCount <= 0)
        return false;
    RCount = std::min(RCount, Rows - RowIndex);
    return true;
}

// Runs its action when the scope ends, also when an exception passes; the
// action is kept as it is, not in a function object that may allocate.
template <class F>
class TRowsFinally {
public:
    explicit TRowsFinally(F Action) : FAction(std::move(Action)) {}
    ~TRowsFinally() { FAction(); }
    TRowsFinally(const TRowsFinally&) = delete;
    TRowsFinally& operator=(const TRowsFinally&) = delete;

private:
    F FAction;
};

std::vector<Integer> RowRange(Integer RowIndex, Integer RCount)
{
    std::vector<Integer> Rows(std::size_t(std::max(RCount, 0)));
    std::iota(Rows.begin(), Rows.end(), RowIndex);
    return Rows;
}

// Removed entries before Value (the removed list ascending).
Integer RemovedBefore(const std::vector<Integer>& Removed, Integer Value)
{
    return Integer(std::lower_bound(Removed.begin(), Removed.end(), Value) - Removed.begin());
}

// Rows inserted at or before Value (the inserted list ascending).
Integer InsertedUpTo(const std::vector<Integer>& Inserted, Integer Value)
{
    return Integer(std::upper_bound(Inserted.begin(), Inserted.end(), Value) - Inserted.begin());
}

// A list of flags by display row, edited as a vector in one pass.
template <class F>
void EditFlags(TIntList* Flags, F&& Edit)
{
    std::vector<Integer> Values;
    Values.reserve(std::size_t(Flags->Count()));
    for (Integer I = 0; I < Flags->Count(); ++I)
        Values.push_back(Flags->Items(I));
    Edit(Values);
    Flags->Clear();
    for (const Integer V : Values)
        Flags->Add(V);
}

} // namespace

// ---------------------------------------------------------------- shared steps

std::vector<Integer> TExStringGrid::RealRowsOf(const std::vector<Integer>& Rows) const
{
    std::vector<Integer> Reals;
    Reals.reserve(Rows.size());
    for (const Integer R : Rows)
        Reals.push_back(RealRowIndex(R));
    return Reals;
}

void TExStringGrid::RenumberAfterRemoval(const std::vector<Integer>& RemovedReal)
{
    FGridItems->RowsRemoved(RemovedReal);
}

void TExStringGrid::DropRowControls(const std::vector<Integer>& RemovedReal)
{
    for (Integer I = FControlList->Count() - 1; I >= 0; --I) {
        TControlItem* Item = FControlList->Control(I);
        if (std::binary_search(RemovedReal.begin(), RemovedReal.end(), Item->Y())) {
            Item->Control()->SetVisible(false);
            FControlList->RemoveControl(I);
        } else
            Item->SetY(Item->Y() - RemovedBefore(RemovedReal, Item->Y()));
    }
}

void TExStringGrid::DeleteRowFlags(Integer RowIndex, Integer RCount, bool Selection)
{
    auto DeleteFrom = [&](TIntList* Flags) {
        for (Integer I = 0; I < RCount && RowIndex < Flags->Count(); ++I)
            Flags->Delete(RowIndex);
    };
    if (FShowModified->Enabled())
        DeleteFrom(FModifiedRows.get());
    if (FUseEnabledRows)
        DeleteFrom(FEnabledRows.get());
    if (Selection)
        for (Integer I = 0; I < RCount && RowIndex < FRowSelect->Count(); ++I)
            FRowSelect->Delete(RowIndex);
}

// The flags of removed rows go, those after them move up.
void TExStringGrid::DeleteRowSelectFlags(const std::vector<Integer>& Rows)
{
    if (Rows.empty() || Rows.front() >= FRowSelect->Count())
        return;
    std::vector<void*> Flags;
    Flags.reserve(std::size_t(FRowSelect->Count()));
    for (int I = 0; I < FRowSelect->Count(); ++I)
        Flags.push_back(FRowSelect->Items(I));
    EraseIndices(Flags, Rows);
    FRowSelect->Clear();
    for (void* Flag : Flags)
        FRowSelect->Add(Flag);
}

// The store's rows (display rows, ascending) go with their heights, all
// in one pass and in place: removing one row moves the rows and heights
// after it once, not a copy of the whole lists. The rows' own objects are
// freed, nothing else holds them. Without MoveHeights the heights stay
// with the display rows. A grid that loses every row keeps its one row at
// height 0.
void TExStringGrid::RemoveStoreRows(const std::vector<Integer>& Rows, bool MoveHeights)
{
    TAllColumns Bracket(this);
    for (const Integer R : Rows)
        for (auto& Slot : TakeSlotRow(R))
            FreeCellObject(Slot.Object);
    if (MoveHeights)
        EraseRowHeights(Rows);
    DeleteSlotRowSet(Rows);
    TakeRowsFromCount(RowCount() - Integer(Rows.size()), true);
}

void TExStringGrid::RemoveStoreRows(Integer RowIndex, Integer RCount, bool MoveHeights)
{
    RemoveStoreRows(RowRange(RowIndex, RCount), MoveHeights);
}

// The footer row is not moved to the end by the count change: the caller
// has placed the rows already.
void TExStringGrid::SetRowCountInPlace(Integer Value)
{
    const bool Footer = SetFooterAside();
    TRowsFinally Restore([&] { PutFooterBack(Footer); });
    SetRowCount(Value);
}

// A shown floating footer is switched off while rows move, so that its row
// is not held last, and on again after, without showing anew (its row is
// the last one still) and leaving the fixed footer rows as they are; a
// hidden one is left alone, as switching it repaints the grid and its
// panel for nothing.
bool TExStringGrid::SetFooterAside()
{
    const bool Footer = FFloatingFooter->Visible();
    if (Footer) {
        FFooterAside = true;
        FFloatingFooter->SetVisible(false);
    }
    return Footer;
}

void TExStringGrid::PutFooterBack(bool Footer)
{
    if (!Footer)
        return;
    FFloatingFooter->SetVisible(true);
    FFooterAside = false;
}

void TExStringGrid::RestoreCurrentRowAfterRemoval(Integer OldRow, Integer OldTopRow)
{
    if (OldRow < RowCount()) {
        SetRow(OldRow);
        SetTopRow(OldTopRow);
    } else if (TBaseGrid::FixedRows() < RowCount())
        SetRow(RowCount() - 1);
    else
        HideSelection();
    FSelHidden = false;
}

// ---------------------------------------------------------------- removing rows

// A removal takes the shown rows but a shown footer's row of the
// fixed-last-row style, which stays the last row with its texts and
// calculation kinds: a count reaching it is cut before it.
Integer TExStringGrid::RemovableRowCount() const
{
    return ShownRowCount() - (FooterRowShown() && IsFooterRowTarget(RowCount() - 1) ? 1 : 0);
}

Integer TExStringGrid::KeptFooterRows() const
{
    return std::max(FFixedFooters, ShownRowCount() - RemovableRowCount());
}

void TExStringGrid::RemoveRows(Integer RowIndex, Integer RCount)
{
    if (!ClampRowRemoval(RemovableRowCount(), RowIndex, RCount))
        return;
    const std::vector<Integer> Rows = RowRange(RowIndex, RCount);
    const std::vector<Integer> Removed = RealRowsOf(Rows);
    DropRowControls(Removed);
    const Integer LastWidth = ColWidths(ColCount() - 1);
    const bool Entered = std::exchange(FEntered, false);
    // A selection hidden outside the cells (no data row was left) has no
    // cell to leave.
    if (Col() < ColCount() && Row() < RowCount())
        SelectCell(Col(), Row());
    {
        BeginUpdate();
        const Integer OldTop = TopRow();
        const Integer OldRow = Row();
        const Integer Footers = FFixedFooters;
        const bool Footer = SetFooterAside();
        TRowsFinally Restore([&] {
            SetColWidths(ColCount() - 1, LastWidth);
            PutFooterBack(Footer);
            FFixedFooters = Footers;
            EndUpdate();
            FEntered = Entered;
        });
        RenumberAfterRemoval(Removed);
        DeleteRowFlags(RowIndex, RCount, FMouseActions->DisjunctRowSelect());
        RemoveStoreRows(Rows, true);
        FMaxRowCount -= RCount;
        const Integer LastNormal = RowCount() - FFixedFooters;
        if (OldRow < LastNormal) {
            if (!FMouseActions->DisjunctRowSelect())
                SetRow(OldRow);
            SetTopRow(OldTop);
        } else if (TBaseGrid::FixedRows() < LastNormal)
            SetRow(LastNormal - 1);
        else
            HideSelection();
        FSelHidden = false;
    }
    DoCellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
    const Integer Top = RowCount() + TBaseGrid::FixedRows() - VisibleRowCount() - 2;
    if (TopRow() >= Top && RowCount() - VisibleRowCount() - 1 > 0)
        SetTopRow(Top);
    if (FControlList->Count() > 0)
        CellControlsUpdate(false);
    if (FSearchFooter->Visible())
        SearchPanel()->Invalidate();
}

// As RemoveRows of each row (display rows, ascending) from the bottom up,
// in one pass; rows hidden stay the only rows when every shown one goes.
void TExStringGrid::RemoveRowList(const std::vector<Integer>& Rows)
{
    if (Rows.empty())
        return;
    const auto Erase = [&](std::vector<Integer>& Flags) { EraseIndices(Flags, Rows); };
    if (FShowModified->Enabled())
        EditFlags(FModifiedRows.get(), Erase);
    if (FUseEnabledRows)
        EditFlags(FEnabledRows.get(), Erase);
    FMaxRowCount -= Integer(Rows.size());
    const Integer ShownBefore = ShownRowCount();
    RemoveRowSet(Rows, true, false);
    NoteShownRowsGone(ShownBefore, Integer(Rows.size()));
}

// Cells and selection flags only: heights stay with the display rows.
void TExStringGrid::RemoveRowsEx(Integer RowIndex, Integer RCount)
{
    if (!ClampRowRemoval(RemovableRowCount(), RowIndex, RCount))
        return;
    const std::vector<Integer> Rows = RowRange(RowIndex, RCount);
    const std::vector<Integer> Removed = RealRowsOf(Rows);
    const Integer LastWidth = ColWidths(ColCount() - 1);
    const Integer OldRow = Row();
    const Integer OldTop = TopRow();
    {
        BeginUpdate();
        TRowsFinally Restore([this] { EndUpdate(); });
        if (FMouseActions->DisjunctRowSelect())
            DeleteRowSelectFlags(Rows);
        RemoveStoreRows(Rows, false);
        FMaxRowCount -= RCount;
        SetColWidths(ColCount() - 1, LastWidth);
        if (OldRow < RowCount()) {
            SetRow(OldRow);
            SetTopRow(OldTop);
        } else if (TBaseGrid::FixedRows() < RowCount()) {
            SetRow(TBaseGrid::FixedRows());
            SetTopRow(TBaseGrid::FixedRows());
        }
    }
    RenumberAfterRemoval(Removed);
    DoCellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

void TExStringGrid::FreeAndRemoveRows(Integer ARow, Integer RCount)
{
    if (!ClampRowRemoval(RemovableRowCount(), ARow, RCount))
        return;
    for (Integer R = ARow; R < ARow + RCount; ++R)
        for (Integer C = 0; C < ColCount(); ++C)
            FreeCellSlot(C, R);
    DoRemoveRows(ARow, RCount, true);
}

// Rows outside the grid are left out, as the one-row removal leaves them.
void TExStringGrid::FreeAndRemoveRowSet(std::vector<Integer> Rows)
{
    std::erase_if(Rows, [this](Integer R) { return R < 0 || R >= RemovableRowCount(); });
    if (Rows.empty())
        return;
    for (const Integer R : Rows)
        for (Integer C = 0; C < ColCount(); ++C)
            FreeCellSlot(C, R);
    RemoveRowSet(Rows, true, true);
}

void TExStringGrid::DoRemoveRows(Integer ARow, Integer RCount, bool UpdateCellControls)
{
    if (!ClampRowRemoval(RemovableRowCount(), ARow, RCount))
        return;
    RemoveRowSet(RowRange(ARow, RCount), UpdateCellControls, false);
}

void TExStringGrid::RemoveRowSet(const std::vector<Integer>& Rows, bool UpdateCellControls, bool RowByRow)
{
    const Integer ARow = Rows.front();
    const Integer RCount = Integer(Rows.size());
    // Hiding leaves the controls and the hidden rows' numbers alone.
    const std::vector<Integer> Removed = UpdateCellControls ? RealRowsOf(Rows) : std::vector<Integer>();
    if (UpdateCellControls)
        DropRowControls(Removed);
    {
        const Integer Footers = std::exchange(FFixedFooters, 0);
        const bool Disjunct = FMouseActions->DisjunctRowSelect();
        const Integer LastWidth = ColWidths(ColCount() - 1);
        const bool Entered = std::exchange(FEntered, false);
        BeginUpdate();
        const bool Footer = SetFooterAside();
        FMouseActions->SetDisjunctRowSelectDirect(false);
        const bool TookRowSelect = Options().Contains(goRowSelect) && TBaseGrid::FixedRows() < RowCount() - 1;
        TRowsFinally Restore([&] {
            FMouseActions->SetDisjunctRowSelectDirect(Disjunct);
            PutFooterBack(Footer);
            FFixedFooters = Footers;
        });
        {
            TRowsFinally Unlock([&] {
                SetColWidths(ColCount() - 1, LastWidth);
                EndUpdate();
                FEntered = Entered;
            });
            const Integer OldTop = TopRow();
            const Integer OldRow = Row();
            if (TookRowSelect)
                SetOptions(TGridOptions(Options()).Exclude(goRowSelect));
            if (HasNodes() && Row() < RowCount())
                SetCol(TBaseGrid::FixedCols());
            if (UpdateCellControls)
                RenumberAfterRemoval(Removed);
            // Hiding keeps the flags of its rows; a removal drops them unless
            // they belong to real rows.
            if (UpdateCellControls && !FMouseActions->RowSelectPersistent())
                DeleteRowSelectFlags(Rows);
            // The store drops the rows itself: no row is reported moved.
            RemoveStoreRows(Rows, true);
            RestoreCurrentRowAfterRemoval(OldRow, OldTop);
        }
        // One report a row, bottom first, or one for all.
        if (RowByRow)
            for (auto R = Rows.rbegin(); R != Rows.rend(); ++R)
                NotifyCellsChanged(TRect(0, *R, ColCount() - 1, *R + 1));
        else
            NotifyCellsChanged(TRect(0, ARow, ColCount() - 1, ARow + RCount));
        if (TopRow() >= RowCount() - 1)
            SetTopRow(RowCount() - 1);
        if (Row() >= RowCount() && TBaseGrid::FixedRows() < RowCount()) {
            FForceSel = true;
            TRowsFinally Force([this] { FForceSel = false; });
            FocusCell(TBaseGrid::FixedCols(), TBaseGrid::FixedRows());
            if (TookRowSelect)
                SetOptions(TGridOptions(Options()).Include(goRowSelect));
            HideSelection();
            FSelHidden = false;
        } else if (TookRowSelect && TBaseGrid::FixedRows() < RowCount())
            SetOptions(Options() + goRowSelect);
        if (FControlList->Count() > 0)
            CellControlsUpdate(false);
    }
    // Set aside, the footer calculated nothing: it sums the rows left once
    // it is back.
    CalcFooter(-1);
}

// ---------------------------------------------------------------- inserting rows

void TExStringGrid::InsertRows(Integer RowIndex, Integer RCount, bool UpdateCellControls)
{
    InsertRowsInternal(BelowHeldFixedRows(RowIndex), RCount, UpdateCellControls);
}

void TExStringGrid::DoInsertRows(Integer RowIndex, Integer RCount, bool UpdateCellControls)
{
    InsertRowsInternal(RowIndex, RCount, UpdateCellControls);
}

// The floating footer's row stays the last row: rows go in before it.
Integer TExStringGrid::RowInsertionPlace(Integer RowIndex) const
{
    RowIndex = std::clamp(RowIndex, 0, ShownRowCount());
    if (FFloatingFooter->Visible() && RowCount() > 0)
        RowIndex = std::min(RowIndex, RowCount() - 1);
    return RowIndex;
}

void TExStringGrid::InsertRowsInternal(Integer RowIndex, Integer RCount, bool UpdateCellControls)
{
    if (RCount <= 0)
        return;
    RowIndex = RowInsertionPlace(RowIndex);
    const bool InPlaceOfNone = FNoRowShown;
    const Integer LastWidth = ColWidths(ColCount() - 1);
    if (FSelHidden || Col() >= ColCount() || Row() >= RowCount())
        UnHideSelection();
    const Integer Real = RealRowIndex(RowIndex);
    {
        TAllColumns Bracket(this);
        InsertSlotRows(RowIndex, RCount);
        SetRowCountInPlace(RowCount() + RCount);
        OpenRowHeights(RowIndex, RCount, DefaultRowHeight());
    }
    auto InsertInto = [&](TIntList* Flags) {
        for (Integer I = 0; I < RCount && RowIndex < Flags->Count(); ++I)
            Flags->Insert(RowIndex, 0);
    };
    if (FShowModified->Enabled())
        InsertInto(FModifiedRows.get());
    if (FUseEnabledRows)
        InsertInto(FEnabledRows.get());
    SetColWidths(ColCount() - 1, LastWidth);
    if (UpdateCellControls) {
        FGridItems->RowsInserted(Real, RCount);
        for (Integer I = 0; I < FControlList->Count(); ++I)
            if (FControlList->Control(I)->Y() >= Real)
                FControlList->Control(I)->SetY(FControlList->Control(I)->Y() + RCount);
        if (FControlList->Count() > 0)
            CellControlsUpdate(false);
    }
    if (InPlaceOfNone)
        DropNoRowShown(RowIndex + RCount);
    if (!FDestroying)
        DoCellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

// A flag list shorter than the rows gets no flag for a row opened after
// its end, as an insertion there leaves it.
void TExStringGrid::OpenRowFlags(const std::vector<Integer>& Before)
{
    const auto Open = [&](std::vector<Integer>& Flags) {
        const std::vector<Integer> Inside(Before.begin(),
                                          std::lower_bound(Before.begin(), Before.end(), Integer(Flags.size())));
        InsertAtIndices(Flags, Inside, 0);
    };
    if (FShowModified->Enabled())
        EditFlags(FModifiedRows.get(), Open);
    if (FUseEnabledRows)
        EditFlags(FEnabledRows.get(), Open);
}

// As InsertRows (Row, 1, true) of each row from the bottom up, in one pass.
void TExStringGrid::InsertRowList(const std::vector<Integer>& Rows)
{
    if (Rows.empty())
        return;
    const Integer LastWidth = ColWidths(ColCount() - 1);
    if (FSelHidden || Col() >= ColCount() || Row() >= RowCount())
        UnHideSelection();
    const std::vector<Integer> Reals = RealRowsOf(Rows);
    {
        TAllColumns Bracket(this);
        InsertSlotRowSet(Rows);
        std::vector<Integer> Heights = RowHeightList();
        InsertAtIndices(Heights, Rows, DefaultRowHeight());
        SetRowCountInPlace(RowCount() + Integer(Rows.size()));
        SetRowHeightList(Heights);
    }
    OpenRowFlags(Rows);
    SetColWidths(ColCount() - 1, LastWidth);
    FGridItems->RowsInserted(Reals);
    for (Integer I = 0; I < FControlList->Count(); ++I) {
        TControlItem* Item = FControlList->Control(I);
        Item->SetY(Item->Y() + InsertedUpTo(Reals, Item->Y()));
    }
    if (FControlList->Count() > 0)
        CellControlsUpdate(false);
    DoCellsChanged(TRect(0, Rows.front(), ColCount() - 1, RowCount() - 1));
}

void TExStringGrid::AddRow()
{
    if (FFloatingFooter->Visible()) {
        InsertRows(RowCount() - 1, 1, true);
        if (FFloatingFooter->FooterStyle() == fsFixedLastRow)
            ClearRows(RowCount() - 2, 1);
        return;
    }
    InsertRows(RowCount(), 1, true);
    ClearRows(RowCount() - 1, 1);
}

// ---------------------------------------------------------------- columns

// The hidden-column tables from From on move by Count (negative: left);
// they never grow past their 513 entries, and a hidden column pushed past
// the hideable columns is shown first.
void TExStringGrid::ShiftColumnTables(Integer From, Integer Count)
{
    const Integer Size = Integer(FVisibleCol.size());
    if (From >= Size)
        return;
    if (Count < 0) {
        for (Integer I = From; I < Size; ++I) {
            const Integer Source = I - Count;
            FVisibleCol[std::size_t(I)] = Source < Size ? FVisibleCol[std::size_t(Source)] : true;
            FAllColWidths[std::size_t(I)] = Source < Size ? FAllColWidths[std::size_t(Source)] : DefaultColWidth();
        }
        return;
    }
    for (Integer I = Size - 1; I >= From; --I) {
        const Integer Source = I - Count;
        const bool New = Source < From;
        FVisibleCol[std::size_t(I)] = New || FVisibleCol[std::size_t(Source)];
        FAllColWidths[std::size_t(I)] = New ? DefaultColWidth() : FAllColWidths[std::size_t(Source)];
    }
}

// The display rows', the hidden rows' and the cells of the rows kept beyond
// a lowered count alike: a kept row comes back when the count grows.
void TExStringGrid::EditEverySlotRow(const std::function<void(TStringGrid::TSlotRow&)>& Edit)
{
    for (Integer R = 0; R < std::max(RowCount(), SlotRowExtent()); ++R) {
        TStringGrid::TSlotRow Line = TakeSlotRow(R);
        Edit(Line);
        PlaceSlotRow(R, std::move(Line));
    }
    FGridItems->ForEachRow(Edit);
}

void TExStringGrid::DropColumnControls(Integer ColIndex, Integer CCount)
{
    for (Integer I = FControlList->Count() - 1; I >= 0; --I) {
        TControlItem* Item = FControlList->Control(I);
        if (Item->X() >= ColIndex && Item->X() < ColIndex + CCount) {
            Item->Control()->SetVisible(false);
            FControlList->RemoveControl(I);
        } else if (Item->X() >= ColIndex + CCount)
            Item->SetX(Item->X() - CCount);
    }
}

// Columns are real columns here: a hidden one goes with its cells, the
// display shortens by the shown ones only. Hidden rows lose the same cells.
void TExStringGrid::RemoveCols(Integer ColIndex, Integer CCount)
{
    if (ColIndex < 0 || ColIndex >= AllColCount() || CCount <= 0)
        return;
    CCount = std::min(CCount, AllColCount() - ColIndex);
    Integer Shown = 0;
    std::vector<Integer> Widths;
    for (Integer D = 0; D < ColCount(); ++D) {
        const Integer C = RealColIndex(D);
        if (C >= ColIndex && C < ColIndex + CCount)
            ++Shown;
        else
            Widths.push_back(ColWidths(D));
    }
    DropColumnControls(ColIndex, CCount);
    auto Cut = [&](TStringGrid::TSlotRow& Line) {
        if (Line.size() <= std::size_t(ColIndex))
            return;
        const auto First = Line.begin() + ColIndex;
        const auto Last = Line.begin() + std::min<std::size_t>(Line.size(), std::size_t(ColIndex + CCount));
        for (auto It = First; It != Last; ++It)
            FreeCellObject(It->Object);
        Line.erase(First, Last);
    };
    EditEverySlotRow(Cut);
    FNumHidden -= CCount - Shown;
    ShiftColumnTables(ColIndex, -CCount);
    SetColCount(std::max(ColCount() - Shown, 1));
    for (Integer D = 0; D < ColCount() && D < Integer(Widths.size()); ++D)
        SetColWidths(D, Widths[std::size_t(D)]);
    DoCellsChanged(TRect(ColIndex, 0, ColIndex + CCount, RowCount() - 1));
    if (FControlList->Count() > 0)
        CellControlsUpdate(false);
}

void TExStringGrid::InsertCols(Integer ColIndex, Integer CCount)
{
    if (CCount <= 0)
        return;
    ColIndex = std::clamp(ColIndex, 0, AllColCount());
    const Integer Size = Integer(FVisibleCol.size());
    for (Integer C = std::max(ColIndex, Size - 1 - CCount); C < Size - 1; ++C)
        if (IsHiddenColumn(C))
            UnHideColumn(C);
    const Integer At = ColIndex < AllColCount() ? DisplColIndex(ColIndex) : ColCount();
    std::vector<Integer> Widths;
    for (Integer D = 0; D < ColCount(); ++D)
        Widths.push_back(ColWidths(D));
    Widths.insert(Widths.begin() + At, std::size_t(CCount), DefaultColWidth());
    auto Open = [&](TStringGrid::TSlotRow& Line) {
        if (Line.size() > std::size_t(ColIndex))
            Line.insert(Line.begin() + ColIndex, std::size_t(CCount), TStringGrid::TCellSlot());
    };
    EditEverySlotRow(Open);
    ShiftColumnTables(ColIndex, CCount);
    for (Integer I = 0; I < FControlList->Count(); ++I)
        if (FControlList->Control(I)->X() >= ColIndex)
            FControlList->Control(I)->SetX(FControlList->Control(I)->X() + CCount);
    SetColCount(ColCount() + CCount);
    for (Integer D = 0; D < ColCount(); ++D)
        SetColWidths(D, Widths[std::size_t(D)]);
}
