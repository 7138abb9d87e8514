/*
 * Draws and runs the owner-drawn push button. Paint takes a TLbFace snapshot of the button's state
 * from Face and hands it to PaintButtonFace, which draws onto an off-screen bitmap in four passes:
 * background by style, edges, the fitted caption with its glyph frame, and the pop-up arrow.
 * Mouse, key, accelerator and dialog-key handlers set bDown and then call Click, which runs
 * OnClick, sets the form's modal result and opens the pop-up menu. Mouse enter sets the hot-track
 * step to 8. Leaving either clears it or resumes the fade ticker, which lowers the step one per
 * FadeTick and suspends at 0. BeginDrag, DragTo and EndDrag carry a drag over other TLbButtons.
 */
#include "shellcore/LbButton.h"

#include "rtl/Forms.h"
#include "rtl/Menus.h"

#include <QApplication>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

// Outside any namespace, as the resource initialiser requires.
static void Init_Shell_Resources_Once()
{
    Q_INIT_RESOURCE(Shell_Resources);
}

void Init_Shell_Resources()
{
    // A function-local static is initialised only once, even with concurrent callers; the comma
    // expression runs the registration and yields true.
    static const bool Done = (Init_Shell_Resources_Once(), true);
    (void)Done;
}

namespace {

// Key colour: Paint fills transparent styles with it and bsShape paints its background with it, so
// those pixels show the parent.
constexpr TColor LbMagenta = RGB(255, 0, 255);
constexpr TColor LbGreyCaption = RGB(128, 128, 128);

// One row per button kind: modal result (0 sets none), resource name of the glyph strip, and
// caption.
struct TLbKindData {
    TModalResult ModalResult;
    const char* Resource;
    const char16_t* Caption;
};

// Indexed by TLbButtonKind; bkCustom has no row of its own.
const TLbKindData LbKinds[] = {
    {0, "", u""},
    {mrOk, "LBOK", u"OK"},
    {mrCancel, "LBCANCEL", u"Abbrechen"},
    {0, "LBHELP", u"Hilfe"},
    {mrYes, "LBYES", u"Ja"},
    {mrNo, "LBNO", u"Nein"},
    {0, "LBCLOSE", u"Schlie\u00DFen"},
    {mrAbort, "LBABORT", u"Abbrechen"},
    {mrRetry, "LBRETRY", u"Wiederholen"},
    {mrIgnore, "LBIGNORE", u"Ignorieren"},
    {mrAll, "LBALL", u"Alle"},
};

// One colour preset; SetColorStyle copies each field onto the button.
struct TLbPreset {
    TColor Color, Light, Shadow, WhenDown, HotTrack;
    TLbButtonStyle Style;
    bool Flat;
    TColor FontColor;
};

// Indexed by TLbColorStyle; lcsCustom changes nothing.
const TLbPreset LbPresets[] = {
    {},
    {RGB(192, 192, 0), RGB(255, 255, 0), RGB(128, 128, 0), clNone, RGB(223, 223, 0), bsModern, false, clBlack},
    {RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128), clNone, clNone, bsModern, false, clBlack},
    {RGB(0, 128, 255), RGB(0, 255, 255), RGB(0, 0, 255), clNone, clNone, bsModern, false, clBlack},
    {RGB(255, 0, 0), RGB(255, 192, 192), RGB(192, 0, 0), clNone, clNone, bsModern, false, clBlack},
    {clBtnFace, RGB(132, 146, 181), RGB(132, 146, 181), RGB(132, 146, 181), RGB(214, 211, 222), bsNormal, true,
     clBlack},
    {clBtnFace, RGB(0, 0, 0), RGB(0, 0, 0), RGB(188, 218, 36), RGB(228, 246, 140), bsNormal, true, clBlack},
    {RGB(219, 216, 209), RGB(132, 146, 181), RGB(133, 146, 181), RGB(133, 146, 181), RGB(182, 189, 210), bsNormal,
     true, clBlack},
    {RGB(148, 206, 236), RGB(212, 230, 252), RGB(0, 0, 0), clNone, clNone, bsModern, false, clBlack},
    {clBtnFace, RGB(255, 255, 255), RGB(128, 128, 128), clNone, clNone, bsNormal, false, clBlack},
    {RGB(0, 48, 96), RGB(192, 192, 192), RGB(192, 192, 192), RGB(41, 101, 173), RGB(156, 174, 206), bsQuicken, false,
     clWhite},
};

// These styles do not cover the whole rectangle, so Paint gives their bitmap a transparent key
// colour.
bool LbTransparentStyle(TLbButtonStyle Style)
{
    return Style == bsModern || Style == bsShape || Style == bsQuicken;
}

