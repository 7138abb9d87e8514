// A save changes a file's bytes and nothing of who may use it. Over
// generated old files and folders (owner, group, mode with set-ID bits, an
// access list or none, a "user.*" attribute or none, in a folder that is
// set-group-ID or not and has a default list or not), saved by root, by
// the owner, by another member of the file's group, by a user allowed only
// by an access-list entry and by a user only the mode allows: the kernel,
// asked by access() as each user (the owner, a team member, the list's
// user, an outsider, a member of the saver's group), lets exactly the same
// users read and write the file before and after, and the owner, group,
// list and attributes are as they were. The backup copy a save in place
// keeps is read by exactly the users who may read the file; a save in
// place killed midway loses nothing, its file's owner puts it back;
// refusals name the file and why. Suite: SysUtilsAttributes.
#include "common/FileAttributes.h"
#include "common/OtherUser.h"
#include "common/RunSeed.h"
#include "common/SaveLeftovers.h"
#include "common/SavingUsers.h"
#include "rtl/SysUtils.h"
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace sysutils_attributes_test {

using fileattr::LookOf;
using fileattr::TFileLook;

using namespace savingusers;

const TSaver Savers[] = {Root, Owner, Member, {"a user of no group of the file's", Bob, BobOwn, {BobOwn}}};

class SysUtilsAttributes : public ::testing::Test {
protected:
    QTemporaryDir Temp;
    std::string Missing;

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the savers are users of the test's choosing, which only root can become";
        ASSERT_TRUE(Temp.isValid());
        // Every saver reaches the cases' folders.
        ASSERT_EQ(::chmod(QFile::encodeName(Temp.path()).constData(), 0755), 0);
        Missing = fileattr::AclMissing(Temp.path());
        if (!Missing.empty())
            GTEST_SKIP() << Missing;
        // Whether the file system keeps "user.*" attributes, which the
        // cases then give some files.
        const QString Probe = Temp.filePath(QStringLiteral("note-probe"));
        QFile(Probe).open(QIODevice::WriteOnly);
        Notes = ::setxattr(QFile::encodeName(Probe).constData(), "user.note", "x", 1, 0) == 0;
        QFile::remove(Probe);
        if (!Notes)
            std::printf("the file system of the tests' folder keeps no user.* attributes: none is given\n");
    }

    bool Notes = false;

    // What the rules give the new file or folder that replaces Before,
    // made by Saver in a folder of the group FolderGroup (set-group-ID or
    // not).
    static TFileLook Expected(const TFileLook& Before, const TSaver& Saver, gid_t FolderGroup, bool FolderSetGid)
    {
        TFileLook Want = Before;
        Want.Owner = Saver.Uid == 0 ? Before.Owner : Saver.Uid;
        Want.Group = Saver.Member(Before.Group) ? Before.Group : FolderSetGid ? FolderGroup : Saver.Gid;
        // A folder's set-group-ID bit hands its group on and grants nothing:
        // it goes only with the group.
        const bool Folder = S_ISDIR(Before.Mode);
        if (Want.Group != Before.Group)
            Want.Mode &= ~mode_t(S_ISUID | S_ISGID);
        else if (Want.Owner != Before.Owner)
            Want.Mode &= ~mode_t(Folder ? S_ISUID : S_ISUID | S_ISGID);
        return Want;
    }

    static void ExpectLook(const TFileLook& Got, const TFileLook& Want, const std::string& Case)
    {
        EXPECT_EQ(Got.Text(), Want.Text()) << Case;
    }
};

using testuser::May;
using testuser::TUser;

QByteArray UserNote(const QString& Path)
{
    char Value[256];
    const ssize_t N = ::getxattr(QFile::encodeName(Path).constData(), "user.note", Value, sizeof Value);
    return N < 0 ? QByteArray("none") : QByteArray(Value, int(N));
}

// The savers, each with the way the old file lets them read and write it.
const TSaver AllSavers[] = {Root, Owner, Member, Listed, Outsider};

