// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CommandLine.h"

#include <string>
#include <string_view>
#include <vector>

#include "forms/Design.h"
#include "meta/command.h"
#include "plan/command.h"

namespace forms {

// VIMRA_VERSION must expand to a string literal, which is joined to the name at compile time.
const char* VersionText() { return "Vimra2 " VIMRA_VERSION; }

const char* UsageText() {
  return "Brug: Vimra2 [TILVALG]\n"
         "      Vimra2 plan TILVALG...\n"
         "      Vimra2 meta FIL [TILVALG...]\n"
         "      Vimra2 meta FIL --window\n"
         "Beregner Cohens d, effect-size r, power og signifikans ud fra summariske data.\n"
         "Uden tilvalg åbnes programmets vindue. Dér åbner Ctrl+Shift+P planlægningen\n"
         "og Ctrl+Shift+M metaanalysen.\n"
         "\n"
         "Tilvalg:\n"
         "  -h, --help     vis denne hjælp og afslut\n"
         "      --version  vis programmets version og afslut\n"
         "\n"
         "Kommandoer:\n"
         "  plan           planlæg en undersøgelse: antal, mindste effekt, power\n"
         "                 (Vimra2 plan --help)\n"
         "  meta FIL       metaanalyse af studierne i en CSV-fil (Vimra2 meta --help);\n"
         "                 med --window åbnes metaanalysevinduet med filen\n"
         "\n"
         "Se også: man Vimra2\n";
}

namespace {

// "Vimra2 meta FILE --window": the file, or the exit code of a line that
// asks for more than the window can do.
std::optional<int> MetaWindowLine(const std::vector<std::string_view>& rest, std::ostream& err,
                                  std::optional<std::string>& file) {
  // Before "--", each "--window" is skipped, and "--" itself turns every later word into a plain
  // name.
  bool optionsEnded = false;
  for (const std::string_view a : rest) {
    if (!optionsEnded && a == "--window") continue;
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if ((optionsEnded || !a.starts_with('-')) && !file) {
      file = std::string(a);
    } else {
      // A second file or any other option ends the program with exit code 2, e.g. "meta a.csv
      // b.csv --window".
      err << "Vimra2 meta: --window tager kun en fil, ikke " << a << "\n\n"
          << meta::MetaUsageText() << std::flush;
      return 2;
    }
  }
  // Having no file at all also gives exit code 2.
  if (file) return std::nullopt;
  err << "Vimra2 meta: --window mangler en fil\n\n" << meta::MetaUsageText() << std::flush;
  return 2;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err,
                                     std::optional<std::string>* metaWindowFile) {
  // Subcommands: the rest of the line is theirs. Their pictures take the
  // user's decimal separator, as the windows' do.
  if (argc > 1 && std::string_view(argv[1]) == "plan") {
    // argv[0] and "plan" are dropped; every further word goes to the planning command, and its
    // exit code is returned.
    return plan::RunPlanCommand(std::vector<std::string>(argv + 2, argv + argc), out, err,
                                UserDecimalSeparator());
  }
  if (argc >= 2 && std::string_view(argv[1]) == "meta") {
    const std::vector<std::string_view> rest(argv + 2, argv + argc);
    // Only words before "--" can ask for the window, and only when the caller passed
    // metaWindowFile.
    for (const std::string_view a : rest) {
      if (a == "--") break;
      if (a == "--window" && metaWindowFile) {
        bool help = false;
        // A help option anywhere on the line, even after "--", overrides --window and goes to the
        // meta command's own help.
        for (const std::string_view h : rest) help = help || h == "-h" || h == "--help";
        if (help) break;
        return MetaWindowLine(rest, err, *metaWindowFile);
      }
    }
    return meta::RunMetaCommand(rest, out, err, UserDecimalSeparator());
  }
  // The first argument decides: help or version exits with 0, anything else with 2. Later
  // arguments are never looked at.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      out << UsageText() << std::flush;
      return 0;
    }
    if (argument == "--version") {
      out << VersionText() << '\n' << std::flush;
      return 0;
    }
    err << "Vimra2: " << (argument.starts_with('-') ? "ukendt tilvalg: " : "uventet argument: ")
        << argument << "\n\n"
        << UsageText() << std::flush;
    return 2;
  }
  // With no arguments, the windows open.
  return std::nullopt;
}

}  // namespace forms
