/*
 * A drop-down whose pop-up is a grid of items with several columns; the text of FLookupColumn is
 * the edit's value. FItemIndex changes through the arrow and page keys in the edit, rows picked in
 * the grid, characters typed into the list (LookupChar) and completion as the edit is typed into
 * (Change, then Complete), which matches against FLookupItems built in Loaded. Code-set text goes
 * through SetOwnText, whose flag makes Change skip completion. DoBeforeDropDown records the index
 * and text; DoHideDropDown restores them on cancel or otherwise takes the grid's row. Grid row N
 * holds item N - 1, as row 0 is not an item.
 */
#include "grid/dropdown/ExMultiColumnDropDown.h"
#include "grid/dropdown/FlagScope.h"

#include "rtl/ImgList.h"

#include <QLineEdit>

#include <algorithm>

namespace exmulticolumn {

namespace {

// Items moved by PgUp and PgDn in the edit.
constexpr Integer ItemsPerPage = 10;
// The longest completed rest of an entry.
constexpr Integer MaxCompletedRest = 255;

bool AltDown()
{
    // The high bit set means the key is held.
    return GetKeyState(VK_MENU) < 0;
}

} // namespace

// ---------------------------------------------------------------- columns and items

TDropDownColumn::TDropDownColumn(TCollection* ACollection)
    : TCollectionItem(ACollection), FFont(std::make_unique<TFont>())
{
}

TDropDownColumn::~TDropDownColumn() = default;

void TDropDownColumn::Assign(TPersistent* Source)
{
    // Sources of another type go to the base Assign.
    auto* Other = dynamic_cast<TDropDownColumn*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    FWidth = Other->Width();
    FColor = Other->Color();
    FAlignment = Other->Alignment();
    FEllipsis = Other->Ellipsis();
    FFont->Assign(Other->Font());
    FColumnType = Other->ColumnType();
    FHeader = Other->Header();
    FWordwrap = Other->Wordwrap();
    FAutoSize = Other->AutoSize();
    Changed(false);
}

Integer TDropDownColumns::TotalWidth() const
{
    Integer Total = 0;
    for (int I = 0; I < Count(); ++I)
        Total += std::max(Items(I)->Width(), 0);
    return Total;
}

TDropDownItem::TDropDownItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FText(std::make_unique<TStringList>())
{
}

TDropDownItem::~TDropDownItem() = default;

void TDropDownItem::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TDropDownItem*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    FImageIndex = Other->ImageIndex();
    FText->Assign(Other->Text());
    Changed(false);
}

String TDropDownItem::ColumnText(Integer Column) const
{
    // An item with fewer strings than Column gives an empty text.
    return HasColumn(Column) ? FText->Strings(Column) : String();
}

Integer TDropDownItems::IndexInColumn(Integer Column, const String& Value) const
{
    for (int I = 0; I < Count(); ++I) {
        const TDropDownItem* Item = Items(I);
        // The first item whose text is exactly equal wins; -1 when none is.
        if (Item->HasColumn(Column) && Item->Text()->Strings(Column) == Value)
            return I;
    }
    return -1;
}

// ---------------------------------------------------------------- construction

TExMultiColumnDropDown::TExMultiColumnDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner),
      FColumns(std::make_unique<TDropDownColumns>(this)),
      FItems(std::make_unique<TDropDownItems>(this)),
      FHeaderFont(std::make_unique<TFont>()),
      FLookupItems(std::make_unique<TStringList>())
{
}

TExMultiColumnDropDown::~TExMultiColumnDropDown() = default;

void TExMultiColumnDropDown::AfterConstruction()
{
    TExCustomDropDown::AfterConstruction();
    FColumnSizing = false;
    FLookupColumn = 0;
    FHeaderColorTo = TColor(0x808080);
    FHeaderColor = clWhite;
    FHeaderHeight = 25;
    FLineColor = TColor(0xC0C0C0);
    SetDropDownColor(clWhite);
    SetDropDownHeight(200);
    // Nothing chosen at start; FWorkMode true lets typing complete.
    FItemIndex = -1;
    FOldItemIndex = -1;
    FWorkMode = true;
    FLookupEntry.clear();
    FMatchCase = false;
    FMatchStart = true;
    SetAutoSelect(true);
    FDropDownAutoWidth = true;
    SetSelectionColorStyle(scOffice2007);
    FSelectionTextColor = clBlack;
    FColumnSizeWithDropDown = true;
    FDropDownRowHeight = 22;
}

