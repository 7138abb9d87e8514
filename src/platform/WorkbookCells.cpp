#include "platform/WorkbookCells.h"

#include "platform/OfficePackage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <map>

namespace platform {

namespace {

// The format letters seen outside quotes, escapes and brackets.
struct TFormatLetters {
    bool Date = false;         // d, y, or a month name (mmm and longer)
    bool Time = false;         // h, s, an elapsed-time bracket
    bool Elapsed = false;      // an elapsed-time bracket: [h], [mm], [ss]
    bool MonthOrMinute = false; // m or mm: minutes beside h or s, else months
};

bool StartsWithNoCase(const String& Code, qsizetype At, QLatin1StringView Word)
{
    return QStringView(Code).mid(At, Word.size()).compare(Word, Qt::CaseInsensitive) == 0;
}

// The inside of an elapsed-time bracket: one of h, m, s repeated.
bool IsElapsedBracket(const String& Inner)
{
    return !Inner.isEmpty() && QStringLiteral("hms").contains(Inner[0]) && Inner.count(Inner[0]) == Inner.size();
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
            if (IsElapsedBracket(Inner))
                Seen.Time = Seen.Elapsed = true;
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

// The built-in format "[h]:mm:ss".
constexpr int BuiltInElapsedFormat = 46;

} // namespace

// The parts of an elapsed-time format: texts shown as they stand, and the
// units with their least number of digits (a unit in brackets counts on
// past the next larger one).
enum class TElapsedUnit { euLiteral, euHours, euMinutes, euSeconds, euFraction };

struct TElapsedPiece {
    TElapsedUnit Unit = TElapsedUnit::euLiteral;
    int Digits = 0;
    bool Elapsed = false;
    String Text;
};

struct TElapsedFormat {
    std::vector<TElapsedPiece> Pieces;
    // Parts of a second counted: 10 to the places shown.
    qint64 Scale = 1;
};

namespace {

TElapsedUnit ElapsedUnitOf(QChar Letter)
{
    switch (Letter.toLower().unicode()) {
    case u'h': return TElapsedUnit::euHours;
    case u'm': return TElapsedUnit::euMinutes;
    case u's': return TElapsedUnit::euSeconds;
    default: return TElapsedUnit::euLiteral;
    }
}

// The first section of Code (the one for every value: a spreadsheet puts a
// minus before a negative duration) as its parts. Colours, locales and
// conditions in brackets, fills ("*x") and AM/PM show nothing; "_x" is a
// blank; ':' is the user's time separator, '.' before the places of a
// second the user's decimal separator.
std::vector<TElapsedPiece> ElapsedPieces(const String& Code)
{
    std::vector<TElapsedPiece> Pieces;
    const auto Literal = [&](const String& Text) { Pieces.push_back({TElapsedUnit::euLiteral, 0, false, Text}); };
    for (qsizetype I = 0; I < Code.size(); ++I) {
        const QChar C = Code[I];
        if (C == u';') {
            break;
        } else if (C == u'"') {
            const qsizetype End = Code.indexOf(u'"', I + 1);
            Literal(Code.mid(I + 1, End < 0 ? -1 : End - I - 1));
            if (End < 0)
                break;
            I = End;
        } else if ((C == u'\\' || C == u'_' || C == u'*') && I + 1 < Code.size()) {
            if (C != u'*')
                Literal(C == u'_' ? String(u' ') : String(Code[I + 1]));
            ++I;
        } else if (C == u'[') {
            const qsizetype End = Code.indexOf(u']', I);
            const String Inner = Code.mid(I + 1, End < 0 ? -1 : End - I - 1).toLower();
            if (IsElapsedBracket(Inner))
                Pieces.push_back({ElapsedUnitOf(Inner[0]), int(Inner.size()), true, String()});
            if (End < 0)
                break;
            I = End;
        } else if (StartsWithNoCase(Code, I, QLatin1StringView("am/pm")) || StartsWithNoCase(Code, I, QLatin1StringView("a/p"))) {
            // A duration has no half of the day.
            I += StartsWithNoCase(Code, I, QLatin1StringView("am/pm")) ? 4 : 2;
        } else if (ElapsedUnitOf(C) != TElapsedUnit::euLiteral) {
            qsizetype Run = 1;
            while (I + Run < Code.size() && Code[I + Run].toLower() == C.toLower())
                ++Run;
            Pieces.push_back({ElapsedUnitOf(C), int(std::min<qsizetype>(Run, 2)), false, String()});
            I += Run - 1;
        } else if (C == u'.' && I + 1 < Code.size() && Code[I + 1] == u'0' && !Pieces.empty() &&
                   Pieces.back().Unit == TElapsedUnit::euSeconds) {
            qsizetype Zeros = 0;
            while (I + 1 + Zeros < Code.size() && Code[I + 1 + Zeros] == u'0')
                ++Zeros;
            Literal(String(FormatSettings.DecimalSeparator));
            // A spreadsheet shows at most three places of a second.
            Pieces.push_back({TElapsedUnit::euFraction, int(std::min<qsizetype>(Zeros, 3)), false, String()});
            I += Zeros;
        } else {
            Literal(C == u':' ? String(FormatSettings.TimeSeparator) : String(C));
        }
    }
    return Pieces;
}

// A unit's digits of Total, counted in 1/Scale seconds: all of it for the
// unit in brackets, else what is left below the next larger unit.
String ElapsedUnitText(const TElapsedPiece& Piece, qint64 Total, qint64 Scale)
{
    qint64 Value = 0;
    switch (Piece.Unit) {
    case TElapsedUnit::euHours: Value = Total / Scale / 3600; break;
    case TElapsedUnit::euMinutes: Value = Total / Scale / 60; break;
    case TElapsedUnit::euSeconds: Value = Total / Scale; break;
    case TElapsedUnit::euFraction: Value = Total % Scale; break;
    case TElapsedUnit::euLiteral: break;
    }
    if (!Piece.Elapsed && Piece.Unit != TElapsedUnit::euFraction)
        Value %= Piece.Unit == TElapsedUnit::euHours ? 24 : 60;
    return String::number(Value).rightJustified(Piece.Digits, u'0');
}

bool IsHexDigit(QChar C)
{
    return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f') || (C >= u'A' && C <= u'F');
}

// The unit of the "_xHHHH_" at At (hex digits in either case); -1 where
// none stands there.
int EscapedUnitAt(const String& Text, qsizetype At)
{
    if (At + 7 > Text.size() || Text[At] != u'_' || Text[At + 1] != u'x' || Text[At + 6] != u'_')
        return -1;
    for (qsizetype I = At + 2; I < At + 6; ++I)
        if (!IsHexDigit(Text[I]))
            return -1;
    return QStringView(Text).mid(At + 2, 4).toInt(nullptr, 16);
}

// Whether a cell's text holds at At an escape its readers decode: of "_"
// or of a unit XML cannot hold (a control, a surrogate, U+FFFE, U+FFFF),
// which LibreOffice decodes and openpyxl leaves as the spreadsheet wrote
// it; "_x00E9_" both show as it stands. In a sheet's name (AnyUnit) every
// one, as LibreOffice reads names.
bool IsEscapeAt(const String& Text, qsizetype At, bool AnyUnit)
{
    const int Unit = EscapedUnitAt(Text, At);
    if (Unit < 0 || AnyUnit)
        return Unit >= 0;
    return Unit < 0x20 || Unit == 0x5F || (Unit >= 0xD800 && Unit <= 0xDFFF) || Unit >= 0xFFFE;
}

String DecodeEscapes(const String& Text, bool AnyUnit)
{
    // Most texts hold no "_": found by the quick search for one character.
    qsizetype Underscore = Text.indexOf(u'_');
    while (Underscore >= 0 && !IsEscapeAt(Text, Underscore, AnyUnit))
        Underscore = Text.indexOf(u'_', Underscore + 1);
    if (Underscore < 0)
        return Text;
    String Decoded;
    Decoded.reserve(Text.size());
    Decoded += QStringView(Text).left(Underscore);
    for (qsizetype I = Underscore; I < Text.size(); ++I) {
        if (IsEscapeAt(Text, I, AnyUnit)) {
            Decoded += QChar(char16_t(EscapedUnitAt(Text, I)));
            I += 6;
        } else {
            Decoded += Text[I];
        }
    }
    return Decoded;
}

// Whether the text at At reads as an escape once it is written: "_xHHHH"
// before a "_" or before a character whose escape begins with one.
bool ReadsAsEscapeAt(const String& Text, qsizetype At, bool AnyUnit)
{
    if (At + 6 < Text.size() && !IsPlainXmlCharacter(Text[At + 6])) {
        String Closed = Text.mid(At, 6) + u'_';
        return IsEscapeAt(Closed, 0, AnyUnit);
    }
    return IsEscapeAt(Text, At, AnyUnit);
}

String EscapeText(const String& Text, bool AnyUnit)
{
    String Escaped;
    Escaped.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (!IsPlainXmlCharacter(C))
            Escaped += QStringLiteral("_x") + String::number(C.unicode(), 16).toUpper().rightJustified(4, u'0') + u'_';
        else if (ReadsAsEscapeAt(Text, I, AnyUnit))
            Escaped += QStringLiteral("_x005F_");
        else
            Escaped += C;
    }
    return Escaped;
}

} // namespace

TFormatShows FormatCodeShows(const String& Code)
{
    if (Code.size() > WorkbookMaxFormatLength)
        return TFormatShows::fsNumber;
    const TFormatLetters Seen = FormatLetters(Code);
    if (Seen.Date || (Seen.MonthOrMinute && !Seen.Time))
        return TFormatShows::fsDate;
    if (Seen.Elapsed)
        return TFormatShows::fsElapsed;
    return Seen.Time ? TFormatShows::fsTime : TFormatShows::fsNumber;
}

TFormatShows BuiltInFormatShows(int Id)
{
    return BuiltInCellFormat(Id).Shows;
}

TCellFormat CellFormatOfCode(const String& Code)
{
    const TFormatShows Shows = FormatCodeShows(Code);
    if (Shows != TFormatShows::fsElapsed)
        return {Shows, nullptr};
    auto Elapsed = std::make_shared<TElapsedFormat>();
    Elapsed->Pieces = ElapsedPieces(Code);
    int Places = 0;
    for (const TElapsedPiece& Piece : Elapsed->Pieces)
        if (Piece.Unit == TElapsedUnit::euFraction)
            Places = Piece.Digits;
    for (int I = 0; I < Places; ++I)
        Elapsed->Scale *= 10;
    return {Shows, std::move(Elapsed)};
}

TCellFormat BuiltInCellFormat(int Id)
{
    if ((Id >= 14 && Id <= 17) || Id == 22)
        return {TFormatShows::fsDate, nullptr};
    if (Id == BuiltInElapsedFormat) {
        static const TCellFormat Elapsed = CellFormatOfCode(QStringLiteral("[h]:mm:ss"));
        return Elapsed;
    }
    if ((Id >= 18 && Id <= 21) || Id == 45 || Id == 47)
        return {TFormatShows::fsTime, nullptr};
    return {};
}

// The styles part's number formats by their id and the cell formats'
// ids, the parts in either order.
std::vector<TCellFormat> CellFormats(const TOfficePackage& Package, const std::string& StylesPart)
{
    std::map<int, TCellFormat> Custom;
    std::vector<int> XfFormats;
    TXmlPartReader Xml(Package, StylesPart);
    const auto Count = [&](qsizetype Formats, const char* What) {
        if (Formats >= WorkbookMaxStyleFormats)
            Xml.Refuse(QStringLiteral("holds more than %1 %2").arg(WorkbookMaxStyleFormats).arg(QLatin1StringView(What)));
    };
    if (!Xml.NextWithin(-1))
        return {};
    while (Xml.NextWithin(0)) {
        if (Xml.Depth() != 1)
            continue;
        if (Xml.IsNamed("numFmts")) {
            while (Xml.NextWithin(1))
                if (Xml.Depth() == 2 && Xml.IsNamed("numFmt")) {
                    Count(qsizetype(Custom.size()), "number formats");
                    Custom[Xml.Attribute("numFmtId").toInt()] = CellFormatOfCode(Xml.Attribute("formatCode"));
                }
        } else if (Xml.IsNamed("cellXfs")) {
            while (Xml.NextWithin(1))
                if (Xml.Depth() == 2 && Xml.IsNamed("xf")) {
                    Count(qsizetype(XfFormats.size()), "cell formats");
                    XfFormats.push_back(Xml.Attribute("numFmtId").toInt());
                }
        }
    }
    std::vector<TCellFormat> Formats;
    Formats.reserve(XfFormats.size());
    for (const int Id : XfFormats) {
        const auto Found = Custom.find(Id);
        Formats.push_back(Found != Custom.end() ? Found->second : BuiltInCellFormat(Id));
    }
    return Formats;
}

const TCellFormat& StyleFormat(const std::vector<TCellFormat>& Formats, int Style)
{
    static const TCellFormat Plain;
    return Style >= 0 && Style < int(Formats.size()) ? Formats[size_t(Style)] : Plain;
}

std::optional<double> WorkbookDayNumber(double Serial, bool Date1904)
{
    if (!std::isfinite(Serial) || Serial < 0)
        return std::nullopt;
    if (!Date1904 && Serial < 1)
        return Serial;  // a time of day
    double Days = Serial;
    if (Date1904)
        Days += WorkbookDays1904;
    else if (Serial < 60)
        Days += 1;  // before the day that never was
    else if (Serial < 61)
        return std::nullopt;
    // A time that rounds up to the next millisecond may cross into 10000.
    if (std::round(Days * 86400000.0) > std::round(WorkbookLastDayNumber * 86400000.0))
        return std::nullopt;
    return Days;
}

std::optional<double> WorkbookTimeOfDay(double Serial)
{
    if (!std::isfinite(Serial) || Serial < 0)
        return std::nullopt;
    return Serial - std::floor(Serial);
}

std::optional<String> ElapsedText(double Days, const TCellFormat& Format)
{
    if (!Format.Elapsed)
        return std::nullopt;
    const TElapsedFormat& Elapsed = *Format.Elapsed;
    // Counted in the smallest part of a second shown, as a double holds
    // whole numbers exactly.
    const double Count = std::round(std::fabs(Days) * 86400.0 * double(Elapsed.Scale));
    if (!std::isfinite(Count) || Count >= 9.0e15)
        return std::nullopt;
    const qint64 Total = qint64(Count);
    String Text = Days < 0 && Total > 0 ? QStringLiteral("-") : String();
    for (const TElapsedPiece& Piece : Elapsed.Pieces)
        Text += Piece.Unit == TElapsedUnit::euLiteral ? Piece.Text : ElapsedUnitText(Piece, Total, Elapsed.Scale);
    return Text;
}

namespace {

// "-"? digits ("." digits)? ([eE] [+-]? digits)?
bool IsPlainDecimal(QByteArrayView Text)
{
    const char* At = Text.data();
    const char* End = At + Text.size();
    const auto Digits = [&] {
        const char* From = At;
        while (At != End && *At >= '0' && *At <= '9')
            ++At;
        return At != From;
    };
    if (At != End && *At == '-')
        ++At;
    if (!Digits())
        return false;
    if (At != End && *At == '.' && (++At, !Digits()))
        return false;
    if (At != End && (*At == 'e' || *At == 'E')) {
        ++At;
        if (At != End && (*At == '+' || *At == '-'))
            ++At;
        if (!Digits())
            return false;
    }
    return At == End;
}

// A decimal of at most 15 digits ("-"? digits ("." digits)?), as most
// cells hold one: its digits and the power of ten are doubles exactly, so
// their quotient is the double nearest the decimal, as a full conversion
// gives it, at a fraction of its cost. False for any other text.
bool ShortDecimalValue(QByteArrayView Text, double& Number)
{
    static constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* At = Text.data();
    const char* const End = At + Text.size();
    const bool Negative = At != End && *At == '-';
    At += Negative;
    // Past 15 digits the sum wraps; such a text is refused below.
    quint64 Digits = 0;
    const auto TakeDigits = [&] {
        const char* const From = At;
        for (quint8 Digit; At != End && (Digit = quint8(*At - '0')) <= 9; ++At)
            Digits = Digits * 10 + Digit;
        return At - From;
    };
    const qsizetype Whole = TakeDigits();
    qsizetype Places = 0;
    if (Whole > 0 && At != End && *At == '.') {
        ++At;
        if ((Places = TakeDigits()) == 0)
            return false;
    }
    if (Whole == 0 || At != End || Whole + Places > 15)
        return false;
    const double Magnitude = double(Digits) / PowersOfTen[Places];
    Number = Negative ? -Magnitude : Magnitude;
    return true;
}

} // namespace

double WorkbookNumberValue(QByteArrayView Written, bool& Ok)
{
    double Number = 0;
    if (ShortDecimalValue(Written, Number)) {
        Ok = true;
        return Number;
    }
    if (IsPlainDecimal(Written)) {
        const char* End = Written.data() + Written.size();
        const auto [Stop, Error] = std::from_chars(Written.data(), End, Number);
        if (Error == std::errc() && Stop == End) {
            Ok = true;
            return Number;
        }
    }
    return Written.toDouble(&Ok);
}

TWorkbookCell NumberCell(double Number)
{
    TWorkbookCell Cell;
    Cell.Kind = TWorkbookValueKind::wvNumber;
    Cell.Number = Number;
    return Cell;
}

bool IsFloatToStrForm(QByteArrayView Text)
{
    const char* At = Text.data();
    const char* const End = At + Text.size();
    const auto SkipDigits = [&] {
        const char* const From = At;
        while (At != End && *At >= '0' && *At <= '9')
            ++At;
        return At - From;
    };
    const bool Negative = At != End && *At == '-';
    At += Negative;
    const char* const Integer = At;
    const qsizetype IntegerDigits = SkipDigits();
    if (IntegerDigits == 0 || IntegerDigits > 15 || (IntegerDigits > 1 && *Integer == '0'))
        return false;
    qsizetype Places = 0;
    if (At != End) {
        if (*At != '.')
            return false;
        ++At;
        Places = SkipDigits();
        if (Places == 0 || At != End || End[-1] == '0')
            return false;
    }
    if (IntegerDigits > 1 || *Integer != '0')
        return IntegerDigits + Places <= 15;
    // "0", or "0." and places: their zeros before the first other digit.
    if (Places == 0)
        return !Negative;
    qsizetype Zeros = 0;
    while (Integer[2 + Zeros] == '0')
        ++Zeros;
    return Zeros <= 3 && Places - Zeros <= 15;
}

String WorkbookNumberText(const TWorkbookCell& Cell)
{
    if (!IsFloatToStrForm(Cell.Written))
        return FloatToStr(Cell.Number);
    // Digits, a minus and a point alone: each byte its character.
    const QChar Separator = FormatSettings.DecimalSeparator;
    String Text(Cell.Written.size(), Qt::Uninitialized);
    QChar* Out = Text.data();
    for (const char C : Cell.Written)
        *Out++ = C == '.' ? Separator : QChar(char16_t(C));
    return Text;
}

TWorkbookCell FormattedCell(double Number, const TCellFormat& Format, bool Date1904)
{
    TWorkbookCell Cell;
    SetFormattedValue(Cell, Number, Format, Date1904);
    return Cell;
}

void SetFormattedValue(TWorkbookCell& Cell, double Number, const TCellFormat& Format, bool Date1904)
{
    Cell.Kind = TWorkbookValueKind::wvNumber;
    Cell.Number = Number;
    switch (Format.Shows) {
    case TFormatShows::fsNumber:
        break;
    case TFormatShows::fsDate:
    case TFormatShows::fsTime:
        if (const std::optional<double> Days = Format.Shows == TFormatShows::fsDate ? WorkbookDayNumber(Number, Date1904)
                                                                                      : WorkbookTimeOfDay(Number)) {
            Cell.Kind = TWorkbookValueKind::wvDate;
            Cell.Number = *Days;
        }
        break;
    case TFormatShows::fsElapsed:
        if (std::optional<String> Text = ElapsedText(Number, Format)) {
            Cell.Kind = TWorkbookValueKind::wvDuration;
            Cell.Text = std::move(*Text);
        }
        break;
    }
}

// Taken as Latin-1 in one pass, which a character beyond it ends.
void TTextTable::Append(const String& Text)
{
    const qsizetype Start = FBytes.size();
    FBytes.resize(Start + Text.size());
    char* Out = FBytes.data() + Start;
    bool Wide = false;
    for (const QChar C : Text) {
        if (C.unicode() > 0xFF) {
            Wide = true;
            break;
        }
        *Out++ = char(C.unicode());
    }
    if (Wide) {
        FBytes.resize(Start);
        FBytes.append(reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t)));
    }
    FEnds.push_back(quint32(FBytes.size()));
    FWide.push_back(Wide);
}

String TTextTable::Text(qsizetype Index) const
{
    const qsizetype Start = Index > 0 ? qsizetype(FEnds[size_t(Index - 1)]) : 0;
    const qsizetype Size = qsizetype(FEnds[size_t(Index)]) - Start;
    if (!FWide[size_t(Index)])
        return String::fromLatin1(FBytes.constData() + Start, Size);
    // The units may stand at an odd byte: copied, never read in place.
    String Text(Size / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    std::memcpy(Text.data(), FBytes.constData() + Start, size_t(Size));
    return Text;
}

bool IsPlainXmlCharacter(QChar C)
{
    const char16_t U = C.unicode();
    return (U >= 0x20 && U != 0xFFFE && U != 0xFFFF) || U == u'\t' || U == u'\n';
}

String DecodeWorkbookEscapes(const String& Text)
{
    return DecodeEscapes(Text, false);
}

String DecodeSheetNameEscapes(const String& Name)
{
    return DecodeEscapes(Name, true);
}

String EscapeWorkbookText(const String& Text)
{
    return EscapeText(Text, false);
}

String EscapeSheetName(const String& Name)
{
    return EscapeText(Name, true);
}

} // namespace platform
