#!/usr/bin/env bash
# The link check fails on links and an index of last runs broken on
# purpose (broken/links.md), names each with its place, and passes the
# sound links and rows of the same file.
# Usage: doc_links_fail_test.sh PYTHON ROOT
set -uo pipefail
python=$1 root=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
doc=${here#"$root/"}/broken/links.md
output=$("$python" "$here/doc_links_test.py" "$root" "$doc")
status=$?
echo "$output"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
[ "$status" = 1 ] || fail "the check exited $status, not 1"
expect() { grep -q "$1" <<<"$output" || fail "not reported: $1"; }
expect "^$doc:[0-9]*: link to \`#no-such-heading\`, whose anchor"
expect "^$doc:[0-9]*: link to \`no-such-file.md\`, which is no file"
expect "^$doc:[0-9]*: link to \`../../../docs/performance.md#a-heading\`, whose anchor"
expect "^$doc:1[0-9]: a row of the last runs without its 5 cells"
[ "$(grep -c 'without its 5 cells' <<<"$output")" = 2 ] || fail "not exactly the two rows short of a cell reported"
expect "the fuzz target \`gridops\` has no row"
for name in iodd emf rtf; do
  grep -q "fuzz target \`$name\`" <<<"$output" && fail "\`$name\` reported, though it has its row"
done
for anchor in '#a-heading' '#the-last-run-of-each-kind' 'performance.md#ci-now'; do
  grep -q "\`$anchor\`" <<<"$output" && fail "\`$anchor\` reported, though it leads to its heading"
done
if [ "$failures" != 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the broken links and rows reported, the sound ones passed"
