// Number-format parser: elements, summary fields, categories, status codes,
// rebuilt codes, and the format list.
#include "numfmt/number_format_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/format_settings.h"
#include "numfmt/number_format_list.h"
#include "utils/currency_symbols.h"

namespace tabulon {
namespace {

// Returned by value, so a test may change its own copy, as the short-date test does, without
// affecting the others.
TFormatSettings Settings() { return EnglishFormatSettings(); }

// Keeps element order but drops texts and numbers, so one comparison checks the layout of a
// section while IntValue, FloatValue and TextValue need their own checks.
std::vector<TsNumFormatToken> Tokens(const TsNumFormatSection& s) {
  std::vector<TsNumFormatToken> r;
  for (const TsNumFormatElement& e : s.Elements) r.push_back(e.Token);
  return r;
}

// Returns the first match only, or nullptr when the token is absent. The pointer leads into
// s.Elements, so the section must outlive it; that is why tests copy a section into a named local
// before reading through the result.
const TsNumFormatElement* FindToken(const TsNumFormatSection& s, TsNumFormatToken t) {
  for (const TsNumFormatElement& e : s.Elements)
    if (e.Token == t) return &e;
  return nullptr;
}

// Category of the parsed format as a workbook stores it.
TsNumberFormat ParamsCategory(const TsNumFormatParser& p) {
  // Only the sections are handed over, not the parser status. The category is then worked out over
  // the whole set of sections: "0" alone is nfFixed, but "0;@" is nfCustom.
  TsNumFormatParams params;
  params.Sections = p.Sections();
  return params.NumFormat();
}

// One row holds the input code and what three separate queries must return for it. An error row
// expects nfGeneral as its category, whatever the code looked like.
struct TCategoryCase {
  const char* Code;
  int32_t Status;
  TsNumberFormat Category;  // TsNumFormatParams::NumFormat
  const char* Rebuilt;
};

TEST(NumberFormatParser, CategoriesStatusAndRebuiltText) {
  const TCategoryCase cases[] = {
      {"", psOK, nfGeneral, "General"},
      {"general", psOK, nfGeneral, "General"},
      {"GENERAL", psOK, nfGeneral, "General"},
      {"Gen", psErrGeneralExpected, nfGeneral, ""},
      {"General;General", psOK, nfCustom, "General;General"},
      {"@", psOK, nfText, "@"},
      {"0;@", psOK, nfCustom, "0;@"},
      {"0", psOK, nfFixed, "0"},
      {"0.00", psOK, nfFixed, "0.00"},
      {"#,##0.00", psOK, nfFixedTh, "#,##0.00"},
      {"#,##0", psOK, nfFixedTh, "#,##0"},
      {"0.00E+00", psOK, nfExp, "0.00E+00"},
      {"0%", psOK, nfPercentage, "0%"},
      {"0.0%", psOK, nfPercentage, "0.0%"},
      {"# ?/?", psOK, nfFraction, "# ?/?"},
      {"# ?\?/??", psOK, nfFraction, "# ?\?/??"},
      {"?/16", psOK, nfFraction, "?/16"},
      {"#,###", psOK, nfCustom, "#,###"},
      {"[h]:mm:ss", psOK, nfTimeInterval, "[h]:mm:ss"},
      {"h:mm", psOK, nfShortTime, "h:mm"},
      {"h:mm:ss", psOK, nfLongTime, "h:mm:ss"},
      {"m/d/yyyy", psOK, nfShortDate, "m/d/yyyy"},
      {"M/D/YYYY", psOK, nfShortDate, "m/d/yyyy"},
      {"m/d/yyyy h:mm", psOK, nfShortDateTime, "m/d/yyyy h:mm"},
      {"h:mm AM/PM", psOK, nfShortTimeAM, "h:mm AM/PM"},
      {"mmm/yyyy", psOK, nfMonthYear, "mmm/yyyy"},
      {"mmm/d", psOK, nfDayMonth, "mmm/d"},
      {"yyyy-mm-dd", psOK, nfCustom, "yyyy\"-\"mm\"-\"dd"},
      {"[$€-407]#,##0.00", psOK, nfCurrency, "[$€]#,##0.00"},
      {"#,##0.00 [$€];[Red]-#,##0.00 [$€]", psOK, nfCurrencyRed,
       "#,##0.00 [$€];[red]-#,##0.00 [$€]"},
      {"[Red]0.00", psOK, nfCustom, "[red]0.00"},
      {"[RED]0", psOK, nfCustom, "[red]0"},
      {"[Color10]0", psOK, nfCustom, "[Color10]0"},
      {"[Colorx]0", psErrNoValidColorIndex, nfGeneral, ""},
      {"[Orange]0", psErrUnknownInfoInBrackets, nfGeneral, ""},
      {"0[Red", psErrUnknownInfoInBrackets, nfGeneral, ""},
      {"\"abc", psErrQuoteExpected, nfGeneral, ""},
      {"dd/mm/yyyy 0%", psErrNoValidDateTimeFormat, nfGeneral, nullptr},
      {"# ?/?/?", psErrMultipleFracSymbols, nfGeneral, nullptr},
      {"0E+00E+00", psErrMultipleExpChars, nfGeneral, nullptr},
      {"[$€]0[$$]", psErrMultipleCurrSymbols, nfGeneral, nullptr},
      {"[>=1000]0,\"K\";0", psOK, nfCustom, "[>=1000]0,\"K\";0"},
      {"[Red][<=100];[Blue][>100]", psOK, nfCustom, "[red][<=100];[blue][>100]"},
      {"[<>5]0", psOK, nfCustom, "[<>5]0"},
      {"[>=x]0", psErrUnknownInfoInBrackets, nfGeneral, ""},
      {"[DBNum1]0", psOK, nfCustom, "[DBNum1]0"},
      {"[$-409]0.00", psOK, nfFixed, "0.00"},
      {"0;-0;;@", psOK, nfCustom, "0;-0;;@"},
      {"$#,##0", psOK, nfCustom, "\\$#,##0"},
  };
  for (const TCategoryCase& c : cases) {
    // The rows share the same assertions, so the code is added to failure messages to show which
    // row failed.
    SCOPED_TRACE(c.Code);
    TsNumFormatParser p(c.Code, Settings());
    // EXPECT rather than ASSERT, so one bad row does not stop the rows after it.
    EXPECT_EQ(p.Status(), c.Status);
    EXPECT_EQ(ParamsCategory(p), c.Category);
    // The rebuilt text is compared only for codes that parse, so the "" or nullptr in an error row
    // is never looked at.
    if (c.Rebuilt != nullptr && c.Status == psOK) {
      // The rebuilt code is a normal form, not a copy of the input: "M/D/YYYY" comes back in lower
      // case, "[$-409]0.00" loses its locale tag, and the dollar sign of "$#,##0" gains a
      // backslash.
      EXPECT_EQ(p.FormatString(), c.Rebuilt);
    }
  }
}

// The rebuilt text quotes the literals of a date ("-" becomes "\"-\"") and
// of a number ("1"), escapes currency symbols, keeps empty literals and drops
// locale tags; it must read back to the same format, whatever follows.
TEST(NumberFormatParser, RebuiltDateLiteralsReadBackTheSame) {
  // The codes place literals, empty quotes, escapes and currency symbols right next to letters and
  // digits that have a meaning of their own, where a wrongly quoted literal would change how its
  // neighbour is read.
  for (const char* code :
       {"yyyy-mm-dd", "b-./", "dd-.mm", "hh,.ss", "da./", "01e?/", ".1e?/", "-1e?/",
        "01E+0", "0.01e+00", ",\"\"e", ",\\1e", "m$.e", "0[$]e", "@,m//2"}) {
    SCOPED_TRACE(code);
    TsNumFormatParser p(code, Settings());
    // The later checks compare two good parses, so a code that fails here ends the test.
    ASSERT_EQ(p.Status(), psOK);
    TsNumFormatParser again(p.FormatString(), Settings());
    EXPECT_EQ(again.Status(), psOK) << p.FormatString();
    // The second text is compared with the first rebuilt text, not with the input, because the
    // first pass may add quotes: yyyy-mm-dd becomes yyyy"-"mm"-"dd, and from then on the text must
    // no longer change.
    EXPECT_EQ(again.FormatString(), p.FormatString());
    EXPECT_EQ(ParamsCategory(again), ParamsCategory(p));
  }
}

TEST(NumberFormatParser, SummaryFields) {
  {
    TsNumFormatParser p("0.00", Settings());
    const TsNumFormatSection s = p.ParsedSections(0);
    // Two placeholders after the point give Decimals 2; the single "0" before it gives
    // MinIntDigits 1.
    EXPECT_EQ(s.Decimals, 2);
    EXPECT_EQ(s.MinIntDigits, 1);
    EXPECT_EQ(s.NumFormat, nfFixed);
  }
  {
    TsNumFormatParser p("#,##0.00", Settings());
    const TsNumFormatSection s = p.ParsedSections(0);
    // The integer part "#,##0" folds into one nftIntTh element, comma included. ASSERT also
    // protects the index access that follows.
    ASSERT_EQ(Tokens(s), (std::vector<TsNumFormatToken>{nftIntTh, nftDecSep, nftZeroDecs}));
    // IntValue counts the "0" placeholders, not the "#" ones: "#,##0" has one.
    EXPECT_EQ(s.Elements[0].IntValue, 1);
    EXPECT_TRUE(s.Kind.Contains(nfkHasThSep));
  }
  {
    TsNumFormatParser p("# ?/?", Settings());
    const TsNumFormatSection s = p.ParsedSections(0);
    // One placeholder stands in each of the three places, integer, numerator and denominator, so
    // each count is 1.
    EXPECT_EQ(s.FracInt, 1);
    EXPECT_EQ(s.FracNumerator, 1);
    EXPECT_EQ(s.FracDenominator, 1);
    EXPECT_EQ(Tokens(s),
              (std::vector<TsNumFormatToken>{nftIntOptDigit, nftSpace, nftFracNumSpaceDigit,
                                             nftFracSymbol, nftFracDenomSpaceDigit}));
  }
  {
    TsNumFormatParser p("# ?\?/??", Settings());
    EXPECT_EQ(p.ParsedSections(0).Elements[0].Token, nftIntOptDigit);
    // Index 1 is the space, so the numerator is element 2.
    EXPECT_EQ(p.ParsedSections(0).Elements[2].Token, nftFracNumSpaceDigit);
  }
  // A fixed denominator is stored negated. The sign separates "/16", kept as -16, from a count of
  // placeholders such as the 1 of "/?".
  EXPECT_EQ(TsNumFormatParser("?/16", Settings()).ParsedSections(0).FracDenominator, -16);
  {
    TsNumFormatParser p("hh:mm:ss.000", Settings());
    const TsNumFormatSection s = p.ParsedSections(0);
    ASSERT_NE(FindToken(s, nftMilliseconds), nullptr);
    // The number of zeros after the point is kept twice, in the element's IntValue and in the
    // section's Decimals, and the two must agree.
    EXPECT_EQ(FindToken(s, nftMilliseconds)->IntValue, 3);
    EXPECT_NE(FindToken(s, nftDecSep), nullptr);
    EXPECT_EQ(s.Decimals, 3);
    EXPECT_EQ(p.FormatString(), "hh:mm:ss.000");
  }
  {
    TsNumFormatParser p("@", Settings());
    // Compared as a whole set rather than with Contains, so another kind beside nfkText would
    // fail.
    EXPECT_EQ(p.ParsedSections(0).Kind, TsNumFormatKinds{nfkText});
  }
  // An empty code still yields a section with one element; the category table shows that it
  // rebuilds as "General".
  EXPECT_EQ(TsNumFormatParser("", Settings()).ParsedSections(0).Elements.size(), 1u);
}

// Commas: between placeholders they group, after the last one they scale.
struct TCommaCase {
  const char* Code;
  bool Grouped;
  double Factor;  // 0 = none
  int Zeros;      // "0" placeholders of the integer part
};

TEST(NumberFormatParser, CommasGroupOrScale) {
  // Both roles can occur in one code. In "#,##0," the first comma stands between placeholders and
  // groups, while the last one scales by 0.001. Two trailing commas, as in "0,,", give 0.001 *
  // 0.001 = 1e-6.
  const TCommaCase cases[] = {
      {"#,##0", true, 0, 1},     {"###,###", true, 0, 0},    {"#,###,##0", true, 0, 1},
      {"0,000", true, 0, 4},     {"#,##0,", true, 0.001, 1}, {"0,,", false, 1e-6, 1},
      {"0.0,", false, 0.001, 1}, {"0.0#,", false, 0.001, 1}, {"#,##0.0,,\"M\"", true, 1e-6, 1},
      {"0", false, 0, 1},
  };
  for (const TCommaCase& c : cases) {
    SCOPED_TRACE(c.Code);
    TsNumFormatParser p(c.Code, Settings());
    ASSERT_EQ(p.Status(), psOK);
    const TsNumFormatSection s = p.ParsedSections(0);
    EXPECT_EQ(s.Kind.Contains(nfkHasThSep), c.Grouped);
    // Grouping is announced by the first placeholder element.
    if (c.Grouped) {
      EXPECT_EQ(s.Elements[0].Token, nftIntTh);
    }
    // A Factor of 0 means that no scaling was asked for, so the kind flag must be set exactly when
    // Factor is not 0.
    EXPECT_EQ(s.Kind.Contains(nfkHasFactor), c.Factor != 0);
    EXPECT_DOUBLE_EQ(s.Factor, c.Factor);
    if (c.Factor != 0) {
      // The scale is stored both in the section and in its nftFactor element; rebuilding and
      // formatting code may read either, so they must match.
      EXPECT_DOUBLE_EQ(FindToken(s, nftFactor)->FloatValue, c.Factor);
    }
    // Commas leave no nftThSep behind: grouping is carried by nftIntTh and scaling by nftFactor.
    EXPECT_EQ(FindToken(s, nftThSep), nullptr);
    // The zeros of the integer part keep their count.
    int zeros = 0;
    // The zeros may sit in the grouping element, in plain zero elements or in both, so the two are
    // added up. "0,000" must give 4. Decimal zeros have their own token and are left out, so
    // "0.0," gives 1.
    for (const TsNumFormatElement& e : s.Elements)
      if (e.Token == nftIntZeroDigit || e.Token == nftIntTh) zeros += e.IntValue;
    EXPECT_EQ(zeros, c.Zeros);
  }
}

// "m" is ambiguous and is settled by its neighbours: a minute after an hour or before a second,
// otherwise a month.
TEST(NumberFormatParser, MonthOrMinute) {
  struct TCase {
    const char* Code;
    std::vector<TsNumFormatToken> Expected;
  };
  // The separators differ too: ":" and "/" become nftDateTimeSep, while "-" in "yyyy-mm" is plain
  // nftText.
  const TCase cases[] = {
      {"mm", {nftMonth}},
      {"h:mm", {nftHour, nftDateTimeSep, nftMinute}},
      {"mm:ss", {nftMinute, nftDateTimeSep, nftSecond}},
      {"dd/mm/yy", {nftDay, nftDateTimeSep, nftMonth, nftDateTimeSep, nftYear}},
      {"yyyy-mm", {nftYear, nftText, nftMonth}},
      {"[h]:mm", {nftHour, nftDateTimeSep, nftMinute}},
      {"[mm]:ss", {nftMinute, nftDateTimeSep, nftSecond}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    TsNumFormatParser p(c.Code, Settings());
    EXPECT_EQ(p.Status(), psOK);
    EXPECT_EQ(Tokens(p.ParsedSections(0)), c.Expected);
  }
  // With no neighbour to decide, "mm" is a month, so the section counts as a date.
  EXPECT_TRUE(TsNumFormatParser("mm", Settings()).ParsedSections(0).Kind.Contains(nfkDate));
  // Brackets mark an elapsed-time unit by a negative IntValue whose size is the number of letters:
  // [h] gives -1 and [mm] gives -2.
  EXPECT_EQ(TsNumFormatParser("[h]:mm:ss", Settings()).ParsedSections(0).Elements[0].IntValue, -1);
  EXPECT_EQ(TsNumFormatParser("[mm]:ss", Settings()).ParsedSections(0).Elements[0].IntValue, -2);
}

TEST(NumberFormatParser, TwelveHourMarkerMarksEveryHourOfItsSection) {
  struct TCase {
    const char* Code;
    const char* Marker;
  };
  // The marker comes after the hours in some codes and before them in another, so hours on both
  // sides of it have to be marked. The last code has two hour elements for one marker.
  for (const TCase& c : {TCase{"hh:mm AM/PM", "AM/PM"}, TCase{"h:mm a/p", "a/p"},
                         TCase{"AM/PM h:mm", "AM/PM"}, TCase{"h \"to\" h AM/PM", "AM/PM"}}) {
    SCOPED_TRACE(c.Code);
    TsNumFormatParser p(c.Code, Settings());
    ASSERT_EQ(p.Status(), psOK);
    const TsNumFormatSection s = p.ParsedSections(0);
    ASSERT_NE(FindToken(s, nftAMPM), nullptr);
    // The marker element keeps the spelling of the code, here "a/p" in one case.
    EXPECT_EQ(FindToken(s, nftAMPM)->TextValue, c.Marker);
    for (const TsNumFormatElement& e : s.Elements)
      if (e.Token == nftHour) {
        // The hour carries the fixed text "AM" whatever the marker's spelling; it is a flag for
        // the 12-hour clock, not text to print.
        EXPECT_EQ(e.TextValue, "AM");
      }
  }
  // Another section's hours stay on the 24-hour clock.
  TsNumFormatParser p("h:mm AM/PM;h:mm", Settings());
  EXPECT_EQ(p.ParsedSections(1).Elements[0].TextValue, "");
}

TEST(NumberFormatParser, Colours) {
  struct TCase {
    const char* Code;
    TsColor Color;
  };
  // Names match in either case. A numbered colour n is stored as palette index n + 7 combined with
  // the mask: Color1 gives 8, Color10 gives 17 and Color 56 gives 63. A space before the number is
  // accepted.
  const TCase cases[] = {{"[Red]0", scRed},
                         {"[RED]0", scRed},
                         {"[Magenta]0", scMagenta},
                         {"[Yellow]0", scYellow},
                         {"[black]0", scBlack},
                         {"[Color1]0", scPaletteIndexMask | 8},
                         {"[Color10]0", scPaletteIndexMask | 17},
                         {"[COLOR 56]0", scPaletteIndexMask | 63}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    TsNumFormatParser p(c.Code, Settings());
    ASSERT_EQ(p.Status(), psOK);
    const TsNumFormatSection s = p.ParsedSections(0);
    EXPECT_TRUE(s.Kind.Contains(nfkHasColor));
    EXPECT_EQ(s.Color, c.Color);
  }
  // 56 is the last valid number, so 57 is reported as an error rather than wrapped or clamped.
  EXPECT_EQ(TsNumFormatParser("[Color57]0", Settings()).Status(), psErrNoValidColorIndex);
}

TEST(NumberFormatParser, ConditionsAreStoredInTheirSection) {
  TsNumFormatParser p("[Red][<=100]0;[Blue][>100]0.0;0", Settings());
  ASSERT_EQ(p.Status(), psOK);
  // Checked first because the lines below index sections 0 to 2.
  ASSERT_EQ(p.ParsedSectionCount(), 3);
  EXPECT_EQ(p.ParsedSections(0).CompareOp, coLessEqual);
  EXPECT_EQ(p.ParsedSections(0).CompareValue, 100);
  EXPECT_EQ(p.ParsedSections(1).CompareOp, coGreater);
  // A section without a condition is marked by coNotUsed; its CompareValue has no meaning then.
  EXPECT_EQ(p.ParsedSections(2).CompareOp, coNotUsed);
  EXPECT_TRUE(SectionConditionHolds(p.ParsedSections(0), 100));
  // 100.5 fails "<=100", so the comparison must not round the value to a whole number first.
  EXPECT_FALSE(SectionConditionHolds(p.ParsedSections(0), 100.5));
  // With coNotUsed the condition counts as met, which lets the last section take what the others
  // refused.
  EXPECT_TRUE(SectionConditionHolds(p.ParsedSections(2), -7));

  TsNumFormatParser neg("[<0]\"neg\";0", Settings());
  EXPECT_EQ(neg.Status(), psOK);
  // The limit here is 0, so only CompareOp can tell this condition from a section that has none.
  EXPECT_EQ(neg.ParsedSections(0).CompareOp, coLess);
  EXPECT_EQ(neg.ParsedSections(0).CompareValue, 0);
  // The limit may carry a sign, decimals and an exponent: -1.5E3 is -1500.
  EXPECT_EQ(TsNumFormatParser("[>=-1.5E3]0", Settings()).ParsedSections(0).CompareValue, -1500);
}

TEST(NumberFormatParser, CurrencyAndLocaleBrackets) {
  {
    TsNumFormatParser p("[$€-407]#,##0.00", Settings());
    const TsNumFormatSection s = p.ParsedSections(0);
    ASSERT_NE(FindToken(s, nftCurrSymbol), nullptr);
    // The bracket is split at the hyphen into two elements, the symbol "€" and the locale code
    // "407". The symbol is also copied to the section's CurrencySymbol.
    EXPECT_EQ(FindToken(s, nftCurrSymbol)->TextValue, "€");
    EXPECT_EQ(FindToken(s, nftCountry)->TextValue, "407");
    EXPECT_EQ(s.CurrencySymbol, "€");
    EXPECT_EQ(s.NumFormat, nfCurrency);
  }
  {
    // A locale-only bracket adds no symbol and is not an error.
    TsNumFormatParser p("[$-409]h:mm AM/PM", Settings());
    EXPECT_EQ(p.Status(), psOK);
    EXPECT_EQ(FindToken(p.ParsedSections(0), nftCurrSymbol), nullptr);
    EXPECT_TRUE(p.IsTimeFormat());
  }
  {
    TsNumFormatParser p("#,##0.00 [$€-407]", Settings());
    EXPECT_EQ(p.Status(), psOK);
    EXPECT_EQ(p.ParsedSections(0).CurrencySymbol, "€");
  }
  {
    // A quoted registered symbol is a currency symbol.
    TsNumFormatParser p("\"$\"#,##0.00", Settings());
    EXPECT_EQ(p.ParsedSections(0).CurrencySymbol, "$");
    EXPECT_EQ(p.ParsedSections(0).NumFormat, nfCurrency);
    // Must come before the next parse, which looks the quoted text up. The call takes no parser or
    // settings, so the entry is not tied to any object of this test.
    RegisterCurrency("CHF");
    // The lookup ignores case, but the symbol is kept as the code spells it.
    EXPECT_EQ(TsNumFormatParser("0.00 \"chf\"", Settings()).ParsedSections(0).CurrencySymbol,
              "chf");
    // A quoted text that was not registered stays an ordinary literal.
    EXPECT_EQ(TsNumFormatParser("0.00 \"XYZ\"", Settings()).ParsedSections(0).CurrencySymbol, "");
  }
  {
    TsNumFormatParser p("[$€]#,##0.00;[Red]-[$€]#,##0.00", Settings());
    // The red second section decides the category of both: the first section taken alone would be
    // nfCurrency.
    EXPECT_EQ(p.ParsedSections(0).NumFormat, nfCurrencyRed);
    EXPECT_EQ(p.ParsedSections(1).NumFormat, nfCurrencyRed);
    EXPECT_EQ(p.NumFormat(), nfCurrencyRed);
  }
}

TEST(NumberFormatParser, ShortDateOfTheLocaleIsRecognised) {
  // A local copy whose pattern uses "/" while its separator is ".", so the two spellings can be
  // told apart.
  TFormatSettings fs = Settings();
  fs.ShortDateFormat = "dd/mm/yyyy";
  fs.DateSeparator = '.';
  // Both the pattern's own "/" and the locale's separator "." match the short date; "-" is
  // neither, so the last code is nfCustom.
  EXPECT_EQ(TsNumFormatParser("dd/mm/yyyy", fs).ParsedSections(0).NumFormat, nfShortDate);
  EXPECT_EQ(TsNumFormatParser("dd.mm.yyyy", fs).ParsedSections(0).NumFormat, nfShortDate);
  EXPECT_EQ(TsNumFormatParser("dd-mm-yyyy", fs).ParsedSections(0).NumFormat, nfCustom);
}

// The rebuilt code leaves out the locale code of "[$sym-code]".
TsNumFormatSections WithoutCountry(TsNumFormatSections ASections) {
  // The sections were passed by value, so the parser's own elements stay as they are.
  for (TsNumFormatSection& s : ASections)
    std::erase_if(s.Elements, [](const TsNumFormatElement& e) { return e.Token == nftCountry; });
  return ASections;
}

// Codes that real files carry must parse without error and rebuild into a
// code that parses to the same sections.
TEST(NumberFormatParser, RealWorldCodesParseAndRoundTrip) {
  const char* codes[] = {
      "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"?\?_);_(@_)",
      "_-* #,##0.00\\ \"€\"_-;\\-* #,##0.00\\ \"€\"_-;_-* \"-\"?\?\\ \"€\"_-;_-@_-",
      "#,##0.00 [$€-407]",
      "[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy",
      "[$-409]d\\-mmm\\-yy;@",
      "yyyy-mm-dd hh:mm:ss.000",
      "[h]:mm:ss",
      "# ?/?",
      "0.00E+00",
      "##0.0E+0",
      "@",
      "General",
      "[Red][<=100];[Blue][>100]",
      "0;-0;;@",
      "#,##0_);[Red](#,##0)",
      "$#,##0.00_);($#,##0.00)",
      "0.0%",
      "mmm d, yyyy",
      "[DBNum1][$-804]General",
      "0\\\"",
      "*€0",
      "dd\\€",
      "\"a\"\"b\"0",
      "[>=1000]#,##0,\"K\";0",
      "#,###,##0",
      "0,000",
      "h:mm AM/PM",
      "mm:ss.0",
      "[ss]",
      "[ss].00",
      "mmss.0",
      "mm-dd-yy",
      "d-mmm-yy",
      "h:mm:ss AM/PM",
      "#,##0 ;[Red](#,##0)",
      "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"?\?_);_(@_)",
      "[$-409]mmmm d, yyyy;@",
      "[$$-409]#,##0.00",
      "#,##0.00\\ [$€-1]",
      "[$¥-411]#,##0",
      "[$-x-sysdate]dddd, mmmm dd, yyyy",
      "0.00_ ;[Red]\\-0.00\\ ",
      "[Blue]#,##0;[Red]-#,##0;[Green]0",
      "[>999999]#,,\"M\";[>999]#,\"K\";#",
      "\"Total: \"@",
      "@\" units\"",
      "yyyy\"年\"m\"月\"d\"日\"",
      "[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"",
      "[ENG][$-409]mmmm\\ d\\,\\ yyyy;@",
      "[<=9999999]###-####;(###) ###-####",
      "000-00-0000",
      ";;;",
      "General\\ \\k\\g",
      "#\\ ?\?/100",
      "0.00%;[Red]-0.00%",
      "yyyy-mm-ddThh:mm:ss",
      "#,?",  // grouped codes with other placeholders must not grow per save
      "0,0?",
      "#,??0.00",
      "\"This is a \".00\"test\"000",
      "#?"
      "?/??",
      "h AM/P",
      "h:mm am/pm",
      "bbbb",
      "dd/mm/bb",
      "B2yyyy",
      "yyyy e",
      "[$-411]ee",
      "[$-411]ggge",
      "@@",
  };
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    TsNumFormatParser p(code, Settings());
    EXPECT_EQ(p.Status(), psOK);
    const std::string rebuilt = p.FormatString();
    TsNumFormatParser q(rebuilt, Settings());
    EXPECT_EQ(q.Status(), psOK) << rebuilt;
    // Only the first parse is stripped of locale elements, since the rebuilt text it is compared
    // with never had any.
    EXPECT_TRUE(SectionsEqual(WithoutCountry(p.Sections()), q.Sections())) << rebuilt;
    // Rebuilding a second time must give the same text, otherwise a format would change a little
    // with each load and save.
    EXPECT_EQ(q.FormatString(), rebuilt);
  }
  EXPECT_TRUE(
      TsNumFormatParser("[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", Settings()).IsDateTimeFormat());
  // A fraction may follow elapsed seconds: the zeros after "[ss]." are milliseconds, not decimals
  // of a number.
  const TsNumFormatSection sec = TsNumFormatParser("[ss].00", Settings()).ParsedSections(0);
  EXPECT_EQ(Tokens(sec), (std::vector<TsNumFormatToken>{nftSecond, nftDecSep, nftMilliseconds}));
}