// A random mode of the permission bits and set-ID bits that lets Saver
// read and write a file of Owner and Group (the list's user through the
// list's mask, the group bits).
mode_t SaverMode(std::mt19937& Rng, const TSaver& Saver, uid_t Owner, gid_t Group)
{
    mode_t Mode = mode_t(Rng() & 0777) | (Rng() % 2 ? S_ISUID : 0) | (Rng() % 2 ? S_ISGID : 0);
    if (Saver.Uid == 0)
        return Mode;
    if (Saver.Uid == Owner)
        return Mode | S_IWUSR | S_IRUSR;
    if (Saver.Uid == Carol)
        return Mode | S_IWGRP | S_IRGRP;
    return Mode | (Saver.Member(Group) ? S_IWGRP | S_IRGRP : S_IWOTH | S_IROTH);
}

TEST_F(SysUtilsAttributes, ASavedFileIsReadAndWrittenByExactlyTheUsersWhoCouldBefore)
{
    std::mt19937 Rng(RunSeed("SysUtilsAttributes.ASavedFile"));
    const int Rounds = RoundsOr(40);
    const QString Source = Temp.filePath(QStringLiteral("source"));
    Fill(Source, "staged bytes");
    for (int Round = 0; Round < Rounds; ++Round) {
        const TSaver& Saver = AllSavers[Rng() % std::size(AllSavers)];
        const bool FolderSetGid = Rng() % 2;
        const bool FolderDefault = Rng() % 3 == 0;
        const gid_t FileGroup = Rng() % 2 ? Team : AliceOwn;
        const bool FileAcl = Saver.Uid == Carol || Rng() % 2;
        const bool Note = Notes && Rng() % 2;
        // A copy staged and put in place, as the IO-Link window puts a
        // description, or a plain save.
        const bool Staged = Rng() % 4 == 0;
        const QString Folder = Temp.filePath(QStringLiteral("case%1").arg(Round));
        const QString File = Folder + QStringLiteral("/table.csv");
        ASSERT_TRUE(QDir().mkdir(Folder));
        Own(Folder, Alice, Team, 0777 | (FolderSetGid ? S_ISGID : 0));
        if (FolderDefault)
            ASSERT_TRUE(fileattr::SetAcl(Folder, {"-d", "-m", "u::rwx,g::rwx,o::rwx,u:61009:rw"}));
        Fill(File, "old");
        const mode_t Mode = SaverMode(Rng, Saver, Alice, FileGroup);
        Own(File, Alice, FileGroup, Mode);
        // The old file has the list it is given, or none, whatever its
        // folder's default list gave it; its mode stays the one drawn.
        ASSERT_TRUE(fileattr::SetAcl(File, FileAcl ? QStringList{"-n", "-m", "u:61003:rw,g:61008:r"} : QStringList{"-b"}));
        Own(File, Alice, FileGroup, Mode);
        if (Note)
            ASSERT_EQ(::setxattr(QFile::encodeName(File).constData(), "user.note", "kept", 4, 0), 0);
        const std::vector<TUser> Users = Askers(Saver);
        const std::string AccessBefore = AccessMatrix(File, Users);
        const TFileLook Before = LookOf(File);
        const QByteArray NoteBefore = UserNote(File);
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name
                                 + (Staged ? " puts a staged copy over " : " saves ") + Before.Text()
                                 + (Note ? " with a user.note" : "") + (FolderSetGid ? " in a set-group-ID folder" : "")
                                 + (FolderDefault ? " with a default list" : "");
        const QByteArray New = "new " + QByteArray::number(Round);
        const int Code = RunAs(Saver, [&] {
            try {
                if (Staged)
                    PutStagedFileInPlace(StageFileCopy(Source, File));
                else
                    WriteFileAtomically(File, New);
                return 0;
            } catch (const Exception& E) {
                // Seen in the test's output: the child has no other way out.
                std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
                return 1;
            }
        });
        ASSERT_EQ(Code, 0) << Case;
        EXPECT_EQ(Bytes(File), Staged ? QByteArray("staged bytes") : New) << Case;
        EXPECT_EQ(AccessMatrix(File, Users), AccessBefore) << Case;
        // The rest as it was; the kernel may drop the set-ID bits of a file
        // another user writes, which a save cannot put back for them, and
        // never adds one.
        TFileLook After = LookOf(File), Want = Before;
        const mode_t SetIds = S_ISUID | S_ISGID;
        EXPECT_EQ(After.Mode & SetIds & ~Before.Mode, 0u) << Case;
        if (Saver.Uid != 0 && Saver.Uid != Alice)
            After.Mode &= ~SetIds, Want.Mode &= ~SetIds;
        ExpectLook(After, Want, Case);
        EXPECT_EQ(UserNote(File), NoteBefore) << Case;
        EXPECT_EQ(Entries(Folder), QStringList{"table.csv"}) << Case;
    }
}

