// Grids: counts, sizes, geometry, the current cell and the selection.
#include "rtl/Grids.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <utility>

namespace {

// Sizes along one axis with the line after each, the line width taken once
// (the loops over the rows run for every cell written and painted).
class TGridsExtents {
public:
    // Keeps a reference to the size array rather than a copy, so it must not outlive the
    // TLineSizes it was built from; each use in this file is a local inside one method.
    TGridsExtents(const TLineSizes& Sizes, Integer Line) : FSizes(Sizes.Sizes()), FLine(Line) {}
    // No bounds check: Index must lie within the size array.
    Integer operator()(Integer Index) const { return Of(FSizes[std::size_t(Index)]); }
    // The extent of a line of Size.
    Integer Of(Integer Size) const { return Size < 0 ? 0 : Size + FLine; }

    // Take(size) for each line from From up to End while it says yes; the
    // line it said no to, or End. The walks that lay the view out read
    // the sizes an array at a time.
    template <class F>
    Integer Up(Integer From, Integer End, F&& Take) const
    {
        // End is raised to 0 before the cast so that a negative end cannot wrap to a huge unsigned
        // bound; From is cast unchecked and must not be negative.
        return Integer(FSizes.TakeUp(std::size_t(From), std::size_t(std::max(End, 0)), Take));
    }

    // The same from From down to Last; Last - 1 when it said yes to all.
    template <class F>
    Integer Down(Integer From, Integer Last, F&& Take) const
    {
        return Integer(FSizes.TakeDown(From, Last, Take));
    }

private:
    const TGapVector<Integer>& FSizes;
    Integer FLine;
};

} // namespace

Integer MovedIndex(Integer Index, Integer From, Integer To)
{
    if (Index == From)
        return To;
    if (From < To && Index > From && Index <= To)
        return Index - 1;
    if (To < From && Index >= To && Index < From)
        return Index + 1;
    return Index;
}

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner, NewGridWidget())
{
    // The size lists are sized to the counts before the widget is set up, and the scroll range is
    // worked out last, once counts, sizes and bounds all exist.
    FColWidths.Resize(FColCount, FDefaultColWidth);
    FRowHeights.Resize(FRowCount, FDefaultRowHeight);
    SetUpGridWidget();
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    UpdateScrollRange();
}

// ---------------------------------------------------------------- counts and sizes

void TCustomGrid::SetColCount(Integer Value)
{
    // Goes through ChangeSize so one count change gets the same clamping and follow-up as two.
    ChangeSize(Value, FRowCount);
}

void TCustomGrid::SetRowCount(Integer Value)
{
    ChangeSize(FColCount, Value);
}

void TCustomGrid::ChangeSize(Integer NewColCount, Integer NewRowCount)
{
    // A grid always keeps at least one column and one row; a request for 0 or fewer gives 1.
    NewColCount = std::max(NewColCount, 1);
    NewRowCount = std::max(NewRowCount, 1);
    if (NewColCount == FColCount && NewRowCount == FRowCount)
        return;
    const Integer OldColCount = FColCount;
    const Integer OldRowCount = FRowCount;
    const Integer OldFixedRows = FFixedRows;
    // The editor goes away before the counts change when its cell would fall outside the new grid.
    if (FInplaceCol >= NewColCount || FInplaceRow >= NewRowCount)
        HideEdit();
    FColCount = NewColCount;
    FRowCount = NewRowCount;
    // Fixed lines are lowered so at least one scrollable line stays. Example: 3 fixed rows with a
    // new row count of 2 leave 1 fixed row.
    FFixedCols = std::min(FFixedCols, NewColCount - 1);
    FFixedRows = std::min(FFixedRows, NewRowCount - 1);
    // Lines added by a larger count take the default size.
    FColWidths.Resize(NewColCount, FDefaultColWidth);
    FRowHeights.Resize(NewRowCount, FDefaultRowHeight);
    // Told first, so that what follows sees the fixed rows as held.
    if (FFixedRows < OldFixedRows)
        FixedRowsLowered(OldFixedRows);
    // Current cell, anchor and top-left are fitted first, so LayoutChanged clamps and repaints
    // from valid coordinates; SizeChanged comes last, after the layout.
    AdjustToCounts(OldColCount, OldRowCount);
    LayoutChanged();
    SizeChanged(OldColCount, OldRowCount);
}

