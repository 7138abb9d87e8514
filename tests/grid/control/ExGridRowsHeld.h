#pragma once
// What a string grid's rows hold, shown and hidden, as lines to compare two
// grids that reached the same rows by different calls.
#include "grid/control/ExGrid.h"

#include <QStringList>

#include <algorithm>
#include <string>

// A real row's node mark: "+" contracted, "-" expanded, "." no node.
inline QString NodeMark(TExStringGrid& G, Integer RealRow)
{
    auto* Props = dynamic_cast<TCellProperties*>(G.GetGridObjectsEx(0, RealRow));
    auto* Graphic = Props ? dynamic_cast<TCellGraphic*>(G.GetPropertiesGraphic(Props)) : nullptr;
    if (!Graphic || Graphic->CellType() != ctNode)
        return QStringLiteral(".");
    return Graphic->CellBoolean() ? QStringLiteral("+") : QStringLiteral("-");
}

// Each shown row's cells over all real columns, height, node mark and
// enabled flag; each hidden row's real row, cells, height, level and node
// mark by ascending real row; the current and top row. One line each, as
// one text, so that a failure prints it readably.
inline std::string RowsHeld(TExStringGrid& G)
{
    QStringList Held;
    const auto CellsOf = [&](Integer RealRow) {
        QStringList Cells;
        for (Integer C = 0; C < G.AllColCount(); ++C)
            Cells << G.AllCells(C, RealRow);
        return Cells.join(u'|');
    };
    for (Integer R = 0; R < G.RowCount(); ++R)
        Held << QStringLiteral("%1 h%2 %3 %4")
                    .arg(CellsOf(G.RealRowIndex(R)))
                    .arg(G.RowHeights(R))
                    .arg(NodeMark(G, G.RealRowIndex(R)))
                    .arg(G.RowEnabled(R) ? "on" : "off");
    struct THeld {
        Integer Idx, Level, Height;
    };
    std::vector<THeld> Hidden;
    G.GridItems()->ForEachHidden([&](Integer Idx, Integer Level, Integer Height, const TStringGrid::TSlotRow*) {
        Hidden.push_back({Idx, Level, Height});
    });
    std::stable_sort(Hidden.begin(), Hidden.end(), [](const THeld& A, const THeld& B) { return A.Idx < B.Idx; });
    for (const THeld& Item : Hidden)
        Held << QStringLiteral("hidden %1: %2 h%3 l%4 %5")
                    .arg(Item.Idx)
                    .arg(CellsOf(Item.Idx))
                    .arg(Item.Height)
                    .arg(Item.Level)
                    .arg(NodeMark(G, Item.Idx));
    Held << QStringLiteral("row %1 top %2").arg(G.Row()).arg(G.TopRow());
    return Held.join(u'\n').toStdString();
}
