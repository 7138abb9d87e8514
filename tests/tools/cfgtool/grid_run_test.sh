#!/usr/bin/env bash
# cfgtool grid-run: scripts of grid operations and the exact output the
# checks outside the suite read; exit codes 0, 1 (a line raised) and 2 (a
# malformed script). Usage: grid_run_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
failures=0
source "$(dirname "$0")/../skips.sh"

# run NAME EXPECTED_CODE SCRIPT EXPECTED_OUTPUT
run() {
  local name=$1 code=$2 script=$3 expected=$4 out rc
  out=$(printf '%s' "$script" | "$CFGTOOL" grid-run - 2>/dev/null)
  rc=$?
  if [ "$rc" != "$code" ] || [ "$out" != "$expected" ]; then
    echo "FAIL $name: exit $rc (wanted $code)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out")
    failures=$((failures + 1))
  fi
}

T=$'\t'

run hidden-column-and-row 0 'new 4 4 1 1
# comment and blank line are skipped

cell 1 1 B
cell 2 1 hidden text
cell 1 2 C
rowheight 2 30
hidecols 2 2
hiderows 2 2
dump
dumpall
unhiderows 2 2
unhidecolsall
dump
' "grid cols=3 hiddencols=1 rows=3 hiddenrows=1 fixedcols=1 fixedrows=1
widths 64 64 64
realcols 0 1 3
realrows 0 1 3
row 0 22${T}${T}${T}
row 1 22${T}${T}B${T}
row 2 22${T}${T}${T}
all 0${T}${T}${T}${T}
all 1${T}${T}B${T}hidden text${T}
all 2${T}${T}C${T}${T}
all 3${T}${T}${T}${T}
grid cols=4 hiddencols=0 rows=4 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64 64 64
realcols 0 1 2 3
realrows 0 1 2 3
row 0 22${T}${T}${T}${T}
row 1 22${T}${T}B${T}hidden text${T}
row 2 30${T}${T}C${T}${T}
row 3 22${T}${T}${T}${T}"

# The rows of every level keep their real rows: B and D are real rows 1 and 3.
run row-list-levels 0 'new 2 6 1 0
cell 1 0 A
cell 1 1 B
cell 1 2 C
cell 1 3 D
cell 1 4 E
cell 1 5 F
hiderowlist 2,4
hiderowlist 0,3
dump
unhiderowlist
unhiderowlist
dump
' "grid cols=2 hiddencols=0 rows=2 hiddenrows=4 fixedcols=1 fixedrows=0
widths 64 64
realcols 0 1
realrows 1 3
row 0 22${T}${T}B
row 1 22${T}${T}D
grid cols=2 hiddencols=0 rows=6 hiddenrows=0 fixedcols=1 fixedrows=0
widths 64 64
realcols 0 1
realrows 0 1 2 3 4 5
row 0 22${T}${T}A
row 1 22${T}${T}B
row 2 22${T}${T}C
row 3 22${T}${T}D
row 4 22${T}${T}E
row 5 22${T}${T}F"

run moves-and-rows 0 'new 2 6 0 0
cell 0 0 a
cell 0 1 b
cell 0 2 c
cell 0 3 d
cell 0 4 e
cell 0 5 f
moverows 4 1 2
insertrows 0 1
removerows 6 1
moverow 1 0
movecolumn 0 1
dump
' "grid cols=2 hiddencols=0 rows=6 hiddenrows=0 fixedcols=0 fixedrows=0
widths 64 64
realcols 0 1
realrows 0 1 2 3 4 5
row 0 22${T}${T}a
row 1 22${T}${T}
row 2 22${T}${T}e
row 3 22${T}${T}f
row 4 22${T}${T}b
row 5 22${T}${T}c"

# Check boxes of each kind: states, toggles with their events, check texts.
run check-boxes 0 'new 3 4 1 1
cell 1 1 abc
checkbox 1 1 1 1
cell 1 2 N
checkbox 1 2 1 1
checkbox 2 1 0 0
tristate 2 2 2
getcheck 1 1
getcheck 1 2
getcheck 2 1
getcheck 2 2
getcheck 0 1
toggle 1 1
toggle 2 1
toggle 2 2
toggle 2 2
setcheck 1 2 1
getcheck 1 2
checktexts 1 0
toggle 1 2
dump
' "check 1 1 1
check 1 2 0
check 2 1 0
check 2 2 2
check 0 1 none
event checkboxchange 1 1 0
event checkboxchange 2 1 1
event checkboxchange 2 2 0
event checkboxchange 2 2 0
check 1 2 1
event checkboxchange 1 2 1
grid cols=3 hiddencols=0 rows=4 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64 64
realcols 0 1 2
realrows 0 1 2 3
row 0 22${T}${T}${T}
row 1 22${T}${T}N${T}
row 2 22${T}${T}1${T}
row 3 22${T}${T}${T}"

