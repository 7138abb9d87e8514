#pragma once
// Which stored results of a workbook's formulas a write can change, cell
// by cell: a formula's result goes where what it sees (its references, by
// cell, range, sheet or a defined name resolved to what it names) meets a
// cell written or a sheet added, followed through the formulas whose
// results go; a formula whose reach cannot be told (its text not read to
// its end, a sheet the book lacks) drops its own.
#include "platform/WorkbookWriter_Formulas.h"

#include <QHash>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace platform {

// A workbook's defined names and the texts of what they name (a name
// given for several sheets has a text for each).
class TDefinedNames {
public:
    // Name as the workbook gives it; Text its formula without "=".
    void Add(const String& Name, const String& Text);
    // Every name, case folded.
    const QSet<String>& Names() const { return FNames; }
    // What the name (case folded) sees, every text of it together, the
    // names it uses resolved: Unknown where a text cannot tell, a
    // reference names no sheet (a name has no cell of its own) or names
    // use each other in a ring.
    TFormulaReach Reach(const String& Folded) const;

private:
    TFormulaReach Resolve(const String& Folded, QSet<String>& Open) const;

    QSet<String> FNames;
    QHash<String, QStringList> FTexts;
    mutable QHash<String, TFormulaReach> FResolved;
};

class TResultDrops {
public:
    // Sheets: the worksheets in the reader's order; Added: the name of the
    // sheet the write adds after them (empty for none).
    TResultDrops(const QStringList& Sheets, const String& Added, const TDefinedNames& Names);
    // The index a sheet added has.
    int AddedSheet() const { return int(FFolded.size()); }
    // A formula of the sheet at its cell whose results stand there and in
    // Own (the range of its array or data table; empty for none), seeing
    // Reach from its cell.
    void AddFormula(int Sheet, int Col, int Row, TCellRange Own, const TFormulaReach& Reach);
    // The formulas added so far, and those from Count on forgotten (a
    // sheet read anew).
    size_t FormulaCount() const { return FFormulas.size(); }
    void ForgetFormulasFrom(size_t Count);
    // Cells the write gives new contents.
    void AddWritten(int Sheet, const TCellRange& Area);
    // Follows the written cells through the formulas until no result
    // joins those that go.
    void Resolve();
    // After Resolve: whether the result of a formula at the place goes
    // (of a place given twice, any formula's).
    bool Drops(int Sheet, int Col, int Row) const;
    // Whether the place lies in the range of an array or a data table of
    // more than one cell whose results go.
    bool InDroppedRange(int Sheet, int Col, int Row) const;
    bool DropsIn(int Sheet) const;
    bool DropsAny() const;

private:
    struct TSheetArea {
        int FirstSheet;
        int LastSheet;
        TCellRange Area;
    };
    struct TFormula {
        int Sheet;
        int Col;
        int Row;
        TCellRange Own;
        bool Dropped;
        size_t FirstRef;
        size_t EndRef;
    };
    // The cells of a sheet whose contents change: areas, and single cells
    // by column and row.
    struct TChanged {
        std::vector<TCellRange> Areas;
        std::map<int, std::set<int>> Cells;
    };
    // Into Refs; false when the reach cannot be told.
    bool AddRefs(int Sheet, const TFormulaReach& Reach);
    bool AddRef(int Sheet, const TFormulaRef& Ref);
    // The index of a sheet by its name, the added sheet's too; -1 for none.
    int SheetIndex(const String& Name) const;
    void MarkChanged(int Sheet, const TCellRange& Area);
    bool Sees(const TFormula& Formula) const;
    void Drop(TFormula& Formula);

    QStringList FFolded;
    String FAdded;
    const TDefinedNames& FNames;
    std::vector<TFormula> FFormulas;
    std::vector<TSheetArea> FRefs;
    std::vector<TChanged> FChanged;
    // After Resolve, by sheet: the places (row, column) of the formulas
    // whose results go, in order, and the ranges of more than one cell.
    std::vector<std::vector<std::pair<int, int>>> FDroppedPlaces;
    std::vector<std::vector<TCellRange>> FDroppedRanges;
};

} // namespace platform
