// The grid's shared cell editor controls: what each adds to its base
// control, its keys, how losing the focus ends editing and how the value
// goes back to the grid.
#include "grid/control/ExGrid_Editors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

TExStringGrid* OwningGrid(TComponent* AOwner)
{
    return dynamic_cast<TExStringGrid*>(AOwner);
}

// Writes Text into the current cell and validates it; an editor nobody
// changed leaves the cell's own text (ValidateEditorText).
bool ValidateText(TExStringGrid* Grid, const String& Text)
{
    return Grid->ValidateEditorText(Text);
}

void HideOnExit(TExStringGrid* Grid)
{
    if (Grid)
        Grid->EditorLostFocus();
}

// An editor losing the focus with its edit open: a click on another cell of
// the grid takes the focus before the grid sees the press, so the grid's
// check of the old cell would find the editor closed. The value is checked
// here, as the text editor's is on the press; only a taken value closes the
// editor. A refusal keeps it open on its cell; ShowRefused puts the text
// the handler left into it.
template <class TShow>
void ValidateAndHideOnExit(TExStringGrid* Grid, const String& Text, TShow ShowRefused)
{
    if (Grid && Grid->EditorExitChecks() && !ValidateText(Grid, Text)) {
        ShowRefused();
        return;
    }
    HideOnExit(Grid);
}

void ReportEditChange(TExStringGrid* Grid, const String& Text)
{
    if (Grid && Grid->OnEditChange)
        Grid->OnEditChange(Grid, Grid->Col(), Grid->Row(), Text);
}

// The keys an editor asks for: Enter and Escape always, Tab when asked.
void WantKeys(TWMGetDlgCode& Message, bool Tab)
{
    Message.Result |= DLGC_WANTALLKEYS;
    if (Tab)
        Message.Result |= DLGC_WANTTAB;
}

void GridTakesFocus(TExStringGrid* Grid)
{
    if (Grid->CanFocus())
        Grid->SetFocus();
}

bool Has(TShiftState Shift, TShiftStateItem E)
{
    return Shift.Contains(E);
}

// Tab in an editor whose text the cell took: where the grid moves by Tab
// (goTabs) the editor closes and the next cell is current, else the key
// goes on to the grid.
void TabOutOfEditor(TExStringGrid* Grid, TShiftState Shift)
{
    if (Grid->Options().Contains(goTabs)) {
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        Grid->TabToNextCell(Has(Shift, ssShift));
    } else {
        PostMessage(Grid->Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
}

// The first of Items that begins with the text up to the caret (case
// ignored unless CaseSensitive); -1 when none.
Integer LookupIndex(TStrings* Items, const String& Typed, bool CaseSensitive)
{
    if (Typed.isEmpty())
        return -1;
    const String Prefix = CaseSensitive ? Typed : Typed.toUpper();
    for (Integer I = 0; I < Items->Count(); ++I)
        if ((CaseSensitive ? Items->Strings(I) : Items->Strings(I).toUpper()).startsWith(Prefix))
            return I;
    return -1;
}

// The child of Parent of class T (a watcher of ours, made once).
template <class T>
bool HasChildOf(const QObject* Parent)
{
    const QObjectList& Children = Parent->children();
    return std::any_of(Children.begin(), Children.end(), [](const QObject* C) { return dynamic_cast<const T*>(C); });
}

} // namespace

bool LeavesForGridJump(TExStringGrid* Grid, Word Key, TShiftState Shift)
{
    if ((Key != VK_HOME && Key != VK_END) || !Shift.Contains(ssCtrl))
        return false;
    GridTakesFocus(Grid);
    if (!Grid->EditMode())
        Grid->Perform(WM_KEYDOWN, Key, 0);
    return true;
}

// A pop-up's window (a list combo's list, a date picker's calendar): a
// press outside it, on the window of the editor that opened it, closes it
// and then reaches what it was made on, so a click on another cell ends
// the edit there on every window system (some replay such a press, some do
// not). A press on the editor itself is the pop-up's own.
// While the pop-up shows, the relay sees the application's events first:
// a field inside it that takes the focus may filter them for itself (the
// calendar's year, which ends its typing on a press outside it and keeps
// the calendar open), so the relay goes before it again as it does.
class TPopupPressRelay : public QObject {
public:
    TPopupPressRelay(QWidget* Popup, QWidget* Editor, std::function<void()> Close)
        : QObject(Popup), FPopup(Popup), FEditor(Editor), FClose(std::move(Close))
    {
        Popup->installEventFilter(this);
        if (Popup->isVisible())
            qApp->installEventFilter(this);
    }
    ~TPopupPressRelay() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }
    // The relay of Popup, made at its first showing.
    static void Watch(QWidget* Popup, QWidget* Editor, std::function<void()> Close)
    {
        if (!HasChildOf<TPopupPressRelay>(Popup))
            new TPopupPressRelay(Popup, Editor, std::move(Close));
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
        if (Watched == FPopup && E->type() == QEvent::Show)
            qApp->installEventFilter(this);
        if (Watched == FPopup && E->type() == QEvent::Hide)
            qApp->removeEventFilter(this);
        if (E->type() == QEvent::FocusIn && FPopup->isAncestorOf(qobject_cast<QWidget*>(Watched)))
            QTimer::singleShot(0, this, [this] {
                if (FPopup->isVisible())
                    qApp->installEventFilter(this);
            });
        if (Watched != FPopup || E->type() != QEvent::MouseButtonPress)
            return false;
        const auto* Press = static_cast<QMouseEvent*>(E);
        const QPoint Global = Press->globalPosition().toPoint();
        if (FPopup->rect().contains(FPopup->mapFromGlobal(Global)))
            return false;
        QWidget* Target = QApplication::widgetAt(Global);
        if (!Target || Target->window() != FEditor->window() || Target == FEditor || FEditor->isAncestorOf(Target))
            return false;
        // Qt's own replay, where the window system makes one, would come
        // second.
        FPopup->setAttribute(Qt::WA_NoMouseReplay);
        FClose();
        QMouseEvent Replayed(QEvent::MouseButtonPress, Target->mapFromGlobal(Press->globalPosition()),
                             Press->globalPosition(), Press->button(), Press->buttons(), Press->modifiers());
        QApplication::sendEvent(Target, &Replayed);
        return true;
    }

private:
    QWidget* FPopup;
    QWidget* FEditor;
    std::function<void()> FClose;
};

