/*
 * A drop-down that cannot be typed into, whose pop-up holds an item selector; the subclass
 * supplies the items, the count and SetItemIndex. PrepareListForDropDown runs ApplyToSelector,
 * which rebuilds the selector from the picker's items and settings and remembers the index the
 * pop-up opened with. A choice in the list comes back through ListSelect into SetItemIndex and
 * closes the pop-up, except inside InternalCall, which key and wheel steps use. With the list
 * open, keys move the selector; with it closed, the picker's own Select*Item steps change
 * FItemIndex. Typed characters build a search text that the timer empties 500 ms after the first
 * key of a burst.
 */
#include "grid/dropdown/ExListPickerDropDown.h"

#include <algorithm>

TExListPickerDropDown::TExListPickerDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner), FItemAppearance(std::make_unique<TItemAppearance>(this))
{
    // The timer ends a type-ahead burst: on firing it stops itself and empties the search, so it
    // fires once per burst.
    FKeyTimer = new TTimer(this);
    FKeyTimer->SetEnabled(false);
    FKeyTimer->SetInterval(500);
    FKeyTimer->OnTimer = [this](TObject*) {
        FKeyTimer->SetEnabled(false);
        FCurSearch.clear();
    };
}

TExListPickerDropDown::~TExListPickerDropDown()
{
    // Stopped before the members go, so the handler that clears FCurSearch cannot run during
    // teardown.
    FKeyTimer->SetEnabled(false);
}

void TExListPickerDropDown::AfterConstruction()
{
    TExCustomDropDown::AfterConstruction();
    // Values come only from the list, so the edit takes no typing and shows the arrow cursor.
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    SetCursor(crArrow);
}

void TExListPickerDropDown::CreateItemSelector(TSelectorType Type)
{
    // The selector is made once, so Type applies only at the first call; later calls refresh its
    // colour and panel and hand it to the base again.
    if (!FItemSelector) {
        FItemSelector = new TExCustomItemSelector(this);
        FItemSelector->SetParent(DropDownForm());
        FItemSelector->SetSelectorType(Type);
        FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
    }
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->UpdateSelectorPanel();
    SetControl(FItemSelector);
}

void TExListPickerDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    // Every FItemSelector check in this class relies on the pointer going back to nullptr once the
    // selector is destroyed.
    if (Operation == opRemove && AComponent == FItemSelector)
        FItemSelector = nullptr;
}

void TExListPickerDropDown::SetComponentStyle(TQVXStyle AStyle)
{
    TExCustomDropDown::SetComponentStyle(AStyle);
    // The picker's own appearance takes the style too, and ApplyToSelector passes it to the list
    // at the next opening.
    SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

void TExListPickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value)
{
    TExCustomDropDown::SetSelectionColorStyle(Value);
    // An existing list gets the colour style at once rather than at the next opening.
    if (FItemSelector)
        FItemSelector->ItemAppearance()->SetColorStyle(Value);
}

// ---------------------------------------------------------------- the list

void TExListPickerDropDown::ApplyToSelector()
{
    if (!FItemSelector)
        return;
    // The selection handler is detached while the list is refilled and its index set, so these
    // steps cannot reach ListSelect and close the pop-up; it is attached again at the end.
    FItemSelector->OnItemSelect = nullptr;
    FItemSelector->SetColumns(FColumns);
    FItemSelector->SetImages(Images());
    FItemSelector->SetItemLayout(FLayout);
    FItemSelector->SetColor(DropDownColor());
    // Clear and refill inside one update bracket.
    FItemSelector->Items()->BeginUpdate();
    FItemSelector->Items()->Clear();
    FillSelectorItems(FItemSelector->Items());
    FItemSelector->Items()->EndUpdate();
    ApplySelectorSettings();
    FItemSelector->SetItemAppearance(FItemAppearance.get());
    FItemSelector->UpdateSelectorPanel();
    // The index is set only after the items exist, as an empty list has no index to take.
    FItemSelector->SetItemIndex(FItemIndex);
    FItemSelector->OnItemSelect = [this](TObject* Sender) { ListSelect(Sender); };
    FItemSelector->SetShowHint(ShowHint());
}

