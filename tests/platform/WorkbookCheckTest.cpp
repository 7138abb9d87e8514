// The check after a write into a workbook: the book written must read every
// cell the write did not put as the book before it read, or the write is
// refused naming the first cell (by sheet, row and column) that reads
// otherwise. The check compares as it reads the book written, keeping
// nothing of it; this holds it against a reading of both books whole.
#include "platform/WorkbookWriter_Kept.h"

#include "common/OfficeFiles.h"
#include "common/RunSeed.h"

#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

namespace workbook_check_test {

using namespace platform;

namespace {

enum class TKind { ckNumber, ckText, ckBoolean, ckError, ckFormula };

struct TModelCell {
    int Row;
    int Col;
    TKind Kind;
    int Value;
};

// How a sheet gives its range: exactly, not at all, a smaller one the
// cells grow, or one whose first corner comes after a cell (the reader
// then hands the sheet's cells once more).
enum class TDimension { dmExact, dmNone, dmSmaller, dmAfterACell };

// A sheet's cells in the order its part holds them, each in a row element
// of its own: a place may come twice, out of order.
struct TModelSheet {
    QString Name;
    std::vector<TModelCell> Cells;
    TDimension Dimension = TDimension::dmExact;
};

QString CellXml(const TModelCell& Cell)
{
    const QString Ref = ColumnLetters(Cell.Col) + QString::number(Cell.Row);
    switch (Cell.Kind) {
    case TKind::ckNumber:
        return QStringLiteral("<c r=\"%1\"><v>%2.5</v></c>").arg(Ref).arg(Cell.Value);
    case TKind::ckText:
        return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>t%2</t></is></c>").arg(Ref).arg(Cell.Value);
    case TKind::ckBoolean:
        return QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(Ref).arg(Cell.Value % 2);
    case TKind::ckError:
        return QStringLiteral("<c r=\"%1\" t=\"e\"><v>%2</v></c>").arg(Ref, Cell.Value % 2 ? QStringLiteral("#N/A") : QStringLiteral("#REF!"));
    case TKind::ckFormula:
        return QStringLiteral("<c r=\"%1\"><f>A1*%2</f><v>%3</v></c>").arg(Ref).arg(Cell.Value % 3 + 2).arg(Cell.Value);
    }
    return QString();
}

QString SheetXml(const TModelSheet& Sheet)
{
    TCellRange Used;
    for (const TModelCell& Cell : Sheet.Cells)
        Used.Include(Cell.Col, Cell.Row);
    QString Rows;
    for (const TModelCell& Cell : Sheet.Cells)
        Rows += QStringLiteral("<row r=\"%1\">%2</row>").arg(Cell.Row).arg(CellXml(Cell));
    const auto Ref = [](int Col, int Row) { return ColumnLetters(Col) + QString::number(Row); };
    QString Dimension;
    if (!Used.IsEmpty() && Sheet.Dimension != TDimension::dmNone) {
        const bool Exact = Sheet.Dimension == TDimension::dmExact;
        const int Col = Sheet.Dimension == TDimension::dmAfterACell ? Used.LastCol : Used.FirstCol;
        const int Row = Sheet.Dimension == TDimension::dmAfterACell ? Used.LastRow : Used.FirstRow;
        Dimension = QStringLiteral("<dimension ref=\"%1:%2\"/>")
                        .arg(Ref(Col, Row), Exact ? Ref(Used.LastCol, Used.LastRow) : Ref(Col, Row));
    }
    return QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">%1<sheetData>%2"
                          "</sheetData></worksheet>")
        .arg(Dimension, Rows);
}

void WriteBook(const QString& File, const std::vector<TModelSheet>& Sheets)
{
    std::vector<std::pair<QString, QString>> Named;
    for (const TModelSheet& Sheet : Sheets)
        Named.emplace_back(Sheet.Name, QString());
    std::vector<officefiles::TPartPieces> Parts;
    size_t Sheet = 0;
    for (const auto& [Part, Text] : officefiles::WorkbookPackageTexts(Named))
        Parts.push_back(officefiles::WholePart(Part, (Part.rfind("xl/worksheets/", 0) == 0 ? SheetXml(Sheets[Sheet++]) : Text).toUtf8()));
    officefiles::WritePackage(File, Parts);
}

// A cell as our reader reads it, whole.
using TReadCell = std::tuple<int, QString, quint64, bool, QString>;

// Every sheet's cells as the grid keeps them, by sheet, row and column:
// of a place read twice the first, all anew when the range begins anew.
std::map<std::tuple<int, int, int>, TReadCell> ReadWhole(const QString& File)
{
    std::map<std::tuple<int, int, int>, TReadCell> Cells;
    const auto Reader = OpenWorkbook(File);
    for (int Sheet = 0; Sheet < Reader->SheetNames().size(); ++Sheet) {
        TCellRange Given;
        TSheetVisitor Visitor;
        Visitor.FormulasWithoutResult = true;
        Visitor.OnRange = [&](const TCellRange& Range) {
            if (!Grows(Range, Given))
                std::erase_if(Cells, [&](const auto& Cell) { return std::get<0>(Cell.first) == Sheet; });
            Given = Range;
        };
        Visitor.OnCell = [&](const TWorkbookCell& Cell) {
            quint64 Number = 0;
            std::memcpy(&Number, &Cell.Number, sizeof(Number));
            Cells.emplace(std::tuple(Sheet, Cell.Row, Cell.Col),
                          TReadCell(int(Cell.Kind), Cell.Text, Number, Cell.IsFormula, QString::fromUtf8(Cell.Formula)));
        };
        Reader->ReadSheet(Sheet, Visitor);
    }
    return Cells;
}

// The first place, by sheet, row and column, whose cell the two readings
// do not hold alike; nullopt where none.
std::optional<std::tuple<int, int, int>> FirstDifference(const QString& Before, const QString& After)
{
    const auto Was = ReadWhole(Before), Is = ReadWhole(After);
    std::optional<std::tuple<int, int, int>> First;
    for (const auto* Cells : {&Was, &Is})
        for (const auto& [Place, Cell] : *Cells) {
            const auto* Other = Cells == &Was ? &Is : &Was;
            const auto Found = Other->find(Place);
            if ((Found == Other->end() || Found->second != Cell) && (!First || Place < *First))
                First = Place;
        }
    return First;
}

TModelCell RandomCell(std::mt19937& Random)
{
    return {int(Random() % 12) + 1, int(Random() % 6) + 1, TKind(Random() % 5), int(Random() % 50)};
}

std::vector<TModelSheet> RandomBook(std::mt19937& Random)
{
    std::vector<TModelSheet> Sheets(Random() % 3 + 1);
    for (size_t I = 0; I < Sheets.size(); ++I) {
        Sheets[I].Name = QStringLiteral("S%1").arg(I + 1);
        Sheets[I].Dimension = TDimension(Random() % 4);
        const size_t Count = Random() % 25;
        for (size_t C = 0; C < Count; ++C)
            Sheets[I].Cells.push_back(RandomCell(Random));
    }
    return Sheets;
}

// A change of one sheet's part that perhaps changes what a reader reads:
// a value or a formula changed, a cell gone or added, a cell moved to the
// end of the part, one of its place put after it or before it, another
// range given.
void Change(std::vector<TModelSheet>& Sheets, std::mt19937& Random)
{
    TModelSheet& Sheet = Sheets[Random() % Sheets.size()];
    std::vector<TModelCell>& Cells = Sheet.Cells;
    const size_t At = Cells.empty() ? 0 : Random() % Cells.size();
    switch (Cells.empty() ? 3 : Random() % 8) {
    case 0:
        ++Cells[At].Value;
        break;
    case 1:
        Cells[At].Kind = TKind((int(Cells[At].Kind) + 1) % 5);
        break;
    case 2:
        Cells.erase(Cells.begin() + qsizetype(At));
        break;
    case 3:
        Cells.push_back(RandomCell(Random));
        break;
    case 4: {
        const TModelCell Moved = Cells[At];
        Cells.erase(Cells.begin() + qsizetype(At));
        Cells.push_back(Moved);
        break;
    }
    case 5: {
        TModelCell Twice = Cells[At];
        Twice.Value += 7;
        Cells.push_back(Twice);
        break;
    }
    case 6: {
        TModelCell Twice = Cells[At];
        Twice.Value += 7;
        Cells.insert(Cells.begin() + qsizetype(At), Twice);
        break;
    }
    default:
        Sheet.Dimension = TDimension((int(Sheet.Dimension) + 1) % 4);
    }
}

} // namespace

