# What the configuration lock tests share: a holder of a configuration in
# the background (cfgtool hold-configuration, its standard input a FIFO
# held open on descriptor 3), let go or killed. Sourced by the tests with
# CFGTOOL, WORK and fail() set; the array AS, when set, is what the holder
# runs under (setpriv for another user).

# hold_in FOLDER EXE: starts the holder and waits until it holds (up to a
# minute). Sets $holder.
hold_in() {
  rm -f "$WORK/in" && mkfifo "$WORK/in" && chmod 666 "$WORK/in"
  ${AS[@]+"${AS[@]}"} "$CFGTOOL" hold-configuration "$1" --exe "$2" <"$WORK/in" >"$WORK/held.out" 2>/dev/null &
  holder=$!
  exec 3>"$WORK/in"
  for _ in $(seq 600); do
    grep -q '^held: ' "$WORK/held.out" && return 0
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  fail "the holder does not hold $1: $(cat "$WORK/held.out")"
  return 1
}
# release: the holder's standard input ends; its exit code in $code.
release() {
  exec 3>&-
  wait "$holder"
  code=$?
  holder=
}
# kill_holder: the holder killed with SIGKILL.
kill_holder() {
  kill -9 "$holder"
  wait "$holder" 2>/dev/null
  holder=
  exec 3>&-
}
