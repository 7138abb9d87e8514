// Collections and their items: ownership, places, updates, Assign.
// Suite: Collection.

#include "rtl/Classes.h"
#include "RtlTestPrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each instance adds one to Live when made and takes one away when destroyed, so a test can read
// from Live whether the collection has freed an item.
class TButtonItem : public TCollectionItem {
public:
    explicit TButtonItem(TCollection* C) : TCollectionItem(C) { ++Live; }
    ~TButtonItem() override { --Live; }
    // Copies only the caption from another TButtonItem and then reports the change; any other
    // source goes to the base class's Assign.
    void Assign(TPersistent* Source) override
    {
        if (auto* B = dynamic_cast<TButtonItem*>(Source)) {
            Caption = B->Caption;
            Changed(false);
            return;
        }
        TCollectionItem::Assign(Source);
    }
    String Caption;
    // Shared by every TButtonItem in every test, so each test that reads it sets it to 0 first.
    static inline int Live = 0;
};

// Records each Update: the caption of the item, or "all".
class TButtons : public TCollection {
public:
    // The collection makes every item it creates as a TButtonItem, which is what lets Add and Item
    // cast with static_cast.
    explicit TButtons(TPersistent* AOwner = nullptr)
        : TCollection(CollectionItemClass<TButtonItem>(), AOwner) {}
    // The base Add reports its Update before this sets the caption, so Updates records an added
    // item as "all" and not by its caption.
    TButtonItem* Add(const String& Caption)
    {
        auto* B = static_cast<TButtonItem*>(TCollection::Add());
        B->Caption = Caption;
        return B;
    }
    TButtonItem* Item(int I) const { return static_cast<TButtonItem*>(Items(I)); }
    // A copy of the captions in index order, so a test can compare order and contents in one
    // check.
    std::vector<String> Captions() const
    {
        std::vector<String> R;
        for (int I = 0; I < Count(); ++I)
            R.push_back(Item(I)->Caption);
        return R;
    }
    std::vector<String> Updates;

protected:
    // A null Item stands for a change to the whole collection and is recorded as "all"; otherwise
    // the caption of the changed item is recorded.
    void Update(TCollectionItem* Item) override
    {
        Updates.push_back(Item ? static_cast<TButtonItem*>(Item)->Caption : QStringLiteral("all"));
    }
};

} // namespace

TEST(Collection, OwnsItsItemsAndFreeingAnItemTakesItOut)
{
    TButtonItem::Live = 0;
    {
        TPersistent Owner;
        TButtons C(&Owner);
        EXPECT_EQ(C.Owner(), &Owner);
        auto* A = C.Add("A");
        auto* B = C.Add("B");
        C.Add("C");
        EXPECT_EQ(B->Collection(), &C);
        EXPECT_EQ(B->Index(), 1);
        EXPECT_EQ(std::vector<int>({A->ID(), B->ID(), C.Item(2)->ID()}), std::vector<int>({0, 1, 2}));

        // Deleting an item directly takes it out of its collection, so only A and C are left.
        delete B;
        EXPECT_EQ(C.Captions(), (std::vector<String>{"A", "C"}));
        // Frees A as well, so only C is still alive.
        C.Delete(0);
        EXPECT_EQ(TButtonItem::Live, 1);
        // IDs are never reused.
        EXPECT_EQ(C.Add("D")->ID(), 3);
        // With two items left (C, D), place 2 is outside the list.
        EXPECT_THROW(C.Delete(2), EListError);

        // An item moved to another collection is that one's to free.
        TButtons Other;
        // After the move, the item is counted in Other and no longer in C.
        C.Item(0)->SetCollection(&Other);
        EXPECT_EQ(C.Captions(), std::vector<String>{"D"});
        EXPECT_EQ(Other.Captions(), std::vector<String>{"C"});
        C.Clear();
        EXPECT_EQ(C.Count(), 0);
        // Clear freed D, and the moved item C is still alive in Other.
        EXPECT_EQ(TButtonItem::Live, 1);
    }
    // Other was declared last, so it is destroyed first and frees C, which brings Live back to 0.
    EXPECT_EQ(TButtonItem::Live, 0);
}

