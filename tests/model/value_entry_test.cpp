// Value entry (typed text to typed values with fitting formats), the typed
// writers with formats, and display text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_types.h"
#include "utils/currency_symbols.h"
#include "utils/date_time.h"

namespace tabulon {
namespace {

// Checks how typed text becomes a typed cell value with a number format, and how that value is
// turned back into display text. Most tests type into a cell through Enter, then compare the
// content type, the stored value, the format code and the text of ReadAsText. The fixture gives
// each test a new workbook with English settings, because separators, date order and default
// displays all follow those settings. Others call the typed writers directly to test which formats
// they refuse, and the parsing functions are also tested on their own, without a workbook.
struct ValueEntry : ::testing::Test {
  TsWorkbook book;
  TsWorksheet* sheet = nullptr;
  void SetUp() override {
    // Set before anything is typed, so that expected texts do not depend on the machine's locale.
    book.FormatSettings = EnglishFormatSettings();
    sheet = book.AddWorksheet("Sheet1");
  }
  // The number-format code of the cell ("" for none).
  std::string Code(const TCell* c) {
    const TsCellFormat* f = book.GetPointerToCellFormat(c->FormatIndex);
    // A negative index means that the cell format carries no number format.
    if (f->NumberFormatIndex < 0) return "";
    return book.GetNumberFormat(f->NumberFormatIndex)->NumFormatStr();
  }
  TsNumberFormat Category(const TCell* c) {
    return book.GetPointerToCellFormat(c->FormatIndex)->NumberFormat;
  }
  // Types into column A of the given row. An existing cell keeps the format it had before, which
  // can influence how the text is understood, so unrelated inputs need rows of their own.
  TCell* Enter(uint32_t r, const std::string& text) {
    TCell* c = sheet->GetCell(r, 0);
    sheet->WriteCellValueAsString(c, text);
    return c;
  }
};

// One typed text with what the cell must hold afterwards. Value is not compared for text cells,
// and for booleans it counts as true when it is not 0.
struct TEntry {
  const char* Typed;
  TCellContentType Type;
  double Value;       // for numbers and dates
  const char* Code;   // number format afterwards ("" = none)
  const char* Shown;  // ReadAsText afterwards
};

TEST_F(ValueEntry, DetectsTheKindOfValue) {
  const double d2021 = EncodeDate(2021, 12, 24);
  static const TEntry cases[] = {
      {"12", cctNumber, 12, "", "12"},
      {"-1.5e3", cctNumber, -1500, "", "-1500"},
      {"12.5%", cctNumber, 0.125, "0.00%", "12.50%"},
      {"50%", cctNumber, 0.5, "0.00%", "50.00%"},
      {"$ 5", cctNumber, 5, "[$$]#,##0.00;[red]([$$]#,##0.00);[$$]0.00", "$5.00"},
      {"1/4", cctNumber, 0.25, "?/?", "1/4"},
      {"1 1/2", cctNumber, 1.5, "# ?/?", "1 1/2"},
      {"2 3/16", cctNumber, 2.1875, "# ?\?/??", "2  3/16"},
      {"12/24/2021", cctDateTime, d2021, "m/d/yyyy", "12/24/2021"},
      {"12/24/2021 10:30", cctDateTime, d2021 + 10.5 / 24, "m/d/yyyy h:mm", "12/24/2021 10:30"},
      {"10:30", cctDateTime, 10.5 / 24, "h:mm", "10:30"},
      {"10:30:15 PM", cctDateTime, (22 * 3600 + 30 * 60 + 15) / 86400.0, "h:mm:ss AM/PM",
       "10:30:15 PM"},
      {"10:30 am", cctDateTime, 10.5 / 24, "h:mm AM/PM", "10:30 AM"},
      {"2023-03-15", cctDateTime, 45000, "m/d/yyyy", "3/15/2023"},
      {"TRUE", cctBool, 1, "", "TRUE"},
      {"false", cctBool, 0, "", "FALSE"},
      {"1,234", cctNumber, 1234, "#,##0", "1,234"},  // thousands separators: a grouped format
      {"1,234.5", cctNumber, 1234.5, "#,##0.00", "1,234.50"},
      {"-12,345", cctNumber, -12345, "#,##0", "-12,345"},
      {"(5)", cctNumber, -5, "", "-5"},  // parentheses: negative
      {"(1,234.50)", cctNumber, -1234.5, "#,##0.00", "-1,234.50"},
      {"$(5)", cctNumber, -5, "[$$]#,##0.00;[red]([$$]#,##0.00);[$$]0.00", "($5.00)"},
      {"-$5", cctNumber, -5, "[$$]#,##0.00;[red]([$$]#,##0.00);[$$]0.00", "($5.00)"},
      {"1,23", cctUTF8String, 0, "", "1,23"},  // not groups of three
      {"12,3456", cctUTF8String, 0, "", "12,3456"},
      {"(x)", cctUTF8String, 0, "", "(x)"},
      {"'007", cctUTF8String, 0, "", "007"},
      {"'=1+1", cctUTF8String, 0, "", "=1+1"},
      {"5%0", cctUTF8String, 0, "", "5%0"},
      {"%", cctUTF8String, 0, "", "%"},  // kept as typed, the cell is not emptied
      {"-1/2", cctUTF8String, 0, "", "-1/2"},
      {"x < y", cctUTF8String, 0, "", "x < y"},  // no markup: stored exactly as typed
      {"&amp;", cctUTF8String, 0, "", "&amp;"},
      {"a <b>bold</b> word", cctUTF8String, 0, "", "a bold word"},
  };
  // Each entry gets a new row, so a format set by one input cannot affect the next.
  uint32_t row = 0;
  for (const TEntry& e : cases) {
    TCell* c = Enter(row++, e.Typed);
    SCOPED_TRACE(e.Typed);
    EXPECT_EQ(c->ContentType, e.Type);
    if (e.Type == cctNumber) {
      EXPECT_DOUBLE_EQ(c->NumberValue, e.Value);
    } else if (e.Type == cctDateTime) {
      // Date and time parts are summed as fractions of a day, so the comparison leaves room for
      // rounding; 1e-9 day is under a tenth of a millisecond.
      EXPECT_NEAR(c->DateTimeValue, e.Value, 1e-9);
    } else if (e.Type == cctBool) {
      EXPECT_EQ(c->BoolValue, e.Value != 0);
    }
    EXPECT_EQ(Code(c), e.Code);
    EXPECT_EQ(sheet->ReadAsText(c), e.Shown);
  }
}

// Two things choose the category of a time: typed seconds make it a long one, and AM or PM selects
// the 12-hour variant.
TEST_F(ValueEntry, CategoriesOfDatesAndTimes) {
  EXPECT_EQ(Category(Enter(0, "12/24/2021")), nfShortDate);
  EXPECT_EQ(Category(Enter(1, "12/24/2021 10:30")), nfShortDateTime);
  EXPECT_EQ(Category(Enter(2, "10:30")), nfShortTime);
  EXPECT_EQ(Category(Enter(3, "10:30:15")), nfLongTime);
  EXPECT_EQ(Category(Enter(4, "10:30 PM")), nfShortTimeAM);
  EXPECT_EQ(Category(Enter(5, "10:30:15 PM")), nfLongTimeAM);
}

TEST_F(ValueEntry, MarkupRunsUseBoldFont) {
  TCell* c = Enter(0, "a <b>bold</b> word");
  ASSERT_FALSE(c->RichTextParams.empty());
  // Positions count from 1 in the text without tags: in "a bold word" the bold part begins at the
  // third character.
  EXPECT_EQ(c->RichTextParams[0].FirstIndex, 3);
  EXPECT_TRUE(book.GetFont(c->RichTextParams[0].FontIndex)->Style.Contains(fssBold));
}

TEST_F(ValueEntry, DatesBefore1900AreDates) {
  TCell* c = Enter(0, "12/24/1850");
  EXPECT_EQ(c->ContentType, cctDateTime);
  EXPECT_EQ(Category(c), nfShortDate);
  // The day count is negative here, because day 0 is 30 December 1899; a negative value must not
  // lead to the text being kept as text.
  EXPECT_DOUBLE_EQ(c->DateTimeValue, EncodeDate(1850, 12, 24));
}

TEST_F(ValueEntry, WithoutTypeDetection) {
  // Without the option, percents, fractions and times are still converted, but no format is
  // attached, and "TRUE" stays text.
  sheet->Options -= soAutoDetectCellType;
  TCell* c = Enter(0, "50%");
  EXPECT_EQ(c->ContentType, cctNumber);
  EXPECT_DOUBLE_EQ(c->NumberValue, 0.5);  // not 50
  EXPECT_EQ(Code(c), "");
  c = Enter(1, "1/4");
  EXPECT_DOUBLE_EQ(c->NumberValue, 0.25);
  EXPECT_EQ(Code(c), "");
  c = Enter(2, "10:30");
  EXPECT_EQ(c->ContentType, cctDateTime);
  EXPECT_EQ(Code(c), "");
  c = Enter(3, "TRUE");
  EXPECT_EQ(c->ContentType, cctUTF8String);
}

TEST_F(ValueEntry, TextFormattedCellKeepsTheTypedText) {
  // The text format has to win in both modes. The same cell serves both rounds, so the format is
  // written again at the start of each.
  for (bool detect : {true, false}) {
    SCOPED_TRACE(detect);
    if (detect)
      sheet->Options += soAutoDetectCellType;
    else
      sheet->Options -= soAutoDetectCellType;
    TCell* c = sheet->GetCell(0, 0);
    sheet->WriteNumberFormat(c, nfText);
    for (const char* typed : {"12", "50%", "$ 5", "1/4", "10:30"}) {
      sheet->WriteCellValueAsString(c, typed);
      EXPECT_EQ(c->ContentType, cctUTF8String);
      // Not only the type but the exact typed characters must survive, for example "50%" and not
      // 0.5.
      EXPECT_EQ(c->UTF8StringValue, typed);
      EXPECT_EQ(Code(c), "@");
    }
  }
}

// A text cell shows through the text section of its format; the stored
// text stays as typed.
TEST_F(ValueEntry, TextCellsShowThroughTheTextSection) {
  // Each "@" inserts the whole text, so "@@" doubles it. With four sections the last one is for
  // text, and a shorter code can end in a section with "@" that serves the same purpose. A code
  // without a text section, such as "0.00", shows the text unchanged.
  struct {
    const char* Code;
    const char* Shown;
  } cases[] = {{"@@", "abab"},
               {"\"foo\";\"bar\";\"baz\";\"qux\"", "qux"},
               {"0.00;\"<\"@\">\"", "<ab>"},
               {"0.00", "ab"}};
  TCell* c = sheet->GetCell(0, 0);
  sheet->WriteText(c, "ab");
  for (const auto& k : cases) {
    sheet->WriteNumberFormat(c, nfCustom, k.Code);
    EXPECT_EQ(sheet->ReadAsText(c), k.Shown) << k.Code;
    EXPECT_EQ(c->UTF8StringValue, "ab");
  }
}

TEST_F(ValueEntry, ColumnDateFormatIsAdoptedThenDroppedForNumbers) {
  TsCellFormat fmt;
  // Marks the number format as used in this cell format, in addition to the two fields set below.
  fmt.UsedFormattingFields += uffNumberFormat;
  fmt.NumberFormat = nfShortDate;
  fmt.NumberFormatIndex = book.AddNumberFormat("m/d/yyyy");
  TCol col;
  col.FormatIndex = book.AddCellFormat(fmt);
  // Has to come before the typing, so that the column's format is there when the cell is created.
  sheet->WriteColInfo(0, col);
  TCell* c = Enter(0, "7");
  EXPECT_EQ(c->ContentType, cctNumber);
  // A plain 7 is not a date, so the date format must go; otherwise the cell would show a day in
  // January 1900.
  EXPECT_EQ(Code(c), "");
  EXPECT_EQ(sheet->ReadAsText(c), "7");
}

TEST_F(ValueEntry, TimeIntoTimeFormattedCellKeepsFormat) {
  TCell* c = sheet->GetCell(0, 0);
  sheet->WriteDateTime(c, 0.5, nfLongTime, "hh:mm:ss");
  sheet->WriteCellValueAsString(c, "10:30");
  // In an unformatted cell the same text would bring "h:mm"; here the existing time format stays,
  // and the display gains the seconds.
  EXPECT_EQ(Code(c), "hh:mm:ss");
  EXPECT_EQ(sheet->ReadAsText(c), "10:30:00");
}

TEST_F(ValueEntry, EmptyTextEmptiesTheCell) {
  TCell* c = Enter(0, "12");
  sheet->WriteCellValueAsString(c, "");
  EXPECT_EQ(c->ContentType, cctEmpty);
  // The leading apostrophe only marks text and is not stored, so nothing is left and the cell
  // becomes empty.
  c = Enter(1, "'");
  EXPECT_EQ(c->ContentType, cctEmpty);
  sheet->WriteCellValueAsString(nullptr, "12");  // nothing happens
}

TEST_F(ValueEntry, WriteNumberWithCategory) {
  TCell* c = sheet->GetCell(0, 0);
  // Asking for 0 digits still gives one place on each side of the slash; asking for 2, as below,
  // gives two.
  sheet->WriteNumber(c, 1, nfFraction, 0, 1);
  EXPECT_EQ(Code(c), "# ?/?");
  sheet->WriteNumber(c, 1, nfFraction, 2, 1);
  EXPECT_EQ(Code(c), "# ?\?/??");
  sheet->WriteNumber(c, 1234.5, nfFixedTh, 2, 1);
  EXPECT_EQ(sheet->ReadAsText(c), "1,234.50");
  EXPECT_EQ(Category(c), nfFixedTh);
  // The general category removes the code that the previous call had set.
  sheet->WriteNumber(c, 1234.5, nfGeneral, 2, 1);
  EXPECT_EQ(Code(c), "");
  try {
    // The category is checked before the cell, so even a null cell leads to the exception.
    sheet->WriteNumber(nullptr, 1, nfShortDate, 2, 1);
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "Trying to use an incompatible number format.");
  }
  // Currency formats are refused here too; they have their own writer, WriteCurrency.
  EXPECT_THROW(sheet->WriteNumber(c, 1, nfCurrency, 2, 1), ETabulon);
}

TEST_F(ValueEntry, WriteCurrency) {
  TCell* c = sheet->GetCell(0, 0);
  sheet->WriteCurrency(c, -1234.5, nfCurrencyRed, 2, "EUR", 3, 8);
  // Writing with a symbol also registers it as a currency symbol.
  EXPECT_TRUE(CurrencyRegistered("EUR"));
  EXPECT_EQ(sheet->ReadAsText(c), "-1,234.50 EUR");
  try {
    // As with WriteNumber, the wrong category is reported although the cell is null.
    sheet->WriteCurrency(nullptr, 1, nfFixed, "0.00");
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(),
                 "[TsWorksheet.WriteCurrency] ANumFormat can only be nfCurrency or nfCurrencyRed");
  }
}

