// Filtering the rows of the string grid: the row test, stacked levels,
// narrowing while typing and the filter drop-down lists, on small grids.
// Suites: ExGridFilterTest, ExGridFilterDropDownTest; NoActiveFormTest (the
// list's window shown without taking the activation).
#include "grid/control/ExGrid.h"

#include "common/GridRowWatch.h"
#include "common/ScopedFormatSettings.h"
#include "grid/control/ExGrid_FilterLists.h"

#include "rtl/Forms.h"
#include "rtl/Windows.h"

#include <utility>

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QRandomGenerator>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <tuple>
#include <vector>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_filter_test {

namespace {

// Subclass used only to reach protected members: the two drop-down lists and FFilterCol, the
// column whose filter list is open (-1 when none, as the drop-down tests read it). It also lets a
// test set the text every cell compares as.
class TFilterGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    using TExStringGrid::FDropCheckList;
    using TExStringGrid::FDropList;
    using TExStringGrid::FFilterCol;

    // Empty by default, which keeps the base GetCompareCell. Once set, every cell answers it, so a
    // fcCalculated condition sees the same text on each row; "calc" therefore passes both rows in
    // EachCellSourceGivesItsText.
    String CompareText;

    String GetCompareCell(Integer ACol, Integer ARow) override
    {
        return CompareText.isEmpty() ? TExStringGrid::GetCompareCell(ACol, ARow) : CompareText;
    }
};

// A data row of the generated number grids: the texts of columns 1 and 2
// and the numbers they stand for.
struct TNumberRow {
    // Text[0] and Text[1] go into grid columns 1 and 2. Number[C] is the value Text[C] was made
    // from, or zero for rows built only as text holders.
    String Text[2];
    double Number[2] = {};
};
using TNumberRows = std::vector<TNumberRow>;

// Canonical ("-1234.5", a point for the decimal separator) written with the
// one in use.
String WithDecimalSeparator(const String& Canonical)
{
    // Copied because QString::replace changes its object and Canonical is const. Under a comma
    // separator "-1234.5" becomes "-1234,5".
    String Text = Canonical;
    return Text.replace(u'.', FormatSettings.DecimalSeparator);
}

// A number of up to 9 significant digits, half of them with decimals;
// now and then signed, between blanks, or led by zeros beyond the digits a
// double holds exactly.
std::pair<String, double> RandomNumberCell(QRandomGenerator& Random)
{
    // bounded's upper end is exclusive, so Units lies in [-2000000, 1999999]. Example: Units
    // -123456 gives either "-123456" or, divided by 100 with two decimals, "-1234.56".
    const qint64 Units = Random.bounded(qint64(-2000000), qint64(2000000));
    const String Canonical = Random.bounded(2) == 0 ? QString::number(Units) : QString::number(Units / 100.0, 'f', 2);
    // Parsed from the canonical text before the separator swap, so the point always reads as the
    // decimal separator whatever the format settings say.
    const double Number = Canonical.toDouble();
    String Text = WithDecimalSeparator(Canonical);
    // Eight outcomes: cases 0 to 3 decorate the text, cases 4 to 7 leave it plain. The sign and
    // the leading zeros are added only to non-negative values, so a negative text is never given a
    // second sign or zeros in front of its minus.
    switch (Random.bounded(8)) {
    case 0: Text = QStringLiteral(" ") + Text; break;
    case 1: Text += QStringLiteral("  "); break;
    case 2: Text = Units >= 0 ? QStringLiteral("+") + Text : Text; break;
    case 3: Text = Units >= 0 ? QStringLiteral("0000000000000000000") + Text : Text; break;
    default: break;
    }
    return {Text, Number};
}

// Count rows, each with two independently drawn cells. Callers pass at least 1.
TNumberRows RandomNumberRows(QRandomGenerator& Random, int Count)
{
    TNumberRows Rows(static_cast<std::size_t>(Count));
    for (TNumberRow& Row : Rows)
        for (int C = 0; C < 2; ++C)
            std::tie(Row.Text[C], Row.Number[C]) = RandomNumberCell(Random);
    return Rows;
}

// One comparison of a number column, or a range of two (">=A&<B").
struct TNumberCondition {
    // A grid column, 1 or 2; Passes and RandomNumberCondition index the row's numbers with Column
    // - 1.
    Integer Column = 1;
    // One of ">", ">=", "<", "<=" or "range". "range" never reaches Text, because a range always
    // has a non-empty Upper.
    String Operator;
    String Operand, Upper;
    // The values the two texts were written from, kept so the expected result compares doubles,
    // not texts.
    double Number = 0, UpperNumber = 0;

    String Text() const
    {
        // ">=" with "12.50" gives ">=12.50". A range from "12.50" to "30.00" gives
        // ">=12.50&<30.00", a half-open interval.
        return Upper.isEmpty() ? Operator + Operand : QStringLiteral(">=%1&<%2").arg(Operand, Upper);
    }
    // Mirrors Text as plain double comparisons. A range includes its lower bound and excludes its
    // upper; any operator not matched by an earlier branch falls to "<=".
    bool Passes(const TNumberRow& Row) const
    {
        const double V = Row.Number[Column - 1];
        if (!Upper.isEmpty())
            return V >= Number && V < UpperNumber;
        if (Operator == u">")
            return V > Number;
        if (Operator == u">=")
            return V >= Number;
        if (Operator == u"<")
            return V < Number;
        return V <= Number;
    }
};

// Operands of the cells' kind, a third of them a number of a row, so that
// some equal a cell.
TNumberCondition RandomNumberCondition(QRandomGenerator& Random, const TNumberRows& Rows)
{
    // Each of the five choices has the same chance, so about a fifth of the conditions are ranges.
    static const char* const Operators[] = {">", ">=", "<", "<=", "range"};
    TNumberCondition Condition;
    // Chosen before the Operand lambda runs, because the lambda reads Condition.Column to pick a
    // row's number from that column.
    Condition.Column = 1 + Integer(Random.bounded(2));
    Condition.Operator = QString::fromLatin1(Operators[Random.bounded(5)]);
    // Draws a number cell; a third of the time, if there are rows, it takes the number of a random
    // row in the condition's column instead. In both cases the text is rewritten from the number
    // with two decimals and the separator in use. The operand therefore never carries the blanks,
    // sign or leading zeros of the cells, e.g. -1234.5 becomes "-1234,50" under a comma.
    auto Operand = [&](String& Text, double& Number) {
        std::tie(Text, Number) = RandomNumberCell(Random);
        if (!Rows.empty() && Random.bounded(3) == 0)
            Number = Rows[Random.bounded(quint32(Rows.size()))].Number[Condition.Column - 1];
        Text = WithDecimalSeparator(QString::number(Number, 'f', 2));
    };
    Operand(Condition.Operand, Condition.Number);
    if (Condition.Operator == u"range") {
        Operand(Condition.Upper, Condition.UpperNumber);
        // Orders the bounds so the range reads low to high. Equal bounds stay as they are and give
        // an empty range, which passes no row.
        if (Condition.UpperNumber < Condition.Number) {
            std::swap(Condition.Upper, Condition.Operand);
            std::swap(Condition.UpperNumber, Condition.Number);
        }
    }
    return Condition;
}

