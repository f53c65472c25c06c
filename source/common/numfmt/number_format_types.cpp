// Parsed-format records: rebuilding the code text, equality and hashing.
#include "numfmt/number_format_types.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "numfmt/number_format_currency.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// Which field of an element takes part in equality.
enum TCompareField : uint8_t { cfNone, cfText, cfInt, cfFloat, cfIntFloat };

// ElementsEqual and HashSections both ask this function which field counts for a token, so
// equality and hash cannot drift apart. A token added to the enum but not listed here falls to
// cfNone and then compares by its kind alone, whatever its value fields hold.
TCompareField CompareFieldOf(TsNumFormatToken AToken) {
  switch (AToken) {
    case nftText:
    case nftThSep:
    case nftDecSep:
    case nftAMPM:
    case nftDateTimeSep:
    case nftSign:
    case nftSignBracket:
    case nftExpChar:
    case nftExpSign:
    case nftPercent:
    case nftFracSymbol:
    case nftCurrSymbol:
    case nftCountry:
    case nftSpace:
    case nftEscaped:
    case nftRepeat:
    case nftEmptyCharWidth:
    case nftTextFormat:
    case nftBracketInfo:
    case nftEraYear:
    case nftCalendar:
      return cfText;
    // The letter that some of these carry in TextValue is left out, so a month run of 2 equals
    // another month run of 2 however it was typed.
    case nftYear:
    case nftMonth:
    case nftDay:
    case nftHour:
    case nftMinute:
    case nftSecond:
    case nftMilliseconds:
    case nftMonthMinute:
    case nftIntOptDigit:
    case nftIntZeroDigit:
    case nftIntSpaceDigit:
    case nftIntTh:
    case nftZeroDecs:
    case nftOptDecs:
    case nftSpaceDecs:
    case nftExpDigits:
    case nftFactor:
    case nftFracNumOptDigit:
    case nftFracNumSpaceDigit:
    case nftFracNumZeroDigit:
    case nftFracDenomOptDigit:
    case nftFracDenomSpaceDigit:
    case nftFracDenomZeroDigit:
    case nftColor:
      return cfInt;
    case nftCompareOp:
      return cfIntFloat;  // the operator and the number
    case nftCompareValue:
      return cfFloat;
    default:
      return cfNone;  // nftGeneral, nftFracDenom (compared through FracDenominator)
  }
}

// Compares the token first, then just the field that matters for it. Differences in the other
// fields are ignored: two nftFactor elements with the same count are equal without a look at
// FloatValue.
bool ElementsEqual(const TsNumFormatElement& A, const TsNumFormatElement& B) {
  if (A.Token != B.Token) return false;
  switch (CompareFieldOf(A.Token)) {
    case cfText:
      return A.TextValue == B.TextValue;
    case cfInt:
      return A.IntValue == B.IntValue;
    case cfFloat:
      return A.FloatValue == B.FloatValue;
    case cfIntFloat:
      return A.IntValue == B.IntValue && A.FloatValue == B.FloatValue;
    default:
      return true;
  }
}

// Compares the cheap summary fields before the elements. CompareOp and CompareValue are not read
// here; a condition counts through its nftCompareOp element. A field added to this test may be
// left out of HashSections, but a field hashed there must be compared here, or equal sections
// could get different hashes.
bool SectionEqual(const TsNumFormatSection& A, const TsNumFormatSection& B) {
  if (A.Elements.size() != B.Elements.size() || A.NumFormat != B.NumFormat ||
      A.Decimals != B.Decimals || A.FracInt != B.FracInt || A.FracNumerator != B.FracNumerator ||
      A.FracDenominator != B.FracDenominator || A.CurrencySymbol != B.CurrencySymbol ||
      A.Color != B.Color)
    return false;
  // The sizes were found equal above, so one index is valid in both lists. Order matters: the same
  // elements in another order are not equal.
  for (size_t i = 0; i < A.Elements.size(); ++i)
    if (!ElementsEqual(A.Elements[i], B.Elements[i])) return false;
  return true;
}

// Folds v into the running hash h. The shifted copies of h make the result depend on the order of
// the calls, and unsigned overflow simply wraps.
inline void HashMix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

