// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>

#include "platform/fpflags.h"
#include "platform/real.h"
#include "platform/report.h"
#include "stats/stats_impl.h"

// The public statistical functions take and return doubles and follow the
// program's floating-point fault model: a fault raises its rtl exception at
// the step where it happens.
//
// Computing with rtl::Real checks every operation, which about doubles the
// time of these routines. So each first runs on plain doubles, and again
// with rtl::Real only after a fault (Evaluate below); stats_impl.h says why
// that is safe and what it asks of the templates.

namespace stats {

using rtl::Real;

// sqrt(2*pi), computed once during static initialisation.
const double SQRT2PI = std::sqrt(6.283185307179586);

namespace {

// The plain run's result when the arguments were finite, no watched flag
// was raised and it did not give up; the checked run's otherwise.
template <typename Plain, typename Checked>
double Evaluate(std::initializer_list<double> arguments, const Plain& plain,
                const Checked& checked) {
  bool finite = true;
  for (const double argument : arguments) finite = finite && std::isfinite(argument);
  if (finite) {
    try {
      bool faulted = false;
      const double result = rtl::WatchFaults(plain, faulted);
      if (!faulted) return result;
    } catch (const detail::PlainGaveUp&) {
    }
  }
  return checked().value();
}

}  // namespace

double LNGAMMA(double z) {
  return Evaluate(
      {z}, [&] { return detail::LNGAMMA<double>(z); }, [&] { return detail::LNGAMMA<Real>(z); });
}

// The incomplete gamma routines have two results: ln Gamma(a) leaves each run
// through a local, so that it is taken from whichever run's value is
// returned. `routine` is called with a value and ln Gamma of one type, double
// or Real.
template <typename Routine>
double WithLnGamma(double a, double x, double& gln, const Routine& routine) {
  double lnGamma = 0.0;
  const auto run = [&]<typename T>(T /*type*/) {
    T value{};
    T runLnGamma{};
    routine(value, T(a), T(x), runLnGamma);
    if constexpr (std::is_same_v<T, Real>) {
      lnGamma = runLnGamma.value();
    } else {
      lnGamma = runLnGamma;
    }
    return value;
  };
  const double result = Evaluate(
      {a, x}, [&] { return run(0.0); }, [&] { return run(Real()); });
  gln = lnGamma;
  return result;
}

void GSER(double& gamser, double a, double x, double& gln) {
  gamser = WithLnGamma(a, x, gln, [](auto& value, auto shape, auto at, auto& lnGamma) {
    detail::GSER(value, shape, at, lnGamma);
  });
}

void GCF(double& gammcf, double a, double x, double& gln) {
  gammcf = WithLnGamma(a, x, gln, [](auto& value, auto shape, auto at, auto& lnGamma) {
    detail::GCF(value, shape, at, lnGamma);
  });
}

double GAMMP(double a, double x) {
  return Evaluate(
      {a, x}, [&] { return detail::GAMMP<double>(a, x); },
      [&] { return detail::GAMMP<Real>(a, x); });
}

double ERF(double x) {
  return Evaluate(
      {x}, [&] { return detail::ERF<double>(x); }, [&] { return detail::ERF<Real>(x); });
}

double BETACF(double a, double b, double x) {
  return Evaluate(
      {a, b, x}, [&] { return detail::BETACF<double>(a, b, x); },
      [&] { return detail::BETACF<Real>(a, b, x); });
}

double BETAI(double a, double b, double x) {
  return Evaluate(
      {a, b, x}, [&] { return detail::BETAI<double>(a, b, x); },
      [&] { return detail::BETAI<Real>(a, b, x); });
}

double TDIST(double x, std::int32_t df) {
  return Evaluate(
      {x}, [&] { return detail::TDIST<double>(x, df); },
      [&] { return detail::TDIST<Real>(x, df); });
}

double NORMDIST(double x, double mean, double sd) {
  return Evaluate(
      {x, mean, sd}, [&] { return detail::NORMDIST<double>(x, mean, sd); },
      [&] { return detail::NORMDIST<Real>(x, mean, sd); });
}

double NORMDENS(double x) {
  return Evaluate(
      {x}, [&] { return detail::NORMDENS<double>(x); }, [&] { return detail::NORMDENS<Real>(x); });
}

double NORMINV(double p) {
  return Evaluate(
      {p}, [&] { return detail::NORMINV<double>(p); }, [&] { return detail::NORMINV<Real>(p); });
}

double TCRIT(std::int32_t df, double step) {
  return Evaluate(
      {step}, [&] { return detail::TCRIT<double>(df, step); },
      [&] { return detail::TCRIT<Real>(df, step); });
}

double TPOWER(double x, std::int32_t df) {
  return Evaluate(
      {x}, [&] { return detail::TPOWER<double>(x, df); },
      [&] { return detail::TPOWER<Real>(x, df); });
}

// The fatal error report: the message through the report hook (the windows
// show it in a box captioned "Error"), then the runtime's normal exit with
// code 1.
void STATERROR(const std::string& text) {
  rtl::Report(rtl::ReportKind::Fatal, text);
  std::exit(1);
}

}  // namespace stats
