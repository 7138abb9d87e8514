// The grid drop-down's list (TExColGrid): settings taken from the drop-down,
// filling from the items, automatic widths and word-wrap heights, its keys,
// mouse and wheel; and the relays of the list's events to the drop-down.
#include "grid/control/ExCustomGridDropDown.h"
#include "grid/dropdown/FlagScope.h"

#include "rtl/ImgList.h"

#include <algorithm>
#include <cstdint>

namespace exgriddropdown {

namespace {

// A relay of a list event to the drop-down's event of the same type.
template <class TEvent>
TEvent Relay(const TEvent& Target)
{
    // The lambda captures Target by reference, so it reads the drop-down's event member each time
    // it fires. A handler assigned after ConnectGridEvents is still reached, and an empty event
    // does nothing.
    return [&Target](auto&&... Args) {
        if (Target)
            Target(std::forward<decltype(Args)>(Args)...);
    };
}

// While a handler runs, a dialog it opens does not close the pop-up.
template <class TEvent>
TEvent RelayBlocking(const TEvent& Target, TDropDownForm* Form)
{
    // Forms keep their block-activate state only while the handler runs. Example: if
    // OnStartBlockFocus had already blocked the form (Was is true), the form is still blocked
    // after the handler returns.
    return [&Target, Form](auto&&... Args) {
        if (!Target)
            return;
        const bool Was = Form->BlockActivate();
        Form->SetBlockActivate(true);
        try {
            Target(std::forward<decltype(Args)>(Args)...);
        } catch (...) {
            Form->SetBlockActivate(Was);
            throw;
        }
        Form->SetBlockActivate(Was);
    };
}

// This is the starting box for single-line measuring in AutoSizeColumn. UpdateRowHeights keeps
// MeasureHeight but uses the column's own width.
constexpr Integer MeasureWidth = 1000;
constexpr Integer MeasureHeight = 500;

} // namespace

// ---------------------------------------------------------------- the list

TExColGrid::TExColGrid(TComponent* AOwner)
    : TExStringGrid(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FHeaderFont(std::make_unique<TFont>())
{
    // Row 0 is the header row. Data rows start at FixedRows(), and ItemAt(0) is set to -1 by
    // FillFromItems.
    SetFixedRowAlways(true);
    SetFixedCols(0);
    SetFixedRows(1);
    SetOptions((Options() + TGridOptions{goHorzLine, goRowSelect}) - TGridOptions{goRangeSelect});
    SetBorderStyle(bsNone);
    SetCtl3D(false);
}

TExColGrid::~TExColGrid() = default;

// The cell object of column 0 carries a plain integer cast to a pointer, not an object. Example:
// SetItemAt(3, 2) stores the pointer value 2, and ItemAt(3) gives back 2.
Integer TExColGrid::ItemAt(Integer ARow) const
{
    // Reading a cell object changes nothing; the base grid's reader is not const.
    return Integer(reinterpret_cast<std::intptr_t>(const_cast<TExColGrid*>(this)->Objects(0, ARow)));
}

void TExColGrid::SetItemAt(Integer ARow, Integer Item)
{
    SetObjects(0, ARow, reinterpret_cast<TObject*>(std::intptr_t(Item)));
}

void TExColGrid::DoSelect()
{
    if (OnSelect)
        OnSelect(this);
}

bool TExColGrid::RowsHidden() const
{
    // This counts the header with the visible rows. Example: 10 items give RowCount 11; with
    // VisibleRowCount 7, 7 + 1 < 11, so rows are hidden.
    return VisibleRowCount() + FixedRows() < RowCount();
}

void TExColGrid::ApplyDropDownSettings(TCustomExGridDropDown* ADropDown)
{
    // The grid keeps this link. FillFromItems, ImagePart and MeasureCanvas read the drop-down
    // through it and do nothing without it.
    FExDropDown = ADropDown;
    TCustomExGridDropDown* D = ADropDown;
    FColumns->Assign(D->Columns());
    // The column count only grows here. Extra grid columns stay, and widths are copied just for
    // columns present in both.
    if (ColCount() < FColumns->Count())
        SetColCount(FColumns->Count());
    // In items mode this gives one row per item plus the header. In grid mode the owner's row
    // count is left alone.
    if (D->UseItems())
        SetRowCount(D->Items()->Count() + 1);
    for (Integer I = 0; I < std::min(FColumns->Count(), ColCount()); ++I)
        SetColWidths(I, FColumns->Items(I)->Width());
    FLineColor = D->LineColor();
    FFixedLineColor = D->FixedLineColor();
    SetGridLineColor(FLineColor);
    SetGridFixedLineColor(FFixedLineColor);
    FHeaderColor = D->HeaderColor();
    FHeaderColorTo = D->HeaderColorTo();
    ControlLook()->SetFixedGradientFrom(FHeaderColor);
    ControlLook()->SetFixedGradientTo(FHeaderColorTo);
    FHeaderHeight = D->HeaderHeight();
    FHeaderFont->Assign(D->HeaderFont());
    SetFixedFont(FHeaderFont.get());
    SetHoverRow(D->HoverRow());
    SetHoverRowColor(D->HoverRowColor());
    SetHoverRowColorTo(D->HoverRowColorTo());
    // This list is the drop-down's Images, not GridImages. ImagePart measures image cells with it.
    FImages = D->Images();
    SetDefaultRowHeight(D->DropDownRowHeight());
    // This is set after the default row height, so row 0 ends with HeaderHeight rather than
    // DropDownRowHeight.
    SetRowHeights(0, FHeaderHeight);
    // All four sizing and moving options are cleared first, so a setting switched off on the
    // drop-down is removed from the grid too.
    TGridOptions O = Options() - TGridOptions{goColSizing, goColMoving, goRowSizing, goRowMoving};
    if (D->ColumnSizing())
        O.Include(goColSizing);
    if (D->ColumnMoving())
        O.Include(goColMoving);
    if (D->RowSizing())
        O.Include(goRowSizing);
    if (D->RowMoving())
        O.Include(goRowMoving);
    SetOptions(O);
    // In items mode, only columns flagged AutoSize are measured (see AutoSizeColumn). In grid mode
    // the base grid sizes every column from its cells.
    if (D->AutoSizeColumns()) {
        if (D->UseItems()) {
            for (Integer I = 0; I < FColumns->Count(); ++I)
                if (FColumns->Items(I)->AutoSize())
                    AutoSizeColumn(I);
        } else {
            TExStringGrid::AutoSizeColumns(true, 4);
        }
    }
    // Both AutoSizeColumn and this call do nothing until the grid's Parent is the drop-down form,
    // so they only work once the grid sits on the pop-up.
    UpdateRowHeights();
}

void TExColGrid::FillFromItems()
{
    if (!FExDropDown)
        return;
    TDropDownColumns* Cols = FExDropDown->Columns();
    TDropDownItems* Items = FExDropDown->Items();
    // With no columns defined, the grid keeps its current column count.
    if (ColCount() != Cols->Count() && Cols->Count() > 0)
        SetColCount(Cols->Count());
    for (Integer I = 0; I < Cols->Count(); ++I)
        SetCells(I, 0, Cols->Items(I)->Header());
    SetItemAt(0, -1);
    // With no items it stops after writing the header row, leaving RowCount unchanged.
    if (Items->Count() == 0)
        return;
    SetRowCount(FixedRows() + Items->Count());
    // Item J goes to row J + 1 and keeps J as its cell object. Example: 3 items give RowCount 4,
    // and rows 1 to 3 hold items 0 to 2.
    for (Integer J = 0; J < Items->Count(); ++J) {
        const TDropDownItem* Item = Items->Items(J);
        for (Integer I = 0; I < ColCount(); ++I)
            SetCells(I, J + 1, Item->ColumnText(I));
        SetItemAt(J + 1, J);
    }
}

TCanvas* TExColGrid::MeasureCanvas() const
{
    // This returns null unless the grid stands on the drop-down form. When it does, the canvas
    // belongs to a 1x1 bitmap kept for measuring; it is not the form's canvas. The bitmap is
    // created lazily, which is why FMeasure is mutable.
    if (!FExDropDown || !FExDropDown->DropDownForm() || Parent() != FExDropDown->DropDownForm())
        return nullptr;
    if (!FMeasure)
        FMeasure = std::make_unique<TBitmap>(1, 1);
    return FMeasure->Canvas();
}

Integer TExColGrid::ImagePart(Integer Index, Integer ARow, Integer Extra, bool Height) const
{
    // Only a ctImage column counts, in items mode, for a row whose item exists and has an
    // ImageIndex of 0 or more. Every other case, the header row included (item -1), gives 0.
    if (!FImages || !FExDropDown || Index >= FColumns->Count() || FColumns->Items(Index)->ColumnType() != ctImage)
        return 0;
    const Integer Item = ItemAt(ARow);
    TDropDownItems* Items = FExDropDown->Items();
    if (!FExDropDown->UseItems() || Item < 0 || Item >= Items->Count() || Items->Items(Item)->ImageIndex() < 0)
        return 0;
    // Example: with 16x16 images and Extra 4, the result is 20.
    return (Height ? FImages->Height() : FImages->Width()) + Extra;
}

void TExColGrid::AutoSizeColumn(Integer Index)
{
    TCanvas* Canvas = MeasureCanvas();
    if (!Canvas || Index < 0 || Index >= FColumns->Count() || !FColumns->Items(Index)->AutoSize())
        return;
    Canvas->Font()->Assign(FColumns->Items(Index)->Font());
    Integer Widest = 0;
    // Each data row counts its image part, then the text width plus 6. Example: a 16-pixel image
    // and 80-pixel text give 16 + 4 + 80 + 6 = 106. With no data rows the width becomes 0.
    for (Integer R = FixedRows(); R < RowCount(); ++R) {
        Integer W = ImagePart(Index, R, 4, false);
        const String Text = Cells(Index, R);
        if (!Text.isEmpty()) {
            TRect Box(0, 0, MeasureWidth, MeasureHeight);
            DrawText(Canvas, Text, Box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            W += Box.Width() + 6;
        }
        Widest = std::max(Widest, W);
    }
    // The width is written back to the column, so a later ApplyDropDownSettings keeps it.
    FColumns->Items(Index)->SetWidth(Widest);
    SetColWidths(Index, Widest);
}

void TExColGrid::UpdateRowHeights()
{
    TCanvas* Canvas = MeasureCanvas();
    if (!Canvas)
        return;
    const auto Wraps = [this](Integer I) { return FColumns->Items(I)->Wordwrap(); };
    bool AnyWrap = false;
    for (Integer I = 0; I < FColumns->Count(); ++I)
        AnyWrap = AnyWrap || Wraps(I);
    // Heights change only when at least one column word-wraps. Then every data row gets at least
    // 24, even if DropDownRowHeight is smaller.
    if (!AnyWrap)
        return;
    for (Integer R = FixedRows(); R < RowCount(); ++R) {
        Integer H = 24;
        for (Integer I = 0; I < std::min(FColumns->Count(), ColCount()); ++I) {
            if (!Wraps(I))
                continue;
            Canvas->Font()->Assign(FColumns->Items(I)->Font());
            TRect Box(0, 0, ColWidths(I), MeasureHeight);
            // The text is wrapped within the column's current width, so column widths must be
            // settled before this runs. Example: three 13-pixel lines give 39 + 6 = 45.
            const Integer TextHeight = DrawText(Canvas, Cells(I, R), Box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            H = std::max({H, ImagePart(I, R, 6, true), TextHeight + 6});
        }
        SetRowHeights(R, H);
    }
}

// ---------------------------------------------------------------- keys, mouse and wheel

void TExColGrid::WMKeyDown(TWMKey& Message)
{
    // Keys and clicks set FConfirmSelection, while a wheel step clears it. This lets the code tell
    // a chosen highlight from a scrolled one.
    FConfirmSelection = true;
    const Word Key = Message.CharCode;
    // Alt+Up and Alt+Down are sent to the drop-down's own window as a key-down rather than moving
    // the list.
    if ((Key == VK_UP || Key == VK_DOWN) && GetKeyState(VK_MENU) < 0 && FExDropDown) {
        SendMessage(FExDropDown->Handle(), WM_KEYDOWN, Key, 0);
        return;
    }
    if (Key == VK_TAB)
        return;
    // Enter chooses the highlighted row through OnSelect and skips the base grid entirely. WMChar
    // then drops the matching character 13.
    if (Key == VK_RETURN) {
        Message.CharCode = 0;
        DoSelect();
        return;
    }
    TExStringGrid::WMKeyDown(Message);
}

void TExColGrid::KeyPress(Char& Key)
{
    FConfirmSelection = true;
    TExStringGrid::KeyPress(Key);
}

void TExColGrid::WMChar(TWMKey& Message)
{
    if (Message.CharCode == 13)
        return;
    TExStringGrid::WMChar(Message);
}

void TExColGrid::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // This replaces the base grid's answer instead of adding to it: the list asks only for arrows
    // and Tab.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
}

void TExColGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    FConfirmSelection = true;
    TExStringGrid::MouseDown(Button, Shift, X, Y);
    // This is read after the base handler has run, so it holds the row the click moved to.
    FOldRow = Row();
}

void TExColGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TExStringGrid::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    Integer ACol = -1, ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    // Only a left-button release on a data cell chooses a row. Header clicks and check-box cells
    // do not choose, so toggling a box keeps the list open.
    if (ARow >= FixedRows() && ACol >= 0 && !HasCheckBox(ACol, ARow))
        DoSelect();
}

bool TExColGrid::WheelStep(bool Down, TShiftState Shift, TPoint MousePos)
{
    FConfirmSelection = false;
    // The scoped flag covers only the base grid's wheel handling. Anything that runs from the move
    // can tell it came from the wheel.
    TFlagScope Wheel(FMouseWheelSelection);
    return Down ? TExStringGrid::DoMouseWheelDown(Shift, MousePos) : TExStringGrid::DoMouseWheelUp(Shift, MousePos);
}

bool TExColGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    return WheelStep(true, Shift, MousePos);
}

