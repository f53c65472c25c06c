// Canonical format codes for the number-format categories, built from a few
// parameters and the locale settings, and small helpers on time-format texts
// and on locale settings.
#pragma once

#include <cstdint>
#include <string>

#include "core/core_types.h"
#include "core/format_settings.h"

namespace tabulon {

// Positive and negative currency patterns: "%0:s" is the number, "%1:s" the symbol.
extern const char* const POS_CURR_FMT[4];
extern const char* const NEG_CURR_FMT[16];

// Code for a number category. ADecimals -1: the locale's CurrencyDecimals.
// Raises ETabulon for the date and time categories.
std::string BuildNumberFormatString(TsNumberFormat ANumberFormat,
                                    const TFormatSettings& AFormatSettings, int32_t ADecimals = -1,
                                    int32_t AMinIntDigits = 1);
// Code for a date or time category (locale patterns, "n" for minutes).
std::string BuildDateTimeFormatString(TsNumberFormat ANumberFormat,
                                      const TFormatSettings& AFormatSettings,
                                      const std::string& AFormatString = "");
// Three-section currency code. Negative indexes/decimals: the locale's
// values; the symbol "?" stands for the locale's CurrencyString.
std::string BuildCurrencyFormatString(TsNumberFormat ANumberFormat,
                                      const TFormatSettings& AFormatSettings, int32_t ADecimals,
                                      int32_t APosCurrFmt, int32_t ANegCurrFmt,
                                      const std::string& ACurrencySymbol, bool Accounting = false);
// "?/?", "# ??/??", "?/16" (ADenominatorDigits < 0: fixed denominator).
std::string BuildFractionFormatString(bool AMixedFraction, int32_t ANumeratorDigits,
                                      int32_t ADenominatorDigits);

// The text without its 12-hour marker ("hh:nn AM/PM" -> "hh:nn ").
std::string StripAMPM(const std::string& ATimeFormatString);
// StripAMPM of the text followed by " AM/PM".
std::string AddAMPM(const std::string& ATimeFormatString, const TFormatSettings& AFormatSettings);
// "hh:nn:ss" -> "[hh]:nn:ss"; a text starting with "[" is returned unchanged.
std::string AddIntervalBrackets(const std::string& AFormatString);

// Marks every field as unset (255, '\0', empty texts, 65535).
void InitFormatSettings(TFormatSettings& AFormatSettings);
// Fills every unset field from the defaults.
void ReplaceFormatSettings(TFormatSettings& AFormatSettings,
                           const TFormatSettings& ADefaultFormats);

// AText equals ATrueText (AValue true) or AFalseText (AValue false), letter
// case ignored; AValue is unchanged when the result is false.
bool IsBoolValue(const std::string& AText, const std::string& ATrueText,
                 const std::string& AFalseText, bool& AValue);

}  // namespace tabulon
