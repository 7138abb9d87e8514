#!/usr/bin/env bash
# cfgtool grid-export xlsx when writing goes wrong: the system's temporary
# folder full (a tmpfs over /tmp in a mount namespace of the test), the
# workbook's own folder full (a sheet added and a document's table
# appended there too), writes of the export failed with EIO and
# killed (strace; every write with CFG_FAULT_SWEEP=all). An export that fails says so
# and leaves the old workbook byte for byte; one that succeeds leaves the
# whole new workbook (read back by cfgtool and, when installed, by
# openpyxl); the next export removes what a killed one left.
# Usage: grid_office_faults_test.sh CFGTOOL
set -uo pipefail
CFGTOOL=$1
WORK=$(mktemp -d "$PWD/office-faults.XXXXXX")
under_tmp=
trap 'rm -rf "$WORK" ${under_tmp:+"$under_tmp"}' EXIT
failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
source "$(dirname "$0")/../skips.sh"

{
  echo 'new 3 40 0 0'
  for r in $(seq 0 39); do for c in 0 1 2; do echo "cell $c $r r${r}c${c}"; done; done
} >"$WORK/grid.txt"
printf 'new 1 1 0 0\ncell 0 0 old\n' >"$WORK/old.txt"
"$CFGTOOL" grid-export xlsx "$WORK/old.txt" "$WORK/old.xlsx" >/dev/null 2>&1 || fail "old workbook"
"$CFGTOOL" grid-export xlsx "$WORK/grid.txt" "$WORK/new.xlsx" >/dev/null 2>&1 || fail "reference export"
new_listing=$("$CFGTOOL" grid-import xlsx "$WORK/new.xlsx" 2>/dev/null)
grep -qx 'celltext 2 39 r39c2' <<<"$new_listing" || fail "reference workbook"

if /usr/bin/python3 -c 'import openpyxl' 2>/dev/null; then
  openpyxl_cells() {
    /usr/bin/python3 -c 'import openpyxl, sys
for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows():
    print(" ".join(str(c.value) for c in row))' "$1" 2>&1 | md5sum
  }
  new_cells=$(openpyxl_cells "$WORK/new.xlsx")
else
  skip_part "python3-openpyxl is not installed: the workbooks are read back by cfgtool only"
  openpyxl_cells() { :; }
  new_cells=
fi

# check NAME FOLDER EXIT: the workbook in FOLDER is the old one byte for
# byte after a failure, the whole new one after success, and nothing else
# is left in the folder.
check() {
  local name=$1 folder=$2 code=$3
  if [ "$code" != 0 ]; then
    cmp -s "$folder/book.xlsx" "$WORK/old.xlsx" || fail "$name: a failed export changed the workbook"
  else
    [ "$("$CFGTOOL" grid-import xlsx "$folder/book.xlsx" 2>/dev/null)" = "$new_listing" ] ||
      fail "$name: an export reported as done left a workbook that does not read back"
    [ "$(openpyxl_cells "$folder/book.xlsx")" = "$new_cells" ] || fail "$name: openpyxl reads another workbook"
  fi
  local left
  left=$(ls -A "$folder" | grep -vx -e book.xlsx -e filler)
  [ -z "$left" ] || fail "$name: left behind: $left"
}

if ! reason=$(unshare -rm sh -c 'mount -t tmpfs tmpfs "$1"' sh "$WORK" 2>&1); then
  skip_part "no tmpfs can be mounted in a namespace of the test (unshare -rm): $reason: the full-folder cases are not run"
