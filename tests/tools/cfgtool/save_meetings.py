"""The writer table's cases where one user's save meets another's, run by
save_targets.py as root with users of the test's own numbers:
- planted: a team member who may make files in the owner's configuration
  folder (2775, or 3775 with the sticky bit) but not write the owner's
  ParGen.xml plants a copy of a file's shape beside it, with a record of a
  save forged as its own or as the owner's, or a copy of the earlier form
  alone; the owner's next command on the configuration changes nothing
  and a warning names the copy;
- killed: a colleague allowed by an access-list entry saves the table
  ModbusM_SetAccess.xml in place and is killed (strace) at the copy's
  removal (after the cut), at the cut, or in the middle of the write;
  the owner edits the file or not (sed -i, or an append in place); the
  owner's next command keeps the colleague's finished save, keeps the
  owner's edit (saying which file holds which bytes), or puts the old
  bytes back whole;
- overtaken: that colleague's save in place of a CSV file, or its
  --append, is stopped (SIGSTOP, by strace) after its write while the
  owner's replacing save of the file runs to its end: each saver's bytes
  are in the file as it ends, or that saver is told they were not saved;
- new files: a team member (a 2770 folder, umask 022), the colleague or
  root makes the table and the images new in the owner's configuration;
  the owner's save of the table and image build then work;
- images: the colleague's save of IOLink_SetAccess.xml or ParGen.xml
  killed between its write and its cut (the file not well-formed): the
  owner's compile-bin builds the images from the old bytes, which the
  opening puts back.
Each case's every command of the owner's runs traced (save_trace.py)."""
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_leftovers  # noqa: E402
import save_trace  # noqa: E402

# The users (no account needs to exist): the owner, a team member, a
# colleague an access-list entry allows, their team.
USER, MEMBER, LISTED, TEAM = 61001, 61002, 61003, 61000


def as_ids(uid, gid, groups):
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--groups=" + ",".join(map(str, groups))]


OWNER, TEAM_MEMBER, COLLEAGUE = as_ids(USER, USER, [USER, TEAM]), as_ids(MEMBER, MEMBER, [MEMBER, TEAM]), \
    as_ids(LISTED, LISTED, [LISTED])
SAVERS = {"a team member": TEAM_MEMBER, "the colleague": COLLEAGUE, "root": []}
UMASK_022 = ["sh", "-c", 'umask 022 && exec "$@"', "sh"]
STRACE = ["strace", "-qq", "-f"]

OLD_PARGEN = (b"<Par_Gen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice><EtherNetIP_IP4>9</EtherNetIP_IP4>"
              b"</Par_Gen>")
# Files longer than the program's save of them, so that a save killed
# between its write and its cut leaves the new bytes over the old tail:
# a comment the program drops. The table is longer than a write of the
# layer's (64 KiB), its rows' attributes in another order than the
# program writes them.
PAD = b"<!-- " + b"the old file, longer than its next save " * 60 + b"-->"
LONG_PARGEN = OLD_PARGEN.replace(b"</Par_Gen>", PAD + b"</Par_Gen>")
LONG_IOLINK = b"<IO-Link>" + PAD + b"<IO-Link_Channels/></IO-Link>"
ROW = (b'<row Slave_ID="3" Enable="Y" Type="Coil Status" Address="%d" NPoint="16" PollTime="1000" MaxError="0" '
       b'Position="4" Bit="2" Swap="N" SwapWord="N" Index_Topic="-1" Mnemonic="coils%d"/>')
LONG_TABLE = (b"<EtherNetIP_to_Modbus>" + PAD + b"<Modbus_Read>" + b"".join(ROW % (i, i) for i in range(500))
              + b"</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>")
SCRIPTS = {"old": "new 1 1 0 0\ncelltext 0 0 old\n", "owner": "new 2 2 0 0\ncelltext 0 0 owner\ncelltext 1 1 o\n",
           "colleague": "new 3 2 0 0\ncelltext 0 0 colleague\ncelltext 2 1 c\n"}


