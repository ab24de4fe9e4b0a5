#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# "Vimra2 meta", answered without a display: standard output, standard error
# and the exit code per case. The expected figures are metafor's, written by
# data/meta/expected.R.
# Usage: check_meta_cli.sh PROGRAM DATA_DIR
set -uo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
cases=0
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# case name, expected exit code, expected standard output (a file, "" for
# nothing, "usage" for the usage text), expected standard error ("" nothing,
# "usage: LINE" that line, a blank line and the usage text, else exactly the
# text), arguments...
check() {
  local name=$1 code=$2 want_out=$3 want_err=$4
  shift 4
  local rc problems=()
  cases=$((cases + 1))
  (cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" meta "$@" \
    >"$work/out" 2>"$work/err")
  rc=$?
  [[ $rc -eq $code ]] || problems+=("exit code $rc, expected $code")
  case "$want_out" in
    "") [[ ! -s $work/out ]] || problems+=("standard output: $(cat "$work/out")") ;;
    usage) usage "$work/out" || problems+=("standard output: $(cat "$work/out")") ;;
    *) [[ $want_out == /* ]] || want_out=$data/$want_out
       same_figures "$want_out" "$work/out" ||
         problems+=("standard output differs from $want_out: $(diff "$want_out" "$work/out")") ;;
  esac
  case "$want_err" in
    "") [[ ! -s $work/err ]] || problems+=("standard error: $(cat "$work/err")") ;;
    "usage: "*)
      [[ "$(head -n 1 "$work/err")" == "${want_err#usage: }" && -z "$(sed -n 2p "$work/err")" ]] &&
        usage <(tail -n +3 "$work/err") || problems+=("standard error: $(cat "$work/err")") ;;
    *) [[ "$(cat "$work/err")" == "$want_err" ]] || problems+=("standard error: $(cat "$work/err")") ;;
  esac
  if [[ ${#problems[@]} -gt 0 ]]; then
    printf 'FAIL %s:\n' "$name"
    printf '  %s\n' "${problems[@]}"
    failures=$((failures + 1))
  else
    printf 'ok   %s\n' "$name"
  fi
}

# The same lines, cell by cell: texts equal, numbers written as "%.10g"
# writes them (a point, at most 10 significant digits) and within 1e-6
# relative or 1e-9 absolute of metafor's (the tenth digit may differ where
# the two REML iterations stop at different points below 1e-10).
same_figures() {
  awk -F'\t' '
    function numeric(s) { return s ~ /^-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?$/ }
    function digits(s,   m) { m = s; sub(/e.*/, "", m); gsub(/[-.]/, "", m); sub(/^0+/, "", m); return length(m) }
    function abs(x) { return x < 0 ? -x : x }
    NR == FNR { want[FNR] = $0; rows = FNR; next }
    {
      got = FNR
      if (!(FNR in want)) exit 1
      n = split(want[FNR], w, "\t")
      if (n != NF) exit 1
      for (i = 1; i <= NF; i++) {
        if (numeric(w[i]) && numeric($i)) {
          if (digits($i) > 10) exit 1
          tolerance = 1e-6 * abs(w[i]); if (tolerance < 1e-9) tolerance = 1e-9
          if (abs($i - w[i]) > tolerance) exit 1
        } else if ($i != w[i]) exit 1
      }
    }
    END { if (got != rows) exit 1 }' "$1" "$2"
}

usage() {
  local text
  text=$(cat "$1")
  [[ "$text" == "Brug: Vimra2 meta FIL"* && "$text" == *"--method REML|DL"* && "$text" == *"--knha"* &&
     "$text" == *"--studies"* && "$text" == *"--skip-bad"* ]]
}

check "Danish form, Windows-1252, REML by default" 0 normand1999.REML.expected "" normand1999.csv
check "REML named" 0 normand1999.REML.expected "" normand1999.csv --method REML
check "DL" 0 normand1999.DL.expected "" --method DL normand1999.csv
check "DL with Knapp-Hartung" 0 normand1999.DL.knha.expected "" normand1999.csv --method=DL --knha
check "t values, international form with BOM, Knapp-Hartung" 0 tvalues.REML.knha.expected "" \
  --knha tvalues.csv
check "yi and vi, tab-separated with decimal commas" 0 yivi.REML.expected "" yivi.tsv
check "the studies" 0 normand1999.studies.expected "" normand1999.csv --studies
check "from standard input" 0 normand1999.DL.expected "" --method DL - <"$data/normand1999.csv"
check "--help" 0 usage "" --help
check "--help after other arguments" 0 usage "" normand1999.csv --help

check "a bad value and a bad variance" 2 "" \
  "Vimra2 meta: bad_rows.csv: Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal
