// The floating footer's row through every call that hides, narrows,
// filters or brings rows back and through new row counts: the footer's row
// stays the last row with its texts, calculation kinds and calculated
// values, and every row comes back as it was, also rows hidden before the
// footer showed; no swap or move takes the footer's row. The calls are the
// grid's functions that change the row count or hide or show rows; a source
// check finds them, so that a new one joins the table.
// Suites: ExGridFooterRow.
#include "grid/control/ExGridTestForm.h"

#include "common/GridRowCheck.h"
#include "common/TestPaths.h"
#include "grid/control/ExGrid_FilterLists.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ex_grid_footer_row_test {

namespace {

class TFooterGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    using TExStringGrid::FDropCheckList;
    using TExStringGrid::FDropList;
    using TExStringGrid::FFilterCol;
    using TExStringGrid::FilterCheckListDone;
    using TExStringGrid::FilterDropListSelect;
    using TExStringGrid::HasNodes;
};

constexpr Integer Rows = 10;

// Ten rows of four columns, one fixed: column 0 keys each row ("r3"),
// column 1 holds "a" or "b" (even and odd rows), column 2 the row's number,
// column 3 "x3".
void FillRows(TExStringGrid& G)
{
    G.SetColCount(4);
    G.SetRowCount(Rows);
    G.SetFixedRows(1);
    for (Integer R = 0; R < Rows; ++R) {
        G.SetCells(0, R, QStringLiteral("r%1").arg(R));
        G.SetCells(1, R, QLatin1String(R % 2 ? "b" : "a"));
        G.SetCells(2, R, QString::number(R));
        G.SetCells(3, R, QStringLiteral("x%1").arg(R));
    }
}

// The footer shown over the last shown row: "Total" and "F1", the sum of
// column 2 and the count in column 3.
void ShowFooter(TExStringGrid& G, TFooterStyle Style)
{
    TFloatingFooter& F = *G.FloatingFooter();
    F.SetFooterStyle(Style);
    F.SetVisible(true);
    const Integer Last = G.RowCount() - 1;
    G.SetCells(0, Last, QStringLiteral("Total"));
    G.SetCells(1, Last, QStringLiteral("F1"));
    F.SetColumnCalc(2, acSUM);
    F.SetColumnCalc(3, acCOUNT);
}

// The last row's cells, each with its calculation kind ("10.00=1").
QStringList FooterCells(TExStringGrid& G)
{
    const Integer Last = G.RowCount() - 1;
    TFloatingFooter& F = *G.FloatingFooter();
    QStringList Cells;
    for (Integer C = 0; C < G.AllColCount(); ++C)
        Cells << G.Cells(C, Last) + QStringLiteral("=%1").arg(int(F.GetColumnCalc(C)));
    return Cells;
}

std::string FooterRow(TExStringGrid& G)
{
    return FooterCells(G).join(QStringLiteral(" | ")).toStdString();
}

std::string ShownKeys(TExStringGrid& G)
{
    QStringList Keys;
    for (Integer R = 0; R < G.RowCount(); ++R)
        Keys << G.Cells(0, R);
    return Keys.join(u' ').toStdString();
}

// Each row's cells (calculation kinds with them) by its key, shown or
// hidden.
std::map<std::string, std::string> RowsByKey(TExStringGrid& G)
{
    std::map<std::string, std::string> Held;
    for (const gridrowcheck::TRowImage& Row : gridrowcheck::RowImages(G))
        Held[Row.Cells.value(0).toStdString()] = Row.Cells.join(u'|').toStdString();
    return Held;
}

std::string Faults(TExStringGrid& G)
{
    return gridrowcheck::Faults(G).join(QStringLiteral("; ")).toStdString();
}

// A call of the grid's, or a run of them.
using TCalls = std::function<void(TFooterGrid&)>;

// The column's drop-down list open, as the grid's mouse handling fills it.
void OpenFilterList(TFooterGrid& G, TCustomListBox* List)
{
    G.SetFilterDropDownAuto(true);
    G.FFilterCol = 1;
    G.GetFilterList(1, G.FilterList());
    List->Items()->Assign(G.FilterList());
}

void AddFilter(TExStringGrid& G, Integer Column, const String& Condition)
{
    TFilterData* F = G.Filter()->Add();
    F->SetColumn(SmallInt(Column));
    F->SetCondition(Condition);
}

