// The time picker drop-down: its time text, the clock face in the pop-up
// with the optional time-of-day picker, and its keys.
#include "grid/dropdown/ExTimePickerDropDown.h"

#include "grid/dropdown/FlagScope.h"

#include <algorithm>

namespace time_picker {

// The separator of every stored time's readers (the sort, the time spin,
// the time editor), so a written time reads back whatever the user's
// locale writes.
Char Separator()
{
    return FormatSettings.TimeSeparator;
}

String TwoDigitText(Integer N)
{
    return N < 10 ? QStringLiteral("0") + QString::number(N) : QString::number(N);
}

// Blanks become zeros.
String BlanksToZeros(String S)
{
    S.replace(QLatin1Char(' '), QLatin1Char('0'));
    return S;
}

} // namespace time_picker


TExTimePickerDropDown::TExTimePickerDropDown(TComponent* AOwner)
    : TExCustomDropDown(AOwner), FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>())
{
}

TExTimePickerDropDown::~TExTimePickerDropDown() = default;

void TExTimePickerDropDown::AfterConstruction()
{
    TExCustomDropDown::AfterConstruction();
    FShowTimePicker = false;
    SetEditorEnabled(false);
    SetDropDownEnabled(true);
    FShowSeconds = true;
    {
        TFlagScope Internal(FInternalCall);
        SetEditMask(TimeMask());
        const String Zero = QStringLiteral("00");
        const Char Sep = time_picker::Separator();
        SetPlainText(Zero + Sep + Zero + Sep + Zero);
    }
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
}

void TExTimePickerDropDown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FExWatch)
        FExWatch = nullptr;
    if (AComponent == FPanelCtrl)
        FPanelCtrl = nullptr;
    if (AComponent == FDateTimePicker)
        FDateTimePicker = nullptr;
}

// ---------------------------------------------------------------- the time and its text

String TExTimePickerDropDown::TimeMask() const
{
    const Char Sep = time_picker::Separator();
    return FShowSeconds ? QStringLiteral("!90") + Sep + QStringLiteral("00") + Sep + QStringLiteral("00;1; ")
                        : QStringLiteral("!90") + Sep + QStringLiteral("00;1; ");
}

String TExTimePickerDropDown::FormatTimeText(TDateTime Value) const
{
    const TTimeParts P = DecodeTimeParts(Value);
    const Char Sep = time_picker::Separator();
    String S = time_picker::TwoDigitText(P.Hour) + Sep + time_picker::TwoDigitText(P.Minute);
    if (FShowSeconds)
        S += Sep + time_picker::TwoDigitText(P.Second);
    return S;
}

void TExTimePickerDropDown::SetTime(TDateTime Value)
{
    FTyping = false;
    if (Value == FTime)
        return;
    FTime = Value;
    {
        TFlagScope Internal(FInternalCall);
        SetPlainText(FormatTimeText(Value));
    }
    if (!DroppedDown())
        return;
    if (FExWatch)
        FExWatch->SetTime(Value);
    if (FShowTimePicker && FDateTimePicker)
        FDateTimePicker->SetTime(Value);
}

void TExTimePickerDropDown::SetShowSeconds(bool Value)
{
    if (Value == FShowSeconds)
        return;
    FShowSeconds = Value;
    {
        TFlagScope Internal(FInternalCall);
        SetEditMask(String());
        SetPlainText(String());
        SetEditMask(TimeMask());
    }
    // Another value first, so that the text is written anew in its form.
    const TDateTime Old = FTime;
    FTime = Old + 1;
    SetTime(Old);
}

void TExTimePickerDropDown::TimeChanged()
{
    if (OnTimeChange)
        OnTimeChange(this);
}

void TExTimePickerDropDown::SetPart(Integer Part, Byte Value)
{
    TTimeParts P = DecodeTimeParts(FTime);
    Word* Field = Part == 0 ? &P.Hour : Part == 1 ? &P.Minute : &P.Second;
    const Integer Limit = Part == 0 ? 23 : 59;
    if (Value == *Field || Value > Limit)
        return;
    *Field = Value;
    SetTime(EncodeTime(P.Hour, P.Minute, P.Second, P.MSec));
    TimeChanged();
}

void TExTimePickerDropDown::SetHourPart(Byte Value)
{
    SetPart(0, Value);
}

