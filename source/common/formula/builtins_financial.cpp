// Financial functions of annuities and cash flows: PV, FV, PMT, IPMT, PPMT,
// NPER, RATE, NPV, XNPV, IRR, XIRR, MIRR, CUMIPMT, CUMPRINC, ISPMT, the
// depreciations (SLN, SYD, DB, DDB, VDB) and interest conversions (EFFECT,
// NOMINAL, PDURATION, RRI, FVSCHEDULE, DOLLARDE, DOLLARFR). Payments made
// are negative, received positive; type 1 pays at the start of a period.
#include <cmath>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_daycount.h"
#include "formula/builtins_math_support.h"

namespace tabulon {

namespace {

// Any non-zero type counts as 1, so the annuity formulas can multiply by it directly.
double TypeOf(double AType) { return AType != 0 ? 1 : 0; }

// Solves pv * g + pmt * (1 + r * type) * (g - 1) / r + fv = 0 for fv, the equation the other
// annuity functions rearrange. With r = 0.1, n = 2, pmt = -100 and pv = 0, g is 1.21 and the
// result 210.
double FutureValue(double r, double n, double pmt, double pv, double type) {
  // At a zero rate (g - 1) / r would be 0 / 0; the payments simply add up.
  if (r == 0) return -(pv + pmt * n);
  const double g = std::pow(1 + r, n);
  return -(pv * g + pmt * (1 + r * type) * (g - 1) / r);
}

double Payment(double r, double n, double pv, double fv, double type) {
  if (r == 0) return -(pv + fv) / n;
  const double g = std::pow(1 + r, n);
  return -(pv * g + fv) * r / ((1 + r * type) * (g - 1));
}

// Interest is the rate on the balance left after per - 1 payments. FutureValue returns a debt as
// negative, so the interest comes out as a payment: for 1000 at 10% over 2 periods it is -100,
// then -523.81 * 0.1 = -52.38.
double InterestPayment(double r, double per, double n, double pv, double fv, double type) {
  const double pmt = Payment(r, n, pv, fv, type);
  // A payment at the very start of the first period meets no accrued interest.
  if (per == 1 && type == 1) return 0;
  double ipmt = FutureValue(r, per - 1, pmt, pv, type) * r;
  // With payments in advance the balance already includes the previous period's interest; dividing
  // by 1 + r leaves the interest contained in it.
  if (type == 1) ipmt /= 1 + r;
  return ipmt;
}

// The payments of a depreciation by declining balance in period APeriod.
double DecliningBalance(double cost, double salvage, double life, double period, double factor) {
  double rate = factor / life;
  double before;
  // A rate above 1 would make 1 - rate negative and the powers change sign. Capped at 1, the whole
  // cost goes in period 1 and nothing is left to write off later.
  if (rate >= 1) {
    rate = 1;
    before = period == 1 ? cost : 0;
  } else {
    before = cost * std::pow(1 - rate, period - 1);
  }
  const double after = cost * std::pow(1 - rate, period);
  // The book value may not fall below salvage. Cost 1000, salvage 300, life 5 and factor 2 leave
  // 600, 360, then 216, so period 3 gives only 360 - 300 = 60. In period 4 the difference is 216 -
  // 300, which the next line turns into 0.
  const double d = after < salvage ? before - salvage : before - after;
  return d < 0 ? 0 : d;
}

// VDB with the switch to straight line once that gives more.
double SwitchingDepreciation(double cost, double salvage, double life, double life1, double period,
                             double factor) {
  // life sets the declining rate, while life1 is the number of periods the straight line spreads
  // over; fpsVDB passes different values for the two.
  double total = 0, sln = 0, remaining = cost - salvage;
  bool straight = false;
  const double end = std::ceil(period);
  for (double i = 1; i <= end; ++i) {
    double term;
    if (!straight) {
      const double ddb = DecliningBalance(cost, salvage, life, i, factor);
      // Straight line over the periods still left, this one included. Cost 1000, salvage 0, life
      // 5, factor 2: periods 1 to 3 take 400, 240 and 144; in period 4 the line gives 216 / 2 =
      // 108 against 86.4, so periods 4 and 5 take 108 each.
      sln = remaining / (life1 - (i - 1));
      if (sln > ddb) {
        term = sln;
        // The switch is final: sln keeps its value from here on, so remaining no longer needs
        // updating.
        straight = true;
      } else {
        term = ddb;
        remaining -= ddb;
      }
    } else {
      term = sln;
    }
    // A fractional period counts its last part only: 2.5 gives end = 3 and a weight of 0.5, a
    // whole number a weight of 1.
    if (i == end) term *= period + 1 - end;
    total += term;
  }
  return total;
}

// Both ends of the range are AIndex, so the flows come from that one argument, unlike fpsNPV,
// which gathers all arguments after the rate.
bool FlowValues(const TsExprParameterArray& Args, size_t AIndex, std::vector<double>& AValues,
                TsErrorValue& AError) {
  return CollectNumbers(Args, AIndex, AIndex, cmNumbers, AValues, AError);
}

// The first flow is already discounted by one period: a single 110 at 10% is worth 100. The caller
// must exclude r = -1.
double NetPresent(double r, const std::vector<double>& V) {
  double s = 0;
  for (size_t i = 0; i < V.size(); ++i) s += V[i] / std::pow(1 + r, static_cast<double>(i + 1));
  return s;
}

// Values and dates of XNPV and XIRR: the same count, no date before the first.
bool DatedFlows(const TsExprParameterArray& Args, size_t AValues, size_t ADates,
                std::vector<double>& V, std::vector<double>& D, TsErrorValue& AError) {
  if (!FlowValues(Args, AValues, V, AError) || !FlowValues(Args, ADates, D, AError)) return false;
  // The counts must match because DatedPresent and DatedSlope index D by the positions of V.
  if (V.size() != D.size() || V.empty()) {
    AError = errOverflow;
    return false;
  }
  // Times of day are dropped in place, the first date before any other is compared with it. Later
  // dates may come in any order.
  for (double& d : D) {
    d = std::trunc(d);
    if (d < D[0] || d < 0) {
      AError = errOverflow;
      return false;
    }
  }
  return true;
}

// Discounts by days since the first date over 365, so the first flow counts in full and 110 due
// 365 days later at 10% counts as 100.
double DatedPresent(double r, const std::vector<double>& V, const std::vector<double>& D) {
  double s = 0;
  for (size_t i = 0; i < V.size(); ++i) s += V[i] / std::pow(1 + r, (D[i] - D[0]) / 365);
  return s;
}

// Derivative of DatedPresent by r, term by term, for the Newton steps of fpsXIRR.
double DatedSlope(double r, const std::vector<double>& V, const std::vector<double>& D) {
  double s = 0;
  for (size_t i = 0; i < V.size(); ++i) {
    const double t = (D[i] - D[0]) / 365;
    s -= t * V[i] / std::pow(1 + r, t + 1);
  }
  return s;
}

// CUMIPMT and CUMPRINC.
void Cumulative(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AInterest) {
  WithNumbers<6>(Result, Args, A6{}, [AInterest](const A6& x) {
    const double r = x[0], n = x[1], pv = x[2], first = std::trunc(x[3]), last = std::trunc(x[4]);
    const double type = x[5];
    // Stricter than the single-payment functions: type must be exactly 0 or 1 here, with no
    // mapping through TypeOf.
    if (r <= 0 || n <= 0 || pv <= 0 || first < 1 || last < first || last > n ||
        (type != 0 && type != 1))
      return NumError();
    const double pmt = Payment(r, n, pv, 0, type);
    double s = 0;
    for (double p = first; p <= last; ++p) {
      const double i = InterestPayment(r, p, n, pv, 0, type);
      // The principal is what the constant payment leaves after interest, so both sums together
      // equal the payments made.
      s += AInterest ? i : pmt - i;
    }
    return Num(s);
  });
}

}  // namespace

// The annuity equation solved for pv: two payments of -100 at 10% give 210 / 1.21 = 173.55.
void fpsPV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{}, [](const A5& x) {
    const double r = x[0], n = x[1], pmt = x[2], fv = x[3], type = TypeOf(x[4]);
    if (r == 0) return Num(-(pmt * n + fv));
    const double g = std::pow(1 + r, n);
    return Num(-(fv + pmt * (1 + r * type) * (g - 1) / r) / g);
  });
}

