#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line of Vimra2, answered without a display: the output on
# standard output and standard error, and the exit code, per case.
# Usage: check_cli.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
cases=0
failures=0

# case name, expected exit code, expected standard output, expected standard
# error ("usage" for the usage text, "" for nothing), arguments...
check() {
  local name=$1 code=$2 want_out=$3 want_err=$4
  shift 4
  local out err rc
  cases=$((cases + 1))
  out=$(mktemp) err=$(mktemp)
  # xcb with no display: a program that reached the window system would fail.
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" >"$out" 2>"$err"
  rc=$?
  local problems=()
  [[ $rc -eq $code ]] || problems+=("exit code $rc, expected $code")
  match "$out" "$want_out" || problems+=("standard output: $(cat "$out")")
  match "$err" "$want_err" || problems+=("standard error: $(cat "$err")")
  if [[ ${#problems[@]} -gt 0 ]]; then
    printf 'FAIL %s:\n' "$name"
    printf '  %s\n' "${problems[@]}"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$name"
  fi
  rm -f "$out" "$err"
}

# "" nothing; "usage" the usage text; "error: LINE" that line, a blank line
# and the usage text; anything else exactly that line.
match() {
  local file=$1 want=$2
  case "$want" in
    "") [[ ! -s $file ]] ;;
    usage) usage "$file" ;;
    "error: "*)
      [[ "$(head -n 1 "$file")" == "${want#error: }" ]] && [[ -z "$(sed -n 2p "$file")" ]] &&
        usage <(tail -n +3 "$file")
      ;;
    *) [[ "$(cat "$file")" == "$want" && "$(tail -c 1 "$file" | od -An -c)" == *'\n'* ]] ;;
  esac
}

usage() {
  local text
  text=$(cat "$1")
  [[ "$text" == "Brug: Vimra2 [TILVALG]"* && "$text" == *"--help"* && "$text" == *"--version"* &&
     "$text" == *"hjælp"* ]]
}

check "--version" 0 "Vimra2 $version" "" --version
check "--help" 0 usage "" --help
check "-h" 0 usage "" -h
check "the first option counts" 0 "Vimra2 $version" "" --version --help
check "help before an unknown option" 0 usage "" --help --bogus
check "unknown long option" 2 "" "error: Vimra2: ukendt tilvalg: --bogus" --bogus
check "unknown short option" 2 "" "error: Vimra2: ukendt tilvalg: -v" -v
check "Qt's own options are not taken" 2 "" "error: Vimra2: ukendt tilvalg: -platform" -platform offscreen
check "a file name" 2 "" "error: Vimra2: uventet argument: log.txt" log.txt
check "unknown option before --version" 2 "" "error: Vimra2: ukendt tilvalg: --versoin" --versoin --version

echo "$((cases - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
