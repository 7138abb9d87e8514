// Fuzz target of the device description decoder (tests/fuzz/IoddFuzzBody.h),
// with the fixtures' standard definitions.
#include "IoddFuzzBody.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    fuzzbodies::IoddDecode(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)),
                           QStringLiteral(CFG_FUZZ_STADEF_DIR));
    return 0;
}
