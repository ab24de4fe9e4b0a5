#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line of Vimra2, answered without a display: the output on
# standard output and standard error, and the exit code, per case; and the
# lines it hands the window program.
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

# The planning command: one key<TAB>value line per figure (R's pwr gives the
# same figures, see test_plan.cpp), one line on standard error for bad input.
check "plan: sizes for d and power" 0 $'n_A\t64\nn_B\t64\nn_total\t128\npower\t0.8014595579' "" \
  plan --d 0.5 --power 0.8
check "plan: ratio 2" 0 $'n_A\t48\nn_B\t96\nn_total\t144\npower\t0.8021395497' "" \
  plan --d 0.5 --power 0.8 --ratio 2
check "plan: paired with r" 0 $'n_pairs\t34\nn_total\t34\npower\t0.8077775013' "" \
  plan --design paired --r 0.5 --d 0.5 --power 0.8
check "plan: smallest d" 0 $'d_min\t0.9091290327' "" plan --n 20,20 --power 0.8
check "plan: power" 0 $'power\t0.2115472049' "" plan --d 0.5 --n 20,20 --alpha 0.01 --tails 1
check "plan: one group, one size" 0 $'power\t0.4840182807' "" plan --design one --d 0.4 --n 25
check "plan: alpha outside" 2 "" "Vimra2 plan: --alpha: skal ligge over 0 og højst 0.5" \
  plan --d 0.5 --power 0.8 --alpha 0.6
check "plan: power not above alpha" 2 "" "Vimra2 plan: --power: skal ligge over α (0.05) og under 1" \
  plan --d 0.5 --power 0.05
check "plan: power 1" 2 "" "Vimra2 plan: --power: skal ligge over α (0.05) og under 1" \
  plan --d 0.5 --power 1
check "plan: d 0 for a size" 2 "" \
  "Vimra2 plan: --d: ved d = 0 når ingen stikprøvestørrelse en styrke over α" plan --d 0 --power 0.8
check "plan: n below 2" 2 "" "Vimra2 plan: --n: '1' er ikke et helt tal fra 2 til 2147483647" \
  plan --n 1 --power 0.8
check "plan: r outside" 2 "" "Vimra2 plan: --r: skal ligge mellem -1 og 1 (begge udelukket)" \
  plan --design paired --r 1 --d 0.5 --power 0.8
check "plan: a missing value" 2 "" "Vimra2 plan: --d mangler en værdi" plan --power 0.8 --d
check "plan: one question too few" 2 "" "Vimra2 plan: angiv to af --d, --n og --power" plan --d 0.5
check "plan: unknown option" 2 "" "Vimra2 plan: ukendt tilvalg: --bogus" plan --bogus 1
# A decimal comma in one number (a Danish shell); lists take "," or ";" between items.
check "plan: decimal commas" 0 $'n_A\t133\nn_B\t133\nn_total\t266\npower\t0.9014831694' "" \
  plan --d 0,4 --power 0,9
check "plan: a list with ;" 0 $'d_min\t0.9091290327' "" plan --n "20;20" --power 0,8
check "plan: a negative d with a comma" 0 $'power\t0.2115472049' "" \
  plan --d=-0,5 --n 20,20 --alpha 0,01 --tails 1
check "plan: three sizes" 2 "" "Vimra2 plan: --n: to grupper har højst to antal, ikke '20;20;20'" \
  plan --n "20;20;20" --power 0.8
check "plan: not a number" 2 "" "Vimra2 plan: --d: '0,4,1' er ikke et tal" plan --d 0,4,1 --power 0.8
# Below 2^-54 per tail: mpmath gives 11,837 per group (tests/data/plan_tiny_alpha.py).
check "plan: a tiny alpha" 0 $'n_A\t11837\nn_B\t11837\nn_total\t23674\npower\t0.8004497276' "" \
  plan --d 0.5 --power 0.8 --alpha 1e-300
