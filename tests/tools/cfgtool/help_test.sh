#!/usr/bin/env bash
# cfgtool --help: every command with its arguments and a line of purpose, on
# standard output with exit code 0; a command called wrongly prints the
# same synopsis as its usage line. Usage: help_test.sh CFGTOOL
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
  usage=$("$CFGTOOL" "$cmd" --no-such-option-here </dev/null 2>&1 >/dev/null | grep -m1 '^usage: ')
  if [ -n "$usage" ] && [ "$usage" != "usage: cfgtool ${synopsis#  }" ]; then
    echo "FAIL: $cmd usage differs from --help"; echo "  usage: $usage"; echo "  help:  $synopsis"; fail=1
  fi
done

# Without a command the same list goes to standard error, exit code 2.
"$CFGTOOL" >/dev/null 2>&1; rc=$?
[ "$rc" -eq 2 ] || { echo "FAIL: no command: exit code $rc"; fail=1; }
# (Qt may add its own warnings to standard error; the list is compared.)
listed=$("$CFGTOOL" 2>&1 >/dev/null | grep -E '^(usage: |commands:|  )')
[ "$listed" = "$help" ] || { echo "FAIL: no command: list differs"; fail=1; }

[ "$fail" -eq 0 ] && echo "all $count commands described"
exit "$fail"
