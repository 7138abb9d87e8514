/*
 * A masked edit with a button at its right opens a pop-up form that hosts one control, and an
 * optional label is placed round the edit along with custom border painting. Opening runs
 * DoShowDropDown, which calls DoBeforeDropDown, sizes the form through UpdateDropDownSize, places
 * the hosted control and then puts the form below or above the edit inside the monitor's work
 * area. Closing goes through DoHideDropDown, and the form's OnHide leads to DropDownClosed, which
 * clears FDroppedDown. Keys typed in the pop-up or its control are relayed back to the edit as
 * messages, so the edit keeps taking input while the pop-up is open. The size the user leaves the
 * pop-up at is kept for the next opening, and subclasses hook in through the virtual steps.
 */
#include "grid/dropdown/ExDropDown.h"

#include "grid/dropdown/FlagScope.h"
#include "rtl/ImgList.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

// A key whose key message types its character (unshifted, as the key's
// message carries no Shift) into the edit.
bool IsCharacterKey(Word Key)
{
    // Covers space, digits, letters, numeric-keypad multiply and the two OEM punctuation ranges.
    return Key == VK_SPACE || (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') || Key == VK_MULTIPLY ||
           (Key >= VK_OEM_1 && Key <= VK_OEM_3) || (Key >= VK_OEM_4 && Key <= VK_OEM_7);
}

// A frame of one pixel round R.
void FrameIn(TCanvas* Canvas, const TRect& R, TColor Color)
{
    // FrameRect draws with the brush, so the brush is set to a solid colour first.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FrameRect(R);
}

// Hides the pop-up and clears the dropped-down state when a handler raises
// while it opens or closes.
template <class F>
void KeepPopupWhole(TExCustomDropDown* DropDown, bool& DroppedDown, F&& Body)
{
    // The exception is rethrown after the form is hidden and the flag cleared, so a failing
    // handler never leaves a visible form counted as closed or a hidden one counted as open.
    try {
        Body();
    } catch (...) {
        if (TDropDownForm* Form = DropDown->DropDownForm())
            Form->Hide();
        DroppedDown = false;
        throw;
    }
}

// While a pop-up is open the pointer's leaving a control may never be
// told; told now when the pointer is elsewhere.
void TellLeaveWhenAway(TControl* C)
{
    // While the pointer is still inside the client area, no leave event is sent.
    if (PtInRect(C->ClientRect(), C->ScreenToClient(Mouse->CursorPos())))
        return;
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(C->Handle(), &Leave);
}

} // namespace

// ---------------------------------------------------------------- construction

TExCustomDropDown::TExCustomDropDown(TComponent* AOwner)
    : TCustomMaskEdit(AOwner),
      FDropDownHeader(std::make_unique<THeaderAppearance>(this)),
      FButtonAppearance(std::make_unique<TExButtonAppearance>()),
      FDropDownFooter(std::make_unique<TFooterAppearance>(this)),
      FLabelFont(std::make_unique<TFont>())
{
    // The default size is 200 by 21.
    SetBounds(Left(), Top(), 200, 21);
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
    FDropDownHeader->OnChange = [this](TObject* Sender) { HeaderChanged(Sender); };
    // Changes to the header's buttons refresh the pop-up the same way as other header changes.
    FDropDownHeader->OnButtonsChanged = FDropDownHeader->OnChange;
    FDropDownFooter->OnChange = [this](TObject* Sender) { FooterChanged(Sender); };
    FDropDownFooter->OnButtonsChanged = FDropDownFooter->OnChange;
    FLabelFont->OnChange = [this](TObject* Sender) { LabelFontChanged(Sender); };
    SetPaintOver(true);
}

void TExCustomDropDown::AfterConstruction()
{
    TCustomMaskEdit::AfterConstruction();
    // The pop-up form is made only outside design time; the button is always made.
    if (!ComponentState().Contains(csDesigning))
        CreateDropDownForm();
    CreateDropDownButton();
    SetReadOnly(false);
    SetDropPosition(dpAuto);
    SetText(String());
    FOldText.clear();
    // -1 means the user has not yet left the pop-up at a size of their own.
    FUserDropDownWidth = -1;
    FUserDropDownHeight = -1;
    FDropDownEnabled = false;
    SetSelectionColorStyle(scOffice2007);
    SetComponentStyle(tsOffice2007Luna);
    // The button came after the first sizing: place it now.
    ArrangeButton();
}

TExCustomDropDown::~TExCustomDropDown()
{
    // The form goes first, while the drop-down is whole for its OnDestroy.
    delete FDropDownForm;
    FDropDownForm = nullptr;
}

Integer TExCustomDropDown::GetVersionNr() const
{
    return 0x01020104;
}

String TExCustomDropDown::Version() const
{
    const Cardinal V = Cardinal(GetVersionNr());
    return QStringLiteral("%1.%2.%3.%4").arg(V >> 24).arg((V >> 16) & 0xFF).arg((V >> 8) & 0xFF).arg(V & 0xFF);
}

void TExCustomDropDown::CreateDropDownForm()
{
    // Made only once; a later call keeps the existing form.
    if (FDropDownForm)
        return;
    FDropDownForm = new TDropDownForm(this);
    FDropDownForm->SetExDropDown(this);
    FDropDownForm->SetVisible(false);
    FDropDownForm->SetBounds(0, 0, FDropDownWidth, FDropDownHeight);
    // Every hiding of the form, by DoHideDropDown or otherwise, ends in DropDownClosed.
    FDropDownForm->OnHide = [this](TObject*) { DropDownClosed(); };
    FDropDownForm->OnKeyPress = [this](TObject*, Char& Key) { FormKeyPress(Key); };
    FDropDownForm->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
    FDropDownForm->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { FormKeyUp(Key, Shift); };
    // Turning the wheel down (a negative delta) calls SelectNext. The event is marked handled.
    FDropDownForm->OnMouseWheel = [this](TObject*, TShiftState, Integer WheelDelta, TPoint, bool& Handled) {
        if (WheelDelta < 0)
            FormMouseWheelDown();
        else
            FormMouseWheelUp();
        Handled = true;
    };
    FDropDownForm->OnDestroy = [this](TObject*) { DropDownFormDestroyed(); };
    // A resize of the pop-up by the user reaches the DropDownResized hook.
    FDropDownForm->OnSizing = [this](TObject*) { DropDownResized(); };
}