TEST_F(ValueEntry, WriteDateTimeValidatesBeforeChangingTheCell) {
  TCell* c = Enter(0, "12");
  try {
    // "0.00" is a valid code but not one for dates; the unclosed quote further down is no valid
    // code at all and gets a different message.
    sheet->WriteDateTime(c, 45000, nfCustom, "0.00");
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "Trying to use an incompatible date/time format (0.00).");
  }
  try {
    sheet->WriteDateTime(c, 45000, nfCustom, "\"abc");
    FAIL();
  } catch (const ETabulon& e) {
    EXPECT_STREQ(e.what(), "No valid number format string (\"abc).");
  }
  // Both refused calls must leave the typed 12 in place, which requires checking the format before
  // storing the value.
  EXPECT_EQ(c->ContentType, cctNumber);  // unchanged
  EXPECT_DOUBLE_EQ(c->NumberValue, 12);

  // With the general category the value decides: a bare fraction of a day gets the long time, a
  // whole day count the short date, and a value with both parts gets no number format at all.
  sheet->WriteDateTime(c, 0.75, nfGeneral, "");
  EXPECT_EQ(Category(c), nfLongTime);
  sheet->WriteDateTime(c, 45000, nfGeneral, "");
  EXPECT_EQ(Category(c), nfShortDate);
  sheet->WriteDateTime(c, 45000.5, nfGeneral, "");
  EXPECT_EQ(book.GetPointerToCellFormat(c->FormatIndex)->NumberFormatIndex, -1);
  EXPECT_EQ(sheet->ReadAsText(c), "3/15/2023 12:00");  // locale's short date and time
  // 1.5 days are 36 hours. The plain "h" would start again at 24, so the writer turns it into
  // "[h]", which counts on.
  sheet->WriteDateTime(c, 1.5, nfTimeInterval, "h:mm");
  EXPECT_EQ(Code(c), "[h]:mm");
  EXPECT_EQ(sheet->ReadAsText(c), "36:00");
  sheet->WriteDateTime(c, 45000, nfCustom, "yyyy-mm-dd");
  EXPECT_EQ(Category(c), nfCustom);
  EXPECT_EQ(sheet->ReadAsText(c), "2023-03-15");
}

