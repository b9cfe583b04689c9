#!/usr/bin/env bash
# Opens the demo save file through the editor's OPEN button and the real file
# dialog, checks what the fields show, switches to record 5, types a new
# value into the first field, saves, and checks the save file byte by byte:
# the new value at its record-5 place, every other byte as it was.
set -euo pipefail
editor=$1 demo_save=$2 description=$3 shots=$4 config=${5:-fresh}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xdrive.sh"

work=$(mktemp -d)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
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
  fresh) ;;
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

# A key's value in the description file ("TextTop1 text "240"" gives 240).
value_of() { awk -v k="$1" '$1 == k { gsub(/"/, "", $3); print $3; exit }' "$description"; }
place_of() { echo "$(value_of "${1}Left${2}") $(value_of "${1}Top${2}") $(value_of "${1}Width${2}") $(value_of "${1}Height${2}")"; }
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
fail() {
  echo "e2e: $*" >&2
  kill -0 "$XVFB_PID" 2>/dev/null || echo "e2e: our X server (pid $XVFB_PID) is no longer running" >&2
  xdrive_screenshot "$shots/e2e${variant}-failure.png" || true
  [ -s "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
  exit 1
}

save="$work/game.sav"
cp "$demo_save" "$save"
cp "$save" "$work/before.sav"
base=$((16#$(value_of TextAddr1)))
stride=$(value_of ComboT)

xdrive_start_xvfb
echo "e2e: X display $DISPLAY (Xvfb $XVFB_PID)"
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
"$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
win=$(xdrive_wait_window "$(value_of Caption)") || fail "the editor's window did not come up"
xdrive_focus "$win" || fail "the window did not get the keyboard"

# OPEN, then the dialog: the path typed into its name box.
xdrive_click_twips "$win" $(place_of Command 1)
xdrive_choose_file Open "$save" || fail "the open dialog did not take the save file"
xdrive_wait_focus "$win" || fail "the window did not get the keyboard back"

# Field n must come to show `want`; the field is read again until it does
# or the deadline passes, since every step is asynchronous.
expect_field() {
  local n=$1 want=$2 what=$3 got
  xdrive_click_twips "$win" $(place_of Text "$n")
  got=$(xdrive_wait_focused_text "$want") || fail "field $n shows '$got' $what, expected $want"
}
for n in 1 25; do
  expect_field "$n" "$(byte_at "$save" $((base + n - 1)))" "after opening"
done

# Record 5 from the selector's list, once the list is up.
shown=$(xdrive_visible_count "$editor_pid")
combo_w=$(value_of ComboWidth)
xdrive_click_twips "$win" "$(value_of ComboLeft)" "$(value_of ComboTop)" "$combo_w" 300
xdrive_wait_more_windows "$editor_pid" "$shown" || fail "the record selector's list did not open"
xdotool key Down Down Down Down Down Return
want=$(byte_at "$save" $((base + 5 * stride)))
expect_field 1 "$want" "for record 5"
expect_field 25 "$(byte_at "$save" $((base + 24 + 5 * stride)))" "for record 5"

# A new value, then SAVE.
new=$(( (want + 41) % 256 ))
xdrive_click_twips "$win" $(place_of Text 1)
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$new"
got=$(xdrive_wait_focused_text "$new") || fail "field 1 shows '$got' after typing $new"
xdrive_screenshot "$shots/e2e${variant}-before-save.png"

# What the file must hold: the old bytes with the one new value.
cp "$work/before.sav" "$work/expected.sav"
printf "$(printf '\\%03o' "$new")" | dd of="$work/expected.sav" bs=1 seek=$((base + 5 * stride)) conv=notrunc status=none
xdrive_click_twips "$win" $(place_of Command 2)
# The save has happened once the file holds exactly those bytes.
xdrive_until cmp -s "$work/expected.sav" "$save" || true
xdrive_screenshot "$shots/e2e${variant}-after-save.png"

# Only the one byte differs.
diffs=$(cmp -l "$work/before.sav" "$save" || true)
expected="$(printf '%7d %3o %3o' $((base + 5 * stride + 1)) "$want" "$new")"
[ "$(echo "$diffs" | wc -l)" = 1 ] || fail "save changed more than one byte: $diffs"
# shellcheck disable=SC2086 # word splitting folds cmp's column padding
[ "$(echo $diffs)" = "$(echo $expected)" ] || fail "save changed '$diffs', expected '$expected'"
[ "$(stat -c %s "$save")" = "$(stat -c %s "$work/before.sav")" ] || fail "the save file changed its length"
echo "e2e ($config configuration): record 5 field 1 went from $want to $new; nothing else changed. Screenshots in $shots"
