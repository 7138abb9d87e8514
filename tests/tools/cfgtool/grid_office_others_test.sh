#!/usr/bin/env bash
# cfgtool grid-import/grid-export of workbooks and documents as the users'
# other programs read them (openpyxl, lxml and LibreOffice where installed):
# parts declaring the encodings of the list, by any of their names, or
# "UTF8" read, another encoding refused; a sheet named like one in the
# workbook but for case is that sheet, written and read by that name; a
# sheet name with an apostrophe at an end refused with the rule it breaks,
# the file left byte for byte; and every line end of a cell, a lone CR too,
# a line break in a document; a book written into keeps no stale formula
# result, every formula and every result no written cell can change.
# Usage: grid_office_others_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

[ -x /usr/bin/python3 ] || skip_test "python3 is not installed: the workbooks cannot be made"
have_openpyxl=false
/usr/bin/python3 -c 'import openpyxl' 2>/dev/null && have_openpyxl=true
$have_openpyxl || skip_part "python3-openpyxl is not installed: the workbooks are not read by it"
have_lxml=false
/usr/bin/python3 -c 'import lxml' 2>/dev/null && have_lxml=true
$have_lxml || skip_part "python3-lxml is not installed: the documents are not read by it"
command -v libreoffice >/dev/null ||
  skip_part "LibreOffice (Debian package libreoffice-calc-nogui) is not installed: the workbooks are not shown by it"

# openpyxl_cells BOOK [SHEET]: the sheet's cells as "A1=text" lines.
openpyxl_cells() {
  /usr/bin/python3 - "$@" <<'PY'
import sys, warnings, openpyxl
warnings.simplefilter("ignore")
book = openpyxl.load_workbook(sys.argv[1])
sheet = book[sys.argv[2]] if len(sys.argv) > 2 else book.active
for row in sheet.iter_rows():
    for cell in row:
        if cell.value is not None:
            print("%s=%s" % (cell.coordinate, cell.value))
PY
}
openpyxl_sheets() {
  /usr/bin/python3 -c 'import sys, warnings, openpyxl; warnings.simplefilter("ignore"); print("\n".join(openpyxl.load_workbook(sys.argv[1]).sheetnames))' "$1"
}
# libreoffice_sheets FOLDER BOOK...: every sheet of each book as
# FOLDER/<book>-<sheet>.csv, in UTF-8, by one start of LibreOffice; false
# without it (a failed start leaves no files, which the checks report).
libreoffice_sheets() {
  command -v libreoffice >/dev/null || return 1
  local folder=$1
  shift
  mkdir -p "$folder"
  timeout 400 libreoffice -env:UserInstallation=file://"$WORK/lo-profile" --headless --convert-to \
    'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir "$folder" "$@" >/dev/null 2>&1
  return 0
}

# ---------------------------------------------------------------- encodings
# make_book FILE ENCODING: a package whose every part declares ENCODING and
# is written in it; the sheet holds a number, a shared and an inline text.
make_book() {
  /usr/bin/python3 - "$1" "$2" "$3" <<'PY'
import sys, zipfile
path, declared, text = sys.argv[1], sys.argv[2], sys.argv[3]
codec = {"UTF8": "utf-8", "utf8": "utf-8", "Utf8": "utf-8"}.get(declared, declared)
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
OFFICE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
head = '<?xml version="1.0" encoding="%s" standalone="yes"?>\n' % declared
parts = {
    "[Content_Types].xml": '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '</Types>',
    "_rels/.rels": '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>' % (RELS, OFFICE),
    "xl/workbook.xml": '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Enc" sheetId="1" r:id="rId1"/></sheets>'
        '</workbook>' % (MAIN, OFFICE),
    "xl/_rels/workbook.xml.rels": '<Relationships xmlns="%s">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (RELS, OFFICE, OFFICE),
    "xl/sharedStrings.xml": '<sst xmlns="%s" count="1" uniqueCount="1"><si><t>shared %s</t></si></sst>' % (MAIN, text),
    "xl/worksheets/sheet1.xml": '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1"><v>1.5</v></c>'
        '<c r="B1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><t>inline %s</t></is></c></row></sheetData>'
        '</worksheet>' % (MAIN, text),
}
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, xml in parts.items():
        z.writestr(name, (head + xml).encode(codec))
PY
}

