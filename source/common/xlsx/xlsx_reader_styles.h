// Names and tables of the styles part shared by the XLSX reader and writer:
// fill pattern names, border line style names and the built-in number
// formats that the file format shares with the older binary formats.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/core_types.h"
#include "core/format_settings.h"

namespace tabulon {

// "patternType" names, indexed by TsFillStyle. Every name of the file format
// maps to one style: fsHatchDiag is "darkGrid", fsThickHatchDiag
// "darkTrellis" (the misspelling "darkTellis" is accepted when reading).
inline constexpr const char* PATTERN_TYPES[] = {
    "none",     "solid",           "darkGray",       "mediumGray",   "lightGray",
    "gray125",  "gray0625",        "darkHorizontal", "darkVertical", "darkUp",
    "darkDown", "lightHorizontal", "lightVertical",  "lightUp",      "lightDown",
    "darkGrid", "lightTrellis",    "darkTrellis",    "lightGrid"};
static_assert(sizeof(PATTERN_TYPES) / sizeof(PATTERN_TYPES[0]) == fsThinHatchHor + 1);

// The fill style of a "patternType" name (letter case ignored); false for an
// unknown name.
bool PatternTypeToFillStyle(std::string_view AName, TsFillStyle& AStyle);

// Border "style" names, indexed by TsLineStyle.
inline constexpr const char* LINE_STYLE_NAMES[] = {
    "thin",        "medium",       "dashed",  "dotted",        "thick",      "double",
    "hair",        "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot",
    "slantDashDot"};
static_assert(sizeof(LINE_STYLE_NAMES) / sizeof(LINE_STYLE_NAMES[0]) == lsSlantDashDot + 1);

// The line style of a border "style" value; false for "" and "none" (no
// line). Other unknown names give lsThin.
bool LineStyleFromName(std::string_view AName, TsLineStyle& AStyle);

// The built-in number formats of ids 0..ALastIndex (an empty code means
// General) built with the locale settings: currency codes for 5..8 and date
// and time codes for 14..22 follow AFormatSettings. AList is cleared first.
void AddBuiltinBiffFormats(std::map<int32_t, std::string>& AList,
                           const TFormatSettings& AFormatSettings, int32_t ALastIndex);

}  // namespace tabulon
