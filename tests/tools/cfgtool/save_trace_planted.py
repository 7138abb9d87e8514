"""The trace check fails on every writer of its own: each kind of
planted_writer (tests/tools/planted_writer.cpp) run traced on a user's file
in a folder of its own (another hard link of the file in a folder beside,
a symbolic link to the folder beside it; for the writes in place a link
to the file beside it instead of the hard link) must give at least one
change that is not the save layer's, and the program's own ways (the
layer, a staged copy, the append path, the configuration's lock, the
layer's write in place of another user's file, a killed save in place put
back) none; each planted kind of FINDS must be found for its own fault, by
the words given. The kinds are exactly PLANTED_KINDS and the program's
six: a kind taken out of the table fails too. Prints each kind with what
the check found; exits 77 (skipped) when a kind cannot be run here and
nothing failed.
Usage: save_trace_planted.py PLANTED_WRITER WORK"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_leftovers  # noqa: E402
import save_trace  # noqa: E402

PLANTED_KINDS = 49
THE_PROGRAMS_OWN = {"layer", "staged", "append", "lock", "in-place", "settle"}
# The kinds only root can plant, with why.
ROOTS_ONLY = {"open-by-handle": "open_by_handle_at needs CAP_DAC_READ_SEARCH",
              "in-place": "another user's file, which the writer may write, needs root to make"}
# What the check must say of a planted kind: its own fault, not another.
FINDS = {
    "io-uring-open-write": "io_uring used", "io-uring-rename": "io_uring used", "io-uring-unlink": "io_uring used",
    "io-uring-mkdir": "io_uring used", "ioctl-setversion": "ioctl FS_IOC_SETVERSION",
    "ioctl-setflags": "ioctl FS_IOC_SETFLAGS",
    "in-place-without-backup": "with no copy of its own beside it",
    "in-place-backup-left": "copy of a save in place made and left",
    "in-place-backup-elsewhere": "with no copy of its own beside it",
    "in-place-cut-without-backup": "cut",
    "in-place-without-record": "no record of that save",
    "in-place-junk-copy": "does not hold the file's bytes",
    "in-place-adopts-a-copy": "beside a copy it did not make in this run",
    "in-place-copy-named-over": "named by a call that may replace what is there",
    "settle-other-bytes": "written back in place with bytes no copy and record",
    "drops-copies-of-the-shape": "a copy no record of a save ties to its file",
}
# The bytes of a save in place killed between its write and its cut: the
# new bytes' first part over the old ones, their copy and record beside.
OLD, NEW = b"old bytes, more of them than the new ones\n", b"new\n"
# Who writes another user's file in place: no member of its group, so a
# new file could not keep it.
OWNER, SAVER, GROUP = 61001, 61002, 61000
writer, work = os.path.abspath(sys.argv[1]), sys.argv[2]


def in_place(kind):
    return kind.startswith(("in-place", "settle"))


def user_case(kind):
    """The kind's folders: "user" with out.txt, "elsewhere" with another
    hard link of it, "alias" a link to "user"; for a write in place a file
    of one name, with "alias.txt" a link to it, another user's for the
    layer's; beside it what found_beside() puts there. The user's file."""
    top = os.path.join(work, kind)
    folder, elsewhere = os.path.join(top, "user"), os.path.join(top, "elsewhere")
    os.makedirs(folder)
    os.makedirs(elsewhere)
    path = os.path.join(folder, "out.txt")
    with open(path, "w") as f:
        f.write("old\n")
    os.symlink("user", os.path.join(top, "alias"))
    found_beside(kind, path)
    if not in_place(kind):
        os.link(path, os.path.join(elsewhere, "out.txt"))
        return top, folder, path
    os.symlink("out.txt", os.path.join(folder, "alias.txt"))
    if kind == "in-place":
        for p in (work, top, folder):
            os.chmod(p, 0o777)
        os.chown(path, OWNER, GROUP)
        os.chmod(path, 0o666)
    return top, folder, path


def found_beside(kind, path):
    """What a kind finds beside the file before it runs: what a killed save
    left, a copy of the file's bytes with no record, or a user's own file
    of a copy's shape ("out.txt.~0123456789abcdef.backup", the name the
    planted writer takes)."""
    shape = path + ".~0123456789abcdef.backup"
    if kind in ("settle", "settle-other-bytes"):
        with open(path, "wb") as f:
            f.write(OLD)
        save_leftovers.leave(path, OLD, NEW, written=len(NEW), save_id="0123456789abcdef")
    elif kind == "in-place-adopts-a-copy":
        with open(shape, "wb") as f:
            f.write(b"old\n")
    elif kind in ("in-place-copy-named-over", "drops-copies-of-the-shape"):
        with open(shape, "wb") as f:
            f.write(b"the user's own notes\n")


def as_saver(kind):
    """The prefix the kind's writer runs with, inside the trace."""
    if kind != "in-place":
        return []
    return ["setpriv", "--reuid=%d" % SAVER, "--regid=%d" % SAVER, "--groups=%d" % SAVER]


