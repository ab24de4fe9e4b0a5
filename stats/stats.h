// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The statistical functions: log-gamma, the regularised incomplete gamma and
// beta functions, the error function, the normal and Student t distributions,
// the two-sided 5 % critical t value and the power of a two-sided t test.
//
// All arithmetic follows the program's floating-point fault model
// (platform/real.h). Their constants and stopping rules fix the displayed
// digits, so they are deliberately not a library's implementations. A
// function that meets an invalid argument or does not converge calls
// STATERROR, which ends the process.

namespace stats {

// sqrt(2*pi), computed once during static initialisation.
extern const double SQRT2PI;

double LNGAMMA(double z);
void GSER(double& gamser, double a, double x, double& gln);
void GCF(double& gammcf, double a, double x, double& gln);
double GAMMP(double a, double x);
double ERF(double x);

double BETACF(double a, double b, double x);
double BETAI(double a, double b, double x);
double TDIST(double x, std::int32_t df);

double NORMDIST(double x, double mean, double sd);
double NORMDENS(double x);
double NORMINV(double p);

double TCRIT(std::int32_t df, double step);
double TPOWER(double x, std::int32_t df);

// The power of a two-sided test whose statistic, centred on `shift`, has the
// distribution function `cdf`: the chance of falling beyond +-critical,
// (1 - F(critical + shift)) + (1 - F(critical - shift)), the upper tail
// computed first. TPOWER and the calculator's other powers are this sum.
template <typename T, typename Cdf>
T TwoSidedPower(T critical, T shift, const Cdf& cdf) {
  const T upper = 1.0 - cdf(critical + shift);
  const T lower = 1.0 - cdf(critical - shift);
  return upper + lower;
}

// Reports `text` in a box captioned "Error" (through the report hook) and
// ends the process with exit code 1.
[[noreturn]] void STATERROR(const std::string& text);

}  // namespace stats
