// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/detailsform.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "core/mainform.h"
#include "meta/table.h"
#include "plan/pictures.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace core {
namespace {

// The parts shown only with figures.
constexpr std::string_view kWithFigures[] = {"FiguresPanel", "PostHocNote", "ReportChoice"};
// The buttons that copy or add the figures themselves.
constexpr std::string_view kFigureButtons[] = {"KopierButton", "KopierVaerdierButton",
                                               "FoejButton"};
// Welch's section, shown where both SDs are known.
constexpr std::string_view kWelchParts[] = {"WelchHeading", "WelchPanel"};
// The equivalence test's fields, shown where the t test is known.
constexpr std::string_view kEquivalenceInputs[] = {"EquivalenceHeading", "EquivalenceInputs",
                                                   "BoundsUnit", "EquivalenceTest"};
// Each one-sided test's alpha: the usual 0.05, so the interval is the 90 % one.
constexpr double kEquivalenceAlpha = 0.05;
constexpr std::string_view kLevelEdit = "LevelEdit";
constexpr double kDefaultPercent = 95;
constexpr std::string_view kLowerEdit = "BoundLowerEdit";
constexpr std::string_view kUpperEdit = "BoundUpperEdit";
constexpr std::string_view kMoreButton = "MereButton";

// True for an empty text and for one of only spaces and tabs, so "" and "  \t" both count as
// blank; ShowEquivalence uses this to tell an empty bound from one that is not a number.
bool Blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A number as typed, or nothing when it is none.
std::optional<double> Number(std::string_view text, char separator) {
  // Only a conversion error becomes "nothing"; any other exception from the conversion passes
  // through to the caller.
  try {
    return rtl::StrToFloat(text, separator);
  } catch (const rtl::EConvertError&) {
    return std::nullopt;
  }
}

// A figure without a value shows the unavailable text rather than a number, so a missing figure
// never reads as zero.
std::string Shown(const effect::Figure& figure, int decimals, char separator) {
  return figure.value ? effect::Fixed(*figure.value, decimals, separator)
                      : std::string(effect::kUnavailableText);
}

// Both ends must have values, or the whole interval shows the unavailable text; with a comma
// separator and 3 decimals, 0.1234 and 0.5 give "0,123 til 0,500".
std::string ShownInterval(const effect::Figure& lower, const effect::Figure& upper, int decimals,
                          char separator) {
  if (!lower.value || !upper.value) return std::string(effect::kUnavailableText);
  return effect::Fixed(*lower.value, decimals, separator) + " til " +
         effect::Fixed(*upper.value, decimals, separator);
}

// Degrees of freedom: whole where they are, else with two decimals (Welch's).
std::string ShownDf(const effect::Figure& df, char separator) {
  if (!df.value) return std::string(effect::kUnavailableText);
  // Whole degrees of freedom show without decimals: 18 gives "18", while a Welch value of 181.1315
  // gives "181,13".
  if (*df.value == std::floor(*df.value)) return effect::Fixed(*df.value, 0, separator);
  return effect::Fixed(*df.value, 2, separator);
}

// A p with four decimals, "< 0,0001" below.
std::string ShownP(const effect::Figure& p, char separator) {
  if (!p.value) return std::string(effect::kUnavailableText);
  // Any p under 0.0001 shows as "< 0,0001" with a comma separator, so a very small p never prints
  // as 0,0000.
  if (*p.value < 0.0001) return "< " + effect::Fixed(0.0001, 4, separator);
  return effect::Fixed(*p.value, 4, separator);
}

// One one-sided test: "t(181,13) = 3,150; p = 0,0010".
std::string ShownTest(const effect::Figure& t, const effect::Figure& df, const effect::Figure& p,
                      char separator) {
  // The test needs t and p; a missing df still yields a line, with the unavailable text inside the
  // parentheses.
  if (!t.value || !p.value) return std::string(effect::kUnavailableText);
  // With a comma as decimal separator the parts are split by "; " so that the comma is not read as
  // a list separator; otherwise by ", ".
  const std::string between = separator == ',' ? "; " : ", ";
  const std::string shownP = ShownP(p, separator);
  // ShownP's "< 0,0001" already holds its relation, so only an exact value gets "= ", giving "p <
  // 0,0001" or "p = 0,0123".
  return "t(" + ShownDf(df, separator) + ") = " + effect::Fixed(*t.value, 3, separator) + between +
         "p " + (shownP.front() == '<' ? shownP : "= " + shownP);
}

}  // namespace

