// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/SvgPicture.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <utility>

#include "forms/ErrorDisplay.h"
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
const QSize kPlanningSize(static_cast<int>(plot::kPictureWidth),
                          static_cast<int>(plot::kPictureHeight));

// The user's choice for every picture, for as long as the program runs.
bool savesInScreenColours = false;

QSize OwnSize(const QByteArray& svg) {
  const QSize own = svg.isEmpty() ? QSize() : QSvgRenderer(svg).defaultSize();
  return own.isEmpty() ? kPlanningSize : own;
}

}  // namespace

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMinimumSize(320, 200);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SvgPicture::SetPicture(const plot::Picture& picture) {
  drawing_ = nullptr;
  svg_ = QByteArray::fromStdString(picture.svg);
  size_ = OwnSize(svg_);
  title_ = QString::fromStdString(picture.title);
  description_ = QString::fromStdString(picture.description);
  setAccessibleName(title_);
  setAccessibleDescription(description_);
  setToolTip(description_);
  update();
}

void SvgPicture::SetDrawing(Drawing drawing) {
  drawing_ = std::move(drawing);
  // Never scaled below its size at 100 %, where its text is the size it says.
  setMinimumSize(static_cast<int>(plot::kSmallestSize.width),
                 static_cast<int>(plot::kSmallestSize.height));
  Draw();
}

void SvgPicture::Draw() {
  if (!drawing_) return;
  drawnFor_ = size();
  const plot::Size place{static_cast<double>(width()), static_cast<double>(height())};
  const plot::Picture picture = drawing_(plot::DrawingSize(place), PaletteFor(this));
  svg_ = QByteArray::fromStdString(picture.svg);
  size_ = kPlanningSize;
  title_ = QString::fromStdString(picture.title);
  description_ = QString::fromStdString(picture.description);
  setAccessibleName(title_);
  setAccessibleDescription(description_);
  setToolTip(description_);
  update();
}

bool SvgPicture::SavesInScreenColours() { return savesInScreenColours; }
void SvgPicture::SetSavesInScreenColours(bool screen) { savesInScreenColours = screen; }

const plot::Palette& SvgPicture::SavedPalette() const {
  return savesInScreenColours ? PaletteFor(this) : plot::LightPalette();
}

QByteArray SvgPicture::SavedSvg() const {
  if (!drawing_) return svg_;
  return QByteArray::fromStdString(drawing_(plot::kSavedSize, SavedPalette()).svg);
}

QImage SvgPicture::Image() const {
  const QByteArray svg = SavedSvg();
  QImage image(2 * OwnSize(svg), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(svg);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

void SvgPicture::SaveSvg(const QString& fileName) const { SaveFile(fileName, SavedSvg()); }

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
  mime->setData(QStringLiteral("image/svg+xml"), SavedSvg());
  QGuiApplication::clipboard()->setMimeData(mime);
}

void SvgPicture::SaveAs(bool png) {
  if (!HasPicture()) return;
  const QString file = QFileDialog::getSaveFileName(
      this, png ? QStringLiteral("Gem billede som PNG") : QStringLiteral("Gem billede som SVG"),
      title_ + (png ? QStringLiteral(".png") : QStringLiteral(".svg")),
      png ? QStringLiteral("PNG-billede (*.png)") : QStringLiteral("SVG-billede (*.svg)"));
  if (file.isEmpty()) return;
  if (png) {
    SavePng(file);
  } else {
    SaveSvg(file);
  }
}

int SvgPicture::heightForWidth(int width) const {
  const int height =
      static_cast<int>(static_cast<double>(width) * size_.height() / size_.width() + 0.5);
  return std::max(height, minimumHeight());
}

QSize SvgPicture::sizeHint() const { return size_; }

void SvgPicture::paintEvent(QPaintEvent*) {
  if (drawing_ && drawnFor_ != size()) Guarded([this] { Draw(); });
  QPainter painter(this);
  if (svg_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     description_);
    return;
  }
  QSvgRenderer renderer(svg_);
  // A drawing fills the widget (or, below its smallest size, is scaled
  // down to it); a fixed picture keeps its proportions.
  const QSize shown = drawing_ ? renderer.defaultSize() : size_;
  renderer.render(&painter, Fitted(QRectF(rect()), shown));
}

// A switch to a dark or light palette redraws the picture in its colours.
void SvgPicture::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && drawing_) Guarded([this] { Draw(); });
}

void SvgPicture::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* png = menu.addAction(QStringLiteral("Gem som PNG…"));
  QAction* svg = menu.addAction(QStringLiteral("Gem som SVG…"));
  QAction* copy = menu.addAction(QStringLiteral("Kopiér billede"));
  for (QAction* action : {png, svg, copy}) action->setEnabled(HasPicture());
  menu.addSeparator();
  QAction* screen = menu.addAction(QStringLiteral("Gem og kopiér i skærmens farver"));
  screen->setCheckable(true);
  screen->setChecked(savesInScreenColours);
  QAction* chosen = menu.exec(event->globalPos());
  Guarded([&] {
    if (chosen == png) SaveAs(true);
    if (chosen == svg) SaveAs(false);
    if (chosen == copy) Copy();
    if (chosen == screen) savesInScreenColours = screen->isChecked();
  });
}

const plot::Palette& PaletteFor(const QWidget* widget) {
  return widget->palette().color(QPalette::Window).lightness() < 128 ? plot::DarkPalette()
                                                                     : plot::LightPalette();
}

}  // namespace forms