TEST(NumberFormatParser, EraCalendarAndLiteralLetters) {
  auto tokens = [](const char* ACode) {
    return Tokens(TsNumFormatParser(ACode, Settings()).ParsedSections(0));
  };
  // An era year also makes the "mm" beside it a month.
  EXPECT_EQ(tokens("e-mm"), (std::vector<TsNumFormatToken>{nftEraYear, nftText, nftMonth}));
  // "B2" is read as a single calendar switch, not as a letter and a digit.
  EXPECT_EQ(tokens("B2yy"), (std::vector<TsNumFormatToken>{nftCalendar, nftYear}));
  EXPECT_EQ(tokens("bbbb"), (std::vector<TsNumFormatToken>{nftEraYear}));
  // Only "AM/PM", "A/P" and "AMPM" are markers: "AM/P" is a letter, a minute, "/" and a letter.
  EXPECT_EQ(tokens("h AM/P"), (std::vector<TsNumFormatToken>{nftHour, nftSpace, nftText, nftMinute,
                                                             nftDateTimeSep, nftText}));
  EXPECT_EQ(tokens("h am/pm"), (std::vector<TsNumFormatToken>{nftHour, nftSpace, nftAMPM}));
  // Placeholders after the decimal point stay decimals behind a literal.
  EXPECT_EQ(tokens("0.0\"x\"0"),
            (std::vector<TsNumFormatToken>{nftIntZeroDigit, nftDecSep, nftZeroDecs, nftText,
                                           nftZeroDecs}));
  // Both codes hold a single year element, so the comparison must look at the token and not just
  // at the layout.
  EXPECT_FALSE(SectionsEqual(TsNumFormatParser("yyyy", Settings()).Sections(),
                             TsNumFormatParser("eeee", Settings()).Sections()));
}

