#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the program (startup_program) beside a plain form of the same
# widgets from the same .ui files (startup_plain_form), in the designed
# fonts and in the default font:
# - instructions counted by callgrind from the start of the process to the
#   end of the main window's first paint, and to the earlier end point, the
#   first zero timer (before anything is painted); and with the idle work
#   done;
# - the median wall time to the end of the first paint over a number of
#   interleaved runs;
# - each step of the idle work (app::Windows::PrepareWhenIdle), median and
#   worst milliseconds over the same number of runs, of wall time and of
#   processor time (which leaves out what other processes take on a busy
#   machine).
#   bench/startup_instructions.sh [build/bench] [runs]
# VIMRA_BUILD names the build folder, VIMRA_BENCH_ONCE=1 asks for one run
# (ctest). Offscreen unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
dir=${1:-${VIMRA_BUILD:-build}/bench}
runs=${2:-21}
[[ ${VIMRA_BENCH_ONCE:-} == 1 ]] && runs=1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count() {
  valgrind --tool=callgrind --callgrind-out-file="$out/count" "$dir/$1" "${@:2}" >/dev/null 2>&1
  sed -n 's/^totals: *//p' "$out/count"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.3f", a / b }'; }

printf 'instructions            %14s %14s\n' 'first paint' 'zero timer'
declare -A painted idle
for what in 'program:startup_program' 'plain form, designed fonts:startup_plain_form --design-fonts' \
  'plain form, default font:startup_plain_form'; do
  name=${what%%:*}
  read -ra command <<<"${what#*:}"
  painted[$name]=$(count "${command[@]}")
  idle[$name]=$(count "${command[@]}" --idle)
  printf '  %-28s %12d %12d\n' "$name" "${painted[$name]}" "${idle[$name]}"
done
for floor in 'plain form, designed fonts' 'plain form, default font'; do
  printf '  program / %-18s %12s %12s\n' "${floor#plain form, }" \
    "$(ratio "${painted[program]}" "${painted[$floor]}")" "$(ratio "${idle[program]}" "${idle[$floor]}")"
done
prepared=$(count startup_program --prepared)
printf '  program, then idle work done %12d   (idle work %d)\n' "$prepared" $((prepared - painted[program]))

# Wall time: each run in turn, so that the machine's load falls on all alike.
programs=(startup_program 'startup_plain_form --design-fonts' startup_plain_form)
for ((i = 0; i < runs; i++)); do
  for p in "${programs[@]}"; do
    read -ra command <<<"$p"
    start=$(date +%s%N)
    "$dir/${command[0]}" "${command[@]:1}" >/dev/null 2>&1
    echo $(($(date +%s%N) - start)) >>"$out/${p// /_}.ns"
  done
  "$dir/startup_program" --steps 2>/dev/null >>"$out/steps"
done
median() { sort -n "$1" | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)] / 1e6}'; }
printf 'wall time to the end of the first paint, median of %d\n' "$runs"
wall_program=$(median "$out/startup_program.ns")
for p in "${programs[@]}"; do
  wall=$(median "$out/${p// /_}.ns")
  printf '  %-34s %8.1f ms   program / this %s\n' "$p" "$wall" "$(ratio "$wall_program" "$wall")"
done
printf 'idle work after the first paint, ms per step over %d runs (wall; processor time)\n' "$runs"
awk '
  { n[$1]++; wall[$1, n[$1]] = $2; cpu[$1, n[$1]] = $3; if ($1 > last) last = $1 }
  function sorted(a, s, k,   i, j, t) {  # sorts a[s, 1..k] in place
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && a[s, j - 1] > a[s, j]; --j) {
      t = a[s, j]; a[s, j] = a[s, j - 1]; a[s, j - 1] = t }
  }
  END { for (s = 0; s <= last; ++s) {
          k = n[s]; sorted(wall, s, k); sorted(cpu, s, k)
          printf "  step %d   median %7.3f; %7.3f   worst %7.3f; %7.3f\n", s + 1,
                 wall[s, int((k + 1) / 2)], cpu[s, int((k + 1) / 2)], wall[s, k], cpu[s, k] } }' "$out/steps"
