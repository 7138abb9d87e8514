#pragma once
// Helpers shared by the sources of the StdCtrls unit.
#include "rtl/Graphics.h"

namespace rtl_stdctrls {

// A canvas for measuring text outside a paint.
TCanvas* MeasureCanvas(const TFont* Font);

} // namespace rtl_stdctrls
