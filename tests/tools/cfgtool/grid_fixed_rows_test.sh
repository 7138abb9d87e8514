#!/usr/bin/env bash
# cfgtool grid-run: the fixed rows stay fixed however the data rows go and
# come back. Whatever leaves no data row shown (a filter, a hide, the
# grouping taken away, a removal, a lower count) lowers the grid's fixed
# count (a grid shows at least one row that is not fixed); every way the
# rows taken out come back gives it back, no filter raises for want of a
# data row, grouping never takes a fixed row for data, and rows inserted
# meanwhile go below the fixed rows held. A lower count written lowers the
# fixed count as the base grid does, for good unless FixedRowAlways brings
# back the count asked with the rows. The sequences of the first table end
# with every row back: the grid is the one it started as; those of the
# second leave it as a plain sequence that never runs out of data rows does.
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

# Two fixed rows over three data rows, told by column 0.
named='new 2 5 0 2
cell 0 0 H0
cell 0 1 H1
cell 0 2 r1
cell 0 3 r2
cell 0 4 r3'

fixture_of() {
  case "$1" in
    one) echo "$one_header" ;;
    two) echo "$two_headers" ;;
    kinds) echo "$kinds" ;;
    two-kinds) echo "$two_kinds" ;;
    named) echo "$named" ;;
  esac
}

# ends_as NAME FIXTURE SEQUENCE [PLAIN]: the sequence runs with exit code 0
# and leaves the grid as the plain sequence does (as the fixture made it
# without one).
ends_as() {
  local name=$1 fixture=$2 sequence=$3 plain=${4:-} wanted out rc
  wanted=$(printf '%s\n%s\ndump\n' "$fixture" "$plain" | "$CFGTOOL" grid-run - 2>/dev/null)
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
  ends_as "$name" "$(fixture_of "$fixture")" "${sequence//;/$'\n'}"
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

# Rows that go for good while the others are hidden, or while none is,
# and rows brought back after.
while IFS='|' read -r name fixture sequence plain; do
  [ -z "$name" ] && continue
  ends_as "$name" "$(fixture_of "$fixture")" "${sequence//;/$'\n'}" "${plain//;/$'\n'}"
done <<'EOF'
remove-the-only-row-a-filter-shows-then-unhiderowlist|named|filter 0 =r3;removerows 2 1;unhiderowlist|removerows 4 1
remove-the-only-row-a-filter-shows-then-unhiderowsall|named|filter 0 =r3;removerows 2 1;unhiderowsall|removerows 4 1
remove-the-rows-a-filter-shows-then-unhiderowlist|named|filter 0 >r1;removerows 2 2;unhiderowlist|removerows 3 2
remove-the-only-row-a-hide-left-then-unhiderows|named|hiderows 2 3;removerows 2 1;unhiderows 2 3|removerows 4 1
remove-the-only-row-a-hide-left-then-unhiderowsall|named|hiderows 3 4;removerows 2 1;unhiderowsall|removerows 2 1
remove-the-only-row-a-list-left-then-unhiderowlist|named|hiderowlist 2,3;removerows 2 1;unhiderowlist|removerows 4 1
remove-the-only-row-two-levels-left-then-both-back|named|filter 0 !r1;filter 0 =r3;removerows 2 1;unhiderowlist;unhiderowlist|removerows 4 1
remove-the-only-row-then-hide-a-fixed-row-then-back|named|filter 0 =r3;removerows 2 1;hiderows 1 1;unhiderowsall|removerows 4 1
remove-every-data-row-then-insert-one|named|removerows 2 3;insertrows 2 1|insertrows 2 1;removerows 3 3
remove-every-data-row-then-insert-between-the-fixed-rows|named|removerows 2 3;insertrows 1 1|insertrows 2 1;removerows 3 3
remove-every-data-row-then-insert-above-the-fixed-rows|named|removerows 2 3;insertrows 0 2|insertrows 2 2;removerows 4 3
one-fixed-row-remove-every-data-row-then-insert-above-it|one|removerows 1 3;insertrows 0 1|insertrows 1 1;removerows 2 3
hide-every-data-row-then-insert-above-the-fixed-rows|named|hiderows 2 4;insertrows 0 1;unhiderowsall|insertrows 5 1
lower-the-count-to-the-fixed-rows-then-raise-it|named|rowcount 2;rowcount 3|rowcount 3;set FixedRows 1
lower-the-count-to-the-fixed-rows-then-raise-it-always|named|set FixedRowAlways true;rowcount 2;rowcount 3|rowcount 3
lower-the-count-under-a-filter-then-unhiderowlist|named|filter 0 =r3;rowcount 2;unhiderowlist|rowcount 4;set FixedRows 1
remove-every-data-row-then-lower-and-raise-the-count|named|removerows 2 3;rowcount 1;rowcount 3|insertrows 2 1;removerows 3 3;set FixedRows 0
one-fixed-row-remove-the-only-row-a-filter-shows-then-unhiderowlist|one|filter 1 >2;removerows 1 1;unhiderowlist|removerows 3 1
group-remove-the-rows-a-filter-shows-ungroup-unhiderowsall|kinds|filter 1 =y;group 1;removerows 1 3;ungroup;unhiderowsall|removerows 3 2
EOF

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "grid-run fixed rows: all checks passed"
