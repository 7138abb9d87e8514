// Sorting the string grid's rows: the comparison by style, the blank and
// tie-break rules, the kinds of sort, the way back, the sort as text and
// the restoring of the grid when a comparison raises.
#include "grid/control/ExGridTestForm.h"

#include "common/GridRowWatch.h"
#include "common/ScopedFormatSettings.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_sort_test {

namespace {

// Makes the protected cell comparison and the row cross-reference public, so that the tests can
// call the one and read the other.
class TSortGrid : public TTestExGrid {
public:
    using TTestExGrid::TTestExGrid;
    using TExStringGrid::CompareCells;
    using TExStringGrid::FSortRowXRef;
};

// One fixed row, data rows 1 .. n in columns 1 and 2.
class ExGridSortTest : public ::testing::Test {
protected:
    // The watch takes the grid itself, so it must be made after the grid is created and set up.
    ExGridSortTest()
    {
        Form = std::make_unique<TForm>(nullptr);
        G = new TSortGrid(Form.get());
        G->SetParent(Form.get());
        G->SetColCount(4);
        G->SetFixedRows(1);
        Watch = std::make_unique<TGridRowWatch>(*G);
    }

    // Rows of column 1 (and, when given, column 2) below the fixed row.
    void Rows(const QStringList& Col1, const QStringList& Col2 = {})
    {
        // One row more than the texts, for the fixed row 0.
        G->SetRowCount(Integer(Col1.size()) + 1);
        for (Integer R = 0; R < Col1.size(); ++R) {
            G->SetCells(1, R + 1, Col1[R]);
            // When column 2 has fewer texts than column 1, the rest of its cells are left blank.
            G->SetCells(2, R + 1, R < Col2.size() ? Col2[R] : String());
        }
    }
    String Column(Integer C) const
    {
        QStringList Texts;
        // Every row from the first non-fixed row to the end is read, so footer rows are included
        // too.
        for (Integer R = G->TBaseGrid::FixedRows(); R < G->RowCount(); ++R)
            Texts << G->Cells(C, R);
        return Texts.join(u'|');
    }
    // Two cells of column 1 compared with the column given Style.
    Integer Compare(TSortStyle Style, const String& A, const String& B, const String& Prefix = {},
                    const String& Suffix = {})
    {
        // The hook captures by value, because it outlives this call; ssAutomatic leaves the style
        // the grid chose.
        G->OnGetFormat = [=](TObject*, Integer, TSortStyle& S, String& P, String& X) {
            if (Style != ssAutomatic)
                S = Style;
            P = Prefix;
            X = Suffix;
        };
        Rows({A, B});
        // Compares row 1 with row 2 in column 1, ascending; the cases expect only -1, 0 or 1 back.
        return G->CompareCells(1, 1, 2, sdAscending);
    }

    std::unique_ptr<TForm> Form;
    TSortGrid* G = nullptr;
    TScopedFormatSettings Locale;
    std::unique_ptr<TGridRowWatch> Watch;
};

} // namespace

