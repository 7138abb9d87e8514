// The number formats of a workbook's cells (`platform/WorkbookCells.h`):
// which formats show a date, a time or an elapsed time, and the texts of
// elapsed times. How a read cell takes its format: WorkbookReaderTest.cpp.
#include "platform/WorkbookCells.h"

#include "common/ScopedFormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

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

} // namespace workbook_format_test
