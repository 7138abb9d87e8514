// The value between Prefix and Suffix, the edit types' filters, the caret
// rules, the clipboard and the completion when the focus leaves.
#include "DropDownFixture.h"

#include <QClipboard>
#include <QLineEdit>

namespace {

// Each test starts with the form shown, a fresh drop-down D holding the focus and a second edit,
// Other; the tests use Other only as a place to move the focus, which runs D's completion on
// leaving.
class EditTypesTest : public DropDownFixture {
protected:
    // D takes the focus last, after the form is shown and both controls exist, so every test
    // begins with D focused and Other not.
    void SetUp() override
    {
        DropDownFixture::SetUp();
        ShowForm();
        D = MakeDropDown();
        Other = Make<TEdit>(20, 100);
        D->SetFocus();
    }
    // The raw text with the caret (and a selection of Length) at Caret.
    void Start(TDropDownEditType Type, SmallInt Precision, const char* Raw, Integer Caret, Integer Length = 0)
    {
        D->SetEditType(Type);
        D->SetPrecision(Precision);
        // SetPlainText puts the raw text in as given, while SetText formats it by edit type. That
        // lets a case start from partial input such as "1," or from an empty numeric field.
        D->SetPlainText(QString::fromUtf8(Raw));
        // With a selection, setSelection leaves the caret at Caret + Length. For example,
        // Start(etNumeric, 0, "12", 0, 2) selects both digits with the caret at 2. With no
        // selection, the caret is placed explicitly.
        D->LineEdit()->setSelection(Caret, Length);
        if (Length == 0)
            D->LineEdit()->setCursorPosition(Caret);
    }
    void Type(const char* Text) { TypeText(D, QString::fromUtf8(Text)); }
    // The raw text is the whole line-edit text, Prefix and Suffix included, whereas Text() is only
    // the value between them, e.g. "$12 kg" against "12".
    QString Raw() const { return D->RawText(); }
    Integer Caret() const { return D->LineEdit()->cursorPosition(); }

    TExCustomDropDown* D = nullptr;
    TEdit* Other = nullptr;
};

// One typing case: the edit type and precision, the raw text and caret before typing, the text
// typed, and the raw text and caret expected after it.
struct TTypingCase {
    TDropDownEditType Type;
    SmallInt Precision;
    const char* Raw;
    Integer Caret;
    const char* Typed;
    const char* Expected;
    Integer ExpectedCaret;
};

} // namespace

TEST_F(EditTypesTest, SetTextFormatsByType)
{
    // Empty input shows "0" for every numeric type and stays empty for etString. A float keeps
    // "Error" as it is but turns "x" into "0.00". Money adds the grouping and pads to the
    // precision: "1234.5" gives "1,234.50".
    const struct {
        TDropDownEditType Type;
        SmallInt Precision;
        const char* Value;
        const char* Shown;
    } Cases[] = {
        {etNumeric, 0, "", "0"},        {etFloat, 0, "", "0"},          {etMoney, 0, "", "0"},
        {etHex, 0, "", "0"},            {etString, 0, "", ""},          {etFloat, 2, "3", "3.00"},
        {etFloat, 2, "Error", "Error"}, {etMoney, 2, "1234.5", "1,234.50"}, {etHex, 0, "ff", "FF"},
        {etFloat, 2, "x", "0.00"},
    };
    for (const auto& C : Cases) {
        D->SetEditType(C.Type);
        D->SetPrecision(C.Precision);
        D->SetText(QString::fromUtf8(C.Value));
        EXPECT_EQ(D->Text(), QString::fromUtf8(C.Shown)) << GetEnumName(C.Type).toStdString() << " " << C.Value;
        // Going back to etString with precision 0 after each case makes every case start from the
        // same state, whatever the previous one set.
        D->SetEditType(etString);
        D->SetPrecision(0);
    }
}