// Under the numeric style a blank reads as zero (below 1, above -1), and two non-numbers compare
// equal. The numeric style reads "1,000.5" as smaller than 999, while the financial style reads it
// as larger. An unreadable date ties with a blank, and a blank time ties with midnight. The
// alphanumeric style compares "10" and "9" as numbers but "10" and "9a" as texts.
TEST_F(ExGridSortTest, EachStyleComparesItsWay)
{
    Locale->DateSeparator = u'/';
    Locale->TimeSeparator = u':';
    Locale->ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    struct TCase {
        TSortStyle Style;
        const char* A;
        const char* B;
        Integer Expected;
        const char* Prefix = "";
        const char* Suffix = "";
    };
    const TCase Cases[] = {
        {ssNumeric, "", "1", -1},
        {ssNumeric, "", "-1", 1},
        {ssNumeric, "abc", "xyz", 0},
        {ssNumeric, "10", "9", 1},
        {ssNumeric, "$10 EUR", "$9 EUR", 1, "$", " EUR"},
        {ssFinancial, "1,000.5", "999", 1},
        {ssNumeric, "1,000.5", "999", -1},
        {ssAutomatic, "10", "9", 1},
        {ssAutomatic, "b", "a", 1},
        {ssAutomatic, "12/05/2020", "01/01/2021", -1},
        {ssAutomatic, "12/05/2020 10:00", "12/05/2020 09:00", 1},
        {ssAutomatic, "10:30", "9:45", 1},
        // The separator at character 5: a text.
        {ssAutomatic, "1999/12/31", "01/01/2000", 1},
        // At character 3 but not between digits: a text.
        {ssAutomatic, "ab/cd", "01/01/2000", 1},
        {ssAlphabetic, "abc", "ABD", 1},
        {ssAlphaCase, "abc", "ABD", 1},
        {ssAlphaNoCase, "abc", "ABD", -1},
        {ssAnsiAlphaCase, "a", "A", -1},
        {ssAnsiAlphaNoCase, "a", "B", -1},
        {ssAnsiAlphaNoCase, "a", "A", 0},
        {ssHTML, "<b>b</b>", "a", 1},
        {ssShortDateEU, "01/02/2020", "02/01/2020", 1},
        {ssShortDateUS, "01/02/2020", "02/01/2020", -1},
        {ssDate, "", "01/01/2000", -1},
        {ssDate, "no date", "", 0},
        {ssDateTime, "01/01/2000 10:00", "01/01/2000 9:00", 1},
        {ssTime, "10:00", "9:00", 1},
        {ssTime, "", "00:00", 0},
        {ssAlphaNumeric, "10", "9", 1},
        {ssAlphaNumeric, "10", "9a", -1},
        {ssAlphaNumericNoCase, "a", "B", -1},
        // A value beyond the styles.
        {TSortStyle(25), "a", "a", 1},
    };
    // The message names the style number and both texts, so that a failing row can be found in the
    // table.
    for (const TCase& C : Cases)
        EXPECT_EQ(Compare(C.Style, C.A, C.B, C.Prefix, C.Suffix), C.Expected)
            << int(C.Style) << " " << C.A << " / " << C.B;
}

TEST_F(ExGridSortTest, NumbersWithADecimalComma)
{
    Locale->DecimalSeparator = u',';
    Locale->ThousandSeparator = u'.';
    // Under these settings "1,5" and "1.5" read as the same number.
    EXPECT_EQ(Compare(ssNumeric, "1,5", "1.5"), 0);
    EXPECT_EQ(Compare(ssAutomatic, "1,5", "1,25"), 1);
    Rows({"3,5", "", "-2", "1,25"});
    G->OnGetFormat = [](TObject*, Integer, TSortStyle& S, String&, String&) { S = ssNumeric; };
    G->Sort(1, sdAscending);
    // The blank reads as zero, so it sorts between -2 and 1,25.
    EXPECT_EQ(Column(1), "-2||1,25|3,5");
}

