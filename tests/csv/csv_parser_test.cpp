/*
 * Feeds in-memory text to the CSV parser and checks each cell it reports by zero-based row,
 * zero-based column and text. The table cases go through Parse, which sets the options, attaches
 * the stream and then collects cells until ParseNextCell returns false. The tests after the table
 * that need other setup or parser state drive the parser directly, in that same order. The
 * current-cell accessors describe the cell of the latest successful call, so each result is copied
 * before the next one.
 */
#include "csv/csv_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/streams.h"

namespace tabulon {
namespace {

struct Field {
  int64_t Row, Col;
  std::string Text;
  bool operator==(const Field&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Field;
// failures then show cells as (row,col,"text").
void PrintTo(const Field& f, std::ostream* os) {
  *os << "(" << f.Row << "," << f.Col << ",\"" << f.Text << "\")";
}

std::vector<Field> Parse(const std::string& AText, char ADelimiter = ';',
                         const std::string& ALineEnding = "\r\n", bool AIgnoreWS = false) {
  TMemoryStream stream(AText);
  // Text of up to three characters starts at 0. For "a;b;c", an unrewound read would begin at the
  // second delimiter and lose two cells.
  stream.SetPosition(3 < AText.size() ? 3 : 0);  // SetSource must rewind
  TCSVParser parser;
  parser.SetDelimiter(ADelimiter);
  parser.LineEnding = ALineEnding;
  parser.IgnoreOuterWhitespace = AIgnoreWS;
  parser.SetSource(&stream);
  std::vector<Field> out;
  while (parser.ParseNextCell())
    out.push_back({parser.CurrentRow, parser.CurrentCol, parser.CurrentCellText()});
  return out;
}

struct ParseCase {
  const char* Name;
  std::string Input;
  std::vector<Field> Expected;
};

class CsvParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParserTable, Fields) { EXPECT_EQ(Parse(GetParam().Input), GetParam().Expected); }

// The names become test names, so they must be unique and alphanumeric. In EmptyFields three
// delimiters make four cells, and the final break adds no row. The NUL case passes an explicit
// length of 5, because a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvParserTable,
    ::testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{
            "TwoRowsCRLF",
            "a;b;c\r\n1;2,5;TRUE",
            {{0, 0, "a"}, {0, 1, "b"}, {0, 2, "c"}, {1, 0, "1"}, {1, 1, "2,5"}, {1, 2, "TRUE"}}},
        ParseCase{"TrailingLineBreakAddsNoRow", "a\n", {{0, 0, "a"}}},
        ParseCase{"LoneCRAndLF", "a\rb\nc", {{0, 0, "a"}, {1, 0, "b"}, {2, 0, "c"}}},
        ParseCase{"QuotedDelimiter", "\"x;y\";z", {{0, 0, "x;y"}, {0, 1, "z"}}},
        ParseCase{"DoubledQuote", "\"say \"\"hi\"\"\"", {{0, 0, "say \"hi\""}}},
        ParseCase{"QuotedLineBreakBecomesLineEnding",
                  "\"one\ntwo\";x\r\n\"a\r\nb\"",
                  {{0, 0, "one\r\ntwo"}, {0, 1, "x"}, {1, 0, "a\r\nb"}}},
        ParseCase{"TextAfterClosingQuote", "\"ab\"cd;e", {{0, 0, "abcd"}, {0, 1, "e"}}},
        ParseCase{"UnterminatedQuoteEndsAtEof", "\"abc;d", {{0, 0, "abc;d"}}},
        ParseCase{"EmptyFields", ";a;;\n", {{0, 0, ""}, {0, 1, "a"}, {0, 2, ""}, {0, 3, ""}}},
        ParseCase{"EmptyLineGivesOneEmptyField", "a\n\nb", {{0, 0, "a"}, {1, 0, ""}, {2, 0, "b"}}},
        ParseCase{"EmptyQuotedField", "\"\";x", {{0, 0, ""}, {0, 1, "x"}}},
        ParseCase{"NulByteIsData",
                  std::string("a\0b;c", 5),
                  {{0, 0, std::string("a\0b", 3)}, {0, 1, "c"}}},
        ParseCase{"SpacesKept", " a ; b ", {{0, 0, " a "}, {0, 1, " b "}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CsvParser, MaxColCountCoversLongestLine) {
  TMemoryStream stream(std::string("a;b\nc;d;e;f\ng\n"));
  TCSVParser parser;
  parser.SetDelimiter(';');
  parser.SetSource(&stream);
  while (parser.ParseNextCell()) {
  }
  // The lines hold 2, 4 and 1 cells, so the maximum must survive the shorter last line.
  EXPECT_EQ(parser.MaxColCount, 4);
}

TEST(CsvParser, IgnoreOuterWhitespaceTrimsPlainValuesOnly) {
  EXPECT_EQ(Parse("  a \t; \" b \"  ;c", ';', "\n", true),
            (std::vector<Field>{{0, 0, "a"}, {0, 1, " b "}, {0, 2, "c"}}));
}

TEST(CsvParser, TabDelimiterIsNotEatenAsWhitespace) {
  // Trimming the tabs as whitespace would lose the empty middle cell.
  EXPECT_EQ(Parse("a\t\tb", '\t', "\n", true),
            (std::vector<Field>{{0, 0, "a"}, {0, 1, ""}, {0, 2, "b"}}));
}

TEST(CsvParser, LargeInputAcrossReadChunks) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "\"field " + std::to_string(i) + "\";" + std::to_string(i) + "\n";
  auto fields = Parse(text);
  // Fatal on mismatch, because the indexing below needs the full size. Row r, column c sits at 2r
  // + c, so 39998 is row 19999, column 0.
  ASSERT_EQ(fields.size(), 40000u);
  EXPECT_EQ(fields[39998], (Field{19999, 0, "field 19999"}));
  EXPECT_EQ(fields[39999], (Field{19999, 1, "19999"}));
}

TEST(CsvParser, CustomQuoteChar) {
  TMemoryStream stream(std::string("'a,b','it''s'"));
  TCSVParser parser;
  parser.SetQuoteChar('\'');
  parser.SetSource(&stream);
  std::vector<std::string> texts;
  while (parser.ParseNextCell()) texts.push_back(parser.CurrentCellText());
  EXPECT_EQ(texts, (std::vector<std::string>{"a,b", "it's"}));
}

// A field taken from the parser is the same whether it was a view into the
// text or assembled from doubled quotes and line breaks; taking it leaves the
// parser ready for the next field.
TEST(CsvParser, TakenFieldsMatchTheirViews) {
  const std::string text = "plain;\"quoted\";\"a\"\"b\";\"x\ny\";\"q\"tail\n";
  TCSVParser parser;
  parser.SetDelimiter(';');
  parser.LineEnding = "\n";
  parser.SetText(text);
  std::vector<std::string> taken;
  while (parser.ParseNextCell()) {
    // Copied before the take, which leaves the current view empty.
    const std::string seen(parser.CurrentCellView());
    taken.push_back(parser.TakeCurrentCellText());
    EXPECT_EQ(taken.back(), seen);
    EXPECT_TRUE(parser.CurrentCellView().empty());
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"plain", "quoted", "a\"b", "x\ny", "qtail"}));
}

}  // namespace
}  // namespace tabulon
