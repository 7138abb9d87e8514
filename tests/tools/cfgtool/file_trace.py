"""Runs a command under ptrace, its children and threads too, and logs each
call of theirs that may change a file, a folder or the names in one, with
what the kernel reached at the time: for every name the call is given, the
folder that holds its last part and the file it names (device and inode),
resolved in the calling thread's own view (its root, working folder and
descriptors, "/proc/self" as itself) before the call runs; for every
descriptor the file it is open on. Only the calls that may change
something stop the program (a seccomp filter): opens that may write or
make, what makes, links, renames and removes names, what sets a mode,
owner, extended attribute, times or flags, what cuts a file, flock, every
ioctl but the few requests known to change nothing (HARMLESS_IOCTLS), and
io_uring's calls, whose operations no stop shows. The bytes are witnessed
too: the SHA-256 of a regular file an open that may write finds, of the
file a link or rename names anew or an unlink removes (before the call),
and of a file after a cut.
One JSON object a line (Call.record), the first with the identities of
the watched folders and all below them before the run, and the names in
them. The command's
exit is the exit.
Usage: file_trace.py LOG [--watch=FOLDER...] COMMAND [ARG...]"""
import ctypes
import errno
import hashlib
import json
import os
import platform
import signal
import stat
import struct
import sys

AT_FDCWD = -100
AT_SYMLINK_NOFOLLOW, AT_SYMLINK_FOLLOW, AT_EMPTY_PATH = 0x100, 0x400, 0x1000
O_TMPFILE = 0o20000000 | os.O_DIRECTORY
# The open flags that may write or make: others only read.
O_WRITING = os.O_WRONLY | os.O_RDWR | os.O_CREAT | os.O_TRUNC | os.O_APPEND | 0o20000000
# The ioctl requests known to change no file: they read a terminal's or a
# file's state, or set the descriptor's own flags. Every other one stops.
HARMLESS_IOCTLS = {
    0x5401: "TCGETS", 0x5413: "TIOCGWINSZ", 0x540F: "TIOCGPGRP", 0x541B: "FIONREAD", 0x5421: "FIONBIO",
    0x5450: "FIONCLEX", 0x5451: "FIOCLEX", 0x2: "FIGETBSZ", 0x80086601: "FS_IOC_GETFLAGS",
    0x80046601: "FS_IOC32_GETFLAGS", 0x80087601: "FS_IOC_GETVERSION", 0x80047601: "FS_IOC32_GETVERSION",
    0x801c581f: "FS_IOC_FSGETXATTR",
}
# The calls whose first name's regular file is hashed before the call
# (what an open to write finds, what a link or rename names anew, what an
# unlink removes), and those whose descriptor's file is hashed after.
HASHED_BEFORE = {"open", "creat", "openat", "openat2", "link", "linkat", "rename", "renameat", "renameat2",
                 "unlink", "unlinkat"}
HASHED_AFTER = {"ftruncate"}
HASHED_AT_MOST = 64 << 20
PROC_SUPER_MAGIC = 0x9fa0
SYMLINKS_MAX = 40

