#!/usr/bin/env bash
# cfgtool --help: every command with its arguments and a line of purpose, on
# standard output with exit code 0; a command given an unknown option prints
# the same synopsis as its usage line, exit code 2; docs/tools.md's table
# names every command. Usage: help_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
fail=0

help=$("$CFGTOOL" --help) || { echo "FAIL: --help exit code $?"; exit 1; }
commands=$(printf '%s\n' "$help" | sed -n 's/^  \([a-z0-9-]*\).*/\1/p')
count=$(printf '%s\n' "$commands" | grep -c .)
[ "$count" -ge 28 ] || { echo "FAIL: only $count commands listed"; fail=1; }

for cmd in $commands; do
  synopsis=$(printf '%s\n' "$help" | grep -m1 "^  $cmd\( \|$\)")
  purpose=$(printf '%s\n' "$help" | grep -m1 -A1 "^  $cmd\( \|$\)" | sed -n '2s/^      //p')
  if [ -z "$purpose" ]; then
    echo "FAIL: $cmd has no purpose line"; fail=1
  fi
  # Every command refuses an unknown option with its usage line (exit 2).
  refusal=$("$CFGTOOL" "$cmd" --no-such-option-here </dev/null 2>&1 >/dev/null); rc=$?
  [ "$rc" -eq 2 ] || { echo "FAIL: $cmd --no-such-option-here: exit code $rc"; fail=1; }
  if ! printf '%s\n' "$refusal" | grep -qxF "usage: cfgtool ${synopsis#  }"; then
    echo "FAIL: $cmd prints no usage line as --help gives it"; echo "  help: $synopsis"
    printf '%s\n' "$refusal" | sed 's/^/  got:  /'; fail=1
  fi
done

# docs/tools.md has a row for every command and none for another.
tabled=$(awk '/^\| command \| recorded in \|$/{on=1; next} on && !/^\|/{exit} on' "$(dirname "$0")/../../../docs/tools.md" |
         cut -d'|' -f2 | grep -o '`[a-z0-9-]*`' | tr -d '`' | sort)
if [ "$tabled" != "$(printf '%s\n' "$commands" | grep . | sort)" ]; then
  echo "FAIL: the commands of docs/tools.md's table differ from --help (< table, > help)"
  diff <(printf '%s\n' "$tabled") <(printf '%s\n' "$commands" | grep . | sort); fail=1
fi

# Without a command the same list goes to standard error, exit code 2.
"$CFGTOOL" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || { echo "FAIL: no command: exit code $rc"; fail=1; }
# (Qt may add its own warnings to standard error; the list is compared.)
listed=$("$CFGTOOL" 2>&1 >/dev/null | grep -E '^(usage: |commands:|  )')
[ "$listed" = "$help" ] || { echo "FAIL: no command: list differs"; fail=1; }

[ "$fail" -eq 0 ] && echo "all $count commands described"
exit "$fail"
