"""The rule against writers of their own, read where the kernel sees it: a
program run under file_trace.py (traced() gives the command's prefix)
changes a user's file or folder only by the save layer's steps.
violations() reads the log and names every other change. A file is known
by its identity (device and inode), as the kernel resolved each name at
the call, never by the name: another name of a user's file or folder (a
link, /proc/self/..., a hard link anywhere) is the same file.

The user's files and folders are the watched folders and all below them
before the run: as the tracer found them where traced() was told them,
and what is there after the run, with what it removed or renamed from
among them, less what it made. Against them:

- any use of io_uring fails: its operations run where no stop shows them;
- an ioctl on a user's file or folder fails unless its request is one
  known to change nothing (file_trace.HARMLESS_IOCTLS), whatever the
  kernel answered: an allow-list, not a list of the harmful ones;
- a user's file opened to write or cut, given a mode, owner, extended
  attribute, times or flags, fails; but the append path's (O_APPEND, not
  waiting, neither made nor cut) where the writer appends, the
  configuration's lock file (".configuration.lock") as the lock opens,
  sets, cuts and removes it, and two writes in place, each of the file of
  one name, opened to read and write (neither made, cut nor appended to)
  through its name in a user's folder:
  - the layer's save in place, only while the same process's own copy of
    the file and the record of that save are beside it ("<name>.~<id>.backup"
    and "<name>.~<id>.saving", one id of 16 hex digits, both named in this
    run by it), the copy holding exactly the bytes the file held as it was
    opened (the tracer hashes both); cut only while that copy is there;
    copy and record gone by the run's end;
  - the settling's write-back of a save a kill interrupted, beside a copy
    and its record from before the run: every cut of it must leave the
    bytes of such a copy, which goes with its record by the run's end;
- a watched folder renamed or removed fails; in a user's folder, a name
  made, linked, renamed over or away, or removed fails, but for the
  layer's temporary: a file (or folder) made new by the run, exclusively
  (O_EXCL, unnamed, mkdir), locked (flock) by the process that made it
  before it is named or renamed, under the temporary name of its target
  ("<name>.~tmp-" and twelve letters or digits), renamed once over that
  target in the same folder or removed; a copy or record of a save in
  place, made so and named by a link (never replacing) or a rename that
  may not replace (RENAME_NOREPLACE), never over an entry; a file the
  layer so put under a temporary name or a staged copy's
  ("<name>.~<16 hex digits>.staged") is still the program's, until it is
  renamed over that name; a user's file kept aside under a temporary name
  of its own (a hard link) until its replacement is in place, then
  removed or put back; and a copy and record from before the run removed
  together by one process (a copy without its record never). What a
  folder the layer replaced held may go with it; a folder made and left
  must hold a save of the layer's (the program's own folders beside it
  excepted).

EXEMPT names the changes a writer makes by design, with why."""
import json
import os
import platform
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import file_trace  # noqa: E402


LOCK_FILE = ".configuration.lock"

# (writer, call, old name, new name): why. The IO-Link window sets a
# configuration it cannot read aside under a name of its own, never over a
# file (RENAME_NOREPLACE), and writes a new one.
EXEMPT = {
    ("iolink-ok", "rename away", "IOLink_SetAccess.xml", "IOLink_SetAccess.unreadable.xml"):
        "an unreadable IO-Link configuration set aside, never over a file",
}
# The program's folders, made beside it as it starts.
PROGRAM_FOLDERS = {"MASTER", "PROJECTS", "LANGUAGE", "IODD_Catalog", "IOLink_StaDef"}

