#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Morvel, its tests and the fuzz targets once more into build-asan/,
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer. Arguments go
# to "cmake --build" (e.g. --target fuzz_loglist).
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1 keeps the sanitized build quick to compile and to run.
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" -DMORVEL_SANITIZE=ON -DMORVEL_FUZZ=ON >/dev/null
cmake --build build-asan "$@"