void TExCustomDropDown::CreateDropDownButton()
{
    if (FButton)
        return;
    FButton = new TDropDownEditButton(this);
    FButton->SetParent(this);
    FButton->OnClick = [this](TObject* Sender) { ButtonClick(Sender); };
    if (ComponentState().Contains(csDesigning))
        FButton->SetColor(clBtnFace);
    InitDropDownButton();
}

void TExCustomDropDown::InitDropDownButton()
{
    FButton->SetBWidth(FButtonWidth);
    // The height of 17 holds until ArrangeButton fits the button to the edit.
    FButton->SetBounds(FButton->Left(), FButton->Top(), FButtonWidth, 17);
    FButton->SetVisible(true);
    FButton->SetFocusControl(this);
}

// ---------------------------------------------------------------- settings

void TExCustomDropDown::SetEditorEnabled(bool Value)
{
    // Double clicks are only wanted while the text can be edited.
    FEditorEnabled = Value;
    if (Value)
        SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
    else
        SetControlStyle(ControlStyle() - TControlStyle{csDoubleClicks});
}

void TExCustomDropDown::SetImages(TImageList* Value)
{
    // The free notification makes Notification drop the pointer when the list is freed.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
}

void TExCustomDropDown::SetDropDownWidth(Integer Value)
{
    if (Value == FDropDownWidth)
        return;
    FDropDownWidth = Value;
    // Setting a width discards the width the user left, so the next opening uses the new setting.
    FUserDropDownWidth = -1;
}

void TExCustomDropDown::SetDropDownHeight(Integer Value)
{
    if (Value == FDropDownHeight)
        return;
    FDropDownHeight = Value;
    // The same holds for the height.
    FUserDropDownHeight = -1;
}

void TExCustomDropDown::SetDropDownButtonWidth(Integer Value)
{
    if (Value == FButtonWidth)
        return;
    FButtonWidth = Value;
    // Before the button exists only the value is stored; InitDropDownButton applies it later.
    if (!FButton)
        return;
    FButton->SetBWidth(Value);
    ArrangeButton();
}

void TExCustomDropDown::SetDropDownButtonHint(const String& Value)
{
    if (Value == FButtonHint)
        return;
    FButtonHint = Value;
    if (FButton) {
        FButton->SetHint(Value);
        // The hint is shown only when it is not empty.
        FButton->SetShowHint(!Value.isEmpty());
    }
}

void TExCustomDropDown::SetDropDownButtonGlyph(TBitmap* Value)
{
    if (FButton)
        FButton->SetGlyph(Value);
}

void TExCustomDropDown::SetBorderColor(TColor Value)
{
    if (Value == FBorderColor)
        return;
    FBorderColor = Value;
    Invalidate();
    if (FButton)
        FButton->SpeedButton()->Invalidate();
}

void TExCustomDropDown::SetDisabledBorder(bool Value)
{
    if (Value == FDisabledBorder)
        return;
    FDisabledBorder = Value;
    Invalidate();
}

void TExCustomDropDown::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (FFocusControl)
        FFocusControl->FreeNotification(this);
}

void TExCustomDropDown::SetControl(TControl* Value)
{
    // The same control does nothing: its size is not measured again.
    if (Value == FControl)
        return;
    if (FControl)
        FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl) {
        FControl->FreeNotification(this);
        // The size at this moment is what UpdateDropDownSize uses.
        FControlSize = {FControl->Width(), FControl->Height()};
    }
    if (!ComponentState().Contains(csDesigning))
        PlaceDropDownControl();
}

void TExCustomDropDown::HeaderChanged(TObject*)
{
    // Only an open pop-up is rebuilt; a closed one picks the change up on its next opening.
    if (FDropDownForm && FDropDownForm->Visible())
        FDropDownForm->InitializeAndUpdate();
}

void TExCustomDropDown::FooterChanged(TObject*)
{
    if (FDropDownForm && FDropDownForm->Visible())
        FDropDownForm->InitializeAndUpdate();
}

// ---------------------------------------------------------------- opening and closing

void TExCustomDropDown::LabelClick(TObject*)
{
    if (OnLabelClick)
        OnLabelClick(this);
}

void TExCustomDropDown::LabelDblClick(TObject*)
{
    if (OnLabelDblClick)
        OnLabelDblClick(this);
}

void TExCustomDropDown::DoBeforeDropDown()
{
    if (OnBeforeDropDown)
        OnBeforeDropDown(this);
}

void TExCustomDropDown::AdjustDropDownHeight(Integer&) {}

void TExCustomDropDown::FocusDropDownControl()
{
    // Focus moves only to a tab-stop control that can take focus and does not have it yet.
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
}

TPoint TExCustomDropDown::ScreenPointOfControl() const
{
    // The edit's top-left corner in screen coordinates, taken through the parent. Without a
    // parent, the edit's own client origin is used.
    if (Parent())
        return Parent()->ClientToScreen(TPoint(Left(), Top()));
    return ClientToScreen(TPoint(0, 0));
}

