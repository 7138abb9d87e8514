// The detail drop-down: its items, the selector in the pop-up with the
// cells it draws, key search, completion while typing and its keys.
#include "grid/dropdown/ExDetailDropDown.h"

#include "grid/dropdown/ExDropDown_Draw.h"
#include "grid/dropdown/FlagScope.h"
#include "rtl/ImgList.h"

// ---------------------------------------------------------------- items

TDetailItem::TDetailItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FImage(std::make_unique<TPicture>())
{
}

// No body of its own; the picture held in FImage is released by its unique_ptr when the item goes.
TDetailItem::~TDetailItem() = default;

// A source that is not a TDetailItem goes to the base class's Assign. Otherwise each field goes
// through its setter, so a differing caption or image index raises the owning list's OnChange the
// same way a direct change would.
void TDetailItem::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TDetailItem*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(Other->Caption());
    SetImageIndex(Other->ImageIndex());
    FImage->Assign(Other->Image());
    // The notes too: an assigned list would lose them otherwise.
    SetNotes(Other->Notes());
    SetTag(Other->Tag());
    SetItemObject(Other->ItemObject());
}

void TDetailItem::ReportChange()
{
    // Only an item that sits in a TDetailItems list with an OnChange handler reports. That list
    // itself is passed as the sender. An item in any other collection changes silently.
    if (auto* Items = dynamic_cast<TDetailItems*>(Collection()); Items && Items->OnChange)
        Items->OnChange(Items);
}

void TDetailItem::SetCaption(const String& Value)
{
    // Writing the same caption again raises no OnChange.
    if (FCaption == Value)
        return;
    FCaption = Value;
    ReportChange();
}

void TDetailItem::SetImageIndex(Integer Value)
{
    // Same rule as the caption: an unchanged index reports nothing.
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    ReportChange();
}

Integer TDetailItems::IndexOf(const String& Text) const
{
    // A linear scan that compares case-sensitively whatever MatchCase says. With duplicate
    // captions the lowest index is returned.
    for (Integer I = 0; I < Count(); ++I)
        if (Items(I)->Caption() == Text)
            return I;
    return -1;
}

// ---------------------------------------------------------------- creation

TExDetailDropDown::TExDetailDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner), FItems(std::make_unique<TDetailItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)), FCaptionFont(std::make_unique<TFont>()),
      FNotesFont(std::make_unique<TFont>())
{
    // The timer is owned by the control and starts disabled. KeySearch enables it on the first
    // search key, and its tick clears the search text 500 ms later.
    FKeyTimer = new TTimer(this);
    FKeyTimer->SetEnabled(false);
    FKeyTimer->SetInterval(500);
    FKeyTimer->OnTimer = [this](TObject*) { KeyTimerTick(); };
}

TExDetailDropDown::~TExDetailDropDown()
{
    // Disabled so that no further tick reaches KeyTimerTick while the control is torn down.
    FKeyTimer->SetEnabled(false);
}

void TExDetailDropDown::AfterConstruction()
{
    // Outside design time the base step creates the pop-up through the overridden
    // CreateDropDownForm, so the selector exists before the defaults below are set.
    TExCustomDropDown::AfterConstruction();
    FItemIndex = -1;
    FOldItemIndex = -1;
    SetAutoSize(false);
    SetEditorEnabled(true);
    // The base step left the drop-down disabled; this control turns it on.
    SetDropDownEnabled(true);
    FCurSearch.clear();
    // Both fonts are copied from the control's font once, here.
    FCaptionFont->Assign(Font());
    FNotesFont->Assign(Font());
    // Completion in Change runs only while this is true. Backspace, Escape and Delete clear it in
    // KeyDown, and any other key sets it again.
    FWorkMode = true;
}

void TExDetailDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    // The selector is owned by this control. When it is freed, the pointer is dropped, so later
    // code treats the pop-up as having no selector.
    if (Operation == opRemove && AComponent == FItemSelector)
        FItemSelector = nullptr;
}

