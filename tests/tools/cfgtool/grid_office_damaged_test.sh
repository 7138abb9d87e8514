#!/usr/bin/env bash
# cfgtool on packages with a part damaged behind its checksum
# (tests/fixtures/office/damage_package.py): a stored part with a value
# changed ("<v>12345</v>" read as 99345), a deflated part with one bit
# flipped that still inflates to well-formed XML, in a workbook's sheet,
# its shared texts and a document's body. grid-import xlsx (active and
# named sheet) refuses the sheet before any cell ("part P is damaged (CRC
# error); nothing of the sheet was read", exit 1, the grid as it was);
# grid-export xlsx --sheet and docx --append refuse the file and leave it
# byte for byte. The same packages rewritten without damage read as the
# originals.
# Usage: grid_office_damaged_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
FIXTURES=$(cd "$(dirname "$0")/../../fixtures" && pwd)
DAMAGE="$FIXTURES/office/damage_package.py"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

source "$(dirname "$0")/../skips.sh"
/usr/bin/python3 -c 'import zipfile, zlib, xml.dom.minidom' 2>/dev/null ||
  skip_test "python3 is not installed: the damaged packages cannot be made"

# A sheet of numbers, A1 12345, and a shared text "alpha".
{
  echo 'new 4 60 0 0'
  for r in $(seq 0 59); do for c in 0 1 2; do echo "cell $c $r $((12345 + r * 1000 + c * 7))"; done; done
  echo 'cell 3 0 alpha'
} >"$WORK/grid.txt"
printf 'new 1 1 0 0\ncell 0 0 new\n' >"$WORK/new.txt"
"$CFGTOOL" grid-export xlsx "$WORK/grid.txt" "$WORK/book.xlsx" >/dev/null 2>&1 || fail "the workbook"
"$CFGTOOL" grid-export docx "$WORK/grid.txt" "$WORK/doc.docx" >/dev/null 2>&1 || fail "the document"
listing=$("$CFGTOOL" grid-import xlsx "$WORK/book.xlsx" 2>/dev/null)
grep -qx 'celltext 0 0 12345' <<<"$listing" && grep -qx 'celltext 3 0 alpha' <<<"$listing" ||
  fail "the workbook does not read: $listing"
empty_listing=$(printf 'new 1 1 0 0\nlisting\n' | "$CFGTOOL" grid-run - 2>/dev/null)

SHEET=xl/worksheets/sheet1.xml
SHARED=xl/sharedStrings.xml
BODY=word/document.xml
# make NAME MODE SOURCE PART [OLD NEW]: the damaged (or sound) copy
# $WORK/NAME of SOURCE.
make() {
  local name=$1 mode=$2 source=$3 part=$4
  shift 4
  if ! changed=$(/usr/bin/python3 "$DAMAGE" "$mode" "$source" "$WORK/$name" "$part" "$@" 2>&1); then
    fail "$name: the damaged copy cannot be made: $changed"
    return 1
  fi
  [ -z "$changed" ] || echo "$name: $changed"
}

# refused_read NAME PART ARGS...: grid-import xlsx of $WORK/NAME with ARGS
# exits 1 naming PART, and the grid stays empty.
refused_read() {
  local name=$1 part=$2 file="$WORK/$1"
  shift 2
  local out code
  out=$("$CFGTOOL" grid-import xlsx "$file" "$@" 2>/dev/null)
  code=$?
  [ $code = 1 ] || fail "$name $*: exit $code, not 1: $out"
  grep -qxF "error: Incorrect XLS file $file: part $part is damaged (CRC error); nothing of the sheet was read" \
    <<<"$out" || fail "$name $*: the message: $out"
  [ "$(grep -v '^error: ' <<<"$out")" = "$empty_listing" ] || fail "$name $*: the grid changed: $out"
}

# refused_edit NAME PART WHAT ARGS...: grid-export of new.txt into
# $WORK/NAME with ARGS exits 1 naming PART and leaves the file as it was.
refused_edit() {
  local name=$1 part=$2 what=$3 file="$WORK/$1"
  shift 3
  cp "$file" "$WORK/before"
  local out code
  out=$("$CFGTOOL" grid-export "$@" "$WORK/new.txt" "$file" "${EDIT_OPTIONS[@]}" 2>/dev/null)
  code=$?
  [ $code = 1 ] || fail "$name $what: exit $code, not 1: $out"
  grep -qxF "error: $what not written: $file: part $part is damaged (CRC error)" <<<"$out" ||
    fail "$name $what: the message: $out"
  cmp -s "$file" "$WORK/before" || fail "$name $what: the file changed"
  local left
  left=$(ls -A "$WORK" | grep -F "$name." | grep -vx "$name")
  [ -z "$left" ] || fail "$name $what: left beside it: $left"
}

for mode in stored flipped; do
  if [ $mode = stored ]; then
    make "sheet-$mode.xlsx" $mode "$WORK/book.xlsx" $SHEET '<v>12345</v>' '<v>99345</v>' || continue
    make "shared-$mode.xlsx" $mode "$WORK/book.xlsx" $SHARED '>alpha<' '>alphz<' || continue
    make "body-$mode.docx" $mode "$WORK/doc.docx" $BODY '>alpha<' '>alphz<' || continue
  else
    make "sheet-$mode.xlsx" $mode "$WORK/book.xlsx" $SHEET || continue
    make "shared-$mode.xlsx" $mode "$WORK/book.xlsx" $SHARED || continue
    make "body-$mode.docx" $mode "$WORK/doc.docx" $BODY || continue
  fi
  for book in sheet shared; do
    part=$([ $book = sheet ] && echo $SHEET || echo $SHARED)
    refused_read "$book-$mode.xlsx" $part
    refused_read "$book-$mode.xlsx" $part --sheet Sheet1
    # The names alone come from the workbook part, which is sound.
    out=$("$CFGTOOL" grid-import xlsx "$WORK/$book-$mode.xlsx" --sheets 2>/dev/null)
    [ "$out" = Sheet1 ] || fail "$book-$mode.xlsx --sheets: $out"
    EDIT_OPTIONS=(--sheet Added)
    refused_edit "$book-$mode.xlsx" $part Workbook xlsx
  done
  EDIT_OPTIONS=(--append)
  refused_edit "body-$mode.docx" $BODY Document docx
done

# The rewriting alone damages nothing.
make sound.xlsx sound "$WORK/book.xlsx" $SHEET
make sound-shared.xlsx sound "$WORK/book.xlsx" $SHARED
make sound.docx sound "$WORK/doc.docx" $BODY
for book in sound sound-shared; do
  [ "$("$CFGTOOL" grid-import xlsx "$WORK/$book.xlsx" 2>/dev/null)" = "$listing" ] || fail "$book.xlsx reads otherwise"
  "$CFGTOOL" grid-export xlsx "$WORK/new.txt" "$WORK/$book.xlsx" --sheet Added >/dev/null 2>&1 ||
    fail "$book.xlsx: a sheet cannot be added"
done
"$CFGTOOL" grid-export docx "$WORK/new.txt" "$WORK/sound.docx" --append >/dev/null 2>&1 ||
  fail "sound.docx: the table cannot be appended"

[ "$failures" -eq 0 ] && echo "grid office damaged: all passed"
exit $((failures > 0))