# What each call that changes the file it names does.
CHANGES = {
    "truncate": "truncated", "ftruncate": "cut", "fallocate": "allocated",
    "chmod": "chmod", "fchmodat": "chmod", "fchmodat2": "chmod", "fchmod": "chmod",
    "chown": "chown", "lchown": "chown", "fchownat": "chown", "fchown": "chown",
    "setxattr": "extended attribute set", "lsetxattr": "extended attribute set",
    "fsetxattr": "extended attribute set", "setxattrat": "extended attribute set",
    "removexattr": "extended attribute removed", "lremovexattr": "extended attribute removed",
    "fremovexattr": "extended attribute removed", "removexattrat": "extended attribute removed",
    "utime": "times set", "utimes": "times set", "futimesat": "times set", "utimensat": "times set",
    "file_setattr": "flags set",
}
OPENS = {"open", "creat", "openat", "openat2", "open_by_handle_at"}
REMOVES = {"unlink", "unlinkat", "rmdir"}
RENAMES = {"rename", "renameat", "renameat2"}
LINKS = {"link", "linkat"}
NODES = {"symlink": "made a symbolic link", "symlinkat": "made a symbolic link", "mknod": "made a node",
         "mknodat": "made a node"}
FOLDERS = {"mkdir", "mkdirat"}
# What the lock does to its file by its descriptor, and the append path
# to the file it appends to when a write fails (takes it back).
LOCK_MAY = {"chmod", "cut"}
APPEND_MAY = {"cut", "allocated"}

O_ACCMODE, O_WRONLY, O_RDWR = os.O_ACCMODE, os.O_WRONLY, os.O_RDWR
O_CREAT, O_EXCL, O_TRUNC, O_APPEND, O_NONBLOCK = os.O_CREAT, os.O_EXCL, os.O_TRUNC, os.O_APPEND, os.O_NONBLOCK
O_TMPFILE = 0o20000000
LOCK_EX = 2
RENAME_EXCHANGE = 2

TEMPORARY = re.compile(r"^(.+)\.~tmp-[a-z0-9]{12}$", re.S)
STAGED = re.compile(r"^(.+)\.~[0-9a-f]{16}\.staged$", re.S)
# A save in place's copy of the old bytes and its record: the file's name,
# the save's id, which of the two.
BESIDE = re.compile(r"^(.+)\.~([0-9a-f]{16})\.(backup|saving)$", re.S)
RENAME_NOREPLACE = 1
URING = {"io_uring_setup", "io_uring_enter", "io_uring_register"}
# The calls that count as tried, failed or not: a file system may keep no
# locks, refuse a request one time and take it the next.
TRIED = {"flock", "ioctl"} | URING
# Requests an ioctl may change a file with, named in the findings.
IOCTL_NAMES = {0x40086602: "FS_IOC_SETFLAGS", 0x40046602: "FS_IOC32_SETFLAGS", 0x40087602: "FS_IOC_SETVERSION",
               0x40047602: "FS_IOC32_SETVERSION", 0x401c5820: "FS_IOC_FSSETXATTR", 0x40049409: "FICLONE"}


def traced(log, watched=()):
    """The prefix that runs a command traced, logging to log, the watched
    folders looked at before it starts."""
    return [sys.executable, os.path.abspath(file_trace.__file__), log] + ["--watch=" + os.path.abspath(w) for w in watched]


def missing():
    """Why no run can be traced here, or "": a traced "true" must end well."""
    if platform.machine() != "x86_64":
        return "the traced calls are read on x86_64 only"
    with tempfile.NamedTemporaryFile() as log:
        done = subprocess.run(traced(log.name) + ["true"], capture_output=True, text=True)
    return "" if done.returncode == 0 else "no run can be traced here (%s)" % done.stderr.strip()[-200:]


def traced_env(env=None):
    """A traced run's environment: no leak check (it stops the world through
    ptrace, which the tracer holds) and no symbolizer (traced too)."""
    env = dict(os.environ if env is None else env)
    asan = env.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0:symbolize=0"
    return env


def unquote(text):
    """A C string literal's text (without its quotes; octal, hex and the
    usual escapes, as strace and getfacl print) as a str."""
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


def done(records):
    """The calls that may have acted: finished without an error, or ended
    inside, and those of TRIED, failed or not."""
    return [r for r in records if r.get("call") in TRIED or not r.get("error")]


