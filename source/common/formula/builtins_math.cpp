// Math functions. Arguments convert as arithmetic does (text that reads as
// a number counts, an error passes through); a value outside a function's
// domain gives #NUM!.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"
#include "formula/builtins_support.h"

namespace tabulon {

namespace {

constexpr double PI_VALUE = 3.141592653589793;
// Beyond this the applications refuse trigonometry (no precision is left).
constexpr double TRIG_LIMIT = 134217728.0;  // 2^27

using TsDomain = bool (*)(double);

void Unary(TsExpressionResult& Result, const TsExprParameterArray& Args, double (*AFunc)(double),
           TsDomain AInDomain = nullptr) {
  double x = 0;
  TsErrorValue err = errOK;
  if (!Args.empty() && !ArgNumber(Args[0], x, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (AInDomain != nullptr && !AInDomain(x)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = FloatResult(AFunc(x));
}

bool TwoNumbers(const TsExprParameterArray& Args, double& A, double& B, TsErrorValue& AErr) {
  A = B = 0;
  if (Args.size() > 0 && !ArgNumber(Args[0], A, AErr)) return false;
  if (Args.size() > 1 && !ArgNumber(Args[1], B, AErr)) return false;
  return true;
}

bool TrigDomain(double x) { return std::fabs(x) < TRIG_LIMIT; }

}  // namespace

void fpsABS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::fabs(x); });
}
void fpsACOS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::acos(x); },
      [](double x) { return x >= -1 && x <= 1; });
}
void fpsACOSH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::acosh(x); }, [](double x) { return x >= 1; });
}
void fpsASIN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::asin(x); },
      [](double x) { return x >= -1 && x <= 1; });
}
void fpsASINH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::asinh(x); });
}
void fpsATAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::atan(x); });
}
void fpsATANH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::atanh(x); },
      [](double x) { return x > -1 && x < 1; });
}
void fpsCOS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::cos(x); }, TrigDomain);
}
void fpsCOSH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::cosh(x); });
}
void fpsDEGREES(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return x * (180.0 / PI_VALUE); });
}
void fpsEXP(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::exp(x); });
}
void fpsINT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::floor(x); });
}
void fpsLN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::log(x); }, [](double x) { return x > 0; });
}
void fpsLOG10(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::log10(x); }, [](double x) { return x > 0; });
}
void fpsRADIANS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return x * (PI_VALUE / 180.0); });
}
void fpsSIGN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); });
}
void fpsSIN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::sin(x); }, TrigDomain);
}
void fpsSINH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::sinh(x); });
}
void fpsSQRT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::sqrt(x); }, [](double x) { return x >= 0; });
}
void fpsTAN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(
      Result, Args, [](double x) { return std::tan(x); }, TrigDomain);
}
void fpsTANH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) { return std::tanh(x); });
}

// The next even number away from zero: EVEN(1.5) = 2, EVEN(2) = 2, EVEN(-1) = -2.
void fpsEVEN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) {
    double a = std::ceil(std::fabs(x));
    if (std::fmod(a, 2.0) != 0) a += 1;
    return x < 0 ? -a : a;
  });
}

// The next odd number away from zero: ODD(0) = 1, ODD(1) = 1, ODD(2) = 3.
void fpsODD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Unary(Result, Args, [](double x) {
    double a = std::ceil(std::fabs(x));
    if (std::fmod(a, 2.0) == 0) a += 1;
    return x < 0 ? -a : a;
  });
}

// n! for 0 <= n <= 170 (the fraction of n is dropped); beyond, no double
// holds it.
void fpsFACT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x = 0;
  TsErrorValue err = errOK;
  if (!Args.empty() && !ArgNumber(Args[0], x, err)) {
    Result = ErrorResult(err);
    return;
  }
  x = std::trunc(x);
  if (x < 0 || x > 170) {
    Result = ErrorResult(errOverflow);
    return;
  }
  double f = 1;
  for (int i = 2; i <= static_cast<int>(x); ++i) f *= i;
  Result = FloatResult(f);
}

// CEILING and FLOOR: a positive number with a negative step is #NUM!; a
// negative number with a positive step moves toward zero (CEILING) or away
// from it (FLOOR); with a negative step the other way round.
void fpsCEILING(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x, s;
  TsErrorValue err = errOK;
  if (!TwoNumbers(Args, x, s, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (x == 0 || s == 0) {
    Result = FloatResult(0);
    return;
  }
  if (x > 0 && s < 0) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double q = SnapQuotient(x / s);
  Result = FloatResult(std::ceil(q) * s);
}

void fpsFLOOR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x, s;
  TsErrorValue err = errOK;
  if (!TwoNumbers(Args, x, s, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (x == 0) {
    Result = FloatResult(0);
    return;
  }
  if (s == 0) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  if (x > 0 && s < 0) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = FloatResult(std::floor(SnapQuotient(x / s)) * s);
}

// LOG(x) is the decimal logarithm; a base of 1 divides by zero, a base of
// 0 or below has no logarithm.
void fpsLOG(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x = 0, base = 10;
  TsErrorValue err = errOK;
  if (!Args.empty() && !ArgNumber(Args[0], x, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (Args.size() > 1 && !ArgNumber(Args[1], base, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (x <= 0 || base <= 0) {
    Result = ErrorResult(errOverflow);
    return;
  }
  if (base == 1) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  Result = FloatResult(base == 10 ? std::log10(x) : std::log(x) / std::log(base));
}

// a - n * INT(a / n): the result takes the divisor's sign.
void fpsMOD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double a, n;
  TsErrorValue err = errOK;
  if (!TwoNumbers(Args, a, n, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (n == 0) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  double r = a - n * std::floor(a / n);
  // Representation noise must not leave a remainder equal to the divisor.
  if (std::fabs(r - n) < 1e-15 * std::fabs(n) || std::fabs(r) < 1e-15 * std::fabs(a)) r = 0;
  Result = FloatResult(r);
}

void fpsPI(TsExpressionResult& Result, const TsExprParameterArray&) {
  Result = FloatResult(PI_VALUE);
}

void fpsPOWER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x, y;
  TsErrorValue err = errOK;
  if (!TwoNumbers(Args, x, y, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (x == 0 && y == 0) {
    Result = ErrorResult(errOverflow);
    return;
  }
  if (x == 0 && y < 0) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  const double p = std::pow(x, y);
  Result = std::isnan(p) ? ErrorResult(errOverflow) : FloatResult(p);
}

void fpsRAND(TsExpressionResult& Result, const TsExprParameterArray&) {
  static std::mt19937_64 generator{std::random_device{}()};
  Result = FloatResult(std::uniform_real_distribution<double>(0.0, 1.0)(generator));
}

// Rounds half away from zero the value as shown (15 significant digits), so
// that ROUND(1.005, 2) is 1.01 although 1.005 is stored a little below.
void fpsROUND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double x, d;
  TsErrorValue err = errOK;
  if (!TwoNumbers(Args, x, d, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = FloatResult(RoundToDigits(x, d, rdNearest));
}

}  // namespace tabulon