void WatchPopupPresses(QWidget* Popup, QWidget* Editor, std::function<void()> Close)
{
    TPopupPressRelay::Watch(Popup, Editor, std::move(Close));
}

// The open list of the grid's combo editor: what a click or a key in it
// means for the edit. A click on an item and Enter in a list the user
// opened are choices (Qt reports both, and the opening press's release, as
// one signal); Tab closes the list and goes on as Tab in the closed editor.
class TComboListWatch : public QObject {
public:
    TComboListWatch(TGridCombo* Combo, QAbstractItemView* View) : QObject(View), FCombo(Combo), FView(View)
    {
        View->window()->installEventFilter(this);
        WatchFirst();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
        // Only input: other events come while the view is being destroyed.
        const QEvent::Type T = E->type();
        // The list's own filters, set as it shows, would see its keys first.
        if (T == QEvent::Show && Watched == FView->window())
            WatchFirst();
        if (T == QEvent::MouseButtonPress && Watched == FView->viewport())
            FCombo->FPicking = false;
        if (T == QEvent::MouseButtonRelease && Watched == FView->viewport()) {
            const auto* Release = static_cast<QMouseEvent*>(E);
            FCombo->FPicking = FView->indexAt(Release->position().toPoint()).isValid();
        }
        // The list takes Enter as its shortcut, before the key itself.
        if ((T != QEvent::KeyPress && T != QEvent::ShortcutOverride) || Watched != FView)
            return false;
        auto* Key = static_cast<QKeyEvent*>(E);
        const bool Enter = Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
        FCombo->FPicking = Enter && FCombo->FListByUser;
        // Enter closes the list over no item too (Qt's keeps it open).
        if (Enter && !FView->currentIndex().isValid()) {
            if (T == QEvent::KeyPress)
                FCombo->SetDroppedDown(false);
            return true;
        }
        if (T != QEvent::KeyPress || (Key->key() != Qt::Key_Tab && Key->key() != Qt::Key_Backtab))
            return false;
        FCombo->SetDroppedDown(false);
        QKeyEvent Again(QEvent::KeyPress, Key->key(), Key->modifiers(), Key->text());
        QApplication::sendEvent(FCombo->ComboBox(), &Again);
        return true;
    }

private:
    void WatchFirst()
    {
        FView->installEventFilter(this);
        FView->viewport()->installEventFilter(this);
    }

    TGridCombo* FCombo;
    QAbstractItemView* FView;
};

// ---------------------------------------------------------------- TGridCheckBox

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), FGrid(OwningGrid(AOwner)) {}

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_RETURN:
        FGrid->HideInplaceEdit();
        GridTakesFocus(FGrid);
        FGrid->AdvanceToNextCell(FGrid->Col(), FGrid->Row(), false, true, true, false, true);
        Key = 0;
        return;
    case VK_UP:
    case VK_DOWN:
        FGrid->HideInplaceEdit();
        GridTakesFocus(FGrid);
        FGrid->KeyDown(Key, Shift);
        Key = 0;
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
        FGrid->HideInplaceEdit();
        GridTakesFocus(FGrid);
        Key = 0;
        return;
    default:
        // Space and a click toggle through the platform check box. A key it
        // does not take (Home, F2, Insert ...) ends there, as on every window
        // system, rather than reaching the grid behind it: the grid moved
        // while the box kept the keys.
        TCheckBox::KeyDown(Key, Shift);
        if (Key != VK_SPACE && Key != VK_TAB && Key != VK_ESCAPE)
            Key = 0;
    }
}

void TGridCheckBox::DoExit()
{
    HideOnExit(FGrid);
    TCheckBox::DoExit();
}

// ---------------------------------------------------------------- TGridSpin

TGridSpin::TGridSpin(TComponent* AOwner) : TEsgSpinEdit(AOwner), FGrid(OwningGrid(AOwner))
{
    SetMaxValue(100);
    SetMinValue(0);
    SetIncrement(1);
}

void TGridSpin::DoSpinClick(bool UpDown)
{
    const Integer C = FGrid->Col();
    const Integer R = FGrid->Row();
    switch (SpinType()) {
    case sptNormal:
        if (FGrid->OnSpinClick)
            FGrid->OnSpinClick(FGrid, C, R, Value(), UpDown);
        break;
    case sptFloat:
        if (FGrid->OnFloatSpinClick)
            FGrid->OnFloatSpinClick(FGrid, C, R, FloatValue(), UpDown);
        break;
    case sptDate:
        if (FGrid->OnDateSpinClick)
            FGrid->OnDateSpinClick(FGrid, C, R, DateValue(), UpDown);
        break;
    case sptTime:
        if (FGrid->OnTimeSpinClick)
            FGrid->OnTimeSpinClick(FGrid, C, R, TimeValue(), UpDown);
        break;
    }
}

void TGridSpin::UpClick(TObject* Sender)
{
    TEsgSpinEdit::UpClick(Sender);
    DoSpinClick(true);
}

void TGridSpin::DownClick(TObject* Sender)
{
    TEsgSpinEdit::DownClick(Sender);
    DoSpinClick(false);
}

void TGridSpin::IncrementStep(bool Page)
{
    TEsgSpinEdit::IncrementStep(Page);
    FGrid->EditorValueSet();
}

void TGridSpin::DecrementStep(bool Page)
{
    TEsgSpinEdit::DecrementStep(Page);
    FGrid->EditorValueSet();
}

