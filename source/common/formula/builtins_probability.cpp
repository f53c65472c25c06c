// Distribution numerics.
#include "formula/builtins_probability.h"

#include <cmath>

namespace tabulon {

namespace {

constexpr double SQRT2 = 1.4142135623730951;
// Finer than the spacing of doubles next to 1, so a factor passes the test of the continued
// fractions only when it is exactly 1. Otherwise their iteration cap ends the loop.
constexpr double EPS = 1e-16;

}  // namespace

// erfc computes the lower tail directly, so a very negative z keeps its digits, where 1 minus an
// upper part would round to 0.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / SQRT2); }

double NormalDensity(double z) { return std::exp(-0.5 * z * z) / 2.5066282746310002; }

// p must lie strictly between 0 and 1, since the logarithms of the tail formulas are infinite at
// the ends.
double NormalQuantile(double p) {
  // A rational first guess, then Newton steps on the exact distribution.
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                             1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01, -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  double x;
  if (p < 0.02425) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p > 1 - 0.02425) {
    // The upper tail mirrors the lower one: the same formula on 1 - p with the sign reversed.
    const double q = std::sqrt(-2 * std::log(1 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else {
    // The middle formula is q times a function of q squared, so p = 0.5 starts at exactly 0.
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  }
  for (int i = 0; i < 3; ++i) {
    // Halley's step; the tail form keeps precision for small p.
    const double e = (p < 0.5 ? NormalCdf(x) - p : -(0.5 * std::erfc(x / SQRT2) - (1 - p)));
    const double u = e / NormalDensity(x);
    // u is the plain Newton step; the divisor corrects it for the curvature of the distribution.
    x = x - u / (1 + x * u / 2);
  }
  return x;
}

double GammaP(double a, double x) {
  if (x <= 0) return 0;
  // Kept as a logarithm, because the power and the gamma function could each overflow although
  // their quotient is moderate.
  const double lead = a * std::log(x) - x - std::lgamma(a);
  // The series converges quickly for x below about a. Beyond that the fraction gives the
  // complement, which is subtracted from 1.
  if (x < a + 1) {
    double term = 1 / a, sum = term;
    for (int n = 1; n < 10000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * EPS) break;
    }
    return sum * std::exp(lead);
  }
  // Continued fraction for Q(a, x) (modified Lentz).
  double b = x + 1 - a, c = 1 / 1e-300, d = 1 / b, h = d;
  for (int i = 1; i < 10000; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    // A denominator close to 0 is replaced by a tiny number, so the inversion below stays finite.
    if (std::fabs(d) < 1e-300) d = 1e-300;
    c = b + an / c;
    if (std::fabs(c) < 1e-300) c = 1e-300;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < EPS) break;
  }
  return 1 - std::exp(lead) * h;
}

double LogBeta(double a, double b) { return std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b); }

namespace {

double BetaFraction(double x, double a, double b) {
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1, d = 1 - qab * x / qap;
  if (std::fabs(d) < 1e-300) d = 1e-300;
  d = 1 / d;
  double h = d;
  for (int m = 1; m < 10000; ++m) {
    const double m2 = 2.0 * m;
    // Each pass applies two terms of the fraction, the even one here and the odd one below.
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < 1e-300) d = 1e-300;
    c = 1 + aa / c;
    if (std::fabs(c) < 1e-300) c = 1e-300;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < 1e-300) d = 1e-300;
    c = 1 + aa / c;
    if (std::fabs(c) < 1e-300) c = 1e-300;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1) < EPS) break;
  }
  return h;
}

}  // namespace

double BetaI(double x, double a, double b) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // log1p keeps the digits of 1 - x when x is tiny.
  const double front = std::exp(a * std::log(x) + b * std::log1p(-x) - LogBeta(a, b));
  // The fraction converges fast only below this bound. Above it the symmetry I(x; a, b) = 1 - I(1
  // - x; b, a) swaps the arguments.
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(x, a, b) / a;
  return 1 - front * BetaFraction(1 - x, b, a) / b;
}

double StudentCdf(double t, double df) {
  // Near 0 the complementary form keeps the digits that 1 - I would lose.
  const double tail = t * t < df ? 0.5 - 0.5 * BetaI(t * t / (df + t * t), 0.5, df / 2)
                                 : 0.5 * BetaI(df / (df + t * t), df / 2, 0.5);
  // tail is the area beyond |t| on one side; at t = 0 it is 0.5 and so is the result.
  return t >= 0 ? 1 - tail : tail;
}

// Bisection, so ACdf must not decrease between the limits.
double InvertCdf(const std::function<double(double)>& ACdf, double p, double ALow, double AHigh,
                 bool AGrowLow) {
  // Widens the upper limit until it covers p, from 1 to 3, 7, 15; the cap ends the search if p is
  // not reached.
  for (int i = 0; i < 200 && ACdf(AHigh) < p; ++i) AHigh = AHigh * 2 + 1;
  if (AGrowLow)
    for (int i = 0; i < 200 && ACdf(ALow) > p; ++i) ALow = ALow * 2 - 1;
  for (int i = 0; i < 300; ++i) {
    const double mid = 0.5 * (ALow + AHigh);
    // The middle has met a limit, so no double lies between them.
    if (mid <= ALow || mid >= AHigh) break;
    if (ACdf(mid) < p)
      ALow = mid;
    else
      AHigh = mid;
  }
  return 0.5 * (ALow + AHigh);
}

}  // namespace tabulon
