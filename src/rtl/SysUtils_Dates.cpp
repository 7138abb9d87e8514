// Dates and times as days since 1899-12-30 with the time as the fraction.
#include "rtl/SysUtils.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

// Days from 1899-12-30 to 1970-01-01.
constexpr Int64 UnixEpochDay = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
Int64 DaysFromCivil(Int64 Y, unsigned M, unsigned D)
{
    // Jan and Feb count as months 10 and 11 of the year before, so the leap day falls at the end
    // of a March-based year. Example 1970-01-01: Y becomes 1969, Era 4, YearOfEra 369, DayOfYear
    // 306, DayOfEra 135080; 4*146097 + 135080 - 719468 = 0.
    Y -= M <= 2;
    // C++ division truncates toward zero, so subtracting 399 first makes the era round down for
    // negative years, keeping YearOfEra in 0..399.
    const Int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
    const unsigned YearOfEra = unsigned(Y - Era * 400);
    // Day of the March-based year: March gives (0+2)/5 = 0, February gives (153*11+2)/5 = 337,
    // plus D - 1.
    const unsigned DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + Int64(DayOfEra) - 719468;
}

// Inverse of DaysFromCivil: Z is days since 1970-01-01, and Y, M, D come back as a proleptic
// Gregorian date.
void CivilFromDays(Int64 Z, Int64& Y, unsigned& M, unsigned& D)
{
    // Moves the origin to 0000-03-01, the start of a 400-year era, so leap days sit at the end of
    // each year.
    Z += 719468;
    // Floors toward negative infinity for days before the origin, as in DaysFromCivil.
    const Int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const unsigned DayOfEra = unsigned(Z - Era * 146097);
    // Removes the leap days inside the era (every 4 years, not every 100, again every 400) before
    // dividing by 365, giving 0..399.
    const unsigned YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    Y = Int64(YearOfEra) + Era * 400;
    const unsigned DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Month index with March as 0; the inverse of the 153/5 step in DaysFromCivil.
    const unsigned MP = (5 * DayOfYear + 2) / 153;
    D = DayOfYear - (153 * MP + 2) / 5 + 1;
    M = MP < 10 ? MP + 3 : MP - 9;
    // Jan and Feb belong to the next calendar year, undoing the shift at the top of DaysFromCivil.
    Y += M <= 2;
}

// Month must be 1..12, because it indexes the table directly.
Word DaysInMonth(Word Year, Word Month)
{
    static const Word Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

// The day number (since 1899-12-30) and the milliseconds into that day;
// false for values outside the years 1..9999.
bool SplitDateTime(TDateTime DT, Int64& Day, Int64& MSec)
{
    // The bounds lie one day past each end of the years 1..9999 (0001-01-01 is day -693593,
    // 9999-12-31 is day 2958465). Written as a negated conjunction, so NaN also fails.
    if (!(DT > -693594.0 && DT < 2958466.0))
        return false;
    Day = static_cast<Int64>(std::trunc(DT));
    // The fraction is taken unsigned, so before day 0 the time counts away from zero: -1.25 gives
    // Day -1 and MSec 21600000, i.e. 06:00.
    MSec = static_cast<Int64>(std::llround(std::fabs(DT - std::trunc(DT)) * MSecsPerDay));
    // Rounding a fraction just below 1 can reach a whole day (86400000 ms); that carries into Day
    // by adding one.
    if (MSec >= MSecsPerDay) {
        MSec -= MSecsPerDay;
        ++Day;
    }
    return true;
}

} // namespace

// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date)
{
    // Month is checked before DaysInMonth by short-circuit evaluation, so the table is only
    // indexed with 1..12.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
        return false;
    // Shifts from Unix days to days since 1899-12-30; 2000-01-01 is 10957 + 25569 = 36526.
    Date = static_cast<TDateTime>(DaysFromCivil(Year, Month, Day) + UnixEpochDay);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day)
{
    TDateTime D;
    if (!TryEncodeDate(Year, Month, Day, D))
        throw EConvertError(SDateEncodeError);
    return D;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day)
{
    Int64 D, MSec;
    if (!SplitDateTime(Date, D, MSec)) {
        // Out-of-range or NaN values decode to 0/0/0 instead of throwing.
        Year = Month = Day = 0;
        return;
    }
    Int64 Y;
    unsigned M, Dd;
    // CivilFromDays counts from 1970-01-01, so the 1899-12-30 base is taken off first.
    CivilFromDays(D - UnixEpochDay, Y, M, Dd);
    Year = Word(Y);
    Month = Word(M);
    Day = Word(Dd);
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time)
{
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000)
        return false;
    // Fraction of a day, e.g. 12:30 is 45000000 / 86400000 = 0.520833.
    Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec)
{
    TDateTime T;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, T))
        throw EConvertError(STimeEncodeError);
    return T;
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec)
{
    Int64 D, Ms;
    // Out-of-range values decode as midnight; the day part is never used here.
    if (!SplitDateTime(Time, D, Ms))
        Ms = 0;
    // Ms is below 86400000 after SplitDateTime, so Hour stays in 0..23.
    Hour = Word(Ms / 3600000);
    Min = Word(Ms / 60000 % 60);
    Sec = Word(Ms / 1000 % 60);
    MSec = Word(Ms % 1000);
}

