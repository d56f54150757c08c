#!/usr/bin/env bash
# Installs what is missing on a Debian machine, then builds Morvel into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# fonts-dejavu-core: the labels' face (a plain zero, Cyrillic); poppler-utils:
# the label tests read their PDF back; xvfb and xdotool drive the real program
# in the smoke tests.
packages=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-dejavu-core poppler-utils xvfb xdotool "$@")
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
cmake --build build
