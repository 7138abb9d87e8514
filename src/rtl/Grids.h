#pragma once
// Grids: the framework's grid controls over a Qt scroll area.
//
// TCustomGrid owns one QAbstractScrollArea (its Handle). The scroll area's
// viewport is the grid's client area: cells are painted on it, mouse input
// on it reaches the grid in client coordinates, and child controls (the
// in-place editor) live on it. The two scroll bars are the scroll area's;
// their actions arrive as WM_HSCROLL / WM_VSCROLL with positions 0 to 127.
// TDrawGrid adds the events, TStringGrid one text and one object per cell.
// docs/runtime.md describes the layout and the behaviour.
#include "rtl/Controls.h"
#include "rtl/GapVector.h"
#include "rtl/Mask.h"
#include "rtl/StdCtrls.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class TCustomGrid;
class TGridWidget;

// Where an index lands when the entry at From moves to To (the entries
// between shift by one).
Integer MovedIndex(Integer Index, Integer From, Integer To);

// Drops the entries at the indices Gone (ascending, each once; those below 0
// or past the end ignored) and closes the gaps in one pass: the kept entries
// keep their order. Only the entries after the first gone one move, one
// block between two gone ones at a time, so that dropping one entry costs a
// block move of those after it.
template <class T>
void EraseIndices(std::vector<T>& Entries, const std::vector<Integer>& Gone)
{
    const auto Begin = Entries.begin();
    const std::size_t Size = Entries.size();
    std::size_t To = 0, From = 0;
    bool Dropped = false;
    for (const Integer G : Gone) {
        const auto At = std::size_t(G);
        if (G < 0 || At < From || At >= Size)
            continue;
        // The entries before the first gone one stay where they are.
        To = Dropped ? std::size_t(std::move(Begin + std::ptrdiff_t(From), Begin + std::ptrdiff_t(At),
                                             Begin + std::ptrdiff_t(To)) - Begin)
                     : At;
        From = At + 1;
        Dropped = true;
    }
    if (!Dropped)
        return;
    To = std::size_t(std::move(Begin + std::ptrdiff_t(From), Entries.end(), Begin + std::ptrdiff_t(To)) - Begin);
    Entries.erase(Begin + std::ptrdiff_t(To), Entries.end());
}

// Puts Filler before each entry at the indices At (ascending; an index
// repeated once for each Filler it wants, the end index appends, those past
// it are ignored) in one pass: the entries keep their order.
template <class T>
void InsertAtIndices(std::vector<T>& Entries, const std::vector<Integer>& At, const T& Filler)
{
    const std::size_t Old = Entries.size();
    auto Next = std::upper_bound(At.begin(), At.end(), Integer(Old));
    std::size_t To = Old + std::size_t(Next - At.begin());
    Entries.resize(To, Filler);
    for (std::size_t From = Old;; --From) {
        for (; Next != At.begin() && std::size_t(*std::prev(Next)) == From; --Next)
            Entries[--To] = Filler;
        if (From == 0)
            break;
        if (--To != From - 1)
            Entries[To] = std::move(Entries[From - 1]);
    }
}

// Takes the entries at the indices [First, Last) (ascending, each below the
// size) out of Entries, the others closing up, both in their order, in one
// pass; answers those taken. The larger part keeps the storage Entries
// had, so that only the smaller one takes new memory.
template <class T, class It>
std::vector<T> SplitIndices(std::vector<T>& Entries, It First, It Last)
{
    // An entry may be moved onto itself.
    static_assert(std::is_trivially_copyable_v<T>);
    const std::size_t Taken = std::size_t(Last - First);
    const bool TakenKeepStorage = Taken * 2 > Entries.size();
    std::vector<T> Other(TakenKeepStorage ? Entries.size() - Taken : Taken);
    // Each entry goes to its side without a branch on the side: a filter's
    // rows fall either way at random.
    T* Sides[2] = {Entries.data(), Other.data()};
    std::size_t Filled[2] = {0, 0};
    for (std::size_t From = 0; From < Entries.size(); ++From) {
        const bool IsTaken = First != Last && std::size_t(*First) == From;
        First += IsTaken;
        const std::size_t Side = IsTaken != TakenKeepStorage;
        Sides[Side][Filled[Side]++] = std::move(Entries[From]);
    }
    Entries.resize(Filled[0]);
    if (TakenKeepStorage)
        std::swap(Entries, Other);
    return Other;
}

// Puts the entries of Back at the indices At (ascending places in the
// merged list) among Entries, which keep their order, in one pass from the
// end. The merge lands in whichever of the two has the room for it, so
// that no new memory is taken when one has.
template <class T>
void MergeIndices(std::vector<T>& Entries, std::vector<T> Back, const std::vector<Integer>& At)
{
    const std::size_t Total = Entries.size() + Back.size();
    const bool IntoBack = Back.capacity() >= Total && Back.capacity() > Entries.capacity();
    std::vector<T>& Into = IntoBack ? Back : Entries;
    std::vector<T>& From = IntoBack ? Entries : Back;
    // Into's own entries go to the places At names (IntoBack) or to the
    // places between them.
    std::size_t Own = Into.size(), Other = From.size();
    Into.resize(Total);
    auto Next = At.end();
    for (std::size_t K = Total; K-- > 0;) {
        const bool Landing = Next != At.begin() && std::size_t(*std::prev(Next)) == K;
        if (Landing)
            --Next;
        if (Landing == IntoBack) {
            if (--Own != K)
                Into[K] = std::move(Into[Own]);
        } else {
            Into[K] = std::move(From[--Other]);
        }
    }
    if (IntoBack)
        Entries = std::move(Back);
}