Word DayOfWeek(TDateTime Date)
{
    Int64 D, Ms;
    if (!SplitDateTime(Date, D, Ms))
        return 0;
    // Day 0, 1899-12-30, was a Saturday.
    return Word(((D % 7) + 7 + 6) % 7 + 1);
}

TDateTime Now()
{
    const QDateTime Current = QDateTime::currentDateTime();
    const QDate D = Current.date();
    const QTime T = Current.time();
    // Builds the value from the local clock's date and milliseconds since midnight; EncodeDate
    // throws if the year is outside 1..9999.
    return EncodeDate(Word(D.year()), Word(D.month()), Word(D.day())) + T.msecsSinceStartOfDay() / double(MSecsPerDay);
}

// Now() is positive for any current date, so trunc drops only the time of day.
TDateTime Date() { return std::trunc(Now()); }

// ---------------------------------------------------------------------------

namespace {

// Writes one date-time into Result from a format pattern; the constructor decodes all fields once,
// and Write may call itself for the named standard formats.
class TDateTimeWriter {
public:
    // Out-of-range values decode to zeros, so every field prints as 0 and names print as empty.
    TDateTimeWriter(TDateTime DT, const TFormatSettings& FS) : FS(FS)
    {
        DecodeDate(DT, Year, Month, Day);
        DecodeTime(DT, Hour, Min, Sec, MSec);
        WeekDay = DayOfWeek(DT);
    }

    String Result;

    void Write(const String& P, int Depth)
    {
        // Nested standard formats may name each other; stop the chain early.
        if (Depth > 2)
            return;
        // The last letter token seen; ':' and other non-letters leave it unchanged, so in "hh:mm"
        // the M still follows an H.
        QChar LastToken;
        qsizetype I = 0;
        while (I < P.size()) {
            const QChar Starter = P[I];
            QChar Token = Starter.toUpper();
            if (Token >= u'A' && Token <= u'Z') {
                // "mm" after an hour means minutes (N); "mm" elsewhere means the month. Any other
                // letter in between, even one that is not a format letter, breaks the link.
                if (Token == u'M' && LastToken == u'H')
                    Token = u'N';
                LastToken = Token;
            }
            qsizetype Count = 1;
            // Runs compare against the exact starting character, so "Dd" is two runs of one, not
            // one run of two.
            auto TakeCount = [&] {
                while (I + Count < P.size() && P[I + Count] == Starter)
                    ++Count;
            };
            switch (Token.unicode()) {
            case u'Y':
                TakeCount();
                // One or two Y's give two digits (2024 gives "24"); three or more give at least
                // four ("0005").
                if (Count <= 2)
                    Number(Year % 100, 2);
                else
                    Number(Year, 4);
                break;
            case u'M':
                TakeCount();
                // M and MM are numbers; MMM is the short name, MMMM or longer the long name. Month
                // 0 from an out-of-range value writes nothing.
                if (Count <= 2)
                    Number(Month, int(Count));
                else
                    Result += Month >= 1 ? (Count == 3 ? FS.ShortMonthNames : FS.LongMonthNames)[Month - 1] : String();
                break;
            case u'D':
                TakeCount();
                // D and DD are the day number, DDD and DDDD the weekday name (WeekDay 1 is
                // Sunday), DDDDD the short date format, six or more the long date format.
                if (Count <= 2)
                    Number(Day, int(Count));
                else if (Count <= 4)
                    Result += WeekDay >= 1 ? (Count == 3 ? FS.ShortDayNames : FS.LongDayNames)[WeekDay - 1] : String();
                else
                    Write(Count == 5 ? FS.ShortDateFormat : FS.LongDateFormat, Depth + 1);
                break;
            case u'H': {
                TakeCount();
                int H = Hour;
                // Example: hour 0 prints as 12, 13 as 1, 12 stays 12, but only when an am/pm
                // marker follows before another hour.
                if (TwelveHourClockAhead(P, I + Count))
                    H = H == 0 ? 12 : (H > 12 ? H - 12 : H);
                // At most two digits are padded, so "hhh" prints like "hh".
                Number(H, int(std::min<qsizetype>(Count, 2)));
                break;
            }
            case u'N':
                TakeCount();
                Number(Min, int(std::min<qsizetype>(Count, 2)));
                break;
            case u'S':
                TakeCount();
                Number(Sec, int(std::min<qsizetype>(Count, 2)));
                break;
            case u'Z':
                TakeCount();
                // "z" prints 5 milliseconds as "5", "zzz" as "005".
                Number(MSec, int(std::min<qsizetype>(Count, 3)));
                break;
            case u'T':
                TakeCount();
                // One t is the short time format, two or more the long time format.
                Write(Count == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, Depth + 1);
                break;
            case u'C':
                TakeCount();
                Write(FS.ShortDateFormat, Depth + 1);
                // The time part is left out only at exactly midnight.
                if (Hour || Min || Sec || MSec) {
                    Result += u' ';
                    Write(FS.LongTimeFormat, Depth + 1);
                }
                break;
            case u'A':
                // AmPm writes the marker and answers how many pattern characters it used,
                // replacing the run count.
                Count = AmPm(P, I);
                break;
            case u'/':
                // The pattern's '/' and ':' stand for the settings' separators, not for
                // themselves.
                Result += FS.DateSeparator;
                break;
            case u':':
                Result += FS.TimeSeparator;
                break;
            case u'\'':
            case u'"': {
                // Quoted text is copied without the quotes; an unclosed quote copies the rest of
                // the pattern. Count takes in both quote characters.
                const qsizetype Close = P.indexOf(Starter, I + 1);
                const qsizetype End = Close < 0 ? P.size() : Close;
                Result += QStringView(P).mid(I + 1, End - I - 1);
                Count = End - I + 1;
                break;
            }
            default:
                // Any other character, including letters that are not format letters, is copied as
                // written.
                Result += Starter;
                break;
            }
            I += Count;
        }
    }

private:
    // Held by reference: the settings must outlive the writer, which FormatDateTime ensures by
    // keeping both inside one call.
    const TFormatSettings& FS;
    // WeekDay is 1..7 with Sunday as 1, or 0 for an out-of-range value.
    Word Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;

