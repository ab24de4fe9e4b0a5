// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Umetaanalyse.h"

#include <QAbstractTableModel>
#include <QAction>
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
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effect/text.h"
#include "forms/Clipboard.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SafeSave.h"
#include "forms/SvgPicture.h"
#include "forms/Utilfoej.h"
#include "meta/forest.h"
#include "meta/results.h"
#include "platform/exceptions.h"
#include "plot/svg.h"
#include "ui_Umetaanalyse.h"

TMetaanalyse* Metaanalyse = nullptr;

namespace {

// Where the window goes on the screen when first shown (frame's top left).
constexpr QPoint kDesignedPlace(40, 30);

QString Q(const std::string& text) { return QString::fromStdString(text); }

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

// The table's rows as Qt's views read them: every text, tooltip and mark is
// the form's; this only adds the tint's colour and the warning icon.
class MetaTableModel : public QAbstractTableModel {
 public:
  MetaTableModel(core::MetaForm*& form, QObject* parent)
      : QAbstractTableModel(parent), form_(form) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() || !form_ ? 0 : static_cast<int>(form_->Rows());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() || !form_ ? 0 : static_cast<int>(form_->Columns());
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return form_ ? Q(form_->Heading(static_cast<std::size_t>(section))) : QVariant();
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (form_ && form_->Editable(static_cast<std::size_t>(index.column()))) {
      f |= Qt::ItemIsEditable;
    }
    return f;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // Qt's own Ctrl+C asks for the current cell even when there is none.
    if (!index.isValid() || !form_) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    const core::MetaForm::Mark mark = form_->CellMark(row, column);
    switch (role) {
      case Qt::ToolTipRole: {
        const std::string message = form_->RowMessage(row);
        return message.empty() ? QVariant() : Q(message);
      }
      case Qt::DecorationRole:
        return mark != core::MetaForm::Mark::None && column == meta::kLabelCell
                   ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)
                   : QVariant();
      case Qt::BackgroundRole:
        // Translucent, so that it reads on a light and a dark palette.
        if (mark == core::MetaForm::Mark::None) return {};
        return QColor(220, 50, 47, mark == core::MetaForm::Mark::Cell ? 110 : 40);
      case Qt::DisplayRole:
      case Qt::EditRole:
        return Q(form_->CellText(row, column));
      default:
        return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    return form_->EditCell(static_cast<std::size_t>(index.row()),
                           static_cast<std::size_t>(index.column()),
                           value.toString().toStdString());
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
  core::MetaForm*& form_;
};

TMetaanalyse::TMetaanalyse(QWidget* parent, const forms::ViewMaker& makeView)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TMetaanalyse>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  forms::ScrollWhenTooSmall(this);

  model_ = new MetaTableModel(formPointer_, this);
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
  // Shared 2 : 3 from the start: by their size hints, the tabs' pictures
  // would take all but a few rows of the table.
  ui->Splitter->setSizes({2000, 3000});

  // As wide as its area (or its own width, when the area is narrower); the
  // area scrolls.
  plot_ = new forms::SvgPicture;
  plot_->setObjectName(QStringLiteral("Plot"));
  ui->PlotArea->setWidget(plot_);
  ui->PlotArea->viewport()->installEventFilter(this);
  // The forests of the sensitivity and subgroup tabs scroll as the forest
  // plot does; their text tables keep their columns under each other.
  for (QScrollArea* area : {ui->FoelsomhedArea, ui->UndergruppeArea}) {
    area->viewport()->installEventFilter(this);
  }
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(ui->FoelsomhedTabel->font().pointSizeF());
  ui->FoelsomhedTabel->setFont(fixed);
  ui->UndergrupperLabel->setFont(fixed);
  ui->UndergrupperLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ui->FoelsomhedTabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The tabs' pictures and texts share the room the forest plot has.
  ui->BiasLayout->setStretch(0, 3);
  ui->BiasLayout->setStretch(1, 2);
  ui->FoelsomhedParts->setStretch(0, 1);
  ui->FoelsomhedParts->setStretch(1, 1);

