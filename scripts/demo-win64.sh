#!/usr/bin/env bash
# The Windows demo: cross-builds savepane.exe and the authoring tool, makes
# the demo editor (the program with the demo payload behind it) and its save
# file, and runs it under wine on a private Xvfb with the save file named on
# its command line; saves a screenshot of wine's desktop and prints its
# path. Ends the wine prefix and the X server it started.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/win64-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DSAVEPANE_TESTS=OFF >/dev/null
cmake --build "$build" -j 4 --target savepane savepane-pack
demo="$build/demo"
mkdir -p "$demo"
# The save file maker is plain C++: built for this machine, it writes the
# same bytes.
c++ -std=c++20 -O2 demo/MakeDemoSave.cpp -o "$demo/savepane-demo-save"
"$demo/savepane-demo-save" "$demo/demo.sav"

state="$demo/wine"
wine_gui=tests/support/wine-gui.sh
"$wine_gui" "$state" --start
trap '"$wine_gui" "$state" --end' EXIT
"$wine_gui" "$state" "$build/savepane-pack.exe" build demo/demo.spd -o "$demo/savepane-demo.exe" \
  --program "$build/savepane.exe"
# Wine shows the Linux root as drive Z:.
save_path="Z:$(realpath "$demo/demo.sav" | tr / '\\')"
"$wine_gui" "$state" "$demo/savepane-demo.exe" "$save_path" >/dev/null 2>&1 &
# The window has no X window of its own inside wine's desktop: wait for
# the desktop's picture to settle instead.
shot="$(pwd)/$demo/demo-screenshot.png"
previous=""
for _ in $(seq 1 60); do
  sleep 0.5
  "$wine_gui" "$state" --shot "$shot"
  now=$(md5sum <"$shot")
  [ "$now" = "$previous" ] && [ "$(stat -c %s "$shot")" -gt 20000 ] && break
  previous=$now
done
echo "demo: the Windows demo ran under wine; its screenshot is $shot"
