// Text functions beyond the original set: searching (FIND, SEARCH),
// joining (CONCAT, TEXTJOIN), cleaning and casing (PROPER, CLEAN), numbers
// as text and back (DOLLAR, FIXED, NUMBERVALUE, VALUETOTEXT, ARRAYTOTEXT),
// code points (UNICHAR, UNICODE), splitting (TEXTBEFORE, TEXTAFTER,
// TEXTSPLIT) and the type probes T and N.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// The default covers both an omitted argument and one written but left empty, unlike CountArg in
// the older text functions, where the empty one counts as 0.
bool OptNumber(const TsExprParameterArray& Args, size_t AIndex, double ADefault, double& AValue,
               TsErrorValue& AError) {
  AValue = ADefault;
  return IsMissing(Args, AIndex) || ArgNumber(Args[AIndex], AValue, AError);
}

// Only a missing argument takes the default. A text that is given but empty stays empty, which is
// why fpsNUMBERVALUE still has to test its separators.
bool OptText(const TsExprParameterArray& Args, size_t AIndex, const std::string& ADefault,
             std::string& AValue, TsErrorValue& AError) {
  AValue = ADefault;
  return IsMissing(Args, AIndex) || ArgText(Args[AIndex], AValue, AError);
}

// The limit counts characters, so it is checked on the code points before they are encoded to
// UTF-8.
TsExpressionResult LongText(const std::u32string& AText) {
  if (AText.size() > MAX_TEXT_LENGTH) return ErrorResult(errWrongType);
  return StringResult(FromCodePoints(AText));
}

// FIND and SEARCH: the 1-based position of the text at or after start.
void Locate(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ASearch) {
  std::string what, within;
  double start;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], what, err) || !ArgText(Args[1], within, err) ||
      !OptNumber(Args, 2, 1, start, err)) {
    Result = ErrorResult(err);
    return;
  }
  const std::u32string text = ToCodePoints(within);
  // Truncated before the range test, so a start of 1.9 searches from 1 and 0.9 is refused.
  start = std::trunc(start);
  // The start lies within the text (an empty text has its start at 1).
  if (start < 1 || start > static_cast<double>(std::max<size_t>(text.size(), 1))) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const size_t from = static_cast<size_t>(start) - 1;
  if (!ASearch) {
    const std::u32string w = ToCodePoints(what);
    // An empty search text is found at from itself, so FIND answers with the start position, the
    // same answer SEARCH gives through its own branch below.
    const size_t p = text.find(w, from);
    Result = p == std::u32string::npos ? ErrorResult(errWrongType)
                                       : IntegerResult(static_cast<int64_t>(p) + 1);
    return;
  }
  // This needs its own branch because the loop below does not run at all for an empty text, where
  // the answer must be 1.
  if (what.empty()) {
    Result = IntegerResult(static_cast<int64_t>(from) + 1);
    return;
  }
  // Case-insensitive with wildcards: the first place where the pattern
  // matches the start of the rest.
  const TsTextPattern pattern(what + "*");
  // Matches tests whole texts, so the "*" added to the pattern absorbs whatever follows the hit.
  // SEARCH("b?d", "abcd") fails on "abcd", then matches "bcd" at i = 1 and gives 2. Each step
  // encodes the rest of the text anew, so the cost grows with the square of its length.
  for (size_t i = from; i < text.size(); ++i)
    if (pattern.Matches(FromCodePoints(text.substr(i)))) {
      Result = IntegerResult(static_cast<int64_t>(i) + 1);
      return;
    }
  Result = ErrorResult(errWrongType);
}

