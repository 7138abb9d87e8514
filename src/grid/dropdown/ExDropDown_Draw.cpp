/*
 * Provides colour arithmetic, background, image and text drawing, text measuring and fitting, an
 * HTML drawing wrapper, and small string tests for numbers. It also paints the drop-down's arrow
 * button and its host control. TExButton paints through DrawBackground, DrawImageText and
 * GetTextSize. TDropDownEditButton owns one TExDropDownSpeedButton and keeps it the full size of
 * its client area. The speed button finds the drop-down as its owner's owner, and uses it for
 * border colour, font and enabled state.
 */
#include "grid/dropdown/ExDropDown_Draw.h"

#include "grid/dropdown/ExDropDown.h"
#include "rtl/Themes.h"

#include "grid/base/EsgHTMLE.h"
#include "platform/UserLocale.h"
#include "rtl/ImgList.h"
#include "rtl/SysUtils.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace {

struct TRgbChannels {
    Integer R, G, B;
};

TRgbChannels ChannelsOf(TColor Color)
{
    // The colour is converted to plain RGB before its channels are split.
    const TColor C = ColorToRGB(Color);
    return {GetRValue(C), GetGValue(C), GetBValue(C)};
}

Byte ChannelByte(Int64 Value)
{
    // Rounded results outside a byte are clamped; for example, 300 becomes 255 and -5 becomes 0.
    return Byte(std::clamp<Int64>(Value, 0, 255));
}

} // namespace

TColor BlendColor(TColor Color1, TColor Color2, Integer Percent)
{
    // Percent is Color1's weight. At 100 or more only Color1 is returned, and at 0 or less only
    // Color2.
    if (Percent >= 100)
        return Color1;
    if (Percent <= 0)
        return Color2;
    const TRgbChannels A = ChannelsOf(Color1);
    const TRgbChannels B = ChannelsOf(Color2);
    const double P = Percent / 100.0;
    // For example, at 25 percent, channels 200 and 100 give 0.25·200 + 0.75·100 = 125.
    const auto Mix = [P](Integer X, Integer Y) { return ChannelByte(Round(P * X + (1 - P) * Y)); };
    return RGB(Mix(A.R, B.R), Mix(A.G, B.G), Mix(A.B, B.B));
}

TColor AdjustColor(TColor Color, Integer Red, Integer Green, Integer Blue)
{
    const TRgbChannels C = ChannelsOf(Color);
    const auto Adjust = [](Integer Channel, Integer Change) -> Byte {
        // A zero channel takes the change itself as its value, so a change of 20 gives 20 and a
        // negative change gives 0.
        if (Channel == 0)
            return Byte(std::max(0, Change) & 0xFF);
        // Non-zero channels are scaled by (100 + Change)% capped at 100, so they can only darken.
        // For example, a channel of 200 with -10 gives 180, and with +20 it stays 200.
        return ChannelByte(Round(std::min(100, 100 + Change) / 100.0 * Channel));
    };
    return RGB(Adjust(C.R, Red), Adjust(C.G, Green), Adjust(C.B, Blue));
}

void DrawBackground(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor BorderColor,
                    Integer BorderWidth, TGradientDirection Direction)
{
    if (!Canvas)
        return;
    // A To colour selects a gradient. Otherwise a solid fill is used, and with both colours clNone
    // nothing is filled, so the parent shows through.
    if (ColorTo != clNone) {
        FillGradient(Canvas, Color, ColorTo, 80, R, Direction == gdHorizontal);
    } else if (Color != clNone) {
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Color);
        Canvas->FillRect(R);
    }
    if (BorderColor != clNone && BorderWidth > 0) {
        // The brush is cleared so that Rectangle draws only the frame and not a fill.
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Pen()->SetWidth(BorderWidth);
        Canvas->Pen()->SetColor(BorderColor);
        Canvas->Rectangle(R);
    }
}

void DrawImageText(TCanvas* Canvas, const TRect& R, const String& Text, TImageList* Images, Integer ImageIndex)
{
    if (!Canvas)
        return;
    TRect TextRect = R;
    const bool WithImage = ImageIndex >= 0 && Images;
    if (WithImage) {
        // The image sits 4 pixels in and is centred vertically. With R.Left 0 and a 16-pixel
        // image, the text starts at 24.
        Images->Draw(Canvas, R.Left + 4, R.Top + (R.Height() - Images->Height()) / 2, ImageIndex);
        TextRect.Left = R.Left + Images->Width() + 8;
    }
    // With empty text, only the image is drawn.
    if (Text.isEmpty())
        return;
    Cardinal Flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    if (!WithImage)
        Flags |= DT_CENTER;
    DrawText(Canvas, Text, TextRect, Flags);
}