    void Number(int Value, int MinDigits)
    {
        // Pads with zeros up to MinDigits but never cuts a longer number.
        String S = QString::number(Value);
        if (MinDigits > S.size())
            S.prepend(String(MinDigits - S.size(), u'0'));
        Result += S;
    }

    static bool StartsWithCI(const String& P, qsizetype I, const char* Text)
    {
        return QStringView(P).mid(I).startsWith(QLatin1String(Text), Qt::CaseInsensitive);
    }

    // An hour is on the 12-hour clock when the next "a" (before another hour)
    // starts an am/pm marker.
    static bool TwelveHourClockAhead(const String& P, qsizetype From)
    {
        bool InQuotes = false;
        // Either quote character toggles skipping, and quoted text cannot end the search.
        for (qsizetype I = From; I < P.size(); ++I) {
            const QChar C = P[I];
            if (C == u'\'' || C == u'"')
                InQuotes = !InQuotes;
            else if (InQuotes)
                continue;
            else if (C == u'h' || C == u'H')
                return false;
            else if (C == u'a' || C == u'A')
                return StartsWithCI(P, I, "am/pm") || StartsWithCI(P, I, "a/p") || StartsWithCI(P, I, "ampm");
        }
        return false;
    }

    // Writes the marker at I and answers its length (1 for a plain "a").
    qsizetype AmPm(const String& P, qsizetype I)
    {
        const bool Pm = Hour >= 12;
        if (StartsWithCI(P, I, "am/pm")) {
            // The marker keeps the case it is written in.
            Result += Pm ? P.mid(I + 3, 2) : P.mid(I, 2);
            return 5;
        }
        if (StartsWithCI(P, I, "a/p")) {
            // "a/p" writes the single letter before or after the slash, in its written case.
            Result += Pm ? P[I + 2] : P[I];
            return 3;
        }
        if (StartsWithCI(P, I, "ampm")) {
            // Only "ampm" uses the settings' strings rather than the pattern's own letters.
            Result += Pm ? FS.TimePMString : FS.TimeAMString;
            return 4;
        }
        Result += P[I];
        return 1;
    }
};

} // namespace

String FormatDateTime(const String& Pattern, TDateTime DateTime, const TFormatSettings& FS)
{
    TDateTimeWriter W(DateTime, FS);
    // An empty pattern formats as "c", date and (unless midnight) time.
    W.Write(Pattern.isEmpty() ? QStringLiteral("c") : Pattern, 0);
    return W.Result;
}

