#!/usr/bin/env bash
# The name check fails on names broken on purpose, names each with its
# place, and passes those of the same files that are found: broken/names.md
# for the documents' names, broken/SuitesTest.cpp for the suites.
# Usage: doc_names_fail_test.sh PYTHON ROOT
set -uo pipefail
python=$1 root=$2
here=$(cd "$(dirname "$0")" && pwd)
folder=${here#"$(cd "$root" && pwd)/"}/broken
output=$("$python" "$here/doc_names_test.py" "$root" "$folder/names.md" "$folder/SuitesTest.cpp")
status=$?
echo "$output"
fail() { echo "FAILED: $*"; exit 1; }
[ "$status" = 1 ] || fail "the check exited $status, not 1"
for name in NoSuchFunctionAnywhere TGridItems::NoSuchMember BM_NoSuchBench ExGridPaint \
            NoSuchSuiteTest.NoSuchCase src/grid/base/NoSuchFile.cpp cfgtool.no_such_test NoSuchSelection; do
  grep -q "^$folder/names.md:[0-9]*: .*\`$name\` not found" <<<"$output" || fail "\`$name\` not reported"
done
grep -q "^$folder/SuitesTest.cpp: suite \`UnnamedSuite\`" <<<"$output" || fail "\`UnnamedSuite\` not reported"
for name in TGridItems::AddListed BM_ExGridPaint grid/base/ExUtil.cpp cfgtool.grid_office \
            QTableView::setRowHidden std::vector Suites NamedSuite; do
  grep -q "\`$name\`" <<<"$output" && fail "\`$name\` reported, though it is found"
done
[ "$(grep -c 'not found\|neither' <<<"$output")" = 9 ] || fail "another fault reported"
echo "the broken names reported, the found ones passed"
