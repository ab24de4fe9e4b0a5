// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/SvgPicture.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QSvgRenderer>
#include <algorithm>
#include <utility>
#include <vector>

#include "forms/ErrorDisplay.h"
#include "forms/SafeSave.h"
#include "platform/exceptions.h"

namespace forms {
namespace {

// The picture's largest place in the area with its proportions kept.
QRectF Fitted(const QRectF& area, QSize picture) {
  // Fills the full width first, then the full height if that is too tall. For example, a 400×300
  // area and a 640×400 picture give aspect 0.625 and 400×250, which fits; the result is centred
  // with its top at 25.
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
  // Gives the planning size for an empty document, or for one whose default size is empty.
  const QSize own = svg.isEmpty() ? QSize() : QSvgRenderer(svg).defaultSize();
  return own.isEmpty() ? kPlanningSize : own;
}

std::optional<int> AskResolution(QWidget* parent, plot::Size picture) {
  // The last resolution chosen is offered again while the program runs.
  static int last = plot::kDefaultResolution;
  // The upper bound depends on this picture, so the remembered value is clamped only for the
  // offer. With last at 600 and most at 300, the dialog opens at 300, and last changes only if the
  // user confirms.
  const int most = plot::MostResolution(picture);
  bool ok = false;
  const int chosen = QInputDialog::getInt(parent, QStringLiteral("Gem billede som PNG"),
                                          QString::fromStdString(plot::ResolutionQuestion(picture)),
                                          std::clamp(last, plot::kLeastResolution, most),
                                          plot::kLeastResolution, most, 1, &ok);
  // On cancel, the remembered resolution stays as it was.
  if (!ok) return std::nullopt;
  last = chosen;
  return chosen;
}

// One asker at file scope serves every picture's PNG save; SetResolutionAsker replaces it.
SvgPicture::ResolutionAsker resolutionAsker = AskResolution;

// Encodes in memory, so a failed encoding throws before SaveFile touches the file on disk.
QByteArray Encoded(const QImage& image, const QString& fileName) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw rtl::EWriteError(fileName.toStdString());
  return bytes;
}

}  // namespace

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setMinimumSize(320, 200);
  // The fitted picture may leave parts of the widget unpainted, so the widget is not marked
  // opaque.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SvgPicture::SetPicture(const plot::Picture& picture) {
  // Cleared first, so later resizes and palette changes no longer redraw, and SavedSvg returns
  // this SVG as given.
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
  // Draws at once instead of waiting for the first paint, so accessibility and tooltip texts are
  // set now.
  drawing_ = std::move(drawing);
  // Never scaled below its size at 100 %, where its text is the size it says.
  setMinimumSize(static_cast<int>(plot::kSmallestSize.width),
                 static_cast<int>(plot::kSmallestSize.height));
  Draw();
}

void SvgPicture::Draw() {
  if (!drawing_) return;
  // Recorded so that paintEvent redraws only when the widget's size has changed since this draw.
  drawnFor_ = size();
  const plot::Size place{static_cast<double>(width()), static_cast<double>(height())};
  const plot::Picture picture = drawing_(plot::DrawingSize(place), PaletteFor(this));
  svg_ = QByteArray::fromStdString(picture.svg);
  // A drawing's SVG follows the widget's size, so sizeHint and heightForWidth use the planning
  // proportions instead.
  size_ = kPlanningSize;
  title_ = QString::fromStdString(picture.title);
  description_ = QString::fromStdString(picture.description);
  setAccessibleName(title_);
  setAccessibleDescription(description_);
  setToolTip(description_);
  update();
}

// These functions read and write one file-scope flag, so the choice applies to every picture.
bool SvgPicture::SavesInScreenColours() { return savesInScreenColours; }
void SvgPicture::SetSavesInScreenColours(bool screen) { savesInScreenColours = screen; }

const plot::Palette& SvgPicture::SavedPalette() const {
  // Light for a paper, unless the user chose screen colours; then dark or light depending on this
  // widget's window.
  return savesInScreenColours ? PaletteFor(this) : plot::LightPalette();
}

QByteArray SvgPicture::SavedSvg() const {
  if (!drawing_) return svg_;
  // A drawing is drawn again at the saved size and in the saved palette, whatever size the widget
  // has.
  return QByteArray::fromStdString(drawing_(plot::kSavedSize, SavedPalette()).svg);
}