String FormatDateTime(const String& Pattern, TDateTime DateTime)
{
    // Uses the global FormatSettings.
    return FormatDateTime(Pattern, DateTime, FormatSettings);
}

// "ddddd" is the short date format, "tt" the long time format and "c" both.
String DateToStr(TDateTime Date) { return FormatDateTime(QStringLiteral("ddddd"), Date); }
String TimeToStr(TDateTime Time) { return FormatDateTime(QStringLiteral("tt"), Time); }
String DateTimeToStr(TDateTime DateTime) { return FormatDateTime(QStringLiteral("c"), DateTime); }

// ---------------------------------------------------------------------------
// Reading dates and times

namespace {

// Walks a date or time text as the framework's readers do.
class TDateTimeScanner {
public:
    // Text is held by reference, so the string must outlive the scanner; Pos starts at the
    // beginning.
    explicit TDateTimeScanner(const String& S) : Text(S) {}

    // Only the space character counts as blank; tabs do not.
    void SkipBlanks()
    {
        while (Pos < Text.size() && Text[Pos] == u' ')
            ++Pos;
    }
    // Up to four digits after blanks; Digits tells how many were read.
    bool Number(Word& Value, Integer& Digits)
    {
        SkipBlanks();
        Value = 0;
        Digits = 0;
        // Stops after four digits, so "12345" reads 1234 and leaves the 5 for the next call.
        while (Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9' && Digits < 4) {
            Value = Word(Value * 10 + (Text[Pos].unicode() - u'0'));
            ++Pos;
            ++Digits;
        }
        return Digits > 0;
    }
    bool Char(QChar C)
    {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == C) {
            ++Pos;
            return true;
        }
        return false;
    }
    bool Keyword(const String& W)
    {
        SkipBlanks();
        // An empty keyword never matches, so empty AM/PM strings in the settings do not match
        // every position.
        if (W.isEmpty() || Text.mid(Pos, W.size()).compare(W, Qt::CaseInsensitive) != 0)
            return false;
        Pos += W.size();
        return true;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return Pos >= Text.size();
    }

private:
    const String& Text;
    qsizetype Pos = 0;
};

Word CurrentYear()
{
    Word Y, M, D;
    // Reads the clock each call.
    DecodeDate(Date(), Y, M, D);
    return Y;
}

// One digit at least and Most at most, nothing else.
bool IsDigitField(const String& S, qsizetype Most)
{
    // Only ASCII digits count; S.size() must be 1..Most.
    return !S.isEmpty() && S.size() <= Most &&
           std::all_of(S.begin(), S.end(), [](QChar C) { return C >= u'0' && C <= u'9'; });
}

// 0 for AM, 12 for PM, -1 when neither stands here.
Integer ScanAmPm(TDateTimeScanner& Scan, const TFormatSettings& FS)
{
    // The settings' strings are tried before the English ones, so localized markers win.
    if (Scan.Keyword(FS.TimeAMString) || Scan.Keyword(QStringLiteral("AM")))
        return 0;
    if (Scan.Keyword(FS.TimePMString) || Scan.Keyword(QStringLiteral("PM")))
        return 12;
    return -1;
}

// TypedFieldFull of the number a field's Digits digits make.
bool FieldFull(Integer Value, Integer Digits, Integer Limit, Integer MaxDigits, bool SeparatorTyped)
{
    // A field is full at its maximum digit count, or, before any separator, once another digit
    // could only exceed the limit. Month "2" is full (20 > 12) while "1" is not; day "4" is full
    // (40 > 31) while "3" is not.
    return Digits >= MaxDigits || (!SeparatorTyped && Value * 10 > Limit);
}

// The index of a field letter of DateFieldOrder: day, month, year.
enum TDateField { dfDay, dfMonth, dfYear };

TDateField FieldOfLetter(QChar Letter)
{
    // Any letter other than D or M counts as the year.
    return Letter == u'D' ? dfDay : Letter == u'M' ? dfMonth : dfYear;
}

bool TryEncodeFields(Integer Day, Integer Month, Integer Year, TDateTime& Value)
{
    // The ranges are checked before the Word casts, so negative or oversized numbers cannot wrap
    // into valid ones.
    return Day > 0 && Month > 0 && Year > 0 && Day <= 31 && Month <= 12 && Year <= 9999 &&
           TryEncodeDate(Word(Year), Word(Month), Word(Day), Value);
}

// A date of the form's days.
bool TryFormDate(Integer Day, Integer Month, Integer Year, const TTypedDateForm& Form, TDateTime& Value)
{
    TDateTime D = 0;
    // First and Last are inclusive bounds on the encoded date.
    if (!TryEncodeFields(Day, Month, Year, D) || D < Form.First || D > Form.Last)
        return false;
    Value = D;
    return true;
}

