// The calculator drop-down: its state, the button steps and its keys.
#include "grid/dropdown/ExCalculatorDropDown.h"

#include "platform/UserLocale.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

// Codes of the pending operation; with OpNone, the next DoCalc loads the display into the
// accumulator instead of combining the two.
enum : Integer { OpNone = -1, OpAdd = 0, OpMultiply = 1, OpSubtract = 2, OpDivide = 3 };

// Shown after a division by zero, the root of a negative number or the reciprocal of zero, and
// recognised elsewhere by this exact text.
const String ErrorText = QStringLiteral("Error");

// 10 to the 18th, which fits in an Int64; DigitClick stops multiplying the divisor once one more
// step would pass this value.
constexpr Int64 MaxDecimalDivisor = 1000000000000000000LL;

// Format's settings with the user's separators, as the edit uses them.
TFormatSettings CalculatorFormat()
{
    TFormatSettings S = TFormatSettings::Create();
    S.DecimalSeparator = platform::UserDecimalSeparator();
    S.ThousandSeparator = platform::UserThousandSeparator();
    return S;
}

// Any character Qt classes as a number, a wider set than the 0 to 9 of IsCalculatorDigit.
bool IsNumberCharacter(Char C)
{
    return C.isNumber();
}

bool IsCalculatorDigit(Char C)
{
    return C >= u'0' && C <= u'9';
}

} // namespace

// The calculator owns its button appearance; the panel only gets a raw pointer to it each time the
// drop-down opens.
TExCalculatorDropdown::TExCalculatorDropdown(TComponent* AOwner)
    : TExCustomDropDown(AOwner), FCalcButtonAppearance(std::make_unique<TButtonAppearance>())
{
}

TExCalculatorDropdown::~TExCalculatorDropdown() = default;

// Starting state after the base is set up: no pending operation, no decimal entry, memory 0, float
// editing with precision 2, and FCalculatorClosed true until DoBeforeDropDown clears it.
void TExCalculatorDropdown::AfterConstruction()
{
    TExCustomDropDown::AfterConstruction();
    SetDropDownColor(clWhite);
    SetDropDownWidth(230);
    DropDownHeader()->SetVisible(false);
    DropDownFooter()->SetVisible(false);
    SetEditType(etFloat);
    FPendingOperation = OpNone;
    SetPrecision(2);
    FDecimalDivisor = 0;
    FCalculatorClosed = true;
    FMemory = 0;
}

// The panel is made only on the first call; later calls attach it again and assign the click
// handler anew, replacing the earlier one.
void TExCalculatorDropdown::CreateDropDownForm()
{
    TExCustomDropDown::CreateDropDownForm();
    if (!FButtonPanel) {
        FButtonPanel = new TCustomButtonPanel(this);
        FButtonPanel->SetParent(DropDownForm());
        FButtonPanel->SetDropDown(this);
        FButtonPanel->SetHeight(150);
        FButtonPanel->CreateButtons();
    }
    SetControl(FButtonPanel);
    FButtonPanel->OnButtonClick = [this](TObject* Sender, Integer Index) { CalcButtonClick(Sender, Index); };
}

// Drops the pointer when the panel is destroyed, so CalcButtonClick and DoBeforeDropDown see null
// instead of a freed panel.
void TExCalculatorDropdown::Notification(TComponent* AComponent, TOperation Operation)
{
    TExCustomDropDown::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FButtonPanel)
        FButtonPanel = nullptr;
}

// Each opening starts a fresh entry, so the next digit replaces the display and decimal entry is
// off; the accumulator, the pending operation and the memory carry over.
void TExCalculatorDropdown::DoBeforeDropDown()
{
    TExCustomDropDown::DoBeforeDropDown();
    DropDownForm()->SetCancelOnDeActivate(false);
    if (FButtonPanel) {
        FButtonPanel->SetButtonAppearance(FCalcButtonAppearance.get());
        FButtonPanel->SetColor(DropDownColor());
        FButtonPanel->ArrangeButtons();
    }
    FNewValue = true;
    FDecimalDivisor = 0;
    FCalculatorClosed = false;
}

