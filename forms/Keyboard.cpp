// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Keyboard.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QShortcut>
#include <QWidget>

namespace forms {
namespace {

// Watches only the button it is made for. The button is its QObject parent, so the filter is
// deleted with the button.
class EnterPresses final : public QObject {
 public:
  explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // The keypad flag is stripped so the keypad's Enter counts as a plain press. Shift, Ctrl or
      // Alt with Enter is left to the button.
      const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
          modifiers == Qt::NoModifier) {
        // Pressed for a moment, as its Alt key does.
        button_->animateClick();
        // Returning true consumes the key, so the button does not also handle it.
        return true;
      }
    }
    return false;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void PressOnEnter(QAbstractButton* button) { button->installEventFilter(new EnterPresses(button)); }

void CloseOnEscape(QWidget* window) {
  // The shortcut belongs to the window, so Escape works while any of its controls has focus.
  // close() sends a close event, which the window's handler may still refuse.
  auto* escape = new QShortcut(QKeySequence::Cancel, window);
  QObject::connect(escape, &QShortcut::activated, window, [window] { window->close(); });
}

}  // namespace forms