// Face colour blended toward the hot-track colour at Step of 8.
TColor LbBlend(TColor Face, TColor Hot, Integer Step)
{
    // Each channel is mixed linearly, then truncated. Step 8 gives Hot, step 0 gives Face, and
    // step 4 mixes Face 200 with Hot 100 to 150.
    const TColor A = ColorToRGB(Face), B = ColorToRGB(Hot);
    const auto Channel = [Step](Byte X, Byte Y) {
        return Byte(std::trunc(X * (1.0 - Step / 8.0) + Y * (Step / 8.0)));
    };
    return RGB(Channel(GetRValue(A), GetRValue(B)), Channel(GetGValue(A), GetGValue(B)),
               Channel(GetBValue(A), GetBValue(B)));
}

// Frame Index (0 when the strip has no such frame) of the strip, GW x GH.
void LbDrawGlyphFrame(TCanvas* Canvas, TBitmap* Glyph, Integer NumGlyphs, Integer Index, Integer X, Integer Y,
                      Integer GW, Integer GH)
{
    // Nothing is drawn without a picture or with a zero frame size.
    if (!Glyph || Glyph->Empty() || GW <= 0 || GH <= 0)
        return;
    // A frame the strip lacks falls back to frame 0, the normal picture.
    if (Index >= NumGlyphs)
        Index = 0;
    const QImage Strip = Glyph->ToImage();
    TBitmap Frame;
    // Frame Index covers columns Index*GW up to (Index+1)*GW; with GW 16, frame 2 is x 32..47.
    Frame.SetImage(Strip.copy(Index * GW, 0, GW, GH));
    // The frame's bottom-left pixel becomes its transparent colour.
    Frame.SetTransparentColor(QColorToColor(Frame.ToImage().pixelColor(0, GH - 1)));
    Frame.SetTransparent(true);
    Canvas->Draw(X, Y, &Frame);
}

} // namespace

// ---------------------------------------------------------------------------
// Face

void LbGradient(TCanvas* Canvas, TColor C1, TColor C2, Integer X1, Integer Y1, Integer X2, Integer Y2)
{
    const TColor A = ColorToRGB(C1), B = ColorToRGB(C2);
    const Integer Span = Y2 - Y1;
    // Bands are filled whole: a pen-less rectangle would leave the last row
    // of each band out, and bands of one row would not show at all.
    Canvas->Brush()->SetStyle(bsSolid);
    for (Integer I = 0; I < 32; ++I) {
        const Integer Top = Y1 + I * Span / 31;
        const Integer Bottom = std::min(Top + Span / 31 + 1, Y2);
        const auto Channel = [I](Byte X, Byte Y) { return Byte(X + I * (Integer(Y) - Integer(X)) / 31); };
        Canvas->Brush()->SetColor(RGB(Channel(GetRValue(A), GetRValue(B)), Channel(GetGValue(A), GetGValue(B)),
                                      Channel(GetBValue(A), GetBValue(B))));
        Canvas->FillRect(TRect(X1, Top, X2, Bottom));
    }
}

