/*
 * Converts lengths between units, from text and between column widths and pixels. ConvertUnits
 * goes through millimetres, so each unit needs one step in and one step out, while
 * HTMLLengthStrToPts goes straight to points. The column-width functions work in 1/256 of a
 * character, and PixelsToColWidthChars checks its result with ColWidthCharsToPixels.
 * ScreenPixelsPerInch is the only shared state, and only lengths in "px" read it here.
 */
#include "utils/units.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

int32_t ScreenPixelsPerInch = 96;

namespace {
constexpr double kCharWidthFactor = 0.5484375;
constexpr double kLineExtra = 0.3;
}  // namespace

double PxToPts(int32_t AValue, int32_t AScreenPixelsPerInch) {
  if (AScreenPixelsPerInch <= 0) return 0.0;
  return static_cast<double>(AValue) / AScreenPixelsPerInch * 72.0;
}

int32_t PtsToPx(double AValue, int32_t AScreenPixelsPerInch) {
  // Round has already turned NaN into 0 and saturated huge values, so the clamps below see a
  // defined number. 12 points at 96 pixels per inch give 16.
  int64_t px = Round(static_cast<double>(AScreenPixelsPerInch) * AValue / 72.0);
  if (px > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (px < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(px);
}

double HTMLLengthStrToPts(const std::string& AValue, const std::string& ADefaultUnits) {
  std::string units, number;
  // A letter at the end means that the last two characters are the unit: "12pt" splits into "12"
  // and "pt". Otherwise the whole text is the number.
  if (AValue.size() >= 2 && std::isalpha(static_cast<unsigned char>(AValue.back()))) {
    units = LowerCase(AValue.substr(AValue.size() - 2));
    number = AValue.substr(0, AValue.size() - 2);
  } else {
    units = LowerCase(ADefaultUnits);
    number = AValue;
  }
  double x = 0;
  if (!TryStrToFloat(number, x)) throw ETabulon(FormatMsg("No valid number or units (%s)", AValue));
  if (units.empty() || units == "pt") return x;
  if (units == "in") return x * 72.0;
  if (units == "cm") return x * 72.0 / 2.54;
  if (units == "mm") return x * 72.0 / 25.4;
  if (units == "px") {
    if (ScreenPixelsPerInch <= 0) return 0.0;
    // Pixels are made whole before the conversion: "10.4px" counts as 10 pixels, 7.5 points at 96
    // per inch.
    return static_cast<double>(Round(x)) / ScreenPixelsPerInch * 72.0;
  }
  throw ETabulon("Unknown length units");
}

double ConvertUnits(double AValue, TsSizeUnits AFromUnits, TsSizeUnits AToUnits,
                    double ADefaultFontSize) {
  if (AFromUnits == AToUnits) return AValue;
  // A font size of 0 (or garbage) from a file must not turn widths into
  // infinities: fall back to the standard size.
  const double F = (std::isfinite(ADefaultFontSize) && ADefaultFontSize > 0)
                       ? ADefaultFontSize
                       : static_cast<double>(DEFAULT_FONTSIZE);
  double mm;
  switch (AFromUnits) {
    case suChars:
      mm = PtsToMM(F * kCharWidthFactor * AValue);
      break;
    case suLines:
      // Two lines at size 10 are (2 + 0.3) x 10 = 23 points; the way back below divides by the
      // size first and then takes off the 0.3.
      mm = PtsToMM((AValue + kLineExtra) * F);
      break;
    case suMillimeters:
      mm = AValue;
      break;
    case suCentimeters:
      mm = AValue * 10.0;
      break;
    case suPoints:
      mm = PtsToMM(AValue);
      break;
    case suInches:
      mm = InToMM(AValue);
      break;
    default:
      throw ETabulon("Unit not supported.");
  }
  switch (AToUnits) {
    case suChars:
      // F is positive by the fallback above, so this division is defined.
      return MMToPts(mm) / (F * kCharWidthFactor);
    case suLines:
      return MMToPts(mm) / F - kLineExtra;
    case suMillimeters:
      return mm;
    case suCentimeters:
      return mm * 0.1;
    case suPoints:
      return MMToPts(mm);
    case suInches:
      return MMToIn(mm);
    default:
      throw ETabulon("Unit not supported.");
  }
}

int32_t ColWidthCharsToPixels(double AWidth, int32_t AMaxDigitWidth) {
  if (!std::isfinite(AWidth) || AWidth <= 0) return 0;
  const double mdw = std::max<int32_t>(AMaxDigitWidth, 1);
  // For 24.71 and a digit width of 7: 6325.76 + 18 = 6343.76, divided by 256 and times 7 is
  // 173.46, cut to 173.
  const double px = std::trunc((256.0 * AWidth + std::trunc(128.0 / mdw)) / 256.0 * mdw);
  // Capped while still a double, since converting a value outside the int32 range is undefined.
  return static_cast<int32_t>(std::min(px, 1.0e7));
}

double PixelsToColWidthChars(int32_t APixels, int32_t AMaxDigitWidth) {
  if (APixels <= 0) return 0.0;
  const double mdw = std::max<int32_t>(AMaxDigitWidth, 1);
  // Characters of text in the cell (two decimals), then the width with the
  // padding of 5 pixels, in 1/256 of a character.
  const double chars = std::trunc((APixels - 5) / mdw * 100.0 + 0.5) / 100.0;
  // 64 pixels at digit width 7 give chars = 8.43, then 64.01 / 7 x 256 = 2340.9, cut to 2340 / 256
  // = 9.140625, which converts back to 64.
  double w = std::trunc((chars * mdw + 5.0) / mdw * 256.0) / 256.0;
  // Truncations may land one pixel short; step up by 1/256 until exact.
  for (int i = 0; i < 512 && ColWidthCharsToPixels(w, AMaxDigitWidth) < APixels; ++i)
    w += 1.0 / 256.0;
  return std::max(w, 0.0);
}

int32_t DefaultColWidthPixels(int32_t AMaxDigitWidth) {
  const int32_t mdw = std::max<int32_t>(AMaxDigitWidth, 1);
  // Adding 7 before the integer division rounds up: for 7 that is 68 / 8 = 8, times 8 = 64.
  return (8 * mdw + 5 + 7) / 8 * 8;
}

}  // namespace tabulon