// A grid with a header row and one fixed column; the data rows hold the
// texts of Rows in columns 1 and 2 ("a|x" fills column 1 with a and 2 with x).
class ExGridFilterTest : public ::testing::Test {
protected:
    // Each test builds a fresh 500 by 300 form holding a three-column grid. The row watch is made
    // last because it takes the finished grid.
    ExGridFilterTest()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(500);
        Form->SetClientHeight(300);
        G = new TFilterGrid(Form.get());
        G->SetParent(Form.get());
        G->SetColCount(3);
        Watch = std::make_unique<TGridRowWatch>(*G);
    }

    void SetRows(const QStringList& Rows)
    {
        // One row more than given: row 0 is left for the header, and data row R goes to grid row R
        // + 1.
        G->SetRowCount(Rows.size() + 1);
        for (Integer R = 0; R < Rows.size(); ++R) {
            const QStringList Cells = Rows[R].split(u'|');
            // Column 0 holds the 1-based original position, so Shown(0) names the rows that are
            // left no matter how filtering moved them. Cells past the split count are left
            // untouched.
            G->SetCells(0, R + 1, QString::number(R + 1));
            for (Integer C = 0; C < Cells.size(); ++C)
                G->SetCells(C + 1, R + 1, Cells[C]);
        }
    }

    // Column C of the shown data rows, joined by blanks.
    String Shown(Integer C = 1) const
    {
        QStringList Texts;
        // Runs from the first non-fixed row up to the footers. Rows a filter takes out no longer
        // count in RowCount, which is why the tests also assert RowCount directly.
        for (Integer R = G->FixedRows(); R < G->RowCount() - G->FixedFooters(); ++R)
            Texts << G->Cells(C, R);
        return Texts.join(u' ');
    }

    // The number version of SetRows: column 0 gets the 1-based key, columns 1 and 2 get the row's
    // two texts.
    void SetNumberRows(const TNumberRows& Rows)
    {
        G->SetRowCount(Integer(Rows.size()) + 1);
        for (std::size_t R = 0; R < Rows.size(); ++R) {
            G->SetCells(0, Integer(R) + 1, QString::number(R + 1));
            G->SetCells(1, Integer(R) + 1, Rows[R].Text[0]);
            G->SetCells(2, Integer(R) + 1, Rows[R].Text[1]);
        }
    }

    // The shown data rows, each "key|text|text", below the header row (the
    // first row also while no data row is shown and its fixed count is
    // held); none where the grid shows the row that stands for none.
    std::vector<std::string> ShownRows() const
    {
        std::vector<std::string> Texts;
        // When NoRowShown reports the placeholder row, the expected list is empty. Without this
        // check the placeholder's cells would be read as a data row.
        if (G->NoRowShown())
            return Texts;
        // Starts at row 1, not at FixedRows, so a row held fixed while no data row is shown is
        // still listed, as the comment above describes.
        for (Integer R = 1; R < G->RowCount() - G->FixedFooters(); ++R)
            Texts.push_back((G->Cells(0, R) + u'|' + G->Cells(1, R) + u'|' + G->Cells(2, R)).toStdString());
        return Texts;
    }

    // The rows Pass lets through of those not hidden by index, as ShownRows gives them.
    static std::vector<std::string> RowsOf(const TNumberRows& Rows, const std::vector<bool>& ByIndex,
                                           const std::function<bool(const TNumberRow&)>& Pass)
    {
        // Writes each expected row as ShownRows does, with R + 1 as the key that SetNumberRows put
        // in column 0. Row order is kept, so the comparison also checks the order of the rows
        // shown.
        std::vector<std::string> Texts;
        for (std::size_t R = 0; R < Rows.size(); ++R)
            if (!ByIndex[R] && Pass(Rows[R]))
                Texts.push_back(
                    (QString::number(R + 1) + u'|' + Rows[R].Text[0] + u'|' + Rows[R].Text[1]).toStdString());
        return Texts;
    }

    // About one data row in eight hidden by index, from the bottom; which.
    std::vector<bool> HideRandomRowsByIndex(QRandomGenerator& Random, std::size_t Count)
    {
        // ByIndex[R] marks generated row R as hidden; RowsOf skips marked rows.
        std::vector<bool> ByIndex(Count);
        // Walking from the last row up, each hide touches only rows below those still to be
        // visited. R + 1 therefore keeps naming generated row R even where hiding moves the rows
        // beneath it.
        for (int R = int(Count) - 1; R >= 0; --R)
            if (Random.bounded(8) == 0) {
                G->HideRow(R + 1);
                ByIndex[std::size_t(R)] = true;
            }
        return ByIndex;
    }

    // Adds one condition to the grid's filter and returns it, so a test can go on to set its data
    // source, method, prefix or suffix. Column is narrowed to SmallInt, which the filter item
    // takes.
    TFilterData* AddCondition(Integer Column, const String& Condition, TFilterOperation Operation)
    {
        TFilterData* F = G->Filter()->Add();
        F->SetColumn(SmallInt(Column));
        F->SetCondition(Condition);
        F->SetOperation(Operation);
        return F;
    }

    // Members are destroyed in reverse order, so Watch, which refers to *G, goes before Form, the
    // grid's parent.
    std::unique_ptr<TForm> Form;
    TFilterGrid* G = nullptr;
    std::unique_ptr<TGridRowWatch> Watch;
};

} // namespace

// ---------------------------------------------------------------- the row test

TEST_F(ExGridFilterTest, ConditionsJoinByTheirOperation)
{
    // Column 1 passes "a" on rows 1 and 2; column 2 passes "x" on rows 1 and 3. AND leaves 1, OR 1
    // 2 3, XOR 2 3; with foNONE or foSHORT as the second join the second condition alone decides,
    // giving 1 3.
    SetRows({"a|x", "a|y", "b|x", "b|y"});
    struct TCase {
        TFilterOperation Second;
        const char* Rows;  // column 0 of the shown rows
    } Cases[] = {
        {foAND, "1"}, {foOR, "1 2 3"}, {foXOR, "2 3"}, {foNONE, "1 3"}, {foSHORT, "1 3"},
    };
    for (const TCase& Case : Cases) {
        // Clearing between cases keeps each case to exactly two conditions. Switching the filter
        // off at the end of a round brings all four rows back before the next case.
        G->Filter()->Clear();
        AddCondition(1, QStringLiteral("a"), foNONE);
        AddCondition(2, QStringLiteral("x"), Case.Second);
        G->SetFilterActive(true);
        EXPECT_EQ(Shown(0), QString::fromLatin1(Case.Rows)) << GetEnumName(Case.Second).toStdString();
        G->SetFilterActive(false);
        EXPECT_EQ(Shown(0), QStringLiteral("1 2 3 4"));
    }
}

