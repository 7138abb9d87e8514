// What a save finds beside a file is acted on only once it is proven to be
// its own: a copy another user planted changes nothing; a save in place
// killed at any step is undone only where the file is exactly what that
// step left, and what anybody wrote since stays; a save never takes or
// removes an entry it did not make; a save that replaces a file waits for
// the one writing it in place or appending to it, and a writer overtaken
// is told (WritersTakeTurns, tests/platform); a file made new in a
// configuration is open to whoever the configuration is open to, as the
// kernel answers access() for each user. Suite: SysUtilsSettle.
#include "common/FileAttributes.h"
#include "common/OtherUser.h"
#include "common/RunSeed.h"
#include "common/SaveLeftovers.h"
#include "common/SavingUsers.h"
#include "rtl/SysUtils.h"
#include "rtl/SysUtils_FileIO_Internal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sysutils_settle_test {

using namespace savingusers;
using fileattr::LookOf;
using testuser::TUser;

class SysUtilsSettle : public ::testing::Test {
protected:
    QTemporaryDir Temp;

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "the users are of the test's choosing, which only root can become";
        ASSERT_TRUE(Temp.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(Temp.path()).constData(), 0755), 0);
        const std::string Missing = fileattr::AclMissing(Temp.path());
        if (!Missing.empty())
            GTEST_SKIP() << Missing;
    }

    // A folder of the case, Alice's in the team's group, of Mode.
    QString Folder(const QString& Name, mode_t Mode)
    {
        const QString Path = Temp.filePath(Name);
        EXPECT_TRUE(QDir().mkdir(Path));
        Own(Path, Alice, Team, Mode);
        return Path;
    }
};

// The identity of a file: device and inode.
std::pair<dev_t, ino_t> IdentityOf(const QString& Path)
{
    struct stat St {};
    return ::lstat(QFile::encodeName(Path).constData(), &St) == 0 ? std::pair{St.st_dev, St.st_ino}
                                                                  : std::pair{dev_t(0), ino_t(0)};
}

// Runs Body as Saver, the system knowing the test's users; the lines it
// tells are given back through a file of a folder everybody may write.
QStringList RunAsTelling(const TSaver& Saver, const QString& Scratch, const std::function<QStringList()>& Body)
{
    const QString Out = Scratch + QStringLiteral("/told-%1").arg(Saver.Uid);
    QFile::remove(Out);
    const int Code = RunAsKnown(Saver, [&] {
        QFile F(Out);
        if (!F.open(QIODevice::WriteOnly))
            return 2;
        F.write(Body().join(u'\n').toUtf8());
        return 0;
    });
    EXPECT_EQ(Code, 0);
    const QByteArray Told = Bytes(Out);
    return Told.isEmpty() ? QStringList() : QString::fromUtf8(Told).split(u'\n');
}

QString ScratchOf(const QTemporaryDir& Temp)
{
    const QString Path = Temp.filePath(QStringLiteral("scratch"));
    QDir().mkpath(Path);
    ::chmod(QFile::encodeName(Path).constData(), 0777);
    return Path;
}

QByteArray Sha256Hex(const QByteArray& Bytes) { return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex(); }

// A record as a save in place writes it (its words: the mark, the saver,
// the file's device and inode, the old and new bytes' sizes and digests,
// a blank line, the new bytes), forged by the test.
QByteArray ForgedRecord(uid_t Saver, const QString& File, const QByteArray& Old, const QByteArray& New)
{
    struct stat St {};
    ::stat(QFile::encodeName(File).constData(), &St);
    return "configurator save in place 1\nsaver " + QByteArray::number(Saver) + "\nfile "
           + QByteArray::number(quint64(St.st_dev)) + ' ' + QByteArray::number(quint64(St.st_ino)) + "\nold "
           + QByteArray::number(Old.size()) + ' ' + Sha256Hex(Old) + "\nnew " + QByteArray::number(New.size()) + ' '
           + Sha256Hex(New) + "\n\n" + New;
}

