#include "ProcessThreads.h"

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

// The system's task list; one when it cannot be read, so nothing waits.
long ThreadsListed()
{
    std::error_code Unreadable;
    const std::filesystem::directory_iterator Tasks("/proc/self/task", Unreadable);
    return Unreadable ? 1 : std::distance(begin(Tasks), end(Tasks));
}

} // namespace

void AwaitOtherThreadsEnd()
{
    for (int Tries = 0; Tries < 100 && ThreadsListed() > 1; ++Tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