check "plan: ratio leaves group B below 2" 2 "" \
  "Vimra2 plan: --n: gruppe B får 1 observation (20 · forholdet, rundet op); der skal mindst 2 til" \
  plan --ratio 0.01 --n 20 --d 0.5
check "plan: a ratio with both sizes" 2 "" "Vimra2 plan: --ratio gælder ikke, når --n giver begge grupper" \
  plan --n 20,30 --ratio 3 --d 0.5
check "plan: an option for a value" 2 "" "Vimra2 plan: --d mangler en værdi" plan --d --power 0.8
check "plan: -- ends the options" 0 $'power\t0.3379390289' "" plan --d 0.5 --n 20,20 --
check "plan: nothing is taken after --" 2 "" "Vimra2 plan: uventet argument: --n" plan --d 0.5 -- --n 20
check "plan: --help after -- is no help" 2 "" "Vimra2 plan: uventet argument: --help" plan -- --help

# The equivalence test: its bounds take the place of --d; the figures are
# tests/data/tost_values.py's (mpmath), as in test_plan.cpp. True -4 and
# bounds +/-19.2 at SD 18 need 19 per group (published sample-size software).
check "plan: equivalence sizes" 0 $'n_A\t19\nn_B\t19\nn_total\t38\npower\t0.806012754' "" \
  plan --test equivalence --bounds 1.0666666666666667 --true -0.2222222222222222 --power 0.8
check "plan: equivalence sizes, ratio 2" 0 $'n_A\t52\nn_B\t104\nn_total\t156\npower\t0.8015902915' "" \
  plan --test equivalence --bounds 0.5 --power 0.8 --ratio 2
check "plan: equivalence power, bounds L;U with commas" 0 $'power\t0.2887123983' "" \
  plan --test equivalence --bounds "-1,0666666666666667;1,0666666666666667" --true -0,2222222222222222 --n 8
check "plan: equivalence power, unequal sizes" 0 $'power\t0.228372533' "" \
  plan --test equivalence --bounds -0.5,0.6 --true 0.1 --n 20,35
check "plan: equivalence power, paired with r" 0 $'power\t0.4698977412' "" \
  plan --test equivalence --design paired --r 0.6 --bounds 0.4 --true 0.1 --n 30
check "plan: equivalence, narrowest bound" 0 $'bound_min\t0.5893690203' "" \
  plan --test equivalence --n 50 --power 0.8
check "plan: equivalence, narrowest bound at a true effect" 0 $'bound_min\t0.6207217958' "" \
  plan --test equivalence --n 50 --power 0.8 --true 0.1
check "plan: --test t is the default" 0 $'power\t0.3379390289' "" plan --test t --d 0.5 --n 20,20
check "plan: --test neither" 2 "" "Vimra2 plan: --test: 'tost' er hverken t eller equivalence" \
  plan --test tost --d 0.5 --n 20
check "plan: --bounds without equivalence" 2 "" \
  "Vimra2 plan: --bounds gælder kun ækvivalenstesten (--test equivalence)" plan --bounds 0.5 --power 0.8
check "plan: --true without equivalence" 2 "" \
  "Vimra2 plan: --true gælder kun ækvivalenstesten (--test equivalence)" plan --true 0.3 --d 0.3 --n 20
check "plan: lower bound not below the upper" 2 "" \
  "Vimra2 plan: --bounds: den nedre grænse (0.5) skal ligge under den øvre (0.3)" \
  plan --test equivalence --bounds 0.5,0.3 --power 0.8
check "plan: one bound of 0" 2 "" \
  "Vimra2 plan: --bounds: én grænse B står for -B til B og skal være over 0, ikke '0'" \
  plan --test equivalence --bounds 0 --power 0.8
check "plan: one negative bound" 2 "" \
  "Vimra2 plan: --bounds: én grænse B står for -B til B og skal være over 0, ikke '-0.5'" \
  plan --test equivalence --bounds=-0.5 --power 0.8
