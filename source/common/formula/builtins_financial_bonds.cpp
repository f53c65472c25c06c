// Securities: treasury bills (TBILLEQ, TBILLPRICE, TBILLYIELD), discounted
// securities (DISC, INTRATE, RECEIVED, PRICEDISC, YIELDDISC), interest at
// maturity (ACCRINT, ACCRINTM, PRICEMAT, YIELDMAT), coupon bonds (PRICE,
// YIELD, DURATION, MDURATION) and their coupon dates (COUPDAYBS, COUPDAYS,
// COUPDAYSNC, COUPNCD, COUPNUM, COUPPCD). Settlement must lie before
// maturity; frequencies are 1, 2 or 4 a year.
#include <cmath>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_daycount.h"
#include "formula/builtins_math_support.h"

namespace tabulon {

namespace {

// Shared frame of the security functions: reads the arguments into a TsSecurity, then stores what
// AFunc makes of it. ADates and ANumbers say how many dates and numbers to read, the last two
// indexes where frequency and basis stand; SIZE_MAX marks an argument the function does not have.
// When reading fails AFunc does not run, so range checks on the values belong in AFunc.
template <class F>
void Security(TsExpressionResult& Result, const TsExprParameterArray& Args, size_t ADates,
              size_t ANumbers, size_t AFrequencyAt, size_t ABasisAt, F AFunc) {
  TsSecurity s;
  TsErrorValue err = errOK;
  if (!ReadSecurity(Args, ADates, ANumbers, AFrequencyAt, ABasisAt, s, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = AFunc(s);
}

// The price of a coupon bond per 100 face value.
double BondPrice(double settlement, double maturity, double rate, double yld, double redemption,
                 int f, int basis) {
  const double e = CouponPeriodDays(settlement, maturity, f, basis);
  const double a = CouponDaysBefore(settlement, maturity, f, basis);
  const double dsc = CouponDaysAfter(settlement, maturity, f, basis);
  const double n = CouponCount(settlement, maturity, f);
  const double coupon = 100 * rate / f;
  // With one coupon left the discount is simple, not compound; fpsYIELD inverts this form
  // directly. With coupon 3, redemption 100, yield 0.08, f 2 and half a period gone: 103 / 1.02 -
  // 1.5 = 99.48.
  if (n == 1) return (redemption + coupon) / (1 + dsc / e * yld / f) - coupon * a / e;
  // Times are in coupon periods from settlement: coupon k falls at k - 1 + dsc / e. With three
  // coupons and half a period to the next, they fall at 0.5, 1.5 and 2.5, the redemption with the
  // last.
  double p = redemption / std::pow(1 + yld / f, n - 1 + dsc / e);
  for (double k = 1; k <= n; ++k) p += coupon / std::pow(1 + yld / f, k - 1 + dsc / e);
  // The seller's share of the running coupon comes off, so the price excludes accrued interest.
  return p - coupon * a / e;
}

// The mean time to the payments, weighted by their present values. It is summed in coupon periods
// and divided by f to give years. With a zero coupon only the face value counts: four periods, the
// first half over, at f 2 give 3.5 / 2 = 1.75.
double MacaulayDuration(double settlement, double maturity, double coupon, double yld, int f,
                        int basis) {
  const double e = CouponPeriodDays(settlement, maturity, f, basis);
  const double dsc = CouponDaysAfter(settlement, maturity, f, basis);
  const double n = CouponCount(settlement, maturity, f);
  double weighted = 0, total = 0;
  for (double k = 1; k <= n; ++k) {
    const double t = k - 1 + dsc / e;
    // The face value of 100 is paid with the last coupon; the test k == n needs a whole coupon
    // count.
    const double cash = 100 * coupon / f + (k == n ? 100 : 0);
    const double pv = cash / std::pow(1 + yld / f, t);
    weighted += t * pv;
    total += pv;
  }
  return weighted / total / f;
}

// Strict, so equal dates fail too; this keeps the day count that fpsTBILLYIELD divides by above
// zero.
bool Ordered(const TsSecurity& S) { return S.Date[0] < S.Date[1]; }

}  // namespace

// Value[0] is the discount rate on a 360-day year: 0.09 over 60 days gives 100 * (1 - 0.015) =
// 98.5. A discount that eats up the whole face value is #NUM!.
void fpsTBILLPRICE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 1, SIZE_MAX, SIZE_MAX, [](const TsSecurity& s) {
    const double dsm = s.Date[1] - s.Date[0];
    if (!Ordered(s) || dsm > 366 || s.Value[0] <= 0) return NumError();
    const double p = 100 * (1 - s.Value[0] * dsm / 360);
    return p <= 0 ? NumError() : Num(p);
  });
}

// Here Value[0] is the price, and the gain is measured against it: 98.5 over 60 days gives 1.5 /
// 98.5 * 6 = 0.0914. A price above 100 gives a negative yield.
void fpsTBILLYIELD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 1, SIZE_MAX, SIZE_MAX, [](const TsSecurity& s) {
    const double dsm = s.Date[1] - s.Date[0];
    if (!Ordered(s) || dsm > 366 || s.Value[0] <= 0) return NumError();
    return Num((100 - s.Value[0]) / s.Value[0] * 360 / dsm);
  });
}

