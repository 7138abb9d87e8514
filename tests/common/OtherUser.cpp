/*
 * Runs a test's code in a forked child process under other identities or in namespaces of its own,
 * and reports the child's exit code to the parent. Each public runner goes through RunChild. In
 * the child, RunChild first makes a network namespace if asked, then runs the Setup callback, then
 * drops to another user, and then runs Body. The parent waits for the child and turns the reserved
 * exit codes 123 to 125 into a reason in Why with the result -1. RunCaseAsOtherUser is separate:
 * it re-executes this test program as "nobody" through QProcess, for cases that need an event
 * loop.
 */
#include "OtherUser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testuser {

namespace {

// Exit codes of the child that say it could not set itself up.
constexpr int NoOtherUser = 125;
// A Body that itself returns 123, 124 or 125 is reported as the matching setup failure, not as its
// result.
constexpr int NoOwnNetwork = 124;
constexpr int NoSetup = 123;

bool WriteProcFile(const char* Name, const std::string& Text)
{
    const int Fd = ::open(Name, O_WRONLY | O_CLOEXEC);
    // A short write counts as a failure just as a failed open does.
    const bool Written = Fd >= 0 && ::write(Fd, Text.data(), Text.size()) == ssize_t(Text.size());
    if (Fd >= 0)
        ::close(Fd);
    return Written;
}

// A mount namespace of the child's own, in a user namespace of its own
// unless it is root, with a tmpfs of Bytes over Folder.
bool MountSmallFileSystem(const std::string& Folder, long Bytes)
{
    // The ids are read before unshare, because inside a new user namespace they read as the
    // overflow id until the maps are written.
    const uid_t Uid = geteuid();
    const gid_t Gid = getegid();
    if (Uid != 0) {
        // The kernel requires "deny" in setgroups before an unprivileged process writes gid_map.
        // Each map sends the caller's own id to itself, so the child keeps its uid inside.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", std::to_string(Uid) + " " + std::to_string(Uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", std::to_string(Gid) + " " + std::to_string(Gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    const std::string Options = "size=" + std::to_string(Bytes);
    // Making every mount recursively private first keeps the tmpfs from propagating back into the
    // parent's mount namespace.
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, Options.c_str()) == 0;
}

// A PID namespace of the child's own, with its own /proc (as unshare -p -f
// --mount-proc makes it): the child forks the namespace's first process,
// which goes on, and ends as it ends.
bool EnterOwnPidNamespace()
{
    // CLONE_NEWPID only places later children in the new namespace, hence the fork below.
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const pid_t First = fork();
    if (First < 0)
        return false;
    if (First > 0) {
        int Status = 0;
        while (waitpid(First, &Status, 0) < 0 && errno == EINTR) {
        }
        // The outer process mirrors the inner one's exit code. If the inner one is killed by a
        // signal, this reports NoSetup (123).
        _exit(WIFEXITED(Status) ? WEXITSTATUS(Status) : NoSetup);
    }
    // This runs only in the namespace's first process. /proc is mounted after the fork so that it
    // lists this namespace's processes.
    return ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
}

bool LoopbackUp()
{
    // Any socket will serve for interface ioctls; a UDP one is used here.
    const int Fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (Fd < 0)
        return false;
    ifreq Request{};
    std::strncpy(Request.ifr_name, "lo", IFNAMSIZ - 1);
    // The comma expression sets IFF_UP and writes the flags back only after reading them
    // succeeded.
    const bool Up = ::ioctl(Fd, SIOCGIFFLAGS, &Request) == 0 &&
                    (Request.ifr_flags |= IFF_UP, ::ioctl(Fd, SIOCSIFFLAGS, &Request) == 0);
    ::close(Fd);
    return Up;
}

// The user "nobody"'s ids; false with Why set when there is none.
bool NobodyIds(uid_t& Uid, gid_t& Gid, std::string& Why)
{
    // This is looked up in the parent, before any fork.
    const passwd* Nobody = getpwnam("nobody");
    if (!Nobody) {
        Why = "the tests run as root and there is no user \"nobody\"";
        return false;
    }
    Uid = Nobody->pw_uid;
    Gid = Nobody->pw_gid;
    return true;
}

// In a child of root, becomes that user; false when the system refuses.
bool BecomeUser(uid_t Uid, gid_t Gid)
{
    // The groups and gid are changed before the uid, because after setuid a non-root process can
    // change neither.
    return setgroups(0, nullptr) == 0 && setgid(Gid) == 0 && setuid(Uid) == 0;
}

// Body in a forked child that first makes what Setup makes (false: it
// could not, and SetupWhy says what) and then becomes the other user where
// AsOtherUser asks.
int RunChild(const std::function<int()>& Body, bool OwnNetwork, bool AsOtherUser, std::string& Why,
             const std::function<bool()>& Setup = {}, const char* SetupWhy = "")
{
    uid_t Uid = geteuid();
    gid_t Gid = getegid();
    if (Uid == 0 && AsOtherUser && !NobodyIds(Uid, Gid, Why))
        return -1;
    const pid_t Child = fork();
    if (Child < 0) {
        Why = std::string("fork failed: ") + std::strerror(errno);
        return -1;
    }
    if (Child == 0) {
        // The network namespace is made first, while the child may still be root.
        if (OwnNetwork && (::unshare(CLONE_NEWNET) != 0 || !LoopbackUp()))
            _exit(NoOwnNetwork);
        if (Setup && !Setup())
            _exit(NoSetup);
        // This is skipped where Setup already left root, as in RunAsIds, or where Uid is 0 because
        // AsOtherUser is false under root.
        if (geteuid() == 0 && Uid != 0 && !BecomeUser(Uid, Gid))
            _exit(NoOtherUser);
        _exit(Body());
    }
    int Status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(Status)) {
        Why = "the child did not exit normally";
        return -1;
    }
    if (WEXITSTATUS(Status) == NoOtherUser) {
        Why = "the child could not become another user";
        return -1;
    }
    if (WEXITSTATUS(Status) == NoSetup) {
        Why = SetupWhy;
        return -1;
    }
    if (WEXITSTATUS(Status) == NoOwnNetwork) {
        Why = "the child could not make a network namespace of its own with its loopback up (that takes root)";
        return -1;
    }
    // Only the low 8 bits of Body's int survive as an exit status.
    return WEXITSTATUS(Status);
}