TEST_F(ExGridSortTest, CheckBoxesImagesAndTheHooks)
{
    Rows({"x", "x", "x"});
    G->AddCheckBox(1, 1, true, false);
    G->AddCheckBox(1, 2, false, false);
    G->AddCheckBox(1, 3, true, false);
    G->SetCells(2, 1, "A");
    G->SetCells(2, 2, "B");
    G->SetCells(2, 3, "C");
    // With Full off only column 1 is compared, so the two checked rows are left in no tested order
    // and only the first row is checked.
    G->SortSettings()->SetFull(false);
    G->Sort(1, sdAscending);
    EXPECT_EQ(Column(2).left(2), "B|") << "the unchecked box first";
    bool Checked = true;
    EXPECT_TRUE(G->GetCheckBoxState(1, 1, Checked));
    // Row 1 now holds the unchecked box that started in row 2.
    EXPECT_FALSE(Checked) << "the box moved with its row";

    Rows({"", "", ""});
    TImageList Images(nullptr, 16, 16);
    G->SetGridImages(&Images);
    G->AddImageIdx(1, 1, 7, haLeft, vaTop);
    G->AddImageIdx(1, 2, 2, haLeft, vaTop);
    G->OnGetFormat = [](TObject*, Integer, TSortStyle& S, String&, String&) { S = ssImages; };
    // Image index 7 sorts after index 2, and a cell without a picture reads -1, so it sorts before
    // both.
    EXPECT_EQ(G->CompareCells(1, 1, 2, sdAscending), 1);
    EXPECT_EQ(G->CompareCells(1, 3, 2, sdAscending), -1) << "no picture reads -1";
    G->SetGridImages(nullptr);

    QStringList Seen;
    G->OnGetFormat = [](TObject*, Integer, TSortStyle& S, String&, String&) { S = ssCustom; };
    G->OnCustomCompare = [&](TObject*, const String& A, const String& B, Integer& Res) {
        Seen << A + B;
        // Orders by length, so the expected order is the one by length.
        Res = A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
    };
    Rows({"ccc", "a", "bb"});
    G->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), "a|bb|ccc");
    EXPECT_FALSE(Seen.isEmpty());

    G->OnGetFormat = [](TObject*, Integer, TSortStyle& S, String&, String&) { S = ssRaw; };
    G->OnRawCompare = [&](TObject* Sender, Integer ACol, Integer Row1, Integer Row2, Integer& Res) {
        auto* Grid = static_cast<TExStringGrid*>(Sender);
        // Negating the text comparison makes an ascending sort give descending text order.
        Res = -Grid->Cells(ACol, Row1).compare(Grid->Cells(ACol, Row2));
        Res = Res < 0 ? -1 : (Res > 0 ? 1 : 0);
    };
    G->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), "ccc|bb|a") << "the raw hook reverses the order";
}

TEST_F(ExGridSortTest, BlanksGoFirstOrLastInBothDirections)
{
    struct TCase {
        TSortBlankPosition Pos;
        TSortDirection Direction;
        const char* Expected;
    };
    const TCase Cases[] = {
        {blFirst, sdAscending, "||a|b"},
        {blFirst, sdDescending, "||b|a"},
        {blLast, sdAscending, "a|b||"},
        {blLast, sdDescending, "b|a||"},
    };
    // IgnoreBlanks is on, so the blank position decides where blanks go whatever the direction.
    G->SortSettings()->SetIgnoreBlanks(true);
    for (const TCase& C : Cases) {
        Rows({"b", "", "a", ""});
        G->SortSettings()->SetBlankPos(C.Pos);
        G->Sort(1, C.Direction);
        EXPECT_EQ(Column(1), C.Expected) << int(C.Pos) << int(C.Direction);
    }
}

TEST_F(ExGridSortTest, FullBreaksTiesToTheRightAndThroughTheIndexList)
{
    Rows({"x", "y", "x", "x"}, {"3", "1", "1", "2"});
    G->Sort(1, sdAscending);
    // The three x rows tie in column 1 and are ordered 1, 2, 3 by column 2; the y row follows.
    EXPECT_EQ(Column(2), "1|2|3|1");
    G->Sort(1, sdDescending);
    // Descending puts y first and orders the tied x rows 3, 2, 1.
    EXPECT_EQ(Column(2), "1|3|2|1") << "the tie-break follows the direction";

    Rows({"x", "y", "x", "x"}, {"3", "1", "1", "2"});
    // Column 1 ascending, then column 2 descending, as the results show: the x rows come out 3, 2,
    // 1.
    G->SortIndexes()->AddIndex(1, true);
    G->SortIndexes()->AddIndex(2, false);
    G->QSortIndexed();
    EXPECT_EQ(Column(1), "x|x|x|y");
    EXPECT_EQ(Column(2), "3|2|1|1");
}

