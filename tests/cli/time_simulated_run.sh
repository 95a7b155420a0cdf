#!/usr/bin/env bash
# Times whole simulated updates of ordwell-cli against the goal of 2 s of
# wall time for `ordwell-cli --simulate --fast`, and prints the ratio.
# Usage: time_simulated_run.sh CLI [RUNS]
set -euo pipefail
cli=$1
runs=${2:-5}
times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$cli" --simulate --fast > /dev/null
  times+=($(( $(date +%s%N) - start )))
done
printf '%s\n' "${times[@]}" | awk -v runs="$runs" '
  NR == 1 || $1 < best { best = $1 }
  END {
    printf "ordwell-cli --simulate --fast: best of %d runs %.3f s, goal 2 s, ratio %.3f\n",
           runs, best / 1e9, best / 2e9
  }'
