// The string grid: hidden columns and rows, and the conversions between
// real and display indices.
//
// A hidden column keeps its cells in the store at its real index; hiding
// only shortens the display. A hidden row leaves the store: its whole row
// of slots moves into a TGridItem and back, so no cell is copied one by one.
#include "grid/control/ExGrid.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr Integer HideableColumns = 512;

bool IsHideableColumn(Integer c)
{
    return c >= 0 && c < HideableColumns;
}

// The first place of an ascending List whose entry Holds(entry, place)
// says no to, where it says yes up to some place and no from there on.
template <class F>
std::size_t FirstNotIn(const std::vector<Integer>& List, F&& Holds)
{
    return FirstNotHolding(List.data(), List.size(), 0, Holds);
}

// The (Row + 1)-th row, from 0 on, that none of the hidden rows is, with
// FirstNot over them (ascending, each once, none below 0): Hidden[j] - j
// grows with j, so the count of hidden rows before it is found by
// bisection.
template <class F>
Integer NthRowNotIn(F&& FirstNot, Integer Row)
{
    return Row + Integer(FirstNot([Row](Integer Idx, std::size_t J) { return Idx - Integer(J) <= Row; }));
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
    return FEntries[std::size_t(Index)].Item;
}

TGridItem* TGridItems::Add(Integer AIdx, Integer ALevel, Integer AHeight, std::unique_ptr<TStringGrid::TSlotRow> ARow)
{
    MakeItems();
    TGridItem* Item = FItemPool.Make(this, AIdx, ALevel, AHeight, std::move(ARow));
    // A row hidden again goes after the items of its Idx.
    std::size_t At = EntriesBelow(AIdx);
    if (At < FEntries.size() && std::as_const(FEntries)[At].Idx == AIdx)
        At = FEntries.PartitionPoint([AIdx](const TEntry& E, std::size_t) { return E.Idx <= AIdx; });
    if (AIdx < 0 || (At > 0 && FEntries[At - 1].Idx == AIdx))
        FEntriesDistinct = TDistinct::No;
    try {
        FEntries.Insert(At, TEntry{AIdx, Item});
    } catch (...) {
        FItemPool.Free(Item);
        throw;
    }
    Changed();
    return Item;
}

// Each item is found by its Idx among the items of that Idx.
void TGridItems::FreeItems(const std::vector<TGridItem*>& Freed)
{
    if (Freed.empty())
        return;
    MakeItems();
    const auto PlaceOf = [this](const TGridItem* Item) {
        std::size_t At = EntriesBelow(Item->Idx());
        while (At < FEntries.size() && std::as_const(FEntries)[At].Item != Item)
            ++At;
        return At;
    };
    // One item (a row shown again) needs no list of places.
    if (Freed.size() == 1) {
        const std::size_t At = PlaceOf(Freed.front());
        if (At < FEntries.size()) {
            FItemPool.Free(FEntries[At].Item);
            FEntries.EraseSet(std::array<std::size_t, 1>{At});
        }
    } else {
        std::vector<std::size_t> Places;
        Places.reserve(Freed.size());
        for (TGridItem* Item : Freed)
            if (const std::size_t At = PlaceOf(Item); At < FEntries.size())
                Places.push_back(At);
        std::sort(Places.begin(), Places.end());
        Places.erase(std::unique(Places.begin(), Places.end()), Places.end());
        for (const std::size_t At : Places)
            FItemPool.Free(FEntries[At].Item);
        FEntries.EraseSet(Places);
    }
    if (FEntriesDistinct == TDistinct::No)
        FEntriesDistinct = TDistinct::Unknown;
    Changed();
}

void TGridItems::Clear()
{
    DropItems();
    DropListed();
    Changed();
}

