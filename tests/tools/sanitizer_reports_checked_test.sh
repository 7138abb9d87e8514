#!/usr/bin/env bash
# A script test run by sanitizer_reports_checked.sh fails on a sanitizer's
# report of a program it started, even one whose error output the script
# threw away and whose failure it wanted; the script's own status stands
# otherwise.
# Usage: sanitizer_reports_checked_test.sh RUNNER PROBE
set -u
runner=$1 probe=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case NAME WANTED_STATUS WANTED_TEXT SCRIPT: the runner over SCRIPT (PROBE
# as $1) ends with WANTED_STATUS, its output holding WANTED_TEXT.
case_() {
  local name=$1 wanted=$2 text=$3 script=$4 out status
  printf '%s\n' "$script" >"$work/$name.sh"
  out=$(bash "$runner" bash "$work/$name.sh" "$probe" 2>&1)
  status=$?
  if [ "$status" != "$wanted" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit $status (wanted $wanted), output wanted to hold \"$text\":"
    printf '%s\n' "$out" | head -20
    failures=$((failures + 1))
  fi
}

refused_overflow='"$1" overflow 2>/dev/null; [ $? -ne 0 ]'
case_ refused-run-with-ub 1 "signed integer overflow" "$refused_overflow"
case_ refused-run-with-leak 1 "LeakSanitizer" '"$1" leak 1 2>/dev/null; [ $? -eq 1 ]'
case_ options-added-by-the-script 1 "signed integer overflow" \
  'ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 "$1" overflow 2>/dev/null; true'
case_ clean-pass 0 "" '"$1" none'
case_ clean-status-kept 3 "" '"$1" none 3; exit $?'
case_ clean-skip-kept 77 "" '"$1" none; exit 77'

# Without the runner the same script passes: the finding goes unseen.
printf '%s\n' "$refused_overflow" >"$work/bare.sh"
if ! bash "$work/bare.sh" "$probe"; then
  echo "FAIL bare: the probe's finding already fails the script without the runner"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "sanitizer reports checked: all passed"
