// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/pictures.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>
#include <string>

#include "effect/boost_math.h"
#include "effect/text.h"
#include "meta/forest.h"

namespace meta {
namespace {

// A NaN x marks a row centre that has no mark to draw.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ------------------------------------------------------------ forests of rows

// The columns as the forest plot has them: labels, the plot, the figures.
constexpr double kLabelWidth = 230;
// The figures column starts 20 to the right of the plot column, at x = 230 + 360 + 20 = 610.
constexpr double kPlotWidth = 360;
constexpr double kFiguresX = kLabelWidth + kPlotWidth + 20;
// Space above the first row for the column headings, which sit at kTop - 14.
constexpr double kTop = 40;
// Space below the last row for the x axis and the note.
constexpr double kBottom = 96;
// Side limits of a study's square; the largest weight gets kMaxSide.
constexpr double kMaxSide = 16;
constexpr double kMinSide = 4;
// Half the diamond's height; the diamond is 16 tall.
constexpr double kDiamondHalf = 8;
// Labels longer than this many characters are cut by Fitted.
constexpr std::size_t kLabelChars = 30;

// Heading rows carry only a label; every other kind has figures and possibly a mark.
bool HasFigures(const PlotRow& row) { return row.kind != PlotRow::Kind::Heading; }

// The range starts at [0, 0], so no effect is always inside it. It widens by each finite bound of
// the rows with figures and by the reference, then is rounded by plot::Rounded. For example, lows
// of -0.3 and highs up to 0.8 give [-0.3, 0.8] before rounding.
plot::Range RowsRange(const RowForestInput& in) {
  double low = 0, high = 0;
  for (const PlotRow& row : in.rows) {
    if (!HasFigures(row)) continue;
    if (std::isfinite(row.low)) low = std::min(low, row.low);
    if (std::isfinite(row.high)) high = std::max(high, row.high);
  }
  if (in.reference && std::isfinite(*in.reference)) {
    low = std::min(low, *in.reference);
    high = std::max(high, *in.reference);
  }
  // With no finite bounds the range is [0, 0], and RowX would divide by zero.
  if (high - low < 1e-9) high = low + 1;
  return plot::Rounded({low, high}, 6);
}

// Maps x.from to 230 and x.to to 590 linearly; in [-1, 1], 0 falls at 230 + 0.5 · 360 = 410.
double RowX(const plot::Range& x, double value) {
  return kLabelWidth + (value - x.from) / (x.to - x.from) * kPlotWidth;
}

// Row 0's middle is half a row height below kTop.
double RowMiddle(std::size_t row) {
  return kTop + (static_cast<double>(row) + 0.5) * kForestRowHeight;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx). At the 31st character it cuts
// before that character's first byte and adds an ellipsis, so a letter such as "æ" is never split.
// Labels of up to 30 characters come back unchanged.
std::string Fitted(const std::string& label) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    if (++chars > kLabelChars) return label.substr(0, i) + "…";
  }
  return label;
}

std::string RowFigures(const PlotRow& row, char separator) {
  // Figures set on the row win; otherwise a dash stands for a non-finite estimate, and the
  // interval text is given to two decimals.
  if (!row.figures.empty()) return row.figures;
  if (!std::isfinite(row.est)) return "–";
  return IntervalText(row.est, row.low, row.high, 2, separator);
}

}  // namespace

// Builds the plot's text alternative from the title and each row's label, its figures for rows
// with figures, and "(ændrer resultatet mest)" for the marked row. Each row ends with a period,
// and the note comes last.
std::string RowForestDescription(const RowForestInput& in) {
  std::string text = in.title + ".";
  for (const PlotRow& row : in.rows) {
    text += " " + row.label;
    if (HasFigures(row)) text += ": " + RowFigures(row, in.separator);
    if (row.marked) text += " (ændrer resultatet mest)";
    text += ".";
  }
  if (!in.note.empty()) text += " " + in.note;
  return text;
}

