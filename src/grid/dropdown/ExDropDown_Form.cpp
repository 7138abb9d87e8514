/*
 * A borderless tool window that hosts a drop-down's pop-up. It builds and refreshes the optional
 * header and footer bars from the owning drop-down, and paints a fill and a border inside its
 * client area. The user can resize it from the bottom-right corner: the window system's own resize
 * is tried first, and if that fails the mouse is tracked through BeginSizing, SizingTo and
 * EndSizing, with each size clamped to the minimum set by SetMinSize. When activation moves
 * outside the form and its transient windows, it asks the drop-down to hide, or hides itself when
 * no drop-down is set.
 */
#include "grid/dropdown/ExDropDown.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>

TDropDownForm::TDropDownForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsNone);
    // A tool window, not a pop-up window: Qt closes a pop-up itself when a
    // modal dialog opens, and the handlers' dialogs must leave it open.
    Handle()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

TDropDownForm::~TDropDownForm() = default;

// Makes the pop-up transient for the top-level window of Control, so a window stacked on that
// owner can count as internal in IsInternalActivation. It does nothing without a control, or when
// that top-level window is the pop-up itself.
void TDropDownForm::AttachToOwnerWindow(TWinControl* Control)
{
    QWidget* Owner = Control ? Control->Handle()->window() : nullptr;
    if (!Owner || Owner == Handle())
        return;
    // winId forces a native window on both sides; windowHandle is only non-null once one exists,
    // and setTransientParent needs both handles.
    Handle()->winId();
    Owner->winId();
    Handle()->windowHandle()->setTransientParent(Owner->windowHandle());
}

// Key presses and releases are accepted and stopped here whenever a child of the form has focus.
// Keys while the form itself has focus, or nothing does, go on to TForm.
bool TDropDownForm::WidgetEvent(QEvent* Event)
{
    const bool Key = Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease;
    const QWidget* Focus = Handle()->focusWidget();
    if (Key && Focus && Focus != Handle()) {
        Event->accept();
        return true;
    }
    return TForm::WidgetEvent(Event);
}

void TDropDownForm::SetMinSize(Integer AWidth, Integer AHeight)
{
    // Stored for the mouse-tracked path in SizeTo and also given to Qt, which enforces it during a
    // system resize.
    FMinSize = {AWidth, AHeight};
    Handle()->setMinimumSize(AWidth, AHeight);
}

// An existing bar is refreshed and shown or hidden by the drop-down's Visible setting. A missing
// bar is created only when that setting is on, with the configured height (applied only at
// creation), and aligned to the top or bottom. Handlers are copied again on every call, so later
// handler changes on the drop-down reach the bars.
void TDropDownForm::InitializeAndUpdate()
{
    TExCustomDropDown* D = FExDropDown;
    if (!D)
        return;
    if (FHeader) {
        FHeader->SetExDropDown(D);
        FHeader->UpdateHeader();
        FHeader->SetVisible(D->DropDownHeader()->Visible());
    } else if (D->DropDownHeader()->Visible()) {
        FHeader = new TExHeader(this);
        FHeader->SetParent(this);
        FHeader->SetHeight(D->DropDownHeader()->Height());
        FHeader->SetExDropDown(D);
        FHeader->UpdateHeader();
        FHeader->SetAlign(alTop);
    }
    if (FHeader) {
        FHeader->OnDrawBackGround = D->OnDrawHeader;
        FHeader->OnGetText = D->OnGetHeaderText;
    }
    if (FFooter) {
        FFooter->SetExDropDown(D);
        FFooter->UpdateFooter();
        FFooter->SetVisible(D->DropDownFooter()->Visible());
    } else if (D->DropDownFooter()->Visible()) {
        FFooter = new TExFooter(this);
        FFooter->SetParent(this);
        FFooter->SetHeight(D->DropDownFooter()->Height());
        FFooter->SetExDropDown(D);
        FFooter->UpdateFooter();
        FFooter->SetAlign(alBottom);
    }
    if (FFooter) {
        FFooter->OnDrawBackGround = D->OnDrawFooter;
        FFooter->OnGetText = D->OnGetFooterText;
    }
}

void TDropDownForm::AdjustClientRect(TRect& Rect)
{
    TForm::AdjustClientRect(Rect);
    if (FExDropDown) {
        // A negative border width counts as 0. Shrinking the client rect keeps aligned children
        // such as the header and footer inside the border.
        const Integer B = std::max(FExDropDown->DropDownBorderWidth(), 0);
        InflateRect(Rect, -B, -B);
    }
}

// Only one painter can be active on a widget. So the background painter is detached from the
// canvas and ended before TForm paints.
bool TDropDownForm::WidgetPaint(QPaintEvent* Event)
{
    QPainter P(Handle());
    Canvas()->SetPainter(&P);
    GuardEvent(this, [&] { PaintBackground(); });
    Canvas()->SetPainter(nullptr);
    P.end();
    TForm::WidgetPaint(Event);
    return true;
}

