// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Umetaanalyse.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effect/text.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SafeSave.h"
#include "forms/SvgPicture.h"
#include "meta/forest.h"
#include "meta/results.h"
#include "platform/exceptions.h"
#include "plot/svg.h"
#include "ui_Umetaanalyse.h"

TMetaanalyse* Metaanalyse = nullptr;

namespace {

// Where the window goes on the screen when first shown (frame's top left).
constexpr QPoint kDesignedPlace(40, 30);

// The forest plot's name for screen readers.
constexpr char kForestTitle[] = "Forest plot";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The file's bytes; nothing and why when it cannot be read.
std::optional<QByteArray> ReadAll(const QString& fileName, QString& problem) {
  QFile file(fileName);
  problem = QStringLiteral("Filen %1 kan ikke læses.").arg(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte beyond the limit tells a file that is too large, also one
  // without a size such as /dev/zero.
  QByteArray bytes = file.read(static_cast<qint64>(meta::kMaxFileBytes) + 1);
  if (file.error() != QFile::NoError) return std::nullopt;
  if (static_cast<std::size_t>(bytes.size()) > meta::kMaxFileBytes) {
    problem = Q(meta::TooLargeText(fileName.toStdString()));
    return std::nullopt;
  }
  return bytes;
}

// The file's own name for the status line, its middle left out beyond 60
// characters; the whole path is the line's tooltip.
QString StatusName(const QString& fileName) {
  constexpr qsizetype kLongest = 60;
  const QString name = QFileInfo(fileName).fileName();
  if (name.size() <= kLongest) return name;
  return name.left(kLongest / 2 - 1) + QChar(0x2026) + name.right(kLongest / 2);
}

QString RunFileDialog(QWidget* parent, const QString& offered, bool save, const QString& filter,
                      const QString& suffix) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilter(filter);
  if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
  if (!offered.isEmpty()) dialog.selectFile(offered);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

// The table's rows as Qt's views read them: the cells of meta::Table, then
// the computed figures of its analysis.
class MetaTableModel : public QAbstractTableModel {
 public:
  MetaTableModel(meta::Table& table, const meta::Analysis& analysis,
                 std::function<void(const QString&)> edited, QObject* parent)
      : QAbstractTableModel(parent), table_(table), analysis_(analysis), edited_(edited) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(table_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(meta::kCellCount + meta::kComputedCount);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    const auto cell = static_cast<std::size_t>(section);
    if (cell < meta::kCellCount) return Q(meta::CellHeading(cell));
    const std::string_view heading = meta::kComputedHeadings[cell - meta::kCellCount];
    return QString::fromUtf8(heading.data(), static_cast<qsizetype>(heading.size()));
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (static_cast<std::size_t>(index.column()) < meta::kCellCount) f |= Qt::ItemIsEditable;
    return f;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const auto row = static_cast<std::size_t>(index.row());
    const auto cell = static_cast<std::size_t>(index.column());
    // A row that gives no effect is marked, its message on every cell, until
    // an edit mends it.
    const meta::RowAnalysis* bad =
        row < analysis_.rows.size() && analysis_.rows[row].bad() ? &analysis_.rows[row] : nullptr;
    if (role == Qt::ToolTipRole) return bad ? Q(bad->problem) : QVariant();
    if (role == Qt::DecorationRole) {
      return bad && cell == meta::kLabelCell
                 ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)
                 : QVariant();
    }
    if (role == Qt::BackgroundRole) {
      // Translucent, so that it reads on a light and a dark palette.
      if (!bad) return {};
      return QColor(220, 50, 47, bad->problemCell == cell ? 110 : 40);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const char sep = forms::UserDecimalSeparator();
    if (cell < meta::kCellCount) return Q(table_.CellText(row, cell, sep));
    return Q(meta::ComputedTexts(analysis_, row, sep)[cell - meta::kCellCount]);
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    const auto row = static_cast<std::size_t>(index.row());
    const std::optional<std::string> problem =
        table_.SetCell(row, static_cast<std::size_t>(index.column()),
                       value.toString().toStdString(), forms::UserDecimalSeparator());
    edited_(problem ? QStringLiteral("Række %1, %2.").arg(index.row() + 1).arg(Q(*problem))
                    : QString());
    return !problem;
  }

  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Refresh() {
    if (rowCount({}) == 0) return;
    emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
  }

 private:
  meta::Table& table_;
  const meta::Analysis& analysis_;
  std::function<void(const QString&)> edited_;
};

TMetaanalyse::TMetaanalyse(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TMetaanalyse>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  forms::ScrollWhenTooSmall(this);

  model_ = new MetaTableModel(
      table_, analysis_,
      [this](const QString& problem) {
        ui->StatusLabel->setText(problem);
        Analyse();
      },
      this);
  // A long file name wraps or is cut in the status line; it never widens the
  // window.
  ui->StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ui->Tabel->setModel(model_);
  ui->Tabel->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui->Tabel->horizontalHeader()->setStretchLastSection(true);
  // The columns take their contents' width (up to a limit, so one long
  // label does not push the figures out of view).
  ui->Tabel->horizontalHeader()->setMaximumSectionSize(forms::Scaled(320, this));
  // The plot's half has the larger share, and both grow with the window.
  ui->Splitter->setStretchFactor(0, 2);
  ui->Splitter->setStretchFactor(1, 3);
  ui->Splitter->setChildrenCollapsible(false);

  // As wide as its area (or its own width, when the area is narrower); the
  // area scrolls.
  plot_ = new forms::SvgPicture;
  plot_->setObjectName(QStringLiteral("Plot"));
  ui->PlotArea->setWidget(plot_);
  ui->PlotArea->viewport()->installEventFilter(this);

  const auto on = [this](QPushButton* button, void (TMetaanalyse::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { forms::Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(ui->AabnButton, &TMetaanalyse::AabnButtonClick);
  on(ui->GemButton, &TMetaanalyse::GemButtonClick);
  on(ui->IndsaetButton, &TMetaanalyse::IndsaetButtonClick);
  on(ui->FjernButton, &TMetaanalyse::FjernButtonClick);
  on(ui->OpButton, &TMetaanalyse::OpButtonClick);
  on(ui->NedButton, &TMetaanalyse::NedButtonClick);
  on(ui->ResultaterButton, &TMetaanalyse::ResultaterButtonClick);
  on(ui->PngButton, &TMetaanalyse::PngButtonClick);
  on(ui->SvgButton, &TMetaanalyse::SvgButtonClick);
  on(ui->KopierButton, &TMetaanalyse::KopierButtonClick);
  on(ui->FortrydButton, &TMetaanalyse::FortrydButtonClick);
  on(ui->GentagButton, &TMetaanalyse::GentagButtonClick);
  // In the whole window; a cell being edited keeps its own undo.
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { FortrydButtonClick(); }); });
  auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
  connect(redo, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { GentagButtonClick(); }); });
  connect(ui->MetodeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    table_.options.method = index == 1 ? meta::Method::DL : meta::Method::REML;
    forms::Guarded([this] { Analyse(); });
  });
  connect(ui->KnhaBox, &QCheckBox::toggled, this, [this](bool checked) {
    table_.options.knappHartung = checked;
    forms::Guarded([this] { Analyse(); });
  });
  auto* paste = new QShortcut(QKeySequence::Paste, ui->Tabel, nullptr, nullptr, Qt::WidgetShortcut);
  connect(paste, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { IndsaetButtonClick(); }); });
  auto* remove =
      new QShortcut(QKeySequence::Delete, ui->Tabel, nullptr, nullptr, Qt::WidgetShortcut);
  connect(remove, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { FjernButtonClick(); }); });
  connect(&reading_, &QFutureWatcher<meta::ReadResult>::finished, this,
          [this] { forms::Guarded([this] { FileRead(); }); });

  OpenDialog = [](QWidget* p, const QString& offered) {
    return RunFileDialog(p, offered, false,
                         QStringLiteral("CSV og tekst (*.csv *.txt *.tsv);;Alle filer (*)"), {});
  };
  SaveDialog = [](QWidget* p, const QString& offered) {
    return RunFileDialog(p, offered, true, QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
  };
  ResultsDialog = SaveDialog;
  PngDialog = [](QWidget* p, const QString& offered) {
    return RunFileDialog(p, offered, true, QStringLiteral("PNG (*.png)"), QStringLiteral("png"));
  };
  SvgDialog = [](QWidget* p, const QString& offered) {
    return RunFileDialog(p, offered, true, QStringLiteral("SVG (*.svg)"), QStringLiteral("svg"));
  };
  Analyse();
}

