// TControl's message path: Perform, the dispatch to the message handlers,
// their defaults and the mouse events they raise.
#include "rtl/Controls.h"

#include "rtl/ActnList.h"
#include "rtl/Forms.h"

// ---------------------------------------------------------------- message path

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    // Result starts at 0, so a message that no handler answers returns 0 to the caller of Perform.
    TMessage M{Msg, WParam, LParam, 0};
    // It goes through WindowProc, the same path Broadcast and NotifyControls use, rather than
    // straight to Dispatch; handlers answer by writing M.Result.
    WindowProc(M);
    return M.Result;
}

// Every message is unpacked and routed by Dispatch, and whatever Dispatch does not know falls to
// DefaultHandler.
void TControl::WndProc(TMessage& Message)
{
    Dispatch(Message);
}

// Messages that no handler takes end here and are dropped, so Result keeps the value it came with
// (0 for those sent by Perform).
void TControl::DefaultHandler(TMessage&)
{
}

namespace {

// Unpacks a key message: the low 16 bits of WParam are the key or character code, all of LParam is
// the key data, and the incoming Result is carried over.
template <class T>
T KeyMessage(const TMessage& M)
{
    return T{M.Msg, Word(M.WParam), LongInt(M.LParam), M.Result};
}

// LParam packs the position as a low word X and a high word Y, each read as signed, so 0x0032FFFB
// gives X = -5 and Y = 50, a point left of the control.
TWMMouse MouseMessage(const TMessage& M)
{
    return TWMMouse{M.Msg, Word(M.WParam), SmallInt(M.LParam & 0xFFFF),
                    SmallInt((M.LParam >> 16) & 0xFFFF), M.Result};
}

} // namespace

