#!/usr/bin/env bash
# cfgtool compile-bin and iolink-check on a configuration whose port in
# IO-Link mode names a description that is missing or cannot be used: exit
# 1, an error naming the port and the file, and no image written. A port in
# another mode keeps its stored settings and passes.
# Usage: missing_description_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
VALVE=Fixture-Valve-IODD1.1.xml
source "$(dirname "$0")/iolink_checks.sh"

# project NAME MODE FILE: port 1 the valve in IO-Link mode, port 2 FILE in
# MODE, old images in "bin".
project() {
  local p
  p=$(saved_project "$1")
  mkdir -p "$p/IODD"
  cp "$FIXTURES/catalog/$VALVE" "$p/IODD/"
  head -c 300 "$FIXTURES/catalog/$VALVE" >"$p/IODD/Cut-IODD1.1.xml"
  local port1="<Channel><IODD_File FileName=\"$VALVE\" Pin4Mode=\"IO-Link\"/></Channel>"
  local port2="<Channel><IODD_File FileName=\"$3\" Pin4Mode=\"$2\" Pin4Pos=\"9\" Pin4Bit=\"0\"/></Channel>"
  printf '<IO-Link><IO-Link_Channels>%s%s</IO-Link_Channels></IO-Link>' "$port1" "$port2" >"$p/IOLink_SetAccess.xml"
  echo "$p"
}

p=$(project missing IO-Link Gone-IODD1.1.xml)
for command in compile-bin iolink-check; do
  refused missing $command "$p" "Error in Channel #02!! The IODD file Gone-IODD1.1.xml is missing from the configuration"
done

p=$(project cut IO-Link Cut-IODD1.1.xml)
for command in compile-bin iolink-check; do
  refused cut $command "$p" "Error in Channel #02!! The IODD file Cut-IODD1.1.xml cannot be used: "
done

# A description in the folder that cannot be read as one: empty, a folder,
# a FIFO, a link to a device. Named within the time limit (a FIFO must not
# hang the reader), no image written.
for kind in empty folder fifo device; do
  p=$(project "unreadable-$kind" IO-Link Odd-IODD1.1.xml)
  unreadable $kind "$p/IODD/Odd-IODD1.1.xml"
  for command in compile-bin iolink-check; do
    refused "unreadable-$kind" $command "$p" "Error in Channel #02!! The IODD file Odd-IODD1.1.xml cannot be used: "
  done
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
