#include "GridOpsFuzzBody.h"

#include "common/GridRowCheck.h"
#include "common/PastedTexts.h"

#include "grid/base/BaseGrid.h"
#include "grid/control/ExGrid.h"
#include "rtl/Clipbrd.h"
#include "rtl/Forms.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fuzzbodies {

namespace {

constexpr int MaxCalls = 200;
constexpr int CallBytes = 4;

// The string grid with the fixed count it keeps read out.
class TFixedRowsGrid : public TExStringGrid {
public:
    using TExStringGrid::TExStringGrid;
    // The fixed count in force once the rows carry it: the stored count,
    // the count held while no data row is shown, and with the always flag
    // the count last asked, which comes back as the rows allow.
    Integer FixedRowsToCome() const
    {
        return std::max({FixedRows(), TBaseGrid::FixedRows(), FFixedRowsHeld, FixedRowAlways() ? FFixedRowsMin : 0});
    }
    // The header rows a lowered fixed count holds while no data row is
    // shown, 0 while the count is not lowered.
    Integer LoweredFixedRows() const { return FFixedRowsHeld > TBaseGrid::FixedRows() ? FFixedRowsHeld : 0; }
    // Grouped by Group, which UnGroup takes away.
    bool GroupedByGroup() const { return FGroupedByGroup; }
};

// The fixed count a grid must keep: the one last asked for, or the one a
// filter level remembered (or asked since) when the level is taken back; a
// lower row count written without the always flag lowers it until the flag
// (set then or later, as narrowing sets it) brings back the one asked. No
// other call changes it, whatever it does to the rows.
struct TFixedRowsModel {
    // The count in force without the always flag.
    Integer Count = 0;
    // The count last asked (or given back by a level), which the always
    // flag brings back.
    Integer Asked = 0;
    // The count the last filter level remembered, -1 before one.
    Integer Remembered = -1;
    // The grid's last narrowing text.
    QString Narrowed;
};

constexpr int GridColumns = 4;

// The grid, its form and the undo component of one input.
struct TGridUnderTest {
    explicit TGridUnderTest(std::uint8_t Shape)
        : Form(std::make_unique<TForm>(nullptr)), Grid(new TFixedRowsGrid(Form.get())), Contract(*Grid, GridColumns)
    {
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetColCount(GridColumns);
        Grid->SetRowCount(8);
        Grid->SetFixedRows(Shape % 3);
        Grid->SetFixedCols(Shape / 3 % 2);
        // Pastes and cuts reach the cells, as in an editing grid.
        Grid->SetOptions(Grid->Options() + goEditing);
        Grid->Navigation()->SetAllowClipboardAlways(true);
        gridrowcheck::KeyCells(*Grid);
        if (Shape / 6 % 2) {
            Grid->AddNode(1, 3);
            Grid->AddNode(4, 2);
            Grid->AddNode(6, 2);
        }
        if (Shape / 12 % 2) {
            Undo = new TExGridUndoRedo(Form.get());
            Undo->SetGrid(Grid);
        }
        Fixed.Count = Fixed.Asked = Grid->FixedRows();
    }
    std::unique_ptr<TForm> Form;
    TFixedRowsGrid* Grid;
    gridrowcheck::TRowContract Contract;
    TExGridUndoRedo* Undo = nullptr;
    // The cells whose changes the undo component holds: an undo writes
    // their texts back wherever the rows went since.
    std::set<gridrowcheck::TCellAt> Registered;
    int Keys = 0;
    TFixedRowsModel Fixed;
    // The text the call takes from the input (a call that takes one).
    QString Text;
};

using TArgs = const std::int8_t*;
using gridrowcheck::TCall;
using gridrowcheck::TExpected;
using gridrowcheck::TRowEffect;

struct TOperation {
    const char* Name;
    // What the call does to the rows' values, by its arguments and the grid
    // before it: its kind, or its effect.
    std::function<TExpected(TGridUnderTest&, TArgs)> Kind;
    std::function<void(TGridUnderTest&, TArgs)> Call;
    // The call takes a text from the input: as many bytes after its own as
    // its last argument (unsigned) says, as UTF-8.
    bool TakesText = false;
    // A call that moves cells: the real column whose floating footer cell
    // each real column's footer cell is after it, by its arguments and the
    // grid before it (the footer's cells stay in the footer's row).
    std::function<std::vector<Integer>(TGridUnderTest&, TArgs)> FooterColumns = {};
};

template <TCall Kind>
TExpected Always(TGridUnderTest&, TArgs)
{
    return Kind;
}

constexpr auto InPlace = Always<TCall::InPlace>;
constexpr auto Changing = Always<TCall::Changing>;

// The effect of a structural call by its arguments alone.
template <class F>
auto Effect(F&& Named)
{
    return [Named](TGridUnderTest&, TArgs A) -> TExpected { return Named(A); };
}

// For the keyed cells (gridrowcheck::KeyCells): keys, repeated values and
// numbers.
const QString& FilterCondition(int Pick)
{
    static const QString Conditions[] = {QStringLiteral("k1"), QStringLiteral("!l0"), QStringLiteral("<r5"),
                                         QStringLiteral("*1*"), QStringLiteral(">2.3"), QString()};
    return Conditions[unsigned(Pick) % std::size(Conditions)];
}

// Every display row from A to B in steps of Step + 1, as the filter and
// the contraction hand them over.
void HideList(TExStringGrid& G, TArgs A)
{
    TIntList Rows(0, 0);
    for (int R = A[0]; R <= A[1]; R += 1 + (A[2] & 3))
        Rows.Add(R);
    G.HideRowList(&Rows);
}

void AddCondition(TExStringGrid& G, TArgs A)
{
    TFilterData* F = G.Filter()->Add();
    F->SetColumn(SmallInt(A[0]));
    F->SetCondition(FilterCondition(A[1]));
    G.SetFilterActive(false);
    G.SetFilterActive(true);
}

void Paste(TExStringGrid& G, TArgs A, bool Whole)
{
    Clipboard()->SetAsText(QStringLiteral("p1\tp2\np3\tp4\np5\tp6\n"));
    G.SelectRange(A[0], A[0] + 1, A[1], A[1] + (A[2] & 3));
    if (Whole)
        G.PasteFromClipboard();
    else
        G.PasteSelectionFromClipboard();
}

// Texts a tab-separated reader takes apart unless quoted: quotes at the
// start and inside, tabs, line breaks of each kind, character 11.
const QString& Text(int Pick)
{
    static const QString Texts[] = {QStringLiteral("\"Main\" 3/4\" pipe"), QStringLiteral("\"Pump"),
                                    QStringLiteral("\"A"), QStringLiteral("a\"b"), QStringLiteral("\""),
                                    QStringLiteral("\"\""), QStringLiteral("tab\there"), QStringLiteral("\t"),
                                    QStringLiteral("x\r\ny"), QStringLiteral("one\rtwo"), QStringLiteral("one\ntwo"),
                                    QStringLiteral("\r\n"), QStringLiteral("\"q\"\tx\r\ny"),
                                    QStringLiteral("v\x0Bt"), QStringLiteral(" "), QStringLiteral("<B>b</B>")};
    return Texts[unsigned(Pick) % std::size(Texts)];
}

// A cell written by real column and display row: its effect (nothing when
// the cell is outside the grid, where the write is refused).
TExpected WriteEffect(TExStringGrid& G, Integer Col, Integer Row, const QString& Value)
{
    if (Col < 0 || Col >= G.AllColCount() || Row < 0 || Row >= G.RowCount())
        return TRowEffect::Written({});
    return TRowEffect::Written({{Col, G.RealRowIndex(Row), Value}});
}

QString EditText(TArgs A)
{
    return QString::number(A[2]);
}

void EditCell(TGridUnderTest& T, TArgs A, const QString& New)
{
    const QString Old = T.Grid->Cells(A[0], A[1]);
    T.Grid->SetCells(A[0], A[1], New);
    if (T.Undo) {
        T.Undo->RegisterChange(A[0], A[1], Old, New);
        T.Registered.insert({A[0], A[1]});
    }
}

// The shown rows a paste takes for data: not a shown footer row of the
// fixed-last-row style, which a paste never writes.
Integer DataRowEnd(TExStringGrid& G)
{
    const TFloatingFooter& Footer = *G.FloatingFooter();
    const bool FooterRow = Footer.Visible() && Footer.FooterStyle() == fsFixedLastRow && G.ShownRowCount() > 0;
    return G.ShownRowCount() - (FooterRow ? 1 : 0);
}

// A block of display cells inside the grid's data (no fixed cell) by the
// arguments; none when the grid has no data cell.
std::optional<TGridRect> DataBlock(TExStringGrid& G, TArgs A)
{
    const Integer Cols = G.ColCount() - G.FixedCols();
    const Integer Rows = DataRowEnd(G) - G.FixedRows();
    if (Cols <= 0 || Rows <= 0)
        return std::nullopt;
    const Integer Left = G.FixedCols() + Integer(std::uint8_t(A[0])) % Cols;
    const Integer Top = G.FixedRows() + Integer(std::uint8_t(A[1])) % Rows;
    const Integer Right = Left + Integer(std::uint8_t(A[2]) & 15) % (G.ColCount() - Left);
    const Integer Bottom = Top + Integer(std::uint8_t(A[2]) >> 4) % (DataRowEnd(G) - Top);
    return TGridRect{Left, Top, Right, Bottom};
}

// A cell's text as a copy and a paste give it back: a text the copy quotes
// has its line breaks (CR LF, CR, LF, character 11) as the grid's CR LF.
QString CopiedBack(QString Text)
{
    if (!Text.contains(u'"') && !Text.contains(u'\t') && !Text.contains(u'\r') && !Text.contains(u'\n'))
        return Text;
    static const QRegularExpression Breaks(QStringLiteral("\r\n|\r|\n|\x0B"));
    return Text.replace(Breaks, QStringLiteral("\r\n"));
}

// A block copied and pasted at its own place: every cell holds its text
// again, no other cell or row changes.
TExpected CopyPasteEffect(TGridUnderTest& T, TArgs A)
{
    TExStringGrid& G = *T.Grid;
    std::vector<gridrowcheck::TCellWrite> Cells;
    if (const std::optional<TGridRect> B = DataBlock(G, A))
        for (Integer R = B->Top; R <= B->Bottom; ++R)
            for (Integer C = B->Left; C <= B->Right; ++C) {
                const Integer Real = G.RealColIndex(C);
                Cells.push_back({Real, G.RealRowIndex(R), CopiedBack(G.Cells(Real, R))});
            }
    return TRowEffect::Written(std::move(Cells));
}

void CopyPaste(TGridUnderTest& T, TArgs A)
{
    TExStringGrid& G = *T.Grid;
    const std::optional<TGridRect> B = DataBlock(G, A);
    if (!B)
        return;
    G.SelectRange(B->Left, B->Right, B->Top, B->Bottom);
    G.CopySelectionToClipboard();
    G.PasteSelectionFromClipboard();
}

const pastedtexts::TPastedText& PastedText(int Pick)
{
    const auto& Texts = pastedtexts::Texts();
    return Texts[unsigned(Pick) % Texts.size()];
}

// Another program's text on the clipboard and a block selected for it, as
// Paste selects.
void SelectForText(TExStringGrid& G, TArgs A)
{
    Clipboard()->SetAsText(String::fromUtf8(PastedText(A[2] >> 2).Text));
    G.SelectRange(A[0], A[0] + 1, A[1], A[1] + (A[2] & 3));
}

// Pasted without growth at the selection's top left cell: each cell a
// spreadsheet reads from the text lands in its place inside the grid, and
// nothing else changes. The selection is the one the call makes; where the
// grid refuses it or it begins outside the grid, the call pastes nothing.
TExpected PasteTextEffect(TGridUnderTest& T, TArgs A)
{
    TExStringGrid& G = *T.Grid;
    try {
        SelectForText(G, A);
    } catch (const Exception&) {
        return TRowEffect::Written({});
    }
    if (G.NoRowShown())
        return TCall::Changing;
    const TGridRect S = G.Selection();
    std::vector<gridrowcheck::TCellWrite> Cells;
    // A block from a cell outside the grid writes nothing.
    if (S.Left < 0 || S.Top < 0)
        return TRowEffect::Written({});
    const auto& Rows = PastedText(A[2] >> 2).Rows;
    // A paste that reaches a shown footer row lands its lines after the
    // data, which the model does not follow.
    if (S.Top + Integer(Rows.size()) > DataRowEnd(G) && DataRowEnd(G) < G.RowCount())
        return TCall::Changing;
    for (std::size_t R = 0; R < Rows.size() && S.Top + Integer(R) < G.RowCount(); ++R)
        for (std::size_t C = 0; C < Rows[R].size() && S.Left + Integer(C) < G.ColCount(); ++C)
            Cells.push_back({int(G.RealColIndex(S.Left + Integer(C))), int(G.RealRowIndex(S.Top + Integer(R))),
                             String::fromUtf8(Rows[R][C])});
    return TRowEffect::Written(std::move(Cells));
}

// No paste adds a row or a column while it lives.
class TNoClipboardGrowth {
public:
    explicit TNoClipboardGrowth(TNavigation& N) : FNavigation(N)
    {
        N.SetAllowClipboardRowGrow(false);
        N.SetAllowClipboardColGrow(false);
    }
    ~TNoClipboardGrowth()
    {
        FNavigation.SetAllowClipboardRowGrow(true);
        FNavigation.SetAllowClipboardColGrow(true);
    }
    TNoClipboardGrowth(const TNoClipboardGrowth&) = delete;
    TNoClipboardGrowth& operator=(const TNoClipboardGrowth&) = delete;

private:
    TNavigation& FNavigation;
};

void PasteText(TExStringGrid& G, TArgs A)
{
    const TNoClipboardGrowth NoGrowth(*G.Navigation());
    SelectForText(G, A);
    G.PasteSelectionFromClipboard();
}

[[noreturn]] void Finding(const QString& What);

// The shown cells by display column and row, the row standing for none
// too: a paste may write into it, which makes it a row.
std::vector<QStringList> ShownCells(TExStringGrid& G)
{
    std::vector<QStringList> Rows;
    for (Integer R = 0; R < G.RowCount(); ++R) {
        QStringList Cells;
        for (Integer C = 0; C < G.ColCount(); ++C)
            Cells << G.Cells(G.RealColIndex(C), R);
        Rows.push_back(Cells);
    }
    return Rows;
}

// The input's text pasted without growth at a block the arguments select.
// Whatever a reader makes of it, it fills no more rows than it has line
// breaks plus one, no more columns than it has tabs plus one, from the
// selection's top left cell (and a smart paste fills the selection at
// most): every other cell keeps its text, and no row or column comes or
// goes.
void PasteInputText(TGridUnderTest& T, TArgs A)
{
    TExStringGrid& G = *T.Grid;
    const TNoClipboardGrowth NoGrowth(*G.Navigation());
    Clipboard()->SetAsText(T.Text);
    G.SelectRange(A[0], A[0] + 1, A[1], A[1] + (A[2] & 3));
    const TGridRect S = G.Selection();
    const std::vector<QStringList> Before = ShownCells(G);
    G.PasteSelectionFromClipboard();
    const std::vector<QStringList> After = ShownCells(G);
    if (After.size() != Before.size() || (!After.empty() && After.front().size() != Before.front().size()))
        Finding(QStringLiteral("a paste without growth changed the grid's size to %1 x %2")
                    .arg(After.empty() ? 0 : After.front().size())
                    .arg(After.size()));
    static const QRegularExpression Breaks(QStringLiteral("\r\n|\r|\n|\x0B"));
    const Integer Lines = Integer(T.Text.count(Breaks)) + 1;
    const Integer Fields = Integer(T.Text.count(u'\t')) + 1;
    for (std::size_t R = 0; R < After.size(); ++R)
        for (qsizetype C = 0; C < After[R].size(); ++C) {
            const bool InBlock = Integer(R) >= S.Top && Integer(R) < S.Top + Lines && Integer(C) >= S.Left &&
                                 Integer(C) < S.Left + Fields;
            const bool InSelection =
                Integer(R) >= S.Top && Integer(R) <= S.Bottom && Integer(C) >= S.Left && Integer(C) <= S.Right;
            const bool Reached = S.Left >= 0 && S.Top >= 0 && (InBlock || InSelection);
            if (!Reached && After[R][C] != Before[R][C])
                Finding(QStringLiteral("a paste of %1 lines and %2 fields at %3,%4 wrote cell %5,%6")
                            .arg(Lines).arg(Fields).arg(S.Left).arg(S.Top).arg(C).arg(R));
        }
}

// Rows inserted among the header rows a lowered fixed count holds go below
// them: those rows stay the header rows.
TExpected InsertEffect(TGridUnderTest& T, TArgs A)
{
    const Integer Held = T.Grid->LoweredFixedRows();
    return TRowEffect::Inserted(A[0] >= 0 && A[0] < Held ? Held : A[0], A[1] & 15, A[2] & 1);
}


// Every data row, from the fixed rows to the last row shown.
struct TDataRows {
    Integer First;
    Integer Count;
};
TDataRows DataRows(const TExStringGrid& G)
{
    return {G.FixedRows(), std::max<Integer>(0, G.RowCount() - G.FixedRows())};
}

// A cell by one argument: its real column by the low two bits, its display
// row by the rest, a negative row the last (the floating footer's row).
TGridCoord CellOf(TExStringGrid& G, std::int8_t Arg)
{
    const Integer Row = Arg >> 2;
    return {(Arg & 3) % std::max<Integer>(G.AllColCount(), 1), Row < 0 ? G.RowCount() - 1 : Row};
}

std::vector<Integer> SameColumns(TGridUnderTest& T, TArgs)
{
    std::vector<Integer> Columns(std::size_t(T.Grid->AllColCount()));
    std::iota(Columns.begin(), Columns.end(), 0);
    return Columns;
}

std::vector<Integer> SwappedColumns(TGridUnderTest& T, Integer A, Integer B)
{
    std::vector<Integer> Columns = SameColumns(T, nullptr);
    if (A >= 0 && B >= 0 && A < Integer(Columns.size()) && B < Integer(Columns.size()))
        std::swap(Columns[std::size_t(A)], Columns[std::size_t(B)]);
    return Columns;
}

std::vector<Integer> SwappedCells(TGridUnderTest& T, TArgs A)
{
    const TGridCoord From = CellOf(*T.Grid, A[0]), To = CellOf(*T.Grid, A[1]);
    const Integer Footer = T.Grid->RowCount() - 1;
    return From.Y == Footer && To.Y == Footer ? SwappedColumns(T, From.X, To.X) : SameColumns(T, A);
}

// The footer calculates (its row shown in the fixed-last-row style, its
// calculation on) and the cell holds a calculation kind.
bool HoldsFooterKind(TExStringGrid& G, TGridCoord Cell)
{
    const TFloatingFooter& Footer = *G.FloatingFooter();
    if (!Footer.Visible() || Footer.FooterStyle() != fsFixedLastRow || !Footer.EnableCalculation())
        return false;
    const auto* Props = dynamic_cast<const TCellProperties*>(G.GridObjects(Cell.X, Cell.Y));
    return Props && Props->CalcType() != acNONE;
}

bool InFooterRow(TExStringGrid& G, TGridCoord Cell)
{
    const TFloatingFooter& Footer = *G.FloatingFooter();
    return Footer.Visible() && Footer.FooterStyle() == fsFixedLastRow && !G.NoRowShown() &&
           Cell.Y == G.RowCount() - 1;
}

// SwapCells exchanges the texts of any two cells of the grid (one outside
// raises, nothing changes), but no calculation kind leaves the calculating
// footer's row or comes into it: such an exchange between its row and
// another is refused.
TExpected SwapCellsEffect(TGridUnderTest& T, TArgs A)
{
    TExStringGrid& G = *T.Grid;
    const TGridCoord From = CellOf(G, A[0]), To = CellOf(G, A[1]);
    const auto Inside = [&](TGridCoord C) {
        return C.X >= 0 && C.X < G.AllColCount() && C.Y >= 0 && C.Y < G.RowCount();
    };
    if (!Inside(From) || !Inside(To))
        return TRowEffect::Written({});
    if (InFooterRow(G, From) != InFooterRow(G, To) && (HoldsFooterKind(G, From) || HoldsFooterKind(G, To)))
        return TRowEffect::Written({});
    return TRowEffect::Written({{int(From.X), int(G.RealRowIndex(From.Y)), G.GridCells(To.X, To.Y)},
                                {int(To.X), int(G.RealRowIndex(To.Y)), G.GridCells(From.X, From.Y)}});
}

std::vector<Integer> MovedColumns(TGridUnderTest& T, TArgs A)
{
    std::vector<Integer> Columns = SameColumns(T, A);
    const Integer From = A[0] & 3, To = A[1] & 3;
    if (From >= Integer(Columns.size()) || To >= Integer(Columns.size()))
        return Columns;
    Columns.erase(Columns.begin() + From);
    Columns.insert(Columns.begin() + To, From);
    return Columns;
}

// A group value of a kind the floating footer calculates makes the
// column's footer cell calculate too, where the footer shows: its text
// goes, which the model does not follow.
TExpected GroupCalcKind(TGridUnderTest& T, TArgs A)
{
    const bool FooterKind = A[1] >= 1 && A[1] <= 5 && A[0] >= 0 && A[0] < T.Grid->AllColCount();
    return FooterKind && T.Grid->FloatingFooter()->Visible() ? TCall::Changing : TCall::GroupValues;
}

// Showing, hiding or restyling the floating footer moves no row and writes
// no cell: every row keeps its values in place. Not followed: rows hidden
// after the last shown row, which a footer shown numbers before its row,
// and a calculation kind in the last row, whose cell reads as the
// calculation's where the footer calculates.
TExpected FooterShownKind(TGridUnderTest& T, TArgs)
{
    TExStringGrid& G = *T.Grid;
    if (G.NoRowShown())
        return TCall::Changing;
    const Integer LastReal = G.RealRowIndex(G.ShownRowCount() - 1);
    bool HiddenAfter = false;
    G.GridItems()->ForEachHidden(
        [&](Integer Idx, Integer, Integer, const TStringGrid::TSlotRow*) { HiddenAfter = HiddenAfter || Idx > LastReal; });
    bool Kinds = false;
    for (Integer C = 0; C < G.AllColCount(); ++C)
        Kinds = Kinds || G.FloatingFooter()->GetColumnCalc(C) != acNONE;
    return HiddenAfter || Kinds ? TCall::Changing : TCall::InPlace;
}

// Clearing the narrowing text drops the hidden rows no level brings back.
TExpected NarrowingKind(TGridUnderTest&, TArgs A)
{
    return FilterCondition(A[1]).isEmpty() ? TCall::Changing : TCall::InPlace;
}

const std::vector<TOperation>& Operations()
{
    static const std::vector<TOperation> Table = {
        {"insertrows", InsertEffect, [](TGridUnderTest& T, TArgs A) { T.Grid->InsertRows(A[0], A[1] & 15, A[2] & 1); }},
        {"removerows", Effect([](TArgs A) { return TRowEffect::Removed(A[0], A[1]); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveRows(A[0], A[1]); }},
        {"removerowsex", Effect([](TArgs A) { return TRowEffect::Removed(A[0], A[1]); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveRowsEx(A[0], A[1]); }},
        {"moverows", Effect([](TArgs A) { return TRowEffect::MovedBlock(A[0], A[1], A[2]); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->MoveRows(A[0], A[1], A[2]); }},
        {"moverow", Effect([](TArgs A) { return TRowEffect::Moved(A[0], A[1]); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->MoveRow(A[0], A[1]); }},
        {"swaprows", Effect([](TArgs A) { return TRowEffect::Swapped(A[0], A[1]); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->SwapRows(A[0], A[1]); }},
        {"addrow", Effect([](TArgs) { return TRowEffect::Added(); }),
         [](TGridUnderTest& T, TArgs) { T.Grid->AddRow(); }},
        {"rowcount", Effect([](TArgs A) { return TRowEffect::Counted(A[0] & 31); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->SetRowCount(A[0] & 31); }},
        {"fixedrows", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->SetFixedRows(A[0] & 3); }},
        {"clearrows", Effect([](TArgs A) { return TRowEffect::Cleared(A[0], A[1]); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->ClearRows(A[0], A[1]); }},
        {"hiderows", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->HideRows(A[0], A[1]); }},
        {"hiderowsex", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->HideRowsEx(A[0], A[1]); }},
        {"unhiderows", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->UnHideRows(A[0], A[1]); }},
        {"unhiderow", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->UnHideRow(A[0]); }},
        {"unhiderowsall", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->UnHideRowsAll(); }},
        {"hiderowlist", InPlace, [](TGridUnderTest& T, TArgs A) { HideList(*T.Grid, A); }},
        {"unhiderowlist", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->UnHideRowList(); }},
        {"hidecols", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->HideColumns(A[0], A[1]); }},
        {"unhidecolsall", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->UnHideColumnsAll(); }},
        {"node", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->AddNode(A[0], A[1]); }},
        {"removenode", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveNode(A[0]); }},
        {"removeallnodes", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->RemoveAllNodes(); }},
        {"contract", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->ContractNode(A[0]); }},
        {"expand", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->ExpandNode(A[0]); }},
        {"nodestate", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->SetNodeState(A[0], A[1] & 1); }},
        {"contractall", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->ContractAll(); }},
        {"expandall", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->ExpandAll(); }},
        {"insertchildrow", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->InsertChildRow(A[0], A[1]); }},
        {"removechildrow", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveChildRow(A[0]); }},
        {"insertnormalrow", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->InsertNormalRow(A[0]); }},
        {"removenormalrow", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveNormalRow(A[0]); }},
        {"group", Always<TCall::Grouped>, [](TGridUnderTest& T, TArgs A) { T.Grid->Group(A[0]); }},
        {"ungroup", Always<TCall::UnGrouped>, [](TGridUnderTest& T, TArgs) { T.Grid->UnGroup(); }},
        {"subgroup", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->SubGroup(A[0]); }},
        {"subungroup", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->SubUnGroup(A[0]); }},
        {"groupcalc", GroupCalcKind, [](TGridUnderTest& T, TArgs A) { T.Grid->GroupCalc(A[0], A[1]); }},
        {"sort", Always<TCall::Sorted>, [](TGridUnderTest& T, TArgs A) {
             T.Grid->SortSettings()->SetColumn(A[0]);
             T.Grid->SortSettings()->SetDirection(A[1] & 1 ? sdDescending : sdAscending);
             T.Grid->QSort();
         }},
        {"sortbycolumn", Always<TCall::Sorted>, [](TGridUnderTest& T, TArgs A) { T.Grid->SortByColumn(A[0]); }},
        {"filter", InPlace, [](TGridUnderTest& T, TArgs A) { AddCondition(*T.Grid, A); }},
        {"filteroff", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->SetFilterActive(false); }},
        {"removelastfilter", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->RemoveLastFilter(); }},
        {"removeallfilters", InPlace, [](TGridUnderTest& T, TArgs) { T.Grid->RemoveAllFilters(); }},
        {"narrowdown", NarrowingKind, [](TGridUnderTest& T, TArgs A) { T.Grid->NarrowDown(FilterCondition(A[1]), A[0]); }},
        {"edit", [](TGridUnderTest& T, TArgs A) { return WriteEffect(*T.Grid, A[0], A[1], EditText(A)); },
         [](TGridUnderTest& T, TArgs A) { EditCell(T, A, EditText(A)); }},
        {"undo", Changing, [](TGridUnderTest& T, TArgs) {
             if (T.Undo)
                 T.Undo->Undo();
         }},
        {"redo", Changing, [](TGridUnderTest& T, TArgs) {
             if (T.Undo)
                 T.Undo->Redo();
         }},
        {"paste", Changing, [](TGridUnderTest& T, TArgs A) { Paste(*T.Grid, A, false); }},
        {"pasteall", Changing, [](TGridUnderTest& T, TArgs A) { Paste(*T.Grid, A, true); }},
        {"cut", Changing, [](TGridUnderTest& T, TArgs A) {
             T.Grid->SelectRange(A[0], A[0] + 1, A[1], A[1] + (A[2] & 3));
             T.Grid->CutSelectionToClipboard();
         }},
        // After the calls of the first table, so that the kept inputs call what they called.
        {"text", [](TGridUnderTest& T, TArgs A) { return WriteEffect(*T.Grid, A[0], A[1], Text(A[2])); },
         [](TGridUnderTest& T, TArgs A) { EditCell(T, A, Text(A[2])); }},
        {"copypaste", CopyPasteEffect, CopyPaste},
        {"pastetext", PasteTextEffect, [](TGridUnderTest& T, TArgs A) { PasteText(*T.Grid, A); }},
        {"pastetextall", Changing, [](TGridUnderTest& T, TArgs A) {
             SelectForText(*T.Grid, A);
             T.Grid->PasteFromClipboard();
         }},
        // Texts of the input, as a cell's text and as another program's
        // clipboard text.
        {"textin", [](TGridUnderTest& T, TArgs A) { return WriteEffect(*T.Grid, A[0], A[1], T.Text); },
         [](TGridUnderTest& T, TArgs A) { EditCell(T, A, T.Text); }, true},
        {"pastein", Changing, PasteInputText, true},
        {"pasteinall", Changing, [](TGridUnderTest& T, TArgs A) {
             Clipboard()->SetAsText(T.Text);
             T.Grid->SelectRange(A[0], A[0] + 1, A[1], A[1] + (A[2] & 3));
             T.Grid->PasteFromClipboard();
         }, true},
        // Every data row removed, so that the calls after it meet the fixed
        // count lowered; footers fixed and floating.
        {"removedata", [](TGridUnderTest& T, TArgs) -> TExpected {
             const TDataRows D = DataRows(*T.Grid);
             return TRowEffect::Removed(D.First, D.Count);
         },
         [](TGridUnderTest& T, TArgs) {
             const TDataRows D = DataRows(*T.Grid);
             T.Grid->RemoveRows(D.First, D.Count);
         }},
        {"fixedfooters", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->SetFixedFooters(A[0] & 3); }},
        {"floatingfooter", FooterShownKind, [](TGridUnderTest& T, TArgs A) {
             T.Grid->FloatingFooter()->SetFooterStyle(TFooterStyle(unsigned(A[1]) % 4));
             T.Grid->FloatingFooter()->SetVisible(A[0] & 1);
         }},
        {"footercalc", Changing, [](TGridUnderTest& T, TArgs A) {
             T.Grid->FloatingFooter()->SetColumnCalc(A[0], TColumnCalcType(unsigned(A[1]) % 10));
         }},
        // The calls that move cells, with the floating footer's row within
        // reach.
        {"swapcells", SwapCellsEffect, [](TGridUnderTest& T, TArgs A) {
             T.Grid->SwapCells(CellOf(*T.Grid, A[0]), CellOf(*T.Grid, A[1]));
         }, false, SwappedCells},
        {"swapcolumns", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->SwapColumns(A[0] & 3, A[1] & 3); }, false,
         [](TGridUnderTest& T, TArgs A) { return SwappedColumns(T, A[0] & 3, A[1] & 3); }},
        {"movecolumn", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->MoveColumn(A[0] & 3, A[1] & 3); }, false,
         MovedColumns},
        {"quicksort", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->QuickSort(A[0] & 3, A[1], A[2]); }, false,
         SameColumns},
        {"quicksortindexed", Changing, [](TGridUnderTest& T, TArgs A) {
             T.Grid->SortIndexes()->Clear();
             T.Grid->SortIndexes()->AddIndex(A[0] & 3, A[2] & 1);
             T.Grid->QuickSortIndexed(A[1], A[2]);
         }, false, SameColumns},
        {"sortline", Changing, [](TGridUnderTest& T, TArgs A) {
             T.Grid->SortLine(A[0] & 3, CellOf(*T.Grid, A[1]).Y, CellOf(*T.Grid, A[2]).Y);
         }, false, SameColumns},
    };
    return Table;
}