namespace {

// ------------------------------------------------------------ axes of their own

// The vertical axis of a funnel plot: the standard error from 0 at the top
// down to `bottom`, its ticks and its title.
void SeAxis(plot::Canvas& canvas, const plot::Box& area, double bottom, char separator) {
  const plot::Palette& palette = canvas.palette();
  // The tick step, taken from the first two ticks, sets TickText's decimals; a single tick falls
  // back to 1.
  const std::vector<double> ticks = plot::Ticks({0, bottom}, 5);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  for (const double tick : ticks) {
    // Standard error 0 is at the top and grows downward, the funnel's usual orientation.
    const double y = area.top + tick / bottom * area.height;
    canvas.Line({area.left - 5, y}, {area.left, y}, {palette.axis, 1});
    canvas.Text({area.left - 8, y + 4.5}, plot::TickText(tick, step, separator),
                {palette.text, 13, plot::Anchor::End});
  }
  canvas.Line({area.left, area.top}, {area.left, area.bottom()}, {palette.axis, 1});
  // The title is rotated -90 degrees, 48 left of the axis line, halfway down.
  canvas.Text({area.left - 48, area.top + area.height / 2}, "Standardfejl",
              {palette.text, 14, plot::Anchor::Middle, false, -90});
}

// Returns the z whose upper-tail probability is `upper`: 0.025 gives about 1.96.
double NormalQuantile(double upper) {
  return boost::math::quantile(boost::math::complement(effect::boost_math::Normal(), upper));
}

// The triangle where |effect| < z · se, cut by the frame's sides: its apex
// at no effect on the top edge.
std::vector<plot::Point> InsideContour(const FunnelLayout& l, double z) {
  // Maps an effect and a standard error to the frame, as LayOutFunnel's own `at` does.
  const auto at = [&](double x, double se) {
    return plot::Point{l.area.left + (x - l.x.from) / (l.x.to - l.x.from) * l.area.width,
                       l.area.top + se / l.maxSe * l.area.height};
  };
  std::vector<plot::Point> points{at(0, 0)};
  const double reach = z * l.maxSe;
  // Where the line |x| = z · se leaves the frame sideways, it is cut at the frame's edge. With z
  // 1.96 and maxSe 0.5 the reach is 0.98; with x.to at 0.8 the line meets the right side at se =
  // 0.8 / 1.96 ≈ 0.41, and the outline then runs down that side to the bottom corner.
  if (reach <= l.x.to) {
    points.push_back(at(reach, l.maxSe));
  } else {
    points.push_back(at(l.x.to, l.x.to / z));
    points.push_back(at(l.x.to, l.maxSe));
  }
  // The left side mirrors the right. Its points are listed bottom first, so the outline goes apex,
  // right side, bottom, left side without crossing itself.
  if (-reach >= l.x.from) {
    points.push_back(at(-reach, l.maxSe));
  } else {
    points.push_back(at(l.x.from, l.maxSe));
    points.push_back(at(l.x.from, -l.x.from / z));
  }
  return points;
}

// The shades of the contours, from the outermost (p < 0.01) in.
constexpr double kShades[] = {0.15, 0.3, 0.45};

// Room under the plot area for the x axis and 30 more for the key.
double FunnelBottom(double width) { return plot::XAxisHeight("x", width) + 30; }

}  // namespace

// ------------------------------------------------------------ forests of rows

RowForestLayout LayOutRowForest(const RowForestInput& in) {
  RowForestLayout out;
  out.width = kForestWidth;
  // Height is kTop, one kForestRowHeight per row, and kBottom.
  out.height = kTop + static_cast<double>(in.rows.size()) * kForestRowHeight + kBottom;
  out.x = RowsRange(in);
  out.zeroX = RowX(out.x, 0);
  for (std::size_t i = 0; i < in.rows.size(); ++i) {
    out.rowY.push_back(RowMiddle(i));
    // Headings and rows with non-finite estimates get a NaN x but keep their row's y.
    out.centres.push_back(HasFigures(in.rows[i]) && std::isfinite(in.rows[i].est)
                              ? plot::Point{RowX(out.x, in.rows[i].est), RowMiddle(i)}
                              : plot::Point{kNaN, RowMiddle(i)});
  }
  return out;
}

