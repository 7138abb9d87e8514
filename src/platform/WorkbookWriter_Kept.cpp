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

// Hands each cell of the sheet to Take with its formula's text as
// openpyxl gives it (Groups: the sheet's shared formulas so far); Restart
// when the reader begins the sheet's range anew, all read before it to be
// forgotten.
void ReadCells(IWorkbookReader& Reader, int Sheet, const std::function<void()>& Restart,
               const std::function<void(const TWorkbookCell& Cell, const std::optional<String>& Formula,
                                        const TSharedGroups& Groups)>& Take)
{
    TSharedGroups Groups;
    TCellRange Given;
    TSheetVisitor Visitor;
    Visitor.FormulasWithoutResult = true;
    Visitor.OnRange = [&](const TCellRange& Range) {
        if (!Grows(Range, Given)) {
            Restart();
            Groups = TSharedGroups();
        }
        Given = Range;
    };
    Visitor.OnCell = [&](const TWorkbookCell& Cell) {
        Take(Cell, Cell.IsFormula ? Groups.TextOf(Cell) : std::optional<String>(String()), Groups);
    };
    Reader.ReadSheet(Sheet, Visitor);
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
        ReadSheet(Reader, Sheet, Sheet == Written ? &Rows : nullptr);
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
    TCellsRead WrittenCells;
    quint64 Differs = 0;
    for (int Sheet = 0; Sheet < Before.FNames.size(); ++Sheet)
        if (const quint64 At = Before.FirstDifferenceIn(Reader, Sheet, Sheet == Written ? &Rows : nullptr, WrittenCells); !Differs)
            Differs = At;
    if (Written >= 0)
        CheckRowsHeld(WrittenCells, Rows, false);
    if (!Differs)
        return;
    const TCell Cell{Differs << 1, 0};
    PackageDamaged(QStringLiteral("cell %1 of sheet %2 does not read back as it was")
                       .arg(CellRef(Cell.Col(), Cell.Row()), Before.FNames[Cell.Sheet()]));
}

// Compares as it reads, so that the cells read back are not kept: each
// read where a cell was kept marks it (of a place read twice the first
// counts), one read where none was is a difference, and so is one kept
// that none was read for.
quint64 TKeptCells::FirstDifferenceIn(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows, TCellsRead& WrittenCells) const
{
    const auto Place = [](const TCell& Cell, quint64 Wanted) { return Cell.Place() < Wanted; };
    const auto Begin = std::lower_bound(FCells.begin(), FCells.end(), TCell::PlaceOf(Sheet, 0, 0), Place);
    const auto End = std::lower_bound(Begin, FCells.end(), TCell::PlaceOf(Sheet + 1, 0, 0), Place);
    std::vector<bool> Read(size_t(End - Begin));
    quint64 First = 0;
    auto Next = Begin;
    const auto Differs = [&](quint64 At) { First = First ? std::min(First, At) : At; };
    ReadCells(
        Reader, Sheet,
        [&] {
            Read.assign(Read.size(), false);
            First = 0;
            Next = Begin;
            if (Rows)
                WrittenCells.clear();
        },
        [&](const TWorkbookCell& Cell, const std::optional<String>& Formula, const TSharedGroups&) {
            if (IsWrittenPlace(Rows, Cell.Col, Cell.Row)) {
                WrittenCells.emplace(std::pair(Cell.Row, Cell.Col), Cell);
                return;
            }
            const quint64 At = TCell::PlaceOf(Sheet, Cell.Row, Cell.Col);
            // Cells come in order but where a sheet puts them otherwise.
            const auto Kept = Next != End && Next->Place() == At ? Next : std::lower_bound(Begin, End, At, Place);
            if (Kept == End || Kept->Place() != At) {
                Differs(At);
                return;
            }
            Next = Kept + 1;
            if (Read[size_t(Kept - Begin)])
                return;
            Read[size_t(Kept - Begin)] = true;
            if (Kept->Held != Held(Cell, Formula, false))
                Differs(At);
        });
    if (const auto Unread = std::find(Read.begin(), Read.end(), false); Unread != Read.end())
        Differs(Begin[Unread - Read.begin()].Place());
    return First;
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

void TKeptCells::ReadSheet(IWorkbookReader& Reader, int Sheet, const TTextRows* Rows)
{
    // Of a place given twice the first, all anew when the range begins anew.
    const size_t First = FCells.size(), FirstFormula = FFormulasDropped.size(), FirstReach = FDrops.FormulaCount();
    bool WritesOverFormulas = false;
    ReadCells(
        Reader, Sheet,
        [&] {
            FCells.resize(First);
            FFormulasDropped.resize(FirstFormula);
            FDrops.ForgetFormulasFrom(FirstReach);
            WritesOverFormulas = false;
        },
        [&](const TWorkbookCell& Cell, const std::optional<String>& Formula, const TSharedGroups& Groups) {
            const bool Written = IsWrittenPlace(Rows, Cell.Col, Cell.Row);
            if (Cell.IsFormula) {
                const TCellRange Own = FormulaKindOf(Cell) != 0 ? RangeOf(Cell.FormulaRange) : TCellRange();
                FDrops.AddFormula(Sheet, Cell.Col, Cell.Row, Own,
                                  Cell.FormulaKind == "dataTable" ? DataTableReach(Own.IsEmpty() ? CellRange(Cell) : Own)
                                                                  : Groups.ReachOf(Cell, FDefinedNames->Names()));
                WritesOverFormulas |= Written;
            }
            if (Written)
                return;
            const quint64 Key = TCell::KeyOf(Sheet, Cell.Row, Cell.Col, Cell.IsFormula);
            FCells.push_back({Key, Held(Cell, Formula, false)});
            if (Cell.IsFormula)
                FFormulasDropped.push_back({Key, Held(Cell, Formula, true)});
        });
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
        if (!Cell.Formula() || !FDrops.Drops(Cell.Sheet(), Cell.Col(), Cell.Row()))
            continue;
        while (Dropped != FFormulasDropped.end() && Dropped->Place() < Cell.Place())
            ++Dropped;
        if (Dropped != FFormulasDropped.end() && Dropped->Place() == Cell.Place())
            Cell.Held = Dropped->Held;
    }
    FFormulasDropped = std::vector<TCell>();
    std::erase_if(FCells,
                  [&](const TCell& Cell) { return !Cell.Formula() && FDrops.InDroppedRange(Cell.Sheet(), Cell.Col(), Cell.Row()); });
}

} // namespace platform
