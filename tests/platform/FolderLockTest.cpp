// The lock of a folder over every state its lock file's name can be in: a
// take ends as a plain file of one name naming its holder, or holds what
// cannot be replaced as it is; a second take is told; only a folder that
// can neither be written nor holds a file to lock gives no lock. Several
// takers at once over every state: never two holders.
#include "platform/FolderLock.h"

#include "common/LockFileStates.h"
#include "common/OtherUser.h"
#include "common/ShortLockWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void PrintTo(TFolderLock::TResult Result, std::ostream* Out)
{
    static const char* const Names[] = {"lrTaken", "lrHeld", "lrUnavailable"};
    *Out << Names[int(Result)];
}

} // namespace platform

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace folder_lock_test {

using platform::TFolderLock;
using platform::TLockHolder;
using TResult = TFolderLock::TResult;

namespace {

using namespace lockstates;

constexpr const char* LockName = ".configuration.lock";

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

// A lock file a killed copy of the tests' user (root) left at Path.
void PutRootsFile(const QString& Path, mode_t Mode)
{
    WriteBytes(Path, LeftByKilledCopy());
    ASSERT_EQ(::chmod(Native(Path).constData(), Mode), 0);
}

class FolderLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Folder = Dir.path() + "/Alpha";
        Outside = Dir.path() + "/outside";
        ASSERT_TRUE(QDir().mkpath(Folder));
        PutOutside(Outside);
    }
    void TearDown() override
    {
        // Folders a case made read-only go with the rest.
        QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString Lock() const { return Folder + '/' + LockName; }
    std::unique_ptr<TFolderLock> NewLock() const { return std::make_unique<TFolderLock>(Folder, LockName); }
    void Put(const TLockState& State) { State.Put(Lock(), Outside); }
    // Whether the name is a plain file of one name that names this copy.
    ::testing::AssertionResult NamesThisCopy() const
    {
        const ::testing::AssertionResult Names = NamesProcess(Lock(), QCoreApplication::applicationPid());
        if (Names && !ReadBytes(Lock()).contains('\n' + QCoreApplication::applicationName().toUtf8() + '\n'))
            return ::testing::AssertionFailure() << "it names another program";
        return Names;
    }
    void ExpectUsersFilesKept(const TLockState& State) const
    {
        lockstates::ExpectUsersFilesKept(State, Lock(), Outside);
    }
    void Clear() const { lockstates::Clear(Lock(), Outside); }
    // A lock file of FileMode, in the folder of FolderMode, for another
    // user to take: held by this copy (Owners) where Held, else one a killed
    // copy left. Its bytes, which stay unless the other user takes it.
    QByteArray PutForAnotherUser(mode_t FolderMode, mode_t FileMode, bool Held, std::unique_ptr<TFolderLock>& Owners)
    {
        EXPECT_EQ(::chmod(Native(Folder).constData(), FolderMode), 0);
        EXPECT_EQ(::chmod(Native(Dir.path()).constData(), 0755), 0);
        if (Held) {
            Owners = NewLock();
            TLockHolder Holder;
            EXPECT_EQ(Owners->Take(Holder), TResult::lrTaken);
            EXPECT_EQ(::chmod(Native(Lock()).constData(), FileMode), 0);
        } else {
            PutRootsFile(Lock(), FileMode);
        }
        return ReadBytes(Lock());
    }
    // Check over every state in turn; then what the user owns is as it was.
    void ForEveryState(const std::function<void(const TLockState&)>& Check)
    {
        for (const TLockState& State : LockStates()) {
            SCOPED_TRACE(State.Name);
            Put(State);
            Check(State);
            ExpectUsersFilesKept(State);
            Clear();
        }
    }

    QTemporaryDir Dir;
    QString Folder;
    QString Outside;
};

} // namespace

// Taken in every state: a fresh plain file of one name names this copy
// while it holds, and goes when it lets go; a folder with a file in it is
// locked as it is and stays. Before, all but the first four states opened
// unlocked and were left as they were.
TEST_F(FolderLock, EveryStateIsTakenAsAPlainFileNamingThisCopy)
{
    ForEveryState([this](const TLockState& State) {
        {
            auto Taken = NewLock();
            TLockHolder Holder;
            EXPECT_EQ(Taken->Take(Holder), TResult::lrTaken);
            if (State.Stays)
                EXPECT_TRUE(QFileInfo(Lock()).isDir());
            else
                EXPECT_TRUE(NamesThisCopy());
        }
        EXPECT_EQ(State.Stays, Named(Lock()));
    });
}

