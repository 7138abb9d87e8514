#!/usr/bin/env bash
# Every benchmark runs once on its smallest size, so that a broken benchmark
# source or a crash in one is seen by the tests; no time is checked. Of each
# family (a name without its numeric arguments) the case with the smallest
# product of arguments runs, all in one process, each for a single pass.
# Fails on a crash, a nonzero status or a case that reports an error.
# Usage: smoke_test.sh CFG_BENCH
set -uo pipefail
bench=$1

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
if [ $status -ne 0 ] || grep -q 'ERROR OCCURRED' <<< "$out" || [ "$ran" -lt ${#cases[@]} ]; then
  echo "FAIL: status $status, $ran of ${#cases[@]} cases reported, errors: $(grep -c 'ERROR OCCURRED' <<< "$out")"
  exit 1
fi
echo "${#cases[@]} benchmarks ran once"
