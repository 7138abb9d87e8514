/*
 * Works out which stored formula results a write makes stale. TDefinedNames keeps every text of
 * each defined name and resolves a name's reach on demand, following the names it uses and caching
 * the outcome. TResultDrops turns each formula's reach into sheet-index ranges in one flat FRefs
 * vector, sliced per formula by FirstRef and EndRef. Written cells go into FChanged per sheet.
 * Resolve then drops every formula that sees a changed cell until nothing more joins, builds
 * sorted per-sheet lookups and frees the working vectors. Calls go: construct, add formulas and
 * written cells, Resolve, then query.
 */
#include "platform/WorkbookWriter_Reach.h"

#include <algorithm>

namespace platform {

void TDefinedNames::Add(const String& Name, const String& Text)
{
    const String Folded = Name.toCaseFolded();
    FNames.insert(Folded);
    FTexts[Folded] << Text;
    // Any cached reach may rest on this name through the names that use it, so the whole cache
    // goes.
    FResolved.clear();
}

TFormulaReach TDefinedNames::Reach(const String& Folded) const
{
    if (const auto Known = FResolved.constFind(Folded); Known != FResolved.cend())
        return *Known;
    QSet<String> Open;
    // Open holds the names on the current resolution path, fresh for each uncached lookup.
    return FResolved[Folded] = Resolve(Folded, Open);
}

TFormulaReach TDefinedNames::Resolve(const String& Folded, QSet<String>& Open) const
{
    TFormulaReach Reach;
    // A name met again while still open closes a ring. For example, A uses B and B uses A:
    // resolving A opens A and then B, and finds A open.
    if (Open.contains(Folded)) {
        Reach.Unknown = true;
        return Reach;
    }
    Open.insert(Folded);
    for (const String& Text : FTexts.value(Folded)) {
        const TFormulaReach Sees = FormulaReach(Text, FNames);
        Reach.Unknown |= Sees.Unknown;
        for (const TFormulaRef& Ref : Sees.Refs) {
            // A name has no cell of its own, so a reference without a sheet cannot be placed.
            Reach.Unknown |= Ref.FirstSheet.isEmpty();
            Reach.Refs.push_back(Ref);
        }
        for (const String& Name : Sees.Names) {
            const TFormulaReach Used = Resolve(Name, Open);
            Reach.Unknown |= Used.Unknown;
            Reach.Refs.insert(Reach.Refs.end(), Used.Refs.begin(), Used.Refs.end());
        }
    }
    // Closing the name lets a name reached along two paths resolve on both. If A uses B and C and
    // both use D, D is not open the second time.
    Open.remove(Folded);
    return Reach;
}

TResultDrops::TResultDrops(const QStringList& Sheets, const String& Added, const TDefinedNames& Names)
    : FAdded(Added.toCaseFolded()), FNames(Names)
{
    for (const String& Sheet : Sheets)
        FFolded << Sheet.toCaseFolded();
    // The extra slot is the added sheet, whose index is FFolded.size().
    FChanged.resize(size_t(FFolded.size()) + 1);
}

int TResultDrops::SheetIndex(const String& Name) const
{
    const String Folded = Name.toCaseFolded();
    if (const qsizetype Found = FFolded.indexOf(Folded); Found >= 0)
        return int(Found);
    // The added sheet's name matches only when a sheet is added.
    return !FAdded.isEmpty() && Folded == FAdded ? AddedSheet() : -1;
}

// A sheet of no name the book has (nor the sheet added) cannot be told:
// the text was read otherwise than a spreadsheet reads it ("@Data!A1"
// as a sheet "@Data"), or names what a spreadsheet computes as an error
// until a write adds that sheet.
bool TResultDrops::AddRef(int Sheet, const TFormulaRef& Ref)
{
    if (Ref.FirstSheet.isEmpty()) {
        // A reference without a sheet lies on the formula's own sheet.
        FRefs.push_back({Sheet, Sheet, Ref.Area});
        return true;
    }
    const int First = SheetIndex(Ref.FirstSheet), Last = SheetIndex(Ref.LastSheet);
    if (First < 0 || Last < 0)
        return false;
    // Ordering the ends means sheet indices 3 and 1 span sheets 1 to 3.
    FRefs.push_back({std::min(First, Last), std::max(First, Last), Ref.Area});
    return true;
}

bool TResultDrops::AddRefs(int Sheet, const TFormulaReach& Reach)
{
    if (Reach.Unknown)
        return false;
    const auto AddAll = [&](const std::vector<TFormulaRef>& Refs) {
        // all_of stops at the first reference that fails. Those already pushed stay in FRefs, and
        // AddFormula trims them.
        return std::all_of(Refs.begin(), Refs.end(), [&](const TFormulaRef& Ref) { return AddRef(Sheet, Ref); });
    };
    if (!AddAll(Reach.Refs))
        return false;
    for (const String& Name : Reach.Names) {
        const TFormulaReach Named = FNames.Reach(Name);
        if (Named.Unknown || !AddAll(Named.Refs))
            return false;
    }
    return true;
}

void TResultDrops::AddFormula(int Sheet, int Col, int Row, TCellRange Own, const TFormulaReach& Reach)
{
    // This marks where the formula's references start. On failure they are cut back, so its span
    // is empty and it drops at once.
    const size_t First = FRefs.size();
    const bool Known = AddRefs(Sheet, Reach);
    if (!Known)
        FRefs.resize(First);
    FFormulas.push_back({Sheet, Col, Row, Own, false, First, FRefs.size()});
    if (!Known)
        Drop(FFormulas.back());
}

// The cells the forgotten formulas marked as changed stay so: the same
// formulas come again.
void TResultDrops::ForgetFormulasFrom(size_t Count)
{
    if (Count >= FFormulas.size())
        return;
    // References are stored in formula order, so everything from the first forgotten formula's
    // FirstRef on belongs to forgotten formulas.
    FRefs.resize(FFormulas[Count].FirstRef);
    FFormulas.resize(Count);
}

void TResultDrops::AddWritten(int Sheet, const TCellRange& Area)
{
    MarkChanged(Sheet, Area);
}

void TResultDrops::MarkChanged(int Sheet, const TCellRange& Area)
{
    TChanged& Changed = FChanged[size_t(Sheet)];
    // Single cells go into the sorted map that Sees searches with lower_bound. Larger areas are
    // scanned one by one.
    if (Area.CellCount() == 1)
        Changed.Cells[Area.FirstCol].insert(Area.FirstRow);
    else
        Changed.Areas.push_back(Area);
}

// The formula's cell changes, and its range where it has one (which a
// damaged book may give apart from the cell).
void TResultDrops::Drop(TFormula& Formula)
{
    Formula.Dropped = true;
    // Marking the formula's cell changed is what lets the formulas that see it drop in a later
    // pass.
    MarkChanged(Formula.Sheet, TCellRange{Formula.Col, Formula.Row, Formula.Col, Formula.Row});
    if (!Formula.Own.IsEmpty())
        MarkChanged(Formula.Sheet, Formula.Own);
}

namespace {

bool Meet(const TCellRange& A, const TCellRange& B)
{
    // Bounds are inclusive: columns 1-3 and 3-5 meet at column 3.
    return A.FirstCol <= B.LastCol && B.FirstCol <= A.LastCol && A.FirstRow <= B.LastRow && B.FirstRow <= A.LastRow;
}

} // namespace

bool TResultDrops::Sees(const TFormula& Formula) const
{
    for (size_t Ref = Formula.FirstRef; Ref < Formula.EndRef; ++Ref) {
        const TSheetArea& Seen = FRefs[Ref];
        for (int Sheet = Seen.FirstSheet; Sheet <= Seen.LastSheet; ++Sheet) {
            const TChanged& Changed = FChanged[size_t(Sheet)];
            if (std::any_of(Changed.Areas.begin(), Changed.Areas.end(), [&](const TCellRange& Area) { return Meet(Area, Seen.Area); }))
                return true;
            // Sees takes the first changed column at or after FirstCol while within LastCol. In
            // that column it takes the first row at or after FirstRow, and a hit needs that row at
            // or before LastRow.
            for (auto Col = Changed.Cells.lower_bound(Seen.Area.FirstCol); Col != Changed.Cells.end() && Col->first <= Seen.Area.LastCol; ++Col)
                if (const auto Row = Col->second.lower_bound(Seen.Area.FirstRow); Row != Col->second.end() && *Row <= Seen.Area.LastRow)
                    return true;
        }
    }
    return false;
}

// Passes over the formulas forth and back, each result that goes seen at
// once by those after it: a chain of formulas either way goes in one pass.
void TResultDrops::Resolve()
{
    // The loop stops after a pass that drops nothing. Each formula drops at most once, so it ends.
    for (bool Forth = true, Joined = true; Joined; Forth = !Forth) {
        Joined = false;
        const auto Pass = [&](TFormula& Formula) {
            if (!Formula.Dropped && Sees(Formula)) {
                Drop(Formula);
                Joined = true;
            }
        };
        if (Forth)
            std::for_each(FFormulas.begin(), FFormulas.end(), Pass);
        else
            std::for_each(FFormulas.rbegin(), FFormulas.rend(), Pass);
    }
    FDroppedPlaces.assign(FChanged.size(), {});
    FDroppedRanges.assign(FChanged.size(), {});
    for (const TFormula& Formula : FFormulas) {
        if (!Formula.Dropped)
            continue;
        // Places are stored as (row, column) so that sorting and Drops' binary search use the same
        // key.
        FDroppedPlaces[size_t(Formula.Sheet)].emplace_back(Formula.Row, Formula.Col);
        if (Formula.Own.CellCount() > 1)
            FDroppedRanges[size_t(Formula.Sheet)].push_back(Formula.Own);
    }
    for (auto& Places : FDroppedPlaces)
        std::sort(Places.begin(), Places.end());
    // New vectors: assigning "{}" would keep their memory.
    FFormulas = std::vector<TFormula>();
    FRefs = std::vector<TSheetArea>();
    FChanged = std::vector<TChanged>();
}

bool TResultDrops::Drops(int Sheet, int Col, int Row) const
{
    // Before Resolve the vectors are empty, so every place answers false.
    if (Sheet < 0 || size_t(Sheet) >= FDroppedPlaces.size())
        return false;
    const auto& Places = FDroppedPlaces[size_t(Sheet)];
    return std::binary_search(Places.begin(), Places.end(), std::pair(Row, Col));
}

bool TResultDrops::InDroppedRange(int Sheet, int Col, int Row) const
{
    if (Sheet < 0 || size_t(Sheet) >= FDroppedRanges.size())
        return false;
    const auto& Ranges = FDroppedRanges[size_t(Sheet)];
    return std::any_of(Ranges.begin(), Ranges.end(), [&](const TCellRange& Range) { return Range.Contains(Col, Row); });
}

bool TResultDrops::DropsIn(int Sheet) const
{
    return Sheet >= 0 && size_t(Sheet) < FDroppedPlaces.size() && !FDroppedPlaces[size_t(Sheet)].empty();
}

bool TResultDrops::DropsAny() const
{
    return std::any_of(FDroppedPlaces.begin(), FDroppedPlaces.end(), [](const auto& Places) { return !Places.empty(); });
}

} // namespace platform