void TCustomGrid::AdjustToCounts(Integer OldColCount, Integer OldRowCount)
{
    // Cells that were inside the grid stay inside it; a selection put
    // outside every cell on purpose stays where it is.
    auto Fit = [](Integer& V, Integer Fixed, Integer OldCount, Integer NewCount) {
        // Example: a current row 9 with old count 10 and new count 5 becomes row 4. A coordinate
        // that was already outside the old count, or negative, is left as it was.
        if (V < OldCount && V >= NewCount)
            V = NewCount - 1;
        // A coordinate inside the grid but in the fixed area moves to the first scrollable line.
        if (V >= 0 && V < NewCount && V < Fixed)
            V = Fixed;
    };
    for (TGridCoord* P : {&FCurrent, &FAnchor}) {
        Fit(P->X, FFixedCols, OldColCount, FColCount);
        Fit(P->Y, FFixedRows, OldRowCount, FRowCount);
    }
    // Under row select the selection spans the whole row: current at the first scrollable column,
    // anchor at the last column.
    if (FOptions.Contains(goRowSelect)) {
        FCurrent.X = FFixedCols;
        FAnchor.X = FColCount - 1;
    }
    // Needs a fixed count below the count, which ChangeSize and the fixed-count setters keep, or
    // clamp's bounds would be inverted.
    FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, FColCount - 1);
    FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, FRowCount - 1);
}

void TCustomGrid::SetFixedCols(Integer Value)
{
    if (Value < 0)
        GridIndexError();
    // At least one scrollable column must remain; this throws instead of clamping as ChangeSize
    // does.
    if (Value >= FColCount)
        throw EInvalidGridOperation(QStringLiteral("Fixed column count must be less than column count"));
    if (Value == FFixedCols)
        return;
    FFixedCols = Value;
    // Counts are passed unchanged, so only the moves out of the new fixed area take effect.
    AdjustToCounts(FColCount, FRowCount);
    LayoutChanged();
}

void TCustomGrid::SetFixedRows(Integer Value)
{
    if (Value < 0)
        GridIndexError();
    if (Value >= FRowCount)
        throw EInvalidGridOperation(QStringLiteral("Fixed row count must be less than row count"));
    if (Value == FFixedRows)
        return;
    FFixedRows = Value;
    AdjustToCounts(FColCount, FRowCount);
    LayoutChanged();
}

