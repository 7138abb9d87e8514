// The grid's button and check box controls.
#include "grid/base/ExObj.h"

#include "grid/base/ExUtil.h"
#include "grid/base/ExXPVS.h"
#include "rtl/Forms.h"
#include "rtl/Menus.h"
#include "rtl/Themes.h"

#include <array>

namespace {

// The drop-down part is the rightmost 12 pixels.
constexpr Integer ExBtnDropDownWidth = 12;
constexpr Integer ExBtnGradientSteps = 16;
constexpr TColor ExBtnShadeColor = 0x808080;
// The theme adaptation also answers this control message.
constexpr Cardinal ExBtnThemeAdaptMessage = 0xB035;

struct TExBtnLook {
    TColor Color, ColorTo, ColorHot, ColorHotTo, ColorDown, ColorDownTo, ColorChecked, ColorCheckedTo,
        BorderDownColor, BorderHotColor;
};

const std::array<TExBtnLook, 7> ExBtnLooks = {{
    {0xEDF1F1, 0xDFEBEB, 0xFAFCFC, 0xE5ECED, 0xE0E6E7, 0xD8E0E1, 0xFFFFFF, clNone, 0xAF987A, 0xC3CECE},
    {clBtnFace, clNone, 0xEED2C1, clNone, 0xE2B598, clNone, 0xE8E6E1, clNone, 0xC56A31, 0xC56A31},
    {0xFDEADA, 0xE4AE88, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000},
    {0xCFF0EA, 0x8CC0B1, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000},
    {0xECE2E1, 0xB39698, 0xCCF4FF, 0x91D0FF, 0x4E91FE, 0x8ED3FF, 0x8ED3FF, 0x55ADFF, 0x000000, 0x000000},
    {clBtnFace, clNone, clBtnFace, clNone, 0xD8D3D2, clNone, 0xCAC7C7, clNone, clNone, clNone},
    {0xCAFFFF, 0xA6FFFF, 0xA8F0FD, 0x7CE9FC, 0x4DE0FB, 0x7AE9FC, 0xB5E6F2, 0x9CDDED, 0x808080, 0x808080},
}};

// Stores a changed value and repaints the control.
template <class T>
void ExBtnChange(TControl* Control, T& Field, const T& Value)
{
    // Equal values return early, so setting a property to its current value does not repaint.
    if (Field == Value)
        return;
    Field = Value;
    Control->Invalidate();
}

// Copies Source into Target (an empty source empties it).
void ExBtnCopyBitmap(std::unique_ptr<TBitmap>& Target, TBitmap* Source)
{
    // Target keeps its own bitmap object and only its content changes, so the unique_ptr the
    // button owns stays valid and handlers attached to that object stay attached.
    if (Source)
        Target->Assign(Source);
    else
        Target->SetSize(0, 0);
}

// Each pixel grey at ((r + g + b) / 3) / 2 + 96.
void ExBtnMakeDisabled(TBitmap* Glyph, TBitmap* Disabled)
{
    // Copying first gives Disabled the glyph's size before the per-pixel pass. For example, a
    // pixel (200, 100, 30) averages 110, halves to 55 and becomes 151 on all three channels. Every
    // result lies in 96..223.
    Disabled->Assign(Glyph);
    for (Integer Y = 0; Y < Disabled->Height(); ++Y)
        for (Integer X = 0; X < Disabled->Width(); ++X) {
            const TColor C = Disabled->Canvas()->Pixels(X, Y);
            const Integer G = ((GetRValue(C) + GetGValue(C) + GetBValue(C)) / 3) / 2 + 96;
            Disabled->Canvas()->SetPixels(X, Y, RGB(G, G, G));
        }
}

// The bitmap is marked transparent before drawing so its transparent colour is left out. The flag
// stays set on the bitmap afterwards.
void ExBtnDrawTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap)
{
    Bitmap->SetTransparent(true);
    Canvas->Draw(X, Y, Bitmap);
}

// A null pointer counts as empty, so callers can test an unset glyph slot without a separate null
// check.
bool ExBtnEmpty(const TBitmap* Bitmap)
{
    return !Bitmap || Bitmap->Empty();
}

// Result of ExBtnCalcLayout: the glyph's top-left and the caption rectangle, both relative to the
// client area's origin.
struct TExBtnLayout {
    TPoint GlyphPos;
    TRect TextBounds;
};

// Places glyph and caption in a client area of Client's size along the
// layout's axis; Margin and Spacing -1 share the free room.
TExBtnLayout ExBtnCalcLayout(TSize Client, TSize Glyph, TSize Text, TButtonLayout Layout, Integer Margin,
                             Integer Spacing)
{
    // Horizontal layouts put glyph and text side by side and centre each vertically; vertical
    // layouts stack them and centre each horizontally. Adding 1 before halving rounds an odd gap
    // down-right: a client 22 high with a glyph 16 high gives (6 + 1) / 2 = 3.
    const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint G, T;
    if (Horizontal) {
        G.Y = (Client.cy - Glyph.cy + 1) / 2;
        T.Y = (Client.cy - Text.cy + 1) / 2;
    } else {
        G.X = (Client.cx - Glyph.cx + 1) / 2;
        T.X = (Client.cx - Text.cx + 1) / 2;
    }
    // With no glyph or no caption there is nothing to separate, so Spacing becomes 0 before the -1
    // cases run. A -1 margin then simply centres the single item.
    if (Text.cx == 0 || Glyph.cx == 0)
        Spacing = 0;
    const Integer Extent = Horizontal ? Client.cx : Client.cy;
    const Integer GlyphExtent = Horizontal ? Glyph.cx : Glyph.cy;
    const Integer TextExtent = Horizontal ? Text.cx : Text.cy;
    // Both -1: the free room is split into three equal parts, before, between and after. For
    // example, width 75, glyph 16 and text 38 give 21 / 3 = 7 for both. Margin -1 alone centres
    // the pair: with spacing 4 the margin is (75 - 58 + 1) / 2 = 9. Spacing -1 alone halves what
    // is left after the margin.
    if (Margin == -1) {
        if (Spacing == -1) {
            Spacing = (Extent - GlyphExtent - TextExtent) / 3;
            Margin = Spacing;
        } else {
            Margin = (Extent - (GlyphExtent + Spacing + TextExtent) + 1) / 2;
        }
    } else if (Spacing == -1) {
        Spacing = (Extent - Margin - GlyphExtent - TextExtent) / 2;
    }
    // These references point at the coordinate on the layout axis, so one placement step serves
    // both orientations.
    Integer& GlyphAt = Horizontal ? G.X : G.Y;
    Integer& TextAt = Horizontal ? T.X : T.Y;
    // Glyph first: the glyph sits at the margin and the text follows it after Spacing. Otherwise
    // the glyph sits Margin in from the far edge and the text ends Spacing before it.
    if (Layout == blGlyphLeft || Layout == blGlyphTop) {
        GlyphAt = Margin;
        TextAt = GlyphAt + GlyphExtent + Spacing;
    } else {
        GlyphAt = Extent - Margin - GlyphExtent;
        TextAt = GlyphAt - Spacing - TextExtent;
    }
    return TExBtnLayout{G, Bounds(T.X, T.Y, Text.cx, Text.cy)};
}

} // namespace

