// The number formats of a workbook's cells (`platform/WorkbookCells.h`):
// which formats show a date, a time or an elapsed time, and the texts of
// elapsed times. How a read cell takes its format: WorkbookReaderTest.cpp.
// The table of texts a workbook's shared texts are kept in: TextTableTest.
#include "platform/WorkbookCells.h"

#include "common/RunSeed.h"
#include "common/ScopedFormatSettings.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace workbook_format_test {

using namespace platform;

// Which formats show a date, a time of day or an elapsed time (minutes
// beside hours or seconds, months otherwise; AM/PM is no month; a unit in
// brackets counts on past the day).
TEST(WorkbookFormatTest, FormatsShowDatesTimesElapsedTimesOrNumbers)
{
    const std::pair<const char*, TFormatShows> Cases[] = {
        {"yyyy-mm-dd", TFormatShows::fsDate},         {"dd/mm/yyyy hh:mm", TFormatShows::fsDate},
        {"mm", TFormatShows::fsDate},                 {"mmm h:mm", TFormatShows::fsDate},
        {"h:mm:ss", TFormatShows::fsTime},            {"mm:ss.0", TFormatShows::fsTime},
        {"[h]:mm", TFormatShows::fsElapsed},          {"hh:mm AM/PM", TFormatShows::fsTime},
        {"[$-409]h:mm:ss;@", TFormatShows::fsTime},   {"0.00", TFormatShows::fsNumber},
        {"\"day\" 0", TFormatShows::fsNumber},       {"[Red]0;[Blue]-0", TFormatShows::fsNumber},
        {"General", TFormatShows::fsNumber},          {"0_m", TFormatShows::fsNumber},
        {"[h]:mm:ss", TFormatShows::fsElapsed},       {"[mm]:ss", TFormatShows::fsElapsed},
        {"[h]", TFormatShows::fsElapsed},             {"[ss].00", TFormatShows::fsElapsed},
        {"[HH]:MM:SS;@", TFormatShows::fsElapsed},    {"d \"days\" [h]", TFormatShows::fsDate},
    };
    for (const auto& [Code, Shows] : Cases)
        EXPECT_EQ(FormatCodeShows(QString::fromLatin1(Code)), Shows) << Code;
    const std::pair<int, TFormatShows> BuiltIns[] = {{14, TFormatShows::fsDate},    {22, TFormatShows::fsDate},
                                                     {21, TFormatShows::fsTime},    {45, TFormatShows::fsTime},
                                                     {46, TFormatShows::fsElapsed}, {47, TFormatShows::fsTime},
                                                     {2, TFormatShows::fsNumber}};
    for (const auto& [Id, Shows] : BuiltIns)
        EXPECT_EQ(BuiltInFormatShows(Id), Shows) << Id;
}

