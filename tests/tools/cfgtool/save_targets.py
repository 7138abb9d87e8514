"""Every writer of cfgtool onto every kind of target (save_links_test.sh
says what holds). Usage: save_targets.py CFGTOOL ROOT WORK AS_OTHER FULL_DISK
(AS_OTHER: the command prefix of an ordinary user, empty when the tests run
as one, "none" when none can be had; FULL_DISK: why no full disk can be
made, empty when it can)."""
import concurrent.futures
import io
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_meetings  # noqa: E402
import save_trace  # noqa: E402

cfgtool, root, work, as_other, full_disk_missing = sys.argv[1:6]
seed = int(os.environ.get("CFG_TEST_SEED") or random.SystemRandom().randrange(1 << 31))
# The whole table by hand (CFG_SAVE_TABLE=full): every writer onto every
# target, 20 kill rounds a writer, every case where two users' saves meet
# (save_meetings.py). The suite's share, a few hundred CPU seconds less:
# each target onto WRITERS_A_TARGET writers taken by the seed, every writer
# onto as many targets, KILLED_WRITERS writers killed once, and one case
# of each group of meetings.
full = os.environ.get("CFG_SAVE_TABLE") == "full"
WRITERS_A_TARGET, KILLED_WRITERS = 4, 6
kill_rounds = int(os.environ.get("CFG_KILL_ROUNDS") or (20 if full else 1))
# Every run of a case is traced: the rule against writers of their own.
TRACE_MISSING = save_trace.missing()
ACL_MISSING = "" if shutil.which("getfacl") and shutil.which("setfacl") else \
    "getfacl and setfacl (Debian package acl) are not installed: no file of a user's is given an access list"
TRACES = os.path.join(work, "traces")
os.makedirs(TRACES, exist_ok=True)
print("seed %d (CFG_TEST_SEED), %s (CFG_SAVE_TABLE=full for all), %d kill rounds a writer killed (CFG_KILL_ROUNDS)"
      % (seed, "the whole table" if full else "%d writers a target" % WRITERS_A_TARGET, kill_rounds), flush=True)

OLD_SCRIPT = "new 1 1 0 0\ncelltext 0 0 old\n"
NEW_SCRIPT = "new 2 2 0 0\ncelltext 0 0 new\ncelltext 1 1 \\u00e9\n"
OLD_TABLE = (b'<EtherNetIP_to_Modbus><Modbus_Read><row Enable="Y" Slave_ID="3" Type="Coil Status" Address="10" '
             b'NPoint="16" PollTime="1000" MaxError="0" Position="4" Bit="2" Swap="N" SwapWord="N" '
             b'Index_Topic="-1" Mnemonic="coils"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>')
OLD_PARGEN = (b"<Par_Gen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice><EtherNetIP_IP4>9</EtherNetIP_IP4>"
              b"</Par_Gen>")
COLUMNS = "ColCount=3\nFixedCols=0\n\n0.Header=A\n1.Header=B\n2.Header=C\n"
OLD_COLUMNS = "ColCount=2\nFixedCols=0\n\n0.Header=X\n1.Header=Y\n"


# ---------------------------------------------------------------- rows


class Row:
    """One writer: the name it writes (Name, in the folder "here" of a case,
    a path relative to it for a file in a subfolder), the command onto a
    case (its folders and the path written), the old file's bytes, whether
    its files are packages, whether it is fenced to its configuration or
    program folder (links then lead only within "here"), whether it appends
    in place."""

    def __init__(self, name, file, command, old, package=False, fenced=False, append=False, program=None):
        self.name, self.file, self.command, self.old = name, file, command, old
        self.package, self.fenced, self.append = package, fenced, append
        # The program run, cfgtool unless a planted writer's.
        self.program = program or [cfgtool]
        # A file it cannot read is set aside under this name and a new one
        # written (the IO-Link window's way); its exit code tells no failed
        # save (the settings written as the program closes: a box says it).
        self.aside, self.reports = None, True
        # What a planted writer reads: the bytes it writes.
        self.stdin = None


def script(case, text):
    path = os.path.join(case["root"], "script-%d.txt" % len(text))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, 0o644)
    return path


def export_row(fmt, options, existing_book=False, append=False):
    name = "grid-export " + " ".join([fmt] + options)
    file = "out." + fmt

    def command(case, path, text=NEW_SCRIPT):
        return ["grid-export", fmt, script(case, text), path, *options]

    def old(case, path):
        return run(["grid-export", fmt, script(case, OLD_SCRIPT), path])

    return Row(name, file, command, old, package=fmt in ("xlsx", "docx"), append=append)


def appends_in_place():
    """The grid's AppendTo... methods defined in a unit that appends through
    TFileAppend, in place; the others write the whole file anew."""
    names = set()
    folder = os.path.join(root, "src/grid/data")
    for unit in os.listdir(folder):
        with open(os.path.join(folder, unit), encoding="utf-8") as f:
            text = f.read()
        if "TFileAppend" in text:
            names.update(re.findall(r"TExStringGrid::(AppendTo\w+)\(", text))
    assert names, "no append in place found in src/grid/data"
    return names