# A hidden row's box is reached by its real row.
run check-hidden-row 0 'new 3 5 1 1
checkcolumn 2 0 1
hiderows 2 2
setcheck 2 2 1
getcheck 2 2
getcheck 2 3
unhiderows 2 2
dump
' "check 2 2 1
check 2 3 0
grid cols=3 hiddencols=0 rows=5 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64 64
realcols 0 1 2
realrows 0 1 2 3 4
row 0 22${T}${T}${T}
row 1 22${T}${T}${T}N
row 2 22${T}${T}${T}Y
row 3 22${T}${T}${T}N
row 4 22${T}${T}${T}N"

# Column states as text and the column sizes in an INI file.
ini_dir=$(mktemp -d)
trap 'rm -rf "$ini_dir"' EXIT
run column-states 0 "new 3 2 0 0
colwidth 1 80
colwidth 2 120
colstates
colsize $ini_dir/cols.ini Grid
savecolsizes
colwidth 1 10
loadcolsizes
colstates
setcolstates 3#20,30,40#0,1,2#1,0,1
colstates
" "colstates 3#64,80,120#0,1,2#1,1,1
colstates 3#64,80,120#0,1,2#1,1,1
colstates 3#20,30,64#0,1,2#1,0,1"
if ! grep -q '^Col1=80' "$ini_dir/cols.ini" 2>/dev/null; then
  echo "FAIL column-states: no Col1=80 in the INI file"
  failures=$((failures + 1))
fi

# A column store that cannot be read (a FIFO, a folder, a file the user may
# not read) is refused to a save, naming the file and why, and left as it
# is; a FIFO is never waited on. The unreadable file is tried as an
# ordinary user where the tests run as root, who reads any file.
mkfifo "$ini_dir/fifo.ini"
mkdir "$ini_dir/folder.ini"
printf '[Other]\nKept=1\n' > "$ini_dir/unreadable.ini"
chmod 0222 "$ini_dir/unreadable.ini"
chmod 0777 "$ini_dir"
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
for store in fifo.ini folder.ini unreadable.ini; do
  out=$(printf 'new 2 1 0 0\ncolsize %s Grid\nsavecolsizes\n' "$ini_dir/$store" |
        timeout 120 "${as_user[@]}" "$CFGTOOL" grid-run - 2>&1)
  rc=$?
  if [ "$rc" != 1 ] || ! grep -qF "error: Cannot open file \"$ini_dir/$store\"." <<<"$out"; then
    echo "FAIL savecolsizes onto $store: exit $rc (wanted 1, a message naming the file): $out"
    failures=$((failures + 1))
  fi
done
[ -p "$ini_dir/fifo.ini" ] && [ -d "$ini_dir/folder.ini" ] && [ -z "$(ls -A "$ini_dir/folder.ini")" ] ||
  { echo "FAIL savecolsizes: the FIFO or the folder changed"; failures=$((failures + 1)); }
chmod 0644 "$ini_dir/unreadable.ini"
[ "$(cat "$ini_dir/unreadable.ini")" = $'[Other]\nKept=1' ] ||
  { echo "FAIL savecolsizes: the unreadable store changed"; failures=$((failures + 1)); }

# A selection beyond the rows is refused with the grid's message.
run select-range 1 'new 4 4 1 1
selectrange 1 1 2 2
selectrange 1 1 2 9
' "error: Grid index out of range"

# A grid exception prints its message and the script goes on.
run grid-error 1 'new 3 3 1 1
cell 5 5 x
allcell 1 1 y
dumpall
' "error: Grid index out of range
all 0${T}${T}${T}
all 1${T}${T}y${T}
all 2${T}${T}${T}"

