"""The trace check fails on every writer of its own: each kind of
planted_writer (tests/tools/planted_writer.cpp) run under strace on a
user's file in a folder of its own must give at least one change that is
not the save layer's, and the program's own ways (the layer, a staged copy,
the append path, the configuration's lock) none. Prints each kind with what
the check found. Usage: save_trace_planted.py PLANTED_WRITER WORK"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_trace  # noqa: E402

writer, work = os.path.abspath(sys.argv[1]), sys.argv[2]
THE_PROGRAMS_OWN = {"layer", "staged", "append", "lock"}

kinds = subprocess.run([writer, "--kinds"], capture_output=True, text=True, check=True).stdout.split()
failures = []
for kind in kinds:
    folder = os.path.join(work, kind, "user")
    os.makedirs(folder)
    path = os.path.join(folder, "out.txt")
    with open(path, "w") as f:
        f.write("old\n")
    log = os.path.join(work, kind, "trace.log")
    done = subprocess.run(save_trace.traced(log) + [writer, kind, path], capture_output=True, text=True,
                          env=save_trace.traced_env(), cwd=os.path.join(work, kind), timeout=120)
    found = save_trace.violations(log, [folder], os.path.join(work, kind), appends=kind == "append")
    own = kind in THE_PROGRAMS_OWN
    print("%-22s exit %d, %s" % (kind, done.returncode, "; ".join(found) if found else "nothing found"))
    if done.returncode != 0:
        failures.append("%s did not write (exit %d): %s" % (kind, done.returncode, done.stderr.strip()[-300:]))
    elif own and found:
        failures.append("%s, the program's own way, was taken for a writer of its own" % kind)
    elif not own and not found:
        failures.append("%s, a writer of its own, passed the check" % kind)
planted = len([k for k in kinds if k not in THE_PROGRAMS_OWN])
for f in failures:
    print("FAIL " + f)
print("%d planted kinds, %d of the program's own ways: %d failed" % (planted, len(THE_PROGRAMS_OWN), len(failures)))
sys.exit(1 if failures or planted < 21 else 0)
