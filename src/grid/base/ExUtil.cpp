/*
 * Helpers for grid cell text, in four groups: line-break coding, a two-characters-per-unit
 * wide-text form, and quoting for the clipboard and escaped text; number, date and URL reading;
 * the header of the clipboard HTML format; and thin wrappers over the layered-window calls.
 * Positions from the Pos, FindChar and FindStrVar helpers are 1-based, with 0 meaning not found.
 * Separator rules come from the global FormatSettings, read each time a getter is called, so a
 * locale change applies on the next call. Text coded by one function is read back by its pair,
 * such as CodeCellLineBreaks and DecodeCellLineBreaks, WideToCellText and CellTextToWide, or
 * LineBreaksToTilde and TildeToLineBreaks.
 */
#include "grid/base/ExUtil.h"

#include "platform/TextCodec.h"

#include <cmath>

namespace {

// Line breaks inside a cell are a CR, optionally followed by an LF; CutFirstLine and CountLines
// key on the CR.
constexpr QChar CellCR = u'\r';
constexpr QChar CellLF = u'\n';
const QString CellCRLF = QStringLiteral("\r\n");

// S is taken by value, so the replacement changes a copy and not the caller's text.
String ReplacedText(String S, const String& From, const String& To)
{
    return S.replace(From, To);
}

// ASCII letters, digits and the listed marks. Since LinkifyURL escapes '<' and '>' first, the '&'
// of "&lt;" ends a link.
bool IsUrlChar(QChar C)
{
    static const QString Marks = QStringLiteral("%()-./:@\\_{}");
    const char16_t U = C.unicode();
    return (U >= u'0' && U <= u'9') || (U >= u'A' && U <= u'Z') || (U >= u'a' && U <= u'z') || Marks.contains(C);
}

// The parts of a date text: three numbers between two equal separators.
bool SplitDateText(const String& S, Integer Parts[3])
{
    // The first of '/', '.' and '-' found picks the separator, so in "1.2-3" the dot is chosen,
    // the split gives two parts, and the text is rejected.
    QChar Sep;
    for (QChar Candidate : {QChar(u'/'), QChar(u'.'), QChar(u'-')})
        if (S.contains(Candidate)) {
            Sep = Candidate;
            break;
        }
    if (Sep.isNull())
        return false;
    const QStringList Texts = S.split(Sep);
    if (Texts.size() != 3)
        return false;
    for (int I = 0; I < 3; ++I)
        if (!TryStrToInt(Texts[I], Parts[I]))
            return false;
    return true;
}

TDateTime DateOfDayMonthYear(Integer Day, Integer Month, Integer Year)
{
    // Years below 26 gain 2000 and years from 26 to 99 gain 1900; parts that do not fit a Word, or
    // form no valid date, give 0.
    if (Year >= 0 && Year < 100)
        Year += Year < 26 ? 2000 : 1900;
    TDateTime Result = 0;
    const bool InRange = Day > 0 && Month > 0 && Year > 0 && Day <= 0xFFFF && Month <= 0xFFFF && Year <= 0xFFFF;
    if (!InRange || !TryEncodeDate(Word(Year), Word(Month), Word(Day), Result))
        return 0;
    return Result;
}

} // namespace

// ---------------------------------------------------------------------------
// Locale

Char GetTimeSeparator() { return FormatSettings.TimeSeparator; }
// Each getter reads FormatSettings when it is called, so a locale change shows at the next call.
Char GetDateSeparator() { return FormatSettings.DateSeparator; }
Char GetThousandSeparator() { return FormatSettings.ThousandSeparator; }
Char GetDecimalSeparator() { return FormatSettings.DecimalSeparator; }
String GetShortDateFormat() { return FormatSettings.ShortDateFormat; }

// ---------------------------------------------------------------------------
// Cell text conventions

namespace {

// Any of the mini-HTML marks "</", "<B", "<I" and "<C", in one pass.
bool HasHTMLMark(QStringView S)
{
    // The test is case-sensitive, so "<b" is not a mark; a '<' in the last position is ignored.
    for (qsizetype I = 0; I + 1 < S.size(); ++I) {
        if (S[I] != u'<')
            continue;
        const char16_t Next = S[I + 1].unicode();
        if (Next == u'/' || Next == u'B' || Next == u'I' || Next == u'C')
            return true;
    }
    return false;
}

} // namespace