TIntList* ListOf(std::initializer_list<Integer> Rows)
{
    static TIntList List(0, 0);
    List.Clear();
    for (const Integer R : Rows)
        List.Add(R);
    return &List;
}

// One way rows go and come back: what it does before the footer shows (rows
// hidden then come back before the footer's row), how it hides or lowers,
// how the rows come back, the keys then shown, and the grid's functions it
// runs through (the source check's names).
struct TPath {
    const char* Name;
    TCalls Before;
    TCalls Hide;
    TCalls Back;
    std::string ShownAtEnd;
    std::vector<const char*> Reaches;
    // Rows are hidden, and the calculated values stay (the footer counts
    // hidden rows); a lower count sums fewer rows.
    bool Hides = true;
    TFooterStyle Style = fsFixedLastRow;
};

const std::string EveryRow = "r0 r1 r2 r3 r4 r5 r6 r7 r8 Total";
const std::string RowsHiddenFirst = "r0 r1 r2 r3 r4 r5 r6 r8 r9 Total";

const std::vector<TPath>& Paths()
{
    static const std::vector<TPath> List = {
        {"a list of rows and the list back", {},
         [](TFooterGrid& G) { G.HideRowList(ListOf({2, 4})); },
         [](TFooterGrid& G) { G.UnHideRowList(); }, EveryRow,
         {"HideRowList", "TakeRowsFromCount", "UnHideRowList", "BringBackListedRows", "SetRowCount"}},
        {"a list that names every row, the footer's too", {},
         [](TFooterGrid& G) { G.HideRowList(ListOf({1, 2, 3, 4, 5, 6, 7, 8, 9})); },
         [](TFooterGrid& G) { G.UnHideRowList(); }, EveryRow, {"HideRowList", "UnHideRowList"}},
        {"a list asked for as items, merged back", {},
         [](TFooterGrid& G) {
             G.HideRowList(ListOf({2, 4, 5}));
             TIntList* Hidden = nullptr;
             G.IsHiddenRow(4, Hidden);
             delete Hidden;
         },
         [](TFooterGrid& G) { G.UnHideRowList(); }, EveryRow, {"HideRowList", "UnHideRowList"}},
        {"rows by index and the range back", {}, [](TFooterGrid& G) { G.HideRows(2, 3); },
         [](TFooterGrid& G) { G.UnHideRows(2, 3); }, EveryRow,
         {"HideRows", "HideShownRows", "UnHideRows", "BringBackRows"}},
        {"a range past the footer's row, every row back", {}, [](TFooterGrid& G) { G.HideRows(3, 40); },
         [](TFooterGrid& G) { G.UnHideRowsAll(); }, EveryRow, {"HideRows", "UnHideRowsAll"}},
        {"rows one by one and back one by one", {},
         [](TFooterGrid& G) {
             G.HideRow(4);
             G.HideRow(2);
             G.HideRow(9);
         },
         [](TFooterGrid& G) {
             G.UnHideRow(4);
             G.UnHideRow(2);
         },
         EveryRow, {"HideRows", "HideShownRows", "UnHideRow"}},
        {"rows without their height, every row back", {}, [](TFooterGrid& G) { G.HideRowsEx(2, 9); },
         [](TFooterGrid& G) { G.UnHideRowsAll(); }, EveryRow, {"HideRowsEx", "RemoveDisplayRows", "UnHideRowsAll"}},
        {"a filter on and off", {},
         [](TFooterGrid& G) {
             AddFilter(G, 1, QStringLiteral("a"));
             G.SetFilterActive(true);
         },
         [](TFooterGrid& G) { G.SetFilterActive(false); }, EveryRow,
         {"SetFilterActive", "ApplyFilter", "RestoreAfterFilterLevel"}},
        {"a filter of another footer style, its level taken back", {},
         [](TFooterGrid& G) {
             AddFilter(G, 1, QStringLiteral("b"));
             G.SetFilterActive(true);
         },
         [](TFooterGrid& G) { G.RemoveLastFilter(); }, EveryRow, {"RemoveLastFilter"}, true, fsColumnPreview},
        {"the filter's test of single rows", {},
         [](TFooterGrid& G) {
             AddFilter(G, 3, QStringLiteral("x5"));
             for (const Integer R : {4, 2})
                 G.FilterRow(R);
         },
         [](TFooterGrid& G) { G.UnHideRowsAll(); }, EveryRow, {"FilterRow"}},
        {"narrowing typed and deleted", {},
         [](TFooterGrid& G) {
             G.NarrowDown(QStringLiteral("x"), 3);
             G.NarrowDown(QStringLiteral("x3"), 3);
         },
         [](TFooterGrid& G) {
             G.NarrowDown(QStringLiteral("x"), 3);
             G.NarrowDown(String(), 3);
         },
         EveryRow, {"NarrowDown"}},
        {"narrowing that shows no data row, every level taken away", {},
         [](TFooterGrid& G) {
             G.NarrowDown(QStringLiteral("z"), 1);
             G.NarrowDown(QStringLiteral("zz"), 1);
         },
         [](TFooterGrid& G) { G.RemoveAllFilters(); }, EveryRow, {"NarrowDown", "RemoveAllFilters"}},
        {"a value chosen in the filter drop-down, then (All)", {},
         [](TFooterGrid& G) {
             OpenFilterList(G, G.FDropList);
             G.FilterDropListSelect(G.FDropList, 1);
         },
         [](TFooterGrid& G) {
             OpenFilterList(G, G.FDropList);
             G.FilterDropListSelect(G.FDropList, 0);
         },
         EveryRow, {"FilterDropListSelect"}},
        {"a value checked in the filter list, then none", {},
         [](TFooterGrid& G) {
             OpenFilterList(G, G.FDropCheckList);
             G.FDropCheckList->SetChecked(2, true);
             G.FilterCheckListDone(G.FDropCheckList, 2);
         },
         [](TFooterGrid& G) {
             OpenFilterList(G, G.FDropCheckList);
             G.FilterCheckListDone(G.FDropCheckList, 0);
             G.SetFilterActive(false);
         },
         EveryRow, {"FilterCheckListDone"}},
        {"nodes contracted and expanded", {},
         [](TFooterGrid& G) {
             G.AddNode(1, 4);
             G.AddNode(5, 3);
             G.ContractAll();
         },
         [](TFooterGrid& G) { G.ExpandAll(); }, EveryRow, {}},
        {"a lower count and the count again", {}, [](TFooterGrid& G) { G.SetRowCount(4); },
         [](TFooterGrid& G) { G.SetRowCount(Rows); }, EveryRow, {"SetRowCount"}, false},
        {"a row appended and the count lowered again", {}, [](TFooterGrid& G) { G.AppendRow(); },
         [](TFooterGrid& G) { G.SetRowCount(Rows); }, EveryRow, {"AppendRow"}, false},
        {"a block moved and moved back; one holding the footer's row moves nothing", {},
         [](TFooterGrid& G) {
             G.MoveRows(2, 6, 2);
             G.MoveRows(7, 2, 3);
         },
         [](TFooterGrid& G) { G.MoveRows(4, 2, 2); }, EveryRow, {"MoveRows"}, false},
        {"rows hidden before the footer showed, back by index",
         [](TFooterGrid& G) { G.HideRows(7, 9); }, [](TFooterGrid& G) { G.HideRows(1, 2); },
         [](TFooterGrid& G) { G.UnHideRowsAll(); }, "r0 r1 r2 r3 r4 r5 r7 r8 r9 Total",
         {"HideRows", "UnHideRowsAll"}},
        {"rows listed before the footer showed, every level taken back",
         [](TFooterGrid& G) { G.HideRowList(ListOf({8, 9})); }, [](TFooterGrid& G) { G.HideRowList(ListOf({2})); },
         [](TFooterGrid& G) { G.RemoveAllFilters(); }, RowsHiddenFirst, {"HideRowList", "RemoveAllFilters"}},
        {"rows listed before the footer showed, as items, the list back",
         [](TFooterGrid& G) {
             G.HideRowList(ListOf({8, 9}));
             TIntList* Hidden = nullptr;
             G.IsHiddenRow(8, Hidden);
             delete Hidden;
         },
         [](TFooterGrid& G) { G.HideRows(3, 3); }, [](TFooterGrid& G) { G.UnHideRowList(); }, RowsHiddenFirst,
         {"UnHideRowList"}},
        {"rows hidden before the footer showed, past a lower count",
         [](TFooterGrid& G) { G.HideRows(8, 9); }, [](TFooterGrid& G) { G.SetRowCount(5); },
         [](TFooterGrid& G) {
             G.SetRowCount(8);
             G.UnHideRowsAll();
         },
         RowsHiddenFirst, {"SetRowCount", "UnHideRowsAll"}, false},
    };
    return List;
}