QImage SvgPicture::Image() const {
  const QByteArray svg = SavedSvg();
  // A 640×400 picture gives a 1280×800 image; the transparent fill keeps any area the SVG leaves
  // empty see-through.
  QImage image(2 * OwnSize(svg), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(svg);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

plot::Size SvgPicture::SavedSize(const QByteArray& svg) const {
  // The viewBox is the picture's own units, which may be fractional.
  const QRectF box = svg.isEmpty() ? QRectF() : QSvgRenderer(svg).viewBoxF();
  // With no usable viewBox, the planning size stands in as the picture's size.
  if (box.isEmpty())
    return {static_cast<double>(kPlanningSize.width()),
            static_cast<double>(kPlanningSize.height())};
  return {box.width(), box.height()};
}

QImage SvgPicture::ImageAt(int dotsPerInch) const {
  const QByteArray svg = SavedSvg();
  // The target rectangle below is the full pixel size, so the picture is stretched to exactly
  // these dimensions.
  const plot::Pixels pixels = plot::PngPixels(SavedSize(svg), dotsPerInch);
  QImage image(pixels.width, pixels.height, QImage::Format_ARGB32);
  // The picture draws its own background; this keeps a paper's white under
  // any edge the scaling leaves.
  image.fill(QColor(QString::fromStdString(SavedPalette().background)));
  // Both axes get the same density, so the saved PNG records the chosen resolution.
  image.setDotsPerMeterX(plot::DotsPerMetre(dotsPerInch));
  image.setDotsPerMeterY(plot::DotsPerMetre(dotsPerInch));
  QSvgRenderer renderer(svg);
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, pixels.width, pixels.height));
  return image;
}

void SvgPicture::SaveSvg(const QString& fileName) const { SaveFile(fileName, SavedSvg()); }

void SvgPicture::SavePng(const QString& fileName, int dotsPerInch) const {
  // The PNG bytes are made first; a failed encoding throws EWriteError and leaves any earlier file
  // untouched.
  SaveFile(fileName, Encoded(ImageAt(dotsPerInch), fileName));
}

void SvgPicture::SavePdf(const QString& fileName) const {
  // The PDF is built whole in memory and then written through SaveFile.
  SaveFile(fileName, PdfFromSvg(SavedSvg(), title_, fileName));
}

bool SvgPicture::Save(const QString& fileName) const {
  // A name with no extension, or one FigureFormatOf does not recognise, is saved as SVG.
  switch (plot::FigureFormatOf(fileName.toStdString()).value_or(plot::FigureFormat::Svg)) {
    case plot::FigureFormat::Pdf:
      SavePdf(fileName);
      return true;
    case plot::FigureFormat::Svg:
      SaveSvg(fileName);
      return true;
    case plot::FigureFormat::Png: {
      const std::optional<int> dpi =
          resolutionAsker(const_cast<SvgPicture*>(this), SavedSize(SavedSvg()));
      if (!dpi) return false;
      SavePng(fileName, *dpi);
      return true;
    }
  }
  // Reached only for a format value the switch does not list.
  return false;
}

void SvgPicture::SetResolutionAsker(ResolutionAsker asker) {
  // An empty asker restores the interactive dialog.
  resolutionAsker = asker ? std::move(asker) : ResolutionAsker(AskResolution);
}

QString SvgPicture::AskFileName(QWidget* parent, const QString& offered, plot::FigureFormat first) {
  QStringList filters;
  // The chosen format comes first, then the others in PDF, SVG, PNG order; for example, PNG gives
  // PNG, PDF, SVG. Each filter's index equals its format's index in order.
  std::vector<plot::FigureFormat> order{first};
  for (const plot::FigureFormat f :
       {plot::FigureFormat::Pdf, plot::FigureFormat::Svg, plot::FigureFormat::Png}) {
    if (f != first) order.push_back(f);
  }
  for (const plot::FigureFormat f : order) filters << QString::fromStdString(plot::FigureFilter(f));
  QFileDialog dialog(parent, QStringLiteral("Gem billede"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QString::fromLatin1(plot::FigureExtension(first)));
  // The chosen type decides the extension a bare name gets.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const auto at = filters.indexOf(filter);
    if (at >= 0) dialog.setDefaultSuffix(QString::fromLatin1(plot::FigureExtension(order[at])));
  });
  if (!offered.isEmpty()) dialog.selectFile(offered);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString file = dialog.selectedFiles().value(0);
  if (file.isEmpty()) return {};
  const auto at = filters.indexOf(dialog.selectedNameFilter());
  // If the selected filter is not in the list, the name falls back to the first format.
  return QString::fromStdString(plot::FigureFileName(file.toStdString(), order[at >= 0 ? at : 0]));
}

