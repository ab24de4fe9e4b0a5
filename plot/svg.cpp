// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/svg.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/format.h"

namespace plot {
namespace {

// Ticks are few; a range that would need more is not drawn with ticks.
constexpr int kMostTicks = 50;

// The font stack: the desktop's Liberation Sans (installed with the program's
// fonts), the browser's own sans-serif otherwise.
constexpr std::string_view kFont = "Liberation Sans, Arial, Helvetica, sans-serif";

// Anchor::Start breaks out to the shared return, so it yields "start", the same value SVG assumes
// when text-anchor is absent.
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
  // The step is rounded to the nearest of 1, 2, 5 or 10 times a power of ten, because the fraction
  // lies in [1, 10). For span 0.8 and aim 6, raw is 0.133, magnitude 0.1 and fraction 1.33, so the
  // step is 0.1. For span 37 and aim 5, raw is 7.4 and fraction 7.4 < 7.5, so the step is 5.
  // max(aim, 1) keeps an aim of zero or below from dividing by zero. The callers pass only Usable
  // ranges, so raw stays positive for log10.
  const double raw = span / std::max(aim, 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / magnitude;
  if (fraction < 1.5) return magnitude;
  if (fraction < 3.5) return 2 * magnitude;
  if (fraction < 7.5) return 5 * magnitude;
  return 10 * magnitude;
}

// Both Canvas::Text and the labels written by Svg share this writer. The colour goes in unescaped,
// while the text goes through Escaped. A rotation turns the text about its own anchor point, so
// rotated and unrotated text share the same x and y.
std::string TextElement(Point at, std::string_view text, const TextStyle& style) {
  return "<text x=\"" + Number(at.x) + "\" y=\"" + Number(at.y) + "\" font-family=\"" +
         std::string(kFont) + "\" font-size=\"" + Number(style.size) + "\" fill=\"" + style.colour +
         "\" text-anchor=\"" + AnchorName(style.anchor) + "\"" +
         (style.bold ? " font-weight=\"bold\"" : "") +
         (style.rotate != 0 ? " transform=\"rotate(" + Number(style.rotate) + " " + Number(at.x) +
                                  " " + Number(at.y) + ")\""
                            : "") +
         ">" + Escaped(text) + "</text>\n";
}

// A label's patch reaches this far beyond its text on each side.
constexpr double kPad = 3;

// The distance between the lines of a label.
double LineHeight(const TextStyle& style) { return style.size * 1.2; }

// A text broken at the space nearest its middle, or whole without one.
std::vector<std::string> Halves(std::string_view text) {
  // The space whose index lies nearest half the length wins, and strict < keeps the earlier one on
  // a tie. For "Power 80 %" (length 10, half 5), the spaces at 5 and 8 are off by 0 and 3, so the
  // split is "Power" and "80 %". The chosen space itself is dropped.
  std::size_t best = std::string_view::npos;
  for (std::size_t at = text.find(' '); at != std::string_view::npos; at = text.find(' ', at + 1)) {
    const auto off = [&](std::size_t i) {
      return std::abs(static_cast<double>(i) - static_cast<double>(text.size()) / 2);
    };
    if (best == std::string_view::npos || off(at) < off(best)) best = at;
  }
  // A text with no space comes back as one element; Place tests for size > 1 before offering a
  // two-line form.
  if (best == std::string_view::npos) return {std::string(text)};
  return {std::string(text.substr(0, best)), std::string(text.substr(best + 1))};
}

// The marks' labels and the axes' titles, in units.
constexpr double kMarkText = 13;
constexpr double kAxisTitleText = 14;

// How much a label's spot hides, for choosing among spots: another label
// weighs most, then a curve, then a marking line; leaving the frame is
// worst of all.
constexpr double kOutsideCost = 1e6;
// Each cost is a hundred times the next, so counts add without mixing ranks: a spot crossing two
// curves costs 200, still less than one overlap with another label at 1e4, as long as fewer than a
// hundred of the lower kind are hit.
constexpr double kLabelCost = 1e4;
constexpr double kCurveCost = 1e2;
constexpr double kLineCost = 1;

// NaN or infinite ends fail, and so does to == from. This keeps the span positive for log10 in
// Step and for the division in Frame::At.
bool Usable(Range range) {
  return std::isfinite(range.from) && std::isfinite(range.to) && range.to > range.from;
}

}  // namespace

double TextWidth(std::string_view text, double size, bool bold) {
  std::size_t glyphs = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++glyphs;  // UTF-8 lead bytes
  }
  // Liberation Sans' digits and most lower-case letters are 0.5-0.56 em,
  // capitals up to 0.83 em; 0.62 em a glyph (0.66 bold) holds the labels'
  // mix of capitals, digits and words with room to spare.
  return (bold ? 0.66 : 0.62) * size * static_cast<double>(glyphs);
}