void TExDetailDropDown::SetComponentStyle(TQVXStyle AStyle)
{
    TExCustomDropDown::SetComponentStyle(AStyle);
    // The item colours follow the component style as well as the edit.
    SetItemAppearanceStyle(FItemAppearance.get(), AStyle);
}

void TExDetailDropDown::SetSelectionColorStyle(TSelectionColorStyle Value)
{
    TExCustomDropDown::SetSelectionColorStyle(Value);
    FItemAppearance->SetColorStyle(Value);
}

// ---------------------------------------------------------------- the chosen entry

void TExDetailDropDown::ShowCaption(Integer Index)
{
    // The caller must pass a valid index; SetItemIndex and ItemSelected check the range first.
    const String Caption = FItems->Items(Index)->Caption();
    {
        // FWritingText keeps Change from completing this text. The scope restores the flag when it
        // closes, before the selection is set.
        TFlagScope Writing(FWritingText);
        SetText(Caption);
    }
    SetSelStart(0);
    SetSelLength(Length(Caption));
}

void TExDetailDropDown::SetItemIndex(Integer Value)
{
    // An unchanged index does nothing: there is no text refresh, no repaint and no OnSelect.
    if (Value == FItemIndex)
        return;
    // -1 clears the text without a repaint, selector update or OnSelect.
    if (Value == -1) {
        FItemIndex = -1;
        TFlagScope Writing(FWritingText);
        SetText(String());
        return;
    }
    // Any other out-of-range value is ignored. For example, 5 with three items leaves both the
    // entry and the text as they were.
    if (Value < 0 || Value >= FItems->Count())
        return;
    FItemIndex = Value;
    ShowCaption(Value);
    Invalidate();
    // The open selector's panel is repainted so that its selected-colour cell (see StateColor)
    // follows the new entry.
    if (FItemSelector)
        FItemSelector->Panel()->Invalidate();
    if (OnSelect)
        OnSelect(this);
}

void TExDetailDropDown::SelectFirst()
{
    if (FItems->Count() > 0)
        SetItemIndex(0);
}

void TExDetailDropDown::SelectLast()
{
    if (FItems->Count() > 0)
        SetItemIndex(FItems->Count() - 1);
}

void TExDetailDropDown::SelectNext()
{
    // While the pop-up is open, only the selector's highlight moves and the pop-up stays open (see
    // SelectCell). While it is closed, the entry itself moves and stops at the last item.
    if (DroppedDown() && FItemSelector) {
        StepSelector(1);
        return;
    }
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex + 1 < FItems->Count())
        SetItemIndex(FItemIndex + 1);
}

void TExDetailDropDown::SelectPrevious()
{
    if (DroppedDown() && FItemSelector) {
        StepSelector(-1);
        return;
    }
    // With no entry chosen, moving back also picks the first item.
    if (FItemIndex < 0)
        SelectFirst();
    else if (FItemIndex > 0)
        SetItemIndex(FItemIndex - 1);
}

void TExDetailDropDown::SelectCell(Integer V)
{
    // V is checked against the selector's cell count. A step past either end, such as -1 or Count,
    // is ignored.
    if (!FItemSelector || V < 0 || V >= FItemSelector->Items()->Count())
        return;
    // FInternalCall tells ItemSelected that the change comes from the control, so the pop-up is
    // not closed.
    TFlagScope Internal(FInternalCall);
    FItemSelector->SetItemIndex(V);
}

void TExDetailDropDown::StepSelector(Integer Delta)
{
    const Integer Current = FItemSelector->ItemIndex();
    // For example, current 3 with Delta -1 gives cell 2, while current -1 gives cell 0 whichever
    // way the step goes.
    SelectCell(Current < 0 ? 0 : Current + Delta);
    Invalidate();
}

// ---------------------------------------------------------------- the pop-up

