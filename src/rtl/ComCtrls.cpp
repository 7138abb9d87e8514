/*
 * Implements the page control with its tab sheets, the up-down buttons and the track bar over Qt
 * widgets. Each tab sheet joins or leaves a page control through SetParent, and the page control
 * keeps the pages in FPages in their order. Until the QTabWidget is made, FActive holds the active
 * page; once it exists, ShowTabs rebuilds its tabs and the current tab decides the active page.
 * FSyncing mutes the currentChanged handler while the program moves tabs, so OnChanging and
 * OnChange fire only for the user's changes. The up-down clamps its position and writes it into
 * its associate, while the track bar reads its position from the QSlider.
 */
#include "rtl/ComCtrls.h"

#include "rtl/ControlBridge.h"

#include <QLocale>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- TTabSheet

// Visible as a control, so its controls can take the focus; the page
// control shows and hides its widget with the tab chosen.
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {}

// Unregisters so FPages keeps no pointer to a freed page; the page control's destructor clears
// FPageControl first, so nothing is called back once the control is going.
TTabSheet::~TTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    // The old page control drops the page before the reparenting, and the new one adds it after; a
    // parent that is not a page control only removes it.
    auto* PC = dynamic_cast<TPageControl*>(AParent);
    if (FPageControl && FPageControl != PC)
        FPageControl->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (PC && FPageControl != PC)
        PC->InsertPage(this);
}

Integer TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& P = FPageControl->FPages;
    return Integer(std::find(P.begin(), P.end(), this) - P.begin());
}

void TTabSheet::SetPageIndex(Integer Value)
{
    if (!FPageControl)
        return;
    auto& P = FPageControl->FPages;
    // The page is erased before the clamp, so the bound is the count without it: with 3 pages, 7
    // becomes 2 (last) and -1 becomes 0.
    std::erase(P, this);
    Value = std::clamp(Value, 0, Integer(P.size()));
    P.insert(P.begin() + Value, this);
    FPageControl->SyncTabs();
}

Integer TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    // Only shown tabs before this page count: with pages A (hidden), B and C, C gets 1.
    Integer N = 0;
    for (TTabSheet* S : FPageControl->FPages) {
        if (S == this)
            return N;
        if (S->FTabVisible)
            ++N;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool Value)
{
    FTabVisible = Value;
    if (FPageControl)
        FPageControl->SyncTabs();
}

void TTabSheet::TextChanged()
{
    if (FPageControl)
        FPageControl->SyncTabs();
}

void TTabSheet::ApplyVisibility()
{
    // Inside a page control, ShowTabs and the tab widget decide whether the page shows.
    if (!FPageControl)
        TWinControl::ApplyVisibility();
}

void TTabSheet::PlaceWidget()
{
    // The page control places its pages.
    if (!FPageControl)
        TWinControl::PlaceWidget();
}

// ---------------------------------------------------------------- TPageControl

// The tab widget, and the pages' widgets with it, wait for their first need:
// most page controls made at start belong to windows never shown.
TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(Left(), Top(), 289, 193);
}

QWidget* TPageControl::CreateWidget()
{
    auto* T = new TBridge<QTabWidget>();
    // Ignores the signal while FSyncing is set, and again when the index equals FLastIndex, so a
    // repeated signal raises no second OnChange.
    QObject::connect(T, &QTabWidget::currentChanged, T, [this](int) {
        if (FSyncing)
            return;
        GuardEvent(this, [&] {
            const Integer Now = ActivePageIndex();
            if (Now == FLastIndex)
                return;
            const Integer Before = FLastIndex;
            // Asks OnChanging only when a page was active before; a veto puts the old page back
            // with FSyncing set, so that reset does not come through here again.
            if (Before >= 0 && !CanChange()) {
                FSyncing = true;
                TabWidget()->setCurrentWidget(FPages[std::size_t(Before)]->Handle());
                FSyncing = false;
                return;
            }
            FLastIndex = Now;
            Change();
        });
    });
    return T;
}

void TPageControl::WidgetMade()
{
    // Hands the page chosen before the widget existed to ShowTabs and clears FActive, since
    // ActivePage reads the widget from now on.
    ShowTabs(std::exchange(FActive, nullptr));
}

TPageControl::~TPageControl()
{
    // The pages are freed with the children; they no longer report back.
    FSyncing = true;
    for (TTabSheet* P : FPages)
        P->FPageControl = nullptr;
    FPages.clear();
    FActive = nullptr;
}

QTabWidget* TPageControl::TabWidget() const
{
    return static_cast<QTabWidget*>(Handle());
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    Page->FPageControl = this;
    FPages.push_back(Page);
    SyncTabs();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    Page->FPageControl = nullptr;
    std::erase(FPages, Page);
    if (FActive == Page)
        FActive = nullptr;
    // During destruction the tabs are not rebuilt, because the widget is going as well.
    if (!ComponentState().Contains(csDestroying))
        SyncTabs();
}

void TPageControl::ControlsChanged()
{
}