// Read in place, without a copy: every export asks it of every cell.
Integer GetCellTextKind(const String& S, bool HTML)
{
    // Kinds: 0 plain, 1 HTML, 2 text starting "{\", 3 formula, 5 wide text. Wide text whose
    // position 3 is '=' with a zero at position 4 counts as a formula.
    if (S.isEmpty())
        return 0;
    if (S[0] == u'=')
        return 3;
    const bool Escaped = S.size() >= 2 && S[1] == u'\\';
    if (Escaped && S[0] == u'|')
        return S.size() >= 5 && S[3] == u'=' && S[4] == QChar(0) ? 3 : 5;
    if (Escaped && S[0] == u'{')
        return 2;
    return HTML && HasHTMLMark(S) ? 1 : 0;
}

String CellTextToWide(const String& S)
{
    // Text without the "|\" prefix is returned as it is. Each pair (high, low) after the prefix
    // forms one UTF-16 unit; an odd last character is dropped.
    if (!S.startsWith(QLatin1String("|\\")))
        return S;
    String W;
    for (qsizetype I = 2; I + 1 < S.size(); I += 2)
        W.append(QChar(char16_t((S[I].unicode() << 8) + S[I + 1].unicode())));
    return W;
}

String WideToCellText(const String& W)
{
    // Each character becomes two: its high byte and then its low byte, so "A" gives "|\" plus
    // U+0000 plus 'A'.
    String S = QStringLiteral("|\\");
    for (QChar C : W) {
        S.append(QChar(char16_t(C.unicode() >> 8)));
        S.append(QChar(char16_t(C.unicode() & 0xFF)));
    }
    return S;
}

String EncodeCellLineBreaks(const String& S)
{
    // Only text with a CR is coded; CR becomes char 9, LF char 8 and NUL char 1.
    return S.contains(CellCR) ? CodeCellLineBreaks(S) : S;
}

String CodeCellLineBreaks(const String& S)
{
    String T = S;
    T.replace(CellCR, QChar(9)).replace(CellLF, QChar(8)).replace(QChar(0), QChar(1));
    return T;
}

String DecodeCellLineBreaks(const String& S, bool MultiLine)
{
    // Decoding is gated on char 8, which coding makes from each LF; single-line use keeps only the
    // first line.
    if (!S.contains(QChar(8)))
        return S;
    String T = S;
    T.replace(QChar(9), CellCR).replace(QChar(8), CellLF).replace(QChar(1), QChar(0));
    return MultiLine ? T : CutFirstLine(T, false);
}

void QuoteMultiLine(String& S)
{
    // CRLF becomes a vertical tab inside quotes; VTToCRLF turns it back.
    S.replace(CellCRLF, QString(QChar(11)));
    S = QLatin1Char('"') + S + QLatin1Char('"');
}

String ClipboardCellText(String S, bool ExcelForm)
{
    // The Excel form applies only when the text has a CRLF. Otherwise quoting happens only when a
    // quote, the field separator or a line break would be misread: a"b gives "a""b".
    ExcelForm = ExcelForm && S.contains(CellCRLF);
    const bool Misread = S.contains(u'"') || S.contains(ClipboardFieldSeparator) || S.contains(CellCR) || S.contains(CellLF);
    if (!ExcelForm && !Misread)
        return S;
    S = DoubleQuoteChars(S);
    if (ExcelForm) {
        QuoteMultiLine(S);
        return S;
    }
    // CRLF and then any lone CR become LF inside the quotes.
    CRLFToLF(S);
    return u'"' + CRToLF(S) + u'"';
}

void VTToCRLF(String& S) { S.replace(QChar(11), CellCRLF); }
void CRLFToLF(String& S) { S.replace(CellCRLF, QString(CellLF)); }

void LineBreaksToTilde(String& S)
{
    // "a" CR LF "b" becomes "a~b", and TildeToLineBreaks gives back "a" CRLF "b"; a lone "^"
    // stands for empty text.
    S.remove(CellLF).replace(CellCR, QLatin1Char('~'));
}

void TildeToLineBreaks(String& S)
{
    if (S == QLatin1String("^"))
        S.clear();
    else
        S.replace(QLatin1Char('~'), CellCRLF);
}

String LineBreaksToEscapes(const String& S)
{
    // LFs are dropped and each CR becomes a backslash and an n; EscapesToLineBreaks gives back a
    // CR without an LF.
    return ReplacedText(S, QString(CellLF), QString()).replace(CellCR, QLatin1String("\\n"));
}

