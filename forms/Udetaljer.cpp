// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Udetaljer.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <string>

#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SvgPicture.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "meta/table.h"
#include "plan/pictures.h"
#include "ui_Udetaljer.h"

namespace {}  // namespace

TDetaljer::TDetaljer(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TDetaljer>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  forms::ScrollWhenTooSmall(this);
  // The overlap beside the figures no taller than its smallest readable
  // size, so that the window stays low enough for a 768-pixel screen while
  // its text keeps the size it is drawn with.
  // Fixed from the start: the window is sized before the first picture is drawn.
  ui->OverlapPicture->setFixedHeight(static_cast<int>(plot::kSmallestSize.height));
  // The overlap's place is kept while it is hidden, so that the window is
  // sized for it before the first computation and does not jump when it comes.
  QSizePolicy keep = ui->OverlapPanel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  ui->OverlapPanel->setSizePolicy(keep);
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
  connect(ui->PlanlaegButton, &QPushButton::clicked, this, [this] {
    forms::Guarded([this] {
      if (planAction_) planAction_();
    });
  });
  connect(ui->FoejButton, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { FoejButtonClick(); }); });
  // The overlap saved and copied like the planning's pictures. The buttons
  // stand in one row under its words, with short captions, so that the
  // window stays low; screen readers hear the whole name.
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  ui->OverlapLayout->removeWidget(ui->OverlapText);
  column->addWidget(ui->OverlapText, 1);
  column->addLayout(row);
  const auto button = [&](const char* name, const QString& text, const QString& whole,
                          auto action) {
    auto* b = new QPushButton(text, ui->OverlapPanel);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(whole);
    b->setToolTip(whole);
    connect(b, &QPushButton::clicked, this,
            [this, action] { forms::Guarded([this, action] { action(*ui->OverlapPicture); }); });
    row->addWidget(b);
  };
  button("OverlapPngButton", QStringLiteral("PNG…"), QStringLiteral("Gem overlap som PNG…"),
         [](forms::SvgPicture& p) { p.SaveAs(true); });
  button("OverlapSvgButton", QStringLiteral("SVG…"), QStringLiteral("Gem overlap som SVG…"),
         [](forms::SvgPicture& p) { p.SaveAs(false); });
  button("OverlapCopyButton", QStringLiteral("Kopiér"), QStringLiteral("Kopiér overlap"),
         [](forms::SvgPicture& p) { p.Copy(); });
  row->addStretch(1);
  ui->OverlapLayout->addLayout(column, 2);
  ShowFigures(std::nullopt);
}

TDetaljer::~TDetaljer() = default;

effect::Reported TDetaljer::ReportedEffect() const {
  return ui->ChoiceG->isChecked() ? effect::Reported::G : effect::Reported::D;
}

void TDetaljer::ShowFigures(const std::optional<effect::Inputs>& inputs) {
  figures_.reset();
  entries_.clear();
  inputs_ = inputs;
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
  ui->FoejButton->setEnabled(shown);
  ui->OverlapPanel->setVisible(shown);
  ui->GaussNote->setVisible(figures_ && figures_->computedUnderGauss);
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
    ShowOverlap(inputs->d);
  }
  ShowReport();
  forms::GrowToContents(this);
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

// The two groups' curves at d, and the same in words beside them.
void TDetaljer::ShowOverlap(double d) {
  const char separator = forms::UserDecimalSeparator();
  ui->OverlapPicture->SetDrawing([d, separator](plot::Size size, const plot::Palette& palette) {
    return plan::OverlapPicture(d, separator, palette, size);
  });
  const auto words = plan::OverlapSentences(d, separator);
  ui->OverlapText->setText(
      words ? QString::fromStdString(words->u3 + "\n" + words->overlap + "\n" + words->superiority)
            : QString());
}

// The study goes under the computation's log number.
void TDetaljer::FoejButtonClick() {
  if (!inputs_ || !Metaanalyse) return;
  const meta::FromDetails from =
      meta::StudyFromDetails(*inputs_, Vimra ? Vimra->DetailsNumber() : 1);
  if (!from.study) {
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(forms::kApplicationTitle),
                    QString::fromStdString(from.problem), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  Metaanalyse->AddStudy(*from.study);
}