# Malformed scripts stop with exit code 2 and nothing after the line runs.
run unknown-command 2 'dump
bogus 1
dump
' "grid cols=5 hiddencols=0 rows=10 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64 64 64 64
realcols 0 1 2 3 4
realrows 0 1 2 3 4 5 6 7 8 9
row 0 22${T}${T}${T}${T}${T}
row 1 22${T}${T}${T}${T}${T}
row 2 22${T}${T}${T}${T}${T}
row 3 22${T}${T}${T}${T}${T}
row 4 22${T}${T}${T}${T}${T}
row 5 22${T}${T}${T}${T}${T}
row 6 22${T}${T}${T}${T}${T}
row 7 22${T}${T}${T}${T}${T}
row 8 22${T}${T}${T}${T}${T}
row 9 22${T}${T}${T}${T}${T}"
run nodes 0 'new 2 7 0 1
node 1 5
node 2 3
contract 2
nodes
contract 1
nodes
expand 1
nodes
contractall
nodes
expandall
nodes
' "node 1 span=5 level=1 contracted=0
node 2 span=3 level=2 contracted=1
node 1 span=5 level=1 contracted=1
node 1 span=5 level=1 contracted=0
node 2 span=3 level=2 contracted=0
node 1 span=5 level=1 contracted=1
node 1 span=5 level=1 contracted=0
node 2 span=3 level=2 contracted=0"

run fills 1 'new 4 4 1 1
footers 1
rightcols 1
linearfill 0
formatfill 1 %s
textfill 0 t
dump
formatfill 1 (%d.%d)
dump
' "error: Format '%s' invalid or incompatible with argument
grid cols=4 hiddencols=0 rows=4 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64 64 64
realcols 0 1 2 3
realrows 0 1 2 3
row 0 22${T}${T}${T}${T}
row 1 22${T}${T}t${T}t${T}
row 2 22${T}${T}t${T}t${T}
row 3 22${T}${T}${T}${T}
grid cols=4 hiddencols=0 rows=4 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64 64 64
realcols 0 1 2 3
realrows 0 1 2 3
row 0 22${T}(0.0)${T}(1.0)${T}(2.0)${T}(3.0)
row 1 22${T}(0.1)${T}(1.1)${T}(2.1)${T}(3.1)
row 2 22${T}(0.2)${T}(1.2)${T}(2.2)${T}(3.2)
row 3 22${T}(0.3)${T}(1.3)${T}(2.3)${T}(3.3)"

run missing-number 2 'hidecols 1
dump
' ""
run not-a-number 2 'colwidth 1 x
' ""
run extra-argument 2 'unhidecolsall 3
' ""
run bad-list 2 'hiderowlist 1,,2
' ""
run look-by-name 0 'look glOffice2007
look glCustom
' ""
run unknown-look 2 'look glPurple
' ""

# Painting: an own colour (decimal or "$" hexadecimal), the mixer, and the
# client area written as a PNG of the grid's size.
png=$(mktemp --suffix=.png)
run render 0 "new 3 3 1 1
color 1 1 255
color 2 2 \$00FF00
mixer 1 50
render $png
" ""
if [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
  echo "FAIL render: $png is no PNG"
  failures=$((failures + 1))
fi
rm -f "$png"
# A progress bar changes the picture of its cell.
plain=$(mktemp --suffix=.png)
bar=$(mktemp --suffix=.png)
run render-plain 0 "new 3 3 1 1
cell 1 1 60
render $plain
" ""
run render-progress 0 "new 3 3 1 1
cell 1 1 60
progress 1 1 \$FF0000 \$FFFFFF
render $bar
" ""
if cmp -s "$plain" "$bar"; then
  echo "FAIL progress: the cell looks the same without and with its bar"
  failures=$((failures + 1))
fi
rm -f "$plain" "$bar"
run bad-progress 2 'progress 1 1 $FF0000
' ""
run bad-colour 2 'color 1 1 $xyz
' ""
run unwritable-render 1 'render /nonexistent-dir/grid.png
' 'error: Cannot create file "/nonexistent-dir/grid.png". No such file or directory'

# Grouped rows, some hidden, contracted and expanded once wrote before the
# grid's row table and ended the program. The rows keep their real places:
# shown again, the grid is the grouped grid; the variants end cleanly.
numbers='new 4 8 1 1'
for r in 1 2 3 4 5 6 7; do
  for c in 1 2 3; do numbers+=$'\n'"cell $c $r $((c == 2 ? r % 3 : r * 10 + c))"; done
done
grouped=$(printf '%s\ngroup 2\ndump\n' "$numbers" | "$CFGTOOL" grid-run - 2>/dev/null)
run group-hide-contract-expand 0 "$numbers
group 2
hiderows 1 6
contractall
expandall
unhiderowsall
dump
" "$grouped"
# sequence_ends NAME SCRIPT: the script runs to its end with exit code 0.
sequence_ends() {
  local out rc
  out=$(printf '%s\n%s\ndump\n' "$numbers" "$2" | "$CFGTOOL" grid-run - 2>/dev/null)
  rc=$?
  case "$rc:$out" in
    0:grid\ cols=*) ;;
    *) echo "FAIL $1: exit $rc"; printf '%s\n' "$out" | head -5; failures=$((failures + 1)) ;;
  esac
}
sequence_ends group-hide-contract-ungroup $'group 2\nhiderows 1 6\ncontractall\nungroup'
sequence_ends group-hide-contract-group-again $'group 2\nhiderows 1 6\ncontractall\ngroup 1'
sequence_ends filter-group-hide-contract-expand $'filter 3 <50\ngroup 2\nhiderows 1 6\ncontractall\nexpandall'
sequence_ends hide-node-hide-filter-unhideall $'hiderows 0 10\nnode 8 4\nhiderows 0 10\nfilter 3 <40\nunhiderowsall'