// The keys of a date walked as the date editors type them, field by field
// (TryReadTypedDate).
class TTypedDateWalk {
public:
    // Walks keys one at a time through the form's three fields, moving on when a field fills or a
    // separator is typed; Read then builds the date. An order not three letters long, or a start
    // field outside it, makes every read fail.
    explicit TTypedDateWalk(const TTypedDateForm& Form) : Form(Form), Order(Form.Order), At(Form.FirstField)
    {
        // Once Misfit is set, every later key is ignored and Read answers false.
        if (Order.size() != 3 || At < 0 || At >= Order.size())
            Misfit = true;
    }

    void Key(QChar C)
    {
        if (Misfit)
            return;
        if (C >= u'0' && C <= u'9')
            Digit(C.unicode() - u'0');
        else if (IsDateSeparatorKey(C, Form.Separator))
            Separator(C);
        else
            Misfit = true;
        // OnlyDigits and Leading follow the keys only while all of them are digits; BeginsIso
        // reads them as a typed year.
        OnlyDigits = OnlyDigits && C >= u'0' && C <= u'9';
        if (OnlyDigits)
            Leading = Leading * 10 + (C.unicode() - u'0');
        ++KeyCount;
    }

    bool Read(TDateTime& Value) const
    {
        if (Misfit)
            return false;
        const Integer Shown[3] = {Form.ShownDay, Form.ShownMonth, Form.ShownYear};
        Integer Number[3];
        for (int F = dfDay; F <= dfYear; ++F)
            Number[F] = Typed[F].Digits == 0 ? Shown[F] : Typed[F].Value;
        if (Typed[dfYear].Digits > 0)
            Number[dfYear] = ExpandYear(Word(Number[dfYear]), Typed[dfYear].Digits);
        else if (Number[dfYear] == 0 && Order.endsWith(u'Y') && Typed[dfDay].Digits > 0 && Typed[dfMonth].Digits > 0)
            Number[dfYear] = CurrentYear();
        return TryFormDate(Number[dfDay], Number[dfMonth], Number[dfYear], Form, Value);
    }

private:
    // The digits typed into a field and the number they make.
    struct TTyped {
        Integer Value = 0;
        Integer Digits = 0;
    };

    TDateField Current() const { return FieldOfLetter(Order[At]); }

    bool Full(const TTyped& T) const
    {
        const bool Year = Current() == dfYear;
        // Years hold up to 4 digits with limit 9999; days and months up to 2 with limits 31 and
        // 12.
        return FieldFull(T.Value, T.Digits, Year ? 9999 : Current() == dfDay ? 31 : 12, Year ? 4 : 2, Explicit);
    }

    void Digit(Integer D)
    {
        TTyped& T = Typed[Current()];
        // Only the last field stays where it filled.
        if (T.Digits > 0 && Full(T)) {
            Misfit = true;
            return;
        }
        T.Value = T.Value * 10 + D;
        ++T.Digits;
        MovedOn = false;
        // A full field advances the walk by itself, except the last, which stays.
        if (Full(T) && At + 1 < Order.size()) {
            ++At;
            MovedOn = true;
        }
    }

    // Four digits typed from the first field, the year of an ISO date.
    bool BeginsIso(QChar C) const
    {
        // Only from the first field, after exactly four digit keys and a '-'. Leading is padded to
        // four digits, so 2024 becomes "2024".
        return Form.FirstField == 0 && OnlyDigits && KeyCount == 4 && C == u'-' &&
               BeginsIsoDate(QStringLiteral("%1").arg(Leading, 4, 10, QLatin1Char('0')), C, Form.Order);
    }

    void Separator(QChar C)
    {
        if (BeginsIso(C)) {
            // The year typed; the month and day follow.
            Order = QStringLiteral("YMD");
            // The four digits were already spread over fields (in DMY, "2024" gives day 20, month
            // 2 and a year digit 4), so every field is reset and the year set to the whole number.
            Typed[dfDay] = Typed[dfMonth] = TTyped();
            Typed[dfYear] = {Leading, 4};
            At = 1;
            Explicit = true;
            MovedOn = false;
            return;
        }
        Explicit = true;
        // In "31/12" the day filled at "31" and the walk moved to the month; without this the '/'
        // would skip the month too.
        if (MovedOn) {
            // It ends the field the walk moved on from.
            MovedOn = false;
            return;
        }
        // A separator after an empty field, or in the last field, fails the walk.
        if (Typed[Current()].Digits == 0 || At + 1 >= Order.size()) {
            Misfit = true;
            return;
        }
        ++At;
    }

