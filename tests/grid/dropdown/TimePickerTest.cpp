// The time picker drop-down: its text, the typed-text parse, the part keys,
// the pop-up with the clock face and the embedded picker.
#include "grid/dropdown/ExTimePickerDropDown.h"

#include "DropDownFixture.h"
#include "common/ScopedLocale.h"
#include "common/RunSeed.h"

namespace {

// Tests a time drop-down whose masked text and Time value are kept in step. Text that is typed,
// set or stepped with the arrow keys becomes Time when it is a valid time of day. Otherwise Time
// keeps its value, and on Enter, Tab or leaving the text is rebuilt from Time. The pop-up holds a
// clock face (ExWatch), whose time is taken into Time when the pop-up closes without cancelling,
// and an optional embedded picker kept in step with it. At builds expected times,
// TRecordingTimePicker counts PageUp keys that reach the edit, and the fixture counts OnTimeChange
// events.
TDateTime At(Word H, Word M, Word S = 0)
{
    return EncodeTime(H, M, S, 0);
}

// Counts the PageUp keys that reach the edit's key handling.
class TRecordingTimePicker : public TExTimePickerDropDown {
public:
    using TExTimePickerDropDown::TExTimePickerDropDown;
    // Counts VK_PRIOR key-downs that reach the edit's handler. The pop-up test expects none for a
    // plain PageUp and one with Alt.
    int PageUps = 0;

protected:
    void WMKeyDown(TWMKey& Message) override
    {
        if (Message.CharCode == VK_PRIOR)
            ++PageUps;
        // The key is always passed on, so the picker's own handling runs as usual.
        TExTimePickerDropDown::WMKeyDown(Message);
    }
};

class TimePickerTest : public DropDownFixture {
protected:
    void SetUp() override
    {
        DropDownFixture::SetUp();
        FormWidth = 400;
        FormHeight = 300;
        Form->SetClientWidth(FormWidth);
        Form->SetClientHeight(FormHeight);
        T = MakeDropDown<TExTimePickerDropDown>();
        // Counts every OnTimeChange. The tests use it to show which paths fire the event (arrow
        // steps, part setters, the clock face) and which do not (typing, SetText, SetTime).
        T->OnTimeChange = [this](TObject*) { ++TimeChanges; };
    }
    // Shown, focused and typed into.
    void Editable()
    {
        // Typing is off by default, as CreatedWithMidnightAndItsDefaults checks, so it is turned
        // on and the form is shown before focus is given.
        T->SetEditorEnabled(true);
        ShowForm();
        T->SetFocus();
    }
    // Sets a zero-length selection, so typed digits go in at Position and the arrow keys step the
    // part under it.
    void Caret(Integer Position)
    {
        T->SetSelStart(Position);
        T->SetSelLength(0);
    }

    TExTimePickerDropDown* T = nullptr;
    int TimeChanges = 0;
};

} // namespace

TEST_F(TimePickerTest, CreatedWithMidnightAndItsDefaults)
{
    EXPECT_EQ(T->RawText(), QStringLiteral("00:00:00"));
    // In the mask, the first hour digit is optional (9) and the others are required (0). The ;1
    // keeps the literal separators in the text, and the space is the blank character.
    EXPECT_EQ(T->EditMask(), QStringLiteral("!90:00:00;1; "));
    EXPECT_FALSE(T->EditorEnabled());
    EXPECT_TRUE(T->DropDownEnabled());
    EXPECT_TRUE(T->ShowSeconds());
    EXPECT_FALSE(T->ShowTimePicker());
    EXPECT_FALSE(T->DropDownHeader()->Visible());
    EXPECT_FALSE(T->DropDownFooter()->Visible());
    EXPECT_EQ(T->Time(), 0.0);
    // The clock face exists from creation, before any pop-up has been shown.
    ASSERT_NE(T->ExWatch(), nullptr);
}

TEST_F(TimePickerTest, TypedTimeWithoutSecondsIsRead)
{
    // Without seconds, the text and the mask shrink to hours and minutes.
    T->SetShowSeconds(false);
    EXPECT_EQ(T->RawText(), QStringLiteral("00:00"));
    Editable();
    Caret(0);
    TypeText(T, QStringLiteral("0930"));
    EXPECT_EQ(T->RawText(), QStringLiteral("09:30"));
    EXPECT_EQ(T->Time(), At(9, 30));
    // Typing a complete time sets Time but fires no OnTimeChange.
    EXPECT_EQ(TimeChanges, 0);
    // A blank first hour digit: four characters once trimmed.
    T->SetText(QStringLiteral(" 8:15"));
    // SetText does not take this text, so Time stays at the typed 09:30.
    EXPECT_EQ(T->Time(), At(9, 30));
}