void PaintButtonFace(TCanvas* Canvas, const TLbFace& F)
{
    const Integer W = F.Width, H = F.Height;
    // A disabled button never looks pressed.
    const bool Pressed = F.Pressed && F.Enabled;
    // When pressed, caption, glyph and the bsModern split shift one pixel; bsEncarta shows a press
    // with a bold caption instead.
    const Integer Off = (Pressed && F.Style != bsEncarta) ? 1 : 0;

    // When pressed, ColorWhenDown beats the hot-track blend; with a step of 0 the blend leaves the
    // colour unchanged.
    TColor Face = F.Color;
    if (F.Enabled && F.HotTrackColor != clNone)
        Face = LbBlend(F.Color, F.HotTrackColor, F.HotTrackStep);
    if (Pressed && F.ColorWhenDown != clNone)
        Face = F.ColorWhenDown;

    // Background.
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Brush()->SetStyle(bsSolid);
    switch (F.Style) {
    // The bsShape background is all key colour, so only its glyph and caption show.
    case bsShape:
        Canvas->Brush()->SetColor(LbMagenta);
        Canvas->FillRect(TRect(-1, -1, W + 1, H + 1));
        break;
    case bsNormal:
    case bsEncarta:
    case bsOld:
        Canvas->Brush()->SetColor(Face);
        Canvas->FillRect(TRect(-1, -1, W + 1, H + 1));
        break;
    case bsModern:
        // Light to face over the top quarter, then face back to light below it, inside a 2-pixel
        // margin. The margin keeps Paint's key colour, so the corners outside the rounded frame
        // show the parent.
        LbGradient(Canvas, F.LightColor, Face, 2, 2, W - 2, H / 4 + Off);
        LbGradient(Canvas, Face, F.LightColor, 2, H / 4 + Off, W - 2, H - 1);
        break;
    case bsQuicken:
        // The bsQuicken face is filled in the edge pass, as a rounded rectangle.
        break;
    }

    // Edges.
    Canvas->Brush()->SetStyle(bsClear);
    // Flat buttons show edges only while enabled and hot or pressed; bsModern and bsQuicken always
    // draw theirs.
    const bool Edges = !F.Flat || (F.Enabled && (F.Hot || Pressed));
    switch (F.Style) {
    case bsNormal:
    case bsEncarta:
        if (!Edges)
            break;
        // Raised look: light top and left, shadow right and bottom; a press swaps them.
        Canvas->Pen()->SetColor(Pressed ? F.ShadowColor : F.LightColor);
        Canvas->MoveTo(0, H - 1);
        Canvas->LineTo(0, 0);
        Canvas->LineTo(W - 1, 0);
        Canvas->Pen()->SetColor(Pressed ? F.LightColor : F.ShadowColor);
        Canvas->LineTo(W - 1, H - 1);
        Canvas->LineTo(0, H - 1);
        break;
    // Two-pixel bevel: an inner shadow line, and an outer line of light and dark shadow.
    case bsOld:
        if (!Edges)
            break;
        Canvas->Pen()->SetColor(F.ShadowColor);
        if (Pressed) {
            Canvas->MoveTo(1, H - 3);
            Canvas->LineTo(1, 1);
            Canvas->LineTo(W - 2, 1);
        } else {
            Canvas->MoveTo(W - 2, 0);
            Canvas->LineTo(W - 2, H - 2);
            Canvas->LineTo(0, H - 2);
        }
        Canvas->Pen()->SetColor(Pressed ? cl3DDkShadow : F.LightColor);
        Canvas->MoveTo(0, H - 1);
        Canvas->LineTo(0, 0);
        Canvas->LineTo(W - 1, 0);
        Canvas->Pen()->SetColor(Pressed ? F.LightColor : cl3DDkShadow);
        Canvas->LineTo(W - 1, H - 1);
        Canvas->LineTo(-1, H - 1);
        break;
    case bsModern:
        // Inner rectangle in the shadow colour when pressed, else in the face colour, inside a
        // rounded shadow frame.
        Canvas->Pen()->SetColor(Pressed ? F.ShadowColor : Face);
        Canvas->Rectangle(1, 1, W - 1, H - 1);
        Canvas->Pen()->SetColor(F.ShadowColor);
        Canvas->RoundRect(0, 0, W, H, 6, 6);
        break;
    // A pen-less rounded fill from row 1, then shadow lines along the top and bottom rows, 4
    // pixels in from each end.
    case bsQuicken:
        Canvas->Pen()->SetStyle(psClear);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Face);
        Canvas->RoundRect(0, 1, W, H, 4, 4);
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetColor(F.ShadowColor);
        Canvas->MoveTo(4, 0);
        Canvas->LineTo(W - 5, 0);
        Canvas->MoveTo(4, H - 1);
        Canvas->LineTo(W - 5, H - 1);
        break;
    case bsShape:
        break;
    }

    // Font.
    if (F.Font)
        Canvas->Font()->Assign(F.Font);
    if (F.Style == bsEncarta && Pressed)
        Canvas->Font()->SetStyle(Canvas->Font()->Style() + fsBold);

    // Glyph frame.
    const bool HasGlyph = F.Glyph && !F.Glyph->Empty();
    const Integer GH = HasGlyph ? F.Glyph->Height() : 0;
    // Frames are of equal width: a 64-pixel strip of 4 gives GW 16.
    const Integer GW = (HasGlyph && F.NumGlyphs > 0) ? F.Glyph->Width() / F.NumGlyphs : 0;
    // Pressed beats hot, and hot beats disabled. Frame 3 needs at least 4 frames and frame 2 at
    // least 3. A two-frame kind strip shows frame 1 only when disabled.
    Integer Frame = 0;
    if (!F.Enabled)
        Frame = 1;
    if (F.Hot && F.NumGlyphs > 3)
        Frame = 3;
    if (Pressed && F.NumGlyphs > 2)
        Frame = 2;

    // Caption format and measures.
    Cardinal Format = DT_WORDBREAK;
    switch (F.Alignment) {
    case taLeftJustify: Format |= DT_LEFT; break;
    case taRightJustify: Format |= DT_RIGHT; break;
    case taCenter: Format |= DT_CENTER; break;
    }
    const bool Side = F.Layout == blGlyphLeft || F.Layout == blGlyphRight;
    const Integer TA = LbCaptionRoom(F);
    // A caption cut short says so: it ends in "…" (the hint shows it whole).
    const String Caption = F.WordWrap ? F.Caption : FitCaption(Canvas, F.Caption, TA);
    TRect Measure(0, 0, TA, 0);
    // DT_CALCRECT only measures; the width bound TA makes word-wrapped text break at the caption's
    // room.
    DrawText(Canvas, Caption, Measure, Format | DT_CALCRECT);
    const Integer TH = Measure.Height(), TW = Measure.Width();
    // Caption width plus a 4-pixel gap, or 0 without a caption, so a lone glyph centres by itself.
    const Integer TW4 = Caption.isEmpty() ? 0 : TW + 4;

    if (F.Style != bsShape && !F.Enabled)
        Canvas->Font()->SetColor(LbGreyCaption);
    Canvas->Brush()->SetStyle(bsClear);

    TRect TextR;
    Integer GX = 0, GY = 0;
    // Glyph and caption are both centred on the whole face, one over the other.
    if (F.Style == bsShape) {
        GX = (W - GW) / 2;
        GY = (H - GH) / 2;
        TextR = TRect(Off, (H - TH) / 2 + Off, W, H);
        DrawText(Canvas, Caption, TextR, (Format & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER);
    } else if (Side) {
        // The caption starts 4 pixels in, or after the glyph and a 4-pixel gap when the glyph is
        // on the left.
        Integer TX = Off + 4;
        if (F.Layout == blGlyphLeft && GW > 0)
            TX += GW + 4;
        const Integer TY = (H - TH) / 2 + Off;
        TextR = TRect(TX, TY, TX + TA, TY + TH);
        GY = (H - GH) / 2 + Off;
        // Word wrap places the glyph as for left alignment.
        const bool Left = F.WordWrap || F.Alignment == taLeftJustify;
        // Centred, with W 100, GW 16 and TW 40: TW4 is 44 and GX is 42 - 22 = 20. The caption,
        // centred in 24..96, spans 40..80, so the glyph ends 4 pixels before it.
        if (F.Layout == blGlyphLeft) {
            if (Left)
                GX = Off + 4;
            else if (F.Alignment == taRightJustify)
                GX = W - 4 - GW - TW4 + Off;
            else
                GX = (W - GW) / 2 + Off - TW4 / 2;
        } else {
            if (Left)
                GX = TX + TW4;
            else if (F.Alignment == taRightJustify)
                GX = W - 4 - GW + Off;
            else
                GX = (W - GW) / 2 + Off + TW4 / 2;
        }
        DrawText(Canvas, Caption, TextR, Format);
    } else {
        // The glyph, 4 pixels and the caption form one block of height B, centred vertically. With
        // H 40, TH 14 and GH 16, B is 34; with the glyph on top, GY is 3 and TY is 19.
        const Integer B = TH + (GH > 0 ? GH + 4 : 0);
        const Integer TX = Off + 4;
        Integer TY = 0;
        if (F.Layout == blGlyphTop) {
            GY = (H - B) / 2 + Off;
            TY = GY + GH;
        } else {
            TY = (H - B) / 2 + Off;
            GY = TY + TH;
        }
        switch (F.Alignment) {
        case taLeftJustify: GX = Off + 4; break;
        case taRightJustify: GX = W - GW - 4 + Off; break;
        case taCenter: GX = (W - GW) / 2 + Off; break;
        }
        TextR = TRect(TX, TY, TX + TA, TY + TH);
        DrawText(Canvas, Caption, TextR, Format);
    }
    // The glyph is drawn after the caption, so it covers text where they overlap.
    LbDrawGlyphFrame(Canvas, F.Glyph, F.NumGlyphs, Frame, GX, GY, GW, GH);

    // The pop-up arrow sits 11 pixels from the right edge, at mid height.
    if (F.HasPopup) {
        TBitmap Arrow;
        Arrow.LoadFromResourceName(QStringLiteral("LBARROW"));
        Arrow.SetTransparent(true);
        Canvas->Draw(W - 11, H / 2 - 1, &Arrow);
    }
}

