// The floating footer's calculation into the last row and the column
// functions it uses; its row and cells through reorderings and cell moves.
// Suites: ExGridFooterTest; ExGridFooterSumTest; ExGridFooterReorderTest;
// ExGridFooterCellsTest.
#include "ExGridTestForm.h"

#include "common/GridRowCheck.h"
#include "common/RunSeed.h"

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// One fixed row, Data data rows holding 1 .. Data in columns 1 and 2, and
// the footer row, shown.
void MakeFooterGrid(TExStringGrid& G, Integer Data)
{
    G.SetColCount(3);
    G.SetRowCount(Data + 2);
    G.SetFixedRows(1);
    for (Integer R = 1; R <= Data; ++R) {
        G.SetCells(1, R, QString::number(R));
        G.SetCells(2, R, QString::number(R));
    }
    G.FloatingFooter()->SetVisible(true);
}

class ExGridFooterTest : public ::testing::Test {
protected:
    void Make(Integer Data) { MakeFooterGrid(G, Data); }
    Integer Last() const { return G.RowCount() - 1; }
    void Calc(Integer ACol, TColumnCalcType Kind)
    {
        G.CellProperties(ACol, Last())->SetCalcType(Kind);
        G.CalcFooter(ACol);
    }

    TExGridForm F;
    TTestExGrid& G = *F.Grid;
};

} // namespace

TEST_F(ExGridFooterTest, CountShowsTheDataRowsAndTheHiddenOnesWhenAsked)
{
    Make(13);
    G.HideRows(2, 4);
    ASSERT_EQ(G.RowCount(), 12);
    G.CellProperties(1, Last())->SetCalcType(acCOUNT);
    G.FloatingFooter()->SetCalculateHiddenRows(false);
    G.CalcFooter(-1);
    EXPECT_EQ(G.Cells(1, Last()), "10");
    G.FloatingFooter()->SetCalculateHiddenRows(true);
    G.CalcFooter(-1);
    EXPECT_EQ(G.Cells(1, Last()), "13");
}

TEST_F(ExGridFooterTest, SumsCountHiddenRowsByRealRow)
{
    Make(13);
    G.HideRows(2, 4);  // the values 2, 3 and 4
    G.CellProperties(2, Last())->SetCalcType(acSUM);
    G.CalcFooter(-1);
    EXPECT_EQ(G.Cells(2, Last()), "91.00");
    G.FloatingFooter()->SetCalculateHiddenRows(false);
    G.CalcFooter(2);
    EXPECT_EQ(G.Cells(2, Last()), "82.00");
}

TEST_F(ExGridFooterTest, EachCalculationKindWritesItsValue)
{
    Make(5);
    G.SetCells(1, 3, QStringLiteral("1"));  // values 1 2 1 4 5
    const struct {
        TColumnCalcType Kind;
        const char* Text;
    } Cases[] = {
        {acSUM, "13.00"}, {acAVG, "2.60"}, {acMIN, "1.00"}, {acMAX, "5.00"},
        {acDISTINCT, "4.00"}, {acSTDDEV, "1.62"}, {acCOUNT, "5"},
    };
    for (const auto& C : Cases) {
        Calc(1, C.Kind);
        EXPECT_EQ(G.Cells(1, Last()), C.Text) << GetEnumName<TColumnCalcType>(C.Kind).toStdString();
    }
    G.SetCells(1, Last(), QStringLiteral("kept"));
    for (TColumnCalcType Kind : {acNONE, acSPREAD}) {
        Calc(1, Kind);
        EXPECT_EQ(G.Cells(1, Last()), "kept");
    }
}

