// SPDX-License-Identifier: GPL-3.0-or-later
#include "plan/command.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "effect/plan.h"
#include "effect/text.h"
#include "plan/form.h"
#include "plan/pictures.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"
#include "plot/svg.h"

namespace plan {
namespace {

constexpr int kDigits = 10;
constexpr char kPoint = '.';
constexpr int kBadInput = 2;
constexpr int kBadFile = 1;

constexpr std::string_view kOptions[] = {"--d",     "--n",      "--power", "--alpha", "--tails",
                                         "--ratio", "--design", "--r",     "--svg"};

// A message for stderr, with the exit code it ends in.
struct Failure {
  std::string message;
  int code = kBadInput;
};

double NumberOption(const std::string& option, const std::string& text) {
  try {
    return rtl::StrToFloat(text, kPoint);
  } catch (const rtl::EConvertError&) {
    throw Failure{option + ": " + NotANumber(text)};
  }
}

std::int64_t SizeOption(const std::string& text) {
  try {
    const std::int32_t n = rtl::StrToInt(text);
    if (n >= effect::kSmallestPlanSize) return n;
  } catch (const rtl::EConvertError&) {
  }
  throw Failure{"--n: " + NotASize(text)};
}

void Check(const std::string& option, const std::optional<std::string>& problem) {
  if (problem) throw Failure{option + ": " + *problem};
}

std::string Value(double value) {
  return std::isfinite(value) ? rtl::FormatGeneral(value, kDigits)
                              : std::string(effect::kUnavailableText);
}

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
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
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
      if (i + 1 == args.size()) throw Failure{name + " mangler en værdi"};
      value = args[++i];
    }
    if (given.contains(name)) throw Failure{name + " er givet mere end én gang"};
    given[name] = *value;
  }
  return given;
}

int Run(const std::vector<std::string>& args, std::ostream& out) {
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
  const bool twoGroups = plan.design == effect::PlanDesign::TwoGroups;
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

  const int questions = has("--d") + has("--n") + has("--power");
  if (questions != 2) throw Failure{"angiv to af --d, --n og --power"};
  if (has("--power")) {
    plan.target = NumberOption("--power", text("--power"));
    Check("--power", TargetProblem(plan.target, plan.alpha, kPoint));
  }
  std::optional<double> d;
  if (has("--d")) {
    d = NumberOption("--d", text("--d"));
    if (has("--power")) Check("--d", EffectForSizeProblem(*d));
  }
  std::optional<effect::Sizes> sizes;
  if (has("--n")) {
    const std::string n = text("--n");
    const auto comma = n.find(',');
    if (comma != std::string::npos && !twoGroups) {
      throw Failure{"--n: én gruppe har ét antal, ikke '" + n + "'"};
    }
    const std::int64_t nA = SizeOption(n.substr(0, comma));
    const std::int64_t nB = comma != std::string::npos
                                ? SizeOption(n.substr(comma + 1))
                                : (twoGroups ? effect::SecondSize(plan.ratio, nA) : 0);
    if (twoGroups && nB > effect::kLargestSize) {
      throw Failure{"--n: gruppe B får mere end " + std::to_string(effect::kLargestSize) +
                    " observationer"};
    }
    sizes = effect::Sizes{nA, nB};
  }

  std::optional<Picture> picture;
  if (d && has("--power")) {
    const effect::APriori answer = effect::SmallestSizes(plan, *d);
    if (answer.nA.missing == effect::Missing::BeyondLargestSize) {
      throw Failure{"--d: " + APrioriNote(answer)};
    }
    Line(out, "n_A", answer.nA, true);
    if (twoGroups) Line(out, "n_B", answer.nB, true);
    Line(out, "n_total", answer.total, true);
    Line(out, "power", answer.power, false);
    if (has("--svg")) picture = PowerCurve(plan, *d, std::nullopt, kPoint, plot::LightPalette());
  } else if (sizes && has("--power")) {
    Line(out, "d_min", effect::SmallestEffect(plan, *sizes), false);
    if (has("--svg")) {
      picture = SensitivityCurve(plan, *sizes, std::nullopt, kPoint, plot::LightPalette());
    }
  } else {
    Line(out, "power", effect::PowerAt(plan, *d, *sizes), false);
    if (has("--svg")) picture = PowerCurve(plan, *d, sizes, kPoint, plot::LightPalette());
  }
  out << std::flush;

  if (picture) {
    const std::string file = text("--svg");
    if (picture->svg.empty()) throw Failure{"--svg: " + picture->description};
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << picture->svg;
    stream.close();
    if (!stream) {
      throw Failure{"kan ikke skrive " + file + ": " + std::strerror(errno), kBadFile};
    }
  }
  return 0;
}

}  // namespace

const char* PlanUsageText() {
  return "Brug: Vimra2 plan [TILVALG]\n"
         "Planlægning af en undersøgelse med den eksakte t-test. Angiv to af --d, --n og\n"
         "--power:\n"
         "  --d og --power   mindste antal: n_A, n_B, n_total og den opnåede power\n"
         "  --n og --power   mindste effekt, der kan påvises: d_min\n"
         "  --d og --n       power\n"
         "Hver figur skrives som en linje nøgle<TAB>værdi, tal med punktum og 10\n"
         "betydende cifre, antal som hele tal; \"–\" hvor en figur ikke kan beregnes.\n"
         "\n"
         "Tilvalg:\n"
         "  --d D            effektstørrelsen (parret uden --r: d_z)\n"
         "  --n NA,NB        antal i gruppe A og B; --n N: én gruppe, eller to grupper\n"
         "                   med NB = N·forholdet rundet op\n"
         "  --power P        ønsket power, over alpha og under 1\n"
         "  --alpha A        signifikansniveau i (0; 0.5] (standard 0.05)\n"
         "  --tails 1|2      ensidet (øvre hale) eller tosidet test (standard 2)\n"
         "  --ratio R        forholdet nB/nA fra 0.01 til 100 (standard 1)\n"
         "  --design two|one|paired\n"
         "                   to uafhængige grupper, én gruppe mod 0 eller parrede\n"
         "                   målinger (standard two)\n"
         "  --r R            parrede målinger: korrelationen i (-1; 1); D er så d\n"
         "                   mellem betingelserne, og d_z = D/sqrt(2(1-R))\n"
         "  --svg FIL        skriv styrkekurven (uden --d: sensitivitetskurven) som SVG\n"
         "  -h, --help       vis denne hjælp og afslut\n"
         "\n"
         "Afslutningsstatus: 0 ved succes, 2 ved en forkert eller manglende værdi,\n"
         "1 når billedfilen ikke kan skrives.\n";
}

int RunPlanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") {
      out << PlanUsageText() << std::flush;
      return 0;
    }
  }
  try {
    return Run(args, out);
  } catch (const Failure& failure) {
    err << "Vimra2 plan: " << failure.message << '\n' << std::flush;
    return failure.code;
  }
}

}  // namespace plan
