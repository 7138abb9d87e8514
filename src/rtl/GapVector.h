#pragma once
// TGapVector: a list that keeps its free room where its edits go.
//
// Edits near one another (rows hidden one by one going up or down the
// grid, rows inserted at one place) share one gap and move only the
// entries between two edits. Edits that scatter (rows hidden or shown in
// any order) would move the entries between them every time: once long
// moves of the gap have moved as many entries as the list holds, the list
// goes over to blocks of BlockEntries places, each with its room at its
// end, and finds a place through a Fenwick tree of the blocks' counts. An
// edit anywhere then moves at most one block and finds its place in
// logarithmic time; a block that fills splits, neighbours that run low
// merge, and either rebuilds the tree (once in half a block of edits, a
// cost of the blocks over half a block). Reads remember the last block
// they found, so that walks and reads of neighbouring entries ask the tree
// nothing. A pass over the whole list takes it as one vector (Plain), which
// ends the blocks until edits scatter again. Entries move as bytes.
#include "rtl/Bisect.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

template <class T, std::size_t BlockEntries = std::max<std::size_t>(16, 1024 / sizeof(T))>
class TGapVector {
    static_assert(std::is_trivially_copyable_v<T>, "entries move as bytes");
    static_assert(BlockEntries >= 4, "a block holds four entries at least");

public:
    std::size_t size() const { return InBlocks() ? FCount : FData.size() - FGap; }
    bool empty() const { return size() == 0; }
    // Before the gap the place is the vector's; blocks keep the gap at 0.
    const T& operator[](std::size_t I) const { return I < FGapAt ? FData[I] : Beyond(I); }
    T& operator[](std::size_t I)
    {
        ++FGeneration;
        return I < FGapAt ? FData[I] : Beyond(I);
    }

    // The last entry, without a search (the list holds one at least).
    const T& back() const
    {
        return InBlocks() ? FBlocks.back()->Items[FBlocks.back()->Count - 1] : (*this)[size() - 1];
    }

    // Counts every access that may change an entry or the places: a place
    // found for a value stays right while it stands.
    std::size_t Generation() const { return FGeneration; }

    // Whether the list is in blocks now (scattered edits went before).
    bool InBlocks() const { return !FBlocks.empty(); }

    void Insert(std::size_t At, T Value) { Insert(At, 1, Value); }

    // Count copies of Value before the entry at At.
    void Insert(std::size_t At, std::size_t Count, const T& Value)
    {
        if (Count == 0)
            return;
        ++FGeneration;
        if (EditsInBlocks(At, Count))
            return InsertInBlocks(At, Count, Value);
        if (FGap < Count)
            Widen(At, Count);
        else
            MoveGap(At);
        std::fill_n(FData.begin() + std::ptrdiff_t(FGapAt), Count, Value);
        FGapAt += Count;
        FGap -= Count;
    }

    void Erase(std::size_t At) { Erase(At, 1); }

    // Count entries from At on.
    void Erase(std::size_t At, std::size_t Count)
    {
        if (Count == 0)
            return;
        ++FGeneration;
        if (EditsInBlocks(At, Count))
            return EraseInBlocks(At, Count);
        MoveGap(At);
        FGap += Count;
        // Room beyond the entries themselves goes, so that erases in one
        // place and entries added at the end do not grow the list for good;
        // it takes as many erases as it moves entries.
        if (FGap > std::max<std::size_t>(64, size()))
            Plain();
    }

    // The entries at the places Gone (ascending) go, the last first, so
    // that the room walks down over them once; places repeated, below 0
    // or past the end are passed over. Blocks take many places as one
    // pass over a vector.
    template <class TIndices>
    void EraseSet(const TIndices& Gone)
    {
        if (InBlocks() && Gone.size() * BlockEntries > 4 * size())
            Plain();
        std::size_t Below = size();
        for (auto G = Gone.rbegin(); G != Gone.rend(); ++G)
            if (*G >= 0 && std::size_t(*G) < Below)
                Erase(Below = std::size_t(*G));
    }

