#!/usr/bin/env bash
# cfgtool iolink-check, iolink-resave and compile-bin on configurations that
# must not pass: no saved "ParGen.xml", an "IOLink_SetAccess.xml" that is
# there but cannot be read (empty, a folder, a FIFO, a link to a device or
# to nothing), and stored settings that the port's description file, since
# replaced by another device's under the same name, no longer takes. Each is
# refused with exit 1 and a message naming what is wrong, and no image is
# written; nor is one from a configuration the IO-Link check refuses. A
# missing "IOLink_SetAccess.xml" still means "no port set". An unreadable
# file's message says what sets it aside; a port whose description is not
# the one its settings were made with is named until the window takes it.
# compile-bin asks before it builds images that leave out ports beyond the
# device variant, and builds only on Yes.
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
  unreadable $kind "$f"
  for command in iolink-check compile-bin iolink-resave; do
    refused "$kind" $command "$p" "$f"
  done
  grep -qF 'window sets the file aside under a new name beside it' "$dir/stderr" || fail "$kind: no way out named"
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
# switch's file name. The file names the description the settings were made
# with; a file written before it did names only what would be dropped (its
# stored variable 80).
for recorded in yes no; do
  p=$(saved_project "replaced-$recorded")
  "$CFGTOOL" iolink-insert "$p" 1 "$FIXTURES/catalog/$SWITCH" --exe "$exe" 2>"$dir/stderr" || { fail "replaced: insert"; cat "$dir/stderr"; }
  if [ $recorded = yes ]; then
    grep -q ' VendorId="78" DeviceId="2002" SHA256="[0-9a-f]\{64\}"/>' "$p/IOLink_SetAccess.xml" || fail "replaced: no description recorded"
    error="Error in Channel #01!! The IODD file $SWITCH is not the one its settings were made with (made for vendor 78 device 2002, now vendor 79 device 3003); confirm"
  else
    sed -i 's/ VendorId="[^"]*" DeviceId="[^"]*" SHA256="[^"]*"//' "$p/IOLink_SetAccess.xml"
    error="Error in Channel #01!! The settings stored for the IODD file $SWITCH do not fit it (another device or version); these would be dropped: variables 80"
  fi
  cp "$FIXTURES/catalog/Fixture-Sensor-IODD1.1.xml" "$p/IODD/$SWITCH"
  before=$(cat "$p/IOLink_SetAccess.xml")
  for command in iolink-check compile-bin iolink-resave; do
    refused "replaced-$recorded" $command "$p" "$error"
  done
  [ "$(cat "$p/IOLink_SetAccess.xml")" = "$before" ] || fail "replaced-$recorded: the stored settings were rewritten"
done

# A port beyond the device variant holds a device: compile-bin asks, No
# builds nothing, Yes (the default) builds the variant's ports.
p=$(saved_project beyond)
printf '<IO-Link><IO-Link_Channels>%s%s%s</IO-Link_Channels></IO-Link>' \
  '<Channel><IODD_File FileName="" Pin4Mode="Disable"/></Channel>' '<Channel><IODD_File FileName="" Pin4Mode="Disable"/></Channel>' \
  '<Channel><IODD_File FileName="Beyond-IODD1.1.xml" Pin4Mode="IO-Link"/></Channel>' >"$p/IOLink_SetAccess.xml"
question='confirmation: The device variant has 2 ports; these ports and their devices are not part of it: Channel #03 (Beyond-IODD1.1.xml). Build the device images without them?'
timeout 20 "$CFGTOOL" compile-bin "$p" --exe "$exe" --answer no >"$dir/stdout" 2>"$dir/stderr" </dev/null
rc=$?
[ "$rc" = 1 ] || fail "beyond no: exit $rc"
[ "$(cat "$dir/stdout")" = "$question" ] || fail "beyond no: $(cat "$dir/stdout")"
[ "$(cat "$p/bin/bank1.bin")$(cat "$p/bin/bank2.bin")" = "old 1old 2" ] || fail "beyond no: images written"
passed beyond compile-bin "$p"
[ "$(cat "$dir/stdout")" = "$question
bank1.bin: 2048 bytes, bank2.bin: 768 bytes" ] || fail "beyond yes: $(cat "$dir/stdout")"

finish "damaged IO-Link configurations: all refused"
