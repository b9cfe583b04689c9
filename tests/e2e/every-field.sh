#!/usr/bin/env bash
# Every field of the demo editor with real input. The save file is named on
# the command line; from the control that has the keyboard first, Tab walks
# the editor's Tab order (its TabOrder, or without one the fields, the
# record selector, the toggles and the buttons), and each field it reaches
# must show what the save holds, read through the clipboard, so a field out
# of its place in the order shows up as a wrong text. On the way the first
# field of each kind (u8, u16, u32, text, hex, f32 ...), fixed and following
# the records, takes a new value; a read-only field is typed into and must
# keep its text; a list of names (TextChoices) takes the next name with the
# Down key. One more Tab must come back round to the first field. SAVE must
# then write exactly those bytes and the game's checksum, nothing else (so a
# read-only field is never written). With the configuration "wine" the
# editor is a Windows one, run under wine.
set -euo pipefail
editor=$1 demo_save=$2 description=$3 shots=$4 config=${5:-qt}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xdrive.sh"

work=$(mktemp -d)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
  [ "$config" = wine ] && "$here/../support/wine-gui.sh" "$work/wine" --end
  xdrive_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
variant=""
[ "$config" = qt ] || variant="-$config"
mkdir -p "$shots"
rm -f "$shots/e2e-every-field${variant}-failure.png"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

value_of() { xdrive_spd_value "$description" "$1"; }
place_of() { xdrive_spd_place "$description" "$1" "$2"; }
fail() {
  echo "e2e: $*" >&2
  xdrive_screenshot "$shots/e2e-every-field${variant}-failure.png" || true
  [ -s "$work/editor.log" ] && sed 's/^/editor: /' "$work/editor.log" >&2
  exit 1
}

save="$work/game.sav"
cp "$demo_save" "$save"
cp "$save" "$work/before.sav"
# What the save must hold after SAVE, but for the checksum: the edits are
# written into it as they are typed.
cp "$save" "$work/expected.sav"
sum_at=$((16#$(value_of SumAddr1)))
pack="$(dirname "$editor")/../savepane-pack"

# Bytes of a file as hexadecimal, in file order, and written back.
hex_at() { od -An -tx1 -v -j "$2" -N "$3" "$1" | tr -d ' \n'; }
put_hex() { perl -e 'open my $f, "+<", $ARGV[0] or die; binmode $f; seek $f, $ARGV[1], 0; print $f pack("H*", $ARGV[2])' "$@"; }
# Little-endian bytes of an unsigned number, and back.
le_hex() { perl -e 'printf "%s", unpack("H*", substr(pack("Q<", $ARGV[0]), 0, $ARGV[1]))' "$1" "$2"; }
le_value() { perl -e 'print unpack("Q<", pack("H*", $ARGV[0]) . "\0" x 8)' "$1"; }
# The shortest decimal text that reads back as the same single.
single_text() {
  perl -e 'my $f = unpack("f<", pack("H*", $ARGV[0]));
    for my $p (1 .. 9) { my $s = sprintf("%.${p}g", $f); if (unpack("f<", pack("f<", $s)) == $f) { print $s; exit } }' "$1"
}
single_hex() { perl -e 'print unpack("H*", pack("f<", $ARGV[0]))' "$1"; }
width_of() {
  case $1 in
    u8 | s8 | hex8) echo 1 ;; u16 | s16 | hex16) echo 2 ;; u32 | s32 | hex32 | f32) echo 4 ;;
    *) return 1 ;;
  esac
}
codec_of() { case $1 in 936) echo GBK ;; 950) echo BIG5 ;; 932) echo SHIFT-JIS ;; 1200) echo UTF-16LE ;; *) echo UTF-8 ;; esac; }

