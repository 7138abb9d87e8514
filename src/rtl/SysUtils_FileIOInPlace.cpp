// A save whose new file cannot keep the old one's owner, group or
// attributes (another user's file, which an ordinary user may write through
// its group, its mode or an access-list entry) writes the file itself, as
// editors do, so that every user keeps the access they had: inode, owner,
// group, mode, lists and attributes stay. The saver first holds the file's
// flock (as appends and replacing saves do, so that none of them writes
// into a file no name leads to), then makes beside it a copy of its old
// bytes and a record of the save (TFileIOBeside), both new and its own,
// never an entry found there; only then is the file opened to be written,
// written from its start, cut to its new length and synced, and the copy
// and record removed. A failure there puts the old bytes back from the
// copy before it is said. A kill leaves both: SettleInterruptedSaves
// (SysUtils_FileIOSettle.cpp) puts the old bytes back only where the file
// is exactly what this save's interruption can leave.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <sys/file.h>

#include <utility>

namespace rtl_fileio {

namespace {

// The bytes of From from FromAt to its end written to To from ToAt; Hash,
// when given, fed with them; Copied their count. errno of a failure, 0.
int FileIOCopyRange(int From, off_t FromAt, int To, off_t ToAt, QCryptographicHash* Hash, off_t& Copied)
{
    char Buffer[64 * 1024];
    Copied = 0;
    for (;;) {
        const ssize_t N = ::pread(From, Buffer, sizeof Buffer, FromAt + Copied);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            return errno;
        if (N == 0)
            return 0;
        if (Hash)
            Hash->addData(QByteArrayView(Buffer, N));
        for (ssize_t Done = 0; Done < N;) {
            const ssize_t W = ::pwrite(To, Buffer + Done, std::size_t(N - Done), ToAt + Copied + Done);
            if (W < 0 && errno == EINTR)
                continue;
            if (W <= 0)
                return W < 0 ? errno : ENOSPC;
            Done += W;
        }
        Copied += N;
    }
}


// The size and SHA-256 of the bytes of Fd from its start.
int FileIODigestOf(int Fd, off_t& Size, QByteArray& Digest)
{
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    char Buffer[64 * 1024];
    Size = 0;
    for (;;) {
        const ssize_t N = ::pread(Fd, Buffer, sizeof Buffer, Size);
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            return errno;
        if (N == 0)
            break;
        Hash.addData(QByteArrayView(Buffer, N));
        Size += N;
    }
    Digest = Hash.result().toHex();
    return 0;
}

QByteArray FileIONewSaveId()
{
    static constexpr char Digits[] = "0123456789abcdef";
    QByteArray Id(FileIOSaveIdDigits, Qt::Uninitialized);
    for (char& C : Id)
        C = Digits[QRandomGenerator::system()->bounded(16)];
    return Id;
}

QByteArray FileIOSuffix(QLatin1String Suffix) { return QByteArray(Suffix.data(), Suffix.size()); }

// No copy of the old bytes could be made: the file was not touched.
[[noreturn]] void FileIORaiseNoCopy(const String& FileName, int Error)
{
    FileIORaiseNotSaved(FileName,
                        QStringLiteral("a new file would not keep its owner, and no copy of its old bytes could be "
                                       "kept beside it to write it in place (%1)")
                            .arg(FileIOReason(Error)),
                        FileIOSaveAgain());
}

// A new file beside Of's file, read by exactly the users who may read it.
void FileIOMakeBeside(const String& FileName, const TFileIOReplaced& Of, TFileIOTemporary& Made)
{
    if (const int Error = Made.Create(Of.Path, 0600))
        FileIORaiseNoCopy(FileName, Error);
    if (const int Error = FileIOGiveReaders(Made.Fd(), Of.Old))
        FileIORaiseNoCopy(FileName, Error);
}

} // namespace

int FileIOCopyOver(int From, int To, QCryptographicHash* Hash)
{
    off_t Copied = 0;
    if (const int Error = FileIOCopyRange(From, 0, To, 0, Hash, Copied))
        return Error;
    return ::ftruncate(To, Copied) == 0 && ::fsync(To) == 0 ? 0 : errno;
}

namespace {

// The record's first lines: the saver, the file (open as Saved), the old
// bytes' size and digest (Copy holds them), the new ones' (New holds them).
QByteArray FileIORecordHeader(const String& FileName, int Saved, int Copy, const QByteArray& OldDigest, int New)
{
    struct stat File {}, Old {};
    off_t NewSize = 0;
    QByteArray NewDigest;
    if (::fstat(Saved, &File) != 0 || ::fstat(Copy, &Old) != 0)
        FileIORaiseNoCopy(FileName, errno);
    if (const int Error = FileIODigestOf(New, NewSize, NewDigest))
        FileIORaiseNoCopy(FileName, Error);
    return QByteArray(FileIORecordMark) + "\nsaver " + QByteArray::number(::geteuid()) + "\nfile "
           + QByteArray::number(quint64(File.st_dev)) + ' ' + QByteArray::number(quint64(File.st_ino)) + "\nold "
           + QByteArray::number(qint64(Old.st_size)) + ' ' + OldDigest + "\nnew " + QByteArray::number(qint64(NewSize))
           + ' ' + NewDigest + "\n\n";
}

} // namespace

TFileIOBeside::TFileIOBeside(const String& FileName, const TFileIOReplaced& Of, int Old, int New)
    : FFolder(FileIOFolderOf(Of.Path))
{
    TFileIOTemporary Copy, Record;
    FileIOMakeBeside(FileName, Of, Copy);
    QCryptographicHash OldHash(QCryptographicHash::Sha256);
    if (const int Error = FileIOCopyOver(Old, Copy.Fd(), &OldHash))
        FileIORaiseNoCopy(FileName, Error);
    const QByteArray Header = FileIORecordHeader(FileName, Old, Copy.Fd(), OldHash.result().toHex(), New);
    FileIOMakeBeside(FileName, Of, Record);
    FileIOWriteAll(Record.Fd(), Header, FileName, true);
    off_t Copied = 0;
    if (const int Error = FileIOCopyRange(New, 0, Record.Fd(), off_t(Header.size()), nullptr, Copied))
        FileIORaiseNoCopy(FileName, Error);
    if (::fsync(Record.Fd()) != 0)
        FileIORaiseNoCopy(FileName, errno);
    FCopy.Reset(::fcntl(Copy.Fd(), F_DUPFD_CLOEXEC, 0));
    if (FCopy.Get() < 0 || ::fstat(Copy.Fd(), &FCopySt) != 0 || ::fstat(Record.Fd(), &FRecordSt) != 0)
        FileIORaiseNoCopy(FileName, errno);
    Name(FileName, Of.Path, Copy, Record);
    // Copies a crash could lose are no backup: nothing was written yet.
    try {
        FileIOSyncFolderOf(FileName, QFile::decodeName(Of.Path));
    } catch (const Exception&) {
        FileIORemoveIfSame(FCopyPath, FCopySt);
        FileIORemoveIfSame(FRecordPath, FRecordSt);
        throw;
    }
}

void TFileIOBeside::Name(const String& FileName, const QByteArray& Of, TFileIOTemporary& Copy, TFileIOTemporary& Record)
{
    int Error = EEXIST;
    for (int Attempt = 0; Attempt < 16 && Error == EEXIST; ++Attempt) {
        const QByteArray Base = Of + ".~" + FileIONewSaveId();
        // The record first: no copy is named without one.
        const QByteArray RecordPath = Base + FileIOSuffix(FileIORecordSuffix);
        if ((Error = Record.NameExclusively(RecordPath)) != 0)
            continue;
        const QByteArray CopyPath = Base + FileIOSuffix(FileIOCopySuffix);
        if ((Error = Copy.NameExclusively(CopyPath)) == 0) {
            FRecordPath = RecordPath;
            FCopyPath = CopyPath;
            return;
        }
        FileIORemoveIfSame(RecordPath, FRecordSt);
    }
    FileIORaiseNoCopy(FileName, Error);
}

TFileIOBeside::~TFileIOBeside()
{
    if (FKept)
        return;
    if (!FCopyPath.isEmpty())
        FileIORemoveIfSame(FCopyPath, FCopySt);
    if (!FRecordPath.isEmpty())
        FileIORemoveIfSame(FRecordPath, FRecordSt);
}

void TFileIOBeside::Remove(const String& FileName)
{
    // The copy first: a record left alone still tells what the file is.
    FileIORemoveIfSame(std::exchange(FCopyPath, QByteArray()), FCopySt);
    FileIORemoveIfSame(std::exchange(FRecordPath, QByteArray()), FRecordSt);
    FileIOSyncFolderOf(FileName, QFile::decodeName(FFolder) + u'/');
}

namespace {

String FileIOOwnerOf(const struct stat& St) { return FileIOUserName(St.st_uid); }

// Refused, naming FileName, where the file open as Fd is no longer the one
// Old describes, or no longer named Path.
void FileIOCheckSameFile(const String& FileName, int Fd, const struct stat& Old, const QByteArray& Path)
{
    struct stat Now {};
    if (::fstat(Fd, &Now) != 0 || !FileIOSameFile(Now, Old) || !FileIOStillNamed(Path, Fd))
        FileIORaiseNotSaved(FileName, QStringLiteral("another program replaced it while this save was made"),
                            FileIOSaveAgain());
}

// The file at Path opened to be read, held (its flock) and still the file
// Old describes; refused, naming FileName, with why where it cannot.
int FileIOOpenHeld(const String& FileName, const QByteArray& Path, const struct stat& Old)
{
    const String Owner = FileIOOwnerOf(Old);
    if (Old.st_nlink > 1)
        FileIORaiseNotSaved(FileName,
                            QStringLiteral("a new file would not keep its owner, %1, and a write in place would "
                                           "change its other names too (it has %2)")
                                .arg(Owner)
                                .arg(Old.st_nlink),
                            QStringLiteral("Ask %1 to save it, or remove its other names, then save again").arg(Owner));
    TFileIOFd Fd(::open(Path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0 && errno == EACCES)
        FileIORaiseNotSaved(FileName,
                            QStringLiteral("a new file would not keep its owner, %1, and this user may write the file "
                                           "but not read it, so no copy of its old bytes can be kept while it is "
                                           "written in place")
                                .arg(Owner),
                            QStringLiteral("Ask %1 to let this user read it, then save again").arg(Owner));
    if (Fd.Get() < 0)
        FileIORaiseNotSaved(FileName, FileIOReason(errno), FileIOSaveAgain());
    FileIOCheckSameFile(FileName, Fd.Get(), Old, Path);
    if (!FileIOLockWithin(Fd.Get()))
        FileIORaiseNotSaved(FileName, QStringLiteral("another program is writing it (it holds its lock)"),
                            QStringLiteral("Save again once that program is done"));
    // A replacing save that held the lock before may have put another file
    // under the name meanwhile.
    FileIOCheckSameFile(FileName, Fd.Get(), Old, Path);
    return Fd.Release();
}

// The file at Path opened to be written, still the file Old describes.
int FileIOOpenToWrite(const String& FileName, const QByteArray& Path, const struct stat& Old)
{
    TFileIOFd Fd(::open(Path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (Fd.Get() < 0)
        FileIORaiseNotSaved(FileName, FileIOReason(errno), FileIOSaveAgain());
    FileIOCheckSameFile(FileName, Fd.Get(), Old, Path);
    return Fd.Release();
}

// After a write in place that failed for Reason: the old bytes put back
// from this save's own copy into the file open as Fd (their blocks are the
// file's), the failure raised saying so; where they cannot be, the copy
// and its record kept and named in the failure.
[[noreturn]] void FileIOPutBack(const String& FileName, TFileIOBeside& Beside, int Fd, const String& Reason)
{
    if (const int Error = FileIOCopyOver(Beside.CopyFd(), Fd)) {
        Beside.Keep();
        FileIORaiseNotSaved(FileName,
                            QStringLiteral("%1, and its old bytes could not be put back (%2)").arg(Reason, FileIOReason(Error)),
                            QStringLiteral("Its old bytes are kept in \"%1\": copy them back over it once the cause "
                                           "is mended")
                                .arg(QFile::decodeName(Beside.Copy())));
    }
    FileIORaiseNotSaved(FileName, Reason + QStringLiteral("; its old bytes were put back"), FileIOSaveAgain());
}

} // namespace

void FileIOWriteInPlace(const String& FileName, const TFileIOReplaced& Into, int Source)
{
    // Opened to be written only once the copy of its bytes is beside it.
    const TFileIOFd Held(FileIOOpenHeld(FileName, Into.Path, Into.Old.St));
    TFileIOBeside Beside(FileName, Into, Held.Get(), Source);
    const TFileIOFd Fd(FileIOOpenToWrite(FileName, Into.Path, Into.Old.St));
    if (const int Error = FileIOCopyOver(Source, Fd.Get()))
        FileIOPutBack(FileName, Beside, Fd.Get(), FileIOReason(Error));
    // Another program that replaced the file without its lock took the
    // name from what was written.
    if (!FileIOStillNamed(Into.Path, Fd.Get()))
        FileIORaiseNotSaved(FileName,
                            QStringLiteral("another program replaced it while it was written in place, so this "
                                           "save's bytes are not in it"),
                            FileIOSaveAgain());
    Beside.Remove(FileName);
}

} // namespace rtl_fileio