void TCustomGrid::SetDefaultColWidth(Integer Value)
{
    FDefaultColWidth = Value;
    // Every existing width is overwritten, not only those still at the old default.
    FColWidths.Fill(Value);
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(Integer Value)
{
    FDefaultRowHeight = Value;
    FRowHeights.Fill(Value);
    RowHeightsChanged();
}

// Out-of-range indexes throw via GridIndexError instead of reading past the list.
Integer TCustomGrid::ColWidths(Integer Index) const
{
    if (Index < 0 || Index >= FColCount)
        GridIndexError();
    return FColWidths[Index];
}

void TCustomGrid::SetColWidths(Integer Index, Integer Value)
{
    if (Index < 0 || Index >= FColCount)
        GridIndexError();
    // An unchanged value skips the relayout and repaint.
    if (FColWidths[Index] == Value)
        return;
    FColWidths.Set(Index, Value);
    ColWidthsChanged();
}

Integer TCustomGrid::RowHeights(Integer Index) const
{
    if (Index < 0 || Index >= FRowCount)
        GridIndexError();
    return FRowHeights[Index];
}

void TCustomGrid::SetRowHeights(Integer Index, Integer Value)
{
    if (Index < 0 || Index >= FRowCount)
        GridIndexError();
    if (FRowHeights[Index] == Value)
        return;
    FRowHeights.Set(Index, Value);
    RowHeightsChanged();
}

// Replaces the whole height list and relays out; the row count itself is not touched here.
void TCustomGrid::SetRowHeightList(const std::vector<Integer>& Heights)
{
    FRowHeights.Assign(Heights);
    LayoutChanged();
}

std::vector<Integer> TCustomGrid::TakeRowHeights(const std::vector<Integer>& Rows)
{
    // Removes the heights of Rows and hands them back so PutRowHeights can merge them in later.
    std::vector<Integer> Taken = FRowHeights.Take(Rows);
    // A grid keeps one row at least: a count lowered to none stays at one.
    if (FRowHeights.Count() == 0)
        FRowHeights.Resize(1, FDefaultRowHeight);
    return Taken;
}

// Merges heights back at the rows in At; no relayout is asked for here.
void TCustomGrid::PutRowHeights(std::vector<Integer> Heights, const std::vector<Integer>& At)
{
    FRowHeights.Merge(std::move(Heights), At);
}

void TCustomGrid::EraseRowHeights(const std::vector<Integer>& Rows)
{
    // Removed rows are padded with 0 and the list is then resized to FRowCount with 0 for any new
    // entry, so its length matches the count whatever it held before.
    FRowHeights.ErasePadded(Rows, 0);
    // The list stands at the count whatever it held before.
    FRowHeights.Resize(FRowCount, 0);
    // A grid keeps its one row: its count stays, and lays nothing out.
    if (FRowCount == 1)
        LayoutChanged();
}

void TCustomGrid::OpenRowHeights(Integer At, Integer Count, Integer Height)
{
    // Count is kept within the list, and At so that At + Count fits. Example: 10 entries, At 8,
    // Count 5: At becomes 5; 5 entries are cut from the end and 5 of Height inserted at 5, so the
    // list keeps its length of 10.
    Count = std::clamp<Integer>(Count, 0, FRowHeights.Count());
    At = std::clamp<Integer>(At, 0, FRowHeights.Count() - Count);
    FRowHeights.Resize(FRowHeights.Count() - Count, 0);
    FRowHeights.Insert(At, Count, Height);
    LayoutChanged();
}

void TCustomGrid::SetGridLineWidth(Integer Value)
{
    // A negative width is taken as 0, no lines between cells.
    Value = std::max(Value, 0);
    if (Value == FGridLineWidth)
        return;
    FGridLineWidth = Value;
    LayoutChanged();
}

void TCustomGrid::ColWidthsChanged()
{
    LayoutChanged();
}

void TCustomGrid::RowHeightsChanged()
{
    LayoutChanged();
}

void TCustomGrid::SizeChanged(Integer, Integer) {}

void TCustomGrid::LayoutChanged()
{
    // UpdateScrollRange may hand back the largest top-left already worked out, saving a second
    // walk; order matters: range, then top-left, then repaint, then the editor moves to its cell's
    // new place.
    ClampTopLeft(UpdateScrollRange());
    InvalidateGrid();
    UpdateEdit();
}

// ---------------------------------------------------------------- options

void TCustomGrid::SetOptions(TGridOptions Value)
{
    if (Value == FOptions)
        return;
    const TGridOptions Old = FOptions;
    FOptions = Value;
    // Turning row select on spreads the selection over the full row; turning it off leaves the
    // coordinates as they are.
    if (Value.Contains(goRowSelect) && !Old.Contains(goRowSelect)) {
        FCurrent.X = FFixedCols;
        FAnchor.X = FColCount - 1;
    }
    // The editor is hidden when editing is off or row select is on; it is shown only when
    // always-show-editor has just been turned on.
    if (!Value.Contains(goEditing) || Value.Contains(goRowSelect))
        HideEditor();
    else if (Value.Contains(goAlwaysShowEditor) && !Old.Contains(goAlwaysShowEditor))
        ShowEditor();
    // The lines decide the gaps between cells.
    LayoutChanged();
}

// Only a repaint: drawing choices do not change sizes.
void TCustomGrid::SetDefaultDrawing(bool Value)
{
    if (Value == FDefaultDrawing)
        return;
    FDefaultDrawing = Value;
    InvalidateGrid();
}

void TCustomGrid::SetFixedColor(TColor Value)
{
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    InvalidateGrid();
}

// ---------------------------------------------------------------- geometry

Integer TCustomGrid::AxisSize(bool Rows, Integer Index) const
{
    // Hidden lines read as size 0. The index is not checked.
    const Integer V = AxisSizes(Rows)[Index];
    return std::max(V, 0);
}

Integer TCustomGrid::AxisLineWidth(bool Rows) const
{
    // Rows are separated by horizontal lines, columns by vertical ones.
    const bool Drawn = Rows ? (FOptions.Contains(goHorzLine) || FOptions.Contains(goFixedHorzLine))
                            : (FOptions.Contains(goVertLine) || FOptions.Contains(goFixedVertLine));
    // Without any line option on that axis the line width counts as 0, so cells abut.
    return Drawn ? FGridLineWidth : 0;
}

Integer TCustomGrid::AxisExtent(bool Rows, Integer Index) const
{
    // The cell's size plus the grid line after it, 0 for a hidden line.
    return TGridsExtents(AxisSizes(Rows), AxisLineWidth(Rows))(Index);
}

Integer TCustomGrid::AxisClient(bool Rows) const
{
    const TRect R = ClientRect();
    return Rows ? R.Height() : R.Width();
}

// Example: 2 fixed rows of 20 with line width 1 give 42.
Integer TCustomGrid::AxisFixedExtent(bool Rows) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    Integer Sum = 0;
    for (Integer I = 0; I < AxisFixed(Rows); ++I)
        Sum += Ext(I);
    return Sum;
}

// The pixel start of a line, or -1 when it is out of range, a fixed line starting past the client
// edge, scrolled off before the first one shown, or beyond those in view.
Integer TCustomGrid::AxisPos(bool Rows, Integer Index) const
{
    const Integer Fixed = AxisFixed(Rows);
    const Integer Client = AxisClient(Rows);
    if (Index < 0 || Index >= AxisCount(Rows))
        return -1;
    if (Index < Fixed) {
        const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
        Integer P = 0;
        for (Integer I = 0; I < Index; ++I)
            P += Ext(I);
        // Fixed lines are summed each time; scrollable ones come from the cached walk.
        return P < Client ? P : -1;
    }
    const Integer First = AxisFirst(Rows);
    if (Index < First)
        return -1;
    const std::vector<Integer>& InView = AxisInView(Rows, Client);
    const auto K = std::size_t(Index - First);
    return K < InView.size() ? InView[K] : -1;
}

