/*
 * Runs a test body in a forked child under a processor-time limit and a heap bound, and reports
 * how the child ended. RunWithinLimits makes a pipe and forks; the child sets both limits, runs
 * Body, writes Body's text to the pipe and exits with 0, 120 or 121. The parent reads the pipe to
 * its end, reaps the child and maps the signal or exit code to a TChildEnd. Under AddressSanitizer
 * the heap is bounded by counting through the allocator hooks, elsewhere by the address-space
 * limit.
 */
#include "CostLimits.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define CFG_COST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CFG_COST_ASAN 1
#endif
#endif

#ifdef CFG_COST_ASAN
// AddressSanitizer's allocator interface (its header is not installed with
// the compiler that builds the tests).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, std::size_t),
                                                         void (*Free)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* Pointer);
#endif

namespace costlimits {

namespace {

// Exit codes of the child besides 0.
constexpr int FailedCode = 120;
constexpr int OutOfMemoryCode = 121;

#ifdef CFG_COST_ASAN
std::atomic<long long> Grown{0};
long long Bound = 0;

void OnMalloc(const volatile void*, std::size_t Size)
{
    // The running total after this allocation is checked. Past Bound, the child exits at once with
    // the out-of-memory code, without unwinding.
    if (Grown.fetch_add(static_cast<long long>(Size)) + static_cast<long long>(Size) > Bound)
        _exit(OutOfMemoryCode);
}

void OnFree(const volatile void* Pointer)
{
    if (Pointer)
        Grown.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(Pointer)));
}

void BoundHeap(std::size_t Bytes)
{
    Bound = static_cast<long long>(Bytes);
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}
#else
// The address space the child has, and Bytes more.
void BoundHeap(std::size_t Bytes)
{
    // The first field of /proc/self/statm is the total size in pages. When it cannot be read, the
    // limit becomes Bytes alone.
    unsigned long long Pages = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%llu", &Pages) != 1)
            Pages = 0;
        std::fclose(Statm);
    }
    const rlim_t Limit = rlim_t(Pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + Bytes);
    const rlimit Space{Limit, Limit};
    setrlimit(RLIMIT_AS, &Space);
}
#endif

[[noreturn]] void RunChild(const std::function<std::string()>& Body, int CpuSeconds, std::size_t HeapMegabytes, int Out)
{
    // At the soft limit the kernel sends SIGXCPU, and one second later, at the hard limit,
    // SIGKILL; both are reported as out of time.
    const rlimit Cpu{rlim_t(CpuSeconds), rlim_t(CpuSeconds) + 1};
    setrlimit(RLIMIT_CPU, &Cpu);
    // Megabytes to bytes: 64 becomes 64 << 20 = 67108864.
    BoundHeap(HeapMegabytes << 20);
    std::string Why;
    try {
        Why = Body();
    } catch (const std::bad_alloc&) {
        // A bad_alloc, as new throws when the address-space limit stops an allocation, ends with
        // the out-of-memory code rather than as a failure.
        _exit(OutOfMemoryCode);
    } catch (const std::exception& E) {
        Why = std::string("an exception: ") + E.what();
    } catch (...) {
        Why = "an exception";
    }
    const bool Written = write(Out, Why.data(), Why.size()) == static_cast<ssize_t>(Why.size());
    // _exit skips the destructors and atexit handlers inherited from the test process. Only an
    // empty text that was fully written counts as done.
    _exit(Why.empty() && Written ? 0 : FailedCode);
}

} // namespace

TChildOutcome RunWithinLimits(const std::function<std::string()>& Body, int CpuSeconds, std::size_t HeapMegabytes)
{
    TChildOutcome Outcome;
    int Pipe[2];
    if (pipe(Pipe) != 0) {
        Outcome.Why = std::string("no pipe: ") + std::strerror(errno);
        return Outcome;
    }
    // Flushes every stdio buffer so that output still pending in the parent is not written a
    // second time by the child.
    std::fflush(nullptr);
    const pid_t Child = fork();
    if (Child == 0) {
        close(Pipe[0]);
        RunChild(Body, CpuSeconds, HeapMegabytes, Pipe[1]);
    }
    // Closing the parent's write end lets read see end of file once the child exits. After a
    // failed fork, it makes the loop end at once.
    close(Pipe[1]);
    char Buffer[4096];
    for (ssize_t Got; (Got = read(Pipe[0], Buffer, sizeof Buffer)) != 0;) {
        if (Got > 0)
            Outcome.Why.append(Buffer, size_t(Got));
        else if (errno != EINTR)
            break;
    }
    close(Pipe[0]);
    if (Child < 0) {
        Outcome.Why = std::string("fork failed: ") + std::strerror(errno);
        return Outcome;
    }
    int Status = 0;
    // Retried on EINTR until the child is reaped.
    while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(Status)) {
        const int Signal = WTERMSIG(Status);
        // Any other signal counts as a crash, and its number replaces whatever text the child
        // wrote.
        Outcome.End = Signal == SIGXCPU || Signal == SIGKILL ? TChildEnd::ceOutOfTime : TChildEnd::ceCrashed;
        if (Outcome.End == TChildEnd::ceCrashed)
            Outcome.Why = "signal " + std::to_string(Signal);
    } else if (WEXITSTATUS(Status) == 0) {
        Outcome.End = TChildEnd::ceDone;
    } else if (WEXITSTATUS(Status) == OutOfMemoryCode) {
        Outcome.End = TChildEnd::ceOutOfMemory;
    } else {
        Outcome.End = TChildEnd::ceFailed;
        // The child's own text is kept as the reason when there is one; otherwise the exit code is
        // given.
        if (Outcome.Why.empty())
            Outcome.Why = "exit code " + std::to_string(WEXITSTATUS(Status));
    }
    return Outcome;
}

std::string Describe(const TChildOutcome& Outcome)
{
    switch (Outcome.End) {
    case TChildEnd::ceDone: return "done";
    case TChildEnd::ceFailed: return "failed: " + Outcome.Why;
    case TChildEnd::ceOutOfTime: return "out of processor time";
    case TChildEnd::ceOutOfMemory: return "out of memory (past the heap's bound)";
    case TChildEnd::ceCrashed: return "crashed: " + Outcome.Why;
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace costlimits
