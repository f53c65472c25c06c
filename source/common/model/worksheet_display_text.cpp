// Worksheet: values back to text: the display text of a cell, the text of
// its formula and its value as a number.
#include <array>
#include <cmath>
#include <string>

#include "model/formula_engine.h"
#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_parser.h"
#include "utils/number_text.h"

namespace tabulon {

namespace {

// The settings that the code of a default date-time format and its parse
// depend on (names of months and days are taken at display time).
bool SameDateTimeCodeSettings(const TFormatSettings& A, const TFormatSettings& B) {
  // A setting that the format code or its parse starts to depend on must be added here, or
  // DefaultDateTimeFormat would go on returning a parse made for the old settings.
  return A.DateSeparator == B.DateSeparator && A.TimeSeparator == B.TimeSeparator &&
         A.DecimalSeparator == B.DecimalSeparator && A.ThousandSeparator == B.ThousandSeparator &&
         A.ShortDateFormat == B.ShortDateFormat && A.ShortTimeFormat == B.ShortTimeFormat &&
         A.LongTimeFormat == B.LongTimeFormat && A.TimeAMString == B.TimeAMString &&
         A.TimePMString == B.TimePMString && A.CurrencyString == B.CurrencyString;
}

// The parsed format of a date-time cell without a format of its own:
// nfShortDate, nfLongTime or nfShortDateTime in the given settings. Parsed
// once per category and settings (per thread), not on every display.
const TsNumFormatParams& DefaultDateTimeFormat(TsNumberFormat ACategory,
                                               const TFormatSettings& AFormatSettings) {
  struct TEntry {
    bool Valid = false;
    TFormatSettings Settings;
    TsNumFormatParams Params;
  };
  // Each thread has its own three slots, so no lock is needed. The returned reference points into
  // a slot, and a later call on the same thread with the same category but other settings
  // overwrites it.
  thread_local std::array<TEntry, 3> cache;
  // The slot does not record its category: anything but nfShortDate and nfLongTime lands in slot
  // 2, so callers must pass only the three categories named above.
  TEntry& e = cache[ACategory == nfShortDate ? 0 : ACategory == nfLongTime ? 1 : 2];
  if (!e.Valid || !SameDateTimeCodeSettings(e.Settings, AFormatSettings)) {
    // The parser is built before the entry is touched, so an exception from it leaves the previous
    // entry intact.
    TsNumFormatParser parser(BuildDateTimeFormatString(ACategory, AFormatSettings, ""),
                             AFormatSettings);
    e.Params = TsNumFormatParams();
    e.Params.Sections = parser.Sections();
    e.Params.Status = parser.Status();
    e.Settings = AFormatSettings;
    e.Valid = true;
  }
  return e.Params;
}

}  // namespace

std::string TsWorksheet::ReadAsText(uint32_t ARow, uint32_t ACol) {
  return ReadAsText(FindCell(ARow, ACol));
}

std::string TsWorksheet::ReadAsText(const TCell* ACell) {
  if (ACell == nullptr) return {};
  return ReadAsText(ACell,
                    FWorkbook != nullptr ? FWorkbook->FormatSettings : DefaultFormatSettings());
}

std::string TsWorksheet::ReadAsText(const TCell* ACell, const TFormatSettings& AFormatSettings) {
  if (ACell == nullptr) return {};
  // P stays null without a workbook, without a format record or with a negative NumberFormatIndex;
  // the date-time case below then picks a default format from the value.
  const TsNumFormatParams* P = nullptr;
  if (FWorkbook != nullptr) {
    const TsCellFormat* fmt = FWorkbook->GetPointerToCellFormat(ACell->FormatIndex);
    if (fmt != nullptr && fmt->NumberFormatIndex >= 0)
      P = FWorkbook->GetNumberFormat(fmt->NumberFormatIndex);
  }
  std::string result;
  switch (ACell->ContentType) {
    case cctUTF8String:
      result = ConvertTextToStr(ACell->UTF8StringValue, P, AFormatSettings);
      break;
    case cctNumber:
      result = ConvertFloatToStr(ACell->NumberValue, P, AFormatSettings);
      break;
    case cctDateTime: {
      const double v = ACell->DateTimeValue;
      if (P != nullptr) {
        result = ConvertFloatToStr(v, P, AFormatSettings);
      } else if (!std::isnan(v)) {
        // The value alone picks the category: 45000.25 has a whole and a fractional part and shows
        // date and time, 0.25 shows only a time, and 45000 shows only a date. Zero has no fraction
        // and so counts as a date. NaN never gets here and leaves the text empty.
        double whole = std::trunc(v), frac = v - whole;
        TsNumberFormat cat = frac != 0 ? (whole != 0 ? nfShortDateTime : nfLongTime) : nfShortDate;
        result =
            ConvertFloatToStr(v, &DefaultDateTimeFormat(cat, AFormatSettings), AFormatSettings);
      }
      break;
    }
    case cctBool:
      result = ACell->BoolValue ? STR_TRUE : STR_FALSE;
      break;
    case cctError:
      result = GetErrorValueStr(ACell->ErrorValue);
      break;
    // Other content types, such as cctFormula before a result is stored, give no text of their
    // own.
    default:
      break;
  }
  // A linked cell that would look blank shows its link target instead, whatever its content type.
  if (result.empty() && HasHyperlink(ACell)) {
    if (const TsHyperlink* link = FindHyperlink(ACell)) result = link->Target;
  }
  return result;
}

// Prints the parsed formula when there is a parser and an engine, and falls back to the stored
// text otherwise or when printing gives nothing. ALocalized has no effect on that fallback.
// ReadFormula works the other way round and prefers the stored text.
std::string TsWorksheet::ReadFormulaAsString(const TCell* ACell, bool ALocalized) {
  if (!HasFormula(ACell)) return {};
  const TsFormula* formula = Formulas.FindFormula(ACell);
  if (formula == nullptr) return {};
  if (formula->Parser != nullptr) {
    if (TsFormulaEngine* engine = GetFormulaEngine()) {
      std::string text = engine->PrintFormula(*formula, ALocalized);
      if (!text.empty()) return text;
    }
  }
  return formula->Text;
}

bool TsWorksheet::ReadNumericValue(const TCell* ACell, double& AValue) {
  // Set first, so that every path returning false leaves NaN in AValue.
  AValue = std::nan("");
  if (ACell == nullptr) return false;
  switch (ACell->ContentType) {
    case cctNumber:
      AValue = ACell->NumberValue;
      return true;
    case cctDateTime:
      AValue = ACell->DateTimeValue;
      return true;
    case cctBool:
      AValue = ACell->BoolValue ? 1.0 : 0.0;
      return true;
    case cctUTF8String: {
      // Text is read with the default settings, not the workbook's. The number is tried before the
      // date-time, so text that fits both counts as a number.
      const TFormatSettings& fs = DefaultFormatSettings();
      double v;
      if (TryStrToFloat(ACell->UTF8StringValue, v, fs) ||
          TryStrToDateTime(ACell->UTF8StringValue, v, fs)) {
        AValue = v;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace tabulon