# NAME|ENCODING|TEXT|OPENPYXL: cfgtool reads every cell, and so do
# LibreOffice and, where OPENPYXL is "yes" (the part is ASCII or UTF-8),
# openpyxl.
encodings='utf8-no-dash|UTF8|Größe €|no
utf8-small|utf8|plain|yes
latin1|ISO-8859-1|Größe|no
latin1-alias|latin1|Größe|yes
cp1252|cp1252|Größe €|yes
windows-1252|windows-1252|Größe €|yes
koi8-r|KOI8-R|Жук|yes
ascii|US-ASCII|plain|yes'
while IFS='|' read -r name encoding text openpyxl; do
  book=$WORK/enc-$name.xlsx
  make_book "$book" "$encoding" "$text"
  out=$("$CFGTOOL" grid-import xlsx "$book" 2>/dev/null) || fail "$name: cfgtool refuses the workbook: $out"
  grep -qx "celltext 0 0 1.5" <<<"$out" && grep -qx "celltext 1 0 shared $text" <<<"$out" &&
    grep -qx "celltext 2 0 inline $text" <<<"$out" || fail "$name: cfgtool reads: $out"
  if [ "$openpyxl" = yes ] && $have_openpyxl; then
    out=$(openpyxl_cells "$book" 2>&1)
    [ "$out" = "$(printf 'A1=1.5\nB1=shared %s\nC1=inline %s' "$text" "$text")" ] || fail "$name: openpyxl reads: $out"
  fi
done <<<"$encodings"
if libreoffice_sheets "$WORK/lo-enc" "$WORK"/enc-*.xlsx; then
  while IFS='|' read -r name encoding text openpyxl; do
    out=$(cat "$WORK/lo-enc/enc-$name-Enc.csv" 2>&1)
    [ "$out" = "1.5,shared $text,inline $text" ] || fail "$name: LibreOffice shows: $out"
  done <<<"$encodings"
fi

# An encoding openpyxl does not read is refused naming the part and the
# encoding (not written as enc-*, which LibreOffice shows above).
make_book "$WORK/off-sjis.xlsx" Shift_JIS 'plain'
out=$("$CFGTOOL" grid-import xlsx "$WORK/off-sjis.xlsx" 2>&1) && fail "Shift_JIS: read"
grep -qF "part _rels/.rels is in the encoding Shift_JIS, which is not read; the parts of a package are read in UTF-8, UTF-16, US-ASCII, ISO-8859-1" <<<"$out" ||
  fail "Shift_JIS: message: $out"

# ---------------------------------------------------------------- sheet names
printf 'new 2 1 0 0\ncell 0 0 first\ncell 1 0 1\n' >"$WORK/first.txt"
printf 'new 2 1 0 0\ncell 0 0 second\ncell 1 0 2\n' >"$WORK/second.txt"

# NAME|STORED|GIVEN: a workbook holding STORED (and "Other") written again
# with --sheet GIVEN: one sheet STORED holds the second cells, whoever
# reads it.
cases='lower|Data|data
upper|Data|DATA
umlaut|Ärger|äRGER
final-sigma|ΣΑΣ|σας'
while IFS='|' read -r name stored given; do
  book=$WORK/case-$name.xlsx
  "$CFGTOOL" grid-export xlsx "$WORK/first.txt" "$book" --sheet "$stored" >/dev/null 2>&1 || fail "$name: first export"
  "$CFGTOOL" grid-export xlsx "$WORK/first.txt" "$book" --sheet Other >/dev/null 2>&1 || fail "$name: other export"
  out=$("$CFGTOOL" grid-export xlsx "$WORK/second.txt" "$book" --sheet "$given" 2>/dev/null) || fail "$name: export: $out"
  out=$("$CFGTOOL" grid-import xlsx "$book" --sheets 2>/dev/null)
  [ "$out" = "$(printf '%s\nOther' "$stored")" ] || fail "$name: sheets: $out"
  out=$("$CFGTOOL" grid-import xlsx "$book" --sheet "$stored" 2>/dev/null)
  grep -qx 'celltext 0 0 second' <<<"$out" || fail "$name: the sheet written: $out"
  # Read by the name it was written by, as writing found it.
  out=$("$CFGTOOL" grid-import xlsx "$book" --sheet "$given" 2>&1)
  grep -qx 'celltext 0 0 second' <<<"$out" || fail "$name: read by $given: $out"
  if $have_openpyxl; then
    out=$(openpyxl_sheets "$book" 2>&1)
    [ "$out" = "$(printf '%s\nOther' "$stored")" ] || fail "$name: openpyxl lists: $out"
    out=$(openpyxl_cells "$book" "$stored" 2>&1)
    [ "$out" = "$(printf 'A1=second\nB1=2')" ] || fail "$name: openpyxl reads: $out"
  fi
