#!/usr/bin/env bash
# Installs what building, running and testing savepane needs on Debian 12.
# Safe to run again: it only installs packages that are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-arphic-uming fonts-wqy-microhei fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth xdotool x11-utils xclip imagemagick
  # The end-to-end test's own session manager (the X session protocol).
  libsm-dev libice-dev
  qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream man-db groff-base bsdextrautils
  # tests/packaging: the .deb checked as Debian checks packages.
  lintian
  time
  # savepane-pack reads structure descriptions (TOML) with toml++, header-only
  # so that the Windows build of the tool uses the same headers.
  libtomlplusplus-dev
  # bench/ratios.sh: instruction counts and the save's system calls.
  valgrind strace bc
  # The Windows build: a mingw-w64 cross compiler, GoogleTest's sources to build
  # with it, and wine to run the result (the X libraries wine loads at run time
  # are only recommended by its packages).
  g++-mingw-w64-x86-64-posix googletest
  wine wine64 fonts-wine
  libxrender1 libxrandr2 libxi6 libxcursor1 libxcomposite1 libxinerama1 libxfixes3 libxxf86vm1
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: these packages are missing and installing them needs root: run this as root, or install sudo" >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
