#!/usr/bin/env bash
# Builds a release tree and makes the Debian package from it:
# build/package/savepane_<version>_<arch>.deb, checked with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSAVEPANE_TESTS=OFF -DSAVEPANE_BENCH=OFF -DSAVEPANE_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/savepane_*.deb)
# As Debian checks packages: no error, no warning.
lintian --pedantic --fail-on error,warning "$deb"
echo "$deb"
