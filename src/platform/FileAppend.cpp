#include "platform/FileAppend.h"

#include "rtl/SysUtils.h"

#include <QFile>


#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An append waits for another to finish with the file up to LockWaitBound,
// in steps of AppendLockStepMs: appends hold it for a read and a write
// only, so a lock held longer is another program's, and the user is told.
constexpr int AppendLockStepMs = 20;
// How often the file is opened again when it was replaced during the wait.
constexpr int AppendReopens = 8;

String AppendReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

[[noreturn]] void AppendRaiseOpen(const String& FileName, const String& Reason)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Reason));
}

[[noreturn]] void AppendRaiseWrite(const String& FileName, const String& Reason)
{
    throw EFCreateError(QStringLiteral("Cannot append to file \"%1\". %2").arg(FileName, Reason));
}

void AppendPause()
{
    const timespec Step{0, AppendLockStepMs * 1000000L};
    ::nanosleep(&Step, nullptr);
}

// Whether FileName (links followed) still leads to the file open as Fd.
bool AppendStillNamed(const String& FileName, int Fd)
{
    struct stat Named {}, Open {};
    return ::stat(QFile::encodeName(FileName).constData(), &Named) == 0 && ::fstat(Fd, &Open) == 0
           && Named.st_dev == Open.st_dev && Named.st_ino == Open.st_ino;
}

// Waits for the lock of Fd; a file system without locks gives none.
void AppendLock(const String& FileName, int Fd)
{
    const Int64 Steps = LockWaitBound() / std::chrono::milliseconds(AppendLockStepMs);
    for (Int64 Step = 0;; ++Step) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return;
        if (Step == Steps)
            AppendRaiseOpen(FileName, QStringLiteral("Another program holds it locked"));
        AppendPause();
    }
}

} // namespace

TFileAppend::TFileAppend(const String& FileName) : FFileName(FileName)
{
    // A save that replaced the file while this waited for its lock left the
    // one opened without a name: the file now there is opened again.
    for (int Opened = 0;; ++Opened) {
        FFd = OpenFileInPlace(FileName, O_RDWR | O_APPEND);
        try {
            AppendLock(FileName, FFd);
            if (AppendStillNamed(FileName, FFd))
                return;
            if (Opened == AppendReopens)
                AppendRaiseOpen(FileName, QStringLiteral("Another program keeps replacing it"));
        } catch (...) {
            ::close(FFd);
            throw;
        }
        ::close(FFd);
    }
}

TFileAppend::~TFileAppend() { ::close(FFd); }

Int64 TFileAppend::Size() const
{
    struct stat St {};
    if (::fstat(FFd, &St) != 0)
        AppendRaiseOpen(FFileName, AppendReason(errno));
    return St.st_size;
}

QByteArray TFileAppend::Read(Int64 Offset, qsizetype Count) const
{
    QByteArray Bytes(Count, Qt::Uninitialized);
    qsizetype Got = 0;
    while (Got < Count) {
        const ssize_t N = ::pread(FFd, Bytes.data() + Got, std::size_t(Count - Got), off_t(Offset + Got));
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(FFileName, AppendReason(errno)));
        if (N == 0)
            break;
        Got += N;
    }
    Bytes.truncate(Got);
    return Bytes;
}

void TFileAppend::Append(QByteArrayView Bytes)
{
    struct stat Before {};
    if (::fstat(FFd, &Before) != 0)
        AppendRaiseWrite(FFileName, AppendReason(errno));
    const char* Data = Bytes.data();
    std::size_t Left = std::size_t(Bytes.size());
    off_t Written = 0;
    int Error = 0;
    while (Left > 0) {
        const ssize_t N = ::write(FFd, Data, Left);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0) {
            Error = N < 0 ? errno : ENOSPC;
            break;
        }
        Data += N;
        Left -= std::size_t(N);
        Written += N;
    }
    if (Error == 0 && ::fsync(FFd) != 0)
        Error = errno;
    // Another program that replaced the file without its lock took the
    // name from what was added.
    if (Error == 0 && !AppendStillNamed(FFileName, FFd))
        AppendRaiseWrite(FFileName, QStringLiteral("Another program replaced the file while the lines were added, "
                                                   "so they are not in it; add them again"));
    if (Error == 0)
        return;
    String Reason = AppendReason(Error);
    struct stat After {};
    if (Written > 0) {
        // Cut back only while what follows the old end is all its own.
        if (::fstat(FFd, &After) == 0 && After.st_size == Before.st_size + Written &&
            ::ftruncate(FFd, Before.st_size) == 0)
            (void)::fsync(FFd);
        else
            Reason += QStringLiteral("; the lines written stay at its end");
    }
    AppendRaiseWrite(FFileName, Reason);
}

} // namespace platform