done <<<"$cases"
if libreoffice_sheets "$WORK/lo-case" "$WORK"/case-*.xlsx; then
  while IFS='|' read -r name stored given; do
    out=$(cd "$WORK/lo-case" && ls case-"$name"-*)
    [ "$out" = "$(printf 'case-%s-Other.csv\ncase-%s-%s.csv' "$name" "$name" "$stored" | sort)" ] ||
      fail "$name: LibreOffice shows the sheets: $out"
    out=$(cat "$WORK/lo-case/case-$name-$stored.csv" 2>&1)
    [ "$out" = "second,2" ] || fail "$name: LibreOffice shows: $out"
  done <<<"$cases"
fi

# A name with an apostrophe at an end, and any other invalid name, is
# refused naming the rule it breaks; an existing workbook stays byte for
# byte and none is made.
"$CFGTOOL" grid-export xlsx "$WORK/first.txt" "$WORK/kept.xlsx" --sheet Data >/dev/null 2>&1 || fail "apostrophe: first export"
cp "$WORK/kept.xlsx" "$WORK/kept-before.xlsx"
while IFS='|' read -r given rule; do
  out=$("$CFGTOOL" grid-export xlsx "$WORK/second.txt" "$WORK/kept.xlsx" --sheet "$given" 2>/dev/null) && fail "$given: written"
  [ "$out" = "error: Invalid worksheet name \"$given\": $rule" ] || fail "$given: message: $out"
  cmp -s "$WORK/kept.xlsx" "$WORK/kept-before.xlsx" || fail "$given: the workbook changed"
  out=$("$CFGTOOL" grid-export xlsx "$WORK/second.txt" "$WORK/new.xlsx" --sheet "$given" 2>/dev/null) && fail "$given: new workbook written"
  [ "$out" = "error: Invalid worksheet name \"$given\": $rule" ] || fail "$given: message for a new workbook: $out"
  [ ! -e "$WORK/new.xlsx" ] || fail "$given: a new workbook made"
