// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/detailsform.h"

#include <utility>

#include "core/mainform.h"
#include "meta/table.h"
#include "plan/pictures.h"

namespace core {
namespace {

// The parts shown only with figures.
constexpr std::string_view kWithFigures[] = {"FiguresPanel", "PostHocNote", "ReportChoice"};
// The buttons that copy or add the figures themselves.
constexpr std::string_view kFigureButtons[] = {"KopierButton", "KopierVaerdierButton",
                                               "FoejButton"};

}  // namespace

DetailsForm::DetailsForm(View& view, Links links, Overlap overlap)
    : view_(view), links_(std::move(links)), overlap_(overlap) {
  Show(std::nullopt);
}

void DetailsForm::Show(const std::optional<effect::Inputs>& inputs) {
  inputs_ = inputs;
  figures_.reset();
  entries_.clear();
  if (inputs) figures_ = effect::Compute(*inputs);
  const bool shown = figures_.has_value();
  const char separator = view_.DecimalSeparator();
  view_.SetVisible("NothingLabel", !shown);
  for (const std::string_view part : kWithFigures) view_.SetVisible(part, shown);
  for (const std::string_view button : kFigureButtons) view_.SetEnabled(button, shown);
  if (overlap_ == Overlap::Drawn) view_.SetVisible("OverlapPanel", shown);
  view_.SetVisible("GaussNote", shown && figures_->computedUnderGauss);
  const std::string sizeNote = shown ? effect::SampleSizeNote(*figures_) : std::string();
  view_.SetCaption("SizeNote", sizeNote);
  view_.SetVisible("SizeNote", !sizeNote.empty());
  if (shown) {
    entries_ = effect::DetailEntries(*figures_, separator);
    for (const effect::DetailEntry& entry : entries_) {
      if (!entry.object.empty()) view_.SetCaption(entry.object, entry.text);
    }
    if (overlap_ == Overlap::Drawn) {
      // The two groups' curves at d, and the same in words beside them.
      const double d = inputs->d;
      view_.SetPicture("OverlapPicture",
                       [d, separator](plot::Size size, const plot::Palette& palette) {
                         return plan::OverlapPicture(d, separator, palette, size);
                       });
      const auto words = plan::OverlapSentences(d, separator);
      view_.SetCaption(
          "OverlapText",
          words ? words->u3 + "\n" + words->overlap + "\n" + words->superiority : std::string());
    }
  }
  ShowReport();
}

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

std::string DetailsForm::CopyText(std::string_view button) const {
  if (!figures_) return {};
  if (button == "KopierButton") return effect::ClipboardText(entries_);
  if (button == "KopierVaerdierButton") return effect::ClipboardValues(entries_);
  if (button == "KopierDanskButton") return report_.danish;
  if (button == "KopierApaButton") return report_.apa;
  return {};
}

void DetailsForm::Handle(std::string_view control, int value) {
  if (control == "ChoiceD" || control == "ChoiceG") {
    if (value == 0) return;  // the other one's change reports the choice
    reported_ = control == "ChoiceG" ? effect::Reported::G : effect::Reported::D;
    ShowReport();
  } else if (control == "PlanlaegButton") {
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
  } else if (const std::string text = CopyText(control); !text.empty() && links_.copy) {
    links_.copy(text);
  }
}

double PlanningEffect(const std::optional<effect::Inputs>& inputs, effect::Reported reported) {
  if (!inputs) return 0;
  if (reported == effect::Reported::D) return inputs->d;
  return effect::Compute(*inputs).g.value.value_or(inputs->d);
}

}  // namespace core
