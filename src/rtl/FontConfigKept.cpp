#include "rtl/FontConfigKept.h"

#include <fontconfig/fontconfig.h>

#include <atomic>

namespace {

std::atomic<Integer> ShutdownsRefused{0};

} // namespace

// Fontconfig's own, which no caller of ours needs: a library that calls it
// to free its look-ups would take the configuration from under Qt.
extern "C" __attribute__((visibility("default"))) void FcFini()
{
    ++ShutdownsRefused;
}

Integer FontConfigShutdownsRefused()
{
    return ShutdownsRefused;
}

void FreeFontConfigurationBeforeQtEnds()
{
    FcConfig* Empty = FcConfigCreate();
    // The current configuration holds its own reference, which Qt frees.
    FcConfigSetCurrent(Empty);
    FcConfigDestroy(Empty);
}
