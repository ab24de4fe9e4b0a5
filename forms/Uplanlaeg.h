// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "effect/effect.h"
#include "plan/form.h"

namespace Ui {
class TPlanlaeg;
}
namespace forms {
class SvgPicture;
}
class QPushButton;

// The planning window: sample size, sensitivity and power for a study, with
// the power curve and the sensitivity curve, answered as the user types. The
// rules, texts and pictures are plan::Answer's; the window only shows them.
// Closing it only hides it.
class TPlanlaeg : public QWidget {
  Q_OBJECT

 public:
  explicit TPlanlaeg(QWidget* parent = nullptr);
  ~TPlanlaeg() override;

  // Fills the fields from the last successful computation (its effect, d or
  // g, its sizes and its design), or with the defaults when there is none;
  // the same computation again leaves what the user has typed since.
  void StartFrom(const std::optional<effect::Inputs>& inputs, double effect);

  // The picture on the shown tab, as the buttons save and copy it.
  forms::SvgPicture* ShownPicture() const;
  // Without the file dialog, for the buttons and the tests.
  void SavePicture(const QString& fileName, bool png) const;

 private:
  // The form's fields as they stand.
  plan::FormInput CurrentInput() const;
  void Recompute();
  void DesignChanged();
  void SavePictureAs(bool png);

  std::unique_ptr<Ui::TPlanlaeg> ui;
  QPushButton* showSensitivity_ = nullptr;
  bool filling_ = false;
  bool started_ = false;
  std::optional<effect::Inputs> startedFrom_;
  double startedEffect_ = 0;
};
