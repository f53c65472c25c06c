// Tables of the file format that the XLSX reader and writer both use: the
// format's limits, the names of fill patterns and border lines, the built-in
// number formats, the paper sizes of "paperSize" codes and the default theme.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/core_types.h"
#include "core/format_settings.h"
#include "model/conditional_formats.h"

namespace tabulon {

// Limits of the format (also the reader's TsSpreadsheetFormatLimitations).
inline constexpr uint32_t OOXML_MAX_ROW_COUNT = 1048576;
inline constexpr uint32_t OOXML_MAX_COL_COUNT = 16384;
inline constexpr int32_t OOXML_FIRST_CUSTOM_NUMFMT_ID = 164;
// The column width, in characters, of a sheet that does not give one.
inline constexpr double OOXML_DEFAULT_COL_WIDTH = 8.43;

// A cell position inside the format's limits.
inline bool IsInOOXMLLimits(uint32_t ARow, uint32_t ACol) {
  return ARow < OOXML_MAX_ROW_COUNT && ACol < OOXML_MAX_COL_COUNT;
}

// ---------------------------------------------------------------------------
// Styles part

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

// Conditional formats: rule "type" names indexed by TsCFRuleType, "operator"
// names by TsCFOperator ("" for none) and threshold "type" names by
// TsCFValueKind.
inline constexpr const char* CF_RULE_TYPE_NAMES[] = {
    "cellIs",         "expression",        "colorScale",
    "dataBar",        "iconSet",           "top10",
    "aboveAverage",   "duplicateValues",   "uniqueValues",
    "containsText",   "notContainsText",   "beginsWith",
    "endsWith",       "containsBlanks",    "notContainsBlanks",
    "containsErrors", "notContainsErrors", "timePeriod"};
static_assert(sizeof(CF_RULE_TYPE_NAMES) / sizeof(CF_RULE_TYPE_NAMES[0]) == cfrTimePeriod + 1);
inline constexpr const char* CF_OPERATOR_NAMES[] = {
    "",          "lessThan",           "lessThanOrEqual", "equal",
    "notEqual",  "greaterThanOrEqual", "greaterThan",     "between",
    "notBetween"};
static_assert(sizeof(CF_OPERATOR_NAMES) / sizeof(CF_OPERATOR_NAMES[0]) == cfoNotBetween + 1);
inline constexpr const char* CF_VALUE_KIND_NAMES[] = {
    "num", "percent", "min", "max", "formula", "percentile", "autoMin", "autoMax"};
static_assert(sizeof(CF_VALUE_KIND_NAMES) / sizeof(CF_VALUE_KIND_NAMES[0]) == cfvAutoMax + 1);

// The line style of a border "style" value; false for "" and "none" (no
// line). Other unknown names give lsThin.
bool LineStyleFromName(std::string_view AName, TsLineStyle& AStyle);

// The built-in number formats of ids 0..ALastIndex (an empty code means
// General) built with the locale settings: currency codes for 5..8 and date
// and time codes for 14..22 follow AFormatSettings. AList is cleared first.
// The format shares these ids with the older binary formats.
void AddBuiltinBiffFormats(std::map<int32_t, std::string>& AList,
                           const TFormatSettings& AFormatSettings, int32_t ALastIndex);

// ---------------------------------------------------------------------------
// Page setup

// Paper width and height in millimetres for each "paperSize" code 0..90;
// 0 x 0 where the code names no paper.
struct TsPaperSize {
  double Width;
  double Height;
};
inline constexpr int32_t MAX_PAPER_SIZE_CODE = 90;
extern const TsPaperSize PAPER_SIZES[MAX_PAPER_SIZE_CODE + 1];

// ---------------------------------------------------------------------------
// Theme
//
// The twelve colours of a theme's colour scheme always sit in fixed slots,
// in the order of the scheme's elements in the file format: dk1, lt1, dk2,
// lt2, accent1..accent6, hlink, folHlink. A slot a file leaves out keeps the
// colour of the standard office theme, so that a "theme" colour reference
// never shifts to another colour.

inline constexpr int THEME_COLOR_COUNT = 12;

// The scheme's element names (without prefix), by slot.
extern const char* const THEME_SCHEME_ELEMENTS[THEME_COLOR_COUNT];

// The colour of the standard office theme for a slot (0..11); scBlack for
// any other index.
TsColor DefaultThemeColor(int ASlot);

// The colour a "theme" attribute of a colour element refers to: the
// attribute counts bg1, tx1, bg2, tx2, accent1.. so 0 and 1, and 2 and 3,
// are swapped against the scheme's order. -1 when AThemeIndex is not a slot.
// The swap is its own inverse: a writer turns a slot into an index with it.
int ThemeIndexToSlot(int64_t AThemeIndex);

}  // namespace tabulon
