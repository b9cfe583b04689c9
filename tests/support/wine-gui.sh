#!/usr/bin/env bash
# Runs Windows GUI programs under wine on a private Xvfb, for the cross
# build's CTest, the Windows demo and the end-to-end test:
#   wine-gui.sh STATE --start          starts Xvfb and makes a fresh prefix
#   wine-gui.sh STATE --end            ends this prefix's wineserver and the Xvfb
#   wine-gui.sh STATE --env            prints DISPLAY=... and WINEPREFIX=... lines
#   wine-gui.sh STATE --shot FILE      a screenshot of the whole screen
#   wine-gui.sh STATE PROGRAM [ARGS]   runs PROGRAM there (a test suite's
#                                      listing also before --start)
# STATE is a folder of the build's own; it holds the prefix, the display's
# number and the server's process id. The prefix is made anew at every start
# (wineboot takes a few seconds), so nothing a dialog remembers (the last
# folder, a file list) carries from one run to the next. Every program of the
# prefix shows inside one virtual desktop, where wine draws the frames and
# title bars itself, as Windows does, since Xvfb has no window manager.
set -euo pipefail

state=$(realpath -m "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
# The X server's start and stop, and a UTF-8 locale for what is typed.
# shellcheck source=../../scripts/xdrive.sh
source "$here/../../scripts/xdrive.sh"

export WINEPREFIX=$state/prefix
export WINEARCH=win64
export WINEDEBUG=-all
# No .NET runtime or HTML engine to offer to download; no menu entries made
# in the caller's home.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The size of the virtual desktop, and of the Xvfb screen around it; "none"
# for no desktop, where each top-level window is an X window of its own (the
# end-to-end test finds and drives them as it does the Linux editor's).
desktop=${WINE_GUI_DESKTOP:-1024x768}

with_display() {
  [ -f "$state/display" ] || { echo "wine-gui: no X server; run '$0 $state --start' first" >&2; exit 1; }
  DISPLAY=$(cat "$state/display")
  export DISPLAY
}

stop_server() {
  if [ -f "$state/xvfb.pid" ]; then
    XVFB_PID=$(cat "$state/xvfb.pid")
    # Only the server this state started: the id must still be an Xvfb.
    if [ "$(ps -o comm= -p "$XVFB_PID" 2>/dev/null)" = Xvfb ]; then
      xdrive_stop_xvfb
    fi
    rm -f "$state/xvfb.pid" "$state/display"
  fi
}

case "${1:-}" in
  --start)
    mkdir -p "$state"
    # What a run that was cut short left behind.
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    stop_server
    rm -rf "$WINEPREFIX"
    xdrive_start_xvfb
    echo "$DISPLAY" >"$state/display"
    echo "$XVFB_PID" >"$state/xvfb.pid"
    if ! wineboot -i >"$state/wineboot.log" 2>&1; then
      echo "wine-gui: making the wine prefix failed:" >&2
      cat "$state/wineboot.log" >&2
      stop_server
      exit 1
    fi
    # The faces payloads name and the CJK face for the system's own
    # captions and dialogs; unless there is none, the one virtual desktop.
    cat >"$state/settings.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"新宋体"="WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
"Tahoma"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
"Microsoft Sans Serif"=hex(7):77,00,71,00,79,00,2d,00,6d,00,69,00,63,00,72,00,6f,00,68,00,65,00,69,00,2e,00,74,00,74,00,63,00,2c,00,57,00,65,00,6e,00,51,00,75,00,61,00,6e,00,59,00,69,00,20,00,4d,00,69,00,63,00,72,00,6f,00,20,00,48,00,65,00,69,00,00,00,00,00
EOF
    if [ "$desktop" != none ]; then
      cat >>"$state/settings.reg" <<EOF

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]
"Default"="$desktop"
EOF
    fi
    # regedit reads a REGEDIT4 file in the ANSI code page; the face names
    # above are UTF-8, so the file goes in as UTF-16 with its mark.
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE <(sed 's/^REGEDIT4$/Windows Registry Editor Version 5.00/' "$state/settings.reg")
    } >"$state/settings-utf16.reg"
    wine regedit /S "$(winepath -w "$state/settings-utf16.reg" 2>/dev/null)" >>"$state/wineboot.log" 2>&1
    # Settings take effect for the processes the server starts from now on.
    wineserver -w
    ;;
  --end)
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    stop_server
    ;;
  --env)
    with_display
    echo "DISPLAY=$DISPLAY"
    echo "WINEPREFIX=$WINEPREFIX"
    ;;
  --shot)
    with_display
    import -window root "$2"
    ;;
  *)
    # CTest lists a suite's cases before any fixture has started the X
    # server; listing needs no display, so it runs as a console program in
    # a prefix of its own beside this one (made on first use).
    if [ "${2:-}" = --gtest_list_tests ] && [ ! -f "$state/display" ]; then
      unset DISPLAY
      exec "$here/../../cmake/toolchains/wine-run.sh" "$state-list" "$@"
    fi
    with_display
    exec wine "$@"
    ;;
esac
