// Engineering functions: conversions between binary, octal, decimal and
// hexadecimal (ten digits at most, negatives in ten-digit two's
// complement), DELTA, GESTEP, the bit operations, ERF and ERFC, and the
// Bessel functions.
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// The radix's ten-digit range: values from -Half to Half - 1.
double Half(int ARadix) { return std::pow(static_cast<double>(ARadix), 10) / 2; }

// A number written in the radix (as text, or a number's digits): its
// signed value; false (#NUM!) for a bad digit or more than ten digits.
bool ReadRadix(const TsExprParameterArray& Args, int ARadix, double& AValue,
               TsExpressionResult& Result) {
  // A numeric cell is read through its text, so the number 101 counts as the digits 1, 0, 1. On
  // false Result already holds the error and AValue is untouched.
  const TsArgValue v = ScalarValue(Args[0]);
  std::string text;
  TsErrorValue err = errOK;
  if (v.Kind == vkBoolean) {
    Result = ErrorResult(errWrongType);
    return false;
  }
  if (!ValueToText(v, text, err)) {
    Result = ErrorResult(err);
    return false;
  }
  text = Trim(text);
  // More than ten characters are refused before any digit is read, which also keeps x below 16^10
  // = 2^40, exact in a double.
  if (text.size() > 10) {
    Result = NumError();
    return false;
  }
  double x = 0;
  // Each digit multiplies what came before by the radix: hexadecimal 1A gives 1, then 1 * 16 + 10
  // = 26. Text that is empty after trimming skips the loop and reads as 0.
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      d = 99;
    if (d >= ARadix) {
      Result = NumError();
      return false;
    }
    x = x * ARadix + d;
  }
  // Only a full ten digits can be negative. Binary 1111111111 is 1023, at least 512, so 1023 -
  // 1024 = -1; the nine digits 111111111 stay 511.
  if (text.size() == 10 && x >= Half(ARadix)) x -= 2 * Half(ARadix);
  AValue = x;
  return true;
}

// AValue written in the radix with at least APlaces digits (argument
// AIndex, optional); negatives take ten digits of two's complement.
void WriteRadix(TsExpressionResult& Result, const TsExprParameterArray& Args, size_t AIndex,
                double AValue, int ARadix) {
  // The fraction goes before the range test, so -512.7 becomes -512 and still fits in binary.
  AValue = std::trunc(AValue);
  const double half = Half(ARadix);
  // Binary accepts -512 to 511; the upper end is excluded because Half itself would read back as
  // negative.
  if (AValue < -half || AValue >= half) {
    Result = NumError();
    return;
  }
  double places = 0;
  TsErrorValue err = errOK;
  // Places is checked even for a negative value, where it then has no effect on the output.
  if (!IsMissing(Args, AIndex)) {
    if (!ArgNumber(Args[AIndex], places, err)) {
      Result = ErrorResult(err);
      return;
    }
    places = std::trunc(places);
    if (places < 0 || places > 10) {
      Result = NumError();
      return;
    }
  }
  // Adding radix^10 gives the complement: -1 in binary becomes 1023, written 1111111111. The sum
  // is at least Half, so a negative comes out with ten digits without padding.
  double x = AValue < 0 ? AValue + 2 * half : AValue;
  std::string s;
  // Takes digits from the lowest up and puts each in front. The test comes last so that 0 still
  // writes one digit.
  do {
    s.insert(s.begin(), "0123456789ABCDEF"[static_cast<int>(std::fmod(x, ARadix))]);
    x = std::floor(x / ARadix);
  } while (x > 0);
  if (AValue >= 0 && !IsMissing(Args, AIndex)) {
    // Too few places is an error, not a cut. Since s has at least one digit, places of 0 fails for
    // a value that isn't negative. 5 with 8 places is 101 padded to 00000101.
    if (s.size() > places) {
      Result = NumError();
      return;
    }
    s.insert(0, static_cast<size_t>(places) - s.size(), '0');
  }
  Result = StringResult(s);
}

// Starts from a plain number and shares WriteRadix with Convert. Booleans are turned away before
// ValueToNumber can see them, as ReadRadix does.
void FromDecimal(TsExpressionResult& Result, const TsExprParameterArray& Args, int ARadix) {
  double x;
  TsErrorValue err = errOK;
  const TsArgValue v = ScalarValue(Args[0]);
  if (v.Kind == vkBoolean) {
    Result = ErrorResult(errWrongType);
    return;
  }
  if (!ValueToNumber(v, x, err)) {
    Result = ErrorResult(err);
    return;
  }
  WriteRadix(Result, Args, 1, x, ARadix);
}