// ---------------------------------------------------------------- TExGridButton

TExGridButton::TExGridButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()), FGlyphDisabled(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()), FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphShade(std::make_unique<TBitmap>())
{
    // The default size is 23 by 22. The style lets the button keep the mouse while held and
    // receive double clicks, which WndProc raises as DblClick only while the button is down.
    SetBounds(0, 0, 23, 22);
    SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
    SetColor(clBtnFace);
    SetParentFont(true);
    // Changes to the main glyph's content repaint the button through this handler.
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TExGridButton::~TExGridButton() = default;

// After streaming, the shade is built and the theme look applied. SetShaded skips BuildShade while
// csLoading is set, so the glyph is already loaded by this point.
void TExGridButton::Loaded()
{
    TGraphicControl::Loaded();
    if (FShaded)
        BuildShade();
    if (FAutoThemeAdapt)
        ThemeAdapt();
}

// When the drop-down menu is destroyed the pointer is cleared. SetDropDownMenu registers for this
// notice, so MouseDown never pops up a freed menu.
void TExGridButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
}

// Actions attach through TExGridButtonActionLink, which maps Checked and GroupIndex onto SetDown
// and SetGroupIndex.
TControlActionLinkClass TExGridButton::GetActionLinkClass() const
{
    return ActionLinkClassOf<TExGridButtonActionLink>();
}

// ---------------------------------------------------------------- properties

void TExGridButton::SetGroupIndex(Integer Value)
{
    if (FGroupIndex == Value)
        return;
    // A new index is broadcast at once, so a down button already in that group is released if this
    // one is down.
    FGroupIndex = Value;
    UpdateExclusive();
}