Integer LbCaptionRoom(const TLbFace& F)
{
    const bool HasGlyph = F.Glyph && !F.Glyph->Empty();
    const Integer GW = (HasGlyph && F.NumGlyphs > 0) ? F.Glyph->Width() / F.NumGlyphs : 0;
    const bool Side = F.Layout == blGlyphLeft || F.Layout == blGlyphRight;
    // 4 pixels of margin each side, less the glyph and its gap when beside the caption, never
    // below 0. W 100 with GW 16 gives 72.
    Integer TA = F.Width - 8;
    if (Side && F.Style != bsShape && GW > 0)
        TA -= GW + 4;
    return std::max<Integer>(TA, 0);
}

// ---------------------------------------------------------------------------
// TLbButton

TLbButton::TLbButton(TComponent* AOwner)
    : TCustomControl(AOwner), FGlyph(std::make_unique<TBitmap>()), FHTFont(std::make_unique<TFont>())
{
    Init_Shell_Resources();
    // The button receives the mouse-up of a press even when the pointer has left it.
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption});
    // Not opaque: the transparent styles let the parent show through.
    SetParentBackground(true);
    SetBounds(Left(), Top(), 100, 23);
    SetTabStop(true);
    SetColor(clBtnFace);
    // The hot-track font starts as the owner form's font, when the owner is a form.
    if (auto* Form = dynamic_cast<TCustomForm*>(AOwner))
        FHTFont->Assign(Form->Font());
    // The fade ticker exists from the start, whatever SlowDecease is; each tick calls FadeTick.
    FThread = std::make_unique<TLbButtonThread>([this](TObject* Sender) { FadeTick(Sender); });
}

