// Rounding as the spreadsheet applications round: on the value as shown
// (15 significant digits), so that ROUND(1.005, 2) is 1.01 and CEILING(0.3,
// 0.1) is 0.3.
#pragma once

#include <functional>

namespace tabulon {

// x / s as a whole number when it is one up to the last few bits.
double SnapQuotient(double AQuotient);
// AValue rounded to 15 significant digits.
double AsDisplayed(double AValue);
double Pow10(int ADigits);

// Newton's method on f with derivative df from AGuess, as the applications
// run it: at most AMaxIterations steps, settled when a step is below
// ATolerance (the steps go on while they still shrink the change, so the
// root is as exact as the numbers allow); false when it does not settle.
bool SolveNewton(const std::function<double(double)>& f, const std::function<double(double)>& df,
                 double AGuess, int AMaxIterations, double ATolerance, double& ARoot);

enum TsRoundDirection : unsigned char { rdNearest, rdUp, rdDown };
// AValue rounded to ADigits decimals (negative: tens, hundreds, ...):
// half away from zero, away from zero (up) or toward zero (down).
double RoundToDigits(double AValue, double ADigits, TsRoundDirection ADirection);

}  // namespace tabulon

#include <array>
#include <cstddef>

#include "formula/builtins_support.h"

namespace tabulon {

// Shorthands of the numeric functions: a float result, #NUM!, and the
// number lists WithNumbers hands over.
inline TsExpressionResult Num(double AValue) { return FloatResult(AValue); }
inline TsExpressionResult NumError() { return ErrorResult(errOverflow); }
using A1 = std::array<double, 1>;
using A2 = std::array<double, 2>;
using A3 = std::array<double, 3>;
using A4 = std::array<double, 4>;
using A5 = std::array<double, 5>;
using A6 = std::array<double, 6>;

// Calls AFunc with the numbers of the first N arguments; a missing optional
// argument takes its default from ADefaults. An argument that is no number
// gives its error.
template <size_t N, class F>
void WithNumbers(TsExpressionResult& Result, const TsExprParameterArray& Args,
                 const std::array<double, N>& ADefaults, F AFunc) {
  std::array<double, N> x = ADefaults;
  TsErrorValue err = errOK;
  for (size_t i = 0; i < N; ++i)
    if (!IsMissing(Args, i) && !ArgNumber(Args[i], x[i], err)) {
      Result = ErrorResult(err);
      return;
    }
  Result = AFunc(x);
}

}  // namespace tabulon
