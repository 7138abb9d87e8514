#!/usr/bin/env bash
# cfgtool grid-run drawing a picture of many pixels into a 16 x 16 HTML cell
# (<IMG src="file://...">) and rendering the grid: a PNG of 4,096 x 4,096
# pixels (64 MiB decoded whole) costs the run less than 32 MiB of peak
# memory above the same run with a PNG of 16 x 16 pixels, and shows its
# halves; one of 20,000 x 20,000 pixels, past the pixels a picture may
# have, is not decoded (it took 3.2 GB and 35 s): at the cost of the small
# one it draws an empty frame of its place, inside which the cell is as a
# missing file leaves it, and its refusal is printed once (the error box
# grid-run prints) over two renders, the run exiting 1 as after any error. Each run has 60 s of processor time.
# Usage: grid_picture_cost_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/grid_file_checks.sh"
source "$(dirname "$0")/../skips.sh"

PYTHON=$(command -v python3 || true)
[ -n "$PYTHON" ] || skip_test "python3 is not installed: the pictures cannot be made"
[ -x /usr/bin/time ] || skip_test "GNU time (Debian package time) is not installed: the peaks cannot be measured"

# png SIDE FILE: a PNG of SIDE x SIDE pixels, the left half red, the right
# half blue, in two palette colours (its rows deflate to a few hundred KB).
png() {
  "$PYTHON" - "$1" "$2" <<'EOF'
import struct, sys, zlib
side, path = int(sys.argv[1]), sys.argv[2]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
row = bytearray(1 + (side + 7) // 8)
for x in range(side // 2, side):
    row[1 + x // 8] |= 0x80 >> (x % 8)
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes([255, 0, 0, 0, 0, 255]))
            + chunk(b"IDAT", zlib.compress(bytes(row) * side, 1)) + chunk(b"IEND", b""))
EOF
}

# draw NAME PICTURE [EXIT]: renders a grid of one 16 x 16 cell showing
# PICTURE into NAME.png under 60 s of processor time; its peak memory (KiB)
# in NAME.kib. The run exits with EXIT (0 unless given).
draw() {
  printf 'new 1 1 0 0\ncolwidth 0 16\nrowheight 0 16\ncell 0 0 <IMG src="file://%s" WIDTH="16" HEIGHT="16">\nrender %s\nrender %s\n' \
    "$2" "$WORK/$1.png" "$WORK/$1.png" >"$WORK/$1.script"
  /usr/bin/time -f %M -o "$WORK/$1.kib" bash -c 'ulimit -t 60; exec "$0" grid-run "$1"' \
    "$CFGTOOL" "$WORK/$1.script" >"$WORK/$1.out" 2>&1
  local code=$?
  if [ "$code" != "${3:-0}" ]; then
    echo "FAIL $1: the run exited $code"
    cat "$WORK/$1.out"
    failures=$((failures + 1))
  fi
}

# grown NAME LIMIT_KIB: NAME's peak memory is less than LIMIT above the
# small picture's run.
grown() {
  local peak small
  peak=$(tail -1 "$WORK/$1.kib") small=$(tail -1 "$WORK/small.kib")
  if [ $((peak - small)) -ge "$2" ]; then
    echo "FAIL $1: peak memory $peak KiB, $((peak - small)) KiB above the small picture's run"
    failures=$((failures + 1))
  fi
}

# pixel NAME X Y: the rendered grid's pixel, as "r,g,b".
pixel() {
  "$PYTHON" -c '
import sys
sys.path.insert(0, sys.argv[1])
from png_pixels import read_png
width, _, size, pixels = read_png(open(sys.argv[2], "rb").read())
at = (int(sys.argv[4]) * width + int(sys.argv[3])) * size
print(",".join(str(v) for v in pixels[at:at + 3]))
' "$(dirname "$0")" "$WORK/$1.png" "$2" "$3"
}

# shows NAME X Y COLOUR: the rendered grid's pixel is COLOUR ("r,g,b").
shows() {
  local got
  got=$(pixel "$1" "$2" "$3")
  if [ "$got" != "$4" ]; then
    echo "FAIL $1: pixel ($2, $3) is $got, not $4"
    failures=$((failures + 1))
  fi
}

png 16 "$WORK/small-picture.png"
png 4096 "$WORK/large-picture.png"
png 20000 "$WORK/huge-picture.png"
draw small "$WORK/small-picture.png"
draw large "$WORK/large-picture.png"
# The refusal is printed as an error: the run exits 1.
draw huge "$WORK/huge-picture.png" 1
draw missing "$WORK/missing-picture.png"
grown large $((32 * 1024))
grown huge $((8 * 1024))
shows small 4 8 255,0,0
shows small 12 8 0,0,255
shows large 4 8 255,0,0
shows large 12 8 0,0,255
# The cell as without a picture inside the frame; its top edge grey.
shows huge 4 8 "$(pixel missing 4 8)"
shows huge 12 8 "$(pixel missing 12 8)"
shows huge 8 3 128,128,128
refusal="error: PNG picture of 20000 x 20000 pixels: more than the 67108864 pixels a picture may have (\"$WORK/huge-picture.png\")"
if [ "$(grep -cxF "$refusal" "$WORK/huge.out")" != 1 ] || grep -q '^error' "$WORK/missing.out"; then
  echo "FAIL huge: the refusal is not printed once, or a missing file is reported"
  cat "$WORK/huge.out" "$WORK/missing.out"
  failures=$((failures + 1))
fi

echo "peak memory (KiB): small $(tail -1 "$WORK/small.kib"), large $(tail -1 "$WORK/large.kib"), huge $(tail -1 "$WORK/huge.kib")"
[ "$failures" -eq 0 ] || exit 1
echo "all picture cost checks passed"
