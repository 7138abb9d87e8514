"""The rule against writers of their own, read where the kernel sees it: a
program run under strace (traced() gives the command's prefix) changes a
user's path only by the save layer's steps. violations() reads the log and
names every other change of a path under the folders watched:

- a path opened for writing or truncated (an unnamed temporary file opened
  in its folder is the layer's), but for the append path (O_APPEND, not
  waiting, neither made nor cut) where the writer appends, and for the
  layer's write in place (read and write, neither made nor cut when
  opened), which may cut the file only once the same run made the backup
  copy of its old bytes beside it ("<name>.~<16 hex digits>.backup");
- a path renamed over from anything but the layer's own temporary of that
  name in the same folder ("<name>.~tmp-" and twelve letters or digits, a
  staged copy "<name>.~<16 hex digits>.staged"), or renamed away;
- a path linked to (made by a link), a symbolic link or a FIFO made;
- a path unlinked, or a folder removed;
- chmod, chown, an extended attribute (the access lists) or the times of a
  path changed other than on the layer's temporary before it is renamed;
- the configuration's lock file (".configuration.lock") touched only as the
  lock does: opened to read and write (made when missing), its mode set,
  cut and written, removed.

Paths of the temporary shape, what lies in a folder of that shape, and a
file the layer made unnamed are the layer's own. EXEMPT names the changes
a writer makes by design, with why."""
import os
import re

# The calls that change a file or its attributes (chdir for relative names).
CALLS = ("open,openat,openat2,creat,truncate,ftruncate,fallocate,rename,renameat,renameat2,link,linkat,"
         "symlink,symlinkat,unlink,unlinkat,rmdir,mkdir,mkdirat,mknod,mknodat,chmod,fchmod,fchmodat,chown,"
         "fchown,lchown,fchownat,setxattr,lsetxattr,fsetxattr,removexattr,lremovexattr,fremovexattr,utime,"
         "utimes,utimensat,futimesat,chdir,fchdir")

LOCK_FILE = ".configuration.lock"

# (writer, call, old name, new name): why. The IO-Link window sets a
# configuration it cannot read aside under a name of its own, never over a
# file (RENAME_NOREPLACE), and writes a new one.
EXEMPT = {
    ("iolink-ok", "rename away", "IOLink_SetAccess.xml", "IOLink_SetAccess.unreadable.xml"):
        "an unreadable IO-Link configuration set aside, never over a file",
}

# The calls that change what they name, each but its own way: what it
# does, and where its name is (an argument's index, or "fd": the path of
# the descriptor it is given).
CHANGES = {
    "truncate": ("truncated", 0), "ftruncate": ("cut", "fd"), "fallocate": ("allocated", "fd"),
    "symlink": ("made a symbolic link", 1), "symlinkat": ("made a symbolic link", 2),
    "mknod": ("made a node", 0), "mknodat": ("made a node", 1),
    "chmod": ("chmod", 0), "fchmodat": ("chmod", 1), "fchmod": ("chmod", "fd"),
    "chown": ("chown", 0), "lchown": ("chown", 0), "fchownat": ("chown", 1), "fchown": ("chown", "fd"),
    "setxattr": ("extended attribute set", 0), "lsetxattr": ("extended attribute set", 0),
    "fsetxattr": ("extended attribute set", "fd"), "removexattr": ("extended attribute removed", 0),
    "lremovexattr": ("extended attribute removed", 0), "fremovexattr": ("extended attribute removed", "fd"),
    "utime": ("times set", 0), "utimes": ("times set", 0), "futimesat": ("times set", 1),
}
# What the lock does to its file by its descriptor, and the append path
# to the file it appends to when a write fails (takes it back).
LOCK_MAY = {"chmod", "cut"}
APPEND_MAY = {"cut", "allocated"}

TEMPORARY = re.compile(r"^(.+)\.~tmp-[a-z0-9]{12}$")
STAGED = re.compile(r"^(.+)\.~[0-9a-f]{16}\.staged$")
BACKUP = re.compile(r"^(.+)\.~[0-9a-f]{16}\.backup$")


def traced(log):
    """The prefix that runs a command under strace, logging to log."""
    return ["strace", "-qq", "-f", "-y", "--seccomp-bpf", "-e", "trace=" + CALLS, "-o", log]


def traced_env(env=None):
    """A traced run's environment: no leak check (it stops the world through
    ptrace, which the tracer holds) and no symbolizer (traced too)."""
    env = dict(os.environ if env is None else env)
    asan = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0:symbolize=0"
    return env


