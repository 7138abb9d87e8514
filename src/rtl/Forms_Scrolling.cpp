// The scrolling containers: TControlScrollBar, TScrollingWinControl and
// TScrollBox.
#include "rtl/Forms.h"

#include "rtl/ControlBridge.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

// ---------------------------------------------------------------- scrolling containers

namespace {

// The surface of a scrolling container: sized to its content, never smaller
// than the view.
class TScrollSurface : public QWidget {
public:
    using QWidget::QWidget;
};

// The handle of every TScrollingWinControl is the QScrollArea its constructor makes, so the cast
// holds only for those controls.
QScrollArea* ScrollAreaOf(const TScrollingWinControl* C)
{
    return static_cast<QScrollArea*>(C->Handle());
}

} // namespace

// Holds no bar of its own: each call reaches the Qt bar of FControl's area, the vertical or
// horizontal one as FVertical says.
TControlScrollBar::TControlScrollBar(TScrollingWinControl* AControl, bool AVertical)
    : FControl(AControl), FVertical(AVertical)
{
}

Integer TControlScrollBar::Position() const
{
    const QScrollArea* A = ScrollAreaOf(FControl);
    return FVertical ? A->verticalScrollBar()->value() : A->horizontalScrollBar()->value();
}

void TControlScrollBar::SetPosition(Integer Value)
{
    QScrollArea* A = ScrollAreaOf(FControl);
    (FVertical ? A->verticalScrollBar() : A->horizontalScrollBar())->setValue(Value);
}

// The extent of the surface along the axis, not the Qt bar's maximum, which is the surface less
// the view: a surface 300 high in a view 100 high gives 300 here against a maximum of 200.
Integer TControlScrollBar::Range() const
{
    const QWidget* S = FControl->ClientWidget();
    return FVertical ? S->height() : S->width();
}

bool TControlScrollBar::Tracking() const
{
    const QScrollArea* A = ScrollAreaOf(FControl);
    return (FVertical ? A->verticalScrollBar() : A->horizontalScrollBar())->hasTracking();
}

void TControlScrollBar::SetTracking(bool Value)
{
    QScrollArea* A = ScrollAreaOf(FControl);
    (FVertical ? A->verticalScrollBar() : A->horizontalScrollBar())->setTracking(Value);
}

// The policy set here lasts only until UpdateScrollRange, called next, sets AlwaysOn or AlwaysOff
// from its own reckoning. FVisible is what that reckoning reads.
void TControlScrollBar::SetVisible(bool Value)
{
    FVisible = Value;
    QScrollArea* A = ScrollAreaOf(FControl);
    const Qt::ScrollBarPolicy P = Value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (FVertical)
        A->setVerticalScrollBarPolicy(P);
    else
        A->setHorizontalScrollBarPolicy(P);
    FControl->UpdateScrollRange();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    const QScrollArea* A = ScrollAreaOf(FControl);
    return (FVertical ? A->verticalScrollBar() : A->horizontalScrollBar())->isVisible();
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner, new TBridge<QScrollArea>())
{
    auto* Area = static_cast<QScrollArea*>(Handle());
    Area->setFrameShape(QFrame::NoFrame);
    // The surface must not follow the view, because UpdateScrollRange sizes it to the content. The
    // viewport paints the background while the surface stays see-through, so the control's colour
    // shows behind the children.
    Area->setWidgetResizable(false);
    FSurface = new TScrollSurface();
    FSurface->setAutoFillBackground(false);
    Area->setWidget(FSurface);
    Area->viewport()->setAutoFillBackground(true);
    SetWidget(Area);
    FHorzScrollBar = std::make_unique<TControlScrollBar>(this, false);
    FVertScrollBar = std::make_unique<TControlScrollBar>(this, true);
    // Every value change, whether from the user or from SetPosition, is sent as WM_VSCROLL with
    // SB_THUMBPOSITION and the position in the high word, cut to 16 bits by Word. WMVScroll passes
    // SB_THUMBPOSITION by, so this never sets the position again.
    QObject::connect(Area->verticalScrollBar(), &QScrollBar::valueChanged, Area, [this](int) {
        GuardEvent(this, [&] { Perform(WM_VSCROLL, SB_THUMBPOSITION | (WPARAM(Word(VertScrollBar()->Position())) << 16)); });
    });
    QObject::connect(Area->horizontalScrollBar(), &QScrollBar::valueChanged, Area, [this](int) {
        GuardEvent(this, [&] { Perform(WM_HSCROLL, SB_THUMBPOSITION | (WPARAM(Word(HorzScrollBar()->Position())) << 16)); });
    });
}

