#!/usr/bin/env bash
# The font configuration (every font folder and configuration file read,
# a quarter of a short run's instructions) is loaded only by a run that
# measures or draws text: a headless grid script that sets cells and
# prints them, and the program's start-up, whose windows are not shown,
# load none, neither as they run nor as Qt ends. fontconfig says each
# configuration file it loads when FC_DEBUG has its bit 1024; a script
# that renders the grid is the check that it does. Usage:
# font_configuration_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
failures=0
source "$(dirname "$0")/../skips.sh"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# loads NAME WANTED COMMAND...: runs the command telling fontconfig's
# loads; WANTED is "yes" when it must load the configuration, "no" when it
# must not.
loads() {
  local name=$1 wanted=$2 out got=no
  shift 2
  out=$(FC_DEBUG=1024 "$@" 2>&1)
  grep -q 'Loading config file' <<<"$out" && got=yes
  if [ "$got" != "$wanted" ]; then
    echo "FAIL $name: the font configuration loaded: $got (wanted $wanted)"
    printf '%s\n' "$out" | head -5
    failures=$((failures + 1))
  fi
}

printf 'new 1 1 0 0\n' >"$WORK/new.script"
printf 'new 4 3 1 1\ncell 1 1 alpha\ncell 2 2 beta\nhidecols 3 3\ndump\n' >"$WORK/cells.script"
printf 'new 2 2 1 1\ncell 1 1 alpha\nrender %s\n' "$WORK/grid.png" >"$WORK/render.script"
mkdir "$WORK/exe"

loads grid-new no "$CFGTOOL" grid-run "$WORK/new.script"
loads grid-cells no "$CFGTOOL" grid-run "$WORK/cells.script"
loads start no "$CFGTOOL" start --exe "$WORK/exe"
# Again, with the folders and settings the first start made.
loads start-again no "$CFGTOOL" start --exe "$WORK/exe"
loads grid-render yes "$CFGTOOL" grid-run "$WORK/render.script"

end_test "$failures" "no font configuration loaded without text to measure"
