#pragma once
// Dates written as a user types or pastes them into a date editor, and
// texts that are no date, for the tests of the date reader and of the date
// editors.
#include "common/RunSeed.h"
#include "rtl/SysUtils.h"

#include <random>
#include <vector>

namespace typed_dates {

// The short date formats of the field orders the grid's date editors take.
inline const std::vector<String>& ShortDateFormats()
{
    static const std::vector<String> Formats = {QStringLiteral("dd/mm/yyyy"), QStringLiteral("mm/dd/yyyy"),
                                                QStringLiteral("yyyy/mm/dd")};
    return Formats;
}

struct TFields {
    Word Day, Month, Year;
};

inline TFields FieldsOf(TDateTime Day)
{
    TFields F;
    DecodeDate(Day, F.Year, F.Month, F.Day);
    return F;
}

// The fields in Order ("DMY"): day and month with two digits when Padded,
// the year with YearDigits (2: its last two), joined by Separator (none:
// nothing between them).
inline String WrittenDate(const TFields& F, const String& Order, QChar Separator, bool Padded, int YearDigits)
{
    // Made of characters, not arg(): the reader's tests write some million.
    char Text[16];
    int Size = 0;
    const auto Put = [&](int Number, int Digits) {
        char Reversed[5];
        int N = 0;
        do {
            Reversed[N++] = char('0' + Number % 10);
            Number /= 10;
        } while (Number > 0 || N < Digits);
        while (N > 0)
            Text[Size++] = Reversed[--N];
    };
    for (const QChar Letter : Order) {
        if (Size > 0 && !Separator.isNull())
            Text[Size++] = char(Separator.unicode());
        if (Letter == u'Y')
            Put(YearDigits == 2 ? F.Year % 100 : F.Year, YearDigits);
        else
            Put(Letter == u'D' ? F.Day : F.Month, Padded ? 2 : 1);
    }
    return QString::fromLatin1(Text, Size);
}

// The years a two-digit year reads as: 50 years back to 49 ahead of this
// one.
inline bool InTwoDigitWindow(Word Year)
{
    static const int ThisYear = [] {
        Word Y, M, D;
        DecodeDate(Date(), Y, M, D);
        return int(Y);
    }();
    return Year >= ThisYear - 50 && Year <= ThisYear + 49;
}

// The texts a user may type or paste for Day in Order: with a separator
// (Variant picks "/", "." or "-" and whether day and month have two
// digits), eight digits, and with a two-digit year where the window holds
// the year.
inline std::vector<String> TextsOfDay(TDateTime Day, const String& Order, unsigned Variant)
{
    static const QChar Separators[] = {u'/', u'.', u'-'};
    const TFields F = FieldsOf(Day);
    const QChar Sep = Separators[Variant % 3];
    const bool Padded = Variant / 3 % 2 == 0;
    std::vector<String> Texts = {WrittenDate(F, Order, Sep, Padded, 4), WrittenDate(F, Order, QChar(), true, 4)};
    if (InTwoDigitWindow(F.Year))
        Texts.push_back(WrittenDate(F, Order, Sep, Padded, 2));
    return Texts;
}

// A text that is no date, made from Day in Order by one of the faults a
// user makes, chosen by Random: a character no date has (blanks aside: a
// pasted text may hold them around its numbers), a separator at the
// start, after the year or doubled, a digit after the whole date, a day
// or month that does not exist. OutOfRange, when given, is a day outside
// the editor's range, written whole.
inline String MalformedText(TDateTime Day, const String& Order, std::mt19937& Random, TDateTime OutOfRange = 0)
{
    const TFields F = FieldsOf(Day);
    const String Whole = WrittenDate(F, Order, u'/', true, 4);
    const auto Pick = [&Random](int N) { return int(Random() % unsigned(N)); };
    switch (Pick(OutOfRange != 0 ? 8 : 7)) {
    case 0: {
        static const char Strays[] = {'a', 'x', ':', ';', '+', '_', '#'};
        String T = Whole;
        T.insert(Pick(int(T.size()) + 1), QChar::fromLatin1(Strays[Pick(int(sizeof Strays))]));
        return T;
    }
    case 1: return QStringLiteral("/") + Whole;
    case 2: return Whole + QStringLiteral("/");
    case 3: {
        String T = Whole;
        const qsizetype At = T.indexOf(u'/');
        return T.insert(At, u'/');
    }
    case 4: return (Pick(2) ? WrittenDate(F, Order, QChar(), true, 4) : Whole) + QString::number(Pick(10));
    case 5: {
        const TFields NoDay[] = {{0, F.Month, F.Year}, {Word(32 + Pick(68)), F.Month, F.Year}, {Word(30 + Pick(2)), 2, F.Year}};
        return WrittenDate(NoDay[Pick(3)], Order, u'/', true, 4);
    }
    case 6: return WrittenDate({F.Day, Word(Pick(2) ? 0 : 13 + Pick(87)), F.Year}, Order, u'/', true, 4);
    default: return WrittenDate(FieldsOf(OutOfRange), Order, u'/', true, 4);
    }
}

} // namespace typed_dates
