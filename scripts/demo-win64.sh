#!/usr/bin/env bash
# The Windows demo editor under wine: builds the demo editors (the Linux
# tree cross-builds the Windows program and makes build/release/demo/
# savepane-demo.exe on it), runs the Windows one on a private Xvfb inside
# wine's desktop with the demo save file named on its command line, keeps a
# screenshot of its window and prints its path. Ends the wine prefix and the
# X server it started.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAVEPANE_TESTS=OFF -DSAVEPANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target demo demo_windows
demo="$build/demo"

state="$demo/wine"
wine_gui=tests/support/wine-gui.sh
"$wine_gui" "$state" --start
trap '"$wine_gui" "$state" --end' EXIT
"$wine_gui" "$state" "$demo/savepane-demo.exe" "$(winepath -w "$(realpath "$demo/demo.sav")" 2>/dev/null)" \
  >/dev/null 2>&1 &
# Inside wine's desktop the window has no X window of its own: the picture
# is taken once two in a row are the same and the window is on it.
desktop="$demo/wine-desktop.png"
previous=""
for _ in $(seq 1 120); do
  sleep 0.25
  "$wine_gui" "$state" --shot "$desktop"
  now=$(md5sum <"$desktop")
  [ "$now" = "$previous" ] && [ "$(stat -c %s "$desktop")" -gt 20000 ] && break
  previous=$now
done
# The desktop's corner, then the window: everything of the desktop's colour
# around it goes.
shot="$(pwd)/$demo/demo-windows-screenshot.png"
size=${WINE_GUI_DESKTOP:-1024x768}
convert "$desktop" -crop "${size}+0+0" +repage -trim +repage "$shot"
echo "demo: the Windows demo ran under wine; its screenshot is $shot"
