// The formula scanner.
#include "formula/expression_scanner.h"

#include <cstring>

#include "formula/expression_errors.h"
#include "model/worksheet.h"
#include "utils/cell_references.h"
#include "utils/number_text.h"

namespace tabulon {

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// What may stand before the brackets of a structured reference: nothing, or
// a table's name (which never looks like an R1C1 reference).
bool IsTablePrefix(std::string_view AText) {
  if (AText.empty()) return true;
  auto nameChar = [](char c) {
    return IsAsciiLetter(c) || c == '_' || c == '\\' || c == '.' || IsDigitChar(c) ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  if (IsDigitChar(AText[0]) || AText[0] == '.') return false;
  for (char c : AText)
    if (!nameChar(c)) return false;
  return !LooksLikeR1C1Reference(AText);
}
bool IsFixedDelimiter(char c) {
  switch (c) {
    case '%':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

// Only A is folded to upper case, so B must be given in capitals.
bool SameTextAscii(std::string_view A, const char* B) {
  size_t n = std::strlen(B);
  if (A.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char a = A[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (a != B[i]) return false;
  }
  return true;
}

// Column letters beyond the model's 16384 columns are refused early, so the
// accumulator never overflows.
constexpr uint64_t kMaxODSColumnPlusOne = 65535;

[[noreturn]] void IllegalODSRange() {
  throw EExprScanner("Illegal structure of an OpenDocument cell range.");
}

}  // namespace

bool LooksLikeR1C1Reference(std::string_view AText) {
  size_t i = 0;
  auto part = [&](char ALetter) {
    if (i < AText.size() && (AText[i] == ALetter || AText[i] == ALetter + 32)) {
      ++i;
      while (i < AText.size() && IsDigit(AText[i])) ++i;
      return true;
    }
    return false;
  };
  bool r = part('R');
  bool c = part('C');
  return (r || c) && i == AText.size();
}

// "[" followed by these starts a structured reference in every notation.
// The last ":" of a word that is not inside quotes or brackets; npos when
// there is none.
static size_t LastColonOutsideQuotes(std::string_view AWord) {
  size_t result = std::string_view::npos;
  bool quoted = false;
  int depth = 0;
  for (size_t i = 0; i < AWord.size(); ++i) {
    const char c = AWord[i];
    if (c == '\'')
      quoted = !quoted;
    else if (!quoted && c == '[')
      ++depth;
    else if (!quoted && c == ']' && depth > 0)
      --depth;
    else if (!quoted && depth == 0 && c == ':')
      result = i;
  }
  return result;
}

static bool StartsTableRefEverywhere(char ANext) {
  return ANext == '@' || ANext == '[' || ANext == '#' || IsDigit(ANext);
}

bool ReadFormulaNumber(std::string_view AText, char ADecimalSeparator, double& AValue) {
  if (ADecimalSeparator == '.') return TryStrToFloat(AText, AValue);
  TFormatSettings fs;
  fs.DecimalSeparator = ADecimalSeparator;
  // The grouping character is set apart from the decimal one; with a decimal comma it becomes the
  // point.
  fs.ThousandSeparator = ADecimalSeparator == ',' ? '.' : ',';
  return TryStrToFloat(AText, AValue, fs);
}

// Restarts scanning at the first character. Settings stay as they are, and the token type reads as
// end of formula until GetToken is called.
void TsExpressionScanner::SetSource(std::string_view ASource) {
  FSource = ASource;
  FPos = 0;
  Token.clear();
  TokenType = ttEOF;
}

bool TsExpressionScanner::IsDelimiter(char AChar) const {
  return AChar == Settings.ListSeparator || IsFixedDelimiter(AChar) ||
         AChar == ArrayRowSeparator() || AChar == '~';
}

bool TsExpressionScanner::IsWordDelimiter(char AChar) const {
  return IsWhite(AChar) || IsDelimiter(AChar);
}

TsTokenType TsExpressionScanner::GetToken() {
  Token.clear();
  const size_t start = FPos;
  while (FPos < FSource.size() && IsWhite(FSource[FPos])) ++FPos;
  SpaceBefore = FPos > start;
  TokenStart = FPos;
  char c = CurrentChar();
  TsTokenType t;
  // "[@Qty]", "[[#This Row],[Qty]]", "[#Headers]": structured references
  // of the formula's own table, and "[1]Sheet1!A1", in every notation.
  const char next = CharAt(FPos + 1);
  const bool tableRef = c == '[' && StartsTableRefEverywhere(next);
  if (c == '[' && !tableRef &&
      (Settings.OpenDocument || Settings.R1C1 || next == '.' || next == '$'))
    t = DoODSReference();
  else if (c == '[' && !tableRef)
    // "[Qty]" names no table (the formula's own is "[@Qty]"), and the
    // OpenDocument notation would read it as a cell range.
    throw EExprScanner::CreateFmt("Table reference without a table name at position %d",
                                  Position());
  else if (c == '[')
    t = DoIdentifier();
  else if (FPos >= FSource.size())
    t = ttEOF;
  else if (c == '{' || c == '}' || c == ArrayRowSeparator()) {
    Token.assign(1, c);
    ++FPos;
    t = c == '{' ? ttArrayOpen : (c == '}' ? ttArrayClose : ttArrayRowSep);
  } else if (IsDelimiter(c))
    t = DoDelimiter();
  else if (c == '"')
    t = DoString();
  else if (!Settings.R1C1 && IsDigit(c) && AtRowRange())
    t = DoIdentifier();
  else if (IsDigit(c) || c == Settings.DecimalSeparator)
    t = DoNumber();
  else if (c == '#')
    t = DoError();
  else if (c == ':') {
    Token.assign(1, c);
    ++FPos;
    t = ttColon;
  } else if (IsAsciiLetter(c) || c == '$' || c == '\'' || c == '_' ||
             static_cast<unsigned char>(c) >= 0x80)
    t = DoIdentifier();
  else
    throw EExprScanner::CreateFmt("Unknown character at pos %d: \"%s\"", Position(),
                                  std::string(1, c));
  TokenType = t;
  TokenEnd = FPos;
  return t;
}

// Digits, ":", an optional "$" and digits, then the end of the word: whole
// rows such as "1:1" (no number goes on with ":").
bool TsExpressionScanner::AtRowRange() const {
  size_t i = FPos;
  while (IsDigit(CharAt(i))) ++i;
  if (CharAt(i) != ':') return false;
  ++i;
  if (CharAt(i) == '$') ++i;
  if (!IsDigit(CharAt(i))) return false;
  while (IsDigit(CharAt(i))) ++i;
  return i >= FSource.size() || IsWordDelimiter(CharAt(i));
}

TsTokenType TsExpressionScanner::DoDelimiter() {
  char c = FSource[FPos++];
  Token.assign(1, c);
  char n = CurrentChar();
  if ((c == '<' || c == '>') && (n == '=' || n == '>')) {
    Token += n;
    ++FPos;
    if (c == '>') return ttLargerThanEqual;
    return n == '>' ? ttNotEqual : ttLessThanEqual;
  }
  // Some producers write the union of references with "~".
  if (c == Settings.ListSeparator || c == '~') return ttListSep;
  switch (c) {
    case '%':
      return ttPercent;
    case '&':
      return ttConcat;
    case '(':
      return ttLeft;
    case ')':
      return ttRight;
    case '*':
      return ttMul;
    case '+':
      return ttPlus;
    case '-':
      return ttMinus;
    case '/':
      return ttDiv;
    case '<':
      return ttLessThan;
    case '=':
      return ttEqual;
    case '>':
      return ttLargerThan;
    default:
      return ttPower;  // '^'
  }
}

TsTokenType TsExpressionScanner::DoString() {
  ++FPos;  // opening quote
  for (;;) {
    if (FPos >= FSource.size()) throw EExprScanner("Unterminated string");
    char c = FSource[FPos++];
    if (c == '"') {
      // A quote ends the string unless another follows, in which case the pair adds one quote to
      // the token. The token itself holds the text without its outer quotes.
      if (CharAt(FPos) != '"') break;
      ++FPos;
    }
    Token += c;
  }
  return ttString;
}

TsTokenType TsExpressionScanner::DoNumber() {
  char prev = '\0';
  while (FPos < FSource.size()) {
    char c = FSource[FPos];
    // Right after an E a delimiter does not end the number, so 1E+5 is one token while 1+5 stops
    // at the plus. A blank after the E gets past this line too and is then refused as unexpected.
    if (IsWordDelimiter(c) && prev != 'E' && prev != 'e' && c != Settings.DecimalSeparator) break;
    bool ok = IsDigit(c) || c == Settings.DecimalSeparator ||
              ((c == 'E' || c == 'e') && !Token.empty()) ||
              ((c == '+' || c == '-') && (prev == 'E' || prev == 'e'));
    if (!ok)
      throw EExprScanner::CreateFmt("Unexpected character in number : %s", std::string(1, c));
    Token += c;
    prev = c;
    ++FPos;
  }
  double v;
  // The loop only filters characters, so a text such as 1.2.3 is collected whole and refused here.
  // The value is dropped; the token keeps the digits as text.
  if (!ReadFormulaNumber(Token, Settings.DecimalSeparator, v))
    throw EExprScanner::CreateFmt("Invalid numerical value : %s", Token);
  return ttNumber;
}

TsTokenType TsExpressionScanner::DoError() {
  static const char* const kErrorChars = "!#/0?ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
  do {
    const char c = FSource[FPos++];
    Token += c;
    // An error name ends with its "!" or "?", or is "#N/A": what follows is
    // the next token ("#REF!/A1" divides by A1).
    if (c == '!' || c == '?' || Token == "#N/A") break;
  } while (FPos < FSource.size() && std::strchr(kErrorChars, FSource[FPos]) != nullptr);
  return ttError;
}

// "[" ... "]" with nested groups; "'" makes the next character literal
// ("Table1['[Note']]"). False when the text ends first.
size_t BracketGroupEnd(std::string_view AText, size_t AStart) {
  int depth = 0;
  size_t i = AStart;
  while (i < AText.size()) {
    char c = AText[i++];
    if (c == '\'') {
      if (i < AText.size()) ++i;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

bool TsExpressionScanner::SkipBracketGroup() {
  size_t end = BracketGroupEnd(FSource, FPos);
  FPos = end == std::string_view::npos ? FSource.size() : end;
  return end != std::string_view::npos;
}

// "[n]Sheet!Ref", "'[n]Sheet name'!Ref", "[n]!Name", "[n]Sheet!Name".
TsTokenType TsExpressionScanner::ClassifyExternal() {
  std::string_view text = Token;
  std::string sheet;
  std::string_view rest;
  size_t bang = std::string_view::npos;
  if (!text.empty() && text[0] == '\'') {
    // Quoted: up to the closing quote, doubled quotes standing for one.
    size_t i = 1;
    for (; i < text.size(); ++i) {
      if (text[i] == '\'') {
        if (i + 1 < text.size() && text[i + 1] == '\'') {
          sheet += '\'';
          ++i;
          continue;
        }
        break;
      }
      sheet += text[i];
    }
    if (i + 1 >= text.size() || text[i + 1] != '!') return ttIdentifier;
    bang = i + 1;
  } else {
    bang = text.rfind('!');
    if (bang == std::string_view::npos) return ttIdentifier;
    sheet.assign(text.substr(0, bang));
  }
  rest = text.substr(bang + 1);
  // The link's number in brackets at the start of the sheet part.
  if (sheet.size() < 3 || sheet[0] != '[') return ttIdentifier;
  size_t close = sheet.find(']');
  if (close == std::string::npos || close == 1) return ttIdentifier;
  uint64_t book = 0;
  for (size_t i = 1; i < close; ++i) {
    if (!IsDigit(sheet[i])) return ttIdentifier;
    book = book * 10 + static_cast<uint64_t>(sheet[i] - '0');
    if (book > 65535) return ttIdentifier;
  }
  TokenBook = static_cast<uint32_t>(book);
  TokenSheet1 = sheet.substr(close + 1);
  TokenSheet2.clear();
  // No sheet name holds brackets.
  if (rest.empty() || TokenSheet1.find_first_of("[]") != std::string::npos) return ttIdentifier;
  std::string s1, s2;
  uint32_t r1, c1, r2, c2;
  TsRelFlags flags;
  TokenIsName = false;
  if (ParseCellRangeString(rest, s1, s2, r1, c1, r2, c2, flags) && s1.empty() &&
      r1 < MAX_SHEET_ROW_COUNT && c1 < MAX_SHEET_COL_COUNT &&
      (r2 == UNASSIGNED_ROW_COL_INDEX || (r2 < MAX_SHEET_ROW_COUNT && c2 < MAX_SHEET_COL_COUNT))) {
    if (r2 == UNASSIGNED_ROW_COL_INDEX) {
      r2 = r1;
      c2 = c1;
    }
    TokenCellRange = TsCellRange{r1, c1, r2, c2};
    TokenFlags = flags;
    return ttExternalRef;
  }
  uint32_t first, last;
  TsLineRangeKind kind = ParseLineRangeString(rest, first, last, flags);
  if (kind == lrkColumns && last < MAX_SHEET_COL_COUNT) {
    TokenCellRange = TsCellRange{0, first, MAX_SHEET_ROW_COUNT - 1, last};
    TokenFlags = flags;
    return ttExternalRef;
  }
  if (kind == lrkRows && last < MAX_SHEET_ROW_COUNT) {
    TokenCellRange = TsCellRange{first, 0, last, MAX_SHEET_COL_COUNT - 1};
    TokenFlags = flags;
    return ttExternalRef;
  }
  // Anything else after "!" is a defined name of that workbook, if it is a
  // name at all.
  if (!IsTablePrefix(rest)) return ttIdentifier;
  TokenIsName = true;
  TokenSheet2.assign(rest);
  return ttExternalRef;
}

TsTokenType TsExpressionScanner::DoIdentifier() {
  bool quoted = false;
  bool bracket = false;
  bool tableBracket = false;
  const size_t start = FPos;
  while (FPos < FSource.size()) {
    char c = FSource[FPos];
    // A table's name and its brackets; in R1C1 notation "R[1]C" is a
    // reference instead.
    if (!quoted && c == '[' && !bracket && IsTablePrefix(FSource.substr(start, FPos - start))) {
      // "[1]Sheet1!A1" names another workbook: its sheet and cell follow.
      const bool external = FPos == start && IsDigit(CharAt(FPos + 1));
      if (!SkipBracketGroup())
        throw EExprScanner::CreateFmt("Expected right square bracket at positon %d, but got %s",
                                      Position(), std::string("end of formula"));
      tableBracket = true;
      if (external) continue;
      // A table's reference ends with its brackets (else, where "," is no
      // delimiter, "T[#Headers],[A]]" would pass as one reference), or with
      // those of a second one it spans to ("T[A]:T[B]", "[@A]:[@B]").
      for (;;) {
        size_t p = FPos + 1;
        while (p < FSource.size() && FSource[p] != '[' && !IsWordDelimiter(FSource[p])) ++p;
        if (CurrentChar() != ':' || p >= FSource.size() || FSource[p] != '[' ||
            !IsTablePrefix(FSource.substr(FPos + 1, p - FPos - 1)))
          break;
        FPos = p;
        if (!SkipBracketGroup())
          throw EExprScanner::CreateFmt("Expected right square bracket at positon %d, but got %s",
                                        Position(), std::string("end of formula"));
      }
      break;
    }
    if (!quoted) {
      // "A1#": the spill operator follows the reference.
      bool ends = IsWordDelimiter(c) || c == '#';
      if (Settings.R1C1 && (c == '[' || c == ']' || (c == '-' && bracket))) ends = false;
      if (ends) break;
    }
    ++FPos;
    if (c == '\'')
      quoted = !quoted;
    else if (Settings.R1C1 && !quoted && c == '[')
      bracket = true;
    else if (Settings.R1C1 && !quoted && c == ']')
      bracket = false;
  }
  Token.assign(FSource.substr(start, FPos - start));
  // "B1:INDEX(": the reference before the range operator is a word of its
  // own, the function after it the next one.
  if (CurrentChar() == '(') {
    size_t colon = LastColonOutsideQuotes(Token);
    if (colon != std::string::npos && colon > 0) {
      FPos = start + colon;
      Token.resize(colon);
    }
  }
  // A name followed by "(" is a function name whatever it looks like.
  if (CurrentChar() == '(') return ttIdentifier;
  // Other workbooks' cells are written in A1 form in every notation.
  const bool external = (Token.size() > 2 && Token[0] == '[' && IsDigit(Token[1])) ||
                        (Token.size() > 3 && Token[0] == '\'' && Token[1] == '[');
  if (external) {
    TsTokenType t = ClassifyExternal();
    if (t == ttExternalRef) return t;
    throw EExprScanner::CreateFmt("Invalid reference to another workbook: %s", Token);
  }
  if (tableBracket) return ttTableRef;
  uint32_t r1, c1, r2, c2;
  TsRelFlags flags;
  bool isRef = Settings.R1C1
                   ? ParseCellRangeString_R1C1(Token, Settings.BaseRow, Settings.BaseCol,
                                               TokenSheet1, TokenSheet2, r1, c1, r2, c2, flags)
                   : ParseCellRangeString(Token, TokenSheet1, TokenSheet2, r1, c1, r2, c2, flags);
  // A reference beyond the sheet ("A1048577", "XFE1") is no reference, as in
  // R1C1 notation and for whole columns: it could never be calculated or
  // stored.
  auto inSheet = [](uint32_t ARow, uint32_t ACol) {
    return (ARow == UNASSIGNED_ROW_COL_INDEX || ARow < MAX_SHEET_ROW_COUNT) &&
           (ACol == UNASSIGNED_ROW_COL_INDEX || ACol < MAX_SHEET_COL_COUNT);
  };
  if (isRef && (!inSheet(r1, c1) || !inSheet(r2, c2))) isRef = false;
  if (isRef && CurrentChar() != '(') {
    TokenCellRange = TsCellRange{r1, c1, r2, c2};
    TokenFlags = flags;
    return ttSpreadsheetAddress;
  }
  if (CurrentChar() != '(' && ReadLineRange()) return ttSpreadsheetAddress;
  if (CurrentChar() != '(') {
    if (SameTextAscii(Token, "TRUE")) return ttTrue;
    if (SameTextAscii(Token, "FALSE")) return ttFalse;
  }
  return ttIdentifier;
}

// Whole columns ("A:C", "Sheet2!$B:$B", "C[1]") and whole rows ("1:1",
// "R2:R4") as a range over every row (column) of the sheet, whose row
// (column) parts are absolute so that copying never moves them.
bool TsExpressionScanner::ReadLineRange() {
  std::string_view sheetPart, cellPart;
  if (SplitSheetPart(Token, sheetPart, cellPart) &&
      !ParseSheetNames(sheetPart, TokenSheet1, TokenSheet2))
    return false;
  if (sheetPart.empty()) {
    TokenSheet1.clear();
    TokenSheet2.clear();
  }
  uint32_t first, last;
  TsRelFlags flags;
  TsLineRangeKind kind = Settings.R1C1
                             ? ParseLineRangeString_R1C1(cellPart, Settings.BaseRow,
                                                         Settings.BaseCol, first, last, flags)
                             : ParseLineRangeString(cellPart, first, last, flags);
  if (kind == lrkColumns) {
    if (first >= MAX_SHEET_COL_COUNT || last >= MAX_SHEET_COL_COUNT) return false;
    TokenCellRange = TsCellRange{0, first, MAX_SHEET_ROW_COUNT - 1, last};
  } else if (kind == lrkRows) {
    if (first >= MAX_SHEET_ROW_COUNT || last >= MAX_SHEET_ROW_COUNT) return false;
    TokenCellRange = TsCellRange{first, 0, last, MAX_SHEET_COL_COUNT - 1};
  } else {
    return false;
  }
  TokenFlags = flags;
  return true;
}

// [sheet.A1:sheet.B2], states: 0 first sheet name, 1 first column letters,
// 2 first row digits, 3 second sheet name, 4 second column letters, 5 second
// row digits.
TsTokenType TsExpressionScanner::DoODSReference() {
  TokenSheet1.clear();
  TokenSheet2.clear();
  TokenCellRange = TsCellRange{UNASSIGNED_ROW_COL_INDEX, UNASSIGNED_ROW_COL_INDEX,
                               UNASSIGNED_ROW_COL_INDEX, UNASSIGNED_ROW_COL_INDEX};
  TokenFlags = rfAllRel;
  Token += '[';
  ++FPos;
  int state = 0;
  uint64_t acc = 0;
  char prev = '[';
  bool sheetMark = false;
  std::string* sheet = &TokenSheet1;
  auto rowFromAcc = [&]() -> uint32_t {
    if (acc < 1 || acc > UINT32_MAX) IllegalODSRange();
    return static_cast<uint32_t>(acc - 1);
  };
  while (FPos < FSource.size() && FSource[FPos] != ']') {
    char c = FSource[FPos++];
    Token += c;
    bool atStart = prev == '[' || prev == ':';
    if (c == '$') {
      if (atStart)
        sheetMark = true;
      else if (state == 1)
        TokenFlags -= (prev == '.' ? rfRelCol : rfRelRow);
      else if (state == 4)
        TokenFlags -= (prev == '.' ? rfRelCol2 : rfRelRow2);
    } else if (c == '\'' && (state == 0 || state == 3) && (sheetMark || atStart)) {
      // Quoted sheet name; a doubled quote stands for one.
      for (;;) {
        if (FPos >= FSource.size()) break;
        char q = FSource[FPos++];
        Token += q;
        if (q == '\'') {
          if (CharAt(FPos) != '\'') break;
          Token += '\'';
          ++FPos;
        }
        *sheet += q;
      }
    } else if (c == '.') {
      if (state == 0)
        state = 1;
      else if (state == 3)
        state = 4;
      else
        IllegalODSRange();
      acc = 0;
    } else if (c == ':') {
      if (state != 2) IllegalODSRange();
      TokenCellRange.Row1 = rowFromAcc();
      state = 3;
      sheet = &TokenSheet2;
      sheetMark = false;
    } else if (state == 0 || state == 3) {
      *sheet += c;
    } else if (IsDigit(c)) {
      if (state == 1 || state == 4) {
        if (acc == 0) IllegalODSRange();  // a row without column letters
        (state == 1 ? TokenCellRange.Col1 : TokenCellRange.Col2) = static_cast<uint32_t>(acc - 1);
        acc = static_cast<uint64_t>(c - '0');
        ++state;
      } else {
        acc = acc * 10 + static_cast<uint64_t>(c - '0');
        if (acc > UINT32_MAX) IllegalODSRange();
      }
    } else if ((state == 1 || state == 4) && IsAsciiLetter(c)) {
      // Bijective base 26, kept one above the index so that 0 means none.
      acc = acc * 26 + static_cast<uint64_t>((c & 0xDF) - 'A' + 1);
      if (acc > kMaxODSColumnPlusOne) IllegalODSRange();
    } else {
      IllegalODSRange();
    }
    prev = c;
  }
  if (FPos >= FSource.size())
    throw EExprScanner::CreateFmt("Expected right square bracket at positon %d, but got %s",
                                  Position(), std::string("end of formula"));
  if (state == 2)
    TokenCellRange.Row1 = rowFromAcc();
  else if (state == 5)
    TokenCellRange.Row2 = rowFromAcc();
  else
    IllegalODSRange();
  // As in the other notations, nothing beyond the sheet is a reference.
  for (uint32_t row : {TokenCellRange.Row1, TokenCellRange.Row2})
    if (row != UNASSIGNED_ROW_COL_INDEX && row >= MAX_SHEET_ROW_COUNT) IllegalODSRange();
  for (uint32_t col : {TokenCellRange.Col1, TokenCellRange.Col2})
    if (col != UNASSIGNED_ROW_COL_INDEX && col >= MAX_SHEET_COL_COUNT) IllegalODSRange();
  if (TokenCellRange.Col2 == UNASSIGNED_ROW_COL_INDEX) TokenFlags -= rfRelCol2;
  if (TokenCellRange.Row2 == UNASSIGNED_ROW_COL_INDEX) TokenFlags -= rfRelRow2;
  Token += ']';
  ++FPos;
  return ttSpreadsheetAddress;
}

}  // namespace tabulon