// A random access list for a file of Alice's in the team's group: entries
// for the list's user, the saver's group's member, the team, the saver's
// own group and another group, each of some of read and write, and a mask;
// or none.
QStringList RandomList(std::mt19937& Rng, const TSaver& Saver)
{
    if (Rng() % 4 == 0)
        return {QStringLiteral("-b")};
    static const char* const Perms[] = {"-", "r", "w", "rw"};
    const auto Perm = [&] { return QLatin1String(Perms[Rng() % 4]); };
    QStringList Entries;
    for (const QString& Who : {QStringLiteral("u:61003"), QStringLiteral("u:61005"), QStringLiteral("g:61000"),
                               QStringLiteral("g:%1").arg(Saver.Gid), QStringLiteral("g:61008")})
        if (Rng() % 2)
            Entries << Who + u':' + Perm();
    if (Saver.Uid == Carol)
        Entries << QStringLiteral("u:61003:rw");
    Entries << QStringLiteral("m::") + (Rng() % 3 ? QStringLiteral("rw") : Perm());
    return {QStringLiteral("-n"), QStringLiteral("-m"), Entries.join(u',')};
}

// The backup copy a save in place keeps of another user's file, over
// generated files (mode, access list, group), savers and folders: the
// kernel lets exactly the users who may read the file read the copy, and
// none but the saver write it.
TEST_F(SysUtilsAttributes, ABackupCopyIsReadByExactlyTheUsersWhoMayReadTheFile)
{
    std::mt19937 Rng(RunSeed("SysUtilsAttributes.ABackupCopy"));
    const int Rounds = RoundsOr(40);
    // The savers who write another user's file in place: the team's member,
    // the list's user, a user the mode allows, and one of no group of the
    // file's who is no user asked.
    const TSaver InPlace[] = {AllSavers[2], AllSavers[3], AllSavers[4], {"a user of no group of the file's", 61006, 61006, {61006}}};
    int Tried = 0;
    for (int Round = 0; Tried < Rounds && Round < 20 * Rounds; ++Round) {
        const TSaver& Saver = InPlace[Rng() % std::size(InPlace)];
        const QString Folder = Temp.filePath(QStringLiteral("backup%1").arg(Round));
        const QString File = Folder + QStringLiteral("/table.csv");
        ASSERT_TRUE(QDir().mkdir(Folder));
        Own(Folder, Alice, Team, 0777 | (Rng() % 2 ? S_ISGID : 0));
        if (Rng() % 3 == 0)
            ASSERT_TRUE(fileattr::SetAcl(Folder, {"-d", "-m", "u::rwx,g::rwx,o::rwx,u:61004:rw"}));
        Fill(File, "old bytes " + QByteArray::number(Round));
        const mode_t Mode = mode_t(Rng() & 0777);
        const gid_t Group = Rng() % 2 ? Team : AliceOwn;
        Own(File, Alice, Group, Mode);
        ASSERT_TRUE(fileattr::SetAcl(File, RandomList(Rng, Saver)));
        const std::vector<TUser> Users = Askers(Saver);
        const TUser SaverUser{"saver", Saver.Uid, Saver.Gid, Saver.Groups};
        if (!May(AccessMatrix(File, {SaverUser}), SaverUser, 'r'))
            continue;   // no copy of a file its saver may not read
        ++Tried;
        const std::string FileAccess = AccessMatrix(File, Users);
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name + " keeps a copy of "
                                 + LookOf(File).Text();
        ASSERT_EQ(RunAs(Saver, [&] {
            try {
                return saveleftovers::LeaveInterruptedSave(File, "new", saveleftovers::TKilledAt::CopyNamed) ? 0 : 2;
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
                return 1;
            }
        }), 0) << Case;
        const QStringList Copies = QDir(Folder).entryList({"table.csv.~*.backup"}, QDir::Files);
        ASSERT_EQ(Copies.size(), 1) << Case;
        const QString Copy = Folder + u'/' + Copies[0];
        EXPECT_EQ(Bytes(Copy), Bytes(File)) << Case;
        const std::string CopyAccess = AccessMatrix(Copy, Users);
        for (const TUser& U : Users) {
            EXPECT_EQ(May(CopyAccess, U, 'r'), May(FileAccess, U, 'r'))
                << Case << ": " << U.Name << " on the copy " << CopyAccess << " against the file " << FileAccess;
            EXPECT_EQ(May(CopyAccess, U, 'w'), U.Uid == Saver.Uid) << Case << ": " << U.Name << " " << CopyAccess;
        }
    }
    EXPECT_GE(Tried, Rounds / 2) << "too few files their savers may read were drawn";
}

