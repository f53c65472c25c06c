/*
 * Checks the conversion between cell references as text and as row and column numbers counted from
 * 0, in the A1, R1C1 and bracketed ODS forms. Round-trip tests pass what a builder writes to the
 * matching parser and compare numbers, marks and sheet names; other tests pin literal texts, so a
 * mistake shared by both directions still shows. Parsers return false on bad text and hand results
 * back through reference arguments. A set flag means a relative part, a cleared one an absolute
 * part. The R1C1 functions also take a base cell, and a text reads back correctly only with the
 * base it was written for.
 */
#include "utils/cell_references.h"

#include <gtest/gtest.h>

#include <random>

namespace tabulon {
namespace {

// The parsers that take sheet names put this value in the second corner when the text names a
// single cell, as in "B2".
constexpr uint32_t NONE = UNASSIGNED_ROW_COL_INDEX;

// Column letters are a base 26 without a zero digit: A is 1 and Z is 26. Column 702 is number 703
// = 1*676 + 1*26 + 1, so AAA; column 16383 is 16384 = 24*676 + 6*26 + 4, so XFD. The last case is
// the largest index whose one-based number still fits 32 bits.
TEST(ColString, BijectiveBase26) {
  struct {
    uint32_t col;
    const char* text;
  } cases[] = {{0, "A"},       {25, "Z"},       {26, "AA"},
               {51, "AZ"},     {701, "ZZ"},     {702, "AAA"},
               {16383, "XFD"}, {65533, "CRXN"}, {0xFFFFFFFE, "MWLQKWU"}};
  for (auto& c : cases) {
    EXPECT_EQ(GetColString(c.col), c.text) << c.col;
    // Starts from a value that no case expects, so a parser that returns true without storing a
    // result is caught.
    uint32_t col = 1234;
    ASSERT_TRUE(ParseCellColString(c.text, col)) << c.text;
    EXPECT_EQ(col, c.col);
  }
  EXPECT_EQ(GetRowString(0), "1");
  EXPECT_EQ(GetRowString(0xFFFFFFFE), "4294967295");
}

// Every combination of absolute and relative marks must read back as written.
TEST(CellString, A1RoundTripsAllFlagMixes) {
  // Pairs of row and column. The third is XFD1048576, the last cell of an XLSX sheet; 65533 is the
  // last column that ParseCellString takes.
  const uint32_t positions[][2] = {{0, 0}, {2, 1}, {1048575, 16383}, {99, 65533}};
  for (auto& p : positions) {
    // One bit for the row and one for the column make four mixes.
    for (uint32_t bits = 0; bits < 4; ++bits) {
      TsRelFlags flags = TsRelFlags::FromBits(bits);
      std::string s = GetCellString(p[0], p[1], flags);
      uint32_t r, c;
      TsRelFlags f;
      ASSERT_TRUE(ParseCellString(s, r, c, f)) << s;
      EXPECT_EQ(r, p[0]);
      EXPECT_EQ(c, p[1]);
      EXPECT_EQ(f, flags) << s;
    }
  }
  // Left out, the flags mean relative; an empty set means absolute, so TsRelFlags{} is not the
  // same as no argument.
  EXPECT_EQ(GetCellString(2, 1), "B3");
  EXPECT_EQ(GetCellString(2, 1, TsRelFlags{}), "$B$3");
  EXPECT_EQ(GetCellString(2, 1, TsRelFlags{rfRelRow}), "$B3");
  EXPECT_EQ(GetCellString(2, 1, TsRelFlags{rfRelCol}), "B$3");
}

TEST(CellString, ParsesMarksAndCase) {
  uint32_t r, c;
  TsRelFlags f;
  ASSERT_TRUE(ParseCellString("$B$3", r, c, f));
  EXPECT_EQ(r, 2u);
  EXPECT_EQ(c, 1u);
  EXPECT_TRUE(f.Empty());
  ASSERT_TRUE(ParseCellString("b3", r, c, f));
  EXPECT_EQ(r, 2u);
  EXPECT_EQ(c, 1u);
  EXPECT_EQ(f, (TsRelFlags{rfRelRow, rfRelCol}));
  ASSERT_TRUE(ParseCellString("A4294967295", r, c));
  EXPECT_EQ(r, 0xFFFFFFFEu);
}

TEST(CellString, RejectsMalformedAndOutOfRange) {
  // A0 fails because written rows start at 1, CRXO1 is one column past the last, and A4294967296
  // one row past it. The long runs of letters and digits must fail instead of wrapping around to a
  // small number. The literal with \xC3\x84 is split because a hex escape would swallow the digit
  // 1 after it.
  const char* bad[] = {"",
                       "B",
                       "3B",
                       "B3x",
                       "$",
                       "$$A1",
                       "A$$1",
                       "A$",
                       "A0",
                       "12",
                       "A-1",
                       "A 1",
                       "CRXO1",
                       "ZZZZZZZZZZZZZZZZZZ1",
                       "A4294967296",
                       "A99999999999999999999999",
                       "\xC3\x84"
                       "1",
                       "A1:B2"};
  for (const char* s : bad) {
    uint32_t r = 7, c = 7;
    TsRelFlags f;
    EXPECT_FALSE(ParseCellString(s, r, c, f)) << s;
  }
  uint32_t r, c;
  // This limit belongs to cell references; ParseCellColString takes far larger columns, as
  // BijectiveBase26 shows.
  ASSERT_TRUE(ParseCellString("CRXN1", r, c));  // the last column that parses
  EXPECT_EQ(c, 65533u);
}

TEST(CellRangeString, RoundTripsAllFlagMixes) {
  // Each corner has its own row and column mark, so four bits give 16 mixes. With all of them
  // relative the text is C5:AB11.
  for (uint32_t bits = 0; bits < 16; ++bits) {
    TsRelFlags flags = TsRelFlags::FromBits(bits);
    std::string s = GetCellRangeString(4, 2, 10, 27, flags);
    uint32_t r1, c1, r2, c2;
    TsRelFlags f;
    ASSERT_TRUE(ParseCellRangeString(s, r1, c1, r2, c2, f)) << s;
    EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{4, 2, 10, 27}));
    EXPECT_EQ(f, flags) << s;
  }
  // rfRelRow and rfRelCol concern the first corner alone; the second has marks of its own and
  // stays absolute here.
  EXPECT_EQ(GetCellRangeString(0, 0, 2, 2, TsRelFlags{rfRelRow, rfRelCol}), "A1:$C$3");
  // The last argument decides whether a range of one cell is shortened to a plain cell name.
  EXPECT_EQ(GetCellRangeString(1, 1, 1, 1, rfAllRel, true), "B2");
  EXPECT_EQ(GetCellRangeString(1, 1, 1, 1, rfAllRel, false), "B2:B2");
}

