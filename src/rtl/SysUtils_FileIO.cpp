// Whole files: the one reader of stored files and the one writer that
// replaces a file, so every copy and save is checked the same way.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <chrono>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl_fileio {

String FileIOReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }

[[noreturn]] void FileIORaiseOpen(const String& FileName, const String& Reason)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Reason));
}

[[noreturn]] void FileIORaiseCreate(const String& FileName, const String& Reason)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason));
}

[[noreturn]] void FileIORaiseNotSaved(const String& FileName, const String& Reason, const String& Advice)
{
    throw EFCreateError(QStringLiteral("The file \"%1\" was not saved: %2. %3.").arg(FileName, Reason, Advice));
}

[[noreturn]] void FileIORaiseFailed(const String& FileName, bool Had, const String& Reason)
{
    if (Had)
        FileIORaiseNotSaved(FileName, Reason, FileIOSaveAgain());
    FileIORaiseCreate(FileName, Reason);
}

String FileIOSaveAgain() { return QStringLiteral("The file is as it was; save again once the cause is mended"); }

String FileIOUserName(uid_t Uid)
{
    struct passwd Entry {};
    struct passwd* Found = nullptr;
    char Buffer[4096];
    if (::getpwuid_r(Uid, &Entry, Buffer, sizeof Buffer, &Found) == 0 && Found)
        return QStringLiteral("%1 (uid %2)").arg(QString::fromLocal8Bit(Found->pw_name)).arg(Uid);
    return QStringLiteral("the user of uid %1").arg(Uid);
}

// A temporary file is its writer's while the writer holds an exclusive
// flock on it, from before its name is checked to after it was renamed;
// the kernel drops the lock of a killed writer, so an unlocked one is a
// leftover. Whoever removes one holds its lock while it does. A file
// system that keeps no locks holds none: its leftovers go as before. The
// same holds for the temporary folders. Only names of the temporary shape
// are ever taken for leftovers: a user's "out.csv.~1" is no temporary.

constexpr QLatin1String FileIOTemporaryMarker(".~tmp-");
constexpr qsizetype FileIORandomLength = 12;