// TBILLEQ: the bond-equivalent yield, 365 d / (360 - d DSM).
void fpsTBILLEQ(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 1, SIZE_MAX, SIZE_MAX, [](const TsSecurity& s) {
    const double dsm = s.Date[1] - s.Date[0], d = s.Value[0];
    if (!Ordered(s) || dsm > 366 || d <= 0) return NumError();
    // Tested before dividing: a large rate over many days brings it to zero or below.
    const double q = 360 - d * dsm;
    return q <= 0 ? NumError() : Num(365 * d / q);
  });
}

// Value[0] is the price and Value[1] the redemption. The gain is taken relative to the redemption:
// 97 to 100 over half a year gives 0.03 / 0.5 = 0.06.
void fpsDISC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, SIZE_MAX, 4, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] <= 0 || s.Value[1] <= 0) return NumError();
    return Num((s.Value[1] - s.Value[0]) / s.Value[1] /
               YearFraction(s.Date[0], s.Date[1], s.Basis));
  });
}

// Like fpsDISC, but relative to the amount invested, Value[0]: 97 to 100 over half a year gives
// 0.0619.
void fpsINTRATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, SIZE_MAX, 4, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] <= 0 || s.Value[1] <= 0) return NumError();
    return Num((s.Value[1] - s.Value[0]) / s.Value[0] /
               YearFraction(s.Date[0], s.Date[1], s.Basis));
  });
}

void fpsRECEIVED(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, SIZE_MAX, 4, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] <= 0 || s.Value[1] <= 0) return NumError();
    const double q = 1 - s.Value[1] * YearFraction(s.Date[0], s.Date[1], s.Basis);
    return q <= 0 ? NumError() : Num(s.Value[0] / q);
  });
}

// The inverse of fpsDISC. The rate comes first, then the redemption: 0.06 and 100 over half a year
// give 97.
void fpsPRICEDISC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, SIZE_MAX, 4, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] <= 0 || s.Value[1] <= 0) return NumError();
    return Num(s.Value[1] * (1 - s.Value[0] * YearFraction(s.Date[0], s.Date[1], s.Basis)));
  });
}

// The same formula as fpsINTRATE, with the price in place of the investment.
void fpsYIELDDISC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, SIZE_MAX, 4, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] <= 0 || s.Value[1] <= 0) return NumError();
    return Num((s.Value[1] - s.Value[0]) / s.Value[0] /
               YearFraction(s.Date[0], s.Date[1], s.Basis));
  });
}

// ACCRINT(issue, first interest, settlement, rate, par, frequency, [basis],
// [from issue]): interest from issue to settlement.
void fpsACCRINT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 3, 2, 5, 6, [](const TsSecurity& s) {
    // Ordered does not fit here: Date[1] is the first interest date, and settlement is Date[2].
    if (s.Date[0] >= s.Date[2] || s.Value[0] <= 0 || s.Value[1] <= 0) return NumError();
    return Num(s.Value[1] * s.Value[0] * YearFraction(s.Date[0], s.Date[2], s.Basis));
  });
}

// Does not go through Security because the optional par value stands between the rate and the
// basis. A missing par keeps the preset 1000.
void fpsACCRINTM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TsSecurity s;
  TsErrorValue err = errOK;
  double par = 1000;
  if (!ReadSecurity(Args, 2, 1, SIZE_MAX, 4, s, err) ||
      (!IsMissing(Args, 3) && !ArgNumber(Args[3], par, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (!Ordered(s) || s.Value[0] <= 0 || par <= 0) {
    Result = NumError();
    return;
  }
  Result = Num(par * s.Value[0] * YearFraction(s.Date[0], s.Date[1], s.Basis));
}

// PRICEMAT(settlement, maturity, issue, rate, yield, [basis]).
void fpsPRICEMAT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 3, 2, SIZE_MAX, 5, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] < 0 || s.Value[1] < 0) return NumError();
    // Year fractions from issue to maturity, issue to settlement and settlement to maturity; the
    // issue is Date[2]. With 1, 0.5 and 0.5, rate 0.06 and yield 0.05, the result is 106 / 1.025 -
    // 3 = 100.41.
    const double dim = YearFraction(s.Date[2], s.Date[1], s.Basis);
    const double a = YearFraction(s.Date[2], s.Date[0], s.Basis);
    const double dsm = YearFraction(s.Date[0], s.Date[1], s.Basis);
    return Num((100 + dim * s.Value[0] * 100) / (1 + dsm * s.Value[1]) - a * s.Value[0] * 100);
  });
}

// YIELDMAT(settlement, maturity, issue, rate, price, [basis]).
void fpsYIELDMAT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 3, 2, SIZE_MAX, 5, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] < 0 || s.Value[1] <= 0) return NumError();
    const double dim = YearFraction(s.Date[2], s.Date[1], s.Basis);
    const double a = YearFraction(s.Date[2], s.Date[0], s.Basis);
    const double dsm = YearFraction(s.Date[0], s.Date[1], s.Basis);
    // Price plus accrued interest, per unit of face value. Solving fpsPRICEMAT for the yield this
    // way turns its 100.41 back into 0.05.
    const double paid = s.Value[1] / 100 + a * s.Value[0];
    return Num(((1 + dim * s.Value[0]) - paid) / paid / dsm);
  });
}

