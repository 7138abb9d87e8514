/*
 * A combo box that paints its own drop button and borders over the native drawing when a flat,
 * coloured or focus-bordered look is asked for, and keeps its linked label in step with its
 * enabled, visible, font and bounds state. Colours move through three stages: loading records the
 * streamed colour (CMColorChanged), Loaded applies it, and Init takes the result as the normal
 * colour. Focus then swaps between FFocusColor and that normal colour, and disabling a flat
 * control swaps to the parent's colour. PaintOver asks NeedsPaintOver, draws the button, lifts the
 * clip and draws the borders. TEsgUnlistedCombo shows a text that is not among the items through
 * Qt's placeholder text.
 */
#include "grid/base/EsgCombo.h"

#include "grid/base/ExStyleIF.h"
#include "rtl/Forms.h"
#include "rtl/Themes.h"

#include <QComboBox>

// ---------------------------------------------------------------- TEsgCustomCombo

TEsgCustomCombo::TEsgCustomCombo(TComponent* AOwner)
    : TCustomComboBox(AOwner), TLabelledControl(this), FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 2),
      FIsThemed(HasCommonControls6())
{
    SetPaintOver(true);
}

TEsgCustomCombo::~TEsgCustomCombo() = default;

// True while the component is being streamed in; label and colour work is skipped then and done
// once in Loaded.
bool TEsgCustomCombo::Loading() const
{
    return ComponentState().Contains(csLoading);
}

// The colour at this moment is the one CMExit restores after a focus colour.
void TEsgCustomCombo::Init()
{
    FNormalColor = Color();
}

void TEsgCustomCombo::SelectItem(const String& AString)
{
    // A string not in the list gives -1 and leaves the selection as it is.
    const Integer Index = Items()->IndexOf(AString);
    if (Index >= 0)
        SetItemIndex(Index);
}

void TEsgCustomCombo::SetFlat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    SetCtl3D(!Value);
    // Going flat with FFlatParentColor takes the parent's colour; every other case, turning flat
    // off included, returns to the colour read at loading.
    if (Value && FFlatParentColor && Parent())
        SetColor(Parent()->Color());
    else
        SetColor(FLoadedColor);
    Invalidate();
}

void TEsgCustomCombo::SetEtched(bool Value)
{
    FEtched = Value;
    Invalidate();
}

void TEsgCustomCombo::SetButtonWidth(Integer Value)
{
    // Widths outside 14..32 are dropped silently, e.g. 40 keeps the old width.
    if (Value < 14 || Value > 32)
        return;
    FButtonWidth = Value;
    Invalidate();
}

void TEsgCustomCombo::SetDropWidth(Integer Value)
{
    FDropWidth = Value;
    // A zero or negative width is stored but not sent; Loaded sends a positive stored width.
    if (Value > 0)
        Perform(CB_SETDROPPEDWIDTH, WPARAM(Value));
}

void TEsgCustomCombo::SetFlatLineColor(TColor Value)
{
    FFlatLineColor = Value;
    Invalidate();
}

void TEsgCustomCombo::SetFlatParentColor(bool Value)
{
    FFlatParentColor = Value;
    Invalidate();
}

void TEsgCustomCombo::SetFocusBorderColor(TColor Value)
{
    FFocusBorderColor = Value;
    Invalidate();
}

void TEsgCustomCombo::SetBorderColor(TColor Value)
{
    if (Value == FBorderColor)
        return;
    FBorderColor = Value;
    Invalidate();
}

void TEsgCustomCombo::SetDisabledBorder(bool Value)
{
    FDisabledBorder = Value;
    Invalidate();
}

void TEsgCustomCombo::ButtonColorsChanged()
{
    Invalidate();
}

void TEsgCustomCombo::SetEnabled(bool Value)
{
    // Read before the base call, after which Enabled() already equals Value.
    const bool Changed = Value != Enabled();
    TCustomComboBox::SetEnabled(Value);
    if (Changed && !Loading()) {
        LabelFollowEnabled();
        UpdateLabel();
    }
}

void TEsgCustomCombo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TCustomComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
    // No label update while the control is being destroyed.
    if (!ComponentState().Contains(csDestroying))
        UpdateLabel();
}

void TEsgCustomCombo::Loaded()
{
    TCustomComboBox::Loaded();
    if (FDropWidth > 0)
        Perform(CB_SETDROPPEDWIDTH, WPARAM(FDropWidth));
    // Enabling a flat control that was never disabled restores this colour.
    FOldColor = FLoadedColor;
    // A non-flat control following its parent's colour keeps it; otherwise the streamed colour is
    // set again.
    if (!(ParentColor() && !FFlat))
        SetColor(FLoadedColor);
    LabelFollowEnabled();
    UpdateLabel();
    // Last, so the normal colour is the one left by the steps above.
    Init();
}

void TEsgCustomCombo::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomComboBox::Notification(AComponent, Operation);
    LabelNotification(AComponent, Operation);
}

bool TEsgCustomCombo::IsThemedXP() const
{
    // Themed needs common controls 6, found at construction, and a theme active now.
    return FIsThemed && IsThemeActive();
}

