// Shared pieces of the formatter (used by number_format_formatter.cpp and
// its companions for fractions and dates). Not for use outside numfmt.
#pragma once

#include <string>

#include "core/format_settings.h"
#include "numfmt/number_format_types.h"

namespace tabulon::numfmt_detail {

// Renders a section that shows a date or a time. AValue keeps its sign;
// AShowMinus asks for a leading minus on elapsed times. A value that is no
// date (negative, beyond the year 9999) shows NOT_A_DATE_TEXT. Returns false
// when the value is too large for a time, so that the caller falls back to
// General.
bool RenderDateTimeSection(const TsNumFormatSection& ASection, double AValue, bool AShowMinus,
                           const TFormatSettings& AFormatSettings, std::string& AOut);

// Renders a number section that contains a fraction ("# ?/?", "?/16").
// AValue is the magnitude; a minus is put in front when AShowMinus is set and
// the text shows a value other than zero. Returns false when the section
// holds no usable fraction.
bool RenderFractionSection(const TsNumFormatSection& ASection, double AValue, bool AShowMinus,
                           const TFormatSettings& AFormatSettings, std::string& AOut);

// Text of a literal element, or false when the element is no literal.
bool LiteralText(const TsNumFormatElement& AElement, const TFormatSettings& AFormatSettings,
                 std::string& AText);

// Pads a digit text right-aligned for a run of placeholder characters ('0',
// '?', '#' from left to right); the first placeholder takes extra digits.
std::string FillRight(const std::string& ADigits, const std::string& ASlots);
// Fills a decimal digit text left-aligned (trailing zeros dropped first).
std::string FillLeft(const std::string& ADigits, const std::string& ASlots);
// Inserts the thousands separator between groups of three digits.
std::string GroupThousands(const std::string& AText, char ASeparator);

// The placeholder characters of one element ("#,##0" gives "###0").
std::string SlotChars(const TsNumFormatElement& AElement);

}  // namespace tabulon::numfmt_detail
