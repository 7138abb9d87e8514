#!/usr/bin/env bash
# tests/fuzz/seeds of the targets that take the published device
# descriptions (iodd, description, gridxml): without the shared data
# folder it gathers the other seeds, exits 0 and names on standard error
# the folder it could not take them from; with the folder, it takes its
# files and warns of nothing.
# Usage: seeds_test.sh PROGRAM (fuzz_replay, which writes the grid's seeds)
set -uo pipefail
program=$1
seeds=$(dirname "$0")/seeds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# Two descriptions standing for the published ones.
mkdir -p "$work/shared/iodd"
for name in One Two; do
  echo "<IODevice><DeviceIdentity deviceName=\"$name\"/></IODevice>" >"$work/shared/iodd/Published-$name.xml"
done

for target in iodd description gridxml; do
  CFG_SHARED_DATA_DIR=$work/absent "$seeds" $target "$work/without" "$program" >"$work/out" 2>"$work/err"
  code=$?
  [ $code = 0 ] || fail "$target without the folder: exit $code: $(cat "$work/err")"
  grep -qF "seeds: $target: no published device descriptions taken: $work/absent/iodd is absent" "$work/err" ||
    fail "$target without the folder: standard error says: $(cat "$work/err")"
  without=$(ls "$work/without" | wc -l)
  [ "$without" -gt 0 ] || fail "$target without the folder: no seeds"

  CFG_SHARED_DATA_DIR=$work/shared "$seeds" $target "$work/with" "$program" >"$work/out" 2>"$work/err"
  code=$?
  [ $code = 0 ] || fail "$target with the folder: exit $code: $(cat "$work/err")"
  ! grep -q "published" "$work/err" || fail "$target with the folder: standard error says: $(cat "$work/err")"
  for name in One Two; do
    cmp -s "$work/with/Published-$name.xml" "$work/shared/iodd/Published-$name.xml" ||
      fail "$target with the folder: Published-$name.xml not taken"
  done
  [ "$(ls "$work/with" | wc -l)" = $((without + 2)) ] ||
    fail "$target: $(ls "$work/with" | wc -l) seeds with the folder, $without without"
  echo "$target: $without seeds without the published files, $((without + 2)) with two"
done

if [ $failures != 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the seeds say what they could not take"
