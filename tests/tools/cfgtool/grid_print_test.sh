#!/usr/bin/env bash
# cfgtool grid-run "set PrintSettings.*" and "print", and cfgtool grid-print:
# the pages of a PDF file read back with the poppler tools, the preview
# image, and the errors of names, values, files and pages.
# Usage: grid_print_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
HERE=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/grid_file_checks.sh"
source "$(dirname "$0")/../skips.sh"
command -v pdfinfo >/dev/null && command -v pdftotext >/dev/null ||
  skip_test "pdfinfo and pdftotext (Debian package poppler-utils) are not installed: the pages cannot be read back"
command -v python3 >/dev/null || skip_test "python3 is not installed: the preview's size cannot be read"

# expect NAME ACTUAL WANTED
expect() {
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: \"$2\" (wanted \"$3\")"
    failures=$((failures + 1))
  fi
}
# pagetext PDF PAGE: the page's words as pdftotext lays them out.
pagetext() { pdftotext -layout -f "$2" -l "$2" "$1" - 2>/dev/null; }
# pdfpages PDF / pdfsize PDF: what pdfinfo reports.
pdfpages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
pdfsize() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]* x [0-9.]*\) pts.*/\1/p'; }
# pngsize FILE: "WIDTH HEIGHT" from the PNG header.
pngsize() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24])) if d[:8]==b"\x89PNG\r\n\x1a\n" else print("not a PNG")' "$1"; }

# A header row and 80 rows of 10 mm: several pages on A4.
G="$WORK/grid"
{
  echo "new 3 81 1 1"
  echo "cell 1 0 Name"
  echo "cell 2 0 Value"
  for r in $(seq 1 80); do echo "cell 1 $r item$r"; done
  echo "set PrintSettings.UseFixedHeight true"
  echo "set PrintSettings.FixedHeight 100"
} >"$G"

# ---------------------------------------------------------------- PDF pages
out=$("$CFGTOOL" grid-print "$G" "$WORK/plain.pdf" 2>/dev/null)
expect plain-exit $? 0
pages=$(pdfpages "$WORK/plain.pdf")
plain_pages=$pages
expect plain-pages "$out" "pages: $pages"
if [ -z "$pages" ] || [ "$pages" -lt 3 ]; then
  echo "FAIL plain-pages: $pages pages, wanted several"
  failures=$((failures + 1))
fi
expect plain-portrait "$(pdfsize "$WORK/plain.pdf")" "595 x 842"
pagetext "$WORK/plain.pdf" 1 | grep -q "item1\b" || { echo "FAIL plain-first-row"; failures=$((failures + 1)); }
pagetext "$WORK/plain.pdf" 2 | grep -q "Name" && { echo "FAIL plain-no-repeated-header"; failures=$((failures + 1)); }

# Every kind of value: Boolean, integer, text with an escape, position and
# orientation by name, a colour.
S="$WORK/settings"
cat "$G" >"$S"
cat >>"$S" <<'EOF'
set PrintSettings.RepeatFixedRows true
set PrintSettings.PageNumberOffset 10
set PrintSettings.PagePrefix No\x2E
set PrintSettings.PageNr ppBottomCenter
set PrintSettings.Title pptopleft
set PrintSettings.TitleText Pump list
set PrintSettings.Borders pbAround
set PrintSettings.BorderColor clRed
set PrintSettings.Orientation poLandscape
print WORK/set.pdf
EOF
sed -i "s#WORK/#$WORK/#" "$S"
out=$("$CFGTOOL" grid-run "$S" 2>/dev/null)
expect settings-exit $? 0
pages=$(pdfpages "$WORK/set.pdf")
expect settings-pages "$out" "pages: $pages"
expect settings-landscape "$(pdfsize "$WORK/set.pdf")" "842 x 595"
page2=$(pagetext "$WORK/set.pdf" 2)
grep -q "Name" <<<"$page2" || { echo "FAIL settings-repeated-header"; failures=$((failures + 1)); }
grep -q "No. 12/$pages" <<<"$page2" || { echo "FAIL settings-page-number: $page2"; failures=$((failures + 1)); }
pagetext "$WORK/set.pdf" 1 | grep -q "Pump list" || { echo "FAIL settings-title"; failures=$((failures + 1)); }

# ---------------------------------------------------------------- preview
check preview-page-2 0 '' "$CFGTOOL" grid-print "$G" "$WORK/p2.png" --page 2
expect preview-size "$(pngsize "$WORK/p2.png")" "794 1123"
check preview-page-1 0 '' "$CFGTOOL" grid-print "$G" "$WORK/p1.png"
cmp -s "$WORK/p1.png" "$WORK/p2.png" && { echo "FAIL preview-pages-differ"; failures=$((failures + 1)); }

# ---------------------------------------------------------------- the preview's pages are the print's
# A grid of 20 columns and 66 rows, each cell filled in a colour of its own
# (page_cells.py reads the cells a page image shows by their colours): its
# PNG preview shows, page for page, the cells its PDF shows as pdftoppm
# draws that PDF's pages (at half the preview's resolution, which shows
# each cell's fill as well), portrait and landscape; the page after the PDF's
# last has no preview. (The preview laid the grid out on the whole paper
# at the screen's resolution: 18 columns and 63 rows a page where the PDF
# has 17 and 60.)
if command -v pdftoppm >/dev/null; then
  C="$WORK/coloured"
  python3 -c '
