// TCollection and TCollectionItem.
#include "rtl/Classes.h"
#include "rtl/Classes_Internal.h"

#include <algorithm>

// ---------------------------------------------------------------- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// Leaving the old collection comes before joining the new one. Joining appends the item at the end
// and gives it a fresh FID, so moving an item between collections changes both its position and
// its FID.
void TCollectionItem::SetCollection(TCollection* ACollection)
{
    if (FCollection == ACollection)
        return;
    if (FCollection)
        FCollection->RemoveItem(this);
    if (ACollection)
        ACollection->InsertItem(this);
}

int TCollectionItem::Index() const
{
    if (!FCollection)
        return -1;
    const auto& Items = FCollection->FItems;
    // This is a linear search of the owner's list, so its cost grows with Count.
    return static_cast<int>(std::find(Items.begin(), Items.end(), this) - Items.begin());
}

void TCollectionItem::SetIndex(int Value)
{
    const int CurIndex = Index();
    // An item outside any collection, or one already in place, is left as it is. The range check
    // below only applies to real moves.
    if (CurIndex < 0 || CurIndex == Value)
        return;
    auto& Items = FCollection->FItems;
    // The bound is the current size. With three items, moving index 0 to 2 erases it first, and
    // inserting at 2 then puts it last.
    if (Value < 0 || Value >= static_cast<int>(Items.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Value));
    Items.erase(Items.begin() + CurIndex);
    Items.insert(Items.begin() + Value, this);
    Changed(true);
}

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

String TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::Changed(bool AllItems)
{
    // While the collection is in an update, the change is dropped. For AllItems, a null item
    // passes to Update to mean the whole collection.
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TCollection

TCollection::TCollection(TCollectionItemClass ItemClass, TPersistent* AOwner)
    : FItemClass(std::move(ItemClass)), FOwner(AOwner)
{
}

TCollection::~TCollection()
{
    // No Update calls while the items go.
    FUpdateCount = 1;
    // Each delete runs the item's destructor, which takes it out of FItems, so the list shrinks
    // and the loop ends.
    while (!FItems.empty())
        delete FItems.back();
}

TCollectionItem* TCollection::Add()
{
    // Update comes once the new item is whole, not from within its constructor.
    TCollectionItem* Item = nullptr;
    rtl_classes::InUpdate(this, [this, &Item] {
        Item = FItemClass(this);
        // An item class whose constructor does not join the collection joins here.
        Item->SetCollection(this);
    });
    return Item;
}

TCollectionItem* TCollection::Insert(int Index)
{
    TCollectionItem* Item = Add();
    try {
        // Add has put the item last, so an Index equal to the old Count is valid. A bad index
        // frees the new item and rethrows.
        Item->SetIndex(Index);
    } catch (...) {
        delete Item;
        throw;
    }
    return Item;
}

// Items throws on a bad index before anything is deleted.
void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::FreeItems(const std::vector<int>& Indices)
{
    std::vector<bool> Freed(FItems.size());
    // Every index is checked before any item is freed, so a bad one leaves the collection
    // untouched. Duplicate indices only set the same flag twice.
    for (const int I : Indices) {
        if (I < 0 || I >= Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(I));
        Freed[static_cast<std::size_t>(I)] = true;
    }
    std::vector<TCollectionItem*> Kept, Gone;
    Kept.reserve(FItems.size());
    for (std::size_t I = 0; I < FItems.size(); ++I)
        (Freed[I] ? Gone : Kept).push_back(FItems[I]);
    if (Gone.empty())
        return;
    // Kept holds the survivors in their old order.
    FItems = std::move(Kept);
    rtl_classes::InUpdate(this, [&] {
        for (TCollectionItem* Item : Gone) {
            // Out of the list already: its destructor has nothing to take out.
            Item->FCollection = nullptr;
            delete Item;
        }
    });
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    rtl_classes::InUpdate(this, [this] {
        while (!FItems.empty())
            delete FItems.back();
    });
}

TCollectionItem* TCollection::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[static_cast<std::size_t>(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::Assign(TPersistent* Source)
{
    auto* From = dynamic_cast<TCollection*>(Source);
    if (!From) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this guard, Clear would empty the source before copying.
    if (From == this)
        return;
    rtl_classes::InUpdate(this, [this, From] {
        Clear();
        for (TCollectionItem* Item : From->FItems)
            Add()->Assign(Item);
    });
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate()
{
    // An EndUpdate with no matching BeginUpdate is ignored. Update runs again only once the count
    // is back to zero.
    if (FUpdateCount == 0)
        return;
    --FUpdateCount;
    Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item)
{
    FItems.push_back(Item);
    Item->FCollection = this;
    // FNextID only grows here, so removing items never frees an FID for reuse in this collection.
    Item->FID = FNextID++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item)
{
    // Items are freed last first: the search from the end finds them at once.
    const auto Found = std::find(FItems.rbegin(), FItems.rend(), Item);
    if (Found != FItems.rend())
        FItems.erase(std::next(Found).base());
    // FCollection is cleared even when the item was not in the list.
    Item->FCollection = nullptr;
    Changed();
}