Vimra2 meta: bad_rows.csv: Linje 4 (C), kolonne 3 (vi): vi skal være større end 0" bad_rows.csv
check "the good rows with --skip-bad" 0 bad_rows.skip.REML.expected \
  "Vimra2 meta: bad_rows.csv: sprunget over: Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal
Vimra2 meta: bad_rows.csv: sprunget over: Linje 4 (C), kolonne 3 (vi): vi skal være større end 0" \
  --skip-bad bad_rows.csv
printf 'study\tsource\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re\nA\tyi_vi\t0.1\t0.02\t-0.1771807649\t0.3771807649\t71.42857143\t71.42857143\nD\tyi_vi\t0.2\t0.05\t-0.2382612703\t0.6382612703\t28.57142857\t28.57142857\n' \
  >"$work/skipped.expected"
check "the good rows' table with --skip-bad" 0 "$work/skipped.expected" \
  "Vimra2 meta: bad_rows.csv: sprunget over: Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal
Vimra2 meta: bad_rows.csv: sprunget over: Linje 4 (C), kolonne 3 (vi): vi skal være større end 0" \
  bad_rows.csv --studies --skip-bad
check "no header row, with --skip-bad" 2 "" \
  "Vimra2 meta: no_header.csv: Linje 1: første linje skal være en overskrift med kolonnenavne som study, m1, sd1, n1, m2, sd2, n2, t, d, g, yi og vi" \
  --skip-bad no_header.csv
check "no header row" 2 "" \
  "Vimra2 meta: no_header.csv: Linje 1: første linje skal være en overskrift med kolonnenavne som study, m1, sd1, n1, m2, sd2, n2, t, d, g, yi og vi" \
  no_header.csv
check "one study" 2 "" \
  "Vimra2 meta: one_study.csv: Der skal mindst to studier til en metaanalyse; der er ét." \
  one_study.csv
printf 'study\tsource\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re\nA\tyi_vi\t0.1\t0.02\t-0.1771807649\t0.3771807649\t100\t100\n' \
  >"$work/one_study.expected"
check "one study, its own figures" 0 "$work/one_study.expected" "" one_study.csv --studies
check "an empty file" 2 "" "Vimra2 meta: /dev/null: Der er ingen studier at samle." /dev/null
check "a missing file" 1 "" "Vimra2 meta: kan ikke læse filen missing.csv" missing.csv
check "a file that never ends" 1 "" "Vimra2 meta: Filen /dev/zero er større end 1 GB og læses ikke." \
  /dev/zero
check "a folder" 1 "" "Vimra2 meta: kan ikke læse filen ." .
check "no file" 2 "" "usage: Vimra2 meta: der mangler en fil"
check "two files" 2 "" "usage: Vimra2 meta: uventet argument: yivi.tsv" normand1999.csv yivi.tsv
check "unknown method" 2 "" "usage: Vimra2 meta: ukendt metode: EB (REML, DL, PM, ML, HE eller SJ)" \
  --method EB normand1999.csv
check "method without a value" 2 "" \
  "usage: Vimra2 meta: --method mangler en værdi (REML, DL, PM, ML, HE eller SJ)" normand1999.csv --method
check "unknown option" 2 "" "usage: Vimra2 meta: ukendt tilvalg: --fixed" normand1999.csv --fixed

# The review's options on dat.raudenbush1985 (a Danish file with the
# moderator weeks and the subgroup tester), against data/meta/expected.R.
# A column that no option reads is named once on standard error.
unused() { echo "Vimra2 meta: $1: $2 kendes ikke og springes over"; }
both=$(unused raudenbush1985.csv "kolonnerne 'weeks', 'tester'")
check "--bias adds Egger, the rank test, trim-and-fill and fail-safe N" 0 \
  raudenbush1985.bias.REML.expected "$both" raudenbush1985.csv --bias
check "--bias with two studies: NA where a test needs three, and why" 0 \
  bad_rows.skip.bias.REML.expected \
  "Vimra2 meta: bad_rows.csv: sprunget over: Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal
Vimra2 meta: bad_rows.csv: sprunget over: Linje 4 (C), kolonne 3 (vi): vi skal være større end 0
Vimra2 meta: bad_rows.csv: Eggers test kræver mindst tre studier.
Vimra2 meta: bad_rows.csv: Trim-and-fill kræver mindst tre studier." bad_rows.csv --skip-bad --bias
check "--level 90 with DL" 0 raudenbush1985.DL.level90.expected "$both" raudenbush1985.csv --method DL \
  --level 90
check "--level=90 with DL" 0 raudenbush1985.DL.level90.expected "$both" raudenbush1985.csv --method=DL \
  --level=90