    // Take(entry) for each entry from From up to End while it says yes:
    // the place it said no to, or End. Each side of the room, or each
    // block, is read as one array.
    template <class F>
    std::size_t TakeUp(std::size_t From, std::size_t End, F&& Take) const
    {
        End = std::min(End, size());
        if (!InBlocks()) {
            for (std::size_t I = From; I < std::min(End, FGapAt); ++I)
                if (!Take(FData[I]))
                    return I;
            for (std::size_t I = std::max(From, FGapAt); I < End; ++I)
                if (!Take(FData[I + FGap]))
                    return I;
            return std::max(From, End);
        }
        for (std::size_t I = From; I < End;) {
            Seek(I);
            const THit Hit = FHits[0];
            const std::size_t Stop = std::min(End, Hit.End);
            for (; I < Stop; ++I)
                if (!Take(Hit.Items[I - Hit.Start]))
                    return I;
        }
        return std::max(From, End);
    }

    // The same from From down to Last: the place of the no, or Last - 1
    // when it said yes to every entry.
    template <class F>
    std::ptrdiff_t TakeDown(std::ptrdiff_t From, std::ptrdiff_t Last, F&& Take) const
    {
        From = std::min(From, std::ptrdiff_t(size()) - 1);
        if (!InBlocks()) {
            const auto Split = std::ptrdiff_t(FGapAt);
            std::ptrdiff_t I = From;
            for (; I >= std::max(Last, Split); --I)
                if (!Take(FData[std::size_t(I) + FGap]))
                    return I;
            for (; I >= Last; --I)
                if (!Take(FData[std::size_t(I)]))
                    return I;
            return I;
        }
        std::ptrdiff_t I = From;
        while (I >= Last) {
            Seek(std::size_t(I));
            const THit Hit = FHits[0];
            const auto Stop = std::max(Last, std::ptrdiff_t(Hit.Start));
            for (; I >= Stop; --I)
                if (!Take(Hit.Items[std::size_t(I) - Hit.Start]))
                    return I;
        }
        return I;
    }

    // The first place whose entry Holds(entry, place) says no to, where it
    // says yes up to some place and no from there on (size() when it says
    // yes to all): bisection over the side of the room it changes on, or
    // over the block found down the tree.
    template <class F>
    std::size_t PartitionPoint(F&& Holds) const
    {
        if (!InBlocks()) {
            // A pass over the plain vector may have shortened it.
            const std::size_t Split = std::min(FGapAt, size());
            if (Split == 0 || Holds(FData[Split - 1], Split - 1))
                return Split + FirstNotHolding(FData.data() + Split + FGap, size() - Split, Split, Holds);
            return FirstNotHolding(FData.data(), Split, 0, Holds);
        }
        // The last block whose first entry holds.
        std::size_t Pos = 0, Start = 0;
        for (std::size_t Step = FTopStep; Step > 0; Step >>= 1) {
            const std::size_t Next = Pos + Step;
            if (Next > FBlocks.size())
                continue;
            const TBlock& Block = *FBlocks[Next - 1];
            const std::size_t Taken = TakenMask(Holds(Block.Items[0], Start + FTree[Next] - Block.Count));
            Pos += Step & Taken;
            Start += FTree[Next] & Taken;
        }
        if (Pos == 0)
            return 0;
        // The place found is read or edited next, most often.
        Remember(Pos - 1, Start - FBlocks[Pos - 1]->Count);
        const TBlock& Block = *FBlocks[Pos - 1];
        const std::size_t First = Start - Block.Count + 1;
        return First + FirstNotHolding(Block.Items + 1, Block.Count - 1, First, Holds);
    }

    std::size_t capacity() const { return InBlocks() ? FCount : FData.capacity() - FGap; }
    void reserve(std::size_t Size)
    {
        if (!InBlocks())
            FData.reserve(Size + FGap);
    }

    // Entries go or come at the end (Value); the room stays where it is
    // unless the entries that go reach into it.
    void Resize(std::size_t Size, const T& Value = T())
    {
        ++FGeneration;
        if (InBlocks()) {
            if (Size < size())
                Erase(Size, size() - Size);
            else
                Insert(size(), Size - size(), Value);
        } else if (Size < size()) {
            MoveGap(std::min(FGapAt, Size));
            FData.resize(Size + FGap);
        } else
            FData.resize(FData.size() + (Size - size()), Value);
    }