// Builds the window in its empty state: Show(nullopt) hides every figure part and disables the
// copy buttons until a computation is handed over.
DetailsForm::DetailsForm(View& view, Links links, Overlap overlap)
    : view_(view), links_(std::move(links)), overlap_(overlap) {
  // The default level must be in the field before Show, because Show calls ReadLevel, which takes
  // level_ from this text.
  view_.SetText(kLevelEdit, effect::Fixed(kDefaultPercent, 0, view_.DecimalSeparator()));
  view_.SetVisible("LevelPanel", true);
  Show(std::nullopt);
}

// Sets level_ from the field, falling back to effect::kDefaultLevel when the text gives no level;
// the problem line then names the level the intervals use instead.
void DetailsForm::ReadLevel() {
  const std::string text = view_.Text(kLevelEdit);
  const char separator = view_.DecimalSeparator();
  const effect::LevelRead read = effect::ReadLevel(text, separator);
  level_ = read.level.value_or(effect::kDefaultLevel);
  view_.SetCaption("LevelProblem", read.level ? std::string()
                                              : read.problem + " Intervallerne bruger " +
                                                    effect::LevelText(level_, separator) + ".");
  view_.SetVisible("LevelProblem", !read.level);
}

// Puts the current level into the copy buttons' tooltips and into the caption and accessible name
// of each interval row, so they all name the same level.
void DetailsForm::ShowLevelCaptions() {
  const std::string level = effect::LevelText(level_, view_.DecimalSeparator());
  // The copied columns keep their names whatever the level; the buttons say
  // which level their intervals have.
  const std::string intervals =
      " Intervallerne (d_nedre, d_øvre, g_nedre, g_øvre) er " + level + "-intervaller.";
  view_.SetToolTip("KopierButton",
                   "Lægger tallene på udklipsholderen som en overskriftslinje og en linje med "
                   "værdier, adskilt af tabulatorer." +
                       intervals);
  view_.SetToolTip("KopierVaerdierButton",
                   "Lægger kun linjen med værdier på udklipsholderen, så flere studier kan sættes "
                   "ind som rækker under én overskrift." +
                       intervals);
  // Each tuple is a caption object, its value object and the words after "-konfidensinterval"; the
  // caption and the value's accessible name get the same text.
  for (const auto& [caption, value, what] :
       {std::tuple{"CaptionIntervalD", "ValueIntervalD", " for d"},
        std::tuple{"CaptionIntervalG", "ValueIntervalG", " for g"},
        std::tuple{"CaptionIntervalSmdh", "ValueIntervalSmdh", " for d (SMDH)"}}) {
    const std::string text = level + "-konfidensinterval" + what;
    view_.SetCaption(caption, text);
    view_.SetAccessibleName(value, text);
  }
}

