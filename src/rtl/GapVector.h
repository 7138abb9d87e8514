#pragma once
// TGapVector: a list that keeps its free room where it was last edited,
// so that entries put in or taken out near one another (rows hidden one
// by one going up or down the grid) move only the entries between two
// edits, not every entry after each. A pass over the whole list takes it
// as one block (Plain), the room moved to the end first.
#include <algorithm>
#include <cstddef>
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
            Widen(At);
        else
            MoveGap(At);
        FData[FGapAt++] = std::move(Value);
        --FGap;
    }

    void Erase(std::size_t At)
    {
        MoveGap(At);
        ++FGap;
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

    // Room for an eighth of the entries again, at At: edits one at a time
    // cost a constant share of a move of the list each.
    void Widen(std::size_t At)
    {
        Plain();
        const std::size_t Room = std::max<std::size_t>(16, FData.size() / 8);
        FData.insert(FData.begin() + std::ptrdiff_t(At), Room, T());
        FGapAt = At;
        FGap = Room;
    }

    mutable std::vector<T> FData;
    mutable std::size_t FGapAt = 0;
    mutable std::size_t FGap = 0;
};
