#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds everything once and runs every test, the
# smoke tests of the real program included (windows on the offscreen
# platform, or on a virtual X display). The sanitized build, the fuzz targets
# and the runs of every unit in one process in reverse order (label "ci")
# are CI's: see .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2 -LE ci