// The loop runs while start <= size. As a result, an empty text yields one empty word, a trailing
// space yields a final empty word, and two spaces yield an empty word between them. An "=" joins
// the word before it and sets glue, so the next word joins too: "d", "=" becomes "d =", then "d =
// 0,10". An "=" with no word before it starts a word of its own.
std::vector<std::string> Wrapped(std::string_view text, double size, bool bold, double width) {
  // The words, with "=" kept together with its neighbours: "d = 0,10" is
  // never broken.
  std::vector<std::string> words;
  bool glue = false;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string word(text.substr(start, end - start));
    if (!words.empty() && (glue || word == "=")) {
      words.back() += ' ' + word;
    } else {
      words.push_back(word);
    }
    glue = word == "=";
    start = end + 1;
  }
  // Lines fill greedily. A word joins the current line unless the line is non-empty and the joined
  // text would be wider than width. A word wider than width on its own therefore takes a line
  // alone.
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& word : words) {
    const std::string longer = line.empty() ? word : line + ' ' + word;
    if (!line.empty() && TextWidth(longer, size, bold) > width) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  // An empty text still gives one empty line, so callers such as XAxisHeight can subtract one from
  // the count.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// Strict comparisons mean two boxes that only touch at an edge do not intersect.
bool Intersect(const Box& a, const Box& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// Comparisons are non-strict, so a box lying flush against the outer edge still counts as inside.
bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Each segment clipped to the box (Liang and Barsky's parametric clipping):
// a segment crosses the box when some part of it is left after clipping.
bool Crosses(const Box& box, const std::vector<Point>& line) {
  // Each segment is clipped in turn; a single point or an empty list crosses nothing. Entering
  // edges (p < 0) raise t0, leaving edges lower t1, and an edge parallel to the segment (p == 0)
  // rejects it only when the segment lies beyond that edge. For the box (0, 0, 10, 10) and the
  // segment (−5, 5)–(5, 5): t0 = 0.5, t1 = 1, so it crosses. Unlike Intersect, a segment lying on
  // the box's edge counts as crossing.
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Point a = line[i];
    const Point b = line[i + 1];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0;
    double t1 = 1;
    bool outside = false;
    for (const auto& [p, q] : {std::pair{-dx, a.x - box.left}, std::pair{dx, box.right() - a.x},
                               std::pair{-dy, a.y - box.top}, std::pair{dy, box.bottom() - a.y}}) {
      if (p == 0) {
        if (q < 0) outside = true;
        continue;
      }
      const double t = q / p;
      if (p < 0) {
        t0 = std::max(t0, t);
      } else {
        t1 = std::min(t1, t);
      }
    }
    if (!outside && t0 <= t1) return true;
  }
  return false;
}

// The callers pass at least one line. Start puts the box kPad left of the anchor, End ends it kPad
// right of it, and Middle centres it.
Box LabelBox(const Spot& spot, const std::vector<std::string>& lines, const TextStyle& style) {
  double textWidth = 0;
  for (const std::string& line : lines) {
    textWidth = std::max(textWidth, TextWidth(line, style.size, style.bold));
  }
  const double width = textWidth + 2 * kPad;
  const double left = spot.anchor == Anchor::Start    ? spot.at.x - kPad
                      : spot.anchor == Anchor::Middle ? spot.at.x - width / 2
                                                      : spot.at.x - width + kPad;
  // The ascent of a capital and the descent of a "g", with the padding.
  const double more = LineHeight(style) * static_cast<double>(lines.size() - 1);
  // The first baseline sits at the spot, with the ascent taken as one text size above it. An
  // upward label moves its top up by the extra lines. At size 13 with two lines, more is 15.6, so
  // the height is 16.9 + 15.6 = 32.5.
  const double top = spot.at.y - style.size - (spot.upward ? more : 0);
  return {left, top, width, style.size * 1.3 + more};
}

// Each palette is built once, on the first call. The returned reference stays valid, and Canvas
// keeps its own copy. The field order is background, text, axis, grid, seriesA, seriesB, shade,
// mark.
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
  // A non-finite value is written as "0", so NaN or infinity never reaches an attribute.
  if (!std::isfinite(value)) return "0";
  std::string text = rtl::FormatFixed(value, 0, 2);
  // 12.50 -> 12.5, 3.00 -> 3: shorter pictures, the same numbers.
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A small negative value that rounds to zero trims to "-0" and is written as "0".
  if (text == "-0") text = "0";
  return text;
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    std::size_t used = 1;
    // used starts at 1, and at moves on by used only when decoding succeeds.
    const std::optional<char32_t> decoded = text::DecodeUtf8(text, at, used);
    // A malformed sequence costs one byte, so that each byte of it is marked.
    at += decoded ? used : 1;
    // The fallback only fills code; the branch below writes U+FFFD whenever decoding failed.
    const char32_t code = decoded.value_or(0xFFFD);
    if (!decoded || code == 0xFFFE || code == 0xFFFF) {
      text::AppendUtf8(out, 0xFFFD);
      continue;
    }
    if (code < 0x20 || code == 0x7F) {
      // A tab (0x09) becomes U+2409, a NUL becomes U+2400 and DEL becomes U+2421.
      text::AppendUtf8(out, code == 0x7F ? 0x2421 : 0x2400 + code);
      continue;
    }
    if (code >= 0x80) {
      text::AppendUtf8(out, code);
      continue;
    }
    const char c = static_cast<char>(code);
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

// The background rectangle goes first, because body_ keeps elements in call order and later ones
// paint over earlier ones.
Canvas::Canvas(double width, double height, const Palette& palette, std::string title,
               std::string description)
    : width_(width),
      height_(height),
      palette_(palette),
      title_(std::move(title)),
      description_(std::move(description)) {
  Rect({0, 0}, width, height, palette_.background);
}

// A dashed stroke uses a pattern of 6 units on and 4 off.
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

// A polygon needs three points to enclose anything. It has no outline.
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

// An empty fill is written as "none". A stroke is added only when given, and then at the SVG
// default width.
void Canvas::Rect(Point corner, double width, double height, const std::string& fill,
                  const std::string& stroke) {
  body_ += "<rect x=\"" + Number(corner.x) + "\" y=\"" + Number(corner.y) + "\" width=\"" +
           Number(width) + "\" height=\"" + Number(height) + "\" fill=\"" +
           (fill.empty() ? std::string("none") : fill) + "\"" +
           (stroke.empty() ? std::string() : " stroke=\"" + stroke + "\"") + "/>\n";
}

// fill-opacity is written only below 1, so the default opacity adds no attribute. An outline is
// always 1.5 units wide.
void Canvas::Circle(Point centre, double radius, const std::string& fill, const std::string& stroke,
                    double opacity) {
  body_ += "<circle cx=\"" + Number(centre.x) + "\" cy=\"" + Number(centre.y) + "\" r=\"" +
           Number(radius) + "\" fill=\"" + (fill.empty() ? std::string("none") : fill) + "\"" +
           (opacity < 1 ? " fill-opacity=\"" + Number(opacity) + "\"" : std::string()) +
           (stroke.empty() ? std::string() : " stroke=\"" + stroke + "\" stroke-width=\"1.5\"") +
           "/>\n";
}

void Canvas::Text(Point at, std::string_view text, const TextStyle& style) {
  body_ += TextElement(at, text, style);
}

// Only runs that Polyline actually drew are kept, in canvas units, for Place to avoid.
void Canvas::Curve(const std::vector<Point>& points, const Stroke& stroke) {
  Polyline(points, stroke);
  if (points.size() >= 2) curves_.push_back(points);
}

void Canvas::MarkLine(Point from, Point to, const Stroke& stroke) {
  Line(from, to, stroke);
  lines_.push_back({from, to});
}

// Rejecting an empty text or an empty spot list here guarantees that Place always finds a best
// spot. Placement waits until Svg or Placed, so curves added after a label still count against it.
void Canvas::Label(std::string_view text, const TextStyle& style, std::vector<Spot> spots,
                   Box within) {
  if (text.empty() || spots.empty()) return;
  labels_.push_back({std::string(text), style, std::move(spots), within});
}

// Labels are placed greedily in the order they were added, and each one sees only the boxes placed
// before it. The one-line form is tried first; the halves form is tried only when the text has a
// space.
std::vector<Canvas::Placement> Canvas::Place() const {
  std::vector<Placement> chosen;
  std::vector<Box> placed;
  for (const PendingLabel& label : labels_) {
    double least = 0;
    std::optional<Placement> best;
    std::vector<std::vector<std::string>> forms{{label.text}};
    if (const auto halves = Halves(label.text); halves.size() > 1) forms.push_back(halves);
    for (const auto& lines : forms) {
      for (const Spot& spot : label.spots) {
        const Box box = LabelBox(spot, lines, label.style);
        double cost = Inside(box, label.within) ? 0 : kOutsideCost;
        for (const Box& other : placed) cost += Intersect(box, other) ? kLabelCost : 0;
        for (const auto& curve : curves_) cost += Crosses(box, curve) ? kCurveCost : 0;
        for (const auto& line : lines_) cost += Crosses(box, line) ? kLineCost : 0;
        // A label in two lines only where one line has no free spot.
        if (lines.size() > 1) cost += kLineCost / 2;
        // least carries over between forms, so the two-line form must beat the best one-line cost
        // strictly. Among equal costs, the earliest spot stays.
        if (!best || cost < least) {
          least = cost;
          best = Placement{spot, lines};
        }
      }
      // A cost this low after the one-line form means it found a free spot, so the halves are not
      // tried.
      if (least <= kLineCost / 2) break;
    }
    chosen.push_back(*best);
    // The chosen box joins placed, so the labels after it avoid it.
    placed.push_back(LabelBox(best->spot, best->lines, label.style));
  }
  return chosen;
}

Geometry Canvas::Placed() const {
  Geometry geometry;
  // Place is run again here; it returns one placement per label in the same order, which keeps the
  // indices aligned with labels_.
  const std::vector<Placement> placements = Place();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    geometry.labels.push_back(LabelBox(placements[i].spot, placements[i].lines, labels_[i].style));
    geometry.labelTexts.push_back(labels_[i].text);
  }
  geometry.curves = curves_;
  geometry.lines = lines_;
  return geometry;
}

std::string Canvas::Svg() const {
  // The labels last, over everything they stand on.
  std::string labels;
  const std::vector<Placement> placements = Place();
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const Placement& placement = placements[i];
    const TextStyle& style = labels_[i].style;
    const Box box = LabelBox(placement.spot, placement.lines, style);
    labels += "<rect x=\"" + Number(box.left) + "\" y=\"" + Number(box.top) + "\" width=\"" +
              Number(box.width) + "\" height=\"" + Number(box.height) + "\" fill=\"" +
              palette_.background + "\"/>\n";
    TextStyle anchored = style;
    anchored.anchor = placement.spot.anchor;
    // The first baseline is box.top + size. For a downward spot, this equals the spot's y. For an
    // upward one, the top was raised by the extra lines, so after adding the line heights the last
    // baseline lands on the spot's y.
    Point at{placement.spot.at.x, box.top + style.size};
    for (const std::string& line : placement.lines) {
      labels += TextElement(at, line, anchored);
      at.y += LineHeight(style);
    }
  }
  // width and height equal the viewBox, so one unit is one pixel at natural size while the picture
  // can still scale. The title and description are escaped like any label.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
         "width=\"" +
         Number(width_) + "\" height=\"" + Number(height_) + "\" viewBox=\"0 0 " + Number(width_) +
         " " + Number(height_) + "\">\n<title>" + Escaped(title_) + "</title>\n<desc>" +
         Escaped(description_) + "</desc>\n" + body_ + labels + "</svg>\n";
}

