/*
 * Puts a flat look over the platform's date picker and filters its typing. KeyPress drops any
 * character the fields do not take, beeps and marks the typing spoilt; EndTyping then reports
 * failure until DTMSetSystemTime clears the mark. PaintOver draws in a fixed order: the flat
 * outline without Ctl3D, any coloured borders, then, where the client area is painted, the metro
 * strip and button, the subclass's extra outline and the borders again. The mouse and focus
 * handlers keep FButtonHover and FHasFocus current and repaint, and the drawing methods read those
 * flags. TEsgDateTimePicker decides when the metro look is in force and where its fill starts.
 */
#include "grid/base/EsgDateTimePicker.h"

#include "grid/base/ExStyleIF.h"
#include "rtl/Themes.h"

#include <QDateTimeEdit>

String VersionText(Cardinal Version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(Version >> 24)
        .arg((Version >> 16) & 0xFF)
        .arg((Version >> 8) & 0xFF)
        .arg(Version & 0xFF);
}

// ---------------------------------------------------------------- TEsgFlatPicker

TEsgFlatPicker::TEsgFlatPicker(TComponent* AOwner, bool Ctl3DOn, TColor ABorderColor)
    : TDateTimePicker(AOwner), FBorderColor(ABorderColor), FIsThemed(HasCommonControls6()),
      FButtonWidth(GetSystemMetrics(SM_CXVSCROLL) + 2), FIsWinXP(::IsWinXP())
{
    SetCtl3D(Ctl3DOn);
    SetPaintOver(true);
}

void TEsgFlatPicker::SetBorderStyle(TBorderStyle Value)
{
    // An unchanged style returns without a repaint; the other setters always repaint.
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    Invalidate();
}

void TEsgFlatPicker::SetBorderColor(TColor Value)
{
    FBorderColor = Value;
    Invalidate();
}

void TEsgFlatPicker::SetMetroStyle(bool Value)
{
    FMetroStyle = Value;
    Invalidate();
}

void TEsgFlatPicker::ButtonColorsChanged()
{
    Invalidate();
}

// ---------------------------------------------------------------- typing

bool TEsgFlatPicker::FieldsTake(Char Key) const
{
    // Control characters (backspace, tab and the like) and digits pass for every kind.
    if (Key.unicode() < 32 || Key.isDigit())
        return true;
    // Letters pass in a time only while an AM/PM section is shown, so "a" in a 24-hour time counts
    // as stray.
    if (Kind() == dtkTime)
        return Key == u':' || Key == FormatSettings.TimeSeparator ||
               (Key.isLetter() && (DateTimeEdit()->displayedSections() & QDateTimeEdit::AmPmSection));
    return IsDateSeparatorKey(Key, FormatSettings.DateSeparator);
}

void TEsgFlatPicker::KeyPress(Char& Key)
{
    TDateTimePicker::KeyPress(Key);
    if (FieldsTake(Key))
        return;
    // The mark stays set until DTMSetSystemTime runs, so one stray key spoils all later typing.
    FStrayTyped = true;
    Key = Char(0);
    MessageBeep(0);
}

bool TEsgFlatPicker::EndTyping()
{
    return TDateTimePicker::EndTyping() && !FStrayTyped;
}

void TEsgFlatPicker::DTMSetSystemTime(TMessage& Message)
{
    // Cleared before the base handler, so a value set by the program makes EndTyping trust the
    // fields again.
    FStrayTyped = false;
    TDateTimePicker::DTMSetSystemTime(Message);
}

bool TEsgFlatPicker::Themed() const
{
    return FIsThemed && IsThemeActive();
}

bool TEsgFlatPicker::NeedsFocusBorder() const
{
    return FFocusBorder && (FMouseInControl || Focused());
}

// The part of the platform's paint handler that the flat look replaces
// works on Vista or later with common controls 6 only.
bool TEsgFlatPicker::PaintsClientArea() const
{
    // This is false with Ctl3D outside the metro look, and false without the Vista API.
    return !(Ctl3D() && !IsMetro()) && HasVistaAPI();
}

