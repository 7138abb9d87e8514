#include "EmfFuzzBody.h"

#include "rtl/Graphics.h"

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

} // namespace fuzzbodies
