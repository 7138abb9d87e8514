// Fuzz target of the reader of a package part's XML
// (tests/fuzz/PackageXmlFuzzBody.h).
#include "PackageXmlFuzzBody.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    fuzzbodies::PackageXml(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    return 0;
}