TLbButton::~TLbButton()
{
    StopThread();
}

void TLbButton::StopThread()
{
    if (!FThread)
        return;
    try {
        // The ticker is resumed before it is told to end; a suspended ticker would not run to its
        // end, and WaitFor would not return.
        FThread->Resume();
        FThread->Terminate();
        FThread->WaitFor();
    } catch (...) {
        // Stopping the ticker never keeps a button alive.
    }
    FThread.reset();
}

bool TLbButton::ParentShowing() const
{
    return Parent() && Parent()->Showing();
}

bool TLbButton::Hot() const
{
    // Focus counts as hot, like the pointer being over the button.
    return bCursorOnButton || Focused();
}

void TLbButton::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    Repaint();
}

void TLbButton::SetColorStyle(TLbColorStyle Value)
{
    if (Value == lcsCustom)
        return;
    // Row 0 of the table is empty, which lcsCustom never reaches because of the early return.
    const TLbPreset& P = LbPresets[Value];
    SetColor(P.Color);
    FLightColor = P.Light;
    FShadowColor = P.Shadow;
    FColorWhenDown = P.WhenDown;
    FHotTrackColor = P.HotTrack;
    FFlat = P.Flat;
    Font()->SetColor(P.FontColor);
    FStyle = P.Style;
    Repaint();
}

void TLbButton::SetEnabled(bool Value)
{
    TCustomControl::SetEnabled(Value);
    // Changing Enabled drops a press and a held key, so the release after re-enabling clicks
    // nothing.
    FEnabled = Value;
    bDown = false;
    FKeyDown = 0;
    Repaint();
}

void TLbButton::SetFlat(bool Value)
{
    FFlat = Value;
    Repaint();
}

void TLbButton::SetGlyph(TBitmap* Value)
{
    FGlyph->Assign(Value);
    // Frames are taken to be square: a 64 x 16 picture gives 4; an empty or zero-height picture
    // gives 0. Any picture set here makes the kind custom.
    FNumGlyphs = FGlyph->Empty() || FGlyph->Height() == 0 ? 0 : FGlyph->Width() / FGlyph->Height();
    FKind = bkCustom;
    Invalidate();
}

void TLbButton::SetHotTrackFont(TFont* Value)
{
    FHTFont->Assign(Value);
}

void TLbButton::SetKind(TLbButtonKind Value)
{
    if (Value != bkCustom) {
        // Kind strips have two frames, the second shown while disabled.
        FNumGlyphs = 2;
        const TLbKindData& K = LbKinds[Value];
        FModalResult = K.ModalResult;
        FGlyph->LoadFromResourceName(QLatin1String(K.Resource));
        SetCaption(QString::fromUtf16(K.Caption));
    }
    FKind = Value;
    Invalidate();
}

void TLbButton::SetLayout(TLbButtonLayout Value)
{
    FLayout = Value;
    Repaint();
}

void TLbButton::SetLightColor(TColor Value)
{
    FLightColor = Value;
    Repaint();
}

void TLbButton::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    // A modal result set by hand makes the kind custom.
    FKind = bkCustom;
}

void TLbButton::SetNumGlyphs(Integer Value)
{
    FNumGlyphs = Value;
    Invalidate();
}

