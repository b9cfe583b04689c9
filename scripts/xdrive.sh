# Helpers for driving a finished editor in a real X session: start a
# private Xvfb, find the editor's window, click at places given in twips the
# way the payload gives them, read a field's text through the clipboard,
# take screenshots. Sourced by the demo script and the end-to-end test.
#
# Every step that waits, waits for a state (a window mapped or gone, the
# keyboard focus, a field's text) and gives up at a deadline; nothing here
# sleeps a fixed time in the hope that the program has caught up.

XDRIVE_TWIPS_PER_PIXEL=15
# Window titles and typed texts are UTF-8; the X tools read and write them in
# the locale's character set, which without a locale (C) has no CJK.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  export LC_ALL=C.UTF-8
fi
# Seconds any one state may take to arrive: generous, since a loaded machine
# running a sanitized build is slow, and a state that does arrive ends the
# wait at once.
XDRIVE_DEADLINE=${XDRIVE_DEADLINE:-30}

# Runs a command until it succeeds or the deadline passes.
xdrive_until() {
  local end=$((SECONDS + XDRIVE_DEADLINE))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}

# X servers starting and stopping at the same moment trip over each other:
# one that is going away removes the socket file of its display after
# giving up the display's lock, and a server that has just taken that
# display is left without a socket no client can find. Our servers start and
# stop one at a time, under a lock shared by every run on this machine.
XDRIVE_XVFB_LOCK=/tmp/xdrive-xvfb.lock
_xdrive_xvfb_locked() {
  local status
  # Another user's lock file that we may not open: go on without the lock.
  # The braces keep the 2>/dev/null to this one open: on a bare exec it would
  # silence the shell's own error output from here on.
  if { exec {XDRIVE_LOCK_FD}>>"$XDRIVE_XVFB_LOCK"; } 2>/dev/null; then
    chmod a+rw "$XDRIVE_XVFB_LOCK" 2>/dev/null || true
    flock -w "$XDRIVE_DEADLINE" "$XDRIVE_LOCK_FD" || { exec {XDRIVE_LOCK_FD}>&-; return 1; }
  else
    exec {XDRIVE_LOCK_FD}</dev/null
  fi
  "$@"
  status=$?
  exec {XDRIVE_LOCK_FD}>&-
  return "$status"
}

# Starts Xvfb on a display it picks itself and exports DISPLAY. Sets
# XVFB_PID. Xvfb writes the display's number once it accepts clients, so no
# other server can be mistaken for ours.
_xdrive_start_xvfb() {
  local fifo display=""
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/xdrive-display.XXXXXX")
  mkfifo "$fifo" || return 1
  # A display number of its own, picked at random far above the ones desktops
  # and other tools take first (:0, :1, ...): servers that are not ours, and
  # do not keep to the lock, then never share a display with ours. Xvfb
  # writes the number once it accepts clients, and ends at once when the
  # display is taken, so the next number is tried.
  local tries
  for tries in 1 2 3 4 5 6 7 8 9 10; do
    local want=$((200 + RANDOM % 700))
    # Not holding the lock: it is for starting, not for the server's life.
    # -noreset: by default the server resets when its last client leaves
    # (the readiness check below is one), and a client connecting during
    # that reset is turned away.
    Xvfb ":$want" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 {XDRIVE_LOCK_FD}>&- &
    XVFB_PID=$!
    display=""
    read -r -t "$XDRIVE_DEADLINE" display <"$fifo" || true
    [ -n "$display" ] && break
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null || true
  done
  rm -f "$fifo"
  [ -n "$display" ] || return 1
  export DISPLAY=":${display}"
  # And a client gets in.
  xdrive_until xdpyinfo >/dev/null 2>&1
}
xdrive_start_xvfb() {
  _xdrive_xvfb_locked _xdrive_start_xvfb && return 0
  echo "xdrive: could not start Xvfb" >&2
  return 1
}

_xdrive_stop_xvfb() {
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null || true
}
xdrive_stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] || return 0
  _xdrive_xvfb_locked _xdrive_stop_xvfb || _xdrive_stop_xvfb
  XVFB_PID=""
}

# The first visible window whose title matches (a regular expression).
xdrive_find_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# Waits for a window whose title matches and prints its id.
xdrive_wait_window() {
  local name=$1 id=""
  _xdrive_found() { id=$(xdrive_find_window "$name"); [ -n "$id" ]; }
  if xdrive_until _xdrive_found; then echo "$id"; return 0; fi
  echo "xdrive: no window named '$name'" >&2
  return 1
}

# Waits until a visible window with exactly this title is there (or, with
# "gone", until none is).
xdrive_wait_title() {
  local name=$1 want=${2:-there}
  _xdrive_title() {
    local id
    id=$(xdrive_find_window "^${name}\$")
    if [ "$want" = there ]; then [ -n "$id" ]; else [ -z "$id" ]; fi
  }
  xdrive_until _xdrive_title && return 0
  echo "xdrive: window '$name' did not become $want" >&2
  return 1
}

