// Arguments as single values, their conversions, and walks over ranges.
#include "formula/builtins_support.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "formula/expression_conversions.h"
#include "formula/expression_values.h"
#include "model/value_entry_parse.h"
#include "model/workbook.h"
#include "model/worksheet.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_parser.h"
#include "utils/currency_symbols.h"
#include "utils/date_time.h"
#include "utils/number_text.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Turns formula arguments into single values, converts those to numbers, text or booleans, and
// walks the cells behind references. An argument goes through ScalarValue into a TsArgValue, which
// the ValueTo functions then convert; the Arg functions join both steps and report failure as
// false plus an error code. Dates are held as the workbook's serials and changed to the library's
// only where date code or a format needs them. Text comparison and wildcards share case-folded
// code points through TsTextPattern.
TsWorksheet* AsWorksheet(TsBasicWorksheet* ASheet) { return dynamic_cast<TsWorksheet*>(ASheet); }

// Maps every code point of a UTF-8 text (invalid bytes are kept as they are).
template <class F>
std::string MapCodePoints(const std::string& AText, F AMap) {
  std::string out;
  out.reserve(AText.size());
  const auto* s = reinterpret_cast<const uint8_t*>(AText.data());
  const int32_t n = static_cast<int32_t>(AText.size());
  int32_t i = 0;
  while (i < n) {
    // U8_NEXT moves i past the sequence it reads, so the start must be kept to copy malformed
    // bytes through unchanged.
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0)
      out.append(AText, start, i - start);
    else
      AppendUTF8(out, static_cast<uint32_t>(AMap(c)));
  }
  return out;
}

// The code points of a text, case-folded for comparisons, into a buffer
// that is reused (ASCII letters without a table lookup).
void FoldInto(const std::string& AText, std::u32string& AOut) {
  AOut.clear();
  const auto* s = reinterpret_cast<const uint8_t*>(AText.data());
  const int32_t n = static_cast<int32_t>(AText.size());
  int32_t i = 0;
  while (i < n) {
    if (s[i] < 0x80) {
      const uint8_t c = s[i++];
      AOut.push_back(static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // Malformed bytes all become the replacement character, so two texts that differ only in such
    // bytes compare as equal.
    if (c < 0) c = 0xFFFD;
    AOut.push_back(static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
  }
}

// Matches the whole of T, not a part of it, and expects both sides folded already. With "a*c" on
// "abcc", the star first covers "b", the first "c" matches but leaves text over, so the star grows
// to "bc" and the last "c" completes the match.
bool MatchFrom(const std::u32string& P, size_t pi, const std::u32string& T, size_t ti) {
  // Iterative matcher with one backtrack point per "*": linear enough for
  // cell texts and never recursive.
  size_t starP = std::u32string::npos, starT = 0;
  while (ti < T.size()) {
    // A tilde makes the next pattern character literal, so "~*" matches only a star. A tilde at
    // the very end has nothing to escape and is compared as itself further down.
    if (pi < P.size() && P[pi] == U'~' && pi + 1 < P.size()) {
      if (P[pi + 1] == T[ti]) {
        pi += 2;
        ++ti;
        continue;
      }
    } else if (pi < P.size() && P[pi] == U'*') {
      starP = pi++;
      starT = ti;
      continue;
    } else if (pi < P.size() && (P[pi] == U'?' || P[pi] == T[ti])) {
      ++pi;
      ++ti;
      continue;
    }
    // On a mismatch the latest star takes one more character and matching resumes right after it.
    // Without a star there is nothing to widen, so the match fails.
    if (starP == std::u32string::npos) return false;
    pi = starP + 1;
    ti = ++starT;
  }
  while (pi < P.size() && P[pi] == U'*') ++pi;
  // Text is used up here, so what remains of the pattern may only be stars, which match nothing.
  return pi == P.size();
}

// Dates written with a month name: "15-Jan-2024", "15 January 2024",
// "Jan 15, 2024", "January 15 2024" (the locale's or English names).
bool TryMonthNameDate(const std::string& AText, double& AValue, const TFormatSettings& AFS) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : AText) {
    // Empty pieces are dropped, so the comma and blank in "Jan 15, 2024" count as one break and
    // leave exactly three parts.
    if (c == ' ' || c == '-' || c == ',' || c == '/' || c == '.') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  if (parts.size() != 3) return false;
  static const TFormatSettings& english = EnglishFormatSettings();
  auto month = [&](const std::string& t) {
    for (const TFormatSettings* fs : {&AFS, &english})
      for (int m = 0; m < 12; ++m)
        if (SameText(t, fs->ShortMonthNames[m]) || SameText(t, fs->LongMonthNames[m])) return m + 1;
    return 0;
  };
  int32_t day = 0, year = 0;
  // A month name in the middle means day first, one at the front means day second. The year is
  // last in both orders, and 0 serves as "no month" because months count from 1.
  int mon = month(parts[1]);
  if (mon != 0) {
    if (!TryStrToInt(parts[0], day) || !TryStrToInt(parts[2], year)) return false;
  } else if ((mon = month(parts[0])) != 0) {
    if (!TryStrToInt(parts[1], day) || !TryStrToInt(parts[2], year)) return false;
  } else {
    return false;
  }
  // The length of the text decides, not the value: "29" becomes 2029 and "30" becomes 1930, while
  // a year written with more digits stays as it is.
  if (parts[2].size() <= 2) year += year < 30 ? 2000 : 1900;
  return TryEncodeDate(year, mon, day, AValue);
}

// Durations of 24 hours and more ("25:00", "100:30:15"), which the time
// reader refuses as times of day.
bool TryLongTime(const std::string& AText, double& AValue) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t colon = AText.find(':', start);
    pieces.push_back(AText.substr(start, colon == std::string::npos ? colon : colon - start));
    // Stopping at a fourth piece avoids splitting a long text that is refused anyway.
    if (colon == std::string::npos || pieces.size() > 3) break;
    start = colon + 1;
  }
  if (pieces.size() < 2 || pieces.size() > 3) return false;
  int32_t parts[3] = {0, 0, 0};
  // Only plain digits pass, so signs, blanks and empty pieces as in "1::30" are refused. With two
  // pieces the seconds stay 0.
  for (size_t i = 0; i < pieces.size(); ++i)
    if (pieces[i].empty() || pieces[i].find_first_not_of("0123456789") != std::string::npos ||
        !TryStrToInt(pieces[i], parts[i]))
      return false;
  // The hours have no such limit, which is the point of this reader: "25:00" is 90000 seconds, a
  // little over one day.
  if (parts[1] >= 60 || parts[2] >= 60) return false;
  AValue = (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / SecsPerDay;
  return true;
}

}  // namespace

