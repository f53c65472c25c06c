/*
 * Converts between 0-based row and column indexes and their texts in A1, R1C1 and OpenDocument
 * form. The writers build each corner with CellText or R1C1Part, join the corners with ":" and,
 * for sheet-qualified A1 and R1C1 texts, pass the result through QualifyRange. The parsers work
 * from the outside in: SplitSheetPart cuts off the sheet names, ParseSheetNames reads them,
 * SplitRange separates the corners and a cell parser reads each one. Nothing is kept between
 * calls; results travel through return values and reference parameters. Writing also depends on
 * parsing, because SheetNameNeedsQuotes asks ParseCellString whether a name reads as a cell, so a
 * change to that parser changes which names get quoted.
 */
#include "utils/cell_references.h"

#include <algorithm>
#include <utility>

namespace tabulon {

namespace {

// Parsed numbers are checked against this in 64 bits before 1 is subtracted, so the largest index
// they can yield is 0xFFFFFFFE.
constexpr uint64_t kMaxIndexPlusOne = 0xFFFFFFFFull;  // largest 1-based number

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Expects an ASCII letter. Lower-case letters have higher codes than upper-case ones, so one
// comparison picks the right base: 'B' and 'b' both give 2. Values start at 1 because column
// letters have no zero digit.
int LetterValue(char c) { return (c >= 'a' ? c - 'a' : c - 'A') + 1; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

const char* AbsMark(bool ARelative) { return ARelative ? "" : "$"; }

// The text puts the column before the row although the parameters come the other way round. Each
// mark depends on its own flag, so row 2, column 1 with a relative row and an absolute column
// gives "$B3".
std::string CellText(uint32_t ARow, uint32_t ACol, bool ARelRow, bool ARelCol) {
  std::string s = AbsMark(ARelCol);
  s += GetColString(ACol);
  s += AbsMark(ARelRow);
  s += GetRowString(ARow);
  return s;
}

// One part of an R1C1 reference ("R", "R[-1]", "R3").
std::string R1C1Part(char ALetter, uint32_t AIndex, bool ARelative, uint32_t ARef) {
  std::string s(1, ALetter);
  if (ARelative) {
    // A zero offset is left out, giving a bare "R" or "C", which TR1C1Part::Resolve reads back as
    // the base index.
    if (AIndex != ARef) {
      // Both indexes are widened first because the difference of two uint32_t values can be
      // negative and need more than 32 bits. Index 2 against reference 3 gives "[-1]".
      int64_t d = static_cast<int64_t>(AIndex) - static_cast<int64_t>(ARef);
      s += "[" + std::to_string(d) + "]";
    }
  } else {
    s += std::to_string(static_cast<uint64_t>(AIndex) + 1);
  }
  return s;
}

// Moves the second corner's flags into the first corner's places, since GetCellString_R1C1 looks
// at rfRelRow and rfRelCol alone. The first corner's own flags are dropped.
TsRelFlags SecondCornerAsFirst(TsRelFlags AFlags) {
  TsRelFlags f;
  if (AFlags.Contains(rfRelRow2)) f += rfRelRow;
  if (AFlags.Contains(rfRelCol2)) f += rfRelCol;
  return f;
}

// Reads one sheet name at APos: quoted ('...' with '' for a quote) or up to
// the next ":". Returns false for an empty name or an unterminated quote.
bool ReadSheetName(std::string_view s, size_t& APos, std::string& AName, bool& AQuoted) {
  AName.clear();
  AQuoted = false;
  if (APos < s.size() && s[APos] == '\'') {
    AQuoted = true;
    size_t i = APos + 1;
    while (true) {
      if (i >= s.size()) return false;  // no closing quote
      if (s[i] == '\'') {
        // A doubled quote stands for one quote character and the name goes on, so 'a''b' yields
        // a'b. A single quote ends the name.
        if (i + 1 < s.size() && s[i + 1] == '\'') {
          AName += '\'';
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      AName += s[i++];
    }
    // APos ends just past the closing quote, whatever follows there. The caller has to check that
    // the next character is one it expects.
    APos = i;
  } else {
    size_t i = APos;
    while (i < s.size() && s[i] != ':') {
      if (s[i] == '\'') return false;  // a quote inside an unquoted name
      AName += s[i++];
    }
    // The stop is either the end of the text or a ":", which is left unread for the caller.
    APos = i;
  }
  return !AName.empty();
}

// Splits AStr at the first ":" (range separator); false when there is none.
bool SplitRange(std::string_view AStr, std::string_view& AFirst, std::string_view& ALast) {
  // Any further ":" stays in ALast, where the cell, row and column parsers reject it, so
  // "A1:B2:C3" fails there and not here.
  size_t p = AStr.find(':');
  if (p == std::string_view::npos) return false;
  AFirst = AStr.substr(0, p);
  ALast = AStr.substr(p + 1);
  return true;
}

bool LooksLikeCellReference(std::string_view s) {
  // A1 form, as far as the A1 parser accepts it ("Sheet1" is no cell: its
  // column would be beyond the last one).
  uint32_t r, c;
  if (ParseCellString(s, r, c)) return true;
  // R1C1 forms: R, R5, RC, R2C3, C, C4.
  size_t i = 0;
  // Both the R part and the C part are optional, with optional digits after each. The name matches
  // when at least one part was found and nothing is left over, so "R2C3" and "c" match while
  // "Rate" does not.
  if (i < s.size() && Upper(s[i]) == 'R') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  if (i < s.size() && Upper(s[i]) == 'C') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
  }
  if (i > 0 && i == s.size()) return true;
  // The boolean words are compared without regard to case, so "True" and "true" count as well.
  std::string u;
  for (char ch : s) u += Upper(ch);
  return u == "TRUE" || u == "FALSE";
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

std::string GetColString(uint32_t AColIndex) {
  std::string s;
  // Widened before adding 1, so the largest uint32_t index does not wrap to 0 and give an empty
  // text.
  uint64_t n = static_cast<uint64_t>(AColIndex) + 1;
  while (n > 0) {
    // Letters come out from right to left, and n - 1 is used because the digits run from 1 to 26.
    // For index 27, n is 28: the remainder 1 gives "B", n becomes 27 / 26 = 1, which gives "A",
    // and the result is "AB".
    uint64_t c = (n - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + c));
    n = (n - c) / 26;
  }
  return s;
}

std::string GetRowString(uint32_t ARowIndex) {
  return std::to_string(static_cast<uint64_t>(ARowIndex) + 1);
}

std::string GetCellString(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags) {
  return CellText(ARow, ACol, AFlags.Contains(rfRelRow), AFlags.Contains(rfRelCol));
}

std::string GetCellRangeString(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                               TsRelFlags AFlags, bool ACompact) {
  // The test compares indexes and ignores flags. When it holds, only the first corner's flags
  // decide the marks.
  if (ACompact && ARow1 == ARow2 && ACol1 == ACol2) return GetCellString(ARow1, ACol1, AFlags);
  return CellText(ARow1, ACol1, AFlags.Contains(rfRelRow), AFlags.Contains(rfRelCol)) + ":" +
         CellText(ARow2, ACol2, AFlags.Contains(rfRelRow2), AFlags.Contains(rfRelCol2));
}

std::string GetCellRangeString(const TsCellRange& ARange, TsRelFlags AFlags, bool ACompact) {
  return GetCellRangeString(ARange.Row1, ARange.Col1, ARange.Row2, ARange.Col2, AFlags, ACompact);
}

namespace {
// "S!range" or "S1:S2!range" with quoting; AMergeEqual joins equal names.
std::string QualifyRange(const std::string& ASheet1, const std::string& ASheet2,
                         const std::string& ARange, bool AMergeEqual) {
  if (ASheet1.empty() && ASheet2.empty()) return ARange;
  if (ASheet1.empty()) return QuoteSheetNameIfNeeded(ASheet2) + "!" + ARange;
  // With AMergeEqual false, two equal names are both written, as in "S1:S1!A1". With it true they
  // shrink to "S1!A1".
  if (ASheet2.empty() || (AMergeEqual && ASheet1 == ASheet2))
    return QuoteSheetNameIfNeeded(ASheet1) + "!" + ARange;
  // Each name is quoted by itself, giving 'S 1':'S 2'!A1, a form ParseSheetNames reads back as two
  // names.
  return QuoteSheetNameIfNeeded(ASheet1) + ":" + QuoteSheetNameIfNeeded(ASheet2) + "!" + ARange;
}
}  // namespace

std::string GetCellRangeString(const std::string& ASheet1, const std::string& ASheet2,
                               uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                               TsRelFlags AFlags, bool ACompact) {
  std::string range = GetCellRangeString(ARow1, ACol1, ARow2, ACol2, AFlags, ACompact);
  // ACompact has two effects: it shortens a one-cell range and it also merges two equal sheet
  // names.
  return QualifyRange(ASheet1, ASheet2, range, ACompact);
}

std::string GetCellString_R1C1(uint32_t ARow, uint32_t ACol, TsRelFlags AFlags, uint32_t ARefRow,
                               uint32_t ARefCol) {
  // The row part comes first here, unlike A1. Row 2, column 4 seen from row 3, column 2 with both
  // parts relative gives "R[-1]C[2]".
  return R1C1Part('R', ARow, AFlags.Contains(rfRelRow), ARefRow) +
         R1C1Part('C', ACol, AFlags.Contains(rfRelCol), ARefCol);
}

std::string GetCellRangeString_R1C1(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                    TsRelFlags AFlags, uint32_t ARefRow, uint32_t ARefCol) {
  std::string s1 = GetCellString_R1C1(ARow1, ACol1, AFlags, ARefRow, ARefCol);
  std::string s2 = GetCellString_R1C1(ARow2, ACol2, SecondCornerAsFirst(AFlags), ARefRow, ARefCol);
  // Comparing texts and not indexes keeps both corners when they name one cell with different
  // flags, for example "R1C1:RC".
  return s1 == s2 ? s1 : s1 + ":" + s2;
}

std::string GetCellRangeString_R1C1(const std::string& ASheet1, const std::string& ASheet2,
                                    uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                    TsRelFlags AFlags, uint32_t ARefRow, uint32_t ARefCol) {
  std::string range = GetCellRangeString_R1C1(ARow1, ACol1, ARow2, ACol2, AFlags, ARefRow, ARefCol);
  // Equal sheet names are merged unconditionally here, whereas the A1 version does so under
  // ACompact.
  return QualifyRange(ASheet1, ASheet2, range, true);
}

std::string GetCellRangeString_ODS(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                   TsRelFlags AFlags, bool ACompact) {
  std::string s1 = CellText(ARow1, ACol1, AFlags.Contains(rfRelRow), AFlags.Contains(rfRelCol));
  if (ACompact && ARow1 == ARow2 && ACol1 == ACol2) return "[." + s1 + "]";
  std::string s2 = CellText(ARow2, ACol2, AFlags.Contains(rfRelRow2), AFlags.Contains(rfRelCol2));
  return "[." + s1 + ":." + s2 + "]";
}

std::string GetCellRangeString_ODS(const std::string& ASheet1, const std::string& ASheet2,
                                   uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2,
                                   TsRelFlags AFlags) {
  std::string s1 = CellText(ARow1, ACol1, AFlags.Contains(rfRelRow), AFlags.Contains(rfRelCol));
  std::string s2 = CellText(ARow2, ACol2, AFlags.Contains(rfRelRow2), AFlags.Contains(rfRelCol2));
  if (ASheet1.empty() && ASheet2.empty())
    return s1 == s2 ? "[." + s1 + "]" : "[." + s1 + ":." + s2 + "]";
  // One name is enough: if the first is empty, the second takes its place and both corners belong
  // to that sheet.
  const std::string& sheet1 = ASheet1.empty() ? ASheet2 : ASheet1;
  // The second corner names a sheet only when it differs from the first. Otherwise it is written
  // with a bare "." as in "[Sheet1.A1:.B2]".
  if (!ASheet2.empty() && ASheet2 != sheet1)
    return "[" + sheet1 + "." + s1 + ":" + ASheet2 + "." + s2 + "]";
  return s1 == s2 ? "[" + sheet1 + "." + s1 + "]" : "[" + sheet1 + "." + s1 + ":." + s2 + "]";
}

bool SheetNameNeedsQuotes(std::string_view ASheet) {
  if (ASheet.empty()) return false;
  for (char c : ASheet)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != '_' && c != '.') return true;
  // Reading the first character relies on the empty check above.
  if (IsDigit(ASheet[0]) || ASheet[0] == '.') return true;
  // Names made of plain characters can still be ambiguous. "A1" or "RC2" would read as a cell
  // without quotes, while "Sheet1" passes because its letters exceed the column limit.
  return LooksLikeCellReference(ASheet);
}

std::string QuoteSheetNameIfNeeded(const std::string& ASheet) {
  if (!SheetNameNeedsQuotes(ASheet)) return ASheet;
  std::string s = "'";
  for (char c : ASheet) {
    if (c == '\'') s += '\'';
    s += c;
  }
  s += '\'';
  return s;
}

// Rows and columns are ordered independently, so the corners C1 and A3 become A1 and C3. Relative
// flags are not part of the result; a caller that keeps them has to match them to the new corners
// itself.
TsCellRange Range(uint32_t ARow1, uint32_t ACol1, uint32_t ARow2, uint32_t ACol2) {
  return TsCellRange{std::min(ARow1, ARow2), std::min(ACol1, ACol2), std::max(ARow1, ARow2),
                     std::max(ACol1, ACol2)};
}

void EnsureOrder(int32_t& A, int32_t& B) {
  if (A > B) std::swap(A, B);
}

void EnsureOrder(uint32_t& A, uint32_t& B) {
  if (A > B) std::swap(A, B);
}

// ---------------------------------------------------------------------------
// Parsing A1

bool ParseCellString(std::string_view AStr, uint32_t& ACellRow, uint32_t& ACellCol,
                     TsRelFlags& AFlags) {
  ACellRow = 0;
  ACellCol = 0;
  AFlags = TsRelFlags{};
  const size_t n = AStr.size();
  size_t i = 0;
  bool absCol = false;
  if (i < n && AStr[i] == '$') {
    absCol = true;
    ++i;
  }
  uint64_t col = 0;
  size_t letters = 0;
  while (i < n && IsAsciiLetter(AStr[i])) {
    // Reads the letters as base 26 with digits 1 to 26: "AA" is 1 * 26 + 1 = 27, which is index 26
    // after the final subtraction.
    col = col * 26 + static_cast<uint64_t>(LetterValue(AStr[i]));
    // Checking after every letter keeps col small, so a long run of letters ends here instead of
    // overflowing the multiplication.
    if (col >= MAX_COL_COUNT) return false;
    ++i;
    ++letters;
  }
  // At least one letter is required, and something must follow the letters. This also makes the
  // read of AStr[i] below valid.
  if (letters == 0 || i >= n) return false;
  bool absRow = false;
  if (AStr[i] == '$') {
    absRow = true;
    ++i;
  }
  // Catches a text that ends after the second "$", such as "A$".
  if (i >= n) return false;
  uint64_t row = 0;
  for (; i < n; ++i) {
    if (!IsDigit(AStr[i])) return false;
    row = row * 10 + static_cast<uint64_t>(AStr[i] - '0');
    // Since row is at most 32 bits wide before each step, multiplying by 10 fits in 64 bits and
    // overlong numbers fail instead of wrapping.
    if (row > kMaxIndexPlusOne) return false;
  }
  // Row numbers start at 1; without this check "A0" would wrap to the largest index when 1 is
  // subtracted.
  if (row == 0) return false;
  ACellRow = static_cast<uint32_t>(row - 1);
  ACellCol = static_cast<uint32_t>(col - 1);
  if (!absCol) AFlags += rfRelCol;
  if (!absRow) AFlags += rfRelRow;
  return true;
}

bool ParseCellString(std::string_view AStr, uint32_t& ACellRow, uint32_t& ACellCol) {
  TsRelFlags flags;
  return ParseCellString(AStr, ACellRow, ACellCol, flags);
}

bool ParseCellRangeString(std::string_view AStr, uint32_t& AFirstCellRow, uint32_t& AFirstCellCol,
                          uint32_t& ALastCellRow, uint32_t& ALastCellCol, TsRelFlags& AFlags) {
  AFlags = TsRelFlags{};
  std::string_view first, last;
  if (!SplitRange(AStr, first, last)) return false;
  // Each corner gets its own flag set because ParseCellString reports through rfRelRow and
  // rfRelCol for either one. The second set is then translated into rfRelRow2 and rfRelCol2, so
  // "A$1:$B2" gives rfRelCol and rfRelRow2.
  TsRelFlags f1, f2;
  if (!ParseCellString(last, ALastCellRow, ALastCellCol, f2)) return false;
  if (!ParseCellString(first, AFirstCellRow, AFirstCellCol, f1)) return false;
  AFlags = f1;
  if (f2.Contains(rfRelRow)) AFlags += rfRelRow2;
  if (f2.Contains(rfRelCol)) AFlags += rfRelCol2;
  return true;
}

bool ParseCellRangeString(std::string_view AStr, uint32_t& AFirstCellRow, uint32_t& AFirstCellCol,
                          uint32_t& ALastCellRow, uint32_t& ALastCellCol) {
  TsRelFlags flags;
  return ParseCellRangeString(AStr, AFirstCellRow, AFirstCellCol, ALastCellRow, ALastCellCol,
                              flags);
}

// The corners are stored as written, without sorting: "C3:A1" leaves Row1 greater than Row2. Range
// puts them in order where that matters.
bool ParseCellRangeString(std::string_view AStr, TsCellRange& ARange) {
  return ParseCellRangeString(AStr, ARange.Row1, ARange.Col1, ARange.Row2, ARange.Col2);
}

std::string UnquoteStr(std::string_view AValue) {
  // The length check keeps a lone quote character from being taken as both the opening and the
  // closing one.
  if (AValue.size() >= 2 && ((AValue.front() == '\'' && AValue.back() == '\'') ||
                             (AValue.front() == '"' && AValue.back() == '"')))
    return std::string(AValue.substr(1, AValue.size() - 2));
  return std::string(AValue);
}

std::string UnquoteSheetName(std::string_view AValue) {
  size_t pos = 0;
  std::string name;
  bool quoted = false;
  // The closing quote must be the last character. For 'a':'b' reading stops after the first name,
  // so the text comes back unchanged, as does an empty pair of quotes.
  if (!AValue.empty() && AValue[0] == '\'' && ReadSheetName(AValue, pos, name, quoted) &&
      pos == AValue.size())
    return name;
  return std::string(AValue);
}

bool SplitSheetPart(std::string_view AStr, std::string_view& ASheetPart,
                    std::string_view& ACellPart, char ASheetSeparator) {
  // A quote opens only at the start of a name (text start or after ":");
  // inside quotes "''" is a quote character and never closes them.
  bool inQuote = false;
  // In 'a!b'!A1 the "!" at position 2 lies inside quotes and is skipped; the split happens at
  // position 5. If a quote is left open no separator is found, and the cell parsers later reject
  // the quote character.
  for (size_t i = 0; i < AStr.size(); ++i) {
    char c = AStr[i];
    if (inQuote) {
      if (c == '\'') {
        if (i + 1 < AStr.size() && AStr[i + 1] == '\'')
          ++i;
        else
          inQuote = false;
      }
    } else if (c == '\'' && (i == 0 || AStr[i - 1] == ':')) {
      inQuote = true;
    } else if (c == ASheetSeparator) {
      // Both parts are views into the caller's text, so they are valid only as long as that text
      // is.
      ASheetPart = AStr.substr(0, i);
      ACellPart = AStr.substr(i + 1);
      return true;
    }
  }
  ASheetPart = std::string_view();
  ACellPart = AStr;
  return false;
}

bool ParseSheetNames(std::string_view ASheetPart, std::string& ASheet1, std::string& ASheet2) {
  ASheet1.clear();
  ASheet2.clear();
  size_t pos = 0;
  bool quoted1 = false, quoted2 = false;
  if (!ReadSheetName(ASheetPart, pos, ASheet1, quoted1)) return false;
  if (pos < ASheetPart.size()) {
    // Only ":" may follow the first name. This rejects text glued to a closing quote, as in 'a'b.
    if (ASheetPart[pos] != ':') return false;
    ++pos;
    if (!ReadSheetName(ASheetPart, pos, ASheet2, quoted2)) return false;
    // Anything after the second name is an error, including a third name as in "S1:S2:S3".
    if (pos != ASheetPart.size()) return false;
  } else if (quoted1) {
    // "'Sheet 1:Sheet 2'": both names inside one pair of quotes.
    size_t p = ASheet1.find(':');
    if (p != std::string::npos) {
      // The second name is copied out before ASheet1 is cut. For 'S 1:S 2' the colon is at
      // position 3, so the names become "S 1" and "S 2".
      ASheet2 = ASheet1.substr(p + 1);
      ASheet1.resize(p);
      if (ASheet1.empty() || ASheet2.empty()) return false;
    }
  }
  return true;
}

bool ParseCellRangeString(std::string_view AStr, std::string& ASheet1, std::string& ASheet2,
                          uint32_t& ARow1, uint32_t& ACol1, uint32_t& ARow2, uint32_t& ACol2,
                          TsRelFlags& AFlags) {
  ASheet1.clear();
  ASheet2.clear();
  std::string_view sheetPart, cellPart;
  // Having no separator is not an error: both names stay empty and cellPart holds the whole text.
  // With a separator the names must be valid, so "!A1" fails.
  if (SplitSheetPart(AStr, sheetPart, cellPart) && !ParseSheetNames(sheetPart, ASheet1, ASheet2))
    return false;
  // The test looks at the cell part alone, because a ":" in the sheet part, as in "S1:S2!A1", does
  // not make the cells a range.
  if (cellPart.find(':') != std::string_view::npos)
    return ParseCellRangeString(cellPart, ARow1, ACol1, ARow2, ACol2, AFlags);
  // Marks the second corner as absent, which lets callers tell "A1" from "A1:A1".
  ARow2 = UNASSIGNED_ROW_COL_INDEX;
  ACol2 = UNASSIGNED_ROW_COL_INDEX;
  return ParseCellString(cellPart, ARow1, ACol1, AFlags);
}

bool ParseSheetCellString(std::string_view AStr, std::string& ASheetName, uint32_t& ACellRow,
                          uint32_t& ACellCol, char ASheetSeparator) {
  ASheetName.clear();
  std::string_view sheetPart, cellPart;
  if (SplitSheetPart(AStr, sheetPart, cellPart, ASheetSeparator)) {
    std::string second;
    // One cell belongs to one sheet here, so a sheet span such as "S1:S2!A1" is refused.
    if (!ParseSheetNames(sheetPart, ASheetName, second) || !second.empty()) return false;
  }
  return ParseCellString(cellPart, ACellRow, ACellCol);
}

// Accepts an optional "$" but does not report it; ParseLineRangeString looks at the first
// character itself to set the flags. ARow is written only on success.
bool ParseCellRowString(std::string_view AStr, uint32_t& ARow) {
  if (!AStr.empty() && AStr[0] == '$') AStr.remove_prefix(1);
  if (AStr.empty()) return false;
  uint64_t row = 0;
  for (char c : AStr) {
    if (!IsDigit(c)) return false;
    row = row * 10 + static_cast<uint64_t>(c - '0');
    if (row > kMaxIndexPlusOne) return false;
  }
  if (row == 0) return false;
  ARow = static_cast<uint32_t>(row - 1);
  return true;
}

bool ParseCellColString(std::string_view AStr, uint32_t& ACol) {
  ACol = 0;
  if (!AStr.empty() && AStr[0] == '$') AStr.remove_prefix(1);
  if (AStr.empty()) return false;
  uint64_t col = 0;
  for (char c : AStr) {
    if (!IsAsciiLetter(c)) return false;
    col = col * 26 + static_cast<uint64_t>(LetterValue(c));
    // The limit is the 32-bit index range and not MAX_COL_COUNT, so this accepts columns that
    // ParseCellString refuses.
    if (col > kMaxIndexPlusOne) return false;
  }
  // There is at least one letter at this point, so col is 1 or more and the subtraction cannot
  // wrap.
  ACol = static_cast<uint32_t>(col - 1);
  return true;
}

// ---------------------------------------------------------------------------
// Parsing R1C1

namespace {

// State of one part ("R..." or "C...") of an R1C1 reference.
struct TR1C1Part {
  bool Bracket = false;   // "[" seen: relative offset
  bool Closed = false;    // "]" seen
  bool Negative = false;  // "-" seen (only inside brackets)
  // The number of digits read tells a bare "R" from "R0": the first means the base row, the second
  // is an invalid absolute row.
  int Digits = 0;
  // The parsers cap this at twice kMaxIndexPlusOne while reading, so it fits in int64_t when
  // Resolve applies the sign.
  uint64_t Value = 0;

  // Resolves the part against the base index; false when out of range.
  bool Resolve(uint32_t ABase, uint32_t& AIndex, bool& ARelative) const {
    if (!Bracket) {
      if (Digits == 0) {  // "R" alone: the base row
        AIndex = ABase;
        ARelative = true;
        return true;
      }
      if (Value == 0 || Value > kMaxIndexPlusOne) return false;
      AIndex = static_cast<uint32_t>(Value - 1);
      ARelative = false;
      return true;
    }
    int64_t offset = Negative ? -static_cast<int64_t>(Value) : static_cast<int64_t>(Value);
    // With base 5, "[-2]" gives 3 and "[-6]" gives -1, which fails below. The sum is made in
    // signed 64 bits so that results outside the index range show up instead of wrapping.
    int64_t idx = static_cast<int64_t>(ABase) + offset;
    // The upper bound excludes UNASSIGNED_ROW_COL_INDEX itself, so a resolved position cannot be
    // mistaken for the marker of a missing corner.
    if (idx < 0 || idx >= static_cast<int64_t>(UNASSIGNED_ROW_COL_INDEX)) return false;
    AIndex = static_cast<uint32_t>(idx);
    ARelative = true;
    return true;
  }
};

}  // namespace

bool ParseCellString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                          uint32_t& ACellRow, uint32_t& ACellCol, TsRelFlags& AFlags) {
  // The state moves from stNone to stRow to stCol and not back, so the R part must come first and
  // each part appears once. One TR1C1Part is reused for both. With base row 4, "R[-1]C3" gives row
  // 3 as relative and column 2 as absolute.
  enum { stNone, stRow, stCol } state = stNone;
  AFlags = TsRelFlags{};
  TR1C1Part part;
  bool inBracket = false;
  uint32_t row = 0, col = 0;
  bool rel = false;
  for (char ch : AStr) {
    char c = Upper(ch);
    if (c == 'R') {
      if (state != stNone) return false;
      state = stRow;
      part = TR1C1Part{};
    } else if (c == 'C') {
      if (state != stRow || inBracket) return false;
      // The row part is complete only when "C" arrives, so it is resolved here, before part is
      // reset for the column.
      if (!part.Resolve(ABaseRow, row, rel)) return false;
      if (rel) AFlags += rfRelRow;
      state = stCol;
      part = TR1C1Part{};
    } else if (c == '[') {
      // A bracket must directly follow its letter: "R3[1]" and "R[1][2]" both fail.
      if (state == stNone || inBracket || part.Bracket || part.Digits > 0) return false;
      inBracket = true;
      part.Bracket = true;
    } else if (c == ']') {
      // Requiring a digit rejects "[]" and "[-]".
      if (!inBracket || part.Digits == 0) return false;
      inBracket = false;
      part.Closed = true;
    } else if (c == '-') {
      if (!inBracket || part.Negative || part.Digits > 0) return false;
      part.Negative = true;
    } else if (IsDigit(c)) {
      // Digits after a closed bracket, as in "R[1]2", are rejected; they would otherwise extend
      // the offset.
      if (state == stNone || part.Closed) return false;
      part.Value = part.Value * 10 + static_cast<uint64_t>(c - '0');
      // A loose cap that stops the value from overflowing on long input. Resolve applies the exact
      // limits once the base and the sign are known.
      if (part.Value > 2 * kMaxIndexPlusOne) return false;
      ++part.Digits;
    } else {
      return false;
    }
  }
  // The text must end inside the column part with its bracket closed. A row alone, such as "R5",
  // is left to ParseLineRangeString_R1C1.
  if (inBracket || state != stCol) return false;
  if (!part.Resolve(ABaseCol, col, rel)) return false;
  if (rel) AFlags += rfRelCol;
  // The indexes are stored only after both parts have resolved. AFlags, by contrast, may already
  // hold the row flag when the column fails.
  ACellRow = row;
  ACellCol = col;
  return true;
}

bool ParseCellString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                          uint32_t& ACellRow, uint32_t& ACellCol) {
  TsRelFlags flags;
  return ParseCellString_R1C1(AStr, ABaseRow, ABaseCol, ACellRow, ACellCol, flags);
}

bool ParseCellRangeString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                               uint32_t& AFirstCellRow, uint32_t& AFirstCellCol,
                               uint32_t& ALastCellRow, uint32_t& ALastCellCol, TsRelFlags& AFlags) {
  AFlags = TsRelFlags{};
  std::string_view first, last;
  if (!SplitRange(AStr, first, last)) return false;
  TsRelFlags f1, f2;
  // Both corners are resolved against the same base cell, so with base row 4 "R[-1]C:R[1]C" covers
  // rows 3 to 5.
  if (!ParseCellString_R1C1(last, ABaseRow, ABaseCol, ALastCellRow, ALastCellCol, f2)) return false;
  if (!ParseCellString_R1C1(first, ABaseRow, ABaseCol, AFirstCellRow, AFirstCellCol, f1))
    return false;
  AFlags = f1;
  if (f2.Contains(rfRelRow)) AFlags += rfRelRow2;
  if (f2.Contains(rfRelCol)) AFlags += rfRelCol2;
  return true;
}

