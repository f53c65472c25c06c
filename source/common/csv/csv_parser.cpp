/*
 * Reads the stream in chunks and keeps one unconsumed character in FCurrentChar, which FEndOfLine
 * and FEndOfFile describe. ParseNextCell steps past the separator that ended the previous field,
 * then the quoted or plain reader collects the next one and stops on its separator without
 * consuming it. Until SetSource supplies a stream, ParseNextCell returns false. GuessCSVDelimiter
 * shares none of this state.
 */
#include "csv/csv_parser.h"

#include <algorithm>

#include "core/streams.h"

namespace tabulon {

namespace {
constexpr size_t READ_CHUNK = 64 * 1024;
}

void TCSVParser::SetSource(TStream* AStream) {
  FSource = AStream;
  ResetParser();
}

void TCSVParser::ResetParser() {
  FCellBuffer.clear();
  CurrentRow = 0;
  CurrentCol = -1;
  MaxColCount = 0;
  FReadPos = FReadLen = 0;
  FEndOfFile = false;
  FEndOfLine = false;
  if (FSource != nullptr) FSource->Seek(0, soBeginning);
  // Needs FEndOfFile cleared above, since NextChar no longer refills once it is set.
  NextChar();
}

void TCSVParser::FillBuffer() {
  FReadPos = FReadLen = 0;
  if (FSource == nullptr) return;
  if (FReadBuffer.size() < READ_CHUNK) FReadBuffer.resize(READ_CHUNK);
  int64_t n = FSource->Read(FReadBuffer.data(), static_cast<int64_t>(READ_CHUNK));
  FReadLen = n > 0 ? static_cast<size_t>(n) : 0;
}

void TCSVParser::NextChar() {
  if (FReadPos >= FReadLen && !FEndOfFile) FillBuffer();
  if (FReadPos < FReadLen) {
    FCurrentChar = FReadBuffer[FReadPos++];
    FEndOfLine = FCurrentChar == '\r' || FCurrentChar == '\n';
  } else {
    // A zero byte can also be data, so the loops test FEndOfFile instead.
    FCurrentChar = '\0';
    FEndOfFile = true;
    FEndOfLine = false;
  }
}

bool TCSVParser::ParseNextCell() {
  if (FEndOfLine || FEndOfFile) MaxColCount = std::max(MaxColCount, CurrentCol + 1);
  if (FEndOfFile) return false;
  if (FEndOfLine) {
    if (FCurrentChar == '\r') NextChar();
    if (!FEndOfFile && FCurrentChar == '\n') NextChar();
    // A line break that ends the text opens no further row.
    if (FEndOfFile) return false;
    CurrentCol = 0;
    ++CurrentRow;
  } else {
    ++CurrentCol;
  }
  // In column 0 a delimiter stays unread because it closes an empty first field: ",a" gives "" and
  // "a".
  if (CurrentCol > 0 && !FEndOfFile && FCurrentChar == GetDelimiter()) NextChar();
  ParseCell();
  return true;
}

void TCSVParser::ParseCell() {
  FCellBuffer.clear();
  if (IgnoreOuterWhitespace) {
    while (!FEndOfFile && IsWhitespace(FCurrentChar) && FCurrentChar != GetDelimiter()) NextChar();
  }
  if (!FEndOfFile && FCurrentChar == GetQuoteChar())
    ParseQuotedValue();
  else
    ParsePlainValue();
}

void TCSVParser::ParsePlainValue() {
  // Trimming stops here, so blanks from inside the quotes survive.
  const size_t start = FCellBuffer.size();
  const char delimiter = GetDelimiter();
  while (!FEndOfFile && !FEndOfLine && FCurrentChar != delimiter) {
    FCellBuffer += FCurrentChar;
    NextChar();
  }
  if (IgnoreOuterWhitespace) {
    size_t end = FCellBuffer.size();
    while (end > start && IsWhitespace(FCellBuffer[end - 1]) && FCellBuffer[end - 1] != delimiter)
      --end;
    FCellBuffer.resize(end);
  }
}

void TCSVParser::ParseQuotedValue() {
  const char quote = GetQuoteChar();
  NextChar();  // the opening quote
  while (!FEndOfFile) {
    const char c = FCurrentChar;
    if (c == '\r' || c == '\n') {
      NextChar();
      if (c == '\r' && !FEndOfFile && FCurrentChar == '\n') NextChar();
      FCellBuffer += LineEnding;
    } else if (c == quote) {
      NextChar();
      // A second quote means a literal one: "a""b" gives a"b.
      if (FEndOfFile || FCurrentChar != quote) break;  // closing quote
      FCellBuffer += quote;
      NextChar();
    } else {
      FCellBuffer += c;
      NextChar();
    }
  }
  // Text after the closing quote up to the next delimiter belongs to the field.
  ParsePlainValue();
}

char GuessCSVDelimiter(std::string_view AText) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : AText) {
    // A doubled quote toggles twice and leaves the state unchanged.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
    if (c == '\t') ++tabs;
  }
  // Comma wins its ties; tab wins over an equal count of semicolons: 2 tabs, 2 semicolons and 1
  // comma give tab.
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

}  // namespace tabulon