TEST(CellRangeString, FailsWithoutColonOrWithBadCorner) {
  uint32_t r1, c1, r2, c2;
  TsRelFlags f;
  // This overload insists on a colon. The one with sheet names accepts a single cell and reports
  // it through NONE.
  EXPECT_FALSE(ParseCellRangeString("A1", r1, c1, r2, c2, f));
  EXPECT_FALSE(ParseCellRangeString("A1:", r1, c1, r2, c2, f));
  EXPECT_FALSE(ParseCellRangeString(":A1", r1, c1, r2, c2, f));
  EXPECT_FALSE(ParseCellRangeString("A1:B2:C3", r1, c1, r2, c2, f));
  ASSERT_TRUE(ParseCellRangeString("A1:$C$3", r1, c1, r2, c2, f));
  EXPECT_EQ(f, (TsRelFlags{rfRelRow, rfRelCol}));
}

TEST(SheetNames, NeedQuotesWhenTheyWouldNotReadBack) {
  // Quotes are needed when a name starts with a digit or a dot, holds a character such as a space,
  // hyphen, apostrophe or colon, or could be read as an A1 or R1C1 reference or a logical
  // constant, in upper or lower case. Rx and A1B only begin like references and stay bare. An
  // empty name stands for no sheet and gets no quotes.
  struct {
    const char* name;
    bool quotes;
  } cases[] = {{"", false},
               {"Sheet1", false},
               {"My_Sheet.2", false},
               {"Data", false},
               {"1Sheet", true},
               {".x", true},
               {"My Sheet", true},
               {"a-b", true},
               {"O'Brien", true},
               {"a!b", true},
               {"a:b", true},
               {"A1", true},
               {"xfd1048576", true},
               {"R1C1", true},
               {"R", true},
               {"c", true},
               {"RC", true},
               {"R2C", true},
               {"C12", true},
               {"TRUE", true},
               {"false", true},
               {"\xC3\x9C"
                "bersicht",
                true},
               {"Rx", false},
               {"A1B", false}};
  for (auto& c : cases) EXPECT_EQ(SheetNameNeedsQuotes(c.name), c.quotes) << c.name;
}

