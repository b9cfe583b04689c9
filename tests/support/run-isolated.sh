#!/usr/bin/env bash
# Runs one test process with a home, configuration, cache, data, runtime and
# temporary folder of its own, made empty for it and removed after it, so no
# test reads or writes the user's files (Qt's dialogs keep their history and
# custom colours in the user's configuration) and no two tests share state.
# Usage: run-isolated.sh PROGRAM [ARGUMENT...]
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/savepane-run.XXXXXX") || exit 1
cleanup() { rm -rf "$root"; }
trap cleanup EXIT
mkdir "$root/home" "$root/config" "$root/cache" "$root/data" "$root/state" "$root/runtime" "$root/tmp" || exit 1
chmod 0700 "$root/runtime"
# Passable for others (not readable), so a test that drops root to check
# permissions still reaches the files it made in its own folder.
chmod 0711 "$root"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_CACHE_HOME="$root/cache" \
  XDG_DATA_HOME="$root/data" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp"
# The desktop of whoever runs the tests stays out: no window on their screen,
# no session bus, no desktop settings. The end-to-end test brings its own X.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER XDG_SESSION_ID \
  XDG_CURRENT_DESKTOP DESKTOP_SESSION

# Not exec: the folder goes once the test is done. A stop request from
# CTest (on a timeout) is passed on to the test.
"$@" &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM INT
while :; do
  wait "$child"
  status=$?
  # wait returns early (above 128) when a trapped signal arrives.
  kill -0 "$child" 2>/dev/null || break
done
exit "$status"