void TLbButton::SetShadowColor(TColor Value)
{
    FShadowColor = Value;
    Repaint();
}

void TLbButton::SetSlowDecease(bool Value)
{
    FSlowDecease = Value;
    if (Value) {
        // The ticker is built again when a previous false stopped it.
        if (!FThread)
            FThread = std::make_unique<TLbButtonThread>([this](TObject* Sender) { FadeTick(Sender); });
    } else {
        // Without slow decease, the tint goes at once and the ticker stops.
        FHotTrackStep = 0;
        StopThread();
    }
    Invalidate();
}

void TLbButton::SetStyle(TLbButtonStyle Value)
{
    // The transparent window style of the platform has no counterpart here:
    // the button's widget never fills its background, so every style lets
    // the parent show through where the face leaves it.
    FStyle = Value;
    Invalidate();
}

void TLbButton::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    Repaint();
}

void TLbButton::Click()
{
    // The press is cleared before OnClick, so the handler sees the button up.
    bDown = true;
    if (Visible() && Enabled() && bDown) {
        bDown = false;
        // The copy of FAlive stays readable after OnClick; when it reads false, nothing of the
        // button is touched any more.
        const std::shared_ptr<bool> Alive = FAlive;
        if (OnClick)
            OnClick(this);
        if (!*Alive)
            return;
        // The modal result goes to the parent form after OnClick has run.
        if (FModalResult != 0)
            if (TCustomForm* Form = GetParentForm(this))
                Form->SetModalResult(FModalResult);
        // The menu opens under the button's bottom-left corner.
        if (PopupMenu()) {
            const TPoint P = ClientToScreen(TPoint(0, Height()));
            PopupMenu()->SetPopupComponent(this);
            PopupMenu()->Popup(P.X, P.Y);
        }
    }
}

void TLbButton::FadeTick(TObject*)
{
    // Ticks that arrive while the button is destroyed do nothing.
    if (ComponentState().Contains(csDestroying))
        return;
    // From the 8 set on enter, eight ticks fade the tint fully. At 0 the ticker suspends until the
    // next leave resumes it.
    --FHotTrackStep;
    if (FHotTrackStep <= 0) {
        if (FThread && !FThread->Suspended())
            FThread->Suspend();
        FHotTrackStep = 0;
    }
    Repaint();
}

TLbFace TLbButton::Face(TFont& WorkFont) const
{
    // The caller owns WorkFont, so the face's font pointer stays valid while it draws. The
    // hot-track font replaces the normal one only when enabled and hot.
    WorkFont.Assign(Font());
    if (FUseHTFont && Hot())
        WorkFont.Assign(FHTFont.get());
    TLbFace F;
    F.Width = Width();
    F.Height = Height();
    F.Alignment = FAlignment;
    F.Caption = Caption();
    F.Layout = FLayout;
    F.Font = &WorkFont;
    F.ShadowColor = FShadowColor;
    F.LightColor = FLightColor;
    F.HotTrackColor = FHotTrackColor;
    F.ColorWhenDown = FColorWhenDown;
    F.Color = Color();
    F.Style = FStyle;
    F.HasPopup = PopupMenu() != nullptr;
    F.WordWrap = FWordWrap;
    F.Flat = FFlat;
    F.Enabled = FEnabled;
    F.Hot = Hot();
    F.Pressed = bDown;
    F.Glyph = FGlyph.get();
    F.NumGlyphs = FNumGlyphs;
    F.HotTrackStep = FHotTrackStep;
    return F;
}

String TLbButton::CutCaption() const
{
    TFont WorkFont;
    const TLbFace F = Face(WorkFont);
    if (F.WordWrap || F.Caption.isEmpty())
        return String();
    // Measures on a 1 x 1 bitmap with the same font rules as painting, so it cuts exactly as Paint
    // does. It gives the whole caption only when fitting shortens it, else an empty text.
    TBitmap Probe(1, 1);
    Probe.Canvas()->Font()->Assign(&WorkFont);
    if (F.Style == bsEncarta && F.Pressed)
        Probe.Canvas()->Font()->SetStyle(Probe.Canvas()->Font()->Style() + fsBold);
    return FitCaption(Probe.Canvas(), F.Caption, LbCaptionRoom(F)) == F.Caption ? String() : F.Caption;
}