TEST(NumberFormatParser, RebuiltTextKeepsEscapesAndWholeCharacters) {
  // An escaped double quote stays escaped.
  TsNumFormatParser quote("0\\\"", Settings());
  // The code is the three characters 0, backslash and double quote. The element stores only the
  // quote; the backslash is put back when the text is rebuilt.
  EXPECT_EQ(quote.ParsedSections(0).Elements[1].TextValue, "\"");
  EXPECT_EQ(quote.FormatString(), "0\\\"");
  // Multi-byte characters after "\" and "*" are taken whole.
  TsNumFormatParser repeat("*€0", Settings());
  EXPECT_EQ(repeat.ParsedSections(0).Elements[0].Token, nftRepeat);
  // The euro sign takes three bytes in UTF-8. Taking just one would leave stray bytes to be parsed
  // as further elements.
  EXPECT_EQ(repeat.ParsedSections(0).Elements[0].TextValue, "€");
  EXPECT_EQ(repeat.FormatString(), "*€0");
  TsNumFormatParser escaped("dd\\€", Settings());
  EXPECT_EQ(escaped.ParsedSections(0).Elements[1].Token, nftEscaped);
  EXPECT_EQ(escaped.ParsedSections(0).Elements[1].TextValue, "€");
  EXPECT_EQ(escaped.FormatString(), "dd\\€");
  TsNumFormatParser text("0\\€", Settings());
  EXPECT_EQ(text.ParsedSections(0).Elements[1].TextValue, "€");
  // Alignment padding survives.
  EXPECT_EQ(TsNumFormatParser("#,##0_)", Settings()).FormatString(), "#,##0_)");
}

