// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uplanlaeg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SvgPicture.h"
#include "ui_Uplanlaeg.h"

// The form is handed the view built on this window, and since form_ is declared after view_ it is
// destroyed before the view. Every line edit, combo box and tab widget found in the window, and
// the sensitivity button, reports to the form by its designer name. The three picture buttons
// bypass the form.
TPlanlaeg::TPlanlaeg(QWidget* parent, const forms::ViewMaker& makeView)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TPlanlaeg>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  forms::ScrollWhenTooSmall(this);
  view_ = forms::MakeView(makeView, *this);
  form_ = std::make_unique<core::PlanForm>(*view_);

  // Every event goes to the form by the control's designer name, after the
  // control has changed.
  const auto report = [this](const QObject* control, int value) {
    // The designer's objectName is the key the form receives, so renaming a control in the design
    // changes what the form is told.
    const std::string name = control->objectName().toStdString();
    forms::Guarded([this, &name, value] { form_->Handle(name, value); });
  };
  // Line edits report the value 0. textChanged also fires when the view's SetText fills a field,
  // because SetText blocks no signals.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textChanged, this, [report, edit] { report(edit, 0); });
  }
  // The new index is the value. The view's SetItems and SetCurrent block signals, so the lists the
  // form fills itself are not reported back.
  for (QComboBox* list : findChildren<QComboBox*>()) {
    connect(list, &QComboBox::currentIndexChanged, this,
            [report, list](int index) { report(list, index); });
  }
  // The index of the tab now shown goes to the form, which then names the shown picture.
  for (QTabWidget* tabs : findChildren<QTabWidget*>()) {
    connect(tabs, &QTabWidget::currentChanged, this,
            [report, tabs](int index) { report(tabs, index); });
  }
  connect(ui->ShowSensitivityButton, &QPushButton::clicked, this,
          [report, this] { report(ui->ShowSensitivityButton, 0); });
  // Saving and copying are Qt's.
  connect(ui->SavePngButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { ShownPicture()->SaveAs(plot::FigureFormat::Png); }); });
  // Saving and copying act on whichever picture the form names as shown, so they follow the
  // current tab.
  connect(ui->SaveSvgButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { ShownPicture()->SaveAs(plot::FigureFormat::Svg); }); });
  connect(ui->CopyPictureButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { ShownPicture()->Copy(); }); });
}

TPlanlaeg::~TPlanlaeg() = default;

void TPlanlaeg::StartFrom(const std::optional<effect::Inputs>& inputs, double effect) {
  form_->StartFrom(inputs, effect);
}

forms::SvgPicture* TPlanlaeg::ShownPicture() const {
  // The view's lookup throws std::logic_error for a name the window lacks. The cast gives null
  // when the control is not an SvgPicture.
  return qobject_cast<forms::SvgPicture*>(view_->Widget(form_->ShownPicture()));
}

bool TPlanlaeg::SavePicture(const QString& fileName) const {
  return ShownPicture()->Save(fileName);
}
