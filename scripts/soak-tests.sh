#!/usr/bin/env bash
# Runs the whole test suite N times in a row and counts the runs that pass,
# to show that no test flakes. Every run's log is kept; a failing run's
# failed tests are printed.
#
# Usage: scripts/soak-tests.sh [-b BUILD] [-c CPUS] [-l] [-E REGEX] N
#   -b BUILD  the configured and built build folder (default build/test)
#   -c CPUS   run on these processors only (taskset list, e.g. 0,1), with as
#             many parallel tests as processors; default: all, -j$(nproc)
#   -l        load the machine meanwhile with another build of the project
#             (a clean build over and over, on the same processors)
#   -E REGEX  leave out the tests whose names match
# Example, a loaded two-core machine: scripts/soak-tests.sh -c 0,1 -l 30
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/test cpus="" load=false exclude=()
while getopts "b:c:lE:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    c) cpus=$OPTARG ;;
    l) load=true ;;
    E) exclude=(-E "$OPTARG") ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
runs=${1:?usage: scripts/soak-tests.sh [-b BUILD] [-c CPUS] [-l] [-E REGEX] N}
[ -f "$build/CTestTestfile.cmake" ] || { echo "soak: $build is not a configured build folder" >&2; exit 2; }

pin=()
jobs=$(nproc)
if [ -n "$cpus" ]; then
  pin=(taskset -c "$cpus")
  jobs=$(taskset -c "$cpus" nproc)
fi

# As scripts/test.sh runs them.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
unset QT_QPA_PLATFORMTHEME || true

logs="$build/soak"
rm -rf "$logs"
mkdir -p "$logs"

load_pid=""
stop_load() {
  # The load runs in a session of its own: its whole group goes.
  [ -n "$load_pid" ] && kill -- "-$load_pid" 2>/dev/null || true
}
trap stop_load EXIT
if $load; then
  load_build=build/soak-load
  cmake -S . -B "$load_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DSAVEPANE_TESTS=OFF -DSAVEPANE_BENCH=OFF >"$logs/load-configure.log"
  # At most six compilers: the machine may be shared.
  load_jobs=$((jobs < 6 ? jobs : 6))
  setsid "${pin[@]}" nice bash -c \
    "while :; do cmake --build '$load_build' --clean-first -j $load_jobs >/dev/null 2>&1 || sleep 1; done" &
  load_pid=$!
fi

passed=0
for i in $(seq 1 "$runs"); do
  log="$logs/run-$i.log"
  start=$SECONDS
  if "${pin[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 "${exclude[@]}" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "soak: run $i passed ($((SECONDS - start)) s)"
  else
    echo "soak: run $i FAILED ($((SECONDS - start)) s), log in $log"
    sed -n '/tests failed out of/,$p' "$log" | sed 's/^/  /'
  fi
done
how="-j$jobs"
[ -n "$cpus" ] && how+=" on processors $cpus"
$load && how+=", the machine loaded by another build"
echo "soak: $passed of $runs runs passed ($(grep -m1 -o 'out of [0-9]*' "$logs/run-1.log" | sed 's/out of //') tests each, $how)"
[ "$passed" = "$runs" ]
