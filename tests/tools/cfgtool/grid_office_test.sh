#!/usr/bin/env bash
# cfgtool grid-export/grid-import xlsx, grid-export docx and grid-import mdb:
# a workbook written and read back, its sheet names listed alone, a document
# holding the table, a missing Access file refused, and the published Access
# file read when present; then the same three formats from a grid-run script.
# Usage: grid_office_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

printf 'new 2 2 0 0\ncell 0 0 007\ncell 1 1 b\n' > "$WORK/s.txt"

"$CFGTOOL" grid-export xlsx "$WORK/s.txt" "$WORK/o.xlsx" 2>/dev/null || fail "xlsx export"
out=$("$CFGTOOL" grid-import xlsx "$WORK/o.xlsx" 2>/dev/null) || fail "xlsx import"
grep -qx 'celltext 0 0 007' <<<"$out" || fail "xlsx keeps 007 as text"
grep -qx 'celltext 1 1 b' <<<"$out" || fail "xlsx cell B2"
"$CFGTOOL" grid-export xlsx "$WORK/s.txt" "$WORK/o.xlsx" --sheet Extra 2>/dev/null || fail "xlsx sheet export"
out=$("$CFGTOOL" grid-import xlsx "$WORK/o.xlsx" --sheet Extra 2>/dev/null) || fail "xlsx sheet import"
grep -qx 'celltext 1 1 b' <<<"$out" || fail "xlsx named sheet"
"$CFGTOOL" grid-import xlsx "$WORK/o.xlsx" --sheet Nowhere >"$WORK/err" 2>&1 && fail "unknown sheet accepted"
grep -q 'Excel worksheet Nowhere not found' "$WORK/err" || fail "unknown sheet message"
out=$("$CFGTOOL" grid-import xlsx "$WORK/o.xlsx" --sheets 2>/dev/null) || fail "xlsx sheet names"
[ "$out" = "$(printf 'Sheet1\nExtra')" ] || fail "xlsx sheet names alone: $out"
out=$("$CFGTOOL" grid-import xlsx "$WORK/none.xlsx" --sheets 2>/dev/null) && fail "sheet names of a missing file"
[ "$out" = "error: Incorrect XLS file $WORK/none.xlsx: the file does not exist" ] || fail "sheet names failure alone: $out"

"$CFGTOOL" grid-export docx "$WORK/s.txt" "$WORK/o.docx" 2>/dev/null || fail "docx export"
unzip -p "$WORK/o.docx" word/document.xml | grep -q '<w:tbl>.*007.*</w:tbl>' || fail "docx table"
"$CFGTOOL" grid-export docx "$WORK/s.txt" "$WORK/o.docx" --append 2>/dev/null || fail "docx append"
[ "$(unzip -p "$WORK/o.docx" word/document.xml | grep -o '<w:tbl>' | wc -l)" = 2 ] || fail "docx appended table"

"$CFGTOOL" grid-import mdb "$WORK/none.mdb" --table T >"$WORK/err" 2>&1 && fail "missing mdb accepted"
grep -q 'none.mdb' "$WORK/err" || fail "missing mdb message"
MDB="$(dirname "$0")/../../../../shared/data/mdb/nwind.mdb"
if [ -f "$MDB" ]; then
  out=$("$CFGTOOL" grid-import mdb "$MDB" --table Shippers 2>/dev/null) || fail "mdb import"
  grep -qx 'celltext 1 0 Speedy Express' <<<"$out" || fail "mdb values"
  # A condition the database library cannot evaluate: an error, not all 77 products.
  out=$("$CFGTOOL" grid-import mdb "$MDB" --sql 'SELECT ProductName, UnitPrice FROM Products WHERE UnitPrice > 50' 2>/dev/null)
  [ $? = 1 ] || fail "mdb query with a Currency condition: exit code"
  grep -q '^error: .*cannot evaluate the condition on column UnitPrice (Currency)' <<<"$out" || fail "mdb Currency condition refused"
else
  echo "published Access file absent: mdb import skipped"
fi

# grid-run: export and import of each format between other commands; a
# failed import prints its error and the script goes on (exit code 1).
cat >"$WORK/run.txt" <<EOF
new 2 2 0 0
cell 0 0 007
cell 1 1 b
export xlsx $WORK/r.xlsx
export xlsx $WORK/r.xlsx --sheet Extra
import xlsx $WORK/r.xlsx --sheets
new 1 1 0 0
import xlsx $WORK/r.xlsx --sheet Extra
listing
export docx $WORK/r.docx
import mdb $WORK/none.mdb --table T
EOF
[ -f "$MDB" ] && printf 'import mdb %s --table Shippers\nlisting\n' "$MDB" >>"$WORK/run.txt"
out=$("$CFGTOOL" grid-run "$WORK/run.txt" 2>/dev/null)
[ $? = 1 ] || fail "grid-run office exit code"
[ "$(head -n 2 <<<"$out")" = "$(printf 'Sheet1\nExtra')" ] || fail "grid-run sheet names"
grep -qx 'new 2 2 0 0' <<<"$out" || fail "grid-run xlsx import size"
grep -qx 'celltext 0 0 007' <<<"$out" || fail "grid-run xlsx import 007"
grep -qx 'celltext 1 1 b' <<<"$out" || fail "grid-run xlsx import B2"
unzip -p "$WORK/r.docx" word/document.xml | grep -q '<w:tbl>.*007.*</w:tbl>' || fail "grid-run docx table"
grep -qx "error: $WORK/none.mdb: the file does not exist" <<<"$out" || fail "grid-run missing mdb"
if [ -f "$MDB" ]; then
  grep -qx 'celltext 1 2 Federal Shipping' <<<"$out" || fail "grid-run mdb values"
fi

[ "$failures" -eq 0 ] && echo "grid office: all passed"
exit $((failures > 0))