TEST_F(ValueEntry, ReadAsTextOfOtherContent) {
  TCell* c = sheet->GetCell(0, 0);
  sheet->WriteBoolValue(c, true);
  EXPECT_EQ(sheet->ReadAsText(c), "TRUE");
  sheet->WriteErrorValue(c, errDivideByZero);
  EXPECT_EQ(sheet->ReadAsText(c), "#DIV/0!");
  // Reading a position that has no cell gives an empty text.
  EXPECT_EQ(sheet->ReadAsText(5, 5), "");
  TCell* link = sheet->GetCell(1, 0);
  sheet->WriteHyperlink(link, "https://example.org");
  // The cell keeps its link but has no content, so the link target is shown instead.
  sheet->WriteBlank(link);
  EXPECT_EQ(sheet->ReadAsText(link), "https://example.org");
}

TEST_F(ValueEntry, ReadNumericValue) {
  double v = 0;
  // The apostrophe makes this a text cell; its characters can still be read as a number.
  TCell* c = Enter(0, "'12");
  EXPECT_TRUE(sheet->ReadNumericValue(c, v));
  EXPECT_DOUBLE_EQ(v, 12);
  c = Enter(1, "abc");
  EXPECT_FALSE(sheet->ReadNumericValue(c, v));
  // A failed read overwrites the 12 left from the call before, so the caller cannot mistake it for
  // a result.
  EXPECT_TRUE(std::isnan(v));
  c = Enter(2, "TRUE");
  EXPECT_TRUE(sheet->ReadNumericValue(c, v));
  EXPECT_DOUBLE_EQ(v, 1);
  EXPECT_FALSE(sheet->ReadNumericValue(nullptr, v));
}

