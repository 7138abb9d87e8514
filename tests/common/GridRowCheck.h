#pragma once
// A consistency check of a string grid's rows, run after every step of the
// row, hide, node, group, sort, filter and paste tests and after every call
// of the row-operation fuzz target, as a model tester re-checks a model
// after each change.
#include <QStringList>

class TExStringGrid;

namespace gridrowcheck {

// What does not hold, one line each; empty when the rows are consistent:
// - the counts: all rows are the shown rows and the hidden ones;
// - the maps: the real rows of the shown rows ascend, none of them is
//   hidden, and each maps back to its own display row;
// - the hidden rows: each stands for its own real row, not below 0, so
//   that it can come back, and holds no cell beyond the real columns;
// - the cell objects: each is held by one cell only, shown or hidden (a
//   second holder would free it twice);
// - the nodes: a node's span is not negative (0: up to the next node; the
//   readers of a span cut it to the rows there are).
QStringList Faults(TExStringGrid& Grid);

// Every cell of the grid's real columns and shown rows, fixed ones too,
// holds "<row>.<column>", so that a row's cells tell where they came from.
void TagCells(TExStringGrid& Grid);

// The row each shown row came from by its tags (the text of real column
// Col up to the "."), top to bottom; "-" for a row without a tag there.
QStringList ShownOrigins(TExStringGrid& Grid, int Col);

} // namespace gridrowcheck
