#!/usr/bin/env bash
# Every save kind onto a link, in one table: grid-export csv, csv --append,
# html, xml, docx, xlsx, xlsx --sheet and table-ok, each onto a live
# symbolic link, a dangling one and a hard link; and for one kind of each
# way a save is written (text, append, package, table file) a link into
# another folder, a chain of two links and links into a folder that is
# missing or that the user may not write. A save writes through a symbolic
# link, making its target as a shell's ">" does: the link stays the link it
# was and the bytes where it points are those the same save writes to a
# plain file. A save it cannot write there and a file of two names (a new
# file would part them; an append adds in place and keeps them one file)
# are refused naming the link, and every name is left as it was.
# Usage: save_links_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/../skips.sh"
command -v python3 >/dev/null || skip_test "python3 is not installed: the saves onto links are not made"
WORK=$(mktemp -d)
trap 'chmod -R u+w "$WORK"; rm -rf "$WORK"' EXIT
# An ordinary user for the folder it may not write: "nobody" where the tests
# run as root, who may write anywhere.
AS_OTHER=""
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    AS_OTHER="setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    AS_OTHER="none"
  fi
fi
chmod 755 "$WORK"
python3 - "$CFGTOOL" "$WORK" "$AS_OTHER" <<'PY'
import io, os, shutil, subprocess, sys, zipfile

cfgtool, work, as_other = sys.argv[1], sys.argv[2], sys.argv[3]
failures, skipped = [], []
exe = os.path.join(work, "exe")
os.mkdir(exe)
os.chmod(exe, 0o755)

old_script = os.path.join(work, "old.txt")
new_script = os.path.join(work, "new.txt")
with open(old_script, "w", encoding="utf-8") as f:
    f.write("new 1 1 0 0\ncelltext 0 0 old\n")
with open(new_script, "w", encoding="utf-8") as f:
    f.write("new 2 2 0 0\ncelltext 0 0 new\ncelltext 1 1 \\u00e9\n")
for s in (old_script, new_script):
    os.chmod(s, 0o644)
OLD_TABLE = (b'<EtherNetIP_to_Modbus><Modbus_Read><row Enable="Y" Slave_ID="3" Type="Coil Status" Address="10" '
             b'NPoint="16" PollTime="1000" MaxError="0" Position="4" Bit="2" Swap="N" SwapWord="N" '
             b'Index_Topic="-1" Mnemonic="coils"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>')


def export(fmt, *options, script=new_script):
    return lambda path: ["grid-export", fmt, script, path, *options]


# kind: (file name saved to, command onto a path, old bytes made on a path
# (None: the table file), whether its files are packages)
KINDS = {
    "csv": ("out.csv", export("csv"), export("csv", script=old_script), False),
    "csv-append": ("out.csv", export("csv", "--append"), export("csv", script=old_script), False),
    "html": ("out.html", export("html"), export("html", script=old_script), False),
    "xml": ("out.xml", export("xml"), export("xml", script=old_script), False),
    "docx": ("out.docx", export("docx"), export("docx", script=old_script), True),
    "xlsx": ("out.xlsx", export("xlsx"), export("xlsx", script=old_script), True),
    "xlsx-sheet": ("out.xlsx", export("xlsx", "--sheet", "Data"), export("xlsx", script=old_script), True),
    "table-ok": ("ModbusM_SetAccess.xml",
                 lambda path: ["table-ok", "modbus", os.path.dirname(path), "--exe", exe], None, False),
}


def run(command, other=False):
    prefix = as_other.split() if other and as_other else []
    done = subprocess.run(prefix + [cfgtool] + command, capture_output=True)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


OLD = {}


def make_old(kind, path):
    """The old file of the kind at path, made once and copied."""
    if kind not in OLD:
        make = KINDS[kind][2]
        if make is None:
            OLD[kind] = OLD_TABLE
        else:
            made = os.path.join(work, "old-" + kind)
            code, out = run(make(made))
            assert code == 0, out
            with open(made, "rb") as f:
                OLD[kind] = f.read()
    with open(path, "wb") as f:
        f.write(OLD[kind])


def content(path, package):
    """A file's bytes; a package's parts, but the one with its time."""
    with open(path, "rb") as f:
        data = f.read()
    if not package:
        return data
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        return sorted((n, z.read(n)) for n in z.namelist() if n != "docProps/core.xml")


EXPECTED = {}


def expected(kind, had):
    """What the save writes to a plain file that is missing or holds the old bytes."""
    if (kind, had) not in EXPECTED:
        folder = os.path.join(work, "plain-%s-%d" % (kind, had))
        os.mkdir(folder)
        path = os.path.join(folder, KINDS[kind][0])
        if had:
            make_old(kind, path)
        code, out = run(KINDS[kind][1](path))
        assert code == 0, "%s onto a plain file: %s" % (kind, out)
        EXPECTED[(kind, had)] = content(path, KINDS[kind][3])
    return EXPECTED[(kind, had)]


