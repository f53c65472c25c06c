// Text functions. Positions and lengths count characters (code points);
// numbers join as up to 15 significant digits and booleans as TRUE/FALSE;
// an error argument gives that error; no result grows beyond the longest
// text a cell holds.
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"
#include "formula/expression_values.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_parser.h"
#include "utils/date_time.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Windows-1252 characters 128..159, which the applications' CHAR and CODE
// use; 0 marks the five unassigned codes.
constexpr char16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// An argument beyond the end of the list reads as empty text and succeeds, so callers need no
// count check of their own. AText is cleared first because callers such as fpsCONCATENATE pass the
// same string again for each argument.
bool TextArg(const TsExprParameterArray& Args, size_t AIndex, std::string& AText,
             TsErrorValue& AError) {
  AText.clear();
  return AIndex >= Args.size() || ArgText(Args[AIndex], AText, AError);
}

// A count or position argument, truncated; below AMin is #VALUE!. Huge
// values are clamped, which is the same for every text.
bool CountArg(const TsExprParameterArray& Args, size_t AIndex, double ADefault, double AMin,
              size_t& ACount, TsErrorValue& AError) {
  // The default stands in only for an argument left off the end. One written but left empty counts
  // as 0, so LEFT("abc") gives "a" while LEFT("abc",) gives "".
  double d = ADefault;
  if (AIndex < Args.size()) {
    if (Args[AIndex].ResultType == rtMissingArg)
      d = 0;
    else if (!ArgNumber(Args[AIndex], d, AError))
      return false;
  }
  // Truncation comes before the range test, so -0.5 becomes zero and passes a minimum of 0, while
  // 0.9 fails a minimum of 1.
  d = std::trunc(d);
  if (d < AMin) {
    AError = errWrongType;
    return false;
  }
  // Converting a double too large for size_t is undefined, so the clamp has to come before the
  // cast. 1e9 lies far above the longest cell text.
  ACount = d > 1e9 ? static_cast<size_t>(1e9) : static_cast<size_t>(d);
  return true;
}

// A code point takes at most 4 bytes in UTF-8, so more than 131068 bytes is too long for certain
// and is refused without decoding. Only shorter texts pay for the exact count of code points.
void TextResult(TsExpressionResult& Result, const std::string& AText) {
  if (AText.size() > MAX_TEXT_LENGTH * 4 || ToCodePoints(AText).size() > MAX_TEXT_LENGTH)
    Result = ErrorResult(errWrongType);
  else
    Result = StringResult(AText);
}

void MapText(TsExpressionResult& Result, const TsExprParameterArray& Args,
             std::string (*AMap)(const std::string&)) {
  std::string s;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err))
    Result = ErrorResult(err);
  else
    Result = StringResult(AMap(s));
}

}  // namespace

void fpsCHAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double d = 0;
  TsErrorValue err = errOK;
  // Without an argument d stays 0, which the range check below turns into #VALUE!.
  if (!Args.empty() && !ArgNumber(Args[0], d, err)) {
    Result = ErrorResult(err);
    return;
  }
  d = std::trunc(d);
  if (d < 1 || d > 255) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const int code = static_cast<int>(d);
  uint32_t cp = static_cast<uint32_t>(code);
  // Only 128..159 differ from Unicode: 128 becomes U+20AC through entry 0 of the table, while an
  // unassigned code such as 129 keeps its own number as code point.
  if (code >= 128 && code < 160) cp = CP1252_HIGH[code - 128] != 0 ? CP1252_HIGH[code - 128] : cp;
  std::string s;
  AppendUTF8(s, cp);
  Result = StringResult(s);
}

