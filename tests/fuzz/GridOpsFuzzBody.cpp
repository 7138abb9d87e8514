#include "GridOpsFuzzBody.h"

#include "common/GridRowCheck.h"

#include "grid/base/BaseGrid.h"
#include "grid/control/ExGrid.h"
#include "rtl/Clipbrd.h"
#include "rtl/Forms.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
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

struct TOperation {
    const char* Name;
    // What the call does to the rows' values, by its arguments.
    TCall (*Kind)(TArgs);
    std::function<void(TGridUnderTest&, TArgs)> Call;
};

template <TCall Kind>
TCall Always(TArgs)
{
    return Kind;
}

constexpr auto InPlace = Always<TCall::InPlace>;
constexpr auto Changing = Always<TCall::Changing>;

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

void EditCell(TGridUnderTest& T, TArgs A)
{
    const QString Old = T.Grid->Cells(A[0], A[1]);
    const QString New = QString::number(A[2]);
    T.Grid->SetCells(A[0], A[1], New);
    if (T.Undo)
        T.Undo->RegisterChange(A[0], A[1], Old, New);
}

// Clearing the narrowing text drops the hidden rows no level brings back.
TCall NarrowingKind(TArgs A)
{
    return FilterCondition(A[1]).isEmpty() ? TCall::Changing : TCall::InPlace;
}

const std::vector<TOperation>& Operations()
{
    static const std::vector<TOperation> Table = {
        {"insertrows", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->InsertRows(A[0], A[1] & 15, A[2] & 1); }},
        {"removerows", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveRows(A[0], A[1]); }},
        {"removerowsex", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveRowsEx(A[0], A[1]); }},
        {"moverows", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->MoveRows(A[0], A[1], A[2]); }},
        {"moverow", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->MoveRow(A[0], A[1]); }},
        {"swaprows", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->SwapRows(A[0], A[1]); }},
        {"addrow", Changing, [](TGridUnderTest& T, TArgs) { T.Grid->AddRow(); }},
        {"rowcount", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->SetRowCount(A[0] & 31); }},
        {"fixedrows", InPlace, [](TGridUnderTest& T, TArgs A) { T.Grid->SetFixedRows(A[0] & 3); }},
        {"clearrows", Changing, [](TGridUnderTest& T, TArgs A) { T.Grid->ClearRows(A[0], A[1]); }},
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
        {"edit", Changing, [](TGridUnderTest& T, TArgs A) { EditCell(T, A); }},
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
// header or summary row that grouping makes.
void KeyRows(TGridUnderTest& T, gridrowcheck::TRowModel& Model)
{
    if (Model.Grouped())
        return;
    TExStringGrid& G = *T.Grid;
    const auto NewKey = [&] { return QStringLiteral("n%1").arg(++T.Keys); };
    const int Before = T.Keys;
    for (Integer R = 0; R < G.ShownRowCount(); ++R)
        if (G.GridCells(0, R).isEmpty())
            G.SetGridCells(0, R, NewKey());
    for (int I = 0; I < G.GridItems()->Count(); ++I) {
        TStringGrid::TCellSlot& Key = G.GridItems()->Items(I)->WritableCell(0);
        if (Key.Text.isEmpty())
            Key.Text = NewKey();
    }
    if (T.Keys != Before)
        Model.After(TCall::Changing);
}

void Run(TGridUnderTest& T, gridrowcheck::TRowModel& Model, const TOperation& Op, TArgs A)
{
    try {
        Op.Call(T, A);
    } catch (const Exception&) {
        // The grid refused the call: that is an answer, not a finding.
    }
    const QStringList Faults = gridrowcheck::Faults(*T.Grid) + Model.After(Op.Kind(A));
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
    };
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
