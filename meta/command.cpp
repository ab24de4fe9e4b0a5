// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "meta/bias.h"
#include "meta/csv.h"
#include "meta/forest.h"
#include "meta/pool.h"
#include "meta/sensitivity.h"
#include "meta/subgroups.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/safefile.h"
#include "plot/svg.h"

namespace meta {
namespace {

// Significant digits in every printed figure, as the usage text promises.
constexpr int kDigits = 10;
// Begins each line this command writes to standard error.
constexpr const char* kPrefix = "Vimra2 meta: ";

// A figure that cannot be computed is "NA", as R writes it.
std::string Number(double value) {
  // Infinities are not NaN and go to the formatter as they are.
  return std::isnan(value) ? std::string("NA") : rtl::FormatGeneral(value, kDigits);
}

// A label on one line of a tab-separated table.
std::string Cell(std::string text) {
  // A tab or line break inside a label would shift columns or split a row. For example, "A\tB"
  // becomes "A B".
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The three outcomes of ReadFile, each mapped to its own message and exit status by the caller.
enum class FileRead { Read, CannotRead, TooLarge };

// The whole file, up to kMaxFileBytes. "-" is standard input.
FileRead ReadFile(const std::string& name, std::string& bytes) {
  // Binary mode keeps the bytes unchanged. Standard input is read but never closed.
  std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!file) return FileRead::CannotRead;
  char buffer[65536];
  std::size_t got = 0;
  bool tooLarge = false;
  while (!tooLarge && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    // Checked before appending, so bytes never exceeds kMaxFileBytes. Reading stops at the first
    // 64 KiB chunk that would pass the limit.
    tooLarge = bytes.size() + got > kMaxFileBytes;
    if (!tooLarge) bytes.append(buffer, got);
  }
  // Checked before fclose, which would drop the stream. A file that is too large is reported as
  // such even when a read error also occurred.
  const bool failed = std::ferror(file) != 0;
  if (file != stdin) std::fclose(file);
  if (tooLarge) return FileRead::TooLarge;
  return failed ? FileRead::CannotRead : FileRead::Read;
}

// A script must not take an empty file for an answer: output that could not
// be written ends in status 1.
int Finish(std::ostream& out, std::ostream& err) {
  // Cleared so that the errno read afterwards can only come from the flush.
  errno = 0;
  out.flush();
  // Kept before anything is written to `err`, whose first use may set errno.
  const int error = errno;
  if (out) return 0;
  // The stream is bad, so the table is incomplete. The message names the system's reason and the
  // status is 1.
  err << kPrefix << rtl::OutputProblem(error) << '\n' << std::flush;
  return 1;
}

// Prints the problem, a blank line and the whole usage text; status 2 means wrong use or wrong
// data.
int Usage(std::ostream& err, const std::string& problem) {
  err << kPrefix << problem << "\n\n" << MetaUsageText() << std::flush;
  return 2;
}

// Writes one key<TAB>value line per figure, in the fixed order the usage text lists.
void PrintPooled(const Result& r, std::ostream& out) {
  const auto line = [&](const char* key, const std::string& value) {
    out << key << '\t' << value << '\n';
  };
  line("k", std::to_string(r.studies.size()));
  // Six keys per model, such as fe_est … fe_p, then re_est … re_p.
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
  // The degrees of freedom are an integer and are always printed, never NA.
  line("Q_df", std::to_string(r.qDf));
  line("Q_p", Number(r.qP));
  const HeterogeneityIntervals& i = r.intervals;
  line("tau2_ci_low", Number(i.tau2Low));
  line("tau2_ci_high", Number(i.tau2High));
  line("tau_ci_low", Number(i.tauLow));
  line("tau_ci_high", Number(i.tauHigh));
  line("I2_ci_low", Number(i.i2Low));
  line("I2_ci_high", Number(i.i2High));
  line("H2_ci_low", Number(i.h2Low));
  line("H2_ci_high", Number(i.h2High));
}

// Why a figure is NA, on standard error.
void Note(std::ostream& err, const std::string& file, const std::string& why) {
  // An empty reason writes nothing, so callers can pass any notComputed unchecked.
  if (!why.empty()) err << kPrefix << file << ": " << why << '\n';
}

void PrintBias(const Bias& b, std::ostream& out, std::ostream& err, const std::string& file) {
  const auto line = [&](const char* key, const std::string& value) {
    out << key << '\t' << value << '\n';
  };
  line("egger_z", Number(b.egger.z));
  line("egger_p", Number(b.egger.p));
  line("egger_limit", Number(b.egger.limit.est));
  line("rank_tau", Number(b.rank.tau));
  line("rank_p", Number(b.rank.p));
  // k0 and side are not NaN when trim-and-fill fails, so they are printed as NA by hand. The other
  // figures are already NaN.
  const bool filled = b.trimFill.computed();
  line("tf_k0", filled ? std::to_string(b.trimFill.k0) : "NA");
  line("tf_side", filled ? (b.trimFill.side == Side::Left ? "left" : "right") : "NA");
  line("tf_est", Number(b.trimFill.adjusted.est));
  line("tf_ci_low", Number(b.trimFill.adjusted.ciLow));
  line("tf_ci_high", Number(b.trimFill.adjusted.ciHigh));
  line("tf_tau2", Number(b.trimFill.tau2));
  line("fsn_rosenthal", Number(b.failSafe.n));
  // The reasons follow the figures; in this command err is the caller's buffered notes.
  Note(err, file, b.egger.notComputed);
  Note(err, file, b.rank.notComputed);
  Note(err, file, b.trimFill.notComputed);
  Note(err, file, b.failSafe.notComputed);
}

void PrintSensitivity(const std::vector<std::string>& labels, const Sensitivity& s,
                      std::ostream& out, std::ostream& err, const std::string& file) {
  out << "study\test\tse\tci_low\tci_high\tQ\tQ_p\ttau2\tI2\tH2\n";
  for (const SensitivityRow& r : s.rows) {
    // r.study indexes labels, so each row names the study left out, or added last in the
    // cumulative analysis.
    out << Cell(labels[r.study]) << '\t' << Number(r.estimate.est) << '\t' << Number(r.estimate.se)
        << '\t' << Number(r.estimate.ciLow) << '\t' << Number(r.estimate.ciHigh) << '\t'
        << Number(r.q) << '\t' << Number(r.qP) << '\t' << Number(r.tau2) << '\t' << Number(r.i2)
        << '\t' << Number(r.h2) << '\n';
    // A row that could not be computed keeps its NA figures and names its study in the note.
    Note(err, file, r.notComputed.empty() ? "" : labels[r.study] + ": " + r.notComputed);
  }
}

void PrintSubgroups(const Subgroups& s, std::ostream& out, std::ostream& err,
                    const std::string& file) {
  out << "subgroup\tk\test\tse\tci_low\tci_high\ttau2\tI2\n";
  for (const SubgroupFit& g : s.groups) {
    out << Cell(g.name) << '\t' << g.k << '\t' << Number(g.estimate.est) << '\t'
        << Number(g.estimate.se) << '\t' << Number(g.estimate.ciLow) << '\t'
        << Number(g.estimate.ciHigh) << '\t' << Number(g.tau2) << '\t' << Number(g.i2) << '\n';
  }
  const SubgroupTests& t = s.tests;
  const bool tested = t.computed();
  // The degrees of freedom are integers, so each is printed as NA by hand when its test has no
  // figures.
  out << "QM\t" << Number(t.qm) << "\nQM_df\t" << (tested ? std::to_string(t.qmDf) : "NA")
      << "\nQM_p\t" << Number(t.qmP) << "\nQ_between\t" << Number(t.qBetween) << "\nQ_between_df\t"
      << (std::isnan(t.qBetween) ? "NA" : std::to_string(t.qBetweenDf)) << "\nQ_between_p\t"
      << Number(t.qBetweenP) << '\n';
  Note(err, file, t.notComputed);
}

void PrintRegression(const Regression& r, std::ostream& out) {
  const auto line = [&](const char* key, const std::string& value) {
    out << key << '\t' << value << '\n';
  };
  line("b0", Number(r.intercept.est));
  line("b0_se", Number(r.intercept.se));
  line("b1", Number(r.slope.est));
  line("b1_se", Number(r.slope.se));
  line("b1_z", Number(r.slope.z));
  line("b1_p", Number(r.slope.p));
  line("QM", Number(r.qm));
  line("QM_p", Number(r.qmP));
  line("QE", Number(r.qe));
  line("QE_df", std::to_string(r.qeDf));
  line("QE_p", Number(r.qeP));
  line("tau2", Number(r.tau2));
  line("R2", Number(r.r2));
  line("k", std::to_string(r.k));
}

// "3 studier uden værdi i kolonnen weeks er ikke med."
std::string LeftOutText(std::size_t count, const std::string& column) {
  // The singular form for one study.
  return (count == 1 ? std::string("ét studie") : std::to_string(count) + " studier") +
         " uden værdi i kolonnen " + column + " er ikke med.";
}

void PrintStudies(const std::vector<std::string>& labels, const std::vector<convert::Kind>& sources,
                  const Result& r, std::ostream& out) {
  // labels, sources and r.studies are parallel: entry i of each belongs to the same row of the
  // file that gave an effect.
  out << "study\tsource\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const StudyResult& s = r.studies[i];
    out << Cell(labels[i]) << '\t' << convert::NameOf(sources[i]) << '\t' << Number(s.g) << '\t'
        << Number(s.var) << '\t' << Number(s.ciLow) << '\t' << Number(s.ciHigh) << '\t'
        << Number(s.weightFixed) << '\t' << Number(s.weightRandom) << '\n';
  }
}

}  // namespace

