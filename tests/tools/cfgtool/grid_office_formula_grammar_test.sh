#!/usr/bin/env bash
# cfgtool grid-export xlsx --sheet into books whose formulas are SIZE texts
# drawn from the grammar of spreadsheet formulas
# (tests/fixtures/office/make_formula_grammar_books.py; the seed printed,
# CFG_TEST_SEED repeats it), beside the texts once kept stale
# (LibreOffice's union "~", a tab before a reference, "@", on the sheet
# written and on another): each book as made, its results LibreOffice's,
# and as LibreOffice saves it (its own texts), written into "Data" from A1
# and into a new sheet "Gone". LibreOffice then computes every book
# written: every result a book still stores is the one LibreOffice
# computes, or the write dropped it (tests/tools/cfgtool/formula_results.py).
# Some results are kept, and some are changed by the writes.
# Usage: grid_office_formula_grammar_test.sh CFGTOOL SIZE
set -uo pipefail
CFGTOOL=$1
SIZE=$2
FIXTURES=$(cd "$(dirname "$0")/../../fixtures" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

[ -x /usr/bin/python3 ] || skip_test "python3 is not installed: the workbooks cannot be made"
command -v libreoffice >/dev/null ||
  skip_test "LibreOffice (Debian package libreoffice-calc-nogui) is not installed: no results are computed"
seed=${CFG_TEST_SEED:-$(date +%s)}
echo "grid_office_formula_grammar_test: $SIZE formulas of seed $seed (CFG_TEST_SEED=$seed repeats it)"
mkdir -p "$WORK/made" "$WORK/before" "$WORK/written"
/usr/bin/python3 "$FIXTURES/office/make_formula_grammar_books.py" make "$WORK/made" "$seed" 8 "$SIZE" ||
  { echo "FAIL the workbooks were not made"; exit 1; }

# computed FOLDER BOOK...: each book as LibreOffice saves it into FOLDER
# after computing every formula as it loads it (a profile of its own).
computed() {
  local folder=$1
  shift
  mkdir -p "$folder/profile/user"
  cat >"$folder/profile/user/registrymodifications.xcu" <<'XCU'
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"><item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item></oor:items>
XCU
  timeout 600 libreoffice -env:UserInstallation=file://"$folder/profile" --headless --convert-to xlsx \
    --outdir "$folder" "$@" >/dev/null 2>&1
}

computed "$WORK/saved" "$WORK"/made/*.xlsx
for made in "$WORK"/made/*.xlsx; do
  name=$(basename "$made" .xlsx)
  [ -f "$WORK/saved/$name.xlsx" ] || { fail "LibreOffice did not save $name"; continue; }
  /usr/bin/python3 "$FIXTURES/office/make_formula_grammar_books.py" results "$WORK/made/$name.json" \
    "$WORK/saved/$name.xlsx" "$WORK/before/made-$name.xlsx" || fail "$name: its results were not put in"
  cp "$WORK/saved/$name.xlsx" "$WORK/before/saved-$name.xlsx"
done

printf 'new 3 4 0 0\n' >"$WORK/grid.txt"
for col in 0 1 2; do
  for row in 0 1 2 3; do echo "cell $col $row $((20 + 4 * col + row))" >>"$WORK/grid.txt"; done
done
triples=()
for before in "$WORK"/before/*.xlsx; do
  for sheet in Data Gone; do
    written="$WORK/written/$(basename "$before" .xlsx)-$sheet.xlsx"
    cp "$before" "$written"
    if ! out=$("$CFGTOOL" grid-export xlsx "$WORK/grid.txt" "$written" --sheet "$sheet" 2>&1); then
      fail "$(basename "$written"): $out"
      continue
    fi
    triples+=("$before" "$written" "$WORK/computed/$(basename "$written")")
  done
done
computed "$WORK/computed" "$WORK"/written/*.xlsx

judged=$(/usr/bin/python3 "$HERE/formula_results.py" "${triples[@]}") || fail "stale results: $(grep '^STALE' <<<"$judged")"
grep -v '^STALE' <<<"$judged"
read -r kept dropped changed < <(sed -n 's/^all: \([0-9]*\) kept, \([0-9]*\) dropped, \([0-9]*\) changed.*/\1 \2 \3/p' <<<"$judged")
# Each of the SIZE formulas is judged after four writes; the texts kept
# and those changed must both be many, or the witness sees nothing.
[ "${kept:-0}" -ge "$SIZE" ] || fail "only ${kept:-0} results kept"
[ "${changed:-0}" -ge "$((SIZE / 4))" ] || fail "only ${changed:-0} results changed by the writes"
# The texts once kept stale that see Data!A1 change by the write into
# Data: on Calc two, on Data four ("@" is an error to LibreOffice 7.4).
for book in made-once-stale-Data saved-once-stale-Data; do
  seen=$(sed -n "s/^$book.xlsx: .* \([0-9]*\) changed by the write/\1/p" <<<"$judged")
  [ "${seen:-0}" -ge 6 ] || fail "$book: only ${seen:-0} results changed by the write"
done
end_test $failures "every result a write into $SIZE generated formulas kept is the one LibreOffice computes"
