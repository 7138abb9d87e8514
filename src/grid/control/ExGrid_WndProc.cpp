// The string grid's window procedure, its 500 ms timer (incremental search,
// hovering, blinking text), painting under the update lock, the cursors it
// shows and its answers to the control messages.
#include "grid/control/ExGrid.h"

#include "grid/base/ExStyleIF.h"
#include "rtl/Forms.h"

#include <QApplication>
#include <QWidget>

// Outside any namespace, as the resource initialiser requires.
static void InitGridControlResources()
{
    // Runs the resource initialiser once per process through a function-local static; later calls
    // only read Done. GridResourceCursor calls this before it loads its first cursor.
    static const bool Done = [] {
        Q_INIT_RESOURCE(GridControl_Resources);
        return true;
    }();
    (void)Done;
}

namespace {

// The grid's own timer, handled by WMTimer; a tick from any other timer goes to the base class.
constexpr UINT_PTR GridTimerID = 111;
// The timer that WndProc stops when a drag-move of a row or column is cancelled.
constexpr UINT_PTR MoveTimerID = 1;
// Like WM_THEMECHANGED, this message makes WndProc adapt the colours when FAutoThemeAdapt is set.
constexpr UINT ThemeNotifierMessage = 2993;
// The grid's own cursors, drawn for it and kept in the screen's table.
constexpr TCursor crRowSelect = 8010;
constexpr TCursor crColSelect = 8011;
constexpr TCursor crSelectAll = 8012;
// WMSetCursor shows this one in cell-selector mode; the three above follow FMouseSelectMode.
constexpr TCursor crCellSelector = 8014;

// The case-insensitive prefix "<BLI" matches any tag that starts with it. BlinkTick repaints only
// the cells whose text contains it.
bool HasBlinkTag(const String& Text)
{
    return Text.contains(QStringLiteral("<BLI"), Qt::CaseInsensitive);
}

} // namespace

// Loads a cursor only on the first request: when the screen's table has none for Number, the
// resources are initialised and the cursor named by the number's decimal text is loaded (8010
// loads "8010"). Number comes back unchanged, so callers can pass the result straight to
// ShowCellsCursor.
TCursor GridResourceCursor(TCursor Number)
{
    if (!Screen->Cursors(Number)) {
        InitGridControlResources();
        Screen->SetCursors(Number, LoadCursor(QString::number(Number)));
    }
    return Number;
}

// ---------------------------------------------------------------- window procedure