void TExDetailDropDown::CreateDropDownForm()
{
    TExCustomDropDown::CreateDropDownForm();
    // The selector is made only once: it is owned by this control and parented to the pop-up form.
    // Later calls only refresh its colour and panel.
    if (!FItemSelector) {
        FItemSelector = new TExCustomItemSelector(this);
        FItemSelector->SetParent(DropDownForm());
        FItemSelector->SetSelectorType(stImage);
        FItemSelector->SetBounds(0, 0, FItemSelector->Width(), 150);
        FItemSelector->OnDrawItem = [this](TObject* Sender, TCanvas* Canvas, const TRect& R, Integer Index) {
            DrawItem(Sender, Canvas, R, Index);
        };
        FItemSelector->OnItemSize = [this](TObject* Sender, TSize& ASize) { ItemSize(Sender, ASize); };
        FItemSelector->OnResize = [this](TObject*) {
            if (FItemSelector)
                FItemSelector->UpdateSelectorPanel();
        };
    }
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->UpdateSelectorPanel();
    // SetControl records the selector's size for the base sizing and places it in the form with
    // client alignment.
    SetControl(FItemSelector);
}

void TExDetailDropDown::FillSelector()
{
    TSelectorItems* Cells = FItemSelector->Items();
    Cells->Clear();
    for (Integer I = 0; I < FItems->Count(); ++I) {
        TDetailItem* Item = FItems->Items(I);
        TSelectorItem* Cell = Cells->Add();
        Cell->SetCaption(Item->Caption());
        Cell->SetImage(Item->Image());
        Cell->SetImageIndex(Item->ImageIndex());
    }
}

void TExDetailDropDown::InitSelector()
{
    if (!FItemSelector)
        return;
    // The handler is detached while the cells are rebuilt and the index restored, so those changes
    // do not count as a choice. It is attached again at the end.
    FItemSelector->OnItemSelect = nullptr;
    FItemSelector->SetColumns(1);
    FItemSelector->SetImages(Images());
    FItemSelector->SetItemLayout(Layout());
    FItemSelector->SetColor(DropDownColor());
    FItemSelector->SetItemAppearance(FItemAppearance.get());
    FillSelector();
    FItemSelector->UpdateSelectorPanel();
    FItemSelector->SetItemIndex(FItemIndex);
    FItemSelector->OnItemSelect = [this](TObject* Sender) { ItemSelected(Sender); };
}

void TExDetailDropDown::DoBeforeDropDown()
{
    TExCustomDropDown::DoBeforeDropDown();
    // The base DoShowDropDown calls this step before the form is shown, so the cells are filled
    // and the chosen entry is highlighted on opening.
    InitSelector();
    // The entry at opening is kept so that a cancelled pop-up can return to it in DoHideDropDown.
    FOldItemIndex = FItemIndex;
}

void TExDetailDropDown::DoShowDropDown()
{
    TExCustomDropDown::DoShowDropDown();
    // An OnDropDown handler may have refused the opening; nothing more is done then.
    if (!DroppedDown() || !FItemSelector)
        return;
    // The cells are measured again now that the scroll bars are known.
    FItemSelector->UpdateSelectorPanel();
    FItemSelector->ScrollItemInView(FItemSelector->ItemIndex());
    if (FItemSelector->CanFocus())
        FItemSelector->SetFocus();
}

void TExDetailDropDown::UpdateDropDownSize()
{
    if (FItemSelector) {
        // The alignment is cleared first so that the width and height set here hold instead of
        // following the form.
        FItemSelector->SetAlign(alNone);
        if (DropDownWidth() <= 0)
            FItemSelector->SetWidth(Width());
        if (DropDownHeight() <= 0)
            FItemSelector->SetHeight(100);
        // The pop-up takes the selector's size as it stands now.
        SetControl(nullptr);
        SetControl(FItemSelector);
    }
    TExCustomDropDown::UpdateDropDownSize();
}

void TExDetailDropDown::DropDownResized()
{
    if (FItemSelector)
        FItemSelector->UpdateSelectorPanel();
}

void TExDetailDropDown::ItemSelected(TObject*)
{
    // An index outside the items, such as -1 after the cells were cleared, is ignored.
    const Integer Selection = FItemSelector ? FItemSelector->ItemIndex() : -1;
    if (Selection < 0 || Selection >= FItems->Count())
        return;
    SetItemIndex(Selection);
    // SetItemIndex skips an unchanged index, so the caption is written here anyway. Picking the
    // current entry again still restores its text.
    ShowCaption(Selection);
    // A change made by the control keeps the pop-up open; a user's pick closes it without
    // cancelling.
    if (!FInternalCall)
        DoHideDropDown(false);
}

