#include "xlsx/xlsx_dates.h"

#include <charconv>
#include <cmath>

#include "core/core_types.h"

namespace tabulon {

double ConvertExcelDateTimeToDateTime(double AExcelDateNum, TDateMode ADateMode) {
  if (AExcelDateNum >= 0 && AExcelDateNum < 1) return AExcelDateNum;
  switch (ADateMode) {
    case dm1900:
      // The file's calendar has a 29 February 1900: before it, its serials
      // are one day behind the real calendar.
      if (AExcelDateNum >= 1 && AExcelDateNum < 60) return AExcelDateNum + DATEMODE_1900_BASE;
      if (AExcelDateNum >= 60 && AExcelDateNum < 61) return AExcelDateNum;  // the phantom day
      return AExcelDateNum + DATEMODE_1900_BASE - 1;
    case dm1904:
      return AExcelDateNum + DATEMODE_1904_BASE;
  }
  throw ETabulon(FormatMsg(
      "[ConvertExcelDateTimeToDateTime] Unknown datemode %d. Please correct tabulon source code. ",
      static_cast<int>(ADateMode)));
}

double ConvertDateTimeToExcelDateTime(double ADateTime, TDateMode ADateMode) {
  if (ADateTime >= 0 && ADateTime < 1) return ADateTime;
  switch (ADateMode) {
    case dm1900:
      if (ADateTime >= 2 && ADateTime < 61) return ADateTime - DATEMODE_1900_BASE;
      return ADateTime;
    case dm1904:
      return ADateTime - DATEMODE_1904_BASE;
  }
  throw ETabulon(FormatMsg(
      "ConvertDateTimeToExcelDateTime: unknown datemode %d. Please correct tabulon source code. ",
      static_cast<int>(ADateMode)));
}

namespace {

// Days from 30 December 1899 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t unixDays = era * 146097 + static_cast<int64_t>(doe) - 719468;
  return unixDays + 25569;  // 1970-01-01 is day 25569
}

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
  if (!AText.empty() && (AText[0] == 'Z' || AText[0] == 'z')) AText.remove_prefix(1);
  else if (!AText.empty() && (AText[0] == '+' || AText[0] == '-')) {
    AText.remove_prefix(1);
    int zh, zm = 0;
    if (!ReadDigits(AText, 2, zh)) return false;
    if (!AText.empty() && AText[0] == ':') AText.remove_prefix(1);
    if (!AText.empty() && !ReadDigits(AText, 2, zm)) return false;
  }
  return true;
}

}  // namespace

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
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return false;
  double value = static_cast<double>(DaysFromCivil(y, m, d));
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
