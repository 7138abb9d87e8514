#pragma once
// TObjectPool: places for objects of one type, kept for the next ones
// once their objects are freed. Objects made and freed one at a time, as
// many as at the most at once, ask the heap for nothing after the first
// ones: the places come in chunks and go back to a list of free places.
// The places live as long as the pool. Under the address sanitizer a free
// place is poisoned, so that a read of a freed object is still caught.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define RTL_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RTL_POOL_POISONS 1
#endif
#endif
#ifdef RTL_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

template <class T, std::size_t ChunkObjects = 64>
class TObjectPool {
public:
    TObjectPool() = default;
    TObjectPool(const TObjectPool&) = delete;
    TObjectPool& operator=(const TObjectPool&) = delete;

    // Every object made must be freed before the pool goes.
    template <class... TArgs>
    T* Make(TArgs&&... Args)
    {
        TPlace* Place = Take();
        try {
            return ::new (static_cast<void*>(Place->Bytes)) T(std::forward<TArgs>(Args)...);
        } catch (...) {
            Give(Place);
            throw;
        }
    }

    void Free(T* Object)
    {
        if (!Object)
            return;
        Object->~T();
        Give(reinterpret_cast<TPlace*>(Object));
    }

private:
    union TPlace {
        TPlace* Next;
        alignas(T) unsigned char Bytes[sizeof(T)];
    };

    TPlace* Take()
    {
        if (!FFree)
            AddChunk();
        TPlace* Place = FFree;
        Unpoison(Place);
        FFree = Place->Next;
        return Place;
    }

    void Give(TPlace* Place)
    {
        Place->Next = FFree;
        FFree = Place;
        Poison(Place);
    }

    void AddChunk()
    {
        FChunks.push_back(std::make_unique<TPlace[]>(ChunkObjects));
        TPlace* Chunk = FChunks.back().get();
        // The first place first.
        for (std::size_t I = ChunkObjects; I-- > 0;)
            Give(&Chunk[I]);
    }

    static void Poison([[maybe_unused]] TPlace* Place)
    {
#ifdef RTL_POOL_POISONS
        ASAN_POISON_MEMORY_REGION(Place, sizeof(TPlace));
#endif
    }

    static void Unpoison([[maybe_unused]] TPlace* Place)
    {
#ifdef RTL_POOL_POISONS
        ASAN_UNPOISON_MEMORY_REGION(Place, sizeof(TPlace));
#endif
    }

    std::vector<std::unique_ptr<TPlace[]>> FChunks;
    TPlace* FFree = nullptr;
};