TEST_F(ExGridSortTest, FixedRowsFootersAndHiddenRowsStayInPlace)
{
    // Seven rows: the fixed row, then d, c, hidden, b, a and the footer row.
    Rows({"d", "c", "hidden", "b", "a", "footer"});
    G->SetFixedFooters(1);
    Watch->TakeRows();
    G->HideRow(3);
    Watch->Kept(gridrowcheck::TCall::InPlace, "HideRow");
    G->Sort(1, sdAscending);
    Watch->Kept(gridrowcheck::TCall::Sorted, "Sort");
    EXPECT_EQ(G->Cells(1, 0), "");
    // The hidden row and the footer row stay out of the sort; the footer is still last.
    EXPECT_EQ(Column(1), "a|b|c|d|footer");
    G->UnHideRows(3, 3);
    Watch->Kept(gridrowcheck::TCall::InPlace, "UnHideRows");
    // Unhiding puts the hidden row back at row 3, between the sorted rows.
    EXPECT_EQ(G->Cells(1, 3), "hidden");
    EXPECT_EQ(G->RowCount(), 7) << "no spare rows left";
}

TEST_F(ExGridSortTest, NormalCellsOnlyKeepsTheFixedColumn)
{
    G->SetFixedCols(1);
    Rows({"c", "a", "b"});
    for (Integer R = 1; R <= 3; ++R)
        G->SetCells(0, R, IntToStr(R));
    G->SortSettings()->SetNormalCellsOnly(true);
    G->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), "a|b|c");
    // With NormalCellsOnly on, fixed column 0 keeps 1, 2, 3 while the data rows move.
    EXPECT_EQ(Column(0), "1|2|3");
    G->SortSettings()->SetNormalCellsOnly(false);
    G->Sort(1, sdDescending);
    EXPECT_EQ(Column(0), "3|2|1") << "without it column 0 moves with the rows";
}

TEST_F(ExGridSortTest, UnSortAfterTwoSortsGivesTheFirstOrderBack)
{
    Rows({"b", "c", "a", "d"}, {"2", "4", "3", "1"});
    Watch->TakeRows();
    G->Sort(1, sdAscending);
    // Sorting column 2 descending orders the rows 4, 3, 2, 1, that is c, a, b, d.
    G->Sort(2, sdDescending);
    Watch->Kept(gridrowcheck::TCall::Sorted, "Sort");
    EXPECT_EQ(Column(1), "c|a|b|d");
    G->QUnSort();
    Watch->Kept(gridrowcheck::TCall::Sorted, "QUnSort");
    EXPECT_EQ(Column(1), "b|c|a|d");
    EXPECT_EQ(Column(2), "2|4|3|1");
    // After the unsort the cross-reference maps every row to itself.
    for (Integer R = 0; R < G->RowCount(); ++R)
        EXPECT_EQ(G->FSortRowXRef->Items(R), R);
}

TEST_F(ExGridSortTest, GroupSortsTouchOnlyExpandedNodesOfTheDeepestLevel)
{
    // Node rows 1 and 5 (three and two children), node 8 contracted.
    Rows({"N1", "c", "a", "b", "N2", "z", "y", "N3", "q", "p"});
    // A node spans its own row and its children, so node 1 with 4 rows covers rows 1 to 4.
    G->AddNode(1, 4);
    G->AddNode(5, 3);
    G->AddNode(8, 3);
    G->ContractNode(8);
    G->SortSettings()->SetColumn(1);
    // Only the children of expanded nodes are sorted: c, a, b become a, b, c and z, y become y, z.
    G->QSortGroup();
    EXPECT_EQ(Column(1), "N1|a|b|c|N2|y|z|N3");
    G->ExpandNode(8);
    // The contracted node's children were left out, so on expanding they still read q, p.
    EXPECT_EQ(Column(1), "N1|a|b|c|N2|y|z|N3|q|p");
}

TEST_F(ExGridSortTest, SortLineSwapsRowsOutOfOrder)
{
    Rows({"b", "a"}, {"1", "2"});
    // SortLine returns true only when it swaps the two rows.
    EXPECT_TRUE(G->SortLine(1, 1, 2));
    EXPECT_EQ(Column(1), "a|b");
    EXPECT_FALSE(G->SortLine(1, 1, 2));
    G->SortSettings()->SetDirection(sdDescending);
    EXPECT_TRUE(G->SortLine(1, 1, 2));
    // Descending, the rows are swapped back to b over a, which column 2 shows as 1 over 2.
    EXPECT_EQ(Column(2), "1|2");
    Rows({"x", "x"}, {"1", "2"});
    // The direction is still descending, so the tie on x is broken by column 2, and 1 over 2 is
    // swapped.
    EXPECT_TRUE(G->SortLine(1, 1, 2)) << "equal cells: the next column decides";
    // A row compared with itself is never swapped.
    EXPECT_FALSE(G->SortLine(1, 1, 1));
}

