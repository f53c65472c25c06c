#include "numfmt/number_format_digits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tabulon {

namespace {

constexpr int kPrecision = 15;  // significant digits a spreadsheet keeps

// The 15 significant digits of |v| (v finite and not 0) and the exponent of
// the first one.
void Digits15(double v, std::string& digits, int& exponent) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                           kPrecision - 1);
  std::string s(buf, res.ptr);
  size_t e = s.find('e');
  digits.clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  exponent = std::stoi(s.substr(e + 1));
}

// Rounds a digit string half up to its first ACount digits (ACount >= 0);
// returns true when a carry made it one digit longer ("999" -> "1000").
bool RoundDigits(std::string& digits, int count) {
  if (count >= static_cast<int>(digits.size())) {
    digits.append(count - digits.size(), '0');
    return false;
  }
  bool up = digits[count] >= '5';
  digits.resize(count);
  if (!up) return false;
  int i = count - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
    return false;
  }
  digits.insert(digits.begin(), '1');
  return true;
}

std::string StripZeros(std::string s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

}  // namespace

bool SplitFixed(double AValue, int ADecimals, std::string& AIntPart, std::string& AFracPart) {
  if (!std::isfinite(AValue)) return false;
  if (ADecimals < 0) ADecimals = 0;
  if (ADecimals > 30) ADecimals = 30;
  AIntPart = "0";
  AFracPart.assign(ADecimals, '0');
  if (AValue == 0) return true;
  std::string digits;
  int exp;
  Digits15(AValue, digits, exp);
  // Digits kept: those before the point (exp + 1) plus the decimals.
  int keep = exp + 1 + ADecimals;
  if (keep < 0) return true;
  if (keep == 0) {
    // Only the rounding digit is left: 0.5 and above round up to one unit
    // of the last decimal.
    if (digits[0] >= '5')
      digits = "1", keep = 1, ++exp;
    else
      return true;
  } else if (RoundDigits(digits, keep)) {
    ++exp;
    ++keep;
  }
  // digits now holds exactly `keep` digits; the first exp + 1 are integer.
  int intLen = exp + 1;
  if (intLen > 0) {
    AIntPart = digits.substr(0, intLen);
    AFracPart = digits.substr(intLen);
  } else {
    AIntPart = "0";
    AFracPart = std::string(-intLen, '0') + digits;
  }
  AFracPart.resize(ADecimals, '0');
  size_t nz = AIntPart.find_first_not_of('0');
  AIntPart = nz == std::string::npos ? "0" : AIntPart.substr(nz);
  return true;
}

bool SplitScientific(double AValue, int ADigits, std::string& ADigitsOut, int& AExponent) {
  if (!std::isfinite(AValue)) return false;
  if (ADigits < 1) ADigits = 1;
  if (ADigits > 30) ADigits = 30;
  if (AValue == 0) {
    ADigitsOut.assign(ADigits, '0');
    AExponent = 0;
    return true;
  }
  Digits15(AValue, ADigitsOut, AExponent);
  if (RoundDigits(ADigitsOut, ADigits)) {
    ADigitsOut.pop_back();
    ++AExponent;
  }
  return true;
}

std::string GeneralFormatFloat(double AValue, const TFormatSettings& AFormatSettings) {
  if (std::isnan(AValue)) return "";
  if (std::isinf(AValue)) return "#NUM!";
  if (AValue == 0) return "0";
  std::string digits;
  int exp;
  SplitScientific(AValue, kPrecision, digits, exp);
  digits = StripZeros(digits);
  std::string out = AValue < 0 ? "-" : "";
  const char dec = AFormatSettings.DecimalSeparator;
  if (exp >= -5 && exp <= 14) {
    if (exp < 0) {
      out += '0';
      out += dec;
      out.append(-exp - 1, '0');
      out += digits;
    } else if (static_cast<int>(digits.size()) <= exp + 1) {
      out += digits;
      out.append(exp + 1 - digits.size(), '0');
    } else {
      out += digits.substr(0, exp + 1);
      out += dec;
      out += digits.substr(exp + 1);
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += dec;
    out += digits.substr(1);
  }
  out += 'E';
  out += std::to_string(exp);
  return out;
}

namespace {

// Significant digits of a fixed-notation text (leading zeros and the point
// do not count).
int SignificantDigits(const std::string& AIntPart, const std::string& AFracPart) {
  std::string all = AIntPart == "0" ? AFracPart : AIntPart + AFracPart;
  size_t nz = all.find_first_not_of('0');
  return nz == std::string::npos ? 0 : static_cast<int>(all.size() - nz);
}

}  // namespace

std::string GeneralFormatFloatInWidth(double AValue, const TFormatSettings& AFormatSettings,
                                      int AWidth) {
  if (std::isnan(AValue)) return "";
  if (std::isinf(AValue)) return "#NUM!";
  if (AValue == 0) return "0";
  const std::string sign = AValue < 0 ? "-" : "";
  const int budget = std::max(1, AWidth - static_cast<int>(sign.size()));
  const char dec = AFormatSettings.DecimalSeparator;
  const double v = std::fabs(AValue);
  std::string digits;
  int exp;
  SplitScientific(v, kPrecision, digits, exp);
  digits = StripZeros(digits);
  // Scientific notation: up to six significant digits, fewer when the text
  // would not fit, a signed exponent of at least two digits.
  const int wanted = std::min(static_cast<int>(digits.size()), kGeneralMantissaDigits);
  std::string sciText;
  int sciDigits = 0;
  for (int m = wanted; m >= 1; --m) {
    std::string d;
    int e;
    SplitScientific(v, m, d, e);
    d = StripZeros(d);
    if (d.empty()) d = "0";
    std::string t = d.substr(0, 1);
    if (d.size() > 1) {
      t += dec;
      t += d.substr(1);
    }
    const int ae = e < 0 ? -e : e;
    t += e < 0 ? "E-" : "E+";
    if (ae < 10) t += '0';
    t += std::to_string(ae);
    sciText = t;
    if (static_cast<int>(t.size()) <= budget) {
      sciDigits = static_cast<int>(d.size());
      break;
    }
  }
  // Fixed notation as long as the integer digits fit and the decimals that
  // fit show as many significant digits as scientific notation does.
  if (exp < budget) {
    const int intLen = exp >= 0 ? exp + 1 : 1;
    const int decimals = std::max(0, budget - intLen - 1);
    std::string ip, fp;
    SplitFixed(v, decimals, ip, fp);
    fp = StripZeros(fp);
    const int len = static_cast<int>(ip.size() + (fp.empty() ? 0 : fp.size() + 1));
    const int shown = SignificantDigits(ip, fp);
    if (len <= budget && shown >= 1 && shown >= sciDigits) {
      std::string out = sign + ip;
      if (!fp.empty()) {
        out += dec;
        out += fp;
      }
      return out;
    }
  }
  const std::string& text = sciText;
  return sign + text;
}

bool HasNonZeroDigit(const std::string& AText) {
  for (char c : AText) {
    if (c == 'E' || c == 'e') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

}  // namespace tabulon
