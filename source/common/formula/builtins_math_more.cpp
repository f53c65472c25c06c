// Math functions beyond the original set: rounding to digits and
// multiples, integer arithmetic and combinatorics, numbers in other bases
// and as Roman numerals, the reciprocal trigonometric functions and
// RANDBETWEEN.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// ln(n!) through lgamma, exact enough for the binomial coefficients.
double LogFactorial(double n) { return std::lgamma(n + 1); }

// Multiplies from the smallest factor up, so after step i the product is C(n - k + i, i), a whole
// number: C(5, 2) runs 4 / 1 = 4, then 4 * 5 / 2 = 10. Larger n goes through logarithms, which are
// approximate in the last digits. Callers must pass whole numbers with 0 <= k <= n.
double Combinations(double n, double k) {
  if (n < 171) {
    double r = 1;
    for (double i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return std::round(r);
  }
  return std::round(std::exp(LogFactorial(n) - LogFactorial(k) - LogFactorial(n - k)));
}

// CEILING.MATH and FLOOR.MATH: to a multiple of |s| (1 by default); a
// non-zero mode rounds negative numbers away from zero (CEILING) or toward
// it (FLOOR).
TsExpressionResult ToMultiple(double x, double s, bool AUp) {
  // A zero multiple gives 0 instead of a division by zero.
  if (s == 0 || x == 0) return Num(0);
  // Dropping the sign of s makes up mean toward plus infinity whatever sign the caller gave: -5.5
  // with -2 gives q = -2.75, ceil -2, result -4.
  s = std::fabs(s);
  // 0.3 / 0.1 comes out just below 3 in doubles; without the snap the floor would be 2 and the
  // result 0.2.
  const double q = SnapQuotient(x / s);
  return Num((AUp ? std::ceil(q) : std::floor(q)) * s);
}

// The whole numbers of GCD, LCM and MULTINOMIAL: a single value (also a
// single cell) converts as arithmetic does, blocks give their numbers.
bool Integers(const TsExprParameterArray& Args, std::vector<double>& AValues,
              TsExpressionResult& Result) {
  TsErrorValue err = errOK;
  AValues.clear();
  for (size_t i = 0; i < Args.size(); ++i) {
    const TsValueMatrix m(Args[i]);
    // An array of one element does not take this path but is collected as a block below.
    if (m.Size() == 1 && !m.IsArray()) {
      double x;
      if (!ArgNumber(Args[i], x, err)) {
        Result = ErrorResult(err);
        return false;
      }
      AValues.push_back(x);
      continue;
    }
    std::vector<double> block;
    if (!CollectNumbers(Args, i, i, cmNumbers, block, err)) {
      Result = ErrorResult(err);
      return false;
    }
    AValues.insert(AValues.end(), block.begin(), block.end());
  }
  // The range is tested before truncation, so -0.5 is an error and not 0. From 2^53 on, doubles no
  // longer hold every whole number, which would make divisors meaningless.
  for (double& v : AValues) {
    if (v < 0 || v >= 9007199254740992.0) {
      Result = NumError();
      return false;
    }
    v = std::trunc(v);
  }
  return true;
}

// The index of a character is its digit value, so the 36 characters set the largest radix that
// BASE can accept.
constexpr const char* DIGITS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

void fpsMROUND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    // Must come before the division; a zero multiple gives 0 for a number of either sign.
    if (x[1] == 0) return Num(0);
    // Numbers of opposite sign are refused, so the quotient below is not negative and halves round
    // away from zero in the size of the number.
    if ((x[0] > 0 && x[1] < 0) || (x[0] < 0 && x[1] > 0)) return NumError();
    // Rounding to 15 digits before and after hides binary residue. MROUND(6.05, 0.1) divides to
    // 60.49999999999999, which is shown as 60.5 and rounds to 61; 61 * 0.1 is then cleaned to 6.1.
    return Num(AsDisplayed(std::round(SnapQuotient(AsDisplayed(x[0] / x[1]))) * x[1]));
  });
}

