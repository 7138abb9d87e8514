#include "platform/WorkbookWriter_Formulas.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

using TToken = TFormulaText::TToken;
using TTokenKind = TFormulaText::TTokenKind;
using TPiece = TFormulaText::TPiece;
using TPieceKind = TFormulaText::TPieceKind;
using TAxis = TFormulaText::TAxis;

// The characters that end an operand.
bool EndsFormulaOperand(QChar C)
{
    return QStringView(u",;}) +-*/^&=><%").contains(C);
}

bool IsAsciiDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

bool IsAsciiLetter(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

// "1E" or "1.5e": a number in scientific notation before its sign.
bool IsExponentStem(QStringView Run)
{
    if (Run.size() < 2 || Run[0] < u'1' || Run[0] > u'9' || (Run.back() != u'E' && Run.back() != u'e'))
        return false;
    const QStringView Places = Run.mid(1, Run.size() - 2);
    if (Places.isEmpty())
        return true;
    return Places.size() >= 2 && Places[0] == u'.' && std::all_of(Places.begin() + 1, Places.end(), IsAsciiDigit);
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

int ColumnOfAnyLetters(QStringView Letters)
{
    int Col = 0;
    for (const QChar C : Letters)
        Col = Col * 26 + (C.toUpper().unicode() - u'A' + 1);
    return Col;
}

// "$?" and one to three letters.
bool ReadColumnAxis(QStringView Text, TAxis& Axis)
{
    const bool Fixed = Text.startsWith(u'$');
    const QStringView Letters = Text.mid(Fixed ? 1 : 0);
    if (Letters.isEmpty() || Letters.size() > 3 || !std::all_of(Letters.begin(), Letters.end(), IsAsciiLetter))
        return false;
    Axis = {Text.toString(), ColumnOfAnyLetters(Letters), Fixed};
    return true;
}

// "$?" and a number of one to seven digits without a leading zero.
bool ReadRowAxis(QStringView Text, TAxis& Axis)
{
    const bool Fixed = Text.startsWith(u'$');
    const QStringView Digits = Text.mid(Fixed ? 1 : 0);
    if (Digits.isEmpty() || Digits.size() > 7 || Digits[0] == u'0' || !std::all_of(Digits.begin(), Digits.end(), IsAsciiDigit))
        return false;
    Axis = {Text.toString(), Digits.toInt(), Fixed};
    return true;
}

// A column's part followed by a row's.
bool ReadCell(QStringView Text, TAxis& Col, TAxis& Row)
{
    qsizetype Split = Text.startsWith(u'$') ? 1 : 0;
    while (Split < Text.size() && IsAsciiLetter(Text[Split]))
        ++Split;
    return ReadColumnAxis(Text.first(Split), Col) && ReadRowAxis(Text.mid(Split), Row);
}

TPiece PieceOf(QStringView Text)
{
    TPiece Piece;
    Piece.Text = Text.toString();
    if (ReadCell(Text, Piece.Col, Piece.Row))
        Piece.Kind = TPieceKind::pkCell;
    else if (ReadColumnAxis(Text, Piece.Col))
        Piece.Kind = TPieceKind::pkColumn;
    else if (ReadRowAxis(Text, Piece.Row))
        Piece.Kind = TPieceKind::pkRow;
    return Piece;
}

// The parts of an operand between the "~" outside its quotes and brackets.
std::vector<QStringView> UnionParts(QStringView Text)
{
    std::vector<QStringView> Parts;
    qsizetype From = 0;
    for (qsizetype I = 0; I < Text.size();) {
        const QChar C = Text[I];
        if (C == u'\'' || C == u'[') {
            I += C == u'[' ? BracketLength(Text, I) : QuotedLength(Text, I, C);
            continue;
        }
        if (C == u'~') {
            Parts.push_back(Text.mid(From, I - From));
            From = I + 1;
        }
        ++I;
    }
    Parts.push_back(Text.mid(From));
    return Parts;
}

// An operand's sheet part (up to its last "!") and its area's pieces: a
// span of two rows or two columns, else each piece between ":"; of a union
// its operands too, the empty ones left out (those of a "~" beside
// another token, which is an operand of its own).
TToken OperandToken(String Text)
{
    TToken Token{TTokenKind::tkOperand, std::move(Text), String(), false, {}, {}};
    if (const std::vector<QStringView> Parts = UnionParts(Token.Text); Parts.size() > 1)
        for (const QStringView Part : Parts)
            if (!Part.isEmpty())
                Token.Union.push_back(OperandToken(Part.toString()));
    const qsizetype Bang = Token.Text.lastIndexOf(u'!');
    Token.Sheet = Token.Text.left(Bang + 1);
    const QStringView Area = QStringView(Token.Text).mid(Bang + 1);
    for (const QStringView Piece : Area.split(u':'))
        Token.Pieces.push_back(PieceOf(Piece));
    const TPieceKind First = Token.Pieces.front().Kind;
    Token.Span = Token.Pieces.size() == 2 && (First == TPieceKind::pkRow || First == TPieceKind::pkColumn) &&
                 Token.Pieces.back().Kind == First;
    return Token;
}

std::vector<TToken> FormulaTokens(const String& Text)
{
    std::vector<TToken> Tokens;
    String Run;
    const auto Add = [&](TTokenKind Kind, String Part) { Tokens.push_back({Kind, std::move(Part), String(), false, {}, {}}); };
    const auto Flush = [&] {
        if (!Run.isEmpty())
            Tokens.push_back(OperandToken(std::exchange(Run, String())));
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
            Add(TTokenKind::tkText, Text.mid(I, Length));
            I += Length;
        } else if (C == u'\'' || C == u'[') {
            const qsizetype Length = C == u'[' ? BracketLength(Text, I) : QuotedLength(Text, I, C);
            Run += QStringView(Text).mid(I, Length);
            I += Length;
        } else if (const qsizetype Error = C == u'#' ? ErrorLength(Text, I) : 0; Error > 0) {
            Run += QStringView(Text).mid(I, Error);
            Flush();
            I += Error;
        } else if (C == u' ' || C == u'\n') {
            // A line break does not end the operand before it, which comes
            // after the blanks.
            const qsizetype From = I;
            while (I < Text.size() && (Text[I] == u' ' || Text[I] == u'\n'))
                ++I;
            Add(TTokenKind::tkBlanks, Text.mid(From, I - From));
        } else if (C == u'(' && !Run.isEmpty()) {
            Add(TTokenKind::tkFunction, std::exchange(Run, String()));
            Add(TTokenKind::tkOther, String(C));
            ++I;
        } else if (EndsFormulaOperand(C) || C == u'(' || C == u'{') {
            Add(TTokenKind::tkOther, String(C));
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

// A row's or column's number moved By ("$" ones stay); nullopt off the
// sheet's top or left edge or beyond Last.
std::optional<int> MovedNumber(const TAxis& Axis, int By, int Last)
{
    const qint64 Moved = qint64(Axis.Number) + (Axis.Fixed ? 0 : By);
    return Moved > 0 && Moved <= Last ? std::optional<int>(int(Moved)) : std::nullopt;
}

std::optional<String> MovedRowText(const TAxis& Row, int By)
{
    if (Row.Fixed)
        return Row.Text;
    const std::optional<int> Moved = MovedNumber(Row, By, std::numeric_limits<int>::max());
    return Moved ? std::optional<String>(String::number(*Moved)) : std::nullopt;
}

std::optional<String> MovedColumnText(const TAxis& Col, int By)
{
    if (Col.Fixed)
        return Col.Text;
    const std::optional<int> Moved = MovedNumber(Col, By, LettersMaxColumn);
    return Moved ? std::optional<String>(ColumnLetters(*Moved)) : std::nullopt;
}

// A piece moved: a span's row or column, or (elsewhere) a cell; any other
// piece as it is.
std::optional<String> MovedPiece(const TPiece& Piece, bool Span, int Rows, int Cols)
{
    if (Piece.Kind == TPieceKind::pkCell) {
        const std::optional<String> Col = MovedColumnText(Piece.Col, Cols), Row = MovedRowText(Piece.Row, Rows);
        return Col && Row ? std::optional<String>(*Col + *Row) : std::nullopt;
    }
    if (Span && Piece.Kind == TPieceKind::pkRow)
        return MovedRowText(Piece.Row, Rows);
    if (Span && Piece.Kind == TPieceKind::pkColumn)
        return MovedColumnText(Piece.Col, Cols);
    return Piece.Text;
}

// A function's name: ASCII letters, digits, "_" and ".", a letter or "_"
// first ("LOG10", "_xlfn.CONCAT"); anything else before "(" ("A1:INDEX",
// "@SUM", a tab) is no name the reader knows.
bool IsFunctionName(QStringView Name)
{
    const auto Inner = [](QChar C) { return IsAsciiLetter(C) || IsAsciiDigit(C) || C == u'_' || C == u'.'; };
    return !Name.isEmpty() && (IsAsciiLetter(Name[0]) || Name[0] == u'_') && std::all_of(Name.begin(), Name.end(), Inner);
}

// Functions whose cells cannot be told from the text (a spilled range
// too), or whose result changes without any cell changing; a text of no
// function's form.
bool IsUnknownReachFunction(String Name)
{
    static const QSet<String> Unknown = {"INDIRECT", "OFFSET", "NOW",    "TODAY",        "RAND",        "RANDBETWEEN",
                                         "RANDARRAY", "CELL",  "INFO",   "SHEET",        "SHEETS",      "GETPIVOTDATA",
                                         "ANCHORARRAY"};
    if (!IsFunctionName(Name))
        return true;
    Name = Name.toUpper();
    for (const QLatin1StringView Prefix : {QLatin1StringView("_XLFN."), QLatin1StringView("_XLWS.")})
        if (Name.startsWith(Prefix))
            Name.remove(0, Prefix.size());
    return Unknown.contains(Name) || Name.startsWith(QLatin1StringView("_XLUDF."));
}

// A number ("12", "1.5", ".5", "1E+5"), an error of the list or a
// Boolean.
bool IsPlainOperand(QStringView Operand)
{
    if ((Operand.startsWith(u'#') && ErrorLength(Operand, 0) == Operand.size()) ||
        Operand.compare(u"TRUE", Qt::CaseInsensitive) == 0 ||
        Operand.compare(u"FALSE", Qt::CaseInsensitive) == 0)
        return true;
    qsizetype I = 0, Digits = 0;
    const auto SkipDigits = [&] {
        for (; I < Operand.size() && IsAsciiDigit(Operand[I]); ++I)
            ++Digits;
    };
    SkipDigits();
    if (I < Operand.size() && Operand[I] == u'.') {
        ++I;
        SkipDigits();
    }
    if (Digits == 0)
        return false;
    if (I < Operand.size() && (Operand[I] == u'E' || Operand[I] == u'e')) {
        ++I;
        if (I < Operand.size() && (Operand[I] == u'+' || Operand[I] == u'-'))
            ++I;
        const qsizetype Exponent = I;
        while (I < Operand.size() && IsAsciiDigit(Operand[I]))
            ++I;
        if (I == Exponent)
            return false;
    }
    return I == Operand.size();
}

// A sheet's name a reference may give without quotes: letters, digits,
// "_" and ".", neither a digit nor "." first.
bool IsBareSheetName(QStringView Name)
{
    const auto Inner = [](QChar C) { return C.isLetterOrNumber() || C == u'_' || C == u'.'; };
    return !Name.isEmpty() && !Name[0].isDigit() && Name[0] != u'.' && std::all_of(Name.begin(), Name.end(), Inner);
}

// A sheet's name as a reference writes it, its quotes doubled inside
// quotes (each end of a span bare, or the span quoted whole); nullopt
// for a text of neither form.
std::optional<String> UnquotedSheet(QStringView Sheet)
{
    if (Sheet.startsWith(u'\'')) {
        if (Sheet.size() < 3 || !Sheet.endsWith(u'\''))
            return std::nullopt;
        String Inside = Sheet.sliced(1, Sheet.size() - 2).toString();
        if (String(Inside).remove(QStringLiteral("''")).contains(u'\''))
            return std::nullopt;
        return Inside.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    for (const QStringView End : Sheet.split(u':'))
        if (!IsBareSheetName(End))
            return std::nullopt;
    return Sheet.toString();
}

// The sheets of an operand's sheet part ("Data!", "'My Sheet'!",
// "Jan:Mar!") into Ref; false for another book's, or a part of no such
// form.
bool ReadSheets(const String& Sheet, TFormulaRef& Ref)
{
    if (Sheet.isEmpty())
        return true;
    const std::optional<String> Name = UnquotedSheet(QStringView(Sheet).chopped(1));
    if (!Name || Name->contains(u'[') || Name->contains(u']'))
        return false;
    const QStringList Ends = Name->split(u':');
    if (Ends.size() > 2 || Ends.contains(String()))
        return false;
    Ref.FirstSheet = Ends.front();
    Ref.LastSheet = Ends.back();
    return true;
}

// A reference whose cells were deleted: "#REF!" alone or after a sheet's
// part ("Data!#REF!"), an error.
bool IsDeletedReference(QStringView Operand)
{
    return Operand.endsWith(u"#REF!") && (Operand.size() == 5 || Operand.chopped(5).endsWith(u'!'));
}

// The cells an operand's area covers from the cell Rows below and Cols
// right of the formula's own; empty where a piece is no cell, column or
// row of the sheet, or moves off it.
TCellRange AreaOf(const TToken& Operand, int Rows, int Cols)
{
    TCellRange Area;
    for (const TPiece& Piece : Operand.Pieces) {
        // A span moves its rows and columns, other pieces their cells.
        const bool Moves = Piece.Kind == TPieceKind::pkCell || Operand.Span;
        const std::optional<int> Col = MovedNumber(Piece.Col, Moves ? Cols : 0, WorkbookMaxCols);
        const std::optional<int> Row = MovedNumber(Piece.Row, Moves ? Rows : 0, WorkbookMaxRows);
        switch (Piece.Kind) {
        case TPieceKind::pkCell:
            if (!Col || !Row)
                return TCellRange();
            Area.Include(*Col, *Row);
            break;
        case TPieceKind::pkColumn:
            if (!Col || Operand.Pieces.size() < 2)
                return TCellRange();
            Area.Include(*Col, 1);
            Area.Include(*Col, WorkbookMaxRows);
            break;
        case TPieceKind::pkRow:
            if (!Row || Operand.Pieces.size() < 2)
                return TCellRange();
            Area.Include(1, *Row);
            Area.Include(WorkbookMaxCols, *Row);
            break;
        case TPieceKind::pkOther:
            return TCellRange();
        }
    }
    return Area;
}

// What an operand sees into Reach: its area on its sheets, a defined
// name, or nothing (a number, an error, a Boolean); Unknown where it names
// what is no cell, column, row or defined name (a table's column, another
// book, a name the book lacks).
void AddOperandReach(const TToken& Operand, int Rows, int Cols, const QSet<String>& DefinedNames, TFormulaReach& Reach)
{
    if (IsPlainOperand(Operand.Text) || IsDeletedReference(Operand.Text))
        return;
    TFormulaRef Ref;
    if (!ReadSheets(Operand.Sheet, Ref)) {
        Reach.Unknown = true;
        return;
    }
    const TPiece& First = Operand.Pieces.front();
    // A name of the form of a cell ("Nm2", which some programs let a book
    // define) may be either.
    const String Name = First.Text.toCaseFolded();
    const bool Named = Operand.Pieces.size() == 1 && DefinedNames.contains(Name);
    if (Named)
        Reach.Names << Name;
    if (Operand.Pieces.size() == 1 && First.Kind != TPieceKind::pkCell) {
        Reach.Unknown |= !Named;
        return;
    }
    Ref.Area = AreaOf(Operand, Rows, Cols);
    if (Ref.Area.IsEmpty())
        Reach.Unknown = true;
    else
        Reach.Refs.push_back(std::move(Ref));
}

} // namespace

TFormulaText::TFormulaText(const String& Text) : FTokens(FormulaTokens(Text)) {}

std::optional<String> TFormulaText::Moved(int Rows, int Cols) const
{
    String Moved;
    for (const TToken& Token : FTokens) {
        switch (Token.Kind) {
        case TTokenKind::tkOperand: {
            Moved += Token.Sheet;
            for (size_t Piece = 0; Piece < Token.Pieces.size(); ++Piece) {
                const std::optional<String> Text = MovedPiece(Token.Pieces[Piece], Token.Span, Rows, Cols);
                if (!Text)
                    return std::nullopt;
                if (Piece > 0)
                    Moved += u':';
                Moved += *Text;
            }
            break;
        }
        case TTokenKind::tkBlanks:
            Moved += Token.Text.front();
            break;
        default:
            Moved += Token.Text;
        }
    }
    return Moved;
}

TFormulaReach TFormulaText::Reach(int Rows, int Cols, const QSet<String>& DefinedNames) const
{
    TFormulaReach Reach;
    for (const TToken& Token : FTokens) {
        if (Token.Kind == TTokenKind::tkFunction)
            Reach.Unknown |= IsUnknownReachFunction(Token.Text) || DefinedNames.contains(Token.Text.toCaseFolded());
        else if (Token.Kind == TTokenKind::tkOperand && Token.Union.empty())
            AddOperandReach(Token, Rows, Cols, DefinedNames, Reach);
        else if (Token.Kind == TTokenKind::tkOperand)
            for (const TToken& Part : Token.Union)
                AddOperandReach(Part, Rows, Cols, DefinedNames, Reach);
        if (Token.Text.contains(u'[') && Token.Kind != TTokenKind::tkText)
            Reach.Unknown = true;
    }
    return Reach;
}

std::optional<String> MoveFormula(const String& Text, int Rows, int Cols)
{
    return TFormulaText(Text).Moved(Rows, Cols);
}

TFormulaReach FormulaReach(const String& Text, const QSet<String>& DefinedNames)
{
    return TFormulaText(Text).Reach(0, 0, DefinedNames);
}

} // namespace platform