// The key under which a walk stays valid: client size, fixed count, line width and first line.
TCustomGrid::TWalkedFor TCustomGrid::WalkedFor(bool Rows, Integer Client, Integer First) const
{
    return {Client, AxisFixed(Rows), AxisLineWidth(Rows), First};
}

// A line hidden or shown out of view leaves the lines in view where they
// were: the walk is kept while no size up to the line after them changed.
const std::vector<Integer>& TCustomGrid::AxisInView(bool Rows, Integer Client) const
{
    const TLineSizes& Sizes = AxisSizes(Rows);
    // One cached walk per axis, indexed by Rows.
    TInViewWalk& Kept = FInViewWalks[Rows];
    const Integer First = AxisFirst(Rows);
    const TWalkedFor For = WalkedFor(Rows, Client, First);
    // End is the index just after the last line stored.
    const Integer End = First + Integer(Kept.Pos.size());
    // The walk is reused only when its key matches and the first size changed since the last walk
    // lies beyond End.
    if (Kept.For == For && Sizes.Changed(TLineSizes::lwInView).From > End)
        return Kept.Pos;
    const TGridsExtents Ext(Sizes, For.Line);
    // Scrollable lines start after the fixed area.
    Integer P = AxisFixedExtent(Rows);
    Kept.Pos.clear();
    // Each line that starts before the client edge gets a position, so a partly shown last line is
    // included; a hidden line gets the same position as the line after it.
    Ext.Up(First, AxisCount(Rows), [&](Integer Size) {
        if (P >= Client)
            return false;
        Kept.Pos.push_back(P);
        P += Ext.Of(Size);
        return true;
    });
    Kept.For = For;
    // Marks the size changes as seen by this walk, so the next call compares only against changes
    // made after it.
    Sizes.Kept(TLineSizes::lwInView);
    return Kept.Pos;
}

Integer TCustomGrid::AxisAt(bool Rows, Integer P) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    const Integer Client = AxisClient(Rows);
    if (P < 0 || P >= Client)
        return -1;
    Integer Pos = 0;
    for (Integer I = 0; I < AxisFixed(Rows); ++I) {
        Pos += Ext(I);
        if (P < Pos)
            return I;
    }
    // A hidden line adds no extent, so P never lands on it.
    for (Integer I = AxisFirst(Rows); I < AxisCount(Rows) && Pos < Client; ++I) {
        Pos += Ext(I);
        if (P < Pos)
            return I;
    }
    return -1;
}

// A line hidden or shown before the last ones that fit leaves them as they
// were: the last first line moves with the count while the sizes from the
// one that did not fit to the end stay.
Integer TCustomGrid::AxisMaxFirst(bool Rows, Integer Client) const
{
    const TLineSizes& Sizes = AxisSizes(Rows);
    TMaxFirstWalk& Kept = FMaxFirstWalks[Rows];
    const TWalkedFor For = WalkedFor(Rows, Client, 0);
    const Integer Count = AxisCount(Rows);
    const TLineSizes::TChanged& Changed = Sizes.Changed(TLineSizes::lwMaxFirst);
    // Unfit is the line just before the largest first, the last one that did not fit.
    const Integer Unfit = Kept.MaxFirst - 1;
    // The cached value holds while the key matches, nothing is padded, and either nothing changed
    // or all changes lie in the scrollable area and Changed.Tail covers the Kept.Count - Unfit
    // lines from the unfit one to the end.
    const bool Still = Kept.For == For && !Sizes.Padded() &&
                       (Changed.None() ||
                        (Unfit >= For.Fixed && Changed.From >= For.Fixed && Changed.Tail >= Kept.Count - Unfit));
    // Lines added or removed before the unfit one shift the answer by the count difference.
    // Example: largest first 40 at 50 rows, now 52 rows: 42.
    const Integer MaxFirst = Still ? Kept.MaxFirst + (Count - Kept.Count) : WalkMaxFirst(Rows, Client);
    Kept = {For, Count, MaxFirst};
    Sizes.Kept(TLineSizes::lwMaxFirst);
    return MaxFirst;
}

TGridCoord TCustomGrid::MaxTopLeft() const
{
    const TRect Client = ClientRect();
    return {AxisMaxFirst(false, Client.Width()), AxisMaxFirst(true, Client.Height())};
}

