// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/convert.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "effect/boost_math.h"
#include "effect/effect.h"
#include "meta/study.h"

namespace meta::convert {
namespace {

namespace bm = boost::math;
using effect::boost_math::Normal;
using effect::boost_math::StudentT;

Converted Bad(std::string_view input, std::string message) {
  return {std::nullopt, std::string(input), std::move(message)};
}

Converted Good(Kind kind, std::string rule, double g, double varG,
               std::optional<double> d = std::nullopt, std::optional<double> varD = std::nullopt) {
  return {Conversion{kind, std::move(rule), g, varG, d, varD, {}}, {}, {}};
}

// The upper p point of the normal, or of Student's t with df degrees of
// freedom; nothing where Boost gives none.
std::optional<double> Z(double p) {
  try {
    return bm::quantile(Normal(), p);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
std::optional<double> Qt(double p, double df) {
  try {
    const double q = bm::quantile(StudentT(df), p);
    if (std::isfinite(q)) return q;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

bool Whole(double x) { return std::isfinite(x) && x == std::floor(x); }

// A count of observations: whole, at least `least` (`why` says what needs
// that many), at most kMaxGroupSize.
std::optional<Converted> CheckCount(std::string_view name, double n, double least,
                                    std::string_view why) {
  const std::string s(name);
  if (!Whole(n)) return Bad(name, s + " skal være et helt tal");
  if (n < least) {
    return Bad(name,
               s + " skal være mindst " + std::to_string(int(least)) + ": " + std::string(why));
  }
  if (n > kMaxGroupSize) return Bad(name, s + " må højst være 10⁹ (en milliard)");
  return std::nullopt;
}

std::optional<Converted> CheckFinite(
    std::initializer_list<std::pair<std::string_view, double>> xs) {
  for (const auto& [name, x] : xs) {
    if (!std::isfinite(x)) return Bad(name, std::string(name) + " er ikke et endeligt tal");
  }
  return std::nullopt;
}

// The column name of the existing study columns.
std::string_view ColumnName(Column c) { return kColumnNames[static_cast<std::size_t>(c)]; }

// The study's effect as BasicEffectOf finds it (the rules of means, t, d, g and
// yi/vi live there), under `kind`; a problem names the column it
// blames, or `blame` in its place for a t that was derived from another
// figure.
Converted ThroughStudy(const Study& s, Kind kind, std::string rule,
                       std::optional<std::string_view> blame = std::nullopt) {
  const Outcome o = BasicEffectOf(s);
  if (!o.effect) {
    std::string_view input = o.problem.column ? ColumnName(*o.problem.column) : "";
    std::string message = o.problem.message;
    if (blame && o.problem.column == Column::T) {
      input = *blame;
      message = std::string(*blame) + " giver et t, der er for stort til at regne med";
    }
    return Bad(input, message);
  }
  Converted out = Good(kind, std::move(rule), o.effect->g, o.effect->var);
  // d back from g where J applies: the same variance with d in place of g.
  if (kind != Kind::YiVi && kind != Kind::G) {
    const double n1 = *s[Column::N1];
    const double n2 = *s[Column::N2];
    if (const auto j = effect::HedgesJ(n1 + n2 - 2)) {
      const double d = o.effect->g / *j;
      if (const auto dv = TwoGroupG(d, n1, n2, true)) {
        out.result->d = d;
        out.result->varD = dv->var;
      }
    }
  }
  return out;
}

Study TwoGroups(double n1, double n2) {
  Study s;
  s[Column::N1] = n1;
  s[Column::N2] = n2;
  return s;
}

// The sizes as the t rule checks them, before a quantile needs their
// degrees of freedom.
std::optional<Converted> CheckTwoSizes(double n1, double n2) {
  Study s = TwoGroups(n1, n2);
  s[Column::T] = 0;
  const Outcome o = BasicEffectOf(s);
  if (o.effect) return std::nullopt;
  return Bad(o.problem.column ? ColumnName(*o.problem.column) : "", o.problem.message);
}

Converted AsT(double t, double n1, double n2, Kind kind, std::string rule, std::string_view blame) {
  Study s = TwoGroups(n1, n2);
  s[Column::T] = t;
  return ThroughStudy(s, kind, std::move(rule), blame);
}

std::optional<Converted> CheckSign(double sign) {
  if (sign != 1 && sign != -1) return Bad("sign", "sign skal være +1 eller −1");
  return std::nullopt;
}

// A log odds ratio and its variance as d: the logit rule multiplies by
// sqrt(3)/pi (Hasselblad & Hedges 1995; escalc "OR2DL"), the probit rule
// divides by 1.65 (Cox 1970; escalc "OR2DN"). metafor takes the result as
// the effect itself, without J; so do we.
Converted FromLogOdds(Kind kind, std::string rule, double lnOr, double var, Binary binary) {
  const double scale = binary == Binary::Logit ? std::numbers::sqrt3 / std::numbers::pi : 1 / 1.65;
  const double d = lnOr * scale;
  const double varD = var * scale * scale;
  return Good(kind, std::move(rule), d, varD, d, varD);
}

}  // namespace

std::string_view NameOf(Kind kind) {
  switch (kind) {
    case Kind::Means:
      return "means";
    case Kind::Smdh:
      return "smdh";
    case Kind::T:
      return "t";
    case Kind::F:
      return "F";
    case Kind::P:
      return "p";
    case Kind::R:
      return "r";
    case Kind::TwoByTwo:
      return "2x2";
    case Kind::OrCi:
      return "or_ci";
    case Kind::MdCi:
      return "md_ci";
    case Kind::MdSe:
      return "md_se";
    case Kind::PrePost:
      return "prepost";
    case Kind::MedianIqr:
      return "median_iqr";
    case Kind::D:
      return "d";
    case Kind::G:
      return "g";
    case Kind::YiVi:
      return "yi_vi";
  }
  return "";
}

std::optional<Kind> KindNamed(std::string_view name) {
  for (const Kind k : kKinds) {
    if (NameOf(k) == name) return k;
  }
  return std::nullopt;
}

std::vector<std::string_view> ColumnsOf(Kind kind) {
  switch (kind) {
    case Kind::Means:
    case Kind::Smdh:
      return {"m1", "sd1", "n1", "m2", "sd2", "n2"};
    case Kind::T:
      return {"t", "n1", "n2"};
    case Kind::F:
      return {"F", "n1", "n2"};
    case Kind::P:
      return {"p", "n1", "n2"};
    case Kind::R:
      return {"r", "n"};
    case Kind::TwoByTwo:
      return {"ai", "bi", "ci", "di"};
    case Kind::OrCi:
      return {"or", "or_low", "or_high"};
    case Kind::MdCi:
      return {"md", "md_low", "md_high", "n1", "n2"};
    case Kind::MdSe:
      return {"md", "se_md", "n1", "n2"};
    case Kind::PrePost:
      return {"m_pre", "sd_pre", "m_post", "sd_post", "r_prepost", "n"};
    case Kind::MedianIqr:
      return {"med1", "q1_1", "q3_1", "n1", "med2", "q1_2", "q3_2", "n2"};
    case Kind::D:
      return {"d", "n1", "n2"};
    case Kind::G:
      return {"g", "n1", "n2"};
    case Kind::YiVi:
      return {"yi", "vi"};
  }
  return {};
}

// escalc("SMD"): d = (m1 - m2) / pooled SD, g = J d, var by TwoGroupG.
Converted FromMeans(double m1, double sd1, double n1, double m2, double sd2, double n2) {
  Study s = TwoGroups(n1, n2);
  s[Column::M1] = m1;
  s[Column::Sd1] = sd1;
  s[Column::M2] = m2;
  s[Column::Sd2] = sd2;
  return ThroughStudy(s, Kind::Means, "middelværdier: d med samlet SD, g = J·d (escalc SMD)");
}

// escalc("SMDH") (Bonett 2009): s = sqrt((sd1^2 + sd2^2) / 2), g = J (m1 -
// m2) / s with J at n1 + n2 - 2, var g = J^2 [d'^2 (sd1^4/(n1 - 1) +
// sd2^4/(n2 - 1)) / (2 (sd1^2 + sd2^2)^2) + (sd1^2/(n1 - 1) + sd2^2/(n2 -
// 1)) / s^2] with d' = g, as metafor writes it.
Converted FromMeansSmdh(double m1, double sd1, double n1, double m2, double sd2, double n2) {
  if (auto bad = CheckFinite({{"m1", m1}, {"sd1", sd1}, {"m2", m2}, {"sd2", sd2}})) return *bad;
  if (auto bad = CheckCount("n1", n1, 2, "en standardafvigelse kræver mindst 2 observationer"))
    return *bad;
  if (auto bad = CheckCount("n2", n2, 2, "en standardafvigelse kræver mindst 2 observationer"))
    return *bad;
  if (!(sd1 >= 0)) return Bad("sd1", "sd1 må ikke være negativ");
  if (!(sd2 >= 0)) return Bad("sd2", "sd2 må ikke være negativ");
  if (sd1 == 0 && sd2 == 0)
    return Bad("sd2", "sd1 og sd2 er begge 0; mindst én skal være større end 0");
  const auto j = effect::HedgesJ(n1 + n2 - 2);
  if (!j) return Bad("n2", "Hedges' J kan ikke beregnes for disse antal");
  // In units of the larger SD, so that the fourth powers neither overflow
  // nor vanish.
  const double unit = std::fmax(sd1, sd2);
  const double a = sd1 / unit, b = sd2 / unit;
  const double sum = a * a + b * b;
  const double s = unit * std::sqrt(sum / 2);
  const double d = (m1 - m2) / s;
  const double g = *j * d;
  const double inner =
      g * g * (std::pow(a, 4) / (n1 - 1) + std::pow(b, 4) / (n2 - 1)) / (2 * sum * sum) +
      (a * a / (n1 - 1) + b * b / (n2 - 1)) / (sum / 2);
  const double varG = *j * *j * inner;
  if (!std::isfinite(g) || !std::isfinite(varG)) {
    return Bad("m1",
               "forskellen mellem m1 og m2 er for stor i forhold til standardafvigelserne til "
               "at regne med");
  }
  Converted out = Good(
      Kind::Smdh, "middelværdier, ulige varianser: SD = √((sd1² + sd2²)/2) (escalc SMDH)", g, varG);
  out.result->d = d;
  return out;
}

// escalc("SMD", ti =): d = t sqrt(1/n1 + 1/n2), then as means.
Converted FromT(double t, double n1, double n2) {
  Study s = TwoGroups(n1, n2);
  s[Column::T] = t;
  return ThroughStudy(s, Kind::T, "t: d = t·√(1/n1 + 1/n2), g = J·d (escalc SMD med ti)");
}

// An F(1, df) is a squared t: t = sign sqrt(F), then as t.
Converted FromF(double f, double n1, double n2, double sign) {
  if (auto bad = CheckFinite({{"F", f}})) return *bad;
  if (!(f >= 0)) return Bad("F", "F må ikke være negativ");
  if (auto bad = CheckSign(sign)) return *bad;
  return AsT(sign * std::sqrt(f), n1, n2, Kind::F, "F(1, df): t = fortegn·√F, derefter som t", "F");
}

// A two-sided p of the t test: t = sign qt(1 - p/2, n1 + n2 - 2), then as t.
Converted FromP(double p, double n1, double n2, double sign) {
  if (auto bad = CheckFinite({{"p", p}})) return *bad;
  if (!(p > 0 && p < 1)) {
    return Bad("p", "p skal ligge strengt mellem 0 og 1: et p på 0 eller 1 giver intet endeligt t");
  }
  if (auto bad = CheckSign(sign)) return *bad;
  if (auto bad = CheckTwoSizes(n1, n2)) return *bad;
  // The upper tail p/2 as a complement, so that a tiny p keeps its digits.
  std::optional<double> q;
  try {
    q = bm::quantile(bm::complement(StudentT(n1 + n2 - 2), p / 2));
  } catch (const std::exception&) {
  }
  if (!q || !std::isfinite(*q)) return Bad("p", "p er for lille til at regne med");
  return AsT(sign * *q, n1, n2, Kind::P,
             "tosidet p: t = fortegn·qt(1 − p/2; n1 + n2 − 2), derefter som t", "p");
}

// Point-biserial r (Borenstein et al. 2009, ch. 7): d = 2r / sqrt(1 - r^2),
// var d = 4 var r / (1 - r^2)^3 with var r = (1 - r^2)^2 / (n - 1); g = J d
// and var g = J^2 var d, J at n - 2 degrees of freedom.
Converted FromR(double r, double n) {
  if (auto bad = CheckFinite({{"r", r}})) return *bad;
  if (!(std::fabs(r) < 1)) return Bad("r", "r skal ligge strengt mellem −1 og 1");
  if (auto bad = CheckCount("n", n, 4, "Hedges' J kræver n − 2 ≥ 2 frihedsgrader")) return *bad;
  const auto j = effect::HedgesJ(n - 2);
  if (!j) return Bad("n", "Hedges' J kan ikke beregnes for dette n");
  const double one = (1 - r) * (1 + r);  // 1 - r^2 without cancellation near |r| = 1
  const double d = 2 * r / std::sqrt(one);
  const double varR = one * one / (n - 1);
  const double varD = 4 * varR / (one * one * one);
  if (!std::isfinite(d) || !std::isfinite(varD))
    return Bad("r", "r ligger for tæt på ±1 til at regne med");
  return Good(Kind::R, "punktbiserial r: d = 2r/√(1 − r²) (Borenstein m.fl. 2009, kap. 7), g = J·d",
              *j * d, *j * *j * varD, d, varD);
}

// A 2x2 table: ln OR = ln(ai di / (bi ci)), var = 1/ai + 1/bi + 1/ci + 1/di;
// a zero cell adds 0.5 to all four (escalc's add = 1/2, to = "only0").
Converted FromTable(double ai, double bi, double ci, double di, Binary binary) {
  if (auto bad = CheckFinite({{"ai", ai}, {"bi", bi}, {"ci", ci}, {"di", di}})) return *bad;
  for (const auto& [name, x] :
       {std::pair<std::string_view, double>{"ai", ai}, {"bi", bi}, {"ci", ci}, {"di", di}}) {
    if (!(x >= 0)) return Bad(name, std::string(name) + " må ikke være negativ");
    if (x > kMaxGroupSize) return Bad(name, std::string(name) + " må højst være 10⁹ (en milliard)");
  }
  if (ai + bi == 0) return Bad("bi", "gruppe A er tom: ai + bi skal være større end 0");
  if (ci + di == 0) return Bad("di", "gruppe B er tom: ci + di skal være større end 0");
  std::string note;
  if (ai == 0 || bi == 0 || ci == 0 || di == 0) {
    ai += 0.5, bi += 0.5, ci += 0.5, di += 0.5;
    note = "en tom celle i 2×2-tabellen: 0,5 er lagt til alle fire celler";
  }
  const double lnOr = std::log(ai) + std::log(di) - std::log(bi) - std::log(ci);
  const double var = 1 / ai + 1 / bi + 1 / ci + 1 / di;
  Converted out = FromLogOdds(Kind::TwoByTwo,
                              binary == Binary::Logit ? "2×2-tabel: d = ln OR·√3/π (escalc OR2DL)"
                                                      : "2×2-tabel: d = ln OR/1,65 (escalc OR2DN)",
                              lnOr, var, binary);
  out.result->note = note;
  return out;
}

// An odds ratio with its 95 % CI (L, U): var ln OR = ((ln U - ln L) / (2
// z(0.975)))^2, then the logit rule.
Converted FromOddsRatioCi(double odds, double low, double high) {
  if (auto bad = CheckFinite({{"or", odds}, {"or_low", low}, {"or_high", high}})) return *bad;
  if (!(odds > 0)) return Bad("or", "or skal være større end 0");
  if (!(low > 0)) return Bad("or_low", "or_low skal være større end 0");
  if (!(high > 0)) return Bad("or_high", "or_high skal være større end 0");
  if (!(low < high))
    return Bad("or_high",
               "or_low og or_high er byttet om eller ens: or_low skal være mindre end or_high");
  if (!(low <= odds && odds <= high)) {
    return Bad(odds < low ? "or_low" : "or_high", "intervallet or_low–or_high omslutter ikke or");
  }
  const double z = *Z(0.975);
  const double se = (std::log(high) - std::log(low)) / (2 * z);
  return FromLogOdds(Kind::OrCi,
                     "oddsratio med 95 %-KI: var ln OR = ((ln U − ln L)/(2·z₀,₉₇₅))², d = ln "
                     "OR·√3/π",
                     std::log(odds), se * se, Binary::Logit);
}

// A mean difference with its 95 % CI (Cochrane Handbook 6.5.2.3): SE = (U -
// L) / (2 qt(0.975, n1 + n2 - 2)), t = md / SE, then as t.
Converted FromMdCi(double md, double low, double high, double n1, double n2) {
  if (auto bad = CheckFinite({{"md", md}, {"md_low", low}, {"md_high", high}})) return *bad;
  if (!(low < high))
    return Bad("md_high",
               "md_low og md_high er byttet om eller ens: md_low skal være mindre end md_high");
  if (!(low <= md && md <= high)) {
    return Bad(md < low ? "md_low" : "md_high", "intervallet md_low–md_high omslutter ikke md");
  }
  if (auto bad = CheckTwoSizes(n1, n2)) return *bad;
  const auto q = Qt(0.975, n1 + n2 - 2);
  if (!q) return Bad("n2", "t-fraktilen kan ikke beregnes for disse antal");
  const double se = (high - low) / (2 * *q);
  return AsT(md / se, n1, n2, Kind::MdCi,
             "middelforskel med 95 %-KI: SE = (U − L)/(2·qt(0,975; n1 + n2 − 2)), t = md/SE "
             "(Cochrane Handbook 6.5.2.3)",
             "md");
}

// A mean difference with its SE: t = md / SE, then as t.
Converted FromMdSe(double md, double se, double n1, double n2) {
  if (auto bad = CheckFinite({{"md", md}, {"se_md", se}})) return *bad;
  if (!(se > 0)) return Bad("se_md", "se_md skal være større end 0");
  return AsT(md / se, n1, n2, Kind::MdSe, "middelforskel med SE: t = md/SE, derefter som t", "md");
}

// One group measured before and after; the change post - pre, standardised
// by the pre-test SD (escalc "SMCR", Becker 1988): g = J (m_post - m_pre) /
// sd_pre, var = 2 (1 - r) / n + g^2 / (2 n); or by the SD of the change
// (escalc "SMCC"): sd = sqrt(sd_pre^2 + sd_post^2 - 2 r sd_pre sd_post),
// var = 1/n + g^2 / (2 n). J at n - 1 degrees of freedom.
Converted FromPrePost(double mPre, double sdPre, double mPost, double sdPost, double r, double n,
                      Paired paired) {
  if (auto bad = CheckFinite({{"m_pre", mPre},
                              {"sd_pre", sdPre},
                              {"m_post", mPost},
                              {"sd_post", sdPost},
                              {"r_prepost", r}})) {
    return *bad;
  }
  if (!(sdPre >= 0)) return Bad("sd_pre", "sd_pre må ikke være negativ");
  if (!(sdPost >= 0)) return Bad("sd_post", "sd_post må ikke være negativ");
  if (!(r >= -1 && r <= 1)) return Bad("r_prepost", "r_prepost skal ligge mellem −1 og 1");
  if (auto bad = CheckCount("n", n, 3, "Hedges' J kræver n − 1 ≥ 2 frihedsgrader")) return *bad;
  const auto j = effect::HedgesJ(n - 1);
  if (!j) return Bad("n", "Hedges' J kan ikke beregnes for dette n");
  double sd = sdPre;
  if (paired == Paired::Change) {
    sd = std::sqrt(std::fmax(0, sdPre * sdPre + sdPost * sdPost - 2 * r * sdPre * sdPost));
    if (!(sd > 0))
      return Bad("r_prepost", "ændringens SD er 0 (sd_pre = sd_post og r_prepost = 1)");
  } else if (!(sd > 0)) {
    return Bad("sd_pre", "sd_pre skal være større end 0, når ændringen standardiseres med den");
  }
  const double d = (mPost - mPre) / sd;
  const double g = *j * d;
  const double varG =
      paired == Paired::Change ? 1 / n + g * g / (2 * n) : 2 * (1 - r) / n + g * g / (2 * n);
  if (!std::isfinite(g) || !std::isfinite(varG)) {
    return Bad("m_post", "forskellen mellem m_post og m_pre er for stor til at regne med");
  }
  Converted out =
      Good(Kind::PrePost,
           paired == Paired::Change ? "før/efter: ændringen over ændringens SD (escalc SMCC)"
                                    : "før/efter: ændringen over før-målingens SD (escalc SMCR)",
           g, varG);
  out.result->d = d;
  return out;
}

// Medians with quartiles (q1, m, q3) and n: the mean by Luo et al. (2018),
// (0.7 + 0.39/n) (q1 + q3)/2 + (0.3 - 0.39/n) m; the SD by Wan et al.
// (2014), (q3 - q1) / (2 z((0.75 n - 0.125) / (n + 0.25))); then as means.
Converted FromMedians(double med1, double q1_1, double q3_1, double n1, double med2, double q1_2,
                      double q3_2, double n2) {
  if (auto bad = CheckFinite({{"med1", med1},
                              {"q1_1", q1_1},
                              {"q3_1", q3_1},
                              {"med2", med2},
                              {"q1_2", q1_2},
                              {"q3_2", q3_2}})) {
    return *bad;
  }
  struct Group {
    double med, q1, q3, n;
    std::string_view medName, q1Name, q3Name, nName;
  };
  double mean[2], sd[2];
  const Group groups[2] = {{med1, q1_1, q3_1, n1, "med1", "q1_1", "q3_1", "n1"},
                           {med2, q1_2, q3_2, n2, "med2", "q1_2", "q3_2", "n2"}};
  for (int i = 0; i < 2; ++i) {
    const Group& gr = groups[i];
    if (gr.q1 > gr.med) {
      return Bad(gr.q1Name,
                 std::string(gr.q1Name) + " ligger over medianen " + std::string(gr.medName));
    }
    if (gr.q3 < gr.med) {
      return Bad(gr.q3Name,
                 std::string(gr.q3Name) + " ligger under medianen " + std::string(gr.medName));
    }
    if (!(gr.q1 < gr.q3)) {
      return Bad(gr.q3Name,
                 std::string(gr.q3Name) + " skal være større end " + std::string(gr.q1Name));
    }
    if (auto bad = CheckCount(gr.nName, gr.n, 2, "Wans skøn over SD kræver mindst 2 observationer"))
      return *bad;
    const auto z = Z((0.75 * gr.n - 0.125) / (gr.n + 0.25));
    if (!z) return Bad(gr.nName, "normalfraktilen kan ikke beregnes for dette antal");
    mean[i] = (0.7 + 0.39 / gr.n) * (gr.q1 + gr.q3) / 2 + (0.3 - 0.39 / gr.n) * gr.med;
    sd[i] = (gr.q3 - gr.q1) / (2 * *z);
  }
  Converted out = FromMeans(mean[0], sd[0], n1, mean[1], sd[1], n2);
  if (!out.result) {
    // The estimated means and SDs are no columns of the row: blame the
    // group's median.
    if (out.input == "m1" || out.input == "sd1") out.input = "med1";
    if (out.input == "m2" || out.input == "sd2") out.input = "med2";
    return out;
  }
  out.result->source = Kind::MedianIqr;
  out.result->rule =
      "medianer og kvartiler: middelværdi efter Luo m.fl. (2018), SD efter Wan m.fl. (2014), "
      "derefter som middelværdier";
  out.result->note = "middelværdier og SD'er er skønnet ud fra medianer og kvartiler";
  return out;
}

Converted FromD(double d, double n1, double n2) {
  Study s = TwoGroups(n1, n2);
  s[Column::D] = d;
  return ThroughStudy(s, Kind::D, "d og antal: g = J·d");
}

Converted FromG(double g, double n1, double n2) {
  Study s = TwoGroups(n1, n2);
  s[Column::G] = g;
  return ThroughStudy(s, Kind::G, "g og antal");
}

Converted FromYiVi(double yi, double vi) {
  Study s;
  s[Column::Yi] = yi;
  s[Column::Vi] = vi;
  return ThroughStudy(s, Kind::YiVi, "yi og vi som givet");
}

int DecimalsOf(std::string_view text) {
  if (text.find_first_of("eE") != std::string_view::npos) return -1;
  const auto sep = text.find_first_of(".,");
  if (sep == std::string_view::npos) return 0;
  int k = 0;
  for (std::size_t i = sep + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++k;
  return k;
}

namespace {

bool HasAll(const Row& row, Kind kind) {
  for (const std::string_view c : ColumnsOf(kind)) {
    if (!row.contains(c)) return false;
  }
  return true;
}

double At(const Row& row, std::string_view name) { return row.find(name)->second.value; }

double SignOf(const Row& row) {
  const auto it = row.find("sign");
  return it == row.end() ? 1 : it->second.value;
}

// Counts and the sign are exact: rounding does not move them.
bool Exact(std::string_view name) {
  for (const std::string_view c : {"n", "n1", "n2", "ai", "bi", "ci", "di", "sign"}) {
    if (name == c) return true;
  }
  return false;
}

}  // namespace

std::vector<Kind> CompleteKinds(const Row& row, const Options& options) {
  std::vector<Kind> out;
  for (const Kind k : kKinds) {
    if (k == Kind::Means && options.measure == Measure::Smdh) continue;
    if (k == Kind::Smdh && options.measure == Measure::Smd) continue;
    // A g with vi is an effect and its variance, as in a saved file.
    if (k == Kind::YiVi) {
      if (row.contains("vi") && (row.contains("yi") || row.contains("g"))) out.push_back(k);
      continue;
    }
    if (HasAll(row, k)) out.push_back(k);
  }
  return out;
}

Converted ConvertAs(Kind kind, const Row& row, const Options& options) {
  if (kind == Kind::YiVi && !row.contains("yi") && row.contains("g") && row.contains("vi")) {
    return FromYiVi(At(row, "g"), At(row, "vi"));
  }
  for (const std::string_view c : ColumnsOf(kind)) {
    if (!row.contains(c)) return Bad(c, "kolonnen " + std::string(c) + " mangler");
  }
  const auto v = [&](std::string_view c) { return At(row, c); };
  switch (kind) {
    case Kind::Means:
      return FromMeans(v("m1"), v("sd1"), v("n1"), v("m2"), v("sd2"), v("n2"));
    case Kind::Smdh:
      return FromMeansSmdh(v("m1"), v("sd1"), v("n1"), v("m2"), v("sd2"), v("n2"));
    case Kind::T:
      return FromT(v("t"), v("n1"), v("n2"));
    case Kind::F:
      return FromF(v("F"), v("n1"), v("n2"), SignOf(row));
    case Kind::P:
      return FromP(v("p"), v("n1"), v("n2"), SignOf(row));
    case Kind::R:
      return FromR(v("r"), v("n"));
    case Kind::TwoByTwo:
      return FromTable(v("ai"), v("bi"), v("ci"), v("di"), options.binary);
    case Kind::OrCi:
      return FromOddsRatioCi(v("or"), v("or_low"), v("or_high"));
    case Kind::MdCi:
      return FromMdCi(v("md"), v("md_low"), v("md_high"), v("n1"), v("n2"));
    case Kind::MdSe:
      return FromMdSe(v("md"), v("se_md"), v("n1"), v("n2"));
    case Kind::PrePost:
      return FromPrePost(v("m_pre"), v("sd_pre"), v("m_post"), v("sd_post"), v("r_prepost"), v("n"),
                         options.paired);
    case Kind::MedianIqr:
      return FromMedians(v("med1"), v("q1_1"), v("q3_1"), v("n1"), v("med2"), v("q1_2"), v("q3_2"),
                         v("n2"));
    case Kind::D:
      return FromD(v("d"), v("n1"), v("n2"));
    case Kind::G:
      return FromG(v("g"), v("n1"), v("n2"));
    case Kind::YiVi:
      return FromYiVi(v("yi"), v("vi"));
  }
  return Bad("", "ukendt slags");
}

namespace {

// How far the rounding of the kind's figures can move its g (see Choose).
double RoundingBound(Kind kind, const Row& row, const Options& options, double g) {
  std::vector<std::string_view> columns = ColumnsOf(kind);
  if (kind == Kind::YiVi && !row.contains("yi")) columns = {"g", "vi"};
  double bound = 0;
  for (const std::string_view c : columns) {
    const Reported& r = row.find(c)->second;
    if (Exact(c) || r.decimals < 0) continue;
    const double half = 0.5 * std::pow(10.0, -r.decimals);
    double most = 0;
    for (const double step : {-half, half}) {
      Row moved = row;
      moved.find(c)->second.value = r.value + step;
      const Converted m = ConvertAs(kind, moved, options);
      if (m.result) most = std::fmax(most, std::fabs(m.result->g - g));
    }
    bound += most;
  }
  return bound;
}

}  // namespace

Choice Choose(const Row& row, const Options& options) {
  Choice out;
  const std::vector<Kind> kinds = CompleteKinds(row, options);
  if (kinds.empty()) {
    out.chosen = Bad("", "rækken mangler tal til nogen af omregningerne");
    return out;
  }
  out.chosen = ConvertAs(kinds.front(), row, options);
  out.others.assign(kinds.begin() + 1, kinds.end());
  if (!out.chosen.result) return out;
  const double g0 = out.chosen.result->g;
  const double bound0 = RoundingBound(kinds.front(), row, options, g0);
  for (const Kind k : out.others) {
    const Converted c = ConvertAs(k, row, options);
    if (!c.result) continue;
    const double g = c.result->g;
    const double tolerance = bound0 + RoundingBound(k, row, options, g) +
                             1e-9 * std::fmax(1, std::fmax(std::fabs(g), std::fabs(g0)));
    if (std::fabs(g - g0) > tolerance) out.disagreements.push_back({k, g, tolerance});
  }
  return out;
}

}  // namespace meta::convert