void Finding(const QString& What)
{
    std::fprintf(stderr, "fuzz finding: %s\n", qPrintable(What));
    std::abort();
}

// While the grid is not grouped, every row gets a key where it has none (a
// new row, a row cut or cleared), so that no row of the model looks like a
// header or summary row that grouping makes. Hidden rows are keyed in the
// cells they hold, as they are held: asking for them as items would make
// the rows a filter listed one item each, and the filter's restore in one
// pass would never run after a keyed call. The read-only view tells each
// row's real row by its cells; a listed row never written has no cells to
// key until it is shown again.
void KeyRows(TGridUnderTest& T, gridrowcheck::TRowModel& Model)
{
    if (Model.Grouped())
        return;
    TExStringGrid& G = *T.Grid;
    std::vector<gridrowcheck::TCellWrite> Keys;
    const auto NewKey = [&](Integer Real) {
        Keys.push_back({0, int(Real), QStringLiteral("n%1").arg(++T.Keys)});
        return Keys.back().Text;
    };
    for (Integer R = 0; R < G.ShownRowCount(); ++R)
        if (G.GridCells(0, R).isEmpty())
            G.SetGridCells(0, R, NewKey(G.RealRowIndex(R)));
    std::map<const TStringGrid::TSlotRow*, Integer> HiddenIdx;
    G.GridItems()->ForEachHidden([&](Integer Idx, Integer, Integer, const TStringGrid::TSlotRow* Row) {
        if (Row)
            HiddenIdx.emplace(Row, Idx);
    });
    G.GridItems()->ForEachRow([&](TStringGrid::TSlotRow& Row) {
        const auto Hidden = HiddenIdx.find(&Row);
        if (Hidden == HiddenIdx.end())
            return;
        if (Row.empty())
            Row.resize(1);
        if (Row.front().Text.isEmpty())
            Row.front().Text = NewKey(Hidden->second);
    });
    if (!Keys.empty()) {
        const QStringList Faults = Model.After(TRowEffect::Written(std::move(Keys)));
        if (!Faults.isEmpty())
            Finding(QStringLiteral("after keying rows: %1").arg(Faults.join(QStringLiteral("; "))));
    }
}