// A copy planted beside a file by a user who may create files in its
// folder but may not write the file (a team's folder, set-group-ID, with
// the sticky bit or without; a folder open to all), in every form a save
// could take for its own, changes nothing when the file's owner opens the
// configuration: the file keeps its bytes and inode, every planted entry
// stays, and where one claims to be a copy of it the owner is told.
TEST_F(SysUtilsSettle, APlantedCopyChangesNothingAtTheOwnersNextOpening)
{
    if (const std::string& Why = UsersCannotBeKnown(); !Why.empty())
        GTEST_SKIP() << Why;
    const QString Scratch = ScratchOf(Temp);
    struct TPlanting {
        const char* Name;
        // Plants beside File (its bytes Held) as the planter; false when
        // it could not.
        std::function<bool(const QString& File, const QByteArray& Held, uid_t Planter)> Plant;
        bool Told;
    };
    const QByteArray Junk = "<Par_Gen><EtherNetIP_IP4>66</EtherNetIP_IP4></Par_Gen>";
    const auto Write = [](const QString& Path, const QByteArray& Bytes) {
        QFile F(Path);
        return F.open(QIODevice::WriteOnly | QIODevice::NewOnly) && F.write(Bytes) == Bytes.size();
    };
    const TPlanting Plantings[] = {
        {"a copy whose bytes give its name's digits",
         [&](const QString& File, const QByteArray&, uid_t) {
             return Write(File + ".~" + QString::fromLatin1(Sha256Hex(Junk).left(16)) + ".backup", Junk);
         },
         true},
        {"a copy and a record of the planter's own that the file's bytes fit as an interrupted save",
         [&](const QString& File, const QByteArray& Held, uid_t Planter) {
             const QString Base = File + QStringLiteral(".~0123456789abcdef");
             return Write(Base + ".saving", ForgedRecord(Planter, File, Junk.left(Held.size()), Held + "more"))
                    && Write(Base + ".backup", Junk.left(Held.size()));
         },
         true},
        {"a record naming the owner as its saver",
         [&](const QString& File, const QByteArray& Held, uid_t) {
             const QString Base = File + QStringLiteral(".~00000000000000aa");
             return Write(Base + ".saving", ForgedRecord(Alice, File, Junk.left(Held.size()), Held + "more"))
                    && Write(Base + ".backup", Junk.left(Held.size()));
         },
         true},
        {"a link at a copy's name to another file",
         [&](const QString& File, const QByteArray& Held, uid_t Planter) {
             const QString Base = File + QStringLiteral(".~00000000000000bb");
             const QString Other = File + QStringLiteral(".other");
             return Write(Other, Junk) && QFile::link(Other, Base + ".backup")
                    && Write(Base + ".saving", ForgedRecord(Planter, File, Junk, Held + "more"));
         },
         true},
    };
    struct TSetting {
        const char* Name;
        mode_t FolderMode;
        TSaver Planter;
    };
    const TSetting Settings[] = {
        {"a team's folder", 02775, Member},
        {"a team's folder with the sticky bit", 03775, Member},
        {"a folder open to all", 01777, Outsider},
    };
    int Case = 0;
    for (const TSetting& S : Settings)
        for (const TPlanting& P : Plantings)
            for (const char* Name : {"ParGen.xml", "notes.txt"}) {
                const std::string What = std::string(P.Name) + " beside " + Name + " in " + S.Name + " by "
                                         + S.Planter.Name;
                const QString Dir = Folder(QStringLiteral("planted%1").arg(Case++), S.FolderMode);
                const QString File = Dir + u'/' + QLatin1String(Name);
                const QByteArray Held = "<Par_Gen><EtherNetIP_IP4>9</EtherNetIP_IP4></Par_Gen>";
                Fill(File, Held);
                Own(File, Alice, AliceOwn, 0644);
                const auto Identity = IdentityOf(File);
                ASSERT_EQ(RunAs(S.Planter, [&] { return P.Plant(File, Held, S.Planter.Uid) ? 0 : 1; }), 0) << What;
                QMap<QString, QByteArray> Planted;
                for (const QString& Entry : Entries(Dir))
                    if (Entry != QLatin1String(Name))
                        Planted[Entry] = Bytes(Dir + u'/' + Entry);
                const QStringList Told =
                    RunAsTelling(Owner, Scratch, [&] { return SettleInterruptedSaves(Dir); });
                EXPECT_EQ(Bytes(File), Held) << What;
                EXPECT_EQ(IdentityOf(File), Identity) << What;
                for (auto It = Planted.begin(); It != Planted.end(); ++It)
                    EXPECT_EQ(Bytes(Dir + u'/' + It.key()), It.value()) << What << ": " << It.key().toStdString();
                EXPECT_EQ(Entries(Dir).size(), Planted.size() + 1) << What;
                EXPECT_EQ(!Told.isEmpty(), P.Told) << What << ": " << Told.join(u'|').toStdString();
                for (const QString& Line : Told)
                    EXPECT_TRUE(Line.contains(File) && Line.contains(QStringLiteral("left as it is"))) << What;
            }
}

