// The tables of the file format that reading and writing share.
#include "xlsx/xlsx_tables.h"

#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_types.h"
#include "utils/colors.h"
#include "utils/string_utils.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// Styles part names and built-in number formats

bool PatternTypeToFillStyle(std::string_view AName, TsFillStyle& AStyle) {
  // The loop index serves both as the position in PATTERN_TYPES and as the TsFillStyle value, so
  // the name table and the enum must stay in the same order. The bound is inclusive:
  // fsThinHatchHor has to remain the last style with a name in the table, and a style added after
  // it would not be found here.
  for (int i = 0; i <= fsThinHatchHor; ++i) {
    if (SameText(AName, PATTERN_TYPES[i])) {
      AStyle = static_cast<TsFillStyle>(i);
      return true;
    }
  }
  // This spelling is accepted in addition to the names in the table and maps to fsThickHatchDiag.
  // It is tested after the loop, so a table entry that matches wins.
  if (SameText(AName, "darkTellis")) {
    AStyle = fsThickHatchDiag;
    return true;
  }
  // AStyle has not been written on this path. A caller that ignores the result keeps whatever
  // value it passed in.
  return false;
}

// Turns the name of a border line into its style. The result says whether there is a line at all,
// not whether the name was recognised: an empty name or "none" gives false, and an unfamiliar name
// still gives true with a thin line.
bool LineStyleFromName(std::string_view AName, TsLineStyle& AStyle) {
  // Leaves before AStyle is assigned, so the caller's variable is unchanged when there is no line.
  if (AName.empty() || AName == "none") return false;
  // The fallback has to be set before the search, because the loop writes AStyle only on a match.
  // A border with a name outside the table is thus kept as a thin line instead of being lost.
  AStyle = lsThin;
  // As with the fill patterns, the index is also the enum value, so LINE_STYLE_NAMES must follow
  // the order of TsLineStyle up to and including lsSlantDashDot. The comparison is exact,
  // including upper and lower case.
  for (int i = 0; i <= lsSlantDashDot; ++i) {
    if (AName == LINE_STYLE_NAMES[i]) {
      AStyle = static_cast<TsLineStyle>(i);
      break;
    }
  }
  return true;
}