void TLbButton::Paint()
{
    if (!Visible() || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying))
        return;
    const Integer W = Width(), H = Height();
    if (W <= 0 || H <= 0)
        return;
    TBitmap Bmp(W, H);
    TFont WorkFont;
    TLbFace F = Face(WorkFont);
    // Transparent styles start from a key-coloured bitmap marked transparent, so what the face
    // leaves unpainted shows the parent.
    if (LbTransparentStyle(FStyle)) {
        Bmp.Canvas()->Brush()->SetColor(LbMagenta);
        Bmp.Canvas()->FillRect(TRect(0, 0, W, H));
        Bmp.SetTransparentColor(LbMagenta);
        Bmp.SetTransparent(true);
    }

    const bool Focus = Focused();
    if (FStyle == bsOld && Focus) {
        // The focused old-style button: a face one pixel smaller, moved
        // right and down, inside a black frame.
        F.Width = W - 2;
        F.Height = H - 2;
        // The pressed focused old-style face draws its light edges in the shadow colour too.
        if (bDown)
            F.LightColor = FShadowColor;
        PaintButtonFace(Bmp.Canvas(), F);
        Bmp.Canvas()->CopyRect(TRect(1, 1, W - 1, H - 1), Bmp.Canvas(), TRect(0, 0, W - 2, H - 2));
        Bmp.Canvas()->Pen()->SetStyle(psSolid);
        Bmp.Canvas()->Pen()->SetColor(clBlack);
        Bmp.Canvas()->Brush()->SetStyle(bsClear);
        Bmp.Canvas()->Rectangle(0, 0, W, H);
    } else {
        PaintButtonFace(Bmp.Canvas(), F);
    }
    Canvas()->Draw(0, 0, &Bmp);
    // The focus rectangle, 4 pixels in, is not drawn on bsShape buttons.
    if (Focus && FEnabled && FStyle != bsShape)
        Canvas()->DrawFocusRect(TRect(4, 4, W - 4, H - 4));
}

void TLbButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // In automatic drag mode, a left press starts a drag and does not press the button.
    if (Button == mbLeft && Enabled() && FDragMode == dmAutomatic)
        BeginDrag();
    else if (Button == mbLeft && Enabled()) {
        bDown = true;
        if (CanFocus())
            SetFocus();
        Repaint();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TLbButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    const std::shared_ptr<bool> Alive = FAlive;
    // The end of a drag wins over a click. A click needs a press that started on this button.
    if (FDragging && Button == mbLeft) {
        EndDrag(X, Y);
        if (!*Alive)
            return;
    } else if (bDown) {
        Click();
        if (!*Alive)
            return;
    }
    // The press is cleared only after Click, so Click and OnClick run first.
    bDown = false;
    Repaint();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TLbButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (FDragging)
        DragTo(X, Y);
    TCustomControl::MouseMove(Shift, X, Y);
}

void TLbButton::BeginDrag()
{
    if (FDragging)
        return;
    FDragging = true;
    FDragTarget = nullptr;
    FDragAccepted = false;
    FCursorBeforeDrag = Cursor();
    TDragObject* DragObject = nullptr;
    if (OnStartDrag)
        OnStartDrag(this, DragObject);
    FDragSource = DragObject ? static_cast<TObject*>(DragObject) : this;
    SetCursor(crNoDrop);
}

bool TLbButton::DragOver(TObject* Source, TPoint P, TDragState State)
{
    // Without a handler the drop is refused; with one, the answer starts as true and the handler
    // may refuse.
    bool Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, P.X, P.Y, State, Accept);
    return Accept;
}

void TLbButton::DragTo(Integer X, Integer Y)
{
    const TPoint Screen = ClientToScreen(TPoint(X, Y));
    // Only a TLbButton under the pointer can be a target; any other widget gives none.
    TLbButton* Target = dynamic_cast<TLbButton*>(FindControl(QApplication::widgetAt(Screen.X, Screen.Y)));
    // The previous target is told the drag left before another becomes the target.
    if (Target != FDragTarget && FDragTarget)
        FDragTarget->DragOver(FDragSource, FDragTarget->ScreenToClient(Screen), dsDragLeave);
    // A new target gets dsDragEnter, the same one dsDragMove. With no target the drop is refused
    // and the cursor shows crNoDrop.
    const TDragState State = Target == FDragTarget ? dsDragMove : dsDragEnter;
    FDragTarget = Target;
    FDragAccepted = Target && Target->DragOver(FDragSource, Target->ScreenToClient(Screen), State);
    SetCursor(FDragAccepted ? FDragCursor : crNoDrop);
}

