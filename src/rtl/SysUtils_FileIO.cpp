// Whole files: the one reader of stored files and the one writer that
// replaces a file, so every copy and save is checked the same way.
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

String FileIOReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

[[noreturn]] void FileIORaiseOpen(const String& FileName, const String& Reason)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Reason));
}

[[noreturn]] void FileIORaiseCreate(const String& FileName, const String& Reason)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason));
}

// A descriptor closed when it goes out of scope.
class TFileIOFd {
public:
    explicit TFileIOFd(int Fd = -1) : FFd(Fd) {}
    ~TFileIOFd() { Close(); }
    TFileIOFd(const TFileIOFd&) = delete;
    TFileIOFd& operator=(const TFileIOFd&) = delete;
    int Get() const { return FFd; }
    void Reset(int Fd)
    {
        Close();
        FFd = Fd;
    }
    // Closes now; the error of close, 0 when none.
    int Close()
    {
        const int Fd = std::exchange(FFd, -1);
        return Fd >= 0 && ::close(Fd) != 0 ? errno : 0;
    }

private:
    int FFd;
};

// A temporary file is its writer's while the writer holds an exclusive
// flock on it, from before its name is checked to after it was renamed;
// the kernel drops the lock of a killed writer, so an unlocked one is a
// leftover. Whoever removes one holds its lock while it does. A file
// system that keeps no locks holds none: its leftovers go as before.

