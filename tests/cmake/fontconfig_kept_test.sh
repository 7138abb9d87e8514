#!/usr/bin/env bash
# fontconfig_kept_test.sh FOLDER...: every program in the folders (not in
# their subfolders) that draws with Qt exports FcFini from itself, the
# runtime's, which shuts nothing down (rtl/FontConfigKept.h): a library the
# program opens (the EMF converter) binds its call to that one, not to
# fontconfig's, which would free the font caches Qt holds. A program linked
# without the runtime's link options lacks it. Exit 77 without readelf.
set -uo pipefail
source "$(dirname "$0")/../tools/skips.sh"
command -v readelf > /dev/null || skip_test "readelf (Debian package binutils) is not installed: the programs' symbols cannot be read"

failures=0 programs=0
for folder in "$@"; do
  for program in "$folder"/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    readelf --dynamic "$program" 2>/dev/null | grep -q 'Shared library: \[libQt6Gui' || continue
    programs=$((programs + 1))
    # A defined symbol has a section index, an undefined one UND.
    if ! readelf --dyn-syms --wide "$program" | awk '$8 == "FcFini" && $7 != "UND" { found = 1 } END { exit !found }'; then
      echo "FAIL $program: FcFini is not the program's own"
      failures=$((failures + 1))
    fi
  done
done
if [ "$programs" -eq 0 ]; then
  echo "FAIL: no program drawing with Qt in $*"
  exit 1
fi
[ "$failures" -eq 0 ] || exit 1
echo "$programs programs keep the font configuration"
