/*
 * Builds the locale conventions for numbers, dates, times and currency from the user's
 * environment, with the en-US defaults of TFormatSettings as the fallback. LoadDefault picks a
 * locale name, opens that locale and hands it to ReadLocale, which turns the C library's texts and
 * strftime patterns into the record's own format codes. The result is computed at the first call
 * of DefaultFormatSettings and shared by reference from then on, so later changes to the
 * environment have no effect.
 */
#include "core/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tabulon {

namespace {

// An empty variable counts as unset, so an empty LC_ALL still lets the category or LANG decide.
// The result points into the environment and has to be used before the environment changes.
const char* LocaleNameFromEnvironment(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') return v;
  }
  return nullptr;
}

// A null name, meaning that no variable was set, counts as the C locale. The prefix test also
// takes names such as "C.UTF-8".
bool IsCLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

// A single-byte separator from the locale; multi-byte ones (such as a narrow
// no-break space) fall back to the given ASCII substitute.
char SingleChar(const char* s, char fallback) {
  if (s == nullptr || s[0] == '\0') return fallback;
  // Plain char may be signed; without the cast, bytes from 0x80 up would then be negative and pass
  // the comparison.
  if (static_cast<unsigned char>(s[0]) < 0x80 && s[1] == '\0') return s[0];
  return fallback;
}

// Turns a strftime pattern ("%m/%d/%Y", "%H:%M:%S") into a format code.
std::string StrftimeToFormat(std::string_view p, bool& hasAmPm) {
  std::string out;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    // A lone '%' at the very end is copied like ordinary text.
    if (c != '%' || i + 1 >= p.size()) {
      out += c;
      continue;
    }
    char k = p[++i];
    // These modifiers are skipped, so "%-d" gives "dd" just as "%d" does.
    if (k == 'E' || k == 'O' || k == '-') {
      if (i + 1 >= p.size()) break;
      k = p[++i];
    }
    switch (k) {
      case 'd': out += "dd"; break;
      case 'e': out += "d"; break;
      case 'm': out += "mm"; break;
      case 'b': case 'h': out += "mmm"; break;
      case 'B': out += "mmmm"; break;
      case 'y': out += "yy"; break;
      case 'Y': out += "yyyy"; break;
      case 'a': out += "ddd"; break;
      case 'A': out += "dddd"; break;
      case 'H': out += "hh"; break;
      case 'I': out += "hh"; break;
      case 'l': out += "h"; break;
      case 'k': out += "h"; break;
      // Minutes are "nn", since "mm" already stands for the month.
      case 'M': out += "nn"; break;
      case 'S': out += "ss"; break;
      case 'p': case 'P': out += "AM/PM"; hasAmPm = true; break;
      case 'T': out += "hh:nn:ss"; break;
      case 'R': out += "hh:nn"; break;
      case 'D': out += "mm/dd/yy"; break;
      case 'F': out += "yyyy-mm-dd"; break;
      case 'n': case 't': out += ' '; break;
      case '%': out += '%'; break;
      // Other conversions add nothing: a pattern of just "%r" gives an empty text, and ReadLocale
      // then keeps the default time settings.
      default: break;
    }
  }
  // Trim stray spaces.
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  return out;
}

// Letters are compared in lower case; spaces, commas and digits are passed over. With the letters
// "dmy", "d.m" skips the 'd' and returns '.'.
char FirstSeparator(const std::string& fmt, std::string_view letters, char fallback) {
  for (char c : fmt) {
    if (letters.find(static_cast<char>(c | 0x20)) == std::string_view::npos && c != ' ' &&
        c != '%' && c != ',' && c != '.' && !(c >= '0' && c <= '9'))
      return c;
    if (c == '.' || c == '-') return c;
  }
  return fallback;
}