TEST(NumberFormatParser, GarbageNeverRaisesOrReadsOutOfBounds) {
  // Characters are drawn byte by byte, so the euro sign usually arrives in pieces. The final \xC3
  // is a UTF-8 lead byte with nothing after it, which tests reading at the very end of the text.
  const std::string alphabet = "#0?,.;:/%$-+()[]\"\\*_@EeGgAaPpMmHhSsDdYybB<>=12 €\xC3";
  // A fixed seed repeats the same codes on each run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string code;
    // Lengths run from 0 to 15, so the empty code is covered as well.
    const int len = static_cast<int>(rng() % 16);
    for (int k = 0; k < len; ++k) code += alphabet[rng() % alphabet.size()];
    TsNumFormatParser p(code, Settings());
    // Even a rejected code must leave a section, so that callers can read section 0.
    ASSERT_GE(p.ParsedSectionCount(), 1);
    // Called before the status is checked, because rebuilding must also cope with what a failed
    // parse leaves behind.
    const std::string rebuilt = p.FormatString();
    if (p.Status() == psOK) {
      TsNumFormatParser q(rebuilt, Settings());
      EXPECT_EQ(q.Status(), psOK) << code << " -> " << rebuilt;
    }
  }
}

TEST(NumberFormatPredicates, OnCategoriesTextsAndParsedFormats) {
  EXPECT_TRUE(IsCurrencyFormat(nfCurrencyRed));
  EXPECT_FALSE(IsCurrencyFormat(nfFixed));
  EXPECT_TRUE(IsDateTimeFormat(nfShortDateTime));
  EXPECT_TRUE(IsDateTimeFormat(nfTimeInterval));
  EXPECT_FALSE(IsDateTimeFormat(nfText));
  // The explicit std::string picks the overload that takes a format text, next to those for a
  // category and for stored parameters.
  EXPECT_TRUE(IsDateTimeFormat(std::string("yyyy-mm-dd")));
  EXPECT_FALSE(IsDateTimeFormat(std::string("0.00")));
  // "nn" stands for minutes here. The second code lacks the seconds, so it is not a long time.
  EXPECT_TRUE(IsLongTimeFormat("h:nn:ss", ':'));
  EXPECT_FALSE(IsLongTimeFormat("h:nn", ':'));

  TsNumFormatList list(Settings());
  // The pointers are kept while more formats are added, so the list must not move its objects as
  // it grows.
  const TsNumFormatParams* time = list.Items(list.AddFormat("h:mm"));
  const TsNumFormatParams* dateTime = list.Items(list.AddFormat("m/d/yyyy h:mm"));
  const TsNumFormatParams* interval = list.Items(list.AddFormat("[h]:mm"));
  const TsNumFormatParams* text = list.Items(list.AddFormat("@"));
  EXPECT_TRUE(IsTimeFormat(time));
  // A date part rules out a pure time format, though the same format still counts as date/time.
  EXPECT_FALSE(IsTimeFormat(dateTime));
  EXPECT_TRUE(IsDateTimeFormat(dateTime));
  EXPECT_TRUE(IsTimeIntervalFormat(interval));
  EXPECT_TRUE(IsTextFormat(text));
  EXPECT_FALSE(IsTextFormat(time));
  // A null format is answered with false. The cast names the pointer overload, as the function
  // also accepts a category or a text.
  EXPECT_FALSE(IsDateTimeFormat(static_cast<const TsNumFormatParams*>(nullptr)));
  EXPECT_FALSE(IsTextFormat(nullptr));
}

