/*
 * Shifts day numbers between a file's date system and the library's own count. Both directions
 * first let pure times in [0, 1) through, then choose the offset by date mode, and raise ETabulon
 * for a mode that is neither of the two.
 */
#include "xlsx/xlsx_dates.h"

#include <cmath>

#include "core/core_types.h"

namespace tabulon {

double ConvertExcelDateTimeToDateTime(double AExcelDateNum, TDateMode ADateMode) {
  if (AExcelDateNum >= 0 && AExcelDateNum < 1) return AExcelDateNum;
  switch (ADateMode) {
    case dm1900:
      // The file's calendar has a 29 February 1900: before it, its serials
      // are one day behind the real calendar.
      if (AExcelDateNum >= 1 && AExcelDateNum < 60) return AExcelDateNum + DATEMODE_1900_BASE;
      // Serials 59 and 60 both become value 60, and the inverse turns 60 into 59, so the phantom
      // day does not survive a round trip.
      if (AExcelDateNum >= 60 && AExcelDateNum < 61) return AExcelDateNum;  // the phantom day
      // The two offsets cancel out: serial 61 stays 61.
      return AExcelDateNum + DATEMODE_1900_BASE - 1;
    case dm1904:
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
      if (ADateTime >= 2 && ADateTime < 61) return ADateTime - DATEMODE_1900_BASE;
      return ADateTime;
    case dm1904:
      return ADateTime - DATEMODE_1904_BASE;
  }
  throw ETabulon(FormatMsg(
      "ConvertDateTimeToExcelDateTime: unknown datemode %d. Please correct tabulon source code. ",
      static_cast<int>(ADateMode)));
}

}  // namespace tabulon
