// Format: every argument kind with precision, width and justification,
// the separators, the patterns refused. Suite: Format.

#include "rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of a case table: a pattern, its arguments, and either the text it must give or, in the
// refusal table, a note on why the pattern fails, shown only in failure messages.
struct FormatCase {
    const char* Pattern;
    std::vector<TVarRec> Args;
    const char* Expected;
};

// Runs every row through both entry points with the same settings, so that TryFormat and Format
// must agree: TryFormat must succeed and fill Result, and Format must return that same text.
// Expected is read as UTF-8 so that rows such as "äöü" compare as text.
void ExpectFormats(const std::vector<FormatCase>& Cases, const TFormatSettings& FS)
{
    for (const FormatCase& C : Cases) {
        String Result;
        // Streaming the pattern names the failing row, since one test runs many rows.
        EXPECT_TRUE(TryFormat(C.Pattern, C.Args, Result, FS)) << C.Pattern;
        EXPECT_EQ(Result, QString::fromUtf8(C.Expected)) << C.Pattern;
        EXPECT_EQ(Format(C.Pattern, C.Args, FS), QString::fromUtf8(C.Expected)) << C.Pattern;
    }
}

// Precision pads digits with zeros after the sign, and width pads with blanks on the left, or on
// the right with '-'. For example, "%6.3d" of -5 gives "-005", then "  -005". Neither one cuts a
// number: 123456 stays whole under "%4d". The hex width follows the argument's size, so an int -1
// gives 8 digits and an Int64 -1 gives 16.
TEST(Format, IntegersWithPrecisionWidthAndJustification)
{
    ExpectFormats(
        {
            {"%d", {42}, "42"},
            {"%d", {-42}, "-42"},
            {"%.2d", {5}, "05"},
            {"%.2d", {-5}, "-05"},
            {"%.2d", {123}, "123"},
            {"%.0d", {0}, "0"},
            {"%4d", {42}, "  42"},
            {"%4d", {-42}, " -42"},
            {"%4d", {123456}, "123456"},
            {"%-4d|", {42}, "42  |"},
            {"%6.3d", {-5}, "  -005"},
            {"%d", {Int64(-9223372036854775807LL - 1)}, "-9223372036854775808"},
            {"%d", {3000000000u}, "3000000000"},
            {"%d", {UInt64(18446744073709551615ULL)}, "18446744073709551615"},
            {"%u", {-1}, "4294967295"},
            {"%u", {7}, "7"},
            {"%x", {255}, "FF"},
            {"%X", {255}, "FF"},
            {"%.4x", {255}, "00FF"},
            {"%x", {-1}, "FFFFFFFF"},
            {"%x", {Int64(-1)}, "FFFFFFFFFFFFFFFF"},
            {"Row %d of %d", {3, 10}, "Row 3 of 10"},
            {"%d", {Byte(200)}, "200"},
        },
        TFormatSettings::Create());
}