def before_run(records, now):
    """The user's files and folders before the run: those there now, and
    whatever the run removed or renamed from a folder among them."""
    users = set(now)
    while True:
        grown = set(users)
        for r in records:
            if r["call"] in REMOVES or r["call"] in RENAMES:
                grown.update(e["id"] for e in r["names"] if e.get("id") and e.get("dir") in grown)
        if grown == users:
            return users
        users = grown


class Made:
    """A file or folder the run made: by whom, where, how."""

    def __init__(self, pid, folder, name, kind, exclusive):
        self.pid, self.folder, self.name, self.kind, self.exclusive = pid, folder, name, kind, exclusive
        self.at = (folder, name) if name is not None else None   # where it is named now
        self.locked = self.renamed = False
        self.staged = None   # (folder, name) the layer put it under, a temporary or staged one
        self.reported = False


class Beside:
    """A save in place's copy ("backup") or record ("saving") beside its
    file: the file's name, the save's id, who named it in the run (None:
    there before it), the copy's bytes' SHA-256 as it was named."""

    def __init__(self, name, by=None, sha=None):
        self.base, self.id, self.kind = BESIDE.match(name).groups()
        self.by, self.sha = by, sha


class Replay:
    """One pass over a run's calls. kept: folders the run made and left
    (found by an earlier pass), taken as the user's from their making."""

    def __init__(self, records, users, tops, writer, appends, kept=frozenset(), named=()):
        self.records, self.user, self.tops, self.writer, self.appends = records, set(users), tops, writer, appends
        self.kept = set(kept)
        self.made, self.retired, self.saved_into = {}, set(), set()
        self.aside = {}   # (folder, name): a user's file kept aside under that link
        self.lock_ids, self.append_ids, self.found = set(), set(), []
        # (folder, name): each copy or record of a save in place there now.
        self.beside = {(folder, name): Beside(name) for folder, name, _ in named if BESIDE.match(name)}
        # Those there before the run that a process removed: (pid, folder, Beside).
        self.taken = []
        # (pid, descriptor): a user's file open to be written in place, as
        # (folder, name, "save" or "settle").
        self.in_place = {}
        # (pid, folder, name): the bytes each cut of a settling's write-back left.
        self.written_back = {}

    def users_folder(self, folder):
        return folder is not None and (folder in self.user or folder in self.kept) and folder not in self.retired

    def fail(self, what, where, record):
        self.found.append("%s %s (%s by %d)" % (what, where, record["call"], record["pid"]))

    def run(self):
        for r in self.records:
            if r["call"] == "unread" or r.get("unread"):
                self.fail("a call not read (%s)" % r.get("unread", "number %s" % r.get("number")), "", r)
                continue
            getattr(self, "on_" + self.kind_of(r["call"]))(r)
        self.judge_left()
        return self.found

    @staticmethod
    def kind_of(call):
        for kind, calls in (("open", OPENS), ("remove", REMOVES), ("rename", RENAMES), ("link", LINKS),
                            ("node", NODES), ("folder", FOLDERS), ("uring", URING)):
            if call in calls:
                return kind
        return call if call in ("flock", "ioctl") else "change"

    @staticmethod
    def target(r):
        """The file a call changes: its descriptor's, or its name's."""
        entry = r["fds"][0] if r["fds"] else r["names"][0]
        return entry.get("id"), entry.get("path") or ""

    def on_uring(self, r):
        self.fail("io_uring used: its operations are not read", "", r)

    def on_ioctl(self, r):
        request = r["ints"][0]
        changed, where = self.target(r)
        if changed in self.user and request not in file_trace.HARMLESS_IOCTLS:
            self.fail("ioctl %s, a request not known to change nothing, on" % IOCTL_NAMES.get(request, hex(request)),
                      where, r)

    # ------------------------------------------------------------ files

    def on_open(self, r):
        flags = r["ints"][0] if r["ints"] else O_WRONLY | O_CREAT | O_TRUNC   # creat
        opened = r.get("opened", {}).get("id")
        entry = r["names"][0] if r["names"] else {}
        name, where = entry.get("name"), entry.get("path") or r.get("opened", {}).get("path", "")
        if opened is None:
            return
        if flags & O_TMPFILE or (flags & O_CREAT and entry and not entry.get("id") and "error" not in entry):
            self.on_made_file(r, flags, entry, opened)
            return
        writes = (flags & O_ACCMODE) in (O_WRONLY, O_RDWR) or flags & (O_TRUNC | O_APPEND)
        if not writes or opened not in self.user:
            return
        if name == LOCK_FILE and self.lock_manner(flags):
            self.lock_ids.add(opened)
        elif self.appends and flags & O_APPEND and flags & O_NONBLOCK and not flags & (O_CREAT | O_TRUNC):
            self.append_ids.add(opened)
        elif self.lock_manner(flags) and not flags & O_CREAT:
            self.open_in_place(r, entry, opened)
        else:
            self.fail("opened for writing (%s)" % open_flags(flags), where, r)

    @staticmethod
    def lock_manner(flags):
        return (flags & O_ACCMODE) == O_RDWR and not flags & (O_TRUNC | O_APPEND)

    def copies_of(self, folder, name, kind="backup"):
        """The copies (or records) of the file of that name beside it:
        ((folder, name), Beside)."""
        return [(at, b) for at, b in self.beside.items() if at[0] == folder and b.base == name and b.kind == kind]

    def recorded(self, folder, b, by):
        """Whether the record of the save of copy b is beside it, named by by."""
        return any(rec.id == b.id and rec.by == by for _, rec in self.copies_of(folder, b.base, "saving"))

    def open_in_place(self, r, entry, opened):
        """A user's file opened to be written in place: as the layer does,
        through its own name in a user's folder, of no other name, behind
        the process's own copy of exactly its bytes and the record of that
        save (a save in place), or beside a copy and record from before the
        run (the settling's write-back)."""
        folder, name, pid = entry.get("dir"), entry.get("name"), r["pid"]
        copies = [b for _, b in self.copies_of(folder, name)]
        own = [b for b in copies if b.by == pid]
        recorded = [b for b in own if self.recorded(folder, b, pid)]
        left = [b for b in copies if b.by is None and self.recorded(folder, b, None)]
        if entry.get("id") != opened or not self.users_folder(folder):
            why = "not through its name in a user's folder"
        elif entry.get("links") != 1:
            why = "though it has other names"
        elif any(b.sha is not None and b.sha == entry.get("sha") for b in recorded):
            self.in_place[(pid, r["result"])] = (folder, name, "save")
            return
        elif recorded:
            why = "beside a copy of its own that does not hold the file's bytes"
        elif own:
            why = "beside a copy of its own but no record of that save"
        elif left:
            self.in_place[(pid, r["result"])] = (folder, name, "settle")
            return
        elif copies:
            why = "beside a copy it did not make in this run, with no record of a save"
        else:
            why = "with no copy of its own beside it"
        self.fail("opened to be written in place %s" % why, entry.get("path"), r)

    def on_made_file(self, r, flags, entry, opened):
        unnamed = bool(flags & O_TMPFILE)
        folder = entry.get("id") if unnamed else entry.get("dir")
        name = None if unnamed else entry.get("name")
        made = self.made[opened] = Made(r["pid"], folder, name, "f", unnamed or bool(flags & O_EXCL))
        self.user.discard(opened)
        if name == LOCK_FILE and self.lock_manner(flags):
            self.lock_ids.add(opened)
        elif self.users_folder(folder) and not (made.exclusive and (unnamed or TEMPORARY.match(name or ""))):
            made.reported = True
            self.fail("made anew, not as the layer makes its temporary (%s)" % open_flags(flags), entry.get("path"), r)

    def on_flock(self, r):
        made = self.made.get(r["fds"][0].get("id"))
        if made and made.pid == r["pid"] and r["ints"][0] & LOCK_EX:
            made.locked = True

    def on_change(self, r):
        what = CHANGES[r["call"]]
        changed, where = self.target(r)
        if changed not in self.user:
            return
        if r["fds"] and what in LOCK_MAY and changed in self.lock_ids:
            return
        if r["fds"] and what in APPEND_MAY and changed in self.append_ids:
            return
        if r["fds"] and what == "cut" and self.cut_in_place(r):
            return
        self.fail(what, where, r)

    def cut_in_place(self, r):
        """Whether the process cuts a file it opened to write in place: its
        save's own copy still beside it, or the settling's write-back, whose
        bytes after the cut are kept to be judged at the end."""
        pid = r["pid"]
        folder, name, way = self.in_place.get((pid, r["fds"][0].get("fd")), (None, None, None))
        if way == "settle":
            self.written_back.setdefault((pid, folder, name), []).append(r.get("sha_after"))
            return True
        return way == "save" and any(b.by == pid for _, b in self.copies_of(folder, name))

    # ------------------------------------------------------------ names

    def on_remove(self, r):
        entry = r["names"][0]
        removed = entry.get("id")
        beside = self.beside.pop((entry.get("dir"), entry.get("name")), None)
        if beside and beside.by is None and removed not in self.made:
            # Judged with the rest of its save's leftovers at the end.
            beside.sha = entry.get("sha")
            self.taken.append((r["pid"], entry.get("dir"), beside))
            return
        if beside and beside.by != r["pid"]:
            self.fail("removed a copy or record another process named", entry.get("path"), r)
        if removed in self.made:
            self.made[removed].at = None
            return
        if self.aside.pop((entry.get("dir"), entry.get("name")), None):
            return
        if removed in self.tops:
            self.fail("the watched folder removed", entry.get("path"), r)
            return
        if not self.users_folder(entry.get("dir")) or removed in self.retired or entry.get("name") == LOCK_FILE:
            return
        self.fail("removed", entry.get("path"), r)

    def layers_temporary(self, r, old, new):
        """Whether old names the layer's temporary of new: made, locked and
        named as the layer makes it, renamed for the first time."""
        made = self.made.get(old.get("id"))
        own = TEMPORARY.match(old.get("name") or "")
        return bool(made and own and made.exclusive and made.locked and made.pid == r["pid"]
                    and not made.renamed and made.name == old.get("name")
                    and made.at == (old.get("dir"), old.get("name")) and old.get("dir") == new.get("dir")
                    and own.group(1) == new.get("name"))

    def own_leftover(self, r, old, new, replacing):
        """Whether the call names a copy or record of a save in place the
        process made: new exclusively and locked, unnamed in the folder of
        the file or under a temporary name of that file's. It must name it
        without replacing anything (else it fails); the copy's bytes, as
        the tracer hashed them, are kept."""
        shape = BESIDE.match(new.get("name") or "")
        made = self.made.get(old.get("id"))
        if not shape or not made or not self.users_folder(new.get("dir")):
            return False
        temporary = TEMPORARY.match(old.get("name") or "")
        where = made.folder == new.get("dir") if made.name is None else \
            bool(temporary) and temporary.group(1) == shape.group(1) and old.get("dir") == new.get("dir") \
            and made.at == (old.get("dir"), old.get("name"))
        if not (where and made.exclusive and made.locked and made.pid == r["pid"] and not made.renamed):
            return False
        made.reported = True
        made.at, made.folder, made.name = (new["dir"], new["name"]), new["dir"], new["name"]
        if replacing or new.get("id"):
            self.fail("a copy or record of a save in place named by a call that may replace what is there",
                      new.get("path"), r)
        self.beside[(new["dir"], new["name"])] = Beside(new["name"], r["pid"], old.get("sha"))
        return True

    def layers_staged_copy(self, old, new):
        """Whether old is a file the layer put under the temporary or staged
        name of new, in its folder."""
        made = self.made.get(old.get("id"))
        return bool(made and made.staged == (old.get("dir"), old.get("name")) and old.get("dir") == new.get("dir")
                    and of_name(old.get("name")) == new.get("name"))

    def put_back(self, old, new):
        """Whether old is a user's file kept aside, renamed back over its name."""
        return self.aside.get((old.get("dir"), old.get("name"))) == old.get("id") and \
            old.get("dir") == new.get("dir") and of_name(old.get("name")) == new.get("name")

    def on_rename(self, r):
        old, new = r["names"][0], r["names"][1]
        exchange = r["call"] == "renameat2" and r["ints"][0] & RENAME_EXCHANGE
        if self.own_leftover(r, old, new, not (r["call"] == "renameat2" and r["ints"][0] & RENAME_NOREPLACE)):
            return
        if self.layers_temporary(r, old, new) or self.layers_staged_copy(old, new):
            self.put_in_place(old, new, exchange)
            return
        if self.put_back(old, new):
            del self.aside[(old.get("dir"), old.get("name"))]
            return
        if (self.writer, "rename away", old.get("name"), new.get("name")) in EXEMPT and old.get("dir") == new.get("dir"):
            return
        if self.users_folder(new.get("dir")):
            self.fail("renamed over from %s" % old.get("path"), new.get("path"), r)
        if old.get("id") in self.tops or (self.users_folder(old.get("dir"))
                                          and (exchange or old.get("id") not in self.made)):
            self.fail("renamed away to %s" % new.get("path"), old.get("path"), r)
        self.moved(old.get("id"), new)
        if exchange:
            self.moved(new.get("id"), old)

    def moved(self, moved, to):
        if moved in self.made:
            self.made[moved].at = (to.get("dir"), to.get("name"))
            self.made[moved].renamed = True

    def put_in_place(self, old, new, exchange):
        """The layer's file takes its target's name; a folder it replaces
        (its old one, now under the temporary name) goes with it."""
        made = self.made[old["id"]]
        self.moved(old["id"], new)
        if of_name(new.get("name")):
            made.staged = (new.get("dir"), new.get("name"))
            return
        replaced = new.get("id")
        if replaced and new.get("kind") == "d":
            self.retired.add(replaced)
        if exchange and replaced in self.made:
            self.moved(replaced, old)
        if self.users_folder(new.get("dir")):
            self.saved_into.add(new.get("dir"))
            self.take_as_users(old["id"])

    def take_as_users(self, put):
        """What the layer put in place is the user's, with all the run made
        in it."""
        self.user.add(put)
        for inner, made in self.made.items():
            if made.folder == put and inner not in self.user:
                self.take_as_users(inner)

    def on_link(self, r):
        old, new = r["names"][0], r["names"][1]
        made = self.made.get(old.get("id"))
        if self.own_leftover(r, old, new, False):
            return
        if self.users_folder(new.get("dir")):
            own = TEMPORARY.match(new.get("name") or "")
            if made and made.name is None and made.exclusive and made.locked and made.pid == r["pid"] and own:
                made.name, made.folder, made.at = new["name"], new["dir"], (new["dir"], new["name"])
            elif old.get("id") in self.user and old.get("dir") == new.get("dir") and own \
                    and own.group(1) == old.get("name"):
                self.aside[(new["dir"], new["name"])] = old["id"]
            else:
                self.fail("made by a link to %s" % old.get("path"), new.get("path"), r)
        elif old.get("id") in self.user and new.get("dir") not in self.made:
            self.fail("given another name, %s," % new.get("path"), old.get("path"), r)

    def on_node(self, r):
        entry = r["names"][-1]
        made = r.get("made", {}).get("id")
        if made:
            self.made[made] = Made(r["pid"], entry.get("dir"), entry.get("name"), r["made"]["kind"], False)
            self.made[made].reported = True
            self.user.discard(made)
        if self.users_folder(entry.get("dir")):
            self.fail(NODES[r["call"]], entry.get("path"), r)

    def on_folder(self, r):
        entry = r["names"][-1]
        made = r.get("made", {}).get("id")
        if made:
            self.made[made] = Made(r["pid"], entry.get("dir"), entry.get("name"), "d", True)
            self.user.discard(made)

    # ------------------------------------------------------------ the end

    def taken_by(self, pid, folder, base, save_id, kind):
        return [b for p, f, b in self.taken if p == pid and f == folder and b.base == base and b.id == save_id
                and b.kind == kind]

    def judge_taken(self):
        """Copies and records from before the run go only together, by one
        process: a copy never without the record of its save."""
        for pid, folder, b in self.taken:
            other = "saving" if b.kind == "backup" else "backup"
            still = [n for (f, n), o in self.beside.items() if f == folder and o.by is None and o.base == b.base
                     and o.id == b.id]
            if still:
                self.found.append("%s removed, but not %s of the same save (by %d)"
                                  % (b.base + ".~" + b.id + "." + b.kind, still[0], pid))
            elif b.kind == "backup" and not self.taken_by(pid, folder, b.base, b.id, other):
                self.found.append("%s removed, a copy no record of a save ties to its file (by %d)"
                                  % (b.base + ".~" + b.id + ".backup", pid))

    def judge_written_back(self):
        """The settling's write-back left in the file the bytes of a copy
        from before the run, removed by the same process with its record."""
        for (pid, folder, name), cuts in self.written_back.items():
            copies = {b.sha for p, f, b in self.taken if p == pid and f == folder and b.base == name
                      and b.kind == "backup" and self.taken_by(pid, folder, name, b.id, "saving")} - {None}
            for sha in cuts:
                if sha not in copies:
                    self.found.append("%s written back in place with bytes no copy and record from before the "
                                      "run held, that the process removed (by %d)" % (name, pid))

    def left(self):
        """The files and folders the run made and left named in a user's
        folder, not put in place by the layer."""
        return {made_id: made for made_id, made in self.made.items()
                if made.at and not made.renamed and self.users_folder(made.at[0])}

    def holds_a_save(self, folder):
        return folder in self.saved_into or any(
            made.folder == folder and made.kind == "d" and self.holds_a_save(inner)
            for inner, made in self.made.items() if made.at)

    def judge_left(self):
        for _, name in self.aside:
            self.found.append("a user's file kept aside under %s and left there" % name)
        for (_, name), beside in self.beside.items():
            if beside.by is not None:
                self.found.append("a %s of a save in place made and left: %s (by %d)"
                                  % ("copy" if beside.kind == "backup" else "record", name, beside.by))
        self.judge_taken()
        self.judge_written_back()
        for made_id, made in self.left().items():
            if made.reported or (made.name == LOCK_FILE and made_id in self.lock_ids):
                continue
            if made.kind == "d" and made.name in PROGRAM_FOLDERS:
                continue
            if made.kind == "d":
                if not self.holds_a_save(made_id):
                    self.found.append("a folder made and left with no save in it: %s (by %d)" % (made.name, made.pid))
            else:
                self.found.append("made and left, not the layer's temporary put in place: %s (by %d)"
                                  % (made.name, made.pid))


