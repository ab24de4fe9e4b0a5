// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "meta/csv.h"
#include "meta/forest.h"
#include "meta/pool.h"
#include "meta/study.h"
#include "meta/table.h"
#include "platform/codepage.h"

namespace {

using meta::Column;
using meta::Effect;
using meta::Study;
// The computed column "Bemærkning", last.
constexpr std::size_t kRemark = meta::kComputedCount - 1;

// 1e-6 relative, 1e-9 absolute near 0.
void ExpectClose(const std::string& what, double actual, double expected) {
  // The tolerance is the larger of the relative and absolute bounds. An expected value of 0.5
  // allows 5e-7, and an expected value of 0 allows 1e-9. This lets exact zeros, such as tau^2 at
  // the boundary, be compared without a division.
  EXPECT_NEAR(actual, expected, std::max(1e-6 * std::fabs(expected), 1e-9)) << what;
}

// The arguments run mean, SD, size per group, while the dataset comment above lists size first.
// Every other column of the returned Study stays empty, so EffectOf can only find the means kind.
Study Means(double m1, double sd1, double n1, double m2, double sd2, double n2) {
  Study s;
  s[Column::M1] = m1;
  s[Column::Sd1] = sd1;
  s[Column::N1] = n1;
  s[Column::M2] = m2;
  s[Column::Sd2] = sd2;
  s[Column::N2] = n2;
  return s;
}

// Sets one effect-bearing column (T, D or G) together with both group sizes. These are the inputs
// that the t, d and g kinds each need.
Study WithSizes(Column c, double value, double n1, double n2) {
  Study s;
  s[c] = value;
  s[Column::N1] = n1;
  s[Column::N2] = n2;
  return s;
}

// Sets only the effect and its variance, with no group sizes. EffectOf therefore takes the row as
// given directly.
Study YiVi(double yi, double vi) {
  Study s;
  s[Column::Yi] = yi;
  s[Column::Vi] = vi;
  return s;
}

// Each failing study adds a non-fatal failure carrying its problem message and is then skipped.
// The returned vector can therefore be shorter than its input, and the pooling checks that follow
// would then fail on counts or weights.
std::vector<Effect> Effects(const std::vector<Study>& studies) {
  std::vector<Effect> out;
  for (const Study& s : studies) {
    const meta::Outcome o = meta::EffectOf(s);
    EXPECT_TRUE(o.effect) << o.problem.message;
    if (o.effect) out.push_back(*o.effect);
  }
  return out;
}

// metafor's dat.normand1999 (Normand 1999, length of hospital stay of stroke
// patients, specialist against routine care): n1i, m1i, sd1i, n2i, m2i, sd2i.
std::vector<Study> NormandStudies() {
  // Nine studies in the dataset's order. Index 7 is the one the CSV tests later compare with the
  // third good row they read back.
  return {Means(55, 47, 155, 75, 64, 156), Means(27, 7, 31, 29, 4, 32),
          Means(64, 17, 75, 119, 29, 71),  Means(66, 20, 18, 137, 48, 18),
          Means(14, 8, 8, 18, 11, 13),     Means(19, 7, 57, 18, 4, 52),
          Means(52, 45, 34, 41, 34, 33),   Means(21, 16, 110, 31, 27, 183),
          Means(30, 27, 60, 23, 20, 52)};
}
// Runs the nine studies through EffectOf, so pooled figures depend on the conversion being right
// as well.
std::vector<Effect> Normand() { return Effects(NormandStudies()); }

// Published t values with their two sizes (made up for these tests).
std::vector<Study> TValueStudies() {
  // The three arrays are read in parallel. The loop below is bounded by the literal 6, which must
  // match their length.
  const double t[] = {2.41, -1.2, 0.5, 3.1, 1.75, 2.2};
  const double n1[] = {20, 15, 40, 12, 60, 25};
  const double n2[] = {20, 18, 35, 14, 55, 30};
  std::vector<Study> out;
  // Each row gives t with both sizes, so EffectOf takes the T kind for all six.
  for (int i = 0; i < 6; ++i) out.push_back(WithSizes(Column::T, t[i], n1[i], n2[i]));
  return out;
}
std::vector<Effect> TValues() { return Effects(TValueStudies()); }

// Seven effects given directly, with no group sizes. Their variances come straight from vi.
std::vector<Effect> Direct() {
  return Effects({YiVi(0.12, 0.04), YiVi(0.65, 0.09), YiVi(-0.25, 0.02), YiVi(0.48, 0.11),
                  YiVi(0.02, 0.05), YiVi(0.90, 0.03), YiVi(0.10, 0.06)});
}

// Q below its degrees of freedom: tau^2 is 0 by both estimators.
std::vector<Effect> Homogeneous() {
  // Weights are 1/vi = 20, 12.5 and 16.67, summing to 49.17. The fixed estimate is then 10.79 /
  // 49.17 = 0.21949. Q is 20·0.0195² + 12.5·0.0305² + 16.67·0.0005² ≈ 0.0192, well below its 2
  // degrees of freedom.
  return Effects({YiVi(0.20, 0.05), YiVi(0.25, 0.08), YiVi(0.22, 0.06)});
}

TEST(MetaStudy, EffectsAsMetaforGivesThem) {
  // R 4.2.2, metafor 3.8.1: escalc(measure = "SMD", ...) with m1i, sd1i,
  // n1i, m2i, sd2i, n2i = dat.normand1999; with ti, n1i, n2i; with di.
  struct Row {
    // Per data set: a name for failure messages, the input studies, and the expected yi and vi.
    // These are read by the same index as the studies.
    const char* name;
    std::vector<Study> studies;
    std::vector<double> yi, vi;
  };
  // The g row reuses the d row's first result, so g given directly must reproduce the same
  // variance. With n1 = 20 and n2 = 22: 0.05 + 0.045455 + 0.24065 / 84 = 0.098319, where 84 is
  // 2·(20+22).
  const Row rows[] = {
      {"dat.normand1999",
       NormandStudies(),
       {-0.35516964094010689, -0.34794002273909852, -2.3175691601637305, -1.8879822529368466,
        -0.38396414116970129, 0.17214866906959103, 0.2720520738529319, -0.42459627189426086,
        0.28955623008075509},
       {0.013064675541529683, 0.064468876098856681, 0.045812110280182811, 0.16061773593617348,
        0.20543327839222422, 0.036910570000361909, 0.060267125836432664, 0.014863038419332694,
        0.036271734158054549}},
      {"t values",
       TValueStudies(),
       {0.74695087622692169, -0.40927730491398723, 0.11453375988662995, 1.1809538214380486,
        0.3245117257976009, 0.58728553649240656},
       {0.10697419514370209, 0.12476022089370187, 0.053658881785787031, 0.18158213415361882,
        0.035306345110137624, 0.076468826982180368}},
      {"d values",
       {WithSizes(Column::D, 0.5, 20, 22), WithSizes(Column::D, -0.8, 10, 12),
        WithSizes(Column::D, 1.2, 33, 30)},
       {0.4905560972183477, -0.76955562699259816, 1.1851749869396189},
       {0.098319370270237086, 0.19679278476596904, 0.074784298157532875}},
      // g given: the variance from g itself, 1/20 + 1/22 + g^2 / 84.
      {"g values",
       {WithSizes(Column::G, 0.4905560972183477, 20, 22)},
       {0.4905560972183477},
       {0.098319370270237086}},
  };
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.studies.size(); ++i) {
      const std::string what = std::string(row.name) + " #" + std::to_string(i + 1);
      // ASSERT ends the whole test at the first study without an effect, since the dereferences
      // below need one.
      const meta::Outcome o = meta::EffectOf(row.studies[i]);
      ASSERT_TRUE(o.effect) << what << ": " << o.problem.message;
      // Each label carries the set name and the 1-based study number, so a failure points to the
      // row in the table above.
      ExpectClose(what + " g", o.effect->g, row.yi[i]);
      ExpectClose(what + " var", o.effect->var, row.vi[i]);
    }
  }
}

TEST(MetaStudy, TheFirstCompleteKindCountsAndTheOthersMustAgree) {
  // The details window's value line: d, g, t, sizes and var_g, all of one
  // test. t comes first; d, g and g with var_g agree with it to their digits.
  Study pasted = WithSizes(Column::T, 2.41, 20, 20);
  // t = 2.41 with 20 + 20 gives d = 2.41·sqrt(1/20 + 1/20) = 0.7621, which 0.762 matches to its
  // three decimals. g = J(38)·d ≈ 0.98013·0.7621 = 0.74695, which is what G and Vi hold here.
  pasted[Column::D] = 0.762;
  pasted[Column::G] = 0.7469508762;
  pasted[Column::Vi] = 0.1069741951;
  // T wins because it is the first complete kind in the order. The other three are only checked
  // for agreement.
  const meta::Outcome fromT = meta::EffectOf(pasted);
  ASSERT_TRUE(fromT.effect) << fromT.problem.message;
  EXPECT_EQ(fromT.kind, meta::convert::Kind::T);
  ExpectClose("g", fromT.effect->g, 0.7469508762);
  ExpectClose("var", fromT.effect->var, 0.1069741951);
  // The note lists each other kind present in the row. Each agrees and is named but not used.
  EXPECT_EQ(fromT.note, "rækken giver også d, g, yi_vi, som stemmer overens og ikke bruges");
  // Means before t; d before g. A t that contradicts the means (d = 1.073
  // gives t = 2.40) leaves the row out, naming both, until `source` picks
  // one. (g = J d, J(18) = 0.95760.)
  Study s = Means(5.3, 2.1, 10, 3.1, 2.0, 10);
  s[Column::T] = 3.5;
  meta::Outcome o = meta::EffectOf(s);
  EXPECT_FALSE(o.effect);
  // The problem is placed in the T column, the later kind in the order, rather than on the means.
  EXPECT_EQ(o.problem.column, Column::T);
  EXPECT_EQ(o.problem.message,
            "means (m1, sd1, n1, m2, sd2, n2) giver g = 1,027, men t (t, n1, n2) giver g = 1,499, "
            "og forskellen er større end afrundingen af tallene forklarer; ret tallene, eller "
            "skriv i kolonnen source, hvilken slags der gælder (means eller t)");
  // Once source names a kind, only that kind is used and the disagreement is no longer a problem.
  s.source = "t";
  o = meta::EffectOf(s);
  ASSERT_TRUE(o.effect);
  EXPECT_EQ(o.kind, meta::convert::Kind::T);
  s.source = "T";  // any case
  EXPECT_EQ(meta::EffectOf(s).kind, meta::convert::Kind::T);
  // An unknown source name is a problem of the source field itself. inSource marks it, so no value
  // column is blamed.
  s.source = "tt";
  o = meta::EffectOf(s);
  EXPECT_TRUE(o.problem.inSource);
  // The row index 0 is shown as "Studie 1", that is, counted from 1.
  EXPECT_EQ(meta::RowProblemText(s, 0, o.problem),
            "Studie 1, kolonne source: 'tt' er ingen kendt slags; skriv en af means, smdh, t, F, "
            "p, r, 2x2, or_ci, md_ci, md_se, prepost, median_iqr, d, g, yi_vi, eller lad feltet "
            "stå tomt");
  // Without m1 the means are incomplete and no longer compete. T is then the first complete kind
  // even with source cleared.
  s.source.clear();
  s[Column::M1].reset();
  EXPECT_EQ(meta::EffectOf(s).kind, meta::convert::Kind::T);
  // g = 0.3 and d = 0.3 agree to their one decimal: d comes first.
  s[Column::G] = 0.3;
  s[Column::D] = 0.3;
  s[Column::T].reset();
  EXPECT_EQ(meta::EffectOf(s).kind, meta::convert::Kind::D);
  s[Column::D].reset();
  EXPECT_EQ(meta::EffectOf(s).kind, meta::convert::Kind::G);
}

