/*
 * Wraps the native date picker so that, in the combined date-and-time kind, a second picker of its
 * own class shows the time beside the date. TExDateTimePicker creates that time part on demand,
 * lays it out from the width of its text and destroys it when the kind changes. Every set value is
 * cut to whole seconds. Font, color, enabled and check-box state are copied from the outer picker
 * to the time part, and the time part's key, change and click events are forwarded back. An
 * attached label follows the picker's enabled state, visibility, focus, parent and font.
 */
#include "grid/base/ExDateTimePicker.h"

#include "grid/base/ExStyleIF.h"
#include "rtl/Themes.h"

#include <cmath>

namespace {

// The value with its time cut to whole seconds.
TDateTime WholeSeconds(TDateTime Value)
{
    Word H, M, S, Ms;
    // DecodeTime yields the time of day from the fraction, dropping milliseconds when it is
    // encoded again.
    DecodeTime(Value, H, M, S, Ms);
    const TDateTime Day = std::trunc(Value);
    const TDateTime Time = EncodeTime(H, M, S, 0);
    // A negative TDateTime keeps its time as the magnitude of the fraction, so the time is
    // subtracted from the day below zero.
    return Day >= 0 ? Day + Time : Day - Time;
}

} // namespace

// ---------------------------------------------------------------- TCustomDateTimePicker

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner) : TEsgFlatPicker(AOwner, false, clBlack) {}

void TCustomDateTimePicker::SetAutoTab(bool Value)
{
    FAutoTab = Value;
}

bool TCustomDateTimePicker::IsMetro() const
{
    // A time part inside another picker never counts as metro, even with FMetroStyle set.
    return FMetroStyle && !IsInnerPicker();
}

Integer TCustomDateTimePicker::MetroFillLeft() const
{
    // With ClientWidth 120 and FButtonWidth 17 the fill starts at 99.
    return ClientWidth() - FButtonWidth - 4;
}

void TCustomDateTimePicker::DrawOverMetroFill(TCanvas* Canvas)
{
    // With Ctl3D on, no flat outline is drawn over the fill.
    if (Ctl3D())
        return;
    DrawFlatOutline(Canvas);
    if (!IsThemeActive()) {
        // A second outline one pixel inside.
        Canvas->Polyline({TPoint(1, Height() - 2), TPoint(1, 1), TPoint(Width() - 2, 1), TPoint(Width() - 2, Height() - 2),
                          TPoint(1, Height() - 2)});
    }
}

void TCustomDateTimePicker::FieldFilled(bool Last)
{
    // The last field has no next field to move to.
    if (FAutoTab && !Last)
        SelectNextField();
}

// ---------------------------------------------------------------- TExDateTimePicker

TExDateTimePicker::TExDateTimePicker(TComponent* AOwner)
    : TCustomDateTimePicker(AOwner), TLabelledControl(this), FFocusTimer(new TTimer(this))
{
    FFocusTimer->SetEnabled(false);
    FFocusTimer->SetInterval(20);
    // The timer only switches itself off after one tick; CNNotify starts it.
    FFocusTimer->OnTimer = [this](TObject*) { FFocusTimer->SetEnabled(false); };
    SetBorderStyle(bsSingle);
    SetCtl3D(true);
    // Gives CNNotify a starting day to compare the first change against.
    FNotifiedDay = TDateTimePicker::Date();
    // Creates the time part, since FKind starts as dkDateTime.
    CreateTimePicker();
    UpdateTimePicker();
}

TExDateTimePicker::~TExDateTimePicker() = default;

bool TExDateTimePicker::Loading() const
{
    return ComponentState().Contains(csLoading);
}

String TExDateTimePicker::Version() const
{
    return VersionText(0x01020000);
}

void TExDateTimePicker::SetKind(TExDateTimeKind Value)
{
    if (Value == FKind)
        return;
    FKind = Value;
    // Both dkDate and dkDateTime run the native control as a date picker, and the time is shown by
    // the time part.
    TDateTimePicker::SetKind(Value == dkTime ? dtkTime : dtkDate);
    if (Value == dkDateTime)
        CreateTimePicker();
    // When the kind is no longer dkDateTime, this destroys the time part.
    UpdateTimePicker();
}

