// Worksheet: the number format of a cell (category or format text, and the
// fraction formats that value entry picks).
#include <string>

#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_parser.h"

namespace tabulon {

void TsWorksheet::WriteNumberFormat(TCell* ACell, TsNumberFormat ANumFormat,
                                    const std::string& ANumFormatString) {
  if (ACell == nullptr || FWorkbook == nullptr) return;
  TsCellFormat fmt = ReadCellFormat(ACell);
  bool wasText = false;
  std::string shownText;
  std::string formatStr;
  if (ANumFormat != nfGeneral) {
    wasText = fmt.UsedFormattingFields.Contains(uffNumberFormat) &&
              IsTextFormat(FWorkbook->GetNumberFormat(fmt.NumberFormatIndex));
    shownText = ReadAsText(ACell);
    fmt.UsedFormattingFields += uffNumberFormat;
    formatStr = ANumFormatString;
    if (formatStr.empty()) {
      formatStr = IsDateTimeFormat(ANumFormat)
                      ? BuildDateTimeFormatString(ANumFormat, FWorkbook->FormatSettings)
                      : BuildNumberFormatString(ANumFormat, FWorkbook->FormatSettings, -1, 1);
    }
    fmt.NumberFormatIndex = FWorkbook->AddNumberFormat(formatStr);
  } else {
    fmt.UsedFormattingFields -= uffNumberFormat;
    fmt.NumberFormatIndex = -1;
  }
  StoreCellFormat(ACell, fmt);

  // A formula cell keeps its formula: its value is the formula's result,
  // not text to convert.
  if (!HasFormula(ACell)) {
    if (formatStr == "@") {
      // The text format: the cell holds what it showed.
      WriteText(ACell, shownText);
    } else if (wasText && ACell->ContentType == cctUTF8String) {
      // Leaving the text format: a number typed as text becomes a number.
      std::string text = ACell->UTF8StringValue;
      WriteCellValueAsString(ACell, text);
    }
  }
  ChangedCell(ACell->Row, ACell->Col);
}

void TsWorksheet::WriteFractionFormat(TCell* ACell, bool AMixedFraction, int ANumeratorDigits,
                                      int ADenominatorDigits) {
  if (ACell == nullptr || FWorkbook == nullptr) return;
  TsCellFormat fmt = ReadCellFormat(ACell);
  fmt.UsedFormattingFields += uffNumberFormat;
  fmt.NumberFormatIndex = FWorkbook->AddNumberFormat(
      BuildFractionFormatString(AMixedFraction, ANumeratorDigits, ADenominatorDigits));
  StoreCellFormat(ACell, fmt);
  ChangedCell(ACell->Row, ACell->Col);
}

}  // namespace tabulon