// Moves the entry at From to To; the entries between shift by one.
template <class T>
void MoveEntry(std::vector<T>& V, Integer From, Integer To)
{
    const auto B = V.begin();
    if (From < To)
        std::rotate(B + From, B + From + 1, B + To + 1);
    else if (To < From)
        std::rotate(B + To, B + From, B + From + 1);
}

// TLineSizes: the sizes of a grid's columns or rows, and which of them
// changed since a walk over them was kept. The walks that lay the view out
// (the last line that can be the first one scrolled to, the places of the
// lines in view) read few sizes but run on every change of the grid's
// counts, and a row hidden below the view leaves both as they were: each
// edit notes the sizes it may have changed for each kept walk, and a walk
// asks whether the sizes it read are among them.
class TLineSizes {
public:
    // The walks kept over the sizes.
    enum TWalk { lwMaxFirst, lwInView, lwWalks };

    // What changed since a walk was kept: the sizes from From on, but not
    // the last Tail ones before the pads (counted from the end, so that
    // lines inserted or erased before them leave them where they were).
    struct TChanged {
        static constexpr Integer Nothing = std::numeric_limits<Integer>::max();
        Integer From = 0;
        Integer Tail = 0;
        bool None() const { return From == Nothing && Tail == Nothing; }
    };

    const TGapVector<Integer>& Sizes() const { return FSizes; }
    Integer operator[](Integer Index) const { return FSizes[std::size_t(Index)]; }
    Integer Count() const { return Integer(FSizes.size()); }
    const std::vector<Integer>& Plain() const { return FSizes.Plain(); }

    const TChanged& Changed(TWalk Walk) const { return FChanged[Walk]; }
    // Lines that stand in for erased ones at the end until the count drops
    // them.
    bool Padded() const { return FPads > 0; }
    // The walk is kept as the sizes stand now.
    void Kept(TWalk Walk) const { FChanged[Walk] = {TChanged::Nothing, Padded() ? 0 : TChanged::Nothing}; }

    void Set(Integer Index, Integer Value)
    {
        ForgetPads();
        FSizes[std::size_t(Index)] = Value;
        Note(Index, Count() - 1 - Index);
    }
    void Fill(Integer Value)
    {
        ForgetPads();
        std::ranges::fill(FSizes.Plain(), Value);
        Note(0, 0);
    }
    // The first sizes set to Values (no more than there are lines).
    void Assign(const std::vector<Integer>& Values)
    {
        ForgetPads();
        std::copy_n(Values.begin(), std::min(Values.size(), FSizes.size()), FSizes.Plain().begin());
        Note(0, 0);
    }
    // Lines go or come at the end; pads go first.
    void Resize(Integer NewCount, Integer Value)
    {
        const Integer Old = Count();
        if (NewCount == Old)
            return;
        const bool PadsGo = NewCount < Old && Old - NewCount <= FPads;
        if (PadsGo)
            FPads -= Old - NewCount;
        else
            ForgetPads();
        FSizes.Resize(std::size_t(NewCount), Value);
        Note(std::min(Old, NewCount), PadsGo ? TChanged::Nothing : 0);
    }
    // Lines lines of Value before the line at At.
    void Insert(Integer At, Integer Lines, Integer Value)
    {
        ForgetPads();
        FSizes.Insert(std::size_t(At), std::size_t(Lines), Value);
        Note(At, Count() - At - Lines);
    }
    // Values land at the places At (ascending places in the merged list).
    void Merge(std::vector<Integer> Values, const std::vector<Integer>& At)
    {
        if (At.empty())
            return;
        ForgetPads();
        if (Values.size() == 1 && At.size() == 1)
            FSizes.Insert(std::size_t(At.front()), Values.front());
        else
            MergeIndices(FSizes.Plain(), std::move(Values), At);
        Note(At.front(), Count() - 1 - At.back());
    }
    // The lines at Gone (ascending; places outside the list are passed
    // over) go, and as many pads of Pad come at the end, so that the count
    // stays until it is lowered.
    void ErasePadded(const std::vector<Integer>& Gone, Integer Pad)
    {
        if (Gone.empty())
            return;
        if (Gone.back() >= Count() - FPads)
            ForgetPads();
        const Integer Before = Count();
        Note(Gone.front(), Before - FPads - 1 - Gone.back());
        FSizes.EraseSet(Gone);
        FPads += Before - Count();
        FSizes.Resize(std::size_t(Before), Pad);
    }
    // The lines at Gone (ascending, each a line) taken out and answered.
    std::vector<Integer> Take(const std::vector<Integer>& Gone)
    {
        if (Gone.empty())
            return {};
        ForgetPads();
        Note(Gone.front(), Count() - 1 - Gone.back());
        return SplitIndices(FSizes.Plain(), Gone.begin(), Gone.end());
    }
    // The line at From goes to To; the lines between shift by one.
    void Move(Integer From, Integer To)
    {
        ForgetPads();
        MoveEntry(FSizes.Plain(), From, To);
        Note(std::min(From, To), Count() - 1 - std::max(From, To));
    }

private:
    void Note(Integer From, Integer Tail) const
    {
        for (TChanged& C : FChanged) {
            C.From = std::min(C.From, std::max(From, 0));
            C.Tail = std::min(C.Tail, std::max(Tail, 0));
        }
    }
    // Pads written to or passed by the count are lines like the others:
    // no walk's tail is known to stand before them.
    void ForgetPads()
    {
        if (FPads == 0)
            return;
        FPads = 0;
        Note(TChanged::Nothing, 0);
    }