TsArgValue ErrorValue(TsErrorValue AError) {
  TsArgValue v;
  v.Kind = vkError;
  v.Error = AError;
  return v;
}

TsArgValue NumberValue(double AValue) {
  TsArgValue v;
  v.Kind = vkNumber;
  v.Number = AValue;
  return v;
}

// A null cell is accepted and gives a value that still has FromCell set, so callers can tell a
// blank cell from a value that came from elsewhere.
TsArgValue CellValue(const TCell* ACell) {
  TsArgValue v;
  v.FromCell = true;
  if (ACell == nullptr) return v;
  switch (ACell->ContentType) {
    case cctNumber:
      v.Kind = vkNumber;
      v.Number = ACell->NumberValue;
      break;
    case cctDateTime:
      v.Kind = vkNumber;
      // The serial alone looks like any other number, so IsDate keeps the knowledge that it was a
      // date.
      v.Number = BookSerialOf(ACell->DateTimeValue);
      v.IsDate = true;
      break;
    case cctUTF8String:
      v.Kind = vkString;
      v.Text = ACell->UTF8StringValue;
      break;
    case cctBool:
      v.Kind = vkBoolean;
      v.Boolean = ACell->BoolValue;
      break;
    case cctError:
      v.Kind = vkError;
      v.Error = ACell->ErrorValue;
      break;
    default:
      break;
  }
  return v;
}

