// The grid drop-down: construction, the chosen item, the pop-up with its
// sizing and fitting, choosing in the list and the keys of the closed edit.
#include "grid/control/ExCustomGridDropDown.h"
#include "grid/dropdown/FlagScope.h"

#include "rtl/ImgList.h"

#include <algorithm>

namespace exgriddropdown {

namespace {

constexpr Integer ItemsPerPage = 10;

// True while Shift is held: GetKeyState sets the high-order bit of its SHORT result for a pressed
// key, which makes the value negative.
bool ShiftDown()
{
    return GetKeyState(VK_SHIFT) < 0;
}

} // namespace

// ---------------------------------------------------------------- construction

bool TCustomExGridDropDown::AltDown()
{
    // Same test as ShiftDown, for Alt (VK_MENU). WMKeyDown uses it to leave Alt combinations to
    // the base handler.
    return GetKeyState(VK_MENU) < 0;
}

// The helper objects are owned through unique_ptr and freed with the control. FItems is not made
// here but in AfterConstruction.
TCustomExGridDropDown::TCustomExGridDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner),
      FHeaderFont(std::make_unique<TFont>()),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FLookupItems(std::make_unique<TStringList>()),
      FSearchFooter(std::make_unique<TSearchFooter>(this, false)),
      FBands(std::make_unique<TBands>()),
      FNavigation(std::make_unique<TNavigation>()),
      FMouseActions(std::make_unique<TMouseActions>(this))
{
    // Home and End move to the first and last row rather than the first and last column.
    FNavigation->SetHomeEndKey(heFirstLastRow);
}

TCustomExGridDropDown::~TCustomExGridDropDown()
{
    // The list's events reach into this control: it goes first.
    delete FGrid;
}

void TCustomExGridDropDown::AfterConstruction()
{
    // Items come from the overridable CreateItems, which construction
    // cannot reach yet.
    FItems.reset(CreateItems());
    TExCustomDropDown::AfterConstruction();
    // These defaults come after the base AfterConstruction, so they replace any value it sets for
    // the same properties.
    FLineColor = clSilver;
    SetDropDownColor(clWhite);
    SetDropDownHeight(200);
    SetAutoSelect(true);
    SetSelectionColorStyle(scOffice2007);
}

// Factory for the item collection. It is called once, from AfterConstruction, and a derived class
// may return its own TDropDownItems type.
TDropDownItems* TCustomExGridDropDown::CreateItems()
{
    return new TDropDownItems(this);
}

Integer TCustomExGridDropDown::GetVersionNr() const
{
    return 0x06000101;
}

// After streaming, the lookup items are rebuilt first. The grid is then refilled from the items,
// but only if the pop-up has already created it.
void TCustomExGridDropDown::Loaded()
{
    TExCustomDropDown::Loaded();
    BuildLookupItems();
    if (FGrid)
        FGrid->FillFromItems();
}

void TCustomExGridDropDown::SetStyle(TDropDownStyle Value)
{
    // Only dsDropDown keeps the edit typable; every other style disables the editor.
    FStyle = Value;
    SetEditorEnabled(Value == dsDropDown);
}

// The free notification moves from the old list to the new one, so Notification clears FGridImages
// if the list it points to is destroyed.
void TCustomExGridDropDown::SetGridImages(TImageList* Value)
{
    if (FGridImages)
        FGridImages->RemoveFreeNotification(this);
    FGridImages = Value;
    if (FGridImages)
        FGridImages->FreeNotification(this);
}

// Only removals matter here. A destroyed image list is also taken off the grid, so the grid keeps
// no pointer to it.
void TCustomExGridDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FGrid)
        FGrid = nullptr;
    if (AComponent && AComponent == FGridImages) {
        FGridImages = nullptr;
        if (FGrid)
            FGrid->SetGridImages(nullptr);
    }
}

// Each entry into the control starts with an unfiltered list and an empty typed lookup entry.
void TCustomExGridDropDown::DoEnter()
{
    TExCustomDropDown::DoEnter();
    if (FGrid)
        FGrid->RemoveAllFilters();
    FLookupEntry.clear();
}

// ---------------------------------------------------------------- the chosen item

