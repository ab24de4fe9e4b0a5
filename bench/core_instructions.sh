#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions per "&Beregn" of each path of bench_core and of its plain
# floor, counted by callgrind (exact, unlike times on a shared machine):
#   bench/core_instructions.sh [build/bench/bench_core]
# VIMRA_BUILD names the build folder, VIMRA_BENCH_ONCE=1 asks for a single
# call of each (ctest; its counts include the first call's warm-up).
set -euo pipefail
bench=${1:-${VIMRA_BUILD:-build}/bench/bench_core}
min_time=0.05
[[ ${VIMRA_BENCH_ONCE:-} == 1 ]] && min_time=0
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions per call of the function $2 (callgrind's name of it, also
# the text that finds it in the report) in benchmark $1.
per_call() {
  local filter=$1 function=$2 file=$out/cg
  valgrind --tool=callgrind --callgrind-out-file="$file" --collect-atstart=no \
    "--toggle-collect=*$function*" "$bench" "--benchmark_filter=^$filter\$" \
    --benchmark_min_time=$min_time >/dev/null 2>&1
  callgrind_annotate --inclusive=yes --tree=caller "$file" 2>/dev/null |
    awk -v f="$function" '
      /^ *[0-9,]+ .* < / { v = $1; gsub(",", "", v); n = $0; sub(/.*\(/, "", n)
                          sub(/x\).*/, "", n); gsub(",", "", n); ir += v; calls += n; next }
      /\* / { if (!done && index($0, f)) { printf "%.0f", ir / calls; done = 1 } }
      { ir = 0; calls = 0 }'
}

printf '%-24s %10s %10s %6s\n' path checked floor ratio
for path in TwoGroupsStudent:TwoGroupsPlain TwoGroupsGauss:TwoGroupsPlain \
  OneGroupStudentSearched:OneGroupPlain OneGroupStudentTable:OneGroupPlain \
  OneGroupGauss:OneGroupPlain FromTValue:FromTValuePlain; do
  name=${path%%:*}
  checked=$(per_call "BM_$name" 'core::Button3Click(core::Controls&, core::CalcRecord&, std::optional<effect::Inputs>&)')
  floor=$(per_call "Floor/${name}_PlainFloor" "::${path##*:}(")
  # A renamed function or benchmark finds nothing: say so rather than print 0.
  if [[ -z $checked || -z $floor || $checked -eq 0 || $floor -eq 0 ]]; then
    echo "core_instructions.sh: no count for $name (checked '${checked}', floor '${floor}')" >&2
    exit 1
  fi
  printf '%-24s %10d %10d %6.3f\n' "$name" "$checked" "$floor" "$(awk -v a="$checked" -v b="$floor" 'BEGIN { print a / b }')"
done