TEST_F(ExGridFilterTest, AFailingShortConditionStopsTheTestButTheCustomFilterStillDecides)
{
    // Row 1 passes both conditions; row 2 fails the short first condition; row 3 fails it too but
    // is accepted by the handler.
    SetRows({"a|x", "b|x", "b|y"});
    AddCondition(1, QStringLiteral("a"), foSHORT);
    AddCondition(2, QStringLiteral("x"), foAND);
    Integer Column2Reads = 0;
    // Counts how often column 2's display text is read, which shows whether the second condition
    // was tested at all.
    G->OnGetDisplText = [&](TObject*, Integer ACol, Integer, String&) {
        if (ACol == 2)
            ++Column2Reads;
    };
    QList<Integer> Asked;
    // Asked once for every data row, including those that failed, and may set Accept. Row 3 fails
    // "a" yet stays, so the rows shown in column 2 are row 1's x and row 3's y.
    G->OnCustomFilter = [&](TObject*, Integer ARow, bool& Accept) {
        Asked << ARow;
        if (ARow == 3)
            Accept = true;
    };
    G->ApplyFilter();
    EXPECT_EQ(Column2Reads, 1) << "only the row passing the first condition reads column 2";
    EXPECT_EQ(Asked, (QList<Integer>{1, 2, 3}));
    EXPECT_EQ(Shown(2), QStringLiteral("x y"));
}

TEST_F(ExGridFilterTest, AHandlerThatChangesTheFilterMidwayLeavesThePassItsConditions)
{
    // The handler replaces the conditions while the first pass is on row 1. That pass still
    // applies "a" OR "x", hiding only row 4 (b|y). The next pass, after UnHideRowsAll brings every
    // row back, applies "zz" and hides them all.
    SetRows({"a|x", "b|x", "a|y", "b|y"});
    AddCondition(1, QStringLiteral("a"), foNONE);
    AddCondition(2, QStringLiteral("x"), foOR);
    G->OnCustomFilter = [&](TObject*, Integer ARow, bool&) {
        if (ARow == 1) {
            G->Filter()->Clear();
            AddCondition(1, QStringLiteral("zz"), foNONE);
        }
    };
    G->ApplyFilter();
    EXPECT_EQ(Shown(0), QStringLiteral("1 2 3"));
    G->OnCustomFilter = nullptr;
    G->UnHideRowsAll();
    G->ApplyFilter();
    EXPECT_EQ(Shown(0), QString()) << "the next pass reads the changed filter";
}

TEST_F(ExGridFilterTest, EachCellSourceGivesItsText)
{
    // Row 1 holds HTML in column 1 and row 2 in column 2. The display handler prefixes V to column
    // 1 only, so each data source sees a different text.
    SetRows({"<b>ab</b>|other", "zz|<i>q</i>"});
    G->OnGetDisplText = [](TObject*, Integer ACol, Integer, String& Value) {
        if (ACol == 1)
            Value = u'V' + Value;
    };
    G->CompareText = QStringLiteral("calc");
    struct TCase {
        TFilterCells Data;
        Integer Column;
        const char* Condition;
        const char* Rows;
    } Cases[] = {
        {fcNormal, 1, "<b>ab</b>", "1"},    {fcVirtual, 1, "V<b>ab</b>", "1"}, {fcStripHTML, 1, "Vab", "1"},
        {fcCalculated, 1, "calc", "1 2"},   {fcRow, -1, "AB</B>\r\nOTH", "1"}, {fcRow, 5, "<i>Q", "2"},
        {fcVirtual, 7, "", "1 2"},          {fcVirtual, 7, "*", "1 2"},        {fcVirtual, 7, "?*", ""},
    };
    for (const TCase& Case : Cases) {
        G->Filter()->Clear();
        TFilterData* F = AddCondition(Case.Column, QString::fromLatin1(Case.Condition), foNONE);
        F->SetData(Case.Data);
        F->SetMethod(fmLiteral);
        // Only the column-7 cases use wildcards, so they switch to expression matching; every
        // other case compares literally.
        if (Case.Column == 7)
            F->SetMethod(fmExpression);
        G->ApplyFilter();
        EXPECT_EQ(Shown(0), QString::fromLatin1(Case.Rows)) << GetEnumName(Case.Data).toStdString() << " "
                                                             << Case.Condition;
        // Each ApplyFilter stacks a level; taking it off brings every row back for the next case.
        G->RemoveLastFilter();
    }
}

TEST_F(ExGridFilterTest, PrefixSuffixLiteralAndWideCells)
{
    SetRows({" $100 ", "$20", "100 kg", "5 kg", "a*", "abc"});
    // Row 6's column 2 holds the wide form of "wide"; the last case shows an expression condition
    // matches it by its plain text.
    G->SetCells(2, 6, WideToCellText(QStringLiteral("wide")));
    struct TCase {
        const char* Prefix;
        const char* Suffix;
        TFilterMethod Method;
        Integer Column;
        const char* Condition;
        const char* Rows;
    } Cases[] = {
        {"$", "", fmExpression, 1, ">50", "1 5 6"},  // texts that are no numbers compare as texts
        {"", " kg", fmExpression, 1, ">50", "3 5 6"},  // a text shorter than the suffix keeps its end
        {"", "", fmLiteral, 1, "a*", "5"},
        {"", "", fmExpression, 1, "a*", "5 6"},
        {"", "", fmExpression, 2, "wide", "6"},
    };
    for (const TCase& Case : Cases) {
        G->Filter()->Clear();
        TFilterData* F = AddCondition(Case.Column, QString::fromLatin1(Case.Condition), foNONE);
        F->SetPrefix(QString::fromLatin1(Case.Prefix));
        F->SetSuffix(QString::fromLatin1(Case.Suffix));
        F->SetMethod(Case.Method);
        G->ApplyFilter();
        EXPECT_EQ(Shown(0), QString::fromLatin1(Case.Rows)) << Case.Prefix << Case.Suffix << " " << Case.Condition;
        G->RemoveLastFilter();
    }
}

