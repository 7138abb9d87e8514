#pragma once
// A string grid of 800 x 600 without fixed rows or columns on a form of its
// own, for the benchmarks of the grid's files.
#include "BenchSupport.h"

#include "grid/control/ExGrid.h"

#include "rtl/Forms.h"

#include <memory>

namespace bench {

struct THeadlessGrid {
    THeadlessGrid()
    {
        EnsureApplication();
        Form = std::make_unique<TForm>(nullptr);
        Grid = new TExStringGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 800, 600);
        Grid->SetFixedCols(0);
        Grid->SetFixedRows(0);
    }

    std::unique_ptr<TForm> Form;
    TExStringGrid* Grid = nullptr;
};

} // namespace bench
