// Rounding on the value as shown.
#include "formula/builtins_math_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tabulon {

double SnapQuotient(double AQuotient) {
  const double r = std::round(AQuotient);
  if (std::fabs(AQuotient - r) <= 1e-12 * std::max(1.0, std::fabs(AQuotient))) return r;
  return AQuotient;
}

double AsDisplayed(double AValue) {
  if (!std::isfinite(AValue) || AValue == 0) return AValue;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", AValue);
  return std::strtod(buf, nullptr);
}

double Pow10(int ADigits) { return std::pow(10.0, ADigits); }

double RoundToDigits(double x, double d, TsRoundDirection ADirection) {
  d = std::trunc(d);
  if (d > 15 || !std::isfinite(x)) return x;
  if (d < -308) return 0;
  const int digits = static_cast<int>(d);
  auto apply = [ADirection](double v) {
    switch (ADirection) {
      case rdUp:
        return v < 0 ? -std::ceil(-v) : std::ceil(v);
      case rdDown:
        return std::trunc(v);
      default:
        return std::round(v);
    }
  };
  double r;
  if (digits >= 0) {
    const double scale = Pow10(digits);
    r = apply(AsDisplayed(x * scale)) / scale;
  } else {
    const double scale = Pow10(-digits);
    r = apply(AsDisplayed(x / scale)) * scale;
  }
  return AsDisplayed(r);
}

// Newton's method on f with derivative df from AGuess, as the applications
// run it: at most AMaxIterations steps, settled when a step is below
// ATolerance (the steps go on while they still shrink the change, so the
// root is as exact as the numbers allow); false when it does not settle.
bool SolveNewton(const std::function<double(double)>& f, const std::function<double(double)>& df,
                 double AGuess, int AMaxIterations, double ATolerance, double& ARoot) {
  double x = AGuess;
  for (int i = 0; i < AMaxIterations; ++i) {
    const double y = f(x), d = df(x);
    if (!std::isfinite(y) || !std::isfinite(d) || d == 0) return false;
    double next = x - y / d;
    if (!std::isfinite(next)) return false;
    // A rate never reaches -100%: a step beyond goes halfway there.
    if (next <= -1 && x > -1) next = (x - 1) / 2;
    if (std::fabs(next - x) < ATolerance) {
      // A few more steps polish the last digits.
      x = next;
      for (int k = 0; k < 3; ++k) {
        const double y2 = f(x), d2 = df(x);
        if (!std::isfinite(y2) || !std::isfinite(d2) || d2 == 0) break;
        const double polished = x - y2 / d2;
        if (!std::isfinite(polished) || std::fabs(polished - x) >= std::fabs(next - x) + 1e-300)
          break;
        x = polished;
      }
      ARoot = x;
      return true;
    }
    x = next;
  }
  return false;
}

}  // namespace tabulon
