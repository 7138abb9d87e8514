#pragma once
// What the package reader's fuzz target does with one input, shared with
// the test that replays its seeds: the input is the one XML part of a
// package, read by the reader of a package part's XML (TXmlPartReader) as
// the workbook reader uses it. A broken invariant aborts, as every finding
// of a fuzz target does.
#include <QByteArray>

namespace fuzzbodies {

// The part walked as the readers walk it, to its end or its refusal: a
// refusal names the file and the part and is short; every name, value and
// text read is UTF-8; no element stands deeper than the reader's bound.
// Where Qt's namespace-aware reader reads the part too, every element the
// walk meets is the one it sees, at its depth, taken for the workbook's
// name only in the workbook's namespaces, its attributes of the same
// values. Read again whole, in pieces of a few bytes (shorter than the
// part from two bytes on), the part gives the same; and under a markup
// bound of 64 such pieces, the same up to where that bound refuses it;
// each with expat's reparse deferral off and on where the build can switch
// it, the bound refusing alike both ways. A part whose checksum fails (one
// input in seven) is refused as damaged, whole, in pieces and under the
// bound alike, whatever else is wrong with it, every element before its
// end handed on.
void PackageXml(const QByteArray& Bytes);

} // namespace fuzzbodies
