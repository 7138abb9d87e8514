#!/usr/bin/env bash
# cfgtool grid-run and the floating footer: data rows keyed "k1", "k2" ...
# holding numbers drawn from a seed, a header row and the footer shown
# over the last row summing the numbers' column; then a sort, a swap, a
# block moved to the footer's row, a removal and one reaching past the
# footer's row, their rows drawn from the seed too. The test works out from
# the numbers it wrote what each call makes of the rows; the dump must
# show those rows, the footer's row last with its text and the sum of the
# numbers left, and the footer line naming that row. A cell of the summing
# column swapped with the footer's is refused, the footer's kinds and
# style are shown and malformed ones refused. The seed is printed
# (CFG_TEST_SEED repeats it). Usage: grid_footer_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
failures=0
seed=${CFG_TEST_SEED:-$(date +%s)}
echo "grid_footer_test: seed $seed (CFG_TEST_SEED=$seed repeats it)"
RANDOM=$seed

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

T=$'\t'

# The rows of the model, data rows only, top down: "key value".
rows=()
# swap A B, move FROM COUNT (the block to the end, above the footer's row),
# cut AT COUNT: display rows, the header row being row 0.
swap() {
  local a=$(($1 - 1)) b=$(($2 - 1)) t
  t=${rows[a]} rows[a]=${rows[b]} rows[b]=$t
}
move() {
  local from=$(($1 - 1)) count=$2
  rows=("${rows[@]:0:from}" "${rows[@]:from+count}" "${rows[@]:from:count}")
}
cut() {
  local at=$(($1 - 1)) count=$2
  rows=("${rows[@]:0:at}" "${rows[@]:at+count}")
}

for round in 1 2 3 4 5 6 7 8; do
  n=$((4 + RANDOM % 6))
  script="new 3 $((n + 2)) 0 1"$'\n'"cell 0 0 Key"$'\n'"cell 1 0 Value"
  rows=()
  for ((i = 1; i <= n; i++)); do
    # Distinct numbers: the last digit is the row's own.
    value=$(((RANDOM % 500) * 10 + i))
    rows+=("k$i $value")
    script+=$'\n'"cell 0 $i k$i"$'\n'"cell 1 $i $value"
  done
  footer=$((n + 1))
  script+=$'\n'"cell 0 $footer Total"$'\n'"floatingfooter 1"$'\n'"footerstyle fsFixedLastRow"
  script+=$'\n'"footercalc 1 acSUM"
  # Sorted on the numbers, largest first.
  script+=$'\n'"sort 1 sdDescending"
  mapfile -t rows < <(printf '%s\n' "${rows[@]}" | sort -k2,2nr)
  a=$((1 + RANDOM % n)) b=$((1 + RANDOM % n))
  script+=$'\n'"swaprows $a $b"
  swap "$a" "$b"
  count=$((1 + RANDOM % 2))
  from=$((1 + RANDOM % (n - count)))
  script+=$'\n'"moverows $from $footer $count"
  move "$from" "$count"
  at=$((1 + RANDOM % n))
  script+=$'\n'"removerows $at 1"
  cut "$at" 1
  left=${#rows[@]}
  # A count past the footer's row takes the data rows from there only.
  at=$((1 + RANDOM % left))
  script+=$'\n'"removerows $at 99"
  cut "$at" 99
  # A cell of the summing column does not leave the footer's row.
  script+=$'\n'"swapcells 1 1 1 $((${#rows[@]} + 1))"
  script+=$'\n'"dump"
  what="round $round ($n rows; $(tr '\n' ';' <<<"$script" | sed 's/^.*;footercalc/footercalc/'))"

  out=$(printf '%s\n' "$script" | "$CFGTOOL" grid-run - 2>&1)
  rc=$?
  [ "$rc" = 0 ] || fail "$what: exit $rc: $out"
  sum=0
  wanted="row 0 22${T}Key${T}Value${T}"
  r=1
  for row in "${rows[@]}"; do
    sum=$((sum + ${row#* }))
    wanted+=$'\n'"row $r 22${T}${row% *}${T}${row#* }${T}"
    r=$((r + 1))
  done
  wanted+=$'\n'"row $r 22${T}Total${T}$(printf '%d.00' "$sum")${T}"
  wanted+=$'\n'"footer style=fsFixedLastRow row=$r calc=1:acSUM"
  got=$(grep -E '^(row |footer )' <<<"$out")
  [ "$got" = "$wanted" ] || fail "$what: the dump differs:
$(diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$got"))"
done

# The footer line shows only while the footer shows, in the style asked;
# another style has no row of its own.
out=$(printf 'new 2 3 0 1\ncell 1 1 4\ndump\nfloatingfooter 1\nfooterstyle fsColumnPreview\nfootercalc 1 acCOUNT\ndump\nfloatingfooter 0\ndump\n' |
  "$CFGTOOL" grid-run - 2>&1)
[ "$(grep '^footer ' <<<"$out")" = "footer style=fsColumnPreview row=none calc=1:acCOUNT" ] ||
  fail "the footer line of another style: $(grep '^footer ' <<<"$out")"

# Malformed names are malformed lines.
for line in 'footerstyle fsNone' 'footercalc 1 acTOTAL' 'sort 1 upwards' 'floatingfooter' 'swaprows 1'; do
  printf 'new 2 3 0 1\n%s\n' "$line" | "$CFGTOOL" grid-run - >/dev/null 2>&1
  rc=$?
  [ "$rc" = 2 ] || fail "\"$line\": exit $rc, wanted 2"
done

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "grid-run floating footer: all checks passed"