// The texts of every value of the arguments, in order (blocks row by row,
// blanks as empty texts).
bool AllTexts(const TsExprParameterArray& Args, size_t AFirst, std::vector<std::string>& ATexts,
              TsErrorValue& AError) {
  for (size_t i = AFirst; i < Args.size(); ++i) {
    const TsExpressionResult& a = Args[i];
    if (IsReference(a) || a.ResultType == rtArray) {
      const TsValueMatrix m(a);
      if (m.Error() != errOK) {
        AError = m.Error();
        return false;
      }
      bool ok = true;
      // Only existing cells: blanks between them add nothing but empty
      // texts, which TEXTJOIN without ignoring them must see.
      uint64_t next = 0;
      // Held in 64 bits so that the row times column product below cannot overflow on large
      // blocks.
      const uint64_t cols = m.Cols();
      m.ForEach([&](uint32_t r, uint32_t c, const TsArgValue& v) {
        // The next variable counts the texts this block has added so far, and pos is the cell's
        // place row by row. In a row of three with the middle cell missing, the third cell has pos
        // 2 while next is 1, so one empty text goes in first.
        const uint64_t pos = r * cols + c;
        for (; next < pos; ++next) ATexts.emplace_back();
        ++next;
        std::string t;
        if (!ValueToText(v, t, AError)) {
          // Returning false only ends the walk. The ok flag carries the failure out of the lambda,
          // with AError already set by ValueToText.
          ok = false;
          return false;
        }
        ATexts.push_back(std::move(t));
        return true;
      });
      if (!ok) return false;
      // Blanks after the last existing cell are added only for blocks under 100000 cells, so that
      // a reference to whole columns does not produce a huge list of empty texts.
      if (m.Size() < 100000)
        for (; next < m.Size(); ++next) ATexts.emplace_back();
      continue;
    }
    // An argument left empty still takes a place, so TEXTJOIN(",", FALSE, "a", , "b") gives
    // "a,,b".
    if (a.ResultType == rtMissingArg) {
      ATexts.emplace_back();
      continue;
    }
    std::string t;
    if (!ArgText(a, t, AError)) return false;
    ATexts.push_back(std::move(t));
  }
  return true;
}

// "1,234.57" style: the number rounded to ADecimals with or without group
// separators.
std::string FixedText(double AValue, int ADecimals, bool AGroups, const std::string& APrefix,
                      bool AParentheses) {
  // Rounding comes first because the sign below is taken from the rounded number: -0.001 at two
  // decimals becomes zero and shows no minus or parentheses.
  const double rounded = RoundToDigits(AValue, ADecimals, rdNearest);
  std::string code = std::string(AGroups ? "#,##0" : "0");
  // Zero or negative ADecimals add no decimal part to the code; they take effect only in the
  // rounding above.
  if (ADecimals > 0) code += "." + std::string(static_cast<size_t>(std::min(ADecimals, 127)), '0');
  std::string text;
  // The number is formatted without its sign, so that the sign ends up outside the prefix: -5 with
  // "$", two decimals and parentheses gives "($5.00)".
  FormatWithCode(std::fabs(rounded), code, text);
  text = APrefix + text;
  if (rounded < 0) text = AParentheses ? "(" + text + ")" : "-" + text;
  return text;
}

// A text's pieces between delimiters; AFold compares without regard to case.
struct TsSplitter {
  // Empty entries may be present. Find skips them, while Around looks for them and treats them
  // separately.
  std::vector<std::u32string> Delimiters;
  bool Fold = false;
  // The first delimiter at or after APos: its position and length.
  bool Find(const std::u32string& AText, size_t APos, size_t& AAt, size_t& ALength) const {
    // ALength is set only together with a hit, so callers may read it only after Find returned
    // true.
    AAt = std::u32string::npos;
    for (const std::u32string& d : Delimiters) {
      if (d.empty()) continue;
      const size_t p = Fold ? FoldedFind(AText, d, APos) : AText.find(d, APos);
      // The earliest hit among the delimiters wins, and on a tie the one listed first, not the
      // longest. With "-" listed before "--", "a--b" is cut after a single dash.
      if (p != std::u32string::npos && (AAt == std::u32string::npos || p < AAt)) {
        AAt = p;
        ALength = d.size();
      }
    }
    return AAt != std::u32string::npos;
  }
  static size_t FoldedFind(const std::u32string& AText, const std::u32string& AWhat, size_t APos) {
    // Folding maps one code point to one code point, so a match has the length of the delimiter,
    // and Find can report d.size() for folded hits too. The bound is written as a sum because
    // subtracting could wrap when the delimiter is longer than the text.
    for (size_t i = APos; i + AWhat.size() <= AText.size(); ++i) {
      size_t k = 0;
      while (k < AWhat.size() &&
             u_foldCase(static_cast<UChar32>(AText[i + k]), U_FOLD_CASE_DEFAULT) ==
                 u_foldCase(static_cast<UChar32>(AWhat[k]), U_FOLD_CASE_DEFAULT))
        ++k;
      if (k == AWhat.size()) return i;
    }
    return std::u32string::npos;
  }
};