void fpsFV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{}, [](const A5& x) {
    return Num(FutureValue(x[0], x[1], x[2], x[3], TypeOf(x[4])));
  });
}

void fpsPMT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{}, [](const A5& x) {
    // Payment divides by the number of periods, or by g - 1, which is also 0 for no periods.
    if (x[1] == 0) return ErrorResult(errOverflow);
    return Num(Payment(x[0], x[1], x[2], x[3], TypeOf(x[4])));
  });
}

void fpsIPMT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<6>(Result, Args, A6{}, [](const A6& x) {
    // Requiring 1 <= per <= n also keeps n at 1 or more, so Payment cannot divide by a zero count.
    if (x[1] < 1 || x[1] > x[2]) return NumError();
    return Num(InterestPayment(x[0], x[1], x[2], x[3], x[4], TypeOf(x[5])));
  });
}

void fpsPPMT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<6>(Result, Args, A6{}, [](const A6& x) {
    if (x[1] < 1 || x[1] > x[2]) return NumError();
    const double type = TypeOf(x[5]);
    return Num(Payment(x[0], x[2], x[3], x[4], type) -
               InterestPayment(x[0], x[1], x[2], x[3], x[4], type));
  });
}

void fpsNPER(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{}, [](const A5& x) {
    const double r = x[0], pmt = x[1], pv = x[2], fv = x[3], type = TypeOf(x[4]);
    if (r == 0) return pmt == 0 ? NumError() : Num(-(pv + fv) / pmt);
    // Rearranging the annuity equation gives (1 + r)^n = a / b. For r = 0.1, pmt = -576.19 and pv
    // = 1000 the ratio is 476.19 into 576.19, or 1.21, hence 2 periods.
    const double a = pmt * (1 + r * type) - fv * r, b = pmt * (1 + r * type) + pv * r;
    // The logarithm needs a positive ratio. Paying 50 on 1000 at 10% gives a = -50 and b = 50: the
    // debt never shrinks and there is no answer.
    if (a / b <= 0 || r <= -1) return NumError();
    return Num(std::log(a / b) / std::log(1 + r));
  });
}

