#!/usr/bin/env bash
# smoke_test.sh passes a sound run and fails a case's error, a crash and a
# case that never reports, over a stand-in benchmark program; of a family
# only its smallest case runs.
# Usage: smoke_fails_test.sh SMOKE_TEST WORK
set -uo pipefail
smoke=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
bench=$work/bench
cat > "$bench" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = --benchmark_list_tests ]; then printf 'BM_Rows/100\nBM_Rows/10\nBM_Paint\n'; exit 0; fi
echo "$1" > "${0%/*}/filter"
echo "BM_Rows/10   1 ms   1 ms   1"
case "$MODE" in
  error) echo "BM_Paint   ERROR OCCURRED: 'rows not restored'" ;;
  nodata) echo "BM_Paint   ERROR OCCURRED: 'no published device descriptions beside the project'" ;;
  crash) echo "==1==ERROR: AddressSanitizer: SEGV"; exit 1 ;;
  silent) ;;
  *) echo "BM_Paint   1 ms   1 ms   1" ;;
esac
FAKE
chmod +x "$bench"
failures=0
# nodata: a case missing the published files skips where the folder is
# absent (77) and fails where it is there; an error of another kind fails
# either way.
for mode in sound error crash silent nodata nodata-present error-nodata; do
  shared=$work/no-such-folder
  [ $mode = nodata-present ] && shared=$work
  MODE=${mode%%-*} bash "$smoke" "$bench" "$shared" > "$work/$mode.out" 2>&1
  status=$?
  want=1; [ $mode = sound ] && want=0; [ $mode = nodata ] && want=77
  if [ $status != $want ]; then
    echo "FAIL $mode: status $status, want $want"; cat "$work/$mode.out"; failures=$((failures + 1))
  fi
done
filter='--benchmark_filter=^BM_Paint$|^BM_Rows/10$'
if [ "$(cat "$work/filter")" != "$filter" ]; then
  echo "FAIL: ran $(cat "$work/filter"), want $filter"; failures=$((failures + 1))
fi
[ $failures = 0 ] && echo "a sound run passed, each broken one failed, a case without the published files skipped"
exit $((failures > 0))