done <<'EOF'
'x|a sheet name neither begins nor ends with an apostrophe
x'|a sheet name neither begins nor ends with an apostrophe
'|a sheet name neither begins nor ends with an apostrophe
a/b|a sheet name holds none of [ ] : * ? / \
1234567890123456789012345678901x|a sheet name is at most 31 characters long
EOF
# An apostrophe inside a name is fine.
"$CFGTOOL" grid-export xlsx "$WORK/second.txt" "$WORK/kept.xlsx" --sheet "It's" >/dev/null 2>&1 || fail "inner apostrophe refused"
out=$("$CFGTOOL" grid-import xlsx "$WORK/kept.xlsx" --sheets 2>/dev/null)
[ "$out" = "$(printf "Data\nIt's")" ] || fail "inner apostrophe: sheets: $out"

# ---------------------------------------------------------------- formulas
# A book whose Data!A3 is =SUM(A1:A2) with its stored result 3, Other!B1
# =Data!A1*2 with 2 (tests/fixtures/office/make_stored_workbooks.py), in
# the calculation chain: after 100 is written into A1, no reader shows a
# stale result, LibreOffice the new ones; B2 (=A2*2), which no written
# cell changes, keeps its 4.
mkdir -p "$WORK/stored"
/usr/bin/python3 "$(dirname "$0")/../../fixtures/office/make_stored_workbooks.py" "$WORK/stored" ||
  fail "formulas: the book cannot be made"
cp "$WORK/stored/workbook-stored-formulas.xlsx" "$WORK/sums.xlsx"
printf 'new 1 1 0 0\ncell 0 0 100\n' >"$WORK/hundred.txt"
out=$("$CFGTOOL" grid-export xlsx "$WORK/hundred.txt" "$WORK/sums.xlsx" --sheet Data 2>&1) || fail "formulas: export: $out"
out=$("$CFGTOOL" grid-import xlsx "$WORK/sums.xlsx" --sheet Data 2>/dev/null | grep '^celltext')
[ "$out" = "$(printf 'celltext 0 0 100\ncelltext 0 1 2\ncelltext 1 1 4')" ] || fail "formulas: cfgtool reads: $out"
if $have_openpyxl; then
  out=$(/usr/bin/python3 -W ignore -c 'import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], data_only=True)
print(book["Data"]["A3"].value, book["Other"]["B1"].value)' "$WORK/sums.xlsx" 2>&1)
  [ "$out" = "None None" ] || fail "formulas: openpyxl reads stored results: $out"
fi
if libreoffice_sheets "$WORK/lo-sums" "$WORK/sums.xlsx"; then
  out=$(cat "$WORK/lo-sums/sums-Data.csv" "$WORK/lo-sums/sums-Other.csv" 2>&1)
  [ "$out" = "$(printf '100,200,n100\n2,4,\n102,,\nother,200\n,103')" ] || fail "formulas: LibreOffice shows: $out"
fi

# The same book written over A1:B1, the first cell of the shared formula
# B1:B2 (=A1*2): B2 keeps its formula, =A2*2, which LibreOffice computes.
cp "$WORK/stored/workbook-stored-formulas.xlsx" "$WORK/shared.xlsx"
printf 'new 2 1 0 0\ncell 0 0 100\ncell 1 0 7\n' >"$WORK/two.txt"
out=$("$CFGTOOL" grid-export xlsx "$WORK/two.txt" "$WORK/shared.xlsx" --sheet Data 2>&1) || fail "shared formula: export: $out"
if $have_openpyxl; then
  out=$(openpyxl_cells "$WORK/shared.xlsx" Data 2>&1 | grep '^B')
  [ "$out" = "$(printf 'B1=7\nB2==A2*2')" ] || fail "shared formula: openpyxl reads: $out"
fi
if libreoffice_sheets "$WORK/lo-shared" "$WORK/shared.xlsx"; then
  out=$(cut -d, -f2 "$WORK/lo-shared/shared-Data.csv" 2>&1 | head -2)
  [ "$out" = "$(printf '7\n4')" ] || fail "shared formula: LibreOffice shows: $out"
fi
# A sheet added, which no formula names: every other sheet reads as before,
# its stored results too, by cfgtool and openpyxl.
cp "$WORK/stored/workbook-stored-formulas.xlsx" "$WORK/added.xlsx"
before=$("$CFGTOOL" grid-import xlsx "$WORK/added.xlsx" --sheet Other 2>/dev/null | grep '^celltext')
out=$("$CFGTOOL" grid-export xlsx "$WORK/hundred.txt" "$WORK/added.xlsx" --sheet New 2>&1) || fail "sheet added: export: $out"
out=$("$CFGTOOL" grid-import xlsx "$WORK/added.xlsx" --sheet Other 2>/dev/null | grep '^celltext')
[ "$out" = "$before" ] && [ -n "$before" ] || fail "sheet added: cfgtool reads $out, before $before"
if $have_openpyxl; then
  out=$(/usr/bin/python3 -W ignore -c 'import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], data_only=True)
print(book["Data"]["A3"].value, book["Other"]["B1"].value, book["Other"]["B2"].value)' "$WORK/added.xlsx" 2>&1)
  [ "$out" = "3 2 4" ] || fail "sheet added: openpyxl reads stored results: $out"
fi

# ---------------------------------------------------------------- documents
# Each line end of a cell, a lone CR too, is one line break of the table's
# cell: two texts with a break between, nothing joined.
printf 'new 4 1 0 0\ncelltext 0 0 a\\rb\ncelltext 1 0 c\\r\\nd\ncelltext 2 0 e\\nf\ncelltext 3 0 g\\r\\rh\n' >"$WORK/breaks.txt"
out=$("$CFGTOOL" grid-export docx "$WORK/breaks.txt" "$WORK/breaks.docx" 2>&1) || fail "docx export: $out"
if $have_lxml; then
  out=$(/usr/bin/python3 - "$WORK/breaks.docx" <<'PY'
import sys, zipfile
from lxml import etree
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
body = etree.fromstring(zipfile.ZipFile(sys.argv[1]).read("word/document.xml"))
for cell in body.iter(W + "tc"):
    parts = []
    for node in cell.iter(W + "t", W + "br"):
        parts.append("|" if node.tag == W + "br" else node.text or "")
    print("".join(parts))
PY
)
  [ "$out" = "$(printf 'a|b\nc|d\ne|f\ng||h')" ] || fail "docx line breaks as lxml reads them: $out"
fi

end_test "$failures" "all checks of workbooks and documents as other programs read them passed"
