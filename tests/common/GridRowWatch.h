#pragma once
// The rows' check (GridRowCheck.h) after every change a string grid reports
// to its notifiers and once more when the watch ends: a fault fails the
// running test. Declare it after the grid's owner, so that it ends first.
#include "common/GridRowCheck.h"

#include "grid/control/ExGrid.h"

#include <gtest/gtest.h>

class TGridRowWatch : public TGridChangeNotifier {
public:
    explicit TGridRowWatch(TExStringGrid& Grid) : TGridChangeNotifier(nullptr), FGrid(Grid)
    {
        FGrid.RegisterNotifier(this);
    }
    ~TGridRowWatch() override
    {
        Check("when the test ends");
        FGrid.UnRegisterNotifier(this);
    }
    TGridRowWatch(const TGridRowWatch&) = delete;
    TGridRowWatch& operator=(const TGridRowWatch&) = delete;

    void CellsChanged(TRect) override { Check("after a change"); }

private:
    void Check(const char* When) { EXPECT_EQ(gridrowcheck::Faults(FGrid), QStringList()) << When; }

    TExStringGrid& FGrid;
};