// The functions of the grid that change the row count or hide or show
// rows, found in the sources: those that call the base grid's count and
// those that call them, in the count's, the hidden rows' and the filter's
// units (the row insertions and removals between them). One a footer's
// row can never meet: while it shows, no row stands for none.
std::set<QString> RowChangingFunctions(const QStringList& Units, const QStringList& Between)
{
    const QString Root = QDir(testpaths::Fixtures()).filePath(QStringLiteral("../../src/grid/"));
    // The names each function calls, by its name; an inline one of the
    // class counts.
    std::map<QString, std::set<QString>> Called;
    static const QRegularExpression Call(QStringLiteral("(?<![\\w:])((?:TBaseGrid::)?\\w+)\\("));
    const auto Note = [](std::set<QString>& Names, const QString& Body) {
        for (auto It = Call.globalMatch(Body); It.hasNext();)
            Names.insert(It.next().captured(1));
    };
    std::set<QString> InUnits;
    static const QRegularExpression Head(QStringLiteral("^\\w[^;]*\\bTExStringGrid::(\\w+)\\([^;]*$"));
    for (const QString& Unit : Units + Between) {
        QFile File(Root + Unit);
        EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << qPrintable(File.fileName());
        const QStringList Lines = QString::fromUtf8(File.readAll()).split(u'\n');
        for (qsizetype I = 0; I < Lines.size(); ++I) {
            const QRegularExpressionMatch M = Head.match(Lines[I]);
            if (!M.hasMatch())
                continue;
            std::set<QString>& Names = Called[M.captured(1)];
            for (++I; I < Lines.size() && Lines[I] != u'}'; ++I)
                Note(Names, Lines[I]);
            if (Units.contains(Unit))
                InUnits.insert(M.captured(1));
        }
    }
    QFile Header(Root + QStringLiteral("control/ExGrid.h"));
    EXPECT_TRUE(Header.open(QIODevice::ReadOnly));
    static const QRegularExpression Inline(QStringLiteral("^\\s+(?:virtual )?\\w[\\w:<> ]*\\b(\\w+)\\([^)]*\\)[^{;]*\\{(.*)\\}\\s*$"),
                                           QRegularExpression::MultilineOption);
    for (auto It = Inline.globalMatch(QString::fromUtf8(Header.readAll())); It.hasNext();) {
        const QRegularExpressionMatch M = It.next();
        Note(Called[M.captured(1)], M.captured(2));
    }
    std::set<QString> Changing{QStringLiteral("TBaseGrid::SetRowCount")};
    for (bool Grew = true; Grew;) {
        Grew = false;
        for (const auto& [Name, Names] : Called)
            if (!Changing.count(Name) &&
                std::any_of(Names.begin(), Names.end(), [&](const QString& N) { return Changing.count(N) > 0; }))
                Grew = Changing.insert(Name).second || Grew;
    }
    std::set<QString> Found;
    for (const QString& Name : Changing)
        if (InUnits.count(Name))
            Found.insert(Name);
    return Found;
}

