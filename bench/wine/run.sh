#!/usr/bin/env bash
# Start-up under wine, to the window painted once, in one wine prefix on a
# private X server:
#   bench/wine/run.sh WIN_BUILD_DIR
# - the Windows editor on the full payload against its floor, the same
#   window made by hand (floor_win32; same-window.sh checks first that the
#   two show the same pixels): RUNS (default 15) pairs run back to back,
#   the order swapped every pair, the figure the median of the per-pair
#   ratios of wall time;
# - the same with a record selector of 65,536 items (SELECTOR_RUNS pairs,
#   default 5);
# - a bare Win32 window showing one CJK label, printed for reference, and
#   the peak working set each program reports.
# The editor side runs WIN_BUILD_DIR/bench/wine/startup_win32.exe on the
# payloads that the Linux start-up benchmark makes (STARTUP_BENCH names that
# program; default build/rel/bench/startup/startup_bench). Prints, last,
# NAME VALUE lines.
set -euo pipefail
win=$(cd "${1:?usage: run.sh WIN_BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${RUNS:-15}
selector_runs=${SELECTOR_RUNS:-5}
maker=${STARTUP_BENCH:-$root/build/rel/bench/startup/startup_bench}
bin="$win/bench/wine"
work=$(mktemp -d "${TMPDIR:-/var/tmp}/wine-startup.XXXXXX")
for program in "$bin/bare_window_win32.exe" "$bin/floor_win32.exe" "$bin/startup_win32.exe" "$maker"; do
  [ -x "$program" ] || { echo "run.sh: no $program" >&2; exit 1; }
done
"$maker" make full "$work/full"
"$maker" make selector "$work/selector"
# Not a figure of two different windows.
"$here/same-window.sh" "$win" "$work/full"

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
# The prefix's drive Z: is the root folder.
winpath() { echo "Z:${1//\//\\}"; }

# One run: "milliseconds peak-KiB".
once() {
  local start end peak
  start=$(date +%s%N)
  peak=$("$harness" "$state" "$@" 2>/dev/null | tr -d '\r' | awk '/^peak_kib/ { print $2 }')
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) ${peak:-0}"
}
# N pairs of floor and editor runs: "floor-ms floor-KiB editor-ms editor-KiB".
pairs() {
  local n=$1 floor=$2 editor=$3 i f e
  for ((i = 0; i < n; i++)); do
    if ((i % 2)); then
      e=$(once $editor); f=$(once $floor)
    else
      f=$(once $floor); e=$(once $editor)
    fi
    echo "$f $e"
  done
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for ((i = 0; i < runs; i++)); do once "$bin/bare_window_win32.exe"; done >"$work/bare"
bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
bare_kib=$(cut -d' ' -f2 "$work/bare" | median)
pairs "$runs" "$bin/floor_win32.exe" "$bin/startup_win32.exe $(winpath "$work/full")" >"$work/full.pairs"
pairs "$selector_runs" "$bin/floor_win32.exe --selector" "$bin/startup_win32.exe $(winpath "$work/selector")" \
  >"$work/selector.pairs"

column() { awk -v c="$1" '{ print $c }' "$2" | median; }
printf 'bare Win32 CJK-label window, first paint     %6d ms, peak %.1f MiB\n' "$bare_ms" "$(echo "$bare_kib / 1024" | bc -l)"
printf 'floor, full payload, first paint             %6d ms, peak %.1f MiB\n' \
  "$(column 1 "$work/full.pairs")" "$(echo "$(column 2 "$work/full.pairs") / 1024" | bc -l)"
printf 'Windows editor, full payload, first paint    %6d ms, peak %.1f MiB  (median of %d)\n' \
  "$(column 3 "$work/full.pairs")" "$(echo "$(column 4 "$work/full.pairs") / 1024" | bc -l)" "$runs"
printf 'floor, 65,536-item selector, first paint     %6d ms\n' "$(column 1 "$work/selector.pairs")"
printf 'Windows editor, 65,536-item selector         %6d ms  (median of %d)\n' \
  "$(column 3 "$work/selector.pairs")" "$selector_runs"
echo
printf 'wine-first-paint-vs-floor %.2f\n' "$(awk '{ print $3 / $1 }' "$work/full.pairs" | median)"
printf 'wine-selector-65536-vs-floor %.2f\n' "$(awk '{ print $3 / $1 }' "$work/selector.pairs" | median)"
printf 'wine-start-up-vs-bare %.2f\n' "$(echo "$(column 3 "$work/full.pairs") / $bare_ms" | bc -l)"
printf 'wine-peak-memory-over-floor-mib %.1f\n' \
  "$(echo "($(column 4 "$work/full.pairs") - $(column 2 "$work/full.pairs")) / 1024" | bc -l)"
printf 'wine-peak-memory-over-bare-mib %.1f\n' "$(echo "($(column 4 "$work/full.pairs") - $bare_kib) / 1024" | bc -l)"
