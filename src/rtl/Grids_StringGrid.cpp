// Grids: TDrawGrid's events and TStringGrid's cells.
#include "rtl/Grids.h"

#include <algorithm>
#include <utility>

namespace grids_string_store {

// Room for at least Wanted elements; when there is too little, at least half
// again as much as there was.
template <class TVector>
void ReserveGrowing(TVector& V, std::size_t Wanted)
{
    if (Wanted > V.capacity())
        V.reserve(std::max(Wanted, V.capacity() + V.capacity() / 2));
}

} // namespace grids_string_store

using namespace grids_string_store;

// ---------------------------------------------------------------- TDrawGrid

TDrawGrid::TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

void TDrawGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TDrawGrid::SelectCell(Integer ACol, Integer ARow)
{
    bool CanSelect = TCustomGrid::SelectCell(ACol, ARow);
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, CanSelect);
    return CanSelect;
}

String TDrawGrid::GetEditMask(Integer ACol, Integer ARow)
{
    String Value = TCustomGrid::GetEditMask(ACol, ARow);
    if (OnGetEditMask)
        OnGetEditMask(this, ACol, ARow, Value);
    return Value;
}

void TDrawGrid::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    if (OnColumnMoved)
        OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(Integer FromIndex, Integer ToIndex)
{
    if (OnRowMoved)
        OnRowMoved(this, FromIndex, ToIndex);
}

// ---------------------------------------------------------------- TStringGrid::TLineStrings

// A column or a row of a string grid as a string list. Clear empties the
// line and starts filling it again from the top, so Assign, SetText and
// Add work as on a list that is being refilled.
class TStringGrid::TLineStrings : public TStrings {
public:
    TLineStrings(TStringGrid* Grid, bool Column, Integer Index) : FGrid(Grid), FColumn(Column), FIndex(Index) {}

    void Clear() override
    {
        for (Integer I = 0; I < GetCount(); ++I) {
            Put(I, String());
            PutObject(I, nullptr);
        }
        FAddPos = 0;
    }
    int Add(const String& S) override
    {
        if (FAddPos >= GetCount())
            GridIndexError();
        Put(FAddPos, S);
        return FAddPos++;
    }
    void Insert(int, const String&) override { LengthError(); }
    void Delete(int) override { LengthError(); }

protected:
    String Get(int Index) const override
    {
        return FColumn ? FGrid->Cells(FIndex, Index) : FGrid->Cells(Index, FIndex);
    }
    int GetCount() const override { return FColumn ? FGrid->RowCount() : FGrid->ColCount(); }
    TObject* GetObject(int Index) const override
    {
        return FColumn ? FGrid->Objects(FIndex, Index) : FGrid->Objects(Index, FIndex);
    }
    void Put(int Index, const String& S) override
    {
        if (FColumn)
            FGrid->SetCells(FIndex, Index, S);
        else
            FGrid->SetCells(Index, FIndex, S);
    }
    void PutObject(int Index, TObject* AObject) override
    {
        if (FColumn)
            FGrid->SetObjects(FIndex, Index, AObject);
        else
            FGrid->SetObjects(Index, FIndex, AObject);
    }

private:
    [[noreturn]] static void LengthError()
    {
        throw EInvalidGridOperation(QStringLiteral("Cannot insert or delete entries of a grid's column or row"));
    }

    TStringGrid* FGrid;
    bool FColumn;
    Integer FIndex;
    int FAddPos = 0;
};

// ---------------------------------------------------------------- TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

const String& TStringGrid::EmptySlotText()
{
    static const String Empty;
    return Empty;
}

// ---------------------------------------------------------------- TStringGrid::TSlotRows

TStringGrid::TSlotRows::~TSlotRows()
{
    Free(0, FRows.size());
}

void TStringGrid::TSlotRows::Free(std::size_t From, std::size_t End)
{
    for (std::size_t R = From; R < End; ++R)
        delete std::exchange(FRows[R], nullptr);
}

TStringGrid::TSlotRow& TStringGrid::TSlotRows::Writable(std::size_t Row)
{
    if (Row >= FRows.size())
        Resize(Row + 1);
    TSlotRow*& Line = FRows[Row];
    if (!Line)
        Line = new TSlotRow;
    MayHoldCells(Row);
    return *Line;
}

void TStringGrid::TSlotRows::Reserve(std::size_t Rows)
{
    ReserveGrowing(FRows, Rows);
}

void TStringGrid::TSlotRows::Resize(std::size_t Rows)
{
    if (Rows < FRows.size())
        Free(Rows, FRows.size());
    FRows.Resize(Rows, nullptr);
    FHeldEnd = std::min(FHeldEnd, Rows);
}

