#!/usr/bin/env bash
# Two writers never both change one configuration, whatever is under the
# name of its lock file: none, a file a killed copy left, 0 bytes, 1 MB,
# another user's file of mode 0644 in a folder both may write, a file with
# a second name in a backup (as cp -al leaves it; the configuration's other
# files keep one name, since a save refuses a file of several names), a
# link to a file, a dangling link, a FIFO, a socket, an empty folder, a
# folder with a file in it; and where no lock can be had: the folder
# read-only, a file system without locks (flock and fcntl answering ENOLCK
# by a preloaded library). Another user's file of mode 000, which the
# writers cannot tell is free, counts as held: both are told that the file,
# named with its owner, cannot be read, and it stays.
#
# Nor whatever is done to the lock file after the take: two writers while
# a third process (lock_meddler.sh) at random moments removes it, puts a
# file, a FIFO, a link or a folder in its place, or holds the folder's own
# flock up to 3 s; each writer's insert is in the file, or it was told
# (text 208 or 210). MEDDLED rounds, seeded as the states.
#
# A writer in a PID namespace of its own (unshare -p -f --mount-proc), whose
# system table of locks shows no holder outside it, is told a holder's
# file of mode 000 is held and leaves it.
#
# For each state, in an order the seed shuffles, ROUNDS times, two
# `iolink-insert` start together, each into a port of its own: each that
# ends with exit 0 has its insert in the file, each that does not was told
# the other holds the configuration (text 208) and its insert is not there;
# neither says it is open without a lock. Then nothing is left of the state
# but what the user owns: the file a link leads to, the backup, the
# folder's file, byte for byte. Where no lock can be had both writers say
# so on standard error; in a read-only folder neither writes, and without
# locks two writers may still lose one's insert, or one fail on what the
# other did (counted: the warning says so). While a copy holds, the name is a plain file of one name naming
# it: FolderLock.* (tests/platform) over the same states.
# Every command answers under a guard of 30 s (a guard, not a measure).
# The writers run as an ordinary user ("nobody" by setpriv when the tests
# run as root); the states that need another user's file or a folder the
# writers may not write say why they did not run where that cannot be had.
# Usage: configuration_lock_states_test.sh CFGTOOL NO_LOCKS_PRELOAD
#   CFG_LOCK_ROUNDS  rounds of two writers per state (default 2; 20 by hand)
#   CFG_LOCK_SEED    the seed of the order (default: from the clock; printed)
#   CFG_LOCK_STATES  the states to run, blank-separated (default: all)
#   CFG_MEDDLE_ROUNDS  rounds beside the meddler (default 4; 200 by hand)
set -uo pipefail
CFGTOOL=$1
NO_LOCKS=$2
ROUNDS=${CFG_LOCK_ROUNDS:-2}
SEED=${CFG_LOCK_SEED:-$(( $(date +%s%N) % 1000000 ))}
FIXTURES=$(cd "$(dirname "$0")/../../fixtures/iolink" && pwd)
source "$(dirname "$0")/../skips.sh"
source "$(dirname "$0")/holder_checks.sh"
WORK=$(mktemp -d)
cleanup() {
  chmod -R u+w "$WORK" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
chmod 755 "$WORK"
HELD_TEXT='is open in another copy of the program'
# A lock file the writers may not read (as an open, and as a save).
# Another user's file is user 1's.
UNREADABLE_TEXT="\" belongs to the user $(getent passwd 1 | cut -d: -f1) and cannot be read here"
LOST_TEXT="lock on the configuration \"project\" was taken away"
# A description a writer staged, settled by the other's load while its lock
# was away.
GONE_TEXT='inserted here was removed meanwhile'
UNLOCKED_TEXT='Open without a lock'
HOST=$(/usr/bin/python3 -c 'import socket; print(socket.gethostname())' 2>/dev/null || hostname)
DEAD=$(sh -c 'echo $$')

# The ordinary user the writers run as, and whether another user's file
# can be made for them.
AS=()
OTHERS=yes
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    OTHERS="setpriv cannot make the writers an ordinary user (\"nobody\")"
  fi
else
  OTHERS="the tests do not run as root, so no file of another user can be made"
fi

# A configuration in use: ports 3 to 8 hold a device, whose descriptions
# every load reads, so two writers' loads and saves overlap.
mkdir -p "$WORK/exe/IOLink_StaDef" "$WORK/pristine/IODD"
cp "$FIXTURES/stadef/"*.xml "$WORK/exe/IOLink_StaDef/"
cp "$FIXTURES/catalog/Fixture-Valve-IODD1.1.xml" "$WORK/pristine/IODD/"
printf '<ParGen><IOLink_SelectDevice>GV52303-A1-8A</IOLink_SelectDevice></ParGen>' >"$WORK/pristine/ParGen.xml"
{
  printf '<IO-Link><IO-Link_Channels>'
  printf '<Channel><IODD_File FileName="" Pin4Mode="Disable"/></Channel>%.0s' 1 2
  printf '<Channel><IODD_File FileName="Fixture-Valve-IODD1.1.xml" Pin4Mode="IO-Link"/></Channel>%.0s' 3 4 5 6 7 8
  printf '</IO-Link_Channels></IO-Link>'
} >"$WORK/pristine/IOLink_SetAccess.xml"
printf "the user's notes\n" >"$WORK/notes.txt"
[ ${#AS[@]} -gt 0 ] && chown -R 65534:65534 "$WORK/exe" "$WORK/pristine" "$WORK/notes.txt"
P="$WORK/project"
LOCK="$P/.configuration.lock"
INSERTS=("1 $FIXTURES/catalog/Fixture-Sensor-IODD1.1.xml" "2 $FIXTURES/catalog/Fixture-Switch-IODD1.1.xml")
NAMES=(Fixture-Sensor-IODD1.1.xml Fixture-Switch-IODD1.1.xml)

# put STATE: a fresh configuration with STATE under the lock file's name.
put() {
  chmod -R u+w "$P" 2>/dev/null
  rm -rf "$P" "$WORK/backup.lock"
  cp -a "$WORK/pristine" "$P"
  local left="$DEAD\ncfgtool\n$HOST\n"
  case $1 in
    none | read-only | no-locks) ;;
    left) printf "$left" >"$LOCK" ;;
    empty) : >"$LOCK" ;;
    1mb) head -c 1048576 /dev/zero >"$LOCK" ;;
    other-0644 | other-000)
      printf "$left" >"$LOCK"
      chmod "${1#other-}" "$LOCK"
      chmod 777 "$P" ;;
    hard-link) printf "$left" >"$LOCK" && ln "$LOCK" "$WORK/backup.lock" ;;
    link) ln -s "$WORK/notes.txt" "$LOCK" ;;
    dangling) ln -s "$WORK/nowhere" "$LOCK" ;;
    fifo) mkfifo "$LOCK" ;;
    socket) python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$LOCK" ;;
    empty-folder) mkdir "$LOCK" ;;
    folder) mkdir "$LOCK" && printf 'kept\n' >"$LOCK/keep.txt" ;;
  esac
  # The writers' own, but for another user's file.
  [ ${#AS[@]} -gt 0 ] && chown -hR 65534:65534 "$P"
  [ "${1#other-}" != "$1" ] && chown 1:1 "$LOCK"
  [ "$1" = read-only ] && chmod 555 "$P"
  return 0
}

# unlockable STATE: whether no lock can be had in STATE.
unlockable() { [ "$1" = read-only ] || [ "$1" = no-locks ]; }
# run_as STATE COMMAND...: COMMAND as the writers' user, without locks in
# the state that has none.
run_as() {
  local state=$1
  shift
  if [ "$state" = no-locks ]; then
    LD_PRELOAD="$NO_LOCKS" ${AS[@]+"${AS[@]}"} "$@"
  else
    ${AS[@]+"${AS[@]}"} "$@"
  fi
}

# left_as_it_was STATE: what the user owns is as it was, and nothing else is
# left under the lock file's name.
left_as_it_was() {
  [ "$(cat "$WORK/notes.txt")" = "the user's notes" ] || fail "$1: the file the link led to changed"
  if [ "$1" = folder ]; then
    [ "$(cat "$LOCK/keep.txt" 2>/dev/null)" = kept ] || fail "$1: the folder's file is gone"
  elif [ "$1" = other-000 ]; then
    [ "$(stat -c '%a %u' "$LOCK" 2>/dev/null)" = "0 1" ] || fail "$1: another user's file of mode 000 changed"
  elif [ -e "$LOCK" ] || [ -L "$LOCK" ]; then
    fail "$1: left under the name: $(ls -lad "$LOCK")"
  fi
  if [ "$1" = hard-link ]; then
    [ "$(head -1 "$WORK/backup.lock")" = "$DEAD" ] || fail "$1: the backup's lock file changed"
  fi
}

# inserted: whether writer $I's description is in its port.
inserted() {
  local names
  names=$(grep -o 'IODD_File FileName="[^"]*"' "$P/IOLink_SetAccess.xml" 2>/dev/null | cut -d'"' -f2)
  [ "$(sed -n "$((I + 1))p" <<<"$names")" = "${NAMES[$I]}" ]
}

# writers STATE GUARD [SPREAD]: the two inserts under a guard of GUARD s,
# started together, or each after a pause of up to SPREAD ms; their exit
# codes in rc[], their output in out0 and out1.
writers() {
  local state=$1 guard=$2 spread=${3:-0} i first pause
  first=$((RANDOM % 2))
  for i in $first $((1 - first)); do
    pause=0
    [ "$spread" -gt 0 ] && pause="0.$(printf '%03d' $((RANDOM % spread)))"
    (
      sleep "$pause"
      run_as "$state" timeout "$guard" "$CFGTOOL" iolink-insert "$P" ${INSERTS[$i]} --exe "$WORK/exe" \
        </dev/null >"$WORK/out$i" 2>&1
    ) &
    pid[$i]=$!
  done
  for i in 0 1; do
    wait "${pid[$i]}"
    rc[$i]=$?
  done
}

lost=0 refused=0
two_writers() {
  local state=$1 round=$2 I out
  put "$state"
  writers "$state" 30
  local wrote=0
  for I in 0 1; do
    out=$(cat "$WORK/out$I")
    [ "${rc[$I]}" = 124 ] && fail "$state round $round: writer $I waited for the guard"
    if unlockable "$state"; then
      grep -qF "$UNLOCKED_TEXT" <<<"$out" || fail "$state round $round: writer $I not told it has no lock: $out"
    elif grep -qF "$UNLOCKED_TEXT" <<<"$out"; then
      fail "$state round $round: writer $I opened without a lock: $out"
    fi
    if [ "${rc[$I]}" = 0 ]; then
      wrote=$((wrote + 1))
      if ! inserted; then
        if [ "$state" = no-locks ]; then
          lost=$((lost + 1))
        else
          fail "$state round $round: writer $I ended with exit 0, its insert lost: $(grep -o 'FileName="[^"]*"' "$P/IOLink_SetAccess.xml" | tr '\n' ' ')"
        fi
      fi
    elif [ "$state" = no-locks ]; then
      refused=$((refused + 1))
    elif [ "$state" = other-000 ]; then
      grep -qF "its lock file \"$LOCK$UNREADABLE_TEXT" <<<"$out" ||
        fail "$state round $round: writer $I: exit ${rc[$I]}, not told the file cannot be read: $out"
    elif [ "$state" != read-only ]; then
      grep -qF "$HELD_TEXT" <<<"$out" || fail "$state round $round: writer $I: exit ${rc[$I]}, not told: $out"
      inserted && fail "$state round $round: writer $I was refused, yet its insert is there"
    fi
  done
  if [ "$state" = read-only ]; then
    [ "$wrote" = 0 ] && cmp -s "$P/IOLink_SetAccess.xml" "$WORK/pristine/IOLink_SetAccess.xml" ||
      fail "$state round $round: a read-only folder was written"
  elif [ "$state" = other-000 ]; then
    [ "$wrote" = 0 ] || fail "$state round $round: a file the writers cannot tell is free was taken"
  elif [ "$wrote" = 0 ] && [ "$state" != no-locks ]; then
    fail "$state round $round: neither writer wrote"
  fi
  [ "$wrote" = 2 ] && both=$((both + 1))
  left_as_it_was "$state"
}

STATES=(none left empty 1mb other-0644 other-000 hard-link link dangling fifo socket empty-folder folder read-only no-locks)
[ -n "${CFG_LOCK_STATES:-}" ] && read -ra STATES <<<"$CFG_LOCK_STATES"
# The order, shuffled by the seed.
RANDOM=$SEED
for ((i = ${#STATES[@]} - 1; i > 0; i--)); do
  j=$((RANDOM % (i + 1)))
  t=${STATES[$i]} STATES[$i]=${STATES[$j]} STATES[$j]=$t
done
echo "seed $SEED, $ROUNDS rounds a state: ${STATES[*]}"

for state in "${STATES[@]}"; do
  case $state in
    other-*) [ "$OTHERS" = yes ] || { skip_part "$state: $OTHERS"; continue; } ;;
    read-only) if [ "$(id -u)" = 0 ] && [ ${#AS[@]} = 0 ]; then skip_part "$state: $OTHERS"; continue; fi ;;
    socket) command -v python3 >/dev/null || { skip_part "$state: no python3 to make a socket"; continue; } ;;
  esac
  both=0
  for round in $(seq "$ROUNDS"); do
    two_writers "$state" "$round"
  done
  echo "$state: both wrote in $both of $ROUNDS rounds"
done
echo "no locks: in $ROUNDS rounds $lost insert(s) lost and $refused writer(s) failed on what the other did, each told it had no lock"

# Beside the meddler: two writers started at random moments while it works.
MEDDLER="$(dirname "$0")/lock_meddler.sh"
MEDDLED=${CFG_MEDDLE_ROUNDS:-4}
both=0 told=0
for round in $(seq "$MEDDLED"); do
  put none
  run_as none bash "$MEDDLER" "$P" $((SEED + round)) $((1000 + RANDOM % 3000)) >"$WORK/meddled" 2>&1 &
  meddler=$!
  writers none 60 800
  wait "$meddler"
  wrote=0
  for I in 0 1; do
    out=$(cat "$WORK/out$I")
    grep -qF "$UNLOCKED_TEXT" <<<"$out" && fail "meddled round $round: writer $I opened without a lock: $out"
    if [ "${rc[$I]}" = 0 ]; then
      wrote=$((wrote + 1))
      inserted || fail "meddled round $round: writer $I ended with exit 0, its insert lost (the meddler: $(tr '\n' ' ' <"$WORK/meddled"))"
    else
      [ "${rc[$I]}" = 1 ] && grep -qF -e "$HELD_TEXT" -e "$LOST_TEXT" -e "$GONE_TEXT" <<<"$out" ||
        fail "meddled round $round: writer $I: exit ${rc[$I]}, not told: $out"
      inserted && fail "meddled round $round: writer $I was refused, yet its insert is there"
      told=$((told + 1))
    fi
  done
  [ "$wrote" = 2 ] && both=$((both + 1))
done
echo "meddled: both wrote in $both of $MEDDLED rounds, $told writer(s) told"

# A writer in a PID namespace of its own, beside a holder (here, as root)
# whose lock file has mode 000: told, and the file stays.
held=
if [ ${#AS[@]} = 0 ]; then
  skip_part "PID namespace: $OTHERS"
elif ! unshare -p -f --mount-proc true 2>/dev/null; then
  skip_part "PID namespace: unshare -p -f --mount-proc cannot make one here (that takes root)"
else
  put none
  writers_user=("${AS[@]}")
  AS=()
  hold_in "$P" "$WORK/exe" && held=yes
  AS=("${writers_user[@]}")
fi
if [ -n "$held" ]; then
  chmod 000 "$LOCK"
  before=$(cat "$LOCK")
  out=$(unshare -p -f --mount-proc "${AS[@]}" timeout 30 "$CFGTOOL" iolink-insert "$P" ${INSERTS[0]} --exe "$WORK/exe" </dev/null 2>&1)
  code=$?
  [ $code = 1 ] && grep -qF "its lock file \"$LOCK\" belongs to the user root and cannot be read here" <<<"$out" ||
    fail "PID namespace: a writer beside a holder of a file of mode 000: exit $code: $out"
  [ "$(cat "$LOCK" 2>/dev/null)" = "$before" ] || fail "PID namespace: the holder's file was replaced"
  I=0
  inserted && fail "PID namespace: the writer inserted beside the holder"
  release
  [ $code = 0 ] && grep -q '^still held: ' "$WORK/held.out" ||
    fail "PID namespace: the holder lost its lock: exit $code: $(cat "$WORK/held.out")"
fi
end_test "$failures" "configuration lock, every state of the lock file: all passed"
