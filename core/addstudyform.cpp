// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/addstudyform.h"

#include <utility>

#include "effect/text.h"
#include "meta/study.h"
#include "platform/convert.h"
#include "platform/exceptions.h"

namespace core {
namespace {

using meta::convert::Kind;

// The dialog's controls, by their designer names (forms/Utilfoej.ui).
constexpr std::string_view kKind = "ArtBox";
constexpr std::string_view kChoice = "ValgBox";
constexpr std::string_view kChoiceLabel = "ValgLabel";
constexpr std::string_view kLabel = "StudieEdit";
constexpr std::string_view kSubgroup = "UndergruppeEdit";
constexpr std::string_view kResult = "OmregningLabel";
constexpr std::string_view kAdd = "TilfoejButton";
constexpr std::string_view kCancel = "AnnullerButton";
// Each edit and its label pair by index with the current kind's columns in order; the edits past
// the kind's column count are hidden by ShowKind and are never read by Update.
constexpr std::array<std::string_view, AddStudyForm::kFields> kEdits = {
    "Felt1Edit", "Felt2Edit", "Felt3Edit", "Felt4Edit",
    "Felt5Edit", "Felt6Edit", "Felt7Edit", "Felt8Edit"};
constexpr std::array<std::string_view, AddStudyForm::kFields> kLabels = {
    "Felt1Label", "Felt2Label", "Felt3Label", "Felt4Label",
    "Felt5Label", "Felt6Label", "Felt7Label", "Felt8Label"};

// The shown figures' decimals.
constexpr int kDecimals = 4;

// The choice a kind offers in ValgBox: its caption and items.
struct Choice {
  const char* caption;
  std::vector<std::string> items;
};

// Only Means, F, P, 2×2 and pre/post offer a choice. Item 0 keeps the default rule, and item 1
// selects the alternative that OptionsNow and Update apply: SMDH, probit, change-score SD, or a
// negative sign for F and p. Every other kind gets nothing, so ShowKind hides ValgBox and its
// label.
std::optional<Choice> ChoiceOf(Kind kind) {
  switch (kind) {
    case Kind::Means:
      return Choice{"Standardiseret &med:",
                    {"den samlede SD (SMD)", "de to gruppers varianser (SMDH)"}};
    case Kind::F:
    case Kind::P:
      return Choice{"&Fortegn:", {"+ (gruppe 1 over gruppe 2)", "− (gruppe 1 under gruppe 2)"}};
    case Kind::TwoByTwo:
      return Choice{"&Regel:", {"logit (OR2DL)", "probit (OR2DN)"}};
    case Kind::PrePost:
      return Choice{"Standardiseret &med:",
                    {"SD før (raw, SMCR)", "SD for ændringen (change, SMCC)"}};
    default:
      return std::nullopt;
  }
}

// Drops a single trailing colon, so that a label caption can serve as an accessible name or inside
// a message: "SD, gruppe 1 (sd1):" becomes "SD, gruppe 1 (sd1)".
std::string WithoutColon(std::string text) {
  if (!text.empty() && text.back() == ':') text.pop_back();
  return text;
}

}  // namespace

// Looks the column up in the table below. "m1" gives "Middelværdi, gruppe 1 (m1):", "yi" gives
// "Effekt (yi):", and an unlisted column "x" falls through to "x:". The name in parentheses tells
// apart entries whose captions repeat, such as or_low and md_low.
std::string FieldCaption(std::string_view column) {
  struct Entry {
    std::string_view column;
    const char* caption;
  };
  static constexpr Entry kCaptions[] = {
      {"m1", "Middelværdi, gruppe 1"},
      {"sd1", "SD, gruppe 1"},
      {"n1", "Størrelse, gruppe 1"},
      {"m2", "Middelværdi, gruppe 2"},
      {"sd2", "SD, gruppe 2"},
      {"n2", "Størrelse, gruppe 2"},
      {"t", "t-værdi"},
      {"F", "F(1, df)"},
      {"p", "p-værdi, tosidet"},
      {"r", "Punktbiseriel korrelation"},
      {"n", "Antal personer"},
      {"ai", "Gruppe A, med hændelse"},
      {"bi", "Gruppe A, uden hændelse"},
      {"ci", "Gruppe B, med hændelse"},
      {"di", "Gruppe B, uden hændelse"},
      {"or", "Odds ratio"},
      {"or_low", "95 %-CI, nedre"},
      {"or_high", "95 %-CI, øvre"},
      {"md", "Middelforskel"},
      {"md_low", "95 %-CI, nedre"},
      {"md_high", "95 %-CI, øvre"},
      {"se_md", "SE for middelforskellen"},
      {"m_pre", "Middelværdi før"},
      {"sd_pre", "SD før"},
      {"m_post", "Middelværdi efter"},
      {"sd_post", "SD efter"},
      {"r_prepost", "Korrelation før–efter"},
      {"med1", "Median, gruppe 1"},
      {"q1_1", "1. kvartil, gruppe 1"},
      {"q3_1", "3. kvartil, gruppe 1"},
      {"med2", "Median, gruppe 2"},
      {"q1_2", "1. kvartil, gruppe 2"},
      {"q3_2", "3. kvartil, gruppe 2"},
      {"d", "Cohens d"},
      {"g", "Hedges' g"},
      {"yi", "Effekt (yi)"},
      {"vi", "Varians (vi)"},
  };
  for (const Entry& e : kCaptions) {
    if (e.column == column) {
      // yi and vi say their name already.
      if (column == "yi" || column == "vi") return std::string(e.caption) + ":";
      return std::string(e.caption) + " (" + std::string(column) + "):";
    }
  }
  return std::string(column) + ":";
}

// Means and Smdh share one caption because Smdh is not listed as a kind of its own. The final
// empty return covers a value outside the listed enumerators.
std::string KindCaption(Kind kind) {
  switch (kind) {
    case Kind::Means:
    case Kind::Smdh:
      return "Middelværdier, SD'er og størrelser";
    case Kind::T:
      return "t med størrelser";
    case Kind::F:
      return "F(1, df) med størrelser";
    case Kind::P:
      return "Tosidet p-værdi med størrelser";
    case Kind::R:
      return "Punktbiseriel korrelation r";
    case Kind::TwoByTwo:
      return "2×2-tabel";
    case Kind::OrCi:
      return "Odds ratio med 95 %-CI";
    case Kind::MdCi:
      return "Middelforskel med 95 %-CI";
    case Kind::MdSe:
      return "Middelforskel med SE";
    case Kind::PrePost:
      return "Før og efter, én gruppe";
    case Kind::MedianIqr:
      return "Medianer med kvartiler";
    case Kind::D:
      return "Cohens d med størrelser";
    case Kind::G:
      return "Hedges' g med størrelser";
    case Kind::YiVi:
      return "yi og vi";
  }
  return {};
}

// Built once from kKinds without Smdh. ArtBox's item index, kind_ and this list's index are
// therefore the same number, which is not necessarily the position in kKinds.
const std::vector<Kind>& AddStudyForm::Kinds() {
  static const std::vector<Kind> kinds = [] {
    std::vector<Kind> all;
    for (const Kind k : meta::convert::kKinds) {
      if (k != Kind::Smdh) all.push_back(k);
    }
    return all;
  }();
  return kinds;
}

// Fills ArtBox with every kind and selects the first, then lays out its fields. rules_ keeps its
// defaults until Start is called.
AddStudyForm::AddStudyForm(View& view, std::function<void(TypedStudy)> add,
                           std::function<void()> close)
    : view_(view), add_(std::move(add)), close_(std::move(close)) {
  std::vector<std::string> kinds;
  for (const Kind k : Kinds()) kinds.push_back(KindCaption(k));
  view_.SetItems(kKind, kinds, 0);
  ShowKind();
}

// F and p always start at item 0, the plus sign, because the table's rules hold no sign.
int AddStudyForm::ChoiceFromRules() const {
  switch (CurrentKind()) {
    case Kind::Means:
      return rules_.measure == meta::convert::Measure::Smdh ? 1 : 0;
    case Kind::TwoByTwo:
      return rules_.binary == meta::convert::Binary::Probit ? 1 : 0;
    case Kind::PrePost:
      return rules_.paired == meta::convert::Paired::Change ? 1 : 0;
    default:
      return 0;
  }
}

// choice_ must be set before ShowKind so that ValgBox opens on it. ShowKind's own Update runs
// before the fields are emptied, so Update runs again afterwards: the result then asks for the
// first field and Add is disabled.
void AddStudyForm::Start(const meta::convert::Options& rules) {
  rules_ = rules;
  choice_ = ChoiceFromRules();
  ShowKind();
  for (const std::string_view edit : kEdits) view_.SetText(edit, {});
  view_.SetText(kLabel, {});
  view_.SetText(kSubgroup, {});
  Update();
  view_.Focus(kEdits[0]);
}

// Starts from default options rather than rules_. Only the current kind's choice is carried into
// the conversion.
meta::convert::Options AddStudyForm::OptionsNow() const {
  meta::convert::Options options;
  const Kind kind = CurrentKind();
  if (kind == Kind::Means && choice_ == 1) options.measure = meta::convert::Measure::Smdh;
  if (kind == Kind::TwoByTwo && choice_ == 1) options.binary = meta::convert::Binary::Probit;
  if (kind == Kind::PrePost && choice_ == 1) options.paired = meta::convert::Paired::Change;
  return options;
}

// Medians use all eight fields. A kind with three columns shows three and hides the other five,
// which keep whatever text they held.
void AddStudyForm::ShowKind() {
  const std::vector<std::string_view> columns = meta::convert::ColumnsOf(CurrentKind());
  for (std::size_t i = 0; i < kFields; ++i) {
    const bool used = i < columns.size();
    view_.SetVisible(kLabels[i], used);
    view_.SetVisible(kEdits[i], used);
    if (used) {
      const std::string caption = FieldCaption(columns[i]);
      view_.SetCaption(kLabels[i], caption);
      view_.SetAccessibleName(kEdits[i], WithoutColon(caption));
    }
  }
  const std::optional<Choice> choice = ChoiceOf(CurrentKind());
  view_.SetVisible(kChoiceLabel, choice.has_value());
  view_.SetVisible(kChoice, choice.has_value());
  if (choice) {
    view_.SetCaption(kChoiceLabel, choice->caption);
    view_.SetItems(kChoice, choice->items, choice_);
  }
  Update();
}

// shown_ is reset first, so Add stays disabled unless this pass ends in a successful conversion.
void AddStudyForm::Update() {
  const Kind kind = CurrentKind();
  const meta::convert::Options options = OptionsNow();
  const std::vector<std::string_view> columns = meta::convert::ColumnsOf(kind);
  const char separator = view_.DecimalSeparator();
  shown_.reset();
  std::string text;
  meta::convert::Row row;
  // Stops at the first field that is blank or not a number, so the message names only that field.
  for (std::size_t i = 0; i < columns.size() && text.empty(); ++i) {
    const std::string typed = view_.Text(kEdits[i]);
    const std::string caption = WithoutColon(FieldCaption(columns[i]));
    // A text of only spaces and tabs counts as empty.
    if (typed.find_first_not_of(" \t") == std::string::npos) {
      text = "Udfyld " + caption + ".";
      break;
    }
    try {
      row[std::string(columns[i])] = {rtl::StrToFloat(typed, separator),
                                      meta::convert::DecimalsOf(typed)};
    } catch (const rtl::EConvertError&) {
      text = caption + ": " + meta::NotANumber(typed, separator) + ".";
    }
  }
  // F and p carry no sign of their own, so the minus choice adds a "sign" of -1 to the row.
  if ((kind == Kind::F || kind == Kind::P) && choice_ == 1) row["sign"] = {-1, 0};
  if (text.empty()) {
    // Means under SMDH are converted as Kind::Smdh, and ready_ records that kind rather than
    // Means.
    const Kind rule =
        kind == Kind::Means && options.measure == meta::convert::Measure::Smdh ? Kind::Smdh : kind;
    meta::convert::Converted converted = meta::convert::ConvertAs(rule, row, options);
    if (converted.result) {
      const meta::convert::Conversion& c = *converted.result;
      text = "g = " + effect::Fixed(c.g, kDecimals, separator) +
             ", var g = " + effect::Fixed(c.varG, kDecimals, separator) + "\n" + c.rule;
      if (!c.note.empty()) text += "\nBemærk: " + c.note + ".";
      // ready_ changes only on success. After a failure it still holds the last good study, but
      // the empty shown_ keeps Add from handing it over.
      shown_ = c;
      ready_.kind = rule;
      ready_.figures = std::move(row);
      ready_.options = options;
      ready_.conversion = c;
    } else {
      // A message is prefixed with its field's caption unless it concerns no field or the "sign"
      // entry, which has no edit. A closing period is added when one is missing.
      text = converted.input.empty() || converted.input == "sign"
                 ? converted.message
                 : WithoutColon(FieldCaption(converted.input)) + ": " + converted.message;
      if (!text.empty() && text.back() != '.') text += '.';
    }
  }
  view_.SetCaption(kResult, text);
  view_.SetEnabled(kAdd, shown_.has_value());
}

void AddStudyForm::Handle(std::string_view control, int value) {
  if (control == kKind) {
    // An index outside Kinds() is ignored. Picking a kind resets the choice from the table's
    // rules.
    if (value < 0 || static_cast<std::size_t>(value) >= Kinds().size()) return;
    kind_ = static_cast<std::size_t>(value);
    choice_ = ChoiceFromRules();
    ShowKind();
  } else if (control == kChoice) {
    // Any value other than 1 selects item 0.
    choice_ = value == 1 ? 1 : 0;
    Update();
  } else if (control == kAdd) {
    // Recomputes from the current texts first, so the study always matches what is shown. The
    // label and subgroup are read at the moment Add is pressed.
    Update();
    if (!shown_) return;
    TypedStudy study = ready_;
    study.label = view_.Text(kLabel);
    study.subgroup = view_.Text(kSubgroup);
    if (add_) add_(std::move(study));
  } else if (control == kCancel) {
    if (close_) close_();
  } else if (control == kLabel || control == kSubgroup) {
    // The label plays no part in the figures.
  } else {
    // Only the eight figure edits trigger a recomputation; any other name is passed over.
    for (const std::string_view edit : kEdits) {
      if (control == edit) Update();
    }
  }
}

}  // namespace core
