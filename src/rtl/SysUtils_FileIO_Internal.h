#pragma once
// Helpers shared by the sources of the save layer: SysUtils_FileIO.cpp (the
// reader, the temporaries, the replacing save), SysUtils_FileIOAttributes.cpp
// (what a file keeps besides its bytes) and SysUtils_FileIOInPlace.cpp (the
// write in place behind a backup copy, where a new file would change hands).
#include "rtl/SysUtils.h"

#include <QByteArray>

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl_fileio {

String FileIOReason(int Error);
[[noreturn]] void FileIORaiseOpen(const String& FileName, const String& Reason);
[[noreturn]] void FileIORaiseCreate(const String& FileName, const String& Reason);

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
// Whether an unnamed file can be given a name later (through /proc).
bool FileIOCanNameUnnamed();
bool FileIOSameFile(const struct stat& A, const struct stat& B);
// Removes Path when it is a regular file no writer holds: opened without
// following a link, locked, and still the entry of that name.
void FileIORemoveUnheld(const QByteArray& Path);
// Bytes written whole at Fd's position; a failure names FileName.
void FileIOWriteAll(int Fd, QByteArrayView Bytes, const String& FileName);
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
// The old bytes of Of's file, open as Fd, in a new backup copy beside it
// (SysUtils_FileIOInPlace.cpp), named once whole and synced; its path.
// Failures name FileName.
QByteArray FileIOMakeBackup(const String& FileName, const TFileIOReplaced& Of, int Fd);
// Removes the backup copies that saves in place killed before their end
// left of Into's file, once a save replaced it whole.
void FileIODropBackups(const TFileIOReplaced& Into);

} // namespace rtl_fileio