void TExGridButton::SetAllowAllUp(bool Value)
{
    if (FAllowAllUp == Value)
        return;
    // AllowAllUp is broadcast too. ButtonPressed copies the sender's value into each other button
    // of the same group that receives it, so the group shares the setting.
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TExGridButton::SetGlyph(TBitmap* Value)
{
    ExBtnCopyBitmap(FGlyph, Value);
    // A disabled glyph is derived only while its slot is empty, so one set earlier is kept. A
    // later glyph change does not refresh a derived one, because the slot is no longer empty.
    if (FGlyphDisabled->Empty() && !FGlyph->Empty())
        ExBtnMakeDisabled(FGlyph.get(), FGlyphDisabled.get());
    Invalidate();
}

void TExGridButton::SetGlyphDisabled(TBitmap* Value)
{
    // No repaint happens here; the new disabled, hot or down image appears on the next paint.
    ExBtnCopyBitmap(FGlyphDisabled, Value);
}

void TExGridButton::SetGlyphHot(TBitmap* Value)
{
    ExBtnCopyBitmap(FGlyphHot, Value);
}

void TExGridButton::SetGlyphDown(TBitmap* Value)
{
    ExBtnCopyBitmap(FGlyphDown, Value);
}

void TExGridButton::SetDown(bool Value)
{
    // A plain button outside any group cannot stay down, so the value is forced to false.
    // Check-style buttons skip the group rules and store the value as given.
    if (FGroupIndex == 0 && FStyle == tasButton)
        Value = false;
    if (FStyle == tasCheck) {
        FDown = Value;
        Invalidate();
        return;
    }
    // No-change requests are ignored, and so is a release while down unless AllowAllUp is set,
    // which keeps one button of a group pressed.
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    // Pressing moves to bsExclusive and broadcasts, so the group's other down button releases. The
    // face is invalidated only when leaving bsUp.
    if (Value) {
        if (FState == bsUp)
            Invalidate();
        FState = bsExclusive;
        UpdateExclusive();
    } else {
        FState = bsUp;
        Invalidate();
    }
}

void TExGridButton::SetLayout(TButtonLayout Value)
{
    ExBtnChange(this, FLayout, Value);
}

void TExGridButton::SetSpacing(Integer Value)
{
    ExBtnChange(this, FSpacing, Value);
}

void TExGridButton::SetMargin(Integer Value)
{
    // Values below -1 are ignored; -1 asks ExBtnCalcLayout to work out the margin.
    if (Value >= -1)
        ExBtnChange(this, FMargin, Value);
}

void TExGridButton::SetFlat(bool Value)
{
    ExBtnChange(this, FFlat, Value);
}

void TExGridButton::SetShowCaption(bool Value)
{
    ExBtnChange(this, FShowCaption, Value);
}

void TExGridButton::SetColorTo(TColor Value)
{
    ExBtnChange(this, FColorTo, Value);
}

void TExGridButton::SetColorChecked(TColor Value)
{
    ExBtnChange(this, FColorChecked, Value);
}

void TExGridButton::SetColorCheckedTo(TColor Value)
{
    ExBtnChange(this, FColorCheckedTo, Value);
}

void TExGridButton::SetBorderColor(TColor Value)
{
    ExBtnChange(this, FBorderColor, Value);
}

void TExGridButton::SetStyle(TExGridButtonStyle Value)
{
    ExBtnChange(this, FStyle, Value);
}

void TExGridButton::SetRounded(bool Value)
{
    ExBtnChange(this, FRounded, Value);
}

void TExGridButton::SetDropDownButton(bool Value)
{
    ExBtnChange(this, FDropDownButton, Value);
}

void TExGridButton::SetShaded(bool Value)
{
    // The flag is stored even while loading, and Loaded builds the shade once the glyph has been
    // streamed. Turning shading off keeps the old shade bitmap, which is drawn only while FShaded
    // is set.
    FShaded = Value;
    if (Value && !ComponentState().Contains(csLoading))
        BuildShade();
}

void TExGridButton::SetAutoThemeAdapt(bool Value)
{
    // Turning adaptation on applies the matching look at once. Turning it off keeps the current
    // colours.
    FAutoThemeAdapt = Value;
    if (Value)
        ThemeAdapt();
}

void TExGridButton::SetDropDownMenu(TPopupMenu* Value)
{
    FDropDownMenu = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TExGridButton::SetLook(Integer Value)
{
    // Out-of-range looks are ignored. A valid look writes the face and border colours straight
    // into the fields, bypassing their setters so only one repaint follows. It also clears the
    // plain border, makes the button flat and rounds it only for look 0.
    if (Value < 0 || Value >= Integer(ExBtnLooks.size()))
        return;
    const TExBtnLook& L = ExBtnLooks[std::size_t(Value)];
    SetColor(L.Color);
    FColorTo = L.ColorTo;
    FColorHot = L.ColorHot;
    FColorHotTo = L.ColorHotTo;
    FColorDown = L.ColorDown;
    FColorDownTo = L.ColorDownTo;
    FColorChecked = L.ColorChecked;
    FColorCheckedTo = L.ColorCheckedTo;
    FBorderDownColor = L.BorderDownColor;
    FBorderHotColor = L.BorderHotColor;
    FBorderColor = clNone;
    FFlat = true;
    FRounded = Value == 0;
    FLook = Value;
    Invalidate();
}

// The colour scheme of the visual style decides the look; no style or an
// unknown scheme gives look 1.
void TExGridButton::ThemeAdapt()
{
    // The scheme name is read only when the theme API is bound and a style is active. The names
    // are compared exactly.
    Integer NewLook = 1;
    String Scheme;
    if (ThemeAPIBound && ThemeAPI.IsThemeActive() && ThemeAPI.GetCurrentThemeName(nullptr, &Scheme, nullptr) == S_OK) {
        if (Scheme == QLatin1String("NormalColor"))
            NewLook = 2;
        else if (Scheme == QLatin1String("HomeStead"))
            NewLook = 3;
        else if (Scheme == QLatin1String("Metallic"))
            NewLook = 4;
    }
    SetLook(NewLook);
}

// The glyph's shape in grey on its transparent colour.
void TExGridButton::BuildShade()
{
    // An empty glyph leaves any earlier shade bitmap untouched.
    if (FGlyph->Empty())
        return;
    // The bottom-left pixel is taken as the transparent colour. Pixels matching it keep that
    // colour so ExBtnDrawTransparent later leaves them out, and every other pixel becomes
    // ExBtnShadeColor.
    const TColor Transparent = FGlyph->Canvas()->Pixels(0, FGlyph->Height() - 1);
    FGlyphShade->SetSize(FGlyph->Width(), FGlyph->Height());
    for (Integer Y = 0; Y < FGlyph->Height(); ++Y)
        for (Integer X = 0; X < FGlyph->Width(); ++X)
            FGlyphShade->Canvas()->SetPixels(
                X, Y, FGlyph->Canvas()->Pixels(X, Y) == Transparent ? Transparent : ExBtnShadeColor);
}

// ---------------------------------------------------------------- groups and messages

void TExGridButton::UpdateExclusive()
{
    // An ungrouped or unparented button has no one to tell. The message carries the group index in
    // WParam and this control in LParam, and every sibling handles it in WndProc through
    // ButtonPressed.
    if (FGroupIndex == 0 || !Parent())
        return;
    TMessage Message{CM_BUTTONPRESSED, WPARAM(FGroupIndex), LPARAM(static_cast<TControl*>(this)), 0};
    Parent()->Broadcast(Message);
}

void TExGridButton::ButtonPressed(TMessage& Message)
{
    // LParam holds the broadcasting control. A sender of another class, from another group, or
    // this button itself is ignored.
    auto* Sender = dynamic_cast<TExGridButton*>(reinterpret_cast<TControl*>(Message.LParam));
    if (Integer(Message.WParam) != FGroupIndex || !Sender || Sender == this)
        return;
    // This button releases only when both it and the sender are down, and it unchecks its action
    // to keep it in step. The sender's AllowAllUp is copied whether or not a release happened.
    if (Sender->Down() && FDown) {
        FDown = false;
        FState = bsUp;
        if (auto* A = dynamic_cast<TCustomAction*>(Action()))
            A->SetChecked(false);
        Invalidate();
    }
    FAllowAllUp = Sender->AllowAllUp();
}

void TExGridButton::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    // This message is handled entirely here and is not passed to the base procedure.
    case CM_BUTTONPRESSED:
        ButtonPressed(Message);
        return;
    // Both the visual-style change notice and ExBtnThemeAdaptMessage re-pick the look when
    // adaptation is on. The message then continues to the base class.
    case WM_THEMECHANGED:
    case ExBtnThemeAdaptMessage:
        if (FAutoThemeAdapt)
            ThemeAdapt();
        break;
    case CM_DIALOGCHAR:
        // An accelerator matching the caption clicks the button only when the button is enabled
        // and visible and its parent is showing. Result 1 marks the key as used.
        if (IsAccel(Word(Message.WParam), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    case WM_LBUTTONDBLCLK:
        // The base class handles the double click first; DblClick follows only while the button is
        // down.
        TGraphicControl::WndProc(Message);
        if (FDown)
            DblClick();
        return;
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
        Invalidate();
        break;
    case CM_ENABLEDCHANGED:
        // Enabling or disabling re-checks whether the pointer is over the button and repaints at
        // once, because Paint switches FState to and from bsDisabled.
        TGraphicControl::WndProc(Message);
        UpdateTracking();
        Repaint();
        return;
    case CM_MOUSEENTER:
        // A disabled button swallows the enter notice, so the base class never sees it.
        if (!Enabled())
            return;
        Repaint();
        break;
    case CM_MOUSELEAVE:
        // While the button is held the face stays hot.
        if (FDragging)
            FMouseInControl = true;
        // A disabled or held button neither repaints nor passes the leave notice on.
        if (!Enabled() || FDragging)
            return;
        Repaint();
        break;
    default:
        break;
    }
    TGraphicControl::WndProc(Message);
}

bool TExGridButton::Hot() const
{
    // The hot face is never drawn at design time or while disabled.
    return FMouseInControl && Enabled() && !Designing();
}

bool TExGridButton::InClient(Integer X, Integer Y) const
{
    // This tests a point in client coordinates; MouseMove and MouseUp use it to decide whether a
    // drag or release is over the button.
    return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

// Whether the mouse is over the button now, told as entering or leaving.
void TExGridButton::UpdateTracking()
{
    // An unshown button is never under the pointer: its window need not be made to know.
    const bool Over = Enabled() && Showing() && PtInRect(ClientRect(), ScreenToClient(Mouse->CursorPos()));
    // Only a change is reported. It is sent to this control as an enter or leave message with
    // itself in LParam, so WndProc repaints or swallows it as above.
    if (Over == FMouseInControl)
        return;
    FMouseInControl = Over;
    Perform(Over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, LPARAM(static_cast<TControl*>(this)));
}

// ---------------------------------------------------------------- mouse

void TExGridButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // Only the left button on an enabled control starts a press.
    if (Button != mbLeft || !Enabled())
        return;
    // A click in the rightmost ExBtnDropDownWidth pixels of a drop-down button fires OnDropDown
    // and shows the menu below the button's bottom-left corner, without starting a press. With a
    // width of 75, that means X above 63.
    if (FDropDownButton && X > ClientWidth() - ExBtnDropDownWidth) {
        FState = bsUp;
        if (OnDropDown)
            OnDropDown(this);
        if (FDropDownMenu) {
            const TPoint P = ClientToScreen(TPoint(0, Height()));
            FDropDownMenu->Popup(P.X, P.Y);
        }
        return;
    }
    // The press shows at once unless the button is already down. A check button is always put into
    // bsDown and repainted synchronously.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    if (FStyle == tasCheck) {
        FState = bsDown;
        Repaint();
    }
    // FDragging marks a press in progress; MouseMove and MouseUp act only while it is set.
    FDragging = true;
}

void TExGridButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    // When no press is in progress, any move shows the pointer is inside, which makes up for a
    // missed enter notice.
    if (!FDragging) {
        // A move over the button tells that the mouse is in it.
        if (!FMouseInControl && Enabled()) {
            FMouseInControl = true;
            Perform(CM_MOUSEENTER, 0, LPARAM(static_cast<TControl*>(this)));
        }
        return;
    }
    // While held over the button, a raised button shows bsDown and a down one stays bsExclusive;
    // off the button each shows its resting state. A down check button always shows bsDown. Only a
    // state change invalidates.
    TButtonState NewState = FDown ? bsExclusive : bsUp;
    if (InClient(X, Y))
        NewState = FDown ? bsExclusive : bsDown;
    if (FStyle == tasCheck && FDown)
        NewState = bsDown;
    if (NewState != FState) {
        FState = NewState;
        Invalidate();
    }
}

void TExGridButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // A release with no press begun here does nothing.
    if (!FDragging)
        return;
    FDragging = false;
    const bool Inside = InClient(X, Y);
    // Ungrouped: the face returns to bsUp. A check button also toggles through SetDown, which
    // stores any value for tasCheck, and is left in bsUp.
    if (FGroupIndex == 0) {
        FState = bsUp;
        if (FStyle == tasCheck) {
            SetDown(!FDown);
            FState = bsUp;
        }
        if (Inside && FState != bsExclusive && FState != bsDown)
            Invalidate();
    } else if (Inside) {
        // Grouped and released over the button: the toggle follows SetDown's group rules, so a
        // down button stays down unless AllowAllUp is set.
        SetDown(!FDown);
        if (FDown)
            Repaint();
    } else {
        // Released outside: nothing toggles, and a down button goes back to its exclusive look.
        if (FDown)
            FState = bsExclusive;
        Repaint();
    }
    // The local copy of the shared FAlive flag stays readable after Click returns, even if the
    // button is gone. Tracking is updated only while the flag is true.
    const std::shared_ptr<bool> Alive = FAlive;
    if (Inside)
        Click();
    if (*Alive)
        UpdateTracking();
}

// ---------------------------------------------------------------- painting

void TExGridButton::Paint()
{
    // Paint owns the disabled state. Disabling switches to bsDisabled and ends any press;
    // re-enabling gives bsExclusive for a down grouped button and bsUp otherwise.
    if (!Enabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    // A down check button always paints pressed.
    if (FStyle == tasCheck && FDown)
        FState = bsDown;
    Canvas()->Font()->Assign(Font());
    TRect R = ClientRect();
    const bool IsHot = Hot();
    // The face painters may shrink R to the content area, which the offset, arrow and glyph steps
    // then use.
    if (FFlat)
        PaintFlatFace(R, IsHot);
    else
        PaintRaisedFace(R);
    // The offset step runs before the arrow, so any exclusive fill it paints lies beneath the
    // arrow and glyph.
    const TPoint Offset = ContentOffset(R, IsHot);
    if (FDropDownButton)
        PaintDropDownArrow(R);
    PaintGlyphAndCaption(R, Offset, IsHot);
}

void TExGridButton::PaintFace(const TRect& R, TColor From, TColor To, TColor Pen)
{
    TCanvas* C = Canvas();
    // When To is clNone the face is a solid rectangle framed with Pen, or with the fill colour
    // when Pen is also clNone. Otherwise a gradient in ExBtnGradientSteps bands is framed only
    // when Pen is set, with a clear brush so the frame keeps the gradient.
    if (To == clNone) {
        C->Brush()->SetColor(From);
        C->Pen()->SetColor(Pen == clNone ? From : Pen);
        C->Rectangle(R);
        return;
    }
    DrawGradient(C, From, To, false, R, ExBtnGradientSteps);
    if (Pen == clNone)
        return;
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(Pen);
    C->Rectangle(R);
}

void TExGridButton::PaintFlatFace(TRect& R, bool IsHot)
{
    TCanvas* C = Canvas();
    // With no down border, or when rounded, the face is drawn one pixel in so a frame fits around
    // it. Outer is the rectangle the rounded frame uses.
    if (FBorderDownColor == clNone || FRounded)
        InflateRect(R, -1, -1);
    TRect Outer = R;
    InflateRect(Outer, 1, 1);
    if (!IsHot) {
        // At rest, a down check button uses the checked colours. Other buttons use Color and
        // ColorTo, with a square frame only when the button is not rounded and has a gradient;
        // that frame uses the down border while down.
        if (FStyle == tasCheck && FDown) {
            PaintFace(R, FColorChecked, FColorCheckedTo, FBorderDownColor);
        } else {
            const TColor Frame = FRounded || FColorTo == clNone ? clNone : FDown ? FBorderDownColor : FBorderColor;
            PaintFace(R, Color(), FColorTo, Frame);
            // A set border colour then draws a rounded frame on Outer or a square frame on R.
            if (FBorderColor != clNone) {
                C->Brush()->SetStyle(bsClear);
                C->Pen()->SetColor(FBorderColor);
                if (FRounded)
                    C->RoundRect(Outer, 8, 8);
                else
                    C->Rectangle(R);
            }
        }
    } else {
        // Hot: the hot colours are used, replaced by the down colours while pressed, and by the
        // checked colours for a down check button that is not pressed.
        TColor From = FColorHot, To = FColorHotTo, Pen = FBorderHotColor;
        if (FState == bsDown) {
            From = FColorDown;
            To = FColorDownTo;
            Pen = FBorderDownColor;
        }
        if (FStyle == tasCheck && FDown && FState != bsDown) {
            From = FColorChecked;
            To = FColorCheckedTo;
            Pen = FBorderDownColor;
        }
        // A rounded face gets no square frame; instead it gets a round rectangle with 8-by-8
        // corner ellipses, in the down or hot border colour.
        PaintFace(R, From, To, FRounded ? clNone : Pen);
        if (FRounded) {
            C->Brush()->SetStyle(bsClear);
            C->Pen()->SetColor(FState == bsDown ? FBorderDownColor : FBorderHotColor);
            C->RoundRect(Outer, 8, 8);
        }
        // A hot drop-down button shows a divider ExBtnDropDownWidth pixels from the right,
        // matching the area MouseDown treats as the arrow.
        if (FDropDownButton) {
            C->Pen()->SetColor(Pen);
            C->MoveTo(R.Right - ExBtnDropDownWidth, R.Top);
            C->LineTo(R.Right - ExBtnDropDownWidth, R.Bottom);
        }
    }
    // R is left one more pixel in as the content area.
    InflateRect(R, -1, -1);
}

void TExGridButton::PaintRaisedFace(TRect& R)
{
    const bool Pressed = FState == bsDown || FState == bsExclusive;
    // The visual style's push button is used when asked for and available. Otherwise a classic
    // frame is drawn, and DFCS_ADJUSTRECT shrinks R to the frame's interior.
    if (FAutoXPStyle && FIsComCtl6 && IsThemeActive()) {
        HTHEME Theme = OpenThemeData(Handle(), QStringLiteral("button"));
        const Integer State = Pressed ? PBS_PRESSED : FMouseInControl ? PBS_HOT : PBS_NORMAL;
        DrawThemeBackground(Theme, Canvas(), BP_PUSHBUTTON, State, R);
        CloseThemeData(Theme);
        return;
    }
    DrawFrameControl(Canvas(), R, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (Pressed ? UINT(DFCS_PUSHED) : 0u));
}

TPoint TExGridButton::ContentOffset(const TRect& R, bool IsHot)
{
    // Pressed content moves 1 pixel right and down on raised buttons. A bsExclusive button that is
    // not shown hot also fills a face one pixel wider than R with the checked colours.
    if (FState == bsDown || FState == bsExclusive) {
        if (FState == bsExclusive && (!FFlat || !IsHot)) {
            TRect Face = R;
            InflateRect(Face, 1, 1);
            PaintFace(Face, FColorChecked, FColorCheckedTo, FDown ? FBorderDownColor : FBorderColor);
        }
        return !FFlat && !Designing() ? TPoint(1, 1) : TPoint(0, 0);
    }
    // A hot, shaded, flat button lifts its content 1 pixel up-left, so the shade drawn 2 pixels
    // down-right of the glyph shows as a drop shadow.
    if (FFlat && IsHot && FShaded && !Designing())
        return TPoint(-1, -1);
    return TPoint(0, 0);
}

void TExGridButton::PaintDropDownArrow(TRect& R)
{
    TCanvas* C = Canvas();
    // The arrow is a triangle 4 pixels wide and 2 high in the font colour, centred vertically near
    // the right edge. R then loses the arrow's strip so the layout ignores it.
    const Integer M = (R.Top + R.Bottom) / 2;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Font()->Color());
    C->Pen()->SetColor(Font()->Color());
    C->Polygon({TPoint(R.Right - 8, M - 1), TPoint(R.Right - 4, M - 1), TPoint(R.Right - 6, M + 1)});
    R.Right -= ExBtnDropDownWidth;
}

