#include "forms/Design.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace forms {

double DesignScale(const QWidget* widget) { return widget->logicalDpiX() / kDesignDpi; }

int Scaled(int designPixels, const QWidget* widget) {
  return static_cast<int>(std::lround(designPixels * DesignScale(widget)));
}

namespace {

QRect ScaledRect(const QRect& r, double f) {
  // Scale the edges, not the sizes, so neighbouring controls keep touching.
  const int left = static_cast<int>(std::lround(r.left() * f));
  const int top = static_cast<int>(std::lround(r.top() * f));
  const int right = static_cast<int>(std::lround((r.left() + r.width()) * f));
  const int bottom = static_cast<int>(std::lround((r.top() + r.height()) * f));
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

void ScaleFromDesign(QWidget* window) {
  const double f = DesignScale(window);
  const auto children = window->findChildren<QWidget*>();
  for (QWidget* child : children) {
    const QWidget* parent = child->parentWidget();
    if (child->isWindow() || (parent && parent->layout())) continue;
    child->setGeometry(ScaledRect(child->geometry(), f));
  }
  window->resize(ScaledRect(QRect(QPoint(0, 0), window->size()), f).size());
}

QFont DesignFont(const QString& family, int fontHeight, bool bold) {
  QFont font(family);
  font.setPointSizeF(std::abs(fontHeight) * 72.0 / kDesignDpi);
  font.setBold(bold);
  return font;
}

void SetFontHeight(QWidget* widget, int fontHeight) {
  QFont font = widget->font();
  font.setPointSizeF(std::abs(fontHeight) * 72.0 / kDesignDpi);
  widget->setFont(font);
}

void PlaceOnScreen(QWidget* window, QPoint designedTopLeft) {
  QScreen* screen = QGuiApplication::screenAt(designedTopLeft);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) {
    window->move(designedTopLeft);
    return;
  }
  const QRect area = screen->availableGeometry();
  const QSize size = window->frameGeometry().size();
  int x = std::min(designedTopLeft.x(), area.right() + 1 - size.width());
  int y = std::min(designedTopLeft.y(), area.bottom() + 1 - size.height());
  x = std::max(x, area.left());
  y = std::max(y, area.top());
  window->move(x, y);
}

void InstallFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

}  // namespace forms
