/*
 * Checks how numbers and texts become display strings under number format codes. Show parses a
 * code into a new TsNumFormatList and passes the resulting sections to ConvertFloatToStr, and
 * CheckTable runs Show over rows of value, code and expected text. Tests of local separators and
 * names change a copy of the English settings and use it for parsing and formatting alike.
 * GeneralFormatFloat, FloatToFraction, ConvertTextToStr and SelectNumFormatSection are also tested
 * directly. A pseudo-random run feeds arbitrary codes to the converters.
 */
#include "numfmt/number_format_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/core_types.h"
#include "numfmt/number_format_list.h"

namespace tabulon {
namespace {

struct TCase {
  double Value;
  const char* Code;
  const char* Expected;
};

// The pointer from Items is used while the local list is still alive; the returned string does not
// depend on it.
std::string Show(double AValue, const std::string& ACode,
                 const TFormatSettings& AFs = EnglishFormatSettings()) {
  TsNumFormatList list(AFs);
  return ConvertFloatToStr(AValue, list.Items(list.AddFormat(ACode)), AFs);
}

// All rows fail at the same source line, so the message has to name the value and the code.
void CheckTable(const TCase* ACases, size_t ACount) {
  for (size_t i = 0; i < ACount; ++i) {
    const TCase& c = ACases[i];
    EXPECT_EQ(Show(c.Value, c.Code), c.Expected) << "value " << c.Value << ", code " << c.Code;
  }
}
// The size calculation needs a real array; with a pointer it would give a wrong count.
#define CHECK_TABLE(t) CheckTable(t, sizeof(t) / sizeof(t[0]))

// Fixed notation runs from 0.00001 up to 15 integer digits; 1E15 needs 16 and 0.000001 is too
// small, so both turn scientific. Rounding to 15 digits also hides binary noise: 0.1 + 0.2 is
// 0.30000000000000004 but shows as 0.3.
TEST(GeneralFormatFloat, FifteenDigitsFixedOrScientific) {
  const TFormatSettings& fs = EnglishFormatSettings();
  EXPECT_EQ(GeneralFormatFloat(1234.5, fs), "1234.5");
  EXPECT_EQ(GeneralFormatFloat(0.1, fs), "0.1");
  EXPECT_EQ(GeneralFormatFloat(0.00001, fs), "0.00001");
  EXPECT_EQ(GeneralFormatFloat(-2.50, fs), "-2.5");
  EXPECT_EQ(GeneralFormatFloat(123456789012345.0, fs), "123456789012345");
  EXPECT_EQ(GeneralFormatFloat(1E15, fs), "1E15");
  EXPECT_EQ(GeneralFormatFloat(0.000001, fs), "1E-6");
  EXPECT_EQ(GeneralFormatFloat(1234567890123456789.0, fs), "1.23456789012346E18");
  EXPECT_EQ(GeneralFormatFloat(1.0 / 3, fs), "0.333333333333333");
  EXPECT_EQ(GeneralFormatFloat(0.1 + 0.2, fs), "0.3");
  EXPECT_EQ(GeneralFormatFloat(0, fs), "0");
  // The settings are copied because fs refers to shared ones.
  TFormatSettings de = fs;
  de.DecimalSeparator = ',';
  EXPECT_EQ(GeneralFormatFloat(-1.25, de), "-1,25");
}

// Without a format, small values stay fixed for longer than in GeneralFormatFloat: 1E-7 is written
// out, and 1E-10 is scientific. NaN gives an empty text with or without a format.
TEST(ConvertFloatToStr, WithoutFormatIsGeneral) {
  const TFormatSettings& fs = EnglishFormatSettings();
  EXPECT_EQ(ConvertFloatToStr(-1.5, nullptr, fs), "-1.5");
  EXPECT_EQ(ConvertFloatToStr(1E-7, nullptr, fs), "0.0000001");
  EXPECT_EQ(ConvertFloatToStr(1E-10, nullptr, fs), "1E-10");
  EXPECT_EQ(ConvertFloatToStr(std::numeric_limits<double>::quiet_NaN(), nullptr, fs), "");
  EXPECT_EQ(Show(std::numeric_limits<double>::quiet_NaN(), "0.00"), "");
}

TEST(ConvertFloatToStr, FixedAndGrouped) {
  static const TCase cases[] = {
      {-0.001, "0.00", "0.00"},  // a zero text shows no minus
      {-1.234, "0.00", "-1.23"},
      {2.675, "0.00", "2.68"},  // 15 significant digits, then half away from zero
      {1.005, "0.00", "1.01"},
      {-2.5, "0", "-3"},
      {1.5, "0.0#", "1.5"},
      {1.25, "0.0#", "1.25"},
      {1, "0.0#", "1.0"},
      {0, "#.##", "."},
      {0.5, "#.##", ".5"},
      {1234567.891, "#,##0.00", "1,234,567.89"},
      {7, "000", "007"},
      {1.5, "???.???", "  1.5  "},
      {5, "0.", "5."},
      {1234.5, ".00", "1234.50"},
      {0.5, ".00", ".50"},
      {0, "#", ""},
      {0, "#,##0", "0"},
      {123456789, "000-00-0000", "123-45-6789"},  // digits spread over the placeholders
      {5551234, "000-0000", "555-1234"},
      {-1, "\"Value: \"0.00", "-Value: 1.00"},  // the minus leads the text
      {-1, "$#,##0.00", "-$1.00"},
      {1.5, "0.00 \"units\"", "1.50 units"},
      {-1.5, "0.00;(0.00)", "(1.50)"},
      {0, "#,##0;-#,##0;\"zero\"", "zero"},
      {-5, "0;;0", ""},         // an empty section shows nothing
      {1234.5, "@", "1234.5"},  // a text format shows numbers as General
      {-1, "0.00;@", "-1.00"},  // a last "@" section is for text only
      {0, "0.00;(0.00);@", "0.00"},
      {0, "_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-", " -   "},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, CommaBetweenPlaceholdersGroups) {
  // A comma between digit placeholders groups by thousands wherever it stands, while one after the
  // last placeholder divides by 1000. "#,##0," does both: 1234567 becomes 1234.567, rounds to 1235
  // and shows as "1,235". Padding zeros are grouped too, as in "0,012".
  static const TCase cases[] = {
      {1234567, "###,###", "1,234,567"},
      {1234567, "#,###,##0", "1,234,567"},
      {1234567, "0,000", "1,234,567"},
      {12, "0,000", "0,012"},
      {0, "###,###", ""},
      {12345, "0.0,", "12.3"},  // a trailing comma scales
      {1234567, "#,##0,", "1,235"},
      {1234567890, "0.0,,", "1234.6"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, PercentAndExponent) {
  // The percent sign scales before rounding: 0.125 becomes 12.5 and then 13. The integer
  // placeholders set how many digits stand before the exponent: "##0" moves it in steps of three,
  // so 0.5 becomes 500.0E-3. "E-" leaves out the plus sign.
  static const TCase cases[] = {
      {0.125, "0%", "13%"},
      {-0.125, "0.0%", "-12.5%"},
      {1234.5, "0.00E+00", "1.23E+03"},
      {0.000123, "0.00E+00", "1.23E-04"},
      {1234.5, "0.00E-00", "1.23E03"},
      {0, "0.00E+00", "0.00E+00"},
      {-1234.5, "0E+00", "-1E+03"},
      {99999, "0.00E+00", "1.00E+05"},     // the carry moves the exponent
      {12345.678, "##0.0E+0", "12.3E+3"},  // engineering notation
      {0.5, "##0.0E+0", "500.0E-3"},
      {1234.5, "00.00E+00", "12.35E+02"},
      {1e100, "0.00E+00", "1.00E+100"},
      // More integer places than digits a double has: the rest are zeros.
      {1e40, "########################################0.0E+0",
       "10000000000000000000000000000000000000000.0E+0"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, Conditions) {
  // Sections are tried in order and the first match wins, so 5 takes "[<=10]" and -3 does too. In
  // the first row the comma divides 1500 by 1000, and 1.5 rounds to 2 before the "K".
  static const TCase cases[] = {
      {1500, "[>=1000]0,\"K\";0", "2K"},
      {999, "[>=1000]0,\"K\";0", "999"},
      {-1500, "[>=1000]0,\"K\";0", "-1500"},  // the catch-all section keeps the minus
      {-1, "[<0]\"neg\";\"pos\"", "neg"},
      {0, "[<0]\"neg\";\"pos\"", "pos"},
      {-2.5, "[Red][<0]0.0;[Blue][>0]0.0;0.0", "2.5"},  // "[<0]" writes its own sign
      {5, "[<=10]0.00;[>10]0;0", "5.00"},
      {50, "[<=10]0.00;[>10]0;0", "50"},
      {-3, "[<=10]0.00;[>10]0;0", "-3.00"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, UnparsableCodesFallBackToGeneral) {
  // Never blank, never unscaled.
  EXPECT_EQ(Show(1234.5, "[Orange]0.00"), "1234.5");
  // The quote is not closed, so the whole code is dropped rather than used up to the error.
  EXPECT_EQ(Show(0.5, "\"abc"), "0.5");
  EXPECT_EQ(Show(-2, "Gen"), "-2");
  EXPECT_EQ(Show(1234.5, "[Color10]#,##0.00"), "1,234.50");  // a palette colour, no text
}

TEST(ConvertFloatToStr, Fractions) {
  // A whole number replaces its fraction with blanks of the same width, so columns stay aligned: 5
  // under "# ?/?" is followed by one blank for the space and three for "?/?". With a fixed
  // denominator the numerator is rounded: 0.3 x 16 = 4.8 gives 5/16. The backslash in "?\?/" keeps
  // the compiler from reading a trigraph.
  static const TCase cases[] = {
      {5.25, "# ?/?", "5 1/4"},
      {5, "# ?/?", "5    "},
      {0, "# ?/?", "0    "},
      {2.5, "# ?/?", "2 1/2"},
      {0.5, "# ?/?", " 1/2"},
      {-5.25, "# ?/?", "-5 1/4"},
      {0.3, "# ?/?", " 1/3"},  // the last convergent that fits, not the closest 2/7
      {3.14159, "# ?\?/??", "3  1/7 "},
      {12.3, "# ?/?", "12 1/3"},
      {-123.456, "# ?\?/??", "-123 26/57"},
      {1234.567, "# ?\?\?/???", "1234  55/97 "},
      {1, "# ?/8", "1    "},
      {1, "# ?\?/100", "1       "},
      {5.25, "# ?\?/??", "5  1/4 "},  // numerator right-, denominator left-aligned
      {0.999, "# ?/?", "1    "},      // rounds up to a whole number
      {0.3, "?/16", "5/16"},
      {0, "?/?", "0/1"},
      {12.0625, "?/?", "12/1"},
      {0.5, "# #/#", "1/2"},
      {5, "# #/#", "5"},
      {1234.5678, "#,##0 ?/?", "1,234 4/7"},
      {0.3, "# ?\?/16", "  5/16"},
      {0, "# ?\?/16", "0      "},  // the blank fraction keeps its width
      {1e100, "# ?/?",
       "10000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000    "},
      {1e100, "?/?", "1E+100"},  // no numerator that large: General
  };
  CHECK_TABLE(cases);
}

TEST(FloatToFraction, ClosestFractionAndRange) {
  int64_t n = 0, d = 0;
  // The result is 1/3 although 3/10 would be exact, so a limit of 10 does not admit the
  // denominator 10 here.
  FloatToFraction(0.3, 10, n, d);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(d, 3);
  // The numerator carries the sign; the denominator stays positive.
  FloatToFraction(-0.75, 100, n, d);
  EXPECT_EQ(n, -3);
  EXPECT_EQ(d, 4);
  // A value too small for the limit gives numerator 0 with the limit itself as denominator.
  FloatToFraction(0.001, 10, n, d);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(d, 10);
  FloatToFraction(3.14159265358979, 1000, n, d);
  EXPECT_EQ(n, 355);
  EXPECT_EQ(d, 113);
  // 1e19 exceeds the largest 64-bit signed integer, about 9.22e18, so no numerator can hold it.
  EXPECT_THROW(FloatToFraction(1e19, 10, n, d), ETabulon);
  try {
    FloatToFraction(-1e19, 10, n, d);
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "Range error");
  }
}

TEST(ConvertFloatToStr, Dates) {
  // 45000 is Wednesday, 15 March 2023.
  static const TCase cases[] = {
      {45000, "m/d/yyyy", "3/15/2023"},
      {45000, "yyyy-mm-dd", "2023-03-15"},
      {45000, "d-mmm-yy", "15-Mar-23"},
      {45000, "dddd, mmmm d, yyyy", "Wednesday, March 15, 2023"},
      {45000, "ddd", "Wed"},
      {45000, "mmmmm", "M"},
      {45000.75, "m/d/yyyy", "3/15/2023"},  // the date part is not rounded
      {61, "m/d/yyyy", "3/1/1900"},
      {1, "m/d/yyyy", "1/1/1900"},
      {60, "m/d/yyyy", "2/29/1900"},
      {1, "ddd", "Sun"},
      {2958465, "m/d/yyyy", "12/31/9999"},
      {45000.9999999, "m/d/yyyy h:mm", "3/16/2023 0:00"},  // carries into the next day
      {45000, "yyy", "2023"},                              // three letters: the full year
      {0.5, "s:m", "0:0"},                                 // "m" after seconds is minutes
      {-5, "m/d/yyyy", "###########"},                     // negative values are no dates
      {-0.25, "h:mm", "18:00"},  // a time of day counts from the midnight before
      {-0.25, "m/d/yyyy h:mm", "###########"},
      {3e6, "m/d/yyyy", "###########"},  // beyond the year 9999
      {1e300, "yyyy", "###########"},
      {0.9999999999, "m/d/yyyy", "1/1/1900"},  // rounded to the millisecond first
      {36526.5, "[$-F800]dddd, mmmm dd, yyyy", "Saturday, January 1, 2000"},  // system long date
      {45000, "[$-409]mmmm d, yyyy;@", "March 15, 2023"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, DatesUseTheLocale) {
  TFormatSettings fs = EnglishFormatSettings();
  fs.DateSeparator = '.';
  fs.TimeSeparator = '.';
  // Both name arrays count from 0: month 2 is March, and day 3 is Wednesday when the week starts
  // on Sunday.
  fs.ShortMonthNames[2] = "Mrz";
  fs.LongDayNames[3] = "Mittwoch";
  fs.TimeAMString = "vorm.";
  fs.TimePMString = "nachm.";
  // The "/" in a code stands for the locale's date separator, and ":" for its time separator.
  EXPECT_EQ(Show(45000, "dd/mm/yyyy", fs), "15.03.2023");
  EXPECT_EQ(Show(45000, "mmm", fs), "Mrz");
  EXPECT_EQ(Show(45000, "dddd", fs), "Mittwoch");
  EXPECT_EQ(Show(0.75, "h:mm", fs), "18.00");
  // "AMPM" without a slash takes the markers from the settings.
  EXPECT_EQ(Show(0.75, "h AMPM", fs), "6 nachm.");
  EXPECT_EQ(Show(0.25, "h AMPM", fs), "6 vorm.");
}

TEST(ConvertFloatToStr, Times) {
  // 0.999 of a day is 23:58:33.6, which rounds to 34 seconds, but "h:mm" cuts the seconds off
  // instead of rounding up to 23:59. Just before midnight the time wraps to 0:00, as there is no
  // date to carry into.
  static const TCase cases[] = {
      {0.75, "hh:mm AM/PM", "06:00 PM"},
      {0, "hh:mm AM/PM", "12:00 AM"},
      {0.5, "h AM/PM", "12 PM"},
      {0.75, "AM/PM h", "PM 6"},  // the marker counts before the hour too
      {0.75, "h:mm a/p", "6:00 p"},
      {0.75, "h:mm A/P", "6:00 P"},
      {0.999, "h:mm:ss", "23:58:34"},  // rounded to the second
      {0.999, "h:mm", "23:58"},
      {0.9999999999, "h:mm", "0:00"},
      {0.1234567, "hh:mm:ss.000", "02:57:46.659"},
      {0.99999999999, "h:mm:ss.000", "0:00:00.000"},  // milliseconds carry into seconds
      {0.50000578, "mm:ss.0", "00:00.5"},
      {0.50000578, "mm:ss.00", "00:00.50"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, ElapsedTimes) {
  // Bracketed units hold the whole duration and do not wrap: 1.5 days are 36 hours, and a value
  // just under one day gives 24:00 where "h:mm" gives 0:00. A duration too large to count falls
  // back to General.
  static const TCase cases[] = {
      {1.5, "[h]:mm:ss", "36:00:00"},
      {1.0 / 24, "[mm]:ss", "60:00"},
      {0.9999999999, "[h]:mm", "24:00"},
      {-1.5, "[h]:mm", "-36:00"},  // negative elapsed times keep their minus
      {-0.25, "[hh]:mm:ss", "-06:00:00"},
      {25.0000001, "[ss]", "2160000"},
      {-1.5, "[h]:mm;[Red]-[h]:mm", "-36:00"},  // the negative section writes its own sign
      {1e300, "[h]:mm", "1E+300"},
  };
  CHECK_TABLE(cases);
}

// Display families checked against the mainstream application's output.
TEST(ConvertFloatToStr, DecimalsAcrossLiteralsAndBarePoints) {
  // Decimal places are counted across literals: ".00\"test\"000" has five, so 3.14159 is split
  // into 14 and 159. The decimal point is written even if no digit follows it, as in "50.%".
  const TCase cases[] = {
      {3.14159, "\"This is a \".00\"test\"000", "This is a 3.14test159"},
      {1.5, "0.0\"x\"0", "1.5x0"},
      {-2.125, "0.00\" \"00", "-2.12 50"},
      {1, "#0.#", "1."},
      {0, "0.##", "0."},
      {0, "#.##", "."},
      {1.25, "#.#\"-\"#", "1.2-5"},
      {0.5, "#.##%", "50.%"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, ImproperFractions) {
  // Without a space before the numerator the whole value goes into the fraction: 12.3456789
  // becomes 1000/81, and "0" placeholders pad the numerator with zeros. The codes are split into
  // adjacent literals so that no trigraph forms.
  const TCase cases[] = {
      {12.3456789,
       "#?"
       "?/??",
       "1000/81"},
      {12.3456789,
       "#0#00?"
       "?/??",
       "01000/81"},
      {1.5, "0?/?", "03/2"},
      {0.5, "#?/?", "1/2"},
      {12.3456789,
       "# ?"
       "?/??",
       "12 28/81"},  // a space makes it mixed
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, ConditionSectionsKeepTheMinus) {
  // -25 meets the first condition and 25 the second, as both limits are inclusive; -10 and 0 fall
  // through to the last section.
  const char* code = "[Red][<=-25]General;[Blue][>=25]General;[Green]General";
  const TCase cases[] = {
      {-25, code, "-25"},
      {25, code, "25"},
      {-10, code, "-10"},
      {0, code, "0"},
      {-1, "[<=0]0.0;0.0", "-1.0"},
      {-1, "[<0]0.0;0.0", "1.0"},  // only "[<0]" writes its own sign
      {-5, "[<0]\"neg\";\"pos\"", "neg"},
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, TwelveHourMarkers) {
  // "am/pm" shows the markers in capitals, while "a/p" keeps the case written in the code. Other
  // mixtures are no markers, so the clock stays at 24 hours and their letters are read one by one.
  const TCase cases[] = {
      {0.75, "h:mm am/pm", "6:00 PM"},   {0.25, "hh:mm:ss am/pm", "06:00:00 AM"},
      {0.75, "h:mm a/p", "6:00 p"},      {0.75, "h:mm A/P", "6:00 P"},
      {0.75, "h AM/P", "18 A0/P"},        // a literal "A", a minute, "/" and "P" on a 24-hour clock
      {0.75, "h:mm am/p", "18:00 a1/p"},  // "m" after minutes is the month (1900-01-00)
  };
  CHECK_TABLE(cases);
}

TEST(ConvertFloatToStr, EraAndCalendarCodes) {
  // "b" counts years 543 ahead, so 2023 is 2566, and "bb" shows the last two digits. "B2" switches
  // to the Hijri calendar. Under "[$-411]", "e" is the year within the Japanese era: 2023 is year
  // 5. Days 32515 and 32516 lie on either side of a change of era. The expected texts are split
  // because a hex escape would otherwise swallow the digits after it.
  const TCase cases[] = {
      {45000, "e", "2023"},
      {45000, "yyyy e", "2023 2023"},
      {45000, "bb", "66"},
      {45000, "bbbb", "2566"},
      {45000, "dd/mm/bbbb", "15/03/2566"},
      {45000, "B1yyyy", "2023"},
      {45000, "B2dd/mm/yyyy", "22/08/1444"},
      {36526, "B2d mmmm yyyy", "24 Ramadan 1420"},
      {45000, "[$-411]e", "5"},
      {32516, "[$-411]ee", "01"},  // 1989-01-08: Heisei 1
      {45000, "Bx", "Bx"},
      {45000, "[$-411]ggge",
       "\xE4\xBB\xA4\xE5\x92\x8C"
       "5"},  // Reiwa 5
      {32516, "[$-411]ge.m.d", "H1.1.8"},
      {32515, "[$-411]gge",
       "\xE6\x98\xAD"
       "64"},            // Showa 64
      {45000, "g", ""},  // no era names outside Japanese locales
  };
  CHECK_TABLE(cases);
}

// Text goes to a fourth section, or to a last section containing "@". Each "@" inserts the text
// once, a section without "@" shows just its literals, and an empty fourth section hides the text.
TEST(ConvertTextToStr, TextSections) {
  struct {
    const char* Code;
    const char* Shown;
  } cases[] = {
      {"@", "ab"},
      {"@@", "abab"},
      {"\"x\"@\"y\"@", "xabyab"},
      {"\"foo\";\"bar\";\"baz\";\"qux\"", "qux"},
      {"0;0;0;[Blue]\"<\"@\">\"", "<ab>"},
      {"0.00;@", "ab"},
      {"0.00", "ab"},                     // no text section: the text as it is
      {"\"foo\";\"bar\";\"baz\"", "ab"},  // three sections are for numbers only
      {"0;-0;0;\"t:\"@_)", "t:ab "},
      {"0;0;0;", ""},
  };
  TsNumFormatList list(EnglishFormatSettings());
  for (const auto& c : cases)
    EXPECT_EQ(ConvertTextToStr("ab", list.Items(list.AddFormat(c.Code)), EnglishFormatSettings()),
              c.Shown)
        << c.Code;
  EXPECT_EQ(ConvertTextToStr("ab", nullptr, EnglishFormatSettings()), "ab");
  EXPECT_EQ(Show(1.5, "@@"), "1.5");  // numbers do not go through a lone text section
}

// Codes are written with "." for decimals and "," for groups in every locale; the settings affect
// the output alone.
TEST(ConvertFloatToStr, LocaleSeparators) {
  TFormatSettings fs = EnglishFormatSettings();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  EXPECT_EQ(Show(1234567.891, "#,##0.00", fs), "1.234.567,89");
  EXPECT_EQ(Show(0.5, "0.0%", fs), "50,0%");
  EXPECT_EQ(Show(1234.5, "0.00E+00", fs), "1,23E+03");
}

// These values do not fit a 64-bit integer or come close to its limit. Digits after the fifteenth
// are written as zeros, as in 1234567890123460000.
TEST(ConvertFloatToStr, ValuesBeyondIntegerRange) {
  static const TCase cases[] = {
      {1e20, "#,##0", "100,000,000,000,000,000,000"},
      {1.2345678901234568e+18, "0", "1234567890123460000"},
      {-9.3e18, "0.00", "-9300000000000000000.00"},
      {1e25, "0%", "1000000000000000000000000000%"},
  };
  CHECK_TABLE(cases);
}

// Results are section numbers counted from 0, and -1 means there is no format. -1000 fails
// "[>=1000]" and lands in section 1, since the condition tests the signed value.
TEST(SelectNumFormatSection, BySignAndCondition) {
  TsNumFormatList list(EnglishFormatSettings());
  const TsNumFormatParams* p = list.Items(list.AddFormat("0.00;[Red]-0.00;\"zero\""));
  EXPECT_EQ(SelectNumFormatSection(5, p), 0);
  EXPECT_EQ(SelectNumFormatSection(-5, p), 1);
  EXPECT_EQ(SelectNumFormatSection(0, p), 2);
  const TsNumFormatParams* c = list.Items(list.AddFormat("[>=1000][Blue]0;[Red]0"));
  EXPECT_EQ(SelectNumFormatSection(1000, c), 0);
  EXPECT_EQ(SelectNumFormatSection(-1000, c), 1);
  EXPECT_EQ(SelectNumFormatSection(5, nullptr), -1);
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// Any code the parser accepts, or half accepts, formats any value without
// raising or reading out of bounds (run under the sanitizers).
TEST(ConvertFloatToStr, ArbitraryCodesNeverRaise) {
  static const char kAlphabet[] = "0#?.,;%E+-/ \"\\_*@[]$<>=hmsdyAMP/:gG123456789abceB";
  static const double kValues[] = {0,
                                   -0.0,
                                   1,
                                   -1,
                                   0.5,
                                   1e-300,
                                   -1e-300,
                                   1e300,
                                   -1e300,
                                   45000.5,
                                   2.5e15,
                                   9.3e18,
                                   -9.3e18,
                                   std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
  TsNumFormatList list(EnglishFormatSettings());
  // The fixed seed produces the same 1500 codes on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned overflow is well defined and simply wraps. The upper bits are returned because the
    // low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < 1500; ++i) {
    std::string code;
    // Codes are 1 to 14 characters long. Subtracting 1 from the size of the alphabet below leaves
    // out its terminating zero.
    const int len = 1 + static_cast<int>(next() % 14);
    for (int k = 0; k < len; ++k) code += kAlphabet[next() % (sizeof(kAlphabet) - 1)];
    const TsNumFormatParams* p = list.Items(list.AddFormat(code));
    for (double v : kValues) {
      EXPECT_NO_THROW(ConvertFloatToStr(v, p, EnglishFormatSettings())) << code;
      // The random code also serves as the text to be formatted.
      EXPECT_NO_THROW(ConvertTextToStr(code, p, EnglishFormatSettings())) << code;
      SelectNumFormatSection(v, p);
    }
  }
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// Every scaling comma run and every percent sign counts.
TEST(ConvertFloatToStr, EveryScaleApplies) {
  // "#,.#," has a comma on each side of the point's placeholders, so it divides twice by 1000:
  // 1234567 becomes 1.234567 and shows as 1.2. Two percent signs multiply by 10000, and both are
  // printed. In "0,0.00%%" the comma stands between placeholders and groups instead of scaling.
  const TCase cases[] = {
      {1234567, "#,.#,", "1.2"},
      {1234567, "0.00,,", "1.23"},
      {0.5, "0.00%%", "5000.00%%"},
      {0.5, "0,0.00%%", "5,000.00%%"},
  };
  CHECK_TABLE(cases);
}

}  // namespace
}  // namespace tabulon
