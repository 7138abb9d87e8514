#!/usr/bin/env bash
# scripts/install-deps where the npm registry does not answer (a closed
# loopback port; a loopback listener that never replies) and npm's cache
# is empty: it gives the CANopen reader up within 30 s, says so in one
# line and ends with 0, installing nothing. A copy of the script runs in a
# tree of this test, its Debian packages all taken for installed.
# Usage: install_deps_offline_test.sh SOURCE_DIR
set -uo pipefail
source=$1
source "$(dirname "$0")/../tools/skips.sh"
command -v npm >/dev/null || skip_test "npm is not installed: install-deps does not ask for the CANopen reader"
work=$(mktemp -d)
listener=
trap '[ -n "$listener" ] && kill "$listener" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$source/scripts/install-deps" "$work/tree/scripts/"
printf '#!/bin/sh\nshift 2\nfor p; do echo "$p install ok installed"; done\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"

# A listener that takes connections and never answers, its port in a file.
/usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(64)
open(sys.argv[1], "w").write(str(s.getsockname()[1]))
held = []
while True:
    held.append(s.accept()[0])
' "$work/port" &
listener=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the silent listener did not start"
# A port nothing listens on: one the system gave and took back.
closed=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

for registry in "http://127.0.0.1:$closed/" "http://127.0.0.1:$(cat "$work/port")/"; do
  rm -rf "$work/tree/build-node" "$work/cache"
  PATH=$work/bin:$PATH npm_config_registry=$registry npm_config_cache=$work/cache \
    timeout 30 "$work/tree/scripts/install-deps" >"$work/out" 2>"$work/err"
  code=$?
  [ $code = 0 ] || fail "$registry: exit $code (124: still running after 30 s)"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q '^warning: no answer from the npm registry.*the tests that read EDS files with it skip$' "$work/err" ||
    fail "$registry: said: $(cat "$work/err")"
  [ ! -e "$work/tree/build-node/node_modules/canopen" ] || fail "$registry: a reader was installed"
done

end_test "$failures" "install-deps without an answering npm registry: gave up within 30 s, said so"