// On a file system that keeps no access lists, the copy a save in place
// keeps of another user's file is read as the file's read bits say (by
// its group where the copy is in the file's group): the file's owner, of
// that group, reads it and may put it back; an outsider the file keeps out
// does not, and none but the saver writes it. Before, it was the saver's
// alone (0600).
TEST_F(SysUtilsAttributes, ABackupCopyWithoutAccessListsIsReadAsTheFileIs)
{
    const QString Folder = Temp.filePath(QStringLiteral("nolists"));
    const QString File = Folder + QStringLiteral("/table.csv");
    ASSERT_TRUE(QDir().mkdir(Folder));
    const std::vector<TUser> Users = Askers(Member);
    std::string Why;
    const int Code = testuser::RunOnFileSystemWithoutLists(QFile::encodeName(Folder).toStdString(), [&] {
        if (::chmod(QFile::encodeName(Folder).constData(), 02777) != 0
            || ::chown(QFile::encodeName(Folder).constData(), Alice, Team) != 0)
            return 10;
        Fill(File, "old bytes");
        Own(File, Alice, Team, 0660);
        const int Made = testuser::RunAsIds(Member.Uid, Member.Gid, Member.Groups, [&] {
            try {
                return saveleftovers::LeaveInterruptedSave(File, "new", saveleftovers::TKilledAt::CopyNamed) ? 0 : 2;
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
                return 1;
            }
        }, Why);
        if (Made != 0)
            return 20 + Made;
        const QStringList Copies = QDir(Folder).entryList({"table.csv.~*.backup"}, QDir::Files);
        if (Copies.size() != 1)
            return 3;
        const std::string Copy = AccessMatrix(Folder + u'/' + Copies[0], Users), Of = AccessMatrix(File, Users);
        std::fprintf(stderr, "the copy: %s; the file: %s\n", Copy.c_str(), Of.c_str());
        for (const TUser& U : Users)
            if (testuser::May(Copy, U, 'r') != testuser::May(Of, U, 'r') || testuser::May(Copy, U, 'w') != (U.Uid == Bob))
                return 4;
        return 0;
    }, Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0) << "21: the copy not made, 3: no copy, 4: read or written otherwise than the file; " << Why;
}

