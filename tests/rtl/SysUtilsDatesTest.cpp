#include "rtl/SysUtils.h"

#include "common/TypedDates.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

TEST(SysUtilsDates, EncodeDateCountsDaysFromTheFrameworkEpoch)
{
    const struct {
        Word Y, M, D;
        double Value;
    } Cases[] = {
        {1899, 12, 30, 0},  {1899, 12, 29, -1}, {1900, 1, 1, 2},      {2000, 1, 1, 36526},
        {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(EncodeDate(C.Y, C.M, C.D), C.Value) << C.Y << "-" << C.M << "-" << C.D;
        Word Y, M, D;
        // The time of day lies away from zero, also before the epoch.
        DecodeDate(C.Value < 0 ? C.Value - 0.75 : C.Value + 0.75, Y, M, D);
        EXPECT_EQ(Y, C.Y);
        EXPECT_EQ(M, C.M);
        EXPECT_EQ(D, C.D);
    }
    for (const auto& Bad : {std::array<Word, 3>{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1}, {2024, 4, 31},
                            {1900, 2, 29}})
        EXPECT_THROW(EncodeDate(Bad[0], Bad[1], Bad[2]), EConvertError) << Bad[0] << "-" << Bad[1] << "-" << Bad[2];
}

TEST(SysUtilsDates, TimesAndTheFractionOfNegativeDates)
{
    const TDateTime T = EncodeTime(12, 30, 15, 500);
    EXPECT_DOUBLE_EQ(T, (12 * 3600 + 30 * 60 + 15.5) / 86400.0);
    Word H, N, S, Ms;
    DecodeTime(T, H, N, S, Ms);
    EXPECT_EQ((std::array<Word, 4>{H, N, S, Ms}), (std::array<Word, 4>{12, 30, 15, 500}));
    DecodeTime(EncodeTime(23, 59, 59, 999), H, N, S, Ms);
    EXPECT_EQ((std::array<Word, 4>{H, N, S, Ms}), (std::array<Word, 4>{23, 59, 59, 999}));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    // Before the epoch the whole part counts back and the fraction forward.
    Word Y, M, D;
    DecodeDate(-1.25, Y, M, D);
    DecodeTime(-1.25, H, N, S, Ms);
    EXPECT_EQ((std::array<Word, 5>{Y, M, D, H, N}), (std::array<Word, 5>{1899, 12, 29, 6, 0}));
    // A time that rounds up to midnight belongs to the next day.
    DecodeDate(0.9999999999, Y, M, D);
    DecodeTime(0.9999999999, H, N, S, Ms);
    EXPECT_EQ((std::array<Word, 5>{Y, M, D, H, N}), (std::array<Word, 5>{1899, 12, 31, 0, 0}));
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2); // a Monday
    EXPECT_EQ(DayOfWeek(0), 7);                     // a Saturday
}

TEST(SysUtilsDates, NowIsTodayWithATimeOfDay)
{
    const TDateTime Today = Date();
    const TDateTime Moment = Now();
    EXPECT_EQ(Today, Int(Today));
    EXPECT_GE(Moment, Today);
    EXPECT_LT(Moment, Today + 2);
    Word Y, M, D;
    DecodeDate(Today, Y, M, D);
    EXPECT_GE(Y, 2024);
}

TEST(SysUtilsDates, FormatDateTimePatterns)
{
    const TDateTime DT = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const TDateTime Morning = EncodeDate(2024, 3, 5) + EncodeTime(0, 5, 0, 0);
    TFormatSettings FS = TFormatSettings::Create();
    const struct {
        const char* Pattern;
        TDateTime Value;
        const char* Text;
    } Cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", DT, "2024-03-05 14:07:09.045"},
        {"d/m/yy h:n:s", DT, "5/3/24 14:7:9"},
        {"hh:mm", DT, "14:07"},
        {"h:nn am/pm", DT, "2:07 pm"},
        {"h:nn AM/PM", DT, "2:07 PM"},
        {"h a/p", DT, "2 p"},
        {"hh ampm", DT, "02 PM"},
        {"h:nn am/pm", Morning, "12:05 am"},
        {"'Date:' yyyy", DT, "Date: 2024"},
        {"\"mm\" mm", DT, "mm 03"},
        {"ddd dddd mmm mmmm", DT, "Tue Tuesday Mar March"},
        {"c", DT, "05/03/2024 14:07:09"},
        {"c", EncodeDate(2024, 3, 5), "05/03/2024"},
        {"ddddd t", DT, "05/03/2024 14:07"},
        {"z", DT, "45"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(FormatDateTime(C.Pattern, C.Value, FS), C.Text) << C.Pattern;
    FS.DateSeparator = u'.';
    FS.TimeSeparator = u'.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", DT, FS), "05.03.2024 14.07");
}

} // namespace

