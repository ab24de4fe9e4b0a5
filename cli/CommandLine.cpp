// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "meta/command.h"
#include "plan/command.h"
#include "platform/safefile.h"

namespace cli {

const char* VersionText() { return "Vimra2 " VIMRA_VERSION; }

const char* UsageText() {
  return "Brug: Vimra2 [TILVALG]\n"
         "      Vimra2 plan TILVALG...\n"
         "      Vimra2 meta FIL [TILVALG...]\n"
         "      Vimra2 plan --window\n"
         "      Vimra2 meta [FIL] --window\n"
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
         "                 (Vimra2 plan --help); plan --window åbner planlægningsvinduet\n"
         "  meta FIL       metaanalyse af studierne i en CSV-fil (Vimra2 meta --help);\n"
         "                 meta [FIL] --window åbner metaanalysevinduet (med filen)\n"
         "\n"
         "Se også: man Vimra2\n";
}

char UserDecimalSeparator() {
  // Only the numbers' category, and in a locale object of its own: the
  // program's C library keeps reading and writing numbers in "C".
  const locale_t numbers = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numbers == static_cast<locale_t>(nullptr)) return '.';
  const char* const point = nl_langinfo_l(RADIXCHAR, numbers);
  const char separator = point && point[0] > 0 && point[1] == '\0' ? point[0] : '.';
  freelocale(numbers);
  return separator;
}

namespace {

// 0, or 1 with a message when the output could not be written (a full
// disk, a closed standard output).
int Flushed(std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return 0;
  err << "Vimra2: " << rtl::OutputProblem(errno) << '\n' << std::flush;
  return 1;
}

// Whether "--window" is among the options (before "--"), and no help is
// asked for.
bool AsksForWindow(const std::vector<std::string_view>& rest) {
  bool window = false;
  for (const std::string_view a : rest) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") return false;
    window = window || a == "--window";
  }
  return window;
}

// Whether --pdf is among the options (before "--"), and no help is asked
// for.
bool AsksForPdf(const std::vector<std::string_view>& rest) {
  bool pdf = false;
  for (const std::string_view a : rest) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") return false;
    pdf = pdf || a == "--pdf" || a.starts_with("--pdf=");
  }
  return pdf;
}

// "Vimra2 meta [FILE] --window": the window and the file, or the exit code
// of a line that asks for more than the window can do.
std::optional<int> MetaWindowLine(const std::vector<std::string_view>& rest, std::ostream& err,
                                  WindowRequest& request) {
  request.window = WindowRequest::Window::Meta;
  bool optionsEnded = false;
  for (const std::string_view a : rest) {
    if (!optionsEnded && a == "--window") continue;
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if ((optionsEnded || !a.starts_with('-')) && !request.file && a != "-") {
      request.file = std::string(a);
    } else {
      request = {};
      err << "Vimra2 meta: --window tager kun en fil, ikke " << a << "\n\n"
          << meta::MetaUsageText() << std::flush;
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err, WindowRequest* window,
                                     const plot::PdfWriter& pdf) {
  // Subcommands: the rest of the line is theirs. Their pictures take the
  // user's decimal separator, as the windows' do.
  if (argc > 1 && std::string_view(argv[1]) == "plan") {
    if (window && argc == 3 && std::string_view(argv[2]) == "--window") {
      window->window = WindowRequest::Window::Plan;
      return std::nullopt;
    }
    const std::vector<std::string_view> rest(argv + 2, argv + argc);
    if (window && !pdf && AsksForPdf(rest)) return std::nullopt;
    return plan::RunPlanCommand(std::vector<std::string>(argv + 2, argv + argc), out, err,
                                UserDecimalSeparator(), pdf);
  }
  if (argc >= 2 && std::string_view(argv[1]) == "meta") {
    const std::vector<std::string_view> rest(argv + 2, argv + argc);
    if (window && AsksForWindow(rest)) return MetaWindowLine(rest, err, *window);
    if (window && !pdf && AsksForPdf(rest)) return std::nullopt;
    return meta::RunMetaCommand(rest, out, err, UserDecimalSeparator(), pdf);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-h" || argument == "--help") {
      out << UsageText();
      return Flushed(out, err);
    }
    if (argument == "--version") {
      out << VersionText() << '\n';
      return Flushed(out, err);
    }
    err << "Vimra2: " << (argument.starts_with('-') ? "ukendt tilvalg: " : "uventet argument: ")
        << argument << "\n\n"
        << UsageText() << std::flush;
    return 2;
  }
  return std::nullopt;
}

}  // namespace cli