    TGapVector<Integer> FSizes;
    Integer FPads = 0;
    // Every walk starts as changed all over: nothing is kept yet.
    mutable std::array<TChanged, lwWalks> FChanged{};
};

RTL_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

enum TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

struct TGridCoord {
    Integer X = 0;
    Integer Y = 0;
    friend constexpr bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

struct TGridRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    constexpr TGridCoord TopLeft() const { return {Left, Top}; }
    constexpr TGridCoord BottomRight() const { return {Right, Bottom}; }
    friend constexpr bool operator==(const TGridRect&, const TGridRect&) = default;
};

// One scroll bar's range, page and position, counted as the platform's
// scroll bars count them: the position runs from Min to Max - Page + 1
// (to Max when Page is 0), and Page / (Max - Min + 1) of the track is the
// thumb.
struct TGridScrollInfo {
    Integer Min = 0;
    Integer Max = 0;
    Integer Page = 0;
    Integer Pos = 0;
};

using TDrawCellEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool& CanSelect)>;
using TMovedEvent = std::function<void(TObject* Sender, Integer FromIndex, Integer ToIndex)>;
using TGetEditEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// ---------------------------------------------------------------------------
// TInplaceEdit: the text editor the grid places over the current cell.

class TInplaceEdit : public TCustomMaskEdit {
public:
    explicit TInplaceEdit(TComponent* AOwner);

    TCustomGrid* Grid() const { return FGrid; }

    // Places the editor on Loc (the grid's client coordinates) and shows it;
    // an empty Loc (the cell is out of view) hides it.
    void Move(const TRect& Loc);
    // Caret to the end, nothing selected.
    void Deselect();
    // The text changed since the cell's contents were taken (typed, pasted,
    // set by the program).
    bool ChangedSinceFilled() const { return FChanged; }

protected:
    // The editor has been placed (Move).
    virtual void BoundsChanged();
    // Takes the text, mask and length limit of the grid's current cell;
    // the editor is multi-line when MultiLineWanted and the cell has no mask.
    virtual void UpdateContents();
    // A descendant that edits over the multi-line edit answers true.
    virtual bool MultiLineWanted() const { return false; }

    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;

private:
    friend class TCustomGrid;

    TCustomGrid* FGrid = nullptr;
    Integer FEditLimit = 0;
    bool FLoading = false;
    // The text changed since the cell's contents were taken (typed, pasted,
    // set by the program).
    bool FChanged = false;
};