// What a call does to the fixed count, by the grid before it: asks for
// one; takes a filter level back, which gives back the count the level
// remembered; applies a filter level, which remembers the count then;
// writes a lower row count, which lowers the count to below it, not the
// one asked.
struct TFixedStep {
    std::optional<Integer> Asked;
    bool Restores = false;
    bool Applies = false;
    std::optional<Integer> LoweredBelow;
};

TFixedStep FixedStep(const TGridUnderTest& T, const TOperation& Op, TArgs A)
{
    const TExStringGrid& G = *T.Grid;
    const QLatin1String Name(Op.Name);
    const bool Levels = G.FilterLevel() > 0;
    if (Name == QLatin1String("fixedrows"))
        return {A[0] & 3};
    // The grid keeps one row that is not fixed. A count written by the
    // grid's user lowers the fixed count as the base grid does, and only
    // the always flag, set before or after, brings back the count asked; a
    // count that does not fall leaves a held count to come back with the
    // rows.
    if (Name == QLatin1String("rowcount")) {
        const Integer Count = std::max(A[0] & 31, 1);
        if (!G.FixedRowAlways() && Count < G.RowCount())
            return {std::nullopt, false, false, Count - 1};
        return {};
    }
    if (Name == QLatin1String("filter"))
        return {std::nullopt, G.FilterActive(), true};
    if (Name == QLatin1String("filteroff"))
        return {std::nullopt, G.FilterActive(), false};
    if (Name == QLatin1String("removelastfilter") || Name == QLatin1String("removeallfilters"))
        return {std::nullopt, Levels, false};
    if (Name == QLatin1String("narrowdown")) {
        if (A[0] < -1 || A[0] >= G.AllColCount())
            return {};
        const QString& Text = FilterCondition(A[1]);
        const QString& Last = T.Fixed.Narrowed;
        if (Text.size() == Last.size() + 1 && Text.startsWith(Last))
            return {std::nullopt, false, true};
        if (!Text.isEmpty() && Text.size() == Last.size() - 1 && Last.startsWith(Text))
            return {std::nullopt, Levels, false};
        return {std::nullopt, Levels, !Text.isEmpty()};
    }
    return {};
}