  view_ = forms::MakeView(makeView, *this);
  core::MetaPlumbing plumbing;
  plumbing.save = [this] { return SaveFromDialog(); };
  plumbing.chooseFile = [this] {
    const QString chosen = OpenDialog ? OpenDialog(this, Q(form_->FileName())) : QString();
    if (!chosen.isEmpty()) OpenFile(chosen);
  };
  plumbing.pasted = [] { return QGuiApplication::clipboard()->text().toStdString(); };
  plumbing.tableChanged = [this](bool rows) { TableChanged(rows); };
  plumbing.select = [this](std::size_t row) { Select(row); };
  plumbing.copy = [](const std::string& text) { QGuiApplication::clipboard()->setText(Q(text)); };
  plumbing.typeStudy = [this, makeView](const meta::convert::Options& rules) {
    if (!typing_) {
      typing_ = new TTilfoej(
          this, [this](core::TypedStudy study) { form_->AddTyped(std::move(study)); }, makeView);
    }
    typing_->Start(rules);
    // Over this window and within the screen, however tall its kind.
    if (!typing_->isVisible()) {
      const QPoint topLeft = frameGeometry().topLeft();
      forms::PlaceOnScreen(
          typing_, QPoint(topLeft.x() + (width() - typing_->width()) / 2, topLeft.y() + 40));
    }
    // Modal to this window, without a loop of its own.
    typing_->open();
  };
  form_ = std::make_unique<core::MetaForm>(*view_, std::move(plumbing));
  formPointer_ = form_.get();
  TableChanged(true);

  // Every button goes to the form by its name, apart from those that only
  // Qt can do (saving pictures and results, the clipboard).
  for (QPushButton* button : findChildren<QPushButton*>()) {
    const QString name = button->objectName();
    connect(button, &QPushButton::clicked, this, [this, name] {
      forms::Guarded([this, name] {
        if (name == QLatin1String("ResultaterButton")) {
          ResultaterButtonClick();
        } else if (name == QLatin1String("PngButton")) {
          PngButtonClick();
        } else if (name == QLatin1String("SvgButton")) {
          SvgButtonClick();
        } else if (name == QLatin1String("KopierBilledeButton")) {
          KopierBilledeButtonClick();
        } else if (name == QLatin1String("FjernButton")) {
          FjernButtonClick();
        } else if (name == QLatin1String("OpButton")) {
          OpButtonClick();
        } else if (name == QLatin1String("NedButton")) {
          NedButtonClick();
        } else {
          form_->Handle(name.toStdString(), 0);
        }
      });
    });
  }
  // In the whole window; a cell being edited keeps its own undo.
  auto* undo = new QShortcut(QKeySequence::Undo, this);
  connect(undo, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { FortrydButtonClick(); }); });
  auto* redo = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
  connect(redo, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { GentagButtonClick(); }); });
  connect(ui->MetodeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    forms::Guarded([this, index] { form_->Handle("MetodeBox", index); });
  });
  connect(ui->KnhaBox, &QCheckBox::toggled, this, [this](bool checked) {
    forms::Guarded([this, checked] { form_->Handle("KnhaBox", checked ? 1 : 0); });
  });
  connect(ui->NiveauEdit, &QLineEdit::editingFinished, this,
          [this] { forms::Guarded([this] { form_->Handle("NiveauEdit", 0); }); });
  connect(ui->ResultatFaner, &QTabWidget::currentChanged, this, [this](int index) {
    forms::Guarded([this, index] {
      form_->Handle("ResultatFaner", index);
      FitPlot();
    });
  });
  for (QComboBox* box : {ui->FoelsomhedBox, ui->ModeratorBox}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, box](int index) {
      forms::Guarded([this, box, index] {
        form_->Handle(box->objectName().toStdString(), index);
        FitPlot();
      });
    });
  }
  auto* paste = new QShortcut(QKeySequence::Paste, ui->Tabel, nullptr, nullptr, Qt::WidgetShortcut);
  connect(paste, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { IndsaetButtonClick(); }); });
  auto* remove =
      new QShortcut(QKeySequence::Delete, ui->Tabel, nullptr, nullptr, Qt::WidgetShortcut);
  connect(remove, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { FjernButtonClick(); }); });
  AddCopyActions();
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
  // Both offer PDF, SVG and PNG; the button decides the type chosen first.
  PngDialog = [](QWidget* p, const QString& offered) {
    return forms::SvgPicture::AskFileName(p, offered, plot::FigureFormat::Png);
  };
  SvgDialog = [](QWidget* p, const QString& offered) {
    return forms::SvgPicture::AskFileName(p, offered, plot::FigureFormat::Svg);
  };
}

