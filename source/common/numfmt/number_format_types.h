// The parsed form of a number-format code: typed elements grouped into
// sections, each with its summary fields and category, and the status codes
// the parser reports.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/core_types.h"
#include "core/enum_set.h"

namespace tabulon {

// ---------------------------------------------------------------------------
// Element kinds. "n" below is the length of the run of placeholder characters
// that produced the element.
enum TsNumFormatToken : uint8_t {
  nftGeneral,          // "General"
  nftText,             // literal text; TextValue = the text
  nftThSep,            // a lone "," in a number run
  nftDecSep,           // "." in a number run or before milliseconds
  nftYear,             // IntValue = n
  nftMonth,            // IntValue = n, TextValue = the letter
  nftDay,              // IntValue = n
  nftHour,             // IntValue = n (-n for "[h]"); TextValue "AM" on a 12-hour clock
  nftMinute,           // IntValue = n (-n for "[m]"); TextValue = the letter
  nftSecond,           // IntValue = n (-n for "[s]")
  nftMilliseconds,     // IntValue = number of digits
  nftAMPM,             // TextValue = the marker as written ("AM/PM", "a/p", "AMPM")
  nftMonthMinute,      // unresolved "m" run; IntValue = n, TextValue = the letter
  nftDateTimeSep,      // "/", ":" or "." in a date/time run
  nftSign,             // "+" or "-"
  nftSignBracket,      // "(" or ")"
  nftIntOptDigit,      // "#" run of the integer part
  nftIntZeroDigit,     // "0" run of the integer part
  nftIntSpaceDigit,    // "?" run of the integer part
  nftIntTh,            // thousands group "#,##0": IntValue = its zeros (0..3). Any integer
                       // part with a comma between placeholders starts with it ("0,000" is
                       // nftIntTh 3 + nftIntZeroDigit 1): grouping is on when a run starts with it
  nftZeroDecs,         // "0" run after "."
  nftOptDecs,          // "#" run after "."
  nftSpaceDecs,        // "?" run after "."
  nftExpChar,          // "E" or "e"
  nftExpSign,          // "+" or "-" after the exponent letter
  nftExpDigits,        // "0" run of the exponent
  nftPercent,          // "%"
  nftFactor,           // trailing commas: IntValue = count, FloatValue = 10^(-3*count)
  nftFracSymbol,       // "/" of a fraction
  nftFracNumOptDigit,  // numerator placeholders
  nftFracNumSpaceDigit,
  nftFracNumZeroDigit,
  nftFracDenomOptDigit,  // denominator placeholders
  nftFracDenomSpaceDigit,
  nftFracDenomZeroDigit,
  nftFracDenom,       // fixed denominator: IntValue = its value
  nftCurrSymbol,      // TextValue = the symbol
  nftCountry,         // TextValue = the locale code of a "[$sym-code]" bracket
  nftColor,           // IntValue = the TsColor (a palette colour for "[ColorN]")
  nftCompareOp,       // condition: IntValue = TsCompareOperation, FloatValue = the number
  nftCompareValue,    // not produced by the parser
  nftSpace,           // " "
  nftEscaped,         // "\" + character inside a date/time run
  nftRepeat,          // "*" + character
  nftEmptyCharWidth,  // "_" + character
  nftTextFormat,      // "@"
  // Additions beyond the classic token list (append only):
  nftBracketInfo,  // a recognised modifier without display effect here, e.g.
                   // "[DBNum1]", "[NatNum1]", "[~buddhist]"; TextValue = contents
  nftEraYear,      // "e" run (year of the era) or "b" run (Buddhist year): IntValue = n,
                   // TextValue = the run in lower case
  nftCalendar,     // "B1" (Gregorian) or "B2" (Hijri) before a date; TextValue = the code
};
inline constexpr int NUM_FORMAT_TOKEN_COUNT = nftCalendar + 1;

// A set of tokens (there are more than 32, so not a TSet).
struct TsNumFormatTokens {
  uint64_t Bits = 0;
  constexpr TsNumFormatTokens() = default;
  constexpr TsNumFormatTokens(std::initializer_list<TsNumFormatToken> members) {
    for (TsNumFormatToken m : members) Bits |= uint64_t{1} << m;
  }
  constexpr bool Contains(TsNumFormatToken t) const { return (Bits >> t) & 1u; }
};

inline constexpr TsNumFormatTokens TERMINATING_TOKENS{
    nftText, nftSign, nftSignBracket, nftPercent, nftCurrSymbol, nftSpace, nftEscaped};
inline constexpr TsNumFormatTokens INT_TOKENS{nftIntOptDigit, nftIntZeroDigit, nftIntSpaceDigit};
inline constexpr TsNumFormatTokens DECS_TOKENS{nftZeroDecs, nftOptDecs, nftSpaceDecs};
inline constexpr TsNumFormatTokens FRACNUM_TOKENS{nftFracNumOptDigit, nftFracNumSpaceDigit,
                                                  nftFracNumZeroDigit};
inline constexpr TsNumFormatTokens FRACDENOM_TOKENS{nftFracDenomOptDigit, nftFracDenomSpaceDigit,
                                                    nftFracDenomZeroDigit, nftFracDenom};
inline constexpr TsNumFormatTokens EXP_TOKENS{nftExpDigits};
inline constexpr TsNumFormatTokens DATETIME_TOKENS{
    nftYear,         nftMonth,       nftDay,  nftHour,    nftMinute,  nftSecond,
    nftMilliseconds, nftMonthMinute, nftAMPM, nftEraYear, nftCalendar};

// One element of a section.
struct TsNumFormatElement {
  TsNumFormatToken Token = nftGeneral;
  int32_t IntValue = 0;
  double FloatValue = 0.0;  // scaling of nftFactor, compared number of nftCompareOp
  std::string TextValue;
};
using TsNumFormatElements = std::vector<TsNumFormatElement>;

// Properties of a section found in its elements.
enum TsNumFormatKind : uint8_t {
  nfkPercent,
  nfkExp,
  nfkCurrency,
  nfkFraction,
  nfkDate,
  nfkTime,
  nfkTimeInterval,
  nfkText,
  nfkHasColor,
  nfkHasThSep,
  nfkHasFactor
};
using TsNumFormatKinds = TSet<TsNumFormatKind>;

// One ";"-separated part of a format: positive, negative, zero, text.
struct TsNumFormatSection {
  TsNumFormatElements Elements;
  TsNumFormatKinds Kind;
  TsNumberFormat NumFormat = nfGeneral;
  uint8_t Decimals = 0;         // "0" decimals, or millisecond digits of a time
  uint8_t MinIntDigits = 0;     // "0" placeholders of the integer part
  double Factor = 0.0;          // scaling (0.001 per trailing comma); 0 = none
  int32_t FracInt = 0;          // integer placeholders before a fraction (0 = proper fraction)
  int32_t FracNumerator = 0;    // numerator placeholders
  int32_t FracDenominator = 0;  // denominator placeholders, or -(fixed denominator)
  std::string CurrencySymbol;
  TsColor Color = 0;  // valid with nfkHasColor; palette colours carry scPaletteIndexMask
  // Additions: the section's condition ("[>=1000]"), coNotUsed when it has none.
  TsCompareOperation CompareOp = coNotUsed;
  double CompareValue = 0.0;
};
using TsNumFormatSections = std::vector<TsNumFormatSection>;

// True when AValue meets the section's condition (always true without one).
bool SectionConditionHolds(const TsNumFormatSection& ASection, double AValue);

// ---------------------------------------------------------------------------
// Parser status codes.
inline constexpr int32_t psOK = 0;
inline constexpr int32_t psErrNoValidColorIndex = 1;
inline constexpr int32_t psErrNoValidCompareNumber = 2;
inline constexpr int32_t psErrUnknownInfoInBrackets = 3;
inline constexpr int32_t psErrConditionalFormattingNotSupported = 4;
inline constexpr int32_t psErrNoUsableFormat = 5;
inline constexpr int32_t psErrNoValidNumberFormat = 6;
inline constexpr int32_t psErrNoValidDateTimeFormat = 7;
inline constexpr int32_t psErrQuoteExpected = 8;
inline constexpr int32_t psErrMultipleCurrSymbols = 9;
inline constexpr int32_t psErrMultipleFracSymbols = 10;
inline constexpr int32_t psErrMultipleExpChars = 11;
inline constexpr int32_t psErrGeneralExpected = 12;
inline constexpr int32_t psAmbiguousSymbol = 13;
inline constexpr int32_t psErrNoValidTextFormat = 14;

// ---------------------------------------------------------------------------
// A parsed format as the workbook keeps it. Always holds at least one section.
class TsNumFormatParams {
 public:
  TsNumFormatParams();
  virtual ~TsNumFormatParams() = default;
  TsNumFormatParams(const TsNumFormatParams&) = default;
  TsNumFormatParams& operator=(const TsNumFormatParams&) = default;

