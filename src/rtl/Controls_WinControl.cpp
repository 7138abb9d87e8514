// TWinControl: its children, focus and tab order, alignment, timers and keys.
#include "rtl/Controls.h"

#include "rtl/ControlBridge.h"
#include "rtl/Forms.h"

#include <QFocusEvent>
#include <QPainter>

#include <algorithm>

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner)
{
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* AWidget) : TControl(AOwner, AWidget)
{
}

TWinControl::~TWinControl()
{
    // The derived parts are gone: the widget's signals and paints must not
    // reach them while the children go.
    if (FWidget)
        FWidget->blockSignals(true);
    // The overlay is removed while the control is still whole.
    SetPaintOver(false);
    // Leaves the parent's lists while still a windowed control, so that
    // its tab order forgets it too.
    if (FParent)
        FParent->RemoveControl(this);
    // Children go first, whoever owns them; each leaves this list itself.
    while (!FControls.empty()) {
        // The loop always takes the last child, and that child's destruction removes it from
        // FControls; the loop ends only because each child does this.
        TControl* C = FControls.back();
        delete C;
    }
    // Any timers still registered are stopped on the widget.
    for (auto& [Id, QtId] : FTimers)
        FWidget->killTimer(QtId);
    FTimers.clear();
}

QWidget* TWinControl::ClientWidget() const
{
    // In this class the client area is the control's own widget; a derived control that returns
    // another widget gets its ClientRect from that widget's size.
    return FWidget;
}

TRect TWinControl::ClientRect() const
{
    const QWidget* W = ClientWidget();
    if (W == FWidget)
        return TRect(0, 0, Width(), Height());
    return TRect(0, 0, W->width(), W->height());
}