TEST_F(EditTypesTest, TypingByType)
{
    // Worked cases: money's caret counts the separators, so seven digits end at 9. In float "1.25"
    // with the caret at 2, "7" overwrites the first decimal. At 4 the decimals are full and "8" is
    // refused. "." on empty gives "0." and is refused at precision 0. Typed just before an
    // existing point, it only moves the caret past it. Hex stops at "G", keeping "a" lowercase,
    // and mixed case capitalises each word.
    const TTypingCase Cases[] = {
        {etMoney, 2, "", 0, "1234567", "1,234,567", 9},
        {etFloat, 2, "1.25", 2, "7", "1.75", 3},
        {etFloat, 2, "1.25", 4, "8", "1.25", 4},
        {etFloat, 2, "", 0, ".", "0.", 2},
        {etFloat, 0, "12", 2, ".", "12", 2},
        {etFloat, 2, "1.25", 1, ".", "1.25", 2},
        {etNumeric, 0, "12", 2, "a-", "12", 2},
        {etRange, 0, "1,", 2, ",", "1,", 2},
        {etRange, 0, "", 0, ";", "", 0},
        {etRange, 0, "1-3", 3, ";5", "1-3;5", 5},
        {etHex, 0, "", 0, "1aG", "1a", 2},
        {etAlphaNumeric, 0, "", 0, "a1-b", "a1b", 3},
        {etUppercase, 0, "", 0, "ab", "AB", 2},
        {etLowerCase, 0, "", 0, "AB", "ab", 2},
        {etMixedCase, 0, "", 0, "ab cd", "Ab Cd", 5},
        {etString, 0, "", 0, "x-.", "x-.", 3},
    };
    for (const auto& C : Cases) {
        Start(C.Type, C.Precision, C.Raw, C.Caret);
        Type(C.Typed);
        EXPECT_EQ(Raw(), QString::fromUtf8(C.Expected)) << GetEnumName(C.Type).toStdString() << " " << C.Typed;
        EXPECT_EQ(Caret(), C.ExpectedCaret) << GetEnumName(C.Type).toStdString() << " " << C.Typed;
        D->SetEditType(etString);
        D->SetPrecision(0);
    }
}

// etValidChars accepts only the characters given to SetValidChars, so "a" and "z" are dropped from
// "xayz".
TEST_F(EditTypesTest, ValidCharsAndTheSign)
{
    D->SetValidChars(QStringLiteral("xy"));
    Start(etValidChars, 0, "", 0);
    Type("xayz");
    EXPECT_EQ(Raw(), QStringLiteral("xy"));
    // With SetSigned, "-" toggles the sign at the front wherever the caret is, and the caret moves
    // with the text. "12" with the caret at 2 becomes "-12" with the caret at 3, and a second "-"
    // takes it back.
    D->SetSigned(true);
    Start(etNumeric, 0, "12", 2);
    Type("-");
    EXPECT_EQ(Raw(), QStringLiteral("-12"));
    EXPECT_EQ(Caret(), 3);
    Type("-");
    EXPECT_EQ(Raw(), QStringLiteral("12"));
    EXPECT_EQ(Caret(), 2);
    // With both digits selected, the "-" replaces the selection and leaves only the sign.
    Start(etNumeric, 0, "12", 0, 2);
    Type("-");
    EXPECT_EQ(Raw(), QStringLiteral("-"));
    // The sign still goes in front of "1.50" with the caret at the end, where a digit would be
    // refused because both decimals are full.
    Start(etFloat, 2, "1.50", 4);
    Type("-");
    EXPECT_EQ(Raw(), QStringLiteral("-1.50"));
}

TEST_F(EditTypesTest, LengthLimitCountsTheIntegerPart)
{
    // The limit of 3 counts the digits before the point. With "123" already there, a "9" at caret
    // 1 is refused, while at caret 5, after the decimal, it is taken.
    D->SetLengthLimit(3);
    Start(etFloat, 0, "123.4", 1);
    Type("9");
    EXPECT_EQ(Raw(), QStringLiteral("123.4"));
    D->LineEdit()->setCursorPosition(5);
    Type("9");
    EXPECT_EQ(Raw(), QStringLiteral("123.49"));
}