// A count of zero or less gives an empty string, so callers with negative counts, such as elapsed
// hours, must negate them first.
std::string Repeat(const char* s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// Literal text as valid code: quoted, with double quotes escaped as \".
// A text that is a registered currency symbol is written with "\" before
// each character instead: quoted, it would read back as a currency symbol.
void AppendQuoted(std::string& AResult, const std::string& AText) {
  // An empty literal ("") still ends the scan it stands in; it is kept.
  if (AText.empty()) {
    AResult += "\"\"";
    return;
  }
  if (!AText.empty() && AText.find('"') == std::string::npos && IsRegisteredCurrencySymbol(AText)) {
    // Walks whole UTF-8 characters, since the backslash must stand before a character and not
    // between its bytes. A two-byte symbol such as "£" becomes one backslash followed by both
    // bytes.
    for (size_t i = 0; i < AText.size();) {
      const unsigned char b = static_cast<unsigned char>(AText[i]);
      // The lead byte gives the length: below 0xC0 one byte, below 0xE0 two, below 0xF0 three,
      // otherwise four. A stray continuation byte counts as one, so the loop still moves on.
      size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      // Keeps a sequence cut short at the end of the text within its bounds.
      n = std::min(n, AText.size() - i);
      AResult += '\\';
      AResult.append(AText, i, n);
      i += n;
    }
    return;
  }
  size_t start = 0;
  // Splits the text at its double quotes: a"b is written as "a", then \", then "b". After a quote
  // in last place start equals the size, and the final pass writes nothing and leaves through the
  // break.
  while (start <= AText.size()) {
    size_t q = AText.find('"', start);
    size_t stop = q == std::string::npos ? AText.size() : q;
    if (stop > start)
      AResult += Cat({"\"", std::string_view(AText).substr(start, stop - start), "\""});
    if (q == std::string::npos) break;
    AResult += "\\\"";
    start = q + 1;
  }
}

std::string ColorCode(int32_t AValue) {
  TsColor c = static_cast<TsColor>(AValue);
  switch (c) {
    case scBlack:
      return "[black]";
    case scRed:
      return "[red]";
    case scGreen:
      return "[green]";
    case scYellow:
      return "[yellow]";
    case scBlue:
      return "[blue]";
    case scMagenta:
      return "[magenta]";
    case scCyan:
      return "[cyan]";
    case scWhite:
      return "[white]";
    default:
      break;
  }
  // The mask strips the palette flag and leaves the entry number: entry 8 gives "[Color1]" and
  // entry 63 gives "[Color56]".
  if (IsPaletteColor(c)) {
    // "[ColorN]" is palette entry N + 7 (entry 8 is the first of the 56 colours).
    return Cat({"[Color", std::to_string(static_cast<int32_t>(c & scRGBMask) - 7), "]"});
  }
  return Cat({"[Color", std::to_string(AValue), "]"});
}

// Writes the condition from the element's own operator and number, not from the section's
// CompareOp and CompareValue. Any operator without a case below, equality included, is written as
// "=".
std::string CompareCode(const TsNumFormatElement& AElement) {
  const char* op = "=";
  switch (AElement.IntValue) {
    case coNotEqual:
      op = "<>";
      break;
    case coLess:
      op = "<";
      break;
    case coGreater:
      op = ">";
      break;
    case coLessEqual:
      op = "<=";
      break;
    case coGreaterEqual:
      op = ">=";
      break;
    default:
      break;
  }
  char buf[64];
  // Fifteen significant digits keep binary rounding noise out of the code: 0.1 stays "0.1" and
  // 1000 stays "1000". The longest such number, with sign and exponent, is far shorter than the
  // buffer.
  std::snprintf(buf, sizeof buf, "%.15g", AElement.FloatValue);
  return Cat({"[", op, buf, "]"});
}

}  // namespace

