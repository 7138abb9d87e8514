// TControl: its widget, place, alignment, looks, action and painting calls.
#include "rtl/Controls.h"

#include "rtl/ActnList.h"
#include "rtl/ControlBridge.h"
#include "rtl/Menus.h"

#include <algorithm>

// ---------------------------------------------------------------- TControl

// A plain control's widget waits for its first need (MakeWidgets).
TControl::TControl(TComponent* AOwner) : TControl(AOwner, nullptr)
{
}

// The widget given is linked at once through LinkWidget, which needs it to be a TWidgetLink; with
// none, FWidget stays null until MakeWidgets creates one on first need.
TControl::TControl(TComponent* AOwner, QWidget* AWidget)
    : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    // The key handling in the bridge sends its messages through WindowProc, so whatever replaces
    // this function object sees them before WndProc does.
    WindowProc = [this](TMessage& M) { WndProc(M); };
    // A change to the owned font goes to FontChangedByUser, which drops ParentFont unless the
    // parent's font is being applied and then performs CM_FONTCHANGED.
    FFont->OnChange = [this](TObject* Sender) { FontChangedByUser(Sender); };
    if (AWidget)
        LinkWidget(AWidget);
}

// The hint is forgotten and the control leaves its parent before the widget goes, and FAlive is
// cleared last, so handlers holding a copy of FAlive see the control as gone.
TControl::~TControl()
{
    ApplicationHintControlGone(this);
    if (FParent)
        FParent->RemoveControl(this);
    if (FWidget) {
        // The link's back pointer is cleared first so the widget no longer points at this control
        // while it is being deleted.
        FLink->Control = nullptr;
        // Blocked signals keep the widget's deletion from reaching connected handlers.
        FWidget->blockSignals(true);
        // FEventDepth counts the RunAsEvent calls in progress; above zero, Qt is still delivering
        // an event to this widget.
        if (FEventDepth > 0) {
            // Freed from one of its own event handlers: Qt is still inside
            // the widget, so it goes when the event is done.
            FWidget->hide();
            // It is hidden first because a widget without a parent is a top-level window; taking
            // it out of its parent stops the parent from holding it, and deleteLater frees it once
            // the event loop regains control.
            FWidget->setParent(nullptr);
            FWidget->deleteLater();
        } else {
            delete FWidget;
        }
        FWidget = nullptr;
    }
    *FAlive = false;
}

// The dynamic_cast is checked only by Q_ASSERT; the widget must derive from TWidgetLink, as the
// TBridge made by CreateWidget does.
void TControl::LinkWidget(QWidget* AWidget)
{
    auto* Link = dynamic_cast<TWidgetLink*>(AWidget);
    Q_ASSERT(Link);
    FWidget = AWidget;
    FLink = Link;
    FLink->Control = this;
}

// The old widget is unlinked before it is deleted. State and visibility are applied again even
// when the same widget is passed.
void TControl::SetWidget(QWidget* AWidget)
{
    if (AWidget != FWidget) {
        if (FWidget) {
            FLink->Control = nullptr;
            delete FWidget;
        }
        LinkWidget(AWidget);
    }
    ApplyWidgetState();
    ApplyVisibility();
}

// The widget MakeWidgets creates by default: a TBridge around a plain QWidget, which LinkWidget
// accepts as a link.
QWidget* TControl::CreateWidget()
{
    return new TBridge<QWidget>();
}

// Every control below the top must have a widget, and the top needs a widget and FWindowLive. For
// a button on a panel on a live form, this is false while the panel has no widget.
bool TControl::WidgetsLive() const
{
    const TControl* C = this;
    for (; C->FParent; C = C->FParent)
        if (!C->FWidget)
            return false;
    return C->FWidget && C->FWindowLive;
}

// Only this control's widget is made (its children's too once the chain is live); WindowNeeded
// instead starts at the topmost parent.
void TControl::HandleNeeded()
{
    if (FWidget)
        return;
    // A window asked for is a window whose controls may show.
    if (!FParent)
        FWindowLive = true;
    MakeWidgets();
}

// Used where FWidget must exist afterwards, as in ClientToScreen and BringToFront: the top control
// is marked live and the whole chain is made from there down.
void TControl::WindowNeeded()
{
    if (WidgetsLive())
        return;
    TControl* Top = this;
    while (Top->FParent)
        Top = Top->FParent;
    Top->FWindowLive = true;
    Top->MakeWidgets();
}

