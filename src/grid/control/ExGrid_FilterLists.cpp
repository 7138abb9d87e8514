// The filter drop-down lists and the window that never takes the focus.
#include "grid/control/ExGrid_FilterLists.h"

#include "grid/control/ExGrid.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Cancel mode closes a list only while the mouse is outside it; the grid
// then has no open drop-down column.
bool HidesOnCancelMode(TCustomListBox* List)
{
    const TPoint P = List->ScreenToClient(Mouse->CursorPos());
    if (PtInRect(List->ClientRect(), P))
        return false;
    List->SetVisible(false);
    return true;
}

constexpr Byte NoActiveFormAlpha = 192;

// The list's items take the mouse in the viewport: a release there runs
// Released once the press has chosen the item.
class TReleaseFilter : public QObject {
public:
    TReleaseFilter(QObject* Parent, std::function<void()> AReleased)
        : QObject(Parent), Released(std::move(AReleased))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonRelease)
            Released();
        return false;
    }

private:
    std::function<void()> Released;
};

// Tells the point of every press in the list's items, before the list
// takes it.
class TPressFilter : public QObject {
public:
    TPressFilter(QObject* Parent, std::function<void(QPoint)> APressed)
        : QObject(Parent), Pressed(std::move(APressed))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress)
            Pressed(static_cast<QMouseEvent*>(Event)->position().toPoint());
        return false;
    }

private:
    std::function<void(QPoint)> Pressed;
};

// Closes its list where the platform would send cancel mode: the focus
// leaving the list, a press anywhere outside it (watched while the list
// shows); Close is told whether the press was on the grid.
class TDropListCloser : public QObject {
public:
    TDropListCloser(QWidget* AList, QWidget* AGrid, std::function<void(bool KeepColumn)> AClose)
        : QObject(AList), List(AList), Grid(AGrid), Close(std::move(AClose))
    {
        List->installEventFilter(this);
    }
    ~TDropListCloser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::Show:
            if (Object == List)
                qApp->installEventFilter(this);
            break;
        case QEvent::Hide:
            if (Object == List)
                qApp->removeEventFilter(this);
            break;
        case QEvent::FocusOut:
            if (Object == List && static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason &&
                !Within(QApplication::focusWidget(), List))
                CloseOnce(false);
            break;
        case QEvent::MouseButtonPress:
            if (Object->isWidgetType() && !Within(static_cast<QWidget*>(Object), List))
                CloseOnce(Within(static_cast<QWidget*>(Object), Grid));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool Within(const QWidget* W, const QWidget* Outer) { return W && (W == Outer || Outer->isAncestorOf(W)); }
    // Hiding the list moves the focus away from it: that is no second close.
    void CloseOnce(bool KeepColumn)
    {
        if (Closing || !List->isVisible())
            return;
        Closing = true;
        Close(KeepColumn);
        Closing = false;
    }

    QWidget* List;
    QWidget* Grid;
    std::function<void(bool KeepColumn)> Close;
    bool Closing = false;
};

// Hidden, the focus back on the grid when the list had it; unless
// KeepColumn, the grid has no open drop-down column (OpenColumn).
void CloseFilterList(TCustomListBox* List, TExStringGrid* Grid, Integer& OpenColumn, bool KeepColumn)
{
    if (!KeepColumn)
        OpenColumn = -1;
    if (!List->Visible())
        return;
    const bool HadFocus = List->Focused();
    List->SetVisible(false);
    if (HadFocus && Grid->CanFocus())
        Grid->SetFocus();
}

// Escape, and Alt+Up or Alt+Down, close a list as the drop-downs do.
bool IsCloseKey(Word Key, TShiftState Shift)
{
    return Key == VK_ESCAPE || ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt));
}

} // namespace

// ---------------------------------------------------------------- TDropList

// The list's widget, with its filters, is made when the list first drops.
TDropList::TDropList(TExStringGrid* AGrid) : TListBox(AGrid), FGrid(AGrid)
{
}

