#include "utils/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

#include "utils/string_utils.h"

namespace tabulon {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the grammar [+-] digits [. digits] [(e|E) [+-] digits] with at
// least one digit in the mantissa; "." is the decimal point here.
bool IsDecimalNumber(std::string_view s) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

// The grammar check comes first because from_chars alone would accept "inf", "nan" and a number
// followed by other text.
bool ReadPointNumber(std::string_view s, double& AValue) {
  if (!IsDecimalNumber(s)) return false;
  bool neg = false;
  // The grammar guarantees at least one digit, so s[0] exists. from_chars refuses a leading "+",
  // so the sign is cut off here and applied at the end.
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow to zero is harmless; overflow is refused.
    double probe = 0;
    // strtod needs a terminating zero, which a string_view does not promise. "1e400" comes back
    // infinite and is refused, "1e-400" comes back as 0 and is kept.
    std::string tmp(s);
    probe = std::strtod(tmp.c_str(), nullptr);
    if (std::isinf(probe)) return false;
    v = probe;
  } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    return false;
  }
  if (std::isinf(v)) return false;
  AValue = neg ? -v : v;
  return true;
}

}  // namespace

bool TryStrToFloat(std::string_view AText, double& AValue, const TFormatSettings& AFormatSettings) {
  const char dec = AFormatSettings.DecimalSeparator;
  const char th = AFormatSettings.ThousandSeparator;
  // Trimmed first, so that a space as thousands separator does not refuse
  // text with surrounding spaces.
  const std::string_view s = TrimView(AText);
  if (th != dec && th != '\0' && s.find(th) != std::string_view::npos) return false;
  if (dec != '.' && s.find('.') != std::string_view::npos) return false;
  const size_t p = dec != '.' ? s.find(dec) : std::string_view::npos;
  if (p == std::string_view::npos) return ReadPointNumber(s, AValue);
  // Only a text made of a number's characters is copied to change its
  // decimal separator.
  for (char c : s)
    if (!IsDigit(c) && c != dec && c != '+' && c != '-' && c != 'e' && c != 'E') return false;
  std::string point(s);
  point[p] = '.';
  return ReadPointNumber(point, AValue);
}

bool TryStrToFloat(std::string_view AText, double& AValue) {
  return ReadPointNumber(TrimView(AText), AValue);
}

bool TryStrToInt64(std::string_view AText, int64_t& AValue) {
  std::string_view v = TrimView(AText);
  if (!v.empty() && v[0] == '+') {
    v.remove_prefix(1);
    if (!v.empty() && v[0] == '-') return false;
  }
  if (v.empty() || v[0] == '+') return false;
  int64_t r = 0;
  auto res = std::from_chars(v.data(), v.data() + v.size(), r, 10);
  if (res.ec != std::errc() || res.ptr != v.data() + v.size()) return false;
  AValue = r;
  return true;
}

bool TryStrToInt(std::string_view AText, int32_t& AValue) {
  int64_t v = 0;
  if (!TryStrToInt64(AText, v) || v < INT32_MIN || v > INT32_MAX) return false;
  AValue = static_cast<int32_t>(v);
  return true;
}

bool TryHexStrToUInt32(std::string_view AText, uint32_t& AValue) {
  // Eight digits fill 32 bits exactly, so the shifts below never push a digit out.
  if (AText.empty() || AText.size() > 8) return false;
  uint32_t r = 0;
  for (char c : AText) {
    int d = HexDigitValue(c);
    if (d < 0) return false;
    r = (r << 4) | static_cast<uint32_t>(d);
  }
  AValue = r;
  return true;
}

std::string ShortestFloatText(double AValue) {
  // Plain decimals while they need at most this many digits (100000,
  // 0.000123, 123456789012345678900): what people and other programs read;
  // beyond, the exponent form (1e+22, 1.5e-30).
  constexpr size_t kMaxPlainDigits = 21;
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof(buf), AValue, std::chars_format::fixed);
  if (r.ec == std::errc()) {
    size_t digits = 0;
    for (const char* p = buf; p != r.ptr; ++p) digits += *p >= '0' && *p <= '9';
    if (digits <= kMaxPlainDigits) return std::string(buf, r.ptr);
  }
  r = std::to_chars(buf, buf + sizeof(buf), AValue);
  return std::string(buf, r.ptr);
}

}  // namespace tabulon
