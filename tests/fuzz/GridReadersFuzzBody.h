#pragma once
// What the fuzz targets of the grid's readers do with one input, shared
// with the test that replays the inputs once found (tests/fixtures/grid/
// regress/<target>-*). A refusal with the reader's own error is fine; a
// crash, a sanitizer report, another exception or a broken invariant
// (which aborts) is a finding. The grid under test sits on an offscreen
// form and holds cells of its own before each load.
#include "ZipPackage.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace fuzzbodies {

// The grid's XML list, with and without levels to rows and field names: a
// refused file leaves the grid as it was; a loaded one, exported and
// imported again, gives back its texts as XML carries them.
void GridXml(const QByteArray& Bytes);
// CSV from a stream, loaded and inserted.
void GridCsv(const QByteArray& Bytes);
// The grid's own text file (a refused one leaves the grid as it was) and
// its text stream.
void GridText(const QByteArray& Bytes);
// The binary cell block at the origin and at a cell: a refused block
// leaves the grid as it was; a loaded one, saved and loaded into a fresh
// grid, gives the same grid.
void GridBin(const QByteArray& Bytes);
// A workbook (package or legacy, by its signature): every sheet's range
// and cells through the reader, then the grid's load, which leaves the
// grid as it was when it refuses the file. A package is written anew from
// the parts its local headers find, with the sizes, offsets and checksums
// their bytes now give (but one input in eight, kept as it is), so that
// most mutations, also those that change a part's length, reach the
// readers of the sheets, shared texts and styles. A package written anew
// reads every part as its local header found it (or, holding two parts
// of one name, is refused for it); any package gives the bytes of a part
// found or is refused naming why.
void Workbook(const QByteArray& Bytes);
// The same package written into by the workbook export, into its first
// sheet or a sheet added: every old cell reads back as it was but those
// written (a formula's without its stored result), the rows written as
// written; or the write is refused and the file is as it was.
void WorkbookWrite(const QByteArray& Bytes);

// The parts of a package by their local headers, each as its bytes stand
// (a stored part to the next signature, a deflated one to its stream's
// end), each part's bytes into Inflated when given; empty where they
// cannot be found so.
std::vector<TZipPart> FoundParts(const QByteArray& Bytes, std::vector<QByteArray>* Inflated = nullptr);

// With the environment variable CFG_FUZZ_WRITE_SEEDS naming a folder, the
// grid's own writers put seed files for every target there.
void WriteSeeds(const QString& Folder);

} // namespace fuzzbodies