std::string RowForestSvg(const RowForestInput& in, const plot::Palette& palette) {
  const RowForestLayout layout = LayOutRowForest(in);
  plot::Canvas canvas(layout.width, layout.height, palette, in.title, RowForestDescription(in));
  // The zero line, the reference line and the frame span from kTop to the last row's bottom.
  const double bodyBottom = kTop + static_cast<double>(in.rows.size()) * kForestRowHeight;
  const plot::TextStyle heading{palette.text, 14, plot::Anchor::Start, true};
  canvas.Text({8, kTop - 14}, in.labelHeading, heading);
  canvas.Text({kFiguresX, kTop - 14}, in.figuresHeading, heading);
  canvas.Line({layout.zeroX, kTop}, {layout.zeroX, bodyBottom}, {palette.axis, 1});
  if (in.reference && std::isfinite(*in.reference)) {
    const double x = RowX(layout.x, *in.reference);
    canvas.Line({x, kTop}, {x, bodyBottom}, {palette.seriesB, 1, true});
  }
  // Only study rows set the largest weight that scales the squares; other kinds do not count.
  double heaviest = 0;
  for (const PlotRow& row : in.rows) {
    if (row.kind == PlotRow::Kind::Study) heaviest = std::max(heaviest, row.weight);
  }
  for (std::size_t i = 0; i < in.rows.size(); ++i) {
    const PlotRow& row = in.rows[i];
    const double y = layout.rowY[i];
    const bool bold =
        row.marked || row.kind == PlotRow::Kind::Diamond || row.kind == PlotRow::Kind::Heading;
    const std::string& colour = row.marked ? palette.mark : palette.text;
    canvas.Text({8, y + 4.5}, Fitted(row.label), {colour, 13, plot::Anchor::Start, bold});
    // Heading rows stop after their label. Rows with a non-finite estimate still print their
    // figures, a dash unless set, but get no mark.
    if (!HasFigures(row)) continue;
    canvas.Text({kFiguresX, y + 4.5}, RowFigures(row, in.separator),
                {colour, 13, plot::Anchor::Start, bold});
    if (!std::isfinite(row.est)) continue;
    const double x = layout.centres[i].x;
    const double low = RowX(layout.x, row.low), high = RowX(layout.x, row.high);
    switch (row.kind) {
      // The diamond spans the interval horizontally and 2 · kDiamondHalf vertically, around the
      // estimate.
      case PlotRow::Kind::Diamond:
        canvas.Polygon({{low, y}, {x, y - kDiamondHalf}, {high, y}, {x, y + kDiamondHalf}},
                       row.marked ? palette.mark : palette.seriesB, 1);
        break;
      case PlotRow::Kind::Study: {
        // The side grows with the square root of the weight, so the square's area follows the
        // weight. A quarter of the largest weight gives 16 · 0.5 = 8; the side never goes below 4,
        // and is 4 when no study has a positive weight.
        const double side = heaviest > 0
                                ? std::max(kMinSide, kMaxSide * std::sqrt(row.weight / heaviest))
                                : kMinSide;
        canvas.Line({low, y}, {high, y}, {colour, 1.2});
        canvas.Rect({x - side / 2, y - side / 2}, side, side,
                    row.marked ? palette.mark : palette.seriesA);
        break;
      }
      // Other kinds with figures get a line and a circle, thicker and larger when marked.
      default:
        canvas.Line({low, y}, {high, y}, {colour, row.marked ? 2.4 : 1.2});
        canvas.Circle({x, y}, row.marked ? 5 : 4, row.marked ? palette.mark : palette.seriesA, {});
        break;
    }
  }
  // The frame covers the plot column over the rows' height with the rows' x range; the y range {0,
  // 1} only fills the frame's argument.
  plot::Frame frame(canvas, {kLabelWidth, kTop}, kPlotWidth, bodyBottom - kTop, layout.x, {0, 1});
  frame.XAxis(in.axisTitle, in.separator, false);
  if (!in.note.empty()) {
    canvas.Text({8, layout.height - 10}, in.note, {palette.text, 13});
  }
  return canvas.Svg();
}

