// Filter expressions: the cases of the evaluator, comparisons by number,
// date and text under the locale, wildcards, the companions, and
// expressions of any form returning at once.
#include "grid/base/ExUtil.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <optional>

namespace {

// Puts FormatSettings back after a test that changes it.
struct LocaleGuard {
    // Copied when the guard is built, so the guard must be declared before FormatSettings is
    // changed. The destructor restores it even when an ASSERT ends the test early.
    TFormatSettings Saved = FormatSettings;
    ~LocaleGuard() { FormatSettings = Saved; }
};

struct TFilterCase {
    const char* Expression;
    const char* Value;
    bool CaseSensitive;
    bool Expected;
};

// Both strings are read as UTF-8 so that non-ASCII literals compare as characters. A failure names
// the expression and the value, plus "(case)" when case counts.
void ExpectFilters(std::initializer_list<TFilterCase> Cases)
{
    for (const TFilterCase& C : Cases)
        EXPECT_EQ(MatchFilterExpr(QString::fromUtf8(C.Expression), QString::fromUtf8(C.Value), C.CaseSensitive),
                  C.Expected)
            << C.Expression << " on \"" << C.Value << "\"" << (C.CaseSensitive ? " (case)" : "");
}

} // namespace

TEST(ExUtilFilter, ExpressionsDecideAsTheirConditionsSay)
{
    LocaleGuard Locale;
    FormatSettings = TFormatSettings::Create();
    // Rules this table pins down: blanks outside quotes are dropped, so "a b*" matches "ab" but
    // not "a bc", while quotes keep them. Case is ignored unless asked for. "?" is exactly one
    // character, and an empty expression matches only empty text. "1|2&3" on "1" is false, so it
    // is not read as 1 | (2 & 3). ";" and "^" also join conditions, and "abc" is greater than 5.
    ExpectFilters({
        {">=10&<20", "15", false, true},
        {">=10&<20", "20", false, false},
        {">=10&<20", "9", false, false},
        {">=10&<20", "10", false, true},
        {">= 10 & < 20", "15", false, true},
        {"  >= 10 & < 20  ", "20", false, false},
        {"a*", "apple", false, true},
        {"a*", "a", false, true},
        {"a*", "APPLE", false, true},
        {"a*", "APPLE", true, false},
        {"!a*", "apple", false, false},
        {"!a*", "pear", false, true},
        {"\"a b\"*", "a bc", false, true},
        {"a b*", "ab", false, true},
        {"a b*", "a bc", false, false},
        {"1|2&3", "1", false, false},
        {">5", "abc", false, true},
        {"<5", "abc", false, false},
        {"?", "x", false, true},
        {"?", "", false, false},
        {"", "", false, true},
        {"", "x", false, false},
        {"=abc", "abc", false, true},
        {"a;b", "b", false, true},
        {"a^b", "a", false, true},
        {"*b*c", "abxbc", false, true},
        {"a?c", "abc", false, true},
        {"a?c", "ac", false, false},
        {"(A*|B*)&!AB", "ABC", false, true},
        {"(A*|B*)&!AB", "AB", false, false},
        {"(A*|B*)&!AB", "BX", false, true},
        {"(A*|B*)&!AB", "CX", false, false},
        {"x&(a*|b*)", "x", false, false},
        {"((a))", "a", false, true},
        {"(=a)", "a", false, true},
    });
}