// Up means away from zero: ROUNDUP(-3.21, 1) scales to -32.1, goes to -33 and gives -3.3. The
// zero-filled defaults make omitted digits mean whole numbers.
void fpsROUNDUP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{},
                 [](const A2& x) { return Num(RoundToDigits(x[0], x[1], rdUp)); });
}

// Down means toward zero, also left of the decimal point: ROUNDDOWN(1278, -2) scales to 12.78,
// cuts to 12 and gives 1200.
void fpsROUNDDOWN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{},
                 [](const A2& x) { return Num(RoundToDigits(x[0], x[1], rdDown)); });
}

// The same calculation as ROUNDDOWN; with the digits omitted TRUNC(-3.7) is -3, not the -4 of a
// floor.
void fpsTRUNC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{},
                 [](const A2& x) { return Num(RoundToDigits(x[0], x[1], rdDown)); });
}

// The fraction is cut toward zero, so QUOTIENT(-7, 2) is -3. An omitted divisor counts as 0 and
// gives the division error.
void fpsQUOTIENT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    return x[1] == 0 ? ErrorResult(errDivideByZero) : Num(std::trunc(x[0] / x[1]));
  });
}

void fpsGCD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  if (!Integers(Args, v, Result)) return;
  // Zero is the neutral start, since gcd(0, x) is x; it is also the result when the blocks hold no
  // numbers.
  double g = 0;
  for (double x : v) {
    double a = g, b = x;
    // Euclid's algorithm: for 12 and 18 the pair (a, b) goes (12, 18), (18, 12), (12, 6), (6, 0)
    // and leaves 6. A value of 0 skips the loop and keeps g.
    while (b != 0) {
      const double t = std::fmod(a, b);
      a = b;
      b = t;
    }
    g = a;
  }
  Result = Num(g);
}

void fpsLCM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  if (!Integers(Args, v, Result)) return;
  double l = 1;
  for (double x : v) {
    // One zero settles the result. Integers has already checked the whole list, so an invalid
    // value further on is still reported before this point.
    if (x == 0) {
      Result = Num(0);
      return;
    }
    double a = l, b = x;
    while (b != 0) {
      const double t = std::fmod(a, b);
      a = b;
      b = t;
    }
    // a now holds the common divisor of l and x. Dividing first keeps the intermediate value
    // small: for 4 and 6 it is 4 / 2 * 6 = 12.
    l = l / a * x;
  }
  // The starting 1 is only a neutral factor; a list without numbers gives 0.
  Result = Num(v.empty() ? 0 : l);
}

void fpsCOMBIN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double n = std::trunc(x[0]), k = std::trunc(x[1]);
    // These limits are what Combinations relies on: with k above n its factors would run through
    // zero or below.
    if (n < 0 || k < 0 || k > n) return NumError();
    return Num(Combinations(n, k));
  });
}

// Choosing k of n with repetition equals choosing k of n + k - 1 without it: COMBINA(4, 3) is C(6,
// 3) = 20. That is why k may exceed n.
void fpsCOMBINA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double n = std::trunc(x[0]), k = std::trunc(x[1]);
    if (n < 0 || k < 0) return NumError();
    // With n = 0 the shifted count k - 1 would be smaller than k and break the precondition of
    // Combinations. There is one way to choose nothing and none to choose more.
    if (n == 0) return Num(k == 0 ? 1 : 0);
    return Num(Combinations(n + k - 1, k));
  });
}

void fpsPERMUT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double n = std::trunc(x[0]), k = std::trunc(x[1]);
    if (n < 0 || k < 0 || k > n) return NumError();
    double r = 1;
    // Multiplies the k factors from n downward: PERMUT(5, 2) is 5 * 4 = 20. For k = 0 the loop
    // does not run and the result is 1.
    for (double i = 0; i < k; ++i) r *= n - i;
    return Num(r);
  });
}