QWidget* TDropList::CreateWidget()
{
    auto* L = static_cast<QListWidget*>(TListBox::CreateWidget());
    QWidget* Viewport = L->viewport();
    Viewport->installEventFilter(new TReleaseFilter(Viewport, [this] { Choose(); }));
    FCloser = new TDropListCloser(L, FGrid->Handle(), [this](bool KeepColumn) {
        CloseFilterList(this, FGrid, FGrid->FFilterCol, KeepColumn);
    });
    return L;
}

TDropList::~TDropList()
{
    delete FCloser;
}

void TDropList::Choose()
{
    SetVisible(false);
    if (OnSelect)
        OnSelect(this, ItemIndex());
}

void TDropList::KeyDown(Word& Key, TShiftState Shift)
{
    if (IsCloseKey(Key, Shift)) {
        Key = 0;
        CloseFilterList(this, FGrid, FGrid->FFilterCol, false);
        return;
    }
    TListBox::KeyDown(Key, Shift);
    if (Key == VK_RETURN)
        Choose();
}

void TDropList::WMCancelMode(TMessage& Message)
{
    TListBox::WMCancelMode(Message);
    if (HidesOnCancelMode(this))
        FGrid->FFilterCol = -1;
}

// ---------------------------------------------------------------- TDropCheckList

TDropCheckList::TDropCheckList(TExStringGrid* AGrid) : TCheckListBox(AGrid), FGrid(AGrid)
{
}

QWidget* TDropCheckList::CreateWidget()
{
    auto* L = static_cast<QListWidget*>(TCheckListBox::CreateWidget());
    FCloser = new TDropListCloser(L, FGrid->Handle(), [this](bool KeepColumn) {
        CloseFilterList(this, FGrid, FGrid->FFilterCol, KeepColumn);
    });
    // A click that left the entry's mark as it was fell on its text.
    auto Pressed = std::make_shared<std::pair<QListWidgetItem*, Qt::CheckState>>(nullptr, Qt::Unchecked);
    L->viewport()->installEventFilter(new TPressFilter(L->viewport(), [L, Pressed](QPoint At) {
        QListWidgetItem* Item = L->itemAt(At);
        *Pressed = {Item, Item ? Item->checkState() : Qt::Unchecked};
    }));
    QObject::connect(L, &QListWidget::itemClicked, L, [this, L, Pressed](QListWidgetItem* Item) {
        if (Item != Pressed->first || Item->checkState() != Pressed->second || !(Item->flags() & Qt::ItemIsEnabled))
            return;
        const Integer Index = L->row(Item);
        SetChecked(Index, !Checked(Index));
        RunAsEvent([this] { ClickCheck(); });
    });
    return L;
}

TDropCheckList::~TDropCheckList()
{
    delete FCloser;
}

void TDropCheckList::ClickCheck()
{
    TCheckListBox::ClickCheck();
    if (OnSelect)
        OnSelect(this, -1);
}

void TDropCheckList::KeyDown(Word& Key, TShiftState Shift)
{
    if (IsCloseKey(Key, Shift) || Key == VK_RETURN) {
        Key = 0;
        CloseFilterList(this, FGrid, FGrid->FFilterCol, false);
        return;
    }
    TCheckListBox::KeyDown(Key, Shift);
}

void TDropCheckList::WMCancelMode(TMessage& Message)
{
    TCheckListBox::WMCancelMode(Message);
    if (HidesOnCancelMode(this))
        FGrid->FFilterCol = -1;
}

// ---------------------------------------------------------------- TNoActiveForm

TNoActiveForm::TNoActiveForm(TComponent* AOwner) : TForm(AOwner)
{
    QWidget* Window = Handle();
    Window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    Window->setAttribute(Qt::WA_ShowWithoutActivating);
    Window->setWindowOpacity(NoActiveFormAlpha / 255.0);
}
