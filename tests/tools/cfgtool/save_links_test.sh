#!/usr/bin/env bash
# Every writer onto every kind of target, in one table. The rows are taken
# from the code: every export format of the grid (read from the format
# table, with its --append variant where it has one, and a sheet written
# into a book), and every cfgtool command that writes a file, each command
# of "cfgtool help" classed here as writing or not (a command not classed
# fails the test). The targets: a plain file; a symbolic link relative,
# absolute, into another folder, chained, dangling into a folder, dangling
# into a missing folder, a loop; a hard link in the folder and elsewhere;
# a FIFO; a link to /dev/null; a read-only file and a file in a read-only
# folder (as an ordinary user); a full disk (a small tmpfs in a mount
# namespace of the test's own); an ordinary user's files, in the team's
# group, saved by each kind of saver (the owner, a team member, a user only
# an access-list entry allows, root) in each kind of folder (plain,
# set-group-ID, with a default access list), their mode, list and
# attribute drawn, and files root makes new in the user's folders (as
# root only, else skipped); kills at random moments (seeded, seed
# printed, CFG_TEST_SEED sets it); and two users' saves meeting a file
# (save_meetings.py: a copy planted by another user, a colleague's save
# killed at a step and the owner's edit after it, a replacing save while a
# save in place or an append is stopped, files made new by each saver
# then saved by the owner, the images after a killed save). The suite
# takes each target onto four writers drawn by the seed, kills six
# writers once and runs one meeting of each group; the whole table, every
# writer onto every target, 20 kill rounds each and every meeting, runs
# by hand:
#   CFG_SAVE_TABLE=full tests/tools/cfgtool/save_links_test.sh build-test/bin/cfgtool
# (CFG_KILL_ROUNDS sets the rounds).
# What always holds: the file is old or new whole, a link stays the link it
# was with the bytes where it points those of a plain save, a file of
# several names is replaced under the name written and its other names keep
# the old bytes (an append adds in place: every name sees the rows), a
# writer never exits 0 with a file short of what it writes, every refusal
# names the user's file and the reason, nothing of the user's is lost and
# nothing is left beside the files; every file and folder is read, written
# and run (entered) by exactly the users who could before, as access() run
# as each user answers, and keeps its owner, group, mode, access list and "user.*"
# attributes (a planted writer that drops each of them fails); a file root
# makes new in a user's configuration is the user's, who saves it again;
# and every run, traced, changes a user's file only by the save layer's
# steps (save_trace.py says which).
# Usage: save_links_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/../skips.sh"
command -v python3 >/dev/null || skip_test "python3 is not installed: the saves onto the targets are not made"
ROOT=$(cd "$(dirname "$0")/../../.." && pwd)
WORK=$(mktemp -d)
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
# An ordinary user for the read-only targets: "nobody" where the tests run
# as root, who may write anywhere.
AS_OTHER=""
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    AS_OTHER="setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    AS_OTHER="none"
  fi
fi
chmod 755 "$WORK"
# A mount namespace of the test's own for the full disks, where one can be
# made; its mounts go with it.
RUN=(python3)
FULL_DISK="no mount namespace can be made here (unshare -m needs root)"
if [ "$(id -u)" = 0 ] && unshare -m --propagation private true 2>/dev/null; then
  RUN=(unshare -m --propagation private python3)
  FULL_DISK=""
fi
"${RUN[@]}" "$ROOT/tests/tools/cfgtool/save_targets.py" "$CFGTOOL" "$ROOT" "$WORK" "$AS_OTHER" "$FULL_DISK"