// The drop goes to the target that accepted the last position; the end
// event names it, or none.
void TLbButton::EndDrag(Integer X, Integer Y)
{
    const std::shared_ptr<bool> Alive = FAlive;
    // The release point is evaluated first, so the drop goes where the button was let go.
    DragTo(X, Y);
    FDragging = false;
    SetCursor(FCursorBeforeDrag);
    TLbButton* Target = FDragAccepted ? FDragTarget : nullptr;
    FDragTarget = nullptr;
    const TPoint P = Target ? Target->ScreenToClient(ClientToScreen(TPoint(X, Y))) : TPoint(0, 0);
    if (Target && Target->OnDragDrop)
        Target->OnDragDrop(Target, FDragSource, P.X, P.Y);
    // OnEndDrag is skipped when the drop handler destroyed this button.
    if (*Alive && OnEndDrag)
        OnEndDrag(this, Target, P.X, P.Y);
}

void TLbButton::CMMouseEnter(TMessage&)
{
    if (!(Enabled() && Visible() && ParentShowing()))
        return;
    bCursorOnButton = true;
    // Full tint at once: step 8 blends the face fully into the hot-track colour.
    FHotTrackStep = 8;
    Repaint();
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TLbButton::CMMouseLeave(TMessage&)
{
    bCursorOnButton = false;
    // Without slow decease the tint is cleared at once; with it, the suspended ticker resumes and
    // fades it. OnMouseExit fires only while enabled, visible and on a showing parent.
    if (!FSlowDecease) {
        FHotTrackStep = 0;
        Repaint();
    } else if (FThread && FThread->Suspended()) {
        FThread->Resume();
    }
    if (Enabled() && Visible() && ParentShowing() && OnMouseExit)
        OnMouseExit(this);
}

void TLbButton::CMFocusChanged(TMessage&)
{
    Release_Key();
    Repaint();
}

void TLbButton::Release_Key()
{
    // A key held while the focus went elsewhere presses nothing any more.
    if (FKeyDown == 0 || Focused())
        return;
    FKeyDown = 0;
    bDown = false;
}

void TLbButton::CNKeyDown(TWMKey& Message)
{
    // Only Enter or Space on a focused, enabled button presses it; its release in CNKeyUp clicks.
    if ((Message.CharCode == VK_RETURN || Message.CharCode == VK_SPACE) && Enabled() && Focused()) {
        bDown = true;
        FKeyDown = Message.CharCode;
        Repaint();
    }
    TCustomControl::CNKeyDown(Message);
}

void TLbButton::CNKeyUp(TWMKey& Message)
{
    // Only the release of a key this button saw go down clicks it: the
    // release of an Enter that closed a window above must not act here.
    if (Message.CharCode != 0 && Message.CharCode == FKeyDown) {
        FKeyDown = 0;
        const std::shared_ptr<bool> Alive = FAlive;
        Click();
        if (!*Alive)
            return;
        // Repaints after the click, so the released face shows.
        Repaint();
    }
    TCustomControl::CNKeyUp(Message);
}

void TLbButton::CMDialogChar(TCMDialogChar& Message)
{
    // The caption's accelerator key presses and clicks the button; a result of 1 marks the key as
    // handled.
    if (IsAccel(Message.CharCode, Caption()) && Visible() && Enabled() && ParentShowing()) {
        bDown = true;
        Click();
        Message.Result = 1;
        return;
    }
    TCustomControl::CMDialogChar(Message);
}

void TLbButton::CMDialogKey(TCMDialogKey& Message)
{
    const bool Wanted = (Message.CharCode == VK_RETURN && FDefault) || (Message.CharCode == VK_ESCAPE && FCancel);
    // A negative key state means the key is down, so Shift, Ctrl and Alt must all be up.
    const bool NoShift = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
    if (Wanted && NoShift && Visible() && Enabled()) {
        // A focused push button acts on Enter itself; none acts on Escape,
        // which is the Cancel button's wherever the focus is.
        TCustomForm* Form = nullptr;
        // The form is the nearest owner that is a form.
        for (TComponent* O = Owner(); O && !Form; O = O->Owner())
            Form = dynamic_cast<TCustomForm*>(O);
        TWinControl* Focus = Form ? Form->ActiveControl() : nullptr;
        const String Class = Focus ? Focus->ClassName().toUpper() : String();
        // Upper-cased class names with BUTTON but not RADIOBUTTON count as buttons; "TLBBUTTON"
        // counts, "TCHECKBOX" does not. Enter therefore clicks the Default button only when no
        // button has the focus.
        const bool FocusIsButton = Class.contains(QLatin1String("BUTTON")) && !Class.contains(QLatin1String("RADIOBUTTON"));
        if (!FocusIsButton || Message.CharCode == VK_ESCAPE) {
            bDown = true;
            Click();
            Message.Result = 1;
            return;
        }
    }
    TCustomControl::CMDialogKey(Message);
}