void TExTimePickerDropDown::SetMinutePart(Byte Value)
{
    SetPart(1, Value);
}

void TExTimePickerDropDown::SetSecondPart(Byte Value)
{
    SetPart(2, Value);
}

// ---------------------------------------------------------------- typed text

bool TExTimePickerDropDown::ReadTimeText(const String& Text, TDateTime& Value) const
{
    return TryReadTimeOfDay(Text, time_picker::Separator(), FShowSeconds ? ttsRequired : ttsNone, Value);
}

bool TExTimePickerDropDown::HasTimeFields(const String& Text) const
{
    const QStringList Fields = Text.split(time_picker::Separator());
    return Fields.size() == FieldCount() && std::all_of(Fields.begin(), Fields.end(), [](const String& Field) {
               const String T = Field.trimmed();
               return !T.isEmpty() && T.size() <= 2 && std::all_of(T.begin(), T.end(), [](QChar C) {
                   return C >= u'0' && C <= u'9';
               });
           });
}

bool TExTimePickerDropDown::IsTimeText(const String& Text) const
{
    TDateTime Value;
    return ReadTimeText(Text, Value);
}

Integer TExTimePickerDropDown::TypingPosition(Integer Caret) const
{
    // A caret before a separator types into the field after it.
    const Integer At = Caret % 3 == 2 ? Caret + 1 : Caret;
    return At < 3 * FieldCount() - 1 ? At : -1;
}

String TExTimePickerDropDown::CompletedText(bool AtEnd) const
{
    String T = EditText();
    if (T.size() != 3 * FieldCount() - 1)
        return T;
    Integer Rest = FRun.NextField;
    if (!FRun.Digits.isEmpty() && FRun.Digits.size() <= 2) {
        for (const auto& [Pos, Old] : FRun.Spilt)
            T[Pos] = Old;
        T.replace(3 * FRun.Field, 2, time_picker::TwoDigitText(FRun.Digits.trimmed().toInt()));
        Rest = FRun.Field + 1;
    }
    if (AtEnd)
        for (Integer F = Rest; F < FieldCount(); ++F)
            T.replace(3 * F, 2, QStringLiteral("00"));
    return T;
}

String TExTimePickerDropDown::TypedText() const
{
    return TypingGoesOn() && FRun.Separated ? CompletedText(true) : GetText();
}

bool TExTimePickerDropDown::TypingSpoilt() const
{
    return TypingGoesOn() && FRun.Spoilt;
}

void TExTimePickerDropDown::ShowOpenField(bool AtEnd)
{
    SetPlainText(CompletedText(AtEnd));
    FRun.Spilt.clear();
    // Past the field's separator: the mask puts no caret before one.
    SetSelStart(std::min<Integer>(3 * FRun.Field + 3, 3 * FieldCount() - 1));
    SetSelLength(0);
}

void TExTimePickerDropDown::TypeSeparator()
{
    // "12::", three digits for a field, or a time typed field by field
    // that began after the hours.
    if (FRun.Digits.isEmpty() || FRun.Digits.size() > 2 || (!FRun.Separated && FRun.Field != 0)) {
        FRun.Spoilt = true;
        return;
    }
    const Integer Next = FRun.Field + 1;
    // The fields left out show 0 at once, as Enter takes them.
    SetPlainText(CompletedText(true));
    SetSelStart(Next < FieldCount() ? 3 * Next : 3 * FieldCount() - 1);
    SetSelLength(0);
    FRun.NextField = Next;
    FRun.Field = -1;
    FRun.Digits.clear();
    FRun.Spilt.clear();
    FRun.Separated = true;
}

void TExTimePickerDropDown::TypeFieldDigit(Char Ch)
{
    if (FRun.Field < 0)
        FRun.Field = FRun.NextField;
    FRun.Digits += Ch;
    if (FRun.Field >= FieldCount() || FRun.Digits.size() > 2)
        FRun.Spoilt = true;
    else
        ShowOpenField(true);
}

void TExTimePickerDropDown::TypingBegins()
{
    if (FTyping)
        return;
    FTyping = true;
    FTimeBeforeTyping = FTime;
}

