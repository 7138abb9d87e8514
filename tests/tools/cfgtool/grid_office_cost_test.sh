#!/usr/bin/env bash
# cfgtool grid-import of workbooks made to cost
# (tests/fixtures/office/make_costly_workbooks.py), each under 20 s of
# processor time and a ceiling on memory (1 GB that AddressSanitizer maps,
# or 2 GB of address space): number formats that would put a million
# characters into each of 2,000 cells, a legacy format of 32,000 "h" on
# 20,000 cells, and styles, workbook and relationship parts padded with a
# million empty elements read, every cell 1.5, and take at most 40 MB more
# at their peak than a workbook of one cell (a tree of a padded part took
# 75 MB, the formats gigabytes or minutes); a workbook part naming more
# sheets than a workbook may hold and a styles part of more cell formats
# are refused naming the part. Every package is read by libzip, as the
# export writes it (the dynamic loader opens it for both): one of the form
# office writers give it and one of another form (its comment holding a
# second end record), cell for cell alike.
# Usage: grid_office_cost_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
FIXTURES=$(cd "$(dirname "$0")/../../fixtures" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

[ -x /usr/bin/python3 ] || skip_test "python3 is not installed: the workbooks cannot be made"
/usr/bin/python3 "$FIXTURES/office/make_costly_workbooks.py" "$WORK" || { echo "FAIL the workbooks were not made"; exit 1; }
printf 'new 1 1 0 0\ncell 0 0 x\n' >"$WORK/one.txt"
"$CFGTOOL" grid-export xlsx "$WORK/one.txt" "$WORK/one.xlsx" >/dev/null 2>&1 || fail "the workbook of one cell"

# The ceiling: what AddressSanitizer maps (its quarantine kept small, so
# that its peak follows what is in use), or the address space.
if grep -q mmap_limit_mb <<<"$(ASAN_OPTIONS=help=1 "$CFGTOOL" --help 2>&1)"; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}mmap_limit_mb=1024:quarantine_size_mb=16
  space=unlimited
else
  space=$((2 * 1024 * 1024))
fi
# import FILE: the listing; the peak resident size in KB in $WORK/peak
# (when GNU time is there).
import() {
  (
    ulimit -t 20
    ulimit -v "$space"
    if [ -x /usr/bin/time ]; then
      /usr/bin/time -f %M -o "$WORK/peak" "$CFGTOOL" grid-import xlsx "$1"
    else
      "$CFGTOOL" grid-import xlsx "$1"
    fi
  ) 2>/dev/null
}
[ -x /usr/bin/time ] || skip_part "GNU time (Debian package time) is not installed: the peaks are not compared"
import "$WORK/one.xlsx" >/dev/null || fail "the workbook of one cell does not read"
base=$(cat "$WORK/peak" 2>/dev/null || echo 0)

for case in format-hours.xlsx:200 format-literal.xlsx:200 format-hours.xls:2000 styles-padded.xlsx:200 \
            workbook-padded.xlsx:200 rels-padded.xlsx:200; do
  name=${case%%:*} rows=${case##*:}
  out=$(import "$WORK/workbook-cost-$name")
  code=$?
  [ "$code" = 0 ] || fail "$name: exit code $code (past the limits?)"
  grep -qx "new 10 $rows 0 0" <<<"$out" || fail "$name: not 10 x $rows cells"
  grep -qx 'celltext 0 0 1.5' <<<"$out" || fail "$name: A1 is not 1.5"
  grep -qx "celltext 9 $((rows - 1)) 1.5" <<<"$out" || fail "$name: the last cell is not 1.5"
  if [ -x /usr/bin/time ] && [ "$code" = 0 ]; then
    peak=$(cat "$WORK/peak")
    [ $((peak - base)) -le $((40 * 1024)) ] || fail "$name: a peak of $peak KB, $((peak - base)) KB more than one cell's"
  fi
done

for case in "sheets-beyond.xlsx:part xl/workbook.xml names more than 65536 sheets" \
            "formats-beyond.xlsx:part xl/styles.xml holds more than 65536 cell formats; nothing of the sheet was read"; do
  name=${case%%:*} reason=${case#*:}
  out=$(import "$WORK/workbook-cost-$name")
  code=$?
  [ "$code" = 1 ] || fail "$name: exit code $code"
  grep -qxF "error: Incorrect XLS file $WORK/workbook-cost-$name: $reason" <<<"$out" || fail "$name: $out"
done

# The libraries the dynamic loader opens for a command (LD_DEBUG=files).
opened() { LD_DEBUG=files "$CFGTOOL" "$@" 2>&1 >/dev/null | grep -o 'file=lib[a-z0-9]*\.so' | sort -u; }
libs=$(opened grid-export xlsx "$WORK/one.txt" "$WORK/opened.xlsx")
grep -qx 'file=libzip\.so' <<<"$libs" || fail "the export opens no libzip: the loader's list is not read ($libs)"
libs=$(opened grid-import xlsx "$WORK/one.xlsx")
grep -qx 'file=libzip\.so' <<<"$libs" || fail "a package of the form office writers give it is not read by libzip"
/usr/bin/python3 - "$WORK/one.xlsx" "$WORK/commented.xlsx" <<'PY' || fail "the commented workbook was not made"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        target.writestr(item, source.read(item))
    target.comment = b"PK\x05\x06 is no end record here"
PY
libs=$(opened grid-import xlsx "$WORK/commented.xlsx")
grep -qx 'file=libzip\.so' <<<"$libs" || fail "a package of another form is not read by libzip"
[ "$("$CFGTOOL" grid-import xlsx "$WORK/commented.xlsx" 2>/dev/null)" = "$("$CFGTOOL" grid-import xlsx "$WORK/one.xlsx" 2>/dev/null)" ] ||
  fail "the commented workbook reads otherwise"

end_test "$failures" "all passed"