// Reduces any argument to one value without failing outright: whatever cannot be reduced comes
// back as an error value, which the conversions then pass on.
TsArgValue ScalarValue(const TsExpressionResult& AArg) {
  TsArgValue v;
  switch (AArg.ResultType) {
    case rtBoolean:
      v.Kind = vkBoolean;
      v.Boolean = AArg.ResBoolean;
      break;
    case rtInteger:
      v.Kind = vkNumber;
      v.Number = static_cast<double>(AArg.ResInteger);
      break;
    case rtFloat:
      v.Kind = vkNumber;
      v.Number = AArg.ResFloat;
      break;
    case rtDateTime:
      v.Kind = vkNumber;
      v.Number = BookSerialOf(AArg.ResDateTime);
      v.IsDate = true;
      break;
    case rtString:
      v.Kind = vkString;
      v.Text = AArg.ResString;
      break;
    case rtHyperlink: {
      v.Kind = vkString;
      // Only the part after the separator counts as the value; without a separator the whole
      // string does.
      const size_t p = AArg.ResString.find(HYPERLINK_SEPARATOR);
      v.Text = p == std::string::npos
                   ? AArg.ResString
                   : AArg.ResString.substr(p + std::string(HYPERLINK_SEPARATOR).size());
      break;
    }
    case rtError:
      return ErrorValue(AArg.ResError);
    case rtLambda:
      return ErrorValue(errWrongType);  // a function is no value
    case rtCell: {
      TsWorksheet* sheet = AsWorksheet(AArg.Worksheet);
      if (sheet == nullptr) return ErrorValue(errIllegalRef);
      return CellValue(sheet->FindCell(AArg.ResRow, AArg.ResCol));
    }
    case rtCellRange: {
      const TsCellRange3D& r = AArg.ResCellRange;
      if (r.Sheet1 != r.Sheet2) return ErrorValue(errWrongType);
      TsWorksheet* sheet = RangeSheet(AArg, r.Sheet1);
      if (sheet == nullptr) return ErrorValue(errIllegalRef);
      uint32_t row = r.Row1, col = r.Col1;
      // A range of several cells is reduced by the position of the formula being evaluated. In row
      // 5, A1:A10 stands for A5; in row 12 it gives errWrongType, as does a block of several rows
      // and columns, or a call with no evaluation context.
      if (r.Row1 != r.Row2 || r.Col1 != r.Col2) {
        const TsEvalContext* ctx = CurrentEvalContext();
        if (ctx == nullptr) return ErrorValue(errWrongType);
        if (r.Col1 == r.Col2 && ctx->Row >= r.Row1 && ctx->Row <= r.Row2)
          row = ctx->Row;
        else if (r.Row1 == r.Row2 && ctx->Col >= r.Col1 && ctx->Col <= r.Col2)
          col = ctx->Col;
        else
          return ErrorValue(errWrongType);
      }
      return CellValue(sheet->FindCell(row, col));
    }
    case rtArray:
      // An array where one value is wanted stands for its first item.
      if (AArg.ResArray && !AArg.ResArray->Items.empty())
        return ScalarValue(AArg.ResArray->Items[0]);
      return ErrorValue(errWrongType);
    default:
      break;
  }
  return v;
}

// Tries the readers from strict to loose and takes the first that succeeds: plain number, grouped
// number, currency, fraction, then dates and times. ANumber is meaningful only when the result is
// true.
bool TextToNumber(const std::string& AText, double& ANumber) {
  std::string s = Trim(AText);
  if (s.empty()) return false;
  const TFormatSettings fs = DefaultFormatSettings();
  // Accounting negatives: "(5)" is -5.
  if (s.size() > 2 && s.front() == '(' && s.back() == ')') {
    double inner;
    // A sign inside the brackets is refused, so "(-5)" is no number. Bracketed text that fails
    // here is not offered to the later readers.
    if (s[1] != '-' && s[1] != '+' && TextToNumber(s.substr(1, s.size() - 2), inner)) {
      ANumber = -inner;
      return true;
    }
    return false;
  }
  bool percent = false;
  if (s.size() > 1 && s.back() == '%') {
    percent = true;
    // The sign is cut off before reading and applied afterwards, so "50%" gives 0.5 and blanks
    // before the sign do no harm.
    s = Trim(s.substr(0, s.size() - 1));
  }
  double n = 0;
  if (TryStrToFloat(s, n) || TryStrToFloat(s, n, fs)) {
    ANumber = percent ? n / 100 : n;
    return std::isfinite(ANumber);
  }
  // Grouped numbers ("1,234", "$1,234.50") read as the applications read
  // them: each comma must be followed by three digits.
  if (const size_t comma = s.find(','); comma != std::string::npos && comma > 0) {
    std::string plain;
    bool grouped = true;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != ',') {
        plain += s[i];
        continue;
      }
      // Counts the digits right after the comma, which must be exactly three: "1,234" passes,
      // while "1,23" and "1,2345" do not. "Jan 15, 2024" fails here too and goes on to the date
      // readers.
      size_t digits = 0;
      while (i + 1 + digits < s.size() &&
             std::isdigit(static_cast<unsigned char>(s[i + 1 + digits])))
        ++digits;
      if (digits != 3) grouped = false;
    }
    // The second pass gets text without commas, so it cannot enter this branch again. The percent
    // sign is put back so that the inner call does the division, once.
    if (grouped && plain.find(',') == std::string::npos &&
        TextToNumber(percent ? plain + "%" : plain, n)) {
      ANumber = n;
      return true;
    }
  }
  // A percent sign goes with numbers only, so currency, fractions and dates are not tried with it.
  if (percent) return false;
  std::string symbol;
  if (TryStrToCurrency(s, n, symbol, fs)) {
    ANumber = n;
    return true;
  }
  bool mixed = false;
  int digits = 0;
  if (TryFractionStrToFloat(s, n, mixed, digits)) {
    ANumber = n;
    return true;
  }
  // The loosest readers come last: TryLongTime sees only what the general reader and the month
  // names have refused.
  if (TryStrToDateTime(s, n, fs) || TryMonthNameDate(s, n, fs) || TryLongTime(s, n)) {
    ANumber = BookSerialOf(n);  // a date counts as the workbook's dates do
    return std::isfinite(n);
  }
  return false;
}

