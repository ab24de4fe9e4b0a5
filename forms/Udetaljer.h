// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "effect/effect.h"

namespace Ui {
class TDetaljer;
}

// The details window: the figures a researcher reports next to d (Hedges' g,
// intervals, standard error, exact power, sample sizes) for the inputs of the
// last successful computation, or a line that there is nothing to show yet.
// "&Kopiér" puts them on the clipboard; "Føj til metaanalyse" adds the
// computation to the meta-analysis window's table. Closing it only hides it.
class TDetaljer : public QWidget {
  Q_OBJECT

 public:
  explicit TDetaljer(QWidget* parent = nullptr);
  ~TDetaljer() override;

  // The figures of these inputs; none: the line that there is nothing yet.
  void ShowFigures(const std::optional<effect::Inputs>& inputs);
  // What "Planlæg…" does: the main window opens its planning window.
  void SetPlanAction(std::function<void()> action) { planAction_ = std::move(action); }

 private:
  void KopierButtonClick();
  void FoejButtonClick();

  std::unique_ptr<Ui::TDetaljer> ui;
  std::optional<effect::Figures> figures_;
  std::function<void()> planAction_;
  std::optional<effect::Inputs> inputs_;
};