TDateTime TExDateTimePicker::DateTime()
{
    // Copies the time part's time into the native control first, so reading changes the control's
    // value and cannot be const.
    if (FTimePicker)
        TDateTimePicker::SetTime(FTimePicker->Time());
    return TDateTimePicker::DateTime();
}

void TExDateTimePicker::SetDateTime(TDateTime Value)
{
    const TDateTime V = WholeSeconds(Value);
    // The native control and the time part both get the same cut value.
    TCustomDateTimePicker::SetDateTime(V);
    // Makes sure a dkDateTime picker has a time part before it is written to.
    CreateTimePicker();
    if (FTimePicker)
        FTimePicker->SetDateTime(V);
}

void TExDateTimePicker::SetDate(TDateTime Value)
{
    const TDateTime Shown = WholeSeconds(DateTime());
    // Keeps the day of Value and the time of day now shown, e.g. Value 45000.9 with shown 44000.25
    // gives 45000.25.
    SetDateTime(std::trunc(Value) + std::fabs(Shown - std::trunc(Shown)));
}

TDateTime TExDateTimePicker::Time() const
{
    // Only dkDateTime with a time part reads the time from the time part.
    return FKind == dkDateTime && FTimePicker ? FTimePicker->Time() : TDateTimePicker::Time();
}

void TExDateTimePicker::SetTime(TDateTime Value)
{
    TDateTimePicker::SetTime(Value);
    UpdateTimePicker();
}

void TExDateTimePicker::SetTimeFormat(const String& Value)
{
    if (FTimePicker)
        FTimePicker->SetFormat(Value);
    if (FKind == dkTime)
        SetFormat(Value);
    FTimeFormat = Value;
    UpdateTimePicker();
}

void TExDateTimePicker::SetAutoTab(bool Value)
{
    TCustomDateTimePicker::SetAutoTab(Value);
    // The time part follows the same AutoTab setting.
    if (FTimePicker)
        FTimePicker->SetAutoTab(Value);
}

void TExDateTimePicker::SetBorderStyle(TBorderStyle Value)
{
    TCustomDateTimePicker::SetBorderStyle(Value);
    Invalidate();
    UpdateTimePicker();
}

// ---------------------------------------------------------------- the time part

void TExDateTimePicker::CreateTimePicker()
{
    // Only dkDateTime has a time part, and at most one is created.
    if (FKind != dkDateTime || FTimePicker)
        return;
    FTimePicker = new TCustomDateTimePicker(this);
    FTimePicker->SetParent(this);
    // These are provisional bounds, hidden until UpdateTimePicker places and shows it.
    FTimePicker->SetBounds(0, 0, 90, 17);
    FTimePicker->SetVisible(false);
    FTimePicker->SetEnabled(Enabled());
    FTimePicker->TDateTimePicker::SetKind(dtkTime);
    FTimePicker->SetAutoTab(AutoTab());
    // Keys typed in the time part run the outer picker's KeyDown.
    FTimePicker->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); };
    // A time change raises both OnChange and OnTimeChange with the outer picker as sender.
    FTimePicker->OnChange = [this](TObject*) {
        if (OnChange)
            OnChange(this);
        if (OnTimeChange)
            OnTimeChange(this);
    };
    FTimePicker->OnClick = [this](TObject*) { Click(); };
}

TRect TExDateTimePicker::TimePickerBounds(Integer TimeWidth) const
{
    // Vista or later with common controls 6 and the theme functions bound;
    // no bevels here, so b is 0.
    const Integer A = TimeWidth;
    // Right-aligned; e.g. Width 200 and TimeWidth 91 without a theme give left 88, top 2, height
    // Height minus 4.
    if (!IsThemeActive())
        return Bounds(Width() - A - 21, 2, A, Height() - 4);
    if (IsMetro())
        return Bounds(Width() - A - 21, 1, A, Height() - 2);
    // A themed picker that is not metro leaves 34 pixels on the right instead of 21.
    return Bounds(Width() - A - 34, 1, A, Height() - 2);
}

