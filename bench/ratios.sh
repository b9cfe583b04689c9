#!/usr/bin/env bash
# The figures the goals are set in, side by side on one machine:
#   bench/ratios.sh BUILD_DIR
# save: the editor's save of the shipped layout on a 100 MiB file (after the
#   session's first save, which makes the backup) against its floor, a bare
#   program making the same journal, writes and flushes by hand with the
#   same bytes (traced from the save; bench/save/SaveFloor.cpp): the
#   journal's write, its flush and its folder's, one pwrite per range in
#   place, the file's flush, the journal's removal and the folder's flush.
#   save-nosync-vs-pwrite-nosync sets the two against each other with every
#   flush taken out (the save with fsync and fdatasync preloaded away), so
#   that the save's own work shows. The programs take turns, one round
#   each, on one CPU, each on its own copy of the file, the order swapped
#   every pair: what the disk's flush costs drifts by tens of percent within
#   seconds, and only rounds next to each other see the same. Each figure
#   is the median of the per-pair ratios. For reference: the save's pwrite
#   calls alone with one flush, and a whole-file rewrite.
# start-up: instructions to the first frame under callgrind, the editor on
#   the full payload against the floor, the same window made by hand with
#   plain Qt widgets (bench/startup/FloorWindow.cpp, kept to the editor's pixels
#   by the floor_matches_editor test); a bare window showing one CJK label is
#   printed for reference. Peak memory as the median of wall-time runs, over
#   the bare window's.
# decode: instructions of one decode of a shipped-sized payload.
# find: savepane-pack find of a known value in two 256 MiB saves against
#   reading both files once from the page cache (bench/tools/find-vs-read.sh).
# Windows: the size of the Release savepane.exe (WIN_BUILD's, else the one
#   this tree cross-builds into windows/); with WIN_BUILD, a Windows Release
#   tree with the bench/wine programs, the start-up under wine against the
#   same window made by hand (bench/wine/run.sh: medians of paired runs).
# Prints, last, one line per goal: NAME VALUE OP GOAL.
# SAVE_PAIRS (300) sets the number of pairs, SAVE_CPU the CPU they run on
# (the last one this script may use).
set -euo pipefail
build=${1:?usage: ratios.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/ratios.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME || true
pairs=${SAVE_PAIRS:-300}
cpu=${SAVE_CPU:-$(taskset -pc $$ | sed 's/.*: //; s/.*[,-]//')}
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# --- save ---
save="$work/save.sav"
head -c $((100 << 20)) /dev/urandom >"$save"
strace -f -qq -xx -s 1048576 -e trace=pwrite64,write -e signal=none -o "$work/trace" \
  "$build/bench/save/save_timing" "$save" 1 >/dev/null 2>&1
# The journal's writes and the pwrite calls after the save program's mark on
# stderr: one timed save.
awk '/ write\(2,/ { on = 1; next }
     !on { next }
     { match($0, /"[^"]*"/); h = substr($0, RSTART + 1, RLENGTH - 2); gsub(/\\x/, "", h) }
     / pwrite64\(/ { split($0, a, ", "); off = a[4]; sub(/\).*/, "", off); print "range", off, h }
     / write\(/ { fd = $0; sub(/.* write\(/, "", fd); sub(/,.*/, "", fd); if (fd + 0 > 2) print "journal", h }' \
  "$work/trace" >"$work/protocol"
awk '$1 == "range" { print $2, $3 }' "$work/protocol" >"$work/writes"
writes=$(wc -l <"$work/writes")
rm -f "$save".*
floor="$work/floor.sav" bare="$work/bare.sav" nsave="$work/nsave.sav" nfloor="$work/nfloor.sav"
for f in "$floor" "$bare" "$nsave" "$nfloor"; do cp "$save" "$f"; done
# Each program reads a line for each round it makes and prints the round's
# microseconds.
run() {  # name program args...: started on the one CPU, its pipes on fds
  mkfifo "$work/$1.in" "$work/$1.out"
  local name=$1; shift
  taskset -c "$cpu" "$@" <"$work/$name.in" >"$work/$name.out" 2>/dev/null &
}
run s "$build/bench/save/save_timing" "$save" -
exec 3>"$work/s.in" 4<"$work/s.out"
run f "$build/bench/save/save_floor" "$work/protocol" "$floor" - --sync
exec 5>"$work/f.in" 6<"$work/f.out"
run b "$build/bench/save/bare_pwrite" "$work/writes" "$bare" - --sync
exec 7>"$work/b.in" 8<"$work/b.out"
run r "$build/bench/save/whole_rewrite" "$bare" - --sync
exec 9>"$work/r.in" 10<"$work/r.out"
# Without the flush: the save with fsync and fdatasync taken out.
run ns env LD_PRELOAD="$build/bench/save/libno_flush.so" "$build/bench/save/save_timing" "$nsave" -
exec 11>"$work/ns.in" 12<"$work/ns.out"
run nf "$build/bench/save/save_floor" "$work/protocol" "$nfloor" -
exec 13>"$work/nf.in" 14<"$work/nf.out"
turn() {  # in-fd out-fd: one round, its microseconds into $t (no subshell: none between rounds)
  echo >&"$1"
  read -r t <&"$2"
}
: >"$work/pairs" >"$work/nopairs" >"$work/bares" >"$work/rewrites"
for ((i = 0; i < pairs; i++)); do
  if ((i % 2)); then
    turn 3 4; s_t=$t; turn 5 6; f_t=$t
  else
    turn 5 6; f_t=$t; turn 3 4; s_t=$t
  fi
  echo "$s_t $f_t" >>"$work/pairs"
  if ((i % 2)); then
    turn 11 12; s_t=$t; turn 13 14; f_t=$t
  else
    turn 13 14; f_t=$t; turn 11 12; s_t=$t
  fi
  echo "$s_t $f_t" >>"$work/nopairs"
  # For reference, among the saves of their time: the save's pwrite calls
  # alone with one flush, and seven whole-file rewrites spread over the run.
  turn 7 8; echo "$t" >>"$work/bares"
  if ((i % (pairs / 7 > 0 ? pairs / 7 : 1) == pairs / 14)); then turn 9 10; echo "$t" >>"$work/rewrites"; fi
done
exec 3>&- 5>&- 7>&- 9>&- 11>&- 13>&-
wait
save_us=$(awk '{ print $1 }' "$work/pairs" | median)
floor_us=$(awk '{ print $2 }' "$work/pairs" | median)
save_ratio=$(awk '{ print $1 / $2 }' "$work/pairs" | median)
nosync_us=$(awk '{ print $1 }' "$work/nopairs" | median)
nofloor_us=$(awk '{ print $2 }' "$work/nopairs" | median)
nosync_ratio=$(awk '{ print $1 / $2 }' "$work/nopairs" | median)
bare_us=$(median <"$work/bares")
rewrite_us=$(median <"$work/rewrites")
printf 'save of the shipped layout, 100 MiB   %9.1f us  (median of %d)\n' "$save_us" "$pairs"
printf 'the same journal, writes, flushes     %9.1f us  (%d range(s) in place)\n' "$floor_us" "$writes"
printf 'the save without the flushes          %9.1f us\n' "$nosync_us"
printf 'the same by hand without the flushes  %9.1f us\n' "$nofloor_us"
printf 'the save'"'"'s pwrite calls, one flush    %9.1f us  (no journal)\n' "$bare_us"
printf 'whole-file rewrite                     %9.1f us  (median of %d)\n' "$rewrite_us" "$(wc -l <"$work/rewrites")"
rm -f "$save" "$save".* "$floor" "$bare" "$nsave" "$nsave".* "$nfloor"

# --- start-up ---
"$build/bench/startup/startup_bench" make full "$work/full"
instructions() {  # from the process's start to its first frame out; the tear-down after it is not start-up
  rm -f "$work/cg.out" "$work/cg.out".*
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --dump-before=firstFrameOut "$@" >/dev/null 2>"$work/cg.log"
  awk '/^totals:/ { print $2 }' "$work/cg.out.1"
}
bare_ir=$(instructions "$build/bench/startup/bare_window_bench" --text)
floor_ir=$(instructions "$build/bench/startup/floor_window_bench")
full_ir=$(instructions "$build/bench/startup/startup_bench" run "$work/full")
peak() {  # median peak KiB of 7 runs
  for _ in 1 2 3 4 5 6 7; do "$@" 2>/dev/null | awk '/^peak_kib/ { print $2 }'; done | sort -n | sed -n 4p
}
bare_kib=$(peak "$build/bench/startup/bare_window_bench" --text)
full_kib=$(peak "$build/bench/startup/startup_bench" run "$work/full")
printf 'bare CJK-label window to first paint   %9.1f M instructions, peak %.1f MiB\n' \
  "$(echo "$bare_ir / 1000000" | bc -l)" "$(echo "$bare_kib / 1024" | bc -l)"
printf 'the same window by hand, to first paint %8.1f M instructions\n' "$(echo "$floor_ir / 1000000" | bc -l)"
printf 'editor, full payload, to first paint   %9.1f M instructions, peak %.1f MiB\n' \
  "$(echo "$full_ir / 1000000" | bc -l)" "$(echo "$full_kib / 1024" | bc -l)"

# --- Windows ---
win_exe=${WIN_BUILD:+$WIN_BUILD/savepane.exe}
win_exe=${win_exe:-$build/windows/savepane.exe}
win_bytes=$(stat -c %s "$win_exe" 2>/dev/null || echo 0)
: >"$work/wine"
if [ -n "${WIN_BUILD:-}" ]; then
  STARTUP_BENCH="$build/bench/startup/startup_bench" "$here/wine/run.sh" "$WIN_BUILD" | tee "$work/wine"
else
  echo "ratios.sh: no WIN_BUILD (a Windows Release tree); the wine start-up was not timed" >&2
  : >"$work/wine"
fi

# --- decode ---
valgrind --tool=callgrind --callgrind-out-file="$work/dec.out" \
  --toggle-collect='savepane::PropertyBagContents::load*' "$build/bench/payload/decode_once" >/dev/null 2>"$work/dec.log"
decode_ir=$(awk '/Collected :/ { print $NF }' "$work/dec.log")

# --- find ---
"$here/tools/find-vs-read.sh" "$build" 256 >"$work/find.log"
grep -v '^find-vs-read ' "$work/find.log"
find_ratio=$(awk '/^find-vs-read / { print $2 }' "$work/find.log")

echo
awk -v sr="$save_ratio" -v nr="$nosync_ratio" -v fi="$full_ir" -v fl="$floor_ir" \
    -v fk="$full_kib" -v bk="$bare_kib" -v d="$decode_ir" -v fr="$find_ratio" 'BEGIN {
  printf "save-vs-floor %.2f <= 1.1\n", sr
  printf "save-nosync-vs-pwrite-nosync %.2f <= 1.25\n", nr
  printf "first-paint-vs-floor %.3f <= 1.05\n", fi / fl
  printf "peak-memory-over-bare-mib %.1f <= 15\n", (fk - bk) / 1024
  printf "decode-instructions %d <= 300000\n", d
  printf "find-vs-read %.2f <= 2\n", fr
}'
awk -v b="$win_bytes" '
  $1 == "wine-first-paint-vs-floor" { printf "%s %s <= 1.2\n", $1, $2 }
  $1 == "wine-selector-65536-vs-floor" { printf "%s %s <= 1.5\n", $1, $2 }
  END { printf "windows-exe-bytes %d <= 2100000\n", b }' "$work/wine"