TEST(MetaStudy, ProblemsNameTheirColumn) {
  struct Row {
    const char* name;
    Study study;
    // Empty when the problem belongs to no single column, as for a study with no figures at all.
    std::optional<Column> column;
    const char* message;
  };
  // A study holding only vi. This is the case of a variance with no effect to go with it.
  Study noG = YiVi(0, 0.1);
  noG[Column::Yi].reset();
  // 1e-310 is subnormal, so 1/vi exceeds the largest double. Means 2e300 apart over a pooled SD of
  // 1e-300 give a ratio near 2e600. g or d = 1e200 has a square of 1e400, needed for the variance.
  // Each of these overflows, and each is named in its own column.
  const Row rows[] = {
      {"nothing", Study{}, std::nullopt,
       "studiet mangler tal: angiv m1, sd1, n1, m2, sd2 og n2; t, n1 og n2; d eller g med n1 "
       "og n2; eller yi og vi"},
      {"t without n2",
       [] {
         // The lambda builds a complete t row and then drops n2. The missing size is then the only
         // fault and is reported in N2.
         Study s = WithSizes(Column::T, 2, 10, 10);
         s[Column::N2].reset();
         return s;
       }(),
       Column::N2, "t kræver også n2 (kolonnerne t, n1, n2)"},
      {"vi zero", YiVi(0.3, 0), Column::Vi, "vi skal være større end 0"},
      {"vi negative", YiVi(0.3, -1), Column::Vi, "vi skal være større end 0"},
      {"vi whose inverse overflows", YiVi(0.3, 1e-310), Column::Vi,
       "vi er for lille til at regne med"},
      {"vi without an effect", noG, Column::Vi, "vi kræver yi eller g"},
      {"fractional size", WithSizes(Column::D, 0.5, 10.5, 10), Column::N1,
       "n1 skal være et helt tal"},
      {"size 0", WithSizes(Column::D, 0.5, 10, 0), Column::N2, "n2 skal være mindst 1"},
      {"ten billion", WithSizes(Column::D, 0.5, 1e10, 10), Column::N1,
       "n1 må højst være 10⁹ (en milliard)"},
      // An SD needs two observations; d or t with one observation in a group
      // does not.
      {"one observation with an SD", Means(20.1, 5.6, 1, 18.5, 5.0, 28), Column::N1,
       "n1 skal være mindst 2, når gruppen er givet ved middelværdi og standardafvigelse: en "
       "standardafvigelse kræver mindst 2 observationer"},
      {"one degree of freedom", WithSizes(Column::D, 0.5, 2, 1), Column::N2,
       "n1 + n2 skal være mindst 4"},
      {"negative sd", Means(1, -1, 10, 0, 1, 10), Column::Sd1, "sd1 må ikke være negativ"},
      {"both sds 0", Means(1, 0, 10, 0, 0, 10), Column::Sd2,
       "sd1 og sd2 er begge 0, så den samlede standardafvigelse er 0; mindst én skal være "
       "større end 0"},
      {"means too far apart for their SDs", Means(1e300, 1e-300, 10, -1e300, 1e-300, 10),
       Column::M1,
       "forskellen mellem m1 og m2 er for stor i forhold til standardafvigelserne til at regne "
       "med"},
      {"infinite", YiVi(INFINITY, 0.1), Column::Yi, "yi er ikke et endeligt tal"},
      {"g beyond the double range", WithSizes(Column::G, 1e200, 10, 10), Column::G,
       "g er for stor til at regne med"},
      {"d beyond the double range", WithSizes(Column::D, 1e200, 10, 10), Column::D,
       "d er for stor til at regne med"},
  };
  // Every row must yield no effect and exactly the expected column. The message is compared only
  // where the row gives one.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const meta::Outcome o = meta::EffectOf(row.study);
    EXPECT_FALSE(o.effect);
    EXPECT_EQ(o.problem.column, row.column);
    if (row.message) {
      EXPECT_EQ(o.problem.message, row.message);
    }
  }
}

// An SD of 47e200 squares to infinity, and 47e-200 squares to 0. The expected g and variance can
// still be met only if the conversion never forms those squares directly.
TEST(MetaStudy, SdsBeyondTheRangeOfTheirSquares) {
  // g depends only on the ratio of the mean difference to the SDs: dat.
  // normand1999's first study in units of 1e200 and 1e-200 (whose squares
  // overflow and vanish) gives its g.
  for (const double unit : {1e200, 1e-200}) {
    SCOPED_TRACE(unit);
    const auto e =
        meta::EffectOf(Means(55 * unit, 47 * unit, 155, 75 * unit, 64 * unit, 156)).effect;
    ASSERT_TRUE(e);
    ExpectClose("g", e->g, -0.35516964094010689);
    ExpectClose("var", e->var, 0.013064675541529683);
  }
}

// Expected output of one Pool call. Weights are percentages of the total, so the three homogeneous
// fixed weights, for example, sum to 100: 20 / 49.17 = 40.68 %.
struct PoolCase {
  const char* name;
  std::vector<Effect> effects;
  meta::Options options;
  // Six values in the order ExpectEstimate reads them by index. A shorter vector would be read
  // past its end.
  std::vector<double> fixed;   // est, se, ci_low, ci_high, z, p
  std::vector<double> random;  // the same
  double piLow, piHigh, tau2, tau, i2, h2, q;
  // Q's degrees of freedom, the number of studies less one: 8 for the nine studies.
  int qDf;
  double qP;
  std::vector<double> weightFixed, weightRandom;
};

// Compares each field of an Estimate with one entry of x, labelling each with its field name.
void ExpectEstimate(const std::string& what, const meta::Estimate& e,
                    const std::vector<double>& x) {
  ExpectClose(what + " est", e.est, x[0]);
  ExpectClose(what + " se", e.se, x[1]);
  ExpectClose(what + " ci_low", e.ciLow, x[2]);
  ExpectClose(what + " ci_high", e.ciHigh, x[3]);
  ExpectClose(what + " z", e.z, x[4]);
  ExpectClose(what + " p", e.p, x[5]);
}