// Fills AList with one entry for every number from 0 to ALastIndex, inclusive. Numbers without a
// code here get an empty string, so a present key does not mean that a format is defined. With
// ALastIndex = 163 the map holds 164 entries; with a negative value it ends up empty.
void AddBuiltinBiffFormats(std::map<int32_t, std::string>& AList,
                           const TFormatSettings& AFormatSettings, int32_t ALastIndex) {
  // Earlier contents are dropped, custom formats included, so this has to run before a file's own
  // formats are added to the same list.
  AList.clear();
  const TFormatSettings& fs = AFormatSettings;
  // The application pads the positive currency section to line up with
  // the negative one ("$1,235 " beside "($1,235)"): accounting layout.
  auto currency = [&](TsNumberFormat ANF, int32_t ADecimals) {
    // Only the kind and the number of decimals differ between formats 5 to 8. The symbol, its
    // placement and the negative style come from the settings, so these codes can differ from one
    // workbook to another.
    return BuildCurrencyFormatString(ANF, fs, ADecimals, fs.CurrencyFormat, fs.NegCurrFormat,
                                     fs.CurrencyString, true);
  };
  // Formats 14 and 18 to 22 go through this helper and therefore follow the date and time settings
  // passed in, unlike the literal codes around them.
  auto datetime = [&](TsNumberFormat ANF) { return BuildDateTimeFormatString(ANF, fs); };
  const std::string& cs = fs.CurrencyString;
  const std::string fixed[] = {"",                          // 0
                               "0",                         // 1
                               "0.00",                      // 2
                               "#,##0",                     // 3
                               "#,##0.00",                  // 4
                               currency(nfCurrency, 0),     // 5
                               currency(nfCurrencyRed, 0),  // 6
                               currency(nfCurrency, 2),     // 7
                               currency(nfCurrencyRed, 2),  // 8
                               "0%",                        // 9
                               "0.00%",                     // 10
                               "0.00E+00",                  // 11
                               "# ?/?",                     // 12
                               "# ?\?/??",                  // 13
                               datetime(nfShortDate),       // 14
                               // 15 to 17 are fixed codes in the files'
                               // application, not the locale's long date.
                               "d-mmm-yy",                  // 15
                               "d-mmm",                     // 16
                               "mmm-yy",                    // 17
                               datetime(nfShortTimeAM),     // 18
                               datetime(nfLongTimeAM),      // 19
                               datetime(nfShortTime),       // 20
                               datetime(nfLongTime),        // 21
                               datetime(nfShortDateTime)};  // 22
  // Counts 23 entries, so numbers 0 to 22 come from the array and the switch below starts to
  // matter at 23.
  const int32_t nFixed = static_cast<int32_t>(sizeof(fixed) / sizeof(fixed[0]));
  for (int32_t i = 0; i <= ALastIndex; ++i) {
    // Declared inside the loop so that each number starts with an empty code. Otherwise a number
    // without a case could take over text from an earlier one.
    std::string code;
    if (i < nFixed) {
      code = fixed[i];
    } else {
      switch (i) {
        // 37 to 40 as the file format lists them: a space after whole
        // positive numbers, none after those with decimals.
        case 37:
          code = "#,##0 ;(#,##0)";
          break;
        case 38:
          // Differs from 37 only in the colour of the second section: -1235 is shown as (1,235) in
          // red, while positive numbers keep the normal colour.
          code = "#,##0 ;[Red](#,##0)";
          break;
        case 39:
          code = "#,##0.00;(#,##0.00)";
          break;
        case 40:
          code = "#,##0.00;[Red](#,##0.00)";
          break;
        // The accounting formats: 41 and 43 without, 42 and 44 with the
        // currency symbol (the order the files' application uses).
        case 41:
          // Four sections: positive, negative, zero and text. "_(" and "_)" leave the width of a
          // bracket, and "* " fills the cell with spaces, pushing the digits to the right edge. A
          // zero is shown as a dash.
          code = "_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)";
          break;
        case 42:
          // The currency string is put between quotes so that its letters are taken as literal
          // text and not as format codes. With "$" the first section becomes _("$"* #,##0_), which
          // puts the symbol at the left edge and the digits at the right.
          code =
              "_(\"" + cs + "\"* #,##0_);_(\"" + cs + "\"* (#,##0);_(\"" + cs + "\"* \"-\"_);_(@_)";
          break;
        case 43:
          code = "_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"?\?_);_(@_)";
          break;
        case 44:
          code = "_(\"" + cs + "\"* #,##0.00_);_(\"" + cs + "\"* (#,##0.00);_(\"" + cs +
                 "\"* \"-\"?\?_);_(@_)";
          break;
        case 45:
          // Minutes are written "nn" in this code and the next two, while "mmm" in formats 15 to
          // 17 is the month.
          code = "nn:ss";
          break;
        case 46:
          // The brackets make the hours an elapsed total that does not wrap at 24: a value of 1.5
          // days is shown as 36:00:00.
          code = "[h]:nn:ss";
          break;
        case 47:
          code = "nn:ss.z";
          break;
        case 48:
          code = "##0.0E+0";
          break;
        case 49:
          code = "@";
          break;
        default:
          // Reached by 23 to 36 and by everything from 50 up; the code stays empty, but the entry
          // is still stored below.
          break;
      }
    }
    AList[i] = std::move(code);
  }
}

// ---------------------------------------------------------------------------
// Paper sizes

