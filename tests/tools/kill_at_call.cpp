// Runs a program and kills it (SIGKILL) as one of its threads enters the
// Nth call of one system call, before the call runs:
//   kill_at_call CALL N LOG PROGRAM ARGS...
// A seccomp filter hands the program's calls of CALL, and no others, to
// this program, which counts them by thread as strace's "when=N" does; LOG
// gets a line "TID CALL" for each. Ends with the program's exit status,
// 128 and the signal's number when a signal ended it, 125 when the filter
// cannot be set here (unknown call, no seccomp).
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr int Unusable = 125;

#if defined(__x86_64__)
constexpr unsigned NativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned NativeArch = AUDIT_ARCH_AARCH64;
#else
#error "the native system call set of this machine is not known here"
#endif

// The calls the fault tests kill at.
long CallNumber(std::string_view Name)
{
    static const struct {
        std::string_view Name;
        long Number;
    } Calls[] = {
        {"openat", SYS_openat}, {"write", SYS_write},       {"fsync", SYS_fsync},     {"fdatasync", SYS_fdatasync},
        {"renameat", SYS_renameat}, {"renameat2", SYS_renameat2}, {"linkat", SYS_linkat}, {"mkdirat", SYS_mkdirat},
        {"fchmod", SYS_fchmod}, {"unlinkat", SYS_unlinkat}, {"pwrite64", SYS_pwrite64}, {"ftruncate", SYS_ftruncate},
#ifdef SYS_rename
        {"rename", SYS_rename}, {"link", SYS_link},         {"mkdir", SYS_mkdir},     {"unlink", SYS_unlink},
#endif
    };
    for (const auto& C : Calls)
        if (C.Name == Name)
            return C.Number;
    return -1;
}

// Hands this process's calls of Number (and those of what it executes)
// to a listener: its descriptor, -1 when seccomp refuses.
int HandOverCalls(long Number)
{
    sock_filter Filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NativeArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(Number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog Program{static_cast<unsigned short>(sizeof Filter / sizeof Filter[0]), Filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return -1;
    return static_cast<int>(syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &Program));
}

// A message of one byte carrying one descriptor.
struct TDescriptorMessage {
    char Byte = 0;
    iovec Data{&Byte, 1};
    alignas(cmsghdr) char Control[CMSG_SPACE(sizeof(int))] = {};
    msghdr Message{};

    TDescriptorMessage()
    {
        Message.msg_iov = &Data;
        Message.msg_iovlen = 1;
        Message.msg_control = Control;
        Message.msg_controllen = sizeof Control;
    }
    TDescriptorMessage(const TDescriptorMessage&) = delete;
};

void SendDescriptor(int Socket, int Descriptor)
{
    TDescriptorMessage M;
    cmsghdr* Header = CMSG_FIRSTHDR(&M.Message);
    Header->cmsg_level = SOL_SOCKET;
    Header->cmsg_type = SCM_RIGHTS;
    Header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(Header), &Descriptor, sizeof(int));
    sendmsg(Socket, &M.Message, 0);
}

// The descriptor the child sent; -1 when it sent none.
int ReceiveDescriptor(int Socket)
{
    TDescriptorMessage M;
    if (recvmsg(Socket, &M.Message, 0) <= 0)
        return -1;
    const cmsghdr* Header = CMSG_FIRSTHDR(&M.Message);
    if (!Header || Header->cmsg_type != SCM_RIGHTS)
        return -1;
    int Descriptor = -1;
    std::memcpy(&Descriptor, CMSG_DATA(Header), sizeof(int));
    return Descriptor;
}

// Lets every call of the filter run but the Nth of a thread, at which it
// kills Child; returns once Child has ended (the filter's notice of
// that comes only once it is reaped).
void Serve(int Listener, pid_t Child, int N, const char* Call, FILE* Log)
{
    seccomp_notif_sizes Sizes{};
    if (syscall(SYS_seccomp, SECCOMP_GET_NOTIF_SIZES, 0, &Sizes) != 0)
        return;
    std::vector<char> RequestBytes(std::max<std::size_t>(Sizes.seccomp_notif, sizeof(seccomp_notif)));
    std::vector<char> ResponseBytes(std::max<std::size_t>(Sizes.seccomp_notif_resp, sizeof(seccomp_notif_resp)));
    auto* Request = reinterpret_cast<seccomp_notif*>(RequestBytes.data());
    auto* Response = reinterpret_cast<seccomp_notif_resp*>(ResponseBytes.data());
    const int ChildEnded = static_cast<int>(syscall(SYS_pidfd_open, Child, 0));
    std::map<pid_t, int> Count;
    for (;;) {
        pollfd Wait[2] = {{Listener, POLLIN, 0}, {ChildEnded, POLLIN, 0}};
        if (poll(Wait, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (!(Wait[0].revents & POLLIN))
            return;
        std::memset(Request, 0, RequestBytes.size());
        if (ioctl(Listener, SECCOMP_IOCTL_NOTIF_RECV, Request) != 0)
            continue;
        std::fprintf(Log, "%d %s\n", static_cast<int>(Request->pid), Call);
        if (++Count[static_cast<pid_t>(Request->pid)] == N) {
            kill(Child, SIGKILL);
            continue;
        }
        std::memset(Response, 0, ResponseBytes.size());
        Response->id = Request->id;
        Response->flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ioctl(Listener, SECCOMP_IOCTL_NOTIF_SEND, Response);
    }
}

}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: kill_at_call CALL N LOG PROGRAM ARGS...\n");
        return 2;
    }
    const long Number = CallNumber(argv[1]);
    const int N = std::atoi(argv[2]);
    FILE* Log = std::fopen(argv[3], "w");
    int Sockets[2];
    if (Number < 0 || N < 1 || !Log || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Sockets) != 0)
        return Unusable;
    const pid_t Child = fork();
    if (Child < 0)
        return Unusable;
    if (Child == 0) {
        close(Sockets[0]);
        const int Listener = HandOverCalls(Number);
        if (Listener < 0)
            _exit(Unusable);
        SendDescriptor(Sockets[1], Listener);
        close(Listener);
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    close(Sockets[1]);
    const int Listener = ReceiveDescriptor(Sockets[0]);
    close(Sockets[0]);
    if (Listener >= 0)
        Serve(Listener, Child, N, argv[1], Log);
    std::fclose(Log);
    int Status = 0;
    while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : WEXITSTATUS(Status);
}
