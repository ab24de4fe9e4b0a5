#include "stats/stats.h"

#include <cmath>
#include <cstdlib>

#include "platform/real.h"
#include "platform/report.h"
#include "stats/stats_impl.h"

// The public statistical functions: the routines of stats_impl.h computed
// with rtl::Real, so that every division, comparison, ln and exp follows the
// program's floating-point fault model. They take and return doubles.

namespace stats {

using rtl::Real;

// sqrt(2*pi), computed once during static initialisation.
const double SQRT2PI = std::sqrt(6.283185307179586);

double LNGAMMA(double z) { return detail::LNGAMMA<Real>(z).value(); }

void GSER(double& gamser, double a, double x, double& gln) {
  Real value;
  Real lnGamma;
  detail::GSER<Real>(value, a, x, lnGamma);
  gamser = value.value();
  gln = lnGamma.value();
}

void GCF(double& gammcf, double a, double x, double& gln) {
  Real value;
  Real lnGamma;
  detail::GCF<Real>(value, a, x, lnGamma);
  gammcf = value.value();
  gln = lnGamma.value();
}

double GAMMP(double a, double x) { return detail::GAMMP<Real>(a, x).value(); }

double ERF(double x) { return detail::ERF<Real>(x).value(); }

double BETACF(double a, double b, double x) { return detail::BETACF<Real>(a, b, x).value(); }

double BETAI(double a, double b, double x) { return detail::BETAI<Real>(a, b, x).value(); }

double TDIST(double x, std::int32_t df) { return detail::TDIST<Real>(x, df).value(); }

double NORMDIST(double x, double mean, double sd) {
  return detail::NORMDIST<Real>(x, mean, sd).value();
}

double NORMDENS(double x) { return detail::NORMDENS<Real>(x).value(); }

double NORMINV(double p) { return detail::NORMINV<Real>(p).value(); }

double TCRIT(std::int32_t df, double step) { return detail::TCRIT<Real>(df, step).value(); }

double TPOWER(double x, std::int32_t df) { return detail::TPOWER<Real>(x, df).value(); }

// The fatal error report: the message through the report hook (the windows
// show it in a box captioned "Error"), then the runtime's normal exit with
// code 1.
void STATERROR(const std::string& text) {
  rtl::Report(rtl::ReportKind::Fatal, text);
  std::exit(1);
}

}  // namespace stats
