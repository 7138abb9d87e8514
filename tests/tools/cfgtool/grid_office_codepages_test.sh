#!/usr/bin/env bash
# cfgtool grid-export xlsx --sheet into workbooks whose parts are in code
# pages (tests/fixtures/office/make_codepage_workbooks.py, each part's
# bytes made by Python's codec): a sheet added and the book's own sheet
# written at A1. Every old cell reads back as it was by cfgtool, openpyxl
# and, where installed, LibreOffice: "Ã©tÃ©" and "Ünïcödé" in a
# windows-1252 sheet, "Ã©tÃ©" alone (its bytes UTF-8 too), sheet names in
# windows-1252, KOI8-R, IBM437, TIS-620 and ISO-8859-7, "cafÃ©" after a
# UTF-8 mark and an ISO-8859-1 declaration, which keeps both. A sheet
# declaring a document type is refused naming the part, the file byte for
# byte. Before, the first and the names were refused as "damaged", the
# others became "été" and "café" with exit 0, and the document type's
# entity was written as text.
# Usage: grid_office_codepages_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
FIXTURES=$(cd "$(dirname "$0")/../../fixtures" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

[ -x /usr/bin/python3 ] || skip_test "python3 is not installed: the workbooks cannot be made"
/usr/bin/python3 "$FIXTURES/office/make_codepage_workbooks.py" "$WORK" || { echo "FAIL the workbooks were not made"; exit 1; }
printf 'new 1 1 0 0\ncell 0 0 new\n' >"$WORK/s.txt"

# cells BOOK SHEET: the grid's cells of the sheet, one "celltext" line each.
cells() { "$CFGTOOL" grid-import xlsx "$1" --sheet "$2" 2>/dev/null | grep '^celltext'; }
# names BOOK: the sheets' names, one a line.
names() { "$CFGTOOL" grid-import xlsx "$1" --sheets 2>/dev/null; }

# write BOOK OWN SHEET: the export of s.txt into a copy of BOOK (whose one
# sheet is OWN), into the sheet SHEET (OWN, or "Added"): the copy
# $WORK/same-BOOK.xlsx or $WORK/added-BOOK.xlsx, whose old sheets and
# cells must read as BOOK's, but A1 of the sheet written, which reads
# "new"; its cells in OWN as cfgtool lists them in $WORK/same-BOOK.cells.
pairs=()
write() {
  local book=$1 own=$2 sheet=$3 copy out expected before after
  copy="$WORK/$([ "$sheet" = Added ] && echo added || echo same)-$book.xlsx"
  before=$(cells "$WORK/$book.xlsx" "$own")
  cp "$WORK/$book.xlsx" "$copy"
  if ! out=$("$CFGTOOL" grid-export xlsx "$WORK/s.txt" "$copy" --sheet "$sheet" 2>&1); then
    fail "$book into $sheet: $out"
    return
  fi
  expected=$own
  [ "$sheet" = Added ] && expected=$(printf '%s\nAdded' "$own")
  [ "$(names "$copy")" = "$expected" ] || fail "$book into $sheet: the sheets are $(names "$copy" | xargs)"
  after=$(cells "$copy" "$own")
  echo "$after" >"${copy%.xlsx}.cells"
  if [ "$sheet" != Added ]; then
    grep -qx 'celltext 0 0 new' <<<"$after" || fail "$book: $sheet was not written: $(xargs <<<"$after")"
    before=$(grep -v '^celltext 0 0 ' <<<"$before")
    after=$(grep -v '^celltext 0 0 ' <<<"$after")
  fi
  [ "$before" = "$after" ] || fail "$book into $sheet: the old cells read $(xargs <<<"$after"), not $(xargs <<<"$before")"
  pairs+=("$WORK/$book.xlsx" "$copy" "$sheet")
}

# The sheets in code pages both ways; each workbook part in a code page
# once (any write rewrites it).
write cp1252 Data Data
write cp1252 Data Added
write mojibake Data Data
write bom-latin1 Data Data
write names-windows-1252 Données Added
write names-KOI8-R Данные Данные
write names-IBM437 Ünïcödé Added
write names-TIS-620 ข้อมูล ข้อมูล
write names-ISO-8859-7 Δεδομένα Added
grep -qx 'celltext 0 1 Ã©tÃ©' "$WORK/same-cp1252.cells" && grep -qx 'celltext 1 1 Ünïcödé' "$WORK/same-cp1252.cells" ||
  fail "the windows-1252 sheet reads $(xargs <"$WORK/same-cp1252.cells")"
grep -qx 'celltext 0 1 Ã©tÃ©' "$WORK/same-mojibake.cells" ||
  fail "the windows-1252 sheet of UTF-8 bytes reads $(xargs <"$WORK/same-mojibake.cells")"
grep -qx 'celltext 0 1 cafÃ©' "$WORK/same-bom-latin1.cells" ||
  fail "the ISO-8859-1 sheet reads $(xargs <"$WORK/same-bom-latin1.cells")"
/usr/bin/python3 -c 'import sys, zipfile
sys.exit(not zipfile.ZipFile(sys.argv[1]).read("xl/worksheets/sheet1.xml").startswith(
    b"\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"ISO-8859-1\""))' "$WORK/same-bom-latin1.xlsx" ||
  fail "the ISO-8859-1 sheet is not written back after its mark in its encoding"

# A document type is refused before anything is written.
cp "$WORK/doctype.xlsx" "$WORK/doctype-old.xlsx"
out=$("$CFGTOOL" grid-export xlsx "$WORK/s.txt" "$WORK/doctype.xlsx" --sheet Data 2>&1)
code=$?
[ $code = 1 ] || fail "the document type: exit code $code"
grep -q "^error: Workbook not written: $WORK/doctype.xlsx: part xl/worksheets/sheet1.xml declares a document type" <<<"$out" ||
  fail "the document type: $out"
cmp -s "$WORK/doctype.xlsx" "$WORK/doctype-old.xlsx" || fail "the refused write changed the file"

# compare READER FILES...: every old cell of each pair (BEFORE AFTER SHEET)
# as READER reads it ("openpyxl", or "csv" for LibreOffice's CSV files of
# every sheet in $WORK/lo), but A1 of SHEET; the differences.
compare() {
  /usr/bin/python3 - "$@" <<'PY'
import csv, glob, os, sys, warnings
warnings.simplefilter("ignore")
reader, args = sys.argv[1], sys.argv[2:]
def read(book):
    if reader == "openpyxl":
        import openpyxl
        wb = openpyxl.load_workbook(book)
        return {s.title: {c.coordinate: c.value for r in s.iter_rows() for c in r if c.value is not None} for s in wb}
    base = os.path.join(os.path.dirname(book), "lo", os.path.splitext(os.path.basename(book))[0])
    sheets = {}
    for name in glob.glob(glob.escape(base) + "-*.csv"):
        with open(name, encoding="utf-8", newline="") as f:
            sheets[name[len(base) + 1:-4]] = {"%s%d" % (chr(65 + c), r + 1): v for r, row in enumerate(csv.reader(f))
                                             for c, v in enumerate(row) if v}
    return sheets
for before, after, sheet in zip(args[0::3], args[1::3], args[2::3]):
    old, new = read(before), read(after)
    if new.get(sheet, {}).get("A1") != "new":
        print("%s: A1 of %s reads %r" % (os.path.basename(after), sheet, new.get(sheet, {}).get("A1")))
    for name, cells in old.items():
        kept = {k: v for k, v in cells.items() if not (name == sheet and k == "A1")}
        now = {k: v for k, v in new.get(name, {}).items() if not (name == sheet and k == "A1")}
        if kept != now:
            print("%s: sheet %s reads %r, not %r" % (os.path.basename(after), name, now, kept))
PY
}
if /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
  differ=$(compare openpyxl "${pairs[@]}")
  [ -z "$differ" ] || fail "openpyxl: $differ"
else
  skip_part "python3-openpyxl is not installed: the workbooks are not read by it"
fi
if command -v libreoffice >/dev/null; then
  books=()
  for ((i = 0; i < ${#pairs[@]}; i += 3)); do books+=("${pairs[i]}" "${pairs[i + 1]}"); done
  mkdir -p "$WORK/lo"
  timeout 300 libreoffice -env:UserInstallation=file://"$WORK/lo/profile" --headless --convert-to \
    'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir "$WORK/lo" \
    $(printf '%s\n' "${books[@]}" | sort -u) >/dev/null 2>&1
  ls "$WORK"/lo/same-cp1252-*.csv >/dev/null 2>&1 || fail "LibreOffice converted nothing"
  differ=$(compare csv "${pairs[@]}")
  [ -z "$differ" ] || fail "LibreOffice: $differ"
else
  skip_part "LibreOffice (Debian package libreoffice-calc-nogui) is not installed: the workbooks are not shown by it"
fi
end_test $failures "every old cell reads back after writes into workbooks in code pages"
