#!/usr/bin/env bash
# Runs a test script (the arguments) with the sanitizers' reports of every
# program it starts written to files of their own, and fails the test when
# one was written. The scripts compare exit codes and standard output and
# mostly throw the error output away: a finding on a path that is meant to
# fail (the sanitizers end with status 1, as a refused command does) would
# otherwise pass unseen. The script's own status is kept otherwise, a skip
# (77) included.
set -u
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# UBSan reads its own variable after AddressSanitizer's: both get the path.
for variable in ASAN_OPTIONS UBSAN_OPTIONS; do
  export "$variable=${!variable:+${!variable}:}log_path=$reports/report"
done
"$@"
status=$?
shopt -s nullglob
found=("$reports"/report.*)
if [ ${#found[@]} -ne 0 ]; then
  echo "FAIL: a sanitizer reported in ${#found[@]} run(s) of the programs the test started:"
  for report in "${found[@]}"; do
    echo "--- process ${report##*.}"
    head -n 60 "$report"
  done
  exit 1
fi
exit $status
