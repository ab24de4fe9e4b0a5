// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uplanlaeg.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <string>

#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SvgPicture.h"
#include "plan/form.h"
#include "ui_Uplanlaeg.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool SameComputation(const effect::Inputs& a, const effect::Inputs& b) {
  return a.design == b.design && a.d == b.d && a.sizesKnown == b.sizesKnown && a.nA == b.nA &&
         a.nB == b.nB;
}

}  // namespace

TPlanlaeg::TPlanlaeg(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TPlanlaeg>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  forms::ScrollWhenTooSmall(this);
  for (const std::string_view name : plan::kDesignNames) {
    ui->DesignCombo->addItem(Q(std::string(name)));
  }
  for (const std::string_view name : plan::kTailNames) {
    ui->TailsCombo->addItem(Q(std::string(name)));
  }
  ui->ProblemsLabel->setStyleSheet(QStringLiteral("color: #c62828;"));

  const auto recompute = [this] { forms::Guarded([this] { Recompute(); }); };
  for (QLineEdit* edit : {ui->AlphaEdit, ui->PowerEdit, ui->RatioEdit, ui->REdit, ui->DEdit,
                          ui->NAEdit, ui->NBEdit}) {
    connect(edit, &QLineEdit::textChanged, this, recompute);
  }
  connect(ui->DesignCombo, &QComboBox::currentIndexChanged, this,
          [this] { forms::Guarded([this] { DesignChanged(); }); });
  connect(ui->TailsCombo, &QComboBox::currentIndexChanged, this, recompute);
  connect(ui->SavePngButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { SavePictureAs(true); }); });
  connect(ui->SaveSvgButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { SavePictureAs(false); }); });
  connect(ui->CopyPictureButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { ShownPicture()->Copy(); }); });
  connect(ui->PictureTabs, &QTabWidget::currentChanged, this, recompute);
  // Without d, the power curve's tab says why and leads to the curve that
  // needs none.
  showSensitivity_ =
      new QPushButton(QStringLiteral("Vis &sensitivitetskurven"), ui->PowerCurvePage);
  showSensitivity_->setObjectName(QStringLiteral("ShowSensitivityButton"));
  ui->PowerCurvePageLayout->addWidget(showSensitivity_, 0, Qt::AlignHCenter);
  connect(showSensitivity_, &QPushButton::clicked, this,
          [this] { ui->PictureTabs->setCurrentIndex(1); });
  StartFrom(std::nullopt, 0);
}

TPlanlaeg::~TPlanlaeg() = default;

void TPlanlaeg::StartFrom(const std::optional<effect::Inputs>& inputs, double effect) {
  if (started_ && inputs.has_value() == startedFrom_.has_value() &&
      (!inputs || (SameComputation(*inputs, *startedFrom_) && effect == startedEffect_))) {
    return;
  }
  const bool first = !started_;
  started_ = true;
  startedFrom_ = inputs;
  startedEffect_ = effect;
  const char separator = forms::UserDecimalSeparator();
  // What the study does not decide stays as the user set it.
  const plan::FormInput current = first ? plan::DefaultInput(separator) : CurrentInput();
  const plan::FormInput input =
      inputs ? plan::StartFrom(current, *inputs, effect, separator) : plan::DefaultInput(separator);
  filling_ = true;
  ui->DesignCombo->setCurrentIndex(static_cast<int>(input.design));
  ui->TailsCombo->setCurrentIndex(input.tails == 1 ? 1 : 0);
  ui->AlphaEdit->setText(Q(input.alpha));
  ui->PowerEdit->setText(Q(input.power));
  ui->RatioEdit->setText(Q(input.ratio));
  ui->REdit->setText(Q(input.r));
  ui->DEdit->setText(Q(input.d));
  ui->NAEdit->setText(Q(input.nA));
  ui->NBEdit->setText(Q(input.nB));
  filling_ = false;
  DesignChanged();
}

