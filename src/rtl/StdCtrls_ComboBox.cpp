// TCustomComboBox.
#include "rtl/StdCtrls.h"

#include "rtl/ControlBridge.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- TCustomComboBox

// The items live in the box's widget, or in the control while it has none.
class TCustomComboBox::TItemStrings : public TControlStrings {
public:
    // Keeps only the owning box; each override checks the box's widget anew, so one object serves
    // both before and after the widget exists.
    explicit TItemStrings(TCustomComboBox* ABox) : Box(ABox) {}

protected:
    // Null until the box's CreateWidget sets FBox; every override below branches on it to use
    // either the widget or the stored list.
    QComboBox* C() const { return Box->FBox; }
    std::vector<TStoredItem>& Stored() const { return Box->FStoredItems; }
    int ItemCount() const override { return C() ? C()->count() : int(Stored().size()); }
    String ItemText(int Index) const override
    {
        return C() ? C()->itemText(Index) : Stored()[std::size_t(Index)].Text;
    }
    void SetItemText(int Index, const String& S) override
    {
        if (C()) {
            C()->setItemText(Index, S);
            return;
        }
        // Without a widget, renaming the current item also changes the pending edit text. For
        // example, with FItemIndex 1, renaming item 1 from "a" to "b" sets FEditText to "b".
        String& Text = Stored()[std::size_t(Index)].Text;
        // The edit field shows the current item's new text.
        if (Index == Box->FItemIndex && Text != S)
            Box->FEditText = S;
        Text = S;
    }
    void InsertItem(int Index, const String& S) override
    {
        if (!C()) {
            // The stored current index moves with its item. With FItemIndex 2, inserting at 1 or
            // at 2 makes it 3. An index of -1 stays -1.
            Stored().insert(Stored().begin() + Index, TStoredItem{S});
            if (Box->FItemIndex >= Index)
                ++Box->FItemIndex;
            return;
        }
        // Adding items selects nothing, as the framework's combo box does.
        const int Keep = C()->currentIndex();
        const QString KeepText = C()->currentText();
        C()->insertItem(Index, S);
        if (Keep < 0) {
            C()->setCurrentIndex(-1);
            if (Box->WantsEdit())
                Box->SetEditText(KeepText);
        }
    }
    // Qt's rules for the item that becomes current are the widget's.
    void RemoveItem(int Index) override
    {
        // Removal always goes through the widget, so HandleNeeded is called before C() is used.
        Box->HandleNeeded();
        C()->removeItem(Index);
    }
    void ClearItems() override
    {
        if (!C()) {
            Stored().clear();
            Box->FItemIndex = -1;
            return;
        }
        // The edit text is read before clear() empties the box, then set again so an editable box
        // keeps showing it. Without a widget, FEditText is left as it was.
        const QString KeepText = Box->WantsEdit() ? C()->currentText() : QString();
        C()->clear();
        if (Box->WantsEdit())
            Box->SetEditText(KeepText);
    }
    TObject* ItemObject(int Index) const override
    {
        if (!C())
            return Stored()[std::size_t(Index)].Object;
        // Item objects are kept in the item data as a pointer-sized integer. An item with no data
        // reads back as 0, which is a null object.
        return reinterpret_cast<TObject*>(C()->itemData(Index).value<quintptr>());
    }
    void SetItemObject(int Index, TObject* AObject) override
    {
        if (!C())
            Stored()[std::size_t(Index)].Object = AObject;
        else
            C()->setItemData(Index, QVariant::fromValue(quintptr(AObject)));
    }

private:
    TCustomComboBox* Box;
};

