// Date functions beyond the original set: month arithmetic (EDATE,
// EOMONTH), day counts (DAYS, DAYS360, YEARFRAC), week numbers (WEEKNUM,
// ISOWEEKNUM) and working days (NETWORKDAYS, WORKDAY and their .INTL forms
// with any weekend).
#include <algorithm>
#include <cmath>
#include <set>

#include "formula/builtins_arrays.h"
#include "formula/builtins_callbacks.h"
#include "formula/builtins_daycount.h"
#include "utils/date_time.h"

namespace tabulon {

namespace {

// Computes calendar results for formula calls: shifted months, day counts, year fractions, week
// numbers and working days. A function reads its arguments into whole-day serials and numbers, and
// a failed read becomes the error result before anything is calculated. Start and end dates are
// indexed directly, so a caller must supply the required arguments, while optional ones go through
// IsMissing and keep their defaults. The plain and .INTL working-day functions share one routine,
// whose flag decides whether a weekend argument is read and so where the holidays stand. Results
// that are dates leave through SerialResult, which checks their range; counts are returned
// directly.
bool OptInt(const TsExprParameterArray& Args, size_t AIndex, double ADefault, double& AValue,
            TsErrorValue& AError) {
  AValue = ADefault;
  if (IsMissing(Args, AIndex)) return true;
  if (!ArgNumber(Args[AIndex], AValue, AError)) return false;
  AValue = std::trunc(AValue);
  return true;
}

// Range-checks a computed date before BookSerial converts it, so callers may pass a serial that
// arithmetic has pushed below 0 or past MaxDateTime.
TsExpressionResult SerialResult(double ASerial) {
  if (ASerial < 0 || ASerial > MaxDateTime) return ErrorResult(errOverflow);
  return FloatResult(BookSerial(ASerial));
}

// Shared by EDATE and EOMONTH: AEnd makes AddMonths take the last day of the target month instead
// of keeping the start's day.
void MonthsOn(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AEnd) {
  double start, months;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], start, err) || !ArgNumber(Args[1], months, err)) {
    Result = ErrorResult(err);
    return;
  }
  months = std::trunc(months);
  // The limit equals 10000 years (120000 / 12). It is checked before the cast and the month
  // arithmetic, so neither sees a huge number; a smaller shift that still leaves the calendar is
  // caught by SerialResult.
  if (std::fabs(months) > 120000) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = SerialResult(AddMonths(start, static_cast<int64_t>(months), AEnd));
}

// A weekend: seven flags, Monday first.
struct TsWeekend {
  // Saturday and Sunday are off unless ArgWeekend replaces the flags.
  bool Off[7] = {false, false, false, false, false, true, true};
  int WorkDays() const {
    int n = 0;
    for (bool b : Off) n += b ? 0 : 1;
    return n;
  }
  // WeekdayOf counts from Sunday and the flags from Monday, hence the shift: Sunday 0 becomes
  // index 6, Monday 1 becomes index 0.
  bool IsOff(double ASerial) const { return Off[(WeekdayOf(ASerial) + 6) % 7]; }
};

// The weekend argument of the .INTL functions: 1..7 two days (1 Saturday
// and Sunday, 2 Sunday and Monday, ...), 11..17 one day (11 Sunday, 12
// Monday, ...), or seven 0/1 characters from Monday.
bool ArgWeekend(const TsExprParameterArray& Args, size_t AIndex, TsWeekend& AWeekend,
                TsErrorValue& AError) {
  if (IsMissing(Args, AIndex)) return true;
  const TsArgValue v = ScalarValue(Args[AIndex]);
  if (v.Kind == vkError) {
    AError = v.Error;
    return false;
  }
  // The default weekend is cleared only once an argument is really given; from here a false return
  // leaves the flags unusable.
  std::fill(std::begin(AWeekend.Off), std::end(AWeekend.Off), false);
  if (v.Kind == vkString) {
    // Seven ones are refused because they would leave no working day at all.
    if (v.Text.size() != 7 || v.Text.find_first_not_of("01") != std::string::npos ||
        v.Text == "1111111") {
      AError = errWrongType;
      return false;
    }
    // The text "0000011" gives the same flags as code 1.
    for (int i = 0; i < 7; ++i) AWeekend.Off[i] = v.Text[static_cast<size_t>(i)] == '1';
    return true;
  }
  double code;
  if (!ValueToNumber(v, code, AError)) return false;
  const int c = static_cast<int>(std::trunc(code));
  if (c >= 1 && c <= 7) {
    // 1: Saturday (5) and Sunday (6); 2: Sunday and Monday; ...
    AWeekend.Off[(c + 4) % 7] = true;
    // Code 7 sets indexes 4 and 5, Friday and Saturday; the remainder wraps code 2 from Sunday to
    // Monday.
    AWeekend.Off[(c + 5) % 7] = true;
    return true;
  }
  if (c >= 11 && c <= 17) {
    // Code 11 gives index 6, Sunday; code 12 wraps to 0, Monday; code 17 gives 5, Saturday.
    AWeekend.Off[(c - 11 + 6) % 7] = true;
    return true;
  }
  AError = errOverflow;
  return false;
}

