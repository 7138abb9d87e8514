// The benchmarks' entry: Google Benchmark's own, with the heap keeping what
// is freed, and the widgets and the application freed before the program
// ends (see bench::FreeAll).
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// By default glibc gives the top of the heap back to the system after a
// large free (and maps large blocks on their own), so the next allocation
// faults every page in again; on a busy machine a fault costs up to a fifth
// of a millisecond. That cost fell on whichever side of a pair freed last
// (the bare parse of a description took 6 ms/MB instead of under 1). Kept,
// the pages are reused and both sides pay for their own work only; blocks
// of 32 MB and more are still mapped apart and given back.
void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::FreeAll();
    return 0;
}
