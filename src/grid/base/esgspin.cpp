/*
 * Implements a spin edit: a masked edit with a side holder carrying two auto-repeating speed
 * buttons, stepping an integer, float, date or time value that lives in the edit's text. A button
 * click runs TEsgSpinButton::BtnClick, then OnUpClick or OnDownClick, then TEsgSpinEdit::UpClick
 * or DownClick, then Step, then a SetValue-style setter, then SetText. Arrow and page keys reach
 * Step through WMKeyDown, and typed keys are filtered by KeyPress, TypeDateKey and IsValidChar.
 * FDateValue and FTimeValue hold values set while loading until Loaded writes them as text. Each
 * range clamps only when its minimum differs from its maximum. The shared FAlive flag is copied
 * before calls that may free the object, so later steps can check whether it still exists.
 */
#include "grid/base/esgspin.h"

#include "rtl/Clipbrd.h"
#include "rtl/SysUtils.h"
#include "rtl/Themes.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Outside any namespace, as the resource initialiser requires.
static void Init_EsgSpin_Resources_Once()
{
    // Registers the compiled-in resource set; it is reached only through Init_EsgSpin_Resources,
    // so it runs once per process.
    Q_INIT_RESOURCE(EsgSpin_Resources);
}

namespace {

void Init_EsgSpin_Resources()
{
    // A function-local static is initialised once, on the first call; the comma expression runs
    // the registration and then yields true.
    static const bool Done = (Init_EsgSpin_Resources_Once(), true);
    (void)Done;
}

// Digits with a sign before them and, for floats, one decimal separator
// among them.
bool IsNumeral(const String& S, bool Decimal)
{
    // Digits records that at least one digit was seen; Point records that the separator has
    // already appeared, so a second one fails.
    bool Digits = false, Point = false;
    // Scanning starts after a single leading sign. With a comma as decimal separator, "-12,5"
    // passes as a float and "1,2,3" fails.
    for (qsizetype I = S.startsWith(u'-') || S.startsWith(u'+') ? 1 : 0; I < S.size(); ++I) {
        const QChar C = S[I];
        if (C >= u'0' && C <= u'9')
            Digits = true;
        else if (Decimal && C == FormatSettings.DecimalSeparator && !Point)
            Point = true;
        else
            return false;
    }
    // A text with no digit, such as "+" or a lone separator, is not a numeral.
    return Digits;
}

// A numeral too large for its type reads as the type's limit on its side,
// so that the range takes it to its nearest end.
template <class T>
T LimitOfSide(const String& S)
{
    // "-99999999999" read as Integer gives the lowest Integer, and any unsigned or '+' text gives
    // the maximum; for double, lowest is the most negative finite value.
    return S.startsWith(u'-') ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
}

// Pause in milliseconds before the first repeat after a press.
constexpr UINT_PTR SpinInitRepeatPause = 400;
// Pause in milliseconds between later repeats.
constexpr UINT_PTR SpinRepeatPause = 100;

// The spin buttons' theme part of a direction.
Integer SpinThemePart(TButtonDirection Direction)
{
    // Any direction not listed, which is bdLeft, falls through to the horizontal down part.
    switch (Direction) {
    case bdUp: return SPNP_UP;
    case bdDown: return SPNP_DOWN;
    case bdRight: return SPNP_UPHORZ;
    default: return SPNP_DOWNHORZ;
    }
}

// The arrow of a button drawn in the owner's colours, in its client area.
std::vector<TPoint> SpinArrowPoints(TButtonDirection Direction)
{
    // Fixed three-point triangles in client coordinates, not scaled with the button's size; for
    // bdUp the apex (6,2) lies above the base at y=4.
    switch (Direction) {
    case bdLeft: return {TPoint(5, 5), TPoint(3, 7), TPoint(5, 9)};
    case bdRight: return {TPoint(3, 5), TPoint(5, 7), TPoint(3, 9)};
    case bdUp: return {TPoint(4, 4), TPoint(8, 4), TPoint(6, 2)};
    default: return {TPoint(4, 2), TPoint(8, 2), TPoint(6, 4)};
    }
}

} // namespace

// Measures the height of "0" on a 1x1 bitmap's canvas, first in a default TFont and then in Font.
// With heights 16 and 20 it returns {20, 16}.
TEditorFontHeights EditorFontHeights(TFont* Font)
{
    TBitmap Measure(1, 1);
    TCanvas* Canvas = Measure.Canvas();
    const TFont System;
    // Assign takes a non-const pointer, so the const default font is cast only to be passed in.
    Canvas->Font()->Assign(const_cast<TFont*>(&System));
    const Integer SystemHeight = Canvas->TextHeight(QStringLiteral("0"));
    Canvas->Font()->Assign(Font);
    const Integer FontHeight = Canvas->TextHeight(QStringLiteral("0"));
    return {FontHeight, std::min(SystemHeight, FontHeight)};
}

// Places the side control against the right edge. For a width of 100, a height of 21 and a 15-wide
// button: without Ctl3D Bounds(85,1,15,18), with a border (80,0,15,16), and without a border More
// adds 4, giving (84,0,15,20).
TRect EditButtonBounds(Integer EditWidth, Integer EditHeight, Integer ButtonWidth, bool Ctl3D, bool Border)
{
    if (!Ctl3D)
        return Bounds(EditWidth - ButtonWidth, 1, ButtonWidth, EditHeight - 3);
    const Integer More = Border ? 0 : 4;
    return Bounds(EditWidth - ButtonWidth - 5 + More, 0, ButtonWidth, EditHeight - 5 + More);
}

// ---------------------------------------------------------------- TEsgButtonHolder

