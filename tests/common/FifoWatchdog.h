#pragma once
// A watch over a FIFO that a reader must refuse without waiting for a
// writer: after a while the watchdog opens the FIFO for writing, which frees
// a reader that waits, and tells that it had to.
#include <QByteArray>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

class TFifoWatchdog {
public:
    // Watches the FIFO at Path from now on and opens it after Seconds.
    TFifoWatchdog(QByteArray Path, int Seconds) : FPath(std::move(Path)), FThread([this, Seconds] { Watch(Seconds); }) {}
    ~TFifoWatchdog() { Stop(); }
    TFifoWatchdog(const TFifoWatchdog&) = delete;
    TFifoWatchdog& operator=(const TFifoWatchdog&) = delete;

    // Ends the watch: whether the watchdog had to free a reader.
    bool Stop()
    {
        FDone = true;
        if (FThread.joinable())
            FThread.join();
        return FFreed;
    }

private:
    void Watch(int Seconds)
    {
        for (int Tenth = 0; !FDone; ++Tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (Tenth < Seconds * 10)
                continue;
            if (const int Fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); Fd >= 0) {
                FFreed = true;
                ::close(Fd);
            }
        }
    }

    QByteArray FPath;
    std::atomic<bool> FDone = false;
    std::atomic<bool> FFreed = false;
    std::thread FThread;
};
