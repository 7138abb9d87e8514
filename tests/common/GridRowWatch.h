#pragma once
// The rows' check (GridRowCheck.h) after every change a string grid reports
// to its notifiers and once more when the watch ends: a fault fails the
// running test. Declare it after the grid's owner, so that it ends first.
// The test takes the rows into the model of their values once the grid is
// filled (TakeRows), and checks them after each call that keeps values
// (Kept) or whose effect it names (Did), or takes them anew after one that
// changes them.
#include "common/GridRowCheck.h"

#include "grid/control/ExGrid.h"

#include <gtest/gtest.h>

#include <memory>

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

    void TakeRows() { FModel = std::make_unique<gridrowcheck::TRowModel>(FGrid); }
    void Kept(gridrowcheck::TCall Call, const char* What) { Check(gridrowcheck::TExpected(Call), What); }
    // After a structural call, as its effect names it.
    void Did(const gridrowcheck::TRowEffect& Effect, const char* What) { Check(gridrowcheck::TExpected(Effect), What); }

private:
    void Check(const char* When) { EXPECT_EQ(gridrowcheck::Faults(FGrid), QStringList()) << When; }
    void Check(const gridrowcheck::TExpected& Expected, const char* What)
    {
        ASSERT_TRUE(FModel) << "the rows are not taken";
        const QStringList Faults = FModel->After(Expected);
        EXPECT_TRUE(Faults.isEmpty()) << qPrintable(Faults.join(QStringLiteral("; "))) << " after " << What;
    }

    TExStringGrid& FGrid;
    std::unique_ptr<gridrowcheck::TRowModel> FModel;
};