// The value stands on the left of the operator, so "[<100]" holds for 99 and not for 100. Equality
// is exact, without a tolerance.
bool SectionConditionHolds(const TsNumFormatSection& ASection, double AValue) {
  const double x = ASection.CompareValue;
  switch (ASection.CompareOp) {
    case coEqual:
      return AValue == x;
    case coNotEqual:
      return AValue != x;
    case coLess:
      return AValue < x;
    case coGreater:
      return AValue > x;
    case coLessEqual:
      return AValue <= x;
    case coGreaterEqual:
      return AValue >= x;
    // coNotUsed ends here, so a section without a condition accepts every value.
    default:
      return true;
  }
}

// Starts with one default section, which has category nfGeneral and no elements; its rebuilt text
// is therefore empty, not "General".
TsNumFormatParams::TsNumFormatParams() : Sections(1) {}

TsNumberFormat TsNumFormatParams::GetNumFormat() const {
  const size_t n = Sections.size();
  // Sections is public and can be emptied by a caller, so the index below needs this guard.
  if (n == 0) return nfGeneral;
  if (n == 1) return Sections[0].NumFormat;
  if (n > 3) return nfCustom;
  const TsNumberFormat first = Sections[0].NumFormat;
  // With several sections just the two currency categories can survive; two sections that are both
  // nfGeneral, for example, still give nfCustom.
  if (first != nfCurrency && first != nfCurrencyRed) return nfCustom;
  for (const TsNumFormatSection& s : Sections)
    if (s.NumFormat != first) return nfCustom;
  return first;
}

std::string TsNumFormatParams::GetNumFormatStr() const {
  return BuildFormatStringFromSections(Sections);
}

// Compares sections alone; Status plays no part.
bool TsNumFormatParams::SectionsEqualTo(const TsNumFormatSections& ASections) const {
  return SectionsEqual(Sections, ASections);
}

bool SectionsEqual(const TsNumFormatSections& A, const TsNumFormatSections& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!SectionEqual(A[i], B[i])) return false;
  return true;
}

// Hashes what SectionEqual compares and nothing more. Starting from the section count and mixing
// in each element count keeps the boundaries between sections part of the hash.
size_t HashSections(const TsNumFormatSections& ASections) {
  std::hash<std::string> hs;
  std::hash<double> hd;
  size_t h = ASections.size();
  for (const TsNumFormatSection& s : ASections) {
    HashMix(h, s.Elements.size());
    HashMix(h, s.NumFormat);
    HashMix(h, s.Decimals);
    HashMix(h, static_cast<uint32_t>(s.FracInt));
    HashMix(h, static_cast<uint32_t>(s.FracNumerator));
    // Can be negative, as a fixed denominator is stored with a minus sign; the cast makes it a
    // 32-bit unsigned value before mixing.
    HashMix(h, static_cast<uint32_t>(s.FracDenominator));
    HashMix(h, hs(s.CurrencySymbol));
    HashMix(h, s.Color);
    for (const TsNumFormatElement& e : s.Elements) {
      HashMix(h, e.Token);
      switch (CompareFieldOf(e.Token)) {
        case cfText:
          HashMix(h, hs(e.TextValue));
          break;
        case cfInt:
          HashMix(h, static_cast<uint32_t>(e.IntValue));
          break;
        case cfFloat:
          HashMix(h, hd(e.FloatValue));
          break;
        case cfIntFloat:
          HashMix(h, static_cast<uint32_t>(e.IntValue));
          HashMix(h, hd(e.FloatValue));
          break;
        default:
          break;
      }
    }
  }
  return h;
}

