#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target from its seed corpus in fuzz/corpus for the given
# number of seconds each (default 600), as many at a time as there are cores.
# New inputs collect in build-asan/fuzz/work/<target> (or MORVEL_FUZZ_WORK)
# and are used again by the next run; a finding is saved in
# build-asan/fuzz/findings/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
targets=(recordreader fields recordfilter loglist eqsl qslcard adifrecords qslledger dxccmatrix cardwish qslfiles countryfile addressbook)

if [ -z "${MORVEL_FUZZ_BUILT:-}" ]; then
  scripts/setup.sh
  scripts/asan-build.sh $(printf -- '--target fuzz_%s ' "${targets[@]}")
fi
out=build-asan/fuzz
work=${MORVEL_FUZZ_WORK:-$out/work}
mkdir -p "$out/findings" "$out/logs"

run() {
  mkdir -p "$work/$1"
  "$out/fuzz_$1" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -dict=fuzz/adif.dict -artifact_prefix="$out/findings/$1-" "$work/$1" "fuzz/corpus/$1" >"$out/logs/$1.log" 2>&1
}

jobs=$(nproc)
status=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  pids=()
  for target in "${targets[@]:i:jobs}"; do
    run "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
done

for target in "${targets[@]}"; do
  log="$out/logs/$target.log"
  if done_line=$(grep -m1 '^Done ' "$log"); then
    echo "fuzz_$target: ${done_line#Done }, no finding"
  else
    echo "fuzz_$target: FINDING (input saved in $out/findings/):"
    grep -E -A30 'ERROR|differs' "$log" | head -40
  fi
done
exit $status