TEST_F(ExGridSortTest, SortAsTextAndItsErrors)
{
    TSortSettings* S = G->SortSettings();
    S->SetColumn(3);
    S->SetDirection(sdDescending);
    // The direction letter comes first and then the column: "d3" means descending on column 3.
    EXPECT_EQ(S->SaveToString(), "d3");

    Rows({"a", "a", "b"}, {"1", "2", "1"});
    // An index sort, column 1 ascending and then column 2 descending: the a rows come first,
    // ordered 2, 1.
    S->LoadFromString("i;u1;d2");
    EXPECT_TRUE(S->Show());
    EXPECT_TRUE(S->IndexShow());
    EXPECT_EQ(Column(1) + " " + Column(2), "a|a|b 2|1|1");
    EXPECT_EQ(S->SaveToString(), "i;u1;d2");

    S->SetShow(false);
    try {
        S->LoadFromString("u");
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Invalid sort settings specifier");
    }
    // The failed load still turned Show back on.
    EXPECT_TRUE(S->Show());
    S->LoadFromString("dx");
    // "dx" sets the direction and turns the index sort off, but x reads as no number.
    EXPECT_FALSE(S->IndexShow());
    EXPECT_EQ(S->Direction(), sdDescending);
    EXPECT_EQ(S->Column(), 3) << "a number that does not read changes no column";

    try {
        S->SetRow(1);
        ADD_FAILURE();
    } catch (const Exception& E) {
        // With one fixed row, row 0 is the only sort row allowed.
        EXPECT_EQ(E.Message(), "Sort row should be smaller than number of fixed rows");
    }
    // The rejected row is not stored.
    EXPECT_EQ(S->Row(), 0);

    G->SortIndexes()->Clear();
    try {
        G->QSortIndexed();
        ADD_FAILURE();
    } catch (const EExGridError& E) {
        EXPECT_EQ(E.Message(), "No indexes specified for indexed sort");
    }
    // The failed indexed sort leaves the fixed row and the three data rows in place.
    EXPECT_EQ(G->RowCount(), 4);

    S->Remove();
    EXPECT_EQ(S->Column(), -1);
    S->ToggleDirection();
    // Toggling from descending gives ascending.
    EXPECT_EQ(S->Direction(), sdAscending);
}

TEST_F(ExGridSortTest, BadColumnsAndShortGridsDoNothing)
{
    Rows({"b", "a"});
    G->Sort(-1, sdAscending);
    G->Sort(99, sdAscending);
    G->SortByColumn(-5);
    // Columns outside the grid change neither the order nor the sort column.
    EXPECT_EQ(Column(1), "b|a");
    EXPECT_EQ(G->SortSettings()->Column(), -1);
    G->QSort();
    // With no sort column set, QSort leaves the rows as they are.
    EXPECT_EQ(Column(1), "b|a");
    G->SetRowCount(1);
    G->SortByColumn(1);
    // A grid with only its fixed row has nothing to sort, so the column stays unset.
    EXPECT_EQ(G->SortSettings()->Column(), -1);
}