    const TTypedDateForm& Form;
    String Order;
    qsizetype At;
    // The digits typed into each field (TDateField).
    TTyped Typed[3];
    // The keys walked, and the number their digits make while they are
    // digits alone.
    Integer KeyCount = 0;
    bool OnlyDigits = true;
    // Walk position into Order, which is a copy so an ISO start can change it to "YMD".
    Integer Leading = 0;
    // A separator was typed: a field ends only at its last digit.
    bool Explicit = false;
    // The last digit filled a field and the walk moved on from it.
    bool MovedOn = false;
    bool Misfit = false;
};
// The keys of a text: blanks at its ends and around separators dropped, a
// blank between other keys kept (no date has one there).
String KeysOfText(const String& S, Char Separator)
{
    // Trimmed first, so every inner blank run ends before a non-blank key and Keys is never empty
    // when a blank is reached.
    const String T = S.trimmed();
    if (!T.contains(u' '))
        return T;
    const auto IsSeparator = [Separator](QChar C) { return IsDateSeparatorKey(C, Separator); };
    String Keys;
    for (qsizetype I = 0; I < T.size(); ++I) {
        if (T[I] != u' ') {
            Keys += T[I];
            continue;
        }
        qsizetype Next = I;
        while (T[Next] == u' ')
            ++Next;
        // "12 / 5" becomes "12/5", while "12 5" keeps one blank, which the walk then rejects as a
        // key.
        if (!IsSeparator(Keys.back()) && !IsSeparator(T[Next]))
            Keys += u' ';
        I = Next - 1;
    }
    return Keys;
}

} // namespace

// Collects the first D, M and Y in the short date format: "dd/MM/yyyy" gives "DMY". An incomplete
// format falls back by its first letter ("yyyy" gives "YMD"), and otherwise, including empty, to
// "MDY".
String DateFieldOrder(const String& ShortDateFormat)
{
    String Order;
    for (const QChar C : ShortDateFormat.toUpper())
        if ((C == u'D' || C == u'M' || C == u'Y') && !Order.contains(C))
            Order += C;
    if (Order.size() == 3)
        return Order;
    if (Order.startsWith(u'D'))
        return QStringLiteral("DMY");
    if (Order.startsWith(u'Y'))
        return QStringLiteral("YMD");
    return QStringLiteral("MDY");
}

bool TypedFieldFull(const String& Digits, Integer Limit, Integer MaxDigits, bool SeparatorTyped)
{
    // A non-numeric string counts as value 0 here.
    return FieldFull(Digits.toInt(), Integer(Digits.size()), Limit, MaxDigits, SeparatorTyped);
}

bool IsDateSeparatorKey(Char Key, Char Separator)
{
    // '/', '.' and '-' always separate fields, whatever the settings' separator is.
    return Key == u'/' || Key == u'.' || Key == u'-' || Key == Separator;
}

bool BeginsIsoDate(const String& Keys, Char Key, const String& FieldOrder)
{
    const bool DayMonthYear = FieldOrder.size() == 3 && FieldOrder.contains(u'D') && FieldOrder.contains(u'M') &&
                              FieldOrder.contains(u'Y');
    // Orders that begin with the year already read four leading digits as a year, so only D- or
    // M-first orders switch.
    return Key == u'-' && Keys.size() == 4 && IsDigitField(Keys, 4) && DayMonthYear && FieldOrder[0] != u'Y';
}

Word ExpandYear(Word Year, Integer Digits)
{
    return ExpandYear(Year, Digits, CurrentYear());
}

Word ExpandYear(Word Year, Integer Digits, Word ThisYear)
{
    // Two digits map into the hundred years starting 50 before ThisYear. With ThisYear 2024 the
    // base is 1974: 80 gives 1980, 74 gives 1974, 30 gives 1930 and then, being below 1974, 2030.
    if (Digits > 2)
        return Year;
    const Integer Base = ThisYear - 50;
    Integer Y = Year + Base / 100 * 100;
    if (Y < Base)
        Y += 100;
    return Word(Y);
}

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& FS)
{
    TDateTimeScanner Scan(S);
    Word N[3] = {0, 0, 0};
    Integer L[3] = {0, 0, 0};
    // Needs two or three numbers; only the settings' date separator joins them here.
    if (!Scan.Number(N[0], L[0]) || !Scan.Char(FS.DateSeparator) || !Scan.Number(N[1], L[1]))
        return false;
    const bool HasThird = Scan.Char(FS.DateSeparator);
    if (HasThird && !Scan.Number(N[2], L[2]))
        return false;
    if (!Scan.AtEnd())
        return false;
    String Order = DateFieldOrder(FS.ShortDateFormat);
    // The year defaults to the current one when only two numbers are given.
    Integer Field[3] = {0, 0, CurrentYear()};
    // Two numbers are a day and a month.
    if (!HasThird)
        Order.remove(u'Y');
    for (qsizetype I = 0; I < Order.size(); ++I) {
        const TDateField F = FieldOfLetter(Order[I]);
        Field[F] = F == dfYear ? ExpandYear(N[I], L[I]) : N[I];
    }
    // Digit counts are not checked, so "0005/01/01" reads like "5/1/1" but with no year expansion.
    return TryEncodeFields(Field[dfDay], Field[dfMonth], Field[dfYear], Value);
}

