/*
 * Converts between date-time numbers and calendar parts, and reads and writes their ISO text. The
 * work is done in two layers: plain civil day arithmetic, and on top of it SerialDateFromDays and
 * SerialDaysFromDate, which fit in day 0 and 29 February 1900. Encoding checks its parts first,
 * since the day arithmetic has no range checks. Decoding goes through DecodeDateTime, which rounds
 * to milliseconds before it settles the day.
 */
#include "utils/date_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "utils/number_text.h"

namespace tabulon {

namespace {

// Days of 30 December 1899 counted from 1 January 1970 (civil calendar).
constexpr int64_t kEpochOffset = 25569;

// Days from 1 January 1970 of a civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so a leap day comes last and January and February belong to
  // the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The 153 days of five months give the days before each month, counted from March: 0, 31 and 61
  // for March, April and May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The extra day below is needed because fractions count forward: -693594.75 is 18:00 on 1 January
// 0001. What passes here beyond the last date is refused by the year check in DecodeDateTime.
bool InRange(TDateTime AValue) {
  return std::isfinite(AValue) && AValue > MinDateTime - 1.0 && AValue < MaxDateTime + 1.0;
}

// Takes exactly ACount digits and drops them from AText only on success; after a failure AValue
// may hold a partial number.
bool ReadDigits(std::string_view& AText, size_t ACount, int& AValue) {
  if (AText.size() < ACount) return false;
  AValue = 0;
  for (size_t i = 0; i < ACount; ++i) {
    char c = AText[i];
    if (c < '0' || c > '9') return false;
    AValue = AValue * 10 + (c - '0');
  }
  AText.remove_prefix(ACount);
  return true;
}

// Consumes the time from the front of AText and leaves what follows, so callers must check that
// nothing remains.
bool ReadTime(std::string_view& AText, double& AFraction) {
  int h, mi, s = 0;
  if (!ReadDigits(AText, 2, h) || AText.empty() || AText[0] != ':') return false;
  AText.remove_prefix(1);
  if (!ReadDigits(AText, 2, mi)) return false;
  double frac = 0;
  if (!AText.empty() && AText[0] == ':') {
    AText.remove_prefix(1);
    if (!ReadDigits(AText, 2, s)) return false;
    if (!AText.empty() && (AText[0] == '.' || AText[0] == ',')) {
      size_t k = 1;
      while (k < AText.size() && AText[k] >= '0' && AText[k] <= '9') ++k;
      if (k == 1) return false;
      // The digits are put behind a "0." of their own, so ".5" and ",5" both give 0.5.
      std::string digits = "0." + std::string(AText.substr(1, k - 1));
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), frac);
      if (ec != std::errc()) return false;
      AText.remove_prefix(k);
    }
  }
  if (h > 24 || mi > 59 || s > 60) return false;
  AFraction = (h * 3600.0 + mi * 60.0 + s + frac) / 86400.0;
  // A zone suffix ("Z", "+01:00") is accepted and ignored: the file's values
  // are wall-clock times.
  if (!AText.empty() && (AText[0] == 'Z' || AText[0] == 'z'))
    AText.remove_prefix(1);
  else if (!AText.empty() && (AText[0] == '+' || AText[0] == '-')) {
    // The zone's minutes and their colon are optional: "+01", "+0130" and "+01:30" all pass.
    AText.remove_prefix(1);
    int zh, zm = 0;
    if (!ReadDigits(AText, 2, zh)) return false;
    if (!AText.empty() && AText[0] == ':') AText.remove_prefix(1);
    if (!AText.empty() && !ReadDigits(AText, 2, zm)) return false;
  }
  return true;
}

}  // namespace

bool IsLeapYear(int32_t AYear) {
  return (AYear % 4 == 0) && ((AYear % 100 != 0) || (AYear % 400 == 0));
}

int DaysInMonth(int32_t AYear, int AMonth) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMonth < 1 || AMonth > 12) return 0;
  return (AMonth == 2 && IsLeapYear(AYear)) ? 29 : kDays[AMonth - 1];
}