TEST(ValueEntryParse, Fractions) {
  struct T {
    const char* Text;
    bool Ok;
    double Value;
    bool Mixed;
    int Digits;
  };
  // Digits is 2 for "3/16" because of its two-digit denominator. A sign, a decimal point, a second
  // slash, a zero denominator, a missing slash and blanks at either end or before the slash are
  // all refused.
  static const T cases[] = {
      {"3/4", true, 0.75, false, 1},    {"2 3/16", true, 2.1875, true, 2},
      {"1 2 3/4", true, 2.75, true, 1}, {"3 /4", false, 0, false, 0},
      {"3/4 ", false, 0, false, 0},     {"-1/2", false, 0, false, 0},
      {"1.5/2", false, 0, false, 0},    {"1/0", false, 0, false, 0},
      {"1/2/3", false, 0, false, 0},    {"12", false, 0, false, 0},
      {" 1/2", false, 0, false, 0},     {"", false, 0, false, 0},
  };
  for (const T& t : cases) {
    double v = 0;
    bool mixed = false;
    int digits = 0;
    SCOPED_TRACE(t.Text);
    EXPECT_EQ(TryFractionStrToFloat(t.Text, v, mixed, digits), t.Ok);
    // The outputs are compared only after success; a caller should not rely on them after a
    // refusal.
    if (t.Ok) {
      EXPECT_DOUBLE_EQ(v, t.Value);
      EXPECT_EQ(mixed, t.Mixed);
      EXPECT_EQ(digits, t.Digits);
    }
  }
}