void TExCustomDropDown::PlaceDropDown(const TPoint& P)
{
    const TRect WorkArea = Screen->MonitorWorkAreaAt(P);
    // The form starts one pixel above the edit's bottom edge.
    const Integer BelowTop = P.Y + Height() - 1;
    const Integer RoomBelow = std::max<Integer>(0, WorkArea.Bottom - BelowTop);
    const Integer RoomAbove = std::max<Integer>(0, P.Y - WorkArea.Top);
    Integer H = FDropDownForm->Height();
    bool Below = FDropPosition == dpDown;
    if (FDropPosition == dpAuto) {
        // For example, in a work area from 0 to 800 with P.Y 700 and an edit 21 high, there are 80
        // pixels below and 700 above. A 200-pixel form does not fit below, and above has more
        // room, so it opens above at top 500.
        Below = H <= RoomBelow || (H > RoomAbove && RoomBelow >= RoomAbove);
        // Taller than both sides: cut to the work area; its control scrolls.
        H = std::min(H, Below ? RoomBelow : RoomAbove);
    }
    FDropDownForm->SetBounds(P.X, Below ? BelowTop : P.Y - H, FDropDownForm->Width(), H);
}

void TExCustomDropDown::CorrectRightEdge(const TPoint& P)
{
    const TRect WorkArea = Screen->MonitorWorkAreaAt(P);
    TDropDownForm* F = FDropDownForm;
    // Only a form that starts left of the work area's right edge but crosses it is moved. For
    // example, right edge 1920, left 1800 and width 200 give a new left of 1720.
    if (F->Left() + F->Width() > WorkArea.Right && F->Left() < WorkArea.Right)
        F->SetBounds(WorkArea.Right - F->Width(), F->Top(), F->Width(), F->Height());
}

void TExCustomDropDown::DoShowDropDown()
{
    // An open, disabled or read-only drop-down does not open again.
    if (ComponentState().Contains(csDesigning) || !FDropDownForm || FDropDownForm->Visible() || !Enabled() ||
        ReadOnly())
        return;
    KeepPopupWhole(this, FDroppedDown, [&] {
        DoBeforeDropDown();
        FDropDownForm->SetShadow(DropDownShadow());
        FDropDownForm->InitializeAndUpdate();
        // Put at the edit's parent-relative position for now; PlaceDropDown sets the final screen
        // position below.
        FDropDownForm->SetBounds(Left(), Top(), FDropDownForm->Width(), FDropDownForm->Height());
        UpdateDropDownSize();
        PlaceDropDownControl();
        // The same 80 by 50 limit is applied to the remembered size below.
        FDropDownForm->SetMinSize(80, 50);
        // The key handlers of a windowed hosted control are set on each opening, replacing any of
        // its own.
        if (auto* W = dynamic_cast<TWinControl*>(FControl)) {
            W->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { ControlKeyDown(Key, Shift); };
            W->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { ControlKeyUp(Key, Shift); };
            W->OnKeyPress = [this](TObject*, Char& Key) { ControlKeyPress(Key); };
        }
        // The size the user left the pop-up at counts for the placement too.
        Integer W = FUserDropDownWidth != -1 ? FUserDropDownWidth : FDropDownForm->Width();
        Integer H = FUserDropDownHeight != -1 ? FUserDropDownHeight : FDropDownForm->Height();
        FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), std::max(W, 80), std::max(H, 50));
        const TPoint P = ScreenPointOfControl();
        PlaceDropDown(P);
        bool Accept = true;
        if (OnDropDown)
            OnDropDown(this, Accept);
        // A refusal leaves the form hidden and FDroppedDown unchanged, although its bounds have
        // already been set.
        if (!Accept)
            return;
        CorrectRightEdge(P);
        const Integer X = FDropDownForm->Left(), Y = FDropDownForm->Top();
        W = FDropDownForm->Width();
        H = FDropDownForm->Height();
        // A hook for subclasses; the base version leaves the height as it is.
        AdjustDropDownHeight(H);
        // Set before Show, so handlers that run while the form shows already see the pop-up as
        // open.
        FDroppedDown = true;
        FDropDownForm->AttachToOwnerWindow(this);
        FDropDownForm->SetBounds(X, Y, W, H);
        FDropDownForm->Show();
        // The form is activated so that keys go to it and are relayed back to the edit.
        FDropDownForm->Handle()->activateWindow();
        FocusDropDownControl();
    });
}

void TExCustomDropDown::UpdateDropDownSize()
{
    if (!FDropDownForm)
        return;
    const bool ControlShown = FControl && FControl->Visible();
    // The width is the explicit width, else the hosted control's recorded width when it is
    // visible, else the edit's width.
    Integer W = FDropDownWidth > 0 ? FDropDownWidth : ControlShown ? Integer(FControlSize.cx) : Width();
    Integer H = FDropDownHeight;
    if (H <= 0) {
        // For example, a 1-pixel border, a 20-pixel header and a 150-pixel control give 2 + 20 +
        // 150 = 172.
        H = 2 * std::max(DropDownBorderWidth(), 0);
        if (FDropDownHeader->Visible())
            H += FDropDownHeader->Height();
        if (FDropDownFooter->Visible())
            H += FDropDownFooter->Height();
        if (ControlShown)
            H += FControlSize.cy;
    }
    FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), W, H);
}

void TExCustomDropDown::PlaceDropDownControl()
{
    if (!FDropDownForm || !FControl)
        return;
    FControl->SetParent(FDropDownForm);
    // The control sits 2 pixels below a visible header, or at the border width without one. Client
    // alignment then fills the rest.
    FControl->SetTop(FDropDownHeader->Visible() ? FDropDownHeader->Height() + 2 : DropDownBorderWidth());
    FControl->SetAlign(alClient);
}

