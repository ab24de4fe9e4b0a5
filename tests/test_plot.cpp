// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot/figure.h"
#include "plot/picture.h"
#include "plot/svg.h"

namespace {

using plot::Point;
using plot::Range;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Each row gives a range, an aimed tick count and the expected ticks. Ticks fall on round steps
// and stay inside the range, so {4, 256} gets step 50 starting at 50, because 0 lies outside it. A
// range whose ends are equal, or one that is infinite, gives no ticks at all.
TEST(PlotTicks, RoundStepsInsideTheRange) {
  const struct {
    Range range;
    int aim;
    std::vector<double> ticks;
  } rows[] = {
      {{0, 1}, 5, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {{4, 256}, 6, {50, 100, 150, 200, 250}},
      {{-0.35, 0.35}, 4, {-0.2, 0, 0.2}},
      {{0, 630000}, 6, {0, 100000, 200000, 300000, 400000, 500000, 600000}},
      {{1, 1}, 5, {}},
      {{0, std::numeric_limits<double>::infinity()}, 5, {}},
  };
  for (const auto& row : rows) {
    // The range's upper end labels a failing row; two rows share the end 1, so the aim or ticks
    // tell them apart.
    SCOPED_TRACE(row.range.to);
    const std::vector<double> ticks = plot::Ticks(row.range, row.aim);
    // This asserts the size first, so the loop below never indexes past the shorter vector.
    ASSERT_EQ(ticks.size(), row.ticks.size());
    // A tolerance is needed because decimal steps are not exact in binary: 3 × 0.2 is not exactly
    // 0.6.
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], row.ticks[i], 1e-12);
  }
  // Rounded widens the range outward to whole steps: with step 50, 4 goes down to 0 and 256 goes
  // up to 300.
  const Range rounded = plot::Rounded({4, 256}, 6);
  EXPECT_EQ(rounded.from, 0);
  EXPECT_EQ(rounded.to, 300);
}

// The decimals follow the step; the separator is the user's.
TEST(PlotTicks, TextsInTheUsersSeparator) {
  // The step sets the decimals: 0.2 gives one, and 0.05 gives two, so 0.25 prints fully as "0,25".
  // A whole step such as 50 gives none.
  EXPECT_EQ(plot::TickText(0.2, 0.2, ','), "0,2");
  EXPECT_EQ(plot::TickText(0.2, 0.2, '.'), "0.2");
  EXPECT_EQ(plot::TickText(0.25, 0.05, ','), "0,25");
  // Negative zero, and a tiny negative left by summing steps, both print without a minus sign.
  EXPECT_EQ(plot::TickText(-0.0, 0.2, ','), "0,0");
  EXPECT_EQ(plot::TickText(-1e-17, 0.2, ','), "0,0");
  EXPECT_EQ(plot::TickText(150, 50, ','), "150");
  // Large values are written in full, with no exponent and no thousands grouping.
  EXPECT_EQ(plot::TickText(600000, 100000, ','), "600000");
}

