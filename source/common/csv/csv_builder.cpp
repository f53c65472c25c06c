/*
 * Assembles CSV text cell by cell in a memory buffer and passes it to an output stream in large
 * blocks. AppendCell adds a delimiter and quotes where needed, AppendRow ends the line, and Flush
 * empties the buffer into the current stream. Without a stream from the caller, the text collects
 * in an internal memory stream.
 */
#include "csv/csv_builder.h"

#include "core/streams.h"

namespace tabulon {

namespace {
constexpr size_t FLUSH_SIZE = 64 * 1024;
}

TCSVBuilder::TCSVBuilder() : FDefaultOutput(std::make_unique<TMemoryStream>()) {
  FOutput = FDefaultOutput.get();
}

TCSVBuilder::~TCSVBuilder() {
  try {
    Flush();
  } catch (...) {
    // A destructor must not throw; callers that care call Flush themselves.
  }
}

// Pending text goes to the old stream first. AStream is not owned and must outlive its use here,
// including the destructor's Flush.
void TCSVBuilder::SetOutput(TStream* AStream) {
  Flush();
  if (AStream == nullptr) {
    FDefaultOutput->Clear();
    FOutput = FDefaultOutput.get();
  } else {
    FOutput = AStream;
  }
}

// Drops unflushed text; what an external stream has already received stays there.
void TCSVBuilder::ResetBuilder() {
  FBuffer.clear();
  if (FOutput == FDefaultOutput.get()) FDefaultOutput->Clear();
  FNeedDelimiter = false;
}

bool TCSVBuilder::NeedsQuotes(std::string_view AValue) const {
  // Also guards front() and back(), which need a non-empty text.
  if (AValue.empty()) return false;
  if (QuoteOuterWhitespace && (IsWhitespace(AValue.front()) || IsWhitespace(AValue.back())))
    return true;
  for (char c : AValue)
    if (IsSpecialChar(c)) return true;
  return false;
}

void TCSVBuilder::AppendCell(std::string_view AValue) {
  if (FNeedDelimiter) FBuffer += GetDelimiter();
  FNeedDelimiter = true;
  if (!NeedsQuotes(AValue)) {
    FBuffer += AValue;
  } else {
    std::string value;
    if (AValue.find_first_of("\r\n") != std::string_view::npos)
      value = ChangeLineEndings(AValue, LineEnding);
    else
      value = AValue;
    const char quote = GetQuoteChar();
    FBuffer += quote;
    for (char c : value) {
      // Quotes inside are doubled: with '"', a quoted 5" becomes "5""".
      if (c == quote) FBuffer += quote;
      FBuffer += c;
    }
    FBuffer += quote;
  }
  if (FBuffer.size() >= FLUSH_SIZE) Flush();
}

void TCSVBuilder::AppendRow() {
  FBuffer += LineEnding;
  FNeedDelimiter = false;
  if (FBuffer.size() >= FLUSH_SIZE) Flush();
}

void TCSVBuilder::Flush() {
  if (FBuffer.empty() || FOutput == nullptr) return;
  // Emptied also when the write fails, so that the destructor does not try
  // again; the capacity stays for the next rows.
  try {
    FOutput->WriteBuffer(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
  } catch (...) {
    FBuffer.clear();
    throw;
  }
  FBuffer.clear();
}

}  // namespace tabulon