TEsgButtonHolder::TEsgButtonHolder(TComponent* AOwner) : TWinControl(AOwner)
{
    // The holder takes no dropped child controls and no caption, and it paints its whole area.
    SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption} + TControlStyle{csOpaque});
}

// Free notification is moved from the old control to the new one, so Notification can clear the
// pointer when that control is destroyed.
void TEsgButtonHolder::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TEsgButtonHolder::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

// After a button press, focus goes to the linked control if it can take it, otherwise to the
// holder itself; a control that already has focus is left alone.
void TEsgButtonHolder::FocusAfterButton()
{
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    else if (TabStop() && CanFocus() && !Focused())
        SetFocus();
}

// ---------------------------------------------------------------- TEsgSideControlEdit

void TEsgSideControlEdit::LayOut()
{
    // If the edit is too short, it is only made taller here and the buttons are not placed in this
    // call.
    const Integer MinHeight = GetMinHeight();
    if (Height() < MinHeight) {
        SetHeight(MinHeight);
        return;
    }
    TControl* Side = SideControl();
    // The border flag is true only for bsSingle, which changes the offsets in EditButtonBounds.
    Side->SetBoundsRect(EditButtonBounds(Width(), Height(), Side->Width(), Ctl3D(), BorderStyle() == bsSingle));
    // Narrows the text area so that text does not run under the side control.
    SetEditRect();
}

void TEsgSideControlEdit::WMSize(TWMSize& Message)
{
    TCustomMaskEdit::WMSize(Message);
    LayOut();
}

void TEsgSideControlEdit::WMPaste(TMessage& Message)
{
    // Paste is refused while the editor is disabled or the edit is read-only; typed keys are
    // filtered separately.
    if (FEditorEnabled && !ReadOnly())
        TCustomMaskEdit::WMPaste(Message);
}

void TEsgSideControlEdit::WMCut(TMessage& Message)
{
    // Cut follows the same rule as paste.
    if (FEditorEnabled && !ReadOnly())
        TCustomMaskEdit::WMCut(Message);
}

// ---------------------------------------------------------------- TExTimerSpeedButton

TExTimerSpeedButton::TExTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TExTimerSpeedButton::~TExTimerSpeedButton() = default;

// Each of these setters stores the value and invalidates, so the next Paint uses it.
void TExTimerSpeedButton::SetTimeBtnState(TTimeBtnState Value)
{
    FTimeBtnState = Value;
    Invalidate();
}

void TExTimerSpeedButton::SetButtonDirection(TButtonDirection Value)
{
    FButtonDirection = Value;
    Invalidate();
}

void TExTimerSpeedButton::SetIsWinXP(bool Value)
{
    FIsWinXP = Value;
    Invalidate();
}

// With tbAllowTimer set, the repeat timer is created on the first press, owned by the button and
// kept for later presses. Each press restarts it with the longer initial pause.
void TExTimerSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TSpeedButton::MouseDown(Button, Shift, X, Y);
    if (FTimeBtnState.Contains(tbAllowTimer)) {
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->OnTimer = [this](TObject* Sender) { TimerExpired(Sender); };
        }
        FRepeatTimer->SetInterval(SpinInitRepeatPause);
        FRepeatTimer->SetEnabled(true);
    }
    // The holder is repainted as well, so the area around the buttons follows the pressed state.
    if (Parent())
        Parent()->Invalidate();
}

void TExTimerSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TSpeedButton::MouseUp(Button, Shift, X, Y);
    // Releasing the mouse stops repeating; the timer object is kept.
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    if (Parent())
        Parent()->Invalidate();
}

void TExTimerSpeedButton::TimerExpired(TObject*)
{
    // The interval is shortened on every tick, so clicks repeat after 400 ms and then every 100
    // ms.
    FRepeatTimer->SetInterval(SpinRepeatPause);
    // A tick while the button no longer shows pressed, or has lost mouse capture, clicks nothing,
    // but the timer keeps running until MouseUp.
    if (FState != bsDown || !MouseCapture())
        return;
    // The click may free the button, and its timer with it.
    const std::shared_ptr<bool> Alive = FAlive;
    // Alive is a copy of the shared flag and stays readable even if Click frees the button.
    try {
        Click();
    } catch (...) {
        // On an exception the timer is stopped only if the button still exists, and the exception
        // is then passed on.
        if (*Alive)
            FRepeatTimer->SetEnabled(false);
        throw;
    }
}

// Owner colours apply only when the parent is a TButtonColors that reports a button colour.
const TButtonColors* TExTimerSpeedButton::OwnColours() const
{
    const auto* Pair = dynamic_cast<const TButtonColors*>(Parent());
    return Pair && Pair->HasButtonColor() ? Pair : nullptr;
}

void TExTimerSpeedButton::DrawOwnColours(const TButtonColors& Colours)
{
    // The fill depends on hover and pressed state. The whole client rectangle is filled and
    // outlined in that colour before the black arrow is drawn over it.
    const TColor Face = Colours.ButtonFillColor(MouseInControl(), FState == bsDown);
    Canvas()->Brush()->SetColor(Face);
    Canvas()->Pen()->SetColor(Face);
    Canvas()->Rectangle(ClientRect());
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->Pen()->SetColor(clBlack);
    Canvas()->Polygon(SpinArrowPoints(FButtonDirection));
}

// Returning false tells Paint to fall back when XP mode is off or the "spin" theme cannot be
// opened. The theme handle is opened and closed on every paint.
bool TExTimerSpeedButton::DrawThemed()
{
    if (!FIsWinXP)
        return false;
    const HTHEME Theme = OpenThemeData(Parent() ? Parent()->Handle() : nullptr, QStringLiteral("spin"));
    if (!Theme)
        return false;
    // Pressed takes precedence over hot, and hot over normal.
    const Integer State = FState == bsDown ? UPS_PRESSED : MouseInControl() ? UPS_HOT : UPS_NORMAL;
    DrawThemeBackground(Theme, Canvas(), SpinThemePart(FButtonDirection), State, ClientRect());
    CloseThemeData(Theme);
    return true;
}

