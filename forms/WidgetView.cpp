// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/WidgetView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <stdexcept>

#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SvgPicture.h"

namespace forms {
namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A string_view need not end in a null, so the size is passed; the name is read as UTF-8.
QString NameOf(std::string_view control) {
  return QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
}

}  // namespace

// The lookup goes by objectName, and the window itself answers to its own name. A found widget is
// cached in found_, so a control is searched for only once. An unknown name throws
// std::logic_error naming both the window and the control.
QWidget* WidgetView::Widget(std::string_view control) const {
  const QString name = NameOf(control);
  // value() gives null for a name not yet cached, so a miss falls through to the search.
  if (QWidget* known = found_.value(name)) return known;
  // findChild searches all descendants, not just direct children; when two share a name, Qt
  // returns the first it finds.
  QWidget* widget = window_.objectName() == name ? &window_ : window_.findChild<QWidget*>(name);
  if (!widget) {
    throw std::logic_error("Vinduet " + window_.objectName().toStdString() + " har ingen kontrol " +
                           std::string(control));
  }
  found_.insert(name, widget);
  return widget;
}

void WidgetView::SetVisible(std::string_view control, bool visible) {
  Widget(control)->setVisible(visible);
}

void WidgetView::SetEnabled(std::string_view control, bool enabled) {
  Widget(control)->setEnabled(enabled);
}

// The caption goes wherever the widget type keeps one: a label's text, any button's text, a group
// box's title, or the window's title. Any other type is left unchanged without a word.
void WidgetView::SetCaption(std::string_view control, const std::string& caption) {
  QWidget* widget = Widget(control);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(FromUtf8(caption));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(FromUtf8(caption));
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    box->setTitle(FromUtf8(caption));
  } else if (widget == &window_) {
    widget->setWindowTitle(FromUtf8(caption));
  }
}

void WidgetView::SetAccessibleName(std::string_view control, const std::string& name) {
  Widget(control)->setAccessibleName(FromUtf8(name));
}

void WidgetView::SetToolTip(std::string_view control, const std::string& tip) {
  Widget(control)->setToolTip(FromUtf8(tip));
}

// The signal is blocked so that a change the form makes is not reported to it as the user's. A
// control that is not a button is ignored.
void WidgetView::SetChecked(std::string_view control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(Widget(control));
  if (!button) return;
  const QSignalBlocker quiet(button);
  button->setChecked(checked);
}

// Labels, buttons, group boxes and the window fall through to SetCaption. Unlike SetChecked, no
// signals are blocked here.
void WidgetView::SetText(std::string_view control, const std::string& text) {
  QWidget* widget = Widget(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(FromUtf8(text));
  } else if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
    area->setPlainText(FromUtf8(text));
  } else {
    SetCaption(control, text);
  }
}

// A combo box gives the text of its current item; any widget type not listed gives an empty
// string.
std::string WidgetView::Text(std::string_view control) const {
  QWidget* widget = Widget(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* area = qobject_cast<QPlainTextEdit*>(widget)) {
    return area->toPlainText().toStdString();
  }
  if (auto* list = qobject_cast<QComboBox*>(widget)) return list->currentText().toStdString();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  return {};
}

// Signals stay blocked through clear, the adds and the final index, so the index changes along the
// way are not reported. Clearing sets the index to -1, and the first add sets it to 0.
void WidgetView::SetItems(std::string_view control, const std::vector<std::string>& items,
                          int current) {
  auto* list = qobject_cast<QComboBox*>(Widget(control));
  if (!list) return;
  const QSignalBlocker quiet(list);
  list->clear();
  for (const std::string& item : items) list->addItem(FromUtf8(item));
  list->setCurrentIndex(current);
}

// The widget's signals are blocked whatever its type; a type other than a list or tabs is left
// unchanged.
void WidgetView::SetCurrent(std::string_view control, int index) {
  QWidget* widget = Widget(control);
  const QSignalBlocker quiet(widget);
  if (auto* list = qobject_cast<QComboBox*>(widget)) {
    list->setCurrentIndex(index);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    tabs->setCurrentIndex(index);
  }
}

// A drawing that tests false clears the picture; a present one is moved in.
void WidgetView::SetPicture(std::string_view control, plot::Drawing drawing) {
  auto* picture = qobject_cast<SvgPicture*>(Widget(control));
  if (!picture) return;
  if (drawing) {
    picture->SetDrawing(std::move(drawing));
  } else {
    picture->SetPicture({});
  }
}

void WidgetView::Focus(std::string_view control) {
  QWidget* widget = Widget(control);
  widget->setFocus(Qt::OtherFocusReason);
  // Selecting a line edit's whole text lets the user's typing replace it.
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

void WidgetView::ShowMessage(core::MessageKind kind, const std::string& caption,
                             const std::string& text) {
  // Errors take the shared error box. Warnings and information get a modal plain-text box with a
  // single OK.
  if (kind == core::MessageKind::Error) {
    ShowErrorBox(FromUtf8(caption), FromUtf8(text), &window_);
    return;
  }
  QMessageBox box(
      kind == core::MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
      FromUtf8(caption), FromUtf8(text), QMessageBox::Ok, &window_);
  // A study's label may look like markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

// Each button's role follows its index: the default gets AcceptRole, the escape RejectRole, the
// rest ActionRole. When both name the same index, the default wins. For example, with three
// buttons, default 0 and escape 2, the roles are Accept, Action and Reject.
void WidgetView::Ask(const core::Question& question, std::function<void(int button)> answered) {
  QMessageBox box(QMessageBox::Question, FromUtf8(question.caption), FromUtf8(question.text),
                  QMessageBox::NoButton, &window_);
  box.setTextFormat(Qt::PlainText);
  // The default answer and the escape in the places the desktop's style
  // gives accepting and rejecting, as its standard buttons stand.
  std::vector<QPushButton*> buttons;
  for (std::size_t i = 0; i < question.buttons.size(); ++i) {
    const int at = static_cast<int>(i);
    const QMessageBox::ButtonRole role = at == question.defaultButton ? QMessageBox::AcceptRole
                                         : at == question.escape      ? QMessageBox::RejectRole
                                                                      : QMessageBox::ActionRole;
    buttons.push_back(box.addButton(FromUtf8(question.buttons[i]), role));
  }
  // An index outside the buttons gives null, so a default or escape of -1 sets nothing.
  const auto at = [&](int i) -> QPushButton* {
    return i >= 0 && i < static_cast<int>(buttons.size()) ? buttons[static_cast<std::size_t>(i)]
                                                          : nullptr;
  };
  if (QPushButton* chosen = at(question.defaultButton)) box.setDefaultButton(chosen);
  if (QPushButton* escape = at(question.escape)) box.setEscapeButton(escape);
  box.exec();
  // When no button's click is recorded, the answer is the escape index as given, even one outside
  // the buttons.
  int answer = question.escape;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i]) answer = static_cast<int>(i);
  }
  // answered is optional, and is called only after the modal box has closed.
  if (answered) answered(answer);
}

char WidgetView::DecimalSeparator() const { return UserDecimalSeparator(); }

}  // namespace forms