TMetaanalyse::~TMetaanalyse() { reading_.waitForFinished(); }

void TMetaanalyse::Analyse(bool rowsChanged) {
  analysis_ = table_.Analyse();
  if (rowsChanged) {
    model_->Reset();
  } else {
    model_->Refresh();
  }
  ui->Tabel->resizeColumnsToContents();
  ShowHistory();
  const char sep = forms::UserDecimalSeparator();
  QStringList lines;
  for (const std::string& line : meta::SummaryLines(analysis_.result, table_.options.method,
                                                    table_.options.knappHartung, sep)) {
    lines << Q(line);
  }
  ui->ResultatLabel->setText(lines.join(QLatin1Char('\n')));
  const bool drawn = !analysis_.result.studies.empty() &&
                     analysis_.result.studies.size() <= meta::kMaxForestStudies;
  if (drawn) {
    const meta::ForestInput input = table_.Forest(analysis_, sep);
    const meta::ForestLayout layout = meta::LayOutForest(input);
    // Drawn in the window's colours; saved and copied on white unless the
    // user chose otherwise (forms::SvgPicture).
    plot_->SetDrawing(
        [input, result = analysis_.result, words = lines.join(QLatin1Char('\n')).toStdString()](
            plot::Size, const plot::Palette& palette) {
          meta::ForestInput own = input;
          own.result = &result;
          return plot::Picture{kForestTitle, meta::ForestSvg(own, palette), words, {}};
        });
    plotSize_ = QSize(static_cast<int>(layout.width), static_cast<int>(layout.height));
  } else {
    plot_->SetPicture({kForestTitle, {}, {}, {}});
    plotSize_ = QSize(1, 1);
  }
  FitPlot();
  if (!drawn && !analysis_.result.studies.empty()) {
    ui->StatusLabel->setText(QString::fromUtf8(meta::kForestTooLarge));
  }
  ui->ResultaterButton->setEnabled(!analysis_.result.studies.empty());
  ui->PngButton->setEnabled(drawn);
  ui->SvgButton->setEnabled(drawn);
  ui->KopierButton->setEnabled(drawn);
  emit analysed();
}

