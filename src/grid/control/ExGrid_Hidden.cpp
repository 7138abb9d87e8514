// The string grid: hidden columns and rows, and the conversions between
// real and display indices.
//
// A hidden column keeps its cells in the store at its real index; hiding
// only shortens the display. A hidden row leaves the store: its whole row
// of slots moves into a TGridItem and back, so no cell is copied one by one.
#include "grid/control/ExGrid.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr Integer HideableColumns = 512;

bool IsHideableColumn(Integer c)
{
    return c >= 0 && c < HideableColumns;
}

// The place of the first entry not below Value in an ascending list.
template <class TList>
std::size_t LowerBound(const TList& List, Integer Value)
{
    std::size_t Lo = 0, Hi = List.size();
    while (Lo < Hi) {
        const std::size_t Mid = (Lo + Hi) / 2;
        if (List[Mid] < Value)
            Lo = Mid + 1;
        else
            Hi = Mid;
    }
    return Lo;
}

// The (Row + 1)-th row, from 0 on, that none of Hidden (ascending, each
// once, none below 0) is: Hidden[j] - j grows with j, so the count of
// hidden rows before it is found by bisection.
template <class TList>
Integer NthRowNotIn(const TList& Hidden, Integer Row)
{
    std::size_t Lo = 0, Hi = Hidden.size();
    while (Lo < Hi) {
        const std::size_t Mid = (Lo + Hi) / 2;
        if (Hidden[Mid] - Integer(Mid) <= Row)
            Lo = Mid + 1;
        else
            Hi = Mid;
    }
    return Row + Integer(Lo);
}

} // namespace

// ---------------------------------------------------------------- the row list of an item

TStringGrid::TCellSlot& TGridRowStrings::At(int Index)
{
    if (Index < 0 || std::size_t(Index) >= FRow.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FRow[std::size_t(Index)];
}

const TStringGrid::TCellSlot& TGridRowStrings::At(int Index) const
{
    return const_cast<TGridRowStrings*>(this)->At(Index);
}

String TGridRowStrings::Get(int Index) const
{
    return At(Index).Text;
}

TObject* TGridRowStrings::GetObject(int Index) const
{
    return At(Index).Object;
}

void TGridRowStrings::Put(int Index, const String& S)
{
    At(Index).Text = S;
}

void TGridRowStrings::PutObject(int Index, TObject* AObject)
{
    At(Index).Object = AObject;
}

void TGridRowStrings::Delete(int Index)
{
    At(Index);
    FRow.erase(FRow.begin() + Index);
}

void TGridRowStrings::Insert(int Index, const String& S)
{
    InsertObject(Index, S, nullptr);
}

void TGridRowStrings::InsertObject(int Index, const String& S, TObject* AObject)
{
    if (Index < 0 || std::size_t(Index) > FRow.size())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FRow.insert(FRow.begin() + Index, TStringGrid::TCellSlot{S, AObject});
}

// ---------------------------------------------------------------- items

TGridRowStrings* TGridItem::RowStrings() const
{
    if (!FStrings)
        FStrings = std::make_unique<TGridRowStrings>(*FRow);
    return FStrings.get();
}

void TGridItem::SetIdx(Integer Value)
{
    FOwner->Changed();
    FIdx = Value;
}

TStringGrid::TCellSlot& TGridItem::WritableCell(Integer Col)
{
    if (std::size_t(Col) >= FRow->size())
        FRow->resize(std::size_t(Col) + 1);
    return (*FRow)[std::size_t(Col)];
}

TGridItems::~TGridItems()
{
    DropItems();
    DropListed();
}

TGridItem* TGridItems::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    const_cast<TGridItems*>(this)->MakeItems();
    return FItems[std::size_t(Index)];
}

TGridItem* TGridItems::Add(Integer AIdx, Integer ALevel, Integer AHeight, std::unique_ptr<TStringGrid::TSlotRow> ARow)
{
    return Insert(Count(), AIdx, ALevel, AHeight, std::move(ARow));
}

