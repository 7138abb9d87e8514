# What a test script does when a program or folder it needs is missing: it
# says what is missing and what goes unchecked for it, and ends with exit
# code 77, which CTest reports as skipped (tests/CMakeLists.txt gives every
# script test SKIP_RETURN_CODE 77), never as passed. A failed check still
# fails the test. Sourced by the test scripts.

skipped_parts=()

# skip_test REASON: nothing of the test can run; ends it as skipped.
skip_test() {
  echo "SKIPPED: $1"
  exit 77
}

# skip_part REASON: one part of the test cannot run; the others go on, and
# the test ends as skipped unless one of them fails (end_test).
skip_part() {
  echo "SKIPPED: $1"
  skipped_parts+=("$1")
}

# end_test FAILURES MESSAGE: exit 1 after FAILURES failed checks; exit 77
# naming each part skipped; else MESSAGE and exit 0.
end_test() {
  if [ "$1" -ne 0 ]; then
    echo "$1 check(s) failed"
    exit 1
  fi
  if [ ${#skipped_parts[@]} -ne 0 ]; then
    echo "every check that ran passed; not run:"
    printf '  %s\n' "${skipped_parts[@]}"
    exit 77
  fi
  echo "$2"
  exit 0
}
