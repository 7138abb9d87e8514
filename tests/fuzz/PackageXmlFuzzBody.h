#pragma once
// What the package reader's fuzz target does with one input, shared with
// the test that replays its seeds: the input is the one XML part of a
// package, read by the reader of a package part's XML (TXmlPartReader) as
// the workbook reader uses it. A broken invariant aborts, as every finding
// of a fuzz target does.
#include <QByteArray>

namespace fuzzbodies {

// The part read to its end or refused: a refusal names the file and the
// part and is short; every name, value and text read is UTF-8; no element
// stands deeper than the reader's bound.
void PackageXml(const QByteArray& Bytes);

} // namespace fuzzbodies