# The text field n shows for the bytes of `file` (the first record).
field_text() {
  local n=$1 file=$2 at kind w bytes
  at=$((16#$(value_of "TextAddr$n")))
  kind=$(value_of "TextKind$n")
  case $kind in
    text)
      # Up to the first NUL (the demo has no UTF-16 texts, whose NUL is two bytes).
      bytes=$(hex_at "$file" "$at" "$(value_of "TextLen$n")")
      perl -e 'my $b = pack("H*", $ARGV[0]); $b =~ s/\0.*//s; print $b' "$bytes" |
        iconv -f "$(codec_of "$(value_of "TextCodepage$n")")" -t UTF-8
      ;;
    f32) single_text "$(hex_at "$file" "$at" 4)" ;;
    hex*) w=$(width_of "$kind"); printf '%0*X' $((2 * w)) "$(le_value "$(hex_at "$file" "$at" "$w")")" ;;
    u8 | u16 | u32) le_value "$(hex_at "$file" "$at" "$(width_of "$kind")")" ;;
    *) fail "field $n: the script reads no kind '$kind'" ;;
  esac
}

# A new value for field n (within its limits) that it saves as `new_hex`.
new_text="" new_hex=""
new_value() {
  local n=$1 kind old min w
  kind=$(value_of "TextKind$n")
  old=$(field_text "$n" "$save")
  min=$(value_of "TextMin$n")
  case $kind in
    text) new_text="Zed"; [ "$old" = Zed ] && new_text="Ann"
      new_hex=$(printf '%s' "$new_text" | od -An -tx1 -v | tr -d ' \n')
      while [ ${#new_hex} -lt $((2 * $(value_of "TextLen$n"))) ]; do new_hex+=00; done ;;
    f32) new_text=2.5; [ "$old" = 2.5 ] && new_text=3.5; new_hex=$(single_hex "$new_text") ;;
    hex*) w=$(width_of "$kind"); local v=$((16#$old ^ 0x5A))
      new_text=$(printf '%0*X' $((2 * w)) "$v"); new_hex=$(le_hex "$v" "$w") ;;
    *) w=$(width_of "$kind"); local v=$((old - 1))
      [ "$old" -le "${min:-0}" ] && v=$((old + 1))
      new_text=$v; new_hex=$(le_hex "$v" "$w") ;;
  esac
}