void TExCustomDropDown::DoHideDropDown(bool Cancel)
{
    // A closed pop-up is not closed again, so OnBeforeDropUp and OnDropUp are not raised.
    if (ComponentState().Contains(csDesigning) || !FDropDownForm || !FDropDownForm->Visible())
        return;
    KeepPopupWhole(this, FDroppedDown, [&] {
        if (OnBeforeDropUp)
            OnBeforeDropUp(this);
        // The size is kept for the next opening in DoShowDropDown.
        FUserDropDownWidth = FDropDownForm->Width();
        FUserDropDownHeight = FDropDownForm->Height();
        FDropDownForm->Hide();
        Application->CancelHint();
        // Cancelling puts back the text held in FOldText.
        if (Cancel)
            SetText(FOldText);
        if (OnDropUp)
            OnDropUp(this, Cancel);
    });
}

void TExCustomDropDown::DropDownClosed()
{
    // Cleared first, even while the control is being destroyed.
    FDroppedDown = false;
    if (ComponentState().Contains(csDestroying))
        return;
    // The hot look goes with the pop-up unless the pointer is over the control.
    if (FButton)
        TellLeaveWhenAway(FButton->SpeedButton());
    TellLeaveWhenAway(this);
    // The drop-down's window is active again.
    if (QWidget* Window = Handle()->window(); Window->isVisible())
        Window->activateWindow();
    if (TabStop() && CanFocus() && !Focused())
        SetFocus();
}

void TExCustomDropDown::DropDownFormDestroyed() {}

void TExCustomDropDown::DropDownResized() {}

// The base has no entries; the wheel over the edit or the pop-up calls these, and subclasses move
// their selection.
void TExCustomDropDown::SelectNext() {}

void TExCustomDropDown::SelectPrevious() {}

void TExCustomDropDown::FormMouseWheelDown()
{
    SelectNext();
}

void TExCustomDropDown::FormMouseWheelUp()
{
    SelectPrevious();
}

void TExCustomDropDown::RelayKey(Cardinal Msg, Word Key, TShiftState Shift)
{
    // With Alt held the key goes as a system key, which carries the Alt
    // state on this platform.
    if (Shift.Contains(ssAlt))
        Msg = Msg == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    // Key-up and system messages are sent straight on; no character is tracked for them.
    if (Msg != WM_KEYDOWN && Msg != WM_SYSKEYDOWN) {
        SendMessage(Handle(), Msg, Key, 0);
        return;
    }
    // Cleared before each key-down, so only a character produced during this relay counts in
    // RelayChar.
    FTypedByRelayedKey = 0;
    // While the flag is set, WndProc records any character message the key produces.
    const TFlagScope Relaying(FRelayingKeyDown);
    // A character key goes down without typing: its character, as the
    // keyboard made it ("A", "_", "?", not "a", "-", "/"), follows in its
    // own relay.
    if (Msg == WM_KEYDOWN && IsCharacterKey(Key)) {
        Perform(WM_KEYDOWN, Key, 0);
        return;
    }
    SendMessage(Handle(), Msg, Key, 0);
}

void TExCustomDropDown::RelayChar(Char Key)
{
    // A key message arrives here as the keyboard's key, with its character:
    // the pop-up's character of that key would be typed a second time.
    if (std::exchange(FTypedByRelayedKey, char16_t(0)) == Key.unicode() && Key.unicode() != 0)
        return;
    SendMessage(Handle(), WM_CHAR, Key.unicode(), 0);
}

void TExCustomDropDown::FormKeyPress(Char& Key)
{
    RelayChar(Key);
}

void TExCustomDropDown::FormKeyDown(Word& Key, TShiftState Shift)
{
    RelayKey(WM_KEYDOWN, Key, Shift);
}

void TExCustomDropDown::FormKeyUp(Word& Key, TShiftState Shift)
{
    RelayKey(WM_KEYUP, Key, Shift);
}

void TExCustomDropDown::ControlKeyDown(Word& Key, TShiftState Shift)
{
    RelayKey(WM_KEYDOWN, Key, Shift);
}

void TExCustomDropDown::ControlKeyUp(Word& Key, TShiftState Shift)
{
    RelayKey(WM_KEYUP, Key, Shift);
}

void TExCustomDropDown::ControlKeyPress(Char& Key)
{
    RelayChar(Key);
}

void TExCustomDropDown::ButtonClick(TObject*)
{
    DoButtonClick();
}

void TExCustomDropDown::DoButtonClick()
{
    if (ComponentState().Contains(csDesigning) || !FDropDownForm || FDropDownForm->Visible())
        return;
    // A click within 250 ms after the pop-up was deactivated does not open it again.
    if (GetTickCount() - FDropDownForm->DeActivateTime() > 250)
        DoShowDropDown();
}

// ---------------------------------------------------------------- keys

