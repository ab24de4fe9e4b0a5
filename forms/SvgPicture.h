// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include "plan/pictures.h"
#include "plot/svg.h"

namespace forms {

// Shows a picture that the Qt-free libraries drew as SVG, scaled to the
// widget with the proportions of the SVG's own size kept, and writes it as SVG or PNG or puts it
// on the clipboard. Its figures in words are the widget's accessible
// description (and tooltip), for screen readers; an empty picture shows
// why there is nothing to draw.
class SvgPicture : public QWidget {
  Q_OBJECT

 public:
  explicit SvgPicture(QWidget* parent = nullptr);

  void SetPicture(const plan::Picture& picture);
  bool HasPicture() const { return !svg_.isEmpty(); }
  const QByteArray& Svg() const { return svg_; }
  QString Description() const { return description_; }

  // At twice the picture's own size, so that it stays sharp when scaled
  // and at 200 %.
  QImage Image() const;

  // Write the file whole or not at all (forms::SaveFile); a failure raises
  // rtl::EFCreateError or rtl::EWriteError naming the file, for the error box.
  void SaveSvg(const QString& fileName) const;
  void SavePng(const QString& fileName) const;
  // The picture as an image and as SVG text ("image/svg+xml").
  void Copy() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QByteArray svg_;
  QSize size_{640, 400};  // the SVG's own size
  QString description_;
};

// The palette for this widget's colours: dark where its window is dark.
const plot::Palette& PaletteFor(const QWidget* widget);

}  // namespace forms
