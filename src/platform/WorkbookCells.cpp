#include "platform/WorkbookCells.h"

#include "platform/OfficePackage.h"

#include <cmath>
#include <map>

namespace platform {

namespace {

// The format letters seen outside quotes, escapes and brackets.
struct TFormatLetters {
    bool Date = false;         // d, y, or a month name (mmm and longer)
    bool Time = false;         // h, s, an elapsed-time bracket
    bool MonthOrMinute = false; // m or mm: minutes beside h or s, else months
};

bool StartsWithNoCase(const String& Code, qsizetype At, QLatin1StringView Word)
{
    return QStringView(Code).mid(At, Word.size()).compare(Word, Qt::CaseInsensitive) == 0;
}

TFormatLetters FormatLetters(const String& Code)
{
    TFormatLetters Seen;
    bool InQuote = false;
    for (qsizetype I = 0; I < Code.size(); ++I) {
        const char16_t C = Code[I].toLower().unicode();
        if (C == u'"') {
            InQuote = !InQuote;
        } else if (InQuote) {
            continue;
        } else if (C == u'\\' || C == u'_' || C == u'*') {
            ++I;
        } else if (C == u'[') {
            const qsizetype End = Code.indexOf(u']', I);
            const String Inner = Code.mid(I + 1, End - I - 1).toLower();
            if (!Inner.isEmpty() && QStringLiteral("hms").contains(Inner[0]) && Inner.count(Inner[0]) == Inner.size())
                Seen.Time = true;
            if (End < 0)
                break;
            I = End;
        } else if (StartsWithNoCase(Code, I, QLatin1StringView("am/pm")) || StartsWithNoCase(Code, I, QLatin1StringView("a/p"))) {
            I += StartsWithNoCase(Code, I, QLatin1StringView("am/pm")) ? 4 : 2;
        } else if (C == u'd' || C == u'y') {
            Seen.Date = true;
        } else if (C == u'h' || C == u's') {
            Seen.Time = true;
        } else if (C == u'm') {
            qsizetype Run = 1;
            while (I + 1 < Code.size() && Code[I + 1].toLower() == u'm') {
                ++Run;
                ++I;
            }
            (Run >= 3 ? Seen.Date : Seen.MonthOrMinute) = true;
        }
    }
    return Seen;
}

// Days from 1899-12-30 to 10000-01-01, where day numbers end.
constexpr double DayNumberEnd = 2958466;

bool IsHexDigit(QChar C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

// Whether Text holds "_xHHHH_" at At.
bool IsEscapeAt(const String& Text, qsizetype At)
{
    if (At + 7 > Text.size() || Text[At] != u'_' || Text[At + 1] != u'x' || Text[At + 6] != u'_')
        return false;
    for (qsizetype I = At + 2; I < At + 6; ++I)
        if (!IsHexDigit(Text[I]))
            return false;
    return true;
}

} // namespace

TFormatShows FormatCodeShows(const String& Code)
{
    const TFormatLetters Seen = FormatLetters(Code);
    if (Seen.Date || (Seen.MonthOrMinute && !Seen.Time))
        return TFormatShows::fsDate;
    return Seen.Time ? TFormatShows::fsTime : TFormatShows::fsNumber;
}

TFormatShows BuiltInFormatShows(int Id)
{
    if ((Id >= 14 && Id <= 17) || Id == 22)
        return TFormatShows::fsDate;
    if ((Id >= 18 && Id <= 21) || (Id >= 45 && Id <= 47))
        return TFormatShows::fsTime;
    return TFormatShows::fsNumber;
}

std::vector<TFormatShows> CellFormatsShown(const pugi::xml_node& StyleSheet)
{
    std::map<int, TFormatShows> Custom;
    ForChildren(ChildNamed(StyleSheet, "numFmts"), "numFmt", [&](const pugi::xml_node& Format) {
        Custom[Format.attribute("numFmtId").as_int()] = FormatCodeShows(String::fromUtf8(Format.attribute("formatCode").value()));
    });
    std::vector<TFormatShows> Shown;
    ForChildren(ChildNamed(StyleSheet, "cellXfs"), "xf", [&](const pugi::xml_node& Xf) {
        const int Id = Xf.attribute("numFmtId").as_int();
        const auto Found = Custom.find(Id);
        Shown.push_back(Found != Custom.end() ? Found->second : BuiltInFormatShows(Id));
    });
    return Shown;
}

TFormatShows StyleShows(const std::vector<TFormatShows>& Shown, int Style)
{
    return Style >= 0 && Style < int(Shown.size()) ? Shown[size_t(Style)] : TFormatShows::fsNumber;
}

std::optional<double> WorkbookDayNumber(double Serial, bool Date1904, bool TimeOnly)
{
    if (!std::isfinite(Serial) || Serial < 0)
        return std::nullopt;
    const bool TimeOfDay = TimeOnly || (!Date1904 && Serial < 1);
    double Days = Serial;
    if (!TimeOfDay && Date1904)
        Days += WorkbookDays1904;
    else if (!TimeOfDay && Serial < 60)
        Days += 1;  // before the day that never was
    else if (!TimeOfDay && Serial < 61)
        return std::nullopt;
    // A time that rounds up to the next millisecond may cross into 10000.
    if (std::round(Days * 86400000.0) >= DayNumberEnd * 86400000.0)
        return std::nullopt;
    return Days;
}

TWorkbookCell NumberCell(double Number)
{
    TWorkbookCell Cell;
    Cell.Kind = TWorkbookValueKind::wvNumber;
    Cell.Number = Number;
    return Cell;
}

TWorkbookCell DateCell(double Serial, bool Date1904, bool TimeOnly)
{
    TWorkbookCell Cell = NumberCell(Serial);
    if (const std::optional<double> Days = WorkbookDayNumber(Serial, Date1904, TimeOnly)) {
        Cell.Kind = TWorkbookValueKind::wvDate;
        Cell.Number = *Days;
    }
    return Cell;
}

bool IsPlainXmlCharacter(QChar C)
{
    const char16_t U = C.unicode();
    return (U >= 0x20 && U != 0xFFFE && U != 0xFFFF) || U == u'\t' || U == u'\n';
}

String DecodeWorkbookEscapes(const String& Text)
{
    if (!Text.contains(QLatin1StringView("_x")))
        return Text;
    String Decoded;
    Decoded.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (IsEscapeAt(Text, I)) {
            Decoded += QChar(char16_t(QStringView(Text).mid(I + 2, 4).toUShort(nullptr, 16)));
            I += 6;
        } else {
            Decoded += Text[I];
        }
    }
    return Decoded;
}

String EscapeWorkbookText(const String& Text)
{
    String Escaped;
    Escaped.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (!IsPlainXmlCharacter(C))
            Escaped += QStringLiteral("_x") + String::number(C.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
        else if (IsEscapeAt(Text, I))
            Escaped += QStringLiteral("_x005F_");
        else
            Escaped += C;
    }
    return Escaped;
}

} // namespace platform
