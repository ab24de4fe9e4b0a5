// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uforklar.h"

#include "forms/Design.h"
#include "forms/Keyboard.h"
#include "ui_Uforklar.h"

TForklar* Forklar = nullptr;

TForklar::TForklar(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TForklar>()) {
  // The form is built inside the design-font wrapper, then scaled from its design before it is
  // placed at its designed screen point.
  forms::BuildWithDesignFonts([this] { ui->setupUi(this); });
  forms::ScaleFromDesign(this);
  forms::PlaceOnScreen(this, QPoint(309, 154));
  forms::CloseOnEscape(this);
}

TForklar::~TForklar() = default;
