#!/usr/bin/env bash
# After a backup of a configuration by hard links (cp -al, as snapshot
# tools make them), every save of it completes: Set Communication's OK,
# the IO-Link window's OK, a table window's OK and the update step (the
# images and the update job); the saved files are new and the backup's
# bytes are those it was taken with.
# Usage: backup_hard_links_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
COMMAND=backup
source "$(dirname "$0")/command_checks.sh"
exe="$dir/exe" project="$dir/PROJECTS/Plant"
mkdir -p "$exe" "$project/bin"
"$CFGTOOL" pargen-ok "$project" --exe "$exe" >/dev/null 2>&1
"$CFGTOOL" table-ok modbus "$project" --exe "$exe" >/dev/null 2>&1
"$CFGTOOL" iolink-ok "$project" --exe "$exe" --answer yes >/dev/null 2>&1
"$CFGTOOL" compile-bin "$project" --exe "$exe" >/dev/null 2>&1
for f in ParGen.xml ModbusM_SetAccess.xml IOLink_SetAccess.xml bin/bank1.bin bin/bank2.bin; do
  [ -f "$project/$f" ] || { echo "FAIL setup: $f was not made"; exit 1; }
done
# Old contents the saves change: the tables and parameters as another
# program left them.
sed -i 's/<EtherNetIP_IP4>[0-9]*</<EtherNetIP_IP4>77</' "$project/ParGen.xml"
printf 'old bank1' > "$project/bin/bank1.bin"
cp -al "$project" "$dir/snapshot"
before=$(cd "$dir/snapshot" && find . -type f -exec sha256sum {} + | sort)
for f in ParGen.xml bin/bank1.bin; do
  [ "$(stat -c %h "$project/$f")" = 2 ] || { echo "FAIL setup: $f has not two names"; exit 1; }
done
for step in "pargen-ok $project --exe $exe" "iolink-ok $project --exe $exe --answer yes" \
            "table-ok modbus $project --exe $exe" "compile-bin $project --exe $exe" \
            "update-job --exe $exe --project $project --choice 0 --address 10.0.0.9"; do
  # shellcheck disable=SC2086
  if ! "$CFGTOOL" $step >"$dir/stdout" 2>"$dir/stderr" </dev/null; then
    echo "FAIL ${step%% *}: refused after the backup:"
    cat "$dir/stdout" "$dir/stderr"
    failures=$((failures + 1))
  fi
done
after=$(cd "$dir/snapshot" && find . -type f -exec sha256sum {} + | sort)
if [ "$before" != "$after" ]; then
  echo "FAIL the backup changed:"
  diff <(echo "$before") <(echo "$after")
  failures=$((failures + 1))
fi
cmp -s "$project/bin/bank1.bin" "$dir/snapshot/bin/bank1.bin" && { echo "FAIL the images were not built anew"; failures=$((failures + 1)); }
grep -q '<EtherNetIP_IP4>77<' "$project/ParGen.xml" || { echo "FAIL Set Communication's OK did not save what it read"; failures=$((failures + 1)); }
[ -f "$exe/Ethernet_Update.xml" ] || { echo "FAIL no update job"; failures=$((failures + 1)); }
for f in ParGen.xml ModbusM_SetAccess.xml IOLink_SetAccess.xml bin/bank1.bin bin/bank2.bin; do
  [ "$(stat -c %h "$project/$f")" = 1 ] || { echo "FAIL $f still shares its bytes with the backup"; failures=$((failures + 1)); }
done
finish "every save of a configuration completes after a backup by hard links, the backup unchanged"