  // The category of the whole format (one section: its category; two or
  // three sections all nfCurrency or all nfCurrencyRed: that; else nfCustom).
  virtual TsNumberFormat GetNumFormat() const;
  // The format text rebuilt from the sections (valid code syntax).
  virtual std::string GetNumFormatStr() const;
  TsNumberFormat NumFormat() const { return GetNumFormat(); }
  std::string NumFormatStr() const { return GetNumFormatStr(); }

  bool SectionsEqualTo(const TsNumFormatSections& ASections) const;

  // True when the parser understood the whole text; otherwise a formatter
  // shows values as General.
  bool IsValid() const { return Status == psOK; }

  TsNumFormatSections Sections;
  // Addition: the status the parser reported for the text (psOK when the
  // sections were given directly).
  int32_t Status = psOK;
};

// Equality of section lists as the format list uses it (Kind, MinIntDigits
// and Factor are not compared).
bool SectionsEqual(const TsNumFormatSections& A, const TsNumFormatSections& B);
// A hash consistent with SectionsEqual.
size_t HashSections(const TsNumFormatSections& ASections);

// Rebuilds the code text of one section / of all sections joined with ";".
std::string BuildSectionFormatString(const TsNumFormatSection& ASection);
std::string BuildFormatStringFromSections(const TsNumFormatSections& ASections);

}  // namespace tabulon