TEST_F(TimePickerTest, CompleteTimeWithSecondsIsRead)
{
    T->SetText(QStringLiteral("12:34:56"));
    // SetText with a complete valid text sets Time and leaves the text as given.
    EXPECT_EQ(T->Time(), At(12, 34, 56));
    EXPECT_EQ(T->RawText(), QStringLiteral("12:34:56"));
    Editable();
    Caret(0);
    TypeText(T, QStringLiteral("235958"));
    // Typing over the whole text from the start replaces every part.
    EXPECT_EQ(T->Time(), At(23, 59, 58));
}

// A time of the picker's form, at the bounds of a time of day: seconds
// exactly when it shows them.
TEST_F(TimePickerTest, TimeTextsToTheBoundsOfADay)
{
    const struct {
        const char* Text;
        bool WithSeconds;
        bool WithoutSeconds;
    } Cases[] = {
        {"00:00:00", true, false}, {"23:59:59", true, false}, {"24:00:00", false, false}, {"23:60", false, false},
        {"7:5", false, true},      {"", false, false},        {"23:59", false, true},     {" 9:30:15", true, false},
    };
    // Each text is checked in both modes. For example, "23:59" is accepted only without seconds
    // and "23:59:59" only with them, while "24:00:00", "23:60" and the empty text fail in both.
    for (const bool Seconds : {true, false}) {
        T->SetShowSeconds(Seconds);
        for (const auto& C : Cases)
            EXPECT_EQ(T->IsTimeText(QString::fromLatin1(C.Text)), Seconds ? C.WithSeconds : C.WithoutSeconds)
                << C.Text << (Seconds ? " with seconds" : " without");
    }
}

TEST_F(TimePickerTest, OutOfRangeOrUnreadableTextsLeaveTimeAndNeverRaise)
{
    T->SetTime(At(7, 7, 7));
    // Besides out-of-range parts and garbage, the list holds texts of the wrong form for seconds
    // mode ("12:34", "7:7"); all must leave Time at 07:07:07.
    for (const char* Text : {"25:00:00", "12:60:00", "12:00:60", "99:99:99", "ab:cd:ef", "", "1", "::",
                             "12:34", "hello world", "7:7"}) {
        EXPECT_NO_THROW(T->SetText(QString::fromLatin1(Text))) << Text;
        EXPECT_EQ(T->Time(), At(7, 7, 7)) << Text;
    }
    T->SetShowSeconds(false);
    EXPECT_NO_THROW(T->SetText(QStringLiteral("25:00")));
    EXPECT_EQ(T->Time(), At(7, 7, 7));
    // Without seconds, the refused text still stays in the edit as set, while Time keeps its
    // value.
    EXPECT_EQ(T->RawText(), QStringLiteral("25:00"));
}

// Typed text that is not a time gives way to Time's text on Enter, Tab and
// leaving alike; a typed time is taken whole, also one the typing did not
// complete (a blank for the first hour digit).
TEST_F(TimePickerTest, EnterTabAndLeavingRefuseATextThatIsNoTime)
{
    // A second focusable control, so focus has somewhere to go in the leaving case.
    auto* Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(20, 80, 60, 20);
    Editable();
    const struct {
        const char* Typed;
        TDateTime Expected;
    } Cases[] = {
        {"999999", At(7, 7, 7)}, {"250000", At(7, 7, 7)}, {"126000", At(7, 7, 7)}, {"ab", At(7, 7, 7)},
        {" 93015", At(9, 30, 15)}, {"235958", At(23, 59, 58)},
    };
    // Each typed text is ended in three ways, and every ending must leave the same Time and a text
    // rebuilt from it.
    for (const auto& C : Cases) {
        for (const char* End : {"Enter", "Tab", "leaving"}) {
            SCOPED_TRACE(std::string(C.Typed) + " " + End);
            // Time is reset and the edit cleared before each typing, so no digits of the previous
            // case remain.
            T->SetTime(At(7, 7, 7));
            T->SetFocus();
            T->SelectAll();
            Press(T, Qt::Key_Delete);
            Caret(0);
            TypeText(T, QString::fromLatin1(C.Typed));
            if (std::string(End) == "Enter")
                Press(T, Qt::Key_Return);
            else if (std::string(End) == "Tab")
                Press(T, Qt::Key_Tab);
            else
                Other->SetFocus();
            // Lets queued focus and key events run before Time is read.
            QApplication::processEvents();
            EXPECT_EQ(T->Time(), C.Expected);
            // The text must equal FormatTimeText of the expected Time, so a refused text is
            // replaced rather than kept.
            EXPECT_EQ(T->RawText(), T->FormatTimeText(C.Expected));
        }
    }
}

