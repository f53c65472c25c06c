// Day counts and coupon dates.
#include "formula/builtins_daycount.h"

#include <cmath>

#include "utils/date_time.h"

namespace tabulon {

// Converts between day serials and calendar dates, and builds month shifts, day counts and bond
// coupon schedules on that conversion. Argument readers deliver checked whole-day serials and a
// basis from 0 to 4; the arithmetic below them does no such checking and relies on it. Coupon
// dates are located from maturity backwards, and the count, the period length and the days on
// either side of settlement derive from that one search, so they agree with each other. No state
// is kept between calls.
TsYmd SerialToYmd(double ASerial) {
  TsYmd d;
  CivilDateFromDays(static_cast<int64_t>(std::floor(ASerial)), d.Year, d.Month, d.Day);
  return d;
}

double YmdToSerial(int32_t AYear, int AMonth, int ADay) {
  return static_cast<double>(CivilDateToDays(AYear, AMonth, ADay));
}

// The month's length is taken for the date's own year, so 28 February qualifies in 2023 but not in
// 2024.
bool IsLastDayOfMonth(const TsYmd& ADate) {
  return ADate.Day == DaysInMonth(ADate.Year, ADate.Month);
}

// Works on a single count of months since year 0. One month after 31 January 2024 is 24289, which
// splits into year 2024 and month 2; the day 31 is then cut to 29.
double AddMonths(double ASerial, int64_t AMonths, bool AEndOfMonth) {
  const TsYmd d = SerialToYmd(ASerial);
  const int64_t total = static_cast<int64_t>(d.Year) * 12 + (d.Month - 1) + AMonths;
  // Division truncates toward zero, so a negative total is lowered by 11 first to round down: -1
  // becomes year -1, month 12.
  const int32_t y = static_cast<int32_t>(total >= 0 ? total / 12 : (total - 11) / 12);
  const int m = static_cast<int>(total - static_cast<int64_t>(y) * 12) + 1;
  const int dim = DaysInMonth(y, m);
  return YmdToSerial(y, m, AEndOfMonth || d.Day > dim ? dim : d.Day);
}

// The second remainder keeps the result in 0..6 for negative serials. These do occur: WEEKNUM of
// serial 0, a day in 1899, asks for the weekday of 1 January 1899.
int WeekdayOf(double ASerial) {
  const int64_t s = static_cast<int64_t>(std::floor(ASerial));
  return static_cast<int>(((s + 6) % 7 + 7) % 7);
}

bool ArgDay(const TsExpressionResult& AArg, double& ASerial, TsErrorValue& AError) {
  if (!ArgDateSerial(AArg, ASerial, AError)) return false;
  // Tested before flooring, and ASerial is only meaningful to the caller when the result is true.
  if (ASerial < 0 || ASerial > MaxDateTime) {
    AError = errOverflow;
    return false;
  }
  ASerial = std::floor(ASerial);
  return true;
}

bool ArgBasis(const TsExprParameterArray& Args, size_t AIndex, int& ABasis, TsErrorValue& AError) {
  ABasis = 0;
  if (IsMissing(Args, AIndex)) return true;
  double b;
  if (!ArgNumber(Args[AIndex], b, AError)) return false;
  // Truncated before the range test, so 4.9 is accepted as basis 4.
  b = std::trunc(b);
  if (b < 0 || b > 4) {
    AError = errOverflow;
    return false;
  }
  ABasis = static_cast<int>(b);
  return true;
}

// Each month counts as 30 days, and the flags choose how month ends are adjusted. Swapped dates
// give a negative count.
double Days360(double AStart, double AEnd, bool AEuropean, bool AFebruaryRule) {
  const TsYmd a = SerialToYmd(AStart), b = SerialToYmd(AEnd);
  int d1 = a.Day, d2 = b.Day;
  if (AEuropean) {
    if (d1 == 31) d1 = 30;
    if (d2 == 31) d2 = 30;
  } else {
    const bool aFebEnd = a.Month == 2 && IsLastDayOfMonth(a);
    const bool bFebEnd = b.Month == 2 && IsLastDayOfMonth(b);
    // The order matters. The end's February test needs the original dates, and the start must
    // already be 30 when the end's 31 is tested: 28 February to 31 March 2023 gives 30 days with
    // the February rule, 33 without.
    if (AFebruaryRule && aFebEnd && bFebEnd) d2 = 30;
    if (AFebruaryRule && aFebEnd) d1 = 30;
    if (d2 == 31 && d1 >= 30) d2 = 30;
    if (d1 == 31) d1 = 30;
  }
  return 360.0 * (b.Year - a.Year) + 30.0 * (b.Month - a.Month) + (d2 - d1);
}

namespace {

// Both ends are inclusive: a span starting or ending on 29 February contains it.
bool LeapDayBetween(double AStart, double AEnd) {
  const TsYmd a = SerialToYmd(AStart), b = SerialToYmd(AEnd);
  for (int32_t y = a.Year; y <= b.Year; ++y) {
    if (!IsLeapYear(y)) continue;
    const double leap = YmdToSerial(y, 2, 29);
    if (leap >= AStart && leap <= AEnd) return true;
  }
  return false;
}

}  // namespace

// Never negative, since the dates are put in order first.
double YearFraction(double AStart, double AEnd, int ABasis) {
  if (AStart > AEnd) std::swap(AStart, AEnd);
  switch (ABasis) {
    case 0:
      return Days360(AStart, AEnd, false, true) / 360;
    case 1: {
      const TsYmd a = SerialToYmd(AStart), b = SerialToYmd(AEnd);
      // True for spans of up to one year, the exact anniversary included; longer spans use an
      // average year length instead.
      const bool withinYear =
          a.Year == b.Year ||
          (b.Year == a.Year + 1 && (a.Month > b.Month || (a.Month == b.Month && a.Day >= b.Day)));
      if (withinYear) {
        double year;
        if (a.Year == b.Year)
          year = IsLeapYear(a.Year) ? 366 : 365;
        else
          year = LeapDayBetween(AStart, AEnd) ? 366 : 365;
        // From 1 July 2023 to 1 April 2024 is 275 days and crosses 29 February, so the result is
        // 275 / 366.
        return (AEnd - AStart) / year;
      }
      const double years = b.Year - a.Year + 1;
      const double days = YmdToSerial(b.Year + 1, 1, 1) - YmdToSerial(a.Year, 1, 1);
      // Averages all calendar years touched: 1 January 2023 to 1 January 2025 spans three years of
      // 1096 days, so 731 days are divided by 365.33.
      return (AEnd - AStart) / (days / years);
    }
    case 2:
      return (AEnd - AStart) / 360;
    case 3:
      return (AEnd - AStart) / 365;
    default:
      return Days360(AStart, AEnd, true, false) / 360;
  }
}

// Dates and numbers must come first and without gaps; neither count may exceed the four slots of
// S. SIZE_MAX leaves the frequency or basis as S held it, and a false return may leave S partly
// filled.
bool ReadSecurity(const TsExprParameterArray& Args, size_t ADates, size_t ANumbers,
                  size_t AFrequencyAt, size_t ABasisAt, TsSecurity& S, TsErrorValue& AError) {
  for (size_t i = 0; i < ADates; ++i)
    if (!ArgDay(Args[i], S.Date[i], AError)) return false;
  for (size_t i = 0; i < ANumbers; ++i)
    if (!ArgNumber(Args[ADates + i], S.Value[i], AError)) return false;
  if (AFrequencyAt != SIZE_MAX) {
    double f;
    if (!ArgNumber(Args[AFrequencyAt], f, AError)) return false;
    f = std::trunc(f);
    if (f != 1 && f != 2 && f != 4) {
      AError = errOverflow;
      return false;
    }
    S.Frequency = static_cast<int>(f);
  }
  if (ABasisAt != SIZE_MAX && !ArgBasis(Args, ABasisAt, S.Basis, AError)) return false;
  return true;
}

// Bases 1, 2 and 3 all count actual days; they differ only in the length of the year.
double DaysOnBasis(double AStart, double AEnd, int ABasis) {
  if (ABasis == 0) return Days360(AStart, AEnd, false, true);
  if (ABasis == 4) return Days360(AStart, AEnd, true, false);
  return AEnd - AStart;
}

double DaysInYearOnBasis(double ADate, int ABasis) {
  switch (ABasis) {
    case 1:
      return IsLeapYear(SerialToYmd(ADate).Year) ? 366 : 365;
    case 3:
      return 365;
    default:
      return 360;
  }
}

// AFrequency must be 1, 2 or 4, giving steps of 12, 6 or 3 months. A settlement on a coupon date
// returns that date.
double PreviousCouponDate(double ASettlement, double AMaturity, int AFrequency) {
  const int step = 12 / AFrequency;
  const bool endOfMonth = IsLastDayOfMonth(SerialToYmd(AMaturity));
  // Whole periods back from maturity until on or before settlement.
  const TsYmd s = SerialToYmd(ASettlement), m = SerialToYmd(AMaturity);
  // A first estimate that ignores days. For settlement 20 January 2024 and maturity 15 November
  // 2025, twice a year, 22 / 6 gives 3 periods, 15 May 2024; the loop then moves to the fourth, 15
  // November 2023.
  int64_t n = ((static_cast<int64_t>(m.Year) - s.Year) * 12 + (m.Month - s.Month)) / step;
  if (n < 0) n = 0;
  // Each candidate is computed from maturity, not from the previous one: stepping from 30 August
  // to 28 February and on would lose the day 30.
  double d = AddMonths(AMaturity, -n * step, endOfMonth);
  while (d > ASettlement) d = AddMonths(AMaturity, -(++n) * step, endOfMonth);
  while (true) {
    const double next = AddMonths(AMaturity, -(n - 1) * step, endOfMonth);
    // Requiring n above 0 keeps the search from moving past maturity.
    if (n > 0 && next <= ASettlement) {
      --n;
      d = next;
    } else {
      break;
    }
  }
  return d;
}

double NextCouponDate(double ASettlement, double AMaturity, int AFrequency) {
  const int step = 12 / AFrequency;
  const bool endOfMonth = IsLastDayOfMonth(SerialToYmd(AMaturity));
  const double prev = PreviousCouponDate(ASettlement, AMaturity, AFrequency);
  const TsYmd p = SerialToYmd(prev), m = SerialToYmd(AMaturity);
  // The previous coupon lies a whole number of periods before maturity, so this division is exact;
  // one period fewer gives the next date. At or after maturity n is 0 and the result lies one
  // period beyond it.
  const int64_t n = ((static_cast<int64_t>(m.Year) - p.Year) * 12 + (m.Month - p.Month)) / step;
  return AddMonths(AMaturity, -(n - 1) * step, endOfMonth);
}

// Counts the dates after settlement up to and including maturity; a coupon falling on settlement
// itself is left out.
double CouponCount(double ASettlement, double AMaturity, int AFrequency) {
  const int step = 12 / AFrequency;
  const double prev = PreviousCouponDate(ASettlement, AMaturity, AFrequency);
  const TsYmd p = SerialToYmd(prev), m = SerialToYmd(AMaturity);
  return static_cast<double>(((static_cast<int64_t>(m.Year) - p.Year) * 12 + (m.Month - p.Month)) /
                             step);
}

double CouponPeriodDays(double ASettlement, double AMaturity, int AFrequency, int ABasis) {
  if (ABasis == 1) {
    return NextCouponDate(ASettlement, AMaturity, AFrequency) -
           PreviousCouponDate(ASettlement, AMaturity, AFrequency);
  }
  // Only basis 1 measures the real period; basis 3 gives 91.25 days for a quarter.
  return (ABasis == 3 ? 365.0 : 360.0) / AFrequency;
}

double CouponDaysBefore(double ASettlement, double AMaturity, int AFrequency, int ABasis) {
  return DaysOnBasis(PreviousCouponDate(ASettlement, AMaturity, AFrequency), ASettlement, ABasis);
}

double CouponDaysAfter(double ASettlement, double AMaturity, int AFrequency, int ABasis) {
  const double next = NextCouponDate(ASettlement, AMaturity, AFrequency);
  // On the 30/360 bases the remainder is taken from the nominal period so that both parts add up
  // to it: with 65 days gone of 180, 115 remain.
  if (ABasis == 0 || ABasis == 4)
    return CouponPeriodDays(ASettlement, AMaturity, AFrequency, ABasis) -
           CouponDaysBefore(ASettlement, AMaturity, AFrequency, ABasis);
  return next - ASettlement;
}

}  // namespace tabulon
