// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/report.h"

#include <cmath>

#include "effect/text.h"

namespace meta {
namespace {

// Formats the paragraph's numbers in one language and one decimal separator. Every figure in the
// text goes through it, so a figure that could not be computed is spelt out in words instead of
// printed as NaN.
struct Writer {
  bool danish;
  char sep;

  std::string Num(double value, int decimals) const {
    if (!std::isfinite(value)) return danish ? "ikke beregnet" : "not computed";
    return effect::Fixed(value, decimals, sep);
  }
  // The two bounds are split by "; " when the decimal mark is a comma, so the comma between them
  // is never confused with a decimal comma. For example, Danish gives "[0,12; 0,48]" and English
  // gives "[0.12, 0.48]".
  std::string Bounds(double low, double high, int decimals) const {
    return "[" + Num(low, decimals) + (sep == ',' ? "; " : ", ") + Num(high, decimals) + "]";
  }
  // A non-finite p reads "p not computed". A p below 0.001, such as 0.0004, reads "p < 0.001". A p
  // of exactly 0.001 still reads "p = 0.001".
  std::string P(double p) const {
    if (!std::isfinite(p)) return "p " + Num(p, 3);
    return p < 0.001 ? "p < " + effect::Fixed(0.001, 3, sep) : "p = " + effect::Fixed(p, 3, sep);
  }
  // The level is given in per cent (95, 99.5).
  std::string Level(double level) const { return effect::LevelText(level / 100, sep, !danish); }
};

}  // namespace

// Builds the paragraph from optional pieces in a fixed order: the model, the estimate, the
// prediction interval, the heterogeneity, Egger's test, then trim-and-fill. Each optional figure
// adds its clause only when it is present.
std::string ReportParagraph(const ReportFigures& f, Language language, char separator) {
  // With no studies there is nothing to report, so the caller gets an empty string.
  if (f.k == 0) return {};
  const bool da = language == Language::Danish;
  // English text ignores `separator` and always uses a point. Danish text takes the user's
  // separator.
  const Writer w{da, da ? separator : '.'};
  const std::string k = std::to_string(f.k);
  // Computed once and reused by every interval label, so the estimate, the prediction interval,
  // tau^2 and I^2 all name the same level.
  const std::string level = w.Level(f.level);
  std::string text;
  // Each language has its own full sentence structure rather than shared templates, because word
  // order and punctuation differ. In Danish the confidence interval and p are joined by "; ",
  // while English uses ", ".
  if (da) {
    text = k + (f.k == 1 ? " studie" : " studier") +
           " blev samlet i en model med tilfældige effekter; τ² blev estimeret med " + f.estimator +
           ", og konfidensintervallet for det samlede estimat bygger på " +
           (f.knappHartung ? "Knapp og Hartungs metode (t-fordelingen med k − 1 frihedsgrader)"
                           : "normalfordelingen (z)") +
           ". Det samlede estimat var " + w.Num(f.est, 2) + " (" + level + "-KI " +
           w.Bounds(f.ciLow, f.ciHigh, 2) + "; " + w.P(f.p) + ")";
    if (f.prediction) {
      text += ", og " + level + "-prædiktionsintervallet var " +
              w.Bounds(f.prediction->first, f.prediction->second, 2);
    }
    text += ". Heterogeniteten var Q(" + std::to_string(f.qDf) + ") = " + w.Num(f.q, 2) + " (" +
            w.P(f.qP) + "), τ² = " + w.Num(f.tau2, 4);
    if (f.tau2Interval) {
      text +=
          " (" + level + "-KI " + w.Bounds(f.tau2Interval->first, f.tau2Interval->second, 4) + ")";
    }
    text += " og I² = " + w.Num(f.i2, 1) + " %";
    if (f.i2Interval) {
      text += " (" + level + "-KI " + w.Bounds(f.i2Interval->first, f.i2Interval->second, 1) + ")";
    }
    // The Q-profile remark is added when at least one of the two heterogeneity intervals was
    // printed.
    if (f.tau2Interval || f.i2Interval)
      text += "; intervallerne for τ² og I² er Q-profilintervaller";
    text += ".";
    if (f.egger) {
      text +=
          " Eggers regressionstest for asymmetri i funnel plot gav z = " + w.Num(f.egger->z, 2) +
          " (" + w.P(f.egger->p) + ").";
    }
    if (f.trimFill) {
      const ReportFigures::TrimFill& t = *f.trimFill;
      // No studies added gives a short sentence. Otherwise the sentence names the count, the side
      // and the adjusted estimate, with the count in the singular for exactly one study.
      text += t.k0 == 0 ? std::string(" Trim-and-fill tilføjede ingen studier.")
                        : " Trim-and-fill tilføjede " + std::to_string(t.k0) +
                              (t.k0 == 1 ? " studie" : " studier") + " på " +
                              (t.left ? "venstre" : "højre") +
                              " side, og det justerede estimat var " + w.Num(t.est, 2) + " (" +
                              level + "-KI " + w.Bounds(t.ciLow, t.ciHigh, 2) + ").";
    }
    return text;
  }
  text = k + (f.k == 1 ? " study was" : " studies were") +
         " pooled in a random-effects model; τ² was estimated by " + f.estimator +
         ", and the confidence interval of the pooled estimate is based on " +
         (f.knappHartung ? "the Knapp–Hartung method (t distribution with k − 1 degrees of freedom)"
                         : "the normal distribution (z)") +
         ". The pooled estimate was " + w.Num(f.est, 2) + " (" + level + " CI " +
         w.Bounds(f.ciLow, f.ciHigh, 2) + ", " + w.P(f.p) + ")";
  if (f.prediction) {
    text += ", and the " + level + " prediction interval was " +
            w.Bounds(f.prediction->first, f.prediction->second, 2);
  }
  text += ". Heterogeneity was Q(" + std::to_string(f.qDf) + ") = " + w.Num(f.q, 2) + " (" +
          w.P(f.qP) + "), τ² = " + w.Num(f.tau2, 4);
  if (f.tau2Interval) {
    text +=
        " (" + level + " CI " + w.Bounds(f.tau2Interval->first, f.tau2Interval->second, 4) + ")";
  }
  // English writes "%" directly after the number, whereas the Danish text puts a space before it.
  text += ", and I² = " + w.Num(f.i2, 1) + "%";
  if (f.i2Interval) {
    text += " (" + level + " CI " + w.Bounds(f.i2Interval->first, f.i2Interval->second, 1) + ")";
  }
  if (f.tau2Interval || f.i2Interval)
    text += "; the intervals for τ² and I² are Q-profile intervals";
  text += ".";
  if (f.egger) {
    text += " Egger's regression test for funnel plot asymmetry gave z = " + w.Num(f.egger->z, 2) +
            " (" + w.P(f.egger->p) + ").";
  }
  if (f.trimFill) {
    const ReportFigures::TrimFill& t = *f.trimFill;
    text += t.k0 == 0 ? std::string(" Trim-and-fill added no studies.")
                      : " Trim-and-fill added " + std::to_string(t.k0) +
                            (t.k0 == 1 ? " study" : " studies") + " on the " +
                            (t.left ? "left" : "right") + " side, giving an adjusted estimate of " +
                            w.Num(t.est, 2) + " (" + level + " CI " +
                            w.Bounds(t.ciLow, t.ciHigh, 2) + ").";
  }
  return text;
}

}  // namespace meta
