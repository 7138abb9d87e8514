#pragma once
// A broken invariant of a fuzz body: said on standard error and ended as a
// crash is, so that libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

namespace fuzzbodies {

[[noreturn]] inline void Finding(const char* What)
{
    std::fprintf(stderr, "fuzz finding: %s\n", What);
    std::abort();
}

} // namespace fuzzbodies