TEST_F(ExGridSortTest, AFailingComparisonLeavesTheGridAsItWas)
{
    Rows({"c", "a", "b"});
    G->SetColWidths(3, 55);
    // Hiding column 2 of 4 leaves 3 shown columns; the width set on column 3 then reads at index
    // 2.
    G->HideColumn(2);
    G->OnGetFormat = [](TObject*, Integer, TSortStyle& S, String&, String&) { S = ssCustom; };
    G->OnCustomCompare = [](TObject*, const String&, const String&, Integer&) {
        throw Exception(QStringLiteral("hook failed"));
    };
    EXPECT_THROW(G->Sort(1, sdAscending), Exception);
    EXPECT_EQ(G->RowCount(), 4);
    EXPECT_EQ(G->ColCount(), 3);
    // After the throw the hidden column is still hidden and the widths are unchanged.
    EXPECT_EQ(G->ColWidths(2), 55);
    // Growing the grid uncovers the three rows just below the data, which must hold no text.
    G->SetRowCount(7);
    EXPECT_EQ(G->Cells(1, 4) + G->Cells(1, 5) + G->Cells(1, 6), "") << "the spare rows were emptied";
    G->SetRowCount(4);
    G->OnCustomCompare = nullptr;
    G->OnGetFormat = nullptr;
    // With the hooks cleared, the same grid sorts normally.
    G->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), "a|b|c");
}

namespace {

// A comparison that fixes a row's value only when it must (until then the
// row is "gas"), so that every partition splits off as few rows as it can
// and a quicksort goes quadratic.
class TQuickSortAdversary {
public:
    // Every row starts as gas with the value N, which is above any value it can later be fixed to
    // (0 to N-1).
    explicit TQuickSortAdversary(int N) : Gas(N), Values(std::size_t(N), N) {}
    int Compare(int X, int Y)
    {
        // When two gas rows meet, one is fixed to the next value: the last row seen as gas if it
        // is one of the two, otherwise Y.
        if (Value(X) == Gas && Value(Y) == Gas)
            Value(X == Candidate ? X : Y) = Solid++;
        // The gas row in a mixed comparison becomes the candidate, so it is likely to be the next
        // row fixed.
        if (Value(X) == Gas)
            Candidate = X;
        else if (Value(Y) == Gas)
            Candidate = Y;
        // Returns -1, 0 or 1 from the current values; a gas row is always larger than a fixed one.
        return Value(X) < Value(Y) ? -1 : (Value(X) > Value(Y) ? 1 : 0);
    }
    int& Value(int X) { return Values[std::size_t(X)]; }

private:
    int Gas;
    int Solid = 0;
    int Candidate = -1;
    std::vector<int> Values;
};

} // namespace

TEST_F(ExGridSortTest, AnUnluckyOrderKeepsTheRecursionShallow)
{
    constexpr int N = 1000;
    QStringList Ids;
    for (int I = 0; I < N; ++I)
        Ids << QString::number(I);
    Rows(Ids);
    // With Full off, no tie-break column adds comparisons of its own.
    G->SortSettings()->SetFull(false);
    TQuickSortAdversary Adversary(N);
    std::uintptr_t Lowest = UINTPTR_MAX, Highest = 0;
    G->OnGetFormat = [](TObject*, Integer, TSortStyle& S, String&, String&) { S = ssCustom; };
    G->OnCustomCompare = [&](TObject*, const String& A, const String& B, Integer& Res) {
        // The frame address of each hook call marks how deep the sort has nested; the spread
        // between the lowest and the highest gives the stack used.
        const auto Frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        Lowest = std::min(Lowest, Frame);
        Highest = std::max(Highest, Frame);
        Res = Adversary.Compare(A.toInt(), B.toInt());
    };
    G->Sort(1, sdAscending);
    // More than N*N/8, that is 125,000 comparisons, shows that the adversary forced the quadratic
    // case.
    EXPECT_GT(G->Compares, Int64(N) * N / 8) << "the order was unlucky";
    // Recursing into both parts would nest about N/2 calls here.
    EXPECT_LT(Highest - Lowest, std::uintptr_t(64 * 1024));
    Integer Unordered = 0;
    for (Integer R = 2; R <= N; ++R)
        Unordered += Adversary.Value(G->Cells(1, R - 1).toInt()) > Adversary.Value(G->Cells(1, R).toInt());
    EXPECT_EQ(Unordered, 0);
}