else
  # The system's temporary folder full: the export builds its parts beside
  # the workbook and completes. What the run needs below /tmp (a checkout
  # there, this work folder, the sanitizers' reports) is bound back over the
  # full tmpfs from the /tmp it covers (the shell's working folder), with
  # the mounts in it: /tmp itself stays full wherever the checkout lies.
  # full_tmp NAME FOLDER [HELD]: the export into FOLDER with /tmp full; with
  # HELD, a folder beside it holding a mount made in a namespace around the
  # test's, as a checkout under /tmp holds bind mounts (a bind of its top
  # folder without them is refused there, "wrong fs type").
  reports=$(sed -n 's/.*log_path=\([^:]*\)\/[^:/]*.*/\1/p' <<<"${ASAN_OPTIONS:-}")
  full_tmp() {
    local name=$1 folder=$2 held=${3:-} outer=()
    mkdir -p "$folder"
    cp "$WORK/old.xlsx" "$folder/book.xlsx"
    if [ -n "$held" ]; then
      mkdir -p "$held"
      outer=(unshare -rm sh -c 'mount -t tmpfs tmpfs "$1" || exit 92; shift; exec "$@"' sh "$held")
    fi
    "${outer[@]}" unshare -rm sh -c '
      cd /tmp && mount -t tmpfs -o size=64k tmpfs /tmp || exit 90
      for kept in "$1" "$2" "$3" "$4"; do
        case $kept in /tmp/?*) top=${kept#/tmp/} top=${top%%/*} ;; *) continue ;; esac
        [ -d "/tmp/$top" ] || { mkdir "/tmp/$top" && mount --no-canonicalize --rbind "$top" "/tmp/$top"; } || exit 90
      done
      cd / && dd if=/dev/zero of=/tmp/filler bs=4096 2>/dev/null
      head -c 4096 /dev/zero 2>/dev/null >/tmp/probe && exit 91
      TMPDIR=/tmp TMP=/tmp TEMP=/tmp "$1" grid-export xlsx "$2" "$3/book.xlsx" >/dev/null 2>&1; echo $? >"$3/../tmpfull.exit"
    ' sh "$(realpath "$CFGTOOL")" "$(realpath "$WORK/grid.txt")" "$(realpath "$folder")" "${reports:+$(realpath -m "$reports")}"
    case $? in
      90) fail "$name: no tmpfs over /tmp with the run's folders bound back" ;;
      91) fail "$name: /tmp still takes a write (the case tests nothing)" ;;
      92) fail "$name: no mount can be made in $held" ;;
      *) [ "$(cat "$folder/../tmpfull.exit")" = 0 ] || fail "$name: the export failed"
         check "$name" "$folder" "$(cat "$folder/../tmpfull.exit")" ;;
    esac
  }
  full_tmp "full system temporary folder" "$WORK/tmpfull"
  # The same from a folder under /tmp whose top folder holds a mount.
  under_tmp=$(mktemp -d /tmp/office-faults.XXXXXX)
  full_tmp "full system temporary folder, the work folder's top under it holding a mount" "$under_tmp/tmpfull" "$under_tmp/held"
  rm -rf "$under_tmp"

  # The workbook's own folder full, then 4 KB given back, then room.
  for room in 0 4096; do
    mkdir -p "$WORK/full$room/mnt"
    unshare -rm sh -c '
      mount -t tmpfs -o size=256k tmpfs "$3" || exit 90
      cp "$4" "$3/book.xlsx"
      dd if=/dev/zero of="$3/filler" bs=4096 2>/dev/null
      truncate -s -"$5" "$3/filler"
      "$1" grid-export xlsx "$2" "$3/book.xlsx" >"$3/../full.out" 2>&1; echo $? >"$3/../full.exit"
      "$1" grid-export xml "$2" "$3/list.xml" >"$3/../xml.out" 2>&1; rm -f "$3/list.xml"
      cp -a "$3/." "$3/../first"
      rm "$3/filler"
      "$1" grid-export xlsx "$2" "$3/book.xlsx" >/dev/null 2>&1; echo $? >"$3/../second.exit"
      cp -a "$3/." "$3/../second"
    ' sh "$CFGTOOL" "$WORK/grid.txt" "$WORK/full$room/mnt" "$WORK/old.xlsx" "$room"
    code=$(cat "$WORK/full$room/full.exit")
    check "full folder, $room bytes of room" "$WORK/full$room/first" "$code"
    if [ "$code" != 0 ]; then
      grep -q 'error: Workbook not written' "$WORK/full$room/full.out" || fail "full folder: no message"
      # The reason is in the message; the library's own log lines are not.
      grep -q '^error: .*No space left on device' "$WORK/full$room/full.out" || fail "full folder: no reason"
      ! grep -q '^\[' "$WORK/full$room/full.out" || fail "full folder: the library's log: $(cat "$WORK/full$room/full.out")"
    fi
    # The XML export of the same grid (about 4 KB) on the full folder.
    [ "$room" != 0 ] || grep -qx "error: Cannot Create file $WORK/full$room/mnt/list.xml. No space left on device" \
      "$WORK/full$room/xml.out" || fail "full folder: the XML export says: $(cat "$WORK/full$room/xml.out")"
    [ "$(cat "$WORK/full$room/second.exit")" = 0 ] || fail "full folder, $room bytes: the export after it failed"
    check "full folder, $room bytes, then room" "$WORK/full$room/second" 0
  done

  # A sheet added to the workbook and a table appended to a document on a
  # full folder: the message names the user's file, not a temporary one,
  # with the system's reason; the file stays as it was, nothing is left.
  "$CFGTOOL" grid-export docx "$WORK/old.txt" "$WORK/old.docx" >/dev/null 2>&1 || fail "old document"
  for edit in sheet append; do
    case $edit in
      sheet) file=book.xlsx args=(xlsx "$WORK/grid.txt" "$WORK/$edit/mnt/book.xlsx" --sheet Extra) ;;
      append) file=doc.docx args=(docx "$WORK/grid.txt" "$WORK/$edit/mnt/doc.docx" --append) ;;
    esac
    mkdir -p "$WORK/$edit/mnt"
    unshare -rm sh -c '
      tool=$1 mnt=$2
      mount -t tmpfs -o size=256k tmpfs "$mnt" || exit 90
      cp "$3" "$mnt/$4"
      dd if=/dev/zero of="$mnt/filler" bs=4096 2>/dev/null
      shift 4
      "$tool" grid-export "$@" >"$mnt/../out" 2>&1; echo $? >"$mnt/../out.exit"
      rm "$mnt/filler"; cp -a "$mnt/." "$mnt/../after"
    ' sh "$CFGTOOL" "$WORK/$edit/mnt" "$WORK/old.${file##*.}" "$file" "${args[@]}"
    [ "$(cat "$WORK/$edit/out.exit")" = 1 ] || fail "$edit on a full folder: exit $(cat "$WORK/$edit/out.exit")"
    grep -q "Cannot create file \"$WORK/$edit/mnt/$file\". No space left on device\$" "$WORK/$edit/out" ||
      fail "$edit on a full folder says: $(cat "$WORK/$edit/out")"
    ! grep -q -e '\.~' -e 'Unknown error' "$WORK/$edit/out" || fail "$edit on a full folder names a temporary file"
    cmp -s "$WORK/$edit/after/$file" "$WORK/old.${file##*.}" || fail "$edit on a full folder changed the file"
    [ "$(ls -A "$WORK/$edit/after")" = "$file" ] || fail "$edit on a full folder left: $(ls -A "$WORK/$edit/after")"
  done