// The items of an owner-drawn combo box, drawn and measured by its control.
class TComboItemDelegate : public QStyledItemDelegate {
public:
    // The box's widget is the delegate's Qt parent (see ApplyStyle), so the delegate goes away
    // with that widget.
    TComboItemDelegate(TCustomComboBox* ABox, QObject* Parent) : QStyledItemDelegate(Parent), Box(ABox) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        TOwnerDrawState State;
        if (Option.state & QStyle::State_Selected)
            State.Include(odSelected);
        if (Option.state & QStyle::State_HasFocus)
            State.Include(odFocused);
        if (!(Option.state & QStyle::State_Enabled))
            State.Include(odDisabled);
        const QRect& R = Option.rect;
        // Qt's right() and bottom() are inclusive, while TRect's Right and Bottom are one past the
        // edge. A 100×20 rect at (0,0) has right() 99 and becomes TRect(0, 0, 100, 20).
        Box->PaintItem(Painter, Index.row(), TRect(R.left(), R.top(), R.right() + 1, R.bottom() + 1), State);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // The width comes from the standard delegate and the height from the control. This is what
        // lets csOwnerDrawVariable give each row its own height.
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), Box->MeasuredItemHeight(Index.row()));
    }

private:
    TCustomComboBox* Box;
};

namespace {

// A combo box's list drops below the box, or above it where the screen has
// no room, DropDownCount rows high, as the design's combo box does; a style
// that would open it over the box with every item (Fusion, for a box that
// cannot be typed into) is told not to.
class TComboListStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override
    {
        // Returning 0 turns the hint off, so the list drops below or above the box. Every other
        // hint goes to the wrapped style.
        return Hint == SH_ComboBox_Popup ? 0 : QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

QStyle* Combo_List_Style()
{
    // One proxy style is shared by every combo box. It is parented to the application so it lives
    // as long as the application; if it is ever deleted, the QPointer becomes null and a new one
    // is made on the next call.
    static QPointer<TComboListStyle> Style;
    if (!Style) {
        // The proxy wraps a fresh instance of the application's current style, created by name,
        // and takes ownership of it.
        Style = new TComboListStyle(QStyleFactory::create(QApplication::style()->name()));
        Style->setParent(qApp);
    }
    return Style;
}

} // namespace

// The combo box widget tells its control when the list drops down (before
// it shows) and when it closes up.
class TComboBridge : public TBridge<QComboBox> {
public:
    // Makes the protected initStyleOption available to TCustomComboBox::WidgetPaint, which draws
    // the box face itself.
    void FaceOption(QStyleOptionComboBox* Option) const { initStyleOption(Option); }

    // Takes a line edit the box made; false when it has it already.
    bool AdoptEdit(QLineEdit* E)
    {
        // Returning false for an edit already adopted lets ConnectEdit connect textEdited only
        // once per line edit, even though ApplyStyle runs again on every style change.
        if (E == Edit)
            return false;
        Edit = E;
        E->installEventFilter(this);
        return true;
    }

    void showPopup() override
    {
        // Realizing comes first, so the list that is shown already has the proxy style and the
        // owner-drawn delegate.
        RealizeBox();
        if (auto* Box = static_cast<TCustomComboBox*>(Control)) {
            // CBN_DROPDOWN reaches the control's DropDown, and through it OnDropDown, before the
            // list is laid out and shown.
            Box->RunAsEvent([Box] { Box->SendCommandNotification(CBN_DROPDOWN); });
            if (!Control)
                return; // freed by its handler
            // Owner-drawn heights may have changed since the list last showed.
            if (Box->OwnerDrawn())
                view()->doItemsLayout();
        }
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // A box not realized has no list to hide (view() would make one).
        if (!Realized())
            return;
        // Read before hiding, so CBN_CLOSEUP is sent only when a visible list actually closed.
        const bool WasDropped = view()->isVisible();
        QComboBox::hidePopup();
        if (auto* Box = static_cast<TCustomComboBox*>(Control); Box && WasDropped)
            Box->RunAsEvent([Box] { Box->SendCommandNotification(CBN_CLOSEUP); });
    }

    QSize sizeHint() const override
    {
        // Both size hints realize the box first, so they measure it with its final editability and
        // style.
        RealizeBox();
        return QComboBox::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        RealizeBox();
        return QComboBox::minimumSizeHint();
    }

protected:
    void showEvent(QShowEvent* Event) override
    {
        RealizeBox();
        QComboBox::showEvent(Event);
    }
    // Qt's box makes its list's popup for a font change; one not realized
    // gets it when realized, with the font of that time.
    void changeEvent(QEvent* Event) override
    {
        // Only the combo box's own handling is skipped. QWidget's handling of the font change
        // still runs.
        if (Event->type() == QEvent::FontChange && !Realized())
            QWidget::changeEvent(Event);
        else
            QComboBox::changeEvent(Event);
    }

