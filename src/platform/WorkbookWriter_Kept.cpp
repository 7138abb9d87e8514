#include "platform/WorkbookWriter_Kept.h"

#include "platform/WorkbookCells.h"
#include "platform/WorkbookWriter_Cells.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

// The invariant settings, made once: a check reads every cell.
const TFormatSettings& PlainNumbers()
{
    static const TFormatSettings Plain = TFormatSettings::Create();
    return Plain;
}

// "B1:C2" or "B1" as a range; empty for another text.
TCellRange RangeOf(QByteArrayView Ref)
{
    const QList<QByteArray> Corners = Ref.toByteArray().split(':');
    TCellRange Range;
    int Col = 0, Row = 0;
    for (const QByteArray& Corner : Corners) {
        if (Corners.size() > 2 || !ParseCellAddress(QByteArrayView(Corner), Col, Row))
            return TCellRange();
        Range.Include(Col, Row);
    }
    return Range;
}

// The text of a cell as it reads back from the package: its escapes
// decoded, a lone surrogate as UTF-8 carries it.
String ReadBackText(const String& Text)
{
    return String::fromUtf8(Text.toUtf8());
}

// A text as it reads back from a cell: a plain number as that number, or
// as its text where a cell's format made the writer put it in as one.
bool ReadsBack(const TWorkbookCell& Cell, const String& Text)
{
    double Number = 0;
    if (IsPlainNumber(Text, Number) && Cell.Kind == TWorkbookValueKind::wvNumber)
        return FloatToStr(Cell.Number, PlainNumbers()) == Text;
    return Cell.Kind == TWorkbookValueKind::wvText && Cell.Text == ReadBackText(Text);
}

// A formula's kinds the check tells apart: one of a cell (plain, or of a
// shared group), an array's over its range, a data table's.
int FormulaKindOf(const TWorkbookCell& Cell)
{
    return Cell.FormulaKind == "array" ? 1 : Cell.FormulaKind == "dataTable" ? 2 : 0;
}

// The first cell with a text of each shared formula group of a sheet, as
// read so far, its text taken apart once: the other cells of the group
// take it moved to them.
class TSharedGroups {
public:
    // The cell's formula text as openpyxl gives it: its own, or for a cell
    // of a group the text of the group's first cell with one, moved to it
    // (none while no cell of the group had one); nullopt where it cannot
    // be moved.
    std::optional<String> TextOf(const TWorkbookCell& Cell)
    {
        const String Own = String::fromUtf8(Cell.Formula);
        if (Cell.FormulaKind != "shared")
            return Own;
        if (const TFirst* First = FirstOf(Cell))
            return First->Text.Moved(Cell.Row - First->Row, Cell.Col - First->Col);
        if (!Own.isEmpty())
            FFirst.emplace(Cell.FormulaGroup.toByteArray(), TFirst{Cell.Col, Cell.Row, TFormulaText(Own)});
        return Own;
    }
    // What the cell's formula sees, after TextOf: a cell of a group that
    // had no text yet cannot tell.
    TFormulaReach ReachOf(const TWorkbookCell& Cell, const QSet<String>& DefinedNames) const
    {
        if (Cell.FormulaKind != "shared")
            return TFormulaText(String::fromUtf8(Cell.Formula)).Reach(0, 0, DefinedNames);
        if (const TFirst* First = FirstOf(Cell))
            return First->Text.Reach(Cell.Row - First->Row, Cell.Col - First->Col, DefinedNames);
        TFormulaReach Unknown;
        Unknown.Unknown = true;
        return Unknown;
    }

private:
    struct TFirst {
        int Col;
        int Row;
        TFormulaText Text;
    };
    const TFirst* FirstOf(const TWorkbookCell& Cell) const
    {
        const auto First = FFirst.find(Cell.FormulaGroup.toByteArray());
        return First == FFirst.end() ? nullptr : &First->second;
    }
    std::map<QByteArray, TFirst> FFirst;
};

// What a data table's results are computed from: the row of formulas
// above its range and the column of inputs left of it (or the other way
// round), whose own precedents drop them where they change.
TFormulaReach DataTableReach(const TCellRange& Range)
{
    TFormulaReach Reach;
    TFormulaRef Around;
    Around.Area = Range;
    Around.Area.Include(std::max(1, Range.FirstCol - 1), std::max(1, Range.FirstRow - 1));
    Reach.Refs.push_back(Around);
    return Reach;
}

} // namespace

String CellRef(int Col, int Row)
{
    return ColumnLetters(Col) + QString::number(Row);
}