class ExGridFooterRow : public ::testing::Test {
protected:
    void Make()
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientWidth(400);
        Form->SetClientHeight(300);
        G = new TFooterGrid(Form.get());
        G->SetParent(Form.get());
        G->SetBounds(0, 0, 380, 280);
        FillRows(*G);
    }

    std::unique_ptr<TForm> Form;
    TFooterGrid* G = nullptr;
};

} // namespace

// Six rows, the footer over the last one, the list of rows 2 and 4 hidden
// and brought back: all six come back in their order, the footer's row last
// with its texts, kinds and sums.
TEST_F(ExGridFooterRow, AListOfTwoRowsOfSixComesBackUnderTheFooter)
{
    Make();
    G->SetRowCount(6);
    ShowFooter(*G, fsFixedLastRow);
    const std::string Footer = FooterRow(*G);
    EXPECT_EQ(ShownKeys(*G), "r0 r1 r2 r3 r4 Total");
    EXPECT_EQ(Footer, "Total=0 | F1=0 | 10.00=1 | 4=3");
    G->HideRowList(ListOf({2, 4}));
    EXPECT_EQ(ShownKeys(*G), "r0 r1 r3 Total");
    EXPECT_EQ(FooterRow(*G), Footer);
    G->UnHideRowList();
    EXPECT_EQ(ShownKeys(*G), "r0 r1 r2 r3 r4 Total");
    EXPECT_EQ(FooterRow(*G), Footer);
    EXPECT_EQ(G->NumHiddenRows(), 0);
    EXPECT_EQ(Faults(*G), "");
}

