// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/command.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "meta/csv.h"
#include "meta/forest.h"
#include "meta/pool.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/safefile.h"
#include "plot/svg.h"

namespace meta {
namespace {

constexpr int kDigits = 10;
constexpr const char* kPrefix = "Vimra2 meta: ";

std::string Number(double value) { return rtl::FormatGeneral(value, kDigits); }

// A label on one line of a tab-separated table.
std::string Cell(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

enum class FileRead { Read, CannotRead, TooLarge };

// The whole file, up to kMaxFileBytes. "-" is standard input.
FileRead ReadFile(const std::string& name, std::string& bytes) {
  std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!file) return FileRead::CannotRead;
  char buffer[65536];
  std::size_t got = 0;
  bool tooLarge = false;
  while (!tooLarge && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    tooLarge = bytes.size() + got > kMaxFileBytes;
    if (!tooLarge) bytes.append(buffer, got);
  }
  const bool failed = std::ferror(file) != 0;
  if (file != stdin) std::fclose(file);
  if (tooLarge) return FileRead::TooLarge;
  return failed ? FileRead::CannotRead : FileRead::Read;
}

// A script must not take an empty file for an answer: output that could not
// be written ends in status 1.
int Finish(std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return 0;
  err << kPrefix << rtl::OutputProblem(errno) << '\n' << std::flush;
  return 1;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << kPrefix << problem << "\n\n" << MetaUsageText() << std::flush;
  return 2;
}

void PrintPooled(const Result& r, std::ostream& out) {
  const auto line = [&](const char* key, const std::string& value) {
    out << key << '\t' << value << '\n';
  };
  line("k", std::to_string(r.studies.size()));
  const auto estimate = [&](const char* prefix, const Estimate& e) {
    const std::string p = prefix;
    line((p + "_est").c_str(), Number(e.est));
    line((p + "_se").c_str(), Number(e.se));
    line((p + "_ci_low").c_str(), Number(e.ciLow));
    line((p + "_ci_high").c_str(), Number(e.ciHigh));
    line((p + "_z").c_str(), Number(e.z));
    line((p + "_p").c_str(), Number(e.p));
  };
  estimate("fe", r.fixed);
  estimate("re", r.random);
  line("pi_low", Number(r.piLow));
  line("pi_high", Number(r.piHigh));
  line("tau2", Number(r.tau2));
  line("tau", Number(r.tau));
  line("I2", Number(r.i2));
  line("H2", Number(r.h2));
  line("Q", Number(r.q));
  line("Q_df", std::to_string(r.qDf));
  line("Q_p", Number(r.qP));
}

void PrintStudies(const std::vector<std::string>& labels, const Result& r, std::ostream& out) {
  out << "study\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const StudyResult& s = r.studies[i];
    out << Cell(labels[i]) << '\t' << Number(s.g) << '\t' << Number(s.var) << '\t'
        << Number(s.ciLow) << '\t' << Number(s.ciHigh) << '\t' << Number(s.weightFixed) << '\t'
        << Number(s.weightRandom) << '\n';
  }
}

}  // namespace

const char* MetaUsageText() {
  return "Brug: Vimra2 meta FIL [--method REML|DL] [--knha] [--studies] [--skip-bad]\n"
         "                 [--svg UD]\n"
         "      Vimra2 meta [FIL] --window\n"
         "Samler studierne i CSV-filen FIL i en metaanalyse (Hedges' g) og skriver\n"
         "de samlede tal som linjer med nøgle<TAB>værdi, med punktum og 10 betydende cifre.\n"
         "\n"
         "Filen har en overskriftslinje med kolonnenavne: study, m1, sd1, n1, m2, sd2, n2,\n"
         "t, d, g, yi, vi (også n_A, n_B og var_g fra detaljevinduet). Felterne adskilles\n"
         "af semikolon (decimalkomma), komma (decimalpunktum) eller tabulator.\n"
         "\n"
         "Tilvalg:\n"
         "  --method REML|DL  estimatoren af tau² (standard: REML)\n"
         "  --knha            Knapp–Hartungs justering af den tilfældige effekt\n"
         "  --studies         skriv tabellen over studierne i stedet: study, g, var_g,\n"
         "                    ci_low, ci_high, w_fe, w_re (vægte i procent)\n"
         "  --svg UD          skriv også forest plot som SVG i filen UD\n"
         "  --window          åbn metaanalysevinduet (med filen) i stedet\n"
         "  --skip-bad        saml de rækker, der kan læses, og nævn de øvrige på\n"
         "                    standardfejl (uden: en række, der ikke kan læses, afviser filen)\n"
         "  -h, --help        vis denne hjælp og afslut\n"
         "  --                slut på tilvalgene: det næste er filen\n"
         "\n"
         "Nøgler: k, fe_est, fe_se, fe_ci_low, fe_ci_high, fe_z, fe_p, re_est, re_se,\n"
         "re_ci_low, re_ci_high, re_z, re_p, pi_low, pi_high, tau2, tau, I2 (procent),\n"
         "H2, Q, Q_df, Q_p.\n"
         "\n"
         "Afslutningskode: 0 ved succes, 1 når filen ikke kan læses (eller er større end\n"
         "1 GB) eller resultatet eller billedet ikke kan skrives, 2 ved forkert brug eller\n"
         "forkerte data.\n";
}