for method in REML DL; do
  check "--leave1out, $method" 0 raudenbush1985.leave1out.$method.expected "$both" raudenbush1985.csv \
    --leave1out --method $method
  check "--cumulative, $method" 0 raudenbush1985.cumul.$method.expected "$both" raudenbush1985.csv \
    --cumulative --method $method
  check "--subgroup tester, $method" 0 raudenbush1985.subgroup.$method.expected \
    "$(unused raudenbush1985.csv "kolonnen 'weeks'")" \
    raudenbush1985.csv --subgroup tester --method $method
  check "--moderator weeks, $method" 0 raudenbush1985.moderator.$method.expected \
    "$(unused raudenbush1985.csv "kolonnen 'tester'")" \
    raudenbush1985.csv --moderator=weeks --method $method
done
check "studies without a moderator value are left out and counted" 0 \
  raudenbush1985_gaps.moderator.REML.expected \
  "$(unused raudenbush1985_gaps.csv "kolonnen 'tester'")
Vimra2 meta: raudenbush1985_gaps.csv: 2 studier uden værdi i kolonnen weeks er ikke med." \
  raudenbush1985_gaps.csv --moderator weeks
check "a study without a subgroup is left out and counted" 0 \
  raudenbush1985_gaps.subgroup.REML.expected \
  "$(unused raudenbush1985_gaps.csv "kolonnen 'weeks'")
Vimra2 meta: raudenbush1985_gaps.csv: ét studie uden værdi i kolonnen TESTER er ikke med." \
  raudenbush1985_gaps.csv --subgroup TESTER
check "a subgroup column that does not exist" 2 "" \
  "$both
Vimra2 meta: raudenbush1985.csv: kolonnen setting findes ikke i filen" raudenbush1985.csv \
  --subgroup setting
check "a moderator column that does not exist" 2 "" \
  "$both
Vimra2 meta: raudenbush1985.csv: kolonnen year findes ikke i filen" raudenbush1985.csv \
  --moderator year
printf 'study;yi;vi;weeks\r\nA;0,1;0,02;1\r\nB;0,3;0,03;to\r\nC;0,2;0,05;3\r\n' >"$work/text.csv"
check "a moderator that is not a number" 2 "" \
  "Vimra2 meta: $work/text.csv: Linje 3 (B), kolonne 4 (weeks): 'to' er ikke et tal" \
  "$work/text.csv" --moderator weeks
printf 'study,yi,vi,weeks\nA,0.1,0.02,2\nB,0.3,0.03,2\nC,0.2,0.05,2\n' >"$work/equal.csv"
check "a moderator with one value" 2 "" \
  "Vimra2 meta: $work/equal.csv: Moderatoren har samme værdi i alle studier, så hældningen kan ikke estimeres." \
  "$work/equal.csv" --moderator weeks
printf 'study,yi,vi\nA,0.1,0.02\nB,0.3,0.03\n' >"$work/two.csv"
check "--leave1out needs three studies" 2 "" \
  "Vimra2 meta: $work/two.csv: Leave-one-out kræver mindst tre studier, så der er to tilbage i hver række." \
  "$work/two.csv" --leave1out
check "--level out of range" 2 "" \
  "usage: Vimra2 meta: --level skal være et konfidensniveau i procent fra 50 til 99.9, ikke 0.95" \
  raudenbush1985.csv --level 0.95
check "--level not a number" 2 "" \
  "usage: Vimra2 meta: --level skal være et konfidensniveau i procent fra 50 til 99.9, ikke 95%" \
  raudenbush1985.csv --level 95%
check "--subgroup without a column" 2 "" "usage: Vimra2 meta: --subgroup mangler et kolonnenavn" \
  raudenbush1985.csv --subgroup
check "two tables" 2 "" \
  "usage: Vimra2 meta: vælg højst én af --studies, --leave1out, --cumulative, --subgroup og --moderator (--cumulative)" \
  raudenbush1985.csv --leave1out --cumulative
check "--bias with a table" 2 "" \
  "usage: Vimra2 meta: --bias tilføjer nøgler til de samlede tal og kan ikke bruges med en tabel" \
  raudenbush1985.csv --bias --studies

# Every kind in one file (data/meta/mixed_kinds.csv, with a column "country"
# that no option reads): pooled as metafor pools the converted yi and vi.
mixed_err="Vimra2 meta: mixed_kinds.csv: kolonnen 'country' kendes ikke og springes over
Vimra2 meta: mixed_kinds.csv: 2x2, an empty cell: en tom celle i 2×2-tabellen: 0,5 er lagt til alle fire celler
Vimra2 meta: mixed_kinds.csv: Medians: middelværdier og SD'er er skønnet ud fra medianer og kvartiler"
check "every kind in one file" 0 mixed_kinds.REML.expected "$mixed_err" mixed_kinds.csv
check "every kind's studies and sources" 0 mixed_kinds.studies.expected "$mixed_err" \
  mixed_kinds.csv --studies
