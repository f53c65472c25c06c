// EUROCONVERT: amounts between the euro and the national currencies it
// replaced, at the fixed rates of their entry into the euro. Two national
// currencies convert through the euro (triangulation).
#include <cmath>
#include <string>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_math_support.h"

namespace tabulon {

namespace {

struct TsEuroRate {
  const char* Code;
  double PerEuro;
  int Decimals;  // the precision a converted amount is rounded to
};

const TsEuroRate EURO_RATES[] = {
    {"EUR", 1.0, 2},     {"ATS", 13.7603, 2}, {"BEF", 40.3399, 0},  {"DEM", 1.95583, 2},
    {"ESP", 166.386, 0}, {"FIM", 5.94573, 2}, {"FRF", 6.55957, 2},  {"IEP", 0.787564, 2},
    {"ITL", 1936.27, 0}, {"LUF", 40.3399, 0}, {"NLG", 2.20371, 2},  {"PTE", 200.482, 1},
    {"GRD", 340.750, 0}, {"SIT", 239.640, 2}, {"CYP", 0.585274, 2}, {"MTL", 0.429300, 2},
    {"SKK", 30.1260, 2}, {"EEK", 15.6466, 2}, {"LVL", 0.702804, 2}, {"LTL", 3.45280, 2},
};

const TsEuroRate* FindRate(const std::string& ACode) {
  for (const TsEuroRate& r : EURO_RATES)
    if (CompareTextNoCase(ACode, r.Code) == 0) return &r;
  return nullptr;
}

}  // namespace

// EUROCONVERT(number, source, target, [full precision], [triangulation
// precision]): without full precision the result is rounded to the target
// currency's precision; a triangulation precision (3 or more) rounds the
// euro amount between two national currencies.
void fpsEUROCONVERT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double amount;
  std::string source, target;
  bool full = false;
  int64_t triangulation = -1;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], amount, err) || !ArgText(Args[1], source, err) ||
      !ArgText(Args[2], target, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (Args.size() > 3 && !IsMissing(Args, 3)) {
    const TsArgValue v = ScalarValue(Args[3]);
    if (!ValueToBoolean(v, full, err)) {
      Result = ErrorResult(err);
      return;
    }
  }
  if (Args.size() > 4 && !IsMissing(Args, 4)) {
    if (!ArgInteger(Args[4], triangulation, err, 3, 100)) {
      Result = ErrorResult(err);
      return;
    }
  }
  const TsEuroRate* from = FindRate(source);
  const TsEuroRate* to = FindRate(target);
  if (from == nullptr || to == nullptr) {
    Result = ErrorResult(errWrongType);
    return;
  }
  double euros = amount / from->PerEuro;
  if (triangulation >= 0 && from->PerEuro != 1.0 && to->PerEuro != 1.0)
    euros = RoundToDigits(euros, static_cast<double>(triangulation), rdNearest);
  double value = euros * to->PerEuro;
  if (!full) value = RoundToDigits(value, to->Decimals, rdNearest);
  Result = FloatResult(value);
}

}  // namespace tabulon
