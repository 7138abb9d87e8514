// The grid's drop-down cell editors: the family's keys, changes, exit and
// caret; and the grid's side of these editors, which fills one from its
// cell and writes its result back.
#include "grid/control/ExGrid_DropDownEditors.h"
#include "grid/control/ExGrid_Editors.h"

#include "grid/control/ExGrid_Graphic.h"
#include "grid/control/ExGrid_Settings.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace {

TExStringGrid* GridOwner(TComponent* AOwner)
{
    auto* Grid = dynamic_cast<TExStringGrid*>(AOwner);
    if (!Grid)
        throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    return Grid;
}

void GridTakesFocus(TExStringGrid* Grid)
{
    if (Grid->CanFocus())
        Grid->SetFocus();
}

// Alt as the key event says or as the keyboard stands.
bool AltIn(TShiftState Shift)
{
    return Shift.Contains(ssAlt) || GetKeyState(VK_MENU) < 0;
}

// Alt+Up and Alt+Down are the pop-up's own keys (they open and close it),
// never the grid's commit and move.
bool IsPopupToggleKey(Word Key, TShiftState Shift)
{
    return (Key == VK_UP || Key == VK_DOWN) && AltIn(Shift);
}

bool IsPageOrLineKey(Word Key)
{
    return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
}

} // namespace

// ---------------------------------------------------------------- the family

