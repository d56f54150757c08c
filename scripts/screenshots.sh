#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures of the windows (docs/*.png) from a real
# logbook download, by default the QRZ download among the shared fixtures.
# The tool replaces personal fields with made-up values before the windows
# show them. Usage: scripts/screenshots.sh [DOWNLOAD.adi]
set -euo pipefail
cd "$(dirname "$0")/.."
download=${1:-../shared/fixtures/real/qrz_m0nom_p.204681.20210116183312.adi}
scripts/setup.sh --program fonts-dejavu-core
cmake --build build --target morvel_screenshots
mkdir -p docs
# The DXCC window opens as large as its table needs, within the screen; the
# offscreen platform's screen of 800 x 600 would cut its bands off.
screen=$(mktemp)
trap 'rm -f "$screen"' EXIT
echo '{"screens": [{"name": "shots", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96}]}' >"$screen"
QT_QPA_PLATFORM="offscreen:configfile=$screen" build/tools/morvel_screenshots "$download" docs
echo "written: docs/main-window.png docs/qsl-window.png docs/dxcc-window.png docs/cards-window.png"