void TGridItems::DropItems()
{
    std::vector<TEntry>& Entries = FEntries.Plain();
    for (const TEntry& Entry : Entries)
        FItemPool.Free(Entry.Item);
    Entries.clear();
    FEntriesDistinct = TDistinct::Yes;
    FItemsBehind = false;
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
    if (std::any_of(FListed.begin(), FListed.end() - 1, HasLevel))
        return std::nullopt;
    for (std::size_t I = 0; I < FEntries.size(); ++I)
        if (FEntries[I].Item->Level() == Level)
            return std::nullopt;
    TListedRows Rows = std::move(FListed.back());
    FListed.pop_back();
    FListedCount -= Rows.Idx.size();
    Changed();
    return Rows;
}

void TGridItems::ItemsIn(Integer From, Integer To, std::vector<TGridItem*>& Into)
{
    MakeItems();
    // Read only: the place found stays known for the rows' return.
    const TGapVector<TEntry>& Entries = FEntries;
    for (std::size_t At = EntriesBelow(From); At < Entries.size() && Entries[At].Idx <= To; ++At)
        if (Into.empty() || Into.back()->Idx() != Entries[At].Idx)
            Into.push_back(Entries[At].Item);
}

void TGridItems::NumberAmong(const std::vector<Integer>& ShownReal)
{
    MakeItems();
    std::vector<TEntry>& Entries = FEntries.Plain();
    Integer Real = 0;
    auto Next = ShownReal.begin();
    for (TEntry& Entry : Entries) {
        for (; Next != ShownReal.end() && *Next < Entry.Idx; ++Next)
            ++Real;
        Entry.Idx = Real++;
    }
    FItemsBehind = !Entries.empty();
    FEntriesDistinct = TDistinct::Yes;
    Changed();
}

void TGridItems::Changed()
{
    FMergedValid = false;
    FDistinctValid = false;
}

void TGridItems::SyncItems() const
{
    if (!std::exchange(FItemsBehind, false))
        return;
    for (std::size_t I = 0; I < FEntries.size(); ++I) {
        const TEntry Entry = FEntries[I];
        Entry.Item->FIdx = Entry.Idx;
    }
}

namespace {

// Each entry's Idx (ascending, Ref(entry) its reference) less the rows of
// Removed (ascending, each once) below it: only the entries after the
// first removed row are touched.
template <class TList, class TRef>
void LessRemovedBelow(TList& List, const std::vector<Integer>& Removed, TRef Ref)
{
    const auto Above = [&](Integer Row, const auto& Entry) { return Row < Ref(Entry); };
    auto At = std::upper_bound(List.begin(), List.end(), Removed.front(), Above);
    for (std::size_t J = 0; J < Removed.size() && At != List.end(); ++J) {
        const auto End = J + 1 < Removed.size() ? std::upper_bound(At, List.end(), Removed[J + 1], Above) : List.end();
        for (; At != End; ++At)
            Ref(*At) -= Integer(J + 1);
    }
}

// Each entry's Idx (ascending) plus the rows inserted up to it (At
// ascending).
template <class TList, class TRef>
void PlusInsertedUpTo(TList& List, const std::vector<Integer>& At, TRef Ref)
{
    const auto Below = [&](const auto& Entry, Integer Row) { return Ref(Entry) < Row; };
    auto From = std::lower_bound(List.begin(), List.end(), At.front(), Below);
    for (std::size_t J = 0; J < At.size() && From != List.end(); ++J) {
        const auto End = J + 1 < At.size() ? std::lower_bound(From, List.end(), At[J + 1], Below) : List.end();
        for (; From != End; ++From)
            Ref(*From) += Integer(J + 1);
    }
}

// An entry's Idx, of the list of items and of a list of Idx.
const auto EntryIdx = [](auto& Entry) -> auto& { return Entry.Idx; };
const auto PlainIdx = [](auto& Idx) -> auto& { return Idx; };

} // namespace