// Whether another holds the lock of Fd; else Fd holds it now.
bool FileIOLockedByOther(int Fd)
{
    while (::flock(Fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno == EWOULDBLOCK;
    return false;
}

// A new file beside a target, removed again unless it was put in place.
class TFileIOTemporary {
public:
    ~TFileIOTemporary()
    {
        FFd.Close();
        if (!FPath.isEmpty())
            ::unlink(FPath.constData());
    }
    // Creates "<Target>.~<random>" exclusively and takes its lock; errno of
    // the failure, 0.
    int Create(const QByteArray& Target)
    {
        for (int Attempt = 0; Attempt < 16; ++Attempt) {
            const QByteArray Path = QFile::encodeName(TemporaryFileName(QFile::decodeName(Target)));
            FFd.Reset(::open(Path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (FFd.Get() < 0 && errno != EEXIST)
                return errno;
            if (FFd.Get() < 0)
                continue;
            FPath = Path;
            Hold();
            struct stat St {};
            if (::fstat(FFd.Get(), &St) != 0)
                return errno;
            if (St.st_nlink > 0)
                return 0;
            // Another save took it for a leftover before it was locked.
            FPath.clear();
        }
        return EEXIST;
    }
    int Fd() const { return FFd.Get(); }
    // Closes the file; the lock is held on until it is put in place or gone.
    int Close() { return FFd.Close(); }
    const QByteArray& Path() const { return FPath; }
    // Renames the file over Target; errno of a failure, 0.
    int PutInPlace(const QByteArray& Target)
    {
        if (::rename(FPath.constData(), Target.constData()) != 0)
            return errno;
        FPath.clear();
        FHeld.Close();
        return 0;
    }

private:
    // The lock on the file, on a descriptor of its own that outlives the
    // one written (a lock lasts while any descriptor of its opening does).
    void Hold()
    {
        int Result;
        while ((Result = ::flock(FFd.Get(), LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (Result == 0)
            FHeld.Reset(::fcntl(FFd.Get(), F_DUPFD_CLOEXEC, 0));
    }

    TFileIOFd FHeld;
    TFileIOFd FFd;
    QByteArray FPath;
};

// Whether Path (canonical) is Root (canonical) or lies below it.
bool FileIOInside(const String& Path, const String& Root)
{
    if (Path.isEmpty() || Root.isEmpty())
        return false;
    return Path == Root || Path.startsWith(Root.endsWith(u'/') ? Root : Root + u'/');
}

// Removes Path when it is a regular file no writer holds: opened without
// following a link, locked, and still the entry of that name.
void FileIORemoveUnheld(const QByteArray& Path)
{
    struct stat Named {}, Held {};
    if (::lstat(Path.constData(), &Named) != 0 || !S_ISREG(Named.st_mode))
        return;
    TFileIOFd Fd(::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0 && errno == EACCES)
        Fd.Reset(::open(Path.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0 || ::fstat(Fd.Get(), &Held) != 0 || FileIOLockedByOther(Fd.Get()))
        return;
    if (::lstat(Path.constData(), &Named) == 0 && Named.st_dev == Held.st_dev && Named.st_ino == Held.st_ino)
        ::unlink(Path.constData());
}

void FileIORemoveLeftovers(const QByteArray& Dir, const QByteArray& Base)
{
    DIR* D = ::opendir(Dir.constData());
    if (!D)
        return;
    // Every temporary file of Base begins with these bytes: the other entries
    // of a large folder are passed over without a name made of them.
    const QByteArray Prefix = Base + ".~";
    while (const dirent* E = ::readdir(D)) {
        if (std::strncmp(E->d_name, Prefix.constData(), std::size_t(Prefix.size())) != 0)
            continue;
        const QByteArray Entry(E->d_name);
        if (IsTemporaryFileName(QFile::decodeName(Entry), QFile::decodeName(Base)))
            FileIORemoveUnheld(Dir + '/' + Entry);
    }
    ::closedir(D);
}

// The file a save of FileName replaces: FileName itself, or the file its
// symbolic link leads to when that lies inside Fence (or anywhere without a
// fence). The folder of the result must lie inside Fence too.
String FileIOTarget(const String& FileName, const String& Fence)
{
    const QFileInfo Info(FileName);
    String Target = Info.absoluteFilePath();
    if (Info.isSymLink() && Info.exists())
        Target = Info.canonicalFilePath();
    if (Fence.isEmpty())
        return Target;
    const String Root = QFileInfo(Fence).canonicalFilePath();
    const String Folder = QFileInfo(QFileInfo(Target).absolutePath()).canonicalFilePath();
    if (Folder.isEmpty())
        return Target;   // a missing folder fails where the file is created
    if (!FileIOInside(Folder, Root))
        FileIORaiseCreate(FileName, QStringLiteral("It leads to \"%1\", outside \"%2\"; nothing was written")
                                        .arg(Target, Fence));
    return Target;
}

// What Produce makes into a new temporary file beside Target, synced and
// closed. Old is Target's status when it is a file whose permissions the
// new one takes.
void FileIOWriteTemporary(TFileIOTemporary& Temp, const String& FileName, const QByteArray& Target,
                          const std::function<void(const TFilePieceWriter&)>& Produce, const struct stat* Old)
{
    if (const int Error = Temp.Create(Target))
        FileIORaiseCreate(FileName, FileIOReason(Error));
    if (Old && ::fchmod(Temp.Fd(), Old->st_mode & 07777) != 0)
        FileIORaiseCreate(FileName, FileIOReason(errno));
    Produce([&](QByteArrayView Bytes) {
        const char* Data = Bytes.data();
        size_t Left = size_t(Bytes.size());
        while (Left > 0) {
            const ssize_t Written = ::write(Temp.Fd(), Data, Left);
            if (Written < 0 && errno == EINTR)
                continue;
            if (Written <= 0)
                FileIORaiseCreate(FileName, FileIOReason(Written < 0 ? errno : ENOSPC));
            Data += Written;
            Left -= size_t(Written);
        }
    });
    if (::fsync(Temp.Fd()) != 0)
        FileIORaiseCreate(FileName, FileIOReason(errno));
    if (const int Error = Temp.Close())
        FileIORaiseCreate(FileName, FileIOReason(Error));
}

} // namespace

String TemporaryFileName(const String& FileName)
{
    return FileName + QStringLiteral(".~") + QString::number(QRandomGenerator::global()->generate(), 36);
}

bool IsTemporaryFileName(const String& Entry, const String& Name)
{
    const qsizetype Start = Name.size() + 2;
    if (Entry.size() == Start || !Entry.startsWith(Name + QStringLiteral(".~")))
        return false;
    for (qsizetype I = Start; I < Entry.size(); ++I)
        if (!(Entry[I] >= u'0' && Entry[I] <= u'9') && !(Entry[I] >= u'a' && Entry[I] <= u'z'))
            return false;
    return true;
}

void RemoveStaleTemporaries(const String& FileName)
{
    const QFileInfo Info(FileName);
    FileIORemoveLeftovers(QFile::encodeName(Info.absolutePath()), QFile::encodeName(Info.fileName()));
}

struct TTemporaryFile::THeld {
    TFileIOTemporary File;
};

TTemporaryFile::TTemporaryFile(const String& Target) : FHeld(std::make_unique<THeld>())
{
    const String Name = QFileInfo(Target).absoluteFilePath();
    RemoveStaleTemporaries(Name);
    if (FHeld->File.Create(QFile::encodeName(Name)) == 0 && FHeld->File.Close() == 0)
        FPath = QFile::decodeName(FHeld->File.Path());
    else
        FPath = TemporaryFileName(Name);
}

// Removed while still held; the lock goes with FHeld.
TTemporaryFile::~TTemporaryFile() { ::unlink(QFile::encodeName(FPath).constData()); }

void SyncFolder(const String& Dir)
{
    TFileIOFd Fd(::open(QFile::encodeName(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Fd.Get() < 0 || ::fsync(Fd.Get()) != 0)
        throw EWriteError(QStringLiteral("Cannot sync folder \"%1\". %2").arg(Dir, FileIOReason(errno)));
}

namespace {

[[noreturn]] void FileIORaiseTooLarge(const String& FileName)
{
    FileIORaiseOpen(FileName, QStringLiteral("The file is larger than %1 MB").arg(MaxFileReadSize >> 20));
}

// FileName opened for reading when it is a regular file of at most
// MaxFileReadSize bytes; St is its status. Not blocking, so a FIFO is
// refused rather than waited on.
void FileIOOpenRegular(const String& FileName, TFileIOFd& Fd, struct stat& St)
{
    if (FileName.isEmpty())
        FileIORaiseOpen(FileName, FileIOReason(ENOENT));
    Fd.Reset(::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0)
        FileIORaiseOpen(FileName, FileIOReason(errno));
    if (::fstat(Fd.Get(), &St) != 0)
        FileIORaiseOpen(FileName, FileIOReason(errno));
    if (!S_ISREG(St.st_mode))
        FileIORaiseOpen(FileName, S_ISDIR(St.st_mode) ? FileIOReason(EISDIR) : QStringLiteral("Not a regular file"));
    if (St.st_size > MaxFileReadSize)
        FileIORaiseTooLarge(FileName);
}

// Up to Count bytes from the descriptor's position; fewer only at the end.
// Size is what the file measured.
QByteArray FileIORead(const String& FileName, int Fd, qsizetype Count, Int64 Size)
{
    QByteArray Bytes;
    Bytes.reserve(qsizetype(std::min<Int64>(Count, Size)));
    char Buffer[64 * 1024];
    while (Bytes.size() < Count) {
        const ssize_t N = ::read(Fd, Buffer, size_t(std::min<qsizetype>(Count - Bytes.size(), sizeof Buffer)));
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, FileIOReason(errno)));
        if (N == 0)
            break;
        Bytes.append(Buffer, N);
    }
    return Bytes;
}

} // namespace

void CheckFileToRead(const String& FileName)
{
    TFileIOFd Fd;
    struct stat St {};
    FileIOOpenRegular(FileName, Fd, St);
}

QByteArray ReadFileHead(const String& FileName, qsizetype Count)
{
    TFileIOFd Fd;
    struct stat St {};
    FileIOOpenRegular(FileName, Fd, St);
    return FileIORead(FileName, Fd.Get(), Count, St.st_size);
}

QByteArray ReadFileBytes(const String& FileName)
{
    TFileIOFd Fd;
    struct stat St {};
    FileIOOpenRegular(FileName, Fd, St);
    // One byte more than allowed tells a file grown since it was measured.
    QByteArray Bytes = FileIORead(FileName, Fd.Get(), MaxFileReadSize + 1, St.st_size);
    if (Bytes.size() > MaxFileReadSize)
        FileIORaiseTooLarge(FileName);
    return Bytes;
}

void WriteFileAtomically(const String& FileName, QByteArrayView Bytes, const String& Fence)
{
    WriteFileAtomically(FileName, [Bytes](const TFilePieceWriter& Write) { Write(Bytes); }, Fence);
}

namespace {

// The file a save of FileName replaces (FileIOTarget) and its status.
struct TFileIOReplaced {
    String Name;
    QByteArray Path;
    struct stat Old {};
    bool Had = false;
    // The status whose permissions the new file takes: an existing file's.
    const struct stat* Mode() const { return Had && S_ISREG(Old.st_mode) ? &Old : nullptr; }
};

// Refused when a folder stands there or a file the user may not write,
// which is not the program's to replace.
TFileIOReplaced FileIOReplaceable(const String& FileName, const String& Fence)
{
    if (FileName.isEmpty())
        FileIORaiseCreate(FileName, FileIOReason(ENOENT));
    TFileIOReplaced R;
    R.Name = FileIOTarget(FileName, Fence);
    R.Path = QFile::encodeName(R.Name);
    R.Had = ::stat(R.Path.constData(), &R.Old) == 0;
    if (R.Had && S_ISDIR(R.Old.st_mode))
        FileIORaiseCreate(FileName, FileIOReason(EISDIR));
    if (R.Had && ::faccessat(AT_FDCWD, R.Path.constData(), W_OK, AT_EACCESS) != 0)
        FileIORaiseCreate(FileName, QStringLiteral("The file is read-only; it was not replaced"));
    return R;
}

void FileIOSyncFolderOf(const String& FileName, const String& Target)
{
    try {
        SyncFolder(QFileInfo(Target).absolutePath());
    } catch (const Exception& E) {
        FileIORaiseCreate(FileName, E.Message());
    }
}

// Produce's bytes through a temporary file over Into, with the permissions
// of Mode when given; failures name FileName.
void FileIOWriteOver(const String& FileName, const TFileIOReplaced& Into, const struct stat* Mode,
                     const std::function<void(const TFilePieceWriter&)>& Produce)
{
    RemoveStaleTemporaries(Into.Name);
    TFileIOTemporary Temp;
    FileIOWriteTemporary(Temp, FileName, Into.Path, Produce, Mode);
    if (const int Error = Temp.PutInPlace(Into.Path))
        FileIORaiseCreate(FileName, FileIOReason(Error));
    FileIOSyncFolderOf(FileName, Into.Name);
}

constexpr QLatin1String FileIOStagedSuffix(".staged");

} // namespace

void WriteFileAtomically(const String& FileName, const std::function<void(const TFilePieceWriter&)>& Produce,
                         const String& Fence)
{
    const TFileIOReplaced Target = FileIOReplaceable(FileName, Fence);
    FileIOWriteOver(FileName, Target, Target.Mode(), Produce);
}

void CopyFileAtomically(const String& Source, const String& Target, const String& Fence)
{
    WriteFileAtomically(Target, ReadFileBytes(Source), Fence);
}

String StagedFileName(const String& FileName) { return FileName + FileIOStagedSuffix; }

String StagedFileTarget(const String& Name)
{
    if (Name.size() <= FileIOStagedSuffix.size() || !Name.endsWith(FileIOStagedSuffix, Qt::CaseInsensitive))
        return String();
    return Name.chopped(FileIOStagedSuffix.size());
}

String StageFileCopy(const String& Source, const String& Target, const String& Fence)
{
    const TFileIOReplaced Replaced = FileIOReplaceable(Target, Fence);
    const TFileIOReplaced Staged = FileIOReplaceable(StagedFileName(Replaced.Name), Fence);
    const QByteArray Bytes = ReadFileBytes(Source);
    FileIOWriteOver(Target, Staged, Replaced.Mode(), [&Bytes](const TFilePieceWriter& Write) { Write(Bytes); });
    return Replaced.Name;
}

void PutStagedFileInPlace(const String& Target)
{
    const QByteArray Staged = QFile::encodeName(StagedFileName(Target));
    if (::rename(Staged.constData(), QFile::encodeName(Target).constData()) != 0)
        FileIORaiseCreate(Target, FileIOReason(errno));
    FileIOSyncFolderOf(Target, Target);
}