// Each case pools one effect set with one method and Knapp-Hartung choice, then checks every
// summary figure and each study's two weights.
TEST(MetaPool, AgreesWithMetafor) {
  // R 4.2.2, metafor 3.8.1, yi and vi from escalc as above:
  //   fe <- rma(yi, vi, method = "FE")
  //   r <- rma(yi, vi, method = M, test = "z" or "knha",
  //            control = list(threshold = 1e-12, maxiter = 1000))
  //   p <- predict(r)
  // fixed: fe$b, fe$se, fe$ci.lb, fe$ci.ub, fe$zval, fe$pval; random the same
  // of r; then p$pi.lb, p$pi.ub, r$tau2, sqrt(r$tau2), r$I2, r$H2, r$QE,
  // r$k - 1, r$QEp; weights(fe), weights(r). (metafor's default threshold
  // 1e-5 gives dat.normand1999's REML tau^2 as 0.790842921, 1e-8 from these.)
  const PoolCase cases[] = {
      {"normand1999, REML",
       Normand(),
       {meta::Method::REML, false},
       {-0.41061141942098134, 0.061602751535678645, -0.53135059377948102, -0.28987224506248171,
        -6.6654720639088065, 2.6381599063615513e-11},
       {-0.53710825843296062, 0.308661490278691, -1.142073662793655, 0.067857145927733731,
        -1.7401207320939345, 0.081837820577363607},
       -2.3820943362353564,
       1.3078778193694354,
       0.79084291375077831,
       0.88929349134623625,
       95.494937073421127,
       22.197248213786786,
       123.72927435971823,
       8,
       5.6225132320430431e-23,
       {29.047020606852598, 5.8864047683217784, 8.2836153444084815, 2.3626898826880369,
        1.8472659475944957, 10.281334037185959, 6.29679770537932, 25.532457696068704,
        10.462414011500629},
       {11.851102894168688, 11.138852136927916, 11.387240002701141, 10.013227095877133,
        9.5628015938162054, 11.509696721458374, 11.193842294149109, 11.824650832534426,
        11.518586428367017}},
      {"t, REML",
       TValues(),
       {meta::Method::REML, false},
       {0.35233902609508505, 0.1098254334366404, 0.13708513197276886, 0.56759292021740126,
        3.2081733262482741, 0.0013358096732258449},
       {0.38685946942554944, 0.18341091708286864, 0.027380677571664791, 0.74633826127943403,
        2.10924995948174, 0.034923011634260502},
       -0.3708387283315861,
       1.1445576671826849,
       0.11581057558005943,
       0.34030952907619177,
       60.008881374210354,
       2.5005552091636565,
       11.683979206186891,
       5,
       0.039384189009664422,
       {11.275266725160344, 9.667845843125491, 22.478339891050013, 6.6425179359009947,
        34.162771003115367, 15.773258601647797},
       {15.099579920069917, 13.983228637166652, 19.849927549221238, 11.311496013235788,
        22.260620684657116, 17.495147195649285}},
      {"yivi, REML",
       Direct(),
       {meta::Method::REML, false},
       {0.20673188627331093, 0.077802279797376209, 0.054242219955345339, 0.35922155259127653,
        2.6571443254839267, 0.0078805697477589594},
       {0.26852494300063717, 0.16566942826338496, -0.056181169734939418, 0.59323105573621371,
        1.6208478885659592, 0.10505026519670659},
       -0.5318082474877972,
       1.0688581334890717,
       0.13929581992834147,
       0.37322355221548048,
       75.70343932943851,
       4.1158088733589073,
       30.388240599205137,
       6,
       3.3160037199751974e-05,
       {15.132986854173037, 6.7257719351880159, 30.265973708346074, 5.5029043106083764,
        12.106389483338429, 20.177315805564046, 10.088657902782023},
       {15.307863547564157, 11.969847278373532, 17.229805197313706, 11.009554620292526,
        14.499189401808637, 16.212071551875404, 13.771668402772036}},
      {"homogeneous, REML",
       Homogeneous(),
       {meta::Method::REML, false},
       {0.21949152542372879, 0.14261480656245851, -0.06002835910083637, 0.49901140994829396,
        1.5390514541531979, 0.1237917352076337},
       {0.21949152542372879, 0.14261480656245851, -0.06002835910083637, 0.49901140994829396,
        1.5390514541531979, 0.1237917352076337},
       -0.06002835910083637,
       0.49901140994829396,
       0,
       0,
       0,
       1,
       0.019237288135593212,
       2,
       0.99042746712823326,
       {40.677966101694913, 25.423728813559322, 33.898305084745758},
       {40.677966101694913, 25.423728813559322, 33.898305084745758}},
      {"normand1999, REML, Knapp-Hartung",
       Normand(),
       {meta::Method::REML, true},
       {-0.41061141942098134, 0.061602751535678645, -0.53135059377948102, -0.28987224506248171,
        -6.6654720639088065, 2.6381599063615513e-11},
       {-0.53710825843296062, 0.3092856338565102, -1.2503222090653148, 0.17610569219939354,
        -1.736609139376148, 0.12066453219501452},
       -2.7083069988769406,
       1.6340904820110191,
       0.79084291375077831,
       0.88929349134623625,
       95.494937073421127,
       22.197248213786786,
       123.72927435971823,
       8,
       5.6225132320430431e-23,
       {29.047020606852598, 5.8864047683217784, 8.2836153444084815, 2.3626898826880369,
        1.8472659475944957, 10.281334037185959, 6.29679770537932, 25.532457696068704,
        10.462414011500629},
       {11.851102894168688, 11.138852136927916, 11.387240002701141, 10.013227095877133,
        9.5628015938162054, 11.509696721458374, 11.193842294149109, 11.824650832534426,
        11.518586428367017}},
      {"t, REML, Knapp-Hartung",
       TValues(),
       {meta::Method::REML, true},
       {0.35233902609508505, 0.1098254334366404, 0.13708513197276886, 0.56759292021740126,
        3.2081733262482741, 0.0013358096732258449},
       {0.38685946942554944, 0.20107327250807086, -0.13001583251564836, 0.90373477136674718,
        1.9239726125709786, 0.11235496913478581},
       -0.62922307387084575,
       1.4029420127219445,
       0.11581057558005943,
       0.34030952907619177,
       60.008881374210354,
       2.5005552091636565,
       11.683979206186891,
       5,
       0.039384189009664422,
       {11.275266725160344, 9.667845843125491, 22.478339891050013, 6.6425179359009947,
        34.162771003115367, 15.773258601647797},
       {15.099579920069917, 13.983228637166652, 19.849927549221238, 11.311496013235788,
        22.260620684657116, 17.495147195649285}},
      {"yivi, REML, Knapp-Hartung",
       Direct(),
       {meta::Method::REML, true},
       {0.20673188627331093, 0.077802279797376209, 0.054242219955345339, 0.35922155259127653,
        2.6571443254839267, 0.0078805697477589594},
       {0.26852494300063717, 0.15788121977720687, -0.1177964847454338, 0.65484637074670815,
        1.7008035748619406, 0.13988438316530488},
       -0.72307019543114426,
       1.2601200814324187,
       0.13929581992834147,
       0.37322355221548048,
       75.70343932943851,
       4.1158088733589073,
       30.388240599205137,
       6,
       3.3160037199751974e-05,
       {15.132986854173037, 6.7257719351880159, 30.265973708346074, 5.5029043106083764,
        12.106389483338429, 20.177315805564046, 10.088657902782023},
       {15.307863547564157, 11.969847278373532, 17.229805197313706, 11.009554620292526,
        14.499189401808637, 16.212071551875404, 13.771668402772036}},
      {"normand1999, DL",
       Normand(),
       {meta::Method::DL, false},
       {-0.41061141942098134, 0.061602751535678645, -0.53135059377948102, -0.28987224506248171,
        -6.6654720639088065, 2.6381599063615513e-11},
       {-0.53073731061597662, 0.2592186056768585, -1.0387964418653093, -0.022678179366643958,
        -2.0474506805950221, 0.040613854610900675},
       -2.0576343689189769,
       0.99615974768702353,
       0.53971437482021489,
       0.73465255381044914,
       93.534270655510682,
       15.466159294964779,
       123.72927435971823,
       8,
       5.6225132320430431e-23,
       {29.047020606852598, 5.8864047683217784, 8.2836153444084815, 2.3626898826880369,
        1.8472659475944957, 10.281334037185959, 6.29679770537932, 25.532457696068704,
        10.462414011500629},
       {12.155722161518604, 11.121507494098861, 11.475874659629298, 9.594631532242893,
        9.017579970811207, 11.653031339107763, 11.199392890533145, 12.116304040682298,
        11.665955911375935}},
      {"t, DL",
       TValues(),
       {meta::Method::DL, false},
       {0.35233902609508505, 0.1098254334366404, 0.13708513197276886, 0.56759292021740126,
        3.2081733262482741, 0.0013358096732258449},
       {0.38492381266037679, 0.17727044698201516, 0.037480121052309967, 0.73236750426844366,
        2.1713930280743803, 0.029901475480535091},
       -0.33413642927036835,
       1.1039840545911219,
       0.10317187589053632,
       0.32120379183710818,
       57.206359992900325,
       2.3367958412373779,
       11.683979206186891,
       5,
       0.039384189009664422,
       {11.275266725160344, 9.667845843125491, 22.478339891050013, 6.6425179359009947,
        34.162771003115367, 15.773258601647797},
       {14.953794386231245, 13.786918041187665, 20.037403273954631, 11.035774831873519,
        22.692962941118754, 17.493146525634184}},
      {"yivi, DL",
       Direct(),
       {meta::Method::DL, false},
       {0.20673188627331093, 0.077802279797376209, 0.054242219955345339, 0.35922155259127653,
        2.6571443254839267, 0.0078805697477589594},
       {0.27193095349770263, 0.18333388042702875, -0.087396849285246436, 0.63125875628065176,
        1.4832553200985545, 0.13800658834714896},
       -0.63756140350960711,
       1.1814233105050125,
       0.18171739179954441,
       0.42628322955465231,
       80.255520287815074,
       5.0647067665341892,
       30.388240599205137,
       6,
       3.3160037199751974e-05,
       {15.132986854173037, 6.7257719351880159, 30.265973708346074, 5.5029043106083764,
        12.106389483338429, 20.177315805564046, 10.088657902782023},
       {15.159528731431312, 12.369952283815655, 16.662575007827357, 11.521874477586277,
        14.505303832139093, 15.875555346088674, 13.905210321111625}},
      {"homogeneous, DL",
       Homogeneous(),
       {meta::Method::DL, false},
       {0.21949152542372879, 0.14261480656245851, -0.06002835910083637, 0.49901140994829396,
        1.5390514541531979, 0.1237917352076337},
       {0.21949152542372879, 0.14261480656245851, -0.06002835910083637, 0.49901140994829396,
        1.5390514541531979, 0.1237917352076337},
       -0.06002835910083637,
       0.49901140994829396,
       0,
       0,
       0,
       1,
       0.019237288135593212,
       2,
       0.99042746712823326,
       {40.677966101694913, 25.423728813559322, 33.898305084745758},
       {40.677966101694913, 25.423728813559322, 33.898305084745758}},
      {"normand1999, DL, Knapp-Hartung",
       Normand(),
       {meta::Method::DL, true},
       {-0.41061141942098134, 0.061602751535678645, -0.53135059377948102, -0.28987224506248171,
        -6.6654720639088065, 2.6381599063615513e-11},
       {-0.53073731061597662, 0.30865825528106167, -1.242504523659008, 0.18102990242705475,
        -1.7194981878346056, 0.12383981554034343},
       -2.3682974995702581,
       1.3068228783383047,
       0.53971437482021489,
       0.73465255381044914,
       93.534270655510682,
       15.466159294964779,
       123.72927435971823,
       8,
       5.6225132320430431e-23,
       {29.047020606852598, 5.8864047683217784, 8.2836153444084815, 2.3626898826880369,
        1.8472659475944957, 10.281334037185959, 6.29679770537932, 25.532457696068704,
        10.462414011500629},
       {12.155722161518604, 11.121507494098861, 11.475874659629298, 9.594631532242893,
        9.017579970811207, 11.653031339107763, 11.199392890533145, 12.116304040682298,
        11.665955911375935}},
      {"t, DL, Knapp-Hartung",
       TValues(),
       {meta::Method::DL, true},
       {0.35233902609508505, 0.1098254334366404, 0.13708513197276886, 0.56759292021740126,
        3.2081733262482741, 0.0013358096732258449},
       {0.38492381266037679, 0.19956533725443426, -0.1280752183085071, 0.89792284362926067,
        1.9288109746715243, 0.11166031106155064},
       -0.58714435018219513,
       1.3569919755029487,
       0.10317187589053632,
       0.32120379183710818,
       57.206359992900325,
       2.3367958412373779,
       11.683979206186891,
       5,
       0.039384189009664422,
       {11.275266725160344, 9.667845843125491, 22.478339891050013, 6.6425179359009947,
        34.162771003115367, 15.773258601647797},
       {14.953794386231245, 13.786918041187665, 20.037403273954631, 11.035774831873519,
        22.692962941118754, 17.493146525634184}},
      {"yivi, DL, Knapp-Hartung",
       Direct(),
       {meta::Method::DL, true},
       {0.20673188627331093, 0.077802279797376209, 0.054242219955345339, 0.35922155259127653,
        2.6571443254839267, 0.0078805697477589594},
       {0.27193095349770263, 0.15679106362358283, -0.11172295823646711, 0.65558486523187232,
        1.7343523745112326, 0.13354904028370743},
       -0.83946500047266515,
       1.3833269074680703,
       0.18171739179954441,
       0.42628322955465231,
       80.255520287815074,
       5.0647067665341892,
       30.388240599205137,
       6,
       3.3160037199751974e-05,
       {15.132986854173037, 6.7257719351880159, 30.265973708346074, 5.5029043106083764,
        12.106389483338429, 20.177315805564046, 10.088657902782023},
       {15.159528731431312, 12.369952283815655, 16.662575007827357, 11.521874477586277,
        14.505303832139093, 15.875555346088674, 13.905210321111625}},
  };
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    const meta::Result r = meta::Pool(c.effects, c.options);
    // pooled() must hold, and notPooled is printed when it does not.
    ASSERT_TRUE(r.pooled()) << r.notPooled;
    // An empty notConverged means the tau^2 iteration ended within its bound.
    ASSERT_TRUE(r.notConverged.empty()) << r.notConverged;
    ExpectEstimate("fe", r.fixed, c.fixed);
    ExpectEstimate("re", r.random, c.random);
    ExpectClose("pi_low", r.piLow, c.piLow);
    ExpectClose("pi_high", r.piHigh, c.piHigh);
    ExpectClose("tau2", r.tau2, c.tau2);
    ExpectClose("tau", r.tau, c.tau);
    ExpectClose("I2", r.i2, c.i2);
    ExpectClose("H2", r.h2, c.h2);
    ExpectClose("Q", r.q, c.q);
    EXPECT_EQ(r.qDf, c.qDf);
    ExpectClose("Q_p", r.qP, c.qP);
    // The per-study results keep one entry per input effect, in input order. That lets weights be
    // matched by index.
    ASSERT_EQ(r.studies.size(), c.weightFixed.size());
    for (std::size_t i = 0; i < r.studies.size(); ++i) {
      ExpectClose("w_fe #" + std::to_string(i + 1), r.studies[i].weightFixed, c.weightFixed[i]);
      ExpectClose("w_re #" + std::to_string(i + 1), r.studies[i].weightRandom, c.weightRandom[i]);
    }
  }
}