void TGridSpin::SetToLimit(bool Max)
{
    if (SpinType() == sptNormal)
        SetValue(Max ? MaxValue() : MinValue());
    else if (SpinType() == sptFloat)
        SetFloatValue(Max ? MaxFloatValue() : MinFloatValue());
    if (SpinType() == sptNormal || SpinType() == sptFloat)
        FGrid->EditorValueSet();
    if (FGrid->OnSpinClick)
        FGrid->OnSpinClick(FGrid, FGrid->Col(), FGrid->Row(), Value(), false);
}

void TGridSpin::ShowStoredValue()
{
    KeepInRange();
    const String Stored = FGrid->SpinCellText(FGrid->RealColIndex(FGrid->Col()), FGrid->Row());
    if (Stored != Text())
        SetText(Stored);
}

void TGridSpin::ShowStoredForm()
{
    // The range takes a value the user changed; one nobody changed stays.
    if (FGrid->EditorChanged())
        ShowStoredValue();
}

void TGridSpin::WMKeyDown(TWMKey& Message)
{
    // Alt+Up and Alt+Down open the pop-ups of other editors; a spin has
    // none, and they step nothing.
    if ((Message.CharCode == VK_UP || Message.CharCode == VK_DOWN) && GetKeyState(VK_MENU) < 0) {
        Message.CharCode = 0;
        return;
    }
    TEsgSpinEdit::WMKeyDown(Message);
}

void TGridSpin::KeyDown(Word& Key, TShiftState Shift)
{
    if (LeavesForGridJump(FGrid, Key, Shift)) {
        Key = 0;
        return;
    }
    // Home and End set the range's end, shown until Enter stores it, and
    // report it as a click; then the caret moves as in any edit.
    if (Key == VK_HOME || Key == VK_END) {
        SetToLimit(Key == VK_HOME);
        TEsgSpinEdit::KeyDown(Key, Shift);
        return;
    }
    const bool TabOwn = Key == VK_TAB && FGrid->Options().Contains(goTabs);
    if (Key != VK_RETURN && Key != VK_TAB && Key != VK_ESCAPE) {
        TEsgSpinEdit::KeyDown(Key, Shift);
        return;
    }
    if (Key != VK_ESCAPE)
        ShowStoredForm();
    if (Key == VK_ESCAPE) {
        FGrid->CancelEditorValue();
        SetText(FGrid->FCellCache);
        if (SpinType() == sptNormal)
            SetValue(Value());
        else if (SpinType() == sptFloat)
            SetFloatValue(FloatValue());
    } else if (!TakesText(Text())) {
        RefuseText();
        Key = 0;
        return;
    } else if (!ValidateText(FGrid, Text())) {
        String Current;
        FGrid->GetCurrentCell(Current);
        SetText(Current);
        SetSelStart(Text().length());
        FGrid->FNoAutoAdvance = true;
        Repaint();
        Key = 0;
        return;
    }
    if (TabOwn) {
        FGrid->HideInplaceEdit();
        GridTakesFocus(FGrid);
        FGrid->TabToNextCell(Has(Shift, ssShift));
        Key = 0;
        return;
    }
    TExStringGrid* Grid = FGrid;
    Grid->DoneInplaceEdit(Key == VK_TAB ? Word(VK_RETURN) : Key, Shift);
    if (Grid->Navigation()->AdvanceOnEnter() && Grid->Navigation()->AdvanceAutoEdit())
        Grid->ShowInplaceEdit();
    Key = 0;
}

void TGridSpin::KeyPress(Char& Key)
{
    const char16_t K = Key.unicode();
    if (K == 9 || K == 13 || K == 27) {
        Key = Char(0);
        return;
    }
    if (IsStrayChar(Key))
        FStrayTyped = true;
    TEsgSpinEdit::KeyPress(Key);
}

bool TGridSpin::IsStrayChar(Char Key) const
{
    if (Key.unicode() < u' ' || Key.isDigit())
        return false;
    if (SpinType() == sptDate)
        return !IsDateSeparatorKey(Key, FormatSettings.DateSeparator);
    return SpinType() == sptTime && Key != FormatSettings.TimeSeparator && Key != u' ';
}

void TGridSpin::Change()
{
    TEsgSpinEdit::Change();
    ReportEditChange(FGrid, Text());
}

void TGridSpin::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TEsgSpinEdit::WMGetDlgCode(Message);
    WantKeys(Message, FGrid->Options().Contains(goTabs));
}

bool TGridSpin::TakesText(const String& Value) const
{
    if ((SpinType() != sptTime && SpinType() != sptDate) || Value == FGrid->FCellCache)
        return true;
    if (AllowEmptyValue() && Trim(Value).isEmpty())
        return true;
    if (FStrayTyped)
        return false;
    TDateTime Read;
    return SpinType() == sptDate ? ReadTypedDate(Value, Read)
                                 : TryReadTimeOfDay(Value, FormatSettings.TimeSeparator, ttsOptional, Read);
}

void TGridSpin::RefuseText()
{
    FStrayTyped = false;
    SetText(FGrid->FCellCache);
    FGrid->EditorShowsCellValue();
    SetSelStart(Text().length());
    FGrid->FNoAutoAdvance = true;
    Repaint();
}

void TGridSpin::DoExit()
{
    // Leaving stores what Enter and Tab store: the value inside its range.
    ShowStoredForm();
    // A text the spin does not take is refused, and the edit moves on with
    // the cell's own value.
    if (FGrid->EditorExitChecks() && !TakesText(Text()))
        RefuseText();
    ValidateAndHideOnExit(FGrid, Text(), [this] { SetText(FGrid->FNewCellText); });
    TEsgSpinEdit::DoExit();
}

// ---------------------------------------------------------------- TGridCombo

TGridCombo::TGridCombo(TComponent* AOwner) : TEsgUnlistedCombo(AOwner), FGrid(OwningGrid(AOwner))
{
    SetButtonWidth(16);
}

void TGridCombo::ShowValue(const String& Value)
{
    if (Editable()) {
        SetText(Value);
        return;
    }
    const Integer Item = ItemOf(Value);
    if (Item < 0)
        ShowUnlisted(Value);
    else
        ShowItem(Item);
}