// Build then parse with sheet names, including names that need quotes.
TEST(SheetRange, RoundTripsWithQuotedNames) {
  // The second name is the last sheet of a three-dimensional range; empty means a single sheet.
  // The names hold the characters that the syntax itself uses, and some look like cell references.
  const char* names[][2] = {{"Sheet1", ""},        {"My Sheet", ""}, {"It's", ""},
                            {"a!b", ""},           {"1st", "2nd"},   {"S1", "S2"},
                            {"Sheet 1", "Sheet2"}, {"R1C1", "A1"}};
  for (auto& n : names) {
    // 0 makes all four parts absolute, 15 makes them relative, and 5 is a mix.
    for (uint32_t bits : {0u, 5u, 15u}) {
      TsRelFlags flags = TsRelFlags::FromBits(bits);
      std::string s = GetCellRangeString(n[0], n[1], 3, 4, 8, 9, flags);
      std::string s1, s2;
      uint32_t r1, c1, r2, c2;
      TsRelFlags f;
      ASSERT_TRUE(ParseCellRangeString(s, s1, s2, r1, c1, r2, c2, f)) << s;
      EXPECT_EQ(s1, n[0]) << s;
      EXPECT_EQ(s2, n[1]) << s;
      EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{3, 4, 8, 9})) << s;
      EXPECT_EQ(f, flags) << s;
    }
  }
}

TEST(SheetRange, WritesQuotesAndCompactForms) {
  EXPECT_EQ(GetCellRangeString("My Sheet", "", 0, 0, 0, 0, rfAllRel, true), "'My Sheet'!A1");
  EXPECT_EQ(GetCellRangeString("1a", "2b", 0, 0, 1, 1), "'1a':'2b'!A1:B2");
  // A range from a sheet to itself is written with one name.
  EXPECT_EQ(GetCellRangeString("S", "S", 0, 0, 0, 0, rfAllRel, true), "S!A1");
  // An apostrophe inside a quoted name is doubled, which lets the parser tell it from the closing
  // quote.
  EXPECT_EQ(GetCellRangeString("It's", "", 0, 0, 0, 0, rfAllRel, true), "'It''s'!A1");
  EXPECT_EQ(GetCellRangeString("", "", 0, 0, 1, 1), "A1:B2");
}