// A new file that takes another user's file's place (an image new beside
// the other image of a pair) but cannot take its owner: that owner may do
// with it what they may do with the other file, and so may every user the
// change of owner and group leaves out of it, over generated modes and
// lists and savers.
TEST_F(SysUtilsAttributes, ANewFileThatCannotTakeTheOwnerLetsTheOwnerDoWhatTheyCould)
{
    std::mt19937 Rng(RunSeed("SysUtilsAttributes.ANewFileThatCannotTakeTheOwner"));
    const int Rounds = RoundsOr(40);
    const TSaver NotOwners[] = {AllSavers[2], AllSavers[3], AllSavers[4]};
    for (int Round = 0; Round < Rounds; ++Round) {
        const TSaver& Saver = NotOwners[Rng() % std::size(NotOwners)];
        const QString Folder = Temp.filePath(QStringLiteral("new%1").arg(Round));
        const QString Like = Folder + QStringLiteral("/bank1.bin"), Made = Folder + QStringLiteral("/bank2.bin");
        ASSERT_TRUE(QDir().mkdir(Folder));
        Own(Folder, Alice, Team, 0777);
        Fill(Like, "one");
        Own(Like, Alice, Rng() % 2 ? Team : AliceOwn, mode_t(Rng() & 0777));
        ASSERT_TRUE(fileattr::SetAcl(Like, RandomList(Rng, Saver)));
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name + " makes a file like "
                                 + LookOf(Like).Text();
        ASSERT_EQ(RunAs(Saver, [&] {
            try {
                Fill(Made, "two");
                KeepFileAttributes(Like, Made);
                return 0;
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
                return 1;
            }
        }), 0) << Case;
        // The owner, and the users neither the old file's group nor the
        // saver's own concerns.
        const std::vector<TUser> All = Askers(Saver);
        std::vector<TUser> Users{All[0]};
        for (const TUser& U : {All[2], All[3]})
            if (U.Uid != Saver.Uid)
                Users.push_back(U);
        EXPECT_EQ(AccessMatrix(Made, Users), AccessMatrix(Like, Users)) << Case << " " << LookOf(Made).Text();
    }
}

// A save in place killed at any moment leaves the file old or new whole,
// or cut short beside a backup copy of its old bytes that exactly the users
// who could read the file may read; the file's owner putting the copies
// back makes it whole, and the next save leaves nothing beside it.
TEST_F(SysUtilsAttributes, ASaveInPlaceKilledMidwayLosesNothing)
{
    // The owner's settling asks the system for the saver's groups.
    if (const std::string& Why = UsersCannotBeKnown(); !Why.empty())
        GTEST_SKIP() << Why;
    std::mt19937 Rng(RunSeed("SysUtilsAttributes.ASaveInPlaceKilled"));
    const int Rounds = RoundsOr(12);
    const TSaver& Saver = Savers[2];   // a member of the team: in place
    const std::vector<TUser> Users = Askers(Saver);
    const QByteArray Old(3 << 20, 'o');
    TKilledSaves Killed(Rng);
    for (int Round = -1; Round < Rounds; ++Round) {
        const QString Folder = Temp.filePath(QStringLiteral("killed%1").arg(Round));
        const QString File = Folder + QStringLiteral("/table.csv");
        ASSERT_TRUE(QDir().mkdir(Folder));
        Own(Folder, Alice, Team, 02777);
        Fill(File, Old);
        Own(File, Alice, Team, 0660);
        ASSERT_TRUE(fileattr::SetAcl(File, {"-m", "u:61003:r"}));
        const std::string AccessBefore = AccessMatrix(File, Users);
        const QByteArray New(int(1 << 20) + int(Rng() % (4 << 20)), 'n');
        // Round -1 measures how long a save takes; the others are killed
        // within that span.
        if (!Killed.Run(Saver, File, New))
            continue;
        const std::string Case = "round " + std::to_string(Round);
        const QByteArray Got = Bytes(File);
        const QStringList Copies = QDir(Folder).entryList({"table.csv.~*.backup"}, QDir::Files);
        ASSERT_LE(Copies.size(), 1) << Case;
        if (Got != Old && Got != New) {
            ASSERT_EQ(Copies.size(), 1) << Case << ": the file is neither old nor new, and no backup is beside it";
            const QString Copy = Folder + u'/' + Copies[0];
            EXPECT_EQ(Bytes(Copy), Old) << Case;
            // Whoever could read the old file may read the copy, and no other.
            const std::string CopyAccess = AccessMatrix(Copy, Users);
            for (const TUser& U : Users)
                EXPECT_EQ(May(CopyAccess, U, 'r'), May(AccessBefore, U, 'r'))
                    << Case << ": " << U.Name << " on " << CopyAccess << " against " << AccessBefore;
        }
        // Put back by the file's owner, not its saver; the system knows the
        // saver's groups (it writes through the team's).
        ASSERT_EQ(RunAsKnown(Savers[1], [&] {
            SettleInterruptedSaves(Folder);
            return 0;
        }), 0);
        const QByteArray Settled = Bytes(File);
        EXPECT_TRUE(Settled == Old || Settled == New) << Case << ": not whole after the copies were put back";
        EXPECT_TRUE(QDir(Folder).entryList({"table.csv.~*.backup"}, QDir::Files).isEmpty()) << Case;
        EXPECT_EQ(AccessMatrix(File, Users), AccessBefore) << Case;
        // The owner's next save leaves nothing beside the file.
        ASSERT_EQ(RunAs(Savers[1], [&] {
            try {
                WriteFileAtomically(File, "next");
                return 0;
            } catch (const Exception&) {
                return 1;
            }
        }), 0) << Case;
        EXPECT_EQ(Entries(Folder), QStringList{"table.csv"}) << Case;
        EXPECT_EQ(AccessMatrix(File, Users), AccessBefore) << Case;
    }
}

