// Splits CSV text from a stream into fields, one call per field.
//
// A quoted field may hold delimiters, doubled quote characters (one quote)
// and line breaks (stored as the handler's LineEnding). An empty line gives
// one empty field; a line ending with a delimiter gives a last empty field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "csv/csv_handler.h"

namespace tabulon {

class TStream;

class TCSVParser : public TCSVHandler {
 public:
  TCSVParser() = default;

  // Reads from AStream (not owned) and rewinds the parser to its start.
  void SetSource(TStream* AStream);
  // Empties the buffers, positions the stream at 0 and reads the first byte.
  void ResetParser();
  // Moves to the next field; false at the end of the text. The field is then
  // in CurrentCellText at (CurrentRow, CurrentCol).
  bool ParseNextCell();

  const std::string& CurrentCellText() const { return FCellBuffer; }
  int64_t CurrentRow = 0;
  int64_t CurrentCol = -1;
  // The largest number of fields seen in one line so far.
  int64_t MaxColCount = 0;

 private:
  void NextChar();
  void FillBuffer();
  void ParseCell();
  void ParsePlainValue();
  void ParseQuotedValue();

  TStream* FSource = nullptr;
  std::vector<char> FReadBuffer;
  size_t FReadPos = 0;
  size_t FReadLen = 0;
  char FCurrentChar = '\0';
  bool FEndOfFile = true;
  bool FEndOfLine = false;
  std::string FCellBuffer;
};

// The delimiter most frequent outside quotes in the first line of the text
// (",", ";" or tab), "," when there is none.
char GuessCSVDelimiter(std::string_view AText);

}  // namespace tabulon
