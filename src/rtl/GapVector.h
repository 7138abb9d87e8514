#pragma once
// TGapVector: a list that keeps its free room where it was last edited,
// so that entries put in or taken out near one another (rows hidden one
// by one going up or down the grid) move only the entries between two
// edits, not every entry after each. A pass over the whole list takes it
// as one block (Plain), the room moved to the end first.
#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

template <class T>
class TGapVector {
public:
    std::size_t size() const { return FData.size() - FGap; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t I) const { return FData[Physical(I)]; }
    T& operator[](std::size_t I) { return FData[Physical(I)]; }

    void Insert(std::size_t At, T Value)
    {
        if (FGap == 0)
            Widen(At, 1);
        else
            MoveGap(At);
        FData[FGapAt++] = std::move(Value);
        --FGap;
    }

    // Count copies of Value before the entry at At.
    void Insert(std::size_t At, std::size_t Count, const T& Value)
    {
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
    // or past the end are passed over.
    template <class TIndices>
    void EraseSet(const TIndices& Gone)
    {
        std::size_t Below = size();
        for (auto G = Gone.rbegin(); G != Gone.rend(); ++G)
            if (*G >= 0 && std::size_t(*G) < Below)
                Erase(Below = std::size_t(*G));
    }

    // The entries before the room and those after it, each one block, so
    // that a walk over many reads them without asking, entry by entry,
    // which side of the room it lies on.
    std::span<const T> Front() const { return {FData.data(), std::min(FGapAt, size())}; }
    std::span<const T> Back() const
    {
        const std::size_t Split = Front().size();
        return {FData.data() + Split + FGap, size() - Split};
    }

    std::size_t capacity() const { return FData.capacity() - FGap; }
    void reserve(std::size_t Size) { FData.reserve(Size + FGap); }

    // Entries go or come at the end (Value); the room stays where it is
    // unless the entries that go reach into it.
    void Resize(std::size_t Size, const T& Value = T())
    {
        if (Size < size()) {
            MoveGap(std::min(FGapAt, Size));
            FData.resize(Size + FGap);
        } else
            FData.resize(FData.size() + (Size - size()), Value);
    }

    // The entries in order in one vector; the room goes, so that the next
    // edit makes it anew where it falls.
    std::vector<T>& Plain() const
    {
        if (FGap > 0) {
            MoveGap(size());
            FData.resize(size());
            FGap = 0;
        }
        FGapAt = FData.size();
        return FData;
    }

private:
    std::size_t Physical(std::size_t I) const { return I < FGapAt ? I : I + FGap; }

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

    mutable std::vector<T> FData;
    mutable std::size_t FGapAt = 0;
    mutable std::size_t FGap = 0;
};