// The list, the listed rows and the merged Idx are renumbered, the items
// only when one is next read. A removed row that is hidden too (no call
// removes one) leaves repeats.
template <class F>
void TGridItems::RenumberAfter(F&& Renumber, bool Repeats)
{
    if (Count() == 0)
        return;
    if (Repeats) {
        MakeItems();
        FEntriesDistinct = TDistinct::Unknown;
    }
    if (!FEntries.empty()) {
        Renumber(FEntries.Plain(), EntryIdx);
        FItemsBehind = true;
    }
    for (TListedRows& Listed : FListed)
        Renumber(Listed.Idx, PlainIdx);
    const bool Merged = FMergedValid && !Repeats;
    Changed();
    if (Merged) {
        Renumber(FMergedIdx, PlainIdx);
        FMergedValid = true;
    }
}

void TGridItems::RowsRemoved(const std::vector<Integer>& Removed)
{
    if (Removed.empty() || Count() == 0)
        return;
    const bool Repeats = std::any_of(Removed.begin(), Removed.end(), [this](Integer R) { return HasIdx(R); });
    RenumberAfter([&](auto& List, auto Ref) { LessRemovedBelow(List, Removed, Ref); }, Repeats);
}

void TGridItems::RowsInserted(const std::vector<Integer>& At)
{
    if (!At.empty())
        RenumberAfter([&](auto& List, auto Ref) { PlusInsertedUpTo(List, At, Ref); }, false);
}

void TGridItems::RowsInserted(Integer At, Integer Count)
{
    if (Count <= 0)
        return;
    RenumberAfter(
        [&](auto& List, auto Ref) {
            const auto Below = [&](const auto& Entry, Integer Row) { return Ref(Entry) < Row; };
            for (auto From = std::lower_bound(List.begin(), List.end(), At, Below); From != List.end(); ++From)
                Ref(*From) += Count;
        },
        false);
}

// The items (ascending already) and the listed rows of every level merge
// by Idx, the items first where Idx are equal.
void TGridItems::MakeItems()
{
    if (FListed.empty())
        return;
    std::vector<TEntry>& Entries = FEntries.Plain();
    if (!Entries.empty() || FListed.size() > 1)
        FEntriesDistinct = TDistinct::Unknown;
    // The room is reserved: the entries go in without fail.
    Entries.reserve(Entries.size() + FListedCount);
    FListedCount = 0;
    for (TListedRows& L : std::exchange(FListed, {})) {
        const auto Middle = Entries.size();
        for (std::size_t I = 0; I < L.Idx.size(); ++I) {
            std::unique_ptr<TStringGrid::TSlotRow> Row(L.Rows[I]);
            if (!Row)
                Row = std::make_unique<TStringGrid::TSlotRow>();
            Entries.push_back({L.Idx[I], FItemPool.Make(this, L.Idx[I], L.Level, L.Heights[I], std::move(Row))});
        }
        std::inplace_merge(Entries.begin(), Entries.begin() + std::ptrdiff_t(Middle), Entries.end(),
                           [](const TEntry& A, const TEntry& B) { return A.Idx < B.Idx; });
    }
    Changed();
}

template <class F>
std::size_t TGridItems::FirstNot(F&& Holds) const
{
    if (FListed.empty())
        return FEntries.PartitionPoint([&](const TEntry& E, std::size_t I) { return Holds(E.Idx, I); });
    return FirstNotIn(SortedIdx(), Holds);
}

const std::vector<Integer>& TGridItems::SortedIdx() const
{
    if (FEntries.empty() && FListed.size() == 1)
        return FListed.front().Idx;
    if (FMergedValid)
        return FMergedIdx;
    FMergedIdx.clear();
    FMergedIdx.reserve(std::size_t(Count()));
    for (std::size_t I = 0; I < FEntries.size(); ++I)
        FMergedIdx.push_back(FEntries[I].Idx);
    for (const TListedRows& L : FListed)
        FMergedIdx.insert(FMergedIdx.end(), L.Idx.begin(), L.Idx.end());
    // Rows hidden by list come in ascending order, and the items.
    if (!std::is_sorted(FMergedIdx.begin(), FMergedIdx.end()))
        std::sort(FMergedIdx.begin(), FMergedIdx.end());
    FMergedDistinct = (FMergedIdx.empty() || FMergedIdx.front() >= 0) &&
                      std::adjacent_find(FMergedIdx.begin(), FMergedIdx.end()) == FMergedIdx.end();
    FMergedValid = true;
    return FMergedIdx;
}