void TMetaanalyse::FitPlot() {
  if (plotSize_.width() <= 1) {
    plot_->setFixedSize(plotSize_);
    return;
  }
  const int width = std::max(plotSize_.width(), ui->PlotArea->viewport()->width());
  plot_->setFixedSize(width, plotSize_.height() * width / plotSize_.width());
}

bool TMetaanalyse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->PlotArea->viewport() && event->type() == QEvent::Resize) FitPlot();
  return QWidget::eventFilter(watched, event);
}

void TMetaanalyse::ShowHistory() {
  const auto tip = [](const char* action, const std::string& what, const char* keys) {
    return what.empty() ? QString()
                        : QStringLiteral("%1: %2 (%3)")
                              .arg(QLatin1String(action), Q(what), QLatin1String(keys));
  };
  ui->FortrydButton->setEnabled(table_.CanUndo());
  ui->GentagButton->setEnabled(table_.CanRedo());
  ui->FortrydButton->setToolTip(tip("Fortryd", table_.UndoText(), "Ctrl+Z"));
  ui->GentagButton->setToolTip(tip("Gentag", table_.RedoText(), "Ctrl+Shift+Z"));
}

void TMetaanalyse::FortrydButtonClick() {
  if (Loading()) return;
  const std::string what = table_.UndoText();
  if (!table_.Undo()) return;
  Analyse(true);
  ui->StatusLabel->setText(Q(meta::UndoneText(what)));
}

