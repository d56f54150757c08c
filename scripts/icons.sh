#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the PNG icons from the SVG, and packs them into the icon of the
# Windows program (morvel.ico). They are kept in git, so the build needs no
# SVG renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v rsvg-convert >/dev/null || ! command -v icotool >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends librsvg2-bin icoutils
fi
svg=data/icons/org.example.morvel.svg
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "data/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "data/icons/${size}x${size}/org.example.morvel.png"
done
# The largest as PNG inside the icon, as Windows takes it.
icotool -c -o data/icons/morvel.ico data/icons/{16x16,24x24,32x32,48x48,64x64}/org.example.morvel.png \
  -r data/icons/256x256/org.example.morvel.png
