// Bonds with an odd first or last coupon period: ODDFPRICE, ODDFYIELD,
// ODDLPRICE and ODDLYIELD. The odd period is split into quasi-coupon
// periods (the regular schedule continued through it); its coupon and the
// interest accrued at settlement are the sums of the shares of those
// periods. Prices are per 100 face value.
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_daycount.h"
#include "formula/builtins_math_support.h"

namespace tabulon {

namespace {

// The length of the quasi-coupon period that starts at AStart.
double PeriodLength(double AStart, int AFrequency, int ABasis, bool AEndOfMonth) {
  if (ABasis == 1) return AddMonths(AStart, 12 / AFrequency, AEndOfMonth) - AStart;
  return (ABasis == 3 ? 365.0 : 360.0) / AFrequency;
}

// The odd first period of a bond: its coupon (in coupons), the coupons
// accrued at settlement, and the time from settlement to the first coupon
// in periods.
struct TsOddFirst {
  double Coupon = 0, Accrued = 0, Periods = 0;
  double Regular = 0;  // coupons after the first one
};

TsOddFirst OddFirst(double ASettlement, double AMaturity, double AIssue, double AFirst, int f,
                    int basis) {
  TsOddFirst r;
  const bool eom = IsLastDayOfMonth(SerialToYmd(AFirst));
  const int step = 12 / f;
  // The quasi-coupon periods back from the first coupon until the issue.
  double end = AFirst;
  for (int64_t i = 1; end > AIssue && i < 100000; ++i) {
    const double start = AddMonths(AFirst, -i * step, eom);
    const double length = PeriodLength(start, f, basis, eom);
    const double from = std::max(start, AIssue);
    r.Coupon += DaysOnBasis(from, end, basis) / length;
    if (ASettlement > from)
      r.Accrued += DaysOnBasis(from, std::min(ASettlement, end), basis) / length;
    if (ASettlement >= start && ASettlement < end) {
      const double before = DaysOnBasis(start, ASettlement, basis);
      const double after = (basis == 0 || basis == 4) ? length - before : end - ASettlement;
      r.Periods += after / length;
    } else if (ASettlement < start) {
      r.Periods += 1;
    }
    end = start;
  }
  r.Regular = CouponCount(AFirst, AMaturity, f);
  return r;
}

double OddFirstPrice(const TsOddFirst& O, double rate, double yld, double redemption, int f) {
  const double c = 100 * rate / f, v = 1 + yld / f;
  double p = c * O.Coupon / std::pow(v, O.Periods);
  for (double k = 1; k <= O.Regular; ++k) p += c / std::pow(v, O.Periods + k);
  p += redemption / std::pow(v, O.Periods + O.Regular);
  return p - c * O.Accrued;
}

// The odd last period: the coupon (in coupons), the coupons accrued at
// settlement and the periods from settlement to maturity, each summed over
// the quasi-coupon periods after the last coupon.
struct TsOddLast {
  double Coupon = 0, Accrued = 0, Remaining = 0;
};

TsOddLast OddLast(double ASettlement, double AMaturity, double ALast, int f, int basis) {
  TsOddLast r;
  const bool eom = IsLastDayOfMonth(SerialToYmd(ALast));
  const int step = 12 / f;
  double start = ALast;
  for (int64_t i = 1; start < AMaturity && i < 100000; ++i) {
    const double end = AddMonths(ALast, i * step, eom);
    const double length = PeriodLength(start, f, basis, eom);
    const double to = std::min(end, AMaturity);
    r.Coupon += DaysOnBasis(start, to, basis) / length;
    if (ASettlement > start)
      r.Accrued += DaysOnBasis(start, std::min(ASettlement, to), basis) / length;
    if (ASettlement < to)
      r.Remaining += DaysOnBasis(std::max(ASettlement, start), to, basis) / length;
    start = end;
  }
  return r;
}

bool CheckRates(double rate, double yld, double redemption, TsErrorValue& AError) {
  if (rate < 0 || yld < 0 || redemption <= 0) {
    AError = errOverflow;
    return false;
  }
  return true;
}

}  // namespace

// ODDFPRICE(settlement, maturity, issue, first coupon, rate, yield,
// redemption, frequency, [basis]).
void fpsODDFPRICE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsSecurity s;
  TsErrorValue err = errOK;
  if (!ReadSecurity(Args, 4, 3, 7, 8, s, err) ||
      !CheckRates(s.Value[0], s.Value[1], s.Value[2], err)) {
    Result = ErrorResult(err);
    return;
  }
  const double settlement = s.Date[0], maturity = s.Date[1], issue = s.Date[2], first = s.Date[3];
  if (!(maturity > first && first > settlement && settlement > issue)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const TsOddFirst o = OddFirst(settlement, maturity, issue, first, s.Frequency, s.Basis);
  Result = FloatResult(OddFirstPrice(o, s.Value[0], s.Value[1], s.Value[2], s.Frequency));
}

// ODDFYIELD(settlement, maturity, issue, first coupon, rate, price,
// redemption, frequency, [basis]): the yield at which ODDFPRICE gives the
// price.
void fpsODDFYIELD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsSecurity s;
  TsErrorValue err = errOK;
  if (!ReadSecurity(Args, 4, 3, 7, 8, s, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double settlement = s.Date[0], maturity = s.Date[1], issue = s.Date[2], first = s.Date[3];
  const double rate = s.Value[0], price = s.Value[1], redemption = s.Value[2];
  if (rate < 0 || price <= 0 || redemption <= 0 ||
      !(maturity > first && first > settlement && settlement > issue)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const TsOddFirst o = OddFirst(settlement, maturity, issue, first, s.Frequency, s.Basis);
  const int f = s.Frequency;
  auto g = [&](double y) { return OddFirstPrice(o, rate, y, redemption, f) - price; };
  auto dg = [&](double y) {
    const double h = 1e-7 * std::max(1.0, std::fabs(y));
    return (g(y + h) - g(y - h)) / (2 * h);
  };
  double y;
  if (!SolveNewton(g, dg, rate > 0 ? rate : 0.1, 100, 1e-10, y) || !std::isfinite(y) || y <= -f) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = FloatResult(y);
}

// ODDLPRICE(settlement, maturity, last coupon, rate, yield, redemption,
// frequency, [basis]): simple interest over the odd last period.
void fpsODDLPRICE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsSecurity s;
  TsErrorValue err = errOK;
  if (!ReadSecurity(Args, 3, 3, 6, 7, s, err) ||
      !CheckRates(s.Value[0], s.Value[1], s.Value[2], err)) {
    Result = ErrorResult(err);
    return;
  }
  const double settlement = s.Date[0], maturity = s.Date[1], last = s.Date[2];
  if (!(maturity > settlement && settlement > last)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const int f = s.Frequency;
  const TsOddLast o = OddLast(settlement, maturity, last, f, s.Basis);
  const double c = 100 * s.Value[0] / f;
  Result =
      FloatResult((s.Value[2] + c * o.Coupon) / (1 + o.Remaining * s.Value[1] / f) - c * o.Accrued);
}

// ODDLYIELD(settlement, maturity, last coupon, rate, price, redemption,
// frequency, [basis]).
void fpsODDLYIELD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsSecurity s;
  TsErrorValue err = errOK;
  if (!ReadSecurity(Args, 3, 3, 6, 7, s, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double settlement = s.Date[0], maturity = s.Date[1], last = s.Date[2];
  const double rate = s.Value[0], price = s.Value[1], redemption = s.Value[2];
  if (rate < 0 || price <= 0 || redemption <= 0 || !(maturity > settlement && settlement > last)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const int f = s.Frequency;
  const TsOddLast o = OddLast(settlement, maturity, last, f, s.Basis);
  const double c = 100 * rate / f;
  const double paid = price + c * o.Accrued;
  Result = FloatResult(((redemption + c * o.Coupon) / paid - 1) * f / o.Remaining);
}

}  // namespace tabulon