# The value after `old` in a TextChoices text, as the list's Down key picks
# it; nothing when `old` has no name or is the last.
next_choice() {
  perl -e 'my @v = map { my ($k) = split /=/, $_, 2; $k =~ s/^\s+|\s+$//g; $k =~ /^0x/i ? hex($k) : $k + 0 }
             grep { /=/ } split /\|/, $ARGV[0];
           for my $i (0 .. $#v - 1) { if ($v[$i] == $ARGV[1]) { print $v[$i + 1]; exit } }' "$1" "$2"
}

# The Tab order: the editor's own, or the default one.
order=$(xdrive_spd_text "$description" TabOrder)
if [ -z "$order" ]; then
  for n in $(seq 1 40); do [ -n "$(value_of "TextHeight$n")" ] && order+=" Text$n"; done
  [ -n "$(value_of ComboWidth)" ] && order+=" Combo"
  for n in $(seq 1 30); do [ -n "$(value_of "CheckHeight$n")" ] && order+=" Check$n"; done
  for n in $(seq 1 10); do [ -n "$(value_of "CommandHeight$n")" ] && order+=" Command$n"; done
fi
# shellcheck disable=SC2206 # the names are words
stops=($order)

if [ "$config" = wine ]; then
  WINE_GUI_DESKTOP=none "$here/../support/wine-gui.sh" "$work/wine" --start || fail "wine did not start"
  while IFS='=' read -r name value; do export "$name=$value"; done < <("$here/../support/wine-gui.sh" "$work/wine" --env)
  XVFB_PID=$(cat "$work/wine/xvfb.pid")
  # Wine's edit boxes do not take Ctrl+A.
  XDRIVE_SELECT_ALL="End shift+Home"
  wine "$editor" "$(winepath -w "$save")" >"$work/editor.log" 2>&1 &
else
  xdrive_start_xvfb
  unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
  "$editor" "$save" >"$work/editor.log" 2>&1 &
fi
editor_pid=$!
win=$(xdrive_wait_window "game\\.sav") || fail "the editor's window did not come up with the save"
xdrive_focus "$win" || fail "the window did not get the keyboard"

declare -A edited=()
fields=0 picked="" readonly=""
for i in "${!stops[@]}"; do
  stop=${stops[$i]}
  [ "$i" -gt 0 ] && xdotool key Tab
  case $stop in
    Text*) ;;
    *) continue ;;  # a check box, the record selector or a button: nothing to read
  esac
  n=${stop#Text}
  kind=$(value_of "TextKind$n")
  if [ -n "$(value_of "TextChoices$n")" ]; then
    # A list of names has no text to copy (and End would pick its last name).
    fields=$((fields + 1))
    [ -n "$picked" ] && continue
    old=$(field_text "$n" "$save")
    next=$(next_choice "$(value_of "TextChoices$n")" "$old")
    [ -n "$next" ] || continue
    xdotool key Down
    put_hex "$work/expected.sav" $((16#$(value_of "TextAddr$n"))) "$(le_hex "$next" "$(width_of "$kind")")"
    picked="$n:$old->$next"
    continue
  fi
  want=$(field_text "$n" "$save")
  got=$(xdrive_wait_focused_text "$want") || fail "Tab stop $((i + 1)) ($stop) shows '$got', expected '$want'"
  fields=$((fields + 1))
  if [ "$(value_of "TextReadOnly$n")" = 1 ]; then
    # Selectable and copyable (read above), but typing changes nothing.
    xdotool type --delay 5 "1"
    got=$(xdrive_wait_focused_text "$want") || fail "read-only field $n shows '$got' after typing, expected '$want'"
    readonly+=" $n"
    continue
  fi
  slot="$kind:$(value_of "TextK$n")"
  [ -n "${edited[$slot]:-}" ] && continue
  new_value "$n"
  # shellcheck disable=SC2086 # the keys are words
  xdotool key --clearmodifiers $XDRIVE_SELECT_ALL
  xdotool type --delay 5 "$new_text"
  got=$(xdrive_wait_focused_text "$new_text") || fail "field $n shows '$got' after typing $new_text"
  put_hex "$work/expected.sav" $((16#$(value_of "TextAddr$n"))) "$new_hex"
  edited[$slot]="$n:$new_text"
done
[ "$fields" -eq "$(grep -ci '^textheight' "$description")" ] || fail "Tab reached $fields fields of $(grep -ci '^textheight' "$description")"
# Round again to the first stop.
xdotool key Tab
case ${stops[0]} in
  Text*) want=$(field_text "${stops[0]#Text}" "$work/expected.sav")
    got=$(xdrive_wait_focused_text "$want") || fail "Tab after the last stop shows '$got', expected the first field's '$want'" ;;
esac
xdrive_screenshot "$shots/e2e-every-field${variant}-before-save.png"

for n in $(seq 1 10); do [ "$(value_of "CommandChooseType$n")" = 1 ] && break; done
# shellcheck disable=SC2046 # the place is four words
xdrive_click_twips "$win" $(place_of Command "$n")
checksum_matches() { "$pack" check "$description" --save "$save" 2>/dev/null | grep -q "stored crc32 matches"; }
saved() { ! cmp -s "$save" "$work/before.sav" && checksum_matches; }
xdrive_until saved || fail "SAVE did not write the edits with their checksum"
# The record list names the records from the save: a renamed one shows its new name.
xdrive_screenshot "$shots/e2e-every-field${variant}-after-save.png"

# Every byte as expected, but the checksum's, which check found right.
{ cmp -l "$work/expected.sav" "$save" || true; } | while read -r at _ _; do
  [ "$at" -gt "$sum_at" ] && [ "$at" -le $((sum_at + 4)) ] || fail "byte $((at - 1)) of the save is not what the edits make it"
done || exit 1
[ "$(stat -c %s "$save")" = "$(stat -c %s "$work/before.sav")" ] || fail "the save file changed its length"
echo "e2e every field ($config): $fields fields in Tab order showed the save; edits saved with the checksum right: ${edited[*]};" \
  "picked from a list: ${picked:-none}; read-only, kept:${readonly:- none}"
