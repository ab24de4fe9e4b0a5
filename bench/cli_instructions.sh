#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What one call of the command line costs as a whole process, the loader
# included: the instructions callgrind counts from exec to exit of
# "Vimra2 plan" and of "Vimra2 meta" on a file of 10 studies, and the median
# wall time of each over a number of runs; and what the command adds to the
# window's start-up, counted up to its exec of a stand-in window program:
#   bench/cli_instructions.sh [PROGRAM] [runs]
# PROGRAM is build/Vimra2 by default; runs 1 counts and times each call once.
# The figures come on lines "name: value"; the exit status is non-zero when
# a call fails or a figure cannot be had.
set -euo pipefail
program=${1:-build/Vimra2}
runs=${2:-21}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
[[ -x $program ]] || { echo "cli_instructions: no program at $program" >&2; exit 1; }

# Ten studies, two groups each, in the file format "Vimra2 meta" reads.
{
  echo 'study;n1;m1;sd1;n2;m2;sd2'
  for i in 1 2 3 4 5 6 7 8 9 10; do
    echo "S$i;$((20 + i));$((50 + i)),5;$((9 + i % 3));$((22 + i));$((48 + i % 4)),25;$((10 + i % 2))"
  done
} >"$out/studies.csv"
plan_call=(plan --d 0.5 --power 0.8)
meta_call=(meta "$out/studies.csv")

# The call must answer, else its figures mean nothing.
for call in plan meta; do
  declare -n args=${call}_call
  if ! "$program" "${args[@]}" >"$out/answer" 2>&1 || [[ ! -s $out/answer ]]; then
    echo "cli_instructions: \"Vimra2 ${args[*]}\" failed:" >&2
    cat "$out/answer" >&2
    exit 1
  fi
done

count() {
  valgrind --tool=callgrind --callgrind-out-file="$out/count" "$program" "$@" >/dev/null 2>&1
  sed -n 's/^totals: *//p' "$out/count"
}
median() { sort -n "$1" | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)] / 1e6}'; }

for call in plan meta; do
  declare -n args=${call}_call
  instructions=$(count "${args[@]}")
  [[ $instructions =~ ^[0-9]+$ && $instructions -gt 0 ]] ||
    { echo "cli_instructions: no count for $call" >&2; exit 1; }
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$program" "${args[@]}" >/dev/null 2>&1
    echo $(($(date +%s%N) - start)) >>"$out/$call.ns"
  done
  echo "$call instructions: $instructions"
  echo "$call median wall ms: $(median "$out/$call.ns")"
done

# The hop to the window program: the command, copied beside a stand-in that
# only ends, counted up to its exec.
mkdir -p "$out/hop/libexec/vimra2"
cp "$program" "$out/hop/Vimra2"
cp "$(type -P true)" "$out/hop/libexec/vimra2/Vimra2"
valgrind --tool=callgrind --callgrind-out-file="$out/hop.cg" --dump-before=execv "$out/hop/Vimra2" \
  >/dev/null 2>&1
hop=$(sed -n 's/^totals: *//p' "$out/hop.cg.1" 2>/dev/null)
[[ $hop =~ ^[0-9]+$ && $hop -gt 0 ]] || { echo "cli_instructions: no count for the hop" >&2; exit 1; }
echo "window hop instructions: $hop"