// IsLeapYear does not count 1900 as a leap year, so 29 February 1900 needs its own exception here.
// AValue is left alone on failure.
bool TryEncodeDate(int32_t AYear, int AMonth, int ADay, TDateTime& AValue) {
  const bool phantomLeapDay = AYear == 1900 && AMonth == 2 && ADay == 29;
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      (ADay > DaysInMonth(AYear, AMonth) && !phantomLeapDay))
    return false;
  AValue = static_cast<double>(SerialDaysFromDate(AYear, AMonth, ADay));
  return true;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AValue) {
  if (AHour == 24 && AMin == 0 && ASec == 0 && AMSec == 0) {
    AValue = 1.0;
    return true;
  }
  if (AHour < 0 || AHour >= 24 || AMin < 0 || AMin >= 60 || ASec < 0 || ASec >= 60 || AMSec < 0 ||
      AMSec >= 1000)
    return false;
  AValue = ((AHour * 3600.0 + AMin * 60.0 + ASec) * 1000.0 + AMSec) / MSecsPerDay;
  return true;
}

// A result of 0 does not prove failure, as 31 December 1899 encodes to 0 too; TryEncodeDate tells
// the two apart.
TDateTime EncodeDate(int32_t AYear, int AMonth, int ADay) {
  TDateTime v = 0;
  return TryEncodeDate(AYear, AMonth, ADay, v) ? v : 0.0;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec) {
  TDateTime v = 0;
  return TryEncodeTime(AHour, AMin, ASec, AMSec, v) ? v : 0.0;
}

// Before day 0 the time is subtracted, since its size counts forward from midnight: day -1 with
// 0.25 gives -1.25, which is 06:00 on that day.
TDateTime ComposeDateTime(TDateTime ADate, TDateTime ATime) {
  if (ADate < 0) return std::trunc(ADate) - std::fabs(ATime);
  return std::trunc(ADate) + std::fabs(ATime);
}

bool DecodeDateTime(TDateTime AValue, int32_t& AYear, int& AMonth, int& ADay, int& AHour, int& AMin,
                    int& ASec, int& AMSec) {
  AYear = 0;
  AMonth = ADay = AHour = AMin = ASec = AMSec = 0;
  if (!InRange(AValue)) return false;
  double whole = std::trunc(AValue);
  int64_t days = static_cast<int64_t>(whole);
  int64_t ms = static_cast<int64_t>(std::llround(std::fabs(AValue - whole) * MSecsPerDay));
  const int64_t kDayMs = static_cast<int64_t>(MSecsPerDay);
  if (ms >= kDayMs) {
    // Rounded up to midnight: the next calendar day (for dates before the
    // epoch too, as their time also counts forward).
    ms -= kDayMs;
    days += 1;
  }
  int32_t y;
  int m, d;
  SerialDateFromDays(days, y, m, d);
  // The parts are set only after this check, so a value rounded past 31 December 9999 still leaves
  // them 0.
  if (y < 1 || y > 9999) return false;
  AYear = y;
  AMonth = m;
  ADay = d;
  AHour = static_cast<int>(ms / 3600000);
  AMin = static_cast<int>(ms / 60000 % 60);
  ASec = static_cast<int>(ms / 1000 % 60);
  AMSec = static_cast<int>(ms % 1000);
  return true;
}

bool DecodeDate(TDateTime AValue, int32_t& AYear, int& AMonth, int& ADay) {
  int h, n, s, ms;
  return DecodeDateTime(AValue, AYear, AMonth, ADay, h, n, s, ms);
}

void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec) {
  int32_t y;
  int m, d;
  DecodeDateTime(AValue, y, m, d, AHour, AMin, ASec, AMSec);
}

int64_t CivilDateToDays(int64_t AYear, int AMonth, int ADay) {
  return DaysFromCivil(AYear, static_cast<unsigned>(AMonth), static_cast<unsigned>(ADay)) +
         kEpochOffset;
}

// Undoes DaysFromCivil step by step. Day 61 gives z 693960, era 4, doe 109572, yoe 300 and doy 0,
// hence 1 March 1900.
void CivilDateFromDays(int64_t ADays, int32_t& AYear, int& AMonth, int& ADay) {
  int64_t z = ADays - kEpochOffset + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365; the last term keeps the final day of an era in
  // year 399 instead of 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  ADay = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  AMonth = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February end the March-based year, so they add one; AMonth must be set before this
  // line.
  AYear = static_cast<int32_t>(static_cast<int64_t>(yoe) + era * 400 + (AMonth <= 2));
}