void TExMultiColumnDropDown::CreateDropDownForm()
{
    TExCustomDropDown::CreateDropDownForm();
    // The grid is made once, and only when there is a form to hold it.
    if (FExColGrid || !DropDownForm())
        return;
    FExColGrid = new TExColGrid(this);
    FExColGrid->SetParent(DropDownForm());
    FExColGrid->SetExDropDown(this);
    FExColGrid->SetBounds(0, 0, FExColGrid->Width(), 180);
    FExColGrid->SetColor(DropDownColor());
}

void TExMultiColumnDropDown::PlaceDropDownControl()
{
    // The grid is handed to the base each time it is placed.
    if (FExColGrid)
        SetControl(FExColGrid);
    TExCustomDropDown::PlaceDropDownControl();
}

void TExMultiColumnDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FExColGrid)
        FExColGrid = nullptr;
}

void TExMultiColumnDropDown::Loaded()
{
    TExCustomDropDown::Loaded();
    // FLookupItems holds the lookup column as loaded; completion and Enter match against it, not
    // against FItems.
    BuildLookupItems();
}

void TExMultiColumnDropDown::Assign(TPersistent* Source)
{
    TExCustomDropDown::Assign(Source);
    auto* S = dynamic_cast<TExMultiColumnDropDown*>(Source);
    if (!S)
        return;
    FCaseSensitive = S->FCaseSensitive;
    FDropDownAutoWidth = S->FDropDownAutoWidth;
    FDropDownRowHeight = S->FDropDownRowHeight;
    FLineColor = S->FLineColor;
    FFixedLineColor = S->FFixedLineColor;
    FColumnSizing = S->FColumnSizing;
    FColumnSizeWithDropDown = S->FColumnSizeWithDropDown;
    FColumns->Assign(S->Columns());
    FHeaderColor = S->FHeaderColor;
    FHeaderColorTo = S->FHeaderColorTo;
    FHeaderHeight = S->FHeaderHeight;
    FHeaderFont->Assign(S->HeaderFont());
    FLookupColumn = S->FLookupColumn;
    FSelectionTextColor = S->FSelectionTextColor;
    FItems->Assign(S->Items());
    FItemIndex = S->FItemIndex;
}

// ---------------------------------------------------------------- the chosen item

String TExMultiColumnDropDown::LookupText(Integer Index) const
{
    // Index is not checked here; callers pass a valid item.
    return FItems->Items(Index)->ColumnText(FLookupColumn);
}

void TExMultiColumnDropDown::SetOwnText(const String& Value)
{
    // Change returns before completion while FOwnText is held, so this text is not taken for
    // typing.
    TFlagScope Own(FOwnText);
    SetText(Value);
}

void TExMultiColumnDropDown::SetItemIndex(Integer Value)
{
    // Values past the end are ignored; a negative value, or a negative FLookupColumn, empties the
    // text, e.g. -1 clears the choice.
    if (Value >= FItems->Count())
        return;
    FItemIndex = Value;
    SetOwnText(Value >= 0 && FLookupColumn >= 0 ? LookupText(Value) : String());
}

Integer TExMultiColumnDropDown::GetItemIndex(const String& Text) const
{
    return FItems->IndexInColumn(FLookupColumn, Text);
}

void TExMultiColumnDropDown::SelectFirstItem()
{
    if (FItems->Count() > 0)
        SetItemIndex(0);
}

void TExMultiColumnDropDown::SelectLastItem()
{
    if (FItems->Count() > 0)
        SetItemIndex(FItems->Count() - 1);
}

void TExMultiColumnDropDown::SelectNextItem()
{
    if (FItems->Count() == 0)
        return;
    // With nothing chosen, both steps go to item 0; at either end they stay put.
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex < FItems->Count() - 1)
        SetItemIndex(FItemIndex + 1);
}