Integer TCustomExGridDropDown::DataRowCount() const
{
    // Rows below the fixed header rows. For example, RowCount 11 with FixedRows 1 gives 10.
    // Without a grid the count is 0.
    return FGrid ? FGrid->RowCount() - FGrid->FixedRows() : 0;
}

String TCustomExGridDropDown::LookupText(Integer Index) const
{
    // Callers keep Index within 0..Count-1; SetItemIndex checks both bounds before calling.
    return FItems->Items(Index)->ColumnText(FLookupColumn);
}

// ARow is a grid row that counts the fixed rows. A missing grid, or a column or row out of range,
// yields an empty string.
String TCustomExGridDropDown::GridLookupText(Integer ARow) const
{
    if (!FGrid || FLookupColumn < 0 || FLookupColumn >= FGrid->ColCount() || ARow < 0 || ARow >= FGrid->RowCount())
        return String();
    return FGrid->Cells(FLookupColumn, ARow);
}

void TCustomExGridDropDown::SetOwnText(const String& Value)
{
    // Rewriting the same text would lose the edit's selection.
    if (Value == GetText())
        return;
    TFlagScope Own(FOwnText);
    SetText(Value);
}

// Three modes. With items, any index below Count is stored, and a negative one clears the text.
// Without a grid, the value is only stored. With a grid, an unchanged or too-large index is
// ignored, and the text comes from grid row Value + FixedRows; for example, index 0 with 1 fixed
// row reads row 1.
void TCustomExGridDropDown::SetItemIndex(Integer Value)
{
    if (FUseItems) {
        if (Value >= FItems->Count())
            return;
        FItemIndex = Value;
        // Without a lookup column the text is cleared even for a valid index.
        SetOwnText(Value >= 0 && FLookupColumn >= 0 ? LookupText(Value) : String());
        return;
    }
    if (!FGrid) {
        FItemIndex = Value;
        return;
    }
    if (Value == FItemIndex || Value >= DataRowCount())
        return;
    FItemIndex = Value;
    SetOwnText(Value >= 0 ? GridLookupText(Value + FGrid->FixedRows()) : String());
}

void TCustomExGridDropDown::SelectFirstItem()
{
    if (ChoiceCount() > 0)
        SetItemIndex(0);
}

void TCustomExGridDropDown::SelectLastItem()
{
    if (ChoiceCount() > 0)
        SetItemIndex(ChoiceCount() - 1);
}

// With no current item the first one is chosen; at the last item nothing moves.
void TCustomExGridDropDown::SelectNextItem()
{
    const Integer Count = ChoiceCount();
    if (Count == 0)
        return;
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex < Count - 1)
        SetItemIndex(FItemIndex + 1);
}

void TCustomExGridDropDown::SelectPreviousItem()
{
    if (ChoiceCount() == 0)
        return;
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex > 0)
        SetItemIndex(FItemIndex - 1);
}

// Pages are ItemsPerPage items, not the visible rows. For example, index 5 of 12 items moves to
// min(15, 11) = 11.
void TCustomExGridDropDown::SelectNextPage()
{
    const Integer Count = ChoiceCount();
    if (Count > 0)
        SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + ItemsPerPage, Count - 1));
}

// Index 7 moves to 0, and index 25 moves to 15. With no current item (-1), the result is 0.
void TCustomExGridDropDown::SelectPreviousPage()
{
    if (ChoiceCount() > 0)
        SetItemIndex(FItemIndex < ItemsPerPage ? 0 : FItemIndex - ItemsPerPage);
}

void TCustomExGridDropDown::SelectNext()
{
    // The base step runs first, then the chosen item advances by one.
    TExCustomDropDown::SelectNext();
    SelectNextItem();
}

void TCustomExGridDropDown::SelectPrevious()
{
    TExCustomDropDown::SelectPrevious();
    SelectPreviousItem();
}

Integer TCustomExGridDropDown::ItemOfRow(Integer ARow) const
{
    // The grid maps a row to its item through ItemAt. Without a grid, or for a row out of range,
    // the row number is returned unchanged.
    return FGrid && ARow >= 0 && ARow < FGrid->RowCount() ? FGrid->ItemAt(ARow) : ARow;
}

