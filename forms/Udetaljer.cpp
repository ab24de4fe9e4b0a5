// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Udetaljer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "forms/Application.h"
#include "forms/Design.h"
#include "ui_Udetaljer.h"

TDetaljer::TDetaljer(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TDetaljer>()) {
  ui->setupUi(this);
  forms::ApplyDesignFonts(this);
  forms::ScaleFromDesign(this);
  const auto copyOnClick = [this](QPushButton* button, auto text) {
    connect(button, &QPushButton::clicked, this,
            [this, text] { forms::Guarded([this, text] { Copy(text(*this)); }); });
  };
  copyOnClick(ui->KopierButton,
              [](const TDetaljer& w) { return effect::ClipboardText(w.entries_); });
  copyOnClick(ui->KopierVaerdierButton,
              [](const TDetaljer& w) { return effect::ClipboardValues(w.entries_); });
  copyOnClick(ui->KopierDanskButton, [](const TDetaljer& w) { return w.report_.danish; });
  copyOnClick(ui->KopierApaButton, [](const TDetaljer& w) { return w.report_.apa; });
  connect(ui->ChoiceG, &QRadioButton::toggled, this,
          [this] { forms::Guarded([this] { ShowReport(); }); });
  ShowFigures(std::nullopt);
}

TDetaljer::~TDetaljer() = default;

effect::Reported TDetaljer::ReportedEffect() const {
  return ui->ChoiceG->isChecked() ? effect::Reported::G : effect::Reported::D;
}

void TDetaljer::ShowFigures(const std::optional<effect::Inputs>& inputs) {
  figures_.reset();
  entries_.clear();
  if (inputs) figures_ = effect::Compute(*inputs);
  const bool shown = figures_.has_value();
  ui->NothingLabel->setVisible(!shown);
  for (QWidget* part :
       {static_cast<QWidget*>(ui->FiguresPanel), static_cast<QWidget*>(ui->PostHocNote),
        static_cast<QWidget*>(ui->ReportChoice)}) {
    part->setVisible(shown);
  }
  ui->KopierButton->setEnabled(shown);
  ui->KopierVaerdierButton->setEnabled(shown);
  ui->GaussNote->setVisible(figures_ && figures_->assumesEstimatedSigma);
  const std::string sizeNote = figures_ ? effect::SampleSizeNote(*figures_) : std::string();
  ui->SizeNote->setText(QString::fromStdString(sizeNote));
  ui->SizeNote->setVisible(!sizeNote.empty());
  if (figures_) {
    entries_ = effect::DetailEntries(*figures_, forms::UserDecimalSeparator());
    for (const effect::DetailEntry& entry : entries_) {
      if (entry.object.empty()) continue;
      auto* label = findChild<QLabel*>(
          QString::fromUtf8(entry.object.data(), static_cast<qsizetype>(entry.object.size())));
      if (label) label->setText(QString::fromStdString(entry.text));
    }
  }
  ShowReport();
}

void TDetaljer::ShowReport() {
  report_ = figures_ ? effect::Report(*figures_, ReportedEffect(), forms::UserDecimalSeparator())
                     : effect::ReportLines{};
  const bool lines = report_.why.empty() && figures_;
  ui->ReportPanel->setVisible(lines);
  ui->ReportDanish->setText(QString::fromStdString(report_.danish));
  ui->ReportApa->setText(QString::fromStdString(report_.apa));
  ui->KopierDanskButton->setEnabled(lines);
  ui->KopierApaButton->setEnabled(lines);
  ui->NoReportNote->setText(QString::fromStdString(report_.why));
  ui->NoReportNote->setVisible(!report_.why.empty());
}

void TDetaljer::Copy(const std::string& text) {
  if (!figures_ || text.empty()) return;
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}
