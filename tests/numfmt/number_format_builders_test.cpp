// Standard format codes built from a category and the locale settings.
#include "numfmt/number_format_builders.h"

#include <gtest/gtest.h>

#include <string>

#include "core/format_settings.h"
#include "numfmt/number_format_parser.h"

namespace tabulon {
namespace {

// The tests feed a category, the digit counts and the locale settings to the builders and compare
// the returned format code as plain text. Most work from a table, with SCOPED_TRACE naming the
// case that failed. Locale values are changed on a copy of the English settings, so no test
// affects another. One test sends built currency codes through the parser, which ties the two
// sides together: a code must be recognised as the category it was built for.
TFormatSettings Settings() { return EnglishFormatSettings(); }

TEST(NumberFormatBuilders, NumberCategories) {
  struct TCase {
    TsNumberFormat Format;
    int32_t Decimals;
    int32_t MinIntDigits;
    const char* Expected;
  };
  const TCase cases[] = {
      {nfGeneral, 2, 1, ""},
      {nfFixed, 0, 1, "0"},
      {nfFixed, 2, 1, "0.00"},
      {nfFixed, 2, 0, "#.00"},
      {nfFixedTh, 2, 1, "#,##0.00"},
      {nfFixedTh, 0, 5, "00,000"},
      {nfFixedTh, 0, 0, "#,###"},
      {nfExp, 2, 1, "0.00E+00"},
      {nfPercentage, 1, 1, "0.0%"},
      {nfPercentage, 0, 1, "0%"},
      {nfFraction, 1, 1, "# ?/?"},
      {nfFraction, 0, 1, "# ?\?/??"},
      {nfText, 0, 1, "@"},
      {nfCustom, 2, 1, ""},
      {nfFixed, -1, 1, "0.00"},  // the locale's currency decimals
      {nfCurrency, 2, 1, "#,##0.00 [$$];-#,##0.00 [$$];0.00 [$$]"},
  };
  TFormatSettings fs = Settings();
  // With these two patterns the symbol stands behind the number after a space, and negative values
  // get a leading minus. This shapes the nfCurrency case, which passes no pattern of its own.
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(BuildNumberFormatString(c.Format, fs, c.Decimals, c.MinIntDigits), c.Expected);
  }
}

TEST(NumberFormatBuilders, DateCategoryIsRefusedForNumbers) {
  try {
    BuildNumberFormatString(nfShortDate, Settings(), 2, 1);
    // Reaching this line means the date category was accepted. The message is then compared
    // character by character.
    FAIL() << "no exception";
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(),
                 "BuildNumberFormatString: Use BuildDateTimeFormatSstring to create a format "
                 "string for date/time values.");
  }
}