bool TryStrToDate(const String& S, TDateTime& Value)
{
    return TryStrToDate(S, Value, FormatSettings);
}

TDateTime StrToDate(const String& S)
{
    TDateTime D;
    if (!TryStrToDate(S, D))
        throw EConvertError(Format(SInvalidDate, {S}));
    return D;
}

TTypedDateForm TypedDateForm(const TFormatSettings& Settings)
{
    TTypedDateForm Form;
    Form.Order = DateFieldOrder(Settings.ShortDateFormat);
    Form.Separator = Settings.DateSeparator;
    return Form;
}

bool TryEightDigitDate(const String& S, TDateTime& Value, const TTypedDateForm& Form)
{
    const String T = S.trimmed();
    // Trimmed first; exactly eight ASCII digits and a full three-letter order are required.
    if (T.size() != 8 || !IsDigitField(T, 8) || Form.Order.size() != 3)
        return false;
    const auto Digits = [&T](qsizetype At, qsizetype Size) {
        Integer N = 0;
        for (qsizetype I = At; I < At + Size; ++I)
            N = N * 10 + (T[I].unicode() - u'0');
        return N;
    };
    // The fields in the form's order: two digits of a day or month, four of
    // a year.
    Integer Field[3] = {0, 0, 0};
    qsizetype From = 0;
    for (const QChar Letter : Form.Order) {
        const TDateField F = FieldOfLetter(Letter);
        const qsizetype Size = F == dfYear ? 4 : 2;
        Field[F] = Digits(From, Size);
        From += Size;
    }
    // Read in the form's order first, then as YYYYMMDD. In DMY, "25122024" gives 25 Dec 2024;
    // "20241225" fails as day 20, month 24 and is then read as 2024-12-25.
    return TryFormDate(Field[dfDay], Field[dfMonth], Field[dfYear], Form, Value) ||
           TryFormDate(Digits(6, 2), Digits(4, 2), Digits(0, 4), Form, Value);
}

bool TryReadTypedDate(const String& Keys, const TTypedDateForm& Form, TDateTime& Value)
{
    const String Text = KeysOfText(Keys, Form.Separator);
    // Eight bare digits typed from the first field are read whole instead of key by key.
    if (Form.FirstField == 0 && Text.size() == 8 && IsDigitField(Text, 8))
        return TryEightDigitDate(Text, Value, Form);
    if (Text.isEmpty())
        return false;
    TTypedDateWalk Walk(Form);
    for (const QChar C : Text)
        Walk.Key(C);
    return Walk.Read(Value);
}

bool TryStrToTypedDate(const String& S, TDateTime& Value, const TFormatSettings& FS)
{
    return TryReadTypedDate(S, TypedDateForm(FS), Value);
}

bool TryStrToTypedDate(const String& S, TDateTime& Value)
{
    return TryStrToTypedDate(S, Value, FormatSettings);
}

bool TryTextToDate(const String& S, TDateTime& Value)
{
    // The strict reader runs first; only when it fails are the keys walked as a date editor would
    // type them.
    return TryStrToDate(S, Value) || TryStrToTypedDate(S, Value);
}

bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& FS)
{
    TDateTimeScanner Scan(S);
    // The AM/PM marker may stand before the hour, or after the time (checked below).
    Integer BaseHour = ScanAmPm(Scan, FS);
    Word Hour, Min = 0, Sec = 0, MSec = 0;
    Integer L;
    if (!Scan.Number(Hour, L))
        return false;
    if (Scan.Char(FS.TimeSeparator)) {
        if (!Scan.Number(Min, L))
            return false;
        if (Scan.Char(FS.TimeSeparator)) {
            if (!Scan.Number(Sec, L))
                return false;
            // The digits after the decimal separator are a whole number of milliseconds: ".5" is
            // 5, and four digits above 999 fail in TryEncodeTime.
            if (Scan.Char(FS.DecimalSeparator) && !Scan.Number(MSec, L))
                return false;
        }
    }
    if (BaseHour < 0)
        BaseHour = ScanAmPm(Scan, FS);
    if (BaseHour >= 0) {
        // With a marker the hour must be 1..12; Hour % 12 makes 12 AM give 0 and 12 PM give 12,
        // while 3 PM gives 15.
        if (Hour == 0 || Hour > 12)
            return false;
        Hour = Word(Hour % 12 + BaseHour);
    }
    return Scan.AtEnd() && TryEncodeTime(Hour, Min, Sec, MSec, Value);
}