namespace {

TFormatSettings SettingsWith(const char* ShortDateFormat, char16_t DateSeparator)
{
    TFormatSettings FS = TFormatSettings::Create();
    FS.ShortDateFormat = QString::fromLatin1(ShortDateFormat);
    FS.DateSeparator = DateSeparator;
    return FS;
}

Word ThisYear()
{
    Word Y, M, D;
    DecodeDate(Date(), Y, M, D);
    return Y;
}

// A text read with a short date format and date separator: read or not,
// and the date.
struct TDateCase {
    const char* Format;
    char16_t Sep;
    const char* Text;
    bool Ok;
    Word Y, M, D;
};

template <class TReader>
void ExpectDatesRead(TReader Read, std::initializer_list<TDateCase> Cases)
{
    for (const TDateCase& C : Cases) {
        TDateTime D = -1;
        const bool Ok = Read(QString::fromLatin1(C.Text), D, SettingsWith(C.Format, C.Sep));
        EXPECT_EQ(Ok, C.Ok) << C.Format << " " << C.Text;
        if (Ok && C.Ok) {
            EXPECT_EQ(D, EncodeDate(C.Y, C.M, C.D)) << C.Format << " " << C.Text;
        }
    }
}

} // namespace

TEST(SysUtilsDates, DatesAreReadInTheOrderOfTheShortDateFormat)
{
    const Word Year = ThisYear();
    const Word Century = Word(Year / 100 * 100);
    const auto Read = [](const String& S, TDateTime& Value, const TFormatSettings& FS) {
        return TryStrToDate(S, Value, FS);
    };
    ExpectDatesRead(Read, {
        {"dd/mm/yyyy", u'/', "24/12/2019", true, 2019, 12, 24},
        {"dd/mm/yyyy", u'/', " 1 / 2 / 2019 ", true, 2019, 2, 1},
        {"mm/dd/yyyy", u'/', "12/24/2019", true, 2019, 12, 24},
        {"yyyy-mm-dd", u'-', "2019-12-24", true, 2019, 12, 24},
        {"dd.mm.yyyy", u'.', "5.6", true, Year, 6, 5},        // no year: this year
        {"mm/dd/yy", u'/', "6/5", true, Year, 6, 5},
        {"dd/mm/yy", u'/', "1/1/00", true, Century, 1, 1},    // two digits: near this year
        {"dd/mm/yyyy", u'/', "31/02/2019", false, 0, 0, 0},   // no such day
        {"dd/mm/yyyy", u'/', "24-12-2019", false, 0, 0, 0},   // another separator
        {"dd/mm/yyyy", u'/', "24/12/2019x", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "24", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "abc", false, 0, 0, 0},
    });
    // Two-digit years stay within fifty years of this one.
    TDateTime D;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("1/1/99"), D, SettingsWith("dd/mm/yy", u'/')));
    Word Y, M, Dd;
    DecodeDate(D, Y, M, Dd);
    EXPECT_LE(std::abs(Integer(Y) - Integer(Year)), 50);
    EXPECT_THROW(StrToDate(QStringLiteral("x")), EConvertError);
}

