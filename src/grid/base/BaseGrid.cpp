// The base grid: creation, the cell store, the display hooks, keys, wheel
// and scrolling.
#include "grid/base/BaseGrid.h"

#include "grid/base/ExUtil.h"

#include <algorithm>
#include <utility>

// The setters below keep the base grid's line width at 0 and its default drawing off whatever
// value is set, so these two calls put the base into that state from the start.
TBaseGrid::TBaseGrid(TComponent* AOwner) : TObjStringGrid(AOwner)
{
    // The painter draws the lines and the cells itself.
    TCustomGrid::SetGridLineWidth(0);
    TCustomGrid::SetDefaultDrawing(false);
}

TBaseGrid::~TBaseGrid()
{
    // Every slot, also of cells beyond the counts, which keep theirs.
    const Integer Cols = SlotColExtent();
    // Cols is read once, but SlotRowExtent() is read on each pass; FreeSlotProperties is given
    // true, so graphic objects other than TCellGraphic are deleted with their properties.
    for (Integer R = 0; R < SlotRowExtent(); ++R)
        for (Integer C = 0; C < Cols; ++C)
            FreeSlotProperties(C, R, true);
}

// ---------------------------------------------------------------- settings

template <class T>
void TBaseGrid::SetAndRepaint(T& Field, T Value)
{
    // Storing a value equal to the current one returns here, so setting FActiveRowShow from true
    // to true causes no repaint.
    if (Field == Value)
        return;
    Field = Value;
    Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool Value)
{
    // The grid keeps its own flag for its painter, while the base class's default drawing is
    // forced off again on every call.
    FDefaultDrawing = Value;
    TCustomGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(Integer Value)
{
    // Unlike SetAndRepaint, this setter and the two colour setters below invalidate even when the
    // value is unchanged.
    FGridLineWidth = Value;
    TCustomGrid::SetGridLineWidth(0);
    Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value)
{
    FGridLineColor = Value;
    Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value)
{
    FGridFixedLineColor = Value;
    Invalidate();
}

void TBaseGrid::SetActiveRowShow(bool Value)
{
    SetAndRepaint(FActiveRowShow, Value);
}

void TBaseGrid::SetActiveRowColor(TColor Value)
{
    SetAndRepaint(FActiveRowColor, Value);
}

void TBaseGrid::SetActiveRowColorTo(TColor Value)
{
    SetAndRepaint(FActiveRowColorTo, Value);
}

void TBaseGrid::SetActiveRowMirrorColor(TColor Value)
{
    SetAndRepaint(FActiveRowMirrorColor, Value);
}

void TBaseGrid::SetActiveRowMirrorColorTo(TColor Value)
{
    SetAndRepaint(FActiveRowMirrorColorTo, Value);
}

void TBaseGrid::SetSelectionStyle(TGridSelectionStyle Value)
{
    SetAndRepaint(FSelectionStyle, Value);
}

void TBaseGrid::SetUndoRedo(TExGridUndoRedo* Value)
{
    // A component that still points here keeps hearing when this goes.
    FUndoRedo = Value;
    // A null Value only clears the pointer; otherwise the component is asked for a free
    // notification and told which grid it serves.
    if (Value) {
        Value->FreeNotification(this);
        Value->SetGrid(this);
    }
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    // Clears the pointer when the undo component is destroyed, so the grid never keeps a pointer
    // to a freed object; the base class still gets the call.
    if (Operation == opRemove && AComponent == FUndoRedo)
        FUndoRedo = nullptr;
    TObjStringGrid::Notification(AComponent, Operation);
}

// ---------------------------------------------------------------- the virtual hooks

bool TBaseGrid::IsFixed(Integer, Integer)
{
    // The hooks in this section are defaults: no fixed cells, no indent, no nodes, no border
    // event, and no reaction to the last row or a text change.
    return false;
}

Integer TBaseGrid::GetCellIndent(Integer)
{
    return 0;
}

bool TBaseGrid::HasNodes()
{
    return false;
}

void TBaseGrid::LastRowChanged() {}

void TBaseGrid::GetDisplText(Integer ACol, Integer ARow, String& Value)
{
    if (OnGetDisplText)
        OnGetDisplText(this, ACol, ARow, Value);
}

bool TBaseGrid::DisplTextAsStored(Integer)
{
    // True only when neither display handler is set; CellTextInPlace relies on this to hand out
    // the stored text itself.
    return !OnGetDisplText && !OnGetDisplWideText;
}

void TBaseGrid::GetDisplWideText(Integer ACol, Integer ARow, String& Value)
{
    if (OnGetDisplWideText)
        OnGetDisplWideText(this, ACol, ARow, Value);
}

void TBaseGrid::GetCellDefaults(Integer, Integer, TFont* AFont, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                                TColor& MirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                                TCellGradientDirection& GD)
{
    // CreateCellProperties copies these values into new properties: the grid's font and colour, no
    // gradient or mirror colours, top-left alignment, the grid's word wrap and a vertical
    // gradient.
    AFont->Assign(Font());
    ABrush->SetColor(Color());
    ColorTo = clNone;
    MirrorColor = clNone;
    MirrorColorTo = clNone;
    HA = taLeftJustify;
    VA = vtaTop;
    WW = FWordWrap;
    GD = GradientVertical;
}

void TBaseGrid::CellTextChanged(Integer, Integer) {}

bool TBaseGrid::HasCellBorderEvent()
{
    return false;
}

bool TBaseGrid::UseVCLStyles()
{
    return false;
}

void TBaseGrid::GetVisualProperties(Integer, Integer, TGridDrawState&, bool, bool, bool, TBrush*, TColor&, TColor&,
                                    TColor&, TFont*, TAlignment&, TVAlignment&, bool&, TCellGradientDirection&)
{
}

Integer TBaseGrid::DisplColIndex(Integer ACol) const
{
    return ACol;
}

// CheckStore and StoreProperties bound columns by this count, not by ColCount, so an override that
// returns more widens the store's valid range.
Integer TBaseGrid::TotalColCount() const
{
    return ColCount();
}

// ---------------------------------------------------------------- the store

void TBaseGrid::CheckStore(Integer ACol, Integer ARow) const
{
    // The valid range is 0 to TotalColCount()-1 and 0 to RowCount()-1; column -1 or column
    // TotalColCount() raises GridIndexError.
    if (ACol < 0 || ACol >= TotalColCount() || ARow < 0 || ARow >= RowCount())
        GridIndexError();
}

TCellProperties* TBaseGrid::StoreProperties(Integer ACol, Integer ARow) const
{
    // Same bounds as CheckStore, but an out-of-range cell gives null instead of an error, so
    // KeyDown and IsBaseCellEx can probe any cell.
    if (ACol < 0 || ACol >= TotalColCount() || ARow < 0 || ARow >= RowCount())
        return nullptr;
    return SlotProperties(ACol, ARow);
}

bool TBaseGrid::HasCellProperties(Integer ACol, Integer ARow) const
{
    return StoreProperties(ACol, ARow) != nullptr;
}

String TBaseGrid::GetGridCell(Integer c, Integer r) const
{
    // Raw slot access: no redirect to a base cell and no display hooks, unlike GetCellEx.
    CheckStore(c, r);
    return SlotText(c, r);
}

void TBaseGrid::SetGridCell(Integer c, Integer r, const String& Value)
{
    CheckStore(c, r);
    SetSlotText(c, r, Value);
}

TCellProperties* TBaseGrid::GetGridObject(Integer c, Integer r) const
{
    CheckStore(c, r);
    return SlotProperties(c, r);
}

void TBaseGrid::SetGridObject(Integer c, Integer r, TCellProperties* Value)
{
    CheckStore(c, r);
    SetSlotObject(c, r, Value);
}

void TBaseGrid::ExchangeGridCells(Integer c1, Integer r1, Integer c2, Integer r2)
{
    // The first cell's text and object are saved before its slot is overwritten by the second
    // cell's.
    const String Text = GetGridCell(c1, r1);
    TObject* Object = SlotObject(c1, r1);
    SetGridCell(c1, r1, GetGridCell(c2, r2));
    SetSlotObject(c1, r1, SlotObject(c2, r2));
    SetGridCell(c2, r2, Text);
    SetSlotObject(c2, r2, Object);
    // After the swap, each cell's properties are told their new coordinates, so the owner column
    // and row name the cell that now holds them.
    for (const auto& [C, R] : {std::pair{c1, r1}, std::pair{c2, r2}})
        if (auto* Props = dynamic_cast<TCellProperties*>(SlotObject(C, R))) {
            Props->SetOwnerCol(C);
            Props->SetOwnerRow(R);
        }
}

TCellProperties* TBaseGrid::CreateCellProperties(Integer c, Integer r)
{
    // The new properties go into the slot first and are then filled in from GetCellDefaults for
    // this cell.
    auto* Props = new TCellProperties(this, c, r);
    SetSlotObject(c, r, Props);
    TFont DefFont;
    TBrush DefBrush;
    TColor ColorTo = clNone, MirrorColor = clNone, MirrorColorTo = clNone;
    TAlignment HA = taLeftJustify;
    TVAlignment VA = vtaTop;
    bool WW = FWordWrap;
    TCellGradientDirection GD = GradientVertical;
    // The locals are initialised so that an override which sets only some outputs still leaves
    // defined values for the rest.
    GetCellDefaults(c, r, &DefFont, &DefBrush, ColorTo, MirrorColor, MirrorColorTo, HA, VA, WW, GD);
    Props->FCalcType = acNONE;
    Props->FAlignment = HA;
    Props->FVAlignment = VA;
    Props->FWordWrap = WW;
    Props->FFontName = DefFont.Name();
    Props->FFontSize = DefFont.Size();
    Props->FFontStyle = DefFont.Style();
    Props->FFontColor = DefFont.Color();
    Props->FBrushColor = DefBrush.Color();
    Props->FBrushColorTo = ColorTo;
    Props->FGradientDirection = GD;
    return Props;
}

TCellProperties* TBaseGrid::GetCellProperties(Integer c, Integer r)
{
    CheckStore(c, r);
    TCellProperties* Props = SlotProperties(c, r);
    // Properties are made on first request, so for a cell in range this never returns null.
    return Props ? Props : CreateCellProperties(c, r);
}

void TBaseGrid::SetCellProperties(Integer c, Integer r, TCellProperties* Value)
{
    CheckStore(c, r);
    TCellProperties* Old = SlotProperties(c, r);
    // Storing the object the slot holds must not free it.
    if (Old == Value)
        return;
    // The new object is stored before the old one is deleted; a null Value frees the old
    // properties and empties the slot.
    SetSlotObject(c, r, Value);
    delete Old;
}

// One slot lookup for a plain cell: every read of a table goes here.
const TStringGrid::TCellSlot* TBaseGrid::BaseCellSlot(Integer& c, Integer& r)
{
    // c and r are in and out: a cell with properties is moved to the base cell its properties
    // name, and that cell's slot is returned, with no second redirect.
    CheckStore(c, r);
    const TCellSlot* S = Slot(c, r);
    if (S && S->Object) {
        const TPoint B = static_cast<const TCellProperties*>(S->Object)->GetBaseCell(c, r);
        c = B.X;
        r = B.Y;
        S = Slot(c, r);
    }
    return S;
}

String TBaseGrid::GetCellEx(Integer c, Integer r)
{
    Integer bc = c;
    Integer br = r;
    const TCellSlot* S = BaseCellSlot(bc, br);
    String Result = S ? S->Text : String();
    // Only rows below FNormalRowCount go through the display hooks; rows from there on return the
    // stored text of the base cell.
    if (br < FNormalRowCount) {
        GetDisplText(bc, br, Result);
        // The wide handler sees the text after the narrow handler changed it, converted to wide
        // text and back.
        if (OnGetDisplWideText) {
            String Wide = CellTextToWide(Result);
            GetDisplWideText(bc, br, Wide);
            Result = WideToCellText(Wide);
        }
    }
    return Result;
}

const String* TBaseGrid::CellTextInPlace(Integer c, Integer r)
{
    // A static empty string, so the pointer handed out for a cell without a slot stays valid after
    // the call.
    static const String Empty;
    Integer bc = c;
    Integer br = r;
    const TCellSlot* S = BaseCellSlot(bc, br);
    // Null tells the caller the shown text may differ from the stored one and must be fetched
    // through GetCellEx.
    if (br < FNormalRowCount && !DisplTextAsStored(bc))
        return nullptr;
    return S ? &S->Text : &Empty;
}

void TBaseGrid::SetCellEx(Integer c, Integer r, const String& Value)
{
    CheckStore(c, r);
    // With properties, the text goes to the base cell, the change hook gets the base coordinates,
    // and the given cell is repainted only when the grid has a parent; a cell without properties
    // gets only the slot write.
    if (const TCellProperties* Props = SlotProperties(c, r)) {
        const TPoint B = Props->GetBaseCell(c, r);
        SetSlotText(B.X, B.Y, Value);
        CellTextChanged(B.X, B.Y);
        if (Parent())
            RepaintCell(c, r);
    } else {
        SetSlotText(c, r, Value);
    }
    // When the last row is hidden, any write to it reports through LastRowChanged.
    if (FHideLastRow && r == RowCount() - 1)
        LastRowChanged();
}

template <class F>
void TBaseGrid::WithBlankText(Integer c, Integer r, F&& Change)
{
    // Blankness is judged by the displayed text; a blank cell holds a single space while Change
    // runs and is emptied again afterwards, while a cell with text is left as it is.
    const bool Blank = GetCellEx(c, r).isEmpty();
    if (Blank)
        SetCellEx(c, r, QStringLiteral(" "));
    Change();
    if (Blank)
        SetCellEx(c, r, String());
}

TObject* TBaseGrid::GetObjectEx(Integer c, Integer r)
{
    CheckStore(c, r);
    const TCellProperties* Props = SlotProperties(c, r);
    // Reading never creates properties: a cell without them gives null.
    return Props ? Props->FObject : nullptr;
}

void TBaseGrid::SetObjectEx(Integer c, Integer r, TObject* Value)
{
    CheckStore(c, r);
    // Setting always creates the cell's properties through GetCellProperties, even for a null
    // Value.
    WithBlankText(c, r, [&] { GetCellProperties(c, r)->FObject = Value; });
}

TObject* TBaseGrid::GetGraphicObjectEx(Integer c, Integer r)
{
    CheckStore(c, r);
    const TCellProperties* Props = SlotProperties(c, r);
    return Props ? Props->FGraphicObject : nullptr;
}

void TBaseGrid::SetGraphicObjectEx(Integer c, Integer r, TObject* Value)
{
    // While the grid is being destroyed, the call does nothing, so no properties are created on
    // cells that are being freed.
    if (ComponentState().Contains(csDestroying))
        return;
    CheckStore(c, r);
    WithBlankText(c, r, [&] { GetCellProperties(c, r)->FGraphicObject = Value; });
}

bool TBaseGrid::IsBaseCellEx(Integer ACol, Integer ARow, Integer& BaseCol, Integer& BaseRow) const
{
    BaseCol = ACol;
    BaseRow = ARow;
    const TCellProperties* Props = StoreProperties(ACol, ARow);
    // A cell without properties, out of range or not, or a cell that is its own base gives true,
    // with the outputs equal to the inputs; otherwise the base cell's coordinates come back with
    // false.
    if (!Props || Props->FIsBaseCell)
        return true;
    const TPoint B = Props->GetBaseCell(ACol, ARow);
    BaseCol = B.X;
    BaseRow = B.Y;
    return false;
}

void TBaseGrid::FreeSlotProperties(Integer ACol, Integer ARow, bool FreeGraphic)
{
    // No range check here, so the destructor can free slots beyond the current counts.
    TCellProperties* Props = SlotProperties(ACol, ARow);
    if (!Props)
        return;
    // Cell graphics belong to the grid control, which frees them itself.
    if (FreeGraphic && Props->FGraphicObject && Props->FGraphicObject->ClassName() != QLatin1String("TCellGraphic"))
        delete Props->FGraphicObject;
    // The slot is cleared before the properties are deleted, so it never holds a freed object.
    SetSlotObject(ACol, ARow, nullptr);
    delete Props;
}

void TBaseGrid::FreeCellProperties(Integer ACol, Integer ARow)
{
    CheckStore(ACol, ARow);
    // The range is checked, and graphic objects are never freed on this path.
    FreeSlotProperties(ACol, ARow, false);
}

void TBaseGrid::ClearCell(Integer ACol, Integer ARow)
{
    // The text is cleared first, so for a cell with properties the base cell's text is emptied;
    // the column and row clears below free the properties first and so empty only each cell's own
    // slot.
    SetCellEx(ACol, ARow, String());
    FreeCellProperties(ACol, ARow);
}

void TBaseGrid::ClearColCells(Integer ACol)
{
    for (Integer R = 0; R < RowCount(); ++R) {
        FreeCellProperties(ACol, R);
        SetCellEx(ACol, R, String());
    }
}

void TBaseGrid::ClearRowCells(Integer ARow)
{
    // Columns run to ColCount(), not to TotalColCount().
    for (Integer C = 0; C < ColCount(); ++C) {
        FreeCellProperties(C, ARow);
        SetCellEx(C, ARow, String());
    }
}

void TBaseGrid::FreeCellPropertiesRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2)
{
    // Without FHasCellProps nothing is freed, not even properties that do exist.
    if (!FHasCellProps)
        return;
    for (Integer C = ACol1; C <= ACol2; ++C)
        for (Integer R = ARow1; R <= ARow2; ++R)
            if (HasCellProperties(C, R))
                FreeSlotProperties(C, R, true);
}

