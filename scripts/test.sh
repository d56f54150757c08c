#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test (windows on the offscreen
# platform); then the same tests once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2

echo "== the tests under AddressSanitizer and UndefinedBehaviorSanitizer"
scripts/asan-build.sh
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j2

echo "== the fuzz targets, 10 seconds each"
# From the seeds alone, so that the time stays the same however long the
# fuzzers ran here before.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MORVEL_FUZZ_BUILT=1 MORVEL_FUZZ_WORK="$work" scripts/fuzz.sh 10