TEST_F(ExGridSortTest, TheFormatHookIsAskedOncePerColumnAndSort)
{
    QStringList Rows1;
    // 7919 shares no factor with 200, so the texts are each number from 0 to 199 once; I = 1 gives
    // 119.
    for (Integer I = 0; I < 200; ++I)
        Rows1 << IntToStr((I * 7919) % 200);
    Rows(Rows1);
    QStringList Asked;
    // Records the column each time the hook is asked.
    G->OnGetFormat = [&](TObject*, Integer ACol, TSortStyle&, String&, String&) { Asked << IntToStr(ACol); };
    const Int64 ComparesBefore = G->Compares, SwapsBefore = G->Swaps;
    G->Sort(1, sdAscending);
    // The pivot ties with its own row, so the columns to the right are asked too.
    EXPECT_EQ(Asked.join(u','), "1,2,3");
    // 200 rows need more than 200 comparisons, and the shuffled order needs swaps.
    EXPECT_GT(G->Compares - ComparesBefore, 200);
    EXPECT_GT(G->Swaps, SwapsBefore);
    for (Integer R = 2; R < G->RowCount(); ++R)
        EXPECT_LE(G->Cells(1, R - 1).toInt(), G->Cells(1, R).toInt());
}

TEST_F(ExGridSortTest, RowsKeepTheirHeightsModifiedMarksAndCellLooks)
{
    Rows({"b", "a"});
    G->SetRowHeights(1, 40);
    G->ShowModified()->SetEnabled(true);
    G->SetRowModified(1, true);
    G->SetColors(1, 1, clRed);
    G->Sort(1, sdAscending);
    // Row 1, "b", moves to row 2 and takes its height of 40 with it.
    EXPECT_EQ(G->RowHeights(2), 40);
    EXPECT_TRUE(G->RowModified(2));
    EXPECT_FALSE(G->RowModified(1));
    EXPECT_EQ(G->Colors(1, 2), clRed);
    // The cell properties moved too, and now report row 2 as their row.
    EXPECT_EQ(G->CellProperties(1, 2)->OwnerRow(), 2);
}

// A sort column whose rows share one comparison (all numbers, all plain
// texts) is compared by values read ahead; a display-text hook that
// changes nothing makes the sort compare cell by cell. Both must give the
// same order with the same counts, ties, blanks and directions included.
TEST_F(ExGridSortTest, ValuesReadAheadSortAsCellByCell)
{
    // Fixing the separators makes the numbers and dates read the same way in every run.
    Locale->DecimalSeparator = u'.';
    Locale->ThousandSeparator = u',';
    Locale->DateSeparator = u'/';
    struct TCase {
        const char* Lead;
        TSortStyle Style;
        bool IgnoreCase;
        bool IgnoreBlanks;
        TSortBlankPosition BlankPos;
    };
    const TCase Cases[] = {
        {"10|2|-3.5|2|0.25|7|2|1e3|-0|10", ssAutomatic, false, false, blFirst},
        {"b|A|a||b|c|B|a|||ab|b", ssAutomatic, false, false, blFirst},
        {"b|A|a||b|c|B|a|||ab|b", ssAutomatic, true, true, blLast},
        {"b|A|a||b|c|B|a|||ab|b", ssAutomatic, false, true, blFirst},
        {"10|2|x|2||7|a2|-1", ssAutomatic, false, true, blFirst},
        {"01/02/2020|3/4/2019|01/02/2020|12/12/2012", ssAutomatic, false, false, blFirst},
        {"$1,000.50|$20|$-3|$20|$1,000.50|x|$0", ssFinancial, false, true, blLast},
        {"5|40|5|-2|30|5", ssAlphaNumeric, false, false, blFirst},
        {"b5|40|a|5|B5|40", ssAlphaNumericNoCase, false, false, blFirst},
        {"b|A|a|B|c|a", ssAlphaNoCase, false, false, blFirst},
        {"10|9|100|9", ssAlphabetic, false, false, blFirst},
    };
    // A tie-break column with repeats and one blank; each case takes as many of these as it has
    // rows.
    const QStringList Ties = {"3", "1", "2", "1", "", "3", "2", "1", "3", "2", "1", "2"};
    for (const TCase& C : Cases) {
        const QStringList Lead = QString::fromLatin1(C.Lead).split(u'|');
        // Only column 1 gets the case's style, plus the currency prefix for the financial case;
        // columns to the right keep what the grid chooses.
        G->OnGetFormat = [&](TObject*, Integer ACol, TSortStyle& S, String& Prefix, String&) {
            if (ACol == 1 && C.Style != ssAutomatic)
                S = C.Style;
            if (ACol == 1 && C.Style == ssFinancial)
                Prefix = QStringLiteral("$");
        };
        G->SortSettings()->SetIgnoreCase(C.IgnoreCase);
        G->SortSettings()->SetIgnoreBlanks(C.IgnoreBlanks);
        G->SortSettings()->SetBlankPos(C.BlankPos);
        for (const TSortDirection Direction : {sdAscending, sdDescending}) {
            // Index 0 is the read-ahead run and index 1 the cell-by-cell run.
            String Orders[2];
            Int64 Counts[2][2] = {};
            for (int CellByCell = 0; CellByCell < 2; ++CellByCell) {
                G->OnGetDisplText = nullptr;
                if (CellByCell)
                    G->OnGetDisplText = [](TObject*, Integer, Integer, String&) {};
                // Reloading the rows starts both runs from the same order.
                Rows(Lead, Ties.mid(0, Lead.size()));
                // The counters keep growing across sorts, so each run takes the difference.
                const Int64 Compares = G->Compares, Swaps = G->Swaps;
                G->Sort(1, Direction);
                Orders[CellByCell] = Column(1) + u'/' + Column(2);
                Counts[CellByCell][0] = G->Compares - Compares;
                Counts[CellByCell][1] = G->Swaps - Swaps;
            }
            // Cleared so that the next case starts with read-ahead.
            G->OnGetDisplText = nullptr;
            const std::string Name = std::string(C.Lead) + (Direction == sdAscending ? " ascending" : " descending");
            EXPECT_EQ(Orders[0], Orders[1]) << Name;
            EXPECT_EQ(Counts[0][0], Counts[1][0]) << Name << ": comparisons";
            EXPECT_EQ(Counts[0][1], Counts[1][1]) << Name << ": swaps";
        }
    }
}