String EscapesToLineBreaks(const String& S) { return ReplacedText(S, QStringLiteral("\\n"), QString(CellCR)); }

String LineBreaksToBR(const String& S)
{
    return S.contains(CellCR) ? ReplacedText(S, QString(CellCR), QStringLiteral("<br>")) : S;
}

String RemoveCR(const String& S) { return ReplacedText(S, QString(CellCR), QString()); }
String CRToLF(const String& S) { return ReplacedText(S, QString(CellCR), QString(CellLF)); }

String CutFirstLine(String& S, bool KeepRest)
{
    // With KeepRest, "a" CR LF "b" returns "a" and leaves "b" in S; without it, or with no CR, S
    // is emptied.
    const qsizetype At = S.indexOf(CellCR);
    const String First = At < 0 ? S : S.left(At);
    if (!KeepRest || At < 0) {
        S.clear();
        return First;
    }
    const qsizetype RestStart = At + 1 < S.size() && S[At + 1] == CellLF ? At + 2 : At + 1;
    S = S.mid(RestStart);
    return First;
}

// One line for each CR plus one; single-line use always counts 1.
Integer CountLines(const String& S, bool MultiLine) { return MultiLine ? 1 + Integer(S.count(CellCR)) : 1; }

String DoubleQuoteChars(const String& S) { return ReplacedText(S, QStringLiteral("\""), QStringLiteral("\"\"")); }

String UndoubleChar(Char Ch, const String& S)
{
    // Each doubled Ch becomes one: "a""b" with '"' gives a"b.
    return S.contains(Ch) ? ReplacedText(S, QString(2, Ch), QString(Ch)) : S;
}

Integer FindClosingQuote(Char Quote, const String& S, Integer& Pos)
{
    // A run of quotes of odd length, or one that reaches the end of S, closes; Pos becomes the
    // index just past the run. In ab""c"d the even run is skipped and Pos is 6; 0 means none.
    Pos = 0;
    for (qsizetype I = 0; I < S.size();) {
        if (S[I] != Quote) {
            ++I;
            continue;
        }
        qsizetype End = I;
        while (End + 1 < S.size() && S[End + 1] == Quote)
            ++End;
        const bool AtTextEnd = End + 1 == S.size();
        if (AtTextEnd || (End - I + 1) % 2 == 1) {
            Pos = Integer(End + 1);
            return Pos;
        }
        I = End + 1;
    }
    return Pos;
}

Integer CountClosingQuotes(Char Quote, const String& S)
{
    // Counts closing runs by cutting S after each: a"b"c finds 2.
    Integer Count = 0, At = 0;
    String Rest = S;
    while (FindClosingQuote(Quote, Rest, At) > 0) {
        ++Count;
        Rest = Rest.mid(At);
    }
    return Count;
}

Integer CountChar(Char Ch, const String& S) { return Integer(S.count(Ch)); }

void FillWithChar(String& S, Char Ch) { S.fill(Ch); }

bool IsWordBreakChar(Char Ch)
{
    return Ch == u' ' || Ch == u'\'' || Ch == u',' || Ch == u'-' || Ch == u'.';
}

// A word starts after a space, apostrophe, comma, hyphen or period. Then "Mc" raises its next
// letter, and " II" in the input is restored: "o'neil mcdonald" gives "O'Neil McDonald".
String ToMixedCase(const String& S)
{
    String T = S;
    bool WordStart = true;
    for (QChar& C : T) {
        if (IsWordBreakChar(C)) {
            WordStart = true;
            continue;
        }
        C = WordStart ? C.toUpper() : C.toLower();
        WordStart = false;
    }
    if (T.startsWith(QLatin1String("Mc")) && T.size() > 2)
        T[2] = T[2].toUpper();
    for (qsizetype At = T.indexOf(QLatin1String(" Mc")); At >= 0; At = T.indexOf(QLatin1String(" Mc"), At + 1))
        if (At + 3 < T.size())
            T[At + 3] = T[At + 3].toUpper();
    // Searches the original S, so only an uppercase " II" in the input is matched; the second I,
    // lowered by the pass above, is raised again.
    for (qsizetype At = S.indexOf(QLatin1String(" II")); At >= 0; At = S.indexOf(QLatin1String(" II"), At + 1))
        T[At + 2] = u'I';
    return T;
}