// Returns no index for fewer than two estimates. Cumulative runs compare each estimate with the
// one before, so index 0 is never chosen; otherwise each is compared with `from`. Non-finite
// changes are skipped, and ties keep the earlier index. For cumulative {0.5, 0.3, 0.6} the changes
// are 0.2 and 0.3, giving 2.
std::optional<std::size_t> MostChanging(const std::vector<double>& estimates, double from,
                                        bool cumulative) {
  if (estimates.size() < 2) return std::nullopt;
  std::optional<std::size_t> most;
  double largest = -1;
  for (std::size_t i = cumulative ? 1 : 0; i < estimates.size(); ++i) {
    const double before = cumulative ? estimates[i - 1] : from;
    const double change = std::fabs(estimates[i] - before);
    if (std::isfinite(change) && change > largest) {
      largest = change;
      most = i;
    }
  }
  return most;
}

// ------------------------------------------------------------ funnel plot

FunnelLayout LayOutFunnel(const FunnelInput& in, plot::Size size) {
  FunnelLayout out;
  out.width = size.width;
  out.height = size.height;
  double largest = 0;
  for (const FunnelStudy& s : in.studies) {
    if (std::isfinite(s.sei)) largest = std::max(largest, s.sei);
  }
  // The SE axis runs to the rounded top above the largest finite standard error, or to 1 when none
  // is positive.
  out.maxSe = largest > 0 ? plot::Rounded({0, largest}, 5).to : 1;
  // The points, the pooled line and the 95 % contour at the bottom edge.
  const double reach = NormalQuantile(0.025) * out.maxSe;
  // Starting at ±reach and the pooled value keeps the widest 95 % contour and the pooled line
  // inside the x range; studies with non-finite effects do not widen it.
  double low = std::min({-reach, in.pooled}), high = std::max({reach, in.pooled});
  for (const FunnelStudy& s : in.studies) {
    if (!std::isfinite(s.yi)) continue;
    low = std::min(low, s.yi);
    high = std::max(high, s.yi);
  }
  out.x = plot::Rounded({low, high}, 6);
  const double left = 72, right = 20, top = 16;
  // Each side of the plot area is at least 40. The left margin of 72 holds the SE ticks and
  // rotated title.
  out.area = {left, top, std::max(40.0, size.width - left - right),
              std::max(40.0, size.height - top - FunnelBottom(size.width))};
  const auto at = [&](double x, double se) {
    return plot::Point{out.area.left + (x - out.x.from) / (out.x.to - out.x.from) * out.area.width,
                       out.area.top + se / out.maxSe * out.area.height};
  };
  // Every study gets a point, non-finite ones included, so points stay aligned with studies;
  // FunnelSvg skips the non-finite ones.
  for (const FunnelStudy& s : in.studies) out.points.push_back(at(s.yi, s.sei));
  out.pooledX = at(in.pooled, 0).x;
  // Each contour's two-sided z comes from p / 2, so p 0.05 gives about ±1.96 · maxSe.
  for (const double p : kFunnelContours) {
    const double z = NormalQuantile(p / 2);
    out.contourBottomX.emplace_back(at(-z * out.maxSe, 0).x, at(z * out.maxSe, 0).x);
  }
  return out;
}

std::string FunnelDescription(const FunnelInput& in) {
  const char sep = in.separator;
  std::size_t added = 0;
  // Studies filled by trim-and-fill are counted apart, so the opening count is of the observed
  // studies only.
  for (const FunnelStudy& s : in.studies) added += s.filled ? 1 : 0;
  std::string description =
      std::to_string(in.studies.size() - added) +
      " studier efter standardfejl; lodret linje "
      "ved det samlede estimat " +
      effect::Fixed(in.pooled, 2, sep) + "; skygger hvor et studie alene er signifikant ved p < 0" +
      std::string(1, sep) + "10, 0" + std::string(1, sep) + "05 og 0" + std::string(1, sep) + "01.";
  if (added > 0) {
    description += " " + std::to_string(added) + (added == 1 ? " studie" : " studier") +
                   " tilføjet ved trim-and-fill (åbne cirkler).";
  }
  return description;
}

