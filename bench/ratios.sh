#!/usr/bin/env bash
# The figures the goals are set in, side by side on one machine:
#   bench/ratios.sh BUILD_DIR
# save: the editor's save of the shipped layout on a 100 MiB file (after the
#   session's first save, which makes the backup) against a bare program
#   making the same pwrite calls with the same bytes (traced from the save)
#   and against rewriting the whole file from a reused buffer. A save ends in
#   fdatasync, so both floors end in it too. Medians of wall time.
# start-up: instructions to the first paint under callgrind, the editor on
#   the full payload against a bare window showing one CJK label; peak memory
#   as the median of wall-time runs.
# decode: instructions of one decode of a shipped-sized payload.
# Prints, last, one line per goal: NAME VALUE OP GOAL.
set -euo pipefail
build=${1:?usage: ratios.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/ratios.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME || true
saves=${SAVES:-300}

# --- save ---
save="$work/save.sav"
head -c $((100 << 20)) /dev/urandom >"$save"
strace -f -qq -xx -e trace=pwrite64,write -e signal=none -o "$work/trace" \
  "$build/bench/save/save_timing" "$save" 1 >/dev/null 2>&1
# The pwrite calls after the save program's mark on stderr: one timed save.
awk '/ write\(2,/ { on = 1; next }
     on && / pwrite64\(/ { match($0, /"[^"]*"/); h = substr($0, RSTART + 1, RLENGTH - 2); gsub(/\\x/, "", h)
                           split($0, a, ", "); off = a[4]; sub(/\).*/, "", off); print off, h }' \
  "$work/trace" >"$work/writes"
writes=$(wc -l <"$work/writes")
save_us=$("$build/bench/save/save_timing" "$save" "$saves" 2>/dev/null)
bare_us=$("$build/bench/save/bare_pwrite" "$work/writes" "$save" "$saves" --sync | awk '{ print $1 }')
rewrite_us=$("$build/bench/save/whole_rewrite" "$save" 7 --sync)
printf 'save of the shipped layout, 100 MiB   %9.1f us\n' "$save_us"
printf 'bare program, the same %2d pwrite calls %9.1f us\n' "$writes" "$bare_us"
printf 'whole-file rewrite                     %9.1f us\n' "$rewrite_us"
rm -f "$save" "$save".*

# --- start-up ---
"$build/bench/startup/startup_bench" make full "$work/full"
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>"$work/cg.log"
  awk '/Collected :/ { print $NF }' "$work/cg.log"
}
bare_ir=$(instructions "$build/bench/startup/bare_window_bench" --text)
full_ir=$(instructions "$build/bench/startup/startup_bench" run "$work/full")
peak() {  # median peak KiB of 7 runs
  for _ in 1 2 3 4 5 6 7; do "$@" 2>/dev/null | awk '/^peak_kib/ { print $2 }'; done | sort -n | sed -n 4p
}
bare_kib=$(peak "$build/bench/startup/bare_window_bench" --text)
full_kib=$(peak "$build/bench/startup/startup_bench" run "$work/full")
printf 'bare CJK-label window to first paint   %9.1f M instructions, peak %.1f MiB\n' \
  "$(echo "$bare_ir / 1000000" | bc -l)" "$(echo "$bare_kib / 1024" | bc -l)"
printf 'editor, full payload, to first paint   %9.1f M instructions, peak %.1f MiB\n' \
  "$(echo "$full_ir / 1000000" | bc -l)" "$(echo "$full_kib / 1024" | bc -l)"

# --- decode ---
valgrind --tool=callgrind --callgrind-out-file="$work/dec.out" \
  --toggle-collect='savepane::PropertyBagContents::load*' "$build/bench/payload/decode_once" >/dev/null 2>"$work/dec.log"
decode_ir=$(awk '/Collected :/ { print $NF }' "$work/dec.log")

echo
awk -v s="$save_us" -v b="$bare_us" -v r="$rewrite_us" -v fi="$full_ir" -v bi="$bare_ir" \
    -v fk="$full_kib" -v bk="$bare_kib" -v d="$decode_ir" 'BEGIN {
  printf "save-vs-pwrite %.2f <= 1.5\n", s / b
  printf "rewrite-vs-save %.0f >= 1000\n", r / s
  printf "first-paint-vs-bare %.2f <= 1.3\n", fi / bi
  printf "peak-memory-over-bare-mib %.1f <= 15\n", (fk - bk) / 1024
  printf "decode-instructions %d <= 427000\n", d
}'