void TControl::Dispatch(TMessage& M)
{
    // Runs a key handler on an unpacked copy and writes back both the code and the result, so the
    // sender sees a changed key, including 0 for a swallowed one.
    auto Key = [&](void (TControl::*Handler)(TWMKey&)) {
        TWMKey K = KeyMessage<TWMKey>(M);
        (this->*Handler)(K);
        M.WParam = K.CharCode;
        M.Result = K.Result;
    };
    // Mouse handlers answer only through Result; any changes they make to the copy's position or
    // keys are not passed back.
    auto Mouse = [&](void (TControl::*Handler)(TWMMouse&)) {
        TWMMouse K = MouseMessage(M);
        (this->*Handler)(K);
        M.Result = K.Result;
    };
    switch (M.Msg) {
    case WM_SIZE: {
        // WParam is the kind of resize, and the new client width and height are the low and high
        // words of LParam.
        TWMSize S{M.Msg, Cardinal(M.WParam), Word(M.LParam & 0xFFFF), Word((M.LParam >> 16) & 0xFFFF), 0};
        WMSize(S);
        M.Result = S.Result;
        break;
    }
    case WM_TIMER: {
        TWMTimer T{M.Msg, UINT_PTR(M.WParam), M.LParam, 0};
        WMTimer(T);
        M.Result = T.Result;
        break;
    }
    case WM_GETDLGCODE: WMGetDlgCode(M); break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: Key(&TControl::WMKeyDown); break;
    case WM_KEYUP: case WM_SYSKEYUP: Key(&TControl::WMKeyUp); break;
    case WM_CHAR: case WM_SYSCHAR: Key(&TControl::WMChar); break;
    case CN_KEYDOWN: case CN_SYSKEYDOWN: Key(&TControl::CNKeyDown); break;
    case CN_KEYUP: Key(&TControl::CNKeyUp); break;
    case CM_DIALOGKEY: Key(&TControl::CMDialogKey); break;
    case CM_DIALOGCHAR: Key(&TControl::CMDialogChar); break;
    case CM_WANTSPECIALKEY: Key(&TControl::CMWantSpecialKey); break;
    case WM_SETFOCUS: WMSetFocus(M); break;
    case WM_KILLFOCUS: WMKillFocus(M); break;
    case WM_LBUTTONDOWN: Mouse(&TControl::WMLButtonDown); break;
    case WM_LBUTTONUP: Mouse(&TControl::WMLButtonUp); break;
    case WM_LBUTTONDBLCLK: Mouse(&TControl::WMLButtonDblClk); break;
    case WM_RBUTTONDOWN: Mouse(&TControl::WMRButtonDown); break;
    case WM_RBUTTONUP: Mouse(&TControl::WMRButtonUp); break;
    case WM_RBUTTONDBLCLK: Mouse(&TControl::WMRButtonDblClk); break;
    case WM_MBUTTONDOWN: Mouse(&TControl::WMMButtonDown); break;
    case WM_MBUTTONUP: Mouse(&TControl::WMMButtonUp); break;
    case WM_MBUTTONDBLCLK: Mouse(&TControl::WMMButtonDblClk); break;
    case WM_MOUSEMOVE: Mouse(&TControl::WMMouseMove); break;
    case WM_MOUSEWHEEL: case CM_MOUSEWHEEL: {
        // The low word of WParam is the key state and the high word is the signed delta, so a high
        // word of 0xFF88 reads as -120; the position is packed in LParam as for the other mouse
        // messages.
        TWMMouseWheel W{M.Msg, Word(M.WParam & 0xFFFF), SmallInt((M.WParam >> 16) & 0xFFFF),
                        SmallInt(M.LParam & 0xFFFF), SmallInt((M.LParam >> 16) & 0xFFFF), 0};
        // CM_MOUSEWHEEL is what WMMouseWheel and CMMouseWheel send on, so the same unpacking
        // serves both messages.
        if (M.Msg == WM_MOUSEWHEEL)
            WMMouseWheel(W);
        else
            CMMouseWheel(W);
        M.Result = W.Result;
        break;
    }
    case WM_HSCROLL: case WM_VSCROLL: {
        // The low word is the scroll code, the high word is the signed thumb position, and LParam
        // is the scroll bar's window handle.
        TWMScroll S{M.Msg, Word(M.WParam & 0xFFFF), SmallInt((M.WParam >> 16) & 0xFFFF),
                    reinterpret_cast<HWND>(M.LParam), 0};
        if (M.Msg == WM_HSCROLL)
            WMHScroll(S);
        else
            WMVScroll(S);
        M.Result = S.Result;
        break;
    }
    case WM_CANCELMODE: WMCancelMode(M); break;
    case CM_MOUSEENTER: CMMouseEnter(M); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(M); break;
    case CM_MOUSELEAVE: CMMouseLeave(M); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(M); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(M); break;
    case CM_FONTCHANGED: CMFontChanged(M); break;
    case CM_COLORCHANGED: CMColorChanged(M); break;
    case CM_TEXTCHANGED: CMTextChanged(M); break;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(M); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(M); break;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(M); break;
    case CM_PARENTBIDIMODECHANGED:
        // Only a control that follows its parent's BiDi mode takes the change, and only while it
        // has a parent to read the mode from.
        if (FParentBiDiMode && FParent)
            ApplyBiDiMode(FParent->BiDiMode());
        break;
    case CM_FOCUSCHANGED: CMFocusChanged(M); break;
    case CM_ENTER: CMEnter(M); break;
    case CM_EXIT: CMExit(M); break;
    // The sender's handle is in LParam; an unknown handle, or this control's own, goes to
    // DefaultHandler and is not reflected.
    case WM_COMMAND:
        // A child control's notification, reflected back to it.
        if (TControl* From = FindControl(reinterpret_cast<HWND>(M.LParam)); From && From != this)
            M.Result = From->Perform(CN_COMMAND, M.WParam, M.LParam);
        else
            DefaultHandler(M);
        break;
    // LParam points at the notification header, whose hwndFrom names the sender; a null header or
    // an unknown sender falls to DefaultHandler.
    case WM_NOTIFY:
        // Reflected back to the control that sent it, as the platform's
        // parent windows do by default.
        if (auto* Hdr = reinterpret_cast<const TNMHdr*>(M.LParam); Hdr && FindControl(Hdr->hwndFrom))
            M.Result = FindControl(Hdr->hwndFrom)->Perform(CN_NOTIFY, M.WParam, M.LParam);
        else
            DefaultHandler(M);
        break;
    case CM_HINTSHOW: {
        // The hint data is passed on as a pointer, so CMHintShow works on the caller's own
        // structure.
        TCMHintShow H{M.Msg, M.WParam, reinterpret_cast<THintInfo*>(M.LParam), 0};
        CMHintShow(H);
        M.Result = H.Result;
        break;
    }
    default: DefaultHandler(M); break;
    }
}