// Held in every state: a second take is told, naming the holder where its
// file can (the process, program and host), and the holder keeps it; once
// it lets go the next take has it.
TEST_F(FolderLock, EveryStateHeldIsToldToASecondTake)
{
    ForEveryState([this](const TLockState& State) {
        auto First = NewLock();
        TLockHolder Holder;
        EXPECT_EQ(First->Take(Holder), TResult::lrTaken);
        auto Second = NewLock();
        EXPECT_EQ(Second->Take(Holder), TResult::lrHeld);
        if (!State.Stays) {
            EXPECT_EQ(Holder.Process, QCoreApplication::applicationPid());
            EXPECT_EQ(Holder.Program, QCoreApplication::applicationName());
            EXPECT_EQ(Holder.Host, QSysInfo::machineHostName());
            EXPECT_TRUE(NamesThisCopy());
        }
        First.reset();
        EXPECT_EQ(Second->Take(Holder), TResult::lrTaken);
    });
}

// A backup that gives a held lock file a second name (cp -al) lets no second
// copy in, and once the holder let go, the next take replaces the file in
// this folder and holds it; the backup's name keeps its bytes. Before, the
// lock was off for good from the backup on.
TEST_F(FolderLock, ASecondNameMadeWhileHeldNeitherLetsASecondInNorSwitchesTheLockOff)
{
    auto First = NewLock();
    TLockHolder Holder;
    ASSERT_EQ(First->Take(Holder), TResult::lrTaken);
    const QByteArray Text = ReadBytes(Lock());
    ASSERT_EQ(::link(Native(Lock()).constData(), Native(BackupIn(Outside)).constData()), 0);
    auto Second = NewLock();
    EXPECT_EQ(Second->Take(Holder), TResult::lrHeld);
    EXPECT_EQ(Holder.Process, QCoreApplication::applicationPid());
    First.reset();
    EXPECT_EQ(Second->Take(Holder), TResult::lrTaken);
    EXPECT_TRUE(NamesThisCopy());
    EXPECT_EQ(ReadBytes(BackupIn(Outside)), Text);
}

// The folder's own lock kept by another process (a backup or sync tool, a
// user's `flock DIR cmd`): a take waits for it, and once it is let go
// within the wait, replaces a FIFO and holds; kept past the wait, the turn
// is busy and the lock counts as held by the keeper, named as the system's
// table of locks names it, the FIFO left as it was. Before, a take waited
// half a second, then opened unlocked beside the FIFO, and two writers
// both wrote; then the keeper was named as nobody. The wait shortened to
// 3 s: the keeper lets go within it after 1 s.
TEST_F(FolderLock, ATakeWaitsForTheFoldersTurnAndCountsItHeldPastTheWait)
{
    const TShortLockWait Short(std::chrono::seconds(3));
    ASSERT_EQ(::mkfifo(Native(Lock()).constData(), 0600), 0);
    const int Keeper = ::open(Native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Keeper, 0);
    ASSERT_EQ(::flock(Keeper, LOCK_EX), 0);
    std::atomic<bool> LetGo{false};
    std::thread Later([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        LetGo = true;
        ::close(Keeper);
    });
    TLockHolder Holder;
    auto Taken = NewLock();
    EXPECT_EQ(Taken->Take(Holder), TResult::lrTaken);
    EXPECT_TRUE(LetGo) << "the take did not wait for the turn";
    EXPECT_TRUE(NamesThisCopy());
    Later.join();
    Taken.reset();

    ASSERT_EQ(::mkfifo(Native(Lock()).constData(), 0600), 0);
    const int Busy = ::open(Native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Busy, 0);
    ASSERT_EQ(::flock(Busy, LOCK_EX), 0);
    {
        const platform::TLockTurn Turn(Folder);
        EXPECT_TRUE(Turn.Busy());
        EXPECT_FALSE(Turn.Had());
        Holder.Process = 1;
        EXPECT_EQ(NewLock()->Take(Turn, Holder), TResult::lrHeld);
        EXPECT_EQ(Holder.Kind, TLockHolder::TKind::lkFolderKept);
        EXPECT_EQ(Holder.Process, QCoreApplication::applicationPid());
        EXPECT_FALSE(Holder.Program.isEmpty());
        struct stat St {};
        EXPECT_TRUE(::lstat(Native(Lock()).constData(), &St) == 0 && S_ISFIFO(St.st_mode));
    }
    ::close(Busy);
    EXPECT_EQ(NewLock()->Take(Holder), TResult::lrTaken);
}