void TEsgFlatPicker::PaintOver(TCanvas* Canvas)
{
    // What the platform's frame painting is followed by.
    if (!Ctl3D())
        DrawFlatOutline(Canvas);
    // DrawBorders returns early outside the metro look, so this call and the next draw nothing
    // there.
    if (!Enabled() && Themed() && !FDisabledBorder)
        DrawBorders(Canvas);
    if ((FFocusBorderColor != clDefault && FHasFocus) || FBorderColor != clDefault)
        DrawBorders(Canvas);
    if (!PaintsClientArea())
        return;
    // What the platform's client painting is followed by.
    if (IsMetro() && Kind() != dtkTime && HasCommonControls6()) {
        // With themes the strip runs from MetroFillLeft to the right edge below the top pixel.
        // Without them it is a button-wide band ending 2 px before the client's right, inset 4 px
        // top and bottom.
        const TRect Strip = IsThemeActive() ? TRect(MetroFillLeft(), 1, ClientWidth(), Height())
                                            : TRect(ClientWidth() - FButtonWidth - 2, 4, ClientWidth() - 2,
                                                    Height() - 4);
        Canvas->Brush()->SetColor(Color());
        Canvas->FillRect(Strip);
        DrawButton(Canvas);
    }
    DrawOverMetroFill(Canvas);
    DrawBorders(Canvas);
}

void TEsgFlatPicker::DrawFlatOutline(TCanvas* Canvas)
{
    const Integer W = Width(), H = Height();
    const TColor ParentColour = Parent() ? Parent()->Color() : clBtnFace;
    TColor Outline = FBorderColor;
    // With bsNone and a parent, the frame takes the parent's colour and vanishes into it. A themed
    // picker takes the disabled frame colour; otherwise the frame uses FBorderColor.
    if (FBorderStyle == bsNone && Parent())
        Outline = ParentColour;
    else if (Themed())
        Outline = EsgDisabledBorderColor;
    Canvas->Pen()->SetColor(Outline);
    Canvas->Polyline({TPoint(0, H), TPoint(0, 0), TPoint(W - 1, 0), TPoint(W - 1, H - 1), TPoint(0, H - 1)});
    // With either style the inner top and left line at 1 is in the parent's colour, since bsNone
    // already set that pen.
    if ((FBorderStyle == bsNone || FBorderStyle == bsSingle) && Parent()) {
        if (FBorderStyle == bsSingle)
            Canvas->Pen()->SetColor(ParentColour);
        Canvas->Polyline({TPoint(1, H - 2), TPoint(1, 1), TPoint(W - 1, 1)});
    }
}

void TEsgFlatPicker::DrawBorders(TCanvas* Canvas)
{
    if (!IsMetro() || (Enabled() && FBorderColor == clDefault && FFocusBorderColor == clDefault))
        return;
    DrawControlBorder(Canvas);
    // On XP with an active theme the ring around the button is left to the platform.
    if (!(FIsWinXP && IsThemeActive()))
        DrawButtonBorder(Canvas);
}

void TEsgFlatPicker::DrawControlBorder(TCanvas* Canvas)
{
    const TRect Whole(0, 0, Width(), Height());
    // A disabled themed picker without DisabledBorder gets the fixed frame. A focus colour while
    // focused, or no border colour, goes through the flat or focus frame; otherwise the frame is
    // in FBorderColor.
    if (!Enabled() && Themed() && !FDisabledBorder) {
        FrameInColour(Canvas, Whole, EsgDisabledBorderColor);
    } else if (FBorderColor == clDefault || (FHasFocus && FFocusBorderColor != clDefault)) {
        if (FFocusBorderColor == clDefault) {
            const TColor Outer = NeedsFocusBorder() ? clBtnFace : Parent() ? Parent()->Color() : clBtnFace;
            DrawFlatBorder(Canvas, Whole, Outer, Color(), NeedsFocusBorder(), FButtonWidth);
        } else if (FHasFocus) {
            FrameInColour(Canvas, Whole, FFocusBorderColor);
        }
    } else {
        FrameInColour(Canvas, Whole, FBorderColor);
    }
}