void TExCustomDropDown::WMKeyDown(TWMKey& Message)
{
    if (ComponentState().Contains(csDesigning)) {
        TCustomMaskEdit::WMKeyDown(Message);
        return;
    }
    const Word Key = Message.CharCode;
    const auto Toggle = [this] {
        if (FDropDownForm && FDropDownForm->Visible())
            DoHideDropDown(false);
        else
            DoShowDropDown();
    };
    // Alt+Up or Alt+Down toggles the pop-up, and handling then goes on.
    if (GetKeyState(VK_MENU) < 0 && (Key == VK_UP || Key == VK_DOWN))
        Toggle();
    // When the text cannot be edited, Enter closes, Escape cancels and F4 toggles, except when
    // read-only. Only Enter and Escape then reach the edit; other keys are swallowed by zeroing
    // the code.
    if (!FEditorEnabled && Enabled()) {
        if (!ReadOnly()) {
            if (Key == VK_RETURN)
                DoHideDropDown(false);
            else if (Key == VK_ESCAPE)
                DoHideDropDown(true);
            else if (Key == VK_F4)
                Toggle();
        }
        if (Key == VK_RETURN || Key == VK_ESCAPE)
            TCustomMaskEdit::WMKeyDown(Message);
        else
            Message.CharCode = 0;
        return;
    }
    // Ctrl+Tab and Ctrl+Enter go straight to the edit without closing the pop-up.
    if (GetKeyState(VK_CONTROL) < 0 && (Key == VK_TAB || Key == VK_RETURN)) {
        TCustomMaskEdit::WMKeyDown(Message);
        return;
    }
    // With ReturnIsTab, Enter becomes Tab, and a Tab key-down is posted to the visible control.
    if (Key == VK_RETURN && ReturnIsTab()) {
        Message.CharCode = VK_TAB;
        if (Visible())
            PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // Keys used by the edit type stop here.
    if (EditTypeKeyDown(Message))
        return;
    switch (Message.CharCode) {
    case VK_RETURN: DoHideDropDown(false); break;
    case VK_ESCAPE: DoHideDropDown(true); break;
    case VK_F4: Toggle(); break;
    default: break;
    }
}

void TExCustomDropDown::KeyPress(Char& Key)
{
    TCustomMaskEdit::KeyPress(Key);
    // The Enter character is dropped after the base handles it, so the edit receives none.
    if (Key == QChar(13))
        Key = QChar(0);
}

void TExCustomDropDown::CMWantSpecialKey(TCMWantSpecialKey& Message)
{
    TCustomForm* Form = GetParentForm(this);
    if (!Form)
        return;
    const bool Preview = Form->KeyPreview();
    // Escape with undo allowed and no key preview selects all and clears Modified, then is
    // swallowed. With DefaultHandling, a separate Escape down and up are posted to the parent.
    if (Message.CharCode == VK_ESCAPE && CanUndo() && !Preview) {
        SelectAll();
        SetModified(false);
        Message.CharCode = 0;
        Message.Result = 0;
        if (DefaultHandling() && Parent()) {
            PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
        }
    } else if (Message.CharCode == VK_RETURN && DefaultHandling() && !Preview && Parent() && Parent()->Focused()) {
        PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
        PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
    }
    TCustomMaskEdit::CMWantSpecialKey(Message);
    // Escape is claimed while the pop-up is open, so it reaches WMKeyDown and cancels.
    if (Message.CharCode == VK_ESCAPE && FDroppedDown)
        Message.Result = 1;
}

// ---------------------------------------------------------------- mouse and focus

bool TExCustomDropDown::WidgetEvent(QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        // A press inside the selection keeps it (the release places the caret).
        const auto* M = static_cast<QMouseEvent*>(Event);
        // A left press inside the selection of a focused, editable edit is consumed. For example,
        // with selection 2..5 a press at index 4 only sets FButtonDown, and WMLButtonUp places the
        // caret.
        if (FEditorEnabled && M->button() == Qt::LeftButton && SelLength() > 0 && Focused()) {
            const Integer Index = CharFromPos(TPoint(M->position().toPoint().x(), M->position().toPoint().y()));
            if (Index >= SelStart() && Index <= SelStart() + SelLength()) {
                FButtonDown = true;
                return true;
            }
        }
        return TCustomMaskEdit::WidgetEvent(Event);
    }
    case QEvent::FocusIn: {
        const bool R = TCustomMaskEdit::WidgetEvent(Event);
        GuardEvent(this, [&] { Perform(WM_SETFOCUS); });
        return R;
    }
    case QEvent::FocusOut:
        GuardEvent(this, [&] { Perform(WM_KILLFOCUS); });
        return TCustomMaskEdit::WidgetEvent(Event);
    default:
        return TCustomMaskEdit::WidgetEvent(Event);
    }
}

Integer TExCustomDropDown::CharFromPos(const TPoint& P)
{
    // x and y go as the low and high 16-bit words; the low word of the result is the character
    // index. For example, (10, 5) is sent as 0x0005000A.
    return Integer(Perform(EM_CHARFROMPOS, 0, LPARAM(Word(SmallInt(P.X))) | (LPARAM(Word(SmallInt(P.Y))) << 16)) &
                   0xFFFF);
}

void TExCustomDropDown::WMLButtonDown(TWMMouse& Message)
{
    TCustomMaskEdit::WMLButtonDown(Message);
    // When the text cannot be edited, a press anywhere on the edit works like the button.
    if (!FEditorEnabled)
        DoButtonClick();
}

void TExCustomDropDown::WMLButtonUp(TWMMouse& Message)
{
    if (!FEditorEnabled || ReadOnly())
        Repaint();
    // The caret goes where the button was released inside a selection that the press kept.
    if (FButtonDown)
        Perform(EM_SETSEL, CharFromPos(TPoint(Message.XPos, Message.YPos)), -1);
    FButtonDown = false;
    TCustomMaskEdit::WMLButtonUp(Message);
    AfterButtonRelease();
}

bool TExCustomDropDown::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos)
{
    // The wheel is always reported as handled: down selects the next entry, up the previous.
    TCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
    if (WheelDelta < 0)
        SelectNext();
    else
        SelectPrevious();
    return true;
}