bool TExColGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    return WheelStep(false, Shift, MousePos);
}

void TExColGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TExStringGrid::Notification(AComponent, Operation);
    // While the grid itself is being destroyed, the pointer is left as it is.
    if (Operation == opRemove && AComponent == FImages && !ComponentState().Contains(csDestroying))
        FImages = nullptr;
}

void TExColGrid::TopLeftChanged()
{
    TExStringGrid::TopLeftChanged();
    if (FExDropDown && FExDropDown->OnGridTopLeftChanged)
        FExDropDown->OnGridTopLeftChanged(this);
}

bool TExColGrid::SortTextsFollowRows() const
{
    // With no display-text handler on either side, the shown text equals the cell text, so texts
    // may follow rows when sorting. Otherwise the base grid decides.
    if (FExDropDown && !FExDropDown->OnGridGetDiplText && !OnGetDisplWideText)
        return true;
    return TExStringGrid::SortTextsFollowRows();
}

// ---------------------------------------------------------------- the list's events

void TCustomExGridDropDown::ConnectGridEvents()
{
    TExColGrid* G = FGrid;
    // This needs FGrid and the drop-down form to exist. F is captured as a pointer, so it must
    // outlive the grid's events.
    TDropDownForm* F = DropDownForm();
    G->OnSelectCell = [this](TObject*, Integer, Integer ARow, bool&) { GridSelectCell(ARow); };
    G->OnSelect = [this](TObject*) { GridSelect(); };
    // A drag or move in the list keeps the pop-up open.
    G->OnStartBlockFocus = [F](TObject*) { F->SetBlockActivate(true); };
    // This clears the block outright rather than restoring a previous state.
    G->OnEndBlockFocus = [F](TObject*) { F->SetBlockActivate(false); };
    G->OnCheckBoxClick = Relay(OnGridCheckBoxClick);
    G->OnAnchorClick = RelayBlocking(OnGridAnchorClick, F);
    G->OnAnchorEnter = Relay(OnGridAnchorEnter);
    G->OnAnchorExit = Relay(OnGridAnchorExit);
    G->OnAnchorHint = Relay(OnGridAnchorHint);
    G->OnButtonClick = RelayBlocking(OnGridButtonClick, F);
    G->OnGetAlignment = [this](TObject* Sender, Integer ARow, Integer ACol, TAlignment& HAlign, TVAlignment& VAlign) {
        // The column's alignment is set first, so the owner's handler can still override it.
        // Columns beyond Columns keep the grid's own alignment.
        if (ACol >= 0 && ACol < FColumns->Count())
            HAlign = FColumns->Items(ACol)->Alignment();
        if (OnGridGetAlignment)
            OnGridGetAlignment(Sender, ARow, ACol, HAlign, VAlign);
    };
    G->OnGetCellColor = [this](TObject* Sender, Integer ARow, Integer ACol, TGridDrawState AState, TBrush* ABrush,
                               TFont* AFont) {
        // The column's colour is written to the brush before the owner's handler, which may change
        // it.
        if (ACol >= 0 && ACol < FColumns->Count())
            ABrush->SetColor(FColumns->Items(ACol)->Color());
        if (OnGridGetCellColor)
            OnGridGetCellColor(Sender, ARow, ACol, AState, ABrush, AFont);
    };
    G->OnGetCellGradient = Relay(OnGridGetCellGradient);
    G->OnGetDisplText = Relay(OnGridGetDiplText);
    G->OnGetFormat = Relay(OnGridGetFormat);
    G->OnGridHint = Relay(OnGridHint);
    G->OnRightClickCell = Relay(OnGridRightClickCell);
    G->OnScrollHint = Relay(OnGridScrollHint);
    G->OnMouseDown = Relay(OnGridMouseDown);
    G->OnMouseUp = Relay(OnGridMouseUp);
    G->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
        // The first move after opening restarts the balloon hints.
        if (!FBalloonInit && FGrid->Balloon()->Enable()) {
            FGrid->Balloon()->SetEnable(false);
            FGrid->Balloon()->SetEnable(true);
        }
        FBalloonInit = true;
        if (OnGridMouseMove)
            OnGridMouseMove(Sender, Shift, X, Y);
    };
    G->OnColumnSize = Relay(OnGridColumnSize);
    G->OnColumnSizing = Relay(OnGridColumnSizing);
    G->OnEndColumnSize = Relay(OnGridEndColumnSize);
    G->OnRowSize = Relay(OnGridRowSize);
    G->OnRowSizing = Relay(OnGridRowSizing);
    G->OnEndRowSize = Relay(OnGridEndRowSize);
    G->OnGetEditorType = Relay(OnGridGetEditorType);
    G->OnGetEditorProp = Relay(OnGridGetEditorProp);
    G->OnCanEditCell = Relay(OnGridCanEditCell);
    G->OnEllipsClick = RelayBlocking(OnGridEllipsClick, F);
    G->OnAutoAddRow = Relay(OnGridAutoAddRow);
    G->OnAutoInsertRow = Relay(OnGridInsertRow);
    G->OnAutoDeleteRow = Relay(OnGridDeleteRow);
    G->OnAutoInsertCol = Relay(OnGridInsertCol);
    G->OnCanAddRow = Relay(OnGridCanAddRow);
    G->OnCanInsertRow = Relay(OnGridCanInsertRow);
    G->OnCanDeleteRow = Relay(OnGridCanDeleteRow);
    G->OnCellBalloon = Relay(OnGridCellBalloon);
    G->OnRowMove = Relay(OnGridRowMove);
    G->OnRowMoving = Relay(OnGridRowMoving);
    G->OnRowMoved = Relay(OnGridRowMoved);
    G->OnColumnMove = Relay(OnGridColumnMove);
    G->OnColumnMoving = Relay(OnGridColumnMoving);
    G->OnColumnMoved = Relay(OnGridColumnMoved);
    G->OnSearchEditChange = Relay(OnGridSearchEditChange);
    G->OnGetFloatFormat = [this](TObject* Sender, Integer ACol, Integer ARow, bool& IsFloat, String& FloatFormat) {
        // Each call starts with an empty format, which the owner's handler may fill in.
        FloatFormat.clear();
        if (OnGridGetFloatFormat)
            OnGridGetFloatFormat(Sender, ACol, ARow, IsFloat, FloatFormat);
    };
    // Unlike the other relays, these two are bound only if a handler exists when connecting. A
    // handler assigned later is not reached until ConnectGridEvents runs again, and a null event
    // leaves the grid drawing on its own.
    G->OnCustomCellDraw = OnGridCustomCellDraw ? Relay(OnGridCustomCellDraw) : nullptr;
    G->OnCustomCellBkgDraw = OnGridCustomCellBkgDraw ? Relay(OnGridCustomCellBkgDraw) : nullptr;
}

} // namespace exgriddropdown