# Rows hidden or filtered out before grouping keep their own key, in
# whatever order they are shown and the grouping goes; a grid whose rows
# are all hidden is not grouped and gains no row. Six rows: name, key
# (repeating), value.
named='new 3 6 0 0'
for r in 0 1 2 3 4 5; do named+=$'\n'"cell 0 $r r$r"$'\n'"cell 1 $r k$((r % 3))"$'\n'"cell 2 $r v$r"; done
# row_cells SCRIPT: exit code and grid line of the dump after SCRIPT, then
# every row's cells in name order.
row_cells() {
  local out rc
  out=$(printf '%s\n%s\ndump\n' "$named" "$1" | "$CFGTOOL" grid-run - 2>/dev/null)
  rc=$?
  echo "exit $rc"
  printf '%s\n' "$out" | sed -n 's/^grid \(.*\) fixedcols.*/\1/p'
  printf '%s\n' "$out" | sed -n 's/^row [0-9]* [0-9]*\t//p' | sort
}
named_rows=$(row_cells '')
keeps_keys() {
  local out
  out=$(row_cells "$2")
  if [ "$out" != "$named_rows" ]; then
    echo "FAIL $1"
    diff <(printf '%s\n' "$named_rows") <(printf '%s\n' "$out")
    failures=$((failures + 1))
  fi
}
keeps_keys hidden-at-the-end-shown-before-ungroup $'hiderows 4 5\ngroup 1\nunhiderowsall\nungroup'
keeps_keys hidden-at-the-end-shown-after-ungroup $'hiderows 4 5\ngroup 1\nungroup\nunhiderowsall'
keeps_keys one-hidden-shown-before-ungroup $'hiderows 1 1\ngroup 1\nunhiderowsall\nungroup'
keeps_keys hidden-at-the-start-shown-after-ungroup $'hiderows 0 2\ngroup 1\nungroup\nunhiderowsall'
keeps_keys all-filtered-out $'filter 0 x\ngroup 1\nunhiderowsall\nungroup'

# Rows beyond the grid's end are not hidden and none come back: the eight
# rows and no more.
eight='new 3 8 0 0'
for r in 0 1 2 3 4 5 6 7; do eight+=$'\n'"cell 0 $r r$r"; done
eight_rows=$(printf '%s\ndump\n' "$eight" | "$CFGTOOL" grid-run - 2>/dev/null)
run hide-beyond-the-end 0 "$eight
hiderows 0 10
unhiderowsall
dump
" "$eight_rows"
run hide-node-hide-filter-beyond-the-end 0 "$eight
hiderows 0 10
node 8 4
hiderows 0 10
filter 0 x
unhiderowsall
dump
" "$eight_rows"

# A row kept beyond a lowered count, never grouped, is not hidden by a
# range past the grouped grid's end and does not come back with the grouped
# column's cell: the nine rows of the grouped grid and no more.
tagged='new 4 8 0 0'
for r in 0 1 2 3 4 5 6 7; do for c in 0 1 2 3; do tagged+=$'\n'"cell $c $r $r.$c"; done; done
run kept-beyond-a-lowered-count-hidden-past-a-grouped-end 0 "$tagged
contractall
hiderows 0 0
rowcount 0
group 1
expand -1
insertrows 38 6
hiderows 0 10
filter 0 *.3
unhiderowsall
dump
" "grid cols=3 hiddencols=0 rows=9 hiddenrows=0 fixedcols=0 fixedrows=0
widths 64 64 64
realcols 0 1 2
realrows 0 1 2 3 4 5 6 7 8
row 0 22${T}0.0${T}0.2${T}0.3
row 1 22${T}${T}1.1${T}
row 2 22${T}1.0${T}1.2${T}1.3
row 3 22${T}${T}${T}
row 4 22${T}${T}${T}
row 5 22${T}${T}${T}
row 6 22${T}${T}${T}
row 7 22${T}${T}${T}
row 8 22${T}${T}${T}"

