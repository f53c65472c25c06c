// Turns numbers, dates and times into the text a cell shows, from a parsed
// number format and the locale settings.
#pragma once

#include <cstdint>
#include <string>

#include "core/format_settings.h"
#include "numfmt/number_format_digits.h"
#include "numfmt/number_format_types.h"

namespace tabulon {

// What a date format shows for a value that is no date (negative, beyond the
// year 9999): a row of "#" that a grid widens or narrows to fill the cell.
inline constexpr const char* NOT_A_DATE_TEXT = "###########";

// The display text of AValue. Without a format, or with a format the parser
// did not fully understand, the value is shown as General. NaN gives "".
std::string ConvertFloatToStr(double AValue, const TsNumFormatParams* AParams,
                              const TFormatSettings& AFormatSettings);

// The section of the format that shows AValue (conditions such as "[>=1000]"
// first, else by sign: negative -> 1, zero -> 2 when present), or -1 when no
// section applies and the value is shown as General. The grid takes the
// section's colour from here.
int32_t SelectNumFormatSection(double AValue, const TsNumFormatParams* AParams);

// The section that shows text values: the fourth section, or else a last
// section that holds "@" ("0.00;@", "\"x\"@"); -1 when the format shows text
// as it is.
int32_t SelectTextFormatSection(const TsNumFormatParams* AParams);

// The display text of a text value: the text section's literals, with the
// text in place of each "@" ("@@" shows "ab" as "abab"); the text itself when
// the format has no text section.
std::string ConvertTextToStr(const std::string& AText, const TsNumFormatParams* AParams,
                             const TFormatSettings& AFormatSettings);

// Continued-fraction approximation of AValue with a denominator below
// AMaxDenominator. Raises ETabulon("Range error") beyond +-9.223372036854776E18.
void FloatToFraction(double AValue, int64_t AMaxDenominator, int64_t& ANumerator,
                     int64_t& ADenominator);

}  // namespace tabulon
