// Shared ground of the built-in functions: one evaluated argument seen as a
// single value (a referenced cell read, a range reduced to the cell beside
// the formula), the conversions the spreadsheet applications apply to such a
// value, and walks over the cells of a range.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/core_types.h"
#include "formula/expression_result.h"

namespace tabulon {

class TsWorksheet;

enum TsValueKind : uint8_t { vkEmpty, vkNumber, vkString, vkBoolean, vkError };

// One plain value: a constant, the content of a cell, or an error.
struct TsArgValue {
  TsValueKind Kind = vkEmpty;
  double Number = 0.0;
  // A number that came from a date/time. Like every number it counts days
  // as the formula's workbook does (BookSerialOf).
  bool IsDate = false;
  bool FromCell = false;
  std::string Text;
  bool Boolean = false;
  TsErrorValue Error = errOK;
};

TsArgValue ErrorValue(TsErrorValue AError);
TsArgValue NumberValue(double AValue);

// The value of a cell; a missing cell, a blank and a formula cell that was
// not calculated yet are empty.
TsArgValue CellValue(const TCell* ACell);
// The value of an argument. A range stands for the cell of its one column
// in the formula's row (or of its one row in the formula's column);
// elsewhere, and for ranges of more cells, it is #VALUE!. A missing
// argument is empty.
TsArgValue ScalarValue(const TsExpressionResult& AArg);

// The number of a value as arithmetic sees it: empty 0, booleans 1 or 0,
// text read as value entry reads it ("5", "50%", "$1.50", "2024-01-15",
// "12:30"), anything else #VALUE!; an error gives itself. False with
// AError set when there is no number.
bool ValueToNumber(const TsArgValue& AValue, double& ANumber, TsErrorValue& AError);
// Text read as a number the way value entry does; false when it does not.
bool TextToNumber(const std::string& AText, double& ANumber);
// The text of a value: numbers with up to 15 significant digits, booleans
// "TRUE"/"FALSE", empty "". False with AError set for an error.
bool ValueToText(const TsArgValue& AValue, std::string& AText, TsErrorValue& AError);
// Truth: numbers are TRUE when not zero, text "TRUE"/"FALSE" in any case,
// empty FALSE; other text #VALUE!.
bool ValueToBoolean(const TsArgValue& AValue, bool& ABoolean, TsErrorValue& AError);

// Shortcuts on an argument (ScalarValue first).
bool ArgNumber(const TsExpressionResult& AArg, double& ANumber, TsErrorValue& AError);
bool ArgText(const TsExpressionResult& AArg, std::string& AText, TsErrorValue& AError);
// A whole number truncated toward zero, in [AMin, AMax]; beyond it AError is
// set to AOutOfRange.
bool ArgInteger(const TsExpressionResult& AArg, int64_t& AValue, TsErrorValue& AError,
                int64_t AMin = INT32_MIN, int64_t AMax = INT32_MAX,
                TsErrorValue AOutOfRange = errWrongType);
// The date serial of an argument in the library's count (days since 30
// December 1899). Numbers are serials of the formula's workbook
// (LibrarySerialOf).
bool ArgDateSerial(const TsExpressionResult& AArg, double& ASerial, TsErrorValue& AError);
// A date in the library's count as the number the formula's workbook uses.
double BookSerial(double ASerial);

// True for an argument that was written but left empty (F(1,)) or omitted.
bool IsMissing(const TsExprParameterArray& AArgs, size_t AIndex);

// The code points of a UTF-8 text (invalid bytes become U+FFFD) and back.
std::u32string ToCodePoints(const std::string& AText);
std::string FromCodePoints(const std::u32string& AText);
// The longest text a cell holds; longer results are #VALUE!.
inline constexpr size_t MAX_TEXT_LENGTH = 32767;

// Numbers with up to 15 significant digits, as text joins them.
std::string NumberToText(double AValue);

// The locale settings of the formula's workbook (the default ones outside
// a calculation).
const TFormatSettings& FormulaSettings();
// AValue formatted with a number format code; false for a code that does
// not parse.
bool FormatWithCode(double AValue, const std::string& ACode, std::string& AText);

// The sheet of a range's sheet index, or nullptr.
TsWorksheet* RangeSheet(const TsExpressionResult& ARange, int32_t ASheetIndex);
// True for a reference (rtCell or rtCellRange).
bool IsReference(const TsExpressionResult& AArg);
// The rectangle of a reference on its first sheet; false for other results
// or a missing sheet.
bool ReferenceArea(const TsExpressionResult& AArg, TsWorksheet*& ASheet, uint32_t& ARow1,
                   uint32_t& ACol1, uint32_t& ARow2, uint32_t& ACol2);
// Calls AVisit for every existing cell of a reference (all sheets of a 3D
// range), row by row; stops when it returns false. Missing cells are not
// visited.
void ForEachCell(const TsExpressionResult& AArg, const std::function<bool(const TCell&)>& AVisit);

// A text compared with many cell texts, case-insensitively: folded once.
// Matches is a whole-text match in which "*" stands for any run, "?" for one
// character and "~" makes the next character literal.
class TsTextPattern {
 public:
  explicit TsTextPattern(const std::string& APattern);
  bool HasWildcards() const { return FWildcards; }
  bool Matches(const std::string& AText) const;
  // AText against the pattern taken literally: <0, 0, >0.
  int Compare(const std::string& AText) const;

 private:
  std::u32string FPattern;
  bool FWildcards;
  mutable std::u32string FBuffer;
};

// Case-insensitive comparison of UTF-8 texts: <0, 0, >0.
int CompareTextNoCase(const std::string& A, const std::string& B);
// Upper and lower case of UTF-8 text.
std::string UTF8UpperCase(const std::string& AText);
std::string UTF8LowerCase(const std::string& AText);
// TsTextPattern(APattern).Matches(AText).
bool WildcardMatch(const std::string& APattern, const std::string& AText);

// The ordering of the applications across kinds: numbers < text < booleans;
// text case-insensitive. Empty values are not expected here.
int CompareValues(const TsArgValue& A, const TsArgValue& B);

}  // namespace tabulon