void TControl::MakeWidgets()
{
    // Sized before its widget is made or joins a live window.
    AutoSizeNeeded();
    // Made records whether this call created the widget, so WidgetMade and the first showing
    // happen only once per widget.
    const bool Made = !FWidget;
    if (Made) {
        LinkWidget(CreateWidget());
        ApplyWidgetState();
    }
    if (auto* Win = dynamic_cast<TWinControl*>(this)) {
        const bool Live = WidgetsLive();
        // The list is copied because making a child's widget can change FControls while it is
        // walked.
        const std::vector<TControl*> Children = Win->FControls;
        for (TControl* C : Children) {
            if (C->FParent != this)
                continue; // taken away by a sibling's making
            if (C->FWidget && !C->FWidget->parentWidget()) {
                // Made before this control's widget: it joins it now.
                C->AttachWidget();
                C->PlaceWidget();
                C->ApplyVisibility();
            }
            // In a chain that is not live, only widgets made earlier are adopted; the others wait
            // for a later MakeWidgets.
            if (Live)
                C->MakeWidgets();
        }
    }
    if (Made)
        WidgetMade();
    // Shown once whole; a window shows by its own Show.
    if (Made && FParent)
        ApplyVisibility();
}

// Brings a freshly linked widget up to the control's fields. It is attached before it is placed,
// so the geometry is taken relative to the parent's client widget. Mouse tracking delivers moves
// without a pressed button, which DispatchMouse turns into WM_MOUSEMOVE.
void TControl::ApplyWidgetState()
{
    FWidget->setMouseTracking(true);
    // Hints are ours; Qt's tooltips stay off.
    FWidget->setToolTip(QString());
    if (FParent || FPopupWindow)
        AttachWidget();
    PlaceWidget();
    FWidget->setEnabled(FEnabled);
    if (FCursor != crDefault)
        FWidget->setCursor(CursorOf(FCursor));
    if (auto* Win = dynamic_cast<TWinControl*>(this)) {
        // With a parent background the widget paints no background of its own, so the parent's
        // shows through.
        FWidget->setAutoFillBackground(!Win->ParentBackground());
        Win->ApplyFocusPolicy();
        Win->ApplyPaintOver();
    }
    if (FPopupWindow) {
        // A pop-up never takes the activation from its form.
        FWidget->setAttribute(Qt::WA_ShowWithoutActivating);
        if (FPopupStyle.Disabled)
            FWidget->setFocusPolicy(Qt::NoFocus);
    }
    ApplyFont();
    ApplyColor();
}

// Hands the event to the widget class's own handling through the link, passing over the bridge;
// the result says whether Qt handled it.
bool TControl::NativeEvent(QEvent* Event)
{
    return FLink->BaseEvent(Event);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (FParent == AParent)
        return;
    // Only the control itself is refused as its own parent.
    if (AParent == this)
        throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
    if (FParent)
        FParent->RemoveControl(this);
    FParent = AParent;
    if (FParent) {
        if (FWidget)
            AttachWidget();
        // Into a live parent the widget is made (and attached) at once, and
        // so are its children's.
        if (FParent->WidgetsLive())
            MakeWidgets();
        // InsertControl comes after the widget is attached, so StackAmongSiblings does not find
        // the control yet and leaves its widget on top, as the last sibling.
        FParent->InsertControl(this);
        TMessage M{};
        if (FParentFont)
            CMParentFontChanged(M);
        if (FParentColor)
            CMParentColorChanged(M);
        if (FParentBiDiMode)
            ApplyBiDiMode(FParent->BiDiMode());
        PlaceWidget();
        ApplyVisibility();
        UpdateAnchorRules();
        RequestAlign();
    } else if (FWidget) {
        // The widget is hidden before AttachWidget gives it no parent, so it does not show as a
        // window of its own.
        FWidget->hide();
        AttachWidget();
    }
}

void TControl::AttachWidget()
{
    // Until the parent's widget is made, the widget waits outside it.
    if (!FWidget)
        return;
    const bool ParentMade = FParent && FParent->FWidget;
    if (!FPopupWindow) {
        // An ordinary control lives in the parent's client widget; before the parent's widget
        // exists, the parent is null.
        QWidget* Client = ParentMade ? FParent->ClientWidget() : nullptr;
        FWidget->setParent(Client);
        if (Client)
            StackAmongSiblings(Client);
        return;
    }
    // A pop-up becomes a frameless window owned by the parent's widget itself. For example,
    // ToolWindow and TopMost give FramelessWindowHint, Tool and WindowStaysOnTopHint.
    Qt::WindowFlags Flags = Qt::FramelessWindowHint | (FPopupStyle.ToolWindow ? Qt::Tool : Qt::Window);
    if (FPopupStyle.TopMost)
        Flags |= Qt::WindowStaysOnTopHint;
    if (FPopupStyle.Disabled)
        Flags |= Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    FWidget->setParent(ParentMade ? FParent->FWidget : nullptr, Flags);
}

