#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures of the two windows (docs/*.png) from a real
# logbook download, by default the QRZ download among the shared fixtures.
# The tool replaces personal fields with made-up values before the windows
# show them. Usage: scripts/screenshots.sh [DOWNLOAD.adi]
set -euo pipefail
cd "$(dirname "$0")/.."
download=${1:-../shared/fixtures/real/qrz_m0nom_p.204681.20210116183312.adi}
scripts/setup.sh --program fonts-dejavu-core
cmake --build build --target morvel_screenshots
mkdir -p docs
QT_QPA_PLATFORM=offscreen build/tools/morvel_screenshots "$download" docs
echo "written: docs/main-window.png docs/qsl-window.png"