def export_rows():
    """The export formats of the format table, read from its source."""
    with open(os.path.join(root, "tools/cfgtool/GridFormats.cpp"), encoding="utf-8") as f:
        text = f.read()
    in_place = appends_in_place()
    table = text[text.index("static const std::map<QString, TGridFormat> Table"):]
    entries = re.split(r'\n        \{QStringLiteral\("', table)[1:]
    rows = []
    for entry in entries:
        fmt = entry[:entry.index('"')]
        if not re.search(r"\bExport\w+", entry):
            continue
        rows.append(export_row(fmt, []))
        if "AppendFlag" in entry:
            export = re.search(r"\b(Export\w+)\b", entry).group(1)
            body = text[text.index("void %s(" % export):]
            body = body[:body.index("\n}\n")]
            appender = re.search(r"\.(AppendTo\w+)\(", body).group(1)
            rows.append(export_row(fmt, ["--append"], append=appender in in_place))
        if '"--sheet"' in entry.split("Export")[0]:
            rows.append(export_row(fmt, ["--sheet", "Data"], existing_book=True))
    assert len(rows) >= 10, "the format table was not read: %d rows" % len(rows)
    return rows


def print_row(ext):
    def command(case, path, text=NEW_SCRIPT):
        return ["grid-print", script(case, text), path]

    return Row("grid-print " + ext, "out." + ext, command, lambda case, path: run(command(case, path, OLD_SCRIPT)))


def render_row():
    def command(case, path, text=NEW_SCRIPT):
        return ["grid-run", script(case, text + "render " + path + "\n")]

    return Row("grid-run render", "out.png", command, lambda case, path: run(command(case, path, OLD_SCRIPT)))


def colsizes_row():
    """The string grid's column widths saved to the INI file it names."""
    def command(case, path, text=NEW_SCRIPT):
        return ["grid-run", script(case, text + "colsize %s Grid\nsavecolsizes\n" % path)]

    return Row("grid-run savecolsizes", "cols.ini", command, lambda case, path: run(command(case, path, OLD_SCRIPT)))


def colgrid_rows():
    def columns_file(case, text):
        path = os.path.join(case["root"], "columns-%d.cols" % len(text))
        with open(path, "w") as f:
            f.write(text)
        return path

    def stream(case, path, text=COLUMNS):
        return ["colgrid", columns_file(case, text), "--save-stream", path]

    def positions(case, path, move=True):
        return ["colgrid", columns_file(case, COLUMNS), "--save-positions", path, "Grid"] + (["--move", "0", "2"] if move else [])

    return [Row("colgrid --save-stream", "cols.stream", stream, lambda case, path: run(stream(case, path, OLD_COLUMNS))),
            Row("colgrid --save-positions", "pos.ini", positions,
                lambda case, path: run(positions(case, path, move=False)))]


def bytes_row(name, file, command, old_bytes, fenced=True):
    def old(case, path):
        with open(path, "wb") as f:
            f.write(old_bytes)
        return 0, ""

    return Row(name, file, command, old, fenced=fenced)


def configuration_rows():
    """The configuration's and the program folder's files: "here" is the
    configuration (or the program folder) they are written into."""
    project = lambda case: case["here"]
    iolink = bytes_row("iolink-ok", "IOLink_SetAccess.xml",
                       lambda case, path: ["iolink-ok", project(case), "--exe", case["exe"], "--answer", "yes"],
                       b"<IO-Link><IO-Link_Channels/></IO-Link>")
    iolink.aside = "IOLink_SetAccess.unreadable.xml"
    settings = bytes_row("start (settings)", "Pantovisor.xml", lambda case, path: ["start", "--exe", case["here"]],
                         b"<Conf_Settings><lastlang><language>English</language></lastlang></Conf_Settings>")
    settings.reports = False
    return [
        bytes_row("table-ok modbus", "ModbusM_SetAccess.xml",
                  lambda case, path: ["table-ok", "modbus", project(case), "--exe", case["exe"]], OLD_TABLE),
        bytes_row("pargen-ok", "ParGen.xml", lambda case, path: ["pargen-ok", project(case), "--exe", case["exe"]],
                  OLD_PARGEN),
        iolink,
        bytes_row("compile-bin", "bin/bank1.bin", lambda case, path: ["compile-bin", project(case), "--exe", case["exe"]],
                  b"old bank1"),
        settings,
        bytes_row("update-job", "Ethernet_Update.xml",
                  lambda case, path: ["update-job", "--exe", case["here"], "--project", case["project"], "--choice", "0",
                                      "--address", "10.0.0.9"], b"<Ethernet_Update>old job</Ethernet_Update>"),
    ]


def description_rows():
    """The description files a configuration gives, written where the user says."""
    rows = []
    for command, file, extra in (("ede-gen", "out.ede", []), ("mib-gen", "out.mib", []),
                                 ("eds-gen", "out.eds", ["--now", "2024-01-02T03:04"]),
                                 ("esi-gen", "out.xml", ["--answer", "yes"])):
        rows.append(bytes_row(command, file,
                              lambda case, path, c=command, e=extra: [c, case["project"], path, "--exe", case["exe"], *e],
                              b"old description\r\n", fenced=False))
    return rows


# Every command of cfgtool: the rows it gives, or why it writes no file the
# user names (it prints, or reads, or its files are written by the rows
# that stand for its way).
COMMANDS = {
    "colgrid": "rows", "compile-bin": "rows", "ede-gen": "rows", "eds-gen": "rows", "esi-gen": "rows",
    "grid-export": "rows", "grid-print": "rows", "grid-run": "rows", "iolink-ok": "rows", "mib-gen": "rows",
    "pargen-ok": "rows", "start": "rows", "table-ok": "rows", "update-job": "rows",
    "gsdml-gen": "a file named by the name dialog, written as the other description files are",
    "iolink-insert": "the IO-Link configuration and a staged description, as iolink-ok writes",
    "iolink-resave": "the IO-Link configuration, as iolink-ok writes",
    "dropdown-calc": "prints", "dropdown-color": "prints", "dropdown-edit": "prints", "grid-filter": "prints",
    "grid-import": "reads", "grid-text": "prints", "hold-configuration": "holds a lock", "iodd-catalog": "prints",
    "iodd-summary": "prints", "iolink-check": "prints", "lang-dump": "prints", "nmea-map": "prints",
    "table-windows": "prints",
}