TEST(MetaPool, TheIssuesOrientation) {
  // dat.normand1999 by DL: -0.5307 [-1.0388, -0.0227], tau^2 0.5397, I^2
  // 93.53 %, Q(8) 123.73.
  const meta::Result r = meta::Pool(Normand(), {meta::Method::DL, false});
  // Tolerances of half a unit in the last printed digit check the rounded figures as they would be
  // shown.
  EXPECT_NEAR(r.random.est, -0.5307, 5e-5);
  EXPECT_NEAR(r.random.ciLow, -1.0388, 5e-5);
  EXPECT_NEAR(r.random.ciHigh, -0.0227, 5e-5);
  EXPECT_NEAR(r.tau2, 0.5397, 5e-5);
  EXPECT_NEAR(r.i2, 93.53, 5e-3);
  EXPECT_NEAR(r.q, 123.73, 5e-3);
  EXPECT_EQ(r.qDf, 8);
}

TEST(MetaPool, StudyIntervals) {
  // R: summary(escalc(...)) of dat.normand1999's first study, ci.lb and
  // ci.ub (yi -/+ qnorm(0.975) sqrt(vi)).
  const meta::Result r = meta::Pool(Normand());
  ExpectClose("ci_low", r.studies[0].ciLow, -0.57919511515791988);
  ExpectClose("ci_high", r.studies[0].ciHigh, -0.13114416672229393);
}

TEST(MetaPool, FewerThanTwoStudiesKeepTheirOwnFigures) {
  // With no effects there is a message and no per-study entries.
  const meta::Result none = meta::Pool({});
  EXPECT_EQ(none.notPooled, "Der er ingen studier at samle.");
  EXPECT_TRUE(none.studies.empty());
  // Given::Direct marks the effect as given as yi and vi.
  const std::vector<Effect> one = {{0.5, 0.1, meta::Given::Direct}};
  // A single study is not pooled but keeps its own figures. Its fixed weight is all of the total,
  // 100 %.
  const meta::Result r = meta::Pool(one);
  EXPECT_FALSE(r.pooled());
  EXPECT_EQ(r.notPooled, "Der skal mindst to studier til en metaanalyse; der er ét.");
  ASSERT_EQ(r.studies.size(), 1u);
  EXPECT_EQ(r.studies[0].g, 0.5);
  EXPECT_EQ(r.studies[0].weightFixed, 100);
}

TEST(MetaPool, RemlSaysWhenItDoesNotConverge) {
  meta::Options options;
  // A bound of one iteration is too few for REML on these data.
  options.maxIterations = 1;
  const meta::Result r = meta::Pool(Normand(), options);
  // The result still counts as pooled. Only the figures that need tau^2 are NaN, while the
  // non-convergence message names the step count.
  EXPECT_TRUE(r.pooled());
  EXPECT_EQ(r.notConverged,
            "REML-estimatet af τ² konvergerede ikke efter 1 trin; vælg DerSimonian–Laird i "
            "stedet.");
  EXPECT_TRUE(std::isnan(r.random.est));
  EXPECT_TRUE(std::isnan(r.tau2));
  // What does not depend on tau^2 stands.
  ExpectClose("fe est", r.fixed.est, -0.41061141942098134);
  ExpectClose("Q", r.q, 123.72927435971823);
  // Within the bound it converges in a few steps.
  const meta::Result full = meta::Pool(Normand());
  EXPECT_TRUE(full.notConverged.empty());
  EXPECT_LT(full.iterations, 30);
}

TEST(MetaPool, FiguresBeyondTheDoubleRangeAreNotPooled) {
  // Each weight 1/1e-300 = 1e300, times an effect of 1e300, exceeds the double range. Both methods
  // must refuse rather than return infinities.
  const std::vector<Effect> tiny = {{1e300, 1e-300, meta::Given::Direct},
                                    {-1e300, 1e-300, meta::Given::Direct}};
  for (const meta::Method m : {meta::Method::REML, meta::Method::DL}) {
    const meta::Result r = meta::Pool(tiny, {m, true});
    EXPECT_EQ(r.notPooled, "Studiernes tal er for store eller for små til at samle.");
  }
}

TEST(MetaPool, IdenticalStudies) {
  // All effects equal: Q = 0, tau^2 = 0, and Knapp-Hartung's scale 0 gives a
  // zero-width interval rather than a failure. metafor 3.8.1, rma(rep(0.3,
  // 4), rep(0.05, 4), method = "REML" and "DL", test = "knha"): b 0.3, se 0,
  // ci [0.3, 0.3], zval Inf, pval 0, tau2 0, I2 0, H2 1, pi [0.3, 0.3]; with
  // all effects 0, zval and pval NaN (tests/data/meta/boundary.R).
  const std::vector<Effect> same(4, Effect{0.3, 0.05, meta::Given::Direct});
  for (const meta::Method m : {meta::Method::REML, meta::Method::DL}) {
    for (const bool knha : {false, true}) {
      SCOPED_TRACE(knha);
      const meta::Result r = meta::Pool(same, {m, knha});
      ASSERT_TRUE(r.pooled()) << r.notPooled;
      EXPECT_EQ(r.tau2, 0);
      EXPECT_EQ(r.i2, 0);
      EXPECT_EQ(r.h2, 1);
      ExpectClose("re est", r.random.est, 0.3);
      if (knha) {
        EXPECT_EQ(r.random.se, 0);
        EXPECT_EQ(r.random.ciLow, r.random.est);
        EXPECT_EQ(r.random.ciHigh, r.random.est);
        // A positive estimate over SE 0 gives +infinity and p 0, not a failure.
        EXPECT_EQ(r.random.z, INFINITY);
        EXPECT_EQ(r.random.p, 0);
        EXPECT_EQ(r.piLow, r.random.est);
      } else {
        ExpectClose("re se", r.random.se, std::sqrt(0.05 / 4));
      }
    }
  }
  // With every effect 0 as well, z is 0/0, so z and p are NaN.
  const std::vector<Effect> zero(3, Effect{0, 0.05, meta::Given::Direct});
  const meta::Result r = meta::Pool(zero, {meta::Method::REML, true});
  ASSERT_TRUE(r.pooled());
  EXPECT_TRUE(std::isnan(r.random.z));
  EXPECT_TRUE(std::isnan(r.random.p));
}

TEST(MetaPool, TauSquaredAtTheBoundaryIsAnExactZero) {
  // REML's steps halve towards 0 without reaching it; where the likelihood
  // is at least as high at tau^2 = 0, tau^2 is 0 and so are I^2 (H^2 1).
  // metafor 3.8.1 (threshold 1e-12) stops at tau^2 6.7e-15 with logLik(0) >
  // logLik there (tests/data/meta/boundary.R); b 0.009950249 (the fixed
  // effect).
  const std::vector<Effect> effects = {{0, 0.01, meta::Given::Direct},
                                       {0.02, 0.01, meta::Given::Direct},
                                       {1.5, 2, meta::Given::Direct},
                                       {-1.5, 2, meta::Given::Direct}};
  const meta::Result r = meta::Pool(effects);
  ASSERT_TRUE(r.notConverged.empty());
  EXPECT_EQ(r.tau2, 0);
  EXPECT_EQ(r.tau, 0);
  EXPECT_EQ(r.i2, 0);
  EXPECT_EQ(r.h2, 1);
  EXPECT_EQ(r.random.est, r.fixed.est);
  ExpectClose("re est", r.random.est, 0.009950249);
  // The formatter uses the given decimal comma, with one decimal for I², two for H² and four for
  // tau². An exact 0 therefore prints as 0,0000.
  EXPECT_NE(meta::HeterogeneityText(r, ',').find("I² = 0,0 %; H² = 1,00; τ² = 0,0000"),
            std::string::npos);
}

TEST(MetaPool, VariancesFarFromOne) {
  // tau^2 scales with the variances: dat.normand1999 with yi * 1e-60 and vi *
  // 1e-120, whose cubed weights overflow, gives metafor's figures of the
  // data as they are, scaled (metafor 3.8.1, threshold 1e-12: tau2
  // 0.79084291375077831, I2 95.494937073421127, b -0.53710825843296062; on
  // the scaled data its absolute threshold stops it after one step, at
  // tau2 7.909039e-121; tests/data/meta/boundary.R).
  std::vector<Effect> tiny = Normand();
  // Variances near 1e-120 give weights near 1e120, whose cubes pass 1e360. Effects scaled by 1e-60
  // keep each yi²/vi unchanged. tau^2 should scale by 1e-120, the estimate by 1e-60, and I² not at
  // all.
  for (Effect& e : tiny) {
    e.g *= 1e-60;
    e.var *= 1e-120;
  }
  const meta::Result r = meta::Pool(tiny);
  ASSERT_TRUE(r.notConverged.empty()) << r.notConverged;
  ExpectClose("tau2", r.tau2, 0.79084291375077831e-120);
  ExpectClose("I2", r.i2, 95.49493707342112714);
  ExpectClose("re est", r.random.est, -0.53710825843296062e-60);
}

// The first three studies of dat.normand1999, as each form of file writes
// them, with one bad row.
struct FileCase {
  const char* name;
  std::string bytes;
  int badLine;
  // 1-based column, or 0 when the problem belongs to the whole row, as for too few fields.
  int badColumn;
  const char* problem;
};

