#include "utils/rounding.h"

#include <cmath>
#include <limits>

namespace tabulon {

int64_t Round(double AValue) {
  if (std::isnan(AValue)) return 0;
  // std::round rounds halves away from zero and is exact.
  double r = std::round(AValue);
  // 2^63 is exactly representable; anything at or above it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (r >= kLimit) return std::numeric_limits<int64_t>::max();
  if (r < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

}  // namespace tabulon