int RunMetaCommand(std::span<const std::string_view> arguments, std::ostream& out,
                   std::ostream& err, char separator) {
  for (const std::string_view a : arguments) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") {
      out << MetaUsageText();
      return Finish(out, err);
    }
  }
  Options options;
  bool studiesTable = false;
  bool skipBad = false;
  std::optional<std::string> file;
  std::optional<std::string> svg;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (optionsEnded || a == "-" || !a.starts_with("-")) {
      if (file) return Usage(err, "uventet argument: " + std::string(a));
      file = std::string(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--svg" || a.starts_with("--svg=")) {
      if (a == "--svg" && (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")))
        return Usage(err, "--svg mangler et filnavn");
      svg = std::string(a == "--svg" ? arguments[++i] : a.substr(6));
    } else if (a == "--method" || a.starts_with("--method=")) {
      std::string_view value;
      if (a == "--method") {
        if (i + 1 >= arguments.size())
          return Usage(err, "--method mangler en værdi (REML eller DL)");
        value = arguments[++i];
      } else {
        value = a.substr(9);
      }
      if (value == "REML") {
        options.method = Method::REML;
      } else if (value == "DL") {
        options.method = Method::DL;
      } else {
        return Usage(err, "ukendt metode: " + std::string(value) + " (REML eller DL)");
      }
    } else if (a == "--knha") {
      options.knappHartung = true;
    } else if (a == "--studies") {
      studiesTable = true;
    } else if (a == "--skip-bad") {
      skipBad = true;
    } else {
      return Usage(err, "ukendt tilvalg: " + std::string(a));
    }
  }
  if (!file) return Usage(err, "der mangler en fil");

  std::string bytes;
  switch (ReadFile(*file, bytes)) {
    case FileRead::CannotRead:
      err << kPrefix << "kan ikke læse filen " << *file << '\n' << std::flush;
      return 1;
    case FileRead::TooLarge:
      err << kPrefix << TooLargeText(*file) << '\n' << std::flush;
      return 1;
    case FileRead::Read:
      break;
  }

  ReadResult read = ReadTable(bytes);
  bytes = std::string();
  // A problem of the file as a whole (no header row, an encoding that cannot
  // be read) names no study, and no row can be skipped for it.
  const bool wholeFile = !read.problems.empty() && read.problems[0].study.empty();
  if (!read.problems.empty()) {
    const bool skipping = skipBad && !wholeFile;
    for (const ReadProblem& p : read.problems) {
      err << kPrefix << *file << ": " << (skipping ? "sprunget over: " : "") << Describe(p) << '\n';
    }
    err << std::flush;
    if (!skipping) return 2;
  }
  // The rows that give an effect, labelled by their place in the file.
  std::vector<std::string> labels;
  std::vector<Effect> effects;
  for (std::size_t i = 0; i < read.studies.size(); ++i) {
    if (const Outcome o = EffectOf(read.studies[i]); o.effect) {
      effects.push_back(*o.effect);
      labels.push_back(LabelOf(read.studies[i], i));
    }
  }
  const Result r = Pool(effects, options);
  // The per-study table stands without pooling when there are fewer than
  // two studies; every other reason not to pool is an error.
  const bool tooFew = effects.size() < 2;
  if (!r.notConverged.empty() || (!r.pooled() && !(studiesTable && tooFew))) {
    err << kPrefix << *file << ": " << (r.pooled() ? r.notConverged : r.notPooled) << '\n'
        << std::flush;
    return 2;
  }
  if (studiesTable) {
    PrintStudies(labels, r, out);
  } else {
    PrintPooled(r, out);
  }
  if (const int code = Finish(out, err)) return code;
  if (svg) {
    ForestInput forest{labels, &r, options.method, options.knappHartung, separator};
    try {
      rtl::WriteFileSafely(*svg, ForestSvg(forest, plot::LightPalette()));
    } catch (const rtl::Exception& error) {
      err << kPrefix << error.Message() << '\n' << std::flush;
      return 1;
    }
  }
  return 0;
}

}  // namespace meta