void TBaseGrid::FreeAllCellProperties()
{
    // On a grid with no rows or columns, an upper bound is -1 and the loops do not run.
    FreeCellPropertiesRect(0, 0, ColCount() - 1, RowCount() - 1);
}

// ---------------------------------------------------------------- selection, keys, wheel, scrolling

bool TBaseGrid::SelectCell(Integer ACol, Integer ARow)
{
    // Under right-to-left alignment the whole grid repaints instead of the two cells.
    if (UseRightToLeftAlignment()) {
        const bool Result = TObjStringGrid::SelectCell(ACol, ARow);
        Invalidate();
        return Result;
    }
    // The old current cell is repainted before the move and the new one after it, so both cells
    // show their new state.
    RepaintCell(Col(), Row());
    const bool Result = TObjStringGrid::SelectCell(ACol, ARow);
    RepaintCell(ACol, ARow);
    return Result;
}

void TBaseGrid::SelectBaseCell()
{
    Integer bc = 0;
    Integer br = 0;
    if (IsBaseCellEx(Col(), Row(), bc, br))
        return;
    FocusCell(bc, br, true);
}

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift)
{
    const Integer C = Col();
    const Integer R = Row();
    const TCellProperties* P = StoreProperties(C, R);
    // B is the base cell of the current cell's area, or the current cell itself when it has no
    // properties.
    const TPoint B = P ? P->GetBaseCell(C, R) : TPoint(C, R);
    switch (Key) {
    // For example, with the base cell at column 3 and the current cell at column 5, the column is
    // set to 3, and the base handler then moves to column 2.
    case VK_LEFT:
        // From a covered cell to the base cell first, so that the move
        // lands just before the area.
        if (P && B.X < C && C > FixedCols() && B.X > 0)
            SetCol(std::max(B.X, FixedCols()));
        break;
    case VK_UP:
        if (B.Y < R && R > FixedRows() && B.Y > 0)
            SetRow(std::max(B.Y, FixedRows()));
        break;
    case VK_RIGHT:
        if (P) {
            // With the base cell at column 2 and FCellSpanX 3, V is 5; the column is set to V only
            // when V is at least the current column and inside ColCount() before the base handler
            // moves on.
            const Integer V = B.X + P->FCellSpanX;
            if (V >= C && C < ColCount() - 1 && B.X < ColCount() - 1 && V < ColCount())
                SetCol(V);
        }
        break;
    case VK_DOWN:
        if (P) {
            const Integer V = B.Y + P->FCellSpanY;
            if (V >= R && R < RowCount() - 1 && B.Y < RowCount() - 1)
                SetRow(V);
        }
        break;
    default:
        break;
    }
    // Key is saved because the base handler may change it.
    const Word Pressed = Key;
    TObjStringGrid::KeyDown(Key, Shift);
    // The hidden last row is never a page's target.
    if (Pressed == VK_NEXT && FHideLastRow && RowCount() - 2 >= FixedRows() && Row() == RowCount() - 1)
        SetRow(RowCount() - 2);
    // After every key, focus moves from a covered cell to its base cell.
    SelectBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos)
{
    const bool Result = TObjStringGrid::DoMouseWheelDown(Shift, MousePos);
    // When the last row is hidden and the current row lies more than VisibleRowCount() rows below
    // the top row, the view scrolls one more row.
    if (VisibleRowCount() < Row() - TopRow() && Row() < RowCount() - 1 && FHideLastRow)
        SetTopRow(TopRow() + 1);
    SelectBaseCell();
    return Result;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos)
{
    const bool Result = TObjStringGrid::DoMouseWheelUp(Shift, MousePos);
    SelectBaseCell();
    return Result;
}

void TBaseGrid::TopLeftChanged()
{
    TObjStringGrid::TopLeftChanged();
    // Merged areas in the fixed lines follow the scrolled ones.
    const Integer LastRow = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
    for (Integer C = 0; C < FixedCols(); ++C)
        for (Integer R = TopRow(); R <= LastRow; ++R)
            if (IsMergedCell(C, R))
                RepaintCell(C, R);
    // The same for merged cells of the fixed rows across the visible columns.
    const Integer LastCol = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
    for (Integer R = 0; R < FixedRows(); ++R)
        for (Integer C = LeftCol(); C <= LastCol; ++C)
            if (IsMergedCell(C, R))
                RepaintCell(C, R);
}