// A save in place that fails midway (a full disk: the new bytes need more
// room than the old took) leaves the file whole with its old bytes, open to
// the same users, nothing beside it, and says so, naming the file.
TEST_F(SysUtilsAttributes, ASaveInPlaceThatFailsMidwayPutsTheOldBytesBack)
{
    const QString Folder = Temp.filePath(QStringLiteral("small"));
    const QString File = Folder + QStringLiteral("/table.csv");
    ASSERT_TRUE(QDir().mkdir(Folder));
    const TSaver& Saver = Savers[3];   // of no group of the file's: in place
    const std::vector<TUser> Users = Askers(Saver);
    const QByteArray Old(8 * 1024, 'o');
    std::string Why;
    // Room for the old file, the new one made beside it, the backup copy
    // and the record of the save (which holds the new bytes too), not for
    // the file grown to the new length.
    const int Code = testuser::RunOnSmallFileSystem(QFile::encodeName(Folder).toStdString(), 112 * 1024, [&] {
        if (::chmod(QFile::encodeName(Folder).constData(), 0777) != 0)
            return 10;
        Fill(File, Old);
        Own(File, Alice, Team, 0664);
        if (!fileattr::SetAcl(File, {"-m", "u:61002:rw"}))
            return 11;
        const std::string Before = AccessMatrix(File, Users);
        std::string Message;
        const int Saved = testuser::RunAsIds(Saver.Uid, Saver.Gid, Saver.Groups, [&] {
            try {
                WriteFileAtomically(File, QByteArray(40 * 1024, 'n'));
                return 1;
            } catch (const Exception& E) {
                const QString Said = E.Message();
                return Said.contains(File) && Said.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))
                               && Said.contains(QStringLiteral("its old bytes were put back")) ? 0 : 2;
            }
        }, Why);
        if (Bytes(File) != Old)
            return 3;
        if (Saved != 0)
            return 20 + Saved;
        if (AccessMatrix(File, Users) != Before || LookOf(File).Owner != Alice)
            return 4;
        return Entries(Folder) == QStringList{"table.csv"} ? 0 : 5;
    }, Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0) << "21: saved, 22: said otherwise, 3: not the old bytes, 4: its users changed, "
                          "5: left something beside it; " << Why;
}