TEST(SheetRange, ParsesQuotedAndThreeDimensionalForms) {
  std::string s1, s2;
  uint32_t r1, c1, r2, c2;
  TsRelFlags f;
  ASSERT_TRUE(ParseCellRangeString("'My Sheet'!A1:B2", s1, s2, r1, c1, r2, c2, f));
  EXPECT_EQ(s1, "My Sheet");
  EXPECT_EQ(s2, "");
  EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{0, 0, 1, 1}));

  ASSERT_TRUE(ParseCellRangeString("Sheet1:Sheet3!C4", s1, s2, r1, c1, r2, c2, f));
  EXPECT_EQ(s1, "Sheet1");
  EXPECT_EQ(s2, "Sheet3");
  EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{3, 2, NONE, NONE}));
  EXPECT_EQ(f, (TsRelFlags{rfRelRow, rfRelCol}));

  // Quotes may enclose the pair as a whole as well as each name; the builder writes the latter
  // form, as in '1a':'2b'!A1:B2.
  ASSERT_TRUE(ParseCellRangeString("'Sheet 1:Sheet 3'!A1", s1, s2, r1, c1, r2, c2, f));
  EXPECT_EQ(s1, "Sheet 1");
  EXPECT_EQ(s2, "Sheet 3");

  // An exclamation mark inside quotes belongs to the name and does not end it.
  ASSERT_TRUE(ParseCellRangeString("'x!y'!$A$1", s1, s2, r1, c1, r2, c2, f));
  EXPECT_EQ(s1, "x!y");

  ASSERT_TRUE(ParseCellRangeString("B2", s1, s2, r1, c1, r2, c2, f));
  EXPECT_EQ(s1, "");
  EXPECT_EQ(r2, NONE);

  // The faults are a missing or empty name, an unclosed quote, text after a closing quote, three
  // names, and a missing cell or second corner.
  const char* bad[] = {"!A1",      "'open!A1", "'a'b'!A1",   "S1:!A1",
                       "a:b:c!A1", "Sheet1!",  "Sheet1!A1:", "'':A!A1"};
  for (const char* s : bad) EXPECT_FALSE(ParseCellRangeString(s, s1, s2, r1, c1, r2, c2, f)) << s;
}

TEST(SheetCellString, UnquotesTheSheetName) {
  std::string sheet;
  uint32_t r, c;
  ASSERT_TRUE(ParseSheetCellString("'My Sheet'!B3", sheet, r, c));
  EXPECT_EQ(sheet, "My Sheet");
  EXPECT_EQ(r, 2u);
  EXPECT_EQ(c, 1u);
  // sheet still holds "My Sheet" from the call before, so this also shows that a text without a
  // sheet clears it.
  ASSERT_TRUE(ParseSheetCellString("C5", sheet, r, c));
  EXPECT_EQ(sheet, "");
  ASSERT_TRUE(ParseSheetCellString("Data.A1", sheet, r, c, '.'));
  EXPECT_EQ(sheet, "Data");
  // There is one output for the sheet name, so a range of sheets must be refused.
  EXPECT_FALSE(ParseSheetCellString("S1:S2!A1", sheet, r, c));
}

TEST(RowColStrings, ParseAndReject) {
  uint32_t v;
  ASSERT_TRUE(ParseCellRowString("$12", v));
  EXPECT_EQ(v, 11u);
  ASSERT_TRUE(ParseCellColString("$ab", v));
  EXPECT_EQ(v, 27u);
  // Rows are plain digits after an optional $, from 1 to 4294967295; signs are refused. Eight
  // letters Z below stand for more than 26^8, about 2*10^11, which does not fit 32 bits.
  for (const char* s : {"", "$", "0", "-1", "4294967296", "1a", "+3"})
    EXPECT_FALSE(ParseCellRowString(s, v)) << s;
  for (const char* s : {"", "$", "A1", "A-", "ZZZZZZZZ"})
    EXPECT_FALSE(ParseCellColString(s, v)) << s;
}

TEST(R1C1, WritesRelativeAndAbsoluteParts) {
  // The last two arguments are the base row and column. 4 - 5 gives R[-1], and 2 - 2 gives a bare
  // C, since an offset of 0 is left out. Absolute parts count from 1 and ignore the base: row 2,
  // column 1 is R3C2.
  EXPECT_EQ(GetCellString_R1C1(4, 2, rfAllRel, 5, 2), "R[-1]C");
  EXPECT_EQ(GetCellString_R1C1(2, 1, TsRelFlags{}, 9, 9), "R3C2");
  EXPECT_EQ(GetCellString_R1C1(5, 4, rfAllRel, 5, 2), "RC[2]");
  // The second corner uses its own marks.
  EXPECT_EQ(GetCellRangeString_R1C1(0, 0, 3, 3, TsRelFlags{rfRelRow, rfRelCol}, 0, 0), "RC:R4C4");
  EXPECT_EQ(GetCellRangeString_R1C1(1, 1, 1, 1, rfAllRel, 0, 0), "R[1]C[1]");
  EXPECT_EQ(GetCellRangeString_R1C1("S 1", "", 0, 0, 1, 1, TsRelFlags{}, 0, 0), "'S 1'!R1C1:R2C2");
}

