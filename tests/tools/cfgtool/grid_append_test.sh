#!/usr/bin/env bash
# cfgtool grid-export csv --append (and ascii --append) onto old files of
# every kind: ASCII with CR LF, LF or CR line ends, without a last line
# end, with LF inside a quoted field, undecodable bytes, Windows-1252,
# UTF-8 with and without its mark, a mark alone, UTF-16 of either order,
# an empty file, files above 64 MB. Every old byte stays; the new rows
# follow in the file's encoding and line end, after a line end where the
# last line had none, byte for byte as a fresh export's rows in that form;
# Python's csv module reads the old records and the new. An append the file cannot take as
# asked (UTF-8 asked of Windows-1252, UTF-16 of ASCII, a UTF-16 file cut
# inside a character) is refused with exit 1 and leaves the file byte for
# byte, and so are rows the file's code page cannot hold. Beside another
# program appending, 20 rounds: nothing of either is lost, and the file
# keeps its inode, owner, permissions and hard link.
# Usage: grid_append_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/../skips.sh"
command -v python3 >/dev/null ||
  skip_test "python3 is not installed: the appends are not made nor read with Python's csv module"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
python3 - "$CFGTOOL" "$WORK" <<'PY'
import csv, io, os, subprocess, sys

cfgtool, work = sys.argv[1], sys.argv[2]
failures = []

# The rows appended: a plain field, letters of Windows-1252, a field with
# a quote and a line break (quoted, the break written as LF).
script = os.path.join(work, "grid.txt")
with open(script, "w", encoding="utf-8") as f:
    f.write("new 2 2 0 0\ncelltext 0 0 new\ncelltext 1 0 \\u00E9\\u20AC\ncelltext 0 1 say \"hi\"\\r\\nthere\ncelltext 1 1 x\n")
NEW_RECORDS = [["new", "\u00e9\u20ac"], ['say "hi"\nthere', "x"]]


def run(*args):
    done = subprocess.run([cfgtool] + list(args), capture_output=True)
    return done.returncode, (done.stdout + done.stderr).decode("utf-8", "replace")


def fresh(fmt, unicode):
    """The rows of a fresh export: CR LF line ends, in ANSI, or UTF-8 or
    UTF-16 (ascii) after the mark, as text."""
    path = os.path.join(work, "fresh")
    code, out = run("grid-export", fmt, script, path, *(["--unicode"] if unicode else []))
    assert code == 0, out
    data = open(path, "rb").read()
    os.remove(path)
    if not unicode:
        return data.decode("cp1252")
    return data.decode("utf-8-sig") if fmt == "csv" else data.decode("utf-16")


CODECS = {"cp1252": "cp1252", "utf-8": "utf-8", "utf-16-le": "utf-16-le", "utf-16-be": "utf-16-be"}
EOLS = {"crlf": "\r\n", "lf": "\n", "cr": "\r"}
# How a reader takes the whole file: the mark, where there is one, is no text.
READ_AS = {"utf-8": "utf-8-sig", "utf-8-mark": "utf-8-sig", "cp1252": "cp1252", "utf-16-le": "utf-16",
           "utf-16-be": "utf-16"}

