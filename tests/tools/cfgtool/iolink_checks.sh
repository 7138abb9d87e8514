# What the cfgtool tests of IO-Link configurations share, on top of
# command_checks.sh: a program folder with the standard definitions, a
# configuration with its general parameters saved and old images, and the
# checks that a command refuses it (keeping the images) or passes it.
# Sourced by the tests with CFGTOOL set.
source "$(dirname "${BASH_SOURCE[0]}")/command_checks.sh"
FIXTURES=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../fixtures/iolink" && pwd)

exe="$dir/exe"
mkdir -p "$exe/IOLink_StaDef"
cp "$FIXTURES/stadef/"*.xml "$exe/IOLink_StaDef/"

# saved_project NAME: the general parameters saved, old images in "bin", no
# IO-Link file; prints the folder.
saved_project() {
  local p="$dir/$1"
  mkdir -p "$p/bin"
  printf '<ParGen><IOLink_SelectDevice>GV52303-A1-2A</IOLink_SelectDevice></ParGen>' >"$p/ParGen.xml"
  printf 'old 1' >"$p/bin/bank1.bin"
  printf 'old 2' >"$p/bin/bank2.bin"
  echo "$p"
}

# refused NAME COMMAND PROJECT TEXT: exit 1 (within 20 s: a FIFO must not
# hang the reader), TEXT on standard error, the old images kept.
refused() {
  local rc
  timeout 20 "$CFGTOOL" "$2" "$3" --exe "$exe" >"$dir/stdout" 2>"$dir/stderr" </dev/null
  rc=$?
  [ "$rc" = 1 ] || fail "$1 $2: exit $rc"
  grep -qF -- "$4" "$dir/stderr" || { fail "$1 $2: no \"$4\""; cat "$dir/stderr"; }
  [ "$(cat "$3/bin/bank1.bin")$(cat "$3/bin/bank2.bin")" = "old 1old 2" ] || fail "$1 $2: images written"
}

# passed NAME COMMAND PROJECT: exit 0.
passed() {
  "$CFGTOOL" "$2" "$3" --exe "$exe" >"$dir/stdout" 2>"$dir/stderr" || { fail "$1 $2: refused"; cat "$dir/stderr"; }
}

# unreadable KIND FILE: something at FILE that cannot be read as a file:
# empty, a folder, a FIFO, a link to a device or to nothing.
unreadable() {
  case $1 in
    empty) : >"$2" ;;
    folder) mkdir "$2" ;;
    fifo) mkfifo "$2" ;;
    device) ln -s /dev/zero "$2" ;;
    dangling) ln -s "$(dirname "$2")/gone.xml" "$2" ;;
  esac
}