// A time typed whole whose hour is 24 or more, or minute or second 60 or
// more, raises "Invalid argument to time encode" (shown in the error box)
// the moment its last digit is in; Time keeps its value and the text stays
// as typed until Enter puts back the time from before. Any other time is
// taken without a word. Hours, minutes and seconds of 0 to 99 (the
// clock's bounds and their neighbours more often), with and without
// seconds. (It was refused without a word.)
TEST_F(TimePickerTest, ATypedTimePastTheClockRaisesTheEncodeErrorAndChangesNothing)
{
    // Seeded through RunSeed with the test's name. Every case value below comes from this
    // generator.
    std::mt19937 Random(RunSeed("TimePickerTest.ATypedTimePastTheClockRaisesTheEncodeErrorAndChangesNothing"));
    // Half the time the result lies near Bound, from Bound - 2 to Bound + 1 (22 to 25 for 24);
    // otherwise it is any value from 0 to 99. Both sides of each limit therefore come up often.
    const auto Part = [&Random](int Bound) {
        const int Near = Bound - 2 + int(Random() % 4);
        return Random() % 2 ? Near : int(Random() % 100);
    };
    Editable();
    const TDateTime Old = At(7, 7, 7);
    for (const bool Seconds : {true, false}) {
        T->SetShowSeconds(Seconds);
        for (int I = 0; I < 60; ++I) {
            // Without seconds S is 0, which is always on the clock, so only H and M decide.
            const int H = Part(24), M = Part(60), S = Seconds ? Part(60) : 0;
            // Two zero-padded digits per part; for example, H=7, M=5, S=60 gives "070560".
            QString Digits = QStringLiteral("%1%2").arg(H, 2, 10, QLatin1Char('0')).arg(M, 2, 10, QLatin1Char('0'));
            if (Seconds)
                Digits += QStringLiteral("%1").arg(S, 2, 10, QLatin1Char('0'));
            SCOPED_TRACE(Digits.toStdString());
            T->SetTime(Old);
            T->SetFocus();
            T->SelectAll();
            Press(T, Qt::Key_Delete);
            Caret(0);
            // The box count is taken before typing, so exactly one new error box must mark an
            // off-clock time and none an on-clock one.
            const std::size_t Boxes = Dialogs->Boxes.size();
            TypeText(T, Digits);
            const bool OnTheClock = H < 24 && M < 60 && S < 60;
            ASSERT_EQ(Dialogs->Boxes.size() - Boxes, OnTheClock ? 0u : 1u);
            if (!OnTheClock) {
                EXPECT_EQ(Dialogs->Boxes.back().Text, QStringLiteral("Invalid argument to time encode."));
                // The text stays as typed, with the digits split by the mask's separators; for
                // example, "070560" shows as "07:05:60".
                QString AsTyped = Digits.mid(0, 2) + u':' + Digits.mid(2, 2);
                if (Seconds)
                    AsTyped += u':' + Digits.mid(4);
                EXPECT_EQ(T->RawText(), AsTyped);
            }
            const TDateTime Typed = OnTheClock ? At(Word(H), Word(M), Word(S)) : Old;
            EXPECT_EQ(T->Time(), Typed);
            // Enter must keep Time and rewrite the text from it, so an off-clock text gives way to
            // Old's text.
            Press(T, Qt::Key_Return);
            EXPECT_EQ(T->Time(), Typed);
            EXPECT_EQ(T->RawText(), T->FormatTimeText(Typed));
        }
    }
}

