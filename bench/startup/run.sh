#!/usr/bin/env bash
# Start-up time (process start to the window painted once, then exit) and peak memory,
# under the offscreen platform, for a bare Qt window, the editor on an empty
# payload, the editor on a full one and the same full window made by hand with
# plain Qt widgets (the floor). Prints the median of N runs each.
#   bench/startup/run.sh BUILD_DIR [N]
#   bench/startup/run.sh BUILD_DIR --instructions
# Wall time on a shared machine swings by tens of percent between runs; the
# second form counts instructions under callgrind instead, which repeats
# exactly for the same binaries and inputs.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR [N | --instructions]}
runs=${2:-21}
bench="$build/bench/startup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME || true
"$bench/startup_bench" make empty "$work/empty"
"$bench/startup_bench" make full "$work/full"

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

measure() {  # name, command...
  local name=$1
  shift
  : >"$work/times"
  : >"$work/peaks"
  "$@" >/dev/null 2>&1  # warm the page cache
  for _ in $(seq 1 "$runs"); do
    local t0 t1 out
    t0=$(date +%s%N)
    out=$("$@" 2>/dev/null)
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000)) >>"$work/times"
    echo "$out" | awk '/^peak_kib/ { print $2 }' >>"$work/peaks"
  done
  printf '%-22s median %7.1f ms   peak %6.1f MiB\n' "$name" \
    "$(median <"$work/times" | awk '{ print $1 / 1000 }')" "$(median <"$work/peaks" | awk '{ print $1 / 1024 }')"
}

if [ "$runs" = --instructions ]; then
  count() {  # name, command...
    local name=$1
    shift
    # Up to the first frame out: the tear-down after it is not start-up.
    rm -f "$work/cg.out" "$work/cg.out".*
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --dump-before=firstFrameOut "$@" >/dev/null 2>"$work/cg.log"
    printf '%-22s %6.1f M instructions\n' "$name" "$(awk '/^totals:/ { print $2 / 1e6 }' "$work/cg.out.1")"
  }
  count "bare Qt window" "$bench/bare_window_bench"
  count "bare window, CJK text" "$bench/bare_window_bench" --text
  count "editor, empty payload" "$bench/startup_bench" run "$work/empty"
  count "editor, full payload" "$bench/startup_bench" run "$work/full"
  count "full window by hand" "$bench/floor_window_bench"
  exit 0
fi

measure "bare Qt window" "$bench/bare_window_bench"
measure "bare window, CJK text" "$bench/bare_window_bench" --text
measure "editor, empty payload" "$bench/startup_bench" run "$work/empty"
measure "editor, full payload" "$bench/startup_bench" run "$work/full"
measure "full window by hand" "$bench/floor_window_bench"