// Printed by --help to standard output and after every usage error to standard error.
const char* MetaUsageText() {
  return "Brug: Vimra2 meta FIL [--method REML|DL|PM|ML|HE|SJ] [--level PROCENT] [--knha]\n"
         "                 [--measure SMD|SMDH] [--binary logit|probit] [--paired raw|change]\n"
         "                 [--bias | --studies | --leave1out | --cumulative |\n"
         "                  --subgroup KOLONNE | --moderator KOLONNE] [--skip-bad]\n"
         "                 [--svg UD] [--pdf UD]\n"
         "      Vimra2 meta [FIL] --window\n"
         "Samler studierne i CSV-filen FIL i en metaanalyse (Hedges' g) og skriver\n"
         "de samlede tal som linjer med nøgle<TAB>værdi, med punktum og 10 betydende cifre.\n"
         "\n"
         "Filen har en overskriftslinje med kolonnenavne (store eller små bogstaver): study,\n"
         "subgroup, moderator, source og tallene af en af disse slags:\n"
         "  means       m1 sd1 n1 m2 sd2 n2 (escalc SMD, eller SMDH med --measure SMDH)\n"
         "  t           t n1 n2\n"
         "  F           F n1 n2 [sign] (F(1, df); t = sign·√F, sign +1 eller −1)\n"
         "  p           p n1 n2 [sign] (tosidet p)\n"
         "  r           r n (punktbiserial korrelation)\n"
         "  2x2         ai bi ci di (hændelser og ikke-hændelser, gruppe A og B)\n"
         "  or_ci       or or_low or_high (oddsratio med 95 %-KI)\n"
         "  md_ci       md md_low md_high n1 n2 (middelforskel med 95 %-KI)\n"
         "  md_se       md se_md n1 n2\n"
         "  prepost     m_pre sd_pre m_post sd_post r_prepost n\n"
         "  median_iqr  med1 q1_1 q3_1 n1 med2 q1_2 q3_2 n2 (middelværdi og SD skønnes)\n"
         "  d, g        d n1 n2 eller g n1 n2\n"
         "  yi_vi       yi vi (eller g vi)\n"
         "(også n_A, n_B og var_g fra detaljevinduet; df kontrolleres mod n1 + n2 − 2).\n"
         "En række med flere slags bruger den første i denne rækkefølge og nævner de\n"
         "andre på standardfejl; giver de et andet g, end afrundingen forklarer, kan\n"
         "rækken ikke læses, før den er rettet eller kolonnen source vælger slagsen.\n"
         "Andre kolonner springes over med én advarsel på standardfejl. Felterne adskilles\n"
         "af semikolon (decimalkomma), komma (decimalpunktum) eller tabulator.\n"
         "\n"
         "Tilvalg:\n"
         "  --method M        estimatoren af tau², som metafor kalder dem: REML\n"
         "                    (standard), DL, PM, ML, HE eller SJ\n"
         "  --level PROCENT   konfidensniveau for de samlede intervaller, 50 til 99.9\n"
         "                    (standard 95; studiernes egne intervaller er altid 95 %)\n"
         "  --knha            Knapp–Hartungs justering af den tilfældige effekt\n"
         "  --measure M       middelværdier standardiseret med den samlede SD (SMD,\n"
         "                    standard) eller √((sd1² + sd2²)/2) (SMDH)\n"
         "  --binary B        2×2-tabeller efter logit- (standard) eller probit-reglen\n"
         "  --paired P        før/efter standardiseret med før-målingens SD (raw,\n"
         "                    standard) eller ændringens SD (change)\n"
         "  --bias            tilføj publikationsbias: egger_z, egger_p, egger_limit,\n"
         "                    rank_tau, rank_p, tf_k0, tf_side (left/right), tf_est,\n"
         "                    tf_ci_low, tf_ci_high, tf_tau2, fsn_rosenthal\n"
         "  --studies         skriv tabellen over studierne i stedet: study, source (den\n"
         "                    brugte slags), g, var_g, ci_low, ci_high, w_fe, w_re (vægte\n"
         "                    i procent)\n"
         "  --leave1out       skriv i stedet en tabel med ét studie udeladt pr. række:\n"
         "                    study, est, se, ci_low, ci_high, Q, Q_p, tau2, I2, H2\n"
         "  --cumulative      den kumulative metaanalyse i filens rækkefølge, samme kolonner\n"
         "  --subgroup KOLONNE  undergrupperne i KOLONNE: subgroup, k, est, se, ci_low,\n"
         "                    ci_high, tau2, I2, så QM, QM_df, QM_p (fælles tau²) og\n"
         "                    Q_between, Q_between_df, Q_between_p (tau² pr. undergruppe)\n"
         "  --moderator KOLONNE  metaregression på tallene i KOLONNE: b0, b0_se, b1, b1_se,\n"
         "                    b1_z, b1_p, QM, QM_p, QE, QE_df, QE_p, tau2, R2 (procent), k\n"
         "  --svg UD          skriv også forest plot som SVG i filen UD\n"
         "  --pdf UD          skriv også forest plot som PDF (vektor) i filen UD\n"
         "  --window          åbn metaanalysevinduet (med filen) i stedet\n"
         "  --skip-bad        saml de rækker, der kan læses, og nævn de øvrige på\n"
         "                    standardfejl (uden: en række, der ikke kan læses, afviser filen)\n"
         "  -h, --help        vis denne hjælp og afslut\n"
         "  --                slut på tilvalgene: det næste er filen\n"
         "\n"
         "Nøgler: k, fe_est, fe_se, fe_ci_low, fe_ci_high, fe_z, fe_p, re_est, re_se,\n"
         "re_ci_low, re_ci_high, re_z, re_p, pi_low, pi_high, tau2, tau, I2 (procent),\n"
         "H2, Q, Q_df, Q_p, og Q-profilintervallerne tau2_ci_low, tau2_ci_high,\n"
         "tau_ci_low, tau_ci_high, I2_ci_low, I2_ci_high (procent), H2_ci_low, H2_ci_high\n"
         "(som metafors confint(); en grænse kan ligge på 0 eller ved søgningens ende).\n"
         "Metoderne følger metafor 3.8. Et tal, der ikke kan beregnes, skrives NA, og\n"
         "grunden står på standardfejl; ligeså hvor mange studier uden værdi i den valgte\n"
         "kolonne der er udeladt.\n"
         "\n"
         "Afslutningskode: 0 ved succes, 1 når filen ikke kan læses (eller er større end\n"
         "1 GB) eller resultatet eller billedet ikke kan skrives, 2 ved forkert brug eller\n"
         "forkerte data.\n";
}