std::vector<double> Ticks(Range range, int aim) {
  std::vector<double> ticks;
  if (!Usable(range)) return ticks;
  // Ticks are multiples of the step computed as (first + k) × step, so no error builds up from
  // repeated adding. The 1e-9 margins keep ends that are exact multiples up to rounding. For −0.25
  // to 1 with aim 5, the step is 0.2, first is −1, and the ticks run −0.2, 0, 0.2 … 1.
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
  // Each end moves out to a multiple of the step for this span. For 0.03 to 0.77 with aim 5, the
  // step is 0.1 and the range becomes 0 to 0.8.
  return {std::floor(range.from / step + 1e-9) * step, std::ceil(range.to / step - 1e-9) * step};
}

std::string TickText(double value, double step, char separator) {
  // The decimals come from the step's power of ten: a step of 0.2 gives 1, 0.05 gives 2 and 5
  // gives 0. The 1e-9 keeps log10 of an exact power such as 0.1 from falling just below −1 and
  // asking for an extra decimal.
  const int decimals =
      step > 0 && std::isfinite(step)
          ? std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 12)
          : 0;
  std::string text = rtl::FormatFixed(value, 0, decimals);
  // A value that rounds to zero, such as "-0.0", loses its sign. The point then becomes the
  // separator, so with ',' the text is "0,5".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

