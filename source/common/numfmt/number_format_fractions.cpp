// Fractions: the best approximation with a limited denominator and the
// fraction form of a section ("# ?/?", "# ??/??", "?/16").
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/core_types.h"
#include "numfmt/number_format_digits.h"
#include "numfmt/number_format_formatter.h"
#include "numfmt/number_format_render.h"
#include "utils/rounding.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

constexpr double kRangeLimit = 9.223372036854776E18;

// The fraction of x >= 0 that spreadsheets show for a denominator of at
// most AMaxDen: the last convergent of the continued fraction of x whose
// denominator fits (not the nearest fraction: 0.3 with one digit is 1/3, not
// 2/7). The expansion stops once a convergent equals x to the precision a
// double holds of it.
void BestRational(double x, int64_t AMaxDen, int64_t& P, int64_t& Q) {
  if (AMaxDen < 1) AMaxDen = 1;
  int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double y = x;
  const double tolerance = 5e-15 * (x > 1 ? x : 1);
  for (int iter = 0; iter < 64; ++iter) {
    double af = std::floor(y);
    // A remainder a hair below 1 is the next whole quotient that rounding
    // of the earlier steps took away (0.567 ends in 10, not 9 and 1).
    if (y - af > 1 - 1e-9) af += 1;
    if (af > 1e15) break;
    int64_t a = static_cast<int64_t>(af);
    // q2 = q0 + a * q1 without overflow.
    if (q1 != 0 && a > (AMaxDen - q0) / q1) break;
    int64_t p2 = p0 + a * p1, q2 = q0 + a * q1;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    double frac = y - af;
    if (frac < 1e-9 || std::fabs(static_cast<double>(p1) / static_cast<double>(q1) - x) < tolerance)
      break;
    y = 1.0 / frac;
  }
  P = p1;
  Q = q1 == 0 ? 1 : q1;
}

bool IsIntTok(TsNumFormatToken t) { return INT_TOKENS.Contains(t) || t == nftIntTh; }