// RATE(nper, pmt, pv, [fv], [type], [guess]): Newton's method from the guess
// (10%), at most 20 steps to a change below 1e-7.
void fpsRATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<6>(Result, Args, A6{0, 0, 0, 0, 0, 0.1}, [](const A6& x) {
    const double n = x[0], pmt = x[1], pv = x[2], fv = x[3], type = TypeOf(x[4]);
    if (n <= 0) return NumError();
    auto f = [&](double r) {
      // The limit of the formula below at r = 0, where it would be 0 / 0; a Newton step may land
      // there.
      if (r == 0) return pv + pmt * n + fv;
      const double g = std::pow(1 + r, n);
      return pv * g + pmt * (1 + r * type) * (g - 1) / r + fv;
    };
    auto df = [&](double r) {
      // The slope is a central difference. Its step scales with the rate, 1e-7 at 10%, and the
      // floor of 1e-8 keeps it from vanishing near 0.
      const double h = std::max(1e-8, std::fabs(r) * 1e-6);
      return (f(r + h) - f(r - h)) / (2 * h);
    };
    double r;
    if (!SolveNewton(f, df, x[5], 20, 1e-7, r) || r <= -1) return NumError();
    return Num(r);
  });
}

void fpsNPV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double r;
  std::vector<double> v;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], r, err) || !CollectNumbers(Args, 1, SIZE_MAX, cmNumbers, v, err)) {
    Result = ErrorResult(err);
    return;
  }
  // At -100% every discount factor would divide by zero.
  Result = r == -1 ? ErrorResult(errDivideByZero) : Num(NetPresent(r, v));
}