# name, old bytes, options, the new rows' encoding and line end (None: refused),
# the old records Python's csv reads (None: not read as CSV).
CASES = [
    ("ascii-crlf", b"a,b\r\nc,d\r\n", [], "cp1252", "crlf", [["a", "b"], ["c", "d"]]),
    ("ascii-lf", b"a,b\nc,d\n", [], "cp1252", "lf", [["a", "b"], ["c", "d"]]),
    ("ascii-cr", b"a,b\rc,d\r", [], "cp1252", "cr", [["a", "b"], ["c", "d"]]),
    ("no-last-line-end", b"a,b\r\nc,d", [], "cp1252", "crlf", [["a", "b"], ["c", "d"]]),
    ("quoted-lf", b'"x\ny",z\r\nc,d\r\n', [], "cp1252", "crlf", [["x\ny", "z"], ["c", "d"]]),
    ("quoted-lf-unix", b'"x\ny",z\n', [], "cp1252", "lf", [["x\ny", "z"]]),
    ("windows-1252", b"M\xfcller,\x80\r\n", [], "cp1252", "crlf", [["M\u00fcller", "\u20ac"]]),
    ("undecodable", b"\xef\xbb\xbfa\xff,b\r\n", [], "utf-8", "crlf", None),
    ("utf-8-mark", b"\xef\xbb\xbf\xce\xa9,b\r\n", [], "utf-8", "crlf", [["\u03a9", "b"]]),
    ("utf-8-mark-asked", b"\xef\xbb\xbf\xce\xa9,b\r\n", ["--unicode"], "utf-8", "crlf", [["\u03a9", "b"]]),
    ("utf-8-bare-lf", b"\xce\xa9,b\n", [], "utf-8", "lf", [["\u03a9", "b"]]),
    ("mark-alone", b"\xef\xbb\xbf", ["--unicode"], "utf-8", "crlf", []),
    ("ascii-unicode-asked", b"a,b\r\n", ["--unicode"], "utf-8", "crlf", [["a", "b"]]),
    ("utf-16-le", "\ufeff\u03a9,b\r\n".encode("utf-16-le"), [], "utf-16-le", "crlf", [["\u03a9", "b"]]),
    ("utf-16-be-lf", "\ufeff\u03a9,b\n".encode("utf-16-be"), ["--unicode"], "utf-16-be", "lf", [["\u03a9", "b"]]),
    ("empty", b"", ["--unicode"], "utf-8-mark", "crlf", []),
    ("windows-1252-unicode-asked", b"M\xfcller\r\n", ["--unicode"], None, None, None),
    ("utf-16-cut", "\ufeffab\r\n".encode("utf-16-le") + b"c", [], None, None, None),
]

for name, old, options, codec, eol, records in CASES:
    path = os.path.join(work, name + ".csv")
    with open(path, "wb") as f:
        f.write(old)
    code, out = run("grid-export", "csv", script, path, "--append", *options)
    got = open(path, "rb").read()
    if codec is None:
        if code != 1 or "not appended to" not in out:
            failures.append("%s: exit %d, not refused: %s" % (name, code, out))
        if got != old:
            failures.append("%s: a refused append changed the file" % name)
        if any(e.startswith(name + ".csv.") for e in os.listdir(work)):
            failures.append("%s: left something beside the file" % name)
        continue
    if code != 0:
        failures.append("%s: exit %d: %s" % (name, code, out))
        continue
    rows = fresh("csv", "--unicode" in options).replace("\r\n", EOLS[eol])
    if codec == "utf-8-mark":
        expected = b"\xef\xbb\xbf" + rows.encode("utf-8")
    else:
        old_text = old.decode(READ_AS[codec], errors="replace")
        head = EOLS[eol] if old_text and not old_text.endswith(("\n", "\r")) else ""
        expected = old + (head + rows).encode(CODECS[codec])
    if got != expected:
        failures.append("%s: the bytes\n  got      %r\n  expected %r" % (name, got, expected))
        continue
    if records is None:
        continue
    text = got.decode(READ_AS[codec])
    read = list(csv.reader(io.StringIO(text, newline="")))
    if read != records + NEW_RECORDS:
        failures.append("%s: Python's csv reads %r" % (name, read))

# Files larger than the grid reads (64 MB): the encoding told by their
# first 64 MB, the line end by their last, the rows appended all the same
# and every old byte kept. The only letter beyond ASCII of one file lies
# across the 64 MB mark, in UTF-8: the file is UTF-8 and takes the rows so.
LIMIT = 64 << 20
BIG = [
    ("big-utf-8-across-the-mark", b"a,b\r\n" + b"x" * (LIMIT - 6) + b"\xc3\xa9\r\nend,z\r\n", "utf-8", "crlf"),
    ("big-windows-1252-lf", b"M\xfcller,b\n" + b"y" * LIMIT + b"\nend,z\n", "cp1252", "lf"),
]
for name, old, codec, eol in BIG:
    path = os.path.join(work, name + ".csv")
    with open(path, "wb") as f:
        f.write(old)
    code, out = run("grid-export", "csv", script, path, "--append")
    rows = fresh("csv", False).replace("\r\n", EOLS[eol]).encode(CODECS[codec])
    with open(path, "rb") as f:
        got = f.read()
    if code != 0 or got[:len(old)] != old or got[len(old):] != rows:
        failures.append("%s: exit %d, %d bytes, appended %r where %r was wanted: %s"
                        % (name, code, len(got), got[len(old):][:80], rows, out))
    os.remove(path)

# The aligned text keeps the old bytes alike: UTF-16 of the file's order.
path = os.path.join(work, "aligned.txt")
old = "\ufeffold\n".encode("utf-16-be")
with open(path, "wb") as f:
    f.write(old)
