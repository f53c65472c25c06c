// Probability distributions: densities, cumulative probabilities and their
// inverses, built on <cmath>'s erf, erfc and lgamma with the regularized
// incomplete gamma and beta functions.
#pragma once

#include <functional>

namespace tabulon {

double NormalCdf(double z);
double NormalDensity(double z);
// The z with NormalCdf(z) = p, for 0 < p < 1.
double NormalQuantile(double p);
// P(a, x): the regularized lower incomplete gamma function.
double GammaP(double a, double x);
// I_x(a, b): the regularized incomplete beta function.
double BetaI(double x, double a, double b);
double LogBeta(double a, double b);
// Student's t: the probability of T <= t with df degrees of freedom.
double StudentCdf(double t, double df);
// The x in [ALow, AHigh] where the increasing ACdf reaches p (bisection to
// the last bits); ALow and AHigh grow outward while they do not bracket it.
double InvertCdf(const std::function<double(double)>& ACdf, double p, double ALow, double AHigh,
                 bool AGrowLow = false);

}  // namespace tabulon
