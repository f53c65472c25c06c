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
  ttEOF,
  // A structured reference to a table: "Table1[Qty]", "[@Qty]",
  // "Table1[[#This Row],[Qty]]" (the whole text is the token).
  ttTableRef,
  // A reference into another workbook: "[1]Sheet1!A1", "'[2]My Sheet'!A1:B2",
  // "[0]!Name"; TokenBook is the link's number, TokenSheet1 the sheet name.
  ttExternalRef,
  ttArrayOpen,    // "{"
  ttArrayClose,   // "}"
  ttArrayRowSep,  // ";" inside an array constant (or "|" where ";" separates lists)
  // ":" between computed references ("INDEX(A:A,2):B5"); inside a word
  // ("A1:B2") it belongs to the reference.
  ttColon
};

inline bool IsComparisonToken(TsTokenType AType) {
  return AType >= ttLessThan && AType <= ttLargerThanEqual;
}

// True for text that R1C1 notation reads as a reference ("R", "C", "RC",
// "R2", "C3", "R1C1", any case): no defined name or table may be called so,
// or printed formulas would read back differently.
bool LooksLikeR1C1Reference(std::string_view AText);

// The end (one past the "]") of the bracket group that starts at AStart of
// a structured reference, "'" escaping the character after it; npos when it
// is not closed.
size_t BracketGroupEnd(std::string_view AText, size_t AStart);

// Reads a number token of formula text with the given decimal separator.
bool ReadFormulaNumber(std::string_view AText, char ADecimalSeparator, double& AValue);

// What the scanner needs to know of its parser.
struct TsScannerSettings {
  char ListSeparator = ',';
  char DecimalSeparator = '.';
  bool R1C1 = false;
  // "[" always starts an OpenDocument reference; elsewhere only before "."
  // or "$" ("[.A1]"), else a structured or external reference.
  bool OpenDocument = false;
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
  // Steps over the character at the cursor when it is AChar.
  bool SkipChar(char AChar) {
    if (CurrentChar() != AChar) return false;
    ++FPos;
    return true;
  }
  // The character that separates rows of an array constant.
  char ArrayRowSeparator() const { return Settings.ListSeparator == ';' ? '|' : ';'; }

  TsScannerSettings Settings;
  std::string Token;
  TsTokenType TokenType = ttEOF;
  TsCellRange TokenCellRange;
  TsRelFlags TokenFlags;
  std::string TokenSheet1;
  std::string TokenSheet2;
  uint32_t TokenBook = 0;    // ttExternalRef
  bool TokenIsName = false;  // ttExternalRef: the part after "!" is a name
  bool SpaceBefore = false;  // blanks preceded the token (the intersection operator)
  size_t TokenStart = 0;     // the token is the source text [TokenStart, TokenEnd)
  size_t TokenEnd = 0;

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
  bool SkipBracketGroup();
  TsTokenType ClassifyExternal();
  bool AtRowRange() const;
  bool ReadLineRange();

  std::string_view FSource;
  size_t FPos = 0;
};

}  // namespace tabulon