# x86_64's numbers of the calls read. Per call: its arguments as the log
# gives them: ("at", dirfd, name, follow) a name relative to a descriptor
# (follow: True, False, or an argument's index holding AT_ flags), ("name",
# index, follow) one relative to the working folder, ("fd", index) a
# descriptor, ("int", index) a number (flags, a request); "opens" for a
# call whose result is a new descriptor.
CALLS = {
    2: ("open", [("name", 0, "open"), ("int", 1)]),
    85: ("creat", [("name", 0, True)]),
    257: ("openat", [("at", 0, 1, "open"), ("int", 2)]),
    437: ("openat2", [("at", 0, 1, "open2"), ("how", 2)]),
    304: ("open_by_handle_at", [("fd", 0), ("int", 2)]),
    76: ("truncate", [("name", 0, True)]),
    77: ("ftruncate", [("fd", 0)]),
    285: ("fallocate", [("fd", 0), ("int", 1)]),
    82: ("rename", [("name", 0, False), ("name", 1, False)]),
    264: ("renameat", [("at", 0, 1, False), ("at", 2, 3, False)]),
    316: ("renameat2", [("at", 0, 1, False), ("at", 2, 3, False), ("int", 4)]),
    86: ("link", [("name", 0, False), ("name", 1, False)]),
    265: ("linkat", [("at", 0, 1, ("flag", 4, AT_SYMLINK_FOLLOW)), ("at", 2, 3, False), ("int", 4)]),
    88: ("symlink", [("text", 0), ("name", 1, False)]),
    266: ("symlinkat", [("text", 0), ("at", 1, 2, False)]),
    87: ("unlink", [("name", 0, False)]),
    263: ("unlinkat", [("at", 0, 1, False), ("int", 2)]),
    84: ("rmdir", [("name", 0, False)]),
    83: ("mkdir", [("name", 0, False)]),
    258: ("mkdirat", [("at", 0, 1, False)]),
    133: ("mknod", [("name", 0, False)]),
    259: ("mknodat", [("at", 0, 1, False)]),
    90: ("chmod", [("name", 0, True)]),
    91: ("fchmod", [("fd", 0)]),
    268: ("fchmodat", [("at", 0, 1, True)]),
    452: ("fchmodat2", [("at", 0, 1, ("nofollow", 3))]),
    92: ("chown", [("name", 0, True)]),
    93: ("fchown", [("fd", 0)]),
    94: ("lchown", [("name", 0, False)]),
    260: ("fchownat", [("at", 0, 1, ("nofollow", 4))]),
    188: ("setxattr", [("name", 0, True)]),
    189: ("lsetxattr", [("name", 0, False)]),
    190: ("fsetxattr", [("fd", 0)]),
    197: ("removexattr", [("name", 0, True)]),
    198: ("lremovexattr", [("name", 0, False)]),
    199: ("fremovexattr", [("fd", 0)]),
    463: ("setxattrat", [("at", 0, 1, ("nofollow", 2))]),
    466: ("removexattrat", [("at", 0, 1, ("nofollow", 2))]),
    132: ("utime", [("name", 0, True)]),
    235: ("utimes", [("name", 0, True)]),
    261: ("futimesat", [("at", 0, 1, True)]),
    280: ("utimensat", [("at", 0, 1, ("nofollow", 3))]),
    469: ("file_setattr", [("at", 0, 1, ("nofollow", 4))]),
    16: ("ioctl", [("fd", 0), ("int", 1)]),
    73: ("flock", [("fd", 0), ("int", 1)]),
    425: ("io_uring_setup", [("int", 0)]),
    426: ("io_uring_enter", [("fd", 0), ("int", 1)]),
    427: ("io_uring_register", [("fd", 0), ("int", 1)]),
}
OPENS = {"open", "creat", "openat", "openat2", "open_by_handle_at"}
# The calls that make a name: the file then named is looked up after.
MAKES = {"mkdir", "mkdirat", "mknod", "mknodat", "symlink", "symlinkat"}
AUDIT_ARCH_X86_64 = 0xC000003E
X32_SYSCALL_BIT = 0x40000000

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long
PTRACE_TRACEME, PTRACE_CONT, PTRACE_SYSCALL = 0, 7, 24
PTRACE_SETOPTIONS, PTRACE_GETSIGINFO, PTRACE_GET_SYSCALL_INFO = 0x4200, 0x4202, 0x420e
PTRACE_O_TRACESYSGOOD, PTRACE_O_TRACEFORK, PTRACE_O_TRACEVFORK, PTRACE_O_TRACECLONE = 1, 2, 4, 8
PTRACE_O_TRACEEXEC, PTRACE_O_TRACESECCOMP, PTRACE_O_EXITKILL = 0x10, 0x80, 0x100000
PTRACE_EVENT_EXEC, PTRACE_EVENT_SECCOMP = 4, 7
OP_EXIT = 2