// Painting tries owner colours, then the theme. After that, horizontal buttons are drawn as
// scroll-bar arrow frame controls and vertical ones by TSpeedButton with their glyph.
void TExTimerSpeedButton::Paint()
{
    if (const TButtonColors* Colours = OwnColours()) {
        DrawOwnColours(*Colours);
    } else if (!DrawThemed()) {
        if (FButtonDirection == bdLeft || FButtonDirection == bdRight) {
            TRect R = ClientRect();
            DrawFrameControl(Canvas(), R, DFC_SCROLL,
                             (FButtonDirection == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT) |
                                 (FState == bsDown ? UINT(DFCS_PUSHED) : 0u) | (Flat() ? UINT(DFCS_FLAT) : 0u));
        } else {
            TSpeedButton::Paint();
        }
    }
    // The focus rectangle is drawn over whichever face was painted, inset 3 pixels and shifted 1
    // pixel while pressed, following the pushed face.
    if (FTimeBtnState.Contains(tbFocusRect)) {
        TRect R = ClientRect();
        InflateRect(R, -3, -3);
        if (FState == bsDown)
            OffsetRect(R, 1, 1);
        Canvas()->DrawFocusRect(R);
    }
}

// ---------------------------------------------------------------- TEsgSpinButton

TEsgSpinButton::TEsgSpinButton(TComponent* AOwner) : TEsgButtonHolder(AOwner)
{
    // Resources must be registered before CreateButton loads its glyphs by name.
    Init_EsgSpin_Resources();
    FUpButton = CreateButton(bdUp, "EsgSpinUp");
    FDownButton = CreateButton(bdDown, "EsgSpinDown");
    // The up button starts as the focused one, and CMEnter draws its focus rectangle.
    FFocusedButton = FUpButton;
    // Default size for the vertical layout; SetDirection changes only the width.
    SetBounds(Left(), Top(), 15, 25);
}

TEsgSpinButton::~TEsgSpinButton() = default;

// Each button is a repeating child whose click and mouse-down events are routed back to this
// holder.
TExTimerSpeedButton* TEsgSpinButton::CreateButton(TButtonDirection Direction, const char* Glyph)
{
    auto* B = new TExTimerSpeedButton(this);
    B->SetParent(this);
    B->SetTimeBtnState(TTimeBtnState{tbAllowTimer});
    B->SetButtonDirection(Direction);
    B->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
    B->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
        BtnMouseDown(Sender, Button, Shift, X, Y);
    };
    TBitmap Picture;
    Picture.LoadFromResourceName(QString::fromLatin1(Glyph));
    B->SetGlyph(&Picture);
    // The glyph holds a single image, used for every button state.
    B->SetNumGlyphs(1);
    return B;
}

// Horizontal mode uses the right arrow for up and the left arrow for down. Widths 20 and 15 match
// the minimums in LayoutButtons.
void TEsgSpinButton::SetDirection(TSpinDirection Value)
{
    if (Value == FDirection)
        return;
    FDirection = Value;
    const bool Horizontal = Value == spHorizontal;
    FUpButton->SetButtonDirection(Horizontal ? bdRight : bdUp);
    FDownButton->SetButtonDirection(Horizontal ? bdLeft : bdDown);
    SetWidth(Horizontal ? 20 : 15);
    LayoutButtons();
}

void TEsgSpinButton::SetUpGlyph(TBitmap* Value)
{
    FUpButton->SetGlyph(Value);
}

void TEsgSpinButton::SetDownGlyph(TBitmap* Value)
{
    FDownButton->SetGlyph(Value);
}

void TEsgSpinButton::SetIsWinXP(bool Value)
{
    FUpButton->SetIsWinXP(Value);
    FDownButton->SetIsWinXP(Value);
}

void TEsgSpinButton::SetFlat(bool Value)
{
    FUpButton->SetFlat(Value);
    FDownButton->SetFlat(Value);
}

void TEsgSpinButton::SetTransparent(bool Value)
{
    FUpButton->SetTransparent(Value);
    FDownButton->SetTransparent(Value);
}

void TEsgSpinButton::ButtonColorsChanged()
{
    FUpButton->Invalidate();
    FDownButton->Invalidate();
}

// Vertical: the up button takes the top half and the down button the rest, overlapping by one
// pixel; for H=25 that gives up (0,0,W,12) and down (0,11,W,14). Horizontal with W=20: down is
// (0,0,10,H) and up is (11,0,10,H). W is floored at 15 or 20 for placement only.
void TEsgSpinButton::LayoutButtons()
{
    Integer W = Width(), H = Height();
    if (FDirection == spVertical) {
        W = std::max<Integer>(W, 15);
        const Integer UpHeight = H / 2;
        FUpButton->SetBounds(0, 0, W, UpHeight);
        FDownButton->SetBounds(0, UpHeight - 1, W, H - UpHeight + 1);
    } else {
        W = std::max<Integer>(W, 20);
        FDownButton->SetBounds(0, 0, W / 2, H);
        FUpButton->SetBounds(W / 2 + 1, 0, W / 2, H);
    }
}

void TEsgSpinButton::WMSize(TWMSize& Message)
{
    TEsgButtonHolder::WMSize(Message);
    LayoutButtons();
}