check "every kind under SMDH, probit and change" 0 mixed_kinds.options.studies.expected \
  "$mixed_err" mixed_kinds.csv --studies --measure SMDH --binary=probit --paired change
check "--measure SMD named" 0 mixed_kinds.REML.expected "$mixed_err" mixed_kinds.csv --measure=SMD \
  --binary logit --paired raw
check "unknown --measure" 2 "" "usage: Vimra2 meta: ukendt værdi af --measure: smdh (SMD eller SMDH)" \
  mixed_kinds.csv --measure smdh
check "--binary without a value" 2 "" \
  "usage: Vimra2 meta: --binary mangler en værdi (logit eller probit)" mixed_kinds.csv --binary
check "unknown --paired" 2 "" "usage: Vimra2 meta: ukendt værdi af --paired: post (raw eller change)" \
  mixed_kinds.csv --paired post
printf 'study,m1,sd1,n1,m2,sd2,n2,t\nA,5.3,2.1,10,3.1,2.0,10,3.5\nB,5.3,2.1,10,3.1,2.0,10,2.40\nC,1.2,1.1,12,1.0,1.0,12,\n' \
  >"$work/contradiction.csv"
check "a t that contradicts its means" 2 "" \
  "Vimra2 meta: $work/contradiction.csv: Linje 2 (A), kolonne 8 (t): means (m1, sd1, n1, m2, sd2, n2) giver g = 1,027, men t (t, n1, n2) giver g = 1,499, og forskellen er større end afrundingen af tallene forklarer; ret tallene, eller skriv i kolonnen source, hvilken slags der gælder (means eller t)" \
  "$work/contradiction.csv"

check "-- ends the options" 0 normand1999.DL.expected "" --method DL -- normand1999.csv
check "--svg without a file name" 2 "" "usage: Vimra2 meta: --svg mangler et filnavn" normand1999.csv --svg
check "--window with another option" 2 "" \
  "usage: Vimra2 meta: --window tager kun en fil, ikke --knha" normand1999.csv --window --knha
check "--window with standard input" 2 "" "usage: Vimra2 meta: --window tager kun en fil, ikke -" - --window

# --svg: the figures as without it, and the forest plot with a row per study.
check "--svg writes the forest plot" 0 normand1999.REML.expected "" normand1999.csv --svg "$work/forest.svg"
cases=$((cases + 1))
if [[ "$(head -c 4 "$work/forest.svg")" == "<svg" ]] && grep -q '>Edinburgh</text>' "$work/forest.svg" &&
   grep -q "Hedges' g" "$work/forest.svg" && grep -q '</svg>' "$work/forest.svg"; then
  echo "ok   the forest plot's SVG"
else
  echo "FAIL the forest plot's SVG"; failures=$((failures + 1))
fi
check "--svg into a missing folder" 1 normand1999.REML.expected \
  "Vimra2 meta: Kan ikke oprette filen $work/no/forest.svg: mappen findes ikke" \
  normand1999.csv --svg "$work/no/forest.svg"

# --pdf: the forest plot as one vector page, written by the window program.
check "--pdf writes the forest plot" 0 normand1999.REML.expected "" normand1999.csv --pdf "$work/forest.pdf"
cases=$((cases + 1))
if [[ "$(head -c 5 "$work/forest.pdf")" == "%PDF-" ]] &&
   [[ "$(grep -ac '/MediaBox \[0 0 [0-9.]* [0-9.]*\]' "$work/forest.pdf")" == 1 ]]; then
  echo "ok   the forest plot's PDF"
else
  echo "FAIL the forest plot's PDF"; failures=$((failures + 1))
fi
check "--pdf without a file name" 2 "" "usage: Vimra2 meta: --pdf mangler et filnavn" normand1999.csv --pdf

# Output that cannot be written is a failure, not an empty answer.
for redirect in full closed; do
  cases=$((cases + 1))
  if [[ $redirect == full ]]; then
    (cd "$data" && "$program" meta normand1999.csv >/dev/full 2>"$work/err"); rc=$?
  else
    (cd "$data" && "$program" meta normand1999.csv >&- 2>"$work/err"); rc=$?
  fi
  if [[ $rc -eq 1 && "$(cat "$work/err")" == "Vimra2 meta: kan ikke skrive resultatet på standard-output: "* ]]; then
    echo "ok   standard output $redirect"
  else
    echo "FAIL standard output $redirect: exit code $rc, $(cat "$work/err")"; failures=$((failures + 1))
  fi
done

echo "$((cases - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
