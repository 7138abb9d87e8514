// Fuzz target of the enhanced metafile drawing (tests/fuzz/EmfFuzzBody.h).
#include "EmfFuzzBody.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    fuzzbodies::EmfDraw(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}
