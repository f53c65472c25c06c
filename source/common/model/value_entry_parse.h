// Reading typed-in text as values: fractions, dates and times with the
// locale's conventions, and the test for HTML markup that the rich-text
// conversion understands. Free functions, used by the worksheet's value entry.
#pragma once

#include <string>

#include "core/format_settings.h"

namespace tabulon {

// "3/4" -> 0.75 (not mixed, 1 digit); "2 3/16" -> 2.1875 (mixed, 2 digits).
// Only digits, spaces and one "/" are accepted: no signs, no separators.
bool TryFractionStrToFloat(const std::string& AText, double& ANumber, bool& AIsMixed,
                           int& AMaxDigits);

// Reads a date, a time or both: the date in the order of the locale's short
// date format with its date separator (two parts: the current year; a
// two-digit year within the century window), or an ISO "yyyy-mm-dd"; the
// time as h[:mm[:ss[.zzz]]] with the time separator, optionally followed by
// the locale's or the English AM/PM markers. AHasDate / AHasTime tell which
// parts were present, so that dates before 30 December 1899 (negative
// values) are not mistaken for times of day.
bool TryStrToDateTime(const std::string& AText, double& AValue,
                      const TFormatSettings& AFormatSettings, bool& AHasDate, bool& AHasTime);
bool TryStrToDateTime(const std::string& AText, double& AValue,
                      const TFormatSettings& AFormatSettings);

// True when the text holds a tag that the HTML rich-text conversion acts on
// ("<b>", "</i>", "<font ...>", "<br>", ...). Other text, such as "x < y" or
// "&amp;", is no markup.
bool ContainsKnownHTMLTag(const std::string& AText);

}  // namespace tabulon
