// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Desktop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QWidget>

namespace forms {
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

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/%1x%1/dk.vimra.Vimra2.png").arg(size), QSize(size, size));
  }
  return icon;
}

void PresentToDesktop() {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  QApplication::setWindowIcon(ProgramIcon());
  QAccessible::installFactory(PlainWindowAsWindow);
}

}  // namespace forms