# ---------------------------------------------------------------- clipboard
# "copy FILE" writes the text Ctrl+C puts on the clipboard, "paste FILE"
# does what Ctrl+V does with a file's text. Cells a tab-separated reader
# would misread unquoted (a quote at the start or inside, a tab, a line
# break) go in quotes, their quotes doubled, and come back whole, their
# line breaks as CR LF; Python's csv reads the copy as the cells hold them.
clip=$(mktemp -d)
trap 'rm -rf "$clip"' EXIT
quoted='new 4 5 1 1
set Navigation.AllowClipboardAlways true
celltext 1 1 "Main" 3/4" pipe
celltext 2 1 "Pump
celltext 3 1 "A
celltext 1 2 a"b
celltext 2 2 tab\there
celltext 3 2 one\rtwo
selectrange 1 1 3 2'
run copy-quotes-what-a-reader-would-misread 0 "$quoted
copy $clip/copied.txt
" ""
want=$(printf '"""Main"" 3/4"" pipe"\t"""Pump"\t"""A"\r\n"a""b"\t"tab\there"\t"one\ntwo"\r\n' | od -An -tx1)
got=$(od -An -tx1 "$clip/copied.txt")
if [ "$got" != "$want" ]; then
  echo "FAIL copy-quotes-what-a-reader-would-misread: the file holds"; cat -A "$clip/copied.txt"
  failures=$((failures + 1))
fi
if command -v python3 >/dev/null; then
  got=$(python3 -c 'import csv, json, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    print(json.dumps(list(csv.reader(f, dialect="excel-tab"))))' "$clip/copied.txt")
  want='[["\"Main\" 3/4\" pipe", "\"Pump", "\"A"], ["a\"b", "tab\there", "one\ntwo"]]'
  if [ "$got" != "$want" ]; then
    echo "FAIL python-csv-reads-the-copy: $got"
    failures=$((failures + 1))
  fi
else
  skip_part "python3 is not installed: the copy is not read with its csv module"
fi
run paste-gives-back-every-cell 0 "$quoted
copy $clip/copied.txt
selectrange 1 3 1 3
paste $clip/copied.txt
listing
" 'new 4 5 1 1
colwidth 0 64
colwidth 1 64
colwidth 2 64
colwidth 3 64
rowheight 0 22
rowheight 1 22
rowheight 2 22
rowheight 3 22
rowheight 4 22
celltext 1 1 "Main" 3/4" pipe
celltext 2 1 "Pump
celltext 3 1 "A
celltext 1 2 a"b
celltext 2 2 tab\there
celltext 3 2 one\rtwo
celltext 1 3 "Main" 3/4" pipe
celltext 2 3 "Pump
celltext 3 3 "A
celltext 1 4 a"b
celltext 2 4 tab\there
celltext 3 4 one\r\ntwo'

# One line with the break another program ends it with, pasted into a
# column with the smart paste: its value fills the column (it counted as
# two values once and made a series with the cell below).
printf '5\r\n' >"$clip/line.txt"
run paste-one-line-fills-a-column 0 "new 2 4 1 1
set Navigation.AllowClipboardAlways true
set Navigation.AllowSmartClipboard true
cell 1 1 7
cell 1 2 8
cell 1 3 9
selectrange 1 1 1 3
paste $clip/line.txt
dump
" "grid cols=2 hiddencols=0 rows=4 hiddenrows=0 fixedcols=1 fixedrows=1
widths 64 64
realcols 0 1
realrows 0 1 2 3
row 0 22${T}${T}
row 1 22${T}${T}5
row 2 22${T}${T}5
row 3 22${T}${T}5"
run copy-and-paste-need-a-file 2 'copy
' ""
run paste-of-a-missing-file 1 "paste $clip/none.txt
" "error: Cannot open file \"$clip/none.txt\". No such file or directory"

# The message on standard error names the line.
err=$(printf 'dump\n\nbogus\n' | "$CFGTOOL" grid-run - 2>&1 >/dev/null)
case "$err" in
  *"line 3"*) ;;
  *) echo "FAIL message without the line: $err"; failures=$((failures + 1)) ;;
esac
"$CFGTOOL" grid-run /nonexistent/script >/dev/null 2>&1
if [ $? != 2 ]; then echo "FAIL unreadable file"; failures=$((failures + 1)); fi

end_test "$failures" "grid-run: all checks passed"