// A year of one or two digits read in a given year is the one of the
// hundred years from 50 before it to 49 after it that ends in those
// digits; a year of more digits is as it is. The expected years are
// written out, so that a changed window fails; then every year of 1900 to
// 2200 read in, each of its two-digit years.
TEST(SysUtilsDates, ATwoDigitYearIsTheOneFromFiftyYearsBackToFortyNineAhead)
{
    const struct {
        Word ThisYear, Year;
        Integer Digits;
        Word Expected;
    } Cases[] = {
        {2026, 76, 2, 1976}, {2026, 75, 2, 2075}, {2026, 0, 2, 2000},   {2026, 26, 2, 2026},
        {2026, 99, 2, 1999}, {2026, 70, 2, 2070}, {2026, 5, 1, 2005},   {2026, 27, 2, 2027},
        {2000, 50, 2, 1950}, {2000, 49, 2, 2049}, {2000, 0, 2, 2000},   {2000, 99, 2, 1999},
        {2050, 0, 2, 2000},  {2050, 99, 2, 2099}, {2099, 49, 2, 2049},  {2099, 48, 2, 2148},
        {2099, 0, 2, 2100},  {1950, 0, 2, 1900},  {1950, 99, 2, 1999},  {2026, 70, 3, 70},
        {2026, 123, 3, 123}, {2026, 1999, 4, 1999},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(ExpandYear(C.Year, C.Digits, C.ThisYear), C.Expected)
            << C.Year << " of " << C.Digits << " digits in " << C.ThisYear;
    int Failures = 0;
    for (Word ThisYear = 1900; ThisYear <= 2200; ++ThisYear)
        for (Word Year = 0; Year < 100; ++Year) {
            const Word Read = ExpandYear(Year, 2, ThisYear);
            if ((Read % 100 != Year || Read + 50 < ThisYear || Read > ThisYear + 49) && ++Failures <= 5)
                ADD_FAILURE() << Year << " in " << ThisYear << " read as " << Read;
        }
    EXPECT_EQ(Failures, 0);
}

// A date as typed: no field wider than the short date format shows it, an
// ISO date, or eight digits read in the format's field order, else as
// YYYYMMDD; so a date of another field order is none.
TEST(SysUtilsDates, TypedDatesFitTheFormatsFieldsOrAreISO)
{
    const auto Read = [](const String& S, TDateTime& Value, const TFormatSettings& FS) {
        return TryStrToTypedDate(S, Value, FS);
    };
    ExpectDatesRead(Read, {
        {"dd/mm/yyyy", u'/', "31/12/2026", true, 2026, 12, 31},
        {"dd/mm/yyyy", u'/', " 1 / 2 / 2019 ", true, 2019, 2, 1},
        {"dd/mm/yyyy", u'/', "2026-12-31", true, 2026, 12, 31},
        {"dd/mm/yyyy", u'/', "2028-02-29", true, 2028, 2, 29},
        {"dd/mm/yyyy", u'/', " 2026-1-5 ", true, 2026, 1, 5},
        {"mm/dd/yyyy", u'/', "2026-12-31", true, 2026, 12, 31},
        {"mm/dd/yyyy", u'/', "12/31/2026", true, 2026, 12, 31},
        {"yyyy/mm/dd", u'/', "2026/12/31", true, 2026, 12, 31},
        {"dd-mm-yyyy", u'-', "2026-12-31", true, 2026, 12, 31},
        {"dd/mm/yyyy", u'/', "12/31/2026", false, 0, 0, 0},  // month 31
        {"dd/mm/yyyy", u'/', "015/08/2026", false, 0, 0, 0}, // read as the 15th by TryStrToDate
        {"dd/mm/yyyy", u'/', "15/008/2026", false, 0, 0, 0},
        {"yyyy/mm/dd", u'/', "31/12/2026", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "2026-02-30", false, 0, 0, 0},  // no such day
        {"dd/mm/yyyy", u'/', "2026-012-31", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "226-12-31", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "2026/12/31", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "7/30/", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "15/08/2026/1", false, 0, 0, 0},
        // Eight digits: the format's order first, YYYYMMDD where that is none.
        {"dd/mm/yyyy", u'/', "25122026", true, 2026, 12, 25},
        {"dd/mm/yyyy", u'/', "20260304", true, 2026, 3, 4},
        {"dd/mm/yyyy", u'/', " 20261231 ", true, 2026, 12, 31},
        {"dd/mm/yyyy", u'/', "10120304", true, 304, 12, 10},
        {"mm/dd/yyyy", u'/', "12252026", true, 2026, 12, 25},
        {"mm/dd/yyyy", u'/', "20260304", true, 2026, 3, 4},
        {"yyyy/mm/dd", u'/', "20260304", true, 2026, 3, 4},
        {"dd/mm/yyyy", u'/', "99999999", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "20261331", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "202603041", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "2026 0304", false, 0, 0, 0},
        // Other digits alone fill the fields as they are typed.
        {"dd/mm/yyyy", u'/', "2026034", true, 6034, 2, 20},
        {"dd/mm/yyyy", u'/', "432026", true, 2026, 3, 4},
        {"mm/dd/yyyy", u'/', "1152026", true, 2026, 11, 5},
        {"dd/mm/yyyy", u'/', "4320267", false, 0, 0, 0}, // a digit past the full year
        // "/", "." and "-" end a field whichever the format's is; the year of
        // two digits by the one window.
        {"dd/mm/yyyy", u'/', "4.3.2026", true, 2026, 3, 4},
        {"dd/mm/yyyy", u'/', "4-3.2026", true, 2026, 3, 4},
        {"dd.mm.yyyy", u'.', "04/03/2026", true, 2026, 3, 4},
        // (70 is 2070 and 26 is 2026 from 2021 to 2075.)
        {"dd/mm/yyyy", u'/', "4.3.70", true, 2070, 3, 4},
        {"yyyy/mm/dd", u'/', "26.3.4", true, 2026, 3, 4},
        // A year left out where it comes last is this year's.
        {"dd/mm/yyyy", u'/', "15/08", true, ThisYear(), 8, 15},
        {"dd/mm/yyyy", u'/', "15/08/", true, ThisYear(), 8, 15},
        {"dd/mm/yyyy", u'/', "1508", true, ThisYear(), 8, 15},
        {"mm/dd/yyyy", u'/', "8/15", true, ThisYear(), 8, 15},
        {"yyyy/mm/dd", u'/', "2026/08", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "15", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "2026-12", false, 0, 0, 0},
        // A separator that ends no field typed, or after the last.
        {"dd/mm/yyyy", u'/', "/15/08/2026", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "15//08/2026", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "15/08/2026/", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "15/08/20:26", false, 0, 0, 0},
        {"dd/mm/yyyy", u'/', "15/0 8/2026", false, 0, 0, 0},
    });
}

// The days of the editor's range decide between the two readings of eight
// digits: where the format's order gives none of them, YYYYMMDD ("20120315"
// was read as 20/12/0315, which the picker showed as its first day,
// 14/09/1752). Every reading is one of the range's days.
TEST(SysUtilsDates, AReadingOutsideTheEditorsRangeIsNone)
{
    TTypedDateForm Picker = TypedDateForm(SettingsWith("dd/mm/yyyy", u'/'));
    Picker.First = EncodeDate(1752, 9, 14);
    const struct {
        const char* Text;
        TDateTime Full;   // every day; 0: none
        TDateTime Picker; // from 14 September 1752
    } Cases[] = {
        {"20120315", EncodeDate(315, 12, 20), EncodeDate(2012, 3, 15)},
        {"19011231", EncodeDate(1231, 1, 19), EncodeDate(1901, 12, 31)},
        {"15031700", EncodeDate(1700, 3, 15), 0},
        {"17000315", EncodeDate(1700, 3, 15), 0},
        {"15/03/1700", EncodeDate(1700, 3, 15), 0},
        {"1700-03-15", EncodeDate(1700, 3, 15), 0},
        {"14/09/1752", EncodeDate(1752, 9, 14), EncodeDate(1752, 9, 14)},
        {"13/09/1752", EncodeDate(1752, 9, 13), 0},
    };
    for (const auto& C : Cases) {
        for (const bool InPicker : {false, true}) {
            TTypedDateForm Form = Picker;
            if (!InPicker)
                Form.First = TTypedDateForm().First;
            const TDateTime Expected = InPicker ? C.Picker : C.Full;
            TDateTime D = -1;
            EXPECT_EQ(TryReadTypedDate(QString::fromLatin1(C.Text), Form, D), Expected != 0)
                << C.Text << (InPicker ? " in the picker's range" : "");
            if (Expected != 0)
                EXPECT_EQ(D, Expected) << C.Text;
        }
    }
}

// Keys typed into a picker from one of its fields: the fields they leave
// untyped are those the picker shows (12/03/2026).
TEST(SysUtilsDates, KeysFromAFieldKeepTheFieldsShown)
{
    TTypedDateForm Form = TypedDateForm(SettingsWith("dd/mm/yyyy", u'/'));
    Form.ShownDay = 12;
    Form.ShownMonth = 3;
    Form.ShownYear = 2026;
    const struct {
        Integer FirstField;
        const char* Keys;
        TDateTime Expected; // 0: none
    } Cases[] = {
        {0, "15", EncodeDate(2026, 3, 15)},      {0, "1508", EncodeDate(2026, 8, 15)},
        {0, "15/08/", EncodeDate(2026, 8, 15)},  {0, "2026-12", EncodeDate(2026, 12, 12)},
        {1, "8", EncodeDate(2026, 8, 12)},       {1, "11/2027", EncodeDate(2027, 11, 12)},
        {2, "27", EncodeDate(2027, 3, 12)},      {2, "20271", 0},
        {1, "13", 0},                            {2, "2027/", 0},
        {1, "2026-", 0}, // an ISO date begins at the first field only
    };
    for (const auto& C : Cases) {
        Form.FirstField = C.FirstField;
        TDateTime D = -1;
        EXPECT_EQ(TryReadTypedDate(QString::fromLatin1(C.Keys), Form, D), C.Expected != 0)
            << C.Keys << " from field " << C.FirstField;
        if (C.Expected != 0)
            EXPECT_EQ(D, C.Expected) << C.Keys << " from field " << C.FirstField;
    }
}

// Every day of 1900 to 2100 and a thousand more of the range, in each field
// order, written with "/", "." or "-" (day and month of one or two
// digits), as eight digits and with a two-digit year where the window
// holds it, reads back as that day, in the spin's range (every day) and
// the picker's (from 14 September 1752); every day of 1900 to 2100 as
// YYYYMMDD reads as that day in the picker's range; a thousand texts
// with a fault each read as none.
TEST(SysUtilsDates, EveryDayWrittenAsUsersWriteItReadsBackAsThatDay)
{
    using namespace typed_dates;
    std::mt19937 Random(RunSeed("SysUtilsDates.EveryDayWrittenAsUsersWriteItReadsBackAsThatDay"));
    const TDateTime From = EncodeDate(1900, 1, 1);
    const TDateTime To = EncodeDate(2100, 12, 31);
    int Failures = 0;
    // Text read with Form as Expected (0: none).
    const auto ExpectRead = [&Failures](const String& Text, const TTypedDateForm& Form, TDateTime Expected) {
        TDateTime Read = 0;
        const bool Ok = TryReadTypedDate(Text, Form, Read);
        if ((Ok ? Read : 0) != Expected && ++Failures <= 20)
            ADD_FAILURE() << Text.toStdString() << " in the order " << Form.Order.toStdString() << " from "
                          << DateToStr(Form.First).toStdString() << ": " << (Ok ? DateToStr(Read) : String("none")).toStdString();
    };
    for (const String& Format : ShortDateFormats()) {
        TTypedDateForm Every = TypedDateForm(SettingsWith(Format.toLatin1().constData(), u'/'));
        TTypedDateForm Picker = Every;
        Picker.First = EncodeDate(1752, 9, 14);
        // The days of 1900 to 2100 lie in both ranges, which read them alike.
        unsigned Variant = 0;
        for (TDateTime Day = From; Day <= To; Day += 1) {
            for (const String& Text : TextsOfDay(Day, Every.Order, Variant++))
                ExpectRead(Text, Every, Day);
            ExpectRead(WrittenDate(FieldsOf(Day), QStringLiteral("YMD"), QChar(), true, 4), Picker, Day);
        }
        for (const TTypedDateForm& Form : {Every, Picker}) {
            std::uniform_int_distribution<Int64> InRange(Int64(Form.First), Int64(Form.Last));
            const TDateTime OutOfRange = Form.First == Picker.First ? EncodeDate(1700, 6, 15) : 0;
            for (int I = 0; I < 1000; ++I) {
                const TDateTime Day = TDateTime(InRange(Random));
                for (const String& Text : TextsOfDay(Day, Form.Order, Variant++))
                    ExpectRead(Text, Form, Day);
                ExpectRead(MalformedText(Day, Form.Order, Random, OutOfRange), Form, 0);
            }
        }
    }
    EXPECT_EQ(Failures, 0);
}

// A field typed digit by digit ends at a digit no second can follow until
// a separator was typed, then only at its last digit; four digits from the
// first field and "-" begin an ISO date where the fields do not begin with
// the year.
TEST(SysUtilsDates, TypedFieldsEndAndISODatesBegin)
{
    EXPECT_TRUE(TypedFieldFull(QStringLiteral("7"), 31, 2));
    EXPECT_FALSE(TypedFieldFull(QStringLiteral("7"), 31, 2, true));
    EXPECT_FALSE(TypedFieldFull(QStringLiteral("3"), 12, 2, true));
    EXPECT_TRUE(TypedFieldFull(QStringLiteral("30"), 12, 2, true));
    EXPECT_FALSE(TypedFieldFull(QStringLiteral("1"), 12, 2));
    EXPECT_TRUE(TypedFieldFull(QStringLiteral("2026"), 9999, 4, true));
    const String Year = QStringLiteral("2026");
    EXPECT_TRUE(BeginsIsoDate(Year, u'-', QStringLiteral("DMY")));
    EXPECT_TRUE(BeginsIsoDate(Year, u'-', QStringLiteral("MDY")));
    EXPECT_FALSE(BeginsIsoDate(Year, u'-', QStringLiteral("YMD"))); // the format's own order
    EXPECT_FALSE(BeginsIsoDate(Year, u'/', QStringLiteral("DMY")));
    EXPECT_FALSE(BeginsIsoDate(Year, u'.', QStringLiteral("DMY")));
    EXPECT_FALSE(BeginsIsoDate(QStringLiteral("202"), u'-', QStringLiteral("DMY")));
    EXPECT_FALSE(BeginsIsoDate(QStringLiteral("20/2"), u'-', QStringLiteral("DMY")));
    EXPECT_FALSE(BeginsIsoDate(QStringLiteral("20261"), u'-', QStringLiteral("DMY")));
    EXPECT_FALSE(BeginsIsoDate(Year, u'-', QStringLiteral("DM"))); // no year to type
}

TEST(SysUtilsDates, TimesAreReadWithTheSeparatorsAndAmPm)
{
    const TFormatSettings FS = TFormatSettings::Create();
    const struct {
        const char* Text;
        bool Ok;
        Word H, N, S, Ms;
    } Cases[] = {
        {"12:30", true, 12, 30, 0, 0},     {"0:30:15", true, 0, 30, 15, 0}, {"23:59:59.250", true, 23, 59, 59, 250},
        {"7", true, 7, 0, 0, 0},           {"1:05 PM", true, 13, 5, 0, 0},  {"12:00 am", true, 0, 0, 0, 0},
        {"PM 12:10", true, 12, 10, 0, 0},  {"24:00", false, 0, 0, 0, 0},    {"13:00 PM", false, 0, 0, 0, 0},
        {"12:60", false, 0, 0, 0, 0},      {"12:", false, 0, 0, 0, 0},      {"abc", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},           {"12:30x", false, 0, 0, 0, 0},
    };
    for (const auto& C : Cases) {
        TDateTime T = -1;
        const bool Ok = TryStrToTime(QString::fromLatin1(C.Text), T, FS);
        EXPECT_EQ(Ok, C.Ok) << C.Text;
        if (Ok && C.Ok) {
            EXPECT_DOUBLE_EQ(T, EncodeTime(C.H, C.N, C.S, C.Ms)) << C.Text;
        }
    }
    EXPECT_THROW(StrToTime(QStringLiteral("x")), EConvertError);
}

// The time editors' reader, in each of its forms, at the bounds of a time of
// day: the time read as "hh:nn:ss", or nullptr when the text is none.
TEST(SysUtilsDates, TimeOfDayIsReadToItsBounds)
{
    const struct {
        const char* Text;
        const char* WithoutSeconds;
        const char* WithSeconds;
        const char* EitherForm;
    } Cases[] = {
        {"00:00:00", nullptr, "00:00:00", "00:00:00"},
        {"23:59:59", nullptr, "23:59:59", "23:59:59"},
        {"24:00:00", nullptr, nullptr, nullptr},
        {"23:60", nullptr, nullptr, nullptr},
        {"23:59", "23:59:00", nullptr, "23:59:00"},
        {"7:5", "07:05:00", nullptr, "07:05:00"},
        {"", nullptr, nullptr, nullptr},
        {" 9 : 30 : 15 ", nullptr, "09:30:15", "09:30:15"},
        {"7", nullptr, nullptr, nullptr},
        {"7:", nullptr, nullptr, nullptr},
        {"007:05", nullptr, nullptr, nullptr},
        {"7:05 PM", nullptr, nullptr, nullptr},
        {"07:05:00.5", nullptr, nullptr, nullptr},
        {"1:2:3:4", nullptr, nullptr, nullptr},
        {"-1:05", nullptr, nullptr, nullptr},
    };
    for (const auto& C : Cases) {
        const TTimeTextSeconds Forms[] = {ttsNone, ttsRequired, ttsOptional};
        const char* Expected[] = {C.WithoutSeconds, C.WithSeconds, C.EitherForm};
        for (int F = 0; F < 3; ++F) {
            TDateTime Value = -1;
            const bool Read = TryReadTimeOfDay(QString::fromLatin1(C.Text), u':', Forms[F], Value);
            EXPECT_EQ(Read, Expected[F] != nullptr) << C.Text << " form " << F;
            if (Read && Expected[F])
                EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), Value), QString::fromLatin1(Expected[F]))
                    << C.Text << " form " << F;
            if (!Read)
                EXPECT_EQ(Value, -1) << C.Text << " form " << F << ": the value is left alone";
        }
    }
    // The separator is the caller's.
    TDateTime Value = 0;
    EXPECT_TRUE(TryReadTimeOfDay(QStringLiteral("7.5"), u'.', ttsNone, Value));
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), Value), QStringLiteral("07:05:00"));
    EXPECT_FALSE(TryReadTimeOfDay(QStringLiteral("7:5"), u'.', ttsNone, Value));
}

