#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The power curve of 120 points by size (d = 0.5, 5 % two-sided, totals 4 to
# 256 in two equal groups, as the planning window draws it) beside R's pwr
# computing the same 120 powers in one vectorised pwr.t.test, in one run:
#   bench/power_curve_vs_pwr.sh [build/bench] [repetitions]
# VIMRA_BUILD names the build (its bench/ folder is used) and
# VIMRA_BENCH_ONCE=1 asks for the fewest repetitions (the test command's).
# Prints "name: value" lines (microseconds of processor time a curve, and
# their ratio: on a busy machine the wall time counts the others' work);
# fails when either side fails or gives no figure. The comparison needs
# Rscript with pwr (Debian's r-cran-pwr); the tests do not install R, so
# without it only this program's figure is given, and the peer is said to
# be missing.
set -euo pipefail
dir=${1:-${VIMRA_BUILD:-build}/bench}
once=${VIMRA_BENCH_ONCE:-0}
reps=${2:-$([[ $once == 1 ]] && echo 50 || echo 2000)}
rounds=$([[ $once == 1 ]] && echo 1 || echo 5)
min_time=$([[ $once == 1 ]] && echo 0.01 || echo 0.2)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$dir/bench_plan" --benchmark_filter='^CurveBySize/d05$' --benchmark_min_time="$min_time" \
  --benchmark_format=json >"$out/vimra.json"
vimra=$(/usr/bin/python3 -c '
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
t = runs[0]["cpu_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[runs[0]["time_unit"]]
print(f"{t:.3f}")' "$out/vimra.json")

if ! Rscript --vanilla -e 'suppressPackageStartupMessages(library(pwr))' >/dev/null 2>&1; then
  echo "vimra power curve 120 points (us): $vimra"
  echo "power_curve_vs_pwr: R's pwr is not installed (r-cran-pwr); no comparison" >&2
  exit 0
fi
pwr=$(Rscript --vanilla - "$reps" "$rounds" <<'R'
suppressPackageStartupMessages(library(pwr))
args <- as.integer(commandArgs(trailingOnly = TRUE))
reps <- args[1]
# Per group, as pwr counts: half of each total.
n <- seq(4, 256, length.out = 120) / 2
curve <- function() pwr.t.test(n = n, d = 0.5, sig.level = 0.05)$power
stopifnot(length(curve()) == 120, all(is.finite(curve())))
invisible(curve())  # warm
best <- Inf
for (round in seq_len(args[2])) {
  used <- system.time(for (i in seq_len(reps)) curve())
  t <- used[["user.self"]] + used[["sys.self"]]
  best <- min(best, t)
}
cat(sprintf("%.3f\n", best / reps * 1e6))
R
)

ratio=$(/usr/bin/python3 -c 'import sys; v, p = map(float, sys.argv[1:]); assert v > 0 and p > 0; print(f"{v / p:.3f}")' "$vimra" "$pwr")
echo "vimra power curve 120 points (us): $vimra"
echo "pwr vectorised 120 points (us): $pwr"
echo "vimra / pwr: $ratio"