using saveleftovers::TKilledAt;

// What anybody does to the file after the kill.
enum class TAfter { Nothing, EditedInPlace, Replaced, RevertedToOld };

const char* KillName(TKilledAt P)
{
    static const char* const Names[] = {"after its record was named", "after its copy was named",
                                        "in the middle of its write", "after its write, before the cut",
                                        "after the cut", "after its copy was removed"};
    return Names[int(P)];
}

const char* AfterName(TAfter A)
{
    static const char* const Names[] = {"nothing after", "the owner's edit in place after",
                                        "the owner's replacing save after", "the old bytes written back after"};
    return Names[int(A)];
}

// A member of the team's save in place of Alice's file, killed at each
// step (the leftovers made by the save layer itself, the file left as the
// step leaves it), then the file left, edited, replaced or reverted; the
// owner or another member opens the configuration. By the rules as the
// user states them: a file the interruption left between old and new gets
// its old bytes back; a save that finished keeps its new bytes; what
// anybody wrote since is never undone, and the copy is kept and named.
TEST_F(SysUtilsSettle, AnInterruptedSaveIsUndoneOnlyWhereItLeftTheFile)
{
    if (const std::string& Why = UsersCannotBeKnown(); !Why.empty())
        GTEST_SKIP() << Why;
    std::mt19937 Rng(RunSeed("SysUtilsSettle.AnInterruptedSave"));
    const QString Scratch = ScratchOf(Temp);
    const int Rounds = RoundsOr(48);
    const auto Random = [&Rng](int Size) {
        QByteArray B(Size, Qt::Uninitialized);
        for (char& C : B)
            C = char('a' + Rng() % 26);
        return B;
    };
    for (int Round = 0; Round < Rounds; ++Round) {
        const auto Point = TKilledAt(Rng() % 6);
        const auto After = TAfter(Rng() % 4);
        const QByteArray Old = Random(1 + int(Rng() % 3000)), New = Random(1 + int(Rng() % 3000));
        const QByteArray Edit = Random(1 + int(Rng() % 500)) + "edited";
        const TSaver& Settler = Rng() % 2 ? Owner : Member;
        const std::string Case = "round " + std::to_string(Round) + ": killed " + KillName(Point) + ", "
                                 + AfterName(After) + ", settled by " + Settler.Name;
        const QString Dir = Folder(QStringLiteral("killed%1").arg(Round), 02770);
        const QString File = Dir + QStringLiteral("/IOLink_SetAccess.xml");
        Fill(File, Old);
        Own(File, Alice, Team, 0660);
        // The save's own leftovers, as the member's save makes them.
        const qsizetype Written = 1 + qsizetype(Rng() % New.size());
        ASSERT_EQ(RunAs(Member, [&] {
            try {
                return saveleftovers::LeaveInterruptedSave(File, New, Point, Written) ? 0 : 2;
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
                return 1;
            }
        }), 0) << Case;
        if (After == TAfter::EditedInPlace || After == TAfter::RevertedToOld) {
            QFile F(File);
            ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
            F.write(After == TAfter::EditedInPlace ? Edit : Old);
        } else if (After == TAfter::Replaced) {
            Fill(File + QStringLiteral(".new"), Edit);
            Own(File + QStringLiteral(".new"), Alice, Team, 0660);
            ASSERT_TRUE(QFile::rename(File + QStringLiteral(".new"), File) || (QFile::remove(File) && QFile::rename(File + QStringLiteral(".new"), File)));
        }
        const QByteArray Before = Bytes(File);
        const QStringList Copies = QDir(Dir).entryList({QStringLiteral("*.backup")}, QDir::Files);
        const QStringList Told = RunAsTelling(Settler, Scratch, [&] { return SettleInterruptedSaves(Dir); });

        // The model: what the kill left is put back, or the leftovers go;
        // a change by anybody since stays.
        const bool Changed = After == TAfter::EditedInPlace || After == TAfter::Replaced;
        const bool Between = Point == TKilledAt::MidWrite || Point == TKilledAt::Written;
        const bool CopyThere = !Copies.isEmpty();
        const QByteArray Want = Changed ? Edit : Between && Before != Old && Before != New ? Old : Before;
        EXPECT_EQ(Bytes(File), Want) << Case;
        if (Changed) {
            EXPECT_EQ(Copies, QDir(Dir).entryList({QStringLiteral("*.backup")}, QDir::Files)) << Case;
            if (CopyThere) {
                EXPECT_EQ(Bytes(Dir + u'/' + Copies.value(0)), Old) << Case;
                ASSERT_EQ(Told.size(), 1) << Case;
                EXPECT_TRUE(Told[0].contains(File) && Told[0].contains(Dir + u'/' + Copies.value(0))) << Case;
            }
        } else {
            EXPECT_TRUE(Told.isEmpty()) << Case << ": " << Told.join(u'|').toStdString();
            EXPECT_EQ(Entries(Dir), QStringList{"IOLink_SetAccess.xml"}) << Case;
        }
    }
}