void TExMultiColumnDropDown::SelectPreviousItem()
{
    if (FItems->Count() == 0)
        return;
    if (FItemIndex < 0)
        SetItemIndex(0);
    else if (FItemIndex > 0)
        SetItemIndex(FItemIndex - 1);
}

void TExMultiColumnDropDown::SelectNextPage()
{
    if (FItems->Count() == 0)
        return;
    // With 25 items and index 20 the page goes to min(30, 24) = 24.
    SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + ItemsPerPage, FItems->Count() - 1));
}

void TExMultiColumnDropDown::SelectPreviousPage()
{
    if (FItems->Count() == 0)
        return;
    // Index 15 gives 5, index 7 or -1 gives 0.
    SetItemIndex(FItemIndex < ItemsPerPage ? 0 : FItemIndex - ItemsPerPage);
}

// ---------------------------------------------------------------- the pop-up

void TExMultiColumnDropDown::DoBeforeDropDown()
{
    TExCustomDropDown::DoBeforeDropDown();
    // A click outside the list cancels: the choice stays what it was.
    DropDownForm()->SetCancelOnDeActivate(true);
    // Held until DoShowDropDown ends, so GridSelectCell ignores the row changes made while placing
    // the list.
    FShowing = true;
    if (FExColGrid) {
        FExColGrid->ApplyDropDownSettings();
        FExColGrid->SetOptions(FExColGrid->Options() + TGridOptions{goThumbTracking});
        FExColGrid->SetColor(DropDownColor());
        // The handlers are set again at each opening.
        FExColGrid->OnSelectCell = [this](TObject*, Integer, Integer ARow, bool&) { GridSelectCell(ARow); };
        FExColGrid->OnSelect = [this](TObject*) { GridSelect(); };
        ShowItemIndexRow();
    }
    // Both are what a cancelled close gives back.
    FOldItemIndex = FItemIndex;
    FTextAtDrop = GetText();
}

void TExMultiColumnDropDown::ShowItemIndexRow()
{
    if (FExColGrid && FExColGrid->RowCount() > 1)
        FExColGrid->SetRow(std::clamp(FItemIndex + 1, 1, FExColGrid->RowCount() - 1));
}

void TExMultiColumnDropDown::UpdateDropDownSize()
{
    TExCustomDropDown::UpdateDropDownSize();
    if (!FDropDownAutoWidth || !FExColGrid || !DropDownForm())
        return;
    // The form gets the list's optimal width plus a border on each side.
    const Integer ListWidth = FExColGrid->GetOptimalWidth();
    FExColGrid->SetWidth(ListWidth);
    TDropDownForm* F = DropDownForm();
    F->SetBounds(F->Left(), F->Top(), ListWidth + 2 * DropDownBorderWidth(), F->Height());
    FExColGrid->SetAlign(alClient);
}

void TExMultiColumnDropDown::AdjustDropDownHeight(Integer& Height)
{
    Integer Bars = 0;
    if (DropDownHeader()->Visible())
        Bars += DropDownHeader()->Height();
    if (DropDownFooter()->Visible())
        Bars += DropDownFooter()->Height();
    // The height is snapped to whole rows: from 200 with no bars, header 25 and rows 22, (200 - 25
    // - 2) / 22 = 7 rows, so 25 + 154 + 2 = 181.
    const Integer Rows = (Height - Bars - FHeaderHeight - 2) / FDropDownRowHeight;
    Height = Bars + FHeaderHeight + Rows * FDropDownRowHeight + 2;
}

void TExMultiColumnDropDown::DoShowDropDown()
{
    try {
        TExCustomDropDown::DoShowDropDown();
    } catch (...) {
        // FShowing is reset even when the base throws.
        FShowing = false;
        throw;
    }
    if (DroppedDown() && FExColGrid) {
        // Columns are fitted only after showing, when the form's width is final.
        FitColumnsToDropDown();
        // Setting the row scrolls it into view at the bottom of the list.
        ShowItemIndexRow();
        // The list's keys choose rows.
        if (FExColGrid->CanFocus())
            FExColGrid->SetFocus();
    }
    FShowing = false;
}

