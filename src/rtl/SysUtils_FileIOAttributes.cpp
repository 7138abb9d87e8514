// What a file keeps besides its bytes when a save replaces it: read from the
// old file, given to the new one as far as the system lets the saver, and
// read back, so that the save knows whether the new file took all of it.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <tuple>

#include <sys/xattr.h>

namespace rtl_fileio {

namespace {

// A call of the listxattr or getxattr family into Buffer of Size bytes (a
// null Buffer asks for the size).
using TFileIOReadCall = std::function<ssize_t(char* Buffer, std::size_t Size)>;

// What Read gives, measured first and read again where it grew meanwhile;
// errno of a failure, 0.
int FileIOReadSized(const TFileIOReadCall& Read, QByteArray& Out)
{
    for (;;) {
        const ssize_t Size = Read(nullptr, 0);
        if (Size < 0)
            return errno;
        Out.resize(Size);
        const ssize_t Got = Read(Out.data(), std::size_t(Size));
        if (Got >= 0) {
            Out.truncate(Got);
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

// The extended attributes that List and Get read, sorted by name; none on
// a file system that keeps none. errno of a failure, 0.
int FileIOExtendedOf(const std::function<ssize_t(char*, std::size_t)>& List,
                     const std::function<ssize_t(const char*, char*, std::size_t)>& Get, TFileIOExtended& Out)
{
    Out.clear();
    QByteArray Names;
    if (const int Error = FileIOReadSized(List, Names))
        return Error == ENOTSUP ? 0 : Error;
    for (const QByteArray& Name : Names.split('\0')) {
        if (Name.isEmpty())
            continue;
        QByteArray Value;
        const int Error = FileIOReadSized([&](char* B, std::size_t S) { return Get(Name.constData(), B, S); }, Value);
        // One removed since the names were read is gone.
        if (Error == ENODATA)
            continue;
        if (Error)
            return Error;
        Out.emplace_back(Name, Value);
    }
    std::sort(Out.begin(), Out.end());
    return 0;
}

// A refusal of the system to let this process set or remove an attribute
// (another's file, a name of a class it may not write, a file system
// without it), as against a failure.
bool FileIORefused(int Error) { return Error == EPERM || Error == EACCES || Error == ENOTSUP; }

// Whether Name is an access list, which the system keeps in the mode too.
bool FileIOIsList(const QByteArray& Name) { return Name.startsWith("system.posix_acl_"); }

// The file open as Fd given the extended attributes Old: each of the file's
// that Old lacks removed (a list it inherited from its folder), then each
// of Old's set where the file's differs, the lists last, as their entries
// may take from the saver the right to set the others. Kept turns false
// where the system refuses one to this process. errno of a failure other
// than a refusal, 0.
int FileIOKeepExtended(int Fd, const TFileIOExtended& Old, bool& Kept)
{
    QByteArray Names;
    if (const int Error = FileIOReadSized([Fd](char* B, std::size_t S) { return ::flistxattr(Fd, B, S); }, Names))
        return Error == ENOTSUP ? 0 : Error;
    const auto Refused = [&Kept](int Error) {
        Kept = Kept && !FileIORefused(Error);
        return FileIORefused(Error) ? 0 : Error;
    };
    for (const QByteArray& Name : Names.split('\0')) {
        const bool InOld = std::any_of(Old.begin(), Old.end(), [&Name](const auto& A) { return A.first == Name; });
        if (!Name.isEmpty() && !InOld && ::fremovexattr(Fd, Name.constData()) != 0 && errno != ENODATA)
            if (const int Error = Refused(errno))
                return Error;
    }
    for (const bool Lists : {false, true})
        for (const auto& A : Old) {
            if (FileIOIsList(A.first) != Lists)
                continue;
            // One the file has already (a label the system gives) needs no setting.
            QByteArray Has;
            if (FileIOReadSized([&](char* B, std::size_t S) { return ::fgetxattr(Fd, A.first.constData(), B, S); }, Has) == 0
                && Has == A.second)
                continue;
            if (::fsetxattr(Fd, A.first.constData(), A.second.constData(), std::size_t(A.second.size()), 0) != 0)
                if (const int Error = Refused(errno))
                    return Error;
        }
    return 0;
}

// The mode a new file or folder (status Now) takes of Old's: all of it, but
// a file's set-ID bits only where owner and group are both kept, so that no
// set-ID file is made for another owner; a folder's set-group-ID bit, which
// only hands its group on to new entries, where the group is kept.
mode_t FileIOKeptMode(const struct stat& Old, const struct stat& Now)
{
    const bool Group = Now.st_gid == Old.st_gid;
    mode_t Mode = Old.st_mode & 01777;
    if (Group && Now.st_uid == Old.st_uid)
        Mode |= Old.st_mode & (S_ISUID | S_ISGID);
    else if (Group && S_ISDIR(Old.st_mode))
        Mode |= Old.st_mode & S_ISGID;
    return Mode;
}

// Made opened to be given attributes: not through a link, not waiting.
int FileIOOpenMade(const String& Made)
{
    const int Fd = ::open(QFile::encodeName(Made).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0)
        FileIORaiseCreate(Made, FileIOReason(errno));
    return Fd;
}

} // namespace

int FileIOAttributesOf(const QByteArray& Path, TFileIOAttributes& Old)
{
    if (::stat(Path.constData(), &Old.St) != 0)
        return errno;
    const char* P = Path.constData();
    return FileIOExtendedOf([P](char* B, std::size_t S) { return ::listxattr(P, B, S); },
                            [P](const char* N, char* B, std::size_t S) { return ::getxattr(P, N, B, S); }, Old.Extended);
}

int FileIOStagedKeeps(const QByteArray& Copy, const TFileIOAttributes& Old, bool& Keeps)
{
    struct stat St {};
    QByteArray Names;
    if (::stat(Copy.constData(), &St) != 0)
        return errno;
    const char* P = Copy.constData();
    if (const int Error = FileIOReadSized([P](char* B, std::size_t S) { return ::listxattr(P, B, S); }, Names);
        Error && Error != ENOTSUP)
        return Error;
    QList<QByteArray> Has = Names.split('\0');
    Has.removeAll(QByteArray());
    QList<QByteArray> Had;
    for (const auto& A : Old.Extended)
        Had << A.first;
    std::sort(Has.begin(), Has.end());
    Keeps = St.st_uid == Old.St.st_uid && St.st_gid == Old.St.st_gid && (St.st_mode & 07777) == (Old.St.st_mode & 07777)
            && Has == Had;
    return 0;
}

int FileIOKeepOwner(int Fd, const struct stat& Old, struct stat& Now)
{
    if (::fstat(Fd, &Now) != 0)
        return errno;
    if (Now.st_uid == Old.st_uid && Now.st_gid == Old.st_gid)
        return 0;
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
        if (errno != EPERM)
            return errno;
        if (Now.st_gid != Old.st_gid && ::fchown(Fd, uid_t(-1), Old.st_gid) != 0 && errno != EPERM)
            return errno;
    }
    return ::fstat(Fd, &Now) == 0 ? 0 : errno;
}

namespace {

// An access list as the system keeps it in "system.posix_acl_access": a
// version, then entries of a tag, a permission and an id, little-endian.
constexpr char FileIOAccessList[] = "system.posix_acl_access";
constexpr quint32 FileIOAclVersion = 2;
enum : quint16 { AclUserObj = 0x01, AclUser = 0x02, AclGroupObj = 0x04, AclGroup = 0x08, AclMask = 0x10, AclOther = 0x20 };
constexpr quint16 AclRead = 4, AclReadWrite = 6;

struct TFileIOAclEntry {
    quint16 Tag;
    quint16 Perm;
    quint32 Id;
};

std::vector<TFileIOAclEntry> FileIOAclEntries(const TFileIOExtended& Extended)
{
    std::vector<TFileIOAclEntry> Entries;
    const auto List = std::find_if(Extended.begin(), Extended.end(), [](const auto& A) { return A.first == FileIOAccessList; });
    if (List == Extended.end())
        return Entries;
    const QByteArray& Bytes = List->second;
    for (qsizetype At = 4; At + 8 <= Bytes.size(); At += 8)
        Entries.push_back({qFromLittleEndian<quint16>(Bytes.constData() + At),
                           qFromLittleEndian<quint16>(Bytes.constData() + At + 2),
                           qFromLittleEndian<quint32>(Bytes.constData() + At + 4)});
    return Entries;
}

QByteArray FileIOAclBytes(const std::vector<TFileIOAclEntry>& Entries)
{
    QByteArray Bytes(4 + 8 * qsizetype(Entries.size()), Qt::Uninitialized);
    qToLittleEndian(FileIOAclVersion, Bytes.data());
    char* At = Bytes.data() + 4;
    for (const TFileIOAclEntry& E : Entries) {
        qToLittleEndian(E.Tag, At);
        qToLittleEndian(E.Perm, At + 2);
        qToLittleEndian(E.Id, At + 4);
        At += 8;
    }
    return Bytes;
}

// Who may read a file: its owner, group and others, and each user and
// group its access list names, by id (a list's entries through its mask).
struct TFileIOReaders {
    bool Owner = false, Group = false, Other = false;
    std::map<quint32, bool> Users, Groups;
};

TFileIOReaders FileIOReadersOf(const TFileIOAttributes& Old)
{
    TFileIOReaders R;
    const mode_t Mode = Old.St.st_mode;
    R.Owner = Mode & S_IRUSR;
    R.Other = Mode & S_IROTH;
    // A list whose mask grants nothing (the mode's group bits) the kernel
    // passes over: the mode alone decides, its named users and groups
    // count among the others.
    const std::vector<TFileIOAclEntry> Entries =
        Mode & S_IRWXG ? FileIOAclEntries(Old.Extended) : std::vector<TFileIOAclEntry>();
    // Without a list the group bits are the group's; with one, its mask.
    bool Mask = Mode & S_IRGRP;
    R.Group = Mask;
    for (const TFileIOAclEntry& E : Entries)
        if (E.Tag == AclMask)
            Mask = E.Perm & AclRead;
    for (const TFileIOAclEntry& E : Entries) {
        const bool Reads = (E.Perm & AclRead) && Mask;
        if (E.Tag == AclGroupObj)
            R.Group = Reads;
        else if (E.Tag == AclUser)
            R.Users[E.Id] = Reads;
        else if (E.Tag == AclGroup)
            R.Groups[E.Id] = R.Groups[E.Id] || Reads;
    }
    return R;
}

// The file open as Fd, which could not take the owner of the file whose
// status is Old, given an entry of its list that lets that owner do what
// the owner's bits let them do there. Every other entry keeps what it
// granted through the mask, which then grants the owner's too; a list the
// kernel passed over (a mask of nothing) grants as its mode alone did.
// Where the system keeps no lists, nothing. errno of a failure, 0.
int FileIOLetOwnerIn(int Fd, const struct stat& Old)
{
    struct stat Now {};
    QByteArray Bytes;
    if (::fstat(Fd, &Now) != 0)
        return errno;
    const int Error = FileIOReadSized([Fd](char* B, std::size_t S) { return ::fgetxattr(Fd, FileIOAccessList, B, S); }, Bytes);
    if (Error && Error != ENODATA)
        return Error == ENOTSUP ? 0 : Error;
    const quint16 Mask = (Now.st_mode >> 3) & 7;
    const quint16 Owner = (Old.st_mode >> 6) & 7;
    std::vector<TFileIOAclEntry> Entries;
    for (const TFileIOAclEntry& E : FileIOAclEntries({{FileIOAccessList, Bytes}}))
        if (E.Tag == AclGroupObj || ((E.Tag == AclUser || E.Tag == AclGroup) && Mask && E.Id != Old.st_uid))
            Entries.push_back({E.Tag, quint16(E.Perm & Mask), E.Id});
    if (Entries.empty())   // no list: the mode's group bits are the group's
        Entries.push_back({AclGroupObj, Mask, quint32(-1)});
    Entries.push_back({AclUserObj, quint16((Now.st_mode >> 6) & 7), quint32(-1)});
    Entries.push_back({AclUser, Owner, quint32(Old.st_uid)});
    // A mask of nothing would have the kernel pass over the list again.
    Entries.push_back({AclMask, quint16(Mask | Owner ? Mask | Owner : AclRead), quint32(-1)});
    Entries.push_back({AclOther, quint16(Now.st_mode & 7), quint32(-1)});
    std::sort(Entries.begin(), Entries.end(),
              [](const TFileIOAclEntry& A, const TFileIOAclEntry& B) { return std::tie(A.Tag, A.Id) < std::tie(B.Tag, B.Id); });
    const QByteArray List = FileIOAclBytes(Entries);
    if (::fsetxattr(Fd, FileIOAccessList, List.constData(), std::size_t(List.size()), 0) != 0 && !FileIORefused(errno))
        return errno;
    return 0;
}

} // namespace

int FileIOKeepAttributes(int Fd, const TFileIOAttributes& Old, bool& Kept)
{
    // The owner first: a change of owner drops a file's capabilities, which
    // are extended attributes, and its set-ID bits.
    struct stat Now {};
    if (const int Error = FileIOKeepOwner(Fd, Old.St, Now))
        return Error;
    Kept = true;
    if (const int Error = FileIOKeepExtended(Fd, Old.Extended, Kept))
        return Error;
    if (::fchmod(Fd, FileIOKeptMode(Old.St, Now)) != 0 || ::fstat(Fd, &Now) != 0)
        return errno;
    // What the system may have left out without a word: the owner, the
    // group, a set-group-ID bit of a group the saver is no member of.
    Kept = Kept && Now.st_uid == Old.St.st_uid && Now.st_gid == Old.St.st_gid
           && (Now.st_mode & 07777) == (Old.St.st_mode & 07777);
    // A file made new in another user's place keeps them in (a folder that
    // could not take every attribute never takes the old one's place).
    return Now.st_uid == Old.St.st_uid || !S_ISREG(Now.st_mode) ? 0 : FileIOLetOwnerIn(Fd, Old.St);
}


int FileIOGiveReaders(int Fd, const TFileIOAttributes& Old)
{
    // The file's group where the saver may give it (a member of it).
    if (::fchown(Fd, uid_t(-1), Old.St.st_gid) != 0 && errno != EPERM)
        return errno;
    struct stat Own {};
    if (::fstat(Fd, &Own) != 0)
        return errno;
    TFileIOReaders R = FileIOReadersOf(Old);
    // The owner, named whatever else names them; the saver owns the copy.
    if (Old.St.st_uid != Own.st_uid)
        R.Users[Old.St.st_uid] = R.Owner;
    R.Users.erase(Own.st_uid);
    // The file's group as any group the list names; the copy's own group
    // reads as its entry on the file, or else as the others did.
    R.Groups[Old.St.st_gid] = R.Groups[Old.St.st_gid] || R.Group;
    const auto OwnGroup = R.Groups.find(Own.st_gid);
    const bool GroupReads = OwnGroup != R.Groups.end() ? OwnGroup->second : R.Other;
    if (OwnGroup != R.Groups.end())
        R.Groups.erase(OwnGroup);
    std::vector<TFileIOAclEntry> Entries{{AclUserObj, AclReadWrite, quint32(-1)}};
    for (const auto& [Uid, Reads] : R.Users)
        Entries.push_back({AclUser, quint16(Reads ? AclRead : 0), Uid});
    Entries.push_back({AclGroupObj, quint16(GroupReads ? AclRead : 0), quint32(-1)});
    for (const auto& [Gid, Reads] : R.Groups)
        Entries.push_back({AclGroup, quint16(Reads ? AclRead : 0), Gid});
    const bool Named = Entries.size() > 2;
    if (Named)
        Entries.push_back({AclMask, AclRead, quint32(-1)});
    Entries.push_back({AclOther, quint16(R.Other ? AclRead : 0), quint32(-1)});
    // No list where the mode says it all; where the system keeps no lists,
    // the saver's alone.
    const mode_t Mode = S_IRUSR | S_IWUSR | (GroupReads ? S_IRGRP : 0) | (R.Other ? S_IROTH : 0);
    if ((::fremovexattr(Fd, FileIOAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) || ::fchmod(Fd, Named ? 0600 : Mode) != 0)
        return errno;
    if (!Named)
        return 0;
    const QByteArray List = FileIOAclBytes(Entries);
    if (::fsetxattr(Fd, FileIOAccessList, List.constData(), std::size_t(List.size()), 0) != 0 && errno != ENOTSUP)
        return errno;
    return 0;
}

} // namespace rtl_fileio

using namespace rtl_fileio;

bool KeepFileAttributes(const String& Old, const String& Made)
{
    TFileIOAttributes Attributes;
    if (const int Error = FileIOAttributesOf(QFile::encodeName(Old), Attributes))
        FileIORaiseCreate(Made, FileIOReason(Error));
    const TFileIOFd Fd(FileIOOpenMade(Made));
    bool Kept = false;
    if (const int Error = FileIOKeepAttributes(Fd.Get(), Attributes, Kept))
        FileIORaiseCreate(Made, FileIOReason(Error));
    return Kept;
}

void KeepFileOwner(const String& Old, const String& Made)
{
    struct stat Was {}, Now {};
    if (::stat(QFile::encodeName(Old).constData(), &Was) != 0)
        FileIORaiseCreate(Made, FileIOReason(errno));
    const TFileIOFd Fd(FileIOOpenMade(Made));
    if (const int Error = FileIOKeepOwner(Fd.Get(), Was, Now))
        FileIORaiseCreate(Made, FileIOReason(Error));
}
