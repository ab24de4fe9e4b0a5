// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

#include "plot/picture.h"
#include "plot/svg.h"

namespace forms {

// Shows a picture that the Qt-free libraries drew as SVG and writes it as
// SVG or PNG or puts it on the clipboard. A picture given as a drawing is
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

  // Write the file whole or not at all (forms::SaveFile); a failure raises
  // rtl::EFCreateError or rtl::EWriteError naming the file, for the error box.
  void SaveSvg(const QString& fileName) const;
  void SavePng(const QString& fileName) const;
  // The picture as an image and as SVG text ("image/svg+xml").
  void Copy() const;
  // Asks for a file name and saves.
  void SaveAs(bool png);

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

  Drawing drawing_;
  QSize drawnFor_;
  QByteArray svg_;
  QSize size_{640, 400};  // the SVG's own size, as saved
  QString title_;
  QString description_;
};

// The palette for this widget's colours: dark where its window is dark.
const plot::Palette& PaletteFor(const QWidget* widget);

}  // namespace forms
