// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/detailsform.h"
#include "effect/effect.h"
#include "forms/WidgetView.h"

namespace Ui {
class TDetaljer;
}

// The details window. What it shows and does is its form model's
// (core::DetailsForm); the window reports the user's clicks to it and keeps
// only what Qt alone can do: the scroll area and the sizing, the overlap's
// save and copy buttons, and the clipboard. "Føj til metaanalyse" adds to the
// meta-analysis window's table, "Planlæg…" opens the planning window. Closing
// it only hides it, so the choice of d or g lasts while the program runs.
class TDetaljer : public QWidget {
  Q_OBJECT

 public:
  explicit TDetaljer(QWidget* parent = nullptr, const forms::ViewMaker& makeView = {});
  ~TDetaljer() override;

  // The figures of these inputs; none: the line that there is nothing yet.
  void ShowFigures(const std::optional<effect::Inputs>& inputs);
  // What "Planlæg…" does: the main window opens its planning window.
  void SetPlanAction(std::function<void()> action) { planAction_ = std::move(action); }

  // The effect size the user chose for the report lines.
  effect::Reported ReportedEffect() const { return form_->Reported(); }

 private:
  std::unique_ptr<Ui::TDetaljer> ui;
  std::unique_ptr<forms::WidgetView> view_;
  std::unique_ptr<core::DetailsForm> form_;
  std::function<void()> planAction_;
};