double XAxisHeight(std::string_view title, double canvasWidth) {
  const auto lines = Wrapped(title, kAxisTitleText, false, canvasWidth - 16);
  // The first title baseline sits 42 below the frame, as in XAxis. Each extra line adds 14 × 1.25
  // = 17.5, and 8 is added below. One line gives 50; two give 67.5. The wrap width matches the one
  // XAxis uses.
  return 42 + kAxisTitleText * 1.25 * static_cast<double>(lines.size() - 1) + 8;
}

// The frame keeps a reference, so the canvas must outlive it.
Frame::Frame(Canvas& canvas, Point topLeft, double width, double height, Range x, Range y)
    : canvas_(canvas), topLeft_(topLeft), width_(width), height_(height), x_(x), y_(y) {}

Point Frame::At(double x, double y) const {
  const double fx = Usable(x_) ? (x - x_.from) / (x_.to - x_.from) : 0;
  const double fy = Usable(y_) ? (y - y_.from) / (y_.to - y_.from) : 0;
  // y is flipped because SVG's y grows downward. With topLeft (60, 20), width 400, height 300 and
  // both ranges 0 to 1, At(0.25, 1) is (160, 20). An unusable range maps every value to the left
  // or bottom edge, and values outside a range are not clamped.
  return {topLeft_.x + fx * width_, topLeft_.y + (1 - fy) * height_};
}

