#!/usr/bin/env bash
# Two copies on one configuration, as two processes: cfgtool
# hold-configuration holds a configuration as the program does (a lock the
# system keeps on ".configuration.lock" in the folder) until its standard
# input ends. A second holder is refused naming the first (process,
# program, host, lock file; exit 1) and the first keeps it; once the first
# lets go, the second takes it; two started together, 20 times, one holds.
# The lock ends with its holder: a holder killed with SIGKILL leaves its
# file, which names nobody who holds it, and the next takes it; so is a file
# naming no holder or another host, and the lock file of a folder copied
# while it was held. A FIFO, a folder or a link under the lock file's name
# is put out of the way at once for a lock file of the taker's (the file a
# link leads to, or a file where a dangling one leads, left as it was); a
# file system without locks (flock and fcntl answering ENOLCK, by a
# preloaded library) opens the configuration unlocked, at once, and says
# so. A staged description beside a holder is left to it by another
# process's load, and settled once nobody holds the folder. The start with
# a last configuration another copy holds prints the program's box and
# ends; one it opens without a lock says so on standard error.
# A holder says at its end whether it still held the configuration: after
# its lock file was removed or replaced and a second copy took the lock,
# "lost: " (exit 1). The folder's own flock kept by another process: a take
# waits for it (2 s), and past the wait (shortened to 3 s by
# CFG_LOCK_WAIT_SECONDS), having said in one line that it waits and for how
# long at most, is refused, naming the program that keeps the folder (not
# another copy of this one) and the seconds it waited, and opens nothing
# unlocked.
# Usage: configuration_lock_test.sh CFGTOOL ENOLCK_PRELOAD
set -uo pipefail
CFGTOOL=$1
NO_LOCKS=$2
WORK=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill -9 "$holder" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

mkdir -p "$WORK/exe" "$WORK/PROJECTS/Alpha"
FOLDER=$(cd "$WORK/PROJECTS/Alpha" && pwd -P)
LOCK="$FOLDER/.configuration.lock"
HOST=$(/usr/bin/python3 -c 'import socket; print(socket.gethostname())' 2>/dev/null || hostname)
HELD_TEXT='is open in another copy of the program'

source "$(dirname "$0")/holder_checks.sh"
# hold [FOLDER]: a holder of FOLDER (the configuration Alpha) in the background.
hold() { hold_in "${1:-$FOLDER}" "$WORK/exe"; }
# second [FOLDER]: another copy's attempt, answered within 30 s (a guard, not
# a measure: a copy that waits is killed); its output, and its exit code in
# $code (124 when it had to be killed).
second() {
  out=$(timeout 30 "$CFGTOOL" hold-configuration "${1:-$FOLDER}" --exe "$WORK/exe" </dev/null 2>&1)
  code=$?
}

hold || exit 1
grep -qx "held: $FOLDER" "$WORK/held.out" || fail "held: $(cat "$WORK/held.out")"
[ -f "$LOCK" ] || fail "no lock file while held"
second
[ $code = 1 ] || fail "a second copy: exit $code, not 1: $out"
expected="error: Error! The configuration \"Alpha\" is open in another copy of the program (process $holder, cfgtool, on the computer $HOST), so it was not opened here. Close the configuration in that copy first, then open it here again."
grep -qxF "$expected" <<<"$out" || fail "a second copy's message: $out"
kill -0 "$holder" 2>/dev/null || fail "the first copy ended"

# A copy of the folder made while it is held carries the lock file, naming
# the holder, but not its lock: it opens, and the original stays held.
cp -a "$FOLDER" "$WORK/PROJECTS/Copy"
COPY=$(cd "$WORK/PROJECTS/Copy" && pwd -P)
grep -q "^$holder\$" "$COPY/.configuration.lock" || fail "the copy carries no lock file naming the holder (the case tests nothing)"
second "$COPY"
[ $code = 0 ] && grep -qx "held: $COPY" <<<"$out" || fail "a copy of a held folder: exit $code: $out"
[ ! -e "$COPY/.configuration.lock" ] || fail "the copy's lock file stays after its holder let go"
second
[ $code = 1 ] || fail "the original, after its copy was opened: exit $code: $out"

# The first copy lets go: its lock file goes, and the next copy holds it.
release
[ $code = 0 ] || fail "the first copy's exit code"
grep -qx "still held: $FOLDER" "$WORK/held.out" || fail "the first copy's end: $(cat "$WORK/held.out")"
[ ! -e "$LOCK" ] || fail "the lock file stays after the holder let go"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "after the holder let go: exit $code: $out"

# A holder killed: its lock file stays and is taken.
hold || exit 1
kill_holder
[ -f "$LOCK" ] || fail "the killed holder left no lock file (the case tests nothing)"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a killed holder's lock: exit $code: $out"