void TExCalculatorDropdown::DoInput() {}

// Once the window exists, every text change puts the caret at the start.
void TExCalculatorDropdown::SetText(const String& Value)
{
    TExCustomDropDown::SetText(Value);
    if (HandleAllocated())
        SetSelStart(0);
}

// ---------------------------------------------------------------- the display

long double TExCalculatorDropdown::DisplayedNumber() const
{
    // TextToFloat drops the thousand separators and reads anything it
    // cannot convert ("Error" among them) as 0.
    return TextToFloat(GetText());
}

// An empty or "Error" display becomes 0 before a calculation reads it, so the next step starts
// from 0.
void TExCalculatorDropdown::ResetUnreadableDisplay()
{
    const String T = GetText();
    if (T.isEmpty() || T == ErrorText)
        SetText(QStringLiteral("0"));
}

// Used when a result is not finite: the accumulator and the display both go back to 0, while a
// division by zero shows "Error" instead.
void TExCalculatorDropdown::ArithmeticFailure()
{
    FAccumulator = 0;
    SetText(QStringLiteral("0"));
}

// Narrowed to double first, so a long double beyond the double range turns infinite here and
// counts as a failure.
void TExCalculatorDropdown::ShowNumber(long double V)
{
    const double Shown = double(V);
    if (std::isfinite(Shown))
        SetFloatValue(Shown);
    else
        ArithmeticFailure();
}

// Reached through tags 16, 30 and 32; the memory is kept.
void TExCalculatorDropdown::ClearCalculator()
{
    SetText(QStringLiteral("0"));
    FAccumulator = 0;
    FPendingOperation = OpNone;
}

// As a side effect, an empty display is set to 0 before it is read.
double TExCalculatorDropdown::Value()
{
    if (GetText().isEmpty())
        SetText(QStringLiteral("0"));
    return TextToFloat(GetText());
}

// Formatted with %g and the user's separators; a NaN or an infinity shows 0.
void TExCalculatorDropdown::SetValue(double V)
{
    SetText(std::isfinite(V) ? Format(QStringLiteral("%g"), {V}, CalculatorFormat()) : QStringLiteral("0"));
}

void TExCalculatorDropdown::SetShowThousandSeparator(bool Value)
{
    if (FShowThousandSeparator == Value)
        return;
    FShowThousandSeparator = Value;
    // Read before the type changes: the other type may not read this text.
    const double Current = GetFloatValue();
    // With thousand separators the edit switches to the money type, without them to float.
    SetEditType(Value ? etMoney : etFloat);
    SetFloatValue(Current);
}

// ---------------------------------------------------------------- operations

void TExCalculatorDropdown::DoCalc()
{
    // Combines the accumulator with the displayed number by the pending operation. E.g. 12 + 3 =:
    // the + key runs this with OpNone, so the accumulator becomes 12, then sets OpAdd; = runs it
    // again and the accumulator becomes 15.
    ResetUnreadableDisplay();
    const long double X = DisplayedNumber();
    switch (FPendingOperation) {
    case OpAdd: FAccumulator += X; break;
    case OpMultiply: FAccumulator *= X; break;
    case OpSubtract: FAccumulator -= X; break;
    case OpDivide:
        // Returns early with the accumulator at 0, leaving FNewValue unchanged.
        if (X == 0) {
            FAccumulator = 0;
            SetText(ErrorText);
            return;
        }
        FAccumulator /= X;
        break;
    default: FAccumulator = X; break;
    }
    // Overflow and invalid operations raise nothing here: a result that is
    // not finite is the failure.
    ShowNumber(FAccumulator);
    // The next digit then starts a new number instead of extending the result.
    FNewValue = true;
}