// Every swap and move of two rows of six under a calculating footer: one
// that takes the footer's row, from or to it, does nothing (its cells and
// kinds would leave the last row and the calculation text become a data
// row's); between data rows each still swaps or moves.
TEST_F(ExGridFooterRow, NoSwapOrMoveTakesTheFooterRow)
{
    constexpr Integer Six = 6;
    const QStringList Keys{"r0", "r1", "r2", "r3", "r4", "Total"};
    const std::vector<std::pair<const char*, std::function<void(TExStringGrid&, Integer, Integer)>>> Calls = {
        {"SwapRows", [](TExStringGrid& Grid, Integer A, Integer B) { Grid.SwapRows(A, B); }},
        {"MoveRow", [](TExStringGrid& Grid, Integer A, Integer B) { Grid.MoveRow(A, B); }}};
    for (const auto& [Name, Call] : Calls)
        for (Integer A = 0; A < Six; ++A)
            for (Integer B = 0; B < Six; ++B) {
                SCOPED_TRACE(QStringLiteral("%1(%2, %3)").arg(QLatin1String(Name)).arg(A).arg(B).toStdString());
                Make();
                G->SetRowCount(Six);
                ShowFooter(*G, fsFixedLastRow);
                const std::string Footer = FooterRow(*G);
                Call(*G, A, B);
                QStringList Want = Keys;
                if (A != Six - 1 && B != Six - 1) {
                    if (QLatin1String(Name) == QLatin1String("SwapRows"))
                        Want.swapItemsAt(A, B);
                    else
                        Want.move(A, B);
                }
                EXPECT_EQ(ShownKeys(*G), Want.join(u' ').toStdString());
                EXPECT_EQ(FooterRow(*G), Footer);
                EXPECT_EQ(Faults(*G), "");
                Form.reset();
            }
}

// A block of rows cut out and put back before the row that stood at the
// target, as the row and column structure says, with a target past the
// data rows (the footer's row, or past the end) putting it after them: the
// footer's row stays last with its texts and kinds. Every block of one to
// three rows of six to every target; a target inside the block or right
// after it, or a block holding the footer's row, moves nothing, and one
// outside the grid is refused.
TEST_F(ExGridFooterRow, ABlockMovedToAnyTargetGoesAboveTheFooterRow)
{
    constexpr Integer Six = 6;
    const QStringList Keys{"r0", "r1", "r2", "r3", "r4", "Total"};
    // The footer's texts and kinds; its sums follow the rows moved in
    // and out of the fixed row.
    const auto TextsAndKinds = [](TExStringGrid& Grid) {
        const QStringList Cells = FooterCells(Grid);
        return QStringList{Cells[0], Cells[1], Cells[2].section(u'=', 1), Cells[3].section(u'=', 1)}
            .join(u' ')
            .toStdString();
    };
    Make();
    G->SetRowCount(Six);
    ShowFooter(*G, fsFixedLastRow);
    const std::string Footer = TextsAndKinds(*G);
    EXPECT_EQ(Footer, "Total=0 F1=0 1 3");
    G->MoveRows(1, 6, 2);
    EXPECT_EQ(ShownKeys(*G), "r0 r3 r4 r1 r2 Total");
    EXPECT_EQ(FooterRow(*G), "Total=0 | F1=0 | 10.00=1 | 4=3");
    for (Integer From = 0; From < Six; ++From)
        for (Integer Count = 1; Count <= 3; ++Count)
            for (Integer To = 0; To <= Six + 1; ++To) {
                SCOPED_TRACE(QStringLiteral("MoveRows(%1, %2, %3)").arg(From).arg(To).arg(Count).toStdString());
                Make();
                G->SetRowCount(Six);
                ShowFooter(*G, fsFixedLastRow);
                const bool Outside = From != To && (From + Count > Six || To > Six);
                QStringList Want = Keys;
                if (!Outside && !(To >= From && To <= From + Count) && From + Count < Six) {
                    const QStringList Block = Keys.mid(From, Count);
                    const String Before = To < Six - 1 ? Keys[To] : QStringLiteral("Total");
                    Want = Keys.mid(0, From) + Keys.mid(From + Count);
                    for (qsizetype I = 0; I < Block.size(); ++I)
                        Want.insert(Want.indexOf(Before), Block[I]);
                }
                if (Outside)
                    EXPECT_ANY_THROW(G->MoveRows(From, To, Count));
                else
                    G->MoveRows(From, To, Count);
                EXPECT_EQ(ShownKeys(*G), Want.join(u' ').toStdString());
                EXPECT_EQ(TextsAndKinds(*G), Footer);
                EXPECT_EQ(Faults(*G), "");
                Form.reset();
            }
}

