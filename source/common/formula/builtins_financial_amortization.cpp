// Depreciation for each accounting period in the French system: linear
// (AMORLINC) and degressive (AMORDEGRC). The first period is prorated by
// the year fraction from the purchase to its end; bases 0, 1, 3 and 4 (no
// actual/360).
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_daycount.h"
#include "formula/builtins_math_support.h"

namespace tabulon {

namespace {

// cost, purchase date, end of the first period, salvage, period, rate,
// [basis].
struct TsAsset {
  double Cost = 0, Purchased = 0, FirstEnd = 0, Salvage = 0, Period = 0, Rate = 0;
  int Basis = 0;
};

bool ReadAsset(const TsExprParameterArray& Args, TsAsset& A, TsErrorValue& AError) {
  if (!ArgNumber(Args[0], A.Cost, AError) || !ArgDay(Args[1], A.Purchased, AError) ||
      !ArgDay(Args[2], A.FirstEnd, AError) || !ArgNumber(Args[3], A.Salvage, AError) ||
      !ArgNumber(Args[4], A.Period, AError) || !ArgNumber(Args[5], A.Rate, AError) ||
      !ArgBasis(Args, 6, A.Basis, AError))
    return false;
  A.Period = std::trunc(A.Period);
  if (A.Basis == 2 || A.Cost < 0 || A.Salvage < 0 || A.Salvage > A.Cost || A.Period < 0 ||
      A.Rate <= 0 || A.Purchased > A.FirstEnd) {
    AError = errOverflow;
    return false;
  }
  return true;
}

}  // namespace

// AMORLINC: the cost times the rate each full period, prorated in the
// first, the rest of the depreciable amount in the last one.
void fpsAMORLINC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsAsset a;
  TsErrorValue err = errOK;
  if (!ReadAsset(Args, a, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double yearly = a.Cost * a.Rate;
  const double first = YearFraction(a.Purchased, a.FirstEnd, a.Basis) * yearly;
  const double depreciable = a.Cost - a.Salvage;
  if (a.Period == 0) {
    Result = FloatResult(std::min(first, depreciable));
    return;
  }
  const double full = std::floor((depreciable - first) / yearly);
  double value = 0;
  if (a.Period <= full)
    value = yearly;
  else if (a.Period == full + 1)
    value = depreciable - yearly * full - first;
  Result = FloatResult(std::max(value, 0.0));
}

// AMORDEGRC: the rate raised by a coefficient of the asset's life (1/rate:
// 1.5 from 3 to 4 years, 2 for 5 to 6, 2.5 beyond), applied to the value
// left and rounded to whole units; in the period before the last, half the
// value left, and nothing after. Lives between 0 and 3 other than whole
// years, and between 4 and 5, have no coefficient (#NUM!).
void fpsAMORDEGRC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsAsset a;
  TsErrorValue err = errOK;
  if (!ReadAsset(Args, a, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double life = 1 / a.Rate;
  if ((life < 3 && life != std::floor(life)) || (life > 4 && life < 5)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double coefficient = life < 3 ? 1.0 : life < 5 ? 1.5 : life <= 6 ? 2.0 : 2.5;
  const double rate = a.Rate * coefficient;
  double value = a.Cost;
  double depreciation =
      RoundToDigits(YearFraction(a.Purchased, a.FirstEnd, a.Basis) * rate * value, 0, rdNearest);
  value -= depreciation;
  double rest = value - a.Salvage;
  for (double n = 0; n < a.Period; ++n) {
    depreciation = RoundToDigits(rate * value, 0, rdNearest);
    // Nothing left to take: every later period is 0 as well.
    if (depreciation == 0) break;
    rest -= depreciation;
    if (rest < 0) {
      const double left = a.Period - n;
      Result = FloatResult(left <= 1 ? RoundToDigits(value * 0.5, 0, rdNearest) : 0.0);
      return;
    }
    value -= depreciation;
  }
  Result = FloatResult(depreciation);
}

}  // namespace tabulon