// What a skipped case gave as its reason: the lines after "...: Skipped".
std::string SkipReason(const QString& Output)
{
    // The lazy, dot-all capture takes the text up to the first "[  SKIPPED ]" line. For example,
    // "t.cpp:9: Skipped\nno acl\n[  SKIPPED ] A.B" yields "no acl".
    static const QRegularExpression Reason(QStringLiteral(": Skipped\n(.*?)\n\\[  SKIPPED \\]"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch Match = Reason.match(Output);
    return Match.hasMatch() ? Match.captured(1).trimmed().toStdString() : std::string("(no reason given)");
}

// The child's output set in by two blanks: its own result lines must not
// read as this case's in the shard's output.
std::string Indented(QString Output)
{
    // For example, "a\nb" becomes "  a\n  b".
    return "  " + Output.replace(QLatin1Char('\n'), QStringLiteral("\n  ")).toStdString();
}

} // namespace

int RunAsOtherUser(const std::function<int()>& Body, std::string& Why)
{
    return RunChild(Body, false, true, Why);
}

int RunAsIds(uid_t Uid, gid_t Gid, const std::vector<gid_t>& Groups, const std::function<int()>& Body,
             std::string& Why)
{
    if (geteuid() != 0) {
        Why = "the tests do not run as root, who alone can become users of the test's choosing";
        return -1;
    }
    // The setgroups call comes first, while the child is still root; after setuid it could not be
    // made.
    return RunChild(Body, false, false, Why, [&] {
        return setgroups(Groups.size(), Groups.data()) == 0 && setgid(Gid) == 0 && setuid(Uid) == 0;
    }, "the child could not become the user and groups asked");
}

std::string AccessMatrix(const std::string& Path, const std::vector<TUser>& Users)
{
    std::string Out;
    for (const TUser& U : Users) {
        std::string Why;
        const int Code = RunAsIds(U.Uid, U.Gid, U.Groups, [&] {
            // Bits 1, 2 and 4 stand for read, write and execute. AT_EACCESS checks with the
            // effective ids that Setup set. A file readable and writable gives 3, written as
            // "name:rw- ".
            return (::faccessat(AT_FDCWD, Path.c_str(), R_OK, AT_EACCESS) == 0 ? 1 : 0)
                   | (::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) == 0 ? 2 : 0)
                   | (::faccessat(AT_FDCWD, Path.c_str(), X_OK, AT_EACCESS) == 0 ? 4 : 0);
        }, Why);
        // A user who cannot be become fails the test here, but the loop goes on to the remaining
        // users.
        EXPECT_GE(Code, 0) << Why;
        Out += std::string(U.Name) + ':' + (Code & 1 ? 'r' : '-') + (Code & 2 ? 'w' : '-') + (Code & 4 ? 'x' : '-') + ' ';
    }
    return Out;
}