bool ParseCellRangeString_R1C1(std::string_view AStr, uint32_t ABaseRow, uint32_t ABaseCol,
                               std::string& ASheet1, std::string& ASheet2, uint32_t& ARow1,
                               uint32_t& ACol1, uint32_t& ARow2, uint32_t& ACol2,
                               TsRelFlags& AFlags) {
  ASheet1.clear();
  ASheet2.clear();
  std::string_view sheetPart, cellPart;
  if (SplitSheetPart(AStr, sheetPart, cellPart) && !ParseSheetNames(sheetPart, ASheet1, ASheet2))
    return false;
  if (cellPart.find(':') != std::string_view::npos)
    return ParseCellRangeString_R1C1(cellPart, ABaseRow, ABaseCol, ARow1, ACol1, ARow2, ACol2,
                                     AFlags);
  ARow2 = UNASSIGNED_ROW_COL_INDEX;
  ACol2 = UNASSIGNED_ROW_COL_INDEX;
  return ParseCellString_R1C1(cellPart, ABaseRow, ABaseCol, ARow1, ACol1, AFlags);
}

// ---------------------------------------------------------------------------
// Whole columns and rows

TsLineRangeKind ParseLineRangeString(std::string_view AStr, uint32_t& AFirst, uint32_t& ALast,
                                     TsRelFlags& AFlags) {
  AFlags = TsRelFlags{};
  std::string_view first, last;
  if (!SplitRange(AStr, first, last) || first.empty() || last.empty()) return lrkNone;
  // Looks past a "$" to decide between columns and rows. The size check keeps a lone "$" from
  // reading beyond the text; it then matches neither kind.
  char c1 = first[0] == '$' && first.size() > 1 ? first[1] : first[0];
  char c2 = last[0] == '$' && last.size() > 1 ? last[1] : last[0];
  if (IsAsciiLetter(c1) && IsAsciiLetter(c2)) {
    // Only the first characters were examined so far, so this does the full check. "A1:B2" starts
    // with letters on both sides but fails here on the digits and is not taken for whole columns.
    if (!ParseCellColString(first, AFirst) || !ParseCellColString(last, ALast)) return lrkNone;
    if (first[0] != '$') AFlags += rfRelCol;
    if (last[0] != '$') AFlags += rfRelCol2;
    return lrkColumns;
  }
  if (IsDigit(c1) && IsDigit(c2)) {
    if (!ParseCellRowString(first, AFirst) || !ParseCellRowString(last, ALast)) return lrkNone;
    if (first[0] != '$') AFlags += rfRelRow;
    if (last[0] != '$') AFlags += rfRelRow2;
    return lrkRows;
  }
  return lrkNone;
}