void TEsgSpinButton::BtnClick(TObject* Sender)
{
    // Any sender other than the up button fires OnDownClick; an unassigned event does nothing.
    const TNotifyEvent& Event = Sender == FUpButton ? OnUpClick : OnDownClick;
    if (Event)
        Event(this);
}

void TEsgSpinButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, Integer, Integer)
{
    // Only the left mouse button moves the button focus and the keyboard focus.
    if (Button != mbLeft)
        return;
    SetFocusBtn(static_cast<TExTimerSpeedButton*>(Sender));
    FocusAfterButton();
}

// Nothing changes when the holder cannot take focus or Btn is already focused. The old button
// loses its focus rectangle, and the new one gets it only while the holder is focused.
void TEsgSpinButton::SetFocusBtn(TExTimerSpeedButton* Btn)
{
    if (!TabStop() || !CanFocus() || Btn == FFocusedButton)
        return;
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() - TTimeBtnState{tbFocusRect});
    FFocusedButton = Btn;
    if (Focused())
        FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() + TTimeBtnState{tbFocusRect});
}

// Space clicks the focused button, and the arrows focus and click their button. Key is not
// cleared, so the base handler still receives it.
void TEsgSpinButton::KeyDown(Word& Key, TShiftState Shift)
{
    switch (Key) {
    case VK_SPACE: FFocusedButton->Click(); break;
    case VK_UP:
        SetFocusBtn(FUpButton);
        FUpButton->Click();
        break;
    case VK_DOWN:
        SetFocusBtn(FDownButton);
        FDownButton->Click();
        break;
    default: break;
    }
    TEsgButtonHolder::KeyDown(Key, Shift);
}

void TEsgSpinButton::WMGetDlgCode(TWMGetDlgCode& Message)
{
    // Asks the dialog manager to deliver arrow keys to this control rather than moving between
    // controls.
    Message.Result = DLGC_WANTARROWS;
}

void TEsgSpinButton::CMEnter(TMessage& Message)
{
    // Entering draws the focus rectangle on the focused button; CMExit removes it.
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() + TTimeBtnState{tbFocusRect});
    TEsgButtonHolder::CMEnter(Message);
}

void TEsgSpinButton::CMExit(TMessage& Message)
{
    FFocusedButton->SetTimeBtnState(FFocusedButton->TimeBtnState() - TTimeBtnState{tbFocusRect});
    TEsgButtonHolder::CMExit(Message);
}

// ---------------------------------------------------------------- TEsgSpinEdit

TEsgSpinEdit::TEsgSpinEdit(TComponent* AOwner) : TEsgSideControlEdit(AOwner)
{
    // The button is owned and parented by the edit and linked back to it, so pressing a button
    // returns focus to the edit. The text starts as "0".
    FButton = new TEsgSpinButton(this);
    FButton->SetParent(this);
    FButton->SetBounds(0, 0, 15, 17);
    FButton->SetFocusControl(this);
    FButton->OnUpClick = [this](TObject* Sender) { UpClick(Sender); };
    FButton->OnDownClick = [this](TObject* Sender) { DownClick(Sender); };
    SetText(QStringLiteral("0"));
    LayOut();
}

TEsgSpinEdit::~TEsgSpinEdit() = default;

// True while properties are being streamed in; the date and time setters then only store their
// value.
bool TEsgSpinEdit::Loading() const
{
    return ComponentState().Contains(csLoading);
}

// ---------------------------------------------------------------- values

Integer TEsgSpinEdit::CheckValue(Integer NewValue) const
{
    // Equal bounds mean no range, so 0 and 0 accept anything. With 1..10, a value of 15 becomes
    // 10.
    return FMinValue == FMaxValue ? NewValue : std::clamp(NewValue, FMinValue, FMaxValue);
}

double TEsgSpinEdit::CheckFloatValue(double NewValue) const
{
    return FMinFloatValue == FMaxFloatValue ? NewValue : std::clamp(NewValue, FMinFloatValue, FMaxFloatValue);
}

TDateTime TEsgSpinEdit::CheckDateValue(TDateTime NewValue) const
{
    return FMinDateValue == FMaxDateValue ? NewValue : std::clamp(NewValue, FMinDateValue, FMaxDateValue);
}

// Empty text reads as 0 and parsable text as its value. A numeral too large reads as the limit on
// its side, so "99999999999" reads as the maximum Integer, and any other text reads as FMinValue.
Integer TEsgSpinEdit::Value() const
{
    const String S = Trim(Text());
    if (S.isEmpty())
        return 0;
    Integer V;
    if (TryStrToInt(S, V))
        return V;
    return IsNumeral(S, false) ? LimitOfSide<Integer>(S) : FMinValue;
}

void TEsgSpinEdit::SetValue(Integer NewValue)
{
    // OnChange may free the edit.
    const std::shared_ptr<bool> Alive = FAlive;
    SetText(IntToStr(CheckValue(NewValue)));
    // With the editor disabled, the whole new text is selected again after each write.
    if (*Alive && !FEditorEnabled)
        SelectAll();
}

// The untrimmed text is tried first and the trimmed one is then checked as a numeral. Unlike
// Value, empty text reads as FMinFloatValue.
double TEsgSpinEdit::FloatValue() const
{
    double V;
    if (TryStrToFloat(Text(), V))
        return V;
    const String S = Trim(Text());
    return IsNumeral(S, true) ? LimitOfSide<double>(S) : FMinFloatValue;
}

void TEsgSpinEdit::SetFloatValue(double NewValue)
{
    const double V = CheckFloatValue(NewValue);
    // A nonzero precision gives fixed notation with that many decimals, so 2.5 with precision 2
    // becomes "2.50" in the local separator; zero precision uses the general format.
    SetText(FPrecision != 0 ? FloatToStrF(V, ffFixed, 15, FPrecision) : FloatToStr(V));
}