TEST(MetaCsv, EachFormAndEncodingKeepsTheGoodRows) {
  // All three files hold the same three studies, written differently. The Umeå row's 1,6e1 and
  // 27,0 must still read as 16 and 27, the values of study index 7.
  const FileCase cases[] = {
      {"Danish, Windows-1252",
       "study;n1;m1;sd1;n2;m2;sd2\r\n"
       "Edinburgh;155;55;47;156;75;64\r\n"
       "Orpington-Mild;31;27;7;32;29;4\r\n"
       "Ume\xE5;110;21;1,6e1;183;31;27,0\r\n"
       "D\xE5rlig;10;x;1;10;2;1\r\n",
       5, 3, "Linje 5 (Dårlig), kolonne 3 (m1): 'x' er ikke et tal"},
      {"international, UTF-8 with BOM",
       "\xEF\xBB\xBFstudy,n1,m1,sd1,n2,m2,sd2\n"
       "Edinburgh,155,55,47,156,75,64\n"
       "\"Orpington-Mild\",31,27,7,32,29,4\n"
       "Bad,10,1,-1,10,2,1\n"
       "Ume\xC3\xA5,110,21,16,183,31,27\n",
       4, 4, "Linje 4 (Bad), kolonne 4 (sd1): sd1 må ikke være negativ"},
      {"tab-separated, UTF-8, decimal commas",
       "study\tn1\tm1\tsd1\tn2\tm2\tsd2\tnote\n"
       "Edinburgh\t155\t55,0\t47\t156\t75,0\t64\tfirst, a comma\n"
       "\n"
       "Orpington-Mild\t31\t27\t7\t32\t29\t4\n"
       "Short\t10\t1\t1\n"
       "Ume\xC3\xA5\t110\t21\t16\t183\t31\t27\n",
       5, 0, "Linje 5 (Short): means kræver også m2 (kolonnerne m1, sd1, n1, m2, sd2, n2)"},
  };
  const std::vector<Study> normand = NormandStudies();
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const meta::ReadResult r = meta::ReadTable(c.bytes);
    // A bad row gives exactly one problem. The rows around it are read unchanged.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].line, c.badLine);
    EXPECT_EQ(r.problems[0].column, c.badColumn);
    EXPECT_EQ(meta::Describe(r.problems[0]), c.problem);
    // The bad row is kept in its place, for the table to show and mend.
    ASSERT_EQ(r.studies.size(), 4u);
    std::vector<Study> good;
    for (const Study& s : r.studies) {
      // Good rows are told from the bad one only by whether EffectOf gives an effect.
      if (meta::EffectOf(s).effect) good.push_back(s);
    }
    ASSERT_EQ(good.size(), 3u);
    EXPECT_EQ(good[0].label, "Edinburgh");
    EXPECT_EQ(good[1].label, "Orpington-Mild");
    EXPECT_EQ(good[2].label, "Ume\xC3\xA5");
    for (int i = 0; i < 3; ++i) {
      // The third good row is Umeå, the eighth study of NormandStudies, hence index 7.
      const Study& expected = normand[i == 2 ? 7 : static_cast<std::size_t>(i)];
      // Labels are checked above. NormandStudies carries no labels, so only the values are
      // compared here.
      EXPECT_EQ(good[i].values, expected.values) << i;
    }
  }
}