# Waits until this window holds the X input focus: keys typed now go to it,
# and the program has been told that it is the active window.
xdrive_wait_focus() {
  local win=$1
  _xdrive_focused() { [ "$(xdotool getwindowfocus -f 2>/dev/null)" = "$win" ]; }
  xdrive_until _xdrive_focused && return 0
  echo "xdrive: window $win did not get the keyboard" >&2
  return 1
}

# Gives a window the keyboard focus, as a window manager does with a new
# window, and waits until it has it. Without a window manager nothing
# activates a window before its first click, and a click handler that wants
# an active window (the one that owns a dialog) could run before the
# activation the click itself asks for has come back from the X server.
xdrive_focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdrive_wait_focus "$1"
}

# Clicks the centre of a rectangle given in twips relative to the client area.
xdrive_click_twips() {
  local win=$1 left=$2 top=$3 width=$4 height=$5
  local x=$(((left + width / 2) / XDRIVE_TWIPS_PER_PIXEL)) y=$(((top + height / 2) / XDRIVE_TWIPS_PER_PIXEL))
  xdotool mousemove --window "$win" "$x" "$y" click 1
}

# The keys that select an edit box's whole text.
XDRIVE_SELECT_ALL=${XDRIVE_SELECT_ALL:-ctrl+a}

# The clipboard's text; empty when nobody offers one.
xdrive_clipboard() { xclip -o -selection clipboard 2>/dev/null || true; }

# Empties the clipboard, so that a copy that has not happened yet cannot be
# mistaken for one that has. xclip serves the empty text until the editor
# takes the clipboard over; it ends with the X server at the latest.
xdrive_clear_clipboard() { printf '' | xclip -i -selection clipboard >/dev/null 2>&1; }

# Waits until the edit box with the keyboard holds exactly this text, read
# by selecting it all and copying it; prints what it held last.
xdrive_wait_focused_text() {
  local want=$1 got=""
  _xdrive_text() {
    xdrive_clear_clipboard
    # shellcheck disable=SC2086 # the keys are words
    xdotool key --clearmodifiers $XDRIVE_SELECT_ALL ctrl+c
    got=$(xdrive_clipboard)
    [ "$got" = "$want" ]
  }
  xdrive_until _xdrive_text
  local status=$?
  echo "$got"
  return "$status"
}

# Chooses a file in the open (or save) dialog titled `title`: types the path
# into its name box, waits until the box holds exactly that text, and only
# then accepts. In Qt's dialog, Tab first leaves the box, which closes the
# completer's list if the folder's listing has brought one up (the list would
# swallow the Enter) and puts the keyboard on the dialog's default button.
# With "system" (the system's own dialog under wine) the name box has the
# keyboard as the dialog comes up while the X focus stays on another window,
# and Return alone takes the name.
xdrive_choose_file() {
  local title=$1 path=$2 kind=${3:-qt} dialog got
  dialog=$(xdrive_wait_window "^${title}\$") || return 1
  if [ "$kind" = qt ]; then
    xdrive_wait_focus "$dialog" || return 1
  fi
  xdotool type --delay 5 "$path"
  if ! got=$(xdrive_wait_focused_text "$path"); then
    echo "xdrive: the name box of '$title' holds '$got', not '$path'" >&2
    return 1
  fi
  if [ "$kind" = qt ]; then xdotool key Tab Return; else xdotool key Return; fi
  xdrive_wait_title "$title" gone
}

# Waits until one more visible window of the program (a drop-down list, a
# menu) than `count` is there.
xdrive_visible_count() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | wc -l; }
xdrive_wait_more_windows() {
  local pid=$1 count=$2
  _xdrive_more() { [ "$(xdrive_visible_count "$pid")" -gt "$count" ]; }
  xdrive_until _xdrive_more && return 0
  echo "xdrive: no new window came up" >&2
  return 1
}

xdrive_screenshot() {
  import -window root "$1"
}

# A key's value in a description file ("TextTop1 text "240"" gives 240).
xdrive_spd_value() {
  awk -v k="$2" 'tolower($1) == tolower(k) { gsub(/"/, "", $3); print $3; exit }' "$1"
}

# A text key's whole value in a description file, spaces kept
# (Caption text "星落传说 存档修改" gives 星落传说 存档修改); names in any case.
xdrive_spd_text() {
  awk -v k="$2" 'tolower($1) == tolower(k) { sub(/^[^"]*"/, ""); sub(/"[^"]*$/, ""); print; exit }' "$1"
}

# A control's place in a description file, in twips, as xdrive_click_twips
# takes it: "left top width height" of e.g. Text 8 (TextLeft8, TextTop8 ...).
xdrive_spd_place() {
  local d=$1 kind=$2 n=$3
  echo "$(xdrive_spd_value "$d" "${kind}Left$n") $(xdrive_spd_value "$d" "${kind}Top$n")" \
    "$(xdrive_spd_value "$d" "${kind}Width$n") $(xdrive_spd_value "$d" "${kind}Height$n")"
}

# The unsigned byte at an offset of a file.
xdrive_byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
