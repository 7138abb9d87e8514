// TCustomForm, and the accelerator test of captions.
#include "rtl/Forms.h"

#include "rtl/ControlBridge.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

// ---------------------------------------------------------------- TCustomForm

namespace {

// Escape and Enter are the framework's to handle: the dialog does not
// close itself on them.
class TFormWindow : public TBridge<QDialog> {
public:
    using TBridge<QDialog>::TBridge;
    // QDialog calls reject on Escape, and by default that hides the dialog. Leaving it empty keeps
    // the window's visibility under the form's own Visible state and its Close.
    void reject() override {}
};

} // namespace

// The window is made when it first shows or its Handle is asked for.
TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TCanvas>())
{
    // Forms start hidden, unlike other controls, so ApplyVisibility makes no window until the form
    // is first shown.
    FVisible = false;
    // A top-level form has no parent to take a font from.
    SetParentFont(false);
    SetColor(clBtnFace);
    // No widget exists yet, so this returns at once; CreateWidget applies the same flags when the
    // window is made.
    ApplyWindowFlags();
    // Outer size before any frame is known. FrameExtra is 0 while the form is not showing, so the
    // client size equals this until then.
    SetBounds(0, 0, 320, 240);
    // The destructor takes the form out of this list again.
    Screen->FForms.push_back(this);
}

void TCustomForm::BeforeDestruction()
{
    // This runs before the base class's BeforeDestruction, so the handler still finds the form's
    // controls in place.
    GuardEvent(this, [&] {
        if (OnDestroy)
            OnDestroy(this);
    });
    // Cleared so that the handler cannot run a second time.
    OnDestroy = nullptr;
    TWinControl::BeforeDestruction();
}

TCustomForm::~TCustomForm()
{
    // A form deleted while ShowModal runs ends the nested loop here, so ShowModal's Loop.exec
    // returns.
    if (FModalLoop)
        FModalLoop->quit();
    std::erase(Screen->FForms, this);
    // Clears Application's main form if it was this one.
    Application->MainFormGone(this);
    FActiveControl = nullptr;
}

void TCustomForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

QWidget* TCustomForm::CreateWidget()
{
    // The setters called before the window existed only stored their values, so the flags, title
    // and opacity are applied from those fields here.
    auto* W = new TFormWindow();
    W->setWindowFlags(WindowFlags());
    W->setWindowTitle(FText);
    // The 0 to 255 value maps to Qt's 0.0 to 1.0 opacity, e.g. 128 gives about 0.50.
    if (FAlphaBlend)
        W->setWindowOpacity(FAlphaBlendValue / 255.0);
    if (FNoActivate)
        W->setAttribute(Qt::WA_ShowWithoutActivating);
    return W;
}

void TCustomForm::ApplyFocusPolicy()
{
    // The window itself never takes keyboard focus; its controls do.
    if (FWidget)
        FWidget->setFocusPolicy(Qt::NoFocus);
}

TSize TCustomForm::FrameExtra() const
{
    // Before the window shows, its frame is unknown and counts as 0.
    if (!Showing())
        return TSize(0, 0);
    const QRect F = FWidget->frameGeometry();
    const QRect G = FWidget->geometry();
    // Frame minus inside, e.g. a frame of 336x279 around a 320x240 inside gives an extra of (16,
    // 39).
    return TSize(F.width() - G.width(), F.height() - G.height());
}

void TCustomForm::PlaceWidget()
{
    QWidget* W = FWidget;
    if (!W)
        return;
    const TSize Extra = FrameExtra();
    // Clamped so an outer size smaller than the frame gives an empty inside rather than a negative
    // one.
    const int CW = std::max(Width() - Extra.cx, 0);
    const int CH = std::max(Height() - Extra.cy, 0);
    // Sizeable styles drop any fixed size set earlier under another style; without this the user
    // could not resize the window.
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) {
        W->setMinimumSize(0, 0);
        W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        W->resize(CW, CH);
    } else {
        // A fixed size keeps the user from resizing windows of the other border styles.
        W->setFixedSize(CW, CH);
    }
    // Left and Top are outer bounds, and for a top-level widget Qt's move places the frame.
    W->move(Left(), Top());
}

void TCustomForm::WidgetResized()
{
    const TSize Extra = FrameExtra();
    const QSize S = Handle()->size();
    // Nothing to report if the outer size is unchanged, so no size message goes out for a resize
    // the form made itself.
    if (S.width() + Extra.cx == Width() && S.height() + Extra.cy == Height())
        return;
    // Qt reports the inside; the outer size adds the frame back, e.g. an inside of 400x300 with an
    // extra of (16, 39) gives Width 416 and Height 339.
    FWidth = S.width() + Extra.cx;
    FHeight = S.height() + Extra.cy;
    SendSizeMessage();
}

