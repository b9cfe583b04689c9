#!/usr/bin/env bash
# Opens the demo save file through the editor's OPEN button and the real file
# dialog, checks what the fields show, switches to record 5, types a new
# level for that member, saves, and checks the save file byte by byte: the
# new level at its record-5 place, the game's checksum recomputed, every other
# byte as it was. Record 5's class is made one the class list has no name
# for: it shows as its number and the save must leave it alone. With the configuration "wine" the editor is a Windows one,
# run under wine on the same private X server: the same steps through the
# system's own controls and dialogs.
set -euo pipefail
editor=$1 demo_save=$2 description=$3 shots=$4 config=${5:-fresh}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xdrive.sh"

work=$(mktemp -d)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
  [ "$config" = wine ] && "$here/../support/wine-gui.sh" "$work/wine" --end
  xdrive_stop_xvfb
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Pictures of a run with a broken configuration carry its name.
variant=""
[ "$config" = fresh ] || variant="-$config"
mkdir -p "$shots"
rm -f "$shots/e2e${variant}-failure.png"

# A home and configuration of its own, so that Qt's dialogs neither read
# the history and last folder of whoever runs this nor add to them. A
# broken configuration is made on request: the editor must not mind.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
qt_conf="$XDG_CONFIG_HOME/QtProject.conf"
case "$config" in
  fresh | wine) ;;
  # Neither readable nor writable, even for root.
  conf-is-folder) mkdir "$qt_conf" ;;
  # Not readable (for anyone but root), and the folder not writable.
  conf-unreadable)
    printf '[FileDialog]\nlastVisited=file:///nowhere\n' >"$qt_conf"
    chmod 000 "$qt_conf"
    chmod 500 "$XDG_CONFIG_HOME"
    ;;
  # Settings that make no sense: a vanished last folder, junk lines.
  conf-garbage)
    printf '[FileDialog]\nlastVisited=file:///nowhere/at/all\nhistory=file:///gone, \x01\x02junk\nsidebarWidth=-5\n\xff\xfe\n' >"$qt_conf"
    ;;
  # A configuration folder that cannot be made: its parent is a file.
  no-config-home)
    : >"$work/config-file"
    export XDG_CONFIG_HOME="$work/config-file/config"
    ;;
  *) echo "e2e: unknown configuration '$config'" >&2; exit 2 ;;
esac

