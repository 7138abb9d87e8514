#!/usr/bin/env bash
# Two copies on one configuration, as two processes: cfgtool
# hold-configuration holds a configuration as the program does (its lock
# file, ".configuration.lock" in the folder) until its standard input ends.
# A second holder is refused naming the first (process, program, host, lock
# file; exit 1) and the first keeps it; once the first lets go, the second
# takes it. A holder killed with SIGKILL leaves its lock file, which the next
# takes over; so is a file that names no holder. A lock of another host
# stays its own.
# Usage: configuration_lock_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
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

# hold: a holder in the background, its standard input a FIFO held open on
# descriptor 3; waits until it holds (up to a minute). Sets $holder.
hold() {
  rm -f "$WORK/in" && mkfifo "$WORK/in"
  "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" <"$WORK/in" >"$WORK/held.out" 2>/dev/null &
  holder=$!
  exec 3>"$WORK/in"
  for _ in $(seq 600); do
    grep -q '^held: ' "$WORK/held.out" && return 0
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  fail "the first copy does not hold the configuration: $(cat "$WORK/held.out")"
  return 1
}
# second: another copy's attempt; its output, and its exit code in $code.
second() {
  out=$("$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/exe" </dev/null 2>&1)
  code=$?
}

hold || exit 1
grep -qx "held: $FOLDER" "$WORK/held.out" || fail "held: $(cat "$WORK/held.out")"
[ -f "$LOCK" ] || fail "no lock file while held"
second
[ $code = 1 ] || fail "a second copy: exit $code, not 1: $out"
expected="error: Error! The configuration \"Alpha\" is open in another copy of the program (process $holder, cfgtool, on the computer $HOST), so it was not opened here. Close it there, then open it here again. If that copy no longer runs, delete the file $LOCK first."
grep -qxF "$expected" <<<"$out" || fail "a second copy's message: $out"
kill -0 "$holder" 2>/dev/null || fail "the first copy ended"
# The first copy lets go: its lock file goes, and the next copy holds it.
exec 3>&-
wait "$holder"
[ $? = 0 ] || fail "the first copy's exit code"
holder=
[ ! -e "$LOCK" ] || fail "the lock file stays after the holder let go"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "after the holder let go: exit $code: $out"

# A holder killed: its lock file stays and is taken over.
hold || exit 1
kill -9 "$holder"
wait "$holder" 2>/dev/null
holder=
exec 3>&-
[ -f "$LOCK" ] || fail "the killed holder left no lock file (the case tests nothing)"
second
[ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a killed holder's lock: exit $code: $out"

# A lock file that names no holder goes; one of another host stays.
: >"$LOCK"
second
[ $code = 0 ] || fail "an empty lock file: exit $code: $out"
printf '4242\ncfgtool\nother-host.example\n' >"$LOCK"
second
[ $code = 1 ] && grep -qF '(process 4242, cfgtool, on the computer other-host.example)' <<<"$out" ||
  fail "another host's lock: exit $code: $out"
[ -f "$LOCK" ] || fail "another host's lock file was removed"

[ "$failures" -eq 0 ] && echo "configuration lock: all passed"
exit $((failures > 0))