// Linear scan of the data rows for AItem. If no row holds it, the current FItemIndex is returned,
// so callers check the result against the grid's rows.
Integer TCustomExGridDropDown::RowOfItem(Integer AItem) const
{
    if (FGrid && AItem >= 0)
        for (Integer R = FGrid->FixedRows(); R < FGrid->RowCount(); ++R)
            if (FGrid->ItemAt(R) == AItem)
                return R;
    return FItemIndex;
}

// The blank row of a list without items carries none: choosing it chooses
// nothing, and the edit keeps its text (no item's empty text stored over
// the cell).
void TCustomExGridDropDown::ChooseRow(Integer ARow)
{
    // Without items, the row becomes an index by subtracting the fixed rows. This dereferences
    // FGrid, which both callers already have.
    if (!FUseItems)
        SetItemIndex(ARow - FGrid->FixedRows());
    else if (const Integer Item = ItemOfRow(ARow); Item >= 0)
        SetItemIndex(Item);
}

// ---------------------------------------------------------------- the pop-up

void TCustomExGridDropDown::CreateDropDownForm()
{
    // The grid is made once, on the first form the base creates. Later calls, or a call with no
    // form, change nothing.
    TExCustomDropDown::CreateDropDownForm();
    if (FGrid || !DropDownForm())
        return;
    FGrid = new TExColGrid(this);
    FGrid->SetParent(DropDownForm());
    FGrid->FExDropDown = this;
    // Only the height is set here; the width stays as the grid's own.
    FGrid->SetBounds(0, 0, FGrid->Width(), 180);
    FGrid->SetColor(DropDownColor());
    FGrid->Navigation()->SetHomeEndKey(heFirstLastRow);
}

// The grid is handed over before the base places the drop-down control, so the base positions the
// grid.
void TCustomExGridDropDown::PlaceDropDownControl()
{
    if (FGrid)
        SetControl(FGrid);
    TExCustomDropDown::PlaceDropDownControl();
}

void TCustomExGridDropDown::ApplySortIndicator()
{
    // Needs FGrid. With gsNone no indicator is shown, and sort index numbers appear only for
    // gsMultiColumn.
    TSortSettings* S = FGrid->SortSettings();
    S->SetShow(FSorting != gsNone);
    S->SetIndexShow(FSorting == gsMultiColumn);
}

void TCustomExGridDropDown::DoBeforeDropDown()
{
    // A click outside the list cancels: the choice stays what it was.
    DropDownForm()->SetCancelOnDeActivate(true);
    if (!FGrid) {
        TExCustomDropDown::DoBeforeDropDown();
        return;
    }
    FGrid->ApplyDropDownSettings(this);
    FGrid->SetColor(DropDownColor());
    ApplySortIndicator();
    FBalloonInit = false;
    ConnectGridEvents();
    FGrid->SearchFooter()->Assign(FSearchFooter.get());
    FGrid->MouseActions()->Assign(FMouseActions.get());
    FGrid->Navigation()->Assign(FNavigation.get());
    FGrid->Bands()->Assign(FBands.get());
    // Thumb tracking is always added; row select and editing follow FRowSelect and FGridEditable.
    TGridOptions Options = FGrid->Options() + TGridOptions{goThumbTracking};
    Options = FRowSelect ? Options + TGridOptions{goRowSelect} : Options - TGridOptions{goRowSelect};
    Options = FGridEditable ? Options + TGridOptions{goEditing} : Options - TGridOptions{goEditing};
    FGrid->SetOptions(Options);
    FGrid->SetGridImages(FGridImages);
    // The pair keeps the chosen item across a header sort: CanSort stores its index, and ClickSort
    // moves to its new row.
    FGrid->OnCanSort = [this](TObject*, Integer, bool&) { GridCanSort(); };
    FGrid->OnClickSort = [this](TObject*, Integer) { GridClickSort(); };
    FGrid->SetComponentStyle(GetComponentStyle());
    if (FUseItems) {
        TExCustomDropDown::DoBeforeDropDown();
        const Integer Chosen = FItemIndex;
        // One extra row serves as the fixed header. For example, 5 items give 6 rows with row 0
        // fixed.
        FGrid->SetRowCount(FItems->Count() + 1);
        FGrid->SetFixedRows(1);
        FGrid->FillFromItems();
        // RowOfItem falls back to FItemIndex when the item is not found, so the row is used only
        // if it lies in the data rows.
        const Integer R = RowOfItem(Chosen);
        if (R >= FGrid->FixedRows() && R < FGrid->RowCount())
            FGrid->SetRow(R);
    } else if (DataRowCount() > 0) {
        String Found;
        Integer Row = -1;
        // Without items, the row matching the edit's text is selected, or else the first data row.
        FGrid->SetRow(FindLookupRow(GetText(), Found, Row) ? Row : FGrid->FixedRows());
    }
    if (FGrid->SortSettings()->Column() >= 0 && FGrid->SortSettings()->Show())
        FGrid->QSort();
    // Both are kept for a cancel, which restores the item and the text typed before opening.
    FOldItemIndex = FItemIndex;
    FTextAtDrop = GetText();
    // Only a key or a press of this opening confirms a row.
    FGrid->SetConfirmSelection(false);
    if (!FUseItems)
        TExCustomDropDown::DoBeforeDropDown();
}

