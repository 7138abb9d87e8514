// What a file keeps besides its bytes when a save replaces it: read from the
// old file, given to the new one as far as the system lets the saver, and
// read back, so that the save knows whether the new file took all of it.
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <tuple>

#include <grp.h>
#include <pwd.h>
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
    if (::fsetxattr(Fd, FileIOAccessList, List.constData(), std::size_t(List.size()), 0) == 0)
        return 0;
    // A file system without lists: the old bits as far as they say it, the
    // group's only where the copy is in the file's group.
    const bool FileGroup = Own.st_gid == Old.St.st_gid;
    return errno != ENOTSUP ? errno : ::fchmod(Fd, Mode | (FileGroup && R.Group ? S_IRGRP : 0)) == 0 ? 0 : errno;
}

namespace {

// The groups of the user Uid as the system's account files give them
// (none for a number without an account).
std::vector<gid_t> FileIOGroupsOf(uid_t Uid)
{
    struct passwd Entry {};
    struct passwd* Found = nullptr;
    char Buffer[4096];
    if (::getpwuid_r(Uid, &Entry, Buffer, sizeof Buffer, &Found) != 0 || !Found)
        return {};
    int Count = 64;
    std::vector<gid_t> Groups(static_cast<std::size_t>(Count));
    while (::getgrouplist(Found->pw_name, Found->pw_gid, Groups.data(), &Count) < 0)
        Groups.resize(std::size_t(Count));
    Groups.resize(std::size_t(Count));
    return Groups;
}

// What the kernel's check grants Uid of Want (a permission bit of the
// owner's three, 2 for write) on a file of status St and access list
// Entries (empty for none).
bool FileIOGrants(uid_t Uid, const std::vector<gid_t>& Groups, const struct stat& St,
                  const std::vector<TFileIOAclEntry>& Entries, quint16 Want)
{
    if (Uid == St.st_uid)
        return (St.st_mode >> 6) & Want;
    const auto Member = [&Groups](quint32 Gid) { return std::count(Groups.begin(), Groups.end(), gid_t(Gid)) > 0; };
    if (Entries.empty())
        return Member(St.st_gid) ? (St.st_mode >> 3) & Want : St.st_mode & Want;
    quint16 Mask = 7;
    for (const TFileIOAclEntry& E : Entries)
        if (E.Tag == AclMask)
            Mask = E.Perm;
    for (const TFileIOAclEntry& E : Entries)
        if (E.Tag == AclUser && E.Id == Uid)
            return E.Perm & Mask & Want;
    bool Matched = false;
    for (const TFileIOAclEntry& E : Entries) {
        const bool Names = (E.Tag == AclGroupObj && Member(St.st_gid)) || (E.Tag == AclGroup && Member(E.Id));
        if (Names && (E.Perm & Mask & Want))
            return true;
        Matched = Matched || Names;
    }
    return !Matched && (St.st_mode & Want);
}

} // namespace

bool FileIOMayWrite(uid_t Uid, int Fd)
{
    struct stat St {};
    QByteArray Bytes;
    if (::fstat(Fd, &St) != 0)
        return false;
    if (Uid == 0)
        return true;
    const int Error = FileIOReadSized([Fd](char* B, std::size_t S) { return ::fgetxattr(Fd, FileIOAccessList, B, S); }, Bytes);
    if (Error && Error != ENODATA && Error != ENOTSUP)
        return false;
    return FileIOGrants(Uid, FileIOGroupsOf(Uid), St, FileIOAclEntries({{FileIOAccessList, Bytes}}), 2);
}

