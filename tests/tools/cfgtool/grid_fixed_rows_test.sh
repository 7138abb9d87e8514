#!/usr/bin/env bash
# cfgtool grid-run: the fixed rows stay fixed however the data rows go and
# come back. A filter or a hide that leaves no data row lowers the grid's
# fixed count (a grid shows at least one row that is not fixed); every way
# the rows come back gives it back, no filter raises for want of a data
# row, and grouping never takes a fixed row for data. Each sequence ends
# with every row back: the grid is the one it started as.
# Usage: grid_fixed_rows_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
failures=0

# A header "Name Value" over three rows whose values are 1, 2 and 3; with
# two fixed rows a unit row below it.
one_header='new 2 4 0 1
cell 0 0 Name
cell 1 0 Value
cell 0 1 a
cell 1 1 1
cell 0 2 b
cell 1 2 2
cell 0 3 c
cell 1 3 3'
two_headers='new 2 5 0 2
cell 0 0 Name
cell 1 0 Value
cell 1 1 unit
cell 0 2 a
cell 1 2 1
cell 0 3 b
cell 1 3 2
cell 0 4 c
cell 1 4 3'

# A header "Name Kind Value" over four rows, two of each kind in order, so
# that grouping by kind keeps the rows' order; with two fixed rows a unit
# row below it.
kinds='new 3 5 0 1
cell 0 0 Name
cell 1 0 Kind
cell 2 0 Value
cell 0 1 a
cell 1 1 x
cell 2 1 1
cell 0 2 b
cell 1 2 x
cell 2 2 2
cell 0 3 c
cell 1 3 y
cell 2 3 3
cell 0 4 d
cell 1 4 y
cell 2 4 4'
two_kinds='new 3 6 0 2
cell 0 0 Name
cell 1 0 Kind
cell 2 0 Value
cell 2 1 unit
cell 0 2 a
cell 1 2 x
cell 2 2 1
cell 0 3 b
cell 1 3 x
cell 2 3 2
cell 0 4 c
cell 1 4 y
cell 2 4 3
cell 0 5 d
cell 1 5 y
cell 2 5 4'

# comes_back NAME FIXTURE SEQUENCE: the sequence runs with exit code 0 and
# leaves the grid as the fixture made it.
comes_back() {
  local name=$1 fixture=$2 sequence=$3 wanted out rc
  wanted=$(printf '%s\ndump\n' "$fixture" | "$CFGTOOL" grid-run - 2>/dev/null)
  out=$(printf '%s\n%s\ndump\n' "$fixture" "$sequence" | "$CFGTOOL" grid-run - 2>/dev/null)
  rc=$?
  if [ "$rc" != 0 ] || [ "$out" != "$wanted" ]; then
    echo "FAIL $name: exit $rc"
    diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$out")
    failures=$((failures + 1))
  fi
}

while IFS='|' read -r name fixture sequence; do
  [ -z "$name" ] && continue
  case "$fixture" in
    one) rows=$one_header ;;
    two) rows=$two_headers ;;
    kinds) rows=$kinds ;;
    two-kinds) rows=$two_kinds ;;
  esac
  comes_back "$name" "$rows" "${sequence//;/$'\n'}"
done <<'EOF'
filter-none-then-unhiderowlist|one|filter 1 >5;unhiderowlist
filter-none-then-unhiderowsall|one|filter 1 >5;unhiderowsall
hide-every-data-row-then-unhiderowsall|one|hiderows 1 3;unhiderowsall
hide-every-data-row-then-unhiderows|one|hiderows 1 3;unhiderows 1 3
hide-every-data-row-by-list-then-unhiderowlist|one|hiderowlist 1,2,3;unhiderowlist
hide-every-row-then-unhiderowsall|one|hiderows 0 3;unhiderowsall
filter-none-twice-then-unhiderowlist-twice|one|filter 1 >5;filter 0 =zz;unhiderowlist;unhiderowlist
filter-on-an-empty-level-without-a-data-row|one|filter 1 >5;hiderowlist 5;filter 0 =zz;unhiderowsall
group-without-a-data-row|one|filter 1 >5;group 1;unhiderowlist
group-after-the-rows-came-back|one|filter 1 >5;unhiderowlist;group 1;ungroup
group-then-hide-every-data-row-then-ungroup|one|group 1;hiderows 1 20;ungroup;unhiderowsall
two-fixed-rows-filter-none-then-unhiderowlist|two|filter 1 >5;unhiderowlist
two-fixed-rows-hide-every-data-row-then-unhiderowsall|two|hiderows 2 4;unhiderowsall
two-fixed-rows-filter-on-an-empty-level|two|filter 1 >5;hiderowlist 5;filter 0 =zz;unhiderowsall
two-fixed-rows-group-without-a-data-row|two|hiderows 2 4;group 1;unhiderowsall
group-filter-none-ungroup-unhiderowsall|kinds|group 1;filter 2 =zz;ungroup;unhiderowsall
group-filter-none-ungroup-unhiderowlist|kinds|group 1;filter 1 =zz;ungroup;unhiderowlist
group-contract-filter-none-ungroup-unhiderowsall|kinds|group 1;contractall;filter 1 =zz;ungroup;unhiderowsall
filter-some-group-filter-the-rest-ungroup-unhiderowsall|kinds|filter 2 >2;group 1;filter 1 =zz;ungroup;unhiderowsall
group-filter-none-ungroup-group-unhiderowsall|kinds|group 1;filter 1 =zz;ungroup;group 1;unhiderowsall
group-filter-none-ungroup-regroup-after-the-rows|kinds|group 1;filter 1 =zz;ungroup;unhiderowlist;group 1;ungroup
two-fixed-rows-group-filter-none-ungroup-unhiderowsall|two-kinds|group 1;filter 2 =zz;ungroup;unhiderowsall
two-fixed-rows-group-filter-none-ungroup-unhiderowlist|two-kinds|group 1;filter 1 =zz;ungroup;unhiderowlist
two-fixed-rows-group-hide-data-rows-ungroup-unhiderowsall|two-kinds|group 1;hiderows 2 20;ungroup;unhiderowsall
EOF

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "grid-run fixed rows: all checks passed"