TEST_F(TimePickerTest, UpAndDownStepThePartUnderTheCaret)
{
    Editable();
    struct Row {
        TDateTime From;
        Integer Caret;
        Qt::Key Key;
        TDateTime To;
    };
    // Key_Up lowers the part under the caret and Key_Down raises it, wrapping within the part
    // while the other parts stay the same. Hours wrap between 0 and 23, and minutes and seconds
    // between 0 and 59. Carets 0 and 1 pick the hours, 3 and 4 the minutes, and 6 to 8 the
    // seconds.
    const Row Rows[] = {
        {At(0, 10, 20), 1, Qt::Key_Up, At(23, 10, 20)},  {At(23, 10, 20), 0, Qt::Key_Down, At(0, 10, 20)},
        {At(5, 0, 20), 3, Qt::Key_Up, At(5, 59, 20)},    {At(5, 59, 20), 4, Qt::Key_Down, At(5, 0, 20)},
        {At(5, 10, 0), 6, Qt::Key_Up, At(5, 10, 59)},    {At(5, 10, 59), 8, Qt::Key_Down, At(5, 10, 0)},
        {At(5, 10, 20), 7, Qt::Key_Down, At(5, 10, 21)},
    };
    for (const Row& R : Rows) {
        T->SetTime(R.From);
        TimeChanges = 0;
        Caret(R.Caret);
        Press(T, R.Key);
        EXPECT_EQ(T->Time(), R.To) << T->FormatTimeText(R.From).toStdString() << " caret " << R.Caret;
        // The caret stays where it was after a step.
        EXPECT_EQ(T->SelStart(), R.Caret);
        // Each step fires OnTimeChange exactly once.
        EXPECT_EQ(TimeChanges, 1);
    }
    T->SetShowSeconds(false);
    T->SetTime(At(5, 10));
    Caret(4);
    // Without seconds, caret 4 is the last minute digit; Down adds one minute.
    Press(T, Qt::Key_Down);
    EXPECT_EQ(T->Time(), At(5, 11));
}

// The text is written with the separator the readers of a stored time read
// (the format settings'), whatever the user's locale writes.
TEST_F(TimePickerTest, TimeRewritesTheTextWithTheReadersSeparator)
{
    T->SetTime(At(7, 5, 9));
    EXPECT_EQ(T->RawText(), QStringLiteral("07:05:09"));
    int TextChanges = 0;
    T->OnChange = [&](TObject*) { ++TextChanges; };
    // Setting the same time again must not rewrite the text, so OnChange stays silent.
    T->SetTime(At(7, 5, 9));
    EXPECT_EQ(TextChanges, 0);
    // The mask takes the separator when it is made (here by ShowSeconds).
    const TScopedLocale Dots(TScopedLocale::TimesWithDots());
    // Confirms the dotted locale is in effect; otherwise the colon checks below would prove
    // nothing.
    ASSERT_TRUE(QLocale().timeFormat(QLocale::ShortFormat).contains(u'.'));
    T->SetShowSeconds(false);
    T->SetShowSeconds(true);
    // Still colons after the mask is rebuilt under the dotted locale.
    EXPECT_EQ(T->EditMask(), QStringLiteral("!90:00:00;1; "));
    T->SetTime(At(13, 0, 1));
    EXPECT_EQ(T->RawText(), QStringLiteral("13:00:01"));
    EXPECT_TRUE(T->IsTimeText(QStringLiteral("13:00:01")));
    // The dotted form is refused even though the locale writes times that way.
    EXPECT_FALSE(T->IsTimeText(QStringLiteral("13.00.01")));
    EXPECT_EQ(TimeChanges, 0);
}

TEST_F(TimePickerTest, ShowSecondsRebuildsTheText)
{
    T->SetTime(At(13, 45, 30));
    T->SetShowSeconds(false);
    // Hiding the seconds drops them from the text and the mask, but Time keeps them, so showing
    // them again brings back the 30.
    EXPECT_EQ(T->RawText(), QStringLiteral("13:45"));
    EXPECT_EQ(T->EditMask(), QStringLiteral("!90:00;1; "));
    T->SetShowSeconds(true);
    EXPECT_EQ(T->RawText(), QStringLiteral("13:45:30"));
    EXPECT_EQ(T->Time(), At(13, 45, 30));
}

TEST_F(TimePickerTest, PartSettersIgnoreTheCurrentValueAndOutOfRange)
{
    T->SetTime(At(4, 5, 6));
    T->SetHourPart(4);
    T->SetHourPart(24);
    T->SetMinutePart(60);
    T->SetSecondPart(60);
    // Setting a part to its current value, or to 24 hours or 60 minutes or seconds, changes
    // nothing and fires no event.
    EXPECT_EQ(TimeChanges, 0);
    T->SetSecondPart(7);
    EXPECT_EQ(T->Time(), At(4, 5, 7));
    // A valid new value changes only that part and fires one event.
    EXPECT_EQ(TimeChanges, 1);
}