TBitmap* TExGridButton::CurrentGlyph(TButtonState GlyphState, bool IsHot) const
{
    // The slot is picked in priority order: disabled, then pressed, then hot, else normal. An
    // empty chosen slot falls back to the main glyph, which may itself be empty.
    const bool Pressed = GlyphState == bsDown || GlyphState == bsExclusive;
    TBitmap* Chosen = FGlyph.get();
    if (!Enabled())
        Chosen = FGlyphDisabled.get();
    else if (Pressed)
        Chosen = FGlyphDown.get();
    else if (IsHot)
        Chosen = FGlyphHot.get();
    return ExBtnEmpty(Chosen) ? FGlyph.get() : Chosen;
}

void TExGridButton::PaintGlyphAndCaption(const TRect& R, TPoint Offset, bool IsHot)
{
    TCanvas* C = Canvas();
    // A down grouped button always draws its pressed glyph, whatever the press state.
    const TButtonState GlyphState = FDown && FGroupIndex != 0 ? bsDown : FState;
    const String Text = FShowCaption ? Caption() : String();
    // DT_CALCRECT measures the caption within the content width. With no caption the measured size
    // stays 0 by 0.
    TRect Measure(0, 0, R.Width(), 0);
    if (!Text.isEmpty())
        DrawText(C, Text, -1, Measure, DT_CALCRECT);
    TBitmap* Glyph = CurrentGlyph(GlyphState, IsHot);
    const TSize GlyphSize(Glyph->Width(), Glyph->Height());
    TExBtnLayout L = ExBtnCalcLayout(TSize(R.Width(), R.Height()), GlyphSize, TSize(Measure.Width(), Measure.Height()),
                                     ReadingLayout(), FMargin, FSpacing);
    // Layout positions are relative to the content area, so they are moved by its top-left plus
    // the press or hover offset.
    const TPoint Shift(R.Left + Offset.X, R.Top + Offset.Y);
    L.GlyphPos = Text.isEmpty() ? TPoint(0, 0) : TPoint(L.GlyphPos.X + Shift.X, L.GlyphPos.Y + Shift.Y);
    OffsetRect(L.TextBounds, Shift.X, Shift.Y);

    if (!Glyph->Empty()) {
        // The shade is drawn before the glyph so it lies underneath, 2 pixels down-right when
        // there is a caption.
        if (IsHot && FShaded && FState != bsDown && !FGlyphShade->Empty()) {
            const Integer Away = Text.isEmpty() ? 0 : 2;
            ExBtnDrawTransparent(C, L.GlyphPos.X + Away, L.GlyphPos.Y + Away, FGlyphShade.get());
        }
        ExBtnDrawTransparent(C, L.GlyphPos.X, L.GlyphPos.Y, Glyph);
    }
    if (Text.isEmpty())
        return;
    C->Brush()->SetStyle(bsClear);
    // A disabled caption is drawn twice: a highlight copy 1 pixel down-right, then the
    // shadow-coloured text on top at the original place.
    if (FState == bsDisabled) {
        OffsetRect(L.TextBounds, 1, 1);
        C->Font()->SetColor(clBtnHighlight);
        DrawText(C, Text, -1, L.TextBounds, DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER));
        OffsetRect(L.TextBounds, -1, -1);
        C->Font()->SetColor(clBtnShadow);
    } else if (IsHot && FFlat && FShaded && FState != bsDown && FState != bsExclusive) {
        OffsetRect(L.TextBounds, 1, 1);
    }
    DrawText(C, Text, -1, L.TextBounds, DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER));
}

