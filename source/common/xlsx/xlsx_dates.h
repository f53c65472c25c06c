// Date serials of XLSX files and the library's date-time values (days since
// 30 December 1899). The ISO 8601 text of cells of type "d" is read with
// TryISODateTimeToDateTime (utils/date_time.h).
#pragma once

#include "utils/date_time.h"
#include "xlsx/xlsx_settings.h"

namespace tabulon {

inline constexpr double DATEMODE_1900_BASE = 1;
inline constexpr double DATEMODE_1904_BASE = 1462;

// A file serial to a date-time value. Values in [0, 1) are times and stay as
// they are. In the 1900 system the file counts a 29 February 1900 that never
// existed: serials below 60 are one day later in the model than a plain
// offset (serial 1 = 1 January 1900 = value 2), serial 60 (the phantom day)
// becomes 28 February 1900 (value 60), from 61 (1 March 1900) on the serial
// is the value. In the 1904 system the value is serial + 1462.
double ConvertExcelDateTimeToDateTime(double AExcelDateNum, TDateMode ADateMode);
// The inverse, for writers: values below 61 are one day earlier as serials.
double ConvertDateTimeToExcelDateTime(double ADateTime, TDateMode ADateMode);

}  // namespace tabulon