void fpsCODE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err)) {
    Result = ErrorResult(err);
    return;
  }
  const std::u32string cps = ToCodePoints(s);
  if (cps.empty()) {
    Result = ErrorResult(errWrongType);
    return;
  }
  const char32_t c = cps[0];
  // The answer for a character that has no Windows-1252 code: 63, the code of the question mark.
  int code = '?';
  // Below 128 and from 160 to 255 the code equals the code point. Other characters are looked up
  // in the table that fpsCHAR reads forwards: U+20AC sits at index 0 and gives 128. Zero entries
  // are skipped because they mark no character.
  if (c < 128 || (c >= 160 && c < 256)) {
    code = static_cast<int>(c);
  } else {
    for (int i = 0; i < 32; ++i)
      if (CP1252_HIGH[i] != 0 && CP1252_HIGH[i] == c) code = 128 + i;
  }
  Result = IntegerResult(code);
}

void fpsCONCATENATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string out, s;
  TsErrorValue err = errOK;
  for (size_t i = 0; i < Args.size(); ++i) {
    if (!TextArg(Args, i, s, err)) {
      Result = ErrorResult(err);
      return;
    }
    out += s;
    // The text is already too long here, so TextResult will answer #VALUE!. Arguments after this
    // point are not read, and an error among them is not reported.
    if (out.size() > MAX_TEXT_LENGTH * 4) break;
  }
  TextResult(Result, out);
}

void fpsEXACT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string a, b;
  TsErrorValue err = errOK;
  // The UTF-8 bytes are compared, so case counts and nothing is normalized: an accented letter
  // stored as one code point differs from the same letter followed by a combining accent.
  if (!TextArg(Args, 0, a, err) || !TextArg(Args, 1, b, err))
    Result = ErrorResult(err);
  else
    Result = BooleanResult(a == b);
}

namespace {

// LEFT and RIGHT: the first or last n characters (1 when not given).
void TextEnd(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ARight) {
  std::string s;
  size_t n;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err) || !CountArg(Args, 1, 1, 0, n, err)) {
    Result = ErrorResult(err);
    return;
  }
  const std::u32string cps = ToCodePoints(s);
  // This test also keeps cps.size() - n from wrapping around, as both are unsigned. RIGHT("abc",
  // 2) takes substr(1), "bc"; RIGHT("abc", 5) returns the text as it is.
  if (n >= cps.size())
    Result = StringResult(s);
  else
    Result = StringResult(FromCodePoints(ARight ? cps.substr(cps.size() - n) : cps.substr(0, n)));
}

}  // namespace

void fpsLEFT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TextEnd(Result, Args, false);
}

void fpsRIGHT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TextEnd(Result, Args, true);
}

void fpsMID(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  size_t start, n;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err) || !CountArg(Args, 1, 1, 1, start, err) ||
      !CountArg(Args, 2, 0, 0, n, err)) {
    Result = ErrorResult(err);
    return;
  }
  // A start past the end gives an empty text, tested first because substr throws for a position
  // beyond the size. A count that runs over the end is cut by substr itself: MID("abcd", 3, 9)
  // takes substr(2, 9), "cd".
  const std::u32string cps = ToCodePoints(s);
  Result =
      StringResult(start > cps.size() ? std::string() : FromCodePoints(cps.substr(start - 1, n)));
}

// A character outside the 16-bit range counts as 1, whereas a letter followed by a combining
// accent counts as 2.
void fpsLEN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err))
    Result = ErrorResult(err);
  else
    Result = IntegerResult(static_cast<int64_t>(ToCodePoints(s).size()));
}

void fpsLOWER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  MapText(Result, Args, UTF8LowerCase);
}

void fpsUPPER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  MapText(Result, Args, UTF8UpperCase);
}

// Leading and trailing spaces go, inner runs of spaces shrink to one.
void fpsTRIM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // Scanning bytes is enough, since the byte of a space never occurs inside a longer UTF-8
  // character. Tabs and non-breaking spaces stay. The lambda must not capture anything, because
  // MapText takes a plain function pointer.
  MapText(Result, Args, [](const std::string& s) {
    std::string out;
    out.reserve(s.size());
    bool pendingSpace = false;
    for (char c : s) {
      if (c == ' ') {
        // A space is only noted here and written when another character follows. Leading spaces
        // are never noted because out is still empty, and a trailing run stays pending and is
        // lost: " a  b " gives "a b".
        pendingSpace = !out.empty();
        continue;
      }
      if (pendingSpace) out += ' ';
      pendingSpace = false;
      out += c;
    }
    return out;
  });
}

