// A save whose new file cannot keep the old one's owner, group or
// attributes (another user's file, which an ordinary user may write through
// its group, its mode or an access-list entry) writes the file itself, as
// editors do, so that every user keeps the access they had: inode, owner,
// group, mode, lists and attributes stay. Its old bytes wait first in a
// backup copy beside it, "<name>.~<16 hex digits of their SHA-256>.backup",
// made whole before it is named and read by exactly the users who may read
// the file (FileIOGiveReaders), its owner among them, who may then put it
// back; only then is the file opened to be written, written from its
// start, cut to its new length and synced, and the copy removed; a failure
// there puts the old bytes back from the copy before it is said. A kill
// meanwhile leaves the copy: the next save in place keeps it as its own (it
// holds the last whole bytes), a save that replaces the file removes it,
// and SettleInterruptedSaves puts it back. The saver holds the file's flock
// throughout, as an append does, so saves in place take turns and a copy
// being written is never taken for a leftover.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <sys/file.h>
#include <sys/xattr.h>

namespace rtl_fileio {

namespace {

constexpr QLatin1String FileIOBackupSuffix(".backup");
constexpr qsizetype FileIOBackupDigits = 16;

// The backup copies of a file among its folder's entries, and the
// temporaries a kill left of them.
const QRegularExpression& FileIOBackupShape()
{
    static const QRegularExpression Shape(QStringLiteral("^(.*)\\.~([0-9a-f]{16})\\.backup(\\.~tmp-[a-z0-9]{12})?$"));
    return Shape;
}

struct TFileIOBackups {
    std::vector<QByteArray> Copies;
    std::vector<QByteArray> Temporaries;
};

TFileIOBackups FileIOBackupsOf(const QByteArray& Path)
{
    const QByteArray Folder = FileIOFolderOf(Path);
    const QByteArray Base = Path.mid(Path.lastIndexOf('/') + 1);
    // Every copy of Base begins with these bytes: the other entries of a
    // large folder are passed over without a name made of them.
    const QByteArray Prefix = Base + ".~";
    TFileIOBackups Found;
    DIR* D = ::opendir(Folder.constData());
    if (!D)
        return Found;
    while (const dirent* E = ::readdir(D)) {
        if (std::strncmp(E->d_name, Prefix.constData(), std::size_t(Prefix.size())) != 0)
            continue;
        const QRegularExpressionMatch M = FileIOBackupShape().match(QFile::decodeName(E->d_name));
        if (!M.hasMatch() || QFile::encodeName(M.captured(1)) != Base)
            continue;
        (M.captured(3).isEmpty() ? Found.Copies : Found.Temporaries).push_back(Folder + '/' + E->d_name);
    }
    ::closedir(D);
    return Found;
}

// The file's flock, waited for a bounded while (an append or another save
// in place holds it meanwhile); false when it is still held. A file system
// without locks gives none.
bool FileIOLockFile(int Fd)
{
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (::flock(Fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= Until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The bytes of From from its start written over To from its start, To cut
// to their length and synced; Hash, when given, fed with them. errno of a
// failure, 0.
int FileIOCopyOver(int From, int To, QCryptographicHash* Hash = nullptr)
{
    char Buffer[64 * 1024];
    off_t At = 0;
    for (;;) {
        const ssize_t N = ::pread(From, Buffer, sizeof Buffer, At);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            return errno;
        if (N == 0)
            break;
        if (Hash)
            Hash->addData(QByteArrayView(Buffer, N));
        for (ssize_t Done = 0; Done < N;) {
            const ssize_t W = ::pwrite(To, Buffer + Done, std::size_t(N - Done), At + Done);
            if (W < 0 && errno == EINTR)
                continue;
            if (W <= 0)
                return W < 0 ? errno : ENOSPC;
            Done += W;
        }
        At += N;
    }
    return ::ftruncate(To, At) == 0 && ::fsync(To) == 0 ? 0 : errno;
}

// Refused, naming FileName, where the file open as Fd is no longer the one
// Old describes.
void FileIOCheckSameFile(const String& FileName, int Fd, const struct stat& Old)
{
    struct stat Now {};
    if (::fstat(Fd, &Now) != 0 || !FileIOSameFile(Now, Old))
        FileIORaiseCreate(FileName, QStringLiteral("Another program replaced the file meanwhile; it was not written"));
}

} // namespace

QByteArray FileIOMakeBackup(const String& FileName, const TFileIOReplaced& Of, int Fd)
{
    const QByteArray& Path = Of.Path;
    TFileIOTemporary Temp;
    if (const int Error = Temp.Create(Path, 0600))
        FileIORaiseCreate(FileName, FileIOReason(Error));
    // Read by whoever may read the file, whatever default list its folder
    // hands on: the file's owner too, who may then put it back.
    if (const int Error = FileIOGiveReaders(Temp.Fd(), Of.Old))
        FileIORaiseCreate(FileName, FileIOReason(Error));
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    if (const int Error = FileIOCopyOver(Fd, Temp.Fd(), &Hash))
        FileIORaiseCreate(FileName, FileIOReason(Error));
    if (const int Error = Temp.Close())
        FileIORaiseCreate(FileName, FileIOReason(Error));
    const QByteArray Backup = Path + ".~" + Hash.result().toHex().left(FileIOBackupDigits)
                              + QByteArray(FileIOBackupSuffix.data(), FileIOBackupSuffix.size());
    if (const int Error = Temp.PutInPlace(Backup))
        FileIORaiseCreate(FileName, FileIOReason(Error));
    // A copy a crash could lose is no backup: nothing was written yet.
    try {
        FileIOSyncFolderOf(FileName, QFile::decodeName(Path));
    } catch (const Exception&) {
        ::unlink(Backup.constData());
        throw;
    }
    return Backup;
}

namespace {

// The file at Path opened to be read, held (its flock) and still the file
// Old describes; refused, naming FileName, with why where it cannot.
int FileIOOpenHeld(const String& FileName, const QByteArray& Path, const struct stat& Old)
{
    if (Old.st_nlink > 1)
        FileIORaiseCreate(FileName, QStringLiteral("A new file would not keep its owner, and a write in place would "
                                                   "change its other names too (it has %1); it was not replaced")
                                        .arg(Old.st_nlink));
    TFileIOFd Fd(::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0 && errno == EACCES)
        FileIORaiseCreate(FileName, QStringLiteral("A new file would not keep its owner, and the file may be written "
                                                   "but not read, so no backup of it can be kept while it is "
                                                   "written in place; it was not replaced"));
    if (Fd.Get() < 0)
        FileIORaiseCreate(FileName, FileIOReason(errno));
    FileIOCheckSameFile(FileName, Fd.Get(), Old);
    if (!FileIOLockFile(Fd.Get()))
        FileIORaiseCreate(FileName, QStringLiteral("Another program is writing the file (it holds its lock); "
                                                   "it was not replaced"));
    return Fd.Release();
}

// The file at Path opened to be written, still the file Old describes.
int FileIOOpenToWrite(const String& FileName, const QByteArray& Path, const struct stat& Old)
{
    TFileIOFd Fd(::open(Path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0)
        FileIORaiseCreate(FileName, FileIOReason(errno));
    FileIOCheckSameFile(FileName, Fd.Get(), Old);
    return Fd.Release();
}

// After a write in place that failed for Reason: the old bytes put back
// from the copy Backup into the file open as Fd (their blocks are the
// file's) and the copies removed, the failure raised saying so; where they
// cannot be, the copy kept and named in the failure.
[[noreturn]] void FileIOPutBack(const String& FileName, const TFileIOReplaced& Into, const QByteArray& Backup, int Fd,
                                const String& Reason)
{
    const TFileIOFd From(::open(Backup.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int Error = From.Get() < 0 ? errno : FileIOCopyOver(From.Get(), Fd);
    if (Error)
        FileIORaiseCreate(FileName, QStringLiteral("%1; its old bytes could not be put back (%2) and are kept in \"%3\"")
                                        .arg(Reason, FileIOReason(Error), QFile::decodeName(Backup)));
    FileIODropBackups(Into);
    FileIORaiseCreate(FileName, Reason + QStringLiteral("; its old bytes were put back"));
}

} // namespace

void FileIOWriteInPlace(const String& FileName, const TFileIOReplaced& Into, int Source)
{
    // Opened to be written only once a backup of its bytes is beside it.
    const TFileIOFd Held(FileIOOpenHeld(FileName, Into.Path, Into.Old.St));
    const TFileIOBackups Left = FileIOBackupsOf(Into.Path);
    // A copy a killed save left holds the last whole bytes: it stands for
    // this save's own.
    const QByteArray Backup = Left.Copies.empty() ? FileIOMakeBackup(FileName, Into, Held.Get()) : Left.Copies.front();
    TFileIOFd Fd;
    try {
        Fd.Reset(FileIOOpenToWrite(FileName, Into.Path, Into.Old.St));
    } catch (const Exception&) {
        if (Left.Copies.empty())
            ::unlink(Backup.constData());
        throw;
    }
    if (const int Error = FileIOCopyOver(Source, Fd.Get()))
        FileIOPutBack(FileName, Into, Backup, Fd.Get(), FileIOReason(Error));
    FileIODropBackups(Into);
    FileIOSyncFolderOf(FileName, Into.Name);
}

void FileIODropBackups(const TFileIOReplaced& Into)
{
    const TFileIOBackups Left = FileIOBackupsOf(Into.Path);
    for (const QByteArray& Temporary : Left.Temporaries)
        FileIORemoveUnheld(Temporary);
    for (const QByteArray& Backup : Left.Copies)
        ::unlink(Backup.constData());
}

} // namespace rtl_fileio

using namespace rtl_fileio;

void SettleInterruptedSaves(const String& Folder)
{
    const QStringList Entries =
        QDir(Folder).entryList({QStringLiteral("*.~*.backup"), QStringLiteral("*.~*.backup.~tmp-*")},
                               QDir::Files | QDir::Hidden | QDir::System);
    for (const String& Entry : Entries) {
        const QRegularExpressionMatch M = FileIOBackupShape().match(Entry);
        if (!M.hasMatch())
            continue;
        const QByteArray Backup = QFile::encodeName(Folder + u'/' + Entry);
        // A copy killed before it was named.
        if (!M.captured(3).isEmpty()) {
            FileIORemoveUnheld(Backup);
            continue;
        }
        const QByteArray Target = QFile::encodeName(Folder + u'/' + M.captured(1));
        TFileIOFd From(::open(Backup.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        TFileIOFd To(::open(Target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat St {};
        // Left to the next save where it cannot be read here, its file
        // written, or a save holds the file.
        if (From.Get() < 0 || To.Get() < 0 || ::fstat(To.Get(), &St) != 0 || !S_ISREG(St.st_mode)
            || ::flock(To.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Only a whole copy of the program's: its bytes give its name's digits.
        QCryptographicHash Hash(QCryptographicHash::Sha256);
        QFile Read;
        if (!Read.open(From.Get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !Hash.addData(&Read)
            || Hash.result().toHex().left(FileIOBackupDigits) != M.captured(2).toLatin1())
            continue;
        if (FileIOCopyOver(From.Get(), To.Get()) != 0)
            continue;
        ::unlink(Backup.constData());
        // The bytes are back; a folder that cannot be synced leaves the
        // copy's removal to the system's own time.
        try {
            SyncFolder(Folder);
        } catch (const Exception&) {
        }
    }
}
