// Worksheet: typed-in text to values with fitting number formats. Each kind
// of value (currency, fraction, number, date-time, boolean) has its own
// reader; the first that accepts the text stores it, else it is text.
#include <cmath>
#include <exception>
#include <string>

#include "model/html_rich_text.h"
#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_builders.h"
#include "numfmt/number_format_parser.h"
#include "utils/currency_symbols.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// What every kind of typed value needs to know about one entry.
struct TTypedEntry {
  TsWorksheet& Sheet;
  TCell* Cell;
  const std::string& Text;  // the typed text without a trailing "%"
  bool IsPercent;           // the typed text ended with "%"
  bool AutoDetect;          // the sheet sets formats that fit the value
  const TsCellFormat& Format;
  const TsNumFormatParams* Params;  // the cell's number format, or none
  const TFormatSettings& Settings;
};

// "$12.50", "12,50 €": a number with a currency symbol.
bool EnterCurrency(const TTypedEntry& E) {
  double number = 0;
  std::string symbol;
  if (E.IsPercent || !TryStrToCurrency(E.Text, number, symbol, E.Settings)) return false;
  if (E.AutoDetect)
    E.Sheet.WriteCurrency(E.Cell, number, nfCurrencyRed, -1, symbol, -1, -1);
  else
    E.Sheet.WriteNumber(E.Cell, number);
  return true;
}

// "3/4", "2 3/16".
bool EnterFraction(const TTypedEntry& E) {
  double number = 0;
  bool mixed = false;
  int digits = 0;
  if (E.IsPercent || !TryFractionStrToFloat(E.Text, number, mixed, digits)) return false;
  E.Sheet.WriteNumber(E.Cell, number);
  if (E.AutoDetect) E.Sheet.WriteFractionFormat(E.Cell, mixed, digits, digits);
  return true;
}

// A plain number, or a percentage ("50%" is 0.5).
bool EnterNumber(const TTypedEntry& E) {
  double number = 0;
  if (!TryStrToFloat(E.Text, number, E.Settings)) return false;
  // Without type detection the percentage still counts, only the format
  // stays as it is.
  if (E.IsPercent) number /= 100;
  if (!E.AutoDetect)
    E.Sheet.WriteNumber(E.Cell, number);
  else if (E.IsPercent)
    E.Sheet.WriteNumber(E.Cell, number, nfPercentage, 2, 1);
  else if (IsDateTimeFormat(E.Params))
    E.Sheet.WriteNumber(E.Cell, number, nfGeneral, 2, 1);
  else
    E.Sheet.WriteNumber(E.Cell, number);
  return true;
}

// The digits of a number with the locale's thousands separators between
// groups of three ("1,234", "12,345.5"), without sign or parentheses. False
// when a group is malformed or no separator occurs.
bool TryGroupedNumber(const std::string& AText, const TFormatSettings& ASettings, double& ANumber,
                      bool& AHasDecimals) {
  const char th = ASettings.ThousandSeparator;
  const char dec = ASettings.DecimalSeparator;
  if (th == '\0' || th == dec || AText.find(th) == std::string::npos) return false;
  const size_t p = AText.find(dec);
  const std::string whole = AText.substr(0, p);
  AHasDecimals = p != std::string::npos;
  std::string digits;
  size_t group = 0;
  bool first = true;
  for (char c : whole) {
    if (c == th) {
      if (group == 0 || group > 3 || (!first && group != 3)) return false;
      first = false;
      group = 0;
    } else if (c >= '0' && c <= '9') {
      digits += c;
      ++group;
    } else {
      return false;
    }
  }
  if (first || group != 3) return false;
  if (AHasDecimals) {
    const std::string frac = AText.substr(p + 1);
    if (frac.empty() || frac.find_first_not_of("0123456789") != std::string::npos) return false;
    digits += '.';
    digits += frac;
  }
  return TryStrToFloat(digits, ANumber);
}

// A number as typed with the conventions of accounts: thousands separators
// ("1,234" takes "#,##0", "1,234.5" "#,##0.00"), a negative value in
// parentheses ("(5)", "(1,234.50)") or with a leading minus.
bool EnterAccountingNumber(const TTypedEntry& E) {
  if (E.IsPercent) return false;
  std::string t = Trim(E.Text);
  bool negative = false;
  if (t.size() > 2 && t.front() == '(' && t.back() == ')') {
    negative = true;
    t = Trim(t.substr(1, t.size() - 2));
  } else if (t.size() > 1 && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t = t.substr(1);
  } else if (t.find(E.Settings.ThousandSeparator) == std::string::npos) {
    return false;
  }
  double number = 0;
  bool hasDecimals = false;
  const bool grouped = TryGroupedNumber(t, E.Settings, number, hasDecimals);
  if (!grouped) {
    // Only parentheses make a plain number negative here; "-5" is a number
    // of its own kind.
    if (!negative || t.empty() || t.front() == '-' || t.front() == '+' || E.Text.front() != '(' ||
        !TryStrToFloat(t, number, E.Settings))
      return false;
  }
  if (negative) number = -number;
  if (E.AutoDetect && grouped)
    E.Sheet.WriteNumber(E.Cell, number, nfFixedTh, hasDecimals ? 2 : 0);
  else
    E.Sheet.WriteNumber(E.Cell, number);
  return true;
}

