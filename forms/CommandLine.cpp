// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/CommandLine.h"

#include <string>
#include <string_view>
#include <vector>

#include "meta/command.h"
#include "plan/command.h"

namespace forms {

const char* VersionText() { return "Vimra2 " VIMRA_VERSION; }

const char* UsageText() {
  return "Brug: Vimra2 [TILVALG]\n"
         "      Vimra2 plan TILVALG...\n"
         "      Vimra2 meta FIL [TILVALG...]\n"
         "Beregner Cohens d, effect-size r, power og signifikans ud fra summariske data.\n"
         "Uden tilvalg åbnes programmets vindue.\n"
         "\n"
         "Tilvalg:\n"
         "  -h, --help     vis denne hjælp og afslut\n"
         "      --version  vis programmets version og afslut\n"
         "\n"
         "Kommandoer:\n"
         "  plan           planlæg en undersøgelse: antal, mindste effekt, power\n"
         "                 (Vimra2 plan --help)\n"
         "  meta FIL       metaanalyse af studierne i en CSV-fil (Vimra2 meta --help)\n"
         "\n"
         "Se også: man Vimra2\n";
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
  // Subcommands: the rest of the line is theirs.
  if (argc > 1 && std::string_view(argv[1]) == "plan") {
    return plan::RunPlanCommand(std::vector<std::string>(argv + 2, argv + argc), out, err);
  }
  if (argc >= 2 && std::string_view(argv[1]) == "meta") {
    const std::vector<std::string_view> rest(argv + 2, argv + argc);
    return meta::RunMetaCommand(rest, out, err);
  }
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
  return std::nullopt;
}

}  // namespace forms