def of_name(name):
    """The name whose temporary or staged copy name is, else None."""
    own = TEMPORARY.match(name or "") or STAGED.match(name or "")
    return own.group(1) if own else None


def open_flags(flags):
    names = [n for n in ("O_WRONLY", "O_RDWR", "O_CREAT", "O_EXCL", "O_TRUNC", "O_APPEND", "O_NONBLOCK")
             if flags & getattr(os, n)]
    return "|".join(names) or "O_RDONLY"


def violations(log_path, watched, cwd, writer="", appends=False):
    """The changes of the run logged at log_path to the user's files under
    the watched folders (relative ones to cwd) that are not the save
    layer's."""
    with open(log_path, encoding="utf-8", errors="surrogateescape") as f:
        records = done(json.loads(line) for line in f if line.strip())
    before = records.pop(0) if records and records[0]["call"] == "watched" else {"tops": [], "ids": []}
    tops, now = file_trace.tree([os.path.join(cwd, w) for w in watched])
    users = before_run(records, now | set(before["ids"]))
    tops = set(tops) | set(before["tops"])
    named = before.get("names", [])
    first = Replay(records, users, tops, writer, appends, named=named)
    first.run()
    # The folders the run made and left are the user's from their making.
    kept = set()
    while True:
        grown = kept | {i for i, m in first.made.items()
                        if m.kind == "d" and m.at and not m.renamed and (m.folder in users or m.folder in kept)}
        if grown == kept:
            break
        kept = grown
    return Replay(records, users, tops, writer, appends, kept, named).run()
