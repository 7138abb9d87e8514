/*
 * Provides an owner-drawn push or check button and the shared colour set it paints with.
 * TExButtonAppearance stores the colours, the gradient direction and a font, and reports each real
 * change through OnChange. TExButton reads that appearance only while painting, so several buttons
 * can share one appearance. Mouse, key and focus messages update FDown, FState and the hot flag,
 * then invalidate; Paint chooses colours from these flags. Buttons under one parent with the same
 * non-zero GroupIndex release each other through TellGroup and ButtonPressed, and a click can
 * close the owning drop-down's pop-up by its modal result.
 */
#include "grid/dropdown/ExDropDown_Buttons.h"

#include "grid/dropdown/ExDropDown.h"
#include "rtl/Forms.h"
#include "rtl/ImgList.h"

#include <algorithm>

// ---------------------------------------------------------------- TExButtonAppearance

TExButtonAppearance::TExButtonAppearance() : FFont(std::make_unique<TFont>())
{
    FFont->SetName(QStringLiteral("Tahoma"));
}

TExButtonAppearance::~TExButtonAppearance() = default;

void TExButtonAppearance::Assign(TPersistent* Source)
{
    // A source of another type falls through to the inherited assignment. Each setter below fires
    // OnChange when its value differs, so one Assign can raise OnChange several times.
    const auto* S = dynamic_cast<TExButtonAppearance*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    SetBorderColor(S->BorderColor());
    SetBorderColorHot(S->BorderColorHot());
    SetBorderColorDown(S->BorderColorDown());
    SetBorderColorDisabled(S->BorderColorDisabled());
    SetBorderColorChecked(S->BorderColorChecked());
    SetColor(S->Color());
    SetColorTo(S->ColorTo());
    SetColorDown(S->ColorDown());
    SetColorDownTo(S->ColorDownTo());
    SetColorHot(S->ColorHot());
    SetColorHotTo(S->ColorHotTo());
    SetColorCheckedTo(S->ColorCheckedTo());
    SetColorDisabled(S->ColorDisabled());
    SetColorDisabledTo(S->ColorDisabledTo());
    SetColorChecked(S->ColorChecked());
    SetGradient(S->Gradient());
}

void TExButtonAppearance::SetGradient(TGradientDirection Value)
{
    if (FGradient == Value)
        return;
    FGradient = Value;
    Changed();
}

