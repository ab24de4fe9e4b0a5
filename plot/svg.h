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

// A picture's size in its own units: one unit is one pixel at 100 %, so a
// picture drawn for the place it is shown in keeps its text sizes.
struct Size {
  double width = 640;
  double height = 400;
};

// The room a frame keeps free over its top edge for the labels of its
// vertical marks.
inline constexpr double kMarkRoom = 20;

// The smallest text the pictures write, in units: what still reads at 100 %.
inline constexpr double kSmallestText = 12;

// A value as an SVG number: a point, at most two decimals.
std::string Number(double value);

// The text as XML character data: the characters XML reserves as entities,
// and what XML 1.0 cannot hold (the control characters, a malformed UTF-8
// sequence, U+FFFE and U+FFFF) replaced with a visible sign, so that a label
// typed with a NUL, a tab or a form feed still gives a well-formed picture:
// U+0000-U+001F as the control pictures U+2400-U+241F, U+007F as U+2421,
// the rest as U+FFFD. Everything else stays as typed.
std::string Escaped(std::string_view text);

// A rectangle in a canvas' units.
struct Box {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

// Whether two boxes share more than an edge.
bool Intersect(const Box& a, const Box& b);
// Whether a line through the points passes through the box.
bool Crosses(const Box& box, const std::vector<Point>& line);
// Whether the inner box lies wholly inside the outer.
bool Inside(const Box& inner, const Box& outer);

// A text's width, erring on the wide side (a capital M is wider than the
// average glyph), so that a box made from it holds the text in any
// sans-serif font a viewer picks.
double TextWidth(std::string_view text, double size, bool bold = false);

// A text's lines no wider than `width`, broken at spaces (a single word
// wider than that stays whole).
std::vector<std::string> Wrapped(std::string_view text, double size, bool bold, double width);

// Where a label may stand: its text's anchor point and anchoring.
// `upward`: a label broken into lines keeps its last line at the point and
// grows upwards (above a line it marks) rather than downwards.
struct Spot {
  Point at;
  Anchor anchor = Anchor::Start;
  bool upward = false;
};

// What a canvas drew where, for its label placement and the tests: each
// placed label's box (the patch of background behind it), the curves and the
// marking lines.
struct Geometry {
  std::vector<Box> labels;
  std::vector<std::string> labelTexts;
  std::vector<std::vector<Point>> curves;
  std::vector<std::vector<Point>> lines;
};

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
  // A circle: filled (an empty fill: open) and outlined (an empty stroke:
  // none); the fill at `opacity`, so that overlapping ones stay apart.
  void Circle(Point centre, double radius, const std::string& fill, const std::string& stroke,
              double opacity = 1);

  // A data curve, which the labels keep off; `Polyline` draws it.
  void Curve(const std::vector<Point>& points, const Stroke& stroke);
  // A marking line, which the labels keep off where they can; `Line` draws it.
  void MarkLine(Point from, Point to, const Stroke& stroke);
  // A label on a patch of the background, placed when the picture is
  // written: at the first of the spots (in the order given) where its box
  // lies inside `within` and meets no other label, no curve and no marking
  // line; where none is, broken into two lines at its middle space, at the
  // first such free spot; otherwise at the one that hides the least (another
  // label's text first, a curve next). Labels are placed in the order added.
  void Label(std::string_view text, const TextStyle& style, std::vector<Spot> spots, Box within);

  // The labels placed, with the curves and lines they keep off.
  Geometry Placed() const;

  // The whole picture: one <svg> element with a viewBox, so that it scales.
  std::string Svg() const;

 private:
  struct PendingLabel {
    std::string text;
    TextStyle style;
    std::vector<Spot> spots;
    Box within;
  };
  struct Placement {
    Spot spot;
    std::vector<std::string> lines;
  };
  // The chosen spot and lines of each label, in order.
  std::vector<Placement> Place() const;

  double width_;
  double height_;
  Palette palette_;
  std::string title_;
  std::string description_;
  std::string body_;
  std::vector<PendingLabel> labels_;
  std::vector<std::vector<Point>> curves_;
  std::vector<std::vector<Point>> lines_;
};

// The box of a label's patch at a spot, its text in lines.
Box LabelBox(const Spot& spot, const std::vector<std::string>& lines, const TextStyle& style);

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

// The room an x axis with this title takes under its frame on a canvas of
// this width: its ticks, their texts and the title's lines.
double XAxisHeight(std::string_view title, double canvasWidth);

// Data coordinates on a rectangle of a canvas.
class Frame {
 public:
  Frame(Canvas& canvas, Point topLeft, double width, double height, Range x, Range y);

  Point At(double x, double y) const;
  Range x() const { return x_; }
  Range y() const { return y_; }

  // The axis below the frame with ticks, their texts and the title under it
  // (XAxisHeight below the frame); `grid` draws a faint line across the
  // frame at every tick.
  void XAxis(std::string_view title, char separator, bool grid = true, int aim = 6);
  // The axis left of the frame, its title turned up along it.
  void YAxis(std::string_view title, char separator, bool grid = true, int aim = 5);

  // A curve in data coordinates, cut where a value is missing (NaN) and
  // clipped to the frame's y range.
  void Curve(const std::vector<Point>& points, const Stroke& stroke);
  // A line across the frame at y, or from bottom to top at x, with a label
  // beside it inside the frame, on a patch of the background, where it hides
  // neither the curves nor another label (Canvas::Label).
  void HorizontalMark(double y, const Stroke& stroke, std::string_view label);
  void VerticalMark(double x, const Stroke& stroke, std::string_view label);

  Box Area() const { return {topLeft_.x, topLeft_.y, width_, height_}; }

 private:
  Canvas& canvas_;
  Point topLeft_;
  double width_;
  double height_;
  Range x_;
  Range y_;
};

}  // namespace plot