    // The mouse moving over the edit moves over the box, as the platform's
    // combo box passes its edit's mouse messages on.
    bool eventFilter(QObject* Object, QEvent* E) override
    {
        if (Object == Edit && E->type() == QEvent::MouseMove && Control) {
            const auto* M = static_cast<QMouseEvent*>(E);
            // The edit's position is mapped into the box's coordinates, because the control
            // receives the message as if it came from the box.
            const QPoint P = Edit->mapTo(this, M->position().toPoint());
            const Word Keys = MouseKeys(M->buttons(), M->modifiers());
            TControl* Box = Control;
            Box->RunAsEvent([&] {
                // The lParam packs x into its low 16 bits and y into its high 16 bits, each as a
                // signed 16-bit value. (5, 12) becomes 5 | 12<<16 = 786437, and x = -1 fills only
                // the low word with 0xFFFF.
                Box->Perform(WM_MOUSEMOVE, Keys, LPARAM(Word(SmallInt(P.x()))) | (LPARAM(Word(SmallInt(P.y()))) << 16));
            });
        }
        // The filter never consumes the event, so the edit still gets every mouse move.
        return QComboBox::eventFilter(Object, E);
    }

private:
    TCustomComboBox* Box() const { return static_cast<TCustomComboBox*>(Control); }
    // A widget with no control is treated as realized, so Qt's behaviour is left untouched.
    bool Realized() const { return !Box() || Box()->FRealized; }
    void RealizeBox() const
    {
        if (TCustomComboBox* B = Box())
            B->Realize();
    }

    // Null until AdoptEdit takes the box's first line edit.
    QLineEdit* Edit = nullptr;
};

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    FItems = std::make_unique<TItemStrings>(this);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 145, 21);
    SetStyle(csDropDown);
    SetDropDownCount(8);
}

QWidget* TCustomComboBox::CreateWidget()
{
    auto* C = new TComboBridge();
    FBox = C;
    C->setInsertPolicy(QComboBox::NoInsert);
    C->setMaxVisibleItems(FDropDownCount);
    // Each stored item moves into the widget together with its object. The stored list is then
    // emptied, because from now on the widget holds the items.
    for (const TStoredItem& Item : FStoredItems) {
        C->addItem(Item.Text);
        C->setItemData(C->count() - 1, QVariant::fromValue(quintptr(Item.Object)));
    }
    FStoredItems = {};
    // FItemIndex is applied to the widget here; after this, ItemIndex reads the widget instead.
    C->setCurrentIndex(FItemIndex);
    // activated fires only when the user chooses an item, even the same one again. A SetItemIndex
    // call therefore sends no CBN_SELCHANGE.
    QObject::connect(C, qOverload<int>(&QComboBox::activated), C,
                     [this](int) { RunAsEvent([&] { SendCommandNotification(CBN_SELCHANGE); }); });
    // An edit field that shows a text of its own is Qt's: the box is
    // realized now, as it was when that text was set on its widget.
    if (WantsEdit() && FEditText != C->currentText()) {
        Realize();
        C->setEditText(FEditText);
    }
    // From here on, GetText reads the widget, so the pending text is dropped.
    FEditText.clear();
    return C;
}

TCustomComboBox::~TCustomComboBox() = default;

QComboBox* TCustomComboBox::ComboBox() const
{
    // Handle() comes first because Realize uses FBox without checking it.
    Handle();
    Realize();
    return FBox;
}

String TCustomComboBox::StoredItemText() const
{
    // When no item is current (-1), the result is an empty string.
    return FItemIndex < 0 ? String() : FStoredItems[std::size_t(FItemIndex)].Text;
}

void TCustomComboBox::Realize() const
{
    if (FRealized)
        return;
    // The flag is set before the work, so any call back into Realize made while it runs returns at
    // once.
    FRealized = true;
    // The style's change makes the list's popup, with the box's font and
    // colours of now.
    FBox->setStyle(Combo_List_Style());
    const_cast<TCustomComboBox*>(this)->ApplyStyle();
    // A dropped width of 0 means none was set with CB_SETDROPPEDWIDTH, so the view keeps its own
    // minimum.
    if (FDroppedWidth != 0)
        FBox->view()->setMinimumWidth(FDroppedWidth);
}