// The row's holder stays for the row put back or written next: rows taken
// and put in turn (hiding, sorting, loading) allocate nothing.
TStringGrid::TSlotRow TStringGrid::TSlotRows::Take(std::size_t Row)
{
    if (Row >= FRows.size() || !FRows[Row])
        return {};
    return std::exchange(*FRows[Row], TSlotRow());
}

void TStringGrid::TSlotRows::Put(std::size_t Row, TSlotRow Line)
{
    // An empty line beyond the store does not grow it.
    if (Row >= FRows.size() && Line.empty())
        return;
    if (Row < FRows.size() && FRows[Row]) {
        *FRows[Row] = std::move(Line);
        MayHoldCells(Row);
    } else if (!Line.empty() || Line.capacity() > 0)
        Writable(Row) = std::move(Line);
}

std::unique_ptr<TStringGrid::TSlotRow> TStringGrid::TSlotRows::TakeHolder(std::size_t Row)
{
    TSlotRow* Line = Row < FRows.size() ? std::exchange(FRows[Row], nullptr) : nullptr;
    return Line ? std::unique_ptr<TSlotRow>(Line) : std::make_unique<TSlotRow>();
}

void TStringGrid::TSlotRows::PutHolder(std::size_t Row, std::unique_ptr<TSlotRow> Line)
{
    if (Row < FRows.size() && !FRows[Row]) {
        FRows[Row] = Line.release();
        MayHoldCells(Row);
    } else
        Put(Row, std::move(*Line));
}

namespace {

bool HoldsCells(const TStringGrid::TSlotRow* Line)
{
    return Line && !Line->empty();
}

} // namespace

// Rows from At on that hold nothing are as good as the empty rows wanted:
// nothing need move, and rows shown again after they were hidden land in
// the holders they left. The bound comes down over the empty rows it
// passes, so that each is passed once until a row is written after it.
bool TStringGrid::TSlotRows::HoldCellsFrom(std::size_t At) const
{
    FHeldEnd = std::min(FHeldEnd, FRows.size());
    while (FHeldEnd > At && !HoldsCells(FRows[FHeldEnd - 1]))
        --FHeldEnd;
    return FHeldEnd > At;
}

void TStringGrid::TSlotRows::Insert(std::size_t At, std::size_t Count)
{
    if (!HoldCellsFrom(At))
        return;
    FRows.Insert(At, Count, nullptr);
    FHeldEnd += Count;
}

void TStringGrid::TSlotRows::InsertSet(const std::vector<Integer>& Rows)
{
    if (Rows.empty() || !HoldCellsFrom(std::size_t(Rows.front())))
        return;
    // The rows at the end that hold nothing are as good as none: they go,
    // so that the store does not grow by the rows opened each time rows
    // hidden come back, and their holders serve the rows opened, as the
    // rows that come back would have landed in them.
    const std::size_t Held = FHeldEnd;
    std::vector<TSlotRow*> Spare;
    for (std::size_t R = Held; R < FRows.size(); ++R)
        Spare.push_back(FRows[R]);
    FRows.Resize(Held);
    // Each opening, the first first, numbered by the openings before it:
    // the room walks down the rows once.
    const auto Inside = std::lower_bound(Rows.begin(), Rows.end(), Integer(Held));
    for (auto At = Rows.begin(); At != Inside; ++At) {
        TSlotRow* Line = Spare.empty() ? nullptr : Spare.back();
        if (!Spare.empty())
            Spare.pop_back();
        FRows.Insert(std::size_t(*At) + std::size_t(At - Rows.begin()), Line);
    }
    for (TSlotRow* Line : Spare)
        delete Line;
    MayHoldCells(FRows.size());
}

void TStringGrid::TSlotRows::Erase(std::size_t At, std::size_t End)
{
    Free(At, End);
    FRows.Erase(At, End - At);
    FHeldEnd -= std::min(FHeldEnd, End) - std::min(FHeldEnd, At);
}

void TStringGrid::TSlotRows::EraseSet(const std::vector<Integer>& Rows)
{
    for (const Integer R : Rows)
        if (std::size_t(R) < FRows.size())
            Free(std::size_t(R), std::size_t(R) + 1);
    FRows.EraseSet(Rows);
    FHeldEnd = FRows.size();
}