TEST_F(EditTypesTest, PrefixAndSuffixFrameTheValue)
{
    D->SetPrefix(QStringLiteral("$"));
    D->SetSuffix(QStringLiteral(" kg"));
    D->SetSigned(true);
    D->SetEditType(etNumeric);
    D->SetText(QStringLiteral("12"));
    EXPECT_EQ(Raw(), QStringLiteral("$12 kg"));
    EXPECT_EQ(D->Text(), QStringLiteral("12"));
    // In "$12 kg" the value spans positions 1 to 3. End, Right, Home and Left keep the caret
    // inside that span, and Shift+End selects only the digits.
    D->LineEdit()->setCursorPosition(1);
    Press(D, Qt::Key_End);
    EXPECT_EQ(Caret(), 3);
    Press(D, Qt::Key_Right);
    EXPECT_EQ(Caret(), 3);
    Press(D, Qt::Key_Home);
    EXPECT_EQ(Caret(), 1);
    Press(D, Qt::Key_Left);
    EXPECT_EQ(Caret(), 1);
    Press(D, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(D->SelText(), QStringLiteral("12"));
    D->LineEdit()->setCursorPosition(3);
    // The sign goes right after the prefix. Backspace at position 1 would delete the prefix, so
    // the text stays as it was.
    Type("-");
    EXPECT_EQ(Raw(), QStringLiteral("$-12 kg"));
    D->LineEdit()->setCursorPosition(1);
    Press(D, Qt::Key_Backspace);
    EXPECT_EQ(Raw(), QStringLiteral("$-12 kg"));
    D->SelectAll();
    // SelectAll selects only the value "-12": it starts after "$" and is 3 long.
    EXPECT_EQ(D->SelStart(), 1);
    EXPECT_EQ(D->SelLength(), 3);
}

TEST_F(EditTypesTest, PasteByType)
{
    const struct {
        TDropDownEditType Type;
        const char* Raw;
        const char* Clip;
        const char* Expected;
    } Cases[] = {
        {etNumeric, "12", "a", "12"},     {etNumeric, "12", "3", "123"},    {etHex, "1", "2", "1"},
        {etRange, "1", "2", "1"},         {etAlphaNumeric, "a", "b!", "a"}, {etAlphaNumeric, "a", "b2", "ab2"},
        {etUppercase, "A", "bc", "ABC"}, {etString, "x", "yz", "xyz"},     {etNumeric, "1", "-2", "1"},
    };
    for (const auto& C : Cases) {
        // Every case pastes at the end of the raw text. A clipboard text holding any character the
        // type refuses is refused whole: "b!" leaves "a", and "-2" into an unsigned numeric leaves
        // "1".
        Start(C.Type, 0, C.Raw, Length(QString::fromUtf8(C.Raw)));
        QApplication::clipboard()->setText(QString::fromUtf8(C.Clip));
        Press(D, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Raw(), QString::fromUtf8(C.Expected)) << GetEnumName(C.Type).toStdString() << " " << C.Clip;
        D->SetEditType(etString);
    }
    // Pasted text is formatted to the precision, so "2.5" at precision 2 becomes "2.50".
    Start(etFloat, 2, "", 0);
    QApplication::clipboard()->setText(QStringLiteral("2.5"));
    Press(D, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Raw(), QStringLiteral("2.50"));
}

TEST_F(EditTypesTest, ClipboardEventsCanRefuse)
{
    Start(etString, 0, "hello", 0, 5);
    QStringList Events;
    bool Allow = false;
    // Each handler records the event with the text it is given and answers through A, so while
    // Allow is false every operation is refused. Copy and cut receive the selection; paste
    // receives the clipboard's text.
    D->OnClipboardCopy = [&](TObject*, String V, bool& A) {
        Events << QStringLiteral("copy:") + V;
        A = Allow;
    };
    D->OnClipboardCut = [&](TObject*, String V, bool& A) {
        Events << QStringLiteral("cut:") + V;
        A = Allow;
    };
    D->OnClipboardPaste = [&](TObject*, String V, bool& A) {
        Events << QStringLiteral("paste:") + V;
        A = Allow;
    };
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    Press(D, Qt::Key_C, Qt::ControlModifier);
    // The refused copy leaves the clipboard as the test set it.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clip"));
    Press(D, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Raw(), QStringLiteral("hello"));
    Press(D, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Raw(), QStringLiteral("hello"));
    Allow = true;
    D->LineEdit()->setSelection(0, 2);
    Press(D, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Raw(), QStringLiteral("llo"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("he"));
    // Copy and cut report "hello", the selection at that time; the allowed cut reports only the
    // two selected characters.
    EXPECT_EQ(Events, (QStringList{QStringLiteral("copy:hello"), QStringLiteral("cut:hello"),
                                   QStringLiteral("paste:clip"), QStringLiteral("cut:he")}));
}

// Typing "5" into "1234" makes "12345", which money regroups as "12,345". Exactly one OnChange is
// expected, so the separator rewrite counts with the keystroke and not as a change of its own.
TEST_F(EditTypesTest, ThousandSeparatorRewritesRaiseNoChange)
{
    D->SetEditType(etMoney);
    D->SetPrecision(2);
    D->SetPlainText(QStringLiteral("1234"));
    int Changes = 0;
    D->OnChange = [&](TObject*) { ++Changes; };
    D->LineEdit()->setCursorPosition(4);
    Press(D, Qt::Key_5);
    EXPECT_EQ(Raw(), QStringLiteral("12,345"));
    EXPECT_EQ(Changes, 1);
}

TEST_F(EditTypesTest, FocusLossCompletesNumbers)
{
    Start(etNumeric, 0, "", 0);
    Other->SetFocus();
    // An empty numeric field is completed to "0" when the focus leaves.
    EXPECT_EQ(Raw(), QStringLiteral("0"));
    D->SetFocus();
    // With AllowNumericNullValue the empty field stays empty. The flag is cleared again so the
    // float case that follows is completed normally.
    D->SetAllowNumericNullValue(true);
    D->SetPlainText(QString());
    Other->SetFocus();
    EXPECT_EQ(Raw(), QString());
    D->SetAllowNumericNullValue(false);
    D->SetFocus();
    Start(etFloat, 2, "3", 1);
    Other->SetFocus();
    // Leaving the field pads "3" to the precision of 2.
    EXPECT_EQ(Raw(), QStringLiteral("3.00"));
}

// GetFloatValue gives 0 for text that is no number of its type. Money and float skip the grouping
// separators, and money accepts a trailing point ("1,234." gives 1234). Hex reads "1F" as 31,
// etString still parses "2.5", and a range gives 0.
TEST_F(EditTypesTest, NumberValuesNeverRaise)
{
    const struct {
        TDropDownEditType Type;
        const char* Raw;
        double Value;
    } Cases[] = {
        {etNumeric, "Error", 0}, {etNumeric, "-", 0},      {etFloat, "", 0},      {etFloat, "x1", 0},
        {etMoney, "1,234.", 1234}, {etMoney, "-", 0},      {etHex, "1F", 31},     {etHex, "", 0},
        {etString, "2.5", 2.5},  {etRange, "1-2", 0},      {etFloat, "1,234.5", 1234.5},
    };
    for (const auto& C : Cases) {
        D->SetEditType(C.Type);
        D->SetPlainText(QString::fromUtf8(C.Raw));
        EXPECT_DOUBLE_EQ(D->GetFloatValue(), C.Value) << GetEnumName(C.Type).toStdString() << " " << C.Raw;
        D->SetEditType(etString);
    }
    D->SetEditType(etHex);
    // 1e30 is out of hex's range, and the editor shows "0" instead of raising.
    D->SetFloatValue(1e30);
    EXPECT_EQ(D->Text(), QStringLiteral("0"));
    D->SetEditType(etFloat);
    // At precision -1, the value is shown with its own digits and no padding.
    D->SetPrecision(-1);
    D->SetFloatValue(2.5);
    EXPECT_EQ(D->Text(), QStringLiteral("2.5"));
}
