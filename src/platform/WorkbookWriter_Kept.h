#pragma once
// The cells a write into a workbook leaves, read before it: what each
// holds, and which stored results the write drops; after the write, the
// check that every one reads back so.
#include "platform/WorkbookWriter_Internal.h"
#include "platform/WorkbookWriter_Reach.h"

#include <optional>
#include <vector>

namespace platform {

// Every cell of a workbook that a write into one of its sheets leaves, as
// our reader reads it: the cells of the other sheets, and of that sheet
// those outside the rows written (each row as far as it goes); a formula's
// with its text as openpyxl gives it. The write drops the stored result of
// each formula a written cell can change (Drops), which reads without it
// then, and the other cells of its array or data table not at all. Each
// cell is kept as its place and a hash of what it holds, 16 bytes, so
// that a workbook of millions of cells costs little beside its reading.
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
    // written: the book read once, compared as it is read (nothing of it
    // kept but the cells read at the places written).
    static void CheckSame(const TKeptCells& Before, IWorkbookReader& Reader, int Written, const TTextRows& Rows);

private:
    // A cell's place (sheet, row, column) in one key that sorts as they
    // do, a formula's cell marked in its lowest bit, and what it holds.
    struct TCell {
        quint64 Key;
        size_t Held;
        static quint64 PlaceOf(int Sheet, int Row, int Col) { return quint64(Sheet) << 36 | quint64(Row) << 15 | quint64(Col); }
        static quint64 KeyOf(int Sheet, int Row, int Col, bool Formula) { return PlaceOf(Sheet, Row, Col) << 1 | quint64(Formula); }
        quint64 Place() const { return Key >> 1; }
        bool Formula() const { return Key & 1; }
        int Sheet() const { return int(Key >> 37); }
        int Row() const { return int(Key >> 16 & 0x1FFFFF); }
        int Col() const { return int(Key >> 1 & 0x7FFF); }
    };
    // Rows and columns fit their bits, and so does a sheet's index: each
    // sheet takes bytes of the workbook's part, which holds at most
    // OfficeMaxPartBytes.
    static_assert(WorkbookMaxRows < (1 << 21) && WorkbookMaxCols < (1 << 15) && OfficeMaxPartBytes < (qint64(1) << 27));

    // What a cell holds, hashed; a formula's by its kind, its text as
    // openpyxl gives it (Formula) and its range where it is an array's or
    // a data table's; without its stored result where Dropped.
    static size_t Held(const TWorkbookCell& Cell, const std::optional<String>& Formula, bool Dropped);

    // Rows: those written into this sheet, whose places are left out; each
    // formula's reach is taken, and its cell kept both ways.
    void ReadSheet(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows);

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

    // The place of the first cell of the sheet that Reader does not read
    // as it was kept, a cell read where none was kept too (0: none); the
    // cells read at the places written into WrittenCells.
    quint64 FirstDifferenceIn(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows, TCellsRead& WrittenCells) const;

    QStringList FNames;
    std::vector<TCell> FCells;
    // Before the write: each formula's cell as it reads without its stored
    // result.
    std::vector<TCell> FFormulasDropped;
    const TDefinedNames* FDefinedNames = nullptr;
    TResultDrops FDrops;
    bool FWritesOverFormulas = false;
};

} // namespace platform
