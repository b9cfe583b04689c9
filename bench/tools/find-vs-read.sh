#!/usr/bin/env bash
# A known-value scan of two saves (256 MiB each unless told) against reading
# both once, as 'cat a b > /dev/null' does, both from the page cache. The
# programs take turns, the order swapped every pair; the figure is the median
# of the per-pair ratios.
#   bench/tools/find-vs-read.sh BUILD_DIR [SAVE_MIB] [PAIRS]
# Use a release tree: a sanitized build adds its own overhead to the figure.
# Prints the times, then 'find-vs-read RATIO'.
set -euo pipefail
build=${1:?usage: find-vs-read.sh BUILD_DIR [SAVE_MIB] [PAIRS]}
mib=${2:-256}
pairs=${3:-15}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/find-vs-read.XXXXXX")
trap 'rm -rf "$work"' EXIT
head -c $((mib << 20)) /dev/urandom >"$work/a.sav"
head -c $((mib << 20)) /dev/urandom >"$work/b.sav"
cat "$work/a.sav" "$work/b.sav" >/dev/null
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
us() {  # microseconds of one run of the command
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true  # find exits 1 when random bytes hold no such place
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}
scan() { "$build/savepane-pack" find "$work/a.sav=100" "$work/b.sav=150"; }
read_both() { cat "$work/a.sav" "$work/b.sav"; }
: >"$work/pairs"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2)); then f=$(us scan); r=$(us read_both); else r=$(us read_both); f=$(us scan); fi
  echo "$f $r" >>"$work/pairs"
done
printf 'find, two %d MiB saves, known value   %9.1f ms  (median of %d)\n' "$mib" \
  "$(awk '{ print $1 / 1000 }' "$work/pairs" | median)" "$pairs"
printf "cat of both files                      %9.1f ms\n" "$(awk '{ print $2 / 1000 }' "$work/pairs" | median)"
echo "find-vs-read $(awk '{ print $1 / $2 }' "$work/pairs" | median)"