void TExDateTimePicker::UpdateTimePicker()
{
    if (!FTimePicker)
        return;
    FTimePicker->SetParent(this);
    FTimePicker->SetColor(Color());
    // With a check box, the time part is enabled only while the box is checked.
    FTimePicker->SetEnabled(Enabled() && (Checked() || !ShowCheckbox()));
    const bool Shown = FKind == dkDateTime;
    FTimePicker->SetVisible(Shown);
    FTimePicker->TDateTimePicker::SetDateTime(TDateTimePicker::DateTime());
    // The format is set before Text is measured below, so the width fits the new format.
    FTimePicker->SetFormat(FTimeFormat);
    FTimePicker->Font()->Assign(Font());
    if (!Shown) {
        // Any kind other than dkDateTime frees the time part and clears the pointer.
        delete FTimePicker;
        FTimePicker = nullptr;
        return;
    }
    TBitmap Measure(1, 1);
    Measure.Canvas()->Font()->Assign(Font());
    // Measures the text in the picker's font on a 1x1 bitmap and adds 31, e.g. text width 60 gives
    // width 91.
    FTimePicker->SetBoundsRect(TimePickerBounds(Measure.Canvas()->TextWidth(FTimePicker->Text()) + 31));
}

void TExDateTimePicker::ApplyCheckToTimePicker()
{
    if (FTimePicker)
        FTimePicker->SetEnabled(Enabled() && Checked());
}

// ---------------------------------------------------------------- keys and notifications

bool TExDateTimePicker::EndTyping()
{
    // Called first so the date's typing is always ended, whatever the time part returns.
    const bool DateShown = TCustomDateTimePicker::EndTyping();
    // True only when both the date and any time part end typing with true.
    return (!FTimePicker || FTimePicker->EndTyping()) && DateShown;
}

void TExDateTimePicker::FieldFilled(bool Last)
{
    // Non-last fields and the time-only kind keep the plain AutoTab step.
    if (FKind == dkTime || !Last) {
        TCustomDateTimePicker::FieldFilled(Last);
        return;
    }
    // The date's last field moves focus into the time part, and only with AutoTab.
    if (AutoTab() && FTimePicker && FTimePicker->CanFocus())
        FTimePicker->SetFocus();
}

void TExDateTimePicker::CNNotify(TWMNotify& Message)
{
    if (Message.NMHdr->code == DTN_DATETIMECHANGE && ShowCheckbox() &&
        !ComponentState().Contains(csDesigning)) {
        const auto* Change = reinterpret_cast<const TNMDateTimeChange*>(Message.NMHdr);
        // GDT_NONE means the check box was cleared; FIgnoreTimePickerCheck skips one update after
        // DTMSetSystemTime already set the state.
        if (!FIgnoreTimePickerCheck && FTimePicker)
            FTimePicker->SetEnabled(Enabled() && Checked() && Change->dwFlags != GDT_NONE);
        // The skip holds for one notification only.
        FIgnoreTimePickerCheck = false;
        const TDateTime Day = TDateTimePicker::Date();
        // Only a valid value whose day differs from the last notified day starts the focus timer.
        if (Change->dwFlags == GDT_VALID && Day != FNotifiedDay)
            FFocusTimer->SetEnabled(true);
        FNotifiedDay = Day;
    }
    TCustomDateTimePicker::CNNotify(Message);
}

void TExDateTimePicker::DTMSetSystemTime(TMessage& Message)
{
    TCustomDateTimePicker::DTMSetSystemTime(Message);
    if (!ShowCheckbox() || !FTimePicker)
        return;
    ApplyCheckToTimePicker();
    if (Message.WParam == GDT_VALID)
        FIgnoreTimePickerCheck = FTimePicker->Enabled();
}

// ---------------------------------------------------------------- layout and state