void Frame::XAxis(std::string_view title, char separator, bool grid, int aim) {
  const Palette& palette = canvas_.palette();
  const double bottom = topLeft_.y + height_;
  const std::vector<double> ticks = Ticks(x_, aim);
  // With fewer than two ticks, a step of 1 makes TickText write whole numbers.
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  for (const double tick : ticks) {
    const double x = At(tick, y_.from).x;
    if (grid) canvas_.Line({x, topLeft_.y}, {x, bottom}, {palette.grid, 1});
    canvas_.Line({x, bottom}, {x, bottom + 5}, {palette.axis, 1});
    canvas_.Text({x, bottom + 20}, TickText(tick, step, separator),
                 {palette.text, 13, Anchor::Middle});
  }
  canvas_.Line({topLeft_.x, bottom}, {topLeft_.x + width_, bottom}, {palette.axis, 1});
  // Under the frame's middle; on a narrow canvas moved in or broken into
  // lines so that it stays whole.
  const std::vector<std::string> lines =
      Wrapped(title, kAxisTitleText, false, canvas_.width() - 16);
  double y = bottom + 42;
  for (const std::string& line : lines) {
    const double half = TextWidth(line, kAxisTitleText) / 2;
    // The title stays centred under the frame but at least half its width plus 8 from each canvas
    // edge. The min and max keep the low bound no greater than the high one: on a 300-wide canvas,
    // a half-width of 100 allows 108 to 192, while a half-width of 200 pins the title at 150.
    const double x = std::clamp(topLeft_.x + width_ / 2, std::min(half + 8, canvas_.width() / 2),
                                std::max(canvas_.width() - half - 8, canvas_.width() / 2));
    canvas_.Text({x, y}, line, {palette.text, kAxisTitleText, Anchor::Middle});
    y += kAxisTitleText * 1.25;
  }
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
  // A rotation of −90 turns the title counterclockwise, so it reads upward, centred 48 units left
  // of the frame.
  canvas_.Text({topLeft_.x - 48, topLeft_.y + height_ / 2}, title,
               {palette.text, kAxisTitleText, Anchor::Middle, false, -90});
}