// PRICE(settlement, maturity, rate, yield, redemption, frequency, [basis]).
void fpsPRICE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 3, 5, 6, [](const TsSecurity& s) {
    // A negative yield is refused here and not in BondPrice, which fpsYIELD's search calls
    // directly with its own trial yields.
    if (!Ordered(s) || s.Value[0] < 0 || s.Value[1] < 0 || s.Value[2] <= 0) return NumError();
    return Num(
        BondPrice(s.Date[0], s.Date[1], s.Value[0], s.Value[1], s.Value[2], s.Frequency, s.Basis));
  });
}

// YIELD(settlement, maturity, rate, price, redemption, frequency, [basis]):
// closed form for a last coupon period, else Newton's method from the
// coupon rate.
void fpsYIELD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 3, 5, 6, [](const TsSecurity& s) {
    const double settlement = s.Date[0], maturity = s.Date[1], rate = s.Value[0];
    const double price = s.Value[1], redemption = s.Value[2];
    const int f = s.Frequency, basis = s.Basis;
    if (!Ordered(s) || rate < 0 || price <= 0 || redemption <= 0) return NumError();
    if (CouponCount(settlement, maturity, f) <= 1) {
      const double e = CouponPeriodDays(settlement, maturity, f, basis);
      const double a = CouponDaysBefore(settlement, maturity, f, basis);
      const double dsr = e - a;
      const double coupon = 100 * rate / f;
      // What the buyer pays, accrued interest included. The return on it over the days left is
      // scaled to a year by f * e / dsr: 100.98 paid for 103 with half a period left at f 2 gives
      // 0.02 * 4 = 0.08.
      const double paid = price + a / e * coupon;
      return Num((redemption + coupon - paid) / paid * f * e / dsr);
    }
    auto g = [&](double y) {
      return BondPrice(settlement, maturity, rate, y, redemption, f, basis) - price;
    };
    // The slope is a central difference, so each call prices the bond twice.
    auto dg = [&](double y) {
      const double h = 1e-7;
      return (g(y + h) - g(y - h)) / (2 * h);
    };
    double y;
    // A zero-coupon bond starts from 0.05 instead of its rate. y has no value until the solver
    // succeeds, so it is read only then.
    return SolveNewton(g, dg, rate > 0 ? rate : 0.05, 100, 1e-10, y) ? Num(y) : NumError();
  });
}

// Value[0] is the coupon rate and Value[1] the yield; there is no redemption argument, as
// MacaulayDuration takes 100.
void fpsDURATION(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, 4, 5, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] < 0 || s.Value[1] < 0) return NumError();
    return Num(
        MacaulayDuration(s.Date[0], s.Date[1], s.Value[0], s.Value[1], s.Frequency, s.Basis));
  });
}

// The Macaulay duration divided by one period's growth: 1.75 years at yield 0.08 and f 2 gives
// 1.75 / 1.04 = 1.683.
void fpsMDURATION(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Security(Result, Args, 2, 2, 4, 5, [](const TsSecurity& s) {
    if (!Ordered(s) || s.Value[0] < 0 || s.Value[1] < 0) return NumError();
    return Num(
        MacaulayDuration(s.Date[0], s.Date[1], s.Value[0], s.Value[1], s.Frequency, s.Basis) /
        (1 + s.Value[1] / s.Frequency));
  });
}

// Defines one coupon date function. The expression is pasted into the lambda, so it can use the
// locals set, mat, f and b by name; the cast to void keeps b from being reported as unused where
// the expression leaves it out.
#define TABULON_COUPON(name, expr)                                          \
  void name(TsExpressionResult& Result, const TsExprParameterArray& Args) { \
    Security(Result, Args, 2, 0, 2, 3, [](const TsSecurity& s) {            \
      if (!Ordered(s)) return NumError();                                   \
      const double set = s.Date[0], mat = s.Date[1];                        \
      const int f = s.Frequency, b = s.Basis;                               \
      (void)b;                                                              \
      return Num(expr);                                                     \
    });                                                                     \
  }

// The last three do not depend on the basis, yet it is still read at index 3 like the others. The
// next and previous coupon dates are returned as plain numbers.
TABULON_COUPON(fpsCOUPDAYBS, CouponDaysBefore(set, mat, f, b))
TABULON_COUPON(fpsCOUPDAYS, CouponPeriodDays(set, mat, f, b))
TABULON_COUPON(fpsCOUPDAYSNC, CouponDaysAfter(set, mat, f, b))
TABULON_COUPON(fpsCOUPNCD, NextCouponDate(set, mat, f))
TABULON_COUPON(fpsCOUPPCD, PreviousCouponDate(set, mat, f))
TABULON_COUPON(fpsCOUPNUM, CouponCount(set, mat, f))

#undef TABULON_COUPON

}  // namespace tabulon
