// Conversions of evaluated arguments.
#include "formula/expression_conversions.h"

#include <cmath>
#include <limits>

#include "formula/builtins_support.h"
#include "formula/expression_values.h"
#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Turns an evaluated result into the plain number, integer, boolean, text or cell that operators
// and functions work with. The conversions switch on the result's type, and a reference is
// resolved to its cell by ArgToCell on the way, so the cell's content decides the outcome. Text
// becomes a number through TextToFloat, using the format settings of the workbook the result
// points to. A failed number conversion is reported as NaN rather than thrown, so callers must
// test for it; ArgsToFloatArray hands back an error value instead.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The cast gives nullptr both for a result without a worksheet and for one whose worksheet object
// is of another type, so callers have a single case to check.
const TsWorksheet* SheetOf(const TsExpressionResult& AArg) {
  return dynamic_cast<const TsWorksheet*>(AArg.Worksheet);
}

// A result that carries no sheet, or a sheet without a workbook, falls back to the English
// settings, so its text can still be read.
const TFormatSettings& SettingsOf(const TsExpressionResult& AArg) {
  const TsWorksheet* sheet = SheetOf(AArg);
  if (sheet != nullptr && sheet->GetWorkbook() != nullptr)
    return sheet->GetWorkbook()->FormatSettings;
  return EnglishFormatSettings();
}

// Text read as a number the way value entry reads it ("5", "50%",
// "$1.50", "2024-01-15", "12:30"); NaN when it does not read.
double TextToFloat(const std::string& AText, const TFormatSettings& ASettings) {
  // The first reading that succeeds wins, so text that passes as a number is never tried as a
  // date. Only the date reading needs BookSerialOf, which turns the parsed value into the
  // workbook's serial.
  double v;
  if (TextToNumber(AText, v)) return v;
  if (TryStrToFloat(AText, v, ASettings)) return v;
  if (TryStrToDateTime(AText, v, ASettings)) return BookSerialOf(v);
  return NaN;
}

// Up to 15 significant digits, exponents as E+20, as text joins numbers.
std::string FloatToText(double AValue) { return NumberToText(AValue); }

// A missing cell counts as 0, like an empty one, while an error cell gives NaN so that it cannot
// pass for a zero.
double CellToFloat(const TCell* ACell, const TFormatSettings& ASettings) {
  if (ACell == nullptr) return 0.0;
  switch (ACell->ContentType) {
    case cctNumber:
      return ACell->NumberValue;
    case cctDateTime:
      return BookSerialOf(ACell->DateTimeValue);
    case cctBool:
      return ACell->BoolValue ? 1.0 : 0.0;
    case cctUTF8String:
      return TextToFloat(ACell->UTF8StringValue, ASettings);
    case cctError:
      return NaN;
    default:
      return 0.0;
  }
}

// NaN is caught first because it would pass both range comparisons. The range is tested before the
// cast, since casting a double that does not fit is undefined in C++. Thus -2.7 gives -2, while
// 3e9 and the infinities give 0.
int32_t FloatToInt(double AValue) {
  if (std::isnan(AValue)) return 0;
  double t = std::trunc(AValue);
  if (t < static_cast<double>(INT32_MIN) || t > static_cast<double>(INT32_MAX)) return 0;
  return static_cast<int32_t>(t);
}

}  // namespace

double ArgToFloat(const TsExpressionResult& AArg) {
  switch (AArg.ResultType) {
    case rtEmpty:
      return 0.0;
    case rtBoolean:
      return AArg.ResBoolean ? 1.0 : 0.0;
    case rtInteger:
      return static_cast<double>(AArg.ResInteger);
    case rtFloat:
      return AArg.ResFloat;
    case rtDateTime:
      return AArg.ResDateTime;
    // Going through ArgToString makes a hyperlink count by its display text alone.
    case rtString:
    case rtHyperlink:
      return TextToFloat(ArgToString(AArg), SettingsOf(AArg));
    case rtCell:
      return CellToFloat(ArgToCell(AArg), SettingsOf(AArg));
    case rtError:
      return NaN;
    // Types without a case, such as a cell range or a missing argument, count as 0 and not as NaN.
    default:
      return 0.0;
  }
}

int32_t ArgToInt(const TsExpressionResult& AArg) {
  if (AArg.ResultType == rtInteger) {
    // ResInteger can hold more than 32 bits; 3000000000 gives 0 instead of a wrapped negative
    // number.
    if (AArg.ResInteger < INT32_MIN || AArg.ResInteger > INT32_MAX) return 0;
    return static_cast<int32_t>(AArg.ResInteger);
  }
  return FloatToInt(ArgToFloat(AArg));
}