TScrollingWinControl::~TScrollingWinControl() = default;

QWidget* TScrollingWinControl::ClientWidget() const
{
    return FSurface;
}

// Reads FNeedV and FNeedH from the last UpdateScrollRange, not the bars' shown state, so it is
// right before Qt has laid the bars out. With a width of 200, no frame and a bar hint 15 wide, W
// is 185.
TRect TScrollingWinControl::ClientRect() const
{
    // The visible part of the surface: the view without frame and scroll bars.
    const QScrollArea* A = ScrollAreaOf(this);
    const Integer Frame = 2 * A->frameWidth();
    Integer W = Width() - Frame, H = Height() - Frame;
    if (FNeedV)
        W -= A->verticalScrollBar()->sizeHint().width();
    if (FNeedH)
        H -= A->horizontalScrollBar()->sizeHint().height();
    return TRect(0, 0, std::max(W, 0), std::max(H, 0));
}

void TScrollingWinControl::SetAutoScroll(bool Value)
{
    FAutoScroll = Value;
    UpdateScrollRange();
}

void TScrollingWinControl::ScrollInView(TControl* AControl)
{
    if (AControl && ContainsControl(AControl))
        ScrollAreaOf(this)->ensureWidgetVisible(AControl->Handle(), 0, 0);
}