// Rebuilds every part from the given inputs: figures_ and entries_ are cleared first, so a call
// with nothing leaves no figures from an earlier computation.
void DetailsForm::Show(const std::optional<effect::Inputs>& inputs) {
  inputs_ = inputs;
  figures_.reset();
  entries_.clear();
  ReadLevel();
  ShowLevelCaptions();
  if (inputs) {
    // A copy gets level_, so the figures use the level typed here, while inputs_ keeps the inputs
    // exactly as given.
    effect::Inputs atLevel = *inputs;
    atLevel.level = level_;
    figures_ = effect::Compute(atLevel);
  }
  const bool shown = figures_.has_value();
  const char separator = view_.DecimalSeparator();
  view_.SetVisible("NothingLabel", !shown);
  for (const std::string_view part : kWithFigures) view_.SetVisible(part, shown);
  for (const std::string_view button : kFigureButtons) view_.SetEnabled(button, shown);
  // With any other Overlap value the overlap panel is never made visible here.
  if (overlap_ == Overlap::Drawn) view_.SetVisible("OverlapPanel", shown);
  // Short-circuiting keeps figures_ from being read when there are none.
  view_.SetVisible("GaussNote", shown && figures_->computedUnderGauss);
  const std::string sizeNote = shown ? effect::SampleSizeNote(*figures_) : std::string();
  view_.SetCaption("SizeNote", sizeNote);
  view_.SetVisible("SizeNote", !sizeNote.empty());
  if (shown) {
    // entries_ is kept for CopyText; an entry without an object is not shown in the window but can
    // still be copied.
    entries_ = effect::DetailEntries(*figures_, separator);
    for (const effect::DetailEntry& entry : entries_) {
      if (!entry.object.empty()) view_.SetCaption(entry.object, entry.text);
    }
    if (overlap_ == Overlap::Drawn) {
      // The two groups' curves at d, and the same in words beside them.
      const double d = inputs->d;
      // The drawing captures d and the separator by value, so the view can redraw it at any size
      // later without this object's state.
      view_.SetPicture("OverlapPicture",
                       [d, separator](plot::Size size, const plot::Palette& palette) {
                         return plan::OverlapPicture(d, separator, palette, size);
                       });
      // When no sentences come back, the caption is emptied rather than left from the last
      // computation.
      const auto words = plan::OverlapSentences(d, separator);
      view_.SetCaption(
          "OverlapText",
          words ? words->u3 + "\n" + words->overlap + "\n" + words->superiority : std::string());
    }
  }
  // These three read figures_ and inputs_, so they must run after both are set above.
  ShowReport();
  ShowWelch();
  ShowEquivalence();
}

namespace {

// The two groups of a computation with both SDs, for Welch.
std::optional<std::pair<effect::GroupSummary, effect::GroupSummary>> Groups(
    const effect::Inputs& inputs) {
  // Welch needs two groups with means, SDs and sizes; a t value, a one-group design or unknown
  // sizes give nothing.
  if (!inputs.summary || !inputs.sizesKnown || inputs.design != effect::Design::TwoGroups) {
    return std::nullopt;
  }
  const effect::Inputs::Summary& s = *inputs.summary;
  return std::pair{effect::GroupSummary{s.meanA, s.sdA, inputs.nA},
                   effect::GroupSummary{s.meanB, s.sdB, inputs.nB}};
}

}  // namespace