// Goes through the signed value, so the target's range applies: hexadecimal 1F gives 31 and then
// binary 11111, but 200 is 512 and fails for binary. A decimal target returns a number, not text,
// and ignores any places argument.
void Convert(TsExpressionResult& Result, const TsExprParameterArray& Args, int AFrom, int ATo) {
  double x;
  if (!ReadRadix(Args, AFrom, x, Result)) return;
  if (ATo == 10) {
    Result = Num(x);
    return;
  }
  WriteRadix(Result, Args, 1, x, ATo);
}

constexpr double BIT_LIMIT = 281474976710656.0;  // 2^48

// Reads an operand for the bit functions. On false Result holds the error, so callers just return.
bool BitArg(const TsExpressionResult& AArg, double& AValue, TsExpressionResult& Result) {
  TsErrorValue err = errOK;
  if (!ArgNumber(AArg, AValue, err)) {
    Result = ErrorResult(err);
    return false;
  }
  // A fraction is an error here, not truncated. What passes is a whole number below 2^48, which
  // converts between double and uint64_t exactly.
  if (AValue < 0 || AValue >= BIT_LIMIT || AValue != std::trunc(AValue)) {
    Result = NumError();
    return false;
  }
  return true;
}

// Runs AOp on two checked operands. And, or and xor can't set a bit above the operands' own, so
// the result stays below 2^48 and exact as a double.
template <class F>
void Bits(TsExpressionResult& Result, const TsExprParameterArray& Args, F AOp) {
  double a, b;
  if (!BitArg(Args[0], a, Result) || !BitArg(Args[1], b, Result)) return;
  Result = Num(static_cast<double>(AOp(static_cast<uint64_t>(a), static_cast<uint64_t>(b))));
}

void Shift(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ALeft) {
  double a, s;
  TsErrorValue err = errOK;
  if (!BitArg(Args[0], a, Result)) return;
  if (!ArgNumber(Args[1], s, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Unlike the value, the shift amount may have a fraction, which is dropped, and may be negative.
  s = std::trunc(s);
  if (std::fabs(s) > 53) {
    Result = NumError();
    return;
  }
  // From here a positive s means left, so a negative amount reverses either function: BITLSHIFT by
  // -2 equals BITRSHIFT by 2.
  if (!ALeft) s = -s;
  // Division and floor drop the bits shifted out: 13 shifted right by 2 is 13 / 4 = 3.25, so 3.
  const double r = s >= 0 ? a * std::pow(2.0, s) : std::floor(a / std::pow(2.0, -s));
  // Only a left shift can get this far: 2^47 shifted by 1 reaches the limit and fails.
  Result = r >= BIT_LIMIT ? NumError() : Num(r);
}

// K0 and K1 by the polynomial approximations the spreadsheet applications
// use (accurate to about 1e-8, which their results show), then the
// recurrence K(n+1) = K(n-1) + 2n/x K(n).
double BesselK01(double x, int AOrder) {
  // There are two fits, each in a variable that stays between 0 and 1: x * x / 4 up to 2, and 2 /
  // x above. x must be above 0 for the logarithm and the divisions, which Bessel checks. An AOrder
  // other than 0 means K1.
  if (x <= 2) {
    const double y = x * x / 4;
    if (AOrder == 0)
      return -std::log(x / 2) * std::cyl_bessel_i(0.0, x) +
             (-0.57721566 +
              y * (0.42278420 +
                   y * (0.23069756 +
                        y * (0.3488590e-1 + y * (0.262698e-2 + y * (0.10750e-3 + y * 0.74e-5))))));
    return std::log(x / 2) * std::cyl_bessel_i(1.0, x) +
           (1 / x) *
               (1 + y * (0.15443144 +
                         y * (-0.67278579 +
                              y * (-0.18156897 +
                                   y * (-0.1919402e-1 + y * (-0.110404e-2 + y * (-0.4686e-4)))))));
  }
  const double y = 2 / x;
  if (AOrder == 0)
    return std::exp(-x) / std::sqrt(x) *
           (1.25331414 + y * (-0.7832358e-1 +
                              y * (0.2189568e-1 +
                                   y * (-0.1062446e-1 +
                                        y * (0.587872e-2 + y * (-0.251540e-2 + y * 0.53208e-3))))));
  return std::exp(-x) / std::sqrt(x) *
         (1.25331414 + y * (0.23498619 + y * (-0.3655620e-1 +
                                              y * (0.1504268e-1 +
                                                   y * (-0.780353e-2 +
                                                        y * (0.325614e-2 + y * (-0.68245e-3)))))));
}

// Expects a whole n of at least 0 and x above 0, both ensured by Bessel. The time taken grows with
// n.
double BesselKn(double n, double x) {
  double k0 = BesselK01(x, 0);
  if (n == 0) return k0;
  double k1 = BesselK01(x, 1);
  // After step i, k1 holds K(i + 1): for n = 3 the steps give K2 and then K3, and n = 1 takes
  // none. Climbing in order is stable for K because its values grow with n.
  for (double i = 1; i < n; ++i) {
    const double k2 = k0 + 2 * i / x * k1;
    k0 = k1;
    k1 = k2;
  }
  return k1;
}

void Bessel(TsExpressionResult& Result, const TsExprParameterArray& Args, char AKind) {
  WithNumbers<2>(Result, Args, A2{}, [AKind](const A2& x) {
    // The point comes first and the order second; a fractional order is truncated, so 1.9 counts
    // as 1.
    const double n = std::trunc(x[1]), v = x[0];
    if (n < 0) return NumError();
    double r;
    switch (AKind) {
      // The library function takes no negative argument, so it gets the absolute value. The sign
      // is then restored by symmetry: odd orders are odd functions, even orders are even.
      case 'I':
        r = std::cyl_bessel_i(n, std::fabs(v));
        if (v < 0 && std::fmod(n, 2) != 0) r = -r;
        break;
      case 'J':
        r = std::cyl_bessel_j(n, std::fabs(v));
        if (v < 0 && std::fmod(n, 2) != 0) r = -r;
        break;
      case 'K':
        // K and Y grow without bound towards 0 and have no real value below it, so both need v
        // above 0.
        if (v <= 0) return NumError();
        r = BesselKn(n, v);
        break;
      default:
        if (v <= 0) return NumError();
        r = std::cyl_neumann(n, v);
        break;
    }
    return Num(r);
  });
}

}  // namespace

void fpsBIN2DEC(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 2, 10); }
void fpsBIN2HEX(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 2, 16); }
void fpsBIN2OCT(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 2, 8); }
void fpsOCT2BIN(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 8, 2); }
void fpsOCT2DEC(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 8, 10); }
void fpsOCT2HEX(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 8, 16); }
void fpsHEX2BIN(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 16, 2); }
void fpsHEX2DEC(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 16, 10); }
void fpsHEX2OCT(TsExpressionResult& R, const TsExprParameterArray& A) { Convert(R, A, 16, 8); }
void fpsDEC2BIN(TsExpressionResult& R, const TsExprParameterArray& A) { FromDecimal(R, A, 2); }
void fpsDEC2OCT(TsExpressionResult& R, const TsExprParameterArray& A) { FromDecimal(R, A, 8); }
void fpsDEC2HEX(TsExpressionResult& R, const TsExprParameterArray& A) { FromDecimal(R, A, 16); }