// The fixed rows stay fixed and first: the grid keeps the count the model
// says, the shown rows it covers are fixed cells (held ones too, while no
// data row is shown) and the row after them is not. With the always flag a
// grid keeps one row that is not fixed while its rows cannot carry the
// count; the count comes back with the rows.
QStringList FixedRowFaults(TGridUnderTest& T)
{
    TFixedRowsGrid& G = *T.Grid;
    const Integer Want = G.FixedRowAlways() ? std::max<Integer>(T.Fixed.Asked, 1) : T.Fixed.Count;
    QStringList Faults;
    if (G.FixedRowsToCome() != Want)
        Faults << QStringLiteral("the grid keeps %1 fixed rows, not %2 (%3 stored)")
                      .arg(G.FixedRowsToCome()).arg(Want).arg(G.FixedRows());
    if (G.FixedRowAlways() && Want >= G.RowCount())
        return Faults;
    const Integer Col = G.ColCount() - 1;
    const Integer Shown = G.ShownRowCount();
    for (Integer R = 0; R < std::min(Want + 1, Shown); ++R)
        if (G.IsFixedCell(Col, R) != (R < Want))
            Faults << QStringLiteral("shown row %1 of %2 is %3 with %4 fixed rows")
                          .arg(R).arg(Shown).arg(QLatin1String(R < Want ? "no fixed cell" : "a fixed cell")).arg(Want);
    return Faults;
}