// A real save in place killed at a random moment, then, on some rounds,
// the owner's edit: after the next opening the file holds the old bytes,
// the new ones, or the owner's edit, whole; an edit is never undone.
TEST_F(SysUtilsSettle, AKilledSaveInPlaceNeverUndoesWhatWasWrittenSince)
{
    if (const std::string& Why = UsersCannotBeKnown(); !Why.empty())
        GTEST_SKIP() << Why;
    std::mt19937 Rng(RunSeed("SysUtilsSettle.AKilledSaveInPlace"));
    const QString Scratch = ScratchOf(Temp);
    const int Rounds = RoundsOr(16);
    const QByteArray Old(2 << 20, 'o');
    TKilledSaves Killed(Rng);
    for (int Round = -1; Round < Rounds; ++Round) {
        const QString Dir = Folder(QStringLiteral("real%1").arg(Round), 02770);
        const QString File = Dir + QStringLiteral("/table.csv");
        Fill(File, Old);
        Own(File, Alice, Team, 0660);
        const QByteArray New(int(1 << 20) + int(Rng() % (3 << 20)), 'n');
        if (!Killed.Run(Member, File, New))
            continue;
        const bool Edited = Rng() % 2;
        const QByteArray Edit = "the owner's edit " + QByteArray::number(Round);
        if (Edited)
            ASSERT_EQ(RunAs(Owner, [&] {
                QFile F(File);
                return F.open(QIODevice::WriteOnly | QIODevice::Truncate) && F.write(Edit) == Edit.size() ? 0 : 1;
            }), 0);
        const std::string Case = "round " + std::to_string(Round) + (Edited ? ", edited after the kill" : "");
        RunAsTelling(Owner, Scratch, [&] { return SettleInterruptedSaves(Dir); });
        const QByteArray Got = Bytes(File);
        if (Edited)
            EXPECT_EQ(Got, Edit) << Case;
        else
            EXPECT_TRUE(Got == Old || Got == New) << Case << ": not whole after the opening";
        if (!Edited)
            EXPECT_EQ(Entries(Dir), QStringList{"table.csv"}) << Case;
    }
}

