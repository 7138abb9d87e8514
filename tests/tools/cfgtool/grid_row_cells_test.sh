#!/usr/bin/env bash
# cfgtool grid-run: every row keeps its cells together and in their columns
# through the row calls a script makes. A grid of five columns, two header
# rows, six data rows and a footer row, every cell its own ("c3" is column
# c of row 3); after each sequence every shown row that names a row holds
# that row's five cells in order, each row once, exit code 0. The
# sequences: groupings beside rows kept beyond a lowered count under a
# fixed footer row, the count brought back last (the rows kept come back).
# Usage: grid_row_cells_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
failures=0

grid='new 5 9 0 2'
for r in 0 1 2 3 4 5 6 7 8; do
  for c in a b c d e; do
    col=$(( $(printf '%d' "'$c") - 97 ))
    grid+=$'\n'"cell $col $r $c$r"
  done
done

# whole NAME SEQUENCE ROWS: the rows shown after the sequence, by their
# numbers top down, each whole.
whole() {
  local name=$1 sequence=$2 wanted=$3 out rc rows
  out=$(printf '%s\n%s\ndump\n' "$grid" "$sequence" | "$CFGTOOL" grid-run - 2>/dev/null)
  rc=$?
  rows=$(printf '%s\n' "$out" | awk -F'\t' '
    /^row / {
      n = substr($2, 2)
      if (n == "") next
      for (c = 2; c <= 6; c++)
        if ($c != sprintf("%c%s", 95 + c, n)) { print "broken:" $0; next }
      printf "%s ", n
    }')
  if [ "$rc" != 0 ] || [ "${rows% }" != "$wanted" ]; then
    echo "FAIL $name: exit $rc, rows: ${rows% }, wanted: $wanted"
    printf '%s\n' "$out" | grep '^row ' | head -20
    failures=$((failures + 1))
  fi
}

whole grouped-beside-rows-kept-beyond-a-lowered-count \
  $'footers 1\ngroup 4\ninsertrows 4 2\nrowcount 11\ngroup 2\nrowcount 11\nungroup\nrowcount 40' \
  "0 1 2 3 4 5 6 7 8"
whole grouped-anew-after-the-count-came-back \
  $'footers 1\ngroup 3\nrowcount 6\ngroup 1\nrowcount 30\ngroup 2\nungroup\nrowcount 40' \
  "0 1 2 3 4 5 6 7 8"

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "grid-run row cells: all checks passed"
