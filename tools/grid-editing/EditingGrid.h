// The grid of grid-editing, apart from the program so that its test drives
// the same grid a user tries by hand. Everything it offers comes from the
// grid's own settings: a list combo, a spin and a date picker as cell
// editors, copy, cut and paste by key, columns sized at their header borders
// and rows sorted by a click on a header.
#pragma once

#include "grid/control/ExGrid.h"

namespace editing_demo {

enum TDemoColumn : Integer { ColName = 1, ColType, ColLength, ColChanged, ColumnCount };

// The smallest and largest length the spin editor steps to.
constexpr Integer MinLength = 1;
constexpr Integer MaxLength = 255;

// The grid on Parent, which owns it: the five sample rows, or Rows made-up
// ones when Rows is above 0 (a large copy and paste tried by hand).
TExStringGrid* MakeEditingGrid(TWinControl* Parent, Integer Rows);

} // namespace editing_demo
