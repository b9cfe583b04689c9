#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer, UndefinedBehaviorSanitizer
# and the fuzz targets (clang), and runs them all through CTest. Then
# cross-builds the Windows programs and tests (mingw-w64) and runs those
# tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# A machine without a locale runs in C, which has no CJK: the window titles,
# typed paths and messages the tests read are UTF-8.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi

build=build/test
jobs=$(nproc)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DSAVEPANE_SANITIZE=ON -DSAVEPANE_FUZZ=ON -DSAVEPANE_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Qt's own libraries are not instrumented; their one-time allocations are not
# ours to chase, so leak checking stays off for the whole run.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
unset QT_QPA_PLATFORMTHEME || true
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# The Windows build. Its tests are console programs: wine runs them without a
# display, in a prefix of the build folder's own (see cmake/toolchains).
win=build/win64
cmake -S . -B "$win" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$win" -j "$jobs"
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$win" --output-on-failure -j "$jobs" --timeout 600