class Meetings:
    """The cases, for cfgtool, in folders under work; traced unless
    trace_missing says why not."""

    def __init__(self, cfgtool, work, trace_missing):
        self.cfgtool, self.work, self.trace_missing = cfgtool, work, trace_missing

    def cases(self):
        """Every case, by group: [(group, label, run)]."""
        out = []
        for mode in (0o2775, 0o3775):
            for forged in ("its maker's record", "a record naming the owner", "a copy of the earlier form"):
                for command in ("iolink-check", "compile-bin"):
                    label = "a copy planted in a %04o folder (%s), the owner's %s" % (mode, forged, command)
                    out.append(("planted", label, lambda m=mode, f=forged, c=command, l=label: self.planted(l, m, f, c)))
        for at in ("the copy's removal", "the cut", "the middle of the write"):
            for edit in ("no edit", "sed -i", "an append in place"):
                label = "the colleague's save killed at %s, %s by the owner" % (at, edit)
                out.append(("killed", label, lambda a=at, e=edit, l=label: self.killed(l, a, e)))
        for append in (False, True):
            label = "the owner's replacing save during the colleague's %s" % ("--append" if append else "save in place")
            out.append(("overtaken", label, lambda a=append, l=label: self.overtaken(l, a)))
        for saver in SAVERS:
            label = "the table and images made new by %s, then the owner's" % saver
            out.append(("new files", label, lambda s=saver, l=label: self.new_files(l, s)))
        for name in ("IOLink_SetAccess.xml", "ParGen.xml"):
            label = "compile-bin after the colleague's save of %s killed at its cut" % name
            out.append(("images", label, lambda n=name, l=label: self.images(l, n)))
        return out

    # ------------------------------------------------------------ running

    def run(self, command, prefix=(), trace=None, watched=(), strace=(), timeout=180):
        """cfgtool's exit code and output with command, run with prefix (a
        user's), under strace's options given, or traced logging to trace."""
        full = (STRACE + list(strace) if strace else []) + list(prefix) + [self.cfgtool] + command
        if trace:
            full = save_trace.traced(trace, watched) + full
        try:
            done = subprocess.run(full, capture_output=True, timeout=timeout, env=save_trace.traced_env(),
                                  stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            return None, "did not end in %d s" % timeout
        return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")

    def traced(self, case, command, prefix, failures, what):
        """The owner's (or a saver's) command on the case, traced: its exit
        code and output; what the trace found goes to failures."""
        if self.trace_missing:
            return self.run(command, prefix)
        log = os.path.join(os.path.dirname(case), "%s %s.trace.log" % (os.path.basename(case), what))
        code, out = self.run(command, prefix, trace=log, watched=[case])
        found = save_trace.violations(log, [case], os.getcwd(), command[0])
        failures.extend("%s: a change not the save layer's: %s" % (what, f) for f in found)
        if not found:
            os.remove(log)
        return code, out

    def new_case(self, label, mode=0o2775):
        """A case's folder: "exe" (the program folder, open to all) and
        "project", the owner's configuration in the team's group, of mode,
        which the colleague may write by an access-list entry."""
        root = os.path.join(self.work, "meeting " + re.sub(r"[^A-Za-z0-9.-]+", "_", label))
        exe, project = os.path.join(root, "exe"), os.path.join(root, "project")
        os.makedirs(exe)
        os.makedirs(project)
        os.chmod(root, 0o755)
        os.chmod(exe, 0o777)
        team_owned(project, mode)
        return root, exe, project

    # ------------------------------------------------------------ cases

    def planted(self, label, mode, forged, command):
        root, exe, project = self.new_case(label, mode)
        pargen = os.path.join(project, "ParGen.xml")
        write_team_file(pargen, OLD_PARGEN, 0o644, listed=False)
        planted = self.plant(pargen, forged)
        before = looks(project)
        failures = []
        code, out = self.traced(project, [command, project, "--exe", exe], OWNER, failures, "the owner's " + command)
        after = looks(project)
        changed = sorted(p for p in before if after.get(p) != before[p])
        if changed:
            failures.append("the owner's %s changed %s (exit %s): %s" % (command, changed, code, out))
        if code != 0:
            failures.append("the owner's %s failed (exit %s): %s" % (command, code, out))
        if not any(line.startswith("warning:") and os.path.basename(planted) in line for line in out.splitlines()):
            failures.append("no warning names the planted copy %s: %s" % (os.path.basename(planted), out))
        return failures

    def plant(self, pargen, forged):
        """The team member's copy beside pargen, with a record of a save
        forged so that, were it the saver's, the file would read as its save
        interrupted after the new bytes' first half: the copy's bytes would
        go back. The copy's path."""
        with open(pargen, "rb") as f:
            mine = f.read()
        half = len(mine) // 2
        theirs = b"M" * half + mine[half:]
        if forged == "a copy of the earlier form":
            copy = "%s.~%s.backup" % (pargen, hashlib.sha256(theirs).hexdigest()[:16])
            as_user_exclusively(TEAM_MEMBER, copy, theirs)
            return copy
        scratch = os.path.join(os.path.dirname(os.path.dirname(pargen)), "planted")
        os.makedirs(scratch)
        old, new = os.path.join(scratch, "old"), os.path.join(scratch, "new")
        for path, data in ((old, theirs), (new, mine[:half])):
            with open(path, "wb") as f:
                f.write(data)
            os.chmod(path, 0o644)
        saver = MEMBER if forged == "its maker's record" else USER
        done = subprocess.run(TEAM_MEMBER + [sys.executable, save_leftovers.__file__, pargen, old, new, "", str(saver)],
                              capture_output=True, text=True, check=True)
        return done.stdout.splitlines()[0]

    def killed(self, label, at, edit):
        root, exe, project = self.new_case(label)
        table = os.path.join(project, "ModbusM_SetAccess.xml")
        write_team_file(os.path.join(project, "ParGen.xml"), OLD_PARGEN)
        write_team_file(table, LONG_TABLE)
        new = self.saved_by_root(root, "ModbusM_SetAccess.xml", LONG_TABLE, ["table-ok", "modbus"])
        failures = []
        left = self.kill_colleague(["table-ok", "modbus", project, "--exe", exe], table, at, failures)
        with open(table, "rb") as f:
            killed = f.read()
        meant = {"the copy's removal": killed == new, "the cut": killed == new + LONG_TABLE[len(new):],
                 "the middle of the write": killed not in (new, LONG_TABLE) and len(killed) == len(LONG_TABLE)}[at]
        if not meant:
            failures.append("the kill at %s left the table %d bytes long, not as that step leaves it" % (at, len(killed)))
        if failures:
            return failures
        expected, told = {"the copy's removal": (new, False)}.get(at, (LONG_TABLE, False))
        if edit != "no edit":
            expected, told = owners_edit(table, edit), True
        code, out = self.traced(project, ["iolink-check", project, "--exe", exe], OWNER, failures,
                                "the owner's iolink-check")
        with open(table, "rb") as f:
            now = f.read()
        if now != expected:
            failures.append("after the owner's iolink-check (exit %s) the table holds %d bytes, not %s: %s"
                            % (code, len(now), "the owner's edit" if told else "the bytes meant", out))
        there = [p for p in left if os.path.exists(p)]
        if told and len(there) != len(left):
            failures.append("the copy and record of a file changed since were not kept: %s" % there)
        if told and not any(line.startswith("warning:") and table in line for line in out.splitlines()):
            failures.append("no warning names %s, which holds the owner's edit: %s" % (table, out))
        if not told and there:
            failures.append("the settled save's copy and record stay: %s" % there)
        return failures

    def saved_by_root(self, root, name, old, command):
        """What command (a configuration's save) writes over old in a
        configuration of its own."""
        twin = os.path.join(root, "twin")
        os.makedirs(twin)
        with open(os.path.join(twin, "ParGen.xml"), "wb") as f:
            f.write(OLD_PARGEN)
        with open(os.path.join(twin, name), "wb") as f:
            f.write(old)
        code, out = self.run(command + [twin, "--exe", os.path.join(root, "exe")] + (
            ["--answer", "yes"] if command[0] == "iolink-ok" else []))
        assert code == 0, "%s on a plain configuration: %s" % (command, out)
        with open(os.path.join(twin, name), "rb") as f:
            return f.read()

    def kill_colleague(self, command, path, at, failures):
        """The colleague's save of path killed at at; the copy (and record)
        it left. A kill that left no copy beside path fails."""
        strace = {"the copy's removal": ["-e", "trace=unlink", "-e", "inject=unlink:signal=SIGKILL:when=1"],
                  "the cut": ["-P", path, "-e", "trace=ftruncate", "-e", "inject=ftruncate:signal=SIGKILL:when=1"],
                  "the middle of the write": ["-P", path, "-e", "trace=pwrite64",
                                              "-e", "inject=pwrite64:signal=SIGKILL:when=2"]}[at]
        folder, name = os.path.split(path)
        code, out = self.run(command, COLLEAGUE, strace=strace)
        left = [os.path.join(folder, e) for e in sorted(os.listdir(folder)) if re.match(
            re.escape(name) + r"\.~[0-9a-f]{16}\.(backup|saving)$", e)]
        if code != -signal.SIGKILL and code != 128 + signal.SIGKILL or not any(p.endswith(".backup") for p in left):
            failures.append("the colleague's save was not killed at %s with its copy beside (exit %s, beside: %s): %s"
                            % (at, code, left, out))
        return left

    def overtaken(self, label, append):
        root, exe, here = self.new_case(label)
        csv = os.path.join(here, "out.csv")
        scripts = {}
        for who, text in SCRIPTS.items():
            scripts[who] = os.path.join(root, who + ".txt")
            with open(scripts[who], "w") as f:
                f.write(text)
            os.chmod(scripts[who], 0o644)
        code, out = self.run(["grid-export", "csv", scripts["old"], csv])
        assert code == 0, out
        give_team_file(csv, 0o664)
        with open(csv, "rb") as f:
            old = f.read()
        owners = self.exported(root, scripts["owner"], None)
        # The colleague's bytes: its export, or its rows after the old ones
        # (the owner's, had they been saved first, are not: the colleague's
        # write came before them).
        theirs = self.exported(root, scripts["colleague"], old if append else None)
        log = os.path.join(root, "colleague.strace")
        call = "write" if append else "pwrite64"
        colleague = subprocess.Popen(
            STRACE + ["-o", log, "-P", csv, "-e", "trace=" + call, "-e", "inject=%s:signal=SIGSTOP:when=1" % call]
            + COLLEAGUE + [self.cfgtool, "grid-export", "csv", scripts["colleague"], csv]
            + (["--append"] if append else []), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            env=save_trace.traced_env(), stdin=subprocess.DEVNULL)
        failures = []
        stopped = wait_stopped(colleague, log)
        if stopped is None:
            colleague.kill()
            return ["the colleague's save did not stop at its write: %s" % colleague.communicate()[0][-500:]]
        code, out = self.traced(here, ["grid-export", "csv", scripts["owner"], csv], OWNER, failures,
                                "the owner's replacing save")
        with open(csv, "rb") as f:
            after_owner = f.read()
        os.kill(stopped, signal.SIGCONT)
        colleague_out = colleague.communicate(timeout=180)[0].decode("utf-8", "replace")
        with open(csv, "rb") as f:
            final = f.read()
        failures += told_or_saved("the owner's replacing save", code, out, after_owner == owners, csv)
        failures += told_or_saved("the colleague's " + ("--append" if append else "save in place"),
                                  colleague.returncode, colleague_out, final == theirs, csv)
        return failures

    def exported(self, root, script, onto):
        """The bytes a CSV export of script writes: into a new file, or
        appended onto the bytes onto."""
        scratch = os.path.join(root, "scratch.csv")
        if onto is not None:
            with open(scratch, "wb") as f:
                f.write(onto)
        code, out = self.run(["grid-export", "csv", script, scratch] + (["--append"] if onto is not None else []))
        assert code == 0, out
        with open(scratch, "rb") as f:
            data = f.read()
        os.remove(scratch)
        return data

    def new_files(self, label, saver):
        root, exe, project = self.new_case(label, 0o2770)
        write_team_file(os.path.join(project, "ParGen.xml"), OLD_PARGEN)
        failures = []
        for who, prefix in ((saver, SAVERS[saver]), ("the owner", OWNER)):
            for command in (["table-ok", "modbus"], ["compile-bin"]):
                code, out = self.traced(project, command + [project, "--exe", exe], UMASK_022 + prefix, failures,
                                        "%s's %s" % (who, command[0]))
                if code != 0:
                    failures.append("%s's %s failed (exit %s): %s" % (who, command[0], code, out))
        return failures

    def images(self, label, name):
        root, exe, project = self.new_case(label)
        old = LONG_IOLINK if name == "IOLink_SetAccess.xml" else LONG_PARGEN
        write_team_file(os.path.join(project, "ParGen.xml"), OLD_PARGEN)
        write_team_file(os.path.join(project, name), old)
        command = ["iolink-ok"] if name == "IOLink_SetAccess.xml" else ["pargen-ok"]
        failures = []
        path = os.path.join(project, name)
        left = self.kill_colleague(command + [project, "--exe", exe] + (["--answer", "yes"] if command == ["iolink-ok"]
                                                                         else []), path, "the cut", failures)
        if failures:
            return failures
        with open(path, "rb") as f:
            broken = f.read()
        # The case shows the settling only where the file left alone breaks the build.
        twin = os.path.join(root, "broken")
        shutil.copytree(project, twin, ignore=shutil.ignore_patterns("*.backup", "*.saving", ".configuration.lock"))
        code, out = self.run(["compile-bin", twin, "--exe", exe])
        if code == 0:
            failures.append("the interrupted %s alone does not make compile-bin fail: the case cannot tell: %s"
                            % (name, out))
        code, out = self.traced(project, ["compile-bin", project, "--exe", exe], OWNER, failures,
                                "the owner's compile-bin")
        with open(path, "rb") as f:
            now = f.read()
        if code != 0 or now != old:
            failures.append("compile-bin after the kill (exit %s) left %s %s: %s"
                            % (code, name, "as the kill left it" if now == broken else "not the old bytes", out))
        if [p for p in left if os.path.exists(p)]:
            failures.append("the copy and record stay after the old bytes went back: %s" % left)
        built = self.built(root, exe, name, old)
        for image in ("bank1.bin", "bank2.bin"):
            image_path = os.path.join(project, "bin", image)
            if not os.path.isfile(image_path) or open(image_path, "rb").read() != built[image]:
                failures.append("%s is not the image built from the old %s" % (image, name))
        return failures

    def built(self, root, exe, name, old):
        """The images compile-bin builds from the old configuration."""
        twin = os.path.join(root, "old")
        os.makedirs(twin)
        for file, data in (("ParGen.xml", OLD_PARGEN), (name, old)):
            with open(os.path.join(twin, file), "wb") as f:
                f.write(data)
        code, out = self.run(["compile-bin", twin, "--exe", exe])
        assert code == 0, out
        return {image: open(os.path.join(twin, "bin", image), "rb").read() for image in ("bank1.bin", "bank2.bin")}


# ---------------------------------------------------------------- files


def team_owned(folder, mode):
    """A folder of the owner's in the team's group, of mode, the colleague
    let in by an access-list entry."""
    os.chown(folder, USER, TEAM)
    os.chmod(folder, mode)
    subprocess.run(["setfacl", "-m", "u:%d:rwx" % LISTED, folder], check=True)


def give_team_file(path, mode, listed=True):
    os.chown(path, USER, TEAM)
    os.chmod(path, mode)
    if listed:
        subprocess.run(["setfacl", "-m", "u:%d:rw" % LISTED, path], check=True)


def write_team_file(path, data, mode=0o664, listed=True):
    """The owner's file holding data, in the team's group, of mode, which
    the colleague may write by an access-list entry (listed)."""
    with open(path, "wb") as f:
        f.write(data)
    give_team_file(path, mode, listed)


def as_user_exclusively(prefix, path, data):
    """data written into path, a new file, as the user of prefix."""
    subprocess.run(prefix + ["sh", "-c", 'set -C && cat > "$1"', "sh", path], input=data, check=True)


def looks(folder):
    """Every entry under folder: its bytes (a file's), owner, group, mode
    and access list."""
    out = {}
    for top, dirs, files in os.walk(folder):
        for p in [top] + [os.path.join(top, n) for n in files]:
            st = os.lstat(p)
            try:
                acl = os.getxattr(p, "system.posix_acl_access", follow_symlinks=False)
            except OSError:
                acl = None
            data = None if os.path.isdir(p) else open(p, "rb").read()
            out[p] = (data, st.st_uid, st.st_gid, st.st_mode, acl)
    return out


def owners_edit(path, edit):
    """The owner's edit of path after the kill: sed -i (a new file under
    the name) or a line appended in place. The bytes it leaves."""
    if edit == "sed -i":
        subprocess.run(OWNER + ["sed", "-i", "s/coils0\"/coils0-edited\"/", path], check=True)
    else:
        subprocess.run(OWNER + ["sh", "-c", 'printf "<!-- edited by the owner -->\\n" >> "$1"', "sh", path], check=True)
    with open(path, "rb") as f:
        return f.read()


def wait_stopped(process, log):
    """The id of process's traced child once strace says it stopped (a
    SIGSTOP it injected), None where the process ended first."""
    while process.poll() is None:
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                for line in f:
                    if "--- stopped by SIGSTOP ---" in line:
                        return int(line.split()[0])
        time.sleep(0.05)
    return None


def told_or_saved(who, code, out, bytes_there, path):
    """A saver's bytes are in the file as it ends, or it is told, naming
    the file, that they were not saved."""
    if code == 0 and not bytes_there:
        return ["%s exited 0, but the file did not hold its bytes as it ended: %s" % (who, out)]
    if code != 0 and not (path in out and ("not saved" in out or "not in it" in out)):
        return ["%s failed (exit %s) without saying its bytes were not saved into %s: %s" % (who, code, path, out)]
    return []