bool AllSpaces(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

void FloatToFraction(double AValue, int64_t AMaxDenominator, int64_t& ANumerator,
                     int64_t& ADenominator) {
  if (std::fabs(AValue) > kRangeLimit) throw ETabulon("Range error");
  if (AMaxDenominator < 2) AMaxDenominator = 2;
  if (std::fabs(AValue) < 0.5 / AMaxDenominator) {
    ANumerator = 0;
    ADenominator = AMaxDenominator;
    return;
  }
  int64_t p, q;
  BestRational(std::fabs(AValue), AMaxDenominator - 1, p, q);
  ANumerator = AValue < 0 ? -p : p;
  ADenominator = q;
}

namespace numfmt_detail {

bool RenderFractionSection(const TsNumFormatSection& S, double v, bool AShowMinus,
                           const TFormatSettings& FS, std::string& AOut) {
  const auto& E = S.Elements;
  const int n = static_cast<int>(E.size());
  int slash = -1;
  for (int i = 0; i < n; ++i)
    if (E[i].Token == nftFracSymbol) {
      slash = i;
      break;
    }
  if (slash < 0) return false;
  // Numerator run: the placeholders before the slash (texts may stand between).
  int numEnd = slash - 1;
  while (numEnd >= 0 && TERMINATING_TOKENS.Contains(E[numEnd].Token)) --numEnd;
  if (numEnd < 0 || !FRACNUM_TOKENS.Contains(E[numEnd].Token)) return false;
  int numBegin = numEnd;
  while (numBegin > 0 && FRACNUM_TOKENS.Contains(E[numBegin - 1].Token)) --numBegin;
  // Denominator run after the slash.
  int denBegin = slash + 1;
  while (denBegin < n && TERMINATING_TOKENS.Contains(E[denBegin].Token)) ++denBegin;
  if (denBegin >= n || !FRACDENOM_TOKENS.Contains(E[denBegin].Token)) return false;
  int denEnd = denBegin;
  while (denEnd + 1 < n && FRACDENOM_TOKENS.Contains(E[denEnd + 1].Token)) ++denEnd;
  // Whole-number run before the numerator.
  std::vector<int> intElems;
  std::string intSlots;
  bool grouping = S.Kind.Contains(nfkHasThSep);
  for (int i = 0; i < numBegin; ++i)
    if (IsIntTok(E[i].Token)) {
      intElems.push_back(i);
      intSlots += SlotChars(E[i]);
      if (E[i].Token == nftIntTh) grouping = true;
    }
  // Whole-number placeholders directly before the numerator ("#??/??") are
  // more numerator places: the fraction is improper, 12.35 shows "1000/81".
  if (!intElems.empty() && intElems.back() + 1 == numBegin) {
    bool adjacent = true;
    for (int i = intElems.front(); i < numBegin; ++i)
      if (!IsIntTok(E[i].Token)) adjacent = false;
    if (adjacent) {
      numBegin = intElems.front();
      intElems.clear();
      intSlots.clear();
    }
  }
  const bool mixed = !intElems.empty();

  std::string numSlots, denSlots;
  for (int i = numBegin; i <= numEnd; ++i) numSlots += SlotChars(E[i]);
  int64_t fixedDen = 0;
  for (int i = denBegin; i <= denEnd; ++i) {
    if (E[i].Token == nftFracDenom)
      fixedDen = E[i].IntValue;
    else
      denSlots += SlotChars(E[i]);
  }
  int digits = static_cast<int>(denSlots.size());
  if (digits > 9) digits = 9;
  int64_t maxDen = 1;
  for (int i = 0; i < digits; ++i) maxDen *= 10;
  maxDen -= 1;
  if (fixedDen <= 0 && maxDen < 1) return false;

  // Whole part and fraction. Beyond 15 digits there is no fraction left.
  std::string wholeDigits;
  int64_t num = 0, den = 1;
  double frac = v;
  if (mixed) {
    double w = std::floor(v);
    frac = v - w;
    if (v >= 1e15) frac = 0;
    std::string fp;
    SplitFixed(w, 0, wholeDigits, fp);
  } else {
    double maxD = fixedDen > 0 ? static_cast<double>(fixedDen) : static_cast<double>(maxDen);
    if (v * maxD >= 1e15) {
      // No numerator that large is meaningful: show the value as General.
      AOut = GeneralFormatFloatInWidth(AShowMinus ? -v : v, FS);
      return true;
    }
  }
  if (fixedDen > 0) {
    num = Round(frac * static_cast<double>(fixedDen));
    den = fixedDen;
  } else {
    BestRational(frac, maxDen, num, den);
  }
  if (mixed && num != 0 && num == den) {
    // The fraction rounds up to a whole unit.
    num = 0;
    double w = std::floor(v) + 1;
    std::string fp;
    SplitFixed(w, 0, wholeDigits, fp);
  }
  if (num == 0 && fixedDen <= 0) den = 1;

  // Texts.
  std::string wholeText;
  if (mixed) {
    wholeText = FillRight(wholeDigits == "0" ? std::string() : wholeDigits, intSlots);
    if (grouping) wholeText = GroupThousands(wholeText, FS.ThousandSeparator);
  }
  std::string numText =
      FillRight(num == 0 && mixed ? std::string() : std::to_string(num), numSlots);
  std::string denText = std::to_string(den);
  for (size_t i = denText.size(); i < denSlots.size(); ++i)
    if (denSlots[i] == '?') denText += ' ';
  if (fixedDen > 0) denText = std::to_string(fixedDen);

  std::string lit;
  auto literals = [&](int from, int to) {  // texts of elements in [from, to)
    std::string s;
    for (int i = from; i < to; ++i)
      if (LiteralText(E[i], FS, lit)) s += lit;
    return s;
  };
  int wholeEnd = mixed ? intElems.back() + 1 : numBegin;
  std::string sep = mixed ? literals(wholeEnd, numBegin) : "";
  std::string beforeSlash = literals(numEnd + 1, slash);
  std::string afterSlash = literals(slash + 1, denBegin);
  std::string fracText;
  bool dropFraction = false;
  if (num == 0 && mixed) {
    if (numText.empty()) {
      dropFraction = true;
    } else if (AllSpaces(numText)) {
      // Blank the whole fraction, a fixed denominator included, so that
      // the column stays aligned.
      std::string all = sep + numText + beforeSlash + "/" + afterSlash + denText;
      fracText = std::string(static_cast<size_t>(UTF8Length(all)), ' ');
      sep.clear();
    }
  }
  if (!dropFraction && fracText.empty())
    fracText = numText + beforeSlash + "/" + afterSlash + denText;
  if (dropFraction) sep.clear();
  // An empty whole part keeps its separator before "?" placeholders
  // (" 1/2", aligned with "1 1/2"), as spreadsheets show; "#/#" closes up.
  if (mixed && wholeText.empty()) {
    if (dropFraction || AllSpaces(fracText))
      wholeText = "0";
    else if (numSlots.find_first_not_of('#') == std::string::npos)
      sep.clear();
  }

  bool nonZero = HasNonZeroDigit(wholeDigits) || num != 0;
  std::string out;
  if (AShowMinus && nonZero) out += '-';
  out += literals(0, mixed ? intElems.front() : numBegin);
  if (mixed) {
    // Texts between the whole-number placeholders (rare) are kept.
    out += wholeText;
    out += literals(intElems.front() + 1, intElems.back() + 1);
  }
  out += sep;
  out += fracText;
  out += literals(denEnd + 1, n);
  AOut = out;
  return true;
}

}  // namespace numfmt_detail

}  // namespace tabulon
