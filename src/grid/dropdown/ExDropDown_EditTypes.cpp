// The value between Prefix and Suffix, the character filter of each edit
// type, the caret rules, the clipboard and the number conversions.
#include "grid/dropdown/ExDropDown.h"

#include "grid/base/ExUtil.h"
#include "platform/UserLocale.h"
#include "rtl/Clipbrd.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Read from the user's locale on every call, so a change of the user's setting applies to the next
// keystroke without any stored copy.
Char EditDS()
{
    return platform::UserDecimalSeparator();
}

Char EditTS()
{
    return platform::UserThousandSeparator();
}

// Format's settings with the user's separators.
TFormatSettings UserNumberFormat()
{
    // Formatting and parsing both use these settings, so a value written by FormatFloat reads back
    // through TextToFloat with the same separators.
    TFormatSettings S = TFormatSettings::Create();
    S.DecimalSeparator = EditDS();
    S.ThousandSeparator = EditTS();
    return S;
}

bool IsDigitChar(Char C)
{
    return C >= u'0' && C <= u'9';
}

bool IsSignedNumberType(TDropDownEditType T)
{
    return T == etNumeric || T == etFloat || T == etMoney;
}

// Control characters that every filtering type passes: Backspace, Tab, Enter.
bool IsEditingChar(Char C)
{
    // Codes 8, 9 and 13 are Backspace, Tab and Enter.
    return C == QChar(8) || C == QChar(9) || C == QChar(13);
}