TDateTime TEsgSpinEdit::DateValue() const
{
    // Empty text, or the constructor's initial "0", reads as the current date and time; other
    // unreadable text reads as FMinDateValue.
    const String S = Text();
    if (S.isEmpty() || S == QLatin1String("0"))
        return Now();
    TDateTime V;
    return TryTextToDate(S, V) ? V : FMinDateValue;
}

void TEsgSpinEdit::SetDateValue(TDateTime NewValue)
{
    // Stored even during loading, so Loaded can write it once streaming ends.
    FDateValue = NewValue;
    if (Loading())
        return;
    SetTextKeepCaret(DateToStr(CheckDateValue(NewValue)));
}

TDateTime TEsgSpinEdit::TimeValue() const
{
    TDateTime V;
    // Unreadable text reads as 0, which is midnight.
    return TryStrToTime(Text(), V) ? V : 0;
}

void TEsgSpinEdit::SetTimeValue(TDateTime NewValue)
{
    FTimeValue = NewValue;
    if (Loading())
        return;
    const TDateTime V = CheckDateValue(NewValue);
    // Without seconds the time is written as hours and two-digit minutes, such as 9:05. Both
    // branches clamp against the date range.
    SetTextKeepCaret(FShowSeconds ? TimeToStr(V) : FormatDateTime(QStringLiteral("h:nn"), V));
}

void TEsgSpinEdit::SetTextKeepCaret(const String& NewText)
{
    // The caret position is kept across the rewrite, so the next step changes the same field; it
    // is restored only if the edit survived.
    const std::shared_ptr<bool> Alive = FAlive;
    const Integer Caret = SelStart();
    SetText(NewText);
    if (*Alive)
        SetSelStart(Caret);
}

// Reads the current text under the new type and writes it back in that type's format; "12"
// switched to float with precision 2 becomes "12.00".
void TEsgSpinEdit::SetSpinType(TEsgSpinType Value)
{
    FSpinType = Value;
    switch (Value) {
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
    }
}

void TEsgSpinEdit::SetPrecision(Integer Value)
{
    FPrecision = Value;
    // Only float text depends on the precision, so only float text is rewritten.
    if (FSpinType == sptFloat)
        SetFloatValue(FloatValue());
}

// Values out of range are ignored and the old increment stays; the minute and second setters do
// the same.
void TEsgSpinEdit::SetIncrementHours(Integer Value)
{
    if (Value >= 0 && Value < 24)
        FIncrementHours = Value;
}

void TEsgSpinEdit::SetIncrementMinutes(Integer Value)
{
    if (Value >= 0 && Value < 60)
        FIncrementMinutes = Value;
}

void TEsgSpinEdit::SetIncrementSeconds(Integer Value)
{
    if (Value >= 0 && Value < 60)
        FIncrementSeconds = Value;
}

// ---------------------------------------------------------------- look

