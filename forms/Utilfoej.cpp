// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Utilfoej.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "ui_Utilfoej.h"

// The add callback moves into the form's completion handler, which passes the study on and then
// closes the dialog accepted. The cancel handler closes it rejected.
TTilfoej::TTilfoej(QWidget* parent, std::function<void(core::TypedStudy)> add,
                   const forms::ViewMaker& makeView)
    : QDialog(parent), ui(std::make_unique<Ui::TTilfoej>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  // The medians' eight fields make it taller than a small screen at 200 %:
  // then it scrolls, and its buttons stay within reach.
  forms::ScrollWhenTooSmall(this);
  // The converted figures' lines never widen the dialog.
  ui->OmregningLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  view_ = forms::MakeView(makeView, *this);
  form_ = std::make_unique<core::AddStudyForm>(
      *view_,
      [this, add = std::move(add)](core::TypedStudy study) {
        // The study reaches the caller before accept() closes the dialog.
        add(std::move(study));
        accept();
      },
      [this] { reject(); });

  // Only these two combo boxes report choices, each with its designer name and the new index.
  for (QComboBox* box : {ui->ArtBox, ui->ValgBox}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, box](int index) {
      forms::Guarded([this, box, index] { form_->Handle(box->objectName().toStdString(), index); });
    });
  }
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    // textEdited, unlike textChanged, fires only for the user's own typing, so text the form sets
    // through the view is not reported back to it.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
      forms::Guarded([this, edit] { form_->Handle(edit->objectName().toStdString(), 0); });
    });
  }
  // Neither button closes the dialog itself. Their clicks go to the form, and closing happens only
  // through the two handlers given to it.
  for (QPushButton* button : {ui->TilfoejButton, ui->AnnullerButton}) {
    connect(button, &QPushButton::clicked, this, [this, button] {
      forms::Guarded([this, button] { form_->Handle(button->objectName().toStdString(), 0); });
    });
  }
}

TTilfoej::~TTilfoej() = default;

void TTilfoej::Start(const meta::convert::Options& rules) { form_->Start(rules); }