namespace {

// The access list of the fence folder at Fenced (status St), or the one its
// mode stands for (also where its mask grants nothing: the kernel then
// passes over the list).
std::vector<TFileIOAclEntry> FileIOListOrMode(const QByteArray& Fenced, const struct stat& St)
{
    QByteArray Bytes;
    const char* P = Fenced.constData();
    if ((St.st_mode & S_IRWXG)
        && FileIOReadSized([P](char* B, std::size_t S) { return ::getxattr(P, FileIOAccessList, B, S); }, Bytes) == 0)
        if (std::vector<TFileIOAclEntry> Entries = FileIOAclEntries({{FileIOAccessList, Bytes}}); !Entries.empty())
            return Entries;
    return {{AclUserObj, quint16((St.st_mode >> 6) & 7), quint32(-1)},
            {AclGroupObj, quint16((St.st_mode >> 3) & 7), quint32(-1)},
            {AclOther, quint16(St.st_mode & 7), quint32(-1)}};
}

// The list that lets each user do with a new file or folder what they may
// do with the fence folder (status Fenced, list Entries): a file's without
// execute bits; each entry through the fence's mask; where the new one is
// not in the fence's group (Group), that group named, and its own group as
// the others; where it is another's, the fence's owner named.
std::vector<TFileIOAclEntry> FileIOLikeList(const std::vector<TFileIOAclEntry>& Entries, const struct stat& Fenced,
                                            const struct stat& Now, gid_t Group)
{
    const quint16 Keep = S_ISDIR(Now.st_mode) ? 7 : AclReadWrite;
    quint16 Mask = 7, Other = 0, Owner = 0, GroupPerm = 0;
    for (const TFileIOAclEntry& E : Entries) {
        Mask = E.Tag == AclMask ? E.Perm : Mask;
        Other = E.Tag == AclOther ? E.Perm & Keep : Other;
        Owner = E.Tag == AclUserObj ? E.Perm & Keep : Owner;
    }
    std::vector<TFileIOAclEntry> Like{{AclUserObj, Owner, quint32(-1)}, {AclOther, Other, quint32(-1)}};
    for (const TFileIOAclEntry& E : Entries) {
        const quint16 Through = E.Perm & Mask & Keep;
        if (E.Tag == AclGroupObj)
            GroupPerm = Through;
        else if ((E.Tag == AclUser && E.Id != Now.st_uid) || E.Tag == AclGroup)
            Like.push_back({E.Tag, Through, E.Id});
    }
    const bool SameGroup = Now.st_gid == Group;
    Like.push_back({AclGroupObj, SameGroup ? GroupPerm : Other, quint32(-1)});
    if (!SameGroup)
        Like.push_back({AclGroup, GroupPerm, quint32(Group)});
    if (Now.st_uid != Fenced.st_uid)
        Like.push_back({AclUser, Owner, quint32(Fenced.st_uid)});
    quint16 Union = 0;
    for (const TFileIOAclEntry& E : Like)
        Union |= E.Tag == AclUser || E.Tag == AclGroup || E.Tag == AclGroupObj ? E.Perm : 0;
    // A mask of nothing would have the kernel pass over the list, letting
    // those it names in as others: one that grants none of them anything.
    Like.push_back({AclMask, Union ? Union : AclRead, quint32(-1)});
    std::sort(Like.begin(), Like.end(),
              [](const TFileIOAclEntry& A, const TFileIOAclEntry& B) { return std::tie(A.Tag, A.Id) < std::tie(B.Tag, B.Id); });
    // A named entry once: the first kept.
    Like.erase(std::unique(Like.begin(), Like.end(),
                           [](const TFileIOAclEntry& A, const TFileIOAclEntry& B) { return A.Tag == B.Tag && A.Id == B.Id; }),
               Like.end());
    return Like;
}

// The mode a list of owner, group and others alone stands for; -1 where
// it names users or groups.
int FileIOModeOfList(const std::vector<TFileIOAclEntry>& List)
{
    int Mode = 0;
    for (const TFileIOAclEntry& E : List) {
        if (E.Tag == AclUser || E.Tag == AclGroup)
            return -1;
        Mode |= E.Tag == AclUserObj ? E.Perm << 6 : E.Tag == AclGroupObj ? E.Perm << 3 : E.Tag == AclOther ? E.Perm : 0;
    }
    return Mode;
}

} // namespace

int FileIOGiveFenceLikeness(int Fd, const QByteArray& Made, const String& Fence)
{
    struct stat Fenced {}, Folder {}, Now {};
    const QByteArray FenceNative = QFile::encodeName(Fence);
    const QByteArray Parent = FileIOFolderOf(Made);
    if (Fence.isEmpty() || ::stat(FenceNative.constData(), &Fenced) != 0 || ::stat(Parent.constData(), &Folder) != 0
        || ::fstat(Fd, &Now) != 0)
        return 0;
    const gid_t Group = Folder.st_mode & S_ISGID ? Folder.st_gid : Fenced.st_gid;
    if (::geteuid() == 0 ? ::fchown(Fd, Fenced.st_uid, Group) != 0
                         : Now.st_gid != Group && ::fchown(Fd, uid_t(-1), Group) != 0 && errno != EPERM)
        return errno;
    // A folder that hands on a default list gave it; its makers chose it.
    if (::getxattr(Parent.constData(), "system.posix_acl_default", nullptr, 0) > 0 || ::fstat(Fd, &Now) != 0)
        return 0;
    const std::vector<TFileIOAclEntry> Like = FileIOLikeList(FileIOListOrMode(FenceNative, Fenced), Fenced, Now, Group);
    const int Plain = FileIOModeOfList(Like);
    const mode_t SetGid = S_ISDIR(Now.st_mode) && Now.st_gid == Group ? Fenced.st_mode & S_ISGID : 0;
    if (::fchmod(Fd, mode_t(Plain >= 0 ? Plain : 0) | SetGid) != 0)
        return errno;
    if (Plain >= 0)
        return 0;
    const QByteArray List = FileIOAclBytes(Like);
    if (::fsetxattr(Fd, FileIOAccessList, List.constData(), std::size_t(List.size()), 0) != 0 && !FileIORefused(errno))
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

void GiveFenceLikeness(const String& Made, const String& Fence)
{
    const TFileIOFd Fd(FileIOOpenMade(Made));
    if (const int Error = FileIOGiveFenceLikeness(Fd.Get(), QFile::encodeName(Made), Fence))
        FileIORaiseCreate(Made, FileIOReason(Error));
}