bool TExTimePickerDropDown::NoteDigit(Char Ch)
{
    const Integer At = TypingPosition(SelStart());
    const String Shown = EditText();
    if (At < 0 || At >= Shown.size()) {
        // Past the last field: nowhere to show it.
        FRun.Spoilt = true;
        return false;
    }
    if (FRun.Digits.isEmpty()) {
        FRun.Field = At / 3;
    } else if (At / 3 != FRun.Field) {
        if (FRun.BeganInside) {
            // A field typed from inside takes the digits whole, as a
            // separator after them would; a third one is no field.
            FRun.Digits += Ch;
            if (FRun.Digits.size() > 2)
                FRun.Spoilt = true;
            else
                ShowOpenField(false);
            return false;
        }
        FRun.Spilt.emplace_back(At, Shown[At]);
    }
    FRun.Digits += Ch;
    return true;
}

void TExTimePickerDropDown::ShowTimeBeforeTyping(Integer Caret)
{
    MessageBeep(0);
    FTime = FTimeBeforeTyping;
    TFlagScope Internal(FInternalCall);
    SetPlainText(FormatTimeText(FTime));
    SetSelStart(Caret);
    SetSelLength(0);
}

void TExTimePickerDropDown::WMChar(TWMKey& Message)
{
    const Char Ch(char16_t(Message.CharCode));
    // A blank stands for a digit left out (" 9" for the hour).
    const bool Digit = (Ch >= u'0' && Ch <= u'9') || Ch == u' ';
    const bool Separator = Ch == time_picker::Separator();
    if (!EditorEnabled() || ReadOnly()) {
        TExCustomDropDown::WMChar(Message);
        return;
    }
    TypingBegins();
    if (!Digit && !Separator) {
        TExCustomDropDown::WMChar(Message);
        return;
    }
    if (!TypingGoesOn() || SelStart() != FRun.Caret || SelLength() > 0) {
        FRun = TTypedRun();
        FRun.BeganInside = SelStart() % 3 != 0;
    }
    const Integer Caret = SelStart();
    const bool WasSpoilt = FRun.Spoilt;
    if (WasSpoilt || FRun.Separated || (Separator && !FRun.Digits.isEmpty())) {
        // Typed here, the key press events first, as for every typed
        // character: a spoilt typing takes no more keys, a whole time
        // typed field by field shows what Enter takes.
        if (!DoKeyPress(Message) && Message.CharCode == Ch.unicode()) {
            if (WasSpoilt)
                MessageBeep(0);
            else if (Separator)
                TypeSeparator();
            else
                TypeFieldDigit(Ch);
        }
        Message.CharCode = 0;
    } else if (Digit && !NoteDigit(Ch)) {
        // Typed here already, or nowhere.
        DoKeyPress(Message);
        Message.CharCode = 0;
    } else {
        // The mask types a digit; a separator before any digit moves on.
        TExCustomDropDown::WMChar(Message);
    }
    // A typing that turns out no time shows the time from before it, which
    // Enter then keeps.
    if (FRun.Spoilt && !WasSpoilt)
        ShowTimeBeforeTyping(Caret);
    FRun.Text = EditText();
    FRun.Caret = SelStart();
}

void TExTimePickerDropDown::TypedTimeEnds()
{
    TDateTime Value;
    if (TypingSpoilt() || !ReadTimeText(TypedText(), Value))
        Value = FTyping ? FTimeBeforeTyping : FTime;
    FTime = Value;
    FTyping = false;
    FRun = TTypedRun();
    TFlagScope Internal(FInternalCall);
    if (GetText() != FormatTimeText(Value))
        SetPlainText(FormatTimeText(Value));
}

void TExTimePickerDropDown::ShowTextNotTyped(const String& Text)
{
    FTyping = false;
    FRun = TTypedRun();
    SetPlainText(Text);
}

void TExTimePickerDropDown::DoExit()
{
    TypedTimeEnds();
    TExCustomDropDown::DoExit();
}

void TExTimePickerDropDown::Change()
{
    TExCustomDropDown::Change();
    if (FInternalCall)
        return;
    const String Text = GetText().trimmed();
    // A complete text: hh sep mm, or hh sep mm sep ss with seconds.
    if (Text.size() != (FShowSeconds ? 8 : 5))
        return;
    TDateTime Value;
    if (!ReadTimeText(time_picker::BlanksToZeros(Text), Value)) {
        // A typed time past the clock (hour 24, minute 60): the time and
        // the text stay, and the user is told.
        if (FTyping && HasTimeFields(time_picker::BlanksToZeros(Text)))
            TypedTimePastTheClock();
        return;
    }
    FTime = Value;
    const TTimeParts P = DecodeTimeParts(Value);
    const String Formatted = FormatTimeText(Value);
    if (Formatted != GetText() && P.Minute == 0 && P.Second == 0) {
        TFlagScope Internal(FInternalCall);
        SetPlainText(Formatted);
    }
}

