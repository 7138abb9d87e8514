#!/usr/bin/env bash
# cfgtool compile-bin and iolink-check on a configuration whose port in
# IO-Link mode names a description that is missing or cannot be used: exit
# 1, an error naming the port and the file, and no image written. A port in
# another mode keeps its stored settings and passes.
# Usage: missing_description_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
FIXTURES=$(cd "$(dirname "$0")/../../fixtures/iolink" && pwd)
VALVE=Fixture-Valve-IODD1.1.xml
source "$(dirname "$0")/command_checks.sh"

exe="$dir/exe"
mkdir -p "$exe/IOLink_StaDef"
cp "$FIXTURES/stadef/"*.xml "$exe/IOLink_StaDef/"

# project NAME MODE FILE: port 1 the valve in IO-Link mode, port 2 FILE in
# MODE, old images in "bin".
project() {
  local p="$dir/$1"
  mkdir -p "$p/IODD" "$p/bin"
  cp "$FIXTURES/catalog/$VALVE" "$p/IODD/"
  head -c 300 "$FIXTURES/catalog/$VALVE" >"$p/IODD/Cut-IODD1.1.xml"
  printf '<ParGen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></ParGen>' >"$p/ParGen.xml"
  local port1="<Channel><IODD_File FileName=\"$VALVE\" Pin4Mode=\"IO-Link\"/></Channel>"
  local port2="<Channel><IODD_File FileName=\"$3\" Pin4Mode=\"$2\" Pin4Pos=\"9\" Pin4Bit=\"0\"/></Channel>"
  printf '<IO-Link><IO-Link_Channels>%s%s</IO-Link_Channels></IO-Link>' "$port1" "$port2" >"$p/IOLink_SetAccess.xml"
  printf 'old 1' >"$p/bin/bank1.bin"
  printf 'old 2' >"$p/bin/bank2.bin"
  echo "$p"
}

# refused NAME COMMAND PROJECT ERROR: exit 1, ERROR on standard error, the
# old images kept.
refused() {
  local rc
  "$CFGTOOL" "$2" "$3" --exe "$exe" >"$dir/stdout" 2>"$dir/stderr"
  rc=$?
  [ "$rc" = 1 ] || fail "$1 $2: exit $rc"
  grep -qF -- "$4" "$dir/stderr" || { fail "$1 $2: no \"$4\""; cat "$dir/stderr"; }
  [ "$(cat "$3/bin/bank1.bin")$(cat "$3/bin/bank2.bin")" = "old 1old 2" ] || fail "$1 $2: images written"
}

# passed NAME COMMAND PROJECT: exit 0.
passed() {
  "$CFGTOOL" "$2" "$3" --exe "$exe" >"$dir/stdout" 2>"$dir/stderr" || { fail "$1 $2: refused"; cat "$dir/stderr"; }
}

p=$(project missing IO-Link Gone-IODD1.1.xml)
for command in compile-bin iolink-check; do
  refused missing $command "$p" "Error in Channel #02!! The IODD file Gone-IODD1.1.xml is missing from the configuration"
done

p=$(project cut IO-Link Cut-IODD1.1.xml)
for command in compile-bin iolink-check; do
  refused cut $command "$p" "Error in Channel #02!! The IODD file Cut-IODD1.1.xml cannot be used: "
done

# The valve's own file gone: port 1 named.
p=$(project valve-gone DIn Gone-IODD1.1.xml)
rm "$p/IODD/$VALVE"
refused valve-gone compile-bin "$p" "Error in Channel #01!! The IODD file $VALVE is missing from the configuration"

for mode in DIn DOut Disable; do
  p=$(project "kept-$mode" $mode Gone-IODD1.1.xml)
  passed "kept-$mode" iolink-check "$p"
  passed "kept-$mode" compile-bin "$p"
  [ "$(cat "$p/bin/bank2.bin")" != "old 2" ] || fail "kept-$mode: no new image"
done

finish "missing descriptions: all passed"
