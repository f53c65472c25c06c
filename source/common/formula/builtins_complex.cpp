// Complex numbers as text ("3+4i", "-2.5j", "i", "7"): COMPLEX builds one,
// the IM functions read, compute and write them back with the suffix of
// their first argument.
#include <cmath>
#include <complex>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"

namespace tabulon {

namespace {

using TsComplex = std::complex<double>;

// Reads a number at APos ("2", "-1.5e3", or a lone sign before the unit).
bool ReadReal(const std::string& S, size_t& APos, double& AValue, bool& AHasDigits) {
  // The start is kept so the whole number, sign included, can be converted at the end.
  const size_t start = APos;
  if (APos < S.size() && (S[APos] == '+' || S[APos] == '-')) ++APos;
  const size_t digits = APos;
  while (APos < S.size() && (std::isdigit(static_cast<unsigned char>(S[APos])) || S[APos] == '.'))
    ++APos;
  AHasDigits = APos > digits;
  if (AHasDigits && APos < S.size() && (S[APos] == 'e' || S[APos] == 'E')) {
    // The exponent is taken only if a digit follows the e and its optional sign. In "3e" the e is
    // left unread and ParseComplex then rejects the text.
    size_t e = APos + 1;
    if (e < S.size() && (S[e] == '+' || S[e] == '-')) ++e;
    if (e < S.size() && std::isdigit(static_cast<unsigned char>(S[e]))) {
      APos = e;
      while (APos < S.size() && std::isdigit(static_cast<unsigned char>(S[APos]))) ++APos;
    }
  }
  const std::string t = S.substr(start, APos - start);
  if (!AHasDigits) {
    // Without digits the value is the implied coefficient of the unit: 1 for "i" and "+i", -1 for
    // "-i". AHasDigits lets the caller refuse a bare sign.
    AValue = t == "-" ? -1 : 1;
    return true;
  }
  char* end = nullptr;
  AValue = std::strtod(t.c_str(), &end);
  // The scan above accepts several points, so "1.2.3" gets this far; strtod stops early and the
  // leftover text makes it fail.
  return end != nullptr && *end == '\0';
}

bool ParseComplex(const std::string& S, TsComplex& AValue, char& ASuffix) {
  // Empty text counts as 0. ASuffix is written only when a unit is found, so the caller's preset
  // survives for real numbers.
  if (S.empty()) {
    AValue = 0;
    return true;
  }
  size_t pos = 0;
  double a;
  bool digits;
  if (!ReadReal(S, pos, a, digits)) return false;
  if (pos == S.size()) {
    if (!digits) return false;
    AValue = TsComplex(a, 0);
    return true;
  }
  // A unit directly after the first number means there is no real part: "3i" gives (0, 3) and "i"
  // gives (0, 1).
  if ((S[pos] == 'i' || S[pos] == 'j') && pos + 1 == S.size()) {
    ASuffix = S[pos];
    AValue = TsComplex(0, a);
    return true;
  }
  // The real part has to come first, with a sign after it. For "3+4i" the second ReadReal starts
  // at the "+", reads 4 and stops at the unit, which must be the last character. "4i+3" is
  // rejected here.
  if (!digits || (S[pos] != '+' && S[pos] != '-')) return false;
  double b;
  if (!ReadReal(S, pos, b, digits)) return false;
  if (pos + 1 != S.size() || (S[pos] != 'i' && S[pos] != 'j')) return false;
  ASuffix = S[pos];
  AValue = TsComplex(a, b);
  return true;
}

// The complex number of an argument: a text, or a plain number.
bool ArgComplex(const TsExpressionResult& AArg, TsComplex& AValue, char& ASuffix,
                TsErrorValue& AError) {
  // Booleans are refused instead of counting as 1 or 0, while an empty value is 0. Text that does
  // not parse gives errOverflow, unlike the errWrongType of a boolean.
  const TsArgValue v = ScalarValue(AArg);
  switch (v.Kind) {
    case vkError:
      AError = v.Error;
      return false;
    case vkBoolean:
      AError = errWrongType;
      return false;
    case vkNumber:
      AValue = TsComplex(v.Number, 0);
      return true;
    case vkEmpty:
      AValue = 0;
      return true;
    default:
      if (!ParseComplex(v.Text, AValue, ASuffix)) {
        AError = errOverflow;
        return false;
      }
      return true;
  }
}

std::string Coefficient(double AValue) { return NumberToText(AValue); }

// AExact keeps both parts as given (COMPLEX); computed results drop a part
// within rounding of zero beside the other.
TsExpressionResult ComplexResult(const TsComplex& AValue, char ASuffix, bool AExact = false) {
  double re = AValue.real(), im = AValue.imag();
  // Catches infinities and NaN from every computed function in one place, such as the division by
  // zero in IMCSC of 0.
  if (!std::isfinite(re) || !std::isfinite(im)) return ErrorResult(errOverflow);
  // Hides rounding noise: IMEXP("3.14159265358979i") has an imaginary part around 1e-15 at most
  // beside -1, and parts below 1e-15 of the other are dropped. At most one part can go, since a
  // part set to 0 cannot make the other look small.
  if (!AExact && std::fabs(re) < 1e-15 * std::fabs(im)) re = 0;
  if (!AExact && std::fabs(im) < 1e-15 * std::fabs(re)) im = 0;
  std::string s;
  // The real part is written when it is not zero, or when both are zero so that the text is "0"
  // and not empty.
  if (re != 0 || im == 0) s = Coefficient(re);
  if (im != 0) {
    // Only a positive imaginary part needs a sign added; a negative one brings its own, as in
    // "3-2i".
    if (!s.empty() && im > 0) s += "+";
    // A coefficient of 1 or -1 is left out: "i", "-i", "3+i".
    if (im == -1)
      s += "-";
    else if (im != 1)
      s += Coefficient(im);
    s += ASuffix;
  }
  return StringResult(s);
}

template <class F>
void Unary(TsExpressionResult& Result, const TsExprParameterArray& Args, F AFunc) {
  TsComplex z;
  // Preset to 'i', which stays when the argument is a plain number or a text without a unit.
  char suffix = 'i';
  TsErrorValue err = errOK;
  if (!ArgComplex(Args[0], z, suffix, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = AFunc(z, suffix);
}

template <class F>
void ComplexMap(TsExpressionResult& Result, const TsExprParameterArray& Args, F AFunc) {
  // For functions whose result is again complex: AFunc sees only the number, and the argument's
  // suffix is put back on the result.
  Unary(Result, Args, [&](const TsComplex& z, char s) { return ComplexResult(AFunc(z), s); });
}

// IMSUM and IMPRODUCT over every value of their arguments.
template <class F>
void Fold(TsExpressionResult& Result, const TsExprParameterArray& Args, TsComplex AStart, F AOp) {
  TsComplex acc = AStart;
  // Zero means that no unit has been seen yet, which plain numbers leave unchanged.
  char suffix = 0;
  for (const TsExpressionResult& a : Args) {
    std::vector<TsArgValue> values;
    if (IsReference(a) || a.ResultType == rtArray) {
      // ForEach passes over blank cells, so they do not turn a product into 0.
      TsValueMatrix(a).ForEach([&](uint32_t, uint32_t, const TsArgValue& v) {
        values.push_back(v);
        return true;
      });
    } else {
      values.push_back(ScalarValue(a));
    }
    for (const TsArgValue& v : values) {
      TsComplex z;
      char s = 0;
      TsErrorValue err = errOK;
      // Values from cells go back into a result so that ArgComplex applies the same rules to them
      // as to direct arguments.
      TsExpressionResult item = ValueResult(v);
      if (!ArgComplex(item, z, s, err)) {
        Result = ErrorResult(err);
        return;
      }
      // Mixing "i" and "j" is an error, while values without a unit go with either.
      if (s != 0 && suffix != 0 && s != suffix) {
        Result = ErrorResult(errWrongType);
        return;
      }
      if (s != 0) suffix = s;
      acc = AOp(acc, z);
    }
  }
  Result = ComplexResult(acc, suffix == 0 ? 'i' : suffix);
}

template <class F>
void Binary(TsExpressionResult& Result, const TsExprParameterArray& Args, F AFunc) {
  TsComplex a, b;
  // Zero again marks a number without a unit, so that only two real suffixes can clash. IMSUB(5,
  // "2j") takes the j from its second argument and gives "5-2j".
  char s1 = 0, s2 = 0;
  TsErrorValue err = errOK;
  if (!ArgComplex(Args[0], a, s1, err) || !ArgComplex(Args[1], b, s2, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (s1 != 0 && s2 != 0 && s1 != s2) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = AFunc(a, b, s1 != 0 ? s1 : (s2 != 0 ? s2 : 'i'));
}

}  // namespace

// COMPLEX(real, imaginary, [suffix]).
void fpsCOMPLEX(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double re, im;
  std::string suffix = "i";
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], re, err) || !ArgNumber(Args[1], im, err) ||
      (!IsMissing(Args, 2) && !ArgText(Args[2], suffix, err))) {
    Result = ErrorResult(err);
    return;
  }
  // An empty suffix text falls back to "i"; otherwise only lower case "i" and "j" are accepted.
  if (suffix.empty()) suffix = "i";
  if (suffix != "i" && suffix != "j") {
    Result = ErrorResult(errWrongType);
    return;
  }
  // Exact mode keeps a tiny part that was typed in beside a large one.
  Result = ComplexResult(TsComplex(re, im), suffix[0], true);
}

// The results of IMABS, IMREAL and IMAGINARY are plain numbers, so the suffix is not used.
void fpsIMABS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char) { return FloatResult(std::abs(z)); });
}

