// Date-time values: a double whose whole part counts days in the calendar of
// spreadsheet files (their 1900 date system) and whose fraction is the time
// of day (0.5 = noon). From 1 March 1900 (day 61) on, a day is the number of
// days since 30 December 1899. Before it the calendar counts the
// 29 February 1900 that spreadsheets have always counted: day 1 is
// 1 January 1900, day 59 is 28 February, day 60 is 29 February 1900, and
// day 0 is the "0 January 1900" that precedes day 1. So a value means the
// same date here as the same number in a file, and the days of the week run
// on without a gap (day 1 is a Sunday). Days before 0 count back from
// 31 December 1899 (day -1 is 30 December 1899). For days before 0 the
// fraction still counts forward from midnight, so -1.25 is 30 December 1899,
// 06:00. Valid dates run from 1 January 0001 to 31 December 9999.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

using TDateTime = double;

inline constexpr double HoursPerDay = 24.0;
inline constexpr double MinsPerDay = 24.0 * 60.0;
inline constexpr double SecsPerDay = 24.0 * 60.0 * 60.0;
inline constexpr double MSecsPerDay = SecsPerDay * 1000.0;
// Serial of 1 January 0001 and of 31 December 9999.
inline constexpr double MinDateTime = -693594.0;
inline constexpr double MaxDateTime = 2958465.99999999;

bool IsLeapYear(int32_t AYear);
int DaysInMonth(int32_t AYear, int AMonth);  // 0 for an invalid month

// False for a date outside 0001-01-01..9999-12-31 or an invalid day/month.
bool TryEncodeDate(int32_t AYear, int AMonth, int ADay, TDateTime& AValue);
// False unless 0 <= hour < 24, minute and second < 60, msec < 1000 (the
// single exception 24:00:00.000 gives 1.0).
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AValue);
// 0 for invalid input (never raises).
TDateTime EncodeDate(int32_t AYear, int AMonth, int ADay);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec);
// A date plus a time, honouring the forward-counting fraction of dates
// before 30 December 1899.
TDateTime ComposeDateTime(TDateTime ADate, TDateTime ATime);

// Splits a date-time, rounding the time to whole milliseconds (a time that
// rounds up to midnight moves to the next day). False, with all parts 0, for
// NaN, infinities and values outside the valid dates.
bool DecodeDateTime(TDateTime AValue, int32_t& AYear, int& AMonth, int& ADay, int& AHour, int& AMin,
                    int& ASec, int& AMSec);
bool DecodeDate(TDateTime AValue, int32_t& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec);
// Day of the week, 1 = Sunday .. 7 = Saturday; 0 for an invalid value.
int DayOfWeek(TDateTime AValue);

// The civil calendar (proleptic Gregorian) on whole days counted from
// 30 December 1899, without range checks: any year, also 0 and below.
// These are plain day counts: date-time values map to dates through
// SerialDateFromDays and SerialDaysFromDate.
int64_t CivilDateToDays(int64_t AYear, int AMonth, int ADay);
void CivilDateFromDays(int64_t ADays, int32_t& AYear, int& AMonth, int& ADay);

// ISO 8601 text of a date-time: "2024-03-01", "2024-03-01T13:45:00", a time
// of day alone (values in [0, 1)) as "13:45:00"; ".mmm" when there are
// milliseconds. Beyond the years 0001..9999 there is no ISO text: the number
// itself in its shortest form.
std::string DateTimeToISOText(TDateTime AValue);

// The calendar of date-time values on whole days (see the top of this file):
// day 60 is 29 February 1900, day 0 is 1900-01-00, other days before 61
// are one day later than the plain count. No range checks.
void SerialDateFromDays(int64_t ADays, int32_t& AYear, int& AMonth, int& ADay);
// The inverse; 29 February 1900 gives 60, "1900-01-00" is not a date here.
int64_t SerialDaysFromDate(int64_t AYear, int AMonth, int ADay);
// Reads an ISO 8601 date and/or time ("2024-03-01", "2024-03-01T12:30:00",
// "2024-03-01T12:30:00.5Z", "12:30:00") into a date-time value. A zone suffix
// is accepted and ignored (the values are wall-clock times). False for
// anything else.
bool TryISODateTimeToDateTime(std::string_view AText, double& AValue);

}  // namespace tabulon
