// Canonical format codes for the number-format categories.
#include "numfmt/number_format_builders.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "utils/string_utils.h"

namespace tabulon {

// Indexed by CurrencyFormat, 0 to 3. Index 3 with "EUR" puts the symbol after the number with a
// space between: "5 EUR".
const char* const POS_CURR_FMT[4] = {"%1:s%0:s", "%0:s%1:s", "%1:s %0:s", "%0:s %1:s"};
// Indexed by NegCurrFormat, 0 to 15. The order is fixed: the switches in BuildCurrencyFormatString
// name patterns by index, for example 0, 4, 14 and 15 as the bracketed ones, so moving an entry
// means changing them too.
const char* const NEG_CURR_FMT[16] = {"(%1:s%0:s)", "-%1:s%0:s",  "%1:s-%0:s",   "%1:s%0:s-",
                                      "(%0:s%1:s)", "-%0:s%1:s",  "%0:s-%1:s",   "%0:s%1:s-",
                                      "-%0:s %1:s", "-%1:s %0:s", "%0:s %1:s-",  "%1:s %0:s-",
                                      "%1:s -%0:s", "%0:s- %1:s", "(%1:s %0:s)", "(%0:s %1:s)"};

namespace {

// Zero or fewer decimals drop the decimal point as well; 2 gives ".00".
std::string DecimalPart(int32_t ADecimals) {
  return ADecimals < 1 ? std::string()
                       : Cat({".", std::string(static_cast<size_t>(ADecimals), '0')});
}

// Puts the number and the symbol into a currency pattern.
std::string ApplyPattern(const std::string& APattern, const std::string& ANumber,
                         const std::string& ASymbol) {
  std::string r;
  // One pass from left to right: inserted text is never scanned again, so a symbol that happens to
  // contain "%0:s" is not expanded.
  for (size_t i = 0; i < APattern.size();) {
    if (APattern.compare(i, 4, "%0:s") == 0) {
      r += ANumber;
      i += 4;
    } else if (APattern.compare(i, 4, "%1:s") == 0) {
      r += ASymbol;
      i += 4;
    } else {
      r += APattern[i++];
    }
  }
  return r;
}

// strchr also finds the terminating zero of the list, so c == 0 has to be ruled out first.
bool IsLetterOf(char c, const char* ALetters) { return c != 0 && std::strchr(ALetters, c); }

// Day-month or month-year pattern from the short date pattern: the removed
// letters go together with the separators that belonged to them, so no
// separator is doubled or left at an end, and the month is shown by name.
std::string DerivePartialDate(const std::string& AShortDate, const char* ARemoved) {
  struct TRun {
    std::string Text;
    bool Letters = false;
    bool Removed = false;
  };
  std::vector<TRun> runs;
  for (char c : AShortDate) {
    const bool letter = IsLetterOf(c, "DMYdmy");
    // A letter run grows only with the same letter in the same case, so "dmy" splits into three
    // runs. Neighbouring non-letters join into one separator run, such as ". ".
    const bool extend =
        !runs.empty() && runs.back().Letters == letter && (!letter || runs.back().Text.back() == c);
    if (extend) {
      runs.back().Text += c;
    } else {
      runs.push_back({std::string(1, c), letter, letter && IsLetterOf(c, ARemoved)});
    }
  }
  std::string r;
  std::string pendingSep;
  bool sepTaken = false;
  for (const TRun& run : runs) {
    // Skipping a removed run leaves the pending separator in place. With "yyyy-dd-mm" and the day
    // removed, the first "-" is kept, the second is ignored because sepTaken is set, and the
    // result is "yyyy-mm" before the month is lengthened.
    if (run.Removed) continue;
    if (run.Letters) {
      // A separator is written only when another kept part follows, so the last "/" of "d/m/yyyy"
      // vanishes with the year. One that comes before the first kept part is never stored, as r is
      // still empty.
      if (!r.empty()) r += pendingSep;
      r += run.Text;
      pendingSep.clear();
      sepTaken = false;
    } else if (!r.empty() && !sepTaken) {
      pendingSep = run.Text;  // only the first separator after a kept part
      sepTaken = true;
    }
  }
  // Lengthen the first month run to at least three letters.
  const size_t m = r.find_first_of("Mm");
  if (m != std::string::npos) {
    size_t e = m;
    while (e < r.size() && r[e] == r[m]) ++e;
    // Repeats the pattern's own letter, so its case is kept: "d/m" becomes "d/mmm", while "mmmm"
    // stays as it is.
    if (e - m < 3) r.insert(e, 3 - (e - m), r[m]);
  }
  return r;
}

}  // namespace

std::string BuildNumberFormatString(TsNumberFormat ANumberFormat,
                                    const TFormatSettings& AFormatSettings, int32_t ADecimals,
                                    int32_t AMinIntDigits) {
  // Only -1 selects the locale's value. Other negative counts reach DecimalPart and give no
  // decimals.
  if (ADecimals == -1) ADecimals = AFormatSettings.CurrencyDecimals;
  const std::string intPart =
      AMinIntDigits < 1 ? std::string("#") : std::string(static_cast<size_t>(AMinIntDigits), '0');
  const std::string decs = DecimalPart(ADecimals);
  switch (ANumberFormat) {
    case nfFixed:
      return intPart + decs;
    case nfFixedTh: {
      std::string s = intPart;
      // Padding to four places leaves a digit in front of the comma: "0" becomes "###0" and then
      // "#,##0". Five required digits give "00,000".
      if (s.size() < 4) s.insert(0, 4 - s.size(), '#');
      s.insert(s.size() - 3, 1, ',');
      return s + decs;
    }
    case nfExp:
      return intPart + decs + "E+00";
    case nfPercentage:
      return intPart + decs + "%";
    case nfFraction:
      // For fractions ADecimals is the number of digits on each side of the slash: 1 gives "#
      // ?/?", and zero or less falls back to two.
      if (ADecimals <= 0)
        return "# ??"
               "/??";  // split: no trigraph
      return Cat({"# ", std::string(static_cast<size_t>(ADecimals), '?'), "/",
                  std::string(static_cast<size_t>(ADecimals), '?')});
    case nfCurrency:
    case nfCurrencyRed:
      return BuildCurrencyFormatString(
          ANumberFormat, AFormatSettings, ADecimals, AFormatSettings.CurrencyFormat,
          AFormatSettings.NegCurrFormat, AFormatSettings.CurrencyString, false);
    case nfShortDateTime:
    case nfShortDate:
    case nfLongDate:
    case nfShortTime:
    case nfLongTime:
    case nfShortTimeAM:
    case nfLongTimeAM:
    case nfDayMonth:
    case nfMonthYear:
    case nfTimeInterval:
      throw ETabulon(
          "BuildNumberFormatString: Use BuildDateTimeFormatSstring to create a format string "
          "for date/time values.");
    case nfText:
      return "@";
    default:
      return {};
  }
}

std::string BuildDateTimeFormatString(TsNumberFormat ANumberFormat,
                                      const TFormatSettings& AFormatSettings,
                                      const std::string& AFormatString) {
  const TFormatSettings& fs = AFormatSettings;
  auto withAMPM = [&](const std::string& ATime) {
    // A pattern that already has its marker is passed on untouched. AddAMPM would strip and append
    // again, and as StripAMPM keeps the blank before the marker, "hh:nn AM/PM" would end up with
    // two blanks.
    return ATime.find_first_of("aA") == std::string::npos ? AddAMPM(ATime, fs) : ATime;
  };
  switch (ANumberFormat) {
    case nfShortDateTime:
      return Cat({fs.ShortDateFormat, " ", fs.ShortTimeFormat});
    case nfShortDate:
      return fs.ShortDateFormat;
    case nfLongDate:
      return fs.LongDateFormat;
    case nfShortTime:
      return StripAMPM(fs.ShortTimeFormat);
    case nfLongTime:
      return StripAMPM(fs.LongTimeFormat);
    case nfShortTimeAM:
      return withAMPM(fs.ShortTimeFormat);
    case nfLongTimeAM:
      return withAMPM(fs.LongTimeFormat);
    case nfDayMonth:
      return DerivePartialDate(fs.ShortDateFormat, "Yy");
    case nfMonthYear:
      return DerivePartialDate(fs.ShortDateFormat, "Dd");
    case nfTimeInterval:
      // The one category that reads AFormatString; for the others the text comes from the locale
      // settings alone.
      return AFormatString.empty() ? std::string("[h]:nn:ss") : AddIntervalBrackets(AFormatString);
    default:
      return {};
  }
}

std::string BuildCurrencyFormatString(TsNumberFormat ANumberFormat,
                                      const TFormatSettings& AFormatSettings, int32_t ADecimals,
                                      int32_t APosCurrFmt, int32_t ANegCurrFmt,
                                      const std::string& ACurrencySymbol, bool Accounting) {
  // Clamping comes after the locale value is chosen, so the unset mark 255 from InitFormatSettings
  // cannot index past the table either; it ends up as 3.
  const int32_t pos =
      std::clamp<int32_t>(APosCurrFmt < 0 ? AFormatSettings.CurrencyFormat : APosCurrFmt, 0, 3);
  const int32_t neg =
      std::clamp<int32_t>(ANegCurrFmt < 0 ? AFormatSettings.NegCurrFormat : ANegCurrFmt, 0, 15);
  const int32_t decimals = ADecimals < 0 ? AFormatSettings.CurrencyDecimals : ADecimals;
  // An empty symbol is not replaced by the locale's: it selects the variant without a symbol
  // further down.
  const std::string symbol =
      ACurrencySymbol == "?" ? AFormatSettings.CurrencyString : ACurrencySymbol;
  const std::string decs = DecimalPart(decimals);
  const char* red = ANumberFormat == nfCurrencyRed ? "[red]" : "";

  std::string posFmt = POS_CURR_FMT[pos];
  if (Accounting) {
    // In a format code "_" followed by a character leaves a gap as wide as that character. The
    // positive pattern gets such a gap where the negative one has its bracket or minus, so the
    // digits line up: negative 0 "($5)" turns positive "$5" into "$5_)". The zero section uses
    // posFmt too and gets the same gap.
    switch (neg) {
      case 0:
      case 14:
        posFmt += "_)";
        break;
      case 3:
      case 11:
        posFmt += "_-";
        break;
      case 4:
      case 15:
        posFmt = Cat({"_(", posFmt});
        break;
      case 5:
      case 8:
        posFmt = Cat({"_-", posFmt});
        break;
      default:
        break;
    }
  }
  if (!symbol.empty()) {
    const std::string sym = Cat({"[$", symbol, "]"});
    const std::string num = Cat({"#,##0", decs});
    // With pattern 3, negative pattern 8, "EUR" and two decimals this gives "#,##0.00
    // [$EUR];-#,##0.00 [$EUR];0.00 [$EUR]". The colour is put into the negative section only,
    // right after its semicolon.
    return Cat({ApplyPattern(posFmt, num, sym), ";", red, ApplyPattern(NEG_CURR_FMT[neg], num, sym),
                ";", ApplyPattern(posFmt, Cat({"0", decs}), sym)});
  }
  std::string negPart;
  // Without a symbol its position no longer matters, so the sixteen patterns shrink to brackets,
  // leading minus or trailing minus. The accounting gaps are not used here, as posFmt is left out.
  switch (neg) {
    case 0:
    case 4:
    case 14:
    case 15:  // the bracket patterns keep their brackets
      negPart = Cat({"(#,##0", decs, ")"});
      break;
    case 1:
    case 2:
    case 5:
    case 6:
    case 8:
    case 9:
    case 12:
      negPart = Cat({"-#,##0", decs});
      break;
    default:
      // Patterns 3, 7, 10, 11 and 13 arrive here; each has its minus after the number.
      negPart = Cat({"#,##0", decs, "-"});
      break;
  }
  return Cat({"#,##0", decs, ";", red, negPart, ";0", decs});
}

std::string BuildFractionFormatString(bool AMixedFraction, int32_t ANumeratorDigits,
                                      int32_t ADenominatorDigits) {
  // A negative digit count is taken as zero, since the cast to size_t would make it a huge length.
  std::string r(static_cast<size_t>(std::max(ANumeratorDigits, 0)), '?');
  r += "/";
  if (ADenominatorDigits < 0)
    r += std::to_string(-static_cast<int64_t>(ADenominatorDigits));
  else
    r += std::string(static_cast<size_t>(ADenominatorDigits), '?');
  return AMixedFraction ? Cat({"# ", r}) : r;
}

std::string StripAMPM(const std::string& ATimeFormatString) {
  std::string r;
  const std::string& s = ATimeFormatString;
  size_t i = 0;
  while (i < s.size()) {
    // Whatever follows the first "a" is taken as marker as long as it is "/", "M" or "P" in either
    // case. "AM/PM h:nn" also loses the blank behind the marker and gives "h:nn".
    if (s[i] == 'A' || s[i] == 'a') {
      ++i;
      while (i < s.size() && IsLetterOf(s[i], "/MPmp")) ++i;
      if (i < s.size()) ++i;  // the character after the marker
    } else {
      r += s[i++];
    }
  }
  return r;
}

std::string AddAMPM(const std::string& ATimeFormatString, const TFormatSettings&) {
  return StripAMPM(ATimeFormatString) + " AM/PM";
}

std::string AddIntervalBrackets(const std::string& AFormatString) {
  if (!AFormatString.empty() && AFormatString[0] == '[') return AFormatString;
  // Only the leading unit can count elapsed time, so the brackets close before the first colon. A
  // text without one is bracketed whole: "h" gives "[h]".
  const size_t p = AFormatString.find(':');
  if (p == std::string::npos) return Cat({"[", AFormatString, "]"});
  return Cat({"[", std::string_view(AFormatString).substr(0, p), "]",
              std::string_view(AFormatString).substr(p)});
}

void InitFormatSettings(TFormatSettings& AFormatSettings) {
  TFormatSettings& fs = AFormatSettings;
  // 255, the zero character, the empty text and 65535 mean "unset". ReplaceFormatSettings tests
  // for exactly these marks, so both functions must change together.
  fs.CurrencyFormat = 255;
  fs.NegCurrFormat = 255;
  fs.CurrencyDecimals = 255;
  fs.ThousandSeparator = fs.DecimalSeparator = fs.DateSeparator = fs.TimeSeparator =
      fs.ListSeparator = '\0';
  fs.CurrencyString.clear();
  fs.ShortDateFormat.clear();
  fs.LongDateFormat.clear();
  fs.TimeAMString.clear();
  fs.TimePMString.clear();
  fs.ShortTimeFormat.clear();
  fs.LongTimeFormat.clear();
  for (std::string& s : fs.ShortMonthNames) s.clear();
  for (std::string& s : fs.LongMonthNames) s.clear();
  for (std::string& s : fs.ShortDayNames) s.clear();
  for (std::string& s : fs.LongDayNames) s.clear();
  fs.TwoDigitYearCenturyWindow = 65535;
}

void ReplaceFormatSettings(TFormatSettings& AFormatSettings,
                           const TFormatSettings& ADefaultFormats) {
  TFormatSettings& fs = AFormatSettings;
  const TFormatSettings& d = ADefaultFormats;
  // Only the mark itself is replaced, so 0 counts as a real choice: CurrencyDecimals 0 stays 0
  // even if the default is 2.
  auto byte = [](uint8_t& v, uint8_t dv) {
    if (v == 255) v = dv;
  };
  auto chr = [](char& v, char dv) {
    if (v == '\0') v = dv;
  };
  // Empty is the mark for texts, so an empty CurrencyString cannot survive when the default has
  // one.
  auto str = [](std::string& v, const std::string& dv) {
    if (v.empty()) v = dv;
  };
  byte(fs.CurrencyFormat, d.CurrencyFormat);
  byte(fs.NegCurrFormat, d.NegCurrFormat);
  byte(fs.CurrencyDecimals, d.CurrencyDecimals);
  chr(fs.ThousandSeparator, d.ThousandSeparator);
  chr(fs.DecimalSeparator, d.DecimalSeparator);
  chr(fs.DateSeparator, d.DateSeparator);
  chr(fs.TimeSeparator, d.TimeSeparator);
  chr(fs.ListSeparator, d.ListSeparator);
  str(fs.CurrencyString, d.CurrencyString);
  str(fs.ShortDateFormat, d.ShortDateFormat);
  str(fs.LongDateFormat, d.LongDateFormat);
  str(fs.TimeAMString, d.TimeAMString);
  str(fs.TimePMString, d.TimePMString);
  str(fs.ShortTimeFormat, d.ShortTimeFormat);
  str(fs.LongTimeFormat, d.LongTimeFormat);
  for (size_t i = 0; i < 12; ++i) {
    str(fs.ShortMonthNames[i], d.ShortMonthNames[i]);
    str(fs.LongMonthNames[i], d.LongMonthNames[i]);
  }
  for (size_t i = 0; i < 7; ++i) {
    str(fs.ShortDayNames[i], d.ShortDayNames[i]);
    str(fs.LongDayNames[i], d.LongDayNames[i]);
  }
  if (fs.TwoDigitYearCenturyWindow == 65535)
    fs.TwoDigitYearCenturyWindow = d.TwoDigitYearCenturyWindow;
}

bool IsBoolValue(const std::string& AText, const std::string& ATrueText,
                 const std::string& AFalseText, bool& AValue) {
  // The true text is tested first and wins if both texts are the same.
  if (SameText(AText, ATrueText)) {
    AValue = true;
    return true;
  }
  if (SameText(AText, AFalseText)) {
    AValue = false;
    return true;
  }
  return false;
}

}  // namespace tabulon