void FollowFixedRows(TGridUnderTest& T, const TOperation& Op, TArgs A, const TFixedStep& Step, bool Refused)
{
    TFixedRowsModel& M = T.Fixed;
    // An asked count is also the one the filter levels give back.
    if (Step.Asked && !Refused) {
        M.Count = M.Asked = *Step.Asked;
        if (M.Remembered >= 0)
            M.Remembered = *Step.Asked;
    }
    if (Step.LoweredBelow && !Refused)
        M.Count = std::min(M.Count, *Step.LoweredBelow);
    if (Step.Restores && M.Remembered >= 0)
        M.Count = M.Asked = M.Remembered;
    if (Step.Applies)
        M.Remembered = T.Grid->FixedRowsToCome();
    if (QLatin1String(Op.Name) == QLatin1String("narrowdown") && A[0] >= -1 && A[0] < T.Grid->AllColCount())
        M.Narrowed = FilterCondition(A[1]);
}

// The floating footer's calculation kind of every column, kept in its row.
std::vector<TColumnCalcType> FooterKinds(TExStringGrid& G)
{
    std::vector<TColumnCalcType> Kinds;
    for (Integer C = 0; C < G.AllColCount(); ++C)
        Kinds.push_back(G.FloatingFooter()->GetColumnCalc(C));
    return Kinds;
}

// The calls after which a shown footer's row is still the last row with
// its kinds: those that hide, show, narrow or filter rows, insert rows
// before it or count them anew, and the fixed rows and hidden columns.
bool KeepsFooterRow(const char* Name)
{
    static const std::set<std::string> Names = {
        "hiderows", "hiderowsex", "unhiderows", "unhiderow", "unhiderowsall", "hiderowlist", "unhiderowlist",
        "contract", "expand", "nodestate", "contractall", "expandall", "filter", "filteroff", "removelastfilter",
        "removeallfilters", "narrowdown", "rowcount", "insertrows", "addrow", "moverows", "fixedrows", "hidecols",
        "unhidecolsall"};
    return Names.count(Name) > 0;
}

