# What the table-ok tests share: a scratch configuration "Demo" beside a
# program folder, removed on exit, a check of one table-ok run and a check
# of a written file; sourced by the tests with CFGTOOL set.
COMMAND=table-ok
source "$(dirname "${BASH_SOURCE[0]}")/command_checks.sh"
mkdir -p "$dir/exe" "$dir/Demo"
project="$dir/Demo"

# same_file NAME FILE EXPECTED_CONTENT
same_file() {
  if [ "$(cat "$2")" != "$3" ]; then
    echo "FAIL $1: $2 holds:"
    cat "$2"
    echo
    failures=$((failures + 1))
  fi
}
