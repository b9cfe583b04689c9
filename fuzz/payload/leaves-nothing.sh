#!/bin/sh
# fuzz_payload over its seeds, in a /tmp of its own (a private mount, where
# the system allows one; 77 skips the test where it does not): nothing but
# the seeds may be left there. Usage: leaves-nothing.sh FUZZER SEEDS_PROGRAM
set -eu
unshare -rm true 2>/dev/null || exit 77
exec unshare -rm sh -c '
  mount -t tmpfs none /tmp
  "$1" /tmp/seeds >/dev/null
  "$0" /tmp/seeds/* >/dev/null 2>&1
  test "$(ls -A /tmp)" = seeds' "$1" "$2"