def unquote(text):
    """A strace string literal (without its quotes) as a str."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("utf-8", "surrogateescape")
            i += 1
            continue
        n = text[i + 1]
        if n in "01234567":
            j = i + 1
            while j < len(text) and j < i + 4 and text[j] in "01234567":
                j += 1
            out.append(int(text[i + 1:j], 8))
            i = j
        elif n == "x":
            out.append(int(text[i + 2:i + 4], 16))
            i += 4
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r", "v": b"\v", "f": b"\f"}.get(n, n.encode())
            i += 2
    return out.decode("utf-8", "surrogateescape")


def split_args(text):
    """The arguments of a call's text between its parentheses."""
    args, depth, quote, start, i = [], 0, False, 0, 0
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == '"':
                quote = False
        elif c == '"':
            quote = True
        elif c in "<[{(":
            depth += 1
        elif c in ">]})":
            depth -= 1
        elif c == "," and depth == 0:
            args.append(text[start:i].strip())
            start = i + 1
        i += 1
    if text[start:].strip():
        args.append(text[start:].strip())
    return args


def decorated(arg):
    """The path strace's -y gives a descriptor (or AT_FDCWD), else None."""
    m = re.match(r'^(?:-?\d+|AT_FDCWD)<(.*)>$', arg, re.S)
    return unquote(m.group(1)) if m else None


def string_arg(arg):
    m = re.match(r'^"(.*)"(?:\.\.\.)?$', arg, re.S)
    return unquote(m.group(1)) if m else None


LINE = re.compile(r"^(\d+)\s+(.*)$")
CALL = re.compile(r"^([a-z0-9_]+)\((.*)\)\s+=\s+(-?\d+|\?)(?:<(.*?)>)?(.*)$", re.S)


