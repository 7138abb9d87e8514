// A sanitized program with a fault on request, for the check that a script
// test fails on a sanitizer's report it never reads:
//   sanitizer_report_probe overflow|leak|none [STATUS]
// ends with STATUS (default 0) unless the fault ends it first.
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

void* volatile Kept;

// Out of line, so that no register or stack slot of main keeps the block.
[[gnu::noinline]] void Leak()
{
    Kept = std::malloc(64);
    Kept = nullptr;
}

[[gnu::noinline]] int Overflow()
{
    volatile int Big = INT_MAX;
    return Big + 1;
}

}

int main(int argc, char** argv)
{
    const char* What = argc > 1 ? argv[1] : "none";
    if (std::strcmp(What, "overflow") == 0)
        Overflow();
    else if (std::strcmp(What, "leak") == 0)
        Leak();
    return argc > 2 ? std::atoi(argv[2]) : 0;
}
