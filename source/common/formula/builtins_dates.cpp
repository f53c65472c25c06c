// Date and time functions. Dates are serials counting days from 30 December
// 1899; text that reads as a date or a number converts, an error passes
// through, a value that is no valid date gives #NUM!.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

#include "formula/builtins_callbacks.h"
#include "formula/builtins_support.h"
#include "formula/expression_values.h"
#include "model/value_entry_parse.h"
#include "utils/date_time.h"
#include "utils/string_utils.h"

namespace tabulon {

namespace {

// The date serial of an argument, checked to lie on a valid date.
bool ArgSerial(const TsExprParameterArray& Args, size_t AIndex, double& ASerial,
               TsErrorValue& AError) {
  ASerial = 0;
  if (AIndex < Args.size() && !ArgDateSerial(Args[AIndex], ASerial, AError)) return false;
  if (ASerial < 0 || ASerial > MaxDateTime) {
    AError = errOverflow;
    return false;
  }
  return true;
}

bool ArgDate(const TsExprParameterArray& Args, size_t AIndex, int32_t& AYear, int& AMonth,
             int& ADay, TsErrorValue& AError) {
  double serial;
  if (!ArgSerial(Args, AIndex, serial, AError)) return false;
  if (!DecodeDate(std::floor(serial), AYear, AMonth, ADay)) {
    AError = errOverflow;
    return false;
  }
  return true;
}

// The fraction of the day of an argument.
bool ArgDayFraction(const TsExprParameterArray& Args, double& AFraction, TsErrorValue& AError) {
  double serial;
  if (!ArgSerial(Args, 0, serial, AError)) return false;
  AFraction = serial - std::floor(serial);
  return true;
}

template <class F>
void DatePart(TsExpressionResult& Result, const TsExprParameterArray& Args, F APart) {
  int32_t y;
  int m, d;
  TsErrorValue err = errOK;
  if (!ArgDate(Args, 0, y, m, d, err))
    Result = ErrorResult(err);
  else
    Result = IntegerResult(APart(y, m, d));
}

// Hours and minutes count whole units of the day's fraction (a hair of
// representation error aside); seconds round to the nearest.
void TimePart(TsExpressionResult& Result, const TsExprParameterArray& Args, double AUnitsPerDay,
              int64_t AModulo, bool ARound) {
  double frac;
  TsErrorValue err = errOK;
  if (!ArgDayFraction(Args, frac, err)) {
    Result = ErrorResult(err);
    return;
  }
  const double units = frac * AUnitsPerDay;
  const double whole = ARound ? std::floor(units + 0.5) : std::floor(units + 1e-7);
  Result = IntegerResult(static_cast<int64_t>(whole) % AModulo);
}

// Only text converts here: a number is already a date and is refused, as
// the applications do.
bool ArgDateText(const TsExprParameterArray& Args, std::string& AText, TsErrorValue& AError) {
  const TsArgValue v = Args.empty() ? TsArgValue{} : ScalarValue(Args[0]);
  if (v.Kind == vkError) {
    AError = v.Error;
    return false;
  }
  if (v.Kind != vkString) {
    AError = errWrongType;
    return false;
  }
  AText = Trim(v.Text);
  return true;
}

bool ReadDateTimeText(const std::string& AText, double& AValue) {
  // A date or time: separators or a month name, not a plain number, a
  // percentage or an amount of money.
  const bool looksLikeDate = AText.find_first_of("-/:") != std::string::npos ||
                             std::any_of(AText.begin(), AText.end(), [](char c) {
                               return std::isalpha(static_cast<unsigned char>(c));
                             });
  if (!looksLikeDate || !TextToNumber(AText, AValue)) return false;
  AValue = LibrarySerialOf(AValue);  // the library's count, as DATE gives
  return true;
}

// The date of a year, month and day, moving a day beyond the month's end
// to that end (29 February in a common year becomes 28 February).
double ClampedDate(int32_t AYear, int AMonth, int ADay) {
  const int dim = DaysInMonth(AYear, AMonth);
  return EncodeDate(AYear, AMonth, ADay > dim ? dim : ADay);
}

// The three arguments of DATE and TIME, truncated to whole numbers.
bool ThreeWholeNumbers(const TsExprParameterArray& Args, double (&AParts)[3],
                       TsErrorValue& AError) {
  for (size_t i = 0; i < 3; ++i) {
    AParts[i] = 0;
    if (i < Args.size() && !ArgNumber(Args[i], AParts[i], AError)) return false;
    AParts[i] = std::trunc(AParts[i]);
  }
  return true;
}

}  // namespace

// DATE(year, month, day): years 0..1899 count from 1900; months and days
// beyond their range roll over into the next or previous year and month.
void fpsDATE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double parts[3];
  TsErrorValue err = errOK;
  if (!ThreeWholeNumbers(Args, parts, err)) {
    Result = ErrorResult(err);
    return;
  }
  double year = parts[0];
  if (year < 0 || year >= 10000) {
    Result = ErrorResult(errOverflow);
    return;
  }
  if (year < 1900) year += 1900;
  // Whole months from year 0, then the day offset.
  const double months = year * 12 + (parts[1] - 1);
  if (std::fabs(parts[1]) > 1e6 || std::fabs(parts[2]) > 1e8) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const int32_t y = static_cast<int32_t>(std::floor(months / 12));
  const int m = static_cast<int>(months - y * 12.0) + 1;
  TDateTime first;
  if (!TryEncodeDate(y, m, 1, first)) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double serial = first + parts[2] - 1;
  if (serial < 0 || serial > MaxDateTime) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = DateTimeResult(serial);
}