// The texts a spreadsheet shows for elapsed times: the unit in brackets
// counts on, smaller ones run below it; seconds round to the places shown
// and carry into minutes and hours, larger units drop what they do not
// show; a negative span has a minus. LibreOffice shows these same texts.
TEST(WorkbookFormatTest, ElapsedTimesAsASpreadsheetShowsThem)
{
    const double Span = (36 * 3600 + 5 * 60) / 86400.0;  // 36:05:00
    struct TCase {
        double Days;
        const char* Code;
        const char* Shown;
    };
    const TCase Cases[] = {
        {Span, "[h]:mm:ss", "36:05:00"},
        {Span, "[hh]:mm:ss", "36:05:00"},
        {Span, "[h]:mm", "36:05"},
        {Span, "[mm]:ss", "2165:00"},
        {Span, "[h]", "36"},
        {Span, "[s]", "129900"},
        {1 / 24.0, "[hh]:mm", "01:00"},
        {Span + 40 / 86400.0, "[h]:mm", "36:05"},
        {59.6 / 86400.0, "[h]:mm", "0:01"},
        {59.6 / 86400.0, "[mm]:ss", "01:00"},
        {Span + 0.6 / 86400.0, "[h]:mm:ss", "36:05:01"},
        {Span + 0.4992 / 86400.0, "[h]:mm:ss.00", "36:05:00.50"},
        {0.49248 / 86400.0, "[ss]", "00"},
        {-Span, "[h]:mm:ss", "-36:05:00"},
        {0, "[h]:mm:ss", "0:00:00"},
        {Span, "[h]\"h\" mm\"m\"", "36h 05m"},
        {Span, "[h]\\h mm_)", "36h 05 "},
        {Span, "[Red][h]:mm:ss;@", "36:05:00"},
        {Span, "[$-409][h]:mm:ss", "36:05:00"},
        {Span, "*x[h]:mm", "36:05"},
        {Span, "[h]:mm AM/PM", "36:05 "},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        const std::optional<String> Text = ElapsedText(Case.Days, CellFormatOfCode(QString::fromLatin1(Case.Code)));
        ASSERT_TRUE(Text.has_value());
        EXPECT_EQ(*Text, QString::fromLatin1(Case.Shown));
    }
    for (const double Huge : {1e308, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(ElapsedText(Huge, CellFormatOfCode(QStringLiteral("[h]:mm:ss"))).has_value()) << Huge;
    // The user's separators, as the grid's other times and numbers.
    TScopedFormatSettings Settings;
    Settings->TimeSeparator = u'.';
    Settings->DecimalSeparator = u',';
    EXPECT_EQ(ElapsedText(Span, CellFormatOfCode(QStringLiteral("[h]:mm:ss.0"))), QStringLiteral("36.05.00,0"));
}

// A format of the longest a spreadsheet writes shows what it says, every
// unit's digits; one character more reads as General, whatever it says.
TEST(WorkbookFormatTest, FormatsBeyondTheLongestASpreadsheetWritesReadAsGeneral)
{
    const QString Longest = u'[' + QString(int(WorkbookMaxFormatLength) - 2, u'h') + u']';
    ASSERT_EQ(Longest.size(), WorkbookMaxFormatLength);
    EXPECT_EQ(FormatCodeShows(Longest), TFormatShows::fsElapsed);
    EXPECT_EQ(ElapsedText(1, CellFormatOfCode(Longest)), QString(int(WorkbookMaxFormatLength) - 2 - 2, u'0') + "24");
    const std::pair<QString, const char*> Beyond[] = {
        {u'[' + QString(int(WorkbookMaxFormatLength) - 1, u'h') + u']', "elapsed hours"},
        {QStringLiteral("[h]") + QString(int(WorkbookMaxFormatLength) - 2, u'x'), "hours and a long text"},
        {QStringLiteral("yyyy-mm-dd") + QString(int(WorkbookMaxFormatLength), u' '), "a date"},
    };
    for (const auto& [Code, What] : Beyond) {
        SCOPED_TRACE(What);
        const TCellFormat Format = CellFormatOfCode(Code);
        EXPECT_EQ(Format.Shows, TFormatShows::fsNumber);
        const TWorkbookCell Cell = FormattedCell(1.5, Format, false);
        EXPECT_EQ(Cell.Kind, TWorkbookValueKind::wvNumber);
        EXPECT_EQ(Cell.Number, 1.5);
    }
}

// A number cell's text is FloatToStr's of its number, taken from the text
// the package wrote where that is FloatToStr's form already: for the odd
// texts (exponents, a negative zero, 15 to 17 significant digits, the
// places where FloatToStr turns to an exponent) and for 70,000 texts of
// numbers written with 1 to 17 significant digits and in their shortest
// form, in both decimal separators.
TEST(WorkbookFormatTest, ANumberCellsTextIsFloatToStrsHoweverItWasWritten)
{
    std::vector<QByteArray> Texts = {
        "0", "-0", "0.0", "-0.0", "1", "-1", "1.5", "-2.25", "1.50", "007", "+3", ".5", "5.", "1E20", "1e20",
        "1.5E-5", "-2.25E+3", "0.0001", "0.00012", "0.00001", "-0.0001", "123456789012345", "1234567890123456",
        "999999999999999", "100000000000000", "1000000000000000", "12345678901234.5", "1234567890123.45",
        "0.123456789012345", "0.1234567890123456", "0.30000000000000004", "0.1", "0.2", "0.3", "1.00000000000001",
        "4.9E-324", "2.2250738585072014E-308", "1.7976931348623157E308", "9007199254740993", "0.000123456789012345",
        "0.0001234567890123456", "45366", "45366.75", "3.14159265358979", "3.141592653589793", "-0.5", "0.5",
        " 1.5", "1.5 ", "1,5", "0x10", "1.2.3", "-", "", "00.5", "0.", "-00"};
    // Numbers written as their shortest form and with 1 to 17 significant
    // digits, fixed and with an exponent.
    quint64 Seed = 126;
    const auto Next = [&] {
        Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
        return Seed >> 11;
    };
    for (int I = 0; I < 2000; ++I) {
        const double Magnitude = std::pow(10.0, double(int(Next() % 40) - 20));
        const double Value = (double(Next() % 2000000) / 1000.0 - 1000.0) * Magnitude;
        char Buffer[64];
        for (int Digits = 1; Digits <= 17; ++Digits) {
            std::snprintf(Buffer, sizeof Buffer, "%.*g", Digits, Value);
            Texts.emplace_back(Buffer);
            std::snprintf(Buffer, sizeof Buffer, "%.*f", Digits % 8, Value);
            Texts.emplace_back(Buffer);
        }
        const auto Shortest = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
        Texts.emplace_back(Buffer, qsizetype(Shortest.ptr - Buffer));
    }
    TScopedFormatSettings Settings;
    qsizetype Taken = 0;
    for (const QChar Separator : {QChar(u'.'), QChar(u',')}) {
        Settings->DecimalSeparator = Separator;
        for (const QByteArray& Text : Texts) {
            bool Ok = false;
            const double Number = Text.toDouble(&Ok);
            if (!Ok)
                continue;
            TWorkbookCell Cell = NumberCell(Number);
            Cell.Written = Text;
            ASSERT_EQ(WorkbookNumberText(Cell), FloatToStr(Number)) << Text.toStdString() << " with " << char(Separator.unicode());
            Taken += Separator == u'.' && IsFloatToStrForm(Text) ? 1 : 0;
        }
    }
    // The short route is taken (by nearly one in four of these texts, most
    // of the others written with 16 or 17 digits or an exponent); the odd
    // ones are FloatToStr's.
    EXPECT_GT(Taken, qsizetype(Texts.size()) / 5);
    for (const char* Odd : {"-0", "0.0", "1.50", "007", "+3", "1E20", "0.00001", "1234567890123456", "1000000000000000",
                            "0.1234567890123456", "0.30000000000000004", " 1.5", "00.5", "0.", "-00"})
        EXPECT_FALSE(IsFloatToStrForm(Odd)) << Odd;
    for (const char* Plain : {"0", "1.5", "-2.25", "0.0001", "123456789012345", "0.123456789012345", "45366.75"})
        EXPECT_TRUE(IsFloatToStrForm(Plain)) << Plain;
}

// A number cell's value is the one QByteArrayView::toDouble reads, bit for
// bit, and refused where toDouble refuses it, also where the plain decimal
// form is read without it: the odd texts (signs, points without digits,
// blanks, exponents beyond a double, subnormals, the last digits that
// round either way) and generated ones, numbers printed in every form and
// strings of digits, points, signs and exponents.
TEST(WorkbookFormatTest, ANumberCellsValueIsTheOneToDoubleReads)
{
    std::vector<QByteArray> Texts = {
        "", "-", ".", "-.", "1.", ".5", "-.5", "5.", "+1", "--1", "1..2", "1.2.3", "1e", "1e+", "1E-", "e5", "-e5",
        "1e400", "-1e400", "1e-400", "4.9E-324", "2.4E-324", "2.5E-324", "1e-310", "2.2250738585072011E-308",
        "1.7976931348623157E308", "1.7976931348623158E308", "1.7976931348623159E308", "9007199254740993",
        "0x10", "inf", "-inf", "nan", "NaN", " 1", "1 ", "1,5", "007", "-0", "0.0", "-0.0", "1E+0", "1e-0",
        "00000000000000000000000000001.5", "0.30000000000000004", "123456789012345678901234567890",
        "1.00000000000000011102230246251565404236316680908203125", "1.00000000000000011102230246251565404236316680908203126"};
    std::mt19937 Random(RunSeed("WorkbookFormatTest.ANumberCellsValueIsTheOneToDoubleReads"));
    const auto Pick = [&](int Count) { return int(Random() % unsigned(Count)); };
    char Buffer[128];
    for (int I = 0; I < 20000; ++I) {
        const double Value = std::ldexp(double(Random()) / 4294967296.0 - 0.5, Pick(2100) - 1075);
        const int Form = Pick(4);
        const int Digits = Pick(20);
        if (Form == 0)
            std::snprintf(Buffer, sizeof Buffer, "%.*g", Digits, Value);
        else if (Form == 1)
            std::snprintf(Buffer, sizeof Buffer, "%.*E", Digits, Value);
        else if (Form == 2)
            std::snprintf(Buffer, sizeof Buffer, "%.*f", Digits, std::fmod(Value, 1e12));
        else
            *std::to_chars(Buffer, Buffer + sizeof Buffer - 1, Value).ptr = '\0';
        Texts.emplace_back(Buffer);
        // A short decimal as most cells hold one, about as long as the
        // ones read by their digits and power of ten and a little longer.
        QByteArray Short = Pick(2) ? "-" : "";
        for (int Length = 1 + Pick(17); Length > 0; --Length)
            Short += char('0' + Pick(10));
        if (Pick(4) > 0) {
            Short += '.';
            for (int Places = 1 + Pick(24); Places > 0; --Places)
                Short += char('0' + Pick(10));
        }
        Texts.push_back(Short);
        // A string of the characters of a number, in any order.
        QByteArray Chars;
        for (int Length = Pick(12); Length > 0; --Length)
            Chars += "0123456789.-+eE"[Pick(15)];
        Texts.push_back(Chars);
    }
    for (const QByteArray& Text : Texts) {
        bool Expected = false;
        bool Read = false;
        const double Want = QByteArrayView(Text).toDouble(&Expected);
        const double Got = WorkbookNumberValue(Text, Read);
        ASSERT_EQ(Read, Expected) << Text.toStdString();
        if (Expected)
            ASSERT_EQ(std::memcmp(&Got, &Want, sizeof Got), 0) << Text.toStdString() << ": " << Got << " for " << Want;
    }
}

// The escapes of a workbook's texts decoded as the rule says, whether the
// text holds none, "_" without one, or escapes among other underscores:
// generated texts of the characters an escape is made of, set beside a
// decoding written out here. A cell's text decodes the escapes LibreOffice
// decodes there (of a character XML cannot hold, and of "_"), a sheet's
// name every one.
TEST(WorkbookFormatTest, EscapesDecodeWhereverAnUnderscoreStands)
{
    const auto IsHex = [](QChar C) { return QByteArrayView("0123456789abcdefABCDEF").contains(char(C.unicode())); };
    const auto Decoded = [&](const QString& Text, bool Name) {
        QString Out;
        for (qsizetype I = 0; I < Text.size();) {
            const bool Escape = I + 7 <= Text.size() && Text[I] == u'_' && Text[I + 1] == u'x' && Text[I + 6] == u'_' &&
                                IsHex(Text[I + 2]) && IsHex(Text[I + 3]) && IsHex(Text[I + 4]) && IsHex(Text[I + 5]);
            const char16_t Unit = Escape ? char16_t(Text.mid(I + 2, 4).toUShort(nullptr, 16)) : 0;
            const bool XmlCannotHold = Unit < 0x20 || (Unit >= 0xD800 && Unit <= 0xDFFF) || Unit == 0xFFFE || Unit == 0xFFFF;
            if (Escape && (Name || XmlCannotHold || Unit == u'_')) {
                Out += QChar(Unit);
                I += 7;
            } else {
                Out += Text[I++];
            }
        }
        return Out;
    };
    std::mt19937 Random(RunSeed("WorkbookFormatTest.EscapesDecodeWhereverAnUnderscoreStands"));
    const QString Pieces[] = {"_",       "x",       "_x",      "0",       "4",       "1",       "5",       "F",
                              "f",       "g",       "_x0041_", "_x005F_", "_x005f_", "_x00e9_", "_x0001_", "_x001F_",
                              "_x000d_", "_xD83D_", "_xfffe_", " "};
    qsizetype WithEscape = 0, NamesOnly = 0;
    for (int I = 0; I < 20000; ++I) {
        QString Text;
        for (int Count = int(Random() % 9); Count > 0; --Count)
            Text += Pieces[Random() % std::size(Pieces)];
        const QString Want = Decoded(Text, false);
        const QString WantName = Decoded(Text, true);
        WithEscape += Want != Text;
        NamesOnly += Want != WantName;
        ASSERT_EQ(DecodeWorkbookEscapes(Text), Want) << Text.toStdString();
        ASSERT_EQ(DecodeSheetNameEscapes(Text), WantName) << Text.toStdString();
    }
    EXPECT_GT(WithEscape, 1000);
    EXPECT_GT(NamesOnly, 1000);
}

// Every text written escaped reads back as it was, in a cell and as a
// sheet's name: generated texts of characters XML cannot hold, "_",
// escapes' texts of either kind and case, with and without their closing
// "_" (before, "_x0001" before a control read back as another control).
TEST(WorkbookFormatTest, EscapedTextsReadBackAsTheyWere)
{
    std::mt19937 Random(RunSeed("WorkbookFormatTest.EscapedTextsReadBackAsTheyWere"));
    // An escape's text without its closing "_" before a character written
    // as an escape reads as an escape unless its own "_" is escaped.
    const QString Pieces[] = {"_", "x", "_x", "0", "5", "F", "f", "_x0041_", "_x005F_", "_x005f_", "_x0001_", "_x0001", "_x0041",
                              QString(QChar(1)), QString(QChar(0xFFFE)), "\r", "\t", QString(QChar(0xE9))};
    for (int I = 0; I < 20000; ++I) {
        QString Text;
        for (int Count = int(Random() % 9); Count > 0; --Count)
            Text += Pieces[Random() % std::size(Pieces)];
        ASSERT_EQ(DecodeWorkbookEscapes(EscapeWorkbookText(Text)), Text) << Text.toStdString();
        ASSERT_EQ(DecodeSheetNameEscapes(EscapeSheetName(Text)), Text) << Text.toStdString();
    }
}

// The table of texts gives back each text as appended, whatever its
// characters: none, Latin-1 alone (kept a byte each), beyond it, beyond the
// BMP, a lone surrogate, long, the same again; an earlier index asked for
// between the appends as well as at the end.
TEST(TextTableTest, EveryIndexGivesBackItsText)
{
    std::mt19937 Random(RunSeed("TextTableTest.EveryIndexGivesBackItsText"));
    const auto Below = [&](int N) { return int(Random() % unsigned(N)); };
    const std::vector<QString> Pieces = {QStringLiteral("a"),      QStringLiteral(" "),      QString(QChar(0)),
                                         QStringLiteral("\u00E9"), QStringLiteral("\u00FF"), QStringLiteral("\u0100"),
                                         QStringLiteral("\u4E2D"), QStringLiteral("\U0001F600"),
                                         QString(QChar(0xD800)),   QString(QChar(0xDFFF))};
    TTextTable Table;
    std::vector<QString> Appended;
    for (int I = 0; I < 5000; ++I) {
        QString Text;
        if (Below(8) == 0 && !Appended.empty()) {
            Text = Appended[size_t(Below(int(Appended.size())))];
        } else {
            const int Length = Below(10) == 0 ? Below(5000) : Below(12);
            // Most texts of Latin-1 alone, the rest of any piece.
            const int Kinds = Below(2) == 0 ? 5 : int(Pieces.size());
            for (int C = 0; C < Length; ++C)
                Text += Pieces[size_t(Below(Kinds))];
        }
        Table.Append(Text);
        Appended.push_back(Text);
        ASSERT_EQ(Table.Count(), qsizetype(Appended.size()));
        const size_t Earlier = size_t(Below(int(Appended.size())));
        ASSERT_EQ(Table.Text(qsizetype(Earlier)), Appended[Earlier]) << "index " << Earlier;
    }
    for (size_t Index = 0; Index < Appended.size(); ++Index)
        ASSERT_EQ(Table.Text(qsizetype(Index)), Appended[Index]) << "index " << Index;
}

} // namespace workbook_format_test