void TCustomComboBox::ApplyFocusPolicy()
{
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TCustomComboBox::ApplyColor()
{
    if (FWidget)
        SetBaseColor(FWidget, Color());
}

void TCustomComboBox::ConnectEdit()
{
    QLineEdit* E = FBox->lineEdit();
    if (!E)
        return;
    // A MaxLength of 0 or below means the limit of 32767. For example, 0 gives 32767 and 40 gives
    // 40.
    E->setMaxLength(FMaxLength <= 0 ? 32767 : FMaxLength);
    // textEdited fires only on typing, so setEditText from code sends no CBN_EDITCHANGE.
    if (static_cast<TComboBridge*>(FBox)->AdoptEdit(E))
        QObject::connect(E, &QLineEdit::textEdited, E,
                         [this](const QString&) { RunAsEvent([&] { SendCommandNotification(CBN_EDITCHANGE); }); });
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    // The old editability is read before FStyle changes, so a switch between editable and
    // list-only can be detected.
    const bool HadEdit = WantsEdit();
    FStyle = Value;
    // A box made editable or a list shows its current item.
    if (!FBox && HadEdit != WantsEdit())
        FEditText = StoredItemText();
    // Before realizing, the new style waits for Realize, which calls ApplyStyle itself.
    if (FRealized)
        ApplyStyle();
}

void TCustomComboBox::ApplyStyle()
{
    // The plain delegate is kept so it can be restored, because setItemDelegate neither deletes
    // the old delegate nor takes it back. The owner-drawn delegate is deleted once it has been
    // swapped out.
    if (OwnerDrawn() && !FPlainDelegate) {
        FPlainDelegate = FBox->itemDelegate();
        FBox->setItemDelegate(new TComboItemDelegate(this, FBox));
    } else if (!OwnerDrawn() && FPlainDelegate) {
        QAbstractItemDelegate* Drawn = FBox->itemDelegate();
        FBox->setItemDelegate(std::exchange(FPlainDelegate, nullptr));
        delete Drawn;
    }
    if (FBox->isEditable() != WantsEdit()) {
        // The current item is read before switching editability and set again afterwards, so the
        // switch keeps the selection.
        const int Index = FBox->currentIndex();
        FBox->setEditable(WantsEdit());
        FBox->setCurrentIndex(Index);
    }
    // Runs after the editability switch, because a line edit exists only in an editable box.
    ConnectEdit();
}

void TCustomComboBox::SetEditText(const String& Text)
{
    if (!FBox) {
        FEditText = Text;
        return;
    }
    // Setting the text the box already shows would realize it for nothing, since ComboBox()
    // realizes the box. Only a different text forces realizing.
    if (!FRealized && Text == FBox->currentText())
        return;
    ComboBox()->setEditText(Text);
}

void TCustomComboBox::SetItemHeight(Integer Value)
{
    // A negative height becomes 0, which means the font's height is used.
    FItemHeight = std::max<Integer>(Value, 0);
    Invalidate();
}

Integer TCustomComboBox::MeasuredItemHeight(Integer Index)
{
    // The fixed ItemHeight is used if set; otherwise the font height plus 2, so a font 13 high
    // gives 15. In csOwnerDrawVariable, OnMeasureItem may change this value, and any result below
    // 1 becomes 1.
    Integer Height = FItemHeight > 0 ? FItemHeight : QFontMetrics(FBox->font()).height() + 2;
    if (FStyle == csOwnerDrawVariable)
        MeasureItem(Index, Height);
    return std::max<Integer>(Height, 1);
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::PaintItem(QPainter* Painter, Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    TCanvas Canvas(Painter);
    Canvas.Font()->Assign(Font());
    const bool Selected = State.Contains(odSelected);
    Canvas.Brush()->SetColor(Selected ? clHighlight : Color());
    Canvas.Font()->SetColor(Selected ? clHighlightText : Font()->Color());
    // DrawItem paints on FCanvas. The old canvas is saved and put back afterwards, so a nested
    // paint restores the outer canvas.
    TCanvas* Outer = std::exchange(FCanvas, &Canvas);
    RunAsEvent([&] { DrawItem(Index, Rect, State); });
    FCanvas = Outer;
}

void TCustomComboBox::DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State)
{
    // An OnDrawItem handler replaces the default drawing entirely.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    // The default drawing fills the rect with the brush set in PaintItem and writes the text 2
    // pixels in. An index out of range, such as -1, gets the fill only.
    if (Index >= 0 && Index < FItems->Count())
        FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Strings(Index));
}