void TExStringGrid::WndProc(TMessage& Message)
{
    const Cardinal Msg = Message.Msg;
    // Unregistering from theme notifications and stopping the timer come before the FDestroying
    // check, so they also happen during destruction.
    if (Msg == WM_DESTROY) {
        if (FAutoThemeAdapt && !IsDesigning())
            GetThemeNotifier(this)->UnRegisterWindow(Handle());
        KillTimer(GridTimerID);
    }
    // While the grid is being destroyed, only the base class sees messages, so none of the grid
    // state below is touched.
    if (FDestroying) {
        TBaseGrid::WndProc(Message);
        return;
    }
    if (PanMessage(Message))
        return;
    // Only a turn of the wheel reports the selection it moved.
    const bool Wheel = Msg == WM_MOUSEWHEEL;
    // The selection is recorded only for a wheel turn, so it can be compared after the wheel has
    // been handled.
    const TGridRect OldSelection = Wheel ? Selection() : TGridRect();
    // The Msg != 0 test keeps an unset FEditDoneMessage of 0 from matching message 0. WParam
    // carries the column and LParam the row.
    if (Msg != 0 && Msg == FEditDoneMessage)
        GridEditDone(Integer(Message.WParam), Integer(Message.LParam));
    // A cancel-mode message during an enhanced row or column drag ends the move: the cursor is
    // restored, the move timer stopped and the state reset.
    if (Msg == WM_CANCELMODE && Screen->Cursor() == crDrag &&
        (FGridState == gsRowMoving || FGridState == gsColMoving) && FEnhRowColMove) {
        Screen->SetCursor(crDefault);
        KillTimer(MoveTimerID);
        FGridState = gsNormal;
    }
    // The proportional scroll bars are recomputed on the first paint (FPaintCount still 0), on
    // resize, on activation and on left-button release.
    const bool ScrollChange = (Msg == WM_PAINT && FPaintCount == 0) || Msg == WM_SIZE || Msg == CM_UIACTIVATE ||
                              Msg == WM_LBUTTONUP;
    if (ScrollChange && FScrollProportional && !IsDesigning()) {
        UpdateVScrollProportional();
        UpdateHScrollProportional();
    }
    if ((Msg == WM_THEMECHANGED || Msg == ThemeNotifierMessage) && FAutoThemeAdapt)
        AdaptToOfficeTheme();
    if (Msg == WM_NCPAINT) {
        TBaseGrid::WndProc(Message);
        // The base class paints the frame first; the grid draws its own border and claims the
        // message only when no update lock is held.
        if (FUpdateCount <= 0) {
            PaintBorder();
            Message.Result = 0;
        }
        return;
    }
    if (Msg == CM_CURSORCHANGED)
        CMCursorChanged(Message);
    if (Msg == WM_ERASEBKGND) {
        WMEraseBkgnd(Message);
        return;
    }
    // The grid may be freed by a handler of the message.
    const std::shared_ptr<bool> Alive = FAlive;
    // Recorded so that a row change made while the message is handled can be detected afterwards.
    const Integer OldRow = Row();
    if (Wheel && !Panning())
        WMMouseWheelGrid(Message);
    else
        TBaseGrid::WndProc(Message);
    // Alive is a copy of the shared flag, so it stays readable even if the grid was freed; a false
    // value means no member may be touched.
    if (!*Alive)
        return;
    // When a sync grid follows the selected row, a row change is passed through SetRow again.
    if (Row() != OldRow && FSyncGrid->Grid() && FSyncGrid->SelectionRow())
        SetRow(Row());
    if (!Wheel)
        return;
    const TGridRect NewSelection = Selection();
    // DoSelectionChanged fires only when the wheel really changed the selection.
    if (NewSelection != OldSelection)
        DoSelectionChanged(NewSelection.Left, NewSelection.Top, NewSelection.Right, NewSelection.Bottom);
}

void TExStringGrid::GridEditDone(Integer ACol, Integer ARow)
{
    if (OnEditCellDone)
        OnEditCellDone(this, ACol, ARow);
    // When editing is allowed only by double-click, the editor is closed and goEditing removed, so
    // editing stays off until it is switched on again.
    if (!FMouseActions->EditOnDblClickOnly())
        return;
    HideInplaceEdit();
    FEditMode = false;
    SetOptions(Options() - goEditing);
}

// ---------------------------------------------------------------- grid timer

void TExStringGrid::WMTimer(TWMTimer& Message)
{
    if (Message.TimerID != GridTimerID) {
        TBaseGrid::WMTimer(Message);
        return;
    }
    // FTimerTicks counts every grid-timer tick. FSearchTicks is post-incremented, so the clear
    // happens on the tick that finds it at 3.
    ++FTimerTicks;
    if (FNavigation->AutoGotoIncremental() && FSearchTicks++ == 3) {
        // The fourth tick without new input starts the search afresh.
        SearchInc.clear();
        FSearchTicks = 0;
    }
    if (FHovering && !IsDesigning())
        HoverTick();
    if (FEnableBlink)
        BlinkTick();
}

void TExStringGrid::HoverTick()
{
    const TPoint Cursor = Mouse->CursorPos();
    const TPoint P = ScreenToClient(Cursor);
    // Only while the window under the mouse is the grid (or its viewport).
    const QWidget* Under = QApplication::widgetAt(QPoint(Cursor.X, Cursor.Y));
    // The hover does nothing when another window lies under the mouse or the point is outside the
    // client area.
    if (!Under || (Under != Handle() && !Handle()->isAncestorOf(Under)) || !PtInRect(ClientRect(), P))
        return;
    Integer ACol = -1;
    Integer ARow = -1;
    MouseToCell(P.X, P.Y, ACol, ARow);
    // Fixed cells, and positions outside any cell (left at -1), never move the selection.
    if (ACol < TBaseGrid::FixedCols() || ACol >= ColCount() || ARow < TBaseGrid::FixedRows() || ARow >= RowCount())
        return;
    if (CanFocus())
        SetFocus();
    SetRow(ARow);
    SetCol(ACol);
}