// Items freed together by place, in any order: the others keep their
// order, one Update comes for all, a place outside the list frees nothing.
TEST(Collection, FreeItemsFreesTheItemsAtTheirPlacesInOnePass)
{
    TButtonItem::Live = 0;
    TButtons C;
    for (const char* S : {"A", "B", "C", "D", "E"})
        C.Add(S);
    C.Updates.clear();
    // The places 3, 0 and 1 free D, A and B, which leaves C and E in their old order.
    C.FreeItems({3, 0, 1});
    EXPECT_EQ(C.Captions(), (std::vector<String>{"C", "E"}));
    EXPECT_EQ(TButtonItem::Live, 2);
    EXPECT_EQ(C.Updates, std::vector<String>{"all"});
    // The places are numbered again, so E moves from 4 to 1.
    EXPECT_EQ(C.Item(1)->Index(), 1);
    C.Updates.clear();
    C.FreeItems({});
    EXPECT_TRUE(C.Updates.empty());
    // Place 2 is outside a two-item list, so nothing is freed, not even the item at place 1.
    EXPECT_THROW(C.FreeItems({1, 2}), EListError);
    EXPECT_EQ(C.Captions(), (std::vector<String>{"C", "E"}));
    EXPECT_EQ(TButtonItem::Live, 2);
}

TEST(Collection, SetIndexAndInsertPlaceItems)
{
    TButtons C;
    for (const char* S : {"A", "B", "C", "D"})
        C.Add(S);
    // A is taken out and put back at 2: A,B,C,D becomes B,C,A,D.
    C.Item(0)->SetIndex(2);
    EXPECT_EQ(C.Captions(), (std::vector<String>{"B", "C", "A", "D"}));
    C.Item(3)->SetIndex(0);
    EXPECT_EQ(C.Captions(), (std::vector<String>{"D", "B", "C", "A"}));
    try {
        // With four items, 4 is one past the last place, and the message names the index.
        C.Item(0)->SetIndex(4);
        FAIL();
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), "List index out of bounds (4)");
    }
    static_cast<TButtonItem*>(C.Insert(1))->Caption = "new";
    EXPECT_EQ(C.Captions(), (std::vector<String>{"D", "new", "B", "C", "A"}));
    // The failed Insert adds no item, so Count stays 5.
    EXPECT_THROW(C.Insert(9), EListError);
    EXPECT_EQ(C.Count(), 5);
    // An item given no display name shows its class name.
    EXPECT_EQ(C.Item(1)->DisplayName(), "TButtonItem");
}

TEST(Collection, UpdatesAreReportedAndHeldBackDuringAnUpdate)
{
    TButtons C;
    C.Add("A");
    auto* B = C.Add("B");
    // Setting a display name reports that one item, which is recorded as "B".
    B->SetDisplayName("x");
    B->SetIndex(0);
    // The new items are whole when their Update comes; captions are set afterwards.
    EXPECT_EQ(C.Updates, (std::vector<String>{"all", "all", "B", "all"}));
    C.Updates.clear();

    C.BeginUpdate();
    C.Add("C");
    B->SetDisplayName("y");
    C.Delete(0);
    C.BeginUpdate();
    // The inner EndUpdate only closes the nested BeginUpdate, so updates are still held back.
    C.EndUpdate();
    EXPECT_TRUE(C.Updates.empty());
    C.EndUpdate();
    // Three held-back changes come out as a single "all" when the outer EndUpdate runs.
    EXPECT_EQ(C.Updates, std::vector<String>{"all"});
}

TEST(Collection, AssignRebuildsItemsThroughItemAssign)
{
    TButtons Source, Dest;
    Source.Add("one");
    Source.Add("two");
    Dest.Add("old");
    Dest.Updates.clear();
    Dest.Assign(&Source);
    EXPECT_EQ(Dest.Captions(), (std::vector<String>{"one", "two"}));
    // Dest gets new items of its own rather than pointers to Source's items.
    EXPECT_NE(Dest.Item(0), Source.Item(0));
    EXPECT_EQ(Dest.Updates, std::vector<String>{"all"});

    TStringList NotACollection;
    try {
        Dest.Assign(&NotACollection);
        FAIL();
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TStringList to a TButtons");
    }
    // The failed Assign left Dest's two items in place.
    EXPECT_EQ(Dest.Count(), 2);
    // Assigns through the item's own Assign, which copies "two" into item 0.
    Dest.SetItems(0, Source.Item(1));
    EXPECT_EQ(Dest.Captions(), (std::vector<String>{"two", "two"}));
}
