// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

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

// Whether the widget is a part of one of Qt's composite controls, which that
// control places itself: a tab widget's tab bar and page stack, a scrolling
// view's viewport and scroll bar frames, a menu bar's extension button. A
// design never puts its own controls there (a page's controls sit on the
// page, inside the stack).
bool PlacedByItsParent(const QWidget* widget);

// Scales the window's own size and the geometry of every child that no layout
// places, from design pixels to the screen. Call once, after setupUi.
void ScaleFromDesign(QWidget* window);

// The .ui files give a control's designer font height as the dynamic property
// "fontHeight" (and "fontBold"), since Designer only knows whole points.
// Runs a window's setupUi and gives each control its font the moment setupUi
// gives it that property, which is before the control's own children exist:
// every control is made in the font it keeps, a height set on a container is
// inherited by its children, and no font change has to run down the finished
// window, laying out every field again in each font on the way.
void BuildWithDesignFonts(const std::function<void()>& setupUi);

// Draws the window's group boxes as a designed form shows them: the frame
// begins halfway down the title, which stands in a gap of the frame's top
// edge, so a low radio group still has room for its buttons below the title.
// Call after setupUi and before the geometry is scaled.
void ApplyGroupBoxLook(QWidget* window);

// Widens every label, check box, radio button and group box that a layout
// does not place and whose caption or items need more room than designed (a
// designed label is sized to its text). The designed widths were taken with
// the Windows fonts, and the substitutes run a little wider. A control keeps
// its left edge, except a label that would run into the field it names: that
// one grows to the left, and only where the parent's edge stops it does the
// field give up what is still missing on its left side. Call after the fonts
// are set and the geometry is scaled.
void FitCaptionsToText(QWidget* window);

// Moves a top-level window to its designed place on the screen, shifted as
// little as needed to keep it wholly on the screen's available area, frame
// included; a window larger than that area is made as large as fits, and its
// contents scroll. The window manager adds the frame only when the window is
// first shown; until then the style's title bar height stands in for it, and
// the first move once it is shown checks again with the real frame.
void PlaceOnScreen(QWidget* window, QPoint designedTopLeft);

// Moves the window's designed layout into a frameless scroll area that asks
// for the contents' whole size: where the screen is large enough nothing
// scrolls; where it is not (a laptop at 200 %), the window is made as large
// as fits and its contents scroll, so that every control stays reachable.
void ScrollWhenTooSmall(QWidget* window);

// A shown window whose contents have grown (a part shown, a text filled in)
// is made as tall as they need, as far as its screen's available area
// allows, and kept wholly on it; its contents scroll beyond that.
void GrowToContents(QWidget* window);

// The place and size of a frame within the area: KeptWithin's place, and in
// each direction the frame's size or the area's, whichever is smaller.
QRect FittedWithin(const QRect& area, QPoint wanted, QSize frame);

// Where a frame of that size goes: at the wanted top left corner, shifted as
// little as needed to lie within the area, or at the area's top left corner
// when it is larger.
QPoint KeptWithin(const QRect& area, QPoint wanted, QSize frame);

// Where a window of frame size `size` goes beside `anchor` (both frames):
// to its right, top edges level, or to its left when only the left has room
// (or more of it), and then shifted as little as needed to lie wholly within
// `area`.
QPoint BesideWithin(const QRect& anchor, const QSize& size, const QRect& area);

// Moves a top-level window beside another on that one's screen, made as
// large as fits where it is larger than the screen's available area. A
// window not yet shown has no frame yet: it is taken to have the other's
// decoration.
void PlaceBeside(QWidget* window, const QWidget* anchor);

// The user's regional decimal separator; a point where the locale's is not
// one plain character.
char UserDecimalSeparator();

// Draws every printable ASCII character and the Danish letters once in
// each font of the window and its controls, off screen at the window's
// pixel ratio, so that the window's first drawing finds their glyphs made.
void MakeGlyphs(const QWidget* window);

// Maps the designed Windows fonts to their metric twins on this system
// ("MS Sans Serif" to Liberation Sans, "Courier New" to Liberation Mono).
void InstallFontSubstitutes();

}  // namespace forms
