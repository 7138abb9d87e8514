#!/usr/bin/env bash
# cfgtool grid-export xlsx --sheet into workbooks of the strict form
# (tests/fixtures/office/make_strict_workbook.py: unprefixed, and every
# element prefixed): the sheet is added, the old one stays, and the
# workbook reads back by cfgtool and, where installed, xmllint, lxml and
# LibreOffice. Then writes forged under the exports (strace poking the
# first bytes of the package written beside the file): the export that
# changes an existing package (xlsx --sheet, docx --append) and the new
# workbook's check what they wrote, exit 1 naming the damage, and leave the
# old file byte for byte and nothing beside it.
# Usage: grid_office_strict_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
FIXTURES=$(cd "$(dirname "$0")/../../fixtures" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

[ -x /usr/bin/python3 ] || skip_test "python3 is not installed: the strict workbooks cannot be made"
/usr/bin/python3 "$FIXTURES/office/make_strict_workbook.py" "$WORK" || { echo "FAIL the strict workbooks were not made"; exit 1; }
printf 'new 2 2 0 0\ncell 0 0 added\ncell 1 1 2.5\n' >"$WORK/s.txt"

# parts_read BOOK: each XML part of the package read by xmllint and lxml,
# where installed; the complaints, empty when every part reads.
parts_read() {
  /usr/bin/python3 - "$1" <<'PY'
import subprocess, sys, zipfile, shutil
try:
    from lxml import etree
except ImportError:
    etree = None
lint = shutil.which("xmllint")
with zipfile.ZipFile(sys.argv[1]) as book:
    for name in book.namelist():
        data = book.read(name)
        if etree is not None:
            try:
                etree.fromstring(data)
            except etree.XMLSyntaxError as e:
                print("lxml refuses %s: %s" % (name, e))
        if lint:
            run = subprocess.run([lint, "--noout", "-"], input=data, capture_output=True)
            if run.returncode != 0:
                print("xmllint refuses %s: %s" % (name, run.stderr.decode(errors="replace").strip()))
PY
}

/usr/bin/python3 -c 'import lxml' 2>/dev/null ||
  skip_part "Python's lxml (python3-lxml) is not installed: the parts are not read by it"
command -v xmllint >/dev/null || skip_part "xmllint (Debian package libxml2-utils) is not installed: the parts are not read by it"
for book in strict strict-prefixed; do
  file=$WORK/$book.xlsx
  "$CFGTOOL" grid-export xlsx "$WORK/s.txt" "$file" --sheet Added >"$WORK/out" 2>&1 || fail "$book: export: $(cat "$WORK/out")"
  out=$("$CFGTOOL" grid-import xlsx "$file" --sheets 2>/dev/null)
  [ "$out" = "$(printf 'Data\nAdded')" ] || fail "$book: sheets after the export: $out"
  out=$("$CFGTOOL" grid-import xlsx "$file" --sheet Data 2>/dev/null)
  grep -qx 'celltext 0 1 second' <<<"$out" || fail "$book: the old sheet: $out"
  out=$("$CFGTOOL" grid-import xlsx "$file" --sheet Added 2>/dev/null)
  grep -qx 'celltext 0 0 added' <<<"$out" && grep -qx 'celltext 1 1 2.5' <<<"$out" || fail "$book: the added sheet: $out"
  complaints=$(parts_read "$file")
  [ -z "$complaints" ] || fail "$book: $complaints"
  # LibreOffice shows both sheets (headless, a profile of its own).
  if command -v libreoffice >/dev/null; then
    mkdir -p "$WORK/lo-$book"
    timeout 240 libreoffice -env:UserInstallation=file://"$WORK/lo-$book/profile" --headless --convert-to \
      'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' --outdir "$WORK/lo-$book" "$file" >/dev/null 2>&1
    [ "$(cat "$WORK/lo-$book/$book-Data.csv" 2>/dev/null)" = "$(printf 'name,1.5\nsecond,2')" ] ||
      fail "$book: LibreOffice shows the old sheet as: $(cat "$WORK/lo-$book/$book-Data.csv" 2>&1)"
    [ "$(cat "$WORK/lo-$book/$book-Added.csv" 2>/dev/null)" = "$(printf 'added,\n,2.5')" ] ||
      fail "$book: LibreOffice shows the added sheet as: $(cat "$WORK/lo-$book/$book-Added.csv" 2>&1)"
  fi
done
command -v libreoffice >/dev/null ||
  skip_part "LibreOffice (Debian package libreoffice-calc-nogui) is not installed: the workbooks are not shown by it"

source "$(dirname "$0")/strace_runs.sh"
if ! command -v strace >/dev/null; then
  skip_part "strace is not installed: the forged writes are not made"
elif [ "$("${STRACE[@]}" -e trace=write -e inject=write:poke_enter=@arg2=58 -o /dev/null /usr/bin/echo x 2>/dev/null)" != X ]; then
  skip_part "strace cannot trace or poke here: the forged writes are not made"
else
  /usr/bin/python3 "$FIXTURES/office/make_strict_workbook.py" "$WORK" 2>/dev/null
  cp "$WORK/strict.xlsx" "$WORK/old.xlsx"
  "$CFGTOOL" grid-export docx "$WORK/s.txt" "$WORK/old.docx" >/dev/null 2>&1 || fail "the old document"
  # forged NAME FILE WHAT ARGS...: the export ARGS with the first write to a
  # file beside FILE (the package it writes there) begun with "XXXX".
  forged() {
    local name=$1 file=$2 what=$3 n
    shift 3
    mkdir -p "$WORK/run"
    cp "$WORK/old.${file##*.}" "$WORK/run/$file"
    ASAN_OPTIONS=$TRACED_ASAN_OPTIONS "${STRACE[@]}" -y -e trace=write -o "$WORK/writes.log" "$CFGTOOL" "$@" >/dev/null 2>&1
    cp "$WORK/old.${file##*.}" "$WORK/run/$file"
    n=$(awk -v beside="<$WORK/run/$file.~" '
      { id = $1; sub(/^[0-9]+ +/, ""); if (!(id in ids)) { ids[id]; threads++ } }
      /^write\(/ { n++; if (index($0, beside) && !found) found = n }
      END { print (threads > 1 ? "threads" : found) }' "$WORK/writes.log")
    if [ "$n" = threads ]; then
      fail "$name: the writes came from more than one thread: $(cut -d' ' -f1 "$WORK/writes.log" | sort -u | xargs)"
      return
    elif [ -z "$n" ]; then
      fail "$name: no write beside the file was seen"
      return
    fi
    # Injected into traced calls only: the writes are traced, their log dropped.
    ASAN_OPTIONS=$TRACED_ASAN_OPTIONS "${STRACE[@]}" -e trace=write -o /dev/null -e inject=write:poke_enter=@arg2=58585858:when=$n \
      "$CFGTOOL" "$@" >"$WORK/forged.out" 2>&1
    code=$?
    [ $code = 1 ] || fail "$name: a forged write: exit code $code"
    grep -q "^error: .*$WORK/run/$file: the $what written is damaged (.*); the file was not replaced" "$WORK/forged.out" ||
      fail "$name: a forged write: $(cat "$WORK/forged.out")"
    cmp -s "$WORK/run/$file" "$WORK/old.${file##*.}" || fail "$name: a forged write changed the file"
    left=$(ls -A "$WORK/run" | grep -vx "$file")
    [ -z "$left" ] || fail "$name: left behind: $left"
    rm -rf "$WORK/run"
  }
  forged "sheet added" book.xlsx workbook grid-export xlsx "$WORK/s.txt" "$WORK/run/book.xlsx" --sheet Added
  forged "sheet replaced" book.xlsx workbook grid-export xlsx "$WORK/s.txt" "$WORK/run/book.xlsx" --sheet Data
  forged "new workbook" book.xlsx workbook grid-export xlsx "$WORK/s.txt" "$WORK/run/book.xlsx"
  forged "table appended" doc.docx document grid-export docx "$WORK/s.txt" "$WORK/run/doc.docx" --append
fi

end_test "$failures" "grid office strict: all passed"
