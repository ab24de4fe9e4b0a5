// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Udetaljer.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <string>

#include "forms/Clipboard.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SvgPicture.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "ui_Udetaljer.h"

TDetaljer::TDetaljer(QWidget* parent, const forms::ViewMaker& makeView)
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
  // The form hears every click of the designed buttons and radio buttons by
  // name; the overlap's buttons below are the window's own.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    connect(button, &QPushButton::clicked, this, [this, button] {
      forms::Guarded([this, button] { form_->Handle(button->objectName().toStdString()); });
    });
  }
  for (QRadioButton* choice : findChildren<QRadioButton*>()) {
    connect(choice, &QRadioButton::toggled, this, [this, choice](bool checked) {
      if (!checked) return;
      forms::Guarded([this, choice] { form_->Handle(choice->objectName().toStdString(), 1); });
    });
  }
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
  button("OverlapPdfButton", QStringLiteral("PDF…"), QStringLiteral("Gem overlap som PDF…"),
         [](forms::SvgPicture& p) { p.SaveAs(plot::FigureFormat::Pdf); });
  button("OverlapPngButton", QStringLiteral("PNG…"), QStringLiteral("Gem overlap som PNG…"),
         [](forms::SvgPicture& p) { p.SaveAs(plot::FigureFormat::Png); });
  button("OverlapSvgButton", QStringLiteral("SVG…"), QStringLiteral("Gem overlap som SVG…"),
         [](forms::SvgPicture& p) { p.SaveAs(plot::FigureFormat::Svg); });
  button("OverlapCopyButton", QStringLiteral("Kopiér"), QStringLiteral("Kopiér overlap"),
         [](forms::SvgPicture& p) { p.Copy(); });
  row->addStretch(1);
  ui->OverlapLayout->addLayout(column, 2);
  view_ = forms::MakeView(makeView, *this);
  core::DetailsForm::Links links;
  links.copy = [](const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  };
  links.copyTable = [](const rtl::TextTable& table, const std::string& text) {
    forms::CopyTable(table, text);
  };
  links.plan = [this] {
    if (planAction_) planAction_();
  };
  links.logNumber = [] { return Vimra ? Vimra->DetailsNumber() : 1; };
  links.addStudy = [](const meta::Study& study) {
    if (Metaanalyse) Metaanalyse->AddStudy(study);
  };
  form_ = std::make_unique<core::DetailsForm>(*view_, std::move(links));
  // The fields' texts go to the form once it exists: it sets the level's
  // default itself.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
      forms::Guarded([this, edit] { form_->Handle(edit->objectName().toStdString()); });
    });
  }
  forms::GrowToContents(this);
}

TDetaljer::~TDetaljer() = default;

void TDetaljer::ShowFigures(const std::optional<effect::Inputs>& inputs) {
  form_->Show(inputs);
  forms::GrowToContents(this);
}