def classify_commands():
    done = subprocess.run([cfgtool, "help"], capture_output=True, text=True)
    listed = re.findall(r"^  ([a-z0-9-]+) ", done.stdout + done.stderr, re.M)
    assert listed, "cfgtool help lists no command"
    return ["cfgtool %s: a command this table does not class as writing or not: add its rows" % c
            for c in listed if c not in COMMANDS]


ROWS = export_rows() + [print_row("pdf"), print_row("png"), render_row(), colsizes_row()] + colgrid_rows() \
    + configuration_rows() + description_rows()


# ---------------------------------------------------------------- running


def run(command, prefix=(), timeout=60, trace=None, program=None, stdin=None, watched=()):
    """The exit code and output of cfgtool (or program) with command, started
    with prefix (another user's); with trace, traced logging to that file,
    the watched folders looked at before."""
    full, env = list(prefix) + (program or [cfgtool]) + command, None
    if trace:
        full, env, timeout = save_trace.traced(trace, watched) + full, save_trace.traced_env(), timeout * 3
    try:
        done = subprocess.run(full, capture_output=True, timeout=timeout, env=env,
                              **({"input": stdin} if stdin is not None else {"stdin": subprocess.DEVNULL}))
    except subprocess.TimeoutExpired:
        return None, "did not end in %d s" % timeout
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


def run_row(row, case, path, prefix=(), trace=None):
    """A save of the row onto path (traced, the case's folder watched)."""
    return run(row.command(case, path), prefix, trace=trace, program=row.program, stdin=row.stdin,
               watched=[case["root"]])


def run_traced(row, case, path, prefix=()):
    """run_row, traced where it can be: the exit code, the output and what
    the trace shows changed under the case's folder other than by the save
    layer's steps."""
    if TRACE_MISSING:
        return run_row(row, case, path, prefix) + ([],)
    log = os.path.join(TRACES, os.path.basename(case["root"]) + ".log")
    code, out = run_row(row, case, path, prefix, trace=log)
    found = save_trace.violations(log, [case["root"]], os.getcwd(), row.name, row.append)
    if not found:
        os.remove(log)
    return code, out, ["a change not the save layer's: %s" % f for f in found]


# ---------------------------------------------------------------- attributes

# The users of a case's files (numbers of the test's own: no account needs
# to exist): the owner, another member of the owner's team, a user an entry
# of the file's access list allows, an outsider, and a member of the
# saver's own group (who gains access where a file turns to that group).
USER, MEMBER, TEAM, LISTED, OUTSIDER, MATE = 61001, 61002, 61000, 61003, 61004, 61005


class Saver:
    """Who runs a case: the command prefix and the ids the rules look at."""

    def __init__(self, prefix, uid, gid, groups):
        self.prefix, self.uid, self.gid, self.groups = list(prefix), uid, gid, set(groups) | {gid}


def saver_of(prefix):
    """The saver a command prefix makes (setpriv's ids), the tests' own without one."""
    if not prefix:
        return Saver([], os.geteuid(), os.getegid(), os.getgroups())
    text = " ".join(prefix)
    ids = dict(re.findall(r"--re([ug]id)=(\d+)", text))
    groups = re.findall(r"--groups=([\d,]+)", text)
    return Saver(prefix, int(ids["uid"]), int(ids["gid"]), [int(g) for g in groups[0].split(",")] if groups else [])


def as_ids(uid, gid, groups):
    return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--groups=" + ",".join(map(str, groups))]


# The savers of a user's files: the prefix each runs with.
SAVERS = {"the owner": as_ids(USER, USER, [USER, TEAM]), "a team member": as_ids(MEMBER, MEMBER, [MEMBER, TEAM]),
          "a user the access list allows": as_ids(LISTED, LISTED, [LISTED]), "root": []}
FOLDER_KINDS = ("plain", "set-group-ID", "default access list")


def askers(saver):
    """The users asked what they may do, as (name, setpriv prefix)."""
    return [("owner", as_ids(USER, USER, [USER, TEAM])), ("team member", as_ids(MEMBER, MEMBER, [MEMBER, TEAM])),
            ("listed", as_ids(LISTED, LISTED, [LISTED])), ("outsider", as_ids(OUTSIDER, OUTSIDER, [OUTSIDER])),
            ("saver's group", as_ids(MATE, MATE, [MATE, saver.gid]))]


# Run as each user: access() of every path read from standard input, for
# reading, writing and running (entering a folder).
ACCESS = ("import os, sys\n"
          "for p in sys.stdin.buffer.read().split(b'\\0'):\n"
          "    if p: print(''.join(c if os.access(p, m) else '-' for c, m in (('r', os.R_OK), ('w', os.W_OK), ('x', os.X_OK))))\n")


