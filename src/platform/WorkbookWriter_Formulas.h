#pragma once
// The texts of a package's formulas as the workbook writer takes them: a
// formula moved to another cell as a shared formula gives it to the cells
// of its group, and the sheets a formula can see.
#include "rtl/System.h"

#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Text (a formula as a package holds it, without "=") as it reads in the
// cell Rows below and Cols right of its own, as openpyxl gives the cells
// of a shared formula their texts: each relative row and column of a
// reference moves ("$" ones stay), column letters in capitals, each run
// of blanks and line breaks its first character; texts, names and
// functions stay. nullopt where a reference would move off the sheet's
// top or left edge or beyond column ZZZ.
std::optional<String> MoveFormula(const String& Text, int Rows, int Cols);

// What a formula's text tells of the cells it can see besides those of
// its own sheet.
struct TFormulaReach {
    // Its text cannot tell: a defined name, a table or structured
    // reference, another book, a function that finds its cells at run
    // time (INDIRECT, OFFSET) or gives a new result each time (NOW, RAND).
    bool Unknown = false;
    // The sheets it names, as the text names them (quotes resolved).
    QStringList Sheets;
    // The first and last sheet of each span of sheets it names ("Jan:Mar!A1").
    std::vector<std::pair<String, String>> Spans;
};
// DefinedNames: the workbook's defined names, case folded; one called as
// a function is a function of the book's own.
TFormulaReach FormulaReach(const String& Text, const QSet<String>& DefinedNames);

} // namespace platform
