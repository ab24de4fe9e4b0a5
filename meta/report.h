// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The paragraph a review's methods and results need, in Danish and in
// English, written from the figures the window shows: k and the model, the
// estimator and the interval method, the estimate with its interval, the
// prediction interval, Q, tau^2 and I^2 with their intervals, and Egger's
// test and trim-and-fill once they are computed.

namespace meta {

struct ReportFigures {
  std::size_t k = 0;
  std::string estimator = "REML";  // as metafor names it
  bool knappHartung = false;
  double level = 95;  // percent
  double est = 0, ciLow = 0, ciHigh = 0, p = 1;
  // Empty when there is none (k < 2, or no tau^2).
  std::optional<std::pair<double, double>> prediction;
  double q = 0, qP = 1;
  int qDf = 0;
  double tau2 = 0, i2 = 0;  // I^2 in percent
  std::optional<std::pair<double, double>> tau2Interval, i2Interval;
  struct Egger {
    double z = 0, p = 1;
  };
  std::optional<Egger> egger;
  struct TrimFill {
    int k0 = 0;
    bool left = true;  // the side the studies were added on
    double est = 0, ciLow = 0, ciHigh = 0;
  };
  std::optional<TrimFill> trimFill;
};

enum class Language { Danish, English };

// The Danish paragraph in the user's decimal separator; the English one
// always with a point, as English journals print it. Empty for k = 0.
std::string ReportParagraph(const ReportFigures& figures, Language language, char separator);

}  // namespace meta