TEST(ExUtilFilter, ComparisonsReadDatesAndNumbersUnderTheLocale)
{
    LocaleGuard Locale;
    // Under the settings created here dates are day first and "," groups thousands, so 1,200 reads
    // as 1200. A quoted operand may carry a time, and a quoted "9" still compares as a number, so
    // 10 is greater.
    FormatSettings = TFormatSettings::Create();
    // Day-month-year dates compare as dates, not as text.
    ExpectFilters({
        {">1/2/2020", "15/1/2020", false, false},
        {">1/2/2020", "3/2/2020", false, true},
        {"<=1/2/2020", "1/2/2020", false, true},
        {">\"1/2/2020 10:00\"", "1/2/2020 10:30", false, true},
        {">1,000.5", "1,200", false, true},
        {">1,000.5", "999.9", false, false},
        {">9", "10", false, true},
        {">\"9\"", "10", false, true},
    });
    // Month first changes how both the operand and the value are read: 1/2/2020 becomes January 2,
    // so 1/15/2020 is after it and 12/1/2019 is before.
    FormatSettings.ShortDateFormat = "mm/dd/yyyy";
    ExpectFilters({{">1/2/2020", "12/1/2019", false, false}, {">1/2/2020", "1/15/2020", false, true}});
    FormatSettings.ThousandSeparator = '.';
    FormatSettings.DecimalSeparator = ',';
    // With "." for thousands and "," for decimals, the same numbers are written the other way
    // round and compare the same.
    ExpectFilters({{">1.000,5", "1.200", false, true}, {">1.000,5", "999,9", false, false}});
}

// An expression read once tests row after row in room kept from the row
// before: each answer is the one the upper-cased expression gives the
// upper-cased text with case, whatever the texts before held (longer,
// shorter, beyond ASCII).
TEST(ExUtilFilter, RowAfterRowAnExpressionAnswersAsForItsFirstRow)
{
    const char* Expressions[] = {"*ab*", "*STRASSE*", "\u00e4?", "a*|*z", "(x*|*Y)&!xy", ">5"};
    const char* Values[] = {"xxxxxxxxxxab", "AB", "a", "", "Stra\u00dfe", "STRASSE", "\u00e4B",
                            "\u00c4b", "xy", "XY", "xay", "zzz", "7", "ab"};
    for (const char* Expression : Expressions) {
        const String E = QString::fromUtf8(Expression);
        for (const char* Value : Values) {
            const String V = QString::fromUtf8(Value);
            // The values alternate between long and short texts and include ä, Ä and ß. So each
            // call follows one whose length and characters differ.
            EXPECT_EQ(MatchFilterExpr(E, V, false), MatchFilterExpr(AnsiUpperCase(E), AnsiUpperCase(V), true))
                << Expression << " on \"" << Value << "\"";
        }
    }
}

TEST(ExUtilFilter, PatternsDecideRangesAndAlternativesThemselves)
{
    // MatchFilterPattern takes no case flag; a range inside it joins with "&" and alternatives
    // join with "^".
    EXPECT_TRUE(MatchFilterPattern(">=10&<20", "15"));
    EXPECT_FALSE(MatchFilterPattern(">=10&<20", "25"));
    // A blank ends the operand of "<"; "^" ends none.
    EXPECT_TRUE(MatchFilterPattern("<5 ^ >10", "12"));
    EXPECT_FALSE(MatchFilterPattern("<5 ^ >10", "7"));
    EXPECT_TRUE(MatchFilterPattern("<5 ^ >10", "3"));
    // With false, case is ignored beyond ASCII as well: é* matches ÉTÉ.
    EXPECT_TRUE(MatchFilterCondition("ab*", "ABC", false));
    EXPECT_FALSE(MatchFilterCondition("ab*", "ABC", true));
    EXPECT_TRUE(MatchFilterCondition(QString::fromUtf8("\u00e9*"), QString::fromUtf8("\u00c9T\u00c9"), false));
}

TEST(ExUtilFilter, AGroupWithoutItsClosingParenthesisRunsToTheEnd)
{
    // An unclosed "(" takes the rest of the expression as its group, so "x|(a&(b" is x or (a and
    // b). "(((" holds an empty expression and matches the empty text.
    ExpectFilters({
        {"(a", "a", false, true},
        {"(a|b", "b", false, true},
        {"(a|b", "c", false, false},
        {"x|(a&(b", "x", false, true},
        {"(((", "", false, true},
    });
}

