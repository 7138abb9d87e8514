#include "common/GridRowCheck.h"

#include "grid/control/ExGrid.h"

#include <set>

namespace gridrowcheck {

namespace {

void CheckCounts(TExStringGrid& G, QStringList& Out)
{
    if (G.AllRowCount() != G.RowCount() + G.NumHiddenRows())
        Out << QStringLiteral("all rows %1 are not the %2 shown and %3 hidden")
                   .arg(G.AllRowCount()).arg(G.RowCount()).arg(G.NumHiddenRows());
}

void CheckMaps(TExStringGrid& G, QStringList& Out)
{
    Integer Previous = -1;
    for (Integer D = 0; D < G.RowCount(); ++D) {
        const Integer Real = G.RealRowIndex(D);
        if (Real <= Previous)
            Out << QStringLiteral("shown row %1 has real row %2 after %3").arg(D).arg(Real).arg(Previous);
        if (G.IsHiddenRow(Real))
            Out << QStringLiteral("shown row %1 has the hidden real row %2").arg(D).arg(Real);
        if (G.DisplRowIndex(Real) != D)
            Out << QStringLiteral("real row %1 of shown row %2 maps back to %3").arg(Real).arg(D).arg(G.DisplRowIndex(Real));
        Previous = Real;
    }
}

void CheckHiddenRows(TExStringGrid& G, QStringList& Out)
{
    std::set<Integer> Seen;
    TGridItems* Items = G.GridItems();
    for (int I = 0; I < Items->Count(); ++I) {
        const TGridItem* Item = Items->Items(I);
        if (Item->Idx() < 0)
            Out << QStringLiteral("hidden row %1 stands for real row %2").arg(I).arg(Item->Idx());
        else if (!Seen.insert(Item->Idx()).second)
            Out << QStringLiteral("two hidden rows stand for real row %1").arg(Item->Idx());
        if (Integer(Item->RowStrings()->Row().size()) > G.AllColCount())
            Out << QStringLiteral("hidden row %1 holds %2 cells, the grid has %3 columns")
                       .arg(Item->Idx()).arg(Item->RowStrings()->Row().size()).arg(G.AllColCount());
    }
}

void CheckObjects(TExStringGrid& G, QStringList& Out)
{
    std::set<const TObject*> Held;
    const auto Hold = [&](const TObject* Object, const QString& Where) {
        if (Object && !Held.insert(Object).second)
            Out << QStringLiteral("a cell object is held twice, again by %1").arg(Where);
    };
    for (Integer R = 0; R < G.RowCount(); ++R)
        for (Integer C = 0; C < G.AllColCount(); ++C)
            Hold(G.GridObjects(C, R), QStringLiteral("cell %1, %2").arg(C).arg(R));
    TGridItems* Items = G.GridItems();
    for (int I = 0; I < Items->Count(); ++I)
        for (const auto& Slot : Items->Items(I)->RowStrings()->Row())
            Hold(Slot.Object, QStringLiteral("hidden row %1").arg(Items->Items(I)->Idx()));
}

void CheckNodes(TExStringGrid& G, QStringList& Out)
{
    for (Integer R = 0; R < G.RowCount(); ++R) {
        if (!G.IsNode(R))
            continue;
        const Integer Span = G.GetNodeSpan(R);
        if (Span < 0)
            Out << QStringLiteral("the node of row %1 spans %2 rows").arg(R).arg(Span);
    }
}

} // namespace

QStringList Faults(TExStringGrid& Grid)
{
    QStringList Out;
    CheckCounts(Grid, Out);
    CheckMaps(Grid, Out);
    CheckHiddenRows(Grid, Out);
    CheckObjects(Grid, Out);
    CheckNodes(Grid, Out);
    return Out;
}

void TagCells(TExStringGrid& Grid)
{
    for (Integer R = 0; R < Grid.RowCount(); ++R)
        for (Integer C = 0; C < Grid.AllColCount(); ++C)
            Grid.SetGridCells(C, R, QStringLiteral("%1.%2").arg(R).arg(C));
}

QStringList ShownOrigins(TExStringGrid& Grid, int Col)
{
    QStringList Origins;
    for (Integer R = 0; R < Grid.RowCount(); ++R) {
        const QString Text = Grid.GridCells(Col, R);
        const qsizetype Dot = Text.indexOf(u'.');
        Origins << (Dot > 0 ? Text.left(Dot) : QStringLiteral("-"));
    }
    return Origins;
}

} // namespace gridrowcheck
