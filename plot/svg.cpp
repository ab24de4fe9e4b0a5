// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/svg.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/format.h"

namespace plot {
namespace {

// Ticks are few; a range that would need more is not drawn with ticks.
constexpr int kMostTicks = 50;

// The font stack: the desktop's Liberation Sans (installed with the program's
// fonts), the browser's own sans-serif otherwise.
constexpr std::string_view kFont = "Liberation Sans, Arial, Helvetica, sans-serif";

const char* AnchorName(Anchor anchor) {
  switch (anchor) {
    case Anchor::Middle:
      return "middle";
    case Anchor::End:
      return "end";
    case Anchor::Start:
      break;
  }
  return "start";
}

// 1, 2 or 5 times a power of ten, near span / aim.
double Step(double span, int aim) {
  const double raw = span / std::max(aim, 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  if (fraction < 1.5) return magnitude;
  if (fraction < 3.5) return 2 * magnitude;
  if (fraction < 7.5) return 5 * magnitude;
  return 10 * magnitude;
}

// About the width of a text in the pictures' sans-serif font, for the
// background of a label: an average glyph is a little over half the size.
double TextWidth(std::string_view text, double size) {
  std::size_t glyphs = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++glyphs;  // UTF-8 lead bytes
  }
  return 0.56 * size * static_cast<double>(glyphs);
}

// A label on the background's colour, so that curves under it do not cross
// its letters.
void Label(Canvas& canvas, Point at, std::string_view text, const TextStyle& style) {
  const double width = TextWidth(text, style.size) + 6;
  const double left = style.anchor == Anchor::Start    ? at.x - 3
                      : style.anchor == Anchor::Middle ? at.x - width / 2
                                                       : at.x - width + 3;
  canvas.Rect({left, at.y - style.size}, width, style.size * 1.3, canvas.palette().background);
  canvas.Text(at, text, style);
}

bool Usable(Range range) {
  return std::isfinite(range.from) && std::isfinite(range.to) && range.to > range.from;
}

}  // namespace

const Palette& LightPalette() {
  static const Palette palette{"#ffffff", "#1a1a1a", "#404040", "#dcdcdc",
                               "#0072b2", "#d55e00", "#7f7f7f", "#009e73"};
  return palette;
}

const Palette& DarkPalette() {
  static const Palette palette{"#1e1e1e", "#f0f0f0", "#c0c0c0", "#3c3c3c",
                               "#56b4e9", "#e69f00", "#a0a0a0", "#5fd3a8"};
  return palette;
}

std::string Number(double value) {
  if (!std::isfinite(value)) return "0";
  std::string text = rtl::FormatFixed(value, 0, 2);
  // 12.50 -> 12.5, 3.00 -> 3: shorter pictures, the same numbers.
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Canvas::Canvas(double width, double height, const Palette& palette, std::string title,
               std::string description)
    : width_(width),
      height_(height),
      palette_(palette),
      title_(std::move(title)),
      description_(std::move(description)) {
  Rect({0, 0}, width, height, palette_.background);
}

void Canvas::Line(Point from, Point to, const Stroke& stroke) {
  body_ += "<line x1=\"" + Number(from.x) + "\" y1=\"" + Number(from.y) + "\" x2=\"" +
           Number(to.x) + "\" y2=\"" + Number(to.y) + "\" stroke=\"" + stroke.colour +
           "\" stroke-width=\"" + Number(stroke.width) + "\"" +
           (stroke.dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
}

void Canvas::Polyline(const std::vector<Point>& points, const Stroke& stroke) {
  if (points.size() < 2) return;
  std::string list;
  for (const Point& p : points) {
    if (!list.empty()) list += ' ';
    list += Number(p.x) + ',' + Number(p.y);
  }
  body_ += "<polyline points=\"" + list + "\" fill=\"none\" stroke=\"" + stroke.colour +
           "\" stroke-width=\"" + Number(stroke.width) + "\" stroke-linejoin=\"round\"" +
           (stroke.dashed ? " stroke-dasharray=\"6 4\"" : "") + "/>\n";
}

void Canvas::Polygon(const std::vector<Point>& points, const std::string& fill, double opacity) {
  if (points.size() < 3) return;
  std::string list;
  for (const Point& p : points) {
    if (!list.empty()) list += ' ';
    list += Number(p.x) + ',' + Number(p.y);
  }
  body_ += "<polygon points=\"" + list + "\" fill=\"" + fill + "\" fill-opacity=\"" +
           Number(opacity) + "\" stroke=\"none\"/>\n";
}

void Canvas::Rect(Point corner, double width, double height, const std::string& fill,
                  const std::string& stroke) {
  body_ += "<rect x=\"" + Number(corner.x) + "\" y=\"" + Number(corner.y) + "\" width=\"" +
           Number(width) + "\" height=\"" + Number(height) + "\" fill=\"" +
           (fill.empty() ? std::string("none") : fill) + "\"" +
           (stroke.empty() ? std::string() : " stroke=\"" + stroke + "\"") + "/>\n";
}

void Canvas::Text(Point at, std::string_view text, const TextStyle& style) {
  body_ += "<text x=\"" + Number(at.x) + "\" y=\"" + Number(at.y) + "\" font-family=\"" +
           std::string(kFont) + "\" font-size=\"" + Number(style.size) + "\" fill=\"" +
           style.colour + "\" text-anchor=\"" + AnchorName(style.anchor) + "\"" +
           (style.bold ? " font-weight=\"bold\"" : "") +
           (style.rotate != 0 ? " transform=\"rotate(" + Number(style.rotate) + " " + Number(at.x) +
                                    " " + Number(at.y) + ")\""
                              : "") +
           ">" + Escaped(text) + "</text>\n";
}

std::string Canvas::Svg() const {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
         "width=\"" +
         Number(width_) + "\" height=\"" + Number(height_) + "\" viewBox=\"0 0 " + Number(width_) +
         " " + Number(height_) + "\">\n<title>" + Escaped(title_) + "</title>\n<desc>" +
         Escaped(description_) + "</desc>\n" + body_ + "</svg>\n";
}

std::vector<double> Ticks(Range range, int aim) {
  std::vector<double> ticks;
  if (!Usable(range)) return ticks;
  const double step = Step(range.to - range.from, aim);
  const double first = std::ceil(range.from / step - 1e-9);
  for (int k = 0; k < kMostTicks; ++k) {
    const double value = (first + k) * step;
    if (value > range.to + step * 1e-9) break;
    ticks.push_back(value == 0 ? 0.0 : value);  // no -0
  }
  return ticks;
}

Range Rounded(Range range, int aim) {
  if (!Usable(range)) return range;
  const double step = Step(range.to - range.from, aim);
  return {std::floor(range.from / step + 1e-9) * step, std::ceil(range.to / step - 1e-9) * step};
}

std::string TickText(double value, double step, char separator) {
  const int decimals =
      step > 0 && std::isfinite(step)
          ? std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12)
          : 0;
  std::string text = rtl::FormatFixed(value, 0, decimals);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

Frame::Frame(Canvas& canvas, Point topLeft, double width, double height, Range x, Range y)
    : canvas_(canvas), topLeft_(topLeft), width_(width), height_(height), x_(x), y_(y) {}

Point Frame::At(double x, double y) const {
  const double fx = Usable(x_) ? (x - x_.from) / (x_.to - x_.from) : 0;
  const double fy = Usable(y_) ? (y - y_.from) / (y_.to - y_.from) : 0;
  return {topLeft_.x + fx * width_, topLeft_.y + (1 - fy) * height_};
}

void Frame::XAxis(std::string_view title, char separator, bool grid, int aim) {
  const Palette& palette = canvas_.palette();
  const double bottom = topLeft_.y + height_;
  const std::vector<double> ticks = Ticks(x_, aim);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  for (const double tick : ticks) {
    const double x = At(tick, y_.from).x;
    if (grid) canvas_.Line({x, topLeft_.y}, {x, bottom}, {palette.grid, 1});
    canvas_.Line({x, bottom}, {x, bottom + 5}, {palette.axis, 1});
    canvas_.Text({x, bottom + 20}, TickText(tick, step, separator),
                 {palette.text, 13, Anchor::Middle});
  }
  canvas_.Line({topLeft_.x, bottom}, {topLeft_.x + width_, bottom}, {palette.axis, 1});
  canvas_.Text({topLeft_.x + width_ / 2, bottom + 42}, title, {palette.text, 14, Anchor::Middle});
}

void Frame::YAxis(std::string_view title, char separator, bool grid, int aim) {
  const Palette& palette = canvas_.palette();
  const std::vector<double> ticks = Ticks(y_, aim);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  for (const double tick : ticks) {
    const double y = At(x_.from, tick).y;
    if (grid) canvas_.Line({topLeft_.x, y}, {topLeft_.x + width_, y}, {palette.grid, 1});
    canvas_.Line({topLeft_.x - 5, y}, {topLeft_.x, y}, {palette.axis, 1});
    canvas_.Text({topLeft_.x - 8, y + 4.5}, TickText(tick, step, separator),
                 {palette.text, 13, Anchor::End});
  }
  canvas_.Line({topLeft_.x, topLeft_.y}, {topLeft_.x, topLeft_.y + height_}, {palette.axis, 1});
  canvas_.Text({topLeft_.x - 48, topLeft_.y + height_ / 2}, title,
               {palette.text, 14, Anchor::Middle, false, -90});
}

void Frame::Curve(const std::vector<Point>& points, const Stroke& stroke) {
  std::vector<Point> run;
  for (const Point& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      canvas_.Polyline(run, stroke);
      run.clear();
      continue;
    }
    run.push_back(At(p.x, std::clamp(p.y, y_.from, y_.to)));
  }
  canvas_.Polyline(run, stroke);
}

void Frame::HorizontalMark(double y, const Stroke& stroke, std::string_view label) {
  if (!std::isfinite(y) || y < y_.from || y > y_.to) return;
  const Point left = At(x_.from, y);
  const Point right = At(x_.to, y);
  canvas_.Line(left, right, stroke);
  if (!label.empty()) {
    Label(canvas_, {right.x - 4, right.y - 6}, label, {stroke.colour, 13, Anchor::End});
  }
}

void Frame::VerticalMark(double x, const Stroke& stroke, std::string_view label) {
  if (!std::isfinite(x) || x < x_.from || x > x_.to) return;
  const Point bottom = At(x, y_.from);
  const Point top = At(x, y_.to);
  canvas_.Line(bottom, top, stroke);
  if (!label.empty()) {
    // Beside the line, on the side with more room.
    const bool leftHalf = top.x < topLeft_.x + width_ / 2;
    Label(canvas_, {top.x + (leftHalf ? 5 : -5), top.y + 16}, label,
          {stroke.colour, 13, leftHalf ? Anchor::Start : Anchor::End});
  }
}

}  // namespace plot