TEST(ExUtilFilter, DatesNeedBothSeparatorsAndATimeItsOwn)
{
    LocaleGuard Locale;
    FormatSettings = TFormatSettings::Create();
    struct TCase {
        const char* Text;
        bool Expected;
        TDateTime Date;
    };
    // The table shows these rules. Both date separators are needed, so "1/2" fails, and
    // surrounding blanks are trimmed. A time needs hours and minutes, with seconds optional, hours
    // below 24 and minutes below 60. The day must exist in its month, so 31/2 fails. A two-digit
    // year stays year 20.
    const TCase Cases[] = {
        {"1/2/2020", true, EncodeDate(2020, 2, 1)},
        {" 1/2/2020 10:30 ", true, EncodeDate(2020, 2, 1) + EncodeTime(10, 30, 0, 0)},
        {"1/2/2020 23:59:59", true, EncodeDate(2020, 2, 1) + EncodeTime(23, 59, 59, 0)},
        {"1/2/20", true, EncodeDate(20, 2, 1)},
        {"1/2/2020 10", false, 0},
        {"1/2/2020 24:00", false, 0},
        {"1/2/2020 10:60", false, 0},
        {"1/2/2020 10:", false, 0},
        {"32/1/2020", false, 0},
        {"1/13/2020", false, 0},
        {"31/2/2020", false, 0},
        {"1/2", false, 0},
        {"a/2/2020", false, 0},
        {"", false, 0},
    };
    for (const TCase& C : Cases) {
        // Starting at -1 shows that a successful parse writes Date; after a failure its value is
        // not checked.
        TDateTime Date = -1;
        EXPECT_EQ(ParseFilterDateTime(C.Text, Date), C.Expected) << C.Text;
        if (C.Expected)
            EXPECT_DOUBLE_EQ(Date, C.Date) << C.Text;
    }
    // Year first reads once both the format and the separator have been changed.
    FormatSettings.ShortDateFormat = "yyyy-mm-dd";
    FormatSettings.DateSeparator = '-';
    TDateTime Date = 0;
    EXPECT_TRUE(ParseFilterDateTime("2020-02-01", Date));
    EXPECT_DOUBLE_EQ(Date, EncodeDate(2020, 2, 1));
}

TEST(ExUtilFilter, CompanionsWorkOutsideQuotes)
{
    LocaleGuard Locale;
    FormatSettings = TFormatSettings::Create();
    EXPECT_EQ(RemoveBlanksOutsideQuotes("a b \"c d\" e"), "ab\"c d\"e");
    // Positions count from 1, and 0 means none found. The "&" inside quotes is skipped and the one
    // at 6 is found.
    EXPECT_EQ(FindCharOutsideQuotes("\"a&b\"&c", "&|"), 6);
    EXPECT_EQ(FindCharOutsideQuotes("abc", "&|"), 0);
    // The first "(" at 1 closes at 7 past the nested pair. An unclosed group gives 0, and so does
    // "a)".
    EXPECT_EQ(FindClosingParen("(a(b)c)d"), 7);
    EXPECT_EQ(FindClosingParen("(a(b"), 0);
    EXPECT_EQ(FindClosingParen("a)"), 0);
    // Thousands separators are dropped and the locale's decimal separator becomes ".", while
    // trailing text such as " kg" stays.
    EXPECT_EQ(NumberTextToPlain("1,234.5 kg"), "1234.5 kg");
    EXPECT_EQ(NumberTextToPlain("1234.5"), "1234.5");
    FormatSettings.ThousandSeparator = '.';
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(NumberTextToPlain("-1.234,50"), "-1234.50");
    EXPECT_EQ(NumberTextToPlain("-1234,50"), "-1234.50");
    EXPECT_EQ(NumberTextToPlain("-1234"), "-1234");
}