void TMetaanalyse::GentagButtonClick() {
  if (Loading()) return;
  const std::string what = table_.RedoText();
  if (!table_.Redo()) return;
  Analyse(true);
  ui->StatusLabel->setText(Q(meta::RedoneText(what)));
}

// The new row is selected and shown, and the status line says where it went.
void TMetaanalyse::AddStudy(const meta::Study& study) {
  table_.Append({study});
  Analyse(true);
  const int row = static_cast<int>(table_.size()) - 1;
  ui->Tabel->selectRow(row);
  ui->Tabel->scrollTo(model_->index(row, 0));
  ui->StatusLabel->setText(
      Q(meta::AddedText(meta::LabelOf(study, table_.size() - 1), table_.size() - 1)));
  // Placed when first shown; later the user's place stays.
  if (!placed_) {
    forms::PlaceOnScreen(this, kDesignedPlace);
    placed_ = true;
  }
  show();
  raise();
  activateWindow();
}

bool TMetaanalyse::Loading() const { return reading_.isRunning(); }

bool TMetaanalyse::OpenFile(const QString& fileName) {
  if (Loading()) return false;
  QString problem;
  std::optional<QByteArray> bytes = ReadAll(fileName, problem);
  if (!bytes) {
    QMessageBox::critical(this, QString::fromLatin1(forms::kApplicationTitle), problem);
    return false;
  }
  loadingName_ = fileName;
  ui->StatusLabel->setText(QStringLiteral("Indlæser %1 …").arg(StatusName(fileName)));
  ui->StatusLabel->setToolTip(fileName);
  for (QWidget* w : {static_cast<QWidget*>(ui->AabnButton),
                     static_cast<QWidget*>(ui->IndsaetButton), static_cast<QWidget*>(ui->Tabel)}) {
    w->setEnabled(false);
  }
  // On Qt's thread pool, so that the window answers while a large file is
  // read; the watcher hands the result back on the window's thread.
  auto promise = std::make_shared<QPromise<meta::ReadResult>>();
  reading_.setFuture(promise->future());
  promise->start();
  QThreadPool::globalInstance()->start([promise, data = std::move(*bytes)] {
    promise->addResult(
        meta::ReadTable(std::string_view(data.constData(), static_cast<std::size_t>(data.size()))));
    promise->finish();
  });
  return true;
}

void TMetaanalyse::FileRead() {
  for (QWidget* w : {static_cast<QWidget*>(ui->AabnButton),
                     static_cast<QWidget*>(ui->IndsaetButton), static_cast<QWidget*>(ui->Tabel)}) {
    w->setEnabled(true);
  }
  meta::ReadResult read = reading_.result();
  QString status = QStringLiteral("%1 studier indlæst fra %2.")
                       .arg(read.studies.size())
                       .arg(StatusName(loadingName_));
  if (!read.problems.empty())
    status += QStringLiteral(" %1 skal rettes.").arg(read.problems.size());
  ui->StatusLabel->setText(status);
  table_.Replace(std::move(read.studies));
  // Opened as it is on disk. A file with rows to mend is not taken as
  // saved, so that the mended table is saved before the program closes.
  if (read.problems.empty()) {
    table_.MarkSaved();
    fileName_ = loadingName_;
  }
  Analyse(true);
  if (!read.problems.empty()) ShowProblems(QStringLiteral("I %1").arg(loadingName_), read.problems);
}

