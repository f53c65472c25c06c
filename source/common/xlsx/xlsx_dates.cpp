/*
 * Shifts day numbers between a file's date system and the library's date-time values, one function
 * undoing the other. An unknown mode raises ETabulon, but not for values in [0, 1), which return
 * before the mode is looked at.
 */
#include "xlsx/xlsx_dates.h"

#include <cmath>

#include "core/core_types.h"

namespace tabulon {

double ConvertExcelDateTimeToDateTime(double AExcelDateNum, TDateMode ADateMode) {
  if (AExcelDateNum >= 0 && AExcelDateNum < 1) return AExcelDateNum;
  switch (ADateMode) {
    case dm1900:
      // Date-time values count days as the 1900 system does.
      return AExcelDateNum;
    case dm1904:
      // Serial 1.25 becomes 1463.25.
      return AExcelDateNum + DATEMODE_1904_BASE;
  }
  throw ETabulon(FormatMsg(
      "[ConvertExcelDateTimeToDateTime] Unknown datemode %d. Please correct tabulon source code. ",
      static_cast<int>(ADateMode)));
}

double ConvertDateTimeToExcelDateTime(double ADateTime, TDateMode ADateMode) {
  if (ADateTime >= 0 && ADateTime < 1) return ADateTime;
  switch (ADateMode) {
    case dm1900:
      return ADateTime;
    case dm1904:
      // 1463.25 goes back to 1.25.
      return ADateTime - DATEMODE_1904_BASE;
  }
  throw ETabulon(FormatMsg(
      "ConvertDateTimeToExcelDateTime: unknown datemode %d. Please correct tabulon source code. ",
      static_cast<int>(ADateMode)));
}

}  // namespace tabulon