bool TCustomComboBox::WidgetPaint(QPaintEvent*)
{
    // A hidden window drawn into a picture paints boxes that never showed.
    Realize();
    // Returning false leaves painting to Qt. The box paints itself only when it is owner-drawn and
    // has an OnDrawItem handler.
    if (!OwnerDrawn() || !OnDrawItem)
        return false;
    auto* C = static_cast<TComboBridge*>(ComboBox());
    QStylePainter Painter(C);
    QStyleOptionComboBox Face;
    C->FaceOption(&Face);
    // The text and icon are cleared so that the face is drawn bare and the handler draws the
    // current item into the edit field's rect.
    Face.currentText.clear();
    Face.currentIcon = QIcon();
    Painter.drawComplexControl(QStyle::CC_ComboBox, Face);
    const QRect Field = C->style()->subControlRect(QStyle::CC_ComboBox, &Face, QStyle::SC_ComboBoxEditField, C);
    TOwnerDrawState State{odComboBoxEdit};
    // A focused box marks its field as both selected and focused, so PaintItem gives it the
    // highlight colours.
    if (C->hasFocus())
        State.Include(odSelected).Include(odFocused);
    if (ItemIndex() >= 0)
        PaintItem(&Painter, ItemIndex(), TRect(Field.left(), Field.top(), Field.right() + 1, Field.bottom() + 1),
                  State);
    return true;
}

void TCustomComboBox::SetItems(TStrings* Value)
{
    FItems->Assign(Value);
}

Integer TCustomComboBox::ItemIndex() const
{
    return FBox ? FBox->currentIndex() : FItemIndex;
}

void TCustomComboBox::SetItemIndex(Integer Value)
{
    // Any index outside the items becomes -1. With 3 items, 5 and -7 both select nothing.
    if (Value < 0 || Value >= FItems->Count())
        Value = -1;
    if (!FBox) {
        // Choosing an item shows its text in the edit field.
        FItemIndex = Value;
        FEditText = StoredItemText();
        return;
    }
    FBox->setCurrentIndex(Value);
    // The edit field is emptied explicitly when an editable box is set to no item.
    if (Value < 0 && WantsEdit())
        SetEditText(QString());
}

Integer TCustomComboBox::DropDownCount() const
{
    return FDropDownCount;
}

void TCustomComboBox::SetDropDownCount(Integer Value)
{
    // A count below 1 becomes 1, so 0 shows one row.
    FDropDownCount = std::max(Value, 1);
    if (FBox)
        FBox->setMaxVisibleItems(FDropDownCount);
}

bool TCustomComboBox::Sorted() const
{
    return static_cast<TControlStrings*>(FItems.get())->Sorted;
}

void TCustomComboBox::SetSorted(bool Value)
{
    static_cast<TControlStrings*>(FItems.get())->Sorted = Value;
    // Turning sorting on rebuilds the list from its texts between BeginUpdate and EndUpdate.
    // Turning it off leaves the current order as it is.
    if (Value) {
        QStringList L;
        for (int I = 0; I < FItems->Count(); ++I)
            L << FItems->Strings(I);
        FItems->BeginUpdate();
        FItems->Clear();
        for (const QString& S : L)
            FItems->Add(S);
        FItems->EndUpdate();
    }
}

void TCustomComboBox::SetMaxLength(Integer Value)
{
    FMaxLength = Value;
    // With no line edit yet, the value waits in FMaxLength until ConnectEdit applies it.
    if (QLineEdit* E = FBox ? FBox->lineEdit() : nullptr)
        E->setMaxLength(Value <= 0 ? 32767 : Value);
}

