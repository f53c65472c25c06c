// What the CSV parser and builder share: the delimiter, the quote character,
// the line ending and the set of characters that force quoting.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tabulon {

class TCSVHandler {
 public:
  TCSVHandler();
  virtual ~TCSVHandler() = default;

  char GetDelimiter() const { return FDelimiter; }
  void SetDelimiter(char AValue);
  char GetQuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char AValue);

  // Line ending of written rows and of line breaks inside quoted fields.
  std::string LineEnding = "\r\n";
  // Reading: spaces and tabs around unquoted values are dropped.
  bool IgnoreOuterWhitespace = false;
  // Writing: a value beginning or ending with a space or tab is quoted.
  bool QuoteOuterWhitespace = true;
  // Kept for callers; neither the parser nor the builder consults it.
  bool EqualColCountPerRow = true;

 protected:
  // CR, LF, the delimiter and the quote character.
  bool IsSpecialChar(char c) const { return FSpecialChars[static_cast<unsigned char>(c)]; }
  static bool IsWhitespace(char c) { return c == ' ' || c == '\t'; }
  const std::string& DoubleQuote() const { return FDoubleQuote; }

 private:
  void UpdateSpecialChars();

  char FDelimiter = ',';
  char FQuoteChar = '"';
  std::string FDoubleQuote;
  std::array<bool, 256> FSpecialChars{};
};

// Replaces every CR LF, lone CR and lone LF of the text by ALineEnding.
std::string ChangeLineEndings(std::string_view AString, std::string_view ALineEnding);

}  // namespace tabulon