void StrToOem(String& S)
{
    // The OEM bytes travel as Latin-1 characters, one character per byte.
    S = QString::fromLatin1(textcodec::StringToOem(S));
}

void OemToStr(String& S)
{
    S = textcodec::OemToString(S.toLatin1());
}

String ConcatLines(TStrings* Lines)
{
    String S;
    // Lines are joined with no separator; a null Lines gives empty text.
    for (Integer I = 0; Lines && I < Lines->Count(); ++I)
        S += Lines->Strings(I);
    return S;
}

String TakeToken(String& S, const String& Delim)
{
    // With a one-character Delim, "a,b" returns "a" and leaves "b"; with no Delim, it returns
    // empty and leaves S unchanged.
    const Integer At = Pos(Delim, S);
    if (At == 0)
        return String();
    const String Token = Copy(S, 1, At - 1);
    S = Copy(S, At + 1);
    return Token;
}

// ---------------------------------------------------------------------------
// Searching

Integer FindStrVar(const String& SubStr, const String& S, Integer& Pos)
{
    Pos = ::Pos(SubStr, S);
    return Pos;
}

// Only S is uppercased, so SubStr must already be uppercase.
Integer FindStrUpper(const String& SubStr, const String& S) { return Pos(SubStr, AnsiUpperCase(S)); }
Integer FindChar(Char Ch, const String& S) { return Integer(S.indexOf(Ch) + 1); }

Integer FindCharVar(Char Ch, const String& S, Integer& Pos)
{
    Pos = FindChar(Ch, S);
    return Pos;
}

Integer PosWide(const String& SubStr, const String& S) { return Pos(SubStr, S); }
Integer IntMax(Integer A, Integer B) { return Max(A, B); }
Integer IntMin(Integer A, Integer B) { return Min(A, B); }

Integer LimitToRange(Integer Value, Integer Min, Integer Max)
{
    // Equal bounds turn the limit off, and a bound of 0 or less is not applied: (5, 10, 20) gives
    // 10, (5, 0, 3) gives 3 and (-5, 0, 3) gives -5.
    if (Min == Max)
        return Value;
    if (Min > 0 && Value < Min)
        return Min;
    if (Max > 0 && Value > Max)
        return Max;
    return Value;
}

bool CellInGridRect(const TGridRect& R, Integer Col, Integer Row)
{
    // Both edges are inclusive.
    return Col >= R.Left && Col <= R.Right && Row >= R.Top && Row <= R.Bottom;
}

// ---------------------------------------------------------------------------
// Numbers

bool IsNumberChar(Char Ch) { return IsDigit(Ch); }
bool IsNumberOrMinus(Char Ch) { return IsNumberChar(Ch) || Ch == u'-'; }

bool IsFloatChar(Char Ch)
{
    return IsNumberChar(Ch) || Ch == GetThousandSeparator() || Ch == GetDecimalSeparator() || Ch == u'e' ||
           Ch == u'E';
}

bool IsPlainFloatChar(Char Ch)
{
    return IsNumberChar(Ch) || Ch == u'-' || Ch == u'.' || Ch == u'e' || Ch == u'E' || Ch == u'+';
}

bool IsSignedFloatChar(Char Ch) { return IsFloatChar(Ch) || Ch == u'+' || Ch == u'-'; }

