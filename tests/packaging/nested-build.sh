#!/usr/bin/env bash
# The Linux tree's nested Windows build keeps to the job limit of the build
# running it (the wrapper under a real ninja and make, with and without a
# limit of its own), and runs only when what it builds from has changed: its
# step leaves a stamp, and every Win32 source is among the step's inputs.
# Usage: nested-build.sh SOURCE BUILD
set -euo pipefail
source=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }

# A cmake that says what it was asked to do.
printf '#!/bin/sh\necho "$@"\n' >"$scratch/cmake"
chmod +x "$scratch/cmake"
wrapper=$source/cmake/windows-build.sh
cat >"$scratch/build.ninja" <<NINJA
rule run
  command = $wrapper $scratch/cmake inner savepane \$jobs >\$out
build outer: run
build given: run
  jobs = 2
rule both
  command = $wrapper $scratch/cmake inner savepane,savepane-pack >\$out
build both: both
NINJA
printf 'outer:\n\t%s %s inner savepane >$@\n' "$wrapper" "$scratch/cmake" >"$scratch/Makefile"

# tool and its options | output | what the inner build is asked
cases="ninja -j 3|outer|--build inner --target savepane -j 3
ninja -j7|outer|--build inner --target savepane -j 7
ninja|outer|--build inner --target savepane
ninja -j 3|given|--build inner --target savepane -j 2
make -j4|outer|--build inner --target savepane -j 4
make --jobs=5|outer|--build inner --target savepane -j 5
ninja -j 3|both|--build inner --target savepane savepane-pack -j 3"
while IFS='|' read -r tool output want; do
  rm -f "$scratch/$output"
  (cd "$scratch" && $tool "$output" >/dev/null) || fail "$tool $output failed"
  got=$(cat "$scratch/$output")
  [ "$got" = "$want" ] || fail "under '$tool' the nested build was asked '$got', not '$want'"
done <<<"$cases"

stamps=$build/windows_program-prefix/src/windows_program-stamp
[ -f "$stamps/windows_program-build" ] || fail "the nested build's step left no stamp: it runs on every build"
inputs=$(cd "$build" && ninja -t query windows_program-prefix/src/windows_program-stamp/windows_program-build)
sources=$(cd "$source" && find runtime/ui/win32 CMakeLists.txt cmake/toolchains -type f)
[ -n "$sources" ] || fail "no Win32 sources found in $source"
for f in $sources; do
  grep -qxF "    $source/$f" <<<"$inputs" || fail "the nested build does not run when $f changes"
done
echo "nested Windows build: ok"