template <class TBase, bool KeysToBase, bool PressesToBase>
TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::TGridDropDownEditor(TComponent* AOwner)
    : TBase(GridOwner(AOwner)), FGrid(static_cast<TExStringGrid*>(AOwner))
{
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::BaseKeyDown(Word& Key, TShiftState Shift)
{
    if constexpr (KeysToBase)
        TBase::KeyDown(Key, Shift);
    else
        TExCustomDropDown::KeyDown(Key, Shift);
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::BaseKeyPress(Char& Key)
{
    if constexpr (PressesToBase)
        TBase::KeyPress(Key);
    else
        TExCustomDropDown::KeyPress(Key);
}

template <class TBase, bool KeysToBase, bool PressesToBase>
bool TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::IsSpecialKey(Word Key, TShiftState Shift) const
{
    switch (Key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_UP:
    case VK_DOWN: return !IsPopupToggleKey(Key, Shift);
    default: return false;
    }
}

template <class TBase, bool KeysToBase, bool PressesToBase>
bool TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::Commit(bool SelectAll)
{
    const String T = CellText();
    const bool Taken = TakesText(T);
    if (Taken && FGrid->ValidateEditorText(T))
        return true;
    RestoreText(Taken ? FGrid->FNewCellText : FGrid->FCellCache);
    if (!Taken)
        FGrid->EditorShowsCellValue();
    if (SelectAll)
        this->LineEdit()->selectAll();
    else
        this->LineEdit()->end(false);
    this->Repaint();
    return false;
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::KeyDown(Word& Key, TShiftState Shift)
{
    Forced = false;
    if (LeavesForGridJump(FGrid, Key, Shift)) {
        Key = 0;
        return;
    }
    WorkMode = Key != VK_BACK && Key != VK_DELETE;
    if (!IsSpecialKey(Key, Shift)) {
        BaseKeyDown(Key, Shift);
        // Alt+Up or Alt+Down toggled the pop-up: the key stays with the
        // editor instead of moving the grid's row.
        if (IsPopupToggleKey(Key, Shift))
            Key = 0;
        return;
    }
    TExStringGrid* G = FGrid;
    if (Key == VK_ESCAPE) {
        // The cell as it was when editing began: the grid's current-cell
        // text is the editor's while it shows, the memo hands its text to
        // the cell as it changes, and writing back may reformat it (the
        // calculator's precision).
        const Integer RealC = G->RealColIndex(G->Col()), R = G->Row();
        const String Stored = G->FCellCache;
        G->CancelEditorValue();
        RestoreText(Stored);
        G->HideInplaceEdit();
        if (R < G->RowCount())
            G->EditorToCell(RealC, R, Stored);
        GridTakesFocus(G);
        return;
    }
    bool Committed = false;
    if (CommitKey(Key)) {
        if (G->EditorChanged())
            BeforeCommit(Key);
        if (!Commit(true)) {
            Key = 0;
            G->FNoAutoAdvance = true;
            return;
        }
        String Stored;
        G->GetCurrentCell(Stored);
        RestoreText(Stored);
        Committed = true;
    }
    if (Key == VK_TAB && (G->HasCellValidation() || !TakesText(CellText()))) {
        if (!Commit(false)) {
            Key = 0;
            return;
        }
        Committed = true;
        if (G->Options().Contains(goTabs)) {
            ClosePopupKeepingCell();
            G->HideInplaceEdit();
            GridTakesFocus(G);
            G->TabToNextCell(Shift.Contains(ssShift));
            return;
        }
        PostMessage(G->Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    if (this->DroppedDown()) {
        if (Committed)
            ClosePopupKeepingCell();
        G->HideInplaceEdit();
        if (IsPageOrLineKey(Key))
            Key = 0;
    } else if (Key == VK_END) {
        BaseKeyDown(Key, Shift);
        return;
    }
    G->DoneInplaceEdit(Key, Shift);
    if (G->Navigation()->AdvanceOnEnter() && G->Navigation()->AdvanceAutoEdit())
        G->ShowInplaceEdit();
    Key = 0;
    BaseKeyDown(Key, Shift);
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::ClosePopupKeepingCell()
{
    // The pop-up closes as the end of the edit closes it, which may put
    // back the text from before its opening; the cell holds the committed
    // value now, and the editor shows it as it closes.
    if (!this->DroppedDown())
        return;
    String Stored;
    FGrid->GetCurrentCell(Stored);
    FGrid->CloseDropDownOf(FGrid->FEditControlType);
    RestoreText(Stored);
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::KeyPress(Char& Key)
{
    if (FGrid->OnKeyPress)
        FGrid->OnKeyPress(this, Key);
    if (Key == QChar(27) || Key == QChar(13) || Key == QChar(9))
        Key = QChar(0);
    BaseKeyPress(Key);
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::Change()
{
    TBase::Change();
    if (FGrid && !FGrid->FNoEditChange && FGrid->OnEditChange)
        FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), this->GetText());
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::DoBeforeDropDown()
{
    TBase::DoBeforeDropDown();
    if (FGrid && FGrid->EditCtrl == this)
        FGrid->EditorPopupOpens();
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::DoHideDropDown(bool Cancel)
{
    // A cancelled pop-up that shows the value from before its opening again
    // (a list's text of no item) leaves the edit as unchanged as it was.
    TBase::DoHideDropDown(Cancel);
    if (Cancel && FGrid && FGrid->EditCtrl == this)
        FGrid->EditorPopupCancelled();
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::DoExit()
{
    // Focus that goes into the editor's own pop-up stays with the edit;
    // leaving it otherwise takes the value as Enter does (a click on
    // another cell takes the focus before the grid sees the press). The
    // handler's refusal keeps the editor open; a text the editor does not
    // take is refused and the edit moves on with the cell's own value.
    if (InOwnPopup())
        return TBase::DoExit();
    const bool Taken = TakesText(CellText());
    if (!FGrid->EditorExitChecks() || Commit(FGrid->Navigation()->EditSelectAll()) || !Taken)
        FGrid->EditorLostFocus();
    TBase::DoExit();
}

template <class TBase, bool KeysToBase, bool PressesToBase>
bool TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::InOwnPopup() const
{
    TDropDownForm* Popup = this->DropDownForm();
    if (this->DroppedDown() || (Popup && Popup->Visible()))
        return true;
    QWidget* Focus = QApplication::focusWidget();
    return Popup && Focus && Popup->Handle()->isAncestorOf(Focus);
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::CMWantSpecialKey(TCMWantSpecialKey& Message)
{
    const Word Key = Message.CharCode;
    // Escape is the family's own (it puts back the cell's text), also while
    // the pop-up is open: the drop-down's undo would hand it to the grid.
    if (Key == VK_ESCAPE) {
        Message.Result = 1;
        return;
    }
    TBase::CMWantSpecialKey(Message);
    // Tab checks the text where the grid checks cells, and refuses a text
    // the editor does not take: the editor stays, as after Enter.
    if (Key == VK_TAB && (FGrid->HasCellValidation() || !TakesText(CellText())))
        Message.Result = 1;
    if (ClaimsEnterAndEscape() && Key == VK_RETURN)
        Message.Result = 1;
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::WMSetFocus(TMessage& Message)
{
    TBase::WMSetFocus(Message);
    if (CaretAtClick() && FGrid->LButFlg)
        PlaceCaretAtClick();
}

template <class TBase, bool KeysToBase, bool PressesToBase>
void TGridDropDownEditor<TBase, KeysToBase, PressesToBase>::PlaceCaretAtClick()
{
    const TPoint P = this->ScreenToClient(Mouse->CursorPos());
    if (P.X < 0 || P.Y < 0 || P.X >= this->Width() || P.Y >= this->Height())
        return;
    // The line edit scrolls its text when it paints: the point is read in
    // the layout it shows now, not in the one it last painted.
    this->LineEdit()->repaint();
    const Integer At = this->CharFromPos(P);
    if (At == -1)
        return;
    this->SetSelStart(At);
    this->SetSelLength(0);
    FGrid->LButFlg = false;
}

template class TGridDropDownEditor<TExTrackBarDropDown, false, false>;
template class TGridDropDownEditor<TExMemoDropDown, false, false>;
template class TGridDropDownEditor<TExCalculatorDropdown, false, true>;
template class TGridDropDownEditor<TExTimePickerDropDown, true, false>;
template class TGridDropDownEditor<TExDetailDropDown, true, false>;
template class TGridDropDownEditor<exmulticolumn::TExMultiColumnDropDown, true, true>;
template class TGridDropDownEditor<exgriddropdown::TCustomExGridDropDown, true, true>;
template class TGridDropDownEditor<TExColorPickerDropDown, true, false>;
template class TGridDropDownEditor<TExImagePickerDropDown, false, false>;

// ---------------------------------------------------------------- the members

TGridTimepickerDropDown::TGridTimepickerDropDown(TComponent* AOwner) : TGridDropDownEditor(AOwner)
{
    SetFocusDraw(false);
}

void TGridColorDropDown::Filled(TColor CellColor)
{
    FCellColor = CellColor;
    SetSelectedColor(CellColor);
}

void TGridColorDropDown::DoHideDropDown(bool Cancel)
{
    TGridDropDownEditor::DoHideDropDown(Cancel);
    if (Cancel)
        SetSelectedColor(FCellColor);
}

bool TGridColorDropDown::IsSpecialKey(Word Key, TShiftState Shift) const
{
    if (DroppedDown())
        return Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE;
    return Key == VK_HOME || TGridDropDownEditor::IsSpecialKey(Key, Shift);
}

// ---------------------------------------------------------------- the grid's side

namespace {

template <auto Getter>
TExCustomDropDown* EditorBy(TExStringGrid* Grid)
{
    return (Grid->*Getter)();
}

// The drop-down kinds and the editor each opens: the one list the grid
// shows, fills and closes them by. A new kind, appended to TEditorType
// (its ordinals are streamed), becomes a drop-down by its line here.
struct TDropDownKind {
    TEditorType Kind;
    TExCustomDropDown* (*Editor)(TExStringGrid*);
};
constexpr TDropDownKind DropDownKinds[] = {
    {edTrackbarDropDown, EditorBy<&TExStringGrid::GetTrackbarDropDown>},
    {edMemoDropDown, EditorBy<&TExStringGrid::GetMemoDropDown>},
    {edCalculatorDropDown, EditorBy<&TExStringGrid::GetCalculatorDropDown>},
    {edTimePickerDropDown, EditorBy<&TExStringGrid::GetTimePickerDropDown>},
    {edDetailDropDown, EditorBy<&TExStringGrid::GetDetailPickerDropDown>},
    {edGridDropDown, EditorBy<&TExStringGrid::GetGridDropDown>},
    {edColorPickerDropDown, EditorBy<&TExStringGrid::GetColorPickerDropDown>},
    {edImagePickerDropDown, EditorBy<&TExStringGrid::GetImagePickerDropDown>},
    {edExGridDropDown, EditorBy<&TExStringGrid::GetExGridDropDown>},
};

const TDropDownKind* FindDropDownKind(TEditorType Kind)
{
    const auto* Found = std::find_if(std::begin(DropDownKinds), std::end(DropDownKinds),
                                     [Kind](const TDropDownKind& K) { return K.Kind == Kind; });
    return Found == std::end(DropDownKinds) ? nullptr : Found;
}

// Made at the first need.
TExCustomDropDown* DropDownEditorOf(TExStringGrid* Grid, TEditorType Kind)
{
    return FindDropDownKind(Kind)->Editor(Grid);
}

bool IsImageCell(TCellType T)
{
    return T == ctImageList || T == ctDataImage;
}

void FillDetail(TGridDetailPickerDropDown* E, const String& Text)
{
    E->SetText(Text);
    E->SetEditorEnabled(true);
    for (Integer I = 0; I < E->Items()->Count(); ++I)
        if (E->Items()->Items(I)->Caption() == Text) {
            E->SetItemIndex(I);
            break;
        }
}

void FillMultiColumn(TGridGridDropDown* E, const String& Text)
{
    E->SetEditorEnabled(true);
    E->EndUpdate();
    const Integer Found = E->GetItemIndex(Text);
    E->SetItemIndex(Found >= 0 ? Found : 0);
    E->SetText(Text);
}

void FillExGrid(TGridExGridDropDown* E, const String& Text)
{
    E->SetEditorEnabled(true);
    E->GetGrid()->SetFixedRowAlways(true);
    E->EndUpdate();
    if (E->UseItems()) {
        String Found;
        Integer Row = -1;
        E->SetItemIndex(E->FindLookupRow(Text, Found, Row) ? Row : 0);
    }
    E->SetText(Text);
}

// The memo's lines as one text, line breaks between them.
String MemoValue(TGridMemoDropDown* E)
{
    QStringList Lines;
    for (Integer I = 0; I < E->MemoText()->Count(); ++I)
        Lines << E->MemoText()->Strings(I);
    return Lines.join(u'\n');
}

} // namespace

bool IsDropDownEditor(TEditorType Kind)
{
    return FindDropDownKind(Kind) != nullptr;
}

void TExStringGrid::StartCellEditor(TRect R, Integer ACol, Integer ARow, TColor C)
{
    // Making and filling the editor is no edit of the user's.
    FNoEditChange = true;
    TExCustomDropDown* E = DropDownEditorOf(this, FEditControlType);
    const Integer RealC = RealColIndex(ACol);
    const String Text = GetEditText(ACol, ARow);
    E->SetDropDownHeader(FControlLook->DropDownHeader());
    E->SetDropDownFooter(FControlLook->DropDownFooter());
    E->SetComponentStyle(FCurrentStyle);
    E->OnDropDownHeaderButtonClick = [this](TObject*, Integer Index) {
        if (OnDropDownHeaderButtonClick)
            OnDropDownHeaderButtonClick(this, Index);
    };
    E->OnDropDownFooterButtonClick = [this](TObject*, Integer Index) {
        if (OnDropDownFooterButtonClick)
            OnDropDownFooterButtonClick(this, Index);
    };
    E->SetBorderStyle(bsNone);
    E->SetBounds(R.Left, R.Top, 0, 0);
    E->SetEnabled(true);
    switch (FEditControlType) {
    case edTrackbarDropDown:
        static_cast<TGridTrackbarDropDown*>(E)->SetPosition(StrToIntDef(Text.trimmed(), 0));
        break;
    case edMemoDropDown:
        E->SetText(Text);
        E->SetSelStart(0);
        E->SetSelLength(0);
        break;
    case edCalculatorDropDown: E->SetText(Text); break;
    case edTimePickerDropDown:
        E->SetText(Text);
        E->SetEditorEnabled(true);
        static_cast<TGridTimepickerDropDown*>(E)->Filled(Text);
        break;
    case edDetailDropDown: FillDetail(static_cast<TGridDetailPickerDropDown*>(E), Text); break;
    case edGridDropDown: FillMultiColumn(static_cast<TGridGridDropDown*>(E), Text); break;
    case edColorPickerDropDown:
        static_cast<TGridColorDropDown*>(E)->Filled(GetCellType(RealC, ARow) == ctShape ? GetShapeColor(RealC, ARow)
                                                                                        : Colors(RealC, ARow));
        break;
    case edImagePickerDropDown: {
        auto* Picker = static_cast<TGridImageDropDown*>(E);
        const TCellType Kind = GetCellType(RealC, ARow);
        if (IsImageCell(Kind)) {
            Picker->SetImages(GridImages());
            if (Picker->Items()->Count() == 0)
                Picker->AddImagesFromImageList();
            Integer Index = -1;
            if (Kind == ctImageList)
                GetImageIdx(RealC, ARow, Index);
            else
                Index = StrToIntDef(Cells(RealC, ARow).trimmed(), -1);
            Picker->SetImageIndex(Index);
        }
        const Integer Item = Picker->ItemIndex();
        Picker->SetPlainText(Item >= 0 && Item < Picker->Items()->Count() ? Picker->Items()->Items(Item)->Caption()
                                                                           : String());
        break;
    }
    case edExGridDropDown: FillExGrid(static_cast<TGridExGridDropDown*>(E), Text); break;
    default: break;
    }
    FNoEditChange = false;
    PresentEditor(E, R, C, ACol, ARow);
    if (FMouseActions->DirectComboDrop())
        E->ShowDropDown();
}

String TExStringGrid::DropDownEditorValue()
{
    TExCustomDropDown* E = DropDownEditorOf(this, FEditControlType);
    switch (FEditControlType) {
    case edColorPickerDropDown: {
        auto* Picker = static_cast<TGridColorDropDown*>(E);
        return QString::number(Picker->SelectedColor()) + u' ' + Picker->SelectedColorText();
    }
    case edImagePickerDropDown: return QString::number(static_cast<TGridImageDropDown*>(E)->GetImageIndex());
    case edTimePickerDropDown: return static_cast<TGridTimepickerDropDown*>(E)->CellText();
    default: return E->GetText();
    }
}

void TExStringGrid::CloseDropDownOf(TEditorType Kind)
{
    TExCustomDropDown* E = DropDownEditorOf(this, Kind);
    if (E->DroppedDown())
        E->HideDropDown(!E->DropDownForm() || E->DropDownForm()->CancelOnDeActivate());
}

void TExStringGrid::EndCellEditor(Integer ACol, Integer ARow, bool Write)
{
    TExCustomDropDown* E = DropDownEditorOf(this, FEditControlType);
    const Integer RealC = RealColIndex(ACol);
    E->SetEnabled(false);
    E->SetVisible(false);
    // A handler may have taken the cell away under the open editor.
    if (!Write || !FEditMode || ARow < 0 || ARow >= RowCount() || RealC < 0 || RealC >= AllColCount())
        return;
    switch (FEditControlType) {
    case edMemoDropDown: EditorToCell(RealC, ARow, MemoValue(static_cast<TGridMemoDropDown*>(E))); break;
    case edColorPickerDropDown: {
        auto* Picker = static_cast<TGridColorDropDown*>(E);
        TColor Color = Picker->SelectedColor();
        String Value = Picker->SelectedColorText();
        if (OnColorSelected)
            OnColorSelected(this, RealC, ARow, Color, Value);
        EditorToCell(RealC, ARow, Value);
        if (GetCellType(RealC, ARow) == ctShape)
            SetShapeColor(RealC, ARow, Color);
        else
            SetColors(RealC, ARow, Color);
        break;
    }
    case edImagePickerDropDown: {
        Integer Index = static_cast<TGridImageDropDown*>(E)->GetImageIndex();
        if (OnImageSelected)
            OnImageSelected(this, RealC, ARow, Index);
        const TCellType Kind = GetCellType(RealC, ARow);
        if (Kind == ctImageList)
            SetImageIdx(RealC, ARow, Index);
        else if (Kind == ctDataImage)
            EditorToCell(RealC, ARow, QString::number(Index));
        break;
    }
    case edTimePickerDropDown: EditorToCell(RealC, ARow, static_cast<TGridTimepickerDropDown*>(E)->CellText()); break;
    default: EditorToCell(RealC, ARow, E->GetText()); break;
    }
}