def access_matrix(top, saver):
    """Who may read, write and run (enter) every entry under top (top too;
    links left out), as the kernel answers access() for each user of
    askers(saver): path -> "owner rwx, team member r-x, ..."."""
    paths = []
    for folder, dirs, files in os.walk(top):
        paths += [folder] + [os.path.join(folder, n) for n in files if not os.path.islink(os.path.join(folder, n))]
    answers = []
    for name, prefix in askers(saver):
        done = subprocess.run(prefix + [sys.executable, "-c", ACCESS], input=b"\0".join(os.fsencode(p) for p in paths),
                              capture_output=True)
        lines = done.stdout.decode().split()
        assert done.returncode == 0 and len(lines) == len(paths), "access() as %s: %s" % (name, done.stderr)
        answers.append(["%s %s" % (name, line) for line in lines])
    return {p: ", ".join(a[i] for a in answers) for i, p in enumerate(paths)}


def acl_lists(top):
    """getfacl's entries of every entry under top, by path (comment lines
    left out: owner, group and flags are in the status)."""
    if ACL_MISSING:
        return {}
    done = subprocess.run(["getfacl", "-R", "-P", "-n", "-p", "--", top], capture_output=True, text=True,
                          errors="surrogateescape")
    lists, path = {}, None
    for line in done.stdout.splitlines():
        if line.startswith("# file: "):
            path = save_trace.unquote(line[len("# file: "):])
            lists[path] = []
        elif line and not line.startswith("#") and path:
            lists[path].append(line)
    return {p: tuple(entries) for p, entries in lists.items()}


def file_looks(top):
    """What every file and folder under top (top too; links left out) is
    besides its bytes, as stat, getfacl and the attributes' reader show it:
    owner, group, permission bits, access list, "user.*" attributes; and
    its set-ID bits apart."""
    acls = acl_lists(top)
    looks = {}
    for folder, dirs, files in os.walk(top):
        for p in [folder] + [os.path.join(folder, n) for n in files if not os.path.islink(os.path.join(folder, n))]:
            try:
                st = os.stat(p)
                notes = sorted((n, os.getxattr(p, n)) for n in os.listxattr(p) if n.startswith("user."))
            except OSError:
                continue
            looks[p] = ("%d:%d %04o %s %s" % (st.st_uid, st.st_gid, st.st_mode & 0o777, " ".join(acls.get(p) or ()),
                                             notes), st.st_mode & 0o6000)
    return looks


def access_failures(before, after, looks_before, looks_after):
    """Every entry there before and after lets exactly the same users read
    and write it, and keeps its owner, group, mode, access list and "user.*"
    attributes; its set-ID bits may go (the kernel clears them where
    another user writes a file), none comes."""
    failures = ["who may use %s changed: %s, was %s" % (p, after[p], was)
                for p, was in sorted(before.items()) if p in after and after[p] != was]
    for p, (look, set_ids) in sorted(looks_before.items()):
        now, now_set_ids = looks_after.get(p, (look, set_ids))
        if now != look or now_set_ids & ~set_ids:
            failures.append("the attributes of %s changed: %s %04o, were %s %04o" % (p, now, now_set_ids, look, set_ids))
    return failures


def notes_kept(path):
    """Whether the file system of path keeps "user.*" attributes."""
    try:
        os.setxattr(path, "user.probe", b"")
        os.removexattr(path, "user.probe")
        return True
    except OSError:
        return False


def setfacl(*args):
    subprocess.run(["setfacl", *args], check=True)


def give_to_user(case, saver, folder_kind, written, rng):
    """Everything of the case the user's, in the team's group: folders 0775
    (2775 for the set-group-ID kind) that the listed user may write through
    an entry of their list (a default list too for that kind), files 0664
    that user may write too; the file written (none for a new one) of a mode
    drawn with set-ID bits or none, an access
    list or none and a "user.*" attribute or none, such that the saver may
    read and write it. What was drawn is said."""
    for folder, dirs, files in os.walk(case["root"]):
        os.chown(folder, USER, TEAM)
        os.chmod(folder, 0o2775 if folder_kind == "set-group-ID" else 0o775)
        setfacl("-m", "u:%d:rwx" % LISTED, folder)
        if folder_kind == "default access list":
            setfacl("-d", "-m", "u::rwx,g::rwx,o::rx,u:%d:rwx,g:61008:rx" % LISTED, folder)
        for name in files + [d for d in dirs if os.path.islink(os.path.join(folder, d))]:
            path = os.path.join(folder, name)
            os.lchown(path, USER, TEAM)
            if not os.path.islink(path):
                os.chmod(path, 0o664)
                setfacl("-m", "u:%d:rw" % LISTED, path)
    if written is None:
        return "a new file"
    # Without a draw (a planted writer's case): the team's file, with a list
    # and an attribute.
    mode = rng.randrange(0o1000) | rng.choice([0, 0o4000, 0o2000, 0o6000]) if rng else 0o660
    mode |= {"the owner": 0o600, "a team member": 0o060, "a user the access list allows": 0o060}.get(saver, 0)
    acl = not rng or saver == "a user the access list allows" or rng.random() < 0.5
    os.chmod(written, mode)
    # The list drawn, or none whatever the folder's default gave; the mode
    # drawn stays the file's (the list's mask its group bits).
    setfacl("-n", "-m", "u:%d:rw,g:61008:r" % LISTED, written) if acl else setfacl("-b", written)
    os.chmod(written, mode)
    note = notes_kept(written) and (not rng or rng.random() < 0.7)
    if note:
        os.setxattr(written, "user.note", b"seed %d" % seed)
    return "%04o%s%s" % (mode, " with an access list" if acl else "", " and a user.note" if note else "")