void DrawTransparentGlyph(TCanvas* Canvas, TBitmap* Bitmap, TColor BackColor, const TRect& R)
{
    if (!Canvas || !Bitmap || Bitmap->Empty())
        return;
    TBitmap Source;
    Source.Assign(Bitmap);
    // The top-left pixel defines the transparent colour.
    Source.SetTransparentColor(Source.Canvas()->Pixels(0, 0));
    Source.SetTransparent(true);
    TBitmap Back(Bitmap->Width(), Bitmap->Height());
    Back.Canvas()->Brush()->SetColor(BackColor);
    Back.Canvas()->FillRect(TRect(0, 0, Back.Width(), Back.Height()));
    Back.Canvas()->Draw(0, 0, &Source);
    // The glyph is composited over BackColor off-screen, and the top-left part the size of R is
    // copied into R.
    Canvas->CopyRect(R, Back.Canvas(), TRect(0, 0, R.Width(), R.Height()));
}

TSize GetTextSize(TCanvas* Canvas, const String& Text)
{
    if (Text.isEmpty())
        return {0, 0};
    // DT_CALCRECT shrinks R to the text's extent instead of drawing. Empty text returns 0×0
    // without measuring.
    TRect R(0, 0, 1000, 500);
    DrawText(Canvas, Text, R, DT_CALCRECT | DT_SINGLELINE);
    return {R.Width(), R.Height()};
}

void FitTextToWidth(TCanvas* Canvas, const String& Text, Integer MaxWidth, bool Ellipsis, String& Fitted)
{
    Fitted = Text;
    if (GetTextSize(Canvas, Text).cx <= MaxWidth)
        return;
    const String End = Ellipsis ? QStringLiteral("...") : String();
    // Characters are dropped from the end one at a time and the ellipsis is appended; for example,
    // "Hello" becomes "Hell...". The first candidate narrower than MaxWidth wins. If none fits,
    // Fitted keeps the whole text.
    for (Integer Cut = 1; Cut <= Length(Text); ++Cut) {
        const String Candidate = Copy(Text, 1, Length(Text) - Cut) + End;
        if (GetTextSize(Canvas, Candidate).cx < MaxWidth) {
            Fitted = Candidate;
            return;
        }
    }
}

TSize RenderDropDownHTML(TCanvas* Canvas, const String& Text, const TRect& R, TImageList* Images, bool MeasureOnly,
                         bool Selected, bool WordWrap, TPictureContainer* Source, HWND Window)
{
    String Anchor, Strip, FocusAnchor, AnchorHint, CID, CV, CT;
    Integer XSize = 0, YSize = 0, HyperLinks = 0, MouseLink = 0;
    TRect HoverRect, CtrlRect;
    // Only the extent is used; every other output of DrawHTMLText is discarded.
    DrawHTMLText(Canvas, Text, R, Images, 0, 0, -1, -1, 1, false, MeasureOnly, false, Selected, false, false,
                 WordWrap, false, 1.0, TColor(0xFF0000), clNone, clNone, clGray, Anchor, Strip, FocusAnchor,
                 AnchorHint, XSize, YSize, HyperLinks, MouseLink, HoverRect, CtrlRect, CID, CV, CT, nullptr, Source,
                 Window, 0);
    return {XSize, YSize};
}

void DrawHTMLCaption(TCanvas* Canvas, const String& Text, const TRect& R, TImageList* Images, bool Selected,
                     TPictureContainer* Source, TSize& Size)
{
    Size = {0, 0};
    // Empty text is not rendered and reports a size of 0×0.
    if (!Text.isEmpty())
        Size = RenderDropDownHTML(Canvas, Text, R, Images, false, Selected, true, Source, nullptr);
}

bool IsRangeSeparator(Char C)
{
    return C == u',' || C == u'-' || C == u';';
}