void TExCustomDropDown::WMSetFocus(TMessage& Message)
{
    // Focus changes during loading are ignored.
    if (ComponentState().Contains(csLoading))
        return;
    TCustomMaskEdit::WMSetFocus(Message);
    if (FEditorEnabled) {
        // AutoSelect takes precedence; float and money edits otherwise select the part before the
        // decimal separator.
        if (AutoSelect())
            SelectAll();
        else if (FEditType == etFloat || FEditType == etMoney)
            SelectBeforeDecimal();
    } else {
        // A non-editable edit puts the caret at the start and repaints for PaintReadOnlyFocus.
        LineEdit()->setCursorPosition(0);
        Repaint();
    }
}

void TExCustomDropDown::WMKillFocus(TMessage& Message)
{
    if (ComponentState().Contains(csLoading))
        return;
    // The value is completed before the base loses focus.
    CompleteValueOnFocusLoss();
    TCustomMaskEdit::WMKillFocus(Message);
    if (!FEditorEnabled)
        Repaint();
}

void TExCustomDropDown::DoEnter()
{
    TCustomMaskEdit::DoEnter();
    SetEditRect();
}

void TExCustomDropDown::CMEnter(TMessage& Message)
{
    // The text is selected on entering unless the entry comes from a mouse press.
    if (AutoSelect() && !ControlState().Contains(csLButtonDown))
        SelectAll();
    TWinControl::CMEnter(Message);
    PaintBorder();
}

void TExCustomDropDown::CMExit(TMessage& Message)
{
    TCustomMaskEdit::CMExit(Message);
    PaintBorder();
}

void TExCustomDropDown::CMMouseEnter(TMessage& Message)
{
    TCustomMaskEdit::CMMouseEnter(Message);
    // The hot state changes only while enabled, so a disabled control keeps its last state.
    if (Enabled() && !FMouseInControl) {
        FMouseInControl = true;
        PaintBorder();
    }
}

void TExCustomDropDown::CMMouseLeave(TMessage& Message)
{
    TCustomMaskEdit::CMMouseLeave(Message);
    if (Enabled() && FMouseInControl) {
        FMouseInControl = false;
        PaintBorder();
    }
}

void TExCustomDropDown::CMEnabledChanged(TMessage& Message)
{
    TCustomMaskEdit::CMEnabledChanged(Message);
    if (FButton)
        FButton->SetEnabled(Enabled());
}

bool TExCustomDropDown::IsHot() const
{
    if (ComponentState().Contains(csDesigning))
        return false;
    // Hot means the pointer is over the control or it is the active control.
    return FMouseInControl || Screen->ActiveControl() == this;
}

// ---------------------------------------------------------------- layout

void TExCustomDropDown::SetEditRect()
{
    TRect R;
    Perform(EM_GETRECT, 0, LPARAM(&R));
    R.Bottom = ClientHeight() + 1;
    // The text stops 3 pixels short of the button. For example, a client width of 196 with a
    // 17-pixel button gives a right edge of 176.
    R.Right = ClientWidth() - FButtonWidth - 3;
    const bool Single = BorderStyle() == bsSingle;
    R.Left = Single ? 1 : 2;
    R.Top = Single ? 1 : 3;
    // FEditRect keeps the rectangle before the shift for non-3D edits.
    FEditRect = R;
    if (!Ctl3D())
        R.Left += 1;
    Perform(EM_SETRECTNP, 0, LPARAM(&R));
}

Integer TExCustomDropDown::GetMinHeight()
{
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(Font());
    const Integer T = Measure.Canvas()->TextHeight(QStringLiteral("Wg"));
    TFont System;
    Measure.Canvas()->Font()->Assign(&System);
    const Integer S = Measure.Canvas()->TextHeight(QStringLiteral("Wg"));
    // The font's height plus a quarter of the smaller of it and the default font's height. For
    // example, 16 and 16 give 20.
    return T + std::min(T, S) / 4;
}

void TExCustomDropDown::ArrangeButton()
{
    const bool Single = BorderStyle() == bsSingle;
    const Integer Inset = Flat() ? 3 : Single ? 4 : 2;
    const Integer TopOffset = Flat() ? 2 : 0;
    // A control too short for its font is raised to the minimum, and the button is not moved in
    // this call.
    if (Height() < GetMinHeight()) {
        SetHeight(GetMinHeight());
    } else if (FButton) {
        // For example, in a 3D single-border edit 200 wide and 21 high with a 17-pixel button and
        // inset 4, the button goes at left 179 and is 17 high.
        if (Ctl3D() && Single)
            FButton->SetBounds(Width() - FButtonWidth - Inset, TopOffset, FButtonWidth, Height() - Inset);
        else
            FButton->SetBounds(Width() - FButtonWidth - (Ctl3D() ? 0 : 2), 1, FButtonWidth, Height() - 2);
        SetEditRect();
    }
    Invalidate();
}

void TExCustomDropDown::WMSize(TWMSize& Message)
{
    TCustomMaskEdit::WMSize(Message);
    ArrangeButton();
}

void TExCustomDropDown::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The label moves with the edit.
    if (FLabel && FLabel->Parent())
        UpdateLabel();
}

void TExCustomDropDown::CMFontChanged(TMessage& Message)
{
    TCustomMaskEdit::CMFontChanged(Message);
    SetEditRect();
}

void TExCustomDropDown::WndProc(TMessage& Message)
{
    // Records the character a relayed key-down produced, for RelayChar.
    if (FRelayingKeyDown && (Message.Msg == WM_CHAR || Message.Msg == WM_SYSCHAR))
        FTypedByRelayedKey = char16_t(Message.WParam);
    TCustomMaskEdit::WndProc(Message);
    // The button's look depends on the read-only state.
    if (Message.Msg == EM_SETREADONLY && FButton)
        FButton->SpeedButton()->Invalidate();
}

// ---------------------------------------------------------------- label