// ---------------------------------------------------------------------------
// TCustomGrid

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    // Counts: at least 1. A count at or below the fixed count lowers the
    // fixed count to count - 1.
    Integer ColCount() const { return FColCount; }
    void SetColCount(Integer Value);
    Integer RowCount() const { return FRowCount; }
    void SetRowCount(Integer Value);
    // Must stay below the count: EInvalidGridOperation otherwise.
    Integer FixedCols() const { return FFixedCols; }
    void SetFixedCols(Integer Value);
    Integer FixedRows() const { return FFixedRows; }
    void SetFixedRows(Integer Value);
    // Setting a default size gives it to every column (row).
    Integer DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(Integer Value);
    Integer DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(Integer Value);
    Integer ColWidths(Integer Index) const;
    void SetColWidths(Integer Index, Integer Value);
    Integer RowHeights(Integer Index) const;
    void SetRowHeights(Integer Index, Integer Value);
    // Pixels between cells, painted by the options' lines.
    Integer GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(Integer Value);

    // The first scrollable column and row in view; any scrollable index may
    // be set (the last rows may then leave space below them).
    Integer LeftCol() const { return FTopLeft.X; }
    void SetLeftCol(Integer Value);
    Integer TopRow() const { return FTopLeft.Y; }
    void SetTopRow(Integer Value);
    // Scrollable columns (rows) fully in view from LeftCol (TopRow).
    Integer VisibleColCount() const;
    Integer VisibleRowCount() const;

    // The current cell. Setting it asks SelectCell and scrolls it into view.
    Integer Col() const { return FCurrent.X; }
    void SetCol(Integer Value);
    Integer Row() const { return FCurrent.Y; }
    void SetRow(Integer Value);
    // Ordered; whole rows with goRowSelect. Setting takes TopLeft as the
    // anchor and BottomRight as the current cell as they stand, without
    // asking SelectCell and without scrolling (a selection outside every
    // cell hides it).
    TGridRect Selection() const;
    void SetSelection(const TGridRect& Value);

    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    // bsSingle: a one-pixel frame around the client area.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // The colour of the bsSingle frame; clNone leaves the platform's own.
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value);
    // The grid fills cell backgrounds, highlights the selection and draws
    // the focus rectangle itself; DrawCell paints over that.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool Value);
    // The background of the fixed cells.
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);

    // The grid is in editing mode; the editor shows where CanEditShow lets it.
    bool EditorMode() const { return FEditorMode; }
    void SetEditorMode(bool Value);
    TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }

    // While a hold lasts the grid asks for no repaint, nor works out where
    // a cell lies to ask for one; as the last hold ends, one repaint of the
    // whole grid (RepaintWhole) is asked for where any was. A load that
    // writes every cell asks once, not once a cell.
    //
    // A hold of parts (Parts) notes the parts of the client area asked for
    // and asks for them at its end, and the whole grid where it was asked
    // for; Settle puts a part in place of the whole grid asked for under
    // it, where the holder knows what changed.
    class TRepaintHold {
    public:
        explicit TRepaintHold(TCustomGrid& AGrid, bool Parts = false);
        ~TRepaintHold();
        TRepaintHold(const TRepaintHold&) = delete;
        TRepaintHold& operator=(const TRepaintHold&) = delete;
        // The whole grid asked for under this hold comes to Rect of the
        // client area (nothing where it is empty).
        void Settle(const TRect& Rect);

    private:
        TCustomGrid& FGrid;
        const bool FParts;
        // Whether the whole grid was asked for before this hold began.
        const bool FWholeBefore;
        bool FSettled = false;
        TRect FRect;
    };

    // The rectangle of a cell in view, in client coordinates, without the
    // grid lines after it; empty for a cell out of view or outside the grid.
    TRect CellRect(Integer ACol, Integer ARow) const;
    // The cell under a client point; -1, -1 outside the cells.
    void MouseToCell(Integer X, Integer Y, Integer& ACol, Integer& ARow) const;
    TGridCoord MouseCoord(Integer X, Integer Y) const;

    TRect ClientRect() const override;
    TPoint ClientOrigin() const override;
    QWidget* ClientWidget() const override;
    bool WidgetEvent(QEvent* Event) override;
    void Dispatch(TMessage& Message) override;

    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