// A removal that reaches the footer's row takes the data rows before it
// and leaves the row, its texts and kinds, last: a count past it, a
// removal at it by each removing call, and a child row of a node at it;
// nor does a child row go in at it.
TEST_F(ExGridFooterRow, RemovalsAndChildRowsReachingTheFooterRowLeaveIt)
{
    const std::vector<std::tuple<const char*, std::function<void(TFooterGrid&)>, std::string>> Calls = {
        {"RemoveRows past it", [](TFooterGrid& Grid) { Grid.RemoveRows(3, 5); }, "r0 r1 r2 Total"},
        {"RemoveRows at it", [](TFooterGrid& Grid) { Grid.RemoveRows(5, 1); }, "r0 r1 r2 r3 r4 Total"},
        {"RemoveRowsEx past it", [](TFooterGrid& Grid) { Grid.RemoveRowsEx(4, 9); }, "r0 r1 r2 r3 Total"},
        {"FreeAndRemoveRows at it", [](TFooterGrid& Grid) { Grid.FreeAndRemoveRows(5, 1); }, "r0 r1 r2 r3 r4 Total"},
        {"RemoveNormalRow at it", [](TFooterGrid& Grid) { Grid.RemoveNormalRow(5); }, "r0 r1 r2 r3 r4 Total"},
        {"RemoveChildRow at it, under a node",
         [](TFooterGrid& Grid) {
             Grid.AddNode(3, 3);
             Grid.RemoveChildRow(5);
             EXPECT_EQ(Grid.GetNodeSpan(3), 3);
         },
         "r0 r1 r2 r3 r4 Total"},
        {"every row but the fixed one", [](TFooterGrid& Grid) { Grid.RemoveRows(1, Grid.RowCount() - 1); }, "r0 Total"},
        {"InsertChildRow at it, a node",
         [](TFooterGrid& Grid) {
             Grid.AddNode(5, 1);
             Grid.InsertChildRow(5, 0);
         },
         "r0 r1 r2 r3 r4 Total"},
    };
    for (const auto& [Name, Call, Want] : Calls) {
        SCOPED_TRACE(Name);
        Make();
        G->SetRowCount(6);
        ShowFooter(*G, fsFixedLastRow);
        Call(*G);
        EXPECT_EQ(ShownKeys(*G), Want);
        EXPECT_EQ(FooterCells(*G).mid(0, 2).join(u' ').toStdString(), "Total=0 F1=0");
        EXPECT_EQ(G->FloatingFooter()->GetColumnCalc(2), acSUM);
        EXPECT_EQ(G->FloatingFooter()->GetColumnCalc(3), acCOUNT);
        EXPECT_EQ(Faults(*G), "");
        Form.reset();
    }
}

// The footer's row stays last through a sort, a sort of a node's rows and
// a grouping also where the grid's user took the fixed footer row count
// back to none: its row is a footer row whatever the count.
TEST_F(ExGridFooterRow, SortsAndGroupingLeaveTheFooterRowWithNoFixedFooterRows)
{
    Make();
    G->SetRowCount(6);
    ShowFooter(*G, fsFixedLastRow);
    G->SetFixedFooters(0);
    G->SetCells(0, 5, QStringLiteral("a"));
    G->SortSettings()->SetColumn(0);
    G->SortSettings()->SetDirection(sdAscending);
    G->QSort();
    EXPECT_EQ(ShownKeys(*G), "r0 r1 r2 r3 r4 a");
    G->AddNode(1, 5);
    G->QSortGroup();
    EXPECT_EQ(ShownKeys(*G), "r0 r1 r2 r3 r4 a");
    G->RemoveAllNodes();
    G->Group(1);
    EXPECT_EQ(G->Cells(0, G->RowCount() - 1), QStringLiteral("a"));
    EXPECT_FALSE(G->IsNode(G->RowCount() - 1));
    EXPECT_EQ(Faults(*G), "");
}

