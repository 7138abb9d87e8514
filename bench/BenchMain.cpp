// The benchmarks' entry: Google Benchmark's own, with the widgets and the
// application freed before the program ends (see bench::FreeAll). The heap
// keeps the C library's own settings, as the program runs with them, so
// that the figures of allocating code are the program's.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::FreeAll();
    return 0;
}