void TExListPickerDropDown::PrepareListForDropDown()
{
    ApplyToSelector();
    if (FItemSelector) {
        // Forwarding is set up only when OnDrawItem is assigned at opening; the inner check covers
        // the handler being cleared while the list is open.
        if (OnDrawItem)
            FItemSelector->OnDrawItem = [this](TObject*, TCanvas* Canvas, const TRect& R, Integer Index) {
                if (OnDrawItem)
                    OnDrawItem(this, Canvas, R, Index);
            };
        else
            FItemSelector->OnDrawItem = nullptr;
    }
    // RestoreOldItemIndex gives this value back when the pop-up is cancelled.
    FOldItemIndex = FItemIndex;
}

void TExListPickerDropDown::UpdateListDropDownSize()
{
    if (!FItemSelector) {
        TExCustomDropDown::UpdateDropDownSize();
        return;
    }
    FItemSelector->SetAlign(alNone);
    TSize Size;
    FItemSelector->GetPanelSize(Size);
    // A DropDownWidth or DropDownHeight of 1 or more keeps the list's current size on that axis;
    // otherwise the panel size is used. With DropDownWidth 0, DropDownHeight 200 and a 180x300
    // panel, the width becomes 180 and the height stays as it is.
    FItemSelector->SetBounds(FItemSelector->Left(), FItemSelector->Top(),
                             DropDownWidth() >= 1 ? FItemSelector->Width() : Size.cx,
                             DropDownHeight() >= 1 ? FItemSelector->Height() : Size.cy);
    // The base sizes from the control as it was handed over.
    SetControl(nullptr);
    SetControl(FItemSelector);
    TExCustomDropDown::UpdateDropDownSize();
    // The hidden pop-up is laid out only when it shows: the list needs its
    // scroll bar when the panel is taller than the room it gets.
    Integer Room = DropDownForm()->Height() - 2 * DropDownBorderWidth();
    if (DropDownHeader()->Visible())
        Room -= DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        Room -= DropDownFooter()->Height();
    // Room is the form's height less both borders and the visible bars: a 300-high form with
    // border 1 and a visible 20-high header leaves 278, so a 320-high panel widens the form by the
    // width of a scroll bar.
    if (FItemSelector->VertScrollBar()->IsScrollBarVisible() || Size.cy > Room)
        DropDownForm()->SetWidth(DropDownForm()->Width() + GetSystemMetrics(SM_CXVSCROLL));
}

void TExListPickerDropDown::ListSelect(TObject*)
{
    if (!FItemSelector)
        return;
    // The selector's index becomes the picker's; outside InternalCall the pop-up then closes as
    // accepted.
    SetItemIndex(FItemSelector->ItemIndex());
    if (!FInternalCall)
        DoHideDropDown(false);
}

// ---------------------------------------------------------------- keys and wheel

bool TExListPickerDropDown::ChooseHotItem()
{
    // Only an open list with a hot item (index 0 or more) can be chosen; on false the caller
    // treats Enter itself.
    if (!ListOpen() || FItemSelector->ItemHot() < 0)
        return false;
    FItemSelector->SetItemIndex(FItemSelector->ItemHot());
    return true;
}

void TExListPickerDropDown::PageTo(bool Down)
{
    if (!FItemSelector)
        return;
    // The list is refilled when its count differs from the picker's, so a page step does not land
    // on a stale index.
    if (FItemSelector->Items()->Count() != ItemCount())
        ApplyToSelector();
    const Integer V = FItemSelector->GetVisibleItemCount();
    if (V <= 0)
        return;
    const Integer Index = FItemSelector->ItemIndex();
    // With 20 items, 5 visible and index 3, Down goes to 8 and Up to max(-2, 0) = 0; from index
    // 18, Down stops at 19.
    const Integer Target = Down ? std::min(Index + V, FItemSelector->Items()->Count() - 1) : std::max(Index - V, 0);
    FItemSelector->SetItemIndex(Target);
}

void TExListPickerDropDown::MoveByColumns(Integer Step)
{
    const Integer Index = FItemSelector->ItemIndex();
    // Step is plus or minus FColumns, so one row up or down in a grid of columns. With nothing
    // chosen the first item is taken; a target outside the list is ignored, e.g. 3 columns, 9
    // items, index 7, Down gives 10 and nothing moves.
    const Integer Target = Index < 0 ? 0 : Index + Step;
    if (Target >= 0 && Target < FItemSelector->Items()->Count())
        FItemSelector->SetItemIndex(Target);
}