bool ArgHolidays(const TsExprParameterArray& Args, size_t AIndex, std::set<double>& AHolidays,
                 TsErrorValue& AError) {
  if (IsMissing(Args, AIndex)) return true;
  std::vector<double> v;
  if (!CollectNumbers(Args, AIndex, AIndex, cmNumbers, v, AError)) return false;
  for (double d : v) {
    if (d < 0 || d > MaxDateTime) {
      AError = errOverflow;
      return false;
    }
    // Dropping the time of day lets WorkDay find a holiday by exact comparison, and the set keeps
    // a day listed twice from being subtracted twice.
    AHolidays.insert(std::floor(d));
  }
  return true;
}

// Counts working days with both ends included. Holidays are the third argument, or the fourth when
// AIntl puts a weekend before them.
void NetWorkDays(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AIntl) {
  double a, b;
  TsWeekend weekend;
  std::set<double> holidays;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], a, err) || !ArgDay(Args[1], b, err) ||
      (AIntl && !ArgWeekend(Args, 2, weekend, err)) ||
      !ArgHolidays(Args, AIntl ? 3 : 2, holidays, err)) {
    Result = ErrorResult(err);
    return;
  }
  // Reversed dates are swapped for counting and the sign restored at the end, so exchanging the
  // arguments negates the result.
  const double sign = a <= b ? 1 : -1;
  if (a > b) std::swap(a, b);
  // Whole weeks at once, then the days left.
  const double days = b - a + 1;
  // For 10 days with the default weekend, one whole week gives 5 and the loop tests the remaining
  // 3 days, so its work never exceeds six days however long the span.
  const double weeks = std::floor(days / 7);
  double count = weeks * weekend.WorkDays();
  for (double d = a + weeks * 7; d <= b; ++d)
    if (!weekend.IsOff(d)) ++count;
  // A holiday on a weekend was not counted above, so subtracting it would remove a day too many.
  for (double h : holidays)
    if (h >= a && h <= b && !weekend.IsOff(h)) --count;
  Result = FloatResult(sign * count);
}

// Walks day by day from the start, which itself is not counted, until enough working days have
// passed. With zero days the loop does not run and the start is returned even if it is a weekend
// or holiday.
void WorkDay(TsExpressionResult& Result, const TsExprParameterArray& Args, bool AIntl) {
  double start, days;
  TsWeekend weekend;
  std::set<double> holidays;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], start, err) || !ArgNumber(Args[1], days, err) ||
      (AIntl && !ArgWeekend(Args, 2, weekend, err)) ||
      !ArgHolidays(Args, AIntl ? 3 : 2, holidays, err)) {
    Result = ErrorResult(err);
    return;
  }
  days = std::trunc(days);
  if (std::fabs(days) > MaxDateTime) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double step = days < 0 ? -1 : 1;
  double d = start;
  for (double left = std::fabs(days); left > 0;) {
    d += step;
    // Leaving the valid dates ends the walk, which also bounds the loop when holidays use up the
    // remaining days.
    if (d < 0 || d > MaxDateTime) {
      Result = ErrorResult(errOverflow);
      return;
    }
    if (!weekend.IsOff(d) && holidays.count(d) == 0) --left;
  }
  Result = SerialResult(d);
}