void TExDetailDropDown::DoHideDropDown(bool Cancel)
{
    // Read before the base hides the form, whose OnHide then clears the dropped-down state.
    const bool WasOpen = DroppedDown();
    TExCustomDropDown::DoHideDropDown(Cancel);
    // Only a cancelled opening goes back; Escape on the closed control
    // keeps the entry.
    if (Cancel && WasOpen && FItemSelector && FOldItemIndex != -1)
        SetItemIndex(FOldItemIndex);
}

// ---------------------------------------------------------------- cells

void TExDetailDropDown::ItemSize(TObject*, TSize& ASize)
{
    // The cell width comes from the explicit pop-up width, else the form's width, else the
    // control's width.
    Integer W = DropDownWidth() > 0 ? DropDownWidth() : DropDownForm() ? DropDownForm()->Width() : Width();
    if (FItemSelector && FItemSelector->VertScrollBar()->IsScrollBarVisible())
        W -= GetSystemMetrics(SM_CXVSCROLL);
    // For example, a 200-pixel form with a 17-pixel scroll bar and 1-pixel borders gives 200 - 17
    // - 6 = 177.
    W -= 2 * GetSystemMetrics(SM_CXBORDER) + 4;
    ASize = {W, ItemHeight()};
}

TColor TExDetailDropDown::StateColor(TColor Color, Integer Index) const
{
    // The chosen entry takes precedence over the hot cell; any other cell keeps the font's colour.
    if (Index == FItemIndex)
        return FItemAppearance->ColorSelectedText();
    if (FItemSelector && Index == FItemSelector->ItemHot())
        return FItemAppearance->ColorHotText();
    return Color;
}

void TExDetailDropDown::DrawItemImage(TCanvas* Canvas, TDetailItem* Item, TRect& R)
{
    // A picture of the item's own takes precedence over the image-list index. Without a caption
    // the image is centred horizontally; otherwise it sits 2 pixels from the left. It is always
    // centred vertically.
    const bool NoCaption = Item->Caption().isEmpty();
    const auto Place = [&](Integer W, Integer H) {
        const Integer X = NoCaption ? R.Left + (R.Width() - W) / 2 : R.Left + 2;
        return TPoint(X, R.Top + (R.Height() - H) / 2);
    };
    TGraphic* G = Item->Image()->Graphic();
    if (G && !G->Empty()) {
        if (auto* B = dynamic_cast<TBitmap*>(G)) {
            B->SetTransparent(true);
            B->SetTransparentMode(tmAuto);
        }
        const TPoint P = Place(G->Width(), G->Height());
        Canvas->Draw(P.X, P.Y, G);
        // R.Left moves past the image plus a 4-pixel gap, so the text starts after it.
        R.Left += G->Width() + 4;
    } else if (Images() && Item->ImageIndex() >= 0) {
        const TPoint P = Place(Images()->Width(), Images()->Height());
        Images()->Draw(Canvas, P.X, P.Y, Item->ImageIndex(), true);
        R.Left += Images()->Width() + 4;
    }
}