// ---------------------------------------------------------------- events

void TEsgCustomCombo::DropDown()
{
    TCustomComboBox::DropDown();
    Invalidate();
}

void TEsgCustomCombo::CloseUp()
{
    TCustomComboBox::CloseUp();
    Invalidate();
    if (OnDropUp)
        OnDropUp(this);
}

void TEsgCustomCombo::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TCustomComboBox::MouseMove(Shift, X, Y);
    // Hover means X lies strictly inside the last FButtonWidth pixels, e.g. Width 100 and
    // FButtonWidth 19 give X 82..99; repaint only when this changes.
    const bool Hover = X > Width() - FButtonWidth && X < Width();
    if (Hover != FButtonHover) {
        FButtonHover = Hover;
        Invalidate();
    }
}

void TEsgCustomCombo::CMEnter(TMessage& Message)
{
    FHasFocus = true;
    Invalidate();
    // clDefault means no focus colour is set.
    if (FFocusColor != clDefault)
        SetColor(FFocusColor);
    LabelShowFocus(true);
    TCustomComboBox::CMEnter(Message);
}

void TEsgCustomCombo::CMExit(TMessage& Message)
{
    FHasFocus = false;
    Invalidate();
    // The normal colour comes from Init; both must be set for a swap back.
    if (FFocusColor != clDefault && FNormalColor != clDefault)
        SetColor(FNormalColor);
    LabelShowFocus(false);
    TCustomComboBox::CMExit(Message);
}

void TEsgCustomCombo::CMMouseEnter(TMessage& Message)
{
    TCustomComboBox::CMMouseEnter(Message);
    if (!Enabled())
        return;
    Invalidate();
    if (FAutoFocus) {
        const TCustomForm* Form = GetParentForm(this);
        // Focus is taken on hover only when there is no form or the form is active.
        if ((!Form || Form->Active()) && CanFocus())
            SetFocus();
    }
}

void TEsgCustomCombo::CMMouseLeave(TMessage& Message)
{
    TCustomComboBox::CMMouseLeave(Message);
    // MouseMove no longer reports once the mouse is out, so the hover flag is reset here.
    FButtonHover = false;
    Invalidate();
}

void TEsgCustomCombo::CMEnabledChanged(TMessage& Message)
{
    // A flat control shows its parent's colour while disabled.
    if (FFlat && !Loading()) {
        if (!Enabled()) {
            // The parent's colour is followed while disabled; on enabling the colour is set first
            // and the ParentColor flag after, since setting a colour turns ParentColor off in the
            // runtime.
            FOldParentColor = ParentColor();
            FOldColor = Color();
            SetParentColor(true);
        } else {
            SetColor(FOldColor);
            SetParentColor(FOldParentColor);
        }
    }
    TCustomComboBox::CMEnabledChanged(Message);
}

void TEsgCustomCombo::CMVisibleChanged(TMessage& Message)
{
    TCustomComboBox::CMVisibleChanged(Message);
    LabelFollowVisible();
}

void TEsgCustomCombo::CMColorChanged(TMessage& Message)
{
    // The streamed colour becomes FLoadedColor, which Loaded and SetFlat apply.
    if (Loading())
        FLoadedColor = Color();
    TCustomComboBox::CMColorChanged(Message);
}

void TEsgCustomCombo::CMFontChanged(TMessage& Message)
{
    TCustomComboBox::CMFontChanged(Message);
    // While loading, the label takes the font only when the control uses its parent's font.
    if (Loading() && ParentFont() && ComboLabel())
        ComboLabel()->Font()->Assign(Font());
}

void TEsgCustomCombo::CMParentFontChanged(TMessage& Message)
{
    TCustomComboBox::CMParentFontChanged(Message);
    if (ComboLabel() && ParentFont()) {
        ComboLabel()->Font()->Assign(Font());
        UpdateLabel();
    }
}

// ---------------------------------------------------------------- painting

bool TEsgCustomCombo::NeedsPaintOver() const
{
    // On Vista nothing is painted over unless the button has its own colour.
    if (FIsVista && !HasButtonColor())
        return false;
    return FFlat || HasButtonColor() || FBorderColor != clDefault ||
           (FFocusBorderColor != clDefault && FHasFocus) || (!Enabled() && IsThemedXP() && !FDisabledBorder);
}

bool TEsgCustomCombo::NeedsFocusBorder() const
{
    return FFocusBorder && (FMouseInControl || Focused());
}

void TEsgCustomCombo::PaintOver(TCanvas* Canvas)
{
    if (!NeedsPaintOver())
        return;
    DrawButton(Canvas);
    // The borders are drawn on the whole window, where the button's
    // exclusion from the client area does not reach.
    Canvas->SelectClipRgn({});
    DrawBorders(Canvas);
}

