// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Umain.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/resultlog.h"
#include "forms/Application.h"
#include "forms/Design.h"
#include "forms/Keyboard.h"
#include "forms/Uabout.h"
#include "forms/Udetaljer.h"
#include "forms/Uforklar.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uresultat.h"
#include "ui_Umain.h"

TVimra* Vimra = nullptr;

namespace {

// Where the window opens on the screen, in screen pixels.
constexpr QPoint kDesignedPlace(874, 123);

const QString kSameSizeCaption = QStringLiteral("Samme antal i de to grupper");

// Button1's caption for each kind of dispersion; the designed start caption
// differs from the first of these by a blank.
const char* const kDispersionCaptions[] = {"St.afvigelse sd", "Varians     v", "St.error   se"};

// What the output fields' tooltips and context menus offer.
const QString kDetaljerTip = QStringLiteral(
    "Dobbeltklik, Ctrl+D eller højreklik: Detaljer med g, intervaller, eksakt "
    "styrke og antal.");
const QString kDetaljerEntry = QStringLiteral("Detaljer…");

// Runs an action when the watched widget is double-clicked; the widget's own
// handling (selecting a word) goes on as before.
class DoubleClickWatcher final : public QObject {
 public:
  DoubleClickWatcher(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      action_();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

// What Edit3 and Edit4 hold, by kind of dispersion, as screen readers say it.
const char* const kDispersionNames[] = {"Standardafvigelse", "Varians", "Standard error"};

void TellDispersionKind(Ui::TVimra& ui, int dispersionMode) {
  const QString kind = QString::fromLatin1(kDispersionNames[dispersionMode]);
  ui.Edit3->setAccessibleName(kind + QStringLiteral(" gruppe A"));
  ui.Edit4->setAccessibleName(kind + QStringLiteral(" gruppe B"));
}

// On the t-value tab, either the degrees of freedom or the two group sizes
// are asked for.
void ShowDegreesOfFreedomOrSizes(Ui::TVimra& ui, bool degreesOfFreedom) {
  ui.Label12->setVisible(degreesOfFreedom);
  ui.Edit12->setVisible(degreesOfFreedom);
  ui.Label13->setVisible(!degreesOfFreedom);
  ui.Edit13->setVisible(!degreesOfFreedom);
  ui.Edit14->setVisible(!degreesOfFreedom);
}

// A control of the window by its designer name from the core's table.
template <class Widget>
Widget* Named(const QWidget& window, std::string_view name) {
  auto* widget = window.findChild<Widget*>(
      QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  Q_ASSERT(widget);
  return widget;
}

// The window as the computation sees it: each control found once, by its
// designer name, from the core's table.
class WindowControls final : public core::Controls {
 public:
  WindowControls(const Ui::TVimra& ui, const QWidget& window,
                 const std::array<QButtonGroup*, core::kRadioGroups.size()>& radioGroups)
      : ui_(ui), radioGroups_(radioGroups) {
    for (const core::Edit edit : core::kAllEdits) {
      edits_[edit.index] = Named<QLineEdit>(window, core::Name(edit));
    }
    for (const core::CheckBox box : core::kAllCheckBoxes) {
      checkBoxes_[box.index] = Named<QCheckBox>(window, core::Name(box));
    }
  }

  bool FirstPageActive() const override { return ui_.PageControl1->currentIndex() == 0; }

  std::string Text(core::Edit edit) const override {
    return edits_[edit.index]->text().toStdString();
  }

  void SetText(core::Edit edit, const std::string& text) override {
    edits_[edit.index]->setText(QString::fromStdString(text));
  }

  bool Checked(core::CheckBox checkBox) const override {
    return checkBoxes_[checkBox.index]->isChecked();
  }

  int ItemIndex(core::RadioGroup radioGroup) const override {
    return radioGroups_[radioGroup.index]->checkedId();
  }

  char DecimalSeparator() const override { return forms::UserDecimalSeparator(); }

 private:
  const Ui::TVimra& ui_;
  const std::array<QButtonGroup*, core::kRadioGroups.size()>& radioGroups_;
  std::array<QLineEdit*, core::kEdits.size()> edits_{};
  std::array<QCheckBox*, core::kCheckBoxes.size()> checkBoxes_{};
};

}  // namespace

TVimra::TVimra(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TVimra>()) {
  ui->setupUi(this);
  MakeRadioGroups();
  controls_ = std::make_unique<WindowControls>(*ui, *this, radioGroups_);
  // A fixed dialog frame: title, system menu and close button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  forms::ApplyDesignFonts(this);
  forms::ApplyGroupBoxLook(this);
  forms::ScaleFromDesign(this);
  forms::FitCaptionsToText(this);
  setFixedSize(size());
  // A field keeps whatever the user pastes, however long, so that the
  // conversion sees the whole text.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setMaxLength(INT_MAX);
  forms::PlaceOnScreen(this, kDesignedPlace);
  // Before the handlers are connected, so that selecting the first tab here
  // does not count as the user's tab switch.
  FormCreate();
  ConnectHandlers();
  InstallKeyboardRoutes();
  ConnectOutputsToDetaljer();
}

TVimra::~TVimra() = default;

void TVimra::MakeRadioGroups() {
  // A radio group's item index is its checked button's id, the button's
  // place in the group.
  for (const core::RadioGroup group : core::kAllRadioGroups) {
    const auto* box = Named<QGroupBox>(*this, core::Name(group));
    auto* buttons = new QButtonGroup(this);
    const auto items = box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < items.size(); ++i) buttons->addButton(items[i], static_cast<int>(i));
    radioGroups_[group.index] = buttons;
  }
}

int TVimra::ItemIndex(core::RadioGroup group) const {
  return radioGroups_[group.index]->checkedId();
}

void TVimra::ConnectHandlers() {
  // Every handler runs under the error display, so an exception shows its
  // message and the program goes on.
  const auto guarded = [this](void (TVimra::*handler)()) {
    return [this, handler] { forms::Guarded([this, handler] { (this->*handler)(); }); };
  };
  // A radio group's handler runs when another item becomes the selected one.
  const auto onSelected = [this, guarded](core::RadioGroup group, void (TVimra::*handler)()) {
    connect(radioGroups_[group.index], &QButtonGroup::idToggled, this,
            [run = guarded(handler)](int, bool checked) {
              if (checked) run();
            });
  };

  connect(ui->Button1, &QPushButton::clicked, this, guarded(&TVimra::Button1Click));
  connect(ui->Button2, &QPushButton::clicked, this, guarded(&TVimra::Button2Click));
  connect(ui->Button3, &QPushButton::clicked, this, guarded(&TVimra::Button3Click));
  connect(ui->Button4, &QPushButton::clicked, this, guarded(&TVimra::Button4Click));
  connect(ui->Button5, &QPushButton::clicked, this, guarded(&TVimra::Button5Click));
  // toggled, not clicked: the handlers also run when the program changes the
  // box, at once, which the standard-error rule relies on.
  connect(ui->CheckBox1, &QCheckBox::toggled, this, guarded(&TVimra::CheckBox1Click));
  connect(ui->CheckBox2, &QCheckBox::toggled, this, guarded(&TVimra::CheckBox2Click));
  onSelected(core::Control::RadioGroup2, &TVimra::RadioGroup2Click);
  onSelected(core::Control::RadioGroup3, &TVimra::RadioGroup3Click);
  connect(ui->PageControl1, &QTabWidget::currentChanged, this,
          guarded(&TVimra::PageControl1Change));
}

// What a keyboard or screen-reader user needs beyond the designed Alt keys
// and tab order.
void TVimra::InstallKeyboardRoutes() {
  // Button1 has no tab stop; Alt+S works it, on the tab where it stands.
  auto* dispersionKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
  connect(dispersionKey, &QShortcut::activated, this, [this] {
    if (ui->Button1->isVisible()) ui->Button1->animateClick();
  });
  ui->Button1->setToolTip(
      QStringLiteral("Skifter mellem standardafvigelse, varians og standard error (%1)")
          .arg(dispersionKey->key().toString(QKeySequence::NativeText)));
  // Connected after Button1Click, so it reads the kind that the click set.
  const auto tellKind = [this] { TellDispersionKind(*ui, record_.DispersionMode); };
  connect(ui->Button1, &QPushButton::clicked, this, tellKind);
  tellKind();

  // Every edit on the tabs is an input: Enter there computes.
  for (QLineEdit* input : ui->PageControl1->findChildren<QLineEdit*>()) {
    connect(input, &QLineEdit::returnPressed, ui->Button3, &QAbstractButton::animateClick);
  }
  for (QPushButton* button : findChildren<QPushButton*>()) forms::PressOnEnter(button);
}

void TVimra::FormCreate() {
  record_.Nr = 1;
  record_.DispersionMode = core::kStandardDeviation;
  ui->PageControl1->setCurrentWidget(ui->TabSheet1);
}

void TVimra::Button1Click() {
  record_.DispersionMode = record_.DispersionMode + 1;
  if (record_.DispersionMode == 3) record_.DispersionMode = core::kStandardDeviation;
  ui->Button1->setText(QString::fromLatin1(kDispersionCaptions[record_.DispersionMode]));
  // Standard errors need the group sizes. If the box was checked, this runs
  // CheckBox1Click at once.
  if (record_.DispersionMode == core::kStandardError) ui->CheckBox1->setChecked(false);
}

void TVimra::CheckBox1Click() {
  const bool checked = ui->CheckBox1->isChecked();
  bool showSizes;
  if (record_.DispersionMode == core::kStandardError) {
    // If the box was checked, this runs CheckBox1Click once more, nested,
    // before this run goes on.
    ui->CheckBox1->setChecked(false);
    showSizes = true;
  } else {
    showSizes = !checked;
  }
  ui->Edit5->setVisible(showSizes);
  if (ItemIndex(core::Control::RadioGroup2) == 0) {
    ui->Edit2->setVisible(true);
    ui->Edit4->setVisible(true);
    ui->Edit6->setVisible(showSizes);
  } else {
    ui->Edit2->setVisible(false);
    ui->Edit4->setVisible(false);
    ui->Edit6->setVisible(false);
  }
  ui->Label6->setVisible(showSizes);
  ui->Label9->setVisible(showSizes);
  ui->Label15->setVisible(showSizes);
  ui->Edit15->setVisible(showSizes);
  ui->Edit9->setVisible(showSizes);
  ui->RadioGroup1->setVisible(showSizes);
  ClearOutputs();
}

void TVimra::CheckBox2Click() {
  const bool checked = ui->CheckBox2->isChecked();
  ui->Label9->setVisible(!checked);
  ui->Edit9->setVisible(!checked);
  ui->Label15->setVisible(!checked);
  ui->Edit15->setVisible(!checked);
  // One group is always given by its degrees of freedom.
  ShowDegreesOfFreedomOrSizes(*ui, ItemIndex(core::Control::RadioGroup3) == 1 || checked);
  ClearOutputs();
}

void TVimra::RadioGroup2Click() {
  if (ItemIndex(core::Control::RadioGroup2) == 1) {
    // A group B dispersion of 0 tells the computation that there is one
    // group; the hidden zero in Edit4 does that.
    ui->Edit2->setText(QStringLiteral("0"));
    ui->Edit4->setText(QStringLiteral("0"));
    ui->Edit4->setEnabled(false);
    if (!ui->CheckBox1->isChecked()) ui->Edit6->setVisible(false);
    // The box now reads through Label5 beside it.
    ui->CheckBox1->setText(QString());
    ui->Edit2->setVisible(false);
    ui->Edit4->setVisible(false);
  } else {
    ui->Edit2->setVisible(true);
    ui->Edit4->setVisible(true);
    ui->Edit2->setText(QString());
    ui->Edit4->setText(QString());
    ui->Edit4->setEnabled(true);
    if (!ui->CheckBox1->isChecked()) ui->Edit6->setVisible(true);
    ui->CheckBox1->setText(kSameSizeCaption);
  }
  ClearOutputs();
}

void TVimra::RadioGroup3Click() {
  if (ItemIndex(core::Control::RadioGroup3) == 1) {
    ShowDegreesOfFreedomOrSizes(*ui, true);
    ui->CheckBox2->setText(QString());
  } else {
    ShowDegreesOfFreedomOrSizes(*ui, ui->CheckBox2->isChecked());
    ui->CheckBox2->setText(kSameSizeCaption);
  }
  ClearOutputs();
}

void TVimra::PageControl1Change() {
  // No pooled standard deviation is computed from a t value.
  const bool first = ui->PageControl1->currentIndex() == 0;
  ui->Label7->setVisible(first);
  ui->Edit7->setVisible(first);
  ClearOutputs();
}

void TVimra::ClearOutputs() {
  for (const core::Edit output : core::kOutputs) controls_->SetText(output, {});
  details_.reset();
  FollowInDetaljer();
}

void TVimra::Button3Click() {
  // The details follow every computation, a failed one too.
  const auto follow = qScopeGuard([this] { FollowInDetaljer(); });
  core::Button3Click(*controls_, record_, details_);
}

void TVimra::Button4Click() {
  const std::vector<std::string> lines = core::LinesToAppend(record_, ui->CheckBox1->isChecked());
  if (lines.empty()) {
    // Not an error of this click, so a warning rather than the error box.
    QMessageBox box(QMessageBox::Warning, QString::fromLatin1(forms::kApplicationTitle),
                    QString::fromUtf8(core::kNothingToSave), QMessageBox::Ok, this);
    box.exec();
    return;
  }
  for (const std::string& line : lines) Resultat->AppendLine(QString::fromStdString(line));
  Resultat->show();
  Resultat->raise();
  Resultat->activateWindow();
  // Wraps around rather than overflowing, were anyone to log 2^31 lines.
  record_.Nr = static_cast<std::int32_t>(static_cast<std::uint32_t>(record_.Nr) + 1u);
}

void TVimra::Button2Click() {
  Forklar->show();
  Forklar->raise();
  Forklar->activateWindow();
}

void TVimra::Button5Click() { close(); }

void TVimra::closeEvent(QCloseEvent* event) {
  // Results the user has not saved are not thrown away without a question;
  // the user may keep the program open.
  if ((Resultat && !Resultat->MayCloseProgram(this)) ||
      (Metaanalyse && !Metaanalyse->MayCloseProgram(this))) {
    event->ignore();
    return;
  }
  forms::Guarded([this] { FormCloseQuery(); });
  event->accept();
  // The results and explanation windows may still be open: the program ends
  // all the same.
  QCoreApplication::exit(0);
}

void TVimra::FormCloseQuery() {
  const QRect last = frameGeometry();
  const QSize decoration = last.size() - size();
  hide();
  if (!About) return;
  // The About window has not been on screen before, so its frame is not
  // known yet; it has the same title bar and borders as this window.
  About->move(forms::CentredOver(last, About->size() + decoration));
  About->exec();
}

// ------------------------------------------------------------- details

// The details window opens from every output field (double-click, or the
// first entry of its context menu) and with Ctrl+D anywhere in the window.
void TVimra::ConnectOutputsToDetaljer() {
  auto* watcher =
      new DoubleClickWatcher(this, [this] { forms::Guarded([this] { ShowDetaljer(); }); });
  for (const core::Edit output : core::kOutputs) {
    auto* edit = Named<QLineEdit>(*this, core::Name(output));
    edit->setToolTip(kDetaljerTip);
    edit->installEventFilter(watcher);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
      forms::Guarded([this, edit, at] { OutputContextMenu(edit, at); });
    });
  }
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
  connect(shortcut, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { ShowDetaljer(); }); });
}

// The field's own menu (undo, copy, select all, ...) with "Detaljer…" above.
void TVimra::OutputContextMenu(QLineEdit* output, const QPoint& at) {
  const std::unique_ptr<QMenu> menu(output->createStandardContextMenu());
  QAction* const first = menu->actions().value(0);
  auto* entry = new QAction(kDetaljerEntry, menu.get());
  connect(entry, &QAction::triggered, this, [this] { forms::Guarded([this] { ShowDetaljer(); }); });
  menu->insertAction(first, entry);
  menu->insertSeparator(first);
  menu->exec(output->mapToGlobal(at));
}

// Made when first asked for, then shown and hidden like the other windows.
void TVimra::ShowDetaljer() {
  const bool first = !detaljer_;
  if (first) detaljer_ = std::make_unique<TDetaljer>();
  detaljer_->ShowFigures(details_);
  if (first || !detaljer_->isVisible()) forms::PlaceBeside(detaljer_.get(), this);
  detaljer_->show();
  detaljer_->raise();
  detaljer_->activateWindow();
}

void TVimra::FollowInDetaljer() {
  if (detaljer_ && detaljer_->isVisible()) detaljer_->ShowFigures(details_);
}
