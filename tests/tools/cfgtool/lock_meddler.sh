#!/usr/bin/env bash
# Meddles with a configuration's lock file for a while, as clean-up
# scripts, sync tools, restores and users do: at random moments it removes
# the lock file, puts a file, a FIFO, a link (to a file or dangling) or an
# empty folder in its place, or holds the folder's own flock for up to 3 s.
# It prints what it does, a line each.
# Usage: lock_meddler.sh FOLDER SEED MILLISECONDS
set -u
FOLDER=$1
RANDOM=$2
END=$(($(date +%s%3N) + $3))
LOCK="$FOLDER/.configuration.lock"
# Made in a folder of the meddler's own (it may not write beside the
# configuration), then renamed over the lock file's name.
SCRATCH=$(mktemp -d)
NEXT="$SCRATCH/next"
trap 'rm -rf "$SCRATCH"' EXIT
printf 'notes\n' >"$SCRATCH/notes"

# put KIND: KIND in place of whatever the lock file's name holds.
put() {
  rm -rf "$NEXT"
  case $1 in
    file) printf 'meddler\n' >"$NEXT" ;;
    fifo) mkfifo "$NEXT" ;;
    link) ln -s "$SCRATCH/notes" "$NEXT" ;;
    dangling) ln -s "$SCRATCH/nowhere" "$NEXT" ;;
  esac
  # A folder under the name takes no other entry over it.
  [ -d "$LOCK" ] && [ ! -L "$LOCK" ] && rm -rf "$LOCK"
  mv -Tf "$NEXT" "$LOCK"
}

while [ "$(date +%s%3N)" -lt "$END" ]; do
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  case $((RANDOM % 7)) in
    0) echo remove; rm -rf "$LOCK" ;;
    1) echo file; put file ;;
    2) echo fifo; put fifo ;;
    3) echo link; put link ;;
    4) echo dangling; put dangling ;;
    5) echo folder; rm -rf "$LOCK"; mkdir "$LOCK" 2>/dev/null ;;
    6)
      held="$((RANDOM % 3)).$(printf '%03d' $((RANDOM % 1000)))"
      echo "flock $held s"
      flock "$FOLDER" sleep "$held"
      ;;
  esac
done
