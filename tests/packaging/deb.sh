#!/usr/bin/env bash
# Makes the .deb from the build and checks it as Debian would (lintian, no
# error or warning; an optimised build also fully hardened), what it carries
# and depends on, its description, and that the stripped program image it
# installs still makes an editor that opens its window on a save file.
set -euo pipefail
build=$1
appstream_id=$(sed -n 's/^SAVEPANE_APPSTREAM_ID:STRING=//p' "$build/CMakeCache.txt")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/xdrive.sh"
scratch=$(mktemp -d)
cleanup() {
  [ -n "${editor_pid:-}" ] && kill "$editor_pid" 2>/dev/null || true
  xdrive_stop_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/savepane_*.deb)

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/savepane-pack ./usr/lib/savepane/savepane ./usr/share/savepane/demo/demo.toml \
         ./usr/share/savepane/demo/demo.spd \
         ./usr/share/man/man1/savepane.1.gz ./usr/share/man/man1/savepane-pack.1.gz \
         ./usr/share/doc/savepane/copyright ./usr/share/doc/savepane/changelog.gz \
         ./usr/share/metainfo/$appstream_id.metainfo.xml; do
  grep -q " $f\$" <<<"$contents" || fail "not in the package: $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
# From dpkg-shlibdeps: Qt's libraries with their versions, and the C++ runtime.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-wqy-microhei; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# The maintainer the build was given names the package and its changelog.
maintainer=$(sed -n 's/^SAVEPANE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer is not $maintainer"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/savepane/changelog.gz | gzip -d | grep -q "^ -- $maintainer  " ||
  fail "the changelog is not signed by $maintainer"
# The long description: lines of text, each after one space.
description=$(dpkg-deb -f "$deb" Description | tail -n +2)
grep -qv '^ [[:alnum:]]' <<<"$description" && fail "a description line is not text after one space:
$description"
grep -q "payload behind it that describes its window" <<<"$(tr -d '\n' <<<"$description" | tr -s ' ')" ||
  fail "the description lost its words: $description"

# No lintian error or warning; of the informational tags, an optimised build
# must have none about hardening.
command -v lintian >/dev/null || fail "no lintian (scripts/setup.sh installs it)"
tags=$(lintian --pedantic --info --tag-display-limit 0 --fail-on error,warning "$deb" 2>/dev/null) ||
  fail "lintian: $tags"
if grep -qE '^CMAKE_BUILD_TYPE:STRING=(Release|RelWithDebInfo|MinSizeRel)$' "$build/CMakeCache.txt"; then
  ! grep -E ': hardening-' <<<"$tags" || fail "lintian: not hardened"
fi

# The packaged tool, without --program, builds on the packaged image.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
export ASAN_OPTIONS=detect_leaks=0
"$root/usr/bin/savepane-pack" build "$root/usr/share/savepane/demo/demo.spd" -o "$scratch/editor" >/dev/null
cp "$root/usr/share/savepane/demo/demo.sav" "$scratch/game.sav"
xdrive_start_xvfb
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME
"$scratch/editor" "$scratch/game.sav" >"$scratch/editor.log" 2>&1 &
editor_pid=$!
# The caption is the payload's, the file the one given.
caption=$(xdrive_spd_text "$root/usr/share/savepane/demo/demo.spd" Caption)
xdrive_wait_window "^${caption}.*game\\.sav" >/dev/null ||
  fail "the editor on the packaged program image showed no window: $(cat "$scratch/editor.log")"
echo "$(basename "$deb"): ok"
