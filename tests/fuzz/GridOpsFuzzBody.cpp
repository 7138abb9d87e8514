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
        gridrowcheck::TagCells(*Grid);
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
};

using TArgs = const std::int8_t*;
using TCall = std::function<void(TGridUnderTest&, TArgs)>;

struct TOperation {
    const char* Name;
    TCall Call;
};

const QString& FilterCondition(int Pick)
{
    static const QString Conditions[] = {QStringLiteral("<3"), QStringLiteral(">4.1"), QStringLiteral("1*"),
                                         QStringLiteral("!2*"), QStringLiteral("*.3"), QString()};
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

const std::vector<TOperation>& Operations()
{
    static const std::vector<TOperation> Table = {
        {"insertrows", [](TGridUnderTest& T, TArgs A) { T.Grid->InsertRows(A[0], A[1] & 15, A[2] & 1); }},
        {"removerows", [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveRows(A[0], A[1]); }},
        {"removerowsex", [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveRowsEx(A[0], A[1]); }},
        {"moverows", [](TGridUnderTest& T, TArgs A) { T.Grid->MoveRows(A[0], A[1], A[2]); }},
        {"moverow", [](TGridUnderTest& T, TArgs A) { T.Grid->MoveRow(A[0], A[1]); }},
        {"swaprows", [](TGridUnderTest& T, TArgs A) { T.Grid->SwapRows(A[0], A[1]); }},
        {"addrow", [](TGridUnderTest& T, TArgs) { T.Grid->AddRow(); }},
        {"rowcount", [](TGridUnderTest& T, TArgs A) { T.Grid->SetRowCount(A[0] & 31); }},
        {"fixedrows", [](TGridUnderTest& T, TArgs A) { T.Grid->SetFixedRows(A[0] & 3); }},
        {"clearrows", [](TGridUnderTest& T, TArgs A) { T.Grid->ClearRows(A[0], A[1]); }},
        {"hiderows", [](TGridUnderTest& T, TArgs A) { T.Grid->HideRows(A[0], A[1]); }},
        {"hiderowsex", [](TGridUnderTest& T, TArgs A) { T.Grid->HideRowsEx(A[0], A[1]); }},
        {"unhiderows", [](TGridUnderTest& T, TArgs A) { T.Grid->UnHideRows(A[0], A[1]); }},
        {"unhiderow", [](TGridUnderTest& T, TArgs A) { T.Grid->UnHideRow(A[0]); }},
        {"unhiderowsall", [](TGridUnderTest& T, TArgs) { T.Grid->UnHideRowsAll(); }},
        {"hiderowlist", [](TGridUnderTest& T, TArgs A) { HideList(*T.Grid, A); }},
        {"unhiderowlist", [](TGridUnderTest& T, TArgs) { T.Grid->UnHideRowList(); }},
        {"hidecols", [](TGridUnderTest& T, TArgs A) { T.Grid->HideColumns(A[0], A[1]); }},
        {"unhidecolsall", [](TGridUnderTest& T, TArgs) { T.Grid->UnHideColumnsAll(); }},
        {"node", [](TGridUnderTest& T, TArgs A) { T.Grid->AddNode(A[0], A[1]); }},
        {"removenode", [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveNode(A[0]); }},
        {"removeallnodes", [](TGridUnderTest& T, TArgs) { T.Grid->RemoveAllNodes(); }},
        {"contract", [](TGridUnderTest& T, TArgs A) { T.Grid->ContractNode(A[0]); }},
        {"expand", [](TGridUnderTest& T, TArgs A) { T.Grid->ExpandNode(A[0]); }},
        {"nodestate", [](TGridUnderTest& T, TArgs A) { T.Grid->SetNodeState(A[0], A[1] & 1); }},
        {"contractall", [](TGridUnderTest& T, TArgs) { T.Grid->ContractAll(); }},
        {"expandall", [](TGridUnderTest& T, TArgs) { T.Grid->ExpandAll(); }},
        {"insertchildrow", [](TGridUnderTest& T, TArgs A) { T.Grid->InsertChildRow(A[0], A[1]); }},
        {"removechildrow", [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveChildRow(A[0]); }},
        {"insertnormalrow", [](TGridUnderTest& T, TArgs A) { T.Grid->InsertNormalRow(A[0]); }},
        {"removenormalrow", [](TGridUnderTest& T, TArgs A) { T.Grid->RemoveNormalRow(A[0]); }},
        {"group", [](TGridUnderTest& T, TArgs A) { T.Grid->Group(A[0]); }},
        {"ungroup", [](TGridUnderTest& T, TArgs) { T.Grid->UnGroup(); }},
        {"subgroup", [](TGridUnderTest& T, TArgs A) { T.Grid->SubGroup(A[0]); }},
        {"subungroup", [](TGridUnderTest& T, TArgs A) { T.Grid->SubUnGroup(A[0]); }},
        {"groupcalc", [](TGridUnderTest& T, TArgs A) { T.Grid->GroupCalc(A[0], A[1]); }},
        {"sort", [](TGridUnderTest& T, TArgs A) {
             T.Grid->SortSettings()->SetColumn(A[0]);
             T.Grid->SortSettings()->SetDirection(A[1] & 1 ? sdDescending : sdAscending);
             T.Grid->QSort();
         }},
        {"sortbycolumn", [](TGridUnderTest& T, TArgs A) { T.Grid->SortByColumn(A[0]); }},
        {"filter", [](TGridUnderTest& T, TArgs A) { AddCondition(*T.Grid, A); }},
        {"filteroff", [](TGridUnderTest& T, TArgs) { T.Grid->SetFilterActive(false); }},
        {"removelastfilter", [](TGridUnderTest& T, TArgs) { T.Grid->RemoveLastFilter(); }},
        {"removeallfilters", [](TGridUnderTest& T, TArgs) { T.Grid->RemoveAllFilters(); }},
        {"narrowdown", [](TGridUnderTest& T, TArgs A) { T.Grid->NarrowDown(FilterCondition(A[1]), A[0]); }},
        {"edit", [](TGridUnderTest& T, TArgs A) { EditCell(T, A); }},
        {"undo", [](TGridUnderTest& T, TArgs) {
             if (T.Undo)
                 T.Undo->Undo();
         }},
        {"redo", [](TGridUnderTest& T, TArgs) {
             if (T.Undo)
                 T.Undo->Redo();
         }},
        {"paste", [](TGridUnderTest& T, TArgs A) { Paste(*T.Grid, A, false); }},
        {"pasteall", [](TGridUnderTest& T, TArgs A) { Paste(*T.Grid, A, true); }},
        {"cut", [](TGridUnderTest& T, TArgs A) {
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

void Run(TGridUnderTest& T, const TOperation& Op, TArgs A)
{
    try {
        Op.Call(T, A);
    } catch (const Exception&) {
        // The grid refused the call: that is an answer, not a finding.
    }
    const QStringList Faults = gridrowcheck::Faults(*T.Grid);
    if (!Faults.isEmpty())
        Finding(QStringLiteral("after %1 %2 %3 %4: %5").arg(QLatin1String(Op.Name)).arg(A[0]).arg(A[1]).arg(A[2])
                    .arg(Faults.join(QStringLiteral("; "))));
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
    const auto& Ops = Operations();
    const qsizetype Calls = std::min<qsizetype>((Bytes.size() - 1) / CallBytes, MaxCalls);
    for (qsizetype I = 0; I < Calls; ++I) {
        const char* Call = Bytes.constData() + 1 + I * CallBytes;
        const TOperation& Op = Ops[std::uint8_t(Call[0]) % Ops.size()];
        Run(T, Op, reinterpret_cast<TArgs>(Call + 1));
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
