#!/usr/bin/env bash
# cmake/test-shard: how a shard's run ends. Failed cases alone leave the
# shard green (they fail by name); anything outside the cases fails it, and
# its cause is the output's last line, a sanitizer's own failure told apart
# from what it found.
# Usage: test_shard_test.sh TEST-SHARD WORK
set -uo pipefail
runner=$1 work=$2
failures=0
rm -rf "$work" && mkdir -p "$work"

# A stand-in test program: two cases pass, then the given tail and status.
fake() {
  local tail=$1 status=$2
  printf '#!/usr/bin/env bash\n'
  printf 'echo "[ RUN      ] A.One"; echo "[       OK ] A.One (1 ms)"\n'
  printf 'echo "[ RUN      ] A.Two"; echo "[       OK ] A.Two (1 ms)"\n'
  printf 'printf "%%s\\n" %q\n' "$tail"
  printf 'exit %d\n' "$status"
}

check() {  # name status tail expected-status expected-last-line
  local name=$1 status=$2 tail=$3 want_status=$4 want_last=$5
  fake "$tail" "$status" > "$work/$name.sh" && chmod +x "$work/$name.sh"
  local out got_status
  out=$(bash "$runner" "$work/$name.d" "$work/$name.sh")
  got_status=$?
  local last=${out##*$'\n'}
  if [ "$got_status" != "$want_status" ] || [ "$last" != "$want_last" ]; then
    echo "FAIL $name: status $got_status (want $want_status), last line: $last"
    failures=$((failures + 1))
  fi
  [ -f "$work/$name.d/A.One.case" ] || { echo "FAIL $name: no case file"; failures=$((failures + 1)); }
}

check passed 0 '[  PASSED  ] 2 tests.' 0 '[  PASSED  ] 2 tests.'
check failed_case 1 '[  FAILED  ] 1 test, listed below:' 0 '[  FAILED  ] 1 test, listed below:'
check sanitizer_broke 1 $'==16298==DTLS 8 at 0x000000002791-0x000800003893.\nTracer caught signal 11: addr=0x2798 pc=0x9bde2a sp=0x7f2dbf327d40\n==16295==LeakSanitizer has encountered a fatal error.' \
  1 'test-shard: the sanitizer itself failed, not a case: LeakSanitizer has encountered a fatal error (exit 1 after 2 cases passed)'
check leak_found 23 $'==1==ERROR: LeakSanitizer: detected memory leaks\nSUMMARY: AddressSanitizer: 8 byte(s) leaked in 1 allocation(s).' \
  23 'test-shard: ERROR: LeakSanitizer: detected memory leaks (exit 23 after 2 cases passed)'
check use_after_free 1 '==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010 at pc 0x1' \
  1 'test-shard: ERROR: AddressSanitizer: heap-use-after-free (exit 1 after 2 cases passed)'
check undefined 1 'Grid.cpp:12:3: runtime error: load of value 9, which is not a valid value for type TAlign' \
  1 'test-shard: runtime error: load of value 9, which is not a valid value for type TAlign (exit 1 after 2 cases passed)'
check crashed 139 'Segmentation fault' \
  139 'test-shard: the process ended with status 139 after 2 cases passed, outside any case'

[ "$failures" -eq 0 ] && echo "test-shard: every case as expected"
exit $((failures > 0))
