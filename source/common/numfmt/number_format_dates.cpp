// Dates, times, elapsed times and AM/PM markers of a date/time section.
// Date-time values count days since 30 December 1899; the fraction is the
// time of day.
#include <cmath>
#include <cstdint>

#include "numfmt/number_format_digits.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_render.h"
#include "utils/date_time.h"
#include "utils/string_utils.h"

namespace tabulon::numfmt_detail {

namespace {

std::string TwoDigits(int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string Padded(int64_t v, int width) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return s;
}

// The first character (a whole UTF-8 sequence) of a text.
std::string FirstChar(const std::string& s) {
  return s.empty() ? s : s.substr(0, UTF8CharLength(s, 0));
}

// A Japanese locale ("[$-411]", "[$-ja-JP]") counts years by era.
bool IsJapaneseLocale(const TsNumFormatSection& S) {
  for (const auto& e : S.Elements) {
    if (e.Token != nftCountry) continue;
    const std::string code = LowerCase(e.TextValue);
    if (code.size() >= 3 && code.compare(code.size() - 3, 3, "411") == 0) return true;
    if (code.rfind("ja", 0) == 0) return true;
  }
  return false;
}

// The Japanese eras from the latest: start date, initial, first sign, name.
struct TJapaneseEra {
  int Start[3];
  const char* Initial;
  const char* Short;
  const char* Name;
};
constexpr TJapaneseEra kJapaneseEras[] = {
    {{2019, 5, 1}, "R", "\u4EE4", "\u4EE4\u548C"},   {{1989, 1, 8}, "H", "\u5E73", "\u5E73\u6210"},
    {{1926, 12, 25}, "S", "\u662D", "\u662D\u548C"}, {{1912, 7, 30}, "T", "\u5927", "\u5927\u6B63"},
    {{1868, 1, 1}, "M", "\u660E", "\u660E\u6CBB"},
};

// The era of a date, or nullptr before the first one.
const TJapaneseEra* JapaneseEra(int AYear, int AMonth, int ADay) {
  const int key = AYear * 10000 + AMonth * 100 + ADay;
  for (const auto& e : kJapaneseEras)
    if (key >= e.Start[0] * 10000 + e.Start[1] * 100 + e.Start[2]) return &e;
  return nullptr;
}

// The tabular (civil) Hijri date of a day counted since 30 December 1899.
void DaysToHijri(int64_t ADays, int& AYear, int& AMonth, int& ADay) {
  int64_t l = ADays + 2415019 - 1948440 + 10632;  // Julian day number, shifted to the Hijri epoch
  const int64_t n = (l - 1) / 10631;
  l = l - 10631 * n + 354;
  const int64_t j = ((10985 - l) / 5316) * ((50 * l) / 17719) + (l / 5670) * ((43 * l) / 15238);
  l = l - ((30 - j) / 15) * ((17719 * j) / 50) - (j / 16) * ((15238 * j) / 43) + 29;
  const int64_t m = (24 * l) / 709;
  ADay = static_cast<int>(l - (709 * m) / 24);
  AMonth = static_cast<int>(m);
  AYear = static_cast<int>(30 * n + j - 30);
}

const char* const kHijriMonthNames[12] = {"Muharram", "Safar",     "Rabia I",   "Rabia II",
                                          "Jumada I", "Jumada II", "Rajab",     "Shaaban",
                                          "Ramadan",  "Shawwal",   "Thul-Qeda", "Thul-Hijja"};

}  // namespace

bool RenderDateTimeSection(const TsNumFormatSection& S, double AValue, bool AShowMinus,
                           const TFormatSettings& FS, std::string& AOut) {
  bool elapsed = false, hasTime = false, hasDate = false;
  int msDigits = 0;
  for (const auto& e : S.Elements) {
    switch (e.Token) {
      case nftHour:
      case nftMinute:
      case nftSecond:
        hasTime = true;
        if (e.IntValue < 0) elapsed = true;
        break;
      case nftMilliseconds:
        hasTime = true;
        if (e.IntValue > msDigits) msDigits = e.IntValue > 3 ? 3 : e.IntValue;
        break;
      case nftAMPM:
        hasTime = true;
        break;
      case nftYear:
      case nftMonth:
      case nftDay:
      case nftMonthMinute:
      case nftEraYear:
        hasDate = true;
        break;
      default:
        break;
    }
  }
  // Negative values are no dates; a time of day shows the time counted from
  // the midnight before (-0.25 is 18:00); elapsed times keep their sign.
  double v = std::fabs(AValue);
  if (AValue < 0 && !elapsed) {
    if (hasDate) {
      AOut = NOT_A_DATE_TEXT;
      return true;
    }
    v = AValue - std::floor(AValue);
  }
  if (hasDate && v >= 2958466.0) {  // beyond 31 December 9999
    AOut = NOT_A_DATE_TEXT;
    return true;
  }
  if (v * 86400.0 * 1000.0 > 9.0e15) return false;

  // Round once, to the smallest unit shown (seconds, or the digits of the
  // fraction of a second), then split: 23:59:59.9 carries into the next day.
  int64_t unitsPerSec = 1;
  for (int i = 0; i < msDigits; ++i) unitsPerSec *= 10;
  const int64_t unitsPerDay = 86400 * unitsPerSec;
  int64_t total;
  if (hasTime)
    total = static_cast<int64_t>(std::round(v * static_cast<double>(unitsPerDay)));
  else  // the day only, after rounding to the millisecond (0.9999999999 is the next day)
    total = static_cast<int64_t>(std::floor(std::round(v * 86400000.0) / 86400000.0)) * unitsPerDay;
  int64_t days = total / unitsPerDay;
  int64_t rem = total % unitsPerDay;
  int64_t sub = rem % unitsPerSec;
  int64_t secOfDay = rem / unitsPerSec;
  int64_t hour = secOfDay / 3600, minute = secOfDay / 60 % 60, second = secOfDay % 60;
  int64_t totalSeconds = total / unitsPerSec;

  int year = 0, month = 0, day = 0;
  SerialDateFromDays(days, year, month, day);
  // "B2" counts years, months and days in the Hijri calendar.
  bool hijri = false;
  for (const auto& e : S.Elements)
    if (e.Token == nftCalendar) hijri = e.TextValue == "B2";
  const int gregorianYear = year, gregorianMonth = month, gregorianDay = day;
  // The Hijri calendar runs on the plain day count (day 0 is 31 December 1899).
  if (hijri && days >= 0) DaysToHijri(days >= 61 ? days : days + 1, year, month, day);
  int weekday = static_cast<int>((days % 7 + 6) % 7);  // 30 Dec 1899 was a Saturday

  std::string out;
  if (elapsed && AShowMinus && total != 0) out += '-';
  std::string lit;
  for (const auto& e : S.Elements) {
    const int n = e.IntValue;
    const int an = n < 0 ? -n : n;
    switch (e.Token) {
      case nftYear:
        if (n == 1 || n == 2)
          out += TwoDigits(year % 100);
        else if (n >= 3)  // "yyy" is the year in full
          out += std::to_string(year);
        break;
      case nftEraYear:
        if (e.TextValue[0] == 'b') {  // Buddhist year
          if (n <= 2)
            out += TwoDigits((gregorianYear + 543) % 100);
          else
            out += std::to_string(gregorianYear + 543);
        } else if (e.TextValue[0] == 'g') {  // era name: none outside Japanese locales
          const TJapaneseEra* era = IsJapaneseLocale(S)
                                        ? JapaneseEra(gregorianYear, gregorianMonth, gregorianDay)
                                        : nullptr;
          if (era != nullptr) out += n == 1 ? era->Initial : n == 2 ? era->Short : era->Name;
        } else if (IsJapaneseLocale(S)) {
          const TJapaneseEra* era = JapaneseEra(gregorianYear, gregorianMonth, gregorianDay);
          const int eraYear = era != nullptr ? gregorianYear - era->Start[0] + 1 : gregorianYear;
          out += n >= 2 ? TwoDigits(eraYear) : std::to_string(eraYear);
        } else {  // without eras the year of the era is the year
          out += std::to_string(year);
        }
        break;
      case nftMonth:
      case nftMonthMinute:
        if (hijri && n >= 3) {
          out += kHijriMonthNames[month - 1];
          break;
        }
        if (n == 1)
          out += std::to_string(month);
        else if (n == 2)
          out += TwoDigits(month);
        else if (n == 3)
          out += FS.ShortMonthNames[month - 1];
        else if (n == 4)
          out += FS.LongMonthNames[month - 1];
        else if (n == 5)
          out += FirstChar(FS.LongMonthNames[month - 1]);
        break;
      case nftDay:
        if (n == 1)
          out += std::to_string(day);
        else if (n == 2)
          out += TwoDigits(day);
        else if (n == 3)
          out += FS.ShortDayNames[weekday];
        else if (n >= 4)
          out += FS.LongDayNames[weekday];
        break;
      case nftHour: {
        int64_t h = hour;
        if (n < 0)
          h = days * 24 + hour;
        else if (e.TextValue == "AM")
          h = hour % 12 == 0 ? 12 : hour % 12;
        out += an >= 2 ? TwoDigits(h) : std::to_string(h);
        break;
      }
      case nftMinute: {
        int64_t m = n < 0 ? totalSeconds / 60 : minute;
        out += an >= 2 ? TwoDigits(m) : std::to_string(m);
        break;
      }
      case nftSecond: {
        int64_t s = n < 0 ? totalSeconds : second;
        out += an >= 2 ? TwoDigits(s) : std::to_string(s);
        break;
      }
      case nftMilliseconds: {
        // sub holds msDigits digits; show the first n of them.
        std::string digits = Padded(sub, msDigits);
        if (n >= 1 && n <= 3) out += digits.substr(0, n);
        break;
      }
      case nftDecSep:
        out += FS.DecimalSeparator;
        break;
      case nftAMPM: {
        const bool pm = hour >= 12;
        const std::string& t = e.TextValue;
        size_t slash = t.find('/');
        if (SameText(t, "ampm"))
          out += pm ? FS.TimePMString : FS.TimeAMString;
        else if (slash == std::string::npos || SameText(t, "am/pm"))  // "am/pm" shows "PM" too
          out += pm ? "PM" : "AM";
        else
          out += pm ? t.substr(slash + 1) : t.substr(0, slash);
        break;
      }
      case nftGeneral:
        out += GeneralFormatFloatInWidth(AValue, FS);
        break;
      default:
        if (LiteralText(e, FS, lit)) out += lit;
        break;
    }
  }
  AOut = out;
  return true;
}

}  // namespace tabulon::numfmt_detail
