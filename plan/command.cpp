// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/command.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "effect/effect.h"
#include "effect/plan.h"
#include "effect/text.h"
#include "plan/form.h"
#include "plan/pictures.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "platform/safefile.h"
#include "plot/svg.h"

namespace plan {
namespace {

// Significant digits for every number written, by FormatGeneral in Value.
constexpr int kDigits = 10;
constexpr char kPoint = '.';
constexpr char kComma = ',';
// Exit status 2 for a wrong or missing value, 1 when the result or the picture file cannot be
// written, as the usage text states.
constexpr int kBadInput = 2;
constexpr int kBadFile = 1;

// The option names Options accepts; any other name is refused there as unknown or unexpected.
constexpr std::string_view kOptions[] = {"--d",      "--n",      "--power", "--alpha", "--tails",
                                         "--ratio",  "--design", "--r",     "--svg",   "--test",
                                         "--bounds", "--true",   "--level", "--pdf"};

// A message for stderr, with the exit code it ends in.
struct Failure {
  // Written to the error stream behind the "Vimra2 plan: " prefix by RunPlanCommand.
  std::string message;
  // Defaults to the bad-input status; write problems pass kBadFile.
  int code = kBadInput;
};

// One number: a point or a comma as the decimal separator, since a shell
// under a Danish locale is typed with commas.
double NumberOption(const std::string& option, const std::string& text) {
  // A decimal point is tried first and then a comma, so "0,4" fails with the point and is read
  // with the comma. Only when both fail is the text refused.
  for (const char separator : {kPoint, kComma}) {
    try {
      return rtl::StrToFloat(text, separator);
    } catch (const rtl::EConvertError&) {
    }
  }
  throw Failure{option + ": " + NotANumber(text)};
}

// The items of a list: separated by ";" when the text holds one (the items
// may then have a decimal comma), else by ",".
std::vector<std::string> ListItems(const std::string& text) {
  // A semicolon anywhere makes it the separator, so commas inside items stay decimal commas:
  // "0,2;0,4" gives {"0,2", "0,4"}, and "20,22" gives {"20", "22"}. A text with no separator is
  // one item, so there is always at least one. Two separators in a row give an empty item, which
  // the number parsers then refuse.
  const char between = text.find(';') != std::string::npos ? ';' : kComma;
  std::vector<std::string> items;
  std::size_t from = 0;
  for (std::size_t at = text.find(between); at != std::string::npos;
       at = text.find(between, from)) {
    items.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  items.push_back(text.substr(from));
  return items;
}

// "--bounds L,U" or "--bounds B" for -B,B, in d.
std::pair<double, double> BoundsOption(const std::string& text) {
  // items[0] always exists, since ListItems gives at least one item.
  const std::vector<std::string> items = ListItems(text);
  if (items.size() > 2) throw Failure{"--bounds: højst to grænser, ikke '" + text + "'"};
  const double first = NumberOption("--bounds", items[0]);
  // !(first > 0) refuses NaN as well as zero and negative values. "--bounds 0.3" becomes -0.3 to
  // 0.3.
  if (items.size() == 1 && !(first > 0)) {
    throw Failure{"--bounds: én grænse B står for -B til B og skal være over 0, ikke '" + text +
                  "'"};
  }
  const std::pair<double, double> bounds =
      items.size() == 1 ? std::pair{-first, first}
                        : std::pair{first, NumberOption("--bounds", items[1])};
  // Also refuses equal bounds and the reversed order: "0.5,-0.2" fails here.
  if (!(bounds.first < bounds.second)) {
    throw Failure{"--bounds: den nedre grænse (" + rtl::FormatGeneral(bounds.first, kDigits) +
                  ") skal ligge under den øvre (" + rtl::FormatGeneral(bounds.second, kDigits) +
                  ")"};
  }
  return bounds;
}

// A level as a fraction (0.9) or in per cent (90).
double LevelOption(const std::string& text) {
  double level = NumberOption("--level", text);
  // A value of 1 or more is read as per cent: 95 becomes 0.95, while 0.95 is kept as it is.
  if (level >= 1) level /= 100;
  if (!effect::LevelValid(level)) {
    throw Failure{"--level: '" + text + "' ligger ikke fra 50 til 99.9 (procent)"};
  }
  return level;
}

// A text that is not an integer and a size below kSmallestPlanSize both give the same message.
std::int64_t SizeOption(const std::string& text) {
  try {
    const std::int32_t n = rtl::StrToInt(text);
    if (n >= effect::kSmallestPlanSize) return n;
  } catch (const rtl::EConvertError&) {
  }
  throw Failure{"--n: " + NotASize(text)};
}

// A script must not take an empty file for an answer: output that could
// not be written ends in status 1.
void FlushOrThrow(std::ostream& out) {
  // errno is cleared so the message reflects a failure from this flush, not an earlier call.
  errno = 0;
  out.flush();
  if (!out) throw Failure{rtl::OutputProblem(errno), kBadFile};
}

// Turns a validator's problem text into a Failure prefixed with the option name.
void Check(const std::string& option, const std::optional<std::string>& problem) {
  if (problem) throw Failure{option + ": " + *problem};
}

// A non-finite value is written as the unavailable text instead of a number.
std::string Value(double value) {
  return std::isfinite(value) ? rtl::FormatGeneral(value, kDigits)
                              : std::string(effect::kUnavailableText);
}

// Writes one "key<TAB>value" line; a size is written as a whole number by truncating the figure.
void Line(std::ostream& out, std::string_view key, const effect::Figure& figure, bool size) {
  out << key << '\t';
  if (!figure.value) {
    out << effect::kUnavailableText;
  } else if (size) {
    out << static_cast<std::int64_t>(*figure.value);
  } else {
    out << Value(*figure.value);
  }
  out << '\n';
}

// The options as given: each once, "--x VALUE" or "--x=VALUE".
std::map<std::string, std::string> Options(const std::vector<std::string>& args) {
  std::map<std::string, std::string> given;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    if (optionsEnded) throw Failure{"uventet argument: " + name};
    if (name == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> value;
    // The split comes before the known-name check, so "--svg=out.svg" is matched as "--svg".
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    bool known = false;
    for (const std::string_view option : kOptions) known = known || name == option;
    if (!known) {
      throw Failure{name.starts_with('-') ? "ukendt tilvalg: " + name
                                          : "uventet argument: " + name};
    }
    if (!value) {
      // "--d --power 0.8": the next option is no value (a negative number
      // has one dash).
      if (i + 1 == args.size() || args[i + 1].starts_with("--")) {
        throw Failure{name + " mangler en værdi"};
      }
      value = args[++i];
    }
    if (given.contains(name)) throw Failure{name + " er givet mere end én gang"};
    given[name] = *value;
  }
  return given;
}

// All options are parsed and their combinations checked before any figure is computed. The branch
// is then chosen by which two of effect, size and power were given.
int Run(const std::vector<std::string>& args, std::ostream& out, char separator,
        const plot::PdfWriter& pdf) {
  const auto given = Options(args);
  const auto has = [&](const char* name) { return given.contains(name); };
  const auto text = [&](const char* name) { return given.at(name); };

  effect::Plan plan;
  if (has("--design")) {
    const std::string design = text("--design");
    if (design == "two") {
      plan.design = effect::PlanDesign::TwoGroups;
    } else if (design == "one") {
      plan.design = effect::PlanDesign::OneGroup;
    } else if (design == "paired") {
      plan.design = effect::PlanDesign::Paired;
    } else {
      throw Failure{"--design: '" + design + "' er hverken two, one eller paired"};
    }
  }
  // Read after --design, so the design defaults from Plan when the option is missing.
  const bool twoGroups = plan.design == effect::PlanDesign::TwoGroups;
  if (has("--test")) {
    const std::string test = text("--test");
    if (test == "equivalence") {
      plan.test = effect::PlanTest::Equivalence;
    } else if (test != "t") {
      throw Failure{"--test: '" + test + "' er hverken t eller equivalence"};
    }
  }
  const bool equivalence = plan.test == effect::PlanTest::Equivalence;
  for (const char* option : {"--bounds", "--true"}) {
    if (has(option) && !equivalence) {
      throw Failure{std::string(option) + " gælder kun ækvivalenstesten (--test equivalence)"};
    }
  }
  if (equivalence && has("--d")) {
    throw Failure{"--d gælder ikke ækvivalenstesten; den sande effekt gives med --true"};
  }
  if (equivalence && has("--tails")) {
    throw Failure{"--tails gælder ikke ækvivalenstesten, der er to ensidede test"};
  }
  if (equivalence && has("--level")) {
    throw Failure{"--level gælder ikke ækvivalenstesten, hvis interval har niveauet 1 - 2·alpha"};
  }
  // Alpha is read before --power, because TargetProblem checks the power against alpha.
  if (has("--alpha")) {
    plan.alpha = NumberOption("--alpha", text("--alpha"));
    Check("--alpha", AlphaProblem(plan.alpha, kPoint));
  }
  if (has("--tails")) {
    const std::string tails = text("--tails");
    if (tails != "1" && tails != "2")
      throw Failure{"--tails: '" + tails + "' er hverken 1 eller 2"};
    plan.tails = tails == "1" ? 1 : 2;
  }
  if (has("--ratio")) {
    if (!twoGroups) throw Failure{"--ratio gælder kun to grupper (--design two)"};
    plan.ratio = NumberOption("--ratio", text("--ratio"));
    Check("--ratio", RatioProblem(plan.ratio, kPoint));
  }
  if (has("--r")) {
    if (plan.design != effect::PlanDesign::Paired) {
      throw Failure{"--r gælder kun parrede målinger (--design paired)"};
    }
    const double r = NumberOption("--r", text("--r"));
    Check("--r", CorrelationProblem(r, kPoint));
    plan.r = r;
  }

  // The equivalence test's bounds take the place of d among the questions.
  const char* effectOption = equivalence ? "--bounds" : "--d";
  // Booleans add as 0 or 1, so exactly two of the three questions must be present.
  const int questions = has(effectOption) + has("--n") + has("--power");
  if (questions != 2) {
    throw Failure{equivalence ? "angiv to af --bounds, --n og --power"
                              : "angiv to af --d, --n og --power"};
  }
  std::optional<double> level;
  if (has("--level")) level = LevelOption(text("--level"));
  if (has("--power")) {
    plan.target = NumberOption("--power", text("--power"));
    Check("--power", TargetProblem(plan.target, plan.alpha, kPoint));
  }
  std::optional<double> d;
  if (has("--d")) {
    d = NumberOption("--d", text("--d"));
    // The effect is checked only when a size is being solved for.
    if (has("--power")) Check("--d", EffectForSizeProblem(*d));
  }
  double trueEffect = 0;
  if (has("--true")) trueEffect = NumberOption("--true", text("--true"));
  if (has("--bounds")) {
    std::tie(plan.lowerBound, plan.upperBound) = BoundsOption(text("--bounds"));
    // --true defaults to 0, so without it the bounds must lie on both sides of 0: "--bounds
    // 0.2,0.5" alone is refused.
    if (!(plan.lowerBound < trueEffect && trueEffect < plan.upperBound)) {
      throw Failure{"--bounds: grænserne " + Value(plan.lowerBound) + " til " +
                    Value(plan.upperBound) + " omslutter ikke den sande effekt " +
                    Value(trueEffect) + " (--true)"};
    }
    // The true effect takes d's place, so the equivalence test shares the size and power branches
    // below.
    d = trueEffect;
  }
  std::optional<effect::Sizes> sizes;
  if (has("--n")) {
    const std::string n = text("--n");
    const std::vector<std::string> items = ListItems(n);
    // Two groups take up to two sizes, the other designs exactly one.
    if (items.size() > (twoGroups ? 2U : 1U)) {
      throw Failure{twoGroups ? "--n: to grupper har højst to antal, ikke '" + n + "'"
                              : "--n: én gruppe har ét antal, ikke '" + n + "'"};
    }
    const std::int64_t nA = SizeOption(items[0]);
    if (items.size() == 2 && has("--ratio")) {
      throw Failure{"--ratio gælder ikke, når --n giver begge grupper"};
    }
    // With one size for two groups, group B comes from the ratio through SecondSize. For one group
    // or pairs B is 0.
    const std::int64_t nB = items.size() == 2
                                ? SizeOption(items[1])
                                : (twoGroups ? effect::SecondSize(plan.ratio, nA) : 0);
    if (twoGroups && nB > effect::kLargestSize) {
      throw Failure{"--n: gruppe B får mere end " + std::to_string(effect::kLargestSize) +
                    " observationer"};
    }
    if (twoGroups && nB < effect::kSmallestPlanSize) {
      throw Failure{"--n: gruppe B får " + std::to_string(nB) + " observation (" +
                    std::to_string(nA) + " · forholdet, rundet op); der skal mindst " +
                    std::to_string(effect::kSmallestPlanSize) + " til"};
    }
    sizes = effect::Sizes{nA, nB};
  }

  // Writes d_lower and d_upper only when --level was given.
  const auto interval = [&](double effect, const effect::Sizes& at) {
    if (!level) return;
    const effect::PlannedInterval i = effect::IntervalAt(plan, effect, at, *level);
    Line(out, "d_lower", i.lower, false);
    Line(out, "d_upper", i.upper, false);
  };

  // The picture is drawn once, for either file or both.
  const bool drawn = has("--svg") || has("--pdf");
  // Refused before any figure is written when no PDF writer is available.
  if (has("--pdf") && !pdf) throw Failure{"--pdf: kan kun skrives af vinduesprogrammet"};
  std::optional<plot::Picture> picture;
  // The equivalence test with sizes and power gives bound_min. An effect with power gives the
  // smallest sizes, sizes with power give d_min, and the remaining pair, effect and sizes, gives
  // power. That pair is why *d and *sizes are both set in the last branch.
  if (equivalence && sizes && has("--power")) {
    Line(out, "bound_min", effect::SmallestBound(plan, *sizes, trueEffect), false);
    if (drawn) {
      picture = SensitivityCurve(plan, *sizes, trueEffect, separator, plot::LightPalette());
    }
  } else if (d && has("--power")) {
    const effect::APriori answer = effect::SmallestSizes(plan, *d);
    // Only a size beyond the largest allowed ends the run; other missing figures are written as
    // the unavailable text.
    if (answer.nA.missing == effect::Missing::BeyondLargestSize) {
      throw Failure{std::string(effectOption) + ": " + APrioriNote(answer)};
    }
    Line(out, plan.design == effect::PlanDesign::Paired ? "n_pairs" : "n_A", answer.nA, true);
    if (twoGroups) Line(out, "n_B", answer.nB, true);
    Line(out, "n_total", answer.total, true);
    Line(out, "power", answer.power, false);
    if (answer.nA.value) {
      const auto nA = static_cast<std::int64_t>(*answer.nA.value);
      // With no B size in the answer, 0 is passed for group B.
      interval(*d, {nA, answer.nB.value ? static_cast<std::int64_t>(*answer.nB.value) : 0});
    }
    if (drawn) picture = PowerCurve(plan, *d, std::nullopt, separator, plot::LightPalette());
  } else if (sizes && has("--power")) {
    const effect::Figure dMin = effect::SmallestEffect(plan, *sizes);
    Line(out, "d_min", dMin, false);
    if (dMin.value) interval(*dMin.value, *sizes);
    if (drawn) {
      picture = SensitivityCurve(plan, *sizes, std::nullopt, separator, plot::LightPalette());
    }
  } else {
    Line(out, "power", effect::PowerAt(plan, *d, *sizes), false);
    interval(*d, *sizes);
    if (drawn) picture = PowerCurve(plan, *d, sizes, separator, plot::LightPalette());
  }
  // The figures are flushed before the picture is written, so stdout holds every figure even when
  // writing the file then fails with status 1.
  FlushOrThrow(out);

  if (picture) {
    const char* option = has("--svg") ? "--svg" : "--pdf";
    // An empty drawing is reported with its description under --svg when given, otherwise --pdf.
    if (picture->svg.empty()) throw Failure{option + (": " + picture->description)};
    try {
      // Both files may be written from the one drawing; a file error becomes status 1.
      if (has("--svg")) rtl::WriteFileSafely(text("--svg"), picture->svg);
      if (has("--pdf")) pdf(text("--pdf"), picture->svg);
    } catch (const rtl::Exception& error) {
      throw Failure{error.Message(), kBadFile};
    }
  }
  return 0;
}

}  // namespace

// The help text; its exit statuses match kBadInput and kBadFile.
const char* PlanUsageText() {
  return "Brug: Vimra2 plan [TILVALG]\n"
         "Planlægning af en undersøgelse med den eksakte t-test. Angiv to af --d, --n og\n"
         "--power:\n"
         "  --d og --power   mindste antal: n_A, n_B, n_total og den opnåede power\n"
         "                   (parrede målinger: n_pairs, antallet af par, og n_total)\n"
         "  --n og --power   mindste effekt, der kan påvises: d_min\n"
         "  --d og --n       power\n"
         "Med --test equivalence (TOST) træder --bounds i stedet for --d: --bounds og\n"
         "--power giver de samme nøgler som ovenfor, --bounds og --n power, og --n og\n"
         "--power den smalleste symmetriske grænse: bound_min.\n"
         "Hver figur skrives som en linje nøgle<TAB>værdi, tal med punktum og 10\n"
         "betydende cifre, antal som hele tal; \"–\" hvor en figur ikke kan beregnes.\n"
         "Tal kan skrives med decimalpunktum eller -komma (--d 0,4). Lister adskilles\n"
         "med komma eller semikolon (--n 20,22 eller --n \"20;22\").\n"
         "\n"
         "Tilvalg:\n"
         "  --d D            effektstørrelsen (parret uden --r: d_z)\n"
         "  --n NA,NB        antal i gruppe A og B; --n N: én gruppe (parret: antal par),\n"
         "                   eller to grupper med NB = N·forholdet rundet op\n"
         "  --power P        ønsket power, over alpha og under 1\n"
         "  --alpha A        signifikansniveau i (0; 0.5] (standard 0.05)\n"
         "  --tails 1|2      ensidet (øvre hale) eller tosidet test (standard 2)\n"
         "  --ratio R        forholdet nB/nA fra 0.01 til 100 (standard 1)\n"
         "  --design two|one|paired\n"
         "                   to uafhængige grupper, én gruppe mod 0 eller parrede\n"
         "                   målinger (standard two)\n"
         "  --r R            parrede målinger: korrelationen i (-1; 1); D er så d\n"
         "                   mellem betingelserne, og d_z = D/sqrt(2(1-R))\n"
         "  --test t|equivalence\n"
         "                   t-test af en forskel eller ækvivalenstest (TOST): to\n"
         "                   ensidede t-test på niveau alpha (standard t)\n"
         "  --bounds L,U     ækvivalensgrænserne i d (parret med --r: mellem\n"
         "                   betingelserne); --bounds B betyder -B,B\n"
         "  --true D         den sande effekt for ækvivalenstesten (standard 0); skal\n"
         "                   ligge mellem grænserne\n"
         "  --level L        konfidensniveau fra 50 til 99.9 (%) eller 0.5 til 0.999:\n"
         "                   skriv også d_lower og d_upper, intervallet for d, som\n"
         "                   antallene giver, hvis d observeres (t-test)\n"
         "  --svg FIL        skriv styrkekurven (uden --d eller --bounds:\n"
         "                   sensitivitetskurven) som SVG,\n"
         "                   med brugerens decimaltegn\n"
         "  --pdf FIL        skriv samme kurve som PDF (vektor, siden i billedets\n"
         "                   størrelse; skrives af vinduesprogrammet)\n"
         "  --window         alene: åbn programmet med planlægningsvinduet\n"
         "  -h, --help       vis denne hjælp og afslut\n"
         "  --               slut på tilvalgene\n"
         "\n"
         "Afslutningsstatus: 0 ved succes, 2 ved en forkert eller manglende værdi,\n"
         "1 når resultatet eller billedfilen ikke kan skrives.\n";
}

// A help option anywhere before "--" prints the usage and ignores every other argument, so "--
// --help" is not help. Any Failure goes to `err` and its code becomes the exit status.
int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   char separator, const plot::PdfWriter& pdf) {
  try {
    for (const std::string& arg : args) {
      if (arg == "--") break;
      if (arg == "-h" || arg == "--help") {
        out << PlanUsageText();
        FlushOrThrow(out);
        return 0;
      }
    }
    return Run(args, out, separator, pdf);
  } catch (const Failure& failure) {
    err << "Vimra2 plan: " << failure.message << '\n' << std::flush;
    return failure.code;
  }
}

}  // namespace plan