void TExMultiColumnDropDown::DropDownResized()
{
    TExCustomDropDown::DropDownResized();
    FitColumnsToDropDown();
}

void TExMultiColumnDropDown::FitColumnsToDropDown()
{
    if (!FColumnSizeWithDropDown || !FExColGrid || !DropDownForm())
        return;
    FExColGrid->SetScrollBars(ssVertical);
    TDropDownColumns* Cols = FExColGrid->Columns();
    const Integer Count = std::min(Cols->Count(), FExColGrid->ColCount());
    if (Count == 0)
        return;
    // The 1 added keeps the division defined when every width is 0. Fractions are carried: widths
    // 100, 100, 100 in 200 pixels give a factor of 200/301, each 66.45 rounds to 66, and the carry
    // of 0.45, 0.90 and then 1.35 gives the third column 67.
    const double Total = 1 + Cols->TotalWidth();
    Integer Available = DropDownForm()->Width();
    // When rows are hidden the vertical bar takes room from the columns.
    if (FExColGrid->RowsHidden())
        Available -= GetSystemMetrics(SM_CXVSCROLL);
    const double Factor = Available / Total;
    double Carry = 0;
    for (Integer I = 0; I < Count; ++I) {
        const double E = Factor * std::max(Cols->Items(I)->Width(), 0);
        const Integer Rounded = Integer(Round(E));
        Carry += E - Rounded;
        Integer W = Rounded;
        if (Carry > 1) {
            ++W;
            Carry -= 1;
        }
        FExColGrid->SetColWidths(I, W);
    }
}

void TExMultiColumnDropDown::DoHideDropDown(bool Cancel)
{
    // With no visible pop-up there is nothing to take back or take over.
    if (!DropDownForm() || !DropDownForm()->Visible()) {
        TExCustomDropDown::DoHideDropDown(Cancel);
        return;
    }
    TExCustomDropDown::DoHideDropDown(Cancel);
    if (Cancel) {
        // The item from before, and the text: one that is no item stays.
        SetItemIndex(FOldItemIndex);
        if (GetText() != FTextAtDrop)
            SetText(FTextAtDrop);
    } else if (FExColGrid && FExColGrid->ConfirmSelection())
        SetItemIndex(FExColGrid->Row() - 1);
    // The next opening and cancel start from the index now held.
    FOldItemIndex = FItemIndex;
}

void TExMultiColumnDropDown::GridSelectCell(Integer ARow)
{
    // Rows reached by the wheel, or set while showing, do not change the choice.
    if (FExColGrid && !FExColGrid->MouseWheelSelection() && !FShowing)
        SetItemIndex(ARow - 1);
}

void TExMultiColumnDropDown::GridSelect()
{
    if (FExColGrid && FExColGrid->ConfirmSelection())
        SetItemIndex(FExColGrid->Row() - 1);
    // The pop-up closes as accepted before OnSelect runs.
    DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}

// ---------------------------------------------------------------- keys in the list

void TExMultiColumnDropDown::ControlKeyDown(Word& Key, TShiftState Shift)
{
    const bool Moves = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    // Moving keys stay with the grid, which moves its own row, unless Alt is held.
    if (!Moves || Shift.Contains(ssAlt))
        TExCustomDropDown::ControlKeyDown(Key, Shift);
}

void TExMultiColumnDropDown::ControlKeyUp(Word& Key, TShiftState Shift)
{
    const bool Moves = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    if (!Moves || Shift.Contains(ssAlt))
        TExCustomDropDown::ControlKeyUp(Key, Shift);
}

void TExMultiColumnDropDown::ControlKeyPress(Char& Key)
{
    // Characters 13 and 27 are Enter and Escape: without Alt they end the lookup and go no
    // further.
    if ((Key == QChar(13) || Key == QChar(27)) && !AltDown()) {
        FLookupEntry.clear();
        return;
    }
    TExCustomDropDown::ControlKeyPress(Key);
    // The character is looked up after the base has handled it; no match empties the entry.
    const Integer Found = LookupChar(Key);
    if (Found >= 0)
        ScrollToItem(Found);
    else
        FLookupEntry.clear();
}