// A missing argument succeeds and adds nothing, so fpsTEXTSPLIT can split by rows alone. Arrays
// and ranges of several cells give one delimiter per value, a single value gives one. The first
// value that is an error ends the reading with that error.
bool Delimiters(const TsExpressionResult& AArg, std::vector<std::u32string>& AOut,
                TsErrorValue& AError) {
  if (AArg.ResultType == rtMissingArg) return true;
  const TsValueMatrix m(AArg);
  if (m.Size() > 1 || AArg.ResultType == rtArray) {
    for (const TsArgValue& v : m.Values()) {
      std::string t;
      if (!ValueToText(v, t, AError)) return false;
      AOut.push_back(ToCodePoints(t));
    }
    return true;
  }
  std::string t;
  if (!ArgText(AArg, t, AError)) return false;
  AOut.push_back(ToCodePoints(t));
  return true;
}

// TEXTBEFORE and TEXTAFTER(text, delimiter, [instance], [match mode],
// [match end], [if not found]).
void Around(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ABefore) {
  std::string s;
  double instance, mode, matchEnd;
  TsErrorValue err = errOK;
  TsSplitter split;
  if (!ArgText(Args[0], s, err) || !Delimiters(Args[1], split.Delimiters, err) ||
      !OptNumber(Args, 2, 1, instance, err) || !OptNumber(Args, 3, 0, mode, err) ||
      !OptNumber(Args, 4, 0, matchEnd, err)) {
    Result = ErrorResult(err);
    return;
  }
  // A nonzero match mode ignores case; the value itself is not checked further.
  split.Fold = mode != 0;
  const std::u32string text = ToCodePoints(s);
  instance = std::trunc(instance);
  // A text of n characters has at most n delimiter places, plus one from match end, so a larger
  // instance is #VALUE! at once and does not get the "if not found" value. Instance 0 names no
  // place, and the indexing below relies on it being gone.
  if (instance == 0 || std::fabs(instance) > static_cast<double>(text.size()) + 1) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // Every delimiter place; with match end the text's end (or start) counts
  // as one more.
  std::vector<std::pair<size_t, size_t>> places;
  bool empty = false;
  for (const auto& d : split.Delimiters) empty = empty || d.empty();
  if (empty) {
    // An empty delimiter matches once, at the start when counting forward and at the end when
    // counting backward. With instance 1 TEXTBEFORE gives "" and TEXTAFTER the whole text; with -1
    // it is the other way round.
    places.emplace_back(instance > 0 ? 0 : text.size(), 0);
  } else {
    size_t at, len, pos = 0;
    // Find skips empty delimiters, so len is at least 1 and pos moves on in each round.
    while (pos <= text.size() && split.Find(text, pos, at, len)) {
      places.emplace_back(at, len);
      pos = at + len;
    }
  }
  // The extra place must be the last one reached in the counting direction: at the end for a
  // positive instance, in front for a negative one. TEXTBEFORE("abc", "-", 1, 0, 1) finds only the
  // place at 3 and gives "abc".
  if (matchEnd != 0 && !empty) {
    if (instance > 0)
      places.emplace_back(text.size(), 0);
    else
      places.insert(places.begin(), {0, 0});
  }
  const size_t n = places.size();
  const double k = std::fabs(instance);
  if (k > static_cast<double>(n)) {
    // The "if not found" argument is handed back as it is, without conversion to text.
    Result = IsMissing(Args, 5) ? ErrorResult(errArgError) : Args[5];
    return;
  }
  // Negative instances count from the back. In "a-b-c" the places are (1,1) and (3,1); instance -1
  // takes index 2 - 1 = 1, so TEXTBEFORE gives "a-b" and TEXTAFTER gives "c".
  const auto& [at, len] =
      instance > 0 ? places[static_cast<size_t>(k) - 1] : places[n - static_cast<size_t>(k)];
  Result = LongText(ABefore ? text.substr(0, at) : text.substr(at + len));
}

}  // namespace

void fpsFIND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Locate(Result, Args, false);
}

void fpsSEARCH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Locate(Result, Args, true);
}