bool IsAsciiLetter(Char C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

bool IsHexLetter(Char C)
{
    return (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f');
}

// The truncated value as an integer; 0 for what no integer holds.
Integer TruncToInteger(double X)
{
    // Values whose magnitude is 2^31 or more give 0, as do NaN and infinities. Other values are
    // cut toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (!std::isfinite(X) || std::fabs(X) >= 2147483648.0)
        return 0;
    return Integer(std::trunc(X));
}

} // namespace

// ---------------------------------------------------------------- text model

String TExCustomDropDown::GetText() const
{
    // The Prefix is removed only when the raw text starts with it. The Suffix is removed by its
    // length, without checking that the raw text ends with it. With Prefix "$" and Suffix " kg",
    // "$12 kg" gives "12". A raw text shorter than the Suffix gives "".
    String Raw = RawText();
    if (!Prefix().isEmpty() && Raw.startsWith(Prefix()))
        Raw.remove(0, Prefix().size());
    if (!Suffix().isEmpty())
        Raw.chop(std::min(Raw.size(), Suffix().size()));
    return Raw;
}

// The line edit is written only when its text differs from Value.
void TExCustomDropDown::SetPlainText(const String& Value)
{
    TControl::SetText(Value);
    if (RawText() != Value)
        LineEdit()->setText(Value);
}

void TExCustomDropDown::WriteValue(const String& Value, Integer Caret)
{
    // Caret is an absolute position in the raw text, so callers add the Prefix length themselves.
    SetPlainText(Prefix() + Value + Suffix());
    LineEdit()->setCursorPosition(Caret);
}

// A numeric type with an empty value shows "0". For Float and Money with a positive precision, the
// value is parsed and reformatted; "Error" is left as it is. For example, etFloat with precision 2
// and decimal ',' turns "3,5" into "3,50". Money uses the 'n' format, which groups thousands.
void TExCustomDropDown::SetText(const String& Value)
{
    String V = Value;
    const bool Numeric = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex;
    if (V.isEmpty() && Numeric)
        V = QStringLiteral("0");
    if (FPrecision > 0 && !V.isEmpty() && V != QLatin1String("Error")) {
        if (FEditType == etMoney)
            V = FormatFloat(TextToFloat(V), u'n');
        else if (FEditType == etFloat)
            V = FormatFloat(TextToFloat(V), u'f');
    }
    if (FEditType == etHex)
        V = AnsiUpperCase(V);
    SetPlainText(Prefix() + V + Suffix());
    // FOldText keeps the value without Prefix and Suffix.
    FOldText = V;
    SetModified(false);
}

void TExCustomDropDown::SetModified(bool Value)
{
    // While loading, with the editor disabled or when read-only, neither the base flag nor
    // FIsModified changes.
    if (ComponentState().Contains(csLoading) || !FEditorEnabled || ReadOnly())
        return;
    TCustomMaskEdit::SetModified(Value);
    FIsModified = Value;
}

void TExCustomDropDown::SelectAll()
{
    // The selection starts after the Prefix, so a following keystroke cannot overwrite it.
    Perform(EM_SETSEL, Length(Prefix()), ValueEnd());
}

void TExCustomDropDown::SelectAfterDecimal()
{
    // indexOf gives -1 when there is no separator, so P is 0 and the caret goes to the start of
    // the value. With "12,50", P is 3 and the caret lands just after the comma.
    const Integer P = GetText().indexOf(EditDS()) + 1;
    LineEdit()->setCursorPosition(Length(Prefix()) + P);
}

void TExCustomDropDown::SelectBeforeDecimal()
{
    const Integer P = GetText().indexOf(EditDS()) + 1;
    // max keeps the caret at the value's start when the value has no separator.
    LineEdit()->setCursorPosition(Length(Prefix()) + std::max(P - 1, 0));
}

// ---------------------------------------------------------------- numbers

String TExCustomDropDown::FormatFloat(double Value, Char Letter) const
{
    // A negative precision uses %g. Otherwise the format is built from the precision and Letter:
    // precision 2 with 'n' gives "%.2n".
    if (FPrecision < 0)
        return Format(QStringLiteral("%g"), {Value}, UserNumberFormat());
    return Format(QStringLiteral("%.") + QString::number(FPrecision) + Letter, {Value}, UserNumberFormat());
}

void TExCustomDropDown::SetEditType(TDropDownEditType Value)
{
    if (Value == FEditType)
        return;
    FEditType = Value;
    if (Value == etPassword) {
        SetPasswordChar(u'*');
        SetCanUndo(false);
    } else {
        SetPasswordChar(QChar(0));
    }
    // The current value is kept only if it fits the new type. Numeric needs kind 0, Float and
    // Money accept kind 0 or 1, and Hex accepts 0 or 5. Any other value is reset to 0, which also
    // marks the control modified.
    const Integer Kind = IsType(GetText());
    if (Value == etNumeric && Kind != 0)
        SetIntValue(0);
    else if ((Value == etFloat || Value == etMoney) && Kind > 1)
        SetFloatValue(0);
    else if (Value == etHex && Kind != 0 && Kind != 5)
        SetIntValue(0);
    // FEditType is already etFloat here, so SetPrecision accepts the call.
    if (ComponentState().Contains(csDesigning) && Value == etFloat && FPrecision == 0)
        SetPrecision(2);
}

void TExCustomDropDown::SetPrecision(SmallInt Value)
{
    // Precision is stored only for String, Float and Money. A value that is not a number (kind
    // above 1) becomes 0; otherwise it is rewritten with the new number of decimals.
    if (Value == FPrecision || (FEditType != etString && FEditType != etFloat && FEditType != etMoney))
        return;
    FPrecision = Value;
    if (IsType(GetText()) > 1)
        SetFloatValue(0);
    else
        SetFloatValue(GetFloatValue());
}

void TExCustomDropDown::SetFloatValue(double Value)
{
    // Only String, Float, Numeric, Money and Hex are rewritten. Every type, including those left
    // untouched, is marked modified at the end.
    switch (FEditType) {
    case etString: case etFloat: SetText(FormatFloat(Value, u'f')); break;
    case etNumeric: SetText(FormatFloat(Value, u'n')); break;
    case etMoney:
        SetText(FormatFloat(Value, u'f'));
        ApplyThousandSeparators();
        break;
    // Hex gets the truncated value; anything beyond 32-bit range becomes "0".
    case etHex: SetText(IntToHex(TruncToInteger(Value), 0)); break;
    default: break;
    }
    SetModified(true);
}

void TExCustomDropDown::SetIntValue(Integer Value)
{
    switch (FEditType) {
    case etNumeric: case etFloat: SetText(IntToStr(Value)); break;
    case etMoney:
        // Money is regrouped after SetText so the thousand separators match AutoThousandSeparator.
        SetText(IntToStr(Value));
        ApplyThousandSeparators();
        break;
    case etHex: SetText(IntToHex(Value, 0)); break;
    default: break;
    }
    SetModified(true);
}

double TExCustomDropDown::GetFloatValue()
{
    String V = GetText();
    const auto NoNumber = [](const String& S) { return S.isEmpty() || S == QLatin1String("-"); };
    switch (FEditType) {
    // String values are trimmed and parsed with the default format settings, not the user's
    // separators; failure gives 0.
    case etString: return StrToFloatDef(V.trimmed(), 0, TFormatSettings::Create());
    case etNumeric: case etFloat:
        // A lone "-", an empty value or "Error" counts as 0, so typing a sign does not break a
        // read.
        return NoNumber(V) || V == QLatin1String("Error") ? 0 : TextToFloat(V);
    case etMoney:
        if (V.isEmpty())
            return 0;
        V = StripThousandSeparators(V);
        // A trailing decimal separator, as after typing "12,", is dropped before parsing.
        if (V.endsWith(EditDS()))
            V.chop(1);
        return NoNumber(V) ? 0 : TextToFloat(V);
    // An empty Hex value gives 0; otherwise HexToInt, which wraps at 32 bits.
    case etHex: return V.isEmpty() ? 0 : HexToInt(V);
    default: return 0;
    }
}

double TExCustomDropDown::TextToFloat(String S) const
{
    // Every thousand separator is removed before parsing. With decimal ',' and thousand '.',
    // "1.234,5" becomes "1234,5", which is 1234.5. A failed parse or a non-finite result gives 0.
    S.remove(EditTS());
    double Value = 0;
    if (!TryStrToFloat(S, Value, UserNumberFormat()) || !std::isfinite(Value))
        return 0;
    return Value;
}

void TExCustomDropDown::ApplyThousandSeparators()
{
    // The sign is kept, and so is the fraction from the decimal separator onward, exactly as
    // typed. The whole part is reformatted from the absolute, truncated value: %n groups thousands
    // and %f does not. Decimals that the format adds are cut at its decimal separator.
    const String V = GetText();
    if (V.isEmpty())
        return;
    const Integer Caret = SelStart();
    const String Sign = V.startsWith(u'-') ? QStringLiteral("-") : String();
    const qsizetype DSAt = V.indexOf(EditDS());
    const String Fraction = DSAt >= 0 ? V.mid(DSAt) : String();
    const double Whole = std::trunc(std::fabs(GetFloatValue()));
    String WholeText = Format(AutoThousandSeparator() ? QStringLiteral("%n") : QStringLiteral("%f"), {Whole},
                              UserNumberFormat());
    WholeText.truncate(WholeText.indexOf(EditDS()) >= 0 ? WholeText.indexOf(EditDS()) : WholeText.size());
    const String NewValue = Sign + WholeText + Fraction;
    const String NewRaw = Prefix() + NewValue + Suffix();
    // Set only when the raw text will really change, so CNCommand swallows just the change this
    // rewrite causes.
    FBlockChange = NewRaw != RawText();
    SetPlainText(NewRaw);
    // The caret moves by the change in length: "1234" with the caret at 4 becomes "1.234" with the
    // caret at 5.
    LineEdit()->setCursorPosition(std::max(Caret + Length(NewValue) - Length(V), 0));
}

void TExCustomDropDown::CNCommand(TMessage& Message)
{
    // Exactly one EN_CHANGE is swallowed per rewrite; the flag clears on it.
    if (Message.WParamHi() == EN_CHANGE && FBlockChange) {
        FBlockChange = false;
        return;
    }
    TCustomMaskEdit::CNCommand(Message);
}

Integer TExCustomDropDown::IntegerPartLength(const String& Value) const
{
    // Counts characters before the decimal separator, leaving out thousand separators and, for
    // signed numeric types, the minus. With thousand '.' and decimal ',', "-1.234,5" gives 4.
    String Whole = Value.left(Value.indexOf(EditDS()) >= 0 ? Value.indexOf(EditDS()) : Value.size());
    Whole.remove(EditTS());
    if (Signed() && IsSignedNumberType(FEditType))
        Whole.remove(u'-');
    return Length(Whole);
}

// ---------------------------------------------------------------- characters

void TExCustomDropDown::TypeCharacter(TWMKey& Message)
{
    // The base handler runs first. Backspace and printable characters are then applied to the line
    // edit directly. CharCode is zeroed only in those two cases, so the character is not applied
    // twice. Other control characters keep their code.
    TCustomMaskEdit::WMChar(Message);
    const Char Ch(char16_t(Message.CharCode));
    if (Ch.unicode() == 0)
        return;
    // Typed now, so that the rules after it see the result.
    if (Ch == QChar(8))
        LineEdit()->backspace();
    else if (Ch.unicode() >= 32)
        LineEdit()->insert(QString(Ch));
    else
        return;
    Message.CharCode = 0;
}

void TExCustomDropDown::WMChar(TWMKey& Message)
{
    if (!FEditorEnabled) {
        // With the editor disabled, every character is dropped.
        Message.CharCode = 0;
        return;
    }
    EditTypeChar(Message);
}

void TExCustomDropDown::EditTypeChar(TWMKey& Message)
{
    // The rules run in order, and the first rule that drops or handles the character ends the
    // call.
    const auto Drop = [&] { Message.CharCode = 0; };
    const String V = GetText();
    const Integer PL = Length(Prefix());
    const Integer SS = SelStart(), SL = SelLength();
    // GetKeyState is negative while Control is held down.
    const bool Ctrl = GetKeyState(VK_CONTROL) < 0;
    Char Ch(char16_t(Message.CharCode));
    // 1: no block: typed over the whole value, the line edit raises one
    // change, the typed one.
    // 2: Enter and Escape towards the parent.
    TCustomForm* Form = GetParentForm(this);
    const bool Preview = Form && Form->KeyPreview();
    // OnKeyPress gets a copy, so a handler's change to the key is ignored and Enter never reaches
    // the line edit.
    if (Ch == QChar(13)) {
        Char K = Ch;
        if (OnKeyPress)
            OnKeyPress(this, K);
        Drop();
        if (!DefaultHandling() && Parent()) {
            // The key-up is posted only when the form has no KeyPreview.
            PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
            if (!Preview)
                PostMessage(Parent()->Handle(), WM_KEYUP, VK_RETURN, 0);
        }
        return;
    }
    if (Ch == QChar(27)) {
        if (!DefaultHandling() && Parent() && !Preview) {
            PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessage(Parent()->Handle(), WM_KEYUP, VK_ESCAPE, 0);
        }
        // With CanUndo the special-key query has taken Escape already.
        if (CanUndo() && !Preview)
            Drop();
        else
            TCustomMaskEdit::WMChar(Message);
        return;
    }
    // 3: the clipboard's characters.
    if (Ctrl && (Ch == QChar(3) || Ch == QChar(22) || Ch == QChar(24))) {
        TCustomMaskEdit::WMChar(Message);
        return;
    }
    // 4: the keypad's decimal key.
    if (ExcelStyleDecimalSeparator() && (Ch == u'.' || Ch == u',') && (Message.KeyData & (1 << 22))) {
        Ch = EditDS();
        // The message is rewritten as well, so TypeCharacter inserts the user's decimal separator
        // rather than the key's character.
        Message.CharCode = Ch.unicode();
    }
    // 5
    if (Ch == QChar(8) && PL > 0 && SS <= PL && SL == 0)
        return Drop();
    // 6: the length limit of the integer part.
    if (LengthLimit() > 0 && IntegerPartLength(V) >= LengthLimit() && SL == 0) {
        // Applies only with no selection and the integer part already at the limit. A character at
        // or before the decimal separator is dropped unless it is Backspace, the separator itself
        // or an allowed minus. With limit 3 and "123,4", digits after the comma are still
        // accepted.
        const qsizetype DSAt = V.indexOf(EditDS());
        // SS - PL is the caret's index within the value.
        const bool BeforeDS = DSAt < 0 || SS - PL <= DSAt;
        const bool Free = Ch == QChar(8) || Ch == EditDS() || (Ch == u'-' && Signed() && IsSignedNumberType(FEditType));
        if (BeforeDS && !Free)
            return Drop();
    }
    // 7: Backspace; erasing a wholly selected value raises its own change.
    if (Ch == QChar(8)) {
        TypeCharacter(Message);
        return;
    }
    // 8, 9
    if (Ch == QChar(10))
        return Drop();
    // A minus for a signed-number type is refused when Signed is off.
    if (Ch == u'-' && IsSignedNumberType(FEditType) && !Signed())
        return Drop();
    // 10: by type.
    bool SkipFinal = false;
    switch (FEditType) {
    case etString: case etPassword:
        // String and Password pass any character unfiltered.
        SetModified(true);
        TypeCharacter(Message);
        break;
    case etNumeric:
        // A minus toggles the sign instead of being inserted. SkipFinal is set when the value is
        // only "-", so the final step does not raise a modification for it.
        if (Ch == u'-') {
            ToggleSign(true);
            Drop();
            SkipFinal = GetText() == QLatin1String("-");
        } else if (IsEditingChar(Ch) || IsDigitChar(Ch) || Ctrl) {
            TypeCharacter(Message);
        } else {
            Drop();
        }
        break;
    case etFloat: FilterFloatOrMoney(Message, false); break;
    case etMoney: FilterFloatOrMoney(Message, true); break;
    case etUppercase: case etLowerCase:
        // The character is converted alone, and its first resulting character replaces the code
        // before typing.
        Message.CharCode = (FEditType == etUppercase ? AnsiUpperCase(QString(Ch)) : AnsiLowerCase(QString(Ch)))
                               .at(0)
                               .unicode();
        TypeCharacter(Message);
        break;
    case etMixedCase:
        TypeCharacter(Message);
        // The whole value is rewritten through ToMixedCase, and the caret goes one place past
        // where the character was typed.
        WriteValue(ToMixedCase(GetText()), SS + 1);
        break;
    case etRange:
        // Only digits, editing characters and range separators pass. A separator is refused at the
        // value's start or next to another separator on either side: in "1", separator, "5" with
        // the caret just after the separator, a second one is dropped.
        if (!IsEditingChar(Ch) && !IsDigitChar(Ch) && !IsRangeSeparator(Ch))
            return Drop();
        SetModified(true);
        if (IsRangeSeparator(Ch)) {
            const Integer C = SS - PL;
            const bool Adjacent = (C > 0 && C <= Length(V) && IsRangeSeparator(V.at(C - 1))) ||
                                  (C >= 0 && C < Length(V) && IsRangeSeparator(V.at(C)));
            if (SS <= PL || Adjacent)
                return Drop();
        }
        TypeCharacter(Message);
        break;
    case etHex: case etAlphaNumeric: case etValidChars: {
        // Hex accepts digits, a to f in either case, minus and editing characters. AlphaNumeric
        // accepts ASCII letters and digits. ValidChars lets through only Backspace and the listed
        // characters, so Tab and Enter are dropped unless they are listed.
        bool Accepted = false;
        if (FEditType == etHex)
            Accepted = IsEditingChar(Ch) || Ch == u'-' || IsDigitChar(Ch) || IsHexLetter(Ch);
        else if (FEditType == etAlphaNumeric)
            Accepted = IsEditingChar(Ch) || IsDigitChar(Ch) || IsAsciiLetter(Ch);
        else
            Accepted = Ch == QChar(8) || ValidChars().contains(Ch);
        if (!Accepted)
            return Drop();
        SetModified(true);
        TypeCharacter(Message);
        break;
    }
    }
    // 11
    if (!SkipFinal && Modified())
        SetModified(true);
}

void TExCustomDropDown::FilterFloatOrMoney(TWMKey& Message, bool Money)
{
    const auto Drop = [&] { Message.CharCode = 0; };
    const Char DS = EditDS(), TS = EditTS();
    const Char Ch(char16_t(Message.CharCode));
    const String V = GetText();
    const bool SelHasDS = SelText().contains(DS);
    if (Money) {
        // A second decimal separator, or any separator at precision 0, is not inserted; with a
        // positive precision it moves the caret just past the existing one instead.
        if (Ch == DS && (V.contains(DS) || FPrecision == 0) && !SelHasDS) {
            if (FPrecision > 0) {
                if (SelStart() <= Length(Prefix()) && SelLength() >= Length(V) && !V.isEmpty())
                    SetText(QStringLiteral("0,0"));
                SelectAfterDecimal();
            }
            return Drop();
        }
        // Money accepts only editing characters, minus, digits and the user's decimal separator.
        if (!IsEditingChar(Ch) && Ch != u'-' && !IsDigitChar(Ch) && Ch != DS)
            return Drop();
    } else {
        // A comma or period that is neither the user's decimal nor thousand separator is dropped.
        if ((Ch == u',' && DS != u',' && TS != u',') || (Ch == u'.' && DS != u'.' && TS != u'.'))
            return Drop();
        if (!IsEditingChar(Ch) && Ch != u',' && Ch != u'-' && Ch != u'.' && !IsDigitChar(Ch))
            return Drop();
        // A second decimal separator jumps the caret past the first one instead of being inserted.
        if (Ch == DS && !SelHasDS && (V.contains(DS) || FPrecision == 0)) {
            if (FPrecision > 0)
                SelectAfterDecimal();
            return Drop();
        }
        if (Ch == u',' && V.contains(u',') && !SelText().contains(u',') && TS != u',')
            return Drop();
    }
    // Once the value holds a thousand separator, another separator passes only where
    // SeparatorRuleAllows agrees.
    if ((Ch == TS || Ch == DS) && V.contains(TS) && !SeparatorRuleAllows())
        return Drop();
    // The rule handles the message itself when it returns true.
    if (FullFractionRule(Message))
        return;
    if (EmptyValueSeparatorRule(Ch))
        return Drop();
    // A minus with no selection toggles the sign in place; the precision is restored after the
    // call.
    if (Ch == u'-' && SelLength() == 0) {
        const SmallInt Saved = FPrecision;
        FPrecision = 0;
        ToggleSign(false);
        FPrecision = Saved;
        return Drop();
    }
    TypeCharacter(Message);
    // Float stops here. Money is regrouped after each character except the decimal separator, and
    // is left alone while the value is empty or just "-".
    if (!Money)
        return;
    const String After = GetText();
    if (!After.isEmpty() && After != QLatin1String("-") && Ch != DS) {
        if (Modified())
            SetModified(true);
        ApplyThousandSeparators();
    }
}

void TExCustomDropDown::ToggleSign(bool WholeSelectionCase)
{
    const String V = GetText();
    const Integer PL = Length(Prefix());
    const Integer C = SelStart() - PL;
    // A fully selected value becomes "-" with the caret after it.
    if (WholeSelectionCase && SelLength() >= Length(V)) {
        WriteValue(QStringLiteral("-"), PL + 1);
    } else if (V.contains(u'-')) {
        // An existing minus is taken to be the first character; removing it moves the caret one
        // place left.
        WriteValue(V.mid(1), PL + std::max(C - 1, 0));
    } else {
        // With Prefix "$" and value "5" with the caret after the 5, the result is "$-5" with the
        // caret at 3, still after the 5. Only this adding branch marks the control modified.
        WriteValue(QStringLiteral("-") + V, PL + C + 1);
        SetModified(true);
    }
}

bool TExCustomDropDown::SeparatorRuleAllows() const
{
    const Char TS = EditTS();
    Integer B = SelStart() - Length(Prefix());
    String Measured = GetText();
    Integer Smallest = std::numeric_limits<Integer>::max();
    // Each pass measures from the caret to one past the next thousand separator, then cuts the
    // text and the caret position at that point. A distance under 3 refuses at once. A true result
    // needs some distance of exactly 3: with '.' and "1.234", a caret after the 4 is allowed, but
    // a caret after the 3 is refused.
    for (qsizetype At = Measured.indexOf(TS); At >= 0; At = Measured.indexOf(TS)) {
        const Integer Position = Integer(At) + 1;
        const Integer Distance = std::abs(Position - B);
        if (Distance < 3)
            return false;
        Smallest = std::min(Smallest, Distance);
        if (Position >= B)
            break;
        B -= Position;
        Measured = Measured.mid(Position);
    }
    // Without any thousand separator, Smallest stays at its maximum and the result is false.
    return Smallest <= 3;
}

bool TExCustomDropDown::FullFractionRule(TWMKey& Message)
{
    const Char Ch(char16_t(Message.CharCode));
    // Acts only on a digit with no selection and a positive precision.
    if (FPrecision <= 0 || !IsDigitChar(Ch) || SelLength() > 0)
        return false;
    const String V = GetText();
    const qsizetype DSAt = V.indexOf(EditDS());
    const Integer C = SelStart() - Length(Prefix());
    // The caret must be after the separator, and the fraction must already hold FPrecision digits.
    if (DSAt < 0 || C <= DSAt || Length(V) - DSAt - 1 < FPrecision)
        return false;
    // With precision 2, "1,25" and the caret after the 2, the next character is selected and
    // replaced by the digit. At the end of the value, the digit is dropped.
    if (C < Length(V)) {
        LineEdit()->setSelection(SelStart(), 1);
        TypeCharacter(Message);
    } else {
        Message.CharCode = 0;
    }
    return true;
}

bool TExCustomDropDown::EmptyValueSeparatorRule(Char Ch)
{
    // A decimal separator typed at the start of an empty value becomes "0" plus the separator,
    // with the caret after both.
    if (Ch != EditDS() || !GetText().isEmpty() || SelStart() - Length(Prefix()) != 0)
        return false;
    WriteValue(QStringLiteral("0") + EditDS(), Length(Prefix()) + 2);
    SetModified(true);
    return true;
}

// ---------------------------------------------------------------- keys

bool TExCustomDropDown::EditTypeKeyDown(TWMKey& Message)
{
    // CharCode holds the virtual key here. A true result tells the caller the key was consumed.
    const auto Consume = [&] {
        Message.CharCode = 0;
        Message.Result = 0;
        return true;
    };
    const Word Key = Message.CharCode;
    const Integer PL = Length(Prefix());
    const bool HasPrefix = PL > 0, HasSuffix = !Suffix().isEmpty();
    const Integer SS = SelStart(), SL = SelLength(), SelEnd = SS + SL;
    const Integer End = ValueEnd();
    const bool Shift = GetKeyState(VK_SHIFT) < 0;
    // Right at or past the value's end does nothing while a Suffix exists, so the caret stays out
    // of it.
    if (Key == VK_RIGHT && HasSuffix && SelEnd >= End)
        return Consume();
    if (Key == VK_DELETE && HasSuffix) {
        // Delete at the value's end with no selection would only hit the Suffix, so it is
        // consumed.
        if (SelEnd >= End && SL == 0)
            return Consume();
        SetModified(true);
    }
    // Left is consumed when the selection already ends at or before the end of the Prefix.
    if (Key == VK_LEFT && HasPrefix && SelEnd <= PL)
        return Consume();
    if (Key == VK_END && HasSuffix) {
        // End stops at the value's end, not the raw end. With Shift, it selects from the caret to
        // there.
        if (Shift)
            LineEdit()->setSelection(SS, End - SS);
        else
            LineEdit()->setCursorPosition(End);
        return Consume();
    }
    if (Key == VK_HOME && HasPrefix) {
        if (Shift)
            LineEdit()->setSelection(End, PL - End);
        else
            LineEdit()->setCursorPosition(PL);
        return Consume();
    }
    if (Key == VK_BACK && HasPrefix) {
        // Backspace is consumed when the caret is no more than one character past the Prefix.
        if (SS <= PL + 1)
            return Consume();
        SetModified(true);
    }
    if (Key == VK_DELETE && SS >= PL) {
        String Remainder = GetText();
        // The deletion is tried on a copy first. With limit 3, deleting the comma in "123,45"
        // would make a 5-digit integer part, so the key is consumed.
        Remainder.remove(SS - PL, SL > 0 ? SL : 1);
        if (LengthLimit() > 0 && IntegerPartLength(Remainder) > LengthLimit())
            return Consume();
        SetModified(true);
    }
    TCustomMaskEdit::WMKeyDown(Message);
    // For Money, the deletion is done here and the value regrouped, with CharCode cleared so the
    // key has no further effect.
    if (Message.CharCode == VK_DELETE && FEditType == etMoney) {
        // The deletion first, then the separators.
        LineEdit()->del();
        Message.CharCode = 0;
        ApplyThousandSeparators();
    }
    // Unconsumed keys return false even after the base handler has run.
    return false;
}

void TExCustomDropDown::WMKeyUp(TWMKey& Message)
{
    TCustomMaskEdit::WMKeyUp(Message);
    // The caret stays out of the Prefix once a key has moved it.
    const Integer PL = Length(Prefix());
    if (PL > 0 && SelLength() == 0 && SelStart() < PL)
        LineEdit()->setCursorPosition(PL);
}

void TExCustomDropDown::AfterButtonRelease()
{
    const Integer PL = Length(Prefix());
    // A click that leaves the caret inside the Prefix selects the whole value.
    if (PL > 0 && SelStart() < PL)
        SelectAll();
    if (Suffix().isEmpty())
        return;
    const Integer End = ValueEnd(), SS = SelStart(), SL = SelLength();
    // A caret past the value's end is pulled back to it, and a selection that runs into the Suffix
    // is trimmed at the value's end.
    if (SL == 0 && SS > End)
        LineEdit()->setCursorPosition(End);
    else if (SL > 0 && SS + SL > End)
        LineEdit()->setSelection(SS, std::max(End - SS, 0));
}

// ---------------------------------------------------------------- clipboard

void TExCustomDropDown::WMCut(TMessage& Message)
{
    if (!FEditorEnabled || ReadOnly())
        return;
    bool Allow = true;
    // FBlockCopy stays true while the base cut runs, and WMCopy skips OnClipboardCopy while it is
    // set.
    FBlockCopy = true;
    // The handler sees only the selected part that lies between the Prefix and ValueEnd.
    const Integer From = std::max(SelStart(), Length(Prefix()));
    const Integer To = std::min(SelStart() + SelLength(), ValueEnd());
    if (OnClipboardCut)
        OnClipboardCut(this, RawText().mid(From, std::max(To - From, 0)), Allow);
    if (Allow)
        TCustomMaskEdit::WMCut(Message);
    FBlockCopy = false;
}

void TExCustomDropDown::WMCopy(TMessage& Message)
{
    bool Allow = true;
    const Integer From = std::max(SelStart(), Length(Prefix()));
    const Integer To = std::min(SelStart() + SelLength(), ValueEnd());
    if (!FBlockCopy && OnClipboardCopy)
        OnClipboardCopy(this, RawText().mid(From, std::max(To - From, 0)), Allow);
    // The flag is cleared on every copy, whether or not the event ran.
    FBlockCopy = false;
    if (Allow)
        TCustomMaskEdit::WMCopy(Message);
}

void TExCustomDropDown::WMPaste(TMessage&)
{
    // Only a clipboard holding text is pasted.
    if (ReadOnly() || !Clipboard()->HasFormat(CF_TEXT))
        return;
    PasteText(Clipboard()->AsText());
}

void TExCustomDropDown::PasteText(const String& Clip)
{
    const String V = GetText();
    const Integer PL = Length(Prefix());
    // The selection is clamped into the value, and R is the value with that selection replaced by
    // Clip. The handler may change R or refuse the paste.
    const Integer C = std::clamp(SelStart() - PL, 0, Length(V));
    const Integer SL = std::clamp(SelLength(), 0, Length(V) - C);
    String R = V.left(C) + Clip + V.mid(C + SL);
    bool Allow = true;
    if (OnClipboardPaste)
        OnClipboardPaste(this, R, Allow);
    // The length test counts Clip, not the handler's R. With "12", clip "345" and MaxLength 4, 3 +
    // 2 - 0 = 5 exceeds 4, so nothing is pasted.
    if (!Allow || (MaxLength() > 0 && Length(Clip) + Length(V) - SL > MaxLength()))
        return;
    const auto AllIn = [&](const auto& Accepted) { return std::all_of(R.begin(), R.end(), Accepted); };
    switch (FEditType) {
    case etString: case etPassword: SetText(R); break;
    case etNumeric:
        if (IsType(R) == 0 && (Signed() || !R.contains(u'-'))) {
            SetText(R);
            SetModified(true);
        }
        break;
    case etFloat: case etMoney:
        // Float and Money take an integer or float text, refuse a decimal separator from the
        // clipboard at precision 0, and take a minus only when Signed. The result is reformatted
        // through SetFloatValue.
        if (IsType(R) <= 1 && !(FPrecision == 0 && Clip.contains(EditDS())) && (Signed() || !R.contains(u'-'))) {
            SetText(R);
            SetFloatValue(GetFloatValue());
            SetModified(true);
        }
        break;
    case etUppercase: SetText(AnsiUpperCase(R)); break;
    case etLowerCase: SetText(AnsiLowerCase(R)); break;
    case etMixedCase: SetText(ToMixedCase(R)); break;
    case etAlphaNumeric:
        if (AllIn([](Char Ch) { return IsDigitChar(Ch) || IsAsciiLetter(Ch); })) {
            SetText(R);
            SetModified(true);
        }
        break;
    case etValidChars:
        if (AllIn([this](Char Ch) { return ValidChars().contains(Ch); })) {
            SetText(R);
            SetModified(true);
        }
        break;
    // Range and Hex values are never changed by a paste.
    case etRange: case etHex: break;
    }
    // Money texts longer than 3 characters are selected whole. A replaced selection leaves the
    // pasted text selected; otherwise the caret goes after it.
    if (FEditType == etMoney && Length(GetText()) > 3)
        SelectAll();
    else if (SL > 0)
        LineEdit()->setSelection(PL + C, Length(Clip));
    else
        LineEdit()->setCursorPosition(PL + C + Length(Clip));
    const bool TextType = FEditType == etString || FEditType == etPassword || FEditType == etUppercase ||
                          FEditType == etLowerCase || FEditType == etMixedCase;
    // Text types are marked modified even when the paste changed nothing.
    if (TextType)
        SetModified(true);
}

// ---------------------------------------------------------------- focus loss

void TExCustomDropDown::CompleteValueOnFocusLoss()
{
    const String V = GetText();
    const bool FloatType = FEditType == etFloat || FEditType == etMoney;
    // Float and Money with a positive precision are rewritten with their full decimals. The
    // modified state from before is put back, so leaving the control alone does not mark it.
    if (FPrecision > 0 && FloatType && (!V.isEmpty() || !AllowNumericNullValue())) {
        const bool WasModified = Modified();
        SetFloatValue(GetFloatValue());
        SetModified(WasModified);
    }
    // Empty Numeric, Float and Money values become 0 unless AllowNumericNullValue is on.
    if (FEditType == etNumeric && V.isEmpty() && !AllowNumericNullValue())
        SetText(QStringLiteral("0"));
    if (FloatType && V.isEmpty() && !AllowNumericNullValue())
        SetFloatValue(0);
}