// Default handlers.

void TControl::WMSize(TWMSize&)
{
    // OnResize fires on every WM_SIZE; TWinControl realigns its children before it gets here.
    Resize();
}

void TControl::WMTimer(TWMTimer&) {}
void TControl::WMGetDlgCode(TWMGetDlgCode&) {}
void TControl::WMKeyDown(TWMKey&) {}
void TControl::WMKeyUp(TWMKey&) {}
void TControl::WMChar(TWMKey&) {}
void TControl::CNKeyDown(TWMKey&) {}
void TControl::CNKeyUp(TWMKey&) {}
void TControl::WMSetFocus(TMessage&) {}
void TControl::WMKillFocus(TMessage&) {}
void TControl::WMHScroll(TWMScroll&) {}
void TControl::WMVScroll(TWMScroll&) {}
void TControl::CMDialogKey(TCMDialogKey&) {}
void TControl::CMDialogChar(TCMDialogChar&) {}
void TControl::CMWantSpecialKey(TCMWantSpecialKey&) {}
void TControl::CMEnter(TMessage&) {}
void TControl::CMExit(TMessage&) {}
void TControl::CMFocusChanged(TMessage&) {}
void TControl::CMHintShow(TCMHintShow&) {}

void TControl::WMCancelMode(TMessage&)
{
    // A cancelled press must not turn into a Click on the next button release.
    FControlState.Exclude(csClicked);
    FControlState.Exclude(csLButtonDown);
}

