#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

class QWidget;

// The windows are designed in pixels of a 120-dpi screen (the .ui files hold
// those numbers as they stand) and scaled to the screen when they are built,
// as a designed form is. Font sizes are designer font heights: the negative
// height is the character height in 120-dpi pixels.

namespace forms {

inline constexpr double kDesignDpi = 120.0;

// Design pixels to this screen's logical pixels.
double DesignScale(const QWidget* widget);
int Scaled(int designPixels, const QWidget* widget);

// Scales the window's own size and the geometry of every child that no layout
// places, from design pixels to the screen. Call once, after setupUi.
void ScaleFromDesign(QWidget* window);

// A font of the given family and designer font height (negative: pixels at
// 120 dpi), as points, so that it scales with the screen like the geometry.
QFont DesignFont(const QString& family, int fontHeight, bool bold = false);

// Sets the font height of a control, keeping the family it inherits.
void SetFontHeight(QWidget* widget, int fontHeight);

// Moves a top-level window to its designed place on the screen, shifted as
// little as needed to keep it wholly on the screen's available area.
void PlaceOnScreen(QWidget* window, QPoint designedTopLeft);

// Maps the designed Windows fonts to their metric twins on this system
// ("MS Sans Serif" to Liberation Sans, "Courier New" to Liberation Mono).
void InstallFontSubstitutes();

}  // namespace forms
