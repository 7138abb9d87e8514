#!/usr/bin/env bash
# cfgtool grid-run "paste FILE": texts other programs put on the clipboard
# land cell for cell where a spreadsheet's text import puts them. The
# oracle is LibreOffice reading the same file (tab-separated, '"' as the
# quote, UTF-8); skipped without LibreOffice or python3, which reads what
# LibreOffice wrote back. A cell's line break is the grid's CR LF where
# LibreOffice holds LF.
# Usage: grid_paste_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0
source "$(dirname "$0")/../skips.sh"

command -v libreoffice >/dev/null ||
  skip_test "LibreOffice (Debian package libreoffice-calc-nogui) is not installed: the pastes are not compared with its reading"
command -v python3 >/dev/null ||
  skip_test "python3 is not installed: LibreOffice's reading cannot be read back"

# NAME|TEXT (printf escapes), one case a line: the texts of
# tests/common/PastedTexts.h, which the grid's tests and the gridops fuzz
# target paste with the cells read here.
mkdir -p "$WORK/texts" "$WORK/read"
while IFS='|' read -r name text; do
  [ -z "$name" ] && continue
  printf "$text" >"$WORK/texts/$name.csv"
done <<'EOF'
quoted-cr-lf-with-cr-lf-lines|a\t"x\r\ny"\tb\r\nc\td\te\r\n
quoted-cr-with-lf-lines|a\t"x\ry"\tb\nc\td\te\n
quoted-cr-with-cr-lines|a\t"x\ry"\tb\rc\td\te\r
quoted-empty-lines-and-a-lone-cr|"a\r\n\r\nb"\tc\n"\r"\td\n
doubled-quotes-and-a-tab-in-quotes|"say ""hi""\r\nbye"\t"q\tr"\t""""\n
a-lone-quote-then-a-line-beginning-with-a-quote|"\n"x" y\nlast\nfour\n
quotes-inside-a-raw-field|"Main" 3/4" pipe\tz\nnext\tw\n
a-quote-that-does-not-end-the-field|"a\nb"c\td\ne\tf\n
raw-fields-with-quotes|a"b\t"a"b\t"open\nx\ty\n
doubled-quotes-over-lines|"a""\tb\n""""\tc\n"""\td\n
crs-and-lfs-outside-quotes|a\rb\r\nc\nd\n\ne\r
EOF

# LibreOffice reads every text in one run and writes what it read, every
# text cell quoted.
timeout 240 libreoffice -env:UserInstallation=file://"$WORK/profile" --headless --infilter="CSV:9,34,76,1" \
  --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76,1,,0,true,false,true' --outdir "$WORK/read" \
  "$WORK"/texts/*.csv >"$WORK/lo.log" 2>&1

# The cells LibreOffice read, as cfgtool's listing writes them.
as_listing() {
  python3 - "$1" <<'PY'
import csv, sys

def escaped(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif ord(ch) < 0x20:
            out.append("\\x%02X" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row, cells in enumerate(csv.reader(f, dialect="excel-tab")):
        for col, cell in enumerate(cells):
            if cell:
                print("celltext %d %d %s" % (col, row, escaped(cell.replace("\n", "\r\n"))))
PY
}

for file in "$WORK"/texts/*.csv; do
  name=$(basename "$file" .csv)
  if [ ! -f "$WORK/read/$name.csv" ]; then
    echo "FAIL $name: LibreOffice did not read it: $(cat "$WORK/lo.log")"
    failures=$((failures + 1))
    continue
  fi
  wanted=$(as_listing "$WORK/read/$name.csv")
  got=$(printf 'new 1 1 0 0\nset Navigation.AllowClipboardAlways true\nselectrange 0 0 0 0\npaste %s\nlisting\n' "$file" |
    "$CFGTOOL" grid-run - 2>&1 | grep '^celltext ')
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: the paste (>) differs from LibreOffice's reading (<)"
    diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$got")
    failures=$((failures + 1))
  fi
done

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "grid-run paste: every text as LibreOffice reads it"