std::vector<TStringGrid::TSlotRow*> TStringGrid::TSlotRows::TakeSet(const std::vector<Integer>& Rows, std::size_t End)
{
    std::vector<TSlotRow*>& Lines = FRows.Plain();
    std::vector<TSlotRow*> Beyond;
    if (Lines.size() > End) {
        Beyond.assign(Lines.begin() + std::ptrdiff_t(End), Lines.end());
        Lines.resize(End);
    }
    // Rows past the store were never written.
    const auto Inside = std::lower_bound(Rows.begin(), Rows.end(), Integer(Lines.size()));
    std::vector<TSlotRow*> Taken = SplitIndices(Lines, Rows.begin(), Inside);
    Taken.resize(Rows.size(), nullptr);
    if (!Beyond.empty()) {
        Lines.resize(End, nullptr);
        Lines.insert(Lines.end(), Beyond.begin(), Beyond.end());
    }
    FHeldEnd = FRows.size();
    return Taken;
}

void TStringGrid::TSlotRows::PutSet(std::vector<TSlotRow*> Lines, const std::vector<Integer>& At, std::size_t End)
{
    if (FRows.size() < End)
        FRows.Resize(End, nullptr);
    MergeIndices(FRows.Plain(), std::move(Lines), At);
    FHeldEnd = FRows.size();
}

// ---------------------------------------------------------------- TStringGrid

// The store's rows are the grid's rows and those it kept beyond a lowered
// count; a row outside both is refused before anything is written, whatever
// the caller computed (a negative row once wrote before the row table).
void TStringGrid::CheckSlotRow(Integer ARow) const
{
    if (ARow < 0 || (ARow >= RowCount() && std::size_t(ARow) >= FData.Size()))
        GridIndexError();
}

TStringGrid::TCellSlot& TStringGrid::WritableSlot(Integer ACol, Integer ARow)
{
    CheckSlotRow(ARow);
    if (ACol < 0)
        GridIndexError();
    // A grid is filled line by line: room for the whole grid (row) at once
    // spares a reallocation per cell written. Rows, and a row's cells, added
    // one at a time grow the room by half again, not by one (a copy of the
    // store, or of the row, each time).
    if (std::size_t(ARow) >= FData.Size())
        FData.Reserve(std::max(std::size_t(ARow) + 1, std::size_t(RowCount())));
    auto& Line = FData.Writable(std::size_t(ARow));
    if (std::size_t(ACol) >= Line.size()) {
        ReserveGrowing(Line, std::max(std::size_t(ACol) + 1, std::size_t(ColCount())));
        Line.resize(std::size_t(ACol) + 1);
    }
    return Line[std::size_t(ACol)];
}

TStringGrid::TSlotRow TStringGrid::TakeSlotRow(Integer ARow)
{
    return FData.Take(std::size_t(ARow));
}

void TStringGrid::PutSlotRow(Integer ARow, TSlotRow Line)
{
    CheckSlotRow(ARow);
    FData.Put(std::size_t(ARow), std::move(Line));
}

std::unique_ptr<TStringGrid::TSlotRow> TStringGrid::TakeSlotHolder(Integer ARow)
{
    return FData.TakeHolder(std::size_t(ARow));
}

void TStringGrid::PutSlotHolder(Integer ARow, std::unique_ptr<TSlotRow> Line)
{
    CheckSlotRow(ARow);
    FData.PutHolder(std::size_t(ARow), std::move(Line));
}

void TStringGrid::SwapSlotRows(Integer ARow1, Integer ARow2)
{
    CheckSlotRow(ARow1);
    CheckSlotRow(ARow2);
    const std::size_t Needed = std::size_t(std::max(ARow1, ARow2)) + 1;
    if (Needed > FData.Size())
        FData.Resize(Needed);
    FData.Swap(std::size_t(ARow1), std::size_t(ARow2));
}

void TStringGrid::CopySlotRow(Integer From, Integer To)
{
    CheckSlotRow(From);
    CheckSlotRow(To);
    const std::size_t Needed = std::size_t(std::max(From, To)) + 1;
    if (Needed > FData.Size())
        FData.Resize(Needed);
    if (const TSlotRow* Line = FData.Find(std::size_t(From)))
        FData.Writable(std::size_t(To)) = *Line;
    else
        FData.Take(std::size_t(To));
}

void TStringGrid::InsertSlotRows(Integer At, Integer Count)
{
    if (Count <= 0 || std::size_t(At) >= FData.Size())
        return;
    FData.Insert(std::size_t(At), std::size_t(Count));
}

void TStringGrid::DeleteSlotRows(Integer At, Integer Count)
{
    if (Count <= 0 || std::size_t(At) >= FData.Size())
        return;
    FData.Erase(std::size_t(At), std::min(FData.Size(), std::size_t(At) + std::size_t(Count)));
}

Integer TStringGrid::SlotColExtent() const
{
    std::size_t Extent = 0;
    for (std::size_t R = 0; R < FData.Size(); ++R)
        if (const TSlotRow* Line = FData.Find(R))
            Extent = std::max(Extent, Line->size());
    return Integer(Extent);
}