void TExMultiColumnDropDown::ScrollToItem(Integer Index)
{
    // Indexes without a grid row are ignored.
    if (!FExColGrid || Index + 1 >= FExColGrid->RowCount())
        return;
    const Integer Row = Index + 1;
    // The list scrolls only when the row is out of view, and then the row becomes the top row.
    if (Row < FExColGrid->TopRow() || Row >= FExColGrid->TopRow() + FExColGrid->VisibleRowCount())
        FExColGrid->SetTopRow(Row);
    FExColGrid->SetCol(0);
    FExColGrid->SetRow(Row);
}

Integer TExMultiColumnDropDown::LookupChar(Char Ch)
{
    // Character 8 is Backspace: with nothing selected the entry loses its last character and is
    // shown, otherwise the selected text is removed. It returns -1, so the caller then empties the
    // entry.
    if (Ch == QChar(8)) {
        if (SelLength() == 0) {
            FLookupEntry.chop(1);
            SetOwnText(FLookupEntry);
        } else {
            String T = GetText();
            T.remove(SelStart(), SelLength());
            SetOwnText(T);
        }
        LineEdit()->end(false);
        return -1;
    }
    // Character 9 (Tab) is not added, but the current entry is looked up again.
    if (Ch != QChar(9))
        FLookupEntry += Ch;
    Integer Found = FindLookupItem(FLookupEntry);
    if (Found >= 0) {
        ShowLookupItem(Found, Length(FLookupEntry));
        return Found;
    }
    // When the whole entry matches nothing, the lookup starts over from this one character: "Ab"
    // then 'x' tries "x".
    Found = FindLookupItem(String(Ch));
    if (Found >= 0) {
        FLookupEntry = String(Ch);
        ShowLookupItem(Found, 1);
    } else {
        FLookupEntry.clear();
    }
    return Found;
}

Integer TExMultiColumnDropDown::FindLookupItem(const String& Entry) const
{
    if (Entry.isEmpty())
        return -1;
    // Uses FCaseSensitive, while Complete uses FMatchCase.
    const Qt::CaseSensitivity Sense = FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int I = 0; I < FItems->Count(); ++I) {
        const TDropDownItem* Item = FItems->Items(I);
        if (Item->HasColumn(FLookupColumn) && Item->Text()->Strings(FLookupColumn).startsWith(Entry, Sense))
            return I;
    }
    return -1;
}

void TExMultiColumnDropDown::ShowLookupItem(Integer Index, Integer Typed)
{
    FItemIndex = Index;
    const String T = LookupText(Index);
    SetOwnText(T);
    // The untyped rest is selected: "Berlin" with 2 typed gives setSelection(2, 4), selecting
    // "rlin".
    LineEdit()->setSelection(std::min(Typed, Length(T)), std::max(Length(T) - Typed, 0));
}

// ---------------------------------------------------------------- keys in the edit

void TExMultiColumnDropDown::WMKeyDown(TWMKey& Message)
{
    // The key is read before the base handles the message.
    const Word Key = Message.CharCode;
    TExCustomDropDown::WMKeyDown(Message);
    if (!Enabled() || AltDown())
        return;
    switch (Key) {
    case VK_PRIOR: SelectPreviousPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_END:
        // End and Home change the item only when the edit cannot be typed into; otherwise they
        // move the caret.
        if (!EditorEnabled())
            SelectLastItem();
        break;
    case VK_HOME:
        if (!EditorEnabled())
            SelectFirstItem();
        break;
    case VK_UP: SelectPreviousItem(); break;
    case VK_DOWN: SelectNextItem(); break;
    default: break;
    }
}

void TExMultiColumnDropDown::KeyDown(Word& Key, TShiftState Shift)
{
    if (!CanComplete()) {
        TExCustomDropDown::KeyDown(Key, Shift);
        return;
    }
    const Word Pressed = Key;
    switch (Key) {
    case VK_BACK:
    case VK_ESCAPE:
    // After an editing key the next Change does not complete, so a deleted rest is not filled in
    // again; any other key turns completion back on.
    case VK_DELETE: FWorkMode = false; break;
    case VK_RETURN:
        // With ReturnIsTab the edit has made Enter a Tab before the key
        // handlers run, so Enter arrives here only without it.
        if (const Integer I = FLookupItems->IndexOf(GetText()); I >= 0) {
            TFlagScope Own(FOwnText);
            FItemIndex = I;
            SetText(FLookupItems->Strings(I));
            Change();
        }
        break;
    default: FWorkMode = true; break;
    }
    TExCustomDropDown::KeyDown(Key, Shift);
    // After Escape the index follows the text; text that is no entry gives -1, which empties the
    // text.
    if (Pressed == VK_ESCAPE)
        SetItemIndex(FLookupItems->IndexOf(GetText()));
}