TControl* TWinControl::Controls(Integer Index) const
{
    // Index must be in [0, ControlCount); anything else throws EListError carrying the index.
    if (Index < 0 || Index >= ControlCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FControls[std::size_t(Index)];
}

bool TWinControl::ContainsControl(const TControl* Control) const
{
    // The walk starts at Control itself, so a control contains itself and every one of its
    // descendants.
    for (const TControl* C = Control; C; C = C->Parent())
        if (C == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled) const
{
    // Children are searched from the back, so among overlapping children the one inserted last
    // wins; invisible children are always skipped, and disabled ones are skipped unless
    // AllowDisabled is set.
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
        TControl* C = *It;
        if (C->Visible() && (AllowDisabled || C->Enabled()) && PtInRect(C->BoundsRect(), Pos))
            return C;
    }
    return nullptr;
}

void TWinControl::SetParent(TWinControl* AParent)
{
    TControl::SetParent(AParent);
    // CreateWnd runs only once, the first time the control gets a parent; later moves to another
    // parent, or to a null parent, do not call it again.
    if (AParent && !FWindowCreated) {
        FWindowCreated = true;
        CreateWnd();
    }
}

void TWinControl::SendCommandNotification(Word Code)
{
    // The notification code goes in the high word of WParam and the low word is 0; LParam is the
    // sender's handle.
    const WPARAM WParam = WPARAM(Code) << 16;
    const auto Send = [&](HWND Wnd) {
        // With a parent, the notification goes to it as WM_COMMAND, which Dispatch reflects back
        // to this control as CN_COMMAND; without a parent it arrives here directly as CN_COMMAND.
        if (Parent())
            Parent()->Perform(WM_COMMAND, WParam, LPARAM(Wnd));
        else
            Perform(CN_COMMAND, WParam, LPARAM(Wnd));
    };
    // A control without a widget (an edit whose text the program sets)
    // stays without one: the parent knows it by its stand-in.
    if (FWidget)
        Send(FWidget);
    else
        WithNotificationHandle(this, [&] { Send(NotificationHandle(this)); });
}

void TWinControl::RecreateWnd()
{
    // Without a parent nothing is rebuilt; SetParent creates the window once a parent is set.
    if (Parent())
        CreateWnd();
}

void TWinControl::InsertControl(TControl* AControl)
{
    // Windowed controls also join the end of the tab list, so the default tab order is the order
    // of insertion.
    FControls.push_back(AControl);
    if (auto* W = dynamic_cast<TWinControl*>(AControl))
        FTabList.push_back(W);
    ControlsChanged();
}

void TWinControl::RemoveControl(TControl* AControl)
{
    // The form is told while the control is still in these lists.
    if (TCustomForm* Form = GetParentForm(this))
        Form->ControlRemoved(AControl);
    std::erase(FControls, AControl);
    // A control that is not windowed casts to null, which the tab list never holds, so for such a
    // control only FControls changes.
    std::erase(FTabList, static_cast<TWinControl*>(dynamic_cast<TWinControl*>(AControl)));
    AControl->FParent = nullptr;
    // While this control is being destroyed, its layout is not redone for each child that leaves.
    if (!ComponentState().Contains(csDestroying)) {
        ControlsChanged();
        Realign();
    }
}

Integer TWinControl::TabOrder() const
{
    // Returns -1 for a control with no parent, or one missing from its parent's tab list.
    if (!Parent())
        return -1;
    const auto& L = Parent()->FTabList;
    const auto It = std::find(L.begin(), L.end(), this);
    return It == L.end() ? -1 : Integer(It - L.begin());
}

void TWinControl::SetTabOrder(Integer Value)
{
    if (!Parent())
        return;
    auto& L = Parent()->FTabList;
    // The control leaves the list before the index is clamped, so the range runs from 0 to the
    // number of other entries: with three others, 10 becomes 3 (the end) and -2 becomes 0.
    std::erase(L, this);
    Value = std::clamp(Value, 0, Integer(L.size()));
    L.insert(L.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    ApplyFocusPolicy();
}

void TWinControl::ApplyFocusPolicy()
{
    if (FWidget)
        FWidget->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::NoFocus);
}

void TWinControl::SetParentBackground(bool Value)
{
    if (Value)
        FControlStyle.Include(csParentBackground);
    else
        FControlStyle.Exclude(csParentBackground);
    if (FWidget)
        FWidget->setAutoFillBackground(!Value);
    Invalidate();
}

bool TWinControl::CanFocus() const
{
    const TCustomForm* Form = GetParentForm(const_cast<TWinControl*>(this));
    // Every control from this one up to, but not including, the form must be visible and enabled;
    // the form's own state is not checked. With no form, the walk goes to the top of the tree.
    for (const TControl* C = this; C && C != Form; C = C->Parent())
        if (!C->Visible() || !C->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    if (!FWidget)
        return false;
    const QWidget* Focus = FWidget->window()->focusWidget();
    // A focus proxy in either direction counts, so a control whose focus rests on an inner widget
    // still reports that it is focused.
    return Focus && (Focus == FWidget || Focus->focusProxy() == FWidget || FWidget->focusProxy() == Focus);
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    // The focus moves first, so that the controls told of the change see
    // where it is now.
    Handle()->setFocus(Qt::OtherFocusReason);
    // A handler of the focus-in may have passed the focus on (a grid to its
    // editor); that control already told the form.
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Focused())
        Form->SetFocusedControl(this);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl*> List;
    // Gathers every windowed descendant depth first, in tab order: each child, then that child's
    // own tab list.
    std::function<void(const TWinControl*)> Collect = [&](const TWinControl* W) {
        for (TWinControl* C : W->FTabList) {
            List.push_back(C);
            Collect(C);
        }
    };
    Collect(this);
    if (List.empty())
        return nullptr;
    const Integer Count = Integer(List.size());
    auto It = std::find(List.begin(), List.end(), CurControl);
    // An unknown or null CurControl starts just outside the list: forward from the last entry so
    // the first step wraps to index 0, backward from index 0 so the first step lands on the last.
    // With 3 entries, a forward search tries 0, 1, 2.
    Integer Start = It == List.end() ? (GoForward ? Count - 1 : 0) : Integer(It - List.begin());
    Integer I = Start;
    // Each entry is tried at most once, Start last; if none is acceptable the result is null.
    do {
        if (GoForward) {
            if (++I == Count)
                I = 0;
        } else {
            if (I == 0)
                I = Count;
            --I;
        }
        TWinControl* C = List[std::size_t(I)];
        // CheckParent limits the choice to direct children of this control.
        if (C->CanFocus() && (!CheckTabStop || C->TabStop()) && (!CheckParent || C->Parent() == this))
            return C;
    } while (I != Start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop)
{
    // When tab stops are not checked, the search is kept to direct children.
    if (TWinControl* C = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        C->SetFocus();
}

void TWinControl::SelectFirst()
{
    // Focuses the first focusable tab stop in depth-first tab order, if there is one.
    SelectNext(nullptr, true, true);
}

void TWinControl::Broadcast(TMessage& Message)
{
    // Stops at the first child that answers with a nonzero Result; the index is checked against
    // the current size on every pass.
    for (std::size_t I = 0; I < FControls.size(); ++I) {
        FControls[I]->WindowProc(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(Cardinal Msg)
{
    TMessage M{Msg, 0, 0, 0};
    // Works on a copy of the list, so a child that adds or removes controls while handling the
    // message does not disturb the walk; every child is told, whatever it answers.
    const std::vector<TControl*> Copy = FControls;
    for (TControl* C : Copy)
        C->WindowProc(M);
}

void TWinControl::EnableAlign()
{
    // Each call undoes one DisableAlign; only the call that brings the level to 0 realigns, and
    // only if a request came while alignment was off. At level 0 the call does nothing.
    if (FAlignLevel > 0 && --FAlignLevel == 0 && FAlignPending)
        Realign();
}

void TWinControl::Realign()
{
    AlignControl(nullptr);
}

void TWinControl::AlignControl(TControl* AControl)
{
    if (ComponentState().Contains(csDestroying))
        return;
    // Requests made while alignment is off are remembered and run once, when EnableAlign brings
    // the level back to 0.
    if (FAlignLevel > 0) {
        FAlignPending = true;
        return;
    }
    // Alignment is off during the pass, so realign requests caused by placing the children only
    // set FAlignPending instead of starting a nested pass.
    DisableAlign();
    FControlState.Include(csAligning);
    try {
        TRect R = ClientRect();
        AlignControls(AControl, R);
    } catch (...) {
        FControlState.Exclude(csAligning);
        FAlignPending = false;
        --FAlignLevel;
        throw;
    }
    FControlState.Exclude(csAligning);
    // Requests made by the children while they were placed are answered.
    FAlignPending = false;
    --FAlignLevel;
}

void TWinControl::AdjustClientRect(TRect&)
{
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect)
{
    AdjustClientRect(Rect);
    const TRect Client = ClientRect();
    // Controls with Align none and anchors other than left and top are first moved to follow the
    // parent's client size.
    for (TControl* C : FControls)
        if (C->Align() == alNone && !(C->Anchors() == TAnchors{akLeft, akTop}))
            C->AnchorToParent(Client.Width(), Client.Height());

    // Whether X goes before Y on the side A: nearer to that side first.
    auto Before = [](TAlign A, const TControl* X, const TControl* Y) {
        switch (A) {
        case alTop: return X->Top() < Y->Top();
        case alBottom: return X->Top() + X->Height() > Y->Top() + Y->Height();
        case alLeft: return X->Left() < Y->Left();
        case alRight: return X->Left() + X->Width() > Y->Left() + Y->Width();
        default: return false;
        }
    };
    // Sides are filled in this order, each taking a strip off Rect. With a 400x300 client, a top
    // control 40 high, a bottom one 20 high and a left one 100 wide, the top gets (0,0,400,40),
    // the bottom y 280..300, the left (0,40,100,240), and an alClient child the rest, x 100..400
    // by y 40..280.
    const TAlign Order[] = {alTop, alBottom, alLeft, alRight, alClient};
    for (TAlign A : Order) {
        // The control that just moved keeps its place against equals; the
        // others go in the order they came.
        std::vector<TControl*> List;
        if (AControl && AControl->Align() == A && AControl->Visible() && AControl->Parent() == this)
            List.push_back(AControl);
        for (TControl* C : FControls) {
            if (C == AControl || C->Align() != A || !C->Visible())
                continue;
            auto It = List.begin();
            // This is an insertion sort: a control goes in front of the first one it comes before,
            // so ties keep their order and AControl stays ahead of them.
            while (It != List.end() && !Before(A, C, *It))
                ++It;
            List.insert(It, C);
        }
        for (TControl* C : List) {
            const Integer W = C->Width(), H = C->Height();
            switch (A) {
            case alTop:
                C->SetBounds(Rect.Left, Rect.Top, Rect.Width(), H);
                // The strip is cut by the size the control actually took after SetBounds, not by
                // the size asked for.
                Rect.Top += C->Height();
                break;
            case alBottom:
                C->SetBounds(Rect.Left, Rect.Bottom - H, Rect.Width(), H);
                Rect.Bottom -= C->Height();
                break;
            case alLeft:
                C->SetBounds(Rect.Left, Rect.Top, W, Rect.Height());
                Rect.Left += C->Width();
                break;
            case alRight:
                C->SetBounds(Rect.Right - W, Rect.Top, W, Rect.Height());
                Rect.Right -= C->Width();
                break;
            default:
                C->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
                break;
            }
        }
    }
}

UINT_PTR TWinControl::SetTimer(UINT_PTR IDEvent, UINT Elapse)
{
    KillTimer(IDEvent);
    // The ID is freed first, so setting an existing ID restarts its timer; an elapse of 0 becomes
    // 1 ms.
    const int QtId = Handle()->startTimer(int(std::max<UINT>(Elapse, 1)));
    // Returns 0 when the widget could not start the timer, and the ID is not recorded in that
    // case.
    if (QtId == 0)
        return 0;
    FTimers[IDEvent] = QtId;
    return IDEvent;
}

bool TWinControl::KillTimer(UINT_PTR IDEvent)
{
    const auto It = FTimers.find(IDEvent);
    if (It == FTimers.end())
        return false;
    FWidget->killTimer(It->second);
    FTimers.erase(It);
    return true;
}

void TWinControl::TimerFired(int QtTimerId)
{
    // Maps the widget's timer id back to the caller's ID and sends it as WM_TIMER; an id not in
    // FTimers is ignored.
    for (const auto& [Id, QtId] : FTimers)
        if (QtId == QtTimerId) {
            Perform(WM_TIMER, Id, 0);
            return;
        }
}

void TWinControl::Repaint()
{
    if (FWidget)
        FWidget->repaint();
}

// A transparent child on top of the widget's own children that draws what
// the control paints over them; mouse events pass through it.
class TPaintOverlay : public QWidget {
public:
    explicit TPaintOverlay(TWinControl* AControl) : QWidget(AControl->Handle()), Control(AControl)
    {
        // Clicks go to the widgets below, and with no background of its own the overlay covers
        // them only where PaintOver draws.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // The overlay watches the parent so it can follow the parent's size and stay above
        // children added later.
        parentWidget()->installEventFilter(this);
        setGeometry(parentWidget()->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* E) override
    {
        if (Watched == parentWidget()) {
            if (E->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            else if (E->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(E)->child() != this)
                raise();
        }
        // Returning false means the parent still receives every event it watches.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        TCanvas Canvas(&P);
        GuardEvent(Control, [&] { Control->PaintOver(&Canvas); });
    }

private:
    TWinControl* Control;
};

void TWinControl::SetCtl3D(bool Value)
{
    // Only a real change sends CM_CTL3DCHANGED, which invalidates the control.
    if (Value == FCtl3D)
        return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetPaintOver(bool Value)
{
    FPaintOver = Value;
    // A widget made later gets its overlay when it is made.
    if (FWidget)
        ApplyPaintOver();
}

void TWinControl::ApplyPaintOver()
{
    // The overlay exists exactly when FPaintOver is set, so when the two agree there is nothing to
    // do.
    if (FPaintOver == (FPaintOverlay != nullptr))
        return;
    if (FPaintOver) {
        FPaintOverlay = new TPaintOverlay(this);
    } else {
        delete FPaintOverlay;
        FPaintOverlay = nullptr;
    }
}

void TWinControl::PaintOver(TCanvas*)
{
}

bool TWinControl::WidgetEvent(QEvent* Event)
{
    if (ComponentState().Contains(csDestroying))
        return NativeEvent(Event);
    // A shared copy of the flag stays readable whatever the handlers do to the control; FocusIn
    // checks it before touching the form.
    const std::shared_ptr<bool> Alive = FAlive;
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Key events are always consumed here, whatever DispatchKey does with them.
        RunAsEvent([&] { DispatchKey(Event); });
        return true;
    case QEvent::Timer: {
        const int QtId = static_cast<QTimerEvent*>(Event)->timerId();
        for (const auto& [Id, Q] : FTimers)
            if (Q == QtId) {
                GuardEvent(this, [&] { TimerFired(QtId); });
                return true;
            }
        // Timer events that are not in FTimers go to the widget's default handling.
        return NativeEvent(Event);
    }
    case QEvent::FocusIn: {
        // The widget handles the focus first; the form is told only of focus changes not caused by
        // the window becoming active or by a popup.
        const bool R = NativeEvent(Event);
        const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
        if (*Alive && Reason != Qt::ActiveWindowFocusReason && Reason != Qt::PopupFocusReason)
            GuardEvent(this, [&] {
                if (TCustomForm* Form = GetParentForm(this); Form && Form != this)
                    Form->SetFocusedControl(this);
            });
        return R;
    }
    default:
        return TControl::WidgetEvent(Event);
    }
}

void TWinControl::CNKeyDown(TWMKey& Message)
{
    // A Result of 1 means the form handled the key as a dialog key; it drops to 0 below unless the
    // form takes the key.
    Message.Result = 1;
    Cardinal Mask = 0;
    switch (Message.CharCode) {
    case VK_TAB: Mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: Mask = DLGC_WANTARROWS; break;
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: Mask = DLGC_WANTALLKEYS; break;
    default: break;
    }
    // Tab, the arrow keys, Enter and Escape go to the form as dialog keys unless the control asks
    // for them through CM_WANTSPECIALKEY or its dialog code. For example, Tab with a dialog code
    // lacking both DLGC_WANTTAB and DLGC_WANTALLKEYS is offered to the form, and if the form
    // handles it the result stays 1.
    if (Mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode, Message.KeyData) == 0 &&
        (Perform(WM_GETDLGCODE) & (Mask | DLGC_WANTALLKEYS)) == 0) {
        if (TCustomForm* Form = GetParentForm(this);
            Form && Form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0)
            return;
    }
    Message.Result = 0;
}

void TWinControl::WMKeyDown(TWMKey& Message)
{
    if (!DoKeyDown(Message))
        TControl::WMKeyDown(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message)
{
    if (!DoKeyUp(Message))
        TControl::WMKeyUp(Message);
}

void TWinControl::WMChar(TWMKey& Message)
{
    if (!DoKeyPress(Message))
        TControl::WMChar(Message);
}

bool TWinControl::DoKeyDown(TWMKey& Message)
{
    TCustomForm* Form = GetParentForm(this);
    // With KeyPreview set, the form sees the key first and can consume it before the control does.
    if (Form && Form != this && Form->KeyPreview() && Form->DoKeyDown(Message))
        return true;
    // Mouse button states are taken out of the shift state passed to the handlers.
    const TShiftState Shift = KeyboardStateToShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
    Word Key = Message.CharCode;
    KeyDown(Key, Shift);
    Message.CharCode = Key;
    // A handler that sets Key to 0 consumes the key; the possibly changed key is written back to
    // the message.
    return Key == 0;
}

bool TWinControl::DoKeyUp(TWMKey& Message)
{
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview() && Form->DoKeyUp(Message))
        return true;
    const TShiftState Shift = KeyboardStateToShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
    Word Key = Message.CharCode;
    KeyUp(Key, Shift);
    Message.CharCode = Key;
    return Key == 0;
}

bool TWinControl::DoKeyPress(TWMKey& Message)
{
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form != this && Form->KeyPreview() && Form->DoKeyPress(Message))
        return true;
    Char Ch(char16_t(Message.CharCode));
    KeyPress(Ch);
    Message.CharCode = Ch.unicode();
    // A character set to 0 by a handler counts as consumed.
    return Ch.unicode() == 0;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::CMDialogKey(TCMDialogKey& Message)
{
    TMessage M{Message.Msg, Message.CharCode, Message.KeyData, 0};
    // The key is offered to the children until one of them answers nonzero.
    Broadcast(M);
    Message.Result = M.Result;
}

void TWinControl::CMDialogChar(TCMDialogChar& Message)
{
    TMessage M{Message.Msg, Message.CharCode, Message.KeyData, 0};
    Broadcast(M);
    Message.Result = M.Result;
}

void TWinControl::CMEnter(TMessage&)
{
    DoEnter();
}

void TWinControl::CMExit(TMessage&)
{
    DoExit();
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::CMFontChanged(TMessage& Message)
{
    TControl::CMFontChanged(Message);
    // After the control's own update, the children are told, so those that follow the parent's
    // font copy it.
    NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& Message)
{
    TControl::CMColorChanged(Message);
    // After the control's own update, the children are told, so those that follow the parent's
    // color take it and pass it further down.
    NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFocusChanged(TMessage& Message)
{
    Broadcast(Message);
    // The children's answer is not passed on; the result is always 0.
    Message.Result = 0;
}

void TWinControl::CMEnabledChanged(TMessage& Message)
{
    TControl::CMEnabledChanged(Message);
}

void TWinControl::WMSize(TWMSize& Message)
{
    // Children are placed before OnResize runs, so its handler sees the new layout.
    Realign();
    TControl::WMSize(Message);
}

void TWinControl::WMTimer(TWMTimer& Message)
{
    TControl::WMTimer(Message);
}
