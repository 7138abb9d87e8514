/*
 * Runs one fuzz input through the metafile picture and the drawing canvas, writes the metafile
 * seeds, and counts how many corpus files PlayableEmf accepts. EmfDraw loads the bytes into a
 * TMetafile, then checks four things in turn: the reported size, the EMF that PlayableEmf yields,
 * the drawn pixels of bytes that are no metafile, and a font counter read before and after the
 * draws. Each broken check goes to Finding, which aborts so libFuzzer keeps the input.
 * WriteMetafileSeeds and PrintHandedOn only touch the file system.
 */
#include "EmfFuzzBody.h"

#include "FuzzFinding.h"

#include "common/EmfRecordSamples.h"
#include "common/MetafileFiles.h"
#include "rtl/EmfRecords.h"
#include "rtl/FontConfigKept.h"
#include "rtl/Graphics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace fuzzbodies {

void EmfDraw(const QByteArray& Bytes)
{
    TMetafile M;
    M.LoadFromBytes(Bytes);
    if (M.Width() < 0 || M.Height() < 0)
        Finding("a negative size");
    if (const std::optional<TPlayableEmf> Played = PlayableEmf(Bytes)) {
        if (const QString Broken = metafilefiles::EmfRecordRuleBroken(Played->Bytes()); !Broken.isEmpty())
            Finding(qPrintable(QStringLiteral("the converter is handed an EMF whose ") + Broken));
    }
    // Read before any drawing, so that only refusals caused by the two draws below change the
    // count.
    const Integer Refused = FontConfigShutdownsRefused();
    const bool Metafile = TMetafile::IsWindowsMetafile(Bytes) || TMetafile::IsEnhancedMetafile(Bytes);
    // Two sizes, 37 by 18 (Side / 2 truncates) and 120 by 60, each compared against a fresh blank
    // bitmap of the same size.
    for (const Integer Side : {37, 120}) {
        TBitmap B(Side, Side / 2);
        B.Canvas()->StretchDraw(TRect(0, 0, Side, Side / 2), &M);
        const QImage I = B.ToImage();
        if (!Metafile && I != TBitmap(Side, Side / 2).ToImage())
            Finding("bytes that are no metafile drew something");
    }
    if (FontConfigShutdownsRefused() != Refused)
        Finding("the converter looked a font up and shut the font configuration down");
}

namespace {

using namespace metafilefiles;

void WriteSeed(const QString& Folder, const QString& Name, const QByteArray& Bytes)
{
    QFile File(QDir(Folder).filePath(Name));
    // A short write fails like a failed open, so that no seed is left half written.
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) {
        std::fprintf(stderr, "cannot write the seed %s\n", qPrintable(File.fileName()));
        std::abort();
    }
}

} // namespace

void WriteMetafileSeeds(const QString& Folder)
{
    WriteSeed(Folder, QStringLiteral("emf-placeable.wmf"), SamplePicture());
    WriteSeed(Folder, QStringLiteral("emf-every-record.wmf"), WmfOfEveryRecord());
    WriteSeed(Folder, QStringLiteral("emf-shapes.emf"), SampleEmf());
    WriteSeed(Folder, QStringLiteral("emf-text.emf"), EmfWithText());
    WriteSeed(Folder, QStringLiteral("emf-blits.wmf"), WmfOfBlits());
    WriteSeed(Folder, QStringLiteral("emf-record-kinds.emf"), EmfOfRecordKinds());
    WriteSeed(Folder, QStringLiteral("emf-text-and-transforms.emf"), EmfOfTextAndTransforms());
    WriteSeed(Folder, QStringLiteral("emf-objects-not-drawn-with.wmf"), WmfOfObjectsNotDrawnWith());
}

void PrintHandedOn(const QString& Folder)
{
    int Files = 0, Handed = 0;
    for (const QFileInfo& Input : QDir(Folder).entryInfoList(QDir::Files)) {
        QFile File(Input.filePath());
        ++Files;
        // A file that cannot be opened still counts in Files but never in Handed.
        Handed += File.open(QIODevice::ReadOnly) && PlayableEmf(File.readAll()) ? 1 : 0;
    }
    std::printf("%d of %d inputs reach the converter\n", Handed, Files);
}

} // namespace fuzzbodies
