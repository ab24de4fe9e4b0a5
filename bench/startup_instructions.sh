#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions from the start of the process to the idle event loop, of the
# program (startup_program) and of a plain form of the same widgets from the
# same .ui files (startup_plain_form), counted by callgrind, and their ratio;
# also the plain form with the designed fonts, the work the program leaves
# for the idle event loop, and the median wall time of each over a number
# of interleaved runs:
#   bench/startup_instructions.sh [build/bench] [runs]
# Offscreen unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
dir=${1:-build/bench}
runs=${2:-21}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count() {
  valgrind --tool=callgrind --callgrind-out-file="$out/count" "$dir/$1" "${@:2}" >/dev/null 2>&1
  sed -n 's/^totals: *//p' "$out/count"
}

program=$(count startup_program)
plain=$(count startup_plain_form)
fonts=$(count startup_plain_form --design-fonts)
prepared=$(count startup_program --prepared)
ratio() { echo "$1 / $2" | bc -l; }
printf 'instructions to the idle event loop\n'
printf '  program                      %12d\n' "$program"
printf '  plain form                   %12d   program / plain form %6.3f\n' "$plain" "$(ratio "$program" "$plain")"
printf '  plain form, designed fonts   %12d   program / this       %6.3f\n' "$fonts" "$(ratio "$program" "$fonts")"
printf '  program, then idle work done %12d   (idle work %d)\n' "$prepared" $((prepared - program))

# Wall time: each run in turn, so that the machine's load falls on all alike.
for ((i = 0; i < runs; i++)); do
  for p in startup_program startup_plain_form; do
    start=$(date +%s%N)
    "$dir/$p" >/dev/null 2>&1
    echo $(($(date +%s%N) - start)) >>"$out/$p.ns"
  done
done
median() { sort -n "$1" | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)] / 1e6}'; }
wall_program=$(median "$out/startup_program.ns")
wall_plain=$(median "$out/startup_plain_form.ns")
printf 'wall time, median of %d\n' "$runs"
printf '  program     %8.1f ms\n  plain form  %8.1f ms   ratio %6.3f\n' "$wall_program" "$wall_plain" \
  "$(ratio "$wall_program" "$wall_plain")"