def content(path, row, case):
    """A file's bytes as they compare: a package's parts but the one with
    its time; dates and the case's folder written alike."""
    with open(path, "rb") as f:
        data = f.read()
    if row.package:
        try:
            with zipfile.ZipFile(io.BytesIO(data)) as z:
                return sorted((n, z.read(n)) for n in z.namelist() if n != "docProps/core.xml")
        except zipfile.BadZipFile:
            return ("broken package", data)
    data = re.sub(rb"/CreationDate \(D:\d+Z\)", b"/CreationDate ()", data)
    data = re.sub(rb"\d\d:\d\d:\d\d \d\d/\d\d/\d{4}", b"TIME", data)
    return data.replace(case["root"].encode(), b"%W")


def snapshot(paths):
    """Each name: a link's text, a file's bytes and names, or its kind."""
    out = {}
    for p in paths:
        if os.path.islink(p):
            out[p] = ("link", os.readlink(p))
        elif os.path.isfile(p):
            with open(p, "rb") as f:
                out[p] = ("file", f.read(), os.stat(p).st_nlink)
        elif os.path.exists(p):
            out[p] = ("other", os.stat(p).st_mode)
        else:
            out[p] = None
    return out


def entries(folders):
    return {f: sorted(os.listdir(f)) if os.path.isdir(f) else None for f in folders}


def new_case(label):
    """A case's folders: "here" (the configuration or program folder the row
    writes into, or a plain folder), "there" (another folder: inside "here"
    for a fenced row), the configuration and the program folder."""
    case_root = os.path.join(work, re.sub(r"[^A-Za-z0-9.-]+", "_", label))
    case = {"root": case_root, "exe": os.path.join(case_root, "exe"), "project": os.path.join(case_root, "project")}
    for folder in (case["exe"], case["project"]):
        os.makedirs(folder)
    with open(os.path.join(case["project"], "ParGen.xml"), "wb") as f:
        f.write(OLD_PARGEN)
    return case


def place(row, case, fenced_here):
    """Sets "here" and "there" of a case for the row; the path written."""
    if row.name in ("start (settings)", "update-job"):
        here = case["exe"]
    elif row.fenced:
        here = case["project"]
    else:
        here = os.path.join(case["root"], "here")
    case["here"] = here
    saved = os.path.join(here, row.file)
    case["dir"] = os.path.dirname(saved)
    case["there"] = os.path.join(case["dir"] if row.fenced else case["root"], "there")
    for folder in (case["dir"], case["there"]):
        os.makedirs(folder, exist_ok=True)
    if os.path.lexists(saved):
        os.remove(saved)
    return saved


EXPECTED = {}
# What the traces of the plain saves found.
TRACED = []
# How long the plain save of a row took: the span its kills fall in.
SPAN = {}
# What a plain save of a row makes beside its file (the other image, the
# program folder's own folders): no leftover.
MADE = {}


def expected(row, had):
    """What the row writes to a plain file that is missing or holds the old bytes."""
    if (row.name, had) not in EXPECTED:
        case = new_case("plain %s %d" % (row.name, had))
        path = place(row, case, False)
        if had:
            make_old(row, case, path)
        elif os.path.exists(path):
            os.remove(path)
        listed = entries([case["dir"]])[case["dir"]]
        start = time.monotonic()
        code, out = run_row(row, case, path)
        SPAN[(row.name, had)] = time.monotonic() - start
        # The same save once more, traced: what the kernel sees of it.
        if not TRACE_MISSING and code == 0 and row.program == [cfgtool]:
            if had:
                make_old(row, case, path)
            else:
                os.remove(path)
            code, out, found = run_traced(row, case, path)
            TRACED.extend("%s onto a plain file%s: %s" % (row.name, "" if had else " not yet made", f) for f in found)
        MADE.setdefault(row.name, set()).update(e for e in os.listdir(case["dir"]) if e not in listed and e != row.file.split("/")[-1])
        # A writer into an existing file (a document appended to) may refuse a missing one.
        assert code == 0 or not had, "%s onto a plain file: %s" % (row.name, out)
        EXPECTED[(row.name, had)] = content(path, row, case) if code == 0 else None
    return EXPECTED[(row.name, had)]


OLD = {}


def make_old(row, case, path):
    """The old file of the row at path, made once and copied; its content as it compares."""
    if row.name not in OLD:
        made_case = new_case("old %s" % row.name)
        made = place(row, made_case, False)
        code, out = row.old(made_case, made)
        assert code == 0, out
        with open(made, "rb") as f:
            OLD[row.name] = f.read()
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(OLD[row.name])
    os.chmod(path, 0o644)


# ---------------------------------------------------------------- targets

# target: (how the written name is made, the outcome: "written" (a plain
# save's bytes where the name leads), "parted" (a new file under the name
# written, the other names old), "refused", "either" (refused or written
# whole: a full disk)).
# The targets whose files are an ordinary user's, in the team's group: a
# file saved by each kind of saver (SAVERS) in each kind of folder
# (FOLDER_KINDS), its mode, list and attributes drawn by the seed; and a file
# root makes new in the user's folders ("users-new"), which the user then
# saves again.
OWNED = {"%s saves, %s folder" % (saver, kind): (saver, kind) for saver in SAVERS for kind in FOLDER_KINDS}
OWNED["users-new"] = ("root", "plain")
TARGETS = ["plain", "relative-link", "absolute-link", "other-folder", "chain", "dangling", "missing-folder", "loop",
           "hard", "hard-elsewhere", "fifo", "dev-null", "read-only-file", "read-only-folder", "full-disk"] + list(OWNED)


