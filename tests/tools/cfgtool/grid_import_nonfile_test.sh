#!/usr/bin/env bash
# cfgtool grid-import of every import format given what is no file to read:
# a FIFO (no writer ever comes: a reader that waits hangs), a link to
# /dev/zero, a folder and a sparse file of 70 MB. Each run ends within the
# time limit with exit code 1 and a message saying why; nothing on disk
# changes. An Access database is read a page at a time, so the sparse file
# is opened and refused for its content. The usage line and an unknown
# format name exactly the formats tried here. Usage: grid_import_nonfile_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
source "$(dirname "$0")/grid_file_checks.sh"

mkfifo "$WORK/fifo"
ln -s /dev/zero "$WORK/zero"
mkdir "$WORK/folder"
truncate -s 70M "$WORK/sparse"
listing() { ls -l --time-style=+ "$WORK"; }
before=$(listing)

# FORMAT OPTIONS: the import formats with the options each needs.
formats=("bin" "text" "stream" "csv" "fixed --positions 1,3" "xml" "xlsx" "mdb --table T" "mdb --sql SELECT")
# SHAPE REASON: what each shape's message holds, for the formats that read
# the file whole; the binary block, the stream and a database read a file
# of any size and refuse the sparse file's content instead.
declare -A reason=([fifo]="Not a regular file" [zero]="Not a regular file" [sparse]="larger than 64 MB")
declare -A folder=([fixed]="File $WORK/folder not found" [xml]="XML file not found")
declare -A content=([bin]="Invalid stream format" [stream]="is not a valid integer value"
                   ["mdb --table T"]="the database catalog cannot be read" ["mdb --sql SELECT"]="the query failed")

for entry in "${formats[@]}"; do
  read -r format options <<<"$entry"
  for shape in fifo zero folder sparse; do
    case $shape in
      folder) want=${folder[$format]:-Is a directory} ;;
      sparse) want=${content[$entry]:-${content[$format]:-${reason[sparse]}}} ;;
      *) want=${reason[$shape]} ;;
    esac
    # shellcheck disable=SC2086 # the options are words
    out=$(timeout 10 "$CFGTOOL" grid-import "$format" "$WORK/$shape" $options 2>/dev/null | tr -d '\0')
    rc=${PIPESTATUS[0]}
    error=$(grep '^error: ' <<<"$out")
    if [ "$rc" != 1 ] || [[ "$error" != *"$want"* ]]; then
      echo "FAIL $format $shape: exit $rc (wanted 1), wanted \"$want\" in: $error"
      failures=$((failures + 1))
    elif [ "${#error}" -gt 300 ]; then
      echo "FAIL $format $shape: a message of ${#error} characters"
      failures=$((failures + 1))
    fi
  done
done

# The usage line and an unknown format name the import formats: those above.
names=$(printf '%s\n' "${formats[@]}" | cut -d' ' -f1 | LC_ALL=C sort -u | paste -sd'|')
usage=$("$CFGTOOL" grid-import 2>&1 >/dev/null | grep '^usage: ')
if [ "$usage" != "usage: cfgtool grid-import $names IN_FILE [SCRIPT] [options]" ]; then
  echo "FAIL: the usage line names other formats than $names: $usage"
  failures=$((failures + 1))
fi
unknown=$("$CFGTOOL" grid-import nosuch "$WORK/missing" 2>&1 >/dev/null)
rc=$?
if [ "$rc" != 2 ] || ! grep -qxF "grid-import: unknown format \"nosuch\" (import reads ${names//|/, })" <<<"$unknown"; then
  echo "FAIL: an unknown format: exit $rc (wanted 2), $unknown"
  failures=$((failures + 1))
fi

if [ "$(listing)" != "$before" ]; then
  echo "FAIL: the folder changed"
  diff <(echo "$before") <(listing)
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "grid-import of non-files: all checks passed"
