#!/usr/bin/env bash
# One structure file, three builds of its editor on the same program image:
# by the Linux tool, by the same tool seeing no fonts at all, and by the
# Windows tool under wine. The layout comes from a fixed table of widths, so
# all three must be byte for byte the same.
set -euo pipefail
pack=$1 windows_pack=$2 program=$3 structure=$4 wine_run=$5
work=$(mktemp -d)
trap 'rm -rf "$work"; "$wine_run" "$work/../structure-platforms-wine" --end || true' EXIT

"$pack" build "$structure" -o "$work/linux" --program "$program"

# A font configuration that finds no fonts: the machine with other fonts.
printf '<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
  "$work/no-fonts" "$work/cache" >"$work/fonts.conf"
mkdir -p "$work/no-fonts"
FONTCONFIG_FILE="$work/fonts.conf" "$pack" build "$structure" -o "$work/no-fonts-editor" --program "$program"

"$wine_run" "$work/../structure-platforms-wine" "$windows_pack" build "$structure" -o "$work/windows" --program "$program"

cmp "$work/linux" "$work/no-fonts-editor" || { echo "structure-platforms: another set of fonts changed the editor" >&2; exit 1; }
cmp "$work/linux" "$work/windows" || { echo "structure-platforms: the Windows tool built another editor" >&2; exit 1; }
echo "structure-platforms: $(basename "$structure") builds to the same $(stat -c %s "$work/linux") bytes everywhere"