TRect TCustomForm::ClientRect() const
{
    const TSize Extra = FrameExtra();
    return TRect(0, 0, std::max(Width() - Extra.cx, 0), std::max(Height() - Extra.cy, 0));
}

void TCustomForm::SetClientWidth(Integer Value)
{
    // Example: a value of 400 with a frame extra of 16 gives Width 416; before the form shows, the
    // extra is 0 and Width becomes 400.
    SetWidth(Value + FrameExtra().cx);
}

void TCustomForm::SetClientHeight(Integer Value)
{
    SetHeight(Value + FrameExtra().cy);
}

String TCustomForm::GetText() const
{
    // Once the window exists, its title is the text; before that the stored FText is.
    return FWidget ? FWidget->windowTitle() : FText;
}

void TCustomForm::TextChanged()
{
    if (FWidget)
        FWidget->setWindowTitle(FText);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyWindowFlags();
    // The style also decides between a fixed and a free size, so the window is placed again.
    PlaceWidget();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value)
{
    FBorderIcons = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    ApplyWindowFlags();
}

void TCustomForm::ApplyWindowFlags()
{
    if (!FWidget)
        return; // CreateWidget gives them
    // Qt hides a visible widget when its window flags change, so it is shown again afterwards.
    const bool WasVisible = FWidget->isVisible();
    FWidget->setWindowFlags(WindowFlags());
    if (WasVisible)
        FWidget->show();
}