// Rounds the height down to whole rows. For example, Height 200 with no bars, FHeaderHeight 20 and
// row height 18 gives (200-0-20-2)/18 = 9 rows, so the height becomes 20 + 162 + 6 = 188.
void TCustomExGridDropDown::AdjustDropDownHeight(Integer& Height)
{
    Integer Bars = 0;
    if (DropDownHeader()->Visible())
        Bars += DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        Bars += DropDownFooter()->Height();
    const Integer Rows = (Height - Bars - FHeaderHeight - 2) / FDropDownRowHeight;
    Height = Bars + FHeaderHeight + Rows * FDropDownRowHeight + 6;
}

void TCustomExGridDropDown::DoShowDropDown()
{
    TExCustomDropDown::DoShowDropDown();
    if (!FGrid)
        return;
    // Without items, one column entry is added per grid column, so the fitting below has a width
    // for each.
    if (!FUseItems)
        while (FColumns->Count() < FGrid->ColCount())
            FColumns->Add();
    if (DroppedDown())
        FitColumnsToDropDown();
    // When the grid reports hidden rows and the current row lies outside
    // TopRow..TopRow+VisibleRowCount-1, it is scrolled to the top.
    if (FGrid->RowsHidden()) {
        const Integer R = FGrid->Row();
        if (R >= FGrid->TopRow() + FGrid->VisibleRowCount() || R < FGrid->TopRow())
            FGrid->SetTopRow(R);
    }
    // The row of the chosen item, so closing without a move keeps it.
    FSelRow = std::max(FGrid->Row(), FGrid->FixedRows());
    FGrid->SetTabStop(true);
    if (DroppedDown() && FGrid->CanFocus())
        FGrid->SetFocus();
}

// With auto width, the form's width is the sum of the column widths, plus a scroll bar's width
// when not all rows fit. The border width is added on both sides.
void TCustomExGridDropDown::UpdateDropDownSize()
{
    TExCustomDropDown::UpdateDropDownSize();
    TDropDownForm* F = DropDownForm();
    if (!FDropDownAutoWidth || !F || !FGrid)
        return;
    Integer W = 0;
    for (Integer C = 0; C < FGrid->ColCount(); ++C)
        W += FGrid->ColWidths(C);
    if (FGrid->VisibleRowCount() + FGrid->FixedRows() != FGrid->RowCount())
        W += GetSystemMetrics(SM_CXVSCROLL);
    // Alignment is dropped so the width can be set, then restored so the grid fills the form.
    FGrid->SetAlign(alNone);
    FGrid->SetWidth(W);
    F->SetBounds(F->Left(), F->Top(), W + 2 * DropDownBorderWidth(), F->Height());
    FGrid->SetAlign(alClient);
}

void TCustomExGridDropDown::DropDownResized()
{
    TExCustomDropDown::DropDownResized();
    FitColumnsToDropDown();
}

