#!/usr/bin/env bash
# Kills a program saving over and over with kill -9, N times, and after each
# kill opens the file as the editor does (answering "finish" and "put the old
# values back" in turn when it asks about the cut save) to check that every
# value and the CRC-32 over the 64 MiB file are all one save's. Every other
# kill comes at a random moment; the others a random few microseconds after
# a save's journal appears, so that they land inside a save's write (most of
# a save's time goes to the checksum, before its first byte). Counts the
# kills after which the open asked, the torn files (must be 0) and whatever
# was left beside the file.
#
# Usage: scripts/kill-save-soak.sh [-b BUILD] [-d DIR] [-w MS] [-u US] N
#   -b BUILD  a configured build folder (default build/test; an optimised
#             one is much faster); its save-kill-runner is built first
#   -d DIR    where the save file lives (default BUILD/kill-save-soak), on
#             the file system to try
#   -w MS     the longest wait before a random kill (default 300)
#   -u US     the longest wait after the journal appears (default 800)
# Slow (a second or more per kill), so not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/test dir="" wait_ms=300 wait_us=800
while getopts "b:d:w:u:" opt; do
  case $opt in
    b) build=$OPTARG ;;
    d) dir=$OPTARG ;;
    w) wait_ms=$OPTARG ;;
    u) wait_us=$OPTARG ;;
    *) sed -n '2,20p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
kills=${1:?usage: scripts/kill-save-soak.sh [-b BUILD] [-d DIR] [-w MS] [-u US] N}
[ -f "$build/CMakeCache.txt" ] || { echo "kill-save-soak: $build is not a configured build folder" >&2; exit 2; }
cmake --build "$build" -j 5 --target save-kill-runner >/dev/null
runner=$(find "$build" -name save-kill-runner -type f -perm -u+x | head -n 1)
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0

dir=${dir:-$build/kill-save-soak}
rm -rf "$dir"
mkdir -p "$dir"
save="$dir/game.sav"
"$runner" make "$save"

asked=0 finished=0 restored=0 torn=0 leftover=0 pid="" watcher=""
stop_all() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
}
trap stop_all EXIT
out="$dir.out"
for i in $(seq 1 "$kills"); do
  "$runner" save "$save" >"$out" 2>&1 &
  pid=$!
  disown "$pid"  # its death by kill is the point, not news
  until grep -q ready "$out" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "kill-save-soak: the saving program ended by itself:" >&2
      cat "$out" >&2
      exit 1
    fi
    sleep 0.01
  done
  if [ $((i % 2)) = 1 ]; then
    sleep "$(awk -v ms=$((RANDOM % (wait_ms + 1))) 'BEGIN { printf "%.3f", ms / 1000 }')"
  else
    "$runner" watch "$save" "$pid" $((RANDOM % (wait_us + 1))) &
    watcher=$!
    # The watcher kills it; should it miss, the time runs out.
    for _ in $(seq 1 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
    watcher=""
  fi
  kill -9 "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  pid=""
  answer=finish
  [ $((i / 2 % 2)) = 1 ] && answer=restore
  if line=$("$runner" check "$save" "$answer"); then
    case $line in
      *" asked "*)
        asked=$((asked + 1))
        if [ $answer = finish ]; then finished=$((finished + 1)); else restored=$((restored + 1)); fi
        ;;
    esac
    case $line in
      *leftovers=none) ;;
      *)
        leftover=$((leftover + 1))
        echo "kill $i: $line"
        # Only what the check named as left over, never the save or its backup.
        for name in ${line##*leftovers=}; do rm -f -- "$dir/$name"; done
        ;;
    esac
  else
    torn=$((torn + 1))
    echo "kill $i: $line"
  fi
done
rm -f "$out"
echo "kill-save-soak: $kills kills, $asked found a cut save ($finished finished, $restored put back), torn $torn," \
  "kills that left a file behind $leftover"
[ "$torn" = 0 ]