void Frame::Curve(const std::vector<Point>& points, const Stroke& stroke) {
  std::vector<Point> run;
  for (const Point& p : points) {
    // A missing value ends the current run, and each run is drawn separately. A single point
    // between two gaps therefore draws nothing. Only y is clamped, so the curve runs flat along
    // the top or bottom edge.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      canvas_.Curve(run, stroke);
      run.clear();
      continue;
    }
    run.push_back(At(p.x, std::clamp(p.y, y_.from, y_.to)));
  }
  canvas_.Curve(run, stroke);
}

// The spots: above the line, then below it, at its right end first and
// then in steps towards its left end.
void Frame::HorizontalMark(double y, const Stroke& stroke, std::string_view label) {
  // A value that is NaN or outside the y range draws neither the line nor the label.
  if (!std::isfinite(y) || y < y_.from || y > y_.to) return;
  const Point left = At(x_.from, y);
  const Point right = At(x_.to, y);
  canvas_.MarkLine(left, right, stroke);
  if (label.empty()) return;
  const TextStyle style{stroke.colour, kMarkText, Anchor::End};
  const double labelWidth = TextWidth(label, style.size) + 2 * kPad;
  std::vector<Spot> spots;
  constexpr int kSteps = 12;
  for (int k = 0; k <= kSteps; ++k) {
    const double x = right.x - 4 - (width_ - labelWidth) * k / kSteps;
    // An above spot has its baseline 6 over the line, so its box ends 6 − 3.9 = 2.1 above the
    // line. It grows upward when the label is broken into lines. A below spot's box starts 4 under
    // the line. Thirteen steps give 26 spots.
    spots.push_back({{x, right.y - 6}, Anchor::End, true});
    spots.push_back({{x, right.y + style.size + 4}, Anchor::End});
  }
  canvas_.Label(label, style, std::move(spots), Area());
}

// The spots: beside the line, on the side with more room first, from the
// top down.
void Frame::VerticalMark(double x, const Stroke& stroke, std::string_view label) {
  if (!std::isfinite(x) || x < x_.from || x > x_.to) return;
  const Point bottom = At(x, y_.from);
  const Point top = At(x, y_.to);
  canvas_.MarkLine(bottom, top, stroke);
  if (label.empty()) return;
  const TextStyle style{stroke.colour, kMarkText, Anchor::Start};
  // A line in the left half has more room on its right, so the right-side spots come first.
  const bool leftHalf = top.x < topLeft_.x + width_ / 2;
  std::vector<Spot> spots;
  // From just under the top to just over the bottom, a little less than a
  // label's height apart.
  const double first = top.y + style.size + 1;
  const double last = bottom.y - style.size * 0.3 - 1;
  // The first and last baselines keep every box 1 unit inside the frame vertically. The step count
  // makes the spacing at most one text size. For a frame 300 high, the span is 281.1, giving 22
  // steps, 23 heights and 46 spots.
  const int steps = std::max(1, static_cast<int>(std::ceil((last - first) / style.size)));
  for (int k = 0; k <= steps; ++k) {
    const double y = first + (last - first) * k / steps;
    for (const bool right : {leftHalf, !leftHalf}) {
      spots.push_back({{top.x + (right ? 5 : -5), y}, right ? Anchor::Start : Anchor::End});
    }
  }
  // Where a narrow frame has no room beside the line, over the frame's top
  // edge, at the line's end (kMarkRoom is kept free there).
  for (const bool right : {leftHalf, !leftHalf}) {
    // The clamp keeps the box edge (anchor ∓ kPad) inside the frame horizontally. With the
    // baseline 5 above the top, the box spans from 18 to 1.1 above the frame, inside the kMarkRoom
    // band.
    const double edge = right ? std::max(top.x + 1, topLeft_.x + kPad)
                              : std::min(top.x - 1, topLeft_.x + width_ - kPad);
    spots.push_back({{edge, top.y - 5}, right ? Anchor::Start : Anchor::End});
  }
  Box within = Area();
  // within grows upward by kMarkRoom, so the spots over the top edge count as inside.
  within.top -= kMarkRoom;
  within.height += kMarkRoom;
  canvas_.Label(label, style, std::move(spots), within);
}

}  // namespace plot