code, out = run("grid-export", "ascii", script, path, "--append")
rows = fresh("ascii", False).replace("\r\n", "\n")
if code != 0 or open(path, "rb").read() != old + rows.encode("utf-16-be"):
    failures.append("aligned text: exit %d, %r" % (code, open(path, "rb").read()))
with open(path, "wb") as f:
    f.write(b"old\r\n")
code, out = run("grid-export", "ascii", script, path, "--append", "--unicode")
if code != 1 or open(path, "rb").read() != b"old\r\n":
    failures.append("aligned text, UTF-16 asked of ASCII: exit %d: %s" % (code, out))

# Rows Windows-1252 cannot hold (an omega) after a file that takes them in
# a code page: refused, the file byte for byte; a fresh export writes "?"
# and says so, as before.
omega = os.path.join(work, "omega.txt")
with open(omega, "w", encoding="utf-8") as f:
    f.write("new 2 1 0 0\ncelltext 0 0 a\ncelltext 1 0 \\u03A9\n")
code_page_cases = [(name, old) for name, old, options, codec, eol, records in CASES
                   if codec == "cp1252" and not options]
for fmt in ("csv", "ascii"):
    for name, old in code_page_cases:
        path = os.path.join(work, "omega-%s-%s" % (fmt, name))
        with open(path, "wb") as f:
            f.write(old)
        code, out = run("grid-export", fmt, omega, path, "--append")
        if code != 1 or "not appended to" not in out or "[1, 0]" not in out:
            failures.append("%s %s, a character outside Windows-1252: exit %d, not refused: %s" % (fmt, name, code, out))
        if open(path, "rb").read() != old:
            failures.append("%s %s: a refused append changed the file" % (fmt, name))
fresh_path = os.path.join(work, "omega-fresh.csv")
code, out = run("grid-export", "csv", omega, fresh_path, "--append")
if code != 0 or "written as \"?\"" not in out or open(fresh_path, "rb").read() != b"a,?\r\n":
    failures.append("a new file, a character outside Windows-1252: exit %d: %s" % (code, out))

# Beside another program appending lines (one write a line, as a shell's
# >> does), 20 rounds of 150 lines and an export appended during each:
# nothing either wrote is lost or cut, and the file stays the one it was:
# its inode, owner and permissions, and a hard link's other name sees it all.
APPENDER = r"""
import os, sys, time
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_APPEND)
for i in range(150):
    os.write(fd, ("other,%s,%d\r\n" % (sys.argv[2], i)).encode())
    time.sleep(0.002)
"""
shared = os.path.join(work, "shared.csv")
link = os.path.join(work, "shared-link.csv")
with open(shared, "wb") as f:
    f.write(b"id,text\r\n")
os.link(shared, link)
os.chmod(shared, 0o664)
if os.geteuid() == 0:
    os.chown(shared, 65534, 65534)
else:
    print("owner: the file is the tests' own user's (not root): its owner is checked as such")
before = os.stat(shared)
rounds = 20
for r in range(rounds):
    other = subprocess.Popen([sys.executable, "-c", APPENDER, shared, str(r)])
    code, out = run("grid-export", "csv", script, shared, "--append")
    other.wait()
    if code != 0:
        failures.append("beside another appender, round %d: exit %d: %s" % (r, code, out))
after = os.stat(shared)
for what in ("st_ino", "st_uid", "st_gid", "st_mode", "st_nlink"):
    if getattr(after, what) != getattr(before, what):
        failures.append("beside another appender: the file's %s changed from %r to %r"
                        % (what, getattr(before, what), getattr(after, what)))
data = open(shared, "rb").read()
if open(link, "rb").read() != data:
    failures.append("beside another appender: the hard link's other name holds other bytes")
read = list(csv.reader(io.StringIO(data.decode("cp1252"), newline="")))
others = [tuple(rec) for rec in read if rec and rec[0] == "other"]
expected_others = [("other", str(r), str(i)) for r in range(rounds) for i in range(150)]
if sorted(others) != sorted(expected_others):
    missing = set(expected_others) - set(others)
    failures.append("beside another appender: %d of %d lines of the other program lost or changed, %d records in all"
                    % (len(missing), len(expected_others), len(read)))
ours = [rec for rec in read if not rec or rec[0] != "other"]
if ours != [["id", "text"]] + NEW_RECORDS * rounds:
    failures.append("beside another appender: the appended rows read %r" % ours[:6])

for failure in failures:
    print("FAIL " + failure)
if not failures:
    print("grid append: all passed")
sys.exit(1 if failures else 0)
PY
