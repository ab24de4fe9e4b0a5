#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions from the start of the process to the idle event loop, of the
# program (startup_program) and of a plain form of the same widgets from the
# same .ui files (startup_plain_form), counted by callgrind, and their ratio:
#   bench/startup_instructions.sh [build/bench]
# Offscreen unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
dir=${1:-build/bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

count() {
  valgrind --tool=callgrind --callgrind-out-file="$out/$1" "$dir/$1" >/dev/null 2>&1
  sed -n 's/^totals: *//p' "$out/$1"
}

program=$(count startup_program)
plain=$(count startup_plain_form)
printf 'program     %12d instructions\nplain form  %12d instructions\nratio       %12.3f\n' \
  "$program" "$plain" "$(echo "$program / $plain" | bc -l)"