// IRR(values, [guess]): Newton's method from the guess (10%), 20 steps to
// a change below 1e-7.
void fpsIRR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  double guess = 0.1;
  TsErrorValue err = errOK;
  if (!FlowValues(Args, 0, v, err) || (!IsMissing(Args, 1) && !ArgNumber(Args[1], guess, err))) {
    Result = ErrorResult(err);
    return;
  }
  // Without both a positive and a negative flow the present value has no zero at a rate above -1,
  // so no search is started.
  bool pos = false, neg = false;
  for (double x : v) {
    pos = pos || x > 0;
    neg = neg || x < 0;
  }
  if (!pos || !neg) {
    Result = NumError();
    return;
  }
  // Here the first flow is undiscounted, unlike in NetPresent; the extra factor 1 + r would not
  // move the root.
  auto f = [&](double r) {
    double s = 0;
    for (size_t i = 0; i < v.size(); ++i) s += v[i] / std::pow(1 + r, static_cast<double>(i));
    return s;
  };
  auto df = [&](double r) {
    double s = 0;
    // The first flow does not depend on r, so the derivative starts at the second.
    for (size_t i = 1; i < v.size(); ++i)
      s -= static_cast<double>(i) * v[i] / std::pow(1 + r, static_cast<double>(i + 1));
    return s;
  };
  double r;
  Result = SolveNewton(f, df, guess, 20, 1e-7, r) ? Num(r) : NumError();
}

void fpsXNPV(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double r;
  std::vector<double> v, d;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], r, err) || !DatedFlows(Args, 1, 2, v, d, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Fractional powers need a positive base, so the rate must exceed -1.
  Result = r <= -1 ? NumError() : Num(DatedPresent(r, v, d));
}

// XIRR(values, dates, [guess]): Newton's method from the guess (10%), 100
// steps.
void fpsXIRR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v, d;
  double guess = 0.1;
  TsErrorValue err = errOK;
  if (!DatedFlows(Args, 0, 1, v, d, err) ||
      (!IsMissing(Args, 2) && !ArgNumber(Args[2], guess, err))) {
    Result = ErrorResult(err);
    return;
  }
  double r;
  Result = SolveNewton([&](double x) { return DatedPresent(x, v, d); },
                       [&](double x) { return DatedSlope(x, v, d); }, guess, 100, 1e-8, r)
               ? Num(r)
               : NumError();
}

// MIRR(values, finance rate, reinvest rate).
void fpsMIRR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::vector<double> v;
  double fr, rr;
  TsErrorValue err = errOK;
  if (!FlowValues(Args, 0, v, err) || !ArgNumber(Args[1], fr, err) ||
      !ArgNumber(Args[2], rr, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double n = static_cast<double>(v.size());
  double pos = 0, neg = 0;
  // Receipts are compounded to the last period at the reinvestment rate, outlays discounted to the
  // first at the finance rate.
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i);
    if (v[i] > 0)
      pos += v[i] * std::pow(1 + rr, n - 1 - t);
    else
      neg += v[i] / std::pow(1 + fr, t);
  }
  if (pos == 0 || neg == 0 || n < 2) {
    Result = ErrorResult(errDivideByZero);
    return;
  }
  // The growth per period from outlays to receipts. For -100, 60, 60 with both rates 10%, pos is
  // 66 + 60 = 126 and the result sqrt(1.26) - 1 = 0.1225.
  Result = Num(std::pow(-pos / neg, 1 / (n - 1)) - 1);
}