void TGridCombo::ShowItem(Integer Index)
{
    SetItemIndex(Index);
    ForgetUnlisted();
}

void TGridCombo::SetEditable(bool Value)
{
    SetStyle(Value ? csDropDown : csDropDownList);
    if (Value)
        ComboBox()->setCompleter(nullptr);
}

Integer TGridCombo::ItemOf(const String& Value) const
{
    for (Integer I = 0; I < Items()->Count(); ++I)
        if (Items()->Strings(I) == Value)
            return I;
    return -1;
}

bool TGridCombo::IsSpecialKey(Word Key, TShiftState Shift) const
{
    if (Key == VK_DOWN && Has(Shift, ssAlt))
        return false;
    if (Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE)
        return true;
    if (!Editable() || DroppedDown())
        return Key == VK_LEFT || Key == VK_RIGHT;
    return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_UP || Key == VK_DOWN;
}

bool TGridCombo::ValidateKey()
{
    if (!ValidateText(FGrid, Text())) {
        SetText(FGrid->FNewCellText);
        if (Editable())
            SelectAll();
        FGrid->FNoAutoAdvance = true;
        Repaint();
        return false;
    }
    String Current;
    FGrid->GetCurrentCell(Current);
    ShowValue(Current);
    return true;
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift)
{
    FPicking = false;
    // A list's Ctrl+Home and Ctrl+End pick its first or last item; the
    // edit field of an editable one has no use for them.
    if (Editable() && LeavesForGridJump(FGrid, Key, Shift)) {
        Key = 0;
        return;
    }
    WorkMode = Key != VK_BACK && Key != VK_DELETE;
    TExStringGrid* Grid = FGrid;
    TNavigation* Nav = Grid->Navigation();
    if ((Key == VK_UP || Key == VK_DOWN) && !Nav->ComboGetUpDown() && !DroppedDown()) {
        // The editor's value is checked and stored into its cell, then the
        // grid moves.
        if (!ValidateKey()) {
            Key = 0;
            return;
        }
        Grid->HideInplaceEdit();
        const bool AlwaysEdit = Nav->AlwaysEdit();
        Nav->SetAlwaysEdit(false);
        GridTakesFocus(Grid);
        Nav->SetAlwaysEdit(AlwaysEdit);
        Grid->KeyDown(Key, Shift);
        Key = 0;
        return;
    }
    if (!IsSpecialKey(Key, Shift)) {
        TEsgComboBox::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_ESCAPE) {
        Grid->CancelEditorValue();
        String Current;
        Grid->GetCurrentCell(Current);
        ShowValue(Current);
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        Key = 0;
        return;
    }
    if ((Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) && !ValidateKey()) {
        Key = 0;
        return;
    }
    if (Key == VK_TAB && Grid->HasCellValidation()) {
        if (!ValidateText(Grid, Text())) {
            Key = 0;
            return;
        }
        TabOutOfEditor(Grid, Shift);
        Key = 0;
        return;
    }
    if (!Editable() || DroppedDown()) {
        if (Key == VK_LEFT || Key == VK_RIGHT) {
            // Leaving the cell takes the value as Enter does.
            if (!ValidateKey()) {
                Key = 0;
                return;
            }
            TMouseActions* Mouse = Grid->MouseActions();
            const bool DirectClose = Mouse->DirectComboClose();
            Mouse->SetDirectComboClose(false);
            Grid->HideInplaceEdit();
            Mouse->SetDirectComboClose(DirectClose);
            GridTakesFocus(Grid);
            Grid->KeyDown(Key, Shift);
            Key = 0;
            return;
        }
    } else if (Key == VK_END) {
        TEsgComboBox::KeyDown(Key, Shift);
        return;
    }
    Grid->DoneInplaceEdit(Key, Shift);
    if (Nav->AdvanceOnEnter() && Nav->AdvanceAutoEdit())
        Grid->ShowInplaceEdit();
    Key = 0;
}

void TGridCombo::KeyPress(Char& Key)
{
    if (FGrid->OnKeyPress)
        FGrid->OnKeyPress(this, Key);
    const char16_t K = Key.unicode();
    if (K == 27) {
        Key = Char(0);
        return;
    }
    if (K == 13 && OnReturnKey)
        OnReturnKey(this);
    if (K == 13 || K == 9) {
        Key = Char(0);
        return;
    }
    TEsgComboBox::KeyPress(Key);
}

void TGridCombo::CursorWalk(Word Key)
{
    TExStringGrid* Grid = FGrid;
    const Integer C = Grid->Col();
    const bool Backward = Key == VK_LEFT;
    const Integer Span = std::max<Integer>(Grid->CellSpan(Grid->RealColIndex(C), Grid->Row()).X, 0);
    const Integer Next = Backward ? C - 1 : C + Span + 1;
    const bool Inside = Backward ? C > Grid->FixedCols() : Next < Grid->ColCount() - Grid->FixedRightCols();
    if (Inside && !Grid->IsClickControlCell(Grid->RealColIndex(Next), Grid->Row())) {
        if (ValidateText(Grid, Text())) {
            Grid->HideInplaceEdit();
            Grid->SetCol(Next);
        }
        return;
    }
    GridTakesFocus(Grid);
    Grid->WalkToNextCell(C, Backward, true);
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift)
{
    if (Editable() && FGrid->Navigation()->CursorWalkEditor() && !Has(Shift, ssShift) && SelLength() == 0 &&
        ((Key == VK_LEFT && SelStart() == 0) || (Key == VK_RIGHT && SelStart() == Text().length()))) {
        CursorWalk(Key);
        Key = 0;
        return;
    }
    FGrid->FNoAutoAdvance = false;
    if (Key != VK_RETURN)
        TEsgComboBox::KeyUp(Key, Shift);
    DoChange();
}

