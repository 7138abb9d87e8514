#pragma once
// The cells a write into a workbook leaves, read before it: what each
// holds, and which stored results the write drops; after the write, the
// check that every one reads back so.
#include "platform/WorkbookWriter_Internal.h"
#include "platform/WorkbookWriter_Reach.h"

#include <optional>
#include <tuple>
#include <vector>

namespace platform {

// Every cell of a workbook that a write into one of its sheets leaves, as
// our reader reads it: the cells of the other sheets, and of that sheet
// those outside the rows written (each row as far as it goes); a formula's
// with its text as openpyxl gives it. The write drops the stored result of
// each formula a written cell can change (Drops), which reads without it
// then, and the other cells of its array or data table not at all. Each
// cell is kept as its place and a hash of what it holds, so that a
// workbook of millions of cells costs a few bytes a cell.
class TKeptCells {
public:
    // Written: the index of the sheet written, or -1 when the write adds
    // the sheet SheetName.
    TKeptCells(IWorkbookReader& Reader, int Written, const String& SheetName, const TTextRows& Rows,
               const TDefinedNames& DefinedNames);
    // Which stored results the write drops.
    const TResultDrops& Drops() const { return FDrops; }
    const String& SheetName(int Sheet) const { return FNames[Sheet]; }
    // Whether a formula's cell is written over.
    bool WritesOverFormulas() const { return FWritesOverFormulas; }
    // Raises naming the first cell of Before that Reader does not read
    // back as it was (Written as when it was read), or the sheet whose name
    // changed, or a cell of the sheet written that does not hold the text
    // written: the book read once.
    static void CheckSame(const TKeptCells& Before, IWorkbookReader& Reader, int Written, const TTextRows& Rows);

private:
    struct TCell {
        int Sheet;
        int Row;
        int Col;
        bool Formula;
        size_t Held;
        std::tuple<int, int, int> Place() const { return {Sheet, Row, Col}; }
    };
    explicit TKeptCells(const QStringList& Names) : FNames(Names), FDrops(Names, String(), NoNames()) {}
    static const TDefinedNames& NoNames();

    // What a cell holds, hashed; a formula's by its kind, its text as
    // openpyxl gives it (Formula) and its range where it is an array's or
    // a data table's; without its stored result where Dropped.
    static size_t Held(const TWorkbookCell& Cell, const std::optional<String>& Formula, bool Dropped);

    // Rows: those written into this sheet, whose places are left out;
    // Before: the workbook before the write, whose formulas' reach is taken
    // and whose formulas' cells are kept both ways.
    void ReadSheet(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows, bool Before);

    static TCellRange CellRange(const TWorkbookCell& Cell);

    // The rows written into the sheet, those of one length as one area; a
    // sheet Added changes whole, as every reference to it does.
    void AddWritten(int Sheet, const TTextRows& Rows, bool Added);

    // The cells of a sheet as read, by their places, of a place given
    // twice the first.
    static void SortedFirstOfEachPlace(std::vector<TCell>& Cells, size_t First);

    // The cells as they read after the write: a formula's whose result
    // goes without it, the other cells of its array or data table not at
    // all.
    void DropResults();

    QStringList FNames;
    std::vector<TCell> FCells;
    // Before the write: each formula's cell as it reads without its stored
    // result.
    std::vector<TCell> FFormulasDropped;
    const TDefinedNames* FDefinedNames = nullptr;
    TResultDrops FDrops;
    bool FWritesOverFormulas = false;
    // After the write: the cells read at the places written.
    TCellsRead FWrittenCells;
};


} // namespace platform