// Chained operators work left to right: 2 + 3 * 4 = gives 20, because the * key first settles 2 +
// 3 into 5.
void TExCalculatorDropdown::DoOperator(Integer Operation)
{
    DoCalc();
    FPendingOperation = Operation;
}

// Afterwards the accumulator is read back from the display, so it holds the number as the edit
// shows it rather than the wider long double; after "Error" it stays 0.
void TExCalculatorDropdown::DoEquals()
{
    DoCalc();
    if (GetText().isEmpty())
        SetText(QStringLiteral("0"));
    FPendingOperation = OpNone;
    if (GetText() != ErrorText)
        FAccumulator = DisplayedNumber();
}

// A percent of the accumulator, with the pending operation kept: 200 + 5 % shows 10, and a
// following = gives 210.
void TExCalculatorDropdown::DoPercent()
{
    ResetUnreadableDisplay();
    const long double Percent = FAccumulator * DisplayedNumber() / 100;
    SetValue(double(Percent));
}

// A MaxLength of 0 or less means no limit.
bool TExCalculatorDropdown::AtMaxLength() const
{
    return MaxLength() > 0 && Length(GetText()) >= MaxLength();
}

// A digit replaces the display when a new number is due, or when the display is 0 outside decimal
// entry; otherwise it is added arithmetically. E.g. 12 then 3 gives 123, and 1, the point, then 5
// gives 1 + 5/10 = 1.5, after which the divisor becomes 100.
void TExCalculatorDropdown::DigitClick(Integer Digit)
{
    if ((GetFloatValue() == 0 && FDecimalDivisor == 0) || FNewValue) {
        SetText(QString::number(Digit));
        FNewValue = false;
        return;
    }
    const long double V = GetFloatValue();
    if (FDecimalDivisor > 0) {
        ShowNumber(V + static_cast<long double>(Digit) / FDecimalDivisor);
        // Ten times on would overflow; digits this far out are below what a
        // double shows anyway.
        if (FDecimalDivisor <= MaxDecimalDivisor / 10)
            FDecimalDivisor *= 10;
    } else {
        ShowNumber(V * 10 + Digit);
    }
}

// Tags 10 to 13 are the four operators, 14 toggles the sign, 15 is the decimal point, 16, 30 and
// 32 clear, 17 is equals, 18 percent, 31 drops the last character, 33 to 36 clear, recall, store
// and add to the memory, 37 is the square root and 38 the reciprocal; any other tag does nothing.
void TExCalculatorDropdown::TagAction(Integer Tag)
{
    const String T = GetText();
    switch (Tag) {
    case 10: DoOperator(OpAdd); break;
    case 11: DoOperator(OpSubtract); break;
    case 12: DoOperator(OpMultiply); break;
    case 13: DoOperator(OpDivide); break;
    // When the text holds a minus anywhere, its first character is dropped; otherwise a minus is
    // put in front.
    case 14: SetText(T.contains(u'-') ? T.mid(1) : QStringLiteral("-") + T); break;
    case 15:
        if (!T.contains(platform::UserDecimalSeparator()))
            SetText(T + platform::UserDecimalSeparator());
        // Starts decimal entry. If a new number was due, the display becomes a plain 0, and the
        // next digit gives 0 + d/10, e.g. 0.5.
        FDecimalDivisor = 10;
        if (FNewValue)
            SetText(QStringLiteral("0"));
        FNewValue = false;
        break;
    case 16: case 30: case 32: ClearCalculator(); break;
    case 17: DoEquals(); break;
    case 18: DoPercent(); break;
    case 31:
        if (FPendingOperation == OpNone)
            SetText(FloatToStr(double(DisplayedNumber()), CalculatorFormat()).chopped(1));
        break;
    case 33: FMemory = 0; break;
    case 34: ShowNumber(FMemory); break;
    case 35: FMemory = DisplayedNumber(); break;
    case 36: FMemory += DisplayedNumber(); break;
    case 37: {
        const long double V = DisplayedNumber();
        // A negative number for the root, or 0 for the reciprocal below, shows "Error" and leaves
        // the accumulator as it was.
        if (V >= 0)
            ShowNumber(std::sqrt(V));
        else
            SetText(ErrorText);
        break;
    }
    case 38: {
        const long double V = DisplayedNumber();
        if (V != 0)
            ShowNumber(1 / V);
        else
            SetText(ErrorText);
        break;
    }
    default: break;
    }
}