TEST(ValueEntryParse, DatesAndTimesFollowTheLocale) {
  TFormatSettings de = EnglishFormatSettings();
  // The pattern gives the order of day and month and the separator has to match it, so both are
  // changed together.
  de.ShortDateFormat = "dd.mm.yyyy";
  de.DateSeparator = '.';
  double v = 0;
  EXPECT_TRUE(TryStrToDateTime("24.12.2021", v, de));
  EXPECT_DOUBLE_EQ(v, EncodeDate(2021, 12, 24));
  EXPECT_FALSE(TryStrToDateTime("12/24/2021", v, de));
  EXPECT_TRUE(TryStrToDateTime("12/24/2021", v, EnglishFormatSettings()));
  // Read as month, day, year, this has a month 13; the parser does not swap the parts to make it
  // fit. The next line has a day that February lacks.
  EXPECT_FALSE(TryStrToDateTime("13/24/2021", v, EnglishFormatSettings()));
  EXPECT_FALSE(TryStrToDateTime("2/30/2021", v, EnglishFormatSettings()));
  EXPECT_TRUE(TryStrToDateTime("12:00 PM", v, EnglishFormatSettings()));
  // On the 12-hour clock 12 PM is noon, half a day, and 12 AM is midnight, 0.
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_TRUE(TryStrToDateTime("12:00 AM", v, EnglishFormatSettings()));
  EXPECT_DOUBLE_EQ(v, 0);
  EXPECT_TRUE(TryStrToDateTime("23:59:59.5", v, EnglishFormatSettings()));
  EXPECT_FALSE(TryStrToDateTime("25:00", v, EnglishFormatSettings()));
  // A bare number is no date, so value entry can treat it as a number.
  EXPECT_FALSE(TryStrToDateTime("12", v, EnglishFormatSettings()));
  EXPECT_FALSE(TryStrToDateTime("abc", v, EnglishFormatSettings()));
  EXPECT_FALSE(TryStrToDateTime("12/24/2021 xx", v, EnglishFormatSettings()));
}