Integer TCustomGrid::WalkMaxFirst(bool Rows, Integer Client) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    const Integer Fixed = AxisFixed(Rows);
    // Room left for scrollable lines after the fixed area.
    const Integer Avail = Client - AxisFixedExtent(Rows);
    const Integer Last = AxisCount(Rows) - 1;
    // With no more than one scrollable line there is nothing to scroll to.
    if (Last <= Fixed)
        return Fixed;
    // The last line counts without the grid line after it, as nothing follows it.
    Integer Used = AxisSize(Rows, Last);
    // The lines before the last that fit with it.
    const Integer Unfit = Ext.Down(Last - 1, Fixed, [&](Integer Size) {
        const Integer Add = Ext.Of(Size);
        if (Used + Add > Avail)
            return false;
        Used += Add;
        return true;
    });
    return Unfit + 1;
}

Integer TCustomGrid::AxisVisibleCount(bool Rows) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    const Integer Client = AxisClient(Rows);
    Integer P = AxisFixedExtent(Rows);
    const Integer First = AxisFirst(Rows);
    const Integer Unfit = Ext.Up(First, AxisCount(Rows), [&](Integer Size) {
        // Only whole lines count: the grid line after a cell may fall outside; hidden lines take
        // no room and are counted.
        if (P + std::max(Size, 0) > Client)
            return false;
        P += Ext.Of(Size);
        return true;
    });
    // Up returns the first line that did not fit, or the count.
    return Unfit - First;
}

Integer TCustomGrid::AxisDragTarget(bool Rows, Integer P) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    const Integer Fixed = AxisFixed(Rows);
    const Integer First = AxisFirst(Rows);
    // A point in the fixed area drops on the first scrollable line.
    if (P < AxisFixedExtent(Rows))
        return First;
    // AxisAt never returns a fixed index here, as P is past the fixed area; below Fixed means -1.
    const Integer At = AxisAt(Rows, P);
    if (At >= Fixed)
        return At;
    // Beyond the last cell: the last one in view.
    const Integer Client = AxisClient(Rows);
    // Past the last cell: the last line whose start is before the client edge.
    Integer Last = First;
    Integer Pos = AxisFixedExtent(Rows);
    for (Integer I = First; I < AxisCount(Rows) && Pos < Client; ++I) {
        Last = I;
        Pos += Ext(I);
    }
    return Last;
}

Integer TCustomGrid::AxisFirstShowing(bool Rows, Integer Index) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    const Integer First = AxisFirst(Rows);
    // A fixed line is always shown, so the first line stays.
    if (Index < AxisFixed(Rows))
        return First;
    // A line before the first one shown becomes the first.
    if (Index < First)
        return Index;
    const Integer Avail = AxisClient(Rows) - AxisFixedExtent(Rows);
    Integer Used = 0;
    // Stops adding once past the room, as the sum then only has to show that the line does not
    // fit.
    for (Integer I = First; I < Index && Used <= Avail; ++I)
        Used += Ext(I);
    // Already shown whole: no scrolling.
    if (Used + AxisSize(Rows, Index) <= Avail)
        return First;
    // Scroll just far enough for Index to be the last whole one.
    Integer NewFirst = Index;
    Used = AxisSize(Rows, Index);
    // Adds earlier lines while they fit; the loop never goes below First + 1, so this branch
    // always scrolls. Example: room 100, extents 31 with size 30, first 0, index 5: rows 4 and 3
    // join (92), row 2 would reach 123, so 3.
    while (NewFirst > First + 1) {
        const Integer Add = Ext(NewFirst - 1);
        if (Used + Add > Avail)
            break;
        Used += Add;
        --NewFirst;
    }
    return NewFirst;
}

Integer TCustomGrid::AxisSizingIndex(bool Rows, Integer P, Integer& Border) const
{
    const TGridsExtents Ext(AxisSizes(Rows), AxisLineWidth(Rows));
    // A border of a scrollable column (row) within 3 pixels of P; the
    // nearest one wins.
    const Integer Client = AxisClient(Rows);
    Integer Pos = AxisFixedExtent(Rows);
    Integer Best = -1;
    // Distance must be below 4: at most 3 pixels from the border.
    Integer BestDistance = 4;
    for (Integer I = AxisFirst(Rows); I < AxisCount(Rows) && Pos < Client; ++I) {
        // The border is the end of the cell's size, before its grid line; Border is written only
        // when a line is found.
        const Integer Edge = Pos + AxisSize(Rows, I);
        const Integer Distance = std::abs(P - Edge);
        // Hidden lines have extent 0 and cannot be resized from here.
        if (Ext(I) > 0 && Distance < BestDistance) {
            Best = I;
            BestDistance = Distance;
            Border = Edge;
        }
        Pos += Ext(I);
    }
    return Best;
}