void TEsgCustomCombo::DrawButton(TCanvas* Canvas)
{
    // The button area runs from 2 pixels right of ClientWidth - FButtonWidth to the right edge,
    // shrunk by one pixel on each side.
    TRect R(ClientWidth() - FButtonWidth + 2, 0, Width(), Height());
    InflateRect(R, -1, -1);
    // A negative key state means the left button is held.
    const bool MouseDown = GetKeyState(VK_LBUTTON) < 0;
    if (!HasButtonColor()) {
        if (IsThemedXP()) {
            // The first match wins: disabled, pressed while held and dropped, normal while held,
            // not hovered or dropped; otherwise hot.
            Integer State = CBXS_HOT;
            if (!Enabled())
                State = CBXS_DISABLED;
            else if (MouseDown && DroppedDown())
                State = CBXS_PRESSED;
            else if (MouseDown || !FButtonHover || DroppedDown())
                State = CBXS_NORMAL;
            DrawThemeBackground(OpenThemeData(Handle(), QStringLiteral("combobox")), Canvas, CP_DROPDOWNBUTTON, State,
                                R);
        } else {
            TRect Classic(R.Left - 4, R.Top + 1, R.Right, R.Bottom - 1);
            DrawFrameControl(Canvas, Classic, DFC_SCROLL,
                             DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
        }
    } else {
        DrawColouredDropButton(Canvas, *this, TRect(R.Left - 1, R.Top + 1, R.Right - 1, R.Bottom - 1), R.Left - 1,
                               TPoint(R.Left + 4, R.Top + 7), FButtonHover, MouseDown && FButtonHover);
    }
    // The button strip, 4 pixels wider on the left, is cut from the clip so later drawing leaves
    // it alone; PaintOver lifts the clip before the borders.
    Canvas->ExcludeClipRect(TRect(ClientWidth() - FButtonWidth - 4, 0, ClientWidth() + 2, Height()));
}

void TEsgCustomCombo::DrawBorders(TCanvas* Canvas)
{
    // An enabled, non-flat control with no border colours draws no border, nor does Vista without
    // a border colour.
    if ((Enabled() && !FFlat && FBorderColor == clDefault && FFocusBorderColor == clDefault) ||
        (FIsVista && FBorderColor == clDefault))
        return;
    DrawControlBorder(Canvas);
    // The simple style has no button; themed XP draws its own button border.
    if (Style() != csSimple && !(FIsWinXP && IsThemedXP()))
        DrawButtonBorder(Canvas);
}

void TEsgCustomCombo::DrawControlBorder(TCanvas* Canvas)
{
    const TRect Whole(0, 0, Width(), Height());
    if (!Enabled() && IsThemedXP() && !FDisabledBorder) {
        FrameInColour(Canvas, Whole, EsgDisabledBorderColor);
        return;
    }
    // While focused a focus colour wins over the border colour; with a focus colour set but no
    // focus, nothing is framed.
    const bool FocusFrame = FHasFocus && FFocusBorderColor != clDefault;
    if (FBorderColor != clDefault && !FocusFrame) {
        FrameInColour(Canvas, Whole, FBorderColor);
    } else if (FFocusBorderColor != clDefault) {
        if (FHasFocus)
            FrameInColour(Canvas, Whole, FFocusBorderColor);
    } else {
        // The outer ring takes the button face colour while a focus border shows, else the
        // parent's colour.
        const TColor Outer = NeedsFocusBorder() ? clBtnFace : Parent() ? Parent()->Color() : clBtnFace;
        const TRect R = DrawFlatBorder(Canvas, Whole, Outer, Color(), NeedsFocusBorder(), FButtonWidth);
        if (FFlat && FFlatLineColor != clDefault) {
            Canvas->Pen()->SetColor(FFlatLineColor);
            // The flat line runs along the bottom edge and stops short of the button.
            Canvas->MoveTo(R.Left - 2, Height() - 1);
            Canvas->LineTo(R.Right - FButtonWidth - 1, Height() - 1);
        }
    }
}

void TEsgCustomCombo::DrawButtonBorder(TCanvas* Canvas)
{
    DrawDropButtonBorder(Canvas, ClientWidth(), ClientHeight(), FButtonWidth, FMouseInControl || Focused(), false,
                         false);
}

// ---------------------------------------------------------------- TEsgUnlistedCombo

// Qt's text of no selection. Qt chooses the first item where that text
// goes empty while none is chosen: the text first, then no item.
void TEsgUnlistedCombo::ShowUnlisted(const String& Value)
{
    ComboBox()->setPlaceholderText(Value);
    SetItemIndex(-1);
}

void TEsgUnlistedCombo::ForgetUnlisted()
{
    // The placeholder is kept while no item is chosen, since it is what shows then.
    if (ItemIndex() >= 0)
        ComboBox()->setPlaceholderText(String());
}

bool TEsgUnlistedCombo::ShowsUnlisted() const
{
    // Only a non-editable combo with no current item shows the placeholder.
    return !ComboBox()->isEditable() && ComboBox()->currentIndex() < 0;
}

String TEsgUnlistedCombo::GetText() const
{
    // The shown placeholder is reported as the text, so callers read what the user sees.
    return ShowsUnlisted() ? ComboBox()->placeholderText() : TEsgComboBox::GetText();
}