void TGridCombo::DoChange()
{
    if (!WorkMode || !FGrid->Lookup() || !Editable())
        return;
    const bool Case = FGrid->LookupCaseSensitive();
    const String Typed = Text().left(SelStart());
    TStrings* Source = Items();
    Integer Idx = LookupIndex(Source, Typed, Case);
    if (Idx < 0) {
        Source = FGrid->LookupItems();
        Idx = LookupIndex(Source, Typed, Case);
        if (Idx < 0)
            return;
    } else {
        SetItemIndex(Idx);
    }
    // The whole rest of the item, however long.
    const String Item = Source->Strings(Idx);
    SetText(Typed + Item.mid(Typed.length()));
    SetSelection(Typed.length(), Item.length() - Typed.length());
}

void TGridCombo::RaiseComboChange()
{
    const Integer Idx = ItemIndex();
    if (Idx < 0 || Idx >= Items()->Count())
        return;
    const Integer C = FGrid->RealColIndex(FGrid->Col());
    const String Item = Items()->Strings(Idx);
    if (FGrid->OnComboChange)
        FGrid->OnComboChange(FGrid, C, FGrid->Row(), Idx, Item);
    if (FGrid->OnComboObjectChange)
        FGrid->OnComboObjectChange(FGrid, C, FGrid->Row(), Idx, Item, Items()->Objects(Idx));
}

void TGridCombo::Change()
{
    TEsgComboBox::Change();
    if (FGrid && FGrid->FEditMode && FGrid->OnEditChange)
        FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), Text());
}

bool TGridCombo::DoMouseWheel(TShiftState, Integer WheelDelta, TPoint)
{
    // The wheel stops at the last item as at the first; an unchanged item
    // raises nothing.
    const Integer Old = ItemIndex();
    const Integer New = std::clamp(Old + (WheelDelta < 0 ? 1 : -1), 0, Items()->Count() - 1);
    if (Items()->Count() == 0 || New == Old)
        return true;
    SetItemIndex(New);
    if (FGrid->OnEditChange)
        FGrid->OnEditChange(FGrid, FGrid->RealColIndex(FGrid->Col()), FGrid->Row(), Text());
    RaiseComboChange();
    return true;
}

void TGridCombo::SizeDropDownWidth()
{
    const QFontMetrics Metrics(FGrid->Font()->ToQFont());
    Integer W = Width();
    for (Integer I = 0; I < Items()->Count(); ++I) {
        const Integer T = Metrics.horizontalAdvance(Items()->Strings(I));
        if (Items()->Count() > DropDownCount()) {
            if (T > W - 25)
                W = T + 25;
        } else if (T > W - 5) {
            W = T + 8;
        }
    }
    SetDropWidth(W);
}

void TGridCombo::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TEsgComboBox::WMGetDlgCode(Message);
    WantKeys(Message, FGrid->HasCellValidation());
}

void TGridCombo::CMEnter(TMessage& Message)
{
    TEsgComboBox::CMEnter(Message);
    // While the grid opens the combo, it places the caret once the text
    // is in.
    if (FGrid->EditCtrl == this)
        PlaceCaret();
}

void TGridCombo::PlaceCaret()
{
    QLineEdit* Edit = ComboBox()->lineEdit();
    if (!Edit)
        return;
    if (!FGrid->Navigation()->EditSelectAll())
        Edit->setCursorPosition(Edit->text().length());
    if (!FGrid->LButFlg)
        return;
    FGrid->LButFlg = false;
    const QPoint P = Edit->mapFromGlobal(QCursor::pos());
    if (Edit->rect().contains(P))
        Edit->setCursorPosition(Edit->cursorPositionAt(P));
}

void TGridCombo::DropWithTheEditor()
{
    FDroppingWithEditor = true;
    SetDroppedDown(true);
    FDroppingWithEditor = false;
}

void TGridCombo::WatchList()
{
    QAbstractItemView* View = ComboBox()->view();
    if (!HasChildOf<TComboListWatch>(View))
        new TComboListWatch(this, View);
    QWidget* List = View->window();
    List->setAttribute(Qt::WA_NoMouseReplay, false);
    WatchPopupPresses(List, ComboBox(), [this] {
        SetDroppedDown(false);
        // The list held the mouse: a drag of the press that opened it ends.
        FGrid->Perform(WM_CANCELMODE, 0, 0);
    });
}

void TGridCombo::DropDown()
{
    FListByUser = !FDroppingWithEditor;
    FPicking = false;
    // Over a text of no item the open list highlights none (Qt's list
    // would take its first as it takes the focus, and Enter would pick it).
    if (ItemIndex() < 0)
        ComboBox()->view()->setCurrentIndex(QModelIndex());
    if (FGrid)
        WatchList();
    TEsgComboBox::DropDown();
}

void TGridCombo::Select()
{
    if (FGrid && (FPicking || ItemIndex() != FLastItem))
        FGrid->EditorValueSet();
    FPicking = false;
    FLastItem = ItemIndex();
    TEsgComboBox::Select();
}

void TGridCombo::DoExit()
{
    if (FGrid && FGrid->LookupHistory() && !Text().isEmpty() && Items()->IndexOf(Text()) < 0)
        Items()->Add(Text());
    ValidateAndHideOnExit(FGrid, Text(), [this] { SetText(FGrid->FNewCellText); });
    TEsgComboBox::DoExit();
}

// ---------------------------------------------------------------- TGridDatePicker

namespace {

// The picker's typed fields end and its date keys (taken before a key that
// ends their run) are read as a pasted date is: the date read is what it
// shows. False when the fields or the keys make no date.
template <class TPicker>
bool EndPickerTyping(TPicker* Picker, const String& Keys, const TTypedDateForm& Form)
{
    if (!Picker->EndTyping())
        return false;
    if (Keys.isEmpty() || Picker->TDateTimePicker::Kind() == dtkTime)
        return true;
    TDateTime Read = 0;
    if (!TryReadTypedDate(Keys, Form, Read))
        return false;
    if (Read != Picker->Date())
        Picker->SetDate(Read);
    return true;
}

} // namespace

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TEsgDateTimePicker(AOwner), FGrid(OwningGrid(AOwner)) {}

