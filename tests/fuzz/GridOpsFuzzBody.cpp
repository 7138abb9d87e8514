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
#include <optional>
#include <string>
#include <vector>

namespace fuzzbodies {

namespace {

constexpr int MaxCalls = 200;
constexpr int CallBytes = 4;

// The grid, its form and the undo component of one input.
struct TGridUnderTest {
    explicit TGridUnderTest(std::uint8_t Shape)
        : Form(std::make_unique<TForm>(nullptr)), Grid(new TExStringGrid(Form.get()))
    {
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 400, 300);
        Grid->SetColCount(4);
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
    }
    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid;
    TExGridUndoRedo* Undo = nullptr;
    int Keys = 0;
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
    if (T.Undo)
        T.Undo->RegisterChange(A[0], A[1], Old, New);
}

// A block of display cells inside the grid's data (no fixed cell) by the
// arguments; none when the grid has no data cell.
std::optional<TGridRect> DataBlock(TExStringGrid& G, TArgs A)
{
    const Integer Cols = G.ColCount() - G.FixedCols();
    const Integer Rows = G.ShownRowCount() - G.FixedRows();
    if (Cols <= 0 || Rows <= 0)
        return std::nullopt;
    const Integer Left = G.FixedCols() + Integer(std::uint8_t(A[0])) % Cols;
    const Integer Top = G.FixedRows() + Integer(std::uint8_t(A[1])) % Rows;
    const Integer Right = Left + Integer(std::uint8_t(A[2]) & 15) % (G.ColCount() - Left);
    const Integer Bottom = Top + Integer(std::uint8_t(A[2]) >> 4) % (G.ShownRowCount() - Top);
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

// Clearing the narrowing text drops the hidden rows no level brings back.
TExpected NarrowingKind(TGridUnderTest&, TArgs A)
{
    return FilterCondition(A[1]).isEmpty() ? TCall::Changing : TCall::InPlace;
}

const std::vector<TOperation>& Operations()
{
    static const std::vector<TOperation> Table = {
        {"insertrows", Effect([](TArgs A) { return TRowEffect::Inserted(A[0], A[1] & 15, A[2] & 1); }),
         [](TGridUnderTest& T, TArgs A) { T.Grid->InsertRows(A[0], A[1] & 15, A[2] & 1); }},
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
        {"groupcalc", Always<TCall::GroupValues>, [](TGridUnderTest& T, TArgs A) { T.Grid->GroupCalc(A[0], A[1]); }},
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
    };
    return Table;
}

[[noreturn]] void Finding(const QString& What)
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

void Run(TGridUnderTest& T, gridrowcheck::TRowModel& Model, const TOperation& Op, TArgs A)
{
    const TExpected Expected = Op.Kind(T, A);
    try {
        Op.Call(T, A);
    } catch (const Exception&) {
        // The grid refused the call: that is an answer, not a finding.
    }
    const QStringList Faults = gridrowcheck::Faults(*T.Grid) + Model.After(Expected);
    if (!Faults.isEmpty())
        Finding(QStringLiteral("after %1 %2 %3 %4: %5").arg(QLatin1String(Op.Name)).arg(A[0]).arg(A[1]).arg(A[2])
                    .arg(Faults.join(QStringLiteral("; "))));
    KeyRows(T, Model);
}

// One seed: its shape, then its calls by name with their arguments.
struct TSeed {
    const char* Name;
    std::uint8_t Shape;
    std::vector<std::pair<const char*, std::vector<int>>> Calls;
};

QByteArray Encoded(const TSeed& Seed)
{
    QByteArray Bytes(1, char(Seed.Shape));
    for (const auto& Call : Seed.Calls) {
        const char* Name = Call.first;
        const std::vector<int>& Args = Call.second;
        const auto& Ops = Operations();
        const auto Op = std::find_if(Ops.begin(), Ops.end(), [&](const TOperation& O) { return qstrcmp(O.Name, Name) == 0; });
        if (Op == Ops.end())
            Finding(QStringLiteral("the seed %1 calls the unknown %2").arg(QLatin1String(Seed.Name), QLatin1String(Name)));
        Bytes.append(char(Op - Ops.begin()));
        for (std::size_t I = 0; I < CallBytes - 1; ++I)
            Bytes.append(char(I < Args.size() ? Args[I] : 0));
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
    // One of each operation on a grid with nodes.
    for (const TOperation& Op : Operations())
        List.push_back({Op.Name, WithNodes, {{Op.Name, {1, 2, 1}}}});
    return List;
}

} // namespace

void GridOps(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return;
    TGridUnderTest T{std::uint8_t(Bytes[0])};
    gridrowcheck::TRowModel Model(*T.Grid);
    const auto& Ops = Operations();
    const qsizetype Calls = std::min<qsizetype>((Bytes.size() - 1) / CallBytes, MaxCalls);
    for (qsizetype I = 0; I < Calls; ++I) {
        const char* Call = Bytes.constData() + 1 + I * CallBytes;
        const TOperation& Op = Ops[std::uint8_t(Call[0]) % Ops.size()];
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
