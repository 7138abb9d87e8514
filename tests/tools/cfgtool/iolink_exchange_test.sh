#!/usr/bin/env bash
# A device exchanged for one with a larger process image. With the
# fixtures: iolink-insert asks before it moves the port after it, answered
# with --answer. With the published device descriptions on eight ports,
# each under a file name of its own, on the first, a middle and the last
# port: by copying the other description over the port's file (iolink-ok
# takes it, --answer yes) and by inserting it in its place (iolink-insert,
# --answer yes). The ports after it move up, each keeping its own layout;
# then iolink-check reports nothing and compile-bin builds the images of
# all eight ports. Answered No, the ports stay, so the check refuses the
# configuration: iolink-insert prints its error, naming the port whose data
# the next one reaches into, exits 1 and saves nothing, as the window's OK
# does. Without those descriptions the published part is skipped, and so
# is the test (exit 77) unless the rest failed.
# Usage: iolink_exchange_test.sh CFGTOOL SHARED_DATA_DIR
set -uo pipefail
CFGTOOL=$1
IODD=$2/iodd
source "$(dirname "$0")/iolink_checks.sh"
THERMO=$FIXTURES/../iodd/replaced

# Two thermometers; the second model, one byte and one event larger, takes
# port 1: port 2 (input bytes 5 to 9) moves up one byte on Yes.
thermo=$(saved_project thermo)
for port in 1 2; do
  "$CFGTOOL" iolink-insert "$thermo" $port "$THERMO/Thermo-A.xml" --exe "$exe" >/dev/null 2>"$dir/stderr" ||
    { fail "thermo: insert $port"; cat "$dir/stderr"; }
done
sed -i 's/Pin4Mode="Disable"/Pin4Mode="IO-Link"/g' "$thermo/IOLink_SetAccess.xml"
passed thermo iolink-check "$thermo"
question="confirmation: New items on Channel #01 need more bytes than lie before the next port. These ports move up by what is needed, each keeping its own layout: Channel #02: input bytes 5-9 to 6-10. Move them?"
overlap="Error in Channel #02!! ProcessData In Position must start at index #06! The data of Channel #01 ends there: each port's data must follow the data of the ports before it."
COMMAND=iolink-insert
expect thermo-maybe 2 "" -- "$thermo" 1 "$THERMO/Thermo-B.xml" --exe "$exe" --answer maybe
for answer in yes no; do
  p="$dir/thermo-$answer"
  cp -r "$thermo" "$p"
  expect "thermo-$answer" $([ $answer = no ] && echo 1 || echo 0) "$question" -- "$p" 1 "$THERMO/Thermo-B.xml" --exe "$exe" --answer $answer
done
grep -qxF "error: $overlap" "$dir/stderr" || fail "thermo-no: not the check's error: $(cat "$dir/stderr")"
# Nothing saved: the file and the folder of descriptions as they were.
diff -r "$thermo" "$dir/thermo-no" >/dev/null || fail "thermo-no: the configuration changed"
passed thermo-no iolink-check "$dir/thermo-no"
passed thermo-yes iolink-check "$dir/thermo-yes"
passed thermo-yes compile-bin "$dir/thermo-yes"

if [ ! -d "$IODD" ]; then
  skip_part "no published device descriptions in $IODD: the exchanges on eight ports are not checked"
  finish "thermometer exchanged: asked and answered"
fi
cp "$IODD/IODD-StandardDefinitions1.1.xml" "$exe/IOLink_StaDef/"

# Eight ports: three devices of three makers, none the hub, each port with
# a copy of its own; the hub (16 bytes in, 1 out) is what takes a port.
HUB=$IODD/Balluff-BNI_IOL-727-S51-P012-20220211-IODD1.1.xml
devices=("$IODD/Balluff-BCS_R08RRE-PIM80C-20150206-IODD1.1.xml" "$IODD/STEGO-SmartSensor-CSS014-08-20190726-IODD1.1.xml"
         "$IODD/ifm-0002DD-20230324-IODD1.1.xml")
mkdir -p "$dir/dev"
base=$(saved_project base)
printf '<ParGen><IOLink_SelectDevice>GV52303-A1-8A</IOLink_SelectDevice></ParGen>' >"$base/ParGen.xml"
for port in 1 2 3 4 5 6 7 8; do
  cp "${devices[$(( (port - 1) % 3 ))]}" "$dir/dev/port$port.xml"
  "$CFGTOOL" iolink-insert "$base" $port "$dir/dev/port$port.xml" --exe "$exe" >"$dir/stdout" 2>"$dir/stderr" ||
    { fail "base: insert $port"; cat "$dir/stderr"; }
  [ -s "$dir/stdout" ] && fail "base: insert $port asked: $(cat "$dir/stdout")"
done
sed -i 's/Pin4Mode="Disable"/Pin4Mode="IO-Link"/g' "$base/IOLink_SetAccess.xml"
passed base iolink-check "$base"

# The positions of a port's process data and events in the saved file,
# one line: "in 12 12 14 ... out 3 events 20 20".
positions() {
  python3 - "$1/IOLink_SetAccess.xml" "$2" <<'EOF'
import sys, xml.etree.ElementTree as ET
channel = ET.parse(sys.argv[1]).getroot().find("IO-Link_Channels")[int(sys.argv[2]) - 1]
words = []
for name, path in (("in", "ProcessData/ProcessDataIn/PD_Record"), ("out", "ProcessData/ProcessDataOut/PD_Record"),
                   ("events", "Events/Event")):
    words += [name] + [e.get("Position") for e in channel.findall(path)]
print(" ".join(words))
EOF
}