Integer IsType(const String& S)
{
    const Char DS = platform::UserDecimalSeparator();
    const Char TS = platform::UserThousandSeparator();
    bool IsInt = !S.isEmpty(), IsFloat = IsInt, IsHex = IsInt;
    Integer Minus = 0, Decimals = 0, LastThousand = -1;
    // Returns 0 for digits and '-' only, 1 for digits with ',', '-' or '.', 5 for hex characters
    // that are not a plain integer, and 2 otherwise, including for empty input. For example, "12"
    // gives 0, "1.5" gives 1 and "1A" gives 5.
    for (Integer K = 1; K <= Length(S); ++K) {
        const Char C = S.at(K - 1);
        const bool Digit = C >= u'0' && C <= u'9';
        const bool HexLetter = (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
        if (C != u'-' && !Digit)
            IsInt = false;
        if (C != u',' && C != u'-' && C != u'.' && !Digit)
            IsFloat = false;
        if (C != u'-' && !Digit && !HexLetter)
            IsHex = false;
        // A thousand separator less than 3 positions after the previous one rules out a float.
        // Because LastThousand starts at -1, a separator as the first character also rules it out;
        // for example, "1,2,3" fails at its second comma.
        if (C == TS) {
            if (K - LastThousand < 3)
                IsFloat = false;
            LastThousand = K;
        }
        if (C == DS)
            ++Decimals;
        if (C == u'-')
            ++Minus;
    }
    Integer Result = 2;
    if (IsHex && !IsInt)
        Result = 5;
    if (IsInt)
        Result = 0;
    else if (IsFloat)
        Result = 1;
    // More than one '-' or more than one decimal separator forces 2, whatever matched before.
    if (Minus > 1 || Decimals > 1)
        Result = 2;
    return Result;
}

String StripThousandSeparators(const String& S)
{
    String R = S;
    R.remove(platform::UserThousandSeparator());
    return R;
}

Integer HexDigitValue(Char C)
{
    // Any other character counts as 0 and is not rejected.
    if (C >= u'0' && C <= u'9')
        return C.unicode() - u'0';
    if (C >= u'A' && C <= u'F')
        return C.unicode() - u'A' + 10;
    if (C >= u'a' && C <= u'f')
        return C.unicode() - u'a' + 10;
    return 0;
}

Integer HexToInt(const String& S)
{
    Cardinal Result = 0;
    for (const Char C : S)
        Result = Result * 16 + Cardinal(HexDigitValue(C));
    return Integer(Result);
}

String OptionalUpperCase(const String& S, bool Keep)
{
    return Keep ? S : AnsiUpperCase(S);
}

// ---------------------------------------------------------------- the drop-down button

namespace {

// The glyph with its corner colour transparent at (X, Y).
void DrawGlyphTransparent(TCanvas* Canvas, TBitmap* Glyph, Integer X, Integer Y)
{
    TBitmap Copy;
    Copy.Assign(Glyph);
    Copy.SetTransparent(true);
    Canvas->Draw(X, Y, &Copy);
}

void DropArrow(TCanvas* Canvas, TColor Color)
{
    Canvas->Pen()->SetColor(Color);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    // The triangle uses fixed coordinates and does not scale with the button's size.
    Canvas->Polygon({TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)});
}

} // namespace

TExDropDownSpeedButton::TExDropDownSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

void TExDropDownSpeedButton::SetEtched(bool Value)
{
    if (Value == FEtched)
        return;
    FEtched = Value;
    Invalidate();
}

void TExDropDownSpeedButton::SetFocused(bool Value)
{
    if (Value == FFocused)
        return;
    FFocused = Value;
    Invalidate();
}

void TExDropDownSpeedButton::SetButtonStyle(TDropDownButtonStyle Value)
{
    FButtonStyle = Value;
    Invalidate();
}

void TExDropDownSpeedButton::SetUp()
{
    // While FUp is set, Pressed reports false whatever the button state.
    FUp = true;
}

void TExDropDownSpeedButton::CMMouseEnter(TMessage& Message)
{
    TSpeedButton::CMMouseEnter(Message);
    FHot = true;
    Invalidate();
}

void TExDropDownSpeedButton::CMMouseLeave(TMessage& Message)
{
    TSpeedButton::CMMouseLeave(Message);
    FHot = false;
    Invalidate();
}

bool TExDropDownSpeedButton::Pressed() const
{
    return (FState == bsDown || FState == bsExclusive) && !FUp;
}

TExCustomDropDown* TExDropDownSpeedButton::DropDown() const
{
    // The button is owned by a TDropDownEditButton, which is owned by the drop-down. Any other
    // chain gives null.
    return Owner() ? dynamic_cast<TExCustomDropDown*>(Owner()->Owner()) : nullptr;
}

void TExDropDownSpeedButton::Paint()
{
    if (FButtonStyle == bsDropDown)
        PaintDropDownStyle();
    else
        PaintButtonStyle();
}