void TExDetailDropDown::DrawItem(TObject*, TCanvas* Canvas, const TRect& Cell, Integer Index)
{
    // When set, the handler replaces all the cell drawing, and the index is not checked.
    if (OnDrawSelectedImage) {
        OnDrawSelectedImage(this, Canvas, Cell);
        return;
    }
    if (Index < 0 || Index >= FItems->Count())
        return;
    TDetailItem* Item = FItems->Items(Index);
    // Texts of any length stay in their cell.
    Canvas->SaveClipping();
    Canvas->IntersectClipRect(Cell);
    TRect R = Cell;
    DrawItemImage(Canvas, Item, R);
    Canvas->Font()->Assign(FCaptionFont.get());
    Canvas->Font()->SetColor(StateColor(FCaptionFont->Color(), Index));
    Canvas->Brush()->SetStyle(bsClear);
    // The text area is inset 4 pixels at each side and 2 at the top.
    R = TRect(R.Left + 4, R.Top + 2, R.Right - 4, R.Bottom);
    TRect CaptionRect = R;
    // The caption stays on one line and ends in an ellipsis when it is too long; DT_NOPREFIX keeps
    // an & literal.
    DrawText(Canvas, Item->Caption(), CaptionRect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (!Item->Notes().isEmpty()) {
        // Measured while the caption font is still selected, so the notes start one caption line
        // below the caption's top.
        R.Top += Canvas->TextHeight(QStringLiteral("gh"));
        Canvas->Font()->Assign(FNotesFont.get());
        Canvas->Font()->SetColor(StateColor(FNotesFont->Color(), Index));
        // The notes are drawn as mini-HTML into whatever remains of the cell.
        RenderDropDownHTML(Canvas, Item->Notes(), R, Images(), false, false, true, nullptr, nullptr);
    }
    Canvas->RestoreClipping();
}

// ---------------------------------------------------------------- keys

void TExDetailDropDown::KeyTimerTick()
{
    FKeyTimer->SetEnabled(false);
    FCurSearch.clear();
}

void TExDetailDropDown::KeySearch(Word Key)
{
    // The modifier keys alone are no part of a search.
    if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU || Key == VK_CAPITAL)
        return;
    // Letter keys carry their upper-case code, so typing "a" searches for "A".
    FCurSearch += QChar(Key);
    {
        TFlagScope Internal(FInternalCall);
        // FInternalCall keeps the lookup's selection from closing the pop-up.
        FItemSelector->LookupItem(FCurSearch);
    }
    // A running timer is not restarted: the search ends 500 ms after its
    // first key.
    if (!FKeyTimer->Enabled())
        FKeyTimer->SetEnabled(true);
}

bool TExDetailDropDown::SelectorKey(Word Key)
{
    const bool Open = DroppedDown();
    const auto Page = [&](bool Down) {
        if (!FItemSelector)
            return;
        // The cells are rebuilt first when their count no longer matches the items.
        if (FItemSelector->Items()->Count() != FItems->Count())
            InitSelector();
        // For example, with 20 items, 5 visible cells and cell 17 current, Page Down goes to
        // min(22, 19) = 19. From -1, Page Up gives max(-6, 0) = 0.
        const Integer N = FItemSelector->GetVisibleItemCount();
        if (N < 1)
            return;
        const Integer Current = FItemSelector->ItemIndex();
        if (Down)
            SelectCell(std::min(Current + N, FItems->Count() - 1));
        else
            SelectCell(std::max(Current - N, 0));
    };
    switch (Key) {
    case VK_PRIOR: Page(false); break;
    case VK_NEXT: Page(true); break;
    case VK_END:
    case VK_HOME:
        // While the pop-up is open, Home and End move the selector. While it is closed, they pick
        // the first or last entry, but only when the edit is not editable; otherwise they stay
        // caret keys.
        if (Open && FItemSelector) {
            TFlagScope Internal(FInternalCall);
            Key == VK_END ? FItemSelector->SelectLast() : FItemSelector->SelectFirst();
        } else if (!Open && !EditorEnabled())
            Key == VK_END ? SelectLast() : SelectFirst();
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (Open && !EditorEnabled() && FItemSelector) {
            TFlagScope Internal(FInternalCall);
            Key == VK_LEFT ? FItemSelector->SelectPrevious() : FItemSelector->SelectNext();
        }
        break;
    // While the pop-up is open Up steps the selector; while it is closed it moves the entry.
    case VK_UP: Key == VK_UP && Open ? StepSelector(-1) : SelectPrevious(); break;
    default:
        if (Key == VK_DOWN) {
            Open ? StepSelector(1) : SelectNext();
        } else if (GetKeyState(VK_CONTROL) >= 0 && FItemSelector) {
            KeySearch(Key);
        }
        break;
    }
    const bool Moves = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP ||
                       Key == VK_DOWN;
    // Only movement keys are swallowed, and only while the pop-up is open. Home, End and search
    // keys still reach the edit.
    return Open && Moves;
}