// TIME(hour, minute, second): the time of day of the total, wrapped at
// midnight; a negative total is #NUM!.
void fpsTIME(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double parts[3];
  TsErrorValue err = errOK;
  if (!ThreeWholeNumbers(Args, parts, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (parts[0] > 32767 || parts[1] > 32767 || parts[2] > 32767) {
    Result = ErrorResult(errOverflow);
    return;
  }
  const double total = parts[0] * 3600 + parts[1] * 60 + parts[2];
  if (total < 0) {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = DateTimeResult(std::fmod(total, 86400.0) / 86400.0);
}

// DATEDIF(start, end, unit) with the units Y, M, D, MD, YM, YD (any case).
void fpsDATEDIF(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double s1, s2;
  TsErrorValue err = errOK;
  std::string unit;
  if (!ArgSerial(Args, 0, s1, err) || !ArgSerial(Args, 1, s2, err) ||
      (Args.size() > 2 && !ArgText(Args[2], unit, err))) {
    Result = ErrorResult(err);
    return;
  }
  s1 = std::floor(s1);
  s2 = std::floor(s2);
  unit = UpperCase(unit);
  if (s1 > s2) {
    Result = ErrorResult(errOverflow);
    return;
  }
  int32_t y1, y2;
  int m1, d1, m2, d2;
  DecodeDate(s1, y1, m1, d1);
  DecodeDate(s2, y2, m2, d2);
  int64_t months = (static_cast<int64_t>(y2) - y1) * 12 + (m2 - m1);
  if (d2 < d1) --months;
  double r;
  if (unit == "D") {
    r = s2 - s1;
  } else if (unit == "M") {
    r = static_cast<double>(months);
  } else if (unit == "Y") {
    r = static_cast<double>(months / 12);
  } else if (unit == "YM") {
    r = static_cast<double>(months % 12);
  } else if (unit == "MD") {
    if (d2 >= d1) {
      r = d2 - d1;
    } else {
      // Days from the start's day in the month before the end.
      int pm = m2 - 1;
      int32_t py = y2;
      if (pm < 1) {
        pm = 12;
        --py;
      }
      r = d2 + DaysInMonth(py, pm) - d1;
    }
  } else if (unit == "YD") {
    int32_t y = y2;
    if (ClampedDate(y, m1, d1) > s2) --y;
    r = s2 - ClampedDate(y, m1, d1);
  } else {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = FloatResult(r);
}

namespace {

// DATEVALUE and TIMEVALUE: the date or the time of day of a text.
void DateTextPart(TsExpressionResult& Result, const TsExprParameterArray& Args, bool ATime) {
  std::string text;
  TsErrorValue err = errOK;
  double v;
  if (!ArgDateText(Args, text, err)) {
    Result = ErrorResult(err);
    return;
  }
  if (!ReadDateTimeText(text, v) || v < 0) {
    Result = ErrorResult(errWrongType);
    return;
  }
  Result = DateTimeResult(ATime ? v - std::floor(v) : std::floor(v));
}

}  // namespace

void fpsDATEVALUE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  DateTextPart(Result, Args, false);
}

void fpsTIMEVALUE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  DateTextPart(Result, Args, true);
}

void fpsDAY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  DatePart(Result, Args, [](int32_t, int, int d) { return d; });
}
void fpsMONTH(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  DatePart(Result, Args, [](int32_t, int m, int) { return m; });
}
void fpsYEAR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  DatePart(Result, Args, [](int32_t y, int, int) { return y; });
}
void fpsHOUR(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TimePart(Result, Args, HoursPerDay, 24, false);
}
void fpsMINUTE(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TimePart(Result, Args, MinsPerDay, 60, false);
}
void fpsSECOND(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  TimePart(Result, Args, SecsPerDay, 60, true);
}

void fpsNOW(TsExpressionResult& Result, const TsExprParameterArray&) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  Result = DateTimeResult(EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
                          EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, 0));
}

void fpsTODAY(TsExpressionResult& Result, const TsExprParameterArray&) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  Result = DateTimeResult(EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
}

// WEEKDAY(date, type): 1 Sunday..Saturday 7; 2 Monday 1..Sunday 7; 3 Monday
// 0..Sunday 6; 11..17 weeks starting Monday..Sunday at 1. Other types #NUM!.
void fpsWEEKDAY(TsExpressionResult& Result, const TsExprParameterArray& Args) {
  double serial;
  TsErrorValue err = errOK;
  int64_t type = 1;
  if (!ArgSerial(Args, 0, serial, err) ||
      (!IsMissing(Args, 1) && !ArgInteger(Args[1], type, err, INT32_MIN, INT32_MAX, errOverflow))) {
    Result = ErrorResult(err);
    return;
  }
  const int w = DayOfWeek(std::floor(serial));  // 1 = Sunday
  const int mondayBased = (w + 5) % 7;          // 0 = Monday
  int r;
  if (type == 1)
    r = w;
  else if (type == 2)
    r = mondayBased + 1;
  else if (type == 3)
    r = mondayBased;
  else if (type >= 11 && type <= 17)
    r = (mondayBased - static_cast<int>(type - 11) + 7) % 7 + 1;
  else {
    Result = ErrorResult(errOverflow);
    return;
  }
  Result = IntegerResult(r);
}

}  // namespace tabulon