void fpsCONCAT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<std::string> texts;
  TsErrorValue err = errOK;
  if (!AllTexts(Args, 0, texts, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::string out;
  for (const std::string& t : texts) {
    out += t;
    // More than four bytes for each allowed character is too long for certain, so joining can stop
    // and LongText reports #VALUE!.
    if (out.size() > MAX_TEXT_LENGTH * 4) break;
  }
  Result = LongText(ToCodePoints(out));
}

// TEXTJOIN(delimiter, ignore empty, text, ...).
void fpsTEXTJOIN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string delim;
  bool ignore = true;
  std::vector<std::string> texts;
  TsErrorValue err = errOK;
  // A second argument left empty reads as FALSE, not as the initial value of ignore, so empty
  // texts are then kept.
  if (!ArgText(Args[0], delim, err) || !ValueToBoolean(ScalarValue(Args[1]), ignore, err) ||
      !AllTexts(Args, 2, texts, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::string out;
  bool first = true;
  for (const std::string& t : texts) {
    if (ignore && t.empty()) continue;
    // A flag is used rather than a test for an empty out, because a leading empty text that is
    // kept still needs its delimiter: "" and "a" joined by "," give ",a".
    if (!first) out += delim;
    out += t;
    first = false;
    if (out.size() > MAX_TEXT_LENGTH * 4) break;
  }
  Result = LongText(ToCodePoints(out));
}

// PROPER: a letter after a letter is lower case, any other upper case.
void fpsPROPER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], s, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::u32string t = ToCodePoints(s);
  bool afterLetter = false;
  // Digits and punctuation end a word as spaces do, so "it's 2nd" becomes "It'S 2Nd". The case
  // mapping goes code point by code point, so the length does not change.
  for (char32_t& c : t) {
    const UChar32 u = static_cast<UChar32>(c);
    const bool letter = u_isalpha(u);
    c = static_cast<char32_t>(letter ? (afterLetter ? u_tolower(u) : u_toupper(u)) : u);
    afterLetter = letter;
  }
  Result = StringResult(FromCodePoints(t));
}

// CLEAN: without the control characters 0..31.
void fpsCLEAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], s, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::string out;
  // The cast matters where char is signed: bytes of multi-byte characters would be negative there
  // and be dropped with the controls.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 32) out += c;
  Result = StringResult(out);
}

namespace {

// DOLLAR and USDOLLAR: the number rounded and shown with a currency symbol,
// negatives in parentheses.
void CurrencyText(TsExpressionResult& Result, const TsExprParameterArray& Args,
                  const std::string& ASymbol) {
  double x, d;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], x, err) || !OptNumber(Args, 1, 2, d, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Truncated before the test, so 127.9 still counts as 127 decimals. The limit of 127 is the one
  // FixedText uses for its code.
  d = std::trunc(d);
  if (d > 127) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = StringResult(FixedText(x, static_cast<int>(d), true, ASymbol, true));
}

}  // namespace

// DOLLAR(number, [decimals]): in the workbook's currency.
void fpsDOLLAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string symbol = FormulaSettings().CurrencyString;
  // A workbook without a currency string falls back to the dollar sign.
  if (symbol.empty()) symbol = "$";
  CurrencyText(Result, Args, symbol);
}

// USDOLLAR(number, [decimals]): always in dollars.
void fpsUSDOLLAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  CurrencyText(Result, Args, "$");
}

// FIXED(number, [decimals], [no commas]).
void fpsFIXED(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x, d;
  bool plain = false;
  TsErrorValue err = errOK;
  // The third argument switches the group separators off, hence the negation in the call below. A
  // missing one leaves plain false and keeps them: FIXED(-1234.567, 1) gives "-1,234.6".
  if (!ArgNumber(Args[0], x, err) || !OptNumber(Args, 1, 2, d, err) ||
      (!IsMissing(Args, 2) && !ValueToBoolean(ScalarValue(Args[2]), plain, err))) {
    Result = ErrorResult(err);
    return;
  }
  d = std::trunc(d);
  if (d > 127) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = StringResult(FixedText(x, static_cast<int>(d), !plain, "", false));
}

