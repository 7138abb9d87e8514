// One fuzz target per body of tests/fuzz/GridReadersFuzzBody.h (CFG_FUZZ_BODY
// names it), with the grids on offscreen forms. With CFG_FUZZ_WRITE_SEEDS
// set to a folder, the target writes the seeds of every grid reader there
// and ends.
#include "GridReadersFuzzBody.h"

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
        fuzzbodies::WriteSeeds(Seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    CFG_FUZZ_BODY(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}
