#!/usr/bin/env bash
# A configuration folder that cannot be written, holding the lock file a
# killed copy left (cfgtool hold-configuration killed with SIGKILL), opens:
# - as an ordinary user (the user "nobody" by setpriv when the tests run as
#   root, else the tests' own user) in a folder made read-only, where a
#   copy that holds it is still told to a second;
# - on a read-only mount (a user and mount namespace of the test binding
#   the folder read-only), the lock file left byte for byte.
# Each part that cannot be arranged here says why; "SKIPPED:" when neither
# could run.
# Usage: configuration_lock_readonly_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
WORK=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill -9 "$holder" 2>/dev/null
  chmod -R u+w "$WORK" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
ran=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
HELD_TEXT='is open in another copy of the program'

# The ordinary user: "nobody" when root, else the tests' own user.
AS=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    AS=(none)
  fi
fi

source "$(dirname "$0")/holder_checks.sh"

# As an ordinary user, a folder made read-only after its holder was killed.
if [ "${AS[0]:-}" = none ]; then
  echo "no ordinary user here (setpriv cannot drop to nobody): the read-only folder part did not run"
else
  ran=$((ran + 1))
  chmod 755 "$WORK"
  mkdir -p "$WORK/user/exe" "$WORK/user/PROJECTS/Alpha"
  [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$WORK/user"
  FOLDER=$(cd "$WORK/user/PROJECTS/Alpha" && pwd -P)
  LOCK="$FOLDER/.configuration.lock"
  hold_in "$FOLDER" "$WORK/user/exe" || exit 1
  kill_holder
  [ -f "$LOCK" ] || fail "the killed holder left no lock file (the case tests nothing)"
  chmod 555 "$FOLDER"
  if "${AS[@]}" touch "$FOLDER/probe" 2>/dev/null; then
    fail "the folder can still be written by the user (the case tests nothing)"
  fi
  out=$("${AS[@]}" timeout 30 "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/user/exe" </dev/null 2>&1)
  code=$?
  [ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a read-only folder with a killed holder's lock file: exit $code: $out"
  # A copy holding it there is still told to a second.
  hold_in "$FOLDER" "$WORK/user/exe" || exit 1
  out=$("${AS[@]}" timeout 30 "$CFGTOOL" hold-configuration "$FOLDER" --exe "$WORK/user/exe" </dev/null 2>&1)
  code=$?
  [ $code = 1 ] && grep -qF "$HELD_TEXT" <<<"$out" || fail "a read-only folder held: exit $code: $out"
  release
  chmod 755 "$FOLDER"
fi

# On a read-only mount.
mkdir -p "$WORK/mount/exe" "$WORK/mount/PROJECTS/Beta"
FOLDER=$(cd "$WORK/mount/PROJECTS/Beta" && pwd -P)
LOCK="$FOLDER/.configuration.lock"
AS=()
hold_in "$FOLDER" "$WORK/mount/exe" || exit 1
kill_holder
cp "$LOCK" "$WORK/lock.before"
if ! reason=$(unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1"' sh "$FOLDER" 2>&1); then
  echo "no read-only mount can be made in a namespace of the test (unshare -rm): $reason: the read-only mount part did not run"
else
  ran=$((ran + 1))
  out=$(timeout 30 unshare -rm sh -c '
    mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 90
    touch "$1/probe" 2>/dev/null && exit 91
    exec "$2" hold-configuration "$1" --exe "$3" </dev/null' sh "$FOLDER" "$CFGTOOL" "$WORK/mount/exe" 2>&1)
  code=$?
  [ $code = 0 ] && grep -qx "held: $FOLDER" <<<"$out" || fail "a read-only mount with a killed holder's lock file: exit $code: $out"
  cmp -s "$LOCK" "$WORK/lock.before" || fail "the lock file on the read-only mount changed"
fi

if [ "$ran" = 0 ]; then
  echo "SKIPPED: neither an ordinary user nor a read-only mount could be arranged here"
  exit 0
fi
[ "$failures" -eq 0 ] && echo "configuration lock, read-only folders: all passed"
exit $((failures > 0))