// AError is written only when the result is false, and an error value passes its own code through.
// Empty counts as 0, and text must be readable by TextToNumber.
bool ValueToNumber(const TsArgValue& AValue, double& ANumber, TsErrorValue& AError) {
  switch (AValue.Kind) {
    case vkEmpty:
      ANumber = 0;
      return true;
    case vkNumber:
      ANumber = AValue.Number;
      return true;
    case vkBoolean:
      ANumber = AValue.Boolean ? 1 : 0;
      return true;
    case vkString:
      if (TextToNumber(AValue.Text, ANumber)) return true;
      AError = errWrongType;
      return false;
    case vkError:
      AError = AValue.Error;
      return false;
  }
  return false;
}

std::string NumberToText(double AValue) {
  if (!std::isfinite(AValue)) return "#NUM!";
  // Also catches negative zero, which would otherwise print as "-0".
  if (AValue == 0) return "0";
  char buf[40];
  // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 gives "0.3".
  std::snprintf(buf, sizeof buf, "%.15G", AValue);
  std::string s = buf;
  // Mantissa without trailing zeros; exponent as E+20 / E-06.
  size_t e = s.find('E');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (e == std::string::npos) return mant;
  // The exponent is rebuilt with a sign and at least two digits, whatever width the C library
  // prints: 1e-7 becomes "1E-07".
  int exp = std::atoi(s.c_str() + e + 1);
  char eb[16];
  std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return mant + eb;
}

bool ValueToText(const TsArgValue& AValue, std::string& AText, TsErrorValue& AError) {
  switch (AValue.Kind) {
    case vkEmpty:
      AText.clear();
      return true;
    case vkNumber:
      AText = NumberToText(AValue.Number);
      return true;
    case vkBoolean:
      AText = AValue.Boolean ? STR_TRUE : STR_FALSE;
      return true;
    case vkString:
      AText = AValue.Text;
      return true;
    case vkError:
      AError = AValue.Error;
      return false;
  }
  return false;
}

bool ValueToBoolean(const TsArgValue& AValue, bool& ABoolean, TsErrorValue& AError) {
  switch (AValue.Kind) {
    case vkEmpty:
      ABoolean = false;
      return true;
    case vkNumber:
      ABoolean = AValue.Number != 0;
      return true;
    case vkBoolean:
      ABoolean = AValue.Boolean;
      return true;
    // Text is not read as a number here: "1" gives errWrongType although the number 1 counts as
    // true.
    case vkString:
      if (SameText(AValue.Text, STR_TRUE)) {
        ABoolean = true;
        return true;
      }
      if (SameText(AValue.Text, STR_FALSE)) {
        ABoolean = false;
        return true;
      }
      AError = errWrongType;
      return false;
    case vkError:
      AError = AValue.Error;
      return false;
  }
  return false;
}

bool ArgNumber(const TsExpressionResult& AArg, double& ANumber, TsErrorValue& AError) {
  return ValueToNumber(ScalarValue(AArg), ANumber, AError);
}

bool ArgText(const TsExpressionResult& AArg, std::string& AText, TsErrorValue& AError) {
  return ValueToText(ScalarValue(AArg), AText, AError);
}

bool ArgInteger(const TsExpressionResult& AArg, int64_t& AValue, TsErrorValue& AError, int64_t AMin,
                int64_t AMax, TsErrorValue AOutOfRange) {
  double d = 0;
  if (!ArgNumber(AArg, d, AError)) return false;
  // The fraction is cut towards zero before the range test, so with AMin 0 a value of -0.5 passes
  // as 0.
  d = std::trunc(d);
  // Written as a negated test so that NaN, for which both comparisons are false, is refused too.
  // The cast below relies on this check.
  if (!(d >= static_cast<double>(AMin) && d <= static_cast<double>(AMax))) {
    AError = AOutOfRange;
    return false;
  }
  AValue = static_cast<int64_t>(d);
  return true;
}