    // The entries in order in one vector; the room and the blocks go, so
    // that the next edit makes them anew where it falls.
    std::vector<T>& Plain() const
    {
        ++FGeneration;
        if (InBlocks()) {
            std::vector<T> Data;
            Data.reserve(FCount);
            for (const auto& Block : FBlocks)
                Data.insert(Data.end(), Block->Items, Block->Items + Block->Count);
            FData.swap(Data);
            FBlocks.clear();
            FTree.clear();
            FCount = 0;
            FGap = 0;
        } else if (FGap > 0) {
            MoveGap(size());
            FData.resize(size());
            FGap = 0;
        }
        FGapAt = FData.size();
        FFarMoved = 0;
        return FData;
    }

private:
    struct TBlock {
        std::size_t Count = 0;
        T Items[BlockEntries];
    };

    // The block last found: its entries and places [Start, End).
    struct THit {
        T* Items = nullptr;
        std::size_t Start = 0;
        std::size_t End = 0;
        std::size_t Block = 0;

        bool Holds(std::size_t I) const { return I - Start < End - Start; }
    };

    T& Beyond(std::size_t I) const { return InBlocks() ? Entry(I) : FData[I + FGap]; }

    void MoveGap(std::size_t At) const
    {
        if (FGap == 0) {
            FGapAt = At;
            return;
        }
        const auto Data = FData.begin();
        if (At < FGapAt)
            std::move_backward(Data + std::ptrdiff_t(At), Data + std::ptrdiff_t(FGapAt),
                               Data + std::ptrdiff_t(FGapAt + FGap));
        else if (At > FGapAt)
            std::move(Data + std::ptrdiff_t(FGapAt + FGap), Data + std::ptrdiff_t(At + FGap),
                      Data + std::ptrdiff_t(FGapAt));
        FGapAt = At;
    }

    // Whether an edit of Count entries at At goes to the blocks: the list
    // goes over to them where edits scatter, and back to one vector for an
    // edit of more than half a block.
    bool EditsInBlocks(std::size_t At, std::size_t Count)
    {
        if (!InBlocks() && ScattersTo(At))
            ToBlocks();
        if (InBlocks() && Count > BlockEntries / 2)
            Plain();
        return InBlocks();
    }

    // Whether the gap, moved to At, will have moved the list's size by
    // moves longer than a block since the list was last plain: edits that
    // scatter so are better served by blocks.
    bool ScattersTo(std::size_t At)
    {
        const std::size_t Distance = At > FGapAt ? At - FGapAt : FGapAt - At;
        if (FGap == 0 || Distance <= BlockEntries || size() <= BlocksFrom)
            return false;
        FFarMoved += Distance;
        return FFarMoved > size();
    }

    // Room for an eighth of the entries again (Least at least), at At:
    // edits one at a time cost a constant share of a move of the list each.
    void Widen(std::size_t At, std::size_t Least)
    {
        Plain();
        const std::size_t Room = std::max({std::size_t(16), FData.size() / 8, Least});
        FData.insert(FData.begin() + std::ptrdiff_t(At), Room, T());
        FGapAt = At;
        FGap = Room;
    }

    // ---------------------------------------------------------------- blocks

    // The entries into blocks three quarters full, so that inserts find
    // room and erases do not merge at once.
    void ToBlocks()
    {
        const std::vector<T>& Data = Plain();
        const std::size_t Fill = BlockEntries * 3 / 4;
        std::vector<std::unique_ptr<TBlock>> Blocks;
        Blocks.reserve(Data.size() / Fill + 1);
        for (std::size_t From = 0; From < Data.size(); From += Fill) {
            auto Block = std::make_unique<TBlock>();
            Block->Count = std::min(Fill, Data.size() - From);
            std::memcpy(Block->Items, Data.data() + From, Block->Count * sizeof(T));
            Blocks.push_back(std::move(Block));
        }
        FCount = Data.size();
        FData = {};
        FGapAt = 0;
        FBlocks.swap(Blocks);
        Rebuild();
    }

    // Few entries are left: one vector again.
    void ToVector()
    {
        Plain();
        FData.shrink_to_fit();
    }

