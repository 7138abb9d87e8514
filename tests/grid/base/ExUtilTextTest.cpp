/*
 * Checks the ExUtil text helpers with gtest, mostly as tables of inputs and expected results that
 * run in one loop and print the failing input. The cases cover cell-text kinds, the byte-pair form
 * of wide text, line-break conversions, CSV quoting, number and date parsing, URLs, row/column
 * references and clipboard HTML. Several helpers read the global FormatSettings. Tests that need
 * other separators therefore change them through a TSeparators object that restores the saved copy
 * when it leaves scope. LooksLikeDate saves and restores it by hand, and a failing EXPECT there
 * does not abort, so the restore still runs.
 */
#include "grid/base/ExUtil.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

// Appends the UTF-16 units one at a time, so a test can put NUL, control units and raw byte values
// into a String. A narrow literal would end at its first zero.
String Chars(std::initializer_list<char16_t> Units)
{
    String S;
    for (char16_t U : Units)
        S += QChar(U);
    return S;
}

// Sets FormatSettings' separators for one test and puts them back.
class TSeparators {
public:
    // Copies all of FormatSettings before changing the two separators, so the destructor restores
    // every field. Later tests then see the values that were there before.
    TSeparators(QChar Thousand, QChar Decimal) : FSaved(FormatSettings)
    {
        FormatSettings.ThousandSeparator = Thousand;
        FormatSettings.DecimalSeparator = Decimal;
    }
    ~TSeparators() { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

} // namespace

TEST(ExUtilText, CellTextKinds)
{
    struct TCase {
        String Text;
        bool Html;
        Integer Kind;
    };
    // Each row gives the text, the Html flag and the expected kind. "=A1" gives 3, and so does the
    // same text in byte-pair form ("|\\" followed by zero-high units); byte-pair text that does
    // not start with "=" gives 5. The tag rows count only when Html is true: "a</b>" gives 1 with
    // it and 0 without, and lowercase "<b>" gives 0 while "<B>" and "<C" give 1.
    const TCase Cases[] = {
        {"", false, 0},
        {"x", false, 0},
        {"=A1", false, 3},
        {"{\\rtf1", false, 2},
        {Chars({'|', '\\', 0, '=', 0, 'A'}), false, 3},
        {Chars({'|', '\\', 0, 'A'}), false, 5},
        {"|\\", false, 5},
        {"a</b>", true, 1},
        {"<B>x", true, 1},
        {"<b>x", true, 0},
        {"<C x", true, 1},
        {"a</b>", false, 0},
        // The marks anywhere, after a "<" that is none, or cut at the end.
        {"a<", true, 0},
        {"1 < 2 <I>", true, 1},
        {"<<B", true, 1},
        {"< B", true, 0},
        {"{", true, 0},
        {"|", true, 0},
        {"{\\", false, 2},
    };
    // toStdString turns the Qt string into something gtest can print, so a failure names its row.
    for (const TCase& C : Cases)
        EXPECT_EQ(GetCellTextKind(C.Text, C.Html), C.Kind) << C.Text.toStdString();
}

TEST(ExUtilText, WideCharactersGoIntoBytePairsAndBack)
{
    // After the "|\\" mark each wide character becomes two units, the high byte and then the low
    // byte, so é becomes 0 followed by 0xE9.
    EXPECT_EQ(WideToCellText(QStringLiteral("é")), Chars({'|', '\\', 0, 0xE9}));
    EXPECT_EQ(CellTextToWide(Chars({'|', '\\', 0, 0xE9})), QStringLiteral("é"));
    const String Mixed = QStringLiteral("A€\u4E2D");
    // The euro sign and the CJK character have nonzero high bytes, so this round trip uses both
    // halves of each pair.
    EXPECT_EQ(CellTextToWide(WideToCellText(Mixed)), Mixed);
    EXPECT_EQ(CellTextToWide("plain"), "plain");
    // An odd last character has no partner and is left out.
    EXPECT_EQ(CellTextToWide(Chars({'|', '\\', 0, 'A', 0x12})), "A");
    // The mark with no pairs after it decodes to an empty text.
    EXPECT_EQ(CellTextToWide("|\\"), "");
}

TEST(ExUtilText, LineBreakEncodingsOfTheFileFormats)
{
    const String Text = Chars({'a', '\r', '\n', 'b', 0});
    const String Encoded = EncodeCellLineBreaks(Text);
    // The expected value shows the mapping: CR becomes 9, LF becomes 8 and the trailing NUL
    // becomes 1.
    EXPECT_EQ(Encoded, Chars({'a', 9, 8, 'b', 1}));
    EXPECT_EQ(DecodeCellLineBreaks(Encoded, true), Text);
    EXPECT_EQ(DecodeCellLineBreaks(Encoded, false), "a");
    // Only a text with a CR is encoded, only one with #8 decoded.
    EXPECT_EQ(EncodeCellLineBreaks(Chars({'a', '\n', 0})), Chars({'a', '\n', 0}));
    EXPECT_EQ(DecodeCellLineBreaks(Chars({'a', 9, 1}), false), Chars({'a', 9, 1}));

    String S = "a\r\nb";
    QuoteMultiLine(S);
    // The CR LF pair turns into the single unit 11, and the whole text is wrapped in double
    // quotes; VTToCRLF below turns the 11 back into CR LF.
    EXPECT_EQ(S, Chars({'"', 'a', 11, 'b', '"'}));
    S = Chars({'a', 11, 'b'});
    VTToCRLF(S);
    EXPECT_EQ(S, "a\r\nb");
    CRLFToLF(S);
    EXPECT_EQ(S, "a\nb");

    S = "a\r\nb\rc";
    // A CR LF pair and a lone CR each become one tilde. The way back writes CR LF for every tilde,
    // so a lone CR comes back as a pair.
    LineBreaksToTilde(S);
    EXPECT_EQ(S, "a~b~c");
    TildeToLineBreaks(S);
    EXPECT_EQ(S, "a\r\nb\r\nc");
    S = "^";
    TildeToLineBreaks(S);
    EXPECT_EQ(S, "");

    // Each row holds a one-argument converter, its input and the expected output. LineBreaksToBR
    // adds "<br>" only where a CR LF occurs and keeps the LF, and EscapesToLineBreaks turns each
    // "\\n" into a lone CR.
    const std::tuple<String (*)(const String&), const char*, const char*> Conversions[] = {
        {LineBreaksToEscapes, "a\r\nb", "a\\nb"}, {EscapesToLineBreaks, "a\\nb\\n", "a\rb\r"},
        {LineBreaksToBR, "a\r\nb", "a<br>\nb"},     {LineBreaksToBR, "a\nb", "a\nb"},
        {RemoveCR, "a\r\nb\r", "a\nb"},            {CRToLF, "a\rb", "a\nb"},
    };
    for (const auto& [Convert, Text, Converted] : Conversions)
        EXPECT_EQ(Convert(Text), Converted) << Text;
    // With true the CR-separated parts are counted (3). With false the same text counts as 1.
    EXPECT_EQ(CountLines("a\rb\rc", true), 3);
    EXPECT_EQ(CountLines("a\rb\rc", false), 1);
}

TEST(ExUtilText, CutFirstLineKeepsTheRestOnlyWhenAsked)
{
    String S = "one\r\ntwo\rthree";
    // CR LF counts as one break. With true the text after it stays in S; the later false call
    // empties S even though a line remains.
    EXPECT_EQ(CutFirstLine(S, true), "one");
    EXPECT_EQ(S, "two\rthree");
    EXPECT_EQ(CutFirstLine(S, false), "two");
    EXPECT_EQ(S, "");
    S = "single";
    // With no break the whole text is returned and S is emptied; a trailing CR leaves an empty
    // rest too.
    EXPECT_EQ(CutFirstLine(S, true), "single");
    EXPECT_EQ(S, "");
    S = "end\r";
    EXPECT_EQ(CutFirstLine(S, true), "end");
    EXPECT_EQ(S, "");
}

TEST(ExUtilText, QuotesOfCsvFields)
{
    EXPECT_EQ(DoubleQuoteChars("a\"b\""), "a\"\"b\"\"");
    // Undoubling pairs quotes from the left: "" becomes " and """ becomes "", because the third
    // quote has no partner.
    EXPECT_EQ(UndoubleChar(u'"', "a\"\"b\"\"\"c"), "a\"b\"\"c");
    EXPECT_EQ(UndoubleChar(u'x', "abc"), "abc");

    struct TCase {
        String Text;
        Integer Closing;
    };
    // The result is the 1-based position of the closing quote and is also written to Pos, or 0
    // when there is none. In "a\"\"b\",c" the pair at 2–3 is skipped and the quote at 5 closes.
    const TCase Cases[] = {
        {"abc\",next", 4},       // a lone quote followed by the delimiter
        {"a\"\"b\",c", 5},       // a doubled quote is no end
        {"a\"\"\"x", 4},         // three quotes: the last of them
        {"ab\"\"", 4},           // quotes at the very end
        {"abc", 0},
        {"", 0},
    };
    for (const TCase& C : Cases) {
        Integer Pos = -1;
        EXPECT_EQ(FindClosingQuote(u'"', C.Text, Pos), C.Closing) << C.Text.toStdString();
        EXPECT_EQ(Pos, C.Closing);
    }
    // The three lone quotes each count. The doubled pair in "a\"\"b" counts as none.
    EXPECT_EQ(CountClosingQuotes(u'"', "a\",b\",c\""), 3);
    EXPECT_EQ(CountClosingQuotes(u'"', "a\"\"b"), 0);
}

TEST(ExUtilText, SmallTextHelpers)
{
    EXPECT_EQ(CountChar(u'a', "banana"), 3);
    String P = "secret";
    // The length is kept and every character is replaced.
    FillWithChar(P, u'*');
    EXPECT_EQ(P, "******");

    // Letters after a space, apostrophe, hyphen, period or comma become capitals, and "mc" is
    // followed by a capital. "II" stays as given while "hELLO" is lowered.
    const std::pair<const char*, const char*> MixedCases[] = {
        {"hELLO wORLD", "Hello World"},          {"o'neil-smith jr.x,y", "O'Neil-Smith Jr.X,Y"},
        {"mcdonald", "McDonald"},                {"ronald mcdonald", "Ronald McDonald"},
        {"henry II of england", "Henry II Of England"}, {"", ""},
    };
    for (const auto& [Text, Mixed] : MixedCases)
        EXPECT_EQ(ToMixedCase(Text), Mixed) << Text;

    TStringList Lines;
    Lines.Add("ab");
    Lines.Add("cd");
    // The lines are joined with nothing between them.
    EXPECT_EQ(ConcatLines(&Lines), "abcd");

    String S = "key=value=x";
    // The text before the separator is returned and removed from S. When the separator is absent
    // the result is empty and S stays as it was.
    EXPECT_EQ(TakeToken(S, "="), "key");
    EXPECT_EQ(S, "value=x");
    S = "a::b";
    EXPECT_EQ(TakeToken(S, "::"), "a");
    EXPECT_EQ(S, ":b");
    S = "none";
    EXPECT_EQ(TakeToken(S, ";"), "");
    EXPECT_EQ(S, "none");
}

TEST(ExUtilText, OemCodePageRoundTrip)
{
    String S = QStringLiteral("é½Ç");
    StrToOem(S);
    // A character with no OEM form turns into "?", as the "a€" case shows.
    EXPECT_EQ(S, Chars({0x82, 0xAB, 0x80}));
    OemToStr(S);
    EXPECT_EQ(S, QStringLiteral("é½Ç"));
    S = QStringLiteral("a€");
    StrToOem(S);
    EXPECT_EQ(S, "a?");
}

TEST(ExUtilText, SearchingAndLimits)
{
    Integer Pos = -1;
    // Positions are 1-based: "lo" starts at 4 in "hello". A failed FindCharVar returns 0 and
    // writes 0 to Pos.
    EXPECT_EQ(FindStrVar("lo", "hello", Pos), 4);
    EXPECT_EQ(Pos, 4);
    EXPECT_EQ(FindStrUpper("LO", "hello"), 4);
    EXPECT_EQ(FindChar(u'l', "hello"), 3);
    EXPECT_EQ(FindCharVar(u'z', "hello", Pos), 0);
    EXPECT_EQ(Pos, 0);
    // The position counts characters, so the wide character after "a" is at 2.
    EXPECT_EQ(PosWide(QStringLiteral("中"), QStringLiteral("a中")), 2);
    EXPECT_EQ(IntMax(3, 7), 7);
    EXPECT_EQ(IntMin(3, 7), 3);

    // Only one bound acts. With a third argument of 0 the second is a lower limit (5 becomes 10,
    // 50 stays). Otherwise the third is an upper limit and the second is not applied (5 stays with
    // 7,7 and -5 stays with 0,20).
    EXPECT_EQ(LimitToRange(5, 10, 0), 10);
    EXPECT_EQ(LimitToRange(50, 10, 0), 50);
    EXPECT_EQ(LimitToRange(5, 7, 7), 5);
    EXPECT_EQ(LimitToRange(50, 0, 20), 20);
    EXPECT_EQ(LimitToRange(-5, 0, 20), -5);

    const TGridRect R{1, 2, 3, 4};
    // Both corners count as inside, and swapped coordinates fall outside, so the argument order
    // matters.
    EXPECT_TRUE(CellInGridRect(R, 1, 2));
    EXPECT_TRUE(CellInGridRect(R, 3, 4));
    EXPECT_FALSE(CellInGridRect(R, 4, 3));
    EXPECT_FALSE(CellInGridRect(R, 2, 1));
}

TEST(ExUtilText, NumberKindsWithEitherSeparators)
{
    struct TCase {
        String Text;
        Integer Kind;
    };
    // A lone "-" and digits of another script give 0 like "12". An empty text gives 2. An exponent
    // gives 5 only with no thousand separator in front of it ("1,234e5" gives 2).
    const TCase CommaThousands[] = {
        {"12", 0}, {"-12", 0}, {"-", 0}, {"1,234.5", 1}, {"1,23,4", 2}, {"1e5", 5}, {"e5", 2},
        {"1-2", 2}, {"", 2}, {"-1.5e-3", 5}, {"1e5e", 2}, {"1,234e5", 2}, {"1.2.3", 2}, {"--1", 2},
        {"(1.234,50)", 2}, {QStringLiteral("١٢٣"), 0}, {"12a", 2}, {"1e", 2},
    };
    for (const TCase& C : CommaThousands)
        EXPECT_EQ(GetNumberKind(C.Text), C.Kind) << C.Text.toStdString();

    // With the separators swapped, the same shapes give the same kinds: "1.234,5" gives 1 and
    // "1,2,3" gives 2.
    const TSeparators European(u'.', u',');
    const TCase PointThousands[] = {
        {"12", 0}, {"1.234,5", 1}, {"1.23.4", 2}, {"1,2,3", 2}, {"1e5", 5}, {"1.234e5", 2},
    };
    for (const TCase& C : PointThousands)
        EXPECT_EQ(GetNumberKind(C.Text), C.Kind) << C.Text.toStdString();
}

TEST(ExUtilText, PlainNumberTexts)
{
    // Text around the number is dropped along with the thousand separators. Parentheses make the
    // number negative, and "abc" gives an empty result.
    const std::pair<const char*, const char*> Cases[] = {
        {"USD 12", "12"}, {"1,234.5 kg", "1234.5"}, {"(12)", "-12"}, {"x-5", "-5"},
        {"-", "-"},       {"", ""},                 {"abc", ""},
    };
    for (const auto& [Text, Plain] : Cases)
        EXPECT_EQ(PlainNumberText(Text), Plain) << Text;
    const TSeparators European(u'.', u',');
    // Under these separators the decimal comma comes out as a point and the parentheses as a
    // minus.
    EXPECT_EQ(PlainNumberText("(1.234,50)"), "-1234.50");
}

TEST(ExUtilText, CharacterClassesFollowTheSeparators)
{
    EXPECT_TRUE(IsNumberChar(u'7'));
    EXPECT_TRUE(IsNumberChar(QChar(0x0663)));
    EXPECT_FALSE(IsNumberChar(u'x'));
    EXPECT_TRUE(IsNumberOrMinus(u'-'));
    EXPECT_TRUE(IsFloatChar(u','));
    EXPECT_FALSE(IsFloatChar(u'-'));
    EXPECT_TRUE(IsPlainFloatChar(u'+'));
    EXPECT_FALSE(IsPlainFloatChar(u','));
    EXPECT_TRUE(IsSignedFloatChar(u'-'));
    // IsFloatChar follows FormatSettings: with a blank thousand separator it accepts a space and
    // rejects '.'.
    const TSeparators Blank(u' ', u',');
    EXPECT_TRUE(IsFloatChar(u' '));
    EXPECT_FALSE(IsFloatChar(u'.'));
}

TEST(ExUtilText, ColorsAsHex)
{
    // The bytes come out in red, green, blue order as uppercase hex.
    EXPECT_EQ(ColorToHex(RGB(0x12, 0xAB, 0xF0)), "12ABF0");
    EXPECT_EQ(ColorToHex(clRed), "FF0000");
}

TEST(ExUtilText, DatesForSorting)
{
    // The same day read day-first and month-first gives the same value. A two-digit year of 25
    // lands in 2025 and 26 in 1926.
    EXPECT_EQ(DMYToDate("31.12.99"), 36525);
    EXPECT_EQ(DMYToDate("31.12.2025"), 46022);
    EXPECT_EQ(DMYToDate("1/2/25"), EncodeDate(2025, 2, 1));
    EXPECT_EQ(DMYToDate("1-2-26"), EncodeDate(1926, 2, 1));
    EXPECT_EQ(MDYToDate("12/31/99"), 36525);
    EXPECT_EQ(MDYToDate("2/1/2015"), EncodeDate(2015, 2, 1));
    // "/" wins over "." and "-", and all three parts need it.
    EXPECT_EQ(DMYToDate("1/2.2020"), 0);
    EXPECT_EQ(DMYToDate("1.2-2020"), 0);
    // No date: missing parts, words, impossible days, years out of range.
    for (const char* Text : {"", "12", "1.2", "a.b.c", "31.02.2020", "0.1.2020", "1.13.2020", "1.1.10000", "1.1.-5",
                             "1.2.3.4"})
        EXPECT_EQ(DMYToDate(Text), 0) << Text;
    // Four-digit years sort with two-digit ones.
    EXPECT_LT(DMYToDate("31.12.99"), DMYToDate("1.1.2015"));
    EXPECT_LT(DMYToDate("1.1.2015"), DMYToDate("1.1.16"));
}

TEST(ExUtilText, LooksLikeDateNeedsTwoSeparatorsApart)
{
    // Saved and restored by hand because only DateSeparator changes here.
    const TFormatSettings Saved = FormatSettings;
    FormatSettings.DateSeparator = u'.';
    EXPECT_TRUE(LooksLikeDate("1.2.3"));
    EXPECT_TRUE(LooksLikeDate("31.12."));
    // Two separators are needed; they may not be adjacent and the first may not come first, but a
    // trailing one is allowed ("31.12.").
    EXPECT_FALSE(LooksLikeDate(".1.2"));
    EXPECT_FALSE(LooksLikeDate("1..2"));
    EXPECT_FALSE(LooksLikeDate("1.2"));
    EXPECT_FALSE(LooksLikeDate("1/2/3"));
    FormatSettings = Saved;
}

TEST(ExUtilText, StepDateCarriesWholeYears)
{
    const TDateTime March15 = EncodeDate(2020, 3, 15);
    // Months carry into whole years: +14 from March 2020 gives May 2021, and -27 gives December
    // 2017.
    EXPECT_EQ(StepDate(0, 14, 0, March15, 99), EncodeDate(2021, 5, 15));
    EXPECT_EQ(StepDate(0, 1, 0, March15, 99), EncodeDate(2020, 4, 15));
    EXPECT_EQ(StepDate(0, -3, 0, March15, 99), EncodeDate(2019, 12, 15));
    EXPECT_EQ(StepDate(0, -27, 0, March15, 99), EncodeDate(2017, 12, 15));
    EXPECT_EQ(StepDate(0, 24, 0, March15, 99), EncodeDate(2022, 3, 15));
    EXPECT_EQ(StepDate(2, 0, 0, March15, 99), EncodeDate(2022, 3, 15));
    EXPECT_EQ(StepDate(0, 0, 10, March15, 99), March15 + 10);
    // When more than one step is nonzero, or none is, the last argument is added as days (+99
    // here, +7 below).
    EXPECT_EQ(StepDate(1, 1, 0, March15, 99), March15 + 99);
    EXPECT_EQ(StepDate(0, 0, 0, March15, 7), March15 + 7);
    // A day that does not exist in the target month or year, such as 31 February or 29 February
    // 2021, raises EConvertError, and so does a year out of range.
    EXPECT_THROW(StepDate(0, 1, 0, EncodeDate(2021, 1, 31), 0), EConvertError);
    EXPECT_THROW(StepDate(1, 0, 0, EncodeDate(2020, 2, 29), 0), EConvertError);
    EXPECT_THROW(StepDate(0, -12 * 3000, 0, March15, 0), EConvertError);
}

TEST(ExUtilText, UrlsAndCellReferences)
{
    // The scheme may stand anywhere in the text but must be lower case: "MAILTO:" is not found.
    EXPECT_TRUE(HasURLScheme("see http://x"));
    EXPECT_TRUE(HasURLScheme("mailto:a@b"));
    EXPECT_FALSE(HasURLScheme("MAILTO:a@b"));
    String S = "http://host/x";
    StripURLScheme(S);
    EXPECT_EQ(S, "host/x");
    S = "mailto:a@b";
    StripURLScheme(S);
    EXPECT_EQ(S, "a@b");
    S = "plain";
    StripURLScheme(S);
    EXPECT_EQ(S, "plain");

    TPoint Cell(-1, -1);
    // Lower-case letters are accepted, and the result holds the column in X and the row in Y.
    EXPECT_TRUE(ParseRowColRef("r5c2", Cell));
    EXPECT_EQ(Cell, TPoint(2, 5));
    for (const char* Bad : {"R5", "R5C", "RC2", "C2R5", "R5Cx", "R5C2C", "R12", ""})
        EXPECT_FALSE(ParseRowColRef(Bad, Cell)) << Bad;

    String Linked;
    // The prefix matches ignoring case, the link ends before the comma, and the rest is
    // HTML-escaped. The result is the number of links made; with none, Linked is left untouched.
    EXPECT_EQ(LinkifyURL("see www.x.org/a_b, <ok>", "WWW.", Linked), 1);
    EXPECT_EQ(Linked, "see <a href=\"www.x.org/a_b\">www.x.org/a_b</a>, &lt;ok&gt;");
    Linked = "unchanged";
    EXPECT_EQ(LinkifyURL("no link", "HTTP://", Linked), 0);
    EXPECT_EQ(Linked, "unchanged");
}

TEST(ExUtilText, ClipboardHtmlOffsetsCountCharacters)
{
    String S = "<b>x</b>";
    MakeClipboardHTML(S);
    // The offsets are eight-digit character counts. The header runs to 97 and the 8-character
    // fragment spans 274 to 282, so the empty fragment below shortens the total by 8, to 306.
    EXPECT_EQ(S.size(), 314);
    EXPECT_TRUE(S.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000314\r\n"
                             "StartFragment:00000274\r\nEndFragment:00000282\r\n"));
    EXPECT_EQ(S.mid(97, 9), "<!DOCTYPE");
    EXPECT_EQ(S.mid(274, 8), "<b>x</b>");
    EXPECT_TRUE(S.endsWith("<!--EndFragment--></body></html>"));

    String Empty;
    MakeClipboardHTML(Empty);
    EXPECT_TRUE(Empty.contains("EndHTML:00000306\r\n"));
    EXPECT_TRUE(Empty.contains("EndFragment:00000274\r\n"));
    EXPECT_EQ(Empty.size(), 306);
}
