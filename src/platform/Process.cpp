/*
 * Starts child programs with posix_spawn, waits for them, runs a program to collect its output,
 * and opens URLs. A TProcessHandle holds the child's pid, whether its exit has been collected, and
 * its exit code. WaitForExit and Release both rely on these fields: a child dropped before it has
 * been collected goes to a detached reaper thread. RunProgram spawns into a process group of its
 * own. It sends stdout and stderr into one non-blocking pipe and polls the pipe and waitpid until
 * the child exits or the deadline passes.
 */
#include "platform/Process.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// Turns a wait status into one number: a normal exit gives its own code, and a death by signal
// gives 128 plus the signal (SIGKILL, 9, gives 137). Any other status gives -1.
int ProcessExitCodeOf(int Status)
{
    if (WIFEXITED(Status))
        return WEXITSTATUS(Status);
    if (WIFSIGNALED(Status))
        return 128 + WTERMSIG(Status);
    return -1;
}

// Collects a child that outlived its handle as soon as it ends.
void ProcessHandToReaper(pid_t Pid)
{
    // The detached thread blocks in waitpid so the ended child does not linger as a zombie,
    // retrying only when interrupted.
    std::thread([Pid] {
        int status = 0;
        while (::waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

TProcessHandle::~TProcessHandle()
{
    Release();
}

// The moved-from handle is left with pid 0, so its destructor's Release hands no child to the
// reaper.
TProcessHandle::TProcessHandle(TProcessHandle&& Other) noexcept
    : FPid(Other.FPid), FExited(Other.FExited), FExitCode(Other.FExitCode), FStartError(std::move(Other.FStartError))
{
    Other.FPid = 0;
    Other.FExited = false;
}

TProcessHandle& TProcessHandle::operator=(TProcessHandle&& Other) noexcept
{
    // Without this check, Release would reset FPid to 0 before it is copied back, and the handle
    // would lose its own child.
    if (this != &Other) {
        Release();
        FPid = Other.FPid;
        FExited = Other.FExited;
        FExitCode = Other.FExitCode;
        FStartError = std::move(Other.FStartError);
        Other.FPid = 0;
        Other.FExited = false;
    }
    return *this;
}

// Only a started child whose exit is still uncollected needs the reaper.
void TProcessHandle::Release()
{
    if (FPid > 0 && !FExited)
        ProcessHandToReaper(FPid);
    FPid = 0;
}

namespace {

// The arguments as the call takes them: Program first.
class TSpawnArgs {
public:
    // Argv points into FArgs, so this object must outlive the spawn call. The list ends with a
    // null pointer, as exec requires.
    TSpawnArgs(const QByteArray& Path, const QStringList& Args)
    {
        FArgs.push_back(Path);
        for (const QString& a : Args)
            FArgs.push_back(a.toLocal8Bit());
        for (QByteArray& a : FArgs)
            FArgv.push_back(a.data());
        FArgv.push_back(nullptr);
    }
    char* const* Argv() { return FArgv.data(); }

private:
    std::vector<QByteArray> FArgs;
    std::vector<char*> FArgv;
};

// The child's attributes: default signal handling and nothing blocked,
// whatever this process has set up for itself; Flags added.
class TSpawnAttributes {
public:
    // The child gets an empty signal mask and default handling for every signal. Flags is added to
    // the two flags that make these settings apply.
    explicit TSpawnAttributes(short Flags)
    {
        posix_spawnattr_init(&FAttr);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&FAttr, &none);
        posix_spawnattr_setsigdefault(&FAttr, &all);
        posix_spawnattr_setflags(&FAttr, short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | Flags));
        posix_spawn_file_actions_init(&FActions);
    }
    ~TSpawnAttributes()
    {
        posix_spawn_file_actions_destroy(&FActions);
        posix_spawnattr_destroy(&FAttr);
    }
    TSpawnAttributes(const TSpawnAttributes&) = delete;
    TSpawnAttributes& operator=(const TSpawnAttributes&) = delete;

    posix_spawnattr_t* Attr() { return &FAttr; }
    posix_spawn_file_actions_t* Actions() { return &FActions; }

private:
    posix_spawnattr_t FAttr;
    posix_spawn_file_actions_t FActions;
};

// For example: Cannot start "x": No such file or directory.
String ProcessStartError(const String& Program, int Err)
{
    return QStringLiteral("Cannot start \"%1\": %2").arg(Program, QString::fromLocal8Bit(std::strerror(Err)));
}

} // namespace

// Hidden starts the child in a new session and points its three standard streams at /dev/null. An
// empty path fails with ENOENT without spawning, and FPid is set only on success.
TProcessHandle StartProcess(const String& Program, const QStringList& Args, bool Hidden)
{
    TProcessHandle handle;
    const QByteArray path = QFile::encodeName(Program);
    TSpawnArgs args(path, Args);
    TSpawnAttributes spawn(Hidden ? POSIX_SPAWN_SETSID : 0);
    if (Hidden) {
        posix_spawn_file_actions_addopen(spawn.Actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(spawn.Actions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(spawn.Actions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }

    pid_t pid = 0;
    // The exec failure of the child comes back as the error of the call.
    const int rc = path.isEmpty() ? ENOENT
                                  : ::posix_spawn(&pid, path.constData(), spawn.Actions(), spawn.Attr(), args.Argv(), environ);
    if (rc != 0) {
        handle.FStartError = ProcessStartError(Program, rc);
        return handle;
    }
    handle.FPid = pid;
    return handle;
}

// Polls with WNOHANG every ProcessPollIntervalMs and calls OnPoll between polls. False means the
// timeout ran out while the handle is still uncollected, so a later call can go on waiting. True
// means the exit is recorded.
bool WaitForExit(TProcessHandle& Handle, int TimeoutMs, const std::function<void()>& OnPoll)
{
    using Clock = std::chrono::steady_clock;
    if (!Handle.Started())
        return false;
    const Clock::time_point start = Clock::now();
    while (!Handle.FExited) {
        int status = 0;
        const pid_t rc = ::waitpid(Handle.FPid, &status, WNOHANG);
        if (rc == Handle.FPid) {
            Handle.FExited = true;
            Handle.FExitCode = ProcessExitCodeOf(status);
            break;
        }
        if (rc < 0 && errno != EINTR) {
            // Not our child any more (collected elsewhere): its code is lost.
            Handle.FExited = true;
            Handle.FExitCode = -1;
            break;
        }
        // The clock is checked after a poll, so a TimeoutMs of 0 still looks once for an exit.
        if (Clock::now() - start >= std::chrono::milliseconds(TimeoutMs))
            return false;
        if (OnPoll)
            OnPoll();
        std::this_thread::sleep_for(std::chrono::milliseconds(ProcessPollIntervalMs));
    }
    return true;
}

namespace {

// Bytes beyond this are still read and then dropped, so a chatty child never stalls on a full
// pipe.
constexpr qsizetype ProgramOutputLimit = 64 * 1024;

// This process's environment with the entries of Env in place of those of
// the same names.
std::vector<QByteArray> ProgramEnvironment(const QStringList& Env)
{
    std::vector<QByteArray> result;
    QList<QByteArray> names;
    for (const QString& e : Env)
        names << e.toLocal8Bit().split('=').first() + '=';
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        if (std::none_of(names.begin(), names.end(), [&](const QByteArray& n) { return entry.startsWith(n); }))
            result.push_back(entry);
    }
    for (const QString& e : Env)
        result.push_back(e.toLocal8Bit());
    return result;
}

// Reads what is there without blocking; false at the end of the stream.
bool ReadAvailable(int Fd, QByteArray& Into)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(Fd, buffer, sizeof buffer);
        if (n > 0) {
            // Appends only up to the limit: with 65000 bytes held and 4096 read, 536 are kept.
            Into.append(buffer, std::min<qsizetype>(n, std::max<qsizetype>(0, ProgramOutputLimit - Into.size())));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means the pipe is empty but still open. A zero read (end of stream) or any other
        // error ends the watch.
        return n < 0 && errno == EAGAIN;
    }
}

} // namespace

TProgramRun RunProgram(const String& Program, const QStringList& Args, int TimeoutMs, const QStringList& Env)
{
    using Clock = std::chrono::steady_clock;
    TProgramRun run;
    const QByteArray path = QFile::encodeName(Program);
    int pipeFds[2];
    // Both ends are close-on-exec, so the child keeps only the dup2 copies, which do not carry
    // that flag. Non-blocking lets ReadAvailable drain the pipe without waiting.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        run.StartError = ProcessStartError(Program, errno);
        return run;
    }
    TSpawnArgs args(path, Args);
    std::vector<QByteArray> envEntries = ProgramEnvironment(Env);
    std::vector<char*> envp;
    for (QByteArray& e : envEntries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // A group of its own, so a kill reaches what it started too.
    TSpawnAttributes spawn(POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(spawn.Attr(), 0);
    posix_spawn_file_actions_addopen(spawn.Actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(spawn.Actions(), pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(spawn.Actions(), pipeFds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int rc = path.isEmpty() ? ENOENT
                                  : ::posix_spawn(&pid, path.constData(), spawn.Actions(), spawn.Attr(), args.Argv(), envp.data());
    ::close(pipeFds[1]);
    // The parent's write end is already closed, so the read end reaches its end once the child and
    // everything it started have closed theirs.
    if (rc != 0) {
        ::close(pipeFds[0]);
        run.StartError = ProcessStartError(Program, rc);
        return run;
    }

    // A negative timeout counts as zero.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
    bool open = true;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.ExitCode = ProcessExitCodeOf(status);
            break;
        }
        // A waitpid error other than EINTR ends the wait with ExitCode left as TProgramRun sets
        // it.
        if (done < 0 && errno != EINTR)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Once the deadline passes, signalling -pid kills the whole group, and the blocking
        // waitpid then collects the child.
        if (left <= 0) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            run.TimedOut = true;
            break;
        }
        // The stream is watched until it ends, then the end of the child.
        pollfd pfd{open ? pipeFds[0] : -1, POLLIN, 0};
        ::poll(&pfd, 1, int(std::min<decltype(left)>(left, ProcessPollIntervalMs)));
        // Once the stream has ended, pfd holds -1 and poll only sleeps out the interval.
        if (open)
            open = ReadAvailable(pipeFds[0], run.Output);
    }
    // Takes in what the child wrote before it exited but the loop had not yet read.
    if (open)
        ReadAvailable(pipeFds[0], run.Output);
    ::close(pipeFds[0]);
    return run;
}

bool OpenURL(const String& Url)
{
    // A blank string, an invalid URL, or one with no scheme (a bare path, say) is refused before
    // the desktop service is asked.
    const QUrl url(Url.trimmed(), QUrl::StrictMode);
    if (Url.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