// Empty conditions still stack a level yet hide nothing. A row condition that is empty hides every
// ordinary data row; node row 1 and summary row 5 stay.
TEST_F(ExGridFilterTest, EmptyConditionsHideNothingButAnEmptyRowConditionHidesEveryDataRow)
{
    SetRows({"a", "b", "c", "d", "e"});
    G->AddNode(1, 3);
    G->MarkSummaryRow(5);
    AddCondition(1, String(), foNONE);
    AddCondition(2, String(), foAND);
    G->ApplyFilter();
    EXPECT_EQ(G->RowCount(), 6);
    EXPECT_EQ(G->FilterLevel(), 1) << "a level even when nothing failed";
    G->RemoveLastFilter();

    G->Filter()->Clear();
    AddCondition(-1, String(), foNONE)->SetData(fcRow);
    G->SetFilterActive(true);
    EXPECT_EQ(Shown(), QStringLiteral("a e")) << "node and summary rows stay";
    G->SetFilterActive(false);
    // With normal-cells-only off, node and summary rows are filtered too and every data row goes.
    // FixedRowAlways then keeps one row, and that row remains fixed.
    G->SetFilterNormalCellsOnly(false);
    G->SetFixedRowAlways(true);
    G->SetFilterActive(true);
    EXPECT_EQ(G->RowCount(), 1);
    EXPECT_EQ(G->FixedRows(), 1);
    G->SetFilterActive(false);
    EXPECT_EQ(Shown(), QStringLiteral("a b c d e"));
}

TEST_F(ExGridFilterTest, FilterRowHidesOneFailingRow)
{
    // FilterRow tests only the row it names; row 3 is never tested. So of the rows given, only "b"
    // fails "!b" and is hidden.
    SetRows({"a", "b", "c"});
    AddCondition(1, QStringLiteral("!b"), foNONE);
    G->FilterRow(1);
    G->FilterRow(2);
    EXPECT_EQ(Shown(), QStringLiteral("a c"));
    EXPECT_EQ(G->NumHiddenRows(), 1);
}

TEST_F(ExGridFilterTest, ProgressIsReportedPerTestedRowAndAtTheEnd)
{
    SetRows({"a", "b", "c"});
    AddCondition(1, QStringLiteral("b"), foNONE);
    // One report per tested row, rounded from row / count * 100 (1/3 gives 33, 2/3 gives 67, 3/3
    // gives 100), then a final 100 once the pass ends.
    QList<SmallInt> Progress;
    G->OnFilterProgress = [&](TObject*, SmallInt Value) { Progress << Value; };
    G->ApplyFilter();
    EXPECT_EQ(Progress, (QList<SmallInt>{33, 67, 100, 100}));
}

// Generated grids of numbers in columns 1 and 2, some rows hidden by index,
// one or two number conditions: the rows shown are, in order and with their
// cells, the rows not hidden whose numbers pass as plain comparisons of
// doubles say, under either decimal separator; switched off, every row not
// hidden is back. The numbers come plain, signed, with blanks around and
// with more digits than a double holds exactly. The seed is printed;
// CFG_FILTER_GRID_SEED and CFG_FILTER_GRID_ROUNDS run others by hand.
TEST_F(ExGridFilterTest, NumberConditionsShowTheRowsWhoseNumbersPassAsComparedNumbers)
{
    bool Ok = false;
    const quint32 Given = qEnvironmentVariable("CFG_FILTER_GRID_SEED").toUInt(&Ok);
    // An unset or unreadable seed variable falls back to the built-in seed, so every run repeats
    // the same grids.
    const quint32 Seed = Ok ? Given : 20261215;
    // Ok is reused here: from now on it tells whether a round count was given. When it was not,
    // the loop below runs 120 rounds.
    const int Rounds = qEnvironmentVariableIntValue("CFG_FILTER_GRID_ROUNDS", &Ok);
    std::printf("NumberConditionsShowTheRowsWhoseNumbersPass: seed %u (CFG_FILTER_GRID_SEED, CFG_FILTER_GRID_ROUNDS)\n",
                Seed);
    QRandomGenerator Random(Seed);
    TScopedFormatSettings Locale;
    for (int Round = 0; Round < (Ok ? Rounds : 120); ++Round) {
        // Odd rounds switch to a comma decimal with a point for thousands; even rounds use the
        // point. Both separators are swapped together so they never match.
        const bool Comma = Round % 2 == 1;
        Locale->DecimalSeparator = Comma ? u',' : u'.';
        Locale->ThousandSeparator = Comma ? u'.' : u',';
        // At least one row; every tenth round draws up to 400 rows, the others up to 40, so some
        // grids are large and most are quick.
        const TNumberRows Rows = RandomNumberRows(Random, 1 + int(Random.bounded(Round % 10 == 0 ? 400 : 40)));
        SetNumberRows(Rows);
        std::vector<bool> ByIndex = HideRandomRowsByIndex(Random, Rows.size());
        G->Filter()->Clear();
        // Both conditions are drawn every round, so the random sequence, and with it every later
        // round, does not depend on whether the second is used.
        const TNumberCondition First = RandomNumberCondition(Random, Rows), Second = RandomNumberCondition(Random, Rows);
        const bool Two = Random.bounded(2) == 0;
        const TFilterOperation Join = Random.bounded(2) == 0 ? foAND : foOR;
        AddCondition(First.Column, First.Text(), foNONE);
        if (Two)
            AddCondition(Second.Column, Second.Text(), Join);
        // Names the conditions, the round and the seed, so a failing round can be rerun by hand.
        const std::string Case = (First.Text() + (Two ? (Join == foAND ? " and " : " or ") + Second.Text() : "") +
                                  ", round " + QString::number(Round) + ", seed " + QString::number(Seed))
                                     .toStdString();
        auto Passes = [&](const TNumberRow& Row) {
            const bool A = First.Passes(Row), B = Second.Passes(Row);
            // The expected result of one or two conditions, joined by the same AND or OR the grid
            // was given.
            return !Two ? A : Join == foAND ? A && B : A || B;
        };
        G->SetFilterActive(true);
        // ASSERT ends the test at the first wrong round, keeping one clear message instead of a
        // cascade.
        ASSERT_EQ(ShownRows(), RowsOf(Rows, ByIndex, Passes)) << Case;
        // Rows hidden by index are of level 0: the first level switched
        // off brings them back with its own.
        if (G->FilterLevel() == 1)
            std::fill(ByIndex.begin(), ByIndex.end(), false);
        G->SetFilterActive(false);
        // After the level is switched off, every row not hidden by index is expected back. When
        // this was the first level, the hidden-by-index rows return too, and ByIndex was cleared
        // above to expect them.
        ASSERT_EQ(ShownRows(), RowsOf(Rows, ByIndex, [](const TNumberRow&) { return true; })) << Case;
        // Starts the next round from a grid with no hidden row; SetNumberRows then resizes it.
        G->UnHideRowsAll();
    }
}

