#pragma once
// The users of the save layer's tests, by numbers of the tests' own (no
// account needs to exist), which only root can become: the file's owner,
// a member of its team, a user an access-list entry allows, an outsider,
// and who asks the kernel what each may do.
#include "common/OtherUser.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace savingusers {

constexpr uid_t Alice = 61001, Bob = 61002, Carol = 61003, Dave = 61004, Erin = 61005;
constexpr gid_t Team = 61000, AliceOwn = 61001, BobOwn = 61002, CarolOwn = 61003, DaveOwn = 61004, ErinOwn = 61005;

struct TSaver {
    const char* Name;
    uid_t Uid;
    gid_t Gid;
    std::vector<gid_t> Groups;
    bool Member(gid_t G) const { return Uid == 0 || G == Gid || std::count(Groups.begin(), Groups.end(), G) > 0; }
};

// Root, the owner, a member of the team, a user an access-list entry
// allows, a user only the mode allows.
inline const TSaver Root{"root", 0, 0, {}};
inline const TSaver Owner{"the owner", Alice, AliceOwn, {AliceOwn, Team}};
inline const TSaver Member{"a member of the team", Bob, BobOwn, {BobOwn, Team}};
inline const TSaver Listed{"a user an access-list entry allows", Carol, CarolOwn, {CarolOwn}};
inline const TSaver Outsider{"a user the mode allows", Dave, DaveOwn, {DaveOwn}};

inline void Own(const QString& Path, uid_t Uid, gid_t Gid, mode_t Mode)
{
    const QByteArray Native = QFile::encodeName(Path);
    ASSERT_EQ(::chown(Native.constData(), Uid, Gid), 0) << Path.toStdString();
    ASSERT_EQ(::chmod(Native.constData(), Mode), 0) << Path.toStdString();
}

// Runs Body as Saver (in a child but for root); its result, 0 when it
// succeeded.
inline int RunAs(const TSaver& Saver, const std::function<int()>& Body)
{
    if (Saver.Uid == 0)
        return Body();
    std::string Why;
    const int Code = testuser::RunAsIds(Saver.Uid, Saver.Gid, Saver.Groups, Body, Why);
    EXPECT_GE(Code, 0) << Why;
    return Code;
}

// The accounts of the test's users, for a case whose code asks the system
// who a user is and which groups they are in: alice, bob (both of the
// team), carol, dave, erin.
inline const testuser::TAccounts& KnownUsers()
{
    static const testuser::TAccounts Accounts{
        {{"alice", Alice, AliceOwn}, {"bob", Bob, BobOwn}, {"carol", Carol, CarolOwn}, {"dave", Dave, DaveOwn},
         {"erin", Erin, ErinOwn}},
        {{"team", Team, {"alice", "bob"}}, {"alice", AliceOwn, {}}, {"bob", BobOwn, {}}, {"carol", CarolOwn, {}},
         {"dave", DaveOwn, {}}, {"erin", ErinOwn, {}}}};
    return Accounts;
}

// Why a child cannot be given the test's users here (their accounts are
// laid over the system's in a mount namespace, which a chroot or a
// container may refuse); empty where it can. Asked once.
inline const std::string& UsersCannotBeKnown()
{
    static const std::string Why = [] {
        std::string Reason;
        const int Code = testuser::RunAsIdsKnown(Alice, AliceOwn, {AliceOwn, Team}, KnownUsers(), [] { return 0; }, Reason);
        return Code == 0 ? std::string() : Reason.empty() ? std::string("the child gave exit code ") + std::to_string(Code) : Reason;
    }();
    return Why;
}

// RunAs where the system knows the test's users (KnownUsers).
inline int RunAsKnown(const TSaver& Saver, const std::function<int()>& Body)
{
    std::string Why;
    const int Code = testuser::RunAsIdsKnown(Saver.Uid, Saver.Gid, Saver.Groups, KnownUsers(), Body, Why);
    EXPECT_GE(Code, 0) << Why;
    return Code;
}

// Who may read, write and run Path, one user of Users after the other.
inline std::string AccessMatrix(const QString& Path, const std::vector<testuser::TUser>& Users)
{
    return testuser::AccessMatrix(QFile::encodeName(Path).toStdString(), Users);
}

// The users asked about a file saved by Saver: the owner, a team member,
// the user an access-list entry names, an outsider and a member of the
// saver's own group, who gains access where a file turns to that group.
inline std::vector<testuser::TUser> Askers(const TSaver& Saver)
{
    return {{"owner", Alice, AliceOwn, {AliceOwn, Team}},
            {"team", Bob, BobOwn, {BobOwn, Team}},
            {"listed", Carol, CarolOwn, {CarolOwn}},
            {"outsider", Dave, DaveOwn, {DaveOwn}},
            {"saver's group", Erin, ErinOwn, {ErinOwn, Saver.Gid}}};
}

inline QByteArray Bytes(const QString& Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("missing");
}

inline void Fill(const QString& Path, const QByteArray& Bytes)
{
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
    ASSERT_EQ(F.write(Bytes), Bytes.size());
}

inline QStringList Entries(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The rounds of a generated case: CFG_ATTRIBUTE_ROUNDS, else Default.
inline int RoundsOr(int Default)
{
    const int Given = qEnvironmentVariableIntValue("CFG_ATTRIBUTE_ROUNDS");
    return Given > 0 ? Given : Default;
}

// Saves of New into File by Saver in a child, each killed at a random
// moment within the span a whole save takes; the first one measures that
// span and runs whole.
class TKilledSaves {
public:
    explicit TKilledSaves(std::mt19937& Rng) : FRng(Rng) {}
    // Whether the save was killed (false for the first, measured one).
    bool Run(const TSaver& Saver, const QString& File, const QByteArray& New)
    {
        const auto Start = std::chrono::steady_clock::now();
        const pid_t Child = ::fork();
        EXPECT_GE(Child, 0);
        if (Child == 0) {
            if (::setgroups(Saver.Groups.size(), Saver.Groups.data()) != 0 || ::setgid(Saver.Gid) != 0
                || ::setuid(Saver.Uid) != 0)
                ::_exit(3);
            try {
                WriteFileAtomically(File, New);
            } catch (const Exception&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        const bool Kill = FSpan >= 0;
        if (Kill) {
            std::this_thread::sleep_for(std::chrono::duration<double>(FSpan * (FRng() % 1000) / 1000.0));
            ::kill(Child, SIGKILL);
        }
        int Status = 0;
        EXPECT_EQ(::waitpid(Child, &Status, 0), Child);
        if (!Kill) {
            EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
            FSpan = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        }
        return Kill;
    }

private:
    std::mt19937& FRng;
    double FSpan = -1;
};

} // namespace savingusers