void DetailsForm::ShowWelch() {
  // Without figures or inputs there are no groups, and the Welch parts and note are hidden.
  const auto groups = figures_ && inputs_ ? Groups(*inputs_) : std::nullopt;
  for (const std::string_view part : kWelchParts) {
    // The Welch values below are filled in even while the section is collapsed, so expanding it
    // needs no recomputation.
    view_.SetVisible(part, more_ && groups.has_value());
  }
  std::string note;
  if (groups) {
    const char separator = view_.DecimalSeparator();
    const auto& [a, b] = *groups;
    const effect::WelchTest welch = effect::Welch(a, b);
    // The SMDH interval uses level_, like every other interval in the window.
    const effect::AverageVarianceD smdh = effect::AverageVarianceSmd(a, b, level_);
    view_.SetCaption("ValueWelchT", Shown(welch.t, 3, separator));
    view_.SetCaption("ValueWelchDf", ShownDf(welch.df, separator));
    view_.SetCaption("ValueWelchP", ShownP(welch.p, separator));
    view_.SetCaption("ValueSmdh", Shown(smdh.d, 3, separator));
    view_.SetCaption("ValueIntervalSmdh", ShownInterval(smdh.lower, smdh.upper, 3, separator));
    view_.SetCaption("ValueSeSmdh", Shown(smdh.se, 4, separator));
    // The contrast needs both p values; if either is missing, no note is written.
    if (figures_->p.value && welch.p.value) {
      const effect::StudentWelchContrast contrast =
          effect::CompareStudentWelch(*figures_->p.value, *welch.p.value, kEquivalenceAlpha, a, b);
      if (contrast.acrossAlpha) {
        note = "Students og Welchs p ligger på hver sin side af α = " +
               effect::Fixed(kEquivalenceAlpha, 2, separator) +
               ": konklusionen afhænger af, om varianserne antages ens.";
      }
      // When both conditions hold, the two sentences are joined with a space into one note.
      if (contrast.unequalVariances) {
        if (!note.empty()) note += ' ';
        note +=
            "Den ene varians er over dobbelt så stor som den anden, og grupperne er ikke lige "
            "store: Students test (og d med den samlede spredning) kan vildlede; rapportér Welchs.";
      }
    }
  }
  view_.SetCaption("WelchNote", note);
  view_.SetVisible("WelchNote", !note.empty());
}