Integer GetNumberKind(const String& S)
{
    // Kinds: 0 integer (digits with an optional leading minus), 1 number with separators, 5
    // exponent form, 2 anything else, including empty text.
    if (S.isEmpty())
        return 2;
    // The separators read once, not once a character (the sort reads a
    // kind for every row).
    const QChar Thousand = GetThousandSeparator(), Decimal = GetDecimalSeparator();
    bool IsInt = true, IsFloat = true, HasExp = false, ExpValid = true;
    qsizetype LastThousand = -1, Minus = 0, Decimals = 0;
    for (qsizetype I = 0; I < S.size(); ++I) {
        const QChar C = S[I];
        const bool Digit = IsNumberChar(C);
        Minus += C == u'-';
        Decimals += C == Decimal;
        if (!Digit && !(C == u'-' && I == 0))
            IsInt = false;
        if (C == u'-' && I > 0)
            IsFloat = false;
        if (!Digit && C != u'-' && C != Thousand && C != Decimal)
            IsFloat = false;
        if (C == Thousand) {
            // With ',' for thousands, "1,23,456" has separators 3 apart and is not kind 1.
            if (LastThousand >= 0 && I - LastThousand < 4)
                IsFloat = false;
            LastThousand = I;
            ExpValid = false;
        }
        const bool Exp = C == u'e' || C == u'E';
        if (Exp) {
            if (HasExp || I == 0)
                ExpValid = false;
            HasExp = true;
        }
        if (!Digit && !Exp && C != Thousand && C != Decimal && C != u'+' && C != u'-')
            ExpValid = false;
    }
    const QChar Last = S.back();
    if (Last == u'+' || Last == u'-' || Last == u'e' || Last == u'E')
        ExpValid = false;

    Integer Kind = 2;
    if (IsInt)
        Kind = 0;
    else if (HasExp)
        Kind = ExpValid ? 5 : 2;
    else if (IsFloat)
        Kind = 1;
    // The exponent form allows two minus signs, as in "-1e-5"; any kind with two decimal
    // separators becomes 2.
    if (Minus > (Kind == 5 ? 2 : 1) || Decimals > 1)
        return 2;
    return Kind;
}

String PlainNumberText(const String& S)
{
    if (S.isEmpty())
        return S;
    bool Negative = S.startsWith(QLatin1Char('(')) && S.endsWith(QLatin1Char(')'));
    qsizetype Start = 0;
    // Leading characters that are not number characters are skipped while at least two remain; a
    // '-' among them, or enclosing parentheses, makes the result negative.
    while (S.size() - Start >= 2 && !IsFloatChar(S[Start])) {
        if (S[Start] == u'-')
            Negative = true;
        ++Start;
    }
    String Plain;
    // Thousand separators are dropped, the decimal separator becomes '.', and reading stops at the
    // first other character: with ',' and '.', "($1,234.50)" gives "-1234.50".
    for (qsizetype I = Start; I < S.size(); ++I) {
        const QChar C = S[I];
        if (C == GetThousandSeparator())
            continue;
        if (C == GetDecimalSeparator())
            Plain += QLatin1Char('.');
        else if (IsPlainFloatChar(C))
            Plain += C;
        else
            break;
    }
    return Negative ? QLatin1Char('-') + Plain : Plain;
}

String ColorToHex(TColor Color)
{
    // Two lowercase hex digits each for red, green and blue, in that order.
    return Format(QStringLiteral("%.2x%.2x%.2x"), {GetRValue(Color), GetGValue(Color), GetBValue(Color)});
}

// ---------------------------------------------------------------------------
// Dates

TDateTime DMYToDate(const String& S)
{
    Integer Parts[3];
    // Failure gives 0, as from DateOfDayMonthYear.
    return SplitDateText(S, Parts) ? DateOfDayMonthYear(Parts[0], Parts[1], Parts[2]) : 0;
}

TDateTime MDYToDate(const String& S)
{
    Integer Parts[3];
    return SplitDateText(S, Parts) ? DateOfDayMonthYear(Parts[1], Parts[0], Parts[2]) : 0;
}

bool LooksLikeDate(const String& S)
{
    // The first separator must be at position 2 or later, and another must follow at least two
    // places on: with '/', "1/2/3" passes and "/1/2" fails.
    const Integer First = Pos(QString(GetDateSeparator()), S);
    return First >= 2 && Pos(QString(GetDateSeparator()), S, First + 2) > 0;
}

TDateTime StepDate(Integer Years, Integer Months, Integer Days, TDateTime Date, TDateTime Delta)
{
    // Pure day steps add days and pure year or month steps move the calendar; any mix falls back
    // to adding Delta.
    if (Days != 0 && Years == 0 && Months == 0)
        return Date + Days;
    const bool OnlyYears = Years != 0 && Months == 0 && Days == 0;
    const bool OnlyMonths = Months != 0 && Years == 0 && Days == 0;
    if (!OnlyYears && !OnlyMonths)
        return Date + Delta;
    Word Y, M, D;
    DecodeDate(Date, Y, M, D);
    // Whole years carry, upwards and downwards.
    const Int64 MonthIndex = Int64(Y + Years) * 12 + (M - 1) + Months;
    // Floor division: month 11 plus 3 months gives MonthIndex Y * 12 + 13, so year Y + 1 and month
    // 2; the day of the month is kept.
    const Int64 Year = MonthIndex >= 0 ? MonthIndex / 12 : (MonthIndex - 11) / 12;
    if (Year < 1 || Year > 9999)
        throw EConvertError(SDateEncodeError);
    return EncodeDate(Word(Year), Word(MonthIndex - Year * 12 + 1), D);
}

