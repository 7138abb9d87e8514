#pragma once
// What the row-operation fuzz target does with one input, shared with the
// test that replays its seeds (tests/fuzz/seeds) and regression inputs
// (tests/fixtures/grid/regress/gridops-*). A broken invariant aborts, as
// every finding of a fuzz target does.
#include <QByteArray>
#include <QString>

namespace fuzzbodies {

// The first byte shapes a string grid of 4 columns and 8 rows of tagged
// cells on a form: fixed rows (0 to 2), a fixed column or none, three
// nodes or none, an undo component or none. Every further 4 bytes are one
// public row, node, hide, group, sort, filter, undo or paste call with up
// to three signed arguments; a call that writes or pastes a text of the
// input takes it from the bytes after its own, as many as its last
// argument says (its digits as "#"); at most 200 calls. A call may refuse
// with the grid's exception; after every call the rows must stay
// consistent (tests/common/GridRowCheck.h), each structural call must do
// what the model of the rows says, the contract of the rows must hold
// (every row's cells together and in their columns, a shown footer's row
// last and unchanged by a call that does not write into it), and the
// fixed rows fixed and first: the
// count last asked for (or given back by a filter level taken back) is
// kept, and the shown rows it covers are fixed cells; while the count is
// lowered (no data row left), a row inserted among the header rows goes
// below them. Calls for fixed and floating footers and one that removes
// every data row are among them.
void GridOps(const QByteArray& Bytes);

// The seeds into Folder as gridops-<name>: the sequences of the row faults
// once found, inserts at every index with one and two fixed rows (also
// after every data row is gone), footers, and one sequence of each
// operation.
void WriteGridOpsSeeds(const QString& Folder);

} // namespace fuzzbodies