bool May(const std::string& Matrix, const TUser& User, char Want)
{
    // The colon keeps a name like "al" from matching inside "alice:".
    const std::string Entry = std::string(User.Name) + ':';
    const std::size_t At = Matrix.find(Entry);
    const std::size_t Place = Want == 'r' ? 0 : Want == 'w' ? 1 : 2;
    // For the matrix "ann:r-x " and Want 'x', Place is 2, and the character at At+4+2 is 'x'.
    return At != std::string::npos && Matrix[At + Entry.size() + Place] == Want;
}

namespace {

// The system's account file Name ("passwd", "group") with Lines added,
// over its own in this child's own mount namespace.
bool AddAccountLines(const char* Name, const std::string& Lines)
{
    const std::string System = std::string("/etc/") + Name;
    // The pid in the name keeps concurrent children from writing to one file.
    const std::string Made = "/tmp/cfg-accounts-" + std::to_string(getpid()) + "-" + Name;
    std::string Text;
    // A missing system file leaves only the added lines.
    if (const int In = ::open(System.c_str(), O_RDONLY | O_CLOEXEC); In >= 0) {
        char Buffer[4096];
        for (ssize_t N; (N = ::read(In, Buffer, sizeof Buffer)) > 0;)
            Text.append(Buffer, std::size_t(N));
        ::close(In);
    }
    if (!Text.empty() && Text.back() != '\n')
        Text += '\n';
    Text += Lines;
    const int Out = ::open(Made.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool Written = Out >= 0 && ::write(Out, Text.data(), Text.size()) == ssize_t(Text.size());
    if (Out >= 0)
        ::close(Out);
    const bool Mounted = Written && ::mount(Made.c_str(), System.c_str(), nullptr, MS_BIND, nullptr) == 0;
    ::unlink(Made.c_str());
    return Mounted;
}

bool KnowAccounts(const TAccounts& Accounts)
{
    std::string Users, Groups;
    for (const TAccount& U : Accounts.Users)
        Users += U.Name + ":x:" + std::to_string(U.Uid) + ":" + std::to_string(U.Gid) + "::/nonexistent:/bin/false\n";
    for (const TGroupAccount& G : Accounts.Groups) {
        std::string Members;
        for (const std::string& M : G.Members)
            Members += (Members.empty() ? "" : ",") + M;
        Groups += G.Name + ":x:" + std::to_string(G.Gid) + ":" + Members + "\n";
    }
    // The bind mounts over /etc are made only after unsharing and making mounts private, so only
    // this child sees the added accounts.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && AddAccountLines("passwd", Users) && AddAccountLines("group", Groups);
}

} // namespace

int RunAsIdsKnown(uid_t Uid, gid_t Gid, const std::vector<gid_t>& Groups, const TAccounts& Accounts,
                  const std::function<int()>& Body, std::string& Why)
{
    if (geteuid() != 0) {
        Why = "the tests do not run as root, who alone can become users of the test's choosing";
        return -1;
    }
    return RunChild(Body, false, false, Why, [&] {
        // The accounts are mounted before setuid, because the mounts need root.
        return KnowAccounts(Accounts) && setgroups(Groups.size(), Groups.data()) == 0 && setgid(Gid) == 0
               && setuid(Uid) == 0;
    }, "the child could not make the accounts of the test's users known, or become the user asked");
}

int RunInOwnNetwork(const std::function<int()>& Body, bool AsOtherUser, std::string& Why)
{
    return RunChild(Body, true, AsOtherUser, Why);
}

void RunCaseAsOtherUser()
{
    uid_t Uid = 0;
    gid_t Gid = 0;
    std::string Why;
    if (!NobodyIds(Uid, Gid, Why))
        GTEST_SKIP() << Why;
    const testing::TestInfo& Case = *testing::UnitTest::GetInstance()->current_test_info();
    // The name "Suite.Case" is used as a gtest filter that selects only this case.
    const QString Name = QStringLiteral("%1.%2").arg(QLatin1String(Case.test_suite_name()), QLatin1String(Case.name()));
    QProcess Child;
    Child.setProcessChannelMode(QProcess::MergedChannels);
    // The modifier runs in the forked process before exec. If switching user fails, it exits with
    // NoOtherUser.
    Child.setChildProcessModifier([Uid, Gid] {
        if (!BecomeUser(Uid, Gid))
            _exit(NoOtherUser);
    });
    // This re-executes the running test binary.
    Child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + Name});
    if (!Child.waitForStarted())
        GTEST_SKIP() << "the user \"nobody\" cannot start this test program here: "
                     << Child.errorString().toStdString();
    // The wait is two minutes. On timeout the child is killed and reaped, so the assertion below
    // sees a crash exit.
    if (!Child.waitForFinished(120000)) {
        Child.kill();
        Child.waitForFinished();
    }
    const QString Output = QString::fromLocal8Bit(Child.readAll());
    // This exit code means the switch to "nobody" failed before exec, so the case is skipped
    // rather than failed.
    if (Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == NoOtherUser)
        GTEST_SKIP() << "the child could not become the user \"nobody\"";
    ASSERT_TRUE(Child.exitStatus() == QProcess::NormalExit && Child.exitCode() == 0)
        << "the case as the user \"nobody\" failed (exit " << Child.exitCode() << "):\n" << Indented(Output);
    // An exit code of 0 can also mean the case skipped itself, which gtest marks with this line.
    if (Output.contains(QStringLiteral("\n[  SKIPPED ] ") + Name))
        GTEST_SKIP() << "as the user \"nobody\": " << SkipReason(Output);
    // The OK line proves the filter selected the case and that it ran.
    ASSERT_TRUE(Output.contains(QStringLiteral("\n[       OK ] ") + Name)) << Indented(Output);
    std::cout << "ran as the user \"nobody\" in a child process of its own\n";
}