void TExDropDownSpeedButton::PaintDropDownStyle()
{
    TCanvas* C = Canvas();
    const TRect Client = ClientRect();
    const auto* Holder = dynamic_cast<TDropDownEditButton*>(Owner());
    TExCustomDropDown* D = DropDown();
    // Four painting paths are tried in order: the host's custom colours, a glyph, the theme, and
    // the classic face.
    if (Holder && Holder->ButtonColor() != clNone) {
        const TColor Fill = Pressed() ? Holder->ButtonColorDown() : FHot ? Holder->ButtonColorHot() : Holder->ButtonColor();
        C->Pen()->SetColor(Fill);
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Fill);
        C->Rectangle(Client);
        if (D) {
            C->Pen()->SetColor(D->BorderColor());
            // A one-pixel line in the drop-down's border colour separates the button from the edit
            // area.
            C->MoveTo(0, 0);
            C->LineTo(0, Height());
        }
        DropArrow(C, Pressed() ? Holder->ButtonTextColorDown()
                     : FHot    ? Holder->ButtonTextColorHot()
                               : Holder->ButtonTextColor());
        return;
    }
    if (Glyph() && !Glyph()->Empty()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clBtnFace);
        C->FillRect(Client);
        C->Brush()->SetColor(TColor(0x808080));
        C->FrameRect(Client);
        DrawGlyphTransparent(C, Glyph(), 0, 0);
        return;
    }
    // While painting, the button's enabled state is kept in step with the drop-down: it is enabled
    // only when the drop-down is enabled and not read-only.
    const bool Usable = !D || (D->Enabled() && !D->ReadOnly());
    if (Enabled() != Usable)
        SetEnabled(Usable);
    if (FIsWinXP && ThemeServices()->ThemesEnabled()) {
        TRect R = Client;
        // The themed part is drawn one pixel larger on the top, right and bottom, and at the
        // original left edge.
        InflateRect(R, 1, 1);
        R.Left += 1;
        const TThemedComboBox Part = !Enabled() ? tcDropDownButtonDisabled
                                     : Pressed() ? tcDropDownButtonPressed
                                     : FHot      ? tcDropDownButtonHot
                                                 : tcDropDownButtonNormal;
        ThemeServices()->DrawElement(C, ThemeServices()->GetElementDetails(Part), R);
        return;
    }
    TSpeedButton::Paint();
    const Integer W = Width(), H = Height();
    C->Pen()->SetColor(clBtnFace);
    C->Polyline({TPoint(W - 2, 0), TPoint(0, 0), TPoint(0, H - 1)});
    C->Pen()->SetColor(clWhite);
    C->Polyline({TPoint(W - 3, 1), TPoint(1, 1), TPoint(1, H - 2)});
    DropArrow(C, clBlack);
}