// Sunday 1 January 2023 has monday0 6, so its Thursday is 29 December 2022; that lies 362 days
// after 1 January 2022, and 362 / 7 truncates to 51, giving week 52.
int IsoWeek(double ASerial) {
  // The week's Thursday decides the year.
  const int monday0 = (WeekdayOf(ASerial) + 6) % 7;
  const double thursday = ASerial - monday0 + 3;
  const TsYmd t = SerialToYmd(thursday);
  return static_cast<int>((thursday - YmdToSerial(t.Year, 1, 1)) / 7) + 1;
}

}  // namespace

void fpsEDATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  MonthsOn(Result, Args, false);
}

void fpsEOMONTH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  MonthsOn(Result, Args, true);
}

// The first argument is the later date, so the difference is negative when the first date precedes
// the second.
void fpsDAYS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double a, b;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], a, err) || !ArgDay(Args[1], b, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = FloatResult(a - b);
}

// DAYS360(start, end, [European]).
void fpsDAYS360(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double a, b;
  bool european = false;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], a, err) || !ArgDay(Args[1], b, err) ||
      (!IsMissing(Args, 2) && !ValueToBoolean(ScalarValue(Args[2]), european, err))) {
    Result = ErrorResult(err);
    return;
  }
  if (european) {
    Result = FloatResult(Days360(a, b, true, false));
    return;
  }
  // The US method of this function: a start on the month's last day is the
  // 30th; an end on the 31st moves to the next month's 1st when the start
  // lies before the 30th.
  const TsYmd s = SerialToYmd(a), e = SerialToYmd(b);
  // From 15 December to 31 December the end becomes 1 January of the next year: 360 - 330 - 14
  // gives 16 days. From 31 January to 31 March both days become 30, giving 60.
  int d1 = s.Day, d2 = e.Day, m2 = e.Month, y2 = e.Year;
  if (IsLastDayOfMonth(s)) d1 = 30;
  if (d2 == 31) {
    if (d1 < 30) {
      d2 = 1;
      if (++m2 > 12) {
        m2 = 1;
        ++y2;
      }
    } else {
      d2 = 30;
    }
  }
  Result = FloatResult(360.0 * (y2 - s.Year) + 30.0 * (m2 - s.Month) + (d2 - d1));
}

void fpsYEARFRAC(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double a, b;
  int basis;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], a, err) || !ArgDay(Args[1], b, err) || !ArgBasis(Args, 2, basis, err)) {
    Result = ErrorResult(err);
    return;
  }
  Result = FloatResult(YearFraction(a, b, basis));
}

// WEEKNUM(date, [type]): week 1 holds 1 January; weeks start on Sunday
// (1, 17), Monday (2, 11), Tuesday (12) .. Saturday (16); type 21 is the
// ISO week.
void fpsWEEKNUM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double d, type;
  TsErrorValue err = errOK;
  if (!ArgDay(Args[0], d, err) || !OptInt(Args, 1, 1, type, err)) {
    Result = ErrorResult(err);
    return;
  }
  const int t = static_cast<int>(type);
  int first;  // 0 Sunday .. 6 Saturday
  if (t == 1 || t == 17)
    first = 0;
  else if (t == 2 || t == 11)
    first = 1;
  else if (t >= 12 && t <= 16)
    first = t - 10;
  else if (t == 21) {
    Result = IntegerResult(IsoWeek(d));
    return;
  } else {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double jan1 = YmdToSerial(SerialToYmd(d).Year, 1, 1);
  // The offset is how many days of week 1 fall before 1 January. In 2024 that day is a Monday, so
  // Sunday weeks have offset 1: 6 January gives (5 + 1) / 7, week 1, and 7 January starts week 2.
  const int offset = (WeekdayOf(jan1) - first + 7) % 7;
  Result = IntegerResult(static_cast<int64_t>((d - jan1 + offset) / 7) + 1);
}

void fpsISOWEEKNUM(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double d;
  TsErrorValue err = errOK;
  Result = ArgDay(Args[0], d, err) ? IntegerResult(IsoWeek(d)) : ErrorResult(err);
}

void fpsNETWORKDAYS(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  NetWorkDays(Result, Args, false);
}

void fpsNETWORKDAYS_INTL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  NetWorkDays(Result, Args, true);
}

void fpsWORKDAY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WorkDay(Result, Args, false);
}

void fpsWORKDAY_INTL(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  WorkDay(Result, Args, true);
}

}  // namespace tabulon