void fpsPERMUTATIONA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double n = std::trunc(x[0]), k = std::trunc(x[1]);
    if (n < 0 || k < 0) return NumError();
    // Each of the k places can take any of n items, so k may be larger than n; 0 to the power 0
    // gives 1.
    return Num(std::pow(n, k));
  });
}

void fpsFACTDOUBLE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    const double n = std::trunc(x[0]);
    if (n < 0) return NumError();
    double r = 1;
    // Every second factor down to 2 or 3: 7 gives 7 * 5 * 3 = 105. For 0 and 1 the loop does not
    // run and the result is 1.
    for (double i = n; i > 1; i -= 2) r *= i;
    return Num(r);
  });
}

void fpsMULTINOMIAL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  if (!Integers(Args, v, Result)) return;
  double sum = 0, r = 1;
  for (double k : v) {
    sum += k;
    // Builds the coefficient from binomials over the running sum, without a large factorial on the
    // way: 2, 3, 4 gives C(2, 2) * C(5, 3) * C(9, 4) = 1 * 10 * 126 = 1260.
    r *= Combinations(sum, k);
  }
  Result = Num(r);
}

// SERIESSUM(x, n, m, coefficients): sum of a_i x^(n + i m).
void fpsSERIESSUM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  double x, n, m;
  std::vector<double> a;
  // The arguments are read from left to right and the first failure stops the reading, so the
  // leftmost error is the one reported.
  if (!ArgNumber(Args[0], x, err) || !ArgNumber(Args[1], n, err) || !ArgNumber(Args[2], m, err) ||
      !CollectNumbers(Args, 3, 3, cmNumbers, a, err)) {
    Result = ErrorResult(err);
    return;
  }
  double s = 0;
  // SERIESSUM(2, 0, 1, {1, 2, 3}) adds 1 * 1 + 2 * 2 + 3 * 4 = 17. An empty list leaves 0.
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * std::pow(x, n + static_cast<double>(i) * m);
  Result = Num(s);
}

void fpsSQRTPI(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    return x[0] < 0 ? NumError() : Num(std::sqrt(x[0] * 3.141592653589793));
  });
}

void fpsCEILING_MATH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{0, 1, 0}, [](const A3& x) {
    // Only negative numbers look at the mode: -5.5 to a multiple of 2 is -4 by default and -6 with
    // a non-zero mode.
    if (x[0] < 0 && x[2] != 0) return ToMultiple(x[0], x[1], false);
    return ToMultiple(x[0], x[1], true);
  });
}

void fpsFLOOR_MATH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{0, 1, 0}, [](const A3& x) {
    // The mirror of CEILING.MATH: -5.5 to a multiple of 2 is -6 by default and -4 with a non-zero
    // mode.
    if (x[0] < 0 && x[2] != 0) return ToMultiple(x[0], x[1], true);
    return ToMultiple(x[0], x[1], false);
  });
}

// There is no mode argument, so negative numbers go toward plus infinity, as CEILING.MATH does
// with mode 0.
void fpsCEILING_PRECISE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{0, 1}, [](const A2& x) { return ToMultiple(x[0], x[1], true); });
}

void fpsFLOOR_PRECISE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{0, 1}, [](const A2& x) { return ToMultiple(x[0], x[1], false); });
}

// BASE(number, radix, [minimum length]).
void fpsBASE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{0, 0, 0}, [](const A3& x) {
    double n = std::trunc(x[0]);
    const double radix = std::trunc(x[1]), len = std::trunc(x[2]);
    if (n < 0 || n >= 9007199254740992.0 || radix < 2 || radix > 36 || len < 0 || len > 255)
      return NumError();
    std::string s;
    // The body runs at least once, so that 0 gives the digit 0 and not an empty string.
    do {
      // The remainders come lowest digit first, hence the insertion at the front: 10 in radix 2
      // grows as 0, 10, 010, 1010.
      s.insert(s.begin(), DIGITS[static_cast<int>(std::fmod(n, radix))]);
      n = std::floor(n / radix);
    } while (n > 0);
    // The length is a minimum: shorter results get leading zeros, longer ones stay whole. BASE(7,
    // 2, 8) gives 00000111.
    if (s.size() < len) s.insert(0, static_cast<size_t>(len) - s.size(), '0');
    return StringResult(s);
  });
}

