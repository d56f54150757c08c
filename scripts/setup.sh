#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing on a Debian machine, then builds Morvel into build/.
# With --program first, only the program itself is built (no tests) and the
# test tools are not installed; further arguments name more packages.
set -euo pipefail
cd "$(dirname "$0")/.."

program_only=false
if [ "${1:-}" = --program ]; then
  program_only=true
  shift
fi

# fonts-dejavu-core: the labels' face (a plain zero, Cyrillic); hamradio-files:
# the country file of the field (cty.csv), which places calls in DXCC entities;
# qtkeychain-qt6-dev: the callbook password in the desktop's keyring.
packages=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-dejavu-core hamradio-files qtkeychain-qt6-dev)
# The install test checks the desktop entry and the metainfo with these, and
# makes the Debian package with dpkg-shlibdeps.
# poppler-utils: the label tests read their PDF back; xvfb and xdotool drive
# the real program in the smoke tests; openbox frames its windows as a
# desktop's window manager does, and x11-utils (xprop, xwininfo) reads the
# frames back from the X server; clang and its run-time libraries build the
# sanitized tests and the fuzz targets.
$program_only || packages+=(desktop-file-utils appstream dpkg-dev poppler-utils xvfb xdotool openbox x11-utils clang
                            libclang-rt-dev)
packages+=("$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${MORVEL_CMAKE_ARGS:-}
if $program_only; then
  cmake --build build --target morvel
else
  cmake --build build
fi