    // The tree over the blocks' counts made anew (1-based: FTree[i] counts
    // the blocks i - lowbit(i) .. i - 1; places past the blocks, up to
    // twice the top step, hold more than any count, so that a descent
    // needs no bound), the blocks found forgotten.
    void Rebuild() const
    {
        const std::size_t Blocks = FBlocks.size();
        FTopStep = 1;
        while (FTopStep * 2 <= Blocks)
            FTopStep *= 2;
        FTree.assign(Blocks + 1, 0);
        for (std::size_t I = 1; I <= Blocks; ++I) {
            FTree[I] += FBlocks[I - 1]->Count;
            if (const std::size_t Up = I + (I & (~I + 1)); Up <= Blocks)
                FTree[Up] += FTree[I];
        }
        FTree.resize(std::max(Blocks + 1, 2 * FTopStep), std::numeric_limits<std::size_t>::max());
        std::fill(std::begin(FHits), std::end(FHits), THit{});
        if (Blocks > 0)
            FHits[0] = HitOf(0, 0);
    }

    THit HitOf(std::size_t Block, std::size_t Start) const
    {
        TBlock& Of = *FBlocks[Block];
        return {Of.Items, Start, Start + Of.Count, Block};
    }

    // Added and Taken entries in the block found last: the blocks
    // remembered after it move with them.
    void Edited(std::size_t Added, std::size_t Taken)
    {
        FHits[0].End = FHits[0].End + Added - Taken;
        for (std::size_t K = 1; K < Remembered; ++K)
            if (FHits[K].Block > FHits[0].Block) {
                FHits[K].Start = FHits[K].Start + Added - Taken;
                FHits[K].End = FHits[K].End + Added - Taken;
            }
        for (std::size_t I = FHits[0].Block + 1; I <= FBlocks.size(); I += I & (~I + 1))
            FTree[I] = FTree[I] + Added - Taken;
        FCount = FCount + Added - Taken;
    }

    T& Entry(std::size_t I) const
    {
        if (!FHits[0].Holds(I))
            Seek(I);
        return FHits[0].Items[I - FHits[0].Start];
    }

    // The block holding place I becomes the one found last: one of those
    // remembered, or a neighbour of the last, directly; any other down the
    // tree.
    void Seek(std::size_t I) const
    {
        for (std::size_t K = 0; K < Remembered; ++K)
            if (FHits[K].Holds(I)) {
                std::rotate(FHits, FHits + K, FHits + K + 1);
                return;
            }
        const THit& Last = FHits[0];
        if (I == Last.End && Last.Block + 1 < FBlocks.size())
            return Found(HitOf(Last.Block + 1, Last.End));
        if (I + 1 == Last.Start && Last.Block > 0)
            return Found(HitOf(Last.Block - 1, Last.Start - FBlocks[Last.Block - 1]->Count));
        std::size_t Pos = 0, Rest = I;
        for (std::size_t Step = FTopStep; Step > 0; Step >>= 1) {
            const std::size_t Count = FTree[Pos + Step];
            const std::size_t Past = TakenMask(Count <= Rest);
            Pos += Step & Past;
            Rest -= Count & Past;
        }
        Found(HitOf(Pos, I - Rest));
    }

    // Block, its first place at Start, becomes the one found last.
    void Remember(std::size_t Block, std::size_t Start) const
    {
        for (std::size_t K = 0; K < Remembered; ++K)
            if (FHits[K].Items && FHits[K].Block == Block) {
                std::rotate(FHits, FHits + K, FHits + K + 1);
                return;
            }
        Found(HitOf(Block, Start));
    }

    // Hit the block found last, the one remembered longest forgotten.
    void Found(const THit& Hit) const
    {
        std::move_backward(FHits, FHits + Remembered - 1, FHits + Remembered);
        FHits[0] = Hit;
    }

    // The block and the place in it where an entry at At goes: the end of
    // the last block for At past the last entry.
    void SeekInsert(std::size_t At) const
    {
        if (At < FCount)
            return Seek(At);
        if (FHits[0].Block + 1 != FBlocks.size())
            Found(HitOf(FBlocks.size() - 1, FCount - FBlocks.back()->Count));
    }

