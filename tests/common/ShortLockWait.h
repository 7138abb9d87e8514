#pragma once
// The program's wait for a lock another process holds (LockWaitBound)
// shortened for one scope, so that a case proves at Bound what the program
// does at its 10 s without sleeping them out; one case keeps the real bound.
// And another program keeping a file's lock for a while.
#include "rtl/SysUtils.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class TShortLockWait {
public:
    explicit TShortLockWait(std::chrono::seconds Bound) : FSaved(LockWaitBound()) { SetLockWaitBound(Bound); }
    ~TShortLockWait() { SetLockWaitBound(FSaved); }
    TShortLockWait(const TShortLockWait&) = delete;
    TShortLockWait& operator=(const TShortLockWait&) = delete;

private:
    std::chrono::milliseconds FSaved;
};

// Another program keeping the flock of the file at Path (as a save in place
// or an append holds it while it writes) until this goes, For at most: a
// wait longer than a shortened bound finds it free and goes on.
class TFileKeptLocked {
public:
    TFileKeptLocked(const QString& Path, std::chrono::milliseconds For)
        : FFd(::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC))
    {
        FKept = FFd >= 0 && ::flock(FFd, LOCK_EX) == 0;
        FLater = std::thread([this, For] {
            const auto Until = std::chrono::steady_clock::now() + For;
            while (!FDone && std::chrono::steady_clock::now() < Until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (FFd >= 0)
                ::close(FFd);
        });
    }
    ~TFileKeptLocked()
    {
        FDone = true;
        FLater.join();
    }
    TFileKeptLocked(const TFileKeptLocked&) = delete;
    TFileKeptLocked& operator=(const TFileKeptLocked&) = delete;
    bool Kept() const { return FKept; }

private:
    int FFd;
    bool FKept = false;
    std::atomic<bool> FDone{false};
    std::thread FLater;
};