void TExDetailDropDown::WMKeyDown(TWMKey& Message)
{
    // With Alt held nothing is intercepted, so Alt+Up and Alt+Down reach the base toggle.
    if (Enabled() && GetKeyState(VK_MENU) >= 0 && SelectorKey(Message.CharCode)) {
        Message.CharCode = 0;
        Message.Result = 1;
        return;
    }
    TExCustomDropDown::WMKeyDown(Message);
}

void TExDetailDropDown::WriteText(const String& Text)
{
    TFlagScope Writing(FWritingText);
    SetPlainText(Text);
}

String TExDetailDropDown::MatchCaseText(const String& S) const
{
    // Without MatchCase both sides are upper-cased, so "ab" matches "ABC".
    return MatchCase() ? S : S.toUpper();
}

void TExDetailDropDown::Change()
{
    // Cleared on every change, so KeyUp applies only a completion made by the last change.
    FItemChange = false;
    TExCustomDropDown::Change();
    // Completion is skipped at design time, after a deleting key, and while the control writes the
    // text itself.
    if (ComponentState().Contains(csDesigning) || !FWorkMode || FWritingText)
        return;
    SetModified(GetText() != FOldValue);
    // The typed part is the text before the caret. A completion leaves the caret at the end of
    // this part.
    const String Typed = GetText().left(SelStart());
    // Nothing typed would match every caption.
    if (FItems->Count() == 0 || Typed.isEmpty())
        return;
    const String Key = MatchCaseText(Typed);
    for (Integer I = 0; I < FItems->Count(); ++I) {
        const String Caption = FItems->Items(I)->Caption();
        if (!MatchCaseText(Caption).startsWith(Key))
            continue;
        // For example, typed "ap" with caption "Apple" gives Key "AP" and Completed "ap" + "ple".
        // The typed case is kept, and at most 255 characters are added from the caption.
        const String Completed = Typed + Caption.mid(Key.size()).left(255);
        WriteText(Completed);
        // The entry is set directly, without OnSelect. FItemIdx keeps it for KeyUp, which then
        // makes the choice through SetItemIndex.
        FItemIndex = I;
        FItemIdx = I;
        FItemSel = Integer(Key.size());
        FItemChange = true;
        SetSelStart(Integer(Typed.size()));
        // The added tail ("ple" above) is selected, so the next typed character replaces it.
        SetSelLength(Integer(Completed.size() - Typed.size()));
        return;
    }
    // With no match, any earlier completion tail is cut off and the caret goes to the end of the
    // typed part.
    if (GetText() != Typed)
        WriteText(Typed);
    SetSelStart(Integer(Typed.size()));
    SetSelLength(0);
}

void TExDetailDropDown::KeyDown(Word& Key, TShiftState Shift)
{
    const bool HasItems = FItems->Count() > 0;
    if (HasItems) {
        // Completion goes off, so deleting a completed tail is not undone by completing it again.
        if (Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE) {
            FWorkMode = false;
        } else if (Key == VK_RETURN) {
            // Enter picks an item only on an exact, case-sensitive caption match. Change runs
            // afterwards with the text written under FWritingText.
            const Integer Index = FItems->IndexOf(GetText());
            if (Index >= 0) {
                {
                    TFlagScope Writing(FWritingText);
                    SetText(FItems->Items(Index)->Caption());
                }
                SetItemIndex(Index);
                Change();
            }
        } else {
            FWorkMode = true;
        }
    }
    TExCustomDropDown::KeyDown(Key, Shift);
    // The base may have restored the old text on Escape; if that text is a caption, its item
    // becomes the entry.
    if (HasItems && Key == VK_ESCAPE) {
        const Integer Index = FItems->IndexOf(GetText());
        if (Index >= 0)
            SetItemIndex(Index);
    }
}

void TExDetailDropDown::KeyUp(Word& Key, TShiftState Shift)
{
    // A completion from the last change becomes the chosen entry on key release, and OnSelect is
    // raised there.
    if (FItemChange) {
        SetItemIndex(FItemIdx);
        FItemChange = false;
    }
    TExCustomDropDown::KeyUp(Key, Shift);
}