class SyscallInfo(ctypes.Structure):
    _fields_ = [("op", ctypes.c_uint8), ("pad", ctypes.c_uint8 * 3), ("arch", ctypes.c_uint32),
                ("ip", ctypes.c_uint64), ("sp", ctypes.c_uint64), ("nr", ctypes.c_uint64),
                ("args", ctypes.c_uint64 * 6), ("ret_data", ctypes.c_uint32)]


def ptrace(request, tid, addr=0, data=0):
    if libc.ptrace(request, tid, addr, data) == -1:
        raise OSError(ctypes.get_errno(), "ptrace %d on %d" % (request, tid))


def int_argument(value):
    """An int argument (a descriptor) from its register: the low half, signed."""
    value &= 0xffffffff
    return value - (1 << 32) if value >= 1 << 31 else value


# ---------------------------------------------------------------- the filter


def bpf(code, jt, jf, k):
    return struct.pack("=HBBI", code, jt, jf, k & 0xffffffff)


def seccomp_filter():
    """Stops (SECCOMP_RET_TRACE) at the calls of CALLS, at an open or openat
    only when its flags may write or make, at an ioctl only when its request
    is not one of HARMLESS_IOCTLS, and at every call of another ABI, which
    is not read."""
    LD, JEQ, AND, RET = 0x20, 0x15, 0x54, 0x06
    ALLOW, TRACE = 0x7fff0000, 0x7ff00000
    low = lambda index: 16 + 8 * index   # an argument's low word
    prog = [bpf(LD, 0, 0, 4), bpf(JEQ, 1, 0, AUDIT_ARCH_X86_64), bpf(RET, 0, 0, TRACE), bpf(LD, 0, 0, 0),
            bpf(0x45, 0, 1, X32_SYSCALL_BIT), bpf(RET, 0, 0, TRACE)]   # JSET

    def on_argument(nr, index, test):
        # nr: load the argument, test it, trace or allow; else the next.
        body = [bpf(LD, 0, 0, low(index))] + test + [bpf(RET, 0, 0, ALLOW), bpf(RET, 0, 0, TRACE)]
        return [bpf(LD, 0, 0, 0), bpf(JEQ, 0, len(body), nr)] + body

    prog += on_argument(2, 1, [bpf(AND, 0, 0, O_WRITING), bpf(JEQ, 0, 1, 0)])
    prog += on_argument(257, 2, [bpf(AND, 0, 0, O_WRITING), bpf(JEQ, 0, 1, 0)])
    harmless = sorted(HARMLESS_IOCTLS)
    # A harmless request jumps to the ALLOW after the tests, any other falls on to the TRACE after it.
    prog += on_argument(16, 1, [bpf(JEQ, len(harmless) - i, 0, k) for i, k in enumerate(harmless)]
                        + [bpf(0x05, 0, 0, 1)])   # JA over the ALLOW
    prog.append(bpf(LD, 0, 0, 0))
    rest = [nr for nr in CALLS if nr not in (2, 257, 16)]
    for i, nr in enumerate(rest):
        prog.append(bpf(JEQ, len(rest) - i, 0, nr))
    prog += [bpf(RET, 0, 0, ALLOW), bpf(RET, 0, 0, TRACE)]
    return b"".join(prog)


def install_filter():
    code = seccomp_filter()
    buffer = ctypes.create_string_buffer(code, len(code))
    fprog = struct.pack("=HxxxxxxQ", len(code) // 8, ctypes.addressof(buffer))
    PR_SET_NO_NEW_PRIVS, SYS_SECCOMP, SECCOMP_SET_MODE_FILTER = 38, 317, 1
    if libc.syscall(SYS_SECCOMP, SECCOMP_SET_MODE_FILTER, 0, ctypes.c_char_p(fprog)) != 0:
        # Without CAP_SYS_ADMIN a filter needs no new privileges.
        libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0)
        if libc.syscall(SYS_SECCOMP, SECCOMP_SET_MODE_FILTER, 0, ctypes.c_char_p(fprog)) != 0:
            raise OSError(ctypes.get_errno(), "seccomp")