TMetaanalyse::~TMetaanalyse() {
  reading_.waitForFinished();
  // The table's model asks the form for its columns, and QWidget's own
  // destructor still lets the view ask it (while closing the window) after
  // the form is gone: the view lets go of the model first.
  if (ui && ui->Tabel) ui->Tabel->setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

void TMetaanalyse::TableChanged(bool rows) {
  if (!model_) return;
  if (rows) {
    model_->Reset();
  } else {
    model_->Refresh();
  }
  ui->Tabel->resizeColumnsToContents();
  FitPlot();
}

void TMetaanalyse::Select(std::size_t row) {
  const int at = static_cast<int>(row);
  const int column = std::max(ui->Tabel->currentIndex().column(), 0);
  ui->Tabel->selectRow(at);
  ui->Tabel->setCurrentIndex(model_->index(at, column));
  ui->Tabel->scrollTo(model_->index(at, 0));
}

namespace {

// A picture drawn at its own size, as wide as its scroll area (never
// narrower than drawn), its proportions kept.
void FitInArea(forms::SvgPicture* picture, QScrollArea* area) {
  const QSize own = picture->HasPicture() ? QSvgRenderer(picture->Svg()).defaultSize() : QSize();
  if (own.isEmpty()) {
    picture->setFixedSize(1, 1);
    return;
  }
  const int width = std::max(own.width(), area->viewport()->width());
  picture->setFixedSize(width, own.height() * width / own.width());
}

}  // namespace

void TMetaanalyse::FitPlot() {
  FitInArea(ui->FoelsomhedPlot, ui->FoelsomhedArea);
  FitInArea(ui->UndergruppePlot, ui->UndergruppeArea);
  if (!form_ || form_->PlotWidth() <= 0) {
    plot_->setFixedSize(1, 1);
    return;
  }
  const double drawnWidth = form_->PlotWidth();
  const int width = std::max(static_cast<int>(drawnWidth), ui->PlotArea->viewport()->width());
  plot_->setFixedSize(width, static_cast<int>(form_->PlotHeight() * width / drawnWidth));
}

bool TMetaanalyse::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize &&
      (watched == ui->PlotArea->viewport() || watched == ui->FoelsomhedArea->viewport() ||
       watched == ui->UndergruppeArea->viewport())) {
    FitPlot();
  }
  return QWidget::eventFilter(watched, event);
}

void TMetaanalyse::FortrydButtonClick() { form_->Undo(); }
void TMetaanalyse::GentagButtonClick() { form_->Redo(); }

// The new row is selected and shown, and the status line says where it went.
void TMetaanalyse::AddStudy(const meta::Study& study) {
  form_->AddStudy(study);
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
  const std::string path = fileName.toStdString();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    form_->CannotRead(path);
    return false;
  }
  // One byte beyond the limit tells a file that is too large, also one
  // without a size such as /dev/zero.
  QByteArray bytes = file.read(static_cast<qint64>(meta::kMaxFileBytes) + 1);
  if (file.error() != QFile::NoError) {
    form_->CannotRead(path);
    return false;
  }
  if (!form_->MayRead(path, static_cast<double>(bytes.size()))) return false;
  loadingName_ = fileName;
  form_->Reading(path);
  // On Qt's thread pool, so that the window answers while a large file is
  // read; the watcher hands the result back on the window's thread.
  auto promise = std::make_shared<QPromise<meta::ReadResult>>();
  reading_.setFuture(promise->future());
  promise->start();
  QThreadPool::globalInstance()->start([promise, data = std::move(bytes)] {
    promise->addResult(
        meta::ReadTable(std::string_view(data.constData(), static_cast<std::size_t>(data.size()))));
    promise->finish();
  });
  return true;
}

void TMetaanalyse::FileRead() { form_->FileRead(loadingName_.toStdString(), reading_.result()); }

void TMetaanalyse::PasteText(const QString& text) { form_->Paste(text.toStdString()); }

void TMetaanalyse::SaveToFile(const QString& fileName) {
  forms::SaveFile(fileName, QByteArray::fromStdString(form_->FileBytes()));
  form_->Saved(fileName.toStdString());
}

