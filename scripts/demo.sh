#!/usr/bin/env bash
# Sets up, builds the editor and runs it on the demo payload.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSAVEPANE_TESTS=OFF -DSAVEPANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
exec "$build/savepane"