// Entries of a copy's and a record's shape that a save did not make (junk,
// a link to another user's file, a user's own file of that shape) are
// never taken for its own, followed or removed: a save in place beside
// them works, and one that fails midway puts the owner's old bytes back
// from its own copy and says so truly. A name is taken only where nothing
// stands at it.
TEST_F(SysUtilsSettle, ASaveInPlaceNeverTakesOrRemovesAnEntryItDidNotMake)
{
    const QString Dir = Folder(QStringLiteral("junk"), 02777);
    const QString File = Dir + QStringLiteral("/table.csv");
    const QString Secret = Temp.filePath(QStringLiteral("secret.txt"));
    Fill(Secret, "carol's");
    Own(Secret, Carol, CarolOwn, 0600);
    const QByteArray Old(8 * 1024, 'o');
    const auto Plant = [&] {
        Fill(File, Old);
        Own(File, Alice, Team, 0664);
        Fill(File + QStringLiteral(".~0000000000000000.backup"), "junk");
        Fill(File + QStringLiteral(".~0000000000000000.saving"), "not a record");
        Fill(File + QStringLiteral(".~") + QString::fromLatin1(Sha256Hex("mine").left(16)) + QStringLiteral(".backup"),
             "mine");
        QFile::link(Secret, File + QStringLiteral(".~1111111111111111.backup"));
    };
    Plant();
    const QStringList Planted = Entries(Dir);
    ASSERT_EQ(RunAs(Member, [&] {
        try {
            WriteFileAtomically(File, "new");
            return 0;
        } catch (const Exception& E) {
            std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
            return 1;
        }
    }), 0);
    EXPECT_EQ(Bytes(File), QByteArray("new"));
    EXPECT_EQ(Entries(Dir), Planted);
    EXPECT_EQ(Bytes(File + QStringLiteral(".~0000000000000000.backup")), QByteArray("junk"));
    EXPECT_EQ(Bytes(Secret), QByteArray("carol's"));

    // The same beside a full disk: the old bytes come back from the save's
    // own copy, whatever stands at the other names.
    std::string Why;
    const int Code = testuser::RunOnSmallFileSystem(QFile::encodeName(Dir).toStdString(), 128 * 1024, [&] {
        if (::chmod(QFile::encodeName(Dir).constData(), 0777) != 0)
            return 10;
        Plant();
        const QStringList Before = Entries(Dir);
        const int Saved = testuser::RunAsIds(Member.Uid, Member.Gid, Member.Groups, [&] {
            try {
                WriteFileAtomically(File, QByteArray(40 * 1024, 'n'));
                return 1;
            } catch (const Exception& E) {
                return E.Message().contains(QStringLiteral("its old bytes were put back")) ? 0 : 2;
            }
        }, Why);
        if (Bytes(File) != Old)
            return 3;
        if (Saved != 0)
            return 20 + Saved;
        return Entries(Dir) == Before && Bytes(File + QStringLiteral(".~0000000000000000.backup")) == "junk" ? 0 : 4;
    }, Why);
    if (Code < 0)
        GTEST_SKIP() << Why;
    EXPECT_EQ(Code, 0) << "21: saved, 22: said otherwise, 3: not the old bytes, 4: an entry changed; " << Why;

    // Naming never replaces what stands at the name: a file, a link, a
    // link to nothing.
    for (const QString& Taken : {File, File + QStringLiteral(".~1111111111111111.backup"), Dir + QStringLiteral("/dangling")}) {
        if (Taken.endsWith(QLatin1String("dangling")))
            QFile::link(Dir + QStringLiteral("/nowhere"), Taken);
        rtl_fileio::TFileIOTemporary Made;
        ASSERT_EQ(Made.Create(QFile::encodeName(File), 0600), 0);
        EXPECT_EQ(Made.NameExclusively(QFile::encodeName(Taken)), EEXIST) << Taken.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Dir + QStringLiteral("/nowhere")));
}

// A random access list for a configuration folder: entries for the list's
// user and another group, some of read, write and enter, and a mask; or
// none.
QStringList FenceList(std::mt19937& Rng)
{
    if (Rng() % 3 == 0)
        return {QStringLiteral("-b")};
    static const char* const Perms[] = {"rx", "rwx", "x", "r"};
    const auto Perm = [&] { return QLatin1String(Perms[Rng() % 4]); };
    return {QStringLiteral("-m"), QStringLiteral("u:61003:") + Perm() + QStringLiteral(",g:61008:") + Perm()
                                      + QStringLiteral(",m::") + (Rng() % 3 ? QStringLiteral("rwx") : Perm())};
}