TEST(NumberFormatList, KeepsEachDistinctFormatOnce) {
  TsNumFormatList list(Settings());
  const int32_t a = list.AddFormat("0.00");
  EXPECT_EQ(list.AddFormat("0.00"), a);
  // Codes that differ only in letter case parse to the same sections and share one entry.
  EXPECT_EQ(list.AddFormat("[RED]0"), list.AddFormat("[red]0"));
  // The two differ in nothing but the comparison operator, which must therefore take part in the
  // search for duplicates.
  EXPECT_NE(list.AddFormat("[<0]0"), list.AddFormat("[>0]0"));
  // Seven calls leave four entries: 0.00, [red]0, [<0]0 and [>0]0.
  EXPECT_EQ(list.Count(), 4);
  EXPECT_EQ(list.FindFormatStr("0.00"), a);
  EXPECT_EQ(list.Find(TsNumFormatParser("0.00", Settings()).Sections()), a);
  EXPECT_EQ(list.Items(a)->NumFormatStr(), "0.00");
  EXPECT_EQ(list.Items(a)->NumFormat(), nfFixed);
  // An index past the end or below zero gives nullptr instead of an error.
  EXPECT_EQ(list.Items(99), nullptr);
  EXPECT_EQ(list.Items(-1), nullptr);
}