void fpsCUMIPMT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Cumulative(Result, Args, true);
}

void fpsCUMPRINC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  Cumulative(Result, Args, false);
}

void fpsISPMT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{}, [](const A4& x) {
    if (x[2] == 0) return ErrorResult(errDivideByZero);
    // Interest on a loan whose principal is repaid in equal parts: 1000 at 10% over 4 periods
    // gives 100 * (1/4 - 1) = -75 for period 1.
    return Num(x[3] * x[0] * (x[1] / x[2] - 1));
  });
}

void fpsSLN(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    return x[2] == 0 ? ErrorResult(errDivideByZero) : Num((x[0] - x[1]) / x[2]);
  });
}

void fpsSYD(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<4>(Result, Args, A4{}, [](const A4& x) {
    const double life = x[2], per = x[3];
    if (life <= 0 || per <= 0 || per > life) return NumError();
    // Each year weighs the years left, over the sum life * (life + 1) / 2: 900 to write off in 5
    // years gives 900 * 5 / 15 = 300 in year 1.
    return Num((x[0] - x[1]) * (life - per + 1) * 2 / (life * (life + 1)));
  });
}

// DB(cost, salvage, life, period, [months in the first year]): a fixed rate
// rounded to three decimals.
void fpsDB(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{0, 0, 0, 0, 12}, [](const A5& x) {
    const double cost = x[0], salvage = x[1], life = x[2], period = std::trunc(x[3]);
    const double month = std::trunc(x[4]);
    // A short first year pushes its missing months into one extra period after the life, allowed
    // only when month is below 12.
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || month < 1 || month > 12 ||
        period > life + (month < 12 ? 1 : 0))
      return NumError();
    if (cost == 0) return Num(0);
    // Cost 1000, salvage 100 and life 5 give 1 - 0.1^(1/5) = 0.369. The zero cost handled above
    // would divide by zero here.
    const double rate = RoundToDigits(1 - std::pow(salvage / cost, 1 / life), 3, rdNearest);
    double total = cost * rate * month / 12;
    if (period == 1) return Num(total);
    double d = 0;
    for (double p = 2; p <= period; ++p) {
      // Each year takes the rate on the remaining book value; the extra period takes only the
      // months the first year left out.
      d = p == life + 1 ? (cost - total) * rate * (12 - month) / 12 : (cost - total) * rate;
      total += d;
    }
    return Num(d);
  });
}

void fpsDDB(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<5>(Result, Args, A5{0, 0, 0, 0, 2}, [](const A5& x) {
    const double cost = x[0], salvage = x[1], life = x[2], period = x[3], factor = x[4];
    if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || factor <= 0 || period > life)
      return NumError();
    return Num(DecliningBalance(cost, salvage, life, period, factor));
  });
}

// VDB(cost, salvage, life, start, end, [factor], [no switch]).
void fpsVDB(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  std::array<double, 7> x{0, 0, 0, 0, 0, 2, 0};
  TsErrorValue err = errOK;
  for (size_t i = 0; i < 7; ++i)
    if (!IsMissing(Args, i) && !ArgNumber(Args[i], x[i], err)) {
      Result = ErrorResult(err);
      return;
    }
  double cost = x[0], salvage = x[1], life = x[2], start = x[3], end = x[4], factor = x[5];
  if (start < 0 || end < start || end > life || cost < 0 || salvage < 0 || factor <= 0 ||
      life <= 0) {
    Result = NumError();
    return;
  }
  // Without the switch, whole periods are summed and the outer ones weighted by the part covered:
  // 0.5 to 2.5 counts period 1 by 0.5, period 2 fully and period 3 by 0.5.
  if (x[6] != 0) {
    double total = 0;
    const double first = std::floor(start), last = std::ceil(end);
    for (double i = first + 1; i <= last; ++i) {
      double term = DecliningBalance(cost, salvage, life, i, factor);
      // Tested first, so an interval inside a single period is weighted once: 0.25 to 0.75 gives
      // min(0.75, 1) - 0.25 = 0.5.
      if (i == first + 1)
        term *= std::min(end, first + 1) - start;
      else if (i == last)
        term *= end + 1 - last;
      total += term;
    }
    Result = Num(total);
    return;
  }
  double life1 = life;
  // A fractional start in the second half of the life is moved back to the middle, and the end by
  // the same amount, so the length stays. Life 10, start 6.5, end 8 becomes 5 to 6.5 with life1 =
  // 11.
  if (start != std::floor(start) && factor > 1 && start >= life / 2) {
    const double part = start - life / 2;
    start = life / 2;
    end -= part;
    life1 += 1;
  }
  // cost1 is the book value at start, from which the periods are counted anew. Cost 1000, salvage
  // 0, life 5, factor 2, from 1 to 3: 1000 - 400 = 600, then 240 + 144 = 384.
  const double cost1 = cost - SwitchingDepreciation(cost, salvage, life, life1, start, factor);
  Result = Num(SwitchingDepreciation(cost1, salvage, life, life - start, end - start, factor));
}