TEST(R1C1, RoundTripsAllFlagMixes) {
  // The far base makes large negative offsets: from it, cell 0,0 is R[-1000000]C[-16000] when
  // relative.
  const uint32_t base[][2] = {{0, 0}, {10, 10}, {1000000, 16000}};
  const uint32_t cells[][4] = {{0, 0, 0, 0}, {3, 7, 20, 30}, {10, 10, 0, 0}};
  for (auto& b : base) {
    for (auto& p : cells) {
      for (uint32_t bits = 0; bits < 16; ++bits) {
        TsRelFlags flags = TsRelFlags::FromBits(bits);
        std::string s = GetCellRangeString_R1C1(p[0], p[1], p[2], p[3], flags, b[0], b[1]);
        uint32_t r1, c1, r2, c2;
        TsRelFlags f;
        // Equal corners may be written as one cell, which the range parser is not given here. Four
        // marks went in but a single cell carries two, so f is not compared in this branch.
        if (s.find(':') == std::string::npos) {
          ASSERT_TRUE(ParseCellString_R1C1(s, b[0], b[1], r1, c1, f)) << s;
          EXPECT_EQ(r1, p[0]) << s;
          EXPECT_EQ(c1, p[1]) << s;
          continue;
        }
        ASSERT_TRUE(ParseCellRangeString_R1C1(s, b[0], b[1], r1, c1, r2, c2, f)) << s;
        EXPECT_EQ((TsCellRange{r1, c1, r2, c2}), (TsCellRange{p[0], p[1], p[2], p[3]})) << s;
        EXPECT_EQ(f, flags) << s;
      }
    }
  }
}

TEST(R1C1, ParsesExamplesCaseInsensitively) {
  uint32_t r, c;
  TsRelFlags f;
  // The base is row 5, column 2, so r[-1]c is row 4, column 2. The offset is applied to the index
  // counted from 0, while the absolute R3 below becomes index 2.
  ASSERT_TRUE(ParseCellString_R1C1("r[-1]c", 5, 2, r, c, f));
  EXPECT_EQ(r, 4u);
  EXPECT_EQ(c, 2u);
  EXPECT_EQ(f, (TsRelFlags{rfRelRow, rfRelCol}));
  ASSERT_TRUE(ParseCellString_R1C1("R3C2", 5, 2, r, c, f));
  EXPECT_EQ(r, 2u);
  EXPECT_EQ(c, 1u);
  EXPECT_TRUE(f.Empty());
  ASSERT_TRUE(ParseCellString_R1C1("RC[2]", 5, 2, r, c, f));
  EXPECT_EQ(r, 5u);
  EXPECT_EQ(c, 4u);

  std::string s1, s2;
  uint32_t r2, c2;
  ASSERT_TRUE(ParseCellRangeString_R1C1("'a b'!R1C1:R2C2", 0, 0, s1, s2, r, c, r2, c2, f));
  EXPECT_EQ(s1, "a b");
  EXPECT_EQ(r2, 1u);
}

