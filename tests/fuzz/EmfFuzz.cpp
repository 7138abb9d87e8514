// Fuzz target of the enhanced metafile drawing: any input, read as a
// metafile, is drawn at two sizes without a crash, and a picture that is
// not a metafile draws nothing.
#include "rtl/Graphics.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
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
    return 0;
}