TFormatSettings ReadLocale(locale_t loc) {
  TFormatSettings fs;
  fs.DecimalSeparator = SingleChar(nl_langinfo_l(RADIXCHAR, loc), '.');
  // With a decimal comma and a multi-byte space for grouping, this gives '.'.
  fs.ThousandSeparator = SingleChar(nl_langinfo_l(THOUSEP, loc),
                                    fs.DecimalSeparator == ',' ? '.' : ',');
  // The two must differ, or a grouped number could not be told from a decimal one.
  if (fs.ThousandSeparator == fs.DecimalSeparator) fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
  // With a decimal comma, a list separated by commas would be ambiguous: "1,5" could be one item
  // or two.
  fs.ListSeparator = fs.DecimalSeparator == ',' ? ';' : ',';

  for (int i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), loc);
    fs.LongMonthNames[i] = nl_langinfo_l(static_cast<nl_item>(MON_1 + i), loc);
  }
  // Index 0 is Sunday, as DAY_1 and ABDAY_1 are.
  for (int i = 0; i < 7; ++i) {
    fs.ShortDayNames[i] = nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), loc);
    fs.LongDayNames[i] = nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), loc);
  }
  const char* am = nl_langinfo_l(AM_STR, loc);
  const char* pm = nl_langinfo_l(PM_STR, loc);
  // Locales with a 24-hour clock may leave these texts empty.
  fs.TimeAMString = (am && *am) ? am : "AM";
  fs.TimePMString = (pm && *pm) ? pm : "PM";

  bool ampm = false;
  std::string d = StrftimeToFormat(nl_langinfo_l(D_FMT, loc), ampm);
  if (!d.empty()) {
    // The short date shows the day and month without leading zeros, as
    // spreadsheets do ("m/d/yyyy"), and always a four-digit year.
    std::string s;
    for (size_t i = 0; i < d.size(); ++i) {
      if ((d.compare(i, 2, "dd") == 0 || d.compare(i, 2, "mm") == 0) &&
          (i + 2 >= d.size() || d[i + 2] != d[i])) {
        s += d[i];
        ++i;
      } else if (d.compare(i, 2, "yy") == 0 && d.compare(i, 4, "yyyy") != 0) {
        s += "yyyy";
        ++i;
      } else {
        s += d[i];
      }
    }
    fs.ShortDateFormat = s;
    fs.DateSeparator = FirstSeparator(s, "dmy", '/');
  }
  std::string t = StrftimeToFormat(nl_langinfo_l(T_FMT, loc), ampm);
  if (!t.empty()) {
    // Only the separator is taken from the locale's time pattern: "%H.%M.%S" becomes "hh.nn.ss",
    // which yields '.' and so the long format "h.nn.ss".
    fs.TimeSeparator = FirstSeparator(t, "hns", ':');
    std::string sep(1, fs.TimeSeparator);
    fs.LongTimeFormat = "h" + sep + "nn" + sep + "ss";
    fs.ShortTimeFormat = "h" + sep + "nn";
  }

  const char* cur = nl_langinfo_l(CRNCYSTR, loc);
  if (cur != nullptr && cur[0] != '\0') {
    // The first character tells where the symbol goes: '-' before, '+' after,
    // '.' in place of the radix character.
    fs.CurrencyString = cur + 1;
    fs.CurrencyFormat = cur[0] == '+' ? 3 : 0;
    fs.NegCurrFormat = cur[0] == '+' ? 8 : 1;
  }
  return fs;
}

TFormatSettings LoadDefault() {
  const char* name = LocaleNameFromEnvironment("LC_NUMERIC");
  if (IsCLocale(name)) return TFormatSettings{};
  // The one name serves all categories, dates and currency included. newlocale leaves the global
  // locale alone and returns 0 when it cannot load the name.
  locale_t loc = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return TFormatSettings{};
  // Only UTF-8 locales give texts we can take as they are.
  std::string_view codeset = nl_langinfo_l(CODESET, loc);
  // ReadLocale copies the texts into strings, so the record stays valid after loc is freed.
  TFormatSettings fs = (codeset == "UTF-8" || codeset == "utf8") ? ReadLocale(loc) : TFormatSettings{};
  freelocale(loc);
  return fs;
}

}  // namespace

const TFormatSettings& EnglishFormatSettings() {
  static const TFormatSettings fs{};
  return fs;
}

const TFormatSettings& DefaultFormatSettings() {
  // C++ runs this initialisation once, even when several threads make the first call together.
  static const TFormatSettings fs = LoadDefault();
  return fs;
}

void InitUTF8FormatSettings(TFormatSettings& AFormatSettings) {
  AFormatSettings = DefaultFormatSettings();
}

}  // namespace tabulon