TEST(R1C1, RejectsMalformedAndOutOfRange) {
  // Seen from base row 5 and column 2, R[-6]C and RC[-3] both lead to index -1, outside the sheet.
  // R[4294967295]C would pass the 32-bit range and must not wrap round to a small row. R0C1 and
  // R1C0 fail because absolute parts count from 1, and a range is not a cell.
  const char* bad[] = {"",
                       "R",
                       "R5",
                       "C3",
                       "R0C1",
                       "R1C0",
                       "R-3C",
                       "-",
                       "R-C",
                       "RC-1",
                       "R[-1]",
                       "R[]C",
                       "R[1C",
                       "R1]C",
                       "R[[1]]C",
                       "R[1]2C",
                       "R2[1]C",
                       "R[--1]C",
                       "R[1-]C",
                       "R[-6]C",
                       "RC[-3]",
                       "R99999999999C1",
                       "R4294967296C1",
                       "R[4294967295]C",
                       "RRC",
                       "RCC",
                       "R1C1x",
                       "R1 C1",
                       "[1]RC",
                       "R1C1:R2C2"};
  for (const char* s : bad) {
    uint32_t r = 0, c = 0;
    TsRelFlags f;
    EXPECT_FALSE(ParseCellString_R1C1(s, 5, 2, r, c, f)) << s;
  }
}

// Parsers take untrusted text: random input must never crash or hang.
TEST(Parsers, SurviveRandomInput) {
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 rng(42);
  // Drawn from the characters of the syntax, the strings get deeper into the parsers than
  // arbitrary bytes would. The index below leaves out the terminating null, and a length of 0 to
  // 11 includes the empty text. Return values are ignored: the calls just have to come back.
  const char alphabet[] = "AZaz09$:!'[]-RC. \"";
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    int len = static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k) s += alphabet[rng() % (sizeof(alphabet) - 1)];
    uint32_t r1, c1, r2, c2;
    TsRelFlags f;
    std::string a, b;
    ParseCellString(s, r1, c1, f);
    ParseCellRangeString(s, r1, c1, r2, c2, f);
    ParseCellRangeString(s, a, b, r1, c1, r2, c2, f);
    ParseSheetCellString(s, a, r1, c1);
    ParseCellString_R1C1(s, 3, 3, r1, c1, f);
    ParseCellRangeString_R1C1(s, 3, 3, a, b, r1, c1, r2, c2, f);
    ParseCellRowString(s, r1);
    ParseCellColString(s, c1);
  }
}

TEST(OdsForm, WritesBracketedReferences) {
  // In this form a dot stands before the cell even without a sheet name, and brackets enclose the
  // whole reference.
  EXPECT_EQ(GetCellRangeString_ODS(0, 0, 0, 0, rfAllRel, true), "[.A1]");
  EXPECT_EQ(GetCellRangeString_ODS(0, 0, 1, 1, TsRelFlags{}), "[.$A$1:.$B$2]");
  EXPECT_EQ(GetCellRangeString_ODS("", "", 0, 0, 0, 0), "[.A1]");
  EXPECT_EQ(GetCellRangeString_ODS("S1", "S2", 0, 0, 1, 1), "[S1.A1:S2.B2]");
  EXPECT_EQ(GetCellRangeString_ODS("S1", "", 0, 0, 0, 0), "[S1.A1]");
  // When both sheets are the same, the second corner leaves out the name but keeps its dot;
  // different sheets are both written out, as two lines above.
  EXPECT_EQ(GetCellRangeString_ODS("S1", "S1", 0, 0, 1, 1), "[S1.A1:.B2]");
}

TEST(Helpers, RangeOrderAndUnquote) {
  // Rows and columns are ordered separately: rows 5 and 1 become 1 and 5, columns 4 and 2 become 2
  // and 4.
  EXPECT_EQ(Range(5, 4, 1, 2), (TsCellRange{1, 2, 5, 4}));
  int32_t a = 5, b = 2;
  EnsureOrder(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(UnquoteStr("'abc'"), "abc");
  EXPECT_EQ(UnquoteStr("\"abc\""), "abc");
  // Quotes are removed only as a matching pair. A lone quote is not its own partner, and mixed
  // quotes stay as they are.
  EXPECT_EQ(UnquoteStr("'"), "'");
  EXPECT_EQ(UnquoteStr("'abc\""), "'abc\"");
  // Unlike UnquoteStr in the cases above, this call is also checked for turning a doubled
  // apostrophe back into one.
  EXPECT_EQ(UnquoteSheetName("'It''s'"), "It's");
  EXPECT_EQ(UnquoteSheetName("Plain"), "Plain");
}

}  // namespace
}  // namespace tabulon