def make_target(row, case, saved, target):
    """Makes the target kind at saved; the names to watch, the file the
    bytes go to, the links, the other names of a hard link, the outcome."""
    here, there = case["dir"], case["there"]
    name = os.path.basename(saved)
    inner = os.path.join(here, "target-" + name)
    outcome, links, others, written = "written", [], [], saved
    if target == "users-new":
        pass
    elif target in ("plain", "full-disk") or target in OWNED:
        make_old(row, case, saved)
        outcome = "either" if target == "full-disk" else outcome
    elif target == "relative-link":
        make_old(row, case, inner)
        os.symlink("target-" + name, saved)
        links, written = [saved], inner
    elif target == "absolute-link":
        make_old(row, case, inner)
        os.symlink(inner, saved)
        links, written = [saved], inner
    elif target == "other-folder":
        written = os.path.join(there, "target-" + name)
        make_old(row, case, written)
        os.symlink(written, saved)
        links = [saved]
    elif target == "chain":
        written = os.path.join(there, "target-" + name)
        make_old(row, case, written)
        middle = os.path.join(here, "middle")
        os.symlink(os.path.relpath(written, here), middle)
        os.symlink("middle", saved)
        links = [saved, middle]
    elif target == "dangling":
        written = os.path.join(there, "target-" + name)
        os.symlink(os.path.relpath(written, here), saved)
        links = [saved]
    elif target == "missing-folder":
        os.symlink(os.path.join(there, "none", "target-" + name), saved)
        links, outcome = [saved], "refused"
    elif target == "loop":
        os.symlink("loop-b", saved)
        os.symlink(name, os.path.join(here, "loop-b"))
        links, outcome = [saved, os.path.join(here, "loop-b")], "refused"
    elif target in ("hard", "hard-elsewhere"):
        make_old(row, case, saved)
        other = os.path.join(here if target == "hard" else there, "backup-" + name)
        os.link(saved, other)
        others, outcome = [other], "parted"
    elif target == "fifo":
        os.mkfifo(saved)
        outcome = "refused"
    elif target == "dev-null":
        os.symlink("/dev/null", saved)
        links, outcome = [saved], "refused"
    elif target == "read-only-file":
        make_old(row, case, saved)
        os.chmod(saved, 0o444)
        outcome = "refused"
    elif target == "read-only-folder":
        written = os.path.join(there, "target-" + name)
        make_old(row, case, written)
        os.symlink(written, saved)
        links, outcome = [saved], "refused"
    return written, links, others, outcome


def open_to_other_user(case, target, written):
    """Everything of the case open to the ordinary user but the target's
    file or folder, which it may only read."""
    for folder, dirs, files in os.walk(case["root"]):
        os.chmod(folder, 0o777)
        for f in files:
            p = os.path.join(folder, f)
            if not os.path.islink(p) and os.path.isfile(p):
                os.chmod(p, 0o666)
    os.chmod(case["root"], 0o777)
    if target == "read-only-file":
        os.chmod(written, 0o444)
    else:
        os.chmod(os.path.dirname(written), 0o555)


