// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Windows.h"

#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <functional>
#include <utility>

#include "app/Printing.h"
#include "forms/Design.h"
#include "forms/Uabout.h"
#include "forms/Uforklar.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uresultat.h"

namespace app {

namespace {

void ClearReferences() {
  Metaanalyse = nullptr;
  About = nullptr;
  Forklar = nullptr;
  Resultat = nullptr;
  Vimra = nullptr;
}

}  // namespace

Windows::Windows() {
  InstallPrinting();
  try {
    vimra_ = std::make_unique<TVimra>();
    Vimra = vimra_.get();
    resultat_ = std::make_unique<TResultat>();
    Resultat = resultat_.get();
    forklar_ = std::make_unique<TForklar>();
    Forklar = forklar_.get();
    about_ = std::make_unique<TAbout>();
    About = about_.get();
    vimra_->SetMetaAction([this] { ShowMetaanalyse(); });
  } catch (...) {
    // The windows made so far go with this object's members: no reference
    // may be left to them.
    ClearReferences();
    throw;
  }
}

bool Windows::PrepareStep() {
  switch (preparedSteps_++) {
    case 0:
      resultat_->Prepare();
      return true;
    // The first "&Gem" shows the log: laid out and its glyphs made before,
    // each in a step of its own, so that none keeps the user waiting long.
    case 1:
      resultat_->layout()->activate();
      return true;
    case 2:
      forms::MakeGlyphs(resultat_.get());
      return true;
    case 3:
      forms::MakeGlyphs(vimra_.get());
      return true;
    case 4:
      about_->Prepare();
      return true;
    case 5:
      if (!metaanalyse_) {
        metaanalyse_ = std::make_unique<TMetaanalyse>();
        Metaanalyse = metaanalyse_.get();
      }
      return true;
    default:
      preparedSteps_ = 6;
      return false;
  }
}

void Windows::PrepareWhenIdle() {
  // The main window's first picture comes first: the steps start once it
  // is painted. A window never painted (started minimised) needs none of
  // them before it is, and each window prepares itself when first shown.
  // The filter belongs to the main window, so that nothing runs after the
  // windows are gone.
  class FirstPaint : public QObject {
   public:
    FirstPaint(QWidget* window, std::function<void()> then)
        : QObject(window), then_(std::move(then)) {
      window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // The zero timer runs once this paint and its children's are done.
        QTimer::singleShot(0, parent(), then_);
        deleteLater();
      }
      return false;
    }

   private:
    std::function<void()> then_;
  };
  new FirstPaint(vimra_.get(), [this] { PrepareNextWhenIdle(); });
}

void Windows::PrepareNextWhenIdle() {
  // A zero timer runs once the window system's events are handled.
  QTimer::singleShot(0, vimra_.get(), [this] {
    if (PrepareStep()) PrepareNextWhenIdle();
  });
}

void Windows::ShowMetaanalyse(const QString& fileName) {
  if (!metaanalyse_) {
    metaanalyse_ = std::make_unique<TMetaanalyse>();
    Metaanalyse = metaanalyse_.get();
  }
  if (!metaanalyse_->isVisible()) forms::PlaceBeside(metaanalyse_.get(), vimra_.get());
  metaanalyse_->show();
  metaanalyse_->raise();
  metaanalyse_->activateWindow();
  if (!fileName.isEmpty()) metaanalyse_->OpenFile(fileName);
}

void Windows::PrepareNow() {
  while (PrepareStep()) {
  }
}

Windows::~Windows() {
  Metaanalyse = nullptr;
  metaanalyse_.reset();
  About = nullptr;
  about_.reset();
  Forklar = nullptr;
  forklar_.reset();
  Resultat = nullptr;
  resultat_.reset();
  Vimra = nullptr;
  vimra_.reset();
}

}  // namespace app