// The result is in the library's count of days, ready for date functions; BookSerial is the way
// back for serials returned to the sheet.
bool ArgDateSerial(const TsExpressionResult& AArg, double& ASerial, TsErrorValue& AError) {
  if (!ArgNumber(AArg, ASerial, AError)) return false;
  ASerial = LibrarySerialOf(ASerial);
  return true;
}

double BookSerial(double ASerial) { return BookSerialOf(ASerial); }

bool IsMissing(const TsExprParameterArray& AArgs, size_t AIndex) {
  // The size test must come first, since it protects the indexing. An argument left off the end
  // and one left blank between separators are treated alike.
  return AIndex >= AArgs.size() || AArgs[AIndex].ResultType == rtMissingArg;
}

// Prefers the settings of the workbook whose formula is being evaluated and falls back to the
// defaults when no context, sheet or workbook is at hand.
const TFormatSettings& FormulaSettings() {
  const TsEvalContext* ctx = CurrentEvalContext();
  if (ctx != nullptr && ctx->Worksheet != nullptr && ctx->Worksheet->GetWorkbook() != nullptr)
    return ctx->Worksheet->GetWorkbook()->FormatSettings;
  return DefaultFormatSettings();
}

bool FormatWithCode(double AValue, const std::string& ACode, std::string& AText) {
  const TFormatSettings& settings = FormulaSettings();
  TsNumFormatParser parser(ACode, settings);
  // AText stays untouched when the code cannot be parsed.
  if (parser.Status() != psOK) return false;
  // Formats count dates as the library does.
  if (parser.IsDateTimeFormat()) AValue = LibrarySerialOf(AValue);
  TsNumFormatParams params;
  params.Sections = parser.Sections();
  params.Status = parser.Status();
  AText = ConvertFloatToStr(AValue, &params, settings);
  return true;
}

TsWorksheet* RangeSheet(const TsExpressionResult& ARange, int32_t ASheetIndex) {
  TsWorksheet* own = AsWorksheet(ARange.Worksheet);
  if (own == nullptr) return nullptr;
  TsWorkbook* book = own->GetWorkbook();
  // A sheet outside any workbook can only refer to itself, as index 0.
  if (book == nullptr) return ASheetIndex == 0 ? own : nullptr;
  if (ASheetIndex < 0 || ASheetIndex >= book->GetWorksheetCount()) return nullptr;
  return book->GetWorksheetByIndex(ASheetIndex);
}

bool IsReference(const TsExpressionResult& AArg) {
  return AArg.ResultType == rtCell || AArg.ResultType == rtCellRange;
}

// Corners may be given in any order and come out with the smaller row and column first. For a
// range over several sheets ASheet is that of Sheet1 alone. The outputs may be used only when the
// result is true.
bool ReferenceArea(const TsExpressionResult& AArg, TsWorksheet*& ASheet, uint32_t& ARow1,
                   uint32_t& ACol1, uint32_t& ARow2, uint32_t& ACol2) {
  if (AArg.ResultType == rtCell) {
    ASheet = AsWorksheet(AArg.Worksheet);
    ARow1 = ARow2 = AArg.ResRow;
    ACol1 = ACol2 = AArg.ResCol;
    return ASheet != nullptr;
  }
  if (AArg.ResultType == rtCellRange) {
    const TsCellRange3D& r = AArg.ResCellRange;
    ASheet = RangeSheet(AArg, r.Sheet1);
    ARow1 = std::min(r.Row1, r.Row2);
    ARow2 = std::max(r.Row1, r.Row2);
    ACol1 = std::min(r.Col1, r.Col2);
    ACol2 = std::max(r.Col1, r.Col2);
    return ASheet != nullptr;
  }
  return false;
}