bool IsWrittenPlace(const TTextRows* Rows, int Col, int Row)
{
    return Rows && size_t(Row - 1) < Rows->size() && size_t(Col - 1) < (*Rows)[size_t(Row - 1)].size();
}

[[noreturn]] void PackageDamaged(const String& Reason)
{
    throw EOfficeFileError(Reason);
}

void CheckRowsHeld(TCellsRead& Cells, const TTextRows& Rows, bool Only)
{
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        for (size_t Col = 0; Col < Rows[Row].size(); ++Col) {
            const String& Text = Rows[Row][Col];
            const auto Found = Cells.find(std::pair(int(Row) + 1, int(Col) + 1));
            if (Found == Cells.end() ? !Text.isEmpty() : Found->second.IsFormula || !ReadsBack(Found->second, Text))
                PackageDamaged(QStringLiteral("cell %1 does not read back as written").arg(CellRef(int(Col) + 1, int(Row) + 1)));
            if (Found != Cells.end())
                Cells.erase(Found);
        }
    if (Only && !Cells.empty())
        PackageDamaged(QStringLiteral("cell %1 was not written").arg(CellRef(Cells.begin()->second.Col, Cells.begin()->second.Row)));
}

void CheckSheetHolds(IWorkbookReader& Reader, int Sheet, const TTextRows& Rows, bool Only)
{
    TCellsRead Cells;
    TCellRange Given;
    TSheetVisitor ReadBack;
    ReadBack.OnRange = [&](const TCellRange& Range) {
        if (!Grows(Range, Given))
            Cells.clear();
        Given = Range;
    };
    ReadBack.OnCell = [&](const TWorkbookCell& Cell) { Cells.emplace(std::pair(Cell.Row, Cell.Col), Cell); };
    Reader.ReadSheet(Sheet, ReadBack);
    CheckRowsHeld(Cells, Rows, Only);
}

TKeptCells::TKeptCells(IWorkbookReader& Reader, int Written, const String& SheetName, const TTextRows& Rows,
           const TDefinedNames& DefinedNames)
    : FNames(Reader.SheetNames()), FDefinedNames(&DefinedNames),
      FDrops(FNames, Written < 0 ? SheetName : String(), DefinedNames)
{
    for (int Sheet = 0; Sheet < FNames.size(); ++Sheet)
        ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr, true);
    AddWritten(Written < 0 ? FDrops.AddedSheet() : Written, Rows, Written < 0);
    FDrops.Resolve();
    DropResults();
}

void TKeptCells::CheckSame(const TKeptCells& Before, IWorkbookReader& Reader, int Written, const TTextRows& Rows)
{
    const QStringList Names = Reader.SheetNames();
    for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
        if (Sheet >= Names.size() || Names[Sheet] != Before.FNames[Sheet])
            PackageDamaged(QStringLiteral("sheet %1 is not listed as it was").arg(Before.FNames[Sheet]));
    TKeptCells After(Before.FNames);
    for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
        After.ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr, false);
    if (Written >= 0)
        CheckRowsHeld(After.FWrittenCells, Rows, false);
    const auto Differ = std::mismatch(Before.FCells.begin(), Before.FCells.end(), After.FCells.begin(), After.FCells.end(),
                                      [](const TCell& A, const TCell& B) { return A.Place() == B.Place() && A.Held == B.Held; });
    if (Differ.first == Before.FCells.end() && Differ.second == After.FCells.end())
        return;
    const TCell& Cell = Differ.first == Before.FCells.end()                                                 ? *Differ.second
                        : Differ.second == After.FCells.end() || Differ.first->Place() < Differ.second->Place() ? *Differ.first
                                                                                                               : *Differ.second;
    PackageDamaged(QStringLiteral("cell %1 of sheet %2 does not read back as it was")
                       .arg(CellRef(Cell.Col, Cell.Row), Before.FNames[Cell.Sheet]));
}

const TDefinedNames& TKeptCells::NoNames()
{
    static const TDefinedNames None;
    return None;
}

size_t TKeptCells::Held(const TWorkbookCell& Cell, const std::optional<String>& Formula, bool Dropped)
{
    const int Kind = Cell.IsFormula ? FormulaKindOf(Cell) : 0;
    const QByteArrayView Range = Kind != 0 ? Cell.FormulaRange : QByteArrayView();
    // No formula holds a U+FFFF: a formula that cannot be moved.
    const String Text = Formula.value_or(String(QChar(0xFFFF)));
    return Dropped ? qHashMulti(0, true, Kind, Range, Text, int(TWorkbookValueKind::wvText), String(), quint64(0))
                   : qHashMulti(0, Cell.IsFormula, Kind, Range, Text, int(Cell.Kind), Cell.Text,
                                std::bit_cast<quint64>(Cell.Number));
}

