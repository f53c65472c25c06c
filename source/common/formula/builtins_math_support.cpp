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

}  // namespace tabulon
