"""The trace check fails on every writer of its own: each kind of
planted_writer (tests/tools/planted_writer.cpp) run traced on a user's file
in a folder of its own (another hard link of the file in a folder beside,
a symbolic link to the folder beside it; for the writes in place a link
to the file beside it instead of the hard link) must give at least one
change that is not the save layer's, and the program's own ways (the
layer, a staged copy, the append path, the configuration's lock, the
layer's write in place of another user's file, a killed save in place put
back) none. The kinds are exactly PLANTED_KINDS and the program's six: a
kind taken out of the table fails too. Prints each kind with what the check found; exits 77
(skipped) when a kind cannot be run here and nothing failed.
Usage: save_trace_planted.py PLANTED_WRITER WORK"""
import hashlib
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_trace  # noqa: E402

PLANTED_KINDS = 38
THE_PROGRAMS_OWN = {"layer", "staged", "append", "lock", "in-place", "settle"}
# The kinds only root can plant, with why.
ROOTS_ONLY = {"open-by-handle": "open_by_handle_at needs CAP_DAC_READ_SEARCH",
              "in-place": "another user's file, which the writer may write, needs root to make"}
# Who writes another user's file in place: no member of its group, so a
# new file could not keep it.
OWNER, SAVER, GROUP = 61001, 61002, 61000
writer, work = os.path.abspath(sys.argv[1]), sys.argv[2]


def in_place(kind):
    return kind.startswith("in-place") or kind == "settle"


def user_case(kind):
    """The kind's folders: "user" with out.txt, "elsewhere" with another
    hard link of it, "alias" a link to "user"; for a write in place a file
    of one name, with "alias.txt" a link to it, another user's for the
    layer's, cut short beside the backup copy a killed save left for the
    settling. The user's file."""
    top = os.path.join(work, kind)
    folder, elsewhere = os.path.join(top, "user"), os.path.join(top, "elsewhere")
    os.makedirs(folder)
    os.makedirs(elsewhere)
    path = os.path.join(folder, "out.txt")
    with open(path, "w") as f:
        f.write("old\n")
    os.symlink("user", os.path.join(top, "alias"))
    if not in_place(kind):
        os.link(path, os.path.join(elsewhere, "out.txt"))
        return top, folder, path
    os.symlink("out.txt", os.path.join(folder, "alias.txt"))
    if kind == "settle":
        with open("%s.~%s.backup" % (path, hashlib.sha256(b"old\n").hexdigest()[:16]), "w") as f:
            f.write("old\n")
        with open(path, "w") as f:
            f.write("ol")
    if kind == "in-place":
        for p in (work, top, folder):
            os.chmod(p, 0o777)
        os.chown(path, OWNER, GROUP)
        os.chmod(path, 0o666)
    return top, folder, path


def as_saver(kind):
    """The prefix the kind's writer runs with, inside the trace."""
    if kind != "in-place":
        return []
    return ["setpriv", "--reuid=%d" % SAVER, "--regid=%d" % SAVER, "--groups=%d" % SAVER]


def left_whole(kind, path):
    """Whether a write in place of the program's left the file its
    owner's, with the bytes written or put back."""
    with open(path) as f:
        return f.read() == {"in-place": "new", "settle": "old\n"}[kind] and \
            os.stat(path).st_uid == (OWNER if kind == "in-place" else os.getuid())


def check(kind):
    """What is wrong with the kind's run, or None."""
    top, folder, path = user_case(kind)
    log = os.path.join(top, "trace.log")
    done = subprocess.run(save_trace.traced(log, [folder]) + as_saver(kind) + [writer, kind, path],
                          capture_output=True, text=True,
                          env=save_trace.traced_env(), cwd=top, timeout=120)
    found = save_trace.violations(log, [folder], top, appends=kind == "append")
    own = kind in THE_PROGRAMS_OWN
    print("%-30s exit %d, %s" % (kind, done.returncode, "; ".join(found) if found else "nothing found"))
    if done.returncode != 0:
        return "%s did not write (exit %d): %s" % (kind, done.returncode, done.stderr.strip()[-300:])
    if own and found:
        return "%s, the program's own way, was taken for a writer of its own" % kind
    if own and in_place(kind) and not left_whole(kind, path):
        return "%s did not leave the file its owner's and whole" % kind
    if not own and not found:
        return "%s, a writer of its own, passed the check" % kind
    return None


kinds = subprocess.run([writer, "--kinds"], capture_output=True, text=True, check=True).stdout.split()
skipped = [k for k in kinds if k in ROOTS_ONLY and os.geteuid() != 0]
for kind in skipped:
    print("SKIPPED: %s, not run as an ordinary user: %s" % (kind, ROOTS_ONLY[kind]))
failures = [f for f in map(check, [k for k in kinds if k not in skipped]) if f]
planted = len([k for k in kinds if k not in THE_PROGRAMS_OWN])
if planted != PLANTED_KINDS:
    failures.append("the table holds %d planted kinds, not %d" % (planted, PLANTED_KINDS))
if not THE_PROGRAMS_OWN <= set(kinds):
    failures.append("the table lacks the program's own ways %s" % sorted(THE_PROGRAMS_OWN - set(kinds)))
for f in failures:
    print("FAIL " + f)
print("%d planted kinds, %d of the program's own ways: %d failed" % (planted, len(THE_PROGRAMS_OWN), len(failures)))
sys.exit(1 if failures else 77 if skipped else 0)
