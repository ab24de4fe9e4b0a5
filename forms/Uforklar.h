// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TForklar;
}

// The explanation window: a fixed Danish text on Cohen's d in a read-only,
// word-wrapping view. Closing it only hides it, so it reopens as it was left.
class TForklar : public QWidget {
  Q_OBJECT

 public:
  explicit TForklar(QWidget* parent = nullptr);
  ~TForklar() override;

 private:
  std::unique_ptr<Ui::TForklar> ui;
};

extern TForklar* Forklar;
