/*
 * Recognises what a piece of entered text stands for: a fraction, a date, a time or text with
 * simple HTML tags. TryStrToDateTime tries the text as a date, then as a date and a time, then as
 * a time alone, and builds on ParseDate and ParseTime. These cut the text into parts, read each as
 * a plain integer and follow the separators and the order in the format settings. Failure is
 * reported by returning false.
 */
#include "model/value_entry_parse.h"

#include <cctype>
#include <ctime>
#include <string_view>
#include <vector>

#include "utils/date_time.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ReadInt(std::string_view s, int& AValue) {
  // Nine digits at most, so the largest value, 999999999, cannot overflow a 32-bit int. Signs and
  // spaces are refused, and AValue is set only on success.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  AValue = v;
  return true;
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Runs one step past the end to close the last part. Empty parts are kept: "1//2" gives three,
  // and ReadInt then refuses the empty one. The parts are views into the caller's text, which has
  // to outlive them.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

int CurrentYear() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

// The order of day, month and year in the short date format ("m/d/yyyy"
// gives "mdy").
std::string DateOrder(const std::string& AShortDateFormat) {
  std::string order;
  for (char c : AShortDateFormat) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the first occurrence of each letter counts, so "dd.mm.yyyy" gives "dmy".
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "mdy";
  return order;
}

int ExpandYear(int AYear, size_t ADigits, const TFormatSettings& AFs) {
  if (ADigits > 2) return AYear;
  // Two-digit years fall into the window of 100 years that ends
  // TwoDigitYearCenturyWindow years after the current one.
  int now = CurrentYear();
  int window = AFs.TwoDigitYearCenturyWindow <= 99 ? AFs.TwoDigitYearCenturyWindow : 50;
  int start = now - window;
  // Puts the year into the century of the window's start and moves it on by 100 if it falls before
  // that start. With a current year of 2030 and a window of 50 the start is 1980: 80 stays 1980,
  // while 79 gives 1979 and becomes 2079.
  int year = start / 100 * 100 + AYear;
  if (year < start) year += 100;
  return year;
}

bool ParseDate(std::string_view s, const TFormatSettings& AFs, double& AValue) {
  // ISO first: yyyy-mm-dd.
  if (s.size() >= 8 && IsDigit(s[0]) && s.size() > 4 && s[4] == '-') {
    auto p = Split(s, '-');
    int y, m, d;
    // Once the text has this shape, the result is final: an impossible month or day fails here and
    // is not tried in the locale's order.
    if (p.size() == 3 && p[0].size() == 4 && ReadInt(p[0], y) && ReadInt(p[1], m) &&
        ReadInt(p[2], d))
      return TryEncodeDate(y, m, d, AValue);
  }
  char sep = AFs.DateSeparator != 0 ? AFs.DateSeparator : '/';
  auto p = Split(s, sep);
  if (p.size() < 2 || p.size() > 3) return false;
  std::string order = DateOrder(AFs.ShortDateFormat);
  int y = CurrentYear(), m = 0, d = 0;
  if (p.size() == 2) {
    // Day and month in the locale's order, this year.
    std::string o2;
    // Dropping the year leaves "md" or "dm", so "3/4" is March 4 with "mdy" and 3 April with
    // "dmy".
    for (char c : order)
      if (c != 'y') o2 += c;
    int a, b;
    if (!ReadInt(p[0], a) || !ReadInt(p[1], b) || p[0].size() > 2 || p[1].size() > 2) return false;
    (o2[0] == 'd' ? d : m) = a;
    (o2[1] == 'd' ? d : m) = b;
  } else {
    for (int i = 0; i < 3; ++i) {
      int v;
      if (!ReadInt(p[i], v)) return false;
      if (order[i] == 'y') {
        // A year of three digits is refused, as it is neither a short nor a full year.
        if (p[i].size() != 1 && p[i].size() != 2 && p[i].size() != 4) return false;
        y = ExpandYear(v, p[i].size(), AFs);
      } else {
        if (p[i].size() > 2) return false;
        (order[i] == 'd' ? d : m) = v;
      }
    }
  }
  // Month and day were checked only for their number of digits; whether they form a real date is
  // decided here.
  return TryEncodeDate(y, m, d, AValue);
}

// Removes a trailing AM/PM marker; APM tells which. Returns false when none.
bool StripAmPm(std::string& s, const TFormatSettings& AFs, bool& APM) {
  const std::string markers[4][2] = {
      {AFs.TimeAMString, "0"}, {AFs.TimePMString, "1"}, {"AM", "0"}, {"PM", "1"}};
  for (const auto& mk : markers) {
    const std::string& m = mk[0];
    // An empty marker has to be skipped, since it would match the end of any text and report a
    // marker that is not there.
    if (m.empty() || s.size() < m.size()) continue;
    if (SameText(std::string_view(s).substr(s.size() - m.size()), m)) {
      s = Trim(s.substr(0, s.size() - m.size()));
      APM = mk[1] == "1";
      return true;
    }
  }
  return false;
}

