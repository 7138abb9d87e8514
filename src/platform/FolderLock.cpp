#include "platform/FolderLock.h"

#include "rtl/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// Takers that remove and make the file in turn send a take round again;
// past this many rounds the lock counts as held.
constexpr int LockTakeRounds = 16;
// What a lock file may name is read no further.
constexpr std::size_t LockHolderTextLimit = 4096;
// A turn on the folder is looked at this often while it is waited for:
// takes hold it for microseconds, saves while they check their lock and
// write, a backup or a user's `flock` for what they do. Past the wait the
// take counts the lock as held and the save is refused: a turn not had
// never lets two copies in.
constexpr std::chrono::milliseconds LockTurnPoll{2};

class TLockFd {
public:
    TLockFd() = default;
    explicit TLockFd(int Fd) : FFd(Fd) {}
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

bool SameEntry(const struct stat& A, const struct stat& B)
{
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Whether Path still names what is open as Fd (Held: its status); a holder
// giving up removes its file.
bool LockStillNamed(int Fd, const QByteArray& Path, struct stat& Held)
{
    struct stat Named {};
    return ::fstat(Fd, &Held) == 0 && ::lstat(Path.constData(), &Named) == 0 && SameEntry(Named, Held);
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

// Whether Holder names a process of this computer that no longer runs: its
// file is one a killed copy left, held now by a copy that cannot name itself.
bool LockHolderGone(const TLockHolder& Holder)
{
    return Holder.Process > 0 && Holder.Process <= INT_MAX && Holder.Host == QSysInfo::machineHostName() &&
           ::kill(pid_t(Holder.Process), 0) != 0 && errno == ESRCH;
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
    return LockHolderGone(Holder) ? TLockHolder() : Holder;
}

// The holder of a lock on the file St describes, as the system's table of
// locks names it: for a file this user may not open. The table shows only
// the processes of this copy's PID namespace, so a file missing from it
// may still be held.
TLockHolder LockHolderInTable(const struct stat& St)
{
    TLockHolder Holder;
    QFile Table(QStringLiteral("/proc/locks"));
    if (!Table.open(QIODevice::ReadOnly))
        return Holder;
    const QByteArray Wanted = QByteArray::number(major(St.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(minor(St.st_dev), 16).rightJustified(2, '0') + ':' +
                              QByteArray::number(quint64(St.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 4242 fe:00:1234 0 EOF"; a waiter's line
    // has "->" after the number.
    for (const QByteArray& Line : Table.readAll().split('\n')) {
        const QList<QByteArray> Fields = Line.simplified().split(' ');
        if (Fields.size() < 6 || Fields[1] == "->" || Fields[5] != Wanted)
            continue;
        Holder.Process = Fields[4].toLongLong();
        QFile Name(QStringLiteral("/proc/%1/comm").arg(Holder.Process));
        if (Holder.Process > 0 && Name.open(QIODevice::ReadOnly))
            Holder.Program = QString::fromUtf8(Name.readAll()).trimmed();
        Holder.Host = QSysInfo::machineHostName();
        break;
    }
    return Holder;
}

// The name of the user Uid, or its number where it has none.
String LockOwnerName(uid_t Uid)
{
    struct passwd Entry {};
    struct passwd* Found = nullptr;
    char Buffer[4096];
    if (::getpwuid_r(Uid, &Entry, Buffer, sizeof Buffer, &Found) == 0 && Found && Found->pw_name)
        return QString::fromLocal8Bit(Found->pw_name);
    return String::number(Uid);
}

// A fresh lock file at Path. Every user may read it, so that another user's
// copy can tell its holder and test its lock.
int LockMake(const QByteArray& Path)
{
    const int Fd = ::open(Path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (Fd >= 0)
        (void)::fchmod(Fd, 0644);
    return Fd;
}

// Opens what Path names (St) to lock it: a regular file, for writing where
// it is a file of one name the user may write (Writable), else for reading;
// a folder for reading. Nothing else is opened: a FIFO would wake a writer
// waiting on it, a device do what opening it does. -1 when it cannot be.
int LockOpen(const QByteArray& Path, const struct stat& St, bool& Writable)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    Writable = false;
    if (S_ISDIR(St.st_mode))
        return ::open(Path.constData(), O_RDONLY | O_DIRECTORY | Flags);
    if (!S_ISREG(St.st_mode)) {
        errno = EINVAL;
        return -1;
    }
    // A file of several names is somebody's own as well: locked, not written.
    if (St.st_nlink == 1) {
        const int Fd = ::open(Path.constData(), O_RDWR | Flags);
        if (Fd >= 0 || errno == ENOENT) {
            Writable = Fd >= 0;
            return Fd;
        }
    }
    return ::open(Path.constData(), O_RDONLY | Flags);
}

// Removes the entry St from Path while taking turns, so a fresh file can
// take its place; true also when something else has taken its place
// meanwhile (the take looks again).
bool LockRemove(const QByteArray& Path, const struct stat& St)
{
    struct stat Now {};
    if (::lstat(Path.constData(), &Now) != 0)
        return errno == ENOENT;
    if (!SameEntry(Now, St))
        return true;
    return (S_ISDIR(Now.st_mode) ? ::rmdir(Path.constData()) : ::unlink(Path.constData())) == 0;
}

// Whether Path still names the entry St.
bool LockNamesStill(const QByteArray& Path, const struct stat& St)
{
    struct stat Now {};
    return ::lstat(Path.constData(), &Now) == 0 && SameEntry(Now, St);
}

} // namespace

TLockTurn::TLockTurn(const String& Folder, const TLockTurnWaiting& Waiting,
                     std::chrono::steady_clock::time_point Since)
    : FFd(::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    using namespace std::chrono;
    const milliseconds Bound = LockWaitBound();
    // Measured on the clock, not counted in looks: a slow look or a waiter
    // that paints the windows never stretches the wait.
    while (FFd >= 0) {
        const int Error = LockTry(FFd);
        FHad = Error == 0;
        if (Error != EWOULDBLOCK)
            break;
        const milliseconds Waited = duration_cast<milliseconds>(steady_clock::now() - Since);
        if (Waited >= Bound) {
            FBusy = true;
            break;
        }
        if (Waiting && !Waiting(*this, Waited)) {
            FCancelled = true;
            break;
        }
        const nanoseconds Pause = std::min<nanoseconds>(LockTurnPoll, Bound - Waited);
        const timespec Sleep{0, long(Pause.count())};
        ::nanosleep(&Sleep, nullptr);
    }
}

TLockHolder TLockTurn::Keeper() const
{
    struct stat St {};
    TLockHolder Holder;
    if (FFd >= 0 && ::fstat(FFd, &St) == 0)
        Holder = LockHolderInTable(St);
    Holder.Kind = TLockHolder::TKind::lkFolderKept;
    return Holder;
}

TLockTurn::~TLockTurn()
{
    if (FFd >= 0)
        ::close(FFd);
}

TFolderLock::TFolderLock(const String& Folder, const String& Name)
    : FFolder(Folder), FFileName(Folder + QLatin1Char('/') + Name)
{
}

TFolderLock::~TFolderLock()
{
    if (FFd < 0)
        return;
    // Removed while still held, so no copy takes a file on its way out; a
    // folder that does not let it go keeps it, naming nobody. A file that
    // is not this copy's own (another user's, one of several names, a
    // folder) stays as it was.
    const QByteArray Path = QFile::encodeName(FFileName);
    struct stat Held {};
    if (FNamed && LockStillNamed(FFd, Path, Held) && Held.st_nlink == 1 && ::unlink(Path.constData()) != 0)
        (void)::ftruncate(FFd, 0);
    ::close(FFd);
}

TFolderLock::TResult TFolderLock::Take(TLockHolder& Holder)
{
    if (FFd >= 0)
        return TResult::lrTaken;
    const TLockTurn Turn(FFolder);
    return Take(Turn, Holder);
}

TFolderLock::TResult TFolderLock::Take(const TLockTurn& Turn, TLockHolder& Holder)
{
    if (FFd >= 0)
        return TResult::lrTaken;
    // Whoever keeps the turn may be replacing the file: nothing is taken
    // beside it.
    if (Turn.Busy() || Turn.Cancelled()) {
        Holder = Turn.Keeper();
        return TResult::lrHeld;
    }
    const QByteArray Path = QFile::encodeName(FFileName);
    for (int Round = 0; Round < LockTakeRounds; ++Round) {
        struct stat St {};
        TLockFd Fd;
        bool Writable = false;
        bool Made = false;
        if (::lstat(Path.constData(), &St) != 0) {
            if (errno != ENOENT)
                return TResult::lrUnavailable;
            Fd.Reset(LockMake(Path));
            if (Fd.Get() < 0 && errno == EEXIST)
                continue;
            // A folder that cannot be written, and no file in it to lock.
            if (Fd.Get() < 0)
                return TResult::lrUnavailable;
            Writable = Made = true;
        } else {
            Fd.Reset(LockOpen(Path, St, Writable));
            if (Fd.Get() < 0 && errno == ENOENT)
                continue;
        }
        if (Fd.Get() < 0) {
            // A file this user may not open may be held by anyone: the
            // system's table names a holder of this PID namespace at most,
            // so the file is never taken for free. What is neither a file
            // nor lockable is put out of the way where the folder allows.
            if (S_ISREG(St.st_mode)) {
                if (!LockNamesStill(Path, St))
                    continue;
                Holder = LockHolderInTable(St);
                Holder.Kind = TLockHolder::TKind::lkUnreadable;
                Holder.File = FFileName;
                Holder.Owner = LockOwnerName(St.st_uid);
                return TResult::lrHeld;
            }
            if (Turn.Had() && LockRemove(Path, St))
                continue;
            return TResult::lrUnavailable;
        }
        struct stat Held {};
        // Replaced by something else since it was looked at.
        if (!LockStillNamed(Fd.Get(), Path, Held))
            continue;
        const int Error = LockTry(Fd.Get());
        if (Error == EWOULDBLOCK) {
            Holder = LockHolderOf(Fd.Get());
            return TResult::lrHeld;
        }
        if (Error != 0) {
            // No locks on this file system: what was made for one goes.
            if (Made && LockStillNamed(Fd.Get(), Path, Held))
                ::unlink(Path.constData());
            return TResult::lrUnavailable;
        }
        // The holder before gave it up, its file removed, as it was opened.
        if (!LockStillNamed(Fd.Get(), Path, Held))
            continue;
        if (Writable && Held.st_nlink == 1) {
            // Readable for every user, as a fresh one is: another user's
            // copy tells its holder only through a descriptor of its own.
            (void)::fchmod(Fd.Get(), 0644);
            const QByteArray Text = LockHolderText();
            if (::ftruncate(Fd.Get(), 0) == 0)
                (void)::pwrite(Fd.Get(), Text.constData(), std::size_t(Text.size()), 0);
            FFd = Fd.Release();
            FNamed = true;
            return TResult::lrTaken;
        }
        // Nobody holds it, and it is not this copy's to write: a fresh file
        // takes its place where the folder allows (its lock is held until
        // then), else it is held as it is; a holder that cannot name itself
        // is still a holder.
        if (Turn.Had() && LockRemove(Path, Held))
            continue;
        FFd = Fd.Release();
        return TResult::lrTaken;
    }
    // Others keep taking and giving it up.
    Holder = TLockHolder();
    return TResult::lrHeld;
}

bool TFolderLock::Intact() const
{
    struct stat Held {};
    return FFd >= 0 && LockStillNamed(FFd, QFile::encodeName(FFileName), Held);
}

TFolderLock::TResult TFolderLock::Retake(const TLockTurn& Turn, TLockHolder& Holder)
{
    // Not this copy's file any more: it stays as it is.
    if (FFd >= 0)
        ::close(std::exchange(FFd, -1));
    FNamed = false;
    return Take(Turn, Holder);
}

} // namespace platform