String TStringGrid::Cells(Integer ACol, Integer ARow) const
{
    CheckCoord(ACol, ARow);
    return SlotText(ACol, ARow);
}

void TStringGrid::SetCells(Integer ACol, Integer ARow, const String& Value)
{
    CheckCoord(ACol, ARow);
    SetSlotText(ACol, ARow, Value);
}

void TStringGrid::SetSlotText(Integer ACol, Integer ARow, const String& Value)
{
    const TCellSlot* S = Slot(ACol, ARow);
    if (S ? S->Text == Value : Value.isEmpty())
        return;
    WritableSlot(ACol, ARow).Text = Value;
    SlotTextWritten(ARow);
    InvalidateCell(ACol, ARow);
    if (!FEditUpdate && ACol == Col() && ARow == Row())
        InvalidateEditor();
}

TObject* TStringGrid::Objects(Integer ACol, Integer ARow) const
{
    CheckCoord(ACol, ARow);
    return SlotObject(ACol, ARow);
}

void TStringGrid::SetObjects(Integer ACol, Integer ARow, TObject* Value)
{
    CheckCoord(ACol, ARow);
    SetSlotObject(ACol, ARow, Value);
}

void TStringGrid::SetSlotObject(Integer ACol, Integer ARow, TObject* Value)
{
    if (SlotObject(ACol, ARow) != Value)
        WritableSlot(ACol, ARow).Object = Value;
}

TStrings* TStringGrid::LineStrings(bool Column, Integer Index)
{
    if (Index < 0 || Index >= (Column ? ColCount() : RowCount()))
        GridIndexError();
    auto& Map = Column ? FColStrings : FRowStrings;
    auto& Entry = Map[Index];
    if (!Entry)
        Entry = std::make_unique<TLineStrings>(this, Column, Index);
    return Entry.get();
}

TStrings* TStringGrid::Cols(Integer Index)
{
    return LineStrings(true, Index);
}

void TStringGrid::SetCols(Integer Index, TStrings* Value)
{
    Cols(Index)->Assign(Value);
}

TStrings* TStringGrid::Rows(Integer Index)
{
    return LineStrings(false, Index);
}

void TStringGrid::SetRows(Integer Index, TStrings* Value)
{
    Rows(Index)->Assign(Value);
}

void TStringGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState)
{
    if (DefaultDrawing()) {
        const TCellSlot* S = Slot(ACol, ARow);
        if (S && !S->Text.isEmpty())
            Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, S->Text);
    }
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(Integer ACol, Integer ARow)
{
    return Cells(ACol, ARow);
}

void TStringGrid::SetEditText(Integer ACol, Integer ARow, const String& Value)
{
    // The editor wrote it: it need not be told again.
    FEditUpdate = true;
    try {
        SetCells(ACol, ARow, Value);
    } catch (...) {
        FEditUpdate = false;
        throw;
    }
    FEditUpdate = false;
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(Integer FromIndex, Integer ToIndex)
{
    const std::size_t Needed = std::size_t(std::max(FromIndex, ToIndex)) + 1;
    FData.ForEachRow([&](TSlotRow& Line) {
        if (Line.size() <= std::size_t(std::min(FromIndex, ToIndex)))
            return;
        if (Line.size() < Needed)
            Line.resize(Needed);
        MoveEntry(Line, FromIndex, ToIndex);
    });
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(Integer FromIndex, Integer ToIndex)
{
    CheckSlotRow(FromIndex);
    CheckSlotRow(ToIndex);
    const std::size_t Needed = std::size_t(std::max(FromIndex, ToIndex)) + 1;
    if (FData.Size() > std::size_t(std::min(FromIndex, ToIndex))) {
        if (FData.Size() < Needed)
            FData.Resize(Needed);
        FData.Move(FromIndex, ToIndex);
    }
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::ClearColumnData(Integer ACol)
{
    FData.ForEachRow([ACol](TSlotRow& Line) {
        if (std::size_t(ACol) < Line.size())
            Line[std::size_t(ACol)] = TCellSlot();
    });
}

void TStringGrid::ClearRowData(Integer ARow)
{
    FData.Take(std::size_t(ARow));
}

void TStringGrid::DeleteColumn(Integer ACol)
{
    // The deleted column ends up last and then beyond the count; its cells
    // must not come back when the count grows again.
    const Integer Last = ColCount() - 1;
    TDrawGrid::DeleteColumn(ACol);
    ClearColumnData(Last);
    InvalidateGrid();
}

void TStringGrid::DeleteRow(Integer ARow)
{
    const Integer Last = RowCount() - 1;
    TDrawGrid::DeleteRow(ARow);
    ClearRowData(Last);
    InvalidateGrid();
}
