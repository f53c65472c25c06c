/*
 * Feeds cells to the CSV builder and compares the bytes it writes, covering quoting, delimiters,
 * line endings and the choice of output stream. Most checks go through a helper that appends cell
 * by cell, closes each row and flushes before reading the output. One test passes the result to
 * the parser and expects the original rows back, so both sides must agree on quoting.
 */
#include "csv/csv_builder.h"

#include <gtest/gtest.h>

#include "core/streams.h"
#include "csv/csv_parser.h"

namespace tabulon {
namespace {

std::string Build(const std::vector<std::vector<std::string>>& ARows, char ADelimiter = ';',
                  const std::string& ALineEnding = "\r\n") {
  TCSVBuilder builder;
  builder.SetDelimiter(ADelimiter);
  builder.LineEnding = ALineEnding;
  for (const auto& row : ARows) {
    for (const auto& v : row) builder.AppendCell(v);
    builder.AppendRow();
  }
  // Flush comes before the output is read, so that text still held by the builder is included.
  builder.Flush();
  return builder.DefaultOutput()->Data();
}

TEST(CsvBuilder, QuotesOnlyWhereNeeded) {
  struct Case {
    std::string Value, Written;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"in side", "in side"},
      {"a;b", "\"a;b\""},
      {"a,b", "a,b"},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\r\nlines\""},
      {"cr\ronly", "\"cr\r\nonly\""},
      {"crlf\r\nkept", "\"crlf\r\nkept\""},
  };
  // The trailing "\r\n" is the row's own ending. Line breaks inside a value are also turned into
  // the builder's line ending, so a lone "\n" or "\r" comes out as "\r\n".
  for (const auto& c : cases) EXPECT_EQ(Build({{c.Value}}), c.Written + "\r\n") << c.Value;
}

TEST(CsvBuilder, DelimitersBetweenFieldsAndRows) {
  EXPECT_EQ(Build({{"a", "", "c"}, {"", "e"}}, ',', "\n"), "a,,c\n,e\n");
}

TEST(CsvBuilder, QuoteOuterWhitespaceOff) {
  TCSVBuilder builder;
  builder.QuoteOuterWhitespace = false;
  builder.AppendCell(" x ");
  builder.Flush();
  EXPECT_EQ(builder.DefaultOutput()->Data(), " x ");
}

TEST(CsvBuilder, WritesToGivenStreamAndResets) {
  TMemoryStream out;
  TCSVBuilder builder;
  builder.SetOutput(&out);
  builder.AppendCell("a");
  builder.AppendCell("b");
  builder.Flush();
  EXPECT_EQ(out.Data(), "a,b");
  // A null output sends the builder back to its default stream, which holds only "c" because "a,b"
  // went to out.
  builder.SetOutput(nullptr);
  builder.ResetBuilder();
  builder.AppendCell("c");  // no delimiter due after the reset
  builder.Flush();
  EXPECT_EQ(builder.DefaultOutput()->Data(), "c");
}

TEST(CsvBuilder, RoundTripThroughParser) {
  const std::vector<std::vector<std::string>> rows = {{"a;b", "\"q\"", " s ", "", "x\r\ny"},
                                                      {"\"", ";", "\r\n", "last"}};
  TMemoryStream stream(Build(rows));
  TCSVParser parser;
  parser.SetDelimiter(';');
  parser.SetSource(&stream);
  std::vector<std::vector<std::string>> back;
  while (parser.ParseNextCell()) {
    // Rows arrive in ascending order, so a row number equal to back.size() means that a new row
    // has begun.
    if (parser.CurrentRow >= static_cast<int64_t>(back.size())) back.emplace_back();
    back.back().push_back(parser.CurrentCellText());
  }
  EXPECT_EQ(back, rows);
}

TEST(CsvBuilder, ChangeLineEndings) {
  // "\r\n" counts as one break, but "\n\r" as two, which is why an empty line appears before the
  // "e".
  EXPECT_EQ(ChangeLineEndings("a\r\nb\rc\nd\n\re", "\n"), "a\nb\nc\nd\n\ne");
  EXPECT_EQ(ChangeLineEndings("x\ny", "\r\n"), "x\r\ny");
}

}  // namespace
}  // namespace tabulon
