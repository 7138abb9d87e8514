#pragma once
// What the metafile drawing's fuzz target does with one input, shared with
// the replay of its seeds in the test configuration. A broken invariant
// aborts, as every finding of a fuzz target does.
#include <QByteArray>
#include <QString>

namespace fuzzbodies {

// The input, read as a metafile, drawn at two sizes without a crash; a
// picture that is not a metafile draws nothing; what of an EMF reaches the
// converter keeps its records' rule (EmfRecordRuleBroken), and the converter
// never asks to shut the font configuration down. Needs a QGuiApplication.
void EmfDraw(const QByteArray& Bytes);

// The metafiles of the project's record writers (common/MetafileFiles.h)
// as seeds: a placeable and a standard WMF with every kind of record the
// player reads, an EMF of shapes and one of text. (An EMF of every record
// kind is committed: tests/fixtures/pictures/emf-kinds.)
void WriteMetafileSeeds(const QString& Folder);

// Prints how many files of Folder reach the converter (PlayableEmf), the
// figure of a run's corpus.
void PrintHandedOn(const QString& Folder);

} // namespace fuzzbodies
