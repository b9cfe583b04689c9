#!/bin/sh
# fuzz_payload over its seeds, in a /tmp of its own (a private mount, where
# the system allows one; 77 skips the test where it does not): nothing but
# the seeds may be left there. The programs are opened before the mount and
# run through their descriptors, since the build may itself lie under /tmp.
# Usage: leaves-nothing.sh FUZZER SEEDS_PROGRAM
set -eu
unshare -rm true 2>/dev/null || exit 77
exec unshare -rm sh -c '
  exec 3<"$0" 4<"$1"
  mount -t tmpfs none /tmp
  /proc/self/fd/4 /tmp/seeds >/dev/null
  /proc/self/fd/3 /tmp/seeds/* >/dev/null 2>&1
  test "$(ls -A /tmp)" = seeds' "$1" "$2"