// NUMBERVALUE(text, [decimal separator], [group separator]): spaces and
// group separators are dropped, each trailing % divides by 100.
void fpsNUMBERVALUE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s, dec, group;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], s, err) || !OptText(Args, 1, ".", dec, err) ||
      !OptText(Args, 2, ",", group, err)) {
    Result = ErrorResult(err);
    return;
  }
  // An empty decimal separator is refused here, before its first element is taken below.
  if (dec.empty()) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // With an empty group separator g becomes the null character, which stands for none.
  const char d = dec[0], g = group.empty() ? '\0' : group[0];
  if (d == g) {
    Result = ErrorResult(errWrongType);
    return;
  }
  std::string plain;
  int percents = 0;
  bool seenDec = false;
  for (char c : s) {
    // White space is dropped before any other test, so it may stand anywhere, even behind a
    // percent sign, and "1 234" reads as 1234.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '%') {
      ++percents;
      continue;
    }
    // Percent signs may only trail: once one was seen, anything but white space and further
    // percent signs is #VALUE!, as in "5%0".
    if (percents > 0) {
      Result = ErrorResult(errWrongType);
      return;
    }
    if (c == d) {
      if (seenDec) {
        Result = ErrorResult(errWrongType);
        return;
      }
      seenDec = true;
      // Whatever separator the caller named, the number is rebuilt with a point for TextToNumber.
      plain += '.';
    } else if (c == g) {
      // Group separators are dropped wherever they stand before the decimal separator, without a
      // check of the group size, so "1,2,3" reads as 123. Behind it they are an error.
      if (seenDec) {
        Result = ErrorResult(errWrongType);
        return;
      }
    } else {
      plain += c;
    }
  }
  // A text that is empty, or holds nothing but white space, percent signs and group separators,
  // gives 0.
  if (plain.empty()) {
    Result = FloatResult(0);
    return;
  }
  double v;
  // TextToNumber also accepts amounts and times such as "$1.50" and "12:30", so texts holding a
  // dollar sign, an opening parenthesis, a colon or a slash are refused even when they read as a
  // number.
  if (!TextToNumber(plain, v) || plain.find_first_of("$(:/") != std::string::npos) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // Each sign divides once more: "50%%" is 50 / 100^2 = 0.005.
  Result = FloatResult(v / std::pow(100.0, percents));
}

void fpsUNICHAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double n;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], n, err)) {
    Result = ErrorResult(err);
    return;
  }
  n = std::trunc(n);
  // 0x10FFFF is the last code point of Unicode. The surrogates 0xD800 to 0xDFFF are no characters
  // and have no UTF-8 form, so they are refused as well.
  if (n < 1 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = StringResult(FromCodePoints(std::u32string(1, static_cast<char32_t>(n))));
}

void fpsUNICODE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  TsErrorValue err = errOK;
  if (!ArgText(Args[0], s, err)) {
    Result = ErrorResult(err);
    return;
  }
  const std::u32string t = ToCodePoints(s);
  // Only the first code point counts, and it is given whole even above 0xFFFF.
  Result = t.empty() ? ErrorResult(errWrongType) : IntegerResult(static_cast<int64_t>(t[0]));
}

void fpsTEXTBEFORE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Around(Result, Args, true);
}

void fpsTEXTAFTER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Around(Result, Args, false);
}

// TEXTSPLIT(text, column delimiter, [row delimiter], [ignore empty],
// [match mode], [pad with]).
void fpsTEXTSPLIT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  bool ignore = false;
  double mode;
  TsErrorValue err = errOK;
  TsSplitter cols, rows;
  if (!ArgText(Args[0], s, err) || !Delimiters(Args[1], cols.Delimiters, err) ||
      (!IsMissing(Args, 2) && !Delimiters(Args[2], rows.Delimiters, err)) ||
      (!IsMissing(Args, 3) && !ValueToBoolean(ScalarValue(Args[3]), ignore, err)) ||
      !OptNumber(Args, 4, 0, mode, err)) {
    Result = ErrorResult(err);
    return;
  }
  // One match mode serves both directions, so rows and columns fold case alike.
  cols.Fold = rows.Fold = mode != 0;
  // Cuts a text at each delimiter. The rest after the last one is a piece too, even when empty, so
  // "a,b," gives "a", "b" and "". Empty pieces are dropped only when the caller asked for it.
  auto pieces = [&](const std::u32string& AText, const TsSplitter& ASplit) {
    std::vector<std::u32string> out;
    size_t pos = 0, at, len;
    while (ASplit.Find(AText, pos, at, len)) {
      out.push_back(AText.substr(pos, at - pos));
      pos = at + len;
    }
    out.push_back(AText.substr(pos));
    if (ignore) {
      std::vector<std::u32string> kept;
      for (auto& p : out)
        if (!p.empty()) kept.push_back(std::move(p));
      out.swap(kept);
    }
    return out;
  };
  const std::u32string text = ToCodePoints(s);
  // The text is cut into rows first and each row into columns below. Without row delimiters the
  // whole text is the single row.
  std::vector<std::u32string> lines =
      rows.Delimiters.empty() ? std::vector<std::u32string>{text} : pieces(text, rows);
  std::vector<std::vector<std::u32string>> grid;
  size_t width = 0;
  for (const auto& line : lines) {
    grid.push_back(pieces(line, cols));
    // The widest row sets the width, and shorter ones are padded to it: "a,b;c" split at "," and
    // ";" becomes two rows of two, with the pad value beside "c".
    width = std::max(width, grid.back().size());
  }
  // This is reached only when empty pieces are ignored and nothing is left, since otherwise a
  // split gives at least one piece.
  if (grid.empty() || width == 0) {
    Result = ErrorResult(errCalc);
    return;
  }
  const TsArgValue pad = IsMissing(Args, 5) ? ErrorValue(errArgError) : ScalarValue(Args[5]);
  std::vector<TsArgValue> out;
  // The values are laid out row by row, with exactly width entries for each row, to match the
  // dimensions passed to ArrayOrValue.
  for (const auto& row : grid)
    for (size_t c = 0; c < width; ++c) {
      if (c < row.size()) {
        TsArgValue v;
        v.Kind = vkString;
        v.Text = FromCodePoints(row[c]);
        out.push_back(v);
      } else {
        out.push_back(pad);
      }
    }
  Result = ArrayOrValue(static_cast<uint32_t>(grid.size()), static_cast<uint32_t>(width), out);
}

