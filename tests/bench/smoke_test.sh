#!/usr/bin/env bash
# Every benchmark runs once on its smallest size, so that a broken benchmark
# source or a crash in one is seen by the tests; no time is checked. Of each
# family (a name without its numeric arguments) the case with the smallest
# product of arguments runs, all in one process, each for a single pass.
# Fails on a crash, a nonzero status or a case that reports an error. Where
# the published files folder is absent, a case that reports it as missing
# is not run (the test ends as skipped, naming them, unless another fails).
# Usage: smoke_test.sh CFG_BENCH [SHARED_DATA_DIR]
set -uo pipefail
bench=$1 shared=${2:-}
source "$(dirname "$0")/../tools/skips.sh"

smallest_of_each_family() {
  "$bench" --benchmark_list_tests | awk '
    { family = $0
      gsub(/\/(iterations|repeats|threads):[0-9]+/, "", family); gsub(/\/[0-9]+/, "", family)
      size = 1; n = split($0, parts, "/")
      for (i = 2; i <= n; i++) if (parts[i] ~ /^[0-9]+$/) size *= parts[i]
      if (!(family in best) || size < best[family]) { best[family] = size; name[family] = $0 } }
    END { for (f in name) print name[f] }' | sort
}

mapfile -t cases < <(smallest_of_each_family)
if [ ${#cases[@]} -eq 0 ]; then
  echo "FAIL: $bench lists no benchmark"
  exit 1
fi
filter=$(printf '%s\n' "${cases[@]}" | sed 's/[][\.*^$(){}+?|]/\\&/g; s/.*/^&$/' | paste -sd'|')
# Speed does not count here: the allocator keeps no history for reports.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=0:quarantine_size_mb=0
out=$("$bench" --benchmark_filter="$filter" --benchmark_min_time=0.000001 2>&1)
status=$?
printf '%s\n' "$out"
ran=$(grep -c '^BM_' <<< "$out")
errors=$(grep 'ERROR OCCURRED' <<< "$out")
if [ -n "$shared" ] && [ ! -d "$shared" ]; then
  without_data=$(grep -E "ERROR OCCURRED: '.*(device description|published|shared)" <<< "$errors")
  errors=$(grep -vxF -f <(printf '%s\n' "$without_data") <<< "$errors")
  [ -n "$without_data" ] && skip_part "$(grep -c . <<< "$without_data") benchmarks: no published files in $shared ($(awk '{print $1}' <<< "$without_data" | paste -sd' '))"
fi
if [ $status -ne 0 ] || [ -n "$errors" ] || [ "$ran" -lt ${#cases[@]} ]; then
  echo "FAIL: status $status, $ran of ${#cases[@]} cases reported, errors: $(grep -c . <<< "$errors")"
  exit 1
fi
end_test 0 "${#cases[@]} benchmarks ran once"