// Indexes outside the panel's buttons are ignored. Operators, sign, clear, equals and percent end
// decimal entry before they act; digits, sign and decimal point are refused at MaxLength; only a
// click that passes both checks marks the edit modified.
void TExCalculatorDropdown::CalcButtonClick(TObject*, Integer Index)
{
    if (!FButtonPanel || Index < 0 || Index >= FButtonPanel->Buttons()->Count())
        return;
    DoInput();
    const Integer Tag = FButtonPanel->Buttons()->GetItem(Index)->Tag();
    if ((Tag >= 10 && Tag <= 14) || (Tag >= 16 && Tag <= 18) || Tag == 30 || Tag == 32)
        FDecimalDivisor = 0;
    if (((Tag >= 0 && Tag <= 9) || Tag == 14 || Tag == 15) && AtMaxLength())
        return;
    if (Tag >= 0 && Tag <= 9)
        DigitClick(Tag);
    else
        TagAction(Tag);
    SetModified(true);
}

// ---------------------------------------------------------------- style

void TExCalculatorDropdown::SetComponentStyle(TQVXStyle AStyle)
{
    // Copies the base appearance into the calculator's own after the base has applied the style.
    // The checked colours are borrowed from the disabled and hot ones; the three Office 2010
    // styles glow in the hot colour, the others in ColorDownTo and a fixed colour.
    TExCustomDropDown::SetComponentStyle(AStyle);
    const TExButtonAppearance* B = ButtonAppearance();
    TButtonAppearance* C = FCalcButtonAppearance.get();
    C->SetBorderColor(B->BorderColor());
    C->SetBorderColorHot(B->BorderColorHot());
    C->SetBorderColorDown(B->BorderColorDown());
    C->SetColor(B->Color());
    C->SetColorTo(B->ColorTo());
    C->SetColorDown(B->ColorDown());
    C->SetColorDownTo(B->ColorDownTo());
    C->SetColorHot(B->ColorHot());
    C->SetColorHotTo(B->ColorHotTo());
    C->SetColorDisabled(B->ColorDisabled());
    C->SetColorDisabledTo(B->ColorDisabledTo());
    C->SetBorderColorChecked(B->BorderColorDisabled());
    C->SetColorChecked(B->ColorDisabledTo());
    C->SetColorCheckedTo(B->ColorHotTo());
    if (AStyle == tsOffice2010Blue || AStyle == tsOffice2010Silver || AStyle == tsOffice2010Black) {
        C->SetGlowColorHot(B->ColorHot());
        C->SetGlowColorDown(B->ColorHot());
    } else {
        C->SetGlowColorHot(B->ColorDownTo());
        C->SetGlowColorDown(TColor(0xD5C244));
    }
}

// ---------------------------------------------------------------- keys

void TExCalculatorDropdown::CaretAfterFirstDigit()
{
    // The caret goes just past the first character after the prefix, counted in characters.
    SetSelStart(Length(Prefix()) + 1);
    SetSelLength(0);
}

