#!/usr/bin/env bash
# The floor's first frame against the editor's on the full payload:
#   bench/startup/floor-shot.sh BUILD_DIR [SHOTS_DIR]
# Keeps both frames and their difference in SHOTS_DIR (default: a scratch folder).
set -euo pipefail
build=${1:?usage: floor-shot.sh BUILD_DIR [SHOTS_DIR]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=${2:-$work}
mkdir -p "$shots"
export QT_QPA_PLATFORM=offscreen
unset QT_QPA_PLATFORMTHEME || true
bench="$build/bench/startup"
"$bench/startup_bench" make full "$work/full"
"$bench/startup_bench" run "$work/full" --grab "$shots/startup-editor.png" >/dev/null
"$bench/floor_window_bench" --grab "$shots/startup-floor.png" >/dev/null
"$bench/shot_diff" "$shots/startup-editor.png" "$shots/startup-floor.png" "$shots/startup-floor-diff.png"