// Every row's texts, in no order: shown and hidden alike.
std::vector<QStringList> RowTexts(TExStringGrid& G)
{
    std::vector<QStringList> Rows;
    for (const gridrowcheck::TRowImage& Row : gridrowcheck::RowImages(G))
        Rows.push_back(Row.Cells);
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

// A shown footer over a grid that shows no row has no row of its own; the
// last row a call brings back becomes it, and the rows' images put it last
// (before, its real row): the rows keep their texts, not their order.
bool FooterRowCame(TExStringGrid& G, bool NoFooterRow, const TExpected& Expected)
{
    return NoFooterRow && G.FloatingFooter()->Visible() && !G.NoRowShown() &&
           std::holds_alternative<TCall>(Expected) && std::get<TCall>(Expected) == TCall::InPlace;
}

// Whether a call may write into the footer's row (of the fixed-last-row
// style), by its arguments and the grid before it: pastes, cuts, undo and
// redo, the footer's own settings and calculations, a write or clear at its
// row, a swap of one of its cells with another row's, a grouping anew, and
// a column move among hidden columns (whose real columns the target does
// not follow).
bool WritesFooterRow(TGridUnderTest& T, const TOperation& Op, TArgs A)
{
    TFixedRowsGrid& G = *T.Grid;
    const QLatin1String Name(Op.Name);
    static const std::set<QLatin1String> Always = {
        QLatin1String("paste"),    QLatin1String("pasteall"),     QLatin1String("cut"),
        QLatin1String("pastetext"), QLatin1String("pastetextall"), QLatin1String("pastein"),
        QLatin1String("pasteinall"), QLatin1String("undo"),       QLatin1String("redo"),
        QLatin1String("footercalc"), QLatin1String("floatingfooter"), QLatin1String("groupcalc")};
    const Integer Footer = G.RowCount() - 1;
    if (Always.count(Name))
        return true;
    if (Name == QLatin1String("edit") || Name == QLatin1String("text") || Name == QLatin1String("textin"))
        return A[1] == Footer;
    if (Name == QLatin1String("clearrows"))
        return A[1] > 0 && A[0] <= Footer && A[0] + A[1] > Footer;
    if (Name == QLatin1String("swapcells")) {
        const TGridCoord From = CellOf(G, A[0]), To = CellOf(G, A[1]);
        return InFooterRow(G, From) != InFooterRow(G, To);
    }
    if (Name == QLatin1String("group"))
        return G.GroupedByGroup() && G.CanGroup(A[0]);
    if (Name == QLatin1String("movecolumn"))
        return G.NumHiddenColumns() > 0;
    return false;
}

// For each real column after the call, the real column it was before (-1:
// one that comes back with any text); empty where the columns stay.
std::vector<int> ColumnsAfter(TGridUnderTest& T, const TOperation& Op, TArgs A)
{
    TFixedRowsGrid& G = *T.Grid;
    const QLatin1String Name(Op.Name);
    std::vector<int> Columns(std::size_t(G.AllColCount()));
    std::iota(Columns.begin(), Columns.end(), 0);
    if (Op.FooterColumns) {
        const std::vector<Integer> Moved = Op.FooterColumns(T, A);
        return std::vector<int>(Moved.begin(), Moved.end());
    }
    if (Name == QLatin1String("group") && !G.GroupedByGroup() && G.CanGroup(A[0])) {
        Columns.erase(Columns.begin() + A[0]);
        return Columns;
    }
    if (Name == QLatin1String("ungroup") && G.GroupedByGroup()) {
        Columns.insert(Columns.begin() + std::min<Integer>(G.GroupColumn(), G.AllColCount()), -1);
        for (std::size_t C = std::size_t(G.GroupColumn()) + 1; C < Columns.size(); ++C)
            Columns[C] = int(C) - 1;
        return Columns;
    }
    return {};
}

// Group and UnGroup take a grouping by Group away.
bool TakesGroupingAway(TGridUnderTest& T, const TOperation& Op)
{
    const QLatin1String Name(Op.Name);
    return T.Grid->GroupedByGroup() && (Name == QLatin1String("group") || Name == QLatin1String("ungroup"));
}

// The cells a call may fill with another row's or column's text by its
// kind: the two cells a swap exchanges, the cells an undo or a redo writes
// back by their places, the column a sub-grouping is taken back into.
std::vector<gridrowcheck::TCellAt> CellsWrittenAnyhow(TGridUnderTest& T, const TOperation& Op, TArgs A)
{
    TExStringGrid& G = *T.Grid;
    const QLatin1String Name(Op.Name);
    std::vector<gridrowcheck::TCellAt> Cells;
    if (Name == QLatin1String("swapcells"))
        for (const TGridCoord C : {CellOf(G, A[0]), CellOf(G, A[1])})
            Cells.push_back({int(C.X), int(C.Y)});
    if (Name == QLatin1String("undo") || Name == QLatin1String("redo"))
        Cells.assign(T.Registered.begin(), T.Registered.end());
    if (Name == QLatin1String("subungroup") && A[0] >= 0 && A[0] < G.ColCount())
        for (Integer R = 0; R < G.ShownRowCount(); ++R)
            Cells.push_back({int(G.RealColIndex(A[0])), int(R)});
    return Cells;
}

// The names in those cells taken out, so that the contract holds them to
// no row or column from now on.
void Unname(TGridUnderTest& T, gridrowcheck::TRowModel& Model, const std::vector<gridrowcheck::TCellAt>& Cells)
{
    std::vector<gridrowcheck::TCellWrite> Written = gridrowcheck::Unname(*T.Grid, Cells, GridColumns);
    if (Written.empty())
        return;
    if (const QStringList Faults = Model.After(TRowEffect::Written(std::move(Written))); !Faults.isEmpty())
        Finding(QStringLiteral("after taking names out: %1").arg(Faults.join(QStringLiteral("; "))));
}

void Run(TGridUnderTest& T, gridrowcheck::TRowModel& Model, const TOperation& Op, TArgs A)
{
    TExpected Expected = Op.Kind(T, A);
    const TFixedStep Step = FixedStep(T, Op, A);
    const bool Footer = T.Grid->FloatingFooter()->Visible() && KeepsFooterRow(Op.Name);
    const std::vector<TColumnCalcType> Kinds = FooterKinds(*T.Grid);
    const bool NoFooterRow = T.Grid->FloatingFooter()->Visible() && T.Grid->NoRowShown();
    const std::vector<QStringList> Texts = NoFooterRow ? RowTexts(*T.Grid) : std::vector<QStringList>{};
    T.Contract.Before();
    const gridrowcheck::TFooterGroupRow FooterGroupRow(*T.Grid, TakesGroupingAway(T, Op));
    const bool WritesFooter = WritesFooterRow(T, Op, A);
    const std::vector<int> Columns = ColumnsAfter(T, Op, A);
    bool Refused = false;
    try {
        Op.Call(T, A);
    } catch (const Exception&) {
        // The grid refused the call: that is an answer, not a finding.
        Refused = true;
    }
    FollowFixedRows(T, Op, A, Step, Refused);
    QStringList Faults;
    if (FooterRowCame(*T.Grid, NoFooterRow, Expected)) {
        Expected = TCall::Changing;
        if (RowTexts(*T.Grid) != Texts)
            Faults << QStringLiteral("a row changed as the footer took a row");
    }
    Faults += gridrowcheck::Faults(*T.Grid) + Model.After(Expected) + FixedRowFaults(T);
    if (Footer && FooterKinds(*T.Grid) != Kinds)
        Faults << QStringLiteral("the floating footer's row lost its calculation kinds");
    std::vector<gridrowcheck::TCellAt> Anyhow = CellsWrittenAnyhow(T, Op, A);
    for (const gridrowcheck::TCellAt& C : FooterGroupRow.After())
        Anyhow.push_back(C);
    Faults += T.Contract.After(WritesFooter, Refused ? std::vector<int>{} : Columns, Anyhow);
    if (!Faults.isEmpty())
        Finding(QStringLiteral("after %1 %2 %3 %4: %5").arg(QLatin1String(Op.Name)).arg(A[0]).arg(A[1]).arg(A[2])
                    .arg(Faults.join(QStringLiteral("; "))));
    Unname(T, Model, Anyhow);
    KeyRows(T, Model);
}

// One call of a seed by name, with its arguments and the text it takes.
struct TSeedCall {
    const char* Name;
    std::vector<int> Args;
    std::string Text = {};
};

// One seed: its shape, then its calls.
struct TSeed {
    const char* Name;
    std::uint8_t Shape;
    std::vector<TSeedCall> Calls;
};

QByteArray Encoded(const TSeed& Seed)
{
    QByteArray Bytes(1, char(Seed.Shape));
    for (const TSeedCall& Call : Seed.Calls) {
        const auto& Ops = Operations();
        const auto Op =
            std::find_if(Ops.begin(), Ops.end(), [&](const TOperation& O) { return qstrcmp(O.Name, Call.Name) == 0; });
        if (Op == Ops.end())
            Finding(QStringLiteral("the seed %1 calls the unknown %2").arg(QLatin1String(Seed.Name), QLatin1String(Call.Name)));
        if (Op->TakesText != !Call.Text.empty() || Call.Text.size() > 255)
            Finding(QStringLiteral("the seed %1 gives %2 a text it does not take").arg(QLatin1String(Seed.Name), QLatin1String(Call.Name)));
        Bytes.append(char(Op - Ops.begin()));
        for (std::size_t I = 0; I < CallBytes - 2; ++I)
            Bytes.append(char(I < Call.Args.size() ? Call.Args[I] : 0));
        Bytes.append(Op->TakesText ? char(Call.Text.size()) : char(Call.Args.size() > 2 ? Call.Args[2] : 0));
        Bytes.append(Call.Text.data(), qsizetype(Call.Text.size()));
    }
    return Bytes;
}

// Fixed row and column, as a new string grid has them.
constexpr std::uint8_t Plain = 4;
constexpr std::uint8_t WithNodes = Plain + 6;

std::vector<TSeed> Seeds()
{
    std::vector<TSeed> List = {
        {"group-hide-contract-expand", Plain, {{"group", {2}}, {"hiderows", {1, 6}}, {"contractall", {}}, {"expandall", {}}}},
        {"group-hide-contract-ungroup", Plain, {{"group", {2}}, {"hiderows", {1, 6}}, {"contractall", {}}, {"ungroup", {}}}},
        {"group-hide-contract-group", Plain, {{"group", {2}}, {"hiderows", {1, 6}}, {"contractall", {}}, {"group", {1}}}},
        {"filter-group-hide-contract-expand", Plain,
         {{"filter", {3, 0}}, {"group", {2}}, {"hiderows", {1, 6}}, {"contractall", {}}, {"expandall", {}}}},
        {"hide-node-hide-filter-unhideall", Plain,
         {{"hiderows", {0, 10}}, {"node", {8, 4}}, {"hiderows", {0, 10}}, {"filter", {3, 0}}, {"unhiderowsall", {}}}},
        // Rows hidden or filtered out before grouping once got another
        // group's key, or none.
        {"hide-group-unhideall-ungroup", Plain,
         {{"hiderows", {6, 7}}, {"group", {1}}, {"unhiderowsall", {}}, {"ungroup", {}}}},
        {"hide-group-ungroup-unhideall", Plain,
         {{"hiderows", {6, 7}}, {"group", {1}}, {"ungroup", {}}, {"unhiderowsall", {}}}},
        {"hide-first-group-ungroup-unhideall", Plain,
         {{"hiderows", {1, 3}}, {"group", {1}}, {"ungroup", {}}, {"unhiderowsall", {}}}},
        {"filter-all-group-unhideall-ungroup", Plain,
         {{"fixedrows", {0}}, {"filter", {0, 0}}, {"group", {1}}, {"unhiderowsall", {}}, {"ungroup", {}}}},
        // Cells beginning with a quote once merged the rest of their row on
        // their way back from the clipboard.
        {"quoted-texts-copied-and-pasted", Plain,
         {{"text", {1, 1, 0}}, {"text", {2, 1, 1}}, {"text", {3, 1, 2}}, {"text", {1, 2, 12}}, {"text", {2, 2, 9}},
          {"copypaste", {0, 0, 0x12}}}},
    };
    // A filter no data row passes while the rows are grouped, then the
    // grouping taken away: its header rows went and left only the fixed
    // rows shown, one or two, whose count was lost.
    constexpr std::uint8_t TwoFixedRows = Plain + 1;
    for (const std::uint8_t Shape : {Plain, TwoFixedRows}) {
        const bool Two = Shape == TwoFixedRows;
        List.push_back({Two ? "two-fixed-group-filter-none-ungroup-unhideall" : "group-filter-none-ungroup-unhideall",
                        Shape, {{"group", {2}}, {"filter", {0, 0}}, {"ungroup", {}}, {"unhiderowsall", {}}}});
        List.push_back({Two ? "two-fixed-group-contract-filter-none-ungroup-unhidelist"
                            : "group-contract-filter-none-ungroup-unhidelist",
                        Shape,
                        {{"group", {2}}, {"contractall", {}}, {"filter", {0, 0}}, {"ungroup", {}}, {"unhiderowlist", {}}}});
    }
    // Rows a list hid, keys written in between, and the level brought back.
    List.push_back({"list-hide-keyed-then-back", Plain, {{"hiderowlist", {2, 6, 1}}, {"rowcount", {12}},
                                                         {"unhiderowlist", {}}}});
    // Each text another program puts on the clipboard, pasted in place and
    // over the whole grid.
    static const std::vector<std::string> PastedNames = [] {
        std::vector<std::string> Names;
        for (std::size_t I = 0; I < pastedtexts::Texts().size(); ++I)
            Names.push_back("pasted-text-" + std::to_string(I));
        return Names;
    }();
    for (std::size_t I = 0; I < PastedNames.size(); ++I)
        List.push_back({PastedNames[I].c_str(), Plain,
                        {{"pastetext", {1, 1, int(I << 2)}}, {"pastetextall", {0, 0, int(I << 2)}}}});
    // A filter that leaves two data rows shown, both removed, and the
    // level taken back: the fixed rows, two, lost one for good.
    List.push_back({"two-fixed-filter-remove-the-rows-shown-unhidelist", TwoFixedRows,
                    {{"filter", {1, 0}}, {"removerows", {2, 2}}, {"unhiderowlist", {}}}});
    // Texts of the input in cells and pasted: quotes, tabs and line breaks
    // of each kind, and a cell read back through the clipboard.
    List.push_back({"input-texts", Plain,
                    {{"textin", {1, 1}, "\"a\tb\"\r\nc"},
                     {"textin", {2, 2}, "x\ry\x0Bz"},
                     {"pastein", {1, 2, 0}, "p\t\"q\r\nr\"\ts\nt\tu\r"},
                     {"copypaste", {0, 0, 0x33}},
                     {"pasteinall", {0, 1, 0}, "1\t2\t3\t4\t5\r\n6\r\n\r\n7"}}});
    // Rows inserted at every index from the top to below the fixed rows, on
    // the grid as it is and once every data row is gone, with one and two
    // fixed rows: the header rows stay first and fixed (a row inserted at
    // an index among them once went between them).
    static const std::vector<std::string> InsertNames = [] {
        std::vector<std::string> Names;
        for (const char* Fixed : {"one", "two"})
            for (int At = 0; At <= 3; ++At)
                for (const char* Gone : {"", "-after-every-data-row"})
                    Names.push_back(std::string(Fixed) + "-fixed-insert-at-" + std::to_string(At) + Gone);
        return Names;
    }();
    for (std::size_t I = 0; I < InsertNames.size(); ++I) {
        const bool Two = I >= 8, Gone = I % 2;
        const int At = int(I / 2 % 4);
        TSeed Seed{InsertNames[I].c_str(), Two ? TwoFixedRows : Plain, {}};
        if (Gone)
            Seed.Calls.push_back({"removedata", {}});
        Seed.Calls.push_back({"insertrows", {At, 1, 0}});
        Seed.Calls.push_back({"insertrows", {At, 2, 1}});
        List.push_back(Seed);
    }
    // Footers: fixed ones and the floating footer calculating a column,
    // beside inserts, a lower row count and every data row removed.
    List.push_back({"footers-fixed-and-floating", TwoFixedRows,
                    {{"fixedfooters", {1}}, {"floatingfooter", {1, 0}}, {"footercalc", {2, 1}},
                     {"insertrows", {3, 2, 0}}, {"rowcount", {5}}, {"addrow", {}}, {"removedata", {}},
                     {"insertrows", {2, 1, 0}}, {"floatingfooter", {0, 0}}, {"fixedfooters", {0}}}});
    // The floating footer counting its rows, through hides by index and by
    // list, their return and new counts: its row stays last with its texts
    // and kinds, every row comes back.
    List.push_back({"footer-counting-through-hides-and-counts", Plain,
                    {{"floatingfooter", {1, 0}}, {"footercalc", {1, 3}}, {"footercalc", {2, 1}},
                     {"insertrows", {2, 1, 0}}, {"hiderowlist", {1, 5, 1}}, {"rowcount", {12}},
                     {"unhiderowlist", {}}, {"hiderows", {2, 3}}, {"rowcount", {4}}, {"unhiderowsall", {}},
                     {"filter", {3, 0}}, {"narrowdown", {1, 0}}, {"removeallfilters", {}}}});
    // Cells moved with the floating footer calculating: swapped from and
    // into its row (by a negative row) and inside it, columns swapped and
    // moved, sorts of ranges over its row.
    List.push_back({"footer-cells-moved", Plain,
                    {{"floatingfooter", {1, 0}}, {"footercalc", {2, 1}}, {"footercalc", {3, 3}},
                     {"swapcells", {-2, 13}}, {"swapcells", {9, -1}}, {"swapcells", {-2, -3}},
                     {"swapcolumns", {1, 2}}, {"movecolumn", {3, 1}}, {"quicksort", {1, 0, 40}},
                     {"quicksortindexed", {2, 1, 40}}, {"sortline", {1, 8, -1}}}});
    // A block moved to the end over the floating footer once wrote over the
    // footer's row and left an empty row; to its row, past it, and a fixed
    // row to the end.
    List.push_back({"footer-block-moved-to-the-end", Plain,
                    {{"floatingfooter", {1, 0}}, {"footercalc", {2, 1}}, {"moverows", {1, 8, 2}},
                     {"moverows", {2, 7, 3}}, {"moverows", {0, 8, 1}}}});
    // Removals reaching the footer's row once took it: a count past it, a
    // child row and a normal row at it, every row after the fixed rows.
    List.push_back({"footer-row-under-removals", Plain,
                    {{"floatingfooter", {1, 0}}, {"footercalc", {2, 1}}, {"removerows", {6, 5}},
                     {"removerowsex", {5, 9}}, {"removechildrow", {5}}, {"removenormalrow", {5}},
                     {"removedata", {}}, {"addrow", {}}}});
    // The footer's cells swapped with a data row's: exchanged where it
    // calculates nothing, refused only for a cell of a calculating column.
    List.push_back({"footer-cells-swapped-where-it-calculates-nothing", Plain,
                    {{"floatingfooter", {1, 0}}, {"swapcells", {-2, 13}}, {"swapcells", {9, -1}},
                     {"footercalc", {2, 1}}, {"swapcells", {-2, 13}}, {"swapcells", {9, -1}}}});
    // Rows kept beyond a lowered count under a fixed footer once missed a
    // grouping: a row came back with another column's value in a column.
    List.push_back({"rows-kept-beyond-a-count-grouped-anew", Plain,
                    {{"fixedfooters", {1}}, {"group", {2}}, {"insertrows", {4, 2, 1}}, {"rowcount", {9}},
                     {"group", {1}}, {"rowcount", {20}}, {"ungroup", {}}}});
    // The floating footer shown over a header row once lost its row to the
    // grouping taken away: the header rows went, the footer's with them.
    List.push_back({"ungroup-beside-a-header-row-the-footer-took", Plain,
                    {{"group", {3}}, {"rowcount", {4}}, {"floatingfooter", {1, 0}}, {"ungroup", {}}}});
    // The footer's row sits out the grouping also where the fixed footer
    // rows were taken back to none.
    List.push_back({"group-beside-the-footer-row-with-no-fixed-footer-rows", Plain,
                    {{"floatingfooter", {1, 0}}, {"fixedfooters", {0}}, {"group", {1}}, {"ungroup", {}}}});
    // A grouped row the footer took gets its own value back.
    List.push_back({"ungroup-beside-a-grouped-row-the-footer-took", Plain,
                    {{"group", {2}}, {"floatingfooter", {1, 0}}, {"ungroup", {}}}});
    List.push_back({"ungroup-beside-a-header-row-the-calculating-footer-took", Plain,
                    {{"group", {2}}, {"rowcount", {6}}, {"floatingfooter", {1, 0}}, {"footercalc", {1, 3}},
                     {"fixedfooters", {0}}, {"ungroup", {}}, {"addrow", {}}, {"group", {1}}}});
    // A long sequence: every seed above in turn on one grid, so that the
    // calls meet what the earlier ones left.
    TSeed Long{"long-every-sequence", Plain, {}};
    for (const TSeed& Seed : List)
        Long.Calls.insert(Long.Calls.end(), Seed.Calls.begin(), Seed.Calls.end());
    List.push_back(std::move(Long));
    // One of each operation on a grid with nodes.
    for (const TOperation& Op : Operations())
        List.push_back({Op.Name, WithNodes, {{Op.Name, {1, 2, 1}, Op.TakesText ? "x\ty\r\nz" : ""}}});
    return List;
}

// A text of the input with its digits as "#": no text of the input reads
// as a cell's name (gridrowcheck::NameOf), so the rows' contract holds a
// row to the names the grid carried along, not to ones the input wrote.
QString WithoutDigits(QString Text)
{
    for (QChar& C : Text)
        if (C >= u'0' && C <= u'9')
            C = u'#';
    return Text;
}

} // namespace