// DECIMAL(text, radix).
void fpsDECIMAL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  std::string text;
  double radix;
  if (!ArgText(Args[0], text, err) || !ArgNumber(Args[1], radix, err)) {
    Result = ErrorResult(err);
    return;
  }
  radix = std::trunc(radix);
  if (radix < 2 || radix > 36 || text.size() > 255) {
    Result = NumError();
    return;
  }
  double v = 0;
  for (char c : Trim(text)) {
    // The 99 for other characters is above the largest radix, so the one comparison below refuses
    // both a digit too large for the radix and a sign, point or inner space.
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'z' ? c - 'a' + 10
                  : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                         : 99;
    if (d >= radix) {
      Result = NumError();
      return;
    }
    // Each digit shifts the earlier ones up one place: FF in radix 16 runs 15, then 15 * 16 + 15 =
    // 255. Blank text leaves 0.
    v = v * radix + d;
  }
  Result = Num(v);
}

// ROMAN(number, [form]): the classic form (form 0); the shorter forms 1..4
// use more subtractive pairs.
void fpsROMAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{0, 0}, [](const A2& x) {
    int n = static_cast<int>(std::trunc(x[0]));
    const int f = static_cast<int>(std::trunc(x[1]));
    if (x[0] < 0 || x[0] >= 4000 || f < 0 || f > 4) return ErrorResult(errWrongType);
    struct TsPair {
      int Value;
      const char* Text;
      int Form;  // the least form that uses it
    };
    // Values must stay in descending order, because the loop takes the largest piece that fits.
    // 499 is CDXCIX in form 0, LDVLIV in form 1, XDIX in form 2, VDIV in form 3 and ID in form 4.
    static const TsPair pairs[] = {
        {1000, "M", 0}, {999, "IM", 4}, {995, "VM", 3}, {990, "XM", 2}, {950, "LM", 1},
        {900, "CM", 0}, {500, "D", 0},  {499, "ID", 4}, {495, "VD", 3}, {490, "XD", 2},
        {450, "LD", 1}, {400, "CD", 0}, {100, "C", 0},  {99, "IC", 2},  {95, "VC", 1},
        {90, "XC", 0},  {50, "L", 0},   {49, "IL", 2},  {45, "VL", 1},  {40, "XL", 0},
        {10, "X", 0},   {9, "IX", 0},   {5, "V", 0},    {4, "IV", 0},   {1, "I", 0}};
    std::string s;
    for (const TsPair& p : pairs) {
      if (p.Form > f) continue;
      // The repetition yields runs such as MMM or III. For 0 no pair fits and the text stays
      // empty.
      while (n >= p.Value) {
        s += p.Text;
        n -= p.Value;
      }
    }
    return StringResult(s);
  });
}

void fpsARABIC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsErrorValue err = errOK;
  std::string text;
  if (!ArgText(Args[0], text, err)) {
    Result = ErrorResult(err);
    return;
  }
  text = UpperCase(Trim(text));
  bool negative = false;
  // The sign goes before the length check, so the limit of 255 counts numerals only.
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.erase(0, 1);
  }
  if (text.size() > 255) {
    Result = ErrorResult(errWrongType);
    return;
  }
  // A result of 0 marks a character that is no numeral.
  auto value = [](char c) {
    switch (c) {
      case 'I':
        return 1;
      case 'V':
        return 5;
      case 'X':
        return 10;
      case 'L':
        return 50;
      case 'C':
        return 100;
      case 'D':
        return 500;
      case 'M':
        return 1000;
      default:
        return 0;
    }
  };
  double total = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int v = value(text[i]);
    if (v == 0) {
      Result = ErrorResult(errWrongType);
      return;
    }
    // An invalid next character counts as 0 here and is refused on the following pass.
    const int next = i + 1 < text.size() ? value(text[i + 1]) : 0;
    // A numeral before a larger one is subtracted: MCMXC is 1000 - 100 + 1000 - 10 + 100 = 1990.
    // Any such pair is taken, so the shorter forms of ROMAN read back too.
    total += next > v ? -v : v;
  }
  Result = Num(negative ? -total : total);
}

