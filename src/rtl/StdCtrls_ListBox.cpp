// TCustomListBox and TCheckListBox.
#include "rtl/StdCtrls.h"

#include "rtl/ControlBridge.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QListWidget>

// ---------------------------------------------------------------- TCustomListBox

namespace {

// Without MultiSelect one row at a time. With it, ExtendedSelect gives Qt's extended mode (shift
// and control clicks); otherwise every click toggles its row.
QAbstractItemView::SelectionMode ListSelectionMode(bool MultiSelect, bool ExtendedSelect)
{
    return !MultiSelect     ? QAbstractItemView::SingleSelection
           : ExtendedSelect ? QAbstractItemView::ExtendedSelection
                            : QAbstractItemView::MultiSelection;
}

// TControlStrings storage that reads and writes the items of the box's list widget directly,
// reaching it through ListWidget() at each call.
class TListStrings : public TControlStrings {
public:
    explicit TListStrings(TCustomListBox* ABox) : Box(ABox) {}

protected:
    QListWidget* L() const { return Box->ListWidget(); }
    int ItemCount() const override { return L()->count(); }
    String ItemText(int Index) const override { return L()->item(Index)->text(); }
    void SetItemText(int Index, const String& S) override { L()->item(Index)->setText(S); }
    void InsertItem(int Index, const String& S) override
    {
        auto* Item = new QListWidgetItem(S);
        // Every item inserted into a TCheckListBox is checkable and starts unchecked. The item is
        // not in the widget yet, so setting its state emits no itemChanged and raises no
        // ClickCheck.
        if (dynamic_cast<TCheckListBox*>(Box)) {
            Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
            Item->setCheckState(Qt::Unchecked);
        }
        L()->insertItem(Index, Item);
    }
    // takeItem detaches the item from the widget, which then no longer owns it, so it is deleted
    // here.
    void RemoveItem(int Index) override { delete L()->takeItem(Index); }
    void ClearItems() override { L()->clear(); }
    TObject* ItemObject(int Index) const override
    {
        // The object pointer is kept as an integer under Qt::UserRole. An item never given one
        // holds an empty QVariant, which reads as 0, that is, nullptr.
        return reinterpret_cast<TObject*>(L()->item(Index)->data(Qt::UserRole).value<quintptr>());
    }
    void SetItemObject(int Index, TObject* AObject) override
    {
        L()->item(Index)->setData(Qt::UserRole, QVariant::fromValue(quintptr(AObject)));
    }

private:
    TCustomListBox* Box;
};

} // namespace