// Writes each element back as code, in order. The result is normalised and need not match the
// typed text: month runs come out as lower-case "m", for example.
std::string BuildSectionFormatString(const TsNumFormatSection& ASection) {
  std::string r;
  for (const TsNumFormatElement& e : ASection.Elements) {
    const int n = e.IntValue;
    switch (e.Token) {
      case nftGeneral:
        r += "General";
        break;
      case nftText:
        // Literal text must be quoted or escaped here, or its letters would read back as
        // placeholders.
        AppendQuoted(r, e.TextValue);
        break;
      case nftThSep:
      case nftDecSep:
      case nftDateTimeSep:
      case nftSign:
      case nftSignBracket:
      case nftExpChar:
      case nftExpSign:
        r += e.TextValue;
        break;
      case nftYear:
        r += Repeat("y", n);
        break;
      case nftMonth:
        r += Repeat("m", n);
        break;
      case nftDay:
        r += Repeat("d", n);
        break;
      case nftHour:
      case nftMinute:
      case nftSecond: {
        const char* letter = e.Token == nftHour ? "h" : e.Token == nftMinute ? "m" : "s";
        // A negative count marks elapsed time: -2 on an hour gives "[hh]", while 2 gives "hh".
        if (n < 0)
          r += Cat({"[", Repeat(letter, -n), "]"});
        else
          r += Repeat(letter, n);
        break;
      }
      case nftMilliseconds:
        r += Repeat("0", n);
        break;
      case nftAMPM:
        r += SameText(e.TextValue, "ampm") ? std::string("AM/PM") : e.TextValue;
        break;
      case nftIntOptDigit:
      case nftOptDecs:
      case nftFracNumOptDigit:
      case nftFracDenomOptDigit:
        r += Repeat("#", n);
        break;
      case nftIntZeroDigit:
      case nftZeroDecs:
      case nftExpDigits:
      case nftFracNumZeroDigit:
      case nftFracDenomZeroDigit:
        r += Repeat("0", n);
        break;
      case nftIntSpaceDigit:
      case nftSpaceDecs:
      case nftFracNumSpaceDigit:
      case nftFracDenomSpaceDigit:
        r += Repeat("?", n);
        break;
      case nftIntTh:
        // Each pattern holds exactly n zeros, and later zeros follow from their own element:
        // nftIntTh 3 with nftIntZeroDigit 1 gives "#,000" and "0", together "#,0000". A count
        // outside 0 to 3 writes nothing.
        switch (n) {
          case 0:
            r += "#,###";
            break;
          case 1:
            r += "#,##0";
            break;
          case 2:
            r += "#,#00";
            break;
          case 3:
            r += "#,000";
            break;
          default:
            break;
        }
        break;
      case nftPercent:
        r += "%";
        break;
      case nftFactor:
        // An element without stored text falls back to commas, so a count of 2 gives ",,".
        r += Repeat(e.TextValue.empty() ? "," : e.TextValue.c_str(), n);
        break;
      case nftFracSymbol:
        r += "/";
        break;
      case nftFracDenom:
        r += std::to_string(n);
        break;
      case nftCurrSymbol:
        if (!e.TextValue.empty()) r += Cat({"[$", e.TextValue, "]"});
        break;
      case nftColor:
        r += ColorCode(n);
        break;
      case nftSpace:
        r += " ";
        break;
      case nftEscaped:
        if (!e.TextValue.empty()) r += Cat({"\\", e.TextValue});
        break;
      case nftRepeat:
        if (!e.TextValue.empty()) r += Cat({"*", e.TextValue});
        break;
      case nftEmptyCharWidth:
        // Kept so that saved codes keep their alignment padding.
        if (!e.TextValue.empty()) r += Cat({"_", e.TextValue});
        break;
      case nftTextFormat:
        r += "@";
        break;
      case nftCompareOp:
        r += CompareCode(e);
        break;
      case nftBracketInfo:
        r += Cat({"[", e.TextValue, "]"});
        break;
      case nftEraYear:
      case nftCalendar:
        // The text already holds the whole run, so it is not repeated by IntValue as
        // nftMonthMinute is below.
        r += e.TextValue;
        break;
      case nftMonthMinute:
        // Not told apart as month or minute (a text section): kept as written.
        r += Repeat(e.TextValue.empty() ? "m" : e.TextValue.c_str(), n);
        break;
      case nftCountry:
      // Neither adds text; the number of a condition is written with its operator by CompareCode.
      case nftCompareValue:
        break;
    }
  }
  return r;
}

std::string BuildFormatStringFromSections(const TsNumFormatSections& ASections) {
  std::string r;
  for (size_t i = 0; i < ASections.size(); ++i) {
    // The separator is written even beside an empty section, because a section's position carries
    // meaning: three sections with the last two empty give the first one's code followed by ";;".
    if (i > 0) r += ';';
    r += BuildSectionFormatString(ASections[i]);
  }
  return r;
}

}  // namespace tabulon
