#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses it as a user would: the
# layout, the tool building an editor from any folder on the installed program
# image, the manual pages and the metainfo.
set -euo pipefail
build=$1
appstream_id=$(sed -n 's/^SAVEPANE_APPSTREAM_ID:STRING=//p' "$build/CMakeCache.txt")
description=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/savepane-pack lib/savepane/savepane share/savepane/demo/demo.toml share/savepane/demo/demo.spd \
         share/savepane/demo/demo.sav \
         share/man/man1/savepane.1.gz share/man/man1/savepane-pack.1.gz share/doc/savepane/copyright \
         share/metainfo/$appstream_id.metainfo.xml; do
  [ -f "$prefix/$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
[ -x "$prefix/bin/savepane-pack" ] && [ -x "$prefix/lib/savepane/savepane" ]

# From an unrelated folder, without --program: the installed program image.
mkdir "$scratch/work"
cd "$scratch/work"
export ASAN_OPTIONS=detect_leaks=0
# The demo editor is built from its structure file, as the build tree's is.
"$prefix/bin/savepane-pack" build "$prefix/share/savepane/demo/demo.toml" -o editor
shown=$("$prefix/bin/savepane-pack" show editor)
grep -q "^  savepane " <<<"$shown"
"$prefix/bin/savepane-pack" dump editor -o installed.spd >/dev/null
"$build/savepane-pack" dump "$build/demo/savepane-demo" -o built.spd >/dev/null
cmp installed.spd built.spd

# The program image itself carries no payload; the editor is it plus one.
plain=$("$prefix/bin/savepane-pack" show "$prefix/lib/savepane/savepane" 2>&1 || true)
grep -q "plain savepane program" <<<"$plain"

[ "$(MANPATH=$prefix/share/man man -w savepane-pack)" = "$prefix/share/man/man1/savepane-pack.1.gz" ]
page=$(MANWIDTH=100 MANPATH=$prefix/share/man man savepane-pack | col -b)
grep -q "savepane-pack desktop EDITOR" <<<"$page"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$appstream_id.metainfo.xml" >/dev/null
fi
echo "install tree: ok"