// A file (or the images' folder) made new in a configuration by any saver
// is open to whoever the configuration is open to: each user may read and
// write it as they may read and write the configuration's folder, and run
// no file; a folder is entered as the configuration is. Over generated
// configuration folders (mode, set-group-ID, access list, default list),
// savers and their umasks.
TEST_F(SysUtilsSettle, AFileMadeNewInAConfigurationIsOpenToWhoeverItIsOpenTo)
{
    std::mt19937 Rng(RunSeed("SysUtilsSettle.AFileMadeNew"));
    const int Rounds = RoundsOr(40);
    const TSaver Makers[] = {Root, Owner, Member, Listed};
    const std::vector<TUser> Users = Askers(Member);
    for (int Round = 0; Round < Rounds; ++Round) {
        const TSaver& Saver = Makers[Rng() % std::size(Makers)];
        const bool MakesFolder = Rng() % 4 == 0;
        static const mode_t Modes[] = {0755, 0775, 0770, 0700, 0777};
        const mode_t Mode = Modes[Rng() % std::size(Modes)] | (Rng() % 2 ? S_ISGID : 0);
        const mode_t Umask = Rng() % 2 ? 022 : 077;
        const QString Fence = Folder(QStringLiteral("fence%1").arg(Round), Mode);
        ASSERT_TRUE(fileattr::SetAcl(Fence, FenceList(Rng)));
        // The maker may write the configuration (else nothing is made).
        if (Saver.Uid == Bob)
            ASSERT_TRUE(fileattr::SetAcl(Fence, {"-m", "g::rwx,m::rwx"}));
        if (Saver.Uid == Carol)
            ASSERT_TRUE(fileattr::SetAcl(Fence, {"-m", "u:61003:rwx,m::rwx"}));
        const bool Default = Rng() % 4 == 0;
        if (Default)
            ASSERT_TRUE(fileattr::SetAcl(Fence, {"-d", "-m", "u::rwx,g::rwx,o::-,u:61003:rwx"}));
        const QString Made = Fence + (MakesFolder ? QStringLiteral("/bin.new") : QStringLiteral("/ModbusM_SetAccess.xml"));
        const std::string Case = "round " + std::to_string(Round) + ": " + Saver.Name + " (umask "
                                 + std::to_string(Umask) + ") makes " + (MakesFolder ? "a folder" : "a file") + " in "
                                 + LookOf(Fence).Text();
        ASSERT_EQ(RunAs(Saver, [&] {
            // Root's run is this process's own: the cases after it keep its umask.
            const struct TUmaskKept {
                mode_t Was;
                ~TUmaskKept() { ::umask(Was); }
            } Kept{::umask(Umask)};
            try {
                if (!MakesFolder) {
                    WriteFileAtomically(Made, "<rows/>", Fence);
                    return 0;
                }
                if (::mkdir(QFile::encodeName(Made).constData(), 0777) != 0)
                    return 2;
                GiveFenceLikeness(Made, Fence);
                return 0;
            } catch (const Exception& E) {
                std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
                return 1;
            }
        }), 0) << Case;
        if (Default)
            continue;   // what the folder's default list gives, its makers chose
        // Only who may enter the configuration reaches what is in it.
        const std::string Fenced = AccessMatrix(Fence, Users), Got = AccessMatrix(Made, Users);
        for (const TUser& U : Users) {
            const bool Enters = testuser::May(Fenced, U, 'x');
            for (const char Want : {'r', 'w'})
                EXPECT_EQ(testuser::May(Got, U, Want), Enters && testuser::May(Fenced, U, Want))
                    << Case << ": " << U.Name << " may " << Want << " on " << Got << " against " << Fenced << " "
                    << LookOf(Made).Text();
            EXPECT_EQ(testuser::May(Got, U, 'x'), MakesFolder && Enters)
                << Case << ": " << U.Name << " " << Got << " against " << Fenced;
        }
    }
}

} // namespace sysutils_settle_test