int DayOfWeek(TDateTime AValue) {
  int32_t y;
  int m, d, h, n, sec, ms;
  if (!DecodeDateTime(AValue, y, m, d, h, n, sec, ms)) return 0;
  // The days run on without a gap: day 1 is a Sunday, day 7 a Saturday.
  const int64_t days = static_cast<int64_t>(SerialDaysFromDate(y, m, d));
  int64_t w = days % 7;  // 0 = Saturday
  // The remainder is negative for days before 0: day -1 gives -1, then 6, a Friday.
  if (w < 0) w += 7;
  return w == 0 ? 7 : static_cast<int>(w);
}

void SerialDateFromDays(int64_t ADays, int32_t& AYear, int& AMonth, int& ADay) {
  if (ADays >= 61) {
    CivilDateFromDays(ADays, AYear, AMonth, ADay);
  } else if (ADays == 60) {
    AYear = 1900;
    AMonth = 2;
    ADay = 29;
  } else if (ADays == 0) {
    AYear = 1900;
    AMonth = 1;
    ADay = 0;
  } else {
    // Below day 60 the numbers run one behind the civil count: day 59 is civil day 60, 28 February
    // 1900.
    CivilDateFromDays(ADays + 1, AYear, AMonth, ADay);
  }
}

int64_t SerialDaysFromDate(int64_t AYear, int AMonth, int ADay) {
  // This must come first: the civil arithmetic would give 61, the number of 1 March 1900.
  if (AYear == 1900 && AMonth == 2 && ADay == 29) return 60;
  const int64_t days = CivilDateToDays(AYear, AMonth, ADay);
  return days >= 61 ? days : days - 1;
}

std::string DateTimeToISOText(TDateTime AValue) {
  int32_t y;
  int m, d, h, n, s, ms;
  if (!DecodeDateTime(AValue, y, m, d, h, n, s, ms)) return ShortestFloatText(AValue);
  // The decoded parts decide, not a test for AValue below 1, because a time that rounds up to
  // midnight becomes 1900-01-01 and needs its date.
  const bool timeOnly = AValue >= 0 && y == 1900 && m == 1 && d == 0;
  char buf[64];
  std::string out;
  if (!timeOnly) {
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d", static_cast<int>(y), m, d);
    out = buf;
    if (h == 0 && n == 0 && s == 0 && ms == 0) return out;
    out += 'T';
  }
  std::snprintf(buf, sizeof(buf), "%02d:%02d:%02d", h, n, s);
  out += buf;
  if (ms != 0) {
    std::snprintf(buf, sizeof(buf), ".%03d", ms);
    out += buf;
  }
  return out;
}

bool TryISODateTimeToDateTime(std::string_view AText, double& AValue) {
  while (!AText.empty() && (AText.front() == ' ')) AText.remove_prefix(1);
  while (!AText.empty() && (AText.back() == ' ')) AText.remove_suffix(1);
  if (AText.size() >= 5 && AText[2] == ':') {
    double t;
    if (!ReadTime(AText, t) || !AText.empty()) return false;
    AValue = t;
    return true;
  }
  int y, m, d;
  if (!ReadDigits(AText, 4, y) || AText.empty() || AText[0] != '-') return false;
  AText.remove_prefix(1);
  if (!ReadDigits(AText, 2, m) || AText.empty() || AText[0] != '-') return false;
  AText.remove_prefix(1);
  if (!ReadDigits(AText, 2, d)) return false;
  // DaysInMonth gives 0 for an invalid month, so month 13 fails here whatever the day.
  if (d < 1 || (d > DaysInMonth(y, m) && !(y == 1900 && m == 2 && d == 29))) return false;
  double value = static_cast<double>(SerialDaysFromDate(y, m, d));
  if (!AText.empty()) {
    if (AText[0] != 'T' && AText[0] != 't' && AText[0] != ' ') return false;
    AText.remove_prefix(1);
    double t;
    if (!ReadTime(AText, t) || !AText.empty()) return false;
    value += t;
  }
  AValue = value;
  return true;
}

}  // namespace tabulon
