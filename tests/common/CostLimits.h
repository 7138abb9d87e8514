#pragma once
// Runs part of a test in a child process under a limit of processor time
// and a bound on how far its heap may grow: a file made to cost is read
// there, and a reading that would take minutes or gigabytes ends at the
// limit (the child killed, or ended when the heap passes the bound)
// instead of ending the tests or the machine.
#include <cstddef>
#include <functional>
#include <string>

namespace costlimits {

enum class TChildEnd { ceDone, ceFailed, ceOutOfTime, ceOutOfMemory, ceCrashed };

struct TChildOutcome {
    TChildEnd End = TChildEnd::ceCrashed;
    // What Body said went wrong, or how the child ended.
    std::string Why;
    bool Done() const { return End == TChildEnd::ceDone; }
};

// Runs Body in a child process with CpuSeconds of processor time and a
// heap that may grow by HeapMegabytes (counted by AddressSanitizer's
// allocator in the test configuration, by the address space elsewhere).
// Body returns an empty text when it did what it should, else what went
// wrong. Body may use only what a forked child may: no threads, no event
// loop.
TChildOutcome RunWithinLimits(const std::function<std::string()>& Body, int CpuSeconds, std::size_t HeapMegabytes);

// "done", "failed: <why>", "out of time" ... for a test's message.
std::string Describe(const TChildOutcome& Outcome);

} // namespace costlimits
