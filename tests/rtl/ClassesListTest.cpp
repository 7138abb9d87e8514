// Lists: edits, order, sorting, bounds; what an object list owns.
// Suites: List, ObjectList.

#include "rtl/Classes.h"
#include "RtlTestPrint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Counts how many of its kind are alive, so ownership shows in numbers.
class TCounted : public TObject {
public:
    // Every TCounted made with the same counter shares it, so the counter holds how many of them
    // are alive.
    explicit TCounted(int* ALive) : Live(ALive) { ++*Live; }
    ~TCounted() override { --*Live; }
    int* Live;
};

int P(void* Item) { return static_cast<int>(reinterpret_cast<std::intptr_t>(Item)); }
void* I(int Value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(Value)); }

std::vector<int> Contents(const TList& L)
{
    std::vector<int> R;
    for (int K = 0; K < L.Count(); ++K)
        R.push_back(P(L.Items(K)));
    return R;
}

} // namespace

TEST(List, EditsKeepTheOrderTheyDescribe)
{
    TList L;
    for (int V : {3, 1, 2})
        L.Add(I(V));
    L.Insert(0, I(5));
    // Index 4 equals Count, so this Insert appends.
    L.Insert(4, I(4));
    EXPECT_EQ(Contents(L), (std::vector<int>{5, 3, 1, 2, 4}));
    L.Exchange(0, 4);
    // Exchange gives 4,3,1,2,5; Move then takes 4 from place 0 and puts it at place 2.
    L.Move(0, 2);
    EXPECT_EQ(Contents(L), (std::vector<int>{3, 1, 4, 2, 5}));
    // Remove returns the place where the item was found, and -1 when it is absent.
    EXPECT_EQ(L.Remove(I(1)), 1);
    EXPECT_EQ(L.Remove(I(9)), -1);
    // Extract returns the item it took out, or nullptr when it is not in the list.
    EXPECT_EQ(L.Extract(I(2)), I(2));
    EXPECT_EQ(L.Extract(I(2)), nullptr);
    EXPECT_EQ(Contents(L), (std::vector<int>{3, 4, 5}));
    L.SetItems(1, nullptr);
    L.Add(nullptr);
    // Pack drops the null entries: 3,null,5,null becomes 3,5.
    L.Pack();
    EXPECT_EQ(Contents(L), (std::vector<int>{3, 5}));
    EXPECT_EQ(P(L.First()), 3);
    EXPECT_EQ(P(L.Last()), 5);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
}

TEST(List, SortIsStableUnderTheCompareFunction)
{
    TList L;
    // Tens digit is the key; units show the original order.
    for (int V : {31, 10, 22, 11, 30, 20, 12})
        L.Add(I(V));
    L.Sort([](void* A, void* B) { return P(A) / 10 - P(B) / 10; });
    // A stable sort keeps equal keys in the order they were added, so 22 stays ahead of 20 and 31
    // ahead of 30.
    EXPECT_EQ(Contents(L), (std::vector<int>{10, 11, 12, 22, 20, 31, 30}));
    // A compare that is no order at all still ends with every item present once.
    L.Sort([](void*, void*) { return 1; });
    std::vector<int> After = Contents(L);
    std::sort(After.begin(), After.end());
    EXPECT_EQ(After, (std::vector<int>{10, 11, 12, 20, 22, 30, 31}));
}

TEST(List, IndexesOutOfBoundsRaiseWithTheIndex)
{
    TList L;
    L.Add(I(1));
    L.Add(I(2));
    // Insert accepts Count (2) but not 3; on an empty list First reports 0 and Last reports
    // Count-1, which is -1.
    const std::vector<std::pair<std::function<void()>, String>> Cases{
        {[&] { L.Items(2); }, "List index out of bounds (2)"},
        {[&] { L.Items(-1); }, "List index out of bounds (-1)"},
        {[&] { L.SetItems(2, nullptr); }, "List index out of bounds (2)"},
        {[&] { L.Insert(3, nullptr); }, "List index out of bounds (3)"},
        {[&] { L.Delete(2); }, "List index out of bounds (2)"},
        {[&] { L.Exchange(0, 5); }, "List index out of bounds (5)"},
        {[&] { L.Move(0, 2); }, "List index out of bounds (2)"},
        {[&] { TList().First(); }, "List index out of bounds (0)"},
        {[&] { TList().Last(); }, "List index out of bounds (-1)"},
    };
    for (const auto& [Op, Message] : Cases) {
        try {
            Op();
            ADD_FAILURE() << Message.toStdString();
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), Message);
        }
    }
    // None of the failed operations changed the list.
    EXPECT_EQ(Contents(L), (std::vector<int>{1, 2}));
}

TEST(ObjectList, FreesWhatLeavesItOnlyWhenItOwnsObjects)
{
    int Live = 0;
    {
        // A default TObjectList owns its objects.
        TObjectList L;
        auto* Kept = new TCounted(&Live);
        for (int K = 0; K < 4; ++K)
            L.Add(new TCounted(&Live));
        L.Add(Kept);
        // Five were made; Delete frees one, so four are left.
        L.Delete(0);
        EXPECT_EQ(Live, 4);
        L.Remove(L.Items(0));
        EXPECT_EQ(Live, 3);
        // The item that is replaced is freed and the new one counted, so the total stays at 3.
        L.SetItems(0, new TCounted(&Live));
        EXPECT_EQ(Live, 3);
        // Extract hands Kept back without freeing it, so the test deletes it itself.
        EXPECT_EQ(L.Extract(Kept), Kept);
        EXPECT_EQ(Live, 3);
        delete Kept;
    }
    // Destroying the list freed the items it still held.
    EXPECT_EQ(Live, 0);

    TCounted A(&Live), B(&Live);
    {
        // This list does not own its objects, so neither Delete nor the list's destruction frees A
        // or B.
        TObjectList L(false);
        L.Add(&A);
        L.Add(&B);
        L.Delete(0);
    }
    EXPECT_EQ(Live, 2);
}