check "plan: bounds not around the true effect" 2 "" \
  "Vimra2 plan: --bounds: grænserne -0.3 til 0.3 omslutter ikke den sande effekt 0.5 (--true)" \
  plan --test equivalence --bounds 0.3 --true 0.5 --power 0.8
check "plan: a true effect on a bound" 2 "" \
  "Vimra2 plan: --bounds: grænserne -0.3 til 0.3 omslutter ikke den sande effekt -0.3 (--true)" \
  plan --test equivalence --bounds 0.3 --true=-0.3 --n 20
check "plan: three bounds" 2 "" "Vimra2 plan: --bounds: højst to grænser, ikke '0.3,0.4,0.5'" \
  plan --test equivalence --bounds 0.3,0.4,0.5 --n 20
check "plan: --d with equivalence" 2 "" \
  "Vimra2 plan: --d gælder ikke ækvivalenstesten; den sande effekt gives med --true" \
  plan --test equivalence --d 0.3 --n 20
check "plan: --tails with equivalence" 2 "" \
  "Vimra2 plan: --tails gælder ikke ækvivalenstesten, der er to ensidede test" \
  plan --test equivalence --bounds 0.3 --n 20 --tails 1
check "plan: equivalence, one question too few" 2 "" "Vimra2 plan: angiv to af --bounds, --n og --power" \
  plan --test equivalence --n 20
check "plan: equivalence beyond the largest size" 2 "" \
  "Vimra2 plan: --bounds: Den ønskede styrke kræver mere end 2147483647 observationer i en gruppe." \
  plan --test equivalence --bounds 1e-7 --power 0.8

# --level: the interval of d that the sizes give when d is observed
# (tests/data/level_intervals.py: d 0.5 from 20 and 20; 95 % at 64 and 64 and
# at d_min from 20 and 20: R's uniroot on pt gives 0.147116083 to 0.850959720
# and 0.251314370 to 1.556141542).
check "plan: --level 90" 0 $'power\t0.3379390289\nd_lower\t-0.03179647649\nd_upper\t1.025359793' "" \
  plan --d 0.5 --n 20,20 --level 90
check "plan: --level 99,9 in per cent" 0 $'power\t0.3379390289\nd_lower\t-0.5603526116\nd_upper\t1.554486586' "" \
  plan --d 0.5 --n 20,20 --level 99,9
check "plan: --level as a fraction" 0 $'power\t0.3379390289\nd_lower\t0.2799534466\nd_upper\t0.7134516368' "" \
  plan --d 0.5 --n 20,20 --level 0.5
check "plan: --level with sizes for d" 0 \
  $'n_A\t64\nn_B\t64\nn_total\t128\npower\t0.8014595579\nd_lower\t0.1471160835\nd_upper\t0.8509597199' "" \
  plan --d 0.5 --power 0.8 --level 95
check "plan: --level with the smallest d" 0 $'d_min\t0.9091290327\nd_lower\t0.2513143697\nd_upper\t1.556141542' "" \
  plan --n 20,20 --power 0.8 --level 95
check "plan: --level above 99.9" 2 "" "Vimra2 plan: --level: '99.95' ligger ikke fra 50 til 99.9 (procent)" \
  plan --d 0.5 --n 20,20 --level 99.95
check "plan: --level below 50" 2 "" "Vimra2 plan: --level: '0.4' ligger ikke fra 50 til 99.9 (procent)" \
  plan --d 0.5 --n 20,20 --level 0.4
check "plan: --level with equivalence" 2 "" \
  "Vimra2 plan: --level gælder ikke ækvivalenstesten, hvis interval har niveauet 1 - 2·alpha" \
  plan --test equivalence --bounds 0.3 --n 20 --level 90