def entries(folders):
    return {f: sorted(os.listdir(f)) if os.path.isdir(f) else None for f in folders}


def snapshot(paths):
    """Each name: a link's text, or a file's bytes and number of names."""
    out = {}
    for p in paths:
        if os.path.islink(p):
            out[p] = ("link", os.readlink(p))
        elif os.path.isfile(p):
            with open(p, "rb") as f:
                out[p] = ("file", f.read(), os.stat(p).st_nlink)
        else:
            out[p] = None
    return out


# case: how the saved name leads to the file, whether the old file is there,
# and whether it runs as the user who may not write the target's folder.
# The neighbours for one kind of each way a save is written: the text
# writer, the append, a package built in a scratch folder, a table file
# inside its configuration (the others share those ways; every chain of
# links at the writer itself: SysUtilsFolder.EveryChainOfLinks...).
CASES = ["live", "dangling", "hard"]
NEIGHBOURS = ["other-folder", "chain", "missing-folder", "read-only-folder"]
WAYS = ["csv", "csv-append", "xlsx", "table-ok"]
checked = 0

for kind in KINDS:
    name, command, _, package = KINDS[kind]
    for case in CASES + (NEIGHBOURS if kind in WAYS else []):
        checked += 1
        label = "%s onto a %s" % (kind, case)
        other = case == "read-only-folder"
        if other and as_other == "none":
            skipped.append(label)
            continue
        root = os.path.join(work, "%s-%s" % (kind, case))
        here, there = os.path.join(root, "here"), os.path.join(root, "there")
        # table-ok writes only inside the configuration: the other folder is in it.
        if kind == "table-ok":
            there = os.path.join(here, "there")
        os.makedirs(here)
        os.makedirs(there)
        saved = os.path.join(here, name)
        target = os.path.join(here, "target-" + name)
        links = [saved]
        refused = False
        if case == "live":
            make_old(kind, target)
            os.symlink("target-" + name, saved)
        elif case == "dangling":
            os.symlink("target-" + name, saved)
        elif case == "hard":
            make_old(kind, target)
            os.link(target, saved)
            links = []
            refused = kind != "csv-append"
        elif case == "other-folder":
            target = os.path.join(there, "target-" + name)
            os.symlink(target, saved)
        elif case == "chain":
            target = os.path.join(there, "target-" + name)
            os.symlink(os.path.relpath(target, here), os.path.join(here, "middle"))
            os.symlink("middle", saved)
            links.append(os.path.join(here, "middle"))
        elif case == "missing-folder":
            target = os.path.join(there, "none", "target-" + name)
            os.symlink(target, saved)
            refused = True
        elif case == "read-only-folder":
            target = os.path.join(there, "target-" + name)
            os.symlink(target, saved)
            for folder in (root, here):
                os.chmod(folder, 0o777)
            os.chmod(there, 0o555)
            refused = True
        had = os.path.isfile(target)
        names = [saved, target] + links
        before = snapshot(names)
        folders = [here, there]
        listed = entries(folders)
        code, out = run(command(saved), other)
        after = snapshot(names)
        for link in links:
            if after[link] != before[link]:
                failures.append("%s: the link %s is now %s" % (label, link, after[link]))
        if refused:
            if code == 0 or saved not in out:
                failures.append("%s: exit %d, not refused naming %s: %s" % (label, code, saved, out))
            if after != before or entries(folders) != listed:
                failures.append("%s: a refused save changed the files: %s" % (label, out))
            continue
        if code != 0:
            failures.append("%s: exit %d: %s" % (label, code, out))
            continue
        if not os.path.isfile(target) or content(target, package) != expected(kind, had):
            failures.append("%s: %s does not hold what the save writes: %s" % (label, target, out))
        if case == "hard" and (os.stat(saved).st_ino != os.stat(target).st_ino or os.stat(target).st_nlink != 2):
            failures.append("%s: the two names are no longer one file" % label)
        new = {f: [e for e in os.listdir(f) if e not in (listed[f] or [])] for f in folders}
        made = [e for f in folders for e in new[f] if os.path.join(f, e) != target]
        if made:
            failures.append("%s: left %s beside the files" % (label, made))

for failure in failures:
    print("FAIL " + failure)
for label in skipped:
    print("SKIPPED: %s: no other user here (setpriv cannot drop to nobody)" % label)
print("%d saves onto links checked, %d failed" % (checked - len(skipped), len(failures)))
sys.exit(1 if failures else 77 if skipped else 0)
PY