namespace {

// One R1C1 part that stands alone ("C", "C3", "C[-2]"); ALetter is 'R' or
// 'C' (either case in the text).
bool ParseR1C1Line(std::string_view AStr, char ALetter, uint32_t ABase, uint32_t& AIndex,
                   bool& ARelative) {
  if (AStr.empty() || Upper(AStr[0]) != ALetter) return false;
  TR1C1Part part;
  size_t i = 1;
  if (i < AStr.size() && AStr[i] == '[') {
    part.Bracket = true;
    ++i;
    if (i < AStr.size() && AStr[i] == '-') {
      part.Negative = true;
      ++i;
    }
  }
  for (; i < AStr.size() && IsDigit(AStr[i]); ++i) {
    part.Value = part.Value * 10 + static_cast<uint64_t>(AStr[i] - '0');
    if (part.Value > 2 * kMaxIndexPlusOne) return false;
    ++part.Digits;
  }
  if (part.Bracket) {
    // The closing bracket is checked directly, so the Closed member of the part stays unused on
    // this path.
    if (part.Digits == 0 || i >= AStr.size() || AStr[i] != ']') return false;
    ++i;
  }
  // Leftover characters fail the whole text, so "RC" is not accepted as a row.
  return i == AStr.size() && part.Resolve(ABase, AIndex, ARelative);
}

}  // namespace

