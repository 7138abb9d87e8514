// Fuzz target of the string grid's row operations
// (tests/fuzz/GridOpsFuzzBody.h), with the grid on an offscreen form. With
// CFG_FUZZ_WRITE_SEEDS set to a folder, it writes its seeds there and ends.
#include "GridOpsFuzzBody.h"

#include "grid/control/ExGrid.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication App(*argc, *argv);
    InitExGridUnit();
    if (const QString Seeds = qEnvironmentVariable("CFG_FUZZ_WRITE_SEEDS"); !Seeds.isEmpty()) {
        fuzzbodies::WriteGridOpsSeeds(Seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    fuzzbodies::GridOps(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}
