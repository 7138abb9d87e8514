"""The trace check fails on every writer of its own: each kind of
planted_writer (tests/tools/planted_writer.cpp) run traced on a user's file
in a folder of its own (another hard link of the file in a folder beside,
a symbolic link to the folder beside it) must give at least one change
that is not the save layer's, and the program's own ways (the layer, a
staged copy, the append path, the configuration's lock) none. The kinds
are exactly PLANTED_KINDS and the program's four: a kind taken out of the
table fails too. Prints each kind with what the check found; exits 77
(skipped) when a kind cannot be run here and nothing failed.
Usage: save_trace_planted.py PLANTED_WRITER WORK"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_trace  # noqa: E402

PLANTED_KINDS = 33
THE_PROGRAMS_OWN = {"layer", "staged", "append", "lock"}
# The kinds only root can plant, with why.
ROOTS_ONLY = {"open-by-handle": "open_by_handle_at needs CAP_DAC_READ_SEARCH"}
writer, work = os.path.abspath(sys.argv[1]), sys.argv[2]


def user_case(kind):
    """The kind's folders: "user" with out.txt, "elsewhere" with another
    hard link of it, "alias" a link to "user". The user's file."""
    top = os.path.join(work, kind)
    folder, elsewhere = os.path.join(top, "user"), os.path.join(top, "elsewhere")
    os.makedirs(folder)
    os.makedirs(elsewhere)
    path = os.path.join(folder, "out.txt")
    with open(path, "w") as f:
        f.write("old\n")
    os.link(path, os.path.join(elsewhere, "out.txt"))
    os.symlink("user", os.path.join(top, "alias"))
    return top, folder, path


def check(kind):
    """What is wrong with the kind's run, or None."""
    top, folder, path = user_case(kind)
    log = os.path.join(top, "trace.log")
    done = subprocess.run(save_trace.traced(log, [folder]) + [writer, kind, path], capture_output=True, text=True,
                          env=save_trace.traced_env(), cwd=top, timeout=120)
    found = save_trace.violations(log, [folder], top, appends=kind == "append")
    own = kind in THE_PROGRAMS_OWN
    print("%-30s exit %d, %s" % (kind, done.returncode, "; ".join(found) if found else "nothing found"))
    if done.returncode != 0:
        return "%s did not write (exit %d): %s" % (kind, done.returncode, done.stderr.strip()[-300:])
    if own and found:
        return "%s, the program's own way, was taken for a writer of its own" % kind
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
