// Splits CSV text into fields, one call per field.
//
// A quoted field may hold delimiters, doubled quote characters (one quote)
// and line breaks (stored as the handler's LineEnding). An empty line gives
// one empty field; a line ending with a delimiter gives a last empty field.
//
// The parser works on the whole text in memory. A field that needs no
// unescaping is a view into that text, so a huge field costs no copy until
// the caller takes it; only fields with doubled quotes, converted line breaks
// or text after the closing quote are assembled in a buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "csv/csv_handler.h"

namespace tabulon {

class TStream;

class TCSVParser : public TCSVHandler {
 public:
  TCSVParser() = default;

  // Reads from AStream (not owned) from its start. A memory stream is parsed
  // in place and must outlive the parsing; any other stream is read whole.
  void SetSource(TStream* AStream);
  // Parses AText in place; the text must outlive the parsing.
  void SetText(std::string_view AText);
  // Empties the buffer and rewinds to the start of the text.
  void ResetParser();
  // Moves to the next field; false at the end of the text. The field is then
  // in CurrentCellView at (CurrentRow, CurrentCol).
  bool ParseNextCell();

  // The current field. The view is valid until the next ParseNextCell.
  std::string_view CurrentCellView() const { return FCellView; }
  std::string CurrentCellText() const { return std::string(FCellView); }
  // The current field as a string of its own, moved out of the buffer where
  // it was assembled there; the view is empty afterwards.
  std::string TakeCurrentCellText();

  int64_t CurrentRow = 0;
  int64_t CurrentCol = -1;
  // The largest number of fields seen in one line so far.
  int64_t MaxColCount = 0;

 private:
  bool AtEnd() const { return FPos >= FText.size(); }
  bool AtLineEnd() const { return !AtEnd() && (FText[FPos] == '\r' || FText[FPos] == '\n'); }
  void SkipLineEnd();
  void ParseCell();
  // Scans a plain value from FPos; returns its extent in the text.
  std::string_view ScanPlainValue();
  void ParseQuotedValue();

  std::string FOwnedText;  // the text of a stream that is not in memory
  std::string_view FText;
  size_t FPos = 0;
  std::string_view FCellView;
  std::string FCellBuffer;
  bool FViewInBuffer = false;  // FCellView shows FCellBuffer
};

// The delimiter most frequent outside quotes in the first line of the text
// (",", ";" or tab), "," when there is none.
char GuessCSVDelimiter(std::string_view AText);

}  // namespace tabulon
