// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "core/addstudyform.h"
#include "forms/WidgetView.h"

namespace Ui {
class TTilfoej;
}

// "Tilføj studie" of the meta-analysis window: what it shows and enables is
// core::AddStudyForm's, through the desktop adapter; the dialog only passes
// on the user's typing, choices and clicks.
class TTilfoej : public QDialog {
  Q_OBJECT

 public:
  // `add` gets the study when the user clicks "Tilføj".
  TTilfoej(QWidget* parent, std::function<void(core::TypedStudy)> add,
           const forms::ViewMaker& makeView = {});
  ~TTilfoej() override;

  // Empty fields for a new study, the kind kept from the last.
  void Start(const meta::convert::Options& rules);
  core::AddStudyForm& Form() { return *form_; }

 private:
  std::unique_ptr<Ui::TTilfoej> ui;
  std::unique_ptr<forms::WidgetView> view_;
  std::unique_ptr<core::AddStudyForm> form_;
};