def fill_disk(folder):
    """A tmpfs of its own at folder, filled to the brim."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder], check=True)


def fill_up(folder):
    try:
        with open(os.path.join(folder, "filler"), "wb") as f:
            while True:
                f.write(b"\0" * 4096)
                f.flush()
    except OSError:
        pass


# The targets whose entry cannot be read as a file: a writer that reads its
# file first (the IO-Link window) sets such an entry aside.
UNREADABLE = {"dangling", "missing-folder", "loop", "fifo", "dev-null"}


def set_aside_failures(target, saved, aside, before, after, links, code, out):
    """What is wrong with an entry set aside: only an unreadable one, moved
    whole (a link stays the link it was), a new file in its place."""
    failures = []
    if target not in UNREADABLE:
        failures.append("a readable file was set aside as %s: %s" % (aside, out))
    if snapshot([aside])[aside] != before[saved]:
        failures.append("%s is not what %s was: %s" % (aside, saved, snapshot([aside])[aside]))
    if code != 0 or after[saved] is None or after[saved][0] != "file":
        failures.append("no new file in place of what was set aside (exit %s): %s" % (code, out))
    for link in links:
        if link != saved and after[link] != before[link]:
            failures.append("the link %s is now %s" % (link, after[link]))
    return failures


def check_case(row, target, drawn_by_seed=True):
    label = "%s onto %s" % (row.name, target)
    failures = []
    case = new_case(label)
    if target == "full-disk":
        # "here" on a tmpfs of its own: the row's folder is made on it.
        mount_at = case["project"] if row.fenced else os.path.join(case["root"], "here")
        if row.name in ("start (settings)", "update-job"):
            mount_at = case["exe"]
        fill_disk(mount_at)
        if mount_at == case["project"]:
            with open(os.path.join(case["project"], "ParGen.xml"), "wb") as f:
                f.write(OLD_PARGEN)
    saved = place(row, case, True)
    written, links, others, outcome = make_target(row, case, saved, target)
    if row.append and target in ("hard", "hard-elsewhere", "read-only-folder"):
        outcome = "in place"   # the file itself is written, not its folder
    other_user = target in ("read-only-file", "read-only-folder")
    if other_user and as_other == "none":
        return label, [], "no other user here (setpriv cannot drop to nobody)"
    if target in OWNED and os.geteuid() != 0:
        return label, [], "the files of an ordinary user and the savers of the test's choosing need root"
    if target in OWNED and ACL_MISSING:
        return label, [], ACL_MISSING
    prefix = as_other.split() if other_user and as_other else []
    if other_user:
        open_to_other_user(case, target, written)
    if target in OWNED:
        saver, kind = OWNED[target]
        drawn = give_to_user(case, saver, kind, written if target != "users-new" else None,
                             random.Random("%d %s" % (seed, label)) if drawn_by_seed else None)
        label += " (%s)" % drawn
        prefix = SAVERS[saver]
    had = os.path.isfile(written) and not os.path.islink(written)
    if outcome == "written" and expected(row, had) is None:
        outcome = "refused"
    names = [saved, written] + links + others
    before = snapshot(names)
    folders = sorted({case["dir"], case["there"]})
    if target == "full-disk":
        fill_up(case["dir"])
    listed = entries(folders)
    access, looks = access_matrix(case["root"], saver_of(prefix)), file_looks(case["root"])
    code, out, failures = run_traced(row, case, saved, prefix)
    failures += access_failures(access, access_matrix(case["root"], saver_of(prefix)), looks, file_looks(case["root"]))
    after = snapshot(names)
    aside = os.path.join(case["dir"], row.aside) if row.aside else None
    if aside and os.path.lexists(aside):
        return label, failures + set_aside_failures(target, saved, aside, before, after, links, code, out), None
    for link in links:
        if after[link] != before[link]:
            failures.append("the link %s is now %s" % (link, after[link]))
    for other in others:
        if after[other][:2] != before[other][:2] and outcome != "in place":
            failures.append("the other name %s changed: %s" % (other, after[other]))
    if code is None:
        failures.append(out)
        return label, failures, None
    refused = code != 0
    if not row.reports and outcome in ("refused", "either") and not refused and after == before:
        refused = True   # said in a box, the exit code tells nothing
    if outcome == "refused" or (outcome == "either" and refused):
        if not refused:
            failures.append("exit 0, not refused: %s" % out)
        if saved not in out:
            failures.append("the refusal does not name %s: %s" % (saved, out))
        if ".~tmp-" in out:
            failures.append("the refusal names a temporary file, not the user's: %s" % out)
        if after != before:
            failures.append("a refused save changed the files: %s" % out)
        own = MADE.get(row.name, set()) | {"filler"}
        mine = lambda listing: {f: [e for e in (listing[f] or []) if e not in own] for f in folders}
        if mine(entries(folders)) != mine(listed):
            failures.append("a refused save left %s" % entries(folders))
        return label, failures, None
    if refused:
        failures.append("exit %d: %s" % (code, out))
        return label, failures, None
    if not os.path.isfile(written):
        failures.append("%s was not written: %s" % (written, out))
        return label, failures, None
    got = content(written, row, case)
    if outcome == "in place":
        for other in others:
            if os.stat(other).st_ino != os.stat(written).st_ino:
                failures.append("an append parted the names")
    elif got != expected(row, had):
        failures.append("%s does not hold what the save writes (exit 0): %s" % (written, out))
    if outcome == "parted" and os.stat(written).st_nlink != 1:
        failures.append("%s still has %d names" % (written, os.stat(written).st_nlink))
    new = {f: [e for e in os.listdir(f) if e not in (listed[f] or []) and e != "filler"] for f in folders}
    made = [e for f in folders for e in new[f] if os.path.join(f, e) != written and e not in MADE[row.name]]
    if made:
        failures.append("left %s beside the files" % made)
    if target == "users-new" and row.fenced and os.stat(written).st_uid != USER:
        failures.append("root's new %s in the user's folder is not the user's: uid %d" % (written, os.stat(written).st_uid))
    if (target == "users-new" and row.fenced) or (target in OWNED and access.get(written, "").startswith("owner rw")):
        # The owner's own next save after another's.
        code, out = run_row(row, case, saved, SAVERS["the owner"])
        if code != 0:
            failures.append("the owner's next save failed (exit %s): %s" % (code, out))
    return label, failures, None


def check_kills(row, rng_seed):
    """Rounds of the row killed at a random moment onto a plain file or a
    link: the file old or new whole, the link a link; the next save
    completes and leaves nothing beside."""
    label = "%s killed" % row.name
    rng = random.Random(rng_seed)
    failures = []
    expected(row, True)
    span = SPAN[(row.name, True)]
    for n in range(kill_rounds):
        target = rng.choice(["plain", "relative-link", "hard"])
        delay = rng.uniform(0, span * 1.2)
        case = new_case("%s %d" % (label, n))
        saved = place(row, case, False)
        written, links, others, outcome = make_target(row, case, saved, target)
        names = [saved, written] + links + others
        before = snapshot(names)
        old = content(written, row, case)
        new = expected(row, True)
        listed = entries([case["dir"], case["there"]])
        p = subprocess.Popen(row.program + row.command(case, saved), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        time.sleep(delay)
        p.send_signal(signal.SIGKILL)
        code = p.wait()
        where = "round %d (%s, kill after %.3f s, exit %d)" % (n, target, delay, code)
        got = content(written, row, case) if os.path.isfile(written) else None
        if row.append:
            # The old bytes stay its first part; the rows go whole or not at all.
            ok = got == old or got == new or (isinstance(got, bytes) and got.startswith(old))
        else:
            ok = got == old or got == new
        if not ok:
            failures.append("%s: %s is neither old nor new" % (where, written))
        if code == 0 and got != new:
            failures.append("%s: exit 0 with %s not the new file" % (where, written))
        for link in links:
            if not os.path.islink(link):
                failures.append("%s: the link %s is no link" % (where, link))
        for other in others:
            if snapshot([other])[other][:2] != before[other][:2] and not row.append:
                failures.append("%s: the other name %s changed" % (where, other))
        code, out = run_row(row, case, saved)
        if code != 0:
            failures.append("%s: the next save failed: %s" % (where, out))
        left = {f: [e for e in os.listdir(f) if e not in (listed[f] or [])] for f in listed}
        made = [e for f in left for e in left[f] if os.path.join(f, e) != written and e not in MADE[row.name]]
        if made:
            failures.append("%s: left %s after the next save" % (where, made))
        shutil.rmtree(case["root"], ignore_errors=True)
    return label, failures, None


PLANTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "planted_saves.py")
# Each planted writer's fault (planted_saves.py) and the case that shows it.
PLANTED_CASES = {"saver": "a team member saves, plain folder", "owner": "root saves, plain folder",
                 "list": "root saves, plain folder", "attribute": "root saves, plain folder",
                 "execute": "root saves, plain folder"}
# What must find each: who may use the file as access() answers, or its
# attributes; a file all may run only the former (access() asks for x too).
CAUGHT_BY = {"execute": ("who may use",)}


def planted_row(kind):
    def old(case, path):
        with open(path, "wb") as f:
            f.write(b"old bytes")
        return 0, ""

    row = Row("planted %s" % kind, "planted.txt", lambda case, path: [kind, path], old,
              program=[sys.executable, PLANTED])
    row.stdin = b"new bytes"
    return row


def check_planted(kind):
    """A planted writer that drops (or adds) what kind names, on the team's
    file with a list and an attribute: the check of who may use each file,
    or of its attributes, must fail it (CAUGHT_BY: which)."""
    if kind == "attribute" and not notes_kept(work):
        return "planted %s" % kind, [], "the file system keeps no user.* attributes"
    label, found, skip = check_case(planted_row(kind), PLANTED_CASES[kind], drawn_by_seed=False)
    caught = [f for f in found if f.startswith(CAUGHT_BY.get(kind, ("who may use", "the attributes of")))]
    return label, [] if caught or skip else ["the check passed a planted writer (%s): %s" % (kind, found)], skip


def cases_and_killed(rng):
    """The (writer, target) cases and the writers killed: all of them for
    the whole table; else each target onto the writers least taken so far
    (ties by the seed), and a few writers killed."""
    if full:
        return [(row, target) for row in ROWS for target in TARGETS], ROWS
    taken = {row.name: 0 for row in ROWS}
    cases = []
    for target in TARGETS:
        # A file root makes new in a user's configuration: every writer of one.
        chosen = [r for r in ROWS if r.fenced] if target == "users-new" else \
            sorted(ROWS, key=lambda r: (taken[r.name], rng.random()))[:WRITERS_A_TARGET]
        for row in chosen:
            taken[row.name] += 1
            cases.append((row, target))
    return cases, rng.sample(ROWS, KILLED_WRITERS)


MEETINGS_MISSING = ("the users of the test's choosing need root" if os.geteuid() != 0 else ACL_MISSING
                    or ("strace is not installed (Debian package strace): no save is killed or stopped at a step"
                        if not shutil.which("strace") else ""))


def meetings():
    """The cases where two users' saves meet: all for the whole table, else
    one of each group drawn by the seed."""
    every = save_meetings.Meetings(cfgtool, work, TRACE_MISSING).cases()
    if full:
        return every
    rng = random.Random("%d meetings" % seed)
    groups = sorted({group for group, _, _ in every})
    return [rng.choice([c for c in every if c[0] == group]) for group in groups]


def check_meeting(label, case):
    if MEETINGS_MISSING:
        return label, [], MEETINGS_MISSING
    try:
        return label, case(), None
    except Exception as e:   # a step the case needs failed: the case fails, the others go on
        return label, ["%s: %s" % (type(e).__name__, e)], None


def main():
    failures = classify_commands()
    skipped = [("the traces", TRACE_MISSING)] if TRACE_MISSING else []
    jobs = []
    rng = random.Random(seed)
    cases, killed = cases_and_killed(rng)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        # The expected files of the writers first (they are shared), a writer a thread.
        used = list({row.name: row for row, _ in cases}.values())
        list(pool.map(lambda row: expected(row, True), used + [row for row in killed if row not in used]))
        for row, target in cases:
            if target == "full-disk" and full_disk_missing:
                skipped.append(("%s onto full-disk" % row.name, full_disk_missing))
                continue
            jobs.append(pool.submit(check_case, row, target))
        for row in killed:
            jobs.append(pool.submit(check_kills, row, rng.randrange(1 << 31)))
        for kind in PLANTED_CASES:
            expected(planted_row(kind), True)
            jobs.append(pool.submit(check_planted, kind))
        met = meetings()
        for _, label, case in met:
            jobs.append(pool.submit(check_meeting, label, case))
        for job in jobs:
            label, found, skip = job.result()
            if skip:
                skipped.append((label, skip))
            failures.extend("%s: %s" % (label, f) for f in found)
    failures.extend(TRACED)
    for f in failures:
        print("FAIL " + f)
    for label, why in skipped:
        print("SKIPPED: %s: %s" % (label, why))
    for _, label, _ in met:
        print("meeting: " + label)
    print("%d writers onto %d targets (%d cases: %s), %d writers killed %d rounds each, %d meetings of two users' "
          "saves, seed %d: %d checked, %d failed, %d skipped"
          % (len(ROWS), len(TARGETS), len(cases), "all" if full else "%d a target" % WRITERS_A_TARGET, len(killed),
             kill_rounds, len(met), seed, len(jobs), len(failures), len(skipped)))
    sys.exit(1 if failures else 77 if skipped else 0)


main()