// Books of up to three sheets, generated (the seed printed): numbers,
// texts, Booleans, errors and formulas in any order of their part, a
// place perhaps twice, a range given exactly, not at all, too small or
// after a cell. A book changed in one sheet (or not at all) is checked
// against the original as the check after a write checks the book
// written: it is refused exactly where a reading of both whole finds a
// cell that reads otherwise, naming the first such cell.
TEST(WorkbookCheckTest, TheCheckAfterAWriteNamesTheFirstOldCellThatReadsOtherwise)
{
    std::mt19937 Random(RunSeed("WorkbookCheckTest"));
    QTemporaryDir Dir;
    const QString Before = Dir.filePath(QStringLiteral("before.xlsx")), After = Dir.filePath(QStringLiteral("after.xlsx"));
    const TDefinedNames NoNames;
    int Refused = 0, Passed = 0;
    for (int Case = 0; Case < 300; ++Case) {
        std::vector<TModelSheet> Sheets = RandomBook(Random);
        WriteBook(Before, Sheets);
        if (Case % 8 != 0)
            Change(Sheets, Random);
        WriteBook(After, Sheets);
        SCOPED_TRACE("case " + std::to_string(Case));
        const auto Expected = FirstDifference(Before, After);
        const auto Was = OpenWorkbook(Before);
        const TKeptCells Kept(*Was, -1, QStringLiteral("Added"), {}, NoNames);
        const auto Is = OpenWorkbook(After);
        try {
            TKeptCells::CheckSame(Kept, *Is, -1, {});
            EXPECT_FALSE(Expected) << "a cell of sheet " << std::get<0>(*Expected) + 1 << " reads otherwise and was not found";
            ++Passed;
        } catch (const EOfficeFileError& E) {
            ASSERT_TRUE(Expected) << "refused where every cell reads as it was: " << E.Message().toStdString();
            const auto [Sheet, Row, Col] = *Expected;
            EXPECT_EQ(E.Message().toStdString(), QStringLiteral("cell %1 of sheet %2 does not read back as it was")
                                                     .arg(ColumnLetters(Col) + QString::number(Row), Sheets[size_t(Sheet)].Name)
                                                     .toStdString());
            ++Refused;
        }
    }
    // Both outcomes are reached.
    EXPECT_GT(Refused, 50);
    EXPECT_GT(Passed, 50);
}

} // namespace workbook_check_test