void fpsREPLACE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s, repl;
  size_t start, n;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err) || !CountArg(Args, 1, 1, 1, start, err) ||
      !CountArg(Args, 2, 0, 0, n, err) || !TextArg(Args, 3, repl, err)) {
    Result = ErrorResult(err);
    return;
  }
  std::u32string cps = ToCodePoints(s);
  // Both position and count are cut to the text, as replace throws for a position beyond the end.
  // A start past the end therefore appends: REPLACE("abc", 10, 1, "x") has from 3 and count 0,
  // giving "abcx".
  const size_t from = std::min(start - 1, cps.size());
  cps.replace(from, std::min(n, cps.size() - from), ToCodePoints(repl));
  TextResult(Result, FromCodePoints(cps));
}

// The count is checked against the longest text before anything is built.
void fpsREPT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s;
  size_t n;
  TsErrorValue err = errOK;
  if (!TextArg(Args, 0, s, err) || !CountArg(Args, 1, 0, 0, n, err)) {
    Result = ErrorResult(err);
    return;
  }
  const size_t len = ToCodePoints(s).size();
  // Dividing the limit avoids multiplying two large numbers. For a text of 10 characters 32767 /
  // 10 is 3276, so 3276 repeats pass and 3277 are refused. An empty text has no limit and must not
  // reach the division.
  if (len != 0 && n > MAX_TEXT_LENGTH / len) {
    Result = ErrorResult(errWrongType);
    return;
  }
  std::string out;
  out.reserve(s.size() * (len == 0 ? 0 : n));
  // An empty text skips the loop, which could otherwise run up to 1e9 times for nothing.
  if (len != 0)
    for (size_t i = 0; i < n; ++i) out += s;
  Result = StringResult(out);
}

// Case-sensitive; with an instance number only that occurrence changes.
void fpsSUBSTITUTE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string s, olds, news;
  TsErrorValue err = errOK;
  size_t which = 0;
  // With no instance given, which stays 0 and means every occurrence. A given instance must be at
  // least 1, so 0 typed by the user is #VALUE! and cannot be mistaken for that marker.
  if (!TextArg(Args, 0, s, err) || !TextArg(Args, 1, olds, err) || !TextArg(Args, 2, news, err) ||
      (!IsMissing(Args, 3) && !CountArg(Args, 3, 1, 1, which, err))) {
    Result = ErrorResult(err);
    return;
  }
  // An empty search text would be found at the same place forever, because the loop below advances
  // by its length.
  if (olds.empty()) {
    Result = StringResult(s);
    return;
  }
  // Count the occurrences first so that the length is known.
  std::vector<size_t> hits;
  // The search resumes behind each hit, so occurrences do not overlap: "aaa" holds "aa" once.
  for (size_t p = s.find(olds); p != std::string::npos; p = s.find(olds, p + olds.size())) {
    hits.push_back(p);
    // Stopping here makes hits.back() the wanted occurrence.
    if (which != 0 && hits.size() == which) break;
  }
  std::string out;
  if (which != 0) {
    // With fewer occurrences than asked for, the text comes back unchanged.
    if (hits.size() < which) {
      Result = StringResult(s);
      return;
    }
    out = s;
    out.replace(hits.back(), olds.size(), news);
  } else {
    // Computed in double because a shorter replacement makes the difference negative, which size_t
    // would wrap. Removing "-" from "a-b-c" gives 5 + 2 * (0 - 1) = 3. The total is in bytes,
    // hence the factor 4 on the limit.
    const double total = static_cast<double>(s.size()) +
                         static_cast<double>(hits.size()) *
                             (static_cast<double>(news.size()) - static_cast<double>(olds.size()));
    if (total > static_cast<double>(MAX_TEXT_LENGTH) * 4) {
      Result = ErrorResult(errWrongType);
      return;
    }
    // The positions refer to the untouched s, so the output is built in one pass: the stretch
    // since the last hit, then the replacement, and finally the tail.
    size_t last = 0;
    for (size_t p : hits) {
      out.append(s, last, p - last);
      out += news;
      last = p + olds.size();
    }
    out.append(s, last, std::string::npos);
  }
  TextResult(Result, out);
}

