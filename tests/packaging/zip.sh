#!/usr/bin/env bash
# Makes the Windows .zip from the build and uses it as a Windows user would:
# both programs and the README in its top folder, and the tool, unpacked
# anywhere, building an editor on the program beside it.
# Usage: zip.sh BUILD DESCRIPTION EMULATOR...
set -euo pipefail
build=$1 description=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*" >&2; exit 1; }
(cd "$scratch" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
zip=$(ls "$scratch"/out/savepane-*.zip)
top=$(basename "$zip" .zip)

listed=$(cd "$scratch" && cmake -E tar tf "$zip" | sort)
expected=$(printf '%s\n' "$top/README.md" "$top/savepane-pack.exe" "$top/savepane.exe")
[ "$listed" = "$expected" ] || fail "the zip holds
$listed
instead of
$expected"

(cd "$scratch" && cmake -E tar xf "$zip")
cp "$description" "$scratch/demo.spd"
cd "$scratch"
"$@" "$top/savepane-pack.exe" build demo.spd -o editor.exe >/dev/null
shown=$("$@" "$top/savepane-pack.exe" show editor.exe | tr -d '\r')
grep -qx "  savepane [0-9.]*" <<<"$shown" || fail "the editor is not on the zip's program: $shown"
echo "$(basename "$zip"): ok"