TGridItem* TGridItems::Insert(int Index, Integer AIdx, Integer ALevel, Integer AHeight,
                              std::unique_ptr<TStringGrid::TSlotRow> ARow)
{
    if (Index < 0 || Index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    MakeItems();
    auto Item = std::make_unique<TGridItem>(this, AIdx, ALevel, AHeight, std::move(ARow));
    FItems.Insert(std::size_t(Index), Item.get());
    IdxAdded(Item.get());
    return Item.release();
}

// A row hidden by itself goes into the sorted index in place: hiding rows
// one by one rebuilds no index a row. An index with repeats or rows below
// 0, or one that a single list of listed rows stands in for, is rebuilt.
void TGridItems::IdxAdded(TGridItem* Item)
{
    const Integer AIdx = Item->FIdx;
    if (!IndexKeptInStep() || !FSortedDistinct || AIdx < 0) {
        Changed();
        return;
    }
    const std::size_t At = LowerBound(FSortedIdx, AIdx);
    if (At < FSortedIdx.size() && FSortedIdx[At] == AIdx) {
        Changed();
        return;
    }
    FSortedItems.Insert(At, Item);
    FSortedIdx.Insert(At, AIdx);
}

bool TGridItems::IndexKeptInStep() const
{
    return FIndexValid && !OneListed();
}

void TGridItems::SyncItems() const
{
    if (!std::exchange(FItemsBehind, false))
        return;
    const std::vector<Integer>& Idx = FSortedIdx.Plain();
    const std::vector<TGridItem*>& Items = FSortedItems.Plain();
    for (std::size_t I = 0; I < Idx.size(); ++I)
        if (TGridItem* Item = Items[I])
            Item->FIdx = Idx[I];
}

namespace {

// Each entry (ascending) less the rows of Removed (ascending, each once)
// below it: only the entries after the first removed row are touched.
void LessRemovedBelow(std::vector<Integer>& Idx, const std::vector<Integer>& Removed)
{
    auto At = std::upper_bound(Idx.begin(), Idx.end(), Removed.front());
    for (std::size_t J = 0; J < Removed.size() && At != Idx.end(); ++J) {
        const auto End = J + 1 < Removed.size() ? std::upper_bound(At, Idx.end(), Removed[J + 1]) : Idx.end();
        for (; At != End; ++At)
            *At -= Integer(J + 1);
    }
}

// Each entry (ascending) plus the rows inserted up to it (At ascending).
void PlusInsertedUpTo(std::vector<Integer>& Idx, const std::vector<Integer>& At)
{
    auto From = std::lower_bound(Idx.begin(), Idx.end(), At.front());
    for (std::size_t J = 0; J < At.size() && From != Idx.end(); ++J) {
        const auto End = J + 1 < At.size() ? std::lower_bound(From, Idx.end(), At[J + 1]) : Idx.end();
        for (; From != End; ++From)
            *From += Integer(J + 1);
    }
}

} // namespace

// The index and the listed rows are renumbered, the items only when one
// is next read. A removed row that is hidden too (no call removes one)
// leaves repeats: the index is rebuilt from the items.
void TGridItems::RenumberAfter(const std::function<void(std::vector<Integer>&)>& Renumber, bool Repeats)
{
    if (Count() == 0)
        return;
    if (Repeats) {
        MakeItems();
        Changed();
        BuildIndex();
        Renumber(FSortedIdx.Plain());
        FItemsBehind = true;
        Changed();
        return;
    }
    if (!OneListed())
        BuildIndex();
    if (IndexKeptInStep()) {
        Renumber(FSortedIdx.Plain());
        FItemsBehind = !FItems.empty();
    }
    for (TListedRows& Listed : FListed)
        Renumber(Listed.Idx);
}

void TGridItems::RowsRemoved(const std::vector<Integer>& Removed)
{
    if (Removed.empty() || Count() == 0)
        return;
    const bool Repeats = std::any_of(Removed.begin(), Removed.end(), [this](Integer R) { return HasIdx(R); });
    RenumberAfter([&](std::vector<Integer>& Idx) { LessRemovedBelow(Idx, Removed); }, Repeats);
}

void TGridItems::RowsInserted(const std::vector<Integer>& At)
{
    if (!At.empty())
        RenumberAfter([&](std::vector<Integer>& Idx) { PlusInsertedUpTo(Idx, At); }, false);
}

void TGridItems::RowsInserted(Integer At, Integer Count)
{
    if (Count <= 0)
        return;
    RenumberAfter(
        [&](std::vector<Integer>& Idx) {
            for (auto From = std::lower_bound(Idx.begin(), Idx.end(), At); From != Idx.end(); ++From)
                *From += Count;
        },
        false);
}

void TGridItems::FreeItems(std::vector<int> Indices)
{
    MakeItems();
    Changed();
    std::sort(Indices.begin(), Indices.end());
    Indices.erase(std::unique(Indices.begin(), Indices.end()), Indices.end());
    std::vector<TGridItem*>& Items = FItems.Plain();
    for (const int I : Indices)
        if (I >= 0 && std::size_t(I) < Items.size())
            delete std::exchange(Items[std::size_t(I)], nullptr);
    EraseIndices(Items, std::vector<Integer>(Indices.begin(), Indices.end()));
}

void TGridItems::FreeItems(const std::vector<TGridItem*>& Freed)
{
    Changed();
    std::vector<TGridItem*> Sorted = Freed;
    std::sort(Sorted.begin(), Sorted.end());
    std::erase_if(FItems.Plain(), [&](TGridItem* Item) {
        if (!std::binary_search(Sorted.begin(), Sorted.end(), Item))
            return false;
        delete Item;
        return true;
    });
}

void TGridItems::Clear()
{
    Changed();
    DropItems();
    DropListed();
}

void TGridItems::DropItems()
{
    std::vector<TGridItem*>& Items = FItems.Plain();
    for (TGridItem* Item : Items)
        delete Item;
    Items.clear();
}

void TGridItems::DropListed()
{
    for (TListedRows& Listed : FListed)
        for (TStringGrid::TSlotRow* Row : Listed.Rows)
            delete Row;
    FListed.clear();
    FListedCount = 0;
}

void TGridItems::AddListed(TListedRows Rows)
{
    if (Rows.Idx.empty())
        return;
    FListedCount += Rows.Idx.size();
    FListed.push_back(std::move(Rows));
    Changed();
}

std::optional<TGridItems::TListedRows> TGridItems::TakeLastLevel(Integer Level)
{
    if (FListed.empty() || FListed.back().Level != Level)
        return std::nullopt;
    const auto HasLevel = [Level](const auto& Hidden) { return Hidden.Level == Level; };
    if (std::any_of(FListed.begin(), FListed.end() - 1, HasLevel) ||
        std::any_of(FItems.Plain().begin(), FItems.Plain().end(), [Level](const auto& Item) { return Item->Level() == Level; }))
        return std::nullopt;
    TListedRows Rows = std::move(FListed.back());
    FListed.pop_back();
    FListedCount -= Rows.Idx.size();
    Changed();
    return Rows;
}

// The index drops: it knows the listed rows by no item.
void TGridItems::MakeItems()
{
    if (FListed.empty())
        return;
    Changed();
    std::vector<TListedRows> Listed = std::exchange(FListed, {});
    std::vector<TGridItem*>& Items = FItems.Plain();
    Items.reserve(Items.size() + FListedCount);
    FListedCount = 0;
    for (TListedRows& L : Listed)
        for (std::size_t I = 0; I < L.Idx.size(); ++I) {
            std::unique_ptr<TStringGrid::TSlotRow> Row(L.Rows[I]);
            // The room is reserved: the push takes the item without fail.
            Items.push_back(new TGridItem(this, L.Idx[I], L.Level, L.Heights[I],
                                           Row ? std::move(Row) : std::make_unique<TStringGrid::TSlotRow>()));
        }
}

void TGridItems::BuildIndex() const
{
    if (FIndexValid)
        return;
    std::vector<Integer>& Idx = FSortedIdx.Plain();
    std::vector<TGridItem*>& Items = FSortedItems.Plain();
    Idx.clear();
    Items.clear();
    Idx.reserve(std::size_t(Count()));
    Items.reserve(std::size_t(Count()));
    for (TGridItem* Item : FItems.Plain()) {
        Idx.push_back(Item->FIdx);
        Items.push_back(Item);
    }
    for (const TListedRows& L : FListed) {
        Idx.insert(Idx.end(), L.Idx.begin(), L.Idx.end());
        Items.insert(Items.end(), L.Idx.size(), nullptr);
    }
    // Rows hidden by list, and by index, come in ascending order.
    if (!std::is_sorted(Idx.begin(), Idx.end()))
        SortByIdx();
    // Indices below 0 stand for no row; mostly there are none, nor repeats.
    FSortedDistinct = (Idx.empty() || Idx.front() >= 0) && std::adjacent_find(Idx.begin(), Idx.end()) == Idx.end();
    FDistinctIdx.clear();
    if (!FSortedDistinct) {
        FDistinctIdx.assign(std::lower_bound(Idx.begin(), Idx.end(), 0), Idx.end());
        FDistinctIdx.erase(std::unique(FDistinctIdx.begin(), FDistinctIdx.end()), FDistinctIdx.end());
    }
    FIndexValid = true;
}

template <class F>
auto TGridItems::AskSorted(F&& Ask) const
{
    if (OneListed())
        return Ask(FListed.front().Idx);
    BuildIndex();
    return Ask(FSortedIdx);
}

// The index and its items in ascending Idx, those of one Idx in the order
// they stood.
void TGridItems::SortByIdx() const
{
    std::vector<Integer>& SortedIdx = FSortedIdx.Plain();
    std::vector<TGridItem*>& SortedItems = FSortedItems.Plain();
    std::vector<std::size_t> Order(SortedIdx.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(Order.begin(), Order.end(),
                     [&](std::size_t A, std::size_t B) { return SortedIdx[A] < SortedIdx[B]; });
    std::vector<Integer> Idx;
    std::vector<TGridItem*> Items;
    Idx.reserve(Order.size());
    Items.reserve(Order.size());
    for (const std::size_t I : Order) {
        Idx.push_back(SortedIdx[I]);
        Items.push_back(SortedItems[I]);
    }
    SortedIdx.swap(Idx);
    SortedItems.swap(Items);
}

Integer TGridItems::CountBelow(Integer ARow) const
{
    return AskSorted([ARow](const auto& Sorted) { return Integer(LowerBound(Sorted, ARow)); });
}

bool TGridItems::HasIdx(Integer ARow) const
{
    return AskSorted([ARow](const auto& Sorted) {
        const std::size_t At = LowerBound(Sorted, ARow);
        return At < Sorted.size() && Sorted[At] == ARow;
    });
}

// Listed rows are real rows, ascending, each once; the index has repeats
// or rows below 0 only where FDistinctIdx stands beside it.
Integer TGridItems::NthFreeRow(Integer ARow) const
{
    ARow = std::max(ARow, 0);
    return AskSorted([&](const auto& Sorted) {
        if (!OneListed() && !FSortedDistinct)
            return NthRowNotIn(FDistinctIdx, ARow);
        return NthRowNotIn(Sorted, ARow);
    });
}

// ---------------------------------------------------------------- the all-columns bracket

TExStringGrid::TAllColumns::TAllColumns(TExStringGrid* AGrid) : FGrid(AGrid), FWidened(AGrid->FNumHidden)
{
    if (FWidened > 0)
        FGrid->TBaseGrid::SetColCount(FGrid->ColCount() + FWidened);
}

TExStringGrid::TAllColumns::~TAllColumns()
{
    if (FWidened > 0)
        FGrid->TBaseGrid::SetColCount(FGrid->ColCount() - FWidened);
}

// ---------------------------------------------------------------- hidden columns

bool TExStringGrid::IsHiddenColumn(Integer Colindex) const
{
    return IsHideableColumn(Colindex) && !FVisibleCol[std::size_t(Colindex)];
}

Integer TExStringGrid::DisplColIndex(Integer ACol) const
{
    if (FNumHidden == 0 || ACol < 0)
        return ACol;
    if (ACol >= HideableColumns)
        return ACol - FNumHidden;
    return ACol - Integer(std::count(FVisibleCol.begin(), FVisibleCol.begin() + ACol, false));
}

Integer TExStringGrid::RealColIndex(Integer ACol) const
{
    if (FNumHidden == 0 || ACol < 0)
        return ACol;
    Integer Shown = 0;
    for (Integer C = 0; C < HideableColumns; ++C) {
        if (!FVisibleCol[std::size_t(C)])
            continue;
        if (Shown == ACol)
            return C;
        ++Shown;
    }
    // Beyond the hideable columns every column is shown.
    return ACol + FNumHidden;
}

void TExStringGrid::HideColumns(Integer FromCol, Integer ToCol)
{
    HideInplaceEdit();
    for (Integer C = std::max(FromCol, 0); C <= std::min(ToCol, HideableColumns - 1); ++C) {
        if (!FVisibleCol[std::size_t(C)] || C >= ColCount() + FNumHidden || ColCount() < 2)
            continue;
        const Integer D = DisplColIndex(C);
        FAllColWidths[std::size_t(C)] = ColWidths(D);
        for (Integer I = D; I <= ColCount() - 2; ++I)
            SetColWidths(I, ColWidths(I + 1));
        ++FNumHidden;
        FVisibleCol[std::size_t(C)] = false;
        if (Col() == ColCount() - 1 && Col() > TBaseGrid::FixedCols())
            SetCol(Col() - 1);
        SetColCount(ColCount() - 1);
    }
    Invalidate();
}

void TExStringGrid::UnHideColumns(Integer FromCol, Integer ToCol)
{
    HideInplaceEdit();
    for (Integer C = std::max(FromCol, 0); C <= std::min(ToCol, HideableColumns - 1); ++C) {
        if (FVisibleCol[std::size_t(C)])
            continue;
        --FNumHidden;
        FVisibleCol[std::size_t(C)] = true;
        SetColCount(ColCount() + 1);
        const Integer D = DisplColIndex(C + 1);
        for (Integer I = ColCount() - 1; I >= std::max(D, 1); --I)
            SetColWidths(I, ColWidths(I - 1));
        SetColWidths(DisplColIndex(C), FAllColWidths[std::size_t(C)]);
    }
    Invalidate();
}

void TExStringGrid::UnHideColumnsAll()
{
    UnHideColumns(0, ColCount() + NumHiddenColumns());
}

// ---------------------------------------------------------------- row conversions

bool TExStringGrid::IsHiddenRow(Integer Rowindex) const
{
    return FGridItems->HasIdx(Rowindex);
}

bool TExStringGrid::IsHiddenRow(Integer Rowindex, TIntList*& ListHidden) const
{
    if (!ListHidden) {
        ListHidden = new TIntList(0, 0);
        for (int I = 0; I < FGridItems->Count(); ++I)
            ListHidden->Add(FGridItems->Items(I)->Idx());
    }
    return ListHidden->HasValue(Rowindex);
}

Integer TExStringGrid::RealRowIndex(Integer ARow) const
{
    if (NumHiddenRows() == 0)
        return ARow;
    return FGridItems->NthFreeRow(ARow);
}

Integer TExStringGrid::DisplRowIndex(Integer ARow) const
{
    return ARow - FGridItems->CountBelow(ARow);
}

// ---------------------------------------------------------------- moving whole rows

void TExStringGrid::PlaceSlotRow(Integer ARow, TStringGrid::TSlotRow Line)
{
    PutSlotRow(ARow, std::move(Line));
    RenumberCellProperties(ARow);
}

void TExStringGrid::RenumberCellProperties(Integer ARow)
{
    // A grid that never made cell properties has none to renumber; the walk
    // would only read every cell of the row.
    if (!FHasCellProps)
        return;
    for (Integer C = 0; const TCellSlot* Cell = Slot(C, ARow); ++C)
        if (auto* Props = dynamic_cast<TCellProperties*>(Cell->Object))
            Props->SetOwnerRow(ARow);
}

TGridItem* TExStringGrid::SaveRowToItem(Integer ADisplRow, Integer AIdx, Integer ALevel, Integer AHeight, int AtIndex)
{
    std::unique_ptr<TStringGrid::TSlotRow> Row = TakeSlotHolder(ADisplRow);
    return AtIndex < 0 ? FGridItems->Add(AIdx, ALevel, AHeight, std::move(Row))
                       : FGridItems->Insert(AtIndex, AIdx, ALevel, AHeight, std::move(Row));
}

// ---------------------------------------------------------------- the floating footer's row

bool TExStringGrid::FooterRowShown() const
{
    return FFloatingFooter->Visible() && !FNoRowShown;
}

// ---------------------------------------------------------------- the row that stands for none

void TExStringGrid::SlotTextWritten(Integer ARow)
{
    if (ARow == 0)
        FNoRowShown = false;
}

// The grid cannot show no row: hiding the last shown ones leaves one that
// is none, so that no hiding, filter or node takes it for a row and no
// unhiding brings it back. It is empty: a row the store kept beyond a
// lowered count, moved up by the rows that went, stays kept beyond it.
void TExStringGrid::NoteShownRowsGone(Integer ShownBefore, Integer Gone)
{
    if (Gone == 0 || Gone != ShownBefore)
        return;
    FNoRowShown = true;
    InsertSlotRows(0, 1);
}

void TExStringGrid::DropNoRowShown(Integer ARow)
{
    const std::vector<Integer> Real{RealRowIndex(ARow)};
    DeleteRowFlags(ARow, 1, true);
    RemoveStoreRows(std::vector<Integer>{ARow}, true);
    RenumberAfterRemoval(Real);
}

// Rows hidden when the count was lowered below them stand for real rows
// past the last one, rows hidden after the row the floating footer took
// after that row. Numbered on from the rows before them, the footer's row
// last, they come back in their order among the rows.
void TExStringGrid::CloseRowGaps()
{
    const bool Footer = FooterRowShown();
    const Integer Last = Footer ? RealRowIndex(RowCount() - 1) : AllRowCount();
    if (FGridItems->CountBelow(Last) == NumHiddenRows())
        return;
    std::vector<Integer> Shown(static_cast<std::size_t>(ShownRowCount() - (Footer ? 1 : 0)));
    std::iota(Shown.begin(), Shown.end(), 0);
    const std::vector<Integer> ShownReal = RealRowsOf(Shown);
    std::vector<TGridItem*> Items;
    for (int I = 0; I < FGridItems->Count(); ++I)
        Items.push_back(FGridItems->Items(I));
    std::sort(Items.begin(), Items.end(), [](TGridItem* A, TGridItem* B) { return A->Idx() < B->Idx(); });
    Integer Real = 0;
    auto Next = ShownReal.begin();
    for (TGridItem* Item : Items) {
        for (; Next != ShownReal.end() && *Next < Item->Idx(); ++Next)
            ++Real;
        Item->SetIdx(Real++);
    }
}

// The rows of the range still shown, with their display rows, taken before
// any new item changes the conversions. Below rows hidden when the count
// was lowered below them lie real rows that are none. The floating
// footer's row is no row to hide.
std::vector<std::pair<Integer, Integer>> TExStringGrid::ShownRows(Integer FromRow, Integer ToRow) const
{
    const Integer Hideable = ShownRowCount() - (FooterRowShown() ? 1 : 0);
    std::vector<std::pair<Integer, Integer>> Shown;
    for (Integer R = FromRow; R <= ToRow; ++R)
        if (!IsHiddenRow(R) && DisplRowIndex(R) < Hideable)
            Shown.emplace_back(R, DisplRowIndex(R));
    return Shown;
}

namespace {

// By ascending row, the first item of each row only.
template <class TEntry, class TRowOf>
void SortFirstOfEachRow(std::vector<TEntry>& Items, TRowOf RowOf)
{
    // Rows hidden by list come in ascending order already.
    const auto ByRow = [&](const TEntry& A, const TEntry& B) { return RowOf(A) < RowOf(B); };
    if (!std::is_sorted(Items.begin(), Items.end(), ByRow))
        std::stable_sort(Items.begin(), Items.end(), ByRow);
    Items.erase(std::unique(Items.begin(), Items.end(),
                            [&](const TEntry& A, const TEntry& B) { return RowOf(A) == RowOf(B); }),
                Items.end());
}

} // namespace

// ---------------------------------------------------------------- the repaint of rows gone

Integer TExStringGrid::RowTopInView(Integer ARow) const
{
    if (ARow < TopRow())
        return AboveView;
    // A column always in view: the first fixed one, or the first shown.
    const TRect Cell = CellRect(TBaseGrid::FixedCols() > 0 ? 0 : LeftCol(), ARow);
    return Cell == TRect() ? -1 : Cell.Top;
}

TExStringGrid::TViewBefore TExStringGrid::ViewBefore(Integer First) const
{
    TViewBefore View{{LeftCol(), TopRow()},
                     ClientRect(),
                     TBaseGrid::FixedCols(),
                     TBaseGrid::FixedRows(),
                     ColCount(),
                     Row(),
                     RowTopInView(First),
                     RowTopInView(Row()),
                     false};
    // Merged cells live in cell properties.
    if (!FHasCellProps)
        return View;
    const auto MergedIn = [&](Integer From, Integer To) {
        for (Integer R = From; R < To; ++R)
            for (Integer C = 0; C < AllColCount(); ++C)
                if (IsMergedCell(C, R))
                    return true;
        return false;
    };
    const Integer Last = std::min({First, RowCount(), TopRow() + VisibleRowCount() + 1});
    View.MergedAbove = MergedIn(0, std::min(View.FixedRows, First)) || MergedIn(TopRow(), Last);
    return View;
}

TRect TExStringGrid::RowsGoneRepaint(const TViewBefore& Before) const
{
    const TRect Client = ClientRect();
    if (Before.TopLeft != TGridCoord{LeftCol(), TopRow()} || Before.Client != Client ||
        Before.FixedCols != TBaseGrid::FixedCols() || Before.FixedRows != TBaseGrid::FixedRows() ||
        Before.ColCount != ColCount() || Before.MergedAbove || FFloatingFooter->Visible())
        return Client;
    std::vector<Integer> Tops{Before.FirstTop};
    if (Row() != Before.Row)
        Tops.insert(Tops.end(), {Before.RowTop, RowTopInView(Row())});
    Integer Top = -1;
    for (const Integer T : Tops) {
        if (T == AboveView)
            return Client;
        if (T >= 0 && (Top < 0 || T < Top))
            Top = T;
    }
    return Top < 0 ? TRect() : TRect(0, Top, Client.Right, Client.Bottom);
}

// ---------------------------------------------------------------- hiding rows by index

void TExStringGrid::HideRows(Integer FromRow, Integer ToRow)
{
    FromRow = std::max(FromRow, 0);
    ToRow = std::min(ToRow, AllRowCount() - 1);
    if (FromRow > ToRow)
        return;
    const auto Shown = ShownRows(FromRow, ToRow);
    if (Shown.empty())
        return;
    const Integer ShownBefore = ShownRowCount();
    const Integer Below = FGridItems->CountBelow(FromRow);
    const Integer FirstDispl = FromRow - Below;
    // Rows gone out of view ask for no repaint of the cells in view.
    TRepaintHold Repaint(*this, true);
    const TViewBefore View = ViewBefore(FirstDispl);
    TAllColumns Bracket(this);
    int At = Below;
    for (const auto& [Real, Displ] : Shown)
        SaveRowToItem(Displ, Real, 0, RowHeights(Displ), std::min(At++, FGridItems->Count()));
    const Integer Ctrl = FControlList->ControlIndex(1, FirstDispl);
    if (Ctrl >= 0)
        FControlList->Control(Ctrl)->Control()->SetVisible(false);
    DoRemoveRows(FirstDispl, Integer(Shown.size()), false);
    NoteShownRowsGone(ShownBefore, Integer(Shown.size()));
    CellControlsUpdate(false);
    Repaint.Settle(RowsGoneRepaint(View));
}

// The height is kept, so that the row comes back as high as it was.
void TExStringGrid::HideRowsEx(Integer FromRow, Integer ToRow)
{
    FromRow = std::max(FromRow, 0);
    ToRow = std::min(ToRow, AllRowCount() - 1);
    if (FromRow > ToRow || IsHiddenRow(FromRow))
        return;
    const auto Shown = ShownRows(FromRow, ToRow);
    if (Shown.empty())
        return;
    const Integer ShownBefore = ShownRowCount();
    TAllColumns Bracket(this);
    for (const auto& [Real, Displ] : Shown)
        SaveRowToItem(Displ, Real, 0, RowHeights(Displ), -1);
    RemoveDisplayRows(Shown.front().second, Integer(Shown.size()));
    NoteShownRowsGone(ShownBefore, Integer(Shown.size()));
    CellControlsUpdate(false);
}

void TExStringGrid::DropHiddenRows(const std::vector<TGridItem*>& Items)
{
    if (Items.empty())
        return;
    std::vector<Integer> Reals;
    Reals.reserve(Items.size());
    for (TGridItem* Item : Items) {
        Reals.push_back(Item->Idx());
        for (auto& Slot : Item->Row())
            FreeCellObject(std::exchange(Slot.Object, nullptr));
    }
    FGridItems->FreeItems(Items);
    std::sort(Reals.begin(), Reals.end());
    DropRowControls(Reals);
    RenumberAfterRemoval(Reals);
}

void TExStringGrid::UnHideRow(Integer Rowindex)
{
    UnHideRows(Rowindex, Rowindex);
    for (Integer I = 0; I < FControlList->Count(); ++I)
        if (FControlList->Control(I)->Y() == Rowindex)
            FControlList->Control(I)->Control()->SetVisible(true);
    CellControlsUpdate(false);
}

void TExStringGrid::UnHideRows(Integer FromRow, Integer ToRow)
{
    if (!IsHiddenRow(FromRow))
        return;
    TAllColumns Bracket(this);
    BringBackRows(HiddenItemsIn({{FromRow, ToRow}}), {0});
    CellControlsUpdate(false);
}

std::vector<TExStringGrid::THiddenAt> TExStringGrid::HiddenItemsIn(
    const std::vector<std::pair<Integer, Integer>>& Ranges) const
{
    std::vector<THiddenAt> Items;
    for (int I = 0; I < FGridItems->Count(); ++I) {
        TGridItem* Item = FGridItems->Items(I);
        const auto After = std::upper_bound(Ranges.begin(), Ranges.end(), Item->Idx(),
                                            [](Integer Idx, const auto& Range) { return Idx < Range.first; });
        if (After != Ranges.begin() && Item->Idx() <= std::prev(After)->second)
            Items.push_back({Item, I});
    }
    SortFirstOfEachRow(Items, [](const THiddenAt& H) { return H.Item->Idx(); });
    return Items;
}

// Each row lands where inserting its run would put it, after the rows of
// the runs before it: a row hidden beyond the grid's end (the count lowered
// since) where an insertion there lands, never outside the grid.
std::vector<Integer> TExStringGrid::LandingRows(const std::vector<THiddenAt>& Items) const
{
    std::vector<Integer> Rows;
    Rows.reserve(Items.size());
    for (const THiddenAt& H : Items)
        Rows.push_back(RowInsertionPlace(DisplRowIndex(H.Item->Idx())) + Integer(Rows.size()));
    return Rows;
}

// The rows below the first landing row move down once, by pointer, as the
// insertion of each run moved them. Rows hidden beyond the grid's end are
// numbered on first, as an insertion of them would be; rows coming back in
// place of the row that stands for none take its place.
std::vector<Integer> TExStringGrid::BringBackRows(const std::vector<THiddenAt>& Items,
                                                  const std::vector<std::size_t>& ControlsAt,
                                                  const std::function<void(Integer)>& Placed)
{
    if (Items.empty())
        return {};
    CloseRowGaps();
    const bool InPlaceOfNone = FNoRowShown;
    const bool Marking = FShowModified->Enabled();
    FShowModified->SetEnabled(false);
    if (FSelHidden || Col() >= ColCount() || Row() >= RowCount())
        UnHideSelection();
    const std::vector<Integer> Landing = LandingRows(Items);
    // Each row opens before the shown row that follows it.
    std::vector<Integer> Before;
    Before.reserve(Landing.size());
    for (std::size_t I = 0; I < Landing.size(); ++I)
        Before.push_back(Landing[I] - Integer(I));
    // The heights merge in place: no copy of the whole list.
    std::vector<Integer> Heights;
    Heights.reserve(Items.size());
    for (const THiddenAt& H : Items)
        Heights.push_back(H.Item->Height());
    const Integer LastWidth = ColWidths(ColCount() - 1);
    PutRowHeights(std::move(Heights), Landing);
    // Rows the store keeps beyond the count stay beyond it.
    InsertSlotRowSet(Before);
    SetRowCountInPlace(RowCount() + Integer(Items.size()));
    for (std::size_t I = 0; I < Items.size(); ++I) {
        PutSlotHolder(Landing[I], Items[I].Item->TakeRow());
        RenumberCellProperties(Landing[I]);
        // While the row's cells are at hand.
        if (Placed)
            Placed(Landing[I]);
    }
    SetColWidths(ColCount() - 1, LastWidth);
    // The modified-row marking is off: those flags stay as they are.
    OpenRowFlags(Before);
    std::vector<int> Places;
    Places.reserve(Items.size());
    for (const THiddenAt& H : Items)
        Places.push_back(H.At);
    FGridItems->FreeItems(Places);
    if (InPlaceOfNone)
        DropNoRowShown(Landing.back() + 1);
    DoCellsChanged(TRect(0, Landing.front(), ColCount() - 1, Landing.back() + 1));
    FShowModified->SetEnabled(Marking);
    for (const std::size_t I : ControlsAt)
        ShowRowControl(Landing[I]);
    return Landing;
}

void TExStringGrid::ShowRowControl(Integer D)
{
    const Integer Ctrl = FControlList->ControlIndex(1, D);
    if (Ctrl < 0)
        return;
    TControl* Control = FControlList->Control(Ctrl)->Control();
    const TRect R = CellRect(1, D);
    Control->SetBounds(R.Left, R.Top, R.Width(), R.Height() - 1);
    Control->SetVisible(true);
}

// Every run of hidden rows comes back where UnHideRows of it would bring
// it, all in one pass; a row hidden twice over comes back in the next.
void TExStringGrid::UnHideRowsAll()
{
    TAllColumns Bracket(this);
    const std::vector<std::pair<Integer, Integer>> Everything{
        {std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()}};
    while (FGridItems->Count() > 0) {
        const std::vector<THiddenAt> Items = HiddenItemsIn(Everything);
        std::vector<std::size_t> RunFirsts;
        for (std::size_t I = 0; I < Items.size(); ++I)
            if (I == 0 || Items[I].Item->Idx() != Items[I - 1].Item->Idx() + 1)
                RunFirsts.push_back(I);
        BringBackRows(Items, RunFirsts);
    }
    CellControlsUpdate(false);
}

// ---------------------------------------------------------------- hiding rows by list

void TExStringGrid::HideRowList(TIntList* RowList)
{
    std::vector<Integer> Rows;
    Rows.reserve(std::size_t(RowList->Count()));
    for (Integer I = 0; I < RowList->Count(); ++I)
        Rows.push_back(RowList->Items(I));
    HideRowList(std::move(Rows));
}

void TExStringGrid::HideRowList(std::vector<Integer> Rows)
{
    // Display rows that exist, ascending, each once; not the floating
    // footer's row.
    const Integer Hideable = ShownRowCount() - (FooterRowShown() ? 1 : 0);
    std::size_t Taken = 0;
    for (const Integer R : Rows)
        if (R >= 0 && R < Hideable && (Taken == 0 || R > Rows[Taken - 1]))
            Rows[Taken++] = R;
    Rows.resize(Taken);
    const Integer ShownBefore = ShownRowCount();
    const Integer OldCount = RowCount();
    const Integer Gone = Integer(Rows.size());
    TAllColumns Bracket(this);
    // The rows leave the store and the heights whole, the others close up,
    // each in one pass: the larger part keeps the storage it had.
    std::vector<TStringGrid::TSlotRow*> Lines = TakeSlotRowSet(Rows, OldCount);
    std::vector<Integer> Heights = TakeRowHeights(Rows);
    const Integer FirstMoved = Rows.empty() ? OldCount : Rows.front();
    // Items hold real rows, as those hidden by index do: rows hidden either
    // way stay apart, and each comes back at its own place.
    for (Integer& R : Rows)
        R = RealRowIndex(R);
    FGridItems->AddListed({FFilterLevel, std::move(Rows), std::move(Heights), std::move(Lines)});
    ++FFilterLevel;
    for (Integer R = FirstMoved; R < OldCount - Gone; ++R)
        RenumberCellProperties(R);
    // The rows closed up: the footer's row, if shown, is last already.
    TakeRowsFromCount(OldCount - Gone, true);
    NoteShownRowsGone(ShownBefore, Gone);
    CellControlsUpdate(false);
}

// At level 0 nothing is hidden by list, so nothing happens. The level's rows
// and the shown rows merge by real row: every item finds its place.
void TExStringGrid::UnHideRowList()
{
    if (FFilterLevel <= 0)
        return;
    CloseRowGaps();
    const Integer Level = FFilterLevel - 1;
    if (BringBackListedRows(Level))
        return;
    std::vector<THiddenAt> Items;
    for (int I = 0; I < FGridItems->Count(); ++I)
        if (FGridItems->Items(I)->Level() == Level)
            Items.push_back({FGridItems->Items(I), I});
    SortFirstOfEachRow(Items, [](const THiddenAt& H) { return H.Item->Idx(); });
    if (Items.empty())
        return;
    const Integer OldCount = ShownRowCount();
    std::vector<Integer> Shown(static_cast<std::size_t>(OldCount));
    std::iota(Shown.begin(), Shown.end(), 0);
    const std::vector<Integer> ShownReal = RealRowsOf(Shown);
    TAllColumns Bracket(this);
    if (Row() >= RowCount())
        FocusCell(TBaseGrid::FixedCols(), TBaseGrid::FixedRows());
    const std::vector<Integer> OldHeights = RowHeightList();
    // Rows the store kept beyond the count are written over: their objects
    // would be lost.
    for (Integer R = OldCount; R < OldCount + Integer(Items.size()); ++R)
        for (auto& Slot : TakeSlotRow(R))
            FreeCellObject(Slot.Object);
    // The merge below puts every row, the footer's last.
    SetRowCountInPlace(OldCount + Integer(Items.size()));
    // The row that stood for none, if any, is written over.
    FNoRowShown = false;
    std::vector<Integer> Heights(std::size_t(RowCount()), DefaultRowHeight());
    Integer Source = OldCount - 1;
    auto Next = Items.rbegin();
    for (Integer Target = RowCount() - 1; Target >= 0; --Target) {
        if (Next != Items.rend() && (Source < 0 || Next->Item->Idx() > ShownReal[std::size_t(Source)])) {
            PlaceSlotRow(Target, std::move(Next->Item->Row()));
            Heights[std::size_t(Target)] = Next->Item->Height();
            ++Next;
        } else if (Source >= 0) {
            if (Source < Target)
                PlaceSlotRow(Target, TakeSlotRow(Source));
            Heights[std::size_t(Target)] = OldHeights[std::size_t(Source)];
            --Source;
        }
    }
    SetRowHeightList(Heights);
    std::vector<int> Freed;
    Freed.reserve(Items.size());
    for (const THiddenAt& H : Items)
        Freed.push_back(H.At);
    FGridItems->FreeItems(std::move(Freed));
    CellControlsUpdate(false);
}

// The last level's rows, still as they left the store, go back the same
// way: each lands at its real row among the rows still hidden, the shown
// rows move down around them in one pass (the footer's row, the last real
// row, stays last). Not with a row that stands for none or rows the store
// keeps beyond the count: the items take those.
bool TExStringGrid::BringBackListedRows(Integer Level)
{
    if (FNoRowShown || SlotRowExtent() > RowCount())
        return false;
    std::optional<TGridItems::TListedRows> Listed = FGridItems->TakeLastLevel(Level);
    if (!Listed)
        return false;
    TAllColumns Bracket(this);
    if (Row() >= RowCount())
        FocusCell(TBaseGrid::FixedCols(), TBaseGrid::FixedRows());
    std::vector<Integer> At = std::move(Listed->Idx);
    for (Integer& R : At)
        R = DisplRowIndex(R);
    const Integer OldCount = RowCount();
    const Integer Back = Integer(At.size());
    PutSlotRowSet(std::move(Listed->Rows), At, OldCount);
    PutRowHeights(std::move(Listed->Heights), At);
    for (Integer R = At.front(); R < OldCount + Back; ++R)
        RenumberCellProperties(R);
    SetRowCountInPlace(OldCount + Back);
    CellControlsUpdate(false);
    return true;
}