# ---------------------------------------------------------------- names


def identity(st):
    return "%d:%d" % (st.st_dev, st.st_ino)


def kind(st):
    return {stat.S_IFREG: "f", stat.S_IFDIR: "d", stat.S_IFLNK: "l", stat.S_IFIFO: "p", stat.S_IFSOCK: "s",
            stat.S_IFCHR: "c", stat.S_IFBLK: "b"}.get(stat.S_IFMT(st.st_mode), "?")


def text(raw):
    return raw.decode("utf-8", "surrogateescape")


class Fstatfs(ctypes.Structure):
    _fields_ = [("f_type", ctypes.c_long), ("rest", ctypes.c_long * 15)]


def sha256_of(opener):
    """The SHA-256 (hex) of the regular file opener() opens to read, None
    where it cannot be opened or is too large to hash."""
    try:
        fd = opener()
    except OSError:
        return None
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode) or os.fstat(fd).st_size > HASHED_AT_MOST:
            return None
        digest = hashlib.sha256()
        while True:
            chunk = os.read(fd, 1 << 20)
            if not chunk:
                return digest.hexdigest()
            digest.update(chunk)
    except OSError:
        return None
    finally:
        os.close(fd)


READ_ONLY = os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY


def sha256_at(folder, part):
    """The SHA-256 of the file part names in the folder open as folder, or
    of the object folder itself is open on (O_PATH) where part is None."""
    if part is None:
        return sha256_of(lambda: os.open("/proc/self/fd/%d" % folder, READ_ONLY))
    return sha256_of(lambda: os.open(part, READ_ONLY | os.O_NOFOLLOW, dir_fd=folder))


def in_procfs(fd):
    buf = Fstatfs()
    return libc.fstatfs(fd, ctypes.byref(buf)) == 0 and buf.f_type == PROC_SUPER_MAGIC


