#!/usr/bin/env bash
# Sets up, builds the editor and the demo editor, and starts the demo. With
# a display it simply runs; without one it runs under a private Xvfb, opens
# the demo save file through the OPEN button, saves a screenshot and prints
# its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAVEPANE_TESTS=OFF -DSAVEPANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target demo
editor="$build/demo/savepane-demo"
save="$build/demo/demo.sav"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "demo: the demo save file is $save"
  exec "$editor"
fi

source scripts/xdrive.sh
xdrive_start_xvfb
trap 'kill "${editor_pid:-0}" 2>/dev/null || true; xdrive_stop_xvfb' EXIT
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
"$editor" >/dev/null 2>&1 &
editor_pid=$!
win=$(xdrive_wait_window "星落传说")
xdrive_focus "$win"
# Each control where the built editor's exact description puts it.
exact="$build/demo/savepane-demo.spd"
place_of() { xdrive_spd_place "$exact" "$1" "$2"; }
# shellcheck disable=SC2046 # the place is four words
xdrive_click_twips "$win" $(place_of Command 1)  # OPEN
xdrive_choose_file Open "$(realpath "$save")"
# The picture is right once the fields show the file: field 1 (four bytes,
# little-endian) is read until it holds the file's number for it.
first=$((16#$(xdrive_spd_value "$exact" TextAddr1)))
# shellcheck disable=SC2046
xdrive_click_twips "$win" $(place_of Text 1)  # field 1
xdrive_wait_focused_text "$(od -An -tu4 --endian=little -j "$first" -N4 "$save" | tr -d ' ')" >/dev/null
xdotool mousemove --window "$win" 600 600  # off the buttons, so they show flat
shot="$(pwd)/$build/demo/demo-screenshot.png"
import -window "$win" "$shot"
echo "demo: no display here, so the demo ran under Xvfb; its screenshot is $shot"