// The list widget is made at its first need: most lists made at start (the
// grids' filter lists) never show.
TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // The strings object exists from the start. It touches the widget only when one of its methods
    // is called.
    FItems = std::make_unique<TListStrings>(this);
    // Click is raised from itemSelectionChanged in CreateWidget.
    SetControlStyle(ControlStyle() - TControlStyle{csClickEvents});
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    // The position is kept; the default size is 121 by 97.
    SetBounds(Left(), Top(), 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

QWidget* TCustomListBox::CreateWidget()
{
    auto* L = new TBridge<QListWidget>();
    // Setters called before the widget exists only store their flags, since ApplySelectionMode
    // skips a null FWidget. The mode is built from those flags here.
    L->setSelectionMode(ListSelectionMode(FMultiSelect, FExtendedSelect));
    // The connection's context is the widget itself, so it ends when the widget goes.
    // SetItemIndex, SetSelected, ClearSelection and SelectAll set FChangingSelection around their
    // own changes, so Click is raised only for selection changes that come from the user.
    QObject::connect(L, &QListWidget::itemSelectionChanged, L, [this] {
        if (!FChangingSelection)
            RunAsEvent([&] { Click(); });
    });
    QObject::connect(L, &QListWidget::itemDoubleClicked, L, [this](QListWidgetItem*) {
        RunAsEvent([&] { DblClick(); });
    });
    return L;
}

QListWidget* TCustomListBox::ListWidget() const
{
    // Relies on CreateWidget having made a QListWidget.
    return static_cast<QListWidget*>(Handle());
}

void TCustomListBox::ApplyFocusPolicy()
{
    // With TabStop the list takes focus from Tab and from clicks; without it, from clicks only.
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomListBox::ApplyColor()
{
    if (FWidget)
        SetBaseColor(FWidget, Color());
}

void TCustomListBox::ApplySelectionMode()
{
    if (FWidget)
        ListWidget()->setSelectionMode(ListSelectionMode(FMultiSelect, FExtendedSelect));
}

void TCustomListBox::SetItems(TStrings* Value)
{
    FItems->Assign(Value);
}

Integer TCustomListBox::Count() const
{
    return ListWidget()->count();
}

void TCustomListBox::CheckItemIndex(Integer Index) const
{
    // Valid indexes run from 0 to Count()-1. With 3 items, index 3 raises "List index out of
    // bounds (3)".
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

Integer TCustomListBox::ItemIndex() const
{
    return ListWidget()->currentRow();
}

void TCustomListBox::SetItemIndex(Integer Value)
{
    // An out-of-range value does not raise. With 5 items, 7 becomes -1, which clears the selection
    // and the current row.
    if (Value < 0 || Value >= Count())
        Value = -1;
    FChangingSelection = true;
    if (Value < 0) {
        ListWidget()->clearSelection();
        ListWidget()->setCurrentRow(-1);
    } else {
        // In multi-select mode only the current row moves and the selection stays as it was. In
        // single mode the new row becomes the only selected one.
        ListWidget()->setCurrentRow(Value, FMultiSelect ? QItemSelectionModel::Current
                                                        : QItemSelectionModel::ClearAndSelect);
    }
    FChangingSelection = false;
}

void TCustomListBox::SetMultiSelect(bool Value)
{
    FMultiSelect = Value;
    ApplySelectionMode();
}

void TCustomListBox::SetExtendedSelect(bool Value)
{
    FExtendedSelect = Value;
    ApplySelectionMode();
}

bool TCustomListBox::Selected(Integer Index) const
{
    CheckItemIndex(Index);
    return ListWidget()->item(Index)->isSelected();
}

void TCustomListBox::SetSelected(Integer Index, bool Value)
{
    CheckItemIndex(Index);
    FChangingSelection = true;
    // In single mode, selecting a row means making it current, which deselects the others.
    // Deselecting, or any change in multi mode, toggles only that item's own state.
    if (!FMultiSelect && Value)
        ListWidget()->setCurrentRow(Index);
    else
        ListWidget()->item(Index)->setSelected(Value);
    FChangingSelection = false;
}

Integer TCustomListBox::SelCount() const
{
    // Returns -1 in single-selection mode, whatever is selected.
    return FMultiSelect ? Integer(ListWidget()->selectedItems().size()) : -1;
}

void TCustomListBox::SetSorted(bool Value)
{
    FSorted = Value;
    // The strings' Sorted flag follows too. sortItems reorders the present items once; setting
    // false leaves the order as it is.
    static_cast<TControlStrings*>(FItems.get())->Sorted = Value;
    if (Value)
        ListWidget()->sortItems();
}

Integer TCustomListBox::TopIndex() const
{
    // The item under viewport point (2,2) is taken as the first visible one. An empty list, or no
    // item at that point, gives 0.
    const QListWidgetItem* Item = ListWidget()->itemAt(2, 2);
    return Item ? ListWidget()->row(Item) : 0;
}

void TCustomListBox::SetTopIndex(Integer Value)
{
    // For an index with no item, item() is null and nothing scrolls.
    if (QListWidgetItem* Item = ListWidget()->item(Value))
        ListWidget()->scrollToItem(Item, QAbstractItemView::PositionAtTop);
}

Integer TCustomListBox::ItemHeight() const
{
    // The height is the first row's size hint. An empty list falls back to the line height of the
    // widget's font.
    return Count() > 0 ? ListWidget()->sizeHintForRow(0) : QFontMetrics(Handle()->font()).height();
}

void TCustomListBox::SetItemHeight(Integer Value)
{
    // Only the items present now get height Value; items added later keep their own hints.
    ListWidget()->setUniformItemSizes(true);
    for (int I = 0; I < Count(); ++I)
        ListWidget()->item(I)->setSizeHint(QSize(0, Value));
}

Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const
{
    const QListWidgetItem* Item = ListWidget()->itemAt(Pos.X, Pos.Y);
    if (Item)
        return ListWidget()->row(Item);
    // With Existing false, a miss gives Count(), the index just past the last item: 4 for a list
    // of 4.
    return Existing ? -1 : Count();
}

TRect TCustomListBox::ItemRect(Integer Index) const
{
    CheckItemIndex(Index);
    return FromQRect(ListWidget()->visualItemRect(ListWidget()->item(Index)));
}

void TCustomListBox::Clear()
{
    FItems->Clear();
}

void TCustomListBox::ClearSelection()
{
    FChangingSelection = true;
    ListWidget()->clearSelection();
    FChangingSelection = false;
}

void TCustomListBox::SelectAll()
{
    if (!FMultiSelect)
        return;
    FChangingSelection = true;
    ListWidget()->selectAll();
    FChangingSelection = false;
}

void TCustomListBox::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// ---------------------------------------------------------------- TCheckListBox

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner)
{
}

QWidget* TCheckListBox::CreateWidget()
{
    auto* L = static_cast<QListWidget*>(TCustomListBox::CreateWidget());
    // itemChanged fires on any item change, check state included. SetState sets FSettingCheck so
    // that its own changes raise no ClickCheck.
    QObject::connect(L, &QListWidget::itemChanged, L, [this](QListWidgetItem*) {
        if (!FSettingCheck)
            RunAsEvent([&] { ClickCheck(); });
    });
    return L;
}

bool TCheckListBox::Checked(Integer Index) const
{
    return State(Index) == cbChecked;
}

void TCheckListBox::SetChecked(Integer Index, bool Value)
{
    SetState(Index, Value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(Integer Index) const
{
    CheckItemIndex(Index);
    // PartiallyChecked maps to cbGrayed; every other state reads as cbUnchecked.
    switch (ListWidget()->item(Index)->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckListBox::SetState(Integer Index, TCheckBoxState Value)
{
    CheckItemIndex(Index);
    FSettingCheck = true;
    QListWidgetItem* Item = ListWidget()->item(Index);
    // The tristate flag is added only on the way to grayed and is never removed here.
    if (Value == cbGrayed)
        Item->setFlags(Item->flags() | Qt::ItemIsAutoTristate);
    Item->setCheckState(Value == cbChecked ? Qt::Checked : Value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    FSettingCheck = false;
}

bool TCheckListBox::ItemEnabled(Integer Index) const
{
    CheckItemIndex(Index);
    return ListWidget()->item(Index)->flags() & Qt::ItemIsEnabled;
}

void TCheckListBox::SetItemEnabled(Integer Index, bool Value)
{
    CheckItemIndex(Index);
    QListWidgetItem* Item = ListWidget()->item(Index);
    Item->setFlags(Value ? Item->flags() | Qt::ItemIsEnabled : Item->flags() & ~Qt::ItemIsEnabled);
}

void TCheckListBox::CheckAll(TCheckBoxState AState, bool AllowGrayed, bool AllowDisabled)
{
    // Disabled items are skipped unless AllowDisabled, and grayed ones unless AllowGrayed. For
    // items [checked, grayed, disabled], CheckAll(cbUnchecked, false, false) changes only the
    // first. Each change goes through SetState, so no ClickCheck is raised.
    for (Integer I = 0; I < Count(); ++I) {
        if (!AllowDisabled && !ItemEnabled(I))
            continue;
        if (!AllowGrayed && State(I) == cbGrayed)
            continue;
        SetState(I, AState);
    }
}

void TCheckListBox::ClickCheck()
{
    // Nothing happens when OnClickCheck is unset.
    if (OnClickCheck)
        OnClickCheck(this);
}