// What a save says when it is refused: that the file was not saved, the
// reason (a file marked immutable or append-only, a folder so marked, a
// folder the user may not write though the file is writable) and what to
// do. The file stays as it was.
TEST_F(SysUtilsAttributes, ARefusedSaveNamesTheFileAndTheRealReason)
{
    if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
        GTEST_SKIP() << "chattr (Debian package e2fsprogs) is not installed: no file can be marked immutable";
    struct TRefusal {
        const char* Name;
        const char* FileFlag;     // chattr's argument for the file, or none
        const char* FolderFlag;   // for its folder
        bool AsBob;               // saved by another user, in a folder only the owner may write
        const char* Says;
        const char* Advice;
        bool NamesFolder;
    };
    const TRefusal Refusals[] = {
        {"an immutable file", "+i", nullptr, false, "it is marked immutable (chattr +i)", "clear the mark (chattr -i)", false},
        {"an append-only file", "+a", nullptr, false, "it is marked append-only (chattr +a)", "clear the mark (chattr -a)",
         false},
        {"a file in an immutable folder", nullptr, "+i", false, "immutable (chattr +i)", "clear the mark (chattr -i)", true},
        {"a file in an append-only folder", nullptr, "+a", false, "append-only (chattr +a)", "clear the mark (chattr -a)",
         true},
        {"a writable file in a folder the user may not write", nullptr, nullptr, true, "may not be written by this user",
         "Ask the user of uid 61001 to let this user write the folder", true},
    };
    for (const TRefusal& R : Refusals) {
        const QString Folder = Temp.filePath(QStringLiteral("refused%1").arg(&R - Refusals));
        const QString File = Folder + QStringLiteral("/table.csv");
        ASSERT_TRUE(QDir().mkdir(Folder));
        Fill(File, "old");
        Own(Folder, Alice, AliceOwn, 0755);
        Own(File, Alice, AliceOwn, 0666);
        const auto Chattr = [](const char* Flag, const QString& Path) {
            return QProcess::execute(QStringLiteral("chattr"), {QLatin1String(Flag), Path}) == 0;
        };
        if ((R.FileFlag && !Chattr(R.FileFlag, File)) || (R.FolderFlag && !Chattr(R.FolderFlag, Folder)))
            GTEST_SKIP() << "the file system of the tests' folder keeps no immutable or append-only flags";
        const TFileLook Before = LookOf(File);
        std::string Message;
        const auto Save = [&] {
            try {
                WriteFileAtomically(File, "new");
                return 0;
            } catch (const Exception& E) {
                Message = E.Message().toStdString();
                return 1;
            }
        };
        if (R.AsBob) {
            // The message goes through a pipe of the child's own: the
            // child's exit code tells only whether it contains the words.
            std::string Why;
            const std::string Want = R.Says, Advice = R.Advice;
            const std::string FolderName = Folder.toStdString();
            const int Code = testuser::RunAsIds(Bob, BobOwn, {BobOwn}, [&] {
                if (Save() == 0)
                    return 1;
                return Message.find(Want) != std::string::npos && Message.find(FolderName) != std::string::npos
                               && Message.find(Advice) != std::string::npos
                               && Message.rfind("The file \"" + File.toStdString() + "\" was not saved: ", 0) == 0 ? 0 : 2;
            }, Why);
            EXPECT_EQ(Code, 0) << R.Name << ": 1 saved, 2 said otherwise. " << Why;
        } else {
            EXPECT_EQ(Save(), 1) << R.Name;
            EXPECT_EQ(Message.rfind("The file \"" + File.toStdString() + "\" was not saved: ", 0), 0u) << R.Name << ": " << Message;
            EXPECT_NE(Message.find(R.Says), std::string::npos) << R.Name << ": " << Message;
            EXPECT_NE(Message.find(R.Advice), std::string::npos) << R.Name << ": " << Message;
            if (R.NamesFolder)
                EXPECT_NE(Message.find("its folder \"" + Folder.toStdString() + "\""), std::string::npos) << Message;
        }
        if (R.FileFlag)
            Chattr("-ia", File);
        if (R.FolderFlag)
            Chattr("-ia", Folder);
        EXPECT_EQ(Bytes(File), QByteArray("old")) << R.Name;
        ExpectLook(LookOf(File), Before, R.Name);
        EXPECT_EQ(Entries(Folder), QStringList{"table.csv"}) << R.Name;
    }
}