// If both colours are set, the area inside the border gets a gradient; if only the first is set, a
// solid fill; if the first is clNone, nothing. Then, for a border of B pixels, a frame is drawn
// with a pen B wide.
void TDropDownForm::PaintBackground()
{
    if (!FExDropDown)
        return;
    const TExCustomDropDown& D = *FExDropDown;
    TCanvas* C = Canvas();
    const Integer B = std::max(D.DropDownBorderWidth(), 0);
    TRect R = ClientRect();
    InflateRect(R, -B, -B);
    if (D.DropDownColor() != clNone && D.DropDownColorTo() != clNone) {
        FillGradient(C, D.DropDownColor(), D.DropDownColorTo(), 80, R, D.DropDownGradient() == gdHorizontal);
    } else if (D.DropDownColor() != clNone) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(D.DropDownColor());
        C->FillRect(R);
    }
    if (B > 0) {
        C->Pen()->SetWidth(B);
        C->Pen()->SetColor(D.DropDownBorderColor());
        C->Brush()->SetStyle(bsClear);
        TRect Frame = ClientRect();
        // Left and Top move in by B / 2; for B = 3 the frame starts at 1,1.
        Frame.Left += B / 2;
        Frame.Top += B / 2;
        C->Rectangle(Frame);
    }
}

void TDropDownForm::WMSize(TWMSize& Message)
{
    TForm::WMSize(Message);
    // The whole form is repainted on each resize, because the gradient and the frame depend on the
    // full size.
    Invalidate();
}

void TDropDownForm::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

Integer TDropDownForm::HitTest(const TPoint& ClientPoint) const
{
    // Only a sizeable form has a grip: the last 10 pixels at the right and bottom edges. On a
    // 200x150 form that is any point with X > 190 and Y > 140.
    if (FSizeable && ClientPoint.X > Width() - 10 && ClientPoint.Y > Height() - 10)
        return HTBOTTOMRIGHT;
    return HTNOWHERE;
}

bool TDropDownForm::StartSystemResize()
{
    QWindow* W = Handle()->windowHandle();
    // False when there is no native window or the platform refuses the request; MouseDown then
    // falls back to tracking the mouse.
    return W && W->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
}

void TDropDownForm::BeginSizing(const TPoint& ScreenPoint)
{
    // Records the press point and the size at that moment; SizingTo adds the mouse movement to
    // this stored size.
    FSizing = true;
    FSizeStart = ScreenPoint;
    FSizeFrom = {Width(), Height()};
}

void TDropDownForm::SizingTo(const TPoint& ScreenPoint)
{
    // Example: pressed at (500,400) on a 200x150 form, a move to (530,390) asks for 230x140.
    if (FSizing)
        SizeTo(FSizeFrom.cx + ScreenPoint.X - FSizeStart.X, FSizeFrom.cy + ScreenPoint.Y - FSizeStart.Y);
}

void TDropDownForm::SizeTo(Integer AWidth, Integer AHeight)
{
    // The position is kept, and each side is clamped to at least FMinSize before OnSizing is
    // reported.
    SetBounds(Left(), Top(), std::max(AWidth, Integer(FMinSize.cx)), std::max(AHeight, Integer(FMinSize.cy)));
    if (OnSizing)
        OnSizing(this);
}

void TDropDownForm::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TForm::MouseDown(Button, Shift, X, Y);
    // A left press on the grip starts a system resize, and mouse tracking begins only when that
    // call returns false.
    if (Button == mbLeft && HitTest(TPoint(X, Y)) == HTBOTTOMRIGHT && !StartSystemResize())
        BeginSizing(ClientToScreen(TPoint(X, Y)));
}

void TDropDownForm::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TForm::MouseMove(Shift, X, Y);
    // Called on every move; SizingTo does nothing unless BeginSizing has run.
    SizingTo(ClientToScreen(TPoint(X, Y)));
}

void TDropDownForm::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TForm::MouseUp(Button, Shift, X, Y);
    // EndSizing is called after every button release, whatever the button.
    EndSizing();
}

bool TDropDownForm::IsInternalActivation() const
{
    const QWidget* Activated = QApplication::activeWindow();
    if (!Activated)
        return false;
    // First walks up the widget parents of the active window, looking for the form. Then walks the
    // transient-parent chain of its native window, which reaches the form for a dialog stacked on
    // it.
    for (const QWidget* W = Activated; W; W = W->parentWidget())
        if (W == Handle())
            return true;
    const QWindow* Own = Handle()->windowHandle();
    for (const QWindow* W = Activated->windowHandle(); W && Own; W = W->transientParent())
        if (W == Own)
            return true;
    return false;
}

void TDropDownForm::Deactivate()
{
    TForm::Deactivate();
    // Nothing happens while FBlockActivate is set or the form is already hidden.
    if (FBlockActivate || !Visible())
        return;
    // The tick count is stored even when the activation stays inside the pop-up.
    FDeActivate = GetTickCount();
    if (IsInternalActivation())
        return;
    // FCancelOnDeActivate is passed as the cancel flag of the close.
    if (FExDropDown)
        FExDropDown->DoHideDropDown(FCancelOnDeActivate);
    else
        Hide();
}