// A cell of the generated edge grids: a number, the condition's bound
// itself, or a text no plain number reads as.
String RandomEdgeCell(QRandomGenerator& Random, const String& Bound)
{
    // Texts that do not read as a plain number: empty, blank, letters after digits, lone signs or
    // separators, a separator at one end only, two separators, an exponent, a doubled sign.
    static const char* const NoNumbers[] = {"", " ", "abc", "12a", "-", "+", ".", "5.", ".5", "1.2.3", "1e5", "--3"};
    // A quarter of the cells are the bound itself, a quarter are non-number texts, and half are
    // random numbers.
    switch (Random.bounded(4)) {
    case 0: return Bound;
    // The swap is applied to these texts as well, so under a comma "5." becomes "5," and "1.2.3"
    // becomes "1,2,3", keeping them ill-formed in the separator in use.
    case 1: return WithDecimalSeparator(QString::fromLatin1(NoNumbers[Random.bounded(quint32(std::size(NoNumbers)))]));
    default: return RandomNumberCell(Random).first;
    }
}

// Generated grids of up to 300 rows with cells of numbers, of a
// condition's bound itself and of texts no plain number reads as (empty,
// blank, letters, lone signs and separators), some with cell properties,
// some rows hidden by index before: the pass over the rows shows the rows
// not hidden whose texts pass the conditions as the test of one text
// (MatchFilterCondition) says. The seed is printed; CFG_TEST_SEED runs another.
TEST_F(ExGridFilterTest, APassOverManyRowsShowsTheRowsWhoseTextsPassTheTestOfOneText)
{
    bool Ok = false;
    const quint32 Given = qEnvironmentVariable("CFG_TEST_SEED").toUInt(&Ok);
    const quint32 Seed = Ok ? Given : 20261216;
    std::printf("APassOverManyRowsShowsTheRowsWhoseTextsPassTheTestOfOneText: seed %u (CFG_TEST_SEED)\n", Seed);
    QRandomGenerator Random(Seed);
    TScopedFormatSettings Locale;
    for (int Round = 0; Round < 60; ++Round) {
        const bool Comma = Round % 2 == 1;
        Locale->DecimalSeparator = Comma ? u',' : u'.';
        Locale->ThousandSeparator = Comma ? u'.' : u',';
        // Built empty, so every Number is zero. When RandomNumberCondition takes an operand from a
        // row, it gets 0, written "0.00" or "0,00".
        TNumberRows Rows(1 + Random.bounded(300u));
        const TNumberCondition First = RandomNumberCondition(Random, Rows), Second = RandomNumberCondition(Random, Rows);
        const bool Two = Random.bounded(2) == 0;
        const TFilterOperation Join = Random.bounded(2) == 0 ? foAND : foOR;
        for (TNumberRow& Row : Rows)
            for (int C = 0; C < 2; ++C)
                Row.Text[C] = RandomEdgeCell(Random, (C == First.Column - 1 ? First : Second).Operand);
        // Drops the previous round's cell properties so each round sets its own.
        G->FreeAllCellProperties();
        SetNumberRows(Rows);
        for (std::size_t R = 0; R < Rows.size(); ++R)
            if (Random.bounded(10) == 0)
                G->CellProperties(1 + Integer(Random.bounded(2)), Integer(R) + 1);
        std::vector<bool> ByIndex = HideRandomRowsByIndex(Random, Rows.size());
        G->Filter()->Clear();
        // The first condition's case setting is used for both expected tests.
        const bool CaseSensitive = AddCondition(First.Column, First.Text(), foNONE)->CaseSensitive();
        if (Two)
            AddCondition(Second.Column, Second.Text(), Join);
        const std::string Case = (First.Text() + (Two ? (Join == foAND ? " and " : " or ") + Second.Text() : "") +
                                  ", round " + QString::number(Round) + ", seed " + QString::number(Seed))
                                     .toStdString();
        auto TextPasses = [&](const TNumberCondition& Condition, const TNumberRow& Row) {
            // The expected test trims the cell, as the filter does, and asks the single-text
            // matcher, so the pass over the rows must agree with it row by row.
            return MatchFilterCondition(Condition.Text(), Trim(Row.Text[Condition.Column - 1]), CaseSensitive);
        };
        auto Passes = [&](const TNumberRow& Row) {
            const bool A = TextPasses(First, Row), B = TextPasses(Second, Row);
            return !Two ? A : Join == foAND ? A && B : A || B;
        };
        G->SetFilterActive(true);
        ASSERT_EQ(ShownRows(), RowsOf(Rows, ByIndex, Passes)) << Case;
        // Only the shown rows are checked here; switching off and UnHideRowsAll restore the grid
        // for the next round.
        G->SetFilterActive(false);
        G->UnHideRowsAll();
    }
}

// ---------------------------------------------------------------- levels

TEST_F(ExGridFilterTest, LevelsStackAndComeBackOneByOne)
{
    using gridrowcheck::TCall;
    SetRows({"a1", "a2", "b1", "b2", "c1"});
    Watch->TakeRows();
    // "a*|b*" keeps the four rows starting with a or b. The watch checks after each call that the
    // rows were kept in place.
    AddCondition(1, QStringLiteral("a*|b*"), foNONE);
    G->SetFilterActive(true);
    Watch->Kept(TCall::InPlace, "FilterActive true");
    EXPECT_EQ(Shown(), QStringLiteral("a1 a2 b1 b2"));
    EXPECT_EQ(G->TopRow(), 1);
    G->SetFilterActive(false);
    Watch->Kept(TCall::InPlace, "FilterActive false");
    EXPECT_EQ(Shown(), QStringLiteral("a1 a2 b1 b2 c1"));
    // Switching off brings the rows back but does not lower FilterLevel. The next activation
    // stacks level 2 on top of it.
    EXPECT_EQ(G->FilterLevel(), 1) << "switching off keeps the counter";

    G->SetFilterActive(true);
    // The activation above made level 2 ("a*|b*"); these two applies add level 3 ("*1": a1 b1) and
    // level 4 ("a*": a1).
    G->Filter()->Items(0)->SetCondition(QStringLiteral("*1"));
    G->ApplyFilter();
    G->Filter()->Items(0)->SetCondition(QStringLiteral("a*"));
    G->ApplyFilter();
    Watch->Kept(TCall::InPlace, "ApplyFilter");
    EXPECT_EQ(Shown(), QStringLiteral("a1"));
    EXPECT_EQ(G->FilterLevel(), 4);
    // Each removal drops the top level and brings back its rows. It returns true only while a
    // level above the first remains: 4 to 3 and 3 to 2 give true, 2 to 1, 1 to 0 and 0 give false.
    EXPECT_TRUE(G->RemoveLastFilter());
    Watch->Kept(TCall::InPlace, "RemoveLastFilter");
    EXPECT_EQ(Shown(), QStringLiteral("a1 b1"));
    EXPECT_TRUE(G->RemoveLastFilter());
    EXPECT_EQ(Shown(), QStringLiteral("a1 a2 b1 b2"));
    EXPECT_FALSE(G->RemoveLastFilter()) << "one level left";
    EXPECT_EQ(Shown(), QStringLiteral("a1 a2 b1 b2 c1"));
    EXPECT_FALSE(G->RemoveLastFilter());
    EXPECT_EQ(G->FilterLevel(), 0);
    EXPECT_FALSE(G->RemoveLastFilter()) << "no level";

    // Two levels of "a*" are stacked so RemoveAllFilters has more than one to unwind.
    G->ApplyFilter();
    G->ApplyFilter();
    G->RemoveAllFilters();
    Watch->Kept(TCall::InPlace, "RemoveAllFilters");
    EXPECT_EQ(Shown(), QStringLiteral("a1 a2 b1 b2 c1"));
    EXPECT_EQ(G->FilterLevel(), 0);
    EXPECT_EQ(G->Filter()->Count(), 1) << "unwinding keeps the conditions";
    G->RemoveAllFilters();
    EXPECT_EQ(G->Filter()->Count(), 0) << "without a level the conditions go";
}

