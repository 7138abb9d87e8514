#pragma once
// The column of row numbers fitted to the numbers it shows
// (ExGrid_Sizing.cpp).
#include "grid/control/ExGrid.h"

// Column 0 as wide as its largest number needs at the grid's font (a larger
// font, more rows), never narrower than LeastWidth.
void FitRowNumberColumn(TExStringGrid& Grid, Integer LeastWidth);
