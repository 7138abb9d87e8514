# What the cfgtool command tests share: a scratch folder removed on exit, a
# failure count, a check of one run of the command under test and the
# closing summary. Sourced by the tests with CFGTOOL and COMMAND set.
source "$(dirname "${BASH_SOURCE[0]}")/../skips.sh"
failures=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# expect NAME EXPECTED_CODE EXPECTED_STDOUT -- ARGS...
expect() {
  local name=$1 code=$2 expected=$3 out rc
  shift 4
  out=$("$CFGTOOL" "$COMMAND" "$@" 2>"$dir/stderr")
  rc=$?
  if [ "$rc" != "$code" ] || [ "$out" != "$expected" ]; then
    fail "$name: exit $rc (wanted $code)"
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$out")
    cat "$dir/stderr"
  fi
}

# finish MESSAGE: ends the test: exit 1 after a failure, 77 when a part
# was skipped (skip_part), else MESSAGE.
finish() {
  end_test "$failures" "$1"
}