TEST_F(ExGridFilterTest, TheFixedRowsComeBackWhenEveryRowWasFilteredOut)
{
    // "zzz" fails both rows, leaving only the header. Switching off restores the header as the one
    // fixed row and both data rows below it.
    SetRows({"a", "b"});
    Watch->TakeRows();
    AddCondition(1, QStringLiteral("zzz"), foNONE);
    G->SetFilterActive(true);
    Watch->Kept(gridrowcheck::TCall::InPlace, "FilterActive true");
    EXPECT_EQ(G->RowCount(), 1);
    G->SetFilterActive(false);
    Watch->Kept(gridrowcheck::TCall::InPlace, "FilterActive false");
    EXPECT_EQ(G->FixedRows(), 1);
    EXPECT_EQ(Shown(), QStringLiteral("a b"));
}

// ---------------------------------------------------------------- narrowing

TEST_F(ExGridFilterTest, NarrowingStacksALevelPerCharacterAndGoesBackOne)
{
    SetRows({"abc", "abd", "ax", "b", "xabc", "y"});
    // Narrowing matches the typed text anywhere in the cell: "a" keeps abc, abd, ax and xabc.
    G->NarrowDown(QStringLiteral("a"), 1);
    EXPECT_EQ(Shown(), QStringLiteral("abc abd ax xabc"));
    G->NarrowDown(QStringLiteral("ab"), 1);
    G->NarrowDown(QStringLiteral("abc"), 1);
    EXPECT_EQ(Shown(), QStringLiteral("abc xabc"));
    EXPECT_EQ(G->FilterLevel(), 3);
    // Going back one character drops one level rather than filtering again.
    G->NarrowDown(QStringLiteral("ab"), 1);
    EXPECT_EQ(Shown(), QStringLiteral("abc abd xabc")) << "exactly the third step's rows";
    EXPECT_EQ(G->FilterLevel(), 2);
    // "x" does not extend "ab", so the old levels go and one level with the single condition "*x*"
    // replaces them.
    G->NarrowDown(QStringLiteral("x"), 1);
    EXPECT_EQ(Shown(), QStringLiteral("ax xabc"));
    EXPECT_EQ(G->FilterLevel(), 1);
    ASSERT_EQ(G->Filter()->Count(), 1);
    EXPECT_EQ(G->Filter()->Items(0)->Condition(), QStringLiteral("*x*"));
    EXPECT_FALSE(G->Filter()->Items(0)->CaseSensitive());
    // Empty text unwinds every level and leaves no hidden row.
    G->NarrowDown(String(), 1);
    EXPECT_EQ(Shown(), QStringLiteral("abc abd ax b xabc y"));
    EXPECT_EQ(G->FilterLevel(), 0);
    EXPECT_EQ(G->NumHiddenRows(), 0);
}

// A fixed count asked while a narrowing shows no data row is kept for when
// the rows come back (narrowing keeps one row that is not fixed, as
// FixedRowAlways does), one asked while it shows rows stays when the levels
// go; without FixedRowAlways a filter that shows no data row refuses it with
// the grid's error.
TEST_F(ExGridFilterTest, AFixedCountAskedWhileNarrowedComesBackWithTheRows)
{
    SetRows({"abc", "abd", "ax", "b"});
    // "z" matches nothing, so only one row is left. The fixed count asked next cannot apply yet
    // and is held.
    G->NarrowDown(QStringLiteral("z"), 1);
    ASSERT_EQ(G->RowCount(), 1);
    G->SetFixedRows(2);
    EXPECT_EQ(G->FixedRows(), 1) << "one row, not fixed";
    G->NarrowDown(String(), 1);
    EXPECT_EQ(G->FixedRows(), 2);
    // With two fixed rows back, Shown starts at row 2, so "abc" no longer counts as a data row.
    EXPECT_EQ(Shown(), QStringLiteral("abd ax b"));

    G->NarrowDown(QStringLiteral("a"), 1);
    G->NarrowDown(QStringLiteral("ab"), 1);
    // Asked while rows are shown, this count applies at once; going back a level and clearing keep
    // it.
    G->SetFixedRows(1);
    G->NarrowDown(QStringLiteral("a"), 1);
    EXPECT_EQ(G->FixedRows(), 1);
    G->NarrowDown(String(), 1);
    EXPECT_EQ(G->FixedRows(), 1);
    EXPECT_EQ(Shown(), QStringLiteral("abc abd ax b"));

    // Without FixedRowAlways the lone row is still fixed, but a count of 2 cannot be held and
    // raises the grid's error; switching off leaves the count at 1.
    G->SetFixedRowAlways(false);
    AddCondition(1, QStringLiteral("zzz"), foNONE);
    G->SetFilterActive(true);
    ASSERT_EQ(G->RowCount(), 1);
    EXPECT_THROW(G->SetFixedRows(2), EInvalidGridOperation);
    G->SetFilterActive(false);
    EXPECT_EQ(G->FixedRows(), 1);
    EXPECT_EQ(Shown(), QStringLiteral("abc abd ax b"));
}