TEST(SysUtilsDates, IncMonthClipsTheDayAndKeepsTheTime)
{
    const TDateTime Noon = 0.5;
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2019, 1, 31) + Noon), EncodeDate(2019, 2, 28) + Noon);
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2020, 2, 29), 12), EncodeDate(2021, 2, 28));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2020, 1, 15), -1), EncodeDate(2019, 12, 15));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2020, 3, 31), -13), EncodeDate(2019, 2, 28));
    // Before the epoch the time of day still counts forward.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(1899, 10, 30) - Noon), EncodeDate(1899, 11, 30) - Noon);
}

TEST(SysUtilsDates, SystemTimeRecordsRoundTrip)
{
    const TDateTime V = EncodeDate(2021, 7, 4) + EncodeTime(13, 14, 15, 16);
    TSystemTime ST;
    DateTimeToSystemTime(V, ST);
    EXPECT_EQ((std::array<Word, 8>{ST.wYear, ST.wMonth, ST.wDayOfWeek, ST.wDay, ST.wHour, ST.wMinute, ST.wSecond,
                                   ST.wMilliseconds}),
              (std::array<Word, 8>{2021, 7, 0, 4, 13, 14, 15, 16}));
    EXPECT_DOUBLE_EQ(SystemTimeToDateTime(ST), V);
    ST.wMonth = 13;
    EXPECT_THROW(SystemTimeToDateTime(ST), EConvertError);
}

TEST(SysUtilsDates, DateTimesAreADateAndAnOptionalTime)
{
    TFormatSettings FS = TFormatSettings::Create();
    FS.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    const struct {
        const char* Text;
        bool Ok;
        TDateTime Expected;
    } Cases[] = {
        {"12/05/2020 10:30", true, EncodeDate(2020, 5, 12) + EncodeTime(10, 30, 0, 0)},
        {" 12/05/2020 ", true, EncodeDate(2020, 5, 12)},
        {"10:30:15", true, EncodeTime(10, 30, 15, 0)},
        {"12/05/2020 25:00", false, 0},
        {"31/02/2020", false, 0},
        {"12/05/2020x 10:00", false, 0},
        {"", false, 0},
    };
    for (const auto& C : Cases) {
        TDateTime DT = -1;
        const bool Ok = TryStrToDateTime(QString::fromLatin1(C.Text), DT, FS);
        EXPECT_EQ(Ok, C.Ok) << C.Text;
        if (Ok && C.Ok) {
            EXPECT_DOUBLE_EQ(DT, C.Expected) << C.Text;
        }
    }
    EXPECT_THROW(StrToDateTime(QStringLiteral("x")), EConvertError);
}