// ---------------------------------------------------------------------------
// URLs

bool HasURLScheme(const String& S)
{
    return S.contains(QLatin1String("://")) || S.contains(QLatin1String("mailto:"));
}

void StripURLScheme(String& S)
{
    if (const qsizetype At = S.indexOf(QLatin1String("://")); At >= 0)
        S.remove(0, At + 3);
    else if (const qsizetype Mail = S.indexOf(QLatin1String("mailto:")); Mail >= 0)
        S.remove(0, Mail + 7);
}

bool ParseRowColRef(const String& S, TPoint& Cell)
{
    const String Ref = AnsiUpperCase(S);
    // Case-insensitive, longer than three characters: "r3c4" gives Cell x 4, y 3.
    if (Ref.size() <= 3 || Ref[0] != u'R')
        return false;
    const qsizetype C = Ref.indexOf(QLatin1Char('C'));
    Integer Row = 0, Col = 0;
    if (C < 0 || !TryStrToInt(Ref.mid(1, C - 1), Row) || !TryStrToInt(Ref.mid(C + 1), Col))
        return false;
    Cell = TPoint(Col, Row);
    return true;
}

Integer LinkifyURL(const String& S, const String& Prefix, String& Result)
{
    // Prefix is compared with uppercased text, so it must be uppercase. Only its first match is
    // linked, after '<' and '>' are escaped; without a match it returns 0 and leaves Result alone.
    if (!AnsiUpperCase(S).contains(Prefix))
        return 0;
    const String Text = ReplacedText(ReplacedText(S, QStringLiteral("<"), QStringLiteral("&lt;")), QStringLiteral(">"),
                                 QStringLiteral("&gt;"));
    const qsizetype Start = AnsiUpperCase(Text).indexOf(Prefix);
    qsizetype End = Start;
    while (End < Text.size() && IsUrlChar(Text[End]))
        ++End;
    const String Url = Text.mid(Start, End - Start);
    Result = Text.left(Start) + QStringLiteral("<a href=\"") + Url + QStringLiteral("\">") + Url +
             QStringLiteral("</a>") + Text.mid(End);
    return 1;
}

// ---------------------------------------------------------------------------
// Clipboard and layered windows

void MakeClipboardHTML(String& S)
{
    static const QString DocType = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
    static const QString Opening = QStringLiteral(
        "<html><head><META http-equiv=Content-Type content=\"text/html; charset=iso-8859-1\"></head>"
        "<body><!--StartFragment-->");
    static const QString Closing = QStringLiteral("<!--EndFragment--></body></html>");
    // 97 is the header's length: 13 for the version line, and 20, 18, 24 and 22 for the four
    // labelled lines, each an 8-digit number plus CRLF.
    constexpr Integer HeaderLength = 97;
    const Integer FragmentStart = HeaderLength + Integer(DocType.size() + Opening.size());
    const Integer N = Integer(S.size());
    const auto Line = [](const char* Label, Integer Value) {
        return Format(QStringLiteral("%s%.8d"), {Label, Value}) + CellCRLF;
    };
    S = QStringLiteral("Version:1.0") + CellCRLF + Line("StartHTML:", HeaderLength) +
        Line("EndHTML:", FragmentStart + N + Integer(Closing.size())) + Line("StartFragment:", FragmentStart) +
        Line("EndFragment:", FragmentStart + N) + DocType + Opening + S + Closing;
}

bool CallUpdateLayeredWindow(HWND Wnd, TCanvas* DstCanvas, const TPoint* DstPos, const TSize* Size,
                             TCanvas* SrcCanvas, const TPoint* SrcPos, TColor Key,
                             const TBlendFunction* Blend, DWORD Flags)
{
    // Passes every argument on and returns the call's result.
    return UpdateLayeredWindow(Wnd, DstCanvas, DstPos, Size, SrcCanvas, SrcPos, Key, Blend, Flags);
}

bool CallSetLayeredWindowAttributes(HWND Wnd, TColor Key, Byte Alpha, DWORD Flags)
{
    return SetLayeredWindowAttributes(Wnd, Key, Alpha, Flags);
}