// Every data row removed under two fixed rows, a filter, a narrowing (which
// sets FixedRowAlways while the rows cannot carry the count) and the levels
// taken away: the count asked comes back with the rows.
TEST_F(ExGridFilterTest, TheCountHeldThroughANarrowingOverNoDataRowComesBack)
{
    // Four rows with two fixed, the header and "a". RemoveRows then takes b and c, leaving two
    // rows, both fixed.
    SetRows({"a", "b", "c"});
    G->SetFixedRows(2);
    G->RemoveRows(2, G->RowCount() - 2);
    AddCondition(1, QStringLiteral("a"), foNONE);
    G->SetFilterActive(true);
    // Not one character on the last narrowing: the levels go first.
    G->NarrowDown(QStringLiteral("ab"), 1);
    G->RemoveAllFilters();
    EXPECT_EQ(G->FixedRows(), 1) << "two rows keep one that is not fixed";
    // Adding rows again lets the held count of 2 apply.
    G->SetRowCount(5);
    EXPECT_EQ(G->FixedRows(), 2);
}

TEST_F(ExGridFilterTest, NarrowingOnTheRowOrWithABlank)
{
    SetRows({"k|xa by", "k|ab", "A B|z", "q|Q"});
    // A condition with a blank is quoted, so the blank is matched as part of the text. Among
    // column 2's texts only "xa by" contains "a b".
    G->NarrowDown(QStringLiteral("a b"), 2);
    EXPECT_EQ(G->Filter()->Items(0)->Condition(), QStringLiteral("\"*a b*\""));
    EXPECT_EQ(Shown(2), QStringLiteral("xa by"));
    // Column -1 narrows over the whole row. Row 3's "A B" in column 1 matches without case, so its
    // column-2 text "z" is shown too.
    G->NarrowDown(QStringLiteral("a b"), -1);
    EXPECT_EQ(Shown(2), QStringLiteral("xa by z")) << "anywhere in the row, without case";
    EXPECT_EQ(G->Filter()->Items(0)->Data(), fcRow);
}

TEST_F(ExGridFilterTest, NarrowingOutsideTheColumnsOrClearingWithoutALevelChangesNothing)
{
    // Row 2 is hidden by hand. Column 3 is past the three columns and -2 is not the row, so
    // neither narrowing adds a condition.
    SetRows({"a", "b", "c"});
    G->HideRow(2);
    G->NarrowDown(QStringLiteral("a"), 3);
    G->NarrowDown(QStringLiteral("a"), -2);
    EXPECT_EQ(G->Filter()->Count(), 0);
    G->NarrowDown(String(), 1);
    EXPECT_EQ(G->NumHiddenRows(), 1) << "a row hidden without filtering stays hidden";
    EXPECT_EQ(Shown(), QStringLiteral("a c"));
}

// ---------------------------------------------------------------- drop-down choices

namespace {

// Column 1 holds b, a, "c b", b, a: duplicates and a value with a blank. FilterDropDownAuto lets
// the grid build the list from the cells.
class ExGridFilterDropDownTest : public ExGridFilterTest {
protected:
    ExGridFilterDropDownTest()
    {
        SetRows({"b", "a", "c b", "b", "a"});
        G->SetFilterDropDownAuto(true);
    }
    // The column's list as the grid's mouse handling fills it.
    void Open(Integer Column, TCustomListBox* List)
    {
        // Sets the open column as the grid's mouse handling would, builds the grid's filter list
        // for the column and copies it into the list shown.
        G->FFilterCol = Column;
        G->GetFilterList(Column, G->FilterList());
        List->Items()->Assign(G->FilterList());
    }
};

} // namespace

TEST_F(ExGridFilterDropDownTest, ChoosingAnEntryFiltersTheColumnAndAllShowsEveryRow)
{
    Integer Done = 0;
    G->OnFilterDone = [&](TObject*) { ++Done; };
    Open(1, G->FDropList);
    QStringList Entries;
    for (Integer I = 0; I < G->FilterList()->Count(); ++I)
        Entries << G->FilterList()->Strings(I);
    // "(All)" comes first, then the distinct values in sorted order. A value with a blank carries
    // its quoted condition after "=".
    EXPECT_EQ(Entries, (QStringList{"(All)", "a", "b", "c b=\"c b\""}));
    // The current row is 5 before choosing; filtering leaves two rows, and the grid moves the
    // current row to the first data row.
    G->SetRow(5);
    G->FilterDropListSelect(G->FDropList, 2);
    EXPECT_EQ(Shown(), QStringLiteral("b b"));
    EXPECT_EQ(G->Row(), 1);
    // Choosing closes the drop-down, so no column is open any more, and the done event fires once
    // per choice.
    EXPECT_EQ(G->FFilterCol, -1);
    EXPECT_EQ(Done, 1);
    EXPECT_TRUE(G->Filter()->HasFilter(1));

    Open(1, G->FDropList);
    G->FilterDropListSelect(G->FDropList, 3);
    EXPECT_EQ(Shown(), QStringLiteral("c b")) << "the quoted value with its blank";

    Open(1, G->FDropList);
    // Entry 0, "(All)", removes the column's condition and shows all five rows. The done count
    // reaches 3 after three choices.
    G->FilterDropListSelect(G->FDropList, 0);
    EXPECT_EQ(Shown(), QStringLiteral("b a c b b a"));
    EXPECT_FALSE(G->Filter()->HasFilter(1));
    EXPECT_EQ(Done, 3);
}

TEST_F(ExGridFilterDropDownTest, TheSelectEventMayChangeTheConditionAndWithoutAutoUpdateNothingIsApplied)
{
    // The handler gets the column, the entry's index and its name, and may replace the condition.
    // "a|c*" keeps the two a rows and "c b".
    G->OnFilterSelect = [](TObject*, Integer Column, Integer ItemIndex, const String& Name, String& Condition) {
        EXPECT_EQ(Column, 1);
        EXPECT_EQ(ItemIndex, 1);
        EXPECT_EQ(Name, QStringLiteral("a"));
        Condition = QStringLiteral("a|c*");
    };
    Open(1, G->FDropList);
    G->FilterDropListSelect(G->FDropList, 1);
    EXPECT_EQ(Shown(), QStringLiteral("a c b a"));

    G->OnFilterSelect = nullptr;
    G->SetFilterActive(false);
    // With auto update off, choosing stores "b" as the column's condition but leaves every row
    // shown.
    G->SetAutoFilterUpdate(false);
    Open(1, G->FDropList);
    G->FilterDropListSelect(G->FDropList, 2);
    EXPECT_EQ(G->Filter()->GetColFilter(1)->Condition(), QStringLiteral("b"));
    EXPECT_EQ(Shown(), QStringLiteral("b a c b b a"));
}