// Siblings [A, B, C] with widgets for A and C: B, made late, goes under C, so C stays above it as
// its later place in the list asks. Pop-ups are skipped because they are separate windows.
void TControl::StackAmongSiblings(QWidget* Client)
{
    // Widgets stack in the order their controls came, as they did when
    // every widget joined its parent's at once: a widget made late goes
    // under the first later sibling whose widget is there already.
    const std::vector<TControl*>& Siblings = FParent->FControls;
    auto It = std::find(Siblings.begin(), Siblings.end(), this);
    if (It == Siblings.end())
        return; // coming in: it is the last
    for (++It; It != Siblings.end(); ++It) {
        const TControl* Next = *It;
        if (Next->FWidget && Next->FWidget->parentWidget() == Client && !Next->FPopupWindow) {
            FWidget->stackUnder(Next->FWidget);
            return;
        }
    }
}

void TControl::SetPopupWindow(const TPopupWindowStyle& Style)
{
    FPopupWindow = true;
    FPopupStyle = Style;
    // The flags and attributes need a widget, so for now only the style is stored.
    if (!FWidget)
        return; // ApplyWidgetState gives it the pop-up's state
    // A pop-up never takes the activation from its form.
    FWidget->setAttribute(Qt::WA_ShowWithoutActivating);
    if (Style.Disabled)
        FWidget->setFocusPolicy(Qt::NoFocus);
    AttachWidget();
    PlaceWidget();
    ApplyVisibility();
}

void TControl::SetBiDiMode(TBiDiMode Value)
{
    FParentBiDiMode = false;
    ApplyBiDiMode(Value);
}

// The XOR swaps the alignment: without DT_RIGHT, text goes right; with it, text goes left. Centred
// text keeps its flags.
Cardinal TControl::DrawTextBiDiModeFlags(Cardinal Flags) const
{
    if (UseRightToLeftAlignment() && !(Flags & DT_CENTER))
        Flags ^= DT_RIGHT;
    if (UseRightToLeftReading())
        Flags |= DT_RTLREADING;
    return Flags;
}

void TControl::SetParentBiDiMode(bool Value)
{
    if (FParentBiDiMode == Value)
        return;
    FParentBiDiMode = Value;
    // Turning ParentBiDiMode on takes the parent's mode at once; turning it off keeps the current
    // mode.
    if (Value && FParent)
        ApplyBiDiMode(FParent->BiDiMode());
}