TEST(MetaCsv, RowsThatCannotBeRead) {
  struct Row {
    const char* name;
    std::string text;
    const char* problem;
  };
  const Row rows[] = {
      {"no header", "1;2;3\n",
       "Linje 1: første linje skal være en overskrift med kolonnenavne som "
       "study, m1, sd1, n1, m2, sd2, n2, t, d, g, yi og vi"},
      {"more fields than the header", "study,yi,vi\nA,0.1,0.2,0.3\n",
       "Linje 2 (A), kolonne 4: rækken har flere felter end overskriften (3); '0.3' hører ikke "
       "til nogen kolonne"},
      {"an open quote", "study;yi;vi\r\n\"A;0,1;0,2\r\n",
       "Linje 2 (\"A;0,1;0,2), kolonne 1 (study): anførselstegnene er ikke afsluttet rigtigt"},
      {"CR line ends", "study;yi;vi\r\rA;0,1;0\r",
       "Linje 3 (A), kolonne 3 (vi): vi skal være større end 0"},
      {"not finite", "study\tyi\tvi\nA\t1e999\t1\n",
       "Linje 2 (A), kolonne 2 (yi): '1e999' er ikke et tal"},
      {"no label", "yi;vi\n0,1;x\n", "Linje 2 (Studie 1), kolonne 2 (vi): 'x' er ikke et tal"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const meta::ReadResult r = meta::ReadTable(row.text);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(meta::Describe(r.problems[0]), row.problem);
    // The bad row is kept; a text without a header row is no table.
    EXPECT_EQ(r.studies.size(), r.problems[0].study.empty() ? 0u : 1u);
    // Each kept row must stay out of the analysis until mended.
    for (const Study& s : r.studies) EXPECT_FALSE(meta::EffectOf(s).effect);
  }
}

TEST(MetaCsv, ASeparatorOfTheOtherKindIsRefused) {
  // A Danish spreadsheet writes thousands with a point: in a file with
  // decimal commas "1.234" is 1234 written so, never 1,234. Likewise a comma
  // in a file with decimal points.
  const char* comma =
      " er ikke et tal: decimaltegnet er komma, og et punktum (fx som tusindtalsseparator) kan "
      "ikke læses";
  const char* point =
      " er ikke et tal: decimaltegnet er punktum, og et komma (fx som tusindtalsseparator) kan "
      "ikke læses";
  struct Row {
    const char* name;
    std::string text;
    std::string problem;
  };
  // The separator sets the decimal sign: semicolons go with commas, and commas with points. With
  // tabs, any comma elsewhere in the file makes the comma the decimal sign, so 1.234 is refused
  // even though B's 0,5 is fine.
  const Row rows[] = {
      {"semicolons", "study;m1;sd1;n1;m2;sd2;n2\nA;1.234;210;30;1.180;205;31\n",
       std::string("Linje 2 (A), kolonne 2 (m1): '1.234'") + comma},
      {"semicolons, both signs", "study;yi;vi\nA;1.234,5;0,1\n",
       std::string("Linje 2 (A), kolonne 2 (yi): '1.234,5'") + comma},
      {"commas", "study,yi,vi\nA,\"1,234\",0.2\n",
       std::string("Linje 2 (A), kolonne 2 (yi): '1,234'") + point},
      {"tabs with decimal commas elsewhere", "study\tyi\tvi\nA\t1.234\t0,1\nB\t0,5\t0,1\n",
       std::string("Linje 2 (A), kolonne 2 (yi): '1.234'") + comma},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const meta::ReadResult r = meta::ReadTable(row.text);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(meta::Describe(r.problems[0]), row.problem);
  }
  // Between tabs without any comma the point is the decimal sign.
  const meta::ReadResult tabs = meta::ReadTable("study\tyi\tvi\nA\t1.5\t0.1\n");
  ASSERT_TRUE(tabs.problems.empty());
  EXPECT_EQ(tabs.studies[0][Column::Yi], 1.5);
  // The table says the same of a typed cell.
  meta::Table table;
  table.Append({YiVi(0.1, 0.1)});
  // Cell indexes are Column values plus one. SetCell returns the problem text for a refused value,
  // and the same separator rule applies with ',' as the decimal sign.
  EXPECT_EQ(table.SetCell(0, 1 + static_cast<std::size_t>(Column::Yi), "1.234", ','),
            std::string("yi: '1.234'") + comma);
}

TEST(MetaCsv, ABadRowStaysInTheTableUntilMended) {
  meta::Table table;
  meta::ReadResult read =
      meta::ReadTable("study;yi;vi\nA;0,1;0,02\nB;abc;0,03\nC;0,3;0,04\n;0,2;-1\nE;0,5;0,05;9\n");
  ASSERT_EQ(read.problems.size(), 3u);
  table.Append(std::move(read.studies));
  ASSERT_EQ(table.size(), 5u);
  // The text that is no number stays in its cell.
  const std::size_t yi = 1 + static_cast<std::size_t>(Column::Yi);
  const std::size_t vi = 1 + static_cast<std::size_t>(Column::Vi);
  EXPECT_EQ(table.CellText(1, yi, ','), "abc");
  // Analyse pools only the rows that give an effect. a.labels holds the labels of the pooled ones,
  // so here only A and C.
  meta::Analysis a = table.Analyse();
  EXPECT_EQ(a.result.studies.size(), 2u);
  EXPECT_EQ(a.labels, (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(a.rows[1].bad());
  EXPECT_EQ(a.rows[1].problemCell, yi);
  // The problem's name is the row's label, or "Studie n" by position when the label is empty, as
  // for row index 3.
  EXPECT_EQ(a.rows[1].problem, "B, kolonne yi: 'abc' er ikke et tal");
  EXPECT_EQ(meta::ComputedTexts(a, 1, ',')[kRemark], a.rows[1].problem);
  EXPECT_EQ(a.rows[3].problem, "Studie 4, kolonne vi: vi skal være større end 0");
  EXPECT_EQ(a.rows[4].problem,
            "E: rækken har flere felter end overskriften (3); '9' hører ikke til nogen kolonne");
  // A surplus field belongs to no cell, so there is no problem cell.
  EXPECT_FALSE(a.rows[4].problemCell);
  // Saved as it stands, the bad texts too.
  EXPECT_NE(meta::WriteTable(table.studies(), ',').find("B;abc;0,03\r\n"), std::string::npos);
  // Mended cell by cell: a text that is still no number changes nothing.
  EXPECT_TRUE(table.SetCell(1, yi, "x", ','));
  EXPECT_EQ(table.CellText(1, yi, ','), "abc");
  EXPECT_EQ(table.SetCell(1, yi, "0,2", ','), std::nullopt);
  EXPECT_EQ(table.SetCell(3, vi, "0,01", ','), std::nullopt);
  // Setting vi on row E also drops its surplus field, so the row is no longer bad.
  EXPECT_EQ(table.SetCell(4, vi, "0,05", ','), std::nullopt);  // the extra field is let go
  a = table.Analyse();
  EXPECT_EQ(a.result.studies.size(), 5u);
  for (const meta::RowAnalysis& row : a.rows) EXPECT_FALSE(row.bad()) << row.problem;
}

TEST(MetaCsv, LabelsThatSpreadsheetsRunAsFormulas) {
  // Written after an apostrophe (OWASP's advice for CSV files) and read back
  // as they were; "-" before a figure also starts a formula ("-2+3+cmd|...").
  struct Row {
    std::string label, written;
  };
  // A leading =, +, @, or - followed by a character other than a space gets an apostrophe. A lone
  // "-" and "- placebo" are left alone. A label already starting with an apostrophe before a
  // formula sign gets a second one, so reading drops only the added one. The HYPERLINK label is
  // also quoted, with its quotes doubled, because it holds ';'.
  const Row rows[] = {
      {"=HYPERLINK(\"http://x\";\"y\")", "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
      {"+cmd", "'+cmd"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"-A1", "'-A1"},
      {"-2+3+cmd", "'-2+3+cmd"},
      {"'=x", "''=x"},  // an apostrophe of its own is kept
      {"'plain", "'plain"},
      {"- placebo", "- placebo"},
      {"-", "-"},
      {"Umeå", "Umeå"},
  };
  std::vector<Study> studies;
  for (const Row& row : rows) {
    studies.push_back(YiVi(0.1, 0.2));
    studies.back().label = row.label;
  }
  // A cell that is no number is guarded as well.
  studies[0].unread.push_back({Column::M1, "=1+1", "x"});
  const std::string bytes = meta::WriteTable(studies, ',');
  for (const Row& row : rows) {
    // With ',' as the decimal sign the separator is ';'. Each label begins a line after CRLF and
    // ends at its separator.
    EXPECT_NE(bytes.find("\r\n" + row.written + ";"), std::string::npos) << row.label;
  }
  EXPECT_NE(bytes.find(";'=1+1;"), std::string::npos);
  const meta::ReadResult back = meta::ReadTable(bytes);
  // Reading back yields one study per label in the same order, each label without its added
  // apostrophe.
  ASSERT_EQ(back.studies.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(back.studies[i].label, rows[i].label);
  }
  ASSERT_TRUE(back.studies[0].UnreadIn(Column::M1));
  EXPECT_EQ(back.studies[0].UnreadIn(Column::M1)->text, "=1+1");
}

// The same table in another encoding.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  // The byte order mark goes first, then each 16-bit unit as two bytes. Characters beyond 16 bits
  // already arrive as surrogate pairs from the u"" literal.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

std::string Utf32(std::u32string_view text, bool bigEndian) {
  // The marks hold zero bytes, so the length is given explicitly; the const char* constructor
  // would stop at the first zero.
  std::string out = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
  for (const char32_t c : text) {
    std::string unit;
    // Bytes come most significant first and are reversed for little endian.
    for (int shift = 24; shift >= 0; shift -= 8) unit += static_cast<char>((c >> shift) & 0xFF);
    if (!bigEndian) std::reverse(unit.begin(), unit.end());
    out += unit;
  }
  return out;
}

TEST(MetaCsv, EncodingsAreReadOrNamed) {
  // 𝔸 lies beyond 16 bits, so each encoding must handle a surrogate pair or a 4-byte sequence.
  const std::string utf8 = "study;yi;vi\r\nÆrø 𝔸;0,1;0,2\r\n";
  // The first entry and the big-endian UTF-16 entry each carry a second mark, added by hand, which
  // must be skipped like the first.
  const std::string okay[] = {
      "\xEF\xBB\xBF\xEF\xBB\xBF" + utf8,  // two byte order marks
      Utf16(u"study;yi;vi\r\nÆrø 𝔸;0,1;0,2\r\n", false),
      Utf16(u"\uFEFFstudy;yi;vi\r\nÆrø 𝔸;0,1;0,2\r\n", true),
      Utf32(U"study;yi;vi\r\nÆrø 𝔸;0,1;0,2\r\n", false),
      Utf32(U"study;yi;vi\r\nÆrø 𝔸;0,1;0,2\r\n", true),
  };
  for (const std::string& bytes : okay) {
    // The trace shows only the first eight bytes, enough to tell the encodings apart.
    SCOPED_TRACE(bytes.substr(0, 8));
    const meta::ReadResult r = meta::ReadTable(bytes);
    ASSERT_TRUE(r.problems.empty()) << meta::Describe(r.problems[0]);
    ASSERT_EQ(r.studies.size(), 1u);
    EXPECT_EQ(r.studies[0].label, "Ærø 𝔸");
    EXPECT_EQ(r.studies[0][Column::Yi], 0.1);
  }
  // One line in Windows-1252 in a UTF-8 file: read as such, and the row
  // marked until it is checked.
  const meta::ReadResult mixed =
      meta::ReadTable("study;yi;vi\nÆrø;0,1;0,2\n\xC6r\xF8 2;0,2;0,2\nC;0,3;0,2\n");
  ASSERT_EQ(mixed.studies.size(), 3u);
  EXPECT_EQ(mixed.studies[0].label, "Ærø");
  EXPECT_EQ(mixed.studies[1].label, "Ærø 2");
  ASSERT_EQ(mixed.problems.size(), 1u);
  EXPECT_EQ(meta::Describe(mixed.problems[0]),
            "Linje 3 (Ærø 2): linjen er ikke UTF-8 som resten af filen og er læst som "
            "Windows-1252; kontrollér bogstaverne og ret rækken");
  // A file that cannot be read is named as such.
  struct Bad {
    std::string bytes;
    const char* problem;
  };
  // Cutting the UTF-16 mark off leaves zero bytes in an unmarked file. An extra byte leaves a half
  // unit. A lone high surrogate at the end is an invalid code. None of these yields any study.
  const Bad bad[] = {
      {Utf16(u"study;yi;vi\r\n", false).substr(2),
       "Linje 1: filen indeholder nul-tegn, så den er ikke en tekstfil i UTF-8 eller Windows-1252 "
       "(måske UTF-16 eller UTF-32 uden byte order mark); gem den som CSV i UTF-8"},
      {Utf16(u"study;yi;vi\r\n", false) + "x",
       "Linje 1: filen er UTF-16, men er beskadiget (en afkortet eller ugyldig tegnkode)"},
      {Utf16(u"study;yi;vi\r\n\xD800", true),
       "Linje 1: filen er UTF-16, men er beskadiget (en afkortet eller ugyldig tegnkode)"},
  };
  for (const Bad& b : bad) {
    const meta::ReadResult r = meta::ReadTable(b.bytes);
    EXPECT_TRUE(r.studies.empty());
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(meta::Describe(r.problems[0]), b.problem);
  }
}

TEST(MetaCsv, TheMessageAfterReading) {
  // Row A has a bad number in yi, and row B has vi = 0, so there are two problems.
  const meta::ReadResult r = meta::ReadTable("study;yi;vi\nA;x;1\nB;0,1;0\n");
  // The limit of 1 shows only the first problem, with the rest counted on a final line. The count
  // in the lead names both rows.
  EXPECT_EQ(meta::ProblemsText("I a.csv", r.problems, 1),
            "I a.csv kunne 2 rækker ikke læses. De står markeret i tabellen og er ikke med i "
            "analysen, før de er rettet.\n\nLinje 2 (A), kolonne 2 (yi): 'x' er ikke et tal\n… og "
            "1 flere.");
  // A text with no table gets a shorter lead saying the file could not be read at all.
  EXPECT_EQ(meta::ProblemsText("I a.csv", meta::ReadTable("1;2\n").problems),
            "I a.csv kunne ikke læses.\n\nLinje 1: første linje skal være en overskrift med "
            "kolonnenavne som study, m1, sd1, n1, m2, sd2, n2, t, d, g, yi og vi");
}

TEST(MetaCsv, QuotedLabelsAndTheDetailsNames) {
  // Header names match regardless of case, and N_A, n_B and var_g name n1, n2 and vi. The quoted
  // label holds the separator and doubled quotes.
  const meta::ReadResult r = meta::ReadTable(
      "Study;N_A;n_B;g;var_g\n\"Smith; \"\"A\"\"\";20;20;0,75;0,107\n;10;12;0,2;0,19\n");
  ASSERT_TRUE(r.problems.empty()) << meta::Describe(r.problems[0]);
  ASSERT_EQ(r.studies.size(), 2u);
  EXPECT_EQ(r.studies[0].label, "Smith; \"A\"");
  EXPECT_EQ(r.studies[0][Column::N1], 20);
  EXPECT_EQ(r.studies[0][Column::Vi], 0.107);
  // LabelOf's index counts from 0, so index 1 with an empty label gives "Studie 2".
  EXPECT_EQ(meta::LabelOf(r.studies[1], 1), "Studie 2");
}

TEST(MetaCsv, PastedValueLinesOfTheDetailsWindow) {
  // Two value lines as the details window copies them, under a comma: its
  // figures, then t, df, n_A, n_B, se_g and var_g (one group: n_B empty).
  const std::vector<std::string> columns = meta::DetailsColumns();
  // Eighteen columns with g second and var_g last, as the tab-separated lines below use them.
  ASSERT_EQ(columns.size(), 18u);
  EXPECT_EQ(columns[1], "g");
  EXPECT_EQ(columns.back(), "var_g");
  // The second line's empty fields are columns the one-group case leaves blank. Its n_B is empty,
  // so only N1 is set, and EffectOf still gives an effect from the one group.
  const std::string lines =
      "0,762\t0,747\t0,11\t1,40\t0,1\t1,38\t0,33\t0,66\t0,65\t29\t38\t47\t2,41\t38\t20\t20\t0,327\t"
      "0,107\n"
      "0,5\t0,48\t\t\t\t\t\t\t\t\t\t\t2,5\t24\t25\t\t0,2\t0,0446\n";
  const meta::ReadResult r = meta::ReadPasted(lines);
  ASSERT_TRUE(r.problems.empty()) << meta::Describe(r.problems[0]);
  ASSERT_EQ(r.studies.size(), 2u);
  EXPECT_EQ(r.studies[0][Column::G], 0.747);
  EXPECT_EQ(r.studies[0][Column::Vi], 0.107);
  EXPECT_EQ(r.studies[1][Column::N1], 25);
  EXPECT_FALSE(r.studies[1][Column::N2]);
  ASSERT_TRUE(meta::EffectOf(r.studies[1]).effect);
  // Rows copied from the table itself: its own columns.
  const meta::ReadResult own = meta::ReadPasted("A;;;;;;;;;;0,3;0,1\n");
  ASSERT_EQ(own.studies.size(), 1u);
  EXPECT_EQ(own.studies[0].label, "A");
  EXPECT_EQ(own.studies[0][Column::Yi], 0.3);
  // With a header it reads as a file.
  EXPECT_EQ(meta::ReadPasted("yi\tvi\n0.3\t0.1\n").studies.size(), 1u);
}

TEST(MetaCsv, SavedInTheUsersFormAndReadBack) {
  // 1/3 needs sixteen digits to read back as the same double.
  std::vector<Study> studies = {Means(55, 47, 155, 75, 64, 156), YiVi(0.1, 1.0 / 3)};
  studies[0].label = "Edinburgh; \"1999\"";
  studies[1].label = "Umeå";
  const std::string danish = meta::WriteTable(studies, ',');
  // Columns no study uses (t, d, g here) are left out. The file starts with the UTF-8 byte order
  // mark. The empty fields of each row keep the columns aligned.
  EXPECT_EQ(danish,
            "\xEF\xBB\xBFstudy;m1;sd1;n1;m2;sd2;n2;yi;vi\r\n"
            "\"Edinburgh; \"\"1999\"\"\";55;47;155;75;64;156;;\r\n"
            "Umeå;;;;;;;0,1;0,3333333333333333\r\n");
  const std::string international = meta::WriteTable(studies, '.');
  // substr(3, …) skips the 3-byte mark. The point-decimal form uses ',' as separator.
  EXPECT_EQ(international.substr(3, 41), "study,m1,sd1,n1,m2,sd2,n2,yi,vi\r\n\"Edinbur");
  for (const std::string& bytes : {danish, international}) {
    const meta::ReadResult r = meta::ReadTable(bytes);
    ASSERT_TRUE(r.problems.empty());
    ASSERT_EQ(r.studies.size(), 2u);
    EXPECT_EQ(r.studies[0].label, studies[0].label);
    // values compare equal, so the written text must read back to the identical doubles.
    EXPECT_EQ(r.studies[0].values, studies[0].values);
    EXPECT_EQ(r.studies[1].values, studies[1].values);
  }
  EXPECT_EQ(meta::NumberText(0.1, ','), "0,1");
  // Very small numbers are written with an exponent rather than long runs of zeros.
  EXPECT_EQ(meta::NumberText(1e-20, '.'), "1e-20");
}

TEST(MetaCsv, Windows1252RoundTripsThroughUtf8) {
  // Every byte but the five the code page leaves unassigned (they come back
  // as C1 controls, which the code page has not) reads back as itself.
  std::string all;
  // Byte 0 is left out. The other 255 bytes hold the high half that alone is not valid UTF-8.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = text::Windows1252ToUtf8(all);
  EXPECT_TRUE(text::IsUtf8(utf8));
  EXPECT_FALSE(text::IsUtf8(all));
  const std::string back = text::Utf8ToWindows1252(utf8);
  ASSERT_EQ(back.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto b = static_cast<unsigned char>(all[i]);
    // Only the five unassigned bytes are exempt from the round trip. Every other byte must come
    // back unchanged.
    const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (!unassigned) {
      EXPECT_EQ(back[i], all[i]) << "byte " << int{b};
    }
  }
  EXPECT_EQ(text::Windows1252ToUtf8("\x80\xE6\xF8\xE5"), "€æøå");
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one past each match, so overlapping matches each count.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

std::vector<std::string> NormandLabels() {
  // Labels in the order of NormandStudies, one per square.
  return {"Edinburgh",        "Orpington-Mild", "Orpington-Moderate",
          "Orpington-Severe", "Montreal-Home",  "Montreal-Transfer",
          "Newcastle",        "Umeå",           "Uppsala"};
}

TEST(MetaForest, OneSquarePerStudyTwoDiamondsAndThePredictionInterval) {
  const meta::Result r = meta::Pool(Normand());
  // Fields in order: labels, result, method, Knapp-Hartung and decimal sign. The result is passed
  // by pointer and must outlive the layout and SVG made from it.
  const meta::ForestInput in{NormandLabels(), &r, meta::Method::REML, false, ','};
  const meta::ForestLayout layout = meta::LayOutForest(in);
  ASSERT_EQ(layout.squares.size(), 9u);
  ASSERT_EQ(layout.diamonds.size(), 2u);
  EXPECT_TRUE(layout.predictionInterval);
  // The axis holds every interval and 0.
  EXPECT_LE(layout.x.from, r.piLow);
  EXPECT_GE(layout.x.to, r.studies[6].ciHigh);
  EXPECT_LT(layout.x.from, 0);
  // Squares at their g, one row apart, the area following the random-effects
  // weight: Edinburgh (11.85 %) is the heaviest, Montreal-Home (9.56 %) the
  // lightest.
  const double perUnit = (layout.squares[1].x - layout.zeroX) / r.studies[1].g;
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(layout.squares[i].x - layout.zeroX, perUnit * r.studies[i].g, 1e-9) << i;
    if (i > 0) {
      EXPECT_EQ(layout.squares[i].y - layout.squares[i - 1].y, meta::kForestRowHeight);
    }
  }
  EXPECT_EQ(layout.squares[0].side, 16);
  // A side proportional to the root of the weight makes the area follow the weight. Montreal-Home:
  // 16·sqrt(9.5628/11.8511) = 16·0.898 = 14.37.
  EXPECT_NEAR(layout.squares[4].side,
              16 * std::sqrt(r.studies[4].weightRandom / r.studies[0].weightRandom), 1e-12);
  // The diamonds span their intervals, the random one below the fixed.
  const auto& fixed = layout.diamonds[0].points;
  const auto& random = layout.diamonds[1].points;
  // Points 0 and 2 are the diamond's ends on the interval, and point 1 is its upper tip at the
  // estimate.
  EXPECT_NEAR(fixed[2].x - fixed[0].x, perUnit * (r.fixed.ciHigh - r.fixed.ciLow), 1e-9);
  EXPECT_NEAR(random[1].x - layout.zeroX, perUnit * r.random.est, 1e-9);
  EXPECT_GT(random[0].y, fixed[0].y);

  const std::string svg = meta::ForestSvg(in, plot::LightPalette());
  // One rect per study plus one background. The diamonds are polygons and the prediction interval
  // the only dashed line.
  EXPECT_EQ(Count(svg, "<rect"), 9u + 1u);  // the squares and the background
  EXPECT_EQ(Count(svg, "fill=\"" + plot::LightPalette().seriesA + "\""), 9u);
  EXPECT_EQ(Count(svg, "<polygon"), 2u);
  EXPECT_EQ(Count(svg, "stroke-dasharray"), 1u);  // the prediction interval
  for (const std::string& label : NormandLabels())
    EXPECT_NE(svg.find(">" + label + "<"), std::string::npos) << label;
  // With ',' as the decimal sign, intervals use "; " between their ends. Weights are percent with
  // one decimal, and "<" is escaped as &lt; inside the SVG.
  for (const char* text :
       {"Standardiseret middelforskel (Hedges' g)", "Fast effekt", "Tilfældige effekter (REML)",
        "Prædiktionsinterval", "Vægt", "g [95 %-KI]", "-0,36 [-0,58; -0,13]", "11,9 %",
        "-0,54 [-1,14; 0,07]", "[-2,38; 1,31]",
        "Heterogenitet: Q(8) = 123,73; p &lt; 0,001; I² = 95,5 %; H² = 22,20; τ² = 0,7908; "
        "τ = 0,8893"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
  // The axis ticks.
  EXPECT_NE(svg.find(">-1<"), std::string::npos);
}

TEST(MetaForest, PointSeparatorDarkPaletteAndTheMethodsName) {
  const meta::Result r = meta::Pool(Normand(), {meta::Method::DL, true});
  const meta::ForestInput in{NormandLabels(), &r, meta::Method::DL, true, '.'};
  const std::string svg = meta::ForestSvg(in, plot::DarkPalette());
  EXPECT_NE(svg.find(plot::DarkPalette().background), std::string::npos);
  EXPECT_EQ(Count(svg, "fill=\"" + plot::DarkPalette().seriesA + "\""), 9u);
  EXPECT_NE(svg.find("Tilfældige effekter (DerSimonian–Laird, Knapp–Hartung)"), std::string::npos);
  // With '.' as the decimal sign the interval ends are separated by ", ". No comma-decimal figure
  // may appear anywhere.
  EXPECT_NE(svg.find("-0.53 [-1.24, 0.18]"), std::string::npos);
  EXPECT_EQ(svg.find("0,5"), std::string::npos);
  // The figures also as text, for a screen reader.
  EXPECT_NE(svg.find("<desc>9 studier, Hedges' g med 95 %-konfidensinterval og vægt. Edinburgh: "
                     "-0.36 [-0.58, -0.13]."),
            std::string::npos);
}

TEST(MetaForest, PooledRowsNameALevelOtherThanTheStudies95) {
  // The heading's 95 % is the studies' own; at 90 % the pooled rows say so,
  // in the picture and in its words.
  meta::Options options;
  options.level = 0.90;
  const meta::Result r = meta::Pool(Normand(), options);
  const meta::ForestInput in{NormandLabels(), &r, meta::Method::REML, false, ','};
  const std::string svg = meta::ForestSvg(in, plot::LightPalette());
  EXPECT_NE(svg.find("g [95 %-KI]"), std::string::npos);
  // Only the three pooled rows name their 90 % level. The study rows keep the 95 % of the heading.
  EXPECT_EQ(Count(svg, " (90 %)<"), 3u);  // fixed, random, prediction
  EXPECT_EQ(Count(meta::ForestDescription(in), " (90 %)."), 3u);
  const meta::Result at95 = meta::Pool(Normand());
  // At the default level, no row names its level.
  EXPECT_EQ(meta::ForestSvg({NormandLabels(), &at95, meta::Method::REML, false, ','},
                            plot::LightPalette())
                .find(" %)<"),
            std::string::npos);
}

TEST(MetaForest, SixtyStudiesKeepTheirRowsAndOneStudyIsNotPooled) {
  std::vector<Effect> effects;
  std::vector<std::string> labels;
  for (int i = 0; i < 60; ++i) {
    // Effects cycle through 13 values from -0.2 to 0.4, and variances grow from 0.02 to 0.079.
    // Only study 1's label is long.
    effects.push_back({0.05 * (i % 13) - 0.2, 0.02 + 0.001 * i, meta::Given::Direct});
    labels.push_back("Studie " + std::to_string(i + 1) +
                     (i == 0 ? " med en meget lang beskrivelse" : ""));
  }
  const meta::Result r = meta::Pool(effects);
  const meta::ForestLayout many = meta::LayOutForest({labels, &r, meta::Method::REML, false, ','});
  ASSERT_EQ(many.squares.size(), 60u);
  EXPECT_EQ(many.squares[59].y - many.squares[0].y, 59 * meta::kForestRowHeight);
  EXPECT_GT(many.height, 60 * meta::kForestRowHeight);
  // Every square stays shorter than its row, so neighbouring rows never overlap.
  for (const meta::ForestSquare& q : many.squares) EXPECT_LT(q.side, meta::kForestRowHeight);
  // A long label is cut to its column.
  const std::string manySvg =
      meta::ForestSvg({labels, &r, meta::Method::REML, false, ','}, plot::LightPalette());
  // The long label is cut to fit its column and ends with an ellipsis.
  EXPECT_NE(manySvg.find(">Studie 1 med en meget lang bes…<"), std::string::npos);

  // With one study there is nothing to pool, so the layout has no diamonds and the SVG shows the
  // not-pooled message instead.
  const meta::Result one = meta::Pool(std::vector<Effect>(effects.begin(), effects.begin() + 1));
  const meta::ForestInput in{{"Studie 1"}, &one, meta::Method::REML, false, ','};
  const meta::ForestLayout layout = meta::LayOutForest(in);
  EXPECT_EQ(layout.squares.size(), 1u);
  EXPECT_TRUE(layout.diamonds.empty());
  const std::string svg = meta::ForestSvg(in, plot::LightPalette());
  EXPECT_EQ(Count(svg, "<polygon"), 0u);
  EXPECT_NE(svg.find("Der skal mindst to studier til en metaanalyse; der er ét."),
            std::string::npos);
}

TEST(MetaTable, EditsMovesAndTheUnsavedMark) {
  meta::Table table;
  EXPECT_FALSE(table.modified());
  // Append marks the table modified, and MarkSaved clears the mark until the next change.
  table.Append({YiVi(0.1, 0.02), YiVi(0.3, 0.03)});
  EXPECT_TRUE(table.modified());
  table.MarkSaved();
  // A cell in the user's separator; a text that is no number is refused
  // and the cell stays.
  EXPECT_EQ(table.SetCell(0, 1 + static_cast<std::size_t>(Column::Yi), "0,25", ','), std::nullopt);
  EXPECT_TRUE(table.modified());
  EXPECT_EQ(table.CellText(0, 1 + static_cast<std::size_t>(Column::Yi), ','), "0,25");
  EXPECT_EQ(table.SetCell(0, 1 + static_cast<std::size_t>(Column::Vi), "abc", ','),
            "vi: 'abc' er ikke et tal");
  EXPECT_EQ(table.studies()[0][Column::Vi], 0.02);
  EXPECT_EQ(table.SetCell(1, meta::kLabelCell, "Smith 2020", ','), std::nullopt);
  // Row 1 moves up to row 0. Moving the top row up or the last row down is refused and returns
  // false.
  EXPECT_TRUE(table.Move(1, -1));
  EXPECT_FALSE(table.Move(0, -1));
  EXPECT_FALSE(table.Move(1, +1));
  EXPECT_EQ(table.studies()[0].label, "Smith 2020");
  table.Append({Study{}});
  // Each table row gets a RowAnalysis. A row without an effect has no study index, and a.labels
  // lists only pooled rows, naming an unlabelled one by position.
  const meta::Analysis a = table.Analyse();
  ASSERT_EQ(a.rows.size(), 3u);
  EXPECT_EQ(a.rows[0].study, 0u);
  EXPECT_FALSE(a.rows[2].study);
  EXPECT_NE(a.rows[2].problem.find("studiet mangler tal"), std::string::npos);
  EXPECT_EQ(a.labels, (std::vector<std::string>{"Smith 2020", "Studie 2"}));
  EXPECT_EQ(a.result.studies.size(), 2u);
  // The computed cells the views show: 0.3 -/+ 1.96 sqrt(0.03), weight
  // (1/0.03) / (1/0.03 + 1/0.02) = 40 %.
  const auto first = meta::ComputedTexts(a, 0, ',');
  EXPECT_EQ(first[0], "0,300");
  EXPECT_EQ(first[1], "0,0300");
  EXPECT_EQ(first[2], "[-0,039; 0,639]");
  EXPECT_EQ(first[3], "40,0 %");
  EXPECT_EQ(first[meta::kKildeComputed], "yi og vi som givet");
  EXPECT_EQ(first[kRemark], "");
  // A row that gives no effect shows its problem in the remark cell and leaves the figure cells
  // empty.
  EXPECT_EQ(meta::ComputedTexts(a, 2, ',')[kRemark], a.rows[2].problem);
  EXPECT_EQ(meta::ComputedTexts(a, 2, ',')[0], "");
  table.Remove(2);
  table.MarkSaved();
  EXPECT_FALSE(table.modified());
}

Study Named(const char* label) {
  Study s = YiVi(0.1, 0.02);
  s.label = label;
  return s;
}

// Each kind of change is one step back and forth, the unsaved mark follows
// the saved rows, and a new change ends the redo list.
TEST(MetaTable, UndoAndRedoEveryChange) {
  // Collects the labels in row order, as each step's before and after state.
  const auto labels = [](const meta::Table& t) {
    std::vector<std::string> out;
    for (const Study& s : t.studies()) out.push_back(s.label);
    return out;
  };
  meta::Table table;
  EXPECT_FALSE(table.CanUndo());
  EXPECT_FALSE(table.Undo());
  table.Replace({Named("A"), Named("B"), Named("C")});
  // The replacement counts as one undo step named "åbn fil", and is then marked as saved.
  table.MarkSaved();  // as opened from a file
  const std::size_t yi = 1 + static_cast<std::size_t>(Column::Yi);
  struct Change {
    const char* what;
    void (*apply)(meta::Table&);
    std::vector<std::string> after;
  };
  // The Remove list repeats index 3, which counts once: rows 3 and 0 go, named as two rows. Cell 1
  // + 0 is the first value column, so that edit changes a value and leaves the labels as they are.
  const Change changes[] = {
      {"tilføj række 4", [](meta::Table& t) { t.Append({Study{}}); }, {"A", "B", "C", ""}},
      {"fjern 2 rækker",
       [](meta::Table& t) {
         t.Remove(std::vector<std::size_t>{3, 0, 3});
       },
       {"B", "C"}},
      {"flyt række 2", [](meta::Table& t) { t.Move(1, -1); }, {"C", "B"}},
      {"ret række 1",
       [](meta::Table& t) { t.SetCell(0, meta::kLabelCell, "Smith", ','); },
       {"Smith", "B"}},
      {"ret række 2", [](meta::Table& t) { t.SetCell(1, 1 + 0, "0,5", ','); }, {"Smith", "B"}},
      {"åbn fil", [](meta::Table& t) { t.Replace({Named("X")}); }, {"X"}},
  };
  std::vector<std::vector<std::string>> before;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    before.push_back(labels(table));
    c.apply(table);
    EXPECT_EQ(labels(table), c.after);
    EXPECT_EQ(table.UndoText(), c.what);
    EXPECT_TRUE(table.modified());
  }
  // Undone from last to first, each step must restore the labels before it and become the next
  // redo.
  for (std::size_t i = std::size(changes); i-- > 0;) {
    SCOPED_TRACE(changes[i].what);
    ASSERT_TRUE(table.Undo());
    EXPECT_EQ(labels(table), before[i]);
    EXPECT_EQ(table.RedoText(), changes[i].what);
  }
  // Back where the file was opened: saved again, and its value is back;
  // the opening itself is the one step left.
  EXPECT_FALSE(table.modified());
  EXPECT_EQ(table.UndoText(), "åbn fil");
  EXPECT_EQ(table.studies()[0][Column::Yi], 0.1);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(table.Redo());
    EXPECT_EQ(labels(table), c.after);
  }
  EXPECT_FALSE(table.Redo());
  // Nothing that leaves the rows as they are is a step: the same text, a
  // refused number, a move at an end, a row that is not there.
  table.Undo();
  const std::size_t steps = [&] {
    std::size_t n = 0;
    meta::Table copy = table;
    while (copy.Undo()) ++n;
    return n;
  }();
  // Each of these leaves the rows unchanged: the label is already Smith, the yi is already 0,1,
  // "abc" is refused, the top row cannot move up, and there is no row 7.
  EXPECT_EQ(table.SetCell(0, meta::kLabelCell, "Smith", ','), std::nullopt);
  EXPECT_EQ(table.SetCell(0, yi, "0,1", ','), std::nullopt);
  EXPECT_TRUE(table.SetCell(0, yi, "abc", ','));
  EXPECT_FALSE(table.Move(0, -1));
  table.Remove(7);
  // Since none of the no-op calls was a step, the redo is still there and the undo count is
  // unchanged.
  EXPECT_TRUE(table.CanRedo());
  std::size_t after = 0;
  for (meta::Table copy = table; copy.Undo();) ++after;
  EXPECT_EQ(after, steps);
  // A new change ends the redo list; saving marks the rows as they are now.
  table.Append({Named("D")});
  EXPECT_FALSE(table.CanRedo());
  table.MarkSaved();
  // Undoing away from the saved rows sets the mark, and redoing back to them clears it.
  table.Undo();
  EXPECT_TRUE(table.modified());
  table.Redo();
  EXPECT_FALSE(table.modified());
}

TEST(MetaTable, TheHistoryKeepsItsLastSteps) {
  meta::Table table;
  // Five more appends than the history holds. The oldest five steps are dropped.
  for (std::size_t i = 0; i < meta::Table::kHistorySteps + 5; ++i) table.Append({YiVi(0.1, 0.02)});
  std::size_t undone = 0;
  while (table.Undo()) ++undone;
  // Only kHistorySteps are undone, leaving five rows. The empty start is no longer reachable, so
  // the table stays modified.
  EXPECT_EQ(undone, meta::Table::kHistorySteps);
  EXPECT_EQ(table.size(), 5u);
  EXPECT_TRUE(table.modified());
}

TEST(MetaTable, AStudyFromTheDetailsWindow) {
  // t(38) = 2,41 from 20 + 20: d, n1, n2, so g and its variance are
  // metafor's (escalc with ti = 2.41, n1i = n2i = 20).
  const meta::FromDetails two = meta::StudyFromDetails(effect::TValueTwoGroups(2.41, 20, 20), 7);
  ASSERT_TRUE(two.study) << two.problem;
  EXPECT_EQ(two.study->label, "Nr. 7");
  const auto e = meta::EffectOf(*two.study).effect;
  ExpectClose("g", e->g, 0.74695087622692169);
  ExpectClose("var", e->var, 0.10697419514370209);
  // One group of 25: g with J(24), variance 1/25 + g^2/50.
  const meta::FromDetails one = meta::StudyFromDetails(effect::OneGroup(0.5, 25), 8);
  ASSERT_TRUE(one.study);
  // The expected variance uses g = J(24)·0.5, so g² is 0.25·j².
  const double j = *effect::HedgesJ(24);
  ExpectClose("one group var", meta::EffectOf(*one.study).effect->var,
              1.0 / 25 + 0.25 * j * j / 50);
  // Sizes from degrees of freedom alone, or none: nothing to pool.
  for (const effect::Inputs& in :
       {effect::TValueTwoGroups(2.41, 37), effect::TwoGroupsWithoutSizes(0.5)}) {
    const meta::FromDetails none = meta::StudyFromDetails(in, 9);
    EXPECT_FALSE(none.study);
    EXPECT_EQ(none.problem,
              "Beregningen kan ikke føjes til metaanalysen: den kræver antal observationer.");
  }
}

TEST(MetaTable, SummaryLines) {
  const meta::Result r = meta::Pool(Normand(), {meta::Method::DL, false});
  // Fixed uses z; the random line names its method. Figures are rounded to two decimals, SE to
  // three, and p below 0.001 is shown as "p < 0,001".
  EXPECT_EQ(
      meta::SummaryLines(r, meta::Method::DL, false, ','),
      (std::vector<std::string>{
          "9 studier.", "Fast effekt: g = -0,41 [-0,53; -0,29]; SE = 0,062; z = -6,67; p < 0,001",
          "Tilfældige effekter (DerSimonian–Laird): g = -0,53 [-1,04; -0,02]; SE = 0,259; "
          "z = -2,05; p = 0,041",
          "95 %-prædiktionsinterval: [-2,06; 1,00]",
          "Heterogenitet: Q(8) = 123,73; p < 0,001; I² = 93,5 %; H² = 15,47; τ² = 0,5397; "
          "τ = 0,7347",
          "Forest plot vægter efter tilfældige effekter (DerSimonian–Laird)."}));
  const meta::Result kh = meta::Pool(Normand(), {meta::Method::REML, true});
  // With Knapp-Hartung the random line names both methods and reports t with k - 1 = 8 degrees of
  // freedom instead of z.
  EXPECT_EQ(meta::SummaryLines(kh, meta::Method::REML, true, '.')[2],
            "Tilfældige effekter (REML, Knapp–Hartung): g = -0.54 [-1.25, 0.18]; SE = 0.309; "
            "t(8) = -1.74; p = 0.121");
}

}  // namespace
