#!/usr/bin/env bash
# cfgtool grid-run with a cell of CJK text, then an EMF whose ExtTextOutA
# is 12 bytes, shorter than its fixed part, as an HTML image
# (tests/fixtures/pictures/regress/emf-short-text-record.emf): the run
# exits 0, the picture, damaged, is drawn as the same file cut inside its
# records is (the frame of its place), so the grid differs from the one
# rendered before it, and that one shows the text (it is not the empty
# grid's render). The converter read the text's options from the record
# after it, looked the font up and shut fontconfig down under the grid's
# text: fontconfig asserted and the run aborted (exit 134); later the
# record was left out and the picture's place left empty.
# Usage: grid_picture_emf_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/grid_file_checks.sh"

SHORT="$(dirname "$0")/../../fixtures/pictures/regress/emf-short-text-record.emf"
cp "$SHORT" "$WORK/short-text.emf"
head -c 100 "$SHORT" >"$WORK/cut.emf"

# run NAME TEXT PICTURE: renders the grid with TEXT in cell (0, 0) into
# NAME-a.png, then with PICTURE in cell (1, 1) into NAME-b.png; the run
# exits 0.
run() {
  printf 'celltext 0 0 %s\nrender %s\ncelltext 1 1 <IMG src="FILE://%s">\nrender %s\n' \
    "$2" "$WORK/$1-a.png" "$WORK/$3" "$WORK/$1-b.png" >"$WORK/$1.script"
  "$CFGTOOL" grid-run "$WORK/$1.script" >"$WORK/$1.out" 2>&1
  local code=$?
  if [ "$code" != 0 ]; then
    echo "FAIL $1: the run exited $code"
    cat "$WORK/$1.out"
    failures=$((failures + 1))
  fi
}

run cjk "漢字" short-text.emf
run empty "" short-text.emf
run cut "漢字" cut.emf
if cmp -s "$WORK/cjk-a.png" "$WORK/cjk-b.png" || cmp -s "$WORK/empty-a.png" "$WORK/empty-b.png"; then
  echo "FAIL: the damaged picture's place is not drawn"
  failures=$((failures + 1))
fi
if ! cmp -s "$WORK/cjk-b.png" "$WORK/cut-b.png"; then
  echo "FAIL: the damaged picture is drawn otherwise than the cut one"
  failures=$((failures + 1))
fi
if [ ! -s "$WORK/cjk-a.png" ] || cmp -s "$WORK/cjk-a.png" "$WORK/empty-a.png"; then
  echo "FAIL: the CJK text is not drawn"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "the damaged picture after CJK text is framed as a cut one and takes nothing down"
