#!/usr/bin/env bash
# Runs Windows programs under wine for a cross build's CTest, in a wine prefix
# of that build's own (the toolchain file passes its path):
#   wine-run.sh PREFIX PROGRAM [ARGS...]  runs PROGRAM, making the prefix first if needed
#   wine-run.sh PREFIX --start            makes the prefix if needed
#   wine-run.sh PREFIX --end              ends the wineserver of this prefix only
# Several CTest processes share one prefix: a lock on PREFIX.lock lets exactly
# one of them make it while the others wait. Console programs need no display.
set -euo pipefail

prefix=$1
shift
export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
# Nothing to install into the prefix: no .NET runtime or HTML engine, and so no
# dialog offering to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

if [ "${1:-}" = --end ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
# The stamp names the wine that made the prefix; another wine makes it anew.
version=$(wine --version 2>/dev/null || true)
if [ ! -f "$prefix/.made" ] || [ "$(cat "$prefix/.made")" != "$version" ]; then
  # Wine's own processes must not inherit the lock, or they would hold it
  # for as long as they live.
  wineserver -k 9>&- 2>/dev/null || true
  rm -rf "$prefix"
  if ! wineboot -i >"$prefix.log" 2>&1 9>&-; then
    echo "wine-run: making the wine prefix $prefix failed:" >&2
    cat "$prefix.log" >&2
    exit 1
  fi
  printf '%s\n' "$version" >"$prefix/.made"
fi
exec 9>&-

if [ "${1:-}" = --start ]; then
  exit 0
fi
exec wine "$@"