# A holder whose lock file was removed, or replaced by a FIFO, and a second
# copy that takes the lock meanwhile: the holder is told at its end.
for meddle in 'rm -f "$LOCK"' 'rm -f "$LOCK" && mkfifo "$LOCK"'; do
  hold || exit 1
  eval "$meddle"
  second
  [ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "$meddle, then a second copy: exit $code: $out"
  release
  [ $code = 1 ] && grep -qx "lost: $FOLDER" "$WORK/held.out" ||
    fail "$meddle: the holder not told at its end: exit $code: $(cat "$WORK/held.out")"
done

# The folder's own flock kept by another process, a FIFO under the lock
# file's name: kept 2 s, the take waits and holds; kept until the take
# ends, past the wait (3 s), said once, the configuration is refused naming
# the keeper as the system's table of locks does (flock, its process), and
# the FIFO stays.
# held_by_keeper: waits until the keeper holds the folder's flock.
held_by_keeper() {
  while flock -n "$FOLDER" true; do sleep 0.05; done
}
rm -f "$LOCK"
mkfifo "$LOCK"
flock "$FOLDER" sleep 2 &
keeper=$!
held_by_keeper
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "the folder's flock kept 2 s: exit $code: $out"
waiting="waiting: $FOLDER: Waiting for the configuration \"Alpha\": another program (process $keeper, flock) is using its folder. The wait ends within 10 seconds."
# Said at most once (a start slower than the hold waits for nothing).
[ "$(grep -cxF "$waiting" <<<"$out")" -le 1 ] || fail "the wait for the folder kept 2 s said more than once: $out"
wait $keeper
mkfifo "$LOCK"
# Kept until its standard input ends, after the take.
rm -f "$WORK/keep" && mkfifo "$WORK/keep"
flock -o "$FOLDER" cat <"$WORK/keep" >/dev/null &
keeper=$!
exec 4>"$WORK/keep"
held_by_keeper
CFG_LOCK_WAIT_SECONDS=3 second
exec 4>&-
wait $keeper
[ $code = 1 ] && grep -qxF "error: Error! The configuration \"Alpha\" was not opened: another program (process $keeper, flock) is using its folder \"$FOLDER\" and did not let it go within 3 seconds. Open the configuration again once that program is done." <<<"$out" ||
  fail "the folder's flock kept past the wait: exit $code: $out"
grep -qF "$HELD_TEXT" <<<"$out" && fail "the folder's flock kept past the wait blames another copy: $out"
waiting="waiting: $FOLDER: Waiting for the configuration \"Alpha\": another program (process $keeper, flock) is using its folder. The wait ends within 3 seconds."
[ "$(grep -cxF "$waiting" <<<"$out")" = 1 ] || fail "the wait for the folder kept past it not said once: $out"
[ -p "$LOCK" ] || fail "the FIFO was replaced while the folder's flock was kept"
rm -f "$LOCK"

# What a file says counts only while its lock is held: a file naming no
# holder, a live process of this host (this script's) or another host is
# nobody's lock.
for content in '' "$$\ncfgtool\n$HOST\n" '4242\ncfgtool\nother-host.example\n'; do
  printf "$content" >"$LOCK"
  second
  [ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a lock file saying '$content', not held: exit $code: $out"
done

# Two copies started together, 20 times: one holds, the other is told.
for round in $(seq 20); do
  rm -f "$WORK/in1" "$WORK/in2" && mkfifo "$WORK/in1" "$WORK/in2"
  "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" <"$WORK/in1" >"$WORK/out1" 2>&1 &
  p1=$!
  "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" <"$WORK/in2" >"$WORK/out2" 2>&1 &
  p2=$!
  exec 4>"$WORK/in1" 5>"$WORK/in2"
  for _ in $(seq 600); do
    holding=$(cat "$WORK/out1" "$WORK/out2" | grep -c '^held: ')
    told=$(cat "$WORK/out1" "$WORK/out2" | grep -c "$HELD_TEXT")
    [ $((holding + told)) -ge 2 ] && break
    sleep 0.1
  done
  if [ "$holding" != 1 ] || [ "$told" != 1 ]; then
    fail "two copies together, round $round: $holding held, $told told: $(cat "$WORK/out1" "$WORK/out2")"
  fi
  exec 4>&- 5>&-
  wait "$p1" "$p2"
  [ "$holding" = 1 ] && [ "$told" = 1 ] || break
done

# Under the lock file's name something else than a file: the configuration
# is held at once, what was there replaced by the holder's own file, which
# goes as it lets go.
rm -f "$LOCK"
mkfifo "$LOCK"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a FIFO as the lock file: exit $code: $out"
[ ! -e "$LOCK" ] || fail "the FIFO stays"
mkdir "$LOCK"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a folder as the lock file: exit $code: $out"
[ ! -e "$LOCK" ] || fail "the empty folder stays"
printf 'the user'"'"'s notes\n' >"$WORK/notes.txt"
ln -s "$WORK/notes.txt" "$LOCK"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a link as the lock file: exit $code: $out"
[ ! -L "$LOCK" ] && [ "$(cat "$WORK/notes.txt")" = "the user's notes" ] ||
  fail "the link stays, or the file it leads to changed: $(cat "$WORK/notes.txt")"
ln -s "$WORK/nowhere" "$LOCK"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a dangling link as the lock file: exit $code: $out"
[ ! -e "$WORK/nowhere" ] || fail "a file was made where the dangling link leads"
[ ! -L "$LOCK" ] || fail "the dangling link stays"

# A file system without locks: a lock file a crashed copy left, naming a
# live process of this host, does not keep the configuration closed, and
# none is made where there was none.
UNLOCKED="warning: $FOLDER: Open without a lock: another copy of the program could change this configuration meanwhile."
# unlocked NAME: the last attempt opened the configuration unlocked and said so.
unlocked() {
  [ $code = 0 ] && grep -qx "unlocked: $FOLDER" <<<"$out" && grep -qxF "$UNLOCKED" <<<"$out" ||
    fail "$1: exit $code: $out"
}
printf "$$\ncfgtool\n$HOST\n" >"$LOCK"
out=$(LD_PRELOAD="$NO_LOCKS" timeout 30 "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" </dev/null 2>&1)
code=$?
unlocked "no locks, a lock file left"
rm -f "$LOCK"
out=$(LD_PRELOAD="$NO_LOCKS" timeout 30 "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" </dev/null 2>&1)
code=$?
unlocked "no locks"
[ ! -e "$LOCK" ] || fail "no locks: a lock file stays"
# The preload reaches cfgtool: a holder's lock is not seen through it, the
# configuration opens unlocked, and the holder's file stays its own.
hold || exit 1
out=$(LD_PRELOAD="$NO_LOCKS" timeout 30 "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" </dev/null 2>&1)
code=$?
unlocked "no locks, beside a holder"
grep -q "^$holder\$" "$LOCK" || fail "no locks: the holder's lock file was touched"
release
# The preload answers as a file system without locks does.
python3 - "$NO_LOCKS" <<'PY' || fail "the preloaded library does not answer ENOLCK"
import ctypes, errno, sys, tempfile
lib = ctypes.CDLL(sys.argv[1], use_errno=True)
with tempfile.TemporaryFile() as f:
    sys.exit(0 if lib.flock(f.fileno(), 2) == -1 and ctypes.get_errno() == errno.ENOLCK else 1)
PY

# A description staged by a copy that holds the configuration (after it
# opened it, which settles what was left before) is its own: another
# process's load (iolink-check) leaves it; once nobody holds the folder, a
# load settles it (the file names no such copy: it goes).
mkdir -p "$FOLDER/IODD"
printf '<IODevice/>\n' >"$WORK/staged.bytes"
digest=$(sha256sum "$WORK/staged.bytes" | cut -c1-16)
STAGED="$FOLDER/IODD/Device.xml.~$digest.staged"
hold || exit 1
cp "$WORK/staged.bytes" "$STAGED"
"$CFGTOOL" iolink-check "$FOLDER" --exe "$WORK/exe" >/dev/null 2>&1
[ -f "$STAGED" ] || fail "a load beside the holder removed its staged description"
release
"$CFGTOOL" iolink-check "$FOLDER" --exe "$WORK/exe" >/dev/null 2>&1
[ ! -e "$STAGED" ] || fail "the staged description is not settled once nobody holds the folder"

# The start reopens the last configuration: one another copy holds stays
# closed, and the program's box is printed, not waited on; one that opens
# without a lock is said on standard error.
mkdir -p "$WORK/exe/PROJECTS/Last"
LAST=$(cd "$WORK/exe/PROJECTS/Last" && pwd -P)
printf '<Conf_Settings><lastproj><projectname>Last</projectname></lastproj></Conf_Settings>' >"$WORK/exe/Pantovisor.xml"
hold_in "$LAST" "$WORK/exe" || exit 1
out=$(timeout 30 "$CFGTOOL" start --exe "$WORK/exe" </dev/null 2>&1)
code=$?
[ $code = 0 ] && grep -qxF "error: Error! The configuration \"Last\" is open in another copy of the program (process $holder, cfgtool, on the computer $HOST), so it was not opened here. Close the configuration in that copy first, then open it here again." <<<"$out" ||
  fail "the start beside a holder of its last configuration: exit $code: $out"
release
out=$(LD_PRELOAD="$NO_LOCKS" timeout 30 "$CFGTOOL" start --exe "$WORK/exe" </dev/null 2>&1)
code=$?
[ $code = 0 ] && grep -qxF "warning: $LAST: Open without a lock: another copy of the program could change this configuration meanwhile." <<<"$out" ||
  fail "the start without locks: exit $code: $out"

[ "$failures" -eq 0 ] && echo "configuration lock: all passed"
exit $((failures > 0))