// Clears the last equivalence result and its report lines first, so a refused or incomplete input
// never shows an earlier test.
void DetailsForm::ShowEquivalence() {
  equivalence_.reset();
  equivalenceReport_ = {};
  // The one-sided tests need the t test: sizes or degrees of freedom.
  const bool possible = figures_ && inputs_ && inputs_->sizesKnown && figures_->df.value;
  view_.SetEnabled(kMoreButton, possible);
  view_.SetCaption(kMoreButton, more_ ? "Skjul &Welch og ækvivalens" : "Vis &Welch og ækvivalens");
  for (const std::string_view part : kEquivalenceInputs) {
    view_.SetVisible(part, more_ && possible);
  }
  const bool raw = possible && inputs_->summary.has_value();
  const bool welch = possible && Groups(*inputs_).has_value();
  // What the computation cannot give falls back to what it can, while the
  // user's choice waits for a computation that can.
  const effect::BoundUnit unit = raw ? unit_ : effect::BoundUnit::D;
  const bool useWelch = welch && welch_;
  view_.SetEnabled("BoundsInRaw", raw);
  view_.SetChecked("BoundsInD", unit == effect::BoundUnit::D);
  view_.SetChecked("BoundsInRaw", unit == effect::BoundUnit::Raw);
  view_.SetEnabled("TestWelch", welch);
  view_.SetChecked("TestStudent", !useWelch);
  view_.SetChecked("TestWelch", useWelch);

  std::string note;
  if (possible) {
    const char separator = view_.DecimalSeparator();
    const std::string lowerText = view_.Text(kLowerEdit);
    const std::string upperText = view_.Text(kUpperEdit);
    const std::optional<double> lower = Number(lowerText, separator);
    const std::optional<double> upper = Number(upperText, separator);
    // Two blank bounds are not an error: the note only explains what to type.
    if (Blank(lowerText) && Blank(upperText)) {
      note =
          "Skriv ækvivalensgrænserne for at teste, om effekten ligger inden for dem (en "
          "tom øvre grænse: den nedre med modsat fortegn).";
    } else if (!Blank(lowerText) && !lower) {
      note = "Nedre grænse: '" + lowerText + "' er ikke et tal.";
    } else if (!Blank(upperText) && !upper) {
      note = "Øvre grænse: '" + upperText + "' er ikke et tal.";
    } else {
      // One bound given: the other is its mirror around 0.
      const double one = std::fabs(lower ? *lower : *upper);
      const double low = lower && upper ? *lower : -one;
      const double high = lower && upper ? *upper : one;
      // Equal bounds such as 0.2 and 0.2, or reversed ones, are refused.
      if (!(low < high)) {
        note = "Grænserne: den nedre skal ligge under den øvre.";
      } else {
        effect::EquivalenceInput input;
        input.twoGroups = inputs_->design == effect::Design::TwoGroups;
        input.welch = useWelch;
        if (const auto groups = Groups(*inputs_)) {
          input.a = groups->first;
          input.b = groups->second;
        } else if (inputs_->summary) {  // one group: its mean against the value tested
          const effect::Inputs::Summary& s = *inputs_->summary;
          // One group: its difference from the tested value stands as group a's mean, and b keeps
          // its default.
          input.a = {s.meanA - s.meanB, s.sdA, inputs_->nA};
        } else {
          // Without means, d itself in units of its SD.
          input.a = {inputs_->d, 1, inputs_->nA};
          input.b = {0, 1, inputs_->nB};
        }
        input.lower = low;
        input.upper = high;
        input.unit = unit;
        input.alpha = kEquivalenceAlpha;
        equivalence_ = effect::Equivalence(input);
      }
    }
  }
  const bool shown = equivalence_.has_value();
  // A collapsed section shows no note; the note's visibility below follows its text.
  if (!more_) note.clear();
  view_.SetVisible("EquivalencePanel", more_ && shown);
  if (shown) {
    const char separator = view_.DecimalSeparator();
    const effect::EquivalenceResult& e = *equivalence_;
    view_.SetCaption("ValueBoundsD", ShownInterval(e.lowerD, e.upperD, 3, separator));
    for (const std::string_view part : {"CaptionBoundsRaw", "ValueBoundsRaw"}) {
      view_.SetVisible(part, raw);
    }
    view_.SetCaption("ValueBoundsRaw", ShownInterval(e.lowerRaw, e.upperRaw, 4, separator));
    view_.SetCaption("ValueTostLower", ShownTest(e.t1, e.df, e.p1, separator));
    view_.SetCaption("ValueTostUpper", ShownTest(e.t2, e.df, e.p2, separator));
    // Each one-sided test at alpha 0.05 gives a 1 − 2 × 0.05 = 0.90 interval.
    const std::string interval =
        effect::LevelText(1 - 2 * kEquivalenceAlpha, separator) + "-konfidensinterval (1 − 2α) " +
        (!raw                                           ? "for d"
         : inputs_->design == effect::Design::TwoGroups ? "for forskellen i middelværdier"
                                                        : "for forskellen fra testværdien");
    view_.SetCaption("CaptionTostInterval", interval);
    view_.SetAccessibleName("ValueTostInterval", interval);
    // Raw differences get 4 decimals and d gets 3, matching the bounds shown above.
    view_.SetCaption("ValueTostInterval",
                     ShownInterval(e.ciLower, e.ciUpper, raw ? 4 : 3, separator));
    equivalenceReport_ = effect::EquivalenceReport(e, separator);
    // When the report gives a reason for having no lines, that reason replaces any note.
    if (!equivalenceReport_.why.empty()) note = equivalenceReport_.why;
  }
  const std::string conclusion =
      shown ? effect::EquivalenceConclusionText(*equivalence_, view_.DecimalSeparator())
            : std::string();
  view_.SetCaption("EquivalenceConclusion", conclusion);
  view_.SetVisible("EquivalenceConclusion", more_ && !conclusion.empty());
  // The report lines and their copy buttons are offered only when the report gave no reason
  // against them.
  const bool lines = shown && equivalenceReport_.why.empty();
  view_.SetVisible("EquivalenceReport", more_ && lines);
  view_.SetCaption("TostDanish", equivalenceReport_.danish);
  view_.SetCaption("TostApa", equivalenceReport_.apa);
  view_.SetEnabled("KopierTostDanskButton", lines);
  view_.SetEnabled("KopierTostApaButton", lines);
  view_.SetCaption("EquivalenceNote", note);
  view_.SetVisible("EquivalenceNote", !note.empty());
}