void TGridDatePicker::KeyPress(Char& Key)
{
    // The handler sees every key as typed; what it leaves, the picker
    // still judges.
    if (FGrid->OnKeyPress)
        FGrid->OnKeyPress(FGrid, Key);
    if (Key.unicode() != 0)
        TEsgDateTimePicker::KeyPress(Key);
}

void TGridDatePicker::FieldFilled(bool Last)
{
    if (!Last)
        SelectNextField();
}

void TGridDatePicker::ShowCellValue()
{
    String Current;
    FGrid->GetCurrentCell(Current);
    TDateTime Value = 0;
    const bool Read = Kind() == dtkTime ? TryStrToTime(Current, Value) : TryTextToDate(Current, Value);
    SetDateTime(Read ? Value : Now());
}

bool TGridDatePicker::TakesTypedValue(const String& Keys, const TTypedDateForm& Form)
{
    if (EndPickerTyping(this, Keys, Form))
        return true;
    ShowCellValue();
    FGrid->EditorShowsCellValue();
    return false;
}

bool TGridDatePicker::TakesTypedValue()
{
    TTypedDateForm Form;
    const String Keys = TypedDateKeys(Form);
    return TakesTypedValue(Keys, Form);
}

void TGridDatePicker::PasteValue()
{
    // Read as typed keys are (TryReadTypedDate in the picker's form), as
    // the date spin's paste reads it; a time as the time cells read one.
    String Clip;
    if (!ClipboardTextToPaste(FGrid, this, Clip))
        return;
    Clip = Clip.trimmed();
    TDateTime Value = 0;
    if (Kind() == dtkTime ? !TryReadTimeOfDay(Clip, FormatSettings.TimeSeparator, ttsOptional, Value)
                          : !TryReadTypedDate(Clip, DateForm(), Value)) {
        MessageBeep(0);
        return;
    }
    if (Kind() == dtkTime)
        SetTime(Value);
    else
        SetDate(Value);
}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift)
{
    if (LeavesForGridJump(FGrid, Key, Shift)) {
        Key = 0;
        return;
    }
    if ((Key == Word('V') && Has(Shift, ssCtrl) && !Has(Shift, ssAlt)) ||
        (Key == VK_INSERT && Has(Shift, ssShift))) {
        PasteValue();
        Key = 0;
        return;
    }
    if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE && Key != VK_PRIOR && Key != VK_NEXT &&
        Key != VK_END) {
        TEsgDateTimePicker::KeyDown(Key, Shift);
        return;
    }
    TExStringGrid* Grid = FGrid;
    if (Key == VK_ESCAPE) {
        Grid->CancelEditorValue();
        ShowCellValue();
    } else if (Key == VK_RETURN) {
        // The keys typed, before Right ends their run.
        TTypedDateForm Form;
        const String Keys = TypedDateKeys(Form);
        SendMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
        SendMessage(Handle(), WM_KEYUP, VK_RIGHT, 0);
        const bool Taken = TakesTypedValue(Keys, Form);
        if (!Taken || !ValidateText(Grid, Text())) {
            TDateTime Value = 0;
            if (Taken && TryStrToDate(Grid->FNewCellText, Value))
                SetDateTime(Value);
            Grid->FNoAutoAdvance = true;
            Repaint();
            Key = 0;
            return;
        }
    } else if (Key == VK_TAB && Grid->HasCellValidation()) {
        if (TakesTypedValue() && ValidateText(Grid, Text())) {
            TabOutOfEditor(Grid, Shift);
        }
        Key = 0;
        return;
    }
    if (!DroppedDown())
        Grid->DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridDatePicker::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TEsgDateTimePicker::WMGetDlgCode(Message);
    WantKeys(Message, FGrid->HasCellValidation());
}

void TGridDatePicker::DoExit()
{
    // A refused date leaves with the cell's own value.
    TakesTypedValue();
    ValidateAndHideOnExit(FGrid, Text(), [this] {
        TDateTime Value = 0;
        if (TryStrToDate(FGrid->FNewCellText, Value))
            SetDateTime(Value);
    });
    TEsgDateTimePicker::DoExit();
}

void TGridDatePicker::PaintOver(TCanvas* Canvas)
{
    TEsgDateTimePicker::PaintOver(Canvas);
    // No border inside the cell: the outer two rings in the window colour.
    TRect R(0, 0, Width(), Height());
    FrameInColour(Canvas, R, clWindow);
    InflateRect(R, -1, -1);
    FrameInColour(Canvas, R, clWindow);
}

// ---------------------------------------------------------------- TGridDateTimePicker

TGridDateTimePicker::TGridDateTimePicker(TComponent* AOwner)
    : TExDateTimePicker(AOwner), FGrid(static_cast<TExStringGrid*>(AOwner))
{
}

bool TGridDateTimePicker::TakesTypedValue()
{
    TTypedDateForm Form;
    const String Keys = TypedDateKeys(Form);
    if (EndPickerTyping(this, Keys, Form))
        return true;
    SetDateTime(FGrid->FOriginalDateTime);
    FGrid->EditorShowsCellValue();
    return false;
}

void TGridDateTimePicker::DoExit()
{
    // The focus going to the picker's own time part stays in the edit;
    // leaving it otherwise ends the edit as every editor's ends (a click on
    // another cell takes the focus first): a typed date and time that do
    // not exist are refused, the cell keeps its value, and the edit moves on.
    const QWidget* Focus = QApplication::focusWidget();
    if (!(Focus && Handle()->isAncestorOf(Focus))) {
        TakesTypedValue();
        ValidateAndHideOnExit(FGrid, Text(), [] {});
    }
    TExDateTimePicker::DoExit();
}