TEST(NumberFormatList, RecordsTheParserStatus) {
  TsNumFormatList list(Settings());
  // Both leave one nftGeneral element; only the status tells them apart.
  const int32_t good = list.AddFormat("General");
  // The parse fails at the unknown bracket, yet the format is still stored and gets its own index.
  // The search for duplicates must compare the status too, or this would return the entry of
  // "General".
  const int32_t bad = list.AddFormat("General[Orange]");
  EXPECT_NE(good, bad);
  EXPECT_TRUE(list.Items(good)->IsValid());
  EXPECT_FALSE(list.Items(bad)->IsValid());
  EXPECT_EQ(list.Items(bad)->Status, psErrUnknownInfoInBrackets);
}

TEST(NumberFormatList, DeleteReindexesAndClearEmpties) {
  TsNumFormatList list(Settings());
  list.AddFormat("0");
  list.AddFormat("0.0");
  list.AddFormat("0.00");
  // Later entries move down by one, so "0.00" goes from index 2 to 1 and indexes kept from before
  // no longer fit.
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.AddFormat("0.00"), 1);
  // The deleted format is no longer found, so it is added again at the end.
  EXPECT_EQ(list.AddFormat("0"), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Numbering starts again at 0 after Clear.
  EXPECT_EQ(list.AddFormat("0.0"), 0);
}

TEST(NumberFormatList, CreatesObjectsOfTheGivenClass) {
  // Answers nfText whatever the sections say. "0" would otherwise be nfFixed, so the result shows
  // which class was created.
  struct TMyParams : TsNumFormatParams {
    TsNumberFormat GetNumFormat() const override { return nfText; }
  };
  TsNumFormatList list(Settings());
  // Must be set before AddFormat, which is where the list creates the object.
  list.SetClass([] { return std::make_unique<TMyParams>(); });
  EXPECT_EQ(list.Items(list.AddFormat("0"))->NumFormat(), nfText);
}

}  // namespace
}  // namespace tabulon