// The footer shown over a row a grouping made, a header row a lower count
// left last or the closing summary row: taking the grouping away takes the
// other header and summary rows but not the footer's row, which stays last
// with its texts and its sum, the calculation moved with its column, and is
// no node or summary row any more. Every other row comes back whole with
// the rows the count kept.
TEST_F(ExGridFooterRow, UnGroupLeavesTheFooterRowThatAGroupsRowBecame)
{
    struct TCase {
        const char* Name;
        bool Summary;
        // The row count after grouping; 0 keeps every row.
        Integer Count;
        // The data rows summed under the footer, all rows of column 2's
        // numbers before it.
        std::vector<Integer> Summed;
    };
    const std::vector<TCase> Cases = {
        {"a header row a lower count left last", false, 7, {2, 4, 6, 8}},
        {"the closing summary row", true, 0, {2, 4, 6, 8, 1, 3, 5, 7, 9}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Make();
        G->Grouping()->SetSummary(Case.Summary);
        const std::map<std::string, std::string> Before = RowsByKey(*G);
        G->Group(1);
        if (Case.Count > 0)
            G->SetRowCount(Case.Count);
        const Integer Last = G->RowCount() - 1;
        ASSERT_TRUE(Case.Summary ? G->IsSummary(Last) : G->IsNode(Last)) << ShownKeys(*G);
        G->FloatingFooter()->SetVisible(true);
        G->SetCells(0, Last, QStringLiteral("Total"));
        G->FloatingFooter()->SetColumnCalc(1, acSUM);
        const Integer Sum = std::accumulate(Case.Summed.begin(), Case.Summed.end(), 0);
        const QString Summed = QString::number(Sum) + QStringLiteral(".00");
        ASSERT_EQ(G->Cells(1, Last), Summed);
        G->UnGroup();
        EXPECT_EQ(FooterCells(*G).join(u' ').toStdString(),
                  QStringLiteral("Total=0 =0 %1=1 =0").arg(Summed).toStdString());
        EXPECT_FALSE(G->IsNode(G->RowCount() - 1));
        EXPECT_FALSE(G->IsSummary(G->RowCount() - 1));
        EXPECT_FALSE(G->HasNodes());
        QStringList Keys{QStringLiteral("r0")};
        for (const Integer R : Case.Summed)
            Keys << QStringLiteral("r%1").arg(R);
        EXPECT_EQ(ShownKeys(*G), (Keys.join(u' ') + QStringLiteral(" Total")).toStdString());
        // The rows the count kept come back before the footer's row.
        G->SetRowCount(Rows + 1);
        EXPECT_EQ(G->Cells(0, Rows), QStringLiteral("Total"));
        std::map<std::string, std::string> Now = RowsByKey(*G);
        Now.erase("Total");
        EXPECT_EQ(Now, Before);
        EXPECT_EQ(Faults(*G), "");
        Form.reset();
    }
}

// SwapCells exchanges any two cells; only a calculation kind stays in the
// calculating footer's row: a cell of a calculating column does not
// leave it and none comes in. Where the footer calculates nothing (no
// column calculating, or its calculation off) its cells exchange with any.
TEST_F(ExGridFooterRow, SwapCellsExchangesWithTheFooterRowWhereItCalculatesNothing)
{
    Make();
    G->SetRowCount(6);
    G->FloatingFooter()->SetVisible(true);
    G->SetCells(0, 5, QStringLiteral("Total"));
    G->SwapCells({0, 5}, {3, 2});
    EXPECT_EQ(G->Cells(0, 5), "x2");
    EXPECT_EQ(G->Cells(3, 2), "Total");
    G->FloatingFooter()->SetColumnCalc(2, acSUM);
    G->SwapCells({2, 5}, {2, 1});
    EXPECT_EQ(G->Cells(2, 1), "1") << "a calculating column's cell stays in the footer's row";
    EXPECT_EQ(G->FloatingFooter()->GetColumnCalc(2), acSUM);
    G->SwapCells({1, 5}, {1, 2});
    EXPECT_EQ(G->Cells(1, 5), "a");
    EXPECT_EQ(G->Cells(1, 2), "b");
    G->SwapCells({3, 5}, {1, 2});
    EXPECT_EQ(G->Cells(3, 5), "b");
    EXPECT_EQ(G->Cells(1, 2), "x5");
    G->FloatingFooter()->SetEnableCalculation(false);
    G->SwapCells({2, 5}, {2, 1});
    EXPECT_EQ(G->Cells(2, 1), "10.00") << "the calculation off, the footer calculates nothing";
    EXPECT_EQ(G->Cells(2, 5), "1");
    EXPECT_EQ(Faults(*G), "");
}

// Every path in turn on a grid of its own: while rows are out, the last
// shown row is the footer's with its texts and kinds (and, where rows are
// only hidden, its sums: the footer counts hidden rows); once they are
// back every row holds what it held, in its place, the footer's row last.
// The objects of the footer's cells are freed with the grid (the leak
// check of the test build).
TEST_F(ExGridFooterRow, EveryPathKeepsTheFooterRowLastAndGivesEveryRowBack)
{
    for (const TPath& P : Paths()) {
        SCOPED_TRACE(P.Name);
        try {
            Make();
            if (P.Before)
                P.Before(*G);
            ShowFooter(*G, P.Style);
            const QStringList Footer = FooterCells(*G);
            const std::map<std::string, std::string> Before = RowsByKey(*G);
            EXPECT_EQ(Faults(*G), "");
            const Integer Shown = G->RowCount();
            P.Hide(*G);
            if (P.Hides)
                EXPECT_LT(G->RowCount(), Shown) << "no row went";
            EXPECT_EQ(G->Cells(0, G->RowCount() - 1), QStringLiteral("Total")) << ShownKeys(*G);
            // A lower count sums fewer rows.
            const qsizetype Kept = P.Hides ? Footer.size() : 2;
            EXPECT_EQ(FooterCells(*G).mid(0, Kept).join(u' ').toStdString(), Footer.mid(0, Kept).join(u' ').toStdString());
            EXPECT_EQ(Faults(*G), "");
            P.Back(*G);
            EXPECT_EQ(ShownKeys(*G), P.ShownAtEnd);
            EXPECT_EQ(FooterCells(*G).join(u' ').toStdString(), Footer.join(u' ').toStdString());
            EXPECT_EQ(G->NumHiddenRows(), 0);
            EXPECT_EQ(RowsByKey(*G), Before);
            EXPECT_EQ(Faults(*G), "");
        } catch (const Exception& E) {
            ADD_FAILURE() << "raised " << E.Message().toStdString();
        }
        Form.reset();
    }
}

// The table above holds every function of the count's, the hidden rows'
// and the filter's units that changes the row count or hides or shows rows
// (found in the sources), so that a new one is tried with the footer shown.
TEST_F(ExGridFooterRow, EveryFunctionThatChangesTheRowsIsOnAPathOfTheTable)
{
    const std::set<QString> Found = RowChangingFunctions(
        {"control/ExGrid_Structure.cpp", "control/ExGrid_Hidden.cpp", "data/ExGrid_Filter.cpp"},
        {"control/ExGrid_Rows.cpp", "control/ExGrid_Nodes.cpp"});
    // No row stands for none while the footer's row shows.
    const std::set<QString> NeverMet{QStringLiteral("DropNoRowShown")};
    std::set<QString> Reached;
    for (const TPath& P : Paths())
        for (const char* Name : P.Reaches)
            Reached.insert(QLatin1String(Name));
    EXPECT_GE(Found.size(), 20u) << "the source check found too few functions to be reading the units";
    for (const QString& Name : Found)
        EXPECT_TRUE(Reached.count(Name) || NeverMet.count(Name))
            << Name.toStdString() << " changes the rows and is on no path of the footer's table";
    for (const QString& Name : Reached)
        EXPECT_TRUE(Found.count(Name)) << Name.toStdString() << " is named by the table but changes no rows";
}

} // namespace ex_grid_footer_row_test
