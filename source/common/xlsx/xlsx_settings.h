// Settings of the XLSX format: the date system and the options a reader or
// writer takes as a value. XLSXSettings holds the process-wide defaults.
#pragma once

#include <cstdint>

namespace tabulon {

// Date system of a file: serial 1 is 1 January 1900 (dm1900) or serial 0 is
// 1 January 1904 (dm1904).
enum TDateMode : uint8_t { dm1900, dm1904 };

// Module setting: the date mode readers start from.
struct TXLSXSettings {
  TDateMode DateMode = dm1900;
};
extern TXLSXSettings XLSXSettings;

}  // namespace tabulon
