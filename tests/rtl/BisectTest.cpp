// FirstNotHolding over every count up to a few blocks and every place the
// test may turn at: it finds that place, and asks the test about entries
// of the range only, each with its own place.
#include "rtl/Bisect.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <vector>

namespace bisect_test {

TEST(BisectTest, FindsEveryTurnOfEveryCountAskingOnlyAboutItsOwnEntries)
{
    for (const std::size_t From : {std::size_t(0), std::size_t(7)}) {
        for (std::size_t Count = 0; Count <= 70; ++Count) {
            std::vector<std::size_t> Items(Count);
            std::iota(Items.begin(), Items.end(), From);
            for (std::size_t Turn = 0; Turn <= Count; ++Turn) {
                bool OwnPlaces = true;
                auto Holds = [&](std::size_t Item, std::size_t Place) {
                    OwnPlaces = OwnPlaces && Item == Place && Place >= From && Place < From + Count;
                    return Place < From + Turn;
                };
                EXPECT_EQ(FirstNotHolding(Items.data(), Count, From, Holds), Turn)
                    << "count " << Count << ", from " << From;
                EXPECT_TRUE(OwnPlaces) << "count " << Count << ", turn " << Turn << ", from " << From;
            }
        }
    }
}

} // namespace bisect_test