TEST_F(ExGridFilterDropDownTest, ChoicesOutsideTheListOrColumnsOnlyCloseTheDropDown)
{
    // An entry past the list's four, the index -1, the column -1 and column 3 past the columns.
    // Each choice only closes the drop-down and changes neither conditions nor rows.
    const std::pair<Integer, Integer> Choices[] = {{1, 9}, {1, -1}, {-1, 1}, {3, 1}};
    for (const auto& [Column, Index] : Choices) {
        Open(1, G->FDropList);
        G->FFilterCol = Column;
        G->FilterDropListSelect(G->FDropList, Index);
        EXPECT_EQ(G->FFilterCol, -1);
        EXPECT_EQ(G->Filter()->Count(), 0);
        EXPECT_EQ(G->RowCount(), 6);
    }
}

TEST_F(ExGridFilterDropDownTest, CheckedEntriesJoinByOrAndNoneShowsEveryRow)
{
    // Entries 1 ("a") and 3 ("c b") are checked. Each checked entry becomes one condition: the
    // first joined with foNONE, later ones with foOR, and the blank-containing value quoted.
    TDropCheckList* List = G->FDropCheckList;
    Open(1, List);
    QList<Integer> Reported;
    G->OnFilterCheck = [&](TObject*, Integer, Integer ItemIndex, const String&, String&, TCheckListBox* CheckList) {
        EXPECT_EQ(CheckList, List);
        Reported << ItemIndex;
    };
    List->SetChecked(1, true);
    List->SetChecked(3, true);
    // The index -1 applies the check marks as they stand. The check handler reports the checked
    // entries in list order, and the list stays open afterwards.
    G->FilterCheckListDone(List, -1);
    ASSERT_EQ(G->Filter()->Count(), 2);
    EXPECT_EQ(G->Filter()->Items(0)->Operation(), foNONE);
    EXPECT_EQ(G->Filter()->Items(1)->Operation(), foOR);
    EXPECT_EQ(G->Filter()->Items(1)->Condition(), QStringLiteral("\"c b\""));
    EXPECT_EQ(Shown(), QStringLiteral("a c b a"));
    EXPECT_EQ(Reported, (QList<Integer>{1, 3}));
    EXPECT_EQ(G->FFilterCol, 1) << "the list stays open while checking";

    // With no entry checked, the column's conditions go and every row is shown.
    List->SetChecked(1, false);
    List->SetChecked(3, false);
    G->FilterCheckListDone(List, -1);
    EXPECT_EQ(G->Filter()->Count(), 0);
    EXPECT_EQ(Shown(), QStringLiteral("b a c b b a"));
}

TEST_F(ExGridFilterDropDownTest, ToggledCheckMarksReportToTheGrid)
{
    TDropCheckList* List = G->FDropCheckList;
    Open(1, List);
    // Checking item 2 ("b") directly on the list widget reaches the grid and filters without an
    // explicit done call.
    List->ListWidget()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(Shown(), QStringLiteral("b b"));
}

TEST_F(ExGridFilterDropDownTest, TheSingleListReportsOnEnterAndOnAReleaseAndHidesItself)
{
    TDropList* List = G->FDropList;
    Form->Show();
    // The form is shown and made active so the list can take focus and receive the key.
    QApplication::setActiveWindow(Form->Handle());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Handle()));
    Open(1, List);
    List->SetBounds(10, 10, 120, 100);
    List->SetVisible(true);
    List->SetFocus();
    List->SetItemIndex(1);
    // Return on entry 1 ("a") applies it and hides the list. A left click on entry 2 below does
    // the same for "b".
    QTest::keyClick(List->ListWidget(), Qt::Key_Return);
    EXPECT_FALSE(List->Visible());
    EXPECT_EQ(Shown(), QStringLiteral("a a"));

    Open(1, List);
    List->SetVisible(true);
    QListWidget* Widget = List->ListWidget();
    QTest::mouseClick(Widget->viewport(), Qt::LeftButton, {}, Widget->visualItemRect(Widget->item(2)).center());
    EXPECT_FALSE(List->Visible());
    EXPECT_EQ(Shown(), QStringLiteral("b b"));
}

TEST_F(ExGridFilterDropDownTest, CancelModeHidesAListOnlyWithTheMouseOutside)
{
    Form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Handle()));
    for (TCustomListBox* List : {static_cast<TCustomListBox*>(G->FDropList),
                                 static_cast<TCustomListBox*>(G->FDropCheckList)}) {
        Open(1, List);
        List->SetBounds(10, 10, 120, 100);
        List->SetVisible(true);
        // The cursor is placed inside the list's bounds; cancel mode then leaves the list open and
        // its column set.
        QCursor::setPos(List->ClientToScreen(TPoint(20, 20)).X, List->ClientToScreen(TPoint(20, 20)).Y);
        List->Perform(WM_CANCELMODE);
        EXPECT_TRUE(List->Visible());
        EXPECT_EQ(G->FFilterCol, 1);
        // Placed at x 300, outside the list's width of 120, cancel mode hides the list and clears
        // the open column. The loop repeats this for the single list and the check list.
        QCursor::setPos(List->ClientToScreen(TPoint(300, 20)).X, List->ClientToScreen(TPoint(300, 20)).Y);
        List->Perform(WM_CANCELMODE);
        EXPECT_FALSE(List->Visible());
        EXPECT_EQ(G->FFilterCol, -1);
    }
}

TEST_F(ExGridFilterDropDownTest, TheDropDownRowMustBeAFixedRow)
{
    // With two fixed rows, only rows 0 and 1 are fixed. Row 1 is accepted; row 2 is not fixed, so
    // the drop-down row stays 1.
    G->SetFixedRows(2);
    G->SetFilterDropDownRow(1);
    G->SetFilterDropDownRow(2);
    EXPECT_EQ(G->FilterDropDownRow(), 1);
}

// ---------------------------------------------------------------- TNoActiveForm

TEST(NoActiveFormTest, ShowsTranslucentWithoutTakingTheActivation)
{
    TForm Main(nullptr);
    Main.Show();
    QApplication::setActiveWindow(Main.Handle());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.Handle()));
    // Checks the window's flags and opacity before it is shown, then that showing it leaves the
    // main form the active window.
    TNoActiveForm Picture(nullptr);
    const Qt::WindowFlags Flags = Picture.Handle()->windowFlags();
    EXPECT_EQ(Flags & Qt::WindowType_Mask, Qt::ToolTip);
    EXPECT_TRUE(Flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(Picture.Handle()->testAttribute(Qt::WA_ShowWithoutActivating));
    // 192 of 255 steps of opacity, within 0.01.
    EXPECT_NEAR(Picture.Handle()->windowOpacity(), 192 / 255.0, 0.01);
    Picture.SetBounds(20, 20, 50, 30);
    Picture.Show();
    QApplication::processEvents();
    EXPECT_TRUE(Picture.Handle()->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), Main.Handle());
}

} // namespace ex_grid_filter_test