# moved_by LINE_BEFORE LINE_AFTER: "IN OUT" when every input position moved
# by one number and every output position by another; "layout changed" else.
moved_by() {
  python3 - "$1" "$2" <<'EOF'
import sys
def sides(line):
    side, out = None, {"in": [], "out": []}
    for word in line.split():
        if word in ("in", "out", "events"):
            side = "out" if word == "out" else "in"
        else:
            out[side].append(int(word))
    return out
a, b = sides(sys.argv[1]), sides(sys.argv[2])
by = []
for side in ("in", "out"):
    steps = {y - x for x, y in zip(a[side], b[side])}
    by.append(str(steps.pop()) if len(steps) == 1 and len(a[side]) == len(b[side]) else "?" if steps else "0")
print("layout changed" if "?" in by else " ".join(by))
EOF
}

# built NAME PROJECT: the check passes and the images hold all eight ports.
built() {
  passed "$1" iolink-check "$2"
  passed "$1" compile-bin "$2"
  grep -qx 'bank1.bin: 2048 bytes, bank2.bin: [0-9]* bytes' "$dir/stdout" || fail "$1: $(cat "$dir/stdout")"
  [ "$(od -An -tu4 -j $((0x5F4)) -N4 "$2/bin/bank1.bin" | tr -d ' ')" = 8 ] || fail "$1: not eight ports in the images"
}

for port in 1 6 8; do
  next=$((port + 1))
  before=$([ $port -lt 8 ] && positions "$base" $next)

  # The hub copied over the port's own file; OK takes it and moves the
  # ports after it.
  p="$dir/same-$port"
  cp -r "$base" "$p"
  cp "$HUB" "$p/IODD/port$port.xml"
  refused "same-$port" iolink-check "$p" "Error in Channel #0$port!! The IODD file port$port.xml is not the one its settings were made with"
  "$CFGTOOL" iolink-ok "$p" --exe "$exe" --answer yes >"$dir/stdout" 2>"$dir/stderr" || { fail "same-$port: OK"; cat "$dir/stdout"; }
  # The box: its notice on the first line, the question on the last.
  grep -q "^confirmation: Channel #0$port: the IODD file port$port.xml is not the one" "$dir/stdout" &&
    grep -qx "Take the values of the current descriptions and save the configuration?" "$dir/stdout" ||
    fail "same-$port: not asked to take the description"
  moves=$(grep -c "^confirmation: New items on Channel #0$port need more bytes than lie before the next port" "$dir/stdout")
  if [ $port -lt 8 ]; then
    [ "$moves" = 1 ] || fail "same-$port: not asked to move the ports after it"
    grep -q "^confirmation: New items .*: Channel #0$next: input bytes " "$dir/stdout" || fail "same-$port: port $next not named"
    by=$(moved_by "$before" "$(positions "$p" $next)")
    [ "$by" != "layout changed" ] && [ "${by%% *}" -gt 0 ] || fail "same-$port: port $next moved by \"$by\""
  else
    [ "$moves" = 0 ] || fail "same-$port: asked to move ports after the last"
  fi
  built "same-$port" "$p"

  # The hub inserted in the port's place.
  p="$dir/insert-$port"
  cp -r "$base" "$p"
  "$CFGTOOL" iolink-insert "$p" $port "$HUB" --exe "$exe" --answer yes >"$dir/stdout" 2>"$dir/stderr" ||
    { fail "insert-$port"; cat "$dir/stderr"; }
  if [ $port -lt 8 ]; then
    grep -q "^confirmation: New items on Channel #0$port need more bytes .*: Channel #0$next: input bytes " "$dir/stdout" ||
      fail "insert-$port: not asked: $(cat "$dir/stdout")"
    by=$(moved_by "$before" "$(positions "$p" $next)")
    [ "$by" != "layout changed" ] && [ "${by%% *}" -gt 0 ] || fail "insert-$port: port $next moved by \"$by\""
  else
    [ -s "$dir/stdout" ] && fail "insert-$port: asked: $(cat "$dir/stdout")"
  fi
  built "insert-$port" "$p"
done

# Answered No: the ports after it stay, so the check refuses, naming the
# port whose data port 7 reaches into; nothing is saved.
p="$dir/insert-no"
cp -r "$base" "$p"
"$CFGTOOL" iolink-insert "$p" 6 "$HUB" --exe "$exe" --answer no >"$dir/stdout" 2>"$dir/stderr"
rc=$?
[ "$rc" = 1 ] || fail "insert-no: exit $rc (wanted 1)"
grep -q "^confirmation: New items on Channel #06" "$dir/stdout" || fail "insert-no: not asked"
grep -q "^error: Error in Channel #07!! ProcessData In Position must start at index #.*The data of Channel #06 ends there" \
  "$dir/stderr" || fail "insert-no: not the check's error: $(cat "$dir/stderr")"
diff -r "$base" "$p" >/dev/null || fail "insert-no: the configuration changed"

finish "devices exchanged on the first, a middle and the last port: all built"