// A list of listed rows alone is its rows, ascending, each once.
bool TGridItems::Distinct() const
{
    if (!FListed.empty()) {
        SortedIdx();
        return FEntries.empty() && FListed.size() == 1 ? true : FMergedDistinct;
    }
    if (FEntriesDistinct == TDistinct::Unknown) {
        bool Distinct = true;
        for (std::size_t I = 0; Distinct && I < FEntries.size(); ++I)
            Distinct = FEntries[I].Idx >= 0 && (I == 0 || FEntries[I - 1].Idx < FEntries[I].Idx);
        const_cast<TGridItems*>(this)->FEntriesDistinct = Distinct ? TDistinct::Yes : TDistinct::No;
    }
    return FEntriesDistinct == TDistinct::Yes;
}

const std::vector<Integer>& TGridItems::DistinctIdx() const
{
    if (FDistinctValid)
        return FDistinctIdx;
    FDistinctIdx.clear();
    for (std::size_t I = 0; I < std::size_t(Count()); ++I) {
        const Integer Idx = IdxAt(I);
        if (Idx >= 0 && (FDistinctIdx.empty() || FDistinctIdx.back() != Idx))
            FDistinctIdx.push_back(Idx);
    }
    FDistinctValid = true;
    return FDistinctIdx;
}

std::vector<std::pair<Integer, Integer>> TGridItems::FreeRowsIn(Integer From, Integer To) const
{
    std::vector<std::pair<Integer, Integer>> Free;
    auto Below = std::size_t(CountBelow(From));
    const auto All = std::size_t(Count());
    for (Integer R = From; R <= To; ++R) {
        if (Below < All && IdxAt(Below) == R) {
            while (Below < All && IdxAt(Below) == R)
                ++Below;
            continue;
        }
        Free.emplace_back(R, R - Integer(Below));
    }
    return Free;
}

Integer TGridItems::FreeRowAt(Integer ARow) const
{
    const auto Below = std::size_t(CountBelow(ARow));
    return Below < std::size_t(Count()) && IdxAt(Below) == ARow ? -1 : ARow - Integer(Below);
}

Integer TGridItems::CountBelow(Integer ARow) const
{
    if (FListed.empty())
        return Integer(EntriesBelow(ARow));
    return Integer(FirstNot([ARow](Integer Idx, std::size_t) { return Idx < ARow; }));
}

std::size_t TGridItems::EntriesBelow(Integer Row) const
{
    const std::size_t Generation = FEntries.Generation();
    if (FBelowFound.Generation == Generation && FBelowFound.Row == Row)
        return FBelowFound.Place;
    const std::size_t Place = FEntries.PartitionPoint([Row](const TEntry& E, std::size_t) { return E.Idx < Row; });
    FBelowFound = {Generation, Row, Place};
    return Place;
}

bool TGridItems::AllBelow(Integer ARow) const
{
    if (Count() == 0)
        return true;
    return (FListed.empty() ? FEntries.back().Idx : SortedIdx().back()) < ARow;
}

bool TGridItems::HasIdx(Integer ARow) const
{
    const auto At = std::size_t(CountBelow(ARow));
    return At < std::size_t(Count()) && IdxAt(At) == ARow;
}

Integer TGridItems::IdxAt(std::size_t Index) const
{
    return FListed.empty() ? FEntries[Index].Idx : SortedIdx()[Index];
}

