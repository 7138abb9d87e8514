#pragma once
// Reading spreadsheet workbooks by their content: Office Open XML packages
// and legacy BIFF files. Rows and columns count from 1.
#include "platform/OfficePackage.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace platform {

// A used range beyond this many cells is refused.
inline constexpr qint64 WorkbookMaxCells = 10000000;
// The sheet columns and rows a workbook can address.
inline constexpr int WorkbookMaxCols = 16384;
inline constexpr int WorkbookMaxRows = 1048576;
// Days from 1899-12-30 to 1904-01-01, where a workbook in the 1904 date
// system counts its dates from.
inline constexpr double WorkbookDays1904 = 1462;

// Column letters in bijective base 26: 1 "A", 26 "Z", 27 "AA", 703 "AAA".
String ColumnLetters(int Col);
// The inverse; 0 for a text that is no column letters (or beyond
// WorkbookMaxCols).
int ColumnNumber(QStringView Letters);
// "B12" (with or without "$" signs) into column 2 and row 12; false when
// it is no cell address.
bool ParseCellAddress(QStringView Address, int& Col, int& Row);
bool ParseCellAddress(QByteArrayView Address, int& Col, int& Row);

// The index in Names of the sheet called Name: the one of that name, else
// the first whose name differs only in case (Unicode case folding, as the
// spreadsheet application compares sheet names: "data" is "Data"); -1 for
// none. Reading and writing a sheet by its name find it alike.
int FindSheet(const QStringList& Names, const String& Name);

struct TCellRange {
    int FirstCol = 0;
    int FirstRow = 0;
    int LastCol = 0;
    int LastRow = 0;
    bool IsEmpty() const { return FirstCol == 0; }
    qint64 CellCount() const { return IsEmpty() ? 0 : qint64(LastCol - FirstCol + 1) * (LastRow - FirstRow + 1); }
    bool Contains(int Col, int Row) const
    {
        return Col >= FirstCol && Col <= LastCol && Row >= FirstRow && Row <= LastRow;
    }
    void Include(int Col, int Row);
};

// Whether Range grows Before at its last row or column (the same first
// corner, holding all of it); false when Before is empty.
inline bool Grows(const TCellRange& Range, const TCellRange& Before)
{
    return !Before.IsEmpty() && Range.FirstCol == Before.FirstCol && Range.FirstRow == Before.FirstRow &&
           Range.LastCol >= Before.LastCol && Range.LastRow >= Before.LastRow;
}

// wvDuration: an elapsed time, its Text as a spreadsheet shows it.
enum class TWorkbookValueKind { wvText, wvNumber, wvBoolean, wvDate, wvError, wvDuration };

struct TWorkbookCell {
    int Col = 0;
    int Row = 0;
    TWorkbookValueKind Kind = TWorkbookValueKind::wvText;
    String Text;        // texts, error codes and durations
    double Number = 0;  // numbers, booleans (0 or 1), dates and durations (days since 1899-12-30, days)
    // A number's value as a package wrote it ("0.25"), valid while the
    // sink's Cell runs; empty for other kinds and in legacy workbooks.
    QByteArrayView Written;
    // A package's cell of a formula ("f"), its text as written, valid
    // while the sink's Cell runs; false in legacy workbooks.
    bool IsFormula = false;
    QByteArrayView Formula;
    // Its formula's attributes as written, valid alike: the kind ("t":
    // "shared", "array", "dataTable", empty for a plain one), the group of
    // a shared one ("si") and the range of the formula ("ref").
    QByteArrayView FormulaKind;
    QByteArrayView FormulaGroup;
    QByteArrayView FormulaRange;
};

// What a reader hands a sheet's cells to, as it reads them.
class IWorkbookSheetSink {
public:
    virtual ~IWorkbookSheetSink() = default;
    // The used range: given before the first cell, and again whenever a
    // cell lies beyond its last row or column. One that does not grow the
    // range before (its first corner moved, or it holds less: a cell before
    // the corner a sheet's dimension gave, or one that would take the range
    // with the dimension past the cap) begins the sheet anew: every cell
    // comes once more.
    virtual void Range(const TCellRange& Range) = 0;
    // A cell with a value, inside the range given last. Cells come in the
    // file's order: perhaps out of row order, a place perhaps twice (the
    // first counts, as the grid keeps it).
    virtual void Cell(const TWorkbookCell& Cell) = 0;
    // Whether a package's formula cell without a stored result comes too,
    // as an empty text: for the writer's check of the formulas it kept; a
    // grid has no value to take from it.
    virtual bool TakesFormulasWithoutResult() const { return false; }
};

// A sink of two functions, either of them perhaps empty.
struct TSheetVisitor : IWorkbookSheetSink {
    std::function<void(const TCellRange&)> OnRange;
    std::function<void(const TWorkbookCell&)> OnCell;
    bool FormulasWithoutResult = false;
    bool TakesFormulasWithoutResult() const override { return FormulasWithoutResult; }
    void Range(const TCellRange& Given) override
    {
        if (OnRange)
            OnRange(Given);
    }
    void Cell(const TWorkbookCell& Given) override
    {
        if (OnCell)
            OnCell(Given);
    }
};

class IWorkbookReader {
public:
    virtual ~IWorkbookReader() = default;
    // The worksheets in the workbook's order.
    virtual QStringList SheetNames() const = 0;
    // Index into SheetNames.
    virtual int ActiveSheet() const = 0;
    // Reads the sheet, handing its range and cells to Sink as they come;
    // nothing of it is kept. Raises EOfficeFileError naming the file for
    // damage and for a range beyond WorkbookMaxCells, perhaps after some
    // cells were handed on; a part of a package that fails its checksum
    // before any.
    virtual void ReadSheet(int Sheet, IWorkbookSheetSink& Sink) = 0;
};

// Raises EOfficeFileError when the file cannot be read or is no workbook; the
// message names the file and the reason.
std::unique_ptr<IWorkbookReader> OpenWorkbook(const String& FileName);

} // namespace platform