TEST_F(ExGridFooterTest, CustomValuesComeFromTheGridThenTheFooterElseStayEmpty)
{
    Make(4);
    G.HideRows(2, 2);
    G.SetCells(1, Last(), QStringLiteral("old"));
    Calc(1, acCUSTOM);
    EXPECT_EQ(G.Cells(1, Last()), "");

    Integer FooterRow = -1;
    G.FloatingFooter()->OnCalcFooter = [&](TObject*, Integer ACol, Integer ARow, String& Value) {
        FooterRow = ARow;
        Value = QStringLiteral("footer %1").arg(ACol);
    };
    G.CalcFooter(1);
    EXPECT_EQ(G.Cells(1, Last()), "footer 1");
    EXPECT_EQ(FooterRow, Last() + 1);  // one hidden row counted

    G.OnFooterCalc = [](TObject*, Integer, Integer, String& Value) { Value = QStringLiteral("grid"); };
    G.CalcFooter(1);
    EXPECT_EQ(G.Cells(1, Last()), "grid");
}

TEST_F(ExGridFooterTest, NothingIsCalculatedUnlessTheFooterShowsAsTheLastRowAndCalculates)
{
    Make(3);
    G.CellProperties(1, Last())->SetCalcType(acCOUNT);
    G.SetCells(1, Last(), QStringLiteral("kept"));
    G.FloatingFooter()->SetVisible(false);
    G.CalcFooter(-1);
    EXPECT_EQ(G.Cells(1, Last()), "kept");
    G.FloatingFooter()->SetVisible(true);
    G.FloatingFooter()->SetFooterStyle(fsColumnPreview);
    G.CalcFooter(-1);
    EXPECT_EQ(G.Cells(1, Last()), "kept");
    G.FloatingFooter()->SetFooterStyle(fsFixedLastRow);
    G.FloatingFooter()->SetEnableCalculation(false);
    G.CalcFooter(-1);
    EXPECT_EQ(G.Cells(1, Last()), "kept");
    // Columns outside the grid are passed over.
    G.FloatingFooter()->SetEnableCalculation(true);
    EXPECT_NO_THROW(G.CalcFooter(7));
    EXPECT_EQ(G.Cells(1, Last()), "kept");
}