void TEsgFlatPicker::DrawButtonBorder(TCanvas* Canvas)
{
    DrawDropButtonBorder(Canvas, ClientWidth(), ClientHeight(), FButtonWidth, FMouseInControl || Focused(), true,
                         DroppedDown());
}

void TEsgFlatPicker::DrawButton(TCanvas* Canvas)
{
    // With ClientWidth 100 and FButtonWidth 19 the rectangle is (83, 0, Width, Height), then (84,
    // 1, Width - 1, Height - 1) after the inset.
    TRect R(ClientWidth() - FButtonWidth + 2, 0, Width(), Height());
    InflateRect(R, -1, -1);
    if (!HasButtonColor()) {
        if (Themed()) {
            // The state is chosen in priority order: disabled, then pressed while dropped down,
            // then normal when not hovered, else hot.
            Integer State = CBXS_HOT;
            if (!Enabled())
                State = CBXS_DISABLED;
            else if (DroppedDown())
                State = CBXS_PRESSED;
            else if (!FButtonHover)
                State = CBXS_NORMAL;
            DrawThemeBackground(OpenThemeData(Handle(), QStringLiteral("combobox")), Canvas, CP_DROPDOWNBUTTON, State,
                                R);
        } else {
            DrawFrameControl(Canvas, R, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (Enabled() ? DFCS_FLAT : DFCS_INACTIVE));
        }
    } else {
        DrawColouredDropButton(Canvas, *this, TRect(R.Left + 2, R.Top + 1, R.Right - 1, R.Bottom - 1), R.Left,
                               TPoint(R.Left + 5, R.Top + 7), FButtonHover, DroppedDown());
    }
    // The button and 4 px to its left are clipped away so later drawing leaves them alone.
    Canvas->ExcludeClipRect(TRect(ClientWidth() - FButtonWidth - 4, 0, ClientWidth() + 2, Height()));
}

void TEsgFlatPicker::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TDateTimePicker::MouseMove(Shift, X, Y);
    // Only X strictly inside the last FButtonWidth pixels counts, and the repaint happens only
    // when this changes.
    const bool Hover = X > Width() - FButtonWidth && X < Width();
    if (Hover != FButtonHover) {
        FButtonHover = Hover;
        Invalidate();
    }
}

void TEsgFlatPicker::CMMouseEnter(TMessage& Message)
{
    TDateTimePicker::CMMouseEnter(Message);
    if (Enabled())
        Invalidate();
}

void TEsgFlatPicker::CMMouseLeave(TMessage& Message)
{
    TDateTimePicker::CMMouseLeave(Message);
    FButtonHover = false;
    Invalidate();
}

void TEsgFlatPicker::CMEnter(TMessage& Message)
{
    // The flag is set before the base handler runs, so any repaint it triggers sees the new focus.
    FHasFocus = true;
    Invalidate();
    TDateTimePicker::CMEnter(Message);
}

void TEsgFlatPicker::CMExit(TMessage& Message)
{
    FHasFocus = false;
    Invalidate();
    TDateTimePicker::CMExit(Message);
}

// ---------------------------------------------------------------- TEsgDateTimePicker

TEsgDateTimePicker::TEsgDateTimePicker(TComponent* AOwner) : TEsgFlatPicker(AOwner, true, clDefault) {}

String TEsgDateTimePicker::Version() const
{
    return VersionText(0x01000000);
}

bool TEsgDateTimePicker::IsMetro() const
{
    // At design time the platform's look stays.
    return FMetroStyle && !ComponentState().Contains(csDesigning);
}

Integer TEsgDateTimePicker::MetroFillLeft() const
{
    // The fill starts 15 px left of the button: with ClientWidth 100 and FButtonWidth 19 it starts
    // at 66.
    return ClientWidth() - FButtonWidth - 15;
}