void TExDropDownSpeedButton::PaintButtonStyle()
{
    TCanvas* C = Canvas();
    const TRect Client = ClientRect();
    if (TExCustomDropDown* D = DropDown())
        C->Font()->Assign(D->Font());
    const bool Down = FState == bsDown;
    if (FIsWinXP && ThemeServices()->ThemesEnabled()) {
        C->FillRect(Client);
        const TThemedButton Part = !Enabled() ? tbPushButtonDisabled
                                   : Pressed() ? tbPushButtonPressed
                                   : FHot      ? tbPushButtonHot
                                               : tbPushButtonNormal;
        // The themed face is drawn one pixel wider and taller than the client area.
        ThemeServices()->DrawElement(C, ThemeServices()->GetElementDetails(Part), TRect(0, 0, Width() + 1, Height() + 1));
        PaintThemedContent(Client);
        return;
    }
    if (!Flat()) {
        TSpeedButton::Paint();
        return;
    }
    C->FillRect(Client);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(Client);
    TRect Edge(Client.Left, Client.Top, Client.Right + 1, Client.Bottom + 1);
    // A down button gets a flat edge, and its glyph and caption shift by one pixel.
    DrawEdge(C, Edge, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (Down ? UINT(BF_FLAT) : UINT(0)));
    const Integer Shift = Down ? 1 : 0;
    if (Glyph() && !Glyph()->Empty()) {
        TRect G = Client;
        InflateRect(G, -3, -3);
        OffsetRect(G, Shift, Shift);
        DrawTransparentGlyph(C, Glyph(), clBtnFace, G);
    }
    if (!Caption().isEmpty()) {
        TRect T = Client;
        InflateRect(T, -3, -1);
        OffsetRect(T, Shift, Shift);
        C->Brush()->SetStyle(bsClear);
        DrawText(C, Caption(), T, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void TExDropDownSpeedButton::PaintThemedContent(const TRect& Client)
{
    TCanvas* C = Canvas();
    const Integer Shift = FState == bsDown ? 1 : 0;
    const bool WithGlyph = Glyph() && !Glyph()->Empty();
    TRect Inner = Client;
    InflateRect(Inner, -2, -2);
    Integer GlyphRight = Inner.Left;
    if (WithGlyph) {
        // The glyph strip holds NumGlyphs images side by side, so one image is Width / NumGlyphs
        // wide; the max guards against zero. With a caption, the glyph sits 2 pixels in; without
        // one, it is centred.
        const Integer GW = Glyph()->Width() / std::max(NumGlyphs(), 1), GH = Glyph()->Height();
        Integer X = Inner.Left, Y = Inner.Top;
        if (!Caption().isEmpty())
            X += 2;
        else if (GW < Inner.Width())
            X += (Inner.Width() - GW) / 2;
        if (GH < Inner.Height())
            Y += (Inner.Height() - GH) / 2;
        DrawGlyphTransparent(C, Glyph(), X + Shift, Y + Shift);
        GlyphRight = X + GW;
    }
    if (Caption().isEmpty())
        return;
    C->Brush()->SetStyle(bsClear);
    if (!WithGlyph) {
        TRect T = Client;
        InflateRect(T, -3, -1);
        OffsetRect(T, Shift, Shift);
        DrawText(C, Caption(), T, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        // With a glyph, the caption is left-aligned 2 pixels after it and drawn one pixel higher.
        TRect T(GlyphRight + 2, Client.Top - 1, Client.Right, Client.Bottom - 1);
        DrawText(C, Caption(), T, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

TDropDownEditButton::TDropDownEditButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetControlStyle(ControlStyle() - TControlStyle{csAcceptsControls, csSetCaption} + TControlStyle{csOpaque});
    SetTabStop(false);
    FButton = new TExDropDownSpeedButton(this);
    FButton->SetParent(this);
    // Only a left-button release on the inner button raises this control's OnClick.
    FButton->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState, Integer, Integer) {
        SpeedButtonMouseUp(Sender, Button);
    };
    FButton->SetVisible(true);
    FButton->SetEnabled(Enabled());
    FButton->SetCaption(String());
    FButton->SetButtonStyle(bsDropDown);
    FButton->SetGlyph(nullptr);
    // This call goes through the override below, so the width becomes FBWidth.
    SetBounds(Left(), Top(), 16, 25);
}

void TDropDownEditButton::SpeedButtonMouseUp(TObject* Sender, TMouseButton Button)
{
    if (Button == mbLeft && OnClick && Sender == FButton)
        OnClick(this);
}

void TDropDownEditButton::SetFocusControl(TWinControl* Value)
{
    if (FFocusControl)
        FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (FFocusControl)
        FFocusControl->FreeNotification(this);
}

void TDropDownEditButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
    if (Operation == opRemove && AComponent == FButton)
        FButton = nullptr;
}

void TDropDownEditButton::ApplySizeRule()
{
    // While loading outside design time the inner button is not resized; Loaded applies the rule
    // afterwards.
    if (!FButton || (ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning)))
        return;
    FButton->SetBounds(0, 0, FBWidth, Height());
}

void TDropDownEditButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Once the inner button exists, the requested width is ignored in favour of FBWidth.
    TWinControl::SetBounds(ALeft, ATop, FButton ? FBWidth : AWidth, AHeight);
    ApplySizeRule();
}

void TDropDownEditButton::WMSize(TWMSize& Message)
{
    TWinControl::WMSize(Message);
    ApplySizeRule();
    // A zero result marks the size message as handled.
    Message.Result = 0;
}

void TDropDownEditButton::Loaded()
{
    TWinControl::Loaded();
    ApplySizeRule();
}

void TDropDownEditButton::CMEnabledChanged(TMessage& Message)
{
    TWinControl::CMEnabledChanged(Message);
    // At design time the inner button keeps its own enabled state.
    if (FButton && !ComponentState().Contains(csDesigning))
        FButton->SetEnabled(Enabled());
}

void TWinCtrl::PaintCtrls(TCanvas* Canvas, TControl* First)
{
    QPainter* P = Canvas->Painter();
    if (!P)
        return;
    // With First null every visible child is rendered. Otherwise rendering starts at First, and
    // nothing is drawn if First is not a child.
    bool Started = First == nullptr;
    for (Integer I = 0; I < ControlCount(); ++I) {
        TControl* C = Controls(I);
        Started = Started || C == First;
        if (Started && C->Visible())
            C->Handle()->render(P, QPoint(C->Left(), C->Top()), QRegion(), QWidget::DrawChildren);
    }
}