# Output that cannot be written is a failure: a script must not take an empty file for an answer.
check_unwritable() {
  local name=$1 redirect=$2
  shift 2
  local rc err
  cases=$((cases + 1))
  err=$(mktemp)
  case "$redirect" in
    full) "$program" "$@" >/dev/full 2>"$err"; rc=$? ;;
    closed) "$program" "$@" >&- 2>"$err"; rc=$? ;;
  esac
  if [[ $rc -eq 1 && "$(cat "$err")" == *"kan ikke skrive resultatet på standard-output: "* ]]; then
    echo "ok   $name"
  else
    echo "FAIL $name: exit code $rc, standard error: $(cat "$err")"; failures=$((failures + 1))
  fi
  rm -f "$err"
}
check_unwritable "--version on a full disk" full --version
check_unwritable "--help with stdout closed" closed --help
check_unwritable "plan: stdout on a full disk" full plan --d 0.5 --power 0.8
check_unwritable "plan: stdout closed" closed plan --d 0.5 --power 0.8
check_unwritable "plan: --help on a full disk" full plan --help
check "plan: --help" 0 "$("$program" plan --help)" "" plan --d 0.5 --help
help=$("$program" plan --help)
cases=$((cases + 1))
if [[ "$help" == "Brug: Vimra2 plan [TILVALG]"* && "$help" == *"--svg FIL"* && "$help" == *"--design two|one|paired"* ]]; then
  echo "ok   plan --help lists the options"
else
  echo "FAIL plan --help lists the options"; failures=$((failures + 1))
fi

# --svg writes a picture that is SVG with its axis titles.
svgdir=$(mktemp -d)
check "plan: --svg power curve" 0 $'power\t0.3379390289' "" plan --d 0.5 --n 20,20 --svg "$svgdir/power.svg"
check "plan: --svg sensitivity curve" 0 $'d_min\t0.9091290327' "" plan --n 20,20 --power 0.8 --svg "$svgdir/sens.svg"
check "plan: --svg to a missing directory" 1 $'d_min\t0.9091290327' \
  "Vimra2 plan: Kan ikke oprette filen $svgdir/no/sens.svg: mappen findes ikke" \
  plan --n 20,20 --power 0.8 --svg "$svgdir/no/sens.svg"
check "plan: --svg equivalence power curve" 0 $'power\t0.228372533' "" \
  plan --test equivalence --bounds -0.5,0.6 --true 0.1 --n 20,35 --svg "$svgdir/tost.svg"
for picture in "power.svg:Samlet antal observationer" "sens.svg:Effektstørrelse d" \
  "tost.svg:Samlet antal observationer"; do
  cases=$((cases + 1))
  file=$svgdir/${picture%%:*}
  if [[ "$(head -c 4 "$file")" == "<svg" ]] && grep -q ">${picture#*:}</text>" "$file" &&
     grep -q '>Styrke</text>' "$file" && grep -q '</svg>' "$file"; then
    echo "ok   plan: $file has its axis titles"
  else
    echo "FAIL plan: $file has its axis titles"; failures=$((failures + 1))
  fi
done
# The picture's numbers in the user's separator, as the window's; the lines keep the point.
check "plan: --svg under a Danish locale" 0 $'power\t0.3379390289' "" \
  plan --d 0,5 --n 20,20 --svg "$svgdir/da.svg"
LC_ALL=da_DK.UTF-8 LANG=da_DK.UTF-8 "$program" plan --d 0.5 --n 20,20 --svg "$svgdir/da.svg" >/dev/null
LC_ALL=C.UTF-8 LANG=C.UTF-8 "$program" plan --d 0.5 --n 20,20 --svg "$svgdir/c.svg" >/dev/null
# A locale that is not installed: a point.
LC_ALL=xx_XX.UTF-8 "$program" plan --d 0.5 --n 20,20 --svg "$svgdir/none.svg" >/dev/null
cases=$((cases + 1))
if grep -q '>0,2</text>' "$svgdir/da.svg" && ! grep -q '>0\.2</text>' "$svgdir/da.svg" &&
   grep -q '>0\.2</text>' "$svgdir/c.svg" && grep -q '>0\.2</text>' "$svgdir/none.svg"; then
  echo "ok   plan: the picture takes the locale's separator"
