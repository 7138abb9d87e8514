#pragma once
// The seed of a generated test run.
#include <cstdio>
#include <cstdlib>
#include <random>

// CFG_TEST_SEED when set, else a new seed; printed with the run's name so
// that a failing run can be repeated.
inline unsigned RunSeed(const char* Run)
{
    const char* Given = std::getenv("CFG_TEST_SEED");
    const unsigned Seed = Given ? unsigned(std::strtoul(Given, nullptr, 10)) : std::random_device{}();
    std::printf("%s: seed %u (CFG_TEST_SEED=%u repeats the run)\n", Run, Seed, Seed);
    return Seed;
}