std::string FunnelSvg(const FunnelInput& in, plot::Size size, const plot::Palette& palette) {
  const FunnelLayout l = LayOutFunnel(in, size);
  const char sep = in.separator;
  std::size_t added = 0;
  for (const FunnelStudy& s : in.studies) added += s.filled ? 1 : 0;
  plot::Canvas canvas(l.width, l.height, palette, "Funnel plot", FunnelDescription(in));
  // The shades: the whole frame as the darkest, each contour's inside
  // lighter, the inside of p 0.10 clear.
  canvas.Polygon({{l.area.left, l.area.top},
                  {l.area.right(), l.area.top},
                  {l.area.right(), l.area.bottom()},
                  {l.area.left, l.area.bottom()}},
                 palette.shade, kShades[2]);
  // The widest contour's inside is painted first, the narrower ones over it. Each inside is first
  // painted opaque with the background, so its lighter shade replaces the darker one instead of
  // adding to it. The innermost, i = 0, stays background only.
  for (int i = 2; i >= 0; --i) {
    const std::vector<plot::Point> inside =
        InsideContour(l, NormalQuantile(kFunnelContours[i] / 2));
    canvas.Polygon(inside, palette.background, 1);
    if (i > 0) canvas.Polygon(inside, palette.shade, kShades[i - 1]);
  }
  canvas.Line({l.pooledX, l.area.top}, {l.pooledX, l.area.bottom()}, {palette.seriesB, 2});
  for (std::size_t i = 0; i < in.studies.size(); ++i) {
    const plot::Point& p = l.points[i];
    // A filled study is an open circle; an observed study is filled with seriesA.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (in.studies[i].filled) {
      canvas.Circle(p, 4.5, {}, palette.text);
    } else {
      canvas.Circle(p, 4.5, palette.seriesA, palette.text);
    }
  }
  SeAxis(canvas, l.area, l.maxSe, sep);
  // The frame here only draws the x axis; the SE axis comes from SeAxis, and the y range {0, 1} is
  // unused by it.
  plot::Frame frame(canvas, {l.area.left, l.area.top}, l.area.width, l.area.height, l.x, {0, 1});
  frame.XAxis(in.axisTitle, sep, false);
  // The key under the axis.
  const double y = l.height - 10;
  double x = 8;
  const plot::TextStyle key{palette.text, 12};
  const char* names[] = {"p < 0,10", "p < 0,05", "p < 0,01"};
  for (int i = 0; i < 3; ++i) {
    canvas.Rect({x, y - 10}, 12, 12, palette.background, palette.axis);
    canvas.Polygon({{x, y - 10}, {x + 12, y - 10}, {x + 12, y + 2}, {x, y + 2}}, palette.shade,
                   kShades[i]);
    std::string name = names[i];
    // The key is written with commas and switched to the separator when it differs.
    if (sep != ',') std::replace(name.begin(), name.end(), ',', sep);
    canvas.Text({x + 16, y}, name, key);
    // Moves past the 12-wide swatch, its 4 gap, the text and a 12 gap.
    x += 16 + plot::TextWidth(name, 12) + 12;
  }
  // The open-circle entry appears only when trim-and-fill added studies.
  if (added > 0) {
    canvas.Circle({x + 5, y - 4}, 4.5, {}, palette.text);
    canvas.Text({x + 14, y}, "tilføjet ved trim-and-fill", key);
  }
  return canvas.Svg();
}

// ------------------------------------------------------------ bubble plot

