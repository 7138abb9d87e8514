#!/usr/bin/env bash
# The trace check of the writer table (save_trace.py) fails on a writer of
# its own of every kind, each planted in a program of its own and run on a
# user's file, and passes the program's own ways of writing.
# Usage: save_trace_planted_test.sh PLANTED_WRITER
set -uo pipefail
source "$(dirname "$0")/../skips.sh"
command -v python3 >/dev/null || skip_test "python3 is not installed: the writers are not traced"
why=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import save_trace; print(save_trace.missing())' \
      "$(dirname "$0")")
[ -z "$why" ] || skip_test "$why: the writers are not traced"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/save_trace_planted.py" "$1" "$work"
