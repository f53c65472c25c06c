// The formula scanner: cuts formula text into tokens (numbers, strings,
// error literals, identifiers, references in A1, R1C1 and OpenDocument form,
// operators). One per parser; the token texts reuse their buffers, so
// scanning allocates nothing once they have grown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/core_types.h"

namespace tabulon {

enum TsTokenType : uint8_t {
  ttNumber,
  ttString,
  ttIdentifier,
  ttSpreadsheetAddress,
  ttPlus,
  ttMinus,
  ttMul,
  ttDiv,
  ttConcat,
  ttPercent,
  ttPower,
  ttLeft,
  ttRight,
  ttLessThan,
  ttLargerThan,
  ttEqual,
  ttNotEqual,
  ttLessThanEqual,
  ttLargerThanEqual,
  ttListSep,
  ttQuote,
  ttTrue,
  ttFalse,
  ttMissingArg,
  ttError,
  ttEOF
};

inline bool IsComparisonToken(TsTokenType AType) {
  return AType >= ttLessThan && AType <= ttLargerThanEqual;
}

// Reads a number token of formula text with the given decimal separator.
bool ReadFormulaNumber(std::string_view AText, char ADecimalSeparator, double& AValue);

// What the scanner needs to know of its parser.
struct TsScannerSettings {
  char ListSeparator = ',';
  char DecimalSeparator = '.';
  bool R1C1 = false;
  uint32_t BaseRow = 0;  // R1C1: relative parts count from this cell
  uint32_t BaseCol = 0;
};

class TsExpressionScanner {
 public:
  void SetSource(std::string_view ASource);
  std::string_view GetSource() const { return FSource; }
  // Reads the next token; raises EExprScanner on bad input.
  TsTokenType GetToken();
  // 1-based index of the current character (0 for an empty source).
  int Position() const { return FSource.empty() ? 0 : static_cast<int>(FPos) + 1; }
  // The character at the cursor; '\0' at the end.
  char CurrentChar() const { return FPos < FSource.size() ? FSource[FPos] : '\0'; }

  TsScannerSettings Settings;
  std::string Token;
  TsTokenType TokenType = ttEOF;
  TsCellRange TokenCellRange;
  TsRelFlags TokenFlags;
  std::string TokenSheet1;
  std::string TokenSheet2;

 private:
  char CharAt(size_t APos) const { return APos < FSource.size() ? FSource[APos] : '\0'; }
  bool IsWordDelimiter(char AChar) const;
  bool IsDelimiter(char AChar) const;
  TsTokenType DoDelimiter();
  TsTokenType DoString();
  TsTokenType DoNumber();
  TsTokenType DoError();
  TsTokenType DoIdentifier();
  TsTokenType DoODSReference();
  bool AtRowRange() const;
  bool ReadLineRange();

  std::string_view FSource;
  size_t FPos = 0;
};

}  // namespace tabulon