protected:
    // Paints one cell in ARect (client coordinates).
    virtual void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) = 0;
    // May the current cell move to (ACol, ARow)?
    virtual bool SelectCell(Integer ACol, Integer ARow);
    // May the text editor show on the current cell?
    virtual bool CanEditShow();
    virtual String GetEditText(Integer ACol, Integer ARow);
    virtual void SetEditText(Integer ACol, Integer ARow, const String& Value);
    virtual String GetEditMask(Integer ACol, Integer ARow);
    // Maximum length of the editor's text; 0 is no limit.
    virtual Integer GetEditLimit();
    virtual TInplaceEdit* CreateEditor();
    // Notifications after a column (row) moved from FromIndex to ToIndex.
    virtual void ColumnMoved(Integer FromIndex, Integer ToIndex);
    virtual void RowMoved(Integer FromIndex, Integer ToIndex);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // After ColCount or RowCount changed.
    virtual void SizeChanged(Integer OldColCount, Integer OldRowCount);
    // After a lower RowCount lowered FixedRows from Before: a grid keeps one
    // row that is not fixed.
    virtual void FixedRowsLowered(Integer) {}
    // After LeftCol or TopRow changed.
    virtual void TopLeftChanged();
    // Whether a press at (X, Y) would size a column (gsColSizing) or a row
    // (gsRowSizing): Index is the column or row, SizingPos the border's
    // position and SizingOfs the border minus the point.
    virtual void CalcSizingState(Integer X, Integer Y, TGridState& State, Integer& Index,
                                 Integer& SizingPos, Integer& SizingOfs);
    virtual void DeleteColumn(Integer ACol);
    virtual void DeleteRow(Integer ARow);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);

    // Moves the current cell after asking SelectCell; the anchor follows
    // when MoveAnchor, and the cell is scrolled into view when Show.
    void MoveColRow(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    void FocusCell(Integer ACol, Integer ARow, bool MoveAnchor);
    // Moves a column (row) with its size; ColumnMoved (RowMoved) moves the
    // rest.
    void MoveColumn(Integer FromIndex, Integer ToIndex);
    void MoveRow(Integer FromIndex, Integer ToIndex);

    // Every row's height at once, with one layout update: a list shorter
    // than RowCount leaves the other rows as they are.
    const std::vector<Integer>& RowHeightList() const { return FRowHeights.Plain(); }
    void SetRowHeightList(const std::vector<Integer>& Heights);
    // After the row count grew by Count: the heights it added move to At
    // as Height, the rows from At keep theirs (one move of the later ones).
    void OpenRowHeights(Integer At, Integer Count, Integer Height);
    // The heights of the rows Rows (ascending) taken out, the others
    // closing up, in one pass; the caller lowers the count next. Answers
    // each row's height.
    std::vector<Integer> TakeRowHeights(const std::vector<Integer>& Rows);
    // Heights so taken back at the rows At (ascending places in the list
    // they make); the caller raises the count next.
    void PutRowHeights(std::vector<Integer> Heights, const std::vector<Integer>& At);
    // The heights of the rows Rows (ascending) dropped in place, the later
    // rows' moving up over them; the list keeps its length, 0 at its end,
    // until the caller lowers the count by the rows next, which lays the
    // grid out.
    void EraseRowHeights(const std::vector<Integer>& Rows);

    // EInvalidGridOperation "Grid index out of range" outside the grid.
    void CheckCoord(Integer ACol, Integer ARow) const;
    [[noreturn]] static void GridIndexError();

    void InvalidateCell(Integer ACol, Integer ARow);
    void InvalidateCol(Integer ACol);
    void InvalidateRow(Integer ARow);
    void InvalidateGrid();
    // Any rectangle of the client area (a cell and its neighbours).
    void InvalidateClientRect(const TRect& R);
    bool CoversClient(const TRect& R) const;
    // What WM_SETREDRAW does: off, repaints are noted; on, the grid is
    // repainted whole.
    void SetRedraw(bool On);
    // Whether a hold, or the redraw switched off, keeps a repaint of the
    // whole grid asked for (noted for its end).
    bool RepaintHeld();
    // The same for a cell, a row or a column, noted as the whole grid
    // unless a hold of parts lasts.
    bool PartRepaintHeld();
    // What a hold's end asks for where the whole grid was.
    virtual void RepaintWhole() { InvalidateGrid(); }
    // The editor takes its cell's contents again.
    void InvalidateEditor();

    void ShowEditor();
    void HideEditor();
    // Opens the editor and types Ch into it (Backspace empties it).
    void ShowEditorChar(Char Ch);
    // Shows, places or hides the editor for the current state.
    void UpdateEdit();
    // Writes the editor's text into its cell (SetEditText).
    void UpdateText();

    // The window's scroll bars: SB_HORZ or SB_VERT.
    bool ScrollBarVisible(Integer Code) const;
    TGridScrollInfo GetScrollInfo(Integer Bar) const;
    void SetScrollInfo(Integer Bar, const TGridScrollInfo& Info);
    // Shows or hides a bar until the grid next works out which bars it needs.
    void ShowScrollBar(Integer Bar, bool Show);
    void EnableScrollBar(Integer Bar, bool Enable);

    // The split cursor of the sizing state over the cells, or the control's
    // Cursor for any other state.
    void ShowSizingCursor(TGridState State);
    // Shows a cursor over the cells (a number of the screen's table or a
    // standard one) until the next cursor question.
    void ShowCellsCursor(TCursor Cursor);

    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

    // WM_PAINT runs Paint on the client area. WM_SETCURSOR comes before
    // every mouse move over the cells with the client point packed into
    // LParam as mouse messages carry it.
    virtual void WMPaint(TMessage& Message);
    virtual void WMSetCursor(TMessage& Message);
    void WMSize(TWMSize& Message) override;
    void WMHScroll(TWMScroll& Message) override;
    void WMVScroll(TWMScroll& Message) override;
    void WMTimer(TWMTimer& Message) override;
    void WMMouseMove(TWMMouse& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMCancelMode(TMessage& Message) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void WMChar(TWMKey& Message) override;

    TGridState FGridState = gsNormal;

private:
    friend class TInplaceEdit;
    friend class TGridWidget;

    // The layout a walk over an axis's sizes was made for; what it found
    // is kept while that layout and the sizes it read stay.
    struct TWalkedFor {
        Integer Client = -1;
        Integer Fixed = 0;
        Integer Line = 0;
        // The first scrollable line (the walk of the lines in view only).
        Integer First = 0;
        bool operator==(const TWalkedFor&) const = default;
    };
    struct TMaxFirstWalk {
        TWalkedFor For;
        Integer Count = 0;
        Integer MaxFirst = 0;
    };
    struct TInViewWalk {
        TWalkedFor For;
        std::vector<Integer> Pos;
    };

    // Geometry along one axis: the columns (Rows false) or the rows (Rows
    // true) (Grids.cpp).
    Integer AxisCount(bool Rows) const { return Rows ? FRowCount : FColCount; }
    Integer AxisFixed(bool Rows) const { return Rows ? FFixedRows : FFixedCols; }
    Integer AxisFirst(bool Rows) const { return Rows ? FTopLeft.Y : FTopLeft.X; }
    // Width (height) as painted: 0 for a negative size.
    Integer AxisSize(bool Rows, Integer Index) const;
    // The lines between columns (rows): the line width when any of them is
    // drawn, else 0.
    Integer AxisLineWidth(bool Rows) const;
    // Size and the line after it; 0 for a hidden (negative) size.
    Integer AxisExtent(bool Rows, Integer Index) const;
    Integer AxisClient(bool Rows) const;
    Integer AxisFixedExtent(bool Rows) const;
    // Client position of a column (row) in view; -1 when out of view.
    Integer AxisPos(bool Rows, Integer Index) const;
    // The column (row) at a client position; -1 outside.
    Integer AxisAt(bool Rows, Integer P) const;
    // The largest first scrollable index that still shows the last one.
    Integer AxisMaxFirst(bool Rows, Integer Client) const;
    // The largest top-left cell that still shows the last column and row.
    TGridCoord MaxTopLeft() const;
    Integer WalkMaxFirst(bool Rows, Integer Client) const;
    TWalkedFor WalkedFor(bool Rows, Integer Client, Integer First) const;
    // The client positions of the scrollable lines in view, from the first.
    const std::vector<Integer>& AxisInView(bool Rows, Integer Client) const;
    const TLineSizes& AxisSizes(bool Rows) const { return Rows ? FRowHeights : FColWidths; }
    Integer AxisVisibleCount(bool Rows) const;
    // The scrollable index a drag at P points to (clamped into view).
    Integer AxisDragTarget(bool Rows, Integer P) const;
    // The first index that shows Index fully, or the current first one when
    // it does already.
    Integer AxisFirstShowing(bool Rows, Integer Index) const;
    // The sizing border near P, -1 when none.
    Integer AxisSizingIndex(bool Rows, Integer P, Integer& Border) const;

    // Sizes, counts or options changed: the bars, the view and the editor
    // follow.
    void LayoutChanged();
    void MoveTopLeft(Integer ALeft, Integer ATop);
    void ClampInView(TGridCoord Coord);
    // MaxFirst: the last first column and row, where known already.
    void ClampTopLeft(const std::optional<TGridCoord>& MaxFirst = std::nullopt);
    void AdjustToCounts(Integer OldColCount, Integer OldRowCount);
    void ChangeSize(Integer NewColCount, Integer NewRowCount);
    void MoveCurrent(Integer ACol, Integer ARow, bool MoveAnchor, bool Show);
    void MoveLineSize(bool Rows, Integer FromIndex, Integer ToIndex);
    void InvalidateSelection(const TGridRect& R);
    TGridCoord NextTabCell(bool Backward) const;
    void HideEdit();

    // The widget (Grids_Widget.cpp): made for the constructor, then set up.
    static QWidget* NewGridWidget();
    void SetUpGridWidget();
    void ApplyBorder();
    void PaintFrameColor();
    // The last first column and row the bars were settled with, if they
    // settled.
    std::optional<TGridCoord> UpdateScrollRange();
    struct TBarsNeeded {
        bool Vert = false;
        bool Horz = false;
    };
    TBarsNeeded BarsNeeded(TGridCoord MaxFirst) const;
    std::optional<TGridCoord> BarsKept() const;
    std::optional<TGridCoord> BarsSettled();
    void UpdateScrollPos();
    // MaxFirst: the last first column and row the scroll range allows.
    void UpdateScrollPos(TGridCoord MaxFirst);
    void ModifyScrollBar(Integer Bar, Integer ScrollCode, Integer Pos);
    Integer ScrollBarExtent(Integer Bar) const;
    void ClientAreaResized();
    bool EditorHasFocus() const;
    bool EditorShowing() const;

    // Painting (Grids_Paint.cpp).
    void DrawLines(Integer ACol, Integer ARow, const TRect& R, bool Fixed);
    void DrawDragFeedback();

    // Mouse (Grids_Input.cpp).
    void DragTo(Integer X, Integer Y);
    void ScrollForDrag(Integer X, Integer Y);
    void EndDragState(bool Apply);
    // A drag whose release the grid will not see: the button is up (its
    // release went elsewhere), or a pop-up holds the mouse (one the press
    // opened takes the release). As a window whose mouse capture another
    // took, the grid cancels its mode (WM_CANCELMODE).
    void CancelLostDrag(bool ButtonDown);

    TGridWidget* FArea = nullptr;
    TInplaceEdit* FInplaceEdit = nullptr;
    // Set while the grid takes the focus back from its editor.
    bool FFocusFromEditor = false;

    Integer FColCount = 5;
    Integer FRowCount = 5;
    Integer FFixedCols = 1;
    Integer FFixedRows = 1;
    Integer FDefaultColWidth = 64;
    Integer FDefaultRowHeight = 24;
    // Kept with their free room where the last edit went: rows hidden,
    // shown or inserted one at a time at one place move no other row's
    // height.
    TLineSizes FColWidths;
    TLineSizes FRowHeights;
    mutable std::array<TMaxFirstWalk, 2> FMaxFirstWalks;
    mutable std::array<TInViewWalk, 2> FInViewWalks;
    Integer FGridLineWidth = 1;
    TGridCoord FTopLeft{1, 1};
    TGridCoord FCurrent{1, 1};
    TGridCoord FAnchor{1, 1};
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TScrollStyle FScrollBars = ssBoth;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FFrameColor = clNone;
    bool FDefaultDrawing = true;
    TColor FFixedColor = clBtnFace;

    bool FEditorMode = false;
    Integer FInplaceCol = -1;
    Integer FInplaceRow = -1;
    String FEditOriginal;

    bool FVertBarShown = false;
    bool FHorzBarShown = false;
    bool FUpdatingScroll = false;
    // Repaint holds (TRepaintHold), those of parts, and the redraw
    // switched off (WM_SETREDRAW); what was asked for under them: the
    // whole grid, or parts of the client area.
    Integer FRepaintHolds = 0;
    Integer FPartHolds = 0;
    bool FRedrawOff = false;
    bool FWholeAsked = false;
    TRect FPartsAsked;
    // Qt was asked to repaint the whole client area, and the viewport has
    // not painted or changed since: any part asked for meanwhile is in
    // that repaint already.
    bool FClientUpdateAsked = false;
    Integer FWheelAccumulator = 0;

    // Dragging: the sized or moved index, the sizing line, the drop place.
    Integer FSizingIndex = -1;
    Integer FSizingPos = 0;
    Integer FSizingOfs = 0;
    Integer FMoveIndex = -1;
    Integer FMovePos = -1;
    TPoint FDragPoint;
};

// ---------------------------------------------------------------------------
// TDrawGrid: a grid whose cells its owner paints through OnDrawCell.

class TDrawGrid : public TCustomGrid {
public:
    explicit TDrawGrid(TComponent* AOwner);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TGetEditEvent OnGetEditMask;

protected:
    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
    bool SelectCell(Integer ACol, Integer ARow) override;
    String GetEditMask(Integer ACol, Integer ARow) override;
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
    void RowMoved(Integer FromIndex, Integer ToIndex) override;
};

// ---------------------------------------------------------------------------
// TStringGrid: one text and one object reference per cell. The grid does
// not own the objects. Cells beyond the counts keep their contents until
// the counts grow again; a deleted row or column takes its cells with it.

class TStringGrid : public TDrawGrid {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    // EInvalidGridOperation "Grid index out of range" outside the grid.
    String Cells(Integer ACol, Integer ARow) const;
    void SetCells(Integer ACol, Integer ARow, const String& Value);
    TObject* Objects(Integer ACol, Integer ARow) const;
    void SetObjects(Integer ACol, Integer ARow, TObject* Value);

    // One cell's text and object.
    struct TCellSlot {
        String Text;
        TObject* Object = nullptr;
    };
    // One row of the store: as long as the last column written in it.
    using TSlotRow = std::vector<TCellSlot>;
    // A column (row) as a string list of RowCount (ColCount) entries: the
    // entries are the cells, so reading and writing them reads and writes
    // the grid. Its length is the grid's: adding, inserting or deleting
    // entries raises EInvalidGridOperation.
    TStrings* Cols(Integer Index);
    void SetCols(Integer Index, TStrings* Value);
    TStrings* Rows(Integer Index);
    void SetRows(Integer Index, TStrings* Value);

protected:
    // The slots of any cell, also of columns beyond the count (a descendant
    // keeps hidden columns there) and of rows kept beyond a lowered count.
    // Slot is null for a cell never written or outside the store. A write
    // to a negative row or column, or to a row beyond both the count and
    // the store, raises EInvalidGridOperation and writes nothing.
    const TCellSlot* Slot(Integer ACol, Integer ARow) const
    {
        const TSlotRow* Line = FData.Find(std::size_t(ARow));
        return Line && std::size_t(ACol) < Line->size() ? &(*Line)[std::size_t(ACol)] : nullptr;
    }
    const String& SlotText(Integer ACol, Integer ARow) const
    {
        const TCellSlot* S = Slot(ACol, ARow);
        return S ? S->Text : EmptySlotText();
    }
    TObject* SlotObject(Integer ACol, Integer ARow) const
    {
        const TCellSlot* S = Slot(ACol, ARow);
        return S ? S->Object : nullptr;
    }
    // Writing repaints the cell and updates the editor as Cells does.
    void SetSlotText(Integer ACol, Integer ARow, const String& Value);
    // Told after a text was written into a cell of the row.
    virtual void SlotTextWritten(Integer) {}
    void SetSlotObject(Integer ACol, Integer ARow, TObject* Value);
    // One more than the last row (column) any slot was written in.
    Integer SlotRowExtent() const { return Integer(FData.Size()); }
    Integer SlotColExtent() const;

    // Whole rows of the store, moved without copying cells and without
    // repainting (the caller repaints); a row put, swapped, copied or moved
    // is checked as a written cell's row is. A taken row is left empty, a
    // put row replaces what the row held; inserting shifts the rows from At down by
    // Count empty rows, deleting drops Count rows (their objects are the
    // caller's) and shifts the later rows up.
    TSlotRow TakeSlotRow(Integer ARow);
    void PutSlotRow(Integer ARow, TSlotRow Line);
    // A row's holder itself, out of the store (none stays there; a row
    // never written gives an empty one) and back in place of none: a row
    // hidden by itself and shown again takes no memory.
    std::unique_ptr<TSlotRow> TakeSlotHolder(Integer ARow);
    void PutSlotHolder(Integer ARow, std::unique_ptr<TSlotRow> Line);
    // Two rows exchanged in place (as Take and Put of both would).
    void SwapSlotRows(Integer ARow1, Integer ARow2);
    // To holds what From holds (texts shared, objects the same), in the
    // room To already has.
    void CopySlotRow(Integer From, Integer To);
    void InsertSlotRows(Integer At, Integer Count);
    void DeleteSlotRows(Integer At, Integer Count);
    // Drops the rows Rows (ascending) in one pass, as DeleteSlotRows would
    // one by one from the bottom up.
    void DeleteSlotRowSet(const std::vector<Integer>& Rows) { FData.EraseSet(Rows); }
    // The rows Rows (ascending, below End) leave the store whole, each
    // row's holder with it, in one pass: the other rows below End close up
    // and the places left before End hold nothing; rows from End on stay
    // where they are. Answers the holders, in order (null for a row never
    // written); they are the caller's until put back.
    std::vector<TSlotRow*> TakeSlotRowSet(const std::vector<Integer>& Rows, Integer End)
    {
        return FData.TakeSet(Rows, std::size_t(End));
    }
    // Holders taken so back at the rows At (ascending places among the rows
    // they make with the End rows of the store, which hold nothing beyond).
    void PutSlotRowSet(std::vector<TSlotRow*> Lines, const std::vector<Integer>& At, Integer End)
    {
        FData.PutSet(std::move(Lines), At, std::size_t(End));
    }
    // An empty row before each of the rows Rows (ascending, a row once for
    // each new row above it) in one pass, as InsertSlotRows of one row at
    // each would from the bottom up.
    void InsertSlotRowSet(const std::vector<Integer>& Rows) { FData.InsertSet(Rows); }

    void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
    String GetEditText(Integer ACol, Integer ARow) override;
    void SetEditText(Integer ACol, Integer ARow, const String& Value) override;
    void ColumnMoved(Integer FromIndex, Integer ToIndex) override;
    void RowMoved(Integer FromIndex, Integer ToIndex) override;
    void DeleteColumn(Integer ACol) override;
    void DeleteRow(Integer ARow) override;

private:
    class TLineStrings;
    friend class TLineStrings;

    static const String& EmptySlotText();
    void CheckSlotRow(Integer ARow) const;
    TCellSlot& WritableSlot(Integer ACol, Integer ARow);
    void ClearColumnData(Integer ACol);
    void ClearRowData(Integer ARow);
    TStrings* LineStrings(bool Column, Integer Index);

    // The store's rows, each held by pointer, so that inserting or deleting
    // rows moves one block of pointers and never a row's cells. A row never
    // written is null; a taken row is left empty. A row's index is the
    // grid's row as this class numbers them: a descendant that hides rows
    // takes a hidden row's slot out (TakeSlotRow) and holds it until it puts
    // it back, so the store's rows are the shown ones in display order. The
    // objects in a slot are never the store's to free. A holder is allocated when
    // its row is first written, beside the row's cells: holders pooled apart
    // from their cells made reading down a column slower by a third.
    class TSlotRows {
    public:
        TSlotRows() = default;
        TSlotRows(const TSlotRows&) = delete;
        TSlotRows& operator=(const TSlotRows&) = delete;
        ~TSlotRows();

        std::size_t Size() const { return FRows.size(); }
        // Null beyond the store.
        const TSlotRow* Find(std::size_t Row) const { return Row < FRows.size() ? FRows[Row] : nullptr; }
        // The store grows to hold Row, the row is made if needed.
        TSlotRow& Writable(std::size_t Row);
        void Reserve(std::size_t Rows);
        void Resize(std::size_t Rows);
        TSlotRow Take(std::size_t Row);
        void Put(std::size_t Row, TSlotRow Line);
        std::unique_ptr<TSlotRow> TakeHolder(std::size_t Row);
        void PutHolder(std::size_t Row, std::unique_ptr<TSlotRow> Line);
        void Swap(std::size_t Row1, std::size_t Row2)
        {
            std::swap(FRows[Row1], FRows[Row2]);
            MayHoldCells(std::max(Row1, Row2));
        }
        void Insert(std::size_t At, std::size_t Count);
        void InsertSet(const std::vector<Integer>& Rows);
        void Erase(std::size_t At, std::size_t End);
        void EraseSet(const std::vector<Integer>& Rows);
        std::vector<TSlotRow*> TakeSet(const std::vector<Integer>& Rows, std::size_t End);
        void PutSet(std::vector<TSlotRow*> Lines, const std::vector<Integer>& At, std::size_t End);
        // The row at From goes to To, the rows between shift by one.
        void Move(Integer From, Integer To)
        {
            MoveEntry(FRows.Plain(), From, To);
            MayHoldCells(std::size_t(std::max(From, To)));
        }
        template <class F>
        void ForEachRow(F&& Edit)
        {
            for (TSlotRow* Line : FRows.Plain())
                if (Line)
                    Edit(*Line);
            MayHoldCells(FRows.size());
        }

    private:
        void Free(std::size_t From, std::size_t End);
        bool HoldCellsFrom(std::size_t At) const;
        // Row may hold cells now.
        void MayHoldCells(std::size_t Row) { FHeldEnd = std::max(FHeldEnd, Row + 1); }

        // Free room where the last edit went: rows hidden or inserted one
        // at a time going up or down the grid move no other row.
        TGapVector<TSlotRow*> FRows;
        // No row from here on holds cells; lowered to the last row that
        // does when asked, so that rows inserted at one place one at a
        // time do not walk the empty ones inserted there before.
        mutable std::size_t FHeldEnd = 0;
    };

    TSlotRows FData;
    std::map<Integer, std::unique_ptr<TLineStrings>> FColStrings;
    std::map<Integer, std::unique_ptr<TLineStrings>> FRowStrings;
    bool FEditUpdate = false;
};
