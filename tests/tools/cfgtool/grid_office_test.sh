#!/usr/bin/env bash
# cfgtool grid-export/grid-import xlsx, grid-export docx and grid-import mdb:
# a workbook written and read back, its sheet names listed alone, a document
# holding the table (one whose part declares a document type refused as
# the document's fault), a missing Access file refused, and the published Access
# file read when present; then the same three formats from a grid-run script.
# Usage: grid_office_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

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
# A document whose own part declares a document type: the append is
# refused as that document's fault, not as damage in what was written, and
# the file is left byte for byte.
if command -v python3 >/dev/null; then
  python3 - "$WORK/o.docx" "$WORK/dtd.docx" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(sys.argv[2], "w") as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "word/document.xml":
            data = b'<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE w:document>' + data.split(b"?>", 1)[-1]
        out.writestr(item, data)
PY
  cp "$WORK/dtd.docx" "$WORK/dtd-old.docx"
  "$CFGTOOL" grid-export docx "$WORK/s.txt" "$WORK/dtd.docx" --append >"$WORK/err" 2>&1 && fail "docx with a document type accepted"
  grep -qx "error: Document not written: $WORK/dtd.docx: part word/document.xml of the document declares a document type, which the parts of a package do not; the file was not changed" "$WORK/err" ||
    fail "docx with a document type: $(cat "$WORK/err")"
  cmp -s "$WORK/dtd.docx" "$WORK/dtd-old.docx" || fail "docx with a document type changed"
else
  skip_part "python3 is not installed: the document with a document type is not tried"
fi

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
  skip_part "the published Access file $MDB is absent: its import is not tried"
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

end_test "$failures" "grid office: all passed"