// Builds the Danish and APA lines for the chosen effect (d or g); with no figures both are empty
// and the copy buttons are disabled.
void DetailsForm::ShowReport() {
  report_ = figures_ ? effect::Report(*figures_, reported_, view_.DecimalSeparator())
                     : effect::ReportLines{};
  const bool lines = figures_ && report_.why.empty();
  view_.SetVisible("ReportPanel", lines);
  view_.SetCaption("ReportDanish", report_.danish);
  view_.SetCaption("ReportApa", report_.apa);
  view_.SetEnabled("KopierDanskButton", lines);
  view_.SetEnabled("KopierApaButton", lines);
  view_.SetCaption("NoReportNote", report_.why);
  view_.SetVisible("NoReportNote", !report_.why.empty());
}

// Returns empty when there are no figures or the name is not a copy button; Handle relies on that
// empty result to ignore other controls.
std::string DetailsForm::CopyText(std::string_view button) const {
  if (!figures_) return {};
  if (button == "KopierButton") return effect::ClipboardText(entries_);
  if (button == "KopierVaerdierButton") return effect::ClipboardValues(entries_);
  if (button == "KopierDanskButton") return report_.danish;
  if (button == "KopierApaButton") return report_.apa;
  if (button == "KopierTostDanskButton") return equivalenceReport_.danish;
  if (button == "KopierTostApaButton") return equivalenceReport_.apa;
  return {};
}

void DetailsForm::Handle(std::string_view control, int value) {
  if (control == "ChoiceD" || control == "ChoiceG") {
    // Choosing one radio button changes both; only the one turned on (non-zero value) acts, so the
    // report is rebuilt once.
    if (value == 0) return;  // the other one's change reports the choice
    reported_ = control == "ChoiceG" ? effect::Reported::G : effect::Reported::D;
    ShowReport();
  } else if (control == kMoreButton) {
    more_ = !more_;
    ShowWelch();
    ShowEquivalence();
  } else if (control == kLevelEdit) {
    // Every interval depends on the level, so a new level recomputes all parts from the stored
    // inputs.
    Show(inputs_);
  } else if (control == kLowerEdit || control == kUpperEdit) {
    ShowEquivalence();
  } else if (control == "BoundsInD" || control == "BoundsInRaw" || control == "TestStudent" ||
             control == "TestWelch") {
    // As with the report choice, only the button that was turned on acts.
    if (value == 0) return;
    if (control == "BoundsInD" || control == "BoundsInRaw") {
      unit_ = control == "BoundsInRaw" ? effect::BoundUnit::Raw : effect::BoundUnit::D;
    } else {
      welch_ = control == "TestWelch";
    }
    ShowEquivalence();
  } else if (control == "PlanlaegButton") {
    // The link may be empty; then the button does nothing.
    if (links_.plan) links_.plan();
  } else if (control == "FoejButton") {
    if (!inputs_) return;
    // The study goes under the computation's log number.
    const meta::FromDetails from =
        meta::StudyFromDetails(*inputs_, links_.logNumber ? links_.logNumber() : 1);
    if (!from.study) {
      view_.ShowMessage(MessageKind::Information, kApplicationTitle, from.problem);
    } else if (links_.addStudy) {
      links_.addStudy(*from.study);
    }
  } else if (const std::string text = CopyText(control); !text.empty()) {
    if (control == "KopierButton" && links_.copyTable) {
      links_.copyTable(effect::ClipboardTable(entries_), text);
    } else if (links_.copy) {
      links_.copy(text);
    }
  }
}

// The effect to plan with: 0 without a computation, d as entered when d is reported, otherwise g
// computed from the inputs as given, falling back to d when g has no value.
double PlanningEffect(const std::optional<effect::Inputs>& inputs, effect::Reported reported) {
  if (!inputs) return 0;
  if (reported == effect::Reported::D) return inputs->d;
  return effect::Compute(*inputs).g.value.value_or(inputs->d);
}

}  // namespace core