void fpsIMREAL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char) { return FloatResult(z.real()); });
}

void fpsIMAGINARY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char) { return FloatResult(z.imag()); });
}

void fpsIMARGUMENT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char) {
    // Zero has no direction, so it is refused before std::arg, which would return a number for it.
    // The angle is in radians, for example pi for "-1".
    return z == TsComplex(0, 0) ? ErrorResult(errDivideByZero) : FloatResult(std::arg(z));
  });
}

void fpsIMCONJUGATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::conj(z); });
}

void fpsIMCOS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::cos(z); });
}

void fpsIMCOSH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::cosh(z); });
}

void fpsIMSIN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::sin(z); });
}

void fpsIMSINH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::sinh(z); });
}

void fpsIMTAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::tan(z); });
}

void fpsIMCOT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // Where the sine is 0 the quotient is not finite and ComplexResult returns errOverflow, so no
  // test is needed here.
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::cos(z) / std::sin(z); });
}

void fpsIMSEC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return 1.0 / std::cos(z); });
}

void fpsIMSECH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return 1.0 / std::cosh(z); });
}

void fpsIMCSC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return 1.0 / std::sin(z); });
}

void fpsIMCSCH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return 1.0 / std::sinh(z); });
}

void fpsIMEXP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::exp(z); });
}