void TPageControl::SyncTabs()
{
    if (ComponentState().Contains(csDestroying))
        return;
    if (!FWidget) {
        // Without a widget this mirrors the tab widget: the active page stays if its tab shows,
        // else the first page with a shown tab takes over, or none.
        if (!FActive || !FActive->FTabVisible) {
            const auto First =
                std::find_if(FPages.begin(), FPages.end(), [](const TTabSheet* S) { return S->FTabVisible; });
            FActive = First == FPages.end() ? nullptr : *First;
        }
        FLastIndex = ActivePageIndex();
        return;
    }
    ShowTabs(ActivePage());
}

void TPageControl::ShowTabs(TTabSheet* Active)
{
    QTabWidget* T = TabWidget();
    FSyncing = true;
    // Every tab is removed and re-added in FPages order, so a moved or renamed page shows
    // correctly; a page whose tab is hidden gets no tab and its widget is hidden.
    while (T->count() > 0)
        T->removeTab(0);
    for (TTabSheet* S : FPages) {
        if (!S->FTabVisible) {
            S->Handle()->hide();
            continue;
        }
        T->addTab(S->Handle(), S->Caption());
    }
    // When Active is null or hidden, whatever tab the tab widget made current stays current.
    if (Active && Active->FTabVisible)
        T->setCurrentWidget(Active->Handle());
    FSyncing = false;
    // Recorded after the rebuild so the next user change is compared against the page shown now.
    FLastIndex = ActivePageIndex();
}

TTabSheet* TPageControl::Pages(Integer Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FPages[std::size_t(Index)];
}

TTabSheet* TPageControl::ActivePage() const
{
    // After the widget exists, the page whose widget is current; null when no tab shows.
    if (!FWidget)
        return FActive;
    const QWidget* W = TabWidget()->currentWidget();
    for (TTabSheet* S : FPages)
        if (S->Handle() == W)
            return S;
    return nullptr;
}

void TPageControl::SetActivePage(TTabSheet* Page)
{
    // A page of another control is ignored, and a hidden-tab page or null changes nothing but
    // FLastIndex.
    if (Page && Page->FPageControl != this)
        return;
    if (!FWidget && Page && Page->FTabVisible)
        FActive = Page;
    FSyncing = true;
    // Set with FSyncing on, so a change by the program raises neither OnChanging nor OnChange.
    if (FWidget && Page && Page->FTabVisible)
        TabWidget()->setCurrentWidget(Page->Handle());
    FSyncing = false;
    FLastIndex = ActivePageIndex();
}

Integer TPageControl::ActivePageIndex() const
{
    TTabSheet* A = ActivePage();
    return A ? A->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(Integer Value)
{
    // An index out of range becomes null, which leaves the active page as it is.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[std::size_t(Value)] : nullptr);
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible)
{
    const Integer Count = PageCount();
    if (Count == 0)
        return;
    Integer I = ActivePageIndex();
    for (Integer N = 0; N < Count; ++N) {
        // With no active page (-1), forward starts at 0 and backward at Count-1; with Count 3 and
        // I 2, forward wraps to 0. The Count-th step returns to the active page itself, so a lone
        // shown tab selects itself again and raises OnChange.
        I = GoForward ? (I + 1) % Count : (I <= 0 ? Count - 1 : I - 1);
        if (!CheckTabVisible || FPages[std::size_t(I)]->TabVisible()) {
            // Because SetActivePageIndex mutes the signal handler, the OnChanging veto and Change
            // are run here directly.
            if (!CanChange())
                return;
            SetActivePageIndex(I);
            Change();
            return;
        }
    }
}

bool TPageControl::CanChange()
{
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, Allow);
    return Allow;
}

void TPageControl::Change()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner)
{
    // Handle() is called here, so the widget exists before the buttons are made as its children.
    FUp = new QToolButton(Handle());
    FDown = new QToolButton(Handle());
    FUp->setFocusPolicy(Qt::NoFocus);
    FDown->setFocusPolicy(Qt::NoFocus);
    FUp->setAutoRepeat(true);
    FDown->setAutoRepeat(true);
    // The up button steps by btNext and the down button by btPrev.
    QObject::connect(FUp, &QToolButton::clicked, FUp, [this] { GuardEvent(this, [&] { ClickButton(btNext); }); });
    QObject::connect(FDown, &QToolButton::clicked, FDown, [this] { GuardEvent(this, [&] { ClickButton(btPrev); }); });
    SetBounds(Left(), Top(), 17, 25);
    // Runs after the buttons exist, since it sets their arrows.
    SetOrientation(udVertical);
}

void TUpDown::LayoutButtons()
{
    if (!FUp)
        return; // the widget is being made: the buttons come after it
    const int W = Width(), H = Height();
    if (FOrientation == udVertical) {
        // An odd height gives the extra pixel to the down button: H 25 gives 12 and 13.
        FUp->setGeometry(0, 0, W, H / 2);
        FDown->setGeometry(0, H / 2, W, H - H / 2);
    } else {
        // Horizontally the down (left arrow) button is on the left and the up button on the right.
        FDown->setGeometry(0, 0, W / 2, H);
        FUp->setGeometry(W / 2, 0, W - W / 2, H);
    }
}

void TUpDown::PlaceWidget()
{
    TWinControl::PlaceWidget();
    LayoutButtons();
}

