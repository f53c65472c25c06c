// Calendar arithmetic shared by the date and the financial functions: dates
// as whole-day serials, day-count bases (0 US 30/360, 1 actual/actual, 2
// actual/360, 3 actual/365, 4 European 30/360), months added with the day
// clamped to the month's end, and coupon dates of bonds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formula/builtins_support.h"

namespace tabulon {

struct TsYmd {
  int32_t Year = 1900;
  int Month = 1;
  int Day = 1;
};

TsYmd SerialToYmd(double ASerial);
double YmdToSerial(int32_t AYear, int AMonth, int ADay);
bool IsLastDayOfMonth(const TsYmd& ADate);
// The date AMonths months on, its day moved to the month's end when the
// month is shorter (or always with AEndOfMonth).
double AddMonths(double ASerial, int64_t AMonths, bool AEndOfMonth = false);
// 0 Sunday .. 6 Saturday.
int WeekdayOf(double ASerial);

// A date argument: a number (a text that reads as one) in the range of
// dates, truncated to the day; #NUM! outside, #VALUE! for no number.
bool ArgDay(const TsExpressionResult& AArg, double& ASerial, TsErrorValue& AError);
// A basis argument (0 when missing), 0..4 or #NUM!.
bool ArgBasis(const TsExprParameterArray& Args, size_t AIndex, int& ABasis, TsErrorValue& AError);

// The dates (whole days) and numbers of a securities function: the first
// ADates arguments are dates, the next ANumbers numbers, then an optional
// frequency (AFrequencyAt, or SIZE_MAX; 1, 2 or 4, else #NUM!) and an
// optional basis (ABasisAt, or SIZE_MAX).
struct TsSecurity {
  double Date[4] = {0, 0, 0, 0};
  double Value[4] = {0, 0, 0, 0};
  int Frequency = 1;
  int Basis = 0;
};
bool ReadSecurity(const TsExprParameterArray& Args, size_t ADates, size_t ANumbers,
                  size_t AFrequencyAt, size_t ABasisAt, TsSecurity& S, TsErrorValue& AError);

// Days between two dates on a 30/360 calendar: US (NASD) or European.
double Days360(double AStart, double AEnd, bool AEuropean, bool AFebruaryRule);
// YEARFRAC: the fraction of a year between two dates on a basis.
double YearFraction(double AStart, double AEnd, int ABasis);
// The days between two dates on a basis (actual, or 30/360).
double DaysOnBasis(double AStart, double AEnd, int ABasis);
// The days of a year on a basis (360, 365 or the actual year of ADate).
double DaysInYearOnBasis(double ADate, int ABasis);

// Coupon dates of a bond: the last coupon date on or before settlement and
// the next one after it, for a frequency of 1, 2 or 4 a year, counted back
// from maturity.
double PreviousCouponDate(double ASettlement, double AMaturity, int AFrequency);
double NextCouponDate(double ASettlement, double AMaturity, int AFrequency);
// Coupons payable between settlement and maturity.
double CouponCount(double ASettlement, double AMaturity, int AFrequency);
// Days of the coupon period holding settlement, on a basis.
double CouponPeriodDays(double ASettlement, double AMaturity, int AFrequency, int ABasis);
// Days from the period's start to settlement, and from settlement to the next coupon.
double CouponDaysBefore(double ASettlement, double AMaturity, int AFrequency, int ABasis);
double CouponDaysAfter(double ASettlement, double AMaturity, int AFrequency, int ABasis);

}  // namespace tabulon
