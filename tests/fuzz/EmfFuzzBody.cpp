#include "EmfFuzzBody.h"

#include "common/MetafileFiles.h"
#include "rtl/Graphics.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace fuzzbodies {

void EmfDraw(const QByteArray& Bytes)
{
    TMetafile M;
    M.LoadFromBytes(Bytes);
    if (M.Width() < 0 || M.Height() < 0) {
        std::fprintf(stderr, "fuzz finding: a negative size\n");
        std::abort();
    }
    const bool Metafile = TMetafile::IsWindowsMetafile(Bytes) || TMetafile::IsEnhancedMetafile(Bytes);
    for (const Integer Side : {37, 120}) {
        TBitmap B(Side, Side / 2);
        B.Canvas()->StretchDraw(TRect(0, 0, Side, Side / 2), &M);
        const QImage I = B.ToImage();
        if (!Metafile && I != TBitmap(Side, Side / 2).ToImage()) {
            std::fprintf(stderr, "fuzz finding: bytes that are no metafile drew something\n");
            std::abort();
        }
    }
}

namespace {

using namespace metafilefiles;

void WriteSeed(const QString& Folder, const QString& Name, const QByteArray& Bytes)
{
    QFile File(QDir(Folder).filePath(Name));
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
}

} // namespace fuzzbodies