TsLineRangeKind ParseLineRangeString_R1C1(std::string_view AStr, uint32_t ABaseRow,
                                          uint32_t ABaseCol, uint32_t& AFirst, uint32_t& ALast,
                                          TsRelFlags& AFlags) {
  AFlags = TsRelFlags{};
  // Without a ":" both ends are the same text, so "C3" gives the single column 2 as first and
  // last.
  std::string_view first = AStr, last = AStr;
  if (AStr.find(':') != std::string_view::npos && !SplitRange(AStr, first, last)) return lrkNone;
  if (first.empty()) return lrkNone;
  // Text starting with anything but C is tried as a row, and ParseR1C1Line rejects it if the
  // letter is not R. Both ends must carry the same letter, so "C1:R2" fails.
  const bool columns = Upper(first[0]) == 'C';
  const char letter = columns ? 'C' : 'R';
  const uint32_t base = columns ? ABaseCol : ABaseRow;
  bool rel1 = false, rel2 = false;
  if (!ParseR1C1Line(first, letter, base, AFirst, rel1) ||
      !ParseR1C1Line(last, letter, base, ALast, rel2))
    return lrkNone;
  if (rel1) AFlags += columns ? rfRelCol : rfRelRow;
  if (rel2) AFlags += columns ? rfRelCol2 : rfRelRow2;
  return columns ? lrkColumns : lrkRows;
}