const TsPaperSize PAPER_SIZES[MAX_PAPER_SIZE_CODE + 1] = {{0, 0},
                                                          {215.9, 279.4},
                                                          {215.9, 279.4},
                                                          {279.4, 431.8},
                                                          {431.8, 279.4},
                                                          {215.9, 355.6},
                                                          {139.7, 215.9},
                                                          {184.15, 266.7},
                                                          {297, 420},
                                                          {210, 297},
                                                          {210, 297},
                                                          {148, 210},
                                                          {257, 364},
                                                          {182, 257},
                                                          {215.9, 330.2},
                                                          {215, 275},
                                                          {254, 355.6},
                                                          {279.4, 431.8},
                                                          {215.9, 279.4},
                                                          {98.425, 225.425},
                                                          {104.775, 241.3},
                                                          {114.3, 263.525},
                                                          {120.65, 279.4},
                                                          {127, 292.1},
                                                          {431.8, 558.8},
                                                          {558.8, 863.6},
                                                          {863.6, 1117.6},
                                                          {110, 220},
                                                          {162, 229},
                                                          {324, 458},
                                                          {229, 324},
                                                          {114, 162},
                                                          {114, 229},
                                                          {250, 353},
                                                          {176, 250},
                                                          {125, 176},
                                                          {110, 230},
                                                          {98.425, 190.5},
                                                          {92.075, 165.1},
                                                          {377.825, 279.4},
                                                          {215.9, 304.8},
                                                          {215.9, 330.2},
                                                          {250, 353},
                                                          {100, 148},
                                                          {228.6, 279.4},
                                                          {254, 279.4},
                                                          {381, 279.4},
                                                          {220, 220},
                                                          {0, 0},
                                                          {0, 0},
                                                          {241.3, 279.4},
                                                          {241.3, 381},
                                                          {296.8625, 457.2},
                                                          {235, 322},
                                                          {215.9, 279.4},
                                                          {210, 297},
                                                          {241.3, 279.4},
                                                          {227, 356},
                                                          {305, 487},
                                                          {215.9, 322.2625},
                                                          {210, 330},
                                                          {148, 210},
                                                          {182, 257},
                                                          {322, 445},
                                                          {174, 235},
                                                          {201, 276},
                                                          {420, 594},
                                                          {297, 420},
                                                          {322, 445},
                                                          {200, 148},
                                                          {105, 148},
                                                          {0, 0},
                                                          {0, 0},
                                                          {0, 0},
                                                          {0, 0},
                                                          {279.4, 215.9},
                                                          {420, 297},
                                                          {297, 210},
                                                          {210, 148},
                                                          {364, 257},
                                                          {257, 182},
                                                          {148, 100},
                                                          {148, 200},
                                                          {148, 105},
                                                          {0, 0},
                                                          {0, 0},
                                                          {0, 0},
                                                          {0, 0},
                                                          {128, 182},
                                                          {182, 128},
                                                          {304.8, 279.4}};

// ---------------------------------------------------------------------------
// Default theme

const char* const THEME_SCHEME_ELEMENTS[THEME_COLOR_COUNT] = {
    "dk1",     "lt1",     "dk2",     "lt2",     "accent1", "accent2",
    "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};

// The standard office theme, written as RRGGBB.
const uint32_t DEFAULT_THEME_RGB[THEME_COLOR_COUNT] = {0x000000, 0xFFFFFF, 0x44546A, 0xE7E6E6,
                                                       0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000,
                                                       0x5B9BD5, 0x70AD47, 0x0563C1, 0x954F72};

// Gives the built-in colour of a slot in the order of THEME_SCHEME_ELEMENTS, not of the theme
// numbers used in colour references; those must pass through ThemeIndexToSlot first. Slot 4,
// "accent1", yields 0x4472C4 converted to a TsColor. ReadThemeColors presets every slot from here,
// so a colour absent from the theme part keeps this value.
TsColor DefaultThemeColor(int ASlot) {
  // Guards the array access below. The -1 that ThemeColorSlot and ThemeIndexToSlot return for "no
  // slot" therefore gives black here.
  if (ASlot < 0 || ASlot >= THEME_COLOR_COUNT) return scBlack;
  // The same conversion that ParseRGB applies to colours read from a file, so defaults and read
  // colours share one representation.
  return LongRGBToExcelPhysical(DEFAULT_THEME_RGB[ASlot]);
}

// Maps the theme number of a colour reference to a slot. The numbers count light before dark, the
// slots dark before light, so the first two pairs are swapped: 0 goes to slot 1 ("lt1") and 3 to
// slot 2 ("dk2"). From 4 to 11 both orders agree. A result of -1 means no such colour and must be
// tested before it is used as an index.
int ThemeIndexToSlot(int64_t AThemeIndex) {
  // The range is checked on the full 64-bit value, before the cast to int below; a huge number
  // could otherwise be narrowed into a valid slot.
  if (AThemeIndex < 0 || AThemeIndex >= THEME_COLOR_COUNT) return -1;
  switch (AThemeIndex) {
    case 0:
      return 1;
    case 1:
      return 0;
    case 2:
      return 3;
    case 3:
      return 2;
    default:
      return static_cast<int>(AThemeIndex);
  }
}

}  // namespace tabulon