// Every way rows go, a hide where hidden rows are not counted among them,
// leaves the sum of the rows left: the footer, set aside while rows go,
// calculates once it is back.
TEST(ExGridFooterSumTest, TheSumFollowsEveryWayRowsGo)
{
    const struct {
        const char* Name;
        std::function<void(TExStringGrid&)> Remove;
        const char* Sum;
    } Cases[] = {
        {"RemoveRows", [](TExStringGrid& G) { G.RemoveRows(3, 1); }, "18.00"},
        {"RemoveNormalRow", [](TExStringGrid& G) { G.RemoveNormalRow(3); }, "18.00"},
        {"RemoveChildRow", [](TExStringGrid& G) { G.RemoveChildRow(3); }, "18.00"},
        {"RemoveSelectedRows", [](TExStringGrid& G) {
             G.SelectRange(1, 2, 3, 4);
             G.RemoveSelectedRows();
         }, "14.00"},
        {"RemoveDuplicates", [](TExStringGrid& G) {
             G.SetCells(1, 4, QStringLiteral("3"));
             G.RemoveDuplicates(1, false);
         }, "17.00"},
        {"HideRows", [](TExStringGrid& G) {
             G.FloatingFooter()->SetCalculateHiddenRows(false);
             G.HideRows(3, 3);
         }, "18.00"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TExGridForm F;
        TTestExGrid& G = *F.Grid;
        MakeFooterGrid(G, 6);
        G.FloatingFooter()->SetColumnCalc(2, acSUM);
        ASSERT_EQ(G.Cells(2, G.RowCount() - 1), "21.00");
        C.Remove(G);
        EXPECT_EQ(G.Cells(2, G.RowCount() - 1), QLatin1String(C.Sum));
    }
}

TEST_F(ExGridFooterTest, AFooterWithoutDataRows)
{
    Make(0);
    Calc(1, acCOUNT);
    EXPECT_EQ(G.Cells(1, Last()), "0");
    for (TColumnCalcType Kind : {acSUM, acAVG, acMIN, acMAX, acSTDDEV}) {
        Calc(1, Kind);
        EXPECT_EQ(G.Cells(1, Last()), "0.00");
    }
}

TEST_F(ExGridFooterTest, ColumnFunctionsOverARange)
{
    Make(6);
    G.SetCells(1, 2, QStringLiteral("Pear"));
    G.SetCells(1, 3, QStringLiteral("pear"));
    EXPECT_DOUBLE_EQ(G.ColumnSum(2, 2, 4), 9);
    EXPECT_DOUBLE_EQ(G.ColumnAvg(2, 2, 4), 3);
    EXPECT_DOUBLE_EQ(G.ColumnMin(2, 2, 4), 2);
    EXPECT_DOUBLE_EQ(G.ColumnMax(2, 2, 4), 4);
    EXPECT_DOUBLE_EQ(G.ColumnStdDev(2, 1, 4), std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(G.ColumnDistinct(1, 1, 4), 3);  // 1, pear, 4
    // Reversed ranges.
    EXPECT_DOUBLE_EQ(G.ColumnSum(2, 4, 2), 0);
    EXPECT_DOUBLE_EQ(G.ColumnAvg(2, 4, 2), 0);
    EXPECT_DOUBLE_EQ(G.ColumnStdDev(2, 4, 2), 0);
}

namespace {

// A call that puts the rows in another order; the floating footer's row
// sits it out.
struct TReordering {
    const char* Name;
    std::function<void(TExStringGrid&, Integer)> Run;
};

const TReordering Reorderings[] = {
    {"QSort", [](TExStringGrid& G, Integer Col) {
         G.SortSettings()->SetColumn(Col);
         G.QSort();
     }},
    {"QSort descending", [](TExStringGrid& G, Integer Col) {
         G.SortSettings()->SetColumn(Col);
         G.SortSettings()->SetDirection(sdDescending);
         G.QSort();
     }},
    {"SortByColumn", [](TExStringGrid& G, Integer Col) { G.SortByColumn(Col); }},
    {"QSortIndexed", [](TExStringGrid& G, Integer Col) {
         G.SortIndexes()->AddIndex(Col, true);
         G.QSortIndexed();
     }},
    {"Group", [](TExStringGrid& G, Integer Col) { G.Group(Col); }},
};

// The last row's texts and each column's calculation kind; a calculated
// cell reads as empty (its text is the calculation's). Column Without is
// left out.
struct TFooterImage {
    QStringList Texts;
    std::vector<TColumnCalcType> Kinds;
    bool operator==(const TFooterImage&) const = default;
};

TFooterImage FooterImage(TExStringGrid& G, Integer Without = -1)
{
    TFooterImage Image;
    const Integer Last = G.RowCount() - 1;
    for (Integer C = 0; C < G.AllColCount(); ++C) {
        if (C == Without)
            continue;
        const TColumnCalcType Kind = G.FloatingFooter()->GetColumnCalc(C);
        Image.Texts << (Kind == acNONE ? G.GridCells(C, Last) : QString());
        Image.Kinds.push_back(Kind);
    }
    return Image;
}

std::string Shown(const TFooterImage& Image)
{
    QStringList Kinds;
    for (const TColumnCalcType Kind : Image.Kinds)
        Kinds << QString::number(int(Kind));
    return (Image.Texts.join(u'|') + QStringLiteral(" kinds ") + Kinds.join(u',')).toStdString();
}

// Texts that sort before, between and after one another, numbers too.
QString AnyText(std::mt19937& Random)
{
    static const char* const Texts[] = {"", "a", "b", "zz", "1", "2", "10", "A"};
    return QString::fromLatin1(Texts[Random() % std::size(Texts)]);
}

// Four columns (one fixed), up to one fixed row, 1 to 9 data rows and the
// floating footer's row shown, texts that sort anywhere among them, and
// calculation kinds in some columns.
void MakeAnyFooterGrid(TExStringGrid& G, std::mt19937& Random)
{
    G.SetColCount(4);
    G.SetRowCount(2 + Integer(Random() % 9));
    G.SetFixedRows(Integer(Random() % 2));
    G.SetFixedCols(1);
    for (Integer R = 0; R < G.RowCount(); ++R)
        for (Integer C = 0; C < 4; ++C)
            G.SetCells(C, R, C == 0 ? QStringLiteral("r%1").arg(R) : AnyText(Random));
    G.FloatingFooter()->SetVisible(true);
    for (Integer C = 1; C < 4; ++C)
        if (Random() % 2)
            G.FloatingFooter()->SetColumnCalc(C, TColumnCalcType(1 + Random() % 5));
}

// Each call of Calls on new generated grids, checked by Check (the call, the
// grid, the random source, the round's name).
template <class TCalls, class TCheck>
void OnGeneratedGrids(const char* Run, const TCalls& Calls, TCheck Check)
{
    std::mt19937 Random(RunSeed(Run));
    constexpr int Rounds = 40;
    for (const auto& Call : Calls)
        for (int Round = 0; Round < Rounds; ++Round) {
            TExGridForm F;
            MakeAnyFooterGrid(*F.Grid, Random);
            Check(Call, *F.Grid, Random, std::string(Call.Name) + ", round " + std::to_string(Round));
        }
}

} // namespace

// Over generated grids (fixed rows, data rows and footer texts that sort
// anywhere among them, calculation kinds in some columns), every call that
// reorders rows leaves the floating footer's row last with its texts and
// its columns' kinds (less a grouped column), and the grid's rows sound.
TEST(ExGridFooterReorderTest, TheFooterRowStaysLastWithItsTextsAndKinds)
{
    OnGeneratedGrids("ExGridFooterReorderTest", Reorderings,
                     [](const TReordering& Call, TExStringGrid& G, std::mt19937& Random, const std::string& Round) {
                         const Integer Col = 1 + Integer(Random() % 3);
                         const TFooterImage Whole = FooterImage(G), Less = FooterImage(G, Col);
                         Call.Run(G, Col);
                         // Grouping takes the column out where there are rows to group.
                         const TFooterImage& Before = G.AllColCount() < 4 ? Less : Whole;
                         EXPECT_EQ(Shown(FooterImage(G)), Shown(Before)) << Round << ", column " << Col;
                         EXPECT_EQ(gridrowcheck::Faults(G), QStringList()) << Round;
                     });
}

namespace {

// What the footer's row should hold after a call that moves cells: new
// column C holds old column Columns[C]; a cell exchanged with a data cell
// holds that cell's text.
struct TFooterAfter {
    TFooterAfter(std::vector<Integer> AColumns) : Columns(std::move(AColumns)) {}
    TFooterAfter(std::vector<Integer> AColumns, Integer Col, QString Text)
        : Columns(std::move(AColumns)), Exchanged(std::pair(Col, std::move(Text)))
    {
    }
    std::vector<Integer> Columns;
    std::optional<std::pair<Integer, QString>> Exchanged;
};

// A call that moves cells, by random arguments over a grid of four columns
// whose last row is the floating footer's; it answers what the footer's
// row should hold after it.
struct TCellMove {
    const char* Name;
    std::function<TFooterAfter(TExStringGrid&, std::mt19937&)> Run;
};

const std::vector<Integer> SameColumns{0, 1, 2, 3};

Integer AnyDataRow(TExStringGrid& G, std::mt19937& Random)
{
    return Integer(Random() % std::size_t(G.RowCount() - 1));
}

Integer AnyColumn(std::mt19937& Random)
{
    return Integer(Random() % 4);
}

std::vector<Integer> Swapped(Integer A, Integer B)
{
    std::vector<Integer> Columns = SameColumns;
    std::swap(Columns[std::size_t(A)], Columns[std::size_t(B)]);
    return Columns;
}

// A footer cell exchanged with a data cell (which holds no kind): refused
// where the footer's column calculates, the cells exchanged where not.
TFooterAfter SwappedWithData(TExStringGrid& G, TGridCoord Footer, TGridCoord Data)
{
    if (G.FloatingFooter()->GetColumnCalc(Footer.X) != acNONE)
        return SameColumns;
    return {SameColumns, Footer.X, G.GridCells(Data.X, Data.Y)};
}

const TCellMove CellMoves[] = {
    {"SwapCells from the footer row", [](TExStringGrid& G, std::mt19937& Random) {
         const TGridCoord Footer{AnyColumn(Random), G.RowCount() - 1}, Data{AnyColumn(Random), AnyDataRow(G, Random)};
         const TFooterAfter After = SwappedWithData(G, Footer, Data);
         G.SwapCells(Footer, Data);
         return After;
     }},
    {"SwapCells into the footer row", [](TExStringGrid& G, std::mt19937& Random) {
         const TGridCoord Data{AnyColumn(Random), AnyDataRow(G, Random)}, Footer{AnyColumn(Random), G.RowCount() - 1};
         const TFooterAfter After = SwappedWithData(G, Footer, Data);
         G.SwapCells(Data, Footer);
         return After;
     }},
    {"SwapCells inside the footer row", [](TExStringGrid& G, std::mt19937& Random) {
         const Integer A = AnyColumn(Random), B = AnyColumn(Random);
         G.SwapCells({A, G.RowCount() - 1}, {B, G.RowCount() - 1});
         return Swapped(A, B);
     }},
    {"QuickSort over every row", [](TExStringGrid& G, std::mt19937& Random) {
         G.QuickSort(1 + Integer(Random() % 3), 0, G.RowCount() + 2);
         return SameColumns;
     }},
    {"QuickSortIndexed over every row", [](TExStringGrid& G, std::mt19937& Random) {
         G.SortIndexes()->AddIndex(1 + Integer(Random() % 3), Random() % 2);
         G.QuickSortIndexed(0, G.RowCount() + 2);
         return SameColumns;
     }},
    {"SortLine with the footer row", [](TExStringGrid& G, std::mt19937& Random) {
         G.SortSettings()->SetDirection(Random() % 2 ? sdAscending : sdDescending);
         G.SortLine(1, AnyDataRow(G, Random), G.RowCount() - 1);
         return SameColumns;
     }},
    {"SwapColumns", [](TExStringGrid& G, std::mt19937& Random) {
         const Integer A = AnyColumn(Random), B = AnyColumn(Random);
         G.SwapColumns(A, B);
         return Swapped(A, B);
     }},
    {"MoveColumn", [](TExStringGrid& G, std::mt19937& Random) {
         const Integer From = AnyColumn(Random), To = AnyColumn(Random);
         G.MoveColumn(From, To);
         std::vector<Integer> Columns = SameColumns;
         Columns.erase(Columns.begin() + From);
         Columns.insert(Columns.begin() + To, From);
         return Columns;
     }},
};

// The cells of rows above the last hold no calculation kind.
QStringList KindsInDataRows(TExStringGrid& G)
{
    QStringList Out;
    for (Integer R = 0; R + 1 < G.RowCount(); ++R)
        for (Integer C = 0; C < G.AllColCount(); ++C)
            if (G.HasCellProperties(C, R) && G.CellProperties(C, R)->CalcType() != acNONE)
                Out << QStringLiteral("%1,%2").arg(C).arg(R);
    return Out;
}

TFooterImage InColumns(const TFooterImage& Image, const std::vector<Integer>& Columns)
{
    TFooterImage Moved;
    for (const Integer C : Columns) {
        Moved.Texts << Image.Texts[C];
        Moved.Kinds.push_back(Image.Kinds[std::size_t(C)]);
    }
    return Moved;
}

} // namespace

// Over generated grids, every call that moves cells keeps the floating
// footer's calculation kinds in the footer's row (moved along with their
// columns) and no data cell takes a kind; a footer cell of a column that
// calculates nothing exchanges with a data cell as any two cells do.
TEST(ExGridFooterCellsTest, TheFooterCellsStayInTheFooterRow)
{
    OnGeneratedGrids("ExGridFooterCellsTest", CellMoves,
                     [](const TCellMove& Move, TExStringGrid& G, std::mt19937& Random, const std::string& Round) {
                         const TFooterImage Before = FooterImage(G);
                         const TFooterAfter After = Move.Run(G, Random);
                         TFooterImage Want = InColumns(Before, After.Columns);
                         if (After.Exchanged)
                             Want.Texts[After.Exchanged->first] = After.Exchanged->second;
                         EXPECT_EQ(Shown(FooterImage(G)), Shown(Want)) << Round;
                         EXPECT_EQ(KindsInDataRows(G), QStringList()) << Round;
                     });
}