// TEXT(value, code) through the number-format engine, as cells show values:
// text that reads as a number, date or time is that value; other text goes
// through the code's text section; a value the code cannot show (a negative
// date) is #VALUE!.
void fpsTEXT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::string code;
  TsErrorValue err = errOK;
  // The value is examined before the code, so its error wins when both are errors. An empty value
  // keeps x at 0 and is formatted as zero.
  const TsArgValue v = Args.empty() ? TsArgValue{} : ScalarValue(Args[0]);
  if (v.Kind == vkError) {
    Result = ErrorResult(v.Error);
    return;
  }
  if (!TextArg(Args, 1, code, err)) {
    Result = ErrorResult(err);
    return;
  }
  double x = 0;
  // Booleans ignore the code, but only after it was read, so an error in the code still shows.
  if (v.Kind == vkBoolean) {
    Result = StringResult(v.Boolean ? STR_TRUE : STR_FALSE);
    return;
  }
  bool isText = false;
  if (v.Kind == vkString && !TextToNumber(v.Text, x)) {
    // The ISO reader gives a date in the library's count, while x holds workbook serials up to the
    // formatting step, which converts back for date codes.
    if (TryISODateTimeToDateTime(v.Text, x))
      x = BookSerialOf(x);
    else
      isText = true;
  }
  if (v.Kind == vkNumber) x = v.Number;
  if (code.empty()) {
    Result = StringResult("");
    return;
  }
  const TFormatSettings& settings = FormulaSettings();
  TsNumFormatParser parser(code, settings);
  // For a code that does not parse, text is returned as it stands, while numbers, dates and empty
  // values become #VALUE!.
  if (parser.Status() != psOK) {
    Result = isText ? StringResult(v.Text) : ErrorResult(errWrongType);
    return;
  }
  TsNumFormatParams params;
  params.Sections = parser.Sections();
  params.Status = parser.Status();
  if (isText) {
    Result = StringResult(ConvertTextToStr(v.Text, &params, settings));
    return;
  }
  // A number formatted as a date is a serial of the workbook's date system.
  if (parser.IsDateTimeFormat()) x = LibrarySerialOf(x);
  const std::string text = ConvertFloatToStr(x, &params, settings);
  // The formatter reports a value it cannot show as a date through this marker text, so it is
  // compared here before it could reach the cell.
  Result = text == NOT_A_DATE_TEXT ? ErrorResult(errWrongType) : StringResult(text);
}

// VALUE reads text as value entry does ("50%", "$1,234.50", "2024-01-15",
// "12:30", "(5)"); numbers pass; anything else is #VALUE!.
void fpsVALUE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  const TsArgValue v = Args.empty() ? TsArgValue{} : ScalarValue(Args[0]);
  double x = 0;
  switch (v.Kind) {
    case vkEmpty:
      Result = FloatResult(0);
      return;
    case vkNumber:
      Result = FloatResult(v.Number);
      return;
    case vkError:
      Result = ErrorResult(v.Error);
      return;
    case vkString:
      if (TextToNumber(v.Text, x)) {
        Result = FloatResult(x);
        return;
      }
      // Text that does not read as a number leaves the switch, as booleans do, and meets the
      // #VALUE! below.
      break;
    default:
      break;
  }
  Result = ErrorResult(errWrongType);
}

}  // namespace tabulon