void TEsgSpinEdit::SetDirection(TSpinDirection Value)
{
    FDirection = Value;
    FButton->SetDirection(Value);
    // Redone by the width going there and back.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

void TEsgSpinEdit::SetSpinFlat(bool Value)
{
    FSpinFlat = Value;
    FButton->SetFlat(Value);
}

void TEsgSpinEdit::SetSpinTransparent(bool Value)
{
    FSpinTransparent = Value;
    FButton->SetTransparent(Value);
    // Changing the width twice makes the edit lay out again, here for a change of button
    // transparency.
    SetWidth(Width() + 1);
    SetWidth(Width() - 1);
}

void TEsgSpinEdit::SetEditAlign(TEditAlign Value)
{
    FEditAlign = Value;
    SetAlignment(Value == eaRight ? taRightJustify : Value == eaCenter ? taCenter : taLeftJustify);
}

void TEsgSpinEdit::SetIsWinXP(bool Value)
{
    FIsWinXP = Value;
    FButton->SetIsWinXP(Value);
}

// Font height plus a quarter of the smaller height plus 2, plus four border heights for a single
// border. With heights 20 and 16 that is 20+4+2=26, and 30 when SM_CYBORDER is 1.
Integer TEsgSpinEdit::GetMinHeight()
{
    const TEditorFontHeights H = EditorFontHeights(Font());
    Integer Result = H.Font + H.Smaller / 4 + 2;
    if (BorderStyle() == bsSingle)
        Result += GetSystemMetrics(SM_CYBORDER) * 4;
    return Result;
}

void TEsgSpinEdit::SetEditRect()
{
    // Without a border the text gets a 3-pixel margin on the left and top.
    const Integer M = BorderStyle() == bsSingle ? 0 : 3;
    // For a client width of 100 and a 15-wide button with a border, the text rectangle ends at
    // x=83.
    TRect R(M, M, ClientWidth() - FButton->Width() - M - 2, ClientHeight() + 1);
    // EM_SETRECTNP sets the formatting rectangle without redrawing.
    Perform(EM_SETRECTNP, 0, LPARAM(&R));
}

// ---------------------------------------------------------------- stepping

void TEsgSpinEdit::UpClick(TObject*)
{
    IncrementStep(false);
}

void TEsgSpinEdit::DownClick(TObject*)
{
    DecrementStep(false);
}

void TEsgSpinEdit::IncrementStep(bool Page)
{
    // Page affects only float steps; the other types step the same either way.
    Step(1, Page);
}

void TEsgSpinEdit::DecrementStep(bool Page)
{
    Step(-1, Page);
}

void TEsgSpinEdit::Step(Integer Sign, bool Page)
{
    // A read-only edit beeps and its value does not change.
    if (ReadOnly()) {
        MessageBeep(0);
        return;
    }
    switch (FSpinType) {
    case sptNormal: {
        // At the integers' limits a step stays there.
        const Int64 Stepped = Int64(Value()) + Int64(Sign) * FIncrement;
        // With FIncrement 10 and a value of 2147483640 the sum is 2147483650, which is held at the
        // maximum Integer before SetValue clamps it to the range.
        SetValue(Integer(std::clamp<Int64>(Stepped, std::numeric_limits<Integer>::min(),
                                           std::numeric_limits<Integer>::max())));
        break;
    }
    // Float steps use the page increment for page keys and the normal increment otherwise.
    case sptFloat: SetFloatValue(FloatValue() + Sign * (Page ? FIncrementFloatPage : FIncrementFloat)); break;
    case sptDate: StepDate(Sign); break;
    case sptTime: StepTime(Sign); break;
    }
}

void TEsgSpinEdit::StepDate(Integer Sign)
{
    const String Format = UpperCase(FormatSettings.ShortDateFormat);
    // Pos is 1-based and returns 0 when not found. "M/D/YYYY" gives 1 < 3, so month-first;
    // "DD.MM.YYYY" gives 4 < 1 false, so day-first.
    FUsDates = Pos(QStringLiteral("M"), Format) < Pos(QStringLiteral("D"), Format);
    // The field under the caret: before the first separator, before the
    // second, or after it.
    const String S = Text();
    const Integer First = Pos(String(FormatSettings.DateSeparator), S);
    const Integer Second = First > 0 ? Pos(String(FormatSettings.DateSeparator), S, First + 1) : 0;
    const Integer Caret = SelStart();
    // SelStart is 0-based and compared with 1-based positions. For text of the form nn/nn/nnnn,
    // First is 3 and Second 6, so caret 0–2 selects field 1, 3–5 field 2 and 6 onward field 3.
    // Text with no separator always selects field 3.
    const Integer Field = Caret < First ? 1 : Caret < Second ? 2 : 3;
    const TDateTime D = DateValue();
    TDateTime Result;
    if (Field == 3)
        Result = IncMonth(D, 12 * Sign); // a year (the 29th of February becomes the 28th)
    else if ((Field == 1) == FUsDates)
        Result = IncMonth(D, Sign);
    else
        Result = D + Sign;
    SetDateValue(Result);
}

void TEsgSpinEdit::StepTime(Integer Sign)
{
    const String S = Text();
    const String Sep(FormatSettings.TimeSeparator);
    const Integer First = Pos(Sep, S);
    const Integer Second = First > 0 ? Pos(Sep, S, First + 1) : 0;
    const Integer Caret = SelStart();
    TDateTime StepSize;
    // A caret before the first separator steps hours. A caret at or after the second separator
    // steps seconds, but only when seconds are shown. Anything else, including text with no
    // separator, steps minutes.
    if (Caret < First)
        StepSize = EncodeTime(Word(FIncrementHours), 0, 0, 0);
    else if (FShowSeconds && Second > 0 && Caret >= Second)
        StepSize = EncodeTime(0, 0, Word(FIncrementSeconds), 0);
    else
        StepSize = EncodeTime(0, Word(FIncrementMinutes), 0, 0);
    TDateTime Result;
    // Upward steps are not wrapped here.
    if (Sign > 0) {
        Result = TimeValue() + StepSize;
    } else {
        // Below midnight it wraps to the evening of the same day.
        Result = TimeValue() + 1 - StepSize;
        if (Result > 1)
            Result -= 1;
    }
    SetTimeValue(Result);
}

// ---------------------------------------------------------------- keys

bool TEsgSpinEdit::IsValidChar(Char Key)
{
    const TFormatSettings& FS = FormatSettings;
    const char16_t C = Key.unicode();
    // Backspace is allowed only while the editor is enabled.
    if (C == VK_BACK)
        return FEditorEnabled;
    const bool Number = Key.isNumber();
    // The starting set of accepted keys: all separators, digits, minus, and control characters
    // except Enter. Later checks only narrow this set.
    bool Result = Key == FS.DecimalSeparator || Key == FS.ThousandSeparator || Key == FS.TimeSeparator ||
                  Key == FS.DateSeparator || Number || C == u'-' || (C < u' ' && C != VK_RETURN);
    // A separator of another type only where it is also a number's character.
    const auto NumberSeparator = [&](Char Sep) {
        // In integer or float mode, a time or date separator key passes only if it also equals the
        // decimal or thousand separator, or a sign.
        return (FSpinType == sptNormal || FSpinType == sptFloat) &&
               (Sep == FS.DecimalSeparator || Sep == FS.ThousandSeparator || Sep == u'-' || Sep == u'+');
    };
    if (Key == FS.TimeSeparator && FSpinType != sptTime)
        Result = Result && NumberSeparator(FS.TimeSeparator);
    if (Key == FS.DateSeparator && FSpinType != sptDate)
        Result = Result && NumberSeparator(FS.DateSeparator);
    if (C == u'-') {
        const bool HasMinus = Text().contains(QLatin1Char('-'));
        // A minus is allowed only at the start. When the text already has one, it is allowed only
        // if the selection covers it and will replace it.
        if (SelStart() != 0 || (HasMinus && !SelText().contains(QLatin1Char('-'))))
            Result = false;
    }
    if (FSpinType == sptNormal)
        Result = Result && (Number || C == u'-');
    if (FSpinType == sptFloat && C != VK_ESCAPE && C != VK_RETURN) {
        const String S = Text();
        // Float text takes no thousand separators, and a second decimal separator only when the
        // selection replaces the first one.
        if (Key == FS.ThousandSeparator)
            Result = false;
        if (Key == FS.DecimalSeparator && S.contains(FS.DecimalSeparator) && !SelText().contains(FS.DecimalSeparator))
            Result = false;
        const qsizetype Separator = S.indexOf(FS.DecimalSeparator);
        // With precision 2 and text "3.14", a caret at 4 with no selection gives 4 >= 1+1+2, so a
        // third decimal is refused.
        if (FPrecision > 0 && Separator >= 0 && SelStart() > Separator && SelLength() == 0 &&
            S.size() >= Separator + 1 + FPrecision)
            Result = false; // no more decimals than Precision
    }
    // Time text keeps at most two separators.
    if (FSpinType == sptTime && Key == FS.TimeSeparator && Text().count(FS.TimeSeparator) > 1)
        Result = false;
    // With the editor disabled every printable key is refused; control keys stay as decided above.
    if (!FEditorEnabled && C >= u' ')
        Result = false;
    return Result;
}

namespace {

bool DateFieldFull(QChar Field, const String& Digits, bool SeparatorTyped)
{
    // Passes the field's largest value and digit count to TypedFieldFull; any letter other than D
    // or M counts as the year.
    switch (Field.unicode()) {
    case u'D': return TypedFieldFull(Digits, 31, 2, SeparatorTyped);
    case u'M': return TypedFieldFull(Digits, 12, 2, SeparatorTyped);
    default: return TypedFieldFull(Digits, 9999, 4, SeparatorTyped);
    }
}

} // namespace

bool TEsgSpinEdit::TypeDateKey(Char Key)
{
    // Returning false leaves the key to KeyPress's general checks.
    if (!FEditorEnabled || ReadOnly())
        return false;
    const bool Separator = IsDateSeparatorKey(Key, FormatSettings.DateSeparator);
    if (!Separator && (Key < u'0' || Key > u'9'))
        return false;
    // A run of typed keys continues only while the caret sits at the end with nothing selected and
    // the text is as this method left it; otherwise a new run starts and records whether it began
    // at the start.
    const bool GoesOn = SelLength() == 0 && SelStart() == Text().size() && Text() == FDateRun.Text;
    if (!GoesOn)
        FDateRun = TDateRun{.FromStart = SelStart() == 0};
    if (Separator)
        TypeDateSeparator(Key);
    else
        TypeDateDigit(Key);
    // Keys collects every key of the run, separators included.
    FDateRun.Keys += Key;
    // Eight digits from the start are a date as the date readers read them
    // (in the format's field order, else YYYYMMDD): shown as such, so that
    // Enter stores what shows.
    TDateTime Eight = 0;
    if (!Separator && FDateRun.FromStart && TryEightDigitDate(FDateRun.Keys, Eight, DateForm())) {
        SetText(DateToStr(Eight));
        SetSelStart(Text().size());
    }
    // Saved so that the next key can tell whether something else changed the text.
    FDateRun.Text = Text();
    return true;
}

QChar TEsgSpinEdit::DateRunSeparator() const
{
    // Runs switched to ISO order use '-' between fields.
    return FDateRun.Iso ? QChar(u'-') : FormatSettings.DateSeparator;
}

void TEsgSpinEdit::TypeDateDigit(Char Key)
{
    // A digit cancels the record of a separator the edit added itself, so a separator typed later
    // is inserted.
    FDateRun.EditSeparator = false;
    SetSelText(String(Key));
    // Automatic separators are added only while typing at the end.
    if (SelLength() != 0 || SelStart() != Text().size())
        return;
    const QChar Sep = DateRunSeparator();
    const String Order = FDateRun.Iso ? QStringLiteral("YMD") : DateFieldOrder(FormatSettings.ShortDateFormat);
    const String Typed = Text();
    // The number of separators so far is the index of the field being typed. Text after the last
    // separator, or all of it when there is none, is that field's digits.
    const qsizetype Field = Typed.count(Sep);
    if (Field + 1 < Order.size() &&
        DateFieldFull(Order[Field], Typed.mid(Typed.lastIndexOf(Sep) + 1), FDateRun.SeparatorTyped)) {
        // A full field that is not the last gets its separator at once, and EditSeparator stops a
        // typed separator right after it from doubling it.
        SetSelText(String(Sep));
        FDateRun.EditSeparator = true;
    }
}

void TEsgSpinEdit::TypeDateSeparator(Char Key)
{
    const bool AtEnd = SelLength() == 0 && SelStart() == Text().size();
    const String Order = DateFieldOrder(FormatSettings.ShortDateFormat);
    // The run switches to ISO order only when typing at the end of a run that began at the start
    // and BeginsIsoDate accepts the keys so far.
    if (AtEnd && FDateRun.FromStart && !FDateRun.Iso && BeginsIsoDate(FDateRun.Keys, Key, Order)) {
        // The year typed, the month next.
        FDateRun.Iso = true;
        SetText(FDateRun.Keys + QLatin1Char('-'));
        SetSelStart(Text().size());
    } else if (!FDateRun.EditSeparator) {
        SetSelText(String(DateRunSeparator()));
    }
    // Right after a separator the edit put itself, the key only ends the
    // field.
    FDateRun.SeparatorTyped = true;
    FDateRun.EditSeparator = false;
}

// A range is used only when the bounds differ. The earlier bound is floored to a whole day, so
// dates typed on that day are accepted whatever its time.
TTypedDateForm TEsgSpinEdit::DateForm() const
{
    TTypedDateForm Form = TypedDateForm(FormatSettings);
    if (FMinDateValue != FMaxDateValue) {
        Form.First = std::floor(std::min(FMinDateValue, FMaxDateValue));
        Form.Last = std::max(FMinDateValue, FMaxDateValue);
    }
    return Form;
}

bool TEsgSpinEdit::ReadTypedDate(const String& S, TDateTime& Value) const
{
    return TryReadTypedDate(S, DateForm(), Value);
}

bool TEsgSpinEdit::IsValueText(const String& S) const
{
    const String T = Trim(S);
    // Empty text is valid only when empty values are allowed.
    if (T.isEmpty())
        return FAllowEmptyValue;
    TDateTime Read;
    switch (FSpinType) {
    case sptNormal: return IsNumeral(T, false);
    case sptFloat: return IsNumeral(T, true);
    // A date in the short format outside the range is one leaving brings
    // into it.
    case sptDate: return ReadTypedDate(T, Read) || (TryStrToDate(T, Read) && CheckDateValue(Read) != Read);
    // The remaining type is time, whose seconds are optional.
    default: return TryReadTimeOfDay(T, FormatSettings.TimeSeparator, ttsOptional, Read);
    }
}

void TEsgSpinEdit::WMPaste(TMessage&)
{
    if (!FEditorEnabled || ReadOnly())
        return;
    const String Clip = Trim(Clipboard()->AsText());
    const String S = Text();
    // The text as it would read after pasting over the selection; "12" with caret 1 and "5" on the
    // clipboard gives "152".
    const String Pasted = S.left(SelStart()) + Clip + S.mid(SelStart() + SelLength());
    if (Clip.isEmpty() || !IsValueText(Pasted)) {
        MessageBeep(0);
        return;
    }
    // Only the trimmed clipboard text is inserted.
    SetSelText(Clip);
}

void TEsgSpinEdit::KeyPress(Char& Key)
{
    // Ctrl+V types no character: it pastes as Shift+Insert does.
    if (Key.unicode() == 22) {
        Key = QChar(0);
        Perform(WM_PASTE);
        return;
    }
    // Date keys go first to TypeDateKey, which consumes the digits and separators it handles
    // itself.
    if (FSpinType == sptDate && TypeDateKey(Key)) {
        Key = QChar(0);
        return;
    }
    if (!IsValidChar(Key)) {
        Key = QChar(0);
        MessageBeep(0);
    }
    // A cleared key does not reach the base class.
    if (Key.unicode() != 0)
        TEsgSideControlEdit::KeyPress(Key);
}

void TEsgSpinEdit::WMKeyDown(TWMKey& Message)
{
    switch (Message.CharCode) {
    // Arrow keys step once and Page Up/Page Down take page steps. CharCode is then cleared so the
    // base edit does not act on them.
    case VK_UP: IncrementStep(false); break;
    case VK_PRIOR: IncrementStep(true); break;
    case VK_DOWN: DecrementStep(false); break;
    case VK_NEXT: DecrementStep(true); break;
    default: TEsgSideControlEdit::WMKeyDown(Message); return;
    }
    Message.CharCode = 0;
}

void TEsgSpinEdit::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_RETURN && FReturnIsTab) {
        // Enter becomes Tab for the base handler, and a Tab keydown is posted to the edit.
        Key = VK_TAB;
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // With the editor disabled, Delete is swallowed.
    if (Key == VK_DELETE && !FEditorEnabled)
        Key = 0;
    TEsgSideControlEdit::KeyDown(Key, Shift);
}