bool TMetaanalyse::SaveFromDialog() {
  const QString chosen = SaveDialog ? SaveDialog(this, Q(form_->FileName())) : QString();
  if (chosen.isEmpty()) return false;
  bool saved = false;
  forms::Guarded([&] {
    SaveToFile(chosen);
    saved = true;
  });
  return saved;
}

bool TMetaanalyse::MayCloseProgram(QWidget*) {
  bool mayClose = false;
  form_->MayClose([&mayClose](bool answer) { mayClose = answer; });
  return mayClose;
}

void TMetaanalyse::closeEvent(QCloseEvent* event) {
  // Closing the window only hides it, so the table stays; the question
  // comes when the program closes.
  event->accept();
}

void TMetaanalyse::AabnButtonClick() { form_->Open(); }

void TMetaanalyse::GemButtonClick() { form_->Handle("GemButton", 0); }

void TMetaanalyse::IndsaetButtonClick() { form_->Handle("IndsaetButton", 0); }

void TMetaanalyse::TilfoejStudieButtonClick() { form_->Handle("TilfoejStudieButton", 0); }

std::vector<std::size_t> TMetaanalyse::MarkedRows() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : ui->Tabel->selectionModel()->selectedIndexes()) {
    rows.push_back(static_cast<std::size_t>(index.row()));
  }
  if (rows.empty() && ui->Tabel->currentIndex().isValid())
    rows.push_back(static_cast<std::size_t>(ui->Tabel->currentIndex().row()));
  return rows;
}

void TMetaanalyse::FjernButtonClick() { form_->Remove(MarkedRows()); }

void TMetaanalyse::MoveCurrent(int by) {
  const QModelIndex current = ui->Tabel->currentIndex();
  if (current.isValid()) form_->Move(static_cast<std::size_t>(current.row()), by);
}

void TMetaanalyse::OpButtonClick() { MoveCurrent(-1); }
void TMetaanalyse::NedButtonClick() { MoveCurrent(+1); }

const QByteArray& TMetaanalyse::PlotSvg() const { return plot_->Svg(); }

void TMetaanalyse::ResultaterButtonClick() {
  const std::string bytes = form_->ResultsBytes();
  if (bytes.empty()) return;
  const QString chosen = ResultsDialog ? ResultsDialog(this, {}) : QString();
  if (!chosen.isEmpty()) forms::SaveFile(chosen, QByteArray::fromStdString(bytes));
}

void TMetaanalyse::PngButtonClick() {
  if (!plot_->HasPicture()) return;
  const QString chosen = PngDialog ? PngDialog(this, {}) : QString();
  if (!chosen.isEmpty()) plot_->Save(chosen);
}

void TMetaanalyse::SvgButtonClick() {
  if (!plot_->HasPicture()) return;
  const QString chosen = SvgDialog ? SvgDialog(this, {}) : QString();
  if (!chosen.isEmpty()) plot_->Save(chosen);
}

// The tables for a paper, as HTML and text, from the table's context menu
// (the menu key or Shift+F10 reaches it) and, for the pooled results, the
// pooled lines'.
void TMetaanalyse::AddCopyActions() {
  const auto action = [this](const char* name, const QString& text, auto table) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, table] {
      forms::Guarded([this, table] {
        const rtl::TextTable copied = (form_.get()->*table)();
        if (!copied.rows.empty() || !copied.note.empty()) forms::CopyTable(copied);
      });
    });
    return a;
  };
  QAction* studies = action("KopierTabelAction", QStringLiteral("Kopiér tabellen over studier"),
                            &core::MetaForm::StudiesTable);
  QAction* pooled = action("KopierSamletAction", QStringLiteral("Kopiér de samlede resultater"),
                           &core::MetaForm::PooledTable);
  QAction* apa =
      action("KopierApaAction", QStringLiteral("Kopiér APA-tabel"), &core::MetaForm::ApaTable);
  ui->Tabel->setContextMenuPolicy(Qt::ActionsContextMenu);
  ui->Tabel->addActions({studies, pooled, apa});
  ui->ResultatLabel->setContextMenuPolicy(Qt::ActionsContextMenu);
  ui->ResultatLabel->addActions({pooled, apa});
}

void TMetaanalyse::KopierBilledeButtonClick() {
  if (plot_->HasPicture()) plot_->Copy();
}