namespace {

// Keeps Folder's own flock from another descriptor (as another process
// would) until it goes.
class TFolderKept {
public:
    explicit TFolderKept(const QString& Folder)
        : FFd(::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(FFd, 0);
        EXPECT_EQ(::flock(FFd, LOCK_EX), 0);
    }
    ~TFolderKept() { ::close(FFd); }
    TFolderKept(const TFolderKept&) = delete;
    TFolderKept& operator=(const TFolderKept&) = delete;

private:
    int FFd;
};

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

} // namespace

// The wait for a kept turn ends on the clock, however long each look takes:
// with a waiter that takes 40 ms each time it is told (as painting the
// windows may), the turn is busy once the bound has passed, not after as
// many looks as the bound holds at 2 ms each (which took 16 s of a 10 s
// bound on a loaded machine). The waiter is told the wait so far, rising
// to the bound. A guard gives the wait up at twice the bound, so a wait
// counted in looks fails here rather than hanging. The one case that
// waits the program's own bound, 10 s, the others' shortened.
TEST_F(FolderLock, AKeptTurnIsWaitedForOnTheClockHoweverSlowEachLookIs)
{
    constexpr milliseconds Bound{10000};
    const TFolderKept Kept(Folder);
    const Clock::time_point Start = Clock::now();
    std::vector<milliseconds> Told;
    const platform::TLockTurn Turn(Folder, [&](const platform::TLockTurn&, milliseconds Waited) {
        Told.push_back(Waited);
        std::this_thread::sleep_for(milliseconds(40));
        return Clock::now() - Start < 2 * Bound;
    });
    const auto Took = std::chrono::duration_cast<milliseconds>(Clock::now() - Start);
    EXPECT_TRUE(Turn.Busy());
    EXPECT_FALSE(Turn.Had());
    EXPECT_FALSE(Turn.Cancelled());
    EXPECT_GE(Took, Bound);
    // One look and one waiter's call at most after the bound.
    EXPECT_LT(Took, Bound + milliseconds(1000)) << Took.count() << " ms";
    ASSERT_FALSE(Told.empty());
    EXPECT_TRUE(std::is_sorted(Told.begin(), Told.end()));
    EXPECT_LT(Told.front(), milliseconds(40));
    EXPECT_GE(Told.back(), Bound - milliseconds(200));
    EXPECT_LT(Told.back(), Bound);
}

// A wait the waiter gives up ends at once: the turn is neither had nor
// busy but cancelled, a take on it counts the lock as held by the keeper
// and leaves what is under the name (a FIFO) as it is; a turn free from the
// start never asks the waiter.
TEST_F(FolderLock, AWaitGivenUpTakesNothing)
{
    ASSERT_EQ(::mkfifo(Native(Lock()).constData(), 0600), 0);
    {
        const TFolderKept Kept(Folder);
        const Clock::time_point Start = Clock::now();
        const platform::TLockTurn Turn(Folder, [](const platform::TLockTurn&, milliseconds Waited) {
            return Waited < milliseconds(100);
        });
        EXPECT_LT(Clock::now() - Start, LockWaitBound() / 2);
        EXPECT_TRUE(Turn.Cancelled());
        EXPECT_FALSE(Turn.Had());
        EXPECT_FALSE(Turn.Busy());
        TLockHolder Holder;
        EXPECT_EQ(NewLock()->Take(Turn, Holder), TResult::lrHeld);
        EXPECT_EQ(Holder.Kind, TLockHolder::TKind::lkFolderKept);
        struct stat St {};
        EXPECT_TRUE(::lstat(Native(Lock()).constData(), &St) == 0 && S_ISFIFO(St.st_mode));
    }
    bool Asked = false;
    const platform::TLockTurn Free(Folder, [&Asked](const platform::TLockTurn&, milliseconds) {
        Asked = true;
        return false;
    });
    EXPECT_TRUE(Free.Had());
    EXPECT_FALSE(Asked);
}

