// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end point of the start-up programs: the end of the main window's
// first paint, its children's included.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace bench {

// Calls `then` once `window` has been painted for the first time: from a
// zero timer started in the window's first paint event, which runs once
// that paint (the window's and its children's, and the flush to the
// screen) is done.
inline void AfterFirstPaint(QWidget* window, std::function<void()> then) {
  class Filter : public QObject {
   public:
    explicit Filter(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, then_);
      }
      return false;
    }

   private:
    std::function<void()> then_;
  };
  window->installEventFilter(new Filter(std::move(then)));
}

}  // namespace bench