Qt::WindowFlags TCustomForm::WindowFlags() const
{
    // Dialog windows by default; the tool styles use tool windows instead.
    Qt::WindowFlags F = Qt::Dialog;
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin)
        F = Qt::Tool;
    if (FBorderStyle == bsNone) {
        F |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off Qt's default decorations, so only the hints added below
        // show.
        F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (FBorderIcons.Contains(biSystemMenu))
            F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // Dialog and tool styles get no minimize or maximize button even when those icons are set.
        const bool Dialog = FBorderStyle == bsDialog || FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
        if (!Dialog && FBorderIcons.Contains(biSystemMenu)) {
            if (FBorderIcons.Contains(biMinimize))
                F |= Qt::WindowMinimizeButtonHint;
            if (FBorderIcons.Contains(biMaximize))
                F |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (FFormStyle == fsStayOnTop)
        F |= Qt::WindowStaysOnTopHint;
    if (FNoActivate)
        F |= Qt::WindowDoesNotAcceptFocus;
    return F;
}

void TCustomForm::SetAlphaBlend(bool Value)
{
    FAlphaBlend = Value;
    if (FWidget)
        FWidget->setWindowOpacity(Value ? FAlphaBlendValue / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(Byte Value)
{
    FAlphaBlendValue = Value;
    // Going through SetAlphaBlend makes the new value take effect only while blending is on.
    SetAlphaBlend(FAlphaBlend);
}

void TCustomForm::SetNoActivate(bool Value)
{
    FNoActivate = Value;
    if (FWidget)
        FWidget->setAttribute(Qt::WA_ShowWithoutActivating, Value);
    ApplyWindowFlags();
}

void TCustomForm::SetWindowState(TWindowState Value)
{
    FWindowState = Value;
    // Before the form shows, the state is only stored; ApplyVisibility shows the window in it.
    if (!Showing())
        return;
    switch (Value) {
    case wsNormal: Handle()->showNormal(); break;
    case wsMinimized: Handle()->showMinimized(); break;
    case wsMaximized: Handle()->showMaximized(); break;
    }
}

void TCustomForm::ApplyPosition()
{
    TRect Area;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        Area = Screen->WorkAreaRect();
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* Center = FPosition == poMainFormCenter ? Application->MainForm()
                                                            : dynamic_cast<TCustomForm*>(Owner());
        // The form centres on the work area when the centre form is missing, is this form, or is
        // not showing. An owner that is not a form gives null here.
        if (!Center || Center == this || !Center->Showing())
            Area = Screen->WorkAreaRect();
        else
            Area = Center->BoundsRect();
        break;
    }
    default:
        // The designed and default positions keep the bounds as they are.
        return;
    }
    // Centring example: with a work area of 0,0,1920,1040 and a 320x240 form, Left is 800 and Top
    // is 400.
    SetBounds(Area.Left + (Area.Width() - Width()) / 2, Area.Top + (Area.Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::ApplyVisibility()
{
    // A form that was never shown and stays hidden needs no window.
    if (!FVisible && !FWidget)
        return; // never shown
    if (FVisible)
        WindowNeeded();
    QWidget* W = FWidget;
    if (FVisible) {
        if (W->isVisible())
            return;
        // OnShow may delete or hide the form; the shared flag outlives the form, so this can be
        // checked afterwards.
        const std::shared_ptr<bool> Alive = FAlive;
        DoShow();
        if (!*Alive || !FVisible)
            return;
        // This first placement uses the outer size before the frame is known.
        ApplyPosition();
        switch (FWindowState) {
        case wsNormal: W->show(); break;
        case wsMinimized: W->showMinimized(); break;
        case wsMaximized: W->showMaximized(); break;
        }
        W->activateWindow();
        // The frame is known now: keep the client size, take the outer one,
        // and place the window again with it.
        WidgetResized();
        ApplyPosition();
        // A remembered active control gets the focus if it can take it; otherwise SelectFirst is
        // called.
        if (FActiveControl && FActiveControl->CanFocus())
            FActiveControl->SetFocus();
        else
            SelectFirst();
    } else {
        // OnHide fires only when the window actually goes from shown to hidden.
        if (!W->isVisible())
            return;
        W->hide();
        DoHide();
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
}

void TCustomForm::Hide()
{
    SetVisible(false);
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

bool TCustomForm::CloseQuery()
{
    bool CanClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, CanClose);
    return CanClose;
}

void TCustomForm::Close()
{
    // For a modal form, Close only sets the result. ShowModal's loop then calls CloseModal, which
    // asks CloseQuery and OnClose.
    if (FInModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    // Default action; OnClose may change it.
    TCloseAction Action = caHide;
    const std::shared_ptr<bool> Alive = FAlive;
    DoClose(Action);
    // Stop if the handler deleted the form or chose caNone.
    if (!*Alive || Action == caNone)
        return;
    // For the main form, any action but caNone ends the program.
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (Action == caHide)
        Hide();
    else if (Action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::Release()
{
    // A second call is ignored, so only one deletion is queued.
    if (FReleasing)
        return;
    FReleasing = true;
    const std::shared_ptr<bool> Alive = FAlive;
    // A zero-time single shot runs once control is back in the event loop, after the handlers now
    // running have returned. The flag skips the delete if the form was deleted before then.
    QTimer::singleShot(0, qApp, [this, Alive] {
        if (*Alive)
            delete this;
    });
}

void TCustomForm::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    // Any result but mrNone ends the nested modal loop; setting mrNone leaves it running.
    if (Value != mrNone && FModalLoop)
        FModalLoop->quit();
}

void TCustomForm::CloseModal()
{
    TCloseAction Action = caNone;
    if (CloseQuery()) {
        Action = caHide;
        DoClose(Action);
    }
    // If CloseQuery refuses or OnClose chooses caNone, the result goes back to mrNone and
    // ShowModal loops again. caFree also queues the form's deletion, and the other actions let the
    // modal end.
    switch (Action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
    }
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || !Enabled() || FInModal)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    const std::shared_ptr<bool> Alive = FAlive;
    FInModal = true;
    FModalResult = mrNone;
    // Cancels any hint before the modal window takes the input.
    ApplicationHintCancel();
    QPointer<QWidget> W = Handle();
    // Application modality blocks input to the program's other windows while this one shows.
    W->setWindowModality(Qt::ApplicationModal);
    QEventLoop Loop;
    // Undoes the modal state; skipped when the form is gone, since its members no longer exist.
    auto Finish = [&] {
        if (!*Alive)
            return;
        FModalLoop = nullptr;
        Hide();
        W->setWindowModality(Qt::NonModal);
        FInModal = false;
    };
    try {
        Show();
        do {
            // The loop runs only while no result is set, so a result set in OnShow goes straight
            // to CloseModal.
            if (FModalResult == mrNone && !Application->Terminated()) {
                FModalLoop = &Loop;
                Loop.exec();
                // The form was deleted while the loop ran: return without touching its members.
                if (!*Alive)
                    return mrCancel;
                FModalLoop = nullptr;
            }
            // Terminate during a modal ends it with mrCancel, and CloseModal is not asked.
            if (Application->Terminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
        } while (FModalResult == mrNone);
    } catch (...) {
        // The modal state is undone even when an exception ends the modal, then the exception is
        // rethrown.
        Finish();
        throw;
    }
    // Taken before Finish, because its Hide runs OnHide, which could set another result.
    const TModalResult Result = FModalResult;
    Finish();
    return Result;
}

void TCustomForm::SetActiveControl(TWinControl* Control)
{
    // null is allowed and clears the active control; any other control must lie inside this form.
    if (Control && (!ContainsControl(Control) || Control == this))
        throw EInvalidOperation(QStringLiteral("Invalid active control"));
    // If the control cannot take the focus now, it is only remembered; ApplyVisibility gives it
    // the focus when the form shows.
    if (Control && Showing() && Control->CanFocus())
        Control->SetFocus();
    else
        FActiveControl = Control;
}

void TCustomForm::SetFocusedControl(TWinControl* Control)
{
    // Moving to the same control sends no messages.
    if (FActiveControl == Control)
        return;
    TWinControl* Old = FActiveControl;
    FActiveControl = Control;
    // The innermost container holding both.
    TWinControl* Common = Old;
    // Example: Old is Edit1 and Control is Edit2, both on Panel1. Common becomes Panel1, so only
    // Edit1 gets CM_EXIT and only Edit2 gets CM_ENTER.
    while (Common && Control && !Common->ContainsControl(Control))
        Common = Common->Parent();
    // With no new control, every parent of Old up to the form is left.
    if (!Control)
        Common = nullptr;
    // Controls are left from the innermost outwards, and the form itself is never sent CM_EXIT.
    for (TWinControl* C = Old; C && C != Common && C != this; C = C->Parent())
        C->Perform(CM_EXIT);
    std::vector<TWinControl*> Entered;
    for (TWinControl* C = Control; C && C != Common && C != this; C = C->Parent())
        Entered.push_back(C);
    // Entered from the outermost inwards. If an OnEnter moves the focus elsewhere, FActiveControl
    // changes and the remaining enters are skipped.
    for (auto It = Entered.rbegin(); It != Entered.rend(); ++It)
        if (FActiveControl == Control)
            (*It)->Perform(CM_ENTER);
    Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
}

void TCustomForm::ControlRemoved(TControl* Control)
{
    if (!FActiveControl)
        return;
    // Clears the active control when the removed control is the active control or one of its
    // parents.
    for (TControl* C = FActiveControl; C; C = C->Parent())
        if (C == Control) {
            FActiveControl = nullptr;
            return;
        }
}

bool TCustomForm::Active() const
{
    return FWidget && FWidget->isActiveWindow();
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::CMDialogKey(TCMDialogKey& Message)
{
    // A negative GetKeyState means the key is down; these keys are handled only while Alt is up.
    if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.CharCode) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                // Tab moves forward and Shift+Tab backward; Ctrl+Tab goes on to the base class.
                SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
                Message.Result = 1;
                return;
            }
            break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
            // Arrows move among the active control's siblings: Right and Down forward, Left and Up
            // backward.
            if (FActiveControl && FActiveControl->Parent()) {
                FActiveControl->Parent()->SelectNext(
                    FActiveControl, Message.CharCode == VK_RIGHT || Message.CharCode == VK_DOWN, false);
                Message.Result = 1;
            }
            // Arrow keys return here even when there is no active control, so they never reach the
            // base class.
            return;
        default:
            break;
        }
    }
    TWinControl::CMDialogKey(Message);
}

bool TCustomForm::WidgetEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Close:
        // The window's close button: the framework's Close decides.
        Event->ignore();
        GuardEvent(this, [&] { Close(); });
        // The event is handled here, so the base class never sees it.
        return true;
    case QEvent::WindowActivate:
        GuardEvent(this, [&] { Activate(); });
        return NativeEvent(Event);
    case QEvent::WindowDeactivate:
        GuardEvent(this, [&] { Deactivate(); });
        return NativeEvent(Event);
    case QEvent::Move:
        // Left and Top hold the outer position, and are taken only while the window is visible.
        if (Handle()->isVisible()) {
            const QRect F = Handle()->frameGeometry();
            FLeft = F.x();
            FTop = F.y();
        }
        return NativeEvent(Event);
    default:
        return TWinControl::WidgetEvent(Event);
    }
}

bool TCustomForm::WidgetPaint(QPaintEvent*)
{
    // Without OnPaint the form does not take the paint event.
    if (!OnPaint)
        return false;
    QPainter P(Handle());
    // The canvas draws through this painter only during OnPaint and is detached afterwards, before
    // the painter goes.
    FCanvas->SetPainter(&P);
    GuardEvent(this, [&] { OnPaint(this); });
    FCanvas->SetPainter(nullptr);
    return true;
}

// ---------------------------------------------------------------- accelerators

bool IsAccel(Word VK, const String& Str)
{
    // A "&" as the last character marks nothing. Example: in "Save && E&xit", "&&" at 5 and 6 is
    // skipped, then "&x" matches VK 'X'.
    for (qsizetype I = 0; I + 1 < Str.size(); ++I) {
        if (Str[I] != u'&')
            continue;
        if (Str[I + 1] != u'&')
            return QChar(char16_t(VK)).toUpper() == Str[I + 1].toUpper();
        ++I;
    }
    return false;
}