void TMetaanalyse::ShowProblems(const QString& where,
                                const std::vector<meta::ReadProblem>& problems) {
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(forms::kApplicationTitle),
                  Q(meta::ProblemsText(where.toStdString(), problems)), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TMetaanalyse::PasteText(const QString& text) {
  const std::string utf8 = text.toStdString();
  meta::ReadResult read = meta::ReadPasted(utf8);
  if (!read.studies.empty()) {  // the rows to mend too
    table_.Append(std::move(read.studies));
    Analyse(true);
  }
  if (!read.problems.empty()) ShowProblems(QStringLiteral("Af den indsatte tekst"), read.problems);
}

void TMetaanalyse::SaveToFile(const QString& fileName) {
  const std::string bytes = meta::WriteTable(table_.studies(), forms::UserDecimalSeparator());
  forms::SaveFile(fileName, QByteArray::fromStdString(bytes));
  table_.MarkSaved();
  fileName_ = fileName;
}

bool TMetaanalyse::MayCloseProgram(QWidget* parent) {
  if (!table_.modified() || table_.size() == 0) return true;
  QStringList answers;
  for (const std::string_view answer : meta::kUnsavedAnswers) {
    answers << QString::fromUtf8(answer.data(), static_cast<qsizetype>(answer.size()));
  }
  return forms::MayCloseUnsaved(
      parent, QString::fromUtf8(meta::kUnsavedQuestion),
      [this] {
        const QString chosen = SaveDialog ? SaveDialog(this, fileName_) : QString();
        if (chosen.isEmpty()) return false;
        SaveToFile(chosen);
        return true;
      },
      answers);
}

void TMetaanalyse::closeEvent(QCloseEvent* event) {
  // Closing the window only hides it, so the table stays; the question
  // comes when the program closes.
  event->accept();
}

void TMetaanalyse::AabnButtonClick() {
  if (Loading() || !MayCloseProgram(this)) return;
  const QString chosen = OpenDialog ? OpenDialog(this, fileName_) : QString();
  if (!chosen.isEmpty()) OpenFile(chosen);
}

void TMetaanalyse::GemButtonClick() {
  const QString chosen = SaveDialog ? SaveDialog(this, fileName_) : QString();
  if (!chosen.isEmpty()) SaveToFile(chosen);
}

void TMetaanalyse::IndsaetButtonClick() { PasteText(QGuiApplication::clipboard()->text()); }

void TMetaanalyse::FjernButtonClick() {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : ui->Tabel->selectionModel()->selectedIndexes()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  if (rows.empty() && ui->Tabel->currentIndex().isValid())
    rows.push_back(static_cast<std::size_t>(ui->Tabel->currentIndex().row()));
  if (rows.empty()) return;
  const std::size_t before = table_.size();
  table_.Remove(std::move(rows));
  Analyse(true);
  if (table_.size() < before) {
    ui->StatusLabel->setText(Q(meta::DoneText(table_.UndoText())));
  }
}

void TMetaanalyse::MoveCurrent(int by) {
  const QModelIndex current = ui->Tabel->currentIndex();
  if (!current.isValid()) return;
  if (!table_.Move(static_cast<std::size_t>(current.row()), by)) return;
  Analyse();
  ui->Tabel->selectRow(current.row() + by);
  ui->Tabel->setCurrentIndex(model_->index(current.row() + by, current.column()));
}

void TMetaanalyse::OpButtonClick() { MoveCurrent(-1); }
void TMetaanalyse::NedButtonClick() { MoveCurrent(+1); }

const QByteArray& TMetaanalyse::PlotSvg() const { return plot_->Svg(); }

void TMetaanalyse::ResultaterButtonClick() {
  if (analysis_.result.studies.empty()) return;
  const QString chosen = ResultsDialog ? ResultsDialog(this, {}) : QString();
  if (chosen.isEmpty()) return;
  forms::SaveFile(chosen, QByteArray::fromStdString(meta::WriteResults(
                              analysis_.labels, analysis_.result, forms::UserDecimalSeparator())));
}

void TMetaanalyse::PngButtonClick() {
  if (!plot_->HasPicture()) return;
  const QString chosen = PngDialog ? PngDialog(this, {}) : QString();
  if (chosen.isEmpty()) return;
  plot_->SavePng(chosen);
}

void TMetaanalyse::SvgButtonClick() {
  if (!plot_->HasPicture()) return;
  const QString chosen = SvgDialog ? SvgDialog(this, {}) : QString();
  if (!chosen.isEmpty()) plot_->SaveSvg(chosen);
}

void TMetaanalyse::KopierButtonClick() {
  if (!plot_->HasPicture()) return;
  plot_->Copy();
}