void TExButtonAppearance::Store(TColor& Field, TColor Value)
{
    // An unchanged value returns early, so OnChange fires only on a real change.
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TExButtonAppearance::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TExButton

TExButton::TExButton(TComponent* AOwner) : TCustomControl(AOwner)
{
    // The button captures the mouse while a button is held, and receives clicks and double clicks.
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
    // The parent shows through: the button paints only its face.
    SetParentBackground(true);
    SetParentFont(true);
    Font()->SetName(QStringLiteral("Tahoma"));
    SetShowHint(false);
    SetBounds(Left(), Top(), 23, 22);
    // The timer is created stopped. CMMouseEnter starts it, and UnHotTimerTick stops it once the
    // cursor has left.
    FUnHotTimer = new TTimer(this);
    FUnHotTimer->SetEnabled(false);
    // Qt keeps intervals this short precise.
    FUnHotTimer->SetInterval(1);
    FUnHotTimer->OnTimer = [this](TObject* Sender) { UnHotTimerTick(Sender); };
}

TExButton::~TExButton()
{
    delete FUnHotTimer;
}

void TExButton::SetAppearance(TExButtonAppearance* Value)
{
    FAppearance = Value;
    Invalidate();
}

void TExButton::SetImages(TImageList* Value)
{
    // Registering for free notification lets Notification clear FImages when the image list is
    // destroyed, so painting never uses a freed list.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void TExButton::SetImageIndex(Integer Value)
{
    FImageIndex = Value;
    Invalidate();
}

void TExButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TExButton::Loaded()
{
    TCustomControl::Loaded();
    // SetDown only records the value while the button is loading. It is applied here, after
    // GroupIndex and Style have been read.
    SetDown(FInitialDown);
}

void TExButton::SizeToContent()
{
    if (!FAppearance)
        return;
    // The text is measured with the appearance font on a 1×1 bitmap. With a 40×13 caption and a
    // 16×16 image, the size becomes 48×20.
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(FAppearance->Font());
    TSize S = GetTextSize(Measure.Canvas(), Caption());
    if (FImages && FImageIndex >= 0) {
        S.cx = std::max(S.cx, FImages->Width());
        S.cy = std::max(S.cy, FImages->Height());
    }
    SetBounds(Left(), Top(), S.cx + 8, S.cy + 4);
}

void TExButton::PaintButton()
{
    if (!FAppearance)
        return;
    const TExButtonAppearance& A = *FAppearance;
    TColor From = A.Color(), To = A.ColorTo(), Border = A.BorderColor();
    // Priority is disabled, then pressed with the cursor inside, then down, then hot or focused.
    // Only the normal and disabled cases use a To colour; the others paint one flat colour.
    if (!Enabled()) {
        From = A.ColorDisabled(), To = A.ColorDisabledTo(), Border = A.BorderColorDisabled();
    } else if (FMouseDownInControl && FMouseInControl) {
        From = To = A.ColorDown(), Border = A.BorderColorDown();
    } else if (FDown) {
        From = To = A.ColorChecked(), Border = A.BorderColorChecked();
    } else if (FMouseInControl || Focused()) {
        From = To = A.ColorHot(), Border = A.BorderColorHot();
    }
    TCanvas* C = Canvas();
    DrawBackground(C, ClientRect(), From, To, Border, 1, A.Gradient());
    C->Brush()->SetStyle(bsClear);
    C->Font()->Assign(A.Font());
    DrawImageText(C, ClientRect(), Caption(), FImages, FImageIndex);
}

void TExButton::UpdateState()
{
    if (!Enabled()) {
        FState = absDisabled;
        FDragging = false;
    } else if (FState == absDisabled) {
        FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
    }
    if (FStyle == tasCheck && FDown)
        FState = absDown;
}

void TExButton::Paint()
{
    UpdateState();
    PaintButton();
}

void TExButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // Right or middle clicks, a disabled button and design time are ignored, and no drag starts.
    if (Button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning))
        return;
    FMouseDownInControl = true;
    if (!FDown) {
        FState = absDown;
        Invalidate();
    }
    if (FStyle == tasCheck) {
        FState = absDown;
        Repaint();
    }
    FDragging = true;
}

void TExButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // Without a drag, the move is used only to detect entry while the button is not yet hot.
    if (!FDragging) {
        if (!FMouseInControl)
            TrackCursor();
        return;
    }
    const bool Inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
    // While dragging, a button that is not down shows pressed only while the cursor is over it.
    TExButtonState NewState = FDown ? absExclusive : (Inside ? absDown : absUp);
    if (FStyle == tasCheck && FDown)
        NewState = absDown;
    if (NewState != FState) {
        FState = NewState;
        Invalidate();
    }
}

void TExButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FMouseDownInControl = false;
    Invalidate();
    if (FDragging) {
        FDragging = false;
        const bool Inside = X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
        // A group button toggles when released inside. SetDown may still refuse to raise it when
        // AllowAllUp is off.
        if (FGroupIndex != 0) {
            if (Inside)
                SetDown(!FDown);
            else if (FDown)
                FState = absExclusive;
        } else {
            FState = absUp;
            FMouseInControl = false;
            // A check button toggles only when released over it.
            if (FStyle == tasCheck && Inside)
                SetDown(!FDown);
        }
    }
    // FMouseInControl may have just been cleared, so this sends a fresh enter message if the
    // cursor is still over the button.
    TrackCursor();
}

void TExButton::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN || Key == VK_SPACE) {
        if (!FDown)
            FState = absDown;
        if (FStyle == tasCheck) {
            FState = absDown;
            Repaint();
        }
        // A key press runs the button's work but not OnClick.
        FInternalClick = true;
        Click();
        FInternalClick = false;
    }
    // The key is passed on to the inherited handler even after Enter or Space ran the click.
    TCustomControl::KeyDown(Key, Shift);
}

