# Helpers for driving a finished editor in a real X session: start a
# private Xvfb, find the editor's window, click at places given in twips the
# way the payload gives them, read a field's text through the clipboard,
# take screenshots. Sourced by the demo script and the end-to-end test.

XDRIVE_TWIPS_PER_PIXEL=15

# Starts Xvfb on the first free display and exports DISPLAY. Sets XVFB_PID.
xdrive_start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X${n}-lock" ] && continue
    Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":${n}"
    local i
    for i in $(seq 1 100); do
      if xdpyinfo >/dev/null 2>&1; then return 0; fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
  done
  echo "xdrive: could not start Xvfb" >&2
  return 1
}

xdrive_stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null || true
}

# Waits for a window whose title matches and prints its id.
xdrive_wait_window() {
  local name=$1 i id
  for i in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.1
  done
  echo "xdrive: no window named '$name'" >&2
  return 1
}

# Waits until a visible window with this title is there (or, with "gone",
# until none is).
xdrive_wait_title() {
  local name=$1 want=${2:-there} i
  for i in $(seq 1 150); do
    if xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1; then
      [ "$want" = there ] && return 0
    else
      [ "$want" = gone ] && return 0
    fi
    sleep 0.1
  done
  echo "xdrive: window '$name' did not become $want" >&2
  return 1
}

# Clicks the centre of a rectangle given in twips relative to the client area.
xdrive_click_twips() {
  local win=$1 left=$2 top=$3 width=$4 height=$5
  local x=$(((left + width / 2) / XDRIVE_TWIPS_PER_PIXEL)) y=$(((top + height / 2) / XDRIVE_TWIPS_PER_PIXEL))
  xdotool mousemove --window "$win" "$x" "$y" sleep 0.1 click 1
}

# The text of the edit box with focus, copied through the clipboard.
xdrive_copy_focused_text() {
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.2
  xclip -o -selection clipboard 2>/dev/null || true
}

xdrive_screenshot() {
  import -window root "$1"
}

# A key's value in a description file ("TextTop1 text "240"" gives 240).
xdrive_spd_value() {
  awk -v k="$2" '$1 == k { gsub(/"/, "", $3); print $3; exit }' "$1"
}
