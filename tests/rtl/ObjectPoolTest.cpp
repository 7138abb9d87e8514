// TObjectPool: objects made over several chunks keep their values and
// places, a freed object is destroyed and its place made again before a
// new one, a constructor that throws gives its place back, and (under the
// address sanitizer) a freed place is poisoned, a live one not.
#include "rtl/ObjectPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

namespace object_pool_test {

namespace {

struct TCounted {
    static inline int Alive = 0;
    explicit TCounted(int V, bool Throw = false) : Value(V)
    {
        if (Throw)
            throw std::runtime_error("refused");
        ++Alive;
    }
    ~TCounted() { --Alive; }
    TCounted(const TCounted&) = delete;
    TCounted& operator=(const TCounted&) = delete;
    int Value;
    double Padding[3] = {};
};

} // namespace

TEST(ObjectPoolTest, ObjectsOverSeveralChunksKeepTheirValuesAndFreedPlacesAreMadeAgain)
{
    constexpr int Count = 200;  // a chunk holds 16 here
    TObjectPool<TCounted, 16> Pool;
    std::vector<TCounted*> Made;
    for (int I = 0; I < Count; ++I)
        Made.push_back(Pool.Make(I));
    EXPECT_EQ(TCounted::Alive, Count);
    EXPECT_EQ(std::set<TCounted*>(Made.begin(), Made.end()).size(), std::size_t(Count));
    for (int I = 0; I < Count; ++I)
        ASSERT_EQ(Made[std::size_t(I)]->Value, I);
    for (const TCounted* C : Made)
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(C) % alignof(TCounted), 0u);

    // Every other one freed: the rest keep their values; the places freed,
    // and no other, are made again.
    std::set<TCounted*> Freed;
    for (std::size_t I = 0; I < Made.size(); I += 2) {
        Pool.Free(Made[I]);
        Freed.insert(Made[I]);
    }
    EXPECT_EQ(TCounted::Alive, Count / 2);
    for (std::size_t I = 1; I < Made.size(); I += 2)
        ASSERT_EQ(Made[I]->Value, int(I));
    std::set<TCounted*> Again;
    for (int I = 0; I < Count / 2; ++I)
        Again.insert(Pool.Make(1000 + I));
    EXPECT_EQ(Again, Freed);
    for (TCounted* C : Again)
        Pool.Free(C);
    for (std::size_t I = 1; I < Made.size(); I += 2)
        Pool.Free(Made[I]);
    EXPECT_EQ(TCounted::Alive, 0);
    Pool.Free(nullptr);
}

TEST(ObjectPoolTest, AConstructorThatThrowsGivesItsPlaceBack)
{
    TObjectPool<TCounted, 4> Pool;
    TCounted* First = Pool.Make(1);
    Pool.Free(First);
    EXPECT_THROW(Pool.Make(2, true), std::runtime_error);
    EXPECT_EQ(TCounted::Alive, 0);
    TCounted* Next = Pool.Make(3);
    EXPECT_EQ(Next, First);
    EXPECT_EQ(Next->Value, 3);
    Pool.Free(Next);
}

#ifdef RTL_POOL_POISONS
TEST(ObjectPoolTest, AFreedPlaceIsPoisonedAndALiveOneIsNot)
{
    TObjectPool<TCounted, 4> Pool;
    std::vector<TCounted*> Made;
    for (int I = 0; I < 6; ++I)
        Made.push_back(Pool.Make(I));
    Pool.Free(Made[2]);
    EXPECT_TRUE(__asan_address_is_poisoned(&Made[2]->Value));
    for (std::size_t I : {0u, 1u, 3u, 4u, 5u})
        EXPECT_FALSE(__asan_address_is_poisoned(&Made[I]->Value)) << I;
    // Places of a chunk not yet made are poisoned too.
    EXPECT_TRUE(__asan_address_is_poisoned(Made[5] + 1));
    TCounted* Again = Pool.Make(9);
    EXPECT_FALSE(__asan_address_is_poisoned(&Again->Value));
    Pool.Free(Again);
    for (std::size_t I : {0u, 1u, 3u, 4u, 5u})
        Pool.Free(Made[I]);
}
#endif

} // namespace object_pool_test
