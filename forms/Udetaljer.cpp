// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Udetaljer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <cstddef>
#include <string>

#include "effect/text.h"
#include "forms/Application.h"
#include "forms/Design.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "meta/table.h"
#include "ui_Udetaljer.h"

TDetaljer::TDetaljer(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TDetaljer>()) {
  ui->setupUi(this);
  forms::ApplyDesignFonts(this);
  forms::ScaleFromDesign(this);
  connect(ui->KopierButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { KopierButtonClick(); }); });
  connect(ui->PlanlaegButton, &QPushButton::clicked, this, [this] {
    forms::Guarded([this] {
      if (planAction_) planAction_();
    });
  });
  connect(ui->FoejButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { FoejButtonClick(); }); });
  ShowFigures(std::nullopt);
}

TDetaljer::~TDetaljer() = default;

void TDetaljer::ShowFigures(const std::optional<effect::Inputs>& inputs) {
  figures_.reset();
  inputs_ = inputs;
  if (inputs) figures_ = effect::Compute(*inputs);
  ui->NothingLabel->setVisible(!figures_);
  ui->FiguresPanel->setVisible(figures_.has_value());
  ui->KopierButton->setEnabled(figures_.has_value());
  ui->FoejButton->setEnabled(figures_.has_value());
  ui->GaussNote->setVisible(figures_ && figures_->assumesEstimatedSigma);
  if (!figures_) {
    ui->SizeNote->hide();
    return;
  }

  const char separator = forms::UserDecimalSeparator();
  const effect::Texts texts = effect::ShownTexts(*figures_, separator);
  const auto show = [](QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
  };
  show(ui->ValueD, texts.d);
  show(ui->ValueG, texts.g);
  show(ui->ValueIntervalD, texts.dInterval);
  show(ui->ValueIntervalG, texts.gInterval);
  show(ui->ValueSe, texts.seD);
  show(ui->ValuePowerExact, texts.powerExact);
  show(ui->ValuePowerProgram, texts.powerProgram);
  const std::array<QLabel*, 3> sizeCaptions = {ui->CaptionSize080, ui->CaptionSize090,
                                               ui->CaptionSize095};
  const std::array<QLabel*, 3> sizes = {ui->ValueSize080, ui->ValueSize090, ui->ValueSize095};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    show(sizeCaptions[i], effect::SampleSizeCaption(inputs->design, i, separator));
    show(sizes[i], texts.sampleSize[i]);
  }
  show(ui->SizeNote, texts.sampleSizeNote);
  ui->SizeNote->setVisible(!texts.sampleSizeNote.empty());
}

void TDetaljer::KopierButtonClick() {
  if (!figures_) return;
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(effect::ClipboardText(*figures_, forms::UserDecimalSeparator())));
}

// The study goes under the number that "&Gem" gives the computation.
void TDetaljer::FoejButtonClick() {
  if (!inputs_ || !Metaanalyse) return;
  const meta::FromDetails from = meta::StudyFromDetails(*inputs_, Vimra ? Vimra->Record().Nr : 1);
  if (!from.study) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(forms::kApplicationTitle),
                    QString::fromStdString(from.problem), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  Metaanalyse->AddStudy(*from.study);
}