void fpsEFFECT(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double p = std::trunc(x[1]);
    if (x[0] <= 0 || p < 1) return NumError();
    // Compounds the nominal rate p times: 10% in 2 parts gives 1.05^2 - 1 = 0.1025, which
    // fpsNOMINAL turns back into 0.1.
    return Num(std::pow(1 + x[0] / p, p) - 1);
  });
}

void fpsNOMINAL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double p = std::trunc(x[1]);
    if (x[0] <= 0 || p < 1) return NumError();
    return Num(p * (std::pow(1 + x[0], 1 / p) - 1));
  });
}

void fpsPDURATION(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    if (x[0] <= 0 || x[1] <= 0 || x[2] <= 0) return NumError();
    // Periods of growth at a fixed rate: 100 to 121 at 10% takes 2. fpsRRI solves the same
    // relation for the rate.
    return Num((std::log(x[2]) - std::log(x[1])) / std::log(1 + x[0]));
  });
}

void fpsRRI(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<3>(Result, Args, A3{}, [](const A3& x) {
    if (x[0] <= 0 || x[1] == 0) return NumError();
    return Num(std::pow(x[2] / x[1], 1 / x[0]) - 1);
  });
}

void fpsFVSCHEDULE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double p;
  std::vector<double> rates;
  TsErrorValue err = errOK;
  if (!ArgNumber(Args[0], p, err) || !FlowValues(Args, 1, rates, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Each rate compounds on the result so far: 100 with 0.1 and 0.2 becomes 132.
  for (double r : rates) p *= 1 + r;
  Result = Num(p);
}

void fpsDOLLARDE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double f = std::trunc(x[1]);
    if (f < 0) return NumError();
    // Also reached by a denominator such as 0.5, which truncates to 0.
    if (f == 0) return ErrorResult(errDivideByZero);
    const double whole = std::trunc(x[0]);
    // The decimals are a numerator written with as many digits as the power of ten covers: 1.02 in
    // 16ths is 1 + 0.02 * 100 / 16 = 1.125. Truncation toward zero keeps the sign of the fraction
    // for negative prices.
    return Num(whole + (x[0] - whole) * Pow10(static_cast<int>(std::ceil(std::log10(f)))) / f);
  });
}

void fpsDOLLARFR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WithNumbers<2>(Result, Args, A2{}, [](const A2& x) {
    const double f = std::trunc(x[1]);
    if (f < 0) return NumError();
    if (f == 0) return ErrorResult(errDivideByZero);
    const double whole = std::trunc(x[0]);
    // The inverse of fpsDOLLARDE: 1.125 in 16ths is 1 + 0.125 * 16 / 100 = 1.02.
    return Num(whole + (x[0] - whole) * f / Pow10(static_cast<int>(std::ceil(std::log10(f)))));
  });
}

}  // namespace tabulon
