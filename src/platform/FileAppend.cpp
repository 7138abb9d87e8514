#include "platform/FileAppend.h"

#include "rtl/SysUtils.h"


#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// How long an append waits for another to finish with the file, in steps
// of AppendLockStepMs: appends hold it for a read and a write only, so a
// lock held longer is another program's, and the user is told.
constexpr int AppendLockSteps = 500;
constexpr int AppendLockStepMs = 20;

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

} // namespace

TFileAppend::TFileAppend(const String& FileName) : FFileName(FileName)
{
    FFd = OpenFileInPlace(FileName, O_RDWR | O_APPEND);
    try {
        for (int Step = 0;; ++Step) {
            if (::flock(FFd, LOCK_EX | LOCK_NB) == 0)
                break;
            if (errno == EINTR)
                continue;
            // A file system without locks gives none.
            if (errno != EWOULDBLOCK)
                break;
            if (Step == AppendLockSteps)
                AppendRaiseOpen(FileName, QStringLiteral("Another program holds it locked"));
            AppendPause();
        }
    } catch (...) {
        ::close(FFd);
        throw;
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