// The user's comparison of a tie-break column is called as often, with the
// same texts, whether the sort column is read ahead or cell by cell.
TEST_F(ExGridSortTest, TheUsersTieBreakIsAskedAsBefore)
{
    QStringList Calls[2];
    // Only the tie-break column 2 uses the user's comparison.
    G->OnGetFormat = [](TObject*, Integer ACol, TSortStyle& S, String&, String&) {
        if (ACol == 2)
            S = ssCustom;
    };
    for (int CellByCell = 0; CellByCell < 2; ++CellByCell) {
        G->OnCustomCompare = [&](TObject*, const String& A, const String& B, Integer& Res) {
            Calls[CellByCell] << A + u'~' + B;
            Res = A.compare(B) < 0 ? -1 : (A.compare(B) > 0 ? 1 : 0);
        };
        G->OnGetDisplText = nullptr;
        if (CellByCell)
            G->OnGetDisplText = [](TObject*, Integer, Integer, String&) {};
        Rows({"3", "1", "2", "1", "3", "1"}, {"f", "e", "d", "c", "b", "a"});
        G->Sort(1, sdAscending);
        // The tied rows are ordered by column 2: the 1s come out a, c, e and the 3s b, f.
        EXPECT_EQ(Column(1) + u'/' + Column(2), "1|1|1|2|3|3/a|c|e|d|b|f") << CellByCell;
    }
    EXPECT_FALSE(Calls[0].isEmpty());
    // The same calls with the same texts, in the same order.
    EXPECT_EQ(Calls[0], Calls[1]);
}

TEST_F(ExGridSortTest, SingleColumnMovesOnlyTheSortColumn)
{
    Rows({"b", "a"}, {"1", "2"});
    G->SortSettings()->SetSingleColumn(true);
    G->Sort(1, sdAscending);
    EXPECT_EQ(Column(1), "a|b");
    // With SingleColumn set only column 1 is reordered; column 2 keeps 1, 2.
    EXPECT_EQ(Column(2), "1|2");
}

} // namespace ex_grid_sort_test
