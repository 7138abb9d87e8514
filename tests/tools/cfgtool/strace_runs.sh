# What the scripts that fail or forge a program's writes under strace share.
# Sourced by the test scripts.

# strace stopping the program only at the calls traced (a seccomp filter,
# which needs -f): a log's lines begin with the thread's id, and when=N
# counts the calls of each thread apart.
STRACE=(strace -qq -f --seccomp-bpf)
# A traced run has no leak check (it stops the world through ptrace, which
# the tracer holds) and names addresses only in a report: the symbolizer
# is traced too, and a failed write of its answer would leave the report
# waiting for ever.
TRACED_ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0:symbolize=0