TRect TCustomGrid::CellRect(Integer ACol, Integer ARow) const
{
    // Rows first: most cells asked for are out of view by their row.
    const Integer Y = AxisPos(true, ARow);
    // The column is skipped when the row is out of view.
    const Integer X = Y < 0 ? -1 : AxisPos(false, ACol);
    // Either out of view gives an empty rect; a partly shown cell keeps its full size past the
    // client edge.
    if (X < 0)
        return TRect();
    return TRect(X, Y, X + AxisSize(false, ACol), Y + AxisSize(true, ARow));
}

void TCustomGrid::MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const
{
    ACol = AxisAt(false, X);
    ARow = AxisAt(true, Y);
    // Both become -1 when either axis misses, so no half-found cell is reported.
    if (ACol < 0 || ARow < 0) {
        ACol = -1;
        ARow = -1;
    }
}

TGridCoord TCustomGrid::MouseCoord(Integer X, Integer Y) const
{
    TGridCoord C;
    MouseToCell(X, Y, C.X, C.Y);
    return C;
}

Integer TCustomGrid::VisibleColCount() const
{
    return AxisVisibleCount(false);
}

Integer TCustomGrid::VisibleRowCount() const
{
    return AxisVisibleCount(true);
}

void TCustomGrid::GridIndexError()
{
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
}

void TCustomGrid::CheckCoord(Integer ACol, Integer ARow) const
{
    if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
        GridIndexError();
}

// ---------------------------------------------------------------- scrolling

void TCustomGrid::SetLeftCol(Integer Value)
{
    // Only a scrollable column is accepted; others throw.
    if (Value < FFixedCols || Value >= FColCount)
        GridIndexError();
    MoveTopLeft(Value, FTopLeft.Y);
}

void TCustomGrid::SetTopRow(Integer Value)
{
    if (Value < FFixedRows || Value >= FRowCount)
        GridIndexError();
    MoveTopLeft(FTopLeft.X, Value);
}

void TCustomGrid::MoveTopLeft(Integer ALeft, Integer ATop)
{
    ALeft = std::clamp(ALeft, FFixedCols, FColCount - 1);
    ATop = std::clamp(ATop, FFixedRows, FRowCount - 1);
    // The new top-left is clamped to the scrollable range but not to MaxTopLeft; only ClampTopLeft
    // does that.
    if (ALeft == FTopLeft.X && ATop == FTopLeft.Y)
        return;
    // Repaint, scroll bars, then the hook, which moves the editor.
    FTopLeft = TGridCoord{ALeft, ATop};
    InvalidateGrid();
    UpdateScrollPos();
    TopLeftChanged();
}

void TCustomGrid::ClampTopLeft(const std::optional<TGridCoord>& MaxFirst)
{
    // After the view or the sizes changed: no empty space after the last
    // column (row) where more of them fit.
    const TGridCoord Max = MaxFirst ? *MaxFirst : MaxTopLeft();
    // Only lowers the top-left; a top-left already below the maximum stays.
    MoveTopLeft(std::min(FTopLeft.X, Max.X), std::min(FTopLeft.Y, Max.Y));
}

void TCustomGrid::ClampInView(TGridCoord Coord)
{
    // A coordinate outside the grid, such as a hidden selection, scrolls nothing.
    if (Coord.X < 0 || Coord.X >= FColCount || Coord.Y < 0 || Coord.Y >= FRowCount)
        return;
    MoveTopLeft(AxisFirstShowing(false, Coord.X), AxisFirstShowing(true, Coord.Y));
}

// The editor follows its cell after scrolling.
void TCustomGrid::TopLeftChanged()
{
    UpdateEdit();
}

// ---------------------------------------------------------------- current cell and selection

bool TCustomGrid::SelectCell(Integer, Integer)
{
    // Accepts every cell; MoveCurrent leaves everything as it was when this returns false.
    return true;
}

// A current cell put outside the grid (a hidden selection) keeps neither
// coordinate: the other one starts at the first scrollable line.
void TCustomGrid::SetCol(Integer Value)
{
    // Example: current (-1, -1), SetCol(3) focuses (3, FFixedRows).
    if (Value != FCurrent.X)
        FocusCell(Value, FCurrent.Y >= 0 && FCurrent.Y < FRowCount ? FCurrent.Y : FFixedRows, true);
}

void TCustomGrid::SetRow(Integer Value)
{
    if (Value != FCurrent.Y)
        FocusCell(FCurrent.X >= 0 && FCurrent.X < FColCount ? FCurrent.X : FFixedCols, Value, true);
}

// Always scrolls the cell into view; MoveColRow lets the caller choose.
void TCustomGrid::FocusCell(Integer ACol, Integer ARow, bool MoveAnchor)
{
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
}