void TScrollingWinControl::UpdateScrollRange()
{
    // A call made while one is running returns at once.
    if (FUpdatingRange)
        return;
    FUpdatingRange = true;
    QScrollArea* A = ScrollAreaOf(this);
    // The content's extent, without the children that fill the view.
    Integer Right = 0, Bottom = 0;
    for (Integer I = 0; I < ControlCount(); ++I) {
        const TControl* C = Controls(I);
        if (!C->Visible())
            continue;
        // Children aligned to the top, to the bottom or to the client take the view's width, so
        // they add nothing to the horizontal extent. The next test does the same for the left and
        // right alignments and height.
        if (C->Align() != alClient && C->Align() != alTop && C->Align() != alBottom)
            Right = std::max(Right, C->Left() + C->Width());
        if (C->Align() != alClient && C->Align() != alLeft && C->Align() != alRight)
            Bottom = std::max(Bottom, C->Top() + C->Height());
    }
    const Integer Frame = 2 * A->frameWidth();
    const QSize View(std::max(Width() - Frame, 0), std::max(Height() - Frame, 0));
    const Integer BarW = A->verticalScrollBar()->sizeHint().width();
    const Integer BarH = A->horizontalScrollBar()->sizeHint().height();
    // The vertical bar is tested first against the full height. The horizontal bar is then tested
    // against the width the vertical bar leaves. If only the horizontal bar is needed, the
    // vertical one is tested again against the height it leaves. With a view of 200 by 100, bars
    // 15 thick and content 210 by 90, NeedV is first false and NeedH true (210 > 200), and then
    // NeedV turns true (90 > 85).
    bool NeedV = FAutoScroll && FVertScrollBar->Visible() && Bottom > View.height();
    bool NeedH = FAutoScroll && FHorzScrollBar->Visible() && Right > View.width() - (NeedV ? BarW : 0);
    if (NeedH && !NeedV)
        NeedV = FAutoScroll && FVertScrollBar->Visible() && Bottom > View.height() - BarH;
    const Integer ViewW = View.width() - (NeedV ? BarW : 0);
    const Integer ViewH = View.height() - (NeedH ? BarH : 0);
    FNeedV = NeedV;
    FNeedH = NeedH;
    A->setVerticalScrollBarPolicy(NeedV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    A->setHorizontalScrollBarPolicy(NeedH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The surface is never smaller than the view. On an axis without a bar it takes the view's
    // size, so content past the view is cut off there, not scrolled.
    FSurface->resize(std::max(NeedH ? Right : 0, ViewW), std::max(NeedV ? Bottom : 0, ViewH));
    FUpdatingRange = false;
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    TWinControl::AlignControls(AControl, Rect);
    const TRect Before = ClientRect();
    // The bars may have changed here, so the children are aligned once more in the new client
    // rectangle. There is only one such repeat.
    UpdateScrollRange();
    // A scroll bar that came or went changes the room of the aligned children.
    if (!(ClientRect() == Before)) {
        TRect Again = ClientRect();
        TWinControl::AlignControls(AControl, Again);
        UpdateScrollRange();
    }
}

void TScrollingWinControl::ControlsChanged()
{
    UpdateScrollRange();
}

void TScrollingWinControl::WMSize(TWMSize& Message)
{
    // The range and the bars are settled before the base handles the size, so any alignment it
    // does sees the new ClientRect.
    UpdateScrollRange();
    TWinControl::WMSize(Message);
}

void TScrollingWinControl::WMVScroll(TWMScroll& Message)
{
    switch (Message.ScrollCode) {
    case SB_LINEUP: VertScrollBar()->SetPosition(VertScrollBar()->Position() - VertScrollBar()->Increment()); break;
    case SB_LINEDOWN: VertScrollBar()->SetPosition(VertScrollBar()->Position() + VertScrollBar()->Increment()); break;
    // A page is the client height. SB_BOTTOM sets Range, which lies past the Qt maximum, and Qt's
    // setValue clamps it.
    case SB_PAGEUP: VertScrollBar()->SetPosition(VertScrollBar()->Position() - ClientHeight()); break;
    case SB_PAGEDOWN: VertScrollBar()->SetPosition(VertScrollBar()->Position() + ClientHeight()); break;
    case SB_TOP: VertScrollBar()->SetPosition(0); break;
    case SB_BOTTOM: VertScrollBar()->SetPosition(VertScrollBar()->Range()); break;
    case SB_THUMBTRACK: VertScrollBar()->SetPosition(Message.Pos); break;
    default: break;
    }
}

void TScrollingWinControl::WMHScroll(TWMScroll& Message)
{
    switch (Message.ScrollCode) {
    case SB_LINELEFT: HorzScrollBar()->SetPosition(HorzScrollBar()->Position() - HorzScrollBar()->Increment()); break;
    case SB_LINERIGHT: HorzScrollBar()->SetPosition(HorzScrollBar()->Position() + HorzScrollBar()->Increment()); break;
    case SB_PAGELEFT: HorzScrollBar()->SetPosition(HorzScrollBar()->Position() - ClientWidth()); break;
    case SB_PAGERIGHT: HorzScrollBar()->SetPosition(HorzScrollBar()->Position() + ClientWidth()); break;
    case SB_LEFT: HorzScrollBar()->SetPosition(0); break;
    case SB_RIGHT: HorzScrollBar()->SetPosition(HorzScrollBar()->Range()); break;
    case SB_THUMBTRACK: HorzScrollBar()->SetPosition(Message.Pos); break;
    default: break;
    }
}

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner)
{
    SetParentColor(false);
    SetColor(clBtnFace);
    // A new box is 185 by 41 with a single border.
    SetBounds(Left(), Top(), 185, 41);
    SetBorderStyle(bsSingle);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    FBorderStyle = Value;
    // StyledPanel gives a frame width above zero, and ClientRect and UpdateScrollRange subtract
    // it, so the range is worked out again.
    static_cast<QScrollArea*>(Handle())->setFrameShape(Value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    UpdateScrollRange();
}