void SvgPicture::Copy() const {
  // QClipboard takes ownership of the mime data, so it is not deleted here.
  auto* mime = new QMimeData;
  mime->setImageData(Image());
  mime->setData(QStringLiteral("image/svg+xml"), SavedSvg());
  QGuiApplication::clipboard()->setMimeData(mime);
}

void SvgPicture::SaveAs(plot::FigureFormat first) {
  if (!HasPicture()) return;
  // The offered name is the title plus the extension; for example, the title "Styrke" with PNG
  // gives "Styrke.png".
  const QString file = AskFileName(
      this, title_ + QLatin1Char('.') + QString::fromLatin1(plot::FigureExtension(first)), first);
  // A cancelled resolution dialog makes Save return false; nothing more needs to happen then.
  if (!file.isEmpty()) Save(file);
}

int SvgPicture::heightForWidth(int width) const {
  const int height =
      static_cast<int>(static_cast<double>(width) * size_.height() / size_.width() + 0.5);
  return std::max(height, minimumHeight());
}

QSize SvgPicture::sizeHint() const { return size_; }

void SvgPicture::paintEvent(QPaintEvent*) {
  // Guarded shows a failure to the user, and the previous SVG is painted instead.
  if (drawing_ && drawnFor_ != size()) Guarded([this] { Draw(); });
  QPainter painter(this);
  if (svg_.isEmpty()) {
    painter.setPen(palette().color(QPalette::WindowText));
    // Without a picture, the description explains why; it is inset by 8 pixels and word-wrapped.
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
  // The base class handles the event first; the redraw then reads the widget's palette through
  // PaletteFor.
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange && drawing_) Guarded([this] { Draw(); });
}

void SvgPicture::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* pdf = menu.addAction(QStringLiteral("Gem som PDF…"));
  QAction* png = menu.addAction(QStringLiteral("Gem som PNG…"));
  QAction* svg = menu.addAction(QStringLiteral("Gem som SVG…"));
  QAction* copy = menu.addAction(QStringLiteral("Kopiér billede"));
  // Saving and copying are disabled without a picture; the colour choice is always available.
  for (QAction* action : {pdf, png, svg, copy}) action->setEnabled(HasPicture());
  menu.addSeparator();
  QAction* screen = menu.addAction(QStringLiteral("Gem og kopiér i skærmens farver"));
  screen->setCheckable(true);
  screen->setChecked(savesInScreenColours);
  // Dismissing the menu returns null, which matches none of the actions. Qt flips a checkable
  // action before exec returns, so isChecked gives the new choice.
  QAction* chosen = menu.exec(event->globalPos());
  Guarded([&] {
    if (chosen == pdf) SaveAs(plot::FigureFormat::Pdf);
    if (chosen == png) SaveAs(plot::FigureFormat::Png);
    if (chosen == svg) SaveAs(plot::FigureFormat::Svg);
    if (chosen == copy) Copy();
    if (chosen == screen) savesInScreenColours = screen->isChecked();
  });
}

QByteArray PdfFromSvg(const QByteArray& svg, const QString& title, const QString& fileName) {
  // The viewBox is the picture's own units, which may be fractional.
  const QRectF box = QSvgRenderer(svg).viewBoxF();
  // With no usable viewBox, the saved size is used.
  const plot::Size own = box.isEmpty() ? plot::kSavedSize : plot::Size{box.width(), box.height()};
  // At 96 units to the inch, a 960-unit width is 10 inches, which is 720 points.
  const plot::Size page = plot::PageInPoints(own);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The writer writes into the in-memory buffer, so nothing reaches a file here.
  QPdfWriter writer(&buffer);
  writer.setCreator(QStringLiteral("Vimra2"));
  writer.setTitle(title);
  // ExactMatch, or Qt would round the page to the nearest paper size.
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.width, page.height), QPageSize::Point,
                                             QString(), QPageSize::ExactMatch),
                                   QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Point));
  QSvgRenderer renderer(svg);
  QPainter painter;
  if (!painter.begin(&writer)) throw rtl::EWriteError(fileName.toStdString());
  // The writer's width and height span its whole page, so with zero margins the picture fills the
  // page.
  renderer.render(&painter, QRectF(0, 0, writer.width(), writer.height()));
  // Ending the painter finishes the PDF; only then are the bytes complete.
  painter.end();
  return bytes;
}

const plot::Palette& PaletteFor(const QWidget* widget) {
  // Lightness runs from 0 to 255, so a window colour with lightness 40 gets the dark palette and
  // one with 200 the light palette.
  return widget->palette().color(QPalette::Window).lightness() < 128 ? plot::DarkPalette()
                                                                     : plot::LightPalette();
}

}  // namespace forms