void GridOps(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return;
    TGridUnderTest T{std::uint8_t(Bytes[0])};
    gridrowcheck::TRowModel Model(*T.Grid);
    const auto& Ops = Operations();
    qsizetype At = 1;
    for (int I = 0; I < MaxCalls && At + CallBytes <= Bytes.size(); ++I) {
        const char* Call = Bytes.constData() + At;
        At += CallBytes;
        const TOperation& Op = Ops[std::uint8_t(Call[0]) % Ops.size()];
        T.Text.clear();
        if (Op.TakesText) {
            const qsizetype Length = std::min<qsizetype>(std::uint8_t(Call[CallBytes - 1]), Bytes.size() - At);
            T.Text = WithoutDigits(QString::fromUtf8(Bytes.constData() + At, Length));
            At += Length;
        }
        Run(T, Model, Op, reinterpret_cast<TArgs>(Call + 1));
    }
}

void WriteGridOpsSeeds(const QString& Folder)
{
    QDir().mkpath(Folder);
    for (const TSeed& Seed : Seeds()) {
        QFile File(Folder + QStringLiteral("/gridops-") + QLatin1String(Seed.Name));
        if (!File.open(QIODevice::WriteOnly) || File.write(Encoded(Seed)) < 0)
            Finding(QStringLiteral("cannot write %1").arg(File.fileName()));
    }
}

} // namespace fuzzbodies