void TExStringGrid::BlinkTick()
{
    // The flag flips on every tick, so blinking text alternates between its two states from one
    // tick to the next.
    FGridBlink = !FGridBlink;
    // Lists the fixed lines, then First to First + Visible inclusive (one extra line for a partly
    // shown one), capped at Count. For example, Fixed 1, First 5, Visible 3 and Count 7 give 0, 5,
    // 6.
    auto InView = [](Integer Fixed, Integer First, Integer Visible, Integer Count) {
        std::vector<Integer> Lines;
        for (Integer I = 0; I < Fixed && I < Count; ++I)
            Lines.push_back(I);
        for (Integer I = First; I <= First + Visible && I < Count; ++I)
            Lines.push_back(I);
        return Lines;
    };
    const auto Cols = InView(TBaseGrid::FixedCols(), LeftCol(), VisibleColCount(), ColCount());
    const auto Rows = InView(TBaseGrid::FixedRows(), TopRow(), VisibleRowCount(), RowCount());
    for (const Integer R : Rows)
        for (const Integer C : Cols)
            if (HasBlinkTag(Cells(RealColIndex(C), R)))
                RepaintCell(C, R);
}

// ---------------------------------------------------------------- painting

void TExStringGrid::WMPaint(TMessage& Message)
{
    // Painting is skipped entirely while any update lock is held.
    if (FUpdateCount >= 1) {
        Message.Result = 0;
        return;
    }
    TBaseGrid::WMPaint(Message);
    // Only a grid without a tab stop does this one-time vertical scroll-bar update; setting
    // FPaintCount also stops WndProc's first-paint update.
    if (FPaintCount == 0 && !TabStop()) {
        FPaintCount = 1;
        UpdateVScrollProportional();
    }
}

void TExStringGrid::WMEraseBkgnd(TMessage& Message)
{
    // The cells cover the client area.
    Message.Result = 0;
}

// ---------------------------------------------------------------- cursors

void TExStringGrid::WMSetCursor(TMessage& Message)
{
    // The low and high words are cast to SmallInt so that negative coordinates keep their sign.
    const TPoint P(SmallInt(Message.LParam & 0xFFFF), SmallInt((Message.LParam >> 16) & 0xFFFF));
    const bool Sizing = FGridState == gsRowSizing || FGridState == gsColSizing;
    // Each selection mode except msURL shows its own cursor unless a size is being dragged; msURL
    // claims the message without setting a cursor.
    if (FMouseSelectMode != msNormal && FMouseSelectMode != msURL && !Sizing) {
        const TCursor Shown = FMouseSelectMode == msColumn ? crColSelect
                              : FMouseSelectMode == msRow  ? crRowSelect
                                                           : crSelectAll;
        ShowCellsCursor(GridResourceCursor(Shown));
        Message.Result = 1;
    } else if (FMouseSelectMode == msURL && !Sizing) {
        Message.Result = 1;
    } else if (FCellSelectorMode) {
        ShowCellsCursor(GridResourceCursor(crCellSelector));
        Message.Result = 1;
    } else {
        TBaseGrid::WMSetCursor(Message);
        Integer ACol = -1;
        Integer ARow = -1;
        MouseToCell(P.X, P.Y, ACol, ARow);
        if (ACol >= 0 && ARow >= 0 && OnGetCellCursor) {
            // Invokedchange marks a cursor change made by the handler, so CMCursorChanged does not
            // reset FMouseSelectMode.
            Invokedchange = true;
            DoGetCellCursor(ACol, ARow, P.X, P.Y);
            Invokedchange = false;
        }
    }
    // The split cursors of a fixed-size drag override whatever cursor was chosen above.
    if (FSizeFixed || FSizingFixed)
        ShowCellsCursor(crHSplit);
    else if (FSizeFixedR || FSizingFixedR)
        ShowCellsCursor(crVSplit);
}

