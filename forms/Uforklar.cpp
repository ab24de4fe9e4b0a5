#include "forms/Uforklar.h"

#include "forms/Design.h"
// uic names setupUi's parameter after the form, which shadows the window's
// global reference.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include "ui_Uforklar.h"
#pragma GCC diagnostic pop

TForklar* Forklar = nullptr;

TForklar::TForklar(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TForklar>()) {
  ui->setupUi(this);
  setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), -14));
  ui->RichEdit1->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), -17));
  forms::ScaleFromDesign(this);
  forms::PlaceOnScreen(this, QPoint(309, 154));
}

TForklar::~TForklar() = default;