bool FileIOIsLowerOrDigit(QChar C) { return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z'); }

// Whether Name is a file a library writing into a temporary folder makes
// of its own there: "tmp." and ten letters or digits.
bool FileIOIsLibraryTemporary(const String& Name)
{
    if (Name.size() != 14 || !Name.startsWith(QLatin1String("tmp.")))
        return false;
    return std::all_of(Name.begin() + 4, Name.end(), [](QChar C) { return C.isDigit() || (C.unicode() < 128 && C.isLetter()); });
}

// The entries a TTemporaryFile's folder for the file named Name holds.
TOwnEntry FileIOTemporaryFileOwns(const String& Name)
{
    return [Name](const String& Entry, bool) {
        return Entry == Name || IsTemporaryFileName(Entry, Name) || FileIOIsLibraryTemporary(Entry);
    };
}

QByteArray FileIOTemporaryPath(const QByteArray& Target)
{
    return QFile::encodeName(TemporaryFileName(QFile::decodeName(Target)));
}

QByteArray FileIOFolderOf(const QByteArray& Path)
{
    const qsizetype Slash = Path.lastIndexOf('/');
    return Slash < 0 ? QByteArray(".") : Slash == 0 ? QByteArray("/") : Path.left(Slash);
}

// Whether another holds the lock of Fd; else Fd holds it now.
bool FileIOLockedByOther(int Fd)
{
    while (::flock(Fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return errno == EWOULDBLOCK;
    return false;
}

// Waits for the lock of Fd; a file system without locks gives none.
void FileIOLock(int Fd)
{
    while (::flock(Fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool FileIOLockWithin(int Fd)
{
    const auto Until = std::chrono::steady_clock::now() + LockWaitBound();
    for (;;) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= Until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Whether an unnamed file can be given a name later (through /proc).
bool FileIOCanNameUnnamed()
{
    static const bool Can = ::access("/proc/self/fd", X_OK) == 0;
    return Can;
}

// Whether Path (canonical) is Root (canonical) or lies below it.
bool FileIOInside(const String& Path, const String& Root)
{
    if (Path.isEmpty() || Root.isEmpty())
        return false;
    return Path == Root || Path.startsWith(Root.endsWith(u'/') ? Root : Root + u'/');
}

bool FileIOSameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

bool FileIOStillNamed(const QByteArray& Path, int Fd)
{
    struct stat Named {}, Open {};
    return ::stat(Path.constData(), &Named) == 0 && ::fstat(Fd, &Open) == 0 && FileIOSameFile(Named, Open);
}

void FileIORemoveIfSame(const QByteArray& Path, const struct stat& Made)
{
    struct stat Named {};
    if (!Path.isEmpty() && ::lstat(Path.constData(), &Named) == 0 && FileIOSameFile(Named, Made))
        ::unlink(Path.constData());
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
    if (::lstat(Path.constData(), &Named) == 0 && FileIOSameFile(Named, Held))
        ::unlink(Path.constData());
}

// The entries of the folder open as Fd, each with whether another link
// holds the same file; false when one is a folder or cannot be read.
bool FileIOFolderEntries(int Fd, std::vector<std::pair<QByteArray, bool>>& Entries)
{
    DIR* D = ::fdopendir(::openat(Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!D)
        return false;
    bool Readable = true;
    while (const dirent* E = ::readdir(D)) {
        if (std::strcmp(E->d_name, ".") == 0 || std::strcmp(E->d_name, "..") == 0)
            continue;
        struct stat St {};
        if (::fstatat(::dirfd(D), E->d_name, &St, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(St.st_mode)) {
            Readable = false;
            break;
        }
        Entries.emplace_back(E->d_name, St.st_nlink > 1);
    }
    ::closedir(D);
    return Readable;
}

// Removes the folder open as Fd at Path when every entry in it is the
// program's (Own), those entries first; else leaves it as it is.
void FileIORemoveOwnFolder(int Fd, const QByteArray& Path, const TOwnEntry& Own)
{
    std::vector<std::pair<QByteArray, bool>> Entries;
    if (!FileIOFolderEntries(Fd, Entries))
        return;
    for (const auto& [Name, Linked] : Entries)
        if (!Own(QFile::decodeName(Name), Linked))
            return;
    for (const auto& Entry : Entries)
        ::unlinkat(Fd, Entry.first.constData(), 0);
    ::rmdir(Path.constData());
}

// The same for a folder no writer holds: opened without following a
// link, locked, and still the entry of that name.
void FileIORemoveUnheldFolder(const QByteArray& Path, const TOwnEntry& Own)
{
    struct stat Named {}, Held {};
    TFileIOFd Fd(::open(Path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (Fd.Get() < 0 || ::fstat(Fd.Get(), &Held) != 0 || FileIOLockedByOther(Fd.Get()))
        return;
    if (::lstat(Path.constData(), &Named) == 0 && FileIOSameFile(Named, Held))
        FileIORemoveOwnFolder(Fd.Get(), Path, Own);
}

void FileIORemoveLeftovers(const QByteArray& Dir, const QByteArray& Base, const TOwnEntry& Own)
{
    DIR* D = ::opendir(Dir.constData());
    if (!D)
        return;
    // Every temporary of Base begins with these bytes: the other entries of
    // a large folder are passed over without a name made of them.
    const QByteArray Prefix = Base + QByteArray(FileIOTemporaryMarker.data(), FileIOTemporaryMarker.size());
    const String Name = QFile::decodeName(Base);
    while (const dirent* E = ::readdir(D)) {
        if (std::strncmp(E->d_name, Prefix.constData(), std::size_t(Prefix.size())) != 0)
            continue;
        const QByteArray Entry(E->d_name);
        if (!IsTemporaryFileName(QFile::decodeName(Entry), Name))
            continue;
        const QByteArray Path = Dir + '/' + Entry;
        struct stat St {};
        if (::lstat(Path.constData(), &St) == 0 && S_ISDIR(St.st_mode))
            FileIORemoveUnheldFolder(Path, Own ? Own : FileIOTemporaryFileOwns(Name));
        else
            FileIORemoveUnheld(Path);
    }
    ::closedir(D);
}

// The name of the symbolic link Path (native) leads to, read from the
// link's folder when relative; empty when Path is no link (or cannot be
// read as one).
QByteArray FileIOLinkTarget(const QByteArray& Path)
{
    QByteArray Target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t N = ::readlink(Path.constData(), Target.data(), std::size_t(Target.size()));
        if (N < 0)
            return QByteArray();
        if (N < Target.size()) {
            Target.truncate(N);
            break;
        }
        Target.resize(Target.size() * 2);
    }
    return Target.startsWith('/') ? Target : FileIOFolderOf(Path) + '/' + Target;
}

// Where FileName leads: FileName, or the last name of the chain of symbolic
// links it starts, followed as the system follows them, also to a file not
// yet made (a save makes it there, as a shell's ">" does: the link stays a
// link). Its folder is the folder's real path. A link whose chain loops or
// whose last name lies in a missing folder is refused naming the link:
// nothing is written in its place.
String FileIOFollowLinks(const String& FileName)
{
    const QByteArray Own = QFile::encodeName(QFileInfo(FileName).absoluteFilePath());
    // The system's own bound of the links followed in one name.
    constexpr int MaxLinks = 40;
    QByteArray Path = Own;
    for (int Hops = 0;; ++Hops) {
        const QByteArray Next = FileIOLinkTarget(Path);
        if (Next.isEmpty())
            break;
        if (Hops == MaxLinks)
            FileIORaiseCreate(FileName, FileIOReason(ELOOP));
        Path = Next;
    }
    if (Path == Own)
        return QFile::decodeName(Own);
    char* Real = ::realpath(FileIOFolderOf(Path).constData(), nullptr);
    if (!Real)
        FileIORaiseCreate(FileName, QStringLiteral("It is a link to \"%1\", whose folder cannot be reached (%2); "
                                                   "nothing was written")
                                        .arg(QFile::decodeName(Path), FileIOReason(errno)));
    const QByteArray Folder(Real);
    std::free(Real);
    return QFile::decodeName((Folder == "/" ? QByteArray() : Folder) + '/' + Path.mid(Path.lastIndexOf('/') + 1));
}

// The file a save of FileName replaces: FileName itself, or the file its
// symbolic links lead to (FileIOFollowLinks) when that lies inside Fence
// (or anywhere without a fence). The folder of the result must lie inside
// Fence too.
String FileIOTarget(const String& FileName, const String& Fence)
{
    const String Target = FileIOFollowLinks(FileName);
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

// Bytes written whole at Fd's position; a failure names FileName.
void FileIOWriteAll(int Fd, QByteArrayView Bytes, const String& FileName, bool Had)
{
    const char* Data = Bytes.data();
    size_t Left = size_t(Bytes.size());
    while (Left > 0) {
        const ssize_t Written = ::write(Fd, Data, Left);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            FileIORaiseFailed(FileName, Had, FileIOReason(Written < 0 ? errno : ENOSPC));
        Data += Written;
        Left -= size_t(Written);
    }
}

// What Produce makes into a new temporary file beside Target, synced. Old
// holds the attributes of the file replaced, which the new one takes once
// its bytes are written (a write by a user other than root would clear
// set-ID bits); until then it is the saver's alone. Without Old it is made
// as a shell's ">" makes it, but open inside Fence to whoever the fence is
// open to (FileIOGiveFenceLikeness). False when it could not take every
// attribute of Old.
bool FileIOWriteTemporary(TFileIOTemporary& Temp, const String& FileName, bool Had, const QByteArray& Target,
                          const std::function<void(const TFilePieceWriter&)>& Produce, const TFileIOAttributes* Old,
                          const String& Fence)
{
    if (const int Error = Temp.Create(Target, Old ? 0600 : 0666))
        FileIORaiseFailed(FileName, Had, FileIOReason(Error));
    Produce([&](QByteArrayView Bytes) { FileIOWriteAll(Temp.Fd(), Bytes, FileName, Had); });
    bool Kept = true;
    if (const int Error = Old ? FileIOKeepAttributes(Temp.Fd(), *Old, Kept) : FileIOGiveFenceLikeness(Temp.Fd(), Target, Fence))
        FileIORaiseFailed(FileName, Had, FileIOReason(Error));
    if (::fsync(Temp.Fd()) != 0)
        FileIORaiseFailed(FileName, Had, FileIOReason(errno));
    return Kept;
}

void FileIOSyncFolderOf(const String& FileName, const String& Target)
{
    try {
        SyncFolder(QFileInfo(Target).absolutePath());
    } catch (const Exception& E) {
        FileIORaiseCreate(FileName, E.Message());
    }
}

} // namespace rtl_fileio

using namespace rtl_fileio;

String TemporaryFileName(const String& FileName)
{
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    String Name = FileName + FileIOTemporaryMarker;
    for (qsizetype I = 0; I < FileIORandomLength; ++I)
        Name += QLatin1Char(Digits[QRandomGenerator::global()->bounded(36)]);
    return Name;
}

bool IsTemporaryFileName(const String& Entry, const String& Name)
{
    const qsizetype Start = Name.size() + FileIOTemporaryMarker.size();
    if (Entry.size() != Start + FileIORandomLength || !Entry.startsWith(Name)
        || QStringView(Entry).mid(Name.size(), FileIOTemporaryMarker.size()) != FileIOTemporaryMarker)
        return false;
    return std::all_of(Entry.begin() + Start, Entry.end(), FileIOIsLowerOrDigit);
}

void RemoveStaleTemporaries(const String& FileName, const TOwnEntry& Own)
{
    const QFileInfo Info(FileName);
    FileIORemoveLeftovers(QFile::encodeName(Info.absolutePath()), QFile::encodeName(Info.fileName()), Own);
}

TTemporaryFolder::TTemporaryFolder(const String& Target, TOwnEntry Own) : FOwn(std::move(Own))
{
    const QByteArray Native = QFile::encodeName(Target);
    int Error = EEXIST;
    for (int Attempt = 0; Attempt < 16 && FPath.isEmpty(); ++Attempt) {
        const QByteArray Path = FileIOTemporaryPath(Native);
        if (::mkdir(Path.constData(), 0777) != 0) {
            Error = errno;
            if (Error == EEXIST)
                continue;
            break;
        }
        TFileIOFd Fd(::open(Path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (Fd.Get() < 0) {
            Error = errno;
            continue;
        }
        FileIOLock(Fd.Get());
        struct stat St {};
        if (::fstat(Fd.Get(), &St) != 0) {
            Error = errno;
            break;
        }
        // Not removed as a leftover by another save before it was locked.
        if (St.st_nlink > 0) {
            FHeld = Fd.Release();
            FPath = QFile::decodeName(Path);
        }
    }
    if (FPath.isEmpty())
        FileIORaiseCreate(Target, FileIOReason(Error));
}

TTemporaryFolder::~TTemporaryFolder()
{
    const QByteArray Path = QFile::encodeName(FPath);
    struct stat Held {}, Named {};
    if (::fstat(FHeld, &Held) == 0 && ::lstat(Path.constData(), &Named) == 0 && FileIOSameFile(Held, Named))
        FileIORemoveOwnFolder(FHeld, Path, FOwn);
    else
        // Another folder took its name (an exchange): it goes as a leftover.
        FileIORemoveUnheldFolder(Path, FOwn);
    ::close(FHeld);
}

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

// Why a save is refused, and what the user may do about it; empty where
// nothing refuses it.
struct TFileIORefusal {
    String Reason;
    String Advice;
    bool Refused() const { return !Reason.isEmpty(); }
};

// Why the file or folder at Path (What names it in the text) refuses every
// change whoever asks: its immutable or append-only flag (chattr +i, +a).
TFileIORefusal FileIOFlagRefusal(const QByteArray& Path, const String& What)
{
    struct statx X {};
    if (::statx(AT_FDCWD, Path.constData(), 0, 0, &X) != 0)
        return {};
    const auto Flags = X.stx_attributes & X.stx_attributes_mask;
    const String Advice = QStringLiteral("Ask whoever administers it to clear the mark (chattr -%1), then save again");
    if (Flags & STATX_ATTR_IMMUTABLE)
        return {QStringLiteral("%1 is marked immutable (chattr +i): nothing in it may change").arg(What), Advice.arg(QLatin1Char('i'))};
    if (Flags & STATX_ATTR_APPEND)
        return {QStringLiteral("%1 is marked append-only (chattr +a): it may only be added to").arg(What),
                Advice.arg(QLatin1Char('a'))};
    return {};
}

// Why the folder Folder keeps a save out: its flags, a file system mounted
// read-only, or a folder this user may not write, in which no new file can
// be made even where the old one (Had) may be written.
TFileIORefusal FileIOFolderRefusal(const QByteArray& Folder, bool Had)
{
    const String Name = QFile::decodeName(Folder);
    const TFileIORefusal Flagged = FileIOFlagRefusal(Folder, QStringLiteral("its folder \"%1\"").arg(Name));
    if (Flagged.Refused())
        return Flagged;
    if (::faccessat(AT_FDCWD, Folder.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    if (errno == EROFS)
        return {QStringLiteral("its folder \"%1\" lies on a file system mounted read-only").arg(Name),
                QStringLiteral("Save again once it is mounted to be written")};
    if (errno == ENOENT || errno == ENOTDIR)
        return {};   // said where the file is made
    struct stat St {};
    const String Owner = ::stat(Folder.constData(), &St) == 0 ? FileIOUserName(St.st_uid) : QStringLiteral("its owner");
    return {QStringLiteral("its folder \"%1\" may not be written by this user, and a save makes its files there%2")
                .arg(Name, Had ? QStringLiteral(" (the file itself may be written)") : String()),
            QStringLiteral("Ask %1 to let this user write the folder, then save again").arg(Owner)};
}

// Why the existing file at Path, of status St, refuses this user's save.
TFileIORefusal FileIOFileRefusal(const QByteArray& Path, const struct stat& St)
{
    const TFileIORefusal Flagged = FileIOFlagRefusal(Path, QStringLiteral("it"));
    if (Flagged.Refused())
        return Flagged;
    if (::faccessat(AT_FDCWD, Path.constData(), W_OK, AT_EACCESS) == 0)
        return {};
    if (errno == EROFS)
        return {QStringLiteral("it lies on a file system mounted read-only"),
                QStringLiteral("Save again once it is mounted to be written")};
    if (St.st_uid == ::geteuid())
        return {QStringLiteral("it is read-only"), QStringLiteral("Make it writable (chmod u+w), then save again")};
    const String Owner = FileIOUserName(St.st_uid);
    return {QStringLiteral("it is read-only to this user: it belongs to %1, who has not let this user write it").arg(Owner),
            QStringLiteral("Ask %1 to let this user write it, then save again").arg(Owner)};
}

// Raised, naming FileName: a file that exists was not saved; a new one
// could not be made (nothing was written).
[[noreturn]] void FileIORefuse(const String& FileName, bool Had, const TFileIORefusal& Why)
{
    if (Had)
        FileIORaiseNotSaved(FileName, Why.Reason, Why.Advice);
    String Reason = Why.Reason;
    Reason[0] = Reason[0].toUpper();
    FileIORaiseCreate(FileName, Reason + QStringLiteral("; nothing was written"));
}

// Refused when a folder stands there, anything but a plain file, a file
// the user may not write or whose folder the user may not write, which are
// not the program's to replace; each refusal says which. A file of several
// names is replaced like any other: this name gets the new file, the
// others keep the old bytes, as a backup by hard links needs.
TFileIOReplaced FileIOReplaceable(const String& FileName, const String& Fence)
{
    if (FileName.isEmpty())
        FileIORaiseCreate(FileName, FileIOReason(ENOENT));
    TFileIOReplaced R;
    R.Name = FileIOTarget(FileName, Fence);
    R.Path = QFile::encodeName(R.Name);
    R.Had = ::stat(R.Path.constData(), &R.Old.St) == 0;
    if (R.Had) {
        if (S_ISDIR(R.Old.St.st_mode))
            FileIORaiseCreate(FileName, FileIOReason(EISDIR));
        if (!S_ISREG(R.Old.St.st_mode))
            FileIORaiseCreate(FileName, QStringLiteral("Not a regular file; it was not replaced"));
        const TFileIORefusal File = FileIOFileRefusal(R.Path, R.Old.St);
        if (File.Refused())
            FileIORefuse(FileName, true, File);
    }
    const TFileIORefusal Folder = FileIOFolderRefusal(FileIOFolderOf(R.Path), R.Had);
    if (Folder.Refused())
        FileIORefuse(FileName, R.Had, Folder);
    if (!R.Had)
        return R;
    if (const int Error = FileIOAttributesOf(R.Path, R.Old)) {
        const String Owner = FileIOUserName(R.Old.St.st_uid);
        if (Error == EACCES)
            FileIORaiseNotSaved(FileName,
                                QStringLiteral("this user may write it but not read it, so what it keeps besides its "
                                               "bytes cannot be carried over"),
                                QStringLiteral("Ask %1 to let this user read it, then save again").arg(Owner));
        FileIORaiseNotSaved(FileName, FileIOReason(Error), FileIOSaveAgain());
    }
    return R;
}

// The file Into's save replaces, opened and held (its flock, waited for a
// bounded while) from before the new file takes its name to after, so a
// save in place or an append of it never goes on into a file no name
// leads to; refused while another program keeps it locked. One that
// another save replaced during the wait is held anew; a file this user may
// not read, or one gone meanwhile, is not held.
TFileIOFd FileIOHoldReplaced(const String& FileName, const TFileIOReplaced& Into)
{
    for (int Opened = 0; Opened < 8; ++Opened) {
        TFileIOFd Fd(::open(Into.Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (Fd.Get() < 0)
            return Fd;
        if (!FileIOLockWithin(Fd.Get()))
            FileIORaiseNotSaved(FileName, QStringLiteral("another program is writing it (it holds its lock)"),
                                QStringLiteral("Save again once that program is done"));
        if (FileIOStillNamed(Into.Path, Fd.Get()))
            return Fd;
    }
    FileIORaiseNotSaved(FileName, QStringLiteral("other programs kept replacing it while this save was made"),
                        FileIOSaveAgain());
}

// Produce's bytes over Into's file through a temporary file with the
// attributes Old (a new file's without), renamed over it; where it could
// not take every attribute of Into's own file, written into that file in
// place instead (a staged copy takes its target's attributes but stands
// under a name of its own). Failures name FileName.
void FileIOWriteOver(const String& FileName, const TFileIOReplaced& Into, const TFileIOAttributes* Old,
                     const String& Fence, const std::function<void(const TFilePieceWriter&)>& Produce)
{
    RemoveStaleTemporaries(Into.Name);
    TFileIOTemporary Temp;
    if (!FileIOWriteTemporary(Temp, FileName, Into.Had, Into.Path, Produce, Old, Fence) && Old == Into.Kept()) {
        FileIOWriteInPlace(FileName, Into, Temp.Fd());
        return;
    }
    if (const int Error = Temp.Close())
        FileIORaiseFailed(FileName, Into.Had, FileIOReason(Error));
    const TFileIOFd Held = Into.Had ? FileIOHoldReplaced(FileName, Into) : TFileIOFd();
    if (const int Error = Temp.PutInPlace(Into.Path))
        FileIORaiseFailed(FileName, Into.Had, FileIOReason(Error));
    FileIOSyncFolderOf(FileName, Into.Name);
}

constexpr QLatin1String FileIOStagedSuffix(".staged");
constexpr qsizetype FileIOStagedDigits = 16;

// The digits of a staged file's name for its bytes.
String FileIOStagedDigitsOf(QByteArrayView Bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex().left(FileIOStagedDigits));
}

bool FileIOIsLowerHex(QChar C) { return (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'f'); }

} // namespace

void WriteFileAtomically(const String& FileName, const std::function<void(const TFilePieceWriter&)>& Produce,
                         const String& Fence)
{
    const TFileIOReplaced Target = FileIOReplaceable(FileName, Fence);
    FileIOWriteOver(FileName, Target, Target.Kept(), Fence, Produce);
}

String FileToReplace(const String& FileName, const String& Fence) { return FileIOReplaceable(FileName, Fence).Name; }

int OpenFileInPlace(const String& FileName, int Access)
{
    const QByteArray Path = QFile::encodeName(FileName);
    // Looked at before it is opened: opening a device may do something.
    struct stat St {};
    if (FileName.isEmpty() || ::stat(Path.constData(), &St) != 0)
        FileIORaiseOpen(FileName, FileIOReason(FileName.isEmpty() ? ENOENT : errno));
    if (!S_ISREG(St.st_mode))
        FileIORaiseOpen(FileName, S_ISDIR(St.st_mode) ? FileIOReason(EISDIR) : QStringLiteral("Not a regular file"));
    TFileIOFd Fd(::open(Path.constData(), (Access & (O_WRONLY | O_RDWR | O_APPEND)) | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0)
        FileIORaiseOpen(FileName, FileIOReason(errno));
    if (::fstat(Fd.Get(), &St) != 0)
        FileIORaiseOpen(FileName, FileIOReason(errno));
    if (!S_ISREG(St.st_mode))
        FileIORaiseOpen(FileName, QStringLiteral("Not a regular file"));
    return Fd.Release();
}

TMemoryFile::TMemoryFile(const String& Target) : FTarget(Target)
{
    FileIOReplaceable(Target, String());
    if (!FileIOCanNameUnnamed())
        FileIORaiseCreate(Target, QStringLiteral("No memory file can be named here (/proc is missing)"));
    FFd = ::memfd_create("print", MFD_CLOEXEC);
    if (FFd < 0)
        FileIORaiseCreate(Target, FileIOReason(errno));
    FPath = QStringLiteral("/proc/self/fd/%1").arg(FFd);
}

TMemoryFile::~TMemoryFile() { ::close(FFd); }

void TMemoryFile::Save(QByteArrayView Tail) const
{
    struct stat St {};
    // Read from the start: a printer that prints again writes the file anew.
    if (::fstat(FFd, &St) != 0 || ::lseek(FFd, 0, SEEK_SET) != 0)
        FileIORaiseCreate(FTarget, FileIOReason(errno));
    const QByteArray Bytes = FileIORead(FTarget, FFd, qsizetype(St.st_size), St.st_size);
    // What the library wrote ends as its format ends: a write of its that
    // failed unseen left it short.
    if (Bytes.size() != St.st_size || !Bytes.endsWith(Tail))
        FileIORaiseCreate(FTarget, QStringLiteral("The document was not written whole; the file was not replaced"));
    WriteFileAtomically(FTarget, Bytes);
}

// Beside the file the save replaces (through its links), after the same
// checks, so that nothing is made for a save that would be refused.
TTemporaryFile::TTemporaryFile(const String& Target)
{
    const String Name = FileIOReplaceable(Target, String()).Name;
    const String Own = ExtractFileName(Name);
    RemoveStaleTemporaries(Name);
    FFolder = std::make_unique<TTemporaryFolder>(Name, FileIOTemporaryFileOwns(Own));
    FPath = FFolder->Path() + u'/' + Own;
    FTarget = Target;
}

TTemporaryFile::~TTemporaryFile() = default;

void TTemporaryFile::Fill(QByteArrayView Bytes) const
{
    TFileIOFd Fd(::open(QFile::encodeName(FPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (Fd.Get() < 0)
        FileIORaiseCreate(FTarget, FileIOReason(errno));
    FileIOWriteAll(Fd.Get(), Bytes, FTarget);
    if (const int Error = Fd.Close())
        FileIORaiseCreate(FTarget, FileIOReason(Error));
}

String TTemporaryFile::Folder() const { return FFolder->Path(); }

void CopyFileAtomically(const String& Source, const String& Target, const String& Fence)
{
    WriteFileAtomically(Target, ReadFileBytes(Source), Fence);
}

String StagedFileTarget(const String& Staged)
{
    // "<target>.~" and the digits before the suffix.
    const qsizetype Mark = Staged.size() - FileIOStagedSuffix.size() - FileIOStagedDigits - 2;
    if (Mark <= 0 || !Staged.endsWith(FileIOStagedSuffix) || QStringView(Staged).mid(Mark, 2) != u".~"
        || Staged[Mark - 1] == u'/')
        return String();
    const QStringView Digits = QStringView(Staged).mid(Mark + 2, FileIOStagedDigits);
    if (!std::all_of(Digits.begin(), Digits.end(), FileIOIsLowerHex))
        return String();
    return Staged.left(Mark);
}

bool IsOwnStagedFile(const String& Staged)
{
    if (StagedFileTarget(Staged).isEmpty())
        return false;
    try {
        const qsizetype Digits = Staged.size() - FileIOStagedSuffix.size() - FileIOStagedDigits;
        return FileIOStagedDigitsOf(ReadFileBytes(Staged)) == QStringView(Staged).mid(Digits, FileIOStagedDigits);
    } catch (const Exception&) {
        return false;
    }
}

String StageFileCopy(const String& Source, const String& Target, const String& Fence)
{
    const TFileIOReplaced Replaced = FileIOReplaceable(Target, Fence);
    const QByteArray Bytes = ReadFileBytes(Source);
    const String Name = Replaced.Name + QStringLiteral(".~") + FileIOStagedDigitsOf(Bytes) + FileIOStagedSuffix;
    const TFileIOReplaced Staged = FileIOReplaceable(Name, Fence);
    FileIOWriteOver(Target, Staged, Replaced.Kept(), Fence, [&Bytes](const TFilePieceWriter& Write) { Write(Bytes); });
    return Staged.Name;
}

void PutStagedFileInPlace(const String& Staged)
{
    const String Target = StagedFileTarget(Staged);
    if (Target.isEmpty())
        FileIORaiseCreate(Staged, QStringLiteral("It is no staged copy"));
    const QByteArray Copy = QFile::encodeName(Staged);
    const TFileIOReplaced Into = FileIOReplaceable(Target, String());
    // A copy that could not take its target's owner, group or attributes
    // (another user's file) goes into the target in place.
    bool Keeps = false;
    if (Into.Had && (FileIOStagedKeeps(Copy, Into.Old, Keeps) != 0 || !Keeps)) {
        // The copy is the saver's, with the target's mode, which may not let
        // its owner read it: read once more, then removed.
        ::chmod(Copy.constData(), S_IRUSR | S_IWUSR);
        const TFileIOFd Fd(::open(Copy.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (Fd.Get() < 0)
            FileIORaiseCreate(Target, FileIOReason(errno));
        FileIOWriteInPlace(Target, Into, Fd.Get());
        ::unlink(Copy.constData());
        FileIOSyncFolderOf(Target, Target);
        return;
    }
    const TFileIOFd Held = Into.Had ? FileIOHoldReplaced(Target, Into) : TFileIOFd();
    if (::rename(Copy.constData(), Into.Path.constData()) != 0)
        FileIORaiseCreate(Target, FileIOReason(errno));
    FileIOSyncFolderOf(Target, Target);
}