void TExMultiColumnDropDown::WMChar(TWMKey& Message)
{
    // With ReturnIsTab, Enter's character is dropped.
    if (Message.CharCode == 13 && ReturnIsTab()) {
        Message.CharCode = 0;
        return;
    }
    TExCustomDropDown::WMChar(Message);
}

void TExMultiColumnDropDown::KeyUp(Word& Key, TShiftState Shift)
{
    if (Key != VK_RETURN || !ReturnIsTab())
        TExCustomDropDown::KeyUp(Key, Shift);
    // FItemChange is left set only when Complete ran after the last Change; the completed item and
    // its selection are applied again after the base key-up, e.g. "Berlin" with FItemSel 2 selects
    // the 4 characters from 2.
    if (FItemChange) {
        SetItemIndex(FItemIdx);
        const Integer L = Length(GetText());
        LineEdit()->setSelection(std::min(FItemSel, L), std::max(L - FItemSel, 0));
    }
    FItemChange = false;
}

// ---------------------------------------------------------------- completion

void TExMultiColumnDropDown::BuildLookupItems()
{
    // A negative column or no items leaves the list as it was.
    if (FLookupColumn < 0 || FItems->Count() == 0)
        return;
    FLookupItems->BeginUpdate();
    FLookupItems->Clear();
    FLookupKeys.clear();
    FLookupKeys.reserve(std::size_t(FItems->Count()));
    for (int I = 0; I < FItems->Count(); ++I) {
        const String S = LookupText(I);
        FLookupItems->Add(S);
        // Upper-case copies at the same indexes serve the matching when case does not count.
        FLookupKeys.push_back(S.toUpper());
    }
    FLookupItems->EndUpdate();
}

void TExMultiColumnDropDown::Change()
{
    // Cleared at every change, so Complete must run after it to leave it set.
    FItemChange = false;
    TExCustomDropDown::Change();
    // No completion while designing, after editing keys or for text the code set.
    if (ComponentState().Contains(csDesigning) || !FWorkMode || FOwnText)
        return;
    // The text is compared with a value that is never assigned: any text
    // counts as a change.
    SetModified(!GetText().isEmpty());
    Complete();
}

void TExMultiColumnDropDown::Complete()
{
    // Only the part before the caret counts as typed, so a selected completed rest is left out.
    const String Typed = GetText().left(SelStart());
    // An empty typed part would match every entry.
    if (Typed.isEmpty())
        return;
    const String Key = FMatchCase ? Typed : Typed.toUpper();
    const auto Matches = [&](int I) {
        return FMatchCase ? FLookupItems->Strings(I).startsWith(Key) : FLookupKeys[std::size_t(I)].startsWith(Key);
    };
    for (int I = 0; I < FLookupItems->Count(); ++I) {
        if (!Matches(I))
            continue;
        // The rest of the first matching entry, at most 255 characters.
        const String Rest = FLookupItems->Strings(I).mid(Key.size(), MaxCompletedRest);
        // Setting the text runs Change, which clears FItemChange.
        SetOwnText(Typed + Rest);
        FItemIndex = I;
        FItemIdx = I;
        FItemSel = Length(Typed);
        FItemChange = true;
        // A negative length selects backward from the end: "Be" completed to "Berlin" selects
        // "rlin" with the caret after "Be".
        LineEdit()->setSelection(Length(Typed) + Length(Rest), -Length(Rest));
        return;
    }
    // No match: the text is cut back to the typed part and the caret goes to its end.
    SetOwnText(Typed);
    LineEdit()->end(false);
}

} // namespace exmulticolumn
