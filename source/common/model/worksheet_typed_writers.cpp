// Worksheet: the typed writers that store a value together with a number
// format of the category asked for.
#include <cmath>
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_parser.h"
#include "utils/currency_symbols.h"

namespace tabulon {

namespace {

// These writers store a number, an amount or a date in a cell together with a matching number
// format. They refuse a format category that does not suit the value, then drop the cell's
// formula, set the content type and value, adapt the cell's format record, store it and report the
// change with ChangedCell last. The format string goes to the workbook's list, and the format
// record refers to it by index. Without a workbook no string is registered.
bool IsNumberCategoryForbidden(TsNumberFormat AFormat) {
  return IsDateTimeFormat(AFormat) || IsCurrencyFormat(AFormat);
}

}  // namespace

void TsWorksheet::WriteNumber(TCell* ACell, double ANumber, TsNumberFormat ANumFormat,
                              int ADecimals, int AMinIntDigits) {
  if (IsNumberCategoryForbidden(ANumFormat))
    throw ETabulon("Trying to use an incompatible number format.");
  // The category check comes first, so a date or currency category throws even when there is no
  // cell.
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ACell->ContentType = cctNumber;
  ACell->NumberValue = ANumber;
  TsCellFormat fmt = ReadCellFormat(ACell);
  fmt.NumberFormat = ANumFormat;
  // Going back to nfGeneral takes both steps: the flag is removed and the index becomes -1, so no
  // earlier format string stays attached.
  if (ANumFormat == nfGeneral) {
    fmt.UsedFormattingFields -= uffNumberFormat;
    fmt.NumberFormatIndex = -1;
  } else if (FWorkbook != nullptr) {
    fmt.UsedFormattingFields += uffNumberFormat;
    std::string code;
    if (ANumFormat == nfFraction) {
      int d = ADecimals <= 0 ? 1 : (ADecimals > 9 ? 9 : ADecimals);
      code = "# " + std::string(d, '?') + "/" + std::string(d, '?');
    } else {
      code =
          BuildNumberFormatString(ANumFormat, FWorkbook->FormatSettings, ADecimals, AMinIntDigits);
    }
    fmt.NumberFormatIndex = FWorkbook->AddNumberFormat(code);
  }
  StoreCellFormat(ACell, fmt);
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteCurrency(TCell* ACell, double AValue, TsNumberFormat ANumFormat,
                                int ADecimals, const std::string& ACurrencySymbol,
                                int APosCurrFormat, int ANegCurrFormat) {
  const TFormatSettings& fs =
      FWorkbook != nullptr ? FWorkbook->FormatSettings : DefaultFormatSettings();
  // A negative argument means "take it from the settings"; 0 is a real value, so 0 decimals stays
  // 0.
  if (ADecimals < 0) ADecimals = fs.CurrencyDecimals;
  if (APosCurrFormat < 0) APosCurrFormat = fs.CurrencyFormat;
  if (ANegCurrFormat < 0) ANegCurrFormat = fs.NegCurrFormat;
  // Only "?" stands for the currency of the settings. An empty symbol is passed on as it is.
  std::string symbol = ACurrencySymbol == "?" ? fs.CurrencyString : ACurrencySymbol;
  RegisterCurrency(symbol);
  std::string code = BuildCurrencyFormatString(ANumFormat, fs, ADecimals, APosCurrFormat,
                                               ANegCurrFormat, symbol, false);
  WriteCurrency(ACell, AValue, ANumFormat, code);
}

void TsWorksheet::WriteCurrency(TCell* ACell, double AValue, TsNumberFormat ANumFormat,
                                const std::string& ANumFormatString) {
  if (ANumFormat != nfCurrency && ANumFormat != nfCurrencyRed)
    throw ETabulon(
        "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed");
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ACell->ContentType = cctNumber;
  ACell->NumberValue = AValue;
  TsCellFormat fmt = ReadCellFormat(ACell);
  if (FWorkbook != nullptr) {
    fmt.NumberFormatIndex = FWorkbook->AddNumberFormat(ANumFormatString);
    fmt.UsedFormattingFields += uffNumberFormat;
  }
  StoreCellFormat(ACell, fmt);
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteDateTime(TCell* ACell, double AValue, TsNumberFormat ANumFormat,
                                const std::string& ANumFormatStr) {
  if (ACell == nullptr) return;
  const TFormatSettings& fs =
      FWorkbook != nullptr ? FWorkbook->FormatSettings : DefaultFormatSettings();
  // The format is worked out and checked before the cell changes.
  TsNumberFormat cat = ANumFormat;
  if (cat == nfGeneral) {
    // 0.75 has no whole days and becomes nfLongTime, 45000 has no fraction and becomes
    // nfShortDate. 45000.5 has both and stays nfGeneral for the format builder.
    if (std::trunc(AValue) == 0)
      cat = nfLongTime;
    else if (std::fmod(AValue, 1.0) == 0)
      cat = nfShortDate;
  }
  std::string code = ANumFormatStr;
  if (code.empty())
    code = BuildDateTimeFormatString(cat, fs, "");
  else if (cat == nfTimeInterval)
    code = AddIntervalBrackets(code);
  if (!code.empty()) {
    // Both throws come before DeleteFormula, so a rejected format leaves value and formula as they
    // were.
    TsNumFormatParser parser(code, fs);
    if (parser.Status() != psOK)
      throw ETabulon(FormatMsg("No valid number format string (%s).", code));
    if (!parser.IsDateTimeFormat())
      throw ETabulon(FormatMsg("Trying to use an incompatible date/time format (%s).", code));
    // A custom category is replaced by the one the parser finds in the string.
    if (cat == nfCustom) cat = parser.NumFormat();
  }
  DeleteFormula(ACell);
  ACell->ContentType = cctDateTime;
  ACell->DateTimeValue = AValue;
  TsCellFormat fmt = ReadCellFormat(ACell);
  fmt.UsedFormattingFields += uffNumberFormat;
  fmt.NumberFormat = cat;
  fmt.NumberFormatStr = code;
  fmt.NumberFormatIndex =
      code.empty() || FWorkbook == nullptr ? -1 : FWorkbook->AddNumberFormat(code);
  StoreCellFormat(ACell, fmt);
  ChangedCell(ACell->Row, ACell->Col);
}

}  // namespace tabulon