void TExTimePickerDropDown::TypedTimePastTheClock()
{
    throw EConvertError(STimeEncodeError);
}

void TExTimePickerDropDown::KeyDown(Word& Key, TShiftState Shift)
{
    if (Key == VK_DELETE && EditorEnabled())
        TypingBegins();
    TExCustomDropDown::KeyDown(Key, Shift);
    if (Key == VK_RETURN)
        TypedTimeEnds();
    if (Key != VK_UP && Key != VK_DOWN)
        return;
    if (GetKeyState(VK_MENU) < 0 || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl))
        return;
    const Integer Caret = SelStart();
    const String Text = GetText();
    const Char Sep = time_picker::Separator();
    const Integer P1 = Integer(Text.indexOf(Sep)) + 1;
    const Integer P2 = Integer(Text.mid(P1).indexOf(Sep)) + 1;
    const TTimeParts P = DecodeTimeParts(FTime);
    const bool Up = Key == VK_UP;
    const auto Step = [Up](Integer V, Integer Max) { return Byte(Up ? (V == 0 ? Max : V - 1) : (V == Max ? 0 : V + 1)); };
    if (Caret < P1)
        SetHourPart(Step(P.Hour, 23));
    else if (P2 > 0 && Caret - P1 >= P2 && FShowSeconds)
        SetSecondPart(Step(P.Second, 59));
    else
        SetMinutePart(Step(P.Minute, 59));
    SetSelStart(Caret);
    SetSelLength(0);
}

// ---------------------------------------------------------------- style

void TExTimePickerDropDown::SetComponentStyle(TQVXStyle AStyle)
{
    TExCustomDropDown::SetComponentStyle(AStyle);
    ApplyWatchComponentStyle(FWatchAppearance.get(), AStyle);
}

// ---------------------------------------------------------------- the pop-up

void TExTimePickerDropDown::CreateDropDownForm()
{
    TExCustomDropDown::CreateDropDownForm();
    if (!FPanelCtrl) {
        FPanelCtrl = new TPanel(this);
        FPanelCtrl->SetParent(DropDownForm());
        FPanelCtrl->SetBevelOuter(bvNone);
        FPanelCtrl->SetBevelInner(bvNone);
        FPanelCtrl->SetBorderWidth(0);
    }
    FPanelCtrl->SetBounds(0, 0, FPanelCtrl->Width(), 180);
    if (!FExWatch) {
        FExWatch = new TExWatch(this);
        FExWatch->SetParent(FPanelCtrl);
    }
    FExWatch->SetAlign(alClient);
    SetControl(FPanelCtrl);
}

void TExTimePickerDropDown::DoBeforeDropDown()
{
    TExCustomDropDown::DoBeforeDropDown();
    FTextAtOpening = RawText();
    FTimeAtOpening = FTime;
    TDropDownForm* Form = DropDownForm();
    if (!Form || !FPanelCtrl || !FExWatch)
        return;
    FPanelCtrl->SetAlign(alNone);
    FPanelCtrl->SetBounds(0, 0, 170, 170);
    Form->SetWidth(Form->Width() + 1);
    Form->SetWidth(Form->Width() - 1);
    Form->SetCancelOnDeActivate(false);
    FPanelCtrl->SetColor(DropDownColor());
    FExWatch->SetAppearance(FWatchAppearance.get());
    FExWatch->SetSettings(FWatchSettings.get());
    FExWatch->SetShowAMPM(FShowWatchAMPM);
    FExWatch->SetShowNumbers(FShowWatchNumbers);
    FExWatch->SetAnimation(FAnimation);
    FExWatch->SetAnimationFactor(FAnimationFactor);
    FExWatch->OnChange = nullptr;
    if (!FWatchSettings->Auto())
        FExWatch->SetTime(FTime);
    FExWatch->OnChange = [this](TObject* Sender) { WatchChanged(Sender); };
    ShowPicker();
    // The pop-up takes the panel's size as it stands now.
    SetControl(nullptr);
    SetControl(FPanelCtrl);
}

