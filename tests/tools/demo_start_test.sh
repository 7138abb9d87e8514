#!/usr/bin/env bash
# A demo starts, shows its window and ends by itself: run with --screenshot,
# it must exit 0 and leave a PNG of a drawn window (not one flat colour).
# Usage: demo_start_test.sh WORK DEMO [ARG...]
set -uo pipefail
work=$1 demo=$2
shift 2
source "$(dirname "$0")/skips.sh"
command -v python3 >/dev/null || skip_test "python3 is not installed: the screenshot cannot be looked at"
rm -rf "$work" && mkdir -p "$work"
shot=$work/window.png

timeout 120 "$demo" "$@" --screenshot "$shot"
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: $(basename "$demo") $* ended with status $status"
  exit 1
fi
if [ ! -s "$shot" ]; then
  echo "FAIL: $(basename "$demo") wrote no screenshot"
  exit 1
fi
python3 - "$shot" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("FAIL: the screenshot is not a PNG")
width, height = struct.unpack(">II", data[16:24])
pixels, at = b"", 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        pixels += data[at + 8:at + 8 + length]
    at += 12 + length
# A flat window filters to a handful of byte values; text and frames to many.
values = len(set(zlib.decompress(pixels)))
print(f"{width}x{height}, {values} byte values")
if width < 100 or height < 100 or values < 16:
    sys.exit("FAIL: the screenshot shows no drawn window")
EOF