// A file root makes new inside a user's folder given as the fence (the
// configuration) is the user's, so the user's next save of it works.
TEST_F(SysUtilsAttributes, AFileRootMakesInAUsersFencedFolderIsTheUsers)
{
    for (const bool SetGid : {false, true}) {
        const QString Folder = Temp.filePath(SetGid ? QStringLiteral("fence-sgid") : QStringLiteral("fence"));
        const QString File = Folder + QStringLiteral("/sub/Table.xml");
        ASSERT_TRUE(QDir().mkpath(Folder + QStringLiteral("/sub")));
        Own(Folder, Alice, AliceOwn, 0755);
        Own(Folder + QStringLiteral("/sub"), Alice, SetGid ? Team : AliceOwn, SetGid ? 02775 : 0755);
        WriteFileAtomically(File, "root's", Folder);
        const TFileLook Made = LookOf(File);
        EXPECT_EQ(Made.Owner, Alice) << Made.Text();
        EXPECT_EQ(Made.Group, SetGid ? Team : AliceOwn) << Made.Text();
        EXPECT_EQ(RunAs(Savers[1], [&] {
            try {
                WriteFileAtomically(File, "the user's", Folder);
                return 0;
            } catch (const Exception&) {
                return 1;
            }
        }), 0);
        EXPECT_EQ(Bytes(File), QByteArray("the user's"));
        // Without a fence (a file the user chose) it is made as a shell's
        // ">" makes it: root's.
        WriteFileAtomically(Folder + QStringLiteral("/free.txt"), "x");
        EXPECT_EQ(LookOf(Folder + QStringLiteral("/free.txt")).Owner, uid_t(0));
    }
}

// A folder made to take another's place (the images' folder) gets the old
// folder's attributes, its default list too, as far as the saver may, and
// says whether it took them all (else the images' save does not put it in
// the old one's place: it would change hands).
TEST_F(SysUtilsAttributes, AFolderMadeInTheOldOnesPlaceTakesItsAttributes)
{
    std::mt19937 Rng(RunSeed("SysUtilsAttributes.AFolderMade"));
    const int Rounds = RoundsOr(24);
    for (int Round = 0; Round < Rounds; ++Round) {
        const TSaver& Saver = Savers[Rng() % std::size(Savers)];
        const gid_t OldGroup = Rng() % 2 ? Team : AliceOwn;
        const QString Parent = Temp.filePath(QStringLiteral("case%1").arg(Round));
        const QString Old = Parent + QStringLiteral("/bin");
        const QString Made = Parent + QStringLiteral("/bin.new");
        ASSERT_TRUE(QDir().mkpath(Old));
        Own(Parent, Alice, Team, 0777);
        // A folder the saver may at least enter.
        Own(Old, Alice, OldGroup, SaverMode(Rng, Saver, Alice, OldGroup) | 0111);
        if (Rng() % 2)
            ASSERT_TRUE(fileattr::SetAcl(Old, {"-m", "u:61009:rwx,d:g:61008:rx"}));
        const TFileLook Before = LookOf(Old);
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name + " replaces " + Before.Text();
        const int Code = RunAs(Saver, [&] {
            try {
                if (::mkdir(QFile::encodeName(Made).constData(), 0777) != 0)
                    return 2;
                return KeepFileAttributes(Old, Made) ? 0 : 3;
            } catch (const Exception&) {
                return 1;
            }
        });
        const TFileLook Want = Expected(Before, Saver, Team, false);
        ASSERT_EQ(Code, Want.Text() == Before.Text() ? 0 : 3) << Case;
        ExpectLook(LookOf(Made), Want, Case);
        ExpectLook(LookOf(Old), Before, Case + " (the old folder)");
    }
}

} // namespace sysutils_attributes_test