// Uses Unary instead of ComplexMap because the zero case has to return an error in place of a
// number. The result is the principal value, with the angle of z as its imaginary part.
void fpsIMLN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char s) {
    return z == TsComplex(0, 0) ? ErrorResult(errOverflow) : ComplexResult(std::log(z), s);
  });
}

void fpsIMLOG10(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char s) {
    return z == TsComplex(0, 0) ? ErrorResult(errOverflow) : ComplexResult(std::log10(z), s);
  });
}

void fpsIMLOG2(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](const TsComplex& z, char s) {
    // Changes the base by dividing by the natural logarithm of 2, so "8" gives 3.
    return z == TsComplex(0, 0) ? ErrorResult(errOverflow)
                                : ComplexResult(std::log(z) / std::log(2.0), s);
  });
}

void fpsIMSQRT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // Returns the principal root: "-4" gives "2i", not "-2i".
  ComplexMap(Result, Args, [](const TsComplex& z) { return std::sqrt(z); });
}

// IMPOWER(z, n): through the polar form.
void fpsIMPOWER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsComplex z;
  char suffix = 'i';
  double n;
  TsErrorValue err = errOK;
  if (!ArgComplex(Args[0], z, suffix, err) || !ArgNumber(Args[1], n, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Zero is handled apart: a positive power gives 0, while 0 to the power 0 or a negative power is
  // errOverflow.
  if (z == TsComplex(0, 0)) {
    Result = n > 0 ? ComplexResult(0, suffix) : ErrorResult(errOverflow);
    return;
  }
  // The modulus is raised to n and the angle multiplied by n. For "i" squared that is modulus 1
  // and angle pi; the imaginary rounding rest is dropped, leaving "-1".
  Result = ComplexResult(std::polar(std::pow(std::abs(z), n), std::arg(z) * n), suffix);
}

void fpsIMDIV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Binary(Result, Args, [](const TsComplex& a, const TsComplex& b, char s) {
    // The divisor is tested first, so a zero divisor gives errOverflow without relying on how
    // complex division treats it.
    return b == TsComplex(0, 0) ? ErrorResult(errOverflow) : ComplexResult(a / b, s);
  });
}

void fpsIMSUB(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Binary(Result, Args,
         [](const TsComplex& a, const TsComplex& b, char s) { return ComplexResult(a - b, s); });
}

void fpsIMSUM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  // The start value is the neutral one, 0 here and 1 for the product, and it is also the result
  // when the ranges hold no values.
  Fold(Result, Args, TsComplex(0, 0), [](const TsComplex& a, const TsComplex& b) { return a + b; });
}

void fpsIMPRODUCT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Fold(Result, Args, TsComplex(1, 0), [](const TsComplex& a, const TsComplex& b) { return a * b; });
}

}  // namespace tabulon
