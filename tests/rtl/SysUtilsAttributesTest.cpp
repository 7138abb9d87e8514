// A save keeps everything about a file but its bytes. Over generated old
// files and folders (owner, group, mode with set-ID bits, an access list or
// none, in a folder that is set-group-ID or not and has a default list or
// not), saved by root, by the owner, by another member of the file's group
// and by a user of no group of the file's: the new file has the owner,
// group, mode and access list the rules give, read by stat and getfacl
// before and after. The rules, as the save layer states them: the owner
// kept where the saver may (root), else the saver's; the group kept where
// the saver may (root, a member), else what a new file of the saver's
// gets there; the mode and the access list kept; the set-ID bits only
// where owner and group are both kept (a folder's set-group-ID bit where
// its group is). Suite: SysUtilsAttributes.
#include "common/FileAttributes.h"
#include "common/OtherUser.h"
#include "common/RunSeed.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using fileattr::LookOf;
using fileattr::TFileLook;

// Users and groups of the test's own numbers: no account needs to exist.
constexpr uid_t Alice = 61001, Bob = 61002;
constexpr gid_t Team = 61000, AliceOwn = 61001, BobOwn = 61002;

struct TSaver {
    const char* Name;
    uid_t Uid;
    gid_t Gid;
    std::vector<gid_t> Groups;
    bool Member(gid_t G) const { return Uid == 0 || G == Gid || std::count(Groups.begin(), Groups.end(), G) > 0; }
};

const TSaver Savers[] = {
    {"root", 0, 0, {}},
    {"the owner", Alice, AliceOwn, {AliceOwn, Team}},
    {"a member of the team", Bob, BobOwn, {BobOwn, Team}},
    {"a user of no group of the file's", Bob, BobOwn, {BobOwn}},
};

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
    }

    static void Own(const QString& Path, uid_t Uid, gid_t Gid, mode_t Mode)
    {
        const QByteArray Native = QFile::encodeName(Path);
        ASSERT_EQ(::chown(Native.constData(), Uid, Gid), 0) << Path.toStdString();
        ASSERT_EQ(::chmod(Native.constData(), Mode), 0) << Path.toStdString();
    }

    // Runs Body as Saver; 0 when it succeeded.
    static int RunAs(const TSaver& Saver, const std::function<int()>& Body)
    {
        if (Saver.Uid == 0)
            return Body();
        std::string Why;
        const int Code = testuser::RunAsIds(Saver.Uid, Saver.Gid, Saver.Groups, Body, Why);
        EXPECT_GE(Code, 0) << Why;
        return Code;
    }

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

// A random mode of the permission bits and set-ID bits, writable for Saver
// (whose class of the file's users gets the write bit).
mode_t WritableMode(std::mt19937& Rng, const TSaver& Saver, uid_t Owner, gid_t Group)
{
    mode_t Mode = mode_t(Rng() & 0777) | (Rng() % 2 ? S_ISUID : 0) | (Rng() % 2 ? S_ISGID : 0);
    if (Saver.Uid == 0)
        return Mode;
    if (Saver.Uid == Owner)
        return Mode | S_IWUSR | S_IRUSR;
    return Mode | (Saver.Member(Group) ? S_IWGRP : S_IWOTH);
}

// The rounds of a generated case: CFG_ATTRIBUTE_ROUNDS, else Default.
int RoundsOr(int Default)
{
    const int Given = qEnvironmentVariableIntValue("CFG_ATTRIBUTE_ROUNDS");
    return Given > 0 ? Given : Default;
}

TEST_F(SysUtilsAttributes, AReplacedFileKeepsOwnerGroupModeAndAccessListAsFarAsTheSaverMay)
{
    std::mt19937 Rng(RunSeed("SysUtilsAttributes.AReplacedFile"));
    const int Rounds = RoundsOr(40);
    for (int Round = 0; Round < Rounds; ++Round) {
        const TSaver& Saver = Savers[Rng() % std::size(Savers)];
        const bool FolderSetGid = Rng() % 2;
        const bool FolderDefault = Rng() % 3 == 0;
        const gid_t FileGroup = Rng() % 2 ? Team : AliceOwn;
        const bool FileAcl = Rng() % 2;
        const QString Folder = Temp.filePath(QStringLiteral("case%1").arg(Round));
        const QString File = Folder + QStringLiteral("/table.csv");
        ASSERT_TRUE(QDir().mkdir(Folder));
        Own(Folder, Alice, Team, 0777 | (FolderSetGid ? S_ISGID : 0));
        if (FolderDefault)
            ASSERT_TRUE(fileattr::SetAcl(Folder, {"-d", "-m", "u::rwx,g::rwx,o::rwx,u:61009:rw"}));
        {
            QFile F(File);
            ASSERT_TRUE(F.open(QIODevice::WriteOnly));
            F.write("old");
        }
        Own(File, Alice, FileGroup, WritableMode(Rng, Saver, Alice, FileGroup));
        // The old file has the list it is given, or none, whatever its
        // folder's default list gave it.
        ASSERT_TRUE(fileattr::SetAcl(File, FileAcl ? QStringList{"-m", "u:61009:r,g:61008:rw"} : QStringList{"-b"}));
        const TFileLook Before = LookOf(File);
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name + " saves " + Before.Text() +
                                 (FolderSetGid ? " in a set-group-ID folder" : "") +
                                 (FolderDefault ? " with a default list" : "");
        const int Code = RunAs(Saver, [&] {
            try {
                WriteFileAtomically(File, "new");
                return 0;
            } catch (const Exception&) {
                return 1;
            }
        });
        ASSERT_EQ(Code, 0) << Case;
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << Case;
        EXPECT_EQ(F.readAll(), QByteArray("new")) << Case;
        ExpectLook(LookOf(File), Expected(Before, Saver, Team, FolderSetGid), Case);
        EXPECT_EQ(QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"table.csv"}) << Case;
    }
}

// A folder made to take another's place (the images' folder) gets the old
// folder's attributes, its default list too, by the same rules.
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
        Own(Old, Alice, OldGroup, WritableMode(Rng, Saver, Alice, OldGroup) | 0111);
        if (Rng() % 2)
            ASSERT_TRUE(fileattr::SetAcl(Old, {"-m", "u:61009:rwx,d:g:61008:rx"}));
        const TFileLook Before = LookOf(Old);
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name + " replaces " + Before.Text();
        const int Code = RunAs(Saver, [&] {
            try {
                if (::mkdir(QFile::encodeName(Made).constData(), 0777) != 0)
                    return 2;
                KeepFileAttributes(Old, Made);
                return 0;
            } catch (const Exception&) {
                return 1;
            }
        });
        ASSERT_EQ(Code, 0) << Case;
        ExpectLook(LookOf(Made), Expected(Before, Saver, Team, false), Case);
        ExpectLook(LookOf(Old), Before, Case + " (the old folder)");
    }
}

} // namespace