void TPlanlaeg::DesignChanged() {
  const plan::FormShape shape =
      plan::ShapeOf(static_cast<plan::FormDesign>(ui->DesignCombo->currentIndex()));
  for (QWidget* widget :
       {static_cast<QWidget*>(ui->RatioLabel), static_cast<QWidget*>(ui->RatioEdit)}) {
    widget->setVisible(shape.ratio);
  }
  for (QWidget* widget :
       {static_cast<QWidget*>(ui->NBLabel), static_cast<QWidget*>(ui->NBEdit),
        static_cast<QWidget*>(ui->CaptionNB), static_cast<QWidget*>(ui->ValueNB)}) {
    widget->setVisible(shape.sizeB);
  }
  ui->RLabel->setVisible(shape.correlation);
  ui->REdit->setVisible(shape.correlation);
  ui->DLabel->setText(Q(shape.effectLabel));
  ui->NALabel->setText(Q(shape.sizeALabel));
  ui->CaptionNA->setText(Q(shape.nACaption));
  ui->CaptionTotal->setText(Q(shape.totalCaption));
  ui->ValueTotal->setAccessibleName(Q(shape.totalCaption));
  ui->CaptionDMin->setText(Q(shape.dMinCaption));
  ui->CaptionPower->setText(Q(shape.powerCaption));
  Recompute();
}

plan::FormInput TPlanlaeg::CurrentInput() const {
  plan::FormInput input;
  input.design = static_cast<plan::FormDesign>(ui->DesignCombo->currentIndex());
  input.tails = ui->TailsCombo->currentIndex() == 1 ? 1 : 2;
  input.alpha = ui->AlphaEdit->text().toStdString();
  input.power = ui->PowerEdit->text().toStdString();
  input.ratio = ui->RatioEdit->text().toStdString();
  input.r = ui->REdit->text().toStdString();
  input.d = ui->DEdit->text().toStdString();
  input.nA = ui->NAEdit->text().toStdString();
  input.nB = ui->NBEdit->text().toStdString();
  return input;
}

void TPlanlaeg::Recompute() {
  if (filling_) return;
  const plan::FormInput input = CurrentInput();
  const plan::FormAnswer answer =
      plan::Answer(input, forms::UserDecimalSeparator(), forms::PaletteFor(this));

  ui->ValueNA->setText(Q(answer.nA));
  ui->ValueNB->setText(Q(answer.nB));
  ui->ValueTotal->setText(Q(answer.total));
  ui->ValuePowerReached->setText(Q(answer.powerReached));
  ui->ValueDMin->setText(Q(answer.dMin));
  ui->ValuePower->setText(Q(answer.power));
  const auto note = [](QLabel* label, const std::string& text) {
    label->setText(Q(text));
    label->setVisible(!text.empty());
  };
  note(ui->APrioriNote, answer.aprioriNote);
  note(ui->SensitivityNote, answer.sensitivityNote);
  note(ui->PowerNote, answer.powerNote);
  std::string problems;
  for (const std::string& problem : answer.problems) {
    if (!problems.empty()) problems += '\n';
    problems += problem;
  }
  note(ui->ProblemsLabel, problems);
  // Each picture drawn for its place, from the same texts.
  const char separator = forms::UserDecimalSeparator();
  ui->PowerCurvePicture->SetDrawing([input, separator](plot::Size size, const plot::Palette& p) {
    return plan::Answer(input, separator, p, size).powerCurve;
  });
  ui->SensitivityPicture->SetDrawing([input, separator](plot::Size size, const plot::Palette& p) {
    return plan::Answer(input, separator, p, size).sensitivityCurve;
  });
  showSensitivity_->setVisible(answer.offerSensitivity);
  const bool drawn = ShownPicture()->HasPicture();
  ui->SavePngButton->setEnabled(drawn);
  ui->SaveSvgButton->setEnabled(drawn);
  ui->CopyPictureButton->setEnabled(drawn);
}

forms::SvgPicture* TPlanlaeg::ShownPicture() const {
  return ui->PictureTabs->currentIndex() == 1 ? ui->SensitivityPicture : ui->PowerCurvePicture;
}

void TPlanlaeg::SavePicture(const QString& fileName, bool png) const {
  if (png) {
    ShownPicture()->SavePng(fileName);
  } else {
    ShownPicture()->SaveSvg(fileName);
  }
}

void TPlanlaeg::SavePictureAs(bool png) {
  const QString file = QFileDialog::getSaveFileName(
      this, png ? QStringLiteral("Gem billede som PNG") : QStringLiteral("Gem billede som SVG"),
      ShownPicture()->accessibleName() + (png ? QStringLiteral(".png") : QStringLiteral(".svg")),
      png ? QStringLiteral("PNG-billede (*.png)") : QStringLiteral("SVG-billede (*.svg)"));
  if (!file.isEmpty()) SavePicture(file, png);
}
