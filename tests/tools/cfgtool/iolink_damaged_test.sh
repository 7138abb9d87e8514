#!/usr/bin/env bash
# cfgtool iolink-check, iolink-resave and compile-bin on configurations that
# must not pass: no saved "ParGen.xml", an "IOLink_SetAccess.xml" that is
# there but cannot be read (empty, a folder, a FIFO, a link to a device or
# to nothing), and stored settings that the port's description file, since
# replaced by another device's under the same name, no longer takes. Each is
# refused with exit 1 and a message naming what is wrong, and no image is
# written; nor is one from a configuration the IO-Link check refuses. A
# missing "IOLink_SetAccess.xml" still means "no port set".
# Usage: iolink_damaged_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
SWITCH=Fixture-Switch-IODD1.1.xml
source "$(dirname "$0")/iolink_checks.sh"

# No "ParGen.xml": the images would hold defaults the user never saw.
p=$(saved_project no-pargen)
rm "$p/ParGen.xml"
refused no-pargen compile-bin "$p" "The communication parameters of this configuration have not been saved yet ($p/ParGen.xml is missing). Set them first in \"Set Communication\""

# A missing IO-Link file: no port set, images built.
p=$(saved_project no-iolink)
passed no-iolink iolink-check "$p"
passed no-iolink compile-bin "$p"
[ "$(cat "$dir/stdout")" = "bank1.bin: 2048 bytes, bank2.bin: 768 bytes" ] || fail "no-iolink: $(cat "$dir/stdout")"

# Something in the IO-Link file's place that cannot be read as one.
for kind in empty folder fifo device dangling; do
  p=$(saved_project "$kind")
  f="$p/IOLink_SetAccess.xml"
  case $kind in
    empty) : >"$f" ;;
    folder) mkdir "$f" ;;
    fifo) mkfifo "$f" ;;
    device) ln -s /dev/zero "$f" ;;
    dangling) ln -s "$p/gone.xml" "$f" ;;
  esac
  for command in iolink-check compile-bin iolink-resave; do
    refused "$kind" $command "$p" "$f"
  done
  case $kind in
    empty) [ -f "$f" ] && [ ! -s "$f" ] || fail "empty: replaced" ;;
    folder) [ -d "$f" ] || fail "folder: replaced" ;;
    fifo) [ -p "$f" ] || fail "fifo: replaced" ;;
    *) [ -L "$f" ] || fail "$kind: link replaced" ;;
  esac
done

# Any rule of the check: no image from what the window's OK refuses.
p=$(saved_project checked)
printf '<IO-Link><IO-Link_Channels><Channel><IODD_File FileName="" Pin4Mode="IO-Link"/></Channel></IO-Link_Channels></IO-Link>' >"$p/IOLink_SetAccess.xml"
refused checked compile-bin "$p" "Error in Channel #01!! Must Select an IODD file for use this channel"

# Port 1 set for the switch; then another device's description takes the
# switch's file name. Its stored variable 80 would be dropped.
p=$(saved_project replaced)
"$CFGTOOL" iolink-insert "$p" 1 "$FIXTURES/catalog/$SWITCH" --exe "$exe" 2>"$dir/stderr" || { fail "replaced: insert"; cat "$dir/stderr"; }
cp "$FIXTURES/catalog/Fixture-Sensor-IODD1.1.xml" "$p/IODD/$SWITCH"
before=$(cat "$p/IOLink_SetAccess.xml")
for command in iolink-check compile-bin iolink-resave; do
  refused replaced $command "$p" "Error in Channel #01!! The settings stored for the IODD file $SWITCH do not fit it (another device or version); these would be dropped: variables 80"
done
[ "$(cat "$p/IOLink_SetAccess.xml")" = "$before" ] || fail "replaced: the stored settings were rewritten"

finish "damaged IO-Link configurations: all refused"
