// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "effect/effect.h"
#include "effect/text.h"

namespace Ui {
class TDetaljer;
}

// The details window: the figures a researcher reports next to d (Hedges' g,
// intervals, standard error, exact power, sample sizes) for the inputs of the
// last successful computation, or a line that there is nothing to show yet;
// below them the result as report lines, in Danish and after APA 7, with d or
// g as the user chooses. "&Kopiér" puts the figures on the clipboard, the
// other buttons the value line alone or one report line; "Føj til
// metaanalyse" adds the computation to the meta-analysis window's table,
// "Planlæg…" opens the planning window. Closing it only
// hides it, so the choice of d or g lasts while the program runs.
class TDetaljer : public QWidget {
  Q_OBJECT

 public:
  explicit TDetaljer(QWidget* parent = nullptr);
  ~TDetaljer() override;

  // The figures of these inputs; none: the line that there is nothing yet.
  void ShowFigures(const std::optional<effect::Inputs>& inputs);
  // What "Planlæg…" does: the main window opens its planning window.
  void SetPlanAction(std::function<void()> action) { planAction_ = std::move(action); }

  // The effect size the user chose for the report lines.
  effect::Reported ReportedEffect() const;

 private:
  void ShowReport();
  void Copy(const std::string& text);
  void FoejButtonClick();
  void ShowOverlap(double d);

  std::unique_ptr<Ui::TDetaljer> ui;
  std::optional<effect::Figures> figures_;
  std::vector<effect::DetailEntry> entries_;
  effect::ReportLines report_;
  std::function<void()> planAction_;
  std::optional<effect::Inputs> inputs_;
};