def calls(log_text):
    """(pid, call, args, result, result path) of each finished call."""
    pending = {}
    for raw in log_text.splitlines():
        m = LINE.match(raw)
        if not m:
            continue
        pid, rest = m.group(1), m.group(2)
        if rest.endswith("<unfinished ...>"):
            pending[pid] = rest[:-len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^<\.\.\. [a-z0-9_]+ resumed>(.*)$", rest, re.S)
        if resumed:
            rest = pending.pop(pid, "") + resumed.group(1)
        c = CALL.match(rest)
        if not c:
            continue
        result = int(c.group(3)) if c.group(3) != "?" else -1
        yield pid, c.group(1), split_args(c.group(2)), result, unquote(c.group(4)) if c.group(4) else None


class Trace:
    """The changes of one run's log under the watched folders."""

    def __init__(self, watched, cwd, writer="", appends=False):
        self.watched = [os.path.realpath(w) for w in watched]
        self.cwd = {None: cwd}
        self.writer, self.appends = writer, appends
        # Descriptors opened on the append path, the lock file's descriptors.
        self.append_fds, self.found = set(), []
        # Files opened to be written in place (the call's text), and those a
        # backup copy was made of.
        self.in_place, self.backed_up = {}, set()

    def path(self, pid, base, name):
        if name is None:
            return None
        if not name.startswith("/"):
            name = os.path.join(base if base is not None else self.cwd.get(pid, self.cwd[None]), name)
        return os.path.normpath(name)

    def user(self, path):
        """Whether path is a user's: under a watched folder and not the
        layer's own (a temporary name, in a temporary folder, unnamed)."""
        if not path or not any(path == w or path.startswith(w + "/") for w in self.watched):
            return False
        if path.endswith(" (deleted)") or re.search(r"/#\d+ \(deleted\)$", path):
            return False
        return not any(TEMPORARY.match(part) or STAGED.match(part) or BACKUP.match(part) for part in path.split("/"))

    def fail(self, what, path, text):
        self.found.append("%s %s (%s)" % (what, path, text[:200]))

    def read(self, log_text):
        for pid, call, args, result, result_path in calls(log_text):
            text = "%s(%s) = %d" % (call, ", ".join(args), result)
            if result < 0:
                continue
            if call in CHANGES:
                self.changed(pid, args, *CHANGES[call], text)
            else:
                getattr(self, "on_" + call, self.on_other)(pid, call, args, result_path, text)
        for path, text in sorted(self.in_place.items()):
            if path not in self.backed_up:
                self.fail("opened to be written in place without a backup copy", path, text)
        return self.found

    def named(self, pid, args, at):
        """The path of a call's name argument: at an index with its folder
        descriptor before it for the *at calls."""
        base = decorated(args[at - 1]) if at > 0 else None
        return self.path(pid, base, string_arg(args[at]))

    # ------------------------------------------------------------ the calls

    def changed(self, pid, args, what, where, text):
        """A call of CHANGES: a failure where it changes a user's path, but
        the lock's own on its file and the append path's on its file."""
        path = decorated(args[0]) if where == "fd" else self.named(pid, args, where)
        if not self.user(path):
            return
        if where == "fd" and what in LOCK_MAY and os.path.basename(path) == LOCK_FILE:
            return
        if where == "fd" and what in APPEND_MAY and path in self.append_fds:
            return
        if where == "fd" and what == "cut" and path in self.in_place and path in self.backed_up:
            return
        self.fail(what, path, text)

    def on_chdir(self, pid, call, args, result_path, text):
        self.cwd[pid] = self.named(pid, args, 0)

    def on_fchdir(self, pid, call, args, result_path, text):
        self.cwd[pid] = decorated(args[0])

    def opened(self, pid, path, flags, result_path, text):
        writes = any(f in flags for f in ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND"))
        if "O_TMPFILE" in flags:
            return   # unnamed: the layer's temporary file, named only by a rename
        real = result_path or path
        if not writes or not (self.user(real) or self.user(path)):
            return
        if os.path.basename(real) == LOCK_FILE:
            if "O_RDWR" in flags and "O_TRUNC" not in flags and "O_APPEND" not in flags:
                return
        elif self.appends and "O_APPEND" in flags and "O_NONBLOCK" in flags and "O_CREAT" not in flags \
                and "O_TRUNC" not in flags:
            self.append_fds.add(real)
            return
        elif "O_RDWR" in flags and "O_NOFOLLOW" in flags and not any(f in flags for f in ("O_CREAT", "O_TRUNC", "O_APPEND")):
            self.in_place.setdefault(real, text)
            return
        self.fail("opened for writing (%s)" % flags, real, text)

    def on_open(self, pid, call, args, result_path, text):
        self.opened(pid, self.named(pid, args, 0), args[1] if len(args) > 1 else "", result_path, text)

    def on_openat(self, pid, call, args, result_path, text):
        self.opened(pid, self.named(pid, args, 1), args[2] if len(args) > 2 else "", result_path, text)

    def on_openat2(self, pid, call, args, result_path, text):
        self.opened(pid, self.named(pid, args, 1), args[2], result_path, text)

    def on_creat(self, pid, call, args, result_path, text):
        self.opened(pid, self.named(pid, args, 0), "O_WRONLY|O_CREAT|O_TRUNC", result_path, text)

    @staticmethod
    def own_temporary(temp, name):
        """Whether temp is the layer's temporary (or staged copy) of name, in
        its folder."""
        own = TEMPORARY.match(os.path.basename(temp)) or STAGED.match(os.path.basename(temp))
        return bool(own) and own.group(1) == os.path.basename(name) and os.path.dirname(temp) == os.path.dirname(name)

    def renamed(self, pid, old, new, flags, text):
        key = (self.writer, "rename away", os.path.basename(old), os.path.basename(new))
        if key in EXEMPT and os.path.dirname(old) == os.path.dirname(new):
            return
        if self.user(new) and not self.own_temporary(old, new):
            self.fail("renamed over from %s" % old, new, text)
        # The layer's backup copy, named from its temporary in its folder.
        backup = BACKUP.match(os.path.basename(new))
        if backup and TEMPORARY.match(os.path.basename(old)) and os.path.dirname(old) == os.path.dirname(new):
            self.backed_up.add(os.path.join(os.path.dirname(new), backup.group(1)))
        # An exchange of the layer's folder with the one it replaces puts the
        # old one under the temporary name, which the layer then removes.
        if self.user(old) and not ("RENAME_EXCHANGE" in flags and self.own_temporary(new, old)):
            self.fail("renamed away to %s" % new, old, text)

    def on_rename(self, pid, call, args, result_path, text):
        self.renamed(pid, self.named(pid, args, 0), self.named(pid, args, 1), "", text)

    def on_renameat(self, pid, call, args, result_path, text):
        self.renamed(pid, self.named(pid, args, 1), self.named(pid, args, 3), "", text)

    def on_renameat2(self, pid, call, args, result_path, text):
        self.renamed(pid, self.named(pid, args, 1), self.named(pid, args, 3), args[4] if len(args) > 4 else "", text)

    def linked(self, old, new, text):
        if self.user(new):
            self.fail("made by a link to %s" % old, new, text)

    def on_link(self, pid, call, args, result_path, text):
        self.linked(self.named(pid, args, 0), self.named(pid, args, 1), text)

    def on_linkat(self, pid, call, args, result_path, text):
        self.linked(self.named(pid, args, 1), self.named(pid, args, 3), text)

    def removed(self, path, text):
        if self.user(path) and os.path.basename(path) != LOCK_FILE:
            self.fail("removed", path, text)

    def on_unlink(self, pid, call, args, result_path, text):
        self.removed(self.named(pid, args, 0), text)

    def on_rmdir(self, pid, call, args, result_path, text):
        self.removed(self.named(pid, args, 0), text)

    def on_unlinkat(self, pid, call, args, result_path, text):
        self.removed(self.named(pid, args, 1), text)

    def on_utimensat(self, pid, call, args, result_path, text):
        name = string_arg(args[1])
        path = self.named(pid, args, 1) if name is not None else decorated(args[0])
        if self.user(path):
            self.fail("times set", path, text)

    def on_other(self, pid, call, args, result_path, text):
        pass


def violations(log_path, watched, cwd, writer="", appends=False):
    """The changes of the run logged at log_path under the watched folders
    that are not the save layer's."""
    with open(log_path, encoding="utf-8", errors="surrogateescape") as f:
        return Trace(watched, cwd, writer, appends).read(f.read())
