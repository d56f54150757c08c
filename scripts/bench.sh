#!/usr/bin/env bash
# Builds the benchmark and measures reading, browsing and writing at 10,000 and 100,000 QSOs,
# and the label sheets of 10,000.
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEL_CMAKE_ARGS="-DMORVEL_BUILD_BENCH=ON" scripts/setup.sh
bench=build/bench/morvel_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The folders the file dialogs remember stay out of the user's settings.
export XDG_CONFIG_HOME=$work/config
$bench generate "$work"
for file in "$work"/log10k_*.adi "$work"/log100k_*.adi; do
  echo "== read $(basename "$file")"
  $bench read "$file"
done
echo "== the plain algorithm at 10k, shuffled"
$bench read "$work/log10k_shuffled.adi" baseline
for mode in quiet every; do
  echo "== read 100k shuffled, progress $mode"
  $bench read "$work/log100k_shuffled.adi" $mode | grep "read,"
done
echo "== browse and write, 100k shuffled"
$bench browse "$work/log100k_shuffled.adi" "$work"
echo "== labels of 10k listed QSOs to PDF: QSO labels, then address labels"
$bench labels "$work/log10k_shuffled.adi" "$work/labels10k.pdf"
$bench labels "$work/log10k_shuffled.adi" "$work/address10k.pdf" address