void TKeptCells::ReadSheet(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows, bool Before)
{
    // Of a place given twice the first, all anew when the range begins anew.
    const size_t First = FCells.size(), FirstFormula = FFormulasDropped.size(), FirstReach = FDrops.FormulaCount();
    bool WritesOverFormulas = false;
    TSharedGroups Groups;
    TCellRange Given;
    TSheetVisitor Visitor;
    Visitor.FormulasWithoutResult = true;
    Visitor.OnRange = [&](const TCellRange& Range) {
        if (!Grows(Range, Given)) {
            FCells.resize(First);
            FFormulasDropped.resize(FirstFormula);
            FDrops.ForgetFormulasFrom(FirstReach);
            if (Rows)
                FWrittenCells.clear();
            WritesOverFormulas = false;
            Groups = TSharedGroups();
        }
        Given = Range;
    };
    Visitor.OnCell = [&](const TWorkbookCell& Cell) {
        const std::optional<String> Formula = Cell.IsFormula ? Groups.TextOf(Cell) : std::optional<String>(String());
        const bool Written = IsWrittenPlace(Rows, Cell.Col, Cell.Row);
        if (Written && !Before)
            FWrittenCells.emplace(std::pair(Cell.Row, Cell.Col), Cell);
        if (Before && Cell.IsFormula) {
            const TCellRange Own = FormulaKindOf(Cell) != 0 ? RangeOf(Cell.FormulaRange) : TCellRange();
            FDrops.AddFormula(Sheet, Cell.Col, Cell.Row, Own,
                              Cell.FormulaKind == "dataTable" ? DataTableReach(Own.IsEmpty() ? CellRange(Cell) : Own)
                                                              : Groups.ReachOf(Cell, FDefinedNames->Names()));
            WritesOverFormulas |= Written;
        }
        if (Written)
            return;
        FCells.push_back({Sheet, Cell.Row, Cell.Col, Cell.IsFormula, Held(Cell, Formula, false)});
        if (Before && Cell.IsFormula)
            FFormulasDropped.push_back({Sheet, Cell.Row, Cell.Col, true, Held(Cell, Formula, true)});
    };
    Reader.ReadSheet(Sheet, Visitor);
    SortedFirstOfEachPlace(FCells, First);
    SortedFirstOfEachPlace(FFormulasDropped, FirstFormula);
    FWritesOverFormulas |= WritesOverFormulas;
}

TCellRange TKeptCells::CellRange(const TWorkbookCell& Cell)
{
    TCellRange Range;
    Range.Include(Cell.Col, Cell.Row);
    return Range;
}

void TKeptCells::AddWritten(int Sheet, const TTextRows& Rows, bool Added)
{
    if (Added) {
        FDrops.AddWritten(Sheet, TCellRange{1, 1, WorkbookMaxCols, WorkbookMaxRows});
        return;
    }
    for (size_t From = 0; From < Rows.size();) {
        size_t To = From + 1;
        while (To < Rows.size() && Rows[To].size() == Rows[From].size())
            ++To;
        if (!Rows[From].empty())
            FDrops.AddWritten(Sheet, TCellRange{1, int(From) + 1, int(Rows[From].size()), int(To)});
        From = To;
    }
}

void TKeptCells::SortedFirstOfEachPlace(std::vector<TKeptCells::TCell>& Cells, size_t First)
{
    const auto Place = [](const TCell& A, const TCell& B) { return A.Place() < B.Place(); };
    std::stable_sort(Cells.begin() + qsizetype(First), Cells.end(), Place);
    Cells.erase(std::unique(Cells.begin() + qsizetype(First), Cells.end(),
                            [](const TCell& A, const TCell& B) { return A.Place() == B.Place(); }),
                Cells.end());
}

void TKeptCells::DropResults()
{
    auto Dropped = FFormulasDropped.begin();
    for (TCell& Cell : FCells) {
        if (!Cell.Formula || !FDrops.Drops(Cell.Sheet, Cell.Col, Cell.Row))
            continue;
        while (Dropped != FFormulasDropped.end() && Dropped->Place() < Cell.Place())
            ++Dropped;
        if (Dropped != FFormulasDropped.end() && Dropped->Place() == Cell.Place())
            Cell.Held = Dropped->Held;
    }
    FFormulasDropped = {};
    std::erase_if(FCells, [&](const TCell& Cell) { return !Cell.Formula && FDrops.InDroppedRange(Cell.Sheet, Cell.Col, Cell.Row); });
}

} // namespace platform