void TExListPickerDropDown::TypeAhead(Word Key)
{
    // Only keys that stand for a character: F4 (which opens the pop-up),
    // Shift and the like would otherwise spoil the search.
    const bool Character = Key == VK_SPACE || (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z');
    if (!Character)
        return;
    // Letters arrive as key codes, which are upper case, so the search text is built in upper
    // case.
    FCurSearch += QChar(Key);
    if (FItemSelector)
        FItemSelector->LookupItem(FCurSearch);
    // A key while the timer runs does not restart it.
    if (!FKeyTimer->Enabled())
        FKeyTimer->SetEnabled(true);
}

void TExListPickerDropDown::ListKeyDown(Word Key, bool HotChosen)
{
    // GetKeyState below zero means the key is held: with Alt down the list keys are ignored.
    if (!Enabled() || GetKeyState(VK_MENU) < 0)
        return;
    // Open is read once, so every branch acts on the state the key found.
    const bool Open = ListOpen();
    // Key steps move the selection without closing the pop-up.
    InternalCall([&] {
        switch (Key) {
        case VK_RETURN:
            // OnSelect is raised only when Enter did not already choose the hot item.
            if (!HotChosen && OnSelect)
                OnSelect(this);
            break;
        case VK_PRIOR:
        case VK_NEXT: PageTo(Key == VK_NEXT); break;
        // End and Home use the selector's own steps while the list is open and the picker's when
        // it is closed.
        case VK_END: Open ? FItemSelector->SelectLast() : SelectLastItem(); break;
        case VK_HOME: Open ? FItemSelector->SelectFirst() : SelectFirstItem(); break;
        case VK_LEFT:
            // Left and Right do nothing while the list is closed.
            if (Open)
                FItemSelector->SelectPrevious();
            break;
        case VK_RIGHT:
            if (Open)
                FItemSelector->SelectNext();
            break;
        case VK_UP:
            if (Open)
                MoveByColumns(-FColumns);
            else
                SelectPreviousItem();
            break;
        case VK_DOWN:
            if (Open)
                MoveByColumns(FColumns);
            else
                SelectNextItem();
            break;
        default:
            // With Ctrl held, keys are shortcuts and do not add to the search.
            if (GetKeyState(VK_CONTROL) >= 0)
                TypeAhead(Key);
            break;
        }
    });
}

void TExListPickerDropDown::ListWheelStep(bool Next)
{
    if (!FItemSelector || !Enabled() || ReadOnly())
        return;
    // While the list is open the wheel moves only the hot item, so nothing is chosen until a click
    // or Enter.
    if (DroppedDown()) {
        Next ? FItemSelector->HotNext() : FItemSelector->HotPrevious();
        return;
    }
    // Closed, each notch changes the selection inside InternalCall, so ListSelect does not try to
    // close the pop-up.
    InternalCall([&] { Next ? FItemSelector->SelectNext() : FItemSelector->SelectPrevious(); });
}

// ---------------------------------------------------------------- the picker's own steps

void TExListPickerDropDown::SelectFirstItem()
{
    // The picker's own steps act on FItemIndex against ItemCount and do nothing on an empty
    // picker.
    if (ItemCount() > 0)
        SetItemIndex(0);
}

void TExListPickerDropDown::SelectLastItem()
{
    if (ItemCount() > 0)
        SetItemIndex(ItemCount() - 1);
}

void TExListPickerDropDown::SelectNextItem()
{
    if (ItemCount() == 0)
        return;
    // With nothing chosen, both Next and Previous go to the first item; at the last item Next
    // stays put.
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex + 1 < ItemCount())
        SetItemIndex(FItemIndex + 1);
}

void TExListPickerDropDown::SelectPreviousItem()
{
    if (ItemCount() == 0)
        return;
    // At index 0 Previous stays put, as index - 1 would be -1.
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex - 1 >= 0)
        SetItemIndex(FItemIndex - 1);
}