void TUpDown::WidgetResized()
{
    TWinControl::WidgetResized();
    LayoutButtons();
}

void TUpDown::SetOrientation(TUDOrientation Value)
{
    FOrientation = Value;
    FUp->setArrowType(Value == udVertical ? Qt::UpArrow : Qt::RightArrow);
    FDown->setArrowType(Value == udVertical ? Qt::DownArrow : Qt::LeftArrow);
    LayoutButtons();
}

void TUpDown::SetMin(Integer Value)
{
    FMin = Value;
    SetPosition(FPosition);
}

void TUpDown::SetMax(Integer Value)
{
    FMax = Value;
    SetPosition(FPosition);
}

void TUpDown::SetPosition(Integer Value)
{
    // Ordering the bounds keeps std::clamp valid when Min is above Max: with Min 10, Max 0 and
    // value 20, the position becomes 10.
    FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
    UpdateAssociate();
}

void TUpDown::SetThousands(bool Value)
{
    FThousands = Value;
    UpdateAssociate();
}

void TUpDown::SetAlignButton(TUDAlignButton Value)
{
    FAlignButton = Value;
    // SetAssociate is run again to move the buttons to the other side.
    SetAssociate(FAssociate);
}

void TUpDown::SetAssociate(TWinControl* Value)
{
    FAssociate = Value;
    if (!Value)
        return;
    // Asks for a free notice so Notification clears FAssociate when the associate is freed.
    Value->FreeNotification(this);
    // The buttons sit beside the control, as high as it.
    const Integer L = FAlignButton == udRight ? Value->Left() + Value->Width() : Value->Left() - Width();
    if (Value->Parent() && Parent() != Value->Parent())
        SetParent(Value->Parent());
    SetBounds(L, Value->Top(), Width(), Value->Height());
    UpdateAssociate();
}

void TUpDown::UpdateAssociate()
{
    if (!FAssociate)
        return;
    // Thousands uses the default QLocale's grouping, so 1234 may show as "1,234".
    const String Text = FThousands ? QLocale().toString(FPosition) : QString::number(FPosition);
    FAssociate->SetText(Text);
}

void TUpDown::ClickButton(TUDBtnType Button)
{
    Integer Next = FPosition + (Button == btNext ? FIncrement : -FIncrement);
    // With Wrap, a step past one end goes to the other: at Max 100 with Increment 1, 101 becomes
    // Min; without Wrap it stops at the bound.
    if (Next > FMax)
        Next = FWrap ? FMin : FMax;
    else if (Next < FMin)
        Next = FWrap ? FMax : FMin;
    bool Allow = true;
    if (OnChanging)
        OnChanging(this, Allow);
    // A veto leaves the position unchanged and skips OnClick.
    if (!Allow)
        return;
    SetPosition(Next);
    if (OnClick)
        OnClick(this, Button);
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAssociate)
        FAssociate = nullptr;
}

// ---------------------------------------------------------------- TTrackBar

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner, new TBridge<QSlider>())
{
    // The slider was passed to the base constructor, so Handle() is that slider here.
    auto* S = static_cast<QSlider*>(Handle());
    SetWidget(S);
    S->setOrientation(Qt::Horizontal);
    S->setTickPosition(QSlider::TicksBelow);
    SetTabStop(true);
    ApplyRange();
    S->setTickInterval(FFrequency);
    S->setPageStep(FPageSize);
    S->setSingleStep(1);
    SetBounds(Left(), Top(), 150, 45);
    // valueChanged fires for program and user changes alike.
    QObject::connect(S, &QSlider::valueChanged, S, [this](int) { RunAsEvent([&] { Changed(); }); });
}

QSlider* TTrackBar::Slider() const
{
    return static_cast<QSlider*>(Handle());
}

void TTrackBar::ApplyRange()
{
    Slider()->setRange(FMin, FMax);
}

void TTrackBar::SetMin(Integer Value)
{
    // Each setter refuses a value that would cross the other bound, so FMin never exceeds FMax and
    // the clamp stays valid.
    if (Value > FMax)
        return;
    FMin = Value;
    ApplyRange();
}

void TTrackBar::SetMax(Integer Value)
{
    if (Value < FMin)
        return;
    FMax = Value;
    ApplyRange();
}

Integer TTrackBar::Position() const
{
    // The position lives only in the slider; no field keeps it.
    return Slider()->value();
}

void TTrackBar::SetPosition(Integer Value)
{
    Slider()->setValue(std::clamp(Value, FMin, FMax));
}

void TTrackBar::SetFrequency(Integer Value)
{
    FFrequency = Value;
    // Frequency() returns the value as set, while the slider never gets less than 0.
    Slider()->setTickInterval(std::max(Value, 0));
}

void TTrackBar::SetPageSize(Integer Value)
{
    FPageSize = Value;
    Slider()->setPageStep(std::max(Value, 0));
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    FOrientation = Value;
    Slider()->setOrientation(Value == trHorizontal ? Qt::Horizontal : Qt::Vertical);
}

void TTrackBar::Changed()
{
    if (OnChange)
        OnChange(this);
}