void TExTimePickerDropDown::ShowPicker()
{
    if (!FShowTimePicker) {
        if (FDateTimePicker)
            FDateTimePicker->SetVisible(false);
        return;
    }
    if (!FDateTimePicker) {
        FDateTimePicker = new TDateTimePicker(this);
        FDateTimePicker->SetParent(FPanelCtrl);
        FDateTimePicker->SetKind(dtkTime);
    }
    FDateTimePicker->OnChange = nullptr;
    FDateTimePicker->SetAlign(alBottom);
    FDateTimePicker->SetVisible(true);
    FDateTimePicker->SetTime(FTime);
    FDateTimePicker->BringToFront();
    FDateTimePicker->OnChange = [this](TObject* Sender) { PickerChange(Sender); };
    FDateTimePicker->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { ControlKeyDown(Key, Shift); };
    FDateTimePicker->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { ControlKeyUp(Key, Shift); };
    FDateTimePicker->OnKeyPress = [this](TObject*, Char& Key) { ControlKeyPress(Key); };
    FDateTimePicker->SetFormat(FShowSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    FPanelCtrl->SetHeight(FDateTimePicker->Height() + 170);
}

void TExTimePickerDropDown::WatchChanged(TObject*)
{
    if (!FExWatch)
        return;
    const TDateTime WatchTime = FExWatch->Time();
    if (FDateTimePicker && FShowTimePicker && FDateTimePicker->Time() != Frac(WatchTime)) {
        FDateTimePicker->SetTime(WatchTime);
        TimeChanged();
    }
    SetTime(WatchTime);
}

void TExTimePickerDropDown::PickerChange(TObject*)
{
    if (FDateTimePicker && FExWatch && !FWatchSettings->Auto())
        FExWatch->SetTime(FDateTimePicker->Time());
}

void TExTimePickerDropDown::DoHideDropDown(bool Cancel)
{
    if (!Cancel) {
        // Enter on the closed pop-up keeps the typed time, not the clock
        // face's from the last opening.
        const bool WasOpen = DroppedDown();
        TExCustomDropDown::DoHideDropDown(false);
        if (FExWatch && WasOpen)
            SetTime(FExWatch->Time());
        return;
    }
    // The clock face's changes reach Time while the pop-up is open, and the
    // base puts back the text of the last SetText, which SetTime does not
    // renew: Time and the text from before the opening are put back.
    const bool WasOpen = DroppedDown();
    {
        TFlagScope Cancelling(FCancelling), Internal(FInternalCall);
        TExCustomDropDown::DoHideDropDown(true);
        if (WasOpen) {
            FTime = FTimeAtOpening;
            SetPlainText(FTextAtOpening);
        }
    }
    if (FExWatch)
        FExWatch->SetTime(FTime);
}

void TExTimePickerDropDown::DropDownClosed()
{
    TExCustomDropDown::DropDownClosed();
    // Cancelling closes through here as well: the clock face is set back
    // to Time first, so Time keeps its value.
    if (FExWatch && !FCancelling)
        SetTime(FExWatch->Time());
}

// ---------------------------------------------------------------- keys of the pop-up

bool TExTimePickerDropDown::PassesToEdit(Word Key, TShiftState Shift)
{
    const bool ClockKey = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
    return !ClockKey || Shift.Contains(ssAlt);
}

void TExTimePickerDropDown::FormKeyDown(Word& Key, TShiftState Shift)
{
    if (PassesToEdit(Key, Shift))
        TExCustomDropDown::FormKeyDown(Key, Shift);
    if (DropDownForm() && DropDownForm()->Visible() && FExWatch)
        FExWatch->HandleKey(Key);
}

void TExTimePickerDropDown::FormKeyUp(Word& Key, TShiftState Shift)
{
    if (PassesToEdit(Key, Shift))
        TExCustomDropDown::FormKeyUp(Key, Shift);
}

void TExTimePickerDropDown::ControlKeyDown(Word& Key, TShiftState Shift)
{
    if (PassesToEdit(Key, Shift))
        TExCustomDropDown::ControlKeyDown(Key, Shift);
}

void TExTimePickerDropDown::ControlKeyUp(Word& Key, TShiftState Shift)
{
    if (PassesToEdit(Key, Shift))
        TExCustomDropDown::ControlKeyUp(Key, Shift);
}
