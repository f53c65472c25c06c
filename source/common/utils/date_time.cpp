#include "utils/date_time.h"

#include <cmath>

namespace tabulon {

namespace {

// Days of 30 December 1899 counted from 1 January 1970 (civil calendar).
constexpr int64_t kEpochOffset = 25569;

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int32_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

bool InRange(TDateTime AValue) {
  return std::isfinite(AValue) && AValue > MinDateTime - 1.0 && AValue < MaxDateTime + 1.0;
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

bool TryEncodeDate(int32_t AYear, int AMonth, int ADay, TDateTime& AValue) {
  if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1 ||
      ADay > DaysInMonth(AYear, AMonth))
    return false;
  AValue = static_cast<double>(
      DaysFromCivil(AYear, static_cast<unsigned>(AMonth), static_cast<unsigned>(ADay)) +
      kEpochOffset);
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

TDateTime EncodeDate(int32_t AYear, int AMonth, int ADay) {
  TDateTime v = 0;
  return TryEncodeDate(AYear, AMonth, ADay, v) ? v : 0.0;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec) {
  TDateTime v = 0;
  return TryEncodeTime(AHour, AMin, ASec, AMSec, v) ? v : 0.0;
}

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
  CivilFromDays(days - kEpochOffset, y, m, d);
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

int DayOfWeek(TDateTime AValue) {
  int32_t y;
  int m, d;
  if (!DecodeDate(AValue, y, m, d)) return 0;
  int64_t days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
  // 1 January 1970 was a Thursday (5 with Sunday = 1).
  int64_t w = (days + 4) % 7;  // 0 = Sunday
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

}  // namespace tabulon
