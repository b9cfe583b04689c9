#!/usr/bin/env bash
# The desktop's ways in: a save file named on the command line opens at
# start-up (a Qt option after it changes nothing: the window still comes up
# on this X display), typing marks the title, Ctrl+S saves (the game's
# checksum follows), and Tab reaches
# the buttons with a visible focus ring; OPEN with an edit asks, saves and
# shows its dialog. A file the editor is not for, named on the command line,
# and a folder are refused in a box and on standard error. Then the bare
# program, which has no editor description, keeps its window and says so on
# standard error.
set -euo pipefail
editor=$1 bare=$2 demo_save=$3 description=$4 shots=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xdrive.sh"

work=$(mktemp -d)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "${bare_pid:-}" ] && kill "$bare_pid" 2>/dev/null || true
  xdrive_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$shots"
rm -f "$shots/e2e-command-line-failure.png"

value_of() { xdrive_spd_value "$description" "$1"; }
place_of() { xdrive_spd_place "$description" "$1" "$2"; }
u32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
fail() { echo "e2e: $*" >&2; xdrive_screenshot "$shots/e2e-command-line-failure.png" || true; exit 1; }

save="$work/game.sav"
cp "$demo_save" "$save"
cp "$save" "$work/before.sav"
level=8  # the demo's Level: one byte, 1 to 99, record 0 at start-up
base=$((16#$(value_of TextAddr$level)))
sum_at=$((16#$(value_of SumAddr1)))
pack="$(dirname "$editor")/../savepane-pack"
checksum_matches() { "$pack" check "$description" --save "$save" 2>/dev/null | grep -q "stored crc32 matches"; }

xdrive_start_xvfb
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
"$editor" "$save" -platform offscreen >"$work/editor.log" 2>&1 &
editor_pid=$!
# The title names the file that the command line gave.
win=$(xdrive_wait_window "game\\.sav") || { cat "$work/editor.log"; exit 1; }
xdrive_focus "$win" || fail "the editor did not get the keyboard"

first=$(u32_at "$save" $((16#$(value_of TextAddr1))))
xdrive_click_twips "$win" $(place_of Text 1)
got=$(xdrive_wait_focused_text "$first") || fail "field 1 shows '$got' after start-up, expected $first"
want=$(xdrive_byte_at "$save" "$base")
xdrive_click_twips "$win" $(place_of Text $level)
got=$(xdrive_wait_focused_text "$want") || fail "field $level shows '$got' after start-up, expected $want"

# Typed: the title carries the edited mark; Ctrl+S saves and takes it away.
new=$(( (want + 16) % 99 + 1 ))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$new"
edited() { case "$(xdotool getwindowname "$win")" in *" *") return 0 ;; esac; return 1; }
xdrive_until edited || fail "no edited mark in '$(xdotool getwindowname "$win")'"
xdotool key --clearmodifiers ctrl+s
saved() { [ "$(xdrive_byte_at "$save" "$base")" = "$new" ] && checksum_matches; }
xdrive_until saved || fail "Ctrl+S did not save $new"
not_edited() { ! edited; }
xdrive_until not_edited || fail "the edited mark stayed after saving"
# The level's byte first, then only bytes of the checksum.
diffs=$(cmp -l "$work/before.sav" "$save" || true)
read -r at _ _ <<<"$diffs"
[ "$at" = $((base + 1)) ] || fail "the save changed '$diffs', expected byte $((base + 1)) first"
echo "$diffs" | tail -n +2 | while read -r at _ _; do
  [ "$at" -gt "$sum_at" ] && [ "$at" -le $((sum_at + 4)) ] || fail "the save changed byte $at outside the level and the checksum"
done

# From the first field, Tab passes the other fields, the selector and the
# tick boxes, then reaches OPEN.
xdrive_click_twips "$win" $(place_of Text 1)
xdrive_wait_focused_text "$first" >/dev/null || fail "field 1 did not take the focus back"
fields=$(grep -ci '^TextHeight' "$description")
toggles=$(grep -ci '^CheckHeight' "$description")
xdotool key --clearmodifiers --repeat "$((fields + toggles + 1))" --delay 20 Tab
# The ring's first dot lies two pixels inside the button's corner.
x=$(( $(value_of CommandLeft1) / XDRIVE_TWIPS_PER_PIXEL + 2 )) y=$(( $(value_of CommandTop1) / XDRIVE_TWIPS_PER_PIXEL + 2 ))
dot=255
ring_shown() {
  import -window "$win" "$work/window.png"
  dot=$(convert "$work/window.png" -format "%[fx:int(255*p{$x,$y}.intensity)]" info:)
  [ "$dot" -lt 64 ]
}
xdrive_until ring_shown || true
cp "$work/window.png" "$shots/e2e-focus-on-open.png"
[ "$dot" -lt 64 ] || fail "no focus ring on OPEN after Tab (pixel $x,$y has intensity $dot)"

# Typed, then OPEN: the question comes; its default answer saves, and then
# the open dialog comes up. Without a window manager no window is active
# just after the question has closed, so the dialog must not depend on one.
xdrive_click_twips "$win" $(place_of Text $level)
xdrive_wait_focused_text "$new" >/dev/null || fail "field $level did not take the focus back"
newer=$(( new % 99 + 1 ))
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$newer"
xdrive_until edited || fail "no edited mark after typing $newer"
xdrive_click_twips "$win" $(place_of Command 1)
caption=$(xdrive_spd_text "$description" Caption)  # the question's title
question=$(xdrive_wait_window "^${caption}\$") || fail "OPEN with an edit asked nothing"
xdrive_wait_focus "$question" || fail "the question did not get the keyboard"
xdotool key Return
dialog=$(xdrive_wait_window "^Open\$") || fail "no open dialog after the question's Save"
saved_newer() { [ "$(xdrive_byte_at "$save" "$base")" = "$newer" ] && checksum_matches; }
saved_newer || fail "the question's Save did not save $newer"
edited && fail "the title still marks edits under the open dialog"
xdrive_screenshot "$shots/e2e-open-after-save.png"
xdrive_wait_focus "$dialog" || fail "the open dialog did not get the keyboard"
xdotool key Escape
xdrive_wait_title Open gone || fail "the open dialog did not close"

kill "$editor_pid" 2>/dev/null || true
wait "$editor_pid" 2>/dev/null || true
editor_pid=""

# Files the editor does not open, on the command line: one it is not for,
# and a folder. The window says why in a box of its own (a second window of
# the caption's title, which Return closes), and so does the standard error.
head -c 10 "$save" >"$work/short.sav"
mkdir "$work/folder.sav"
refused=""
refused_on_command_line() {  # the file, what its line must say
  local file=$1 why=$2 name
  name=$(basename "$file")
  "$editor" "$file" -platform offscreen >"$work/$name.out" 2>"$work/$name.err" &
  editor_pid=$!
  refused=""
  said_refused() { refused=$(grep -m1 "$name: not opened: " "$work/$name.err" || true); [ -n "$refused" ]; }
  xdrive_until said_refused || { cat "$work/$name.err" >&2; fail "the command line's refused $name was not said"; }
  case "$refused" in *"$why"*) ;; *) fail "the line does not say why: $refused" ;; esac
  titled() { xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | wc -l; }
  box_up() { [ "$(titled)" -ge 2 ]; }
  xdrive_until box_up || fail "no box beside the window for the refused $name"
  xdrive_screenshot "$shots/e2e-refused-$name.png"
  xdotool key Return
  box_gone() { [ "$(titled)" -eq 1 ]; }
  xdrive_until box_gone || fail "Return did not close the box for $name"
  kill "$editor_pid" 2>/dev/null || true
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=""
}
refused_on_command_line "$work/short.sav" "This is not a save file for this editor"
refused_short=$refused
refused_on_command_line "$work/folder.sav" "This is a folder, not a save file."
refused="$refused_short; $refused"

# The bare program: one line on standard error, and the window stays.
"$bare" >"$work/bare.out" 2>"$work/bare.err" &
bare_pid=$!
line=""
said() { line=$(grep -m1 'no editor description is attached' "$work/bare.err" || true); [ -n "$line" ]; }
xdrive_until said || true
[ -n "$line" ] || { cat "$work/bare.err" >&2; fail "the bare program said nothing about its missing description"; }
case "$line" in *"savepane-pack build"*) ;; *) fail "the line does not name savepane-pack build: $line" ;; esac
# It has printed its line after its window was made; the window is there.
bare_window() { [ -n "$(xdotool search --onlyvisible --pid "$bare_pid" 2>/dev/null | head -n 1)" ]; }
xdrive_until bare_window || fail "the bare program showed no window"
kill -0 "$bare_pid" 2>/dev/null || fail "the bare program did not keep its window"
echo "e2e: the command line opened game.sav, Ctrl+S saved $new, OPEN's question saved $newer and the dialog came;" \
  "a refused file: $refused; the bare program said: $line"