// Precision cuts a string before width pads it: "%4.2s" of "abcdef" keeps "ab" and then pads it to
// "  ab". A null const char* gives empty text.
TEST(Format, StringsAndCharacters)
{
    ExpectFormats(
        {
            {"%s", {"abc"}, "abc"},
            {"%s", {String("äöü")}, "äöü"},
            {"%5s|", {"ab"}, "   ab|"},
            {"%-5s|", {"ab"}, "ab   |"},
            {"%.2s", {"abcdef"}, "ab"},
            {"%4.2s|", {"abcdef"}, "  ab|"},
            {"%s", {QChar(u'x')}, "x"},
            {"%s", {'y'}, "y"},
            {"%s", {""}, ""},
            {"[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        },
        TFormatSettings::Create());
}

// "%f" defaults to two decimals. Rounding works on the stored binary value: 0.125 is exact and
// rounds up to 0.13, while 1.005 is stored just below itself and gives 1.00. Halves go away from
// zero (2.5 gives 3, -2.5 gives -3). For "%e" the precision counts significant digits, so "%.3e"
// of 12345 gives 1.23E+004. "%g" keeps up to 15 significant digits, which turns 0.1+0.2 into 0.3.
TEST(Format, FloatingPointKinds)
{
    ExpectFormats(
        {
            {"%f", {1.5}, "1.50"},
            {"%.3f", {2.0}, "2.000"},
            {"%.0f", {2.5}, "3"},
            {"%.0f", {-2.5}, "-3"},
            {"%.2f", {0.125}, "0.13"},
            {"%.2f", {1.005}, "1.00"},
            {"%.2f", {-0.001}, "0.00"},
            {"%.*f", {2, 3.14159}, "3.14"},
            {"%.*f", {0, 3.7}, "4"},
            {"%8.2f|", {-3.14159}, "   -3.14|"},
            {"%n", {1234567.891}, "1,234,567.89"},
            {"%.0n", {1234567.0}, "1,234,567"},
            {"%n", {-1234.5}, "-1,234.50"},
            {"%n", {999.0}, "999.00"},
            {"%e", {1.0}, "1.00000000000000E+000"},
            {"%.3e", {12345.0}, "1.23E+004"},
            {"%.3e", {-0.00012345}, "-1.23E-004"},
            {"%g", {12.5}, "12.5"},
            {"%g", {0.1 + 0.2}, "0.3"},
            {"%g", {100.0}, "100"},
            {"%g", {1.0 / 3}, "0.333333333333333"},
            {"%.3g", {2.0 / 3}, "0.667"},
            {"%m", {1234.5}, "$1,234.50"},
            {"%m", {-1.5}, "($1.50)"},
        },
        TFormatSettings::Create());
}

// Both separators come from the settings passed in, so "%n" of 1234.5 gives "1.234,50".
TEST(Format, FloatsFollowTheGivenSeparators)
{
    TFormatSettings FS = TFormatSettings::Create();
    FS.DecimalSeparator = u',';
    FS.ThousandSeparator = u'.';
    ExpectFormats({{"%.2f", {1.5}, "1,50"}, {"%n", {1234.5}, "1.234,50"}, {"%g", {0.25}, "0,25"}}, FS);
}

// "%1:s" picks an argument by index, and a plain "%s" after it goes on from the next index: after
// %1 it takes argument 2, "c". A '*' takes width or precision from the next argument, so 7, 1 and
// 2.25 give "    2.3". Arguments left over are ignored.
TEST(Format, IndexWidthFromArgumentsAndPercent)
{
    ExpectFormats(
        {
            {"%1:s %0:s", {"a", "b"}, "b a"},
            {"%1:s %s %0:s", {"a", "b", "c"}, "b c a"},
            {"%0:s-%0:s", {"x"}, "x-x"},
            {"%0:5d|", {7}, "    7|"},
            {"%0:-5d|", {7}, "7    |"},
            {"%*d|", {5, 42}, "   42|"},
            {"%-*d|", {4, 7}, "7   |"},
            {"%*.*f|", {7, 1, 2.25}, "    2.3|"},
            {"100%%", {}, "100%"},
            {"%d%%", {5}, "5%"},
            {"%%d", {}, "%d"},
            {"%d", {1, 2}, "1"},
            {"no placeholders", {1}, "no placeholders"},
            {"%p", {reinterpret_cast<const void*>(0x1234)}, "0000000000001234"},
        },
        TFormatSettings::Create());
}

TEST(Format, TextTablePatternsOfTheSystem)
{
    EXPECT_EQ(Format("Error in Channel #%.2d!! Variable Index %s and SubIndex %s not exists", {3, "0x10", "2"}),
              "Error in Channel #03!! Variable Index 0x10 and SubIndex 2 not exists");
    // Width 4 pads 511 to " 511" inside the brackets.
    EXPECT_EQ(Format("Position must be a valid value [0..%4d]", {511}), "Position must be a valid value [0.. 511]");
}

// Every way a pattern can fail to fit its arguments raises EConvertError
// with the framework's message, and TryFormat leaves its result alone.
TEST(Format, RefusesPatternsThatDoNotFitTheirArguments)
{
    // Every row must be refused, and Expected here only names the cause.
    const std::vector<FormatCase> Cases = {
        {"%d", {}, "too few arguments"},
        {"%s and %s", {"a"}, "too few arguments"},
        {"%d", {"12"}, "string for an integer"},
        {"%d", {1.5}, "float for an integer"},
        {"%d", {true}, "boolean"},
        {"%d", {QChar(u'1')}, "character for an integer"},
        {"%x", {2.0}, "float for hex"},
        {"%u", {"1"}, "string for unsigned"},
        {"%s", {1}, "integer for a string"},
        {"%s", {true}, "boolean for a string"},
        {"%s", {2.5}, "float for a string"},
        {"%f", {1}, "integer for a float"},
        {"%n", {"1"}, "string for a number"},
        {"%e", {Int64(1)}, "Int64 for a float"},
        {"%p", {1}, "integer for a pointer"},
        {"%", {1}, "lone percent"},
        {"abc %", {}, "percent at the end"},
        {"%5", {1}, "no type"},
        {"%.2", {1}, "no type after precision"},
        {"%k", {1}, "unknown type"},
        {"% d", {1}, "blank in the placeholder"},
        {"%*d", {"a", 1}, "string as width"},
        {"%*d", {3}, "width uses the only argument"},
        {"%.*f", {2.0, 1.0}, "float as precision"},
        {"%3:d", {1}, "index past the arguments"},
        {"%:d", {1}, "index without digits"},
        {"%99999d", {1}, "absurd width"},
        {"%.99999d", {1}, "absurd precision"},
        {"%*d", {1000000, 1}, "absurd width from an argument"},
    };
    for (const FormatCase& C : Cases) {
        // Preset so that a failing TryFormat that still wrote its result would show.
        String Result = "untouched";
        EXPECT_FALSE(TryFormat(C.Pattern, C.Args, Result)) << C.Pattern << ": " << C.Expected;
        EXPECT_EQ(Result, "untouched") << C.Pattern;
        // Format must throw EConvertError whose message quotes the pattern in a fixed sentence.
        try {
            Format(C.Pattern, C.Args);
            // Reached only when Format returned normally.
            ADD_FAILURE() << C.Pattern << " raised nothing: " << C.Expected;
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), QString("Format '%1' invalid or incompatible with argument").arg(C.Pattern));
        }
    }
}