# A key's value in the exact description of the editor ("TextTop1 text "240""
# gives 240); names in any case, as dump writes them in lower case.
value_of() { xdrive_spd_value "$description" "$1"; }
place_of() { xdrive_spd_place "$description" "$1" "$2"; }
u16_at() { od -An -tu2 -j "$2" -N2 "$1" | tr -d ' '; }
u32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
fail() {
  echo "e2e: $*" >&2
  kill -0 "$XVFB_PID" 2>/dev/null || echo "e2e: our X server (pid $XVFB_PID) is no longer running" >&2
  xdrive_screenshot "$shots/e2e${variant}-failure.png" || true
  [ -s "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
  exit 1
}

save="$work/game.sav"
cp "$demo_save" "$save"
level=8 hp=9 class=17  # the demo's record-relative fields: Level (1 byte), HP (2 bytes), Class (a list)
base=$((16#$(value_of TextAddr$level)))
hp_base=$((16#$(value_of TextAddr$hp)))
stride=$(value_of ComboT)
unnamed=9  # the class list names 1 to 4
printf "\\$(printf '%03o' $unnamed)" | dd of="$save" bs=1 seek=$((16#$(value_of TextAddr$class) + 5 * stride)) conv=notrunc status=none
cp "$save" "$work/before.sav"
sum_at=$((16#$(value_of SumAddr1)))

if [ "$config" = wine ]; then
  # A fresh prefix on a private X server, without a virtual desktop: every
  # top-level window of the program is an X window of its own, as with Qt.
  WINE_GUI_DESKTOP=none "$here/../support/wine-gui.sh" "$work/wine" --start || fail "wine did not start"
  while IFS='=' read -r name value; do export "$name=$value"; done < <("$here/../support/wine-gui.sh" "$work/wine" --env)
  XVFB_PID=$(cat "$work/wine/xvfb.pid")
  # Wine's edit boxes do not take Ctrl+A.
  XDRIVE_SELECT_ALL="End shift+Home"
  wine "$editor" >"$work/editor.log" 2>&1 &
else
  xdrive_start_xvfb
  unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
  "$editor" >"$work/editor.log" 2>&1 &
fi
editor_pid=$!
echo "e2e: X display $DISPLAY (Xvfb $XVFB_PID)"
win=$(xdrive_wait_window "$(value_of Caption)") || fail "the editor's window did not come up"
xdrive_focus "$win" || fail "the window did not get the keyboard"

# OPEN, then the dialog: the path typed into its name box.
xdrive_click_twips "$win" $(place_of Command 1)
if [ "$config" = wine ]; then
  xdrive_choose_file Open "$(winepath -w "$save")" system || fail "the open dialog did not take the save file"
else
  xdrive_choose_file Open "$save" || fail "the open dialog did not take the save file"
fi
xdrive_wait_focus "$win" || fail "the window did not get the keyboard back"

# Field n must come to show `want`; the field is read again until it does
# or the deadline passes, since every step is asynchronous.
expect_field() {
  local n=$1 want=$2 what=$3 got
  xdrive_click_twips "$win" $(place_of Text "$n")
  got=$(xdrive_wait_focused_text "$want") || fail "field $n shows '$got' $what, expected $want"
}
expect_field 1 "$(u32_at "$save" $((16#$(value_of TextAddr1))))" "after opening"
expect_field "$level" "$(xdrive_byte_at "$save" "$base")" "after opening"

# Record 5 from the selector's list, once the list is up.
shown=$(xdrive_visible_count "$editor_pid")
combo_w=$(value_of ComboWidth)
xdrive_click_twips "$win" "$(value_of ComboLeft)" "$(value_of ComboTop)" "$combo_w" 300
xdrive_wait_more_windows "$editor_pid" "$shown" || fail "the record selector's list did not open"
xdotool key Down Down Down Down Down Return
want=$(xdrive_byte_at "$save" $((base + 5 * stride)))
expect_field "$level" "$want" "for record 5"
expect_field "$hp" "$(u16_at "$save" $((hp_base + 5 * stride)))" "for record 5"

# A new level (the editor takes 1 to 99), then SAVE.
new=$(( want % 99 + 1 ))
xdrive_click_twips "$win" $(place_of Text "$level")
# shellcheck disable=SC2086 # the keys are words
xdotool key --clearmodifiers $XDRIVE_SELECT_ALL
xdotool type --delay 5 "$new"
got=$(xdrive_wait_focused_text "$new") || fail "field $level shows '$got' after typing $new"
xdrive_screenshot "$shots/e2e${variant}-before-save.png"

xdrive_click_twips "$win" $(place_of Command 2)
# The save has happened once the file holds the new level and a checksum
# that matches it.
pack="$(dirname "$editor")/../savepane-pack"
checksum_matches() { "$pack" check "$description" --save "$save" 2>/dev/null | grep -q "stored crc32 matches"; }
saved() { [ "$(xdrive_byte_at "$save" $((base + 5 * stride)))" = "$new" ] && checksum_matches; }
xdrive_until saved || true
xdrive_screenshot "$shots/e2e${variant}-after-save.png"

# Only the level byte and the checksum's four bytes differ, and the checksum
# is the one the game expects (the authoring tool recomputes it).
diffs=$(cmp -l "$work/before.sav" "$save" || true)
expected="$(printf '%7d %3o %3o' $((base + 5 * stride + 1)) "$want" "$new")"
# shellcheck disable=SC2086 # word splitting folds cmp's column padding
[ "$(echo $(echo "$diffs" | head -n 1))" = "$(echo $expected)" ] || fail "save changed '$diffs', expected '$expected' first"
echo "$diffs" | tail -n +2 | while read -r at _ _; do
  [ "$at" -gt "$sum_at" ] && [ "$at" -le $((sum_at + 4)) ] || fail "save changed byte $at outside the level and the checksum"
done
checksum_matches || fail "the checksum does not match after saving"
[ "$(stat -c %s "$save")" = "$(stat -c %s "$work/before.sav")" ] || fail "the save file changed its length"
echo "e2e ($config configuration): record 5's level went from $want to $new, the checksum follows; nothing else changed. Screenshots in $shots"
