// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/SvgPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

#include "forms/SafeSave.h"
#include "platform/exceptions.h"

namespace forms {
namespace {

// The picture's largest place in the area with its proportions kept.
QRectF Fitted(const QRectF& area, QSize picture) {
  const double aspect = static_cast<double>(picture.height()) / picture.width();
  QSizeF size(area.width(), area.width() * aspect);
  if (size.height() > area.height()) size = QSizeF(area.height() / aspect, area.height());
  return QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// A planning picture's size, for one that gives none.
const QSize kPlanningSize(static_cast<int>(plan::kPictureWidth),
                          static_cast<int>(plan::kPictureHeight));

}  // namespace

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMinimumSize(320, 200);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SvgPicture::SetPicture(const plan::Picture& picture) {
  svg_ = QByteArray::fromStdString(picture.svg);
  const QSize own = svg_.isEmpty() ? QSize() : QSvgRenderer(svg_).defaultSize();
  size_ = own.isEmpty() ? kPlanningSize : own;
  description_ = QString::fromStdString(picture.description);
  setAccessibleName(QString::fromStdString(picture.title));
  setAccessibleDescription(description_);
  setToolTip(description_);
  update();
}

QImage SvgPicture::Image() const {
  QImage image(2 * size_, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(svg_);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

void SvgPicture::SaveSvg(const QString& fileName) const { SaveFile(fileName, svg_); }

void SvgPicture::SavePng(const QString& fileName) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!Image().save(&buffer, "PNG")) throw rtl::EWriteError(fileName.toStdString());
  SaveFile(fileName, bytes);
}

void SvgPicture::Copy() const {
  auto* mime = new QMimeData;
  mime->setImageData(Image());
  mime->setData(QStringLiteral("image/svg+xml"), svg_);
  QGuiApplication::clipboard()->setMimeData(mime);
}

int SvgPicture::heightForWidth(int width) const {
  return static_cast<int>(static_cast<double>(width) * size_.height() / size_.width() + 0.5);
}

QSize SvgPicture::sizeHint() const { return size_; }

void SvgPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (svg_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     description_);
    return;
  }
  QSvgRenderer renderer(svg_);
  renderer.render(&painter, Fitted(QRectF(rect()), size_));
}

const plot::Palette& PaletteFor(const QWidget* widget) {
  return widget->palette().color(QPalette::Window).lightness() < 128 ? plot::DarkPalette()
                                                                     : plot::LightPalette();
}

}  // namespace forms