void TCustomGrid::MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    MoveCurrent(ACol, ARow, MoveAnchor, Show);
    UpdateEdit();
}

void TCustomGrid::MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show)
{
    // Out-of-range coordinates throw before SelectCell is asked.
    CheckCoord(ACol, ARow);
    if (!SelectCell(ACol, ARow))
        return;
    const TGridRect OldSel = Selection();
    const bool CellChanged = ACol != FCurrent.X || ARow != FCurrent.Y;
    // The editor stays when the cell stays or when it is always shown.
    if (CellChanged && !FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    FCurrent = TGridCoord{ACol, ARow};
    // Without range select, or when MoveAnchor is set, the selection shrinks to the current cell;
    // otherwise it extends from the anchor.
    if (MoveAnchor || !FOptions.Contains(goRangeSelect))
        FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) {
        FCurrent.X = FFixedCols;
        FAnchor.X = FColCount - 1;
    }
    // Scrolls to the requested column, not to FCurrent.X as reset by row select.
    if (Show)
        ClampInView(TGridCoord{ACol, ARow});
    // Both the old and the new selection are repainted; see InvalidateSelection for how much.
    InvalidateSelection(OldSel);
    InvalidateSelection(Selection());
}

// Normalizes anchor and current. Example: anchor (5, 2), current (3, 4) give left 3, top 2, right
// 5, bottom 4.
TGridRect TCustomGrid::Selection() const
{
    TGridRect R{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
                std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
    if (FOptions.Contains(goRowSelect)) {
        R.Left = FFixedCols;
        R.Right = FColCount - 1;
    }
    return R;
}

void TCustomGrid::SetSelection(const TGridRect& Value)
{
    const TGridRect OldSel = Selection();
    // The current cell becomes the bottom-right corner and the anchor the top-left; no CheckCoord,
    // SelectCell or scrolling is done here, and row select is applied only when the selection is
    // read.
    const TGridCoord NewCurrent = Value.BottomRight();
    if (NewCurrent != FCurrent && !FOptions.Contains(goAlwaysShowEditor))
        HideEditor();
    FAnchor = Value.TopLeft();
    FCurrent = NewCurrent;
    InvalidateSelection(OldSel);
    InvalidateSelection(Selection());
    UpdateEdit();
}

TGridCoord TCustomGrid::NextTabCell(bool Backward) const
{
    TGridCoord C = FCurrent;
    const Integer Step = Backward ? -1 : 1;
    // Under row select Tab moves a whole row.
    if (FOptions.Contains(goRowSelect)) {
        C.Y += Step;
    } else {
        C.X += Step;
        // Forward past the last column wraps to the first scrollable column of the next row.
        // Example: 5 columns, 1 fixed, (4, 2) gives (1, 3).
        if (C.X >= FColCount) {
            C.X = FFixedCols;
            ++C.Y;
        } else if (C.X < FFixedCols) {
            // Backward before the first scrollable column wraps to the last column of the row
            // above.
            C.X = FColCount - 1;
            --C.Y;
        }
    }
    // Past the last cell Tab starts again at the first, and back.
    if (C.Y >= FRowCount)
        C.Y = FFixedRows;
    else if (C.Y < FFixedRows)
        C.Y = FRowCount - 1;
    // Keeps the column scrollable, as under row select where it is not stepped.
    C.X = std::clamp(C.X, FFixedCols, FColCount - 1);
    return C;
}

// ---------------------------------------------------------------- moving columns and rows

void TCustomGrid::MoveLineSize(bool Rows, Integer FromIndex, Integer ToIndex)
{
    (Rows ? FRowHeights : FColWidths).Move(FromIndex, ToIndex);
    // Coordinates follow the moved line so the same cells stay current and selected.
    auto Follow = [&](Integer& V) { V = MovedIndex(V, FromIndex, ToIndex); };
    if (Rows) {
        Follow(FCurrent.Y);
        Follow(FAnchor.Y);
    } else if (!FOptions.Contains(goRowSelect)) {
        // Under row select the columns of the selection stay pinned to the full row.
        Follow(FCurrent.X);
        Follow(FAnchor.X);
    }
}

void TCustomGrid::MoveColumn(Integer FromIndex, Integer ToIndex)
{
    if (FromIndex < 0 || FromIndex >= FColCount || ToIndex < 0 || ToIndex >= FColCount)
        GridIndexError();
    if (FromIndex == ToIndex)
        return;
    // The editor is hidden before its cell moves under it.
    HideEdit();
    MoveLineSize(false, FromIndex, ToIndex);
    ColumnMoved(FromIndex, ToIndex);
    // The largest top-left it may return is not needed here; sizes only change places.
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::MoveRow(Integer FromIndex, Integer ToIndex)
{
    if (FromIndex < 0 || FromIndex >= FRowCount || ToIndex < 0 || ToIndex >= FRowCount)
        GridIndexError();
    if (FromIndex == ToIndex)
        return;
    HideEdit();
    MoveLineSize(true, FromIndex, ToIndex);
    RowMoved(FromIndex, ToIndex);
    UpdateScrollRange();
    InvalidateGrid();
    UpdateEdit();
}

void TCustomGrid::ColumnMoved(Integer, Integer) {}
void TCustomGrid::RowMoved(Integer, Integer) {}

void TCustomGrid::DeleteColumn(Integer ACol)
{
    // Moves the column to the end, then drops the last one. With a single column nothing changes:
    // the count is held at one.
    MoveColumn(ACol, FColCount - 1);
    SetColCount(FColCount - 1);
}

void TCustomGrid::DeleteRow(Integer ARow)
{
    MoveRow(ARow, FRowCount - 1);
    SetRowCount(FRowCount - 1);
}

// ---------------------------------------------------------------- repainting

// Under a hold the request is noted, and the place of the cell is not
// worked out.
bool TCustomGrid::RepaintHeld()
{
    // No hold and redraw on: the caller paints now.
    if (FRepaintHolds == 0 && !FRedrawOff)
        return false;
    // A held request is noted as a whole-grid repaint, done when the last hold ends.
    FWholeAsked = true;
    return true;
}

bool TCustomGrid::PartRepaintHeld()
{
    // Under a hold taken with Parts this returns false, so cell, row and column rects are still
    // worked out; under other holds they become a whole-grid request.
    return FPartHolds == 0 && RepaintHeld();
}

// Records the whole-repaint request as it stood, so Settle can undo any raised during the hold.
TCustomGrid::TRepaintHold::TRepaintHold(TCustomGrid& AGrid, bool Parts)
    : FGrid(AGrid), FParts(Parts), FWholeBefore(AGrid.FWholeAsked)
{
    ++FGrid.FRepaintHolds;
    FGrid.FPartHolds += Parts ? 1 : 0;
}

void TCustomGrid::TRepaintHold::Settle(const TRect& Rect)
{
    // After Settle the hold ends in a repaint of Rect instead of the whole grid it noted.
    FSettled = true;
    FRect = Rect;
}

TCustomGrid::TRepaintHold::~TRepaintHold()
{
    TCustomGrid& G = FGrid;
    // A settled hold restores the earlier whole-repaint state and adds its rect to the parts
    // asked.
    if (FSettled) {
        G.FWholeAsked = FWholeBefore;
        UnionRect(G.FPartsAsked, G.FPartsAsked, FRect);
    }
    G.FPartHolds -= FParts ? 1 : 0;
    // Only the outermost hold, with redraw on, paints.
    if (--G.FRepaintHolds > 0 || G.FRedrawOff)
        return;
    // Both requests are reset for the next hold; the parts are an empty rect when none were asked.
    const TRect Parts = std::exchange(G.FPartsAsked, TRect());
    // A whole repaint covers any parts.
    if (std::exchange(G.FWholeAsked, false))
        G.RepaintWhole();
    else
        G.InvalidateClientRect(Parts);
}

void TCustomGrid::InvalidateCell(Integer ACol, Integer ARow)
{
    if (PartRepaintHeld())
        return;
    // Rows first: most cells written are out of view by their row.
    const Integer Y = AxisPos(true, ARow);
    // Grid line included, so the line after the cell is repainted too.
    const Integer X = Y < 0 ? -1 : AxisPos(false, ACol);
    if (X >= 0)
        InvalidateClientRect(TRect(X, Y, X + AxisExtent(false, ACol), Y + AxisExtent(true, ARow)));
}

void TCustomGrid::InvalidateCol(Integer ACol)
{
    if (PartRepaintHeld())
        return;
    // The column's full client height, fixed rows included.
    const Integer X = AxisPos(false, ACol);
    if (X >= 0)
        InvalidateClientRect(TRect(X, 0, X + AxisExtent(false, ACol), AxisClient(true)));
}

void TCustomGrid::InvalidateRow(Integer ARow)
{
    if (PartRepaintHeld())
        return;
    const Integer Y = AxisPos(true, ARow);
    if (Y >= 0)
        InvalidateClientRect(TRect(0, Y, AxisClient(false), Y + AxisExtent(true, ARow)));
}

void TCustomGrid::InvalidateGrid()
{
    if (RepaintHeld())
        return;
    InvalidateClientRect(ClientRect());
}

// A one-cell selection repaints that cell only; any larger range repaints the whole grid.
void TCustomGrid::InvalidateSelection(const TGridRect& R)
{
    if (R.Left == R.Right && R.Top == R.Bottom)
        InvalidateCell(R.Left, R.Top);
    else
        InvalidateGrid();
}
