#pragma once
// What the PNG and JPEG pictures' fuzz target does with one input, shared
// with the replay of its seeds in the test configuration. A broken
// invariant aborts, as every finding of a fuzz target does.
#include <QByteArray>
#include <QString>

namespace fuzzbodies {

// The input loaded as a PNG and as a JPEG picture, as a picture cell and an
// HTML image load theirs; one that loads is drawn small and, when small
// itself, at its own size, through the shared picture images with a bound
// small enough that larger pictures are decoded at a reduced size. Needs a
// QGuiApplication.
void PictureDraw(const QByteArray& Bytes);

// Writes the seeds of the picture target into Folder, named "picture-*":
// PNGs of every colour type, depth and interlacing, JPEGs baseline,
// progressive, grey and CMYK.
void WritePictureSeeds(const QString& Folder);

} // namespace fuzzbodies