// The index has repeats or rows below 0 only where DistinctIdx stands
// beside it.
Integer TGridItems::NthFreeRow(Integer ARow) const
{
    ARow = std::max(ARow, 0);
    if (!Distinct()) {
        const std::vector<Integer>& Idx = DistinctIdx();
        return NthRowNotIn([&](auto&& Holds) { return FirstNotIn(Idx, Holds); }, ARow);
    }
    return NthRowNotIn([this](auto&& Holds) { return FirstNot(Holds); }, ARow);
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

TGridItem* TExStringGrid::SaveRowToItem(Integer ADisplRow, Integer AIdx, Integer ALevel, Integer AHeight)
{
    return FGridItems->Add(AIdx, ALevel, AHeight, TakeSlotHolder(ADisplRow));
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
    if (FGridItems->AllBelow(Last))
        return;
    std::vector<Integer> Shown(static_cast<std::size_t>(ShownRowCount() - (Footer ? 1 : 0)));
    std::iota(Shown.begin(), Shown.end(), 0);
    FGridItems->NumberAmong(RealRowsOf(Shown));
}

// The rows of the range still shown, with their display rows, taken before
// any new item changes the conversions. Below rows hidden when the count
// was lowered below them lie real rows that are none. The floating
// footer's row is no row to hide.
std::vector<std::pair<Integer, Integer>> TExStringGrid::ShownRows(Integer FromRow, Integer ToRow) const
{
    const Integer Hideable = ShownRowCount() - (FooterRowShown() ? 1 : 0);
    std::vector<std::pair<Integer, Integer>> Shown = FGridItems->FreeRowsIn(FromRow, ToRow);
    std::erase_if(Shown, [Hideable](const auto& Row) { return Row.second >= Hideable; });
    return Shown;
}

Integer TExStringGrid::ShownRow(Integer Real) const
{
    const Integer Displ = FGridItems->FreeRowAt(Real);
    return Displ < ShownRowCount() - (FooterRowShown() ? 1 : 0) ? Displ : -1;
}

// ---------------------------------------------------------------- the repaint of rows gone

Integer TExStringGrid::RowTopInView(Integer ARow) const
{
    if (ARow < TopRow())
        return AboveView;
    // A column always in view: the first fixed one, or the first shown.
    const Integer Col = TBaseGrid::FixedCols() > 0 ? 0 : LeftCol();
    // Without cell properties no cell is merged: the runtime's rectangle,
    // without a look for the cell's properties.
    const TRect Cell = FHasCellProps ? CellRect(Col, ARow) : TCustomGrid::CellRect(Col, ARow);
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
                     Row() < First ? RowTopUntaken : RowTopInView(Row()),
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
    const bool RowMoved = Row() != Before.Row;
    if (RowMoved && Before.RowTop == RowTopUntaken)
        return Client;
    const std::array<Integer, 3> Tops{Before.FirstTop, RowMoved ? Before.RowTop : -1,
                                      RowMoved ? RowTopInView(Row()) : -1};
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
    // One row (HideRow) makes no list of rows.
    if (FromRow == ToRow) {
        const std::array One{std::pair{FromRow, ShownRow(FromRow)}};
        if (One.front().second >= 0)
            HideShownRows(One);
        return;
    }
    HideShownRows(ShownRows(FromRow, ToRow));
}

void TExStringGrid::HideShownRows(std::span<const std::pair<Integer, Integer>> Shown)
{
    if (Shown.empty())
        return;
    const Integer ShownBefore = ShownRowCount();
    // The rows of the range hidden before lie between FromRow and the
    // first shown row: it is FromRow's display row.
    const Integer FirstDispl = Shown.front().second;
    // Rows gone out of view ask for no repaint of the cells in view.
    TRepaintHold Repaint(*this, true);
    const TViewBefore View = ViewBefore(FirstDispl);
    TAllColumns Bracket(this);
    for (const auto& [Real, Displ] : Shown)
        SaveRowToItem(Displ, Real, 0, RowHeights(Displ));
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
        SaveRowToItem(Displ, Real, 0, RowHeights(Displ));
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
    std::vector<TGridItem*> Items;
    FGridItems->ItemsIn(FromRow, ToRow, Items);
    // One run: its first row shows its control.
    static const std::vector<std::size_t> RunFirst{0};
    BringBackRows(Items, RunFirst);
    CellControlsUpdate(false);
}

std::vector<TGridItem*> TExStringGrid::HiddenItemsIn(const std::vector<std::pair<Integer, Integer>>& Ranges) const
{
    std::vector<TGridItem*> Items;
    for (const auto& [From, To] : Ranges)
        FGridItems->ItemsIn(From, To, Items);
    return Items;
}

// Each row lands where inserting its run would put it, after the rows of
// the runs before it: a row hidden beyond the grid's end (the count lowered
// since) where an insertion there lands, never outside the grid.
std::vector<Integer> TExStringGrid::LandingRows(const std::vector<TGridItem*>& Items) const
{
    std::vector<Integer> Rows;
    Rows.reserve(Items.size());
    for (const TGridItem* Item : Items)
        Rows.push_back(RowInsertionPlace(DisplRowIndex(Item->Idx())) + Integer(Rows.size()));
    return Rows;
}

// The rows below the first landing row move down once, by pointer, as the
// insertion of each run moved them. Rows hidden beyond the grid's end are
// numbered on first, as an insertion of them would be; rows coming back in
// place of the row that stands for none take its place.
std::vector<Integer> TExStringGrid::BringBackRows(const std::vector<TGridItem*>& Items,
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
    for (const TGridItem* Item : Items)
        Heights.push_back(Item->Height());
    const Integer LastWidth = ColWidths(ColCount() - 1);
    PutRowHeights(std::move(Heights), Landing);
    // Rows the store keeps beyond the count stay beyond it.
    InsertSlotRowSet(Before);
    SetRowCountInPlace(RowCount() + Integer(Items.size()));
    for (std::size_t I = 0; I < Items.size(); ++I) {
        PutSlotHolder(Landing[I], Items[I]->TakeRow());
        RenumberCellProperties(Landing[I]);
        // While the row's cells are at hand.
        if (Placed)
            Placed(Landing[I]);
    }
    SetColWidths(ColCount() - 1, LastWidth);
    // The modified-row marking is off: those flags stay as they are.
    OpenRowFlags(Before);
    FGridItems->FreeItems(Items);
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
        const std::vector<TGridItem*> Items = HiddenItemsIn(Everything);
        std::vector<std::size_t> RunFirsts;
        for (std::size_t I = 0; I < Items.size(); ++I)
            if (I == 0 || Items[I]->Idx() != Items[I - 1]->Idx() + 1)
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
    // The items stand by ascending row: the first of each row comes back.
    std::vector<TGridItem*> Items;
    for (int I = 0; I < FGridItems->Count(); ++I) {
        TGridItem* Item = FGridItems->Items(I);
        if (Item->Level() == Level && (Items.empty() || Items.back()->Idx() != Item->Idx()))
            Items.push_back(Item);
    }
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
        if (Next != Items.rend() && (Source < 0 || (*Next)->Idx() > ShownReal[std::size_t(Source)])) {
            PlaceSlotRow(Target, std::move((*Next)->Row()));
            Heights[std::size_t(Target)] = (*Next)->Height();
            ++Next;
        } else if (Source >= 0) {
            if (Source < Target)
                PlaceSlotRow(Target, TakeSlotRow(Source));
            Heights[std::size_t(Target)] = OldHeights[std::size_t(Source)];
            --Source;
        }
    }
    SetRowHeightList(Heights);
    FGridItems->FreeItems(Items);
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
