// The benchmarks' entry: Google Benchmark's own, then the widgets and the
// application are freed before the program ends (see bench::FreeAll).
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
