// Worksheet: typed-in text to values with fitting number formats, the typed
// writers that set a format with the value, and values back to display text.
#include <cctype>
#include <cmath>
#include <exception>
#include <string>

#include "model/formula_engine.h"
#include "model/html_rich_text.h"
#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_parser.h"
#include "utils/currency_symbols.h"
#include "utils/number_text.h"

namespace tabulon {

namespace {

// Typed text is turned into a cell value here, and cell values are turned back into display text.
// WriteCellValueAsString tries one reading of the text after another, and the first that fits
// passes the value to a typed writer, which stores it with a number format. The writers register
// format strings with the workbook and keep the index in the cell's format, and ReadAsText follows
// that index to render the value. Without a workbook the default format settings are used and
// cells have no number format to look up.
bool IsNumberCategoryForbidden(TsNumberFormat AFormat) {
  return IsDateTimeFormat(AFormat) || IsCurrencyFormat(AFormat);
}

}  // namespace

// ---------------------------------------------------------------------------
// Detecting a typed value

void TsWorksheet::WriteCellValueAsString(TCell* ACell, const std::string& AValue) {
  if (ACell == nullptr) return;
  WriteCellValueAsString(ACell, AValue,
                         FWorkbook != nullptr ? FWorkbook->FormatSettings
                                              : DefaultFormatSettings());
}

// The order of the attempts decides what ambiguous text becomes: currency, fraction, plain number,
// date or time, boolean, markup, text. A later reading is reached only when the earlier ones fail,
// so moving a step changes how existing input is understood.
void TsWorksheet::WriteCellValueAsString(TCell* ACell, const std::string& AValue,
                                         const TFormatSettings& AFormatSettings) {
  if (ACell == nullptr) return;
  // Value entry never raises: whatever goes wrong, the text is kept as typed.
  try {
    // The old formula goes first, so it is gone whichever branch below stores the value.
    DeleteFormula(ACell);
    if (AValue.empty()) {
      WriteText(ACell, "");
      return;
    }
    // A leading apostrophe forces text and is not stored itself: '123 becomes the text 123. This
    // comes before the format lookup, so the rest of the input is not examined.
    if (AValue[0] == '\'') {
      WriteText(ACell, AValue.substr(1));
      return;
    }
    const bool autoDetect = Options.Contains(soAutoDetectCellType);

    // The cell adopts its effective format (its row's or column's).
    const int32_t idx = GetEffectiveCellFormatIndex(ACell);
    // The index is set before any value is written, because ReadAsText finds the number format
    // through the cell's own FormatIndex and does not look at the row or column.
    ACell->FormatIndex = idx;
    TsCellFormat F;
    // P stays null without a workbook or when the format has no number format index; the format
    // tests below receive it in that state too.
    const TsNumFormatParams* P = nullptr;
    if (FWorkbook != nullptr) {
      F = *FWorkbook->GetPointerToCellFormat(idx);
      if (F.NumberFormatIndex >= 0) P = FWorkbook->GetNumberFormat(F.NumberFormatIndex);
    }

    // A cell formatted as text holds the text exactly as typed ("50%" stays
    // "50%"), with or without type detection.
    if (IsTextFormat(P)) {
      WriteText(ACell, AValue);
      return;
    }

    // A trailing "%" marks a percentage; only a plain number may carry it.
    std::string s = AValue;
    bool isPercent = false;
    // The search finds the first "%", which must also be the last character. "50%" gives "50" and
    // a percentage, while "5%%" has its first sign at position 1 of 3 characters and stays whole.
    size_t pct = AValue.find('%');
    if (pct != std::string::npos && pct == AValue.size() - 1) {
      s = AValue.substr(0, pct);
      isPercent = true;
    }

    double number = 0;
    if (!isPercent) {
      std::string symbol;
      if (TryStrToCurrency(s, number, symbol, AFormatSettings)) {
        // The three -1 arguments leave decimals and the positive and negative layouts to the
        // format settings; only the symbol comes from the typed text.
        if (autoDetect)
          WriteCurrency(ACell, number, nfCurrencyRed, -1, symbol, -1, -1);
        else
          WriteNumber(ACell, number);
        return;
      }
      bool mixed = false;
      int digits = 0;
      if (TryFractionStrToFloat(s, number, mixed, digits)) {
        WriteNumber(ACell, number);
        // The number is stored first and the fraction format is put on afterwards. The same digit
        // count serves numerator and denominator.
        if (autoDetect) WriteFractionFormat(ACell, mixed, digits, digits);
        return;
      }
    }

    if (TryStrToFloat(s, number, AFormatSettings)) {
      // Without type detection the percentage still counts (50% is 0.5),
      // only the format stays as it is.
      if (isPercent) number /= 100;
      // With detection "50%" is stored as 0.5 in nfPercentage with two decimals. A plain number
      // typed into a cell with a date format resets it to nfGeneral, since ReadAsText would
      // otherwise render the number through the date format.
      if (!autoDetect)
        WriteNumber(ACell, number);
      else if (isPercent)
        WriteNumber(ACell, number, nfPercentage, 2, 1);
      else if (IsDateTimeFormat(P))
        WriteNumber(ACell, number, nfGeneral, 2, 1);
      else
        WriteNumber(ACell, number);
      return;
    }

    if (!isPercent) {
      double dt = 0;
      bool hasDate = false, hasTime = false;
      // Dates are tried only after plain numbers, so text that reads as a number never gets here.
      // hasDate and hasTime report which parts were typed and steer the choice of format below.
      if (TryStrToDateTime(s, dt, AFormatSettings, hasDate, hasTime)) {
        if (!autoDetect) {
          WriteDateTime(ACell, dt);
        } else if (!hasDate) {
          // A time of day.
          if (IsTimeFormat(P)) {
            WriteDateTime(ACell, dt);
          } else {
            std::string upper;
            // The cast to unsigned char is needed because std::toupper is undefined for negative
            // values, which the bytes of non-ASCII text can have where char is signed.
            for (char c : s) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            bool ampm = upper.find("AM") != std::string::npos ||
                        upper.find("PM") != std::string::npos;
            // Two independent questions give four formats: an AM or PM marker in the text, and
            // whether it was typed in the long form. A short time with "pm" becomes nfShortTimeAM,
            // a long one without a marker nfLongTime.
            bool isLong = IsLongTimeFormat(s, AFormatSettings.TimeSeparator);
            TsNumberFormat cat = ampm ? (isLong ? nfLongTimeAM : nfShortTimeAM)
                                      : (isLong ? nfLongTime : nfShortTime);
            WriteDateTime(ACell, dt, cat, "");
          }
        } else if (hasTime && std::fmod(dt, 1.0) != 0) {
          // A date or time format already on the cell is respected; only a cell without one is
          // given nfShortDateTime.
          if (F.UsedFormattingFields.Contains(uffNumberFormat) && IsDateTimeFormat(F.NumberFormat))
            WriteDateTime(ACell, dt);
          else
            WriteDateTime(ACell, dt, nfShortDateTime, "");
        } else {
          // Reached without a time or with midnight, whose fraction is 0. The value cannot tell
          // these apart, so a space in the typed text selects the format that includes the time.
          WriteDateTime(ACell, dt,
                        s.find(' ') != std::string::npos ? nfShortDateTime : nfShortDate, "");
        }
        return;
      }

      // Booleans ("TRUE", "false").
      bool b = false;
      // Without type detection "TRUE" is not converted and goes on to the text branches.
      if (autoDetect && IsBoolValue(s, STR_TRUE, STR_FALSE, b)) {
        WriteBoolValue(ACell, b);
        return;
      }
    }

    // Text. Only text with a tag the conversion knows is read as markup;
    // "x < y" or "&amp;" are stored exactly as typed.
    if (FWorkbook != nullptr && ContainsKnownHTMLTag(AValue)) {
      std::string plain;
      TsRichTextParams runs;
      // The cell's font is the starting point for the conversion, which splits the input into
      // plain text and formatting runs; both are stored together.
      HTMLToRichText(FWorkbook, ReadCellFont(ACell), AValue, plain, runs);
      WriteText(ACell, plain, runs);
      return;
    }
    // AValue is stored, not s, so input such as "abc%" keeps the sign that was cut off for the
    // number test.
    WriteText(ACell, AValue);
  } catch (const std::exception&) {
    WriteText(ACell, AValue);
  }
}

// ---------------------------------------------------------------------------
// Typed writers with a number format

void TsWorksheet::WriteNumber(TCell* ACell, double ANumber, TsNumberFormat ANumFormat,
                              int ADecimals, int AMinIntDigits) {
  if (IsNumberCategoryForbidden(ANumFormat))
    throw ETabulon("Trying to use an incompatible number format.");
  // A null cell is ignored, but only after the category check, so an unsuitable category throws in
  // either case.
  if (ACell == nullptr) return;
  DeleteFormula(ACell);
  ACell->ContentType = cctNumber;
  ACell->NumberValue = ANumber;
  TsCellFormat fmt = ReadCellFormat(ACell);
  fmt.NumberFormat = ANumFormat;
  // For nfGeneral the format flag is removed and the index set to -1, which ReadAsText takes as
  // having no number format.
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
      code = BuildNumberFormatString(ANumFormat, FWorkbook->FormatSettings, ADecimals,
                                     AMinIntDigits);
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
  // Negative values select the defaults of the settings, which is how WriteCellValueAsString calls
  // this writer.
  if (ADecimals < 0) ADecimals = fs.CurrencyDecimals;
  if (APosCurrFormat < 0) APosCurrFormat = fs.CurrencyFormat;
  if (ANegCurrFormat < 0) ANegCurrFormat = fs.NegCurrFormat;
  std::string symbol = ACurrencySymbol == "?" ? fs.CurrencyString : ACurrencySymbol;
  RegisterCurrency(symbol);
  std::string code = BuildCurrencyFormatString(ANumFormat, fs, ADecimals, APosCurrFormat,
                                               ANegCurrFormat, symbol, false);
  // The overload with a format string checks the category and the cell, so the symbol is
  // registered before either check.
  WriteCurrency(ACell, AValue, ANumFormat, code);
}

void TsWorksheet::WriteCurrency(TCell* ACell, double AValue, TsNumberFormat ANumFormat,
                                const std::string& ANumFormatString) {
  if (ANumFormat != nfCurrency && ANumFormat != nfCurrencyRed)
    throw ETabulon("[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed");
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
    // Examples: 0.25 gives nfLongTime, 45000 gives nfShortDate, and 45000.25 matches neither test
    // and stays nfGeneral.
    if (std::trunc(AValue) == 0) cat = nfLongTime;
    else if (std::fmod(AValue, 1.0) == 0) cat = nfShortDate;
  }
  std::string code = ANumFormatStr;
  if (code.empty())
    code = BuildDateTimeFormatString(cat, fs, "");
  else if (cat == nfTimeInterval)
    code = AddIntervalBrackets(code);
  if (!code.empty()) {
    // The string is parsed before the cell is touched, so a throw here leaves the cell's content
    // intact. An empty string skips the check and ends with index -1 below.
    TsNumFormatParser parser(code, fs);
    if (parser.Status() != psOK)
      throw ETabulon(FormatMsg("No valid number format string (%s).", code));
    if (!parser.IsDateTimeFormat())
      throw ETabulon(FormatMsg("Trying to use an incompatible date/time format (%s).", code));
    // For nfCustom the stored category is the one the parser derives from the string, not nfCustom
    // itself.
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

// ---------------------------------------------------------------------------
// Display text

std::string TsWorksheet::ReadAsText(uint32_t ARow, uint32_t ACol) {
  return ReadAsText(FindCell(ARow, ACol));
}

std::string TsWorksheet::ReadAsText(const TCell* ACell) {
  if (ACell == nullptr) return {};
  return ReadAsText(ACell, FWorkbook != nullptr ? FWorkbook->FormatSettings
                                                : DefaultFormatSettings());
}

std::string TsWorksheet::ReadAsText(const TCell* ACell, const TFormatSettings& AFormatSettings) {
  if (ACell == nullptr) return {};
  const TsNumFormatParams* P = nullptr;
  if (FWorkbook != nullptr) {
    const TsCellFormat* fmt = FWorkbook->GetPointerToCellFormat(ACell->FormatIndex);
    // A negative index means the format has no number format. P then stays null and the
    // conversions below are called with it.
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
      // A date with its own format goes straight to the formatter. Without one, a format is made
      // up from the value, and NaN gives an empty text.
      if (P != nullptr) {
        result = ConvertFloatToStr(v, P, AFormatSettings);
      } else if (!std::isnan(v)) {
        // 0.25 splits into 0 and 0.25 and shows as a long time, 45000.25 shows date and time, and
        // 45000 shows the date alone.
        double whole = std::trunc(v), frac = v - whole;
        TsNumberFormat cat =
            frac != 0 ? (whole != 0 ? nfShortDateTime : nfLongTime) : nfShortDate;
        TsNumFormatParser parser(BuildDateTimeFormatString(cat, AFormatSettings, ""),
                                 AFormatSettings);
        // The parsed format lives only for this call and is not added to the workbook, so reading
        // a cell leaves the list of formats unchanged.
        TsNumFormatParams params;
        params.Sections = parser.Sections();
        params.Status = parser.Status();
        result = ConvertFloatToStr(v, &params, AFormatSettings);
      }
      break;
    }
    case cctBool:
      result = ACell->BoolValue ? STR_TRUE : STR_FALSE;
      break;
    case cctError:
      result = GetErrorValueStr(ACell->ErrorValue);
      break;
    default:
      break;
  }
  // A cell whose value gives no text shows the target of its hyperlink, and this includes a text
  // cell holding an empty string.
  if (result.empty() && HasHyperlink(ACell)) {
    if (const TsHyperlink* link = FindHyperlink(ACell)) result = link->Target;
  }
  return result;
}

std::string TsWorksheet::ReadFormulaAsString(const TCell* ACell, bool ALocalized) {
  if (!HasFormula(ACell)) return {};
  const TsFormula* formula = Formulas.FindFormula(ACell);
  if (formula == nullptr) return {};
  // A parsed formula is printed by the engine, which can localize it. Without a parser or an
  // engine, or when printing yields nothing, the stored text is returned and ALocalized has no
  // effect.
  if (formula->Parser != nullptr) {
    if (TsFormulaEngine* engine = GetFormulaEngine()) {
      std::string text = engine->PrintFormula(*formula, ALocalized);
      if (!text.empty()) return text;
    }
  }
  return formula->Text;
}

bool TsWorksheet::ReadNumericValue(const TCell* ACell, double& AValue) {
  // NaN is set first and stays on every failure, so a caller may test the value instead of the
  // result, as Classify does for sorting.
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
      const TFormatSettings& fs = DefaultFormatSettings();
      // Parsing goes into a local variable, so a failed attempt cannot disturb the NaN in AValue.
      double v;
      // Text is read with the default settings, not the workbook's, and as a number before it is
      // tried as a date.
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