class Thread:
    """What a thread's names are resolved against: its root, working folder
    and descriptors, reached through /proc."""

    def __init__(self, tid, tgid):
        self.tid, self.tgid = tid, tgid
        self.proc = "/proc/%d" % tid

    def read_string(self, address, limit=4096):
        if not address:
            return None
        out = b""
        with open(self.proc + "/mem", "rb", buffering=0) as mem:
            while len(out) < limit:
                mem.seek(address + len(out))
                chunk = mem.read(4096 - (address + len(out)) % 4096)
                if not chunk:
                    break
                end = chunk.find(b"\0")
                if end >= 0:
                    return out + chunk[:end]
                out += chunk
        return out

    def read_bytes(self, address, size):
        with open(self.proc + "/mem", "rb", buffering=0) as mem:
            mem.seek(address)
            return mem.read(size)

    def base(self, dirfd, name):
        """A descriptor (O_PATH) of where name starts: the root, the working
        folder or the folder dirfd is open on."""
        where = "root" if name.startswith(b"/") else "cwd" if dirfd == AT_FDCWD else "fd/%d" % dirfd
        return os.open("%s/%s" % (self.proc, where), os.O_PATH)

    def proc_self(self, component):
        """What "self" and "thread-self" of /proc stand for in this thread."""
        return {b"self": b"%d" % self.tgid, b"thread-self": b"%d/task/%d" % (self.tgid, self.tid)}.get(component)

    def resolve(self, dirfd, name, follow):
        """The name's last part, the folder (a descriptor, kept open) that
        holds it and the file it names (stat, None when missing), as the
        kernel walks it now: links followed, the last one only with follow.
        Raises OSError as the walk fails."""
        cur = self.base(dirfd, name)
        parts = name.split(b"/")
        links = 0
        try:
            while True:
                while parts and parts[0] in (b"", b"."):
                    parts.pop(0)
                if not parts:
                    return cur, b".", os.fstat(cur)
                part = parts.pop(0)
                last = not any(p not in (b"", b".") for p in parts)
                if part == b"..":
                    nxt = os.open(b"..", os.O_PATH, dir_fd=cur) if not self.at_root(cur) else os.dup(cur)
                    os.close(cur)
                    cur = nxt
                    if last:
                        return cur, b".", os.fstat(cur)
                    continue
                try:
                    st = os.stat(part, dir_fd=cur, follow_symlinks=False)
                except FileNotFoundError:
                    if last:
                        return cur, part, None
                    raise
                if stat.S_ISLNK(st.st_mode) and (not last or follow):
                    links += 1
                    if links > SYMLINKS_MAX:
                        raise OSError(errno.ELOOP, "too many links")
                    target = self.link_target(cur, part)
                    if target is None:   # a magic link of /proc: its object itself
                        nxt = os.open(part, os.O_PATH, dir_fd=cur)
                        if last:
                            return nxt, None, os.fstat(nxt)
                        os.close(cur)
                        cur = nxt
                        continue
                    if target.startswith(b"/"):
                        os.close(cur)
                        cur = self.base(AT_FDCWD, b"/")
                    parts = target.split(b"/") + parts
                    continue
                if last:
                    return cur, part, st
                nxt = os.open(part, os.O_PATH | os.O_NOFOLLOW | os.O_DIRECTORY, dir_fd=cur)
                os.close(cur)
                cur = nxt
        except BaseException:
            os.close(cur)
            raise

    def at_root(self, fd):
        here, root = os.fstat(fd), os.stat(self.proc + "/root")
        return (here.st_dev, here.st_ino) == (root.st_dev, root.st_ino)

    def link_target(self, folder, part):
        """The text a link leads to, or None for a magic link of /proc
        (a descriptor's, the working folder's), which leads to its object,
        not to a name."""
        if in_procfs(folder):
            own = self.proc_self(part) if os.fstat(folder).st_ino == 1 else None
            if own is not None:
                return own
            target = os.readlink(part, dir_fd=folder)
            return None if target.startswith(b"/") or b":" in target else target
        return os.readlink(part, dir_fd=folder)

    def fd_sha256(self, fd):
        return sha256_of(lambda: os.open("%s/fd/%d" % (self.proc, fd), READ_ONLY))

    def fd_object(self, fd):
        """A descriptor's file (or the working folder's, AT_FDCWD)."""
        where = "%s/%s" % (self.proc, "cwd" if fd == AT_FDCWD else "fd/%d" % fd)
        try:
            st = os.stat(where)
            return {"fd": fd, "id": identity(st), "kind": kind(st), "path": os.readlink(where)}
        except OSError as e:
            return {"fd": fd, "error": errno.errorcode.get(e.errno, str(e.errno))}


# ---------------------------------------------------------------- calls


