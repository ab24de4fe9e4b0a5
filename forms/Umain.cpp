// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Umain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QShortcut>
#include <array>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/resultlog.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/Keyboard.h"
#include "forms/Uabout.h"
#include "forms/Udetaljer.h"
#include "forms/Uforklar.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uplanlaeg.h"
#include "forms/Uresultat.h"
#include "forms/WidgetView.h"
#include "ui_Umain.h"

TVimra* Vimra = nullptr;

namespace {

// Where the window opens on the screen, in screen pixels.
constexpr QPoint kDesignedPlace(874, 123);

// What the output fields' tooltips and context menus offer.
const QString kDetaljerTip = QStringLiteral(
    "Dobbeltklik, Ctrl+D eller højreklik: Detaljer med g, intervaller, eksakt "
    "styrke og antal. Ctrl+Shift+P: Planlægning af en undersøgelse. "
    "Ctrl+Shift+M: Metaanalyse.");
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

// A control of the window by its designer name from the core's table.
template <class Widget>
Widget* Named(const QWidget& window, std::string_view name) {
  auto* widget = window.findChild<Widget*>(
      QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  Q_ASSERT(widget);
  return widget;
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A line edit keeps every edit for its undo, without a bound: typing and
// computing for a day grows the program by a fraction of a kilobyte per
// computation. Each computation ends the fields' undo history, as a field
// of the designed form undoes only its last edit; cursor and selection stay.
void ForgetEditHistory(const QWidget& window) {
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isUndoAvailable() && !edit->isRedoAvailable()) continue;
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectionLength();
    edit->setText(edit->text());
    if (selectionStart < 0) {
      edit->setCursorPosition(cursor);
    } else if (cursor == selectionStart) {  // selected leftwards
      edit->setSelection(selectionStart + selectionLength, -selectionLength);
    } else {
      edit->setSelection(selectionStart, selectionLength);
    }
  }
}

}  // namespace

// The window as the form model sees it: its controls through the one
// generic adapter (found by their designer names), and the other windows it
// feeds.
class TVimra::View final : public forms::WidgetView, public core::MainWindowLinks {
 public:
  explicit View(TVimra& window) : WidgetView(window), window_(window) {}

  void AppendToLog(const std::vector<std::string>& lines) override {
    for (const std::string& line : lines) Resultat->AppendLine(FromUtf8(line));
    Resultat->show();
    Resultat->raise();
    Resultat->activateWindow();
  }

  // After each computation (and each emptying of the outputs).
  void DetailsChanged() override {
    ForgetEditHistory(window_);
    window_.FollowInDetaljer();
  }

 private:
  TVimra& window_;
};

TVimra::TVimra(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TVimra>()) {
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  MakeRadioGroups();
  // A fixed dialog frame: title, system menu and close button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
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

void TVimra::ConnectHandlers() {
  // Every event goes to the form model under the error display, so an
  // exception shows its message and the program goes on.
  const auto report = [this](core::AnyControl control) {
    return [this, control](int value = 0) {
      forms::Guarded([this, control, value] { form_->Handle({control, value}); });
    };
  };
  for (const core::Button button :
       {core::Control::Button1, core::Control::Button3, core::Control::Button4}) {
    connect(Named<QPushButton>(*this, core::Name(button)), &QPushButton::clicked, this,
            [run = report(button)] { run(); });
  }
  connect(ui->Button2, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { Button2Click(); }); });
  connect(ui->Button5, &QPushButton::clicked, this,
          [this] { forms::Guarded([this] { Button5Click(); }); });
  // toggled, not clicked: a change by the keyboard counts as well. The form
  // sets a box only with the view's signals blocked.
  for (const core::CheckBox box : core::kAllCheckBoxes) {
    connect(Named<QCheckBox>(*this, core::Name(box)), &QCheckBox::toggled, this,
            [run = report(box)](bool checked) { run(checked ? 1 : 0); });
  }
  // A radio group reports when another item becomes the selected one.
  for (const core::RadioGroup group : core::kAllRadioGroups) {
    connect(radioGroups_[group.index], &QButtonGroup::idToggled, this,
            [run = report(group)](int id, bool checked) {
              if (checked) run(id);
            });
  }
  connect(ui->PageControl1, &QTabWidget::currentChanged, this,
          [run = report(core::Control::PageControl1)](int index) { run(index); });
}

// What a keyboard or screen-reader user needs beyond the designed Alt keys
// and tab order.
void TVimra::InstallKeyboardRoutes() {
  // Button1 has no tab stop; Alt+S works it, on the tab where it stands.
  auto* dispersionKey = new QShortcut(
      QKeySequence(QStringLiteral("Alt+") + ui->Button1->property("accessKey").toString()), this);
  connect(dispersionKey, &QShortcut::activated, this, [this] {
    if (ui->Button1->isVisible()) ui->Button1->animateClick();
  });
  // Its tooltip, from the design, names the key.

  // Every edit on the tabs is an input: Enter there computes.
  for (QLineEdit* input : ui->PageControl1->findChildren<QLineEdit*>()) {
    connect(input, &QLineEdit::returnPressed, ui->Button3, &QAbstractButton::animateClick);
  }
  for (QPushButton* button : findChildren<QPushButton*>()) forms::PressOnEnter(button);
}

void TVimra::FormCreate() {
  ui->PageControl1->setCurrentWidget(ui->TabSheet1);
  view_ = std::make_unique<View>(*this);
  form_ = std::make_unique<core::MainForm>(*view_, *view_);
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
  // The planning window: a key that no platform gives a meaning of its own.
  auto* planKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), this);
  connect(planKey, &QShortcut::activated, this,
          [this] { forms::Guarded([this] { ShowPlanlaeg(); }); });
  // The meta-analysis window, empty or as it was left; the same kind of key.
  auto* metaKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), this);
  connect(metaKey, &QShortcut::activated, this, [this] {
    forms::Guarded([this] {
      if (metaAction_) metaAction_();
    });
  });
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
  if (first) {
    detaljer_ = std::make_unique<TDetaljer>();
    detaljer_->SetPlanAction([this] { ShowPlanlaeg(); });
  }
  detaljer_->ShowFigures(form_->Details());
  if (first || !detaljer_->isVisible()) forms::PlaceBeside(detaljer_.get(), this);
  detaljer_->show();
  detaljer_->raise();
  detaljer_->activateWindow();
}

void TVimra::FollowInDetaljer() {
  if (detaljer_ && detaljer_->isVisible()) detaljer_->ShowFigures(form_->Details());
}

// The planning window starts from the last successful computation, made
// when first asked for like the details window.
void TVimra::ShowPlanlaeg() {
  const bool first = !planlaeg_;
  if (first) planlaeg_ = std::make_unique<TPlanlaeg>();
  const std::optional<effect::Inputs>& details = form_->Details();
  // The effect the user reports in the details window, d or g.
  planlaeg_->StartFrom(
      details,
      core::PlanningEffect(details, detaljer_ ? detaljer_->ReportedEffect() : effect::Reported::D));
  if (first || !planlaeg_->isVisible()) forms::PlaceBeside(planlaeg_.get(), this);
  planlaeg_->show();
  planlaeg_->raise();
  planlaeg_->activateWindow();
}