// AVisit returns false to stop early, which ends the walk over the remaining sheets as well, not
// just the current one. A single reference to a cell that does not exist makes no call at all.
void ForEachCell(const TsExpressionResult& AArg, const std::function<bool(const TCell&)>& AVisit) {
  if (AArg.ResultType == rtCell) {
    TsWorksheet* sheet = AsWorksheet(AArg.Worksheet);
    if (sheet == nullptr) return;
    if (const TCell* c = sheet->FindCell(AArg.ResRow, AArg.ResCol)) AVisit(*c);
    return;
  }
  if (AArg.ResultType != rtCellRange) return;
  const TsCellRange3D& r = AArg.ResCellRange;
  for (int32_t s = std::min(r.Sheet1, r.Sheet2); s <= std::max(r.Sheet1, r.Sheet2); ++s) {
    TsWorksheet* sheet = RangeSheet(AArg, s);
    // A sheet that cannot be resolved is passed over and the walk goes on with the next.
    if (sheet == nullptr) continue;
    auto en = sheet->Cells.GetRangeEnumerator(r.Row1, r.Col1, r.Row2, r.Col2);
    for (TCell* c : en)
      if (!AVisit(*c)) return;
  }
}

std::u32string ToCodePoints(const std::string& AText) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is always enough room.
  out.reserve(AText.size());
  const auto* s = reinterpret_cast<const uint8_t*>(AText.data());
  const int32_t n = static_cast<int32_t>(AText.size());
  int32_t i = 0;
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    // Malformed input is replaced rather than kept, so FromCodePoints does not restore the
    // original bytes in that case.
    out.push_back(static_cast<char32_t>(c < 0 ? 0xFFFD : c));
  }
  return out;
}

std::string FromCodePoints(const std::u32string& AText) {
  std::string out;
  out.reserve(AText.size());
  for (char32_t c : AText) AppendUTF8(out, static_cast<uint32_t>(c));
  return out;
}

// The pattern is folded once and reused for each text. A tilde counts as a wildcard character
// because it needs the matcher to interpret it; without any of the three, plain equality is
// enough.
TsTextPattern::TsTextPattern(const std::string& APattern)
    : FWildcards(APattern.find_first_of("*?~") != std::string::npos) {
  FoldInto(APattern, FPattern);
}

bool TsTextPattern::Matches(const std::string& AText) const {
  // FBuffer is overwritten by each call, even though the method is const, so calls on the same
  // object must not overlap between threads.
  FoldInto(AText, FBuffer);
  return FWildcards ? MatchFrom(FPattern, 0, FBuffer, 0) : FBuffer == FPattern;
}

// The sign describes the text against the pattern: -1 means AText sorts before it. Wildcards have
// no meaning here and compare as ordinary characters.
int TsTextPattern::Compare(const std::string& AText) const {
  FoldInto(AText, FBuffer);
  return FBuffer < FPattern ? -1 : (FBuffer == FPattern ? 0 : 1);
}

int CompareTextNoCase(const std::string& A, const std::string& B) {
  // Compare reports B against A, so the sign is turned to give A against B: "a" and "b" yield 1
  // there and -1 here.
  return -TsTextPattern(A).Compare(B);
}

std::string UTF8UpperCase(const std::string& AText) {
  // Maps one code point to one, so a letter whose capital form needs two, such as "ß", stays
  // unchanged.
  return MapCodePoints(AText, [](UChar32 c) { return u_toupper(c); });
}

std::string UTF8LowerCase(const std::string& AText) {
  return MapCodePoints(AText, [](UChar32 c) { return u_tolower(c); });
}

bool WildcardMatch(const std::string& APattern, const std::string& AText) {
  // Folds the pattern anew on each call; for many texts against one pattern, keep a TsTextPattern
  // instead.
  return TsTextPattern(APattern).Matches(AText);
}

// Kinds are ordered before contents: numbers and empty values, then text, then booleans, then
// errors. So the number 100 sorts before the text "5", and false sorts after any text.
int CompareValues(const TsArgValue& A, const TsArgValue& B) {
  auto rank = [](const TsArgValue& v) {
    switch (v.Kind) {
      case vkNumber:
      case vkEmpty:
        return 0;
      case vkString:
        return 1;
      case vkBoolean:
        return 2;
      default:
        return 3;
    }
  };
  const int ra = rank(A), rb = rank(B);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (A.Kind) {
    case vkNumber:
    case vkEmpty: {
      // An empty value counts as 0, so it equals 0 and sorts after negative numbers.
      const double a = A.Kind == vkEmpty ? 0 : A.Number, b = B.Kind == vkEmpty ? 0 : B.Number;
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    case vkString:
      return CompareTextNoCase(A.Text, B.Text);
    case vkBoolean:
      return A.Boolean == B.Boolean ? 0 : (A.Boolean ? 1 : -1);
    // Two errors rank as equal whatever their codes.
    default:
      return 0;
  }
}

}  // namespace tabulon