// Setting Key to 0 swallows the character. Only number characters, the decimal separator,
// backspace and minus get through. A digit typed on a 0 display, or when a new number is due,
// replaces the text; backspace on a single character leaves 0; a thousand separator, or a second
// decimal separator, is swallowed.
void TExCalculatorDropdown::KeyPress(Char& Key)
{
    const Char DS = platform::UserDecimalSeparator();
    const Char TS = platform::UserThousandSeparator();
    const bool Backspace = Key == QChar(8);
    if (!IsNumberCharacter(Key) && Key != DS && !Backspace && Key != u'-') {
        Key = QChar(0);
        return;
    }
    if (IsNumberCharacter(Key) && (GetText() == QLatin1String("0") || FNewValue)) {
        SetText(QString(Key));
        CaretAfterFirstDigit();
        FNewValue = false;
        Key = QChar(0);
        return;
    }
    if (Backspace && Length(GetText()) == 1) {
        SetText(QStringLiteral("0"));
        CaretAfterFirstDigit();
        Key = QChar(0);
        return;
    }
    if (Key == TS || (Key == DS && GetText().contains(DS))) {
        Key = QChar(0);
        return;
    }
    TExCustomDropDown::KeyPress(Key);
}

void TExCalculatorDropdown::WMKeyDown(TWMKey& Message)
{
    // The key is saved before the base handler runs; a Delete that leaves the text empty or
    // "Error" brings back 0.
    const Word Key = Message.CharCode;
    TExCustomDropDown::WMKeyDown(Message);
    if (Key == VK_DELETE && (GetText().isEmpty() || GetText() == ErrorText))
        SetText(QStringLiteral("0"));
}

void TExCalculatorDropdown::FormKeyPress(Char& Key)
{
    TExCustomDropDown::FormKeyPress(Key);
    CalcKeyPress(Key);
}

// Keys typed on the form: Enter applies equals and closes with the value kept, Escape closes with
// it cancelled, & with Alt held also closes cancelled, and C or c clears like the clear buttons
// but also marks a new number as due. A missing decimal separator is added before the switch, and
// a 0 to 9 digit only clears FNewValue.
void TExCalculatorDropdown::CalcKeyPress(Char& Key)
{
    DoInput();
    const Char DS = platform::UserDecimalSeparator();
    if (Key == DS && !GetText().contains(DS))
        SetText(GetText() + DS);
    if (IsNumberCharacter(Key) && AtMaxLength())
        return;
    // GetKeyState's high bit, seen as a negative value, means Alt is down at this moment.
    const bool Alt = GetKeyState(VK_MENU) < 0;
    switch (Key.unicode()) {
    case 13:
        DoEquals();
        DoHideDropDown(false);
        break;
    case 27: DoHideDropDown(true); break;
    case u'%': DoPercent(); break;
    case u'&':
        if (Alt)
            DoHideDropDown(true);
        break;
    case u'*': DoOperator(OpMultiply); break;
    case u'+': DoOperator(OpAdd); break;
    case u'-': DoOperator(OpSubtract); break;
    case u'/': DoOperator(OpDivide); break;
    case u'=': DoEquals(); break;
    case u'C': case u'c':
        SetText(QStringLiteral("0"));
        FAccumulator = 0;
        FNewValue = true;
        FPendingOperation = OpNone;
        break;
    default:
        if (IsCalculatorDigit(Key))
            FNewValue = false;
        break;
    }
}

void TExCalculatorDropdown::FormKeyDown(Word& Key, TShiftState Shift)
{
    // The key goes to the edit's key-down handler alone: a key message sent
    // to the edit would type the key's character as well, and the character
    // comes once more with the key press.
    Perform(Shift.Contains(ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, 0);
    // Tab and F4 close the drop-down with the value kept.
    if (Key == VK_TAB || Key == VK_F4) {
        DoHideDropDown(false);
    } else if (Key == VK_BACK) {
        // Backspace drops the last character, and the min keeps an empty text empty; when what is
        // left is empty or "Error", 0 is shown instead.
        const String Rest = GetText().chopped(std::min<qsizetype>(1, GetText().size()));
        SetText(Rest.isEmpty() || Rest == ErrorText ? QStringLiteral("0") : Rest);
    }
}
