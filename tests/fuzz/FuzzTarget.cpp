// One libFuzzer target per body of FuzzBodies.h: CFG_FUZZ_BODY names the
// body, CFG_FUZZ_FIXTURES_DIR the fixtures folder. The table windows need
// an application, offscreen.
#include "FuzzBodies.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication App(*argc, *argv);
    fuzzbodies::SetFixtures(QStringLiteral(CFG_FUZZ_FIXTURES_DIR));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    CFG_FUZZ_BODY(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}