void TExCustomDropDown::CreateLabel()
{
    FLabel = new TLabel(this);
    // The label shares the edit's parent, so it sits beside the edit rather than inside it.
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->OnClick = [this](TObject* Sender) { LabelClick(Sender); };
    FLabel->OnDblClick = [this](TObject* Sender) { LabelDblClick(Sender); };
    FLabel->SetParentFont(ParentFont());
}

String TExCustomDropDown::LabelCaption() const
{
    return FLabel ? FLabel->Caption() : String();
}

void TExCustomDropDown::SetLabelCaption(const String& Value)
{
    // The label is made on the first caption.
    if (!FLabel)
        CreateLabel();
    FLabel->SetCaption(Value);
    UpdateLabel();
}

void TExCustomDropDown::SetLabelMargin(Integer Value)
{
    FLabelMargin = Value;
    if (FLabel)
        UpdateLabel();
}

void TExCustomDropDown::SetLabelPosition(dropdown::TLabelPosition Value)
{
    FLabelPosition = Value;
    if (FLabel)
        UpdateLabel();
}

void TExCustomDropDown::SetLabelTransparent(bool Value)
{
    FLabelTransparent = Value;
    if (FLabel)
        UpdateLabel();
}

void TExCustomDropDown::SetLabelFont(TFont* Value)
{
    // A new label font is stored only while the parent font is not used.
    if (!ParentFont())
        FLabelFont->Assign(Value);
    if (FLabel)
        UpdateLabel();
}

