// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"
#include "effect/effect.h"
#include "effect/equivalence.h"
#include "effect/text.h"
#include "meta/study.h"
#include "platform/texttable.h"

// The details window's behaviour, written once for every view: the figures a
// researcher reports next to d for the inputs of the last successful
// computation, or the line that there is nothing yet; the notes that apply;
// the report lines with d or g as the user chooses, at the confidence level
// the user types; Welch's test and d with the average variance where both
// SDs are known; the equivalence test against the user's bounds; the overlap
// of the two groups; what each copy button copies; "Planlæg…" and "Føj til
// metaanalyse". A view only draws: it reports the user's events to the form
// and applies the form's calls to the controls of forms/Udetaljer.ui, found
// by their designer names.

namespace core {

class DetailsForm {
 public:
  // What the window hands to the rest of the program.
  struct Links {
    std::function<void(const std::string& text)> copy;  // onto the clipboard
    // "&Kopiér" as a table (HTML) beside its text, where the view can put
    // both on the clipboard; without it, `copy` takes the text.
    std::function<void(const rtl::TextTable& table, const std::string& text)> copyTable;
    std::function<void()> plan;  // opens the planning
    // The log number of the computation shown, which names a study; 1 when absent.
    std::function<std::int32_t()> logNumber;
    std::function<void(const meta::Study& study)> addStudy;  // to the meta-analysis' table
  };
  // The desktop's window draws the overlap of the two groups beside the
  // figures; the page's has no such panel.
  enum class Overlap : bool { Absent, Drawn };

  DetailsForm(View& view, Links links, Overlap overlap = Overlap::Drawn);

  // The figures of these inputs; none: the line that there is nothing yet.
  void Show(const std::optional<effect::Inputs>& inputs);
  // One event of the user, by the control's designer name, after the view
  // has changed: a button's click (MereButton shows or hides Welch's test
  // and the equivalence test), a field's new text (LevelEdit, BoundLowerEdit,
  // BoundUpperEdit), or a radio button (ChoiceD, ChoiceG, BoundsInD, BoundsInRaw,
  // TestStudent, TestWelch) that became the chosen one (value 1). Other
  // names are not the form's.
  void Handle(std::string_view control, int value = 0);

  // The effect size the user chose for the report lines.
  effect::Reported Reported() const { return reported_; }
  // The texts the copy buttons copy, as last shown; empty when there is nothing.
  std::string CopyText(std::string_view button) const;
  // The confidence level the intervals use: the field's, or the default
  // while the field holds none that is valid.
  double Level() const { return level_; }
  // The equivalence test as last shown; none without bounds or a t test.
  const std::optional<effect::EquivalenceResult>& Equivalence() const { return equivalence_; }

 private:
  void ReadLevel();
  void ShowLevelCaptions();
  void ShowWelch();
  void ShowEquivalence();
  void ShowReport();

  View& view_;
  Links links_;
  Overlap overlap_;
  effect::Reported reported_ = effect::Reported::D;
  std::optional<effect::Inputs> inputs_;
  std::optional<effect::Figures> figures_;
  std::vector<effect::DetailEntry> entries_;
  effect::ReportLines report_;
  double level_ = effect::kDefaultLevel;
  // Welch's test and the equivalence test are shown on the user's request,
  // so that the window stays low enough for a 768-pixel screen.
  bool more_ = false;
  effect::BoundUnit unit_ = effect::BoundUnit::D;
  bool welch_ = false;
  std::optional<effect::EquivalenceResult> equivalence_;
  effect::ReportLines equivalenceReport_;
};

// The effect the planning starts from: the one the report lines give, d or
// g (d where g has no value); 0 without a computation.
double PlanningEffect(const std::optional<effect::Inputs>& inputs, effect::Reported reported);

}  // namespace core