// The line's style is colour, width and a flag that makes the line dashed. The text style is
// colour, size, anchor, a flag that yields bold, and a rotation, which is applied about the text's
// own point.
TEST(PlotCanvas, WritesElementsWithPointsAndEscapedText) {
  plot::Canvas canvas(640, 400, plot::LightPalette(), "Styrke & antal", "a < b");
  canvas.Line({0.126, 1}, {2, 3.456}, {"#000000", 1.5, true});
  canvas.Text({10, 20}, "Ønsket styrke 0,80 <mål>", {"#111111", 14, plot::Anchor::End, true, -90});
  canvas.Polygon({{0, 0}, {1, 0}, {1, 1}}, "#7f7f7f", 0.35);
  const std::string svg = canvas.Svg();
  EXPECT_NE(svg.find("viewBox=\"0 0 640 400\""), std::string::npos);
  EXPECT_NE(svg.find("<title>Styrke &amp; antal</title>"), std::string::npos);
  EXPECT_NE(svg.find("<desc>a &lt; b</desc>"), std::string::npos);
  // Coordinates are written with at most two decimals, so 0.126 becomes 0.13 and 3.456 becomes
  // 3.46, while whole numbers carry none.
  EXPECT_NE(svg.find("x1=\"0.13\" y1=\"1\" x2=\"2\" y2=\"3.46\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
  EXPECT_NE(svg.find(">Ønsket styrke 0,80 &lt;mål&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"end\" font-weight=\"bold\" transform=\"rotate(-90 10 20)\""),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("fill-opacity=\"0.35\""), std::string::npos);
  // Finding the tag at size − 7 proves the document ends with "</svg>" and exactly one newline.
  EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

// What XML 1.0 cannot hold becomes a visible sign; the rest stays as typed.
TEST(PlotCanvas, EscapesWhatXmlCannotHold) {
  // A control character becomes its picture in the U+2400 block at the same offset: \x01 becomes
  // U+2401, and tab, line feed and carriage return are treated the same way. DEL maps to U+2421.
  // Each byte of malformed UTF-8 becomes one U+FFFD, as do U+FFFE and U+FFFF. The apostrophe stays
  // unescaped, while the double quote is escaped.
  const struct {
    std::string text;
    std::string escaped;
  } rows[] = {
      {std::string("a\0b", 3), "a\u2400b"},
      {"a\x01\t\n\r\f\x1f", "a\u2401\u2409\u240a\u240d\u240c\u241f"},
      {"del\x7f", "del\u2421"},
      {"<&>\"'", "&lt;&amp;&gt;&quot;'"},
      {"Ønsket æøå – τ² 😀", "Ønsket æøå – τ² 😀"},
      {"cut \xC3", "cut \ufffd"},                    // a lead byte alone
      {"\x80x", "\ufffdx"},                          // a continuation byte alone
      {"\xC0\xAF", "\ufffd\ufffd"},                  // an overlong '/'
      {"\xED\xA0\x80", "\ufffd\ufffd\ufffd"},        // a surrogate
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\ufffd\ufffd"},  // U+FFFE, U+FFFF
      {"\xC2\x85", "\xC2\x85"},                      // NEL is XML 1.0
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(plot::Escaped(row.text), row.escaped);
  }
}

// Titles break at spaces to fit, never around "=".
TEST(PlotText, WrappedAtSpacesKeepingEquations) {
  using Lines = std::vector<std::string>;
  // Widths below are counted in glyphs of "x" at size 10, so they do not depend on the font
  // metrics.
  const double perGlyph = plot::TextWidth("x", 10);
  EXPECT_EQ(plot::Wrapped("Styrke mod d = 0,10", 10, false, 100 * perGlyph),
            Lines{"Styrke mod d = 0,10"});
  // The break falls at the space before "d" rather than inside "d = 0,10", even though "Styrke mod
  // d" is itself only 12 glyphs long.
  EXPECT_EQ(plot::Wrapped("Styrke mod d = 0,10", 10, false, 12 * perGlyph),
            (Lines{"Styrke mod", "d = 0,10"}));
  // A single word wider than the limit stays whole on one line.
  EXPECT_EQ(plot::Wrapped("Overlapningsgrad", 10, false, 3 * perGlyph), Lines{"Overlapningsgrad"});
  // Empty text gives one empty line, not an empty list.
  EXPECT_EQ(plot::Wrapped("", 10, false, 3 * perGlyph), Lines{""});
}

// Boxes and lines: what the label placer and its tests decide with.
TEST(PlotLabels, BoxesAndCrossings) {
  // The fields are left, top, width and height, so this box spans x 10–30 and y 10–20.
  const plot::Box box{10, 10, 20, 10};
  EXPECT_TRUE(plot::Intersect(box, {25, 15, 10, 10}));
  EXPECT_FALSE(plot::Intersect(box, {30, 10, 10, 10}));  // sharing an edge
  // The segment enters the box at about (13.3, 10) and leaves it at (26.7, 20).
  EXPECT_TRUE(plot::Crosses(box, {{0, 0}, {40, 30}}));
  EXPECT_TRUE(plot::Crosses(box, {{15, 12}, {16, 13}}));  // wholly inside
  EXPECT_FALSE(plot::Crosses(box, {{0, 0}, {40, 0}, {40, 40}}));
  // At y = 10 this segment is at x = 4.8, and it never reaches x = 10.
  EXPECT_FALSE(plot::Crosses(box, {{0, 25}, {8, 0}}));
  // A single point forms no segment, so it cannot cross.
  EXPECT_FALSE(plot::Crosses(box, {{5, 5}}));
  EXPECT_TRUE(plot::Inside(box, {0, 0, 100, 100}));
  // A left edge at 12 lies right of the box's left edge at 10, so the box is not wholly inside.
  EXPECT_FALSE(plot::Inside(box, {12, 0, 100, 100}));

  // The first free spot; a label in the way of the first moves the second.
  plot::Canvas canvas(200, 100, plot::LightPalette(), "t", "d");
  canvas.Curve({{0, 50}, {200, 50}}, {"#000000"});
  const plot::Box within{0, 0, 200, 100};
  const plot::TextStyle style{"#000000", 13};
  // The candidates are tried in order. At {10, 55} the label's box reaches up to y 42 and so meets
  // the curve at y 50. That candidate is skipped, and the label goes to {10, 30} with its top at
  // 30 − 13.
  canvas.Label("Over", style, {{{10, 55}}, {{10, 30}}}, within);
  // The first candidate would overlap "Over", which is already placed, so "Også" takes its second
  // candidate.
  canvas.Label("Også", style, {{{10, 30}}, {{10, 90}}}, within);
  const plot::Geometry placed = canvas.Placed();
  ASSERT_EQ(placed.labels.size(), 2u);
  EXPECT_EQ(placed.labels[0].top, 30 - 13);
  EXPECT_EQ(placed.labels[1].top, 90 - 13);
  // Only placed labels are drawn, and each is drawn once.
  EXPECT_EQ(Count(canvas.Svg(), ">Også</text>"), 1u);
}

TEST(PlotFrame, MapsDataAndDrawsAxes) {
  plot::Canvas canvas(400, 300, plot::DarkPalette(), "t", "d");
  // The frame's corner is at (50, 20) and its size is 300 × 200, mapping x 0–10 and y 0–1. The y
  // axis points up, so y 0 lands at 20 + 200 = 220 and y 1 lands at 20.
  plot::Frame frame(canvas, {50, 20}, 300, 200, {0, 10}, {0, 1});
  EXPECT_EQ(frame.At(0, 0).x, 50);
  EXPECT_EQ(frame.At(0, 0).y, 220);
  EXPECT_EQ(frame.At(10, 1).x, 350);
  EXPECT_EQ(frame.At(10, 1).y, 20);
  EXPECT_EQ(frame.At(5, 0.5).x, 200);

  frame.XAxis("Samlet antal observationer", ',');
  frame.YAxis("Styrke", ',');
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Cut at the missing value: two lines.
  frame.Curve({{0, 0}, {1, 0.1}, {2, nan}, {3, 0.3}, {4, 0.4}}, {"#56b4e9"});
  frame.HorizontalMark(0.8, {"#5fd3a8", 1, true}, "Ønsket styrke 0,80");
  // x = 11 lies beyond the x range 0–10, so neither the line nor its text appears, as the check
  // for "outside" confirms.
  frame.VerticalMark(11, {"#5fd3a8", 1, true}, "outside: not drawn");
  const std::string svg = canvas.Svg();
  EXPECT_NE(svg.find(">Samlet antal observationer</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Styrke</text>"), std::string::npos);
  EXPECT_NE(svg.find(">0,8</text>"), std::string::npos);  // a y tick
  EXPECT_EQ(Count(svg, "<polyline"), 2u);
  EXPECT_NE(svg.find(">Ønsket styrke 0,80</text>"), std::string::npos);
  EXPECT_EQ(svg.find("outside"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#1e1e1e\""), std::string::npos);  // the dark background
}

}  // namespace

namespace {

// A known extension decides the format regardless of case, and it overrides the chosen format. Any
// other name gets the chosen format's extension in lower case. Only the last path component
// counts, and a name that is only ".pdf" counts as having no extension.
TEST(PlotFigure, TheFileNameDecidesTheFormatAndGetsOneWhenItHasNone) {
  using plot::FigureFormat;
  const struct {
    const char* name;
    FigureFormat chosen;
    const char* saved;
    FigureFormat format;
  } rows[] = {
      {"skov.pdf", FigureFormat::Png, "skov.pdf", FigureFormat::Pdf},
      {"skov.PNG", FigureFormat::Svg, "skov.PNG", FigureFormat::Png},
      {"skov.Svg", FigureFormat::Pdf, "skov.Svg", FigureFormat::Svg},
      {"skov", FigureFormat::Pdf, "skov.pdf", FigureFormat::Pdf},
      {"skov.txt", FigureFormat::Png, "skov.txt.png", FigureFormat::Png},
      {"skov.", FigureFormat::Svg, "skov..svg", FigureFormat::Svg},
      {".pdf", FigureFormat::Svg, ".pdf.svg", FigureFormat::Svg},  // a hidden file's name
      {"mappe.pdf/skov", FigureFormat::Png, "mappe.pdf/skov.png", FigureFormat::Png},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string saved = plot::FigureFileName(row.name, row.chosen);
    EXPECT_EQ(saved, row.saved);
    // Reading the format back from the saved name must give the format the file was written in.
    EXPECT_EQ(plot::FigureFormatOf(saved), row.format);
  }
  EXPECT_EQ(plot::FigureFormatOf("skov"), std::nullopt);
}

TEST(PlotFigure, PhysicalSizeAtNinetySixUnitsToTheInch) {
  // 640 × 400 units are 6.667 × 4.167 inches.
  const plot::Size page = plot::PageInPoints(plot::kSavedSize);
  EXPECT_DOUBLE_EQ(page.width, 480);
  EXPECT_DOUBLE_EQ(page.height, 300);
  const struct {
    plot::Size size;
    int dpi;
    int width;
    int height;
  } rows[] = {
      {{640, 400}, 300, 2000, 1250},    {{640, 400}, 96, 640, 400},     {{640, 400}, 72, 480, 300},
      {{1011, 523.5}, 300, 3159, 1636}, {{640, 400}, 1200, 8000, 5000},
  };
  for (const auto& row : rows) {
    // Pixels are units × dpi / 96, rounded to nearest: 1011 at 300 dpi is 3159.375, giving 3159,
    // and 523.5 is 1635.94, giving 1636.
    const plot::Pixels pixels = plot::PngPixels(row.size, row.dpi);
    EXPECT_EQ(pixels.width, row.width) << row.dpi;
    EXPECT_EQ(pixels.height, row.height) << row.dpi;
  }
  // PNG's pHYs in dots per metre: 300 / 0.0254 = 11811.02.
  EXPECT_EQ(plot::DotsPerMetre(300), 11811);
  EXPECT_EQ(plot::DotsPerMetre(72), 2835);
}

TEST(PlotFigure, TheHighestResolutionKeepsTheImageBelowAHundredMillionPixels) {
  // At 1200 dpi the saved size is 8000 × 5000, or 4e7 pixels, so the cap of 1200 applies before
  // the pixel limit does.
  EXPECT_EQ(plot::MostResolution(plot::kSavedSize), 1200);
  // A forest plot of 500 studies, about 1000 × 12000 units: 96 √(1e8 / 1.2e7)
  // = 277.1 dpi.
  const plot::Size tall{1000, 12000};
  const int most = plot::MostResolution(tall);
  // 277.1 is rounded down: at 277 dpi the image is 2885 × 34625 pixels, just under 1e8.
  EXPECT_EQ(most, 277);
  const plot::Pixels at = plot::PngPixels(tall, most);
  EXPECT_LE(static_cast<double>(at.width) * at.height, 100e6);
  // Never below a screen's resolution, however large the picture.
  EXPECT_EQ(plot::MostResolution({100000, 100000}), plot::kLeastResolution);
  // The prompt quotes the allowed range of resolutions for the given size.
  EXPECT_EQ(plot::ResolutionQuestion(plot::kSavedSize),
            "Opløsning i punkter pr. tomme (dpi), 72–1200:");
}

}  // namespace
