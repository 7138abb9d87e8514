#include "platform/FolderLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Takers that remove and make the file in turn send a take round again;
// past this many rounds the lock counts as held.
constexpr int LockTakeRounds = 16;
// What a lock file may name is read no further.
constexpr std::size_t LockHolderTextLimit = 4096;

class TLockFd {
public:
    TLockFd() = default;
    ~TLockFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TLockFd(const TLockFd&) = delete;
    TLockFd& operator=(const TLockFd&) = delete;
    void Reset(int Fd)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = Fd;
    }
    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd = -1;
};

// Whether Fd is still the plain file Path names, and its only name: a
// holder giving up removes it, and a file of several names is somebody's
// own, not a lock file to write.
bool LockStillNamed(int Fd, const QByteArray& Path)
{
    struct stat Held {}, Named {};
    return ::fstat(Fd, &Held) == 0 && S_ISREG(Held.st_mode) && Held.st_nlink == 1 &&
           ::lstat(Path.constData(), &Named) == 0 && Named.st_dev == Held.st_dev && Named.st_ino == Held.st_ino;
}

// 0 when the lock of Fd is taken; EWOULDBLOCK when another holds it; any
// other error where the file system has no locks (ENOLCK, ENOSYS ...).
int LockTry(int Fd)
{
    while (::flock(Fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno == EAGAIN ? EWOULDBLOCK : errno;
    return 0;
}

QByteArray LockHolderText()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// What the file open as Fd says of its holder: process, program and host,
// a line each; what it lacks stays empty.
TLockHolder LockHolderOf(int Fd)
{
    char Buffer[LockHolderTextLimit];
    ssize_t Count = -1;
    while ((Count = ::pread(Fd, Buffer, sizeof Buffer, 0)) < 0 && errno == EINTR) {
    }
    TLockHolder Holder;
    if (Count <= 0)
        return Holder;
    const QList<QByteArray> Lines = QByteArray(Buffer, Count).split('\n');
    Holder.Process = Lines.value(0).trimmed().toLongLong();
    Holder.Program = QString::fromUtf8(Lines.value(1)).trimmed();
    Holder.Host = QString::fromUtf8(Lines.value(2)).trimmed();
    return Holder;
}

enum class TLockOpen { loOpened, loAgain, loUnavailable };

// Opens the lock file Path, made when there is none (Made), for writing
// where the user may (Writable), else for reading, which still tells a
// holder. Nothing but a plain file of one name is opened, never through a
// link, never waiting (a FIFO would), never a device.
TLockOpen LockOpen(const QByteArray& Path, TLockFd& Fd, bool& Made, bool& Writable)
{
    Made = false;
    Writable = true;
    struct stat St {};
    if (::lstat(Path.constData(), &St) != 0) {
        if (errno != ENOENT)
            return TLockOpen::loUnavailable;
        Fd.Reset(::open(Path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
        if (Fd.Get() >= 0) {
            Made = true;
            return TLockOpen::loOpened;
        }
        return errno == EEXIST ? TLockOpen::loAgain : TLockOpen::loUnavailable;
    }
    if (!S_ISREG(St.st_mode) || St.st_nlink != 1)
        return TLockOpen::loUnavailable;
    Fd.Reset(::open(Path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0 && errno != ENOENT) {
        Writable = false;
        Fd.Reset(::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    }
    if (Fd.Get() >= 0)
        return TLockOpen::loOpened;
    return errno == ENOENT ? TLockOpen::loAgain : TLockOpen::loUnavailable;
}

} // namespace

TFolderLock::TFolderLock(const String& Folder, const String& Name)
    : FFileName(Folder + QLatin1Char('/') + Name)
{
}

TFolderLock::~TFolderLock()
{
    if (FFd < 0)
        return;
    // Removed while still held, so no copy takes a file on its way out; a
    // folder that does not let it go keeps it, naming nobody.
    const QByteArray Path = QFile::encodeName(FFileName);
    if (LockStillNamed(FFd, Path) && ::unlink(Path.constData()) != 0)
        (void)::ftruncate(FFd, 0);
    ::close(FFd);
}

TFolderLock::TResult TFolderLock::Take(TLockHolder& Holder)
{
    if (FFd >= 0)
        return TResult::lrTaken;
    const QByteArray Path = QFile::encodeName(FFileName);
    for (int Round = 0; Round < LockTakeRounds; ++Round) {
        TLockFd Fd;
        bool Made = false, Writable = true;
        switch (LockOpen(Path, Fd, Made, Writable)) {
        case TLockOpen::loAgain:
            continue;
        case TLockOpen::loUnavailable:
            return TResult::lrUnavailable;
        case TLockOpen::loOpened:
            break;
        }
        // Replaced by something else since it was looked at.
        if (!LockStillNamed(Fd.Get(), Path))
            continue;
        const int Error = LockTry(Fd.Get());
        if (Error == EWOULDBLOCK) {
            Holder = LockHolderOf(Fd.Get());
            return TResult::lrHeld;
        }
        if (Error != 0) {
            // No locks on this file system: what was made for one goes.
            if (Made && LockStillNamed(Fd.Get(), Path))
                ::unlink(Path.constData());
            return TResult::lrUnavailable;
        }
        // The holder before gave it up, its file removed, as it was opened.
        if (!LockStillNamed(Fd.Get(), Path))
            continue;
        // A holder would have been told; one that cannot name itself holds
        // nothing (closing gives the lock back).
        if (!Writable)
            return TResult::lrUnavailable;
        const QByteArray Text = LockHolderText();
        if (::ftruncate(Fd.Get(), 0) == 0)
            (void)::pwrite(Fd.Get(), Text.constData(), std::size_t(Text.size()), 0);
        FFd = Fd.Release();
        return TResult::lrTaken;
    }
    // Others keep taking and giving it up.
    Holder = TLockHolder();
    return TResult::lrHeld;
}

} // namespace platform
