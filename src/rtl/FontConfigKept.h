#pragma once
// The font configuration lives as long as the process: Qt draws every text
// with it and keeps its caches. The EMF converter (libemf2svg) shuts it down
// with FcFini after each font it looks up, which frees what Qt still holds
// (fontconfig asserts and aborts when a cache is still in use). The runtime
// defines FcFini for the process, exported from every program that links it
// (src/CMakeLists.txt), so that a library's call lands there and does
// nothing.
#include "rtl/System.h"

// The calls of FcFini since the start, none of which shut anything down.
Integer FontConfigShutdownsRefused();

// Qt's platform frees the font configuration as the application ends, and
// where nothing loaded one it loads it for that (every font folder read).
// Called just before the application object goes, with no font looked up
// after: Qt then frees an empty configuration in the place of the current
// one, which goes now.
void FreeFontConfigurationBeforeQtEnds();
