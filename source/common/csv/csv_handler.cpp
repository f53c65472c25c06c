/*
 * Keeps a lookup table of special characters in step with the current delimiter and quote, and
 * rewrites mixed line breaks to one form.
 */
#include "csv/csv_handler.h"

namespace tabulon {

TCSVHandler::TCSVHandler() { UpdateSpecialChars(); }

void TCSVHandler::SetDelimiter(char AValue) {
  FDelimiter = AValue;
  UpdateSpecialChars();
}

void TCSVHandler::SetQuoteChar(char AValue) {
  FQuoteChar = AValue;
  UpdateSpecialChars();
}

void TCSVHandler::UpdateSpecialChars() {
  // Cleared first, so that a replaced delimiter or quote no longer counts as special.
  FSpecialChars.fill(false);
  FSpecialChars[static_cast<unsigned char>('\r')] = true;
  FSpecialChars[static_cast<unsigned char>('\n')] = true;
  // Without the cast, a byte above 0x7F could become a negative index.
  FSpecialChars[static_cast<unsigned char>(FDelimiter)] = true;
  FSpecialChars[static_cast<unsigned char>(FQuoteChar)] = true;
  FDoubleQuote = std::string(2, FQuoteChar);
}

std::string ChangeLineEndings(std::string_view AString, std::string_view ALineEnding) {
  std::string out;
  out.reserve(AString.size());
  for (size_t i = 0; i < AString.size(); ++i) {
    char c = AString[i];
    if (c == '\r') {
      // CR LF yields one ending, but LF CR yields two.
      if (i + 1 < AString.size() && AString[i + 1] == '\n') ++i;
      out += ALineEnding;
    } else if (c == '\n') {
      out += ALineEnding;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tabulon