BubbleLayout LayOutBubbles(const BubbleInput& in, plot::Size size) {
  BubbleLayout out;
  out.width = size.width;
  out.height = size.height;
  // x starts at ±infinity so only the points set it, while y starts at [0, 0], keeping zero in
  // view; the fit's band also widens y.
  double xLow = std::numeric_limits<double>::infinity(), xHigh = -xLow;
  double yLow = 0, yHigh = 0;
  const auto take = [](double v, double& low, double& high) {
    if (!std::isfinite(v)) return;
    low = std::min(low, v);
    high = std::max(high, v);
  };
  for (const BubblePoint& p : in.points) {
    take(p.x, xLow, xHigh);
    take(p.y, yLow, yHigh);
  }
  for (const BubbleFit& f : in.fit) {
    take(f.low, yLow, yHigh);
    take(f.high, yLow, yHigh);
  }
  // No finite x, or a single x value, leaves no width: all x at 5 gives [4, 6], and no finite x
  // gives [0, 2].
  if (!(xHigh > xLow)) {
    xLow = std::isfinite(xLow) ? xLow - 1 : 0;
    xHigh = xLow + 2;
  }
  if (yHigh - yLow < 1e-9) yHigh = yLow + 1;
  out.x = plot::Rounded({xLow, xHigh}, 6);
  out.y = plot::Rounded({yLow, yHigh}, 5);
  const double left = 72, right = 20, top = 16;
  out.area = {left, top, std::max(40.0, size.width - left - right),
              std::max(40.0, size.height - top - plot::XAxisHeight(in.moderator, size.width))};
  double heaviest = 0;
  for (const BubblePoint& p : in.points) heaviest = std::max(heaviest, p.weight);
  for (const BubblePoint& p : in.points) {
    // y is inverted, so larger effects sit higher in the area.
    out.centres.push_back(
        {out.area.left + (p.x - out.x.from) / (out.x.to - out.x.from) * out.area.width,
         out.area.top + (1 - (p.y - out.y.from) / (out.y.to - out.y.from)) * out.area.height});
    // The area follows the weight.
    out.radii.push_back(heaviest > 0 ? std::max(3.0, 14 * std::sqrt(p.weight / heaviest)) : 3);
  }
  return out;
}

std::string BubbleDescription(const BubbleInput& in) {
  const char sep = in.separator;
  std::string description = std::to_string(in.points.size()) + " studier efter " + in.moderator +
                            "; boblernes areal følger vægten.";
  // The fitted-line sentence needs two fit points and reads only the first and last.
  if (in.fit.size() >= 2) {
    description += " Den tilpassede linje går fra " + effect::Fixed(in.fit.front().fit, 2, sep) +
                   " ved " + effect::Fixed(in.fit.front().x, 2, sep) + " til " +
                   effect::Fixed(in.fit.back().fit, 2, sep) + " ved " +
                   effect::Fixed(in.fit.back().x, 2, sep) + ", med konfidensbånd.";
  }
  return description;
}

std::string BubbleSvg(const BubbleInput& in, plot::Size size, const plot::Palette& palette) {
  const BubbleLayout l = LayOutBubbles(in, size);
  const char sep = in.separator;
  plot::Canvas canvas(l.width, l.height, palette, "Bobleplot", BubbleDescription(in));
  plot::Frame frame(canvas, {l.area.left, l.area.top}, l.area.width, l.area.height, l.x, l.y);
  frame.XAxis(in.moderator, sep, true);
  frame.YAxis(in.axisTitle, sep, true);
  if (in.fit.size() >= 2) {
    std::vector<plot::Point> band, upper, lower, line;
    for (const BubbleFit& f : in.fit) {
      // The band's edges are clamped to the y range so the band stays inside the frame; the fit
      // line is passed in data units to frame.Curve unclamped.
      upper.push_back(frame.At(f.x, std::clamp(f.high, l.y.from, l.y.to)));
      lower.push_back(frame.At(f.x, std::clamp(f.low, l.y.from, l.y.to)));
      line.push_back({f.x, f.fit});
    }
    band = upper;
    // The band outline walks the upper edge in fit order and back along the lower edge, closing
    // the polygon.
    band.insert(band.end(), lower.rbegin(), lower.rend());
    canvas.Polygon(band, palette.seriesB, 0.18);
    canvas.Polyline(upper, {palette.seriesB, 1, true});
    canvas.Polyline(lower, {palette.seriesB, 1, true});
    frame.Curve(line, {palette.seriesB, 2});
  }
  // The heaviest last, so that light studies are not hidden under it.
  std::vector<std::size_t> order(in.points.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Larger radii come first, and equal radii keep their input order; circles are drawn in this
  // order, so smaller circles are drawn over larger ones.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return l.radii[a] > l.radii[b]; });
  for (const std::size_t i : order) {
    // Points with a non-finite moderator or effect have no centre and are skipped.
    if (!std::isfinite(l.centres[i].x) || !std::isfinite(l.centres[i].y)) continue;
    canvas.Circle(l.centres[i], l.radii[i], palette.seriesA, palette.seriesA, 0.35);
  }
  return canvas.Svg();
}

}  // namespace meta
