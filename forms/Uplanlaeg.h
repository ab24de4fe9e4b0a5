// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "core/planform.h"
#include "effect/effect.h"
#include "forms/WidgetView.h"

namespace Ui {
class TPlanlaeg;
}
namespace forms {
class SvgPicture;
}

// The planning window: sample size, sensitivity and power for a study, with
// the power curve and the sensitivity curve, answered as the user types. Its
// behaviour is core::PlanForm's; the window reports the user's events to it
// and keeps what Qt alone does: saving and copying the pictures, the scroll
// area and the sizes. Closing it only hides it.
class TPlanlaeg : public QWidget {
  Q_OBJECT

 public:
  explicit TPlanlaeg(QWidget* parent = nullptr, const forms::ViewMaker& makeView = {});
  ~TPlanlaeg() override;

  // Fills the fields from the last successful computation (its effect, d or
  // g, its sizes and its design), or with the defaults when there is none;
  // the same computation again leaves what the user has typed since.
  void StartFrom(const std::optional<effect::Inputs>& inputs, double effect);

  // The picture on the shown tab, as the buttons save and copy it.
  forms::SvgPicture* ShownPicture() const;
  // Without the file dialog, for the tests: in the format the extension
  // names, a PNG after asking its resolution.
  bool SavePicture(const QString& fileName) const;

 private:
  std::unique_ptr<Ui::TPlanlaeg> ui;
  std::unique_ptr<forms::WidgetView> view_;
  std::unique_ptr<core::PlanForm> form_;
};
