#!/usr/bin/env bash
# The name check fails on names broken on purpose, names each with its
# place, and passes those of the same files that are found: broken/names.md
# for the documents' names, broken/SuitesTest.cpp for the suites. So in
# the tree as it is and in a copy of it without .git, checked with a git
# that is not there, as a source archive is checked on a machine without it;
# files planted in the copy where git would not list them (a build folder,
# names .gitignore gives) must not make a broken name found.
# Usage: doc_names_fail_test.sh PYTHON ROOT
set -uo pipefail
python=$1 root=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
folder=${here#"$root/"}/broken
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# check SHAPE ROOT [ENV...]: the broken names of ROOT reported, the found
# ones passed, nothing else.
check() {
  local shape=$1 tree=$2 output status
  shift 2
  output=$(env "$@" "$python" "$tree/$folder/../doc_names_test.py" "$tree" "$folder/names.md" "$folder/SuitesTest.cpp")
  status=$?
  echo "--- $shape"
  echo "$output"
  [ "$status" = 1 ] || fail "$shape: the check exited $status, not 1"
  for name in NoSuchFunctionAnywhere TGridItems::NoSuchMember BM_NoSuchBench ExGridPaint \
              NoSuchSuiteTest.NoSuchCase src/grid/base/NoSuchFile.cpp cfgtool.no_such_test NoSuchSelection; do
    grep -q "^$folder/names.md:[0-9]*: .*\`$name\` not found" <<<"$output" || fail "$shape: \`$name\` not reported"
  done
  grep -q "^$folder/SuitesTest.cpp: suite \`UnnamedSuite\`" <<<"$output" || fail "$shape: \`UnnamedSuite\` not reported"
  for name in TGridItems::AddListed BM_ExGridPaint grid/base/ExUtil.cpp cfgtool.grid_office \
              QTableView::setRowHidden std::vector Suites NamedSuite; do
    grep -q "\`$name\`" <<<"$output" && fail "$shape: \`$name\` reported, though it is found"
  done
  [ "$(grep -c 'not found\|neither' <<<"$output")" = 9 ] || fail "$shape: another fault reported"
}

check "the tree as it is" "$root"

# The copy: what an archive holds (no .git, no build folders), then files
# git would not list, holding the broken names: in a build folder, in files
# and folders the root's .gitignore names.
copy=$work/tree
mkdir -p "$copy"
tar -C "$root" --exclude=./.git --exclude=./build --exclude='./build-*' -cf - . | tar -C "$copy" -xf -
[ ! -e "$copy/.git" ] && [ -f "$copy/$folder/names.md" ] || fail "the copy of the tree was not made"
mkdir -p "$copy/build-test/src/grid/base" "$copy/bench/__pycache__"
echo 'void NoSuchFunctionAnywhere();' >"$copy/build-test/src/grid/base/NoSuchFile.cpp"
echo 'struct TGridItems { void NoSuchMember(); }; void NoSuchFunctionAnywhere();' >"$copy/src/Planted.user"
echo 'void BM_NoSuchBench();' >"$copy/bench/__pycache__/Planted.cpp"
# git first on the PATH, as a shell without it answers.
mkdir -p "$work/no-git"
printf '#!/bin/sh\necho "git: not found" >&2\nexit 127\n' >"$work/no-git/git"
chmod +x "$work/no-git/git"
check "a copy without .git, without git" "$copy" PATH="$work/no-git:$PATH"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the broken names reported, the found ones passed, with and without .git"
