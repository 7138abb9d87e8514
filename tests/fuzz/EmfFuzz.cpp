// Fuzz target of the enhanced metafile drawing (tests/fuzz/EmfFuzzBody.h).
// With CFG_FUZZ_WRITE_SEEDS set to a folder, it writes its seeds there and
// ends.
#include "EmfFuzzBody.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication App(*argc, *argv);
    if (const QString Seeds = qEnvironmentVariable("CFG_FUZZ_WRITE_SEEDS"); !Seeds.isEmpty()) {
        fuzzbodies::WriteMetafileSeeds(Seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    fuzzbodies::EmfDraw(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}