void TGridDateTimePicker::KeyDown(Word& Key, TShiftState Shift)
{
    TExStringGrid* Grid = FGrid;
    if (LeavesForGridJump(Grid, Key, Shift)) {
        Key = 0;
        return;
    }
    if ((Key == VK_RETURN || (Key == VK_TAB && Grid->HasCellValidation())) && !TakesTypedValue()) {
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        // The picker shows the date the cell had, the time of day as typed;
        // the cell keeps its text, as Escape leaves every editor's cell.
        Grid->CancelEditorValue();
        SetDate(std::trunc(Grid->FOriginalDateTime));
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        Key = 0;
        return;
    }
    if (Key == VK_RETURN) {
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        if (Grid->Navigation()->AdvanceOnEnter())
            Grid->AdvanceToNextCell(Grid->Col(), Grid->Row(), false, true, true, false, true);
        Key = 0;
        return;
    }
    // Tab takes the value as Enter does, as the editors' key table asks, and
    // moves on whatever goTabs says: with cell validation (goTabs or a
    // validation handler) it writes the value and goes to the next cell,
    // where TabOutOfEditor hands Tab to the grid without goTabs; without
    // validation it stays the picker's own key.
    if (Key == VK_TAB && Grid->HasCellValidation()) {
        const String Value = Text();
        const bool Changed = Grid->EditorChanged();
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        if (Changed)
            Grid->SetCurrentCell(Value);
        Grid->TabToNextCell(Has(Shift, ssShift));
        Key = 0;
        return;
    }
    TExDateTimePicker::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------- TGridEditBtn

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TEsgEditBtn(AOwner), FGrid(OwningGrid(AOwner))
{
    OnClickBtn = [this](TObject* Sender) { BtnClick(Sender); };
}

// The number filters of the button editors, by the grid's editor kind:
// whether Key is typed. Beeps where the kind refuses with a beep.
static bool ButtonEditorTakes(TExStringGrid* Grid, TCustomEdit* Edit, Char Key)
{
    const TEditorType Kind = Grid->EditControl();
    const bool Ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool Beep = false;
    bool Taken = true;
    if (Kind == edNumericEditBtn || Kind == edNumericUnitEditBtn)
        Taken = AcceptNumericChar(Key, Edit->Text(), Edit->SelStart(), Edit->SelText(), false, Beep);
    else if (Kind == edFloatEditBtn || Kind == edFloatUnitEditBtn)
        Taken = AcceptFloatChar(Key, Edit->Text(), Edit->SelStart(), Edit->SelText(), false, Ctrl, Beep);
    else
        Taken = Kind == edEditBtn || Kind == edMaskEditBtn || Kind == edUnitEditBtn;
    if (Beep)
        MessageBeep(0);
    return Taken;
}

void TGridEditBtn::WMChar(TWMKey& Message)
{
    const char16_t K = char16_t(Message.CharCode);
    if (K == 13 || K == 9 || !ButtonEditorTakes(FGrid, this, QChar(K))) {
        Message.CharCode = 0;
        return;
    }
    TEsgEditBtn::WMChar(Message);
}

void TGridEditBtn::KeyPress(Char& Key)
{
    if (FGrid->OnKeyPress)
        FGrid->OnKeyPress(FGrid, Key);
    if (Key == u'\t') {
        Key = Char(0);
        return;
    }
    TEsgEditBtn::KeyPress(Key);
}

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    TExStringGrid* Grid = FGrid;
    if (LeavesForGridJump(Grid, Key, Shift)) {
        Key = 0;
        return;
    }
    const bool Special = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR ||
                        Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    if (!Special && Grid->OnKeyDown)
        Grid->OnKeyDown(Grid, Key, Shift);
    WorkMode = Key != VK_BACK && Key != VK_DELETE;
    FSelKeyDown = SelStart();
    if (Has(Shift, ssCtrl) || !Special) {
        TEsgEditBtn::KeyDown(Key, Shift);
        return;
    }
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
        const TEditorType Kind = Grid->EditControl();
        const bool Valid = ValidateText(Grid, Text());
        SetText(Grid->FNewCellText);
        if (!Valid) {
            SelectAll();
            Repaint();
            Grid->FEditControlType = Kind;
            Key = 0;
            return;
        }
    }
    if (Key == VK_TAB && Grid->HasCellValidation()) {
        TabOutOfEditor(Grid, Shift);
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        Grid->CancelEditorValue();
        SetText(Grid->FCellCache);
    }
    Grid->DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift)
{
    TExStringGrid* Grid = FGrid;
    if (Grid->OnKeyUp)
        Grid->OnKeyUp(Grid, Key, Shift);
    if (Grid->Navigation()->CursorWalkEditor() && !Has(Shift, ssShift) && SelLength() == 0 &&
        ((Key == VK_LEFT && FSelKeyDown == 0) || (Key == VK_RIGHT && SelStart() == Text().length()))) {
        const bool Backward = Key == VK_LEFT;
        Key = 0;
        if (!ValidateText(Grid, Text()))
            return;
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        Grid->AdvanceToNextCell(Grid->Col(), Grid->Row(), true, true, !Backward, false, true);
        return;
    }
    if (Key != VK_RETURN)
        TEsgEditBtn::KeyUp(Key, Shift);
    DoLookup();
}

void TGridEditBtn::DoLookup()
{
    if (!WorkMode || SelLength() != 0 || !FGrid->Lookup())
        return;
    TStrings* Items = FGrid->LookupItems();
    const String Typed = Text().left(SelStart());
    const Integer Idx = LookupIndex(Items, Typed, FGrid->LookupCaseSensitive());
    if (Idx < 0)
        return;
    const String Item = Items->Strings(Idx);
    SetText(Typed + Item.mid(Typed.length()));
    SetSelStart(Typed.length());
    SetSelLength(Item.length() - Typed.length());
}

void TGridEditBtn::BtnClick(TObject*)
{
    String Res;
    FGrid->DoEllipsClick(Text(), Res);
    SetText(Res);
    SelectAll();
    Repaint();
    if (StopEditAfterClick) {
        FGrid->HideInplaceEdit();
        GridTakesFocus(FGrid);
    }
}

void TGridEditBtn::DblClick()
{
    TEsgEditBtn::DblClick();
    if (FGrid->OnDblClickCell)
        FGrid->OnDblClickCell(FGrid, FGrid->Row(), FGrid->Col());
}

