#pragma once
// The time picker drop-down: a masked edit for a time of day (hours,
// minutes and, optionally, seconds joined by the time separator of the
// format settings, which the readers of stored times read)
// whose pop-up holds a clock face and, on request, a time-of-day picker.
// The value is Time; the text follows it.
#include "grid/dropdown/ExDropDown.h"
#include "grid/dropdown/ExWatch.h"
#include "rtl/ComCtrls.h"

#include <utility>
#include <vector>

class TExTimePickerDropDown : public TExCustomDropDown {
public:
    explicit TExTimePickerDropDown(TComponent* AOwner);
    ~TExTimePickerDropDown() override;
    // Its defaults and first text, after the drop-down's construction steps.
    void AfterConstruction() override;

    bool Animation() const { return FAnimation; }
    void SetAnimation(bool Value) { FAnimation = Value; }
    Integer AnimationFactor() const { return FAnimationFactor; }
    void SetAnimationFactor(Integer Value) { FAnimationFactor = Value; }
    TWatchSettings* WatchSettings() const { return FWatchSettings.get(); }
    void SetWatchSettings(TWatchSettings* Value) { FWatchSettings->Assign(Value); }
    TWatchAppearance* WatchAppearance() const { return FWatchAppearance.get(); }
    void SetWatchAppearance(TWatchAppearance* Value) { FWatchAppearance->Assign(Value); }
    TDateTime Time() const { return FTime; }
    void SetTime(TDateTime Value);
    bool ShowWatchAMPM() const { return FShowWatchAMPM; }
    void SetShowWatchAMPM(bool Value) { FShowWatchAMPM = Value; }
    bool ShowWatchNumbers() const { return FShowWatchNumbers; }
    void SetShowWatchNumbers(bool Value) { FShowWatchNumbers = Value; }
    bool ShowTimePicker() const { return FShowTimePicker; }
    void SetShowTimePicker(bool Value) { FShowTimePicker = Value; }
    bool ShowSeconds() const { return FShowSeconds; }
    void SetShowSeconds(bool Value);

    // One part of Time replaced; nothing for the current value or one out
    // of range, else OnTimeChange.
    void SetHourPart(Byte Value);
    void SetMinutePart(Byte Value);
    void SetSecondPart(Byte Value);

    // Two-digit parts joined by the format settings' time separator.
    String FormatTimeText(TDateTime Value) const;
    // Text is a time of day in the control's form (TryReadTimeOfDay with
    // the format settings' time separator, seconds exactly when
    // ShowSeconds).
    bool IsTimeText(const String& Text) const;
    // The text as the typing means it: once a separator ended a field, a
    // whole time is being typed field by field, and the field still open
    // takes its digits as the others did, the fields after it 0.
    String TypedText() const;
    // The typing is no time: digits typed past the last field, a time typed
    // field by field that began after the hours or gave a field three
    // digits. The text then shows the time from before the typing again.
    bool TypingSpoilt() const;

    TExWatch* ExWatch() const { return FExWatch; }
    TPanel* PanelCtrl() const { return FPanelCtrl; }
    TDateTimePicker* DateTimePicker() const { return FDateTimePicker; }

