// Rounding of floating-point values to whole numbers.
#pragma once

#include <cstdint>

namespace tabulon {

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). Exact for
// every double (no "add 0.5 and truncate" error such as 0.49999999999999994
// -> 1). Values beyond the int64 range saturate at its limits; NaN gives 0.
int64_t Round(double AValue);

}  // namespace tabulon