// The time format that fits a typed time of day: with AM/PM when it was
// typed with a marker, with seconds when it has them.
TsNumberFormat TypedTimeCategory(const std::string& AText, const TFormatSettings& ASettings) {
  const std::string upper = UpperCase(AText);
  const bool ampm = upper.find("AM") != std::string::npos || upper.find("PM") != std::string::npos;
  const bool isLong = IsLongTimeFormat(AText, ASettings.TimeSeparator);
  return ampm ? (isLong ? nfLongTimeAM : nfShortTimeAM) : (isLong ? nfLongTime : nfShortTime);
}

// A date, a time of day or both.
bool EnterDateTime(const TTypedEntry& E) {
  double dt = 0;
  bool hasDate = false, hasTime = false;
  if (E.IsPercent || !TryStrToDateTime(E.Text, dt, E.Settings, hasDate, hasTime)) return false;
  if (!E.AutoDetect) {
    E.Sheet.WriteDateTime(E.Cell, dt);
  } else if (!hasDate) {
    if (IsTimeFormat(E.Params))
      E.Sheet.WriteDateTime(E.Cell, dt);
    else
      E.Sheet.WriteDateTime(E.Cell, dt, TypedTimeCategory(E.Text, E.Settings), "");
  } else if (hasTime && std::fmod(dt, 1.0) != 0) {
    if (E.Format.UsedFormattingFields.Contains(uffNumberFormat) &&
        IsDateTimeFormat(E.Format.NumberFormat))
      E.Sheet.WriteDateTime(E.Cell, dt);
    else
      E.Sheet.WriteDateTime(E.Cell, dt, nfShortDateTime, "");
  } else {
    E.Sheet.WriteDateTime(
        E.Cell, dt, E.Text.find(' ') != std::string::npos ? nfShortDateTime : nfShortDate, "");
  }
  return true;
}

// "TRUE", "false" (only with type detection).
bool EnterBool(const TTypedEntry& E) {
  bool b = false;
  if (E.IsPercent || !E.AutoDetect || !IsBoolValue(E.Text, STR_TRUE, STR_FALSE, b)) return false;
  E.Sheet.WriteBoolValue(E.Cell, b);
  return true;
}

}  // namespace

void TsWorksheet::WriteCellValueAsString(TCell* ACell, std::string AValue) {
  if (ACell == nullptr) return;
  WriteCellValueAsString(
      ACell, std::move(AValue),
      FWorkbook != nullptr ? FWorkbook->FormatSettings : DefaultFormatSettings());
}

void TsWorksheet::WriteCellValueAsString(TCell* ACell, std::string AValue,
                                         const TFormatSettings& AFormatSettings) {
  if (ACell == nullptr) return;
  // Value entry never raises: whatever goes wrong, the text is kept as typed.
  bool handedOver = false;
  try {
    DeleteFormula(ACell);
    if (AValue.empty()) {
      WriteText(ACell, "");
      return;
    }
    if (AValue[0] == '\'') {
      WriteText(ACell, AValue.substr(1));
      return;
    }

    // The cell adopts its effective format (its row's or column's).
    const int32_t idx = GetEffectiveCellFormatIndex(ACell);
    ACell->FormatIndex = idx;
    TsCellFormat F;
    const TsNumFormatParams* P = nullptr;
    if (FWorkbook != nullptr) {
      F = *FWorkbook->GetPointerToCellFormat(idx);
      if (F.NumberFormatIndex >= 0) P = FWorkbook->GetNumberFormat(F.NumberFormatIndex);
    }

    // A cell formatted as text holds the text exactly as typed ("50%" stays
    // "50%"), with or without type detection.
    if (IsTextFormat(P)) {
      handedOver = true;
      WriteText(ACell, std::move(AValue));
      return;
    }

    // A trailing "%" marks a percentage; only a plain number may carry it.
    const bool isPercent = AValue.back() == '%' && AValue.find('%') == AValue.size() - 1;
    std::string withoutPercent;
    if (isPercent) withoutPercent = AValue.substr(0, AValue.size() - 1);
    const std::string& text = isPercent ? withoutPercent : AValue;
    const TTypedEntry entry{
        *this, ACell, text,           isPercent, Options.Contains(soAutoDetectCellType),
        F,     P,     AFormatSettings};
    if (EnterCurrency(entry) || EnterFraction(entry) || EnterNumber(entry) ||
        EnterAccountingNumber(entry) || EnterDateTime(entry) || EnterBool(entry))
      return;

    // Text. Only text with a tag the conversion knows is read as markup;
    // "x < y" or "&amp;" are stored exactly as typed.
    if (FWorkbook != nullptr && ContainsKnownHTMLTag(AValue)) {
      std::string plain;
      TsRichTextParams runs;
      HTMLToRichText(FWorkbook, ReadCellFont(ACell), AValue, plain, runs);
      WriteText(ACell, plain, runs);
      return;
    }
    handedOver = true;
    WriteText(ACell, std::move(AValue));
  } catch (const std::exception&) {
    // Once handed over, the text is in the cell already.
    if (!handedOver) WriteText(ACell, AValue);
  }
}

}  // namespace tabulon