void fpsRANDBETWEEN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    // The limits move inward to whole numbers: 1.2 to 3.8 draws from 2 and 3, while 1.2 to 1.8
    // holds none and is an error.
    const double lo = std::ceil(x[0]), hi = std::floor(x[1]);
    if (hi < lo) return NumError();
    // One generator per thread, seeded at its first use there, so concurrent calculations share no
    // state and need no lock.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    const double u = std::uniform_real_distribution<double>(0, 1)(engine);
    // Each whole number gets an equal slice of [0, 1): for 2 to 3, u = 0.7 gives 2 + floor(1.4) =
    // 3. The minimum guards against a sum rounded up past hi.
    return Num(std::min(hi, lo + std::floor(u * (hi - lo + 1))));
  });
}

void fpsATAN2(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    // The angle of the origin is undefined, but std::atan2 would return a number for it.
    if (x[0] == 0 && x[1] == 0) return ErrorResult(errDivideByZero);
    // The spreadsheet order is x, then y, the reverse of std::atan2.
    return Num(std::atan2(x[1], x[0]));
  });
}

// Subtracting from a quarter turn gives angles between 0 and pi without a jump at 0: ACOT(-1) is 3
// pi / 4, where the arctangent of 1 / x would give -pi / 4.
void fpsACOT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{},
                 [](const A1& x) { return Num(3.141592653589793 / 2 - std::atan(x[0])); });
}

void fpsACOTH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    // The logarithm needs a positive quotient, which holds only outside -1 to 1; at 1 itself the
    // divisor would be 0. ACOTH(2) is half of ln 3, about 0.549.
    return std::fabs(x[0]) <= 1 ? NumError() : Num(0.5 * std::log((x[0] + 1) / (x[0] - 1)));
  });
}

// The reciprocal functions: the argument must stay below 2^27 in size.
void fpsCOT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    if (std::fabs(x[0]) >= 134217728.0) return NumError();
    // Zero is tested first, since 1 / tan(0) would give infinity and not an error value.
    return x[0] == 0 ? ErrorResult(errDivideByZero) : Num(1 / std::tan(x[0]));
  });
}

void fpsCOTH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    if (std::fabs(x[0]) >= 134217728.0) return NumError();
    return x[0] == 0 ? ErrorResult(errDivideByZero) : Num(1 / std::tanh(x[0]));
  });
}

void fpsCSC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    if (std::fabs(x[0]) >= 134217728.0) return NumError();
    return x[0] == 0 ? ErrorResult(errDivideByZero) : Num(1 / std::sin(x[0]));
  });
}

void fpsCSCH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    if (std::fabs(x[0]) >= 134217728.0) return NumError();
    // For large arguments sinh overflows to infinity and the result becomes 0, not an error.
    return x[0] == 0 ? ErrorResult(errDivideByZero) : Num(1 / std::sinh(x[0]));
  });
}

void fpsSEC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    if (std::fabs(x[0]) >= 134217728.0) return NumError();
    // No test for zero is needed, as cos(0) is 1.
    return Num(1 / std::cos(x[0]));
  });
}

void fpsSECH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) {
    if (std::fabs(x[0]) >= 134217728.0) return NumError();
    // cosh is at least 1, so the division cannot fail; when cosh overflows to infinity the result
    // is 0.
    return Num(1 / std::cosh(x[0]));
  });
}

}  // namespace tabulon
