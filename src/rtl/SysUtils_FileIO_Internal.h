#pragma once
// Helpers shared by the sources of the save layer: SysUtils_FileIO.cpp (the
// reader, the temporaries, the replacing save), SysUtils_FileIOAttributes.cpp
// (what a file keeps besides its bytes) and SysUtils_FileIOInPlace.cpp (the
// write in place behind a backup copy, where a new file would change hands).
#include "rtl/SysUtils.h"

#include <QByteArray>

class QCryptographicHash;

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl_fileio {

String FileIOReason(int Error);
[[noreturn]] void FileIORaiseOpen(const String& FileName, const String& Reason);
// A new file that could not be made.
[[noreturn]] void FileIORaiseCreate(const String& FileName, const String& Reason);
// A save of a file that exists refused or failed: what became of it, why,
// and what the user may do.
[[noreturn]] void FileIORaiseNotSaved(const String& FileName, const String& Reason, const String& Advice);
// A save of FileName failed: FileIORaiseNotSaved for a file that exists
// (Had), else FileIORaiseCreate.
[[noreturn]] void FileIORaiseFailed(const String& FileName, bool Had, const String& Reason);
// The advice of a failure the user cannot mend by a step of theirs.
String FileIOSaveAgain();
// A user by name and number ("bob (uid 1003)"), for the texts.
String FileIOUserName(uid_t Uid);

// A descriptor closed when it goes out of scope.
class TFileIOFd {
public:
    explicit TFileIOFd(int Fd = -1) : FFd(Fd) {}
    ~TFileIOFd() { Close(); }
    TFileIOFd(const TFileIOFd&) = delete;
    TFileIOFd& operator=(const TFileIOFd&) = delete;
    TFileIOFd(TFileIOFd&& Other) noexcept : FFd(Other.Release()) {}
    int Get() const { return FFd; }
    void Reset(int Fd)
    {
        Close();
        FFd = Fd;
    }
    int Release() { return std::exchange(FFd, -1); }
    // Closes now; the error of close, 0 when none.
    int Close()
    {
        const int Fd = std::exchange(FFd, -1);
        return Fd >= 0 && ::close(Fd) != 0 ? errno : 0;
    }

private:
    int FFd;
};

QByteArray FileIOTemporaryPath(const QByteArray& Target);
QByteArray FileIOFolderOf(const QByteArray& Path);
// Waits for the lock of Fd; a file system without locks gives none.
void FileIOLock(int Fd);
// The lock of Fd, waited for up to LockWaitBound (a save in place or an
// append holds it meanwhile); false when it is still held. A file system
// without locks gives none.
bool FileIOLockWithin(int Fd);
// Whether an unnamed file can be given a name later (through /proc).
bool FileIOCanNameUnnamed();
bool FileIOSameFile(const struct stat& A, const struct stat& B);
// Whether Path (links followed) still leads to the file open as Fd.
bool FileIOStillNamed(const QByteArray& Path, int Fd);
// Removes the entry Path when it is still the file Made describes.
void FileIORemoveIfSame(const QByteArray& Path, const struct stat& Made);
// Removes Path when it is a regular file no writer holds: opened without
// following a link, locked, and still the entry of that name.
void FileIORemoveUnheld(const QByteArray& Path);
// The bytes of From from its start written over To from its start, To cut
// to their length and synced; Hash, when given, fed with them. errno of a
// failure, 0.
int FileIOCopyOver(int From, int To, QCryptographicHash* Hash = nullptr);
// Bytes written whole at Fd's position; a failure names FileName, a file
// that exists (Had) or one to be made.
void FileIOWriteAll(int Fd, QByteArrayView Bytes, const String& FileName, bool Had = false);
// The folder of Target synced; a failure names FileName.
void FileIOSyncFolderOf(const String& FileName, const String& Target);

// A new file beside a target, removed again unless it was put in place.
class TFileIOTemporary {
public:
    ~TFileIOTemporary()
    {
        FFd.Close();
        if (!FPath.isEmpty())
            ::unlink(FPath.constData());
    }
    // A new file for Target, locked: unnamed in Target's folder where the
    // file system makes one (named only as it is put in place, so a kill
    // before leaves nothing), else "<Target>.~tmp-<random>" made
    // exclusively, with Mode (less the umask). errno of the failure, 0.
    int Create(const QByteArray& Target, mode_t Mode)
    {
        if (FileIOCanNameUnnamed()) {
            FFd.Reset(::open(FileIOFolderOf(Target).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, Mode));
            if (FFd.Get() >= 0) {
                Hold();
                return 0;
            }
        }
        return CreateNamed(Target, Mode);
    }
    int Fd() const { return FFd.Get(); }
    // Closes the file; the lock is held on until it is put in place or gone.
    int Close() { return FFd.Close(); }
    // Renames the file over Target, naming an unnamed one first; errno of
    // a failure, 0.
    int PutInPlace(const QByteArray& Target)
    {
        if (FPath.isEmpty())
            if (const int Error = Name(Target))
                return Error;
        if (::rename(FPath.constData(), Target.constData()) != 0)
            return errno;
        FPath.clear();
        FHeld.Close();
        return 0;
    }

    // Names the file Name, which must not exist (an entry there is never
    // replaced); errno of a failure (EEXIST when it does), 0.
    int NameExclusively(const QByteArray& Name)
    {
        if (FPath.isEmpty()) {
            const QByteArray Fd = "/proc/self/fd/" + QByteArray::number(FFd.Get());
            if (::linkat(AT_FDCWD, Fd.constData(), AT_FDCWD, Name.constData(), AT_SYMLINK_FOLLOW) != 0)
                return errno;
        } else if (::renameat2(AT_FDCWD, FPath.constData(), AT_FDCWD, Name.constData(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS)
                return errno;
            // A file system without the flag: a link never replaces either.
            if (::link(FPath.constData(), Name.constData()) != 0)
                return errno;
            ::unlink(FPath.constData());
        }
        FPath.clear();
        FHeld.Close();
        return 0;
    }

private:
    int CreateNamed(const QByteArray& Target, mode_t Mode)
    {
        for (int Attempt = 0; Attempt < 16; ++Attempt) {
            const QByteArray Path = FileIOTemporaryPath(Target);
            FFd.Reset(::open(Path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, Mode));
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
    // Links the unnamed file in under a temporary name beside Target,
    // still locked; errno of the failure, 0.
    int Name(const QByteArray& Target)
    {
        const QByteArray Fd = "/proc/self/fd/" + QByteArray::number(FHeld.Get());
        for (int Attempt = 0; Attempt < 16; ++Attempt) {
            const QByteArray Path = FileIOTemporaryPath(Target);
            if (::linkat(AT_FDCWD, Fd.constData(), AT_FDCWD, Path.constData(), AT_SYMLINK_FOLLOW) == 0) {
                FPath = Path;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }
    // The lock on the file, on a descriptor of its own that outlives the
    // one written (a lock lasts while any descriptor of its opening does;
    // an unnamed file lives by it).
    void Hold()
    {
        FHeld.Reset(::fcntl(FFd.Get(), F_DUPFD_CLOEXEC, 0));
        if (FHeld.Get() >= 0)
            FileIOLock(FHeld.Get());
    }

    TFileIOFd FHeld;
    TFileIOFd FFd;
    QByteArray FPath;
};

// What a file keeps besides its bytes when it is replaced: its status
// (owner, group, mode) and its extended attributes as the process may read
// them, by name: the access lists (a folder's default list too, which its
// new entries inherit), the user's own ("user.*") and any other.
using TFileIOExtended = std::vector<std::pair<QByteArray, QByteArray>>;
struct TFileIOAttributes {
    struct stat St {};
    TFileIOExtended Extended;
};
// The attributes of the file or folder at Path (links followed); errno of
// a failure, 0.
int FileIOAttributesOf(const QByteArray& Path, TFileIOAttributes& Old);
// Whether the staged copy at Copy took every attribute of its target's,
// Old, into Keeps: the same owner, group and mode, and the same extended
// attributes by name (their values are those the stage gave it; one the
// system refused is missing). errno of a failure to read them, 0.
int FileIOStagedKeeps(const QByteArray& Copy, const TFileIOAttributes& Old, bool& Keeps);
// The file or folder open as Fd given the owner and group of Old where the
// process may: both (root), else the group (a member of it). Now is its
// status after. errno of a failure, 0.
int FileIOKeepOwner(int Fd, const struct stat& Old, struct stat& Now);
// Gives the new file or folder open as Fd the attributes Old of what it
// replaces as far as the system lets the process; Kept tells whether it
// took every one (owner, group, mode, each extended attribute), read back.
// errno of a failure other than a refusal, 0.
int FileIOKeepAttributes(int Fd, const TFileIOAttributes& Old, bool& Kept);

// The new file open as Fd (the saver's, a copy of the old bytes of the
// file whose attributes are Old) made readable by exactly the users who
// may read that file: the owner the saver, the group the file's where the
// saver is a member of it, its list naming the file's owner, users and
// groups, each as they may read the file, and the others as its others;
// where the system keeps no lists and the mode cannot say it, the saver's
// alone. No one but the saver may write it. errno of a failure, 0.
int FileIOGiveReaders(int Fd, const TFileIOAttributes& Old);

// The file a save of FileName replaces (where its links lead) and its
// attributes.
struct TFileIOReplaced {
    String Name;
    QByteArray Path;
    TFileIOAttributes Old;
    bool Had = false;
    // The attributes the new file takes: an existing file's.
    const TFileIOAttributes* Kept() const { return Had ? &Old : nullptr; }
};

// The bytes of the file open as Source written into Into's file itself,
// behind a backup copy of its old bytes beside it, for a save whose new
// file could not keep Into's owner, group or attributes; failures name
// FileName. SysUtils_FileIOInPlace.cpp says how.
void FileIOWriteInPlace(const String& FileName, const TFileIOReplaced& Into, int Source);

// What a save in place leaves beside the file while it writes it, so that
// an interruption can be undone and only by this save's own leftovers: the
// copy of the old bytes, "<name>.~<id>.backup", and its record,
// "<name>.~<id>.saving" (the saver, the file's identity, the sizes and
// digests of the old and the new bytes, then the new bytes), under one id
// of 16 random hexadecimal digits, both made whole and unnamed, read by
// exactly the users who may read the file, then named exclusively (the
// record first), never over an entry there. Removed when it goes out of
// scope unless kept.
class TFileIOBeside {
public:
    // Of's file open (to read) as Old, the new bytes open as New.
    TFileIOBeside(const String& FileName, const TFileIOReplaced& Of, int Old, int New);
    ~TFileIOBeside();
    TFileIOBeside(const TFileIOBeside&) = delete;
    TFileIOBeside& operator=(const TFileIOBeside&) = delete;
    const QByteArray& Copy() const { return FCopyPath; }
    const QByteArray& Record() const { return FRecordPath; }
    // The copy, open to be read from its start.
    int CopyFd() const { return FCopy.Get(); }
    // Left where they are (the old bytes could not be put back).
    void Keep() { FKept = true; }
    // The copy removed, then the record, and the folder synced.
    void Remove(const String& FileName);

private:
    void Name(const String& FileName, const QByteArray& Of, TFileIOTemporary& Copy, TFileIOTemporary& Record);

    QByteArray FFolder;
    QByteArray FCopyPath, FRecordPath;
    struct stat FCopySt {}, FRecordSt {};
    TFileIOFd FCopy;
    bool FKept = false;
};

inline constexpr QLatin1String FileIOCopySuffix(".backup");
inline constexpr QLatin1String FileIORecordSuffix(".saving");
inline constexpr qsizetype FileIOSaveIdDigits = 16;
// The first line of a record.
inline constexpr char FileIORecordMark[] = "configurator save in place 1";

// Whether the user Uid (with the groups the system gives them) may write
// the file open as Fd, by its owner, group, mode and access list.
bool FileIOMayWrite(uid_t Uid, int Fd);

// The file or folder open as Fd, made new at Made inside Fence (a user's
// configuration), opened to whoever the fence is open to: where Made's
// folder hands on no default access list, it takes the fence folder's
// group (its own folder's where that is set-group-ID), mode (a file's
// without execute bits) and access list, and the fence's owner is let in
// by a list entry where Made is another user's; root's is the fence
// owner's. errno of a failure other than a refusal, 0.
int FileIOGiveFenceLikeness(int Fd, const QByteArray& Made, const String& Fence);

} // namespace rtl_fileio