bool TCustomComboBox::DroppedDown() const
{
    // An unrealized box reports false without calling view().
    return FRealized && FBox->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    // Dropping down realizes the box and makes its widget first. Closing a box that has no widget
    // does nothing.
    if (Value)
        ComboBox()->showPopup();
    else if (FBox)
        FBox->hidePopup();
}

void TCustomComboBox::Clear()
{
    FItems->Clear();
    // Clearing also empties the text.
    SetText(String());
}

void TCustomComboBox::SelectAll()
{
    if (QLineEdit* E = ComboBox()->lineEdit())
        E->selectAll();
}

Integer TCustomComboBox::SelStart() const
{
    const QLineEdit* E = ComboBox()->lineEdit();
    // With no selection, the start is the cursor position. A cursor after "ab" with nothing
    // selected gives 2.
    return !E ? 0 : E->hasSelectedText() ? E->selectionStart() : E->cursorPosition();
}

Integer TCustomComboBox::SelLength() const
{
    const QLineEdit* E = ComboBox()->lineEdit();
    return E ? Integer(E->selectedText().length()) : 0;
}

void TCustomComboBox::SetSelection(Integer Start, Integer Length)
{
    if (QLineEdit* E = ComboBox()->lineEdit())
        E->setSelection(Start, Length);
}

String TCustomComboBox::GetText() const
{
    // Without a widget, an editable box returns its pending edit text, and a list-only box returns
    // its current item's text.
    if (FBox)
        return FBox->currentText();
    return WantsEdit() ? FEditText : StoredItemText();
}

void TCustomComboBox::TextChanged()
{
    if (WantsEdit()) {
        // An editable box shows the text itself.
        SetEditText(FText);
    } else if (FBox) {
        // A list: the text selects the item that has it, if any.
        FBox->setCurrentIndex(FBox->findText(FText, Qt::MatchFixedString));
    } else {
        // Matches ignore case, as Qt::MatchFixedString does in the branch above. With no match,
        // nothing is selected (-1).
        const auto It = std::find_if(FStoredItems.begin(), FStoredItems.end(), [&](const TStoredItem& Item) {
            return Item.Text.compare(FText, Qt::CaseInsensitive) == 0;
        });
        FItemIndex = It == FStoredItems.end() ? -1 : Integer(It - FStoredItems.begin());
    }
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select()
{
    // With no OnSelect handler, a selection is reported through Change.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CB_SETDROPPEDWIDTH:
        // The list made at the box's realizing takes it then.
        FDroppedWidth = Integer(Message.WParam);
        if (FRealized)
            FBox->view()->setMinimumWidth(FDroppedWidth);
        Message.Result = LRESULT(Message.WParam);
        break;
    // Once realized, the view's actual minimum width is the value reported.
    case CB_GETDROPPEDWIDTH: Message.Result = FRealized ? FBox->view()->minimumWidth() : FDroppedWidth; break;
    case CB_GETCURSEL: Message.Result = ItemIndex(); break;
    case CB_GETLBTEXT:
        // An index out of range gives -1.
        if (Integer(Message.WParam) < 0 || Integer(Message.WParam) >= FItems->Count()) {
            Message.Result = -1;
        } else {
            const String Item = FItems->Strings(Integer(Message.WParam));
            // A nonzero LParam is taken as a String that receives the item's text. The result is
            // the text's length, so "Apple" gives 5.
            if (Message.LParam)
                *reinterpret_cast<String*>(Message.LParam) = Item;
            Message.Result = Item.size();
        }
        break;
    case CN_COMMAND: CNCommand(Message); break;
    default: TWinControl::Dispatch(Message); break;
    }
}

void TCustomComboBox::CNCommand(TMessage& Message)
{
    // The high word of WParam carries the CBN_ notification code.
    switch (Message.WParamHi()) {
    case CBN_SELCHANGE:
        // A selection change runs Click first and then Select.
        Click();
        Select();
        break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    default: break;
    }
}

void TCustomComboBox::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // The box keeps arrow keys and characters for itself instead of leaving them to dialog
    // navigation.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}