void TExCustomDropDown::LabelFontChanged(TObject*)
{
    if (!FLabel)
        return;
    UpdateLabel();
    // Changing the label font in the designer turns ParentFont off.
    if (ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
        SetParentFont(false);
}

void TExCustomDropDown::CMParentFontChanged(TMessage& Message)
{
    TCustomMaskEdit::CMParentFontChanged(Message);
    if (FLabel && ParentFont()) {
        FLabel->Font()->Assign(Font());
        UpdateLabel();
    }
}

void TExCustomDropDown::CMVisibleChanged(TMessage& Message)
{
    TCustomMaskEdit::CMVisibleChanged(Message);
    // The visibility of a label with no caption is left alone.
    if (FLabel && !FLabel->Caption().isEmpty())
        FLabel->SetVisible(Visible());
}

void TExCustomDropDown::UpdateLabel()
{
    FLabel->SetTransparent(FLabelTransparent);
    // FParentFnt is taken at Loaded.
    FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(FLabel->Font());
    TRect Caption(0, 0, 1000, 255);
    // The caption's single-line width, measured in the label's font, places the label for the left
    // positions.
    DrawText(Measure.Canvas(), FLabel->Caption(), Caption, DT_CALCRECT | DT_SINGLELINE);
    const Integer CW = Caption.Width();
    const Integer T = Top(), L = Left(), W = Width(), H = Height();
    const Integer h = FLabel->Height(), w = FLabel->Width(), m = FLabelMargin;
    const Integer VC = T + (H - h) / 2, HC = L + (W - w) / 2;
    Integer LTop = T, LLeft = L;
    switch (FLabelPosition) {
    // For example, edit left 100, caption width 40 and margin 4 give a label left of 56.
    case dropdown::lpLeftTop: LTop = T, LLeft = L - CW - m; break;
    case dropdown::lpLeftCenter: LTop = VC, LLeft = L - CW - m; break;
    case dropdown::lpLeftBottom: LTop = T + H - h, LLeft = L - CW - m; break;
    case dropdown::lpTopLeft: LTop = T - h - m, LLeft = L; break;
    case dropdown::lpBottomLeft: LTop = T + H + m, LLeft = L; break;
    case dropdown::lpLeftTopLeft: LTop = T, LLeft = L - m; break;
    case dropdown::lpLeftCenterLeft: LTop = VC, LLeft = L - m; break;
    case dropdown::lpLeftBottomLeft: LTop = T + H - h, LLeft = L - m; break;
    case dropdown::lpTopCenter: LTop = T - h - m, LLeft = HC; break;
    case dropdown::lpBottomCenter: LTop = T + H + m, LLeft = HC; break;
    case dropdown::lpRightTop: LTop = T, LLeft = L + W + m; break;
    case dropdown::lpRightCenter: LTop = VC, LLeft = L + W + m; break;
    case dropdown::lpRighBottom: LTop = T + H - h, LLeft = L + W + m; break;
    case dropdown::lpTopRight: LTop = T - h - m, LLeft = L + W - w; break;
    case dropdown::lpBottomRight: LTop = T + H + m, LLeft = L + W - w; break;
    }
    FLabel->SetBounds(LLeft, LTop, FLabel->Width(), FLabel->Height());
    FLabel->SetVisible(Visible());
}

void TExCustomDropDown::Loaded()
{
    TCustomMaskEdit::Loaded();
    // Remembered here for UpdateLabel.
    FParentFnt = ParentFont();
    SetEditRect();
    ArrangeButton();
    if (FButton)
        FButton->SetEnabled(Enabled());
    if (FLabel) {
        // Unless LabelAlwaysEnabled, the label follows the edit's enabled state.
        if (!LabelAlwaysEnabled())
            FLabel->SetEnabled(Enabled());
        UpdateLabel();
        if (ParentFont())
            FLabel->Font()->Assign(Font());
    }
}

// ---------------------------------------------------------------- drawing

void TExCustomDropDown::PaintBorder()
{
    // An enabled, non-flat edit with neither border colour has nothing extra to paint.
    if (Enabled() && !Flat() && FBorderColor == clNone && FFocusBorderColor == clNone)
        return;
    if (FButton)
        FButton->SpeedButton()->SetFocused(ComponentState().Contains(csDesigning) ? Enabled() : IsHot());
    // Drawn at once: the border is part of the control's painting.
    Repaint();
}

void TExCustomDropDown::PaintOver(TCanvas* Canvas)
{
    PaintReadOnlyFocus(Canvas);
    const bool Coloured = FBorderColor != clNone || FFocusBorderColor != clNone;
    // A border is drawn when a colour is set, when disabled with DisabledBorder on, or when flat.
    if (Coloured || (!Enabled() && FDisabledBorder) || Flat())
        DrawBorder(Canvas);
}

void TExCustomDropDown::DrawBorder(TCanvas* Canvas)
{
    if (ComponentState().Contains(csDesigning))
        return;
    TRect R(0, 0, Width(), Height());
    // A themed, disabled edit with DisabledBorder on gets a fixed grey frame.
    if (!Enabled() && FIsThemed && FDisabledBorder) {
        FrameIn(Canvas, R, TColor(0xC0C0C0));
    } else if (FBorderColor != clNone && (!Focused() || FFocusBorderColor == clNone)) {
        FrameIn(Canvas, R, FBorderColor);
    } else if (FFocusBorderColor != clNone) {
        // With only a focus colour, an unfocused edit gets no frame.
        if (Focused())
            FrameIn(Canvas, R, FFocusBorderColor);
    } else if (IsHot()) {
        // BF_ADJUST shrinks R past the sunken edge, so the button-face frame lies just inside it.
        DrawEdge(Canvas, R, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        FrameIn(Canvas, R, clBtnFace);
    } else {
        // When not hot, two frames in the parent's colour cover the edge area.
        const TColor ParentColour = Parent() ? Parent()->Color() : clBtnFace;
        FrameIn(Canvas, R, ParentColour);
        InflateRect(R, -1, -1);
        FrameIn(Canvas, R, ParentColour);
    }
}

void TExCustomDropDown::PaintReadOnlyFocus(TCanvas* Canvas)
{
    // Only a focused, non-editable edit with FocusDraw on gets the highlight, outside design time.
    if (FEditorEnabled || !Focused() || ComponentState().Contains(csDesigning) || !FocusDraw())
        return;
    // The highlighted area leaves out the button.
    TRect R(2, 2, Width() - FButtonWidth - 1, Height() - 2);
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clHighlight);
    Canvas->Rectangle(R);
    R.Left += 2;
    R.Right -= 3;
    Canvas->Font()->Assign(Font());
    Canvas->Font()->SetColor(clHighlightText);
    Canvas->Brush()->SetStyle(bsClear);
    DrawText(Canvas, GetText(), R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// ---------------------------------------------------------------- components

void TExCustomDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomMaskEdit::Notification(AComponent, Operation);
    // Only removals count, and none while this control is itself being destroyed.
    if (Operation != opRemove || ComponentState().Contains(csDestroying))
        return;
    if (AComponent == FImages) {
        SetImages(nullptr);
        Invalidate();
    }
    if (AComponent == FControl)
        SetControl(nullptr);
    if (AComponent == FFocusControl)
        FFocusControl = nullptr;
    if (AComponent == FDropDownForm)
        FDropDownForm = nullptr;
    if (AComponent == FButton)
        FButton = nullptr;
    if (AComponent == FLabel)
        FLabel = nullptr;
}

void TExCustomDropDown::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TExCustomDropDown*>(Source);
    // Sources that are not drop-downs are ignored; nothing goes to a base Assign.
    if (!S)
        return;
    SetFocusDraw(S->FocusDraw());
    SetForceShadow(S->ForceShadow());
    // These fields are copied directly, without their setters.
    FDropDownEnabled = S->FDropDownEnabled;
    FDropDownColor = S->FDropDownColor;
    SetDropDownColorTo(S->DropDownColorTo());
    SetDropDownGradient(S->DropDownGradient());
    SetDropDownBorderColor(S->DropDownBorderColor());
    SetDropDownBorderWidth(S->DropDownBorderWidth());
    SetDropDownShadow(S->DropDownShadow());
    FDropDownWidth = S->FDropDownWidth;
    FDropDownHeight = S->FDropDownHeight;
    SetDropDownSizeable(S->DropDownSizeable());
    FEditType = S->FEditType;
    SetReturnIsTab(S->ReturnIsTab());
    SetLengthLimit(S->LengthLimit());
    FPrecision = S->FPrecision;
    SetPrefix(S->Prefix());
    SetSuffix(S->Suffix());
    SetDefaultHandling(S->DefaultHandling());
    SetCanUndo(S->CanUndo());
    SetExcelStyleDecimalSeparator(S->ExcelStyleDecimalSeparator());
    SetValidChars(S->ValidChars());
    SetSigned(S->Signed());
    SetAutoThousandSeparator(S->AutoThousandSeparator());
    FButtonAppearance->Assign(S->ButtonAppearance());
    FDropDownHeader->Assign(S->DropDownHeader());
    FDropDownFooter->Assign(S->DropDownFooter());
    SetDropPosition(S->DropPosition());
    SetFlat(S->Flat());
    SetDropDownButtonWidth(S->DropDownButtonWidth());
    SetDropDownButtonHint(S->DropDownButtonHint());
    FEditorEnabled = S->FEditorEnabled;
    // The glyph and caption are copied only when both controls have a button.
    if (FButton && S->FButton) {
        FButton->SetGlyph(S->FButton->Glyph());
        FButton->SetButtonCaption(S->FButton->ButtonCaption());
    }
    SetEtched(S->Etched());
    FImages = S->FImages;
    FSelectionColorStyle = S->FSelectionColorStyle;
    SetSelectionColor(S->SelectionColor());
    SetSelectionColorTo(S->SelectionColorTo());
}
