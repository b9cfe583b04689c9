#!/usr/bin/env bash
# Start-up under wine, to the window painted once: the Windows editor on the
# full payload against a bare Win32 window showing one CJK label, both in the
# same wine prefix on a private X server. Medians of wall time over RUNS runs
# (default 15).and of the peak working set each program reports.
#   bench/wine/run.sh WIN_BUILD_DIR
# The editor side runs WIN_BUILD_DIR/bench/wine/startup_win32.exe with the
# payload that the Linux start-up benchmark makes (STARTUP_BENCH names that
# program; default build/rel/bench/startup/startup_bench).
set -euo pipefail
win=$(cd "${1:?usage: run.sh WIN_BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${RUNS:-15}
maker=${STARTUP_BENCH:-$root/build/rel/bench/startup/startup_bench}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/wine-startup.XXXXXX")
# The wine GUI harness: a private Xvfb and a fresh prefix with the CJK font
# settings the tests use, without a virtual desktop (as a desktop's own
# window manager would leave the windows).
state="$win/wine-bench"
harness="$root/tests/support/wine-gui.sh"
export WINE_GUI_DESKTOP=none
cleanup() {
  "$harness" "$state" --end
  rm -rf "$work"
}
trap cleanup EXIT
"$harness" "$state" --start
# The wine server stays up between runs, as it does on a desktop.
WINEPREFIX=$state/prefix wineserver -p

# One program's runs: wall-time milliseconds and peak KiB, one line per run.
measure() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    peak=$("$harness" "$state" "$@" 2>/dev/null | tr -d '\r' | awk '/^peak_kib/ { print $2 }')
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) ${peak:-0}"
  done
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure "$win/bench/wine/bare_window_win32.exe" >"$work/bare"
bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
bare_kib=$(cut -d' ' -f2 "$work/bare" | median)
printf 'bare Win32 CJK-label window, first paint  %6d ms, peak %.1f MiB\n' "$bare_ms" "$(echo "$bare_kib / 1024" | bc -l)"

if [ -x "$win/bench/wine/startup_win32.exe" ] && [ -x "$maker" ]; then
  "$maker" make full "$work/full"
  measure "$win/bench/wine/startup_win32.exe" "$(winepath -w "$work/full" 2>/dev/null)" >"$work/full.runs"
  full_ms=$(cut -d' ' -f1 "$work/full.runs" | median)
  full_kib=$(cut -d' ' -f2 "$work/full.runs" | median)
  printf 'Windows editor, full payload, first paint %6d ms, peak %.1f MiB\n' "$full_ms" "$(echo "$full_kib / 1024" | bc -l)"
  echo
  awk -v f="$full_ms" -v b="$bare_ms" -v fk="$full_kib" -v bk="$bare_kib" 'BEGIN {
    printf "wine-start-up-vs-bare %.2f\n", f / b
    printf "wine-peak-memory-over-bare-mib %.1f\n", (fk - bk) / 1024
  }'
else
  echo "no Windows start-up program or payload maker; only the bare window was timed" >&2
fi