else
  echo "FAIL plan: the picture takes the locale's separator"; failures=$((failures + 1))
fi

# --pdf: the same curve as one vector page the picture's size (640 × 400
# units at 96 to the inch are 480 × 300 points), written by the window
# program, which the command hands the line to, with no display.
check "plan: --pdf power curve" 0 $'power\t0.3379390289' "" \
  plan --d 0.5 --n 20,20 --pdf "$svgdir/power.pdf" --svg "$svgdir/both.svg"
cases=$((cases + 1))
if [[ "$(head -c 5 "$svgdir/power.pdf")" == "%PDF-" ]] &&
   [[ "$(grep -Eac '/MediaBox \[0 0 480(\.0*)? 300(\.0*)?\]' "$svgdir/power.pdf")" == 1 ]] &&
   ! grep -aq '/Subtype */Image' "$svgdir/power.pdf" && [[ "$(head -c 4 "$svgdir/both.svg")" == "<svg" ]]; then
  echo "ok   plan: the PDF is one vector page of the picture's size"
else
  echo "FAIL plan: the PDF is one vector page of the picture's size"; failures=$((failures + 1))
fi
check "plan: --pdf to a missing directory" 1 $'power\t0.3379390289' \
  "Vimra2 plan: Kan ikke oprette filen $svgdir/no/power.pdf: mappen findes ikke" \
  plan --d 0.5 --n 20,20 --pdf "$svgdir/no/power.pdf"
check "plan: --pdf without a picture" 2 "" "Vimra2 plan: --pdf mangler en værdi" plan --d 0.5 --n 20 --pdf
rm -rf "$svgdir"

# A line asking for a window goes to the window program, found below the
# command's folder (as in the build tree), with the same arguments; the
# command itself links no part of Qt.
windows=$(mktemp -d)
mkdir -p "$windows/libexec/vimra2"
cp "$program" "$windows/Vimra2"
program=$windows/Vimra2
check "window program missing" 1 "" \
  "Vimra2: Kan ikke starte vinduesprogrammet $windows/../libexec/vimra2/Vimra2: filen findes ikke"
printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$@"\n' >"$windows/libexec/vimra2/Vimra2"
check "window program not executable" 1 "" \
  "Vimra2: Kan ikke starte vinduesprogrammet $windows/libexec/vimra2/Vimra2: adgang nægtet"
chmod +x "$windows/libexec/vimra2/Vimra2"
check "no arguments: the window" 0 "$windows/libexec/vimra2/Vimra2" ""
check "plan --window" 0 "$windows/libexec/vimra2/Vimra2"$'\nplan\n--window' "" plan --window
check "meta FILE --window, a name with a blank" 0 \
  "$windows/libexec/vimra2/Vimra2"$'\nmeta\na b.csv\n--window' "" meta "a b.csv" --window
check "plan --pdf: the window program writes the PDF" 0 \
  "$windows/libexec/vimra2/Vimra2"$'\nplan\n--d\n0.5\n--n\n20\n--pdf\nk.pdf' "" plan --d 0.5 --n 20 --pdf k.pdf
check "meta --pdf=FILE: the window program writes the PDF" 0 \
  "$windows/libexec/vimra2/Vimra2"$'\nmeta\na.csv\n--pdf=f.pdf' "" meta a.csv --pdf=f.pdf
check "plan --pdf after --help: the help" 0 "$(cd / && "$1" plan --help)" "" plan --help --pdf k.pdf
rm -rf "$windows"
cases=$((cases + 1))
if command -v readelf >/dev/null && readelf --dynamic "$1" | grep -q 'NEEDED.*Qt'; then
  echo "FAIL the command links Qt: $(readelf --dynamic "$1" | grep -o 'libQt[^]]*' | tr '\n' ' ')"
  failures=$((failures + 1))
else
  echo "ok   the command links no Qt"
fi

echo "$((cases - failures)) passed, $failures failed"
[[ $failures -eq 0 ]]