fi

source "$(dirname "$0")/strace_runs.sh"
if ! command -v strace >/dev/null; then
  skip_part "strace is not installed: the failed and killed writes are not made"
elif ! "${STRACE[@]}" -e trace=none true 2>/dev/null; then
  skip_part "strace cannot trace here (ptrace is not permitted): the failed and killed writes are not made"
else
  # writes_in FOLDER ARGS...: the numbers of the writes of a reference run
  # that go to files in FOLDER; "threads" when the writes came from more
  # than one thread, whose writes strace counts apart.
  writes_in() {
    local folder=$1
    shift
    cp "$WORK/old.xlsx" "$folder/book.xlsx"
    ASAN_OPTIONS=$TRACED_ASAN_OPTIONS "${STRACE[@]}" -y -e trace=write -o "$WORK/writes.log" "$CFGTOOL" "$@" >/dev/null 2>&1
    rm -f "$folder/book.xlsx"
    awk -v dir="$folder/" '
      { id = $1; sub(/^[0-9]+ +/, ""); if (!(id in ids)) { ids[id]; threads++ } }
      /^write\(/ { n++; if (index($0, "<" dir)) calls[++k] = n }
      END { if (threads > 1) { print "threads"; exit } for (i = 1; i <= k; i++) print calls[i] }' "$WORK/writes.log"
  }
  for export in new sheet; do
    args=(grid-export xlsx "$WORK/grid.txt" "$WORK/run/book.xlsx")
    [ $export = sheet ] && args+=(--sheet Sheet1)
    mkdir -p "$WORK/run"
    calls=$(writes_in "$WORK/run" "${args[@]}")
    [ -n "$calls" ] || fail "$export: no write of the export was seen"
    if [ "$calls" = threads ]; then
      fail "$export: the writes came from more than one thread: $(cut -d' ' -f1 "$WORK/writes.log" | sort -u | xargs)"
      continue
    fi
    # Every write with CFG_FAULT_SWEEP=all; else eight spread over the
    # export, the first and the last among them.
    if [ "${CFG_FAULT_SWEEP:-}" != all ]; then
      calls=$(awk '{ w[NR] = $1 } END { k = NR < 8 ? NR : 8; for (i = 0; i < k; i++) print w[1 + int(i * (NR - 1) / (k > 1 ? k - 1 : 1))] }' <<<"$calls" | uniq)
    fi
    echo "$export export: writes $(xargs <<<"$calls") failed (EIO) and killed"
    for n in $calls; do
      for fault in error=EIO signal=KILL; do
        rm -rf "$WORK/run" && mkdir -p "$WORK/run"
        cp "$WORK/old.xlsx" "$WORK/run/book.xlsx"
        # strace injects only into the calls it traces. It drops a signal
        # injected at a stop of the seccomp filter: a kill stops at every
        # call, tracing the first thread only.
        tracer=("${STRACE[@]}")
        [ $fault = signal=KILL ] && tracer=(strace -qq)
        ASAN_OPTIONS=$TRACED_ASAN_OPTIONS "${tracer[@]}" -e trace=write -o "$WORK/fault.log" -e inject=write:$fault:when=$n \
          "$CFGTOOL" "${args[@]}" >/dev/null 2>&1
        code=$?
        if [ $fault != signal=KILL ]; then
          grep -q '(INJECTED)$' "$WORK/fault.log" || fail "$export, write $n: $fault was not injected"
        else
          [ $code = 137 ] || fail "$export, write $n: not killed (exit $code)"
          # Old or new after the kill; the next export completes and
          # removes what the kill left.
          cmp -s "$WORK/run/book.xlsx" "$WORK/old.xlsx" ||
            [ "$("$CFGTOOL" grid-import xlsx "$WORK/run/book.xlsx" 2>/dev/null)" = "$new_listing" ] ||
            fail "$export, write $n killed: the workbook is neither old nor new"
          "$CFGTOOL" "${args[@]}" >/dev/null 2>&1 || fail "$export, write $n killed: the next export failed"
          code=0
        fi
        check "$export export, write $n $fault" "$WORK/run" "$code"
      done
    done
  done
fi

# A sheet into a book this user may write but not read: refused in words
# that say so, the book as it was. Root reads every file: an ordinary user
# ("nobody" by setpriv) writes it when the tests run as root.
if [ "$(id -u)" = 0 ] && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  chmod 0755 "$WORK" && mkdir -p "$WORK/unread" && chmod 0777 "$WORK/unread"
  cp "$WORK/old.xlsx" "$WORK/unread/book.xlsx" && chmod 0622 "$WORK/unread/book.xlsx"
  out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$CFGTOOL" grid-export xlsx "$WORK/grid.txt" \
        "$WORK/unread/book.xlsx" --sheet Data 2>&1)
  code=$?
  [ $code != 0 ] && grep -q "may write the book but not read it" <<<"$out" ||
    fail "a sheet into a book the user may write but not read: exit $code: $out"
  grep -q "cannot be read as an Office Open XML workbook" <<<"$out" &&
    fail "a book the user may not read was called no workbook: $out"
  cmp -s "$WORK/unread/book.xlsx" "$WORK/old.xlsx" || fail "a sheet into a book the user may not read changed it"
else
  skip_part "no ordinary user here (setpriv cannot drop to nobody): the unreadable book was not tried"
fi

end_test "$failures" "grid office faults: all passed"