// Whatever is done to the lock file's name after the take (removed;
// replaced by a file, a FIFO, a link, a folder; the folder restored from a
// backup made while held), the holder finds at its next look that the name
// no longer holds its file. Taken again on the folder's turn, it holds
// again, as a plain file naming it; where a second copy took the lock
// meanwhile, the holder is told, naming it. Before, both went on holding.
TEST_F(FolderLock, WhateverIsDoneToTheNameAfterTheTakeTheHolderFindsOut)
{
    const QString Backup = Dir.path() + "/backup";
    const QString Away = Dir.path() + "/away";
    const auto ReplaceBy = [this](const std::function<void(const QByteArray&)>& Make) {
        const QByteArray Next = Native(Folder + "/next");
        Make(Next);
        ASSERT_EQ(::rename(Next.constData(), Native(Lock()).constData()), 0);
    };
    const struct {
        const char* Name;
        std::function<void()> Meddle;
    } Kinds[] = {
        {"removed", [this] { ASSERT_TRUE(QFile::remove(Lock())); }},
        {"replaced by a file", [&] { ReplaceBy([](const QByteArray& P) { WriteBytes(QFile::decodeName(P), "x"); }); }},
        {"replaced by a FIFO", [&] { ReplaceBy([](const QByteArray& P) { ASSERT_EQ(::mkfifo(P.constData(), 0600), 0); }); }},
        {"replaced by a link", [&] {
             ReplaceBy([this](const QByteArray& P) { ASSERT_EQ(::symlink(Native(NotesIn(Outside)).constData(), P.constData()), 0); });
         }},
        {"replaced by a dangling link", [&] {
             ReplaceBy([this](const QByteArray& P) { ASSERT_EQ(::symlink(Native(Outside + "/nowhere").constData(), P.constData()), 0); });
         }},
        // A folder takes no file's name by a rename.
        {"replaced by a folder", [this] {
             ASSERT_TRUE(QFile::remove(Lock()));
             ASSERT_TRUE(QDir().mkdir(Lock()));
         }},
        {"the folder restored from a backup", [&] {
             ASSERT_TRUE(QDir(Folder).rename(Folder, Away));
             ASSERT_TRUE(QDir().rename(Backup, Folder));
         }},
    };
    for (const auto& Kind : Kinds) {
        for (const bool Second : {false, true}) {
            SCOPED_TRACE(std::string(Kind.Name) + (Second ? ", then a second take" : ""));
            auto First = NewLock();
            TLockHolder Holder;
            ASSERT_EQ(First->Take(Holder), TResult::lrTaken);
            EXPECT_TRUE(First->Intact());
            ASSERT_TRUE(QDir().mkpath(Backup));
            ASSERT_TRUE(QFile::copy(Lock(), Backup + '/' + LockName));
            Kind.Meddle();
            EXPECT_FALSE(First->Intact());
            std::unique_ptr<TFolderLock> Other;
            if (Second) {
                Other = NewLock();
                EXPECT_EQ(Other->Take(Holder), TResult::lrTaken);
            }
            {
                const platform::TLockTurn Turn(Folder);
                ASSERT_TRUE(Turn.Had());
                EXPECT_EQ(First->Retake(Turn, Holder), Second ? TResult::lrHeld : TResult::lrTaken);
            }
            EXPECT_EQ(First->Intact(), !Second);
            if (Second)
                EXPECT_EQ(Holder.Process, QCoreApplication::applicationPid());
            EXPECT_TRUE(NamesThisCopy());
            First.reset();
            Other.reset();
            EXPECT_FALSE(Named(Lock()));
            EXPECT_EQ(ReadBytes(NotesIn(Outside)), QByteArray("the user's notes"));
            QDir(Away).removeRecursively();
            QDir(Backup).removeRecursively();
            QDir(Folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(Folder));
        }
    }
}