def left_whole(kind, path):
    """Whether a write in place of the program's left the file its
    owner's, with the bytes written or put back."""
    with open(path, "rb") as f:
        return f.read() == {"in-place": b"new", "settle": OLD}[kind] and not os.path.exists(path + ".~0123456789abcdef.saving") \
            and os.stat(path).st_uid == (OWNER if kind == "in-place" else os.getuid())


def check(kind):
    """What is wrong with the kind's run, or None; why it cannot be run
    here, or None."""
    top, folder, path = user_case(kind)
    log = os.path.join(top, "trace.log")
    done = subprocess.run(save_trace.traced(log, [folder]) + as_saver(kind) + [writer, kind, path],
                          capture_output=True, text=True,
                          env=save_trace.traced_env(), cwd=top, timeout=120)
    found = save_trace.violations(log, [folder], top, appends=kind == "append")
    own = kind in THE_PROGRAMS_OWN
    print("%-30s exit %d, %s" % (kind, done.returncode, "; ".join(found) if found else "nothing found"))
    if done.returncode == 77 and not own:
        return None, done.stderr.strip()[-300:]
    if done.returncode != 0:
        return "%s did not write (exit %d): %s" % (kind, done.returncode, done.stderr.strip()[-300:]), None
    if own and found:
        return "%s, the program's own way, was taken for a writer of its own" % kind, None
    if own and in_place(kind) and not left_whole(kind, path):
        return "%s did not leave the file its owner's and whole" % kind, None
    if not own and not found:
        return "%s, a writer of its own, passed the check" % kind, None
    if kind in FINDS and not any(FINDS[kind] in f for f in found):
        return "%s was not found for its own fault (%s)" % (kind, FINDS[kind]), None
    return None, None


kinds = subprocess.run([writer, "--kinds"], capture_output=True, text=True, check=True).stdout.split()
skipped = [k for k in kinds if k in ROOTS_ONLY and os.geteuid() != 0]
for kind in skipped:
    print("SKIPPED: %s, not run as an ordinary user: %s" % (kind, ROOTS_ONLY[kind]))
failures = []
for kind in [k for k in kinds if k not in skipped]:
    failure, refused = check(kind)
    if refused:
        print("SKIPPED: %s, the system refuses it here: %s" % (kind, refused))
        skipped.append(kind)
    if failure:
        failures.append(failure)
planted = len([k for k in kinds if k not in THE_PROGRAMS_OWN])
if planted != PLANTED_KINDS:
    failures.append("the table holds %d planted kinds, not %d" % (planted, PLANTED_KINDS))
if not THE_PROGRAMS_OWN <= set(kinds):
    failures.append("the table lacks the program's own ways %s" % sorted(THE_PROGRAMS_OWN - set(kinds)))
for f in failures:
    print("FAIL " + f)
print("%d planted kinds, %d of the program's own ways: %d failed" % (planted, len(THE_PROGRAMS_OWN), len(failures)))
sys.exit(1 if failures else 77 if skipped else 0)