bool TryStrToTime(const String& S, TDateTime& Value)
{
    return TryStrToTime(S, Value, FormatSettings);
}

bool TryReadTimeOfDay(const String& Text, Char Separator, TTimeTextSeconds Seconds, TDateTime& Value)
{
    const QStringList Parts = Text.split(Separator);
    // ttsOptional takes two or three parts, ttsRequired exactly three, any other mode exactly two.
    const bool PartsFit = Seconds == ttsOptional ? Parts.size() == 2 || Parts.size() == 3
                                                  : Parts.size() == (Seconds == ttsRequired ? 3 : 2);
    if (!PartsFit)
        return false;
    Word Numbers[3] = {0, 0, 0};
    for (qsizetype I = 0; I < Parts.size(); ++I) {
        const String Part = Parts[I].trimmed();
        // Each part must be one or two digits after trimming, so an empty part from "7::05" fails.
        // "7:05" gives 7, 5 and seconds 0.
        if (!IsDigitField(Part, 2))
            return false;
        Numbers[I] = Word(Part.toUInt());
    }
    return TryEncodeTime(Numbers[0], Numbers[1], Numbers[2], 0, Value);
}

TDateTime StrToTime(const String& S)
{
    TDateTime T;
    if (!TryStrToTime(S, T))
        throw EConvertError(Format(SInvalidTime, {S}));
    return T;
}

bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& FS)
{
    const String Text = S.trimmed();
    // Without a date separator the whole text is a time; with one but no blank it is only a date;
    // otherwise the date ends at the first blank.
    if (!Text.contains(FS.DateSeparator))
        return TryStrToTime(Text, Value, FS);
    const qsizetype Blank = Text.indexOf(u' ');
    TDateTime DatePart = 0, TimePart = 0;
    if (Blank < 0)
        return TryStrToDate(Text, Value, FS);
    if (!TryStrToDate(Text.left(Blank), DatePart, FS) || !TryStrToTime(Text.mid(Blank + 1), TimePart, FS))
        return false;
    // Before 30/12/1899 the time of day counts away from zero.
    Value = DatePart < 0 ? DatePart - TimePart : DatePart + TimePart;
    return true;
}

bool TryStrToDateTime(const String& S, TDateTime& Value)
{
    return TryStrToDateTime(S, Value, FormatSettings);
}

TDateTime StrToDateTime(const String& S)
{
    TDateTime DT;
    if (!TryStrToDateTime(S, DT))
        throw EConvertError(Format(SInvalidDateTime, {S}));
    return DT;
}

TDateTime IncMonth(TDateTime Date, Integer NumberOfMonths)
{
    Word Y, M, D;
    DecodeDate(Date, Y, M, D);
    // Counts months from year 0 so that the carry into years is a plain division. Example:
    // 2024-01-31 plus 1 gives month 2 of 2024, and the day becomes min(31, 29) = 29.
    const Int64 Months = Int64(Y) * 12 + (M - 1) + NumberOfMonths;
    const Word NewYear = Word(Months / 12);
    const Word NewMonth = Word(Months % 12 + 1);
    // Throws EConvertError when the new year leaves 1..9999.
    const TDateTime Day = EncodeDate(NewYear, NewMonth, std::min(D, DaysInMonth(NewYear, NewMonth)));
    // The time of day stays as it was (counted forward also before 1899-12-30).
    const double Time = std::fabs(Date - std::trunc(Date));
    return Day >= 0 ? Day + Time : Day - Time;
}

void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& ST)
{
    DecodeDate(DateTime, ST.wYear, ST.wMonth, ST.wDay);
    DecodeTime(DateTime, ST.wHour, ST.wMinute, ST.wSecond, ST.wMilliseconds);
    // Shifts DayOfWeek's 1..7 to 0..6, Sunday still first.
    ST.wDayOfWeek = Word(DayOfWeek(DateTime) - 1);
}

TDateTime SystemTimeToDateTime(const TSystemTime& ST)
{
    // EncodeDate and EncodeTime throw EConvertError for out-of-range fields.
    const TDateTime Day = EncodeDate(ST.wYear, ST.wMonth, ST.wDay);
    const TDateTime Time = EncodeTime(ST.wHour, ST.wMinute, ST.wSecond, ST.wMilliseconds);
    // As in TryStrToDateTime, a negative day takes the time away from zero so that it decodes
    // forward.
    return Day >= 0 ? Day + Time : Day - Time;
}