namespace {

// What a take as another user found, as the child's exit code: the outcome
// (0 taken, 1 held, 2 unavailable) plus these.
enum TChildFound {
    cfNamesIt = 4,       // the name is a plain file of one name naming it
    cfSecondHeld = 8,    // a second take in the child is told
    cfHolderNamed = 16,  // the holder told is the process Holding
    cfUnreadable = 32,   // held as a file it may not read, named with its owner (root)
};

// Takes the lock of Folder as another user (in a child process; "nobody"
// when the tests run as root), in a PID namespace of its own where asked;
// what it found, or -1 with Why.
int TakeAsOtherUser(const QString& Folder, qint64 Holding, std::string& Why, bool OwnPidNamespace = false)
{
    const auto Run = OwnPidNamespace ? testuser::RunInOwnPidNamespace : testuser::RunAsOtherUser;
    return Run(
        [&] {
            TFolderLock Lock(Folder, LockName);
            TLockHolder Holder;
            const TResult Result = Lock.Take(Holder);
            int Found = int(Result);
            if (Holding > 0 && Holder.Process == Holding)
                Found |= cfHolderNamed;
            const QString Path = Folder + '/' + LockName;
            if (Holder.Kind == TLockHolder::TKind::lkUnreadable && Holder.File == Path &&
                Holder.Owner == QLatin1String("root"))
                Found |= cfUnreadable;
            struct stat St {};
            if (NamesProcess(Path, ::getpid()) && ::lstat(Native(Path).constData(), &St) == 0 &&
                St.st_uid == ::geteuid())
                Found |= cfNamesIt;
            TFolderLock Second(Folder, LockName);
            if (Result == TResult::lrTaken && Second.Take(Holder) == TResult::lrHeld)
                Found |= cfSecondHeld;
            return Found;
        },
        Why);
}

} // namespace

// Another user's lock file, in a folder both may write (mode 0777) and in
// one whose sticky bit keeps each user's files (1777), held and not, as an
// ordinary user sees it. One the folder lets the user replace is replaced
// by the user's own; one it does not is held as it is (a holder that cannot
// name itself is still a holder); one held by its owner's copy is told.
// One the user may not even read (mode 000) may be held by anyone: it
// counts as held, told as a file it may not read with its owner, named
// by the system's table of locks where that shows the holder, and stays.
// Before, each opened unlocked, and three copies
// held one configuration at once; then a free file of mode 000 was
// replaced on the word of the table, which shows no holder of another PID
// namespace.
TEST_F(FolderLock, AnotherUsersLockFileIsReplacedOrHeldAsItIsOrTold)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the tests do not run as root, so no file of another user can be made for them";
    const struct {
        const char* Name;
        mode_t FolderMode, FileMode;
        bool HeldByOwner;
        int Expected;
    } Cases[] = {
        {"0644, free, folder 0777", 0777, 0644, false, cfNamesIt | cfSecondHeld},
        {"000, free, folder 0777", 0777, 0000, false, int(TResult::lrHeld) | cfUnreadable},
        {"0644, free, sticky folder 1777", 01777, 0644, false, cfSecondHeld},
        {"0644, held, folder 0777", 0777, 0644, true, int(TResult::lrHeld) | cfHolderNamed},
        {"000, held, folder 0777", 0777, 0000, true, int(TResult::lrHeld) | cfHolderNamed | cfUnreadable},
        {"0644, held, sticky folder 1777", 01777, 0644, true, int(TResult::lrHeld) | cfHolderNamed},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::unique_ptr<TFolderLock> Owners;
        const QByteArray Before = PutForAnotherUser(C.FolderMode, C.FileMode, C.HeldByOwner, Owners);
        std::string Why;
        const int Found = TakeAsOtherUser(Folder, QCoreApplication::applicationPid(), Why);
        if (Found < 0)
            GTEST_SKIP() << Why;
        EXPECT_EQ(Found, C.Expected);
        if (!(C.Expected & cfNamesIt))
            EXPECT_EQ(ReadBytes(Lock()), Before);
        Owners.reset();
        QFile::remove(Lock());
    }
}

// A copy in a PID namespace of its own with its own /proc (a container
// over a shared volume) sees none of this copy's locks in the system's
// table: a lock file it may not read (mode 000), held here or free, counts
// as held there and stays as it is; one it may read tells its lock through
// a descriptor of its own. Before, a held file of mode 000 was removed
// beside its holder and the copy wrote beside it.
TEST_F(FolderLock, ACopyInAnotherPidNamespaceTakesNoFileItCannotTellIsFree)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the tests do not run as root, so they can make neither a PID namespace nor a file of another "
                        "user";
    const struct {
        const char* Name;
        mode_t FileMode;
        bool Held;
    } Cases[] = {
        {"0644, held", 0644, true},
        {"000, held", 0000, true},
        {"000, free", 0000, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::unique_ptr<TFolderLock> Owners;
        const QByteArray Before = PutForAnotherUser(0777, C.FileMode, C.Held, Owners);
        std::string Why;
        const int Found = TakeAsOtherUser(Folder, QCoreApplication::applicationPid(), Why, true);
        if (Found < 0)
            GTEST_SKIP() << Why;
        EXPECT_EQ(Found & 3, int(TResult::lrHeld));
        EXPECT_EQ(ReadBytes(Lock()), Before);
        Owners.reset();
        QFile::remove(Lock());
    }
}

