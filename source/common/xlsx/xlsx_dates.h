// Date serials of XLSX files and the library's date-time values (days since
// 30 December 1899). The ISO 8601 text of cells of type "d" is read with
// TryISODateTimeToDateTime (utils/date_time.h).
#pragma once

#include "model/file_options.h"
#include "utils/date_time.h"

namespace tabulon {

inline constexpr double DATEMODE_1900_BASE = 1;
inline constexpr double DATEMODE_1904_BASE = 1462;

// A file serial to a date-time value. Values in [0, 1) are times and stay as
// they are. In the 1900 system the serial is the value (date-time values
// count days as that system does, its 29 February 1900 included, so
// durations and early dates keep their number); in the 1904 system the value
// is serial + 1462.
double ConvertExcelDateTimeToDateTime(double AExcelDateNum, TDateMode ADateMode);
// The inverse, for writers.
double ConvertDateTimeToExcelDateTime(double ADateTime, TDateMode ADateMode);

}  // namespace tabulon
