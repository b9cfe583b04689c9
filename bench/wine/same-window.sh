#!/usr/bin/env bash
# The floor and the editor show the same window: a screenshot of each on the
# full payload, held after its first paint, compared pixel by pixel. Fails
# when more than TOLERANCE (default 0.05) per cent of the pixels differ.
#   bench/wine/same-window.sh WIN_BUILD_DIR IMAGE [SHOT_DIR]
# IMAGE is the finished editor made by `startup_bench make full`; the shots
# (and the difference image) stay in SHOT_DIR when one is given.
set -euo pipefail
win=$(cd "${1:?usage: same-window.sh WIN_BUILD_DIR IMAGE [SHOT_DIR]}" && pwd)
image=$(realpath "${2:?usage: same-window.sh WIN_BUILD_DIR IMAGE [SHOT_DIR]}")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tolerance=${TOLERANCE:-0.05}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/same-window.XXXXXX")
shots=${3:-$work}
mkdir -p "$shots"
state="$win/wine-same-window"
harness="$root/tests/support/wine-gui.sh"
export WINE_GUI_DESKTOP=none
cleanup() {
  "$harness" "$state" --end
  rm -rf "$work"
}
trap cleanup EXIT
"$harness" "$state" --start

# shot PROGRAM SHOT [ARGS]: the program held after its paint, the screen
# then into SHOT.
shot() {
  local out=$2 pid line
  local program=$1
  shift 2
  rm -f "$work/in" "$work/out"
  mkfifo "$work/in" "$work/out"
  "$harness" "$state" "$program" "$@" --hold <"$work/in" >"$work/out" 2>/dev/null &
  pid=$!
  exec 3>"$work/in" 4<"$work/out"
  local painted=""
  while read -r line <&4; do
    if [[ $line == painted* ]]; then painted=1; break; fi
  done
  if [ -z "$painted" ]; then
    echo "same-window.sh: $program ended before its window was painted and held (does it take --hold?)" >&2
    exit 1
  fi
  # The X server shows the drawing a moment later: the screen counts once
  # it shows more than the empty screen's few colours and two shots apart agree (but for the
  # caret's blink).
  local i previous="$work/previous.png"
  "$harness" "$state" --shot "$previous"
  for ((i = 0; i < 40; i++)); do
    sleep 0.25
    "$harness" "$state" --shot "$out"
    if [ "$(identify -format '%k' "$out")" -gt 4 ] &&
       [ "$(compare -metric AE "$previous" "$out" null: 2>&1 || true)" -le 40 ]; then
      break
    fi
    cp "$out" "$previous"
  done
  echo >&3
  exec 3>&- 4<&-
  wait "$pid" || true
}
# The prefix's drive Z: is the root folder. (Not winepath: a wine program
# started without the display would make the prefix's desktop displayless.)
wimage="Z:${image//\//\\}"
shot "$win/bench/wine/startup_win32.exe" "$shots/editor.png" "$wimage"
shot "$win/bench/wine/floor_win32.exe" "$shots/floor.png"
# Anti-aliased text may land a shade apart; a pixel counts only beyond it.
differing=$(compare -metric AE -fuzz 8% "$shots/editor.png" "$shots/floor.png" "$shots/difference.png" 2>&1 || true)
total=$(identify -format '%[fx:w*h]' "$shots/editor.png")
awk -v d="$differing" -v t="$total" -v tol="$tolerance" 'BEGIN {
  p = 100 * d / t
  printf "floor and editor windows: %d of %d pixels differ (%.3f%%, at most %s%%)\n", d, t, p, tol
  exit p <= tol ? 0 : 1
}'
