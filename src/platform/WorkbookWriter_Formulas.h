#pragma once
// The texts of a package's formulas as the workbook writer takes them: a
// formula moved to another cell as a shared formula gives it to the cells
// of its group, and the cells a formula can see.
#include "platform/WorkbookReader.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

// A reference of a formula: the sheets it names (FirstSheet empty: the
// formula's own; a span of sheets by its first and last, one sheet as
// both) and the cells of its area (a column or a row whole).
struct TFormulaRef {
    String FirstSheet;
    String LastSheet;
    TCellRange Area;
};

// What a formula's text tells of the cells it can see.
struct TFormulaReach {
    // Its text cannot tell: a name the book does not define, a table or
    // structured reference, another book, a function that finds its cells
    // at run time (INDIRECT, OFFSET) or gives a new result each time (NOW,
    // RAND), a reference moved off the sheet, a text not read to its end.
    bool Unknown = false;
    std::vector<TFormulaRef> Refs;
    // The defined names it uses, case folded; they see what their own
    // texts name.
    QStringList Names;
};

// A formula's text (as a package holds it, without "=") taken apart once,
// so that the cells of a shared formula get theirs without reading it
// again.
class TFormulaText {
public:
    explicit TFormulaText(const String& Text);
    // The text as it reads in the cell Rows below and Cols right of its
    // own, as openpyxl gives the cells of a shared formula their texts:
    // each relative row and column of a reference moves ("$" ones stay),
    // column letters in capitals, each run of blanks and line breaks its
    // first character; texts, names and functions stay. nullopt where a
    // reference would move off the sheet's top or left edge or beyond
    // column ZZZ.
    std::optional<String> Moved(int Rows, int Cols) const;
    // What it sees from that cell. DefinedNames: the workbook's defined
    // names, case folded; one called as a function is a function of the
    // book's own, whose cells cannot be told. A text it cannot read to its
    // end (a character, an operator or a name of no form it knows,
    // wherever it stands) cannot tell.
    TFormulaReach Reach(int Rows, int Cols, const QSet<String>& DefinedNames) const;

    // A column's or a row's part of a reference: its text, its number,
    // whether "$" keeps it in place.
    struct TAxis {
        String Text;
        int Number = 0;
        bool Fixed = false;
    };
    // A piece of a reference's area between ":": a cell, a column, a row,
    // or another text.
    enum class TPieceKind { pkCell, pkColumn, pkRow, pkOther };
    struct TPiece {
        TPieceKind Kind = TPieceKind::pkOther;
        TAxis Col;
        TAxis Row;
        String Text;
    };
    // The text cut as openpyxl's tokenizer cuts it, which is what its
    // shared formulas are moved by: operands (references, names, numbers,
    // with their quoted sheet names and bracketed parts), functions (a
    // name before "("), texts in double quotes, blanks, and single
    // characters between. An operand's part up to its last "!" is its
    // sheet's, the rest its area's pieces.
    enum class TTokenKind { tkOperand, tkFunction, tkText, tkBlanks, tkOther };
    struct TToken {
        TTokenKind Kind;
        String Text;
        String Sheet;
        // A span of rows ("3:4") or columns ("A:C") moves as one; other
        // pieces each alone.
        bool Span = false;
        std::vector<TPiece> Pieces;
        // LibreOffice writes a union as "Data!A1~Data!A2", one operand to
        // openpyxl: its operands, each moved alone as LibreOffice moves
        // them (empty for an operand without "~").
        std::vector<TToken> Union;
    };

private:
    std::vector<TToken> FTokens;
};

std::optional<String> MoveFormula(const String& Text, int Rows, int Cols);
TFormulaReach FormulaReach(const String& Text, const QSet<String>& DefinedNames);

} // namespace platform
