// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Desktop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <array>

namespace app {
namespace {

// Qt describes a plain QWidget as a client area (a "filler" to screen
// readers) even when it is a top-level window. Our windows derived straight
// from QWidget are windows, with their title as their name.
QAccessibleInterface* PlainWindowAsWindow(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget || !widget->isWindow()) return nullptr;
  const QMetaObject* type = object->metaObject();
  if (className != QLatin1String(type->className()) ||
      type->superClass() != &QWidget::staticMetaObject) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

constexpr std::array kIconSizes = {16, 32, 48, 64, 128, 256};
constexpr int kLargestListed = 128;

// The icon at every installed size, each image decoded when it is first
// asked for: a file icon decodes all six as the program starts, before any
// window exists, and most of them are never drawn.
class ProgramIconEngine final : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override {
    const int side = FittingSide(size);
    QPixmap& image = images_[IndexOf(side)];
    if (image.isNull()) {
      image.load(QStringLiteral(":/icons/%1x%1/dk.vimra.Vimra2.png").arg(side));
    }
    QPixmap shown = image.size() == size || image.isNull()
                        ? image
                        : image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Normal || mode == QIcon::Active) return shown;
    // The disabled and selected looks as the style draws them for any icon.
    QStyleOption option(0);
    option.palette = QGuiApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, shown, &option);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min({size.width(), size.height(), kIconSizes.back()});
    return QSize(side, side);
  }

  // An X window manager is handed every listed size, decoded, as each
  // window is made; larger icons come from the installed theme icons the
  // desktop file names, so the windows list up to 128 pixels. The 256-pixel
  // image is still drawn when asked for.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int side : kIconSizes) {
      if (side <= kLargestListed) sizes.append(QSize(side, side));
    }
    return sizes;
  }

  QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
  QString key() const override { return QStringLiteral("Vimra2ProgramIcon"); }

 private:
  // The smallest installed size at least as large as asked, else the largest.
  static int FittingSide(const QSize& size) {
    const int wanted = std::max(size.width(), size.height());
    for (const int side : kIconSizes) {
      if (side >= wanted) return side;
    }
    return kIconSizes.back();
  }

  static std::size_t IndexOf(int side) {
    return static_cast<std::size_t>(std::find(kIconSizes.begin(), kIconSizes.end(), side) -
                                    kIconSizes.begin());
  }

  std::array<QPixmap, kIconSizes.size()> images_;
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

void PresentToDesktop() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QApplication::setWindowIcon(ProgramIcon());
  QAccessible::installFactory(PlainWindowAsWindow);
}

}  // namespace app
