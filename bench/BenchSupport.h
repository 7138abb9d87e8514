#pragma once
// What the grid benchmarks share: a headless application for the widgets,
// the cell texts made before any timing, and the heap in use.
#include "rtl/System.h"

#include <QApplication>

#include <malloc.h>

#include <cstdio>
#include <stdexcept>

#include <functional>
#include <memory>
#include <vector>

namespace bench {

// What FreeAll frees, newest first: the objects of Once, then the
// application. The benchmarks' main frees them before the program ends,
// while Qt's own process-wide objects still exist (freed at exit, a
// widget or the application would outlive some of them).
inline std::vector<std::function<void()>>& Owned()
{
    static std::vector<std::function<void()>> Frees;
    return Frees;
}

inline void FreeAll()
{
    auto& Frees = Owned();
    while (!Frees.empty()) {
        const std::function<void()> Free = std::move(Frees.back());
        Frees.pop_back();
        Free();
    }
}

// The widgets need an application; the benchmarks run headless.
inline void EnsureApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "cfg_bench";
    static char* Argv[] = {Name, nullptr};
    auto* App = new QApplication(Argc, Argv);
    Owned().push_back([App] { delete App; });
}

// One object of T for the whole run, made with Args on first use (outside
// any timing when a benchmark asks for it before its loop).
template <class T, class... TArgs>
T& Once(TArgs&&... Args)
{
    static T* const Instance = [&] {
        auto Made = std::make_unique<T>(std::forward<TArgs>(Args)...);
        T* Kept = Made.get();
        Owned().push_back([Kept] { delete Kept; });
        Made.release();
        return Kept;
    }();
    return *Instance;
}

// One object of T for each size, made with its rows on first use. Like
// Once, it ends at exit before the statics its making created.
template <class T>
T& OnceOfSize(Integer Rows)
{
    switch (Rows) {
    case 1000: { static T Small(1000); return Small; }
    case 10000: { static T Medium(10000); return Medium; }
    case 100000: { static T Large(100000); return Large; }
    default: throw std::invalid_argument("no benchmark object of that size");
    }
}

constexpr Integer GridCols = 10;
constexpr Integer GridRows = 100000;

// "R12345C6" for every cell of GridRows x GridCols, row by row, made once.
inline const std::vector<String>& GridTexts()
{
    static const std::vector<String> T = [] {
        std::vector<String> V;
        V.reserve(std::size_t(GridRows * GridCols));
        // One allocation a text and no temporaries, so that no heap holes
        // are left for the timed code to run into.
        char Buffer[32];
        for (Integer R = 1; R <= GridRows; ++R) {
            for (Integer C = 0; C < GridCols; ++C) {
                const int Length = std::snprintf(Buffer, sizeof Buffer, "R%dC%d", R, C);
                V.push_back(QString::fromLatin1(Buffer, Length));
            }
        }
        return V;
    }();
    return T;
}

inline const String& GridText(Integer C, Integer R)
{
    return GridTexts()[std::size_t(R * GridCols + C)];
}

// Bytes of the heap in use (glibc).
inline std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace bench
