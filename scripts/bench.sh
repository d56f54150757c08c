#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmark and measures reading, browsing and writing at 100,000 and
# 1,000,000 QSOs, the label sheets of 10,000, and marking 10,000 QSOs as sent
# and reading a ledger of 100,000. The generated files (about 3 GB, and a text
# list of 1.5 GB) go to a temporary folder that is removed at the end;
# MORVEL_BENCH_DIR names another parent folder for it.
set -euo pipefail
cd "$(dirname "$0")/.."
MORVEL_CMAKE_ARGS="-DMORVEL_BUILD_BENCH=ON" scripts/setup.sh
bench=$PWD/build/bench/morvel_bench
work=$(mktemp -d "${MORVEL_BENCH_DIR:-${TMPDIR:-/tmp}}/morvel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The folders the file dialogs remember stay out of the user's settings.
export XDG_CONFIG_HOME=$work/config

need_gb=6
free_gb=$(df -P -BG "$work" | awk 'NR == 2 { sub("G", "", $4); print $4 }')
if [ "$free_gb" -lt "$need_gb" ]; then
  echo "only ${free_gb} GB free under $work; the benchmark needs ${need_gb} GB" >&2
  exit 1
fi

$bench generate "$work" 10000
$bench generate "$work" 100000
$bench generate "$work" 1000000
$bench station "$work"
# Runs a measurement five times and prints the median of each figure. Each
# run waits for a load below 1.5 first; a figure taken at a higher load in any
# run is marked "busy", and the highest load met is printed.
median5() {
  local runs=$work/runs.txt
  for run in 1 2 3 4 5; do "$@"; done >"$runs"
  awk '{
      busy = 0
      if ($NF == "busy") { busy = 1; NF-- }
      if ($NF ~ /^-?[0-9.]+$/) { value = $NF; unit = ""; NF-- } else { unit = $NF; value = $(NF - 1); NF -= 2 }
      name = $0
      if (!(name in count)) { order[++names] = name; units[name] = unit }
      values[name, ++count[name]] = value
      if (busy) busyName[name] = 1
    }
    END {
      for (i = 1; i <= names; i++) {
        name = order[i]; n = count[name]
        for (a = 1; a <= n; a++) sorted[a] = values[name, a]
        for (a = 1; a <= n; a++) for (b = a + 1; b <= n; b++) if (sorted[b] + 0 < sorted[a] + 0) { t = sorted[a]; sorted[a] = sorted[b]; sorted[b] = t }
        if (name ~ /^load average/) printf "%-40s %12.2f highest of %d\n", name, sorted[n], n
        else printf "%-40s %12.2f %s median of %d%s\n", name, sorted[int((n + 1) / 2)], units[name], n, (name in busyName) ? " busy" : ""
      }
    }' "$runs"
}

# The files just written would otherwise go to disk during the first reads
# and slow them down.
sync
for size in 100k 1000k; do
  for order in ascending descending shuffled contrived; do
    echo "== read $size, $order"
    median5 $bench read "$work/log${size}_$order.adi"
  done
done
echo "== the read as first written down, 10,000 records, shuffled"
$bench read "$work/log10k_shuffled.adi" baseline
$bench read "$work/log10k_shuffled.adi" | grep "read through window"
for mode in quiet every; do
  echo "== read 100k shuffled, progress $mode"
  $bench read "$work/log100k_shuffled.adi" $mode | grep "read,"
done
echo "== browse 1000k shuffled"
$bench browse "$work/log1000k_shuffled.adi"
# A list that is in the order of no key: the same-station groups are put in
# list order by the entries' positions.
echo "== browse 1000k contrived"
$bench browse "$work/log1000k_contrived.adi"
echo "== write 100k shuffled"
$bench write "$work/log100k_shuffled.adi" "$work"
echo "== write 100k contrived"
$bench write "$work/log100k_contrived.adi" "$work"
echo "== write one station with 5,000 QSOs among 20,000"
$bench write "$work/station5000.adi" "$work"
echo "== DXCC matrix of 1000k shuffled, and the DXCC window for 100k"
$bench dxcc "$work/log1000k_shuffled.adi"
$bench dxccwindow "$work/log100k_shuffled.adi"
echo "== labels of 10k listed QSOs to PDF: QSO labels, then address labels"
$bench labels "$work/log10k_shuffled.adi" "$work/labels10k.pdf"
$bench labels "$work/log10k_shuffled.adi" "$work/address10k.pdf" address
echo "== QSL ledger: mark 10k QSOs as sent, read a ledger of 100k records"
$bench ledger "$work"