void TControl::WMLButtonDown(TWMMouse& Message)
{
    // csClicked marks a press that may become a Click on release; only controls whose style has
    // csClickEvents get one.
    FControlState.Include(csLButtonDown);
    if (FControlStyle.Contains(csClickEvents))
        FControlState.Include(csClicked);
    MouseDown(mbLeft, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMLButtonUp(TWMMouse& Message)
{
    FControlState.Exclude(csLButtonDown);
    // A release outside the client area ends the press without a Click: a press at (5,5) released
    // at (-3,10) gives no Click. MouseUp is raised either way, after any Click.
    if (FControlState.Contains(csClicked)) {
        FControlState.Exclude(csClicked);
        if (PtInRect(ClientRect(), TPoint(Message.XPos, Message.YPos)))
            Click();
    }
    MouseUp(mbLeft, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMLButtonDblClk(TWMMouse& Message)
{
    // Without csDoubleClicks, the second press of a double click is handled as a plain press, so
    // the control sees two Clicks and no DblClick.
    if (!FControlStyle.Contains(csDoubleClicks)) {
        WMLButtonDown(Message);
        return;
    }
    // csClicked is not set here, so the release after a double click raises no Click.
    FControlState.Include(csLButtonDown);
    if (FControlStyle.Contains(csClickEvents))
        DblClick();
    // ssDouble is added to the shift state so MouseDown handlers can tell that this is the second
    // press.
    MouseDown(mbLeft, KeysToShiftState(Message.Keys) + ssDouble, Message.XPos, Message.YPos);
}

void TControl::WMRButtonDown(TWMMouse& Message)
{
    MouseDown(mbRight, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMRButtonUp(TWMMouse& Message)
{
    MouseUp(mbRight, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

// Right and middle double clicks arrive only as a press with ssDouble; no DblClick is raised for
// them.
void TControl::WMRButtonDblClk(TWMMouse& Message)
{
    MouseDown(mbRight, KeysToShiftState(Message.Keys) + ssDouble, Message.XPos, Message.YPos);
}

void TControl::WMMButtonDown(TWMMouse& Message)
{
    MouseDown(mbMiddle, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMMButtonUp(TWMMouse& Message)
{
    MouseUp(mbMiddle, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMMButtonDblClk(TWMMouse& Message)
{
    MouseDown(mbMiddle, KeysToShiftState(Message.Keys) + ssDouble, Message.XPos, Message.YPos);
}

void TControl::WMMouseMove(TWMMouse& Message)
{
    MouseMove(KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMMouseWheel(TWMMouseWheel& Message)
{
    // The focused control hears of the wheel first; the message climbs to
    // the form from there.
    TControl* Target = this;
    // If the form has no active control, the wheel stays with the control that received it.
    if (TCustomForm* Form = GetParentForm(this); Form && Form->ActiveControl())
        Target = Form->ActiveControl();
    // The message is repacked the way Dispatch unpacks it: the Word casts keep each signed value
    // in 16 bits, so a delta of -120 travels as 0xFF88 and a Y of -5 as 0xFFFB.
    Message.Result = Target->Perform(CM_MOUSEWHEEL, WPARAM(Word(Message.Keys)) | (WPARAM(Word(Message.WheelDelta)) << 16),
                                     LPARAM(Word(Message.XPos)) | (LPARAM(Word(Message.YPos)) << 16));
}

// The wheel climbs the parent chain: each control first offers it to DoMouseWheel and passes it on
// only if unhandled. Result becomes 1 once a control handles it and stays 0 if none does.
void TControl::CMMouseWheel(TWMMouseWheel& Message)
{
    if (DoMouseWheel(KeysToShiftState(Message.Keys), Message.WheelDelta, TPoint(Message.XPos, Message.YPos)))
        Message.Result = 1;
    else if (FParent)
        Message.Result = FParent->Perform(CM_MOUSEWHEEL,
                                          WPARAM(Message.Keys) | (WPARAM(Word(Message.WheelDelta)) << 16),
                                          LPARAM(Word(Message.XPos)) | (LPARAM(Word(Message.YPos)) << 16));
}

// Handled starts false, so the wheel moves on to the parent unless OnMouseWheel sets it to true.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    bool Handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
    return Handled;
}

void TControl::CMMouseEnter(TMessage&)
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage&)
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::CMCtl3DChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMEnabledChanged(TMessage&)
{
    Invalidate();
}

void TControl::CMVisibleChanged(TMessage&)
{
}

void TControl::CMFontChanged(TMessage&)
{
    ApplyFont();
    // The font is applied before AdjustSize, so any size that depends on the text is measured with
    // the new font.
    AdjustSize();
    Invalidate();
}

void TControl::CMColorChanged(TMessage&)
{
    ApplyColor();
    Invalidate();
}

void TControl::CMTextChanged(TMessage&)
{
    TextChanged();
}

// Only a control that follows its parent's font, and has a parent, copies the font.
void TControl::CMParentFontChanged(TMessage&)
{
    if (!FParentFont || !FParent)
        return;
    // FApplyingParentFont is true exactly while Assign runs, and it is cleared on both the normal
    // and the throwing way out.
    FApplyingParentFont = true;
    try {
        FFont->Assign(FParent->Font());
    } catch (...) {
        FApplyingParentFont = false;
        throw;
    }
    FApplyingParentFont = false;
}

void TControl::CMParentColorChanged(TMessage&)
{
    if (!FParentColor || !FParent)
        return;
    // FColor is set directly and CM_COLORCHANGED is performed by hand; on a TWinControl that
    // message is passed on to its children, so the change cascades down the tree.
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage&)
{
    if (FParentShowHint && FParent)
        FShowHint = FParent->ShowHint();
}

// OnClick takes precedence: the action link runs only when no OnClick is assigned.
void TControl::Click()
{
    if (OnClick)
        OnClick(this);
    else if (FActionLink)
        FActionLink->Execute(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// MouseDown, MouseMove and MouseUp only raise the events here; derived controls override them to
// add behaviour.
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}