TEST(ExUtilFilter, ExpressionsOfAnyFormReturn)
{
    // 20000 nested parentheses around a single "a" must still yield an answer, and 100000 unclosed
    // ones match the empty text, as "(((" did.
    const String Deep = QString(20000, u'(') + "a" + QString(20000, u')');
    EXPECT_TRUE(MatchFilterExpr(Deep, "a", false));
    EXPECT_FALSE(MatchFilterExpr(Deep, "b", false));
    EXPECT_TRUE(MatchFilterExpr(QString(100000, u'('), "", false));
    String Long;
    // 50000 alternatives a0|a1|…|a49999|z* form one long flat chain. The last numbered term and
    // the final pattern both match.
    for (int I = 0; I < 50000; ++I)
        Long += "a" + QString::number(I) + "|";
    Long += "z*";
    EXPECT_TRUE(MatchFilterExpr(Long, "zebra", false));
    EXPECT_TRUE(MatchFilterExpr(Long, "a49999", false));
    EXPECT_FALSE(MatchFilterExpr(Long, "b", false));
    // Wildcards that would backtrack without end.
    EXPECT_FALSE(MatchFilterExpr(QString(200, u'*') + QString("*a").repeated(200) + "b", QString(5000, u'a'), false));
    // Malformed expressions, such as unmatched quotes, lone operators and stray parentheses, must
    // not throw.
    for (const char* Odd : {"&&&", "|||", "^;^", "\"", "\"\"\"", ")(", "!", "<", ">", ">=", "<=&>=", "(\"a)\"", "&(|"})
        EXPECT_NO_THROW(MatchFilterExpr(Odd, "a", false)) << Odd;
    // Quoted operators are literal text.
    EXPECT_TRUE(MatchFilterExpr("\"&&\"", "&&", false));
}

namespace {

// A random operand, plain number text or not: sign, digits, a decimal
// separator, or text no number reads as.
String RandomFilterNumber(QRandomGenerator& Random, QChar Decimal, bool Plain)
{
    // When Plain is false the result comes from a fixed list of texts that are empty, padded,
    // partly numeric, dates or otherwise not plain numbers.
    if (!Plain) {
        const char* Others[] = {"", "-", ".", "1 000", " 5", "5 ", "12a", "1/2/2020", "1e5", "--3", "abc", "5|\\6"};
        return QString::fromUtf8(Others[Random.bounded(int(std::size(Others)))]);
    }
    // A leading minus one time in four, otherwise a plus one time in eight. Then 0 to 6 whole
    // digits, or 0 to 17 one time in six. With no whole digits a separator and 1 to 3 decimals
    // always follow; otherwise half the time 0 to 3 decimals, so "5." and "-.25" both occur.
    String Text = Random.bounded(4) == 0 ? QStringLiteral("-") : Random.bounded(8) == 0 ? QStringLiteral("+") : String();
    const int Whole = Random.bounded(Random.bounded(6) == 0 ? 18 : 7);
    for (int I = 0; I < Whole; ++I)
        Text += QChar(u'0' + Random.bounded(10));
    if (Whole == 0 || Random.bounded(2) == 0) {
        Text += Decimal;
        for (int I = Whole == 0 ? 1 + Random.bounded(3) : Random.bounded(4); I > 0; --I)
            Text += QChar(u'0' + Random.bounded(10));
    }
    return Text;
}

// A random expression of comparisons with number operands ("!" and the
// joins among them), or, where Numbers is false, one with a pattern or an
// operand no number reads as beside them.
String RandomNumberExpression(QRandomGenerator& Random, QChar Decimal, bool Numbers)
{
    // Builds 1 to 3 conditions joined by "&", "|", ";" or "^". One in four is wrapped in
    // parentheses. Otherwise one in five is negated and one in three adds a second comparison
    // after "&". Odd is -1 when Numbers is true, so no condition is a pattern; when false, exactly
    // the one at Odd is.
    const char* Ops[] = {">", ">=", "<", "<="};
    const char* Joins[] = {"&", "|", ";", "^"};
    const char* Patterns[] = {"5*", "*", "1?", "-*", ">abc", "<x", "?"};
    String Expression;
    const int Conditions = 1 + Random.bounded(3);
    const int Odd = Numbers ? -1 : Random.bounded(Conditions);
    for (int C = 0; C < Conditions; ++C) {
        if (C > 0)
            Expression += QString::fromUtf8(Joins[Random.bounded(int(std::size(Joins)))]);
        const bool Group = Random.bounded(4) == 0;
        Expression += Group ? QStringLiteral("(") : String();
        if (C == Odd) {
            Expression += QString::fromUtf8(Patterns[Random.bounded(int(std::size(Patterns)))]);
        } else {
            Expression += Random.bounded(5) == 0 ? QStringLiteral("!") : String();
            Expression += QString::fromUtf8(Ops[Random.bounded(4)]) + RandomFilterNumber(Random, Decimal, true);
            if (Random.bounded(3) == 0)
                Expression += QStringLiteral("&") + QString::fromUtf8(Ops[Random.bounded(4)]) +
                              RandomFilterNumber(Random, Decimal, true);
        }
        Expression += Group ? QStringLiteral(")") : String();
    }
    return Expression;
}

} // namespace

