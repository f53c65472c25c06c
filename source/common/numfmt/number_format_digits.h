// Decimal digit strings of floating-point values as spreadsheets show them:
// values are first taken to 15 significant digits (so 2.675 shows as 2.68
// with two decimals, and 1.2345678901234568E18 as 1234567890123460000), then
// rounded half away from zero to the digits asked for. Everything works on
// digit strings, so no value is too large for any of these conversions.
#pragma once

#include <string>

#include "core/format_settings.h"

namespace tabulon {

// The magnitude of AValue in fixed notation with ADecimals decimals (0 to
// 30): AIntPart holds the integer digits ("0" when there are none), AFracPart
// exactly ADecimals digits. Returns false for NaN and infinities.
bool SplitFixed(double AValue, int ADecimals, std::string& AIntPart, std::string& AFracPart);

// The magnitude of AValue with ADigits significant digits (1 to 30): the
// digits (no leading zero unless the value is 0) and the decimal exponent of
// the first one. Returns false for NaN and infinities.
bool SplitScientific(double AValue, int ADigits, std::string& ADigitsOut, int& AExponent);

// General format of numbers in formula text and conversions: 15 significant
// digits, fixed notation for decimal exponents -5 to 14, else "1.5E20" /
// "1E-6" (no plus sign, no leading zeros).
std::string GeneralFormatFloat(double AValue, const TFormatSettings& AFormatSettings);

// Characters a cell shows of a General number: what fits in a column of the
// standard width. The sign and the decimal separator count.
inline constexpr int GENERAL_CELL_WIDTH = 11;
// Significant digits of a General number in scientific notation at most.
inline constexpr int kGeneralMantissaDigits = 6;

// General format as a cell shows it in AWidth characters: fixed notation
// while the digits that fit keep the significant digits scientific notation
// would show ("0.000000001", "0.333333333"; fewer decimals in a narrower
// width), else scientific with up to six significant digits, fewer where the
// width asks for it, and a signed exponent of two digits at least ("1E+20",
// "1.23457E+15", "-1.234E-06"). The text may still be wider than AWidth when
// not even one digit fits: the caller shows "#" then.
std::string GeneralFormatFloatInWidth(double AValue, const TFormatSettings& AFormatSettings,
                                      int AWidth = GENERAL_CELL_WIDTH);

// True when the text holds a digit 1 to 9 before any "E" or "e".
bool HasNonZeroDigit(const std::string& AText);

}  // namespace tabulon