TButtonLayout TExGridButton::ReadingLayout() const
{
    // Right-to-left reading swaps the left and right glyph layouts; top and bottom stay as they
    // are.
    if (!UseRightToLeftReading())
        return FLayout;
    return FLayout == blGlyphLeft ? blGlyphRight : FLayout == blGlyphRight ? blGlyphLeft : FLayout;
}

// ---------------------------------------------------------------- TExGridButtonActionLink

TExGridButtonActionLink::TExGridButtonActionLink(TControl* AClient)
    : TControlActionLink(AClient), FClient(dynamic_cast<TExGridButton*>(AClient))
{
}

bool TExGridButtonActionLink::IsCheckedLinked() const
{
    // Checked counts as linked only for a grouped button with AllowAllUp whose Down already
    // matches the action.
    return TControlActionLink::IsCheckedLinked() && FClient && FClient->GroupIndex() != 0 &&
           FClient->AllowAllUp() && FClient->Down() == CustomAction()->Checked();
}

bool TExGridButtonActionLink::IsGroupIndexLinked() const
{
    return TControlActionLink::IsGroupIndexLinked() && FClient &&
           FClient->GroupIndex() == CustomAction()->GroupIndex();
}

void TExGridButtonActionLink::SetChecked(bool Value)
{
    // Action changes go through the button's own setter, so they obey SetDown's group rules.
    FClient->SetDown(Value);
}

void TExGridButtonActionLink::SetGroupIndex(Integer Value)
{
    FClient->SetGroupIndex(Value);
}

// ---------------------------------------------------------------- TExCheckBox

