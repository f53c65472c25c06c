// Locale conventions used to format and read numbers, dates and times.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tabulon {

struct TFormatSettings {
  uint8_t CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;    // 0..15, the classic negative-currency patterns
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  uint8_t CurrencyDecimals = 2;
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ',';
  std::string CurrencyString = "$";
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortTimeFormat = "h:nn";
  std::string LongTimeFormat = "h:nn:ss";
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  uint16_t TwoDigitYearCenturyWindow = 50;
};

// The fixed en-US record (also what a default-constructed TFormatSettings holds).
const TFormatSettings& EnglishFormatSettings();

// The process's default settings, read once from the user's environment
// (LC_ALL / LC_NUMERIC / LC_TIME / LANG). Under the C or POSIX locale, or when
// the environment names no usable locale, they are the en-US record.
const TFormatSettings& DefaultFormatSettings();

// Copies the default locale settings (all texts are UTF-8).
void InitUTF8FormatSettings(TFormatSettings& AFormatSettings);

}  // namespace tabulon