void TCustomExGridDropDown::FitColumnsToDropDown()
{
    // Scales the column widths in proportion to the form's width. The vertical scroll bar setting
    // is made even when there are no columns.
    if (!FColumnSizeWithDropDown || !FGrid || !DropDownForm())
        return;
    FGrid->SetScrollBars(ssVertical);
    if (FColumns->Count() == 0)
        return;
    // Total starts at 1 rather than 0. For example, widths 100 and 50 with 300 available give a
    // factor of 300/151.
    double Total = 1;
    for (Integer I = 0; I < FColumns->Count(); ++I)
        Total += FColumns->Items(I)->Width();
    Integer Available = DropDownForm()->Width();
    if (FGrid->RowsHidden())
        Available -= GetSystemMetrics(SM_CXVSCROLL);
    const double Factor = Available / Total;
    // Rounding losses accumulate in Carry, and a pixel is added each time it exceeds 1. With the
    // example above, 198.68 rounds to 199 (Carry -0.32), then 99.34 rounds to 99 (Carry 0.01).
    double Carry = 0;
    const Integer Count = std::min(FColumns->Count(), FGrid->ColCount());
    for (Integer I = 0; I < Count; ++I) {
        const double Exact = FColumns->Items(I)->Width() * Factor;
        Integer W = Integer(Round(Exact));
        Carry += Exact - W;
        if (Carry > 1.0) {
            ++W;
            Carry -= 1.0;
        }
        FGrid->SetColWidths(I, W);
    }
}

void TCustomExGridDropDown::DoHideDropDown(bool Cancel)
{
    // Acts only while the form is showing. Cancel restores; a confirmed selection takes FSelRow;
    // otherwise the item and text stay as they now are.
    if (FGrid && DropDownForm() && DropDownForm()->Visible()) {
        if (Cancel) {
            // The item from before, and the text: one that is no item stays.
            SetItemIndex(FOldItemIndex);
            SetOwnText(FTextAtDrop);
        } else if (FGrid->ConfirmSelection()) {
            ChooseRow(FSelRow);
            // Once confirmed, this item becomes the one a later cancel returns to.
            FOldItemIndex = FItemIndex;
            FGrid->SetConfirmSelection(false);
        }
    }
    TExCustomDropDown::DoHideDropDown(Cancel);
}

// ---------------------------------------------------------------- choosing in the list

void TCustomExGridDropDown::GridSelectCell(Integer ARow)
{
    // The row is always recorded for DoHideDropDown, but a move made by the mouse wheel does not
    // change the choice.
    FSelRow = ARow;
    if (FGrid->MouseWheelSelection())
        return;
    if (FUseItems) {
        SetItemIndex(ItemOfRow(ARow));
        return;
    }
    // The text is written first because SetItemIndex ignores an unchanged index, so the edit still
    // shows the row's text.
    SetOwnText(GridLookupText(ARow));
    SetItemIndex(ARow - FGrid->FixedRows());
}

void TCustomExGridDropDown::GridSelect()
{
    // Without confirmation the row is not chosen. A non-editable list closes either way, and
    // OnSelect fires after.
    if (FGrid->ConfirmSelection())
        ChooseRow(FGrid->Row());
    if (!FGridEditable)
        DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}

void TCustomExGridDropDown::GridCanSort()
{
    FTempItemIndex = FItemIndex;
}

void TCustomExGridDropDown::GridClickSort()
{
    const Integer R = RowOfItem(FTempItemIndex);
    if (R >= 0 && R < FGrid->RowCount())
        FGrid->SetRow(R);
}

// ---------------------------------------------------------------- keys of the closed edit

void TCustomExGridDropDown::WMKeyDown(TWMKey& Message)
{
    const Word Key = Message.CharCode;
    // Set before the base handler runs, so a DoHideDropDown reached from it sees a confirmed
    // selection.
    if (Key == VK_RETURN && FGrid)
        FGrid->SetConfirmSelection(true);
    TExCustomDropDown::WMKeyDown(Message);
    // A disabled control, an Alt combination, or nothing to choose leaves the key to the base
    // handler alone.
    if (!Enabled() || AltDown() || ChoiceCount() == 0)
        return;
    // Home and End choose the first or last item only in dsDropDownList without Shift.
    const bool ListOnly = FStyle == dsDropDownList && !ShiftDown();
    switch (Key) {
    case VK_UP: SelectPreviousItem(); break;
    case VK_DOWN: SelectNextItem(); break;
    case VK_PRIOR: SelectPreviousPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_HOME:
        if (ListOnly)
            SelectFirstItem();
        break;
    case VK_END:
        if (ListOnly)
            SelectLastItem();
        break;
    // Other keys return early; only a key that moved the choice clears the typed lookup entry.
    default: return;
    }
    FLookupEntry.clear();
}

} // namespace exgriddropdown