void TEsgSpinEdit::WMChar(TWMKey& Message)
{
    // The keypad's decimal key types the decimal separator.
    if (FExcelStyleDecimalSeparator && Message.CharCode == u'.' && (Message.KeyData & (1 << 22)))
        Message.CharCode = FormatSettings.DecimalSeparator.unicode();
    TEsgSideControlEdit::WMChar(Message);
}

void TEsgSpinEdit::CMEnter(TMessage& Message)
{
    TEsgSideControlEdit::CMEnter(Message);
    // With typing disabled, entering selects the whole text, so the user sees that only stepping
    // applies.
    if (!FEditorEnabled)
        SelectAll();
}

void TEsgSpinEdit::CMExit(TMessage& Message)
{
    TEsgSideControlEdit::CMExit(Message);
    // Leaving the edit brings its value into range.
    KeepInRange();
}

void TEsgSpinEdit::KeepInRange()
{
    // Allowed empty text is left as it is.
    if (FAllowEmptyValue && Trim(Text()).isEmpty())
        return;
    switch (FSpinType) {
    case sptNormal:
        // With range 1..10 the text "15" reads 15, is clamped to 10 and rewritten; text already in
        // range is not rewritten.
        if (CheckValue(Value()) != Value())
            SetValue(Value());
        break;
    case sptFloat:
        if (CheckFloatValue(FloatValue()) != FloatValue())
            SetFloatValue(FloatValue());
        break;
    case sptDate: {
        // A text that is no date has no value to bring in: it stays; an ISO
        // date is written as the short date format shows it.
        TDateTime D;
        if (TryStrToDate(Text(), D) ? CheckDateValue(D) != D : ReadTypedDate(Text(), D))
            SetDateValue(D);
        break;
    }
    case sptTime: {
        TDateTime T;
        // Time text is clamped against the date range bounds.
        if (TryStrToTime(Text(), T) && CheckDateValue(T) != T)
            SetTimeValue(T);
        break;
    }
    }
}

void TEsgSpinEdit::Loaded()
{
    // The date and time setters skipped the text during loading, so the stored values are written
    // now. SetSpinType then rereads and reformats the text for the current type.
    TEsgSideControlEdit::Loaded();
    if (FSpinType == sptDate)
        SetDateValue(FDateValue);
    else if (FSpinType == sptTime)
        SetTimeValue(FTimeValue);
    SetSpinType(FSpinType);
}
