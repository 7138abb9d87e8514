#pragma once
// A search of a sorted range for the first place a test says no to, with
// no jump on what it reads.
#include <cstddef>

// All ones where Held, else none. The optimiser does not see through it, so
// a choice made with it stays arithmetic: it would otherwise turn the choice
// back into a jump, which a search for rows in no particular order
// mispredicts half the time.
inline std::size_t TakenMask(bool Held)
{
    std::size_t Mask = std::size_t(0) - std::size_t(Held);
    asm("" : "+r"(Mask));
    return Mask;
}

// The first place of Items[0, Count) that Holds(item, From + place) says
// no to, where it says yes up to some place and no from there on.
template <class T, class F>
std::size_t FirstNotHolding(const T* Items, std::size_t Count, std::size_t From, F& Holds)
{
    if (Count == 0)
        return 0;
    std::size_t Base = 0;
    while (Count > 1) {
        const std::size_t Half = Count / 2;
        Base += Half & TakenMask(Holds(Items[Base + Half], From + Base + Half));
        Count -= Half;
    }
    return Base + (Holds(Items[Base], From + Base) ? 1 : 0);
}