class Call:
    """One call of a thread between its stop before the kernel runs it and
    the one after."""

    def __init__(self, thread, nr, args):
        self.thread, self.args = thread, [int(a) for a in args]
        self.name, self.shape = CALLS[nr]
        self.record = {"pid": thread.tgid, "tid": thread.tid, "call": self.name, "names": [], "fds": [],
                       "ints": []}
        self.held = []   # (the folder's descriptor, the last part) of each name, to look at after

    def follows(self, follow):
        if follow == "open":
            return not self.args[1 if self.name == "open" else 2] & os.O_NOFOLLOW
        if isinstance(follow, tuple):
            flags = self.args[follow[1]]
            return bool(flags & follow[2]) if follow[0] == "flag" else not flags & AT_SYMLINK_NOFOLLOW
        return follow

    def before(self):
        for role in self.shape:
            getattr(self, "take_" + role[0])(*role[1:])

    def take_int(self, index):
        # An int of the call: the register's upper half is not the caller's.
        self.record["ints"].append(self.args[index] & 0xffffffff)

    def take_fd(self, index):
        self.record["fds"].append(self.thread.fd_object(int_argument(self.args[index])))

    def take_text(self, index):
        self.record["target"] = text(self.thread.read_string(self.args[index]) or b"")

    def take_how(self, index):
        flags, mode, resolve = struct.unpack("=QQQ", self.thread.read_bytes(self.args[index], 24))
        self.record["ints"].append(flags)
        self.record["resolve"] = resolve

    def take_name(self, index, follow):
        self.take_at(None, index, follow)

    def take_at(self, dir_index, index, follow):
        dirfd = AT_FDCWD if dir_index is None else int_argument(self.args[dir_index])
        if follow == "open2":
            flags = struct.unpack("=Q", self.thread.read_bytes(self.args[index + 1], 8))[0]
            follow = not flags & os.O_NOFOLLOW
        raw = self.thread.read_string(self.args[index])
        entry = {"path": text(raw) if raw is not None else None}
        hashed = self.name in HASHED_BEFORE and not self.record["names"]
        if not raw:
            # No name, or an empty one (AT_EMPTY_PATH): the descriptor itself.
            entry.update(self.thread.fd_object(dirfd))
            if hashed and entry.get("kind") == "f":
                entry["sha"] = self.thread.fd_sha256(dirfd)
            self.record["names"].append(entry)
            self.held.append(None)
            return
        try:
            folder, part, st = self.thread.resolve(dirfd, raw, self.follows(follow))
        except OSError as e:
            entry["error"] = errno.errorcode.get(e.errno, str(e.errno))
            self.record["names"].append(entry)
            self.held.append(None)
            return
        entry["dir"] = identity(os.fstat(folder)) if part not in (None, b".") else None
        entry["name"] = text(part) if part is not None else None
        if st is not None:
            entry["id"], entry["kind"], entry["links"] = identity(st), kind(st), st.st_nlink
            if hashed and stat.S_ISREG(st.st_mode):
                entry["sha"] = sha256_at(folder, part)
        self.record["names"].append(entry)
        self.held.append((folder, part))

    def after(self, rval, is_error):
        self.record["result"] = None if is_error else rval
        self.record["error"] = errno.errorcode.get(-rval, str(-rval)) if is_error else None
        if not is_error and self.name in OPENS:
            self.record["opened"] = self.thread.fd_object(rval)
        if not is_error and self.name in HASHED_AFTER:
            self.record["sha_after"] = self.thread.fd_sha256(int_argument(self.args[0]))
        if not is_error and self.name in MAKES:
            held = self.held[-1]
            if held and held[1] not in (None, b"."):
                try:
                    st = os.stat(held[1], dir_fd=held[0], follow_symlinks=False)
                    self.record["made"] = {"id": identity(st), "kind": kind(st)}
                except OSError:
                    pass
        self.close()
        return self.record

    def close(self):
        for held in self.held:
            if held:
                os.close(held[0])
        self.held = []


# ---------------------------------------------------------------- tracing


