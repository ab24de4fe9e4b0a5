// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "plot/figure.h"
#include "plot/picture.h"
#include "plot/svg.h"

namespace forms {

// Shows a picture that the Qt-free libraries drew as SVG and writes it as
// PDF (vector), SVG or PNG (at a chosen resolution, at the picture's
// physical size: plot/figure.h) or puts it on the clipboard. A picture given as a drawing is
// drawn for the widget's size in the window's colours, so that its text
// keeps its size however small the place; one given as SVG is scaled with
// its proportions kept. What is saved or copied is drawn for a paper: at
// the picture's own size, on white, unless the user chose the screen's
// colours (the context menu's "Gem i skærmens farver", kept while the
// program runs). Its figures in words are the widget's accessible
// description (and tooltip), for screen readers; an empty picture shows why
// there is nothing to draw. The context menu saves and copies it too.
class SvgPicture : public QWidget {
  Q_OBJECT

 public:
  using Drawing = plot::Drawing;

  explicit SvgPicture(QWidget* parent = nullptr);

  void SetPicture(const plot::Picture& picture);
  // Draws now at the widget's size, and again when it changes size or
  // colours.
  void SetDrawing(Drawing drawing);
  bool HasPicture() const { return !svg_.isEmpty(); }
  // The picture as shown.
  const QByteArray& Svg() const { return svg_; }
  QString Description() const { return description_; }

  // The picture as saved and copied.
  QByteArray SavedSvg() const;
  // At twice the saved picture's size, so that it stays sharp when scaled
  // and at 200 %.
  QImage Image() const;
  // At the picture's physical size and the resolution, with the resolution
  // in its dots per metre (PNG's pHYs).
  QImage ImageAt(int dotsPerInch) const;

  // Write the file whole or not at all (forms::SaveFile); a failure raises
  // rtl::EFCreateError or rtl::EWriteError naming the file, for the error box.
  void SaveSvg(const QString& fileName) const;
  void SavePng(const QString& fileName, int dotsPerInch = plot::kDefaultResolution) const;
  // One page the picture's physical size, drawn by Qt's PDF writer from the
  // saved SVG, so its lines and text stay vector.
  void SavePdf(const QString& fileName) const;
  // In the format the file name's extension names (PDF, SVG, PNG); a PNG
  // asks for its resolution first. False when the user cancelled.
  bool Save(const QString& fileName) const;
  // The picture as an image and as SVG text ("image/svg+xml").
  void Copy() const;
  // Asks for a file name, offering the three formats with `first` chosen,
  // and saves.
  void SaveAs(plot::FigureFormat first);

  // The save dialog for a picture: the three formats with `first` chosen;
  // the name gets the chosen format's extension when it has none.
  static QString AskFileName(QWidget* parent, const QString& offered, plot::FigureFormat first);
  // Asks for a PNG's resolution for a picture of that size; nothing when
  // cancelled. The tests put their answer in its place.
  using ResolutionAsker = std::function<std::optional<int>(QWidget* parent, plot::Size picture)>;
  static void SetResolutionAsker(ResolutionAsker asker);

  // Whether saving and copying keep the screen's colours rather than white.
  static bool SavesInScreenColours();
  static void SetSavesInScreenColours(bool screen);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Draw();
  const plot::Palette& SavedPalette() const;
  plot::Size SavedSize(const QByteArray& svg) const;

  Drawing drawing_;
  QSize drawnFor_;
  QByteArray svg_;
  QSize size_{640, 400};  // the SVG's own size, as saved
  QString title_;
  QString description_;
};

// The SVG as a one-page PDF the picture's physical size (its viewBox at 96
// units to the inch), drawn by Qt's PDF writer so that lines and text stay
// vector. Needs a QGuiApplication (fonts), not a screen. Raises
// rtl::EWriteError naming the file when the writer fails.
QByteArray PdfFromSvg(const QByteArray& svg, const QString& title, const QString& fileName);

// The palette for this widget's colours: dark where its window is dark.
const plot::Palette& PaletteFor(const QWidget* widget);

}  // namespace forms
