#!/usr/bin/env bash
# Logging off with unsaved edits, through a real session manager: the editor
# registers with the test's manager (SESSION_MANAGER), a value is typed, the
# manager announces the shut-down, and the question comes up. Each answer in
# turn: Cancel asks the manager to keep the session and leaves the file as
# it was, Discard lets the session end and leaves the file, Save writes the
# value and lets the session end.
set -euo pipefail
editor=$1 manager=$2 demo_save=$3 description=$4 shots=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xdrive.sh"

work=$(mktemp -d)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "${manager_pid:-}" ] && kill "$manager_pid" 2>/dev/null || true
  xdrive_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$shots"
rm -f "$shots/e2e-session-end-failure.png"

fail() {
  echo "e2e: $*" >&2
  for log in manager editor; do [ -s "$work/$log.log" ] && sed "s/^/$log: /" "$work/$log.log" >&2; done
  xdrive_screenshot "$shots/e2e-session-end-failure.png" || true
  exit 1
}
said() { grep -q "^$1\$" "$work/manager.log"; }

caption=$(xdrive_spd_text "$description" Caption)
level=8  # the demo's Level: one byte, 1 to 99, record 0 at start-up
save="$work/game.sav"

xdrive_start_xvfb
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME

# answer: the keys that answer the question; kept: whether the session stays;
# saved: whether the typed value is in the file afterwards.
for run in "cancel Escape 1 0" "discard Tab,space 0 0" "save Return 0 1"; do
  read -r name keys kept saved <<<"$run"
  cp "$demo_save" "$save"
  base=$((16#$(xdrive_spd_value "$description" TextAddr$level)))
  before=$(xdrive_byte_at "$save" "$base")
  new=$(( (before + 16) % 99 + 1 ))

  rm -f "$work/address"
  "$manager" "$work/address" >"$work/manager.log" 2>&1 &
  manager_pid=$!
  have_address() { [ -s "$work/address" ]; }
  xdrive_until have_address || fail "the session manager gave no address"
  SESSION_MANAGER=$(cat "$work/address") "$editor" "$save" >"$work/editor.log" 2>&1 &
  editor_pid=$!
  win=$(xdrive_wait_window "game\\.sav") || { cat "$work/editor.log"; fail "no editor window"; }
  xdrive_until said registered || fail "the editor did not register with the session manager"
  xdrive_focus "$win" || fail "the editor did not get the keyboard"

  xdrive_click_twips "$win" $(xdrive_spd_place "$description" Text $level)
  got=$(xdrive_wait_focused_text "$before") || fail "field $level shows '$got', expected $before"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$new"
  edited() { case "$(xdotool getwindowname "$win")" in *" *") return 0 ;; esac; return 1; }
  xdrive_until edited || fail "no edited mark in '$(xdotool getwindowname "$win")'"

  # The shut-down: the manager grants the interaction the editor asks for.
  kill -USR1 "$manager_pid"
  xdrive_until said interact-request || fail "$name: the editor asked for no interaction"
  box=$(xdrive_wait_window "^${caption}\$") || fail "$name: no question came up"
  xdrive_focus "$box" || fail "$name: the question did not get the keyboard"
  [ "$name" = save ] && xdrive_screenshot "$shots/e2e-session-end-question.png"
  xdotool key --clearmodifiers ${keys//,/ }
  xdrive_until said "interact-done cancel=$kept" || fail "$name: the manager heard: $(tr '\n' ' ' <"$work/manager.log")"
  xdrive_until said "save-yourself-done success=$((1 - kept))" ||
    fail "$name: the manager heard: $(tr '\n' ' ' <"$work/manager.log")"
  if [ "$saved" = 1 ]; then want=$new; else want=$before; fi
  [ "$(xdrive_byte_at "$save" "$base")" = "$want" ] || fail "$name: the level's byte is $(xdrive_byte_at "$save" "$base"), expected $want"
  kill -0 "$editor_pid" 2>/dev/null || fail "$name: the editor ended; the session manager decides that"

  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
  kill "$manager_pid" 2>/dev/null || true
  wait "$manager_pid" 2>/dev/null || true
  manager_pid=""
  echo "e2e: session end answered '$name': session kept=$kept, value saved=$saved"
done