// The comparison is exact, with no tolerance: 0.1 + 0.2 against 0.3 gives 0.
void fpsDELTA(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) { return Num(x[0] == x[1] ? 1 : 0); });
}

// Equal numbers count as reaching the step and give 1.
void fpsGESTEP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) { return Num(x[0] >= x[1] ? 1 : 0); });
}

void fpsBITAND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Bits(Result, Args, [](uint64_t a, uint64_t b) { return a & b; });
}

void fpsBITOR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Bits(Result, Args, [](uint64_t a, uint64_t b) { return a | b; });
}

void fpsBITXOR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Bits(Result, Args, [](uint64_t a, uint64_t b) { return a ^ b; });
}

void fpsBITLSHIFT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Shift(Result, Args, true);
}

void fpsBITRSHIFT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Shift(Result, Args, false);
}

// ERF(lower, [upper]): the error function, or its integral between the two.
void fpsERF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double a, b;
  TsErrorValue err = errOK;
  // b is set only when the second argument is present, and it is read below under that same
  // condition.
  if (!ArgNumber(Args[0], a, err) || (!IsMissing(Args, 1) && !ArgNumber(Args[1], b, err))) {
    Result = ErrorResult(err);
    return;
  }
  // With two bounds, swapping them changes the sign of the result.
  Result = Num(IsMissing(Args, 1) ? std::erf(a) : std::erf(b) - std::erf(a));
}

void fpsERF_PRECISE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) { return Num(std::erf(x[0])); });
}

// Calls erfc directly because 1 - erf(x) loses its digits for large x: at 10, erf rounds to 1 and
// the difference would be 0, while erfc is about 2e-45.
void fpsERFC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<1>(Result, Args, A1{}, [](const A1& x) { return Num(std::erfc(x[0])); });
}

void fpsBESSELI(TsExpressionResult& R, const TsExprParameterArray& A) { Bessel(R, A, 'I'); }
void fpsBESSELJ(TsExpressionResult& R, const TsExprParameterArray& A) { Bessel(R, A, 'J'); }
void fpsBESSELK(TsExpressionResult& R, const TsExprParameterArray& A) { Bessel(R, A, 'K'); }
// Y has no case of its own in Bessel and is handled by the default branch.
void fpsBESSELY(TsExpressionResult& R, const TsExprParameterArray& A) { Bessel(R, A, 'Y'); }

}  // namespace tabulon
