#!/usr/bin/env bash
# A test that loses its oracle is reported by CTest as skipped, with the
# missing program named, never as passed: with python3 and LibreOffice
# hidden from the PATH, the script tests that need them (as tests/
# registers them) and, with smilint and snmptranslate hidden, the test
# cases that need those (in a shard, as cmake/TestShards.cmake makes it)
# are "Skipped", the run passes, and scripts/skipped-tests gives each
# test's reason. The runs are CTest's own, in folders of this test.
# Usage: skip_report_test.sh CTEST SOURCE_DIR TESTS_BUILD_DIR CONFIGURATOR_TESTS
set -uo pipefail
ctest=$1 source=$2 tests=$3 configurator_tests=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

# A PATH of every program of this one but the hidden ones.
hidden=(python3 libreoffice soffice smilint snmptranslate)
mkdir -p "$work/bin"
declare -A taken
for name in "${hidden[@]}"; do taken[$name]=1; done
links=()
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
  for program in "$folder"/*; do
    name=${program##*/}
    [ -x "$program" ] && [ -z "${taken[$name]:-}" ] || continue
    taken[$name]=1
    links+=("$program")
  done
done
ln -s -t "$work/bin" "${links[@]}"
for name in "${hidden[@]}"; do
  PATH=$work/bin command -v "$name" >/dev/null && fail "$name is not hidden"
done

# run FOLDER REGEX: CTest over FOLDER's tests without the hidden programs;
# its output in FOLDER/out, the skipped tests' reasons in FOLDER/why.
run() {
  (cd "$1" && PATH=$work/bin "$ctest" -R "$2" --output-junit results.xml >out 2>&1)
  local code=$?
  cat "$1/out"
  [ "$code" = 0 ] || fail "ctest -R '$2' exited $code"
  "$source/scripts/skipped-tests" "$1/results.xml" >"$1/why"
  cat "$1/why"
}
# skipped FOLDER TEST REASON: reported as skipped, for that reason.
skipped() {
  grep -q "Test *#[0-9]*: $2 \.*\*\*\*Skipped" "$1/out" || fail "$2 is not reported as skipped"
  grep -qF "  $2: $3" "$1/why" || fail "$2 is not skipped for: $3"
}

# The script tests as tests/ registers them (its shards left out).
mkdir -p "$work/scripts"
grep -v '^include(' "$tests/CTestTestfile.cmake" >"$work/scripts/CTestTestfile.cmake"
run "$work/scripts" '^cfgtool\.(grid_append|grid_paste|grid_picture_cost)$'
skipped "$work/scripts" cfgtool.grid_append "python3 is not installed"
skipped "$work/scripts" cfgtool.grid_paste "LibreOffice (Debian package libreoffice-calc-nogui) is not installed"
skipped "$work/scripts" cfgtool.grid_picture_cost "python3 is not installed"
grep -q 'Passed' "$work/scripts/out" && fail "a test without its program passed"

# Test cases in a shard of their own, made as the build makes the shards.
mkdir -p "$work/cases"
cat >"$work/cases/CTestTestfile.cmake" <<EOF
set(name configurator_tests)
set(exe [==[$configurator_tests]==])
set(filter SNMPMIBTest.*)
set(shard_cases 30)
set(results [==[$work/cases/results]==])
set(runner [==[$source/cmake/test-shard]==])
set(env QT_QPA_PLATFORM=offscreen)
set(env_modification)
include([==[$source/cmake/TestShards.cmake]==])
EOF
run "$work/cases" '^SNMPMIBTest\.(AMibCompilerAcceptsTheModule|NetSnmpLoadsTheModule)$'
skipped "$work/cases" SNMPMIBTest.AMibCompilerAcceptsTheModule "smilint (Debian package smitools) is not installed"
skipped "$work/cases" SNMPMIBTest.NetSnmpLoadsTheModule "snmptranslate (Debian package snmp) is not installed"
grep -q 'configurator_tests.shard1 .*Passed' "$work/cases/out" || fail "the shard did not pass"

if [ "$failures" != 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the tests without their programs were reported as skipped, each with its reason"