// A folder the user may not write: with no lock file no lock can be had
// (unavailable); a file left in it is locked, for writing where the user
// may (naming the copy), else as it is, read-only.
TEST_F(FolderLock, AFolderThatCannotBeWrittenGivesALockOnlyThroughAFileInIt)
{
    const bool Root = ::geteuid() == 0;
    const struct {
        const char* Name;
        bool File, UsersOwn;
        int Expected;
    } Cases[] = {
        {"no lock file", false, false, int(TResult::lrUnavailable)},
        {"the user's own file left", true, true, cfNamesIt | cfSecondHeld},
        {"another user's file left", true, false, cfSecondHeld},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.File && !C.UsersOwn && !Root)
            continue;
        ASSERT_EQ(::chmod(Native(Folder).constData(), 0755), 0);
        QFile::remove(Lock());
        if (C.File) {
            PutRootsFile(Lock(), 0644);
            if (C.UsersOwn && Root)
                ASSERT_EQ(::chown(Native(Lock()).constData(), 65534, 65534), 0);
        }
        if (Root)
            ASSERT_EQ(::chown(Native(Folder).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(Native(Folder).constData(), 0555), 0);
        ASSERT_EQ(::chmod(Native(Dir.path()).constData(), 0755), 0);
        std::string Why;
        const int Found = TakeAsOtherUser(Folder, 0, Why);
        if (Found < 0)
            GTEST_SKIP() << Why;
        EXPECT_EQ(Found, C.Expected);
    }
}

// Several takers at once over every state, each taking, holding a moment
// and letting go in a loop: never two hold at once, and every taker holds
// in turn. The states and the takers' rounds come from the seed (printed;
// CFG_LOCK_SEED repeats a run).
TEST_F(FolderLock, TakersAtOnceOverEveryStateNeverHoldTogether)
{
    const quint32 Seed = qEnvironmentVariableIsSet("CFG_LOCK_SEED")
                             ? quint32(qEnvironmentVariableIntValue("CFG_LOCK_SEED"))
                             : QRandomGenerator::global()->generate();
    std::printf("seed %u\n", Seed);
    RecordProperty("seed", int(Seed));
    QRandomGenerator Random(Seed);
    constexpr int Takers = 4;
    for (int Round = 0; Round < 3 * int(LockStates().size()); ++Round) {
        const TLockState& State = LockStates()[std::size_t(Random.bounded(int(LockStates().size())))];
        SCOPED_TRACE(State.Name);
        Put(State);
        std::atomic<int> Holding{0}, Together{0}, Taken{0}, Unavailable{0}, Ready{0};
        std::vector<std::thread> Threads;
        for (int T = 0; T < Takers; ++T) {
            const int Attempts = 1 + Random.bounded(4);
            Threads.emplace_back([&, Attempts] {
                ++Ready;
                while (Ready < Takers)
                    std::this_thread::yield();
                for (int A = 0; A < Attempts; ++A) {
                    TFolderLock Lock(Folder, LockName);
                    TLockHolder Holder;
                    const TResult Result = Lock.Take(Holder);
                    Unavailable += Result == TResult::lrUnavailable;
                    if (Result != TResult::lrTaken)
                        continue;
                    ++Taken;
                    if (++Holding > 1)
                        ++Together;
                    std::this_thread::yield();
                    --Holding;
                }
            });
        }
        for (std::thread& T : Threads)
            T.join();
        EXPECT_EQ(Together, 0);
        EXPECT_EQ(Unavailable, 0);
        EXPECT_GE(Taken, 1);
        EXPECT_EQ(State.Stays, Named(Lock()));
        ExpectUsersFilesKept(State);
        Clear();
        if (HasFailure())
            break;
    }
}

} // namespace folder_lock_test
