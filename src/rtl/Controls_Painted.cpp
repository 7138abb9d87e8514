// The controls that paint themselves on a canvas: TCustomControl,
// TGraphicControl and THintWindow.
#include "rtl/Controls.h"

#include "rtl/ControlBridge.h"

#include <QPainter>
#include <QScreen>

// ---------------------------------------------------------------- TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner)
{
    // Only this constructor sets the focus policy; the one that takes a ready widget leaves that
    // widget's policy as it is.
    ApplyFocusPolicy();
}

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* AWidget) : TWinControl(AOwner, AWidget)
{
}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const
{
    // The canvas is made on first use and kept from then on.
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    return FCanvas.get();
}

void TCustomControl::ApplyFocusPolicy()
{
    // The framework's custom controls do not take the focus on a click;
    // those that want it call SetFocus in MouseDown.
    if (FWidget)
        FWidget->setFocusPolicy(TabStop() ? Qt::TabFocus : Qt::NoFocus);
}

void TCustomControl::Paint()
{
}

bool TCustomControl::WidgetPaint(QPaintEvent*)
{
    // The painter lives only for this call; it is bound to the canvas while Paint runs and unbound
    // afterwards, so the canvas never keeps a painter that is gone.
    QPainter P(Handle());
    Canvas()->SetPainter(&P);
    GuardEvent(this, [&] { Paint(); });
    FCanvas->SetPainter(nullptr);
    return true;
}

// ---------------------------------------------------------------- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner)
{
}

QWidget* TGraphicControl::CreateWidget()
{
    QWidget* W = TControl::CreateWidget();
    // A graphic control never takes the focus, and with no background fill the parent shows
    // through wherever Paint draws nothing.
    W->setFocusPolicy(Qt::NoFocus);
    W->setAutoFillBackground(false);
    return W;
}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>();
    return FCanvas.get();
}

void TGraphicControl::ApplyColor()
{
    // Nothing is filled for it: Paint draws what it shows.
}

void TGraphicControl::Paint()
{
}

bool TGraphicControl::WidgetPaint(QPaintEvent*)
{
    QPainter P(Handle());
    Canvas()->SetPainter(&P);
    GuardEvent(this, [&] { Paint(); });
    FCanvas->SetPainter(nullptr);
    return true;
}

// ---------------------------------------------------------------- THintWindow

THintWindow::THintWindow(TComponent* AOwner)
    : TCustomControl(AOwner, new TBridge<QWidget>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint))
{
    // The tooltip window appears without being activated, so the window that had the focus keeps
    // it.
    Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
    SetWidget(Handle());
    SetParentColor(false);
    SetColor(clInfoBk);
    SetParentFont(false);
}

void THintWindow::PlaceWidget()
{
    // The widget is a top-level window, so Left and Top are screen coordinates.
    Handle()->setGeometry(Left(), Top(), Width(), Height());
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*)
{
    // The 1x1 bitmap is only a canvas that carries the hint's font for measuring.
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(Font());
    TRect R(0, 0, MaxWidth, 0);
    DrawText(Measure.Canvas(), AHint, -1, R, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // The margins leave room for the frame and for the text inset that Paint uses: text measured
    // as 100x14 gives a rect of 106x16.
    R.Right += 6;
    R.Bottom += 2;
    return R;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint)
{
    SetCaption(AHint);
    // Keep the window on the screen it starts on.
    const TRect Work = FromQRect(Handle()->screen() ? Handle()->screen()->availableGeometry() : QRect());
    // With no screen the work area is empty and the rect is used as given.
    if (!IsRectEmpty(Work)) {
        // The rect is shifted left first and then right, so a hint wider than the work area keeps
        // its left edge visible; with a work area ending at 1920, a rect spanning 1850..2000 moves
        // by -80 to 1770..1920. Only the bottom edge is checked vertically.
        if (Rect.Right > Work.Right)
            OffsetRect(Rect, Work.Right - Rect.Right, 0);
        if (Rect.Left < Work.Left)
            OffsetRect(Rect, Work.Left - Rect.Left, 0);
        if (Rect.Bottom > Work.Bottom)
            OffsetRect(Rect, 0, Work.Bottom - Rect.Bottom);
    }
    SetBoundsRect(Rect);
    Handle()->show();
    Repaint();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, void*)
{
    ActivateHint(Rect, AHint);
}

void THintWindow::ReleaseHandle()
{
    // The window is only hidden; the next ActivateHint shows the same widget again.
    Handle()->hide();
}

bool THintWindow::IsHintShowing() const
{
    return Handle()->isVisible();
}

void THintWindow::Paint()
{
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    C->Brush()->SetColor(Color());
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(R);
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(R);
    C->Font()->Assign(Font());
    C->Brush()->SetStyle(bsClear);
    TRect T = R;
    // The text is inset 2 pixels from the left and 1 from the top, inside the one-pixel frame, to
    // match the margins CalcHintRect adds.
    T.Left += 2;
    T.Top += 1;
    DrawText(C, Caption(), -1, T, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}
