#!/usr/bin/env bash
# Makes the .deb from the build and checks what it carries and depends on.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/savepane_*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/savepane-pack ./usr/lib/savepane/savepane ./usr/share/savepane/demo/demo.toml \
         ./usr/share/savepane/demo/demo.spd \
         ./usr/share/man/man1/savepane-pack.1 ./usr/share/metainfo/org.savepane.pack.metainfo.xml; do
  grep -q " $f\$" <<<"$contents" || { echo "not in the package: $f" >&2; exit 1; }
done
depends=$(dpkg-deb -f "$deb" Depends)
# From dpkg-shlibdeps: Qt's libraries with their versions, and the C++ runtime.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-wqy-microhei; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends" >&2; exit 1; }
done
echo "$(basename "$deb"): ok"