int RunMetaCommand(std::span<const std::string_view> arguments, std::ostream& out,
                   std::ostream& err, char separator, const plot::PdfWriter& pdf) {
  // A help request anywhere before "--" wins over everything else, even invalid options, and exits
  // with Finish's status.
  for (const std::string_view a : arguments) {
    if (a == "--") break;
    if (a == "-h" || a == "--help") {
      out << MetaUsageText();
      return Finish(out, err);
    }
  }
  Options options;
  convert::Options rules;
  enum class Output { Pooled, Studies, LeaveOneOut, Cumulative, Subgroups, Moderator };
  Output output = Output::Pooled;
  bool bias = false;
  std::string column;  // of --subgroup or --moderator
  // Allows at most one table output. Repeating the same one, such as "--studies --studies", is
  // accepted.
  const auto choose = [&](Output o, std::string_view name) -> std::optional<std::string> {
    if (output != Output::Pooled && output != o) {
      return "vælg højst én af --studies, --leave1out, --cumulative, --subgroup og --moderator (" +
             std::string(name) + ")";
    }
    output = o;
    return std::nullopt;
  };
  // The value of an option given as "--name VALUE" or "--name=VALUE".
  const auto valueOf = [&](std::size_t& i, std::string_view name) -> std::optional<std::string> {
    const std::string_view a = arguments[i];
    if (a.size() > name.size() && a[name.size()] == '=')
      return std::string(a.substr(name.size() + 1));
    if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) return std::nullopt;
    return std::string(arguments[++i]);
  };
  // Requires an exact match or '=' right after the name, so "--levelx" matches nothing.
  const auto named = [](std::string_view a, std::string_view name) {
    return a == name || (a.starts_with(name) && a.size() > name.size() && a[name.size()] == '=');
  };
  bool skipBad = false;
  std::optional<std::string> file;
  std::optional<std::string> svg;
  std::optional<std::string> pdfFile;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    // "-" is a file (standard input). After "--", every argument is the file, even one starting
    // with "-". A second file is an error.
    if (optionsEnded || a == "-" || !a.starts_with("-")) {
      if (file) return Usage(err, "uventet argument: " + std::string(a));
      file = std::string(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--svg" || a.starts_with("--svg=")) {
      if (a == "--svg" && (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")))
        return Usage(err, "--svg mangler et filnavn");
      // substr(6) drops "--svg=".
      svg = std::string(a == "--svg" ? arguments[++i] : a.substr(6));
    } else if (a == "--pdf" || a.starts_with("--pdf=")) {
      if (a == "--pdf" && (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")))
        return Usage(err, "--pdf mangler et filnavn");
      // Without a PDF writer passed in, --pdf is refused before any work is done.
      if (!pdf) return Usage(err, "--pdf kan kun skrives af vinduesprogrammet");
      pdfFile = std::string(a == "--pdf" ? arguments[++i] : a.substr(6));
    } else if (a == "--method" || a.starts_with("--method=")) {
      std::string_view value;
      if (a == "--method") {
        if (i + 1 >= arguments.size())
          return Usage(err, "--method mangler en værdi (REML, DL, PM, ML, HE eller SJ)");
        value = arguments[++i];
      } else {
        value = a.substr(9);
      }
      const std::optional<Method> method = MethodNamed(value);
      if (!method) {
        return Usage(err,
                     "ukendt metode: " + std::string(value) + " (REML, DL, PM, ML, HE eller SJ)");
      }
      options.method = *method;
    } else if (named(a, "--level")) {
      const std::optional<std::string> value = valueOf(i, "--level");
      if (!value) return Usage(err, "--level mangler et konfidensniveau i procent (50 til 99.9)");
      double level = 0;
      try {
        // Always reads a point decimal. Text that cannot be converted becomes −1, which fails the
        // range test below.
        level = rtl::StrToFloat(*value, '.');
      } catch (const rtl::EConvertError&) {
        level = -1;
      }
      // The negated test also rejects NaN. For example, 90 becomes a level of 0.9.
      if (!(level >= kMinLevelPercent && level <= kMaxLevelPercent)) {
        return Usage(
            err, "--level skal være et konfidensniveau i procent fra 50 til 99.9, ikke " + *value);
      }
      options.level = level / 100;
    } else if (named(a, "--measure") || named(a, "--binary") || named(a, "--paired")) {
      // One branch serves three options. name picks the option and choices gives the words for its
      // messages. Values must match exactly, so "smd" is refused.
      const std::string_view name = named(a, "--measure")  ? "--measure"
                                    : named(a, "--binary") ? "--binary"
                                                           : "--paired";
      const char* choices = name == "--measure"  ? "SMD eller SMDH"
                            : name == "--binary" ? "logit eller probit"
                                                 : "raw eller change";
      const std::optional<std::string> value = valueOf(i, name);
      if (!value) return Usage(err, std::string(name) + " mangler en værdi (" + choices + ")");
      if (name == "--measure" && (*value == "SMD" || *value == "SMDH")) {
        rules.measure = *value == "SMD" ? convert::Measure::Smd : convert::Measure::Smdh;
      } else if (name == "--binary" && (*value == "logit" || *value == "probit")) {
        rules.binary = *value == "logit" ? convert::Binary::Logit : convert::Binary::Probit;
      } else if (name == "--paired" && (*value == "raw" || *value == "change")) {
        rules.paired = *value == "raw" ? convert::Paired::Raw : convert::Paired::Change;
      } else {
        return Usage(err,
                     "ukendt værdi af " + std::string(name) + ": " + *value + " (" + choices + ")");
      }
    } else if (a == "--bias") {
      bias = true;
    } else if (a == "--leave1out" || a == "--cumulative") {
      if (auto problem = choose(a == "--leave1out" ? Output::LeaveOneOut : Output::Cumulative, a))
        return Usage(err, *problem);
    } else if (named(a, "--subgroup") || named(a, "--moderator")) {
      const bool subgroup = named(a, "--subgroup");
      const std::string_view name = subgroup ? "--subgroup" : "--moderator";
      const std::optional<std::string> value = valueOf(i, name);
      // An empty column name, as in "--subgroup=", is refused.
      if (!value || value->empty())
        return Usage(err, std::string(name) + " mangler et kolonnenavn");
      if (auto problem = choose(subgroup ? Output::Subgroups : Output::Moderator, name))
        return Usage(err, *problem);
      column = *value;
    } else if (a == "--knha") {
      options.knappHartung = true;
    } else if (a == "--studies") {
      if (auto problem = choose(Output::Studies, a)) return Usage(err, *problem);
    } else if (a == "--skip-bad") {
      skipBad = true;
    } else {
      return Usage(err, "ukendt tilvalg: " + std::string(a));
    }
  }
  if (!file) return Usage(err, "der mangler en fil");
  // --bias adds keys to the pooled figures and cannot join a table.
  if (bias && output != Output::Pooled)
    return Usage(err, "--bias tilføjer nøgler til de samlede tal og kan ikke bruges med en tabel");
  const bool studiesTable = output == Output::Studies;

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

  ExtraColumns extra;
  if (output == Output::Subgroups) extra.subgroup = column;
  if (output == Output::Moderator) extra.moderator = column;
  // The subgroup or moderator column is asked for only when its output was chosen.
  ReadResult read = ReadTable(bytes, extra, rules);
  bytes = std::string();
  // A review's sheet has many other columns: they are named once and passed
  // over.
  if (!read.unknown.empty()) {
    err << kPrefix << *file << ": " << UnknownColumnsText(read.unknown) << '\n' << std::flush;
  }
  // A problem of the file as a whole (no header row, an encoding that cannot
  // be read) names no study, and no row can be skipped for it.
  const bool wholeFile = !read.problems.empty() && read.problems[0].study.empty();
  if (!read.problems.empty()) {
    // Skipping needs --skip-bad and no problem with the whole file. Every problem is still
    // printed, and without skipping the status is 2.
    const bool skipping = skipBad && !wholeFile;
    for (const ReadProblem& p : read.problems) {
      err << kPrefix << *file << ": " << (skipping ? "sprunget over: " : "") << Describe(p) << '\n';
    }
    err << std::flush;
    if (!skipping) return 2;
  }
  // A named column absent from the header is an error with status 2, not an empty analysis.
  if (!column.empty() && !wholeFile && !read.HasColumn(column)) {
    err << kPrefix << *file << ": kolonnen " << column << " findes ikke i filen\n" << std::flush;
    return 2;
  }
  // The rows that give an effect, labelled by their place in the file, and
  // their subgroups and moderator values.
  std::vector<std::string> labels;
  std::vector<convert::Kind> sources;
  std::vector<Effect> effects;
  std::vector<std::string> subgroups;
  std::vector<std::optional<double>> moderator;
  std::ostringstream rowNotes;  // what a row's conversion says (0.5 added, estimated)
  // Rows that give no effect are dropped. labels, sources, subgroups and moderator stay parallel
  // to effects, and each label comes from the row's place i in the file.
  for (std::size_t i = 0; i < read.studies.size(); ++i) {
    if (const Outcome o = EffectOf(read.studies[i], rules); o.effect) {
      effects.push_back(*o.effect);
      labels.push_back(LabelOf(read.studies[i], i));
      // A row with no kind is reported as yi_vi.
      sources.push_back(o.kind.value_or(convert::Kind::YiVi));
      if (!o.note.empty()) Note(rowNotes, *file, labels.back() + ": " + o.note);
      subgroups.push_back(read.studies[i].subgroup);
      moderator.push_back(read.studies[i][Column::Moderator]);
    }
  }
  const Result r = Pool(effects, options);
  // The per-study table stands without pooling when there are fewer than
  // two studies; every other reason not to pool is an error.
  const bool tooFew = effects.size() < 2;
  // Non-convergence is always an error. Failing to pool is an error except for the studies table
  // with fewer than two studies.
  if (!r.notConverged.empty() || (!r.pooled() && !(studiesTable && tooFew))) {
    err << kPrefix << *file << ": " << (r.pooled() ? r.notConverged : r.notPooled) << '\n'
        << std::flush;
    return 2;
  }
  // The notes for standard error wait until the output is flushed: a write
  // to std::cerr flushes std::cout first, and would take the reason of a
  // failed write from Finish.
  std::ostringstream notes;
  notes << rowNotes.str();
  // Prints the notes gathered so far before the reason, so they are not lost when the command
  // stops with status 2.
  const auto fails = [&](const std::string& why) {
    err << notes.str() << kPrefix << *file << ": " << why << '\n' << std::flush;
    return 2;
  };
  switch (output) {
    case Output::Studies:
      PrintStudies(labels, sources, r, out);
      break;
    case Output::Pooled:
      PrintPooled(r, out);
      // The bias reasons go into notes, behind the rows' notes.
      if (bias) PrintBias(PublicationBias(effects, options), out, notes, *file);
      break;
    case Output::LeaveOneOut:
    case Output::Cumulative: {
      const Sensitivity s = output == Output::LeaveOneOut ? LeaveOneOut(effects, options)
                                                          : Cumulative(effects, options);
      if (!s.computed()) return fails(s.notComputed);
      PrintSensitivity(labels, s, out, notes, *file);
      break;
    }
    case Output::Subgroups: {
      const Subgroups s = SubgroupAnalysis(effects, subgroups, options);
      // Written before the computed check, so fails still reports how many studies were left out.
      if (s.leftOut > 0) Note(notes, *file, LeftOutText(s.leftOut, column));
      if (!s.computed()) return fails(s.notComputed);
      PrintSubgroups(s, out, notes, *file);
      break;
    }
    case Output::Moderator: {
      const Regression m = MetaRegression(effects, moderator, options);
      if (m.leftOut > 0) Note(notes, *file, LeftOutText(m.leftOut, column));
      if (!m.computed()) return fails(m.notComputed);
      PrintRegression(m, out);
      break;
    }
  }
  // If the table could not be written, the status is 1 and the notes are never printed.
  if (const int code = Finish(out, err)) return code;
  err << notes.str() << std::flush;
  if (svg || pdfFile) {
    // The forest plot draws the same pooled result r, and one SVG string serves both files.
    ForestInput forest{labels, &r, options.method, options.knappHartung, separator};
    try {
      const std::string picture = ForestSvg(forest, plot::LightPalette());
      if (svg) rtl::WriteFileSafely(*svg, picture);
      if (pdfFile) pdf(*pdfFile, picture);
    } catch (const rtl::Exception& error) {
      // A file that cannot be written ends in status 1, after the table has already been written.
      err << kPrefix << error.Message() << '\n' << std::flush;
      return 1;
    }
  }
  return 0;
}

}  // namespace meta