TEST_F(TimePickerTest, CancellingRestoresTimeAndTextClosingTakesTheClockFace)
{
    ShowForm();
    // With animation off, DroppedDown is already true straight after ShowDropDown.
    T->SetAnimation(false);
    T->SetTime(At(10, 20, 30));
    T->ShowDropDown();
    ASSERT_TRUE(T->DroppedDown());
    // Opening the pop-up copies Time into the clock face.
    EXPECT_EQ(T->ExWatch()->Time(), At(10, 20, 30));
    // VK_PRIOR moves the clock face one hour ahead. HideDropDown(true) cancels, so Time and the
    // text stay and the clock face goes back to Time.
    T->ExWatch()->HandleKey(VK_PRIOR);
    T->HideDropDown(true);
    EXPECT_EQ(T->Time(), At(10, 20, 30));
    EXPECT_EQ(T->RawText(), QStringLiteral("10:20:30"));
    EXPECT_EQ(T->ExWatch()->Time(), At(10, 20, 30));
    T->ShowDropDown();
    // VK_NEXT moves the clock face one hour back. Closing with false takes its 09:20:30 into Time
    // and the text.
    T->ExWatch()->HandleKey(VK_NEXT);
    T->HideDropDown(false);
    EXPECT_EQ(T->Time(), At(9, 20, 30));
    EXPECT_EQ(T->RawText(), QStringLiteral("09:20:30"));
}

TEST_F(TimePickerTest, PageUpInThePopupGoesToTheClockFaceAndWithAltToTheEdit)
{
    auto* R = MakeDropDown<TRecordingTimePicker>(20, 60);
    ShowForm();
    R->SetAnimation(false);
    R->SetTime(At(8, 0));
    R->ShowDropDown();
    // A plain PageUp sent to the pop-up's window moves the clock face from 8 to 9 and does not
    // reach the edit.
    QTest::keyClick(R->DropDownForm()->Handle(), Qt::Key_PageUp);
    EXPECT_EQ(R->ExWatch()->Time(), At(9, 0));
    EXPECT_EQ(R->PageUps, 0);
    // With Alt the key reaches the edit's handler, and the clock face still moves one hour, to 10.
    QTest::keyClick(R->DropDownForm()->Handle(), Qt::Key_PageUp, Qt::AltModifier);
    EXPECT_EQ(R->PageUps, 1);
    EXPECT_EQ(R->ExWatch()->Time(), At(10, 0));
}

TEST_F(TimePickerTest, ClockFaceChangeUpdatesTheEmbeddedPicker)
{
    ShowForm();
    T->SetAnimation(false);
    T->SetShowTimePicker(true);
    T->SetTime(At(6, 15));
    T->ShowDropDown();
    TDateTimePicker* P = T->DateTimePicker();
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(P->Visible());
    EXPECT_EQ(P->Format(), QStringLiteral("HH:mm:ss"));
    // The panel's height is the embedded picker's height plus 170.
    EXPECT_EQ(T->PanelCtrl()->Height(), P->Height() + 170);
    // Frac keeps only the time of day from the picker's value.
    EXPECT_EQ(Frac(P->Time()), At(6, 15));
    // A clock-face step updates the picker, Time and OnTimeChange at once, while the pop-up is
    // still open.
    T->ExWatch()->HandleKey(VK_PRIOR);
    EXPECT_EQ(Frac(P->Time()), At(7, 15));
    EXPECT_EQ(TimeChanges, 1);
    EXPECT_EQ(T->Time(), At(7, 15));
    T->HideDropDown(false);
    T->SetShowTimePicker(false);
    T->ShowDropDown();
    // After the picker is switched off, it is hidden the next time the pop-up opens.
    EXPECT_FALSE(P->Visible());
    T->HideDropDown(false);
}

TEST_F(TimePickerTest, ComponentStyleReachesTheWatchAppearance)
{
    // The style's colours reach WatchAppearance at once, and the clock face's own appearance once
    // the pop-up is shown. There, the AMPM colour 0xD68759 appears as the hour pointer colour.
    T->SetComponentStyle(tsOffice2003Blue);
    EXPECT_EQ(T->WatchAppearance()->BackgroundColor(), 0xFFD2AF);
    EXPECT_EQ(T->WatchAppearance()->AMPMColor(), 0xD68759);
    ShowForm();
    T->ShowDropDown();
    EXPECT_EQ(T->ExWatch()->Appearance()->BackgroundColor(), 0xFFD2AF);
    EXPECT_EQ(T->ExWatch()->Appearance()->HourPointer(), 0xD68759);
    T->HideDropDown(true);
}