namespace {

// The box strip: 20 pixels on the box's side.
constexpr Integer ExChkStrip = 20;
// Side length of the square that InvalidateCorner repaints at the top-left.
constexpr Integer ExChkCorner = 16;

Integer ExChkBoxTop(TTextLayout Align, const TRect& Client, Integer BottomInset)
{
    // The box top depends on the vertical alignment: centred is half the height minus 6, bottom is
    // BottomInset above the bottom edge, and anything else is 4. For example, height 20 centred
    // gives 10 - 6 = 4.
    switch (Align) {
    case tlCenter: return Client.Height() / 2 - 6;
    case tlBottom: return Client.Bottom - BottomInset;
    default: return 4;
    }
}

Integer ExChkThemedState(TCheckBoxState State, bool Enabled, bool Down, bool Hot)
{
    // Themed check-box states come in groups of four for unchecked, checked and mixed. The offset
    // picks the state within the group, with disabled first, then pressed, then hot.
    const Integer First = State == cbChecked ? CBS_CHECKEDNORMAL : State == cbGrayed ? CBS_MIXEDNORMAL
                                                                                     : CBS_UNCHECKEDNORMAL;
    // Normal, hot, pressed, disabled follow each other.
    if (!Enabled)
        return First + 3;
    if (Down)
        return First + 2;
    return Hot ? First + 1 : First;
}

} // namespace

TExCheckBox::TExCheckBox(TComponent* AOwner) : TCustomControl(AOwner), FBkgBmp(std::make_unique<TBitmap>())
{
    // The default size is 98 by 20, and the box can be reached with Tab.
    SetBounds(0, 0, 98, 20);
    SetTabStop(true);
    // The control raises Click itself.
    TControlStyle Style = ControlStyle();
    Style.Exclude(csClickEvents);
    SetControlStyle(Style);
    // The inherited caption starts equal to FCaption.
    TCustomControl::SetCaption(FCaption);
}

TExCheckBox::~TExCheckBox() = default;

void TExCheckBox::SetState(TCheckBoxState Value)
{
    if (FState == Value)
        return;
    // Only the 20-pixel box strip on the aligned side is invalidated and erased; any other
    // alignment invalidates the whole client area.
    FState = Value;
    TRect Strip = ClientRect();
    if (FAlignment == taLeftJustify)
        Strip.Right = Strip.Left + ExChkStrip;
    else if (FAlignment == taRightJustify)
        Strip.Left = Strip.Right - ExChkStrip;
    InvalidateRect(Handle(), &Strip, true);
}

bool TExCheckBox::GetChecked() const
{
    return FState == cbChecked;
}

void TExCheckBox::SetChecked(bool Value)
{
    // The whole control is invalidated after SetState's strip, so the caption side repaints too.
    SetState(Value ? cbChecked : cbUnchecked);
    Invalidate();
}

void TExCheckBox::Toggle()
{
    // A read-only box ignores toggles from the mouse, Space and accelerators, but MouseUp and
    // KeyUp still fire Click.
    if (!FReadOnly)
        SetChecked(!Checked());
}

void TExCheckBox::SetCaption(const String& Value)
{
    // FCaption is what gets painted. The inherited caption is kept equal, and Paint restores it if
    // the two drift apart.
    FCaption = Value;
    TCustomControl::SetCaption(Value);
    Invalidate();
}

void TExCheckBox::SetAlignment(TLeftRight Value)
{
    ExBtnChange(this, FAlignment, Value);
}

void TExCheckBox::SetButtonVertAlign(TTextLayout Value)
{
    ExBtnChange(this, FBtnVAlign, Value);
}

void TExCheckBox::SetEllipsis(bool Value)
{
    ExBtnChange(this, FEllipsis, Value);
}

void TExCheckBox::SetTransparent(bool Value)
{
    // Going transparent lets the parent background show through and forces a fresh background
    // capture. The repaint happens even when the value is unchanged.
    if (FTransparent != Value) {
        FTransparent = Value;
        SetParentBackground(Value);
        DropBackgroundCache();
    }
    Invalidate();
}

void TExCheckBox::DropBackgroundCache()
{
    FBkgCache = false;
}

void TExCheckBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // A move or resize drops the cached background, because the parent area behind the control has
    // changed.
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    DropBackgroundCache();
    Invalidate();
}

// ---------------------------------------------------------------- painting

void TExCheckBox::Paint()
{
    // The background is painted first, then the box, then the caption on top.
    PaintBackground();
    if (TCustomControl::Caption() != FCaption)
        TCustomControl::SetCaption(FCaption);
    PaintBox();
    PaintText();
}

// A transparent box fills nothing, so the parent shows; with caching the
// parent's look is kept and drawn from the cache.
void TExCheckBox::PaintBackground()
{
    // Only the transparent, caching case paints here. The captured bitmap is reused until
    // DropBackgroundCache runs after a size or transparency change.
    if (!FTransparent || !FTransparentCaching)
        return;
    if (!FBkgCache) {
        FBkgBmp->SetSize(ClientWidth(), ClientHeight());
        // DrawThemeParentBackground paints the parent's look behind this control into the bitmap's
        // canvas.
        DrawThemeParentBackground(Handle(), FBkgBmp->Canvas(), nullptr);
        FBkgBmp->Canvas()->Release();
        FBkgCache = true;
    }
    Canvas()->Draw(0, 0, FBkgBmp.get());
}

TRect TExCheckBox::BoxRect() const
{
    const TRect Client = ClientRect();
    const bool Themed = FIsWinXP && IsThemeActive();
    // Themed boxes are 14 pixels square and classic ones 13. When right-aligned, the box starts 15
    // or 13 pixels before the right edge.
    const Integer Size = Themed ? 14 : 13;
    const Integer Left = FAlignment == taRightJustify ? Client.Width() - (Themed ? 15 : 13) : 0;
    return Bounds(Left, ExChkBoxTop(FBtnVAlign, Client, Themed ? 14 : 17), Size, Size);
}