    void SetComponentStyle(TQVXStyle AStyle) override;
    void CreateDropDownForm() override;
    void DoBeforeDropDown() override;
    void DoHideDropDown(bool Cancel) override;
    void DropDownClosed() override;
    void FormKeyDown(Word& Key, TShiftState Shift) override;
    void FormKeyUp(Word& Key, TShiftState Shift) override;
    void ControlKeyDown(Word& Key, TShiftState Shift) override;
    void ControlKeyUp(Word& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TNotifyEvent OnTimeChange;

protected:
    // Up and Down step the part under the caret; Enter ends the typed time.
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Reads a complete typed time into Time; one whose hour is 24 or more,
    // or minute or second 60 or more, goes to TypedTimePastTheClock, Time
    // and the text left as they are.
    void Change() override;
    // A whole time typed past the clock: raises EConvertError "Invalid
    // argument to time encode". The grid's editor tells the user its own way.
    virtual void TypedTimePastTheClock();
    // Leaving ends the typed time.
    void DoExit() override;
    // A separator typed after digits ends the field they went into with
    // them: "23:59:59" typed from inside the hours gives that time, not
    // the digits spread over the fields from the caret on.
    void WMChar(TWMKey& Message) override;
    // The typed text ends (Enter, leaving): a time becomes Time and its text
    // is written in full; any other text, or a spoilt typing, gives way to
    // the Time from before the typing, so no text that is not a time stays
    // and no time the typing passed through. The grid's editor leaves the judgement to
    // the grid.
    virtual void TypedTimeEnds();
    // A text the program puts in (a cell's text given back) ends the typing
    // without a judgement: no time the user did not type is refused.
    void ShowTextNotTyped(const String& Text);

private:
    void WatchChanged(TObject* Sender);
    void PickerChange(TObject* Sender);
    void ShowPicker();
    // The edit mask for ShowSeconds with the format settings' separator.
    String TimeMask() const;
    // A time text in the control's form into Value; false when it is none.
    bool ReadTimeText(const String& Text, TDateTime& Value) const;
    // Text has the control's fields (hours, minutes and, with ShowSeconds,
    // seconds), one or two digits each, whatever their values.
    bool HasTimeFields(const String& Text) const;
    void SetPart(Integer Part, Byte Value);
    void TimeChanged();
    // The clock face's keys (PageUp, PageDown, Up, Down) reach the edit
    // only with Alt.
    static bool PassesToEdit(Word Key, TShiftState Shift);

    // The fields: two digits each, a separator between them.
    Integer FieldCount() const { return FShowSeconds ? 3 : 2; }
    // Where the mask puts a digit typed at the caret; -1 past the last field.
    Integer TypingPosition(Integer Caret) const;
    bool TypingGoesOn() const { return FRun.Text == EditText(); }
    // The text with the open field written with its digits (the digits it
    // spilled into the next field taken back); AtEnd: the fields after it 0.
    String CompletedText(bool AtEnd) const;
    void TypeSeparator();
    // A digit of a time typed field by field, into the open field.
    void TypeFieldDigit(Char Ch);
    // The text with the open field holding its digits whole, the caret
    // after it; AtEnd: the fields after it 0.
    void ShowOpenField(bool AtEnd);
    // A digit about to be typed at the caret, in the run's books; false
    // when the mask does not type it (typed here, or spoilt).
    bool NoteDigit(Char Ch);
    // A spoilt typing: a beep, and Time from before it shown again, the
    // caret at Caret.
    void ShowTimeBeforeTyping(Integer Caret);
    // The first change typed since Time was set or the typing ended.
    void TypingBegins();

    // What is typed since the caret was last put by other means: the text
    // and caret the last typed character left, the open field (the one its
    // first digit went into), its digits and the places past it they
    // overwrote with what these held.
    struct TTypedRun {
        String Text;
        Integer Caret = -1;
        Integer Field = -1;
        // The field a separator ended the typing before.
        Integer NextField = 0;
        String Digits;
        std::vector<std::pair<Integer, Char>> Spilt;
        bool Separated = false;
        bool Spoilt = false;
        // The caret stood inside a field, not at its start.
        bool BeganInside = false;
    };
    TTypedRun FRun;
    // Time when the typing began: what a refused text leaves.
    TDateTime FTimeBeforeTyping = 0;
    bool FTyping = false;

    std::unique_ptr<TWatchAppearance> FWatchAppearance;
    std::unique_ptr<TWatchSettings> FWatchSettings;
    bool FAnimation = true;
    Integer FAnimationFactor = 10;
    TDateTime FTime = 0;
    bool FShowWatchAMPM = true;
    bool FShowWatchNumbers = true;
    bool FShowTimePicker = false;
    bool FShowSeconds = true;
    TExWatch* FExWatch = nullptr;
    TPanel* FPanelCtrl = nullptr;
    TDateTimePicker* FDateTimePicker = nullptr;
    bool FInternalCall = false;
    // The edit's text and Time when the pop-up opened, and a cancelled
    // close running.
    String FTextAtOpening;
    TDateTime FTimeAtOpening = 0;
    bool FCancelling = false;
};
