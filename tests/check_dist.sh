#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry, the AppStream metainfo and the man page pass their
# validators with no error and no warning.
# Usage: check_dist.sh DESKTOP_FILE METAINFO_FILE MAN_PAGE
set -uo pipefail
desktop=$1
metainfo=$2
manpage=$3

for tool in desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (tools/install-deps installs it)"
    exit 77  # skipped
  fi
done

failures=0
report() {  # name, output of the check, its exit code
  if [[ $3 -ne 0 || -n "$2" ]]; then
    printf 'FAIL %s (exit code %d):\n%s\n' "$1" "$3" "$2"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$1"
  fi
}

# Silent when the file is valid; it prints its warnings too.
out=$(desktop-file-validate "$desktop" 2>&1)
report "desktop-file-validate" "$out" $?

# Pedantic notes (the upper-case letters of the id, which is the program's
# name) are allowed; errors and warnings are not.
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)
rc=$?
report "appstreamcli validate" "$(grep -E '^[EW]:' <<<"$out")" $rc

# Formatted as man shows it on an 80-column terminal, with every warning
# (a table too wide for it among them); the text itself is thrown away.
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manpage" 2>&1 >/dev/null)
report "man page" "$out" $?

echo "$((3 - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