void TExCheckBox::PaintBox()
{
    TRect R = BoxRect();
    // Themed drawing maps the state, enabled, pressed and hover flags to a part state. Classic
    // drawing shows grayed and disabled alike as inactive.
    if (FIsWinXP && IsThemeActive()) {
        HTHEME Theme = OpenThemeData(Handle(), QStringLiteral("button"));
        DrawThemeBackground(Theme, Canvas(), BP_CHECKBOX, ExChkThemedState(FState, Enabled(), FDown, FHot), R);
        CloseThemeData(Theme);
        return;
    }
    UINT Flags = DFCS_BUTTONCHECK;
    if (FState == cbChecked)
        Flags |= DFCS_CHECKED;
    if (FState == cbGrayed || !Enabled())
        Flags |= DFCS_INACTIVE;
    DrawFrameControl(Canvas(), R, DFC_BUTTON, Flags);
}

void TExCheckBox::PaintText()
{
    TCanvas* C = Canvas();
    TRect R = ClientRect();
    // The caption starts at 15 when the box is on the left. With the box on the right it runs from
    // 6 to 9 short of the right edge. It is always 4 from the top, on a single line.
    if (FAlignment == taRightJustify) {
        R.Left = 6;
        R.Right -= 9;
    } else {
        R.Left = 15;
    }
    R.Top = 4;
    C->Font()->Assign(Font());
    C->Brush()->SetStyle(bsClear);
    const Cardinal Flags = DrawTextBiDiModeFlags(DT_LEFT | DT_SINGLELINE | (FEllipsis ? DT_END_ELLIPSIS : 0));
    if (Enabled()) {
        DrawText(C, FCaption, -1, R, Flags);
    } else {
        // A disabled caption gets a white copy 1 pixel down-right, then the text again at R.
        TRect Lit = R;
        OffsetRect(Lit, 1, 1);
        C->Font()->SetColor(clWhite);
        DrawText(C, FCaption, -1, Lit, Flags);
        C->Font()->SetColor(0x808080);
        DrawText(C, FCaption, -1, R, Flags);
    }
    // The focus rectangle is sized by a DT_CALCRECT pass on a copy of R. It starts 2 pixels left
    // of the text and reaches 1 pixel wider and taller.
    if (FFocused) {
        TRect Extent = R;
        DrawText(C, FCaption, -1, Extent, Flags | DT_CALCRECT);
        C->DrawFocusRect(TRect(Extent.Left - 2, Extent.Top, Extent.Right + 1, Extent.Bottom + 1));
    }
}

void TExCheckBox::InvalidateCorner()
{
    // The corner is redrawn only when FIsWinXP is set, since hot and pressed change only the
    // themed box. The area is not erased first.
    if (!FIsWinXP)
        return;
    const TRect Corner(0, 0, ExChkCorner, ExChkCorner);
    InvalidateRect(Handle(), &Corner, false);
}

// ---------------------------------------------------------------- mouse and keys

void TExCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    // FMouseDown tells MouseUp that the press began here; FDown drives the pressed box look.
    FMouseDown = true;
    if (!Focused() && CanFocus())
        SetFocus();
    FDown = true;
    InvalidateCorner();
}

void TExCheckBox::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    // While held, the box counts as pressed only while the pointer is inside the client area.
    if (FMouseDown)
        FDown = PtInRect(ClientRect(), TPoint(X, Y));
}

void TExCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FDown = false;
    // The box toggles only when released inside, while focused, and after a press that began here.
    const bool Inside = X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
    const bool Pressed = FMouseDown;
    FMouseDown = false;
    if (Inside && Focused() && Pressed) {
        // Click can run user code; the copied flag is checked before the control is touched again.
        const std::shared_ptr<bool> Alive = FAlive;
        Toggle();
        Click();
        if (!*Alive)
            return;
    }
    InvalidateCorner();
}

void TExCheckBox::KeyDown(Word& Key, TShiftState Shift)
{
    // With ReturnIsTab, Enter becomes Tab: Key is rewritten before base handling, and a Tab
    // key-down is posted to this window.
    if (Key == VK_RETURN && FReturnIsTab) {
        Key = VK_TAB;
        PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    // Space shows the pressed look; KeyUp performs the toggle.
    if (Key == VK_SPACE) {
        FDown = true;
        InvalidateCorner();
    }
    TCustomControl::KeyDown(Key, Shift);
}

void TExCheckBox::KeyUp(Word& Key, TShiftState Shift)
{
    // Releasing Space toggles and clicks, even without a matching key-down here.
    if (Key == VK_SPACE) {
        FDown = false;
        const std::shared_ptr<bool> Alive = FAlive;
        Toggle();
        Click();
        if (!*Alive) {
            // Gone with its click: the key goes no further.
            Key = 0;
            return;
        }
    }
    TCustomControl::KeyUp(Key, Shift);
}

void TExCheckBox::CMDialogChar(TCMDialogChar& Message)
{
    // A non-matching key, or a disabled or hidden box, goes to the base class. A match toggles
    // without raising Click and takes focus when possible.
    if (!IsAccel(Message.CharCode, FCaption) || !Enabled() || !Visible()) {
        TCustomControl::CMDialogChar(Message);
        return;
    }
    Toggle();
    if (TabStop() && CanFocus())
        SetFocus();
    Message.Result = 1;
}

void TExCheckBox::CMMouseEnter(TMessage& Message)
{
    // The hover flag feeds ExChkThemedState, so only the corner is redrawn.
    FHot = true;
    InvalidateCorner();
    TCustomControl::CMMouseEnter(Message);
}

void TExCheckBox::CMMouseLeave(TMessage& Message)
{
    FHot = false;
    InvalidateCorner();
    TCustomControl::CMMouseLeave(Message);
}

void TExCheckBox::DoEnter()
{
    // FFocused decides whether PaintText draws the focus rectangle, so the whole control repaints
    // when focus changes.
    FFocused = true;
    Invalidate();
    TCustomControl::DoEnter();
}

void TExCheckBox::DoExit()
{
    FFocused = false;
    Invalidate();
    TCustomControl::DoExit();
}