// A text that reads as a plain number is answered by the number alone
// where every operand is a number and no pattern can match it, and that
// answer is the expression's own; any other text is left to the
// expression, as is an expression with a pattern. Generated expressions and values under two locales.
TEST(ExUtilFilter, APlainNumberAnswersAsItsTextWhereTheNumberDecides)
{
    LocaleGuard Locale;
    bool Ok = false;
    // A seed read from CFG_FILTER_NUMBER_SEED replaces 136 when it parses as unsigned. The seed is
    // printed and added to every failure message, so a run can be repeated.
    const quint32 Given = qEnvironmentVariable("CFG_FILTER_NUMBER_SEED").toUInt(&Ok);
    const quint32 Seed = Ok ? Given : 136;
    std::printf("APlainNumberAnswers: seed %u (CFG_FILTER_NUMBER_SEED)\n", Seed);
    QRandomGenerator Random(Seed);
    int Decided = 0;
    // Runs once with the default separators and once with "." and "," swapped. Decimal is read
    // after the change, so generated numbers use the active separator.
    for (const bool Comma : {false, true}) {
        FormatSettings = TFormatSettings::Create();
        if (Comma) {
            FormatSettings.ThousandSeparator = '.';
            FormatSettings.DecimalSeparator = ',';
        }
        const QChar Decimal = FormatSettings.DecimalSeparator;
        for (int E = 0; E < 300; ++E) {
            const bool Numbers = Random.bounded(3) != 0;
            const String Expression = RandomNumberExpression(Random, Decimal, Numbers);
            const bool CaseSensitive = Random.bounded(2) == 0;
            // One matcher per expression answers all 40 values, both through MatchesPlainNumber
            // and through Matches.
            const TFilterMatcher Matcher(Expression, CaseSensitive);
            for (int V = 0; V < 40; ++V) {
                const bool Plain = Random.bounded(5) != 0;
                const String Value = RandomFilterNumber(Random, Decimal, Plain);
                const std::optional<bool> ByNumber = Matcher.MatchesPlainNumber(Value);
                const std::string Case =
                    (Expression + " on \"" + Value + "\", seed " + QString::number(Seed)).toStdString();
                // The text between a group and the operator after it is a
                // condition of its own, left to the expression.
                if (!Plain || !Numbers || !Expression.contains(u'('))
                    ASSERT_EQ(ByNumber.has_value(), Plain && Numbers) << Case;
                // Whenever the number decides, the answer must agree with the matcher's full
                // Matches and with the one-shot MatchFilterExpr.
                if (ByNumber) {
                    ++Decided;
                    ASSERT_EQ(*ByNumber, Matcher.Matches(Value)) << Case;
                    ASSERT_EQ(*ByNumber, MatchFilterExpr(Expression, Value, CaseSensitive)) << Case;
                }
            }
        }
    }
    // Makes sure the shortcut actually fires. 600 expressions times 40 values, about two thirds
    // all-number and four fifths plain, must leave more than 5000 answers decided by number.
    EXPECT_GT(Decided, 5000);
}