bool ArgToBoolean(const TsExpressionResult& AArg) {
  switch (AArg.ResultType) {
    case rtBoolean:
      return AArg.ResBoolean;
    case rtInteger:
      return AArg.ResInteger != 0;
    case rtFloat:
      return AArg.ResFloat != 0.0;
    case rtDateTime:
      return AArg.ResDateTime != 0.0;
    case rtCell: {
      const TCell* cell = ArgToCell(AArg);
      if (cell == nullptr) return false;
      switch (cell->ContentType) {
        case cctBool:
          return cell->BoolValue;
        case cctNumber:
          return cell->NumberValue != 0.0;
        case cctDateTime:
          return cell->DateTimeValue != 0.0;
        // Text is not interpreted here: a cell holding the text "TRUE" is false, as are empty and
        // error cells.
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

// The type test comes first because ResRow and ResCol name a cell only in an rtCell result.
// Callers can therefore pass a result of any type and check just for nullptr.
const TCell* ArgToCell(const TsExpressionResult& AArg) {
  if (AArg.ResultType != rtCell) return nullptr;
  const TsWorksheet* sheet = SheetOf(AArg);
  return sheet == nullptr ? nullptr : sheet->FindCell(AArg.ResRow, AArg.ResCol);
}

std::string ArgToString(const TsExpressionResult& AArg) {
  switch (AArg.ResultType) {
    case rtBoolean:
      return AArg.ResBoolean ? STR_TRUE : STR_FALSE;
    case rtInteger:
      return std::to_string(AArg.ResInteger);
    case rtFloat:
      return FloatToText(AArg.ResFloat);
    case rtDateTime:
      return FloatToText(AArg.ResDateTime);
    case rtString:
      return AArg.ResString;
    case rtHyperlink: {
      size_t p = AArg.ResString.find(HYPERLINK_SEPARATOR);
      // Without a separator the whole string is the display text; otherwise the text starts after
      // the full separator, whatever its length.
      return p == std::string::npos
                 ? AArg.ResString
                 : AArg.ResString.substr(p + std::char_traits<char>::length(HYPERLINK_SEPARATOR));
    }
    case rtCell: {
      const TCell* cell = ArgToCell(AArg);
      if (cell == nullptr) return {};
      switch (cell->ContentType) {
        case cctNumber:
          return FloatToText(cell->NumberValue);
        case cctDateTime:
          return FloatToText(BookSerialOf(cell->DateTimeValue));
        case cctUTF8String:
          return cell->UTF8StringValue;
        case cctBool:
          return cell->BoolValue ? STR_TRUE : STR_FALSE;
        default:
          return {};
      }
    }
    // Errors, ranges and missing arguments give an empty string, so a caller that must tell them
    // from empty text has to check ResultType itself.
    default:
      return {};
  }
}

double ArgToDateTime(const TsExpressionResult& AArg) {
  switch (AArg.ResultType) {
    case rtString:
    case rtHyperlink: {
      double v;
      std::string text = ArgToString(AArg);
      // The date reading goes first here, the reverse of TextToFloat; text that is no date can
      // still be a serial written as a number. Text in a referenced cell takes the ArgToFloat path
      // instead.
      if (TryStrToDateTime(text, v, SettingsOf(AArg))) return v;
      return TextToFloat(text, SettingsOf(AArg));
    }
    default:
      return ArgToFloat(AArg);
  }
}

// How a value counts depends on how it arrives: cells holding 3, "x" and TRUE add only 3, whereas
// the direct arguments 3 and TRUE add 3 and 1. After an error AValues keeps what was collected
// before it, so check AError before using the values.
void ArgsToFloatArray(const TsExprParameterArray& AArgs, TsExprFloatArray& AValues,
                      TsErrorValue& AError) {
  AValues.clear();
  AError = errOK;
  for (const TsExpressionResult& arg : AArgs) {
    if (arg.ResultType == rtCell || arg.ResultType == rtCellRange) {
      // Referenced cells: numbers and dates count, errors stop.
      ForEachCell(arg, [&](const TCell& cell) {
        if (cell.ContentType == cctNumber)
          AValues.push_back(cell.NumberValue);
        else if (cell.ContentType == cctDateTime)
          AValues.push_back(BookSerialOf(cell.DateTimeValue));
        else if (cell.ContentType == cctError)
          AError = cell.ErrorValue;
        // Returning false ends the walk at the first error, so a later error cell cannot replace
        // it.
        return AError == errOK;
      });
      if (AError != errOK) return;
      continue;
    }
    // Skipped arguments add no value at all, so they do not raise the count as a 0 would.
    if (arg.ResultType == rtMissingArg || arg.ResultType == rtEmpty) continue;
    // Direct arguments convert: booleans 1 or 0, numeric text its number.
    double v;
    if (!ArgNumber(arg, v, AError)) return;
    AValues.push_back(v);
  }
}

bool IsBlank(const TsExpressionResult& AArg) {
  switch (AArg.ResultType) {
    case rtEmpty:
      return true;
    case rtString:
      return AArg.ResString.empty();
    case rtCell: {
      const TCell* cell = ArgToCell(AArg);
      // The null test must come first, as the tests after it read the cell.
      return cell == nullptr || cell->ContentType == cctEmpty ||
             (cell->ContentType == cctUTF8String && cell->UTF8StringValue.empty());
    }
    default:
      return false;
  }
}

bool IsString(const TsExpressionResult& AArg) {
  if (AArg.ResultType == rtString) return true;
  // ArgToCell gives nullptr for anything but a reference, so no type test is needed. A cell with
  // empty text is both a string here and blank for IsBlank.
  const TCell* cell = ArgToCell(AArg);
  return cell != nullptr && cell->ContentType == cctUTF8String;
}

}  // namespace tabulon