// Each width is capped, and so is the whole text: a pattern of many wide
// placeholders must not ask for gigabytes. Long string arguments are no
// growth of the pattern's own.
TEST(Format, CapsTheTextAPatternMakes)
{
    String Result;
    // 20000 placeholders of width 65535 would ask for about 1.3 billion characters; this is
    // refused although one such width alone is allowed (see 206).
    EXPECT_FALSE(TryFormat(String("%0:65535d").repeated(20000), {1}, Result));
    // Two widths of 65535 make 131070 and are refused while one is accepted, so the limit on the
    // whole text lies between the two.
    EXPECT_FALSE(TryFormat(String("%65535s%65535s"), {"a", "b"}, Result));
    // Literal text counts too: 65537 plain characters with no placeholder are refused.
    EXPECT_FALSE(TryFormat(String(65537, u'x'), {}, Result));
    // Three precisions of 65535 ask for about 196605 digits, so Format throws.
    EXPECT_THROW(Format(String("%.65535d").repeated(3), {1, 2, 3}), EConvertError);

    EXPECT_TRUE(TryFormat(String("%65535s"), {"a"}, Result));
    EXPECT_EQ(Result.size(), 65535);
    // Argument lengths are not counted against the cap: a 200000-character string passes whole,
    // and two of them give 400000.
    const String Long(200000, u'y');
    EXPECT_EQ(Format("<%s>", {Long}), "<" + Long + ">");
    EXPECT_EQ(Format("%s%s", {Long, Long}).size(), 400000);
}

// The braced-list overloads, with and without settings; one argument short of two placeholders
// gives false.
TEST(Format, InitializerListOverloads)
{
    String Result;
    EXPECT_TRUE(TryFormat("%s=%d", {"a", 1}, Result));
    EXPECT_EQ(Result, "a=1");
    EXPECT_FALSE(TryFormat("%s=%d", {"a"}, Result));
    TFormatSettings FS = TFormatSettings::Create();
    FS.DecimalSeparator = u',';
    EXPECT_EQ(Format("%.1f", {0.5}, FS), "0,5");
}

// Overloads given no settings read the global FormatSettings; FloatToStr and StrToFloat do too.
TEST(Format, GlobalSettingsApplyWithoutExplicitOnes)
{
    // A failed EXPECT does not leave the test, so the restore at 232 runs and later tests see '.'
    // again.
    const TFormatSettings Saved = FormatSettings;
    // The test relies on '.' being the global decimal separator before it changes it.
    EXPECT_EQ(FormatSettings.DecimalSeparator, u'.');
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(Format("%.1f", {0.5}), "0,5");
    EXPECT_EQ(FloatToStr(0.5), "0,5");
    EXPECT_DOUBLE_EQ(StrToFloat("0,5"), 0.5);
    FormatSettings = Saved;
    EXPECT_EQ(Format("%.1f", {0.5}), "0.5");
}

} // namespace
