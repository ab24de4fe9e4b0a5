// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Pictures as SVG text, drawn from data without Qt, so that the desktop
// (through Qt SVG) and the page (inline) show the same picture. A Canvas
// holds the elements in its own pixel units; a Frame maps data onto a
// rectangle of it and draws axes with ticks in the user's decimal
// separator. Every coordinate is written with a point, as SVG requires.

namespace plot {

// Colours as SVG writes them ("#rrggbb"), for a light and a dark window.
struct Palette {
  std::string background;
  std::string text;
  std::string axis;
  std::string grid;
  std::string seriesA;  // the first curve, group A
  std::string seriesB;  // the second curve, group B
  std::string shade;    // a shaded area (drawn half transparent)
  std::string mark;     // marks of targets and planned values
};

// Okabe and Ito's colours, which stay apart under the common colour-vision
// deficiencies; the dark palette keeps their lighter shades.
const Palette& LightPalette();
const Palette& DarkPalette();

struct Point {
  double x = 0;
  double y = 0;
};

enum class Anchor { Start, Middle, End };

struct Stroke {
  std::string colour;
  double width = 1.5;
  bool dashed = false;
};

struct TextStyle {
  std::string colour;
  double size = 14;
  Anchor anchor = Anchor::Start;
  bool bold = false;
  double rotate = 0;  // degrees, clockwise, about the text's anchor point
};

// A value as an SVG number: a point, at most two decimals.
std::string Number(double value);

// The characters that XML reserves, as entities.
std::string Escaped(std::string_view text);

class Canvas {
 public:
  // `title` and `description` become the picture's <title> and <desc>, which
  // screen readers announce.
  Canvas(double width, double height, const Palette& palette, std::string title,
         std::string description);

  double width() const { return width_; }
  double height() const { return height_; }
  const Palette& palette() const { return palette_; }

  void Line(Point from, Point to, const Stroke& stroke);
  // A line through the points; a run of fewer than two points draws nothing.
  void Polyline(const std::vector<Point>& points, const Stroke& stroke);
  void Polygon(const std::vector<Point>& points, const std::string& fill, double opacity);
  void Rect(Point corner, double width, double height, const std::string& fill,
            const std::string& stroke = {});
  void Text(Point at, std::string_view text, const TextStyle& style);

  // The whole picture: one <svg> element with a viewBox, so that it scales.
  std::string Svg() const;

 private:
  double width_;
  double height_;
  Palette palette_;
  std::string title_;
  std::string description_;
  std::string body_;
};

struct Range {
  double from = 0;
  double to = 1;
};

// Round tick values (1, 2 or 5 times a power of ten apart) inside the range,
// about `aim` of them; none for an empty or non-finite range.
std::vector<double> Ticks(Range range, int aim);

// A range widened to round ends, as Ticks would place them.
Range Rounded(Range range, int aim);

// A tick's text with as many decimals as the step between ticks needs and
// the given separator; "-0" is written "0".
std::string TickText(double value, double step, char separator);

// Data coordinates on a rectangle of a canvas.
class Frame {
 public:
  Frame(Canvas& canvas, Point topLeft, double width, double height, Range x, Range y);

  Point At(double x, double y) const;
  Range x() const { return x_; }
  Range y() const { return y_; }

  // The axis below the frame with ticks, their texts and the title under it;
  // `grid` draws a faint line across the frame at every tick.
  void XAxis(std::string_view title, char separator, bool grid = true, int aim = 6);
  // The axis left of the frame, its title turned up along it.
  void YAxis(std::string_view title, char separator, bool grid = true, int aim = 5);

  // A curve in data coordinates, cut where a value is missing (NaN) and
  // clipped to the frame's y range.
  void Curve(const std::vector<Point>& points, const Stroke& stroke);
  // A line across the frame at y, or from bottom to top at x, with a label
  // at its end (inside the frame, on a patch of the background). Draw them
  // after the curves they mark.
  void HorizontalMark(double y, const Stroke& stroke, std::string_view label);
  void VerticalMark(double x, const Stroke& stroke, std::string_view label);

 private:
  Canvas& canvas_;
  Point topLeft_;
  double width_;
  double height_;
  Range x_;
  Range y_;
};

}  // namespace plot
