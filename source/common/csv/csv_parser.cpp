/*
 * Walks one cursor, FPos, through the text and yields a field per call. Each field leaves FPos on
 * the delimiter, line break or end that stopped it, and the next ParseNextCell reads that
 * character to choose between the next column, a new row and the end. The source must be set
 * first, which also resets the position and counters.
 */
#include "csv/csv_parser.h"

#include <algorithm>

#include "core/streams.h"

namespace tabulon {

void TCSVParser::SetSource(TStream* AStream) {
  FOwnedText.clear();
  FText = {};
  if (auto* memory = dynamic_cast<TMemoryStream*>(AStream)) {
    FText = memory->Data();
  } else if (AStream != nullptr) {
    AStream->Seek(0, soBeginning);
    FOwnedText = AStream->ReadAll();
    FText = FOwnedText;
  }
  ResetParser();
}

void TCSVParser::SetText(std::string_view AText) {
  FOwnedText.clear();
  FText = AText;
  ResetParser();
}

// Column -1 makes the first call land on column 0 without consuming a delimiter, so ";a" split at
// ';' gives an empty field and then "a".
void TCSVParser::ResetParser() {
  FCellBuffer.clear();
  FCellView = {};
  FViewInBuffer = false;
  CurrentRow = 0;
  CurrentCol = -1;
  MaxColCount = 0;
  FPos = 0;
}

std::string TCSVParser::TakeCurrentCellText() {
  std::string out;
  if (FViewInBuffer)
    out = std::move(FCellBuffer);
  else
    out.assign(FCellView);
  // A moved-from string has unspecified content, so buffer and view are both reset.
  FCellBuffer.clear();
  FCellView = {};
  FViewInBuffer = false;
  return out;
}

void TCSVParser::SkipLineEnd() {
  if (!AtEnd() && FText[FPos] == '\r') ++FPos;
  if (!AtEnd() && FText[FPos] == '\n') ++FPos;
}

bool TCSVParser::ParseNextCell() {
  // Recorded before CurrentCol is reset for the next row; a line whose last column is 2 counts as
  // 3 fields.
  if (AtLineEnd() || AtEnd()) MaxColCount = std::max(MaxColCount, CurrentCol + 1);
  if (AtEnd()) return false;
  if (AtLineEnd()) {
    SkipLineEnd();
    if (AtEnd()) return false;  // a trailing line break adds no row
    CurrentCol = 0;
    ++CurrentRow;
  } else {
    ++CurrentCol;
  }
  // At column 0 a delimiter ends an empty first field, so it must stay for ParseCell.
  if (CurrentCol > 0 && !AtEnd() && FText[FPos] == GetDelimiter()) ++FPos;
  ParseCell();
  return true;
}

void TCSVParser::ParseCell() {
  FCellBuffer.clear();
  FCellView = {};
  FViewInBuffer = false;
  // Runs before the quote test, so a quote after blanks still opens a quoted field. A tab that is
  // the delimiter is kept, or empty fields would vanish.
  if (IgnoreOuterWhitespace) {
    while (!AtEnd() && IsWhitespace(FText[FPos]) && FText[FPos] != GetDelimiter()) ++FPos;
  }
  if (!AtEnd() && FText[FPos] == GetQuoteChar())
    ParseQuotedValue();
  else
    FCellView = ScanPlainValue();
}

std::string_view TCSVParser::ScanPlainValue() {
  const size_t start = FPos;
  const char delimiter = GetDelimiter();
  while (FPos < FText.size()) {
    const char c = FText[FPos];
    if (c == delimiter || c == '\r' || c == '\n') break;
    ++FPos;
  }
  // Trimming shortens the returned extent but leaves FPos at the stop character.
  size_t end = FPos;
  if (IgnoreOuterWhitespace) {
    while (end > start && IsWhitespace(FText[end - 1]) && FText[end - 1] != delimiter) --end;
  }
  return FText.substr(start, end - start);
}

void TCSVParser::ParseQuotedValue() {
  const char quote = GetQuoteChar();
  const size_t n = FText.size();
  const size_t start = ++FPos;  // after the opening quote
  size_t i = start;
  while (i < n && FText[i] != quote && FText[i] != '\r' && FText[i] != '\n') ++i;

  // The common field: its text up to the closing quote (or the end of the
  // text, for an unterminated one) needs no unescaping.
  if (i >= n || (FText[i] == quote && (i + 1 >= n || FText[i + 1] != quote))) {
    const std::string_view inner = FText.substr(start, i - start);
    // An unterminated field has i == n, so the step past the quote is capped.
    FPos = std::min(i + 1, n);
    // Text after the closing quote up to the next delimiter belongs to the field.
    const std::string_view rest = ScanPlainValue();
    if (rest.empty()) {
      FCellView = inner;
      return;
    }
    // The closing quote lies between the two pieces, so one view can't span them: "ab"cd becomes
    // abcd.
    FCellBuffer.reserve(inner.size() + rest.size());
    FCellBuffer.assign(inner).append(rest);
    FCellView = FCellBuffer;
    FViewInBuffer = true;
    return;
  }

  // Doubled quotes or line breaks: assembled in the buffer, reserved for the
  // field's extent so that a long field is not copied while it grows.
  size_t close = i;
  // Measures only. For "a""b" it reserves 4 characters for the 3 stored; a longer LineEnding may
  // still make the buffer grow.
  while (close < n) {
    if (FText[close] == quote) {
      if (close + 1 >= n || FText[close + 1] != quote) break;
      close += 2;
    } else {
      ++close;
    }
  }
  FCellBuffer.reserve(close - start);
  FCellBuffer.assign(FText.substr(start, i - start));
  FPos = i;
  while (FPos < n) {
    const char c = FText[FPos];
    if (c == '\r' || c == '\n') {
      ++FPos;
      if (c == '\r' && FPos < n && FText[FPos] == '\n') ++FPos;
      FCellBuffer += LineEnding;
    } else if (c == quote) {
      ++FPos;
      if (FPos >= n || FText[FPos] != quote) break;  // the closing quote
      FCellBuffer += quote;
      ++FPos;
    } else {
      size_t run = FPos + 1;
      while (run < n && FText[run] != quote && FText[run] != '\r' && FText[run] != '\n') ++run;
      FCellBuffer.append(FText.substr(FPos, run - FPos));
      FPos = run;
    }
  }
  FCellBuffer.append(ScanPlainValue());
  // Set after the last append, which may reallocate the buffer.
  FCellView = FCellBuffer;
  FViewInBuffer = true;
}

char GuessCSVDelimiter(std::string_view AText) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : AText) {
    // A doubled quote toggles twice and changes nothing. Line breaks inside quotes don't end the
    // first line.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\r' || c == '\n') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
    if (c == '\t') ++tabs;
  }
  // Ties favour the comma, then the tab: 2 tabs, 2 semicolons and 1 comma give a tab.
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

}  // namespace tabulon