// ---------------------------------------------------------------- control messages

void TExStringGrid::CMEnabledChanged(TMessage& Message)
{
    TBaseGrid::CMEnabledChanged(Message);
    Invalidate();
}

void TExStringGrid::CMColorChanged(TMessage& Message)
{
    TBaseGrid::CMColorChanged(Message);
    if (FFloatingFooter->Visible())
        FFooterPanel->Invalidate();
}

void TExStringGrid::CMFontChanged(TMessage& Message)
{
    TBaseGrid::CMFontChanged(Message);
}

void TExStringGrid::CMCursorChanged(TMessage&)
{
    // Any cursor change the grid did not make ends a selection mode; the flag lasts for one change
    // only.
    if (!Invokedchange)
        FMouseSelectMode = msNormal;
    Invokedchange = false;
}

bool TExStringGrid::HasCellBorderEvent()
{
    return bool(OnGetCellBorder);
}

TCanvas* TExStringGrid::GetFooterCanvas()
{
    return FFooterPanel->Canvas();
}

// ---------------------------------------------------------------- update lock

void TExStringGrid::BeginUpdate()
{
    // Counted always, so a lock released while hidden still ends; the
    // redraw switch only concerns a window in view.
    // The switch itself, not its message: the grid's window procedure
    // does nothing else with it, and its walk through that procedure
    // cost a hidden row a tenth of its instructions.
    ++FUpdateCount;
    // Redraw is switched off only for a visible grid; the count still rises while the grid is
    // hidden.
    if (Visible())
        SetRedraw(false);
}

void TExStringGrid::EndUpdate()
{
    // The floor at zero keeps an unmatched EndUpdate from driving the count negative; the redraw
    // below still runs.
    if (FUpdateCount > 0)
        --FUpdateCount;
    // Only the outermost EndUpdate turns redraw on and repaints, and never during destruction.
    if (FUpdateCount != 0 || FDestroying)
        return;
    FSelChange = false;
    SetRedraw(true);
    Invalidate();
    PaintBorder();
}

void TExStringGrid::StartUpdate()
{
    // Counts a lock without switching redraw off; the matching EndUpdate still switches it on and
    // repaints.
    ++FUpdateCount;
}

void TExStringGrid::ResetUpdate()
{
    // Drops every lock at once, with no redraw or repaint.
    FUpdateCount = 0;
}

void TExStringGrid::SetLockUpdate(bool Value)
{
    if (Value)
        BeginUpdate();
    else
        EndUpdate();
}

// ---------------------------------------------------------------- fixed cells and styles

void TExStringGrid::ResetFixedCellHighlight()
{
    FSizeFixed = false;
    FSizeFixedR = false;
    FNoMouseLeave = false;
    // The sizing and mouse-leave flags are cleared first; the highlighted fixed cell is then
    // forgotten and repainted so its highlight disappears.
    if (FHoverFixedCells == hfNone || FHoverFixedCell == TPoint(-1, -1))
        return;
    const TPoint Hovered = FHoverFixedCell;
    FHoverFixedCell = TPoint(-1, -1);
    RepaintCell(Hovered.X, Hovered.Y);
}

bool TExStringGrid::IsHoverFixedCell(Integer ACol, Integer ARow) const
{
    if (FHoverFixedCells == hfNone)
        return false;
    // A fixed column counts under hfAll or hfFixedColumns, and a fixed row under hfAll or
    // hfFixedRows.
    return (ACol < TBaseGrid::FixedCols() && (FHoverFixedCells == hfAll || FHoverFixedCells == hfFixedColumns)) ||
           (ARow < TBaseGrid::FixedRows() && (FHoverFixedCells == hfAll || FHoverFixedCells == hfFixedRows));
}

void TExStringGrid::ApplyVCLStyleColors()
{
    // The runtime has no application styles: the grid keeps its own colours.
    FUseVCLStyles = false;
}