    void InsertInBlocks(std::size_t At, std::size_t Count, const T& Value)
    {
        SeekInsert(At);
        if (FBlocks[FHits[0].Block]->Count + Count > BlockEntries) {
            Split(FHits[0].Block);
            SeekInsert(At);
        }
        TBlock& Block = *FBlocks[FHits[0].Block];
        const std::size_t Off = At - FHits[0].Start;
        std::memmove(Block.Items + Off + Count, Block.Items + Off, (Block.Count - Off) * sizeof(T));
        std::fill_n(Block.Items + Off, Count, Value);
        Block.Count += Count;
        Edited(Count, 0);
    }

    void EraseInBlocks(std::size_t At, std::size_t Count)
    {
        while (Count > 0) {
            Seek(At);
            const std::size_t Held = FHits[0].Block;
            TBlock& Block = *FBlocks[Held];
            const std::size_t Off = At - FHits[0].Start;
            const std::size_t Gone = std::min(Count, Block.Count - Off);
            std::memmove(Block.Items + Off, Block.Items + Off + Gone, (Block.Count - Off - Gone) * sizeof(T));
            Block.Count -= Gone;
            Edited(0, Gone);
            Count -= Gone;
            JoinLow(Held);
            if (!InBlocks())
                return EraseInVector(At, Count);
        }
    }

    void EraseInVector(std::size_t At, std::size_t Count)
    {
        if (Count > 0)
            Erase(At, Count);
    }

    // Block's upper half into a new block after it.
    void Split(std::size_t Block)
    {
        auto Upper = std::make_unique<TBlock>();
        TBlock& Lower = *FBlocks[Block];
        Upper->Count = Lower.Count - Lower.Count / 2;
        Lower.Count /= 2;
        std::memcpy(Upper->Items, Lower.Items + Lower.Count, Upper->Count * sizeof(T));
        FBlocks.insert(FBlocks.begin() + std::ptrdiff_t(Block) + 1, std::move(Upper));
        Rebuild();
    }

    // An empty block goes; a block that holds half a block or less with a
    // neighbour joins it; a short list is one vector again.
    void JoinLow(std::size_t Block)
    {
        constexpr std::size_t Half = BlockEntries / 2;
        if (FCount <= BlocksFrom / 2)
            return ToVector();
        const auto CountOf = [this](std::size_t B) { return FBlocks[B]->Count; };
        // Whether block B and the one after it hold half a block or less.
        const auto Joins = [&](std::size_t B) { return B + 1 < FBlocks.size() && CountOf(B) + CountOf(B + 1) <= Half; };
        // The block that goes, its entries to the block before it.
        std::size_t Gone = Block;
        if (CountOf(Block) > 0 && Joins(Block))
            Gone = Block + 1;
        else if (CountOf(Block) > 0 && (Block == 0 || !Joins(Block - 1)))
            return;
        if (CountOf(Gone) > 0) {
            TBlock& Kept = *FBlocks[Gone - 1];
            std::memcpy(Kept.Items + Kept.Count, FBlocks[Gone]->Items, CountOf(Gone) * sizeof(T));
            Kept.Count += CountOf(Gone);
        }
        FBlocks.erase(FBlocks.begin() + std::ptrdiff_t(Gone));
        Rebuild();
    }

    // A list goes over to blocks above BlocksFrom entries, and back to one
    // vector at half as many: below, moving the gap across the list costs
    // no more than a block's edit and its reads.
    static constexpr std::size_t BlocksFrom = 8 * BlockEntries;

    // Gap mode: the entries with their room at FGapAt (FGap places).
    mutable std::vector<T> FData;
    mutable std::size_t FGapAt = 0;
    mutable std::size_t FGap = 0;
    // Entries the gap moved by long moves since the list was last plain.
    mutable std::size_t FFarMoved = 0;

    // Block mode: every entry in the blocks (none empty), none in FData.
    mutable std::vector<std::unique_ptr<TBlock>> FBlocks;
    mutable std::vector<std::size_t> FTree;
    mutable std::size_t FTopStep = 1;
    mutable std::size_t FCount = 0;
    // The blocks found last, the last first.
    static constexpr std::size_t Remembered = 4;
    mutable THit FHits[Remembered];
    mutable std::size_t FGeneration = 0;
};