void TExDateTimePicker::PaintOver(TCanvas* Canvas)
{
    // The first paint lays out the time part once, with the final size and theme.
    if (FFirstRun) {
        FFirstRun = false;
        UpdateTimePicker();
    }
    TCustomDateTimePicker::PaintOver(Canvas);
}

void TExDateTimePicker::WMSize(TWMSize& Message)
{
    TCustomDateTimePicker::WMSize(Message);
    // The time part's bounds depend on Width and Height.
    UpdateTimePicker();
}

void TExDateTimePicker::SetEnabled(bool Value)
{
    TCustomDateTimePicker::SetEnabled(Value);
    // While loading, label and time part are left for Loaded.
    if (!Loading()) {
        LabelFollowEnabled();
        UpdateTimePicker();
    }
}

void TExDateTimePicker::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    TCustomDateTimePicker::SetBounds(ALeft, ATop, AWidth, AHeight);
    // The label is only moved once it exists and has a parent.
    if (PickerLabel() && PickerLabel()->Parent())
        UpdateLabel();
}

void TExDateTimePicker::SetParent(TWinControl* AParent)
{
    TCustomDateTimePicker::SetParent(AParent);
    LabelFollowParent();
}

void TExDateTimePicker::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomDateTimePicker::Notification(AComponent, Operation);
    LabelNotification(AComponent, Operation);
}

void TExDateTimePicker::Loaded()
{
    TCustomDateTimePicker::Loaded();
    if (!ComponentState().Contains(csDesigning)) {
        CreateTimePicker();
        UpdateTimePicker();
        // Applies the unchecked state from loading again and disables the time part to match it.
        if (ShowCheckbox() && !Checked()) {
            SetChecked(false);
            if (FTimePicker)
                FTimePicker->SetEnabled(false);
        }
    }
    LabelFollowEnabled();
    UpdateLabel();
    // FParentFnt decides LabelFontInUse, so the label is updated again after it is set.
    FParentFnt = ParentFont();
    UpdateLabel();
}

void TExDateTimePicker::CMEnter(TMessage& Message)
{
    TCustomDateTimePicker::CMEnter(Message);
    if (!Loading())
        LabelShowFocus(true);
}

void TExDateTimePicker::CMExit(TMessage& Message)
{
    TCustomDateTimePicker::CMExit(Message);
    if (!Loading())
        LabelShowFocus(false);
}

void TExDateTimePicker::CMEnabledChanged(TMessage& Message)
{
    TCustomDateTimePicker::CMEnabledChanged(Message);
    LabelFollowEnabled();
}

void TExDateTimePicker::CMVisibleChanged(TMessage& Message)
{
    TCustomDateTimePicker::CMVisibleChanged(Message);
    LabelFollowVisible();
}

void TExDateTimePicker::CMColorChanged(TMessage& Message)
{
    TCustomDateTimePicker::CMColorChanged(Message);
    UpdateTimePicker();
}

void TExDateTimePicker::CMFontChanged(TMessage& Message)
{
    TCustomDateTimePicker::CMFontChanged(Message);
    // Keeps the time part's text in the same font as the date.
    if (FTimePicker)
        FTimePicker->Font()->Assign(Font());
    UpdateLabel();
}

void TExDateTimePicker::CMParentFontChanged(TMessage& Message)
{
    TCustomDateTimePicker::CMParentFontChanged(Message);
    UpdateLabel();
}

TFont* TExDateTimePicker::LabelFontInUse() const
{
    // With FParentFnt the label uses the picker's own font instead of LabelFont.
    return FParentFnt ? Font() : LabelFont();
}

void TExDateTimePicker::LabelMade(TLabel* Label)
{
    // Label clicks reach OnLabelClick with the label as sender.
    Label->OnClick = [this](TObject* Sender) {
        if (OnLabelClick)
            OnLabelClick(Sender);
    };
    Label->OnDblClick = [this](TObject* Sender) {
        if (OnLabelDblClick)
            OnLabelDblClick(Sender);
    };
}
