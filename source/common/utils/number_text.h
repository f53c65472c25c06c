// Reading numbers from text: locale-aware decimals, point decimals, integers
// and hexadecimal numbers. Every reader reports failure by its result and
// never raises; out-of-range values fail instead of wrapping. And the plain
// text of a double that reads back to the same value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/format_settings.h"

namespace tabulon {

// Reads a complete decimal number (sign, digits, optional fraction, optional
// exponent; surrounding spaces allowed) with the locale's decimal separator.
// Refused: text containing the thousands separator (unless it equals the
// decimal separator), text containing "." when the decimal separator is not
// ".", infinities, NaN and values beyond the double range. So typed numbers
// never accept thousands separators.
bool TryStrToFloat(std::string_view AText, double& AValue, const TFormatSettings& AFormatSettings);
// The same with "." as decimal separator and no thousands separator.
bool TryStrToFloat(std::string_view AText, double& AValue);

// Reads an optionally signed decimal integer (surrounding spaces allowed)
// that fits into 32 or 64 bits.
bool TryStrToInt(std::string_view AText, int32_t& AValue);
bool TryStrToInt64(std::string_view AText, int64_t& AValue);

// Reads 1 to 8 hexadecimal digits (no prefix, no spaces) into 32 bits.
bool TryHexStrToUInt32(std::string_view AText, uint32_t& AValue);

// The shortest text with "." as decimal separator that reads back to the
// same double: in plain decimals while that takes at most 21 digits ("1.5",
// "100000", "0.000123", "0.3333333333333333"), else with an exponent
// ("1e+300", "1.5e-30"); "inf", "-inf", "nan" for the special values.
std::string ShortestFloatText(double AValue);

}  // namespace tabulon