// Takes a copy, because StripAmPm shortens the text and the parts below are views into it.
bool ParseTime(std::string s, const TFormatSettings& AFs, double& AValue) {
  bool pm = false;
  bool ampm = StripAmPm(s, AFs, pm);
  char sep = AFs.TimeSeparator != 0 ? AFs.TimeSeparator : ':';
  auto p = Split(s, sep);
  if (p.empty() || p.size() > 3) return false;
  if (p.size() == 1 && !ampm) return false;  // a bare number is no time
  int h = 0, m = 0, sec = 0, ms = 0;
  if (!ReadInt(p[0], h) || p[0].size() > 2) return false;
  if (p.size() >= 2 && (!ReadInt(p[1], m) || p[1].size() != 2)) return false;
  if (p.size() == 3) {
    std::string_view secs = p[2];
    size_t dot = secs.find(AFs.DecimalSeparator);
    if (dot == std::string_view::npos) dot = secs.find('.');
    if (dot != std::string_view::npos) {
      std::string_view frac = secs.substr(dot + 1);
      secs = secs.substr(0, dot);
      if (frac.empty() || frac.size() > 3 || !ReadInt(frac, ms)) return false;
      // Scales the fraction to milliseconds: "5" becomes 500 and "25" becomes 250.
      for (size_t i = frac.size(); i < 3; ++i) ms *= 10;
    }
    if (!ReadInt(secs, sec) || secs.size() != 2) return false;
  }
  if (ampm) {
    if (h < 1 || h > 12) return false;
    // On the 12-hour clock 12 comes before 1, so 12 AM is hour 0 and 12 PM is 0 + 12 = 12, while 1
    // PM is 13.
    if (h == 12) h = 0;
    if (pm) h += 12;
  }
  return TryEncodeTime(h, m, sec, ms, AValue);
}

}  // namespace

bool TryFractionStrToFloat(const std::string& AText, double& ANumber, bool& AIsMixed,
                           int& AMaxDigits) {
  // The digits gather in r and are moved on at a space or slash. "1 3/4" leaves "1" as the integer
  // part, "3" as the numerator and "4" in r, which gives 1.75, mixed, with one denominator digit.
  std::string r, intPart, numerator;
  bool haveInt = false, haveSlash = false;
  for (char c : AText) {
    if (IsDigit(c)) {
      r += c;
    } else if (c == ' ') {
      intPart = r;
      haveInt = true;
      r.clear();
    } else if (c == '/') {
      if (haveSlash) return false;
      haveSlash = true;
      numerator = r;
      r.clear();
    } else {
      return false;
    }
  }
  const std::string& denominator = r;
  if (!haveSlash || numerator.empty() || denominator.empty()) return false;
  if (haveInt && intPart.empty()) return false;  // a space with no digits before it
  // Integers of up to 15 digits are exact in a double, and std::stod cannot run out of range on
  // them.
  if (numerator.size() > 15 || denominator.size() > 15 || intPart.size() > 15) return false;
  double num = std::stod(numerator), den = std::stod(denominator);
  if (den == 0) return false;
  ANumber = num / den + (haveInt ? std::stod(intPart) : 0.0);
  AIsMixed = haveInt;
  AMaxDigits = static_cast<int>(denominator.size());
  return true;
}

// Longer than any date and time with the longest month and day names.
constexpr size_t MAX_DATE_TIME_TEXT = 255;

bool TryStrToDateTime(const std::string& AText, double& AValue,
                      const TFormatSettings& AFormatSettings, bool& AHasDate, bool& AHasTime) {
  const std::string_view trimmed = TrimView(AText);
  AHasDate = AHasTime = false;
  // A date or time is a short text; a long one (a paragraph, a field of
  // megabytes from a file) is none and is not copied to find that out.
  if (trimmed.empty() || trimmed.size() > MAX_DATE_TIME_TEXT) return false;
  std::string s(trimmed);
  double date = 0, time = 0;
  // A date and a time are separated by the first space after the date.
  size_t space = s.find(' ');
  // The whole text comes first, so a date whose separator is itself a space is not cut apart.
  if (ParseDate(s, AFormatSettings, date)) {
    AValue = date;
    AHasDate = true;
    return true;
  }
  if (space != std::string::npos &&
      ParseDate(std::string_view(s).substr(0, space), AFormatSettings, date)) {
    // After a date the rest has to be a time; otherwise the text as a whole is refused.
    if (!ParseTime(Trim(s.substr(space + 1)), AFormatSettings, time)) return false;
    AValue = ComposeDateTime(date, time);
    AHasDate = AHasTime = true;
    return true;
  }
  // Also reached by a time that contains a space, such as "3:15 PM", when "3:15" is no date.
  if (ParseTime(s, AFormatSettings, time)) {
    AValue = time;
    AHasTime = true;
    return true;
  }
  return false;
}

bool TryStrToDateTime(const std::string& AText, double& AValue,
                      const TFormatSettings& AFormatSettings) {
  bool d, t;
  return TryStrToDateTime(AText, AValue, AFormatSettings, d, t);
}

bool ContainsKnownHTMLTag(const std::string& AText) {
  static const char* const kNames[] = {"b", "strong", "i",   "em",  "u",    "ins",
                                       "s", "del",    "sup", "sub", "font", "br"};
  // Goes on to the next "<" after each failed candidate, so "a < b <b>" is still recognised by its
  // second one.
  for (size_t pos = AText.find('<'); pos != std::string::npos; pos = AText.find('<', pos + 1)) {
    size_t i = pos + 1;
    bool closing = i < AText.size() && AText[i] == '/';
    if (closing) ++i;
    size_t j = i;
    while (j < AText.size() && std::isalpha(static_cast<unsigned char>(AText[j]))) ++j;
    if (j == i || j >= AText.size()) continue;
    std::string name = LowerCase(AText.substr(i, j - i));
    char next = AText[j];
    bool known = false;
    for (const char* n : kNames)
      if (name == n) known = true;
    if (!known) continue;
    if (next == '>') return true;
    // Only opening font and br tags may carry more than the name, and a ">" has to follow: "<br/>"
    // counts, "<b x>" does not.
    if (!closing && (next == ' ' || next == '/') && AText.find('>', j) != std::string::npos &&
        (name == "font" || name == "br"))
      return true;
  }
  return false;
}

}  // namespace tabulon
