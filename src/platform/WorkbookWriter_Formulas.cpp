#include "platform/WorkbookWriter_Formulas.h"

#include "platform/WorkbookReader.h"

#include <QRegularExpression>

namespace platform {

namespace {

// A formula's text cut as openpyxl's tokenizer cuts it, which is what its
// shared formulas are moved by: operands (references, names, numbers, with
// their quoted sheet names and bracketed parts), functions (a name before
// "("), texts in double quotes, blanks, and single characters between.
enum class TFormulaPiece { fpOperand, fpFunction, fpText, fpBlanks, fpOther };

struct TFormulaToken {
    TFormulaPiece Kind;
    String Text;
};

// The characters that end an operand.
bool EndsFormulaOperand(QChar C)
{
    return QStringView(u",;}) +-*/^&=><%").contains(C);
}

// "1E" or "1.5e": a number in scientific notation before its sign.
bool IsExponentStem(const String& Run)
{
    static const QRegularExpression Stem(QStringLiteral("^[1-9](\\.[0-9]+)?[Ee]$"));
    return Stem.match(Run).hasMatch();
}

// The length of a part quoted by Quote from At (its doubled quotes inside),
// to the end when it is not closed.
qsizetype QuotedLength(QStringView Text, qsizetype At, QChar Quote)
{
    qsizetype I = At + 1;
    while (I < Text.size()) {
        if (Text[I] == Quote) {
            if (I + 1 < Text.size() && Text[I + 1] == Quote) {
                I += 2;
                continue;
            }
            return I + 1 - At;
        }
        ++I;
    }
    return Text.size() - At;
}

// The length of a bracketed part from At, brackets nested.
qsizetype BracketLength(QStringView Text, qsizetype At)
{
    int Open = 0;
    for (qsizetype I = At; I < Text.size(); ++I) {
        Open += Text[I] == u'[' ? 1 : Text[I] == u']' ? -1 : 0;
        if (Open == 0)
            return I + 1 - At;
    }
    return Text.size() - At;
}

// The length of the error literal at At; 0 when none stands there.
qsizetype ErrorLength(QStringView Text, qsizetype At)
{
    for (const char16_t* Error : {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A", u"#GETTING_DATA"})
        if (Text.mid(At).startsWith(QStringView(Error)))
            return QStringView(Error).size();
    return 0;
}

std::vector<TFormulaToken> FormulaTokens(const String& Text)
{
    std::vector<TFormulaToken> Tokens;
    String Run;
    const auto Flush = [&] {
        if (!Run.isEmpty())
            Tokens.push_back({TFormulaPiece::fpOperand, std::exchange(Run, String())});
    };
    for (qsizetype I = 0; I < Text.size();) {
        const QChar C = Text[I];
        if ((C == u'+' || C == u'-') && IsExponentStem(Run)) {
            Run += C;
            ++I;
            continue;
        }
        if (EndsFormulaOperand(C))
            Flush();
        if (C == u'"') {
            const qsizetype Length = QuotedLength(Text, I, C);
            Tokens.push_back({TFormulaPiece::fpText, Text.mid(I, Length)});
            I += Length;
        } else if (C == u'\'' || C == u'[') {
            const qsizetype Length = C == u'[' ? BracketLength(Text, I) : QuotedLength(Text, I, C);
            Run += Text.mid(I, Length);
            I += Length;
        } else if (const qsizetype Error = C == u'#' ? ErrorLength(Text, I) : 0; Error > 0) {
            Run += Text.mid(I, Error);
            Flush();
            I += Error;
        } else if (C == u' ' || C == u'\n') {
            // A line break does not end the operand before it, which comes
            // after the blanks.
            const qsizetype From = I;
            while (I < Text.size() && (Text[I] == u' ' || Text[I] == u'\n'))
                ++I;
            Tokens.push_back({TFormulaPiece::fpBlanks, Text.mid(From, I - From)});
        } else if (C == u'(' && !Run.isEmpty()) {
            Tokens.push_back({TFormulaPiece::fpFunction, std::exchange(Run, String())});
            Tokens.push_back({TFormulaPiece::fpOther, String(C)});
            ++I;
        } else if (EndsFormulaOperand(C) || C == u'(' || C == u'{') {
            Tokens.push_back({TFormulaPiece::fpOther, String(C)});
            ++I;
        } else {
            Run += C;
            ++I;
        }
    }
    Flush();
    return Tokens;
}

// The largest column openpyxl gives letters to.
constexpr int LettersMaxColumn = 18278;

int ColumnOfAnyLetters(QStringView Letters)
{
    int Col = 0;
    for (const QChar C : Letters)
        Col = Col * 26 + (C.toUpper().unicode() - u'A' + 1);
    return Col;
}

std::optional<String> MovedRow(const String& Row, int By)
{
    if (Row.startsWith(u'$'))
        return Row;
    const int Moved = Row.toInt() + By;
    return Moved > 0 ? std::optional<String>(String::number(Moved)) : std::nullopt;
}

std::optional<String> MovedColumn(const String& Letters, int By)
{
    if (Letters.startsWith(u'$'))
        return Letters;
    const int Moved = ColumnOfAnyLetters(Letters) + By;
    return Moved > 0 && Moved <= LettersMaxColumn ? std::optional<String>(ColumnLetters(Moved)) : std::nullopt;
}

const QRegularExpression& RowSpanPattern()
{
    static const QRegularExpression Pattern(QStringLiteral("^(\\$?[1-9][0-9]{0,6}):(\\$?[1-9][0-9]{0,6})$"));
    return Pattern;
}

const QRegularExpression& ColumnSpanPattern()
{
    static const QRegularExpression Pattern(QStringLiteral("^(\\$?[A-Za-z]{1,3}):(\\$?[A-Za-z]{1,3})$"));
    return Pattern;
}

const QRegularExpression& CellPattern()
{
    static const QRegularExpression Pattern(QStringLiteral("^(\\$?[A-Za-z]{1,3})(\\$?[1-9][0-9]{0,6})$"));
    return Pattern;
}

// An operand moved: its part after the last "!" (the sheet's part before
// it stays), as rows ("3:4"), columns ("A:C"), pieces between ":" each
// moved alone, or a cell; anything else (a name) as it is.
std::optional<String> MovedOperand(const String& Operand, int Rows, int Cols)
{
    const qsizetype Bang = Operand.lastIndexOf(u'!');
    const String Sheet = Operand.left(Bang + 1);
    const String Area = Operand.mid(Bang + 1);
    const auto Pair = [&](const QRegularExpressionMatch& Match, auto&& Move) -> std::optional<String> {
        const std::optional<String> First = Move(Match.captured(1)), Last = Move(Match.captured(2));
        return First && Last ? std::optional<String>(Sheet + *First + u':' + *Last) : std::nullopt;
    };
    if (const QRegularExpressionMatch Match = RowSpanPattern().match(Area); Match.hasMatch())
        return Pair(Match, [&](const String& Row) { return MovedRow(Row, Rows); });
    if (const QRegularExpressionMatch Match = ColumnSpanPattern().match(Area); Match.hasMatch())
        return Pair(Match, [&](const String& Letters) { return MovedColumn(Letters, Cols); });
    if (Area.contains(u':')) {
        QStringList Pieces;
        for (const String& Piece : Area.split(u':')) {
            const std::optional<String> Moved = MovedOperand(Piece, Rows, Cols);
            if (!Moved)
                return std::nullopt;
            Pieces << *Moved;
        }
        return Sheet + Pieces.join(u':');
    }
    const QRegularExpressionMatch Cell = CellPattern().match(Area);
    if (!Cell.hasMatch())
        return Operand;
    const std::optional<String> Col = MovedColumn(Cell.captured(1), Cols), Row = MovedRow(Cell.captured(2), Rows);
    return Col && Row ? std::optional<String>(Sheet + *Col + *Row) : std::nullopt;
}

// Functions whose cells cannot be told from the text, or whose result
// changes without any cell changing.
bool IsUnknownReachFunction(String Name)
{
    static const QSet<String> Unknown = {"INDIRECT", "OFFSET", "NOW",  "TODAY", "RAND", "RANDBETWEEN", "RANDARRAY",
                                         "CELL",     "INFO",   "SHEET", "SHEETS", "GETPIVOTDATA"};
    Name = Name.toUpper();
    for (const QLatin1StringView Prefix : {QLatin1StringView("_XLFN."), QLatin1StringView("_XLWS.")})
        if (Name.startsWith(Prefix))
            Name.remove(0, Prefix.size());
    return Unknown.contains(Name) || Name.startsWith(QLatin1StringView("_XLUDF.")) || Name.contains(u'!') ||
           Name.contains(u'[');
}

// The index of the last "!" outside quotes; -1 for none.
qsizetype SheetBang(const String& Piece)
{
    qsizetype Bang = -1;
    for (qsizetype I = 0; I < Piece.size(); ++I) {
        if (Piece[I] == u'\'')
            I += QuotedLength(Piece, I, u'\'') - 1;
        else if (Piece[I] == u'!')
            Bang = I;
    }
    return Bang;
}

// The operand cut at each ":" outside quotes.
QStringList AreaPieces(const String& Operand)
{
    QStringList Pieces;
    qsizetype From = 0;
    for (qsizetype I = 0; I < Operand.size(); ++I) {
        if (Operand[I] == u'\'') {
            I += QuotedLength(Operand, I, u'\'') - 1;
        } else if (Operand[I] == u':') {
            Pieces << Operand.mid(From, I - From);
            From = I + 1;
        }
    }
    Pieces << Operand.mid(From);
    return Pieces;
}

// A sheet's name as a reference writes it: quoted with its quotes doubled,
// or as it is.
String UnquotedSheet(const String& Sheet)
{
    if (Sheet.size() >= 2 && Sheet.startsWith(u'\'') && Sheet.endsWith(u'\''))
        return Sheet.mid(1, Sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return Sheet;
}

// Whether Piece is a cell of the sheet's bounds, or in a span (InSpan)
// a column's letters or a row's number, with or without "$".
bool IsAreaPiece(const String& Piece, bool InSpan)
{
    static const QRegularExpression Letters(QStringLiteral("^\\$?([A-Za-z]{1,3})$"));
    static const QRegularExpression Digits(QStringLiteral("^\\$?([0-9]{1,7})$"));
    int Col = 0, Row = 0;
    if (ParseCellAddress(QStringView(Piece), Col, Row))
        return true;
    if (!InSpan)
        return false;
    if (const QRegularExpressionMatch Match = Letters.match(Piece); Match.hasMatch())
        return ColumnOfAnyLetters(Match.captured(1)) <= WorkbookMaxCols;
    if (const QRegularExpressionMatch Match = Digits.match(Piece); Match.hasMatch())
        return Match.captured(1).toInt() >= 1 && Match.captured(1).toInt() <= WorkbookMaxRows;
    return false;
}

bool IsPlainOperand(const String& Operand)
{
    static const QRegularExpression Number(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)([Ee][+-]?[0-9]+)?$"));
    return Operand.startsWith(u'#') || Number.match(Operand).hasMatch() ||
           Operand.compare(QLatin1StringView("TRUE"), Qt::CaseInsensitive) == 0 ||
           Operand.compare(QLatin1StringView("FALSE"), Qt::CaseInsensitive) == 0;
}

// The sheets an operand names, into Reach; Unknown where it names what is
// no cell, column or row (a name, a table's column, another book).
void AddOperandReach(const String& Operand, TFormulaReach& Reach)
{
    if (IsPlainOperand(Operand))
        return;
    const QStringList Pieces = AreaPieces(Operand);
    const bool InSpan = Pieces.size() > 1;
    for (qsizetype I = 0; I < Pieces.size(); ++I) {
        const String& Piece = Pieces[I];
        const qsizetype Bang = SheetBang(Piece);
        const String Area = Piece.mid(Bang + 1);
        if (Bang >= 0) {
            const String Sheet = UnquotedSheet(Piece.left(Bang));
            if (Sheet.contains(u'[') || Sheet.contains(u']'))
                Reach.Unknown = true;
            else if (const QStringList Ends = Sheet.split(u':'); Ends.size() == 2)
                Reach.Spans.emplace_back(Ends[0], Ends[1]);
            else
                Reach.Sheets << Sheet;
        } else if (I + 1 < Pieces.size() && SheetBang(Pieces[I + 1]) >= 0 && !IsAreaPiece(Piece, InSpan)) {
            // The first sheet of a span: "Jan:Mar!A1".
            Reach.Spans.emplace_back(Piece, UnquotedSheet(Pieces[I + 1].left(SheetBang(Pieces[I + 1]))));
            continue;
        }
        if (Area != u"#REF!" && !IsAreaPiece(Area, InSpan))
            Reach.Unknown = true;
    }
    // A span's last sheet was also taken as a sheet named alone.
    for (const auto& [First, Last] : Reach.Spans)
        Reach.Sheets.removeAll(Last);
}

} // namespace

std::optional<String> MoveFormula(const String& Text, int Rows, int Cols)
{
    String Moved;
    for (const TFormulaToken& Token : FormulaTokens(Text)) {
        switch (Token.Kind) {
        case TFormulaPiece::fpOperand:
            if (const std::optional<String> Operand = MovedOperand(Token.Text, Rows, Cols))
                Moved += *Operand;
            else
                return std::nullopt;
            break;
        case TFormulaPiece::fpBlanks:
            Moved += Token.Text.front();
            break;
        default:
            Moved += Token.Text;
        }
    }
    return Moved;
}

TFormulaReach FormulaReach(const String& Text, const QSet<String>& DefinedNames)
{
    TFormulaReach Reach;
    for (const TFormulaToken& Token : FormulaTokens(Text)) {
        if (Token.Kind == TFormulaPiece::fpFunction)
            Reach.Unknown |= IsUnknownReachFunction(Token.Text) || DefinedNames.contains(Token.Text.toCaseFolded());
        else if (Token.Kind == TFormulaPiece::fpOperand)
            AddOperandReach(Token.Text, Reach);
        if (Token.Text.contains(u'[') && Token.Kind != TFormulaPiece::fpText)
            Reach.Unknown = true;
    }
    return Reach;
}

} // namespace platform
