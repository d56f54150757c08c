#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the README's picture of a label page, docs/labels.png, from the
# made-up QSOs in docs/label-sample.adi (no real person's data).
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEL_CMAKE_ARGS="-DMORVEL_BUILD_BENCH=ON" scripts/setup.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen build/bench/morvel_bench labels docs/label-sample.adi "$work/labels.pdf" outlines
# The top of the first page at 110 dpi: four rows of Avery L7160.
pdftoppm -png -r 110 -f 1 -l 1 -x 0 -y 0 -W 910 -H 745 -singlefile "$work/labels.pdf" "$work/labels"
cp "$work/labels.png" docs/labels.png
echo "docs/labels.png written"