// Tag names are matched whole and in either case, and a lone closing tag is enough. Thus "<bold>"
// does not count as "<b>", an unclosed "<b" is plain text, and a tag outside the known set, such
// as div, is ignored.
TEST(ValueEntryParse, KnownHTMLTags) {
  EXPECT_TRUE(ContainsKnownHTMLTag("a <b>b</b>"));
  EXPECT_TRUE(ContainsKnownHTMLTag("x<BR>y"));
  EXPECT_TRUE(ContainsKnownHTMLTag("<font color=\"red\">r</font>"));
  EXPECT_TRUE(ContainsKnownHTMLTag("</I>"));
  EXPECT_FALSE(ContainsKnownHTMLTag("x < y"));
  EXPECT_FALSE(ContainsKnownHTMLTag("a<b"));
  EXPECT_FALSE(ContainsKnownHTMLTag("<div>x</div>"));
  EXPECT_FALSE(ContainsKnownHTMLTag("&amp; <bold>"));
}

TEST_F(ValueEntry, DateTimeWithoutFormatShowsTheSettingsDefaults) {
  TCell* c = sheet->WriteDateTime(0, 0, EncodeDate(2024, 3, 1) + EncodeTime(13, 45, 0, 0));
  TCell* d = sheet->WriteDateTime(0, 1, EncodeDate(2024, 3, 1));
  TCell* t = sheet->WriteDateTime(0, 2, EncodeTime(9, 5, 7, 0));
  // Without a code of its own the cell has no fixed look, so the settings passed to ReadAsText
  // decide.
  ASSERT_EQ(Code(c), "");
  TFormatSettings german = EnglishFormatSettings();
  german.DateSeparator = '.';
  german.ShortDateFormat = "dd.mm.yyyy";
  german.ShortTimeFormat = "hh:nn";
  german.LongTimeFormat = "hh:nn:ss";
  // Each display follows the settings it is given, also after another
  // display with other settings.
  for (int round = 0; round < 2; ++round) {
    // The value selects the parts: date with time uses the short date and short time, a whole day
    // the short date alone, and a time alone the long time with seconds.
    EXPECT_EQ(sheet->ReadAsText(c), "3/1/2024 13:45");
    EXPECT_EQ(sheet->ReadAsText(d), "3/1/2024");
    EXPECT_EQ(sheet->ReadAsText(t), "9:05:07");
    EXPECT_EQ(sheet->ReadAsText(c, german), "01.03.2024 13:45");
    EXPECT_EQ(sheet->ReadAsText(d, german), "01.03.2024");
    EXPECT_EQ(sheet->ReadAsText(t, german), "09:05:07");
  }
}

}  // namespace
}  // namespace tabulon