import sys
lines = ["new 20 67 0 1"] + ["celltext %d 0 col%d" % (c, c) for c in range(20)]
for r in range(67):
    for c in range(20):
        if r:
            lines.append("celltext %d %d c%dr%d" % (c, r, c, r))
        lines.append("prop %d %d BrushColor $00C8%02X%02X" % (c, r, 40 + 2 * r, 40 + 4 * c))
open(sys.argv[1], "w").write("\n".join(lines + ["set PrintSettings.Borders pbSingle", ""]))
' "$C"
  # same_pages NAME GRID LAST: the PDF of GRID and its previews of pages 1
  # to LAST, made in one run; the preview of each page of the PDF up to
  # LAST shows its cells, and where the PDF ends before LAST, the page after
  # its last has no preview.
  same_pages() {
    local pdf="$WORK/$1.pdf" pages p out wanted shown printed a b
    { cat "$2"; echo "print $pdf"; for p in $(seq 1 "$3"); do echo "print $WORK/$1-png-$p.png --page $p"; done; } \
      >"$WORK/$1.script"
    out=$("$CFGTOOL" grid-run "$WORK/$1.script" 2>/dev/null)
    pages=$(pdfpages "$pdf")
    if [ -z "$pages" ] || [ "$pages" -lt 2 ]; then
      echo "FAIL $1-pages: \"$pages\" pages, wanted several"
      failures=$((failures + 1))
      return
    fi
    wanted="pages: $pages"
    for p in $(seq $((pages + 1)) "$3"); do wanted+=$'\n'"error: page $p does not exist, the preview has $pages"; done
    expect "$1-run" "$out" "$wanted"
    [ "$pages" -lt "$3" ] && [ -e "$WORK/$1-png-$((pages + 1)).png" ] &&
      { echo "FAIL $1: a preview of the page after the last"; failures=$((failures + 1)); }
    [ "$pages" -lt "$3" ] || pages=$3
    pdftoppm -r 48 -l "$pages" "$pdf" "$WORK/$1-pdf"
    shown=$(cd "$WORK" && python3 "$HERE/page_cells.py" $(for p in $(seq 1 "$pages"); do echo "$1-png-$p.png"; done))
    printed=$(cd "$WORK" && python3 "$HERE/page_cells.py" $(ls "$WORK" | grep "^$1-pdf-.*\.ppm$" | sort -t- -k3n))
    for p in $(seq 1 "$pages"); do
      a=$(sed -n "${p}p" <<<"$printed")
      b=$(sed -n "${p}p" <<<"$shown")
      if [ -z "$a" ] || [ "$a" = none ] || [ "$a" != "$b" ]; then
        echo "FAIL $1-page-$p: the preview shows other cells than the print"
        echo "  printed: $(wc -w <<<"$a") cells, first ${a%% *}, last ${a##* }"
        echo "  preview: $(wc -w <<<"$b") cells, first ${b%% *}, last ${b##* }"
        failures=$((failures + 1))
      fi
    done
  }
  same_pages coloured "$C" 5
  { cat "$C"; echo "set PrintSettings.Orientation poLandscape"; } >"$C-landscape"
  same_pages landscape "$C-landscape" 1
  expect landscape-preview-size "$(pngsize "$WORK/landscape-png-1.png")" "1123 794"
fi

# ---------------------------------------------------------------- errors
run() { printf '%s\n' "$2" | "$CFGTOOL" grid-run - 2>/dev/null; }
check unknown-setting 1 'error: unknown print setting "Colour"' run x 'set PrintSettings.Colour 1'
check bad-boolean 1 'error: PrintSettings.Centered: not a Boolean: "yes"' run x 'set PrintSettings.Centered yes'
check bad-integer 1 'error: PrintSettings.LeftSize: not a number: "1mm"' run x 'set PrintSettings.LeftSize 1mm'
check bad-position 1 'error: PrintSettings.Date: not a value of TPrintPosition: "ppMiddle"' \
  run x 'set PrintSettings.Date ppMiddle'
check bad-orientation 1 'error: PrintSettings.Orientation: not a value of TPrinterOrientation: "landscape"' \
  run x 'set PrintSettings.Orientation landscape'
check not-published 1 'error: unknown print setting "FixedCellsAlways"' run x 'set PrintSettings.FixedCellsAlways true'
check bad-extension 1 "error: cannot print to \"$WORK/g.txt\": the file must end with .pdf or .png" \
  "$CFGTOOL" grid-print "$G" "$WORK/g.txt"
check page-of-pdf 1 'error: --page is for a PNG preview; a PDF file holds every page' \
  "$CFGTOOL" grid-print "$G" "$WORK/g.pdf" --page 2
check page-beyond 1 "error: page 40 does not exist, the preview has $plain_pages" "$CFGTOOL" grid-print "$G" "$WORK/p40.png" --page 40
[ -e "$WORK/p40.png" ] && { echo "FAIL page-beyond wrote a file"; failures=$((failures + 1)); }
check page-zero 1 "error: page 0 does not exist" "$CFGTOOL" grid-print "$G" "$WORK/p0.png" --page 0
check unwritable 1 "error: Cannot create file \"$WORK/none/g.pdf\". No such file or directory" "$CFGTOOL" grid-print "$G" "$WORK/none/g.pdf"
# A malformed option stops the script as grid-run does.
check page-not-number 2 '' "$CFGTOOL" grid-print "$G" "$WORK/p.png" --page two
# The script's own failure is kept after a successful print.
printf 'set PrintSettings.Centered maybe\n' >"$WORK/bad"
check script-error-kept 1 'error: PrintSettings.Centered: not a Boolean: "maybe"
pages: 1' "$CFGTOOL" grid-print "$WORK/bad" "$WORK/bad.pdf"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all grid print checks passed"