def tgid_of(tid):
    try:
        with open("/proc/%d/status" % tid) as f:
            for line in f:
                if line.startswith("Tgid:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return tid


def start(command):
    pid = os.fork()
    if pid == 0:
        try:
            ptrace(PTRACE_TRACEME, 0)
            os.kill(os.getpid(), signal.SIGSTOP)
            install_filter()
            os.execvp(command[0], command)
        except OSError as e:
            os.write(2, ("file_trace: %s: %s\n" % (command[0], e)).encode())
        os._exit(127)
    return pid


def trace(log, command):
    """Runs command traced, writing log; its exit status (os.waitstatus)."""
    child = start(command)
    known, pending, threads = set(), {}, {}
    status_of_child = None
    options = (PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK | PTRACE_O_TRACECLONE
               | PTRACE_O_TRACEEXEC | PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL)
    info = SyscallInfo()
    while True:
        try:
            tid, status = os.waitpid(-1, 0x40000000)   # __WALL
        except ChildProcessError:
            break
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            known.discard(tid)
            threads.pop(tid, None)
            call = pending.pop(tid, None)
            if call:
                call.close()
                # Ended inside the call, which may have acted.
                log.write(json.dumps(dict(call.record, result=None, error=None, unfinished=True)) + "\n")
            if tid == child:
                status_of_child = status
            continue
        sig, event = os.WSTOPSIG(status), status >> 16
        deliver = 0
        if tid not in known:
            known.add(tid)
            if tid == child:
                ptrace(PTRACE_SETOPTIONS, tid, 0, options)
            if sig == signal.SIGSTOP:
                ptrace(PTRACE_CONT, tid)
                continue
        thread = threads.get(tid)
        if thread is None:
            thread = threads[tid] = Thread(tid, tgid_of(tid))
        if event == PTRACE_EVENT_SECCOMP:
            libc.ptrace(PTRACE_GET_SYSCALL_INFO, tid, ctypes.sizeof(info), ctypes.byref(info))
            if info.arch != AUDIT_ARCH_X86_64 or info.nr & X32_SYSCALL_BIT or info.nr not in CALLS:
                log.write(json.dumps({"pid": thread.tgid, "tid": tid, "call": "unread", "number": info.nr,
                                      "arch": info.arch}) + "\n")
            else:
                call = Call(thread, info.nr, info.args)
                try:
                    call.before()
                except OSError as e:   # the thread is gone or its memory unreadable
                    call.record["unread"] = str(e)
                pending[tid] = call
        elif sig == signal.SIGTRAP | 0x80:
            libc.ptrace(PTRACE_GET_SYSCALL_INFO, tid, ctypes.sizeof(info), ctypes.byref(info))
            call = pending.pop(tid, None)
            if call and info.op == OP_EXIT:
                rval = ctypes.c_int64.from_buffer(info, SyscallInfo.nr.offset).value
                is_error = ctypes.c_uint8.from_buffer(info, SyscallInfo.nr.offset + 8).value
                log.write(json.dumps(call.after(rval, is_error)) + "\n")
        elif event:
            if event == PTRACE_EVENT_EXEC:   # a thread other than the leader takes its id
                threads.pop(tid, None)
        else:
            # A signal to deliver; none at a group stop (no siginfo).
            siginfo = ctypes.create_string_buffer(128)
            if libc.ptrace(PTRACE_GETSIGINFO, tid, 0, siginfo) == 0:
                deliver = sig
        try:
            # A thread inside a call read stops again after it.
            ptrace(PTRACE_SYSCALL if tid in pending else PTRACE_CONT, tid, 0, deliver)
        except OSError as e:
            if e.errno != errno.ESRCH:
                raise
    return status_of_child


def tree(folders, names=None):
    """The identities of the folders and of every entry below them (links
    not followed): the folders', and all. names, when given, takes each
    entry's [folder, name, identity]."""
    tops, ids = [], set()
    for top in folders:
        if not os.path.lexists(top):
            continue
        tops.append(identity(os.lstat(top)))
        ids.add(tops[-1])
        for folder, dirs, files in os.walk(top):
            held = identity(os.lstat(folder))
            for name in dirs + files:
                entry = identity(os.lstat(os.path.join(folder, name)))
                ids.add(entry)
                if names is not None:
                    names.append([held, text(os.fsencode(name)), entry])
    return tops, ids


def main():
    command, watched = sys.argv[2:], []
    while command and command[0].startswith("--watch="):
        watched.append(command.pop(0)[len("--watch="):])
    if len(sys.argv) < 3 or not command:
        sys.exit("usage: file_trace.py LOG [--watch=FOLDER...] COMMAND [ARG...]")
    if platform.machine() != "x86_64":
        sys.exit("file_trace.py: the calls are read on x86_64 only")
    with open(sys.argv[1], "w", encoding="utf-8") as log:
        names = []
        tops, ids = tree(watched, names)
        log.write(json.dumps({"call": "watched", "tops": tops, "ids": sorted(ids), "names": names}) + "\n")
        status = trace(log, command)
    if status is None:
        sys.exit(125)
    if os.WIFSIGNALED(status):
        sig = os.WTERMSIG(status)
        signal.signal(sig, signal.SIG_DFL)
        os.kill(os.getpid(), sig)
    sys.exit(os.WEXITSTATUS(status))


if __name__ == "__main__":
    main()