namespace {

// A value as VALUETOTEXT and ARRAYTOTEXT write it: strict (format 1) puts
// text in quotes.
std::string ValueText(const TsArgValue& AValue, bool AStrict) {
  switch (AValue.Kind) {
    case vkString:
      return AStrict ? "\"" + AValue.Text + "\"" : AValue.Text;
    case vkError:
      // An error is written out as its text, so these two functions show it where others would
      // return the error itself.
      return GetErrorValueStr(AValue.Error);
    default: {
      std::string t;
      TsErrorValue err = errOK;
      // The outcome can be ignored: ValueToText fails only for errors, which the case above has
      // taken.
      ValueToText(AValue, t, err);
      return t;
    }
  }
}

// The format argument of VALUETOTEXT and ARRAYTOTEXT: 0 concise, 1 strict.
bool ArgStrict(const TsExprParameterArray& Args, bool& AStrict, TsExpressionResult& Result) {
  // On failure the error is already stored in Result, so callers only have to return.
  double format;
  TsErrorValue err = errOK;
  if (!OptNumber(Args, 1, 0, format, err)) {
    Result = ErrorResult(err);
    return false;
  }
  // The number is not truncated, so a format of 0.5 is #VALUE! and not 0.
  if (format != 0 && format != 1) {
    Result = ErrorResult(errWrongType);
    return false;
  }
  AStrict = format == 1;
  return true;
}

}  // namespace

void fpsVALUETOTEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool strict;
  if (ArgStrict(Args, strict, Result))
    Result = StringResult(ValueText(ScalarValue(Args[0]), strict));
}

void fpsARRAYTOTEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  bool strict;
  if (!ArgStrict(Args, strict, Result)) return;
  const double format = strict ? 1 : 0;
  const TsValueMatrix m(Args[0]);
  // The size is checked before Values builds the full list, blanks included.
  if (m.Size() > 1000000) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const std::vector<TsArgValue> values = m.Values();
  std::string out = format == 1 ? "{" : "";
  for (uint32_t r = 0; r < m.Rows(); ++r)
    for (uint32_t c = 0; c < m.Cols(); ++c) {
      // The strict form marks a new row with ";" and a new column with ",", while the concise form
      // uses ", " throughout. The numbers 1 to 4 in two rows give "{1,2;3,4}" or "1, 2, 3, 4".
      if (r > 0 || c > 0) out += format == 1 ? (c == 0 ? ";" : ",") : ", ";
      // The list runs row by row. Widening r first keeps the index from being computed in 32 bits.
      out += ValueText(values[static_cast<size_t>(r) * m.Cols() + c], format == 1);
    }
  if (format == 1) out += "}";
  Result = LongText(ToCodePoints(out));
}

// T(value): text stays, anything else is an empty text; errors pass.
void fpsT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue v = ScalarValue(Args[0]);
  Result = v.Kind == vkError ? ErrorResult(v.Error)
                             : StringResult(v.Kind == vkString ? v.Text : std::string());
}

// N(value): numbers stay, TRUE is 1, anything else 0; errors pass.
void fpsN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue v = ScalarValue(Args[0]);
  switch (v.Kind) {
    case vkError:
      Result = ErrorResult(v.Error);
      break;
    case vkNumber:
      Result = FloatResult(v.Number);
      break;
    case vkBoolean:
      Result = FloatResult(v.Boolean ? 1 : 0);
      break;
    // Text is not converted, so N("5") is 0 where VALUE("5") is 5. Empty values end here too.
    default:
      Result = FloatResult(0);
      break;
  }
}

}  // namespace tabulon