int RunOnSmallFileSystem(const std::string& Folder, long Bytes, const std::function<int()>& Body, std::string& Why)
{
    // There is no root check here: without root, MountSmallFileSystem uses a user namespace.
    return RunChild(Body, false, false, Why, [&] { return MountSmallFileSystem(Folder, Bytes); },
                    "the child could not mount a small tmpfs in a mount namespace of its own");
}

int RunOnFileSystemWithoutLists(const std::string& Folder, const std::function<int()>& Body, std::string& Why)
{
    // A ramfs can be mounted only by root, so non-root runs are turned away before forking.
    if (geteuid() != 0) {
        Why = "only root can mount a file system without extended attributes here";
        return -1;
    }
    return RunChild(Body, false, false, Why, [&] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
               && ::mount("ramfs", Folder.c_str(), "ramfs", 0, nullptr) == 0;
    }, "the child could not mount a ramfs in a mount namespace of its own");
}

int RunInOwnPidNamespace(const std::function<int()>& Body, std::string& Why)
{
    // Setup forks the namespace's first process, which then drops to "nobody" and runs Body there.
    return RunChild(Body, false, true, Why, EnterOwnPidNamespace,
                    "the child could not make a PID namespace of its own with its own /proc "
                    "(unshare -p -f --mount-proc; that takes root)");
}

} // namespace testuser