void TExButton::Click()
{
    // The form's modal result is set first, even when it is mrNone.
    if (TCustomForm* Form = GetParentForm(this))
        Form->SetModalResult(FModalResult);
    if (FExDropDown) {
        switch (FModalResult) {
        // OK-type results call HideDropDown(false) and cancel-type results call
        // HideDropDown(true). Any other result leaves the pop-up open.
        case mrOk: case mrYes: case mrAll: case mrYesToAll: FExDropDown->HideDropDown(false); break;
        case mrCancel: case mrAbort: case mrIgnore: case mrNo: case mrNoToAll: FExDropDown->HideDropDown(true); break;
        default: break;
        }
    }
    if (!FInternalClick)
        TCustomControl::Click();
}

void TExButton::SetDown(bool Value)
{
    if (ComponentState().Contains(csLoading)) {
        FInitialDown = Value;
        return;
    }
    // A plain button outside any group can never stay down.
    if (FGroupIndex == 0 && FStyle == tasButton)
        Value = false;
    if (FStyle == tasCheck) {
        FDown = Value;
        FState = Value ? absDown : absUp;
        Repaint();
        return;
    }
    // A down button whose group does not allow all up cannot be raised this way. Setting the
    // current value again does nothing.
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    if (Value) {
        if (FState == absUp)
            Invalidate();
        FState = absExclusive;
        // Going down tells the siblings, and each one in the same group goes up.
        TellGroup();
    } else {
        FState = absUp;
        Repaint();
    }
}

void TExButton::TellGroup()
{
    TWinControl* P = Parent();
    if (!P)
        return;
    // Every TExButton sibling is told; ButtonPressed itself filters by group.
    for (Integer I = 0; I < P->ControlCount(); ++I)
        if (auto* B = dynamic_cast<TExButton*>(P->Controls(I)); B && B != this)
            B->ButtonPressed(FGroupIndex, this);
}

void TExButton::ButtonPressed(Integer Group, TExButton* Sender)
{
    if (Group != FGroupIndex || Sender == this)
        return;
    // The receiver goes up with an Invalidate only, and takes the sender's AllowAllUp, so the
    // whole group ends with the same flag.
    if (Sender->Down() && FDown) {
        FDown = false;
        FState = absUp;
        Invalidate();
    }
    FAllowAllUp = Sender->AllowAllUp();
}

bool TExButton::CursorInside() const
{
    const TPoint P = ScreenToClient(Mouse->CursorPos());
    return P.X >= 0 && P.Y >= 0 && P.X < ClientWidth() && P.Y < ClientHeight();
}

void TExButton::TrackCursor()
{
    const bool Inside = CursorInside();
    // A message is sent only when the cursor position disagrees with FMouseInControl, so repeated
    // calls do not raise repeated enter or leave messages.
    if (Inside != FMouseInControl)
        Perform(Inside ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TExButton::ClearHot()
{
    FMouseInControl = false;
    if (Enabled())
        Invalidate();
}

void TExButton::UnHotTimerTick(TObject*)
{
    // The timer polls the cursor and keeps running while the cursor is inside. It clears the hot
    // look once the cursor is found outside.
    if (CursorInside())
        return;
    FUnHotTimer->SetEnabled(false);
    ClearHot();
}

void TExButton::CMMouseEnter(TMessage& Message)
{
    if (!ComponentState().Contains(csDesigning)) {
        FMouseInControl = true;
        if (Enabled())
            Invalidate();
        FUnHotTimer->SetEnabled(true);
    }
    TCustomControl::CMMouseEnter(Message);
}

void TExButton::CMMouseLeave(TMessage& Message)
{
    FUnHotTimer->SetEnabled(false);
    ClearHot();
    TCustomControl::CMMouseLeave(Message);
}

void TExButton::CMEnabledChanged(TMessage& Message)
{
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

void TExButton::CMFocusChanged(TMessage& Message)
{
    TCustomControl::CMFocusChanged(Message);
    Invalidate();
}

void TExButton::CMDialogChar(TCMDialogChar& Message)
{
    if (Enabled() && IsAccel(Message.CharCode, Caption())) {
        Click();
        // A non-zero Result marks the accelerator as handled, so the inherited handler is skipped.
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(Message);
}