std::string GetColRangeString(uint32_t ACol1, uint32_t ACol2, TsRelFlags AFlags) {
  // Both ends are written even when equal, giving "A:A", because ParseLineRangeString needs the
  // ":".
  return std::string(AbsMark(AFlags.Contains(rfRelCol))) + GetColString(ACol1) + ":" +
         AbsMark(AFlags.Contains(rfRelCol2)) + GetColString(ACol2);
}

std::string GetRowRangeString(uint32_t ARow1, uint32_t ARow2, TsRelFlags AFlags) {
  return std::string(AbsMark(AFlags.Contains(rfRelRow))) + GetRowString(ARow1) + ":" +
         AbsMark(AFlags.Contains(rfRelRow2)) + GetRowString(ARow2);
}

std::string GetColRangeString_R1C1(uint32_t ACol1, uint32_t ACol2, TsRelFlags AFlags,
                                   uint32_t ARefCol) {
  std::string s1 = R1C1Part('C', ACol1, AFlags.Contains(rfRelCol), ARefCol);
  std::string s2 = R1C1Part('C', ACol2, AFlags.Contains(rfRelCol2), ARefCol);
  // Equal ends shrink to one text such as "C[2]", which ParseLineRangeString_R1C1 reads as a
  // single column.
  return s1 == s2 ? s1 : s1 + ":" + s2;
}

std::string GetRowRangeString_R1C1(uint32_t ARow1, uint32_t ARow2, TsRelFlags AFlags,
                                   uint32_t ARefRow) {
  // Each end takes its own flag but the same reference row. Rows 1 and 3 with reference 2, both
  // relative, give "R[-1]:R[1]".
  std::string s1 = R1C1Part('R', ARow1, AFlags.Contains(rfRelRow), ARefRow);
  std::string s2 = R1C1Part('R', ARow2, AFlags.Contains(rfRelRow2), ARefRow);
  return s1 == s2 ? s1 : s1 + ":" + s2;
}

}  // namespace tabulon