void TControl::ApplyBiDiMode(TBiDiMode Value)
{
    // An unchanged mode stops here, so a notice to the children ends where the mode is already the
    // same.
    if (FBiDiMode == Value)
        return;
    FBiDiMode = Value;
    Invalidate();
    if (auto* Win = dynamic_cast<TWinControl*>(this))
        Win->NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TControl::PlaceWidget()
{
    // The geometry is in the coordinates of the parent widget, which is the parent's client widget
    // for an ordinary control.
    if (FWidget)
        FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

void TControl::SetLeft(Integer Value)
{
    // While the auto-size waits, moving the control must not cancel the wait the way a new size
    // does.
    if (FAutoSizeWaits)
        MoveWaiting(Value, FTop);
    else
        SetBounds(Value, FTop, FWidth, FHeight);
}

void TControl::SetTop(Integer Value)
{
    if (FAutoSizeWaits)
        MoveWaiting(FLeft, Value);
    else
        SetBounds(FLeft, Value, FWidth, FHeight);
}

void TControl::MoveWaiting(Integer ALeft, Integer ATop)
{
    FMovingWaiting = true;
    try {
        SetBounds(ALeft, ATop, FWidth, FHeight);
    } catch (...) {
        FMovingWaiting = false;
        throw;
    }
    FMovingWaiting = false;
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // A size set now replaces the one the auto-size would have given before.
    if (!FMovingWaiting)
        FAutoSizeWaits = false;
    // Negative sizes become 0: SetBounds(5, 5, -3, 10) stores a width of 0. The wait is cleared
    // even when nothing else changes.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    PlaceWidget();
    // During the parent's aligning the anchor distances are not taken again, so the designed ones
    // stay.
    if (!FParent || !FParent->FControlState.Contains(csAligning))
        UpdateAnchorRules();
    RequestAlign();
    SendSizeMessage();
}

void TControl::SendSizeMessage()
{
    // WM_SIZE goes out only when the size differs from the last one sent. A 200 by 50 client gives
    // an LPARAM of 0x003200C8: height in the high word, width in the low word.
    if (FWidth == FSizeSentWidth && FHeight == FSizeSentHeight)
        return;
    FSizeSentWidth = FWidth;
    FSizeSentHeight = FHeight;
    const TRect R = ClientRect();
    Perform(WM_SIZE, SIZE_RESTORED, LPARAM((Cardinal(Word(R.Height())) << 16) | Word(R.Width())));
}

// Takes a size Qt gave the widget without SetBounds, so nothing is placed or aligned again and the
// position stays as stored.
void TControl::WidgetResized()
{
    const QRect G = FWidget->geometry();
    if (G.width() == FWidth && G.height() == FHeight)
        return;
    FWidth = G.width();
    FHeight = G.height();
    SendSizeMessage();
}

TRect TControl::ClientRect() const
{
    return TRect(0, 0, Width(), Height());
}

void TControl::SetClientWidth(Integer Value)
{
    // The border difference is kept: a width of 100 with a client width of 96 becomes 124 when 120
    // is asked for.
    SetWidth(Width() - ClientWidth() + Value);
}

void TControl::SetClientHeight(Integer Value)
{
    SetHeight(Height() - ClientHeight() + Value);
}

TPoint TControl::ClientOrigin() const
{
    return TPoint(0, 0);
}

TPoint TControl::ClientToScreen(const TPoint& P) const
{
    const TPoint O = ClientOrigin();
    const_cast<TControl*>(this)->WindowNeeded();
    const QPoint G = FWidget->mapToGlobal(QPoint(P.X + O.X, P.Y + O.Y));
    return TPoint(G.x(), G.y());
}

TPoint TControl::ScreenToClient(const TPoint& P) const
{
    const TPoint O = ClientOrigin();
    const_cast<TControl*>(this)->WindowNeeded();
    const QPoint L = FWidget->mapFromGlobal(QPoint(P.X, P.Y));
    return TPoint(L.x() - O.X, L.y() - O.Y);
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    // Only a control its parent does not place may wait for its size.
    AutoSizeNeeded();
    FAlign = Value;
    // A control its parent aligns is anchored left and top.
    if (Value != alNone && Value != alCustom)
        FAnchors = TAnchors{akLeft, akTop};
    RequestAlign();
}

void TControl::SetAnchors(TAnchors Value)
{
    AutoSizeNeeded();
    FAnchors = Value;
    UpdateAnchorRules();
}

void TControl::UpdateAnchorRules()
{
    if (!FParent) {
        FAnchorRulesValid = false;
        return;
    }
    // Stores the distances to the parent's right and bottom edges: left 20, width 100 in a parent
    // 300 wide gives FAnchorRight 180.
    const TRect PR = FParent->ClientRect();
    FAnchorParentWidth = PR.Width();
    FAnchorParentHeight = PR.Height();
    FAnchorRight = PR.Width() - (FLeft + FWidth);
    FAnchorBottom = PR.Height() - (FTop + FHeight);
    FAnchorRulesValid = true;
}

void TControl::AnchorToParent(Integer ParentWidth, Integer ParentHeight)
{
    // Aligned controls and controls without captured rules stay where they are.
    if (!FAnchorRulesValid || FAlign != alNone)
        return;
    Integer L = FLeft, T = FTop, W = FWidth, H = FHeight;
    if (FAnchors.Contains(akRight)) {
        if (FAnchors.Contains(akLeft))
            W = ParentWidth - FAnchorRight - L;
        else
            L = ParentWidth - FAnchorRight - W;
    } else if (!FAnchors.Contains(akLeft) && FAnchorParentWidth > 0) {
        // Neither edge: the centre keeps its relative place.
        const Integer Centre = (FLeft + FWidth / 2) * ParentWidth / FAnchorParentWidth;
        L = Centre - W / 2;
    }
    if (FAnchors.Contains(akBottom)) {
        if (FAnchors.Contains(akTop))
            H = ParentHeight - FAnchorBottom - T;
        else
            T = ParentHeight - FAnchorBottom - H;
    } else if (!FAnchors.Contains(akTop) && FAnchorParentHeight > 0) {
        const Integer Centre = (FTop + FHeight / 2) * ParentHeight / FAnchorParentHeight;
        T = Centre - H / 2;
    }
    // SetBounds would take the rules again from the new bounds, so they are saved and put back.
    const Integer KeepRight = FAnchorRight, KeepBottom = FAnchorBottom;
    const Integer KeepPW = FAnchorParentWidth, KeepPH = FAnchorParentHeight;
    SetBounds(L, T, W, H);
    // The rules describe the designed distances; moving by them keeps them.
    FAnchorRight = KeepRight;
    FAnchorBottom = KeepBottom;
    FAnchorParentWidth = KeepPW;
    FAnchorParentHeight = KeepPH;
    FAnchorRulesValid = true;
}

void TControl::RequestAlign()
{
    // A parent being destroyed aligns nothing.
    if (FParent && !FParent->ComponentState().Contains(csDestroying))
        FParent->AlignControl(this);
}

void TControl::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    // Switched off, the control keeps the size it had been given.
    AutoSizeNeeded();
    FAutoSize = Value;
    if (Value)
        AdjustSize();
}

// Without a natural size this returns false, and AutoSizeNow leaves the bounds as they are.
bool TControl::CanAutoSize(Integer&, Integer&)
{
    return false;
}

void TControl::AdjustSize()
{
    if (!FAutoSize)
        return;
    // Waits only before the widgets are live, and only for an unaligned control with the default
    // anchors; MakeWidgets calls AutoSizeNeeded before it makes the widget.
    if (!WidgetsLive() && FAlign == alNone && FAnchors == TAnchors{akLeft, akTop} && AutoSizeCanWait()) {
        FAutoSizeWaits = true;
        return;
    }
    AutoSizeNow();
}

void TControl::AutoSizeNow()
{
    FAutoSizeWaits = false;
    Integer W = FWidth, H = FHeight;
    if (CanAutoSize(W, H))
        SetBounds(FLeft, FTop, W, H);
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    ApplyVisibility();
    // Listeners learn of the change after the widget shows or hides, and the parent realigns last.
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    RequestAlign();
}

void TControl::ApplyVisibility()
{
    // A control without a parent never shows a window of its own, nor one
    // whose widget waits for its parent's.
    if (FParent && FWidget && FWidget->parentWidget())
        FWidget->setVisible(FVisible);
}

bool TControl::Showing() const
{
    // QWidget::isVisible is false while any ancestor widget is hidden, so a control on a hidden
    // parent is not showing.
    return FWidget && FWidget->isVisible();
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    if (FWidget)
        FWidget->setEnabled(Value);
    Perform(CM_ENABLEDCHANGED);
}

String TControl::GetText() const
{
    return FText;
}

void TControl::SetText(const String& Value)
{
    // It returns early only when the text read back and the stored text both equal Value;
    // otherwise CM_TEXTCHANGED is sent.
    if (GetText() == Value && FText == Value)
        return;
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::TextChanged()
{
    // The size is fitted to the new text first, then the control is repainted.
    AdjustSize();
    Invalidate();
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    // An explicit value stops following the parent.
    FParentShowHint = false;
}

void TControl::SetParentShowHint(bool Value)
{
    FParentShowHint = Value;
    if (Value && FParent)
        FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor Value)
{
    FCursor = Value;
    if (FWidget && Value == crDefault)
        FWidget->unsetCursor();
    else if (FWidget)
        FWidget->setCursor(CursorOf(Value));
    Perform(CM_CURSORCHANGED);
}

void TControl::SetColor(TColor Value)
{
    // With ParentColor on, setting the same colour still goes on, so the colour becomes the
    // control's own.
    if (FColor == Value && !FParentColor)
        return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    if (Value && FParent) {
        TMessage M{CM_PARENTCOLORCHANGED};
        CMParentColorChanged(M);
    }
}

void TControl::SetFont(TFont* Value)
{
    // The control keeps its own TFont; only the settings of Value are copied into it.
    FFont->Assign(Value);
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    if (Value && FParent) {
        TMessage M{CM_PARENTFONTCHANGED};
        CMParentFontChanged(M);
    }
}

void TControl::FontChangedByUser(TObject*)
{
    // FApplyingParentFont tells a font the parent pushes apart from one the user sets.
    if (!FApplyingParentFont)
        FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void SetEnabledPaletteColor(QPalette& P, QPalette::ColorRole Role, const QColor& C)
{
    // The Disabled group is left alone, so a disabled widget keeps the style's greys.
    P.setColor(QPalette::Active, Role, C);
    P.setColor(QPalette::Inactive, Role, C);
}

void SetWidgetPalette(QWidget* W, const QPalette& P)
{
    const QPalette& Current = W->palette();
    // The resolve mask is compared too, so a palette with equal colours but other explicitly set
    // roles is still applied; an identical one is not set again.
    if (P.resolveMask() != Current.resolveMask() || P != Current)
        W->setPalette(P);
}

void SetWidgetFont(QWidget* W, const QFont& F)
{
    // A font the widget only inherits would follow its parent widget's
    // later changes (a widget made inside its parent's can inherit an equal
    // one): the control's font is set on it all the same.
    const QFont& Current = W->font();
    if (!W->testAttribute(Qt::WA_SetFont) || F.resolveMask() != Current.resolveMask() || F != Current)
        W->setFont(F);
}

void TControl::ApplyFont()
{
    if (!FWidget)
        return;
    SetWidgetFont(FWidget, FFont->ToQFont());
    QPalette P = FWidget->palette();
    const QColor C = ColorToQColor(FFont->Color());
    // An invalid colour leaves the palette as it is.
    if (C.isValid()) {
        // A disabled control keeps the platform's grey text.
        for (const QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            SetEnabledPaletteColor(P, Role, C);
        SetWidgetPalette(FWidget, P);
    }
}

void TControl::ApplyColor()
{
    const QColor C = ColorToQColor(FColor);
    if (!C.isValid() || !FWidget)
        return;
    QPalette P = FWidget->palette();
    P.setColor(QPalette::Window, C);
    P.setColor(QPalette::Button, C);
    // A disabled edit shows the platform's disabled background.
    SetEnabledPaletteColor(P, QPalette::Base, C);
    SetWidgetPalette(FWidget, P);
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    FPopupMenu = Value;
    // FreeNotification makes Notification clear FPopupMenu when the menu is freed.
    if (Value)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FPopupMenu)
        FPopupMenu = nullptr;
    // An action being freed unlinks itself, which also drops csActionClient.
    if (AComponent == Action())
        SetAction(nullptr);
}

TBasicAction* TControl::Action() const
{
    return FActionLink ? FActionLink->Action() : nullptr;
}

void TControl::SetAction(TBasicAction* Value)
{
    // A null action frees the link and the csActionClient style.
    if (!Value) {
        FActionLink.reset();
        FControlStyle.Exclude(csActionClient);
        return;
    }
    FControlStyle.Include(csActionClient);
    if (!FActionLink)
        FActionLink.reset(GetActionLinkClass()(this));
    FActionLink->SetAction(Value);
    // While the action loads, CheckDefaults keeps values the control already has.
    ActionChange(Value, Value->ComponentState().Contains(csLoading));
    Value->FreeNotification(this);
}

TControlActionLinkClass TControl::GetActionLinkClass() const
{
    return ActionLinkClassOf<TControlActionLink>();
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults)
{
    const auto* A = dynamic_cast<TCustomAction*>(Sender);
    if (!A)
        return;
    // When checking defaults, the caption is taken only while it is empty or equal to the Name,
    // and the enabled state only while the control is enabled.
    if (!CheckDefaults || Caption().isEmpty() || Caption() == Name())
        SetCaption(A->Caption());
    if (!CheckDefaults || Enabled())
        SetEnabled(A->Enabled());
}

// Without a widget there is nothing painted to renew.
void TControl::Invalidate()
{
    // update schedules a paint later from the event loop; Repaint and Update paint at once.
    if (FWidget)
        FWidget->update();
}

void TControl::Repaint()
{
    if (FWidget)
        FWidget->repaint();
}

void TControl::Update()
{
    if (FWidget)
        FWidget->repaint();
}

// The order among the siblings lives in the widgets: the window's are made
// for it.
void TControl::BringToFront()
{
    // WindowNeeded makes the widgets, so FWidget exists when it is raised.
    WindowNeeded();
    FWidget->raise();
}

void TControl::SendToBack()
{
    // As in BringToFront, the widgets are made first, then this one goes under its siblings.
    WindowNeeded();
    FWidget->lower();
}
