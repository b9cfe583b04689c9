#!/usr/bin/env bash
# Peak memory and time of 'savepane-pack build' on a description holding one
# large picture (512 MiB unless told), measured with /usr/bin/time -v; then
# the same picture named twice, which must not cost more memory; then show,
# check and dump of that editor, against the size of its payload.
#   bench/tools/build-memory.sh BUILD_DIR [PICTURE_MIB]
# Use a release tree: a sanitized build adds its own overhead to the figure.
set -euo pipefail
build=${1:?usage: build-memory.sh BUILD_DIR [PICTURE_MIB]}
mib=${2:-512}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((mib << 20)) /dev/urandom >"$work/big.bmp"

measure() {  # label, description text
  printf '%b' "$2" >"$work/ed.spd"
  /usr/bin/time -v "$build/savepane-pack" build "$work/ed.spd" -o "$work/editor" --program "$build/savepane" \
    2>"$work/time" >/dev/null
  awk -F': ' -v label="$1" -v mib="$mib" -v size="$(stat -c %s "$work/editor")" '
    /Maximum resident set size/ { peak = $2 }
    /Elapsed \(wall clock\)/ { wall = $2 }
    END { printf "%-28s editor %6.1f MiB   peak %7.1f MiB (%.3f x the picture)   wall %s\n",
                 label, size / 1048576, peak / 1024, peak / 1024 / mib, wall }' "$work/time"
}

measure "one ${mib} MiB picture" 'caption text "memory"\nformico picture "big.bmp"\n'
measure "the same picture twice" 'caption text "memory"\nformico picture "big.bmp"\npicpicture1 picture "big.bmp"\n'

inspect() {  # command and its arguments, on the editor of the last build
  local payload=$(( $(stat -c %s "$work/editor") - $(stat -c %s "$build/savepane") ))
  /usr/bin/time -v "$build/savepane-pack" "$@" 2>"$work/time" >/dev/null || true  # check finds problems
  awk -F': ' -v label="$1" -v payload="$payload" '
    /Maximum resident set size/ { peak = $2 }
    /Elapsed \(wall clock\)/ { wall = $2 }
    END { printf "%-28s payload %6.1f MiB   peak %7.1f MiB (%.3f x the payload)   wall %s\n",
                 label, payload / 1048576, peak / 1024, peak * 1024 / payload, wall }' "$work/time"
}
mkdir "$work/dumped"
inspect show "$work/editor"
inspect check "$work/editor"
inspect dump "$work/editor" -o "$work/dumped/ed.spd"