void TGridEditBtn::WMPaste(TMessage&)
{
    // A read-only or disabled editor takes no paste, and the pasted text
    // passes the filters of the text editor's paste.
    String Clip;
    if (ReadOnly() || !Enabled() || !ClipboardTextToPaste(FGrid, this, Clip))
        return;
    const Integer Start = SelStart();
    const Integer Length = SelLength();
    String NewText = PasteInto(Text(), Start, Length, Clip);
    const TEditorType Kind = FGrid->EditControl();
    const TEditorType AsText = Kind == edNumericEditBtn ? edNumeric : Kind == edFloatEditBtn ? edFloat : edNormal;
    if (!AcceptPastedText(AsText, String(), NewText))
        return;
    const Integer Pasted = NewText.length() - (Text().length() - Length);
    SetText(NewText);
    FGrid->SetCurrentCellEx(NewText);
    SetSelStart(Length > 0 ? Start : Start + Pasted);
    SetSelLength(Length > 0 ? Pasted : 0);
}

void TGridEditBtn::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TEsgEditBtn::WMGetDlgCode(Message);
    WantKeys(Message, FGrid->HasCellValidation());
}

void TGridEditBtn::Change()
{
    TEsgEditBtn::Change();
    ReportEditChange(FGrid, Text());
}

void TGridEditBtn::DoExit()
{
    ValidateAndHideOnExit(FGrid, Text(), [this] { SetText(FGrid->FNewCellText); });
    TEsgEditBtn::DoExit();
}

// ---------------------------------------------------------------- TGridUnitEditBtn

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TEsgUnitEditBtn(AOwner), FGrid(OwningGrid(AOwner))
{
    OnClickBtn = [this](TObject* Sender) { BtnClick(Sender); };
}

void TGridUnitEditBtn::WMChar(TWMKey& Message)
{
    const char16_t K = char16_t(Message.CharCode);
    if (K == 13 || !ButtonEditorTakes(FGrid, this, QChar(K))) {
        Message.CharCode = 0;
        return;
    }
    TEsgUnitEditBtn::WMChar(Message);
}

void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift)
{
    TExStringGrid* Grid = FGrid;
    if (LeavesForGridJump(Grid, Key, Shift)) {
        Key = 0;
        return;
    }
    const bool Special = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR ||
                        Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    if (!Special) {
        TEsgUnitEditBtn::KeyDown(Key, Shift);
        return;
    }
    if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
        if (!ValidateText(Grid, TextAndUnit())) {
            String Current;
            Grid->GetCurrentCell(Current);
            SetText(Current);
            Key = 0;
            return;
        }
        String Current;
        Grid->GetCurrentCell(Current);
        SetTextAndUnit(Current);
    }
    if (Key == VK_RETURN && Grid->Navigation()->AdvanceOnEnter()) {
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        Key = 0;
        Grid->AdvanceToNextCell(Grid->Col(), Grid->Row(), false, true, true, false, true);
        return;
    }
    if (Key == VK_TAB && Grid->Options().Contains(goTabs)) {
        Grid->HideInplaceEdit();
        GridTakesFocus(Grid);
        Grid->TabToNextCell(Has(Shift, ssShift));
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        Grid->CancelEditorValue();
        SetUnitID(String());
        String Current;
        Grid->GetCurrentCell(Current);
        SetText(Current);
    }
    Grid->DoneInplaceEdit(Key, Shift);
    Key = 0;
}

void TGridUnitEditBtn::BtnClick(TObject*)
{
    String Res;
    FGrid->DoEllipsClick(Text(), Res);
    SetText(Res);
    SelectAll();
    Repaint();
}

void TGridUnitEditBtn::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TEsgUnitEditBtn::WMGetDlgCode(Message);
    WantKeys(Message, FGrid->Options().Contains(goTabs));
}

void TGridUnitEditBtn::DoExit()
{
    // The refused text shows, split where it ends in a unit of the list.
    ValidateAndHideOnExit(FGrid, TextAndUnit(), [this] {
        SetUnitID(String());
        SetText(FGrid->FNewCellText);
        SetTextAndUnit(FGrid->FNewCellText);
    });
    TEsgUnitEditBtn::DoExit();
}

// ---------------------------------------------------------------- TGridButton

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner), FGrid(OwningGrid(AOwner)) {}

void TGridButton::ClickThroughGrid()
{
    if (!FGrid)
        return;
    String Res;
    FGrid->DoEllipsClick(Caption(), Res);
    // The caption shows the cell without its tags: only an answer of the
    // handler's own goes into the cell.
    if (Res == Caption())
        return;
    SetCaption(Res);
    FGrid->SetCurrentCell(Res);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft)
        ClickThroughGrid();
    TButton::MouseUp(Button, Shift, X, Y);
}

void TGridButton::LeaveToGrid()
{
    SetVisible(false);
    SetEnabled(false);
    FGrid->FEditMode = false;
    GridTakesFocus(FGrid);
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
        SendMessage(FGrid->Handle(), WM_KEYDOWN, Key, 0);
        LeaveToGrid();
        SendMessage(FGrid->Handle(), WM_KEYUP, Key, 0);
        Key = 0;
        return;
    }
    if (Key == VK_ESCAPE) {
        // Leaving selects the cell anew, which takes its shown text as the
        // one to restore: the text from when the button opened goes back.
        const String Cached = FGrid->FCellCache;
        LeaveToGrid();
        FGrid->FCellCache = Cached;
        FGrid->RestoreCurrentCell();
        SendMessage(FGrid->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        Key = 0;
        return;
    }
    TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(Word& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        ClickThroughGrid();
        SetFocus();
        Repaint();
    }
    TButton::KeyUp(Key, Shift);
}

void TGridButton::WMGetDlgCode(TWMGetDlgCode& Message)
{
    TButton::WMGetDlgCode(Message);
    Message.Result |= DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void TGridButton::DoExit()
{
    HideOnExit(FGrid);
    TButton::DoExit();
}