TEST(NumberFormatBuilders, DateAndTimeCategories) {
  const TFormatSettings fs = Settings();  // m/d/yyyy, h:nn, h:nn:ss
  struct TCase {
    TsNumberFormat Format;
    const char* Arg;
    const char* Expected;
  };
  // The argument matters for time intervals, where the first unit gets brackets unless it has
  // them: "hh:nn" becomes "[hh]:nn" and "[mm]:ss" stays. A category that is neither date nor time
  // gives an empty code.
  const TCase cases[] = {
      {nfShortDateTime, "", "m/d/yyyy h:nn"},
      {nfShortDate, "", "m/d/yyyy"},
      {nfLongDate, "", "dddd, mmmm d, yyyy"},
      {nfShortTime, "", "h:nn"},
      {nfLongTime, "", "h:nn:ss"},
      {nfShortTimeAM, "", "h:nn AM/PM"},
      {nfLongTimeAM, "", "h:nn:ss AM/PM"},
      {nfTimeInterval, "", "[h]:nn:ss"},
      {nfTimeInterval, "hh:nn", "[hh]:nn"},
      {nfTimeInterval, "[mm]:ss", "[mm]:ss"},
      {nfTimeInterval, "ss", "[ss]"},
      {nfFixed, "", ""},
      // Derived patterns lose the separators of the removed part.
      {nfDayMonth, "", "mmm/d"},
      {nfMonthYear, "", "mmm/yyyy"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(BuildDateTimeFormatString(c.Format, fs, c.Arg), c.Expected);
  }
}

TEST(NumberFormatBuilders, DerivedDayMonthAndMonthYearHaveNoDoubledSeparators) {
  struct TCase {
    const char* ShortDate;
    const char* DayMonth;
    const char* MonthYear;
  };
  // The unwanted part goes together with its separator, and a short month is widened to three
  // letters. "yyyy-mm-dd" gives "mmm-dd" and "yyyy-mmm", and "d. m. yyyy" gives "d. mmm" without a
  // trailing dot. A month of four letters stays as it is, and capital M stays capital.
  const TCase cases[] = {
      {"dd/mm/yyyy", "dd/mmm", "mmm/yyyy"},    {"m/d/yyyy", "mmm/d", "mmm/yyyy"},
      {"d/m/yy", "d/mmm", "mmm/yy"},           {"yyyy-mm-dd", "mmm-dd", "yyyy-mmm"},
      {"dd.MM.yyyy", "dd.MMM", "MMM.yyyy"},    {"d. m. yyyy", "d. mmm", "mmm. yyyy"},
      {"mmmm d, yyyy", "mmmm d", "mmmm yyyy"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ShortDate);
    // A fresh copy for each case keeps the short date of one case out of the next.
    TFormatSettings fs = Settings();
    fs.ShortDateFormat = c.ShortDate;
    EXPECT_EQ(BuildDateTimeFormatString(nfDayMonth, fs), c.DayMonth);
    EXPECT_EQ(BuildDateTimeFormatString(nfMonthYear, fs), c.MonthYear);
  }
}

TEST(NumberFormatBuilders, CurrencyFormats) {
  const TFormatSettings fs = Settings();
  struct TCase {
    TsNumberFormat Format;
    int32_t Pos, Neg;
    const char* Symbol;
    bool Accounting;
    const char* Expected;
  };
  // A code has three sections, for positive, negative and zero values. Accounting codes add _) or
  // _( to sections without brackets, which leaves a gap as wide as the bracket so that the digits
  // line up. The symbol "?" asks for the currency string of the settings, so it comes out as [$$]
  // here.
  const TCase cases[] = {
      {nfCurrency, 3, 8, "€", false, "#,##0.00 [$€];-#,##0.00 [$€];0.00 [$€]"},
      {nfCurrencyRed, 0, 0, "$", false, "[$$]#,##0.00;[red]([$$]#,##0.00);[$$]0.00"},
      {nfCurrency, 0, 0, "", false, "#,##0.00;(#,##0.00);0.00"},
      {nfCurrencyRed, 0, 0, "", false, "#,##0.00;[red](#,##0.00);0.00"},
      // Pattern 4 is a bracket pattern, also without a symbol.
      {nfCurrency, 1, 4, "", false, "#,##0.00;(#,##0.00);0.00"},
      {nfCurrency, 1, 15, "", false, "#,##0.00;(#,##0.00);0.00"},
      {nfCurrency, 1, 1, "", false, "#,##0.00;-#,##0.00;0.00"},
      {nfCurrency, 1, 3, "", false, "#,##0.00;#,##0.00-;0.00"},
      {nfCurrency, 0, 0, "$", true, "[$$]#,##0.00_);([$$]#,##0.00);[$$]0.00_)"},
      {nfCurrency, 1, 4, "€", true, "_(#,##0.00[$€];(#,##0.00[$€]);_(0.00[$€]"},
      {nfCurrency, 0, 1, "?", false, "[$$]#,##0.00;-[$$]#,##0.00;[$$]0.00"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(BuildCurrencyFormatString(c.Format, fs, 2, c.Pos, c.Neg, c.Symbol, c.Accounting),
              c.Expected);
  }
  // Negative arguments take the locale's values.
  TFormatSettings de = fs;
  de.CurrencyFormat = 3;
  de.NegCurrFormat = 8;
  de.CurrencyDecimals = 0;
  de.CurrencyString = "€";
  // Each -1 is replaced by the matching setting: no decimals, the symbol behind the number, a
  // leading minus. The "?" becomes the euro sign in the same way.
  EXPECT_EQ(BuildCurrencyFormatString(nfCurrency, de, -1, -1, -1, "?"),
            "#,##0 [$€];-#,##0 [$€];0 [$€]");
}

TEST(NumberFormatBuilders, BuiltCurrencyCodesAreClassifiedAsCurrency) {
  const TFormatSettings fs = Settings();
  // The loop covers the negative patterns 0 to 15, since the parser has to tell red from plain
  // currency whatever the placing of sign, brackets and symbol.
  for (int neg = 0; neg < 16; ++neg) {
    SCOPED_TRACE(neg);
    const std::string red = BuildCurrencyFormatString(nfCurrencyRed, fs, 2, 0, neg, "€");
    EXPECT_EQ(TsNumFormatParser(red, fs).NumFormat(), nfCurrencyRed) << red;
    const std::string plain = BuildCurrencyFormatString(nfCurrency, fs, 2, 0, neg, "€");
    EXPECT_EQ(TsNumFormatParser(plain, fs).NumFormat(), nfCurrency) << plain;
  }
}

TEST(NumberFormatBuilders, Fractions) {
  EXPECT_EQ(BuildFractionFormatString(false, 2, -4), "?\?/4");
  EXPECT_EQ(BuildFractionFormatString(true, 1, 1), "# ?/?");
  EXPECT_EQ(BuildFractionFormatString(false, 1, -16), "?/16");
  EXPECT_EQ(BuildFractionFormatString(true, 3, 3), "# ??\?/???");
}

TEST(NumberFormatBuilders, TwelveHourMarkersAndIntervalBrackets) {
  EXPECT_EQ(StripAMPM("AM/PM hh:nn"), "hh:nn");
  // A marker in front takes its space along, but one at the end leaves the space before it.
  EXPECT_EQ(StripAMPM("hh:nn AM/PM"), "hh:nn ");
  EXPECT_EQ(StripAMPM("h:nn a/p"), "h:nn ");
  EXPECT_EQ(StripAMPM("hh:nn"), "hh:nn");
  // AddAMPM first strips the old marker, which leaves "hh:nn " with its space, and then appends "
  // AM/PM". That is why two spaces are expected.
  EXPECT_EQ(AddAMPM("hh:nn AM/PM", Settings()), "hh:nn  AM/PM");
  EXPECT_EQ(AddAMPM("h:nn", Settings()), "h:nn AM/PM");
  EXPECT_EQ(AddIntervalBrackets("hh:nn:ss"), "[hh]:nn:ss");
  EXPECT_EQ(AddIntervalBrackets("[h]:nn"), "[h]:nn");
  EXPECT_EQ(AddIntervalBrackets("nn"), "[nn]");
}

TEST(NumberFormatBuilders, UnsetSettingsAreFilledFromDefaults) {
  TFormatSettings defaults = Settings();
  defaults.TimeAMString = "vorm.";
  defaults.LongMonthNames[0] = "Januar";
  TFormatSettings fs;
  InitFormatSettings(fs);
  // InitFormatSettings marks fields as unset with values such as 255, 65535, a null character or
  // an empty text. ReplaceFormatSettings fills the marked fields from the defaults.
  EXPECT_EQ(fs.CurrencyFormat, 255);
  EXPECT_EQ(fs.DecimalSeparator, '\0');
  EXPECT_TRUE(fs.ShortMonthNames[3].empty());
  EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 65535);
  // A field set by the caller must survive, so the comma stays although the defaults hold another
  // separator.
  fs.DecimalSeparator = ',';
  ReplaceFormatSettings(fs, defaults);
  EXPECT_EQ(fs.DecimalSeparator, ',');
  EXPECT_EQ(fs.ThousandSeparator, defaults.ThousandSeparator);
  EXPECT_EQ(fs.TimeAMString, "vorm.");
  EXPECT_EQ(fs.TimePMString, defaults.TimePMString);
  EXPECT_EQ(fs.LongMonthNames[0], "Januar");
  EXPECT_EQ(fs.ShortDateFormat, defaults.ShortDateFormat);
  EXPECT_EQ(fs.CurrencyDecimals, defaults.CurrencyDecimals);
  EXPECT_EQ(fs.TwoDigitYearCenturyWindow, defaults.TwoDigitYearCenturyWindow);
}

TEST(NumberFormatBuilders, BoolTexts) {
  bool v = false;
  EXPECT_TRUE(IsBoolValue("true", "TRUE", "FALSE", v));
  EXPECT_TRUE(v);
  EXPECT_TRUE(IsBoolValue("False", "TRUE", "FALSE", v));
  EXPECT_FALSE(v);
  // Setting v to true first shows that an unknown text leaves the output untouched and does not
  // reset it to false.
  v = true;
  EXPECT_FALSE(IsBoolValue("yes", "TRUE", "FALSE", v));
  EXPECT_TRUE(v);
}

}  // namespace
}  // namespace tabulon
