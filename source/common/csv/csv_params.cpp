/*
 * Builds the default CSV parameters and settles their locale fields. MarkUnset gives the fields of
 * a new record a marker per type, and CompleteCSVFormatSettings later swaps each marker still
 * present for the workbook's value, so a caller sets just the fields that should differ. Both
 * sides must use the same markers, or an untouched field would pass for a chosen one.
 */
#include "csv/csv_params.h"

namespace tabulon {

// The constructor reads the markers defined below; being constexpr, they already hold their values
// when this object is initialised.
TsCSVParams CSVParams;

namespace {

// The "unset" value of each kind of field: 255 for the byte-sized numbers,
// the zero character for separators, empty texts, 65535 for the century
// window.
constexpr uint8_t UNSET_BYTE = 255;
constexpr char UNSET_CHAR = '\0';
constexpr uint16_t UNSET_WINDOW = 65535;

void MarkUnset(TFormatSettings& S) {
  S.CurrencyFormat = S.NegCurrFormat = S.CurrencyDecimals = UNSET_BYTE;
  S.ThousandSeparator = S.DecimalSeparator = S.DateSeparator = S.TimeSeparator =
      S.ListSeparator = UNSET_CHAR;
  S.CurrencyString.clear();
  S.ShortDateFormat.clear();
  S.LongDateFormat.clear();
  S.TimeAMString.clear();
  S.TimePMString.clear();
  S.ShortTimeFormat.clear();
  S.LongTimeFormat.clear();
  for (auto& n : S.ShortMonthNames) n.clear();
  for (auto& n : S.LongMonthNames) n.clear();
  for (auto& n : S.ShortDayNames) n.clear();
  for (auto& n : S.LongDayNames) n.clear();
  S.TwoDigitYearCenturyWindow = UNSET_WINDOW;
}

// A marker can't be a choice of its own: with DecimalSeparator ',' and ThousandSeparator '\0', the
// comma stays but the thousand separator becomes the workbook's.
template <typename T>
void Fill(T& AField, const T& ADefault, const T& AUnset) {
  if (AField == AUnset) AField = ADefault;
}

}  // namespace

TsCSVParams::TsCSVParams() { MarkUnset(FormatSettings); }

TFormatSettings CompleteCSVFormatSettings(const TFormatSettings& AOwn,
                                          const TFormatSettings& AWorkbookSettings) {
  TFormatSettings r = AOwn;
  const TFormatSettings& d = AWorkbookSettings;
  // A std::string rather than a literal, because Fill deduces one T from all three arguments.
  const std::string none;
  Fill(r.CurrencyFormat, d.CurrencyFormat, UNSET_BYTE);
  Fill(r.NegCurrFormat, d.NegCurrFormat, UNSET_BYTE);
  Fill(r.CurrencyDecimals, d.CurrencyDecimals, UNSET_BYTE);
  Fill(r.ThousandSeparator, d.ThousandSeparator, UNSET_CHAR);
  Fill(r.DecimalSeparator, d.DecimalSeparator, UNSET_CHAR);
  Fill(r.DateSeparator, d.DateSeparator, UNSET_CHAR);
  Fill(r.TimeSeparator, d.TimeSeparator, UNSET_CHAR);
  Fill(r.ListSeparator, d.ListSeparator, UNSET_CHAR);
  Fill(r.CurrencyString, d.CurrencyString, none);
  Fill(r.ShortDateFormat, d.ShortDateFormat, none);
  Fill(r.LongDateFormat, d.LongDateFormat, none);
  Fill(r.TimeAMString, d.TimeAMString, none);
  Fill(r.TimePMString, d.TimePMString, none);
  Fill(r.ShortTimeFormat, d.ShortTimeFormat, none);
  Fill(r.LongTimeFormat, d.LongTimeFormat, none);
  for (size_t i = 0; i < 12; ++i) {
    Fill(r.ShortMonthNames[i], d.ShortMonthNames[i], none);
    Fill(r.LongMonthNames[i], d.LongMonthNames[i], none);
  }
  for (size_t i = 0; i < 7; ++i) {
    Fill(r.ShortDayNames[i], d.ShortDayNames[i], none);
    Fill(r.LongDayNames[i], d.LongDayNames[i], none);
  }
  Fill(r.TwoDigitYearCenturyWindow, d.TwoDigitYearCenturyWindow, UNSET_WINDOW);
  return r;
}

std::string LineEndingAsString(TsCSVLineEnding ALineEnding) {
  switch (ALineEnding) {
    case leCRLF:
      return "\r\n";
    case leCR:
      return "\r";
    case leLF:
      return "\n";
    // Shares its branch with default, so a value outside the enum also gives the platform's
    // ending.
    case leSystem:
    default:
#ifdef _WIN32
      return "\r\n";
#else
      return "\n";
#endif
  }
}

}  // namespace tabulon
